/*
 * Checks the patch tables as data and runs patch bodies against small program files. The
 * PatchTables tests need no game: they look bodies up by id and examine their steps, or hand a
 * table to FindUnrevertibleStep. The PatchBodies tests first call SetUpGame, which makes a
 * temporary folder and selects the patcher for it, then write program images, run patches by id
 * and compare statuses and file bytes. Several replace the body of an id with a table of a few
 * bytes through SetPatchBodyOverride, which stays in force until TearDown takes it back.
 */
#include "w7/programs/CharacterDisplayPatch.h"
#include "w7/programs/CombatDisplayPatch.h"
#include "w7/programs/ExtraFeaturesPatches.h"
#include "w7/programs/ItemPowerPatch.h"
#include "w7/programs/PatchCatalogue.h"
#include "w7/programs/PatchTables.h"
#include "w7/programs/W6W7PatcherBaseDos.h"
#include "w7/programs/W7GameTables.h"

#include "platform/ByteOrder.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W7ProgramFixtures.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <set>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Holds the game description that the patcher works from. A test picks its game by calling
// SetUpGame itself, and calls it again for each further game.
class PatchBodies : public ::testing::Test {
protected:
    void SetUpGame(int kind, const std::wstring& exe = L"\\ds.exe") {
        folder = fixtures::MakeTempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        game = W7ProgramGame();
        // Widens the folder name char by char, which suits ASCII paths alone.
        game.gameFolder = std::wstring(folder.begin(), folder.end());
        game.kind = kind;
        game.exeName = exe;
        game.report = &report;
        SetPatcherGame(game);
    }
    void TearDown() override {
        // The overrides are addresses of tables, some of them locals of a test body that has
        // returned by now. They are cleared for every id, so that no later test runs a patch from
        // a dead table.
        for (int id = 0; id < kPatchCount; ++id)
            SetPatchBodyOverride(id, nullptr);
        DeletePatcher();
    }
    std::string path(const std::string& name) const { return folder + "/" + name; }

    std::string folder;
    W7ProgramGame game;
    std::vector<ProgramFileReport> report;
};

// Every target file of every patch of the game is present (random code), so an Unsupported status can
// only come from missing patch bytes, not from a missing file. (The record patches 0 and 1 need the
// store's records, which this game has none of.)
TEST_F(PatchBodies, PatchesWhoseBytesAreNotCarriedAreUnsupportedEvenWithTheirFilesPresent) {
    struct Game {
        int kind;
        const wchar_t* exe;
        // Ids that must report some status other than kPatchUnsupported; every other id below
        // kPatchCount must report exactly that one.
        std::set<int> runnable;
    } games[] = {
        {kGameW6, L"\\wroot.exe", {13}},
        {kGameW7Dos, L"\\ds.exe", {12, 13}},
        {kGameW7Gold, L"\\wizardry.exe", {13, 14}},
    };
    for (const Game& g : games) {
        SetUpGame(g.kind, g.exe);
        for (int id = 0; id < kPatchCount; ++id) {
            std::vector<std::wstring> files;
            ListPatchFiles(id, files);
            for (const std::wstring& name : files) {
                fixtures::ProgramImage image(std::uint32_t(id + 1));
                image.filler(4096);
                std::string file(name.begin(), name.end());
                // Patch file names begin with a backslash, and path() puts its own separator in
                // front.
                if (!file.empty() && file[0] == '\\')
                    file.erase(0, 1);
                fixtures::WriteFile(path(file), image.bytes());
            }
        }
        // A separate loop, so that the files of all patches exist before the first status is
        // asked.
        for (int id = 0; id < kPatchCount; ++id) {
            int status = GetPatchStatus(id);
            if (g.runnable.count(id))
                EXPECT_NE(status, kPatchUnsupported) << g.kind << " patch " << id;
            else
                EXPECT_EQ(status, kPatchUnsupported) << g.kind << " patch " << id;
        }
    }
}

