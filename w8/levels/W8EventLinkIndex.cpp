/*
 * Finds the triggers and objects of all levels that refer to a given item, loot table, NPC or
 * missile. Build reads each level once through the callbacks in W8EventLinkSources and keeps a
 * slot of small entries per level; Rows then searches those entries without reading the files
 * again and turns the hits into list rows. RefreshLevel replaces the slot of one level. The shared
 * index is made on first request and belongs to one game store; it is dropped when the store
 * changes, because its callbacks refer to that store.
 */
#include "w8/levels/W8EventLinkIndex.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/W8GameStore.h"
#include "app/W8Records.h"
#include "platform/ByteOrder.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/levels/LevelLootRenames.h"
#include "w8/levels/LevelStates.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/levels/W8LocationObject.h"
#include "w8/levels/W8LocationTrigger.h"

#include <cctype>
#include <memory>

namespace {

constexpr int kCommonTrigger = 4;
constexpr std::int32_t kMonsterSpawn = 80, kMonsterBirth = 81, kMissileLauncher = 82, kItemSpawn = 83,
                       kItemTransform = 84;
constexpr std::size_t kUnlockingItemAt = 153;

std::string Lower(std::string text) {
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The decimal number the text begins with; 0 when it begins with no digit.
std::int32_t LeadingNumber(const std::string& text) {
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        // The cap is applied at every digit, so a long run of digits cannot overflow the 64-bit
        // value: "12a" gives 12 and "99999999999" gives 2147483647.
        value = std::min<std::int64_t>(value * 10 + (c - '0'), INT32_MAX);
    }
    return std::int32_t(value);
}

// The kind picks the fields to compare: 1 for items in any role, 4 for loot tables, 5 for NPCs, 8
// for missiles. The id has to be a real one, since a lookup that finds nothing can leave -1 in an
// entry.
bool Matches(const W8EventLinkEntry& e, std::int32_t id, int kind) {
    switch (kind) {
    case 1:
        return id == e.requiredItem || id == e.transformSourceItem || id == e.transformResultItem ||
               id == e.spawnedItem || id == e.unlockingItem;
    case 4:
        return id == e.lootTable || id == e.transformResultLoot;
    case 5:
        return id == e.npc;
    case 8:
        return id == e.launchedMissile;
    default:
        return false;
    }
}

} // namespace

// The callbacks keep a reference to the store, so it must outlive these sources and any index made
// from them. The code page is copied once, here.
W8EventLinkSources W8EventLinkSources::FromStore(CW8GameStore& store) {
    W8EventLinkSources s;
    s.levelCount = std::max(0, store.GetCount(W8Database::Levels));
    s.loadPvl = [&store](int level, CW8LevelPVL& pvl) { return pvl.Load(store, level, kW8ReadLooseFirst); };
    const int codePage = store.Settings().text.codePage;
    s.findNpc = [&store, codePage](const std::string& name) {
        const std::string wanted = Lower(name);
        const W8DatabaseFile& npcs = store.Database(W8Database::Npcs);
        for (int i = 0; i < npcs.Count(); ++i) {
            const std::uint8_t* record = npcs.Record(i);
            // Short records are skipped so that the name and id reads below stay inside the
            // record.
            if (!record || npcs.RecordLength(i) < W8NpcLayout::kFixedSize)
                continue;
            std::wstring text;
            // The name is held in two-byte units; testing at + 1 keeps both bytes inside the
            // field, and a name that fills the field needs no terminator.
            for (std::size_t at = W8NpcLayout::kName.offset; at + 1 < W8NpcLayout::kName.End(); at += 2) {
                const wchar_t c = wchar_t(vl::LoadU16(record + at));
                if (c == 0)
                    break;
                text.push_back(c);
            }
            std::string narrow;
            vl::WideToNarrowCp(text, codePage, narrow);
            if (Lower(narrow) == wanted)
                return std::int32_t(vl::LoadU32(record + W8NpcLayout::kId.offset));
        }
        return -1;
    };
    // The trigger's name leads to an entry in the level's monster file, and the loot name found
    // there is looked up in the store. The result is -1 when the level has no such file or entry.
    s.findLoot = [&store](int level, const std::string& triggerName) {
        CW8LevelStates* states = GetW8LevelStates();
        const CW8LevelSTS* sts = states ? states->GetLevelSts(level) : nullptr;
        std::string loot;
        if (!sts || !sts->FindObjectEntry(triggerName, loot))
            return -1;
        return store.FindLootTableByName(loot.c_str());
    };
    s.levelName = [](int level) {
        const CTextHelper* helper = GetTextHelper();
        return helper ? helper->GetLevelName(level) : vl::FormatW(L"%i", level);
    };
    return s;
}

