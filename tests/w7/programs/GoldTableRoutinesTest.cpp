// The routines the editor writes into the Gold executable, run on an x86 emulator over tables of values.

#include "w7/programs/ExecutableMap.h"
#include "w7/programs/W7GameTables.h"

#include "platform/ByteOrder.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W7ProgramFixtures.h"
#include "tests/w7/programs/X86Machine.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Tables that know their game kind but no folder, for the loaders and savers that work directly on
// an image in memory.
W7GameTables GoldTables() {
    W7GameTables t;
    W7ProgramGame game;
    game.kind = kGameW7Gold;
    t.SetGame(game);
    return t;
}

// The executable is loaded where its code section is mapped, so a file position p is at kLoad + p.
constexpr std::uint32_t kLoad = 0x500C00;
// Frame and stack lie inside the machine's 0x800000 bytes, with 0x7000 bytes between them for
// pushes.
constexpr std::uint32_t kEbp = 0x708000, kEsp = 0x70F000;
constexpr std::uint32_t kRecord = 584;

// One machine with the patched file loaded and the game's random routine replaced by a predictable
// one that logs its calls. The replacement captures `this`, so a GoldRun must stay where it was
// built and must not be copied.
struct GoldRun {
    X86Machine m{32, 0x800000};
    std::vector<std::uint32_t> sides;
    std::vector<std::uint32_t> rolled;

    GoldRun(const Bytes& file, std::size_t random) {
        m.Write(kLoad, file);
        m.Set(X86Machine::kSP, kEsp);
        m.Set(X86Machine::kBP, kEbp);
        m.Stub(kLoad + std::uint32_t(random), [this](X86Machine& x) {
            const std::uint32_t n = x.Stack(1);
            sides.push_back(n);
            // The results run from 0 to n - 1 and change from call to call. Three rolls of 6 sides
            // give 6 % 6 = 0, 11 % 6 = 5 and 16 % 6 = 4. Zero sides would divide by zero, so they
            // give 0.
            const std::uint32_t r = n ? std::uint32_t(sides.size() * 5 + 1) % n : 0;
            rolled.push_back(r);
            return r;
        });
    }
    // Character `character` of class c, as the switches expect them: the character number in [EBP-8],
    // EAX at the record's index (in qwords), the class in the record.
    std::uint32_t Enter(int character, int c) {
        const std::uint32_t record = fixtures::kGoldHeadAddress + std::uint32_t(character) * kRecord;
        m.Write(kEbp - 8, {std::uint8_t(character), 0, 0, 0});
        m.Write(record + 2, {std::uint8_t(c)});
        // A record is 73 qwords, or 584 bytes: character 3 gives 219, and 219 * 8 = 1752 = 3 *
        // 584.
        m.Set(X86Machine::kAX, std::uint32_t(character) * 73);
        return record;
    }
    bool Run(std::size_t from, std::size_t until) {
        return m.Run(kLoad + std::uint32_t(from), kLoad + std::uint32_t(until));
    }
    // The routines leave their sum in a 16-bit local. It is read as signed because a negative
    // bonus can outweigh the roll: {-5, 1, 6} rolls 0 and gives -4.
    std::int16_t Result() const { return std::int16_t(m.Word(kEbp - 0x14)); }
    // The random routine counts from 0 and a die from 1, so each roll adds one more. For {12, 3,
    // 6} the rolls 0, 5 and 4 give 12 + 1 + 6 + 5 = 24.
    int Expected(const DiceValue& d) const {
        int value = d.bonus;
        for (std::uint32_t r : rolled)
            value += int(r) + 1;
        return value;
    }
};

// Bonus, count and sides for each class. The rows include negative bonuses, a die with one side,
// up to five dice and 255 sides, the most a byte can hold.
const DiceValue kRows[14] = {{0, 1, 8},  {5, 1, 10},  {-1, 2, 4},   {12, 3, 6}, {-3, 1, 2},
                             {1, 1, 1},  {0, 4, 20},  {7, 2, 12},   {2, 1, 3},  {-5, 1, 6},
                             {30, 5, 8}, {0, 2, 100}, {-1, 1, 255}, {3, 2, 2}};

// Every class gets its own numbers, so a reader that mixes up two cases is noticed. Classes 4 and
// 11 start with two dice, the others with one.
fixtures::GoldDiceProgram Program() {
    std::vector<std::pair<int, int>> level, miss;
    std::vector<fixtures::GoldStartCase> start;
    std::vector<std::array<int, 3>> skills;
    for (int c = 0; c < 14; ++c) {
        level.push_back({4 + c, c % 3});
        miss.push_back({2 + c, c % 2 ? 0 : 2});
        fixtures::GoldStartCase s;
        s.sides = 6 + c;
        s.dice = (c == 4 || c == 11) ? 2 : 1;
        s.plus = c % 3 ? 2 + c : 0;
        s.miss = c % 4 == 3 ? 1 : c % 4;
        start.push_back(s);
        skills.push_back({c, c + 1, c + 2});
    }
    return fixtures::BuildGoldDiceProgram(level, miss, start, skills);
}

