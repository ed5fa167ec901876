// Extra Class/Race Features on a synthetic W7 DOS game: every step fills its template from the found code,
// the NPC code takes the word it remembered first (in both forms, in later runs, not in another game's
// patcher), the block of the view goes behind HP Regeneration's routine (written first when missing), and
// a missing random routine or marker writes nothing.

#include "w7/programs/ExtraFeaturesPatches.h"
#include "w7/programs/HpRegenerationPatch.h"

#include "platform/ByteOrder.h"
#include "tests/fixtures/W7CombatGame.h"
#include "tests/w7/programs/SyntheticPatchTables.h"

namespace {

using fixtures::Bytes;
using fixtures::Step;

// Builds a whole synthetic game in memory and on disk. SetUp lays out the step tables of patches
// 24 and 32, WriteGame plants the code those steps look for and keeps the bytes in `images`, and
// each test then calls ApplyPatch and compares the files with what was planted.
class ExtraFeatures : public fixtures::SyntheticPatchTest {
protected:
    // Places: the first code of every file at 100; the view's bonus code at 300 and HP Regeneration's
    // first stage at 500; the melee rolls at 300 with their marker at 608 and the random routine at 1300.
    static constexpr std::size_t kAt = 100, kBonus = 300, kStage = 500, kRolls = 300, kMarker = 608;
    // The rolls and their marker are planted 50 bytes behind their constants, at 350 and 658, so
    // the RET at 300 in the same overlay stays clear of them.
    static constexpr std::size_t kLevelUp = 400, kRandomCall = 900, kRandomRoutine = 1300, kRet = 300;

