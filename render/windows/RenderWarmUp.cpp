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

CRenderWarmUp::CRenderWarmUp(CW8GameStore* store) : mStore(store) {}

CRenderWarmUp::~CRenderWarmUp() {
    Finish();
}

bool CRenderWarmUp::Step() {
    if (mDone)
        return false;
    const int step = mStep++;
    if (step == 0) {
        // The driver and the shared context.
        if (!W83DGLContext::Get().Context())
            Finish();
        return !mDone;
    }
    if (step == 1) {
        MakeWindow();
        if (!mWindow)
            Finish();
        return !mDone;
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
    mWindow->Render();
    return true;
}

void CRenderWarmUp::MakeWindow() {
    auto* frame = new WarmUpFrame();
    mHolder = frame;
    auto* placeholder = new wxWindow(frame, wxID_ANY, wxDefaultPosition, wxSize(64, 64));
    W83DGLContext::Get().MakeCurrent(nullptr);
    mWindow.reset(CreateRenderWindow(frame, placeholder));
    if (mWindow)
        mWindow->SetGameStore(mStore);
}

void CRenderWarmUp::BuildScene() {
    mWindow->ResetScene();
    // Looking straight down on the scene.
    mWindow->SetCameraPosition(0, 300, 0);
    mWindow->SetCameraOrientation({0, -1, 0}, {0, 0, 1}, {1, 0, 0});
    // The kinds of faces a location shows: textured and plain, one-sided and two-sided, opaque,
    // see-through and glowing, terrain with its light colours, and the sky, drawn first on a device's
    // first states. Material 0 of a mesh is the default material.
    mMaterials.assign(7, W8Material());
    InitMaterialRecord(mMaterials[1], "", 1, 1, 1, 1);
    mMaterials[1].SetText(W8MaterialLayout::kTextures, kTexture);
    InitMaterialRecord(mMaterials[2], "", 1, 1, 1, 0.5f);
    mMaterials[2].SetText(W8MaterialLayout::kTextures, kTexture);
    InitMaterialRecord(mMaterials[3], kTexture, 1, 1, 1, 1);
    InitMaterialRecord(mMaterials[4], "", 1, 1, 1, 1);
    mMaterials[5] = mMaterials[1];
    mMaterials[6] = mMaterials[2];
    for (std::size_t m = 1; m < mMaterials.size(); ++m)
        mMaterials[m].SetInt(W8MaterialLayout::kFlags, m >= 4 ? W83DRenderMaterial::kTwoSided : 0);
    const std::wstring folder;
    mWindow->SetModelSource(mMaterials.data(), mMaterials.data() + mMaterials.size(), &folder);

    W83DMesh mesh;
    mWindow->ClearLayer(2, kTerrainLayer);
    for (int ground = 0; ground < 2; ++ground) {
        BuildGround(mesh, ground == 0 ? 1 : 4);
        mWindow->SetItemMesh(mesh, mMaterials, kTerrainLayer, ground);
    }
    mWindow->ClearLayer(int(mMaterials.size()), kEntityLayer);
    for (std::size_t i = 1; i < mMaterials.size(); ++i) {
        const W8Box box{{-150.0f + 50 * float(i), 0, -20}, {-130.0f + 50 * float(i), 40, 20}};
        BuildBoxMesh(mesh, std::span(&box, 1), nullptr, 0, std::int32_t(i), true);
        mWindow->SetItemMesh(mesh, mMaterials, kEntityLayer, int(i));
    }
    for (int sky : {kSkyLayer, kSkyLayer + 1}) {
        const W8Box box{{-1000, 500, -1000}, {1000, 600, 1000}};
        BuildBoxMesh(mesh, std::span(&box, 1), nullptr, 0, sky == kSkyLayer ? 1 : 2, true);
        mWindow->ClearLayer(1, sky);
        mWindow->SetItemMesh(mesh, mMaterials, sky, 0);
        mWindow->SetLayerVisible(sky, true);
    }
    mWindow->BeginPointLayer(2, kPathNodeLayer, 1.2f);
    W83DPointMark mark;
    mark.texture = kTexture;
    mWindow->AddPathNode({0, 10, 0}, 0x3, mark, kPathNodeLayer);
    mWindow->AddPathNode({40, 10, 0}, 0x1, mark, kPathNodeLayer);
    mWindow->EndPointLayer(kPathNodeLayer);
}

void CRenderWarmUp::Finish() {
    mDone = true;
    if (mWindow) {
        W83DGLContext::Get().MakeCurrent(nullptr);
        mWindow.reset();
    }
    if (mHolder) {
        mHolder->Destroy();
        mHolder = nullptr;
    }
}
