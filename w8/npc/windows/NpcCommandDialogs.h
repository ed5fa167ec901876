#pragma once
// The command dialogs of NPC scripts: their shared title, and running the one a prepared command needs.
// OK leaves the working command filled; Cancel sets its code to 0.

#include "w8/npc/NpcCommandContext.h"

#include <string>

class wxWindow;

std::wstring NpcCommandDialogTitle(int code, bool isNew);
// Runs the dialog a prepared command needs (none for commands without fields); false when cancelled.
bool RunNpcCommandDialog(wxWindow* parent, NpcCommandPlan& plan, bool isNew,
                         const NpcCommandContext& context);
