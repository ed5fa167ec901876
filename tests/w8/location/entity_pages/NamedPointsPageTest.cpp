/*
 * Drives the named points page through a fake location editor and checks what ends up in the level
 * data. A fixture pairs the editor with a page already shown and filled. One test runs a table of
 * commands and compares the editor's files before the command, after undoing it and after redoing
 * it. The other covers name checks and the numbering of pasted points.
 */
#include "w8/location/entity_pages/NamedPointsPageController.h"

#include "app/RecordLayout.h"
#include "tests/fixtures/LocationEditorHarness.h"
#include "w8/levels/PvlRecordWalk.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/location/W8EntityClipboard.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace L = W8PvlNamedPointLayout;

// The demo courtyard has the points "entry" and "exit"; the hall has "entry".
struct PointsPage {
    explicit PointsPage(const std::string& name, int location = 0) : editor(name, location), page(editor) {
        page.SetVisible(true);
        page.UpdateContents();
    }
    // An index with no point gives an empty string, so a wrong index fails the name comparison
    // without dereferencing null.
    std::string Name(int index) {
        const auto* point = editor.GetPVL().GetNamedPosPoint(index);
        return point ? RecordView(point->data(), point->size()).GetNarrow(L::kName) : std::string();
    }
    std::size_t Count() { return editor.GetPVL().NamedPoints().size(); }
    bool Replay(bool undo) { return editor.Replay(page, undo); }
    // Must stay declared before page: members are built in declaration order, and page is
    // constructed from editor.
    fixtures::FakeLocationEditor editor;
    NamedPointsPageController page;
};

TEST(NamedPointsPage, EveryCommandIsUndoneAndRedoneExactly) {
    const std::vector<std::pair<const char*, std::function<bool(PointsPage&)>>> commands = {
        {"add a copy of the highlighted point",
         [](PointsPage& p) {
             // The callback takes the place of the edit dialog; index -1 marks a point that is not
             // in the level yet, and returning true accepts it.
             p.page.SetEditPoint(
                 [](NamedPointsPageController::Record&, std::int32_t index) { return index == -1; });
             return p.page.AddNewPoint(0) == 2 && p.Name(2) == "entry1";
         }},
        {"rename",
         [](PointsPage& p) {
             p.page.SetEditPoint([](NamedPointsPageController::Record& record, std::int32_t) {
                 RecordView(record.data(), record.size()).SetNarrow(L::kName, "gate");
                 return true;
             });
             return p.page.ModifyPoint(1) && p.page.Rows()[1].cells[0] == L"gate";
         }},
        {"delete",
         [](PointsPage& p) {
             // The answer has to be queued before DeletePoint asks for confirmation. With "entry"
             // gone, "exit" moves down to index 0.
             p.editor.answers = {vl::kIdYes};
             return p.page.DeletePoint(0, true) && p.Name(0) == "exit";
         }},
        {"move and turn",
         [](PointsPage& p) {
             p.page.BeginTransform(kTransformMove);
             p.page.MoveSelection({1, 2, 3});
             p.page.EndTransform(kTransformMove);
             p.page.BeginTransform(kTransformRotate);
             p.page.RotateSelection({0, 1, 0}, 0.75f);
             p.page.EndTransform(kTransformRotate);
             return p.page.GetEntityPosition(0).z == 3;
         }},
        {"paste three, one step each",
         [](PointsPage& p) {
             // Index 6 matches no point in the two-point courtyard, so three of the four are
             // pasted: 2 + 3 = 5. The second copy of "entry" lands last, as "entry2".
             GetW8EntityClipboard().Copy(0, NamedPointsPageController::kKind, {0, 1, 0, 6});
             p.page.PasteFromClipboard();
             return p.Count() == 5 && p.Name(4) == "entry2";
         }},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        PointsPage p(std::string("points-step-") + name);
        ASSERT_EQ(p.page.Rows().size(), 2u);
        const auto before = p.editor.Files();
        const std::size_t steps = p.editor.model->Undo().GetStepCount();
        ASSERT_TRUE(command(p));
        const auto after = p.editor.Files();
        ASSERT_NE(before, after);
        // A command may record several steps, as the paste does, so undo runs back to the starting
        // position instead of once.
        while (p.editor.model->Undo().GetPosition() > steps)
            ASSERT_TRUE(p.Replay(true));
        EXPECT_EQ(p.editor.Files(), before);
        while (p.editor.model->Undo().CanRedo())
            ASSERT_TRUE(p.Replay(false));
        EXPECT_EQ(p.editor.Files(), after);
    }
}

TEST(NamedPointsPage, NamesAreUniqueWithoutRegardToCase) {
    PointsPage p("points-names");
    // The last argument is the index of the point being named, whose own name doesn't count as a
    // clash; "entry" belongs to point 0, so point 1 is refused.
    EXPECT_FALSE(NamedPointsPageController::CheckName(p.editor.GetPVL(), L"ENTRY", 1));
    EXPECT_TRUE(NamedPointsPageController::CheckName(p.editor.GetPVL(), L"Entry", 0)) << "its own name";
    EXPECT_FALSE(NamedPointsPageController::CheckName(p.editor.GetPVL(), L"", -1));
    EXPECT_NE(NamedPointsPageController::NameMessage().find(L"Named Position Point"), std::wstring::npos);

    // The last of three pasted points goes alone with its undo.
    GetW8EntityClipboard().Copy(1, NamedPointsPageController::kKind, {0});
    p.page.PasteFromClipboard();
    p.page.PasteFromClipboard();
    p.page.PasteFromClipboard();
    ASSERT_EQ(p.Count(), 5u);
    EXPECT_EQ(p.Name(2), "entry1");
    EXPECT_EQ(p.Name(4), "entry3");
    ASSERT_TRUE(p.Replay(true));
    EXPECT_EQ(p.Count(), 4u);
    EXPECT_EQ(p.Name(3), "entry2");
}

} // namespace
