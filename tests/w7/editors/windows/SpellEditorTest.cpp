// The W6/W7 Spell Editor's window on the demo games, driven as a user would: the spell in its controls and
// the controls of each game, typed level and mana cost, rename, search, Apply into the game tables, the
// spells without schools, the effect panel with its shared values and the random effect dialog. The rules
// themselves are tested on the controllers (SpellEditControllerTest).

#include "media/Palette.h"
#include "tests/fixtures/W7MediaFixtures.h"
#include "tests/fixtures/windows/LayoutCheck.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "tests/w7/editors/windows/ItemEditorGame.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ImageViewer.h"
#include "ui/windows/ToolTipCtrlExt.h"
#include "w7/editors/windows/DlgW7EditSpell.h"
#include "w7/editors/windows/DlgW7EditSpellAdv.h"
#include "w7/programs/W7GameTables.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/display.h>

#include <iostream>

using fixtures::Click;
using fixtures::TextOf;
using item_editor_tests::ItemEditorGame;
using Editor = CDlgW7EditSpell;
using Panel = CSpellEffectPanel;

namespace {

// Opens the editor modally on one spell and runs the script inside it. The sources and pickers are
// set before the record is chosen, and the pickers default to empty ones for tests that open none.
// The editor is gone when this returns, so a script must copy out whatever it wants to check
// later.
void RunEditor(ItemEditorGame& g, int spell, const std::function<void(Editor&)>& script,
               Editor::Pickers pickers = {}, Panel::Pickers effectPickers = {}) {
    Editor editor;
    editor.SetSources(g.game.data.get(), &g.game.text);
    editor.SetPickers(std::move(pickers), std::move(effectPickers));
    editor.SetRecord(spell);
    editor.SetModalEditor(true);
    fixtures::RunModal(editor, [&]() {
        script(editor);
        // Edits that a script leaves unapplied must not count as changes when Cancel closes the
        // editor.
        editor.SetModified(false);
        Click(&editor, vl::kIdcCancel);
    });
}

// The reference points into the game's data, so it may be used only while the ItemEditorGame
// lives.
W7GameTables& Tables(ItemEditorGame& g) {
    return *g.Data().GetGameTables();
}

// Writes the effect straight into the tables as test setup. Clearing the dirty marks afterwards
// keeps the setup from looking like an edit made by the editor.
void SetEffect(ItemEditorGame& g, int spell, const W7SpellEffect& effect) {
    Tables(g).SetSpellEffectRecord(spell, effect);
    Tables(g).dirtyTables = 0;
}

// The colour at the middle of the shown missile picture.
Colour MissileColour(Editor& e) {
    const wxBitmap& bitmap = e.MissileView()->GetBitmap();
    // With no picture there is nothing to convert, so a fixed colour is returned for the caller to
    // compare.
    if (!bitmap.IsOk())
        return MakeColour(1, 2, 3);
    const wxImage image = bitmap.ConvertToImage();
    const int x = image.GetWidth() / 2, y = image.GetHeight() / 2;
    return MakeColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// The colour the demo's missile frame draws its disc in.
Colour FrameColour(ItemEditorGame& g, int frame, bool w6) {
    const fixtures::PixelFrame picture = fixtures::DemoMissileFrame(frame, w6);
    // The frame holds palette indexes. The palette entry keeps red in its lowest byte, then green,
    // then blue: 0x302010 gives red 16, green 32 and blue 48.
    const std::uint32_t entry = g.Data().GetPalette().at(picture.at(8, 8));
    return MakeColour(int(entry & 0xFF), int((entry >> 8) & 0xFF), int((entry >> 16) & 0xFF));
}

} // namespace

TEST(SpellEditor, ShowsTheSpellAndOnlyTheControlsOfItsGame) {
    for (fixtures::DemoGame kind : {fixtures::DemoGame::W6, fixtures::DemoGame::W7Dos}) {
        const bool w6 = kind == fixtures::DemoGame::W6;
        ItemEditorGame g(std::string("spell-editor-show-") + fixtures::DemoGameFolderName(kind), kind);
        // Works on a copy of spell 4's effect. With the flag set, setUp3 is the missile image, so
        // entry 2 is selected, and setUp1 is the sound number shown as 7 in W7; W6 hides the sound
        // controls.
        W7SpellEffect missile = *Tables(g).GetSpellEffectRecord(4);
        missile.flags |= kHasSetUpCall;
        missile.setUp1 = 7;
        missile.setUp3 = 2;
        SetEffect(g, 4, missile);
        RunEditor(g, 4, [&](Editor& e) {
            fixtures::PumpEvents(100);
            EXPECT_EQ(TextOf(&e, Editor::kIdcRecordId), L"4");
            EXPECT_FALSE(IsDlgItemEnabled(&e, Editor::kIdcApply)) << "loading marks nothing modified";
            EXPECT_EQ(TextOf(&e, Editor::kIdcName), e.Controller()->StoredNameOf(4));
            EXPECT_EQ(TextOf(&e, Editor::kIdcLevel), std::to_wstring(int(Tables(g).GetSpellEntry(4)[1])));
            EXPECT_EQ(IsDlgItemVisible(&e, Editor::kIdcMissileSound), !w6);
            EXPECT_TRUE(IsDlgItemEnabled(&e, Editor::kIdcMissileImage));
            EXPECT_EQ(fixtures::FindControl<wxChoice>(&e, Editor::kIdcMissileImage)->GetSelection(), 2);
            EXPECT_EQ(fixtures::FindControl<wxChoice>(&e, Editor::kIdcMissileImage)->GetCount(),
                      w6 ? 17u : 25u);
            if (!w6) {
                EXPECT_EQ(TextOf(&e, Editor::kIdcMissileSound), L"7");
                EXPECT_TRUE(IsDlgItemEnabled(&e, Editor::kIdcPlayMissileSound));
            }
            EXPECT_EQ(IsDlgItemVisible(&e, Editor::kIdcPlayMissileSound), !w6);
            // Missile image 2 is frame 8 of picture 4 in W6 and frame 9 of picture 9 in W7; choosing
            // image 16 shows frame 11 of picture 6 (W6) or frame 31 of picture 9 (W7).
            EXPECT_TRUE(e.MissileView()->IsShown());
            EXPECT_EQ(MissileColour(e), FrameColour(g, w6 ? 8 : 9, w6));
            // Image 16 is the last of W6's 17 entries and still inside W7's 25, so the same choice
            // works in both games.
            fixtures::Choose(&e, Editor::kIdcMissileImage, 16);
            EXPECT_EQ(e.Controller()->MissileImage(), 16);
            EXPECT_EQ(MissileColour(e), FrameColour(g, w6 ? 11 : 31, w6));
            // Goes back to the stored image, so that the rest of the script and the screenshot
            // show the record as it was loaded.
            fixtures::Choose(&e, Editor::kIdcMissileImage, 2);
            EXPECT_FALSE(TextOf(e.Panel(), Panel::kIdcType).empty());
            Click(e.Panel(), Panel::kIdcEfficiencyHelp);
            EXPECT_EQ(e.Panel()->GetTips()->GetShownTitle(), L"Spell Efficiency");
            EXPECT_NE(e.Panel()->GetTips()->GetShownText().find(L"-50 to 50"), std::wstring::npos);
            // The tip is closed before the layout is checked and the screenshot is taken.
            e.Panel()->GetTips()->HideTrackingTip();
            EXPECT_EQ(fixtures::LayoutProblems(&e), std::vector<std::string>{});
            std::cout << "screenshot: "
                      << fixtures::SaveScreenshot(&e, w6 ? "spell-editor-w6" : "spell-editor-w7") << "\n";

            // Without the missile flag the group is disabled and the sound field empty.
            missile.flags &= ~std::uint32_t(kHasSetUpCall);
            SetEffect(g, 4, missile);
            // The table was changed behind the open editor, which has to read the record again
            // before its controls can follow.
            e.LoadRecord(true);
            EXPECT_FALSE(IsDlgItemEnabled(&e, Editor::kIdcMissileImage));
            EXPECT_TRUE(TextOf(&e, Editor::kIdcMissileSound).empty());
            EXPECT_FALSE(e.MissileView()->IsShown());
            EXPECT_FALSE(IsDlgItemEnabled(&e, Editor::kIdcPlayMissileSound));
        });
    }
}

TEST(SpellEditor, TypedValuesRenameAndApplyReachTheTables) {
    ItemEditorGame g("spell-editor-apply", fixtures::DemoGame::W7Dos);
    fixtures::MessageBoxScript boxes;
    Editor::Pickers pickers;
    // Stands in for the rename dialog. It returns lower-case text on purpose: the name field must
    // show it in capitals, and the stored name must match.
    pickers.name = [](wxWindow*, std::wstring& name, int maxLength) {
        EXPECT_EQ(maxLength, 15);
        name = L"frost lance";
        return true;
    };
    RunEditor(
        g, 6,
        [&](Editor& e) {
            // Typing errors are refused on Apply, naming the range; nothing is stored and the field
            // keeps its text for the user to mend.
            const std::uint8_t levelBefore = Tables(g).GetSpellEntry(6)[1];
            // A valid edit made first leaves something pending, so Apply stays enabled after each
            // refusal and shows that the good value was not stored by itself.
            fixtures::Choose(&e, Editor::kIdcRealm, 4);
            // One text that is no number, then one value above and one below the range 1 to 7.
            for (const wchar_t* typed : {L"abc", L"9", L"0"}) {
                fixtures::TypeText(&e, Editor::kIdcLevel, typed);
                Click(&e, Editor::kIdcApply);
                EXPECT_EQ(TextOf(&e, Editor::kIdcLevel), typed);
                EXPECT_TRUE(IsDlgItemEnabled(&e, Editor::kIdcApply)) << "nothing applied";
                EXPECT_EQ(Tables(g).GetSpellEntry(6)[1], levelBefore);
                ASSERT_FALSE(boxes.shown.empty());
                EXPECT_EQ(boxes.shown.back().text,
                          L"\"" + std::wstring(typed) +
                              L"\" is not accepted: give a whole number from 1 to 7.");
            }
            fixtures::TypeText(&e, Editor::kIdcLevel, L"3");
            // The level is good now, so the refusal must come from the mana cost: 300 does not fit
            // the single byte, whose highest value, 255, is accepted below.
            fixtures::TypeText(&e, Editor::kIdcManaCost, L"300");
            Click(&e, Editor::kIdcApply);
            EXPECT_EQ(boxes.shown.back().text,
                      L"\"300\" is not accepted: give a whole number from 0 to 255.");
            // Three refusals for the level and one for the mana cost.
            ASSERT_EQ(boxes.shown.size(), 4u);
            // Emptied so that the search at the end can count its own message alone.
            boxes.shown.clear();
            fixtures::TypeText(&e, Editor::kIdcManaCost, L"255");
            EXPECT_TRUE(IsDlgItemEnabled(&e, Editor::kIdcApply));
            fixtures::Choose(&e, Editor::kIdcTarget, 2);
            Click(&e, Editor::kIdcCanBackfire);
            Click(&e, Editor::kIdcRename);
            EXPECT_EQ(TextOf(&e, Editor::kIdcName), L"FROST LANCE");
            // The level 3 has been typed since before the refused mana cost, so this also shows
            // that the refused Apply did not store the fields that were good.
            EXPECT_NE(Tables(g).GetSpellEntry(6)[1], 3) << "nothing is stored before Apply";
            Click(&e, Editor::kIdcApply);
            EXPECT_FALSE(IsDlgItemEnabled(&e, Editor::kIdcApply));
            const std::uint8_t* entry = Tables(g).GetSpellEntry(6);
            // Bytes 0, 1, 2 and 4 hold the realm, level, mana cost and target; the backfire box is
            // bit 2 of byte 3.
            EXPECT_EQ(entry[0], 4);
            EXPECT_EQ(entry[1], 3);
            EXPECT_EQ(entry[2], 255);
            EXPECT_EQ(entry[3] & 2, 2);
            EXPECT_EQ(entry[4], 2);
            EXPECT_EQ(e.Controller()->StoredNameOf(6), L"FROST LANCE");
            // The selector lists the spells by number, so its entry 6 must take the new name as
            // well.
            EXPECT_EQ(GetComboItemText(&e, Editor::kIdcSelector, 6), L"FROST LANCE");

            // The search: Find from the first spell, Find Next past the last one keeps the spell.
            fixtures::TypeText(&e, Editor::kIdcNameMask, L"frost l");
            // The mask is in small letters while the stored name is in capitals, so the match has
            // to ignore case.
            Click(&e, Editor::kIdcFind);
            EXPECT_EQ(TextOf(&e, Editor::kIdcRecordId), L"6");
            // No later spell matches, so the editor reports it and stays on spell 6.
            Click(&e, Editor::kIdcFindNext);
            EXPECT_EQ(TextOf(&e, Editor::kIdcRecordId), L"6");
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].text, L"Spell not found.");
        },
        pickers);
}

