/*
 * Checks W7GameTables at three depths: the accessors in memory, the codecs on single byte buffers,
 * and whole Load and Save runs over files in a temporary folder. Most codec tests build a
 * synthetic overlay or program, load it, save it back and read the result into a fresh tables
 * object, so that nothing left in memory can hide a bad write. Setters record a change as a bit in
 * dirtyTables, and Save works from those bits and clears them on success. The picture skill code,
 * the executable address map and the rule texts are tested beside them.
 */
#include "w7/programs/W7GameTables.h"
#include "w7/programs/ExecutableMap.h"
#include "w7/programs/GameRuleTexts.h"
#include "w7/programs/PatchCatalogue.h"
#include "w7/programs/PictureSkillCode.h"

#include "platform/MessageBox.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W7ProgramFixtures.h"

#include "tests/fixtures/MessageLog.h"
#include "tests/w7/programs/GameTablesSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Setting the digit a table already holds must not mark it, or an untouched table would be written
// to the game files. The digit for class 3, skill 20 lies at 3 * 38 + 22 = 136, in rows of 38
// bytes.
TEST(W7GameTablesAccess, SettersMarkOnlyRealChanges) {
    W7GameTables t = TablesFor(kGameW7Dos);
    t.classSkills.fill('0');
    t.SetClassTableDigit(3, 20, false);
    EXPECT_EQ(t.dirtyTables, 0u);
    t.SetClassTableDigit(3, 20, true);
    EXPECT_EQ(t.dirtyTables, TableBit(kTableClassSkills));
    EXPECT_EQ(t.classSkills[3 * 38 + 22], '1'); // W7 DOS: skills 18..23 sit two bytes on
    EXPECT_TRUE(t.GetClassTableDigit(3, 20));

    t.dirtyTables = 0;
    t.classResistances.fill('A');
    // Base resistances are kept as letters in steps of four: 37 becomes 'A' + 9 and reads back as
    // 9 * 4 = 36, so the remainder is lost.
    t.SetClassBaseResistance(1, 4, 37);
    EXPECT_EQ(t.dirtyTables, TableBit(kTableClassResistances));
    EXPECT_EQ(t.GetClassBaseResistance(1, 4), 36);
    EXPECT_EQ(t.GetClassBaseResistance(5, 4), 36); // classes 1 and 5 share their row
    EXPECT_EQ(t.classResistances[5 * 30 + 4], 'A' + 9);

    t.dirtyTables = 0;
    // The second, equal call must leave the bit from the first one set: no change is not the same
    // as nothing to save.
    t.SetClassLevelHitPoints(2, DiceValue{1, 1, 8});
    t.SetClassLevelHitPoints(2, DiceValue{1, 1, 8});
    EXPECT_EQ(t.dirtyTables, TableBit(kTableLevelHPs));

    // Gold lays out its rows differently, so the same accessors must reach other bytes: skill 30
    // lands at 30 - 24 = 6. The level resistance of class 2 lands in row 7 of 32 bytes, at 7 * 32
    // + 3 = 227, as a plain digit.
    W7GameTables gold = TablesFor(kGameW7Gold);
    gold.classSkills.fill('0');
    gold.SetClassTableDigit(0, 30, true); // Gold: skills from 24 on start the entry
    EXPECT_EQ(gold.classSkills[6], '1');
    gold.classResistances.fill('0');
    gold.SetClassLevelResistance(2, 3, 7);
    EXPECT_EQ(gold.classResistances[7 * 32 + 3], '7');
}

// W6 stores picture n at index n - 1, so picture 5 uses entry 4 and picture 0 wraps to 255,
// outside the table. W7 DOS does not take skill 12, and the picture still reads 9 afterwards,
// while 18 is stored.
TEST(W7GameTablesAccess, PictureSkillsFollowTheGame) {
    W7GameTables w6 = TablesFor(kGameW6);
    EXPECT_EQ(w6.GetPictureWeaponSkill(0), 9);
    w6.SetPictureWeaponSkill(0, 3); // index 255: marks the table but stores nothing
    EXPECT_EQ(w6.dirtyTables, TableBit(kTablePictureSkills));
    EXPECT_EQ(w6.GetPictureWeaponSkill(0), 9);
    w6.SetPictureWeaponSkill(5, 2);
    EXPECT_EQ(w6.pictureSkills[4], 2);

    W7GameTables w7 = TablesFor(kGameW7Dos);
    w7.SetPictureWeaponSkill(3, 12);
    EXPECT_EQ(w7.GetPictureWeaponSkill(3), 9);
    w7.SetPictureWeaponSkill(3, 18);
    EXPECT_EQ(w7.GetPictureWeaponSkill(3), 18);
}

