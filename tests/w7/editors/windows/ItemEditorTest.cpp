// The W6/W7 Item Editor's window driven by control id on the demo games: what it shows, how its controls
// reach the controller, and the questions and pickers of the record commands. The rules themselves are
// tested on the controller (ItemEditControllerTest).

#include "app/AppObjects.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "browsers/ItemAccessors.h"
#include "browsers/RecordCreation.h"
#include "browsers/RecordSetters.h"
#include "browsers/windows/DlgSelectEntity.h"
#include "browsers/windows/DlgSelectImage.h"
#include "browsers/windows/EditorOpeners.h"
#include "platform/CodePage.h"
#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "tests/w7/editors/windows/ItemEditorGame.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/DlgModifyName.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ImageHolder.h"
#include "ui/windows/ImageViewer.h"
#include "ui/windows/ToolTipCtrlExt.h"
#include "w7/editors/windows/DlgW7EditItem.h"
#include "w7/editors/windows/DlgW7ModifyItemResist.h"
#include "w7/editors/windows/DlgW7ViewItemUsage.h"
#include "w7/editors/windows/DlgW7ViewUnusedEntities.h"
#include "w7/maps/UsageScans.h"
#include "w7/maps/W7ScenarioRecords.h"
#include "w7/media/TextDatabase.h"
#include "w7/media/TextFontLoader.h"
#include "w7/programs/W7GameTables.h"

#include <gtest/gtest.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listbox.h>

#include <iostream>

using fixtures::Click;
using fixtures::TextOf;
using item_editor_tests::ChangedOffsets;
using item_editor_tests::ItemEditorGame;
using Editor = CDlgW7EditItem;

