// The W8 item editor window on the demo W8 game: the framework's record commands (Find, Swap, Create
// New, Recreate, the older-game id) as the user meets them, the typed row values, and on a 1366 x 768
// screen the window fits and its spin buttons step from real pointer clicks.

#include "app/W8GameStore.h"
#include "app/W8TextList.h"
#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/windows/KeyboardCheck.h"
#include "tests/fixtures/windows/LayoutCheck.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "tests/w8/editors/windows/W8EditorGame.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "w8/editors/windows/DlgW8EditItem.h"

#include <gtest/gtest.h>
#include <wx/display.h>

#include <iostream>

namespace {

using Editor = CDlgW8EditItem;
using fixtures::Click;
using fixtures::FindControl;
using fixtures::MessageBoxScript;
using fixtures::TextOf;

// Runs the item editor on a chosen record of the demo game and checks what its commands do to the
// window and the store. Run connects sources, pickers and record before the window opens, lets the
// first events pass, calls the test's script and then closes. It clears the modified mark just
// before closing, so edits that a script did not apply are dropped without a question. Pickers are
// lambdas that answer at once, and message box answers are queued before the click that needs
// them. Stored copies a record's bytes out of the store for comparison before and after a run.
struct ItemEditorGame : w8_editor_tests::W8EditorGame {
    explicit ItemEditorGame(const std::string& name) : W8EditorGame(name) {}

    // An editor on `item`, modal, with pickers that answer from the given values.
    void Run(int item, Editor::Pickers pickers, const std::function<void(Editor&)>& script) {
        // The editor lives only as long as this call, so a test that checks window state
        // afterwards must copy it out within its script.
        Editor editor;
        // Both are handed over as plain pointers: the fixture keeps ownership and outlives the
        // local editor.
        editor.SetSources(data.get(), &text);
        editor.SetPickers(std::move(pickers));
        editor.SetRecord(item);
        editor.SetModalEditor(true);
        fixtures::RunModal(editor, [&]() {
            fixtures::PumpEvents(50);
            script(editor);
            editor.SetModified(false);
            Click(&editor, vl::kIdcCancel);
        });
    }
    // Returns a copy, so a snapshot taken before a run keeps the old bytes when the store changes.
    // The length is asked for the same item, which makes the comparison cover the whole record.
    std::vector<std::uint8_t> Stored(int item) {
        CW8GameStore& store = *data->GetW8Store();
        return {store.GetItem(item), store.GetItem(item) + store.GetRecordLength(W8Database::Items, item)};
    }
};

// Makes a number picker that gives its answers in turn and then acts as cancelled. With {9, 12}
// the first click gets 9, the second 12, and a third would get false with the value untouched.
Editor::Pickers Numbers(std::vector<int> answers) {
    Editor::Pickers pickers;
    // Shared because the picker may be copied along with the function object that holds it. All
    // copies then take from one queue, where separate queues would each start again at the first
    // answer.
    auto queue = std::make_shared<std::vector<int>>(std::move(answers));
    pickers.number = [queue](wxWindow*, int& value, int, int, unsigned) {
        if (queue->empty())
            return false;
        value = queue->front();
        queue->erase(queue->begin());
        return true;
    };
    return pickers;
}

TEST(W8ItemEditor, FindWalksTheNamesAndSaysWhenNothingMatches) {
    ItemEditorGame g("w8-item-editor-find");
    g.Run(0, {}, [&](Editor& e) {
        // Typed in lower case and found in "Glass Dagger", so the search ignores case and matches
        // inside a name. It goes from record 0 to record 3.
        fixtures::TypeText(&e, Editor::kIdcNameMask, L"dagger");
        Click(&e, Editor::kIdcFind);
        EXPECT_EQ(e.GetRecord(), 3);
        EXPECT_EQ(TextOf(&e, Editor::kIdcName), L"Glass Dagger");
        MessageBoxScript boxes({vl::kIdOk});
        Click(&e, Editor::kIdcFindNext);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, L"Item not found.");
        // A search without a match must leave the current record where it was.
        EXPECT_EQ(e.GetRecord(), 3);
        fixtures::TypeText(&e, Editor::kIdcNameMask, L"");
        Click(&e, Editor::kIdcFindPrev);
        EXPECT_EQ(e.GetRecord(), 2);
    });
}