TEST(PatchTables, EveryPatchHasATableAndReversibleTablesCanGiveBackWhatTheyWrite) {
    for (int id = 2; id < kPatchCount; ++id) {
        const PatchBodyData* body = FindPatchBody(id);
        ASSERT_NE(body, nullptr) << id;
        // Every game that has the patch has at least one step in its table.
        for (int kind : {kGameW6, kGameW7Dos, kGameW7Gold}) {
            // A null entry means the game lacks this patch, so its table needs no step for it.
            if (!GetPatchCatalogueEntry(id).files[kind])
                continue;
            // The kind is an index, while steps name their games as bits, since one step can serve
            // several, as the W6 and W7 DOS step of body 25 does.
            int bit = kind == kGameW6 ? kPatchOnW6 : kind == kGameW7Dos ? kPatchOnW7Dos : kPatchOnGold;
            bool any = false;
            for (int i = 0; i < body->stepCount; ++i)
                any |= (body->steps[i].games & bit) != 0;
            EXPECT_TRUE(any) << "patch " << id << " game " << kind;
        }
        if (GetPatchCatalogueEntry(id).reversible) {
            // -1 means that no step writes over a byte its search leaves open; otherwise the
            // result is the index of such a step.
            EXPECT_EQ(FindUnrevertibleStep(*body), -1) << id;
        }
    }
}

// The stack displacement of a store that the patch turns into NOPs: left open in the search it would stay
// NOPs after a revert; compared, the revert restores it.
// The steps of the display, item power, feature and encumbrance bodies as the bodies take them: games,
// search length and template length (0: none).
TEST(PatchTables, TheLastBodiesTablesCarryTheStepsTheBodiesTake) {
    struct Step {
        int games, length, templ;
    };
    const int w6 = kPatchOnW6, dos = kPatchOnW7Dos, gold = kPatchOnGold;
    const Step bonus = {dos, kFeatureBonusSearchSize, kFeatureBonusTemplateSize};
    const Step overlay = {w6, kOverlayConditionsSearchSize, kOverlayConditionsTemplateSize};
    const Step priorities = {dos, kConditionPrioritiesSize, kConditionPrioritiesSize};
    // Keys are patch ids, and the order of the steps counts, as entry i is compared with step i of
    // the table. A step added, dropped or moved in one of these tables has to be changed here as
    // well.
    const std::map<int, std::vector<Step>> bodies = {
        {5,
         {{w6, kW6ItemPowerSearchSize, kW6ItemPowerTemplateSize},
          {dos, kW7ItemPowerSearchSize, kW7ItemPowerBlocksSize},
          {gold, kGoldItemPowerSearchSize, kGoldItemPowerTemplateSize},
          {gold, kGoldItemPowerBeforeSize, 0},
          {gold, kGoldItemPowerTableHeadSize, 0}}},
        {24,
         {{dos, kViewFeaturesSearchSize, kViewFeaturesTemplateSize},
          {dos, kViewFeaturesSecondSearchSize, kViewFeaturesTemplateSize},
          {dos, kNpcFeaturesSearchSize, kNpcFeaturesTemplateSize},
          {dos, kNpcFeaturesSearchSize, kNpcFeaturesTemplateSize},
          {dos, kMeleeFeaturesSearchSize, kMeleeFeaturesTemplateSize},
          {dos, kMazeFeaturesSize, kMazeFeaturesSize},
          {dos, kMeleeRollsSearchSize, kMeleeRollsTemplateSize},
          {dos, kMeleeRollsMarkerSize, 0},
          bonus,
          bonus,
          bonus,
          {dos, kRegenerationFeatureBlockSize, 0},
          {dos, kLevelUpFeaturesSearchSize, kLevelUpFeaturesTemplateSize}}},
        {25,
         {{w6 | dos, kPercentDivisionPatternSize, 0},
          {w6, kPortraitConditionsSearchSize, kPortraitConditionsTemplateSize},
          {w6, kW6ConditionIconTableSize, 0},
          overlay,
          overlay,
          overlay,
          overlay,
          overlay,
          overlay,
          overlay,
          priorities,
          priorities,
          {dos, kW7ConditionTablesSize, 0}}},
        {27, {{w6, kEncumbranceSearchSize, kEncumbranceBlockSize}}},
        {31,
         {{dos, kCombatDisplaySearchSize, kCombatDisplayBlocksSize},
          {dos, kCombatDisplayCallsSearchSize, 0}}},
    };
    for (const auto& [id, steps] : bodies) {
        const PatchBodyData* body = FindPatchBody(id);
        ASSERT_NE(body, nullptr) << id;
        // Has to stop the test on a mismatch, since the loop below indexes both lists by the
        // table's count.
        ASSERT_EQ(body->stepCount, int(steps.size())) << id;
        for (int i = 0; i < body->stepCount; ++i) {
            const PatchStepData& step = body->steps[i];
            EXPECT_EQ(step.games, steps[std::size_t(i)].games) << id << " step " << i;
            EXPECT_EQ(step.length, steps[std::size_t(i)].length) << id << " step " << i;
            // A step without a template has a null pointer here and counts as length 0.
            EXPECT_EQ(step.templ ? step.templ->length : 0, steps[std::size_t(i)].templ)
                << id << " step " << i;
        }
    }
}

