/*
 * Shows a prepared command's message, if it has one, and then runs the dialog chosen by the plan
 * on the plan's own command. A command code of 0 stands for no command: it stops the run before a
 * dialog opens, and cancelling a dialog sets it.
 */
#include "w8/npc/windows/NpcCommandDialogs.h"

#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "w8/npc/windows/DlgW8ModifyNPCScriptJumpCommand.h"
#include "w8/npc/windows/DlgW8ModifyNPCScriptManyPhrasesCommand.h"
#include "w8/npc/windows/DlgW8ModifyNPCScriptSimpleCommand.h"

namespace {

template <class Dialog>
bool Run(wxWindow* parent, NpcCommandPlan& plan, bool isNew, const NpcCommandContext& context) {
    Dialog dialog(plan.command, isNew, context, parent);
    bool ok = dialog.DoModal() == vl::kIdcOk;
    if (!ok)
        plan.command.code = 0;
    return ok;
}
} // namespace

std::wstring NpcCommandDialogTitle(int code, bool isNew) {
    return vl::FormatW(LoadResString(isNew ? kIdsAddTitle : kIdsModifyTitle),
                       GetNpcScriptCommandName(code, kCommandMenuName));
}

bool RunNpcCommandDialog(wxWindow* parent, NpcCommandPlan& plan, bool isNew,
                         const NpcCommandContext& context) {
    if (plan.messageId != 0)
        vl::ShowMessageBox(LoadResString(plan.messageId),
                           plan.error ? vl::kMbIconError : vl::kMbIconInformation);
    // Tested after the message, so a command that was turned down still tells why, while a notice
    // with the code left in place goes on to its dialog.
    if (plan.command.code == 0)
        return false;
    switch (plan.dialog) {
    case NpcCommandDialog::Jump:
        return Run<CDlgW8ModifyNPCScriptJumpCommand>(parent, plan, isNew, context);
    case NpcCommandDialog::PhraseList:
        return Run<CDlgW8ModifyNPCScriptManyPhrasesCommand>(parent, plan, isNew, context);
    case NpcCommandDialog::Simple:
        return Run<CDlgW8ModifyNPCScriptSimpleCommand>(parent, plan, isNew, context);
    default:
        return true; // a command without fields is added as it is
    }
}