TEST(SpellEditor, ASpellWithoutSchoolsOpensModifiedAndTheTablesWaitForApply) {
    ItemEditorGame g("spell-editor-schools", fixtures::DemoGame::W7Dos);
    std::array<std::uint8_t, kW7SpellEntrySize> entry{};
    std::copy_n(Tables(g).GetSpellEntry(98), entry.size(), entry.begin());
    // Gives spell 98, which has no schools, a school bit in byte 5. The editor drops the bit on
    // loading and therefore opens as modified, while the table keeps 4 until Apply writes 0.
    entry[5] = 4;
    Tables(g).SetSpellEntry(98, entry.data());
    // Without this the setup itself would make the tables count as modified, and the check inside
    // the script could not tell who changed them.
    Tables(g).dirtyTables = 0;
    RunEditor(g, 98, [&](Editor& e) {
        EXPECT_TRUE(IsDlgItemEnabled(&e, Editor::kIdcApply));
        // The four school boxes have consecutive control ids.
        for (int box = 0; box < 4; ++box)
            EXPECT_FALSE(IsDlgItemEnabled(&e, Editor::kIdcFirstSchool + box));
        EXPECT_FALSE(Tables(g).IsModified());
        Click(&e, Editor::kIdcApply);
        EXPECT_EQ(Tables(g).GetSpellEntry(98)[5], 0);
        // Another spell has its boxes back.
        fixtures::Choose(&e, Editor::kIdcSelector, 3);
        EXPECT_TRUE(IsDlgItemEnabled(&e, Editor::kIdcFirstSchool));
    });
}

