/*
 * Translates between the raw Data1, Data2, Param and Extra of a map event and named fields,
 * choosing bits and fields by the game's layout. Each decoder has an encoder that masks its values
 * to the width of their place, so a number too large loses its high bits instead of spilling into
 * a neighbour. The "deactivate me" functions work on one bit that GetDeactivateSelfPlace looks up
 * by event kind. The layout has to be the one the record was stored with, since the same bit can
 * mean different things in the two games.
 */
#include "w7/maps/EventFieldCodec.h"

#include <type_traits>

namespace {

bool W6(W7Layout layout) {
    return layout == W7Layout::W6;
}

std::uint16_t FieldValue(const W7MapEventRecord& e, W7EventField field) {
    switch (field) {
    case W7EventField::Data1:
        return e.data1;
    case W7EventField::Data2:
        return e.data2;
    case W7EventField::Param:
        return e.param;
    case W7EventField::Extra:
        return e.extra;
    }
    return 0;
}

void SetFieldBits(W7MapEventRecord& e, W7EventField field, std::uint16_t mask, bool on) {
    // Generic because the fields need not share one integer type. The arithmetic is done in int,
    // and the cast brings the result back to the field's own type.
    auto apply = [&](auto& value) {
        using T = std::remove_reference_t<decltype(value)>;
        value = T(on ? value | mask : value & ~mask);
    };
    switch (field) {
    case W7EventField::Data1:
        apply(e.data1);
        break;
    case W7EventField::Data2:
        apply(e.data2);
        break;
    case W7EventField::Param:
        apply(e.param);
        break;
    case W7EventField::Extra:
        apply(e.extra);
        break;
    }
}

} // namespace

std::uint16_t GetFightRandomBit(W7Layout layout) {
    return W6(layout) ? 0x08 : 0x01;
}
std::uint16_t GetFightDeactivateBit(W7Layout layout) {
    return W6(layout) ? 0x20 : 0x04;
}
std::uint16_t GetEventManagerActionBit(W7Layout layout) {
    return W6(layout) ? 0x1000 : 0x2000;
}
// The W7 mask takes in bit 12 of Param, the very bit W6 uses for the action, which is why mask and
// action bit must come from the same layout.
int GetEventManagerMapMask(W7Layout layout) {
    return W6(layout) ? 0x0F : 0x1F;
}

W7FightFields DecodeFightFields(const W7MapEventRecord& event, W7Layout layout) {
    W7FightFields f;
    f.random = (event.param & GetFightRandomBit(layout)) != 0;
    f.deactivate = (event.param & GetFightDeactivateBit(layout)) != 0;
    f.monsterOrSet = event.extra;
    return f;
}

void EncodeFightFields(W7MapEventRecord& event, W7Layout layout, const W7FightFields& fields) {
    event.data1 = 0;
    event.data2 = 0;
    // Param is rebuilt from the two flags alone, so a deactivate bit set earlier through
    // SetDeactivatesItself survives only if fields.deactivate carries it.
    event.param = std::uint16_t((fields.random ? GetFightRandomBit(layout) : 0) |
                                (fields.deactivate ? GetFightDeactivateBit(layout) : 0));
    event.extra = std::uint8_t(fields.monsterOrSet);
}

W7EventManagerFields DecodeEventManagerFields(const W7MapEventRecord& event, W7Layout layout) {
    W7EventManagerFields f;
    f.targetEvent = event.param & 0xFF;
    f.targetMap = (event.param >> 8) & GetEventManagerMapMask(layout);
    f.deactivates = (event.param & GetEventManagerActionBit(layout)) != 0;
    // Read at full width, while the encoder keeps only the low byte of each condition event.
    f.conditionEvent1 = event.data1;
    f.conditionEvent2 = event.data2;
    f.onlyIfActive = (event.param & 0x4000) != 0;
    f.onlyIfInactive = (event.param & 0x8000) != 0;
    return f;
}

// Example for W7: target event 5 on map 18, deactivating, only if event 7 is inactive, gives Param
// 0x0005 + 0x1200 + 0x2000 + 0x8000 = 0xB205 and 7 in both data fields. In W6 the map mask would
// cut map 18 down to 2.
void EncodeEventManagerFields(W7MapEventRecord& event, W7Layout layout, const W7EventManagerFields& fields) {
    int first = fields.conditionEvent1 & 0xFF;
    int second = fields.conditionEvent2 & 0xFF;
    // A condition needs both a flag and an event. With either one missing, the flags and the
    // events are all written as 0.
    bool condition = (fields.onlyIfActive || fields.onlyIfInactive) && (first != 0 || second != 0);
    if (condition) {
        if (first == 0)
            first = second;
        if (second == 0)
            second = first;
    } else {
        first = second = 0;
    }
    event.data1 = std::uint16_t(first);
    event.data2 = std::uint16_t(second);
    int param = (fields.targetEvent & 0xFF) | (fields.targetMap & GetEventManagerMapMask(layout)) << 8;
    if (fields.deactivates)
        param |= GetEventManagerActionBit(layout);
    // Only one of the two condition bits is written; if both flags are set, the inactive one wins.
    if (condition)
        param |= fields.onlyIfInactive ? 0x8000 : 0x4000;
    event.param = std::uint16_t(param);
}

