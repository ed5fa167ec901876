/*
 * Fills a picker list with the item appearance rows, selects the one for the current m_nAppearance
 * and stores the chosen row's number there on OK. The caller sets m_nAppearance before the dialog
 * opens, since OnInitDialog reads it once to place the selection.
 */
#include "w8/location/windows/DlgW8SelectItemAppearance.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "browsers/windows/ItemImageLists.h"
#include "platform/windows/Bitmaps.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/Dragger.h"
#include "ui/windows/ExtListCtrl.h"
#include "w8/location/W8LocationPickers.h"
#include "w8/materials/windows/PickerList.h"

#include <wx/sizer.h>

CDlgW8SelectItemAppearance::CDlgW8SelectItemAppearance(wxWindow* parent)
    : CDlgResizing(kIdd, L"SelectItemAppearanceDlg", parent) {
    SetTitle(LoadResString(kIdsW8SelectItemAppearanceCaption));
}

void CDlgW8SelectItemAppearance::CreateControls() {
    m_list = new CExtListCtrl(this, kIdcList, true);
    m_list->SetMinSize(wxSize(760, 420));
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(m_list, 1, wxEXPAND | wxALL, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(CreateOkCancelRow(this), 1);
    buttons->AddSpacer(CDragger::kSize); // the size grip's corner
    outer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(outer);
    // Activating a row, as by a double click, counts as pressing OK.
    m_list->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) { OnOK(); });
}

bool CDlgW8SelectItemAppearance::OnInitDialog() {
    CDlgResizing::OnInitDialog();
    SetPickerColumns(*m_list,
                     {LoadResString(kIdsImageName), LoadResString(kIdsUnidentifiedName),
                      LoadResString(kIdsW8SelectItemAppearanceModelName), LoadResString(kIdsSpecials)});
    CImageList* pictures = GetItemImageList(1);
    // The picture list may be missing; the control is then given null.
    m_list->SetImageList(pictures ? pictures->Get() : nullptr);
    CGameData* data = GetGameData();
    // With no game data an empty std::function takes the place of the picture lookup, and the list
    // is still filled.
    FillPickerList(
        *m_list, ItemAppearancePickerRows(GetTextHelper(), data ? data->Services().w8ItemPicture
                                                                : std::function<int(const std::wstring&)>()));
    // Has to come after the fill, since the row must exist before it can be selected.
    SelectPickerRow(*m_list, ItemAppearancePickerRow(m_nAppearance));
    return true;
}

void CDlgW8SelectItemAppearance::OnOK() {
    // Without a selected row the appearance becomes 0.
    m_nAppearance = m_list->GetFirstSelectedItem() < 0 ? 0 : m_list->GetSelectedItemData();
    EndDialog(vl::kIdcOk);
}
