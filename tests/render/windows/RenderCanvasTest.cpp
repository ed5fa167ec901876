#include "render/windows/RenderCanvas.h"

#include "app/W8GameStore.h"
#include "platform/CodePage.h"
#include "render/ProxyModels.h"
#include "render/RenderWindowDX.h"
#include "render/W83DMesh.h"
#include "render/W83DMeshBuilders.h"
#include "render/W83DSettings.h"
#include "render/windows/RenderWindowGL.h"
#include "render/windows/W83DGLContext.h"
#include "tests/fixtures/DemoGames.h"
#include "tests/render/windows/CanvasHarness.h"
#include "w8/geometry/UnitScale.h"
#include "w8/geometry/W8Material.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LevelWPT.h"
#include "w8/levels/W8LocationObject.h"
#include "w8/models/W8AnimationDescriptor.h"
#include "w8/models/W8Model.h"
#include "w8/models/W8ModelLayouts.h"

#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/module.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>

using namespace rendertest;

// The same scene in one render system: boxes in three layers, the clip plane, a blended box, the
// highlight with the gizmo. Returns the pixels of the last frame.
std::vector<std::uint8_t> DrawScene(int system) {
    SetW83DSettings(64, 75, system, 0.3f, 0.0f, 0.3f, 1.0f);
    CanvasDialog d;
    EXPECT_EQ(d.window->GetRenderSystem(), system);
    EXPECT_EQ(d.window->IsOpenGL(), system == 1);
    EXPECT_EQ(dynamic_cast<CRenderWindowGL*>(d.window.get()) != nullptr, system == 1);
    EXPECT_EQ(d.canvas->GetSize(), wxSize(201, 201));
    EXPECT_EQ(d.window->Width(), 201);
    EXPECT_EQ(d.window->Height(), 201);
    EXPECT_NE(d.window->Device(), nullptr) << "no OpenGL device";
    EXPECT_EQ(GetW83DDeviceManagerGL().GetUserCount(), 1);
    const std::string name = system == 0 ? "dx" : "gl";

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
    fixtures::SaveScreenshot(d.dialog, "render-window-boxes-" + name);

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

    // The selection highlight outlines the selected box; the move gizmo stands on it.
    d.window->ModifyFlags(0x1000 | 0x8000, 0);
    d.window->SetSelectionHighlight(true);
    d.window->SetSelection({0}, 17, {});
    d.window->SetGizmo({2.5f, 0, 9.5f}, 0, {0, 1, 0}, {1, 1, 1}, W83DGizmos::kMoveWorld, 0xFF);
    d.Draw();
    // The gizmo's red x arrow starts at the box's centre (over the green box and the background).
    const Pixel arrow = d.At(178, 100);
    EXPECT_TRUE(arrow.r > 60 && arrow.b < 60) << "the gizmo: " << Describe(arrow);
    fixtures::SaveScreenshot(d.dialog, "render-window-highlight-" + name);
    ExpectMatchesReference(d, "render-window-highlight-" + name);
    return d.pixels;
}

TEST(RenderCanvas, BothRenderSystemsDrawTheSameScene) {
    const std::vector<std::uint8_t> dx = DrawScene(0);
    const std::vector<std::uint8_t> gl = DrawScene(1);
    SetW83DSettings(64, 75, 0, 0.3f, 0.0f, 0.3f, 1.0f);
    ASSERT_EQ(dx.size(), gl.size());
    const std::size_t different = DifferentPixels(dx, gl);
    // Edges may fall on neighbouring pixels; everything else is the same picture.
    EXPECT_LT(different, dx.size() / 3 / 100) << different << " pixels differ";
    // The gizmo is lit alike: its corner of the frame matches closely too.
    std::vector<std::uint8_t> gizmoDx, gizmoGl;
    for (int y = 80; y < 112; ++y)
        for (int x = 150; x < 196; ++x)
            for (int c = 0; c < 3; ++c) {
                gizmoDx.push_back(dx[(std::size_t(y) * 201 + std::size_t(x)) * 3 + std::size_t(c)]);
                gizmoGl.push_back(gl[(std::size_t(y) * 201 + std::size_t(x)) * 3 + std::size_t(c)]);
            }
    EXPECT_LT(DifferentPixels(gizmoDx, gizmoGl, 24), gizmoDx.size() / 3 / 50);
}

TEST(RenderCanvasOn1366, KeysMouseAndSettingsButton) {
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
    EXPECT_EQ(d.window->SelectedLayer(), 1);
    EXPECT_EQ(d.window->SelectedItems(), std::vector<std::int32_t>{0});

    // 'W' held moves the camera forward by the camera speed.
    sim.KeyDown('w');
    fixtures::PumpEvents(100);
    sim.KeyUp('w');
    fixtures::PumpEvents(50);
    EXPECT_NEAR(d.window->Eye().z, 0.5f, 1e-4);
    // The wheel moves it along the view too.
    const float before = d.window->Eye().z;
    d.window->OnMouseWheel(-120, false);
    EXPECT_NEAR(d.window->Eye().z, before - 5, 1e-4);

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
    MagentaPlaceholder placeholder("render-canvas-models");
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
}

