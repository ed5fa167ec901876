/*
 * Shows one race's attributes, resistances and, where the controller has them, starting items, and
 * lets the user change them by double click. OnInitDialog builds a CRaceEditController from the
 * data source, so the sources must be set before the dialog runs. Each edit takes the same path:
 * read the current value from the controller, let a picker change it, store it in the controller
 * and redraw that row from there. OnOK applies the controller's values.
 */
#include "w7/editors/windows/DlgW7ModifyRace.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "browsers/ItemAccessors.h"
#include "browsers/windows/EditorOpeners.h"
#include "browsers/windows/ItemImageLists.h"
#include "platform/FormatW.h"
#include "platform/windows/Bitmaps.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/PickerDefaults.h"
#include "ui/windows/ValueEditHelpers.h"

#include <wx/button.h>
#include <wx/dataview.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <utility>

namespace {

// The values are part numbers within the string kIdsW7ModifyRaceLabels, so their order has to
// match the order of the parts there.
enum Label : int {
    kLabelAttributes,
    kLabelResistances,
    kLabelItems,
    kLabelImport,
    kLabelNote,
    kLabelHint,
    kLabelElement,
    kLabelValue
};
constexpr int kShownAttributes = 7;
constexpr int kListedItems = 5;
// The import item follows the listed slots 0 to 4 in the controller's numbering. It is shown in a
// text field of its own, not in the list.
constexpr int kImportSlot = 5;
const wchar_t kPickIcon[] = L"\u00BB";

std::wstring Label(int n) {
    return LoadResStringPart(kIdsW7ModifyRaceLabels, n);
}

CDlgW7ModifyRace::Pickers DefaultPickers() {
    CDlgW7ModifyRace::Pickers pickers;
    pickers.number = [](wxWindow* parent, int& value, int minimum, int maximum) {
        // The value passes through an int8_t, so bounds given to this picker must lie within
        // -128..127.
        auto narrow = std::int8_t(value);
        if (!EditNumberChar(parent, narrow, minimum, maximum))
            return false;
        value = narrow;
        return true;
    };
    pickers.item = [](wxWindow* parent, int& item) { return SelectEntity(parent, kEntityItem, false, item); };
    return pickers;
}

CExtListCtrl* TwoColumnList(wxWindow* parent, int id, const std::wstring& first, const std::wstring& second) {
    auto* list = new CExtListCtrl(parent, id, true);
    list->SetMinSize(wxSize(220, 200));
    list->InsertColumn(0, first);
    list->InsertColumn(1, second);
    return list;
}

} // namespace

CDlgW7ModifyRace::CDlgW7ModifyRace(int race, wxWindow* parent)
    : CDialog(kIdd, parent), m_nRace(race), m_pickers(DefaultPickers()) {}

CDlgW7ModifyRace::~CDlgW7ModifyRace() = default;

void CDlgW7ModifyRace::SetPickers(Pickers pickers) {
    m_pickers = WithDefaultPickers(std::move(pickers), DefaultPickers(), &Pickers::number, &Pickers::item);
}

// Gives null when the id belongs to no control or to one that is not a list; OnRowActivated
// depends on this to ignore other controls.
CExtListCtrl* CDlgW7ModifyRace::GetList(int id) const {
    return dynamic_cast<CExtListCtrl*>(FindWindow(id));
}