namespace {

// Runs the editor modally on an item; the script runs inside it and the editor is closed afterwards.
void RunEditor(ItemEditorGame& g, int item, const std::function<void(Editor&)>& script,
               Editor::Pickers pickers = {}) {
    Editor editor;
    editor.SetSources(g.game.data.get(), &g.game.text);
    // With the default, empty set the editor opens its own picker dialogs, which the test of the
    // program's pickers relies on.
    editor.SetPickers(std::move(pickers));
    editor.SetRecord(item);
    editor.SetModalEditor(true);
    fixtures::RunModal(editor, [&]() {
        script(editor);
        // Scripts may leave unapplied changes behind. Clearing the flag lets Cancel end the editor
        // without raising a question that would use up an answer from a message box script.
        editor.SetModified(false);
        Click(&editor, vl::kIdcCancel);
    });
}

// Gives an entity picker that answers at once without opening a window. A negative answer acts as
// a cancelled picker and leaves the index alone, and any other answer is handed back as the chosen
// index. With a counter given, cancelled calls are counted too.
Editor::Pickers EntityPicker(int answer, int* calls = nullptr) {
    Editor::Pickers pickers;
    // The lambda is called long after this function has returned, so it keeps its own copy of the
    // answer. The counter is kept as a pointer and must outlive the editor run.
    pickers.entity = [answer, calls](wxWindow*, EntityKind, int& index, bool) {
        if (calls)
            ++*calls;
        if (answer < 0)
            return false;
        index = answer;
        return true;
    };
    return pickers;
}

// Reads the selected row of either kind of drop-down, trying the combo box first and then the
// plain choice. It gives -1 when the control is neither of them, the same value wxWidgets reports
// for no selection.
int Selection(wxWindow* editor, int id) {
    if (auto* combo = fixtures::FindControl<wxComboBox>(editor, id))
        return combo->GetSelection();
    auto* choice = fixtures::FindControl<wxChoice>(editor, id);
    return choice ? choice->GetSelection() : -1;
}

// Counts the places where the part begins. The search goes on one character after each hit, so
// overlapping hits count as well: "aa" is found twice in "aaa".
int Count(const std::wstring& text, const std::wstring& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The same item is opened in both games, and every expectation that differs between them hangs on
// the one flag for W6.
TEST(ItemEditor, ShowsTheItemAndOnlyTheControlsOfItsGame) {
    for (fixtures::DemoGame kind : {fixtures::DemoGame::W6, fixtures::DemoGame::W7Dos}) {
        ItemEditorGame g(std::string("item-editor-show-") + fixtures::DemoGameFolderName(kind), kind);
        const bool w6 = kind == fixtures::DemoGame::W6;
        // The script below works on item 2, so the game must have it.
        ASSERT_GT(g.Data().GetItemCount(), 3);
        RunEditor(g, 2, [&](Editor& e) {
            EXPECT_EQ(TextOf(&e, Editor::kIdcRecordId), L"2");
            EXPECT_EQ(Selection(&e, Editor::kIdcSelector), 2);
            // The plain selector has one row per item in record order, so its row number is the
            // item number.
            EXPECT_EQ(int(fixtures::FindControl<wxComboBox>(&e, Editor::kIdcSelector)->GetCount()),
                      g.Data().GetItemCount());
            // The sorted selector orders its rows differently, so its row number means nothing by
            // itself. The item number is taken from the data attached to the row.
            EXPECT_EQ(
                GetComboItemData(&e, Editor::kIdcSortedSelector, Selection(&e, Editor::kIdcSortedSelector)),
                2);
            EXPECT_EQ(TextOf(&e, Editor::kIdcName),
                      FormatRecordName(
                          W7RecordRef(g.Data().GetItem(2), g.Size(), g.Layout()).GetText(W7Item::kName), 0));
            EXPECT_FALSE(IsDlgItemEnabled(&e, Editor::kIdcApply)) << "loading marks nothing modified";
            EXPECT_FALSE(IsDlgItemEnabled(&e, Editor::kIdcDiscard));
            // This field belongs to W6 alone, while the controls in the loop after it belong to W7
            // alone. Checking both in both games catches a control shown in the wrong one.
            EXPECT_EQ(IsDlgItemVisible(&e, Editor::kIdcBt3E), w6);
            for (int id : {Editor::kIdcInventoryAction, Editor::kIdcCurio, Editor::kIdcSlays,
                           Editor::kIdcInitiative, Editor::kIdcReloadable, Editor::kIdcCurioText})
                EXPECT_EQ(IsDlgItemVisible(&e, id), !w6) << id;
            // Loading must not tidy up or convert any byte, or Apply would later write changes the
            // user did not make.
            EXPECT_EQ(e.GetWorkingCopy(), g.Stored(2));
            const std::string shot = fixtures::SaveScreenshot(&e, w6 ? "item-editor-w6" : "item-editor-w7");
            std::cout << "screenshot: " << shot << "\n";
        });
    }
}

// The test goes round twice: the first changes are applied and compared byte by byte with the
// stored record, the second are discarded and must fall back to what was applied, not to what was
// there when the editor opened.
TEST(ItemEditor, ApplyWritesExactlyTheChangedBytesAndDiscardRestores) {
    ItemEditorGame g("item-editor-apply", fixtures::DemoGame::W7Dos);
    const std::vector<std::uint8_t> before = g.Stored(1);
    RunEditor(g, 1, [&](Editor& e) {
        Click(&e, Editor::kIdcCursed);
        EXPECT_TRUE(IsDlgItemEnabled(&e, Editor::kIdcApply));
        EXPECT_TRUE(IsDlgItemEnabled(&e, Editor::kIdcDiscard));
        // The application's question about unsaved work is answered with 1 while changes are
        // waiting.
        EXPECT_EQ(vl::SendAppMessage(&e, vl::kWmAppQueryUnsaved), 1);
        const int type = g.Field(before, W7Item::kType);
        // The new type must differ from the current one, or the type byte would be missing from
        // the changed offsets. Type 5 becomes 6 and any other type becomes 5.
        fixtures::Choose(&e, Editor::kIdcType, type == 5 ? 6 : 5);
        Click(&e, Editor::kIdcCannotBeStolen);
        EXPECT_EQ(g.Stored(1), before) << "nothing is stored before Apply";
        Click(&e, Editor::kIdcApply);
        EXPECT_FALSE(IsDlgItemEnabled(&e, Editor::kIdcApply));
        // Three controls were used and exactly three places differ. The theft checkbox has no byte
        // of its own and shows up as a change in the flags.
        EXPECT_EQ(ChangedOffsets(before, g.Stored(1)),
                  (std::vector<std::size_t>{g.Offset(W7Item::kFlags), g.Offset(W7Item::kType),
                                            g.Offset(W7Item::kCursed)}));

        // The second starting point, taken after Apply, which Discard has to return to.
        const std::vector<std::uint8_t> applied = g.Stored(1);
        e.Spin(Editor::kIdcToHitSpin, 1);
        // Stepping on by one and wrapping at 4 gives a range between 0 and 3 that is sure to
        // differ from the stored one: 3 becomes 0.
        fixtures::Choose(&e, Editor::kIdcRange, (g.Field(applied, W7Item::kRange) + 1) % 4);
        EXPECT_NE(e.GetWorkingCopy(), applied);
        Click(&e, Editor::kIdcDiscard);
        EXPECT_EQ(e.GetWorkingCopy(), applied);
        EXPECT_FALSE(IsDlgItemEnabled(&e, Editor::kIdcApply));
        EXPECT_EQ(g.Stored(1), applied);
    });
}

// The steps and their limits are the controller's; the window shows signed numbers in their colours and
// passes spins and typed bytes on.
TEST(ItemEditor, NumbersShowSignedInTheirColoursAndReachTheWorkingCopy) {
    ItemEditorGame g("item-editor-numbers", fixtures::DemoGame::W7Dos);
    // The starting values are put into the store before the editor opens, because the editor takes
    // its working copy from there when it loads the record.
    g.SetField(1, W7Item::kArmorClass, 3);
    g.SetField(1, W7Item::kToHit, 0);
    g.SetField(1, W7Item::kRegeneration, 4);
    g.SetField(1, W7Item::kDrain, 0);
    g.SetField(1, W7Item::kCurio, 0);
    const wxColour good(0, 120, 0), bad(200, 0, 0);
    RunEditor(g, 1, [&](Editor& e) {
        // Armor class is shown with its sign turned: the stored 3 reads "-3" and has the colour of
        // a good value, although the text is negative.
        EXPECT_EQ(TextOf(&e, Editor::kIdcArmorClass), L"-3");
        EXPECT_EQ(fixtures::FindControl(&e, Editor::kIdcArmorClass)->GetForegroundColour(), good);
        // A zero is shown as an empty text. Its colour is the one for bad values, so the good
        // colour starts above zero.
        EXPECT_EQ(TextOf(&e, Editor::kIdcToHit), L"");
        EXPECT_EQ(fixtures::FindControl(&e, Editor::kIdcToHit)->GetForegroundColour(), bad);
        // Regeneration starts at 4 and stops at 5, so the first step reaches the limit and the
        // other two change nothing.
        for (int i = 0; i < 3; ++i)
            e.Spin(Editor::kIdcRegenSpin, 1);
        EXPECT_EQ(TextOf(&e, Editor::kIdcRegen), L"+5");
        // Eight steps down from 5 pass through zero and end at -3. Had the two steps beyond the
        // limit been counted, the result would be -1.
        for (int i = 0; i < 8; ++i)
            e.Spin(Editor::kIdcRegenSpin, -1);
        EXPECT_EQ(TextOf(&e, Editor::kIdcRegen), L"-3");
        EXPECT_EQ(fixtures::FindControl(&e, Editor::kIdcRegen)->GetForegroundColour(), bad);
        e.Spin(Editor::kIdcToHitSpin, 1);
        EXPECT_EQ(TextOf(&e, Editor::kIdcToHit), L"+1");
        EXPECT_EQ(fixtures::FindControl(&e, Editor::kIdcToHit)->GetForegroundColour(), good);
        // One step up takes the stored value from 3 to 4, which the window shows as "-4".
        e.Spin(Editor::kIdcArmorClassSpin, 1);
        EXPECT_EQ(TextOf(&e, Editor::kIdcArmorClass), L"-4") << "the up arrow raises the stored value";

        std::wstring text = TextOf(&e, Editor::kIdcCurioText);
        // With a stored curio value of 0 the text speaks of skill 0 and names the same power
        // condition twice.
        EXPECT_NE(text.find(g.game.text.GetSkillName(24) + L" Skill 0"), std::wstring::npos) << text;
        EXPECT_EQ(Count(text, L"Power 1 and higher"), 2) << text;
        // One step raises the stored value from 0 to 1, and the text, worked out anew from it,
        // goes from skill 0 to skill 5.
        e.Spin(Editor::kIdcCurioSpin, 1);
        EXPECT_NE(TextOf(&e, Editor::kIdcCurioText).find(L"Skill 5"), std::wstring::npos);
        EXPECT_EQ(g.Field(e.GetWorkingCopy(), W7Item::kCurio), 1);
        EXPECT_TRUE(e.IsModified());
    });

    // This field is visible in W6 only, so the typed byte needs a second game.
    ItemEditorGame w6("item-editor-bt3e", fixtures::DemoGame::W6);
    RunEditor(w6, 1, [&](Editor& e) {
        // A signed byte: 300 or no number changes nothing; -100 is stored.
        const int before = w6.Field(e.GetWorkingCopy(), W7Item::kBt3E);
        for (const wchar_t* refused : {L"300", L"x"}) {
            EXPECT_TRUE(fixtures::TypeText(&e, Editor::kIdcBt3E, refused));
            EXPECT_EQ(w6.Field(e.GetWorkingCopy(), W7Item::kBt3E), before) << refused;
            // A refused text must not even mark the record as modified, or the user would be asked
            // to save a change that was never taken.
            EXPECT_FALSE(e.IsModified()) << refused;
        }
        // The value lies within the -128 to 127 of a signed byte. Reading back -100 and not 156
        // shows that the sign survives.
        EXPECT_TRUE(fixtures::TypeText(&e, Editor::kIdcBt3E, L"-100"));
        EXPECT_EQ(w6.Field(e.GetWorkingCopy(), W7Item::kBt3E), -100);
        EXPECT_TRUE(e.IsModified());
    });
}

// Special usage 2 together with a valid text code makes a W6 item readable. The test follows what
// that turns on and off, then takes the usage away again and expects everything but the stored
// code to go back.
TEST(ItemEditor, AReadableW6ItemHasNoPriceAndShowsItsText) {
    ItemEditorGame g("item-editor-readable", fixtures::DemoGame::W6);
    int groups = 0;
    const W7TextGroup* blocks = g.Data().GetTextStore().GetTextBlocks(groups);
    ASSERT_GT(groups, 0);
    // The first code of the last text group is taken from the game's own text store, so it is
    // known to lead to a text. The check before it keeps the index from falling below zero.
    const std::uint16_t code = blocks[groups - 1].first;
    g.SetField(1, W7Item::kSpecialUsage, 2);
    g.SetField(1, W7Item::kTextCode, code);
    // The fonts are loaded before the editor opens, for the text view further down, which must
    // have a picture.
    ASSERT_TRUE(ReloadGameTextFonts(g.Data()));
    RunEditor(g, 1, [&](Editor& e) {
        EXPECT_EQ(TextOf(&e, Editor::kIdcPrice), L"<N/A>");
        EXPECT_FALSE(IsDlgItemEnabled(&e, Editor::kIdcPrice));
        EXPECT_FALSE(IsDlgItemEnabled(&e, Editor::kIdcEditPrice));
        EXPECT_EQ(TextOf(&e, Editor::kIdcTextLabel),
                  GetTextLabel(g.Data().GetTextStore(), 0, code, 40, 0, false));
        EXPECT_NE(TextOf(&e, Editor::kIdcTextLabel), L"<none>");
        EXPECT_TRUE(IsDlgItemEnabled(&e, Editor::kIdcPickText));
        EXPECT_FALSE(e.IsTextPanelShown());
        // Kept to show that the panel widens the window, and later that closing the panel gives
        // back exactly this width.
        const int narrow = e.GetSize().GetWidth();
        Click(&e, Editor::kIdcShowText);
        EXPECT_TRUE(e.IsTextPanelShown());
        EXPECT_GT(e.GetSize().GetWidth(), narrow);
        EXPECT_EQ(TextOf(&e, Editor::kIdcTextStrings), GetTextString(g.Data().GetTextStore(), 0, code, 0));
        EXPECT_TRUE(
            static_cast<CImageViewer*>(fixtures::FindControl(&e, Editor::kIdcTextView))->HasPicture());
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&e, "item-editor-w6-text") << "\n";
        EXPECT_FALSE(e.IsModified()) << "showing the text is no edit";

        fixtures::Choose(&e, Editor::kIdcSpecialUsage, 0); // "<N/A>": no longer readable
        EXPECT_FALSE(e.IsTextPanelShown());
        EXPECT_EQ(e.GetSize().GetWidth(), narrow);
        EXPECT_TRUE(IsDlgItemEnabled(&e, Editor::kIdcEditPrice));
        EXPECT_EQ(TextOf(&e, Editor::kIdcTextLabel), L"<none>");
        EXPECT_EQ(g.Field(e.GetWorkingCopy(), W7Item::kTextCode), code) << "the text code bytes stay";
    });
}

// The search is tried at its edges first, with an empty mask and with nothing left to find, and
// then with a real name typed in lower case.
TEST(ItemEditor, FindWalksTheNamesAndSaysWhenItRunsOut) {
    ItemEditorGame g("item-editor-find", fixtures::DemoGame::W7Dos);
    fixtures::MessageBoxScript boxes;
    RunEditor(g, 2, [&](Editor& e) {
        Click(&e, Editor::kIdcFind); // an empty mask matches the first item tried
        EXPECT_EQ(e.GetRecord(), 0);
        EXPECT_EQ(Selection(&e, Editor::kIdcSelector), 0);
        // No item comes before item 0, so the backward search ends at once with a message, and the
        // shown record stays.
        Click(&e, Editor::kIdcFindPrev);
        EXPECT_EQ(e.GetRecord(), 0);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, L"Item not found.");

        auto* selector = fixtures::FindControl<wxComboBox>(&e, Editor::kIdcSelector);
        const std::wstring name = selector->GetString(3).ToStdWstring();
        // An empty name would turn the mask into one that matches everything, and the search would
        // prove nothing.
        ASSERT_FALSE(name.empty());
        // The mask is typed in lower case while the comparison below raises both sides to upper
        // case, so a search that minds the case would miss the item.
        fixtures::TypeText(&e, Editor::kIdcNameMask, wxString(name).Lower().ToStdWstring());
        Click(&e, Editor::kIdcFindNext);
        // The editor stands on item 0, so the next search begins at 1. The loop looks for the
        // first name from there that contains the mask, and it ends at item 3 at the latest,
        // because that item contains its own name.
        int expected = 1;
        while (wxString(selector->GetString(unsigned(expected))).Upper().Find(wxString(name).Upper()) ==
               wxNOT_FOUND)
            ++expected;
        EXPECT_EQ(e.GetRecord(), expected);
        // The sorted selector has to follow the search as well, and its row is turned back into an
        // item number before comparing.
        EXPECT_EQ(GetComboItemData(&e, Editor::kIdcSortedSelector, Selection(&e, Editor::kIdcSortedSelector)),
                  expected);
    });
}

