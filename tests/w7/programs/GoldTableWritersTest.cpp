#include "w7/programs/ExecutableMap.h"
#include "w7/programs/W7GameTables.h"

#include "platform/ByteOrder.h"
#include "platform/MessageBox.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/MessageLog.h"
#include "tests/fixtures/W7ProgramFixtures.h"
#include "tests/w7/programs/X86Machine.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kImageBase = 0x500000, kRva = 0x1000, kFileOffset = 0x400;
constexpr std::uint32_t kSpellBase = 0x00612340;

W7GameTables GoldTables() {
    W7GameTables t;
    W7ProgramGame game;
    game.kind = kGameW7Gold;
    t.SetGame(game);
    return t;
}

void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    vl::StoreU32(b.data() + at, v);
}

// The game's own form of the mana switch: the class load, MOV [EBP+d8], ECX, JMP to the dispatch, and
// per class six argument groups MOVSX EAX, [EBP-10h]; ADD EAX, v; PUSH EAX (value 1 as INC EAX), the
// starting-spell stores of classes 2 and 9 among them, and a jump to the end of the switch. The case
// address table lies 20 bytes past the dispatch.
struct GoldMana {
    Bytes image;
    std::size_t match = 0; // file position of the pattern
    std::size_t table = 0; // file position of the case address table
};

GoldMana BuildGoldMana(const std::vector<std::vector<int>>& mana, std::size_t slack) {
    Bytes body(0x40, 0xCC);
    const std::size_t match = body.size();
    const std::uint32_t classTable = kSpellBase + 221;
    Bytes head = {0x0F, 0xBF, 0x45, 0xF8, 0x8B, 0xC8, 0x8D, 0x04, 0xC0, 0x8D, 0x04, 0xC1, 0x33, 0xC9, 0x8A,
                  0x0C, 0xC5, 0,    0,    0,    0,    0x89, 0x4D, 0xF4, 0xE9, 0,    0,    0,    0};
    vl::StoreU32(head.data() + 17, classTable);
    body.insert(body.end(), head.begin(), head.end());
    std::vector<std::size_t> cases;
    std::vector<std::size_t> jumps;
    for (int c = 0; c < 14; ++c) {
        cases.push_back(body.size());
        for (int n = 5; n >= 0; --n) {
            if (n == 3 && (c == 2 || c == 9)) {
                // MOVSX EAX,[EBP-10h]; MOV EDX,.. (8B at 4); ...; MOV byte [EDX*8+address], picks (value at
                // 19)
                Bytes store = {0x0F, 0xBF, 0x45, 0xF0, 0x8B, 0xD0, 0x90, 0x90, 0x90, 0x90,
                               0x90, 0xC6, 0x04, 0xD5, 0,    0,    0,    0,    0x90, 0};
                Put32(store, 15, kSpellBase + std::uint32_t(c == 2 ? 1 : 3));
                store[19] = std::uint8_t(c == 2 ? 2 : 1);
                body.insert(body.end(), store.begin(), store.end());
            }
            int v = mana[std::size_t(c)][std::size_t(5 - n)];
            Bytes group = {0x0F, 0xBF, 0x45, 0xF0};
            if (v == 1)
                group.insert(group.end(), {0x40, 0x50});
            else
                group.insert(group.end(), {0x83, 0xC0, std::uint8_t(v), 0x50});
            body.insert(body.end(), group.begin(), group.end());
        }
        jumps.push_back(body.size());
        body.insert(body.end(), {0xE9, 0, 0, 0, 0});
    }
    body.insert(body.end(), slack, 0xCC);
    const std::size_t continuation = body.size();
    body.insert(body.end(), 27, 0xC3); // the game's code after the switch, up to the dispatch
    const std::size_t dispatch = body.size();
    body.insert(body.end(), 20, 0x90);
    const std::size_t table = body.size();
    body.insert(body.end(), 4 * 14, 0);
    body.insert(body.end(), 16, 0xCC);
    auto rel = [&](std::size_t jump, std::size_t target) {
        Put32(body, jump + 1, std::uint32_t(std::int32_t(target) - std::int32_t(jump + 5)));
    };
    rel(match + 24, dispatch);
    for (std::size_t j : jumps)
        rel(j, continuation);
    for (int c = 0; c < 14; ++c)
        Put32(body, table + 4 * std::size_t(c), kImageBase + kRva + std::uint32_t(cases[std::size_t(c)]));
    // The pattern includes the start of case 0 (MOVSX; INC/ADD; PUSH) only in its masked tail.
    GoldMana out;
    out.image = fixtures::BuildPeImage(kImageBase, kRva, kFileOffset, body);
    out.match = kFileOffset + match;
    out.table = kFileOffset + table;
    return out;
}

