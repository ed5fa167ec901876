/*
 * Walks the W6/W7 record tables looking for one item, monster or spell and appends a packed
 * integer for each hit. The Scan functions can also rewrite what they match and store the result
 * with SetRecord, while the Find functions only read. Map events are reached through a loaded
 * W7Map when they may change, and otherwise through a W7EventSlots view laid directly over part B.
 * ClearStoredMap empties one map with the W7Map setters and stores both parts. The last three
 * functions consult fixed lists and starting-item tables instead of records.
 */
#include "w7/maps/UsageScans.h"

#include "w7/maps/BuiltInLists.h"
#include "w7/maps/EventFieldCodec.h"
#include "w7/maps/W7MapParts.h"

#include <algorithm>

namespace {

// Monster bytes of encounter row (monster set) `row` of part A; both games' sets are alike.
bool RowHolds(const std::uint8_t* partA, int row, int monster) {
    const RecordField& sets = W7MapPartA::kMonsterSets;
    // Callers pass part A of either game without saying which, so the W7 field description serves
    // both. The assertion stops the build if the two descriptions ever part.
    static_assert(W6MapPartA::kMonsterSets.offset == sets.offset &&
                  W6MapPartA::kMonsterSets.size == sets.size);
    const std::uint8_t* set = partA + sets.At(row);
    // A set is a row of one-byte monster numbers, so bytes are compared. The row number is not
    // checked here; callers test it against monsterSets first.
    return std::find(set, set + sets.size, std::uint8_t(monster)) != set + sets.size;
}

} // namespace

// Packs the cell into the reference as well, so DecodeUsageRef can return it without the map. Slot
// 5 of map 2 on quadrant 3, x 6, y 4 gives 0x64030205.
int MakeMapEventRef(const std::uint8_t* partB, W7Layout layout, int map, int slot) {
    // The view type takes a mutable pointer; the cast only serves its getters, and nothing is
    // written.
    W7EventSlots t{const_cast<std::uint8_t*>(partB), layout};
    std::uint32_t ref = std::uint32_t(slot & 0xFF) | std::uint32_t(map & 0xFF) << 8 |
                        std::uint32_t(t.Quadrant(slot)) << 16 | std::uint32_t(t.Y(slot) & 0xF) << 24 |
                        std::uint32_t(t.X(slot) & 0xF) << 28;
    return int(ref);
}

void DecodeUsageRef(int ref, int& map, int& slot, W7MapCellPos& cell) {
    auto r = std::uint32_t(ref);
    slot = int(r & 0xFF);
    map = int((r >> 8) & 0xFF);
    cell.quadrant = int((r >> 16) & 0xFF);
    cell.y = int((r >> 24) & 0xF);
    cell.x = int((r >> 28) & 0xF);
}

// Each script block is eight commands of four bytes: a little-endian operand in bytes 0 and 1, one
// more byte, and the command type in byte 3. A matching command is appended whether or not it is
// rewritten. Command 5 of block 3 is reported as 3 * 8 + 5 = 29.
void ScanScriptItemRefs(IW7ScenarioRecords& records, int item, std::vector<int>& out, int newValue) {
    if (!records.IsW6W7())
        return;
    bool w6 = records.Game() == GameKind::W6;
    bool replace = newValue > 0 && item != 0;
    int size = records.RecordSize(W7Table::Scripts);
    for (int block = 0; block < records.Count(W7Table::Scripts); ++block) {
        const std::uint8_t* data = records.Record(W7Table::Scripts, block);
        // Eight commands of four bytes take 32 bytes; a shorter record would be read past its end
        // below.
        if (!data || size < 32)
            continue;
        // Edits go to this copy, so a block with several matches is stored once, after its last
        // command.
        std::vector<std::uint8_t> copy(data, data + size);
        bool changed = false;
        for (int k = 0; k < 8; ++k) {
            std::uint8_t* cmd = copy.data() + 4 * k;
            int type = cmd[3];
            int operand = cmd[0] | (cmd[1] << 8);
            // Operands of other command types are not taken for items, even when the number is
            // equal.
            bool typeOk = type == 9 || type == 10 || type == 22 || type == 23 || (w6 && type == 42);
            if (!typeOk || operand == 0)
                continue;
            bool both = w6 && type == 42;
            // Type 42 in W6 can name a second item in byte 2. Either place may match and each is
            // replaced on its own, so a command naming the item twice changes in both places but
            // is listed once.
            bool match = item == 0 || operand == item || (both && cmd[2] == item);
            if (!match)
                continue;
            if (replace) {
                if (operand == item) {
                    // Low byte first, as the operand was read: 300 is stored as 44 and 1.
                    cmd[0] = std::uint8_t(newValue);
                    cmd[1] = std::uint8_t(newValue >> 8);
                    changed = true;
                }
                if (both && cmd[2] == item) {
                    cmd[2] = std::uint8_t(newValue);
                    changed = true;
                }
            }
            out.push_back(block * 8 + k);
        }
        if (changed)
            records.SetRecord(W7Table::Scripts, block, copy.data(), copy.size());
    }
}

