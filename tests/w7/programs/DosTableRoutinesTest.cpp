// The routines the editor writes into the DOS overlays, run on an x86 emulator over tables of values:
// what the game gets from them must be what the tables say.

#include "w7/programs/W7GameTables.h"

#include "platform/ByteOrder.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W7ProgramFixtures.h"
#include "tests/w7/programs/X86Machine.h"

#include "tests/w7/programs/GameTablesSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::size_t Find(const Bytes& file, const Bytes& what) {
    auto at = std::search(file.begin(), file.end(), what.begin(), what.end());
    EXPECT_NE(at, file.end());
    return std::size_t(at - file.begin());
}

// The end of a DOS switch: 13 bytes past its dispatch (CMP AX, 14; JAE; SHL BX, 1; JMP CS:[BX+table]).
std::size_t SwitchEnd(const Bytes& file) {
    return Find(file, {0x3D, 0x0E, 0x00, 0x73, 0x08, 0xD1, 0xE3, 0x2E, 0xFF, 0xA7}) + 13;
}

// An overlay loaded at CS:0 with the character records in a data segment and the game's frame on a
// stack of their own. The game's random routine answers below its argument and counts the dice.
constexpr std::uint32_t kData = 0x10000, kStack = 0x20000;
constexpr std::uint32_t kBp = 0x8000, kSp = 0xFFF0;
constexpr int kRecord = 584;

struct DosRun {
    X86Machine m{16, 0x30000};
    std::vector<std::uint32_t> sides;  // what the random routine was asked for
    std::vector<std::uint32_t> rolled; // and what it answered

    DosRun(const Bytes& file, std::uint32_t random) {
        m.Write(0, file);
        m.Set(X86Machine::kDS, kData / 16);
        m.Set(X86Machine::kSS, kStack / 16);
        m.Set(X86Machine::kSP, kSp);
        m.Set(X86Machine::kBP, kBp);
        m.Stub(random, [this](X86Machine& x) {
            const std::uint32_t n = x.Stack(1);
            sides.push_back(n);
            const std::uint32_t r = n ? std::uint32_t(sides.size() * 7 + 3) % n : 0;
            rolled.push_back(r);
            return r;
        });
    }
    std::uint32_t Local(int displacement) const { return kStack + kBp - std::uint32_t(256 - displacement); }
    std::int16_t Result(int displacement) const { return std::int16_t(m.Word(Local(displacement))); }
    // What count dice of the given sides plus the bonus came to, by the rolls made.
    int Expected(const DiceValue& d) const {
        int value = d.bonus;
        for (std::uint32_t r : rolled)
            value += int(r) + 1;
        return value;
    }
};

std::vector<fixtures::DosStartCase> StartCases() {
    std::vector<fixtures::DosStartCase> cases;
    for (int c = 0; c < 14; ++c) {
        fixtures::DosStartCase k;
        k.sides = 4 + c;
        k.dice = (c == 4 || c == 11) ? 2 : 1;
        k.add = c % 3 == 0 ? 3 + c : 0;
        k.incs = c % 3 == 0 ? 0 : c % 3;
        k.miss = c % 4;
        k.missByDec = c % 2 == 1;
        cases.push_back(k);
    }
    return cases;
}

TEST(DosTableRoutines, StartHitPointsReadFromTheGamesCases) {
    const Bytes file = fixtures::BuildW7DosStartHPsCode(StartCases());
    W7GameTables t = TablesFor(kGameW7Dos);
    Bytes copy = file;
    ASSERT_EQ(t.LoadDosStartHPs(copy), 0u);
    const auto cases = StartCases();
    for (int c = 0; c < 14; ++c) {
        const auto& k = cases[std::size_t(c)];
        const int plus = k.add > 0 ? k.add : k.incs; // what the case adds to the 0-based rolls
        EXPECT_EQ(t.classStartHPs[std::size_t(c)],
                  (DiceValue{std::int16_t(plus - k.dice), std::uint8_t(k.dice), std::uint8_t(k.sides)}))
            << c;
        EXPECT_EQ(t.classStartMissChances[std::size_t(c)], k.miss) << c;
    }
    // A case with an instruction the reader does not know: nothing is taken.
    Bytes odd = file;
    const std::size_t match = Find(odd, {0x8A, 0x87, 0x20, 0x01, 0x2A, 0xE4});
    odd[match + 27 + 8] = 0xCC;
    W7GameTables none = TablesFor(kGameW7Dos);
    EXPECT_EQ(none.LoadDosStartHPs(odd), TableBit(kTableStartHPs) | TableBit(kTableStartMissChances));
    EXPECT_EQ(none.classStartHPs[0], DiceValue{});
}