    // Steps are kept by pointer and reference while further ones are added, so AddStep has to
    // leave earlier steps at their addresses.
    void SetUp() override {
        SetUpGame(kGameW7Dos);
        // The pattern holds a near call: opcode E8 at 25 with its 16-bit distance at 26 and 27.
        randomSearch = fixtures::Pattern(59, 0xB1, 1);
        randomSearch[25] = 0xE8;
        vl::StoreU16(&randomSearch[1], 584);
        vl::StoreU16(&randomSearch[31], 584);
        randomMask.assign(59, 1);
        // The call's distance depends on where the code lies, so these two bytes are left out of
        // the comparison. WriteGame stores its own distance there and the pattern must still be
        // found.
        randomMask[26] = randomMask[27] = 0;
        // The locator holds bare pointers into the two vectors, which must not be resized while
        // the override is set.
        randomLocator = {randomSearch.data(), randomMask.data(), 59, 25};
        SetRandomRoutineLocatorOverride(&randomLocator);

        const std::set<int> viewFilled = {5, 10, 16, 17, 26, 35, 41, 42, 48};
        view = &AddStep(kPatchOnW7Dos, L"\\vpcvw.ovr", kViewFeaturesSearchSize, kViewFeaturesTemplateSize,
                        {5, 10, 11, 17, 32, 43, 44}, viewFilled, 0xC4);
        Step& viewSecond = AddStep(kPatchOnW7Dos, L"\\vpcvw.ovr", kViewFeaturesSecondSearchSize,
                                   kViewFeaturesTemplateSize, {5, 10, 11, 17, 29}, viewFilled, 0xC5);
        // Both forms of the view code end up as the same new code, so the second step takes the
        // first one's template. The forms differ in their search bytes and in the positions left
        // open.
        ShareTemplate(viewSecond, *view);
        const std::set<int> npcFilled = {5, 10, 13, 16, 17, 24, 25, 28, 35, 36, 39};
        npc = &AddStep(kPatchOnW7Dos, L"\\vmnpc.ovr", kNpcFeaturesSearchSize, kNpcFeaturesTemplateSize,
                       {5, 10, 11, 17, 20, 24, 25, 36}, npcFilled, 0xC6);
        npcSecond = &AddStep(kPatchOnW7Dos, L"\\vmnpc.ovr", kNpcFeaturesSearchSize, kNpcFeaturesTemplateSize,
                             {5, 10, 11, 17, 21, 22, 33}, npcFilled, 0xC7);
        ShareTemplate(*npcSecond, *npc);
        melee = &AddStep(kPatchOnW7Dos, L"\\vmele.ovr", kMeleeFeaturesSearchSize, kMeleeFeaturesTemplateSize,
                         {5, 10, 11, 27, 28}, {5, 10, 11, 17, 22, 23, 29, 30, 36, 37, 40, 41}, 0xC8);
        maze = &AddStep(kPatchOnW7Dos, L"\\vmaze.ovr", kMazeFeaturesSize, kMazeFeaturesSize, {18, 19, 37},
                        {2, 8, 9, 20, 21, 40, 41, 50, 51, 57, 58, 65, 66, 75, 76}, 0xC9);
        rolls = &AddStep(kPatchOnW7Dos, L"\\vmele.ovr", kMeleeRollsSearchSize, kMeleeRollsTemplateSize,
                         {5, 10, 11, 30, 31}, {8, 9, 15, 16, 22, 23, 30, 31, 42, 43, 50, 51, 65, 66}, 0xCA);
        // The marker has no template of its own. It is searched for to bound the region that the
        // melee rolls may fill.
        marker = &AddStep(kPatchOnW7Dos, L"\\vmele.ovr", kMeleeRollsMarkerSize, 0, {}, {}, 0xCB);
        const std::set<int> bonusOpen = {10, 14, 19, 20, 40, 41};
        const std::set<int> bonusFilled = {5, 10, 14, 15, 28, 29, 44, 45, 51, 59, 60};
        // A null file stands for the game's executable, which WriteGame plants as ds.exe. The cast
        // gives the list a single element type, and the growing vector gives the three steps the
        // seeds 0xCC, 0xCD and 0xCE.
        for (const wchar_t* file : {L"\\vpcvw.ovr", L"\\vpclv.ovr", static_cast<const wchar_t*>(nullptr)})
            bonus.push_back(&AddStep(kPatchOnW7Dos, file, kFeatureBonusSearchSize, kFeatureBonusTemplateSize,
                                     bonusOpen, bonusFilled, std::uint8_t(0xCC + bonus.size())));
        block = &AddStep(kPatchOnW7Dos, L"\\vpcvw.ovr", kRegenerationFeatureBlockSize, 0, {3}, {}, 0xD0);
        levelUp = &AddStep(kPatchOnW7Dos, L"\\vpclv.ovr", kLevelUpFeaturesSearchSize,
                           kLevelUpFeaturesTemplateSize, {2, 7, 8, 29}, {7, 8, 16, 19, 20, 25}, 0xD1);
        Install(24, {view, &viewSecond, npc, npcSecond, melee, maze, rolls, marker, bonus[0], bonus[1],
                     bonus[2], block, levelUp});
        InstallHpRegeneration();
    }
    // The override goes first, because it points into this object's vectors and would otherwise
    // outlive them.
    void TearDown() override {
        SetRandomRoutineLocatorOverride(nullptr);
        SyntheticPatchTest::TearDown();
    }
    // HP Regeneration's table; Extra Class/Race Features uses its first stage of the view.
    void InstallHpRegeneration() {
        Step& regenerationView =
            AddStep(kPatchOnW7Dos, L"\\vpcvw.ovr", kRegenerationViewSize, 0, {}, {}, 0xD2);
        // The replacement is the search pattern itself, so writing this step leaves the bytes as
        // they were. The first stage is the one step on the view whose written bytes can be told
        // from the old ones.
        regenerationView.data.replacement = regenerationView.search.data();
        Step& setup = AddStep(kPatchOnW7Dos, nullptr, kRegenerationSetupSize, 0, {}, {}, 0xD3);
        setup.data.replacement = setup.search.data();
        stage = &AddStep(kPatchOnW7Dos, L"\\vpcvw.ovr", kRegenerationStageSize, kRegenerationStageSize,
                         {11, 16, 17}, {5, 10, 11, 16, 17, 20, 21, 26, 27}, 0xD4);
        Step& final = AddStep(kPatchOnW7Dos, L"\\vpcvw.ovr", kRegenerationStageSize, 0, {}, {}, 0xD5);
        final.data.replacement = final.search.data();
        Step& exeStage =
            AddStep(kPatchOnW7Dos, nullptr, kRegenerationStageSize, kRegenerationStageSize, {}, {}, 0xD6);
        // The final stage stands in the table twice, once behind the view's stage and once behind
        // the executable's.
        Install(32, {&regenerationView, &setup, stage, &final, &exeStage, &final});
    }

