/*
 * Checks the view of a single light block: how its length follows from its flags, how animation
 * and frames are added and removed, and how frames are inserted, moved and dropped. Blocks are
 * built from a description, loaded through a helper that insists on the full length being used,
 * edited, and then compared by size, raw bytes or positions. The sizes asserted follow one rule:
 * 60 bytes for a plain light, 120 with animation, and 134 plus 28 for each frame once frames are
 * stored. A light either owns its bytes or is attached to the caller's, and the tests pin down
 * when an edit reaches the caller.
 */
#include "w8/levels/W8LocationLight.h"

#include "platform/ByteOrder.h"
#include "platform/CodePage.h"
#include "tests/fixtures/W8LocationViewFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Bytes = std::vector<std::uint8_t>;
using fixtures::LightBlockSpec;

LightBlockSpec Plain(std::array<float, 3> position = {1, 2, 3}) {
    LightBlockSpec s;
    s.position = position;
    return s;
}

// Bit 0x02 of the flags announces the animation part and bit 0x10 of the animation flags the
// frames behind it; both are needed. The light's own position repeats that of frame 0, or is zero
// when the list is empty.
LightBlockSpec WithFrames(std::vector<fixtures::Placement7> frames) {
    LightBlockSpec s;
    s.flags = 0x02;
    s.animFlags = 0x10;
    s.frames = std::move(frames);
    s.position = {s.frames.empty() ? 0 : s.frames[0][0], s.frames.empty() ? 0 : s.frames[0][1],
                  s.frames.empty() ? 0 : s.frames[0][2]};
    return s;
}

// SetFromBlock returns the number of bytes used, so equality shows that nothing was left over; 0
// would mean the block was refused.
W8LocationLight Load(const Bytes& bytes) {
    W8LocationLight light;
    EXPECT_EQ(light.SetFromBlock(bytes.data(), bytes.size()), bytes.size());
    return light;
}

void ExpectNear(vl::Vec3 a, vl::Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(W8LocationLightTest, BlockSizesFollowTheFlagsAndBlocksParseBackToBack) {
    LightBlockSpec animated = Plain();
    animated.flags = 0x02;
    const LightBlockSpec framed =
        WithFrames({{0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0, 0}});
    const Bytes blocks[] = {fixtures::W8LightBlock(Plain()), fixtures::W8LightBlock(animated),
                            fixtures::W8LightBlock(framed)};
    // The third block has three frames: 134 + 3 * 28 = 218.
    const std::size_t sizes[] = {60, 120, 218};
    Bytes file;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(W8LocationLight::GetBlockSize(blocks[i].data(), blocks[i].size()), sizes[i]);
        file.insert(file.end(), blocks[i].begin(), blocks[i].end());
    }
    std::size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        W8LocationLight light;
        // The remaining length is passed, not the block's own, so the light has to find its end
        // from its flags. Blocks start at 0, 60 and 180, and the file ends at 398.
        const std::size_t used = light.SetFromBlock(file.data() + at, file.size() - at);
        ASSERT_EQ(used, sizes[i]);
        EXPECT_EQ(light.Bytes(), blocks[i]);
        at += used;
    }
    EXPECT_EQ(at, file.size());
    EXPECT_EQ(W8LocationLight::GetBlockSize(nullptr, 100), 0u);
}

TEST(W8LocationLightTest, DamagedBlocksAreRefused) {
    // The count claims two frames while one is stored: 134 + 2 * 28 = 190 bytes are needed and 134
    // + 28 = 162 are there.
    LightBlockSpec tooMany = WithFrames({{0, 0, 0, 0, 0, 0, 0}});
    tooMany.overrideFrameCount = true;
    tooMany.storedFrameCount = 2; // one frame stored
    LightBlockSpec negative = WithFrames({});
    negative.overrideFrameCount = true;
    // A negative count must be caught by its range before it enters a size calculation, where it
    // would yield a meaningless length.
    negative.storedFrameCount = -1000;
    LightBlockSpec cut = Plain();
    cut.flags = 0x02;
    Bytes cutBytes = fixtures::W8LightBlock(cut);
    cutBytes.resize(100);
    const struct {
        Bytes bytes;
        const wchar_t* message;
    } cases[] = {{fixtures::W8LightBlock(tooMany), L"the light needs 190 bytes, but only 162 remain"},
                 {fixtures::W8LightBlock(negative), L"an impossible frame count of -1000 (0 to 100000)"},
                 {cutBytes, L"the light needs 120 bytes, but only 100 remain"},
                 {Bytes(59, 0), L"the light needs 60 bytes, but only 59 remain"}};
    for (const auto& c : cases) {
        W8LocationLight light;
        std::wstring error;
        EXPECT_EQ(light.SetFromBlock(c.bytes.data(), c.bytes.size(), &error), 0u);
        // A refused block leaves the light empty, not partly filled.
        EXPECT_TRUE(light.IsEmpty());
        EXPECT_NE(error.find(c.message), std::wstring::npos) << std::string(error.begin(), error.end());
    }
}

