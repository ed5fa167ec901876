#pragma once
// One numbering of the game entities (EntityKind) shared by editors, pickers, usage lists, undo steps and
// the entity clipboard, with the display words of each kind and the display name of one entity
// ("Sword {id 12}").

#include <functional>
#include <string>

using EntityKind = int;

enum : EntityKind {
    kEntityNone = 0,
    kEntityItem = 1,
    kEntityMonster = 2,
    kEntityIncident = 3,
    kEntityLoot = 4,
    kEntityNpc = 5,
    kEntitySpell = 6,
    kEntityEncounterTable = 7,
    kEntityMissile = 8,
    kEntityFact = 9,
    kEntityLocation = 10,
    kEntityRpc = 41,
    kEntityKindLast = 56,
};

// The singular or plural display word of a kind; kinds without a name (31, 47 and anything outside
// 0..56) give "Unknown <kind>".
std::wstring GetEntityKindName(EntityKind kind, bool plural);
// The kind's place in the entity-kind image list, or -1 when the kind has no icon.
int GetEntityKindIconIndex(EntityKind kind);

// The W6/W7 name rules applied to a stored name already converted from the game's character set: '/'
// shows as a blank, and '=' stands for the joining word "of", blanks added on each side that needs one.
std::wstring JoinW7RecordNameWords(std::wstring text);

// The display name of one entity: "<none>" (or nothing, without noneText) for a negative index; the name
// with its index; "<Invalid Entity> {id N}" when the record is unknown. A given name is used as it stands
// (null asks the resolver). A loot has no display name from a given name.
std::wstring GetEntityName(int index, EntityKind kind, const std::wstring* name = nullptr,
                           bool noneText = false);
