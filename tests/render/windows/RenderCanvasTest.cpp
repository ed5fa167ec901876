#include "render/windows/RenderCanvas.h"

#include "render/RenderWindowDX.h"
#include "render/W83DMesh.h"
#include "render/W83DMeshBuilders.h"
#include "render/W83DSettings.h"
#include "render/windows/W83DGLContext.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "tests/render/RenderFixtures.h"
#include "w8/geometry/W8Material.h"

#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <memory>

namespace {

struct Pixel {
    int r, g, b;
};

// A dialog with a placeholder in a sizer, turned into a render window of the given size.
struct CanvasDialog {
    wxDialog* dialog = nullptr;
    std::unique_ptr<CRenderWindow> window;
    CRenderCanvas* canvas = nullptr;
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;

    explicit CanvasDialog(int w = 201, int h = 200) {
        dialog = new wxDialog(nullptr, wxID_ANY, "3D view", wxPoint(20, 20), wxDefaultSize);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        auto* placeholder = new wxStaticText(dialog, 1300, "", wxDefaultPosition, wxSize(w, h));
        placeholder->SetMinSize(wxSize(w, h));
        sizer->Add(placeholder, 0, wxALL, 8);
        dialog->SetSizerAndFit(sizer);
        window.reset(CreateRenderWindow(dialog, placeholder));
        canvas = static_cast<CRenderCanvas*>(dialog->FindWindow(1300));
        dialog->Layout();
        dialog->Fit();
        dialog->Show();
        fixtures::PumpEvents(300);
    }
    ~CanvasDialog() {
        window.reset();
        dialog->Destroy();
        fixtures::PumpEvents(50);
    }
    void Draw() {
        window->Render();
        ASSERT_TRUE(canvas->ReadPixels(width, height, pixels));
    }
    Pixel At(int x, int y) const {
        const std::size_t i = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3u;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    // A box of one plain colour (lit by the ambient light only) in a layer.
    void AddBox(int layer, vl::Vec3 lo, vl::Vec3 hi, float r, float g, float b, float opacity = 1) {
        W83DMesh mesh;
        BuildBoxMesh(mesh, std::vector<W8Box>{{lo, hi}}, nullptr, 0, 1, true);
        std::vector<W8Material> materials(2);
        materials[1].SetColour(W8Material::offAmbient, {r, g, b});
        materials[1].SetFloat(W8Material::offAlpha, opacity);
        window->SetItemMesh(mesh, materials, layer, -1);
    }
};

bool Near(Pixel p, int r, int g, int b, int tolerance = 6) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

std::string Describe(Pixel p) {
    return std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b);
}

} // namespace

TEST(RenderCanvas, TakesThePlaceholdersPlaceAndDraws) {
    CanvasDialog d;
    ASSERT_NE(d.window, nullptr);
    ASSERT_NE(d.canvas, nullptr);
    EXPECT_EQ(d.canvas->GetSize(), wxSize(201, 201));
    EXPECT_EQ(d.window->width, 201);
    EXPECT_EQ(d.window->height, 201);
    ASSERT_NE(d.window->device, nullptr) << "no OpenGL device";
    EXPECT_EQ(GetW83DDeviceManagerGL().GetUserCount(), 1);

    // Background only: the window's colour everywhere.
    d.Draw();
    EXPECT_TRUE(Near(d.At(100, 100), 0x50, 0x60, 0x80)) << Describe(d.At(100, 100));

    // A red box straight ahead covers the centre; a green one to the right of it, a blue one above.
    d.AddBox(1, {-1, -1, 9}, {1, 1, 11}, 1, 0, 0);
    d.AddBox(17, {2, -1, 9}, {3, 1, 11}, 0, 1, 0);
    d.AddBox(18, {-1, 2, 9}, {1, 3, 11}, 0, 0, 1);
    d.Draw();
    EXPECT_TRUE(Near(d.At(100, 100), 255, 0, 0)) << Describe(d.At(100, 100));
    EXPECT_TRUE(Near(d.At(167, 100), 0, 255, 0)) << "x grows to the right: " << Describe(d.At(167, 100));
    EXPECT_TRUE(Near(d.At(100, 33), 0, 0, 255)) << "y grows upwards: " << Describe(d.At(100, 33));
    EXPECT_TRUE(Near(d.At(5, 195), 0x50, 0x60, 0x80)) << Describe(d.At(5, 195));
    fixtures::SaveScreenshot(d.dialog, "render-window-boxes");

    // The clip plane at height 0 cuts away the upper half of the red box and all of the blue one.
    d.window->SetClipPlane(0.0f, true, false);
    d.Draw();
    EXPECT_TRUE(Near(d.At(100, 110), 255, 0, 0)) << Describe(d.At(100, 110));
    EXPECT_TRUE(Near(d.At(100, 90), 0x50, 0x60, 0x80)) << Describe(d.At(100, 90));
    EXPECT_TRUE(Near(d.At(100, 33), 0x50, 0x60, 0x80)) << Describe(d.At(100, 33));
    d.window->SetClipPlane(0.0f, false, false);

    // A half-transparent white box in front blends over the red one.
    d.AddBox(1, {-0.5f, -0.5f, 5}, {0.5f, 0.5f, 5.5f}, 1, 1, 1, 0.5f);
    d.Draw();
    const Pixel blended = d.At(100, 100);
    EXPECT_TRUE(Near(blended, 255, 128, 128, 20)) << Describe(blended);

    // The selection highlight tints the selected face.
    d.window->ModifyFlags(0x1000, 0);
    d.window->highlightSelected = true;
    d.window->SetSelection({0}, 17, {});
    d.Draw();
    fixtures::SaveScreenshot(d.dialog, "render-window-highlight");
}