TEST(W8LocationLightTest, AddAnimationThenFramesOnAPlainLight) {
    W8LocationLight light = Load(fixtures::W8LightBlock(Plain({4, 5, 6})));
    EXPECT_FALSE(light.AddFrames()); // no animation part yet
    ASSERT_TRUE(light.AddAnimation());
    EXPECT_EQ(light.Size(), 120u);
    // Only the two lowest bits are set by default; the frames bit 0x10 joins them when frames are
    // added.
    EXPECT_EQ(light.GetAnimFlags(), 3);
    EXPECT_FLOAT_EQ(light.GetAnimFloat(1), 0.01f);
    EXPECT_FLOAT_EQ(light.GetAnimFloat(9), 1.0f);
    EXPECT_FLOAT_EQ(light.GetAnimFloat(10), 0.0f);
    EXPECT_FLOAT_EQ(light.GetAnimFloat(11), 10.0f);
    EXPECT_FLOAT_EQ(light.GetAnimFloat(12), 10.0f);
    EXPECT_EQ(light.GetAnimN4(), 10);
    ASSERT_TRUE(light.AddFrames());
    // The first frame adds 14 bytes of frame data header and 28 for the frame itself, taking 120
    // to 162. It starts at the light's position with no rotation.
    EXPECT_EQ(light.Size(), 134u + 28u);
    EXPECT_EQ(light.GetFrameCount(), 1);
    const W8Placement frame = light.GetFrame(0);
    ExpectNear(frame.vPos, {4, 5, 6});
    EXPECT_EQ(frame.fRAngle, 0.0f);
    ExpectNear(frame.vRAxis, {0, 0, 0});
    const Bytes bytes = light.Bytes();
    // The float at byte 126 is one divided by the frame count, so each change of the count has to
    // rewrite it: 1 for one frame, 0.5 for two, a third for three.
    EXPECT_FLOAT_EQ(vl::LoadF32(bytes.data() + 126), 1.0f);
    // The block written reads back the same.
    W8LocationLight again = Load(bytes);
    EXPECT_TRUE(again.HasFrames());
}

TEST(W8LocationLightTest, RemovingPartsShortensTheBlockAndAddingRebuildsIt) {
    W8LocationLight light =
        Load(fixtures::W8LightBlock(WithFrames({{1, 1, 1, 0, 0, 0, 0}, {2, 2, 2, 0, 0, 0, 0}})));
    EXPECT_EQ(light.Size(), 190u);
    ASSERT_TRUE(light.RemoveFrames());
    EXPECT_EQ(light.Size(), 120u);
    // Without stored frames the count still reads 1, so it cannot tell whether frames exist;
    // HasFrames can.
    EXPECT_EQ(light.GetFrameCount(), 1);
    ASSERT_TRUE(light.RemoveAnimation());
    EXPECT_EQ(light.Size(), 60u);
    EXPECT_EQ(light.Bytes().size(), 60u);
    EXPECT_FALSE(light.RemoveAnimation());
    ASSERT_TRUE(light.AddAnimation());
    EXPECT_EQ(light.Size(), 120u);
    EXPECT_EQ(light.GetAnimFlags(), 3); // defaults again, not the old part
}

