#include "w8/location/W8LocationDocument.h"

#include "app/StringTable.h"
#include "tests/fixtures/LocationEditorHarness.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The document of the demo location with steps that change one file and nothing a page keeps.
struct DocumentSteps : ::testing::Test {
    fixtures::FakeLocationEditor editor{"DocumentSteps"};

    // One step: the location's underwater flag turned over.
    void Step() {
        W8LocationUndoStore& undo = editor.GetUndoStore();
        undo.BeginStep(kOpModification, -1, 15);
        editor.GetPVL().SetUnderwater(editor.GetPVL().GetUnderwater() ? 0 : 1);
        ASSERT_TRUE(undo.EndStep());
    }
    bool Replay(bool undo) {
        std::wstring status;
        std::uint32_t colour = 0;
        const auto noPage = [](int) { return static_cast<W8LocationPageController*>(nullptr); };
        return undo ? editor.model->UndoStep(noPage, status, colour)
                    : editor.model->RedoStep(noPage, status, colour);
    }
    bool Save() {
        editor.answers = {vl::kIdYes};
        return editor.Save();
    }
};

TEST_F(DocumentSteps, ModifiedFollowsTheUndoPositionAndSaveMarksIt) {
    EXPECT_FALSE(editor.IsModified());
    Step();
    EXPECT_TRUE(editor.IsModified()) << "a step done";
    ASSERT_TRUE(Replay(true));
    EXPECT_FALSE(editor.IsModified()) << "undone back to the files as opened";
    ASSERT_TRUE(Replay(false));
    EXPECT_TRUE(editor.IsModified()) << "redone";
    ASSERT_TRUE(Save());
    EXPECT_FALSE(editor.IsModified()) << "the save marks the position";
    ASSERT_TRUE(Replay(true));
    EXPECT_TRUE(editor.IsModified()) << "undone past the save";
    ASSERT_TRUE(Replay(false));
    EXPECT_FALSE(editor.IsModified()) << "redone to the saved position";
    // A step after an undo drops the saved state from the history: no position is the saved one then.
    ASSERT_TRUE(Replay(true));
    Step();
    ASSERT_TRUE(Replay(true));
    EXPECT_TRUE(editor.IsModified());
    ASSERT_TRUE(Replay(false));
    EXPECT_TRUE(editor.IsModified());
}

TEST_F(DocumentSteps, ChangesTheHistoryDoesNotHoldKeepTheLocationModifiedUntilSaved) {
    // A file changed outside any step is modified before the history records it.
    editor.GetPVL().SetUnderwater(editor.GetPVL().GetUnderwater() ? 0 : 1);
    EXPECT_TRUE(editor.IsModified());
    ASSERT_TRUE(Save());
    EXPECT_FALSE(editor.IsModified());
    // A change a page keeps beside the files is marked: undoing a step does not take it back.
    Step();
    editor.SetModified(true);
    ASSERT_TRUE(Replay(true));
    EXPECT_TRUE(editor.IsModified());
    ASSERT_TRUE(Save());
    EXPECT_FALSE(editor.IsModified());
    // A declined question saves nothing and keeps the change.
    Step();
    editor.answers = {vl::kIdNo};
    EXPECT_FALSE(editor.Save());
    EXPECT_TRUE(editor.IsModified());
}

// A page that keeps data beside the level files, and records what it is told.
struct PageData : W8LocationPageController {
    PageData(ILocationEditor& editor, int kind, bool saves)
        : W8LocationPageController(editor), kind(kind), saves(saves) {}
    int GetEntityKind() const override { return kind; }
    bool SavePageData() override {
        ++saved;
        return saves;
    }
    std::wstring UnsavedParts() const override { return L"the music"; }
    void OnRelatedEntitiesChanged(int source, const std::set<std::int32_t>*, int, int code) override {
        heard.push_back(source * 100 + code);
    }
    void OnTerrainFacesChanged(const W8TerrainFacesNotice& notice) override { heard.push_back(notice.code); }
    int kind;
    bool saves;
    int saved = 0;
    std::vector<int> heard;
};

TEST_F(DocumentSteps, PageDataIsSavedAfterTheLevelFilesAndAFailureKeepsTheLocationModified) {
    const fs::path pvl = fs::path(editor.game) / "levels" / "arnika" / "arnika2.pvl";
    ASSERT_FALSE(fs::exists(pvl));
    PageData general(editor, 0, false), lights(editor, 19, true);
    editor.SetPage(0, &general);
    editor.AddPage(lights);
    Step();
    ASSERT_FALSE(Save());
    EXPECT_TRUE(fs::exists(pvl)) << "the level files were written first";
    EXPECT_EQ(general.saved, 1);
    EXPECT_EQ(lights.saved, 0) << "the General page's failure stops the save";
    ASSERT_FALSE(editor.messages.empty());
    EXPECT_NE(editor.messages.back().find(L"the music"), std::wstring::npos);
    EXPECT_TRUE(editor.IsModified());
    general.saves = true;
    ASSERT_TRUE(Save());
    EXPECT_EQ(lights.saved, 1);
    EXPECT_FALSE(editor.IsModified());
}

TEST_F(DocumentSteps, NoticesReachThePageOfTheirKind) {
    PageData walls(editor, 18, true), materials(editor, 39, true);
    editor.AddPage(walls);
    editor.AddPage(materials);
    editor.NotifyPageOfType(15, 39, nullptr, 0, 3);
    editor.NotifyPageOfType(15, 13, nullptr, 0, 4); // no page of its own, and no General page here
    W8TerrainFacesNotice notice;
    notice.code = W8TerrainFacesNotice::kMoved;
    editor.NotifyTerrainFaces(notice);
    EXPECT_EQ(materials.heard, std::vector<int>{1503});
    EXPECT_EQ(walls.heard, std::vector<int>{W8TerrainFacesNotice::kMoved});
    editor.SetPage(W8LocationDocument::GetPageIndexForKind(18), nullptr);
    editor.NotifyTerrainFaces(notice);
    EXPECT_EQ(walls.heard.size(), 1u);
}

} // namespace
