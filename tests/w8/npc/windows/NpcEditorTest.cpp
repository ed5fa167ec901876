// The NPC Editor window on the demo W8 game (the ferryman trades, the lamplighter is recruitable, the
// miller is neither): the filter a modeless window keeps, a stock entry that grows the record through
// Apply and the global save, Recreate From, the refusals of the pages, and the window on a small screen.

#include "app/W8GameStore.h"
#include "tests/browsers/VocabularyGame.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/RegistryBinary.h"
#include "ui/WindowPlacement.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "w8/npc/NpcSpellsPageController.h"
#include "w8/npc/windows/DlgW8EditNPC.h"
#include "w8/npc/windows/DlgW8ModifyNPCTraderItemEntry.h"
#include "w8/npc/windows/DlgW8NPCGeneral.h"
#include "w8/npc/windows/DlgW8NPCRPC.h"
#include "w8/npc/windows/DlgW8NPCScript.h"
#include "w8/npc/windows/DlgW8NPCSpells.h"
#include "w8/npc/windows/DlgW8NPCTrader.h"
#include "w8/npc/windows/NpcPictureCtrl.h"
#include "w8/npc/windows/NpcScriptTab.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/notebook.h>
#include <wx/spinbutt.h>

#include <algorithm>
#include <iostream>
#include <set>

namespace {

using Editor = CDlgW8EditNPC;
using namespace W8NpcLayout;
using fixtures::Click;
using fixtures::FindControl;
using fixtures::TextOf;

// Opens the NPC editor on a demo game, works its controls and then compares what the controls show
// with what the store holds. Each test builds its own game, whose script files are replaced by an
// in-memory set, and gives the editor pickers that answer at once where a user would be asked. Run
// shows a modal editor on one NPC and calls the test's lambda while the window is up; a modeless
// editor is prepared, created and destroyed by hand. Once the editor is gone, Stored reads the
// record from the store, so edits that were never applied do not appear there. The pickers and
// lambdas hold references to locals, which must outlive the run.
struct NpcEditorGame : browser_tests::VocabularyGame {
    // The script files that exist for the editor, as pairs of script kind and name; a test fills
    // it before the window opens, and a copy adds its target.
    std::set<std::pair<int, std::string>> scripts;
    // A log of the copies asked for, written as kind, source, ">" and target: copying ODE to
    // FERRY2 for kind 0 gives "0ODE>FERRY2".
    std::vector<std::string> copies;