// Nothing is passed for the pickers here, so the editor opens the program's real dialogs. One item
// is cloned, renamed and given another picture, and the store is compared before and after Apply.
TEST(ItemEditor, TheProgramsPickersRenameCloneAndChangeThePicture) {
    ItemEditorGame g("item-editor-real-pickers", fixtures::DemoGame::W7Dos);
    CGameData* previousData = GetGameData();
    CTextHelper* previousText = g_pTextHelper;
    // The real dialogs run with the test's game and texts as those of the application. Both
    // globals are put back at the end, since they point into an object that dies with this test.
    SetAppGameData(g.game.data.get());
    g_pTextHelper = &g.game.text;
    const int count = g.Data().GetItemCount();
    fixtures::MessageBoxScript boxes;
    RunEditor(g, 2, [&](Editor& e) {
        EXPECT_TRUE(static_cast<CImageHolder*>(fixtures::FindControl(&e, Editor::kIdcIcon))->HasImage());
        int offered = -1;
        // The watchers for both dialogs are set up before the button is pressed. The dialogs are
        // modal, so the click returns when they are done, and the checks after it can read the
        // result.
        auto clone = fixtures::WhenModal<CDlgSelectEntity>([&offered](CDlgSelectEntity& d) {
            CExtListCtrl* list = d.GetList();
            const int row = list->GetFirstSelectedItem();
            // Remembers which item the dialog had selected by itself, or -1 when none was.
            offered = row < 0 ? -1 : list->GetItemData(row);
            // Runs only when nothing was selected. Choosing item 2 by hand then lets the rest of
            // the test go on, while the check on the offered item still fails.
            for (int r = 0; r < list->GetItemCount() && row < 0; ++r)
                if (list->GetItemData(r) == 2)
                    list->SelectItem(r);
            Click(&d, vl::kIdcOk);
            if (!d.HasEnded()) // never leave the test waiting on a picker
                Click(&d, vl::kIdcCancel);
        });
        auto name = fixtures::WhenModal<CDlgModifyName>([](CDlgModifyName& d) {
            fixtures::TypeText(&d, CDlgModifyName::kIdcName, L"Twin Flute");
            Click(&d, vl::kIdcOk);
            if (!d.HasEnded()) // never leave the test waiting on a picker
                Click(&d, vl::kIdcCancel);
        });
        Click(&e, Editor::kIdcCreateNew);
        // The new item is added to the store at once, at the end, so its index is the old count.
        // The later checks use that index, so the test stops here if it was not added.
        ASSERT_EQ(g.Data().GetItemCount(), count + 1);
        EXPECT_EQ(offered, 2) << "the current item is offered as the one to clone";
        auto* selector = fixtures::FindControl<wxComboBox>(&e, Editor::kIdcSelector);
        ASSERT_EQ(selector->GetCount(), unsigned(count + 1));
        EXPECT_EQ(Selection(&e, Editor::kIdcSelector), count);
        // The stored record is still an exact copy of item 2 although the name field already shows
        // the new name, so the renaming waits for Apply.
        EXPECT_EQ(g.Stored(count), g.Stored(2));
        EXPECT_EQ(TextOf(&e, Editor::kIdcName), L"Twin Flute");

        const int picture = g.Field(e.GetWorkingCopy(), W7Item::kPicture);
        // The wanted picture must differ from the current one, or choosing it would show nothing:
        // 4 becomes 5 and anything else becomes 4.
        const int wanted = picture == 4 ? 5 : 4;
        auto image = fixtures::WhenModal<CDlgSelectImage>([wanted](CDlgSelectImage& d) {
            CExtListCtrl* list = d.GetList();
            for (int row = 0; row < list->GetItemCount(); ++row)
                if (list->GetItemData(row) == wanted)
                    list->SelectItem(row);
            Click(&d, vl::kIdcOk);
            if (!d.HasEnded()) // never leave the test waiting on a picker
                Click(&d, vl::kIdcCancel);
        });
        Click(&e, Editor::kIdcChangePicture);
        EXPECT_EQ(g.Field(e.GetWorkingCopy(), W7Item::kPicture), wanted);
        Click(&e, Editor::kIdcApply);
        EXPECT_EQ(W7RecordRef(g.Data().GetItem(count), g.Size(), g.Layout()).GetText(W7Item::kName),
                  "Twin Flute");
        EXPECT_EQ(selector->GetString(unsigned(count)), L"Twin Flute") << "the selectors change on Apply";
    });
    EXPECT_TRUE(boxes.shown.empty());
    SetAppGameData(previousData);
    g_pTextHelper = previousText;
}