TEST(SpellEditor, EffectPanelEditsSharedValuesAndRandomEffects) {
    ItemEditorGame g("spell-editor-effect", fixtures::DemoGame::W7Dos);
    W7SpellEffect harmful;
    harmful.kind = kEffectHarmful;
    // With kCountIsSides the count and the sides are one value, so the setup gives both the same
    // number, 2.
    harmful.flags = kCountIsSides | kAffectsOne;
    harmful.damageCount = 2;
    harmful.damageSides = 2;
    harmful.resistance = 1;
    SetEffect(g, 7, harmful);
    W7SpellEffect random;
    random.kind = kEffectRandom;
    // Both entries are copies made now, so the later change to the flags of `harmful` does not
    // reach spell 9.
    random.entries.assign(2, harmful);
    SetEffect(g, 9, random);

    fixtures::MessageBoxScript boxes;
    Panel::Pickers effectPickers;
    // Stands in for the number dialog: it checks the range the panel offers for the damage count
    // and answers 6.
    effectPickers.number = [](wxWindow*, int& value, int low, int high) {
        EXPECT_EQ(low, 1);
        EXPECT_EQ(high, 50);
        value = 6;
        return true;
    };
    // Captured by reference, so the script can make the same picker answer Cancel first and OK
    // later.
    bool ok = true;
    effectPickers.randomEffect = [&](wxWindow*, W7SpellEffect& effect) {
        // The effect is changed even when the answer is Cancel, which proves that the panel
        // ignores what the picker wrote unless it returns true.
        effect.damageCount = 9;
        return ok;
    };
    RunEditor(
        g, 7,
        [&](Editor& e) {
            Panel* panel = e.Panel();
            EXPECT_TRUE(IsDlgItemEnabled(panel, Panel::kIdcDamageCountButton));
            EXPECT_FALSE(IsDlgItemEnabled(panel, Panel::kIdcAilment));
            ASSERT_TRUE(Click(panel, Panel::kIdcDamageCountButton));
            EXPECT_EQ(TextOf(panel, Panel::kIdcDamageCount), L"6");
            EXPECT_EQ(TextOf(panel, Panel::kIdcDamageSides), L"6") << "the game keeps one value for both";
            EXPECT_TRUE(IsDlgItemEnabled(&e, Editor::kIdcApply));
            // Discard reads the record back from the tables, where the sides are still 2 because
            // nothing was applied.
            Click(&e, Editor::kIdcDiscard);
            EXPECT_EQ(TextOf(panel, Panel::kIdcDamageSides), L"2");

            // Sides shared with the resistance cannot be edited through their button.
            harmful.flags = kSidesIsResistance;
            SetEffect(g, 7, harmful);
            e.LoadRecord(true);
            Click(panel, Panel::kIdcDamageSidesButton);
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].text,
                      L"This parameter shares value with another one and cannot be edited directly.");

            // A Random spell lists its possible effects; a double-click edits one, Cancel changes nothing.
            fixtures::Choose(&e, Editor::kIdcSelector, 9);
            auto* list = fixtures::FindControl<CExtListCtrl>(panel, Panel::kIdcRandomEffects);
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->GetItemCount(), 2);
            ok = false;
            panel->OpenRandomEffect(1);
            EXPECT_FALSE(IsDlgItemEnabled(&e, Editor::kIdcApply));
            ok = true;
            list->SelectItem(1);
            // The event a double-click on the row would raise is built by hand and sent to the
            // list's own handlers, so the panel's binding is tested along with the editing.
            wxDataViewEvent activated(wxEVT_DATAVIEW_ITEM_ACTIVATED, list, list->GetSelection());
            list->GetEventHandler()->ProcessEvent(activated);
            EXPECT_NE(list->GetItemText(1, 2).find(L"9d"), std::wstring::npos) << list->GetItemText(1, 2);
            EXPECT_TRUE(IsDlgItemEnabled(&e, Editor::kIdcApply));
            Click(&e, Editor::kIdcApply);
            // The rows follow the order of the entries: row 1 was edited to 9 and entry 0 keeps
            // its 2.
            EXPECT_EQ(Tables(g).GetSpellEffectRecord(9)->entries[1].damageCount, 9);
            EXPECT_EQ(Tables(g).GetSpellEffectRecord(9)->entries[0].damageCount, 2);
        },
        {}, effectPickers);
}

