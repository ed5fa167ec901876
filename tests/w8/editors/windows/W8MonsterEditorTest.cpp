// The W8 monster editor window on the demo W8 game: the framework's record commands (Find, Recreate,
// Create New, Rename) as the user meets them, the NPC and the loot it brings, the loot entry dialog, the
// loot entries selected for the item the editor was opened for, the combat pages following the record,
// and on a 1366 x 768 screen the window fits, its tabs follow the pointer and a typed percentage keeps
// its caret.

#include "app/W8GameStore.h"
#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/windows/KeyboardCheck.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "tests/w8/editors/windows/W8EditorGame.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/DlgModifyNumber.h"
#include "ui/windows/ExtListCtrl.h"
#include "w8/editors/windows/DlgW8EditMonster.h"
#include "w8/editors/windows/DlgW8ModifyMonsterLootEntry.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>

#include <iostream>

namespace {

using Editor = CDlgW8EditMonster;
using Entry = CDlgW8ModifyMonsterLootEntry;
using fixtures::Click;
using fixtures::FindControl;
using fixtures::MessageBoxScript;
using fixtures::TextOf;
using namespace W8MonsterLayout;

// Each test builds its own demo game under its own name, sets up records through Stored before Run
// loads them, and after Run reads back what the script applied.
struct MonsterEditorGame : w8_editor_tests::W8EditorGame {
    explicit MonsterEditorGame(const std::string& name) : W8EditorGame(name) {}

    // An editor on `monster`, modal, with the given pickers and highlight.
    void Run(int monster, Editor::Pickers pickers, const std::function<void(Editor&)>& script,
             int highlightId = -1, int highlightKind = kEntityItem) {
        // The highlight is given in the constructor, ahead of sources, pickers and record, so it
        // is known by the time the first monster loads. The default of -1 selects nothing.
        Editor editor(nullptr, highlightId, highlightKind);
        editor.SetSources(data.get(), &text);
        editor.SetPickers(std::move(pickers));
        editor.SetRecord(monster);
        editor.SetModalEditor(true);
        fixtures::RunModal(editor, [&]() {
            fixtures::PumpEvents(50);
            script(editor);
            // Scripts often leave unapplied edits behind. Clearing the flag leaves Cancel no
            // changes to ask about, and the edits are dropped, so only what a script applied
            // itself reaches the store.
            editor.SetModified(false);
            Click(&editor, vl::kIdcCancel);
        });
    }
    // The view lies over the store's own bytes, not a copy: SetInt on it changes the game data
    // directly. The tests use that to prepare a record before the editor opens on it.
    RecordView Stored(int monster) {
        CW8GameStore& store = *data->GetW8Store();
        return RecordView(store.GetMonster(monster), store.GetRecordLength(W8Database::Monsters, monster));
    }
};

// Pickers that answer entity questions from a list.
Editor::Pickers Entities(std::vector<int> answers) {
    Editor::Pickers pickers;
    // The queue is shared because the pickers are copied on their way into the editor. All copies
    // draw from the one list, so an answer is used up once, whichever copy is asked.
    auto queue = std::make_shared<std::vector<int>>(std::move(answers));
    pickers.entity = [queue](wxWindow*, EntityKind, bool, int& index, bool) {
        // With no answers left the picker returns false and leaves index alone, like a user who
        // cancels.
        if (queue->empty())
            return false;
        index = queue->front();
        queue->erase(queue->begin());
        return true;
    };
    return pickers;
}

CExtListCtrl* ListOf(Editor& e, int id) {
    // Gives null if the control is missing or of another class, so id must name one of the
    // editor's CExtListCtrl lists.
    return dynamic_cast<CExtListCtrl*>(FindControl(&e, id));
}

TEST(W8MonsterEditor, FindRecreateCreateNewAndRenameFollowTheFramework) {
    MonsterEditorGame g("w8-monster-editor-records");
    // The answers are used in click order: Recreate takes monster 0, the Bog Crawler, and Create
    // New takes monster 1, the Ash Wisp.
    Editor::Pickers pickers = Entities({0, 1});
    pickers.name = [](wxWindow*, std::wstring& name, int maxLength) {
        EXPECT_EQ(maxLength, 23);
        name = L"Pale Wisp";
        return true;
    };
    // Taken before the run, because the old count is also the index the new record will get.
    const int count = g.data->GetMonsterCount();
    g.Run(2, pickers, [&](Editor& e) {
        // The mask is lower case while the name is Ash Wisp, so the match ignores case. The editor
        // opens on record 2, so arriving at 1 shows that Find also reaches records before the
        // current one.
        fixtures::TypeText(&e, Editor::kIdcNameMask, L"wisp");
        Click(&e, Editor::kIdcFind);
        EXPECT_EQ(e.GetRecord(), 1);
        {
            MessageBoxScript boxes({vl::kIdOk});
            // Record 1 is the only match, so the next search reports that nothing was found and
            // must leave the editor where it is.
            Click(&e, Editor::kIdcFindNext);
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].text, L"Monster not found.");
            EXPECT_EQ(e.GetRecord(), 1);
        }
        // Recreate copies the crawler over the working copy; the record keeps its own index.
        Click(&e, Editor::kIdcRecreate);
        EXPECT_TRUE(e.IsModified());
        EXPECT_EQ(TextOf(&e, Editor::kIdcName1), L"Bog Crawler");
        EXPECT_EQ(RecordView(e.GetWorkingCopy().data(), e.GetWorkingCopy().size()).GetInt(kOwnIndex), 1);
        EXPECT_EQ(TextOf(&e, Editor::kIdcModelScript), L"crawler");
        // Discard brings back the stored record, which shows that Recreate had touched only the
        // working copy.
        Click(&e, Editor::kIdcDiscard);
        EXPECT_EQ(TextOf(&e, Editor::kIdcName1), L"Ash Wisp");

        // Create New copies the picked monster, shows it and renames it at once.
        Click(&e, Editor::kIdcCreateNew);
        EXPECT_EQ(e.GetRecord(), count);
        EXPECT_EQ(TextOf(&e, Editor::kIdcName1), L"Pale Wisp");
        // The new name is still in the working copy, so the selector goes on showing the copied
        // Ash Wisp until Apply writes the record.
        EXPECT_EQ(GetComboItemText(&e, Editor::kIdcSelector, count), L"Ash Wisp");
        Click(&e, Editor::kIdcApply);
        EXPECT_EQ(GetComboItemText(&e, Editor::kIdcSelector, count), L"Pale Wisp");
    });
    EXPECT_EQ(g.data->GetMonsterCount(), count + 1);
    // The bytes came from monster 1, so its index has to be replaced by the new one, or the copy
    // would claim to be record 1.
    EXPECT_EQ(g.Stored(count).GetInt(kOwnIndex), count);
}