// Three runs cover the refusals: a swap started on item 0, one of item 3 with itself, and one of
// item 3 with item 0. None may change a record or show a message.
TEST(ItemEditor, SwapRefusesItemZeroAndTheItemItself) {
    ItemEditorGame g("item-editor-swap-refused", fixtures::DemoGame::W7Dos);
    const std::vector<std::uint8_t> zero = g.Stored(0), three = g.Stored(3);
    fixtures::MessageBoxScript boxes;
    int calls = 0;
    // From item 0 the command stops before it asks for a partner, so the counter stays at 0 even
    // though the picker would have named item 3.
    RunEditor(
        g, 0, [&](Editor& e) { Click(&e, Editor::kIdcSwap); }, EntityPicker(3, &calls));
    EXPECT_EQ(calls, 0) << "item 0 cannot start a swap";
    // From item 3 the picker is asked each time and its answer is then turned down, so the counter
    // ends at 2.
    for (int other : {3, 0})
        RunEditor(
            g, 3, [&](Editor& e) { Click(&e, Editor::kIdcSwap); }, EntityPicker(other, &calls));
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(g.Stored(0), zero);
    EXPECT_EQ(g.Stored(3), three);
}

// The swap is first refused at each of its two questions and then accepted. Records, script
// operands, loot and the programs' tables are compared afterwards, because the swap treats them
// differently.
TEST(ItemEditor, SwapExchangesRecordsAndReferencesAfterTheQuestions) {
    ItemEditorGame g("item-editor-swap", fixtures::DemoGame::W7Dos);
    CGameData& data = g.Data();
    W7GameTables* tables = data.GetGameTables();
    ASSERT_NE(tables, nullptr);
    const int a = 2, b = 3;
    // Item b is a starting item, so the swap warns about the game code; a loot record hands out item a:
    // the swap leaves it and says so.
    item_editor_tests::PlantSwapReferences(data, a, b);
    // The loot records are copied byte by byte, since pointers into the store would show the later
    // state on both sides of the comparison.
    std::vector<std::vector<std::uint8_t>> loot;
    for (int i = 0; i < data.GetLootCount(); ++i)
        loot.emplace_back(data.GetLootRecord(i), data.GetLootRecord(i) + data.GetRecordSize(W7Table::Loot));
    const std::vector<std::uint8_t> recordA = g.Stored(a), recordB = g.Stored(b);
    // Reads a planted script operand afresh on each call. The first names item a and the second
    // item b until the swap exchanges them.
    auto operand = [&](int k) { return item_editor_tests::ScriptOperand(data, k); };

    // No to the question, then Cancel to the game-code warning: nothing changes.
    fixtures::MessageBoxScript refused({vl::kIdNo, vl::kIdYes, vl::kIdCancel});
    // Both runs draw on the same three answers. The first run uses up No, the second says Yes to
    // the question and Cancel to the warning, so the warning is the third box.
    for (int run = 0; run < 2; ++run)
        RunEditor(
            g, a, [&](Editor& e) { Click(&e, Editor::kIdcSwap); }, EntityPicker(b));
    ASSERT_EQ(refused.shown.size(), 3u);
    EXPECT_NE(refused.shown[0].text.find(L"Do you really want to swap item "), std::wstring::npos);
    EXPECT_NE(refused.shown[0].text.find(L"{id 2} with item "), std::wstring::npos);
    EXPECT_EQ(refused.shown[0].style, unsigned(vl::kMbYesNo | vl::kMbIconQuestion));
    EXPECT_EQ(refused.shown[2].text, LoadResString(1203));
    EXPECT_EQ(refused.shown[2].style, unsigned(vl::kMbYesNoCancel | vl::kMbIconWarning));
    EXPECT_EQ(g.Stored(a), recordA);
    // Cancelling at the warning has to leave the references alone as well as the records, which
    // means nothing may be rewritten before the last answer.
    EXPECT_EQ(operand(0), a);

    // The answers are for the question, the warning about the game code and the closing notice
    // about the references left as they were.
    fixtures::MessageBoxScript accepted({vl::kIdYes, vl::kIdYes, vl::kIdOk});
    RunEditor(
        g, a,
        [&](Editor& e) {
            // The name is read before the swap. Afterwards the editor shows the same item under
            // its new number, so record and selector row change while the name stays.
            const std::wstring nameA = TextOf(&e, Editor::kIdcName);
            Click(&e, Editor::kIdcSwap);
            EXPECT_EQ(e.GetRecord(), b);
            EXPECT_EQ(Selection(&e, Editor::kIdcSelector), b);
            EXPECT_EQ(fixtures::FindControl<wxComboBox>(&e, Editor::kIdcSelector)->GetString(unsigned(b)),
                      nameA);
            EXPECT_EQ(TextOf(&e, Editor::kIdcName), nameA);
        },
        EntityPicker(b));
    ASSERT_EQ(accepted.shown.size(), 3u);
    EXPECT_EQ(accepted.shown[2].text, LoadResString(11804));
    EXPECT_EQ(accepted.shown[2].style, unsigned(vl::kMbOk | vl::kMbIconWarning));
    EXPECT_EQ(g.Stored(a), recordB);
    EXPECT_EQ(g.Stored(b), recordA);
    // The script operands follow the items: the one that named item 2 now names 3, and the other
    // way round.
    EXPECT_EQ(operand(0), b);
    EXPECT_EQ(operand(1), a);
    for (int i = 0; i < data.GetLootCount(); ++i)
        EXPECT_EQ(std::vector<std::uint8_t>(data.GetLootRecord(i),
                                            data.GetLootRecord(i) + loot[std::size_t(i)].size()),
                  loot[std::size_t(i)])
            << "loot " << i;
    // The table still holds the number 3, which after the swap stands for the record that used to
    // be item 2. This is what the warning was about.
    EXPECT_EQ(tables->GetClassStartingItems(0)[0], b) << "the programs' tables are left alone";
}

