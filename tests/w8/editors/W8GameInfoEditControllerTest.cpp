// The W8 game information rules on the demo W8 game's tables: every value kept within its limits at its
// place in its file, resistance modifiers as constants or fifths of attributes, the class page's skill
// lists without skills 34 to 40, and Save writing only the changed tables into the game folder, while a
// missing or wrongly sized table stays absent.

#include "w8/editors/W8GameInfoEditController.h"

#include "platform/ByteOrder.h"
#include "tests/fixtures/MessageLog.h"
#include "tests/fixtures/OpenGameStore.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// InfoGame writes a demo game into a temporary folder and opens it as the current profile. The
// controller is constructed without a folder or data, so an InfoGame must exist first. Setters
// check a value, keep it in memory and report acceptance by their return value; Save then writes
// the tables that changed. The checks read the controller for values in memory and the files for
// what reached the disk.
struct InfoGame {
    std::string folder;
    std::unique_ptr<CGameData> data;
    explicit InfoGame(const std::string& name)
        : folder(fixtures::WriteDemoGame(fixtures::MakeTempFolder(name), fixtures::DemoGame::W8)),
          data(fixtures::OpenGameProfile(name, folder)) {}
    // Reads the file from disk at each call, so edits show up here only after Save.
    std::vector<std::uint8_t> File(const std::string& name) {
        return fixtures::ReadFile(folder + "/Data/" + name);
    }
    fs::file_time_type Time(const std::string& name) { return fs::last_write_time(folder + "/Data/" + name); }
};

TEST(W8GameInfoEditController, ValuesStayWithinTheirLimitsAndLandAtTheirPlace) {
    InfoGame g("w8-gameinfo-values");
    CW8GameInfoEditController edit{vl::MessageAsk()};
    for (int t = 0; t < kW8GameInfoTableCount; ++t)
        EXPECT_TRUE(edit.Has(W8GameInfo(t))) << t;
    // Limits in pairs: at the limit passes, one past fails.
    struct Case {
        const char* what;
        std::function<bool(int)> set;
        int good, bad;
    };
    // The limits tested are not all upper ones: a race attribute passes at 5 and fails at 4, and a
    // professional skill passes at -1 and fails at -2. The magic level offset is tried at both
    // sides of its range, -255 accepted and 1 refused.
    const Case cases[] = {
        {"class attribute", [&](int v) { return edit.SetClassAttribute(3, 2, v); }, 90, 91},
        {"bonus skill", [&](int v) { return edit.SetBonusSkill(1, v); }, 40, 41},
        {"professional skill", [&](int v) { return edit.SetProfessionalSkill(1, 3, v); }, -1, -2},
        {"class ability", [&](int v) { return edit.SetClassAbility(2, 0, v); }, 31, 32},
        {"magic level offset", [&](int v) { return edit.SetMagicLevelOffset(4, v); }, -255, 1},
        {"experience group", [&](int v) { return edit.SetExperienceGroup(5, v); }, 3, 4},
        {"race attribute", [&](int v) { return edit.SetRaceAttribute(10, 0, v); }, 5, 4},
        {"race ability", [&](int v) { return edit.SetRaceAbility(15, 4, v); }, 0, 32},
        {"skill group", [&](int v) { return edit.SetSkillField(40, W8SkillField::Group, v); }, 4, 5},
        {"skill attribute", [&](int v) { return edit.SetSkillField(0, W8SkillField::Attribute2, v); }, 6, 7},
    };
    // The good value goes first, so a refused one has something to spoil. The class attribute is
    // set to 90 and then refused 91, and the file check after Save still expects 90.
    for (const Case& c : cases) {
        EXPECT_TRUE(c.set(c.good)) << c.what;
        EXPECT_FALSE(c.set(c.bad)) << c.what;
    }
    EXPECT_FALSE(edit.SetRaceAttribute(11, 0, 50)) << "races 11 to 15 have no attribute row";
    EXPECT_FALSE(edit.SetSkillField(34, W8SkillField::ImportMode, 1)) << "skills 34 to 40 are not imported";
    EXPECT_FALSE(edit.SetClassSkill(0, 34, true)) << "the class-skill table has rows for skills 0 to 33";
    EXPECT_FALSE(edit.SetHitPoints(0, 0.5f));
    EXPECT_TRUE(edit.SetHitPoints(0, 12.5f));
    EXPECT_TRUE(edit.SetClassSkill(3, 2, true));
    ASSERT_TRUE(edit.Save());
    const std::vector<std::uint8_t> attributes = g.File("classesattrs.vldat");
    // Rows are classes with seven 32-bit values each, so class 3, attribute 2 is value 3 * 7 + 2 =
    // 23, at byte 23 * 4 = 92.
    EXPECT_EQ(vl::LoadU32(attributes.data() + 92), 90u) << "class 3, attribute 2";
    // This table is laid out the other way round, with a row per skill and 15 classes in it: 2 *
    // 15 + 3 = 33, at byte 33 * 4 = 132.
    EXPECT_EQ(vl::LoadU32(g.File("classesskills.vldat").data() + 132), 1u) << "class 3, skill 2";
    EXPECT_FALSE(edit.HasChanges());
}