TEST(W8ItemEditor, SwapAsksToKeepEditsFirstAndThenTheSwapQuestion) {
    ItemEditorGame g("w8-item-editor-swap");
    // Copied before the run, since the swap rewrites both places in the store.
    const std::vector<std::uint8_t> a = g.Stored(1), b = g.Stored(3);
    g.Run(1, Numbers({3}), [&](Editor& e) {
        // Makes one unsaved edit, which is what brings up the save question ahead of the swap
        // question.
        Click(&e, Editor::kIdcCritical);
        // The save question comes first: No drops the edit; then the swap question, Yes.
        MessageBoxScript boxes({vl::kIdNo, vl::kIdYes});
        Click(&e, Editor::kIdcSwap);
        ASSERT_EQ(boxes.shown.size(), 2u);
        EXPECT_NE(boxes.shown[1].text.find(L"Ember Flask {id 1}"), std::wstring::npos) << boxes.shown[1].text;
        // The editor follows the item, not the position: it opened Ember Flask as record 1 and
        // still shows it as record 3.
        EXPECT_EQ(e.GetRecord(), 3);
        EXPECT_EQ(TextOf(&e, Editor::kIdcName), L"Ember Flask");
    });
    EXPECT_EQ(g.Stored(1), b);
    EXPECT_EQ(g.Stored(3), a) << "the dropped edit did not travel with the swap";
}

TEST(W8ItemEditor, ATakenOlderGameIdIsRefusedByName) {
    ItemEditorGame g("w8-item-editor-source-id");
    // Written straight into the store before the editor opens, so item 4 already holds id 9 when
    // the first answer asks for it.
    g.data->GetW8Store()->GetItem(4)[W8ItemLayout::kSourceItemId.offset] = 9;
    g.Run(1, Numbers({9, 12}), [&](Editor& e) {
        MessageBoxScript boxes({vl::kIdOk});
        Click(&e, Editor::kIdcEditSourceItemId);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_NE(boxes.shown[0].text.find(L"Iron Torc {id 4}"), std::wstring::npos) << boxes.shown[0].text;
        // A refused id must not count as an edit. The next click then gets 12, which is accepted,
        // shown and marked as modified.
        EXPECT_FALSE(e.IsModified());
        Click(&e, Editor::kIdcEditSourceItemId);
        EXPECT_EQ(TextOf(&e, Editor::kIdcSourceItemId), L"12");
        EXPECT_TRUE(e.IsModified());
    });
}

TEST(W8ItemEditor, TypedRowValuesAreRewrittenWhenClamped) {
    ItemEditorGame g("w8-item-editor-rows");
    g.Run(0, {}, [&](Editor& e) {
        struct Case {
            int id;
            const wchar_t *typed, *shown;
        };
        // The cases run one after another in the same window. +7 is within range and keeps its
        // sign, 300 is cut to the upper limit 125, and -5 is raised to the attribute's lower limit
        // 0. The box itself is rewritten, so the user sees the limited value.
        for (const Case& c : {Case{Editor::kIdcSkillBonusValue, L"+7", L"+7"},
                              Case{Editor::kIdcSkillBonusValue, L"300", L"125"},
                              Case{Editor::kIdcAttribute1Value, L"-5", L"0"}}) {
            fixtures::TypeText(&e, c.id, c.typed);
            EXPECT_EQ(TextOf(&e, c.id), c.shown) << c.typed;
        }
        EXPECT_TRUE(e.IsModified());
    });
}