TEST(RenderCanvas, KeypadAndNavigationKeysMapBack) {
    struct Case {
        int wx;
        int key;
        bool extended;
    } cases[] = {{WXK_NUMPAD_UP, 0x26, false},   {WXK_UP, 0x26, true},
                 {WXK_NUMPAD8, 0x68, false},     {WXK_HOME, 0x24, true},
                 {WXK_NUMPAD_HOME, 0x24, false}, {WXK_NUMPAD_ADD, 0x6B, false},
                 {WXK_DELETE, 0x2E, true},       {'w', 'W', false}};
    for (const Case& c : cases) {
        bool extended = !c.extended;
        EXPECT_EQ(CRenderCanvas::VirtualKeyOf(c.wx, extended), c.key) << c.wx;
        EXPECT_EQ(extended, c.extended) << c.wx;
    }
}

namespace {

// The demo game's first location in one render system, loaded as a location view shows it: its terrain
// with the textures of its bitmaps folder, its objects and halos from their models, its particle systems
// as emitters, its way points as point sprites; seen from above its middle.
std::vector<std::uint8_t> DrawDemoLocation(CW8GameStore& store, const CW8LevelPVL& pvl,
                                           const CW8LevelWPT& wpt, int system) {
    SetW83DSettings(64, 75, system, 0.3f, 0.0f, 0.3f, 1.0f);
    CanvasDialog d(480, 320);
    d.window->SetGameStore(&store);
    const std::wstring folder = BuildLevelBitmapsPath(0);
    const std::vector<W8Material>& materials = pvl.Materials();
    d.window->SetModelSource(materials.data(), materials.data() + materials.size(), &folder);
    for (const W8LevelMesh& source : pvl.Meshes()) {
        W8LevelMesh copy = source;
        W8RenderMesh render;
        copy.BuildRenderMesh(render, materials);
        W83DMesh mesh;
        MeshFromRenderMesh(mesh, render);
        d.window->SetItemMesh(mesh, {}, 15, -1);
    }
    EXPECT_EQ(d.window->GetLayerItems(15)->size(), pvl.Meshes().size());
    // Objects (layer 17) and halos (16) from the models they carry; the reserved dummy halo is not shown.
    for (const int layer : {17, 16}) {
        const W8PvlRecordBlock& block = layer == 17 ? pvl.Objects() : pvl.Halos();
        for (std::int32_t i = 0; i < block.count; ++i) {
            W8LocationObject object;
            std::size_t size = 0;
            W8Model model;
            W83DMesh mesh;
            if (!CopyObjectRecord(block, i, object, size) ||
                object.GetName() == CW8LevelPVL::kDummyHaloName || !object.Model().ToGeometry(model) ||
                !MeshFromModel(mesh, model, 0))
                continue;
            mesh.position = object.GetHeaderPosition(); // halos turn about it to face the camera
            d.window->SetItemMesh(mesh, model.materials, layer, -1);
        }
    }
    EXPECT_EQ(d.window->GetLayerItems(17)->size(), 2u);
    EXPECT_EQ(d.window->GetLayerItems(16)->size(), 1u);
    // Particle systems (20): a small marker carrying the system's emitter, sparks already flying.
    for (std::int32_t i = 0; i < pvl.GetVisibleParticleCount(); ++i) {
        // The emitter is built at the origin and moves with its item to the system's place.
        CW8LevelPVL::ParticleRecord record = pvl.Particles()[std::size_t(i)];
        vl::Vec3 at;
        std::memcpy(&at, record.data() + W8ParticleSystemLayout::kShift.offset, sizeof at);
        std::memset(record.data() + W8ParticleSystemLayout::kShift.offset, 0, sizeof at);
        W83DMesh mesh;
        BuildBoxMesh(
            mesh,
            std::vector<W8Box>{{at - vl::Vec3{0.05f, 0.05f, 0.05f}, at + vl::Vec3{0.05f, 0.05f, 0.05f}}},
            nullptr, 0, 1, true);
        mesh.position = at;
        mesh.emitters.emplace_back().Setup(record);
        d.window->SetItemMesh(mesh, std::vector<W8Material>(2), 20, -1);
    }
    EXPECT_EQ(d.window->GetLayerItems(20)->size(), 1u) << "the spark fountain";
    for (W83DRenderItem& item : *d.window->GetLayerItems(20))
        for (W83DParticleEmitter& emitter : item.emitters)
            for (int step = 0; step < 12; ++step)
                emitter.Update(50, system == 1);
    // Way points (30) as point sprites.
    d.window->ResetPointSprites(wpt.WayPointCount(), 30, 0.6f);
    for (int i = 0; i < wpt.WayPointCount(); ++i) {
        vl::Vec3 at = wpt.GetWayPoint(i).pos;
        ScalePointToEditUnits(at, 30);
        d.window->AddPointSprite(at + vl::Vec3{0, 0.8f, 0}, "waypoint.tga", {1, 1, 1, 1}, 30);
    }
    d.window->BuildPointSprites(30);

    // Look down at the courtyard's things from above the near edge of the ground.
    d.window->SetCameraOrientation(vl::Vec3Normalize({0, -1, 1.3f}), vl::Vec3Normalize({0, 1.3f, 1}),
                                   {1, 0, 0});
    d.window->SetCameraPosition(3.5f, 4.5f, -2.5f);
    d.Draw();
    const std::string name = system == 0 ? "render-demo-location-dx" : "render-demo-location-gl";
    fixtures::SaveScreenshot(d.dialog, name);
    ExpectMatchesReference(d, name);
    return d.pixels;
}

// A mesh of position and texture-coordinate vertices (x, y, z, u, v), its bounds computed.
W83DMesh TexturedMesh(std::span<const float[5]> vertices, std::vector<std::uint16_t> faceMaterials,
                      std::int32_t primitive = 4) {
    W83DMesh mesh;
    mesh.primitive = primitive;
    mesh.vertexFormat = std::int32_t(kFvfXyzTex);
    mesh.faceMaterials = std::move(faceMaterials);
    std::memcpy(mesh.AllocVertices(std::int32_t(vertices.size())), vertices.data(), vertices.size_bytes());
    mesh.vertexCount = std::int32_t(vertices.size());
    mesh.ComputeBounds();
    return mesh;
}

// Draws a scene in both render systems (draw fills the dialog, draws and checks it): the Direct3D-style
// window and the one drawn with OpenGL itself. Each frame is saved as a screenshot and compared with its
// reference picture, <name>-dx or <name>-gl, and the two frames may differ in under a hundredth of their
// pixels, so a fault in either window shows.
void ExpectBothRenderSystemsAgree(const std::string& name,
                                  const std::function<void(int system, CanvasDialog& d)>& draw) {
    std::vector<std::vector<std::uint8_t>> frames;
    for (int system : {0, 1}) {
        SetW83DSettings(64, 75, system, 0.3f, 0.0f, 0.3f, 1.0f);
        CanvasDialog d;
        EXPECT_EQ(dynamic_cast<CRenderWindowGL*>(d.window.get()) != nullptr, system == 1);
        draw(system, d);
        const std::string frame = name + (system == 0 ? "-dx" : "-gl");
        fixtures::SaveScreenshot(d.dialog, frame);
        ExpectMatchesReference(d, frame);
        frames.push_back(d.pixels);
    }
    SetW83DSettings(64, 75, 0, 0.3f, 0.0f, 0.3f, 1.0f);
    EXPECT_LT(DifferentPixels(frames[0], frames[1]), frames[0].size() / 3 / 100);
}

} // namespace

