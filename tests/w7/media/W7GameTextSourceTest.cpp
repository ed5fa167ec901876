// The vocabulary read from real message texts: every demo game names every word the getters are asked
// for, and W6/W7 record names typed in German keep the bytes the game stores.

#include "w7/media/W7GameTextSource.h"
#include "app/GameConstants.h"
#include "app/GameData.h"
#include "app/TextHelper.h"
#include "app/W8GameStore.h"
#include "platform/CodePage.h"
#include "platform/Registry.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/DemoGames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace {

// Writes a demo game under root and returns an initialised CGameData for it, owned by the caller.
// The steps depend on each other: the profile name comes first because the registry key is taken
// from the object afterwards, and the path and language are written before Initialize runs.
// Failures are reported with EXPECT, since the ASSERT macros return without a value and cannot be
// used in a function that returns one; the object is therefore handed back even after a failed
// step.
std::unique_ptr<CGameData> OpenDemo(const std::string& root, fixtures::DemoGame game, int language = 0) {
    std::string folder = fixtures::WriteDemoGame(root, game);
    auto data = std::make_unique<CGameData>();
    EXPECT_TRUE(data->SetProfileName(L"vocabulary-" + vl::Utf8ToWide(fixtures::DemoGameFolderName(game))));
    vl::Registry& registry = vl::GetRegistry();
    // Removes what an earlier run may have left under the same profile, so that the two values
    // written next are not mixed with old settings.
    registry.DeleteKey(data->GetRegistryKey());
    registry.WriteString(data->GetRegistryKey(), L"gamepath", std::filesystem::path(folder).wstring());
    registry.WriteDword(data->GetRegistryKey(), L"gamelang", std::uint32_t(language));
    EXPECT_TRUE(data->Initialize());
    return data;
}

} // namespace

