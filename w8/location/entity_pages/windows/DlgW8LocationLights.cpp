/*
 * Shows a location's light sources in a list with a frame selector below it. List commands and
 * frame steps go down to the page object, and the page answers through the functions set in the
 * constructor: they open dialogs, refresh the selector or redraw the 3D view. Those functions
 * capture the tab, so the page must not call them once the tab is gone.
 */
#include "w8/location/entity_pages/windows/DlgW8LocationLights.h"

#include "app/StringTable.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/MenuEx.h"
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationLight.h"
#include "w8/location/windows/DlgW8EditLocation.h"

#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

std::vector<std::wstring> Columns() {
    return ColumnTitles({112, 1132, 403, 1131, 1133, 1138, 1137, 509});
}

} // namespace

CDlgW8LocationLights::CDlgW8LocationLights(wxWindow* parent, CDlgW8EditLocation& editor,
                                           W8LocationLightsPage& page)
    : CDlgW8LocationBase(parent, kIdd, page), m_editor(editor), m_lights(page) {
    wxBoxSizer* sizer = CreateListLayout(Columns(), true);
    // Both zeros stand where other tabs pass a menu string and a paste command; this list builds
    // its menu in BuildListMenu instead.
    UseListCommands(0, 0, [this](int command) { RunCommand(command); });
    FrameSelector::Add(this, sizer, kIdsW8LocationLightsFrameLabel,
                       [this](int delta) { m_lights.StepFrame(delta); });
    m_lights.SetSelectorListener([this] { UpdateFrameSelector(); });

    m_lights.SetEditLight([this](W8LocationLight& light, std::int32_t index) {
        CDlgW8ModifyLocationLight dialog(this, light, index, m_editor.GetPVL());
        return dialog.DoModal() == vl::kIdcOk;
    });
    m_lights.SetPickLight([this](int& level, std::int32_t& index) {
        return PickEntity(W8LocationLightsPage::kKind, level, index);
    });
    // The 3D view shows a moving light at the chosen frame, or at every frame.
    m_lights.SetFrameListener([this](std::int32_t light, int) {
        // The entity is updated before the redraw, so that the view draws the light at its new
        // frame.
        m_editor.UpdateEntityIn3D(light, W8LocationLightsPage::kKind);
        m_editor.Redraw3D();
    });
}

// A change of rows can also change which light the selector belongs to, so the selector is
// refreshed after the list.
void CDlgW8LocationLights::OnRowsChanged() {
    CDlgW8LocationBase::OnRowsChanged();
    UpdateFrameSelector();
}

void CDlgW8LocationLights::UpdateFrameSelector() {
    // A negative frame light means that there is none, and the selector then shows an empty text.
    FrameSelector::Show(this, m_lights.IsFrameSelectorEnabled(),
                        m_lights.GetFrameLight() >= 0 ? m_lights.FrameText() : L"");
}

void CDlgW8LocationLights::RunCommand(int command) {
    switch (command) {
    case kCmdModify:
        m_lights.ModifyLight(SelectedRow());
        break;
    case kCmdAddNew:
        m_lights.AddNewLight();
        break;
    case kCmdDelete:
        m_lights.DeleteLight(SelectedRow(), true);
        break;
    default:
        break;
    }
}

void CDlgW8LocationLights::OnListMenu() {
    wxMenu menu;
    BuildListMenu(menu);
    // Zero means the menu was closed without a choice. The go-to entries are tried first, and
    // RunCommand gets only what they decline.
    if (const int chosen = TrackPopupMenuAt(this, menu); chosen && !OnGoToEntityCommand(chosen))
        RunCommand(chosen);
}

void CDlgW8LocationLights::BuildListMenu(wxMenu& menu) {
    const bool selected = SelectedRow() >= 0;
    // The position in this array is also the part number of the menu string, so the two orders
    // must match. Without a selected row only i = 1, the add command, is appended, and it still
    // takes part 1.
    const int commands[] = {kCmdModify, kCmdAddNew, kCmdDelete};
    for (int i = 0; i < 3; ++i)
        if (selected || commands[i] == kCmdAddNew)
            menu.Append(vl::MenuIdFromCommand(commands[i]), LoadResStringPart(kIdsW8LocationLightsMenu, i));
    AppendGoToEntityMenu(menu, LoadResString(kIdsW8LocationLightsGoToMenu),
                         selected ? m_lights.AffectingEntities() : std::vector<W8GoToEntry>{});
}