TEST(W8GameInfoEditController, ResistanceModifiersAreConstantsOrFifthsOfAttributes) {
    InfoGame g("w8-gameinfo-resists");
    CW8GameInfoEditController edit{vl::MessageAsk()};
    // Values from 1001 to 1006 name an attribute instead of giving a constant, so 1002 is an
    // attribute reference.
    EXPECT_EQ(edit.GetResistance(0, 1).value, 1002);
    EXPECT_TRUE(edit.GetResistance(0, 1).IsAttribute());
    EXPECT_FALSE((W8ResistanceModifier{2, 1000}).IsAttribute()) << "1000 is a constant";
    struct Case {
        W8ResistanceModifier modifier;
        bool ok;
    };
    // All cases write to the same cell in turn. Constants run from -50 to 50, and 1000 falls
    // between the two ranges: too large for a constant, too small for an attribute.
    for (const Case& c :
         {Case{{2, 50}, true}, Case{{2, 51}, false}, Case{{2, -50}, true}, Case{{2, 1006}, true},
          Case{{2, 1007}, false}, Case{{2, 1000}, false}, Case{{-1, 0}, true}, Case{{6, 0}, false}})
        EXPECT_EQ(edit.SetResistance(4, 3, c.modifier), c.ok) << c.modifier.kind << " " << c.modifier.value;
    // The last accepted case had kind -1, and kind 6 was refused after it, so -1 here shows that a
    // refusal leaves the cell alone.
    EXPECT_EQ(edit.GetResistance(4, 3).kind, -1);
}

TEST(W8GameInfoEditController, TheClassPageListsOnlySkillsWithClassRows) {
    InfoGame g("w8-gameinfo-skills");
    CW8GameInfoEditController edit{vl::MessageAsk()};
    // Skill 37 may be put into group 1 although it has no class row. Its absence from the list
    // below therefore comes from the row limit and not from its group; skill 5 is the counterpart
    // that must appear.
    ASSERT_TRUE(edit.SetSkillField(37, W8SkillField::Group, 1));
    ASSERT_TRUE(edit.SetSkillField(5, W8SkillField::Group, 1));
    const std::vector<int> group = edit.ClassPageSkills(1);
    EXPECT_NE(std::find(group.begin(), group.end(), 5), group.end());
    EXPECT_EQ(std::find(group.begin(), group.end(), 37), group.end());
    for (int skill : group)
        EXPECT_LT(skill, kW8InfoClassSkillRows);
}

TEST(W8GameInfoEditController, AMissingOrWronglySizedTableIsAbsentAndOnlyChangedTablesAreWritten) {
    InfoGame g("w8-gameinfo-absent");
    // The files are changed after the game is opened but before the controller is built, which is
    // enough for the controller to find them missing or wrong.
    fs::remove(g.folder + "/Data/classeshps.vldat");
    std::vector<std::uint8_t> shorter = g.File("racesattrs.vldat");
    // One byte less is already a wrong size, and the whole table then counts as absent.
    shorter.pop_back();
    fixtures::WriteFile(g.folder + "/Data/racesattrs.vldat", shorter);
    fixtures::MessageLog boxes;
    CW8GameInfoEditController edit{vl::MessageAsk()};
    EXPECT_FALSE(edit.Has(W8GameInfo::RaceAttributes));
    // With the table absent, its setter refuses even a value within the limits and its getter
    // returns 0.
    EXPECT_FALSE(edit.SetRaceAttribute(0, 0, 50));
    EXPECT_EQ(edit.GetRaceAttribute(0, 0), 0);
    // The file time is taken before Save, so an unneeded rewrite with identical bytes could still
    // show up as a newer time.
    const auto before = g.Time("classesitems.vldat");
    ASSERT_TRUE(edit.SetMagicSchools(2, 0x0F));
    ASSERT_TRUE(edit.Save());
    EXPECT_EQ(g.File("classesmagschools.vldat")[2], 0x0F);
    EXPECT_EQ(g.Time("classesitems.vldat"), before) << "an unchanged table is not written";
    EXPECT_EQ(g.File("racesattrs.vldat"), shorter) << "an absent table is never written";
}

} // namespace
