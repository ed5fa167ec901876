#pragma once
// The 3D view of the W8 editors without its window: layers of render items, the frame gate and the
// animation clock, culling and the queue of transparent items, building items from meshes and materials
// and the owner callback. Keys and the mouse reach the camera through a W83DCameraControl and the
// selection and the gizmo through a W83DSelectionControl. It draws through virtual operations a back end
// supplies (CRenderWindowDX issues Direct3D-style device calls) and reaches its window only through a
// W83DRenderSurface.

#include "render/W83DCameraControl.h"
#include "render/W83DModelMarks.h"
#include "render/W83DRenderSurface.h"
#include "render/W83DScene.h"
#include "render/W83DSelectionControl.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CW8GameStore;
class W83DDeviceManager;
class W8AnimationDescriptor;
class W83DMesh;
class W83DTextureManager;
class W8Material;

// How a path node's sprite looks.
struct W83DPointMark {
    std::string texture;
    W83DColor colour{1, 1, 1, 1};
};

class CRenderWindow : public W83DScene {
public:
    enum : std::uint32_t {
        kFlagRightDrag = 0x1,
        kFlagKeyboard = 0x2,
        kFlagRotateScene = 0x4,
        kFlagFillMode = 0x8,
        kFlagAnimate = 0x40,
        kFlagAnimateIfl = 0x80,
        kFlagReset = 0x200,
        kFlagOnlySelected = 0x2000,
        kDefaultFlags = 0x1008
    };
    static constexpr std::uint32_t kMaxElapsed = 60;
    // The layers of the opaque pass after the terrain, in drawing order.
    static constexpr int kSceneLayers[] = {1, 14, 19, 13, 44, 47, 17, 18, 16, 21, 23, 22, 20, 27, 32, 29};
    static constexpr int kTransparentStart = 100;

    // Menu commands of the settings button.
    enum Command : int {
        kCmdSolid = 33109,
        kCmdWireframe = 33110,
        kCmdPoint = 33111,
        kCmdHighlight = 33112,
        kCmdOnlySelected = 33113,
        kCmdResetCamera = 33114,
        kCmdTerrainNormal = 33115,
        kCmdTerrainBright = 33116,
        kCmdTerrainNoTexture = 33117,
        kCmdCameraSpeed = 33118,
        kCmdFocus = 33136,
        kCmdOutline = 33153,
        kCmdBackground = 33181,
        kCmdNearClip = 33188,
        kCmdHelp = 33193,
        kCmdFarClip = 33209,
        kCmdResetOrientation = 33240,
        kCmdBackfaces = 33242,
        kCmdGizmoMoveLocal = 33243,
        kCmdGizmoMoveWorld = 33244,
        kCmdGizmoNone = 33245,
        kCmdGizmoScale = 33246,
        kCmdGizmoRotateLocal = 33247,
        kCmdGizmoRotateWorld = 33248
    };

    // width x height: the placeholder's size (a size one pixel off square becomes square).
    CRenderWindow(W83DRenderSurface& surface, int width, int height, bool openGL);
    ~CRenderWindow() override;
    CRenderWindow(const CRenderWindow&) = delete;
    CRenderWindow& operator=(const CRenderWindow&) = delete;

    // ---- configuration ----
    CRenderWindow& ModifyFlags(std::uint32_t add, std::uint32_t remove);
    void SetModelSource(const W8Material* first, const W8Material* end, const std::wstring* textureFolder);
    // The game whose archives and folders textures are read from.
    void SetGameStore(CW8GameStore* store);
    // Re-reads the surface size; 1 when it changed and the device was made again (the owner rebuilds).
    int UpdateSize();
    // The surface was resized by the user: the device follows its size, and the owner hears kNoticeRebuild
    // with value 1 to fill the emptied scene again (a lost device sends value 0). The owner builds the same
    // items again, so the selection is kept.
    void OnSurfaceResized();
    std::vector<W83DRenderItem>* GetLayerItems(int layer);
    W83DPointSpriteList* GetSpriteList(int layer) { return layer == 30 ? &m_spriteList : nullptr; }
    vl::Vec3 GetItemPosition(int layer, int index);
    // How far the view reaches (the near distance stays); a distance that is not a positive number, or not
    // beyond the near distance, is refused.
    bool SetFarPlane(float distance);
    int GetRenderSystem() const { return m_renderSystem; }
    // The surface is going away: the scene and the device go, and nothing reaches the surface again.
    void DetachSurface();

