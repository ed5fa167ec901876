/*
 * Feeds whole, cut and altered level files to the reader and checks what is kept, what is reported
 * and what may be saved. A sound file must be written back byte for byte, apart from the legacy
 * array and the separators, which come from the header. A damaged one still loads, asks once and
 * sets a flag that blocks saving until RebuildGrid has run. The last test checks the numbers of
 * that rebuild and the cell and leaf queries on the new grid. The fixtures supply the bytes and
 * the offsets at which sections start.
 */
#include "w8/levels/W8LevelOCT.h"
#include "platform/ByteOrder.h"
#include "platform/MessageBox.h"
#include "tests/fixtures/W8OctFixtures.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace H = W8OctHeaderLayout;

// Exposes the save check the base runs before writing.
struct TestOct : CW8LevelOCT {
    using CW8LevelOCT::CanWrite;
};

// Counts the messages the file tells its asker and keeps the last text; the file shows none itself.
struct Messages {
    // Replaces the process-wide message box handler and keeps the old one. The handler points at
    // this object, so a copy or move of it would leave the callback aimed at the original.
    Messages() {
        previous = vl::SetMessageBoxHandler([this](const std::wstring&, const std::wstring&, unsigned) {
            ++shown;
            return vl::kIdOk;
        });
    }
    // Puts the old handler back before the check, so that later tests do not call into a destroyed
    // object. A count above 0 means the level showed a box itself instead of going through its
    // asker.
    ~Messages() {
        vl::SetMessageBoxHandler(std::move(previous));
        EXPECT_EQ(shown, 0);
    }
    // The returned function holds a pointer to this object. The tests declare Messages before the
    // level, so it is destroyed after the level that may still call it. The answer is OK in all
    // cases.
    vl::MessageAsk Asker() {
        return [this](const std::wstring& text, unsigned) {
            ++count;
            last = text;
            return int(vl::kIdOk);
        };
    }
    int count = 0;
    int shown = 0;
    std::wstring last;
    vl::MessageBoxHandler previous;
};

// Serialises the level and fails the running test with the writer's reason if that is refused. It
// returns whatever was written, so a comparison after a failure can report a second error.
Bytes Rewrite(const CW8LevelOCT& oct) {
    Bytes out;
    std::wstring why;
    bool repacked = false;
    EXPECT_TRUE(oct.Write(out, why, repacked)) << std::string(why.begin(), why.end());
    return out;
}

struct RoundTripCase {
    const char* name;
    fixtures::OctFileShape shape;
};

class OctRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// The file written back is the one read, without the legacy array and with header 138 = 0.
TEST_P(OctRoundTrip, WritesBackWhatItReadButTheLegacyArray) {
    Messages messages;
    fixtures::OctFileShape shape = GetParam().shape;
    TestOct oct;
    oct.SetAsk(messages.Asker());
    ASSERT_TRUE(oct.SetBuffer(fixtures::OctFile(shape)));
    EXPECT_FALSE(oct.NeedsRebuild()) << std::string(oct.Error().begin(), oct.Error().end());
    // The expected bytes are built from the same shape with the legacy array switched off, so that
    // array may be the sole difference from what was read.
    shape.legacy = false;
    const Bytes expected = fixtures::OctFile(shape);
    EXPECT_EQ(Rewrite(oct), expected);
    std::wstring why;
    EXPECT_TRUE(oct.CanWrite(why));
    // BuildFileBytes is a second way to the same output and must not drift apart from Write.
    EXPECT_EQ(oct.BuildFileBytes(), expected);
    // And that file reads back to itself.
    TestOct again;
    // Loading the written file and writing it again catches an offset or count that was stored
    // wrongly but happened to match in the first pass.
    ASSERT_TRUE(again.SetBuffer(expected));
    EXPECT_EQ(Rewrite(again), expected);
    EXPECT_EQ(messages.count, 0);
}

