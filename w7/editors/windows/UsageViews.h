#pragma once
// Opening the usage viewers: where one record is used, and which records nothing uses. All are modal over
// the parent and never change data.

#include "app/EntityKinds.h"

class wxWindow;

// item 0 stands for any item.
void ShowItemUsageView(int item, wxWindow* parent);
void ShowMonsterUsageView(int monster, wxWindow* parent);
void ShowSpellUsageView(int spell, wxWindow* parent);
// kind: kEntityItem, kEntityMonster or 3 for texts.
void ShowUnusedEntitiesView(EntityKind kind, wxWindow* parent);
// The records using the text that holds code (its whole text, or with singleString the text up to that
// string, the string fields matching the string itself); code 0 lists references to codes no text holds.
void ShowTextUsageView(int code, bool singleString, wxWindow* parent);
