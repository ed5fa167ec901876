// The W8 NPC and spell browsers over the demo W8 game: what they show, what Enter, Escape and a
// double-click do, sorting by value, and the column widths kept between openings.

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/OpenWindowList.h"
#include "app/TextHelper.h"
#include "app/W8Records.h"
#include "browsers/EntityNames.h"
#include "browsers/RecordVocabulary.h"
#include "browsers/windows/DlgW8NPCList.h"
#include "browsers/windows/DlgW8SpellList.h"
#include "browsers/windows/EditorOpeners.h"
#include "platform/CodePage.h"
#include "tests/browsers/VocabularyGame.h"
#include "tests/fixtures/DemoGames.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/windows/ExtListCtrl.h"

#include <gtest/gtest.h>
#include <wx/statusbr.h>

#include <memory>

namespace {

// The demo W8 game as the application's data store and text helper, with an open-window list.
struct W8App : browser_tests::VocabularyGame {
    // Browsers enter themselves here while open, through g_pOpenWindowList.
    COpenWindowList windows;

    W8App() : VocabularyGame("w8-browsers", fixtures::DemoGame::W8) {
        SetAppGameData(data.get());
        g_pTextHelper = &text;
        g_pOpenWindowList = &windows;
    }
    // Clears the globals before the members and the base class are destroyed, so they do not point
    // at dead objects when the next test starts. Browsers must be closed before this runs.
    ~W8App() {
        SetAppGameData(nullptr);
        g_pTextHelper = nullptr;
        g_pOpenWindowList = nullptr;
    }
    // A view onto the record in the store and not a copy: values set through it show up in a
    // browser opened afterwards.
    RecordView Spell(int i) { return RecordView(data->GetW8Spell(i), W8SpellLayout::kSize); }
};

// Destroys a modeless browser and lets wx delete it.
void Close(CDlgW8NPCList* dialog) {
    dialog->DestroyWindow();
    // Destruction is deferred, so the wait makes sure the window is gone before another one opens
    // or W8App is torn down. Spell browsers can be passed too, as their class derives from this
    // one.
    EXPECT_TRUE(fixtures::WaitUntilDeleted(dialog));
}

// Item data from the top row down. It holds the record's index, so it shows the order after a sort
// without relying on the texts.
std::vector<int> RowData(CExtListCtrl* list) {
    std::vector<int> data;
    for (int r = 0; r < list->GetItemCount(); ++r)
        data.push_back(list->GetItemData(r));
    return data;
}

} // namespace

TEST(W8NpcBrowser, ShowsEveryNpcCountsThemAndKeepsOpenOnEnter) {
    W8App app;
    const std::wstring npcs = GetEntityKindName(kEntityNpc, true);
    auto* dialog = new CDlgW8NPCList();
    ASSERT_TRUE(dialog->CreateModeless());
    CExtListCtrl* list = dialog->GetList();
    EXPECT_EQ(dialog->GetTitle().ToStdWstring(), GetEntityKindName(kEntityNpc, false) + L" List");
    EXPECT_EQ(list->GetListColumnCount(), 50);
    EXPECT_EQ(list->GetColumnTitle(40), L"bt2CF");
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetItemText(0, 0), L"Ferryman Ode");
    EXPECT_EQ(list->GetItemText(1, 29), L"Vey the Lamplighter"); // the demo's recruit shows its long name
    EXPECT_EQ(dialog->GetStatusText(), L"3 " + npcs + L".");
    EXPECT_TRUE(app.windows.Contains(dialog));
    // No widths are stored for this list yet, so the browser sizes its columns itself; compare the
    // reopening test, where it must not.
    EXPECT_TRUE(dialog->HasAutoSized());

    list->SelectItem(2);
    dialog->FillRows(); // the status follows the selection through a refill
    list->SelectItem(1);
    // Sends the selection change by hand so that the status handler runs at once, before the text
    // is compared.
    wxDataViewEvent changed(wxEVT_DATAVIEW_SELECTION_CHANGED, list, wxDataViewItem());
    list->GetEventHandler()->ProcessEvent(changed);
    EXPECT_EQ(dialog->GetStatusText(), L"3 " + npcs + L".    First selected " +
                                           GetEntityKindName(kEntityNpc, false) + L"'s name is '" +
                                           list->GetItemText(list->GetFirstSelectedItem(), 0) + L"'.");

    std::string shot = fixtures::SaveScreenshot(dialog, "w8-npc-list");
    EXPECT_FALSE(shot.empty());
    std::cout << "screenshot: " << shot << "\n";

    // Enter does nothing; Escape closes the browser and takes it off the open-window list.
    dialog->SendCommand(vl::kIdcOk);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_FALSE(dialog->IsBeingDeleted());
    dialog->SendCommand(vl::kIdcCancel);
    // Closing finishes through the event loop, so the list is checked after pumping events.
    fixtures::PumpEvents(50);
    EXPECT_FALSE(app.windows.Contains(dialog));
}

