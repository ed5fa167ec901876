// The picture editors' rules without a window, on the demo games: what Apply stores (and leaves alone),
// edits that survive reloading the frames, the limits of the list edits in both layouts, the frames view
// and playback, and the record commands with their picture files.

#include "w7/media/PictureEditController.h"

#include "app/FilePaths.h"
#include "app/GameData.h"
#include "platform/AtomicFile.h"
#include "platform/MessageBox.h"
#include "tests/fixtures/MessageLog.h"
#include "tests/fixtures/OpenGameStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using Bytes = std::vector<std::uint8_t>;
using fixtures::DemoGame;

// Holds one demo game's store, the messages the store tells and any message boxes. The callback
// set in the constructor keeps a pointer to this object, so it must stay in place; the unique_ptr
// and the declared destructor make it neither copyable nor movable.
struct PictureGame {
    std::unique_ptr<CGameData> data;
    std::vector<std::wstring> messages;
    fixtures::MessageLog boxes;

    // The store tells the game's messages; no message box is shown meanwhile.
    PictureGame(const std::string& name, DemoGame kind) : data(fixtures::OpenDemoGameStore(name, kind)) {
        // Answers OK to whatever the store asks, so a test never waits for a user and can read the
        // texts afterwards.
        data->SetAsk([this](const std::wstring& text, unsigned) {
            messages.push_back(text);
            return int(vl::kIdOk);
        });
    }
    // Runs at the end of each test that uses the struct, so a box shown at any point fails that
    // test without a check of its own.
    ~PictureGame() { EXPECT_TRUE(boxes.texts.empty()); }

    // The controller works on this game's store. The tests declare it after the game, so it is
    // destroyed first.
    std::unique_ptr<CPictureEditController> Edit(int picture) {
        auto edit = std::make_unique<CPictureEditController>(*data);
        edit->Load(picture);
        return edit;
    }
    // Copies the record out, so a snapshot taken before Apply keeps the old bytes for comparison.
    Bytes Stored(int picture) const {
        const std::uint8_t* record = data->GetPictureRecord(picture);
        return Bytes(record, record + data->GetRecordSize(W7Table::Pictures));
    }
    // Writes to the store directly, past any controller. A failed ASSERT in here leaves only this
    // helper, and the calling test goes on.
    void Store(int picture, const Bytes& record) {
        ASSERT_TRUE(data->SetPictureRecord(picture, record.data(), record.size()));
    }
    std::filesystem::path PictureFile(int picture) const {
        char name[16];
        // The format pads to at least two digits, so picture 5 gives MON05.PIC and picture 123
        // keeps its three digits.
        std::snprintf(name, sizeof name, "MON%.2i.PIC", picture);
        return std::filesystem::path(GetGameFolder()) / name;
    }
};

// The offsets at which two records differ.
std::vector<int> Changed(const Bytes& a, const Bytes& b) {
    // The offsets come out in ascending order, ready to compare with a literal list. Only the
    // common length is compared, so a difference in length is not reported.
    std::vector<int> out;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            out.push_back(int(i));
    return out;
}