TEST(DosTableRoutines, StartHitPointRoutinesRollTheTableAndTakeOffTheMissChance) {
    const Bytes game = fixtures::BuildW7DosStartHPsCode(StartCases());
    const std::uint32_t random = std::uint32_t(Find(game, {0x55, 0x8B, 0xEC, 0x8B, 0x46, 0x04}));
    const std::uint32_t called = random + 9; // the routine the game calls with the character
    const std::size_t match = Find(game, {0x8A, 0x87, 0x20, 0x01, 0x2A, 0xE4});
    const std::size_t end = SwitchEnd(game);

    W7GameTables t = TablesFor(kGameW7Dos);
    const DiceValue rows[14] = {{0, 1, 8},  {5, 1, 10},  {-1, 2, 4},   {12, 3, 6}, {-3, 1, 2},
                                {1, 1, 1},  {0, 4, 20},  {7, 2, 12},   {2, 1, 3},  {-5, 1, 6},
                                {30, 5, 8}, {0, 2, 100}, {-1, 1, 255}, {3, 2, 2}};
    for (int c = 0; c < 14; ++c) {
        t.classStartHPs[std::size_t(c)] = rows[c];
        t.classStartMissChances[std::size_t(c)] = std::uint8_t(c * 3);
    }
    Bytes file = game;
    ASSERT_EQ(t.SaveDosStartHPs(file), 1);
    ASSERT_EQ(file.size(), game.size());
    EXPECT_EQ(file[match + 27 + 3], 2); // the marker of the start hit point routine

    for (int c = 0; c < 14; ++c) {
        DosRun run(file, random);
        const int character = c % 6;
        std::vector<std::uint32_t> characters;
        run.m.Stub(called, [&](X86Machine& x) {
            characters.push_back(x.Stack(1));
            x.Set(X86Machine::kBX, 0x7777); // the game's routine may leave any register changed
            x.Set(X86Machine::kDX, 0x5555);
            return 0u;
        });
        const std::uint32_t record = kData + std::uint32_t(character * kRecord);
        run.m.Write(record + fixtures::kDosStartHeadAddress + 2, {std::uint8_t(c)}); // the class
        run.m.Write(record + fixtures::kDosStartHeadAddress + 214, {40});            // the miss chance
        run.m.Write(run.Local(0xF6), {std::uint8_t(character), 0});
        run.m.Set(X86Machine::kBX, std::uint32_t(character * kRecord));
        ASSERT_TRUE(run.m.Run(std::uint32_t(match), std::uint32_t(end))) << c << run.m.Stopped();
        EXPECT_EQ(run.sides, std::vector<std::uint32_t>(rows[c].count, rows[c].sides)) << c;
        EXPECT_EQ(run.Result(0xEE), run.Expected(rows[c])) << c;
        EXPECT_EQ(run.m.Byte(record + fixtures::kDosStartHeadAddress + 214), std::uint8_t(40 - c * 3)) << c;
        EXPECT_EQ(characters, std::vector<std::uint32_t>{std::uint32_t(character)}) << c;
        EXPECT_EQ(run.m.Get(X86Machine::kSP), kSp) << c;
    }

    // The converted switch reads back through the marker; a second save touches only the tables.
    W7GameTables again = TablesFor(kGameW7Dos);
    ASSERT_EQ(again.LoadDosStartHPs(file), 0u);
    EXPECT_EQ(again.classStartHPs, t.classStartHPs);
    EXPECT_EQ(again.classStartMissChances, t.classStartMissChances);
    again.classStartMissChances[5] = 9;
    Bytes second = file;
    ASSERT_EQ(again.SaveDosStartHPs(second), 1);
    std::size_t changed = 0;
    for (std::size_t i = 0; i < file.size(); ++i)
        changed += file[i] != second[i];
    EXPECT_EQ(changed, 1u);

    // No die, or a die without sides, cannot be rolled by the routine: the save is refused.
    t.classStartHPs[3].count = 0;
    Bytes refused = game;
    EXPECT_EQ(t.SaveDosStartHPs(refused), 0);
    EXPECT_EQ(refused, game);
}