    // The game's code with every place set; `npcForm` picks the NPC code's form and `npcWord` the word
    // it keeps behind its first jump target.
    void WriteGame(int npcForm, int npcWord) {
        // Starting from empty images makes each call a fresh, unpatched game. The images keep the
        // original bytes after patching, so the tests can look up what a filled value was taken
        // from.
        images.clear();
        Bytes& v = images["vpcvw.ovr"] = fixtures::PlainCode(900);
        // Each pair is an offset in the search pattern and the byte found there. Byte 32 is a
        // short jump to R2: 32 + 1 + 67 = 100. Bytes 43 and 44 form the word 0x1234, which the
        // template must carry at 16.
        Plant(v, kAt, *view,
              {{5, 0xE5}, {10, 0x10}, {11, 0x32}, {17, 0xE7}, {32, 67}, {43, 0x34}, {44, 0x12}});
        // A short jump counts from the byte behind its distance: 98 + 1 + 51 = 150.
        v[kAt + 98] = 51; // R1 = 150 bytes behind, R2 = 100 bytes behind
        vl::StoreU16(&v[kAt + 76], 0x5678);
        Plant(v, kBonus, *bonus[0], BonusBytes());
        vl::StoreU16(&v[kBonus + 82], 0x0200);
        Plant(v, kStage, *stage, {{11, 0xB1}, {16, 0x00}, {17, 0x04}});

        Bytes& n = images["vmnpc.ovr"] = fixtures::PlainCode(600);
        // The two forms keep their jump distances at different offsets but lead to the same
        // targets: 36 + 1 + 63 and 33 + 1 + 66 are both 100, while 108 + 1 + 41 and 99 + 1 + 50
        // are both 150.
        if (npcForm == 0) {
            Plant(n, kAt, *npc, {{5, 0xE5}, {10, 0x10}, {11, 0x32}, {17, 0xE7}, {20, 0xEA}, {36, 63}});
            n[kAt + 108] = 41;
        } else {
            Plant(n, kAt, *npcSecond, {{5, 0xE5}, {10, 0x10}, {11, 0x32}, {17, 0xE7}, {33, 66}});
            n[kAt + 99] = 50;
        }
        // The word to remember lies 14 bytes into the code at the first target, at file position
        // 264 in either form.
        vl::StoreU16(&n[kAt + 150 + 14], std::uint16_t(npcWord));

        Bytes& m = images["vmele.ovr"] = fixtures::PlainCode(1500);
        Plant(m, kAt, *melee, {{5, 0xE5}, {10, 0x10}, {11, 0x32}, {27, 0x00}, {28, 0x40}});
        m[kRet] = 0xC3;
        Plant(m, kRolls + 50, *rolls, {{5, 0xE5}, {30, 0x00}, {31, 0x06}});
        // This word ends right in front of the rolls at 350, so the distance counts from there and
        // Q lies at 750. The word planted next, five bytes into Q at 755, is the one the template
        // needs at 65.
        vl::StoreU16(&m[kRolls + 48], 400); // Q = 400 bytes on
        vl::StoreU16(&m[kRolls + 50 + 400 + 5], 0x4321);
        Plant(m, kMarker + 50, *marker, {});
        std::copy(randomSearch.begin(), randomSearch.end(), m.begin() + kRandomCall);
        // The distance counts from the end of the call: 1300 - 928 = 372.
        vl::StoreU16(&m[kRandomCall + 26], std::uint16_t(kRandomRoutine - (kRandomCall + 28)));

        Bytes& z = images["vmaze.ovr"] = fixtures::PlainCode(300);
        Plant(z, kAt, *maze, {{18, 0x00}, {19, 0x05}, {37, 0xE3}});

        Bytes& l = images["vpclv.ovr"] = fixtures::PlainCode(600);
        Plant(l, kAt, *bonus[1], BonusBytes());
        vl::StoreU16(&l[kAt + 82], 0x0200);
        Plant(l, kLevelUp, *levelUp, {{2, 0xE2}, {7, 0x00}, {8, 0x03}, {29, 0xE9}});
        // The distance at 452 counts from 454, so T is at 554, which is 154 bytes behind the start
        // of the level-up code.
        vl::StoreU16(&l[kLevelUp + 52], 100); // T = 154 + 100 bytes on

        Bytes& e = images["ds.exe"] = fixtures::PlainCode(400);
        Plant(e, kAt, *bonus[2], BonusBytes());
        vl::StoreU16(&e[kAt + 82], 0x0200);
        for (const auto& [name, bytes] : images)
            fixtures::WriteFile(path(name), bytes);
    }
    // Positions 40 and 41 are open too but are not set here, so they keep the pattern's bytes. The
    // check on ds.exe reads them back from the image.
    static std::map<int, int> BonusBytes() { return {{10, 0xEA}, {14, 0xEE}, {19, 0x22}, {20, 0x11}}; }
    // The distance is a signed byte counted from the byte behind it, so a value above 127 leads
    // backwards.
    static std::size_t ShortTarget(const Bytes& b, std::size_t at) { return at + 1 + std::int8_t(b[at]); }
    // The sum is made in a signed type, so a backward distance does not wrap before the result is
    // turned into a position.
    static std::size_t NearTarget(const Bytes& b, std::size_t at) {
        return std::size_t(std::ptrdiff_t(at) + 2 + std::int16_t(vl::LoadU16(&b[at])));
    }
    std::map<std::string, Bytes> Read() const {
        std::map<std::string, Bytes> files;
        for (const auto& [name, bytes] : images)
            files[name] = fixtures::ReadFile(path(name));
        return files;
    }

