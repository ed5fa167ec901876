/*
 * Lists the materials of a table owned by the caller and returns the index of the chosen one.
 * SetMaterials has to run before the dialog opens, and the table must stay alive until
 * OnInitDialog has built the rows from it.
 */
#include "w8/location/windows/DlgW8SelectMaterial.h"

#include "app/EntityKinds.h"
#include "app/StringTable.h"
#include "platform/windows/Bitmaps.h"
#include "resources/StringIds.h"
#include "ui/ListSorting.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/SharedImageLists.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/geometry/W8Material.h"
#include "w8/materials/windows/PickerList.h"

#include <wx/sizer.h>

CDlgW8SelectMaterial::CDlgW8SelectMaterial(wxWindow* parent) : CDialog(kIdd, parent) {
    SetTitle(LoadResString(kIdsW8SelectMaterialCaption));
}

CDlgW8SelectMaterial::~CDlgW8SelectMaterial() = default;

void CDlgW8SelectMaterial::SetMaterials(const W8Material* first, std::int32_t count, std::int32_t current) {
    m_pFirst = first;
    // A null table or a negative count gives 0, so the pointer and count passed on in OnInitDialog
    // always describe a valid, perhaps empty, range.
    m_count = first ? std::max<std::int32_t>(count, 0) : 0;
    m_index = current;
}

void CDlgW8SelectMaterial::CreateControls() {
    m_list = new CExtListCtrl(this, kIdcList, true);
    m_list->SetMinSize(wxSize(420, 320));
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(m_list, 1, wxEXPAND | wxALL, 8);
    outer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(outer);
    m_list->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) { OnOK(); });
}

bool CDlgW8SelectMaterial::OnInitDialog() {
    SetPickerColumns(*m_list, {GetEntityKindName(kW8KindMaterial, false), LoadResString(kIdsId),
                               LoadResString(kIdsTexture)});
    // Sorts the id column by item data, not text, which would put 10 before 9.
    m_list->SetColumnSortType(1, kSortItemData);
    m_images = std::make_unique<CImageList>();
    if (BuildW8ImageList(*m_images))
        m_list->SetImageList(m_images->Get());
    const std::vector<W8PickerRow> rows = MaterialPickerRows({m_pFirst, std::size_t(m_count)});
    FillPickerList(*m_list, rows);
    const int start = MaterialPickerStartRow(rows, m_index);
    // A negative start means there is no row to select, as rows[start] needs a real position.
    if (start >= 0)
        SelectPickerRow(*m_list, rows[std::size_t(start)].data);
    return true;
}

void CDlgW8SelectMaterial::OnOK() {
    // Without a selected row the dialog stays open and m_index is unchanged.
    if (m_list->GetFirstSelectedItem() < 0)
        return;
    m_index = m_list->GetSelectedItemData();
    EndDialog(vl::kIdcOk);
}