std::vector<std::vector<int>> ManaRows() {
    return fixtures::DemoManaRows();
}

TEST(GoldTableWriters, ManaAndStartingSpellsAreRegeneratedAndReadBack) {
    GoldMana gold = BuildGoldMana(ManaRows(), 0);
    W7GameTables t = GoldTables();
    ASSERT_TRUE(t.LoadGoldManaAndSpells(gold.image));
    EXPECT_EQ(t.GetClassManaRegeneration(3)[5], 1); // the first group of a case is value 5
    EXPECT_EQ(t.classStartSpells[4 * 2 + 1], 2);
    EXPECT_EQ(t.classStartSpells[4 * 9 + 3], 1);

    t.classManaRegen[6 * 4 + 2] = 9;
    t.classStartSpells[4 * 7 + 0] = 3;
    t.classStartSpells[4 * 2 + 1] = 0; // a class whose picks are all 0 gets no stores
    ExecutableMap map;
    ASSERT_TRUE(map.Read(gold.image));
    Bytes saved = gold.image;
    ASSERT_TRUE(t.SaveGoldManaAndSpells(saved, map));
    EXPECT_EQ(saved[gold.match + 12], 0x8B); // now the editor's form, with EDX and EBX set up
    EXPECT_EQ(saved[gold.match + 32], 0xE9);
    // The case of class 0 starts right behind the editor's form.
    EXPECT_EQ(vl::LoadU32(saved.data() + gold.table), map.Address(gold.match + 37));

    // Each class's new case, run from its table entry: the six values (5 first) on top of the game's
    // variable, and the picks stored into the character's record.
    const std::size_t continuation = gold.table - 47;
    for (int c = 0; c < 14; ++c) {
        X86Machine m(32, 0x800000);
        m.Write(kImageBase + kRva - kFileOffset, saved);
        m.Set(X86Machine::kSP, 0x70F000);
        const std::uint32_t index = 2 * 73; // character 2, the record's index in qwords
        m.Set(X86Machine::kDX, index);
        m.Set(X86Machine::kBX, 10); // the variable the values count from
        const std::ptrdiff_t at = map.Position(vl::LoadU32(saved.data() + gold.table + 4 * std::size_t(c)));
        ASSERT_GT(at, 0);
        ASSERT_TRUE(m.Run(kImageBase + kRva - kFileOffset + std::uint32_t(at),
                          kImageBase + kRva - kFileOffset + std::uint32_t(continuation)))
            << c << m.Stopped();
        ASSERT_EQ(m.Get(X86Machine::kSP), 0x70F000u - 24);
        for (int n = 0; n < 6; ++n)
            EXPECT_EQ(m.Stack(n), 10u + t.classManaRegen[std::size_t(6 * c + n)]) << c << " " << n;
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(m.Byte(kSpellBase + index * 8 + std::uint32_t(k)),
                      t.classStartSpells[std::size_t(4 * c + k)])
                << c << " " << k;
    }

    W7GameTables reread = GoldTables();
    ASSERT_TRUE(reread.LoadGoldManaAndSpells(saved));
    EXPECT_EQ(reread.classManaRegen, t.classManaRegen);
    EXPECT_EQ(reread.classStartSpells, t.classStartSpells);
    // A second save finds the editor's form and writes the same bytes again.
    Bytes again = saved;
    ASSERT_TRUE(reread.SaveGoldManaAndSpells(again, map));
    EXPECT_EQ(again, saved);
}

TEST(GoldTableWriters, TooManyStartingSpellPicksAreRefusedWithTheCapacityMessage) {
    GoldMana gold = BuildGoldMana(ManaRows(), 0);
    W7GameTables t = GoldTables();
    ASSERT_TRUE(t.LoadGoldManaAndSpells(gold.image));
    t.classStartSpells.fill(1); // 14 x (35 + 4 x 8) bytes do not fit where the game's cases were
    ExecutableMap map;
    ASSERT_TRUE(map.Read(gold.image));
    fixtures::MessageLog boxes;
    fixtures::AskLog told;
    W7ProgramGame game = t.Game();
    game.ask = told.Asker();
    t.SetGame(game);
    Bytes saved = gold.image;
    EXPECT_FALSE(t.SaveGoldManaAndSpells(saved, map));
    EXPECT_EQ(saved, gold.image);
    ASSERT_EQ(told.texts.size(), 1u);
    EXPECT_NE(told.texts[0].find(L"starting spell picks"), std::wstring::npos);
    EXPECT_EQ(told.styles[0], unsigned(vl::kMbOk | vl::kMbIconError));
    EXPECT_TRUE(boxes.texts.empty());
}

