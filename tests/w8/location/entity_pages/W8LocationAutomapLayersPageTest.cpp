/*
 * Drives the automap layers page through a fake location editor, with its dialogs replaced by
 * callbacks and canned answers. The fixture shows and fills the page first, because the tests read
 * their results back from its rows. A table of commands runs through one loop that compares the
 * editor's files before the command, after it, after undo and after redo. Texture exclusions are
 * tested apart, since they mark the location as modified without recording an undo step.
 */
#include "w8/location/entity_pages/W8LocationAutomapLayersPage.h"

#include "tests/fixtures/LocationEditorHarness.h"
#include "w8/levels/W8AutomapFilters.h"
#include "w8/location/W8EntityClipboard.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The demo courtyard's automap has the layers 0.5 and 2.5 and leaves "grass.tga" off; the hall's has 1.
struct LayersPage {
    explicit LayersPage(const std::string& name, int location = 0) : editor(name, location), page(editor) {
        page.SetVisible(true);
        page.UpdateContents();
    }
    std::vector<std::wstring> Heights() const {
        std::vector<std::wstring> heights;
        for (const W8PageRow& row : page.Rows())
            heights.push_back(row.cells[0]);
        return heights;
    }
    bool Replay(bool undo) { return editor.Replay(page, undo); }
    // Must stay declared before the page, which is built from it: members are constructed in
    // declaration order and destroyed in reverse, so the editor outlives the page.
    fixtures::FakeLocationEditor editor;
    W8LocationAutomapLayersPage page;
};

TEST(LocationAutomapLayersPage, EveryCommandIsOneStepUndoneAndRedoneExactly) {
    const std::vector<std::pair<const char*, std::function<bool(LayersPage&)>>> commands = {
        {"add",
         [](LayersPage& l) {
             l.page.SetAskHeight([](float& height, float lowest, float highest) {
                 // The midpoint lies within the offered limits whatever they are; the callback
                 // refuses if the limits arrive the wrong way round.
                 height = (lowest + highest) / 2;
                 return lowest <= highest;
             });
             return l.page.AddNewLayer() == 2;
         }},
        {"modify",
         [](LayersPage& l) {
             l.page.SetAskHeight([](float& height, float, float) { return height = 1.25f, true; });
             return l.page.ModifyLayer(1) && l.page.Rows()[1].cells[0] == L"1.2500";
         }},
        {"delete",
         [](LayersPage& l) {
             l.editor.answers = {vl::kIdYes};
             return l.page.DeleteLayer(0, true) && l.Heights() == std::vector<std::wstring>{L"2.5000"};
         }},
        {"move up",
         [](LayersPage& l) {
             l.page.BeginTransform(kTransformMove);
             // A layer has just a height, so of this offset only y may count: 0.5 + 1 gives 1.5,
             // and the 3s on x and z must leave no trace.
             l.page.MoveSelection({3, 1, 3});
             l.page.EndTransform(kTransformMove);
             return l.page.Rows()[0].cells[0] == L"1.5000";
         }},
        {"paste from the other location",
         [](LayersPage& l) {
             // The hall has a single layer, so index 4 names nothing and is passed over; index 0
             // alone adds the 1.0 at the end.
             GetW8EntityClipboard().Copy(1, 32, {0, 4});
             l.page.PasteFromClipboard();
             return l.Heights() == std::vector<std::wstring>{L"0.5000", L"2.5000", L"1.0000"};
         }},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        // A new fixture for each command keeps the step count at exactly 1 and the starting
        // heights known.
        LayersPage layers(std::string("layers-step-") + name);
        ASSERT_EQ(layers.Heights(), (std::vector<std::wstring>{L"0.5000", L"2.5000"}));
        const auto before = layers.editor.Files();
        ASSERT_TRUE(command(layers));
        EXPECT_EQ(layers.editor.model->Undo().GetStepCount(), 1u);
        const auto after = layers.editor.Files();
        ASSERT_NE(before, after);
        ASSERT_TRUE(layers.Replay(true));
        EXPECT_EQ(layers.editor.Files(), before);
        ASSERT_TRUE(layers.Replay(false));
        EXPECT_EQ(layers.editor.Files(), after);
    }
}

TEST(LocationAutomapLayersPage, ExclusionsChangeWithoutUndo) {
    LayersPage layers("layers-exclusions");
    ASSERT_EQ(layers.page.ExclusionRows().size(), 1u);
    EXPECT_EQ(layers.page.ExclusionRows()[0].cells[0], L"grass.tga");
    EXPECT_FALSE(layers.page.AddExclusion(std::wstring(501, L'x'))) << "longer than the dialog allows";
    ASSERT_TRUE(layers.page.AddExclusion(L"fern.tga"));
    ASSERT_TRUE(layers.page.RemoveExclusion(0));
    ASSERT_EQ(layers.page.ExclusionRows().size(), 1u);
    EXPECT_EQ(layers.page.ExclusionRows()[0].cells[0], L"fern.tga");
    EXPECT_TRUE(layers.editor.model->IsModified());
    EXPECT_EQ(layers.editor.model->Undo().GetStepCount(), 0u);
    EXPECT_EQ(layers.page.GetTransformCaps(0), 0x01);
}

} // namespace
