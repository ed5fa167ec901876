/*
 * Works out which other events a map event switches, from the raw record in one slot of the part B
 * table. ListMapEventEffects and SlotUsesEventId both ask GetMapEventKind for the kind and then
 * pick the record fields that hold event numbers for it. The first turns them into display lines
 * through AddMapEventEffect; the second compares them with an ID and builds no text. The two
 * switches read the same fields, so a change to a kind's fields belongs in both. Nothing is kept
 * between calls.
 */
#include "w7/maps/MapEventEffects.h"

#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "w7/maps/EventFieldCodec.h"
#include "w7/maps/MapEventDescriber.h"

namespace {

// Templates of the roles 0..18 (13 takes the button's own line, 16 is not used).
unsigned RoleTemplate(int role) {
    // The role is the index. Roles 3, 5 and 9 share the success text 784, and 4, 6 and 10 share
    // the failure text 785. A 0 entry makes AddMapEventEffect leave the text empty.
    static constexpr unsigned kIds[] = {781, 782, 783, 784, 785, 784, 785, 786, 787, 784,
                                        785, 790, 791, 0,   788, 789, 0,   792, 793};
    return role >= 0 && role < int(std::size(kIds)) ? kIds[role] : 0;
}

bool ValidSlot(W7Layout layout, int slot) {
    return slot >= 0 && slot < GetMapDims(layout).slots;
}

} // namespace

void AddMapEventEffect(const IW7DescriberContext& context, std::vector<MapEventEffect>& effects,
                       int effectMap, int event, int role, int map, int currentMap) {
    if (event == 0)
        return;
    std::wstring mapText;
    // The current map is tested first, so it wins when both maps match. With effectMap 3 and map
    // 3, currentMap 3 gives the "this map" text, while currentMap -1 gives the "same map" text
    // with {3}.
    if (effectMap == currentMap)
        mapText = LoadResString(kIdsThisMap);
    else if (effectMap == map)
        mapText = vl::FormatW(L"%s {%i}", LoadResString(kIdsSameMap), effectMap);
    else
        mapText = vl::FormatW(LoadResString(kIdsMapLong), effectMap, context.MapName(effectMap));
    unsigned id = RoleTemplate(role);
    effects.push_back(
        {event, effectMap, id ? vl::FormatW(LoadResString(id), event, mapText) : std::wstring(), role});
}

std::vector<MapEventEffect> ListMapEventEffects(const IW7DescriberContext& context, const std::uint8_t* partB,
                                                int map, int slot, int currentMap) {
    std::vector<MapEventEffect> effects;
    const W7Layout layout = context.Layout();
    if (!partB || !ValidSlot(layout, slot))
        return effects;
    // The cast is there because the slot view takes a mutable pointer; only Read is called on it.
    const W7EventSlots t{const_cast<std::uint8_t*>(partB), layout};
    const W7MapEventRecord e = t.Read(slot);
    const int kind = GetMapEventKind(partB, layout, slot);
    const bool w6 = layout == W7Layout::W6;
    // A negative effectMap stands for the map being listed, so kinds that can only name local
    // events leave it out.
    auto add = [&](int event, int role, int effectMap = -1) {
        AddMapEventEffect(context, effects, effectMap < 0 ? map : effectMap, event, role, map, currentMap);
    };
    switch (kind) {
    case kEventLoot:
        // The event number is the low byte; the bits above it hold the loot event's flags and
        // side.
        add(e.param & 0xFF, kEffectActivates);
        break;
    case kEventItemEquipCheck:
        add(e.data2, kEffectEquipSuccess);
        add(e.extra, kEffectEquipFailure);
        break;
    case kEventEventManager: {
        W7EventManagerFields f = DecodeEventManagerFields(e, layout);
        // This effect may belong to another map, so the decoded target map goes along with the
        // event number.
        add(f.targetEvent, f.deactivates ? kEffectDeactivates : kEffectActivates, f.targetMap);
        break;
    }
    case kEventActionFork:
        // Bit 0x2000 of param separates the two forms: set means party options, clear means code
        // input with two event numbers packed in data2.
        if (e.param & 0x2000) {
            std::vector<std::wstring> lines;
            std::vector<int> events;
            // A result of 0 or -1 gives no loop pass, so the reason text that comes with -1 is
            // never listed as a button.
            int n = ReadActionForkOptions(context, partB, layout, slot, lines, events);
            // Every button is listed, one that does nothing too.
            for (int i = 0; i < n && std::size_t(i) < lines.size() && std::size_t(i) < events.size(); ++i)
                effects.push_back({events[std::size_t(i)], map, lines[std::size_t(i)], kEffectForkButton});
        } else {
            // The low byte is the event for the right code and the high byte the one for a wrong
            // code: 0x0A05 gives 5 and 10.
            add(e.data2 & 0xFF, kEffectCorrectCode);
            add(e.data2 >> 8, kEffectWrongCode);
        }
        break;
    case kEventQuestionOrTimeCheck:
        // One kind number covers a question in W6 and a time check in the other layout, and the
        // event fields differ too.
        if (w6) {
            add(e.data2, kEffectCorrectAnswer);
            add(e.extra, kEffectWrongAnswer);
        } else {
            add(e.data1, kEffectTimeSuccess);
            add(e.data2, kEffectTimeFailure);
        }
        break;
    case kEventNpcTheft:
        add(e.data1, kEffectPartyActivates);
        add(e.data2, kEffectNpcsActivate);
        break;
    case kEventItemUsage:
        // Two events share param: 0x0703 activates 3 and deactivates 7.
        add(e.param & 0xFF, kEffectActivates);
        add(e.param >> 8, kEffectDeactivates);
        break;
    case kEventLockedDoor:
        add(e.data1, kEffectActivates);
        break;
    case kEventHiddenThing:
        add(e.param & 0xFF, kEffectActivates);
        add(e.data2, kEffectActivates);
        break;
    case kEventSkillTest:
        add(e.data1, kEffectSkillSuccess);
        add(e.data2, kEffectSkillFailure);
        break;
    case kEventCheckNpcAlive: {
        W7NpcAliveFields f = DecodeNpcAliveFields(e, layout);
        add(f.aliveEvent, kEffectIfNpcAlive);
        add(f.deadEvent, kEffectIfNpcDead);
        break;
    }
    default:
        break;
    }
    // The NPC check's own flag is shown on its line but is not one of the effects the tree follows.
    if (kind != kEventCheckNpcAlive && DeactivatesItself(e, kind, layout))
        add(e.eventId, kEffectDeactivatesItself);
    return effects;
}