void ScanMapEventItemRefs(IW7ScenarioRecords& records, int item, std::vector<int>& out, int newValue) {
    if (!records.IsW6W7())
        return;
    W7Layout layout = records.Layout();
    bool replace = newValue > 0 && item != 0;
    W7Map map(layout);
    int slots = GetMapDims(layout).slots;
    for (int m = 0; m < records.Count(W7Table::MapsA); ++m) {
        const std::uint8_t* a = records.Record(W7Table::MapsA, m);
        const std::uint8_t* b = records.Record(W7Table::MapsB, m);
        if (!a || !b)
            continue;
        // Loading with modified = false makes IsModified below report just the replacements made
        // in this pass.
        map.Load(a, b, m, false);
        W7EventSlots t = map.Slots();
        // Free slots lie at the front of the table, so the walk starts at the first used one.
        for (int s = GetFirstUsedSlot(map.PartB(), layout); s < slots; ++s) {
            int k = map.GetEventKind(s);
            int value = 0;
            // The field that holds the item depends on the event kind. A theft event has a single
            // byte counted from 400, so an Extra of 25 stands for item 425.
            if (k == kEventItemEquipCheck || k == kEventItemUsage)
                value = t.Data1(s);
            else if (k == kEventLockedDoor)
                value = t.Data2(s);
            else if (k == kEventNpcTheft && layout == W7Layout::W7)
                value = 400 + t.Extra(s);
            else
                continue;
            if (value == 0 || (item != 0 && value != item))
                continue;
            if (replace) {
                // A theft event is listed but keeps its byte. The fields rewritten here are 16
                // bits wide and take the item number as it is.
                if (k == kEventLockedDoor)
                    map.SetEventData2(s, std::uint16_t(newValue));
                else if (k != kEventNpcTheft)
                    map.SetEventData1(s, std::uint16_t(newValue));
            }
            out.push_back(MakeMapEventRef(map.PartB(), layout, m, s));
        }
        // The setters used above write to part B alone, so part A need not be stored.
        if (map.IsModified())
            records.SetRecord(W7Table::MapsB, m, map.PartB(), std::size_t(GetMapDims(layout).partBSize));
    }
}

void ScanIncidentItemRefs(IW7ScenarioRecords& records, int item, std::vector<int>& out, int newValue) {
    if (!records.IsW6W7())
        return;
    W7Layout layout = records.Layout();
    bool replace = newValue > 0 && item != 0;
    int size = records.RecordSize(W7Table::Incidents);
    for (int n = 0; n < records.Count(W7Table::Incidents); ++n) {
        const std::uint8_t* data = records.Record(W7Table::Incidents, n);
        if (!data)
            continue;
        for (int a = 0; a < 8; ++a) {
            W7RecordRef action = W7RecordRef(data, std::size_t(size), layout).Sub(W7Incident::kActions, a);
            int type = action.Get(W7IncidentAction::kType);
            int number = action.Get(W7IncidentAction::kItem);
            // Only actions of these four types are read as naming an item, and number 0 is no
            // item, even when the search is for item 0.
            if (!(type == 1 || type == 3 || type == 4 || type == 9) || number == 0 ||
                (item != 0 && number != item))
                continue;
            if (replace) {
                std::vector<std::uint8_t> copy(data, data + size);
                W7RecordRef(copy.data(), copy.size(), layout)
                    .Sub(W7Incident::kActions, a)
                    .Set(W7IncidentAction::kItem, newValue);
                records.SetRecord(W7Table::Incidents, n, copy.data(), copy.size());
                // The next replacement in this incident copies from data, so the record is fetched
                // again; a copy of the earlier bytes would undo the change just stored.
                data = records.Record(W7Table::Incidents, n);
            }
            // Incident 2, action 3 gives 2 * 65536 + 3 = 131075.
            out.push_back(n << 16 | a);
        }
    }
}

