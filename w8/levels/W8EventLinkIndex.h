#pragma once
// Which triggers and dynamic objects of which locations refer to a record: an item (kind 1), a loot table
// (4), an NPC (5) or a missile (8). The W8 record editors list the answer and open the location editor
// at a row. One index per program, built on first use by reading every level's PVL file; the location
// editor has a level scanned again after it saved that level's PVL or STS file.
//
// Only common triggers and dynamic objects are read (the trigger embedded in an object counts as that
// object); sound triggers and halos never appear. Names (NPC, loot table) are resolved when a level is
// scanned.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CW8GameStore;
class CW8LevelPVL;
class W8LocationObject;
class W8LocationTrigger;

// What one trigger or object refers to; -1 where it refers to nothing.
struct W8EventLinkEntry {
    std::wstring name;
    std::int32_t entityIndex = -1;
    std::int32_t npc = -1;
    std::int32_t lootTable = -1;
    std::int32_t requiredItem = -1;
    std::int32_t launchedMissile = -1;
    std::int32_t transformSourceItem = -1;
    std::int32_t transformResultItem = -1;
    std::int32_t transformResultLoot = -1;
    std::int32_t spawnedItem = -1;
    std::int32_t unlockingItem = -1;
};

struct W8EventLinkHit {
    int level = 0;
    std::int32_t entityIndex = 0;
    std::wstring name;
};

// One row of a usage list: the entity kind of a trigger (21) or dynamic object (17) with the image of
// that kind (16 or 33), level << 16 | entity index as item data, and the texts of its columns.
struct W8EventLinkRow {
    int kind = 0;
    int image = 0;
    std::uint32_t itemData = 0;
    std::vector<std::wstring> texts;
};

// What the index reads: the level count, a level's PVL, the NPC id of an NPC name, the loot table a
// level's STS assigns to a trigger name, the name of a level.
struct W8EventLinkSources {
    int levelCount = 0;
    std::function<bool(int level, CW8LevelPVL& pvl)> loadPvl;
    std::function<int(const std::string& npcName)> findNpc;
    std::function<int(int level, const std::string& triggerName)> findLoot;
    std::function<std::wstring(int level)> levelName;

    // Everything from the game store, its state files and the text helper.
    static W8EventLinkSources FromStore(CW8GameStore& store);
};

class W8EventLinkIndex {
public:
    static constexpr int kTriggerImage = 16;
    static constexpr int kObjectImage = 33;
    // The kind of a row's image (for lists that keep only the image); 0 for another image.
    static int KindOfImage(int image);

    explicit W8EventLinkIndex(W8EventLinkSources sources) : m_sources(std::move(sources)) {}

    // Reads every level. Levels whose PVL cannot be read keep an empty slot; their numbers are kept.
    void Build();
    // Scans the level of an in-memory PVL again (after its PVL or STS was saved).
    void RefreshLevel(const CW8LevelPVL& pvl);
    void ScanLevel(int level, const CW8LevelPVL& pvl);

    void Collect(std::int32_t id, int kind, std::vector<W8EventLinkHit>& triggers,
                 std::vector<W8EventLinkHit>& objects) const;
    // Trigger rows of all levels first, then object rows. Kinds other than 1, 4, 5 and 8 give nothing.
    std::vector<W8EventLinkRow> Rows(std::int32_t id, int kind, bool oneColumn) const;

    // The entry of one trigger (kept only when it refers to something: false otherwise) and of one object.
    bool FromTrigger(const W8LocationTrigger& trigger, std::int32_t i, int level,
                     W8EventLinkEntry& entry) const;
    bool FromObject(const W8LocationObject& object, std::int32_t i, int level, W8EventLinkEntry& entry) const;

    const std::vector<int>& UnreadLevels() const { return m_unread; }
    int LevelCount() const { return int(m_slots.size()); }
    const std::vector<W8EventLinkEntry>& TriggerEntries(int level) const {
        return m_slots.at(std::size_t(level)).triggers;
    }
    const std::vector<W8EventLinkEntry>& ObjectEntries(int level) const {
        return m_slots.at(std::size_t(level)).objects;
    }

private:
    struct Slot {
        std::vector<W8EventLinkEntry> triggers;
        std::vector<W8EventLinkEntry> objects;
    };

    W8EventLinkSources m_sources;
    std::vector<Slot> m_slots;
    std::vector<int> m_unread;
};

// The index of the application's game, built on first use from its W8 store and kept in its services
// (GameDataServices::w8EventLinks, which go when the game disconnects); null without a W8 store.
W8EventLinkIndex* GetW8EventLinkIndex();
// Rescans a level in the game's index, when it has been built.
void RefreshW8EventLinkLevel(const CW8LevelPVL& pvl);