TEST(PictureEditController, ApplyStoresTheEditedBytesAndTheFlagsCopy) {
    PictureGame g("picture-controller-apply", DemoGame::W7Dos);
    Bytes record = g.Stored(17);
    // Setting flag 2 turns the flags byte from 1 into 1 + 4 = 5. Since the copy starts out
    // different, finding 5 there as well shows that Apply writes the copy from the flags and
    // doesn't apply the change to its old value.
    record[5] = 0x40; // the copy differs from the flags (1) before the edit
    g.Store(17, record);
    auto edit = g.Edit(17);
    ASSERT_TRUE(edit->IsUsable());
    EXPECT_EQ(edit->DefaultPicture(), 17);
    EXPECT_FALSE(edit->IsModified());
    edit->SetRangeChoice(W7Picture::kAttackRange, 4);
    edit->SetFlag(2, true);
    edit->Set(W7Picture::kUnknownRow3, 1, 300); // typed past a byte: kept at 255
    ASSERT_TRUE(edit->SetFrameCoordinate(35, FrameCoordinate::Y, 198));
    edit->SetSlide(39, {9, 99, 7, 1});
    EXPECT_TRUE(edit->IsModified());
    EXPECT_EQ(g.Stored(17), record) << "nothing reaches the store before Apply";
    ASSERT_TRUE(edit->Apply());
    EXPECT_FALSE(edit->IsModified());
    const Bytes stored = g.Stored(17);
    // The full list proves that no other byte was touched. Offset 165 is 130 + 35, the Y of the
    // frame with index 35, and 322 to 325 are 166 + 39 * 4 onwards, the four bytes of the slide
    // with index 39.
    EXPECT_EQ(Changed(record, stored), (std::vector<int>{1, 4, 5, 165, 322, 323, 324, 325, 341}));
    EXPECT_EQ(stored[4], 5);
    EXPECT_EQ(stored[5], 5);
    EXPECT_EQ(stored[341], 255);
}

TEST(PictureEditController, UnappliedEditsSurviveReloadingTheFrames) {
    PictureGame g("picture-controller-frames-reload", DemoGame::W7Dos);
    auto edit = g.Edit(18);
    edit->Set(W7Picture::kUnknownA, 0, 77);
    edit->SetAnimation(3, 5, 2);
    // What "Edit Frames..." does once the image-file editor changed the file.
    edit->LoadFrames();
    // Loading frames must leave the edited record alone. If it read the record from the store
    // again, both values below would be back to the stored ones and the edit would be lost without
    // notice.
    EXPECT_TRUE(edit->IsModified());
    EXPECT_EQ(edit->Get(W7Picture::kUnknownA), 77);
    EXPECT_EQ(edit->Get(W7Picture::kAnimationFirstSlide, 3), 5);
    EXPECT_EQ(edit->FrameCount(), 2);
}

TEST(PictureEditController, ARangeByteNamingNoRangeIsKept) {
    PictureGame g("picture-controller-range", DemoGame::W7Gold);
    Bytes record = g.Stored(20);
    // A value outside the range choices, put there so that the combo has nothing to select for it.
    record[2] = 12;
    g.Store(20, record);
    auto edit = g.Edit(20);
    edit->SetRangeChoice(W7Picture::kPhaserRange, -1); // the combo shows no selection
    edit->SetRangeChoice(W7Picture::kGloveRange, 10);  // not a choice of the combo
    // A real edit beside the two ignored choices, so the record is written and the range bytes are
    // seen to survive that.
    edit->SetFlag(0, true);
    ASSERT_TRUE(edit->Apply());
    EXPECT_EQ(g.Stored(20)[2], 12);
    EXPECT_EQ(g.Stored(20)[3], record[3]);
}

