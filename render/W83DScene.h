#pragma once
// What a render window draws and picks, without the window: the layer lists of render items, the model's
// face groups, the camera, the selection with its Ctrl and Shift rules, the gizmo, and the picking that
// turns window points into hits (click pick, rubber band, floor position). The window layer (OpenGL
// canvas) owns one scene, feeds it the cursor and draws its items.

#include "render/W83DGizmos.h"
#include "render/W83DRenderItem.h"
#include "render/W83DTriangleIndex.h"
#include "w8/geometry/W8EntityKind.h"

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

// True for the sky layers 24 to 26.
bool IsSkyLayer(int kind);

struct W83DPickRecord {
    vl::Vec3 origin;
    vl::Vec3 direction;
    std::int32_t respectCulling = 1;
    float nearest = 1000000.0f;
    std::int32_t layer = 0;
    std::int32_t item = -1;
    std::int32_t face = -1;
};

// What a render window tells its owner through the scene's callback (code, argument, value).
enum W83DNotice : int {
    kNoticeDelete = 0,       // the Delete key, with the keyboard flag
    kNoticeGroupAPicked = 1, // a click chose face group A (or a particle-system mark); value: its index
    kNoticeGroupBPicked = 2, // a click chose face group B (or a light mark); value: its index
    kNoticeRebuild = 3,      // the device was made again: value 1 after a resize, 0 after a lost device
    kNoticeSelection = 4,    // the selection changed; argument: a W83DSelectionRecord
    kNoticeMoveBegun = 5,    // gizmo drags; begun and ended carry the selected layer as the argument
    kNoticeMove = 6,         // argument: a W83DMoveRecord
    kNoticeMoveEnded = 7,
    kNoticeRotateBegun = 8,
    kNoticeRotate = 9, // argument: a W83DRotateRecord
    kNoticeRotateEnded = 10,
    kNoticeScaleBegun = 11,
    kNoticeScale = 12, // argument: a W83DScaleRecord
    kNoticeScaleEnded = 13,
    kNoticeGizmoMode = 14,    // argument: the mode chosen (0 none, 1 to 5)
    kNoticeNumpadKey = 15,    // argument: the key; value 1 pressed with Ctrl, 0 released
    kNoticeNavigationKey = 16 // the same for the navigation keys
};

// The argument of kNoticeSelection.
struct W83DSelectionRecord {
    const std::vector<std::int32_t>* items = nullptr;
    std::int32_t layer = 0;
    const std::vector<std::int32_t>* faces = nullptr;
};

class W83DScene {
public:
    enum : std::uint32_t {
        kFlagSelect = 0x10,
        kFlagFaceGroups = 0x100,
        kFlagHighlight = 0x1000,
        kFlagFaceSelection = 0x4000,
        kFlagGizmo = 0x8000
    };
    // Items are layered by their entity kind.
    enum : int { kLayerTerrain = kW8KindTerrainMesh, kLayerModel = kW8KindMonsterModel };
    // A W83DNotice code, its pointer-sized argument and its value.
    using Callback = std::function<void(int code, const void* argument, int value)>;

    W83DScene();
    virtual ~W83DScene(); // waits for the index builds still running
    W83DScene(const W83DScene&) = delete;
    W83DScene& operator=(const W83DScene&) = delete;

    std::vector<W83DRenderItem>& Layer(int layer) { return m_layers[layer]; }
    const std::vector<W83DRenderItem>& Layer(int layer) const;
    void SetLayerVisible(int layer, bool visible);
    bool IsLayerVisible(int layer) const;
    void AddMultiSelectLayer(int layer) { m_multiSelect.insert(layer); }
    bool IsMultiSelectLayer(int layer) const { return m_multiSelect.count(layer) != 0; }
    bool IsFaceSelectionLayer(int layer) const;
    // Drops the spatial indexes (after an item's vertices changed in place, or items came or went).
    void InvalidateIndexes();
    // Drops the spatial index of one item (after its vertices changed in place).
    void InvalidateIndex(int layer, std::int32_t item);
    // Starts building, on a thread of its own, the spatial index of every large still item that has
    // none, so the first click on a large scene does not wait for one. A click before its index is built
    // searches the item's triangles directly; the floor and the rubber band wait for the index.
    void PrepareIndexes();
    // Waits for the index builds started (a test, or queries that want the index at once).
    void WaitForIndexes();

