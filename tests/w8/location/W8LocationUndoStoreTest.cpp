#include "w8/location/W8LocationUndoStore.h"

#include "platform/GamePath.h"
#include "tests/fixtures/ByteBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A document of a few bytes that counts its changes.
struct TextDocument : IW8UndoDocument {
    Bytes bytes;
    std::uint64_t count = 0;
    bool refuse = false;
    mutable int serialised = 0;

    void Set(const std::string& text) {
        bytes.assign(text.begin(), text.end());
        ++count;
    }
    std::string Text() const { return std::string(bytes.begin(), bytes.end()); }
    std::uint64_t ChangeCount() const override { return count; }
    Bytes Serialise() const override {
        ++serialised;
        return bytes;
    }
    bool Restore(const Bytes& image) override {
        if (refuse)
            return false;
        bytes = image;
        ++count;
        return true;
    }
};

struct UndoStore : ::testing::Test {
    UndoStore() : store(std::unique_ptr<IW8UndoImageBackend>(memory = new W8UndoMemoryBackend)) {
        pvl.Set("loaded pvl");
        sts.Set("loaded sts");
        store.Track(W8LocationUndoStore::kPvl, &pvl);
        store.Track(W8LocationUndoStore::kSts, &sts);
    }
    // One step of the page: the edit of one document.
    bool Edit(TextDocument& doc, const std::string& text, int op = 12) {
        store.BeginStep(op, 0, 1);
        doc.Set(text);
        return store.EndStep();
    }

    W8UndoMemoryBackend* memory;
    W8LocationUndoStore store;
    TextDocument pvl, sts;
};

TEST_F(UndoStore, UndoAndRedoPutBackTheImagesOfTheFilesAStepChanged) {
    EXPECT_FALSE(store.CanUndo());
    ASSERT_TRUE(Edit(pvl, "A"));
    store.BeginStep(8, 4, 1);
    pvl.Set("B");
    sts.Set("B sts");
    ASSERT_TRUE(store.EndStep());
    EXPECT_EQ(store.GetStepCount(), 2u);

    W8LocationUndoStep step = store.Undo();
    EXPECT_EQ(step.operation, 8);
    EXPECT_EQ(step.entityIndex, 4);
    EXPECT_EQ(pvl.Text(), "A");
    EXPECT_EQ(sts.Text(), "loaded sts");
    EXPECT_EQ(store.RestoredSlots(),
              (std::vector<int>{W8LocationUndoStore::kSts, W8LocationUndoStore::kPvl}));
    EXPECT_TRUE(store.CanRedo());

    // A new step after an undo drops the redo history.
    ASSERT_TRUE(Edit(pvl, "C"));
    EXPECT_FALSE(store.CanRedo());
    EXPECT_EQ(store.Undo().operation, 12);
    EXPECT_EQ(pvl.Text(), "A");
    store.Undo();
    EXPECT_EQ(pvl.Text(), "loaded pvl");
    EXPECT_FALSE(store.CanUndo());
    EXPECT_EQ(store.Undo().operation, kOpNone);
    store.Redo();
    store.Redo();
    EXPECT_EQ(pvl.Text(), "C");
    EXPECT_EQ(store.Redo().operation, kOpNone);
    // The steps share their images: two steps and the loaded contents are three images of the PVL, two
    // of the STS (dropped B's images went).
    EXPECT_EQ(memory->images.size(), 3u + 1u);
}

