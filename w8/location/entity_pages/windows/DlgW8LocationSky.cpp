/*
 * Builds the sky tab on the shared list layout, adds a second list for celestial bodies below it,
 * and gives SkyPageController the dialogs it needs as a set of callbacks. Keys, double clicks and
 * menus of both lists end in RunCommand, which adds the kind of list to the command and lets the
 * controller make the change. The selection is read back from the controller, not from the list
 * controls, so selection events must reach it. OnRowsChanged refills the body list and then brings
 * texts and enabled states up to date.
 */
#include "w8/location/entity_pages/windows/DlgW8LocationSky.h"

#include "app/AppObjects.h"
#include "app/DataFileReport.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "browsers/EntityPickerRows.h"
#include "browsers/windows/EditorOpeners.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/MenuEx.h"
#include "w8/levels/W8LocationClone.h"
#include "w8/levels/windows/DlgW8SelectLocationEntity.h"
#include "w8/location/windows/DlgW8EditLocation.h"
#include "w8/location/windows/DlgW8ModifyLocationObject.h"

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/textctrl.h>

namespace {

// The clone's writes, as the data-file report shows them.
void ShowCloneReports(const W8CloneResult& result) {
    // Without game data, or with no report service set, the function returns and the clone goes
    // unreported.
    CGameData* data = GetGameData();
    if (!data || !data->Services().showDataFileReports)
        return;
    std::vector<DataFileReportEntry> entries;
    // The success flag becomes 1 or 0, and the subject's string id is turned into text here
    // because the entry carries text.
    for (const W8FileReport& r : result.reports)
        entries.push_back({r.ok ? 1 : 0, kReportActionWrite, r.path, LoadResString(r.subjectId), r.error});
    data->Services().showDataFileReports(std::move(entries));
}

// One editor is shared by all sky tabs. The function returns a reference so that
// SetFirmamentEditor can replace the stored value, which is an empty function until then.
CDlgW8LocationSky::FirmamentEditor& FirmamentEditorHook() {
    static CDlgW8LocationSky::FirmamentEditor editor;
    return editor;
}

} // namespace

// Tabs that are already open use the new editor too, because their callback asks the hook at the
// moment of the call.
void CDlgW8LocationSky::SetFirmamentEditor(FirmamentEditor editor) {
    FirmamentEditorHook() = std::move(editor);
}

