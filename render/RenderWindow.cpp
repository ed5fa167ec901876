/*
 * Runs a 3D view: it turns meshes and materials into per-layer lists of drawable items, prepares
 * each frame, and translates keys, mouse and menu commands into camera moves, selections and
 * redraws. BuildRenderItem is the centre of the content path: the layer setters and the model
 * viewers hand it a mesh, and it makes the materials, textures, subsets and vertex buffer that the
 * draw passes later read. A frame opens with BeginFrame, which settles the clock and camera, after
 * which TakeOpaqueItem animates and culls each item and sets blended ones aside for sorting. The
 * items, the selection, the capture flag and the cursor positions are shared by nearly all of
 * these paths. ResetScene must therefore run before the device is replaced, because the buffers
 * and textures of the items belong to that device.
 */
#include "render/RenderWindow.h"

#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "app/W8Resources.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/GamePath.h"
#include "platform/MsvcRand.h"
#include "render/ProxyModels.h"
#include "render/TextureLookup.h"
#include "render/W83DDeviceManager.h"
#include "render/W83DMesh.h"
#include "render/W83DMeshBuilders.h"
#include "render/W83DSettings.h"
#include "render/W83DTextureManager.h"
#include "resources/StringIds.h"
#include "w8/geometry/FacingText.h"
#include "w8/geometry/TriangleTests.h"
#include "w8/geometry/UnitScale.h"
#include "w8/geometry/VectorHelpers.h"
#include "w8/geometry/W8Material.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/W8OctLayouts.h"
#include "w8/models/ModelFiles.h"
#include "w8/models/W8AnimationDescriptor.h"
#include "w8/models/W8ItmModel.h"
#include "w8/models/W8Model.h"
#include "w8/models/W8MonModel.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace {

constexpr float kPi = 3.14159265358979f;
// The layers that own an item list. 45 and 46 are absent because ListLayer folds them into 44, and
// layer 30 is absent because its points live in the sprite list. ResetScene walks this table, so a
// layer with a list that is missing here would keep its items across a reset.
constexpr int kListLayers[] = {1, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 29, 32, 44, 47};
// Upper bound of the material indices that BuildRenderItem looks up; an index at or past it draws
// as material 0.
constexpr std::size_t kMaterialLookup = 1600;
// Half the path grid's step (500 stored units): the length of a link line.
constexpr float kPathLinkReach = 250.0f;

W83DMaterialColors PlainMaterial(float r, float g, float b) {
    W83DMaterialColors m;
    m.diffuse = m.ambient = {r, g, b, 1};
    m.power = 5;
    return m;
}

// Layers 44, 45 and 46 share one list, so code that compares or indexes layers goes through this
// first. For example, 46 gives 44, while 32 stays 32.
int ListLayer(int layer) {
    return layer == 45 || layer == 46 ? 44 : layer;
}

bool HasList(int layer) {
    return std::find(std::begin(kListLayers), std::end(kListLayers), ListLayer(layer)) !=
           std::end(kListLayers);
}

// Reads the position that starts a vertex. OpenGL buffers hold z negated, so reading and writing
// through this pair keeps all arithmetic in the program's own coordinates: a stored z of -5 comes
// back as 5. The position must be the first field of the vertex format.
vl::Vec3 ReadPosition(const std::uint8_t* vertex, bool openGL) {
    vl::Vec3 p;
    std::memcpy(&p, vertex, sizeof p);
    if (openGL)
        p.z = -p.z;
    return p;
}

void WritePosition(std::uint8_t* vertex, vl::Vec3 p, bool openGL) {
    if (openGL)
        p.z = -p.z;
    std::memcpy(vertex, &p, sizeof p);
}

// Folds ASCII letters only and leaves other bytes alone, so the result does not depend on the
// locale and the bytes of a multibyte name outside A to Z are kept.
std::string LowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

// The placeholder shown for an empty mesh: the program's simple box at scale 2 at the mesh's position.
bool BuildPlaceholderMesh(vl::Vec3 position, W83DMesh& mesh, std::vector<W8Material>& materials) {
    return BuildProxyMesh(47, GetEntityModelScale(47), position, mesh, materials);
}

} // namespace

// ---- construction ----

CRenderWindow::CRenderWindow(W83DRenderSurface& s, int w, int h, bool gl) : m_surface(&s) {
    SetOpenGL(gl);
    // A width and height that differ by a single pixel are made equal, so 301 by 300 becomes 301
    // by 301. Other sizes are taken as they are.
    SetSize(w, (std::abs(w - h) == 1) ? w : h);
    SetFlags(kDefaultFlags);
    SetFarDistance(2000.0f);
    SetNearDistance(0.1f);
    SetFieldOfView(kPi / 4);
    SetCulling(true);
    m_camera.Init(true);
    m_style.outline = PlainMaterial(1, 1, 1);
    const W83DSettings& settings = GetW83DSettings();
    m_style.highlight.diffuse =
        m_style.highlight.ambient = {settings.red, settings.green, settings.blue, settings.alpha};
    m_style.highlight.power = 5;
    m_style.faceEdge = PlainMaterial(1, 0, 0);
    m_style.secondary = PlainMaterial(0.5f, 1, 1);
    m_style.rectangle = PlainMaterial(0, 1, 1);
    m_style.markers[0] = PlainMaterial(0, 0, 1);
    m_style.markers[1] = PlainMaterial(1, 1, 0);
    m_style.markers[2] = PlainMaterial(0, 1, 0);
    m_style.light.type = 3; // directional
    m_style.light.diffuse = m_style.light.specular = {1, 1, 1, 1};
}

// The call is qualified because a derived part is already gone when this runs. The mouse is
// released before Detach, since the surface is what holds the capture.
CRenderWindow::~CRenderWindow() {
    CRenderWindow::ResetScene();
    if (m_mouseCaptured)
        m_surface->ReleaseMouse();
    m_surface->Detach();
}

// For a surface that goes away before this object. The scene and device are released while the old
// surface can still be reached, then an inert one takes its place so that m_surface stays a valid
// pointer for later calls and for the destructor. The capture flag is cleared by hand, so nobody
// asks the inert surface to release a mouse.
void CRenderWindow::DetachSurface() {
    ResetScene();
    ReleaseDevice();
    m_mouseCaptured = false;
    m_camera.EndLook();
    m_selection.Cancel();
    static W83DInertSurface detached;
    m_surface = &detached;
}

// Bits are removed first and added afterwards, so a bit given in both arguments ends up set. With
// flags 0110, remove 0010 and add 0011, the result is 0111.
CRenderWindow& CRenderWindow::ModifyFlags(std::uint32_t add, std::uint32_t remove) {
    SetFlags((Flags() & ~remove) | add);
    return *this;
}

// Terrain items take their materials from this range instead of from the list passed with the
// mesh. The pointers are borrowed and must stay valid while terrain meshes are being built; the
// folder is copied. A null folder means an empty folder name.
void CRenderWindow::SetModelSource(const W8Material* first, const W8Material* end,
                                   const std::wstring* folder) {
    m_terrainFirst = first;
    m_terrainEnd = end;
    m_textureFolder = folder ? *folder : std::wstring();
}

// The store is remembered as well as handed on, because a texture manager that arrives later with
// a new device gets it in AcquireDevice.
void CRenderWindow::SetGameStore(CW8GameStore* store) {
    m_gameStore = store;
    if (m_textureManager)
        m_textureManager->SetStore(store);
}

// Returns 1 only when the client size changed and CreateDevice was called, so a caller knows the
// scene has to be filled again. The size is set first because AcquireDevice reads Width and
// Height.
int CRenderWindow::UpdateSize() {
    int w = 0, h = 0;
    m_surface->GetClientSize(w, h);
    if (w == Width() && h == Height())
        return 0;
    SetSize(w, h);
    CreateDevice();
    return 1;
}

void CRenderWindow::OnSurfaceResized() {
    if (!Device())
        return;
    const int layer = SelectedLayer();
    // These are copies, not references: acquiring a device goes through ResetScene, which empties
    // the selection these lists come from.
    std::vector<std::int32_t> items = SelectedItems(), faces = SelectedFaces();
    if (!UpdateSize())
        return;
    // The selection is restored before the owner is told to rebuild, so the owner can see what was
    // selected while it fills the layers again.
    SetSelection(items, layer, faces);
    Notify(kNoticeRebuild, nullptr, 1);
}

// Null means that the layer keeps no item list, and callers must test for it. Layers 44 to 46 give
// the same pointer, which ShowsOnlySelected relies on. The pointer leads to the live list, so
// adding or removing items invalidates references taken from it.
std::vector<W83DRenderItem>* CRenderWindow::GetLayerItems(int layer) {
    return HasList(layer) ? &Layer(ListLayer(layer)) : nullptr;
}

// Answers the zero vector for a missing layer or index, which cannot be told apart from an item
// that stands at the origin.
vl::Vec3 CRenderWindow::GetItemPosition(int layer, int index) {
    std::vector<W83DRenderItem>* items = GetLayerItems(layer);
    if (!items || index < 0 || index >= int(items->size()))
        return {};
    return (*items)[std::size_t(index)].position;
}

// Empties everything that refers to device objects or to items, but keeps the device, camera,
// flags and material source. It can be called repeatedly.
void CRenderWindow::ResetScene() {
    if (m_timerRunning) {
        m_surface->StopTimer();
        m_timerRunning = false;
        // Back to the starting state of the clock: a last tick of 0 makes the next timed frame
        // count as the first one.
        m_elapsed = kMaxElapsed;
        m_lastTick = 0;
    }
    // The queue holds plain pointers into the layer lists, so it has to be emptied before those
    // lists are.
    m_queue.clear();
    m_textureRenames = nullptr;
    SetSelectedLayer(0);
    SetSelectedGroups(-1, -1);
    SetSelectedItems({});
    SetSelectedFaces({});
    m_scratchItem.Clear();
    Gizmos().Reset();
    for (W83DRenderItem& marker : m_vertexMarkers)
        marker.Clear();
    for (int layer : kListLayers)
        Layer(layer).clear();
    FaceGroups(true).clear();
    FaceGroups(false).clear();
    m_particleMarks.clear();
    m_lightMarks.clear();
    m_spriteList.Clear();
    m_pointLinks.Clear();
    InvalidateIndexes();
}

// ---- frame gate, clock, culling, queue ----

bool CRenderWindow::BeginFrame() {
    m_surface->MakeCurrent();
    m_frameDrawn = true;
    // The button may have been released without the window getting its message, so the surface is
    // asked as well. The look is ended before EndCapture, which refuses to let go while a look is
    // under way.
    if (m_camera.IsLooking() && m_surface->TakeRightButtonUp()) {
        m_camera.EndLook();
        EndCapture();
    }
    if (!CheckDevice())
        return false;
    if (m_timerRunning) {
        const std::uint32_t now = m_surface->TickCount();
        if (m_lastTick == 0) {
            m_elapsed = 0;
        } else {
            // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFFB to 5
            // gives 10. The cap keeps a long pause from throwing animations far ahead in one step.
            m_elapsed = std::min(now - m_lastTick, kMaxElapsed);
        }
        m_lastTick = now;
    }
    UpdateCameraMotion();
    UpdateView();
    UpdateProjection();
    PrepareIndexes();
    // The position is given as x, z, y, so the height comes last in the title.
    if (m_titleWindow)
        m_titleWindow(vl::FormatW(LoadResString(kIdsFacingPosition), DirectionToFacingText(Direction()),
                                  double(Eye().x), double(Eye().z), double(Eye().y)));
    return true;
}

// Does nothing when the timer already runs or the window does not animate, so the item builders
// call it freely for each animated part they meet.
void CRenderWindow::StartAnimationTimer() {
    if (m_timerRunning || !(Flags() & kFlagAnimate))
        return;
    m_surface->StartTimer(m_timerInterval);
    m_timerRunning = true;
    m_lastTick = 0;
}

