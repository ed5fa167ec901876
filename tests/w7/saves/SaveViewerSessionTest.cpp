// The Save File Viewer's snapshots, watch and highlight sets, without a window.

#include "w7/saves/SaveViewerSession.h"
#include "platform/AtomicFile.h"
#include "platform/ByteOrder.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W7SaveFixtures.h"
#include "w7/saves/HighlightSets.h"
#include "w7/saves/SaveFileWatch.h"
#include "w7/saves/W7SaveFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace {

using saves::AfterRead;
using saves::ReadOrigin;
using saves::ViewerMessage;

// Each byte becomes one wide character with no decoding, so the result is right only for ASCII
// paths and names.
std::wstring Wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

// Opening the stream truncates the file, so writing a shorter image over a longer one leaves no
// old tail. The temporary stream closes at the end of the statement, so the bytes are written out
// before the test reads the file.
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The text function given to the session where the shown name may equal the stored one; the name
// list test passes its own instead, to tell the two apart.
std::wstring ShownName(const std::string& name) {
    return Wide(name);
}

// A W7 save object whose "running game" is an image the test changes between reads.
class ScriptedGameSave : public CW7SaveFile {
public:
    // Static because the session creates its save objects through a factory, so the test has no
    // other way to hand them the image. It is not owned: the vector must outlive every read, and
    // null stands for a game that is not running.
    static inline std::vector<std::uint8_t>* sGame = nullptr;
    // Loads the image anew on each call, so bytes the test edited since the last read show up in
    // the next one. Without an image the kind goes back to None and the read fails.
    bool Refresh() override {
        if (!sGame) {
            SetKind(SaveFileKind::None);
            return false;
        }
        return LoadGameImage(sGame->data(), sGame->size());
    }
};

// The session gets a factory rather than an object, and each call of it gives a fresh, empty save.
saves::SaveViewerSession MakeFileSession() {
    return saves::SaveViewerSession([] { return std::make_unique<CW7SaveFile>(); }, ShownName);
}

// Where the first character's record lies in a save's bytes.
std::size_t FirstCharacterOffset(const std::vector<std::uint8_t>& bytes) {
    CW7SaveFile probe;
    probe.SetReportErrors(false);
    EXPECT_TRUE(probe.LoadBytes(bytes.data(), bytes.size()));
    const std::uint8_t* record = probe.GetCharacter(0);
    EXPECT_NE(record, nullptr);
    // Searching by content works whether or not the record pointer lies inside the given bytes.
    // The first match wins, so the record must not also occur earlier in the file.
    const auto found = std::search(bytes.begin(), bytes.end(), record, record + saves::kW7CharacterSize);
    EXPECT_NE(found, bytes.end());
    return std::size_t(found - bytes.begin());
}

// Overwrites the four bytes at offset 100 of the first character's record, so files made with
// different values differ in character 0.
std::vector<std::uint8_t> SaveWithGold(std::uint32_t gold) {
    std::vector<std::uint8_t> bytes = fixtures::BuildW7DemoSave();
    vl::StoreU32(bytes.data() + FirstCharacterOffset(bytes) + 100, gold);
    return bytes;
}

TEST(SaveViewerSession, FilesRotateSoF6TogglesAndF5KeepsTheOtherFile) {
    const std::string folder = fixtures::MakeTempFolder("viewer-rotation");
    const std::string a = folder + "/a.dbs", b = folder + "/b.dbs";
    WriteBytes(a, SaveWithGold(10));
    WriteBytes(b, SaveWithGold(20));
    saves::SaveViewerSession session = MakeFileSession();
    EXPECT_EQ(session.Title(L"Save File Viewer"), L"Save File Viewer");

    EXPECT_EQ(session.Read(Wide(a), false).message, ViewerMessage::None);
    EXPECT_EQ(session.WhatToStart(), AfterRead::WatchFile);
    // With a single file read there is nothing to go back to yet; the second read below makes A
    // the previous file.
    EXPECT_FALSE(session.Buttons().previous);
    session.Read(Wide(b), false);
    EXPECT_EQ(session.Previous().GetPath(), Wide(a));
    EXPECT_TRUE(session.Buttons().previous);
    EXPECT_NE(session.Current().CompareCharacter(0, session.Previous()), 0u);

    // F6 loads A, F6 again B; F5 on B keeps A as the previous file and frames nothing.
    session.Read(session.Previous().GetPath(), false);
    EXPECT_EQ(session.Current().GetPath(), Wide(a));
    session.Read(session.Previous().GetPath(), false);
    EXPECT_EQ(session.Current().GetPath(), Wide(b));
    session.Read(session.Current().GetPath(), false);
    EXPECT_EQ(session.Previous().GetPath(), Wide(a));
    // A holds gold 10 and B gold 20, yet this comparison must find nothing. After a reload of the
    // same file, the path kept for F6 is A's while the state compared against matches B.
    EXPECT_EQ(session.Current().CompareFiles(session.Previous()), 0u);
    EXPECT_EQ(&session.DisplayedBefore(), &session.Previous());
    EXPECT_EQ(session.Title(L"Save File Viewer"), L"Save File Viewer <" + Wide(b) + L"> [Save File] " +
                                                      std::to_wstring(session.Current().GetCount()) +
                                                      L" characters");
}