TEST(RenderCanvas, DemoLocationInBothRenderSystems) {
    const std::string game =
        fixtures::WriteDemoGame(fixtures::MakeTempFolder("render-demo-location"), fixtures::DemoGame::W8);
    W8StoreSettings settings;
    settings.gamePath = std::filesystem::path(game).wstring();
    CW8GameStore store(settings);
    ASSERT_TRUE(store.OpenW8Files());
    CW8LevelPVL pvl;
    CW8LevelWPT wpt;
    ASSERT_TRUE(pvl.Load(store, 0, kW8ReadArchive));
    ASSERT_TRUE(wpt.Load(store, 0, kW8ReadArchive));
    ASSERT_FALSE(pvl.Meshes().empty());
    const std::vector<std::uint8_t> dx = DrawDemoLocation(store, pvl, wpt, 0);
    const std::vector<std::uint8_t> gl = DrawDemoLocation(store, pvl, wpt, 1);
    SetW83DSettings(64, 75, 0, 0.3f, 0.0f, 0.3f, 1.0f);
    ASSERT_EQ(dx.size(), gl.size());
    std::size_t background = 0;
    for (std::size_t i = 0; i < dx.size(); i += 3)
        if (std::abs(int(dx[i]) - 0x50) < 3 && std::abs(int(dx[i + 1]) - 0x60) < 3 &&
            std::abs(int(dx[i + 2]) - 0x80) < 3)
            ++background;
    const std::size_t different = DifferentPixels(dx, gl);
    const std::size_t pixels = dx.size() / 3;
    EXPECT_LT(background, pixels / 2) << "the terrain fills the view";
    EXPECT_LT(different, pixels / 50) << different << " pixels differ";
    // Both frames side by side, for a person to compare.
    wxImage both(480 * 2 + 8, 320);
    both.SetRGB(wxRect(0, 0, both.GetWidth(), 320), 255, 255, 255);
    for (int half = 0; half < 2; ++half) {
        const std::vector<std::uint8_t>& frame = half == 0 ? dx : gl;
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 480; ++x) {
                const std::size_t i = (std::size_t(y) * 480 + std::size_t(x)) * 3;
                both.SetRGB(x + half * (480 + 8), y, frame[i], frame[i + 1], frame[i + 2]);
            }
    }
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    EXPECT_TRUE(
        both.SaveFile(wxString::FromUTF8(fixtures::ScreenshotFolder() + "/render-demo-location-both.png"),
                      wxBITMAP_TYPE_PNG));
}

