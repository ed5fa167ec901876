// The monster editor's rules without a window, on the demo games: Apply and its target-part check, the
// limits and spin directions of the numbers, the patch-dependent limits, the rogue box, the loot copy,
// the W7 Gold sound numbers, the record commands, and the damage reduction dialog's working copy.

#include "w7/editors/MonsterEditController.h"
#include "w7/editors/PictureAnimation.h"

#include "app/GameData.h"
#include "tests/fixtures/OpenGameStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Every test here builds its own demo game and works through this helper, so nothing carries over
// between tests. Edit gives a controller with a loaded working copy, while Stored gives the bytes
// the store holds, and comparing the two shows whether an edit has reached the game. The
// controller works on this object's data and patches, so the game must be declared before the
// controller and outlive it.
struct MonsterGame {
    std::unique_ptr<CGameData> data;
    std::set<int> patches;

    MonsterGame(const std::string& name, fixtures::DemoGame kind)
        : data(fixtures::OpenDemoGameStore(name, kind)) {}

    // The lambda captures this object and looks into patches at each call, not once at creation. A
    // test may therefore add or remove a patch while a controller is in use, but the MonsterGame
    // must stay where it is in memory for as long as that controller lives.
    std::unique_ptr<CMonsterEditController> Edit(int monster) {
        auto edit =
            std::make_unique<CMonsterEditController>(*data, [this](int p) { return patches.count(p) > 0; });
        edit->Load(monster);
        return edit;
    }
    // Returns a copy of the record's bytes, since a pointer into the store would follow later
    // changes and make every before-and-after comparison pass. The record must exist: the pointer
    // is used without a null check.
    Bytes Stored(int monster) const {
        const std::uint8_t* record = data->GetMonster(monster);
        return Bytes(record, record + data->GetRecordSize(W7Table::Monsters));
    }
};

TEST(MonsterEditController, ApplyStoresOnlyWhenTheTargetPartChancesSumToNoneOrAHundred) {
    MonsterGame g("monster-controller-apply", fixtures::DemoGame::W7Dos);
    auto edit = g.Edit(0);
    ASSERT_TRUE(edit->IsUsable());
    const Bytes before = g.Stored(0);
    struct Case {
        int chances[5];
        bool stored;
        int reported;
    };
    // The rows run in order on one controller. 50 + 40 = 90 and 100 + 1 = 101 are refused and the
    // sum is reported; 0 and 5 * 20 = 100 are stored and the reported sum goes back to 0. The
    // success after the first refusal also shows that a refusal doesn't block later attempts.
    const Case cases[] = {
        {{50, 40, 0, 0, 0}, false, 90},
        {{0, 0, 0, 0, 0}, true, 0},
        {{20, 20, 20, 20, 20}, true, 0},
        {{100, 1, 0, 0, 0}, false, 101},
    };
    for (const Case& c : cases) {
        for (int part = 0; part < 5; ++part)
            edit->SetNumber(MonsterNumber::TargetPartChance, c.chances[part], part);
        // A second, harmless edit travels with the chances, so a refused Apply has to hold back
        // the whole working copy and not just the five chances.
        edit->SetNumber(MonsterNumber::FleeChance, 33);
        ASSERT_TRUE(edit->IsModified());
        EXPECT_EQ(edit->Apply(), c.stored) << c.reported;
        EXPECT_EQ(edit->GetBadTargetSum(), c.reported);
        // A refused Apply keeps the edits pending, so the user can correct the chances and try
        // again; only a stored one clears the modified state.
        EXPECT_EQ(edit->IsModified(), !c.stored);
        // Works in both directions: after a refusal the store must still differ from the working
        // copy, after a success the two must be equal byte for byte.
        EXPECT_EQ(g.Stored(0) == edit->GetWorkingCopy(), c.stored);
    }
    // Only the edited bytes changed in the store.
    const Bytes after = g.Stored(0);
    const int w7 = 6;
    for (std::size_t i = 0; i < before.size(); ++i) {
        // With the shift of 6, the permitted bytes are 178 for the flee chance and 191 to 195 for
        // the five part chances. Any other byte that differs means Apply wrote outside the edited
        // fields.
        const bool edited =
            i == std::size_t(172 + w7) || (i >= std::size_t(185 + w7) && i < std::size_t(190 + w7));
        EXPECT_TRUE(edited || before[i] == after[i]) << "byte " << i;
    }
}

