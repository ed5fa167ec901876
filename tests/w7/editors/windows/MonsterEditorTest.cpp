// The W6/W7 Monster Editor's window on the demo games, driven as a user would: the record shown in its
// controls, the controls each game has, spin clicks, the rogue box, the target-part check at Apply and the
// damage reduction dialog. The rules themselves are tested on the controller (MonsterEditControllerTest).

#include "app/GameConstants.h"
#include "browsers/RecordCreation.h"
#include "browsers/windows/EditorOpeners.h"
#include "browsers/windows/EffectListBox.h"
#include "browsers/windows/RealmImageList.h"
#include "platform/Registry.h"
#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/windows/KeyboardCheck.h"
#include "tests/fixtures/windows/LayoutCheck.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "tests/w7/editors/windows/ItemEditorGame.h"
#include "ui/WindowPlacement.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ToolTipCtrlExt.h"
#include "w7/editors/windows/DlgW7EditMonster.h"
#include "w7/editors/windows/DlgW7ModifyMonsterDmgReduction.h"
#include "w7/editors/windows/DlgW7ViewMonsterUsage.h"
#include "w7/programs/SpellRealms.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/statbmp.h>

#include <chrono>
#include <iostream>

using fixtures::Click;
using fixtures::TextOf;
using item_editor_tests::ItemEditorGame;
using Editor = CDlgW7EditMonster;