// Some spells share one effect, and setting either record must also update its partner: 14 writes
// 15 and 5 writes 8 in W7 DOS, 13 writes 12 in W6. Ids outside the game's spells give a null
// pointer, from 102 on in W7 DOS and 82 in W6, so callers have to check.
TEST(W7GameTablesAccess, LinkedSpellsShareTheirValues) {
    W7GameTables t = TablesFor(kGameW7Dos);
    EXPECT_EQ(t.GetSpellEffectRecord(102), nullptr);
    EXPECT_EQ(t.GetSpellEntry(-1), nullptr);
    W7SpellEffect e;
    e.kind = kEffectHarmful;
    e.resistance = 4;
    t.SetSpellEffectRecord(14, e);
    EXPECT_EQ(t.spellEffects[15].resistance, 4);
    EXPECT_EQ(t.dirtyTables, TableBit(kTableSpellEffects));

    // The partner keeps its own number of entries. Record 8 has one, so it takes only the first of
    // the two entries set on record 5 and is not resized.
    t.spellEffects[8].entries.resize(1);
    W7SpellEffect random;
    random.kind = kEffectRandom;
    random.entries.resize(2);
    random.entries[0].resistance = 6;
    t.SetSpellEffectRecord(5, random);
    ASSERT_EQ(t.spellEffects[8].EntryCount(), 1);
    EXPECT_EQ(t.spellEffects[8].entries[0].resistance, 6);

    W7GameTables w6 = TablesFor(kGameW6);
    w6.SetSpellEffectRecord(13, e);
    EXPECT_EQ(w6.spellEffects[12].resistance, 4);
    EXPECT_EQ(w6.GetSpellEffectRecord(82), nullptr);
}

TEST(W7GameTablesCodecs, LevelHitPointsConvertOnceAndReadBackTheSame) {
    std::vector<std::pair<int, int>> cases;
    // The first number of a pair is the sides, the second the form of the bonus code: positive for
    // an ADD AX of that value, negative for a run of that many INC AX. The roll is 0-based, so one
    // is taken off: class 1 has (5, 4) and bonus 3, class 2 has (6, -3) and bonus 2.
    for (int c = 0; c < 14; ++c)
        cases.push_back(c % 2 ? std::make_pair(4 + c, 3 + c % 5) : std::make_pair(6, -(c % 4 + 1)));
    Bytes file = fixtures::BuildLevelHPsOverlay(cases);
    W7GameTables t = TablesFor(kGameW7Dos);
    ASSERT_EQ(t.LoadLevelHPs(file), 0u);
    EXPECT_EQ(t.classLevelHPs[1].sides, 5);
    EXPECT_EQ(t.classLevelHPs[1].bonus, 3); // ADD AX, 4 over a 0-based roll
    EXPECT_EQ(t.classLevelHPs[2].bonus, 2); // a run of three INC AX
    EXPECT_EQ(t.classLevelHPs[2].count, 1);

    const auto read = t.classLevelHPs;
    const std::size_t size = file.size();
    // The first save replaces the game's own code with a form driven by a table. It has to fit in
    // the same bytes, since the file may not grow, and must read back to the same dice.
    ASSERT_EQ(t.SaveLevelHPs(file), 1);
    EXPECT_EQ(file.size(), size);
    W7GameTables again = TablesFor(kGameW7Dos);
    ASSERT_EQ(again.LoadLevelHPs(file), 0u);
    EXPECT_EQ(again.classLevelHPs, read);

    again.classLevelHPs[0] = DiceValue{5, 2, 10};
    // Taken after the conversion, so the count below measures the second save alone. A save that
    // converted the routine again would change far more than four bytes.
    const Bytes converted = file;
    ASSERT_EQ(again.SaveLevelHPs(file), 1);
    std::size_t changed = 0;
    for (std::size_t i = 0; i < file.size(); ++i)
        changed += file[i] != converted[i];
    EXPECT_LE(changed, 4u); // only the table bytes of class 0
    W7GameTables third = TablesFor(kGameW7Dos);
    third.LoadLevelHPs(file);
    EXPECT_EQ(third.classLevelHPs[0], (DiceValue{5, 2, 10}));
}