// The point sprites of the window drawn with OpenGL itself: sized by its shader program where the driver
// has shader objects (as the Direct3D-style window sizes them, by the view's height over the distance),
// else at a fixed size of 30 pixels per unit, shrinking with the distance where point parameters exist
// and not at all where not.
TEST(RenderCanvas, PointSpritesWithAndWithoutTheShaderProgram) {
    MagentaPlaceholder placeholder("render-canvas-sprite-sizes");
    const struct {
        std::uint32_t off;
        float nearWidth, farWidth; // of sprites of size 0.6 at 5 and 20 units ahead, in a 201-pixel view
    } cases[] = {{0, 24.1f, 6.0f},
                 {W83DGLContext::kShaders, 24.8f, 8.5f},
                 {W83DGLContext::kShaders | W83DGLContext::kPointParameters, 18.0f, 18.0f}};
    for (const auto& c : cases) {
        W83DGLContext::ForceOff(c.off);
        W83DGLContext::Get().Reinitialize();
        SetW83DSettings(64, 75, 1, 0.3f, 0.0f, 0.3f, 1.0f);
        {
            CanvasDialog d;
            auto* window = dynamic_cast<CRenderWindowGL*>(d.window.get());
            ASSERT_NE(window, nullptr);
            d.window->ResetPointSprites(2, 30, 0.6f);
            d.window->AddPointSprite({-1.5f, 0, 5}, "node.tga", {1, 1, 1, 1}, 30);
            d.window->AddPointSprite({3, 0, 20}, "node.tga", {1, 1, 1, 1}, 30);
            d.window->BuildPointSprites(30);
            d.Draw();
            EXPECT_EQ(window->PointSpriteProgram() != 0, c.off == 0) << c.off;
            // The sprites' widths along the row through their middles.
            auto width = [&](int from, int to) {
                int lit = 0;
                for (int x = from; x < to; ++x)
                    lit += Near(d.At(x, 100), 255, 0x60, 255, 30) ? 1 : 0;
                return lit;
            };
            EXPECT_NEAR(width(0, 90), c.nearWidth, 2.0f) << c.off;
            EXPECT_NEAR(width(100, 201), c.farWidth, 2.0f) << c.off;
        }
    }
    W83DGLContext::ForceOff(0);
    W83DGLContext::Get().Reinitialize();
    SetW83DSettings(64, 75, 0, 0.3f, 0.0f, 0.3f, 1.0f);
}

// A click picks what both windows draw under the cursor: the box in the middle, and the gizmo's x arrow
// to its right, although the window drawn with OpenGL keeps its items mirrored.
TEST(RenderCanvas, BothRenderSystemsPickWhatTheyDraw) {
    for (int system : {0, 1}) {
        SetW83DSettings(64, 75, system, 0.3f, 0.0f, 0.3f, 1.0f);
        CanvasDialog d;
        d.window->ModifyFlags(0x10 | 0x1000 | 0x8000, 0);
        d.AddBox(1, {-1, -1, 9}, {1, 1, 11}, 1, 0, 0);
        d.AddBox(17, {2, -1, 9}, {3, 1, 11}, 0, 1, 0);
        d.window->Pick({100, 100}, false, false);
        EXPECT_EQ(d.window->SelectedLayer(), 1) << system;
        EXPECT_EQ(d.window->SelectedItems(), std::vector<std::int32_t>{0}) << system;
        d.window->SetSelection({0}, 17, {});
        d.window->SetGizmo({2.5f, 0, 9.5f}, 0, {0, 1, 0}, {1, 1, 1}, W83DGizmos::kMoveWorld, 0xFF);
        d.Draw();
        const Pixel arrow = d.At(178, 100);
        EXPECT_TRUE(arrow.r > 60 && arrow.b < 60) << system << ": the gizmo: " << Describe(arrow);
        EXPECT_TRUE(d.window->PickGizmoAxis({178, 100})) << system;
        EXPECT_EQ(d.window->Gizmos().activeAxis, 0) << system;
    }
    SetW83DSettings(64, 75, 0, 0.3f, 0.0f, 0.3f, 1.0f);
}