    Bytes randomSearch, randomMask;
    RoutineLocatorData randomLocator{};
    Step *view = nullptr, *npc = nullptr, *npcSecond = nullptr, *melee = nullptr, *maze = nullptr;
    Step *rolls = nullptr, *marker = nullptr, *block = nullptr, *levelUp = nullptr, *stage = nullptr;
    std::vector<Step*> bonus;
    // Original file contents by name, which also serve as the list of files that Read fetches.
    std::map<std::string, Bytes> images;
};

TEST_F(ExtraFeatures, EveryStepIsFilledAndTheBlockFollowsTheRegenerationRoutine) {
    WriteGame(0, 0x7777);
    // The query comes first and must leave the files unpatched, or the apply behind it could not
    // report a fresh change.
    EXPECT_EQ(ApplyPatch(24, kPatchFlagQuery), kPatchCanApply);
    EXPECT_EQ(ApplyPatch(24, kPatchFlagApply), kPatchApplied);
    auto r = Read();
    const Bytes& v = r["vpcvw.ovr"];
    EXPECT_EQ(v[kAt + 8], 139) << "the first form's marker";
    EXPECT_EQ(v[kAt + 10], 0xE7);
    EXPECT_EQ(vl::LoadU16(&v[kAt + 16]), 0x1234);
    EXPECT_EQ(vl::LoadU16(&v[kAt + 41]), 0x5678);
    EXPECT_EQ(vl::LoadU16(&v[kAt + 67]), 0x3210);
    EXPECT_EQ(ShortTarget(v, kAt + 26), kAt + 150);
    EXPECT_EQ(ShortTarget(v, kAt + 74), kAt + 150);
    EXPECT_EQ(ShortTarget(v, kAt + 61), kAt + 100);
    // The template gets an address moved on from the found one: 0x0200 + 143 = 0x028F.
    EXPECT_EQ(vl::LoadU16(&v[kBonus + 44]), 0x0200 + 143);
    EXPECT_EQ(v[kBonus + 51], 0xEE);
    // HP Regeneration's first stage was written, then the block into the jump over its region.
    EXPECT_EQ(v[kStage + 5], 0xB1);
    // The block starts 36 bytes into the stage, at 536, and has to match its own search pattern
    // there, which is how a later run can recognise it.
    EXPECT_TRUE(std::equal(block->search.begin(), block->search.end(), v.begin() + kStage + 36));

    const Bytes& n = r["vmnpc.ovr"];
    // These bytes depend on the form that was found: the first form gives 3, 118 and its own byte
    // from offset 20, where the second form gives 0x90 at 11 and 13.
    EXPECT_EQ(n[kAt + 11], 3);
    EXPECT_EQ(n[kAt + 12], 118);
    EXPECT_EQ(n[kAt + 13], 0xEA);
    EXPECT_EQ(vl::LoadU16(&n[kAt + 24]), 0x7777);
    EXPECT_EQ(vl::LoadU16(&n[kAt + 35]), 0x7777);
    EXPECT_EQ(ShortTarget(n, kAt + 83), kAt + 150);
    EXPECT_EQ(ShortTarget(n, kAt + 69), kAt + 100);

    const Bytes& m = r["vmele.ovr"];
    EXPECT_EQ(m[kAt + 17], 0xE5);
    EXPECT_EQ(vl::LoadU16(&m[kAt + 29]), 0x4000) << "the data addresses follow the found code";
    EXPECT_EQ(m[kRet], 0xC3);
    const std::size_t rollsAt = kRolls + 50;
    // Both calls reach one routine from different places, so their distances differ: 1300 - 520 =
    // 780 here and 1300 - 611 = 689 for the next.
    EXPECT_EQ(NearTarget(m, rollsAt + 167 + 1), kRandomRoutine);
    EXPECT_EQ(NearTarget(m, rollsAt + 258 + 1), kRandomRoutine);
    EXPECT_EQ(vl::LoadU16(&m[rollsAt + 65]), 0x4321);
    EXPECT_EQ(vl::LoadU16(&m[rollsAt + 240]), 0x0602);
    // The word comes from the found code's open positions 10 and 11, which the patch has
    // overwritten by now, so the expected value is read from the original image.
    EXPECT_EQ(vl::LoadU16(&m[rollsAt + 93]), vl::LoadU16(&images["vmele.ovr"][rollsAt + 10]));
    EXPECT_TRUE(std::equal(marker->search.begin() + 4, marker->search.end(), m.begin() + kMarker + 54))
        << "the region ends four bytes into the marker";

    const Bytes& z = r["vmaze.ovr"];
    EXPECT_EQ(z[kAt + 2], 0xE3);
    // Both addresses are derived from the found word 0x0500, or 1280: 950 here and 952 in the next
    // check.
    EXPECT_EQ(vl::LoadU16(&z[kAt + 57]), 0x0500 - 330);
    EXPECT_EQ(vl::LoadU16(&z[kAt + 65]), 0x0500 - 328);

    const Bytes& l = r["vpclv.ovr"];
    EXPECT_EQ(vl::LoadU16(&l[kAt + 59]), 0x0200);
    EXPECT_EQ(vl::LoadU16(&l[kLevelUp + 7]), 0x0300 + 199);
    EXPECT_EQ(l[kLevelUp + 40], 0xE9);
    EXPECT_EQ(NearTarget(l, kLevelUp + 45), kLevelUp + 154);
    EXPECT_EQ(vl::LoadU16(&r["ds.exe"][kAt + 28]), vl::LoadU16(&images["ds.exe"][kAt + 40]));

    // Filled code must be recognised as applied although it holds values from this game, and a
    // second apply must change no byte.
    EXPECT_EQ(ApplyPatch(24, kPatchFlagQuery), kPatchAlreadyApplied);
    EXPECT_EQ(ApplyPatch(24, kPatchFlagApply), kPatchAlreadyApplied);
    EXPECT_EQ(Read(), r);
}

TEST_F(ExtraFeatures, TheNpcWordIsRememberedAcrossFormsAndRunsOfOneGame) {
    WriteGame(0, 0x7777);
    ASSERT_EQ(ApplyPatch(24, kPatchFlagApply), kPatchApplied);
    // Writing the game anew puts unpatched code back under the same patcher, now in the second
    // form and with another word. The word from the first run must still win.
    WriteGame(1, 0x2222);
    ASSERT_EQ(ApplyPatch(24, kPatchFlagApply), kPatchApplied);
    Bytes n = fixtures::ReadFile(path("vmnpc.ovr"));
    EXPECT_EQ(n[kAt + 11], 0x90) << "the second form";
    EXPECT_EQ(n[kAt + 13], 0x90);
    EXPECT_EQ(vl::LoadU16(&n[kAt + 24]), 0x7777);
    // Another game's patcher takes the word of its own files.
    SetUpGame(kGameW7Dos);
    WriteGame(1, 0x2222);
    ASSERT_EQ(ApplyPatch(24, kPatchFlagApply), kPatchApplied);
    n = fixtures::ReadFile(path("vmnpc.ovr"));
    EXPECT_EQ(vl::LoadU16(&n[kAt + 24]), 0x2222);
}

TEST_F(ExtraFeatures, AMissingRandomRoutineMarkerOrRegenerationCodeWritesNothing) {
    struct Case {
        const char* what;
        std::string file;
        std::size_t at;
    } cases[] = {
        {"the random routine's call", "vmele.ovr", kRandomCall + 3},
        {"the marker", "vmele.ovr", kMarker + 52},
        {"HP Regeneration's first stage", "vpcvw.ovr", kStage + 2},
    };
    for (const Case& c : cases) {
        SetUpGame(kGameW7Dos);
        WriteGame(0, 0x7777);
        Bytes broken = images[c.file];
        // Flipping bits with a nonzero mask always changes the byte, and each chosen offset is a
        // fixed one, so the pattern can no longer match.
        broken[c.at] ^= 0x55;
        fixtures::WriteFile(path(c.file), broken);
        EXPECT_EQ(ApplyPatch(24, kPatchFlagApply), kPatchPatchError) << c.what;
        // With the damaged file taken into the images, one comparison shows that neither this file
        // nor any other was written, even where its own steps would have matched.
        images[c.file] = broken;
        EXPECT_EQ(Read(), images) << c.what;
    }
}

} // namespace
