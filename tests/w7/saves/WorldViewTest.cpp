// The world viewer's figures from the demo saves.

#include "w7/saves/WorldView.h"
#include "platform/AtomicFile.h"
#include "platform/ByteOrder.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W7SaveFixtures.h"
#include "w7/saves/SaveFormats.h"
#include "w7/saves/W6SaveFile.h"
#include "w7/saves/W7SaveFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// A demo save as bytes, with a way to change its characters before it is loaded.
struct DemoSave {
    bool w6;
    std::vector<std::uint8_t> bytes;

    // Writes the demo saves of the chosen format to a temporary folder and keeps the raw content
    // of save1.dbs, so later edits touch this buffer and not the file.
    explicit DemoSave(bool isW6) : w6(isW6) {
        const std::string folder = fixtures::MakeTempFolder(w6 ? "world-w6" : "world-w7");
        fixtures::WriteDemoSaves(folder, w6, false);
        EXPECT_TRUE(vl::ReadWholeFile(folder + "/save1.dbs", bytes));
    }
    // Parses the buffer as it stands now into a new save object. An edit to the bytes therefore
    // shows only in saves loaded after it.
    std::unique_ptr<CW6W7SaveFileBase> Load() const {
        std::unique_ptr<CW6W7SaveFileBase> save;
        if (w6)
            save = std::make_unique<CW6SaveFile>(4);
        else
            save = std::make_unique<CW7SaveFile>();
        save->SetReportErrors(false);
        EXPECT_TRUE(save->LoadBytes(bytes.data(), bytes.size()));
        return save;
    }
    // Finds where record i lies in the raw buffer by searching for the bytes of the loaded record.
    // The search returns the first match, so the records must differ from one another. The pointer
    // stays valid while the buffer is not resized.
    std::uint8_t* Character(std::size_t i) {
        const auto save = Load();
        const std::uint8_t* record = save->GetCharacter(i);
        const std::size_t size = save->CharacterSize();
        const auto found = std::search(bytes.begin(), bytes.end(), record, record + size);
        EXPECT_NE(found, bytes.end());
        return bytes.data() + (found - bytes.begin());
    }
    // The inventory starts at byte 64 of a record in both formats; the slot count and slot size
    // come from the layout.
    void ClearInventories() {
        const auto save = Load();
        const saves::SaveCharacterLayout& layout = saves::CharacterLayout(w6);
        for (std::size_t i = 0; i < save->GetCount(); ++i)
            std::memset(Character(i) + 64, 0, std::size_t(layout.inventorySlots) * layout.inventorySlotSize);
    }
};

TEST(WorldView, TimeAndPlaceTexts) {
    // 1500 minutes are one day of 1440 plus 60, hence one hour and a clock of 01:00.
    EXPECT_EQ(saves::FormatWorldTime(1500), L"1 Day(s), 1 Hour(s), 0 Minute(s); Time: 01:00");
    EXPECT_EQ(saves::FormatWorldTime(0), L"0 Day(s), 0 Hour(s), 0 Minute(s); Time: 00:00");
    EXPECT_EQ(saves::FormatWorldMap(3, L"Cellar"), L"{03} Cellar");
    saves::PartyPosition position;
    position.quadrant = 2;
    position.x = 5;
    position.y = 7;
    EXPECT_EQ(saves::FormatWorldPosition(position), L"Quadrant 2 (5, 7)");
    EXPECT_EQ(saves::MapQuadrantCount(true), 12);
    EXPECT_EQ(saves::MapQuadrantCount(false), 16);

    for (const bool w6 : {true, false}) {
        const auto save = DemoSave(w6).Load();
        const saves::PartyPosition party = saves::GetPartyPosition(*save);
        EXPECT_EQ(party.x, 1);
        EXPECT_EQ(party.y, 1);
        EXPECT_TRUE(saves::IsPartyMapValid(*save, 4));
        // Passing the party's own map number as the map count puts it just out of range, since
        // valid numbers run below the count.
        EXPECT_FALSE(saves::IsPartyMapValid(*save, party.map)) << "a map the game does not have";
    }
}

TEST(WorldView, MappingNeedsAKitInW7AndPaperInW6) {
    // W7: the best Mapping skill counts only when someone carries an item whose first spell is 99.
    DemoSave w7(false);
    w7.ClearInventories();
    w7.Character(0)[376 + 26] = 40;
    w7.Character(1)[376 + 26] = 95;
    // The lookup answers 99 for any item, so -1 here shows that cleared slots do not count as
    // items.
    EXPECT_EQ(saves::ComputeMappingLevel(*w7.Load(), [](int) { return 99; }), -1);
    // Slots are 12 bytes with the item number in the first two, so slot 3 starts at 64 + 36 = 100.
    vl::StoreU16(w7.Character(0) + 64 + 12 * 3, 7); // item 7 in slot 3
    EXPECT_EQ(saves::ComputeMappingLevel(*w7.Load(), [](int) { return 5; }), -1);
    // Character 0 carries the item while character 1 has the skill of 95: carrier and mapper need
    // not be the same.
    EXPECT_EQ(saves::ComputeMappingLevel(*w7.Load(), [](int item) { return item == 7 ? 99 : -1; }), 95);

    // W6: level capped at 15, times 5, plus the second attribute; paper equipped or carried.
    DemoSave w6(true);
    w6.ClearInventories();
    const saves::SaveCharacterLayout& layout = saves::CharacterLayout(true);
    // Level 1 and attribute 0 give everyone a score of 5, so the character raised below is clearly
    // the best.
    for (std::size_t i = 0; i < 4; ++i) {
        vl::StoreU16(w6.Character(i) + 36, 1);
        w6.Character(i)[layout.attributes + 1] = 0;
    }
    std::uint8_t* best = w6.Character(2);
    // Level 20 counts as 15, so the score is 15 * 5 + 15 = 90. It is reported only once paper is
    // found.
    vl::StoreU16(best + 36, 20);
    best[layout.attributes + 1] = 15;
    EXPECT_EQ(saves::ComputeMappingLevel(*w6.Load(), {}), -1);
    // Paper in carried slot 11 of character 0, counted only when the used count reaches it.
    std::uint8_t* owner = w6.Character(0);
    std::uint8_t* paper = owner + 64 + 8 * 11;
    paper[4] = 13;
    paper[5] = 33;
    // A used count of 1 does not reach slot 11, so the paper is still ignored.
    owner[layout.backpackUsed] = 1;
    EXPECT_EQ(saves::ComputeMappingLevel(*w6.Load(), {}), -1);
    owner[layout.backpackUsed] = 255; // a damaged count stays inside the inventory
    EXPECT_EQ(saves::ComputeMappingLevel(*w6.Load(), {}), 90);
    // The mask grows with the level: nothing at 69, 0x3F1F at 90 and 0x3FFF at 100.
    EXPECT_EQ(saves::AutoMapKindMask(90), 0x3007u | 0xF18u);
    EXPECT_EQ(saves::AutoMapKindMask(69), 0u);
    EXPECT_EQ(saves::AutoMapKindMask(100), 0x3007u | 0xF18u | 0xE0u);
}

