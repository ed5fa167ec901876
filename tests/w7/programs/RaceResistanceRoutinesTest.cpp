// The race-resistance routines the editor writes into the DOS overlays and the Gold executable, run on an
// x86 emulator for every race: the game's resistance routine must get each of the race's 14 signed table
// bytes with its resistance number.

#include "w7/programs/W7GameTables.h"

#include "platform/ByteOrder.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W7ProgramFixtures.h"
#include "tests/w7/programs/X86Machine.h"

#include "tests/w7/programs/GameTablesSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Every signed value, the extremes among them, spread over the races and resistances.
std::array<std::int8_t, 154> EditedTable() {
    std::array<std::int8_t, 154> t{};
    for (int k = 0; k < 154; ++k)
        t[std::size_t(k)] = std::int8_t(k * 37 - 128);
    t[0] = -128;
    t[153] = 127;
    return t;
}

// One call of the game's resistance routine: value and resistance, then what else was passed.
struct Call {
    int value = 0, resistance = 0;
    std::vector<std::uint32_t> rest;
    bool operator==(const Call&) const = default;
};

// The calls a routine must make for race r: each resistance in turn with its signed table byte.
std::vector<Call> Expected(const std::array<std::int8_t, 154>& table, int r,
                           const std::vector<std::uint32_t>& rest) {
    std::vector<Call> calls;
    for (int i = 0; i < 14; ++i)
        calls.push_back(Call{table[std::size_t(r * 14 + i)], i, rest});
    return calls;
}

constexpr std::uint32_t kStack = 0x20000, kBp = 0x8000, kSp = 0xFFF0;
constexpr std::uint16_t kSi = 0x4321, kCharacter = 5;

// Runs the converted DOS switch for race r (AX = race, as the game's race load leaves it) from the place
// of the old cases to the end of the switch; the stub clobbers the registers a C routine may.
std::vector<Call> RunDos(const Bytes& file, const fixtures::DosRaceOverlay& o, int variant, int r) {
    X86Machine m(16, 0x30000);
    m.Write(0, file);
    m.Set(X86Machine::kDS, 0x1000);
    m.Set(X86Machine::kSS, kStack / 16);
    m.Set(X86Machine::kSP, kSp);
    m.Set(X86Machine::kBP, kBp);
    m.Set(X86Machine::kSI, kSi);
    m.Write(kStack + kBp - 12, {std::uint8_t(kCharacter), 0});
    m.Set(X86Machine::kAX, std::uint32_t(r));
    const int pushed = 2 + variant;
    std::vector<Call> calls;
    m.Stub(std::uint32_t(o.resist), [&](X86Machine& x) {
        Call c{std::int16_t(x.Stack(pushed)), int(x.Stack(pushed - 1)), {}};
        for (int n = pushed - 2; n >= 1; --n)
            c.rest.push_back(x.Stack(n));
        calls.push_back(c);
        x.Set(X86Machine::kBX, 0xBBBB);
        x.Set(X86Machine::kCX, 0xCCCC);
        x.Set(X86Machine::kDX, 0xDDDD);
        return 0xAAAAu;
    });
    EXPECT_TRUE(m.Run(std::uint32_t(o.cases), std::uint32_t(o.end)))
        << variant << " " << r << " " << m.Stopped();
    EXPECT_EQ(m.Get(X86Machine::kSP), kSp) << variant << " " << r;
    return calls;
}

std::vector<std::uint32_t> DosRest(int variant) {
    if (variant == 0)
        return {};
    if (variant == 1)
        return {kCharacter};
    return {kSi, kCharacter};
}