TEST(MonsterEditController, NumbersStayInTheirLimitsAndSpinTheirWay) {
    MonsterGame g("monster-controller-limits", fixtures::DemoGame::W7Dos);
    auto edit = g.Edit(0);
    struct Case {
        MonsterNumber number;
        int element;
        int typed;
        int kept;
    };
    // Most rows type a number just past a limit and expect the limit; -128 for HpRegen, 125 for
    // the miss chance and 251 for the resistance are kept as typed. The element picks the
    // attribute, attack or resistance and is 0 for numbers that have just one value. No patch is
    // set, so a swing count of 7 ends at 4.
    const Case cases[] = {
        {MonsterNumber::Experience, 0, 9000000, 8000000},
        {MonsterNumber::Experience, 0, -1, 0},
        {MonsterNumber::Initiative, 0, 1, 4},
        {MonsterNumber::Initiative, 0, 91, 90},
        {MonsterNumber::AttacksPerRound, 0, 0, 1},
        {MonsterNumber::SwingsPerAttack, 0, 7, 4},
        {MonsterNumber::EvasionAC, 0, -120, -99},
        {MonsterNumber::EvasionAC, 0, 16, 15},
        {MonsterNumber::HpRegen, 0, -128, -128},
        {MonsterNumber::Attribute, 3, 1, 2},
        {MonsterNumber::CompanionChance, 1, 101, 100},
        {MonsterNumber::MissChance, 2, -126, -125},
        {MonsterNumber::MissChance, 1, 125, 125},
        {MonsterNumber::Resistance, 13, 251, 251},
        {MonsterNumber::Picture, 0, 100, 99},
        {MonsterNumber::WanderNpc, 0, -5, -1},
    };
    for (const Case& c : cases) {
        // SetNumber returns the value it kept, and the next line reads it back: a right return
        // value alone would not show that the number was written.
        EXPECT_EQ(edit->SetNumber(c.number, c.typed, c.element), c.kept) << int(c.number);
        EXPECT_EQ(edit->GetNumber(c.number, c.element), c.kept) << int(c.number);
    }
    // The miss chance of attack 3 lies in its own slot.
    W7RecordRef third = edit->Ref().Sub(W7Monster::kAttacks, 2);
    // Index 2 is the third attack, the element used for -126 in the table. The later row writes
    // 125 to element 1, so this also fails if two attacks share a slot.
    EXPECT_EQ(third.Get(W7MonsterAttack::kMissChance), -125);

    // The Evasion AC spin's up arrow lowers the value; green below zero, red above.
    edit->SetNumber(MonsterNumber::EvasionAC, 0);
    EXPECT_EQ(edit->EvasionText(), L"0");
    // The true argument stands for the up arrow, and here it takes 0 to -1. The two down clicks
    // further on lead from -1 over 0 to +1.
    EXPECT_TRUE(edit->Spin(MonsterNumber::EvasionAC, true));
    EXPECT_EQ(edit->GetNumber(MonsterNumber::EvasionAC), -1);
    EXPECT_EQ(edit->EvasionText(), L"-1");
    // The sign is asked for apart from the text, so that the colour need not be worked out from a
    // string; -1 and 1 stand for below and above zero.
    EXPECT_EQ(edit->EvasionSign(), -1);
    edit->Spin(MonsterNumber::EvasionAC, false);
    edit->Spin(MonsterNumber::EvasionAC, false);
    EXPECT_EQ(edit->EvasionText(), L"+1");
    EXPECT_EQ(edit->EvasionSign(), 1);
    // A spin at its limit changes nothing.
    edit->SetNumber(MonsterNumber::Initiative, 90);
    // Spin returns whether the value changed. 90 is the upper limit of the initiative, so a click
    // upward has nothing to do and must not count as an edit.
    EXPECT_FALSE(edit->Spin(MonsterNumber::Initiative, true));

    // A space goes between groups of three digits, so 999 has none. A chance of 0 is shown as an
    // empty text rather than as 0%.
    EXPECT_EQ(CMonsterEditController::GroupedNumber(8000000), L"8 000 000");
    EXPECT_EQ(CMonsterEditController::GroupedNumber(999), L"999");
    EXPECT_EQ(CMonsterEditController::ChanceText(0), L"");
    EXPECT_EQ(CMonsterEditController::ChanceText(25), L"25%");
}

