/*
 * Edits one item entry held as raw bytes. The item, the position and the second number are written
 * into the bytes as soon as the user changes them, so OnOK has only the four flags left to apply.
 * The dialog works directly on the caller's vector, which means the caller should take the result
 * only when the dialog ends with OK.
 */
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationItem.h"

#include "app/EntityKinds.h"
#include "app/RecordLayout.h"
#include "app/StringTable.h"
#include "browsers/windows/EditorOpeners.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/NumberFields.h"
#include "ui/windows/ValueEditHelpers.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/location/entity_pages/W8LocationItemsPage.h"
#include "w8/location/entity_pages/windows/EntryFieldEdits.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

namespace L = W8StsItemLayout;

std::wstring Label(int part) {
    return LoadResStringPart(kIdsW8ModifyLocationItemLabels, part);
}

} // namespace

CDlgW8ModifyLocationItem::CDlgW8ModifyLocationItem(wxWindow* parent, std::vector<std::uint8_t>& record,
                                                   bool viewOnly)
    : CDialog(kIdd, parent), m_record(record), m_viewOnly(viewOnly) {
    SetTitle(LoadResString(kIdsW8ModifyLocationItemCaption));
}

void CDlgW8ModifyLocationItem::CreateControls() {
    auto labelled = [this](wxSizer* sizer, const std::wstring& text, wxWindow* control) {
        sizer->Add(MakeLabel(this, text), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        sizer->Add(control, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    };
    auto* item = new wxBoxSizer(wxHORIZONTAL);
    labelled(item, Label(0), MakeReadOnlyEdit(this, kIdcItem, 260));
    item->Add(MakeSmallButton(this, kIdcPickItem, SmallButtonRole::Pick), 0, wxALIGN_CENTER_VERTICAL);
    item->Add(MakeSmallButton(this, kIdcOpenItem, SmallButtonRole::Open), 0, wxALIGN_CENTER_VERTICAL);
    auto* position = new wxStaticBoxSizer(wxHORIZONTAL, this, Label(1));
    for (auto [id, text] :
         {std::pair{int(kIdcX), L"X:"}, std::pair{int(kIdcY), L"Y:"}, std::pair{int(kIdcZ), L"Z:"}})
        labelled(position, text, new wxTextCtrl(this, id, "", wxDefaultPosition, wxSize(90, -1)));
    auto* flags = new wxBoxSizer(wxVERTICAL);
    for (auto [id, part] : {std::pair{int(kIdcHidden), 2}, std::pair{int(kIdcRotates), 3},
                            std::pair{int(kIdcFlag6), 4}, std::pair{int(kIdcFlag7), 5}})
        flags->Add(new wxCheckBox(this, id, Label(part)), 0, wxBOTTOM, 4);
    auto* number = new wxBoxSizer(wxHORIZONTAL);
    // Read-only because the value is changed only through the button beside it, where
    // EditNumberInt applies the limits.
    labelled(number, Label(6), MakeReadOnlyEdit(this, kIdcNumber2, 70));
    number->Add(MakeSmallButton(this, kIdcNumber2Button), 0, wxALIGN_CENTER_VERTICAL);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    for (wxSizer* part : std::initializer_list<wxSizer*>{item, position, flags, number})
        outer->Add(part, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    outer->Add(CreateOkCancelRow(this), 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(outer);
}

bool CDlgW8ModifyLocationItem::OnInitDialog() {
    CDialog::OnInitDialog();
    const RecordView record(m_record.data(), m_record.size());
    ShowItem();
    ShowPointEdits(this, kIdcX, W8LocationItemsPage::kPositionField, record, L::kPosition);
    // The flags are decoded by the items page and not read from the bytes here, so that reading
    // and ApplyFlags in OnOK follow the same rules.
    const W8ItemEntryFlags flags = W8LocationItemsPage::ReadFlags(m_record);
    CheckDlgButton(this, kIdcHidden, flags.hidden);
    CheckDlgButton(this, kIdcRotates, flags.rotates);
    CheckDlgButton(this, kIdcFlag6, flags.flag6);
    CheckDlgButton(this, kIdcFlag7, flags.flag7);
    SetDlgItemTextStr(this, kIdcNumber2, std::to_wstring(record.GetInt(L::kNumber2)));
    EnableDlgItem(this, vl::kIdcOk, !m_viewOnly);
    // The button depends on an opener being registered for items, not on view-only mode: looking
    // at the item does not change this entry.
    EnableDlgItem(this, kIdcOpenItem, HasEditorOpener(kEntityItem));
    // Until this is set OnCommand ignores changes to the coordinates, so filling the edits above
    // does not write back into the record.
    m_initialised = true;
    return true;
}

// Takes the item number from the record, so a caller that changes the item must store it before
// calling this.
void CDlgW8ModifyLocationItem::ShowItem() {
    const RecordView record(m_record.data(), m_record.size());
    SetDlgItemTextStr(this, kIdcItem, GetEntityName(int(record.GetInt(L::kType)), kEntityItem));
}

bool CDlgW8ModifyLocationItem::OnCommand(int id, int code) {
    RecordView record(m_record.data(), m_record.size());
    switch (id) {
    case kIdcPickItem: {
        int item = int(record.GetInt(L::kType));
        // The picker starts from the current item. Cancelling, or accepting with a negative
        // number, leaves both the record and the shown name as they were.
        if (SelectEntity(this, kEntityItem, false, item) && item >= 0) {
            record.SetInt(L::kType, item);
            ShowItem();
        }
        return true;
    }
    case kIdcOpenItem:
        // The item editor on the entry's item; what it changes is the item record, not this entry.
        OpenItemEditorModal(int(record.GetInt(L::kType)), this);
        return true;
    case kIdcNumber2Button: {
        std::int32_t value = std::int32_t(record.GetInt(L::kNumber2));
        // The record and the read-only text change together, and only after the number has been
        // accepted, so they cannot drift apart. The limits passed are -1 and 5000.
        if (EditNumberInt(this, value, -1, 5000)) {
            record.SetInt(L::kNumber2, value);
            SetDlgItemTextStr(this, kIdcNumber2, std::to_wstring(value));
        }
        return true;
    }
    case kIdcX:
    case kIdcY:
    case kIdcZ:
        // Each edit of a coordinate goes through StorePointEdit, with kIdcX as the base that tells
        // which of the three fields was typed in.
        if (m_initialised && code == vl::kEnChange)
            StorePointEdit(this, id, kIdcX, W8LocationItemsPage::kPositionField, record, L::kPosition);
        return true;
    default:
        return CDialog::OnCommand(id, code);
    }
}

void CDlgW8ModifyLocationItem::OnOK() {
    // Disabling the OK button is not relied on alone: view-only mode is tested again here. A field
    // that fails its number check keeps the dialog open.
    if (m_viewOnly || !CheckNumberFields(this))
        return;
    // The flags are passed by position, so the order hidden, rotates, flag 6, flag 7 has to match
    // the members of W8ItemEntryFlags.
    W8LocationItemsPage::ApplyFlags(
        m_record, {IsDlgButtonChecked(this, kIdcHidden), IsDlgButtonChecked(this, kIdcRotates),
                   IsDlgButtonChecked(this, kIdcFlag6), IsDlgButtonChecked(this, kIdcFlag7)});
    CDialog::OnOK();
}
