#pragma once
// Opening the W8 usage views; both are modal over the parent and change nothing.

#include "app/EntityKinds.h"

class wxWindow;

// Searches every NPC's scripts for the item or fact (-1: any of the kind) and lists the hits, or says
// that there are none.
void ShowW8EntityInNpcScripts(int entity, EntityKind kind, wxWindow* parent);
void ShowW8MonsterUsage(int monster, wxWindow* parent);
