/*
 * Shows the camera routes in one list and the selected route's points in another, and forwards
 * edits of both to W8LocationCamerasPage. The page object decides what happens and asks the user
 * through the callbacks set in the constructor, so its own code needs no windows. Both lists'
 * menus and keys end in RunCommand, and changes return through OnRowsChanged. The point selection
 * is kept in the page object, which is why refilling the points list must not be mistaken for a
 * choice by the user.
 */
#include "w8/location/entity_pages/windows/DlgW8LocationCameras.h"

#include "app/StringTable.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/MenuEx.h"
#include "ui/windows/ValueEditHelpers.h"
#include "w8/location/entity_pages/windows/DlgW8CreateLocationCameraPoints.h"
#include "w8/location/windows/DlgW8EditLocation.h"

#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/sizer.h>

namespace {

// String ids of the column titles, in column order; the cells of the page object's rows must
// follow the same order.
const unsigned kRouteColumns[] = {112, 1016, 1006, 1005, 1007};
const unsigned kPointColumns[] = {559, 509, 1013};

std::vector<std::wstring> Titles(const unsigned* ids, std::size_t count) {
    std::vector<std::wstring> titles;
    for (std::size_t i = 0; i < count; ++i)
        titles.push_back(LoadResString(ids[i]));
    return titles;
}

} // namespace

CDlgW8LocationCameras::CDlgW8LocationCameras(wxWindow* parent, CDlgW8EditLocation& editor,
                                             W8LocationCamerasPage& page)
    : CDlgW8LocationBase(parent, kIdd, page), m_cameras(page) {
    wxBoxSizer* sizer = CreateListLayout(Titles(kRouteColumns, std::size(kRouteColumns)), true, kIdcRoutes);
    m_points = new CExtListCtrl(this, kIdcPoints);
    for (std::size_t c = 0; c < std::size(kPointColumns); ++c)
        m_points->InsertColumn(int(c), LoadResString(kPointColumns[c]));
    sizer->Add(m_points, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
    auto* whole = new wxCheckBox(this, kIdcWholeRoute, LoadResString(kIdsWholeRoute));
    // SetValue raises no check box event, so the page object isn't told of this tick: its own
    // starting state has to agree with it.
    whole->SetValue(true);
    sizer->Add(whole, 0, wxLEFT | wxRIGHT | wxBOTTOM, 4);
    whole->Bind(wxEVT_CHECKBOX,
                [this, whole](wxCommandEvent&) { m_cameras.SetWholeRoute(whole->GetValue()); });
    m_points->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent&) {
        // OnRowsChanged is refilling the list; passing its events on would overwrite the selection
        // it is about to restore.
        if (m_fillingPoints)
            return;
        std::vector<std::int32_t> rows;
        m_points->GetSelectedItems(rows);
        m_cameras.OnPointSelectionChanged(std::vector<int>(rows.begin(), rows.end()));
    });
    m_points->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, [this](wxDataViewEvent&) {
        // Both commands work on the selected points, so without any there is no menu.
        if (m_cameras.SelectedPoints().empty())
            return;
        wxMenu menu;
        menu.Append(vl::MenuIdFromCommand(kCmdAddNew), LoadResStringPart(kIdsW8LocationCamerasMenu, 5));
        menu.Append(vl::MenuIdFromCommand(kCmdDelete), LoadResStringPart(kIdsW8LocationCamerasMenu, 6));
        const int chosen = TrackPopupMenuAt(this, menu);
        // The menu's ids are those of the route commands and have to be translated: kCmdDelete
        // passed straight to RunCommand would delete the whole route instead of its selected
        // points.
        if (chosen == kCmdAddNew)
            RunCommand(kCmdInsertPoints);
        else if (chosen == kCmdDelete)
            RunCommand(kCmdDeletePoints);
    });
    // Other keys are skipped, so the list still handles its own, such as the arrows.
    m_points->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_INSERT)
            RunCommand(kCmdInsertPoints);
        else if (event.GetKeyCode() == WXK_DELETE)
            RunCommand(kCmdDeletePoints);
        else
            event.Skip();
    });

    W8LocationCamerasPage::Questions ask;
    // One less than the size of the route's name field, so the longest name still leaves one
    // element free.
    ask.name = [this](std::wstring& name) { return AskName(name, int(W8PvlCameraRoute::kNameSize) - 1); };
    // The three references are written only after OK; a cancelled dialog leaves the page object's
    // values as they were.
    ask.points = [this](vl::Vec3& start, vl::Vec3& finish, int& amount) {
        CDlgW8CreateLocationCameraPoints dialog(this, start, finish, amount);
        if (dialog.DoModal() != vl::kIdcOk)
            return false;
        start = dialog.start;
        finish = dialog.finish;
        amount = dialog.amount;
        return true;
    };
    ask.speed = [this](float& speed) { return EditNumberFloat(this, speed, 1, 100); };
    ask.pointCount = [this](int& count) {
        // EditNumberInt works on a std::int32_t reference, so the count goes through a copy. It is
        // written back even when the answer is no, so the caller must go by the result.
        std::int32_t n = count;
        const bool ok = EditNumberInt(this, n, 1, W8LocationCamerasPage::kMaxInsertedPoints, kIdsPointCount);
        count = n;
        return ok;
    };
    ask.pick = [this](int& level, std::int32_t& index) {
        return PickEntity(W8LocationCamerasPage::kKind, level, index);
    };
    m_cameras.SetQuestions(std::move(ask));
    (void)editor;
}