void FindLootItemRefs(IW7ScenarioRecords& records, int item, std::vector<int>& out) {
    if (!records.IsW6W7())
        return;
    W7Layout layout = records.Layout();
    int size = records.RecordSize(W7Table::Loot);
    int entries = layout == W7Layout::W6 ? 6 : 8;
    for (int l = 0; l < std::min(records.Count(W7Table::Loot), 256); ++l) {
        const std::uint8_t* data = records.Record(W7Table::Loot, l);
        if (!data)
            continue;
        W7RecordRef loot(data, std::size_t(size), layout);
        for (int e = 0; e < entries; ++e) {
            W7RecordRef entry = loot.Sub(W7Loot::kEntries, e);
            int kind = entry.Get(W7LootEntry::kKind);
            if (kind != 2 && kind != 3)
                continue;
            int first = entry.Get(W7LootEntry::kValueA);
            // Entries of kind 2 and 3 cover a run of item numbers. First 100 with count 3 matches
            // 100 to 102; a count of 0 is taken as 1, so the first item still matches.
            int count = std::max(entry.Get(W7LootEntry::kValueB), 1);
            if (first <= item && item <= first + count - 1) {
                out.push_back(l);
                // One hit is enough, because the result names the loot record and not the entry.
                break;
            }
        }
    }
}

void FindScriptMonsterRefs(IW7ScenarioRecords& records, int monster, std::vector<int>& out) {
    if (!records.IsW6W7() || records.Game() == GameKind::W6)
        return;
    for (int block = 0; block < records.Count(W7Table::Scripts); ++block) {
        const std::uint8_t* data = records.Record(W7Table::Scripts, block);
        if (!data || records.RecordSize(W7Table::Scripts) < 32)
            continue;
        for (int k = 0; k < 8; ++k) {
            const std::uint8_t* cmd = data + 4 * k;
            int operand = cmd[0] | (cmd[1] << 8);
            // Type 2 is the one command read as naming a monster. The test for 0 keeps empty
            // operands from matching a search for monster 0.
            if (cmd[3] == 2 && operand != 0 && operand == monster)
                out.push_back(block * 8 + k);
        }
    }
}

void FindMapEventMonsterRefs(IW7ScenarioRecords& records, int monster, std::vector<int>& out) {
    if (!records.IsW6W7())
        return;
    W7Layout layout = records.Layout();
    int slots = GetMapDims(layout).slots;
    const std::uint16_t tableBit = GetFightRandomBit(layout);
    for (int m = 0; m < records.Count(W7Table::MapsA); ++m) {
        const std::uint8_t* a = records.Record(W7Table::MapsA, m);
        const std::uint8_t* b = records.Record(W7Table::MapsB, m);
        if (!a || !b)
            continue;
        W7EventSlots t{const_cast<std::uint8_t*>(b), layout};
        for (int s = GetFirstUsedSlot(b, layout); s < slots; ++s) {
            if (GetMapEventKind(b, layout, s) != kEventFight)
                continue;
            bool hit;
            // This bit of Param decides how Extra is read. When set, Extra is a row of the map's
            // monster sets and a monster anywhere in that row counts; when clear, Extra is the
            // monster number itself.
            if (t.Param(s) & tableBit) {
                int row = t.Extra(s);
                // Rows past the map's monster sets are not read.
                if (row >= GetMapDims(layout).monsterSets)
                    continue;
                hit = RowHolds(a, row, monster);
            } else {
                hit = t.Extra(s) == std::uint8_t(monster);
            }
            if (hit)
                out.push_back(MakeMapEventRef(b, layout, m, s));
        }
    }
}

