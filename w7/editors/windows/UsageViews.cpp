#include "w7/editors/windows/UsageViews.h"

// Placeholders until the viewers land.
void ShowItemUsageView(int, wxWindow*) {}
void ShowMonsterUsageView(int, wxWindow*) {}
void ShowSpellUsageView(int, wxWindow*) {}
void ShowUnusedEntitiesView(EntityKind, wxWindow*) {}