TEST(W8MonsterEditor, TheNpcBringsItsLootAndAnNpcAbove255IsRefused) {
    MonsterEditorGame g("w8-monster-editor-npc");
    // Written to the store before the editor opens, so that it loads a monster without an NPC and
    // the NPC box starts unticked.
    g.Stored(1).SetInt(kNpc, kW8MonsterNoNpc);
    g.Run(1, Entities({300}), [&](Editor& e) {
        EXPECT_FALSE(IsDlgItemEnabled(&e, Editor::kIdcPickNpc));
        // These eight rows are the monster's own loot entries. The drop to a single row after the
        // tick shows that the list has changed its source, not just its contents.
        ASSERT_EQ(ListOf(e, Editor::kIdcLoot)->GetItemCount(), 8);
        Click(&e, Editor::kIdcNpc);
        EXPECT_EQ(e.GetController()->GetNpc(), 0) << "no NPC becomes the first";
        EXPECT_TRUE(IsDlgItemEnabled(&e, Editor::kIdcPickNpc));
        EXPECT_EQ(TextOf(&e, Editor::kIdcNpcName), L"Ferryman Ode {id 0}");
        ASSERT_EQ(ListOf(e, Editor::kIdcLoot)->GetItemCount(), 1) << "the NPC's loot table";
        // One script gathers both messages in order: the first from activating an inherited row,
        // the second from picking NPC 300, which is above the limit of 255.
        MessageBoxScript boxes;
        e.ActivateRow(Editor::kIdcLoot, 0, true);
        Click(&e, Editor::kIdcPickNpc);
        ASSERT_EQ(boxes.shown.size(), 2u);
        // rfind with position 0 can match only at the start, so this checks how the message begins
        // and leaves the rest of its text free.
        EXPECT_EQ(boxes.shown[0].text.rfind(L"Drop Loot inherited from NPC!", 0), 0u);
        EXPECT_EQ(
            boxes.shown[1].text.rfind(L"To a Monster you can only assign an NPC with ID from 0 to 255.", 0),
            0u);
        // The refused pick must leave the earlier NPC in place, neither storing 300 nor falling
        // back to no NPC.
        EXPECT_EQ(e.GetController()->GetNpc(), 0);
    });
}