    // ---- picking ----
    void GetPickRay(vl::Vec2 point, W83DPickRecord& record, bool gizmo, bool sky) const;
    void PickInLayer(int layer, W83DPickRecord& record);
    // Tests the items of a range (the gizmo, or the floor's candidates).
    // waitForIndex: use an index still being built once it is done, instead of searching directly.
    void PickItems(const std::vector<W83DRenderItem>& items, const std::vector<std::int32_t>* only, int layer,
                   W83DPickRecord& record, bool waitForIndex = true);
    int PickFaceGroup(const std::vector<W83DFaceGroup>& groups, const W83DRenderItem& model,
                      W83DPickRecord& record) const;
    void Pick(vl::Vec2 point, bool ctrl, bool shift);
    void ApplyPick(W83DPickRecord& record, bool ctrl, bool shift, int groupA, int groupB);
    void SelectInRectangle(vl::Vec2 start, vl::Vec2 current, bool ctrl, bool shift);
    bool SelectItemsInFrustum(const vl::Plane planes[6], const vl::Vec3 corners[8], bool ctrl, bool shift);
    bool SelectFacesInFrustum(const vl::Plane planes[6], const vl::Vec3 corners[8], bool ctrl, bool shift);
    bool GetFloorPosition(std::int32_t index, vl::Vec3& out);
    void ToggleFaceSelection(bool ctrl, bool shift, std::int32_t face);

    // ---- gizmo ----
    void SetGizmo(vl::Vec3 position, float angle, vl::Vec3 axis, vl::Vec3 scale, int mode,
                  std::uint8_t allowed);
    bool PickGizmoAxis(vl::Vec2 point);
    // Scale to the camera distance, the rotation of the local modes, the move to the gizmo position, then
    // the scene rotation.
    vl::Matrix BuildGizmoMatrix() const;
    // The same without the scene rotation.
    vl::Matrix BuildGizmoPlacement() const;
    // The rotation of the whole scene (yaw about y, pitch about x, roll about z), in the scene's own
    // layout: the OpenGL layout mirrors z, so its rotation is the mirrored one.
    vl::Matrix BuildSceneRotation() const;
    vl::Matrix BuildViewMatrix() const;

    // ---- state ----
    W83DDevice* Device() const { return m_device; }
    void SetDevice(W83DDevice* device) { m_device = device; }
    // Whether vertices and the gizmo are in the OpenGL layout (z mirrored).
    bool IsOpenGL() const { return m_openGL; }
    void SetOpenGL(bool openGL) { m_openGL = openGL; }
    std::uint32_t Flags() const { return m_flags; }
    void SetFlags(std::uint32_t flags) { m_flags = flags; }
    // The window's size in pixels.
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    void SetSize(int width, int height) {
        m_width = width;
        m_height = height;
    }
    void SetCallback(Callback callback) { m_callback = std::move(callback); }
    // Tells the owner, when it gave a callback.
    void Notify(int code, const void* argument, int value) const {
        if (m_callback)
            m_callback(code, argument, value);
    }
    // Redraws asked for (the window draws on each).
    int RenderCount() const { return m_renderCount; }

    // ---- camera ----
    vl::Vec3 Eye() const { return m_eye; }
    void SetEye(vl::Vec3 eye) { m_eye = eye; }
    vl::Vec3 Direction() const { return m_direction; }
    void SetDirection(vl::Vec3 direction) { m_direction = direction; }
    vl::Vec3 Up() const { return m_up; }
    void SetUp(vl::Vec3 up) { m_up = up; }
    // The vertical field of view, in radians.
    float FieldOfView() const { return m_fieldOfView; }
    void SetFieldOfView(float angle) { m_fieldOfView = angle; }
    float NearDistance() const { return m_nearDistance; }
    void SetNearDistance(float distance) { m_nearDistance = distance; }
    float FarDistance() const { return m_farDistance; }
    void SetFarDistance(float distance) { m_farDistance = distance; }
    // Angles about x, y and z.
    vl::Vec3 SceneRotation() const { return m_sceneRotation; }
    void SetSceneRotation(vl::Vec3 angles) { m_sceneRotation = angles; }
    // Whether the sky is drawn around the eye instead of the origin.
    bool SkyAtEye() const { return m_skyAtEye; }
    void SetSkyAtEye(bool atEye) { m_skyAtEye = atEye; }
    bool Culls() const { return m_culling; }
    void SetCulling(bool on) { m_culling = on; }