namespace {

// Copies a monster's stored bytes, so a snapshot stays as it was when the editor applies changes.
// The tests here make a demo game, prepare a record where needed, drive the window through
// RunEditor and then check the controls, the controller or these bytes. Pending edits live in the
// editor until Apply accepts them, so bytes that match an earlier snapshot show that nothing was
// stored.
std::vector<std::uint8_t> StoredMonster(ItemEditorGame& g, int monster) {
    const std::uint8_t* record = g.Data().GetMonster(monster);
    return std::vector<std::uint8_t>(record, record + g.Data().GetRecordSize(W7Table::Monsters));
}

// Gives the demo monster a first attack (a base action with a weapon) so its attack controls show it.
void GiveAttack(ItemEditorGame& g, int monster) {
    // The edits go into a copy, which is written back whole at the end. The record reference finds
    // the fields through the game's layout, so the same code works for W6 and W7.
    std::vector<std::uint8_t> record = StoredMonster(g, monster);
    W7RecordRef ref(record.data(), record.size(), g.Layout());
    ref.Set(W7Monster::kAttackActions, 2, 0);
    ref.Set(W7Monster::kAttackWeapons, 1, 0);
    ref.Sub(W7Monster::kAttacks, 0).Set(W7MonsterAttack::kMissChance, -7);
    // Effect 2 gets a chance of 30. With the strength of 5 set next, it becomes the single effect
    // row the display test looks for.
    ref.Sub(W7Monster::kAttacks, 0).Set(W7MonsterAttack::kEffects, 30, 2);
    ref.Sub(W7Monster::kAttacks, 0).Set(W7MonsterAttack::kPoisonStrength, 5);
    // Modifier 1 is the only one this function sets. The editor's list shows it as +10, and the
    // damage reduction dialog starts from the same 10.
    ref.Set(W7Monster::kArmorModifiers, 10, 1);
    g.Data().SetMonsterRecord(monster, record.data(), record.size());
}

// Opens the editor as a modal window, runs the script inside it and closes it again. A failed
// ASSERT ends the script alone, so the window still closes and the test goes on after the call.
void RunEditor(ItemEditorGame& g, int monster, const std::function<void(Editor&)>& script,
               Editor::Pickers pickers = {}) {
    Editor editor;
    editor.SetSources(g.game.data.get(), &g.game.text);
    editor.SetPickers(std::move(pickers));
    editor.SetRecord(monster);
    editor.SetModalEditor(true);
    fixtures::RunModal(editor, [&]() {
        script(editor);
        // Without this, closing after a script that left edits pending would bring up the question
        // about unsaved changes.
        editor.SetModified(false);
        Click(&editor, vl::kIdcCancel);
    });
}

// Both games must pass the same checks, apart from the controls that only W7 has. The attack is
// stored before the window opens, so loading alone must bring it into the controls.
TEST(MonsterEditor, ShowsTheRecordAndOnlyTheControlsOfItsGame) {
    for (fixtures::DemoGame kind : {fixtures::DemoGame::W6, fixtures::DemoGame::W7Dos}) {
        const bool w6 = kind == fixtures::DemoGame::W6;
        ItemEditorGame g(std::string("monster-editor-show-") + fixtures::DemoGameFolderName(kind), kind);
        GiveAttack(g, 1);
        RunEditor(g, 1, [&](Editor& e) {
            fixtures::PumpEvents(100);
            EXPECT_EQ(TextOf(&e, Editor::kIdcRecordId), L"1");
            EXPECT_FALSE(IsDlgItemEnabled(&e, Editor::kIdcApply)) << "loading marks nothing modified";
            EXPECT_FALSE(TextOf(&e, Editor::kIdcName1).empty());
            EXPECT_EQ(TextOf(&e, Editor::kIdcInitiative), L"10");
            EXPECT_EQ(TextOf(&e, Editor::kIdcSwings), L"1");
            EXPECT_EQ(TextOf(&e, Editor::kIdcExperience), L"75");
            EXPECT_EQ(TextOf(&e, Editor::kIdcFirstMiss), L"-7");
            EXPECT_FALSE(TextOf(&e, Editor::kIdcFirstAttackText).empty());
            EXPECT_TRUE(TextOf(&e, Editor::kIdcFirstAttackText + 1).empty()) << "slot 2 is not in use";
            // The poison row with its chance and strength.
            const auto& effects = fixtures::FindControl<CEffectListBox>(&e, Editor::kIdcFirstEffects)->Rows();
            // Only effects with a chance get a row, so the one effect set by GiveAttack is the
            // whole list. The row keeps the number of its effect, 2, and not its position, 0.
            ASSERT_EQ(effects.size(), 1u);
            EXPECT_EQ(effects[0].effect, 2);
            EXPECT_NE(effects[0].text.find(L"30%"), std::wstring::npos) << effects[0].text;
            EXPECT_NE(effects[0].text.find(L"5"), std::wstring::npos) << effects[0].text;
            EXPECT_EQ(fixtures::FindControl<CExtListCtrl>(&e, Editor::kIdcResistances)->GetItemCount(), 14);
            // The modifier set at index 1 appears in row 0, because the list leaves out the modes
            // that have no modifier.
            EXPECT_EQ(fixtures::FindControl<CExtListCtrl>(&e, Editor::kIdcArmorModifiers)->GetItemText(0, 1),
                      L"+10");
            // One control from each group that W6 lacks: the alliance, the wandering NPC, the
            // first slays box and the behaviour box at index 4, which is the rogue box.
            for (int id : {int(Editor::kIdcAlliance), int(Editor::kIdcWanderNpc), Editor::SlaysId(0),
                           Editor::BehaviourId(4)})
                EXPECT_EQ(IsDlgItemVisible(&e, id), !w6) << id;
            EXPECT_EQ(fixtures::LayoutProblems(&e), std::vector<std::string>{});
            std::cout << "screenshot: "
                      << fixtures::SaveScreenshot(&e, w6 ? "monster-editor-w6" : "monster-editor-w7") << "\n";
        });
    }
}

// Collects several kinds of edit, has Apply refuse them together, mends the one that was wrong and
// then checks each of them in the stored bytes.
TEST(MonsterEditorOn1366, SpinsTypeAndApplyReachTheStore) {
    ItemEditorGame g("monster-editor-apply", fixtures::DemoGame::W7Dos);
    const std::vector<std::uint8_t> before = StoredMonster(g, 2);
    // The answers for the number prompt, used up from the front: one for each of the three target
    // parts activated below.
    std::vector<int> typed = {50, 40, 10};
    fixtures::MessageBoxScript boxes;
    Editor::Pickers pickers;
    // Hands out the next prepared number. When none is left it returns false, as a cancelled
    // prompt would, so an unexpected extra prompt changes nothing.
    pickers.number = [&](wxWindow*, int& value, int, int) {
        if (typed.empty())
            return false;
        value = typed.front();
        typed.erase(typed.begin());
        return true;
    };
    RunEditor(
        g, 2,
        [&](Editor& e) {
            fixtures::SimulatedSpinClick(fixtures::FindControl(&e, Editor::kIdcInitiativeSpin), true);
            EXPECT_EQ(TextOf(&e, Editor::kIdcInitiative), L"11");
            EXPECT_TRUE(IsDlgItemEnabled(&e, Editor::kIdcApply));
            // The Evasion AC spin runs the other way.
            e.Spin(Editor::kIdcEvasionSpin, true);
            EXPECT_EQ(TextOf(&e, Editor::kIdcEvasion), L"-1");
            // Type 3 makes a rogue: checked and disabled, the bit left as it was.
            auto* type = fixtures::FindControl<wxChoice>(&e, Editor::kIdcType);
            // The entry is found by its class name, so the test does not depend on where type 3
            // stands in the list.
            fixtures::Choose(&e, Editor::kIdcType, type->FindString(g.game.text.GetClassName(3)));
            auto* rogue = fixtures::FindControl<wxCheckBox>(&e, Editor::BehaviourId(4));
            EXPECT_TRUE(rogue->GetValue());
            EXPECT_FALSE(rogue->IsEnabled());
            // The box is checked because of the type alone. The flag in the record stays clear, so
            // showing the box must not write it.
            EXPECT_FALSE(e.Controller()->HasFlag(4));
            // 50 + 40 cannot be applied; a third part at 10 makes 100.
            e.ActivateRow(Editor::kIdcTargetParts, 0);
            e.ActivateRow(Editor::kIdcTargetParts, 1);
            EXPECT_EQ(fixtures::FindControl<CExtListCtrl>(&e, Editor::kIdcTargetParts)->GetItemText(1, 1),
                      L"40%");
            // The parts add up to 50 + 40 = 90, so Apply stops with a message that names the sum.
            Click(&e, Editor::kIdcApply);
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_NE(boxes.shown[0].text.find(L"You have 90 for now"), std::wstring::npos);
            EXPECT_TRUE(IsDlgItemEnabled(&e, Editor::kIdcApply)) << "still modified";
            // The initiative, evasion and type changes were valid, but they wait too: a refused
            // Apply leaves every byte as it was.
            EXPECT_EQ(StoredMonster(g, 2), before);
            // The third part takes the last prepared number, 10, which brings the sum to 100 and
            // lets Apply through.
            e.ActivateRow(Editor::kIdcTargetParts, 2);
            Click(&e, Editor::kIdcApply);
            EXPECT_FALSE(IsDlgItemEnabled(&e, Editor::kIdcApply));
        },
        pickers);
    const std::vector<std::uint8_t> after = StoredMonster(g, 2);
    EXPECT_EQ(after[217], 11);
    // The byte is read as signed, since -1 is stored as 255.
    EXPECT_EQ(std::int8_t(after[196]), -1);
    EXPECT_EQ(after[214], 3);
    // The three target parts lie side by side, in the order of the rows that were activated.
    EXPECT_EQ((std::vector<int>{after[191], after[192], after[193]}), (std::vector<int>{50, 40, 10}));
}

// Goes through the dialog twice with the same changes, so the only difference between the passes
// is the button that closes it.
TEST(MonsterEditor, DamageReductionDialogChangesTheSelectedModesOnlyOnOk) {
    ItemEditorGame g("monster-editor-reduction", fixtures::DemoGame::W7Dos);
    GiveAttack(g, 1);
    // Cancel has to come first. It leaves the stored modifier at 10, which the second pass expects
    // to start from; after an OK that was applied, the dialog would start from -20.
    for (int answer : {vl::kIdcCancel, vl::kIdcOk}) {
        std::wstring title, column, shown;
        RunEditor(g, 1, [&](Editor& e) {
            // Set up before the click that opens the dialog, because that click returns only when
            // the dialog has closed.
            auto timer =
                fixtures::WhenModal<CDlgW7ModifyMonsterDmgReduction>([&](CDlgW7ModifyMonsterDmgReduction& d) {
                    title = d.GetTitle().ToStdWstring();
                    CExtListCtrl* list = d.GetList();
                    column = list->GetColumnTitle(1);
                    // Takes the place of the number prompt. The value passed in is the 10 that
                    // GiveAttack stored at index 1, the first row selected below.
                    d.SetNumberAsker([](wxWindow*, int& value) {
                        EXPECT_EQ(value, 10) << "starts from the first selected row";
                        value = -20;
                        return true;
                    });
                    list->SelectItem(1);
                    list->SelectItem(4);
                    d.ChangeSelected();
                    // Reads the second selected row, not the one the prompt started from, to show
                    // that the new value reaches the whole selection.
                    shown = list->GetItemText(4, 1);
                    if (answer == vl::kIdcOk)
                        std::cout << "screenshot: "
                                  << fixtures::SaveScreenshot(&d, "monster-damage-reduction") << "\n";
                    Click(&d, answer);
                });
            Click(&e, Editor::kIdcArmorModifiersButton);
            auto* modifiers = fixtures::FindControl<CExtListCtrl>(&e, Editor::kIdcArmorModifiers);
            // The editor lists only modes with a modifier. After OK, modes 1 and 4 both have -20,
            // which makes two rows; after Cancel the single +10 remains.
            EXPECT_EQ(modifiers->GetItemCount(), answer == vl::kIdcOk ? 2 : 1);
            EXPECT_EQ(IsDlgItemEnabled(&e, Editor::kIdcApply), answer == vl::kIdcOk);
            if (answer == vl::kIdcOk)
                Click(&e, Editor::kIdcApply);
        });
        EXPECT_EQ(title, L"Modify Monster's Armor Modifiers");
        EXPECT_EQ(column, L"Armor Modifiers");
        // Holds in both passes: the dialog shows the change in its own list at once, and OK
        // decides only whether the editor takes it over.
        EXPECT_EQ(shown, L"-20");
    }
    const std::vector<std::uint8_t> after = StoredMonster(g, 1);
    // The two bytes lie three apart, like the selected modes 1 and 4. Both are read as signed,
    // since -20 is stored as 236.
    EXPECT_EQ(std::int8_t(after[205]), -20);
    EXPECT_EQ(std::int8_t(after[208]), -20);
}

// Takes one window through the animation buttons, the help balloons, the usage view and a series
// of monster switches, so each part starts from the state the previous one left.
TEST(MonsterEditor, PicturePreviewIndicatorsBalloonsAndUsageViews) {
    ItemEditorGame g("monster-editor-preview", fixtures::DemoGame::W7Dos);
    RunEditor(g, 1, [&](Editor& e) {
        fixtures::PumpEvents(50);
        // The demo carries the monster pictures: the preview animates at once.
        const CPictureAnimation& animation = e.Animation();
        // This has to stop the script when there are no frames, because the frame count is a
        // divisor further down.
        ASSERT_GT(animation.FrameCount(), 0);
        EXPECT_TRUE(e.IsAnimationTimerRunning());
        // Stop and Play are never enabled together here: the running preview offers Stop, and only
        // after stopping can the user step through the frames.
        EXPECT_TRUE(IsDlgItemEnabled(&e, Editor::kIdcStopAnimation));
        EXPECT_FALSE(IsDlgItemEnabled(&e, Editor::kIdcPlayAnimation));
        EXPECT_TRUE(IsDlgItemVisible(&e, Editor::kIdcPreview));
        Click(&e, Editor::kIdcStopAnimation);
        EXPECT_FALSE(e.IsAnimationTimerRunning());
        EXPECT_TRUE(IsDlgItemEnabled(&e, Editor::kIdcNextFrame));
        // Both values are read after Stop, when the timer no longer moves the frame, so they still
        // hold for the comparison.
        const int frames = animation.FrameCount();
        const int stopped = animation.Frame();
        Click(&e, Editor::kIdcPreviousFrame);
        // Adding the frame count before subtracting keeps the sum from going negative. With 4
        // frames, frame 0 gives (0 + 4 - 1) % 4 = 3, the last one, and frame 2 gives 5 % 4 = 1.
        EXPECT_EQ(animation.Frame(), (stopped + frames - 1) % frames)
            << "back, from the first frame to the last";
        // Calls the timer's step by hand, to show that a tick arriving after Stop does not move
        // the picture.
        e.AnimationTick();
        EXPECT_EQ(animation.Frame(), (stopped + frames - 1) % frames) << "a stopped preview stays";
        // Without "Show image" nothing is shown and every button is disabled.
        Click(&e, Editor::kIdcShowImage);
        EXPECT_FALSE(IsDlgItemVisible(&e, Editor::kIdcPreview));
        for (int id :
             {int(Editor::kIdcStopAnimation), int(Editor::kIdcPlayAnimation), int(Editor::kIdcNextFrame)})
            EXPECT_FALSE(IsDlgItemEnabled(&e, id)) << id;
        Click(&e, Editor::kIdcShowImage);
        Click(&e, Editor::kIdcPlayAnimation);
        EXPECT_TRUE(e.IsAnimationTimerRunning());
        // The demo monsters are in none of the game's own lists.
        EXPECT_FALSE(IsDlgItemVisible(&e, Editor::kIdcSpellUsed));
        EXPECT_FALSE(IsDlgItemVisible(&e, Editor::kIdcBuiltInCompanion));
        Click(&e, Editor::kIdcCompanionsHelp);
        EXPECT_EQ(e.GetTips()->GetShownTitle(), L"Companions");
        e.GetTips()->HideTrackingTip();
        Click(&e, Editor::kIdcRogueHelp);
        // The balloon's title is compared with the label of the box it explains, so the two must
        // use the same words.
        EXPECT_EQ(e.GetTips()->GetShownTitle(), TextOf(&e, Editor::BehaviourId(4)));
        EXPECT_NE(e.GetTips()->GetShownText().find(L"Features"), std::wstring::npos);
        e.GetTips()->HideTrackingTip();
        // The negative effects an attack can bestow, each with what it does.
        Click(&e, Editor::kIdcNegativeEffectsHelp);
        EXPECT_EQ(e.GetTips()->GetShownTitle(), L"Negative Effects");
        EXPECT_NE(e.GetTips()->GetShownText().find(L"* " + g.game.text.GetConditionLabel(3) + L" *"),
                  std::wstring::npos)
            << e.GetTips()->GetShownText();
        e.GetTips()->HideTrackingTip();
        std::wstring caption;
        // Prepared before the click, which returns only after the usage window has closed. The
        // caption is kept so the check afterwards proves that the window did open.
        auto usage = fixtures::WhenModal<CDlgW7ViewMonsterUsage>([&](CDlgW7ViewMonsterUsage& d) {
            caption = d.GetTitle().ToStdWstring();
            d.EndDialog(vl::kIdcCancel);
        });
        Click(&e, Editor::kIdcViewUsage);
        EXPECT_FALSE(caption.empty());
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&e, "monster-editor-preview") << "\n";
        // Switching monsters loads each one's picture frames; how long a switch takes is logged.
        const auto start = std::chrono::steady_clock::now();
        const int switches = 8;
        for (int n = 0; n < switches; ++n) {
            // Goes through monsters 2 to 9. The selector position is the monster's number, as the
            // check on the next line confirms.
            fixtures::Choose(&e, Editor::kIdcSelector, 2 + n);
            EXPECT_EQ(e.GetRecord(), 2 + n);
            // The reference taken at the start still shows the current frames, because the editor
            // loads each monster into the same animation object.
            EXPECT_GT(animation.FrameCount(), 0) << "monster " << 2 + n;
        }
        // The total is divided by the number of switches and only logged, so slow loading does not
        // fail the test.
        std::cout
            << "switching monsters with their picture frames took "
            << std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
                   switches
            << " ms a switch\n";
    });
}