    // ---- the back end's operations ----
    virtual void ResetScene();
    void Render() override = 0;
    virtual void Present() = 0;
    virtual void SetClipPlane(float height, bool enable, bool redraw) = 0;
    virtual void CreateDevice() = 0;
    virtual void ReleaseDevice() = 0;
    virtual bool CheckDevice() = 0;

    // ---- frame gate, clock, culling, queue ----
    bool BeginFrame();
    void StartAnimationTimer();
    void OnAnimationTimer();
    bool CullItem(W83DRenderItem& item) const;
    void QueueTransparentItem(W83DRenderItem* item);
    // Stage 0 takes its alpha from the texture times the diffuse colour.
    void SetAlphaModulate();
    int QueueCapacity() const { return int(m_queue.capacity()); }
    void OrientHalo(W83DRenderItem& item) const;

    // ---- camera ----
    void ResetCamera(bool resetPosition, bool redraw);
    void SetCameraPosition(float x, float y, float z);
    void SetCameraOrientation(vl::Vec3 dir, vl::Vec3 upVector, vl::Vec3 rightVector);
    void LookAtPoint(float x, float y, float z, float itemRadius);
    int FocusOnItem(int index, int layer, bool fit);
    int FocusSelection(bool fit);
    int TurnTowardsItem(int index, int layer);
    void RotateScene(float dx, float dy, float dz);
    void UpdateCameraMotion();

    // ---- toggles, modes and value dialogs ----
    void ToggleSelectionHighlight();
    void ToggleOutlineThroughOthers();
    void ToggleOnlySelected();
    void ToggleBackfaceSelection() { SetSelectBackFaces(!SelectsBackFaces()); }
    void SetFillMode(int mode);
    void SetTerrainRenderMode(int operation);
    void EditCameraSpeed();
    void EditNearClip();
    void EditFarClip();
    void EditBackgroundColor();
    std::wstring GetControlsHelpText() const;
    std::vector<W83DMenuEntry> BuildSettingsMenu() const;
    void RunMenuCommand(int command);
    void ShowSettingsMenu();
    void NotifyGizmoMode(int mode);

    // ---- input, as the window layer hands it over ----
    void OnKeyDown(int key, bool extended, bool ctrl);
    void OnKeyUp(int key, bool extended, bool ctrl);
    void OnChar(wchar_t c);
    // A raw wheel delta (120 a notch); parts of a notch add up until a whole one is reached.
    void OnMouseWheel(int delta, bool shift);
    void OnCameraKey();
    void OnLButtonDown(int x, int y);
    void OnLButtonUp(int x, int y, bool ctrl, bool shift);
    void OnRButtonDown(int x, int y);
    void OnRButtonUp();
    void OnMouseMove(int x, int y);
    void OnCaptureLost();

    // ---- selection and drags ----
    void SetSelection(const std::vector<std::int32_t>& items, int layer,
                      const std::vector<std::int32_t>& faces);
    void SetModelSelection(int layer, const std::vector<std::int32_t>& faces);
    void SelectFaceGroupA(int index) { SetSelectedGroups(index, -1); }
    void SelectFaceGroupB(int index) { SetSelectedGroups(-1, index); }
    void BeginCapture();
    void EndCapture();
    using Drag = W83DSelectionControl::Drag;
    // A drag of the gizmo from the cursor: the window holds the mouse while it runs.
    void BeginGizmoDrag(Drag kind);
    // Ends a drag of that kind if it runs (Drag::kNone: any).
    void EndGizmoDrag(Drag kind);
    // The selection and what the left button does with it.
    W83DSelectionControl& Selection() { return m_selection; }
    const W83DSelectionControl& Selection() const { return m_selection; }