TEST(W8NpcBrowser, StoredColumnWidthsStayOnReopening) {
    W8App app;
    auto* first = new CDlgW8NPCList();
    ASSERT_TRUE(first->CreateModeless());
    fixtures::WaitUntilPlaced(first);
    // Set after the window has been placed, so these are the widths in force when it closes. 211
    // and 97 are odd enough not to come up by chance.
    first->GetList()->SetColumnWidth(0, 211);
    first->GetList()->SetColumnWidth(11, 97);
    Close(first);

    auto* second = new CDlgW8NPCList();
    ASSERT_TRUE(second->CreateModeless());
    fixtures::WaitUntilPlaced(second);
    // Sizing the columns automatically would overwrite the stored widths, so it has to be skipped
    // when there are some.
    EXPECT_FALSE(second->HasAutoSized());
    EXPECT_EQ(second->GetList()->GetColumnWidth(0), 211);
    EXPECT_EQ(second->GetList()->GetColumnWidth(11), 97);
    EXPECT_EQ(second->GetList()->GetListName(), L"W8NPCList");
    Close(second);
}

TEST(W8SpellBrowser, SortsDurationByValueAndOpensTheSpellOnDoubleClick) {
    W8App app;
    namespace S = W8SpellLayout;
    // Duration texts "3 + 2 per Power Level" (17), "20" and "5": by value 5, 17, 20.
    app.Spell(0).SetInt(S::kBaseDuration, 3);
    app.Spell(0).SetInt(S::kDurationPerPowerLevel, 2);
    app.Spell(1).SetInt(S::kBaseDuration, 20);
    app.Spell(2).SetInt(S::kBaseDuration, 5);
    // A range of -1 is shown as "Splash/Ring" in column 11, checked below.
    app.Spell(2).SetInt(S::kRange, -1);

    std::vector<int> opened;
    // Takes the place of the spell editor and notes the index it is asked to open, so no editor
    // window appears. It must be set before the double-click is sent.
    app.data->Services().editorOpeners[kOpenerW8Spell] = [&](int index, wxWindow* parent, int, int) {
        EXPECT_NE(parent, nullptr);
        opened.push_back(index);
    };
    auto* dialog = new CDlgW8SpellList();
    ASSERT_TRUE(dialog->CreateModeless());
    CExtListCtrl* list = dialog->GetList();
    EXPECT_EQ(dialog->GetTitle().ToStdWstring(), GetEntityKindName(kEntitySpell, false) + L" List");
    EXPECT_EQ(list->GetListColumnCount(), 30);
    EXPECT_EQ(list->GetListName(), L"W8SpellList");
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(dialog->GetStatusText(), L"3 " + GetEntityKindName(kEntitySpell, true) + L".");

    // Spell 0 counts as 3 + 2 * 7 = 17, so the order by value is 5, 17, 20, or spells 2, 0, 1.
    // Sorting the texts would give "20", "3 + 2...", "5", and sorting the base duration alone 3,
    // 5, 20; both orders differ from the expected one.
    list->SortByColumn(14);
    EXPECT_EQ(RowData(list), (std::vector<int>{2, 0, 1}));
    // Sorting by the same column again reverses the order.
    list->SortByColumn(14);
    EXPECT_EQ(RowData(list), (std::vector<int>{1, 0, 2}));
    // Brings the rows back to record order, so that row numbers equal spell indexes in the checks
    // that follow.
    list->SortByColumn(1);
    EXPECT_EQ(RowData(list), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(list->GetItemText(2, 11), L"Splash/Ring");
    EXPECT_EQ(list->GetItemText(0, 14), L"3 + 2 per Power Level");

    list->SelectItem(1);
    // The event must name an item for the handler to open. Selecting a row may leave no current
    // item, so the selection serves as the fallback.
    wxDataViewEvent activated(wxEVT_DATAVIEW_ITEM_ACTIVATED, list,
                              list->GetCurrentItem().IsOk() ? list->GetCurrentItem() : list->GetSelection());
    list->GetEventHandler()->ProcessEvent(activated);
    // Comparing the whole vector also shows that the spell was opened just once.
    EXPECT_EQ(opened, (std::vector<int>{1}));

    std::string shot = fixtures::SaveScreenshot(dialog, "w8-spell-list");
    EXPECT_FALSE(shot.empty());
    std::cout << "screenshot: " << shot << "\n";
    Close(dialog);
}

TEST(W8NpcBrowser, GameWithoutNpcsShowsAnEmptyList) {
    W8App app;
    CGameData empty;
    // Swaps the data store alone; the text helper and the window list of W8App stay in use, so the
    // title and status words still work.
    SetAppGameData(&empty);
    auto* dialog = new CDlgW8NPCList();
    ASSERT_TRUE(dialog->CreateModeless());
    EXPECT_EQ(dialog->GetList()->GetItemCount(), 0);
    EXPECT_EQ(dialog->GetStatusText(), L"0 " + GetEntityKindName(kEntityNpc, true) + L".");
    Close(dialog);
    // Puts the store back before the empty one goes out of scope, which happens ahead of W8App's
    // destructor.
    SetAppGameData(app.data.get());
}