TEST(SpellEditor, RandomEffectDialogKeepsItsCopyUntilApply) {
    ItemEditorGame g("spell-editor-random-dialog", fixtures::DemoGame::W7Dos);
    W7SpellEffect baleful;
    baleful.kind = kEffectBaleful;
    baleful.conditionClass = 1;
    baleful.condition = 3;
    baleful.resistance = 2;
    baleful.durationCount = 2;
    W7SpellEffect copy = baleful;
    Panel::Pickers pickers;
    // Cancel runs first and OK second with the same edits, so the values checked after the loop
    // come from the OK pass.
    for (int button : {int(vl::kIdcCancel), int(vl::kIdcOk)}) {
        // The dialog works on the caller's effect, and a new one is made for each pass because the
        // first has ended by then.
        CDlgW7EditSpellAdv dialog(nullptr, g.Data(), g.game.text, copy);
        dialog.SetPickers(pickers);
        fixtures::RunModal(dialog, [&]() {
            Panel* panel = dialog.Panel();
            // Incapacitations are stored from a base one higher than their list row: condition 3
            // is row 2.
            EXPECT_EQ(fixtures::FindControl<wxChoice>(panel, Panel::kIdcIncapacitation)->GetSelection(), 2)
                << "DEAD";
            EXPECT_FALSE(IsDlgItemEnabled(panel, Panel::kIdcDurationBaseButton));
            // An effect inside a random spell cannot be random itself, so its panel has no list of
            // effects.
            EXPECT_EQ(fixtures::FindControl<CExtListCtrl>(panel, Panel::kIdcRandomEffects), nullptr);
            // Switching from incapacitation to ailment makes the duration editable, and the class
            // goes from 1 to 0.
            Click(panel, Panel::kIdcAilmentRadio);
            EXPECT_TRUE(IsDlgItemEnabled(panel, Panel::kIdcDurationBaseButton));
            fixtures::Choose(panel, Panel::kIdcAilment, 5);
            if (button == vl::kIdcOk)
                std::cout << "screenshot: " << fixtures::SaveScreenshot(&dialog, "random-effect-dialog")
                          << "\n";
            Click(&dialog, button);
        });
        if (button == vl::kIdcCancel)
            copy = baleful; // the opener drops the copy
    }
    EXPECT_EQ(copy.conditionClass, 0);
    // Ailments are stored as their row number, unlike incapacitations: row 5 gives condition 5.
    EXPECT_EQ(copy.condition, 5);
}

TEST(SpellEditorOn1366, FitsTheScreen) {
    ItemEditorGame g("spell-editor-1366", fixtures::DemoGame::W7Gold);
    const wxRect screen = wxDisplay(0u).GetClientArea();
    // The fit means something only on a screen of exactly this size, with no panel or task bar
    // taking part of the client area, so the test stops here on any other.
    ASSERT_EQ(screen.GetSize(), wxSize(1366, 768));
    wxRect rect;
    RunEditor(g, 1, [&](Editor& e) {
        fixtures::PumpEvents(300);
        // Taken while the editor is open, after the events have been pumped, because the window no
        // longer exists when RunEditor returns.
        rect = e.GetScreenRect();
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&e, "spell-editor-1366x768") << "\n";
        // A simulated mouse click goes through the real pointer and so needs the box to be on the
        // screen, unlike the clicks by control id in the other tests.
        fixtures::SimulatedClick(fixtures::FindControl(&e, Editor::kIdcCanFizzle));
        fixtures::PumpEvents(100);
        EXPECT_TRUE(IsDlgItemEnabled(&e, Editor::kIdcApply)) << "a mouse click on a box is an edit";
    });
    EXPECT_TRUE(screen.Contains(rect)) << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
}