TEST(PictureEditController, ListEditsInPairsOfLimitsAndOffsets) {
    struct Case {
        const char* name;
        DemoGame game;
        std::function<bool(CPictureEditController&)> edit;
        bool accepted;
        // Compared as a whole with the changed offsets, so an edit that lands in the right place
        // but also touches another byte fails too.
        std::vector<int> offsets; // the bytes Apply changes
    };
    // The expected offsets follow from the record layouts. In W7 the Y values start at 130, so the
    // frame with index 1 is at 131. In W6 the unknown cells start at 83 with five to a row and
    // columns counted from 1, so row index 7, column 5 is 83 + 7 * 5 + 4 = 122.
    const Case cases[] = {
        {"X at 250",
         DemoGame::W7Dos,
         [](auto& e) { return e.SetFrameCoordinate(0, FrameCoordinate::X, 250); },
         true,
         {58}},
        {"X past 250",
         DemoGame::W7Dos,
         [](auto& e) { return e.SetFrameCoordinate(0, FrameCoordinate::X, 251); },
         false,
         {}},
        {"Y at 198",
         DemoGame::W7Dos,
         [](auto& e) { return e.SetFrameCoordinate(1, FrameCoordinate::Y, 198); },
         true,
         {131}},
        {"Y past 198",
         DemoGame::W7Dos,
         [](auto& e) { return e.SetFrameCoordinate(1, FrameCoordinate::Y, 199); },
         false,
         {}},
        {"W7 frame 36",
         DemoGame::W7Dos,
         [](auto& e) { return e.SetFrameCoordinate(35, FrameCoordinate::XMirrored, 9); },
         true,
         {129}},
        {"W7 frame 37",
         DemoGame::W7Dos,
         [](auto& e) { return e.SetFrameCoordinate(36, FrameCoordinate::X, 9); },
         false,
         {}},
        {"W6 frame 25",
         DemoGame::W6,
         [](auto& e) {
             // W6 keeps X and mirrored X side by side: index 24 is at 8 + 24 * 2 = 56, with its
             // mirrored value at 57. The Y values follow from 58, which gives 58 + 24 = 82.
             return e.SetFrameCoordinate(24, FrameCoordinate::X, 1) &&
                    e.SetFrameCoordinate(24, FrameCoordinate::XMirrored, 2) &&
                    e.SetFrameCoordinate(24, FrameCoordinate::Y, 3);
         },
         true,
         {56, 57, 82}},
        {"W6 frame 26",
         DemoGame::W6,
         [](auto& e) { return e.SetFrameCoordinate(25, FrameCoordinate::Y, 3); },
         false,
         {}},
        {"W6 row 1, column 1", DemoGame::W6, [](auto& e) { return e.SetUnknownCell(0, 1, 250); }, true, {83}},
        {"W6 row 8, column 5", DemoGame::W6, [](auto& e) { return e.SetUnknownCell(7, 5, 9); }, true, {122}},
        {"W6 cell past 250", DemoGame::W6, [](auto& e) { return e.SetUnknownCell(7, 5, 251); }, false, {}},
        {"W6 slide 40",
         DemoGame::W6,
         [](auto& e) {
             // The slides take four bytes each from 124, so index 39 starts at 124 + 39 * 4 = 280.
             // SetSlide's result is not used, so the lambda returns true itself.
             e.SetSlide(39, {3, 4, 5, 6});
             return true;
         },
         true,
         {280, 281, 282, 283}},
        {"W6 unknown byte",
         DemoGame::W6,
         [](auto& e) {
             // This byte lies between the last unknown cell at 122 and the first slide at 124.
             e.Set(W7Picture::kUnknownC, 0, 8);
             return true;
         },
         true,
         {123}},
    };
    for (const Case& c : cases) {
        PictureGame g(std::string("picture-controller-lists-") + fixtures::DemoGameFolderName(c.game),
                      c.game);
        // Each case opens its own store and takes its own snapshot, so the changed offsets come
        // from that one edit.
        const Bytes before = g.Stored(3);
        auto edit = g.Edit(3);
        EXPECT_EQ(c.edit(*edit), c.accepted) << c.name;
        // A refused edit must not mark the picture as modified. Apply still succeeds then, and the
        // record stays as it was.
        EXPECT_EQ(edit->IsModified(), c.accepted) << c.name;
        ASSERT_TRUE(edit->Apply());
        EXPECT_EQ(Changed(before, g.Stored(3)), c.offsets) << c.name;
    }
}

TEST(PictureEditController, UntouchedW6UnknownsStayZero) {
    PictureGame g("picture-controller-w6-zero", DemoGame::W6);
    auto edit = g.Edit(2);
    EXPECT_EQ(edit->Get(W7Picture::kUnknownA), 0);
    EXPECT_EQ(edit->DefaultPicture(), 9);
    // Apply without any edit succeeds and must not put values of its own into the bytes checked
    // here.
    ASSERT_TRUE(edit->Apply());
    EXPECT_EQ(g.Stored(2)[4], 0);
    EXPECT_EQ(g.Stored(2)[123], 0);
}

