// The W8 missile editor's rules on the demo W8 game: a rename keeps the narrow copy of the name in step,
// the combat sound is stored as the first table entry holding the picked name, the radius stays within
// its limits, and the items, spells and monsters that launch a missile are found.

#include "w8/editors/W8MissileEditController.h"

#include "app/W8CombatSounds.h"
#include "app/W8GameStore.h"
#include "tests/fixtures/OpenGameStore.h"

#include <gtest/gtest.h>

namespace {

using namespace W8MissileLayout;

// Each test opens its own demo game through this fixture, builds a controller over it and loads
// one record. The controller edits a working copy, so the store changes only when Apply runs.
// Tests reach past the controller in two ways: they plant values in the store before Load or a
// usage search, and they read the store again after Apply. The usage test depends on this most,
// since what it finds lies in the item, spell and monster tables and not in the missile record.
struct MissileGame {
    std::unique_ptr<CGameData> data;
    explicit MissileGame(const std::string& name)
        : data(fixtures::OpenDemoGameStore(name, fixtures::DemoGame::W8)) {}
    CW8GameStore& Store() { return *data->GetW8Store(); }
    // The view lies on the store's own bytes, so a SetInt through it changes the game at once,
    // without a controller or an Apply.
    RecordView Record(W8Database table, int i) {
        return RecordView(Store().GetRecord(table, i), Store().GetRecordLength(table, i));
    }
};

TEST(W8MissileEditController, ARenameKeepsTheNarrowNameInStepWithinItsField) {
    MissileGame g("w8-missile-rename");
    CW8MissileEditController edit(*g.data);
    edit.Load(1);
    edit.SetName(std::wstring(140, L'q'));
    EXPECT_EQ(edit.GetName(), std::wstring(kW8MissileNameLimit, L'q'));
    // Bytes 254 and 255 form the 16-bit character at index 127. Joining them with | gives 0 only
    // when both are 0.
    EXPECT_EQ(edit.View().GetBytes(kName)[254] | edit.View().GetBytes(kName)[255], 0)
        << "the terminator stays inside the field";
    EXPECT_EQ(edit.GetNarrow(kNarrowName), std::string(kW8MissileNameLimit, 'q'));
    // Up to here only the working copy was cut to the limit. The stored record and the list of
    // names are checked after Apply has written it.
    ASSERT_TRUE(edit.Apply());
    EXPECT_EQ(g.Record(W8Database::Missiles, 1).GetNarrow(kNarrowName),
              std::string(kW8MissileNameLimit, 'q'));
    EXPECT_EQ(edit.GetNames()[1], std::wstring(kW8MissileNameLimit, L'q'));
}

TEST(W8MissileEditController, ACombatSoundPickedByNameTakesTheFirstEntryHoldingIt) {
    MissileGame g("w8-missile-sound");
    CW8MissileEditController edit(*g.data);
    edit.Load(0);
    EXPECT_EQ(edit.GetCombatSound(), -1);
    EXPECT_EQ(edit.GetCombatSoundName(), L"");
    struct Case {
        std::wstring name;
        int expected;
    };
    // The cases share one controller and run in order, so each starts from the sound the last one
    // left. Entry 24 holds the same name as entry 0, so 0 is stored. An unknown name changes
    // nothing, which is why 27 is expected twice, and an empty name stores -1.
    for (const Case& c :
         {Case{GetW8CombatSound(24), 0}, Case{GetW8CombatSound(27), 27},
          Case{L"combat\\no_such_sound.wav", 27}, Case{L"", -1}, Case{GetW8CombatSound(10), 10}}) {
        edit.SetCombatSoundByName(c.name);
        EXPECT_EQ(edit.GetCombatSound(), c.expected) << std::string(c.name.begin(), c.name.end());
    }
    EXPECT_FALSE(edit.SetCombatSoundByName(GetW8CombatSound(10))) << "the same sound is no change";
    // An empty table entry shows as an empty name.
    RecordView(g.Store().GetW8Missile(1), kSize).SetInt(kCombatSound, 19);
    // Entry 19 exists in the table but has no name, so it shows the same empty text as -1 does.
    edit.Load(1);
    EXPECT_EQ(edit.GetCombatSoundName(), L"");
}

TEST(W8MissileEditController, RadiusEffectsAndModesStayWithinTheirLimits) {
    MissileGame g("w8-missile-limits");
    CW8MissileEditController edit(*g.data);
    edit.Load(0);
    // The radius is held between 0.1 and 100: 0 rises to 0.1, 250 drops to 100, and 3.5 passes
    // unchanged.
    for (auto [typed, stored] : {std::pair{0.0f, 0.1f}, std::pair{250.0f, 100.0f}, std::pair{3.5f, 3.5f}}) {
        edit.SetRadius(typed);
        EXPECT_FLOAT_EQ(edit.GetRadius(), stored);
    }
    // Clearing the flag here makes the next check depend on the two attack mode calls alone. The
    // first passes a mode one past the last, the second the mode already stored, and neither may
    // count as an edit.
    edit.SetModified(false);
    edit.SetAttackMode(kW8AttackModeCount);
    edit.SetAttackMode(int(edit.Get(kAttackMode)));
    EXPECT_FALSE(edit.IsModified());
    std::array<std::uint8_t, kW8MissileEffectCount> effects{};
    effects[2] = 40;
    effects[15] = 5;
    edit.SetEffects(effects, 9);
    EXPECT_EQ(edit.GetEffects(), effects);
    EXPECT_EQ(edit.Get(kEffectStrength), 9);
    EXPECT_TRUE(edit.IsModified());
}

TEST(W8MissileEditController, ItemsSpellsAndMonstersLaunchingTheMissileAreFound) {
    MissileGame g("w8-missile-usage");
    // Whether an item launches depends on its type as well as its missile field: types 2 and 4
    // count here, type 5 does not.
    auto item = [&](int i, int type, int missile) {
        RecordView view = g.Record(W8Database::Items, i);
        view.SetInt(W8ItemLayout::kType, type);
        view.SetInt(W8ItemLayout::kMissile, missile);
    };
    item(0, 2, 1);
    item(1, 4, 1);
    item(2, 5, 1); // armour launches nothing
    item(3, 3, 0);
    // A spell counts only when its projectile flag is set, because the missile field keeps its
    // number with the flag off.
    auto spell = [&](int i, int projectile, int missile) {
        RecordView view = g.Record(W8Database::Spells, i);
        view.SetInt(W8SpellLayout::kHasProjectile, projectile);
        view.SetInt(W8SpellLayout::kMissile, missile);
    };
    spell(0, 1, 1);
    spell(1, 0, 1); // keeps the missile but launches none
    // An attack must be in use, have a launching mode in its mask and name the missile. Each of
    // the last three monsters fails one of these conditions.
    auto attack = [&](int monster, int slot, int used, int modes, int missile) {
        RecordView view = g.Record(W8Database::Monsters, monster).Group(W8MonsterLayout::kAttacks, slot);
        view.SetInt(W8MonsterAttackLayout::kUsed, used);
        view.SetInt(W8MonsterAttackLayout::kModeMask, modes);
        view.SetInt(W8MonsterAttackLayout::kMissile, missile);
    };
    // The match sits in slot 2, so a search that stopped at a monster's first attack would miss
    // it.
    attack(0, 2, 1, 0x100, 1);
    attack(1, 0, 0, 0x10, 1); // unused
    attack(2, 1, 1, 0x01, 1); // melee
    attack(3, 0, 1, 0x10, 0);
    CW8MissileEditController edit(*g.data);
    edit.Load(1);
    std::vector<std::pair<EntityKind, int>> found;
    for (const W8MissileUse& use : edit.FindUsage())
        found.push_back({use.kind, use.index});
    // The vectors are compared in order, so the result must list items first, then spells, then
    // monsters.
    EXPECT_EQ(found, (std::vector<std::pair<EntityKind, int>>{
                         {kEntityItem, 0}, {kEntityItem, 1}, {kEntitySpell, 0}, {kEntityMonster, 0}}));
}

} // namespace