// Both games go through the same steps; the last argument is 0 for W6 and 1 for W7 DOS. Start
// spells take four bytes per class, so entry 3 * 4 + 1 is the second byte of class 3.
TEST(W7GameTablesCodecs, ManaCodeIsRegeneratedEverySave) {
    for (bool w6 : {true, false}) {
        std::vector<std::vector<int>> mana(14, std::vector<int>{1, 2, 3, 2, 1, 0});
        Bytes file = fixtures::BuildManaOverlay(w6, mana);
        W7GameTables t = TablesFor(w6 ? kGameW6 : kGameW7Dos);
        ASSERT_EQ(t.LoadManaAndSpells(file, w6 ? 0 : 1), 0u);
        EXPECT_EQ(t.GetClassManaRegeneration(0), (std::array<std::uint8_t, 6>{1, 2, 3, 2, 1, 0}));
        EXPECT_EQ(t.classStartSpells[3 * 4 + 1], 2);

        t.SetClassManaRegeneration(4, {3, 3, 3, 3, 3, 3});
        // Four counts packed into one value, a byte for each. Comparing the whole tables
        // afterwards also shows that the classes left alone survive the rewritten code.
        t.SetClassStartSpells(6, 0x00010200);
        ASSERT_EQ(t.SaveManaAndSpells(file, w6 ? 0 : 1), 1);
        W7GameTables again = TablesFor(w6 ? kGameW6 : kGameW7Dos);
        ASSERT_EQ(again.LoadManaAndSpells(file, w6 ? 0 : 1), 0u);
        EXPECT_EQ(again.classManaRegen, t.classManaRegen);
        EXPECT_EQ(again.classStartSpells, t.classStartSpells);
    }
}

// Gives each class four picks and an alternating regeneration, more than the save accepts. The
// refusal must come before the first byte is written, so the buffer is compared whole.
TEST(W7GameTablesCodecs, TooManyStartingSpellPicksAreRefusedWithTheMessage) {
    std::vector<std::vector<int>> mana(14, std::vector<int>{1, 1, 1, 1, 1, 1});
    Bytes file = fixtures::BuildManaOverlay(false, mana);
    W7GameTables t = TablesFor(kGameW7Dos);
    ASSERT_EQ(t.LoadManaAndSpells(file, 1), 0u);
    for (int c = 0; c < 14; ++c) {
        t.SetClassStartSpells(c, 0x01010101);
        t.SetClassManaRegeneration(c, {1, 9, 1, 9, 1, 9});
    }
    fixtures::MessageLog boxes;
    fixtures::AskLog told;
    W7ProgramGame game = t.Game();
    // With an ask hook in the game the error must go to it and not to a message box, hence the
    // empty box log at the end. The hook only takes effect once the changed game is set again.
    game.ask = told.Asker();
    t.SetGame(game);
    const Bytes before = file;
    EXPECT_EQ(t.SaveManaAndSpells(file, 1), 0);
    EXPECT_EQ(file, before);
    ASSERT_EQ(told.texts.size(), 1u);
    // A position of 0 from rfind with start 0 means the text begins with these words; what follows
    // them is left open.
    EXPECT_EQ(told.texts[0].rfind(L"Too many starting spell picks", 0), 0u);
    EXPECT_EQ(told.styles[0], unsigned(vl::kMbOk | vl::kMbIconError));
    EXPECT_TRUE(boxes.texts.empty());
}

class TableFolder : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fixtures::MakeTempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override { DeletePatcher(); }
    // Also makes the game the patcher's current one, which TearDown drops again. The game holds a
    // pointer to the fixture's report, so tables set up with it must not load or save after the
    // fixture is gone.
    W7ProgramGame Game(int kind, const std::wstring& exe) {
        W7ProgramGame game;
        game.gameFolder = std::wstring(folder.begin(), folder.end());
        game.kind = kind;
        game.exeName = exe;
        game.report = &report;
        SetPatcherGame(game);
        return game;
    }
    std::string path(const std::string& name) const { return folder + "/" + name; }
    std::string folder;
    std::vector<ProgramFileReport> report;
};