TEST(GoldTableRoutines, DiceTablesAreReadFromTheGamesCases) {
    const fixtures::GoldDiceProgram p = Program();
    W7GameTables t = GoldTables();
    ASSERT_TRUE(t.LoadGoldLevelHPs(p.image));
    ASSERT_TRUE(t.LoadGoldLevelMissChances(p.image));
    ASSERT_TRUE(t.LoadGoldStartHPs(p.image));
    for (int c = 0; c < 14; ++c) {
        EXPECT_EQ(t.classLevelHPs[std::size_t(c)], (DiceValue{std::int16_t(c % 3), 1, std::uint8_t(4 + c)}))
            << c;
        EXPECT_EQ(t.classLevelMissChances[std::size_t(c)],
                  (DiceValue{std::int16_t(c % 2 ? 0 : 2), 1, std::uint8_t(2 + c)}))
            << c;
        const int count = (c == 4 || c == 11) ? 2 : 1;
        // The bonus read is the case's plus less one for each die. Class 4 has plus 6 and two dice
        // of 10 sides, so it reads as {4, 2, 10}. Class 0 is expected with 5 sides and a bonus of
        // -1.
        EXPECT_EQ(t.classStartHPs[std::size_t(c)],
                  (DiceValue{std::int16_t((c % 3 ? 2 + c : 0) - count), std::uint8_t(count),
                             std::uint8_t(c ? 6 + c : 5)}))
            << c;
        EXPECT_EQ(t.classStartMissChances[std::size_t(c)], c % 4 == 3 ? 1 : c % 4) << c;
    }
}

TEST(GoldTableRoutines, LevelDiceRoutinesRollTheTable) {
    const fixtures::GoldDiceProgram p = Program();
    ExecutableMap map;
    // The map is read once from the unpatched image and serves all the saves, which works because
    // saving keeps the file's size.
    ASSERT_TRUE(map.Read(p.image));
    for (bool hp : {true, false}) {
        W7GameTables t = GoldTables();
        // A reference into `t`, so the change made to it further down is what the second save
        // writes.
        auto& table = hp ? t.classLevelHPs : t.classLevelMissChances;
        for (int c = 0; c < 14; ++c)
            table[std::size_t(c)] = kRows[c];
        Bytes file = p.image;
        ASSERT_TRUE(hp ? t.SaveGoldLevelHPs(file, map) : t.SaveGoldLevelMissChances(file, map));
        ASSERT_EQ(file.size(), p.image.size());
        for (int c = 0; c < 14; ++c) {
            GoldRun run(file, p.random);
            run.Enter(c % 4, c);
            ASSERT_TRUE(run.Run(hp ? p.levelHPs : p.levelMiss, hp ? p.levelHPsEnd : p.levelMissEnd))
                << hp << " " << c << " " << run.m.Stopped();
            // The random routine must be called once per die with the row's sides, which shows
            // that count and sides were taken from the right row.
            EXPECT_EQ(run.sides, std::vector<std::uint32_t>(kRows[c].count, kRows[c].sides))
                << hp << " " << c;
            EXPECT_EQ(run.Result(), run.Expected(kRows[c])) << hp << " " << c;
            // The routine has to leave the stack as it found it, with its pushed arguments
            // removed.
            EXPECT_EQ(run.m.Get(X86Machine::kSP), kEsp);
        }
        // Read back through the marker; a second save writes only the table.
        W7GameTables again = GoldTables();
        ASSERT_TRUE(hp ? again.LoadGoldLevelHPs(file) : again.LoadGoldLevelMissChances(file));
        EXPECT_EQ(hp ? again.classLevelHPs : again.classLevelMissChances, table);
        table[2].bonus = 9;
        Bytes second = file;
        ASSERT_TRUE(hp ? t.SaveGoldLevelHPs(second, map) : t.SaveGoldLevelMissChances(second, map));
        std::size_t changed = 0;
        for (std::size_t i = 0; i < file.size(); ++i)
            changed += file[i] != second[i];
        // Raising the bonus of class 2 from -1 to 9 may alter a single byte. More would mean that
        // the routine was written again.
        EXPECT_EQ(changed, 1u);
    }
}

