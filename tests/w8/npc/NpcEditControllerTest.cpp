// The NPC Editor's rules on the demo W8 game (the ferryman trades, the lamplighter is recruitable, the
// miller is neither): the filter and where it is kept, Apply of a grown record, Create New and Recreate
// From with their scripts, and the rules of the four record pages.

#include "w8/npc/NpcEditController.h"
#include "w8/npc/NpcGeneralPageController.h"
#include "w8/npc/NpcRpcPageController.h"
#include "w8/npc/NpcSpellsPageController.h"
#include "w8/npc/NpcTraderPageController.h"

#include "app/W8GameStore.h"
#include "tests/fixtures/OpenGameStore.h"
#include "ui/RegistryBinary.h"
#include "ui/WindowPlacement.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using namespace W8NpcLayout;

// Script files in memory: the scripts that load, and every copy written.
struct FakeScripts {
    // The scripts that can be loaded, as kind and name. It answers loads and also decides whether
    // a copy finds its source.
    std::set<std::pair<int, std::string>> present;
    std::vector<std::tuple<int, std::string, std::string>> copies;
    // Both callbacks capture this object by pointer, so it must stay alive and in place as long as
    // an editor uses them.
    NpcScriptFiles Files() {
        NpcScriptFiles files;
        files.loads = [this](int kind, const std::string& name) { return present.count({kind, name}) > 0; };
        files.copy = [this](int kind, const std::string& from, const std::string& to) {
            if (!present.count({kind, from}))
                return false;
            copies.emplace_back(kind, from, to);
            // A copied script counts as present from now on, so later checks see it as a real file
            // would be seen. A copy without a source returns false and is not recorded.
            present.insert({kind, to});
            return true;
        };
        return files;
    }
};

// Keeps the demo game and its scripts together. The editors refer to both, so a test declares this
// first and lets it outlive them.
struct NpcGame {
    std::unique_ptr<CGameData> data;
    FakeScripts scripts;
    explicit NpcGame(const std::string& name)
        : data(fixtures::OpenDemoGameStore(name, fixtures::DemoGame::W8)) {}
    NpcEditController Editor(bool modal = true) { return NpcEditController(*data, modal, scripts.Files()); }
    CW8GameStore& Store() { return *data->GetW8Store(); }
    // Record lengths differ between NPCs and change with the stock, so tests ask for the length
    // anew after each Apply.
    std::size_t Length(int npc) { return Store().GetRecordLength(W8Database::Npcs, npc); }
};

// The stored filter outlives a single test, so it has to be cleared before the starting filter can
// be checked. Only two bytes of the 32-bit number are written, too few for a whole filter value.
void ClearStoredFilter() {
    const std::int32_t none = -7;
    WriteRegBinary(PlacementKey(NpcEditController::kDialogName), NpcEditController::kFilterValue, &none, 2);
}

TEST(NpcEditController, FilterStartsAtTradersOrRecruitableAndOnlyModelessWindowsKeepIt) {
    NpcGame g("npc-filter");
    ClearStoredFilter();
    NpcEditController modeless = g.Editor(false);
    EXPECT_EQ(modeless.GetFilter(), NpcFilter::kTradersOrRecruitable);
    EXPECT_EQ(modeless.ShownNpcs(), (std::vector<int>{0, 1}));
    g.scripts.present.insert({kVocScript, "TANN"});
    // Filter numbers outside 0..4, here -1 and 9, show the whole list.
    const std::pair<int, std::vector<int>> cases[] = {
        {0, {0, 1, 2}}, {1, {0}}, {2, {1}}, {3, {0, 1}}, {4, {2}}, {-1, {0, 1, 2}}, {9, {0, 1, 2}}};
    for (const auto& [filter, shown] : cases) {
        modeless.SetFilter(filter);
        EXPECT_EQ(modeless.ShownNpcs(), shown) << filter;
    }
    // A new modeless editor picks up the stored filter, which shows that the value went through
    // the registry and not just through the object.
    modeless.SetFilter(0);
    modeless.StoreFilter();
    EXPECT_EQ(g.Editor(false).GetFilter(), NpcFilter::kAll);

    // A modal editor starts from the stored filter as well, but its own choice of 2 must not
    // replace it.
    NpcEditController modal = g.Editor(true);
    EXPECT_EQ(modal.GetFilter(), NpcFilter::kAll);
    modal.SetFilter(2);
    modal.StoreFilter();
    EXPECT_EQ(NpcEditController::ReadStoredFilter(), NpcFilter::kAll) << "a modal window never writes it";
}

