/*
 * Tests the patch engine from the bottom up: single descriptors on bytes in memory, then whole
 * runs by patch id on files in a temporary folder, then the catalogue of names, order and files.
 * Runs go through one global patcher, which SetPatcherGame prepares and DeletePatcher removes. A
 * run matches its search bytes, changes a cached copy of the file and writes to disk only when it
 * commits, and its status is stored until ResetPatchStatuses.
 */
#include "w7/programs/PatchCatalogue.h"
#include "w7/programs/PatchDescriptor.h"
#include "w7/programs/W7PatcherDos.h"

#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W7ProgramFixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The code in the mask picks the fix-up: both operand bytes carry code 2, so deltas[2] and
// widths[2] describe them as one two-byte little-endian number to which 32 is added. Code 1 marks
// a byte that is compared and written as it stands.
TEST(PatchDescriptor, FixupsAddAndTheReversedDescriptorSubtracts) {
    // One array as mask and write codes: the two fix-up bytes are wildcards in the search.
    const std::uint8_t codes[4] = {1, 2, 2, 1};
    const std::uint8_t search[4] = {0xE9, 0, 0, 0x90};
    const std::uint8_t patched[4] = {0xE9, 0, 0, 0x90};
    PatchDescriptor d;
    d.Init(codes, search, codes, patched, 4, L"\\x.ovr");
    d.deltas[2] = 32;
    d.widths[2] = 2;
    Bytes data = {0x11, 0xE9, 0xF0, 0xFF, 0x90};
    std::uint8_t* at = FindMaskedPattern(data.data(), data.size(), d);
    ASSERT_EQ(at, data.data() + 1);
    WritePatchBytes(at, data.data() + data.size(), d);
    EXPECT_EQ(data, (Bytes{0x11, 0xE9, 0x10, 0x00, 0x90})); // 0xFFF0 + 32 wraps to 0x0010
    // Reversing exchanges the two byte sets and the sign of the delta. The subtraction wraps as
    // the addition did, so 0x0010 - 32 gives 0xFFF0 again.
    d.Reverse();
    WritePatchBytes(at, data.data() + data.size(), d);
    EXPECT_EQ(data, (Bytes{0x11, 0xE9, 0xF0, 0xFF, 0x90}));
}

// The opcode and its operand do not stay in place here: CC A7 moves up one byte to make room for
// the 0x03 after 0xEB. The patched bytes thus still hold the operand, and the way back needs no
// saved copy of it. The closing 0x59 does not survive in the patched bytes, yet it has to return.
TEST(PatchDescriptor, CallJumpExchangeKeepsTheOperandForTheWayBack) {
    const std::uint8_t codes[4] = {0xAA, 0, 0, 0};
    const std::uint8_t there[4] = {0xEB, 0, 0, 0};
    const std::uint8_t back[4] = {0xE8, 0, 0, 0};
    PatchDescriptor d;
    d.Init(codes, back, codes, there, 4, L"\\x.ovr");
    Bytes data = {0xE8, 0xCC, 0xA7, 0x59};
    WritePatchBytes(data.data(), data.data() + 4, d);
    EXPECT_EQ(data, (Bytes{0xEB, 0x03, 0xCC, 0xA7}));
    d.Reverse();
    WritePatchBytes(data.data(), data.data() + 4, d);
    EXPECT_EQ(data, (Bytes{0xE8, 0xCC, 0xA7, 0x59}));
    // Never past the end it is given.
    Bytes shortData = {0xE8, 0xCC};
    // A second Reverse puts the descriptor back in its forward direction, the one that fits 0xE8.
    // With two bytes left where four are needed, not even the opcode may change, since a
    // half-written exchange could not be undone.
    d.Reverse();
    WritePatchBytes(shortData.data(), shortData.data() + 2, d);
    EXPECT_EQ(shortData, (Bytes{0xE8, 0xCC}));
}

// Gives a test its own folder, named after the test, and a game that reports into the fixture's
// vector. The global patcher is deleted in TearDown, because the game it was given points to that
// vector, which ends with the fixture.
class PatchRun : public ::testing::Test {
protected:
    // Not the gtest SetUp hook: a test has to call it before it touches a path or a patch, since
    // the game kind and the executable differ between tests.
    void SetUpGame(int kind, const std::wstring& exe = L"\\ds.exe") {
        folder = fixtures::MakeTempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Widens the path one char at a time, which holds only for plain ASCII folder names.
        game.gameFolder = std::wstring(folder.begin(), folder.end());
        game.kind = kind;
        game.exeName = exe;
        game.report = &report;
        SetPatcherGame(game);
    }
    void TearDown() override { DeletePatcher(); }
    std::string path(const std::string& name) const { return folder + "/" + name; }