CDlgW8LocationSky::CDlgW8LocationSky(wxWindow* parent, CDlgW8EditLocation& editor, SkyPageController& page)
    : CDlgW8LocationBase(parent, kIdd, page), m_sky(page) {
    const std::vector<std::wstring> columns{LoadResString(kIdsName), LoadResString(kIdsCoordinates)};
    wxBoxSizer* sizer = CreateListLayout(columns, true, kIdcSkyObjects);
    // These keys belong to the layout's own list, so the kind is fixed to sky objects; the body
    // list gets its own set further down.
    UseListKeys(kCmdModify, kCmdAddNew, kCmdDelete,
                [this](int command) { RunCommand(SkyPageController::kSkyObject, command); });
    // The page shows its two lists without the count row of the other pages.
    for (int id : {kIdcCount, kIdcCountLabel})
        if (wxWindow* hidden = FindWindow(id))
            hidden->Hide();

    // The page's pane is narrow: a label and its edit share a row, the buttons take one each.
    std::size_t at = 0;
    // Rows go in at a running index from 0, so they appear in call order above whatever
    // CreateListLayout has already put in the sizer. Add would place them below it.
    auto insert = [&](wxSizer* row, int flags) { sizer->Insert(at++, row, 0, flags, 4); };
    // The part selects one piece of the multi-part label string, while the id is that of the
    // read-only edit that UpdateSkyControls fills later.
    auto labelled = [this](unsigned part, int id) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(MakeLabel(this, LoadResStringPart(kIdsW8LocationSkyLabels, int(part))), 0,
                 wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        row->Add(MakeReadOnlyEdit(this, id, 120), 1, wxEXPAND);
        return row;
    };
    auto single = [](wxWindow* control, int flags) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(control, 1, flags);
        return row;
    };
    insert(labelled(0, kIdcLocalName), wxEXPAND | wxLEFT | wxRIGHT | wxTOP);
    auto* create = new wxBoxSizer(wxHORIZONTAL);
    create->AddStretchSpacer();
    create->Add(new wxButton(this, kIdcCreateLocal, LoadResStringPart(kIdsW8LocationSkyLabels, 1)), 0);
    insert(create, wxEXPAND | wxLEFT | wxRIGHT | wxTOP);
    insert(labelled(2, kIdcCurrentFile), wxEXPAND | wxLEFT | wxRIGHT | wxTOP);
    insert(single(new wxStaticLine(this, kIdcLine), wxEXPAND), wxEXPAND | wxALL);
    insert(single(new wxButton(this, kIdcModifyFirmament, LoadResStringPart(kIdsW8LocationSkyLabels, 3)),
                  wxEXPAND),
           wxEXPAND | wxLEFT | wxRIGHT);
    insert(single(new wxButton(this, kIdcSelectFirmament, LoadResStringPart(kIdsW8LocationSkyLabels, 4)),
                  wxEXPAND),
           wxEXPAND | wxLEFT | wxRIGHT | wxTOP);
    // This is the seventh inserted row, at index 6, and so stands directly above the content made
    // by CreateListLayout.
    insert(single(MakeLabel(this, LoadResStringPart(kIdsW8LocationSkyLabels, 5)), 0),
           wxLEFT | wxRIGHT | wxTOP);
    GetList()->SetMinSize(wxSize(-1, 64));

    // OnRowsChanged tests this pointer, so a call that comes before this point refreshes only the
    // base class's part.
    m_bodies = new CExtListCtrl(this, kIdcBodies, true);
    for (std::size_t c = 0; c < columns.size(); ++c)
        m_bodies->InsertColumn(int(c), columns[c]);
    m_bodies->SetMinSize(wxSize(-1, 64));
    sizer->Add(MakeLabel(this, LoadResStringPart(kIdsW8LocationSkyLabels, 6), kIdcBodiesLabel), 0, wxLEFT, 4);
    sizer->Add(m_bodies, 1, wxEXPAND | wxALL, 4);
    // While OnRowsChanged refills the list, selection events are ignored; otherwise a half-filled
    // list could overwrite the selection held by the controller.
    m_bodies->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent&) {
        if (m_fillingBodies)
            return;
        std::vector<std::int32_t> rows;
        m_bodies->GetSelectedItems(rows);
        m_sky.OnBodySelectionChanged(std::vector<int>(rows.begin(), rows.end()));
    });
    m_bodies->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED,
                   [this](wxDataViewEvent&) { RunCommand(SkyPageController::kCelestialBody, kCmdModify); });
    m_bodies->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU,
                   [this](wxDataViewEvent&) { ShowListMenu(SkyPageController::kCelestialBody); });
    // Focus tells the controller which of the two lists is the active one. The event must be
    // skipped so that the native control still does its own focus handling.
    m_bodies->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        m_sky.ActivateKind(SkyPageController::kCelestialBody);
        event.Skip();
    });
    GetList()->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        m_sky.ActivateKind(SkyPageController::kSkyObject);
        event.Skip();
    });
    UseSecondListKeys(m_bodies,
                      [this](int command) { RunCommand(SkyPageController::kCelestialBody, command); });
    // Button events travel up from the child buttons to this window. Ids not handled here are
    // skipped so that other handlers still get them.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        switch (event.GetId()) {
        case kIdcModifyFirmament:
            m_sky.ModifyFirmament();
            break;
        case kIdcSelectFirmament:
            m_sky.SelectFirmament();
            break;
        case kIdcCreateLocal:
            m_sky.CreateLocalSky();
            UpdateSkyControls();
            break;
        default:
            event.Skip();
        }
    });

    // The callbacks hold this tab and the editor by reference, so they may be called only while
    // both exist.
    SkyPageController::Questions ask;
    ask.editEntry = [this, &editor](W8LocationObject& entry, int) {
        CDlgW8ModifyLocationObject dialog(this);
        dialog.SetObject(entry, editor.GetLVL().GetLevelId());
        return dialog.DoModal() == vl::kIdcOk;
    };
    // With no editor installed the result is false, the same as a cancelled dialog. The test comes
    // first because calling an empty std::function throws.
    ask.editFirmament = [this](std::vector<std::uint8_t>& block, const std::wstring& folder) {
        return FirmamentEditorHook() && FirmamentEditorHook()(this, block, folder);
    };
    // The three outputs are written only after OK, so a cancelled pick leaves the caller's values
    // alone. The picker works on pointers to the editor's own level data, which must stay valid
    // while the dialog runs.
    ask.pickEntry = [this, &editor](int kind, std::int32_t preselected, int& level, std::int32_t& index,
                                    int& chosenKind) {
        CDlgW8SelectLocationEntity picker(this);
        picker.Init(editor.GetLVL().GetLevelId(), "", preselected, kind);
        W8LocationEntitySource source;
        source.pvl = &editor.GetPVL();
        source.lvl = &editor.GetLVL();
        picker.SetSource(editor.GetLVL().GetLevelId(), source);
        if (picker.DoModal() != vl::kIdcOk)
            return false;
        level = picker.GetLevel();
        index = picker.GetIndex();
        chosenKind = picker.GetKind();
        return true;
    };
    ask.pickSky = [this](int& level) {
        CGameData* data = GetGameData();
        // The list of skies is installed only if no other provider is set, so an existing one
        // stays in place.
        if (data && !data->Services().w8SkyList)
            data->Services().w8SkyList = SkyPageController::SkyChoices;
        // A negative level counts as no choice, even when the selection itself succeeded.
        return SelectEntity(this, kEntitySky, false, level) && level >= 0;
    };
    ask.localSkyNote = [] {
        vl::ShowMessageBox(LoadResString(kIdsW8LocationSkyNote), vl::kMbIconInformation);
    };
    // The message comes first and the file reports follow, for a failed clone as well.
    ask.cloneDone = [](const W8CloneResult& result) {
        vl::ShowMessageBox(result.message, result.ok ? vl::kMbIconInformation : vl::kMbIconError);
        ShowCloneReports(result);
    };
    m_sky.SetQuestions(std::move(ask));
    UpdateSkyControls();
}