TEST(DosTableRoutines, LevelDiceRoutinesRollTheTable) {
    const DiceValue rows[14] = {{0, 1, 8},  {5, 1, 10},  {-1, 2, 4}, {12, 3, 6}, {-3, 1, 2},
                                {1, 1, 1},  {0, 4, 20},  {7, 2, 12}, {2, 1, 3},  {-5, 1, 6},
                                {30, 5, 8}, {0, 2, 100}, {-1, 1, 9}, {3, 2, 2}};
    // Level hit points: the head enters with AX at the character's record.
    std::vector<std::pair<int, int>> hp;
    for (int c = 0; c < 14; ++c)
        hp.push_back(c % 2 ? std::make_pair(4 + c, 3) : std::make_pair(6, -(c % 3 + 1)));
    const Bytes hpGame = fixtures::BuildLevelHPsOverlay(hp);
    // Level miss chances: BX at the record, a short jump to the dispatch.
    std::vector<std::pair<int, int>> miss;
    for (int c = 0; c < 14; ++c)
        miss.push_back({3 + c, 1 + c % 3});
    const Bytes missGame = fixtures::BuildLevelMissOverlay(miss);

    for (bool level : {true, false}) {
        const Bytes& game = level ? hpGame : missGame;
        W7GameTables t = TablesFor(kGameW7Dos);
        auto& table = level ? t.classLevelHPs : t.classLevelMissChances;
        for (int c = 0; c < 14; ++c)
            table[std::size_t(c)] = rows[c];
        Bytes file = game;
        ASSERT_EQ(level ? t.SaveLevelHPs(file) : t.SaveLevelMissChances(file), 1);
        const std::uint32_t random = std::uint32_t(Find(game, {0x55, 0x8B, 0xEC, 0x8B, 0x46, 0x04}));
        const std::size_t match =
            level ? Find(game, {0x8B, 0xD8, 0x8A, 0x87, 0x10, 0x20})
                  : Find(game, {0x8A, 0x87, 0x10, 0x20, 0x2A, 0xE4, 0x89, 0x46, 0xF0, 0xC7});
        const std::size_t end = SwitchEnd(game);
        for (int c = 0; c < 14; ++c) {
            DosRun run(file, random);
            const int character = 5 - c % 5;
            const std::uint32_t record = kData + std::uint32_t(character * kRecord);
            run.m.Write(record + (level ? 0x2012 : 0x2011), {std::uint8_t(c)});
            run.m.Set(level ? X86Machine::kAX : X86Machine::kBX, std::uint32_t(character * kRecord));
            ASSERT_TRUE(run.m.Run(std::uint32_t(match), std::uint32_t(end)))
                << level << " " << c << run.m.Stopped();
            EXPECT_EQ(run.sides, std::vector<std::uint32_t>(rows[c].count, rows[c].sides))
                << level << " " << c;
            EXPECT_EQ(run.Result(0xEE), run.Expected(rows[c])) << level << " " << c;
            EXPECT_EQ(run.m.Get(X86Machine::kSP), kSp);
        }
    }
}

