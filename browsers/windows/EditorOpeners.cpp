#include "browsers/windows/EditorOpeners.h"

#include <map>

namespace {

std::map<int, EditorOpener>& Openers()
{
    static std::map<int, EditorOpener> openers;
    return openers;
}

void Open(int key, int index, wxWindow* parent, int startValue, int startMode)
{
    auto found = Openers().find(key);
    if (found != Openers().end() && found->second)
        found->second(index, parent, startValue, startMode);
}

} // namespace

void SetEditorOpener(int key, EditorOpener opener) { Openers()[key] = std::move(opener); }

bool HasEditorOpener(int key)
{
    auto found = Openers().find(key);
    return found != Openers().end() && found->second;
}

void OpenItemEditorModal(int item, wxWindow* parent) { Open(kEntityItem, item, parent, -1, -1); }
void OpenMonsterEditorModal(int monster, wxWindow* parent, int startValue, int startMode)
{
    Open(kEntityMonster, monster, parent, startValue, startMode);
}
void OpenLootEditorModal(int loot, wxWindow* parent, int startValue) { Open(kEntityLoot, loot, parent, startValue, -1); }
void OpenIncidentEditorModal(int incident, wxWindow* parent, int startRow)
{
    Open(kEntityIncident, incident, parent, startRow, -1);
}
void OpenPictureEditorModal(int picture, wxWindow* parent) { Open(54, picture, parent, -1, -1); }
void OpenW7SpellEditorModal(int spell, wxWindow* parent) { Open(kEntitySpell, spell, parent, -1, -1); }
void OpenW7MapEditorModal(int map, wxWindow* parent, int startEvent)
{
    Open(kOpenerW7MapAtEvent, map, parent, startEvent, -1);
}
void OpenW7MapEditorAtCellModal(int map, wxWindow* parent, int cell) { Open(kOpenerW7MapAtCell, map, parent, cell, -1); }

// Placeholders until the pickers land.
bool SelectEntity(wxWindow*, EntityKind, bool, int&, bool, int) { return false; }
bool SelectSkill(wxWindow*, int&, const std::vector<int>&, int) { return false; }
bool ModifyName(wxWindow*, void*, int, NameForm, int, bool, const wchar_t*) { return false; }
