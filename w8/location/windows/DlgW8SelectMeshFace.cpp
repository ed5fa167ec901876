/*
 * Lets the user pick faces of a mesh from a list and hands back their indices. Init stores
 * borrowed pointers that OnInitDialog and OnOK use, so it must run before the dialog opens and the
 * objects must outlive it. The same vector carries the faces in both directions: it sets the
 * initial selection and receives the final one.
 */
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
    m_pvl = pvl;
    m_mesh = mesh;
    m_faces = faces;
}

void CDlgW8SelectMeshFace::CreateControls() {
    m_list = new CExtListCtrl(this, kIdcList, false);
    m_list->SetMinSize(wxSize(420, 360));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(CreateOkCancelRow(this), 1);
    buttons->AddSpacer(CDragger::kSize); // the size grip's corner
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(m_list, 1, wxEXPAND | wxALL, 8);
    outer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(outer);
    m_list->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) { OnOK(); });
}

bool CDlgW8SelectMeshFace::OnInitDialog() {
    CDlgResizing::OnInitDialog();
    SetPickerColumns(*m_list, {LoadResString(kIdsIndex), LoadResString(kIdsTexture),
                               GetEntityKindName(kW8KindMaterial, false)});
    // Sorting by the row's value puts face 10 after face 9; sorted as text it would come before
    // face 2.
    m_list->SetColumnSortType(0, kSortItemData);
    m_images = std::make_unique<CImageList>();
    if (BuildW8ImageList(*m_images))
        m_list->SetImageList(m_images->Get());
    if (!m_mesh)
        return true;
    // A null level is allowed: each material lookup then yields null and the faces are still
    // listed.
    const CW8LevelPVL* pvl = m_pvl;
    FillPickerList(*m_list, MeshFacePickerRows(*m_mesh, [pvl](std::int32_t i) {
        return pvl ? pvl->GetMaterial(i) : nullptr;
    }));
    if (m_faces) {
        // Sorts the caller's own vector, so its order can change even if the dialog is cancelled.
        // For {7, 2, 5} the rows are selected as 7, 5, 2.
        std::sort(m_faces->begin(), m_faces->end());
        for (auto face = m_faces->rbegin(); face != m_faces->rend(); ++face)
            SelectPickerRow(*m_list, *face); // the first given face ends in view
    }
    return true;
}

void CDlgW8SelectMeshFace::OnOK() {
    // Double-click and OK both come through here; with nothing selected the dialog stays open and
    // the vector is untouched.
    if (m_list->GetFirstSelectedItem() < 0)
        return;
    if (m_faces) {
        m_faces->clear();
        m_list->GetSelectedItemsData(*m_faces); // in list order
    }
    EndDialog(vl::kIdcOk);
}
