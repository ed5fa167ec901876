/*
 * Checks how the rules that texture a landscape by height are created, edited, saved and read
 * back. SettingsHome has to be built before the model, because the model looks for its default
 * file in the folder the environment variable names. Accept writes that default file, while SaveAs
 * and Load take a path of their own. The clean flag ties the tests together: saving or loading a
 * readable file sets it, and an edit or a failed load clears it.
 */
#include "w8/location/terrain_pages/LandscapeTexturingModel.h"

#include "tests/w8/location/terrain_pages/TerrainToolsFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

namespace {

// The user's settings folder of the test, empty at first.
struct SettingsHome {
    // The variable belongs to the whole process and stays set after this object is gone, so a test
    // that needs an empty folder builds its own SettingsHome, with its own name, before the model.
    explicit SettingsHome(const std::string& name) : folder(fixtures::MakeTempFolder(name)) {
        setenv("VORLANE_CONFIG_HOME", folder.c_str(), 1);
    }
    std::string folder;
};

// Returns the first condition of that name. An unknown name gives an empty static condition, so a
// missing rule shows up as a failed value comparison in the caller. Read the result at once, as an
// edit or load may move the conditions.
const W8TexturingCondition& Named(W8LandscapeTexturingModel& model, const std::u16string& name) {
    for (const W8TexturingCondition& c : model.Rules().conditions)
        if (c.GetName() == name)
            return c;
    static W8TexturingCondition none;
    return none;
}

} // namespace

TEST(LandscapeTexturingModel, TheDefaultRulesLiveInTheSettingsFolder) {
    SettingsHome home("landscape-default");
    TerrainToolsFixture t("landscape-default-level");
    W8LandscapeTexturingModel model(&t.editor.GetPVL(), L"");
    EXPECT_FALSE(model.IsClean()) << "no file yet: the default rules, not clean";
    ASSERT_EQ(model.Rules().conditions.size(), 5u);
    const std::u16string names[] = {u"Walls", u"Transition", u"Ground", u"TransitionDown", u"Bottom"};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(model.Rules().conditions[i].GetName(), names[i]);
    const std::vector<std::wstring> cells = model.RowCells(2);
    ASSERT_EQ(cells.size(), 12u);
    EXPECT_EQ(cells[0], L"Ground");
    EXPECT_EQ(cells[1], L"-2.00");
    EXPECT_EQ(cells[6], L"Floor");
    EXPECT_EQ(cells[5], model.MaterialTextureName(model.Rules().conditions[2].nMaterial));

    // OK saves them to the settings folder, and the next opening reads them from there.
    ASSERT_TRUE(model.Accept(0.75f));
    const std::filesystem::path file = std::filesystem::path(home.folder) / "DefaultTexturingInfo.vlti";
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(std::filesystem::path(model.Rules().strPath), file);
    // A second model can know 0.75 only from the file, so this proves the value went to disk and
    // back.
    W8LandscapeTexturingModel again(&t.editor.GetPVL(), L"");
    EXPECT_TRUE(again.IsClean());
    EXPECT_FLOAT_EQ(again.Rules().fMaxShiftDistance, 0.75f);
}

TEST(LandscapeTexturingModel, EditsClearTheCleanFlag) {
    SettingsHome home("landscape-edits");
    W8LandscapeTexturingModel model(nullptr, L"");
    const std::wstring file = (std::filesystem::path(home.folder) / "rules.vlti").wstring();
    ASSERT_TRUE(model.SaveAs(file));
    ASSERT_TRUE(model.IsClean());

    // Both bounds of a condition shift by the same amount: Ground goes from -2..2 to 0.5..4.5, and
    // the lower bound of Walls from 4 to 6.5.
    model.Elevate(2.5f);
    EXPECT_FALSE(model.IsClean());
    EXPECT_FLOAT_EQ(Named(model, u"Ground").fHeightFrom, 0.5f);
    EXPECT_FLOAT_EQ(Named(model, u"Ground").fHeightTo, 4.5f);
    EXPECT_FLOAT_EQ(Named(model, u"Walls").fHeightFrom, 6.5f);

    // Loading drops the unsaved shift, so Ground starts at -2 again.
    ASSERT_TRUE(model.Load(file));
    EXPECT_TRUE(model.IsClean());
    EXPECT_FLOAT_EQ(Named(model, u"Ground").fHeightFrom, -2.0f);

    // A new condition copies the selected one, or starts from the default without a selection.
    EXPECT_EQ(model.AddNew(2), 5);
    EXPECT_EQ(model.Rules().conditions[5].GetName(), u"Ground");
    EXPECT_EQ(model.AddNew(-1), 6);
    const W8TexturingCondition& fresh = model.Rules().conditions[6];
    EXPECT_EQ(fresh.GetName(), u"");
    EXPECT_FLOAT_EQ(fresh.fHeightTo, 10.0f);
    EXPECT_EQ(fresh.nMaterial, 1);
    EXPECT_EQ(fresh.nMethod, 2);
    // Two additions made seven conditions, 0 to 6, so index 7 is refused. Deleting index 1 moves
    // Ground from 2 to 1.
    EXPECT_FALSE(model.Delete(7));
    EXPECT_TRUE(model.Delete(1));
    EXPECT_EQ(model.Rules().conditions.size(), 6u);
    EXPECT_EQ(model.Rules().conditions[1].GetName(), u"Ground");

    // A file that cannot be read gives the default rules, not clean.
    std::ofstream(std::filesystem::path(file), std::ios::binary) << "not rules";
    // The temporary stream above closes at the end of its statement, so the bad text is already on
    // disk here.
    EXPECT_FALSE(model.Load(file));
    EXPECT_EQ(model.Rules().conditions.size(), 5u);
    EXPECT_FALSE(model.IsClean());
}
