#pragma once
// The W6/W7 combo fillers whose names come from the map and script code: script command names and wall
// types. Each empties the control first and adds its entries in game order.

#include "app/GameConstants.h"

class IW7DescriberContext;
class wxWindow;

// Added, data = command code: every command name of the game.
void FillScriptCommandCombo(wxWindow* dialog, int id, const IW7DescriberContext& context);
// Added: the wall types of the game (4 in W6, 8 in W7).
void FillWallTypeCombo(wxWindow* dialog, int id, GameKind game);