TEST(WorldView, PartySpellSlotsTheirTipsAndChanges) {
    DemoSave w7(false);
    const auto save = w7.Load();
    saves::PartySpellSlot slot = saves::GetPartySpellSlot(*save, 0);
    EXPECT_EQ(slot.kind, 3);
    EXPECT_EQ(slot.spell, 82);
    slot.active = true;
    slot.minutes = 30;
    slot.second = 4;
    EXPECT_EQ(saves::FormatPartySpellTip(slot, L"Shield"), L"Shield, will last for 30 minutes, bonus 4");
    // The kind picks the word for the second value: 3 says bonus, 2 says power and 0 leaves it out
    // although it is still 4.
    slot.kind = 2;
    EXPECT_EQ(saves::FormatPartySpellTip(slot, L"Armour"), L"Armour, will last for 30 minutes, power 4");
    slot.kind = 0;
    EXPECT_EQ(saves::FormatPartySpellTip(slot, L"Light"), L"Light, will last for 30 minutes");
    // An inactive slot gives no tip even with 30 minutes left.
    slot.active = false;
    EXPECT_EQ(saves::FormatPartySpellTip(slot, L"Light"), L"");
    EXPECT_EQ(saves::W7PartySpellIconFrame(3), 1);
    EXPECT_EQ(saves::W6PartySpellIconX(0), 221);

    // P marks the values of the previous save, C those of the current one.
    struct Case {
        int minutesP, secondP, minutesC, secondC;
        bool changed;
    };
    const Case cases[] = {
        {10, 2, 8, 2, false}, // time runs down
        {10, 2, 8, 3, true},  // the bonus changed on a running effect
        {0, 0, 8, 3, true},   // cast
        {8, 0, 0, 0, true},   // ran out
        {8, 3, 0, 3, false},  // ran out, keeping its bonus
        {0, 5, 0, 9, false},  // both empty
    };
    for (const Case& c : cases) {
        // Other fields keep their defaults in both slots, so the result depends on minutes and
        // second value alone.
        saves::PartySpellSlot p, n;
        p.minutes = c.minutesP;
        p.second = c.secondP;
        n.minutes = c.minutesC;
        n.second = c.secondC;
        EXPECT_EQ(saves::PartySpellSlotChanged(p, n), c.changed) << c.minutesP << "/" << c.secondP;
    }
}

TEST(WorldView, MapItemsAlliancesAndChangedControls) {
    DemoSave demo(false);
    const auto previous = demo.Load();
    const auto rows = saves::CollectMapItemRows(*previous);
    ASSERT_EQ(rows.size(), 2u);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(saves::FormatMapItemPlace(rows[0]).rfind(L"Map {", 0), 0u);
    EXPECT_EQ(saves::GetAllianceAttitudes(*previous).size(), 10u);
    EXPECT_TRUE(saves::CollectMapItemRows(*DemoSave(true).Load()).empty());

    EXPECT_TRUE(saves::WorldChangedControls(*previous, *previous, {}).empty());
    // Move the party one cell, turn it and let an hour pass.
    std::vector<std::uint8_t> changed = demo.bytes;
    const std::uint8_t* pair = previous->GetPositionPair();
    // The save object gives the position data but not its file offset, so its 28 bytes are
    // searched for in the copy, as Character does for records.
    const auto at = std::search(changed.begin(), changed.end(), pair, pair + 28);
    ASSERT_NE(at, changed.end());
    std::uint8_t* position = changed.data() + (at - changed.begin());
    vl::StoreU16(position + 6, 2);
    vl::StoreU16(position + 12, 3);
    CW7SaveFile moved;
    ASSERT_TRUE(moved.LoadBytes(changed.data(), changed.size()));
    saves::WorldNpcChanges npcs;
    // NPC changes are handed in by the caller: the stock flag is set here although no NPC bytes
    // differ between the two saves.
    npcs.stock = true;
    // The whole vector is compared, so an extra control or another order fails too.
    EXPECT_EQ(saves::WorldChangedControls(*previous, moved, npcs), (std::vector<int>{1148, 1149, 3213}));
}

} // namespace
