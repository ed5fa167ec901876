/*
 * Checks the way point graph of a WPT file, in which each point names its first link and each link
 * the next one from the same point. Tests attach a small graph, edit points or links, and follow
 * the chains to see that order and numbering hold. Deleting a record renumbers those behind it, so
 * both chains and link ends have to be adjusted together. Further tests cover damaged files,
 * broken chains and an object without a file.
 */
#include "w8/levels/W8LevelWPT.h"

#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/W8LevelFixtures.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Attach must come before SetBuffer. A refused buffer is reported, but the caller still gets the
// object.
CW8LevelWPT Attach(const Bytes& bytes) {
    CW8LevelWPT wpt;
    wpt.Attach({}, 0);
    EXPECT_TRUE(wpt.SetBuffer(bytes));
    return wpt;
}

// The links of a way point's chain, in chain order.
std::vector<int> Chain(const CW8LevelWPT& wpt, int point) {
    std::vector<int> chain;
    // Index 0 ends a chain, which works because link 0 is a placeholder. The bound of 100 lets the
    // walk finish on a chain that runs in a circle.
    for (int link = wpt.GetWayPoint(point).firstLink; link != 0 && chain.size() < 100;
         link = wpt.GetLink(link).next)
        chain.push_back(link);
    return chain;
}

// Five points on a line; point 1 starts links 1 and 4 (chain 4 -> 1), point 3 starts link 2, link 3 runs
// 2 -> 3; link 0 is the placeholder.
Bytes Graph() {
    // A point is x, y, z and its first link; a link is flags, start, end, length and next link.
    // The last byte stands behind the links and shows whether edits carry the rest of the file
    // along.
    return fixtures::W8WptFile(
        {{0, 0, 0}, {1000, 0, 0, 4}, {2000, 0, 0, 3}, {3000, 0, 0, 2}, {4000, 0, 0}},
        {{0, 0, 0, 0, 0}, {0, 1, 2, 1000, 0}, {0, 3, 4, 1000, 0}, {0, 2, 3, 1000, 0}, {0, 1, 3, 2000, 1}},
        Bytes{0xEE});
}

TEST(W8LevelWPTTest, AddLinkChainsAtTheEndAndStopsAtTenLinks) {
    CW8LevelWPT wpt = Attach(Graph());
    const int first = wpt.AddLink({0, 4, 0, 0, 0});
    EXPECT_EQ(first, 5);
    EXPECT_EQ(wpt.GetWayPoint(4).firstLink, 5); // a point without links gets its first
    // The length passed in was 0; the stored one is the distance from x = 4000 to x = 0.
    EXPECT_FLOAT_EQ(wpt.GetLink(5).length, 4000.0f);
    // Nine more links bring point 4 to ten, with indices 5 to 14. Targets repeat, so several links
    // between the same points are allowed. The eleventh is refused without a change to the image.
    for (int i = 1; i < CW8LevelWPT::kMaxLinksPerPoint; ++i)
        ASSERT_EQ(wpt.AddLink({0, 4, std::uint16_t(i % 4), 0, 0}), 5 + i);
    EXPECT_EQ(Chain(wpt, 4).size(), 10u);
    const Bytes before = wpt.Image();
    EXPECT_EQ(wpt.AddLink({0, 4, 1, 0, 0}), -1);
    EXPECT_EQ(wpt.Image(), before);
    EXPECT_EQ(wpt.AddLink({0, 9, 1, 0, 0}), -1); // no such way point
    // The tail behind the links travels along.
    EXPECT_EQ(wpt.Image().back(), 0xEE);
}

TEST(W8LevelWPTTest, LinkPairsChainEachWayAtTheEndOfItsStartPoint) {
    CW8LevelWPT wpt = Attach(Graph());
    // Each pair adds a link there and one back, in that order: 5 is 1 to 4, 6 is 4 to 1, 7 is 2 to
    // 4 and 8 is 4 to 2. Point 4 therefore starts links 6 and 8.
    ASSERT_TRUE(wpt.AddLinkPairs({{0, 1, 4, 0, 0}, {0, 2, 4, 0, 0}}));
    EXPECT_EQ(wpt.LinkCount(), 9);
    EXPECT_EQ(Chain(wpt, 1), (std::vector<int>{4, 1, 5}));
    EXPECT_EQ(Chain(wpt, 2), (std::vector<int>{3, 7}));
    EXPECT_EQ(Chain(wpt, 4), (std::vector<int>{6, 8}));
    EXPECT_EQ(wpt.GetLink(6).to, 1);
    EXPECT_FLOAT_EQ(wpt.GetLink(6).length, 3000.0f);
    EXPECT_FALSE(wpt.AddLinkPairs({{0, 1, 9, 0, 0}})); // no such way point
    EXPECT_EQ(wpt.LinkCount(), 9);
}