TEST(DosTableRoutines, SkillPointRoutinesPushTheClassRow) {
    for (bool levelUp : {false, true}) {
        std::vector<std::array<int, 3>> rows;
        for (int c = 0; c < 14; ++c)
            rows.push_back({c, 2 * c, 3 + c});
        const Bytes game = fixtures::BuildDosSkillPointsCode(levelUp, rows);
        W7GameTables t = TablesFor(kGameW7Dos);
        Bytes file = game;
        t.LoadDosSkillPoints(file, levelUp);
        EXPECT_EQ(t.skillPointsBuiltIn, 1); // the game's own code: the built-in values
        EXPECT_EQ(levelUp ? t.GetClassLevelUpSkillPoints(1) : t.GetClassStartSkillPoints(1),
                  (levelUp ? std::array<std::uint8_t, 3>{9, 3, 3} : std::array<std::uint8_t, 3>{12, 4, 3}));
        auto& table = levelUp ? t.classLevelUpSkillPoints : t.classStartSkillPoints;
        for (std::size_t i = 0; i < table.size(); ++i)
            table[i] = std::uint8_t(i * 11 % 256);
        ASSERT_EQ(t.SaveDosSkillPoints(file, levelUp), 1);
        EXPECT_EQ(file.size(), game.size());
        // The other kind of table is not in this overlay.
        Bytes other = game;
        EXPECT_EQ(t.SaveDosSkillPoints(other, !levelUp), 0);
        EXPECT_EQ(other, game);

        const std::uint32_t skills = 48; // the game's skill-point routine, right after the filler
        const std::size_t match = Find(game, {0x8A, 0x87, 0x22, 0x01, 0x2A, 0xE4, 0xE9});
        const std::size_t end = SwitchEnd(game);
        for (int c = 0; c < 14; ++c) {
            DosRun run(file, 0xFFFF);
            std::vector<std::uint32_t> arguments;
            run.m.Stub(skills, [&](X86Machine& x) {
                for (int n = 4; n >= 1; --n)
                    arguments.push_back(x.Stack(n));
                return 0u;
            });
            run.m.Write(run.Local(0xF6), {0x34, 0x12});
            run.m.Write(kData + 0x122 + 584, {std::uint8_t(c)});
            run.m.Set(X86Machine::kBX, 584);
            run.m.Set(X86Machine::kAX, 0xFF00);
            ASSERT_TRUE(run.m.Run(std::uint32_t(match), std::uint32_t(end))) << c << run.m.Stopped();
            const std::vector<std::uint32_t> expected = {table[std::size_t(3 * c)],
                                                         table[std::size_t(3 * c + 1)],
                                                         table[std::size_t(3 * c + 2)], 0x1234};
            EXPECT_EQ(arguments, expected) << levelUp << " " << c;
            EXPECT_EQ(run.m.Get(X86Machine::kSP), kSp);
        }

        W7GameTables again = TablesFor(kGameW7Dos);
        again.LoadDosSkillPoints(file, levelUp);
        EXPECT_EQ(again.skillPointsBuiltIn, 0);
        EXPECT_EQ(levelUp ? again.classLevelUpSkillPoints : again.classStartSkillPoints, table);
        table[5] = 77;
        Bytes second = file;
        ASSERT_EQ(t.SaveDosSkillPoints(second, levelUp), 1);
        std::size_t changed = 0;
        for (std::size_t i = 0; i < file.size(); ++i)
            changed += file[i] != second[i];
        EXPECT_EQ(changed, 1u);
    }
}

} // namespace

namespace {

// W6 keeps its start hit points in the game's own cases; the editor changes their operands in place.
std::vector<fixtures::W6StartCase> W6Cases(bool singleIncrement) {
    std::vector<fixtures::W6StartCase> cases;
    for (int c = 0; c < 14; ++c) {
        fixtures::W6StartCase k;
        k.sides = 4 + c;
        k.form = c == 0 ? 5 : (c == 4 || c == 11) ? 0x50 : c % 3 == 1 ? 0x40 : c % 3 == 2 ? 4 : 5;
        k.plus = k.form == 0x40 ? 2 + c % 2 : 1 + c;
        if (c == 7 && singleIncrement) {
            k.form = 0x40;
            k.plus = 1;
        }
        cases.push_back(k);
    }
    return cases;
}

struct W6Folder {
    std::string folder;
    std::vector<ProgramFileReport> report;
    fixtures::PlantedTables planted = fixtures::MakePlantedTables(34, 9, 30, 82);