TEST(PatchTables, AWrittenWildcardIsFoundUnrevertible) {
    // The two tables differ at byte 2 alone, 0xAB against 1. The search has 0xF8 there, the
    // displacement of MOV word [BP-8],1, and the patch writes a NOP over it. If it is not
    // compared, its old value is lost, so the first table gives step 0 and the second -1.
    const std::uint8_t open[5] = {1, 1, 0xAB, 1, 1};
    const std::uint8_t compared[5] = {1, 1, 1, 1, 1};
    const std::uint8_t search[5] = {0xC7, 0x46, 0xF8, 0x01, 0x00};
    const std::uint8_t nops[5] = {0x90, 0x90, 0x90, 0x90, 0x90};
    const PatchStepData bad[] = {
        {kPatchOnW7Dos, L"\\x.ovr", open, search, open, nops, 5, {}, {}, 0, nullptr}};
    const PatchStepData good[] = {
        {kPatchOnW7Dos, L"\\x.ovr", compared, search, compared, nops, 5, {}, {}, 0, nullptr}};
    EXPECT_EQ(FindUnrevertibleStep(PatchBodyData{11, PatchRepeat::Once, bad, 1, false}), 0);
    EXPECT_EQ(FindUnrevertibleStep(PatchBodyData{11, PatchRepeat::Once, good, 1, false}), -1);
}

// The Gold switch over entity kinds: SUB [EBP+d32],2 / CMP [EBP+d32],6 / JA rel32.
Bytes GoldSwitch(std::uint32_t displacement) {
    // 0xFFFFFEF0 is -272, so both instructions work on [EBP-110h]. The JA opcode is at bytes 14
    // and 15 and its displacement at 16 to 19, low byte first, which makes 20 bytes in all.
    Bytes code = {0x83, 0xAD, 0xF0, 0xFE, 0xFF, 0xFF, 0x02, 0x83,
                  0xBD, 0xF0, 0xFE, 0xFF, 0xFF, 0x06, 0x0F, 0x87};
    for (int i = 0; i < 4; ++i)
        code.push_back(std::uint8_t(displacement >> (8 * i)));
    return code;
}