    // The filter is kept outside the game data, so a choice from an earlier test would still be
    // there. Writing -1 first makes the modeless window start from its default.
    explicit NpcEditorGame(const std::string& name) : VocabularyGame(name, fixtures::DemoGame::W8) {
        const std::int32_t none = -1;
        WriteRegBinary(PlacementKey(NpcEditController::kDialogName), NpcEditController::kFilterValue, &none,
                       1);
    }
    // Both callbacks capture this, so the game must outlive every editor that was given them. The
    // copy changes no real file: it logs the request, makes the target loadable and reports
    // whether the source is in the set.
    NpcScriptFiles Files() {
        NpcScriptFiles files;
        files.loads = [this](int kind, const std::string& n) { return scripts.count({kind, n}) > 0; };
        files.copy = [this](int kind, const std::string& from, const std::string& to) {
            copies.push_back(std::to_string(kind) + from + ">" + to);
            scripts.insert({kind, to});
            return scripts.count({kind, from}) > 0;
        };
        return files;
    }
    // Must run before the window is created or the modal run starts, as the pages read the game
    // through these sources.
    void Prepare(Editor& editor, NpcEditorPickers pickers) {
        editor.SetSources(data.get(), &text, Files());
        editor.SetPickers(std::move(pickers));
    }
    // The value is what the opening tab should select, with -1 for nothing; on the trader tab it
    // is an item number. The editor lives on the stack, so it no longer exists when Run returns,
    // and a test must copy out whatever it wants to check later.
    void Run(int npc, int tab, int value, NpcEditorPickers pickers,
             const std::function<void(Editor&)>& script) {
        Editor editor(nullptr, tab, value);
        Prepare(editor, std::move(pickers));
        fixtures::RunRecordEditorModal(editor, npc, script);
    }
    // Asks the store for the pointer and the length anew on each call, because an applied edit can
    // change a record's length. Call it again after a change rather than keeping an old view.
    RecordView Stored(int npc) {
        return RecordView(data->GetW8Store()->GetW8Npc(npc),
                          data->GetW8Store()->GetRecordLength(W8Database::Npcs, npc));
    }
};

// Returns the combo's texts in their order. A missing control gives the same empty list as an
// empty combo.
std::vector<std::wstring> Entries(wxWindow* window, int id) {
    std::vector<std::wstring> entries;
    if (auto* combo = FindControl<wxComboBox>(window, id))
        for (unsigned i = 0; i < combo->GetCount(); ++i)
            entries.push_back(combo->GetString(i).ToStdWstring());
    return entries;
}

// Gives null when the tab holds a page of another type, so a wrong tab number shows up as a null
// pointer and not as a bad cast.
template <class Page> Page* PageOf(Editor& e, int tab) {
    return dynamic_cast<Page*>(e.GetPage(tab));
}

// Two modeless windows run one after the other, so the second can only know the first one's filter
// from the stored value. The modal run then changes its own filter, and the stored value must not
// follow.
TEST(W8NpcEditor, AModelessWindowKeepsItsFilterAndAModalOneShowsAllAndWritesNothing) {
    NpcEditorGame g("w8-npc-filter");
    // Allocated with new because a modeless window deletes itself after DestroyWindow; the wait
    // below confirms that it did.
    auto* first = new Editor();
    g.Prepare(*first, {});
    ASSERT_TRUE(first->CreateModeless());
    // The miller neither trades nor can be recruited, so the default filter leaves two of the
    // three NPCs.
    EXPECT_EQ(Entries(first, Editor::kIdcSelector),
              (std::vector<std::wstring>{L"Ferryman Ode", L"Lamplighter Vey"}));
    EXPECT_EQ(TextOf(first, Editor::kIdcFilter), L"Show only Traders or RPCs");
    // Choice 2 drops the ferryman from the list, so the editor has to move on to record 1, the
    // lamplighter.
    ASSERT_TRUE(fixtures::Choose(first, Editor::kIdcFilter, 2));
    EXPECT_EQ(Entries(first, Editor::kIdcSelector), std::vector<std::wstring>{L"Lamplighter Vey"});
    EXPECT_EQ(first->GetRecord(), 1) << "the shown NPC always passes the filter";
    first->DestroyWindow();
    EXPECT_TRUE(fixtures::WaitUntilDeleted(first));

    auto* second = new Editor();
    g.Prepare(*second, {});
    ASSERT_TRUE(second->CreateModeless());
    EXPECT_EQ(TextOf(second, Editor::kIdcFilter), L"Show only RPCs");
    ASSERT_TRUE(fixtures::Choose(second, Editor::kIdcFilter, 4)); // no NPC has a voc_ script
    EXPECT_TRUE(Entries(second, Editor::kIdcSelector).empty());
    // With an empty list the editor holds no record at all, which it reports as -1.
    EXPECT_EQ(second->GetRecord(), -1);
    EXPECT_FALSE(Click(second, Editor::kIdcApply)) << "nothing shown, nothing to apply";
    // Leaves choice 0 as the last filter stored by a modeless window; the check at the end of the
    // test relies on it.
    ASSERT_TRUE(fixtures::Choose(second, Editor::kIdcFilter, 0));
    second->DestroyWindow();
    EXPECT_TRUE(fixtures::WaitUntilDeleted(second));

    g.Run(2, 0, -1, {}, [&](Editor& e) {
        EXPECT_EQ(Entries(&e, Editor::kIdcSelector).size(), 3u);
        EXPECT_EQ(TextOf(&e, Editor::kIdcSelector), L"Miller Tann");
        // Picks a choice other than the stored one, so a modal window that wrote its filter would
        // be noticed below.
        fixtures::Choose(&e, Editor::kIdcFilter, 1);
    });
    EXPECT_EQ(NpcEditController::ReadStoredFilter(), NpcFilter::kAll);
}

// Adds one stock entry to the lamplighter, applies, saves everything and reads the files again.
// The miller's record comes after the changed one, so a wrong length for the lamplighter would
// shift or cut the miller's bytes.
TEST(W8NpcEditor, AStockEntryGrowsTheNpcAndTheSaveWritesTheLaterOnesWhole) {
    NpcEditorGame g("w8-npc-trader");
    NpcEditorPickers pickers;
    // Answers for the entry dialog without showing it: the step goes through the dialog's own
    // amount limit, and true counts as OK.
    pickers.stockEntry = [](CDlgW8ModifyNPCTraderItemEntry& dialog) {
        dialog.StepAmount(300); // held at 250
        return true;
    };
    // Copies the miller's 787 bytes before anything changes. The two ends come from separate
    // views, which works because both point into the store's own memory and not into the view.
    const std::vector<std::uint8_t> miller(g.Stored(2).GetBytes(kUnknown0),
                                           g.Stored(2).GetBytes(kUnknown0) + 787);
    g.Run(1, Editor::kTabTrader, -1, pickers, [&](Editor& e) {
        auto* trader = PageOf<CDlgW8NPCTrader>(e, Editor::kTabTrader);
        // An ASSERT inside the lambda leaves only the lambda. The checks after Run are still
        // carried out, so they can fail as a consequence of an earlier failure here.
        ASSERT_NE(trader, nullptr);
        EXPECT_EQ(TextOf(trader, CDlgW8NPCTrader::kIdcCount), L"0");
        fixtures::PressKey(trader->GetStockList(), WXK_INSERT);
        EXPECT_EQ(TextOf(trader, CDlgW8NPCTrader::kIdcCount), L"1");
        // Column 1 is the amount: the 300 steps asked for ended at 250.
        EXPECT_EQ(trader->GetStockList()->GetItemText(0, 1), L"250");
        EXPECT_TRUE(e.IsModified());
        ASSERT_TRUE(Click(&e, Editor::kIdcApply));
    });
    // Read before SaveAll, so this is the length of the record that Apply put into the store.
    EXPECT_EQ(g.Stored(1).Size(), 787u);
    ASSERT_TRUE(g.data->SaveAll());
    // Reads the files back into the store; without it the checks below would only see the memory
    // that Apply had already changed.
    ASSERT_TRUE(g.data->GetW8Store()->OpenW8Files());
    EXPECT_EQ(g.Stored(1).GetInt(kStockCount), 1);
    EXPECT_EQ(
        std::vector<std::uint8_t>(g.Stored(2).GetBytes(kUnknown0), g.Stored(2).GetBytes(kUnknown0) + 787),
        miller);
}

// Rebuilds the miller from the ferryman under a new script name. The trader tab is opened with
// item 1 as its wish, which the miller cannot meet, and the refill after the rebuild must not try
// it again.
TEST(W8NpcEditor, RecreateFromIsAppliedAtOnceAndTheTraderSelectsItsItemOnce) {
    NpcEditorGame g("w8-npc-recreate");
    // Only the ferryman's script of kind 0 exists, so exactly one copy is expected at the end.
    g.scripts = {{0, "ODE"}};
    NpcEditorPickers pickers;
    // Chooses record 0, the ferryman, as the NPC to recreate from.
    pickers.entity = [](wxWindow*, EntityKind kind, bool, int& index, unsigned) {
        EXPECT_EQ(kind, kEntityNpc);
        index = 0;
        return true;
    };
    // The name arrives filled with the miller's own script name and a limit of 37 characters; the
    // answer replaces it.
    pickers.name = [](wxWindow*, std::wstring& name, int limit, const std::wstring&) {
        EXPECT_EQ(name, L"TANN");
        EXPECT_EQ(limit, 37);
        name = L"FERRY2";
        return true;
    };
    fixtures::MessageBoxScript boxes;
    g.Run(2, Editor::kTabTrader, 1, pickers, [&](Editor& e) {
        auto* trader = PageOf<CDlgW8NPCTrader>(e, Editor::kTabTrader);
        EXPECT_EQ(trader->GetStockList()->GetFirstSelectedItem(), -1) << "the miller sells no item 1";
        ASSERT_TRUE(Click(&e, Editor::kIdcRecreate));
        // The rebuilt record goes straight to the store, so nothing is left to apply.
        EXPECT_FALSE(e.IsModified());
        // The selector has read "Miller Tann" until now; after the rebuild it shows the new script
        // name.
        EXPECT_EQ(TextOf(&e, Editor::kIdcSelector), L"FERRY2");
        // The two entries are the ferryman's stock, which shows that the open page was filled
        // again.
        EXPECT_EQ(trader->GetStockList()->GetItemCount(), 2);
        EXPECT_EQ(trader->GetStockList()->GetFirstSelectedItem(), -1) << "only the first refill selects";
    });
    EXPECT_EQ(g.Stored(2).GetNarrow(kScript), "FERRY2");
    // The record takes over the ferryman's contents but keeps its own id, 2 and not 0.
    EXPECT_EQ(g.Stored(2).GetInt(kId), 2);
    EXPECT_EQ(g.copies, std::vector<std::string>{"0ODE>FERRY2"});
    ASSERT_EQ(boxes.shown.size(), 1u) << "the script name advice";
}

// Walks one editor through the general, RPC and spells pages. Each refusal is checked twice where
// possible: by what the user sees, and by the record staying as it was.
TEST(W8NpcEditor, PagesRefuseWhatTheRecordCannotHold) {
    NpcEditorGame g("w8-npc-pages");
    g.scripts = {{1, "VEY"}};
    NpcEditorPickers pickers;
    // Adds up over every call of the slot picker, so the count of 1 expected later also needs the
    // picker to have run just once.
    int offeredCount = 0;
    // Tries the page's own test on each item of the game to learn what a user would be offered,
    // then picks item 2.
    pickers.slotItem = [&](wxWindow*, int& item, const std::function<bool(int)>& offered) {
        for (int i = 0; i < g.data->GetItemCount(); ++i)
            offeredCount += offered(i) ? 1 : 0;
        item = 2;
        return true;
    };
    pickers.entity = [](wxWindow*, EntityKind kind, bool, int& index, unsigned) {
        if (kind != kEntitySpell)
            return false; // the recruitable picker is cancelled
        index = 0;
        return true;
    };
    std::string pointName;
    // Reads pointName at the time of the call, so the test can change the answer between two
    // clicks.
    pickers.namedPoint = [&](wxWindow*, int& level, std::string& name) {
        level = 1;
        name = pointName;
        return true;
    };
    fixtures::MessageBoxScript boxes;
    g.Run(2, Editor::kTabGeneral, -1, pickers, [&](Editor& e) {
        auto* general = PageOf<CDlgW8NPCGeneral>(e, Editor::kTabGeneral);
        // The 300 never reaches the record, so the editor stays unmodified; the 30 typed next is
        // taken.
        ASSERT_TRUE(fixtures::TypeText(general, CDlgW8NPCGeneral::kIdcBt2CA, L"300"));
        EXPECT_FALSE(e.IsModified());
        ASSERT_TRUE(fixtures::TypeText(general, CDlgW8NPCGeneral::kIdcBt2CA, L"30"));
        EXPECT_EQ(e.GetController()->Get(kBt2CA), 30);
        // Puts the record and the modified flag back, so the next check starts clean and can tell
        // that the cancelled picker changed nothing.
        e.GetController()->Discard();
        e.SetModified(false);
        // Ticking the box opens the recruitable picker, which is cancelled here; the tick must
        // then be taken back.
        ASSERT_TRUE(Click(general, CDlgW8NPCGeneral::kIdcRecruitable));
        EXPECT_FALSE(IsDlgButtonChecked(general, CDlgW8NPCGeneral::kIdcRecruitable));
        EXPECT_FALSE(e.IsModified());

        // A return point the level lacks is shown as a broken link, in red; none at all reads as staying.
        ASSERT_TRUE(NpcRpcPageController(*e.GetController()).SetReturnLocation(0, "NOWHERE"));
        e.GetTabs()->SetSelection(Editor::kTabRpc);
        fixtures::PumpEvents(20);
        auto* rpc = PageOf<CDlgW8NPCRPC>(e, Editor::kTabRpc);
        // The search result 0 means that the text begins with these words; what follows them is
        // left open.
        EXPECT_EQ(TextOf(rpc, CDlgW8NPCRPC::kIdcReturnLocation).rfind(L"BROKEN LINK: ", 0), 0u);
        EXPECT_EQ(FindControl(rpc, CDlgW8NPCRPC::kIdcReturnLocation)->GetForegroundColour(),
                  wxColour(200, 0, 0));
        // The controller drops the change without the page noticing. The page has to be marked
        // stale before RefreshPage will read the record again.
        e.GetController()->Discard();
        rpc->MarkStale();
        rpc->RefreshPage();
        EXPECT_EQ(TextOf(rpc, CDlgW8NPCRPC::kIdcReturnLocation), L"<Remains where he/she was dismissed>");
        // The picker's point name must fit the record's 39 characters.
        const std::size_t boxesBefore = boxes.shown.size();
        // One character too many: the click must bring up one message box and leave the point name
        // empty. Removing a character below gives 39, which is accepted together with level 1.
        pointName = std::string(40, 'P');
        ASSERT_TRUE(Click(rpc, CDlgW8NPCRPC::kIdcPickReturnLocation));
        EXPECT_EQ(boxes.shown.size(), boxesBefore + 1);
        EXPECT_EQ(e.GetController()->GetNarrow(kReturnPoint), "");
        pointName.pop_back();
        ASSERT_TRUE(Click(rpc, CDlgW8NPCRPC::kIdcPickReturnLocation));
        EXPECT_EQ(e.GetController()->GetNarrow(kReturnPoint), pointName);
        EXPECT_EQ(e.GetController()->Get(kReturnLevel), 1);
        rpc->EditSlotAt(true, 30, 100); // rectangle 5: record slot 4, items of type 6
        EXPECT_EQ(e.GetController()->Get(kEquipmentItems, 4), 2);
        EXPECT_EQ(e.GetController()->Get(kEquipmentTypes, 4), 6 + 1) << "the demo's item 2 has type 6";
        EXPECT_EQ(offeredCount, 1) << "only the demo's item 2 has type 6";
        const RgbImage& picture = rpc->GetPicture(true);
        // The point lies inside a slot of the drawn picture, so the test fails if the background
        // shows through there.
        EXPECT_EQ(picture.At(330, 150), (Colour{0, 0, 0})) << "slots are black";

        e.GetTabs()->SetSelection(Editor::kTabSpells);
        fixtures::PumpEvents(20);
        auto* spells = PageOf<CDlgW8NPCSpells>(e, Editor::kTabSpells);
        EXPECT_TRUE(spells->IsAnimating());
        EXPECT_FALSE(boxes.shown.size() > 0 && boxes.shown.back().text.empty());
        const std::size_t before = boxes.shown.size();
        // The entity picker answers spell 0, which the record has no place for, so the page must
        // explain this and add nothing.
        spells->RunCommand(0, CDlgW8NPCSpells::kCmdAddSpell, -1); // spell 0 has no byte
        ASSERT_EQ(boxes.shown.size(), before + 1);
        EXPECT_EQ(boxes.shown.back().text, L"This Spell cannot be added to RPC's initial Spell Knowledge!");
        e.GetTabs()->SetSelection(Editor::kTabGeneral);
        fixtures::PumpEvents(20);
        EXPECT_FALSE(spells->IsAnimating()) << "a hidden page runs no timer";
    });
}

// What a control shows on the screen.
wxImage ShownPixels(wxWindow* control) {
    // Forces the control to paint before its pixels are copied; otherwise the copy could hold what
    // was there earlier.
    control->Refresh();
    control->Update();
    fixtures::PumpEvents(50);
    const wxSize size = control->GetClientSize();
    wxBitmap shot(size);
    {
        // The inner block ends both device contexts before the bitmap is converted, since a bitmap
        // should not be used elsewhere while it is selected into a memory DC.
        wxClientDC source(control);
        wxMemoryDC memory(shot);
        memory.Blit(0, 0, size.x, size.y, &source, 0, 0);
    }
    return shot.ConvertToImage();
}

// The share of a control's shown pixels that are black.
double BlackShare(wxWindow* control) {
    const wxImage image = ShownPixels(control);
    int black = 0;
    // A pixel counts only when red, green and blue add up to 0, so very dark grey is not black.
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            black += image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) == 0 ? 1 : 0;
    // The lower limit of 1 avoids dividing by zero for a control without any area, which then
    // gives 0.
    return double(black) / double(std::max(1, image.GetWidth() * image.GetHeight()));
}