// Editors opened from the editor's views change the store behind it: back in the editor, an unmodified
// record and every selector name show what is stored; unapplied changes of the user stay.
TEST(ItemEditor, ClosingAViewShowsWhatOtherEditorsStored) {
    ItemEditorGame g("item-editor-catch-up", fixtures::DemoGame::W7Dos);
    RunEditor(g, 2, [&](Editor& e) {
        auto* selector = fixtures::FindControl<wxComboBox>(&e, Editor::kIdcSelector);
        // The order of the passes matters. The second one marks the record as modified and nothing
        // inside the loop clears that again, so the unmodified pass has to come first.
        for (const bool modified : {false, true}) {
            SCOPED_TRACE(modified ? "with unapplied changes" : "unmodified");
            if (modified)
                Click(&e, Editor::kIdcCritical);
            // Taken after the click and before the store changes, so it holds the user's change
            // together with the old price.
            const std::vector<std::uint8_t> working = e.GetWorkingCopy();
            // What an editor run from the unused-items view would store.
            g.SetField(2, W7Item::kPrice, g.Field(g.Stored(2), W7Item::kPrice) + 11);
            // Each pass uses its own name, so a selector that still shows the name from the first
            // pass fails in the second.
            g.RenameStored(3, modified ? "Other Twice" : "Other Once");
            auto view = fixtures::WhenModal<CDlgW7ViewUnusedEntities>([](CDlgW7ViewUnusedEntities& d) {
                fixtures::Click(&d, CDlgW7ViewUnusedEntities::kIdcClose);
            });
            Click(&e, Editor::kIdcViewUnused);
            EXPECT_EQ(selector->GetString(3), modified ? L"Other Twice" : L"Other Once");
            EXPECT_EQ(e.IsModified(), modified);
            // With unapplied changes the working copy must not take over the new price. Without
            // them it is loaded again and matches the store.
            if (modified)
                EXPECT_EQ(e.GetWorkingCopy(), working);
            else
                EXPECT_EQ(e.GetWorkingCopy(), g.Stored(2));
        }
    });
}

