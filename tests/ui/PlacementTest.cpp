#include "ui/RegistryBinary.h"
#include "ui/ResizeAnchor.h"
#include "ui/WindowPlacement.h"

#include <gtest/gtest.h>

#include <limits>

TEST(ResizeAnchor, SharesOfTheSizeChangeAreTruncatedAndReturnExactly) {
    ResizeAnchor half;
    half.flags = kAnchorMoveX | kAnchorMoveY;
    half.fMoveX = 0.5f;
    half.fMoveY = 0.5f;
    half.initial = {10, 20, 30, 40};
    EXPECT_EQ(ApplyResizeAnchor(half, 101, -101), (AnchorRect{60, -30, 30, 40})); // toward zero both ways
    EXPECT_EQ(ApplyResizeAnchor(half, 0, 0), half.initial);

    ResizeAnchor fill;
    fill.flags = kAnchorGrowW | kAnchorGrowH;
    fill.fGrowW = fill.fGrowH = 1;
    fill.fMoveX = 1; // unused without its flag
    fill.initial = {5, 5, 100, 50};
    EXPECT_EQ(ApplyResizeAnchor(fill, 40, 30), (AnchorRect{5, 5, 140, 80}));
}

TEST(WindowPlacement, RecordRoundTripsIn44LittleEndianBytes) {
    WindowPlacement p;
    p.showCommand = WindowPlacement::kShowMaximized;
    p.normal = {-20, 30, 620, 510};
    auto bytes = p.Encode();
    EXPECT_EQ(bytes[0], 44);
    EXPECT_EQ(bytes[8], 3);
    EXPECT_EQ(bytes[28], 0xEC); // -20
    EXPECT_EQ(bytes[31], 0xFF);
    WindowPlacement back;
    ASSERT_TRUE(back.Decode(bytes.data(), bytes.size()));
    EXPECT_EQ(back, p);
    bytes[0] = 40;
    EXPECT_FALSE(back.Decode(bytes.data(), bytes.size()));
}

TEST(WindowPlacement, AStoredRecordOfAnotherSizeIsIgnoredAndReplaced) {
    std::uint8_t old[40] = {};
    ASSERT_TRUE(WriteRegBinary(PlacementKey(L"PlacementTestDialog"), L"Placement", old, sizeof old));
    WindowPlacement p;
    EXPECT_FALSE(LoadWindowPlacement(L"PlacementTestDialog", p));
    p.normal = {1, 2, 3, 4};
    ASSERT_TRUE(SaveWindowPlacement(L"PlacementTestDialog", p));
    EXPECT_EQ(GetRegBinarySize(PlacementKey(L"PlacementTestDialog"), L"Placement"), 44u);
    WindowPlacement back;
    ASSERT_TRUE(LoadWindowPlacement(L"PlacementTestDialog", back));
    EXPECT_EQ(back.normal, p.normal);
}

TEST(WindowPlacement, ARectangleOutOfReachIsMovedOntoTheScreen) {
    const std::vector<PlacementRect> screens = {{0, 0, 1024, 768}, {1024, 0, 2048, 768}};
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    struct Case {
        PlacementRect in, out;
    };
    for (const Case& c : {
             Case{{100, 100, 500, 400}, {100, 100, 500, 400}},     // on the first screen
             Case{{1500, 100, 1900, 400}, {1500, 100, 1900, 400}}, // on the second
             Case{{900, 200, 1300, 500}, {900, 200, 1300, 500}},   // across both
             Case{{3000, 100, 3400, 400}, {624, 100, 1024, 400}},  // a screen that was removed
             Case{{100, -300, 500, -10}, {100, 0, 500, 290}},      // caption above the top
             Case{{-5000, 0, -3000, 2000}, {0, 0, 1024, 768}},     // larger than the screen
             Case{{990, 100, 1390, 400}, {990, 100, 1390, 400}},   // caption still reachable
             Case{{200, 20, 1046, 788}, {200, 0, 1046, 768}},      // as tall as the screen, 20 px down
             Case{{100, 600, 500, 900}, {100, 468, 500, 768}},     // running past the bottom
             Case{{1100, 50, 1500, 900}, {1100, 0, 1500, 768}},    // taller than the second screen
             Case{{600, 100, 2000, 400}, {600, 100, 2000, 400}},   // spanning both screens
             Case{{100, 80, 230400, 48128}, {0, 0, 1024, 768}},    // wider than both, caption in reach
             // A damaged profile: sizes an int cannot hold are shrunk onto the first screen.
             Case{{-1506396618, 0, 909522486, 400}, {0, 0, 1024, 400}},
             Case{{kMax - 10, kMin, kMax, kMax}, {1014, 0, 1024, 768}},
         })
        EXPECT_EQ(MovePlacementOnScreen(c.in, screens), c.out) << c.in.left << "," << c.in.top;
    EXPECT_EQ(MovePlacementOnScreen({5, 5, 10, 10}, {}), (PlacementRect{5, 5, 10, 10}));
}
