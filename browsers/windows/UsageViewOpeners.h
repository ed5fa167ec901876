#pragma once
// The W8 usage views as the record editors below them reach them: through the openers the connected
// store's services hold under the keys below (next to those of EditorOpeners.h; HasEditorOpener tells
// whether one is there). Without one, nothing opens.

class wxWindow;

enum : int {
    // Index: the item or fact (-1 for every one), mode: its entity kind.
    kOpenerW8NpcScriptUsage = 1008,
    kOpenerW8MonsterUsage = 1009,
};

// The NPC script commands naming the item or fact (-1: any of the kind).
void OpenW8NpcScriptUsageModal(int entity, int kind, wxWindow* parent);
// The monster groups and encounter tables holding the monster.
void OpenW8MonsterUsageModal(int monster, wxWindow* parent);