// Without a readable picture table the skill is shown but cannot be changed.
TEST(ItemEditor, TheWeaponSkillOfAnUnreadPictureTableCannotBeChanged) {
    ItemEditorGame g("item-editor-skill-unread", fixtures::DemoGame::W7Dos);
    // Leaves nothing but two bytes in the program file, too little to hold a picture table. The
    // game was connected when it was built, so it has to be connected once more to read the file
    // in this state.
    fixtures::WriteFile(vl::WideToUtf8(g.Data().GetGamePath()) + "/vpcvw.ovr", {'M', 'Z'});
    {
        // Connecting still succeeds and reports the file in one message. The block ends the script
        // here, so that it counts the messages of the connecting alone.
        fixtures::MessageBoxScript boxes;
        ASSERT_TRUE(ConnectGamePrograms(g.Data()));
        EXPECT_EQ(boxes.shown.size(), 1u);
    }
    // Fetched after the second connecting, so that the check at the end looks at the tables the
    // editor worked with.
    W7GameTables* tables = g.Data().GetGameTables();
    ASSERT_NE(tables, nullptr);
    // Types 4 to 10 train no weapon skill and would disable the button by themselves. With type 1
    // the missing table is the reason left.
    g.SetField(1, W7Item::kType, 1);
    bool asked = false;
    Editor::Pickers pickers;
    // The assignment is intended: it records the call and at the same time answers that a skill
    // was chosen.
    pickers.skill = [&](wxWindow*, int&, const std::vector<int>&) { return asked = true; };
    RunEditor(
        g, 1,
        [&](Editor& e) {
            EXPECT_FALSE(IsDlgItemEnabled(&e, Editor::kIdcPickSkill));
            std::cout << "screenshot: " << fixtures::SaveScreenshot(&e, "item-editor-unread-picture-table")
                      << "\n";
            // A click on the disabled button must not reach the picker either.
            Click(&e, Editor::kIdcPickSkill);
        },
        pickers);
    EXPECT_FALSE(asked);
    EXPECT_FALSE(tables->IsModified());
}

TEST(ItemEditor, ResistanceButtonRunsTheSlotDialogOnTheWorkingCopy) {
    ItemEditorGame g("item-editor-resist", fixtures::DemoGame::W7Dos);
    // Both slots are emptied, so that what the dialog writes stands alone in the record.
    g.SetField(1, W7Item::kResistanceSlots, 0, 0);
    g.SetField(1, W7Item::kResistanceSlots, 0, 1);
    RunEditor(g, 1, [&](Editor& e) {
        auto timer = fixtures::WhenModal<CDlgW7ModifyItemResist>([](CDlgW7ModifyItemResist& d) {
            // Only the second row of the dialog is filled in, and the first stays empty.
            fixtures::Choose(&d, CDlgW7ModifyItemResist::kIdcResistance2, 6);
            fixtures::TypeText(&d, CDlgW7ModifyItemResist::kIdcPercent2, L"70");
            Click(&d, vl::kIdcOk);
        });
        Click(&e, Editor::kIdcEditResistances);
        // The result lands in the first slot although it was entered in the second row. The low
        // half of the byte holds the percentage in tens, 7 for 70, and the high half the
        // resistance. The sixth choice is stored as 5, which gives 0x57.
        EXPECT_EQ(g.Field(e.GetWorkingCopy(), W7Item::kResistanceSlots, 0), 0x57);
        EXPECT_EQ(g.Field(e.GetWorkingCopy(), W7Item::kResistanceSlots, 1), 0);
        EXPECT_EQ(TextOf(&e, Editor::kIdcResistances), L"70% " + g.game.text.GetResistanceName(5));
        EXPECT_TRUE(e.IsModified());
    });
}

