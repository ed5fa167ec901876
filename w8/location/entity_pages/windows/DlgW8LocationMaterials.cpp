#include "w8/location/entity_pages/windows/DlgW8LocationMaterials.h"

#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "platform/windows/Bitmaps.h"
#include "resources/StringIds.h"
#include "ui/ListSorting.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ImageViewer.h"
#include "ui/windows/MenuEx.h"
#include "w8/geometry/FreeImageBitmap.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/location/windows/DlgW8EditLocation.h"
#include "w8/materials/windows/DlgW8ModifyMaterial.h"

#include <wx/menu.h>
#include <wx/sizer.h>

namespace {

const unsigned kColumns[] = {112, 949, 952, 868, 961};
constexpr unsigned kPreviewCentred = 64;

} // namespace

CDlgW8LocationMaterials::CDlgW8LocationMaterials(wxWindow* parent, CDlgW8EditLocation& editor,
                                                 W8LocationMaterialsPage& page)
    : CDlgW8LocationBase(parent, kIdd, page), mMaterials(page), mBitmap(std::make_unique<FreeImageBitmap>()) {
    std::vector<std::wstring> titles;
    for (unsigned id : kColumns)
        titles.push_back(LoadResString(id));
    wxBoxSizer* sizer = CreateListLayout(titles, true);
    UseListCommands(0, 0, [this](int command) { RunCommand(command); });
    mList->SetColumnSortType(3, kSortInt);
    sizer->Add(MakeLabel(this, LoadResString(kIdsPreviewLabel), kIdcPreviewLabel), 0, wxLEFT | wxRIGHT, 4);
    mPreview = new CImageViewer(this, kIdcPreview, wxDefaultPosition, wxSize(-1, 160));
    mPreview->SetMinSize(wxSize(160, 160));
    mPreview->m_uFlags = kPreviewCentred;
    sizer->Add(mPreview, 0, wxEXPAND | wxALL, 4);
    // The preview follows the selection once the page has taken it over from the list.
    mList->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent& event) {
        event.Skip();
        CallAfter([this] { ShowPreview(); });
    });
    mMaterials.SetEditMaterial([this, &editor](W8Material& material, std::int32_t index) {
        CDlgW8ModifyMaterial dialog(this, editor.GetGameStore());
        dialog.SetMaterial(material, mMaterials.TextureFolder(), CW8GameStore::kLevelsArchive);
        dialog.SetLevel(index, &editor.GetPVL());
        if (dialog.DoModal() != vl::kIdcOk)
            return false;
        material = dialog.GetMaterial();
        return true;
    });
}

CDlgW8LocationMaterials::~CDlgW8LocationMaterials() = default;

void CDlgW8LocationMaterials::OnRowsChanged() {
    CDlgW8LocationBase::OnRowsChanged();
    ShowPreview();
}

void CDlgW8LocationMaterials::ShowPreview() {
    const int row = SelectedRow();
    const std::int32_t material = row >= 0 ? mMaterials.Rows()[std::size_t(row)].data : -1;
    if (!mPreview || material == mPreviewed)
        return;
    mPreviewed = material;
    if (mMaterials.LoadRowTexture(row, *mBitmap)) {
        mBitmap->ConvertForDisplay(false, vl::Rgb{0, 0, 0});
        mPreview->SetBitmap(vl::MakeBitmap(mBitmap->GetDisplayPixels()));
    } else {
        mPreview->SetBitmap(wxBitmap());
    }
    mPreview->Refresh();
}

void CDlgW8LocationMaterials::RunCommand(int command) {
    const int row = SelectedRow();
    switch (command) {
    case W8LocationMaterialsPage::kCmdModify:
        mMaterials.ModifyMaterial(row);
        mPreviewed = -2;
        break;
    case W8LocationMaterialsPage::kCmdAddNew:
        mMaterials.AddNewMaterial(row);
        break;
    case W8LocationMaterialsPage::kCmdDelete:
        mMaterials.DeleteMaterial(row, true);
        break;
    case W8LocationMaterialsPage::kCmdGoToMesh:
        mMaterials.GoToFirstMesh(row);
        break;
    default:
        break;
    }
    ShowPreview();
}

void CDlgW8LocationMaterials::OnListMenu() {
    wxMenu menu;
    for (int command : mMaterials.MenuCommands(SelectedRow())) {
        if (command == 0) {
            menu.AppendSeparator();
            continue;
        }
        const int part = command == W8LocationMaterialsPage::kCmdModify   ? 0
                         : command == W8LocationMaterialsPage::kCmdAddNew ? 1
                         : command == W8LocationMaterialsPage::kCmdDelete ? 2
                                                                          : 3;
        menu.Append(vl::MenuIdFromCommand(command), LoadResStringPart(kIdsW8LocationMaterialsMenu, part));
    }
    if (const int chosen = TrackPopupMenuAt(this, menu))
        RunCommand(chosen);
}
