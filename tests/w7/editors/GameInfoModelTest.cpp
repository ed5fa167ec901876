// What the game information viewer shows, without a window, on the demo games with their game programs:
// the class and race cells, the lower lists with and without a class, and when the features balloon opens,
// stays and goes.

#include "w7/editors/GameInfoModel.h"

#include "tests/browsers/VocabularyGame.h"
#include "w7/programs/GameProgramsService.h"
#include "w7/programs/W7GameTables.h"

#include <gtest/gtest.h>

namespace {

struct InfoGame : browser_tests::VocabularyGame {
    InfoGame(const std::string& name, fixtures::DemoGame kind) : VocabularyGame(name, kind) {
        EXPECT_TRUE(ConnectGamePrograms(*data));
    }
    ~InfoGame() { DisconnectGamePrograms(*data); }
    W7GameTables& Tables() { return *data->GetGameTables(); }
};

TEST(GameInfoModel, ClassAndRaceRowsShowTheirRules) {
    for (fixtures::DemoGame kind : {fixtures::DemoGame::W6, fixtures::DemoGame::W7Dos}) {
        InfoGame g(std::string("game-info-rows-") + fixtures::DemoGameFolderName(kind), kind);
        CGameInfoModel model(*g.data, g.text);
        ASSERT_TRUE(model.IsUsable());
        EXPECT_EQ(model.ClassHeaders().size(), 18u);
        EXPECT_EQ(model.RaceHeaders().size(), 10u);
        // A requirement lowered to 0 shows as an empty cell; race values show 0.
        g.Tables().SetClassLetterValue(3, 2, 0);
        g.Tables().SetClassLetterValue(3, 4, 12);
        std::vector<std::wstring> cells = model.ClassCells(3);
        ASSERT_EQ(cells.size(), 18u);
        EXPECT_EQ(cells[0], g.text.GetClassName(3));
        EXPECT_EQ(cells[3], L"");
        EXPECT_EQ(cells[5], L"12");
        g.Tables().SetClassStartSpells(3, 0x00020001);
        EXPECT_EQ(model.ClassCells(3)[13], g.text.GetClassName(1) + L" 1, " + g.text.GetClassName(5) + L" 2");
        if (kind == fixtures::DemoGame::W6) {
            EXPECT_EQ(model.ClassCells(3)[14], L"1d9+9");
        }
        g.Tables().SetRaceLetterValue(2, 0, 0);
        for (int i = 0; i < 14; ++i)
            g.Tables().SetRaceResistance(2, i, 0);
        g.Tables().SetRaceResistance(2, 4, -5);
        g.Tables().SetRaceResistance(2, 6, 10);
        const std::vector<std::wstring> race = model.RaceCells(2);
        ASSERT_EQ(race.size(), 10u);
        EXPECT_EQ(race[1], L"0");
        EXPECT_EQ(race[8], g.text.GetResistanceName(4) + L" -5%, " + g.text.GetResistanceName(6) + L" +10%");
    }
}

TEST(GameInfoModel, LowerListsKeepTheirLabelsWithoutAClass) {
    InfoGame g("game-info-lower", fixtures::DemoGame::W7Dos);
    CGameInfoModel model(*g.data, g.text);
    const auto none = model.ResistanceRows(-1);
    ASSERT_EQ(none.size(), 16u);
    EXPECT_EQ(none.back()[0], L"*Sum");
    for (const auto& row : none)
        EXPECT_EQ(row[1] + row[2], L"");
    const auto experience = model.ExperienceRows(-1);
    ASSERT_EQ(experience.size(), 17u);
    EXPECT_EQ(experience.front()[0], L"2");
    EXPECT_EQ(experience.back()[0], L"18+");
    EXPECT_EQ(experience.back()[1], L"");

    for (int i = 0; i < 14; ++i) {
        g.Tables().SetClassBaseResistance(1, i, i == 3 ? 40 : 0);
        g.Tables().SetClassLevelResistance(1, i, i == 3 ? 2 : 0);
    }
    const auto rows = model.ResistanceRows(1);
    EXPECT_EQ(rows[3][1], L"40%");
    EXPECT_EQ(rows[3][2], L"2%");
    EXPECT_EQ(rows.back()[1], L"40");
    EXPECT_EQ(rows.back()[2], L"2");
    const int at16 = g.data->GetClassExperience(1, 16), at17 = g.data->GetClassExperience(1, 17);
    const auto climb = model.ExperienceRows(1);
    EXPECT_EQ(climb[15][1], std::to_wstring(at17));
    EXPECT_EQ(climb[16][1], L"+" + std::to_wstring(at17 - at16));
    // The skills a class may learn, by group: W7 group 1 runs from skill 10 to 17.
    for (int k = 10; k < 18; ++k)
        g.Tables().SetClassTableDigit(1, k, k == 11 || k == 17);
    EXPECT_EQ(model.ClassSkills(1, 1),
              (std::vector<std::wstring>{g.text.GetSkillName(11), g.text.GetSkillName(17)}));
}

TEST(FeatureTipTracker, OpensAfterTheRestKeepsWhileThereAndGoesElsewhere) {
    using A = CFeatureTipTracker::Action;
    struct Step {
        int classUnder, raceUnder;
        bool rested;
        A action;
    };
    const Step steps[] = {
        {2, -1, false, A::Wait},     // the mouse arrives on class 2's features
        {2, -1, true, A::ShowClass}, // it rested there
        {2, -1, false, A::Keep},     // moving within the cell keeps the balloon
        {2, -1, true, A::Keep},      //
        {5, -1, false, A::Wait},     // another class: the balloon goes, the wait starts again
        {-1, 5, true, A::ShowRace},  // race 5 after the rest, though class 5 was waiting
        {-1, -1, false, A::Hide},    // off the features cells
        {-1, 5, false, A::Wait},     //
    };
    CFeatureTipTracker tracker;
    for (const Step& s : steps)
        EXPECT_EQ(tracker.Track(s.classUnder, s.raceUnder, s.rested), s.action)
            << s.classUnder << " " << s.raceUnder << " " << s.rested;
    EXPECT_EQ(tracker.ShownRace(), -1);
}

} // namespace