TEST_F(UndoStore, NestedStepsFoldAndCancelPutsBack) {
    ASSERT_TRUE(store.BeginStep(0, 1, 1));
    pvl.Set("outer");
    ASSERT_TRUE(store.BeginStep(12, 2, 1)); // a page calls another page's edit inside its own
    sts.Set("inner");
    ASSERT_TRUE(store.EndStep());
    EXPECT_FALSE(store.IsReady());
    EXPECT_FALSE(store.CanUndo());
    ASSERT_TRUE(store.EndStep());
    EXPECT_FALSE(store.EndStep()) << "no step open";
    EXPECT_EQ(store.GetStepCount(), 1u);
    EXPECT_EQ(store.Undo().operation, 0);
    EXPECT_EQ(pvl.Text(), "loaded pvl");
    EXPECT_EQ(sts.Text(), "loaded sts");
    store.Redo();

    store.BeginStep(10, 0, 1);
    pvl.Set("half done");
    store.CancelStep();
    EXPECT_EQ(pvl.Text(), "outer");
    EXPECT_TRUE(store.IsReady());
    EXPECT_EQ(store.GetStepCount(), 1u);
    // A step that changed nothing records nothing.
    store.BeginStep(0, 0, 1);
    EXPECT_TRUE(store.EndStep());
    EXPECT_EQ(store.GetStepCount(), 1u);
}

TEST_F(UndoStore, ChangesOutsideAnyStepBecomeAStepOfTheirOwn) {
    sts.Set("edited on a page without undo");
    EXPECT_TRUE(store.CanUndo());
    ASSERT_TRUE(Edit(pvl, "A", 8));
    EXPECT_EQ(store.GetStepCount(), 2u);
    EXPECT_EQ(store.Undo().operation, 8);
    EXPECT_EQ(sts.Text(), "edited on a page without undo");
    const W8LocationUndoStep own = store.Undo();
    EXPECT_EQ(own.operation, 12);
    EXPECT_EQ(own.entityKind, 0);
    EXPECT_EQ(sts.Text(), "loaded sts");
    // An undo first records what changed since the last step, so that is not lost either.
    store.Redo();
    store.Redo();
    pvl.Set("typed after");
    store.Undo();
    EXPECT_EQ(pvl.Text(), "A");
    store.Redo();
    EXPECT_EQ(pvl.Text(), "typed after");
}

TEST_F(UndoStore, AFailedImageWriteCancelsTheStep) {
    ASSERT_TRUE(Edit(pvl, "A"));
    memory->failWrites = 1;
    store.BeginStep(12, 0, 1);
    sts.Set("B sts");
    pvl.Set("B");
    EXPECT_FALSE(store.EndStep());
    EXPECT_FALSE(store.Error().empty());
    EXPECT_EQ(pvl.Text(), "A");
    EXPECT_EQ(sts.Text(), "loaded sts");
    EXPECT_TRUE(store.IsReady());
    EXPECT_EQ(store.GetStepCount(), 1u);
    EXPECT_FALSE(store.CanRedo());
}

TEST_F(UndoStore, ALostImageRefusesTheUndoAndCutsTheHistoryThere) {
    ASSERT_TRUE(Edit(pvl, "A"));
    ASSERT_TRUE(Edit(pvl, "B"));
    ASSERT_TRUE(Edit(pvl, "C"));
    store.Undo(); // back to B
    // The image of A (the before of step 2) is gone, as after a crash.
    std::erase_if(memory->images, [](const auto& image) { return image.second == Bytes{'A'}; });
    EXPECT_EQ(store.Undo().operation, kOpNone);
    EXPECT_FALSE(store.Error().empty());
    EXPECT_EQ(pvl.Text(), "B");
    EXPECT_FALSE(store.CanUndo());
    EXPECT_TRUE(store.CanRedo());
    store.Redo();
    EXPECT_EQ(pvl.Text(), "C");
}

TEST_F(UndoStore, CapsDropTheOldestSteps) {
    store.SetCaps(3, 0);
    for (const char* text : {"1", "2", "3", "4", "5"})
        ASSERT_TRUE(Edit(pvl, text));
    EXPECT_EQ(store.GetStepCount(), 3u);
    while (store.CanUndo())
        store.Undo();
    EXPECT_EQ(pvl.Text(), "2");
    // Images no step holds are gone: 2, 3, 4, 5 of the PVL and the loaded STS.
    EXPECT_EQ(memory->images.size(), 5u);
    store.SetCaps(0, 1);
    ASSERT_TRUE(Edit(pvl, "6")); // a byte cap keeps the newest step at least
    EXPECT_EQ(store.GetStepCount(), 1u);
}