// The list of loot records works without a loot editor, but opening a row needs one installed
// among the services. The same row command is therefore tried without an opener and with one.
TEST(ItemEditor, UsedInLootOpensTheLootEditorOnlyWhenOneIsInstalled) {
    ItemEditorGame g("item-editor-loot", fixtures::DemoGame::W7Dos);
    CGameData& data = g.Data();
    ASSERT_GT(data.GetLootCount(), 1);
    // The record is changed in a copy and then written back through the store. The entry below
    // refers to the bytes of this vector, which must stay in place until then.
    std::vector<std::uint8_t> loot(data.GetLootRecord(1),
                                   data.GetLootRecord(1) + data.GetRecordSize(W7Table::Loot));
    W7RecordRef entry = W7RecordRef(loot.data(), loot.size(), g.Layout()).Sub(W7Loot::kEntries, 0);
    // Together these three values make the entry hand out item 3, which is what the scan below
    // looks for.
    entry.Set(W7LootEntry::kKind, 2);
    entry.Set(W7LootEntry::kValueA, 3);
    entry.Set(W7LootEntry::kValueB, 0);
    data.SetLootRecord(1, loot.data(), loot.size());
    CGameDataScenarioRecords records(data);
    // The same kind of scan gives the expected rows. Row n of the list stands for the loot record
    // at place n of this list.
    std::vector<int> expected;
    FindLootItemRefs(records, 3, expected);
    std::vector<int> opened;
    RunEditor(g, 3, [&](Editor& e) {
        auto* list = fixtures::FindControl<wxListBox>(&e, Editor::kIdcUsedInLoot);
        ASSERT_EQ(int(list->GetCount()), int(expected.size()));
        // A reference to the live map, so that installing and removing an opener takes effect
        // while the editor is open.
        std::map<int, EditorOpener>& openers = data.Services().editorOpeners;
        openers.erase(kEntityLoot);
        EXPECT_FALSE(e.IsLootOpenerOffered());
        // Without an opener this must do nothing. Were anything opened here, the final list would
        // not be exactly one entry long.
        e.OpenLootOfRow(0);
        openers[kEntityLoot] = [&](int index, wxWindow*, int, int) { opened.push_back(index); };
        EXPECT_TRUE(e.IsLootOpenerOffered());
        // Turns loot record 1 into its row. The entry planted above guarantees that the scan has
        // found it.
        const int row = int(std::find(expected.begin(), expected.end(), 1) - expected.begin());
        e.OpenLootOfRow(row);
        // The opener writes to a local variable of this test, so it is taken out before that
        // variable goes away.
        openers.erase(kEntityLoot);
    });
    EXPECT_EQ(opened, (std::vector<int>{1}));
}

// The second button is pressed while the first balloon is still up and must replace its title. The
// balloon is hidden before the editor closes.
TEST(ItemEditor, HelpButtonsShowTheirBalloons) {
    ItemEditorGame g("item-editor-help", fixtures::DemoGame::W7Dos);
    RunEditor(g, 1, [&](Editor& e) {
        Click(&e, Editor::kIdcHelpSkill);
        EXPECT_EQ(e.GetToolTips()->GetShownId(), int(Editor::kIdcHelpSkill));
        EXPECT_EQ(e.GetToolTips()->GetShownTitle(), L"Skill");
        EXPECT_NE(e.GetToolTips()->GetShownText().find(L"As an exception the '"), std::wstring::npos);
        Click(&e, Editor::kIdcHelpInitiative);
        EXPECT_EQ(e.GetToolTips()->GetShownTitle(), L"Initiative / To Hit");
        e.GetToolTips()->HideTrackingTip();
    });
}

TEST(ItemEditor, OpensModelessOnItemZeroAndModalOnAGivenItem) {
    ItemEditorGame g("item-editor-openers", fixtures::DemoGame::W7Dos);
    CGameData* previousData = GetGameData();
    CTextHelper* previousText = g_pTextHelper;
    // The two opening functions get at most an item number and a parent window, so game and texts
    // have to be in place as those of the application.
    SetAppGameData(g.game.data.get());
    g_pTextHelper = &g.game.text;

    Editor* modeless = OpenItemEditor(nullptr);
    ASSERT_NE(modeless, nullptr);
    EXPECT_TRUE(modeless->IsShown());
    EXPECT_FALSE(modeless->IsModalEditor());
    EXPECT_EQ(TextOf(modeless, Editor::kIdcRecordId), L"0");
    // The first editor is destroyed and its pending events are handled before the modal one opens,
    // so that the watcher meets a single editor.
    modeless->DestroyWindow();
    fixtures::PumpEvents(50);

    int shown = -1;
    // Set up before the call below, which does not return until the editor has closed. The watcher
    // both reads the record and closes the window.
    auto timer = fixtures::WhenModal<Editor>([&](Editor& e) {
        shown = e.GetRecord();
        Click(&e, vl::kIdcCancel);
    });
    RunItemEditorModal(3, nullptr);
    EXPECT_EQ(shown, 3);

    SetAppGameData(previousData);
    g_pTextHelper = previousText;
}