TEST(PictureEditController, PlaybackShowsEachSlidesFrameInTurn) {
    PictureGame g("picture-controller-playback", DemoGame::W7Dos);
    auto edit = g.Edit(17);
    ASSERT_EQ(edit->FrameCount(), 2);
    edit->PlayAnimation(1); // slides 1 to 3: frame 1, frame 2 and none
    ASSERT_TRUE(edit->IsPlaying());
    EXPECT_EQ(edit->PlayingAnimation(), 1);
    std::vector<std::wstring> shown;
    for (int tick = 0; tick < 4; ++tick) {
        // The text is read after the tick, so the first tick shows the first slide and the fourth
        // is back at the start. The third slide has no frame, hence "0 of 2" and a null image, and
        // playback goes on past it.
        edit->PlaybackTick();
        shown.push_back(edit->FramesText() + (edit->ShownFrame() ? L"+" : L"-"));
    }
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"1 of 2+", L"2 of 2+", L"0 of 2-", L"1 of 2+"}));
    // Asking for an animation without slides also stops the one still running.
    edit->PlayAnimation(5); // no slides
    EXPECT_FALSE(edit->IsPlaying());
    edit->PlayAnimation(0);
    EXPECT_TRUE(edit->IsPlaying());
    edit->PlayAnimation(-1);
    EXPECT_FALSE(edit->IsPlaying());
}

TEST(PictureEditController, FramesWrapAndAMissingFileShowsNone) {
    PictureGame g("picture-controller-frames", DemoGame::W7Dos);
    auto edit = g.Edit(0);
    ASSERT_EQ(edit->FrameCount(), 3);
    EXPECT_EQ(edit->FramesText(), L"1 of 3");
    // Stepping back from the first frame goes to the last, and stepping on from there returns to
    // the first.
    edit->PreviousFrame();
    EXPECT_EQ(edit->FramesText(), L"3 of 3");
    edit->NextFrame();
    EXPECT_EQ(edit->FramesText(), L"1 of 3");
    ASSERT_NE(edit->ShownFrame(), nullptr);

    auto missing = g.Edit(5); // the demo has no MON05.PIC
    EXPECT_EQ(missing->FrameCount(), 0);
    EXPECT_EQ(missing->FramesText(), L"");
    EXPECT_EQ(missing->ShownFrame(), nullptr);
    // With no frames there is nothing to wrap around, so the position has to stay at 0.
    missing->NextFrame();
    EXPECT_EQ(missing->CurrentFrame(), 0);
    // A missing file is an ordinary state and not an error; the error text is for a file that
    // exists but can't be read properly, as in the next test.
    EXPECT_TRUE(missing->FrameError().empty());
}

TEST(PictureEditController, ADamagedFrameIsNamedAndShowsEmpty) {
    PictureGame g("picture-controller-damaged", DemoGame::W7Dos);
    Bytes file;
    ASSERT_TRUE(vl::ReadWholeFile(g.PictureFile(18), file, nullptr));
    file.resize(file.size() - 40); // the last frame's pixels end past the file
    ASSERT_TRUE(vl::WriteFileAtomic(g.PictureFile(18), file.data(), file.size(), nullptr));
    auto edit = g.Edit(18);
    EXPECT_EQ(edit->FrameCount(), 2);
    EXPECT_NE(edit->FrameImage(0), nullptr);
    // FrameImage counts from 0 but the message counts from 1, so the frame with index 1 is named
    // "Frame 2". The frame still counts towards FrameCount, which keeps the later indices in step
    // with the file.
    EXPECT_EQ(edit->FrameImage(1), nullptr);
    EXPECT_NE(edit->FrameError().find(L"Frame 2 of MON18.PIC"), std::wstring::npos) << edit->FrameError();
}