TEST(W7GameTextSource, EveryDemoGameNamesEveryWordItsGettersAskFor) {
    std::string root = fixtures::MakeTempFolder("vocabulary-demo");
    for (auto game : {fixtures::DemoGame::W6, fixtures::DemoGame::W7Dos, fixtures::DemoGame::W7Gold,
                      fixtures::DemoGame::W8}) {
        auto data = OpenDemo(root, game);
        InstallW7GameTextSource(*data);
        CTextHelper t;
        t.LoadStringArrays(*data);
        // The ranges checked below come from the constants of the game being tested, so each game
        // is held to its own number of races, skills and spells.
        const GameConstantSet& c = GameConstantsFor(data->GetGameKind());
        bool w8 = game == fixtures::DemoGame::W8;
        bool w6 = game == fixtures::DemoGame::W6;
        const char* name = fixtures::DemoGameFolderName(game);
        // One row of the table: get is called with first up to, but not including, first + count.
        // Getters for a single word take the number too and ignore it.
        struct Getter {
            const char* what;
            int first;
            int count;
            std::function<std::wstring(int)> get;
        };
        // Most rows start at 0. Special attacks start at 1 and have one fewer to check, so the
        // last index is still specialAttackCount - 1; monster weapons run from 1 to 10. The
        // lambdas hold t and w8 by reference, so the table must not outlive this pass of the loop.
        const Getter getters[] = {
            {"race", 0, c.raceCount, [&](int n) { return t.GetRaceName(n); }},
            {"class", 0, c.professionCount, [&](int n) { return t.GetClassName(n); }},
            {"sex", 0, 2, [&](int n) { return t.GetSexName(n); }},
            {"skill", 0, c.skillGroupTotal, [&](int n) { return t.GetSkillName(n); }},
            {"resistance", 0, c.resistanceCount, [&](int n) { return t.GetResistanceName(n); }},
            {"item type", 0, c.itemTypeCount, [&](int n) { return t.GetItemTypeName(n); }},
            {"attack mode", 0, c.attackModeCount, [&](int n) { return t.GetAttackModeName(n); }},
            {"action mask", 0, c.attackModeCount, [&](int n) { return t.GetAttackActionMaskName(n); }},
            {"weapon effect", 0, c.attackEffectCount, [&](int n) { return t.GetWeaponEffectName(n); }},
            {"attribute", 0, w8 ? 12 : 8, [&](int n) { return t.GetAttributeName(n); }},
            {"spell", 0, w8 ? 3 : c.spellCount, [&](int n) { return t.GetSpellName(n); }},
            {"monster type", 0, w8 ? c.monsterTypeCount : 28, [&](int n) { return t.GetMonsterTypeName(n); }},
            {"special attack", 1, c.specialAttackCount - 1, [&](int n) { return t.GetSpecialAttackName(n); }},
            {"realm", 0, 6, [&](int n) { return t.GetRealmName(n); }},
            {"body part", 0, 5, [&](int n) { return t.GetCharacterBodyPartName(n); }},
            {"range", 0, 4, [&](int n) { return t.GetAttackRangeName(n); }},
            {"skill group", 0, 4, [&](int n) { return t.GetSkillGroupName(n); }},
            {"monster weapon", 1, 10, [&](int n) { return t.GetMonsterWeaponName(n); }},
            {"monster action", 0, 9, [&](int n) { return t.GetMonsterAttackActionName(n); }},
            {"monster body part", 0, 7, [&](int n) { return t.GetMonsterBodyPartName(w8 ? 1 : 2, n); }},
            {"pool word", 0, 6, [&](int n) { return t.GetWord(n); }},
            {"cursed", 0, 1, [&](int) { return t.GetCursedWord(); }},
            {"skill word", 0, 1, [&](int) { return t.GetSkillWord(); }},
        };
        // EXPECT keeps going after an empty word, so one run lists every gap together with its
        // game, getter and index.
        for (const Getter& g : getters)
            for (int n = g.first; n < g.first + g.count; ++n)
                EXPECT_FALSE(g.get(n).empty()) << name << ": " << g.what << " " << n;
        if (!w8) {
            // Ten labels in a row are checked, from a start that depends on the game: 2 to 11 for
            // W6, and 3 to 12 for both W7 games.
            for (int n = 0; n < 10; ++n)
                EXPECT_FALSE(t.GetConditionLabel(n + (w6 ? 2 : 3)).empty()) << name << ": condition " << n;
            EXPECT_EQ(t.GetList(VocabList::IncidentActions).size(), 11u) << name;
        }
        // The checks above accept any text that is not empty. These exact words also catch a table
        // read from the wrong place or shifted by one.
        if (game == fixtures::DemoGame::W7Dos) {
            EXPECT_EQ(t.GetRaceName(6), L"Lizardman"); // folded from the stored upper case
            EXPECT_EQ(t.GetSkillName(3), L"Dunholt Craft");
            EXPECT_EQ(t.GetWord(kWordHitPoints), L"Hit Points");
            // This word keeps its upper case, unlike the race name above, so folding must not be
            // applied to all words alike.
            EXPECT_EQ(t.GetCommonWord(7), L"ONE HAND");
            EXPECT_EQ(t.GetItemTypeName(12), L"Ashrush Gear (potions)");
        }
        // Loading the words changes nothing the user would have to save.
        EXPECT_FALSE(data->HasUnsavedChanges()) << name;
    }
}

TEST(W7GameTextSource, GermanRecordNamesKeepTheirHighByteGlyphs) {
    std::string root = fixtures::MakeTempFolder("vocabulary-german");
    auto data = OpenDemo(root, fixtures::DemoGame::W7Dos, 1);
    InstallW7GameTextSource(*data);
    CTextHelper t;
    t.LoadStringArrays(*data);
    std::string stored = t.TextToStoredName(L"\u00C4pfel/M\u00FCller");
    // One byte for each character, the slash included: 5 + 1 + 6 = 12. That puts the second umlaut
    // at index 7.
    ASSERT_EQ(stored.size(), 12u);
    EXPECT_EQ(std::uint8_t(stored[0]), 142); // not the font position 28 of the first table entry
    EXPECT_EQ(std::uint8_t(stored[7]), 129);
    // The way back is not an exact inverse: the slash typed in the name reads as a space.
    EXPECT_EQ(t.StoredNameToText(stored), L"\u00C4pfel M\u00FCller");
    // Other languages store the table's own bytes.
    auto english = OpenDemo(root, fixtures::DemoGame::W7Gold, 0);
    InstallW7GameTextSource(*english);
    // The same helper is loaded again, so this also shows that the German conversion does not
    // linger after a switch to another game and language.
    t.LoadStringArrays(*english);
    EXPECT_EQ(t.TextToStoredName(L"Sword/of"), "Sword/of");
}