TEST(GoldTableRoutines, StartRoutinesRollTheTableAndTakeOffTheMissChance) {
    const fixtures::GoldDiceProgram p = Program();
    ExecutableMap map;
    ASSERT_TRUE(map.Read(p.image));
    W7GameTables t = GoldTables();
    for (int c = 0; c < 14; ++c) {
        t.classStartHPs[std::size_t(c)] = kRows[c];
        t.classStartMissChances[std::size_t(c)] = std::uint8_t(2 * c);
    }
    Bytes file = p.image;
    ASSERT_TRUE(t.SaveGoldStartHPs(file, map));
    for (int c = 0; c < 14; ++c) {
        GoldRun run(file, p.random);
        // Stands in for the game routine at this place and logs the argument of each call, so the
        // test can tell that it is still called exactly once with the character's number.
        std::vector<std::uint32_t> characters;
        run.m.Stub(kLoad + std::uint32_t(p.character), [&](X86Machine& x) {
            characters.push_back(x.Stack(1));
            x.Set(X86Machine::kCX, 0x7777); // the game's routine may leave ECX and EDX changed
            x.Set(X86Machine::kDX, 0x5555);
            return 0u;
        });
        // The number runs from 5 down to 0 and never equals the class, so a routine that confuses
        // the two fails.
        const int character = 5 - c % 6;
        const std::uint32_t record = run.Enter(character, c);
        // The byte at 214 starts at 50 and loses the class's miss chance of 2 * c, which leaves 24
        // for class 13.
        run.m.Write(record + 214, {50});
        ASSERT_TRUE(run.Run(p.start, p.startEnd)) << c << " " << run.m.Stopped();
        EXPECT_EQ(run.sides, std::vector<std::uint32_t>(kRows[c].count, kRows[c].sides)) << c;
        EXPECT_EQ(run.Result(), run.Expected(kRows[c])) << c;
        EXPECT_EQ(run.m.Byte(record + 214), 50 - 2 * c) << c;
        EXPECT_EQ(characters, std::vector<std::uint32_t>{std::uint32_t(character)}) << c;
        EXPECT_EQ(run.m.Get(X86Machine::kSP), kEsp);
    }
    W7GameTables again = GoldTables();
    ASSERT_TRUE(again.LoadGoldStartHPs(file));
    EXPECT_EQ(again.classStartHPs, t.classStartHPs);
    EXPECT_EQ(again.classStartMissChances, t.classStartMissChances);

    // A count of 0 cannot be rolled by the routine: refused, nothing written.
    t.classStartHPs[7].count = 0;
    Bytes refused = p.image;
    EXPECT_FALSE(t.SaveGoldStartHPs(refused, map));
    EXPECT_EQ(refused, p.image);
}

// Runs the tables through Load and Save on a real file, where the tests above hand over images in
// memory.
class GoldFolder : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fixtures::MakeTempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    W7ProgramGame Game() {
        W7ProgramGame game;
        // The path is widened byte by byte, which is right for ASCII paths.
        game.gameFolder = std::wstring(folder.begin(), folder.end());
        game.kind = kGameW7Gold;
        game.exeName = L"\\wizardry.exe";
        // The tables report into this object's vector, so they must not be used after it is gone.
        game.report = &report;
        return game;
    }
    std::string folder;
    std::vector<ProgramFileReport> report;
};