void CDlgW7ModifyRace::CreateControls() {
    m_pAttributes = TwoColumnList(this, kIdcAttributes, L"", L"");
    m_pResistances = TwoColumnList(this, kIdcResistances, Label(kLabelElement), Label(kLabelValue));
    m_pItems = new CExtListCtrl(this, kIdcItems, true);
    m_pItems->SetMinSize(wxSize(240, 140));
    // Stacks a caption over a list. The items caption gets a real id because OnInitDialog has to
    // find and hide it; the other two captions stay visible and need none.
    auto column = [this](int labelId, const std::wstring& label, wxWindow* list) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxStaticText(this, labelId, label), 0, wxBOTTOM, 2);
        sizer->Add(list, 1, wxEXPAND);
        return sizer;
    };
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    lists->Add(column(wxID_ANY, Label(kLabelAttributes), m_pAttributes), 1, wxEXPAND | wxRIGHT, 6);
    lists->Add(column(wxID_ANY, Label(kLabelResistances), m_pResistances), 1, wxEXPAND | wxRIGHT, 6);
    auto* items = column(kIdcItemsLabel, Label(kLabelItems), m_pItems);
    items->Add(new wxStaticText(this, kIdcImportLabel, Label(kLabelImport)), 0, wxTOP, 6);
    auto* import = new wxBoxSizer(wxHORIZONTAL);
    import->Add(new wxTextCtrl(this, kIdcImportItem, "", wxDefaultPosition, wxSize(180, -1), wxTE_READONLY),
                1, wxRIGHT, 3);
    import->Add(new wxButton(this, kIdcPickImportItem, kPickIcon, wxDefaultPosition, wxSize(40, -1)));
    items->Add(import, 0, wxEXPAND | wxTOP, 2);
    items->Add(new wxStaticText(this, kIdcItemsNote, Label(kLabelNote)), 0, wxTOP, 4);
    lists->Add(items, 1, wxEXPAND);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(lists, 1, wxEXPAND | wxALL, 8);
    sizer->Add(new wxStaticText(this, wxID_ANY, Label(kLabelHint)), 0, wxLEFT | wxRIGHT, 8);
    sizer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxALL, 8);
    SetSizer(sizer);
    // Bound once on the dialog: activations in the three lists travel up to it, and the event's id
    // tells which list was meant.
    Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &CDlgW7ModifyRace::OnRowActivated, this);
}

bool CDlgW7ModifyRace::OnInitDialog() {
    CDialog::OnInitDialog();
    // Both sources are needed, as the names below are read through m_pText without another check.
    if (m_pData && m_pText)
        m_pEdit = std::make_unique<CRaceEditController>(*m_pData, m_nRace);
    // With no usable controller the lists stay empty and OK is disabled, and EditRow turns away
    // every row.
    if (!m_pEdit || !m_pEdit->IsUsable()) {
        EnableDlgItem(this, vl::kIdcOk, false);
        return true;
    }
    SetTitle(vl::FormatW(LoadResString(kIdsW7ModifyRaceCaption), m_pText->GetRaceName(m_nRace)));
    for (int i = 0; i < kShownAttributes; ++i) {
        m_pAttributes->InsertItem(i, m_pText->GetAttributeName(i));
        m_pAttributes->SetItemText(i, 1, m_pEdit->AttributeText(i));
    }
    for (int i = 0; i < kW7ResistanceCount; ++i) {
        m_pResistances->InsertItem(i, m_pText->GetResistanceName(i));
        m_pResistances->SetItemText(i, 1, m_pEdit->ResistanceText(i));
    }
    // A race without items of its own loses the whole third column, caption, note and import field
    // included; its list then gets neither columns nor rows.
    const bool items = m_pEdit->HasItems();
    for (int id :
         {kIdcItemsLabel, kIdcItems, kIdcImportLabel, kIdcImportItem, kIdcPickImportItem, kIdcItemsNote})
        ShowDlgItem(this, id, items);
    if (items) {
        if (CImageList* icons = GetItemImageList(0))
            m_pItems->SetImageList(icons->Get());
        m_pItems->InsertColumn(0, L"");
        for (int slot = 0; slot < kListedItems; ++slot)
            ShowItemRow(slot);
        SetDlgItemTextStr(this, kIdcImportItem, GetEntityName(m_pEdit->GetItem(kImportSlot), kEntityItem));
    }
    for (CExtListCtrl* list : {m_pAttributes, m_pResistances, m_pItems})
        list->AutoSizeColumns();
    GetSizer()->SetSizeHints(this);
    return true;
}