TEST(NpcEditController, AStockEntryGrowsTheRecordAndApplyMovesTheLaterOnes) {
    NpcGame g("npc-grow");
    NpcEditController edit = g.Editor();
    edit.Load(1);
    // A copy of the next NPC's bytes, not a pointer: Apply on NPC 1 moves the records behind it,
    // and the comparison needs the state before that.
    const std::vector<std::uint8_t> miller(g.Store().GetW8Npc(2), g.Store().GetW8Npc(2) + g.Length(2));
    NpcTraderPageController trader(edit);
    ASSERT_EQ(trader.GetCount(), 0);
    EXPECT_EQ(trader.Add({3, 300, true}), 0);
    EXPECT_EQ(trader.GetEntry(0), (NpcStockEntry{3, 250, true})) << "the quantity stays within 0..250";
    ASSERT_TRUE(edit.Apply());
    // One stock entry adds 6 bytes to the fixed 781, giving 787.
    EXPECT_EQ(g.Length(1), 787u);
    EXPECT_EQ(std::vector<std::uint8_t>(g.Store().GetW8Npc(2), g.Store().GetW8Npc(2) + g.Length(2)), miller);
    EXPECT_TRUE(g.Store().IsDirty(W8DirtyFlag::Npcs));
}

TEST(NpcEditController, WithNoNpcShownApplyStoresNothing) {
    NpcGame g("npc-none-shown");
    NpcEditController edit = g.Editor();
    edit.Load(0);
    // Loading -1 leaves no NPC shown. The gold set afterwards must not land in NPC 0, the one
    // loaded just before.
    edit.Load(-1);
    edit.Set(kDropGold, 77);
    EXPECT_FALSE(edit.Apply());
    EXPECT_EQ(RecordView(g.Store().GetW8Npc(0), kFixedSize).GetInt(kDropGold), 0);
}

TEST(NpcEditController, RecreateFromIsAppliedAtOnceWithTheTemplatesFieldsAndScripts) {
    NpcGame g("npc-recreate");
    g.scripts.present = {{kNpcScript, "ODE"}, {kVocScript, "ODE"}};
    NpcEditController edit = g.Editor();
    edit.Load(2);
    // The template NPC 0 is written over NPC 2 under the new name and stored at once, so nothing
    // is left for Apply and the editor is not modified.
    ASSERT_TRUE(edit.RecreateFrom(0, L"BOATMAN"));
    EXPECT_FALSE(edit.IsModified());
    // The view is made after the call, because the template's stock changes the record's length.
    const RecordView stored(g.Store().GetW8Npc(2), g.Length(2));
    // The id is the one field checked here that must not come from the template: NPC 2 keeps 2, or
    // two records would share the id 0.
    EXPECT_EQ(stored.GetInt(kId), 2);
    EXPECT_EQ(stored.GetNarrow(kScript), "BOATMAN");
    EXPECT_EQ(stored.GetText(kName, g.Store().Settings().text), L"BOATMAN");
    EXPECT_EQ(stored.GetInt(kStockCount), 2) << "the template's stock comes along";
    EXPECT_EQ(stored.GetInt(kTrader), 1);
    // The template has an npc and a voc script present, and each is copied to the new name.
    EXPECT_EQ(g.scripts.copies.size(), 2u);
    edit.Discard();
    EXPECT_EQ(edit.GetScriptName(), "BOATMAN") << "Discard cannot undo it";
    EXPECT_FALSE(edit.RecreateFrom(0, L"..\\OUT")) << "a script name is one file name";
}

TEST(NpcEditController, CreateNewAppendsACopyWithTheNextIdAndItsScripts) {
    NpcGame g("npc-create");
    g.scripts.present = {{kRpcScript, "VEY"}};
    NpcEditController edit = g.Editor();
    edit.Load(0);
    // The template is the argument, NPC 1, and not the loaded NPC 0. The demo game has NPCs 0 to
    // 2, so the new one gets 3 and the editor moves on to it.
    EXPECT_EQ(edit.CreateNew(1, L"LANTERN"), 3);
    EXPECT_EQ(edit.GetIndex(), 3);
    EXPECT_EQ(edit.Get(kId), 3);
    EXPECT_EQ(edit.GetScriptName(), "LANTERN");
    // VEY has only an rpc script present, so a single copy is made; the other kinds are passed
    // over without failing the creation.
    EXPECT_EQ(g.scripts.copies,
              (std::vector<std::tuple<int, std::string, std::string>>{{1, "VEY", "LANTERN"}}));
    EXPECT_EQ(edit.CreateNew(1, L""), -1);
}