    W6Folder(const std::string& name, bool singleIncrement) {
        folder = fixtures::MakeTempFolder(name);
        fixtures::WriteFile(folder + "/wpcmk.ovr",
                            fixtures::BuildW6MakeOverlay(planted, W6Cases(singleIncrement)));
    }
    W7GameTables Load() {
        W7GameTables t;
        W7ProgramGame game;
        game.kind = kGameW6;
        game.gameFolder = std::wstring(folder.begin(), folder.end());
        game.exeName = L"\\wroot.exe";
        game.report = &report;
        t.SetGame(game);
        t.Load();
        return t;
    }
    Bytes Overlay() const { return fixtures::ReadFile(folder + "/wpcmk.ovr"); }
};

TEST(W6StartTables, StartingItemsAndHitPointsAreReadFromTheGamesCode) {
    W6Folder game("w6_start_read", false);
    W7GameTables t = game.Load();
    for (int c = 0; c < 14; ++c)
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(t.GetClassStartingItems(c)[std::size_t(k)],
                      game.planted.classItems[std::size_t(c)][std::size_t(k)]);
    const auto cases = W6Cases(false);
    for (int c = 0; c < 14; ++c) {
        const auto& k = cases[std::size_t(c)];
        const int count = (c == 4 || c == 11) ? 2 : 1;
        const int bonus = k.plus - 1; // every form adds bonus + 1 to the 0-based roll
        EXPECT_EQ(t.classStartHPs[std::size_t(c)],
                  (DiceValue{std::int16_t(bonus), std::uint8_t(count), std::uint8_t(k.sides)}))
            << c;
    }

    // Starting items go back into the pushes' operands (their low 16 bits).
    t.SetClassStartingItems(9, {70000, 2, 3, 4, 5, 0, 0});
    ASSERT_EQ(t.Save(), 1);
    W7GameTables again = game.Load();
    EXPECT_EQ(again.GetClassStartingItems(9)[0], 70000 & 0xFFFF);
    EXPECT_EQ(again.GetClassStartingItems(9)[4], 5);
    EXPECT_EQ(again.GetClassStartingItems(8), t.GetClassStartingItems(8));
}

TEST(W6StartTables, ChangedHitPointsAreWrittenIntoTheCasesAndRollAsTheTableSays) {
    W6Folder game("w6_start_write", false);
    W7GameTables t = game.Load();
    for (int c = 0; c < 14; ++c)
        t.SetClassStartHitPoints(
            c, DiceValue{std::int16_t(c % 5), std::uint8_t(c == 4 ? 3 : 1), std::uint8_t(3 + 2 * c)});
    t.SetClassStartHitPoints(1, DiceValue{5, 1, 8}); // a run of three INC AX
    ASSERT_EQ(t.Save(), 1);
    const Bytes file = game.Overlay();
    // The run of three INC AX became ADD AL, 6 and one NOP.
    const std::size_t case1 = Find(file, {0xB8, 8, 0x00, 0x50, 0xE8});
    EXPECT_EQ(Bytes(file.begin() + std::ptrdiff_t(case1 + 8), file.begin() + std::ptrdiff_t(case1 + 11)),
              (Bytes{0x04, 0x06, 0x90}));

    W7GameTables again = game.Load();
    for (int c = 0; c < 14; ++c) {
        DiceValue d = t.classStartHPs[std::size_t(c)];
        d.count = (c == 4 || c == 11) ? 2 : 1; // the game's code fixes the number of dice
        EXPECT_EQ(again.classStartHPs[std::size_t(c)], d) << c;
    }

    // Each class's case, run as the game runs it, rolls what the table says.
    const std::uint32_t random = std::uint32_t(Find(file, {0x55, 0x8B, 0xEC, 0x8B, 0x46, 0x04}));
    const std::size_t end = Find(file, {0x8B, 0x46, 0xEE, 0xC3});
    std::size_t from = Find(file, {0x90, 0xC3});
    for (int c = 0; c < 14; ++c) {
        const DiceValue d = again.classStartHPs[std::size_t(c)];
        const Bytes head = {0xB8, d.sides, 0x00, 0x50, 0xE8};
        const std::size_t at = std::size_t(
            std::search(file.begin() + std::ptrdiff_t(from), file.end(), head.begin(), head.end()) -
            file.begin());
        ASSERT_LT(at, file.size()) << c;
        DosRun run(file, random);
        ASSERT_TRUE(run.m.Run(std::uint32_t(at), std::uint32_t(end))) << c << run.m.Stopped();
        EXPECT_EQ(run.sides, std::vector<std::uint32_t>(d.count, d.sides)) << c;
        EXPECT_EQ(run.Result(0xEE), run.Expected(d)) << c;
        from = at + 8;
    }
}

TEST(W6StartTables, ASingleIncrementKeepsItsBonusOrRefusesTheSave) {
    W6Folder game("w6_start_single", true);
    W7GameTables t = game.Load();
    EXPECT_EQ(t.classStartHPs[7], (DiceValue{0, 1, 11}));
    // Another class changes: the single INC AX keeps the bonus it adds, the save goes through.
    t.SetClassStartHitPoints(2, DiceValue{9, 1, 6});
    ASSERT_EQ(t.Save(), 1);
    EXPECT_EQ(game.Load().classStartHPs[2], (DiceValue{9, 1, 6}));

    // Class 7's bonus changes: one byte has no room for it, nothing is written, the table stays dirty.
    const Bytes before = game.Overlay();
    game.report.clear();
    t.SetClassStartHitPoints(7, DiceValue{3, 1, 11});
    EXPECT_EQ(t.Save(), 0);
    EXPECT_EQ(game.Overlay(), before);
    EXPECT_TRUE(t.dirtyTables & TableBit(kTableStartHPs));
    bool reported = false;
    for (const ProgramFileReport& r : game.report)
        reported |= !r.success && r.file == L"\\wpcmk.ovr" && r.subject == L"Class Start HPs";
    EXPECT_TRUE(reported);
}

} // namespace