// Moving between records is tried first without changes, when it asks nothing, and then with an
// unapplied copy, when it asks each time. The two scripted answers belong to those last two moves.
TEST(ItemEditor, SwitchingRecordsAsksFirstAndRecreateCopiesUnapplied) {
    ItemEditorGame g("item-editor-switch", fixtures::DemoGame::W7Dos);
    Editor::Pickers pickers = EntityPicker(1);
    // Checks what the editor asks of the number picker and answers 4, or the highest number
    // allowed if the game has fewer items.
    pickers.number = [](wxWindow*, int& value, int minimum, int maximum, unsigned captionId) {
        EXPECT_EQ(minimum, 0);
        EXPECT_EQ(captionId, 11803u) << "Select Entity by ID";
        value = std::min(4, maximum);
        return true;
    };
    fixtures::MessageBoxScript boxes({vl::kIdCancel, vl::kIdNo});
    RunEditor(
        g, 0,
        [&](Editor& e) {
            Click(&e, Editor::kIdcPrevious); // nothing before the first item
            EXPECT_EQ(e.GetRecord(), 0);
            Click(&e, Editor::kIdcNext);
            EXPECT_EQ(e.GetRecord(), 1);
            Click(&e, Editor::kIdcPickId);
            EXPECT_EQ(e.GetRecord(), 4);
            EXPECT_EQ(Selection(&e, Editor::kIdcSelector), 4);

            // The picker names item 1, whose record is copied into the working copy of item 4.
            // Item 4 itself stays as it was in the store.
            Click(&e, Editor::kIdcRecreate);
            EXPECT_EQ(e.GetWorkingCopy(), g.Stored(1));
            EXPECT_NE(g.Stored(4), g.Stored(1)) << "nothing is stored before Apply";
            EXPECT_TRUE(e.IsModified());
            fixtures::Choose(&e, Editor::kIdcSelector, 2); // Cancel: stays, selectors back
            EXPECT_EQ(e.GetRecord(), 4);
            EXPECT_EQ(Selection(&e, Editor::kIdcSelector), 4);
            EXPECT_EQ(
                GetComboItemData(&e, Editor::kIdcSortedSelector, Selection(&e, Editor::kIdcSortedSelector)),
                4);
            // The row in the sorted selector depends on the names, so it is looked up by the item
            // number attached to it.
            const int sorted = FindComboItemByData(&e, Editor::kIdcSortedSelector, 3);
            fixtures::Choose(&e, Editor::kIdcSortedSelector, sorted); // No: switches, the copy dropped
            EXPECT_EQ(e.GetRecord(), 3);
            EXPECT_EQ(Selection(&e, Editor::kIdcSelector), 3);
            EXPECT_FALSE(e.IsModified());
        },
        pickers);
    // One question for each move with changes pending. The earlier moves, made without changes,
    // must not have asked.
    EXPECT_EQ(boxes.shown.size(), 2u);
}

// Type 3 takes a reload count and type 5 does not. The controls have to follow the type in the
// working copy at once, without an Apply in between.
TEST(ItemEditor, ReloadControlsFollowTheType) {
    ItemEditorGame g("item-editor-reload", fixtures::DemoGame::W7Dos);
    g.SetField(1, W7Item::kType, 3);
    g.SetField(1, W7Item::kReloadCount, 7);
    // With no attack mode set, the mode shown further down can only come from the reloadable type.
    g.SetField(1, W7Item::kAttackModes, 0);
    Editor::Pickers pickers;
    pickers.number = [](wxWindow*, int& value, int, int maximum, unsigned) {
        EXPECT_EQ(value, 7);
        EXPECT_EQ(maximum, 50);
        // Deliberately above the limit of 50 that was passed in. The editor must limit the answer
        // itself, so 50 is what arrives in the working copy.
        value = 99;
        return true;
    };
    RunEditor(
        g, 1,
        [&](Editor& e) {
            EXPECT_EQ(TextOf(&e, Editor::kIdcReloadCount), L"7");
            EXPECT_TRUE(IsDlgItemEnabled(&e, Editor::kIdcEditReload));
            EXPECT_TRUE(IsDlgItemEnabled(&e, Editor::kIdcReloadable));
            EXPECT_EQ(TextOf(&e, Editor::kIdcAttackModes), g.game.text.GetAttackModeName(8))
                << "a reloadable weapon without modes shows mode 8";
            Click(&e, Editor::kIdcEditReload);
            EXPECT_EQ(g.Field(e.GetWorkingCopy(), W7Item::kReloadCount), 50);
            Click(&e, Editor::kIdcReloadable);
            // The checkbox has no field of its own and is kept as bit 0x20 of the flags.
            EXPECT_TRUE(g.Field(e.GetWorkingCopy(), W7Item::kFlags) & 0x20);
            fixtures::Choose(&e, Editor::kIdcType, 5);
            EXPECT_EQ(TextOf(&e, Editor::kIdcReloadCount), L"");
            EXPECT_FALSE(IsDlgItemEnabled(&e, Editor::kIdcEditReload));
            EXPECT_FALSE(IsDlgItemEnabled(&e, Editor::kIdcReloadable));
            EXPECT_FALSE(IsDlgItemEnabled(&e, Editor::kIdcPickSkill))
                << "types 4 to 10 train no weapon skill";
        },
        pickers);
}

// The key is sent to the name mask because a text field normally takes Ctrl+A for itself, to
// select its text. The editor has to catch it before the field does.
TEST(ItemEditor, CtrlAOpensTheItemUsageView) {
    ItemEditorGame g("item-editor-ctrl-a", fixtures::DemoGame::W7Dos);
    CGameData* previousData = GetGameData();
    CTextHelper* previousText = g_pTextHelper;
    SetAppGameData(g.game.data.get());
    g_pTextHelper = &g.game.text;
    bool opened = false;
    RunEditor(g, 2, [&](Editor& e) {
        // The view is modal, so its watcher has to wait before the key is pressed. It ends the
        // view at once, and control returns to the editor.
        auto timer = fixtures::WhenModal<CDlgW7ViewItemUsage>([&](CDlgW7ViewItemUsage& d) {
            opened = true;
            d.EndDialog(vl::kIdcCancel);
        });
        fixtures::PressKey(fixtures::FindControl(&e, Editor::kIdcNameMask), 'A', true);
    });
    EXPECT_TRUE(opened);
    SetAppGameData(previousData);
    g_pTextHelper = previousText;
}

} // namespace