// Animations advance only while this flag is up. A redraw caused by the mouse or a key therefore
// shows the current frames without stepping them.
void CRenderWindow::OnAnimationTimer() {
    m_animateNow = true;
    Render();
    m_animateNow = false;
}

// Draws one step of a chosen length. The length holds only while the timer is stopped, because
// BeginFrame replaces m_elapsed with the measured time when it runs.
void CRenderWindow::RenderAnimationStep(std::uint32_t elapsed) {
    m_elapsed = elapsed;
    OnAnimationTimer();
}

// Decides by bounding sphere whether an item can be skipped, and stores the eye distance that the
// transparent queue is sorted by. Items without a positive radius (including a NaN one) and sky
// items are never culled.
bool CRenderWindow::CullItem(W83DRenderItem& item) const {
    item.culled = false;
    if (!Culls() || !(item.radius > 0) || IsSkyLayer(item.layer))
        return false;
    const vl::Vec3 toItem = item.center - Eye();
    const float distance = vl::Vec3Length(toItem);
    item.eyeDistance = distance;
    // Distance from the eye to the nearest point of the sphere, negative when the eye is inside
    // it. With a far distance of 2000, an item 2100 away is culled at radius 50 (gap 2050) but
    // kept at radius 150 (gap 1950).
    const float gap = distance - item.radius;
    // The test for items behind the eye applies only when the eye is outside the sphere, so a
    // large item around the camera stays. The positive gap also means the distance is above zero,
    // which makes the division valid.
    if (gap > FarDistance() || (gap > 0 && vl::Vec3Dot(Direction(), toItem) / distance < 0))
        item.culled = true;
    return item.culled;
}

// Takes a pointer into a layer list; it is good only until that list is changed. The storage is
// grown by hand from kTransparentStart by doubling.
void CRenderWindow::QueueTransparentItem(W83DRenderItem* item) {
    if (m_queue.capacity() == 0)
        m_queue.reserve(kTransparentStart);
    else if (m_queue.size() == m_queue.capacity())
        m_queue.reserve(m_queue.capacity() * 2);
    m_queue.push_back(item);
}

// Turns a halo's quad towards the eye by rewriting the six vertices of its two triangles. Each
// call starts from the unrotated corners kept in haloCorners, so rotations do not pile up and no
// rounding error builds over time. MoveItemTo must therefore move those corners and not the
// buffer.
void CRenderWindow::OrientHalo(W83DRenderItem& item) const {
    if (!item.haloCorners || !item.vertexBuffer)
        return;
    const int stride = item.Stride(IsOpenGL());
    void* data = nullptr;
    if (stride <= 0 || !Succeeded3D(item.vertexBuffer->Lock(0, std::uint32_t(6 * stride), &data, 0)) || !data)
        return;
    auto* bytes = static_cast<std::uint8_t*>(data);
    vl::Vec3 corners[6];
    for (int i = 0; i < 6; ++i)
        corners[i] = (*item.haloCorners)[std::size_t(i)];
    vl::Vec3 v = Eye() - item.position;
    // First a turn about the vertical axis only, with the height difference dropped. When the eye
    // is straight above or below, nothing is left to aim at and the turn is skipped.
    v.y = 0;
    if (vl::Vec3LengthSq(v) > 0) {
        const vl::Matrix m = RotationBetweenVectors({0, 0, -1}, vl::Vec3Normalize(v), item.position);
        for (vl::Vec3& c : corners)
            c = vl::Vec3TransformCoord(c, m);
    }
    v = Eye() - item.position;
    // Then a tilt from the plane's new normal to the full eye direction. For a quad whose normal
    // begins along -z and an eye at (3, 4, 0) from it, the first step turns it to face +x and this
    // one raises it by about 53 degrees. A zero normal (collapsed corners) or an eye at the
    // position itself skips the tilt.
    const vl::Vec3 normal = TrianglePlaneNormal(corners[0], corners[1], corners[2]);
    if (vl::Vec3LengthSq(v) > 0 && vl::Vec3LengthSq(normal) > 0) {
        const vl::Matrix m = RotationBetweenVectors(normal, vl::Vec3Normalize(v), item.position);
        for (vl::Vec3& c : corners)
            c = vl::Vec3TransformCoord(c, m);
    }
    for (int i = 0; i < 6; ++i)
        WritePosition(bytes + std::size_t(i) * std::size_t(stride), corners[i], IsOpenGL());
    item.vertexBuffer->Unlock();
}

bool CRenderWindow::AcquireDevice(W83DDeviceManager& manager, W83DPresentParameters& parameters,
                                  W83DRef<W83DSwapChain>& swapChain) {
    // The scene goes first, because its buffers and textures have to be released before the device
    // that made them. After a failure the window is left without a device and with an empty scene.
    ResetScene();
    ReleaseDevice();
    W83DDevice* made = nullptr;
    W83DTextureManager* textures = nullptr;
    if (!manager.AcquireDevice(Width(), Height(), &made, &textures, parameters, swapChain.Out()) || !made)
        return false;
    SetDevice(made);
    m_textureManager = textures;
    // A device made again (a resize, a reset) reads its textures from the game the window was given.
    if (m_textureManager && m_gameStore)
        m_textureManager->SetStore(m_gameStore);
    return true;
}

// Compares the lists and not the layer numbers, so a selection made on layer 45 also applies to
// items of 44 and 46. The first item of a list stands for the whole list, so it must exist.
bool CRenderWindow::ShowsOnlySelected(const W83DRenderItem* first) {
    return ShowsOnlySelectedItems() && !SelectedItems().empty() && first->layer != 0 &&
           GetLayerItems(first->layer) == GetLayerItems(SelectedLayer());
}

// Prepares one item for the frame and tells whether the opaque pass should draw it. The tests for
// frames and selection come before animation, so a hidden item stands still, while animation comes
// before culling, so an item outside the view keeps its timing.
bool CRenderWindow::TakeOpaqueItem(W83DRenderItem& item, std::int32_t index, bool onlySelected) {
    if (item.frameCount <= 0)
        return false;
    if (onlySelected &&
        std::find(SelectedItems().begin(), SelectedItems().end(), index) == SelectedItems().end())
        return false;
    if (m_animateNow) {
        item.AdvanceAnimation(float(m_elapsed));
        for (W83DTextureRef& t : item.textures)
            t.AdvanceFrame(m_elapsed);
    }
    if (CullItem(item))
        return false;
    // An item can hold both kinds of material. It then goes into the queue and is also drawn in
    // the opaque pass, so the two passes must each pick their own subsets.
    if (item.passes & W83DRenderItem::kPassBlended)
        QueueTransparentItem(&item);
    return (item.passes & W83DRenderItem::kPassOpaque) && item.vertexBuffer;
}

// Resolves the two slot numbers of a subset. On false neither output is written and the subset is
// to be skipped. The pointers lead into the item's vectors and end with the next change to them.
bool CRenderWindow::SubsetParts(const W83DRenderItem& item, const W83DRenderSubset& subset,
                                const W83DRenderMaterial*& material, const W83DTextureRef*& texture) {
    if (subset.material < 0 || subset.material >= int(item.materials.size()) || subset.texture < 0 ||
        subset.texture >= int(item.textures.size()))
        return false;
    material = &item.materials[std::size_t(subset.material)];
    texture = &item.textures[std::size_t(subset.texture)];
    return true;
}

void CRenderWindow::SortTransparentQueue() {
    // Farthest first, so nearer surfaces blend over those behind them. The sort is stable: items
    // at equal distance keep the order in which they were queued, so they do not swap from one
    // frame to the next.
    std::stable_sort(m_queue.begin(), m_queue.end(), [](const W83DRenderItem* a, const W83DRenderItem* b) {
        return a->eyeDistance > b->eyeDistance;
    });
}

// Finds a far distance that takes in the whole sky, which may be larger than the normal view
// distance. It measures from the origin and not from the eye, and adds 1%: a dome centred at the
// origin with radius 3000 gives 3030 when the far distance is 2000.
float CRenderWindow::SkyFarDistance() {
    float reach = FarDistance();
    for (int layer : {24, 25, 26})
        for (const W83DRenderItem& item : Layer(layer))
            if (item.frameCount > 0 && std::isfinite(item.radius))
                reach = std::max(reach, (vl::Vec3Length(item.center) + item.radius) * 1.01f);
    return reach;
}

// Places a small sphere on each corner of one face of the item's current frame. The corners are
// read back from the vertex buffer, so they match what is drawn, including the z sign of OpenGL.
void CRenderWindow::BuildVertexMarkers(const W83DRenderItem& item, std::int32_t face) {
    const int stride = item.Stride(IsOpenGL());
    if (!item.vertexBuffer || stride <= 0 || face < 0)
        return;
    // Computed in 64 bits so that a large face number fails the size test below instead of
    // wrapping into the buffer. With a frame starting at vertex 300, face 2 covers vertices 306 to
    // 308.
    const std::uint64_t start = std::uint64_t(item.frameFirstVertex) + std::uint64_t(face) * 3u;
    if ((start + 3) * std::uint64_t(stride) > item.vertexBuffer->GetSize())
        return;
    void* data = nullptr;
    if (!Succeeded3D(item.vertexBuffer->Lock(std::uint32_t(start * std::uint64_t(stride)),
                                             std::uint32_t(3 * stride), &data, D3DLOCK_READONLY)) ||
        !data)
        return;
    vl::Vec3 p[3];
    for (int i = 0; i < 3; ++i) {
        std::memcpy(&p[i], static_cast<const std::uint8_t*>(data) + i * stride, sizeof p[i]);
        if (IsOpenGL())
            p[i].z = -p[i].z;
    }
    item.vertexBuffer->Unlock();
    const float shortest =
        std::min({vl::Vec3Length(p[1] - p[0]), vl::Vec3Length(p[2] - p[1]), vl::Vec3Length(p[0] - p[2])});
    // A tenth of the shortest edge, so the spheres of a small face do not run into each other, and
    // at most 0.2. A shortest edge of 1 gives 0.1, one of 5 gives 0.2.
    m_markerRadius = std::min(shortest / 10.0f, 0.2f);
    const std::vector<W8Material> materials(1);
    for (int i = 0; i < 3; ++i) {
        W83DMesh sphere;
        BuildSphereMesh(sphere, p[i], m_markerRadius, 0, 8, 8, true);
        W83DRenderItem& marker = m_vertexMarkers[i];
        // The spheres always have the same number of segments, so a marker built once can be
        // refilled in place with no new buffer or materials.
        if (!marker.subsets.empty()) {
            marker.radius = sphere.radius;
            marker.position = sphere.position;
            marker.center = sphere.centre;
            FillItemVertices(sphere, marker);
        } else {
            BuildRenderItem(sphere, marker, materials.data(), materials.data() + 1, 0);
        }
    }
}

// Face groups are drawn only when the model layer holds exactly one item, since the groups belong
// to that model. A selection in the first list wins over one in the second.
void CRenderWindow::DrawFaceGroupsAndEmitters() {
    std::vector<W83DRenderItem>& models = Layer(kLayerModel);
    if (models.size() == 1 && (Flags() & kFlagFaceGroups)) {
        DrawFaceGroups(models[0], FaceGroups(true));
        DrawFaceGroups(models[0], FaceGroups(false));
        if (SelectedGroupA() >= 0 && SelectedGroupA() < int(FaceGroups(true).size()))
            DrawSelectedFaceGroup(models[0], FaceGroups(true)[std::size_t(SelectedGroupA())]);
        else if (SelectedGroupB() >= 0 && SelectedGroupB() < int(FaceGroups(false).size()))
            DrawSelectedFaceGroup(models[0], FaceGroups(false)[std::size_t(SelectedGroupB())]);
    }
    if (IsLayerVisible(kLayerModel))
        DrawParticleEmitters(models);
    if (IsLayerVisible(20))
        DrawParticleEmitters(Layer(20));
}

