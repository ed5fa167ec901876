/*
 * Finds the items, monsters and texts of a W6/W7 scenario that have no references by running the
 * usage scans for every candidate. The three public functions loop over the records and ask a
 * helper, which returns at the first scan with a hit. Within a helper the scans share one result
 * vector, so a scan may only start once the hits of the one before are ruled out or cleared. Other
 * games get an empty list.
 */
#include "w7/editors/UnusedEntities.h"

#include "app/W7TextLimits.h"

#include <algorithm>

namespace {

bool IsItemUsed(IW7ScenarioRecords& records, const W7StartingItemTables* tables, int item) {
    std::vector<int> refs;
    FindLootItemRefs(records, item, refs);
    if (!refs.empty())
        return true;
    std::vector<int> classes, races, internal;
    FindItemUsages(records, tables, item, classes, races, internal);
    if (!classes.empty() || !races.empty() || !internal.empty())
        return true;
    // refs is known to be empty here, because a loot hit has already returned; the same holds
    // before each later scan.
    ScanIncidentItemRefs(records, item, refs, -1);
    if (!refs.empty())
        return true;
    ScanScriptItemRefs(records, item, refs, -1);
    if (!refs.empty())
        return true;
    ScanMapEventItemRefs(records, item, refs, -1);
    return !refs.empty();
}

// A monster calling itself as its companion is not used by anything else. Both companion entries may name
// the monster itself, so every reference is looked at, not only a single one.
bool IsOnlySelfCompanion(const std::vector<int>& refs, int monster) {
    // The upper 16 bits of a reference hold the monster that owns the companion entry: for monster
    // 5, 0x00050001 >> 16 is 5. all_of is true for an empty list, so the caller tests for that
    // first.
    return std::all_of(refs.begin(), refs.end(), [monster](int ref) { return (ref >> 16) == monster; });
}

bool IsMonsterUsed(IW7ScenarioRecords& records, int monster) {
    std::vector<int> refs;
    FindScriptMonsterRefs(records, monster, refs);
    if (!refs.empty())
        return true;
    FindMapEventMonsterRefs(records, monster, refs);
    if (!refs.empty())
        return true;
    FindCompanionMonsterRefs(records, monster, refs);
    if (!refs.empty() && !IsOnlySelfCompanion(refs, monster))
        return true;
    // References from the monster to itself can still be in refs at this point; left there, they
    // could pass for incident references in the next test.
    refs.clear();
    FindIncidentMonsterRefs(records, monster, refs);
    if (!refs.empty())
        return true;
    FindQuadrantMonsterRefs(records, monster, refs);
    if (!refs.empty())
        return true;
    FindMonsterUsages(records, monster, refs);
    return !refs.empty();
}

bool IsTextUsed(TextScanContext& context, const W7TextGroup& text) {
    // The end is exclusive and computed in 32 bits: a text at code 65535 with one string ends at
    // 65536, which 16 bits would wrap to 0.
    const std::uint32_t end = std::uint32_t(text.first) + std::uint32_t(text.count);
    std::vector<int> refs;
    ScanItemTextRefs(context, text.first, end, refs, kTextRefCollect, 0);
    if (!refs.empty())
        return true;
    ScanIncidentTextRefs(context, text.first, end, false, refs, kTextRefCollect, 0);
    if (!refs.empty())
        return true;
    ScanScriptTextRefs(context, text.first, end, refs, kTextRefCollect, 0);
    if (!refs.empty())
        return true;
    ScanMapEventTextRefs(context, text.first, end, refs, kTextRefCollect, 0);
    return !refs.empty();
}

} // namespace

std::vector<int> FindUnusedItems(IW7ScenarioRecords& records, const W7StartingItemTables* tables) {
    std::vector<int> unused;
    if (!records.IsW6W7())
        return unused;
    for (int item = 1; item < records.Count(W7Table::Items); ++item)
        if (!IsItemUsed(records, tables, item))
            unused.push_back(item);
    return unused;
}

std::vector<int> FindUnusedMonsters(IW7ScenarioRecords& records) {
    std::vector<int> unused;
    if (!records.IsW6W7())
        return unused;
    for (int monster = 1; monster < records.Count(W7Table::Monsters); ++monster)
        if (!IsMonsterUsed(records, monster))
            unused.push_back(monster);
    return unused;
}

std::vector<std::uint16_t> FindUnusedTexts(TextScanContext& context) {
    std::vector<std::uint16_t> unused;
    if (!context.records.IsW6W7())
        return unused;
    const GameKind game = context.records.Game();
    // The internal test comes first, so no scans are run for texts that would be left out anyway.
    for (const W7TextGroup& text : context.texts.Groups())
        if (!IsGameInternalText(text.first, game) && !IsTextUsed(context, text))
            unused.push_back(text.first);
    return unused;
}
