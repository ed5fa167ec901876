/*
 * Fills the tab that lists named points and runs the modal dialog that edits one of them. The tab
 * passes each menu command with the selected row to the page controller, which calls back into the
 * function set by the constructor when a point has to be edited. The dialog works directly on the
 * record it is given: coordinates are written as they are typed, the name only in OnOK once it has
 * passed the check. Cancel does not put typed coordinates back, so the caller must pass a copy and
 * drop it unless the callback returns true.
 */
#include "w8/location/entity_pages/windows/DlgW8LocationNamedPosPoints.h"

#include "app/RecordLayout.h"
#include "app/StringTable.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/NumberFields.h"
#include "w8/levels/LevelRecordBytes.h"
#include "w8/levels/PvlRecordWalk.h"
#include "w8/location/entity_pages/windows/EntryFieldEdits.h"
#include "w8/location/windows/DlgW8EditLocation.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

namespace {

namespace L = W8PvlNamedPointLayout;
namespace P = W8PlacementLayout;

} // namespace

CDlgW8LocationNamedPosPoints::CDlgW8LocationNamedPosPoints(wxWindow* parent, CDlgW8EditLocation& editor,
                                                           NamedPointsPageController& page)
    : CDlgW8LocationBase(parent, kIdd, page), m_points(page) {
    (void)editor;
    CreateListLayout({LoadResStringPart(kIdsW8LocationNamedPosPointsColumns, 0),
                      LoadResStringPart(kIdsW8LocationNamedPosPointsColumns, 1),
                      LoadResStringPart(kIdsW8LocationNamedPosPointsColumns, 2)},
                     true);
    UseListCommands(kIdsW8LocationNamedPosPointsMenu, kCmdPaste,
                    [this](int command) { RunCommand(command); });
    // The dialog changes the record in place, so the result only says whether to keep it. The
    // index goes along for the name check in OnOK.
    m_points.SetEditPoint([this](NamedPointsPageController::Record& record, std::int32_t index) {
        CDlgW8ModifyLocationNPP dialog(this, record, index, m_points.Editor().GetPVL());
        return dialog.DoModal() == vl::kIdcOk;
    });
}

void CDlgW8LocationNamedPosPoints::RunCommand(int command) {
    switch (command) {
    case kCmdModify:
        m_points.ModifyPoint(SelectedRow());
        break;
    case kCmdAddNew:
        m_points.AddNewPoint(SelectedRow());
        break;
    case kCmdDelete:
        m_points.DeletePoint(SelectedRow(), true);
        break;
    case kCmdPaste:
        m_points.PasteFromClipboard();
        break;
    default:
        break;
    }
}

// ---- the point dialog ----

CDlgW8ModifyLocationNPP::CDlgW8ModifyLocationNPP(wxWindow* parent, NamedPointsPageController::Record& record,
                                                 std::int32_t index, const CW8LevelPVL& pvl)
    : CDialog(kIdd, parent), m_record(record), m_index(index), m_pvl(pvl) {
    SetTitle(LoadResString(kIdsW8LocationNamedPosPointsCaption));
}

void CDlgW8ModifyLocationNPP::CreateControls() {
    auto* outer = new wxBoxSizer(wxVERTICAL);
    auto* name = new wxBoxSizer(wxHORIZONTAL);
    name->Add(MakeLabel(this, LoadResStringPart(kIdsW8LocationNamedPosPointsLabels, 0)), 0,
              wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    name->Add(MakeReadOnlyEdit(this, kIdcName, 240), 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    name->Add(MakeSmallButton(this, kIdcNameButton), 0, wxALIGN_CENTER_VERTICAL);
    outer->Add(name, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    auto* position =
        new wxStaticBoxSizer(wxHORIZONTAL, this, LoadResStringPart(kIdsW8LocationNamedPosPointsLabels, 1));
    position->Add(MakePointRow(this, kIdcX));
    outer->Add(position, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    outer->Add(CreateOkCancelRow(this), 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(outer);
}

// Shows the record in the controls. m_initialised is set last, so that change notifications raised
// while the edits are being filled are not stored back into the record.
bool CDlgW8ModifyLocationNPP::OnInitDialog() {
    CDialog::OnInitDialog();
    const RecordView view(m_record.data(), m_record.size());
    SetDlgItemTextStr(this, kIdcName, vl::AnsiToWide(view.GetNarrow(L::kName)));
    // A view of the placement part alone: P::kPosition is an offset within the placement, not
    // within the whole record. OnCommand builds the same view for writing.
    const RecordView placement(m_record.data() + L::kPlacement.offset, P::kSize);
    ShowPointEdits(this, kIdcX, NamedPointsPageController::kPositionField, placement, P::kPosition);
    EnableDlgItem(this, vl::kIdcOk, !m_viewOnly);
    m_initialised = true;
    return true;
}

bool CDlgW8ModifyLocationNPP::OnCommand(int id, int code) {
    if (id == kIdcNameButton) {
        // The length passed is one less than the size of the name field; a field of 32 bytes would
        // give 31.
        EditEntryName(this, kIdcName, int(L::kName.size) - 1);
        return true;
    }
    if (id == kIdcX || id == kIdcY || id == kIdcZ) {
        RecordView placement(m_record.data() + L::kPlacement.offset, P::kSize);
        // Notifications for the coordinate edits end here whatever their code, but only a change
        // after initialisation reaches the record.
        if (m_initialised && code == vl::kEnChange)
            StorePointEdit(this, id, kIdcX, NamedPointsPageController::kPositionField, placement,
                           P::kPosition);
        return true;
    }
    return CDialog::OnCommand(id, code);
}

// Each early return skips CDialog::OnOK, which leaves the dialog open with the input as it stands.
void CDlgW8ModifyLocationNPP::OnOK() {
    if (m_viewOnly || !CheckNumberFields(this))
        return;
    const std::wstring name = GetDlgItemTextStr(this, kIdcName);
    if (!NamedPointsPageController::CheckName(m_pvl, name, m_index)) {
        vl::ShowMessageBox(NamedPointsPageController::NameMessage(), vl::kMbIconInformation);
        return;
    }
    // The record keeps the name as narrow text, so it goes back through the ANSI code page, the
    // reverse of AnsiToWide in OnInitDialog.
    std::string narrow;
    vl::WideToNarrowCp(name, vl::GetAnsiCodePage(), narrow);
    RecordView(m_record.data(), m_record.size()).SetNarrow(L::kName, narrow);
    CDialog::OnOK();
}