// Runs after the item pass of the same frame, because it reads the culled flag that CullItem
// leaves. Particles of a culled item are neither drawn nor moved on.
void CRenderWindow::DrawParticleEmitters(std::vector<W83DRenderItem>& items) {
    if (items.empty())
        return;
    SetParticleMode(true);
    for (W83DRenderItem& item : items) {
        if (item.frameCount <= 0 || item.culled)
            continue;
        for (W83DParticleEmitter& e : item.emitters) {
            // The emitter is updated before its buffer is bound, so the particles drawn are those
            // of this frame. An emitter without a buffer is still updated.
            e.Update(m_elapsed, IsOpenGL());
            SetParticleState(e);
            W83DFaceGroup& g = e.group;
            if (!g.vertexBuffer)
                continue;
            BindParticleBuffer(g);
            // An animated texture draws each particle with its own frame; blank frames draw nothing.
            if (g.texture.FrameCount() > 1) {
                for (int i = 0; i < e.Count(); ++i) {
                    const int frame = int(e.Particle(i).textureFrame);
                    if (!g.texture.FrameBlank(frame))
                        DrawParticles(g, g.texture.FrameHandle(frame), i, 1);
                }
            } else if (!g.texture.IsBlank() && e.Count() > 0) {
                DrawParticles(g, g.texture.GetHandle(), 0, e.Count());
            }
        }
    }
    SetParticleMode(false);
}

// Draws the hovered terrain mesh, the selected items and the secondary item. The hover highlight
// comes first and does not depend on the highlight switch or on a selection.
void CRenderWindow::DrawHighlights() {
    std::vector<W83DRenderItem>& terrain = Layer(kLayerTerrain);
    if (m_hoveredTerrainMesh >= 0 && m_hoveredTerrainMesh < int(terrain.size()) &&
        IsLayerVisible(kLayerTerrain))
        DrawSelectionHighlight(terrain[std::size_t(m_hoveredTerrainMesh)], false, m_style.secondary);
    std::vector<W83DRenderItem>* selected = GetLayerItems(SelectedLayer());
    if (!m_highlightSelected || !(Flags() & kFlagHighlight) || SelectedLayer() == 0 || !selected ||
        SelectedItems().empty() || !IsLayerVisible(SelectedLayer()))
        return;
    // Sky items are drawn with a view of their own, so their outlines need the same one to lie on
    // them. It must be switched back before returning, or whatever is drawn next would use it.
    const bool sky = IsSkyLayer(SelectedLayer());
    if (sky)
        SetSkyView(true);
    // The selection is held as indices and may be older than the list, so each index is checked
    // against the present size.
    for (std::int32_t index : SelectedItems())
        if (index >= 0 && index < int(selected->size()))
            DrawSelectionHighlight((*selected)[std::size_t(index)], true, m_style.outline);
    const int secondary = m_selection.SecondaryItem();
    if (secondary >= 0 && secondary < int(selected->size()))
        DrawSelectionHighlight((*selected)[std::size_t(secondary)], false, m_style.secondary);
    if (sky)
        SetSkyView(false);
}

void CRenderWindow::SetAlphaModulate() {
    if (!Device())
        return;
    Device()->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    Device()->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    Device()->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
}

// While the timer runs, its next tick shows the change anyway, so an extra frame here would only
// cost time.
void CRenderWindow::RenderUnlessAnimating() {
    if (!m_timerRunning)
        Render();
}

// Switches stage 0 between terrain colouring and plain texture times diffuse. The arguments are
// swapped in terrain mode for the sake of operation 2 (D3DTOP_SELECTARG1), which shows argument 1
// alone: with diffuse first, that gives vertex colours without the texture. For the modulating
// operations 4 and 5 the order makes no difference.
void CRenderWindow::SetVertexColorMode(bool on) {
    if (!Device())
        return;
    Device()->SetTextureStageState(0, D3DTSS_COLOROP,
                                   on ? m_terrainColourOp : std::uint32_t(D3DTOP_MODULATE));
    Device()->SetTextureStageState(0, D3DTSS_COLORARG1, on ? D3DTA_DIFFUSE : D3DTA_TEXTURE);
    Device()->SetTextureStageState(0, D3DTSS_COLORARG2, on ? D3DTA_TEXTURE : D3DTA_DIFFUSE);
}

// ---- camera ----

void CRenderWindow::ResetCamera(bool resetPosition, bool redraw) {
    SetSceneRotation({});
    if (Flags() & kFlagReset) {
        // With false only the orientation is reset, as Shift+R and the matching menu command ask
        // for.
        m_camera.Init(resetPosition);
        m_camera.EndLook();
        EndCapture();
        SetFieldOfView(kPi / 4);
    }
    if (m_focusLayer) {
        if (m_reverseView)
            SetDirection({Direction().x, Direction().y, -1});
        FocusOnItem(0, m_focusLayer, true);
    }
    if (redraw)
        Render();
}

void CRenderWindow::SetCameraPosition(float x, float y, float z) {
    if (!Device())
        return;
    SetEye({x, y, z});
    RedrawWhenDrawn();
}

void CRenderWindow::SetCameraOrientation(vl::Vec3 dir, vl::Vec3 upVector, vl::Vec3 rightVector) {
    if (!Device())
        return;
    m_camera.SetOrientation(dir, upVector, rightVector);
    RedrawWhenDrawn();
}

void CRenderWindow::LookAtPoint(float x, float y, float z, float itemRadius) {
    if (!Device())
        return;
    m_camera.LookAt({x, y, z}, itemRadius);
    RedrawWhenDrawn();
}

// Moves the camera to an item, or to a single selected face of it on layers where faces can be
// selected. Returns 1 when the camera was aimed and 0 for a missing device, layer or index.
int CRenderWindow::FocusOnItem(int index, int layer, bool fit) {
    std::vector<W83DRenderItem>* items = GetLayerItems(layer);
    if (!Device() || !items || index < 0 || index >= int(items->size()))
        return 0;
    // Layers 25 and 26 are only looked towards, without moving the camera, unless the caller asks
    // for a fit.
    if ((layer == 25 || layer == 26) && !fit)
        return TurnTowardsItem(index, layer);
    W83DRenderItem& item = (*items)[std::size_t(index)];
    if (IsFaceSelectionLayer(layer) && SelectedFaces().size() == 1 && item.vertexBuffer) {
        const int stride = item.Stride(IsOpenGL());
        const std::int64_t face = SelectedFaces()[0];
        void* data = nullptr;
        // The sign is tested before the face number is used in the size calculation, so a negative
        // face never becomes a huge unsigned value. If the face cannot be read, the code goes on
        // to frame the whole item.
        if (stride > 0 && face >= 0 &&
            std::uint64_t(face + 1) * 3u * std::uint64_t(stride) <= item.vertexBuffer->GetSize() &&
            Succeeded3D(item.vertexBuffer->Lock(std::uint32_t(face * 3 * stride), std::uint32_t(3 * stride),
                                                &data, D3DLOCK_READONLY)) &&
            data) {
            const auto* bytes = static_cast<const std::uint8_t*>(data);
            vl::Vec3 p[3];
            for (int i = 0; i < 3; ++i)
                p[i] = ReadPosition(bytes + i * stride, IsOpenGL());
            item.vertexBuffer->Unlock();
            // The face is framed by its centroid and the distance to its farthest corner. Corners
            // (0,0,0), (3,0,0) and (0,3,0) give the centre (1,1,0) and a radius of about 2.24.
            const vl::Vec3 centre = (p[0] + p[1] + p[2]) * (1.0f / 3.0f);
            float radius = 0;
            for (const vl::Vec3& q : p)
                radius = std::max(radius, vl::Vec3Length(q - centre));
            LookAtPoint(centre.x, centre.y, centre.z, radius);
            return 1;
        }
    }
    // A fit passes a smaller radius, so the camera is told of a tighter sphere than the item's
    // bounds: 1.3 becomes 1.0.
    const float radius = fit ? item.radius / 1.3f : item.radius;
    LookAtPoint(item.center.x, item.center.y, item.center.z, radius);
    return 1;
}

// Nothing selected counts as success, since there is nothing to move to. With several items
// selected, the first decides.
int CRenderWindow::FocusSelection(bool fit) {
    if (SelectedItems().empty())
        return 1;
    return FocusOnItem(SelectedItems()[0], SelectedLayer(), fit);
}

int CRenderWindow::TurnTowardsItem(int index, int layer) {
    std::vector<W83DRenderItem>* items = GetLayerItems(layer);
    if (!Device() || !items || index < 0 || index >= int(items->size()))
        return 0;
    m_camera.TurnTowards((*items)[std::size_t(index)].center);
    Render();
    return 1;
}

void CRenderWindow::RotateScene(float dx, float dy, float dz) {
    if (!(Flags() & kFlagRotateScene))
        return;
    SetSceneRotation(SceneRotation() + vl::Vec3{dx, dy, dz});
    Render();
}

// Called for each frame, and by OnCameraKey while the timer runs. The stored cursor is brought up
// to date every time, even when no look is active, so one mouse movement turns the camera once and
// a look does not begin with a jump.
void CRenderWindow::UpdateCameraMotion() {
    if (m_camera.IsLooking())
        m_camera.Turn(m_cursorX - m_lastCursorX, m_cursorY - m_lastCursorY);
    m_lastCursorX = m_cursorX;
    m_lastCursorY = m_cursorY;
    if (m_keyboardMotion)
        m_camera.MoveByKeys([this](int key) { return m_surface->IsKeyDown(key); });
}

// ---- toggles and modes ----

void CRenderWindow::ToggleSelectionHighlight() {
    if (!(Flags() & kFlagHighlight))
        return;
    m_highlightSelected = !m_highlightSelected;
    RedrawWhenDrawn();
}

void CRenderWindow::ToggleOutlineThroughOthers() {
    if (!(Flags() & kFlagHighlight))
        return;
    m_outlineThroughOthers = !m_outlineThroughOthers;
    RedrawWhenDrawn();
}

void CRenderWindow::ToggleOnlySelected() {
    if (!(Flags() & kFlagOnlySelected))
        return;
    SetShowOnlySelectedItems(!ShowsOnlySelectedItems());
    RedrawWhenDrawn();
}

void CRenderWindow::SetFillMode(int mode) {
    if (!Device() || !(Flags() & kFlagFillMode))
        return;
    // -1 steps to the next mode, read from the device itself. The modes are point 1, wireframe 2
    // and solid 3, so solid goes to 4 and wraps to 1 below. Any other number out of range also
    // becomes 1.
    if (mode == -1) {
        std::uint32_t current = 0;
        Device()->GetRenderState(D3DRS_FILLMODE, &current);
        mode = int(current) + 1;
    }
    if (mode > 3 || mode < 1)
        mode = 1;
    Device()->SetRenderState(D3DRS_FILLMODE, std::uint32_t(mode));
    // Kept beside the render state, so the choice is known without asking the device.
    m_fillMode = mode;
    RedrawWhenDrawn();
}

void CRenderWindow::SetTerrainRenderMode(int operation) {
    // -1 cycles through normal (4), bright (5) and no texture (2): 4 to 5, 5 to 2, and anything
    // else to 4. The values are Direct3D texture operations and go straight to the device in
    // SetVertexColorMode.
    if (operation == -1)
        operation = m_terrainColourOp == 4 ? 5 : m_terrainColourOp == 5 ? 2 : 4;
    m_terrainColourOp = std::uint32_t(operation);
    RedrawWhenDrawn();
}

void CRenderWindow::EditCameraSpeed() {
    m_surface->EditNumber(1253, m_camera.Speed(), 0.0001f, 100.0f);
}

