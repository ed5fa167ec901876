// The vocabulary fillers: what each puts into a combo, in which order and with which item data.

#include "browsers/windows/VocabularyFillers.h"
#include "tests/browsers/windows/OpenDemoGame.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/windows/DialogHelpers.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/dialog.h>

#include <memory>
#include <string>
#include <vector>

using dialog_tests::OpenGame;

namespace {

// Fills one drop-down list with each vocabulary in turn and compares its rows and their item data
// with the names the game's text helper gives. ComboHost owns the dialog and reads the list back
// by control id, the same way the fillers address it. Tests reuse one host for several fills, so
// the row counts also show that a filler empties the list before adding to it.
const int kCombo = 100;

// A window holding one drop-down list to fill.
struct ComboHost {
    std::unique_ptr<wxDialog> dialog;
    ComboHost() : dialog(std::make_unique<wxDialog>(nullptr, wxID_ANY, "fillers")) {
        // The dialog is the parent and deletes the list with itself, so no pointer is kept here.
        new wxChoice(dialog.get(), kCombo);
    }
    wxWindow* Get() const { return dialog.get(); }
    std::vector<std::wstring> Texts() const {
        std::vector<std::wstring> texts;
        wxItemContainer* combo = GetComboControl(Get(), kCombo);
        for (unsigned i = 0; i < combo->GetCount(); ++i)
            texts.push_back(combo->GetString(i).ToStdWstring());
        return texts;
    }
    std::int32_t Data(int index) const { return GetComboItemData(Get(), kCombo, index); }
};

} // namespace

TEST(VocabularyFillers, MonsterTypesOfEachGameAndTheNoTypeEntry) {
    struct Case {
        fixtures::DemoGame game;
        std::size_t count;
        // Whether the game's list has type 15; where it is missing, the rows after it move up by
        // one.
        bool hasType15;
        std::int32_t noType;
    } cases[] = {{fixtures::DemoGame::W6, 28, true, 50},
                 {fixtures::DemoGame::W7Dos, 27, false, 50},
                 {fixtures::DemoGame::W8, 33, true, 255}};
    for (const Case& c : cases) {
        OpenGame game(c.game);
        SCOPED_TRACE(fixtures::DemoGameFolderName(c.game));
        ComboHost host;
        FillMonsterTypeCombo(host.Get(), kCombo, game.text, false);
        std::vector<std::wstring> texts = host.Texts();
        EXPECT_EQ(texts.size(), c.count);
        EXPECT_EQ(FindComboItemByData(host.Get(), kCombo, 15) >= 0, c.hasType15);
        // With 15 left out, type 16 lands on row 15, so a row number must not be taken for a type.
        // Callers need the item data.
        EXPECT_EQ(FindComboItemByData(host.Get(), kCombo, 16), c.hasType15 ? 16 : 15);
        for (std::size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(texts[i], game.text.GetMonsterTypeName(host.Data(int(i)))) << i;

        // Refilling with "<none>" empties first and puts the game's no-type value on it.
        FillMonsterTypeCombo(host.Get(), kCombo, game.text, true);
        EXPECT_EQ(host.Texts().size(), c.count + 1);
        EXPECT_EQ(host.Texts()[0], game.text.GetWord(kWordNone));
        EXPECT_EQ(host.Data(0), c.noType);
    }
}

TEST(VocabularyFillers, FixedOrdersNoneEntriesAndData) {
    OpenGame game(fixtures::DemoGame::W7Dos);
    const std::wstring none = game.text.GetWord(kWordNone);
    ComboHost host;

    FillSexCombo(host.Get(), kCombo, game.text);
    EXPECT_EQ(host.Texts(),
              (std::vector<std::wstring>{game.text.GetSexName(0), game.text.GetSexName(1), none}));

    FillAttributeCombo(host.Get(), kCombo, game.text, false, false);
    std::vector<std::wstring> attributes = host.Texts();
    ASSERT_EQ(attributes.size(), 9u);
    EXPECT_EQ(attributes.back(), L"Random Attribute");
    EXPECT_EQ(attributes.front(), game.text.GetAttributeName(0));
    FillAttributeCombo(host.Get(), kCombo, game.text, true, true);
    EXPECT_EQ(host.Texts().size(), 9u);
    EXPECT_EQ(host.Texts().front(), none);
    EXPECT_NE(host.Texts().back(), L"Random Attribute");

    FillIncidentActionCombo(host.Get(), kCombo, game.text, true);
    std::vector<std::wstring> actions = host.Texts();
    ASSERT_GE(actions.size(), 2u);
    EXPECT_EQ(actions[0], none);
    EXPECT_EQ(host.Data(0), 0);
    for (std::size_t i = 1; i < actions.size(); ++i) {
        EXPECT_FALSE(actions[i].empty()) << i;
        // The name is looked up by item data and not by row, so the test holds even if action
        // numbers have gaps.
        EXPECT_EQ(actions[i], game.text.GetIncidentActionName(host.Data(int(i)))) << i;
    }

    // The last argument becomes the data of the first row, so the caller picks its own "no
    // faction" value; -7 is one that no row number could produce.
    FillFactionCombo(host.Get(), kCombo, game.text, -7);
    EXPECT_EQ(host.Texts().size(), 11u);
    EXPECT_EQ(host.Data(0), -7);
    EXPECT_EQ(host.Data(10), 10);

    FillMaterialCombo(host.Get(), kCombo, game.text);
    EXPECT_EQ(host.Texts().size(), 13u);
    // Material numbers start at 0, so the extra first row takes -1 and row n holds n - 1: row 12
    // holds 11.
    EXPECT_EQ(host.Data(0), -1);
    EXPECT_EQ(host.Data(12), 11);

    FillEventIdCombo(host.Get(), kCombo, game.text);
    EXPECT_EQ(host.Texts().size(), 128u); // "<none>" and 1..127
    EXPECT_EQ(host.Texts()[127], L"127");

    FillLadderFacingCombo(host.Get(), kCombo, game.text);
    EXPECT_EQ(host.Texts(),
              (std::vector<std::wstring>{L"SOUTH-NORTH", L"WEST-EAST", game.text.GetWord(kWordAny)}));
    FillConditionTestCombo(host.Get(), kCombo);
    EXPECT_EQ(host.Texts().size(), 8u);
    EXPECT_EQ(host.Texts()[7], L"Has at least one bit set");

    // A dialog without the control is left alone.
    FillSkillCombo(host.Get(), kCombo + 1, game.text, true, 99);
    // These are still the 8 rows of the condition tests, so the call did not fall back to the list
    // that does exist.
    EXPECT_EQ(host.Texts().size(), 8u);
}
