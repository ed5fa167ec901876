/*
 * Searches level state files and encounter tables for one monster and returns a row per hit. For a
 * level, the monster records are first reduced to pairs of group id and type, and then each group
 * is matched against those pairs to word its sentence. An empty sentence means that the group has
 * nothing to do with the monster, and the search drops it. Encounter tables need no such step, as
 * their entries name the monster directly.
 */
#include "w8/npc/W8MonsterUsage.h"

#include "app/EntityKinds.h"
#include "app/GameDataServices.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/W8EncounterTable.h"
#include "app/W8GameStore.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "w8/levels/LevelStates.h"
#include "w8/levels/W8LevelSTS.h"

#include <utility>

namespace {

std::wstring Specimens(unsigned n) {
    // The singular also serves for 0, which occurs when a group is of the monster's type but no
    // record of that type belongs to it.
    return LoadResString(n < 2 ? kIdsSpecimen : kIdsSpecimens);
}

// The monster's own name, without the number the display names carry.
std::wstring MonsterName(int monster) {
    std::wstring name;
    const auto& names = ConnectedServices().entityNames;
    // The service may be unset or may not know the monster; the display name is the fallback in
    // both cases.
    if (names && names(monster, kEntityMonster, name))
        return name;
    return GetEntityName(monster, kEntityMonster);
}

// The group and the monster type of every monster record of the file, in file order.
std::vector<std::pair<std::int64_t, std::int64_t>> MonsterGroupsAndTypes(const CW8LevelSTS& sts) {
    std::vector<std::pair<std::int64_t, std::int64_t>> monsters;
    for (int m = 0; m < sts.MonsterCount(); ++m) {
        const std::size_t offset = sts.MonsterOffset(m);
        // An offset of 0 means the record cannot be located, so the walk stops and keeps the pairs
        // found so far.
        if (offset == 0)
            break;
        monsters.emplace_back(sts.GetField(offset, W8StsMonsterLayout::kGroup),
                              sts.GetField(offset, W8StsMonsterLayout::kType));
    }
    return monsters;
}

std::wstring DescribeGroup(const CW8LevelSTS& sts, int group, int monster,
                           const std::vector<std::pair<std::int64_t, std::int64_t>>& monsters) {
    const std::size_t offset = sts.GroupOffset(group);
    if (offset == 0)
        return {};
    // Monster records refer to their group by this id, while the group argument is a position in
    // the file. The two must not be mixed up.
    const std::int64_t id = sts.GetField(offset, W8StsGroupLayout::kId);
    const int groupMonster = int(sts.GetField(offset, W8StsGroupLayout::kType));
    const unsigned count = unsigned(sts.GetField(offset, W8StsGroupLayout::kMonsterCount));
    unsigned n = 0;
    for (const auto& [memberOf, type] : monsters)
        n += memberOf == id && type == monster;
    // The group is of the monster's own type. With a count of 5 and 5 matching members it is a
    // normal group; with 3 matching members it is mixed, and the sentence speaks of 2 others in
    // the plural.
    if (groupMonster == monster) {
        if (n == count)
            return vl::FormatW(LoadResString(kIdsNormalGroup), n, Specimens(n).c_str());
        const unsigned others = count - n;
        return vl::FormatW(LoadResString(kIdsMixedGroup), n, Specimens(n).c_str(), others,
                           GetEntityKindName(kEntityMonster, others >= 2).c_str());
    }
    // The group is of another type, so it matters only if some of its members are the monster
    // looked for. They are then described as hiding among the group's own type.
    if (n == 0)
        return {};
    return vl::FormatW(LoadResString(kIdsW8MonsterUsageHiding), n, Specimens(n).c_str(), count,
                       MonsterName(groupMonster).c_str());
}

} // namespace

std::wstring DescribeMonsterInGroup(const CW8LevelSTS& sts, int group, int monster) {
    if (group < 0 || group >= sts.GroupCount())
        return {};
    return DescribeGroup(sts, group, monster, MonsterGroupsAndTypes(sts));
}

std::vector<W8MonsterGroupUse> FindW8MonsterInLocations(CW8LevelStates& levels, const CTextHelper& text,
                                                        int monster) {
    std::vector<W8MonsterGroupUse> uses;
    for (int level = 0; level < levels.Count(); ++level) {
        std::wstring name = text.GetLevelName(level);
        if (name.empty() || !levels.HasLevelSts(level))
            continue;
        const CW8LevelSTS* sts = levels.GetLevelSts(level);
        if (!sts || sts->IsEmpty())
            continue;
        // Collected once per level, so that the monster records are not read again for each group.
        const auto monsters = MonsterGroupsAndTypes(*sts);
        for (int g = 0; g < sts->GroupCount(); ++g) {
            std::wstring sentence = DescribeGroup(*sts, g, monster, monsters);
            if (!sentence.empty())
                uses.push_back({level, g, name, std::move(sentence)});
        }
    }
    return uses;
}

std::vector<W8MonsterTableUse> FindW8MonsterInEncounterTables(CW8GameStore& store, int monster) {
    std::vector<W8MonsterTableUse> uses;
    for (int t = 0; t < store.GetCount(W8Database::EncounterTables); ++t) {
        const W8EncounterTable table(store.GetW8EncounterTable(t),
                                     store.GetRecordLength(W8Database::EncounterTables, t), false);
        for (int e = 0; e < table.GetEntryCount(); ++e)
            if (table.GetMonster(e) == monster)
                uses.push_back({t, e, GetEntityName(t, kEntityEncounterTable), table.GetChance(e)});
    }
    return uses;
}
