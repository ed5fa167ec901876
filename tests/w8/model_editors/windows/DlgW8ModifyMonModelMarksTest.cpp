#include "w8/model_editors/windows/DlgW8ModifyMonModel.h"

#include "render/RenderWindow.h"
#include "render/windows/RenderCanvas.h"
#include "tests/fixtures/windows/LocationEditorWindowTest.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/windows/ExtListCtrl.h"
#include "w8/model_editors/windows/DlgW8ModifyAnimObj.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>

namespace {

using M = CDlgW8ModifyMonModel;
using fixtures::PumpEvents;

// The demo game connected as the main window leaves it (no location window is opened).
class MonModelMarks : public fixtures::LocationEditorWindowTest {
protected:
    // Runs the checks in the glowbug's dialog, with the preview options as the program starts; the dialog
    // closes however the checks end, so a failure cannot leave it waiting.
    void WithGlowbug(const std::function<void(M&)>& checks) {
        M::Options() = {};
        M dialog(nullptr);
        ASSERT_TRUE(dialog.LoadModel(44, L"glowbug"));
        fixtures::RunModal(dialog, [&] {
            struct Closer {
                M& d;
                ~Closer() { fixtures::Click(&d, vl::kIdcCancel); }
            } closer{dialog};
            PumpEvents(100);
            checks(dialog);
        });
        M::Options() = {};
    }
};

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
    std::string shots;
    WithGlowbug([&](M& d) {
        CRenderWindow* view = d.RenderWindow();
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->GetLayerItems(44)->size(), 1u) << "the marks are no items of the model's layer";
        ASSERT_EQ(view->FaceGroups(true).size(), 2u);
        ASSERT_EQ(view->FaceGroups(false).size(), 2u);
        for (const W83DFaceGroup& g : view->FaceGroups(true))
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
        EXPECT_EQ(view->SelectedGroupB(), 0) << "the picked light stays outlined";
        shots += " " + fixtures::SaveScreenshot(&d, "w8-monster-model-marks-light-picked");

        // A particle system named by the view opens its tab; its box is outlined.
        view->Notify(1, nullptr, 1);
        PumpEvents(50);
        EXPECT_EQ(d.ShownPage(), M::kPageParticles);
        EXPECT_EQ(fixtures::FindControl<CExtListCtrl>(&d, M::kIdcParticles)->GetFirstSelectedItem(), 1);
        EXPECT_EQ(view->SelectedGroupA(), 1);

        // Without spheres the lantern light is gone from the picture; without boxes only the chosen
        // particle system keeps a mark.
        fixtures::Click(&d, M::kIdcShowLightSpheres);
        EXPECT_FALSE(M::Options().lightSpheres);
        EXPECT_TRUE(view->FaceGroups(false).empty());
        EXPECT_LT(Draw(d).Find(255, 230, 102).x, 0);
        fixtures::Click(&d, M::kIdcShowDimensions);
        ASSERT_EQ(view->FaceGroups(true).size(), 2u);
        EXPECT_FALSE(view->FaceGroups(true)[0].vertexBuffer);
        EXPECT_TRUE(view->FaceGroups(true)[1].vertexBuffer);
    });
    std::cout << "screenshot: " << shots << "\n";
}

// How far a point lies from the nearest corner the item draws.
float DistanceToNearestCorner(const CRenderWindow& view, const W83DRenderItem& item, vl::Vec3 point) {
    const int stride = item.Stride(view.IsOpenGL());
    void* data = nullptr;
    if (!item.vertexBuffer || stride <= 0 ||
        item.vertexBuffer->Lock(0, 0, &data, D3DLOCK_READONLY) != D3D_OK || !data)
        return -1;
    float nearest = -1;
    const std::uint32_t count = item.vertexBuffer->GetSize() / std::uint32_t(stride);
    for (std::uint32_t i = 0; i < count; ++i) {
        vl::Vec3 p;
        std::memcpy(&p, static_cast<const std::uint8_t*>(data) + std::size_t(i) * std::size_t(stride),
                    sizeof p);
        if (view.IsOpenGL())
            p.z = -p.z; // OpenGL buffers hold z mirrored
        const float d = vl::Vec3Length(p - point);
        if (nearest < 0 || d < nearest)
            nearest = d;
    }
    item.vertexBuffer->Unlock();
    return nearest;
}

// With one frame row chosen on the 3D Object tab the lantern spark, attached to the lantern's tip, stands
// on the tip as that frame draws it (the lantern sways in frame 2), at the scale the page draws.
TEST_F(MonModelMarks, AnAttachedParticleSystemStandsOnItsVertexInTheChosenFrame) {
    using A = CDlgW8ModifyAnimObj;
    std::string shot;
    WithGlowbug([&](M& d) {
        CRenderWindow* view = d.RenderWindow();
        A* page = d.ObjectPage();
        ASSERT_TRUE(view && page);
        CExtListCtrl* frames = page->GetList(A::kIdcFrames);
        ASSERT_EQ(frames->GetItemCount(), 3) << "All Frames, Frame 1, Frame 2";
        std::vector<vl::Vec3> births;
        for (int row : {1, 2}) {
            frames->UnselectAll();
            frames->SelectItem(row);
            page->RefreshPreview(false);
            PumpEvents(20);
            const W83DRenderItem& item = view->GetLayerItems(44)->at(0);
            ASSERT_EQ(item.frameCount, 1) << "one frame is drawn";
            ASSERT_EQ(item.emitters.size(), 2u);
            const vl::Vec3 birth = item.emitters[0].BirthCentre();
            EXPECT_EQ(item.emitters[0].ModelFrame(), row - 1);
            const float off = DistanceToNearestCorner(*view, item, birth);
            ASSERT_GE(off, 0.0f);
            EXPECT_LT(off, item.radius * 1e-4f) << "frame row " << row;
            births.push_back(birth);
        }
        EXPECT_GT(vl::Vec3Length(births[1] - births[0]), 0.0f) << "the spark sways with the tip";
        shot = fixtures::SaveScreenshot(&d, "w8-monster-model-frame-2-particles");
    });
    std::cout << "screenshot: " << shot << "\n";
}

} // namespace