TEST_F(PatchBodies, GoldEntityRemappingTakesTheDefaultBranchAndKnowsTheEarlierForm) {
    SetUpGame(kGameW7Gold, L"\\wizardry.exe");
    fixtures::ProgramImage exe(3);
    exe.filler(200, {0x83});
    std::size_t at = exe.plant(GoldSwitch(0x1234));
    exe.filler(200, {0x83});
    fixtures::WriteFile(path("wizardry.exe"), exe.bytes());

    EXPECT_EQ(ApplyPatch(13, kPatchFlagQuery), kPatchCanApply);
    EXPECT_EQ(ApplyPatch(13, kPatchFlagApply), kPatchApplied);
    Bytes patched = fixtures::ReadFile(path("wizardry.exe"));
    Bytes expected = exe.bytes();
    // 0F 87 becomes 90 E9, two bytes for two. Either jump ends at at + 20 and leads to at + 20 +
    // 0x1234.
    expected[at + 14] = 0x90;
    expected[at + 15] = 0xE9; // the 32-bit displacement behind it is the JA's, so the target stays
    EXPECT_EQ(patched, expected);
    EXPECT_EQ(ApplyPatch(13, kPatchFlagQuery), kPatchAlreadyApplied);
    EXPECT_EQ(ApplyPatch(13, kPatchFlagApply), kPatchAlreadyApplied);
    EXPECT_EQ(fixtures::ReadFile(path("wizardry.exe")), expected);

    // A program patched the earlier way (JMP where the JA began, NOP behind) counts as applied, untouched.
    Bytes earlier = exe.bytes();
    earlier[at + 14] = 0xE9;
    earlier[at + 15] = 0x34;
    earlier[at + 16] = 0x12;
    earlier[at + 17] = 0x00;
    earlier[at + 18] = 0x00;
    earlier[at + 19] = 0x90;
    fixtures::WriteFile(path("wizardry.exe"), earlier);
    EXPECT_EQ(ApplyPatch(13, kPatchFlagApply), kPatchAlreadyApplied);
    EXPECT_EQ(fixtures::ReadFile(path("wizardry.exe")), earlier);

    // NOPs alone match neither the unpatched nor a patched form, which has to be an error and not
    // pass for an applied patch.
    fixtures::WriteFile(path("wizardry.exe"), Bytes(300, 0x90));
    EXPECT_EQ(ApplyPatch(13, kPatchFlagApply), kPatchPatchError);
}

// A template step in the manner of the Bard's Music and Attacks per Round patches: a block of its own,
// filled from the found code, with a way back for a revert.
//   unpatched: B8 w16 | 8B 46 d8 | E8 rel16 | 90 90 90
//   patched:   BA w16+100 | 8A 4E d8 | E9 rel16' | 33 C0 C3   (the JMP goes where the CALL went)
const std::uint8_t kToggleMask[12] = {1, 0, 0, 1, 1, 0, 1, 0, 0, 1, 1, 1};
// The zeros stand where the mask is 0; those bytes are not compared and may hold other values in
// the file.
const std::uint8_t kToggleSearch[12] = {0xB8, 0, 0, 0x8B, 0x46, 0, 0xE8, 0, 0, 0x90, 0x90, 0x90};
const std::uint8_t kToggleCodes[12] = {1, 0, 0, 1, 1, 0, 1, 0, 0, 1, 1, 1};
const std::uint8_t kToggleTemplate[12] = {0xBA, 0, 0, 0x8A, 0x4E, 0, 0xE9, 0, 0, 0x33, 0xC0, 0xC3};
// An entry gives the place and width in the new code, the source, its offset in the found code and
// three addends. The first takes 0x1234 from found byte 1, adds 100 and stores 0x1298 at template
// byte 1. The last works out where the found CALL leads and stores the displacement that leads
// there from the JMP.
const PatchFieldFill kToggleFills[] = {
    {1, 2, PatchFillSource::FoundWord, 1, {100, 100, 100}},
    {5, 1, PatchFillSource::FoundByte, 5, {0, 0, 0}},
    {7, 2, PatchFillSource::FoundRel16Target, 7, {0, 0, 0}},
};
// The way back reads the patched code and takes the 100 off again: 0x1298 becomes 0x1234. The
// other two fields sit at the same offsets in both forms, so their entries serve both directions.
const PatchFieldFill kToggleRevertFills[] = {
    {1, 2, PatchFillSource::FoundWord, 1, {-100, -100, -100}},
    {5, 1, PatchFillSource::FoundByte, 5, {0, 0, 0}},
    {7, 2, PatchFillSource::FoundRel16Target, 7, {0, 0, 0}},
};
const PatchTemplateData kToggleTemplateData = {kToggleTemplate,    12, kToggleFills, 3, 0, 0,
                                               kToggleRevertFills, 3};