TEST(W8LevelWPTTest, DeletingALinkJoinsItsChainAndInsertingItBackRestoresTheFile) {
    CW8LevelWPT wpt = Attach(Graph());
    const Bytes before = wpt.Image();
    const W8WayLink removed = wpt.GetLink(1);
    // Link 1 follows link 4 in point 1's chain: the predecessor has the higher index.
    ASSERT_TRUE(wpt.DeleteLink(1));
    EXPECT_EQ(wpt.LinkCount(), 4);
    EXPECT_EQ(Chain(wpt, 1), (std::vector<int>{3})); // former link 4
    EXPECT_EQ(Chain(wpt, 3), (std::vector<int>{1})); // former link 2
    EXPECT_EQ(wpt.GetWayPoint(2).firstLink, 2);      // former link 3
    EXPECT_EQ(wpt.InsertLink(1, removed), 1);
    EXPECT_EQ(wpt.Image(), before);

    // The head of a chain likewise.
    CW8LevelWPT head = Attach(Graph());
    // The saved record still names link 1 as its next. Putting it back has to make it the head
    // again, in front of link 1, for the bytes to match.
    const W8WayLink first = head.GetLink(4);
    ASSERT_TRUE(head.DeleteLink(4));
    EXPECT_EQ(Chain(head, 1), (std::vector<int>{1}));
    EXPECT_EQ(head.InsertLink(4, first), 4);
    EXPECT_EQ(head.Image(), Graph());
}

TEST(W8LevelWPTTest, DeletingAWayPointRemovesItsLinksAndRenumbersTheRest) {
    CW8LevelWPT wpt = Attach(Graph());
    std::vector<int> links;
    std::vector<W8WayLink> removed;
    ASSERT_TRUE(wpt.DeleteWayPoint(3, links, removed));
    // Links that start or end at the point go, highest index first, so that removing one does not
    // shift the indices still to come. The removed records are in the same order and keep their
    // old ends.
    EXPECT_EQ(links, (std::vector<int>{4, 3, 2}));
    ASSERT_EQ(removed.size(), 3u);
    EXPECT_EQ(removed[0].from, 1);
    EXPECT_EQ(removed[0].to, 3);
    EXPECT_EQ(removed[2].from, 3);
    EXPECT_EQ(wpt.WayPointCount(), 4);
    EXPECT_EQ(wpt.LinkCount(), 2);
    EXPECT_EQ(Chain(wpt, 1), (std::vector<int>{1}));
    EXPECT_EQ(wpt.GetWayPoint(2).firstLink, 0);
    EXPECT_EQ(wpt.GetWayPoint(3).pos.x, 4000.0f); // former point 4
    // Four points remain, 0 to 3, so 4 is already out of range.
    EXPECT_FALSE(wpt.DeleteWayPoint(4, links, removed));
    EXPECT_FALSE(wpt.DeleteWayPoint(-1, links, removed));

    // Inserting a way point shifts the link ends at and above it.
    CW8LevelWPT ins = Attach(Graph());
    EXPECT_EQ(ins.InsertWayPoint(2, {}), 2);
    EXPECT_EQ(ins.GetLink(1).to, 3);
    EXPECT_EQ(ins.GetLink(3).from, 3);
    EXPECT_EQ(ins.GetLink(4).from, 1);
    // The file now has six points; 6 would append, 7 is beyond that.
    EXPECT_EQ(ins.InsertWayPoint(7, {}), -1);
}

TEST(W8LevelWPTTest, MovingAWayPointRecomputesLengthsButNotOfLengthlessLinks) {
    CW8LevelWPT wpt = Attach(
        fixtures::W8WptFile({{0, 0, 0}, {0, 0, 0, 1}, {300, 0, 0, 2}},
                            {{0, 0, 0, 0, 0}, {0, 1, 2, 300, 0}, {CW8LevelWPT::kNoLengthFlag, 2, 1, 0, 0}}));
    // The move is relative: point 2 goes from x = 300 to (300, 400, 0), at distance 500 from point
    // 1. The link back carries the no-length flag and stays at 0, while a link added later without
    // the flag gets its length.
    ASSERT_TRUE(wpt.MoveWayPoint(2, {0, 400, 0}));
    EXPECT_FLOAT_EQ(wpt.GetLink(1).length, 500.0f);
    EXPECT_FLOAT_EQ(wpt.GetLink(2).length, 0.0f);
    EXPECT_TRUE(wpt.IsModified());
    ASSERT_TRUE(wpt.AddLinkPairs({{0, 1, 2, 0, 0}}));
    EXPECT_EQ(Chain(wpt, 1), (std::vector<int>{1, 3}));
    EXPECT_EQ(Chain(wpt, 2), (std::vector<int>{2, 4}));
    EXPECT_FLOAT_EQ(wpt.GetLink(4).length, 500.0f);
}