TEST(W8ItemEditor, CreateNewNamesTheCopyAndACancelledPickAddsNothing) {
    ItemEditorGame g("w8-item-editor-create");
    CW8GameStore& store = *g.data->GetW8Store();
    // Records are numbered from 0, so the count before the command is also the index that a newly
    // added record gets.
    const int count = store.GetCount(W8Database::Items);
    Editor::Pickers pickers;
    // Captured by reference, so the script can turn the same picker from cancelling to accepting
    // between two clicks, even though Run receives a copy of the pickers.
    bool pick = false;
    pickers.entity = [&](wxWindow*, EntityKind kind, bool, int& index, bool clone) {
        EXPECT_EQ(kind, kEntityItem);
        EXPECT_TRUE(clone);
        // Set even when the pick is cancelled, so the first click shows that the editor goes by
        // the returned false and not by the index.
        index = 2;
        return pick;
    };
    pickers.name = [](wxWindow*, std::wstring& name, int maxLength) {
        EXPECT_EQ(maxLength, 29);
        name = L"Moss Hood";
        return true;
    };
    g.Run(0, pickers, [&](Editor& e) {
        Click(&e, Editor::kIdcCreateNew);
        EXPECT_EQ(store.GetCount(W8Database::Items), count);
        EXPECT_FALSE(store.IsDirty(W8DirtyFlag::ItemDescriptions)) << "a cancelled Create New adds nothing";
        pick = true;
        Click(&e, Editor::kIdcCreateNew);
        EXPECT_EQ(store.GetCount(W8Database::Items), count + 1);
        EXPECT_EQ(e.GetRecord(), count);
        EXPECT_EQ(TextOf(&e, Editor::kIdcName), L"Moss Hood");
        // The selector is checked after Apply, where its new last entry must carry the new name.
        Click(&e, Editor::kIdcApply);
        EXPECT_EQ(GetComboItemText(&e, Editor::kIdcSelector, count), L"Moss Hood");
    });
    // Descriptions are kept in a list of their own, which has to grow together with the items: one
    // more item, one more description.
    EXPECT_EQ(g.data->GetW8ItemDescriptions().size(), std::size_t(count) + 1);
}

TEST(W8ItemEditorOn1366, FitsTheScreenAndItsSpinButtonsStepFromThePointer) {
    ItemEditorGame g("w8-item-editor-1366");
    const wxRect screen = wxDisplay(0u).GetClientArea();
    ASSERT_EQ(screen.GetSize(), wxSize(1366, 768));
    wxRect rect;
    std::vector<std::wstring> shown;
    std::vector<std::string> problems;
    g.Run(1, {}, [&](Editor& e) {
        fixtures::PumpEvents(300);
        // Read after the events have run, when the window has its final place and size; it is
        // compared with the screen once the window is closed.
        rect = e.GetScreenRect();
        // Every record's usage and holders show whole, among them the loot entries of no valid item.
        for (int item = 0; item < 3; ++item) {
            e.SwitchRecord(item);
            // Each record fills the lists differently, so the layout is given time to settle
            // before it is checked.
            fixtures::PumpEvents(100);
            for (const std::string& problem : fixtures::LayoutProblems(&e))
                problems.push_back("item " + std::to_string(item) + ": " + problem);
        }
        // Goes back to item 1 because the expected spin results start from that record's values.
        e.SwitchRecord(1);
        // False clicks the lower arrow and true the upper one. One click down gives -1 in these
        // three boxes; one click up gives 1 for the next spin button and +1 for the last, whose
        // box shows a sign.
        for (int spin : {Editor::kIdcToHitSpin, Editor::kIdcInitiativeSpin, Editor::kIdcRegenHpSpin})
            fixtures::SimulatedSpinClick(FindControl(&e, spin), false);
        fixtures::SimulatedSpinClick(FindControl(&e, Editor::kIdcCurioSpin), true);
        fixtures::SimulatedSpinClick(FindControl(&e, Editor::kIdcSkillBonusSpin), true);
        for (int edit : {Editor::kIdcToHit, Editor::kIdcInitiative, Editor::kIdcRegenHp, Editor::kIdcCurio,
                         Editor::kIdcSkillBonusValue})
            shown.push_back(TextOf(&e, edit));
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&e, "w8-item-editor-1366x768") << "\n";
    });
    EXPECT_TRUE(screen.Contains(rect)) << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"-1", L"-1", L"-1", L"1", L"+1"}));
    EXPECT_EQ(problems, std::vector<std::string>{});
}