// Each model of the demo game as its editor previews it, in both render systems: the pike turning on its
// stand, the crawler with its swapped skin and blinking eyes, the cinder spell with its sparks flying,
// the ember bolt.
TEST(RenderCanvas, DemoModelsInBothRenderSystems) {
    const std::string game =
        fixtures::WriteDemoGame(fixtures::MakeTempFolder("render-demo-models"), fixtures::DemoGame::W8);
    W8StoreSettings settings;
    settings.gamePath = std::filesystem::path(game).wstring();
    CW8GameStore store(settings);
    ASSERT_TRUE(store.OpenW8Files());
    auto read = [&](const std::wstring& name, const wchar_t* archive) {
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(store.ReadGameFile(name, bytes, archive, kW8ReadLooseFirst)) << vl::WideToUtf8(name);
        return bytes;
    };
    // The item editor shows the item's model file.
    const std::string pike = fixtures::MakeTempFolder("render-demo-models-pike") + "/pike.itm";
    fixtures::WriteFile(pike, read(L"items3d\\pike.itm", CW8GameStore::kDataArchive));
    auto descriptor = [&](const std::wstring& name, const wchar_t* archive) {
        const std::vector<std::uint8_t> bytes = read(name, archive);
        W8AnimationDescriptor d;
        d.Parse(std::string(bytes.begin(), bytes.end()));
        return d;
    };
    const struct {
        std::string name;
        int layer; // 1: item file
        W8AnimationDescriptor descriptor;
    } models[] = {{"pike", 1, {}},
                  {"crawler", 44, descriptor(L"crawler.mls", CW8GameStore::kMonstersArchive)},
                  {"cinder", 45, descriptor(L"spells\\cinder.mls", CW8GameStore::kDataArchive)},
                  {"emberbolt", 46, descriptor(L"missiles\\emberbolt.mls", CW8GameStore::kDataArchive)}};
    for (const auto& m : models) {
        std::vector<std::vector<std::uint8_t>> frames;
        for (int system : {0, 1}) {
            SetW83DSettings(64, 75, system, 0.3f, 0.0f, 0.3f, 1.0f);
            CanvasDialog d(240, 200);
            d.window->SetGameStore(&store);
            d.window->ModifyFlags(CRenderWindow::kFlagAnimateIfl, 0);
            if (m.layer == 1)
                d.window->ShowItemModel(pike);
            else
                d.window->ShowMonsterModel(vl::Utf8ToWide(m.name), m.layer, m.descriptor);
            std::vector<W83DRenderItem>& items = *d.window->GetLayerItems(m.layer);
            ASSERT_EQ(items.size(), 1u) << m.name;
            EXPECT_EQ(items[0].layer, m.layer) << m.name << ": the model, not the placeholder";
            for (W83DParticleEmitter& emitter : items[0].emitters)
                for (int step = 0; step < 12; ++step)
                    emitter.Update(50, system == 1);
            d.Draw();
            const std::string name = "render-model-" + m.name + (system == 0 ? "-dx" : "-gl");
            fixtures::SaveScreenshot(d.dialog, name);
            ExpectMatchesReference(d, name);
            std::size_t background = 0;
            for (std::size_t i = 0; i < d.pixels.size(); i += 3)
                background +=
                    Near({d.pixels[i], d.pixels[i + 1], d.pixels[i + 2]}, 0x50, 0x60, 0x80, 2) ? 1 : 0;
            EXPECT_LT(background, d.pixels.size() / 3 - 400) << m.name << ": the model is in view";
            frames.push_back(d.pixels);
        }
        EXPECT_LT(DifferentPixels(frames[0], frames[1]), frames[0].size() / 3 / 50) << m.name;
    }
    SetW83DSettings(64, 75, 0, 0.3f, 0.0f, 0.3f, 1.0f);
}

TEST(RenderCanvas, TexturedTwoSidedAndTransparentMaterials) {
    // Missing textures show the program's placeholder: a magenta picture here, half transparent on one side.
    MagentaPlaceholder placeholder("render-canvas-textures");
    for (int system : {0, 1}) {
        SetW83DSettings(64, 75, system, 0.3f, 0.0f, 0.3f, 1.0f);
        CanvasDialog d;
        std::vector<W8Material> materials(3);
        materials[1].SetColour(W8MaterialLayout::kAmbient, {1, 1, 1});
        materials[1].SetText(W8MaterialLayout::kTextures, "absent.tga");
        materials[2] = materials[1];
        materials[2].Bytes()[W8MaterialLayout::kFlags.offset] = 1; // both sides
        // A textured quad facing the camera on the left, and the back of a two-sided one on the right.
        auto quad = [](float x0, float x1, bool back, std::uint16_t material) {
            W83DMesh mesh;
            mesh.vertexFormat = std::int32_t(kFvfXyzTex);
            mesh.faceMaterials = {material, material};
            std::uint8_t* v = mesh.AllocVertices(6);
            const float corners[4][5] = {
                {x0, -1, 10, 0, 1}, {x0, 1, 10, 0, 0}, {x1, 1, 10, 1, 0}, {x1, -1, 10, 1, 1}};
            const int front[6] = {0, 1, 2, 0, 2, 3}, reverse[6] = {0, 2, 1, 0, 3, 2};
            for (int i = 0; i < 6; ++i)
                std::memcpy(v + i * 20, corners[back ? reverse[i] : front[i]], 20);
            mesh.vertexCount = 6;
            mesh.ComputeBounds();
            return mesh;
        };
        d.window->SetItemMesh(quad(-3, -1, false, 1), materials, 1, -1);
        d.window->SetItemMesh(quad(1, 3, true, 2), materials, 1, -1);
        d.window->SetItemMesh(quad(-0.5f, 0.5f, true, 1), materials, 1, -1); // back face: culled
        d.Draw();
        EXPECT_TRUE(Near(d.At(60, 100), 255, 0, 255)) << system << ": " << Describe(d.At(60, 100));
        EXPECT_TRUE(Near(d.At(140, 100), 255, 0, 255)) << system << ": " << Describe(d.At(140, 100));
        EXPECT_TRUE(Near(d.At(100, 100), 0x50, 0x60, 0x80)) << system << ": " << Describe(d.At(100, 100));
        fixtures::SaveScreenshot(d.dialog,
                                 system == 0 ? "render-window-textures-dx" : "render-window-textures-gl");
        ExpectMatchesReference(d, system == 0 ? "render-window-textures-dx" : "render-window-textures-gl");
    }
}

