/*
 * Checks how a generated maze adds lights and items to a location, and in which order the editor
 * asks its pages to take part. The first tests prepare a small seeded maze, adjust its settings
 * and pass it to real light and item pages that share one editor, then compare counts, fields and
 * file contents. The last test swaps in pages that merely log the request, so it sees the order of
 * calls and the early stop without placing anything. Settings have to be changed after Prepare and
 * before AddMazeEntities reads them.
 */
#include "app/W8GameStore.h"
#include "app/W8Records.h"
#include "tests/fixtures/LocationEditorHarness.h"
#include "tests/fixtures/W8MazeFixtures.h"
#include "w8/geometry/W8LocationMazeGen.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/location/entity_pages/W8LocationItemsPage.h"
#include "w8/location/entity_pages/W8LocationLightsPage.h"

#include <gtest/gtest.h>

namespace {

// A fresh 6 x 5 maze of a fixed seed, with the entity settings at their defaults.
void Prepare(CW8LocationMazeGen& maze) {
    fixtures::PrepareSmallMaze(maze);
    // The random source belongs to the maze, so a fixed seed makes a run repeatable; the test that
    // compares two runs depends on it.
    maze.m_rand.Seed(77);
}

// Puts a lights page and an items page on one editor. They share its level data and its undo list,
// so steps of both pages lie in one sequence.
struct MazePages {
    explicit MazePages(const std::string& name) : editor(name), lights(editor), items(editor) {
        // The casts give both pointers one common type, without which the braced list could not be
        // used in the loop.
        for (W8LocationPageController* page : {static_cast<W8LocationPageController*>(&lights),
                                               static_cast<W8LocationPageController*>(&items)}) {
            page->SetVisible(true);
            page->UpdateContents();
        }
    }
    // The caller names the page that owns the next step, because the lookup returns that page for
    // any kind. Undo therefore has to go through the pages in the reverse of the order in which
    // they acted.
    bool Replay(bool undo, W8LocationPageController& page) {
        std::wstring status;
        std::uint32_t colour = 0;
        const auto pageOf = [&page](int) { return &page; };
        return undo ? editor.model->UndoStep(pageOf, status, colour)
                    : editor.model->RedoStep(pageOf, status, colour);
    }
    std::size_t Steps() { return editor.model->Undo().GetStepCount(); }
    // Comes first because both pages are constructed from it.
    fixtures::FakeLocationEditor editor;
    W8LocationLightsPage lights;
    W8LocationItemsPage items;
};

TEST(LocationMazeEntities, LightsAndItemsAreOneStepEachAndUndoExactly) {
    MazePages pages("maze-entities-step");
    CW8LocationMazeGen maze;
    Prepare(maze);
    maze.m_locInfo.nLights = 4;
    maze.m_locInfo.nItemBundles = 3;
    // A range from 0 to 1000000 is meant to leave plenty of items to choose from, so the
    // scattering does not end early for want of a match.
    maze.m_locInfo.nItemPriceMin = 0;
    maze.m_locInfo.nItemPriceMax = 1000000;
    const std::size_t lightsBefore = pages.editor.GetPVL().Lights().size();
    const int itemsBefore = pages.editor.GetSTS().ItemCount();
    const auto before = pages.editor.Files();

    // The result is -1 even on success: these pages have no terrain mesh to report. Success shows
    // in the counts that follow.
    EXPECT_EQ(pages.lights.AddMazeEntities(maze), -1);
    ASSERT_EQ(pages.editor.GetPVL().Lights().size(), lightsBefore + 4);
    const W8LocationLight& first = pages.editor.GetPVL().Lights()[lightsBefore];
    EXPECT_EQ(first.GetName(), maze.MakeObjectName("ML", 0));
    EXPECT_EQ(first.GetInitiallyActive(), 1);
    EXPECT_EQ(first.GetRadius(), maze.m_locInfo.fLightRadius);
    EXPECT_EQ(pages.lights.Rows().size(), lightsBefore + 4) << "the page shows them";
    // Taken between the two steps, so undoing the items alone can be checked separately from
    // undoing the lights.
    const auto afterLights = pages.editor.Files();

    EXPECT_EQ(pages.items.AddMazeEntities(maze), -1);
    const int added = pages.editor.GetSTS().ItemCount() - itemsBefore;
    EXPECT_GE(added, 3);
    // Three bundles hold at least one item each and at most three, so between 3 and 9 items are
    // added.
    EXPECT_LE(added, 3 * 3) << "at most items-in-a-bundle per bundle";
    const CW8LevelSTS& sts = pages.editor.GetSTS();
    for (int i = itemsBefore; i < sts.ItemCount(); ++i) {
        const std::size_t at = sts.ItemOffset(i);
        // Ids run one ahead of the index: the item at index 0 has id 1, and new items carry the
        // sequence on without a gap.
        EXPECT_EQ(sts.GetField(at, W8StsItemLayout::kId), i + 1);
        const std::int64_t item = sts.GetField(at, W8StsItemLayout::kType);
        ASSERT_LT(item, pages.editor.store->GetCount(W8Database::Items));
        EXPECT_LT(RecordView(pages.editor.store->GetItem(int(item)), W8ItemLayout::kSize)
                      .GetInt(W8ItemLayout::kType),
                  21);
    }
    const auto afterItems = pages.editor.Files();

    // The items were added last, so they are undone first; redo then starts with the lights.
    ASSERT_TRUE(pages.Replay(true, pages.items));
    EXPECT_EQ(pages.editor.Files(), afterLights);
    ASSERT_TRUE(pages.Replay(true, pages.lights));
    EXPECT_EQ(pages.editor.Files(), before);
    EXPECT_EQ(pages.lights.Rows().size(), lightsBefore);
    ASSERT_TRUE(pages.Replay(false, pages.lights));
    ASSERT_TRUE(pages.Replay(false, pages.items));
    EXPECT_EQ(pages.editor.Files(), afterItems);
}

TEST(LocationMazeEntities, NothingToPlaceAddsNothingAndRecordsNoStep) {
    struct Case {
        const char* name;
        void (*set)(W8LocMazeGenInfo&);
    };
    const Case cases[] = {
        {"no lights", [](W8LocMazeGenInfo& i) { i.nLights = 0; }},
        {"no bundles", [](W8LocMazeGenInfo& i) { i.nItemBundles = 0; }},
        // Zero items in a bundle once divided by zero.
        {"no items in a bundle", [](W8LocMazeGenInfo& i) { i.nItemsPerBundle = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MazePages pages(std::string("maze-entities-none-") + std::to_string(&c - cases));
        CW8LocationMazeGen maze;
        Prepare(maze);
        c.set(maze.m_locInfo);
        // Switches off the other kind so that a single setting is under test. In the third case
        // the bundle count is left alone, so the items page really meets bundles of zero items.
        if (maze.m_locInfo.nLights == 0)
            maze.m_locInfo.nItemBundles = 0;
        else
            maze.m_locInfo.nLights = 0;
        const auto before = pages.editor.Files();
        const std::size_t steps = pages.Steps();
        pages.lights.AddMazeEntities(maze);
        pages.items.AddMazeEntities(maze);
        EXPECT_EQ(pages.editor.Files(), before);
        EXPECT_EQ(pages.Steps(), steps);
    }
}

TEST(LocationMazeEntities, NoItemInThePriceRangeStopsTheScattering) {
    MazePages pages("maze-entities-price");
    CW8LocationMazeGen maze;
    Prepare(maze);
    // Both limits still fit in a signed 32-bit number, whose largest value is 2147483647, but no
    // item is that expensive. The call must return without a match instead of drawing items
    // forever.
    maze.m_locInfo.nItemPriceMin = 2000000000;
    maze.m_locInfo.nItemPriceMax = 2000000001;
    const int before = pages.editor.GetSTS().ItemCount();
    pages.items.AddMazeEntities(maze);
    EXPECT_EQ(pages.editor.GetSTS().ItemCount(), before);
}

TEST(LocationMazeEntities, OneSeedGivesTheSameEntities) {
    std::vector<std::vector<std::uint8_t>> files[2];
    // Both runs use a new location and a new maze and ask the lights before the items. Swapping
    // that order in one run could change which random numbers each page receives.
    for (int run = 0; run < 2; ++run) {
        MazePages pages("maze-entities-seed-" + std::to_string(run));
        CW8LocationMazeGen maze;
        Prepare(maze);
        maze.m_locInfo.nItemPriceMax = 1000000;
        pages.lights.AddMazeEntities(maze);
        pages.items.AddMazeEntities(maze);
        files[run] = {pages.editor.GetPVL().BuildFileBytes(), pages.editor.GetSTS().BuildFileBytes()};
    }
    EXPECT_EQ(files[0], files[1]);
}

// A page that only records being asked.
class RecordingPage : public W8LocationPageController {
public:
    // The list is held by reference and shared by the pages of one case, so it must outlive them;
    // that is what puts their requests into one sequence.
    RecordingPage(ILocationEditor& editor, std::vector<int>& asked, int kind, std::int32_t result)
        : W8LocationPageController(editor), m_asked(asked), m_kind(kind), m_result(result) {}
    std::int32_t AddMazeEntities(CW8LocationMazeGen&) override {
        m_asked.push_back(m_kind);
        return m_result;
    }

private:
    std::vector<int>& m_asked;
    int m_kind;
    std::int32_t m_result;
};

// The expected lists hold page kinds in the order of the requests, and comparing whole vectors
// catches a wrong order as well as a missing or extra page.
TEST(LocationMazeEntities, CreateMazeAsksThePagesInOrderAndStopsWithoutTerrain) {
    struct Case {
        std::int32_t terrain;
        bool wayPoints, lights, generators, groups, items, doors, loots;
        std::vector<int> asked;
    };
    // Kind 15 comes first, and its negative result ends the run at once. Otherwise 21 closes the
    // list even with the flags all off. Kind 17 appears with loots but no doors and also with
    // doors but no loots. Terrain 0 in the last case is a valid mesh, so only a negative result
    // may stop the maze.
    const Case cases[] = {
        {-1, true, true, true, true, true, true, true, {15}},
        {3, true, true, true, true, true, false, true, {15, 27, 19, 13, 12, 1, 17, 21}},
        {3, false, false, false, false, false, false, false, {15, 21}},
        {0, false, true, false, false, true, true, false, {15, 19, 1, 17, 21}},
    };
    fixtures::FakeLocationEditor editor("maze-entities-order");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked.size());
        CW8LocationMazeGen maze;
        Prepare(maze);
        W8LocMazeGenInfo& info = maze.m_locInfo;
        info.bWayPoints = c.wayPoints;
        info.bLights = c.lights;
        info.bMonsterGenerators = c.generators;
        info.bMonsterGroups = c.groups;
        info.bItems = c.items;
        info.bDoors = c.doors;
        info.bLoots = c.loots;
        std::vector<int> asked;
        // Keeps the pages alive until AddMaze has finished with them. Each is allocated
        // separately, so the pointers already handed out stay valid when the vector grows.
        std::vector<std::unique_ptr<RecordingPage>> pages;
        // Pages are made when they are asked for. Only kind 15 reports the terrain index, and
        // AddMaze must pass that same index back.
        const std::int32_t mesh = editor.model->AddMaze(maze, 5, [&](int kind) {
            pages.push_back(
                std::make_unique<RecordingPage>(editor, asked, kind, kind == 15 ? c.terrain : -1));
            return pages.back().get();
        });
        EXPECT_EQ(mesh, c.terrain);
        EXPECT_EQ(asked, c.asked);
    }
}

} // namespace