TEST(RaceResistanceRoutines, DosGameSwitchesBecomeTheRoutineForEveryRace) {
    for (int variant : {0, 1, 2}) {
        const fixtures::DosRaceOverlay o = fixtures::BuildDosRaceOverlay(variant);
        Bytes file = o.bytes;
        W7GameTables t = TablesFor(variant == 2 ? kGameW7Dos : kGameW6);
        // The game's own code is not read: the game's values are the program's defaults.
        EXPECT_EQ(t.LoadRaceResistances(file), 0u);
        EXPECT_EQ(t.raceResistances, fixtures::GameRaceResistances());
        t.raceResistances = EditedTable();
        ASSERT_EQ(t.SaveRaceResistances(file, variant), 1) << variant;
        ASSERT_EQ(file.size(), o.bytes.size());
        // The jump into the old switch is gone; what the table leaves of the old cases is NOPs.
        for (std::size_t i = o.cases - 3; i < o.cases; ++i)
            EXPECT_EQ(file[i], 0x90) << variant;
        for (std::size_t i = o.cases + 69 + 154; i < o.end; ++i)
            EXPECT_EQ(file[i], 0x90) << variant << " " << i;
        for (int r = 0; r < 11; ++r)
            EXPECT_EQ(RunDos(file, o, variant, r), Expected(t.raceResistances, r, DosRest(variant)))
                << variant << " " << r;

        W7GameTables again = TablesFor(variant == 2 ? kGameW7Dos : kGameW6);
        EXPECT_EQ(again.LoadRaceResistances(file), 0u);
        EXPECT_EQ(again.raceResistances, t.raceResistances);
        // The next save writes only the table.
        again.raceResistances[20] = 99;
        Bytes second = file;
        ASSERT_EQ(again.SaveRaceResistances(second, variant), 1);
        std::size_t changed = 0;
        for (std::size_t i = 0; i < file.size(); ++i)
            changed += file[i] != second[i];
        EXPECT_EQ(changed, 1u);
        EXPECT_EQ(second[o.cases + 69 + 20], 99);
    }
}

TEST(RaceResistanceRoutines, DosEarlierThirteenColumnRoutineIsRenewedInPlace) {
    for (int variant : {0, 2}) {
        const fixtures::DosRaceOverlay o = fixtures::BuildDosRaceOverlay(variant);
        W7GameTables t = TablesFor(variant == 2 ? kGameW7Dos : kGameW6);
        t.raceResistances = EditedTable();
        Bytes current = o.bytes;
        ASSERT_EQ(t.SaveRaceResistances(current, variant), 1);
        // The earlier form of the same routine: rows of 13 (no column for resistance 0) and the call two
        // bytes further on.
        Bytes earlier = current;
        std::uint8_t* r = earlier.data() + o.cases;
        r[4] = 13;
        r[11] = 13;
        const std::uint16_t distance = vl::LoadU16(r + 58);
        r[57] = 0x90;
        r[58] = 0x90;
        r[59] = 0xE8;
        vl::StoreU16(r + 60, std::uint16_t(distance - 2));
        std::memset(r + 69, 0x90, 154);
        for (int race = 0; race < 11; ++race)
            for (int i = 1; i < 14; ++i)
                r[69 + race * 13 + i - 1] = std::uint8_t(race * 10 + i);
        W7GameTables old = TablesFor(variant == 2 ? kGameW7Dos : kGameW6);
        EXPECT_EQ(old.LoadRaceResistances(earlier), 0u);
        for (int race = 0; race < 11; ++race)
            for (int i = 0; i < 14; ++i)
                EXPECT_EQ(old.raceResistances[std::size_t(race * 14 + i)], i == 0 ? 0 : race * 10 + i)
                    << race << " " << i;

        // Saved: the current routine stands where the old one was, with the 14-column table.
        ASSERT_EQ(t.SaveRaceResistances(earlier, variant), 1) << variant;
        EXPECT_EQ(earlier, current) << variant;

        // An earlier routine whose table could not grow before the place it goes on at is refused.
        Bytes tight = o.bytes;
        ASSERT_EQ(t.SaveRaceResistances(tight, variant), 1);
        tight[o.cases + 4] = 13;
        tight[o.cases + 11] = 13;
        vl::StoreU32(tight.data() + o.cases + 15, 69 + 150 - 19);
        const Bytes before = tight;
        EXPECT_EQ(t.SaveRaceResistances(tight, variant), 0);
        EXPECT_EQ(tight, before);
    }
}