TEST(RenderCanvas, ItemModelPreviewInBothRenderSystems) {
    const std::string folder = fixtures::MakeTempFolder("render-canvas-item-preview");
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(BuildProgramModelFile(L"light_model.itm", bytes));
    fixtures::WriteFile(folder + "/lamp.itm", bytes);
    ExpectBothRenderSystemsAgree("render-item-preview", [&](int, CanvasDialog& d) {
        d.window->ShowItemModel(folder + "/lamp.itm");
        d.Draw();
        std::size_t background = 0;
        for (std::size_t i = 0; i < d.pixels.size(); i += 3)
            background += Near({d.pixels[i], d.pixels[i + 1], d.pixels[i + 2]}, 0x50, 0x60, 0x80, 2) ? 1 : 0;
        EXPECT_LT(background, d.pixels.size() / 3 - 500) << "the model is in view";
    });
}

TEST(RenderCanvas, HaloAndPointSpritesInBothRenderSystems) {
    MagentaPlaceholder placeholder("render-canvas-sprites");
    ExpectBothRenderSystemsAgree("render-halo-sprites", [&](int system, CanvasDialog& d) {
        // Path nodes: a row of point sprites on the left (placeholder texture, white).
        d.window->ResetPointSprites(4, 30, 1.2f);
        for (int i = 0; i < 3; ++i)
            d.window->AddPointSprite({-2.0f, float(i) - 1, 8}, "node.tga", {1, 1, 1, 1}, 30);
        d.window->BuildPointSprites(30);
        // A halo on the right: two triangles built lying flat, turned to face the camera when drawn.
        const float corners[6][5] = {{1, 0, 7, 0, 1}, {1, 0, 9, 0, 0}, {3, 0, 9, 1, 0},
                                     {1, 0, 7, 0, 1}, {3, 0, 9, 1, 0}, {3, 0, 7, 1, 1}};
        W83DMesh halo = TexturedMesh(corners, {1, 1});
        halo.position = {2, 0, 8};
        std::vector<W8Material> materials(2);
        materials[1].SetColour(W8MaterialLayout::kAmbient, {1, 1, 0});
        materials[1].Bytes()[W8MaterialLayout::kFlags.offset] = 1;
        d.window->SetItemMesh(halo, materials, 16, -1);
        d.Draw();
        // The halo faces the camera: it covers the point right of the centre.
        EXPECT_TRUE(Near(d.At(150, 100), 255, 255, 0)) << system << ": " << Describe(d.At(150, 100));
        int sprites = 0;
        for (int y = 60; y < 140; ++y)
            for (int x = 40; x < 60; ++x)
                sprites += Near(d.At(x, y), 255, 0x60, 255, 30) ? 1 : 0; // added to the background
        EXPECT_GT(sprites, 3) << system << ": the path nodes show";
    });
}

