/*
 * Finds the places where scenario scripts, map events and incidents name either of two items, and
 * exchanges the two numbers there. CollectItemSwapReferences gathers the references and marks the
 * script commands that cannot hold the other number; SwapItemReferences stops if there are any,
 * and otherwise passes each list to its own rewriting helper. The helpers group references by
 * record, change a copy and store it once per record. Item records themselves are not moved here.
 */
#include "w7/editors/ItemSwap.h"

#include "app/W7Records.h"
#include "w7/maps/W7Map.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

// Maps both directions in one step and leaves other values alone, so a field may be passed through
// it only once per swap: a second pass would restore the old number.
int Swapped(int value, int a, int b) {
    return value == a ? b : value == b ? a : value;
}

// Keeps the order of first appearance. A place found for both items, such as a command naming each
// of them, is listed once.
void AppendUnique(std::vector<int>& to, const std::vector<int>& from) {
    for (int ref : from)
        if (std::find(to.begin(), to.end(), ref) == to.end())
            to.push_back(ref);
}

// A map with either part absent counts as no theft. The map is loaded only to read the kind of the
// event slot.
bool IsNpcTheft(IW7ScenarioRecords& records, int ref) {
    int mapIndex = 0, slot = 0;
    W7MapCellPos cell;
    DecodeUsageRef(ref, mapIndex, slot, cell);
    const std::uint8_t* a = records.Record(W7Table::MapsA, mapIndex);
    const std::uint8_t* b = records.Record(W7Table::MapsB, mapIndex);
    if (!a || !b)
        return false;
    W7Map map(records.Layout());
    map.Load(a, b, mapIndex, false);
    return map.GetEventKind(slot) == kEventNpcTheft;
}

// A W6 command 42 keeps its second item in one byte: it must not name a or b when the other is too large.
bool IsUnfitScript(IW7ScenarioRecords& records, int ref, int a, int b) {
    // A script record needs 32 bytes to hold eight commands of four bytes each, which is why a
    // reference splits into ref / 8 and ref % 8.
    if (records.Game() != GameKind::W6 || records.RecordSize(W7Table::Scripts) < 32)
        return false;
    const std::uint8_t* data = records.Record(W7Table::Scripts, ref / 8);
    if (!data)
        return false;
    const std::uint8_t* cmd = data + 4 * (ref % 8);
    // With a = 10 and b = 300, a command holding 10 in this byte is unfit, while one holding 300's
    // low byte, 44, is not concerned.
    return cmd[3] == 42 && ((cmd[2] == a && b > 0xFF) || (cmd[2] == b && a > 0xFF));
}

void SwapInScripts(IW7ScenarioRecords& records, const std::vector<int>& refs, int a, int b) {
    // Grouping by block lets all changes to a record go into one copy, and the set drops repeated
    // commands, which would otherwise be swapped back.
    std::map<int, std::set<int>> commandsByBlock;
    for (int ref : refs)
        commandsByBlock[ref / 8].insert(ref % 8);
    const bool w6 = records.Game() == GameKind::W6;
    const int size = records.RecordSize(W7Table::Scripts);
    for (const auto& [block, commands] : commandsByBlock) {
        const std::uint8_t* data = records.Record(W7Table::Scripts, block);
        if (!data || size < 32)
            continue;
        std::vector<std::uint8_t> copy(data, data + size);
        for (int k : commands) {
            std::uint8_t* cmd = copy.data() + 4 * k;
            // The operand is stored low byte first: item 300 is 0x2C, 0x01. It is swapped as a
            // whole, since either byte alone could match by chance.
            int operand = Swapped(cmd[0] | (cmd[1] << 8), a, b);
            cmd[0] = std::uint8_t(operand);
            cmd[1] = std::uint8_t(operand >> 8);
            // The narrowing loses nothing, because SwapItemReferences has already refused the swap
            // if the other item exceeds 255. This byte is handled apart from the operand, as one
            // command can name an item in both.
            if (w6 && cmd[3] == 42 && (cmd[2] == a || cmd[2] == b))
                cmd[2] = std::uint8_t(Swapped(cmd[2], a, b));
        }
        records.SetRecord(W7Table::Scripts, block, copy.data(), copy.size());
    }
}

