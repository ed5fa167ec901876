// The item editor's rules without a window, on the demo games: the working copy and Apply, the limits of
// its numbers, its flag bits, which controls apply, the name search and the record commands.

#include "w7/editors/ItemEditController.h"

#include "browsers/RecordCreation.h"
#include "browsers/RecordSetters.h"
#include "platform/CodePage.h"
#include "tests/fixtures/OpenGameStore.h"
#include "tests/w7/editors/ItemRecords.h"
#include "w7/programs/GameProgramsService.h"
#include "w7/programs/W7GameTables.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <memory>
#include <tuple>

namespace {

using item_editor_tests::ChangedOffsets;

// A demo game with its game programs connected (the weapon skills and starting items live there).
struct ControllerGame : item_editor_tests::ItemRecords {
    std::unique_ptr<CGameData> data;

    ControllerGame(const std::string& name, fixtures::DemoGame kind)
        : data(fixtures::OpenDemoGameStore(name, kind)) {
        // The inherited helpers work through this plain pointer; the unique_ptr keeps ownership,
        // and the store must be open before the programs are connected to it.
        store = data.get();
        EXPECT_TRUE(ConnectGamePrograms(*data));
    }
    // The destructor body runs before the members are destroyed, so the programs are disconnected
    // while the store still exists.
    ~ControllerGame() { DisconnectGamePrograms(*data); }