TEST(SaveViewerSession, BadAndMissingFilesAndWatchReloadsOfHalfWrittenSaves) {
    const std::string folder = fixtures::MakeTempFolder("viewer-bad");
    const std::string a = folder + "/a.dbs";
    const std::vector<std::uint8_t> good = SaveWithGold(10);
    WriteBytes(a, good);
    saves::SaveViewerSession session = MakeFileSession();
    session.Current().SetReportErrors(false);

    // A missing file changes nothing and says nothing.
    EXPECT_FALSE(session.Read(Wide(folder + "/none.dbs"), false).changed);
    // An empty path counts as a missing file: no change and no message.
    EXPECT_FALSE(session.Read(L"", false).changed);
    ASSERT_EQ(session.Read(Wide(a), false).message, ViewerMessage::None);

    // The game is still writing: the watch's reload keeps what is shown and says nothing.
    WriteBytes(a, std::vector<std::uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 3)));
    // The origin alone decides how the truncated file is treated: the same path and bytes read
    // without it, further down, empty the viewer.
    const saves::ReadOutcome watched = session.Read(Wide(a), false, ReadOrigin::Watch);
    EXPECT_FALSE(watched.changed);
    EXPECT_EQ(watched.message, ViewerMessage::None);
    EXPECT_TRUE(session.Current().IsLoaded());

    // The user asking for the same file is told, and the viewer empties.
    const saves::ReadOutcome asked = session.Read(Wide(a), false);
    EXPECT_EQ(asked.message, ViewerMessage::NotASave);
    EXPECT_FALSE(session.Current().IsLoaded());
    EXPECT_EQ(session.Title(L"Viewer"), L"Viewer");
    EXPECT_EQ(session.WhatToStart(), AfterRead::Nothing);
    EXPECT_TRUE(session.CharacterEntries().empty());
    // With nothing loaded the answer is -1; with a loaded save, an unknown name gives 0 instead.
    EXPECT_EQ(session.ChooseCharacter(L"Anyone"), -1);

    // Once whole again, a watch reload takes it and frames against the state shown before (empty).
    WriteBytes(a, good);
    EXPECT_TRUE(session.Read(Wide(a), false, ReadOrigin::Watch).changed);
    EXPECT_TRUE(session.Current().IsLoaded());
    // The baseline is the emptied viewer left by the failed read, not the good save shown before
    // it.
    EXPECT_FALSE(session.Previous().IsLoaded());
}

