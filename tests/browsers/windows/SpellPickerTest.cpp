// The spell picker over the W8 demo game's spells, driven by control id.

#include "browsers/windows/DlgSelectSpell.h"
#include "browsers/windows/SpellTreeCtrl.h"
#include "tests/browsers/windows/OpenDemoGame.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/windows/DialogHelpers.h"

#include <gtest/gtest.h>
#include <wx/spinbutt.h>

using dialog_tests::OpenGame;
using fixtures::Click;
using fixtures::RunModal;
using fixtures::TextOf;
using fixtures::TypeText;

// Runs the modal spell picker against demo games and checks what it leaves in m_nSpell and
// m_nPower. Each dialog gets its sources first and its selection second, then RunModal is handed a
// callback that works the controls while the dialog is up. The first and last dialogs record what
// they show in locals, which the expectations read once the dialog has ended. OK on something that
// is no spell leaves the dialog open, so the callback must still end it by a choice or by Cancel.
TEST(SpellPicker, ChoosesTheSelectedSpellNeverARealmAndNoneIsZero) {
    OpenGame game(fixtures::DemoGame::W8);
    // Spells 1 and 2 are picked by number below, counting from 0, so the store must hold at least
    // three.
    ASSERT_GE(game.data->GetW8SpellCount(), 3);
    const int preselected = 2;

    CDlgSelectSpell dialog;
    dialog.SetSources(game.data.get(), &game.text, {});
    dialog.SetSelection(preselected, 3, -1);
    // The start values differ from the expected ones, so the checks also fail if the callback is
    // not run.
    int opened = -1, editorSpell = -1;
    dialog.SetSpellEditorOpener([&](wxWindow*, int spell) { editorSpell = spell; });
    bool stayedOnRealm = false, stayedAfterCtrl = false, powerShown = false;
    std::wstring power, spunPower;
    int result = RunModal(dialog, [&]() {
        CSpellTreeCtrl* tree = dialog.GetTree();
        opened = tree->GetSelectedSpell();
        power = TextOf(&dialog, CDlgSelectSpell::kIdcPower);
        powerShown = IsDlgItemVisible(&dialog, CDlgSelectSpell::kIdcPower) &&
                     IsDlgItemVisible(&dialog, CDlgSelectSpell::kIdcNone);
        // A realm node is no choice.
        wxTreeItemIdValue cookie;
        wxTreeItemId realm = tree->GetFirstChild(tree->GetRootItem(), cookie);
        tree->SelectItem(realm);
        Click(&dialog, vl::kIdcOk);
        stayedOnRealm = !dialog.HasEnded();
        // Ctrl and a double click open the editor and keep the picker.
        tree->SelectItem(tree->FindSpell(1));
        dialog.ActivateSelection(true);
        stayedAfterCtrl = !dialog.HasEnded();
        // Ten steps up from power 3 would reach 13, so the expected 7 shows the spin stopping at
        // its limit.
        wxSpinEvent up(wxEVT_SPIN_UP, CDlgSelectSpell::kIdcPowerSpin);
        for (int i = 0; i < 10; ++i)
            dialog.GetEventHandler()->ProcessEvent(up);
        spunPower = TextOf(&dialog, CDlgSelectSpell::kIdcPower);
        // Typing replaces the 7 left by the spinning; m_nPower must then be the 5 from the field.
        TypeText(&dialog, CDlgSelectSpell::kIdcPower, L"5");
        dialog.ActivateSelection(false); // a plain double click chooses
    });
    EXPECT_EQ(result, vl::kIdcOk);
    EXPECT_EQ(opened, preselected);
    EXPECT_EQ(power, L"3");
    EXPECT_TRUE(powerShown);
    EXPECT_TRUE(stayedOnRealm);
    EXPECT_TRUE(stayedAfterCtrl);
    EXPECT_EQ(editorSpell, 1);
    EXPECT_EQ(spunPower, L"7"); // the game's highest spell power
    EXPECT_EQ(dialog.m_nSpell, 1);
    EXPECT_EQ(dialog.m_nPower, 5);

    // Without a power there are no power controls and no "None"; with one, "None" gives spell 0, power 0.
    CDlgSelectSpell bare;
    bare.SetSources(game.data.get(), &game.text, {});
    bare.SetSelection(1, -1, -1);
    // Starts as true so that EXPECT_FALSE cannot pass without the callback having looked at the
    // controls.
    bool anyShown = true;
    RunModal(bare, [&]() {
        anyShown = IsDlgItemVisible(&bare, CDlgSelectSpell::kIdcPower) ||
                   IsDlgItemVisible(&bare, CDlgSelectSpell::kIdcPowerSpin) ||
                   IsDlgItemVisible(&bare, CDlgSelectSpell::kIdcNone);
        Click(&bare, vl::kIdcCancel);
    });
    EXPECT_FALSE(anyShown);

    // "None" ends the dialog with the OK id, so a caller can tell it from Cancel, and it overrides
    // the preselected spell 2 and power 4.
    CDlgSelectSpell none;
    none.SetSources(game.data.get(), &game.text, {});
    none.SetSelection(2, 4, -1);
    EXPECT_EQ(RunModal(none, [&]() { Click(&none, CDlgSelectSpell::kIdcNone); }), vl::kIdcOk);
    EXPECT_EQ(none.m_nSpell, 0);
    EXPECT_EQ(none.m_nPower, 0);
}

TEST(SpellPicker, PowerSpinStopsAtTheGamesHighestPower) {
    struct Case {
        fixtures::DemoGame game;
        const wchar_t* top;
    } cases[] = {{fixtures::DemoGame::W6, L"6"}, {fixtures::DemoGame::W7Dos, L"7"}};
    for (const Case& c : cases) {
        OpenGame game(c.game);
        CDlgSelectSpell dialog;
        dialog.SetSources(game.data.get(), &game.text, {}); // no program entries: an empty tree
        // Power 0 is a real power, unlike the -1 above, so the spin works here. Ten steps from 0
        // go past both limits, 6 and 7.
        dialog.SetSelection(-1, 0, -1);
        std::wstring top;
        bool stayed = false;
        RunModal(dialog, [&]() {
            wxSpinEvent up(wxEVT_SPIN_UP, CDlgSelectSpell::kIdcPowerSpin);
            for (int i = 0; i < 10; ++i)
                dialog.GetEventHandler()->ProcessEvent(up);
            top = TextOf(&dialog, CDlgSelectSpell::kIdcPower);
            Click(&dialog, vl::kIdcOk); // nothing selected: no choice
            stayed = !dialog.HasEnded();
            // The refused OK left the dialog open, so Cancel has to end it.
            Click(&dialog, vl::kIdcCancel);
        });
        EXPECT_EQ(top, c.top);
        EXPECT_TRUE(stayed);
        EXPECT_EQ(dialog.m_nSpell, -1);
    }
}