const PatchStepData kToggleSteps[] = {{kPatchOnW6 | kPatchOnW7Dos,
                                       L"\\vmexe.ovr",
                                       kToggleMask,
                                       kToggleSearch,
                                       kToggleCodes,
                                       kToggleTemplate,
                                       12,
                                       {},
                                       {},
                                       0,
                                       &kToggleTemplateData}};
const PatchBodyData kToggleBody = {12, PatchRepeat::Once, kToggleSteps, 1, false};

TEST_F(PatchBodies, ATemplatePatchRevertsOnlyWhenARevertIsAsked) {
    SetUpGame(kGameW7Dos);
    SetPatchBodyOverride(12, &kToggleBody);
    // The code starts at byte 2, and the 0x55 around it shows that nothing outside its 12 bytes is
    // written. The call at 8 leads to 27, past the end of this 15-byte file; the patch applies all
    // the same, so the target need not exist.
    Bytes original = {0x55, 0x55, 0xB8, 0x34, 0x12, 0x8B, 0x46, 0xFA,
                      0xE8, 0x10, 0x00, 0x90, 0x90, 0x90, 0x55};
    fixtures::WriteFile(path("vmexe.ovr"), original);

    EXPECT_EQ(ApplyPatch(12, kPatchFlagApply), kPatchApplied);
    const Bytes applied = fixtures::ReadFile(path("vmexe.ovr"));
    // 0x1234 + 100, the local kept, and the jump lands where the call went (offset 11 + 0x10).
    EXPECT_EQ(applied, (Bytes{0x55, 0x55, 0xBA, 0x98, 0x12, 0x8A, 0x4E, 0xFA, 0xE9, 0x10, 0x00, 0x33, 0xC0,
                              0xC3, 0x55}));

    // Applying a patched file leaves it patched.
    EXPECT_EQ(ApplyPatch(12, kPatchFlagApply), kPatchAlreadyApplied);
    EXPECT_EQ(fixtures::ReadFile(path("vmexe.ovr")), applied);

    EXPECT_EQ(ApplyPatch(12, kPatchFlagRevert), kPatchReverted);
    EXPECT_EQ(fixtures::ReadFile(path("vmexe.ovr")), original);
    EXPECT_EQ(ApplyPatch(12, kPatchFlagRevert), kPatchAlreadyApplied); // nothing to take back
    EXPECT_EQ(fixtures::ReadFile(path("vmexe.ovr")), original);
    // A second round from the reverted file gives the same bytes as the first, so the revert has
    // lost nothing that the patch needs.
    EXPECT_EQ(ApplyPatch(12, kPatchFlagApply), kPatchApplied);
    EXPECT_EQ(fixtures::ReadFile(path("vmexe.ovr")), applied);
}