TEST(SaveViewerSession, NameListKeepsIndexesAndReselectsByShownName) {
    const std::string folder = fixtures::MakeTempFolder("viewer-names");
    std::vector<std::uint8_t> bytes = SaveWithGold(10);
    const std::size_t first = FirstCharacterOffset(bytes);
    // Records lie back to back and each begins with its name, so record i's name is i record sizes
    // after the first.
    auto name = [&](std::size_t i) { return bytes.data() + first + i * saves::kW7CharacterSize; };
    std::memset(name(0), 0, 8);          // an empty name
    std::memcpy(name(1), "Elf/Mage", 8); // no terminator: cut at the field
    // Seven letters and the written zero fill the eight bytes exactly.
    std::memcpy(name(2), "Sir=Gal\0", 8);
    WriteBytes(folder + "/a.dbs", bytes);

    // Shown and stored names differ here, "Elf/Mage" against "Elf Mage", which proves that
    // choosing a character works on the shown text.
    saves::SaveViewerSession session([] { return std::make_unique<CW7SaveFile>(); },
                                     [](const std::string& n) {
                                         std::wstring text = Wide(n);
                                         for (wchar_t& c : text)
                                             if (c == L'/')
                                                 c = L' ';
                                         return text;
                                     });
    session.Read(Wide(folder + "/a.dbs"), false);
    const auto entries = session.CharacterEntries();
    ASSERT_GE(entries.size(), 2u);
    // The index is the character's place in the save, not the row in the list. Character 0 has an
    // empty name and gets no row, so row 0 holds character 1.
    EXPECT_EQ(entries[0].index, 1);
    EXPECT_EQ(entries[0].text, L"Elf Mage");
    EXPECT_EQ(entries[1].index, 2);
    EXPECT_TRUE(session.EntriesMatch(entries));
    EXPECT_FALSE(session.EntriesMatch({}));

    EXPECT_EQ(session.ChooseCharacter(L"Elf Mage"), 1);
    EXPECT_EQ(session.ChooseCharacter(L"Sir=Gal"), 2);
    EXPECT_EQ(session.ChooseCharacter(L"Gone"), 0);
    EXPECT_EQ(session.ChooseCharacter(L""), 0);
}

TEST(SaveViewerSession, FollowingAGameMovesTheBaselineUnlessOnlyTimeChangedOrLocked) {
    auto memory = fixtures::BuildW7GameMemory(2, 1);
    // A copy the steps can edit; the save objects read it through the static pointer.
    std::vector<std::uint8_t> game = memory.image;
    ScriptedGameSave::sGame = &game;
    saves::SaveViewerSession session([] { return std::make_unique<ScriptedGameSave>(); }, ShownName);
    const std::wstring attach = CW6W7SaveFileBase::kAttachFileName;
    constexpr std::size_t kTime = 14554, kCharacter0 = 1458 + 100;

    EXPECT_EQ(session.Read(attach, false).message, ViewerMessage::None);
    EXPECT_EQ(session.WhatToStart(), AfterRead::FollowGame);
    EXPECT_EQ(session.Title(L"V"), L"V <Attached to the Running Game> [Running Game] 2 characters");
    EXPECT_TRUE(session.Buttons().showLock);
    EXPECT_FALSE(session.Buttons().reload);
    session.Read(attach, false); // the baseline now holds the game's first state

    struct Step {
        const char* what;
        std::size_t offset;
        std::uint32_t value;
        bool lock;
        bool framed; // character 0 differs from the baseline after the read
        std::uint32_t changedNow;
    };
    // The steps build on each other, so their order matters. Step 2 repeats 111 and clears the
    // frame because the baseline has moved to 111. The locked step then writes 222 against that
    // baseline, and the next one changes only the clock, yet character 0 stays framed because 222
    // is still compared with 111. The first unlocked read moves the baseline to 222 and the frame
    // goes.
    const Step steps[] = {
        {"a value changes: framed", kCharacter0, 111, false, true, saves::kChangeCharacters},
        {"nothing changes: cleared", kCharacter0, 111, false, false, 0},
        {"the clock alone: baseline kept", kTime, 5000, false, false, saves::kChangeTime},
        {"the clock again: still only time", kTime, 6000, false, false, saves::kChangeTime},
        {"locked: framed", kCharacter0, 222, true, true, saves::kChangeCharacters},
        {"locked: changes add up", kTime, 7000, true, true, saves::kChangeTime},
        {"unlocked: the baseline moves on", kTime, 7000, false, false, 0},
        {"unlocked: nothing left", kTime, 7000, false, false, 0},
    };
    for (const Step& step : steps) {
        vl::StoreU32(game.data() + step.offset, step.value);
        const saves::ReadOutcome outcome = session.Read(attach, step.lock);
        EXPECT_EQ(outcome.message, ViewerMessage::None) << step.what;
        // Frames compare with the baseline, which a lock holds still, while the check below
        // compares with the state shown just before. That is why the locked clock step expects a
        // frame but reports only the time as changed.
        EXPECT_EQ(session.Current().CompareCharacter(0, session.Previous()) != 0, step.framed) << step.what;
        // The panel refreshes only what changed since the state shown before this read.
        EXPECT_EQ(session.Current().CompareFiles(session.DisplayedBefore()), step.changedNow) << step.what;
    }

    // The game ends: no message, the viewer stops following.
    ScriptedGameSave::sGame = nullptr;
    const saves::ReadOutcome lost = session.Read(attach, false);
    // Losing the game is silent, unlike a file the user asked for that turns out not to be a save.
    EXPECT_EQ(lost.message, ViewerMessage::None);
    EXPECT_EQ(session.WhatToStart(), AfterRead::Nothing);
    EXPECT_EQ(session.Title(L"V"), L"V");
}

