#pragma once
// The events a map event activates or deactivates, as the event tree lists them under it: one effect per
// event number its fields name (0 names none), with the map that number belongs to, the role and a line of
// text, and the event's own ID when it deactivates itself. Also the test whether an event refers to an ID.

#include "w7/maps/DescriberContext.h"
#include "w7/maps/W7Map.h"

#include <cstdint>
#include <string>
#include <vector>

enum MapEventEffectRole : int {
    kEffectDeactivatesItself = 0,
    kEffectActivates = 1,
    kEffectDeactivates = 2,
    kEffectEquipSuccess = 3,
    kEffectEquipFailure = 4,
    kEffectTimeSuccess = 5,
    kEffectTimeFailure = 6,
    kEffectPartyActivates = 7,
    kEffectNpcsActivate = 8,
    kEffectSkillSuccess = 9,
    kEffectSkillFailure = 10,
    kEffectIfNpcAlive = 11,
    kEffectIfNpcDead = 12,
    kEffectForkButton = 13,
    kEffectCorrectCode = 14,
    kEffectWrongCode = 15,
    kEffectCorrectAnswer = 17,
    kEffectWrongAnswer = 18,
};

struct MapEventEffect {
    int event = 0;
    int map = 0;
    std::wstring text;
    int role = 0;
    bool operator==(const MapEventEffect&) const = default;
};

// The effects of the event in slot of map (whose part B is given), in the order the event's fields name
// them; currentMap is the map of the list that shows them. Empty for a slot outside the table.
std::vector<MapEventEffect> ListMapEventEffects(const IW7DescriberContext& context, const std::uint8_t* partB,
                                                int map, int slot, int currentMap);
// Adds an effect with the text of its role unless the event is 0. effectMap is the map holding the event,
// map the map of the event being listed.
void AddMapEventEffect(const IW7DescriberContext& context, std::vector<MapEventEffect>& effects,
                       int effectMap, int event, int role, int map, int currentMap);

// Whether the Event Manager in slot, of any map, switches an event on the map `map` with the ID or depends
// on the ID there.
bool IsEventManagerAimedAtId(const std::uint8_t* partB, W7Layout layout, int slot, int map, int id);
// Whether the event in slot switches or depends on the event ID of its own map. Incident events are the
// caller's: their scripts decide (this gives false). An Action Fork with party options counts when one of
// its buttons' event numbers, as the game reads them, equals the ID.
bool SlotUsesEventId(const IW7DescriberContext& context, const std::uint8_t* partB, int map, int slot,
                     int id);