    // A controller on the game showing `item`.
    std::unique_ptr<CItemEditController> Edit(int item) {
        // The controller refers to this game's store, so it must be gone before the game is; the
        // tests declare the game first.
        auto edit = std::make_unique<CItemEditController>(*data);
        edit->Load(item);
        return edit;
    }
};

// Follows one item through both ways out of an edit: Apply, which stores the three changed bytes
// and nothing else, and Load, which throws the working copy away.
TEST(ItemEditController, ApplyWritesExactlyTheChangedBytesAndLoadDiscards) {
    ControllerGame g("item-controller-apply", fixtures::DemoGame::W7Dos);
    const std::vector<std::uint8_t> before = g.Stored(1);
    auto edit = g.Edit(1);
    EXPECT_EQ(edit->GetWorkingCopy(), before);
    EXPECT_FALSE(edit->IsModified());
    edit->SetCursed(true);
    EXPECT_TRUE(edit->IsModified());
    // The new type is picked to differ from the stored one, and the flag below is toggled, so both
    // bytes really change and must turn up in the list of changed offsets.
    edit->SetType(g.Field(before, W7Item::kType) == 5 ? 6 : 5);
    edit->SetFlag(kItemFlagCannotBeStolen, !edit->HasFlag(kItemFlagCannotBeStolen));
    EXPECT_EQ(g.Stored(1), before) << "nothing is stored before Apply";
    // Empties the list of changed names, so that what is taken after Apply comes from Apply alone.
    // Item 1 is reported there even though its name was not edited.
    edit->TakeChangedNames();
    ASSERT_TRUE(edit->Apply());
    EXPECT_FALSE(edit->IsModified());
    EXPECT_EQ(ChangedOffsets(before, g.Stored(1)),
              (std::vector<std::size_t>{g.Offset(W7Item::kFlags), g.Offset(W7Item::kType),
                                        g.Offset(W7Item::kCursed)}));
    EXPECT_EQ(edit->TakeChangedNames(), std::vector<int>{1}) << "the lists take the applied name";

    const std::vector<std::uint8_t> applied = g.Stored(1);
    edit->Step(ItemStep::ToHit, 1);
    // Adding 1 modulo 4 always gives another range than the stored one, so the working copy
    // differs even if the step above had no room left.
    edit->SetRange((g.Field(applied, W7Item::kRange) + 1) % 4);
    EXPECT_NE(edit->GetWorkingCopy(), applied);
    // Loading the item already shown is not skipped: it reads the record again and drops the
    // unapplied changes.
    edit->Load(1);
    EXPECT_EQ(edit->GetWorkingCopy(), applied);
    EXPECT_FALSE(edit->IsModified());
    EXPECT_EQ(g.Stored(1), applied);
}

TEST(ItemEditController, NumbersStayWithinTheirLimits) {
    ControllerGame g("item-controller-limits", fixtures::DemoGame::W7Dos);
    auto edit = g.Edit(1);
    // Typed numbers: the limit itself is kept, one past it and below zero are clamped.
    struct Typed {
        ItemNumber number;
        const W7Field& field;
        int limit;
    };
    const Typed typed[] = {{ItemNumber::Price, W7Item::kPrice, 4000000},
                           {ItemNumber::Weight, W7Item::kWeight, 2500},
                           {ItemNumber::ReloadCount, W7Item::kReloadCount, 50}};
    for (const Typed& t : typed) {
        EXPECT_EQ(GetItemNumberLimit(t.number).high, t.limit);
        // For the weight this types 2500, 2501, -1 and 7, and expects 2500, 2500, 0 and 7. Ending
        // on 7 shows that a clamped value does not stick.
        for (auto [value, kept] : {std::pair{t.limit, t.limit}, {t.limit + 1, t.limit}, {-1, 0}, {7, 7}}) {
            edit->SetNumber(t.number, value);
            // Checked in the record and through the controller, since a clamp applied only when
            // reading would leave a wrong number in the bytes.
            EXPECT_EQ(g.Field(edit->GetWorkingCopy(), t.field), kept) << t.field[0].name << " " << value;
            EXPECT_EQ(edit->GetNumber(t.number), kept);
        }
    }

    // Stepped numbers, each case starting where the one before ended, with so many steps that they run
    // into the limit.
    g.SetField(1, W7Item::kRegeneration, 4);
    // These writes go to the store, not to the controller made above; the Load before the loop
    // brings them into its working copy.
    g.SetField(1, W7Item::kDrain, 0);
    g.SetField(1, W7Item::kToHit, 0);
    g.SetField(1, W7Item::kArmorClass, 3);
    g.SetField(1, W7Item::kInitiative, 0);
    g.SetField(1, W7Item::kCurio, 0);
    struct Stepped {
        ItemStep step;
        int start, steps, delta, end;
    };
    // Regeneration and drain are one signed number here: from 5, eight steps down pass 0 and end
    // at -3, a drain of 3. Steps beyond a limit are ignored, so 30 steps up from a to-hit of 0 end
    // at 10.
    const Stepped stepped[] = {
        {ItemStep::Regeneration, 4, 3, 1, 5}, {ItemStep::Regeneration, 5, 8, -1, -3},
        {ItemStep::ToHit, 0, 30, 1, 10},      {ItemStep::ToHit, 10, 30, -1, -10},
        {ItemStep::ArmorClass, 3, 30, 1, 20}, {ItemStep::Initiative, 0, 30, -1, -20},
        {ItemStep::Curio, 0, 30, 1, 20},      {ItemStep::Curio, 20, 30, -1, 0},
    };
    edit->Load(1);
    for (const Stepped& s : stepped) {
        // Each start equals the end of the previous case for the same number. A wrong start would
        // make the later results meaningless, so the test stops here.
        ASSERT_EQ(edit->GetStep(s.step), s.start) << int(s.step);
        for (int i = 0; i < s.steps; ++i)
            edit->Step(s.step, s.delta);
        EXPECT_EQ(edit->GetStep(s.step), s.end) << int(s.step);
        const ItemLimit limit = GetItemStepLimit(s.step);
        // Only a case that ended on a limit can show that one more step is refused.
        if (s.end == limit.low || s.end == limit.high) {
            EXPECT_FALSE(edit->Step(s.step, s.delta)) << "a step past the limit changes nothing";
        }
    }
    // The W7 regeneration and drain share one byte; a drain lives in the high nibble.
    EXPECT_EQ(edit->GetWorkingCopy()[g.Offset(W7Item::kRegeneration)], 0x30);
}

TEST(ItemEditController, FlagBitsGenderAndTheW6RawByte) {
    ControllerGame g("item-controller-flags", fixtures::DemoGame::W7Dos);
    // All flags start clear, so the expected values below are exactly the bits the controller
    // sets.
    g.SetField(1, W7Item::kFlags, 0);
    auto edit = g.Edit(1);
    EXPECT_TRUE(edit->NeedsIdentify()) << "the identified bit is shown the other way round";
    edit->SetNeedsIdentify(false);
    // Clearing the box sets the identified bit. It stays set through the loop, which shows that
    // the other flags leave it alone.
    EXPECT_EQ(g.Field(edit->GetWorkingCopy(), W7Item::kFlags), kItemFlagIdentified);
    for (ItemFlag flag : {kItemFlagCritical, kItemFlagTwoHands, kItemFlagHandLetters, kItemFlagReloadable,
                          kItemFlagCannotBeStolen}) {
        edit->SetFlag(flag, true);
        EXPECT_TRUE(edit->HasFlag(flag));
        EXPECT_EQ(g.Field(edit->GetWorkingCopy(), W7Item::kFlags), kItemFlagIdentified | flag) << flag;
        // Cleared again, because the next round expects its own flag and the identified bit and no
        // other.
        edit->SetFlag(flag, false);
    }
    // Male is bit 0 and female bit 1, so both together are stored as 3.
    for (auto [male, female, stored] : {std::tuple{true, false, 1}, {false, true, 2}, {true, true, 3}}) {
        edit->SetGender(male, female);
        EXPECT_EQ(g.Field(edit->GetWorkingCopy(), W7Item::kGender), stored);
    }

    ControllerGame w6("item-controller-bt3e", fixtures::DemoGame::W6);
    auto raw = w6.Edit(1);
    // This number wraps to a byte instead of being clamped like the typed numbers: 300 - 256 = 44,
    // and -2 becomes 0xFE.
    for (auto [typed, stored] : {std::pair{300, 44}, {-2, 0xFE}, {127, 127}}) {
        raw->SetBt3E(typed);
        EXPECT_EQ(raw->GetWorkingCopy()[w6.Offset(W7Item::kBt3E)], stored) << typed;
    }
    EXPECT_TRUE(raw->IsModified());
}

TEST(ItemEditController, ControlsThatApplyFollowTypeAndUsage) {
    ControllerGame w7("item-controller-rules", fixtures::DemoGame::W7Dos);
    auto edit = w7.Edit(1);
    struct Case {
        int type;
        bool reloadable, skill;
    };
    // Types 4 and 10 are the ends of the range that trains no weapon skill, with 3 and 11 just
    // outside it. Of these types only 3 can be reloaded.
    for (const Case& c : {Case{3, true, true}, Case{1, false, true}, Case{4, false, false},
                          Case{10, false, false}, Case{11, false, true}}) {
        edit->SetType(c.type);
        EXPECT_EQ(edit->IsReloadableType(), c.reloadable) << c.type;
        EXPECT_EQ(edit->TrainsWeaponSkill(), c.skill) << c.type;
    }
    // The type is still 11 from the last case; it is the usage that makes the item readable.
    edit->SetSpecialUsage(2);
    EXPECT_TRUE(edit->IsReadable());
    EXPECT_TRUE(edit->HasPrice()) << "a readable W7 item keeps its price";

    ControllerGame w6("item-controller-readable", fixtures::DemoGame::W6);
    // Set in the store before the controller is made, since it copies the record when it loads.
    w6.SetField(1, W7Item::kSpecialUsage, 2);
    w6.SetField(1, W7Item::kTextCode, 0x1234);
    auto readable = w6.Edit(1);
    EXPECT_TRUE(readable->IsReadable());
    EXPECT_FALSE(readable->HasPrice()) << "a readable W6 item keeps its text code where the price would be";
    EXPECT_FALSE(readable->IsReloadableType()) << "W6 has no reload count";
    // Only the usage changes. The price applies again at once, while the bytes written as a text
    // code are not reset.
    readable->SetSpecialUsage(0);
    EXPECT_FALSE(readable->IsReadable());
    EXPECT_TRUE(readable->HasPrice());
    EXPECT_EQ(w6.Field(readable->GetWorkingCopy(), W7Item::kTextCode), 0x1234) << "the text code bytes stay";
}

TEST(ItemEditController, FindWalksTheNamesEitherWay) {
    ControllerGame g("item-controller-find", fixtures::DemoGame::W7Dos);
    auto edit = g.Edit(2);
    const std::vector<std::wstring>& names = edit->GetNames();
    ASSERT_EQ(edit->GetCount(), g.Data().GetItemCount());
    EXPECT_EQ(edit->Find(L"", 0, 1), 0) << "an empty mask matches the first item tried";
    // A start outside the list finds nothing in either direction, even with a mask that matches
    // any name.
    EXPECT_EQ(edit->Find(L"", -1, -1), -1);
    EXPECT_EQ(edit->Find(L"", edit->GetCount(), 1), -1);
    // A copy, because it is lowered below while the controller's list must stay as it is.
    std::wstring mask = names[3];
    ASSERT_FALSE(mask.empty());
    for (wchar_t& c : mask)
        c = wchar_t(std::towlower(wint_t(c)));
    const int first = edit->Find(mask, 1, 1);
    // Item 3 matches its own name, so the search ends there at the latest; an item before it may
    // match as well, which is why a range is checked.
    EXPECT_GE(first, 1);
    EXPECT_LE(first, 3);
    // Going backwards from the last item, the lowered mask and the name as spelled must reach the
    // same item, so case does not matter in this direction either.
    EXPECT_EQ(edit->Find(mask, edit->GetCount() - 1, -1), edit->Find(names[3], edit->GetCount() - 1, -1));
}

TEST(ItemEditController, NewItemsAndRecreateKeepNamesByItem) {
    ControllerGame g("item-controller-create", fixtures::DemoGame::W7Dos);
    const int count = g.Data().GetItemCount();
    auto edit = g.Edit(2);
    EXPECT_EQ(edit->GetNameLength(), 21);
    edit->SetName("Zed");
    EXPECT_EQ(edit->GetName(), L"Zed");
    EXPECT_NE(edit->GetNames()[2], L"Zed") << "the names change on Apply";
    ASSERT_TRUE(edit->Apply());
    EXPECT_EQ(edit->GetNames()[2], L"Zed");
    // Drops the report of item 2, so that the list taken after the creation holds only the new
    // items.
    edit->TakeChangedNames();

    // Another editor adds an item this controller has not listed; the new copy comes after it.
    ASSERT_EQ(NewItemFrom(g.Data(), 3), count);
    // The number comes from the store's count, not from the controller's shorter list. Using the
    // list would give the number of the item just added by the other editor.
    EXPECT_EQ(edit->CreateFrom(1), count + 1);
    EXPECT_EQ(edit->GetRecord(), count + 1);
    EXPECT_FALSE(edit->IsModified());
    EXPECT_EQ(g.Stored(count + 1), g.Stored(1)) << "the copy is stored at once";
    EXPECT_EQ(edit->GetCount(), count + 2);
    // The item added elsewhere is reported too, so lists that follow these changes get both new
    // rows.
    EXPECT_EQ(edit->TakeChangedNames(), (std::vector<int>{count, count + 1}));
    edit->SetName("Latest");
    // This Apply must go to count + 1. The checks below look at both new items, because a target
    // one too low would overwrite the other editor's item.
    ASSERT_TRUE(edit->Apply());
    EXPECT_EQ(W7RecordRef(g.Data().GetItem(count + 1), g.Size(), g.Layout()).GetText(W7Item::kName),
              "Latest");
    EXPECT_EQ(g.Stored(count), g.Stored(3)) << "the other editor's item is left as it was";

    edit->Load(4);
    ASSERT_TRUE(edit->RecreateFrom(1));
    // Unlike CreateFrom, this fills only the working copy: the item shown stays 4, and Apply is
    // still needed to store it.
    EXPECT_TRUE(edit->IsModified());
    EXPECT_EQ(edit->GetRecord(), 4);
    EXPECT_EQ(edit->GetWorkingCopy(), g.Stored(1));
    EXPECT_NE(g.Stored(4), g.Stored(1)) << "nothing is stored before Apply";
    // There are count + 2 items by now, so this source does not exist.
    EXPECT_FALSE(edit->RecreateFrom(count + 5));
}

// Editors opened from the editor's views change the store behind it: an unmodified record and every name
// take what is stored, so a later Apply never writes an older copy back; unapplied changes stay.
TEST(ItemEditController, CatchingUpTakesWhatOtherEditorsStored) {
    ControllerGame g("item-controller-catch-up", fixtures::DemoGame::W7Dos);
    auto edit = g.Edit(2);
    // The second round goes on with the same controller and store, so its names start from what
    // the first round left.
    for (const bool modified : {false, true}) {
        SCOPED_TRACE(modified ? "with unapplied changes" : "unmodified");
        // Toggling makes sure that the flag differs from the stored one and the editor counts as
        // modified.
        if (modified)
            edit->SetFlag(kItemFlagCritical, !edit->HasFlag(kItemFlagCritical));
        // Taken after the toggle and before the store changes, so it includes the unapplied flag
        // and must survive the catching up.
        const std::vector<std::uint8_t> working = edit->GetWorkingCopy();
        // The shown record changes in its price as well as in its name, so taking over the name
        // alone would not pass the first round.
        g.SetField(2, W7Item::kPrice, g.Field(g.Stored(2), W7Item::kPrice) + 11);
        g.RenameStored(3, modified ? "Other Twice" : "Other Once");
        g.RenameStored(2, modified ? "Own Twice" : "Own Once");
        edit->TakeChangedNames();
        // The result tells whether the shown record was taken from the store: true in the first
        // round, false while changes are unapplied.
        EXPECT_EQ(edit->CatchUpWithStore(), !modified);
        EXPECT_EQ(edit->GetNames()[3], modified ? L"Other Twice" : L"Other Once");
        EXPECT_EQ(edit->GetNames()[2], L"Own Once") << "the shown item's name waits while it is modified";
        // The names of other items are refreshed in both rounds. Item 2 is missing from the second
        // list because its stored name, Own Twice, is held back.
        EXPECT_EQ(edit->TakeChangedNames(), modified ? std::vector<int>{3} : (std::vector<int>{2, 3}));
        EXPECT_EQ(edit->IsModified(), modified);
        EXPECT_EQ(edit->GetWorkingCopy(), modified ? working : g.Stored(2));
    }
}

TEST(ItemEditController, WeaponSkillBelongsToThePicture) {
    ControllerGame g("item-controller-skill", fixtures::DemoGame::W7Dos);
    W7GameTables* tables = g.Data().GetGameTables();
    ASSERT_NE(tables, nullptr);
    // Type 1 trains a weapon skill, so the skill can be picked; the type has to be stored before
    // the controller loads the item.
    g.SetField(1, W7Item::kType, 1);
    auto edit = g.Edit(1);
    const int picture = g.Field(g.Stored(1), W7Item::kPicture);
    EXPECT_EQ(edit->GetPicture(), picture);
    const int before = tables->GetPictureWeaponSkill(picture);
    EXPECT_EQ(edit->GetPictureWeaponSkill(), before);
    EXPECT_TRUE(edit->CanPickWeaponSkill());
    EXPECT_EQ(edit->GetWeaponSkillChoices(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 18}));
    // Always another skill than the present one, so the write changes the table and marks it as
    // modified.
    const int wanted = before == 5 ? 6 : 5;
    ASSERT_TRUE(edit->SetPictureWeaponSkill(wanted));
    EXPECT_EQ(tables->GetPictureWeaponSkill(picture), wanted);
    EXPECT_TRUE(tables->IsModified());
    // The skill is stored per picture in the programs' tables and needs no Apply; the item's own
    // bytes stay equal to the stored ones.
    EXPECT_FALSE(edit->IsModified()) << "the record does not change";
    EXPECT_EQ(edit->GetWorkingCopy(), g.Stored(1));