TEST(W8MonsterEditor, TheLootEntryDialogEditsACopyAndClearEmptiesIt) {
    MonsterEditorGame g("w8-monster-editor-loot-entry");
    g.Run(0, {}, [&](Editor& e) {
        e.SelectTab(Editor::kIdcGeneralTabs, Editor::kTabLoot);
        std::string screenshot;
        {
            // Set up before the row is activated, because the modal dialog holds that call until
            // it closes. The block ends this script before the next one is made.
            auto script = fixtures::WhenModal<Entry>([&](Entry& d) {
                EXPECT_EQ(TextOf(&d, Entry::kIdcItem), L"Ember Flask {id 1}");
                EXPECT_EQ(TextOf(&d, Entry::kIdcChance), L"50%");
                EXPECT_EQ(TextOf(&d, Entry::kIdcLoot), L"");
                EXPECT_FALSE(IsDlgItemEnabled(&d, Entry::kIdcPickLoot));
                // The loot table kind reads the same number as a loot table.
                dynamic_cast<wxRadioButton*>(d.FindWindow(Entry::kIdcLootRadio))->SetValue(true);
                // SetValue on a wxRadioButton sends no event, so the command is sent by hand to
                // make the dialog switch kinds.
                d.SendCommand(Entry::kIdcLootRadio);
                EXPECT_EQ(TextOf(&d, Entry::kIdcLoot), L"Crypt Hoard {id 1}");
                EXPECT_EQ(TextOf(&d, Entry::kIdcItem), L"");
                screenshot = fixtures::SaveScreenshot(&d, "w8-monster-loot-entry");
                d.Spin(Entry::kIdcParameterSpin, 1);
                Click(&d, vl::kIdcOk);
            });
            e.ActivateRow(Editor::kIdcLoot, 0, true);
        }
        std::cout << "screenshot: " << screenshot << "\n";
        // All ten bytes of the entry are compared, so a stray change to a field the script never
        // touched would show up as well.
        std::vector<std::uint8_t> expected = {1, 5, 0, 1, 0, 50, 0, 0, 1, 1};
        EXPECT_EQ(e.GetController()->GetLootEntry(0), expected) << "a loot table's parameter is its own";
        EXPECT_EQ(ListOf(e, Editor::kIdcLoot)->GetItemText(0, 0), L"Crypt Hoard {id 1}");
        {
            auto script = fixtures::WhenModal<Entry>([](Entry& d) { Click(&d, Entry::kIdcClear); });
            e.ActivateRow(Editor::kIdcLoot, 0, true);
        }
        EXPECT_EQ(e.GetController()->GetLootEntry(0), std::vector<std::uint8_t>(10, 0));
        EXPECT_EQ(ListOf(e, Editor::kIdcLoot)->GetItemText(0, 0), L"<none>");
        EXPECT_TRUE(e.IsModified());
    });
}

TEST(W8MonsterEditor, TheItemItWasOpenedForIsSelectedOnTheFirstMonsterOnly) {
    MonsterEditorGame g("w8-monster-editor-highlight");
    // Monster 1 is given the same item 1 that the crawler carries in its first entry. Without this
    // the empty selection on monster 1 would prove nothing, as there would be no row to match.
    RecordView entry = g.Stored(1).Group(kLoot, 0);
    entry.SetInt(W8MonsterLootLayout::kChance, 30);
    entry.SetInt(W8MonsterLootLayout::kId, 1);
    g.Run(
        0, {},
        [&](Editor& e) {
            EXPECT_EQ(e.GetSelectedLootRows(), std::vector<int>{0});
            // Moving to another record uses up the highlight: the matching row on monster 1 stays
            // unselected.
            ASSERT_TRUE(fixtures::Choose(&e, Editor::kIdcSelector, 1));
            EXPECT_EQ(e.GetSelectedLootRows(), std::vector<int>{});
        },
        1, kEntityItem);
    // The same number 1 asked for as a loot table must not match the crawler's item 1; the kind
    // has to agree as well as the id.
    g.Run(
        0, {}, [&](Editor& e) { EXPECT_EQ(e.GetSelectedLootRows(), std::vector<int>{}); }, 1, kEntityLoot);
}