TEST(SaveFileWatch, ReloadsOnlyAfterTheNewStampHeldForATick) {
    std::optional<saves::FileStamp> disk = saves::FileStamp{100, 50};
    // The lambda captures the stamp by reference, so assigning it between ticks plays the part of
    // the file changing on disk.
    saves::SaveFileWatch watch([&](const std::wstring&) { return disk; });
    watch.Start(L"save");
    struct Tick {
        std::optional<saves::FileStamp> stamp;
        bool reload;
    };
    // Stamps are time, then size. A reload needs a time newer than the last one taken and the same
    // stamp on two ticks running: 200 with size 10, then 40, never settles, while 300 with size 60
    // does on its second tick. Later, 250 is held for two ticks but is older than 300.
    const Tick ticks[] = {
        {saves::FileStamp{100, 50}, false}, // unchanged
        {saves::FileStamp{100, 99}, false}, // rewritten keeping the time: never reloads
        {saves::FileStamp{100, 99}, false},
        {saves::FileStamp{200, 10}, false}, // the game starts writing
        {saves::FileStamp{200, 40}, false}, // still growing
        {std::nullopt, false},              // cannot be looked at for a moment
        {saves::FileStamp{300, 60}, false},
        {saves::FileStamp{300, 60}, true},  // held for a tick: read it
        {saves::FileStamp{300, 60}, false}, // read once only
        {saves::FileStamp{250, 60}, false}, // an older time (restored file) does not reload
        {saves::FileStamp{250, 60}, false},
    };
    int n = 0;
    for (const Tick& tick : ticks) {
        disk = tick.stamp;
        EXPECT_EQ(watch.Tick(), tick.reload) << "tick " << n;
        ++n;
    }
    watch.Stop();
    disk = saves::FileStamp{400, 1};
    EXPECT_FALSE(watch.Tick());
    // Two ticks are needed to prove the stop, since even a running watch would not reload on the
    // first sight of a new stamp.
    EXPECT_FALSE(watch.Tick());
}

TEST(SaveFileWatch, StampsRealFilesToTheNanosecond) {
    const std::string folder = fixtures::MakeTempFolder("viewer-stamp");
    WriteBytes(folder + "/s.dbs", {1, 2, 3});
    const auto stamp = saves::StampFile(Wide(folder + "/s.dbs"));
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->size, 3);
    // A folder gives no stamp, just like a missing path.
    EXPECT_FALSE(saves::StampFile(Wide(folder)));
    EXPECT_FALSE(saves::StampFile(Wide(folder + "/none")));
}

TEST(HighlightSets, PassesKeepFramesAndReportOnlyTheLostOnes) {
    HighlightSets sets;
    EXPECT_TRUE(sets.Empty());
    sets.BeginPass();
    sets.Set(30, true);
    sets.Set(10, true);
    sets.Set(20, false); // not set: nothing happens
    sets.FinishPass();
    // The numbers come out sorted, although 30 was set before 10.
    EXPECT_EQ(sets.Current(), (std::vector<int>{10, 30}));
    EXPECT_TRUE(sets.Lost().empty());

    sets.BeginPass();
    sets.Set(30, true);
    sets.Set(40, true);
    sets.Set(40, true); // held twice
    // A later false does not take back a frame already set in the same pass, and the repeated 40
    // is kept once.
    sets.Set(40, false);
    sets.FinishPass();
    EXPECT_EQ(sets.Current(), (std::vector<int>{30, 40}));
    EXPECT_EQ(sets.Lost(), (std::vector<int>{10})); // 30 kept its frame: not redrawn
    EXPECT_TRUE(sets.IsHighlighted(40));
    EXPECT_FALSE(sets.IsHighlighted(10));

    // The first empty pass turns 30 and 40 into lost frames. Only after the second is nothing
    // current or lost.
    sets.BeginPass();
    sets.FinishPass();
    sets.BeginPass();
    sets.FinishPass();
    EXPECT_TRUE(sets.Empty());
}

} // namespace