    std::string folder;
    W7ProgramGame game;
    std::vector<ProgramFileReport> report;
};

TEST_F(PatchRun, IntroBypassQueriesAppliesAndRevertsByteIdentically) {
    SetUpGame(kGameW7Dos);
    const Bytes original = fixtures::BuildIntroOverlay();
    // Written in upper case here and in lower case in other tests; the engine has to find the file
    // either way.
    fixtures::WriteFile(path("VBASE.OVR"), original);

    // A query tells whether the search bytes are there and must leave the file as it was.
    EXPECT_EQ(ApplyPatch(12, kPatchFlagQuery), kPatchCanApply);
    EXPECT_FALSE(IsPatchApplied(12));
    EXPECT_EQ(fixtures::ReadFile(path("VBASE.OVR")), original);

    EXPECT_EQ(ApplyPatch(12, kPatchFlagApply), kPatchApplied);
    Bytes patched = fixtures::ReadFile(path("VBASE.OVR"));
    ASSERT_EQ(patched.size(), original.size());
    const std::size_t at = 300; // where the fixture planted the code
    // The byte at offset 7 is a fix-up, 0x10 + 32 = 0x30, while offsets 9 and 10 get fixed values.
    // The loop below proves that no other byte of the file moved.
    EXPECT_EQ(patched[at + 7], 0x10 + 32);
    EXPECT_EQ(patched[at + 9], 0x90);
    EXPECT_EQ(patched[at + 10], 0x90);
    for (std::size_t i = 0; i < original.size(); ++i) {
        if (i != at + 7 && i != at + 9 && i != at + 10) {
            ASSERT_EQ(patched[i], original[i]) << i;
        }
    }
    // The backup holds the bytes from before the run, under the file's own name with a suffix
    // added.
    EXPECT_EQ(fixtures::ReadFile(path("VBASE.OVR.vlbackup")), original);

    EXPECT_EQ(ApplyPatch(12, kPatchFlagApply), kPatchAlreadyApplied);
    EXPECT_EQ(fixtures::ReadFile(path("VBASE.OVR")), patched);
    // Drops the stored result, so the next answer has to come from the bytes on disk and not from
    // the memory of the run.
    ResetPatchStatuses();
    EXPECT_TRUE(IsPatchApplied(12));

    EXPECT_EQ(ApplyPatch(12, kPatchFlagRevert), kPatchReverted);
    EXPECT_EQ(fixtures::ReadFile(path("VBASE.OVR")), original);
    // Reverting what is not patched finds the unpatched form and writes nothing.
    EXPECT_EQ(ApplyPatch(12, kPatchFlagRevert), kPatchAlreadyApplied);
    EXPECT_EQ(fixtures::ReadFile(path("VBASE.OVR")), original);
}

// Walks through the three stages at which a run can fail: the file is missing, the file is
// readable but lacks the code, and the code is found but the file cannot be written.
TEST_F(PatchRun, FailuresLeaveTheFilesAlone) {
    SetUpGame(kGameW7Dos);
    EXPECT_EQ(ApplyPatch(12, kPatchFlagApply), kPatchReadError);

    fixtures::ProgramImage noCode(3);
    noCode.filler(200, {0xA3});
    fixtures::WriteFile(path("vbase.ovr"), noCode.bytes());
    EXPECT_EQ(ApplyPatch(12, kPatchFlagApply), kPatchPatchError);

    const Bytes original = fixtures::BuildIntroOverlay();
    fixtures::WriteFile(path("vbase.ovr"), original);
    ::chmod(path("vbase.ovr").c_str(), 0444);
    // The two failures above may have left lines of their own; after clearing, the single line
    // expected below belongs to the write failure.
    report.clear();
    EXPECT_EQ(ApplyPatch(12, kPatchFlagApply), kPatchWriteError);
    EXPECT_EQ(GetPatchStatus(12), kPatchWriteError); // failures are stored, not asked again
    ::chmod(path("vbase.ovr").c_str(), 0644);
    EXPECT_EQ(fixtures::ReadFile(path("vbase.ovr")), original);
    ASSERT_EQ(report.size(), 1u);
    EXPECT_FALSE(report[0].success);
    EXPECT_EQ(report[0].action, ProgramFileReport::kWrite);
    EXPECT_EQ(report[0].subject, L"Patch 'New Game Intro bypass'");
}