void CDlgW8LocationCameras::OnRowsChanged() {
    CDlgW8LocationBase::OnRowsChanged();
    if (!m_points)
        return;
    // Raised around FillList alone, so that events from clearing and reselecting rows are dropped
    // while later clicks count again.
    m_fillingPoints = true;
    FillList(*m_points, m_cameras.PointRows(), m_cameras.SelectedPoints());
    m_fillingPoints = false;
}

// The arguments pick the variant: EditRoute takes 0 for the name and 1 for the speed, NewRoute
// takes true for a new route and false for a copy.
void CDlgW8LocationCameras::RunCommand(int command) {
    switch (command) {
    case kCmdRename:
        m_cameras.EditRoute(0);
        break;
    case kCmdSpeed:
        m_cameras.EditRoute(1);
        break;
    case kCmdAddNew:
        m_cameras.NewRoute(true);
        break;
    case kCmdAddCopy:
        m_cameras.NewRoute(false);
        break;
    case kCmdDelete:
        m_cameras.DeleteRoute(SelectedRow(), true);
        break;
    case kCmdInsertPoints:
        // front() needs a non-empty selection, and the Insert key gets here without the menu's
        // test. With points 4 and 6 selected in that order, 4 is passed on.
        if (!m_cameras.SelectedPoints().empty())
            m_cameras.InsertPoints(m_cameras.SelectedPoints().front());
        break;
    case kCmdDeletePoints:
        m_cameras.DeletePoints();
        break;
    default:
        break;
    }
}

void CDlgW8LocationCameras::OnListMenu() {
    wxMenu menu;
    BuildListMenu(menu);
    // Zero means the menu was closed without a choice. The go-to entries share this menu, so their
    // handler is asked first and RunCommand gets what it doesn't take.
    if (const int chosen = TrackPopupMenuAt(this, menu); chosen && !OnGoToEntityCommand(chosen))
        RunCommand(chosen);
}

void CDlgW8LocationCameras::BuildListMenu(wxMenu& menu) {
    const bool selected = SelectedRow() >= 0;
    // The position is also the part number of the menu string, so the order is fixed; parts 5 and
    // 6 belong to the points menu. Without a selected route, just parts 2 and 3, the two add
    // commands, are shown.
    const int commands[] = {kCmdRename, kCmdSpeed, kCmdAddNew, kCmdAddCopy, kCmdDelete};
    for (int i = 0; i < 5; ++i)
        if (selected || commands[i] == kCmdAddNew || commands[i] == kCmdAddCopy)
            menu.Append(vl::MenuIdFromCommand(commands[i]), LoadResStringPart(kIdsW8LocationCamerasMenu, i));
    AppendGoToEntityMenu(menu, LoadResString(kIdsW8LocationCamerasGoToMenu),
                         selected ? m_cameras.AffectingEntities() : std::vector<W8GoToEntry>{});
}

// False tells the caller that the key wasn't used here. Control makes no difference.
bool CDlgW8LocationCameras::OnListKey(int key, bool control) {
    (void)control;
    if (key == WXK_DELETE)
        RunCommand(kCmdDelete);
    else if (key == WXK_INSERT)
        RunCommand(kCmdAddNew);
    else
        return false;
    return true;
}