TEST(MonsterEditController, SwingsAllowTwentyOnlyWithTheSwingsPatch) {
    MonsterGame g("monster-controller-swings", fixtures::DemoGame::W7Dos);
    // With this patch number in the set the upper limit for swings rises from 4 to 20, so a typed
    // 25 is kept as 20.
    g.patches.insert(kPatchManySwings);
    auto edit = g.Edit(0);
    EXPECT_EQ(edit->SetNumber(MonsterNumber::SwingsPerAttack, 25), 20);
    // The same controller sees the patch go, because its check reads the set anew. Losing the
    // patch changes no stored value: the 20 stays until the number is edited.
    g.patches.clear();
    // A stored larger value is clamped at the next click, whichever way.
    EXPECT_EQ(edit->GetNumber(MonsterNumber::SwingsPerAttack), 20);
    // Even the up arrow takes 20 down to 4, as the new value is clamped to the limit that holds
    // now. Spin returns true because the value did change.
    EXPECT_TRUE(edit->Spin(MonsterNumber::SwingsPerAttack, true));
    EXPECT_EQ(edit->GetNumber(MonsterNumber::SwingsPerAttack), 4);
}

TEST(MonsterEditController, RogueTypeChecksTheBoxWithoutTouchingTheBit) {
    MonsterGame g("monster-controller-rogue", fixtures::DemoGame::W7Dos);
    auto edit = g.Edit(0);
    // Starts from a type that isn't the rogue's with flag 4 cleared, so that nothing but the later
    // type change can check the box.
    edit->SetType(1);
    edit->SetFlag(4, false);
    EXPECT_FALSE(edit->IsRogueChecked());
    EXPECT_TRUE(edit->IsRogueEnabled());
    edit->SetType(kRogueMonsterType);
    EXPECT_TRUE(edit->IsRogueChecked());
    // While the type alone decides, the box is checked but disabled, as unchecking it could have
    // no effect.
    EXPECT_FALSE(edit->IsRogueEnabled());
    // The flag itself must stay clear. If SetType wrote it, the box would remain checked after the
    // change back to type 1 below.
    EXPECT_FALSE(edit->HasFlag(4));
    edit->SetType(1);
    EXPECT_FALSE(edit->IsRogueChecked());

    // Clearing NPC keeps the incident.
    edit->SetNpc(true);
    edit->SetNpcIncident(3);
    edit->SetNpc(false);
    EXPECT_FALSE(edit->IsNpc());
    // Read straight from the record, so the check doesn't depend on how the controller reports the
    // incident of a monster that is no longer an NPC.
    EXPECT_EQ(edit->Ref().Get(W7Monster::kNpcIncident), 3);
}

TEST(MonsterEditController, LootWritesItsCopyAndGoldSoundsAreStoredPlusOne) {
    MonsterGame g("monster-controller-gold", fixtures::DemoGame::W7Gold);
    auto edit = g.Edit(0);
    // Gives the copy a value of its own, then sets the loot to the number it already has. A
    // SetLoot that returned early on an equal value would leave the 7 in the copy.
    edit->Ref().Set(W7Monster::kLootCopy, 7);
    edit->SetLoot(edit->Ref().Get(W7Monster::kLoot));
    EXPECT_EQ(edit->Ref().Get(W7Monster::kLootCopy), edit->Ref().Get(W7Monster::kLoot));
    EXPECT_TRUE(edit->IsModified());

    struct Case {
        int shown, stored;
    };
    // In W7 Gold a shown number above 0 is stored one higher, 4 as 5 and 99 as 100, while 0 stays
    // 0. A plain plus one would store 1 for 0.
    for (const Case& c : {Case{0, 0}, Case{4, 5}, Case{99, 100}}) {
        edit->SetNumber(MonsterNumber::Sound, c.shown);
        EXPECT_EQ(edit->Ref().Get(W7Monster::kSound), c.stored);
        EXPECT_EQ(edit->GetNumber(MonsterNumber::Sound), c.shown);
    }
    // A stored 1 shows as 0, just like a stored 0. SetNumber never writes 1 for a shown 0, so the
    // value has to be put into the record directly to test this reading.
    edit->Ref().Set(W7Monster::kSound, 1);
    EXPECT_EQ(edit->GetNumber(MonsterNumber::Sound), 0);
}

