// What the spell trees list: realms with the character's mana, known and unknown spells by the flags,
// class-only listing, W7's spell 100, and the W8 tree over the demo game.

#include "browsers/SpellTreeNodes.h"
#include "app/GameData.h"
#include "app/TextHelper.h"
#include "app/W8Records.h"
#include "browsers/VocabularyTexts.h"
#include "platform/ByteOrder.h"
#include "platform/CodePage.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/DemoGames.h"
#include "tests/fixtures/OpenGameStore.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>

namespace {

// 110 spells: spell i in realm i % 6, values i and i + 1, caster bits 1 for even and 2 for odd spells.
struct FakeSpells {
    std::vector<std::array<std::uint8_t, 6>> entries;
    std::map<std::pair<int, int>, bool> digits;
    explicit FakeSpells(int count = 110) {
        for (int i = 0; i < count; ++i)
            entries.push_back({std::uint8_t(i % 6), std::uint8_t(i), std::uint8_t(i + 1), 0, 0,
                               std::uint8_t(i % 2 ? 2 : 1)});
    }
    W7SpellSource Source(GameKind game) {
        W7SpellSource source;
        source.game = game;
        source.spellCount = int(entries.size());
        source.entry = [this](int i) { return entries[std::size_t(i)].data(); };
        source.classDigit = [this](int c, int skill) { return digits[{c, skill}]; };
        return source;
    }
};

std::vector<int> Spells(const std::vector<SpellTreeSpell>& nodes) {
    std::vector<int> spells;
    for (const SpellTreeSpell& node : nodes)
        spells.push_back(node.spell);
    return spells;
}

} // namespace

TEST(SpellTreeNodes, W7ListsSpell100OnlyWhenAsked) {
    CTextHelper text;
    FakeSpells fake;
    for (GameKind game : {GameKind::W6, GameKind::W7Dos, GameKind::W7Gold}) {
        W7SpellSource source = fake.Source(game);
        auto without = Spells(BuildW7SpellNodes(text, source, {}, 40, 11, false));
        auto with = Spells(BuildW7SpellNodes(text, source, {}, 40, 11, true));
        EXPECT_EQ(with.size(), 110u);
        bool listed = std::find(without.begin(), without.end(), 100) != without.end();
        EXPECT_EQ(listed, game == GameKind::W6) << int(game);
    }
    std::vector<SpellTreeSpell> nodes =
        BuildW7SpellNodes(text, fake.Source(GameKind::W7Dos), {}, 40, 11, false);
    // Flag 8: the picture follows the caster bits.
    EXPECT_EQ(nodes[3].image, 40 + 2 + 1);
    EXPECT_EQ(nodes[3].text.substr(nodes[3].text.size() - 6), L" [3/4]");
    EXPECT_EQ(nodes[3].realm, 3);
}

TEST(SpellTreeNodes, CharacterDecidesKnownSpellsClassAndMana) {
    CTextHelper text;
    FakeSpells fake(12);
    std::vector<std::uint8_t> record(600, 0);
    record[392] = 0x80; // W6: knows spell 7, not spell 8
    vl::StoreU16(record.data() + 40 + 4 * 2, 5);
    vl::StoreU16(record.data() + 42 + 4 * 2, 9);
    SpellTreeCharacter character{record.data(), record.size()};
    W7SpellSource source = fake.Source(GameKind::W6);

    std::vector<SpellTreeSpell> unknown = BuildW7SpellNodes(text, source, character, 40, 2 | 8, false);
    std::vector<int> spells = Spells(unknown);
    EXPECT_EQ(std::count(spells.begin(), spells.end(), 7), 0);
    ASSERT_EQ(std::count(spells.begin(), spells.end(), 8), 1);
    for (const SpellTreeSpell& node : unknown)
        EXPECT_EQ(node.text.substr(0, 1), L"?");
    // Without flag 8 an unknown spell shows the base picture instead of the "?".
    std::vector<SpellTreeSpell> plain = BuildW7SpellNodes(text, source, character, 40, 2, false);
    EXPECT_EQ(plain[0].image, 40);
    EXPECT_NE(plain[0].text.substr(0, 1), L"?");
    EXPECT_EQ(Spells(BuildW7SpellNodes(text, source, character, 40, 1, false)), std::vector<int>{7});

    // Class 3 casts from the pool of caster bit 2 (identifier 36) only: the odd spells.
    record[415] = 3;
    fake.digits[{3, 36}] = true;
    std::vector<int> classOnly = Spells(BuildW7SpellNodes(text, source, character, 40, 1 | 2 | 16, false));
    EXPECT_EQ(classOnly, (std::vector<int>{1, 3, 5, 7, 9, 11}));

    std::vector<SpellTreeRealm> realms = BuildW7SpellRealms(text, source, character);
    ASSERT_EQ(realms.size(), 6u);
    EXPECT_EQ(realms[2].text, text.GetRealmName(2) + L"  (MP 5 / 9)");
    EXPECT_EQ(realms[1].text, text.GetRealmName(1));
    EXPECT_EQ(realms[5].image, GetRealmImageOfRealm(GameKind::W6, 5));

    // A record too short for the fields reads as knowing nothing, without reading past it.
    SpellTreeCharacter shortRecord{record.data(), 41};
    EXPECT_TRUE(BuildW7SpellNodes(text, source, shortRecord, 40, 1, false).empty());
    EXPECT_EQ(BuildW7SpellRealms(text, source, shortRecord)[0].text, text.GetRealmName(0));
}

TEST(SpellTreeNodes, W8TreeSkipsEmptySpellsAndKeepsToTheRealm) {
    auto data = fixtures::OpenDemoGameStore("w8-spell-tree", fixtures::DemoGame::W8);
    ASSERT_TRUE(data->IsInitialized());
    CTextHelper text;
    text.LoadStringArrays(*data);

    auto spell = [&](int i) { return RecordView(data->GetW8Spell(i), W8SpellLayout::kSize); };
    spell(1).SetInt(W8SpellLayout::kSphere, 4);
    SpellTreeNodes all = BuildW8SpellTreeNodes(*data, text, -1);
    ASSERT_EQ(all.realms.size(), 6u);
    EXPECT_EQ(all.realms[4].text, text.GetResistanceName(4));
    EXPECT_EQ(RealmNodeData(0), -1);
    EXPECT_EQ(RealmNodeData(5), -6);
    EXPECT_EQ(Spells(all.spells), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(all.spells[1].realm, 4);
    EXPECT_EQ(all.spells[1].text, text.GetSpellName(1) + L" [2/9]");

    SpellTreeNodes one = BuildW8SpellTreeNodes(*data, text, 4);
    ASSERT_EQ(one.realms.size(), 1u);
    EXPECT_EQ(Spells(one.spells), std::vector<int>{1});

    // Neither bracketed value, or no name: left out.
    spell(0).SetInt(W8SpellLayout::kLevel, 0);
    spell(0).SetInt(W8SpellLayout::kManaCost, 0);
    data->GetW8Spell(2)[412] = 0;
    EXPECT_EQ(Spells(BuildW8SpellTreeNodes(*data, text, -1).spells), std::vector<int>{1});
}
