/*
 * Builds small level files in memory and checks which triggers and objects the event link index
 * lists for an item, a character or a loot table. The fixture supplies the index with callbacks
 * for level files, character and loot lookups and level names, so no game folder is needed. A test
 * fills files, calls Index, which scans the levels at once, and then asks for rows by id and kind.
 */
#include "w8/levels/W8EventLinkIndex.h"

#include "platform/FormatW.h"
#include "tests/fixtures/W8PvlFixtures.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LocationObject.h"
#include "w8/levels/W8LocationTrigger.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace T = W8TriggerLayout;

// Starts from the common trigger bytes of the fixture, parses them and sets the three parameters
// and the item id on the parsed trigger. What a parameter refers to depends on the type.
Bytes Trigger(const std::string& name, std::int32_t type, std::int32_t p1 = 0, std::int32_t p2 = 0,
              std::int32_t p3 = 0, const std::string& itemId = {}) {
    fixtures::PvlTriggerSpec desc;
    desc.name = name;
    desc.type = type;
    W8LocationTrigger t;
    const Bytes bytes = fixtures::PvlCommonTriggerBytes(desc);
    EXPECT_GT(t.ParseCopy(bytes.data(), bytes.size()), 0u);
    t.SetI32(T::kParam1, p1);
    t.SetI32(T::kParam2, p2);
    t.SetI32(T::kParam3, p3);
    t.SetText(T::kItemId, itemId);
    return t.Bytes();
}

fixtures::PvlFileSpec Level(std::vector<Bytes> triggers, std::vector<Bytes> objects = {},
                            std::vector<Bytes> halos = {}) {
    // Replaces all three lists of the small level, so a test sees only the triggers, objects and
    // halos it passes in.
    fixtures::PvlFileSpec s = fixtures::SmallPvlSpec();
    s.triggers = std::move(triggers);
    s.objects = std::move(objects);
    s.halos = std::move(halos);
    return s;
}

struct EventLinks : ::testing::Test {
    // Fill files before calling this, because Build reads them here; a later change needs a new
    // index or RefreshLevel. The callback for level files captures the fixture, so the index must
    // not be used after it.
    W8EventLinkIndex Index() {
        W8EventLinkSources s;
        s.levelCount = 14;
        s.loadPvl = [this](int level, CW8LevelPVL& pvl) {
            auto found = files.find(level);
            // A level without an entry in files simply fails to load.
            return found != files.end() && pvl.Attach(found->second, level) && pvl.SetBuffer(found->second);
        };
        s.findNpc = [](const std::string& name) {
            return name == "bob" || name == "BOB" || name == "Bob" ? 77 : -1;
        };
        // Only level 0 knows a table for "Chest", so the same trigger name in another level would
        // give no loot link.
        s.findLoot = [](int level, const std::string& name) {
            return level == 0 && name == "Chest" ? 3 : -1;
        };
        s.levelName = [](int level) {
            return level == 2 ? std::wstring(L"Arnika") : vl::FormatW(L"L%i", level);
        };
        W8EventLinkIndex index(s);
        index.Build();
        return index;
    }
    // Marks a row as trigger or object by its image, so one list of names checks both what was
    // found and in which group.
    std::vector<std::wstring> Names(const W8EventLinkIndex& index, std::int32_t id, int kind) {
        std::vector<std::wstring> names;
        for (const W8EventLinkRow& row : index.Rows(id, kind, false))
            names.push_back(row.texts[0] + (row.image == 16 ? L"/t" : L"/o"));
        return names;
    }
    std::map<int, Bytes> files;
};