TEST(W8MonsterEditor, TheCombatPagesFollowTheRecord) {
    MonsterEditorGame g("w8-monster-editor-combat");
    // Spell 9 fills four of the ten slots, spells 4 and 2 three each. That gives shares of 40, 30
    // and 30 percent, with a tie to settle between the last two.
    const int slots[10] = {4, 4, 4, 9, 9, 9, 9, 2, 2, 2};
    for (int slot = 0; slot < 10; ++slot)
        g.Stored(0).SetInt(kSpells, slots[slot], slot);
    g.Run(0, {}, [&](Editor& e) {
        // An unused attack shows no texts; ticking it shows its rating.
        EXPECT_EQ(TextOf(&e, Editor::kIdcRating2), L"");
        EXPECT_EQ(TextOf(&e, Editor::kIdcDamage2), L"");
        EXPECT_EQ(TextOf(&e, Editor::kIdcRating1), L"40");
        EXPECT_EQ(TextOf(&e, Editor::kIdcDamage1), L"1d6 (1 to 6)");
        // Ticking the box turns the empty text into a rating of 0, so an unused attack and a used
        // one rated 0 look different.
        Click(&e, Editor::kIdcAttackUsed2);
        EXPECT_EQ(TextOf(&e, Editor::kIdcRating2), L"0");

        // A special attack chance typed while there is no special attack is kept but not shown.
        e.SelectTab(Editor::kIdcCombatTabs, Editor::kTabSpecial);
        ASSERT_TRUE(fixtures::TypeText(&e, Editor::kIdcSpecialChance, L"50"));
        EXPECT_EQ(TextOf(&e, Editor::kIdcSpecialChance), L"");
        // The controller holds the typed 50 although the box is empty, so choosing a special
        // attack below shows 50% without typing it again.
        EXPECT_EQ(e.GetController()->Get(kSpecialAttackChance), 50);
        ASSERT_TRUE(fixtures::Choose(&e, Editor::kIdcSpecialAttack, 2));
        EXPECT_EQ(TextOf(&e, Editor::kIdcSpecialChance), L"50%");
        EXPECT_EQ(TextOf(&e, Editor::kIdcSpecialEffects), L"blind");

        // The spells by share, largest first; a chance of 0 empties the list.
        e.SelectTab(Editor::kIdcCombatTabs, Editor::kTabSpells);
        CExtListCtrl* spells = ListOf(e, Editor::kIdcSpells);
        EXPECT_EQ(spells->GetItemCount(), 0);
        ASSERT_TRUE(fixtures::TypeText(&e, Editor::kIdcCastChance, L"40"));
        ASSERT_EQ(spells->GetItemCount(), 3);
        EXPECT_EQ(spells->GetItemData(0), 9);
        // This is the share of the slots, 4 of 10, and is not multiplied by the cast chance: 40%
        // of 40% would read 16%.
        EXPECT_EQ(spells->GetItemText(0, 1), L"40%");
        // Spells 4 and 2 tie at three slots each, and 4 comes first, so a tie is not settled by
        // the lower number.
        EXPECT_EQ(spells->GetItemData(1), 4);
        EXPECT_EQ(spells->GetItemData(2), 2);
        ASSERT_TRUE(fixtures::TypeText(&e, Editor::kIdcCastChance, L"0"));
        EXPECT_EQ(spells->GetItemCount(), 0);
        EXPECT_EQ(TextOf(&e, Editor::kIdcCastChance), L"");

        // Evasion below zero is drawn green, above red.
        e.SelectTab(Editor::kIdcCombatTabs, Editor::kTabDefense);
        ASSERT_TRUE(fixtures::TypeText(&e, Editor::kIdcEvasion, L"-5"));
        EXPECT_EQ(FindControl(&e, Editor::kIdcEvasion)->GetForegroundColour(), wxColour(0, 120, 0));
        ASSERT_TRUE(fixtures::TypeText(&e, Editor::kIdcEvasion, L"3"));
        EXPECT_EQ(FindControl(&e, Editor::kIdcEvasion)->GetForegroundColour(), wxColour(200, 0, 0));
        EXPECT_EQ(TextOf(&e, Editor::kIdcAnti).find(L"60% "), 0u) << "two body parts, two lines";

        // The lists' rows open the number dialog on their own byte.
        for (auto [list, row, typed, offset, stored] :
             {std::tuple{int(Editor::kIdcResistances), 2, L"200", kMagicResistances.At(2), 200},
              std::tuple{int(Editor::kIdcModeModifiers), 1, L"-7", kAttackModeACModifiers.At(1), 0xF9},
              std::tuple{int(Editor::kIdcUnknowns), 11, L"9", kBt253.At(0), 9}}) {
            // Each value is stored in one byte. -7 becomes 256 - 7 = 249, or 0xF9, while the
            // resistance of 200 is kept as it is and later read back as 200%, not as a negative
            // number.
            auto script = fixtures::WhenModal<CDlgModifyNumber>([typed](CDlgModifyNumber& d) {
                fixtures::TypeText(&d, CDlgModifyNumber::kIdcValue, typed);
                Click(&d, vl::kIdcOk);
            });
            e.ActivateRow(list, row, false);
            // The offset is checked in the working copy, so a row tied to a neighbouring byte
            // fails here even if the list shows the right text.
            EXPECT_EQ(e.GetWorkingCopy()[offset], stored) << list;
        }
        EXPECT_EQ(ListOf(e, Editor::kIdcResistances)->GetItemText(2, 1), L"200%");
        EXPECT_EQ(ListOf(e, Editor::kIdcUnknowns)->GetItemText(11, 1), L"9");
    });
}

