#include "render/windows/RenderWarmUp.h"

#include "render/RenderWindow.h"
#include "render/W83DMesh.h"
#include "render/W83DMeshBuilders.h"
#include "render/W83DRenderParts.h"
#include "render/windows/RenderCanvas.h"
#include "render/windows/W83DGLContext.h"
#include "w8/geometry/W8LevelMesh.h"

#include <wx/frame.h>

#include <array>
#include <vector>

namespace {

constexpr int kTerrainLayer = 15;
constexpr int kEntityLayer = 1;
constexpr int kPathNodeLayer = 30;
constexpr int kSkyLayer = 24;
// A texture no game has: the view draws its placeholder texture, as a textured item.
const char* const kTexture = "vorlane-warm-up.tga";

// The frame of the scene's canvas: never shown, so the canvas draws on the hidden canvas of the shared
// context; no reason for the program to go on when its last window closes.
class WarmUpFrame final : public wxFrame {
public:
    WarmUpFrame() : wxFrame(nullptr, wxID_ANY, wxString(), wxPoint(-200, -200), wxSize(64, 64)) {}
    bool ShouldPreventAppExit() const override { return false; }
};

// Ground as the location editor's terrain is drawn: faces with light colours at their corners, textured.
void BuildGround(W83DMesh& mesh, std::uint16_t material) {
    W8RenderMesh ground;
    const std::array<vl::Vec3, 4> corners{vl::Vec3{-400, 0, -400}, vl::Vec3{400, 0, -400},
                                          vl::Vec3{400, 0, 400}, vl::Vec3{-400, 0, 400}};
    for (const auto& face : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
        for (int corner : face) {
            W8RenderVertex v;
            v.position = corners[std::size_t(corner)];
            v.colour = 0xFF808080u;
            v.u = v.position.x / 100;
            v.v = v.position.z / 100;
            ground.vertices.push_back(v);
        }
        ground.attributes.push_back({material, material});
    }
    MeshFromRenderMesh(mesh, ground);
}

} // namespace

CRenderWarmUp::CRenderWarmUp(CW8GameStore* store) : m_store(store) {}

CRenderWarmUp::~CRenderWarmUp() {
    Finish();
}

bool CRenderWarmUp::Step() {
    if (m_done)
        return false;
    const int step = m_step++;
    if (step == 0) {
        // The driver and the shared context.
        if (!W83DGLContext::Get().Context())
            Finish();
        return !m_done;
    }
    if (step == 1) {
        MakeWindow();
        if (!m_window)
            Finish();
        return !m_done;
    }
    // Drawn on the hidden canvas, whichever canvas holds the context now.
    W83DGLContext::Get().MakeCurrent(nullptr);
    switch (step) {
    case 2:
        // On the device's first states, as a new view draws its first frame.
        BuildScene();
        break;
    case 3:
        break; // the scene once more, after the states the first frame left
    default:
        Finish();
        return false;
    }
    m_window->Render();
    return true;
}

void CRenderWarmUp::MakeWindow() {
    auto* frame = new WarmUpFrame();
    m_holder = frame;
    auto* placeholder = new wxWindow(frame, wxID_ANY, wxDefaultPosition, wxSize(64, 64));
    W83DGLContext::Get().MakeCurrent(nullptr);
    m_window.reset(CreateRenderWindow(frame, placeholder));
    if (m_window)
        m_window->SetGameStore(m_store);
}

void CRenderWarmUp::BuildScene() {
    m_window->ResetScene();
    // Looking straight down on the scene.
    m_window->SetCameraPosition(0, 300, 0);
    m_window->SetCameraOrientation({0, -1, 0}, {0, 0, 1}, {1, 0, 0});
    // The kinds of faces a location shows: textured and plain, one-sided and two-sided, opaque,
    // see-through and glowing, terrain with its light colours, and the sky, drawn first on a device's
    // first states. Material 0 of a mesh is the default material.
    m_materials.assign(7, W8Material());
    InitMaterialRecord(m_materials[1], "", 1, 1, 1, 1);
    m_materials[1].SetText(W8MaterialLayout::kTextures, kTexture);
    InitMaterialRecord(m_materials[2], "", 1, 1, 1, 0.5f);
    m_materials[2].SetText(W8MaterialLayout::kTextures, kTexture);
    InitMaterialRecord(m_materials[3], kTexture, 1, 1, 1, 1);
    InitMaterialRecord(m_materials[4], "", 1, 1, 1, 1);
    m_materials[5] = m_materials[1];
    m_materials[6] = m_materials[2];
    for (std::size_t m = 1; m < m_materials.size(); ++m)
        m_materials[m].SetInt(W8MaterialLayout::kFlags, m >= 4 ? W83DRenderMaterial::kTwoSided : 0);
    const std::wstring folder;
    m_window->SetModelSource(m_materials.data(), m_materials.data() + m_materials.size(), &folder);

    W83DMesh mesh;
    m_window->ClearLayer(2, kTerrainLayer);
    for (int ground = 0; ground < 2; ++ground) {
        BuildGround(mesh, ground == 0 ? 1 : 4);
        m_window->SetItemMesh(mesh, m_materials, kTerrainLayer, ground);
    }
    m_window->ClearLayer(int(m_materials.size()), kEntityLayer);
    for (std::size_t i = 1; i < m_materials.size(); ++i) {
        const W8Box box{{-150.0f + 50 * float(i), 0, -20}, {-130.0f + 50 * float(i), 40, 20}};
        BuildBoxMesh(mesh, std::span(&box, 1), nullptr, 0, std::int32_t(i), true);
        m_window->SetItemMesh(mesh, m_materials, kEntityLayer, int(i));
    }
    for (int sky : {kSkyLayer, kSkyLayer + 1}) {
        const W8Box box{{-1000, 500, -1000}, {1000, 600, 1000}};
        BuildBoxMesh(mesh, std::span(&box, 1), nullptr, 0, sky == kSkyLayer ? 1 : 2, true);
        m_window->ClearLayer(1, sky);
        m_window->SetItemMesh(mesh, m_materials, sky, 0);
        m_window->SetLayerVisible(sky, true);
    }
    m_window->BeginPointLayer(2, kPathNodeLayer, 1.2f);
    W83DPointMark mark;
    mark.texture = kTexture;
    m_window->AddPathNode({0, 10, 0}, 0x3, mark, kPathNodeLayer);
    m_window->AddPathNode({40, 10, 0}, 0x1, mark, kPathNodeLayer);
    m_window->EndPointLayer(kPathNodeLayer);
}

void CRenderWarmUp::Finish() {
    m_done = true;
    if (m_window) {
        W83DGLContext::Get().MakeCurrent(nullptr);
        m_window.reset();
    }
    if (m_holder) {
        m_holder->Destroy();
        m_holder = nullptr;
    }
}
