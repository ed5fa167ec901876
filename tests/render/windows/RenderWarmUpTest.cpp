#include "render/windows/RenderWarmUp.h"

#include "render/W83DDeviceManager.h"
#include "render/windows/W83DGLContext.h"
#include "tests/render/windows/CanvasHarness.h"

using namespace rendertest;

namespace {

// Runs every step; the number of steps taken.
int RunToTheEnd(CRenderWarmUp& warmUp) {
    int steps = 0;
    while (warmUp.Step() && steps < 100)
        ++steps;
    return steps;
}

std::size_t TopLevelWindowCount() {
    std::size_t count = 0;
    for (wxWindow* window : wxTopLevelWindows)
        count += window->IsBeingDeleted() ? 0 : 1;
    return count;
}

} // namespace

// The set-up runs in a few short parts and leaves nothing behind: no window, no device, and a view that
// holds the shared context draws its frames as before (the set-up draws on the hidden canvas).
TEST(RenderWarmUp, RunsInAFewPartsAndLeavesNothingBehind) {
    MagentaPlaceholder textures("render-warm-up");
    CanvasDialog d;
    d.AddBox(1, {-1, -1, 9}, {1, 1, 11}, 1, 0, 0);
    d.Draw();
    ASSERT_TRUE(Near(d.At(100, 100), 255, 0, 0)) << Describe(d.At(100, 100));
    const std::size_t windows = TopLevelWindowCount();
    const int users = GetW83DDeviceManagerGL().GetUserCount();

    CRenderWarmUp warmUp(nullptr);
    const int steps = RunToTheEnd(warmUp);
    EXPECT_GE(steps, 2);
    EXPECT_LE(steps, 6);
    EXPECT_TRUE(warmUp.IsDone());
    EXPECT_FALSE(warmUp.Step()) << "a finished set-up does nothing more";
    fixtures::PumpEvents(20);
    EXPECT_EQ(TopLevelWindowCount(), windows);
    EXPECT_EQ(GetW83DDeviceManagerGL().GetUserCount(), users);

    d.Draw();
    EXPECT_TRUE(Near(d.At(100, 100), 255, 0, 0)) << Describe(d.At(100, 100));
    EXPECT_TRUE(Near(d.At(5, 195), 0x50, 0x60, 0x80)) << Describe(d.At(5, 195));
}

// Given up half way (its window closed while idle), the set-up takes its window and device with it.
TEST(RenderWarmUp, EndedHalfWayTakesItsWindowAlong) {
    const std::size_t windows = TopLevelWindowCount();
    const int users = GetW83DDeviceManagerGL().GetUserCount();
    {
        CRenderWarmUp warmUp(nullptr);
        ASSERT_TRUE(warmUp.Step());
        ASSERT_TRUE(warmUp.Step());
        EXPECT_EQ(TopLevelWindowCount(), windows + 1);
    }
    fixtures::PumpEvents(20);
    EXPECT_EQ(TopLevelWindowCount(), windows);
    EXPECT_EQ(GetW83DDeviceManagerGL().GetUserCount(), users);
}

// In a fresh process the set-up makes the shared context itself (the probe, under the window manager of
// the test screen), and the first view opened afterwards draws its first frame.
TEST(FirstRenderWindow, DISABLED_DrawsAfterTheWarmUp) {
    CRenderWarmUp warmUp(nullptr);
    RunToTheEnd(warmUp);
    ASSERT_NE(W83DGLContext::Get().Context(), nullptr);
    ExpectFirstFrameDrawn();
}

TEST(FirstRenderWindow, DrawsAfterTheWarmUpInAFreshProcess) {
    EXPECT_EQ(RunAloneInAFreshProcess("FirstRenderWindow.DISABLED_DrawsAfterTheWarmUp"), 0);
}