TEST(W8LocationLightTest, InsertFramesCopiesInterpolatesAndExtrapolates) {
    const float quarter = float(M_PI / 2);
    // One frame: two new frames are copies of it.
    {
        W8LocationLight light = Load(fixtures::W8LightBlock(WithFrames({{1, 2, 3, 0, 0, 0, 0}})));
        // The arguments are the frame to insert after, how many to insert, and the frame to copy.
        // With -1 as the last one the new frames are worked out from their neighbours, and a lone
        // frame has none to blend with.
        ASSERT_TRUE(light.InsertFrames(0, 2, -1));
        ASSERT_EQ(light.GetFrameCount(), 3);
        for (int i = 0; i < 3; ++i)
            ExpectNear(light.GetFramePosition(i), {1, 2, 3});
        EXPECT_EQ(light.Size(), 134u + 3 * 28u);
    }
    // Between two frames: half-way, rotation half of the way.
    {
        W8LocationLight light =
            Load(fixtures::W8LightBlock(WithFrames({{0, 0, 0, 0, 0, 0, 1}, {10, 0, 0, quarter, 0, 0, 1}})));
        // The new frame takes index 1 and the old frame 1 moves to index 2. Its position is the
        // mean of 0 and 10, its angle half of the quarter turn.
        ASSERT_TRUE(light.InsertFrames(0, 1, -1));
        ASSERT_EQ(light.GetFrameCount(), 3);
        ExpectNear(light.GetFramePosition(1), {5, 0, 0});
        EXPECT_NEAR(light.GetFrame(1).fRAngle, quarter / 2, 1e-4f);
        ExpectNear(light.GetFrame(1).vRAxis, {0, 0, 1});
        ExpectNear(light.GetFramePosition(2), {10, 0, 0});
        const Bytes bytes = light.Bytes();
        EXPECT_NEAR(vl::LoadF32(bytes.data() + 126), 1.0f / 3, 1e-6f);
    }
    // At the end: P1 + (P1 - P0), rotation slerp at 2.
    {
        W8LocationLight light = Load(
            fixtures::W8LightBlock(WithFrames({{0, 0, 0, 0, 0, 0, 1}, {10, 0, 0, quarter / 2, 0, 0, 1}})));
        // Index 1 is the last frame, so the step from frame 0 to frame 1 is repeated: 10 + (10 -
        // 0) = 20, and the angle doubles from an eighth to a quarter turn.
        ASSERT_TRUE(light.InsertFrames(1, 1, -1));
        ExpectNear(light.GetFramePosition(2), {20, 0, 0});
        EXPECT_NEAR(light.GetFrame(2).fRAngle, quarter, 1e-4f);
    }
    // Copy of a source frame; indices out of range change nothing.
    {
        W8LocationLight light =
            Load(fixtures::W8LightBlock(WithFrames({{0, 0, 0, 0, 0, 0, 0}, {7, 0, 0, 0, 0, 0, 0}})));
        const Bytes before = light.Bytes();
        // With two frames the highest valid index is 1, both for the place to insert after and for
        // the frame to copy.
        EXPECT_FALSE(light.InsertFrames(2, 1, -1));
        EXPECT_FALSE(light.InsertFrames(0, 1, 2));
        EXPECT_EQ(light.Bytes(), before);
        ASSERT_TRUE(light.InsertFrames(0, 1, 1));
        ExpectNear(light.GetFramePosition(1), {7, 0, 0});
        ExpectNear(light.GetFramePosition(2), {7, 0, 0});
    }
}

TEST(W8LocationLightTest, RemoveFrameKeepsTheOthersAndUpdatesTheCount) {
    W8LocationLight light = Load(fixtures::W8LightBlock(
        WithFrames({{0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0, 0}})));
    ASSERT_TRUE(light.RemoveFrame(1));
    EXPECT_EQ(light.GetFrameCount(), 2);
    ExpectNear(light.GetFramePosition(0), {0, 0, 0});
    ExpectNear(light.GetFramePosition(1), {2, 0, 0});
    EXPECT_EQ(light.Size(), 134u + 56u);
    // Two frames remain, so the fraction goes from a third to a half.
    EXPECT_FLOAT_EQ(vl::LoadF32(light.Bytes().data() + 126), 0.5f);
    // Index 2 was valid before the removal but now lies one past the end.
    EXPECT_FALSE(light.RemoveFrame(2));
}

TEST(W8LocationLightTest, MoveChangesThePositionThroughFrameZero) {
    W8LocationLight plain = Load(fixtures::W8LightBlock(Plain({1, 2, 3})));
    // A light without frames ignores the frame number, so even 5 moves it.
    plain.Move({1, 1, 1}, 5);
    ExpectNear(plain.GetPosition(), {2, 3, 4});

    W8LocationLight framed =
        Load(fixtures::W8LightBlock(WithFrames({{1, 0, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0, 0}})));
    framed.Move({0, 5, 0}, 1);
    ExpectNear(framed.GetPosition(), {1, 0, 0}); // frame 1 alone moved
    ExpectNear(framed.GetFramePosition(1), {2, 5, 0});
    // Frame -1 stands for all frames, and the light's position follows frame 0.
    framed.Move({1, 0, 0}, -1);
    ExpectNear(framed.GetPosition(), {2, 0, 0});
    ExpectNear(framed.GetFramePosition(1), {3, 5, 0});
    // MoveTo places frame 0 and shifts the others by the same step, here 8, 10, 10, so frame 1
    // goes from 3, 5, 0 to 11, 15, 10 and the path keeps its shape.
    framed.MoveTo(10, 10, 10);
    ExpectNear(framed.GetPosition(), {10, 10, 10});
    ExpectNear(framed.GetFramePosition(1), {11, 15, 10});
}