TEST_F(TableFolder, W7DosSetLoadsAndAFailedSaveKeepsItsTables) {
    // The sizes follow the game: 38, 9 and 30 bytes per class for skills, attributes and
    // resistances, then 102 spells. The Gold and W6 tests below pass their own sizes.
    fixtures::PlantedTables planted = fixtures::MakePlantedTables(38, 9, 30, 102);
    fixtures::WriteFile(path("ds.exe"), fixtures::BuildSpellBaseExecutable(planted, false));
    fixtures::WriteFile(path("vpcmk.ovr"), fixtures::BuildW7DosMakeOverlay(planted));
    fixtures::WriteFile(path("vpcvw.ovr"), fixtures::BuildW7DosViewOverlay(planted));
    fixtures::WriteFile(path("vpclv.ovr"), fixtures::BuildW7DosLevelOverlay(planted));
    fixtures::WriteFile(path("vbase.ovr"), fixtures::BuildW7DosBaseOverlay(planted));
    W7GameTables t;
    t.SetGame(Game(kGameW7Dos, L"\\ds.exe"));
    t.Load();

    EXPECT_TRUE(std::equal(planted.classSkills.begin(), planted.classSkills.end(), t.classSkills.begin()));
    EXPECT_TRUE(std::equal(planted.classResistances.begin(), planted.classResistances.end(),
                           t.classResistances.begin()));
    EXPECT_TRUE(std::equal(planted.spellEntries.begin(), planted.spellEntries.end(), t.spellEntries.begin()));
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(t.raceStartItems[std::size_t(k)], planted.raceItems[std::size_t(k)]);
    EXPECT_EQ(t.raceStartItems[5], planted.raceItems[5]);
    EXPECT_EQ(t.GetClassStartingItems(13)[4], planted.classItems[13][4]);
    EXPECT_EQ(t.GetClassStartingItems(3)[6], planted.classItems[3][6]);
    EXPECT_EQ(t.GetClassStartingItems(1)[6], 0); // no second further item for class 1
    EXPECT_EQ(t.classStartSkillPoints[0], 3);    // the built-in defaults
    // Missing overlays and tables are reported per file, never as a whole failure.
    bool reportedSpellCode = false;
    // vmexe.ovr was not written to the folder, so its spell code must show up as a failed entry
    // while the tables from the other files still load.
    for (const ProgramFileReport& r : report)
        reportedSpellCode |= r.file == L"\\vmexe.ovr" && r.subject == L"Spells Advanced Info" && !r.success;
    EXPECT_TRUE(reportedSpellCode);

    // Class skills change: three overlays take them. One of them is read-only: nothing is written and
    // the table stays dirty.
    report.clear();
    // Flips the digit instead of setting a fixed one, so the table is marked whatever value was
    // planted.
    t.SetClassTableDigit(2, 5, !t.GetClassTableDigit(2, 5));
    ::chmod(path("vpclv.ovr").c_str(), 0444);
    // This overlay is writable and also takes class skills. Finding it unchanged shows that a save
    // does not stop halfway and leave the overlays disagreeing.
    const Bytes makeBefore = fixtures::ReadFile(path("vpcmk.ovr"));
    EXPECT_EQ(t.Save(), 0);
    EXPECT_TRUE(t.dirtyTables & TableBit(kTableClassSkills));
    EXPECT_EQ(fixtures::ReadFile(path("vpcmk.ovr")), makeBefore);
    bool failedReported = false;
    for (const ProgramFileReport& r : report)
        failedReported |= !r.success && r.action == ProgramFileReport::kWrite;
    EXPECT_TRUE(failedReported);

    ::chmod(path("vpclv.ovr").c_str(), 0644);
    // No setter is called again: the bit kept by the failed save is enough for the retry to write
    // the change.
    EXPECT_EQ(t.Save(), 1);
    EXPECT_EQ(t.dirtyTables, 0u);
    W7GameTables reread;
    reread.SetGame(Game(kGameW7Dos, L"\\ds.exe"));
    reread.Load();
    EXPECT_EQ(reread.classSkills, t.classSkills);
    // The table starts at 64 + 4 + 300 = 368 in this overlay and covers 14 classes * 38 bytes =
    // 532 bytes.
    Bytes level = fixtures::ReadFile(path("vpclv.ovr"));
    EXPECT_TRUE(std::equal(t.classSkills.begin(), t.classSkills.begin() + 532, level.begin() + 64 + 4 + 300));
}