#include "w7/programs/PictureSkillCode.h"

namespace {

TEST(DosTableRoutines, PictureRoutineGivesEachPicturesSkill) {
    const Bytes game = fixtures::BuildW7PictureOverlay({{7, 0}, {1, 3}, {2, 4}, {40, 8}, {127, 18}});
    std::array<std::uint8_t, 128> skills;
    for (std::size_t p = 0; p < skills.size(); ++p)
        skills[p] = std::uint8_t((p * 7 + 3) % 40);
    Bytes file = game;
    ASSERT_TRUE(SaveDosPictureSkills(file, false, 5, skills));
    const std::size_t match = Find(game, {0x2A, 0xE4, 0xEB});
    const std::size_t end = Find(game, {0x8B, 0x46, 0xF0, 0xC3});
    for (int picture = 0; picture < 128; ++picture) {
        DosRun run(file, 0xFFFF);
        run.m.Set(X86Machine::kAX, 0xAB00u | std::uint32_t(picture)); // SUB AH, AH clears the high byte
        run.m.Set(X86Machine::kDI, 0x4321);
        ASSERT_TRUE(run.m.Run(std::uint32_t(match), std::uint32_t(end))) << picture << run.m.Stopped();
        EXPECT_EQ(run.Result(0xF0), skills[std::size_t(picture)]) << picture;
        EXPECT_EQ(run.m.Get(X86Machine::kDI), 0x4321u);
        EXPECT_EQ(run.m.Get(X86Machine::kSP), kSp);
    }
}

// The regenerated mana cases push the six realm values (5 first) on top of the game's variable plus one,
// and store the starting spell picks; each is run from its entry in the case table.
TEST(DosTableRoutines, ManaCasesPushTheTablesValuesAndStoreThePicks) {
    for (bool w6 : {true, false}) {
        std::vector<std::vector<int>> mana(14, std::vector<int>{1, 2, 3, 2, 1, 0});
        const Bytes game = fixtures::BuildManaOverlay(w6, mana);
        W7GameTables t = TablesFor(w6 ? kGameW6 : kGameW7Dos);
        Bytes file = game;
        ASSERT_EQ(t.LoadManaAndSpells(file, w6 ? 0 : 1), 0u);
        for (int c = 0; c < 14; ++c) {
            t.SetClassManaRegeneration(c, {std::uint8_t(c), std::uint8_t(c + 1), std::uint8_t(3 * c % 7), 0,
                                           std::uint8_t(200 - c), 1});
            t.SetClassStartSpells(c, c % 3 ? std::uint32_t(0x01020304 >> (8 * (c % 4))) : 0);
        }
        ASSERT_EQ(t.SaveManaAndSpells(file, w6 ? 0 : 1), 1);
        const std::size_t dispatch = Find(game, {0x3D, 0x0E, 0x00, 0x73, 0x08});
        const std::size_t table = dispatch - 28;
        const std::size_t start = Find(game, {0x2A, 0xE4, 0xE9}) + 5;
        const std::size_t continuation = table - (w6 ? 10 : 13);
        const int spellBase = 0x0500 - (w6 ? 135 : 221);
        const std::uint32_t record = w6 ? 0 : 3 * 584; // W7 stores through BX, W6 to the address itself
        for (int c = 0; c < 14; ++c) {
            DosRun run(file, 0xFFFF);
            const std::size_t at =
                start + vl::LoadU16(file.data() + table + 2 * c) - vl::LoadU16(file.data() + table);
            run.m.Write(run.Local(0xF8), {0, 0});
            run.m.Set(X86Machine::kBX, record);
            ASSERT_TRUE(run.m.Run(std::uint32_t(at), std::uint32_t(continuation)))
                << w6 << c << run.m.Stopped();
            ASSERT_EQ(run.m.Get(X86Machine::kSP), kSp - 12);
            const auto values = t.GetClassManaRegeneration(c);
            for (int n = 0; n < 6; ++n)
                EXPECT_EQ(run.m.Stack(n) & 0xFF, values[std::size_t(n)]) << w6 << " " << c << " " << n;
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(run.m.Byte(kData + record + std::uint32_t(spellBase + k)),
                          t.classStartSpells[std::size_t(4 * c + k)])
                    << w6 << " " << c << " " << k;
        }
    }
}

} // namespace