// In W7, Data2 0x4321 reads as north 1, east 2, south 3, west 4. In W6, Extra 0x39 reads as north
// 1, east 2, south 3, west 0.
W7WallChangeFields DecodeWallChangeFields(const W7MapEventRecord& event, W7Layout layout) {
    W7WallChangeFields f;
    if (W6(layout)) {
        f.north = event.extra & 3;
        f.east = (event.extra >> 2) & 3;
        f.south = (event.extra >> 4) & 3;
        f.west = (event.extra >> 6) & 3;
    } else {
        f.north = event.data2 & 15;
        f.east = (event.data2 >> 4) & 15;
        f.south = (event.data2 >> 8) & 15;
        f.west = (event.data2 >> 12) & 15;
    }
    return f;
}

// Param is not touched, so the "deactivate me" bit of a Wall Change outlasts a change of its
// walls.
void EncodeWallChangeFields(W7MapEventRecord& event, W7Layout layout, const W7WallChangeFields& fields) {
    if (W6(layout))
        event.extra = std::uint8_t((fields.north & 3) | (fields.east & 3) << 2 | (fields.south & 3) << 4 |
                                   (fields.west & 3) << 6);
    else
        event.data2 = std::uint16_t((fields.north & 15) | (fields.east & 15) << 4 | (fields.south & 15) << 8 |
                                    (fields.west & 15) << 12);
}

W7NpcAliveFields DecodeNpcAliveFields(const W7MapEventRecord& event, W7Layout layout) {
    // The braces fill npc, aliveEvent and deadEvent in the order the struct declares them, so
    // reordering its members would silently swap the values.
    if (W6(layout))
        return {event.data1, event.data2, event.extra};
    return {event.extra, event.data1, event.data2};
}

void EncodeNpcAliveFields(W7MapEventRecord& event, W7Layout layout, const W7NpcAliveFields& fields) {
    if (W6(layout)) {
        event.data1 = std::uint16_t(fields.npc);
        event.data2 = std::uint16_t(fields.aliveEvent);
        event.extra = std::uint8_t(fields.deadEvent);
    } else {
        event.data1 = std::uint16_t(fields.aliveEvent);
        event.data2 = std::uint16_t(fields.deadEvent);
        // Extra takes one byte: the dead event in W6 and the NPC in W7 are cut to 0..255, while
        // the other two values keep 16 bits.
        event.extra = std::uint8_t(fields.npc);
    }
}

W7EventFlagPlace GetDeactivateSelfPlace(int kind, W7Layout layout) {
    using F = W7EventField;
    // Only Fight depends on the layout, and only No Path Anomalies keeps its bit outside Param.
    switch (kind) {
    case kEventTeleporter:
        return {F::Param, 0x0800};
    case kEventLoot:
        return {F::Param, 0x0400};
    case kEventFight:
        return {F::Param, GetFightDeactivateBit(layout)};
    case kEventItemEquipCheck:
        return {F::Param, 0x0001};
    case kEventNegativeEffect:
        return {F::Param, 0x4000};
    case kEventWallChange:
        return {F::Param, 0x1000};
    case kEventQuestionOrTimeCheck:
        return {F::Param, 0x0800};
    case kEventNpcTheft:
        return {F::Param, 0x0002};
    case kEventText:
        return {F::Param, 0x0002};
    case kEventDisplayFeatureChange:
        return {F::Param, 0x1000};
    case kEventNoPathAnomalies:
        return {F::Extra, 0x20};
    case kEventHiddenThing:
        return {F::Param, 0x0200};
    case kEventSkillTest:
        return {F::Param, 0x0400};
    case kEventCheckNpcAlive:
        return {F::Param, 0x0002};
    default:
        return {F::Param, 0};
    }
}

bool DeactivatesItself(const W7MapEventRecord& event, int kind, W7Layout layout) {
    W7EventFlagPlace place = GetDeactivateSelfPlace(kind, layout);
    // A mask of 0 stands for a kind without such a bit, which therefore never reads as
    // deactivating itself.
    return place.mask != 0 && (FieldValue(event, place.field) & place.mask) != 0;
}

void SetDeactivatesItself(W7MapEventRecord& event, int kind, W7Layout layout, bool on) {
    W7EventFlagPlace place = GetDeactivateSelfPlace(kind, layout);
    // For a kind without the bit the request is dropped and the record stays as it was.
    if (place.mask != 0)
        SetFieldBits(event, place.field, place.mask, on);
}