TEST(W8LevelWPTTest, LinksFromPointZeroOrToThemselvesDrawNoLine) {
    CW8LevelWPT wpt =
        Attach(fixtures::W8WptFile({{0, 0, 0}, {500, 0, 0}, {1000, 0, 0}},
                                   {{0, 1, 2, 0, 0}, {0, 0, 1, 0, 0}, {0, 1, 1, 0, 0}, {0, 2, 1, 0, 0}}));
    // Only link 3, from point 2 to point 1, gives a line. Link 0 has two proper ends but is the
    // placeholder. Coordinates are divided by 500, so 1000 and 500 become 2 and 1, and the line is
    // drawn 2 units above the points, which lie at y = 0.
    const auto lines = wpt.BuildLinkLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FLOAT_EQ(lines[0].first.x, 2.0f);
    EXPECT_FLOAT_EQ(lines[0].first.y, 2.0f);
    EXPECT_FLOAT_EQ(lines[0].second.x, 1.0f);
}

TEST(W8LevelWPTTest, CircularOrOutOfRangeChainsDoNotHangOrOverrun) {
    // Link 1 names itself as next and link 2 ends at a point the file does not hold.
    CW8LevelWPT wpt = Attach(
        fixtures::W8WptFile({{0, 0, 0}, {0, 0, 0, 1}}, {{0, 0, 0, 0, 0}, {0, 1, 0, 0, 1}, {0, 1, 9, 7, 0}}));
    EXPECT_EQ(wpt.AddLink({0, 1, 0, 0, 0}), 3); // the walk ends; the new link closes the chain
    EXPECT_EQ(Chain(wpt, 1), (std::vector<int>{1, 3}));
    // The length cannot be computed without the end point, so the call fails and the stored 7 is
    // kept.
    EXPECT_FALSE(wpt.ComputeLinkLength(2));
    EXPECT_FLOAT_EQ(wpt.GetLink(2).length, 7.0f);
    EXPECT_TRUE(wpt.BuildLinkLines().empty());

    // A chain whose last link names the slot a new pair takes: the new link ends the chain, it does not
    // name itself.
    CW8LevelWPT ahead =
        Attach(fixtures::W8WptFile({{0, 0, 0}, {1000, 0, 0, 1}}, {{0, 0, 0, 0, 0}, {0, 1, 0, 0, 2}}));
    // The file has links 0 and 1, so the pair takes 2 and 3, and link 1 already names 2 before it
    // exists.
    ASSERT_TRUE(ahead.AddLinkPairs({{0, 1, 0, 0, 0}}));
    EXPECT_EQ(Chain(ahead, 1), (std::vector<int>{1, 2}));
    EXPECT_EQ(ahead.GetLink(2).next, 0);
}

} // namespace

namespace {

TEST(W8LevelWPTTest, DamagedFilesAreRefusedWithThePlaceAndTheNumbers) {
    // Builds a header of 16 bytes, 8 of filler and the two counts, followed by as many bytes of
    // records as the case wants, whatever the counts say.
    auto file = [](std::int32_t points, std::int32_t links, std::size_t recordBytes) {
        return fixtures::ByteBuilder().fill(8).i32(points).i32(links).fill(recordBytes).take();
    };
    // A way point takes 16 bytes and a link 14, so 5 points need 80 bytes and 2 links 28. With one
    // point the links begin at 16 + 16 = 0x20.
    const struct {
        Bytes bytes;
        const wchar_t* message;
    } cases[] = {
        {Bytes{1, 2}, L"the header of 16 bytes at 0x0 ends past the end of the data at 0x2"},
        {file(-1, 0, 0), L"impossible counts of -1 way points and 0 links in the header (0 to 65535 each)"},
        {file(0, 70000, 0), L"impossible counts of 0 way points and 70000 links"},
        {file(5, 0, 16), L"5 way points at 0x10 need at least 80 bytes, but only 16 remain"},
        {file(1, 2, 16 + 14), L"2 way point links at 0x20 need at least 28 bytes, but only 14 remain"},
    };
    for (const auto& c : cases) {
        CW8LevelWPT wpt;
        wpt.Attach({}, 0);
        EXPECT_FALSE(wpt.SetBuffer(c.bytes));
        EXPECT_TRUE(wpt.IsEmpty());
        // A search from the back limited to position 0 matches only at the start, so this tests
        // for the prefix.
        EXPECT_EQ(wpt.Error().rfind(L"WPT file: ", 0), 0u);
        EXPECT_NE(wpt.Error().find(c.message), std::wstring::npos)
            << std::string(wpt.Error().begin(), wpt.Error().end());
    }
}

// Indices of 0 would suit many real files, but without a loaded one there are no points or links
// to refer to. The refusals must leave the object unmodified and its image empty.
TEST(W8LevelWPTTest, AnEmptyObjectRefusesEveryEdit) {
    CW8LevelWPT wpt;
    std::vector<int> links;
    std::vector<W8WayLink> removed;
    EXPECT_EQ(wpt.InsertWayPoint(0, {}), -1);
    EXPECT_FALSE(wpt.AddWayPoints({{1, 2, 3}}, {}));
    EXPECT_EQ(wpt.AddLink({0, 0, 0, 0, 0}), -1);
    EXPECT_EQ(wpt.InsertLink(0, {}), -1);
    EXPECT_FALSE(wpt.DeleteWayPoint(0, links, removed));
    EXPECT_FALSE(wpt.IsModified());
    EXPECT_TRUE(wpt.Image().empty());
}

} // namespace
