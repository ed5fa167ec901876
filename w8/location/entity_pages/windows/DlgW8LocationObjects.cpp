/*
 * Runs a list tab that serves either dynamic objects or halos; the entity kind of the page decides
 * the columns, the frame selector and which menu items appear. The constructor hands the page
 * callbacks for what needs a window: editing an object, picking a model and picking an existing
 * object. Menu choices, double clicks and keys all end in RunCommand, which forwards them to the
 * page. When the rows or the frame state change, control comes back through OnRowsChanged or the
 * frames listener to refresh the frame controls.
 */
#include "w8/location/entity_pages/windows/DlgW8LocationObjects.h"

#include "app/EntityKinds.h"
#include "app/StringTable.h"
#include "app/windows/FileDialogs.h"
#include "browsers/windows/DlgSelectEntity.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/MenuEx.h"
#include "w8/location/windows/DlgW8EditLocation.h"
#include "w8/location/windows/DlgW8ModifyLocationObject.h"

#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

// The model commands in the order of their menu texts, with the model kind each picks from.
constexpr std::pair<int, int> kModelCommands[] = {{CDlgW8LocationObjects::kCmdFromMonsterModel, 44},
                                                  {CDlgW8LocationObjects::kCmdFromItemModel, 43},
                                                  {CDlgW8LocationObjects::kCmdFromSpellModel, 45},
                                                  {CDlgW8LocationObjects::kCmdFromMissileModel, 46}};
constexpr unsigned kObjectColumns[] = {19010, 19011, 19012, 19013, 19014, 19015,
                                       19016, 19017, 19018, 19019, 19020};
// The halo list reuses four of the object titles, so a changed string shows in both tabs.
constexpr unsigned kHaloColumns[] = {19010, 19015, 19016, 19018};

std::vector<std::wstring> Columns(bool dynamic) {
    std::vector<std::wstring> titles;
    if (dynamic)
        for (unsigned id : kObjectColumns)
            titles.push_back(LoadResString(id));
    else
        for (unsigned id : kHaloColumns)
            titles.push_back(LoadResString(id));
    return titles;
}

} // namespace

CDlgW8LocationObjects::CDlgW8LocationObjects(wxWindow* parent, CDlgW8EditLocation& editor,
                                             W8LocationObjectsPage& page)
    : CDlgW8LocationBase(parent, kIdd, page), m_editor(editor), m_objects(page) {
    wxBoxSizer* sizer = CreateListLayout(Columns(IsDynamic()), false);
    // The frame selector exists for dynamic objects only, and UpdateFrameControls tests the same
    // condition before it touches the controls.
    if (IsDynamic()) {
        FrameSelector::Add(this, sizer, kIdsW8LocationObjectsFrameLabel,
                           [this](int delta) { m_objects.StepFrame(delta); });
        // Two listeners with different jobs: the first refreshes the selector on this tab, the
        // second redraws the one object whose frame changed in the 3D view.
        m_objects.SetFramesListener([this] { UpdateFrameControls(); });
        m_objects.SetFrameListener(
            [this](std::int32_t index, int) { m_editor.UpdateEntityIn3D(index, kW8KindDynamicObject); });
    }
    m_objects.SetEditObject([this](W8LocationObject& object, std::int32_t index) {
        CDlgW8ModifyLocationObject dialog(this);
        dialog.SetObject(object, m_editor.GetLocation());
        dialog.SetPvl(&m_editor.GetPVL(), index);
        return dialog.DoModal() == vl::kIdcOk;
    });
    // Cancelling and confirming without a name both give nullopt, so the page never receives an
    // empty model name.
    m_objects.SetPickModel([this](int kind) -> std::optional<std::wstring> {
        CDlgSelectEntity picker(this, false);
        picker.SetInitialName(L"", EntityKind(kind));
        if (picker.DoModal() != vl::kIdcOk || picker.GetSelectedName().empty())
            return std::nullopt;
        return picker.GetSelectedName();
    });
    // Both output values are seeded before the picker opens: the location being edited and the
    // preselected index are its starting point.
    m_objects.SetPickObject([this](std::int32_t preselected, int& location, std::int32_t& index) {
        location = m_editor.GetLocation();
        index = preselected;
        return PickEntity(m_objects.GetEntityKind(), location, index);
    });
}

void CDlgW8LocationObjects::OnRowsChanged() {
    CDlgW8LocationBase::OnRowsChanged();
    UpdateFrameControls();
}

void CDlgW8LocationObjects::UpdateFrameControls() {
    if (!IsDynamic())
        return;
    FrameSelector::Show(this, m_objects.AreFrameControlsEnabled(), m_objects.FrameText());
}

// Commands that take the row act on that single object, while delete and copy pass no row and
// leave it to the page which objects they cover.
void CDlgW8LocationObjects::RunCommand(int command) {
    const int row = SelectedRow();
    switch (command) {
    case kCmdModify:
        m_objects.ModifyObject(row);
        break;
    case kCmdAddNew:
        m_objects.AddNewObject(row);
        break;
    case kCmdDelete:
        m_objects.DeleteSelectedObjects(true);
        break;
    case kCmdRecreate:
        m_objects.RecreateObject(row);
        break;
    case kCmdCopy:
        m_objects.CopyToClipboard(false);
        break;
    case kCmdPaste:
        m_objects.PasteFromClipboard();
        break;
    case kCmdExport:
        Export();
        break;
    case kCmdImport:
        Import();
        break;
    // Both commands share one call; the flag is true for create and false for delete.
    case kCmdCreatePathCondition:
    case kCmdDeletePathCondition:
        m_objects.SetPathCondition(row, command == kCmdCreatePathCondition);
        break;
    case kCmdCreateMesh:
        m_objects.CreateMeshFromObject(row);
        break;
    default:
        // Whatever is left is looked up among the model commands, for example 33021 gives model
        // kind 43. An id found nowhere does nothing.
        for (const auto& [id, kind] : kModelCommands)
            if (command == id)
                m_objects.AddObjectFromModel(kind);
        break;
    }
}