TEST_F(TableFolder, GoldExecutableLoadsThroughItsOwnHeaders) {
    fixtures::PlantedTables planted = fixtures::MakePlantedTables(44, 12, 32, 102);
    fixtures::WriteFile(path("wizardry.exe"), fixtures::BuildGoldExecutable(planted));
    W7GameTables t;
    t.SetGame(Game(kGameW7Gold, L"\\wizardry.exe"));
    t.Load();
    EXPECT_TRUE(std::equal(planted.classSkills.begin(), planted.classSkills.end(), t.classSkills.begin()));
    EXPECT_TRUE(std::equal(planted.classAttributes.begin(), planted.classAttributes.end(),
                           t.classAttributes.begin()));
    EXPECT_TRUE(std::equal(planted.spellEntries.begin(), planted.spellEntries.end(), t.spellEntries.begin()));
    EXPECT_EQ(t.GetClassStartingItems(0)[0], planted.classItems[0][0]);
    // A one-byte push extends the sign of its operand, so only item numbers up to 127 fit; the
    // mask brings the planted number into that range.
    EXPECT_EQ(t.GetClassStartingItems(0)[4], planted.classItems[0][4] & 0x7F); // a one-byte push
    EXPECT_EQ(t.GetClassStartingItems(4)[6], planted.classItems[4][6]);
    EXPECT_EQ(t.raceStartItems[5], planted.raceItems[5]);
    EXPECT_EQ(t.raceResistances[5 * 14 + 4], 25); // no editor table yet: the defaults

    // Class attributes are written to both copies and read back.
    t.SetClassLetterValue(2, 3, 17);
    ASSERT_EQ(t.Save(), 1);
    W7GameTables reread;
    reread.SetGame(Game(kGameW7Gold, L"\\wizardry.exe"));
    reread.Load();
    EXPECT_EQ(reread.GetClassLetterValue(2, 3), 17);
    Bytes exe = fixtures::ReadFile(path("wizardry.exe"));
    // The length is given because the text holds zero bytes, at which a plain string constructor
    // would stop: 4 + 12 + 4 = 20.
    const std::string second("%\0\0\0PORTDATA.VGA\0\0\0\0", 20);
    auto at = std::search(exe.begin(), exe.end(), second.begin(), second.end());
    ASSERT_NE(at, exe.end());
    // The second copy of the attributes follows the marker directly, 12 bytes per class. Class 2,
    // attribute 3 is therefore 20 + 24 + 3 = 47 bytes from the marker's start. Finding the letter
    // here shows that Save did not update the first copy alone.
    EXPECT_EQ(*(at + 20 + 2 * 12 + 3), 'A' + 17);
}

TEST_F(TableFolder, W6ClassBlocksAreCheckedBeforeUse) {
    fixtures::PlantedTables planted = fixtures::MakePlantedTables(34, 9, 30, 82);
    fixtures::WriteFile(path("wpcvw.ovr"), fixtures::BuildW6ViewOverlay(planted));
    W7GameTables t;
    t.SetGame(Game(kGameW6, L"\\wroot.exe"));
    t.Load();
    EXPECT_TRUE(std::equal(planted.classSkills.begin(), planted.classSkills.end(), t.classSkills.begin()));

    // An overlay of another release: the places hold no tables; nothing is read, the save is refused.
    fixtures::ProgramImage other(99);
    // Filler without any table, so the checks at the expected places fail and the skills stay at
    // zero.
    other.filler(3000);
    fixtures::WriteFile(path("wpcvw.ovr"), other.bytes());
    W7GameTables wrong;
    wrong.SetGame(Game(kGameW6, L"\\wroot.exe"));
    wrong.Load();
    EXPECT_EQ(wrong.classSkills[0], 0);
    // Copies good tables in, so that only the overlay can be the cause of the refusal. Direct
    // assignment bypasses the setters, which is why the dirty bit is set by hand.
    wrong.classSkills = t.classSkills;
    wrong.classAttributes = t.classAttributes;
    wrong.dirtyTables = TableBit(kTableClassAttributes);
    EXPECT_EQ(wrong.Save(), 0);
    EXPECT_EQ(fixtures::ReadFile(path("wpcvw.ovr")), other.bytes());
    EXPECT_TRUE(wrong.dirtyTables & TableBit(kTableClassAttributes));
}