TEST_F(PatchBodies, AFillThatWouldReadOutsideTheFileFailsWithoutWriting) {
    SetUpGame(kGameW7Dos);
    // The code sits at offset 0 of the file, so this fill would take its word from offset -40. The
    // search does match, and the failure must come before anything is written.
    const PatchFieldFill before[] = {{1, 2, PatchFillSource::FoundWord, -40, {0, 0, 0}}};
    const PatchTemplateData data = {kToggleTemplate, 12, before, 1, 0, 0, nullptr, 0};
    const PatchStepData steps[] = {{kPatchOnW7Dos,
                                    L"\\vmexe.ovr",
                                    kToggleMask,
                                    kToggleSearch,
                                    kToggleCodes,
                                    kToggleTemplate,
                                    12,
                                    {},
                                    {},
                                    0,
                                    &data}};
    const PatchBodyData body = {12, PatchRepeat::Once, steps, 1, false};
    SetPatchBodyOverride(12, &body);
    const Bytes original = {0xB8, 0x34, 0x12, 0x8B, 0x46, 0xFA, 0xE8, 0x10, 0x00, 0x90, 0x90, 0x90};
    fixtures::WriteFile(path("vmexe.ovr"), original);
    EXPECT_EQ(ApplyPatch(12, kPatchFlagApply), kPatchPatchError);
    EXPECT_EQ(fixtures::ReadFile(path("vmexe.ovr")), original);
}

// Two releases of the Gold program: the first form finds nothing and leaves no trace, the second applies;
// its NOPs replace a store whose displacement is compared, so a revert restores it.
TEST_F(PatchBodies, ASecondReleaseFormAppliesAndRevertsItsDisplacement) {
    SetUpGame(kGameW7Gold, L"\\wizardry.exe");
    // The releases differ in the instruction before the store (8-bit and 32-bit frame displacements),
    // which both forms compare and keep, so each recognises only its own patched code.
    const std::uint8_t firstSearch[6] = {0x8B, 0x45, 0xC7, 0x45, 0xEC, 0x01};
    // Byte 1 is 0x45 in one form and 0x85 in the other, before and after patching. If it were left
    // open, the NOPs of one form would pass for those of the other, and a revert could put the
    // wrong store back.
    const std::uint8_t firstPatched[6] = {0x8B, 0x45, 0x90, 0x90, 0x90, 0x90};
    const std::uint8_t secondSearch[6] = {0x8B, 0x85, 0xC7, 0x85, 0x7C, 0xFF};
    const std::uint8_t secondPatched[6] = {0x8B, 0x85, 0x90, 0x90, 0x90, 0x90};
    const std::uint8_t compared[6] = {1, 1, 1, 1, 1, 1};
    // With a null file name the step works on the game's own program, here wizardry.exe. The
    // number before the last field tells the forms apart, 0 for the first release and 1 for the
    // second.
    const PatchStepData steps[] = {
        {kPatchOnGold, nullptr, compared, firstSearch, compared, firstPatched, 6, {}, {}, 0, nullptr},
        {kPatchOnGold, nullptr, compared, secondSearch, compared, secondPatched, 6, {}, {}, 1, nullptr},
    };
    const PatchBodyData body = {11, PatchRepeat::Once, steps, 2, false};
    ASSERT_EQ(FindUnrevertibleStep(body), -1);
    SetPatchBodyOverride(11, &body);
    // The second form matches from byte 1. Bytes 3 to 6 become NOPs, while 7 to 9 lie outside the
    // pattern and stay.
    const Bytes original = {0x00, 0x8B, 0x85, 0xC7, 0x85, 0x7C, 0xFF, 0xFF, 0xFF, 0x01};
    fixtures::WriteFile(path("wizardry.exe"), original);
    EXPECT_EQ(ApplyPatch(11, kPatchFlagApply), kPatchApplied);
    EXPECT_EQ(fixtures::ReadFile(path("wizardry.exe")),
              (Bytes{0x00, 0x8B, 0x85, 0x90, 0x90, 0x90, 0x90, 0xFF, 0xFF, 0x01}));
    EXPECT_EQ(ApplyPatch(11, kPatchFlagRevert), kPatchReverted);
    EXPECT_EQ(fixtures::ReadFile(path("wizardry.exe")), original);
}