    // ---- scene content ----
    void ClearLayer(int capacity, int layer);
    void SetItemMesh(const W83DMesh& mesh, const std::vector<W8Material>& materials, int layer, int index);
    void InsertItemMesh(const W83DMesh& mesh, const std::vector<W8Material>& materials, int layer,
                        int position);
    void RemoveLayerItem(int index, int layer);
    void MoveItemTo(int index, int layer, float x, float y, float z);
    void UpdateItemMesh(int index, int layer, const W83DMesh& mesh);
    void BuildRenderItem(const W83DMesh& mesh, W83DRenderItem& item, const W8Material* first,
                         const W8Material* end, int layer);
    void BuildLineItem(const W83DMesh& mesh, W83DRenderItem& item, const W8Material* first,
                       const W8Material* end, int layer);
    void FillItemVertices(const W83DMesh& mesh, W83DRenderItem& item) const;
    std::uint8_t BuildRenderMaterial(W83DRenderMaterial& out, const W8Material* material, int layer);
    void BuildTextureRef(W83DTextureRef& ref, const W8Material* material, int layer);
    void LoadTextureRef(const std::string& name, W83DTextureRef& ref, int layer);
    // Rebuilds face-group list A (listA) or B from the model code's geometry and the model's materials.
    void SetFaceGroups(bool listA, int layer, const std::vector<W83DFaceGroupGeometry>& groups,
                       const std::vector<W8Material>& materials);
    void OffsetFaceGroup(bool listA, int index, float dx, float dy, float dz);
    // The marks over the one model of a preview (layer 44-46; the window needs kFlagFaceGroups): with
    // showBoxes the birth box of every particle system, and a sphere of the given radius at every light.
    // A click on a mark reports kNoticeGroupAPicked (particle system) or kNoticeGroupBPicked (light) with
    // its index as the value.
    void SetModelMarks(int layer, std::vector<W83DParticleMark> particles, bool showBoxes,
                       std::vector<W83DLightMark> lights, float radius);
    // The chosen particle system or light (-1 none; choosing one clears the other): outlined through
    // the model; a chosen particle system whose box is not shown gets a sphere at its birth place.
    void SetSelectedModelParticleSystem(int index);
    void SetSelectedModelLight(int index);
    void TranslateEmitter(int item, int layer, int emitter, vl::Vec3 offset);
    // The preview of an item model file: one item in layer 1 turning through 32 frames (the placeholder
    // box when the file cannot be read), focused.
    void ShowItemModel(const std::filesystem::path& path);
    // The same for the item model of that name in the game's data ("items3d\<name>.itm", loose first).
    void ShowItemModelNamed(const std::wstring& name);
    void ShowItemModelBytes(std::vector<std::uint8_t> bytes);
    // The preview of a monster (layer 44), spell (45) or missile (46) model of the game: one animated item
    // with its particle emitters, its skins swapped as the descriptor says, sized by its scale factor,
    // focused (the placeholder box when the model cannot be read).
    void ShowMonsterModel(const std::wstring& name, int layer, const W8AnimationDescriptor& descriptor);
    // The floor of model previews: a grid of columns x rows cells in layer 18, optionally with a marker
    // at the origin.
    void ShowFloorAndSky(int columns, int rows, float cellWidth, float cellDepth, float textureScale,
                         bool originMarker);
    void ResetPointSprites(int capacity, int layer, float pointSize);
    void AddPointSprite(vl::Vec3 position, const std::string& texture, const W83DColor& colour, int layer);
    void BuildPointSprites(int layer);
    // The path nodes of layer 30: a sprite per node and, from each node, a line halfway towards every
    // neighbour it links to (bits in W8OctPathNodeLayout::kLinkSteps order), so that two linked nodes meet.
    // Begin empties the layer; End builds what was added.
    void BeginPointLayer(int count, int layer, float pointSize);
    void AddPathNode(vl::Vec3 point, std::uint8_t links, const W83DPointMark& mark, int layer);
    void EndPointLayer(int layer);