TEST(W8ItemEditorOn1366, EnterInTheNameMaskRunsFindAndKeepsTheEditorOpen) {
    ItemEditorGame g("w8-item-editor-enter");
    // Neither starting value can pass the checks below, so a script that stopped early would be
    // noticed.
    int found = -1;
    bool open = false;
    g.Run(0, {}, [&](Editor& e) {
        fixtures::PumpEvents(300);
        fixtures::SimulatedEntry(FindControl(&e, Editor::kIdcNameMask), "dagger");
        found = e.GetRecord();
        // Read inside the script, because Run closes the editor as soon as the script returns.
        open = !e.HasEnded();
    });
    EXPECT_EQ(found, 3) << "Glass Dagger";
    EXPECT_TRUE(open);
}

TEST(W8ItemEditor, ShowsTheGamesPicturesBesideLabelsAndInTheUsageLists) {
    ItemEditorGame g("w8-item-editor-pictures");
    g.Run(1, {}, [&](Editor& e) {
        using w8_editor_tests::FirstDrawnPixel;
        using w8_editor_tests::HolderPixels;
        EXPECT_FALSE(e.GetIcons().IsEmpty());
        for (int id : {Editor::kIdcInitiativeIcon, Editor::kIdcBonusSwingsIcon, Editor::kIdcResistancesIcon,
                       Editor::kIdcDamageIcon, Editor::kIdcArmorClassIcon})
            EXPECT_EQ(HolderPixels(&e, id).width, 15) << id;
        // The three regeneration rows: the drained picture as it is, red into green, red and blue swapped.
        vl::Rgb hp, stamina, mana;
        ASSERT_TRUE(FirstDrawnPixel(HolderPixels(&e, Editor::kIdcRegenHpIcon), hp));
        ASSERT_TRUE(FirstDrawnPixel(HolderPixels(&e, Editor::kIdcRegenStaminaIcon), stamina));
        ASSERT_TRUE(FirstDrawnPixel(HolderPixels(&e, Editor::kIdcRegenManaIcon), mana));
        // The comparisons below need a red that differs from green and blue. With red equal to
        // green the stamina picture would match the drained one, and with red equal to blue the
        // mana picture would.
        EXPECT_TRUE(hp.r != hp.g && hp.r != hp.b);
        // For a drained pixel of (200, 40, 10), stamina would be (200, 200, 10) and mana (10, 40,
        // 200).
        EXPECT_EQ(stamina, (vl::Rgb{hp.r, hp.r, hp.b}));
        EXPECT_EQ(mana, (vl::Rgb{hp.b, hp.g, hp.r}));
        // Ember Flask is in a loot table and held by a monster and an NPC.
        auto* usage = fixtures::FindControl<CExtListCtrl>(&e, Editor::kIdcUsage);
        auto* holders = fixtures::FindControl<CExtListCtrl>(&e, Editor::kIdcHolders);
        ASSERT_TRUE(usage->GetImageList() && holders->GetImageList());
        ASSERT_EQ(usage->GetItemCount(), 1);
        EXPECT_EQ(usage->GetItemImage(0), GetEntityKindIconIndex(kEntityLoot));
        ASSERT_EQ(holders->GetItemCount(), 2);
        // The monster comes before the NPC, so the first row must carry the monster picture.
        EXPECT_EQ(holders->GetItemImage(0), GetEntityKindIconIndex(kEntityMonster));
    });
}

} // namespace

TEST(W8ItemEditorOn1366, TabGoesRoundEveryControl) {
    ItemEditorGame g("w8-item-editor-tab");
    // The helper supplies the script and this lambda supplies the window, opened on item 1 with no
    // pickers. The script's type is left open here and becomes a std::function when Run is called.
    EXPECT_EQ(fixtures::EditorTabProblems<Editor>([&](auto script) { g.Run(1, {}, script); }),
              std::vector<std::string>{});
}