void CRenderWindow::EditNearClip() {
    float distance = NearDistance();
    m_surface->EditNumber(49, distance, 0.01f, 10.0f);
    SetNearDistance(distance);
    Render();
}

// Refuses a distance that is not beyond the near plane, since the projection needs the two apart.
// Written as a negated comparison so that NaN is refused too; infinity is caught by the second
// test.
bool CRenderWindow::SetFarPlane(float distance) {
    if (!(distance > NearDistance()) || !std::isfinite(distance))
        return false;
    SetFarDistance(distance);
    return true;
}

void CRenderWindow::EditFarClip() {
    float distance = FarDistance();
    m_surface->EditNumber(247, distance, 50.0f, 1000000.0f);
    SetFarDistance(distance);
    Render();
}

void CRenderWindow::EditBackgroundColor() {
    std::uint32_t rgb = m_style.background;
    if (m_surface->PickColour(rgb)) {
        // The packed colour and its three parts describe the same value and must change together.
        // Dividing by 256 keeps each part just under 1: 255 gives about 0.996.
        m_style.background = rgb & 0xFFFFFFu;
        m_style.backgroundRed = float((rgb >> 16) & 0xFF) / 256.0f;
        m_style.backgroundGreen = float((rgb >> 8) & 0xFF) / 256.0f;
        m_style.backgroundBlue = float(rgb & 0xFF) / 256.0f;
    }
    Render();
}

// Puts the help text together from numbered parts of three strings, one for each paragraph, and
// leaves out parts whose feature is switched off by the flags. A new feature needs both a part in
// the string and a matching flag test here.
std::wstring CRenderWindow::GetControlsHelpText() const {
    std::wstring text = LoadResString(kIds3DWindowControls);
    auto parts = [&](unsigned id, std::initializer_list<int> which) {
        for (int n : which)
            text += LoadResStringPart(id, n);
    };
    if (Flags() & kFlagKeyboard)
        parts(71, {0});
    parts(71, {1});
    if (Flags() & kFlagRightDrag)
        parts(71, {2});
    if (Flags() & kFlagReset)
        parts(71, {3});
    text += L"\n";
    if (Flags() & kFlagRotateScene)
        parts(72, {0});
    if (Flags() & kFlagSelect)
        parts(72, {1, 2, 3});
    if (Flags() & kFlagGizmo)
        parts(72, {4, 5, 6});
    text += L"\n";
    if (Flags() & kFlagFillMode)
        parts(73, {0});
    if (Flags() & kFlagHighlight)
        parts(73, {1, 2});
    if (Flags() & kFlagOnlySelected)
        parts(73, {3});
    parts(73, {4});
    return text;
}

std::vector<W83DMenuEntry> CRenderWindow::BuildSettingsMenu() const {
    // Stays 0 without a device, so none of the three fill modes is shown as checked.
    std::uint32_t fill = 0;
    if (Device())
        Device()->GetRenderState(D3DRS_FILLMODE, &fill);
    const W83DMenuEntry separator;
    auto item = [](int command, const wchar_t* text, int checked = -1) {
        // A check state of -1 marks a plain command; 0 and 1 make an entry that can be checked,
        // the last field telling the two apart.
        return W83DMenuEntry{command, text, checked == 1, {}, checked >= 0};
    };
    W83DMenuEntry fillMenu{-1,
                           L"Change Fill &Mode\tP",
                           false,
                           {item(kCmdSolid, L"&Solid\tP", int(fill == 3)),
                            item(kCmdWireframe, L"&Wireframe\tP", int(fill == 2)),
                            item(kCmdPoint, L"&Point\tP", int(fill == 1))}};
    W83DMenuEntry terrainMenu{-1,
                              L"Terrain Render Mode\tT",
                              false,
                              {item(kCmdTerrainNormal, L"Normal\tT", int(m_terrainColourOp == 4)),
                               item(kCmdTerrainBright, L"Bright\tT", int(m_terrainColourOp == 5)),
                               item(kCmdTerrainNoTexture, L"No-Texture\tT", int(m_terrainColourOp == 2))}};
    const int mode = Gizmos().mode;
    W83DMenuEntry gizmoMenu{-1,
                            L"3D Gizmos",
                            false,
                            {item(kCmdGizmoMoveLocal, L"Move (Local)\t1", int(mode == 1)),
                             item(kCmdGizmoMoveWorld, L"Move (Global)\t2", int(mode == 2)),
                             item(kCmdGizmoRotateLocal, L"Rotate (Local)\t3", int(mode == 3)),
                             item(kCmdGizmoRotateWorld, L"Rotate (Global)\t4", int(mode == 4)),
                             item(kCmdGizmoScale, L"Scale\t5", int(mode == 5)),
                             item(kCmdGizmoNone, L"None\t0", int(mode == 0))}};
    std::vector<W83DMenuEntry> menu{
        fillMenu,
        terrainMenu,
        item(kCmdBackground, L"Change &Background Color..."),
        separator,
        item(kCmdHighlight, L"&Highlight Selected Entity\tH", int(m_highlightSelected)),
        item(kCmdOnlySelected, L"Show &Only Selected Entity\tO", int(ShowsOnlySelectedItems())),
        item(kCmdFocus, L"&Focus Selected Entity\tF"),
        item(kCmdOutline, L"O&utline Selected Entity Through Others\tU", int(m_outlineThroughOthers)),
        separator,
        item(kCmdBackfaces, L"Also Select Backfaces\tB", int(SelectsBackFaces())),
        gizmoMenu,
        separator,
        item(kCmdResetCamera, L"&Reset Camera Position && Orientation\tR"),
        item(kCmdResetOrientation, L"Reset Camera Orientation Only\tShift+R"),
        item(kCmdCameraSpeed, L"&Change Camera Speed...\tC"),
        separator,
        item(kCmdNearClip, L"Change &Near Clip Distance..."),
        item(kCmdFarClip, L"Change F&ar Clip Distance (View Distance)..."),
        separator,
        item(kCmdHelp, L"H&elp"),
    };
    // Highest position first, so the lower positions stay valid.
    const std::pair<std::uint32_t, int> removals[] = {{kFlagGizmo, 10},
                                                      {kFlagHighlight, 7},
                                                      {kFlagOnlySelected, 5},
                                                      {kFlagHighlight, 4},
                                                      {kFlagFillMode, 0}};
    // The positions count the entries of the full menu above, separators included: 0 is the fill
    // menu, 4 highlight, 5 only selected, 7 outline and 10 the gizmo menu. Adding or moving an
    // entry above any of these means changing the table as well.
    for (auto [flag, position] : removals)
        if (!(Flags() & flag))
            menu.erase(menu.begin() + position);
    return menu;
}

// Carries out a command of BuildSettingsMenu. Unknown numbers are ignored, which also covers a
// menu that was closed without a choice if the surface reports that with a number not listed here.
void CRenderWindow::RunMenuCommand(int command) {
    switch (command) {
    case kCmdSolid:
        SetFillMode(3);
        break;
    case kCmdWireframe:
        SetFillMode(2);
        break;
    case kCmdPoint:
        SetFillMode(1);
        break;
    case kCmdTerrainNormal:
        SetTerrainRenderMode(4);
        break;
    case kCmdTerrainBright:
        SetTerrainRenderMode(5);
        break;
    case kCmdTerrainNoTexture:
        SetTerrainRenderMode(2);
        break;
    case kCmdBackground:
        EditBackgroundColor();
        break;
    case kCmdHighlight:
        ToggleSelectionHighlight();
        break;
    case kCmdOnlySelected:
        ToggleOnlySelected();
        break;
    case kCmdFocus:
        FocusSelection(false);
        break;
    case kCmdOutline:
        ToggleOutlineThroughOthers();
        break;
    case kCmdBackfaces:
        ToggleBackfaceSelection();
        break;
    case kCmdGizmoMoveLocal:
        NotifyGizmoMode(1);
        break;
    case kCmdGizmoMoveWorld:
        NotifyGizmoMode(2);
        break;
    case kCmdGizmoRotateLocal:
        NotifyGizmoMode(3);
        break;
    case kCmdGizmoRotateWorld:
        NotifyGizmoMode(4);
        break;
    case kCmdGizmoScale:
        NotifyGizmoMode(5);
        break;
    case kCmdGizmoNone:
        NotifyGizmoMode(0);
        break;
    case kCmdResetCamera:
        ResetCamera(true, true);
        break;
    case kCmdResetOrientation:
        ResetCamera(false, true);
        break;
    case kCmdCameraSpeed:
        EditCameraSpeed();
        break;
    case kCmdNearClip:
        EditNearClip();
        break;
    case kCmdFarClip:
        EditFarClip();
        break;
    case kCmdHelp:
        m_surface->ShowInformation(GetControlsHelpText());
        break;
    default:
        break;
    }
}

void CRenderWindow::ShowSettingsMenu() {
    RunMenuCommand(m_surface->TrackMenu(BuildSettingsMenu()));
    // Focus is taken back after the menu and any dialog a command opened, so the keys reach the
    // view again.
    m_surface->SetFocus();
}

// Only tells the owner which mode is wanted and changes nothing here. The mode number travels
// inside the pointer argument and is not an address, so the receiver must cast it back and not
// follow it.
void CRenderWindow::NotifyGizmoMode(int mode) {
    Notify(kNoticeGizmoMode, reinterpret_cast<const void*>(std::intptr_t(mode)), 0);
}

// ---- keys and mouse ----

void CRenderWindow::OnKeyDown(int key, bool extended, bool ctrl) {
    const void* argument = reinterpret_cast<const void*>(std::intptr_t(key));
    if (ctrl) {
        if (W83DCameraControl::IsNumpadKey(key, extended))
            Notify(kNoticeNumpadKey, argument, 1);
        else if (W83DCameraControl::IsNavigationKey(key, extended))
            Notify(kNoticeNavigationKey, argument, 1);
    } else if (Flags() & kFlagKeyboard) {
        if (W83DCameraControl::IsCameraKey(key))
            OnCameraKey();
        else if (key == W83DKeys::kDelete)
            Notify(kNoticeDelete, nullptr, 0);
    }
}

void CRenderWindow::OnKeyUp(int key, bool extended, bool ctrl) {
    const void* argument = reinterpret_cast<const void*>(std::intptr_t(key));
    // Releases are reported whether or not Ctrl is still held, so a key pressed with Ctrl gets its
    // release message even if Ctrl came up first. The owner can therefore receive a release for
    // which it saw no press.
    if (W83DCameraControl::IsNumpadKey(key, extended))
        Notify(kNoticeNumpadKey, argument, 0);
    else if (W83DCameraControl::IsNavigationKey(key, extended))
        Notify(kNoticeNavigationKey, argument, 0);
    if (!ctrl && (Flags() & kFlagKeyboard) && W83DCameraControl::IsCameraKey(key))
        OnCameraKey();
}

