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
    mFirst = first;
    mCount = first ? std::max<std::int32_t>(count, 0) : 0;
    mIndex = current;
}

void CDlgW8SelectMaterial::CreateControls() {
    mList = new CExtListCtrl(this, kIdcList, true);
    mList->SetMinSize(wxSize(420, 320));
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(mList, 1, wxEXPAND | wxALL, 8);
    outer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(outer);
    mList->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) { OnOK(); });
}

bool CDlgW8SelectMaterial::OnInitDialog() {
    SetPickerColumns(*mList, {GetEntityKindName(kW8KindMaterial, false), LoadResString(kIdsId),
                              LoadResString(kIdsTexture)});
    mList->SetColumnSortType(1, kSortItemData);
    mImages = std::make_unique<CImageList>();
    if (BuildW8ImageList(*mImages))
        mList->SetImageList(mImages->Get());
    const std::vector<W8PickerRow> rows = MaterialPickerRows({mFirst, std::size_t(mCount)});
    FillPickerList(*mList, rows);
    const int start = MaterialPickerStartRow(rows, mIndex);
    if (start >= 0)
        SelectPickerRow(*mList, rows[std::size_t(start)].data);
    return true;
}

void CDlgW8SelectMaterial::OnOK() {
    if (mList->GetFirstSelectedItem() < 0)
        return;
    mIndex = mList->GetSelectedItemData();
    EndDialog(vl::kIdcOk);
}