TEST(PictureEditController, CreateNewCopiesTheRecordAndItsFileUpTo256Pictures) {
    PictureGame g("picture-controller-create", DemoGame::W7Dos);
    // The demo carries picture files past its records (for the main window's pictures): the new
    // records' names start free here.
    for (int picture = 25; picture <= 28; ++picture)
        std::filesystem::remove(g.PictureFile(picture));
    // The controller shows 17 while the copy is made from 18, so the result can't come from the
    // loaded record by accident.
    auto edit = g.Edit(17);
    PictureFileCopy copied = PictureFileCopy::Failed;
    std::wstring error;
    // The new record goes into the store at once, without Apply, and the controller moves on to
    // it. The index 25 is the first one after the existing records 0 to 24.
    const int created = edit->CreateFrom(18, copied, error);
    ASSERT_EQ(created, 25);
    EXPECT_EQ(copied, PictureFileCopy::Copied);
    EXPECT_EQ(edit->GetIndex(), 25);
    EXPECT_FALSE(edit->IsModified());
    EXPECT_EQ(g.Stored(25), g.Stored(18));
    EXPECT_EQ(edit->FrameCount(), 2) << "the copied file shows";

    // A source without a file: the record is made, no file, and the copy says why.
    const int bare = edit->CreateFrom(5, copied, error);
    ASSERT_EQ(bare, 26);
    EXPECT_EQ(copied, PictureFileCopy::SourceMissing);
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(g.PictureFile(26)));
    EXPECT_EQ(edit->FrameCount(), 0);

    // A file left where the new picture's goes is not replaced unasked.
    const Bytes leftover = {1, 2, 3};
    ASSERT_TRUE(vl::WriteFileAtomic(g.PictureFile(27), leftover.data(), leftover.size(), nullptr));
    error.clear();
    // Creating the record and copying the file are separate results: the record is made even
    // though the copy is held back, and CreateFrom returns its index while the other outcome
    // arrives through copied.
    ASSERT_EQ(edit->CreateFrom(17, copied, error), 27);
    EXPECT_EQ(copied, PictureFileCopy::TargetExists);
    Bytes kept;
    ASSERT_TRUE(vl::ReadWholeFile(g.PictureFile(27), kept, nullptr));
    EXPECT_EQ(kept, leftover);
    // This call overwrites the existing file, so the caller has to ask first. The target is the
    // controller's current picture, 27 by now.
    EXPECT_EQ(edit->CopyFileFrom(17, error), PictureFileCopy::Copied) << "once the user agreed";

    // Picture 5 has no file, so filling up to the limit adds records without copying files.
    while (g.data->GetPictureCount() < 256)
        ASSERT_GE(edit->CreateFrom(5, copied, error), 0);
    // Drops earlier messages, so the single one counted below belongs to the refused picture.
    g.messages.clear();
    EXPECT_EQ(edit->CreateFrom(5, copied, error), -1) << "the 257th picture";
    EXPECT_EQ(g.data->GetPictureCount(), 256);
    ASSERT_EQ(g.messages.size(), 1u);
    EXPECT_EQ(g.messages[0], L"Cannot add new Picture. The amount of Pictures is limited by 256.");
}

TEST(PictureEditController, RecreateTakesTheRecordAsAnUnappliedEdit) {
    PictureGame g("picture-controller-recreate", DemoGame::W7Gold);
    auto edit = g.Edit(2);
    const Bytes before = g.Stored(2);
    // Takes over the bytes of record 19 but keeps index 2, so a later Apply would write them to
    // picture 2. Until then the store still holds the old record.
    ASSERT_TRUE(edit->RecreateFrom(19));
    EXPECT_TRUE(edit->IsModified());
    EXPECT_EQ(edit->GetIndex(), 2);
    EXPECT_EQ(edit->Record(), g.Stored(19));
    EXPECT_EQ(g.Stored(2), before);
    std::wstring error;
    // Unlike the record, the file is copied at once and doesn't wait for Apply. The frames have to
    // be loaded again afterwards for the controller to show it.
    EXPECT_EQ(edit->CopyFileFrom(19, error), PictureFileCopy::Copied);
    edit->LoadFrames();
    EXPECT_EQ(edit->FrameCount(), 2);
}

} // namespace
