/*
 * Drives the maze creation model by control number and preview click, as a dialog would, and
 * checks what reaches the builder behind it. Most edits wait in the model: Regenerate turns
 * structure edits into a new grid, and Create checks the remaining settings and copies them into
 * the builder's m_locInfo. Clicks act on the builder's cells and marked sets at once, but wall
 * clicks, Save and Create are refused while a structure edit is pending. The last tests cover the
 * part texturing model, which edits one part's materials and hands the outcome over through Apply
 * and Result.
 */
#include "w8/geometry/MazeCreationModel.h"
#include "resources/StringIds.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W8MazeFixtures.h"
#include "w8/geometry/PartTexturingModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

namespace {

// Material numbers count from 0 in this list: 1 is Stone and 2 is Moss, while 3 and 7, used below,
// name no material.
const std::vector<std::wstring> kMaterials{L"Sky", L"Stone", L"Moss"};

// A fresh 6 x 5 maze of 4-pixel passages and 2-pixel walls, every part on existing materials.
void Prepare(CW8LocationMazeGen& gen) {
    fixtures::PrepareSmallMaze(gen);
}

} // namespace

TEST(MazeCreationModel, StructureEditsBlockClicksSavingAndCreatingUntilGenerated) {
    CW8LocationMazeGen gen;
    Prepare(gen);
    MazeCreationModel model(gen, kMaterials);
    // The auto variable holds a copy, not a reference, so it still shows the old grid after the
    // builder's cells change.
    const auto cells = gen.Cells();
    // Control 1150 is the maze width. The edit only marks the structure as changed; the builder's
    // grid stays 6 wide until Regenerate.
    model.SetNumber(1150, 8);
    EXPECT_TRUE(model.StructureChanged());
    EXPECT_EQ(model.Click(8, 3, false), kIdsStructureChanged);
    EXPECT_EQ(gen.Cells(), cells);
    std::wstring error;
    EXPECT_EQ(model.Save(std::filesystem::temp_directory_path() / "never.vlmaze", error),
              kIdsStructureChanged);
    EXPECT_EQ(model.Create(), kIdsStructureChanged);
    // Pixel sizes, floats and checks are no structure edits.
    model.Regenerate();
    // Passages of 6 pixels change the click geometry at once: columns now repeat every 6 + 2 = 8
    // pixels, so x = 9 below lies on the wall line between columns 0 and 1.
    model.SetNumber(1174, 6);
    model.SetFloat(1157, 5.0f);
    model.SetCheck(3008, false);
    EXPECT_FALSE(model.StructureChanged());
    EXPECT_EQ(gen.m_info.nWidth, 8);
    EXPECT_EQ(model.GetNumber(1162), 9);
    const auto before = gen.Cells();
    EXPECT_EQ(model.Click(9, 4, false), 0u);
    EXPECT_NE(gen.Cells(), before);
    EXPECT_EQ(model.Create(), 0u);
    // The float and the check typed before Create show up in the builder only now that Create has
    // returned 0.
    EXPECT_EQ(gen.m_locInfo.fPassageWidth, 5.0f);
    EXPECT_EQ(gen.m_locInfo.bCreateCeiling, 0);
    EXPECT_EQ(gen.m_info.btPassagePixels, 6);
}

TEST(MazeCreationModel, CtrlClicksMarkCellsOnPagesWithAKind) {
    CW8LocationMazeGen gen;
    Prepare(gen);
    MazeCreationModel model(gen, kMaterials);
    const auto cells = gen.Cells();
    // These pages have no feature kind. A Ctrl click there still returns 0, but it must neither
    // toggle a wall nor mark a cell.
    for (int page : {0, 1, 4}) {
        model.SetPage(page);
        EXPECT_EQ(model.Click(9, 9, true), 0u);
    }
    EXPECT_EQ(gen.Cells(), cells);
    for (int kind : {MAZE_FEATURE_LIGHT, MAZE_FEATURE_MONSTER, MAZE_FEATURE_ITEM, MAZE_FEATURE_LOOT})
        EXPECT_TRUE(gen.PreferredSet(kind)->empty());
    model.SetPage(2);
    // With a 2-pixel outer wall and columns repeating every 6 pixels, pixel 9 gives (9 - 2) / 6 =
    // 1 on both axes, so cell (1, 1) is marked. The same click again takes the mark away.
    model.Click(9, 9, true);
    EXPECT_EQ(*gen.PreferredSet(MAZE_FEATURE_LIGHT), (MazeCellSet{{1, 1}}));
    EXPECT_EQ(model.Preview().Get(9, 9), (vl::Rgb{0, 200, 0}));
    model.Click(9, 9, true);
    EXPECT_TRUE(gen.PreferredSet(MAZE_FEATURE_LIGHT)->empty());
    EXPECT_EQ(MazeCreationModel::PageFeatureKind(6), MAZE_FEATURE_LOOT);
    EXPECT_EQ(MazeCreationModel::PageControls(2).front(), 3029);
}

