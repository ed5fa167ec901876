#include "w8/location/windows/DlgW8SelectMeshFace.h"

#include "app/EntityKinds.h"
#include "app/StringTable.h"
#include "platform/windows/Bitmaps.h"
#include "resources/StringIds.h"
#include "ui/ListSorting.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/Dragger.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/SharedImageLists.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/geometry/W8LevelMesh.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/location/W8LocationPickers.h"
#include "w8/materials/windows/PickerList.h"

#include <wx/sizer.h>

#include <algorithm>

CDlgW8SelectMeshFace::CDlgW8SelectMeshFace(wxWindow* parent) : CDlgResizing(kIdd, L"SelectMeshFace", parent) {
    SetTitle(LoadResString(kIdsW8SelectMeshFaceCaption));
}

CDlgW8SelectMeshFace::~CDlgW8SelectMeshFace() = default;

void CDlgW8SelectMeshFace::Init(const CW8LevelPVL* pvl, const W8LevelMesh* mesh,
                                std::vector<std::int32_t>* faces) {
    mPvl = pvl;
    mMesh = mesh;
    mFaces = faces;
}

void CDlgW8SelectMeshFace::CreateControls() {
    mList = new CExtListCtrl(this, kIdcList, false);
    mList->SetMinSize(wxSize(420, 360));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(CreateOkCancelRow(this), 1);
    buttons->AddSpacer(CDragger::kSize); // the size grip's corner
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(mList, 1, wxEXPAND | wxALL, 8);
    outer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(outer);
    mList->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) { OnOK(); });
}

bool CDlgW8SelectMeshFace::OnInitDialog() {
    CDlgResizing::OnInitDialog();
    SetPickerColumns(*mList, {LoadResString(kIdsIndex), LoadResString(kIdsTexture),
                              GetEntityKindName(kW8KindMaterial, false)});
    mList->SetColumnSortType(0, kSortItemData);
    mImages = std::make_unique<CImageList>();
    if (BuildW8ImageList(*mImages))
        mList->SetImageList(mImages->Get());
    if (!mMesh)
        return true;
    const CW8LevelPVL* pvl = mPvl;
    FillPickerList(*mList, MeshFacePickerRows(*mMesh, [pvl](std::int32_t i) {
        return pvl ? pvl->GetMaterial(i) : nullptr;
    }));
    if (mFaces) {
        std::sort(mFaces->begin(), mFaces->end());
        for (auto face = mFaces->rbegin(); face != mFaces->rend(); ++face)
            SelectPickerRow(*mList, *face); // the first given face ends in view
    }
    return true;
}

void CDlgW8SelectMeshFace::OnOK() {
    if (mList->GetFirstSelectedItem() < 0)
        return;
    if (mFaces) {
        mFaces->clear();
        mList->GetSelectedItemsData(*mFaces); // in list order
    }
    EndDialog(vl::kIdcOk);
}