void FindCompanionMonsterRefs(IW7ScenarioRecords& records, int monster, std::vector<int>& out) {
    if (!records.IsW6W7())
        return;
    W7Layout layout = records.Layout();
    int size = records.RecordSize(W7Table::Monsters);
    for (int n = 0; n < records.Count(W7Table::Monsters); ++n) {
        W7RecordRef record(records.Record(W7Table::Monsters, n), std::size_t(size), layout);
        for (int e = 0; e < 2; ++e) {
            // A companion with chance 0 is not counted. The two entries are reported separately,
            // each with its own chance in the low half of the result.
            int chance = record.Get(W7Monster::kCompanionChances, e);
            if (chance != 0 && record.Get(W7Monster::kCompanions, e) == monster)
                out.push_back(n << 16 | chance);
        }
    }
}

void FindIncidentMonsterRefs(IW7ScenarioRecords& records, int monster, std::vector<int>& out) {
    if (!records.IsW6W7())
        return;
    W7Layout layout = records.Layout();
    int size = records.RecordSize(W7Table::Incidents);
    for (int n = 0; n < records.Count(W7Table::Incidents); ++n) {
        W7RecordRef record(records.Record(W7Table::Incidents, n), std::size_t(size), layout);
        if (record.IsValid() && record.Get(W7Incident::kMonster) == monster)
            out.push_back(n);
    }
}

// One byte per quadrant names two rows of the monster sets, and another splits between them. Byte
// 0x21 names row 1 in its low half and row 2 in its high half. At split 100 the high row is
// ignored, at 0 the low row, and from 1 to 99 both are searched.
void FindQuadrantMonsterRefs(IW7ScenarioRecords& records, int monster, std::vector<int>& out) {
    W7Layout layout = records.Layout();
    const W7MapDims& d = GetMapDims(layout);
    int rowsAt = layout == W7Layout::W6 ? 1322 : 2736;
    int splitAt = layout == W7Layout::W6 ? 1334 : 2752;
    for (int m = 0; m < records.Count(W7Table::MapsA); ++m) {
        const std::uint8_t* a = records.Record(W7Table::MapsA, m);
        if (!a)
            continue;
        for (int q = 0; q < d.quadrants; ++q) {
            int rowA = a[rowsAt + q] & 15, rowB = a[rowsAt + q] >> 4;
            int split = a[splitAt + q];
            // Half a byte can name a row up to 15, so the range test has to stand before RowHolds,
            // which does not check the row.
            bool inA = split > 0 && rowA < d.monsterSets && RowHolds(a, rowA, monster);
            bool inB = split < 100 && rowB < d.monsterSets && RowHolds(a, rowB, monster);
            if (inA || inB)
                out.push_back(m << 16 | q);
        }
    }
}

void FindItemSpellRefs(IW7ScenarioRecords& records, int spell, std::vector<int>& out,
                       bool (*itemHasSpell)(const W7RecordRef& item)) {
    W7Layout layout = records.Layout();
    int size = records.RecordSize(W7Table::Items);
    for (int n = 0; n < records.Count(W7Table::Items); ++n) {
        W7RecordRef item(records.Record(W7Table::Items, n), std::size_t(size), layout);
        // The caller's test comes before the spell field is read, so an item said to carry no
        // spell cannot match through whatever that field holds. A null itemHasSpell accepts each
        // valid record.
        if (item.IsValid() && (!itemHasSpell || itemHasSpell(item)) && item.Get(W7Item::kSpell) == spell)
            out.push_back(n);
    }
}

void FindMonsterSpellRefs(IW7ScenarioRecords& records, int spell, std::vector<int>& out) {
    W7Layout layout = records.Layout();
    int size = records.RecordSize(W7Table::Monsters);
    for (int n = 0; n < records.Count(W7Table::Monsters); ++n) {
        W7RecordRef monster(records.Record(W7Table::Monsters, n), std::size_t(size), layout);
        // A spell list does not count when the monster's chance to use it is zero or less.
        if (!monster.IsValid() || monster.Get(W7Monster::kSpellChance) <= 0)
            continue;
        for (int i = 0; i < 10; ++i)
            if (monster.Get(W7Monster::kSpells, i) == spell) {
                // Listed once, even if the spell fills several of the ten places.
                out.push_back(n);
                break;
            }
    }
}