TEST(W8LocationLightTest, SunNamesPositionTextAndCopies) {
    // The word is found anywhere in the name, whatever its case.
    const std::pair<std::string, bool> names[] = {
        {"Sun", true}, {"bigSUNlight", true}, {"moon", false}, {"", false}};
    for (const auto& [name, sun] : names) {
        LightBlockSpec s = Plain();
        s.name = name;
        const Bytes bytes = fixtures::W8LightBlock(s);
        EXPECT_EQ(W8LocationLight::IsSunLight(bytes.data(), bytes.size()), sun) << name;
    }
    W8LocationLight light = Load(fixtures::W8LightBlock(Plain({1, 2, 3})));
    // The text shows x, z, y, so the stored 1, 2, 3 reads 1, 3, 2.
    EXPECT_EQ(light.FormatPosition(), L"{1.0000, 3.0000, 2.0000}");
    W8LocationLight copy = light;
    copy.Move({1, 0, 0}, -1);
    ExpectNear(light.GetPosition(), {1, 2, 3});
    EXPECT_TRUE(copy.IsOwned());

    // An attached view edits the caller's bytes until a part is added.
    Bytes raw = fixtures::W8LightBlock(Plain());
    W8LocationLight attached;
    // Attaching keeps a pointer to the caller's bytes, so the buffer must outlive the view; the
    // radius set next lands at byte 36 of it.
    ASSERT_EQ(attached.AttachBlock(raw.data(), raw.size()), 60u);
    attached.SetRadius(42.0f);
    EXPECT_FLOAT_EQ(vl::LoadF32(raw.data() + 36), 42.0f);
    const Bytes before = raw;
    // The block grows from 60 to 120 bytes, which the caller's buffer has no room for, so the
    // light switches to bytes of its own.
    attached.AddAnimation();
    EXPECT_TRUE(attached.IsOwned());
    EXPECT_EQ(raw, before); // the caller's block keeps its layout

    // Shortening an attached block does not change the caller's flags either.
    Bytes framed = fixtures::W8LightBlock(WithFrames({{1, 1, 1, 0, 0, 0, 0}, {2, 2, 2, 0, 0, 0, 0}}));
    const Bytes framedBefore = framed;
    W8LocationLight view;
    ASSERT_EQ(view.AttachBlock(framed.data(), framed.size()), framed.size());
    ASSERT_TRUE(view.RemoveFrame(0));
    ASSERT_TRUE(view.RemoveAnimation());
    EXPECT_EQ(framed, framedBefore);
    EXPECT_EQ(view.Size(), 60u);
}

TEST(W8LocationLightTest, NamesAreLimitedByTheirConvertedByteLength) {
    W8LocationLight light = Load(fixtures::W8LightBlock(Plain()));
    // 19 characters of two bytes each in UTF-8 cannot fit 19 bytes: whole characters are kept.
    const std::wstring wide(19, L'\u00e9');
    // False reports that the name was cut, yet the shortened name is stored: 9 characters in 18
    // bytes, since a tenth would need 20.
    EXPECT_FALSE(light.SetName(wide, vl::kCodePageUtf8));
    EXPECT_EQ(light.GetName().size(), 18u);
    EXPECT_EQ(vl::Utf8ToWide(light.GetName()), std::wstring(9, L'\u00e9'));
    EXPECT_TRUE(light.SetName(L"lamp 2", vl::kCodePageUtf8));
    EXPECT_EQ(light.GetName(), "lamp 2");
}

TEST(W8LocationLightTest, ColumnsLeaveAbsentPartsEmpty) {
    W8LocationLight light = Load(fixtures::W8LightBlock(Plain()));
    const std::vector<std::wstring> titles = W8LocationLight::ColumnTitles();
    const std::vector<std::wstring> cells = light.FormatColumns();
    // Titles and cells are matched by position, so a new column has to be added to both lists at
    // the same place.
    ASSERT_EQ(titles.size(), cells.size());
    EXPECT_EQ(titles.size(), 23u);
    EXPECT_EQ(cells[1], L"1");
    EXPECT_EQ(cells[5], L"10.0000");
    EXPECT_TRUE(cells[6].empty());
    EXPECT_TRUE(cells.back().empty());
    light.AddAnimation();
    light.AddFrames();
    const std::vector<std::wstring> animated = light.FormatColumns();
    EXPECT_EQ(animated[6], L"19"); // 3 and the frames bit
    EXPECT_EQ(animated[21], L"1");
    EXPECT_TRUE(animated[22].empty()); // frame 0 has no rotation
}

} // namespace
