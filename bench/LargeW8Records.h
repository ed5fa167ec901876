/*
 * Builds item and monster records in memory and writes them as the two database files of a game
 * folder. Each record starts from a fixture record and is then filled through a RecordView, with
 * values computed from its index by remainders, masks and products, so neighbouring records differ
 * without a random source. WriteLargeW8Game lays down the fixture game first and adds the large
 * databases last.
 */
#pragma once
// A large W8 game for the list benchmarks: 2,000 items (51 list columns) and 1,000 monsters (115 list
// columns) with most fields set, written into a game folder of its own.

#include "app/W8Records.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/VocabularyFixtures.h"
#include "tests/fixtures/W8Fixtures.h"

#include <filesystem>
#include <string>
#include <vector>

namespace bench_records {

inline fixtures::Bytes Item(int i) {
    fixtures::Bytes record = fixtures::W8ItemRecord("Item " + std::to_string(i), i % 26, 10 + i, 272);
    // The view works on the record's own bytes, so what its setters write is in the record
    // returned.
    RecordView view(record.data(), record.size());
    view.SetInt(W8ItemLayout::kAppearance, i % 145);
    view.SetInt(W8ItemLayout::kFlags, i & 0xFF);
    // The products spread the set bits from item to item; the largest here, 1999 * 7919 =
    // 15,830,081, still fits an int.
    view.SetInt(W8ItemLayout::kRaceMask, i * 7919);
    view.SetInt(W8ItemLayout::kProfessionMask, i * 31);
    view.SetInt(W8ItemLayout::kGenderMask, i % 4);
    // Runs from -5 to 5, so the column has negative, zero and positive values.
    view.SetInt(W8ItemLayout::kArmorClass, (i % 11) - 5);
    view.SetInt(W8ItemLayout::kToHit, i % 3);
    view.SetInt(W8ItemLayout::kWeight, i % 300);
    view.SetInt(W8ItemLayout::kAttackModes, i & 0x1FF);
    // Item 7 gets 2, 4 and 11; the second and third numbers are never 0.
    view.SetDice(W8ItemLayout::kDamage,
                 {std::int16_t(i % 5), std::uint8_t(1 + i % 4), std::uint8_t(4 + i % 8)});
    view.SetDice(W8ItemLayout::kCharges, {0, std::uint8_t(i % 3), 6});
    // Fills slots 0, 3, 6, 9, 12 and 15; the slots between keep what the fixture record holds.
    for (int e = 0; e < 16; e += 3)
        view.SetInt(W8ItemLayout::kEffectChances, (i + e) % 40, e);
    for (int r = 0; r < 6; ++r)
        view.SetInt(W8ItemLayout::kResistances, (i + r) % 7 - 3, r);
    view.SetInt(W8ItemLayout::kSpell, i % 3);
    view.SetInt(W8ItemLayout::kCraftItems, i % 5, 0);
    view.SetInt(W8ItemLayout::kCraftItems, (i + 1) % 5, 1);
    // Alternates between -1 for even items and 0 for odd ones.
    view.SetInt(W8ItemLayout::kMissile, i % 2 - 1);
    for (int k = 0; k < 4; ++k) {
        view.Group(W8ItemLayout::kRequirements, k).SetInt(W8IndexValueLayout::kIndex, k);
        view.Group(W8ItemLayout::kRequirements, k).SetInt(W8IndexValueLayout::kValue, i % 9);
    }
    return record;
}

inline fixtures::Bytes Monster(int i) {
    fixtures::Bytes record = fixtures::W8MonsterRecord("Monster " + std::to_string(i), i);
    RecordView view(record.data(), record.size());
    // The four levels follow on from each other and wrap at 20: monster 18 gets 18, 19, 0 and 1.
    for (int k = 0; k < 4; ++k)
        view.SetInt(W8MonsterLayout::kLevels, (i + k) % 20, k);
    view.SetInt(W8MonsterLayout::kExperience, i * 1237);
    view.SetDice(W8MonsterLayout::kHitPoints, {std::int16_t(i % 30), std::uint8_t(1 + i % 16), 10});
    for (int k = 0; k < 7; ++k) {
        // The parts with chance 0 shift with the index: parts 0, 3 and 6 for monster 0, parts 2
        // and 5 for monster 1.
        view.SetInt(W8MonsterLayout::kBodyPartHitChances, (i + k) % 3 == 0 ? 0 : 15, k);
        view.SetInt(W8MonsterLayout::kBodyPartAC, (i + k) % 9 - 4, k);
    }
    for (int k = 0; k < 3; ++k) {
        RecordView attack = view.Group(W8MonsterLayout::kAttacks, k);
        // Even monsters have only attack 1 marked as used, odd ones attacks 0 and 2; the other
        // fields are filled either way.
        attack.SetInt(W8MonsterAttackLayout::kUsed, (i + k) % 2);
        attack.SetInt(W8MonsterAttackLayout::kAction, 2 + k);
        attack.SetInt(W8MonsterAttackLayout::kWeapon, 1 + k);
        attack.SetDice(W8MonsterAttackLayout::kDamage, {0, std::uint8_t(1 + i % 5), 6});
        attack.SetInt(W8MonsterAttackLayout::kEffects, i % 50, 2);
        attack.SetInt(W8MonsterAttackLayout::kMissile, -1);
    }
    view.SetInt(W8MonsterLayout::kCastChance, i % 4 == 0 ? 30 : 0);
    for (int s = 0; s < 10; ++s)
        view.SetInt(W8MonsterLayout::kSpells, (i + s) % 3, s);
    // Only the even loot slots are filled: slots 0, 2, 4 and 6 get kinds 0, 1, 0, 1 and ids 0 to
    // 3.
    for (int l = 0; l < 8; l += 2) {
        RecordView loot = view.Group(W8MonsterLayout::kLoot, l);
        loot.SetInt(W8MonsterLootLayout::kKind, l % 4 == 0 ? 0 : 1);
        loot.SetInt(W8MonsterLootLayout::kId, l / 2);
        loot.SetInt(W8MonsterLootLayout::kChance, 25);
        loot.SetDice(W8MonsterLootLayout::kAmount, {0, 1, 3});
    }
    return record;
}

// Writes the large game into a fresh temporary folder named `name` and returns the folder.
inline std::string WriteLargeW8Game(const std::string& name) {
    std::string folder = fixtures::MakeTempFolder(name);
    // The fixture game comes before the two databases below, so a file it wrote under the same
    // name would give way to the large one.
    fixtures::WriteW8Game(folder);
    fixtures::WriteW8DemoVocabulary(folder);
    std::vector<fixtures::Bytes> items, monsters;
    for (int i = 0; i < 2000; ++i)
        items.push_back(Item(i));
    for (int i = 0; i < 1000; ++i)
        monsters.push_back(Monster(i));
    // The folder may already exist; create_directories then leaves it as it is.
    std::filesystem::create_directories(std::filesystem::path(folder) / "data" / "databases");
    fixtures::WriteFile(folder + "/data/databases/items.dbs", fixtures::W8Database(items));
    fixtures::WriteFile(folder + "/data/databases/monsters.dbs", fixtures::W8Database(monsters));
    return folder;
}

} // namespace bench_records