// The indicators carry the item pictures of the game's spell and monster windows.
TEST(MonsterEditor, IndicatorsShowTheirItemPicture) {
    ItemEditorGame g("monster-editor-indicators", fixtures::DemoGame::W7Dos);
    // Item picture n is a bitmap n + 1 pixels wide.
    g.Data().Services().itemIcon = [](int picture) { return wxBitmap(picture + 1, 16); };
    // The picture numbers come from the constants of this game, so the test repeats none of them.
    const GameConstantSet& constants = GameConstantsFor(g.Data().GetGameKind());
    // Monster 60 is one the W7 program adds as a companion by itself.
    while (g.Data().GetMonsterCount() <= 60)
        ASSERT_GE(NewMonsterFrom(g.Data(), 0), 0);
    RunEditor(g, 60, [&](Editor& e) {
        // Gives 0 when the control has no bitmap. An expected width is a picture number plus one,
        // so a missing picture cannot pass for picture 0.
        auto width = [&](int id) {
            const wxBitmap bitmap = fixtures::FindControl<wxStaticBitmap>(&e, id)->GetBitmap();
            return bitmap.IsOk() ? bitmap.GetWidth() : 0;
        };
        EXPECT_TRUE(IsDlgItemVisible(&e, Editor::kIdcCompanionIcon)) << "a companion the program adds itself";
        EXPECT_EQ(width(Editor::kIdcCompanionIcon), constants.monsterIconPicture + 1);
        // The spell indicator already has its picture although it is hidden for this monster, so
        // the picture does not depend on whether the control is shown.
        EXPECT_EQ(width(Editor::kIdcSpellUsedIcon), constants.spellIconPicture + 1);
        EXPECT_FALSE(IsDlgItemVisible(&e, Editor::kIdcSpellUsedIcon));
    });
}