// This patch repeats: the same eleven bytes are planted three times, and one run has to change all
// three. Stopping at the first match would leave the later places at 0x00.
TEST_F(PatchRun, DataFilesSharingChangesEveryPlaceAndQueriesOnce) {
    SetUpGame(kGameW7Gold, L"\\wizardry.exe");
    fixtures::ProgramImage exe(5);
    const Bytes open = {0x6A, 0x03, 0x6A, 0x00, 0x6A, 0x00, 0x68, 0x00, 0x00, 0x00, 0x80};
    std::vector<std::size_t> places;
    for (int i = 0; i < 3; ++i) {
        exe.filler(100, {0x6A});
        places.push_back(exe.plant(open));
    }
    exe.filler(50, {0x6A});
    const Bytes original = exe.bytes();
    fixtures::WriteFile(path("wizardry.exe"), original);

    EXPECT_EQ(ApplyPatch(14, kPatchFlagQuery), kPatchCanApply);
    EXPECT_EQ(ApplyPatch(14, kPatchFlagApply), kPatchApplied);
    Bytes patched = fixtures::ReadFile(path("wizardry.exe"));
    for (std::size_t at : places)
        EXPECT_EQ(patched[at + 5], 0x01);
    // With each place changed, the query must report the patch as applied and not as open to
    // another run.
    EXPECT_EQ(ApplyPatch(14, kPatchFlagQuery), kPatchAlreadyApplied);
    EXPECT_EQ(ApplyPatch(14, kPatchFlagRevert), kPatchReverted);
    EXPECT_EQ(fixtures::ReadFile(path("wizardry.exe")), original);
}

TEST_F(PatchRun, PatchesTheGameDoesNotHaveAreUnsupported) {
    SetUpGame(kGameW7Dos);
    fixtures::WriteFile(path("ds.exe"), Bytes(100, 0x90));
    // Support depends on the pair of game and id, not on the id alone: 14, 0 and 1 are refused
    // here but work on W7 Gold in other tests. The last pair checks that an id below the range is
    // answered in the same way.
    struct Case {
        int kind;
        int id;
    } cases[] = {{kGameW7Dos, 14}, {kGameW7Gold, 4}, {kGameW6, 0},
                 {kGameW6, 1},     {kGameW7Dos, 2},  {kGameW7Dos, -1}};
    for (const Case& c : cases) {
        SetUpGame(c.kind);
        EXPECT_EQ(GetPatchStatus(c.id), kPatchUnsupported) << c.kind << " " << c.id;
    }
}

// One patch serves two games whose executables have different names, so the file to change has to
// come from the game's exeName.
TEST_F(PatchRun, EntityRemappingUsesTheGameExecutable) {
    for (int kind : {kGameW6, kGameW7Dos}) {
        SetUpGame(kind, kind == kGameW6 ? L"\\wroot.exe" : L"\\ds.exe");
        fixtures::ProgramImage exe(8);
        exe.filler(64, {0x2D});
        std::size_t at = exe.plant({0x2D, 0x02, 0x00, 0x3D, 0x07, 0x00, 0x73, 0x08});
        exe.filler(64, {0x2D});
        fixtures::WriteFile(path(kind == kGameW6 ? "WROOT.EXE" : "DS.EXE"), exe.bytes());
        EXPECT_EQ(ApplyPatch(13, kPatchFlagApply), kPatchApplied);
        Bytes patched = fixtures::ReadFile(path(kind == kGameW6 ? "WROOT.EXE" : "DS.EXE"));
        // Only the opcode changes, from 0x73 to 0xEB. The 0x08 behind it must stay, because the
        // new jump uses it as its distance.
        EXPECT_EQ(patched[at + 6], 0xEB);
        EXPECT_EQ(patched[at + 7], 0x08);
        EXPECT_FALSE(IsPatchReversible(13));
        EXPECT_TRUE(IsPatchAutomatic(13));
    }
}

