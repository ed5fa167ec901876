// The describers' context over the data store's text store: labels, strings, the pool words and effect
// names read from the game's texts, and names the store cannot tell.

#include "w7/maps/DescriberContext.h"
#include "app/W7TextStore.h"
#include "tests/fixtures/W7TextFixtures.h"
#include "w7/maps/MapEventDescriber.h"
#include "w7/media/CharacterTables.h"

#include <gtest/gtest.h>

namespace {

// Loads a small message database into a text store and checks what CW7StoreDescriberContext
// answers from it. SetUp fills the store anew for each test, and the context combines it with name
// callbacks, of which the test sets only the one for maps. The same context is finally handed to
// two formatting functions to check whole phrases.
class StoreDescriberContext : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::string> pools;
        for (int i = 0; i < 14; ++i)
            pools.push_back("pool" + std::to_string(i));
        // Each entry is a first code and its strings, numbered onward from it: 300 is "0700", 301
        // "Left", 302 "Right", and 303 names nothing.
        std::vector<fixtures::FixtureText> texts = {
            {200, pools},
            {300, {"0700", "Left", "Right"}},
            {5250, {"Sleep", "Fear", "Blind"}},
        };
        auto db = fixtures::BuildMessageDatabase(texts, true, nullptr);
        std::wstring error;
        ASSERT_TRUE(store.Load(GameKind::W7Gold, db.header, db.strings, error)) << error;
    }
    CW7TextStore store;
};

TEST_F(StoreDescriberContext, ReadsTheGamesTexts) {
    W7DescriberNames names;
    names.map = [](int map) { return L"Castle " + std::to_wstring(map); };
    CW7StoreDescriberContext context(store, kTextEnglish, names);
    EXPECT_EQ(context.Game(), GameKind::W7Gold);
    // Pool words 0 and 2 come from strings 13 and 12 of the block at 200, hence the fourteen
    // strings in SetUp. "MP" occurs in no loaded text.
    EXPECT_EQ(context.PoolWord(0), L"pool13");
    EXPECT_EQ(context.PoolWord(1), L"MP");
    EXPECT_EQ(context.PoolWord(2), L"pool12");
    EXPECT_EQ(context.PoolWord(3), L"");
    EXPECT_EQ(context.EffectName(2), L"Blind");
    EXPECT_EQ(context.EffectName(3), L"") << "past the list";
    EXPECT_EQ(context.TextLabel(0, 40), L"<none>");
    EXPECT_EQ(context.TextLabel(301, 40), L"[300.1] Left");
    std::vector<std::wstring> strings;
    EXPECT_TRUE(context.TextStrings(301, strings));
    EXPECT_EQ(strings, (std::vector<std::wstring>{L"Left", L"Right"}));
    EXPECT_FALSE(context.TextStrings(303, strings));
    // The list still held "Left" and "Right" from the call before, so this shows that a failed
    // lookup empties it.
    EXPECT_TRUE(strings.empty());
    std::uint16_t first = 0;
    int count = 0;
    EXPECT_TRUE(context.FindTextGroup(302, first, count));
    EXPECT_EQ(first, 300);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(context.MapName(4), L"Castle 4");
    EXPECT_EQ(context.LootName(4), L"") << "a name nobody lent is empty";
    EXPECT_EQ(context.SkillName(11), L"");

    std::vector<std::wstring> list;
    std::vector<int> events;
    // "0700" is read as two digits per option: 07 makes 'Left' activate event 7, and 00 leaves
    // 'Right' without effect.
    EXPECT_EQ(ParseActionForkOptions(context, 300, 2, list, events), 2);
    EXPECT_EQ(list, (std::vector<std::wstring>{L"'Left' activates event [7]", L"'Right' does nothing"}));
    EXPECT_EQ(FormatMapName(context, 9, 2, false), L"Map {09} 'Castle 9'");
}

} // namespace