TEST_F(UndoStore, ResetStartsFromThePresentContents) {
    ASSERT_TRUE(Edit(pvl, "A"));
    pvl.Set("rebuilt");
    store.Reset();
    EXPECT_FALSE(store.CanUndo());
    EXPECT_FALSE(store.CanRedo());
    ASSERT_TRUE(Edit(pvl, "B"));
    store.Undo();
    EXPECT_EQ(pvl.Text(), "rebuilt");
    store.Clear();
    EXPECT_TRUE(memory->images.empty());
}

TEST_F(UndoStore, EachStateKeepsItsMarkAndAStateLeftBehindNeverComesBack) {
    int heard = 0;
    store.SetChangeListener([&heard] { ++heard; });
    const std::uint64_t opened = store.StateMark();
    ASSERT_TRUE(Edit(pvl, "A"));
    const std::uint64_t a = store.StateMark();
    EXPECT_NE(a, opened);
    EXPECT_EQ(heard, 1);
    store.Undo();
    EXPECT_EQ(store.StateMark(), opened);
    store.Redo();
    EXPECT_EQ(store.StateMark(), a);
    EXPECT_EQ(heard, 3);
    // A change outside any step leaves the mark until the history records it.
    sts.Set("typed");
    EXPECT_TRUE(store.HasUnrecordedChanges());
    EXPECT_EQ(store.StateMark(), a);
    EXPECT_TRUE(store.FlushUnrecorded());
    EXPECT_FALSE(store.HasUnrecordedChanges());
    const std::uint64_t typed = store.StateMark();
    EXPECT_NE(typed, a);
    // A new step after an undo drops the redo: the state it led to is gone for good.
    store.Undo();
    ASSERT_TRUE(Edit(pvl, "B"));
    EXPECT_NE(store.StateMark(), typed);
    EXPECT_NE(store.StateMark(), a);
    // A reset keeps the mark of unchanged documents and gives changed ones a new one.
    const std::uint64_t b = store.StateMark();
    store.Reset();
    EXPECT_EQ(store.StateMark(), b);
    pvl.Set("rebuilt");
    store.Reset();
    EXPECT_NE(store.StateMark(), b);
    EXPECT_FALSE(store.HasUnrecordedChanges());
}

TEST_F(UndoStore, TheOldestStepDroppedLeavesTheMarkOfTheStateAfterIt) {
    store.SetCaps(2, 0);
    std::vector<std::uint64_t> marks;
    for (const char* text : {"1", "2", "3"}) {
        ASSERT_TRUE(Edit(pvl, text));
        marks.push_back(store.StateMark());
    }
    while (store.CanUndo())
        store.Undo();
    EXPECT_EQ(pvl.Text(), "1");
    EXPECT_EQ(store.StateMark(), marks[0]);
    // An image lost cuts the history at the state the undo could not leave, which keeps its mark.
    store.Redo();
    store.Redo();
    std::erase_if(memory->images, [](const auto& image) { return image.second == Bytes{'2'}; });
    EXPECT_EQ(store.Undo().operation, kOpNone);
    EXPECT_EQ(store.StateMark(), marks[2]);
}

// The editor's documents may be destroyed before its history: forgetting them reads none of them.
TEST_F(UndoStore, ClearAndTheDestructorReadNoDocument) {
    ASSERT_TRUE(Edit(pvl, "A"));
    pvl.serialised = sts.serialised = 0;
    store.Clear();
    EXPECT_EQ(pvl.serialised + sts.serialised, 0);
    EXPECT_TRUE(memory->images.empty());
    EXPECT_FALSE(store.CanUndo());

    auto owned = std::make_unique<W8LocationUndoStore>();
    owned->Track(W8LocationUndoStore::kPvl, &pvl);
    owned->BeginStep(12, 0, 1);
    pvl.Set("B");
    ASSERT_TRUE(owned->EndStep());
    pvl.Set("changed outside a step");
    pvl.serialised = 0;
    owned.reset();
    EXPECT_EQ(pvl.serialised, 0);
}