    // ---- selection ----
    int SelectedLayer() const { return m_selectedLayer; }
    void SetSelectedLayer(int layer) { m_selectedLayer = layer; }
    const std::vector<std::int32_t>& SelectedItems() const { return m_selectedItems; }
    void SetSelectedItems(std::vector<std::int32_t> items) { m_selectedItems = std::move(items); }
    const std::vector<std::int32_t>& SelectedFaces() const { return m_selectedFaces; }
    void SetSelectedFaces(std::vector<std::int32_t> faces) { m_selectedFaces = std::move(faces); }
    // The chosen group of face-group list A and of list B (-1 none).
    int SelectedGroupA() const { return m_selectedGroupA; }
    int SelectedGroupB() const { return m_selectedGroupB; }
    void SetSelectedGroups(int groupA, int groupB) {
        m_selectedGroupA = groupA;
        m_selectedGroupB = groupB;
    }
    // Face-group list A (listA) or B of the one model.
    std::vector<W83DFaceGroup>& FaceGroups(bool listA) { return listA ? m_faceGroupsA : m_faceGroupsB; }
    const std::vector<W83DFaceGroup>& FaceGroups(bool listA) const {
        return listA ? m_faceGroupsA : m_faceGroupsB;
    }
    W83DGizmos& Gizmos() { return m_gizmos; }
    const W83DGizmos& Gizmos() const { return m_gizmos; }
    bool ShowsOnlySelectedItems() const { return m_showOnlySelected; }
    void SetShowOnlySelectedItems(bool on) { m_showOnlySelected = on; }
    bool SelectsBackFaces() const { return m_selectBackFaces; }
    void SetSelectBackFaces(bool on) { m_selectBackFaces = on; }
    // Whether picks search large items through their spatial index (off: every triangle).
    bool UsesSpatialIndex() const { return m_useSpatialIndex; }
    void SetUseSpatialIndex(bool on) { m_useSpatialIndex = on; }

protected:
    // A redraw asked for by picking; the render window draws a frame.
    virtual void Render() { ++m_renderCount; }

private:
    // An index and the triangles it is built from; the build runs on its own thread and only reads them,
    // so a pick may search them directly meanwhile. Destroying a job waits for its build.
    struct IndexJob {
        W83DTriangleIndex::TriangleList triangles; // dropped once the index is built
        std::vector<W83DTriangleIndex::Box> runs;  // of the triangles, for picks meanwhile
        W83DTriangleIndex index;
        std::future<void> built; // last, so it is destroyed (and waited for) first
        bool Ready() const;
    };
    struct IndexEntry {
        const W83DVertexBuffer* buffer = nullptr;
        std::int32_t firstVertex = -1;
        std::int32_t faces = -1;
        std::shared_ptr<IndexJob> job;
        bool Matches(const W83DRenderItem& item) const;
    };
    // What a pick searches: the built index, or else the triangles to test in order with the boxes of
    // their runs (null for both: read them from the item).
    struct IndexView {
        const W83DTriangleIndex* index = nullptr;
        const IndexJob* building = nullptr;
    };
    // The selection changed, or a click chose a face group (A when groupA is not -1, else B).
    void NotifySelection();
    void NotifyGroupPick(int groupA, int groupB);
    static bool WantsIndex(const W83DRenderItem& item);
    IndexEntry& StartIndex(int layer, std::int32_t itemIndex, const W83DRenderItem& item, bool background);
    void RetireJob(std::shared_ptr<IndexJob> job);
    IndexView IndexOf(int layer, std::int32_t itemIndex, const W83DRenderItem& item, bool wait);
    bool ReadFrameTriangles(const W83DRenderItem& item, W83DTriangleIndex::TriangleList& out) const;
    int CullModeOf(const W83DRenderItem& item, int layer, std::int32_t face) const;
    void RaycastItem(const W83DRenderItem& item, int layer, std::int32_t itemIndex, W83DPickRecord& record,
                     IndexView view);

    W83DDevice* m_device = nullptr;
    bool m_openGL = false;
    std::uint32_t m_flags = kFlagSelect;
    int m_width = 640, m_height = 480;
    float m_fieldOfView = 0.785398f, m_nearDistance = 0.1f, m_farDistance = 10000.0f;
    vl::Vec3 m_eye{0, 0, -10}, m_direction{0, 0, 1}, m_up{0, 1, 0};
    vl::Vec3 m_sceneRotation;
    bool m_skyAtEye = false, m_culling = true, m_showOnlySelected = false, m_selectBackFaces = false;
    bool m_useSpatialIndex = true;

    int m_selectedLayer = 0;
    std::vector<std::int32_t> m_selectedItems;
    std::vector<std::int32_t> m_selectedFaces;
    int m_selectedGroupA = -1, m_selectedGroupB = -1;
    std::vector<W83DFaceGroup> m_faceGroupsA, m_faceGroupsB;
    W83DGizmos m_gizmos;
    Callback m_callback;
    int m_renderCount = 0;

    std::map<int, std::vector<W83DRenderItem>> m_layers;
    std::set<int> m_visible;
    std::set<int> m_multiSelect;
    std::map<std::pair<int, std::int32_t>, IndexEntry> m_indexes;
    std::vector<std::shared_ptr<IndexJob>> m_retired; // dropped jobs whose build still runs
};