// Write codes first, then fields of the patched bytes computed from the code found (the unarmed damage
// patch keeps the displacement of the hand entry this way).
TEST_F(PatchBodies, CodesWithFillsUseTheValuesOfTheUnpatchedCode) {
    SetUpGame(kGameW7Dos);
    const std::uint8_t mask[6] = {1, 0, 0, 1, 0, 0};
    const std::uint8_t search[6] = {0xA1, 0, 0, 0xC6, 0, 0};
    const std::uint8_t codes[6] = {1, 0, 0, 1, 0, 0};
    const std::uint8_t replacement[6] = {0xA0, 0, 0, 0xC7, 0, 0};
    // Stores the word at found byte 1 plus 17 at byte 4: 0x0200 + 17 = 0x0211, in the file as 11
    // 02. Bytes 1 and 2 have write code 0 and no fill, so they stay as found.
    const PatchFieldFill fills[] = {{4, 2, PatchFillSource::FoundWord, 1, {17, 17, 17}}};
    // There is no template here: the new bytes come from the replacement and its write codes, and
    // the fill goes on top.
    const PatchTemplateData data = {nullptr, 0, fills, 1, 0, 0, nullptr, 0};
    const PatchStepData steps[] = {
        {kPatchOnW7Dos, nullptr, mask, search, codes, replacement, 6, {}, {}, 0, &data}};
    const PatchBodyData body = {2, PatchRepeat::Once, steps, 1, false};
    SetPatchBodyOverride(2, &body);
    fixtures::WriteFile(path("ds.exe"), {0xA1, 0x00, 0x02, 0xC6, 0x00, 0x00});
    EXPECT_EQ(ApplyPatch(2, kPatchFlagApply), kPatchApplied);
    EXPECT_EQ(fixtures::ReadFile(path("ds.exe")), (Bytes{0xA0, 0x00, 0x02, 0xC7, 0x11, 0x02}));
    EXPECT_EQ(ApplyPatch(2, kPatchFlagQuery), kPatchAlreadyApplied);
}

TEST_F(PatchBodies, AnAppliedLevelUpMagicBlockIsRecognisedAndItsPlaceRecorded) {
    for (int kind : {kGameW6, kGameW7Dos}) {
        SetUpGame(kind, kind == kGameW6 ? L"\\wroot.exe" : L"\\ds.exe");
        const char* name = kind == kGameW6 ? "wpcvw.ovr" : "vpclv.ovr";
        fixtures::ProgramImage overlay(5);
        overlay.filler(300, {0xE9});
        fixtures::WriteFile(path(name), overlay.bytes());
        // Without the block in the file there is no place to report, and -1 says so.
        EXPECT_EQ(GetPatchStatus(36), kPatchUnsupported);
        EXPECT_EQ(GetPatchDataOffset(36), -1);

        const std::uint8_t* block = GetPatchTableData(36);
        ASSERT_NE(block, nullptr);
        // The block is appended at the end of the image, so its start is the new size less its own
        // length.
        std::size_t at =
            overlay.raw(Bytes(block, block + kLevelUpMagicBlockSize)).size() - kLevelUpMagicBlockSize;
        overlay.filler(20);
        fixtures::WriteFile(path(name), overlay.bytes());
        // The status was already asked for the file without the block; the reset makes the patcher
        // look at the new file.
        ResetPatchStatuses();
        EXPECT_TRUE(IsPatchApplied(36));
        EXPECT_EQ(GetPatchDataOffset(36), int(at));
        EXPECT_EQ(ApplyPatch(36, kPatchFlagApply), kPatchAlreadyApplied);
        EXPECT_EQ(fixtures::ReadFile(path(name)), overlay.bytes());
        ResetPatchStatuses();
        EXPECT_EQ(GetPatchDataOffset(36), int(at)); // kept across a reset
    }
}