// Checks the link from a spell in the list to its realm picture, using made-up pictures, since
// only the index matters here.
TEST(MonsterEditor, SpellRowsCarryTheirRealmPicture) {
    ItemEditorGame g("monster-editor-realms", fixtures::DemoGame::W7Dos);
    // Thirty 8 x 8 pictures side by side stand in for the game's realm pictures.
    SetSpellRealmImageSource([](RealmImageStrip& strip) {
        // Thirty pictures of 8 pixels make a strip 240 pixels wide. The fill differs from the mask
        // colour set below, so no part of the pictures turns transparent.
        strip.pixels = vl::PixelBuffer(8 * 30, 8, vl::Rgb{10, 200, 10});
        strip.width = strip.height = 8;
        strip.mask = vl::Rgb{255, 0, 255};
        return true;
    });
    // Demo monster 12 casts spells.
    RunEditor(g, 12, [&](Editor& e) {
        CExtListCtrl* spells = fixtures::FindControl<CExtListCtrl>(&e, Editor::kIdcSpellList);
        ASSERT_GE(spells->GetItemCount(), 2);
        // Each row carries its spell number as item data, so the expected picture is worked out
        // from the row's own spell and not from its position.
        for (int row = 0; row < spells->GetItemCount(); ++row)
            EXPECT_EQ(spells->GetItemImage(row), GetSpellRealmImageIndex(g.Data(), spells->GetItemData(row)));
        // Guards the loop above: if no pictures had been loaded, both sides could agree on a
        // negative index and the loop would still pass.
        EXPECT_GE(spells->GetItemImage(0), 0);
    });
    // The picture source is shared by the whole program, so it is reset for the tests that run
    // later in the same process.
    SetSpellRealmImageSource(nullptr);
}