// A picture can be loaded and still not be painted, so the test looks at the loaded bitmap and
// also at the pixels on the screen.
TEST(W8NpcEditor, PortraitsAndRealmIconsShowTheirPictures) {
    NpcEditorGame g("w8-npc-pictures");
    g.Run(1, Editor::kTabRpc, -1, {}, [&](Editor& e) {
        auto* rpc = PageOf<CDlgW8NPCRPC>(e, Editor::kTabRpc);
        ASSERT_NE(rpc, nullptr);
        auto* portrait = FindControl<CNpcPictureCtrl>(rpc, CDlgW8NPCRPC::kIdcPortraitPicture);
        ASSERT_NE(portrait, nullptr);
        EXPECT_TRUE(portrait->GetPicture().IsOk()) << "the demo has the portrait";
        // A portrait that was not drawn would leave a mostly black box; one fifth is the most
        // allowed.
        EXPECT_LT(BlackShare(portrait), 0.2);
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&e, "w8-npc-rpc-portrait") << "\n";

        e.GetTabs()->SetSelection(Editor::kTabSpells);
        fixtures::PumpEvents(50);
        auto* spells = PageOf<CDlgW8NPCSpells>(e, Editor::kTabSpells);
        ASSERT_NE(spells, nullptr);
        for (int realm = 0; realm < kNpcRealmCount; ++realm) {
            // Each realm takes three consecutive ids and its icon comes two before its list: realm
            // 0 is at kIdcFirstList - 2, realm 1 at + 1 and realm 2 at + 4.
            auto* icon = FindControl<CNpcPictureCtrl>(spells, CDlgW8NPCSpells::kIdcFirstList - 2 + 3 * realm);
            ASSERT_NE(icon, nullptr);
            ASSERT_TRUE(icon->GetPicture().IsOk()) << "realm " << realm;
            // The demo's realm picture is smaller than its box: centred, its pixels fill the middle.
            const wxSize picture = icon->GetPicture().GetSize();
            // At least nine tenths of the picture's area must be other than black within a 64 by
            // 64 box. For a 32 by 32 picture the share is a quarter, so the black part must stay
            // below 1 - 0.9 * 0.25 = 0.775.
            EXPECT_LT(BlackShare(icon), 1.0 - 0.9 * picture.x * picture.y / (64.0 * 64.0))
                << "realm " << realm;
            const wxImage shown = ShownPixels(icon);
            // The point is in the middle column, ten rows above the centre. A picture drawn too
            // low would leave it black.
            EXPECT_NE(shown.GetRed(32, 22) + shown.GetGreen(32, 22) + shown.GetBlue(32, 22), 0)
                << "realm " << realm << ": the centred picture's top rows";
        }
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&e, "w8-npc-spell-icons") << "\n";
    });
}