TEST(MonsterEditController, RecreateIsModifiedUntilDiscardAndCreateCopiesUpToTheLimit) {
    MonsterGame g("monster-controller-create", fixtures::DemoGame::W6);
    const int count = g.data->GetMonsterCount();
    // Record 1 serves as the source for record 0, so fewer than two monsters would make the rest
    // of the test meaningless.
    ASSERT_GE(count, 2);
    auto edit = g.Edit(0);
    const Bytes first = g.Stored(0);
    // Recreating fills just the working copy with record 1. The controller still stands on record
    // 0, and the store keeps its old bytes, as the reload below proves against the first snapshot.
    ASSERT_TRUE(edit->RecreateFrom(1));
    EXPECT_TRUE(edit->IsModified());
    EXPECT_EQ(edit->GetWorkingCopy(), g.Stored(1));
    EXPECT_EQ(edit->GetRecord(), 0);
    edit->Load(0); // Discard
    EXPECT_EQ(edit->GetWorkingCopy(), first);
    EXPECT_FALSE(edit->IsModified());

    // Creating, unlike recreating, writes to the store at once. The new record goes to the end, so
    // its index equals the old count; the controller moves to it and has nothing left to apply.
    const int created = edit->CreateFrom(1);
    ASSERT_EQ(created, count);
    EXPECT_EQ(edit->GetRecord(), created);
    EXPECT_EQ(g.Stored(created), g.Stored(1));
    EXPECT_FALSE(edit->IsModified());
}

TEST(MonsterDamageReductionEdit, ChangesTheSelectedRowsAndCopiesOnlyOnOk) {
    const std::int8_t stored[9] = {0, 10, -5, 0, 0, 0, 0, 0, 100};
    struct TextCase {
        int mode;
        const wchar_t* modifier;
        const wchar_t* reduction;
    };
    // The last argument picks the reading of the same nine signed bytes: false writes modifiers
    // with a sign, as +10, and true writes reductions, as 10%. A negative value has no percent
    // sign in either, and 0 is left blank.
    CMonsterDamageReductionEdit modifiers(stored, 9, false);
    CMonsterDamageReductionEdit reduction(stored, 9, true);
    for (const TextCase& c : {TextCase{0, L"", L""}, TextCase{1, L"+10", L"10%"}, TextCase{2, L"-5", L"-5"},
                              TextCase{8, L"+100", L"100%"}}) {
        EXPECT_EQ(modifiers.ValueText(c.mode), c.modifier);
        EXPECT_EQ(reduction.ValueText(c.mode), c.reduction);
    }
    int start = 0;
    // Without a selected row there is no value to start from, which the return value reports.
    EXPECT_FALSE(reduction.StartValue({}, start));
    // The selected rows hold different values, -5 in row 2 and 10 in row 1; the start value is
    // that of row 2, which is named first.
    ASSERT_TRUE(reduction.StartValue({2, 1}, start));
    EXPECT_EQ(start, -5);
    // The 150 is clamped to 100 and goes to every selected row, whatever each held before. Rows 1,
    // 2 and 4 change, and row 8 was at 100 from the start.
    reduction.Change({1, 2, 4}, 150);
    std::int8_t target[9];
    std::copy(stored, stored + 9, target);
    // Until this call the changes exist only inside the edit object, which is what lets the dialog
    // be cancelled without undoing anything.
    reduction.CopyTo(target);
    const std::int8_t expected[9] = {0, 100, 100, 0, 100, 0, 0, 0, 100};
    EXPECT_TRUE(std::equal(target, target + 9, expected));
    EXPECT_EQ(stored[1], 10); // the source is only a start
}

} // namespace