// A click on a preview button that its own click disables hands the focus on, as a keyboard user needs.
TEST(MonsterEditorOn1366, ThePreviewButtonsHandTheFocusOn) {
    ItemEditorGame g("monster-editor-focus", fixtures::DemoGame::W7Dos);
    RunEditor(g, 1, [&](Editor& e) {
        // Gives the window time to appear and start its preview before real mouse clicks are sent
        // to it.
        fixtures::PumpEvents(200);
        ASSERT_TRUE(e.Animation().IsAnimating());
        // Clicks with the mouse and then waits for the focus to leave the clicked button. It looks
        // again every 50 ms and gives up after 40 rounds, about two seconds, so the checks that
        // follow fail instead of hanging.
        auto clickAndWait = [&](int id) {
            fixtures::SimulatedClick(e.FindWindow(id));
            for (int wait = 0; wait < 40 && wxWindow::FindFocus() == e.FindWindow(id); ++wait)
                fixtures::PumpEvents(50);
        };
        clickAndWait(Editor::kIdcStopAnimation);
        EXPECT_FALSE(e.Animation().IsAnimating());
        // Stop disables itself when clicked, so the focus must land on Play, the button that has
        // just become usable. The second click checks the same thing in the other direction.
        EXPECT_EQ(wxWindow::FindFocus(), e.FindWindow(Editor::kIdcPlayAnimation));
        clickAndWait(Editor::kIdcPlayAnimation);
        EXPECT_TRUE(e.Animation().IsAnimating());
        EXPECT_EQ(wxWindow::FindFocus(), e.FindWindow(Editor::kIdcStopAnimation));
    });
}