TEST(RenderCanvas, LineListsAndPathNodeLinksInBothRenderSystems) {
    MagentaPlaceholder placeholder("render-canvas-lines");
    ExpectBothRenderSystemsAgree("render-lines", [&](int system, CanvasDialog& d) {
        // A way-point line across the view at eye height, 10 units ahead.
        const float ends[2][5] = {{-4, 0, 10, 0, 0}, {4, 0, 10, 1, 1}};
        W83DMesh line = TexturedMesh(ends, {1}, D3DPT_LINELIST);
        line.position = line.centre;
        std::vector<W8Material> materials(2);
        materials[1].SetColour(W8MaterialLayout::kAmbient, {1, 1, 0});
        d.window->SetItemMesh(line, materials, 27, -1);
        // A path node above it linked left and right: a line a cell wide through its sprite, here a small
        // one so that the line shows beside it.
        d.window->BeginPointLayer(1, 30, 0.2f);
        d.window->AddPathNode({0, 1.5f, 10}, 0x44, {"node.tga", {1, 1, 1, 1}}, 30);
        d.window->EndPointLayer(30);
        d.Draw();
        // Columns with a drawn pixel in a band of rows.
        auto columns = [&](int top, int bottom) {
            int drawn = 0;
            for (int x = 0; x < d.width; ++x) {
                bool any = false;
                for (int y = top; y <= bottom; ++y)
                    any = any || !Near(d.At(x, y), 0x50, 0x60, 0x80, 12);
                drawn += any ? 1 : 0;
            }
            return drawn;
        };
        const int way = columns(95, 105), links = columns(40, 85);
        EXPECT_GT(way, 150) << system << ": the way-point line crosses the view";
        EXPECT_GT(links, 20) << system << ": the node's links";
        EXPECT_LT(links, 60) << system << ": half a cell to each side";
    });
}

TEST(RenderCanvas, ParticlesInBothRenderSystems) {
    MagentaPlaceholder placeholder("render-canvas-particles");
    // A particle system that keeps its particles where they are born, 8 units ahead.
    std::vector<std::uint8_t> record(W8ParticleSystemLayout::kSize, 0);
    auto putInt = [&](std::size_t at, std::int32_t v) { std::memcpy(record.data() + at, &v, 4); };
    auto putFloat = [&](std::size_t at, float v) { std::memcpy(record.data() + at, &v, 4); };
    putInt(W8ParticleSystemLayout::kMaxPart.offset, 20);
    putInt(W8ParticleSystemLayout::kLifeTime.offset, 100000);
    putInt(W8ParticleSystemLayout::kCreationDelay.offset, 1);
    putFloat(W8ParticleSystemLayout::kParticleSize.offset, 500.0f);
    W8Material material;
    material.SetColour(W8MaterialLayout::kAmbient, {1, 1, 1});
    material.SetText(W8MaterialLayout::kTextures, "spark.tga");
    std::memcpy(record.data() + W8ParticleSystemLayout::kMaterial.offset, material.Bytes().data(),
                W8Material::kSize);
    for (int system : {0, 1}) {
        SetW83DSettings(64, 75, system, 0.3f, 0.0f, 0.3f, 1.0f);
        CanvasDialog d;
        d.window->ModifyFlags(CRenderWindow::kFlagAnimate, 0);
        W83DMesh mesh;
        BuildBoxMesh(mesh, std::vector<W8Box>{{{-0.1f, -3, 7.9f}, {0.1f, -2.8f, 8.1f}}}, nullptr, 0, 1, true);
        mesh.position = {0, 0, 8};
        mesh.emitters.emplace_back().Setup(record);
        d.window->SetItemMesh(mesh, std::vector<W8Material>(2), 20, -1);
        for (int i = 0; i < 5; ++i) {
            wxMilliSleep(20);
            d.window->OnAnimationTimer();
        }
        ASSERT_TRUE(d.canvas->ReadPixels(d.width, d.height, d.pixels));
        fixtures::SaveScreenshot(d.dialog, system == 0 ? "render-particles-dx" : "render-particles-gl");
        int lit = 0;
        for (int y = 80; y < 120; ++y)
            for (int x = 80; x < 120; ++x)
                lit += d.At(x, y).r > 200 && d.At(x, y).b > 200 && d.At(x, y).g < 160 ? 1 : 0;
        EXPECT_GT(lit, 4) << system << ": the particles show at the emitter";
    }
}

// A user enlarges the dialog of a 3D view on a 1366 x 768 screen: the view grows with it, its device
// follows the new size, and the owner is asked once to fill the emptied scene again, which then draws
// in the middle of the larger view.
TEST(RenderCanvasOn1366, ResizingTheDialogRemakesTheDeviceAndAsksForTheScene) {
    CanvasDialog d(240, 180, true);
    std::vector<int> codes;
    d.window->SetCallback([&](int code, const void*, int) { codes.push_back(code); });
    d.AddBox(1, {-1, -1, 9}, {1, 1, 11}, 1, 0, 0);
    d.Draw();
    EXPECT_TRUE(Near(d.At(d.width / 2, d.height / 2), 255, 0, 0))
        << Describe(d.At(d.width / 2, d.height / 2));

    const wxSize before = static_cast<wxWindow*>(d.canvas)->GetClientSize();
    d.dialog->SetSize(wxSize(900, 640));
    fixtures::PumpEvents(300);
    const wxSize after = static_cast<wxWindow*>(d.canvas)->GetClientSize();
    ASSERT_GT(after.x, before.x + 300);
    EXPECT_EQ(d.window->Width(), after.x);
    EXPECT_EQ(d.window->Height(), after.y);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 3), 1) << "one request to fill the scene again";
    EXPECT_TRUE(d.window->GetLayerItems(1)->empty());
    EXPECT_LE(d.dialog->GetRect().GetBottom(), 768);

    // The owner fills it again: the box is in the middle of the larger view.
    d.AddBox(1, {-1, -1, 9}, {1, 1, 11}, 1, 0, 0);
    d.Draw();
    EXPECT_EQ(d.width, after.x);
    EXPECT_TRUE(Near(d.At(d.width / 2, d.height / 2), 255, 0, 0))
        << Describe(d.At(d.width / 2, d.height / 2));
    EXPECT_TRUE(Near(d.At(5, 5), 0x50, 0x60, 0x80)) << Describe(d.At(5, 5));
    fixtures::SaveScreenshot(d.dialog, "render-window-resized");
}