void CRenderWindow::OnChar(wchar_t c) {
    // A hundredth of a full turn, 3.6 degrees. Capital X, Y and Z turn one way and the small
    // letters turn back by the same amount.
    constexpr float kTurn = 2 * kPi / 100;
    switch (c) {
    case L'W':
    case L'w':
    case L'S':
    case L's':
    case L'A':
    case L'a':
    case L'D':
    case L'd':
    case L'E':
    case L'e':
    case L'Q':
    case L'q':
        // The movement letters only start a camera step here; which keys are down is read by
        // MoveByKeys.
        if (Flags() & kFlagKeyboard)
            OnCameraKey();
        break;
    case L'X':
        RotateScene(kTurn, 0, 0);
        break;
    case L'Y':
        RotateScene(0, kTurn, 0);
        break;
    case L'Z':
        RotateScene(0, 0, kTurn);
        break;
    case L'x':
        RotateScene(-kTurn, 0, 0);
        break;
    case L'y':
        RotateScene(0, -kTurn, 0);
        break;
    case L'z':
        RotateScene(0, 0, -kTurn);
        break;
    case L'R':
    case L'r':
        ResetCamera(!m_surface->IsKeyDown(W83DKeys::kShift), true);
        break;
    case L'P':
    case L'p':
        SetFillMode(-1);
        break;
    case L'H':
    case L'h':
        ToggleSelectionHighlight();
        break;
    case L'U':
    case L'u':
        ToggleOutlineThroughOthers();
        break;
    case L'O':
    case L'o':
        ToggleOnlySelected();
        break;
    case L'T':
    case L't':
        SetTerrainRenderMode(-1);
        break;
    case L'B':
    case L'b':
        ToggleBackfaceSelection();
        break;
    case L'C':
    case L'c':
        EditCameraSpeed();
        break;
    case L'F':
    case L'f':
    case L'V':
    case L'v':
        FocusSelection(false);
        break;
    default:
        if (c >= L'0' && c <= L'5')
            NotifyGizmoMode(int(c - L'0'));
        break;
    }
}

void CRenderWindow::OnMouseWheel(int delta, bool shift) {
    if (m_camera.Wheel(delta, shift))
        Render();
}

// Moves the camera by the keys held now. With the timer running the next tick draws the result, so
// only the motion is applied; otherwise a full frame is drawn, and BeginFrame applies the motion.
void CRenderWindow::OnCameraKey() {
    if (!(Flags() & kFlagKeyboard))
        return;
    m_keyboardMotion = true;
    if (m_timerRunning)
        UpdateCameraMotion();
    else
        Render();
    // Lowered again at once, so frames drawn for other reasons do not move the camera a second
    // time.
    m_keyboardMotion = false;
}

// Records where the cursor is and leaves the last position alone; the difference between the two
// is what drives looking and dragging.
int CRenderWindow::CursorTo(int x, int y) {
    m_cursorX = x;
    m_cursorY = y;
    return 0;
}

void CRenderWindow::OnLButtonDown(int x, int y) {
    CursorTo(x, y);
    if (!(Flags() & kFlagSelect))
        return;
    // The gizmo is asked first, so a press on a handle never begins a selection rectangle. The
    // frame is drawn before the drag begins, to show the grabbed handle.
    if (m_selection.PressOnGizmo({float(x), float(y)})) {
        Render();
        BeginGizmoDrag(m_selection.GizmoDrag());
        return;
    }
    if (m_selection.PressStartsRectangle()) {
        BeginCapture();
        m_selection.BeginRectangle(x, y);
    }
}

// Ends whichever action the press began. A release with neither a drag nor a rectangle under way
// is a plain click and picks what lies under the cursor.
void CRenderWindow::OnLButtonUp(int x, int y, bool ctrl, bool shift) {
    CursorTo(x, y);
    if (m_selection.Dragging() != Drag::kNone) {
        EndGizmoDrag(Drag::kNone);
    } else if (m_selection.IsRectangleActive()) {
        // The rectangle has to end before EndCapture, which keeps the mouse while one is active.
        // The selection comes last, when the capture is already gone.
        m_selection.EndRectangle();
        EndCapture();
        m_selection.SelectInBand(x, y, ctrl, shift);
    } else {
        Pick({float(x), float(y)}, ctrl, shift);
    }
}

void CRenderWindow::OnRButtonDown(int x, int y) {
    CursorTo(x, y);
    if (!(Flags() & kFlagRightDrag))
        return;
    BeginCapture();
    m_camera.BeginLook();
}

void CRenderWindow::OnRButtonUp() {
    m_camera.EndLook();
    EndCapture();
}

// A look has priority over a drag, and a drag over a rectangle, so one movement serves a single
// purpose.
void CRenderWindow::OnMouseMove(int x, int y) {
    CursorTo(x, y);
    if (m_camera.IsLooking()) {
        // Nothing is turned here: the frame does that in UpdateCameraMotion, which also takes over
        // the new position. While the timer runs, the next tick does it.
        if ((x != m_lastCursorX || y != m_lastCursorY) && !m_timerRunning)
            Render();
    } else if (m_selection.Dragging() != Drag::kNone) {
        if (TakeDragCursor(x, y) && m_selection.DragTo({float(x), float(y)}))
            RenderUnlessAnimating();
    } else if (m_selection.IsRectangleActive()) {
        if (m_selection.RectangleMoved(x, y))
            Render();
    }
}

void CRenderWindow::OnCaptureLost() {
    // The flag is cleared first because the capture is already lost. EndGizmoDrag calls
    // EndCapture, which would otherwise release a mouse that this window no longer holds.
    m_mouseCaptured = false;
    m_camera.EndLook();
    EndGizmoDrag(Drag::kNone);
}

// ---- selection and drags ----

void CRenderWindow::SetSelection(const std::vector<std::int32_t>& items, int layer,
                                 const std::vector<std::int32_t>& faces) {
    m_selection.Select(items, layer, faces);
}

// A model view holds one item, so the selection is item 0 and the faces say what is marked on it.
void CRenderWindow::SetModelSelection(int layer, const std::vector<std::int32_t>& faces) {
    SetSelection({0}, layer, faces);
}

void CRenderWindow::BeginCapture() {
    if (!m_mouseCaptured) {
        m_surface->CaptureMouse();
        m_mouseCaptured = true;
    }
    // Makes the present cursor the starting point, so that the first step of a look or drag
    // measures movement from the press and not from an older position.
    m_lastCursorX = m_cursorX;
    m_lastCursorY = m_cursorY;
}

void CRenderWindow::EndCapture() {
    // A look, a gizmo drag and a rectangle share one capture. It is given up only when none of
    // them is left, so letting go of the right button during a drag does not end the drag's hold.
    // Callers must end their own action before calling this.
    if (!m_mouseCaptured || m_camera.IsLooking() || m_selection.Dragging() != Drag::kNone ||
        m_selection.IsRectangleActive())
        return;
    m_surface->ReleaseMouse();
    m_mouseCaptured = false;
}

bool CRenderWindow::SelectionRectangle(vl::Vec2& from, vl::Vec2& to) const {
    // Uses the last position rather than the newest one. During a frame both are equal, because
    // UpdateCameraMotion has just copied the cursor over.
    return m_selection.Rectangle({float(m_lastCursorX), float(m_lastCursorY)}, from, to);
}

// False when the cursor has not moved since the last drag step; otherwise it becomes the last place.
bool CRenderWindow::TakeDragCursor(int x, int y) {
    if (x == m_lastCursorX && y == m_lastCursorY)
        return false;
    m_lastCursorX = x;
    m_lastCursorY = y;
    return true;
}

// The mouse is captured before the owner hears of the drag, and neither happens when the selection
// declines to begin one.
void CRenderWindow::BeginGizmoDrag(Drag kind) {
    if (!m_selection.BeginDrag(kind, {float(m_cursorX), float(m_cursorY)}))
        return;
    BeginCapture();
    m_selection.NotifyDragBegun();
}

// The mouse goes once the drag is over, before the owner hears of its end.
void CRenderWindow::EndGizmoDrag(Drag kind) {
    const Drag ended = m_selection.EndDrag(kind);
    if (ended == Drag::kNone)
        return;
    EndCapture();
    m_selection.NotifyDragEnded(ended);
    if (ended == Drag::kScale)
        RenderUnlessAnimating();
}

// ---- scene content ----

void CRenderWindow::ClearLayer(int capacity, int layer) {
    std::vector<W83DRenderItem>* items = GetLayerItems(layer);
    if (!items)
        return;
    // Only room is reserved, no items are made; a negative capacity counts as 0. Indices handed
    // out for this layer before the call no longer mean anything.
    items->clear();
    items->reserve(std::size_t(std::max(capacity, 0)));
    InvalidateIndexes();
}

// Replaces the item at an index, or appends when the index is outside the list, so -1 is a way to
// add. For terrain the passed materials are ignored in favour of the range given to
// SetModelSource.
void CRenderWindow::SetItemMesh(const W83DMesh& mesh, const std::vector<W8Material>& materials, int layer,
                                int index) {
    std::vector<W83DRenderItem>* items = GetLayerItems(layer);
    if (!Device() || !items)
        return;
    const W8Material* first = materials.data();
    const W8Material* end = materials.data() + materials.size();
    if (layer == kLayerTerrain) {
        first = m_terrainFirst;
        end = m_terrainEnd;
    }
    if (index >= 0 && index < int(items->size())) {
        // The old content keeps its textures cached while the new one loads them.
        W83DRenderItem& slot = (*items)[std::size_t(index)];
        // The item moves to the scratch slot instead of being destroyed, and the scratch is
        // cleared only after the build. A texture used by both versions thus stays referenced
        // throughout and need not be loaded again.
        m_scratchItem = std::move(slot);
        slot.Clear();
        BuildRenderItem(mesh, slot, first, end, layer);
        m_scratchItem.Clear();
    } else {
        items->emplace_back();
        BuildRenderItem(mesh, items->back(), first, end, layer);
    }
    if (layer != kLayerTerrain)
        m_textureRenames = nullptr;
    InvalidateIndexes();
}

// Unlike SetItemMesh this keeps the existing items and moves those from the position on up by one.
// A position equal to the size appends; anything beyond is refused.
void CRenderWindow::InsertItemMesh(const W83DMesh& mesh, const std::vector<W8Material>& materials, int layer,
                                   int position) {
    std::vector<W83DRenderItem>* items = GetLayerItems(layer);
    if (!Device() || !items || position < 0 || position > int(items->size()))
        return;
    const W8Material* first = materials.data();
    const W8Material* end = materials.data() + materials.size();
    if (layer == kLayerTerrain) {
        first = m_terrainFirst;
        end = m_terrainEnd;
    }
    auto it = items->emplace(items->begin() + position);
    BuildRenderItem(mesh, *it, first, end, layer);
    if (layer != kLayerTerrain)
        m_textureRenames = nullptr;
    InvalidateIndexes();
}

void CRenderWindow::RemoveLayerItem(int index, int layer) {
    std::vector<W83DRenderItem>* items = GetLayerItems(layer);
    if (!items || index < 0 || index >= int(items->size()))
        return;
    // The selection is corrected before the erase, while the index still names the item that goes.
    // Comparing through ListLayer covers a removal on layer 44 when the selection was made on 45
    // or 46.
    if (ListLayer(layer) == ListLayer(SelectedLayer()) && SelectedLayer() != 0)
        m_selection.RemoveSelectedListItem(index);
    items->erase(items->begin() + index);
    InvalidateIndexes();
}

// Moves an item to an absolute position by shifting its vertices by the difference, without a
// rebuild. An item at x = 1 sent to x = 4 has 3 added to each vertex, to its centre and to its
// emitters.
void CRenderWindow::MoveItemTo(int index, int layer, float x, float y, float z) {
    std::vector<W83DRenderItem>* items = GetLayerItems(layer);
    if (!Device() || !items || index < 0 || index >= int(items->size()))
        return;
    W83DRenderItem& item = (*items)[std::size_t(index)];
    const vl::Vec3 delta = vl::Vec3{x, y, z} - item.position;
    // A halo's buffer is rewritten from these corners by OrientHalo, so moving the corners is
    // enough and shifting the buffer too would be wasted work.
    if (layer == 16 && item.haloCorners) {
        for (vl::Vec3& c : *item.haloCorners)
            c += delta;
    } else {
        const int stride = item.Stride(IsOpenGL());
        void* data = nullptr;
        if (item.vertexBuffer && stride > 0 && Succeeded3D(item.vertexBuffer->Lock(0, 0, &data, 0)) && data) {
            // The count comes from the buffer's size and so covers all animation frames, not just
            // the one on show. Locking with offset and size 0 means the whole buffer.
            const std::uint32_t count = item.vertexBuffer->GetSize() / std::uint32_t(stride);
            auto* bytes = static_cast<std::uint8_t*>(data);
            for (std::uint32_t i = 0; i < count; ++i) {
                std::uint8_t* v = bytes + std::size_t(i) * std::size_t(stride);
                WritePosition(v, ReadPosition(v, IsOpenGL()) + delta, IsOpenGL());
            }
            item.vertexBuffer->Unlock();
        }
        for (W83DParticleEmitter& e : item.emitters)
            e.Translate(delta);
    }
    item.position += delta;
    item.center += delta;
    // The selection gets the same shift, so what it keeps about this item can follow. Only this
    // one index entry has to be invalidated, as no other item moved.
    m_selection.ItemMoved(index, delta);
    InvalidateIndex(ListLayer(layer), index);
}