TEST(W8NpcEditor, ApplyAndDiscardFollowTheModifiedState) {
    NpcEditorGame g("w8-npc-apply-discard");
    g.Run(2, Editor::kTabGeneral, -1, {}, [&](Editor& e) {
        // The editor's own buttons (in the apply row, outside the tabs), not the script pages' buttons of
        // the same ids.
        const auto own = [&e](int id) -> wxWindow* {
            // Starts from the Close button and looks only among its direct siblings, so equal ids
            // deeper inside the tabs are not found. Null means that the row has no such button.
            if (wxWindow* close = fixtures::FindControl(&e, vl::kIdcCancel))
                for (wxWindow* sibling : close->GetParent()->GetChildren())
                    if (sibling->GetId() == id)
                        return sibling;
            return nullptr;
        };
        ASSERT_NE(own(Editor::kIdcApply), nullptr);
        ASSERT_NE(own(Editor::kIdcDiscard), nullptr);
        const auto expectEnabled = [&](bool enabled) {
            EXPECT_EQ(own(Editor::kIdcApply)->IsEnabled(), enabled);
            EXPECT_EQ(own(Editor::kIdcDiscard)->IsEnabled(), enabled);
        };
        SCOPED_TRACE("opened");
        expectEnabled(false);
        auto* general = PageOf<CDlgW8NPCGeneral>(e, Editor::kTabGeneral);
        ASSERT_TRUE(fixtures::TypeText(general, CDlgW8NPCGeneral::kIdcBt2CA, L"30"));
        ASSERT_TRUE(e.IsModified());
        expectEnabled(true);
        ASSERT_TRUE(e.SendCommand(Editor::kIdcDiscard));
        EXPECT_FALSE(e.IsModified());
        expectEnabled(false);
        // Showing a page fills its controls, and that must not count as an edit; each tab is
        // visited to see that Discard stays disabled.
        for (int tab = 0; tab < int(e.GetTabs()->GetPageCount()); ++tab) {
            e.GetTabs()->SetSelection(std::size_t(tab));
            fixtures::PumpEvents(20);
            EXPECT_FALSE(own(Editor::kIdcDiscard)->IsEnabled()) << "tab " << tab;
        }
    });
}