// A level that cannot be read keeps an empty slot, so a slot's index is always its level id.
void W8EventLinkIndex::Build() {
    m_slots.assign(std::size_t(std::max(0, m_sources.levelCount)), Slot{});
    m_unread.clear();
    // Only the triggers and objects are looked at: the terrain, most of a level, is not kept. One object
    // reads every level, so the memory a level takes is used again for the next one instead of being
    // given back and taken anew each time (which cost more than the reading); a level that could not be
    // read leaves a new object for the next, so its error is never taken for the next level's.
    auto fresh = [] {
        auto pvl = std::make_unique<CW8LevelPVL>();
        pvl->SetRecordsOnly(true);
        return pvl;
    };
    std::unique_ptr<CW8LevelPVL> pvl = fresh();
    for (int level = 0; level < int(m_slots.size()); ++level) {
        if (m_sources.loadPvl && m_sources.loadPvl(level, *pvl)) {
            ScanLevel(level, *pvl);
            continue;
        }
        // A load that fails without an error text is passed over and not listed as unread.
        if (!pvl->Error().empty())
            m_unread.push_back(level);
        pvl = fresh();
    }
}

void W8EventLinkIndex::RefreshLevel(const CW8LevelPVL& pvl) {
    ScanLevel(pvl.GetLevelId(), pvl);
}

// The slot is emptied before it is filled, so a refresh replaces the old entries instead of
// doubling them. Levels outside the slots made by Build are ignored.
void W8EventLinkIndex::ScanLevel(int level, const CW8LevelPVL& pvl) {
    if (level < 0 || level >= int(m_slots.size()))
        return;
    Slot& slot = m_slots[std::size_t(level)];
    slot = Slot{};
    for (std::int32_t i = 0; i < pvl.Triggers().count; ++i) {
        std::size_t size = 0;
        const std::uint8_t* data = pvl.GetTrigger(i, &size);
        W8LocationTrigger trigger;
        W8EventLinkEntry entry;
        if (data && trigger.ParseCopy(data, size) && FromTrigger(trigger, i, level, entry))
            slot.triggers.push_back(std::move(entry));
    }
    for (std::int32_t i = 0; i < pvl.GetObjectCount(17); ++i) {
        W8LocationObject object;
        std::size_t size = 0;
        W8EventLinkEntry entry;
        if (CopyObjectRecord(pvl.Objects(), i, object, size) && FromObject(object, i, level, entry))
            slot.objects.push_back(std::move(entry));
    }
}

// The return value says whether the entry is worth keeping. The spawn, birth, launcher and
// transform types always are; any other type needs an NPC, a loot table or an item id. An entry
// can be partly filled even when the answer is false, and FromObject may still keep it for its
// lock.
bool W8EventLinkIndex::FromTrigger(const W8LocationTrigger& trigger, std::int32_t i, int level,
                                   W8EventLinkEntry& entry) const {
    if (trigger.GetKind() != kCommonTrigger)
        return false;
    entry = W8EventLinkEntry{};
    entry.entityIndex = i;
    const std::string name = trigger.GetName();
    entry.name = vl::AnsiToWide(name);
    bool store = true;
    const std::int32_t p1 = trigger.GetI32(W8TriggerLayout::kParam1);
    const std::int32_t p2 = trigger.GetI32(W8TriggerLayout::kParam2);
    switch (trigger.GetType()) {
    case kMissileLauncher:
        entry.launchedMissile = p2;
        break;
    case kItemSpawn:
        entry.spawnedItem = p1;
        break;
    case kItemTransform:
        // Param3 decides what p2 names: with p1 = 12 and p2 = 7 the source is item 12, and 7 is
        // stored as the result item when Param3 is 0, otherwise as the result loot table.
        entry.transformSourceItem = p1;
        (trigger.GetI32(W8TriggerLayout::kParam3) == 0 ? entry.transformResultItem
                                                       : entry.transformResultLoot) = p2;
        break;
    case kMonsterSpawn:
    case kMonsterBirth:
        break;
    default:
        store = false;
    }
    if (m_sources.findNpc) {
        entry.npc = trigger.GetInvokedNpc(m_sources.findNpc);
        store = store || entry.npc >= 0;
    }
    if (m_sources.findLoot && !name.empty()) {
        entry.lootTable = m_sources.findLoot(level, name);
        store = store || entry.lootTable >= 0;
    }
    const std::string itemId = trigger.GetText(W8TriggerLayout::kItemId);
    if (!itemId.empty()) {
        entry.requiredItem = LeadingNumber(itemId);
        store = true;
    }
    return store;
}