TEST(NpcGeneralPageController, TypedBytesOutsideTheirRangeAreRefused) {
    NpcGame g("npc-typed");
    NpcEditController edit = g.Editor();
    edit.Load(0);
    NpcGeneralPageController general(edit);
    // Each row gives the control, the typed text, whether it is accepted, and the field's value
    // afterwards. Rows build on each other: 128 is refused after -128, so the field still holds
    // -128, and 256 likewise leaves 255.
    const struct {
        int id;
        const wchar_t* text;
        bool stored;
        std::int64_t value;
    } cases[] = {{1569, L"-128", true, -128}, {1569, L"128", false, -128}, {1571, L"255", true, 255},
                 {1571, L"256", false, 255},  {1572, L"-1", false, 0},     {1573, L"7x", false, 0},
                 {1574, L"", false, 0},       {1575, L" 12 ", true, 12},   {9999, L"1", false, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(general.SetTypedByte(c.id, c.text), c.stored) << c.id << " " << c.text;
        // The field behind a control is looked up in the page's own table. For a control with no
        // entry there, such as an unknown id, only the return value is checked.
        for (const NpcTypedByte& typed : kNpcTypedBytes)
            if (typed.editId == c.id) {
                EXPECT_EQ(edit.Get(typed.field), c.value) << c.id << " " << c.text;
            }
    }
    // Number fields behave differently from typed bytes: -500 is accepted and limited to -125
    // instead of being refused.
    EXPECT_TRUE(general.SetNumber(1859, -500));
    EXPECT_EQ(edit.Get(kThreatEffect), -125);
}

TEST(NpcGeneralPageController, ScriptRenameUpperCasesAndCopiesOnlyForANewName) {
    NpcGame g("npc-rename");
    g.scripts.present = {{kNpcScript, "ODE"}};
    NpcEditController edit = g.Editor();
    edit.Load(0);
    NpcGeneralPageController general(edit);
    EXPECT_EQ(general.RenameScript(L"ODE"), NpcGeneralPageController::RenameResult::kUnchanged);
    EXPECT_FALSE(edit.IsModified());
    // Writes a lower-case name straight into the record, which the page itself would not produce.
    // Renaming to Ode then differs only in case: the record changes to ODE, but no file is copied.
    edit.Edit().SetNarrow(kScript, "ode");
    EXPECT_EQ(general.RenameScript(L"Ode"), NpcGeneralPageController::RenameResult::kCaseOnly);
    EXPECT_EQ(edit.GetScriptName(), "ODE");
    EXPECT_TRUE(edit.IsModified()) << "the upper-case name must reach the store";
    EXPECT_TRUE(g.scripts.copies.empty());
    // The typed name is put in upper case before it is stored, and the one script present under
    // the old name is copied to it.
    EXPECT_EQ(general.RenameScript(L"ferry"), NpcGeneralPageController::RenameResult::kRenamed);
    EXPECT_EQ(edit.GetScriptName(), "FERRY");
    EXPECT_EQ(g.scripts.copies.size(), 1u);
    EXPECT_EQ(general.RenameScript(L"a/b"), NpcGeneralPageController::RenameResult::kInvalid);
    // Besides path separators, a name that is too long is refused, here with 38 characters.
    EXPECT_EQ(general.RenameScript(std::wstring(38, L'A')), NpcGeneralPageController::RenameResult::kInvalid);
}

TEST(NpcGeneralPageController, RecruitableClonesTheRpcScriptOnlyWhenApplied) {
    NpcGame g("npc-recruit");
    g.scripts.present = {{kRpcScript, "VEY"}};
    NpcEditController edit = g.Editor();
    NpcGeneralPageController general(edit);
    edit.Load(1);
    int picks = 0;
    // Plays the user picking NPC 1 as the source. The counter shows whether the page asked at all.
    auto pickVey = [&](int& npc) {
        ++picks;
        npc = 1;
        return true;
    };
    EXPECT_EQ(general.SetRecruitable(true, pickVey), NpcGeneralPageController::RecruitResult::kSet);
    EXPECT_EQ(picks, 0) << "an NPC with an rpc_ script needs no picker";

    edit.Load(2);
    EXPECT_EQ(general.SetRecruitable(true, [](int&) { return false; }),
              NpcGeneralPageController::RecruitResult::kCancelled);
    // Cancelling the picker has to leave the record as it was: not recruitable and not modified.
    EXPECT_FALSE(edit.IsModified());
    EXPECT_EQ(edit.Get(kRecruitable), 0);

    EXPECT_EQ(general.SetRecruitable(true, pickVey), NpcGeneralPageController::RecruitResult::kSet);
    EXPECT_TRUE(g.scripts.copies.empty()) << "nothing is written before Apply";
    // The picked source is only remembered until Apply. Discard forgets it, so the choice has to
    // be made again before the Apply below can copy VEY to TANN.
    edit.Discard();
    EXPECT_TRUE(g.scripts.copies.empty());
    EXPECT_EQ(general.SetRecruitable(true, pickVey), NpcGeneralPageController::RecruitResult::kSet);
    ASSERT_TRUE(edit.Apply());
    EXPECT_EQ(g.scripts.copies, (std::vector<std::tuple<int, std::string, std::string>>{{1, "VEY", "TANN"}}));

    EXPECT_EQ(general.SetRecruitable(false, pickVey), NpcGeneralPageController::RecruitResult::kCleared);
    EXPECT_EQ(edit.Get(kRecruitable), 0);
    EXPECT_TRUE(g.scripts.present.count({kRpcScript, "TANN"})) << "the script stays";

    // Removing every script also takes away the TANN copy, so the picker is asked again, and the
    // VEY it returns no longer loads.
    g.scripts.present.clear();
    EXPECT_EQ(general.SetRecruitable(true, pickVey),
              NpcGeneralPageController::RecruitResult::kSourceNotLoaded);
}

TEST(NpcRpcPageController, SlotRectanglesHitTheirRecordSlots) {
    // The rectangle's index and the record slot are separate numbers: equipment rectangle 7
    // belongs to slot 8 and rectangle 8 to slot 7, so a hit has to be translated through the
    // table. The first three rows also fix an edge: x = 120 still hits, 121 does not.
    const struct {
        bool equipment;
        int x, y, rect, slot;
    } cases[] = {{true, 75, 11, 0, 0},  {true, 120, 67, 0, 0},   {true, 121, 11, -1, -1},
                 {true, 50, 150, 7, 8}, {true, 330, 150, 8, 7},  {true, 260, 250, 11, 11},
                 {false, 11, 27, 0, 0}, {false, 105, 251, 7, 7}, {false, 58, 27, -1, -1}};
    for (const auto& c : cases) {
        const int rect = NpcRpcPageController::HitTest(c.equipment, c.x, c.y);
        EXPECT_EQ(rect, c.rect) << c.x << "," << c.y;
        if (rect >= 0) {
            EXPECT_EQ((c.equipment ? kNpcEquipmentRects : kNpcInventoryRects)[rect].slot, c.slot);
        }
    }
    EXPECT_TRUE(NpcSlotTakesItem(0, 8, 0));
    EXPECT_FALSE(NpcSlotTakesItem(0, 9, 0));
    EXPECT_TRUE(NpcSlotTakesItem(8, 2, 8)) << "a weapon that may be held in the other hand";
    EXPECT_FALSE(NpcSlotTakesItem(8, 2, 0));
    EXPECT_TRUE(NpcSlotTakesItem(-3, 25, 0)) << "inventory slots take anything";
    EXPECT_EQ(GetNpcStatueFile(12, 1), L"statue_trang.sti");
    EXPECT_EQ(GetNpcStatueFile(1, 1), L"statue_elf_F.sti");
    EXPECT_EQ(GetLocationRestrictionLevel(13), 7);
    EXPECT_EQ(GetLocationRestrictionLevel(14), -1);
}

TEST(NpcRpcPageController, OutOfTableValuesShowAsNoneAndKeepTheirBytes) {
    NpcGame g("npc-rpc");
    NpcEditController edit = g.Editor();
    edit.Load(1);
    NpcRpcPageController rpc(edit);
    edit.Edit().SetInt(kPortrait, 85);
    EXPECT_EQ(rpc.ShownPortrait(), -1);
    // The byte outside the portrait table is shown as -1 but stays 85 in the record, so just
    // looking at an NPC can't damage it.
    EXPECT_EQ(edit.Get(kPortrait), 85);
    EXPECT_FALSE(edit.IsModified());

    rpc.SetSlot(true, 7, 4, 2);
    EXPECT_EQ(edit.Get(kEquipmentTypes, 7), 3);
    EXPECT_EQ(rpc.GetSlotItem(true, 7), 4);
    // Item -1 clears the slot. Both fields become 0; the -1 itself is not stored.
    rpc.SetSlot(true, 7, -1, 2);
    EXPECT_EQ(edit.Get(kEquipmentTypes, 7), 0);
    EXPECT_EQ(edit.Get(kEquipmentItems, 7), 0);

    EXPECT_TRUE(rpc.SetReturnLocation(1, std::string(39, 'p')));
    // The limit is 39 characters. The refused call changes neither part, so the level stays 1 and
    // does not become the 0 passed here.
    EXPECT_FALSE(rpc.SetReturnLocation(0, std::string(40, 'q')));
    EXPECT_EQ(edit.GetNarrow(kReturnPoint), std::string(39, 'p'));
    EXPECT_EQ(edit.Get(kReturnLevel), 1);
    // Steps stop at the limits: the level does not fall below 1, and an attribute does not rise
    // above 100.
    EXPECT_EQ(rpc.StepLevel(-5), 1);
    EXPECT_EQ(rpc.StepAttribute(6, 200), 100);
    rpc.SetLocationAllowed(13, true);
    EXPECT_EQ(edit.Get(kLocationRestrictions), 1 << 13);
}

TEST(NpcSpellsPageController, OnlySpellsOneTo114CanBeKnown) {
    NpcGame g("npc-spells");
    NpcEditController edit = g.Editor();
    edit.Load(1);
    NpcSpellsPageController spells(edit);
    using Add = NpcSpellsPageController::AddResult;
    EXPECT_EQ(spells.Add(0), Add::kRefused);
    EXPECT_EQ(spells.Add(115), Add::kRefused);
    EXPECT_FALSE(edit.IsModified());
    EXPECT_EQ(spells.Add(2), Add::kAdded);
    // Resets the mark left by the first Add, so that the next check can tell whether adding a
    // known spell sets it again.
    edit.SetModified(false);
    EXPECT_EQ(spells.Add(2), Add::kAlreadyKnown);
    EXPECT_FALSE(edit.IsModified());
    const int realm = spells.RealmOf(1);
    // A negative realm would make the following call meaningless, so the test stops here.
    ASSERT_GE(realm, 0);
    spells.AddAllOfRealm(realm);
    EXPECT_TRUE(spells.IsKnown(1));
    // An entry outside the realm stays 0, which shows that the call does not fill the whole table.
    EXPECT_EQ(edit.Get(kSpellsKnown, 113), 0);

    // Twelve frames with 8 as the resting one. While active the animation moves on by one and
    // wraps from 11 to 0; when inactive it returns to 8.
    NpcRealmAnimation icon{12, 8, 8};
    EXPECT_EQ(icon.Tick(true), 9);
    icon.current = 11;
    EXPECT_EQ(icon.Tick(true), 0);
    EXPECT_EQ(icon.Tick(false), 8);
    NpcRealmAnimation shortFile{4, 10, 10};
    EXPECT_EQ(shortFile.Tick(false), -1) << "a resting frame the file lacks is not shown";
}

TEST(NpcTraderPageController, DeletingMovesLaterEntriesAndMarkupsRoundTrip) {
    NpcGame g("npc-trader");
    NpcEditController edit = g.Editor();
    edit.Load(0);
    NpcTraderPageController trader(edit);
    // The demo trader has two entries, so this becomes index 2. Deleting index 1 then moves it
    // down into that place, and index 2 no longer exists.
    trader.Add({4, 5, false});
    ASSERT_EQ(trader.GetCount(), 3);
    ASSERT_TRUE(trader.Delete(1));
    EXPECT_EQ(trader.GetCount(), 2);
    EXPECT_EQ(trader.GetEntry(0).item, 0);
    EXPECT_EQ(trader.GetEntry(1), (NpcStockEntry{4, 5, false}));
    EXPECT_FALSE(trader.Delete(2));
    ASSERT_TRUE(edit.Apply());
    EXPECT_EQ(g.Length(0), 781u + 12u) << "only the counted entries are stored";

    // The byte is not one straight scale: 50 percent is 0, 100 is 128 and 200 is 255. StepMarkup
    // takes a difference, so each step is worked out from the percentage now shown.
    const std::pair<int, int> markups[] = {{200, 255}, {50, 0}, {100, 128}};
    for (auto [percent, code] : markups) {
        trader.StepMarkup(false, percent - trader.GetMarkupPercent(false));
        EXPECT_EQ(edit.Get(kBuysAt), code);
        EXPECT_EQ(trader.GetMarkupPercent(false), percent);
    }
    EXPECT_EQ(trader.StepMarkup(true, 1000), 200);
    trader.SetBuysType(25, true);
    EXPECT_EQ(edit.Get(kBuysTypes), 1 << 25);

    // Writes a count the record can't hold. Reading is bounded by the bytes that are there, so two
    // entries remain visible, and a negative count reads as none.
    edit.Edit().SetInt(kStockCount, 100000);
    EXPECT_EQ(trader.GetCount(), 2) << "a count past the record's bytes reads what is there";
    edit.Edit().SetInt(kStockCount, -4);
    EXPECT_EQ(trader.GetCount(), 0);
}

} // namespace