// Adds a block to the ferryman's script and discards twice, answering Cancel first and No second.
// Cancel has to keep the script and the record alike, and No has to drop both.
TEST(W8NpcEditor, AChangedScriptIsAskedAboutOnDiscard) {
    NpcEditorGame g("w8-npc-script-tab");
    // The answers are used in this order, one for each box.
    fixtures::MessageBoxScript boxes({vl::kIdCancel, vl::kIdNo});
    g.Run(0, Editor::kTabNpcScript, -1, {}, [&](Editor& e) {
        auto* tab = PageOf<CNpcScriptTab>(e, Editor::kTabNpcScript);
        ASSERT_NE(tab, nullptr);
        CDlgW8NPCScript* script = tab->ScriptPage();
        ASSERT_FALSE(script->Nodes().empty()) << "the demo ferryman's npc_ script is shown";
        const std::size_t blocks = script->Page().Script().GetBlockCount();
        ASSERT_TRUE(script->RunCommand(CDlgW8NPCScript::kIdcAddBlock));
        ASSERT_TRUE(tab->HasUnsavedScript());
        // Marks the record as changed too, so that both kinds of change are at stake when the
        // question comes.
        e.SetModified(true);
        // The script page has a Discard button of the same id: the editor's own is meant.
        ASSERT_TRUE(e.SendCommand(Editor::kIdcDiscard)); // Cancel: the script and the record stay
        EXPECT_TRUE(tab->HasUnsavedScript());
        EXPECT_TRUE(e.IsModified());
        ASSERT_TRUE(e.SendCommand(Editor::kIdcDiscard)); // No: both are dropped
        EXPECT_FALSE(e.IsModified());
        EXPECT_EQ(script->Page().Script().GetBlockCount(), blocks) << "read again from the game files";
        ASSERT_EQ(boxes.shown.size(), 2u);
        EXPECT_EQ(boxes.shown[0].text, L"Script(s) were changed and not saved. Save changes?");
        // The third button is the default, so pressing Enter by reflex does not pick the first
        // answer.
        EXPECT_EQ(boxes.shown[0].style & vl::kMbDefButtonMask, unsigned(vl::kMbDefButton3));
    });
}