TEST(GameRuleTexts, ErrorTextFeaturesAndLevelUpMagic) {
    EXPECT_EQ(GetGameTablesErrorText(0), L"");
    // Each set bit names one table, joined by commas: 0x5 is bits 0 and 2.
    EXPECT_EQ(GetGameTablesErrorText(0x5), L"Class Skills, Race Attributes");
    DeletePatcher(); // no game: every patch unsupported
    W7GameTables t = TablesFor(kGameW7Dos);
    std::vector<int> ids;
    GetClassFeatureIds(t, 12, ids);
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2}));
    t.SetClassLevelUpMagic(4, {3, 0, 2, 32, 32, 1, 2, 1});
    GetClassFeatureIds(t, 4, ids);
    EXPECT_EQ(ids, (std::vector<int>{28, 5, 10, 9}));
    EXPECT_EQ(GetClassLevelUpMagicText(t, 7), L"Never");
    t.SetClassLevelUpMagic(7, {1, 0, 0, 32, 32, 1, 2, 1});
    EXPECT_EQ(GetClassLevelUpMagicText(t, 7), L""); // the school name comes from the vocabulary
    // The first value is the starting level and the last the interval, here 3 and 3. With 1 and 1,
    // as above, neither part is printed. The leading space remains because the school name before
    // it is empty.
    t.SetClassLevelUpMagic(7, {3, 0, 0, 32, 32, 1, 2, 3});
    EXPECT_EQ(GetClassLevelUpMagicText(t, 7), L" From Level 3 Every 3rd Level");
    int picture = 0, frame = 0;
    EXPECT_TRUE(GetMissileImageFrame(kGameW7Dos, 24, &picture, &frame));
    EXPECT_EQ(frame, 55);
    // Image 24 is still accepted and 25 is not, which pins the upper limit.
    EXPECT_FALSE(GetMissileImageFrame(kGameW7Dos, 25, &picture, &frame));
}

} // namespace

namespace {

TEST(DosPictureSkills, GameFormConvertsToTheRoutineAndReadsBack) {
    // Pairs of picture and skill. A picture without a case keeps what the caller put in the array,
    // so the array is filled with 9 before loading.
    std::vector<std::pair<int, int>> cases = {{7, 0}, {1, 3}, {2, 4}, {40, 8}, {200, 6}, {127, 18}};
    Bytes file = fixtures::BuildW7PictureOverlay(cases);
    std::array<std::uint8_t, 128> skills;
    skills.fill(9);
    ASSERT_TRUE(LoadDosPictureSkills(file, false, 5, skills));
    EXPECT_EQ(skills[7], 0);
    EXPECT_EQ(skills[2], 4);
    EXPECT_EQ(skills[127], 18);
    EXPECT_EQ(skills[0], 9); // not in the switch: unchanged; picture 200 is past the table

    const std::size_t size = file.size();
    // The original switch has no case for picture 50, so this value survives only if the saved
    // routine can hold pictures beyond the first six cases.
    skills[50] = 5;
    ASSERT_TRUE(SaveDosPictureSkills(file, false, 5, skills));
    EXPECT_EQ(file.size(), size);
    // Starts from zeros, not 9: equality then proves that loading the converted routine fills in
    // the pictures the switch had left out.
    std::array<std::uint8_t, 128> again{};
    ASSERT_TRUE(LoadDosPictureSkills(file, false, 5, again));
    EXPECT_EQ(again, skills);
    // The other overlay's marker is not this one's.
    EXPECT_FALSE(LoadDosPictureSkills(file, false, 4, again));
}

} // namespace