// The engine over two files: one run commits both or neither.
TEST_F(PatchRun, OneRunWritesEveryChangedFileOrNone) {
    SetUpGame(kGameW7Dos);
    const std::uint8_t mask[2] = {1, 1};
    const std::uint8_t search[2] = {0x11, 0x22};
    const std::uint8_t replacement[2] = {0x33, 0x44};
    fixtures::WriteFile(path("a.ovr"), {0, 0x11, 0x22, 0});
    fixtures::WriteFile(path("b.ovr"), {0x11, 0x22});
    // Works on the patcher directly, because ApplyPatch commits at the end of its own run and
    // could not gather two lists before one commit.
    CW6W7PatcherBase& patcher = *GetPatcher();
    PatchDescriptor a, b;
    a.Init(mask, search, mask, replacement, 2, L"\\a.ovr");
    b.Init(mask, search, mask, replacement, 2, L"\\b.ovr");

    ::chmod(path("b.ovr").c_str(), 0444);
    // Applied means changed in the cache at this point; the read-only b.ovr is not noticed until
    // the commit.
    EXPECT_EQ(patcher.ApplyPatchDescriptors(&a, 1, 0), kPatchApplied);
    EXPECT_EQ(patcher.ApplyPatchDescriptors(&b, 1, 0), kPatchApplied);
    EXPECT_EQ(patcher.CommitPatchedFiles(0), kPatchWriteError);
    // a.ovr could have been written, but it must keep its old bytes because b.ovr in the same run
    // could not.
    EXPECT_EQ(fixtures::ReadFile(path("a.ovr")), (Bytes{0, 0x11, 0x22, 0}));
    ::chmod(path("b.ovr").c_str(), 0644);

    // An unreadable file in the run: nothing is written either.
    PatchDescriptor missing;
    missing.Init(mask, search, mask, replacement, 2, L"\\missing.ovr");
    patcher.ApplyPatchDescriptors(&a, 1, 0);
    EXPECT_EQ(patcher.ApplyPatchDescriptors(&missing, 1, 0), kPatchReadError);
    // The commit repeats the failure met while reading, even though a.ovr was changed in the cache
    // without trouble.
    EXPECT_EQ(patcher.CommitPatchedFiles(0), kPatchReadError);
    EXPECT_EQ(fixtures::ReadFile(path("a.ovr")), (Bytes{0, 0x11, 0x22, 0}));

    // A second list on the same file continues from the first one's bytes; the entry keeps the lower
    // status, and both files are written.
    const std::uint8_t second[2] = {0x33, 0x44};
    const std::uint8_t third[2] = {0x55, 0x66};
    PatchDescriptor again;
    again.Init(mask, second, mask, third, 2, L"\\a.ovr");
    // Finding 11 22 again shows that the failed commit emptied the cache; left-over bytes would
    // already read 33 44.
    EXPECT_EQ(patcher.ApplyPatchDescriptors(&a, 1, 0), kPatchApplied);
    EXPECT_EQ(patcher.ApplyPatchDescriptors(&b, 1, 0), kPatchApplied);
    // This search for 33 44 can match only in the cache, as a.ovr on disk still holds 11 22. The
    // bytes go from 11 22 to 33 44 to 55 66, and only the last form is written.
    EXPECT_EQ(patcher.ApplyPatchDescriptors(&again, 1, 0), kPatchApplied);
    EXPECT_EQ(patcher.CommitPatchedFiles(0), kPatchApplied);
    EXPECT_EQ(fixtures::ReadFile(path("a.ovr")), (Bytes{0, 0x55, 0x66, 0}));
    EXPECT_EQ(fixtures::ReadFile(path("b.ovr")), (Bytes{0x33, 0x44}));
    EXPECT_EQ(patcher.CommitPatchedFiles(0), kPatchUnsupported); // the cache is empty again
}

// A patcher whose intro patch first asks about another patch, as bodies with dependencies do.
class AskingPatcher : public CW7PatcherDos {
public:
    using CW7PatcherDos::CW7PatcherDos;
    void Apply(int patchId, int flags) override {
        CW7PatcherDos::Apply(patchId, flags);
        // The check on the id also ends the nesting: the inner run for 13 comes through this same
        // method and must not ask again.
        if (patchId == 12) {
            // The intro patch's changes sit in the cache while the other patch is asked about.
            nestedStatus = RunPatch(13, kPatchFlagQuery);
            // The inner run sets the current id to 13 for itself and has to put 12 back, or the
            // rest of the outer run would work under the wrong patch.
            idAfterNested = CurrentPatchId();
        }
    }
    int nestedStatus = -1;
    int idAfterNested = -1;
};

TEST_F(PatchRun, ANestedQueryKeepsTheOuterRun) {
    SetUpGame(kGameW7Dos);
    const Bytes original = fixtures::BuildIntroOverlay();
    fixtures::WriteFile(path("vbase.ovr"), original);
    AskingPatcher patcher(game);
    EXPECT_EQ(patcher.RunPatch(12, kPatchFlagApply), kPatchApplied);
    EXPECT_EQ(patcher.nestedStatus, kPatchReadError); // no executable in this folder
    EXPECT_EQ(patcher.idAfterNested, 12);
    // The read error of the inner query must not count against the outer run, whose cached change
    // still has to reach the disk.
    EXPECT_NE(fixtures::ReadFile(path("vbase.ovr")), original);
}

