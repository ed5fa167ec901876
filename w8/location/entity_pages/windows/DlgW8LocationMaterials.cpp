/*
 * Lists a location's materials and shows the texture of the selected one below the list. Commands
 * go to the page object, which calls back to open the material dialog. Selection changes, row
 * changes and commands all end in ShowPreview, which reloads the picture only if the material
 * differs from the one remembered in m_previewed.
 */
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
    : CDlgW8LocationBase(parent, kIdd, page), m_materials(page),
      m_bitmap(std::make_unique<FreeImageBitmap>()) {
    std::vector<std::wstring> titles;
    for (unsigned id : kColumns)
        titles.push_back(LoadResString(id));
    wxBoxSizer* sizer = CreateListLayout(titles, true);
    UseListCommands(0, 0, [this](int command) { RunCommand(command); });
    // Column 3 is the fourth title, id 868. Sorted as numbers, 9 comes before 10; as text, 10
    // would come first.
    m_list->SetColumnSortType(3, kSortInt);
    sizer->Add(MakeLabel(this, LoadResString(kIdsPreviewLabel), kIdcPreviewLabel), 0, wxLEFT | wxRIGHT, 4);
    m_preview = new CImageViewer(this, kIdcPreview, wxDefaultPosition, wxSize(-1, 160));
    m_preview->SetMinSize(wxSize(160, 160));
    m_preview->m_uFlags = kPreviewCentred;
    sizer->Add(m_preview, 0, wxEXPAND | wxALL, 4);
    // The preview follows the selection once the page has taken it over from the list.
    m_list->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent& event) {
        // Skip lets the other handlers of this event run, and CallAfter puts the preview off until
        // they are done; otherwise SelectedRow could still give the old row.
        event.Skip();
        CallAfter([this] { ShowPreview(); });
    });
    // The lambda keeps a reference to the editor, which must therefore outlive the page's use of
    // it. The edited material is written back only after OK.
    m_materials.SetEditMaterial([this, &editor](W8Material& material, std::int32_t index) {
        CDlgW8ModifyMaterial dialog(this, editor.GetGameStore());
        dialog.SetMaterial(material, m_materials.TextureFolder(), CW8GameStore::kLevelsArchive);
        dialog.SetLevel(index, &editor.GetPVL());
        if (dialog.DoModal() != vl::kIdcOk)
            return false;
        material = dialog.GetMaterial();
        return true;
    });
}

// Defined here because the unique_ptr needs the complete FreeImageBitmap to delete it, and the
// header only declares that class.
CDlgW8LocationMaterials::~CDlgW8LocationMaterials() = default;

void CDlgW8LocationMaterials::OnRowsChanged() {
    CDlgW8LocationBase::OnRowsChanged();
    ShowPreview();
}

// m_previewed holds the data value of the row last shown, or -1 for no row. It starts at -2, so
// the first call with no selection (-1) still clears the picture, while a second one returns
// early. The null test covers calls that come before the constructor has made the preview.
void CDlgW8LocationMaterials::ShowPreview() {
    const int row = SelectedRow();
    const std::int32_t material = row >= 0 ? m_materials.Rows()[std::size_t(row)].data : -1;
    if (!m_preview || material == m_previewed)
        return;
    m_previewed = material;
    if (m_materials.LoadRowTexture(row, *m_bitmap)) {
        m_bitmap->ConvertForDisplay(false, vl::Rgb{0, 0, 0});
        m_preview->SetBitmap(vl::MakeBitmap(m_bitmap->GetDisplayPixels()));
    } else {
        // If the texture cannot be loaded, an empty bitmap replaces the previous material's
        // picture.
        m_preview->SetBitmap(wxBitmap());
    }
    m_preview->Refresh();
}

void CDlgW8LocationMaterials::RunCommand(int command) {
    const int row = SelectedRow();
    switch (command) {
    case W8LocationMaterialsPage::kCmdModify:
        m_materials.ModifyMaterial(row);
        // An edit can change the texture while the index stays the same: with material 5 shown and
        // edited, ShowPreview would find 5 again and return. Setting -2 after the edit makes the
        // call at the end of this method reload it.
        m_previewed = -2;
        break;
    case W8LocationMaterialsPage::kCmdAddNew:
        m_materials.AddNewMaterial(row);
        break;
    case W8LocationMaterialsPage::kCmdDelete:
        m_materials.DeleteMaterial(row, true);
        break;
    case W8LocationMaterialsPage::kCmdGoToMesh:
        m_materials.GoToFirstMesh(row);
        break;
    default:
        break;
    }
    ShowPreview();
}

void CDlgW8LocationMaterials::OnListMenu() {
    wxMenu menu;
    // The page decides which commands fit the row and in what order; a 0 in its answer stands for
    // a separator.
    for (int command : m_materials.MenuCommands(SelectedRow())) {
        if (command == 0) {
            menu.AppendSeparator();
            continue;
        }
        // Any command other than the first three gets part 3, the text for going to the mesh. A
        // new command from the page needs its own case here, or it would show that text.
        const int part = command == W8LocationMaterialsPage::kCmdModify   ? 0
                         : command == W8LocationMaterialsPage::kCmdAddNew ? 1
                         : command == W8LocationMaterialsPage::kCmdDelete ? 2
                                                                          : 3;
        menu.Append(vl::MenuIdFromCommand(command), LoadResStringPart(kIdsW8LocationMaterialsMenu, part));
    }
    if (const int chosen = TrackPopupMenuAt(this, menu))
        RunCommand(chosen);
}