// Quadrant positions are left alone, so the map keeps its outline. The result is false when the
// game is neither W6 nor W7, a part is absent or either store fails.
bool ClearStoredMap(IW7ScenarioRecords& records, int index) {
    W7Layout layout = records.Layout();
    const std::uint8_t* a = records.Record(W7Table::MapsA, index);
    const std::uint8_t* b = records.Record(W7Table::MapsB, index);
    if (!records.IsW6W7() || !a || !b)
        return false;
    W7Map map(layout);
    map.Load(a, b, index, false);
    const W7MapDims& d = GetMapDims(layout);
    for (int q = 0; q < d.quadrants; ++q) {
        for (int which : {1, 2}) {
            // The set number goes first: SetQuadrantSetMonster writes to the set the quadrant
            // points at, so the writes below land in set 0.
            map.SetQuadrantMonsterSet(q, which, 0);
            for (int position = 0; position < 12; ++position)
                map.SetQuadrantSetMonster(q, which, position, 0);
        }
        map.SetQuadrantChance(q, 100);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                W7MapCellPos cell{q, x, y};
                // Mask 15 covers all four flags. In W6 the last of them is kept in the battle mask
                // list, which SetCellFlags updates.
                map.SetCellFlags(cell, 15, false);
                map.SetCellTerrain(cell, 0);
                map.SetCellFeatureFacing(cell, 0);
                map.SetCellWallCode(cell, 0, true);
                map.SetCellWallCode(cell, 0, false);
            }
    }
    // All events go: an empty table has every slot free and no quadrant start.
    std::uint8_t* partB = map.PartB();
    for (int s = 0; s < d.slots; ++s)
        ClearEventSlot(partB, layout, s);
    // ClearEventSlot leaves the first-slot table as it is; an entry left behind would make
    // GetFirstUsedSlot report events that are gone.
    for (int q = 0; q < d.quadrants; ++q)
        map.Slots().SetFirstSlot(q, 255);
    bool ok = records.SetRecord(W7Table::MapsA, index, map.PartA(), std::size_t(d.partASize));
    // The call stands before ok, so part B is stored even when storing part A failed.
    return records.SetRecord(W7Table::MapsB, index, map.PartB(), std::size_t(d.partBSize)) && ok;
}

void FindItemUsages(const IW7ScenarioRecords& records, const W7StartingItemTables* tables, int item,
                    std::vector<int>& classes, std::vector<int>& races, std::vector<int>& internal) {
    if (!records.IsW6W7())
        return;
    const GameKind game = records.Game();
    // Answered before the tables are looked at, so item 0 gives its full lists even when tables is
    // null.
    if (item == 0) {
        for (int c = 0; c < 14; ++c)
            classes.push_back(c);
        races.push_back(5);
        internal.push_back(0);
        return;
    }
    const bool w6 = game == GameKind::W6;
    if (tables) {
        const int searched = w6 ? 5 : 7;
        for (int c = 0; c < 14; ++c) {
            const auto& items = tables->classes[std::size_t(c)];
            if (std::find(items.begin(), items.begin() + searched, item) != items.begin() + searched)
                classes.push_back(c);
        }
        if (!w6 && std::find(tables->race.begin(), tables->race.end(), item) != tables->race.end())
            races.push_back(5);
    }
    int length = 0;
    const std::int32_t* list = GetW7FixedItemList(game, length);
    if (IsInFixedList(list, length, item))
        internal.push_back(0);
}

void FindMonsterUsages(const IW7ScenarioRecords& records, int monster, std::vector<int>& out) {
    if (!records.IsW6W7())
        return;
    // Each list stands for one spell, so a monster found in two lists yields two spell numbers.
    for (int list = 0; list < 3; ++list) {
        int length = 0;
        const std::int32_t* monsters = GetFixedMonsterList(records.Game(), list, length);
        if (IsInFixedList(monsters, length, monster))
            out.push_back(GetFixedMonsterListSpell(records.Game(), list));
    }
}

bool IsGameInternalMonster(GameKind game, int monster) {
    int length = 0;
    const std::int32_t* list = GetW7FixedMonsterList(game, length);
    return IsInFixedList(list, length, monster);
}