TEST(W8MonsterEditorOn1366, FitsTheScreenItsTabsFollowThePointerAndATypedPercentKeepsItsCaret) {
    MonsterEditorGame g("w8-monster-editor-1366");
    const wxRect screen = wxDisplay(0u).GetClientArea();
    // The client area leaves out any taskbar, so the test needs a bare screen of exactly this size
    // and stops here on any other.
    ASSERT_EQ(screen.GetSize(), wxSize(1366, 768));
    // Declared out here because the editor is gone once Run returns, and the rectangle is compared
    // with the screen only then.
    wxRect rect;
    g.Run(0, {}, [&](Editor& e) {
        fixtures::PumpEvents(300);
        rect = e.GetScreenRect();
        // The "Loot" tab of the general pages, found where the notebook draws it.
        auto* tabs = dynamic_cast<wxNotebook*>(FindControl(&e, Editor::kIdcGeneralTabs));
        ASSERT_NE(tabs, nullptr);
        // HitTest takes points relative to the notebook while the click needs screen positions, so
        // this corner is added to the point that was found.
        const wxRect area = tabs->GetScreenRect();
        bool clicked = false;
        for (int x = 4; x < area.width && !clicked; x += 4)
            for (int y = 4; y < 40 && !clicked; y += 4)
                if (tabs->HitTest(wxPoint(x, y)) == Editor::kTabLoot) {
                    // The scan runs from left to right, so the first hit lies near the tab's left
                    // edge. Clicking 4 pixels further in keeps the pointer off the border.
                    fixtures::SimulatedClickAt(wxPoint(area.x + x + 4, area.y + y));
                    clicked = true;
                }
        EXPECT_TRUE(clicked);
        EXPECT_EQ(tabs->GetSelection(), Editor::kTabLoot);
        // A changed selection alone would not prove that the page was laid out and shown, so the
        // list on it is checked too.
        EXPECT_TRUE(FindControl(&e, Editor::kIdcLoot)->IsShownOnScreen());

        // Each key rewrites the box as "%i%%" and the caret stays where the user typed.
        wxWindow* flee = FindControl(&e, Editor::kIdcFleeChance);
        fixtures::SimulatedClick(flee);
        // Ctrl+A selects the old text, so the 9 replaces it. The box becomes 9% with the caret
        // before the sign, and the 5 then makes 95%; a caret thrown to the end would give 9%5.
        fixtures::SimulatedKey(flee, 'A', wxMOD_CONTROL);
        for (int key : {'9', '5'})
            fixtures::SimulatedKey(flee, key);
        EXPECT_EQ(TextOf(&e, Editor::kIdcFleeChance), L"95%");
        // Typed after the 95 this makes 950, which is cut to the limit of 100 in both the box and
        // the record.
        fixtures::SimulatedKey(flee, '0');
        EXPECT_EQ(TextOf(&e, Editor::kIdcFleeChance), L"100%");
        EXPECT_EQ(e.GetController()->Get(kFleeChance), 100);
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&e, "w8-monster-editor-1366x768") << "\n";
    });
    EXPECT_TRUE(screen.Contains(rect)) << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
}

} // namespace