// Needs a selected row. An empty path ends the export silently; only a failed write shows a
// message, with the reason that ExportObject puts into why.
void CDlgW8LocationObjects::Export() {
    const int row = SelectedRow();
    if (row < 0)
        return;
    const std::wstring path = BrowseForFileName(this, LoadResString(kIdsObjectTitle),
                                                LoadResString(kIdsFileFilter), L"vlobj", L"", true, false);
    std::wstring why;
    if (!path.empty() && !m_objects.ExportObject(row, path, why))
        vl::ShowMessageBox(
            vl::FormatW(LoadResString(kIdsW8LocationObjectsExportFailed), path.c_str(), why.c_str()),
            vl::kMbOk | vl::kMbIconWarning);
}

void CDlgW8LocationObjects::Import() {
    const std::wstring path = BrowseForFileName(this, LoadResString(kIdsObjectTitle),
                                                LoadResString(kIdsFileFilter), L"vlobj", L"", false, true);
    if (!path.empty())
        m_objects.ImportObject(path);
}

// Builds the menu from the current selection. Items that work on a single object are left out when
// two or more rows are selected, and the path condition, mesh, export, import and model items
// belong to dynamic objects only.
void CDlgW8LocationObjects::BuildListMenu(wxMenu& menu) {
    const int row = SelectedRow();
    const bool selected = row >= 0;
    const bool several = m_objects.SelectedRows().size() >= 2;
    const bool dynamic = IsDynamic();
    // The two menu strings share one numbering of parts, so item() can use the same part number
    // for either kind.
    const unsigned texts = dynamic ? kIdsObjectMenu : kIdsHaloMenu;
    // The parts of the menu text, in this order: add, modify, recreate, delete, copy, paste, export,
    // import, create and delete path condition.
    const auto item = [&](int command, int part) {
        return menu.Append(vl::MenuIdFromCommand(command), LoadResStringPart(texts, part));
    };
    item(kCmdAddNew, 0);
    if (dynamic) {
        auto* models = new wxMenu;
        // Part 0 of the model string is the submenu title, so command k takes part k + 1, and part
        // 5 is left for the mesh command further down. The table must stay in the order of these
        // texts.
        for (int k = 0; k < 4; ++k)
            models
                ->Append(vl::MenuIdFromCommand(kModelCommands[k].first),
                         LoadResStringPart(kIdsModelMenu, k + 1))
                ->Enable(m_objects.CanAddFromModel());
        menu.AppendSubMenu(models, LoadResStringPart(kIdsModelMenu, 0));
    }
    if (selected) {
        menu.AppendSeparator();
        if (!several) {
            item(kCmdModify, 1);
            item(kCmdRecreate, 2);
        }
        item(kCmdDelete, 3);
        if (dynamic && !several) {
            menu.AppendSeparator();
            // An object either has a path condition or not, so exactly one of the two items is
            // enabled.
            const bool has = m_objects.HasPathCondition(row);
            item(kCmdCreatePathCondition, 8)->Enable(!has);
            item(kCmdDeletePathCondition, 9)->Enable(has);
            menu.Append(vl::MenuIdFromCommand(kCmdCreateMesh), LoadResStringPart(kIdsModelMenu, 5));
            AppendGoToEntityMenu(menu, LoadResString(kIdsW8LocationObjectsAffectedMenu),
                                 m_objects.EntitiesAffected(row));
            AppendGoToEntityMenu(menu, LoadResString(kIdsW8LocationObjectsAffectingMenu),
                                 m_objects.EntitiesAffecting(row));
        }
    }
    menu.AppendSeparator();
    if (selected)
        item(kCmdCopy, 4);
    AddPasteItem(menu, kCmdPaste);
    if (dynamic) {
        menu.AppendSeparator();
        if (selected && !several)
            item(kCmdExport, 6);
        item(kCmdImport, 7);
    }
}

// Zero means the menu was closed without a choice. The entity links added by BuildListMenu are
// tried first, and only an id they do not claim goes on to RunCommand.
void CDlgW8LocationObjects::OnListMenu() {
    wxMenu menu;
    BuildListMenu(menu);
    if (const int chosen = TrackPopupMenuAt(this, menu); chosen && !OnGoToEntityCommand(chosen))
        RunCommand(chosen);
}

// The row only shows that an item was hit; RunCommand reads the selected row again for itself.
void CDlgW8LocationObjects::OnListActivated(int row) {
    if (row >= 0)
        RunCommand(kCmdModify);
}

// Returns true only for a key it has used. Ctrl+E needs exactly one selected row; with none or
// several the key counts as not handled.
bool CDlgW8LocationObjects::OnListKey(int key, bool control) {
    if (key == WXK_DELETE)
        RunCommand(kCmdDelete);
    else if (key == WXK_INSERT)
        RunCommand(kCmdAddNew);
    else if (control && key == 'E' && m_objects.SelectedRows().size() == 1)
        RunCommand(kCmdModify);
    else
        return false;
    return true;
}
