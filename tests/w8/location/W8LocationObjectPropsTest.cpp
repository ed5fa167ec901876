/*
 * Checks how an object's frame segments and property values turn into stored data and back.
 * Segments are stored as a leading 0 followed by each row's last frame counted from 0, while rows
 * count frames from 1 and start one past the end before them. The property tests parse an object,
 * read it into props, write them back with Collect and CollectMovement, and compare bytes or
 * getters.
 */
#include "w8/location/W8LocationObjectProps.h"

#include "resources/StringIds.h"
#include "tests/fixtures/W8LocationViewFixtures.h"
#include "w8/levels/W8LocationObject.h"

#include <gtest/gtest.h>

namespace {

using Entries = std::vector<std::uint16_t>;
using Range = W8ObjectSegments::Range;

std::vector<std::pair<int, int>> Rows(const W8ObjectSegments& segments) {
    std::vector<std::pair<int, int>> rows;
    for (int row = 0; row < segments.RowCount(); ++row)
        rows.emplace_back(segments.StartOf(row), segments.EndOf(row));
    return rows;
}

// A gtest ASSERT needs a void function, so a failed parse is reported here but the test goes on
// with the object. The bytes die on return, so the object must not refer to them.
W8LocationObject Object(const fixtures::ObjectBlockSpec& desc) {
    const std::vector<std::uint8_t> bytes = fixtures::W8ObjectBlock(desc);
    W8LocationObject object;
    EXPECT_NE(object.ParseCopy(bytes.data(), bytes.size(), false), 0u);
    return object;
}

TEST(W8ObjectSegments, RowsCountFramesFromOneAndGoBackToTheSameEntries) {
    // Entries 9 and 19 become the ends 10 and 20, and the second row starts at 10 + 1 = 11.
    const W8ObjectSegments segments({0, 9, 19}, 30);
    EXPECT_EQ(Rows(segments), (std::vector<std::pair<int, int>>{{1, 10}, {11, 20}}));
    EXPECT_EQ(segments.ToEntries(), (Entries{0, 9, 19}));
    const W8ObjectSegments single({0}, 30);
    EXPECT_EQ(single.RowCount(), 0);
    EXPECT_TRUE(single.ToEntries().empty()) << "no rows: no entries at all, not a lone frame 0";
}

TEST(W8ObjectSegments, DeletingTheFirstRowMakesTheNextStartAtFrameOne) {
    W8ObjectSegments segments({0, 9, 19}, 30);
    // With entry 9 gone, the remaining row ends at 19 + 1 and takes over frames 1 to 10.
    segments.Delete(0);
    EXPECT_EQ(Rows(segments), (std::vector<std::pair<int, int>>{{1, 20}}));
    EXPECT_EQ(segments.ToEntries(), (Entries{0, 19}));
}

TEST(W8ObjectSegments, ModifyingARowKeepsItBetweenItsStartAndTheNextRowsEnd) {
    W8ObjectSegments segments({0, 9, 19}, 30);
    Range range;
    // The next row ends at 20 and must keep one frame, so row 0 may end at 19 at the latest.
    ASSERT_TRUE(segments.ModifyRange(0, range));
    EXPECT_EQ(std::pair(range.minimum, range.maximum), std::pair(1, 19));
    ASSERT_TRUE(segments.ModifyRange(1, range));
    EXPECT_EQ(std::pair(range.minimum, range.maximum), std::pair(11, 30)) << "the last row reaches the limit";
    EXPECT_FALSE(segments.ModifyRange(2, range));
    segments.SetEnd(0, 15);
    EXPECT_EQ(Rows(segments), (std::vector<std::pair<int, int>>{{1, 15}, {16, 20}}));
}

TEST(W8ObjectSegments, InsertingIsRefusedWithTheReasonOrOffersTheFreeFrames) {
    struct Case {
        const char* what;
        Entries entries;
        std::int32_t limit;
        int after;
        unsigned refusal;
        Range range;
    };
    // A new row takes frames from the front of the row that follows, which must keep its last one:
    // with {0, 4, 19} that row is 6 to 20, so the new end lies from 6 to 19. With {0, 4, 5} it is
    // frame 6 alone and cannot be split. The nine rows end at frame 10 of 30, so there the row
    // count is the reason.
    const Case cases[] = {
        {"first position of an empty list", {}, 30, -1, 0, {1, 30}},
        {"first position before a row", {0, 9}, 30, -1, 0, {1, 9}},
        {"between two rows", {0, 4, 19}, 30, 0, 0, {6, 19}},
        {"after the last row", {0, 9}, 30, 0, 0, {11, 30}},
        {"last row ends at the limit", {0, 29}, 30, 0, kIdsNoFramesLeft, {}},
        {"nine rows", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 30, 8, kIdsTooManySegments, {}},
        {"next row ends one frame later", {0, 4, 5}, 30, 0, kIdsNoRoomHere, {}},
        {"first row is one frame long", {0, 0}, 30, -1, kIdsNoRoomHere, {}},
    };
    for (const Case& c : cases) {
        const W8ObjectSegments segments(c.entries, c.limit);
        Range range;
        EXPECT_EQ(segments.InsertRange(c.after, range), c.refusal) << c.what;
        if (c.refusal == 0) {
            EXPECT_EQ(std::pair(range.minimum, range.maximum), std::pair(c.range.minimum, c.range.maximum))
                << c.what;
        }
    }
    W8ObjectSegments segments({0, 4, 19}, 30);
    // The result is the new row's index; the old row 6 to 20 shrinks to 11 to 20.
    EXPECT_EQ(segments.Insert(0, 10), 1);
    EXPECT_EQ(Rows(segments), (std::vector<std::pair<int, int>>{{1, 5}, {6, 10}, {11, 20}}));
}

TEST(W8LocationObjectProps, CollectingUnchangedValuesGivesTheSameBlock) {
    fixtures::ObjectBlockSpec dynamic;
    dynamic.segments = {0, 9, 19};
    dynamic.footsteps = true;
    dynamic.environment = 3;
    dynamic.surface = 7;
    dynamic.flags = 0x105;
    fixtures::ObjectBlockSpec halo;
    halo.halo = 1;
    halo.name = "glow";
    fixtures::ObjectBlockSpec plain;
    plain.segments = {0};
    for (const auto& desc : {dynamic, halo, plain}) {
        W8LocationObject object = Object(desc);
        const std::vector<std::uint8_t> before = object.Bytes();
        const W8LocationObjectProps props = W8LocationObjectProps::Read(object, 30);
        props.Collect(object);
        props.CollectMovement(object);
        if (desc.segments == Entries{0}) {
            EXPECT_EQ(object.GetSegmentCount(), 0) << "a lone frame 0 is no segment and goes";
        } else {
            EXPECT_EQ(object.Bytes(), before) << desc.name;
        }
    }
}

TEST(W8LocationObjectProps, TheBoxesRewriteTheirOwnBitsAndBytesOnly) {
    fixtures::ObjectBlockSpec desc;
    // The flags are 0xB in all; clearing both boxes below takes away 0x1 and 0x2 and leaves 0x8.
    desc.flags = 0x2 | 0x8 | 0x1;
    W8LocationObject object = Object(desc);
    W8LocationObjectProps props = W8LocationObjectProps::Read(object, 30);
    EXPECT_TRUE(props.blocksPassage);
    EXPECT_TRUE(props.unknownFlag);
    props.blocksPassage = props.unknownFlag = false;
    props.footsteps = true;
    props.surface = 12;
    props.environment = 4;
    props.startOnActivation = true;
    props.stopAfterCycle = false;
    props.position = object.GetPosition() + vl::Vec3{2, 0, 0};
    props.Collect(object);
    props.CollectMovement(object);
    EXPECT_EQ(object.GetFlags(), 0x8) << "bits the page does not show are kept";
    EXPECT_TRUE(object.HasFootsteps());
    EXPECT_EQ(object.GetSurfaceType(), 12);
    EXPECT_EQ(object.GetAcousticEnvironment(), 4);
    EXPECT_EQ(object.Model().GetMovementStart(), 2);
    EXPECT_EQ(object.Model().GetMovementStop(), 3);
    EXPECT_FLOAT_EQ(object.GetPosition().x, props.position.x);

    props = W8LocationObjectProps::Read(object, 30);
    EXPECT_TRUE(props.startOnActivation);
    props.footsteps = false;
    props.stopAfterCycle = true;
    props.Collect(object);
    props.CollectMovement(object);
    // Switching footsteps off leaves their part in the block, so the two getters differ.
    EXPECT_FALSE(object.HasFootsteps());
    EXPECT_TRUE(object.HasFootstepsPart());
    EXPECT_EQ(object.Model().GetMovementStop(), 1);
}

} // namespace