TEST(RenderCanvas, KeysMouseAndSettingsButton) {
    CanvasDialog d(240, 180);
    d.window->ModifyFlags(0x1 | 0x2 | 0x10, 0);
    d.AddBox(1, {-1, -1, 4}, {1, 1, 6}, 1, 0, 0);
    d.Draw();
    wxUIActionSimulator sim;
    d.canvas->SetFocus();
    fixtures::PumpEvents(100);
    const wxPoint centre = d.canvas->ClientToScreen(wxPoint(120, 90));
    sim.MouseMove(centre);
    sim.MouseClick(wxMOUSE_BTN_LEFT);
    fixtures::PumpEvents(100);
    EXPECT_EQ(d.window->selectedLayer, 1);
    EXPECT_EQ(d.window->selectedItems, std::vector<std::int32_t>{0});

    // 'W' held moves the camera forward by the camera speed.
    sim.KeyDown('w');
    fixtures::PumpEvents(100);
    sim.KeyUp('w');
    fixtures::PumpEvents(50);
    EXPECT_NEAR(d.window->eye.z, 0.5f, 1e-4);
    // The wheel moves it along the view too.
    const float before = d.window->eye.z;
    d.window->OnMouseWheel(-120, false);
    EXPECT_NEAR(d.window->eye.z, before - 5, 1e-4);

    // The settings button sits at the canvas's top-left corner, above it.
    wxButton* button = d.canvas->GetSettingsButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetPosition(), d.canvas->GetPosition());
    EXPECT_EQ(button->GetSize(), wxSize(12, 12));
}

TEST(RenderCanvas, DevicesAndTexturesAreCounted) {
    {
        CanvasDialog a(120, 120);
        {
            CanvasDialog b(120, 120);
            EXPECT_EQ(GetW83DDeviceManagerGL().GetUserCount(), 2);
        }
        EXPECT_EQ(GetW83DDeviceManagerGL().GetUserCount(), 1);
    }
    EXPECT_EQ(GetW83DDeviceManagerGL().GetUserCount(), 0);

    // A texture goes at its second release.
    const std::string folder = fixtures::MakeTempFolder("render-canvas-models");
    fixtures::WriteFile(folder + "/MissingTexture.tga", fixtures::Tga(4, 4, 24, 255, 0, 255));
    SetProgramModelsFolder(folder);
    W83DTextureManagerGL textures(nullptr);
    std::uint32_t handle = 0, again = 0;
    ASSERT_TRUE(textures.GetTexture(1, L"absent.tga", L"", handle));
    ASSERT_TRUE(textures.GetTexture(1, L"absent.tga", L"", again));
    EXPECT_EQ(handle, again);
    EXPECT_EQ(textures.Count(handle), 2u);
    textures.ReleaseTexture(handle);
    EXPECT_EQ(textures.Count(handle), 1u);
    textures.ReleaseTexture(handle);
    EXPECT_EQ(textures.Count(handle), 0u);
    SetProgramModelsFolder({});
}

TEST(RenderCanvas, KeypadAndNavigationKeysMapBack) {
    struct Case {
        int wx;
        int key;
        bool extended;
    } cases[] = {{WXK_NUMPAD_UP, 0x26, false}, {WXK_UP, 0x26, true},         {WXK_NUMPAD8, 0x68, false},
                 {WXK_HOME, 0x24, true},       {WXK_NUMPAD_HOME, 0x24, false}, {WXK_NUMPAD_ADD, 0x6B, false},
                 {WXK_DELETE, 0x2E, true},     {'w', 'W', false}};
    for (const Case& c : cases) {
        bool extended = !c.extended;
        EXPECT_EQ(CRenderCanvas::VirtualKeyOf(c.wx, extended), c.key) << c.wx;
        EXPECT_EQ(extended, c.extended) << c.wx;
    }
}