// Refreshes the vertices and bounds of an item whose shape changed but whose structure did not.
// Materials, subsets and frame count stay, so a mesh in another vertex format or with too few
// vertices is turned down without a sign; such a change needs SetItemMesh.
void CRenderWindow::UpdateItemMesh(int index, int layer, const W83DMesh& mesh) {
    std::vector<W83DRenderItem>* items = GetLayerItems(layer);
    if (!Device() || !items || index < 0 || index >= int(items->size()))
        return;
    W83DRenderItem& item = (*items)[std::size_t(index)];
    if (std::uint32_t(mesh.vertexFormat) != item.vertexFormat ||
        std::int64_t(mesh.vertexCount) < std::int64_t(item.frameCount) * item.verticesPerFrame)
        return;
    FillItemVertices(mesh, item);
    item.radius = mesh.radius;
    item.position = mesh.position;
    item.center = mesh.centre;
    InvalidateIndexes();
}

void CRenderWindow::FillItemVertices(const W83DMesh& mesh, W83DRenderItem& item) const {
    if (!item.vertexBuffer)
        return;
    const int stride = item.Stride(IsOpenGL());
    // The smaller of what the item expects and what the mesh has, so neither side is overrun. With
    // 10 frames of 300 vertices and a mesh of 2400, 2400 are copied.
    const std::int64_t count =
        std::min<std::int64_t>(std::int64_t(item.frameCount) * item.verticesPerFrame, mesh.vertexCount);
    if (stride <= 0 || count <= 0 ||
        std::uint64_t(count) * std::uint64_t(stride) > item.vertexBuffer->GetSize())
        return;
    void* data = nullptr;
    if (!Succeeded3D(item.vertexBuffer->Lock(0, 0, &data, 0)) || !data)
        return;
    CopyMeshVertices(static_cast<std::uint8_t*>(data), mesh, std::int32_t(count), item.vertexFormat,
                     IsOpenGL());
    item.vertexBuffer->Unlock();
}

// Fills an item from a mesh; the range from first to end is the material list, whose entry 0 is
// the default. On an early return the item keeps the fields set so far but has no vertex buffer,
// and TakeOpaqueItem then leaves it out of the opaque pass.
void CRenderWindow::BuildRenderItem(const W83DMesh& mesh, W83DRenderItem& item, const W8Material* first,
                                    const W8Material* end, int layer) {
    item.Clear();
    // An empty mesh shows the placeholder box in its place; a list of no lines is nothing to draw.
    if (mesh.vertexCount == 0 && mesh.primitive != D3DPT_LINELIST) {
        W83DMesh box;
        std::vector<W8Material> materials;
        const std::wstring folder = m_textureFolder;
        // The box's textures come from the program's own folder, and the texture loader reads the
        // folder from this member, so it is exchanged for the length of the build and put back.
        // The box has vertices, so the nested call does not come here again.
        m_textureFolder = (GetProgramModelsFolder() / "").wstring();
        if (BuildPlaceholderMesh(mesh.position, box, materials) && box.vertexCount > 0)
            BuildRenderItem(box, item, materials.data(), materials.data() + materials.size(), 47);
        m_textureFolder = folder;
        return;
    }
    if (!Device() || !mesh.IsConsistent())
        return;
    item.layer = layer;
    item.frameDuration = float(mesh.frameTime);
    item.frameCount = mesh.frameCount;
    item.animFlags = mesh.animMode;
    item.vertexFormat = std::uint32_t(mesh.vertexFormat);
    item.radius = mesh.radius;
    item.position = mesh.position;
    item.center = mesh.centre;
    if (layer == 16 && mesh.vertexCount >= 6) {
        std::array<vl::Vec3, 6> corners;
        for (int i = 0; i < 6; ++i)
            corners[std::size_t(i)] = mesh.VertexPosition(i);
        // The unrotated corners that OrientHalo starts from in each frame.
        item.haloCorners = corners;
    }
    item.primitive = std::uint32_t(mesh.primitive);
    if (mesh.primitive == D3DPT_LINELIST) {
        BuildLineItem(mesh, item, first, end, layer);
        return;
    }
    if (!mesh.emitters.empty()) {
        // The emitters are copied and then moved, so the mesh keeps its own in model space and can
        // be used for further items.
        item.emitters = mesh.emitters;
        for (W83DParticleEmitter& e : item.emitters) {
            // Emitter positions are relative to the model, so they are shifted by the item's
            // position. Later moves go through MoveItemTo, which passes on only the difference.
            e.Translate(item.position);
            if (item.frameCount > 1)
                e.SetModelFrame(item.currentFrame);
            e.CreateBuffer(*Device());
            W8Material material;
            // The emitter's record carries a complete material record, which is copied out so that
            // the usual material and texture builders can read it.
            std::memcpy(material.Bytes().data(), e.Record().data() + W8ParticleSystemLayout::kMaterial.offset,
                        W8Material::kSize);
            BuildRenderMaterial(e.group.material, &material, layer);
            BuildTextureRef(e.group.texture, &material, layer);
        }
        StartAnimationTimer();
    }
    // All frames lie one after another in the buffer: 3200 vertices in 32 frames make 100 per
    // frame. A frame count of 0 is treated as 1, which avoids a division by zero.
    item.verticesPerFrame = mesh.vertexCount / std::max<std::int32_t>(mesh.frameCount, 1);
    item.faceCount = mesh.FaceCount();
    const std::size_t materialCount = first && end > first ? std::size_t(end - first) : 0;
    if (materialCount == 0)
        return;

    // Each material index gets one render material and one texture reference; indices that name no
    // material of the list (or reach the lookup's size) draw as material 0.
    const std::size_t limit = std::min(kMaterialLookup, materialCount);
    std::vector<std::int32_t> materialSlot(limit, -1), textureSlot(limit, -1);
    std::int32_t defaultMaterialSlot = -1, defaultTextureSlot = -1;
    // With 3 materials, indices 0 to 2 pass and 7 becomes 0. The slot tables have the same limit,
    // so a mapped index can be used on them unchecked.
    auto index = [&](std::uint16_t i) -> std::uint16_t { return i < limit ? i : 0; };
    // A face may name its material and its texture separately; without such pairs one index serves
    // for both.
    auto key = [&](std::int32_t f) -> std::pair<std::uint16_t, std::uint16_t> {
        if (!mesh.faceMaterialPairs.empty()) {
            const auto& pair = mesh.faceMaterialPairs[std::size_t(f)];
            return {index(pair[0]), index(pair[1])};
        }
        const std::uint16_t m = index(mesh.faceMaterials[std::size_t(f)]);
        return {m, m};
    };
    // Gives the slot of a material in the item and makes it on first use, so an item holds only
    // the materials its faces need. The passes are gathered at the same time, which is how an item
    // with solid and blended parts comes to carry both bits.
    auto materialOf = [&](std::uint16_t m) {
        if (m == 0) {
            if (defaultMaterialSlot < 0) {
                defaultMaterialSlot = std::int32_t(item.materials.size());
                item.materials.push_back(m_defaultMaterial);
                item.passes |= W83DRenderItem::kPassOpaque;
            }
            return defaultMaterialSlot;
        }
        if (materialSlot[m] < 0) {
            materialSlot[m] = std::int32_t(item.materials.size());
            item.materials.emplace_back();
            item.passes |= BuildRenderMaterial(item.materials.back(), &first[m], layer);
        }
        return materialSlot[m];
    };
    auto textureOf = [&](std::uint16_t m) {
        if (m == 0) {
            if (defaultTextureSlot < 0) {
                defaultTextureSlot = std::int32_t(item.textures.size());
                item.textures.push_back(m_defaultTexture);
            }
            return defaultTextureSlot;
        }
        if (textureSlot[m] < 0) {
            textureSlot[m] = std::int32_t(item.textures.size());
            item.textures.emplace_back();
            BuildTextureRef(item.textures.back(), &first[m], layer);
        }
        return textureSlot[m];
    };
    item.textures.reserve(materialCount);
    for (std::int32_t f = 0; f < item.faceCount;) {
        const auto k = key(f);
        // Neighbouring faces with the same pair share a subset, which is one draw. Faces with the
        // keys 1, 1, 2 give a subset at vertex 0 with 2 faces and one at vertex 6 with 1 face.
        // Faces are not reordered, so a material that returns later starts a new subset.
        std::int32_t runEnd = f + 1;
        while (runEnd < item.faceCount && key(runEnd) == k)
            ++runEnd;
        W83DRenderSubset subset{f * 3, runEnd - f, 0, 0};
        // Material 0 in either half puts the whole run on the default pair, so a default material
        // is never combined with another texture.
        if (k.first == 0 || k.second == 0) {
            subset.material = materialOf(0);
            subset.texture = textureOf(0);
        } else {
            subset.material = materialOf(k.first);
            subset.texture = textureOf(k.second);
        }
        item.subsets.push_back(subset);
        f = runEnd;
    }
    item.subsets.shrink_to_fit();

    const int stride = item.Stride(IsOpenGL());
    if (stride <= 0)
        return;
    // Buffers in the default pool do not survive a device reset in Direct3D 9, which is one more
    // reason why the scene is emptied before a device is taken.
    if (Succeeded3D(Device()->CreateVertexBuffer(std::uint32_t(mesh.vertexCount) * std::uint32_t(stride), 0,
                                                 item.vertexFormat, D3DPOOL_DEFAULT,
                                                 item.vertexBuffer.Out())) &&
        item.vertexBuffer) {
        FillItemVertices(mesh, item);
        if (item.frameCount > 1)
            StartAnimationTimer();
    }
}

// Lines have no faces, so the whole list is one subset with one material: entry 1 of the list,
// entry 0 being the default. The vertex count must be even, as each pair of vertices is one line.
void CRenderWindow::BuildLineItem(const W83DMesh& mesh, W83DRenderItem& item, const W8Material* first,
                                  const W8Material* end, int layer) {
    item.verticesPerFrame = mesh.vertexCount;
    item.faceCount = 0;
    const std::size_t materialCount = first && end > first ? std::size_t(end - first) : 0;
    if (materialCount == 0)
        return;
    item.materials.emplace_back();
    item.textures.emplace_back();
    // A list of only the default entry draws with the default material.
    if (materialCount > 1) {
        item.passes |= BuildRenderMaterial(item.materials.back(), &first[1], layer);
        BuildTextureRef(item.textures.back(), &first[1], layer);
    } else {
        item.materials.back() = m_defaultMaterial;
        item.passes |= W83DRenderItem::kPassOpaque;
    }
    const int stride = item.Stride(IsOpenGL());
    if (stride <= 0 || mesh.vertexCount == 0)
        return;
    if (Succeeded3D(Device()->CreateVertexBuffer(std::uint32_t(mesh.vertexCount) * std::uint32_t(stride), 0,
                                                 item.vertexFormat, D3DPOOL_DEFAULT,
                                                 item.vertexBuffer.Out())) &&
        item.vertexBuffer) {
        // The subset is added only once the buffer exists, so a failed creation leaves nothing to
        // draw. Here the count is in lines: 8 vertices give 4.
        item.subsets.push_back({0, mesh.vertexCount / 2, 0, 0});
        FillItemVertices(mesh, item);
    }
}

