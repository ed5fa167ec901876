// The item editor's small dialogs: the two W7 resistance slots and the special power choice, each run on
// its own.

#include "app/TextHelper.h"
#include "app/W7Records.h"
#include "tests/browsers/windows/OpenDemoGame.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/windows/DialogHelpers.h"
#include "w7/editors/windows/DlgW7ModifyItemResist.h"
#include "w7/editors/windows/DlgW7SelectItemPower.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/radiobut.h>

using fixtures::Click;
using fixtures::TextOf;
using Resist = CDlgW7ModifyItemResist;
using Power = CDlgW7SelectSpecialPower;

namespace {

// A function-local static opens the game on the first call and keeps it until the program ends, so
// all tests here share one instance. The dialogs hold a pointer to its `text` member, which is why
// it has to outlive each of them.
dialog_tests::OpenGame& W7Game() {
    static dialog_tests::OpenGame game(fixtures::DemoGame::W7Dos);
    return game;
}

// Returns the selected index, or wxNOT_FOUND (-1) when the list has no selection. A missing
// control gives -2 instead, so a test that expects wxNOT_FOUND can't pass just because the list
// was not found.
int ChoiceOf(wxWindow* dialog, int id) {
    auto* choice = fixtures::FindControl<wxChoice>(dialog, id);
    return choice ? choice->GetSelection() : -2;
}

// A W7 item whose two slot bytes are given; returns the slots after the dialog ran with the script.
struct SlotRun {
    int result;
    std::uint8_t first, second;
};
// Builds a record around the two bytes, runs the dialog on it and reads the bytes back from the
// same buffer. The script runs while the dialog is modal and has to end it with OK or Cancel, as
// every script here does.
SlotRun RunSlots(std::uint8_t first, std::uint8_t second, const std::function<void(Resist&)>& script) {
    // The filler is nonzero, so a byte that the dialog wrongly clears shows up in the comparison
    // with `before`. The slots sit at offsets 40 and 41.
    std::vector<std::uint8_t> item(std::size_t(W7Item::kSize[1]), 0xEE);
    item[40] = first;
    item[41] = second;
    const std::vector<std::uint8_t> before = item;
    Resist dialog;
    dialog.SetTextHelper(&W7Game().text);
    // The dialog edits this buffer in place, so `item` must stay alive and must not be resized
    // until the modal run is over.
    dialog.SetRecord(item.data(), item.size());
    int result = fixtures::RunModal(dialog, [&]() { script(dialog); });
    // This check runs for every script, cancelled ones included, so each test that uses RunSlots
    // also proves that the rest of the record is left alone.
    for (std::size_t i = 0; i < item.size(); ++i) {
        if (i != 40 && i != 41) {
            EXPECT_EQ(item[i], before[i]) << "only the two slots change, byte " << i;
        }
    }
    return {result, item[40], item[41]};
}

// A slot byte holds the resistance number, counted from 0, in its high nibble and the tens of
// percent in its low nibble. List entry 0 means none, so the entry is the high nibble plus one:
// 0x34 opens as entry 4 at 40 percent. A zero byte is an empty slot. On OK a filled second slot
// moves into an empty first one, so 0x00, 0x34 becomes 0x34, 0x00.
TEST(ItemResistanceSlots, OpenShowsTheSlotsAndOkCompactsThem) {
    SlotRun run = RunSlots(0x00, 0x34, [](Resist& d) {
        EXPECT_EQ(ChoiceOf(&d, Resist::kIdcResistance1), 0);
        EXPECT_EQ(ChoiceOf(&d, Resist::kIdcResistance2), 4);
        EXPECT_EQ(TextOf(&d, Resist::kIdcPercent2), L"40");
        EXPECT_FALSE(IsDlgItemEnabled(&d, Resist::kIdcPercent1));
        EXPECT_TRUE(IsDlgItemEnabled(&d, Resist::kIdcPercent2));
        // Entry 1 carries resistance name 0, because "none" occupies index 0 and shifts the names
        // by one.
        EXPECT_EQ(fixtures::FindControl<wxChoice>(&d, Resist::kIdcResistance1)->GetString(1),
                  W7Game().text.GetResistanceName(0));
        Click(&d, vl::kIdcOk);
    });
    EXPECT_EQ(run.result, vl::kIdcOk);
    EXPECT_EQ(run.first, 0x34);
    EXPECT_EQ(run.second, 0x00);
}

TEST(ItemResistanceSlots, TypedPercentagesAreStoredAsTensWithinTheNibble) {
    struct Case {
        int entry;
        std::wstring typed;
        std::uint8_t stored;
        bool refused; // a percentage outside 0 to 120 keeps the dialog open with the range
    };
    // Entry 3 with 45 gives high nibble 2 and 45 / 10 = 4, so 0x24. With 5 the tens come to 0 and
    // the whole byte becomes 0x00, not 0x20. Entry 1 with 120 gives 0x0C, the highest percentage
    // allowed. The refused rows expect 0x00 because the script then cancels and the starting byte
    // stays.
    const Case cases[] = {{3, L"45", 0x24, false},  {3, L"5", 0x00, false},  {0, L"60", 0x00, false},
                          {1, L"120", 0x0C, false}, {1, L"200", 0x00, true}, {2, L"-30", 0x00, true},
                          {2, L"abc", 0x00, true}};
    for (const Case& c : cases) {
        // Declared inside the loop so that the count of shown boxes starts from zero for each
        // case.
        fixtures::MessageBoxScript boxes;
        bool stayedOpen = false;
        SlotRun run = RunSlots(0x00, 0x00, [&](Resist& d) {
            fixtures::Choose(&d, Resist::kIdcResistance1, c.entry);
            EXPECT_EQ(IsDlgItemEnabled(&d, Resist::kIdcPercent1), c.entry > 0) << "enabling follows the list";
            // With entry 0 the percent field is disabled, so the 60 of that row is never typed.
            if (c.entry > 0)
                fixtures::TypeText(&d, Resist::kIdcPercent1, c.typed);
            Click(&d, vl::kIdcOk);
            // Must be read before the Cancel click below, which would end the dialog and hide the
            // refusal.
            stayedOpen = !d.HasEnded();
            if (stayedOpen)
                Click(&d, vl::kIdcCancel);
        });
        EXPECT_EQ(stayedOpen, c.refused) << c.typed;
        EXPECT_EQ(boxes.shown.size(), c.refused ? 1u : 0u) << c.typed;
        if (c.refused && !boxes.shown.empty()) {
            EXPECT_EQ(boxes.shown[0].text,
                      L"\"" + c.typed + L"\" is not accepted: give a whole number from 0 to 120.");
        }
        EXPECT_EQ(run.first, c.stored) << c.entry << " " << c.typed;
        EXPECT_EQ(run.second, 0);
    }
    RunSlots(0x24, 0x00, [](Resist& d) {
        EXPECT_EQ(TextOf(&d, Resist::kIdcPercent1), L"40") << "45 percent comes back as 40";
        Click(&d, vl::kIdcCancel);
    });
}

// 0x1B is entry 2 at 110 percent. The first step up reaches 120 and the second has no effect,
// which stores 0x1C. Going down from 0x11, 10 percent drops to 0 and stays there rather than
// turning negative.
TEST(ItemResistanceSlots, SpinsStepByTenUpTo120) {
    SlotRun run = RunSlots(0x1B, 0x00, [](Resist& d) {
        EXPECT_EQ(TextOf(&d, Resist::kIdcPercent1), L"110");
        d.Spin(Resist::kIdcPercent1, 1);
        d.Spin(Resist::kIdcPercent1, 1);
        EXPECT_EQ(TextOf(&d, Resist::kIdcPercent1), L"120");
        Click(&d, vl::kIdcOk);
    });
    EXPECT_EQ(run.first, 0x1C);
    RunSlots(0x11, 0x00, [](Resist& d) {
        d.Spin(Resist::kIdcPercent1, -1);
        d.Spin(Resist::kIdcPercent1, -1);
        EXPECT_EQ(TextOf(&d, Resist::kIdcPercent1), L"0");
        Click(&d, vl::kIdcCancel);
    });
}

TEST(ItemResistanceSlots, EqualResistancesAreRefusedAndCancelWritesNothing) {
    fixtures::MessageBoxScript boxes;
    SlotRun run = RunSlots(0x52, 0x13, [](Resist& d) {
        // The slots open as entry 6 at 20 percent and entry 2 at 30 percent. Choosing entry 6 in
        // the second list makes the resistances equal; the differing percentages don't matter.
        fixtures::Choose(&d, Resist::kIdcResistance2, 6);
        Click(&d, vl::kIdcOk);
        EXPECT_FALSE(d.HasEnded()) << "the dialog stays open";
        fixtures::Choose(&d, Resist::kIdcResistance1, 0);
        Click(&d, vl::kIdcCancel);
    });
    EXPECT_EQ(run.result, vl::kIdcCancel);
    EXPECT_EQ(run.first, 0x52);
    EXPECT_EQ(run.second, 0x13);
    // ASSERT stops the test here if no box was shown, since the next lines index element 0.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, L"Please, select different resistances...");
    EXPECT_EQ(boxes.shown[0].style, unsigned(vl::kMbOk | vl::kMbIconInformation));

    // Two "none" entries are equal as well, yet OK accepts them and empties both slots.
    run = RunSlots(0x52, 0x13, [](Resist& d) {
        fixtures::Choose(&d, Resist::kIdcResistance1, 0);
        fixtures::Choose(&d, Resist::kIdcResistance2, 0);
        Click(&d, vl::kIdcOk);
    });
    EXPECT_EQ(run.first, 0);
    EXPECT_EQ(run.second, 0);
}

TEST(ItemResistanceSlots, AResistanceBeyondTheListStaysUnlessTheUserReplacesIt) {
    struct Case {
        std::uint8_t first, second;
        int pickFirst, pickSecond; // -1 leaves the list alone
        std::uint8_t storedFirst, storedSecond;
    };
    // High nibbles 0xE and 0xF would need entries 15 and 16, which the list lacks. In the second
    // row only the other slot changes: entry 4 at its existing 40 percent gives 0x34. In the
    // fourth, entry 2 gives high nibble 1 and the old 3 tens remain, so 0x13. In the last,
    // clearing the first slot lets 0x24 move up.
    const Case cases[] = {
        {0xE3, 0x24, -1, -1, 0xE3, 0x24}, // resistance 15 at 30 percent: OK keeps it
        {0xF5, 0x24, -1, 4, 0xF5, 0x34},  // the other slot changes, this one stays
        {0x00, 0xE3, -1, -1, 0xE3, 0x00}, // an empty first slot still takes it over
        {0xE3, 0x24, 2, -1, 0x13, 0x24},  // a picked entry replaces it, at its shown percentage
        {0xE3, 0x24, 0, -1, 0x24, 0x00},  // and "<none>" clears it
    };
    for (const Case& c : cases) {
        SlotRun run = RunSlots(c.first, c.second, [&](Resist& d) {
            // Only a first slot with such a high nibble opens without a selection. An empty one
            // selects entry 0, so the third row skips this block.
            if (c.first >= 0xE0) {
                EXPECT_EQ(ChoiceOf(&d, Resist::kIdcResistance1), wxNOT_FOUND);
                EXPECT_FALSE(IsDlgItemEnabled(&d, Resist::kIdcPercent1));
            }
            if (c.pickFirst >= 0)
                fixtures::Choose(&d, Resist::kIdcResistance1, c.pickFirst);
            if (c.pickSecond >= 0)
                fixtures::Choose(&d, Resist::kIdcResistance2, c.pickSecond);
            Click(&d, vl::kIdcOk);
        });
        EXPECT_EQ(run.result, vl::kIdcOk);
        EXPECT_EQ(run.first, c.storedFirst) << int(c.first) << " " << int(c.second);
        EXPECT_EQ(run.second, c.storedSecond) << int(c.first) << " " << int(c.second);
    }
}

// Runs the special power dialog on a code; returns the code after OK (or the given one after Cancel).
int RunPower(GameKind game, int code, const std::function<void(Power&)>& script,
             Power::SkillPicker picker = {}) {
    Power dialog;
    // The game decides how codes are divided into kinds: skill 24 is code 73 in W7, while skill 3
    // is code 17 in W6. A script's expected codes hold only for the game passed with it.
    dialog.SetGame(game);
    dialog.SetTextHelper(&W7Game().text);
    // An empty picker is not handed over, so the dialog then keeps whatever picker it has by
    // itself.
    if (picker)
        dialog.SetSkillPicker(std::move(picker));
    dialog.SetCode(code);
    return fixtures::RunModal(dialog, [&]() { script(dialog); }) == vl::kIdcOk ? dialog.GetCode() : code;
}

// wxRadioButton::SetValue changes the button without sending an event, so the command is sent
// separately to let the dialog react as it would to a user's click.
void Choose(Power& d, int radio) {
    fixtures::FindControl<wxRadioButton>(&d, radio)->SetValue(true);
    d.SendCommand(radio);
}

// In W7 skill codes start at 49, so 73 is skill 24. In W6 code 9 is the first combat entry and 12
// the second of three miscellaneous ones, which puts those at 11 to 13.
TEST(ItemSpecialPower, ACodeOpensOnItsKindWithOnlyThoseControls) {
    EXPECT_EQ(
        RunPower(GameKind::W7Dos, 73,
                 [](Power& d) {
                     EXPECT_TRUE(fixtures::FindControl<wxRadioButton>(&d, Power::kIdcSkill)->GetValue());
                     EXPECT_EQ(TextOf(&d, Power::kIdcSkillName), W7Game().text.GetSkillName(24));
                     EXPECT_TRUE(IsDlgItemVisible(&d, Power::kIdcPickSkill));
                     for (int id : {Power::kIdcAttributeList, Power::kIdcCombatList, Power::kIdcMiscList})
                         EXPECT_FALSE(IsDlgItemVisible(&d, id)) << id;
                     Click(&d, vl::kIdcOk);
                 }),
        73);
    RunPower(GameKind::W6, 9, [](Power& d) {
        EXPECT_TRUE(fixtures::FindControl<wxRadioButton>(&d, Power::kIdcCombat)->GetValue());
        EXPECT_EQ(ChoiceOf(&d, Power::kIdcCombatList), 0);
        EXPECT_TRUE(IsDlgItemVisible(&d, Power::kIdcCombatList));
        EXPECT_FALSE(IsDlgItemVisible(&d, Power::kIdcSkillName));
        Click(&d, vl::kIdcCancel);
    });
    EXPECT_EQ(RunPower(GameKind::W6, 12,
                       [](Power& d) {
                           EXPECT_TRUE(fixtures::FindControl<wxRadioButton>(&d, Power::kIdcMisc)->GetValue());
                           EXPECT_EQ(ChoiceOf(&d, Power::kIdcMiscList), 1);
                           EXPECT_EQ(fixtures::FindControl<wxChoice>(&d, Power::kIdcMiscList)->GetCount(),
                                     3u);
                           Click(&d, vl::kIdcOk);
                       }),
              12);
}

// Attribute codes are the list index plus one, so index 4 stores 5, and the "none" choice stores
// 0.
TEST(ItemSpecialPower, OkStoresTheCodeOfTheChosenKind) {
    EXPECT_EQ(RunPower(GameKind::W7Dos, 0,
                       [](Power& d) {
                           Choose(d, Power::kIdcAttribute);
                           EXPECT_TRUE(IsDlgItemVisible(&d, Power::kIdcAttributeList));
                           fixtures::Choose(&d, Power::kIdcAttributeList, 4);
                           Click(&d, vl::kIdcOk);
                       }),
              5);
    EXPECT_EQ(RunPower(GameKind::W7Dos, 3,
                       [](Power& d) {
                           Choose(d, Power::kIdcNone);
                           Click(&d, vl::kIdcOk);
                       }),
              0);
    EXPECT_EQ(RunPower(
                  GameKind::W6, 0,
                  [](Power& d) {
                      Choose(d, Power::kIdcSkill);
                      Click(&d, Power::kIdcPickSkill);
                      EXPECT_EQ(TextOf(&d, Power::kIdcSkillName), W7Game().text.GetSkillName(3));
                      Click(&d, vl::kIdcOk);
                  },
                  [](wxWindow*, int& skill) {
                      // Stands in for the skill selection dialog: it writes the chosen skill
                      // through the reference and returns true to accept it. In W6 skills start at
                      // 14, so skill 3 becomes code 17.
                      skill = 3;
                      return true;
                  }),
              17);
    // Code 25 belongs to the miscellaneous kind but has no entry in its list, so the list opens
    // without a selection and OK must not overwrite the code.
    EXPECT_EQ(RunPower(GameKind::W7Dos, 25,
                       [](Power& d) {
                           EXPECT_TRUE(fixtures::FindControl<wxRadioButton>(&d, Power::kIdcMisc)->GetValue());
                           EXPECT_EQ(ChoiceOf(&d, Power::kIdcMiscList), wxNOT_FOUND)
                               << "a code the list does not offer";
                           Click(&d, vl::kIdcOk);
                       }),
              25)
        << "OK without an entry keeps the code";
    EXPECT_EQ(RunPower(GameKind::W7Dos, 8,
                       [](Power& d) {
                           Choose(d, Power::kIdcCombat);
                           fixtures::Choose(&d, Power::kIdcCombatList, 1);
                           Click(&d, vl::kIdcCancel);
                       }),
              8);
}

} // namespace