bool W8EventLinkIndex::FromObject(const W8LocationObject& object, std::int32_t i, int level,
                                  W8EventLinkEntry& entry) const {
    bool store = false;
    entry = W8EventLinkEntry{};
    // FromTrigger resets the entry, so it has to run before the index, name and lock are filled
    // in. The -1 is replaced by the object's index below, and the loot lookup uses the trigger's
    // own name.
    if (object.HasTrigger())
        store = FromTrigger(object.Trigger(), -1, level, entry);
    entry.entityIndex = i;
    entry.name = vl::AnsiToWide(object.GetName());
    if (const auto& lock = object.LockBlock()) {
        entry.unlockingItem = std::int32_t(vl::LoadU32(lock->data() + kUnlockingItemAt));
        // A lock alone keeps the object just when it names an item, that is, an id of 0 or more.
        store = store || entry.unlockingItem >= 0;
    }
    return store;
}

void W8EventLinkIndex::Collect(std::int32_t id, int kind, std::vector<W8EventLinkHit>& triggers,
                               std::vector<W8EventLinkHit>& objects) const {
    for (int level = 0; level < int(m_slots.size()); ++level) {
        const Slot& slot = m_slots[std::size_t(level)];
        for (const W8EventLinkEntry& e : slot.triggers)
            if (Matches(e, id, kind))
                triggers.push_back({level, e.entityIndex, e.name});
        for (const W8EventLinkEntry& e : slot.objects)
            if (Matches(e, id, kind))
                objects.push_back({level, e.entityIndex, e.name});
    }
}

// Trigger rows come before object rows, each group in level order; an id without hits gives an
// empty list.
std::vector<W8EventLinkRow> W8EventLinkIndex::Rows(std::int32_t id, int kind, bool oneColumn) const {
    std::vector<W8EventLinkHit> triggers, objects;
    Collect(id, kind, triggers, objects);
    std::vector<W8EventLinkRow> rows;
    auto add = [&](const W8EventLinkHit& hit, int image) {
        W8EventLinkRow row;
        row.kind = KindOfImage(image);
        row.image = image;
        // The level goes into the upper 16 bits and the entity index into the lower 16: level 3
        // with index 10 gives 196618. Both must fit in 16 bits to be read back.
        row.itemData = std::uint32_t(hit.level) << 16 | (std::uint32_t(hit.entityIndex) & 0xFFFF);
        const std::wstring level = m_sources.levelName ? m_sources.levelName(hit.level) : std::wstring();
        if (oneColumn)
            row.texts = {vl::FormatW(LoadResString(kIdsRowText), hit.name.c_str(), level.c_str())};
        else
            row.texts = {hit.name, level};
        rows.push_back(std::move(row));
    };
    for (const W8EventLinkHit& hit : triggers)
        add(hit, kTriggerImage);
    for (const W8EventLinkHit& hit : objects)
        add(hit, kObjectImage);
    return rows;
}

int W8EventLinkIndex::KindOfImage(int image) {
    switch (image) {
    case kTriggerImage:
        return kW8KindTrigger;
    case kObjectImage:
        return kW8KindDynamicObject;
    default:
        return 0;
    }
}

// The first call for a store reads every level, later calls return the kept index. The services
// object owns it, so the pointer should be fetched again after a store change. Null without
// services or a store.
W8EventLinkIndex* GetW8EventLinkIndex() {
    GameDataServices* services = GetAppServices();
    if (!services)
        return nullptr;
    GameDataServices::W8EventLinks& links = services->w8EventLinks;
    CW8GameStore* store = GetW8GameStore();
    if (links.index && links.builtFor != store)
        links = {};
    if (!links.index && store) {
        links.index = std::make_shared<W8EventLinkIndex>(W8EventLinkSources::FromStore(*store));
        links.builtFor = store;
        links.index->Build();
    }
    return links.index.get();
}

// An index that is not built yet is left alone, since its first build reads every level anyway.
void RefreshW8EventLinkLevel(const CW8LevelPVL& pvl) {
    GameDataServices* services = GetAppServices();
    if (services && services->w8EventLinks.index && services->w8EventLinks.builtFor == GetW8GameStore())
        services->w8EventLinks.index->RefreshLevel(pvl);
}