TEST(W8LocationUndoStoreTest, StepTexts) {
    W8LocationUndoStep step;
    step.entityKind = 1;
    step.operation = 8;
    EXPECT_EQ(W8LocationUndoStore::GetStepText(step), L"Item Addition is Performed");
    EXPECT_EQ(W8LocationUndoStore::UndoRedoStepText(true, step), L"Item Addition is Undone");
    step.operation = 41;
    EXPECT_EQ(W8LocationUndoStore::UndoRedoStepText(false, step),
              L"Item Recalculation of Lighting and Sun Light is Redone");
    EXPECT_EQ(W8LocationUndoStore::GetOperationName(42), L"Massive Change");
    EXPECT_EQ(W8LocationUndoStore::GetOperationName(43), L"");
}

TEST(W8UndoFileBackendTest, ImagesAreCheckedAndTheFolderGoesWithTheBackend) {
    namespace fs = std::filesystem;
    const fs::path parent = fs::path(fixtures::MakeTempFolder("undo-files"));
    // A folder left by a process that is gone is swept; one of a running process stays.
    fs::create_directories(parent / "999999999-1");
    fs::create_directories(parent / ("1-1")); // init runs always
    std::wstring folder;
    {
        W8UndoFileBackend backend(vl::PathText(parent));
        folder = backend.Folder();
        EXPECT_FALSE(fs::exists(parent / "999999999-1"));
        EXPECT_TRUE(fs::exists(parent / "1-1"));
        std::wstring why;
        const Bytes image = {1, 2, 3, 4, 5};
        ASSERT_TRUE(backend.Write(7, image, why));
        Bytes read;
        ASSERT_TRUE(backend.Read(7, read, why));
        EXPECT_EQ(read, image);
        // A file cut short (a full disk, a crash) is told from a good one.
        const fs::path file = vl::WidePath(folder) / "7.dat";
        fs::resize_file(file, fs::file_size(file) - 1);
        EXPECT_FALSE(backend.Read(7, read, why));
        EXPECT_FALSE(why.empty());
        EXPECT_FALSE(backend.Read(8, read, why));
        backend.Remove(7);
        EXPECT_EQ(backend.BytesHeld(), 0u);
    }
    EXPECT_FALSE(fs::exists(vl::WidePath(folder)));
    EXPECT_TRUE(fs::exists(parent));
}

TEST(W8UndoFileBackendTest, ImagesGoOnlyIntoAFolderOfItsOwnBehindNoLink) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(fixtures::MakeTempFolder("undo-links"));
    const Bytes image = {1, 2, 3};
    std::wstring why;
    {
        // The folder is new and this user's alone.
        W8UndoFileBackend backend(vl::PathText(root / "own"));
        ASSERT_FALSE(backend.Folder().empty());
        EXPECT_EQ(fs::status(vl::WidePath(backend.Folder())).permissions() & fs::perms::all,
                  fs::perms::owner_all);
        EXPECT_TRUE(backend.Write(1, image, why));
    }
    // A parent laid out as a link elsewhere takes no image, and nothing lands where the link points.
    fs::create_directories(root / "elsewhere");
    fs::create_directory_symlink(root / "elsewhere", root / "linked");
    W8UndoFileBackend linked(vl::PathText(root / "linked"));
    EXPECT_TRUE(linked.Folder().empty());
    EXPECT_FALSE(linked.Write(1, image, why));
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(fs::is_empty(root / "elsewhere"));
}

} // namespace