// Adds the row on the first call for a slot and updates it on later ones. Rows are appended, so
// the first calls must come in ascending slot order, as in OnInitDialog.
void CDlgW7ModifyRace::ShowItemRow(int slot) {
    const int item = m_pEdit->GetItem(slot);
    const std::uint8_t* record = m_pData->GetItem(item);
    // An item number without a record gets image -1, so no icon index is read from a null record.
    const int image = record ? GetItemIconIndex(m_pData->GetGameKind(), record) : -1;
    if (slot >= m_pItems->GetItemCount())
        m_pItems->InsertItem(slot, GetEntityName(item, kEntityItem), image);
    m_pItems->SetItemText(slot, 0, GetEntityName(item, kEntityItem));
    m_pItems->SetItemImage(slot, image);
    m_pItems->SetItemData(slot, item);
}

void CDlgW7ModifyRace::EditRow(int listId, int row) {
    // A negative row stands for no selection.
    if (!m_pEdit || !m_pEdit->IsUsable() || row < 0)
        return;
    if (listId == kIdcAttributes && row < kShownAttributes) {
        int value = m_pEdit->GetAttribute(row);
        const RaceLimit limit = CRaceEditController::kAttributeLimit;
        if (m_pickers.number(this, value, limit.low, limit.high)) {
            m_pEdit->SetAttribute(row, value);
            // The text comes from the controller after the change, so the row shows the value it
            // kept.
            m_pAttributes->SetItemText(row, 1, m_pEdit->AttributeText(row));
        }
    } else if (listId == kIdcResistances && row < kW7ResistanceCount) {
        int value = m_pEdit->GetResistance(row);
        const RaceLimit limit = CRaceEditController::kResistanceLimit;
        if (m_pickers.number(this, value, limit.low, limit.high)) {
            m_pEdit->SetResistance(row, value);
            m_pResistances->SetItemText(row, 1, m_pEdit->ResistanceText(row));
        }
    } else if (listId == kIdcItems && m_pEdit->HasItems() && row < kListedItems) {
        // With Ctrl held, a double click opens the editor of the item in that slot instead of
        // picking another; the slot itself keeps its item.
        if (wxGetKeyState(WXK_CONTROL)) {
            OpenItemEditorModal(m_pEdit->GetItem(row), this);
            return;
        }
        int item = m_pEdit->GetItem(row);
        if (m_pickers.item(this, item)) {
            m_pEdit->SetItem(row, item);
            ShowItemRow(row);
        }
    }
}

void CDlgW7ModifyRace::OnRowActivated(wxDataViewEvent& event) {
    // The row is taken from the list's selection, not from the event.
    if (auto* list = GetList(event.GetId()))
        EditRow(event.GetId(), list->GetFirstSelectedItem());
}

bool CDlgW7ModifyRace::OnCommand(int id, int code) {
    if (id == kIdcPickImportItem && code == vl::kBnClicked) {
        // The click counts as handled even when there is nothing to pick for, so it never reaches
        // the base class.
        if (m_pEdit && m_pEdit->HasItems()) {
            int item = m_pEdit->GetItem(kImportSlot);
            if (m_pickers.item(this, item)) {
                m_pEdit->SetItem(kImportSlot, item);
                SetDlgItemTextStr(this, kIdcImportItem,
                                  GetEntityName(m_pEdit->GetItem(kImportSlot), kEntityItem));
            }
        }
        return true;
    }
    return CDialog::OnCommand(id, code);
}

void CDlgW7ModifyRace::OnOK() {
    if (m_pEdit)
        m_pEdit->Apply();
    EndDialog(vl::kIdcOk);
}

// The sources go in between construction and DoModal because OnInitDialog needs them. True means
// OK was pressed, even if no value was changed.
bool RunModifyRace(int race, wxWindow* parent, CGameData* data, const CTextHelper* text) {
    CDlgW7ModifyRace dialog(race, parent);
    dialog.SetSources(data, text);
    return dialog.DoModal() == vl::kIdcOk;
}
