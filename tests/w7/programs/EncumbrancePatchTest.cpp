// Encumbrance on a synthetic W6 view: the block goes behind the class table found through the table
// writer's code, whose two states the search finds swapped; without that code a query offers the patch and
// an apply lets the level hit point writer bring it first.

#include "w7/programs/ExtraFeaturesPatches.h"
#include "w7/programs/ProgramFiles.h"

#include "platform/ByteOrder.h"
#include "tests/fixtures/W7CombatGame.h"
#include "tests/w7/programs/SyntheticPatchTables.h"

namespace {

using fixtures::Bytes;
using fixtures::Step;

class Encumbrance : public fixtures::SyntheticPatchTest {
protected:
    // The table starts at 251, and the byte before it, at 250, holds the length of the jump over
    // it.
    static constexpr std::size_t kAnchor = 200, kTable = kAnchor + 51;

    void SetUp() override {
        // The level hit point writer: puts the class table code into the view when it may.
        SetUpGame(kGameW6, [this](W7ProgramGame& game) {
            // The hook reads unpatched and writerFails when it is called, so it can be installed
            // before unpatched is filled, and a test can change the outcome between two applies.
            game.writeW6LevelHPs = [this] {
                ++writerCalls;
                if (writerFails)
                    return false;
                fixtures::WriteFile(path("wpcvw.ovr"), unpatched);
                return true;
            };
        });
        step = &AddStep(kPatchOnW6, L"\\wpcvw.ovr", kEncumbranceSearchSize, kEncumbranceBlockSize, {3, 10},
                        {}, 0xC4);
        step->search.assign(step->templ.begin(), step->templ.begin() + kEncumbranceSearchSize);
        step->data.codes = nullptr;
        Install(27, {step});

        int distance = 0;
        const std::uint8_t* anchor = GetW6ClassTableAnchor(&distance);
        unpatched = fixtures::PlainCode(600);
        std::copy(anchor, anchor + kW6ClassTableTemplateSize, unpatched.begin() + kAnchor);
        // These three planted values must reappear in the block, the word as two addresses derived
        // from it: 0x0400 - 2 and 0x0400 - 381.
        vl::StoreU16(&unpatched[kAnchor - 7], 0x0400);
        unpatched[kAnchor - 10] = 0xEC;
        unpatched[kAnchor - 19] = 0xEF;
        unpatched[kTable - 1] = 112; // the jump over the larger table
        withoutAnchor = fixtures::PlainCode(600);
    }

    Step* step = nullptr;
    Bytes unpatched, withoutAnchor;
    int writerCalls = 0;
    bool writerFails = false;
};

TEST_F(Encumbrance, TheBlockGoesBehindTheShortenedClassTable) {
    fixtures::WriteFile(path("wpcvw.ovr"), unpatched);
    EXPECT_EQ(ApplyPatch(27, kPatchFlagQuery), kPatchCanApply);
    EXPECT_EQ(ApplyPatch(27, kPatchFlagApply), kPatchApplied);
    const Bytes r = fixtures::ReadFile(path("wpcvw.ovr"));
    EXPECT_EQ(r[kAnchor - 1], 0x53);
    // The jump shrinks from 112 to 56, so the block starts at 251 + 56 = 307, inside the old
    // table's space, which ends at 363.
    EXPECT_EQ(r[kTable - 1], 56);
    const std::size_t block = kTable + 56;
    EXPECT_EQ(r[block + 3], 0xEF);
    EXPECT_EQ(r[block + 10], 0xEC);
    EXPECT_EQ(vl::LoadU16(&r[block + 23]), 0x0400 - 2);
    EXPECT_EQ(vl::LoadU16(&r[block + 42]), 0x0400 - 381);
    EXPECT_EQ(r[block + 44], 0xEB) << "the rest of the old table is jumped over";
    ExpectUnchangedOutside(unpatched, r, kAnchor - 1, kTable + 112);
    EXPECT_EQ(writerCalls, 0);
    EXPECT_EQ(ApplyPatch(27, kPatchFlagQuery), kPatchAlreadyApplied);
    EXPECT_EQ(ApplyPatch(27, kPatchFlagApply), kPatchAlreadyApplied);
    EXPECT_EQ(fixtures::ReadFile(path("wpcvw.ovr")), r);
}

TEST_F(Encumbrance, WithoutTheTableCodeTheLevelHitPointWriterComesFirst) {
    fixtures::WriteFile(path("wpcvw.ovr"), withoutAnchor);
    EXPECT_EQ(ApplyPatch(27, kPatchFlagQuery), kPatchCanApply);
    EXPECT_EQ(writerCalls, 0) << "a query converts nothing";
    EXPECT_EQ(fixtures::ReadFile(path("wpcvw.ovr")), withoutAnchor);

    writerFails = true;
    EXPECT_EQ(ApplyPatch(27, kPatchFlagApply), kPatchPatchError);
    EXPECT_EQ(fixtures::ReadFile(path("wpcvw.ovr")), withoutAnchor);

    writerFails = false;
    EXPECT_EQ(ApplyPatch(27, kPatchFlagApply), kPatchApplied);
    // The refused call counts too: one from the failed apply, one from the successful one.
    EXPECT_EQ(writerCalls, 2);
    EXPECT_EQ(fixtures::ReadFile(path("wpcvw.ovr"))[kTable - 1], 56);
}

TEST_F(Encumbrance, AnOldTableTooShortForTheBlockWritesNothing) {
    // With 56 bytes kept for the shortened table, the space left is one byte less than the block
    // needs.
    unpatched[kTable - 1] = 56 + kEncumbranceBlockSize - 1;
    fixtures::WriteFile(path("wpcvw.ovr"), unpatched);
    EXPECT_EQ(ApplyPatch(27, kPatchFlagApply), kPatchPatchError);
    EXPECT_EQ(fixtures::ReadFile(path("wpcvw.ovr")), unpatched);
}

} // namespace