// The rule tables find the level-up magic table inside an applied block and write it back there.
TEST_F(PatchBodies, TheLevelUpMagicTableIsReadAndWrittenInsideAnAppliedBlock) {
    SetUpGame(kGameW7Dos);
    fixtures::ProgramImage overlay(8);
    overlay.filler(100, {0xE9});
    const std::uint8_t* block = GetPatchTableData(36);
    Bytes own(block, block + kLevelUpMagicBlockSize);
    own[kLevelUpMagicTableOffset + 3] = 7; // the file's table differs from the defaults
    const std::size_t at = overlay.size();
    overlay.raw(own).filler(50);
    fixtures::WriteFile(path("vpclv.ovr"), overlay.bytes());

    W7GameTables tables;
    tables.SetGame(game);
    // Load and save are given these bytes in memory, and the test reads the change back from the
    // vector, not from disk.
    Bytes file = fixtures::ReadFile(path("vpclv.ovr"));
    tables.LoadLevelUpMagic(file);
    EXPECT_EQ(tables.hasClassLevelUpMagic, 1);
    EXPECT_EQ(tables.classLevelUpMagic[3], 7);
    // Entry 14 * 7 + 13 = 111 is changed after loading, so finding 4 there afterwards shows that
    // the table goes back to the place it was read from.
    tables.classLevelUpMagic[14 * 7 + 13] = 4;
    ASSERT_EQ(tables.SaveLevelUpMagic(file), 1);
    EXPECT_EQ(file[at + kLevelUpMagicTableOffset + 14 * 7 + 13], 4);
}

TEST_F(PatchBodies, PercentDivisionFixHandlesOneOccurrencePerCall) {
    SetUpGame(kGameW7Dos);
    // Of the 37 bytes eight are compared, 0 to 4 and 20 to 22; the rest keep mask 0.
    Bytes pattern(37, 0x00);
    Bytes mask(37, 0);
    const std::uint8_t code[] = {0xB8, 0x48, 0x02, 0xF7, 0x6E}; // MOV AX, 584 / IMUL word [BP+d]
    for (int i = 0; i < 5; ++i) {
        pattern[std::size_t(i)] = code[i];
        mask[std::size_t(i)] = 1;
    }
    pattern[20] = 0x64; // ... 100, then CWD / IDIV
    pattern[22] = 0xF7;
    mask[20] = mask[21] = mask[22] = 1;
    fixtures::ProgramImage overlay(6);
    overlay.filler(40, {0xB8});
    std::size_t first = overlay.plant(
        [&] {
            Bytes p = pattern;
            // The pattern keeps 0 at byte 21, while the planted code has 0x99, a CWD, which is the
            // byte that the fix turns into a NOP.
            p[21] = 0x99;
            return p;
        }(),
        mask);
    overlay.filler(40, {0xB8});
    std::size_t second = overlay.plant(
        [&] {
            Bytes p = pattern;
            p[21] = 0x99;
            return p;
        }(),
        mask);
    fixtures::WriteFile(path("vpcvw.ovr"), overlay.bytes());

    // The unchecked cast holds because SetUpGame chose a DOS game.
    auto& patcher = static_cast<CW6W7PatcherBaseDos&>(*GetPatcher());
    EXPECT_EQ(patcher.ApplyPercentDivisionFix(L"\\vpcvw.ovr", pattern.data(), mask.data(), 0), kPatchApplied);
    // The second call must pass over the place just handled although nothing has been committed
    // yet, so calls build on each other's changes. The third finds no place left and reports that.
    EXPECT_EQ(patcher.ApplyPercentDivisionFix(L"\\vpcvw.ovr", pattern.data(), mask.data(), 0), kPatchApplied);
    EXPECT_EQ(patcher.ApplyPercentDivisionFix(L"\\vpcvw.ovr", pattern.data(), mask.data(), 0),
              kPatchAlreadyApplied);
    EXPECT_EQ(patcher.CommitPatchedFiles(0), kPatchApplied);
    Bytes patched = fixtures::ReadFile(path("vpcvw.ovr"));
    EXPECT_EQ(patched[first + 21], 0x90);
    EXPECT_EQ(patched[second + 21], 0x90);
}

} // namespace
