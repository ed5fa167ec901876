/*
 * Checks a play list as text in both directions, then its way through a game store to disk and
 * back. The first two tests work on strings alone; the third writes a demo game into a temporary
 * folder and opens a store on it. Names and weights are parallel vectors: entry i of one belongs
 * to entry i of the other.
 */
#include "w8/levels/W8PlayList.h"

#include "app/W8GameStore.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/DemoGames.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(PlayList, ReadsEntriesWeightsAndPauses) {
    // Leading blanks and tabs are dropped, but the blank before a bracket stays part of the name,
    // hence "song.mp3 ". The "*" line gives no entry, and the last line counts without a line end.
    const W8PlayList list = W8PlayList::Parse("* the courtyard\r\n"
                                              "  song.mp3 (7)\r\n"
                                              "open.mp3(\r\n"
                                              "\tplain.mp3\r\n"
                                              "#PAUSEMIN=\r\n"
                                              "#PAUSEMAX=12\r\n"
                                              "#PAUSECHANCE=5\r\n"
                                              "#OTHER=1\r\n"
                                              "huge.mp3(99999999999)");
    ASSERT_EQ(list.names, (std::vector<std::wstring>{L"song.mp3 ", L"open.mp3", L"plain.mp3", L"huge.mp3"}));
    // A missing or unfinished bracket gives weight 0, and 99999999999 is held at INT32_MAX instead
    // of wrapping.
    EXPECT_EQ(list.weights, (std::vector<std::int32_t>{7, 0, 0, INT32_MAX}));
    EXPECT_EQ(list.pauseMin, 0) << "\"#PAUSEMIN=\" alone is too short to count";
    EXPECT_EQ(list.pauseMax, 12);
    EXPECT_EQ(list.pauseChance, 5) << "one digit after \"#PAUSECHANCE=\" is read";
}

TEST(PlayList, WritesCrLfAndPausesOnlyWhenSet) {
    W8PlayList list;
    list.names = {L"a.mp3", L"b.mp3"};
    list.weights = {0, 3};
    EXPECT_EQ(list.Build(), "a.mp3(0)\r\nb.mp3(3)\r\n") << "no pause lines, no empty line";
    // One pause value other than 0 is enough for Build to write all three lines, after an empty
    // line that Parse must not take for a name.
    list.pauseChance = 40;
    const std::string text = list.Build();
    EXPECT_EQ(text, "a.mp3(0)\r\nb.mp3(3)\r\n\r\n#PAUSEMIN=0\r\n#PAUSEMAX=0\r\n#PAUSECHANCE=40\r\n");
    const W8PlayList back = W8PlayList::Parse(text);
    EXPECT_EQ(back.names, list.names);
    EXPECT_EQ(back.weights, list.weights);
    EXPECT_EQ(back.pauseChance, 40);
}

TEST(PlayList, ALocationWithoutItsOwnListShowsTheDefaultAndWritesItsOwn) {
    const std::string game =
        fixtures::WriteDemoGame(fixtures::MakeTempFolder("play-list"), fixtures::DemoGame::W8);
    W8StoreSettings settings;
    settings.gamePath = std::filesystem::path(game).wstring();
    CW8GameStore store(settings);
    store.OpenW8Files();
    const W8PlayList fallback = W8PlayList::Read(store, 1);
    ASSERT_FALSE(fallback.names.empty()) << "the hall has no list of its own: adventure.mpl";
    W8PlayList own = fallback;
    own.weights[0] = 9;
    // The music folder does not exist yet: it is made.
    std::filesystem::remove_all(std::filesystem::path(game) / "data" / "music");
    ASSERT_TRUE(own.Write(store, 1));
    // The names equal those of the default list, so the changed weight is what shows that the
    // location's own list was read.
    const W8PlayList back = W8PlayList::Read(store, 1);
    EXPECT_EQ(back.names, own.names);
    EXPECT_EQ(back.weights[0], 9);
}

} // namespace