// Does not check the slot's kind, so the caller must know that it holds an Event Manager. The
// target map is tested first, because the target and both condition numbers count as events of
// that map. Unused fields hold 0 and would match an id of 0, so the answer has meaning for nonzero
// IDs.
bool IsEventManagerAimedAtId(const std::uint8_t* partB, W7Layout layout, int slot, int map, int id) {
    if (!partB || !ValidSlot(layout, slot))
        return false;
    const W7MapEventRecord e = W7EventSlots{const_cast<std::uint8_t*>(partB), layout}.Read(slot);
    if (DecodeEventManagerFields(e, layout).targetMap != map)
        return false;
    return (e.param & 0xFF) == id || e.data1 == id || e.data2 == id;
}

// Follows the field choice of ListMapEventEffects, and adds the Dependent Text range and the Event
// Manager's condition events, which are read and not switched. The event's own ID does not count
// as a use.
bool SlotUsesEventId(const IW7DescriberContext& context, const std::uint8_t* partB, int map, int slot,
                     int id) {
    const W7Layout layout = context.Layout();
    if (!partB || !ValidSlot(layout, slot))
        return false;
    const W7MapEventRecord e = W7EventSlots{const_cast<std::uint8_t*>(partB), layout}.Read(slot);
    const int low = e.param & 0xFF, high = e.param >> 8;
    switch (GetMapEventKind(partB, layout, slot)) {
    case kEventLoot:
        return low == id;
    case kEventItemEquipCheck:
        return e.extra == id || e.data2 == id;
    case kEventEventManager:
        return IsEventManagerAimedAtId(partB, layout, slot, map, id);
    case kEventActionFork: {
        if (!(e.param & 0x2000))
            return (e.data2 & 0xFF) == id || (e.data2 >> 8) == id;
        std::vector<std::wstring> lines;
        std::vector<int> events;
        // Both an empty list and the -1 error end here, since neither names an event.
        if (ReadActionForkOptions(context, partB, layout, slot, lines, events) <= 0)
            return false;
        for (int event : events)
            if (event == id)
                return true;
        return false;
    }
    case kEventQuestionOrTimeCheck:
        return layout == W7Layout::W6 ? e.data2 == id || e.extra == id : e.data1 == id || e.data2 == id;
    case kEventNpcTheft:
        return e.data1 == id || e.data2 == id;
    case kEventItemUsage:
        return low == id || high == id;
    case kEventLockedDoor:
        return e.data1 == id;
    case kEventHiddenThing:
        return low == id || e.data2 == id;
    case kEventSkillTest:
        return e.data1 == id || e.data2 == id;
    case kEventCheckNpcAlive:
        // One of the two events is in data2 in both layouts; the other is in extra for W6 and in
        // data1 otherwise.
        return e.data2 == id || (layout == W7Layout::W6 ? e.extra == id : e.data1 == id);
    case kEventDependentText: {
        // Bits 8 to 11 hold the number of consecutive events, starting at the low byte. A param of
        // 0x0305 covers 5, 6 and 7; a count of 0 matches nothing.
        const int count = (e.param >> 8) & 0xF;
        return low <= id && id < low + count;
    }
    default:
        return false;
    }
}