    // ---- state the owner and the tests read ----
    W83DRenderSurface* Surface() const { return m_surface; }
    void SetRenderSystem(int system) { m_renderSystem = system; }
    W83DTextureManager* TextureManager() const { return m_textureManager; }
    // The folder the textures of the scene are read from, before the game's archives.
    const std::wstring& TextureFolder() const { return m_textureFolder; }
    void SetTextureFolder(const std::wstring& folder) { m_textureFolder = folder; }
    // The skin swaps applied while a model is built (null between builds).
    const std::map<std::string, std::string>* TextureRenames() const { return m_textureRenames; }
    // The layer whose item 0 a camera reset looks at (0 none); reverseView looks at it along -z.
    int FocusLayer() const { return m_focusLayer; }
    void SetFocusLayer(int layer, bool reverseView) {
        m_focusLayer = layer;
        m_reverseView = reverseView;
    }
    // The terrain mesh a drag of the location editor's mesh list is over (-1 none): outlined in the
    // secondary colour whether or not the selection is highlighted.
    int HoveredTerrainMesh() const { return m_hoveredTerrainMesh; }
    void SetHoveredTerrainMesh(int mesh) { m_hoveredTerrainMesh = mesh; }
    bool HighlightsSelection() const { return m_highlightSelected; }
    void SetSelectionHighlight(bool on) { m_highlightSelected = on; }
    bool OutlinesThroughOthers() const { return m_outlineThroughOthers; }
    std::uint32_t TerrainColourOp() const { return m_terrainColourOp; }
    std::uint32_t BackgroundColour() const { return m_style.background; }
    // The same colour as the OpenGL clear colour.
    W83DColor BackgroundFill() const {
        return {m_style.backgroundRed, m_style.backgroundGreen, m_style.backgroundBlue, 1};
    }
    // The camera and how keys and the mouse move it.
    W83DCameraControl& Camera() { return m_camera; }
    const W83DCameraControl& Camera() const { return m_camera; }
    // Whether a frame was drawn since the window was made.
    bool FrameDrawn() const { return m_frameDrawn; }
    // The animation clock: the milliseconds the current frame advances by, and the last tick seen.
    std::uint32_t Elapsed() const { return m_elapsed; }
    std::uint32_t LastTick() const { return m_lastTick; }
    bool IsAnimatingFrame() const { return m_animateNow; }
    // Draws one frame whose animations advance by the given milliseconds, as a timer frame does.
    void RenderAnimationStep(std::uint32_t elapsed);
    // The spheres at the corners of the one selected face (see BuildVertexMarkers).
    const W83DRenderItem& VertexMarker(int corner) const { return m_vertexMarkers[corner]; }
    // The link lines of the path nodes, drawn with the sprites of layer 30.
    const W83DRenderItem& PathLinks() const { return m_pointLinks; }

protected:
    // The colours and lights every frame uses.
    struct DrawStyle {
        W83DMaterialColors outline, highlight, faceEdge, secondary, rectangle;
        W83DMaterialColors markers[3];
        W83DColor ambient{1, 1, 1, 1};
        W83DLight light;
        std::uint32_t background = 0x506080;
        float backgroundRed = 0.3125f, backgroundGreen = 0.375f, backgroundBlue = 0.5f;
    };
    // The blending of normal, additive and point-sprite items (Direct3D blend factors).
    static constexpr std::uint32_t kNormalSource = 5, kNormalDestination = 6, kAdditiveSource = 2,
                                   kAdditiveDestination = 2, kSpriteSource = 5, kSpriteDestination = 2;