// An executable whose dice code was converted earlier: the routine with its marker and the tables behind.
Bytes WithDiceRoutine(std::uint8_t marker, int routineLength, int tableLength) {
    Bytes file(64, 0xCC);
    file.insert(file.end(), {0xEB, 0x02, marker, 0x00, 0x0F, 0xBF, 0x04, 0x4D});
    file.insert(file.end(), std::size_t(routineLength - 8 + tableLength), 0x00);
    file.insert(file.end(), 32, 0xCC);
    return file;
}

TEST(GoldTableWriters, DiceTablesAreWrittenBehindTheEditorsRoutines) {
    W7GameTables t = GoldTables();
    for (int c = 0; c < 14; ++c) {
        t.classLevelHPs[std::size_t(c)] =
            DiceValue{std::int16_t(c - 3), std::uint8_t(1 + c % 2), std::uint8_t(4 + c)};
        t.classLevelMissChances[std::size_t(c)] = DiceValue{std::int16_t(c), 1, 3};
        t.classStartHPs[std::size_t(c)] = DiceValue{2, 2, std::uint8_t(6 + c)};
        t.classStartMissChances[std::size_t(c)] = std::uint8_t(c * 3);
    }
    Bytes level = WithDiceRoutine(1, 53, 56);
    Bytes miss = WithDiceRoutine(0, 53, 56);
    Bytes start = WithDiceRoutine(2, 99, 84);
    const ExecutableMap none; // the routines are there: no addresses are needed
    ASSERT_TRUE(t.SaveGoldLevelHPs(level, none));
    ASSERT_TRUE(t.SaveGoldLevelMissChances(miss, none));
    ASSERT_TRUE(t.SaveGoldStartHPs(start, none));
    W7GameTables reread = GoldTables();
    ASSERT_TRUE(reread.LoadGoldLevelHPs(level));
    ASSERT_TRUE(reread.LoadGoldLevelMissChances(miss));
    ASSERT_TRUE(reread.LoadGoldStartHPs(start));
    EXPECT_EQ(reread.classLevelHPs, t.classLevelHPs);
    EXPECT_EQ(reread.classLevelMissChances, t.classLevelMissChances);
    EXPECT_EQ(reread.classStartHPs, t.classStartHPs);
    EXPECT_EQ(reread.classStartMissChances, t.classStartMissChances);
    EXPECT_EQ(start[64 + 99 + 56 + 2 * 5 + 1], 0); // the miss list holds words with a zero high byte

    // A routine too close to the end of the file, or none at all: nothing is written.
    Bytes cut(level.begin(), level.begin() + 64 + 53 + 40);
    const Bytes before = cut;
    EXPECT_FALSE(t.SaveGoldLevelHPs(cut, none));
    EXPECT_EQ(cut, before);
    Bytes nothing(200, 0xCC);
    EXPECT_FALSE(t.SaveGoldLevelMissChances(nothing, none));
}

// A save that cannot place a table writes nothing, says so, and keeps the table changed for a later try.
TEST(GoldTableWriters, ASaveThatCannotPlaceItsTableKeepsItDirty) {
    std::string folder = fixtures::MakeTempFolder("gold_dice_refused");
    std::vector<std::pair<int, int>> dice;
    for (int c = 0; c < 14; ++c)
        dice.push_back({4 + c, 2});
    const fixtures::GoldDiceProgram program = fixtures::BuildGoldDiceProgram(dice, dice, {}, {});
    Bytes exe = program.image;
    fixtures::WriteFile(folder + "/wizardry.exe", exe);
    std::vector<ProgramFileReport> report;
    W7GameTables t;
    W7ProgramGame game;
    game.kind = kGameW7Gold;
    game.gameFolder = std::wstring(folder.begin(), folder.end());
    game.exeName = L"\\wizardry.exe";
    game.report = &report;
    t.SetGame(game);
    t.Load();
    // The program has no start hit point switch: that table takes no change at all.
    t.SetClassStartHitPoints(0, DiceValue{5, 1, 12});
    EXPECT_EQ(t.dirtyTables, 0u);
    // The level hit points were read, but their switch is gone from the program since.
    std::fill(exe.begin() + std::ptrdiff_t(program.levelHPs),
              exe.begin() + std::ptrdiff_t(program.levelHPsEnd), 0xCC);
    fixtures::WriteFile(folder + "/wizardry.exe", exe);
    t.SetClassLevelHitPoints(0, DiceValue{5, 1, 12});
    EXPECT_EQ(t.Save(), 0);
    EXPECT_EQ(t.dirtyTables & TableBit(kTableLevelHPs), TableBit(kTableLevelHPs));
    EXPECT_EQ(fixtures::ReadFile(folder + "/wizardry.exe"), exe);
    bool failed = false;
    for (const ProgramFileReport& line : report)
        failed |= !line.success && line.action == ProgramFileReport::kWrite;
    EXPECT_TRUE(failed);
}

} // namespace