// Converts a stored material for the device and returns the pass bit it belongs to; the caller ORs
// these together for the item. A null material gives 0 and so belongs to no pass.
std::uint8_t CRenderWindow::BuildRenderMaterial(W83DRenderMaterial& out, const W8Material* material,
                                                int layer) {
    out.Clear();
    if (!material)
        return 0;
    const W8Material& m = *material;
    // Terrain loses its two-sided flag, so its back faces are handled like those of a one-sided
    // surface.
    out.flags = std::uint8_t(m.GetInt(W8MaterialLayout::kFlags));
    if (layer == kLayerTerrain)
        out.flags &= std::uint8_t(~W83DRenderMaterial::kTwoSided);
    const int slot = m.FirstTextureSlot();
    const float emissive = m.GetFloat(W8MaterialLayout::kShininess);
    out.translucent = (emissive > 0 || slot >= 3) ? 1 : 0;
    out.blend = std::uint8_t(GetMaterialBlendMode(m, m_gameStore, layer, m_textureFolder));
    float a = m.GetFloat(W8MaterialLayout::kAlpha);
    // An alpha near zero together with two other fields near one is read as nearly opaque. The
    // value stays just below 1, so the material still goes through the blended pass.
    if (a < 0.01f && m.GetFloat(W8MaterialLayout::kF01) > 0.99f && m.GetFloat(W8MaterialLayout::kF02) > 0.99f)
        a = 0.9999f;
    const vl::Vec3 diffuse =
        m.GetColour(layer == kLayerTerrain ? W8MaterialLayout::kDiffuse : W8MaterialLayout::kAmbient);
    out.material.diffuse = {diffuse.x, diffuse.y, diffuse.z, a};
    out.material.ambient = out.material.diffuse;
    if (out.translucent) {
        const vl::Vec3 e3 = m.GetColour(W8MaterialLayout::kEmissive);
        // With no emissive colour stored, the strength is halved: 0.4 glows at 0.2, but at 0.4
        // when a colour is present. The colour itself is not used, so the glow is always white.
        const float e = (e3.x == 0 && e3.y == 0 && e3.z == 0) ? emissive / 2 : emissive;
        out.material.emissive = {e, e, e, e};
    }
    const vl::Vec3 specular = m.GetColour(W8MaterialLayout::kSpecular);
    out.material.specular = {specular.x, specular.y, specular.z, 1};
    out.material.power = 0;
    if (slot == 3 || slot == 4) {
        // Materials whose first texture sits in slot 3 or 4 get half the alpha. An opaque one
        // drops from 1 to 0.5, which also moves it to the blended pass in the test below.
        out.material.diffuse.a /= 2;
        out.material.ambient.a /= 2;
    }
    return (out.material.diffuse.a < 1 || (out.blend & W83DRenderMaterial::kBlended))
               ? W83DRenderItem::kPassBlended
               : W83DRenderItem::kPassOpaque;
}

void CRenderWindow::BuildTextureRef(W83DTextureRef& ref, const W8Material* material, int layer) {
    if (!material)
        return;
    // The name is lowered before the rename table is searched, so the keys of that table must be
    // in lower case for a skin swap to take effect.
    std::string name = LowerAscii(vl::WideToAnsi(GetMaterialFirstTexture(material)));
    if (m_textureRenames) {
        auto it = m_textureRenames->find(name);
        if (it != m_textureRenames->end())
            name = it->second;
    }
    LoadTextureRef(name, ref, layer);
    // Set after loading, when the frames are in place. More than one frame needs the timer to be
    // seen moving.
    ref.SetFrameRate(material->GetFloat(W8MaterialLayout::kTexChangeFrequency));
    if (ref.FrameCount() > 1)
        StartAnimationTimer();
}

// Loads a single picture or, for an .ifl list, one picture for each frame. A name without an
// extension loads nothing and leaves the reference as it was.
void CRenderWindow::LoadTextureRef(const std::string& name, W83DTextureRef& ref, int layer) {
    const std::size_t dot = name.rfind('.');
    if (name.empty() || dot == std::string::npos || !m_textureManager)
        return;
    auto loadOne = [&](const std::string& one, std::uint32_t& handle, bool& blank) {
        handle = 0;
        // A blank picture is remembered as such and not loaded. It gets handle 0 together with the
        // blank flag, so the draw code can tell a frame meant to show nothing from a texture that
        // failed to load.
        blank = LowerAscii(one) == "blank_a.tga" || one.empty();
        if (!blank)
            m_textureManager->GetTexture(layer, vl::AnsiToWide(one), m_textureFolder, handle);
    };
    if (LowerAscii(name.substr(dot)) != ".ifl") {
        std::uint32_t handle = 0;
        bool blank = false;
        loadOne(name, handle, blank);
        ref.SetSingle(m_textureManager, handle, blank);
        return;
    }
    const bool everyFrame = (Flags() & kFlagAnimate) && (Flags() & kFlagAnimateIfl);
    const std::vector<std::string> frames =
        m_textureManager->LoadIflList(layer, vl::AnsiToWide(name), everyFrame, m_textureFolder);
    if (frames.empty())
        return;
    // A list with one entry is stored as a plain texture, so it does not count as animated and
    // does not start the timer.
    if (frames.size() == 1) {
        std::uint32_t handle = 0;
        bool blank = false;
        loadOne(frames[0], handle, blank);
        ref.SetSingle(m_textureManager, handle, blank);
        return;
    }
    // Handles and blank flags run in step with the frame numbers, so an entry that does not load
    // still keeps its place and the timing of the rest is unchanged.
    std::vector<std::uint32_t> handles(frames.size(), 0);
    std::vector<std::uint8_t> blanks(frames.size(), 0);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        bool blank = false;
        loadOne(frames[i], handles[i], blank);
        blanks[i] = blank ? 1 : 0;
    }
    ref.Release();
    ref.AllocFrames(int(frames.size()), handles.data(), blanks.data(), m_textureManager);
}

void CRenderWindow::SetFaceGroups(bool listA, int layer, const std::vector<W83DFaceGroupGeometry>& groups,
                                  const std::vector<W8Material>& materials) {
    std::vector<W83DFaceGroup>& list = FaceGroups(listA);
    list.clear();
    if (!Device())
        return;
    list.reserve(groups.size());
    for (const W83DFaceGroupGeometry& geometry : groups) {
        // A group is added for every geometry, even one that is empty or whose buffer cannot be
        // made. The position in the list is the number by which a group is selected, so skipping
        // one would shift all those after it.
        W83DFaceGroup& group = list.emplace_back();
        group.animated = geometry.animated;
        group.faceCount = geometry.faceCount;
        // 20 bytes a vertex: three floats of position and two of texture coordinates, the layout
        // of kFvfXyzTex.
        const std::uint32_t bytes = std::uint32_t(std::max(geometry.vertexCount, 0)) * 20u;
        if (bytes == 0 || !geometry.vertices.Data() ||
            !Succeeded3D(Device()->CreateVertexBuffer(bytes, 0, kFvfXyzTex, D3DPOOL_DEFAULT,
                                                      group.vertexBuffer.Out())) ||
            !group.vertexBuffer)
            continue;
        void* data = nullptr;
        if (Succeeded3D(group.vertexBuffer->Lock(0, 0, &data, 0)) && data) {
            // A temporary mesh wraps the geometry so that CopyMeshVertices can be used, which also
            // takes care of the OpenGL form.
            W83DMesh copy;
            copy.vertexFormat = std::int32_t(kFvfXyzTex);
            copy.vertices.Assign(geometry.vertices);
            copy.vertexCount = geometry.vertexCount;
            CopyMeshVertices(static_cast<std::uint8_t*>(data), copy, geometry.vertexCount, kFvfXyzTex,
                             IsOpenGL());
            group.vertexBuffer->Unlock();
        }
        // A material index outside the model's list leaves the group with the default material.
        const std::int32_t m = geometry.materialIndex;
        if (m >= 0 && std::size_t(m) < materials.size()) {
            BuildRenderMaterial(group.material, &materials[std::size_t(m)], layer);
            BuildTextureRef(group.texture, &materials[std::size_t(m)], layer);
        }
    }
}

// Moves the vertices in the buffer by a difference, so repeated calls add up. The source geometry
// is not touched, and the next SetFaceGroups puts the group back where that says.
void CRenderWindow::OffsetFaceGroup(bool listA, int index, float dx, float dy, float dz) {
    std::vector<W83DFaceGroup>& list = FaceGroups(listA);
    if (index < 0 || index >= int(list.size()) || !list[std::size_t(index)].vertexBuffer)
        return;
    W83DVertexBuffer& buffer = *list[std::size_t(index)].vertexBuffer;
    void* data = nullptr;
    if (!Succeeded3D(buffer.Lock(0, 0, &data, 0)) || !data)
        return;
    const vl::Vec3 delta{dx, dy, dz};
    auto* bytes = static_cast<std::uint8_t*>(data);
    for (std::uint32_t i = 0; i < buffer.GetSize() / 20u; ++i)
        WritePosition(bytes + std::size_t(i) * 20u,
                      ReadPosition(bytes + std::size_t(i) * 20u, IsOpenGL()) + delta, IsOpenGL());
    buffer.Unlock();
}

// Stores the marks before building them, since a change of selection builds them again from these
// members. A radius that is zero, negative or not finite becomes 1.
void CRenderWindow::SetModelMarks(int layer, std::vector<W83DParticleMark> particles, bool showBoxes,
                                  std::vector<W83DLightMark> lights, float radius) {
    m_markLayer = layer;
    m_particleMarks = std::move(particles);
    m_showParticleBoxes = showBoxes;
    m_lightMarks = std::move(lights);
    m_markRadius = radius > 0 && std::isfinite(radius) ? radius : 1.0f;
    BuildModelMarks();
}

void CRenderWindow::BuildModelMarks() {
    // Two fixed materials come first and each light has its own after them: light 0 uses material
    // 2, light 3 uses material 5.
    enum : std::int32_t { kBoxMaterial, kChosenMaterial, kFirstLightMaterial };
    std::vector<W8Material> materials(kFirstLightMaterial + m_lightMarks.size());
    // Boxes are see-through, so the particles inside them stay in sight.
    InitMaterialRecord(materials[kBoxMaterial], "", 0.35f, 0.75f, 1.0f, 0.3f);
    InitMaterialRecord(materials[kChosenMaterial], "", 0.2f, 0.6f, 1.0f, 1.0f);
    std::vector<W83DFaceGroupGeometry> boxes(m_particleMarks.size());
    for (std::size_t i = 0; i < m_particleMarks.size(); ++i) {
        const W83DParticleMark& mark = m_particleMarks[i];
        if (m_showParticleBoxes)
            boxes[i] = BuildMarkBox(mark.centre, mark.edges, m_markRadius, kBoxMaterial);
        else if (int(i) == SelectedGroupA())
            boxes[i] = BuildMarkSphere(mark.centre, m_markRadius, kChosenMaterial);
    }
    std::vector<W83DFaceGroupGeometry> spheres;
    for (std::size_t i = 0; i < m_lightMarks.size(); ++i) {
        const vl::Vec3 c = m_lightMarks[i].colour;
        const std::int32_t material = kFirstLightMaterial + std::int32_t(i);
        InitMaterialRecord(materials[std::size_t(material)], "", c.x, c.y, c.z, 1.0f);
        spheres.push_back(BuildMarkSphere(m_lightMarks[i].position, m_markRadius, material));
    }
    SetFaceGroups(true, m_markLayer, boxes, materials);
    SetFaceGroups(false, m_markLayer, spheres, materials);
}