namespace {

TEST(W8MonsterEditorOn1366, EnterInTheNameMaskRunsFindAndKeepsTheEditorOpen) {
    MonsterEditorGame g("w8-monster-editor-enter");
    int found = -1;
    bool open = false;
    g.Run(0, {}, [&](Editor& e) {
        fixtures::PumpEvents(300);
        fixtures::SimulatedEntry(FindControl(&e, Editor::kIdcNameMask), "wisp");
        found = e.GetRecord();
        // Read inside the script, because Run cancels the editor right afterwards and it would
        // then count as ended in any case.
        open = !e.HasEnded();
    });
    EXPECT_EQ(found, 1) << "Pale Wisp";
    EXPECT_TRUE(open);
}

TEST(W8MonsterEditor, ShowsTheGamesPicturesBesideLabelsOnTabsAndInTheLootList) {
    MonsterEditorGame g("w8-monster-editor-pictures");
    g.Run(0, {}, [&](Editor& e) {
        using w8_editor_tests::HolderPixels;
        // Every holder must carry a picture 15 pixels wide; the id in the message tells which one
        // failed.
        for (int id :
             {Editor::kIdcCamouflageIcon, Editor::kIdcAttacksPerRoundIcon, Editor::kIdcInitiativeIcon,
              Editor::kIdcEvasionIcon, Editor::kIdcSwingsPerAttackIcon, Editor::kIdcHpRegenIcon,
              Editor::kIdcStaminaRegenIcon, Editor::kIdcFleeChanceIcon, Editor::kIdcMagicResistancesIcon,
              Editor::kIdcCompanionsIcon, Editor::kIdcDamageResistanceIcon})
            EXPECT_EQ(HolderPixels(&e, id).width, 15) << id;
        // The stamina picture is the hit point one with its red copied into green.
        vl::Rgb hp, stamina;
        ASSERT_TRUE(w8_editor_tests::FirstDrawnPixel(HolderPixels(&e, Editor::kIdcHpRegenIcon), hp));
        ASSERT_TRUE(
            w8_editor_tests::FirstDrawnPixel(HolderPixels(&e, Editor::kIdcStaminaRegenIcon), stamina));
        // Guards the next check: if red and green were equal here, a stamina picture that had not
        // been recoloured would pass as well.
        EXPECT_NE(hp.g, hp.r);
        EXPECT_EQ(stamina, (vl::Rgb{hp.r, hp.r, hp.b}));

        auto* combat = dynamic_cast<wxNotebook*>(FindControl(&e, Editor::kIdcCombatTabs));
        auto* general = dynamic_cast<wxNotebook*>(FindControl(&e, Editor::kIdcGeneralTabs));
        ASSERT_TRUE(combat && general && combat->GetImageList());
        EXPECT_EQ(combat->GetImageList()->GetImageCount(), 8);
        std::vector<int> images;
        for (std::size_t page = 0; page < combat->GetPageCount(); ++page)
            images.push_back(combat->GetPageImage(page));
        for (std::size_t page = 0; page < general->GetPageCount(); ++page)
            images.push_back(general->GetPageImage(page));
        // The combat pages come first, then the general ones. Three pages share image 1, so ten
        // pages need only the eight images counted above.
        EXPECT_EQ(images, (std::vector<int>{0, 1, 1, 1, 2, 6, 3, 4, 5, 7}));

        // The crawler's loot: an item entry shows the item picture, an unused entry none.
        CExtListCtrl* loot = ListOf(e, Editor::kIdcLoot);
        ASSERT_NE(loot->GetImageList(), nullptr);
        EXPECT_EQ(loot->GetItemImage(0), GetEntityKindIconIndex(kEntityItem));
        // An index of -1 means that the row has no image, as opposed to the first image, 0.
        EXPECT_EQ(loot->GetItemImage(1), -1);
    });
}

} // namespace

TEST(W8MonsterEditorOn1366, TabGoesRoundEveryControl) {
    MonsterEditorGame g("w8-monster-editor-tab");
    // The generic lambda lets the helper pass in its own script type. Comparing with an empty list
    // rather than its size makes a failure print the problems themselves.
    EXPECT_EQ(fixtures::EditorTabProblems<Editor>([&](auto script) { g.Run(1, {}, script); }),
              std::vector<std::string>{});
}