TEST_F(EventLinks, WhatATriggerRefersTo) {
    // The item id is read as far as its digits go: "12abc" refers to item 12.
    const Bytes doorTrigger = Trigger("lock", 0, 0, 0, 0, "12abc");
    // Type 82 refers to its second parameter, so "launcher" counts for 5 and not for 9. Type 84
    // turns item 3 into 6, and its third parameter decides whether 6 is an item or a loot table.
    files[0] = fixtures::PvlFile(
        Level({fixtures::PvlSoundTriggerBytes("_npc_bob", {0, 0, 0}), Trigger("launcher", 82, 9, 5),
               Trigger("to item", 84, 3, 6, 0), Trigger("to loot", 84, 3, 6, 1), Trigger("_NPC_Bob", 10),
               Trigger("Chest", 10), Trigger("spawn", 83, 6), Trigger("nothing", 10), Trigger("birth", 81)},
              {fixtures::PvlObjectBytes({9, false, "gate", {}, 0, {}, doorTrigger, false})},
              {fixtures::PvlObjectBytes({9, true, "glow", {}, 0, {}, Trigger("halo", 83, 6), false})}));
    // Of the nine triggers in the level seven are kept; the sound trigger and "nothing" drop out.
    const W8EventLinkIndex index = Index();
    struct Case {
        std::int32_t id;
        int kind;
        std::vector<std::wstring> names;
    };
    const Case cases[] = {
        {5, 8, {L"launcher/t"}},
        {5, 1, {}},                           // a missile is not an item
        {3, 1, {L"to item/t", L"to loot/t"}}, // transform sources
        {6, 1, {L"to item/t", L"spawn/t"}},   // the halo's spawn is never read
        {6, 4, {L"to loot/t"}},               // a result of param 3 != 0 is a loot table
        {77, 5, {L"_NPC_Bob/t"}},             // the sound trigger's name does not count
        {3, 4, {L"Chest/t"}},                 // loot from the state file's name entry
        {12, 1, {L"gate/o"}},                 // the object's own trigger lists the object
        {9, 8, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Names(index, c.id, c.kind), c.names) << c.id << " of kind " << c.kind;
    // A trigger referring to nothing is not kept; monster spawns and births are.
    EXPECT_EQ(index.TriggerEntries(0).size(), 7u);
    EXPECT_EQ(index.ObjectEntries(0).front().entityIndex, 0);
    // The other levels have no file at all, which does not make them unread; a damaged file does.
    EXPECT_TRUE(index.UnreadLevels().empty());
}

TEST_F(EventLinks, RowsListTriggersOfAllLevelsBeforeObjects) {
    // The forty sound triggers give no links but still take up indices, so "Lever" must be
    // reported with index 40, not 0.
    std::vector<Bytes> many(40, fixtures::PvlSoundTriggerBytes("sound", {0, 0, 0}));
    many.push_back(Trigger("Lever", 10, 0, 0, 0, "3"));
    files[12] = fixtures::PvlFile(Level(many));
    files[2] = fixtures::PvlFile(Level({Trigger("Lever", 10, 0, 0, 0, "3")}));
    W8LocationObject locked;
    const Bytes crate = fixtures::PvlObjectBytes({8, false, "crate", {}, 0, {}, {}, false});
    ASSERT_GT(locked.ParseCopy(crate.data(), crate.size(), false), 0u);
    std::array<std::uint8_t, W8ObjectLayout::kLockBlockSize> lock{};
    lock[153] = 3;
    locked.SetLockBlock(lock.data());
    W8EventLinkIndex index = Index();
    W8EventLinkEntry entry;
    // The object in memory still has its lock block, so item 3 is found. After a trip through the
    // level file the block is gone, and only the two levers are listed below.
    ASSERT_TRUE(index.FromObject(locked, 4, 0, entry));
    EXPECT_EQ(entry.unlockingItem, 3);
    EXPECT_EQ(entry.name, L"crate");

    files[0] = fixtures::PvlFile(Level({}, {locked.Bytes()}));
    index = Index();
    // With true each row has one joined text, with false the name and the level apart. Rows follow
    // the level number, so level 2 comes before level 12.
    const std::vector<W8EventLinkRow> rows = index.Rows(3, 1, true);
    ASSERT_EQ(rows.size(), 2u) << "the level file keeps no lock block";
    EXPECT_EQ(rows[0].texts, std::vector<std::wstring>{L"'Lever' at Arnika"});
    // The level stands above the low 16 bits and the trigger's index within them.
    EXPECT_EQ(rows[1].itemData, 12u * 65536u + 40u);
    EXPECT_EQ(rows[1].image, 16);
    EXPECT_EQ(rows[1].kind, 21) << "a row opens its trigger's page";
    EXPECT_EQ(W8EventLinkIndex::KindOfImage(33), 17) << "and an object row the dynamic objects' page";
    EXPECT_EQ(index.Rows(3, 1, false)[0].texts, (std::vector<std::wstring>{L"Lever", L"Arnika"}));
}

TEST_F(EventLinks, ALevelIsScannedAgainAndDamagedFilesLeaveItEmpty) {
    files[1] = fixtures::PvlFile(Level({Trigger("spawn", 83, 6)}));
    files[3] = Bytes{1, 2, 3};
    W8EventLinkIndex index = Index();
    EXPECT_EQ(index.UnreadLevels(), std::vector<int>{3});
    EXPECT_EQ(index.Rows(6, 1, false).size(), 1u);
    CW8LevelPVL edited;
    ASSERT_TRUE(edited.Attach(fixtures::PvlFile(Level({})), 1));
    ASSERT_TRUE(edited.SetBuffer(edited.Image()));
    // The level number comes from the edited object. Its entries replace the old ones, so the
    // spawn row goes although files still holds the older level.
    index.RefreshLevel(edited);
    EXPECT_TRUE(index.Rows(6, 1, false).empty());
    EXPECT_TRUE(index.Rows(6, 2, false).empty()) << "kinds without links give nothing";
}

} // namespace