    g.SetField(1, W7Item::kType, 5);
    edit->Load(1);
    EXPECT_FALSE(edit->CanPickWeaponSkill()) << "types 4 to 10 train no weapon skill";

    // W6 offers the same ten skills without the 18 that W7 adds.
    ControllerGame w6("item-controller-skill-w6", fixtures::DemoGame::W6);
    EXPECT_EQ(w6.Edit(1)->GetWeaponSkillChoices(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// Without a readable picture table the skill is shown but cannot be changed.
TEST(ItemEditController, TheWeaponSkillOfAnUnreadPictureTableStays) {
    ControllerGame g("item-controller-skill-unread", fixtures::DemoGame::W7Dos);
    // Leaves only two bytes of the program file, too few to hold the picture table. Connecting
    // again makes the programs be read anew and still succeeds.
    fixtures::WriteFile(vl::WideToUtf8(g.Data().GetGamePath()) + "/vpcvw.ovr", {'M', 'Z'});
    ASSERT_TRUE(ConnectGamePrograms(g.Data()));
    // Fetched after connecting again, so that the checks look at the tables now in use.
    W7GameTables* tables = g.Data().GetGameTables();
    ASSERT_NE(tables, nullptr);
    g.SetField(1, W7Item::kType, 1);
    auto edit = g.Edit(1);
    // The type still trains a skill, so it is the missing table that stops the choice. The skill
    // then reads as -1.
    EXPECT_TRUE(edit->TrainsWeaponSkill());
    EXPECT_FALSE(edit->CanPickWeaponSkill());
    EXPECT_EQ(edit->GetPictureWeaponSkill(), -1);
    EXPECT_FALSE(edit->SetPictureWeaponSkill(5));
    EXPECT_FALSE(tables->IsModified());
}

TEST(ItemEditController, SwapRefusesItemZeroTheItemItselfAndUnknownItems) {
    ControllerGame g("item-controller-swap-refused", fixtures::DemoGame::W7Dos);
    const int count = g.Data().GetItemCount();
    struct Case {
        int shown, other;
    };
    // Item 0 is refused on either side of the swap. With count items the last number is count - 1,
    // so count is the first one that does not exist.
    for (const Case& c : {Case{0, 3}, Case{3, 0}, Case{3, 3}, Case{3, count}, Case{3, -1}}) {
        auto edit = g.Edit(c.shown);
        const std::vector<std::uint8_t> shown = g.Stored(c.shown);
        EXPECT_EQ(edit->CheckSwap(c.other).verdict, ItemSwapCheck::Verdict::Refused)
            << c.shown << " " << c.other;
        // Swap refuses by itself and does not rely on the caller having asked CheckSwap first.
        EXPECT_FALSE(edit->Swap(c.other));
        EXPECT_EQ(g.Stored(c.shown), shown);
    }
}

TEST(ItemEditController, SwapExchangesRecordsAndReferencesAndSaysWhatItLeaves) {
    ControllerGame g("item-controller-swap", fixtures::DemoGame::W7Dos);
    CGameData& data = g.Data();
    W7GameTables* tables = data.GetGameTables();
    ASSERT_NE(tables, nullptr);
    const int a = 2, b = 3;
    auto edit = g.Edit(a);
    ItemSwapCheck plain = edit->CheckSwap(b);
    EXPECT_EQ(plain.verdict, ItemSwapCheck::Verdict::Possible);

    // Plants uses of both items in the script commands, the loot and the programs' starting items,
    // so the swap has references to move and others to leave.
    item_editor_tests::PlantSwapReferences(data, a, b);
    // Copied, because the pointer shows the store's present bytes and could not serve as the state
    // before the swap.
    const std::vector<std::uint8_t> loot(data.GetLootRecord(0),
                                         data.GetLootRecord(0) + data.GetRecordSize(W7Table::Loot));
    const std::vector<std::uint8_t> recordA = g.Stored(a), recordB = g.Stored(b);
    const std::wstring nameA = edit->GetNames()[std::size_t(a)], nameB = edit->GetNames()[std::size_t(b)];
    // Reads the store at each call, so the same helper shows the operands after the swap.
    auto operand = [&](int k) { return item_editor_tests::ScriptOperand(data, k); };

    const ItemSwapCheck check = edit->CheckSwap(b);
    EXPECT_EQ(check.verdict, ItemSwapCheck::Verdict::Possible);
    EXPECT_TRUE(check.usedByGamePrograms);
    EXPECT_TRUE(check.leavesLoot);
    EXPECT_EQ(g.Stored(a), recordA) << "checking moves nothing";
    edit->TakeChangedNames();
    ASSERT_TRUE(edit->Swap(b));
    // The controller follows its item to the new number: it showed 2, now shows 3, and the bytes
    // in the working copy are the same.
    EXPECT_EQ(edit->GetRecord(), b);
    EXPECT_EQ(edit->GetWorkingCopy(), recordA);
    EXPECT_EQ(g.Stored(a), recordB);
    EXPECT_EQ(g.Stored(b), recordA);
    // Script operands are exchanged, so a command that named item 2 now names 3 and still means
    // the same item.
    EXPECT_EQ(operand(0), b);
    EXPECT_EQ(operand(1), a);
    EXPECT_EQ(edit->GetNames()[std::size_t(a)], nameB);
    EXPECT_EQ(edit->GetNames()[std::size_t(b)], nameA);
    EXPECT_EQ(edit->TakeChangedNames(), (std::vector<int>{a, b}));
    EXPECT_EQ(std::vector<std::uint8_t>(data.GetLootRecord(0), data.GetLootRecord(0) + loot.size()), loot);
    // The number in the table is unchanged, so it now names the record that came from item 2. The
    // usedByGamePrograms answer above announces this.
    EXPECT_EQ(tables->GetClassStartingItems(0)[0], b) << "the programs' tables are left alone";
}

TEST(ItemEditController, AW6SwapThatAOneByteItemCannotHoldMovesNothing) {
    ControllerGame g("item-controller-swap-unfit", fixtures::DemoGame::W6);
    CGameData& data = g.Data();
    // Items are added until number 256 exists, the first that does not fit in one byte. A failed
    // creation ends the test instead of looping on.
    while (data.GetItemCount() <= 256)
        ASSERT_GE(NewItemFrom(data, 1), 0);
    const int a = 2, b = 256;
    ASSERT_GT(data.GetScriptCount(), 0);
    // W6 command 42 keeps its second item in one byte: item b cannot go there.
    ASSERT_TRUE(SetScriptCommandAt(data, 0, 0, 5u | (std::uint32_t(a) << 16) | (42u << 24)));
    // This command names item 256 in its 16-bit operand, where 2 would fit. It must stay as well,
    // so a swap that moves references until it meets one that does not fit would be noticed.
    ASSERT_TRUE(SetScriptCommandAt(data, 0, 1, std::uint32_t(b) | (9u << 24)));
    const std::vector<std::uint8_t> recordA = g.Stored(a), recordB = g.Stored(b);
    const std::vector<std::uint8_t> script(data.GetScriptRecord(0),
                                           data.GetScriptRecord(0) + data.GetRecordSize(W7Table::Scripts));
    auto edit = g.Edit(a);
    const ItemSwapCheck check = edit->CheckSwap(b);
    // Item 2 sits in the parameter byte of the first command, and 256 would have to replace it
    // there; that makes b the item reported as unfit.
    EXPECT_EQ(check.verdict, ItemSwapCheck::Verdict::DoesNotFit);
    EXPECT_EQ(check.unfitItem, b);
    EXPECT_FALSE(edit->Swap(b));
    EXPECT_EQ(edit->GetRecord(), a);
    EXPECT_EQ(g.Stored(a), recordA);
    EXPECT_EQ(g.Stored(b), recordB);
    // The whole script block is compared, so neither command may have changed.
    EXPECT_EQ(std::vector<std::uint8_t>(data.GetScriptRecord(0), data.GetScriptRecord(0) + script.size()),
              script);
}

TEST(ItemEditController, AW8StoreIsNotEdited) {
    std::unique_ptr<CGameData> data =
        fixtures::OpenDemoGameStore("item-controller-w8", fixtures::DemoGame::W8);
    // Every call below has to work on a controller without a record: the queries give empty or
    // refusing answers, and the commands report failure.
    CItemEditController edit(*data);
    EXPECT_FALSE(edit.IsUsable());
    edit.Load(1);
    EXPECT_TRUE(edit.GetWorkingCopy().empty());
    EXPECT_FALSE(edit.Apply());
    EXPECT_FALSE(edit.Step(ItemStep::ToHit, 1));
    EXPECT_EQ(edit.CreateFrom(1), -1);
    EXPECT_FALSE(edit.RecreateFrom(1));
    EXPECT_EQ(edit.CheckSwap(2).verdict, ItemSwapCheck::Verdict::Refused);
    EXPECT_FALSE(edit.CatchUpWithStore());
    EXPECT_EQ(edit.GetCount(), 0);
}

} // namespace