namespace {

TEST(MonsterEditController, IndicatorsFollowTheGamesOwnMonsterLists) {
    MonsterGame g("monster-controller-indicators", fixtures::DemoGame::W7Dos);
    auto edit = g.Edit(1);
    EXPECT_FALSE(edit->IsSummonedBySpell());
    EXPECT_FALSE(edit->IsBuiltInCompanion());
    // Index 212 needs at least 213 records, so copies of record 0 are appended until it exists.
    // The assertion also ends the loop if CreateFrom fails, as the count would then stop growing.
    while (g.data->GetMonsterCount() <= 212)
        ASSERT_GE(edit->CreateFrom(0), 0);
    edit->Load(212);
    EXPECT_TRUE(edit->IsSummonedBySpell()) << "a monster a summoning spell calls";
    EXPECT_FALSE(edit->IsBuiltInCompanion());
    edit->Load(60);
    EXPECT_TRUE(edit->IsBuiltInCompanion()) << "a companion the W7 program adds by itself";
}

TEST(PictureAnimation, ButtonsFollowTheStateAndFramesWrap) {
    CPictureAnimation animation;
    struct Case {
        int frames;
        bool shown, animating;
        PictureButtons buttons; // stop, play, previous, next, view
    };
    // Empty braces mean that all five buttons are disabled. The third row calls Play with no
    // frames loaded, and the wish to animate alone must not enable stop.
    const Case cases[] = {
        {5, true, true, {true, false, false, false, true}},
        {5, true, false, {false, true, true, true, true}},
        {0, true, true, {}},
        {5, false, false, {}},
    };
    for (const Case& c : cases) {
        animation.SetFrames(c.frames);
        animation.SetShown(c.shown);
        c.animating ? animation.Play() : animation.Stop();
        const PictureButtons b = animation.Buttons();
        EXPECT_EQ(b.stop, c.buttons.stop);
        EXPECT_EQ(b.play, c.buttons.play);
        EXPECT_EQ(b.previous, c.buttons.previous);
        EXPECT_EQ(b.next, c.buttons.next);
        EXPECT_EQ(b.view, c.buttons.view);
        // The animation runs only if there are frames, the picture is shown and Play was the last
        // command; take away one of them and it must stand still.
        EXPECT_EQ(animation.Runs(), c.frames > 0 && c.shown && c.animating);
    }
    // Wrapping is checked with three frames: one step back from frame 0 gives 2, and one step on
    // from 2 gives 0.
    animation.SetFrames(3);
    animation.Step(-1);
    EXPECT_EQ(animation.Frame(), 2) << "back from the first frame to the last";
    animation.Step(1);
    EXPECT_EQ(animation.Frame(), 0);
    // Play only starts the animation and doesn't advance the frame by itself.
    animation.Play();
    EXPECT_EQ(animation.Frame(), 0);
    // With a count of 0 there is no frame to wrap to, so Step has to handle this case before any
    // arithmetic with the count.
    animation.SetFrames(0);
    animation.Step(1);
    EXPECT_EQ(animation.Frame(), 0) << "nothing loaded, nothing to step";
}

TEST(PictureAnimation, FocusLeavesAButtonThatTheStateDisables) {
    using C = PictureControl;
    struct Case {
        int frames;
        bool shown, animating;
        C from, to;
    };
    const Case cases[] = {
        // Animating: only stop is enabled.
        {5, true, true, C::Play, C::Stop},
        {5, true, true, C::Previous, C::Stop},
        {5, true, true, C::Next, C::Stop},
        {5, true, true, C::Stop, C::Stop},
        // Stopped: stop is disabled, the others stay.
        {5, true, false, C::Stop, C::Play},
        {5, true, false, C::Next, C::Next},
        {5, true, false, C::Previous, C::Previous},
        // Nothing shown: every button is disabled.
        {0, true, true, C::Stop, C::ShowImage},
        {5, false, false, C::Play, C::ShowImage},
        {5, false, true, C::Next, C::ShowImage},
        {5, false, false, C::ShowImage, C::ShowImage},
    };
    // Each row gets a new animation, so no state is left from the row before.
    for (const Case& c : cases) {
        CPictureAnimation animation;
        animation.SetFrames(c.frames);
        animation.SetShown(c.shown);
        c.animating ? animation.Play() : animation.Stop();
        // The control that has the focus keeps it if it is still enabled. Otherwise the focus goes
        // to stop while animating, to play while stopped, and to the show-image box when all
        // buttons are disabled, so it never rests on a disabled control.
        EXPECT_EQ(animation.FocusAfterUpdate(c.from), c.to)
            << c.frames << " frames, shown " << c.shown << ", animating " << c.animating << ", from "
            << int(c.from);
    }
}

} // namespace