TEST(RaceResistanceRoutines, DosSwitchesThatDoNotFitAreRefusedUntouched) {
    W7GameTables t = TablesFor(kGameW7Dos);
    // The call of the character-view form is not where the W7 form has it.
    const fixtures::DosRaceOverlay view = fixtures::BuildDosRaceOverlay(1);
    Bytes file = view.bytes;
    EXPECT_EQ(t.SaveRaceResistances(file, 2), 0);
    EXPECT_EQ(file, view.bytes);
    // No race switch at all.
    Bytes none(600, 0xCC);
    EXPECT_EQ(t.SaveRaceResistances(none, 2), 0);
    // A switch too short for the routine and its table.
    fixtures::DosRaceOverlay o = fixtures::BuildDosRaceOverlay(2);
    const std::size_t jump = o.cases - 3;
    vl::StoreU16(o.bytes.data() + jump + 1, std::uint16_t(200 - 13));
    file = o.bytes;
    EXPECT_EQ(t.SaveRaceResistances(file, 2), 0);
    EXPECT_EQ(file, o.bytes);
}

// The Gold executable is loaded where its code section is mapped: file position p is at kLoad + p.
constexpr std::uint32_t kLoad = 0x500C00;
constexpr std::uint32_t kEbp = 0x708000, kEsp = 0x70F000;

std::vector<Call> RunGold(const Bytes& file, const fixtures::GoldRaceProgram& p, int site, int r) {
    X86Machine m(32, 0x800000);
    m.Write(kLoad, file);
    m.Set(X86Machine::kSP, kEsp);
    m.Set(X86Machine::kBP, kEbp);
    m.Write(kEbp - 8, {std::uint8_t(kCharacter), 0, 0xFF, 0xFF});
    // As the game's race load leaves them: ECX the race, EAX the record index.
    m.Set(X86Machine::kCX, std::uint32_t(r));
    m.Set(X86Machine::kAX, 0x12345);
    m.Set(X86Machine::kDX, 0xFFFFFFFF);
    std::vector<Call> calls;
    m.Stub(kLoad + std::uint32_t(p.resist), [&](X86Machine& x) {
        calls.push_back(Call{std::int32_t(x.Stack(3)), int(x.Stack(2)), {x.Stack(1)}});
        x.Set(X86Machine::kCX, 0xCCCCCCCC);
        x.Set(X86Machine::kDX, 0xDDDDDDDD);
        return 0xAAAAAAAAu;
    });
    EXPECT_TRUE(m.Run(kLoad + std::uint32_t(p.cases[site]), kLoad + std::uint32_t(p.end[site])))
        << site << " " << r << " " << m.Stopped();
    EXPECT_EQ(m.Get(X86Machine::kSP), kEsp) << site << " " << r;
    return calls;
}

class GoldRaceFolder : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fixtures::MakeTempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    W7GameTables Tables() {
        W7GameTables t;
        W7ProgramGame game;
        game.gameFolder = std::wstring(folder.begin(), folder.end());
        game.kind = kGameW7Gold;
        game.exeName = L"\\wizardry.exe";
        game.report = &report;
        t.SetGame(game);
        t.Load();
        return t;
    }
    Bytes Exe() const { return fixtures::ReadFile(folder + "/wizardry.exe"); }
    std::string folder;
    std::vector<ProgramFileReport> report;
};

void Edit(W7GameTables& t, const std::array<std::int8_t, 154>& table) {
    for (int r = 0; r < 11; ++r)
        for (int i = 0; i < 14; ++i)
            t.SetRaceResistance(r, i, table[std::size_t(r * 14 + i)]);
}