namespace {

TEST(ExecutableMapTest, MapsAddressesThroughTheHeadersNotAnAssumedBase) {
    Bytes body(0x200, 0x90);
    // Image base 0x500000, section at 0x1000 in memory and at 0x400 in the file. Address 0x501010
    // is 0x10 into the section and so maps to 0x410.
    Bytes exe = fixtures::BuildPeImage(0x500000, 0x1000, 0x400, body);
    ExecutableMap map;
    ASSERT_TRUE(map.Read(exe));
    EXPECT_EQ(map.Position(0x501010), 0x410);
    EXPECT_EQ(map.Address(0x410), 0x501010u);
    EXPECT_EQ(map.Position(0x400C00 + 0x410), -1); // the usual Gold relation does not hold here
    // The body is 0x200 bytes long, so this is the first address behind it; the end is exclusive.
    EXPECT_EQ(map.Position(0x501200), -1);         // past the section's bytes
    // Damaged headers are refused.
    Bytes cut(exe.begin(), exe.begin() + 0x80);
    EXPECT_FALSE(map.Read(cut));
    Bytes noPe = exe;
    noPe[0x40] = 'X';
    EXPECT_FALSE(map.Read(noPe));
}

} // namespace

namespace {

TEST(GoldDiceCode, LevelHitPointsOfACutProgramAreRefused) {
    std::vector<std::pair<int, int>> dice;
    for (int c = 0; c < 14; ++c)
        dice.push_back({4 + c, c % 3});
    const fixtures::GoldDiceProgram program = fixtures::BuildGoldDiceProgram(dice, {}, {}, {});
    W7GameTables whole = TablesFor(kGameW7Gold);
    EXPECT_TRUE(whole.LoadGoldLevelHPs(program.image));
    // The same bytes cut inside the case address table (behind the switch's end and its dispatch).
    W7GameTables cut = TablesFor(kGameW7Gold);
    // Skips the end of the switch and its dispatch to reach the address table. Keeping 40 bytes
    // leaves ten of the fourteen four-byte addresses, so the routine looks whole until the table
    // is read.
    const std::size_t table = program.levelHPsEnd + 5 + 26;
    Bytes shortFile(program.image.begin(), program.image.begin() + std::ptrdiff_t(table + 40));
    EXPECT_FALSE(cut.LoadGoldLevelHPs(shortFile));
    // Class 0 would still have its address in the cut table, yet it stays at the default: a
    // refused load must not leave part of the values behind.
    EXPECT_EQ(cut.classLevelHPs[0], DiceValue{});
}

} // namespace

namespace {

TEST(W7GameTablesCodecs, LevelMissChancesConvertAndReadBack) {
    std::vector<std::pair<int, int>> cases;
    // Pairs of sides and added value over a 0-based roll. DiceValue lists bonus, count and sides,
    // so (3, 2) reads as {1, 1, 3} and class 5 with (8, 3) as {2, 1, 8}.
    for (int c = 0; c < 14; ++c)
        cases.push_back({3 + c, c == 0 ? 2 : 1 + c % 3});
    Bytes file = fixtures::BuildLevelMissOverlay(cases);
    W7GameTables t = TablesFor(kGameW6);
    ASSERT_EQ(t.LoadLevelMissChances(file), 0u);
    EXPECT_EQ(t.classLevelMissChances[0], (DiceValue{1, 1, 3}));
    EXPECT_EQ(t.classLevelMissChances[5], (DiceValue{2, 1, 8}));
    const auto read = t.classLevelMissChances;
    const Bytes before = file;
    ASSERT_EQ(t.SaveLevelMissChances(file), 1);
    ASSERT_EQ(file.size(), before.size());
    W7GameTables again = TablesFor(kGameW6);
    ASSERT_EQ(again.LoadLevelMissChances(file), 0u);
    EXPECT_EQ(again.classLevelMissChances, read);
    // The class load moved over the cleared variable; the routine follows it.
    const std::size_t match = 48 + 8;
    // 0x8A opens the byte load of the class and 0xE8 a near call. The call takes three bytes, so
    // the marker is the byte right after it, at match + 18.
    EXPECT_EQ(file[match + 9], 0x8A);
    EXPECT_EQ(file[match + 15], 0xE8);
    EXPECT_EQ(file[match + 15 + 3], 0); // the marker of the miss-chance routine
}

} // namespace