TEST(MazeCreationModel, NumbersKeepTheirFieldsRange) {
    CW8LocationMazeGen gen;
    Prepare(gen);
    MazeCreationModel model(gen, kMaterials);
    const struct {
        int id;
        // Values are typed as long long so that limiting happens before narrowing. Cut to its low
        // 32 bits, 1 << 40 would become 0 instead of the largest int32, and 300 cut to a byte
        // would become 44 instead of 255.
        long long typed, kept;
    } cases[] = {
        {1168, 40000, 32767}, // an int16 count does not wrap
        {1180, -3, 0},
        {1150, 0, 1},
        {1151, 1000, 256},
        {1152, 5000, MazeGenInfo::kMaxRooms},
        {1174, 300, 255},
        {1162, -77, -77},
        {1179, 1LL << 40, std::numeric_limits<std::int32_t>::max()},
        {3035, 7, 2},
    };
    for (const auto& c : cases) {
        model.SetNumber(c.id, c.typed);
        EXPECT_EQ(model.GetNumber(c.id), c.kept) << c.id;
    }
}

TEST(MazeCreationModel, ApplyingChecksMaterialsAndRepairsSizes) {
    CW8LocationMazeGen gen;
    Prepare(gen);
    MazeCreationModel model(gen, kMaterials);
    // A third material with chance 0 that the location lacks still blocks Create; nothing is applied.
    MazePartTexturing part = model.Part(MAZE_PART_DOORWAY_CEILING);
    // Number 3 is one past the end of the three materials.
    part.nMaterial[2] = 3;
    model.SetPart(MAZE_PART_DOORWAY_CEILING, part);
    model.SetFloat(1157, 9.0f);
    EXPECT_EQ(model.Create(), kIdsMissingMaterial);
    // The 9.0 typed above stays in the model: a refused Create leaves the builder at its prepared
    // width of 6.0.
    EXPECT_EQ(gen.m_locInfo.fPassageWidth, 6.0f);
    part.nMaterial[2] = 2;
    model.SetPart(MAZE_PART_DOORWAY_CEILING, part);

    model.SetFloat(1157, -2.0f);                                   // passage width
    model.SetFloat(1159, 0.0f);                                    // wall height
    model.SetFloat(1156, -1.0f);                                   // wall thickness
    // The doorway limits are the repaired sizes, not the typed ones: width 4 and height 3 both
    // come out as 1, because the passage width of -2 and the wall height of 0 have become 1.
    model.SetFloat(1167, 4.0f);                                    // doorway wider than the passage
    model.SetFloat(1171, 3.0f);                                    // doorway higher than the wall
    model.SetFloat(1170, std::numeric_limits<float>::quiet_NaN()); // ignored
    model.SetNumber(1178, 700);
    // A maximum of 200 lies below the minimum of 700, so Create keeps the minimum and stores a
    // maximum of 800.
    model.SetNumber(1179, 200);
    ASSERT_EQ(model.Create(), 0u);
    const W8LocMazeGenInfo& loc = gen.m_locInfo;
    EXPECT_EQ(loc.fPassageWidth, 1.0f);
    EXPECT_EQ(loc.fWallHeight, 1.0f);
    EXPECT_EQ(loc.fWallThickness, 0.0f);
    EXPECT_EQ(loc.fDoorwayWidth, 1.0f);
    EXPECT_EQ(loc.fDoorwayHeight, 1.0f);
    EXPECT_EQ(loc.fLightRadius, 20.0f);
    EXPECT_EQ(loc.nItemPriceMin, 700);
    EXPECT_EQ(loc.nItemPriceMax, 800);
}

