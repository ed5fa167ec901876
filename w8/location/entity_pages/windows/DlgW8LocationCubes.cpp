/*
 * Lists a location's cubes and forwards the menu commands to W8LocationCubesPage, which calls back
 * here when a cube's values are to be edited in a dialog.
 */
#include "w8/location/entity_pages/windows/DlgW8LocationCubes.h"

#include "app/StringTable.h"
#include "resources/StringIds.h"
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationCube.h"
#include "w8/location/windows/DlgW8EditLocation.h"

namespace {

// String ids of the titles, in the order of the row cells.
const unsigned kColumns[] = {112, 438, 509, 1060};

} // namespace

CDlgW8LocationCubes::CDlgW8LocationCubes(wxWindow* parent, CDlgW8EditLocation& editor,
                                         W8LocationCubesPage& page)
    : CDlgW8LocationBase(parent, kIdd, page), m_cubes(page) {
    std::vector<std::wstring> titles;
    for (unsigned id : kColumns)
        titles.push_back(LoadResString(id));
    CreateListLayout(titles, true);
    UseListCommands(kIdsW8LocationCubesMenu, 0, [this](int command) { RunCommand(command); });
    // The editor is captured by reference and must outlive the callback. Its location is read at
    // each call, so the dialog gets the current one, and the result is true only after OK.
    m_cubes.SetEditCube([this, &editor](W8LocationCubesPage::Record& record, std::int32_t index) {
        CDlgW8ModifyLocationCube dialog(this, record, index, editor.GetSTS());
        dialog.SetLevel(editor.GetLocation());
        return dialog.DoModal() == vl::kIdcOk;
    });
}

void CDlgW8LocationCubes::RunCommand(int command) {
    switch (command) {
    case kCmdModify:
        m_cubes.ModifyCube(SelectedRow());
        break;
    case kCmdAddNew:
        m_cubes.AddNewCube();
        break;
    case kCmdDelete:
        m_cubes.DeleteCube(SelectedRow(), true);
        break;
    default:
        break;
    }
}
