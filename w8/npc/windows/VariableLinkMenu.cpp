/*
 * Lets the user name a location variable by one of two routes, picking one from the locations or
 * typing a new one, chosen in a menu under a button. The name passed in is handed to the picker,
 * and it is overwritten only when a route succeeds, so a cancelled choice leaves it alone.
 */
#include "w8/npc/windows/VariableLinkMenu.h"

#include "app/GameDataServices.h"
#include "app/StringTable.h"
#include "browsers/windows/EditorOpeners.h"
#include "platform/CodePage.h"
#include "resources/StringIds.h"
#include "ui/windows/MenuEx.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/levels/windows/DlgW8SelectLocationEntity.h"

#include <wx/menu.h>

namespace {

constexpr int kVariableLimit = 127;
enum : int { kCmdExisting = 1, kCmdNew = 2 };

VariableLinkChoice RunMenu(wxWindow* button) {
    // A connected test answer replaces the popup altogether, so no menu has to be clicked.
    if (const auto& answer = ConnectedServices().testAnswers.variableLinkMenu)
        return answer();
    wxMenu menu;
    menu.Append(vl::MenuIdFromCommand(kCmdExisting), LoadResStringPart(kIdsVariableLinkMenuMenu, 0));
    menu.Append(vl::MenuIdFromCommand(kCmdNew), LoadResStringPart(kIdsVariableLinkMenuMenu, 1));
    const wxPoint below(0, button->GetSize().y);
    switch (TrackPopupMenuAt(button, menu, &below)) {
    case kCmdExisting:
        return VariableLinkChoice::Existing;
    case kCmdNew:
        return VariableLinkChoice::New;
    default:
        return VariableLinkChoice::None;
    }
}

bool PickExisting(wxWindow* parent, std::wstring& name) {
    CDlgW8SelectLocationEntity picker(parent);
    // The picker works with narrow text, so the name is converted on the way in and back on the
    // way out.
    picker.Init(0, vl::WideToAnsi(name), -1, kW8KindVariable);
    if (picker.DoModal() != vl::kIdcOk || picker.GetEntityName().empty())
        return false;
    name = vl::AnsiToWide(picker.GetEntityName());
    return true;
}

bool TypeNew(wxWindow* parent, std::wstring& name) {
    // One element more than the limit, for the closing null; zeroed, so the typing starts from an
    // empty name.
    wchar_t typed[kVariableLimit + 1] = {};
    if (!ModifyName(parent, typed, kVariableLimit, NameForm::kWide) || !typed[0])
        return false;
    name = typed;
    return true;
}

} // namespace

bool PickLinkedVariable(wxWindow* button, std::wstring& name) {
    if (!button)
        return false;
    wxWindow* parent = button->GetParent();
    switch (RunMenu(button)) {
    case VariableLinkChoice::Existing:
        return PickExisting(parent, name);
    case VariableLinkChoice::New:
        return TypeNew(parent, name);
    default:
        return false;
    }
}
