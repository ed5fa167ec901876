/*
 * Checks the form that edits a lock block by passing blocks through Read, an edit and Collect,
 * then comparing bytes at fixed offsets. Blocks come either from NewBlock or from a hand-written
 * layout, so an error shared by Read and Collect would still show. Collect writes into an existing
 * block, because the bytes the form does not show must survive. Range limits belong to
 * StepDifficulty alone, and Collect stores a typed difficulty as it is.
 */
#include "w8/location/W8LockBlockForm.h"

#include "tests/fixtures/ByteBuilder.h"

#include <gtest/gtest.h>

namespace {

// A block as the STS keeps it, written byte by byte: name, 128: 7, type, difficulty, bt1..bt9, 149: 9,
// item, n1.
W8LockBlock StoredBlock(std::int32_t type, std::int32_t difficulty, std::int32_t item, std::int32_t n1) {
    // The name fills bytes 0 to 127, so the integers fall at 128, 132 and 136, bt1 to bt9 at 140
    // to 148, and the last three integers at 149, 153 and 157.
    fixtures::ByteBuilder b;
    b.text("door_trigger", 128).i32(7).i32(type).i32(difficulty);
    for (int k = 1; k <= 9; ++k)
        b.u8(std::uint8_t(k * 10));
    b.i32(9).i32(item).i32(n1);
    const std::vector<std::uint8_t> bytes = b.take();
    W8LockBlock block{};
    std::copy(bytes.begin(), bytes.end(), block.begin());
    return block;
}

TEST(W8LockBlockForm, ANewBlockIsALockOfDifficultyOneWithoutItem) {
    const W8LockBlockForm form = W8LockBlockForm::Read(W8LockBlockForm::NewBlock());
    EXPECT_EQ(form.typeEntry, 0);
    EXPECT_EQ(form.difficulty, 1);
    EXPECT_EQ(form.item, -1);
    EXPECT_EQ(form.n1, 6);
    const W8LockBlock block = W8LockBlockForm::NewBlock();
    EXPECT_EQ(RecordView(block.data(), block.size()).GetInt(W8LockBlockLayout::kKept128), 2);
    EXPECT_EQ(RecordView(block.data(), block.size()).GetInt(W8LockBlockLayout::kKept149), -1);
}

TEST(W8LockBlockForm, CollectWritesTheShownFieldsAndKeepsTheRest) {
    W8LockBlock block = StoredBlock(2, 4, 17, 3);
    const W8LockBlock stored = block;
    W8LockBlockForm form = W8LockBlockForm::Read(block);
    EXPECT_EQ(form.typeEntry, 1);
    EXPECT_EQ(form.bytes[8], 90);
    form.Collect(block);
    EXPECT_EQ(block, stored) << "reading and collecting changes nothing";

    // The type is stored as the list entry plus one: entry 2 gives 3 and no selection, -1, gives
    // 0. Only the byte at the offset is compared, so 300 leaves 44 and the item 0x1234 shows its
    // low byte 0x34 first.
    const struct {
        const char* what;
        void (*edit)(W8LockBlockForm&);
        int offset;
        std::uint8_t value;
    } cases[] = {
        {"bt1 typed as 300 keeps its low byte", [](W8LockBlockForm& f) { f.bytes[0] = 300; }, 140, 44},
        {"bt9 typed as -1", [](W8LockBlockForm& f) { f.bytes[8] = -1; }, 148, 0xFF},
        {"a typed difficulty of 25 is not clamped", [](W8LockBlockForm& f) { f.difficulty = 25; }, 136, 25},
        {"no type selected stores 0", [](W8LockBlockForm& f) { f.typeEntry = -1; }, 132, 0},
        {"unlockable by an item", [](W8LockBlockForm& f) { f.typeEntry = 2; }, 132, 3},
        {"an item", [](W8LockBlockForm& f) { f.item = 0x1234; }, 153, 0x34},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        W8LockBlock edited = stored;
        W8LockBlockForm f = W8LockBlockForm::Read(edited);
        c.edit(f);
        f.Collect(edited);
        EXPECT_EQ(edited[std::size_t(c.offset)], c.value);
        EXPECT_TRUE(std::equal(edited.begin(), edited.begin() + 132, stored.begin())) << "name and 128 kept";
        // Bytes 149 to 152 lie directly behind bt9, so storing bt9 as anything wider than one byte
        // would be caught here.
        EXPECT_TRUE(std::equal(edited.begin() + 149, edited.begin() + 153, stored.begin() + 149));
    }
}

TEST(W8LockBlockForm, TheSpinStaysWithinZeroToTen) {
    EXPECT_EQ(W8LockBlockForm::StepDifficulty(10, 1), 10);
    EXPECT_EQ(W8LockBlockForm::StepDifficulty(0, -1), 0);
    // A typed 25 may be above the range, and stepping up from it lands on 10 instead of 26.
    EXPECT_EQ(W8LockBlockForm::StepDifficulty(25, 1), 10);
    EXPECT_EQ(W8LockBlockForm::StepDifficulty(4, 1), 5);
}

} // namespace