TEST_F(GoldFolder, SkillPointRoutinesPushTheClassRow) {
    const fixtures::GoldDiceProgram p = Program();
    fixtures::WriteFile(folder + "/wizardry.exe", p.image);
    W7GameTables t;
    t.SetGame(Game());
    t.Load();
    EXPECT_EQ(t.skillPointsBuiltIn, 1);
    // The values 3, 6 and 10 are the built-in ones that the flag above announces, not the 0, 1 and
    // 2 given to the program builder for class 0.
    EXPECT_EQ(t.GetClassStartSkillPoints(0), (std::array<std::uint8_t, 3>{3, 6, 10}));
    for (int c = 0; c < 14; ++c) {
        // Values above 127 are included on purpose of the check below: they must reach the game's
        // routine as 200 or 255 and not as negative numbers.
        t.SetClassStartSkillPoints(c, {std::uint8_t(c), std::uint8_t(20 + c), std::uint8_t(200 + c)});
        t.SetClassLevelUpSkillPoints(c, {std::uint8_t(c * 2), 1, std::uint8_t(255 - c)});
    }
    ASSERT_EQ(t.Save(), 1);
    EXPECT_EQ(t.dirtyTables, 0u);
    const Bytes file = fixtures::ReadFile(folder + "/wizardry.exe");
    for (bool levelUp : {false, true}) {
        const auto& table = levelUp ? t.classLevelUpSkillPoints : t.classStartSkillPoints;
        for (int c = 0; c < 14; ++c) {
            GoldRun run(file, p.random);
            std::vector<std::uint32_t> arguments;
            run.m.Stub(kLoad + std::uint32_t(p.skills), [&](X86Machine& x) {
                // Reading from the deepest argument up lists them in the order they were pushed:
                // the three skill points, then the character's number.
                for (int n = 4; n >= 1; --n)
                    arguments.push_back(x.Stack(n));
                return 0u;
            });
            run.Enter(3, c);
            // From the class load in front of the switch.
            const std::size_t from = (levelUp ? p.levelSkills : p.startSkills) - 14;
            ASSERT_TRUE(run.Run(from, levelUp ? p.levelSkillsEnd : p.startSkillsEnd))
                << c << " " << run.m.Stopped();
            const std::vector<std::uint32_t> expected = {
                table[std::size_t(3 * c)], table[std::size_t(3 * c + 1)], table[std::size_t(3 * c + 2)], 3};
            EXPECT_EQ(arguments, expected) << levelUp << " " << c;
            EXPECT_EQ(run.m.Get(X86Machine::kSP), kEsp);
        }
    }
    W7GameTables again;
    again.SetGame(Game());
    again.Load();
    // After a save the file carries the tables itself, so the built-in values are no longer used.
    EXPECT_EQ(again.skillPointsBuiltIn, 0);
    EXPECT_EQ(again.classStartSkillPoints, t.classStartSkillPoints);
    EXPECT_EQ(again.classLevelUpSkillPoints, t.classLevelUpSkillPoints);
}

} // namespace

namespace {

TEST_F(GoldFolder, PictureRoutinesGiveEachPicturesSkillAtBothSites) {
    std::vector<int> game(128);
    for (int p = 0; p < 128; ++p)
        game[std::size_t(p)] = p % 9 == 0 ? 0 : 1 + p % 6;
    const fixtures::GoldPictureProgram program = fixtures::BuildGoldPictureProgram(game);
    fixtures::WriteFile(folder + "/wizardry.exe", program.image);
    W7GameTables t;
    t.SetGame(Game());
    t.Load();
    for (int p = 0; p < 128; ++p)
        EXPECT_EQ(t.GetPictureWeaponSkill(p), game[std::size_t(p)]) << p;

    for (int p = 0; p < 128; ++p)
        t.SetPictureWeaponSkill(p, (p * 5 + 2) % 11);
    ASSERT_EQ(t.Save(), 1);
    const Bytes file = fixtures::ReadFile(folder + "/wizardry.exe");
    ASSERT_EQ(file.size(), program.image.size());
    for (int site : {1, 2}) {
        for (int p = 0; p < 128; ++p) {
            // No dice are rolled at these sites, so the random routine's position does not matter.
            GoldRun run(file, 0);
            run.m.Set(X86Machine::kAX, site == 1 ? 0xFFFFFF00u : 0); // site 1 clears EAX itself
            run.m.Set(X86Machine::kCX, 0);
            run.m.Set(X86Machine::kDX, 0);
            // The picture's number is put both in the frame and at the fixed address, so the same
            // setup serves either site.
            run.m.Write(kEbp - 0x30, {std::uint8_t(p)});
            run.m.Write(fixtures::kGoldPicturePlace, {std::uint8_t(p)});
            // Site 1 is entered two bytes early, with the upper bits of EAX set, to show that they
            // do not reach the lookup.
            const std::size_t from = site == 1 ? program.site1 - 2 : program.site2;
            ASSERT_TRUE(run.Run(from, site == 1 ? program.site1End : program.site2End))
                << site << " " << p << run.m.Stopped();
            EXPECT_EQ(run.m.Word(kEbp - 0x38), t.pictureSkills[std::size_t(p)]) << site << " " << p;
            EXPECT_EQ(run.m.Get(X86Machine::kSP), kEsp);
        }
    }
    W7GameTables again;
    again.SetGame(Game());
    again.Load();
    EXPECT_EQ(again.pictureSkills, t.pictureSkills);
    // The second save finds both routines and writes only their tables.
    again.SetPictureWeaponSkill(3, again.GetPictureWeaponSkill(3) == 1 ? 2 : 1);
    ASSERT_EQ(again.Save(), 1);
    const Bytes second = fixtures::ReadFile(folder + "/wizardry.exe");
    std::size_t changed = 0;
    for (std::size_t i = 0; i < file.size(); ++i)
        changed += file[i] != second[i];
    // Each site has its own table, so one changed picture alters one byte in each of the two.
    EXPECT_EQ(changed, 2u);
}

} // namespace