// Uses simulated pointer clicks at real screen positions, so it needs a display of exactly this
// size whose client area is not reduced by a task bar.
TEST(W8NpcEditorOn1366, FitsTheScreenAndTheTraderTabAndMarkupArrowsFollowThePointer) {
    NpcEditorGame g("w8-npc-1366");
    const wxRect screen = wxDisplay(0u).GetClientArea();
    ASSERT_EQ(screen.GetSize(), wxSize(1366, 768));
    wxRect rect;
    NpcEditorPickers pickers;
    // Here the entry dialog really opens. The picker returns true only if it was closed with OK,
    // and the script inside clicks the arrow once before that.
    pickers.stockEntry = [](CDlgW8ModifyNPCTraderItemEntry& dialog) {
        return fixtures::RunModal(dialog, [&dialog]() {
                   fixtures::PumpEvents(100);
                   auto* spin =
                       FindControl<wxSpinButton>(&dialog, CDlgW8ModifyNPCTraderItemEntry::kIdcAmountSpin);
                   fixtures::SimulatedSpinClick(spin, true);
                   std::cout << "screenshot: " << fixtures::SaveScreenshot(&dialog, "w8-npc-trader-entry")
                             << "\n";
                   Click(&dialog, vl::kIdcOk);
               }) == vl::kIdcOk;
    };
    g.Run(0, 0, -1, pickers, [&](Editor& e) {
        fixtures::PumpEvents(300);
        // Taken while the window exists; the comparison with the screen happens after Run, when
        // the editor is gone.
        rect = e.GetScreenRect();
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&e, "w8-npc-editor-general") << "\n";
        wxNotebook* tabs = e.GetTabs();
        const wxRect area = tabs->GetScreenRect();
        bool clicked = false;
        // Looks for the Trader tab in steps of 4 pixels along the strip, as its place depends on
        // the font and the labels. The click goes 4 pixels right of the first hit, off the tab's
        // edge: with the notebook at 200,150 and a hit at 100,8 it lands on 304,158.
        for (int x = 4; x < area.width && !clicked; x += 4)
            for (int y = 4; y < 40 && !clicked; y += 4)
                if (tabs->HitTest(wxPoint(x, y)) == Editor::kTabTrader) {
                    fixtures::SimulatedClickAt(wxPoint(area.x + x + 4, area.y + y));
                    clicked = true;
                }
        ASSERT_TRUE(clicked);
        EXPECT_EQ(tabs->GetSelection(), Editor::kTabTrader);
        auto* trader = PageOf<CDlgW8NPCTrader>(e, Editor::kTabTrader);
        EXPECT_EQ(trader->GetStockList()->GetItemCount(), 2);
        const std::wstring before = TextOf(trader, CDlgW8NPCTrader::kIdcBuys);
        auto* spin = FindControl<wxSpinButton>(trader, CDlgW8NPCTrader::kIdcBuysSpin);
        ASSERT_NE(spin, nullptr);
        fixtures::SimulatedSpinClick(spin, true);
        EXPECT_NE(TextOf(trader, CDlgW8NPCTrader::kIdcBuys), before);
        EXPECT_TRUE(e.IsModified());
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&e, "w8-npc-editor-trader") << "\n";
        // Ctrl+E on the selected row opens the entry dialog, which the user closes with OK.
        trader->GetStockList()->SelectItem(1);
        fixtures::PressKey(trader->GetStockList(), 'E', true);
        // Row 1, column 1 is the amount that the dialog handed back after its single arrow click.
        EXPECT_EQ(trader->GetStockList()->GetItemText(1, 1), L"2");
        for (int tab : {Editor::kTabRpc, Editor::kTabSpells, Editor::kTabNpcScript}) {
            tabs->SetSelection(std::size_t(tab));
            fixtures::PumpEvents(100);
            std::cout << "screenshot: "
                      << fixtures::SaveScreenshot(&e, "w8-npc-editor-tab" + std::to_string(tab)) << "\n";
        }
    });
    // The whole outer rectangle has to be on the screen, borders included; the message prints it
    // on failure.
    EXPECT_TRUE(screen.Contains(rect)) << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
}

} // namespace