// Needs a display with a usable area of exactly 1366 x 768. The same open window also serves to
// check how W7 Gold stores its sound.
TEST(MonsterEditorOn1366, FitsTheScreen) {
    ItemEditorGame g("monster-editor-1366", fixtures::DemoGame::W7Gold);
    const wxRect screen = wxDisplay(0u).GetClientArea();
    ASSERT_EQ(screen.GetSize(), wxSize(1366, 768));
    // Read while the window is open and compared with the screen after it has closed.
    wxRect rect;
    RunEditor(g, 0, [&](Editor& e) {
        fixtures::PumpEvents(300);
        rect = e.GetScreenRect();
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&e, "monster-editor-1366x768") << "\n";
        fixtures::SimulatedSpinClick(fixtures::FindControl(&e, Editor::kIdcSoundSpin), true);
        EXPECT_EQ(TextOf(&e, Editor::kIdcSound), L"1");
        // The control shows 1 while the record already holds 1 + 1 = 2, so a value copied straight
        // from the control would be one too low.
        EXPECT_EQ(e.Controller()->Ref().Get(W7Monster::kSound), 2) << "W7 Gold stores the sound plus one";
    });
    EXPECT_TRUE(screen.Contains(rect)) << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
}

// Each close stores the editor's place; each reopen puts it back there, whole on the screen and no larger.
TEST(MonsterEditorOn1366, ReopenedComesBackWholeWhereItWasLeft) {
    ItemEditorGame g("monster-editor-reopen-1366", fixtures::DemoGame::W7Gold);
    const wxRect screen = wxDisplay(0u).GetClientArea();
    // One rectangle for each opening, read before anything is moved, so each shows where the
    // editor placed itself.
    std::vector<wxRect> rects;
    wxRect moved;
    // The first round moves the window, the second must find it at the new place, and the third,
    // with no move in between, shows whether saving and restoring shifts it little by little.
    for (int open = 0; open < 3; ++open) {
        auto* e = new Editor();
        e->SetSources(g.game.data.get(), &g.game.text);
        e->SetRecord(0);
        ASSERT_TRUE(e->CreateModeless());
        // The rectangle means something only once the window has settled, so the test waits here
        // and again after the move.
        fixtures::WaitUntilPlaced(e);
        rects.push_back(e->GetScreenRect());
        if (open == 0) {
            // The user drags it sideways before closing, staying on the screen.
            moved = e->GetScreenRect();
            // Moves towards the side that has room. A window 15 pixels from the left edge goes
            // right to 35, and one at 183 goes left to 163, so neither passes the left edge.
            moved.x += moved.x - screen.x >= 20 ? -20 : 20;
            e->Move(moved.GetPosition());
            fixtures::WaitUntilPlaced(e);
            // Read back from the window, so the later comparison uses the place it really took and
            // not the one asked for.
            moved = e->GetScreenRect();
        }
        if (open == 2)
            std::cout << "screenshot: " << fixtures::SaveScreenshot(e, "monster-editor-reopened-1366x768")
                      << "\n";
        e->SetModified(false);
        e->DestroyWindow();
        // Lets the closing finish before the next round opens an editor that reads the stored
        // place.
        fixtures::PumpEvents(50);
    }
    ASSERT_EQ(rects.size(), 3u);
    for (const wxRect& rect : rects)
        EXPECT_TRUE(screen.Contains(rect))
            << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
    EXPECT_EQ(rects[1], moved) << "a reopen comes back where the user left it";
    EXPECT_EQ(rects[2], rects[1]) << "a reopen neither moves nor grows the editor";
    // Removes the place this test stored, so the next run opens the editor at its default position
    // again.
    vl::GetRegistry().DeleteKey(PlacementKey(L"Game7EditMonster"));
}

} // namespace

// The checker runs the editor through this lambda with a script of its own and returns one text
// for each problem it finds, so an empty list is a pass. The comparison with a list, not a count,
// makes a failure print the problems themselves.
TEST(MonsterEditorOn1366, TabGoesRoundEveryControl) {
    ItemEditorGame g("monster-editor-tab", fixtures::DemoGame::W7Dos);
    EXPECT_EQ(fixtures::EditorTabProblems<Editor>([&](auto script) { RunEditor(g, 1, script); }),
              std::vector<std::string>{});
}
