#include "w8/model_editors/windows/DlgW8ModifyMonModel.h"

#include "render/RenderWindow.h"
#include "render/windows/RenderCanvas.h"
#include "tests/fixtures/windows/LocationEditorWindowTest.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/windows/ExtListCtrl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

namespace {

using M = CDlgW8ModifyMonModel;
using fixtures::PumpEvents;

// The demo game connected as the main window leaves it (no location window is opened).
class MonModelMarks : public fixtures::LocationEditorWindowTest {};

struct Frame {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    // The middle of the pixels within tolerance of a colour, or (-1, -1) when there are none.
    wxPoint Find(int r, int g, int b, int tolerance = 16) const {
        long sx = 0, sy = 0, n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* p =
                    rgb.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3u;
                if (std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
                    std::abs(p[2] - b) <= tolerance) {
                    sx += x;
                    sy += y;
                    ++n;
                }
            }
        return n ? wxPoint(int(sx / n), int(sy / n)) : wxPoint(-1, -1);
    }
};

Frame Draw(M& d) {
    Frame f;
    d.RenderWindow()->Render();
    auto* canvas = fixtures::FindControl<CRenderCanvas>(&d, M::kIdcPreview);
    EXPECT_TRUE(canvas && canvas->ReadPixels(f.width, f.height, f.rgb));
    return f;
}

// The glowbug's two particle systems and two lights are marked over the model; the lantern light's sphere
// shows in its colour, a click on it opens the Light Sources tab on that light, and the boxes and spheres
// go with their check boxes.
TEST_F(MonModelMarks, ParticleBoxesAndLightSpheresShowAndAClickPicksTheLight) {
    M::Options() = {};
    M dialog(nullptr);
    ASSERT_TRUE(dialog.LoadModel(44, L"glowbug"));
    std::string shots;
    fixtures::RunModal(dialog, [&] {
        M& d = dialog;
        // The dialog closes however the checks end, so a failure cannot leave it waiting.
        struct Closer {
            M& d;
            ~Closer() { fixtures::Click(&d, vl::kIdcCancel); }
        } closer{d};
        PumpEvents(100);
        CRenderWindow* view = d.RenderWindow();
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->GetLayerItems(44)->size(), 1u) << "the marks are no items of the model's layer";
        ASSERT_EQ(view->faceGroupsA.size(), 2u);
        ASSERT_EQ(view->faceGroupsB.size(), 2u);
        for (const W83DFaceGroup& g : view->faceGroupsA)
            EXPECT_TRUE(g.vertexBuffer) << "a box for every particle system";

        // The lantern light (colour 1, 0.9, 0.4) sits above the lantern, in sight.
        const Frame marked = Draw(d);
        const wxPoint lantern = marked.Find(255, 230, 102);
        ASSERT_GE(lantern.x, 0) << "the lantern light's sphere is drawn";
        shots += fixtures::SaveScreenshot(&d, "w8-monster-model-marks");

        // The click as the canvas hands it over (window tests share one X server, so no real pointer).
        view->OnLButtonDown(lantern.x, lantern.y);
        view->OnLButtonUp(lantern.x, lantern.y, false, false);
        PumpEvents(50);
        EXPECT_EQ(d.ShownPage(), M::kPageLights);
        auto* lights = fixtures::FindControl<CExtListCtrl>(&d, M::kIdcLights);
        ASSERT_EQ(lights->GetFirstSelectedItem(), 0);
        EXPECT_EQ(view->selectedGroupB, 0) << "the picked light stays outlined";
        shots += " " + fixtures::SaveScreenshot(&d, "w8-monster-model-marks-light-picked");

        // A particle system named by the view opens its tab; its box is outlined.
        view->callback(1, nullptr, 1);
        PumpEvents(50);
        EXPECT_EQ(d.ShownPage(), M::kPageParticles);
        EXPECT_EQ(fixtures::FindControl<CExtListCtrl>(&d, M::kIdcParticles)->GetFirstSelectedItem(), 1);
        EXPECT_EQ(view->selectedGroupA, 1);

        // Without spheres the lantern light is gone from the picture; without boxes only the chosen
        // particle system keeps a mark.
        fixtures::Click(&d, M::kIdcShowLightSpheres);
        EXPECT_FALSE(M::Options().lightSpheres);
        EXPECT_TRUE(view->faceGroupsB.empty());
        EXPECT_LT(Draw(d).Find(255, 230, 102).x, 0);
        fixtures::Click(&d, M::kIdcShowDimensions);
        ASSERT_EQ(view->faceGroupsA.size(), 2u);
        EXPECT_FALSE(view->faceGroupsA[0].vertexBuffer);
        EXPECT_TRUE(view->faceGroupsA[1].vertexBuffer);
    });
    M::Options() = {};
    std::cout << "screenshot: " << shots << "\n";
}

} // namespace