TEST(MazeCreationModel, EnablingRulesAndPartRows) {
    CW8LocationMazeGen gen;
    Prepare(gen);
    MazeCreationModel model(gen, kMaterials);
    // Check 3029 governs 1168 and 3036, and check 3022 governs 1162. A governing check stays
    // enabled when it is off, or it could not be switched on again.
    model.SetCheck(3029, false);
    model.SetCheck(3022, true);
    EXPECT_FALSE(model.IsEnabled(1168));
    EXPECT_FALSE(model.IsEnabled(3036));
    EXPECT_TRUE(model.IsEnabled(1162));
    EXPECT_TRUE(model.IsEnabled(3029));
    model.SetCheck(3029, true);
    model.SetCheck(3022, false);
    EXPECT_TRUE(model.IsEnabled(1168));
    EXPECT_FALSE(model.IsEnabled(1162));
    model.SetCheck(3055, false);
    EXPECT_EQ(gen.m_locInfo.btTopsFlags, 3); // the builder waits for Create
    // 3020 and 3021 exclude each other: setting one clears the other.
    model.SetCheck(3021, true);
    EXPECT_FALSE(model.GetCheck(3020));

    MazePartTexturing part;
    part.nMaterial = {1, 2, 7};
    // Fit value 2 concerns the second direction only. The row therefore still prints the first
    // multiplier, with four decimals, and puts the fit text in the last column. The 80, 20 and 0
    // percent are the part's default chances.
    part.btFit = 2;
    part.fMultiplierH = 0.25f;
    model.SetPart(MAZE_PART_WALLS, part);
    EXPECT_EQ(model.PartRow(MAZE_PART_WALLS),
              (std::vector<std::wstring>{L"Walls", L"Stone [80%]", L"Moss [20%]", L"<N/A> [0%]", L"0.2500",
                                         L"Fit to Maze"}));
}

TEST(MazeCreationModel, LoadingLeavesTheStructureClean) {
    // In a folder of this test's own: a fixed name in the system's temporary folder is shared by every run
    // of the test on the machine, so runs at the same time could remove or overwrite each other's file.
    const std::filesystem::path path =
        std::filesystem::path(fixtures::MakeTempFolder("maze-creation-model")) / "model.vlmaze";
    CW8LocationMazeGen gen;
    Prepare(gen);
    MazeCreationModel model(gen, kMaterials);
    // Create is not called before Save, so the 9.5 found after loading shows that Save writes
    // values still waiting in the model.
    model.SetFloat(1159, 9.5f);
    std::wstring error;
    ASSERT_EQ(model.Save(path, error), 0u) << error;
    CW8LocationMazeGen other;
    Prepare(other);
    // A grid of another width makes the later comparison of cells meaningful, and the unfinished
    // edit of 1151 checks that Load drops pending structure changes.
    other.m_info.nWidth = 3;
    other.Generate();
    MazeCreationModel loaded(other, kMaterials);
    loaded.SetNumber(1151, 30);
    ASSERT_TRUE(loaded.Load(path, error)) << error;
    EXPECT_FALSE(loaded.StructureChanged());
    EXPECT_EQ(loaded.GetNumber(1150), 6);
    EXPECT_EQ(loaded.GetFloat(1159), 9.5f);
    EXPECT_EQ(other.Cells(), gen.Cells());
    EXPECT_EQ(loaded.Create(), 0u);
    EXPECT_FALSE(loaded.Load(path.parent_path() / "missing.vlmaze", error));
    std::filesystem::remove(path);
}

TEST(PartTexturingModel, ChancesMustAddUpTo100) {
    // The sum alone does not decide: 120 and -20 add up to 100 and are still refused, because a
    // single chance has to be a percentage itself.
    const struct {
        long long a, b, c;
        unsigned result;
    } cases[] = {
        {80, 20, 0, 0},
        {50, 50, 50, kIdsChancesNot100},
        {356, 0, 0, kIdsChancesNot100}, // not cut to its low byte, 100
        {120, -20, 0, kIdsChancesNot100},
    };
    for (const auto& c : cases) {
        PartTexturingModel model(MazePartTexturing(), MAZE_PART_FLOOR, kMaterials);
        model.SetChance(0, c.a);
        model.SetChance(1, c.b);
        model.SetChance(2, c.c);
        EXPECT_EQ(model.Apply(), c.result) << c.a;
    }
}

TEST(PartTexturingModel, FittedMultiplierIsDisabledButKeptAndPickersMayBeCancelled) {
    MazePartTexturing part;
    part.btFit = 0;
    PartTexturingModel model(part, MAZE_PART_DOORWAY_FACADE, kMaterials);
    EXPECT_EQ(model.PartName(), L"Doorway Facade");
    model.SetFitted(false, true);
    EXPECT_FALSE(model.MultiplierEnabled(false));
    EXPECT_TRUE(model.MultiplierEnabled(true));
    // The multiplier can be set while its control is disabled by fitting; Result carries both the
    // fit bit and the 0.75.
    model.SetMultiplier(false, 0.75f);
    model.PickMaterial(1, -1); // the picker was cancelled
    model.PickMaterial(2, 2);
    ASSERT_EQ(model.Apply(), 0u);
    EXPECT_EQ(model.Result().btFit, 1);
    EXPECT_EQ(model.Result().fMultiplierH, 0.75f);
    // Slots 0 and 1 keep their default material 1, as the cancelled picker passed -1 for slot 1;
    // only slot 2 was picked.
    EXPECT_EQ(model.Result().nMaterial, (std::array<std::int16_t, 3>{1, 1, 2}));
    EXPECT_EQ(model.MaterialName(2), L"Moss");
}
