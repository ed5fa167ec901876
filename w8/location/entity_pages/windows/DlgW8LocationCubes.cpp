#include "w8/location/entity_pages/windows/DlgW8LocationCubes.h"

#include "app/StringTable.h"
#include "ui/windows/MenuEx.h"
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationCube.h"
#include "w8/location/windows/DlgW8EditLocation.h"

#include <wx/menu.h>

namespace {

constexpr unsigned kIdsMenu = 13635;
const unsigned kColumns[] = {112, 438, 509, 1060};

} // namespace

CDlgW8LocationCubes::CDlgW8LocationCubes(wxWindow* parent, CDlgW8EditLocation& editor,
                                         W8LocationCubesPage& page)
    : CDlgW8LocationBase(parent, kIdd, page), mCubes(page) {
    std::vector<std::wstring> titles;
    for (unsigned id : kColumns)
        titles.push_back(LoadResString(id));
    CreateListLayout(titles, true);
    mCubes.SetEditCube([this, &editor](W8LocationCubesPage::Record& record, std::int32_t index) {
        CDlgW8ModifyLocationCube dialog(this, record, index, editor.GetSTS());
        dialog.SetLevel(editor.GetLocation());
        return dialog.DoModal() == vl::kIdcOk;
    });
}

void CDlgW8LocationCubes::RunCommand(int command) {
    switch (command) {
    case kCmdModify:
        mCubes.ModifyCube(SelectedRow());
        break;
    case kCmdAddNew:
        mCubes.AddNewCube();
        break;
    case kCmdDelete:
        mCubes.DeleteCube(SelectedRow(), true);
        break;
    default:
        break;
    }
}

void CDlgW8LocationCubes::OnListMenu() {
    wxMenu menu;
    const bool selected = SelectedRow() >= 0;
    const int commands[] = {kCmdModify, kCmdAddNew, kCmdDelete};
    for (int i = 0; i < 3; ++i)
        if (selected || commands[i] == kCmdAddNew)
            menu.Append(vl::MenuIdFromCommand(commands[i]), LoadResStringPart(kIdsMenu, i));
    if (const int chosen = TrackPopupMenuAt(this, menu))
        RunCommand(chosen);
}

void CDlgW8LocationCubes::OnListActivated(int row) {
    if (row >= 0)
        RunCommand(kCmdModify);
}

bool CDlgW8LocationCubes::OnListKey(int key, bool control) {
    if (key == WXK_DELETE)
        RunCommand(kCmdDelete);
    else if (key == WXK_INSERT)
        RunCommand(kCmdAddNew);
    else if (control && key == 'E')
        RunCommand(kCmdModify);
    else
        return false;
    return true;
}