// Slots are grouped by map so that each map is loaded and stored once, with all its events changed
// together.
void SwapInMapEvents(IW7ScenarioRecords& records, const std::vector<int>& refs, int a, int b) {
    std::map<int, std::set<int>> slotsByMap;
    for (int ref : refs) {
        int mapIndex = 0, slot = 0;
        W7MapCellPos cell;
        DecodeUsageRef(ref, mapIndex, slot, cell);
        slotsByMap[mapIndex].insert(slot);
    }
    const W7Layout layout = records.Layout();
    for (const auto& [mapIndex, slots] : slotsByMap) {
        const std::uint8_t* partA = records.Record(W7Table::MapsA, mapIndex);
        const std::uint8_t* partB = records.Record(W7Table::MapsB, mapIndex);
        if (!partA || !partB)
            continue;
        W7Map map(layout);
        map.Load(partA, partB, mapIndex, false);
        W7EventSlots events = map.Slots();
        for (int s : slots) {
            int kind = map.GetEventKind(s);
            // The event kind decides which data word holds the item: the second for a locked door,
            // the first for an equip check or item usage. Other kinds are left untouched.
            if (kind == kEventLockedDoor)
                map.SetEventData2(s, std::uint16_t(Swapped(events.Data2(s), a, b)));
            else if (kind == kEventItemEquipCheck || kind == kEventItemUsage)
                map.SetEventData1(s, std::uint16_t(Swapped(events.Data1(s), a, b)));
        }
        // The event changes are stored through part B alone; a map where nothing changed is not
        // written.
        if (map.IsModified())
            records.SetRecord(W7Table::MapsB, mapIndex, map.PartB(),
                              std::size_t(GetMapDims(layout).partBSize));
    }
}

void SwapInIncidents(IW7ScenarioRecords& records, const std::vector<int>& refs, int a, int b) {
    std::map<int, std::set<int>> actionsByIncident;
    // The incident is in the upper 16 bits and the action in the lower: 0x00020005 is action 5 of
    // incident 2.
    for (int ref : refs)
        actionsByIncident[ref >> 16].insert(ref & 0xFFFF);
    const W7Layout layout = records.Layout();
    const int size = records.RecordSize(W7Table::Incidents);
    for (const auto& [incident, actions] : actionsByIncident) {
        const std::uint8_t* data = records.Record(W7Table::Incidents, incident);
        if (!data)
            continue;
        std::vector<std::uint8_t> copy(data, data + size);
        // The record view works on the copy's bytes, so the copy must outlive it and the sub views
        // taken from it.
        W7RecordRef record(copy.data(), copy.size(), layout);
        for (int action : actions) {
            W7RecordRef entry = record.Sub(W7Incident::kActions, action);
            entry.Set(W7IncidentAction::kItem, Swapped(entry.Get(W7IncidentAction::kItem), a, b));
        }
        // Sub views of a writable record write through to the copy.
        records.SetRecord(W7Table::Incidents, incident, copy.data(), copy.size());
    }
}

} // namespace

ItemSwapReferences CollectItemSwapReferences(IW7ScenarioRecords& records, int a, int b) {
    ItemSwapReferences refs;
    if (a == 0 || b == 0 || a == b || !records.IsW6W7())
        return refs;
    for (int item : {a, b}) {
        std::vector<int> found;
        ScanScriptItemRefs(records, item, found, 0);
        AppendUnique(refs.scripts, found);
        found.clear();
        ScanMapEventItemRefs(records, item, found, 0);
        // Thefts are sorted out here and only counted, so SwapInMapEvents never receives them.
        for (int ref : found)
            if (IsNpcTheft(records, ref))
                ++refs.npcTheftEvents;
            else if (std::find(refs.mapEvents.begin(), refs.mapEvents.end(), ref) == refs.mapEvents.end())
                refs.mapEvents.push_back(ref);
        found.clear();
        ScanIncidentItemRefs(records, item, found, 0);
        AppendUnique(refs.incidents, found);
        found.clear();
        FindLootItemRefs(records, item, found);
        AppendUnique(refs.loot, found);
    }
    // Whether a command fits depends on both items, and the list holds the commands of both only
    // after the loop above.
    for (int ref : refs.scripts)
        if (IsUnfitScript(records, ref, a, b))
            refs.unfitScripts.push_back(ref);
    return refs;
}

bool SwapItemReferences(IW7ScenarioRecords& records, int a, int b) {
    if (a == 0 || b == 0 || a == b || !records.IsW6W7())
        return false;
    // The lists are complete before the first write. Scanning for b after a had been rewritten
    // would also find the new references and turn them back.
    const ItemSwapReferences refs = CollectItemSwapReferences(records, a, b);
    if (!refs.unfitScripts.empty())
        return false;
    SwapInScripts(records, refs.scripts, a, b);
    SwapInMapEvents(records, refs.mapEvents, a, b);
    SwapInIncidents(records, refs.incidents, a, b);
    // Also true when no reference was found, since there was then nothing to rewrite.
    return true;
}

bool ItemsUsedByGamePrograms(const IW7ScenarioRecords& records, const W7StartingItemTables* tables, int a,
                             int b) {
    if (records.Game() == GameKind::W6)
        return false;
    for (int item : {a, b}) {
        std::vector<int> classes, races, internal;
        FindItemUsages(records, tables, item, classes, races, internal);
        // One hit in any of the three lists, for either item, settles the answer.
        if (!classes.empty() || !races.empty() || !internal.empty())
            return true;
    }
    return false;
}