    const DrawStyle& Style() const { return m_style; }
    std::vector<W83DRenderItem*>& TransparentQueue() { return m_queue; }
    W83DRenderItem& PathLinkItem() { return m_pointLinks; }
    W83DPointSpriteList& PointSprites() { return m_spriteList; }
    // The rubber band from where the drag began to the cursor, in window pixels; false when none runs.
    bool SelectionRectangle(vl::Vec2& from, vl::Vec2& to) const;
    void RenderUnlessAnimating();
    void RedrawWhenDrawn() {
        if (m_frameDrawn)
            Render();
    }
    // Sets the stage-0 colour operation for terrain (vertex colours) or normal items.
    virtual void SetVertexColorMode(bool on);
    // Empties the scene, gives the device back and takes a new one of the window's size with its texture
    // manager (which reads the window's game); false, without a device, when none could be had.
    bool AcquireDevice(W83DDeviceManager& manager, W83DPresentParameters& parameters,
                       W83DRef<W83DSwapChain>& swapChain);
    // With only-selected on, whether a range of items is the selected layer's (and shows its selection only).
    bool ShowsOnlySelected(const W83DRenderItem* first);
    // The opaque pass over one item, index being its place in its range: advances its animation while the
    // clock runs, queues it when it has blended materials, and tells whether its opaque subsets are drawn
    // (not when it is empty, culled, without opaque materials, or left out by only-selected).
    bool TakeOpaqueItem(W83DRenderItem& item, std::int32_t index, bool onlySelected);
    // The material and texture of a subset; false when either index is outside the item's lists.
    static bool SubsetParts(const W83DRenderItem& item, const W83DRenderSubset& subset,
                            const W83DRenderMaterial*& material, const W83DTextureRef*& texture);
    // Orders the transparent queue farthest first.
    void SortTransparentQueue();
    // The far distance of the sky layers: the sky stands behind everything, however short the view
    // distance, so its projection reaches its farthest item.
    float SkyFarDistance();
    // The three spheres at the corners of one face of an item (current frame), sized after its shortest
    // edge.
    void BuildVertexMarkers(const W83DRenderItem& item, std::int32_t face);
    // The steps of a frame after the transparent items, the same in both back ends: the face groups of a
    // lone model with the chosen group as lines, the particle emitters of the model and of layer 20.
    void DrawFaceGroupsAndEmitters();
    // The outline of the terrain mesh under a drag, and the highlight of the selection.
    void DrawHighlights();
    // The back ends' drawing slots these steps use.
    virtual void DrawFaceGroups(W83DRenderItem& item, std::vector<W83DFaceGroup>& groups) = 0;
    virtual void DrawSelectedFaceGroup(const W83DRenderItem& item, W83DFaceGroup& group) = 0;
    // The particles of the emitters of a list of items, each emitter stepped on by the elapsed time.
    void DrawParticleEmitters(std::vector<W83DRenderItem>& items);
    // Point sprites with the texture's own colours and alpha (on), or the saved texture stage again (off).
    virtual void SetParticleMode(bool on) = 0;
    // An emitter's particle size and blending.
    virtual void SetParticleState(const W83DParticleEmitter& emitter) = 0;
    virtual void BindParticleBuffer(W83DFaceGroup& group) = 0;
    // count particles from first with one texture (0: the diffuse colour).
    virtual void DrawParticles(W83DFaceGroup& group, std::uint32_t texture, int first, int count) = 0;
    virtual void DrawSelectionHighlight(W83DRenderItem& item, bool selected,
                                        const W83DMaterialColors& outline) = 0;
    // The sky's view and projection (on), for highlighting a sky layer, or the scene's again (off).
    virtual void SetSkyView(bool on) = 0;
    virtual void UpdateView() = 0;
    virtual void UpdateProjection() = 0;

private:
    int CursorTo(int x, int y);
    bool TakeDragCursor(int x, int y);
    void BuildModelMarks();
    std::vector<vl::Vec3> m_pointLinkEnds; // two per line, between Begin- and EndPointLayer
    int m_markLayer = kLayerModel;
    std::vector<W83DParticleMark> m_particleMarks;
    std::vector<W83DLightMark> m_lightMarks;
    bool m_showParticleBoxes = false;
    float m_markRadius = 1;
    int m_cursorX = 0, m_cursorY = 0;

    W83DRenderSurface* m_surface;
    int m_renderSystem = 0; // of the 3D settings when the window was made
    W83DTextureManager* m_textureManager = nullptr;
    CW8GameStore* m_gameStore = nullptr; // decides blending from a texture's transparency; may be null
    std::function<void(const std::wstring&)> m_titleWindow;
    W83DRenderMaterial m_defaultMaterial;
    W83DTextureRef m_defaultTexture;
    DrawStyle m_style;
    std::uint32_t m_timerInterval = 60, m_lastTick = 0, m_elapsed = kMaxElapsed;
    bool m_timerRunning = false;
    bool m_animateNow = false, m_outlineThroughOthers = true, m_highlightSelected = false,
         m_frameDrawn = false;
    int m_lastCursorX = 0, m_lastCursorY = 0;
    bool m_mouseCaptured = false, m_keyboardMotion = false;
    int m_hoveredTerrainMesh = -1;
    float m_markerRadius = 0.2f;
    int m_focusLayer = 0;
    bool m_reverseView = false;
    std::wstring m_textureFolder;
    const W8Material* m_terrainFirst = nullptr;
    const W8Material* m_terrainEnd = nullptr;
    const std::map<std::string, std::string>* m_textureRenames = nullptr;
    W83DRenderItem m_scratchItem;
    W83DRenderItem m_vertexMarkers[3];
    W83DPointSpriteList m_spriteList;
    W83DRenderItem m_pointLinks;
    std::uint32_t m_terrainColourOp = 4;
    int m_fillMode = 3; // the device's fill mode as the window last set it
    std::vector<W83DRenderItem*> m_queue;
    W83DCameraControl m_camera{*this};
    W83DSelectionControl m_selection{*this};
};