// The values in braces fill OctFileShape by position, so a change in the order of its members
// would quietly change what the cases cover. The names become part of the test names, for which
// GoogleTest wants unique ones made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, OctRoundTrip,
    ::testing::Values(RoundTripCase{"all", {}}, RoundTripCase{"noPaths", {true, true, false, true, false}},
                      RoundTripCase{"noObjectBits", {true, true, true, false, false}},
                      RoundTripCase{"noIndexes", {true, false, true, true, false}},
                      RoundTripCase{"nothingOptional", {false, false, false, false, false}},
                      RoundTripCase{"foreignBits", {true, true, true, true, true}},
                      RoundTripCase{"otherSeparator", {true, true, true, true, false, 0x01020304}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(W8LevelOCT, ReadsEverySection) {
    Messages messages;
    CW8LevelOCT oct;
    oct.SetAsk(messages.Asker());
    ASSERT_TRUE(oct.SetBuffer(fixtures::OctFile({})));
    EXPECT_EQ(oct.Image().size(), 1u);
    EXPECT_FALSE(oct.IsEmpty());
    EXPECT_EQ(oct.Tree().NodeCount(), 7);
    EXPECT_EQ(oct.Grid(), (std::vector<std::int32_t>{1, 0, 2, 0}));
    ASSERT_EQ(oct.Leaves().LeafCount(), 3);
    const W8OctLeaf& leaf1 = oct.Leaves().Leaves()[1];
    EXPECT_EQ(leaf1.faceRefs, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(leaf1.meshParts, (std::vector<std::int16_t>{1}));
    EXPECT_EQ(oct.Leaves().Leaves()[2].physFaces, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(oct.GetMeshParts().size(), 2u);
    EXPECT_TRUE(oct.MeshBits().Test(0));
    EXPECT_TRUE(oct.ObjectBits().Test(0));
    EXPECT_FALSE(oct.ObjectBits().Test(1));
    EXPECT_TRUE(oct.ObjectBits().Test(2));
    // A set, so the order of the entries in the file plays no part in this check.
    EXPECT_EQ(oct.ObjectIndex().Sets()[0], (std::set<std::uint16_t>{1, 3}));
    ASSERT_EQ(oct.PathNodeCount(), 3);
    ASSERT_EQ(oct.PathConditions().Conditions().size(), 1u);
    const W8PathCondition& c = oct.PathConditions().Conditions()[0];
    EXPECT_EQ(c.name, "door1");
    ASSERT_EQ(c.frames.size(), 1u);
    EXPECT_EQ(c.frames[0].value, 5);
    EXPECT_EQ(c.frames[0].positions.size(), 2u);
    EXPECT_EQ(oct.PhysFaceCount(), 2);
    EXPECT_EQ(oct.PhysPoints().size(), 4u);
    // The scale is 65536 divided by the cube edge in the header; with 31000 one level unit is
    // about 2.114 steps.
    EXPECT_FLOAT_EQ(oct.GetFixedPointScale(), 65536.0f / 31000.0f);
    EXPECT_EQ(messages.count, 0);
}

TEST(W8LevelOCT, SeparatorsAreWrittenFromTheHeader) {
    fixtures::OctFileShape shape;
    shape.legacy = false;
    fixtures::OctSectionStarts starts;
    const Bytes expected = fixtures::OctFile(shape, &starts);
    Bytes file = expected;
    // The recorded offsets point just behind a separator, so the four bytes before them are the
    // separator itself. The reader has to accept the altered value, and the writer must not carry
    // it over.
    for (const auto& [name, at] : starts.starts)
        if (name == "submeshes" || name == "physical head" || name == "end")
            vl::StoreU32(file.data() + at - 4, 0x12345678u); // the separator before each of these
    CW8LevelOCT oct;
    ASSERT_TRUE(oct.SetBuffer(file));
    EXPECT_EQ(Rewrite(oct), expected);
}

TEST(W8LevelOCT, CubeOf64000GivesTheFixedPointScaleAndPathStep) {
    Bytes file = fixtures::OctFile({});
    // The cube edge is a float at byte 2 of the header. 65536 / 64000 = 1.024, and a path step of
    // 500 level units becomes 500 * 1.024 = 512.
    vl::StoreF32(file.data() + 2, 64000.0f);
    CW8LevelOCT oct;
    ASSERT_TRUE(oct.SetBuffer(file));
    EXPECT_FLOAT_EQ(oct.GetFixedPointScale(), 1.024f);
    EXPECT_EQ(oct.GetPathStep(), 512);
}

TEST(W8LevelOCT, RefusesAFileShorterThanItsHeader) {
    Messages messages;
    CW8LevelOCT oct;
    oct.SetAsk(messages.Asker());
    Bytes file = fixtures::OctFile({});
    // 248 bytes do not hold a whole header, so nothing can be repaired: this load fails, the level
    // stays empty and the error names the size.
    file.resize(248);
    EXPECT_FALSE(oct.SetBuffer(file));
    EXPECT_TRUE(oct.IsEmpty());
    EXPECT_NE(oct.Error().find(L"248"), std::wstring::npos);
}

// Cut at every byte: the file loads with the warning, keeps what it holds and refuses to be saved until
// the grid was rebuilt; after the rebuild it writes a file that reads back whole.
TEST(W8LevelOCT, TruncationLoadsRepairedAndWaitsForARebuild) {
    fixtures::OctSectionStarts starts;
    const Bytes full = fixtures::OctFile({}, &starts);
    // Starts at a file that is just the header and goes on byte by byte. The bound ends the loop
    // while at least five bytes are missing, so cuts within the last four are not covered.
    for (std::size_t size = H::kSize; size + 4 < full.size(); ++size) {
        Messages messages;
        TestOct oct;
        oct.SetAsk(messages.Asker());
        // The load succeeds even for a cut file; the damage shows in NeedsRebuild, so a caller
        // that looks at the result alone would miss it.
        ASSERT_TRUE(oct.SetBuffer(Bytes(full.begin(), full.begin() + std::ptrdiff_t(size)))) << size;
        EXPECT_TRUE(oct.NeedsRebuild()) << size;
        EXPECT_EQ(messages.count, 1) << size;
        EXPECT_NE(messages.last.find(L"OCT file has been corrupted"), std::wstring::npos);
        EXPECT_NE(messages.last.find(L" at 0x"), std::wstring::npos) << size; // where the file ends
        std::wstring why;
        EXPECT_FALSE(oct.CanWrite(why)) << size;
        EXPECT_NE(why.find(L"Rebuild OCTree"), std::wstring::npos);
        // The physical faces are dropped at every one of these cuts, and the physical head holds
        // its default values again.
        EXPECT_EQ(oct.PhysFaceCount(), 0);
        EXPECT_EQ(oct.PhysHead().I32(W8OctPhysHeadLayout::kKept64), 1);
        W8Box box;
        box.max = {10000, 2000, 30000};
        // A successful rebuild is what lifts the ban on saving; CanWrite is refused before this
        // call and granted after it.
        ASSERT_TRUE(oct.RebuildGrid(box));
        ASSERT_TRUE(oct.CanWrite(why)) << size << " " << std::string(why.begin(), why.end());
        const Bytes written = oct.BuildFileBytes();
        TestOct again;
        ASSERT_TRUE(again.SetBuffer(written)) << size;
        // The file written after the repair must count as sound, otherwise every later load would
        // ask for another rebuild.
        EXPECT_FALSE(again.NeedsRebuild()) << size;
        EXPECT_EQ(Rewrite(again), written) << size;
    }
}

TEST(W8LevelOCT, TruncationInThePhysicalHeadKeepsTheEarlierSections) {
    Messages messages;
    fixtures::OctSectionStarts starts;
    const Bytes full = fixtures::OctFile({}, &starts);
    std::size_t head = 0;
    for (const auto& [name, at] : starts.starts)
        if (name == "physical head")
            head = at;
    CW8LevelOCT oct;
    oct.SetAsk(messages.Asker());
    // The cut falls 50 bytes into the physical head. Sections before it were read in full and
    // stay, while the face count in the header drops to 0 to agree with the empty face list.
    ASSERT_TRUE(oct.SetBuffer(Bytes(full.begin(), full.begin() + std::ptrdiff_t(head + 50))));
    EXPECT_EQ(oct.Leaves().LeafCount(), 3);
    EXPECT_EQ(oct.GetMeshParts().size(), 2u);
    EXPECT_EQ(oct.PathNodeCount(), 3);
    EXPECT_TRUE(oct.ObjectBits().Test(2));
    EXPECT_EQ(oct.PhysFaceCount(), 0);
    EXPECT_EQ(oct.Header().I32(H::kPhysFaceCount), 0);
    EXPECT_EQ(oct.Trailer().I32(W8OctPhysHeadLayout::kKept0), 0);
}

// Values that would send the reader or a later operation astray are refused like a short file.
TEST(W8LevelOCT, DamagedValuesLoadRepaired) {
    fixtures::OctSectionStarts starts;
    const Bytes full = fixtures::OctFile({}, &starts);
    // Looks up where a section starts. An unknown name gives 0, an offset inside the header, so
    // the names below have to match those of the fixture exactly.
    auto at = [&](const std::string& name) {
        for (const auto& [n, offset] : starts.starts)
            if (n == name)
                return offset;
        return std::size_t(0);
    };
    // Plain offsets lie in the header, the others are relative to a section. Several values sit
    // just past the valid range: point 4 where 0 to 3 exist, neighbour 2 where 0 and 1 exist,
    // walkable count 3 for 2 faces. A slot naming an earlier node could send a walk down the tree
    // round in a circle.
    const struct {
        const char* what;
        std::size_t offset;
        std::uint32_t value;
    } cases[] = {
        {"negative node count", 106, 0xFFFFFFFFu},
        {"huge grid", 86, 0x7FFFFFFFu},
        {"one node", 106, 1},
        {"slot names an earlier node", at("octree") + 36 * 2 + 4, 1},
        {"leaf number past the leaves", at("octree") + 36 * 6 + 4, 9},
        {"grid value past the leaves", at("grid") + 4, 7},
        {"face list past pool A", at("leaves") + 40 + 8, 99},
        {"table index past T", at("pool A") + 8, 77},
        {"mesh-part list without end", at("leaves") + 40 + 4, 3},
        {"negative mesh parts", 150, 0xFFFF},
        {"entity list without end", at("particle index") + 2, 5},
        {"frame past its pool", at("path conditions") + 16 + 64, 9},
        {"face names a missing point", at("faces") + 24, 4},
        {"face names a missing neighbour", at("faces") + 12, 2},
        {"walkable count above the faces", at("physical head") + 36, 3},
        {"coded size past the end", at("mesh bits") + 8, 0x7FFFFFF0u},
    };
    for (const auto& c : cases) {
        Messages messages;
        Bytes file = full;
        // The field at 150 is 16 bits wide; a 32-bit store would overwrite the next field as well
        // and the case would no longer test one damaged value.
        if (c.offset == 150)
            vl::StoreU16(file.data() + c.offset, std::uint16_t(c.value));
        else
            vl::StoreU32(file.data() + c.offset, c.value);
        TestOct oct;
        oct.SetAsk(messages.Asker());
        ASSERT_TRUE(oct.SetBuffer(file)) << c.what;
        EXPECT_TRUE(oct.NeedsRebuild()) << c.what;
        EXPECT_EQ(messages.count, 1) << c.what;
        EXPECT_NE(messages.last.find(L"\n\n"), std::wstring::npos) << c.what; // the details follow
        std::wstring why;
        EXPECT_FALSE(oct.CanWrite(why)) << c.what;
    }
}

TEST(W8LevelOCT, GridRebuildLaysTheCubeOverTheExpandedBox) {
    CW8LevelOCT oct;
    W8Box box;
    // Grown by 500 on every side the box measures 11000 x 3000 x 31000, so the cube edge is 31000
    // and a cell 31000 / 64 = 484.375. The inner cell is 30000 / 64 = 468.75, and the tolerance is
    // two cells.
    box.max = {10000, 2000, 30000};
    ASSERT_TRUE(oct.RebuildGrid(box));
    const W8OctHeader& h = oct.Header();
    EXPECT_FLOAT_EQ(h.F32(H::kCubeSize), 31000);
    EXPECT_FLOAT_EQ(h.F32(H::kCellSize), 484.375f);
    EXPECT_FLOAT_EQ(h.F32(H::kInnerCellSize), 468.75f);
    // The whole part of side / cell, plus one: 11000 / 484.375 = 22.7 gives 23, 3000 / 484.375 =
    // 6.2 gives 7, and 31000 / 484.375 = 64 exactly still gives 65.
    EXPECT_EQ(h.I32(H::kGridCells, 0), 23);
    EXPECT_EQ(h.I32(H::kGridCells, 1), 7);
    EXPECT_EQ(h.I32(H::kGridCells, 2), 65);
    EXPECT_FLOAT_EQ(h.F32(H::kExpandedBox, 0), -500);
    EXPECT_FLOAT_EQ(h.F32(H::kExpandedBox, 5), 30500);
    EXPECT_FLOAT_EQ(h.F32(H::kFaceTolerance), 968.75f);
    EXPECT_EQ(oct.Grid().size(), 23u * 7u * 65u);
    EXPECT_EQ(oct.Tree().NodeCount(), 2);
    EXPECT_EQ(oct.Leaves().LeafCount(), 1);
    // A triangle reaching far left of the grid is clamped to its first column; a box touching a cell's
    // face includes the cell's leaf.
    std::set<std::int32_t> cells;
    // The first column runs from -500 to -15.625, so the corner at -100 lies in it and the two at
    // -9000 lie far outside. An index left unclamped would be negative and point outside the grid.
    const vl::Vec3 tri[3] = {{-9000, 0, 0}, {-100, 0, 0}, {-9000, 0, 10}};
    const vl::Plane plane{0, 1, 0, 0};
    const std::uint16_t edges[3][2] = {{0, 1}, {1, 2}, {2, 0}};
    oct.CollectPolygonCells(tri, 3, &plane, 1, edges, 3, cells);
    for (std::int32_t c : cells) {
        std::int32_t i = 0, j = 0, k = 0;
        oct.CellIndexToXYZ(c, i, j, k);
        EXPECT_EQ(i, 0);
    }
    ASSERT_FALSE(cells.empty());
    // The cell set is checked for content first, because reading the first element of an empty set
    // is undefined.
    const std::int32_t leaf = oct.Grid()[std::size_t(*cells.begin())];
    ASSERT_GT(leaf, 0);
    const W8Box cell = oct.GetCellBoxByIndex(*cells.begin());
    W8Box touching;
    // The box ends exactly at the cell's lower x and shares nothing but that face, so a strict
    // comparison in the search would lose the leaf.
    touching.min = {cell.min.x - 10, cell.min.y, cell.min.z};
    touching.max = {cell.min.x, cell.max.y, cell.max.z};
    std::set<std::int32_t> leaves;
    oct.CollectLeavesInBox(touching, leaves);
    EXPECT_TRUE(leaves.count(leaf));
}

} // namespace