void CRenderWindow::SetSelectedModelParticleSystem(int index) {
    const int before = SelectedGroupA();
    // Any number outside the list means no selection: with 3 marks, 3 and -5 both give -1.
    SelectFaceGroupA(index < int(m_particleMarks.size()) ? std::max(index, -1) : -1);
    // With boxes on, the geometry is the same whatever is selected. Without them the sphere
    // belongs to the selected system, so a change calls for a rebuild.
    if (!m_showParticleBoxes && SelectedGroupA() != before)
        BuildModelMarks();
}

void CRenderWindow::SetSelectedModelLight(int index) {
    const int before = SelectedGroupA();
    SelectFaceGroupB(index < int(m_lightMarks.size()) ? std::max(index, -1) : -1);
    // The light spheres do not depend on which light is chosen. Only the particle mark does depend
    // on a selection, that of the first group, so a rebuild is needed just when that one has
    // changed.
    if (!m_showParticleBoxes && SelectedGroupA() != before)
        BuildModelMarks();
}

// Moves one emitter by a difference while the item and its other emitters stay. The indices are
// those of the live lists and are ignored when out of range.
void CRenderWindow::TranslateEmitter(int item, int layer, int emitter, vl::Vec3 offset) {
    std::vector<W83DRenderItem>* items = GetLayerItems(layer);
    if (!Device() || !items || item < 0 || item >= int(items->size()))
        return;
    std::vector<W83DParticleEmitter>& emitters = (*items)[std::size_t(item)].emitters;
    if (emitter < 0 || emitter >= int(emitters.size()))
        return;
    emitters[std::size_t(emitter)].Translate(offset);
}

void CRenderWindow::ShowItemModel(const std::filesystem::path& path) {
    std::vector<std::uint8_t> bytes;
    // A failed read goes on with no bytes, so the viewer shows the placeholder box instead of
    // keeping the previous model.
    if (!vl::ReadWholeFile(path, bytes))
        bytes.clear();
    ShowItemModelBytes(std::move(bytes));
}

void CRenderWindow::ShowItemModelNamed(const std::wstring& name) {
    std::vector<std::uint8_t> bytes;
    const std::wstring path = BuildW8ResourcePath(name, kW8KindItemModel);
    // The path is checked to stay inside the game folder before anything is read, as the name
    // comes from outside. A refused name, a missing store and a failed read all end as empty
    // bytes.
    if (name.empty() || !m_gameStore || !vl::IsConfinedRelativePath(path) ||
        !m_gameStore->ReadGameFile(path, bytes, GetW8ResourceArchive(kW8KindItemModel), kW8ReadLooseFirst))
        bytes.clear();
    ShowItemModelBytes(std::move(bytes));
}

void CRenderWindow::ShowItemModelBytes(std::vector<std::uint8_t> bytes) {
    if (!Device())
        return;
    ResetScene();
    constexpr int kTurns = 32;
    W83DMesh mesh;
    std::vector<W8Material> materials;
    W8ItmModel itm;
    W8Model model;
    W83DMesh frame;
    // Each step depends on the one before, and a failure at any point leaves the mesh empty, which
    // BuildRenderItem turns into the placeholder box.
    if (!bytes.empty() && itm.Parse(std::move(bytes)) && itm.ToGeometry(model) &&
        MeshFromModel(frame, model, 0) && frame.vertexCount > 0) {
        // The turntable: every frame turned a further -pi/16 about the vertical axis.
        mesh = frame;
        const int stride = frame.GetVertexStride();
        std::uint8_t* out = mesh.AllocVertices(frame.vertexCount * kTurns);
        for (int turn = 0; turn < kTurns; ++turn) {
            // 32 steps of -pi/16 make exactly one full turn, so the last frame leads smoothly back
            // to the first. Step 8 stands at -90 degrees. A model of 100 vertices grows to 3200.
            const vl::Matrix m = vl::MatrixRotationY(-kPi / 16 * float(turn));
            for (std::int32_t i = 0; i < frame.vertexCount; ++i) {
                std::uint8_t* v =
                    out + (std::size_t(turn) * std::size_t(frame.vertexCount) + std::size_t(i)) *
                              std::size_t(stride);
                // The whole vertex is copied first so that the fields after the position come
                // along; then only the position is replaced. Mesh data is never in OpenGL form,
                // hence the false.
                std::memcpy(v, frame.Vertices() + std::size_t(i) * std::size_t(stride), std::size_t(stride));
                WritePosition(v, vl::Vec3TransformCoord(ReadPosition(v, false), m), false);
            }
        }
        mesh.vertexCount = frame.vertexCount * kTurns;
        mesh.frameCount = kTurns;
        // One frame lasts one timer interval, so each tick shows the next step. The bounds are
        // computed again because they must hold for the model in all its turned positions.
        mesh.frameTime = m_timerInterval;
        mesh.ComputeBounds();
        materials = model.materials;
    }
    std::vector<W83DRenderItem>& items = Layer(1);
    items.emplace_back();
    BuildRenderItem(mesh, items.back(), materials.data(), materials.data() + materials.size(), 1);
    // Remembered so that ResetCamera can frame the model again.
    m_focusLayer = 1;
    FocusOnItem(0, 1, true);
}

// Shows a single monster model on layer 44, 45 or 46; other layers are refused. If the model
// cannot be loaded the mesh stays empty and the placeholder box appears.
void CRenderWindow::ShowMonsterModel(const std::wstring& name, int layer,
                                     const W8AnimationDescriptor& descriptor) {
    if (!Device() || layer < 44 || layer > 46)
        return;
    ResetScene();
    // A monster may be shown mirrored at random, as the game does.
    vl::SeedRand(std::uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count()));
    W83DMesh mesh;
    std::vector<W8Material> materials;
    W8MonModel model;
    if (m_gameStore && LoadGameMonModel(*m_gameStore, name, layer, 0, model))
        MeshFromMonModel(mesh, materials, model, descriptor.scalefactor);
    // The skin swaps apply only while this item is built. The pointer leads into the caller's
    // descriptor, so it is taken back right after the build and must not outlive it. It is set
    // after ResetScene, which clears it.
    m_textureRenames = &descriptor.DefaultSkinSwaps();
    std::vector<W83DRenderItem>& items = Layer(ListLayer(layer)); // 44-46 share one list
    items.emplace_back();
    BuildRenderItem(mesh, items.back(), materials.data(), materials.data() + materials.size(), layer);
    m_textureRenames = nullptr;
    m_focusLayer = layer;
    FocusOnItem(0, layer, true);
}

void CRenderWindow::ShowFloorAndSky(int columns, int rows, float cellWidth, float cellDepth,
                                    float textureScale, bool originMarker) {
    W83DMesh mesh;
    BuildGridMesh(mesh, columns, rows, cellWidth, cellDepth, textureScale, 1, true);
    if (originMarker) {
        // The grid's radius is put back after the marker sphere is added, since culling has to go
        // by the whole floor and not by a sphere of radius 0.2.
        const float radius = mesh.radius;
        BuildSphereMesh(mesh, {0, 0, 0}, 0.2f, 2, 6, 6, false);
        mesh.radius = radius;
    }
    // Entry 0 is the default that BuildRenderItem expects; the grid is built with material 1 for
    // the floor and the sky takes material 2.
    std::vector<W8Material> materials(3);
    InitTexturedMaterial(materials[1], "arn-marblefloor.tga");
    materials[1].SetInt(W8MaterialLayout::kFlags, 0);
    InitTexturedMaterial(materials[2], "sm_sky3.tga");
    // The range of an earlier terrain is dropped, and the folder changed, before the insert,
    // because textures are looked up in that folder while the item is built.
    m_terrainFirst = m_terrainEnd = nullptr;
    m_textureFolder = BuildLevelBitmapsPath(kW8TestLevel);
    InsertItemMesh(mesh, materials, 18, 0);
}

// Begins a new set of points; AddPointSprite then collects them and BuildPointSprites makes the
// buffers. Layer 30 is the only one drawn this way, and calls for other layers are ignored.
void CRenderWindow::ResetPointSprites(int capacity, int layer, float pointSize) {
    if (layer != 30)
        return;
    m_spriteList.Clear();
    m_spriteList.pointSize = pointSize;
    m_spriteList.positions.reserve(std::size_t(std::max(capacity, 0)));
}

void CRenderWindow::AddPointSprite(vl::Vec3 position, const std::string& texture, const W83DColor& colour,
                                   int layer) {
    if (layer != 30 || !Device())
        return;
    m_spriteList.AddPoint(texture, colour, position);
}

void CRenderWindow::BuildPointSprites(int layer) {
    if (layer != 30 || !Device())
        return;
    m_spriteList.Build(*Device(), m_textureManager, layer, IsOpenGL());
}

// Opens a set of path nodes: AddPathNode follows for each node and EndPointLayer closes it. The
// old links and any ends left from an unfinished set are cleared here. The count only reserves
// room.
void CRenderWindow::BeginPointLayer(int count, int layer, float pointSize) {
    if (layer != kW8KindPathNode)
        return;
    ResetPointSprites(count, layer, pointSize);
    m_pointLinks.Clear();
    m_pointLinkEnds.clear();
}

void CRenderWindow::AddPathNode(vl::Vec3 point, std::uint8_t links, const W83DPointMark& mark, int layer) {
    if (layer != kW8KindPathNode || !Device())
        return;
    AddPointSprite(point, mark.texture, mark.colour, layer);
    // The reach is given in stored units and is converted to the scale of this layer, because the
    // points arrive already scaled.
    const float reach = kPathLinkReach * GetEntityUnitScaleInverse(std::uint32_t(layer));
    // Each set bit is one of eight neighbour directions and adds two points, the node and the end
    // of its line. Links of 0x05 add 4 points, that is 2 lines. The ends keep the node's height.
    for (int bit = 0; bit < 8; ++bit)
        if (links & (1u << bit)) {
            const auto& step = W8OctPathNodeLayout::kLinkSteps[bit];
            m_pointLinkEnds.push_back(point);
            m_pointLinkEnds.push_back(point + vl::Vec3{float(step[0]) * reach, 0, float(step[1]) * reach});
        }
}

void CRenderWindow::EndPointLayer(int layer) {
    if (layer != kW8KindPathNode || !Device())
        return;
    BuildPointSprites(layer);
    const std::int32_t count = std::int32_t(m_pointLinkEnds.size());
    if (count > 0) {
        W83DMesh mesh;
        // The primitive is set before the build, as it sends BuildRenderItem to BuildLineItem and
        // keeps it from putting in the placeholder box.
        mesh.primitive = D3DPT_LINELIST;
        mesh.vertexFormat = std::int32_t(kFvfXyzTex);
        auto* out = reinterpret_cast<float*>(mesh.AllocVertices(count));
        for (const vl::Vec3& p : m_pointLinkEnds) {
            out[0] = p.x;
            out[1] = p.y;
            out[2] = p.z;
            // A vertex has five floats; the two texture coordinates are stepped over, as the line
            // material names no texture.
            out += 5;
        }
        // One entry for each line, naming material 1. The ends were added in pairs, so the count
        // is even and half of it is the number of lines.
        mesh.faceMaterials.assign(std::size_t(count / 2), 1);
        mesh.ComputeBounds();
        mesh.position = mesh.centre;
        std::vector<W8Material> materials(2);
        InitMaterialRecord(materials[1], "", 0.3f, 0.8f, 1.0f, 1.0f);
        BuildRenderItem(mesh, m_pointLinks, materials.data(), materials.data() + materials.size(), layer);
    }
    m_pointLinkEnds.clear();
    // The ends can be many on a large level and are not needed once the buffer is filled, so their
    // memory is given back.
    m_pointLinkEnds.shrink_to_fit();
}