// The flag covers the whole refill, so the selection restored by FillList is not reported back as
// a user's choice.
void CDlgW8LocationSky::OnRowsChanged() {
    CDlgW8LocationBase::OnRowsChanged();
    if (m_bodies) {
        m_fillingBodies = true;
        FillList(*m_bodies, m_sky.BodyRows(), m_sky.SelectedBodies());
        m_fillingBodies = false;
    }
    UpdateSkyControls();
}

// OnRowsChanged may lead here before the controls are built; the edit for the current file serves
// as the sign that they exist.
void CDlgW8LocationSky::UpdateSkyControls() {
    if (!FindWindow(kIdcCurrentFile))
        return;
    const bool sky = m_sky.HasSky();
    SetDlgItemTextStr(this, kIdcLocalName, m_sky.LocalSkyText());
    SetDlgItemTextStr(this, kIdcCurrentFile, m_sky.CurrentSkyText());
    // Creating a local sky depends on ShowsGlobalDefault, while the firmament buttons and both
    // lists depend on whether there is a sky at all.
    EnableDlgItem(this, kIdcCreateLocal, m_sky.ShowsGlobalDefault());
    for (int id : {kIdcModifyFirmament, kIdcSelectFirmament, kIdcSkyObjects, kIdcBodies})
        EnableDlgItem(this, id, sky);
}

// Gives the first selected row, or -1 with no selection: rows 4 and 7 give 4. A kind other than
// kSkyObject is read as the body list.
int CDlgW8LocationSky::SelectedRowOf(int kind) const {
    const std::vector<int>& rows =
        kind == SkyPageController::kSkyObject ? m_sky.SelectedRows() : m_sky.SelectedBodies();
    return rows.empty() ? -1 : rows.front();
}

// The row may be -1 and is passed on unchecked, since adding is possible with nothing selected.
void CDlgW8LocationSky::RunCommand(int kind, int command) {
    const int row = SelectedRowOf(kind);
    switch (command) {
    case kCmdModify:
        m_sky.ModifyEntry(kind, row);
        break;
    case kCmdAddNew:
        m_sky.AddEntry(kind, row);
        break;
    case kCmdDelete:
        m_sky.DeleteEntry(kind, row, true);
        break;
    default:
        break;
    }
}

// Add is offered at all times, Modify and Delete only with a selection. The index picks both the
// command and its text, so the array must keep the order of the parts in the menu strings.
void CDlgW8LocationSky::ShowListMenu(int kind) {
    wxMenu menu;
    const unsigned texts = kind == SkyPageController::kSkyObject ? kIdsSkyObjectMenu : kIdsBodyMenu;
    const int commands[] = {kCmdAddNew, kCmdModify, kCmdDelete};
    for (int i = 0; i < 3; ++i)
        if (SelectedRowOf(kind) >= 0 || commands[i] == kCmdAddNew)
            menu.Append(vl::MenuIdFromCommand(commands[i]), LoadResStringPart(texts, i));
    if (const int chosen = TrackPopupMenuAt(this, menu))
        RunCommand(kind, chosen);
}