// The shared context is released by a wx module as wx shuts down (later, at static destruction, the
// display is gone); after that nothing makes a new one unless asked.
TEST(W83DGLContext, IsReleasedByAModuleAsWxShutsDown) {
    ASSERT_NE(W83DGLContext::Get().Context(), nullptr);
    wxClassInfo* info = wxClassInfo::FindClass("W83DGLContextModule");
    ASSERT_NE(info, nullptr);
    std::unique_ptr<wxModule> module(dynamic_cast<wxModule*>(info->CreateObject()));
    ASSERT_TRUE(module);
    module->Exit();
    EXPECT_EQ(W83DGLContext::Get().Context(), nullptr);
    EXPECT_FALSE(W83DGLContext::Get().EnsureCurrent());
    W83DGLContext::Get().Reinitialize();
    EXPECT_NE(W83DGLContext::Get().Context(), nullptr);
}

// The marks over a model preview in both render systems: the see-through box about a particle system lets
// the model show through it tinted, the light's sphere has the light's colour, the chosen light is outlined
// and the marks' shapes match the reference pictures.
TEST(RenderCanvas, ModelMarksInBothRenderSystems) {
    for (int system : {0, 1}) {
        SetW83DSettings(64, 75, system, 0.3f, 0.0f, 0.3f, 1.0f);
        const std::string name = system == 0 ? "dx" : "gl";
        CanvasDialog d;
        d.window->ModifyFlags(CRenderWindow::kFlagFaceGroups, 0);
        d.AddBox(44, {-1, -1, 9}, {1, 1, 11}, 1, 0, 0); // the model
        const std::vector<W83DParticleMark> particles = {
            {{-1.2f, 0, 9}, {vl::Vec3{1, 0, 0}, vl::Vec3{0, 0, 1}, vl::Vec3{0, 1, 0}}}};
        const std::vector<W83DLightMark> lights = {{{2, 0, 10}, {1, 0.9f, 0.4f}}};
        d.window->SetModelMarks(44, particles, true, lights, 0.4f);
        d.Draw();
        const Pixel light = d.At(148, 100);
        EXPECT_TRUE(Near(light, 255, 230, 102, 12)) << name << ": " << Describe(light);
        const Pixel seen = d.At(76, 100);
        EXPECT_TRUE(seen.r > 150 && seen.b > 30 && seen.b < 150)
            << name << ": the model through the box " << Describe(seen);
        const Pixel plain = d.At(110, 100);
        EXPECT_TRUE(Near(plain, 255, 0, 0)) << name << ": " << Describe(plain);
        const std::vector<std::uint8_t> unchosen = d.pixels;
        d.window->SetSelectedModelLight(0);
        d.Draw();
        EXPECT_GT(DifferentPixels(unchosen, d.pixels), 20u) << name << ": the chosen light is outlined";
        fixtures::SaveScreenshot(d.dialog, "render-model-marks-" + name);
        ExpectMatchesReference(d, "render-model-marks-" + name);
    }
    SetW83DSettings(64, 75, 0, 0.3f, 0.0f, 0.3f, 1.0f);
}

// The first 3D window of a program makes the shared context. On a desktop the window manager maps new
// top-level windows in its own time, so the context must not depend on a window being mapped at once.
// Run in a process of its own by the test below, so nothing made the context before.
TEST(FirstRenderWindow, DISABLED_DrawsItsFirstFrame) {
    ExpectFirstFrameDrawn();
}

TEST(FirstRenderWindow, DrawsInAFreshProcess) {
    EXPECT_EQ(RunAloneInAFreshProcess("FirstRenderWindow.DISABLED_DrawsItsFirstFrame"), 0);
}

// The hidden frame of the shared context keeps no program running once its last window closes (also
// after the settings made a new context).
TEST(W83DGLContext, KeepsNoProgramRunning) {
    W83DGLContext::Get().Reinitialize();
    ASSERT_NE(W83DGLContext::Get().Context(), nullptr);
    for (wxWindow* window : wxTopLevelWindows) {
        if (window->IsBeingDeleted())
            continue;
        EXPECT_FALSE(static_cast<wxTopLevelWindow*>(window)->ShouldPreventAppExit())
            << window->GetClassInfo()->GetClassName() << " \"" << window->GetLabel() << "\"";
    }
}