TEST_F(GoldRaceFolder, GameSwitchesAtBothSitesBecomeTheRoutineForEveryRace) {
    const fixtures::GoldRaceProgram p = fixtures::BuildGoldRaceProgram();
    fixtures::WriteFile(folder + "/wizardry.exe", p.image);
    W7GameTables t = Tables();
    EXPECT_EQ(t.raceResistances, fixtures::GameRaceResistances());
    Edit(t, EditedTable());
    ASSERT_EQ(t.Save(), 1);
    const Bytes file = Exe();
    ASSERT_EQ(file.size(), p.image.size());
    for (int site : {0, 1}) {
        EXPECT_EQ(file[p.cases[site] + 2], 6 + site);
        for (std::size_t i = p.cases[site] + 61 + 154; i < p.end[site]; ++i)
            EXPECT_EQ(file[i], 0x90) << site << " " << i;
        for (int r = 0; r < 11; ++r)
            EXPECT_EQ(RunGold(file, p, site, r), Expected(t.raceResistances, r, {kCharacter}))
                << site << " " << r;
    }
    W7GameTables again = Tables();
    EXPECT_EQ(again.raceResistances, t.raceResistances);
    // The second save writes only the two tables.
    again.SetRaceResistance(10, 13, -1);
    ASSERT_EQ(again.Save(), 1);
    const Bytes second = Exe();
    std::size_t changed = 0;
    for (std::size_t i = 0; i < file.size(); ++i)
        changed += file[i] != second[i];
    EXPECT_EQ(changed, 2u);
}

TEST_F(GoldRaceFolder, SwitchesThatDoNotFitAreRefusedAndTheExecutableStaysAsItWas) {
    const fixtures::GoldRaceProgram p = fixtures::BuildGoldRaceProgram();
    // Site 2's first race leaves its switch too early for the routine and its table.
    Bytes image = p.image;
    const std::size_t close = p.cases[1] + 4 + 4 + 1 + 5 + 3; // race 0's JMP to the end of the switch
    ASSERT_EQ(image[close], 0xE9);
    vl::StoreU32(image.data() + close + 1, 100);
    fixtures::WriteFile(folder + "/wizardry.exe", image);
    W7GameTables t = Tables();
    Edit(t, EditedTable());
    EXPECT_EQ(t.Save(), 0);
    EXPECT_EQ(Exe(), image);
    EXPECT_TRUE(t.IsModified());
}

TEST_F(GoldRaceFolder, EarlierThirteenColumnRoutinesAreConverted) {
    const fixtures::GoldRaceProgram p = fixtures::BuildGoldRaceProgram();
    fixtures::WriteFile(folder + "/wizardry.exe", p.image);
    W7GameTables t = Tables();
    Edit(t, EditedTable());
    ASSERT_EQ(t.Save(), 1);
    const Bytes current = Exe();
    // The earlier routine: the row of 13 set up in two bytes less, the rest of the loop two bytes earlier,
    // its table 13 bytes per race.
    Bytes earlier = current;
    for (int site : {0, 1}) {
        std::uint8_t* r = earlier.data() + p.cases[site];
        const std::uint8_t head[17] = {0x8B, 0xC1, 0x8D, 0x04, 0xC0, 0x8D, 0x0C, 0x88, 0x33,
                                       0xD2, 0x33, 0xC0, 0x80, 0xFA, 0x0D, 0x0F, 0x8D};
        const std::uint32_t exit = vl::LoadU32(r + 22) + 2;
        std::memmove(r + 24, r + 26, 35);
        std::memcpy(r + 3, head, 17);
        vl::StoreU32(r + 20, exit);
        vl::StoreU32(r + 46, vl::LoadU32(r + 46) + 2);
        r[59] = r[60] = 0x90;
        std::memset(r + 61, 0x90, 154);
        for (int race = 0; race < 11; ++race)
            for (int i = 1; i < 14; ++i)
                r[61 + race * 13 + i - 1] = std::uint8_t(-(race * 10 + i));
    }
    fixtures::WriteFile(folder + "/wizardry.exe", earlier);
    W7GameTables old = Tables();
    for (int race = 0; race < 11; ++race)
        for (int i = 0; i < 14; ++i)
            EXPECT_EQ(old.raceResistances[std::size_t(race * 14 + i)], i == 0 ? 0 : -(race * 10 + i))
                << race << i;
    Edit(old, EditedTable());
    old.SetRaceResistance(0, 0, 1);
    old.SetRaceResistance(0, 0, t.raceResistances[0]);
    ASSERT_EQ(old.Save(), 1);
    EXPECT_EQ(Exe(), current);
}

} // namespace