// Keeps item and monster records in memory, for patches that change game data instead of program
// files. The getters copy a whole vector into the caller's buffer and do not check the index, so i
// must be below the count and a record must not be longer than the buffer.
class FakeRecords : public W7PatchRecords {
public:
    std::vector<Bytes> items, monsters;
    int GetItemCount() const override { return int(items.size()); }
    bool GetItemRecord(int i, std::uint8_t* r) const override {
        std::copy(items[std::size_t(i)].begin(), items[std::size_t(i)].end(), r);
        return true;
    }
    void SetItemRecord(int i, const std::uint8_t* r) override {
        items[std::size_t(i)].assign(r, r + kItemSize);
    }
    int GetMonsterCount() const override { return int(monsters.size()); }
    bool GetMonsterRecord(int i, std::uint8_t* r) const override {
        std::copy(monsters[std::size_t(i)].begin(), monsters[std::size_t(i)].end(), r);
        return true;
    }
    void SetMonsterRecord(int i, const std::uint8_t* r) override {
        monsters[std::size_t(i)].assign(r, r + kMonsterSize);
    }
};

// These patches fill in a value only where it is zero. Item 0 has 0 at byte 67 and gets 50, while
// item 1 keeps its own 3; the monsters are treated alike at byte 103.
TEST_F(PatchRun, DoubleDamagePatchesChangeRecordsNotFiles) {
    FakeRecords records;
    records.items = {Bytes(72, 0), Bytes(72, 0)};
    records.items[1][67] = 3;
    records.monsters = {Bytes(232, 7), Bytes(232, 7)};
    records.monsters[0][103] = 0;
    SetUpGame(kGameW7Gold, L"\\wizardry.exe");
    game.records = &records;
    SetPatcherGame(game);

    EXPECT_EQ(ApplyPatch(0, kPatchFlagQuery), kPatchCanApply);
    EXPECT_EQ(records.items[0][67], 0);
    EXPECT_EQ(ApplyPatch(0, kPatchFlagApply), kPatchApplied);
    EXPECT_EQ(records.items[0][67], 50);
    EXPECT_EQ(records.items[1][67], 3);
    // After the reset the answer is worked out from the records: no zero is left to fill, so the
    // patch counts as applied, and the untouched 3 does not stand against it.
    ResetPatchStatuses();
    EXPECT_TRUE(IsPatchApplied(0));

    EXPECT_EQ(ApplyPatch(1, kPatchFlagApply), kPatchApplied);
    EXPECT_EQ(records.monsters[0][103], 50);
    EXPECT_EQ(records.monsters[0][85], 7);
    EXPECT_EQ(ApplyPatch(1, kPatchFlagApply), kPatchAlreadyApplied);
}

TEST(PatchCatalogue, NamesTypesFilesAndDisplayOrder) {
    EXPECT_EQ(PatchIdFromListIndex(0), 0);
    // A list index is a place in the display order and not a patch id: place 4 shows patch 6.
    EXPECT_EQ(PatchIdFromListIndex(4), 6);
    EXPECT_EQ(PatchIdFromListIndex(36), 16);
    EXPECT_EQ(PatchIdFromListIndex(37), kNoPatch);
    EXPECT_EQ(PatchIdFromListIndex(-1), kNoPatch);
    EXPECT_EQ(GetPatchName(kNoPatch), L"");
    EXPECT_EQ(GetPatchName(12), L"New Game Intro bypass");
    EXPECT_EQ(GetPatchTypeName(15), L"Cheat");
    EXPECT_EQ(GetPatchStatusText(kPatchAlreadyApplied), L"Already Applied");
    // Every id appears once in the display order.
    std::vector<int> seen(kPatchCount, 0);
    for (int i = 0; i < kPatchCount; ++i)
        ++seen[std::size_t(PatchIdFromListIndex(i))];
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), kPatchCount);

    W7ProgramGame game;
    game.kind = kGameW7Dos;
    game.exeName = L"\\ds.exe";
    // The file list needs a game to be set, since the last name for patch 7 is that game's
    // executable.
    SetPatcherGame(game);
    std::vector<std::wstring> files;
    ListPatchFiles(7, files);
    EXPECT_EQ(files, (std::vector<std::wstring>{L"\\vpcvw.ovr", L"\\vpclv.ovr", L"\\ds.exe"}));
    files.clear();
    ListPatchFiles(31, files);
    // Names come back as they are stored, some with a leading backslash and some without, so
    // callers must cope with both.
    EXPECT_EQ(files, (std::vector<std::wstring>{L"\\vpops.ovr", L"vbfont0.vga"}));
    EXPECT_TRUE(IsPatchReversible(12));
    EXPECT_FALSE(IsPatchReversible(13));
    DeletePatcher();
}

} // namespace
