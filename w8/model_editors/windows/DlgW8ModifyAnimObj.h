#pragma once
// The animated object page: one PAO block (a location object's model, or a monster, spell or missile
// model) in a 3D preview with its sub-models, frames, faces, the vertices of a face and materials, and the
// tabs Materials, Texturing, Parameters and Transformations (the last two for animated kinds only). It is a
// child page without buttons of its own; the owner takes the edited bytes after its OK. The rules live in
// PaoEditController and ModelTransformController; this page maps its controls to them.

#include "platform/windows/Bitmaps.h"
#include "platform/windows/Dialog.h"
#include "w8/location/windows/DlgW8ModifyLocationObject.h"
#include "w8/model_editors/ModelTransformController.h"
#include "w8/model_editors/PaoEditController.h"

#include <wx/panel.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CExtListCtrl;
class CImageViewer;
class CRenderWindow;
class FreeImageBitmap;
class wxNotebook;
class wxSpinEvent;

class W83DMesh;

// A model dialog that hosts the page beside pages of its own (the monster model dialog): it lends the
// page its one render window and takes the page's edits into its model.
class IW8ModelPageOwner {
public:
    virtual ~IW8ModelPageOwner() = default;
    // The page's PAO (and its animation fields) into the owner's model.
    virtual void CommitObjectPage() = 0;
    // Before the page's mesh of one frame (every frame for -1) goes to the view: the owner's share of it
    // (particle emitters, standing where they do in that frame); with clearLayer the owner empties the
    // layer as well.
    virtual void PreparePreview(W83DMesh& mesh, int layer, std::int32_t frame, bool clearLayer) = 0;
    // After item 0 of the layer was set: the owner's markers.
    virtual void AddPreviewMarkers(int layer) = 0;
    // The selected faces, numbered as the 3D view numbers them.
    virtual void ShowParticleFaceVertices(const std::vector<std::int32_t>& viewFaces) = 0;
    virtual void SelectParticleSystem(std::int32_t index) = 0;
    virtual void SelectLight(std::int32_t index) = 0;
    // The vertex bonds of the particle systems in list order, read before faces go and given back after.
    virtual std::vector<std::int16_t> GetParticleVertexBonds() = 0;
    virtual void SetParticleVertexBonds(const std::vector<std::int16_t>& bonds) = 0;
};

class CDlgW8ModifyAnimObj : public wxPanel, public vl::AppMessageTarget, public IW8ObjectModelPage {
public:
    enum : int {
        kIdd = 293,
        kIdcPreview = 2075,
        kIdcSubModels = 2694,
        kIdcSubModelsLabel = 2693,
        kIdcFrames = 2380,
        kIdcFramesLabel = 2433,
        kIdcFaces = 2381,
        kIdcFacesLabel = 2384,
        kIdcFaceVertices = 2513,
        kIdcMaterials = 2256,
        kIdcMaterialsLabel = 3067,
        kIdcMaterialPreview = 2540,
        kIdcTabs = 2643,
        // The Texturing tab's controls: model_pages (ModelPageHelpers.h).
        // Parameters
        kIdcFps = 2375,
        kIdcPao14 = 2376,
        kIdcPao15 = 2377,
        kIdcPao0C = 2378,
        kIdcPao10 = 2379,
        // Transformations
        kIdcMoveStep = 1152,
        kIdcRotationStep = 1153,
        kIdcMirror = 2682,
        kIdcMirrorNote = 2097,
        kIdcSwapAxes = 2683,
        kIdcPivot = 2684,
        kIdcFloorPlane = 3078,
        kIdcGizmo = 3080,
        kIdcAlsoShifts = 2455,
    };
    enum : int {
        kCmdModifyMaterial = 32827,
        kCmdAddMaterial = 32828,
        kCmdChangeMaterial = 32981,
        kCmdReverseFaces = 33045,
        kCmdDeleteFaces = 33038,
        kCmdInsertFrames = 33018,
        kCmdInsertDuplicates = 33023,
        kCmdRemoveFrame = 33019,
        kCmdMirrorBackForward = 33130,
        kCmdMirrorLeftRight = 33131,
        kCmdMirrorUpDown = 33132,
        kCmdSwapXY = 33178,
        kCmdSwapXZ = 33179,
        kCmdSwapYZ = 33180,
    };
    static constexpr int kPictures[12] = {2212, 2213, 2214, 2215, 2216, 2217,
                                          2222, 2223, 2224, 2225, 2226, 2227};
    static constexpr unsigned kWmAppFaceSelection = 0x8014;

    // The dialogs and menus the page opens; tests put their own in place.
    struct Prompts {
        std::function<bool(wxWindow*, std::int32_t& value, std::int32_t minimum, std::int32_t maximum,
                           unsigned captionId)>
            number;
        std::function<bool(wxWindow*, W8Material& material, const std::wstring& folder,
                           const std::wstring& archive)>
            material;
        std::function<bool(wxWindow*, const std::vector<W8Material>& materials, std::int32_t& index)>
            chooseMaterial;
        std::function<bool(wxWindow*, W8TCAutogenParams& params, std::int32_t vertices, std::int32_t faces)>
            generation;
        // Vertex 1, vertex 2 (-1 none) and position in, the chosen ones out.
        std::function<bool(wxWindow*, std::int32_t& vertex1, std::int32_t& vertex2, float& position,
                           std::int32_t vertexCount)>
            pivot;
        // A popup menu: the chosen command, 0 for none.
        std::function<int(wxWindow*, wxMenu& menu)> menu;
    };
    static Prompts SetPrompts(Prompts prompts);
    static Prompts DefaultPrompts();

    explicit CDlgW8ModifyAnimObj(wxWindow* parent);
    ~CDlgW8ModifyAnimObj() override;

    // A copy of the PAO (position in edit units: the preview shows the object at the origin). The texture
    // folder of the kind when it has one, else the given one. False, with the reader's reason, for bytes
    // that do not parse.
    bool SetObject(vl::Vec3 position, const std::uint8_t* pao, std::size_t size, std::int32_t kind,
                   const std::wstring& textureFolder, std::wstring* error = nullptr);
    // Hosted in a model dialog: the page draws on the owner's render window (which keeps its place and
    // its callback) and hands its edits to the owner. Set before Initialize.
    void SetOwnerModelDialog(IW8ModelPageOwner* owner, CRenderWindow* render);
    // Builds the controls and the preview once the object is set.
    void Initialize();
    // The owner changed its model's PAO itself: the page takes the new bytes and keeps its modified flag,
    // texturing parameters and list selections. False when they do not parse.
    bool ReplaceObject(const std::vector<std::uint8_t>& pao);
    // Moves the model's blocks could not take go into the first block's points.
    void CommitPendingTransforms();

    PaoEditController& Edit() { return m_edit; }
    ModelTransformController& Transforms() { return *m_transform; }
    CRenderWindow* RenderWindow() const { return m_render; }
    wxNotebook* GetTabs() const { return m_tabs; }
    CExtListCtrl* GetList(int id) const;

    // IW8ObjectModelPage
    wxWindow* GetPageWindow() override { return this; }
    bool IsModelModified() override;
    std::vector<std::uint8_t> CollectModel() override;
    std::int32_t GetListedFrameCount() const override { return m_edit.ListedFrameCount(); }

    void SaveAnimationFields();
    void RefreshPreview(bool updateOnly);
    void RunCommand(int command);
    bool OnCommand(int id, int code);
    std::int32_t SelectedSubModel() const;
    std::int32_t SelectedFrame() const;
    std::vector<std::int32_t> SelectedFaces() const;
    void SelectFaces(const std::vector<std::int32_t>& faces);
    // A face pick in the 3D view (view numbering), as the render window reports it.
    void OnFacesPicked(int layer, const std::vector<std::int32_t>& viewFaces);
    void OnRenderNotify(int code, const void* argument);
    // Press and hold of an arrow picture, as the mouse drives it.
    void PressPicture(int id);
    void MovePointer(bool insideHeldPicture);
    void ReleasePicture();
    bool IsNudgeTimerRunning() const { return m_nudgeTimer.IsRunning(); }

    std::intptr_t OnAppMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    void CreateControls();
    wxWindow* BuildTab(wxNotebook* tabs, int tab);
    void BindEvents();
    void FillSubModels();
    void FillFrames(int selectRow);
    void FillFaces();
    void SetFaceRow(int row, std::int32_t face, const std::vector<W8Material>& materials);
    void FillMaterials();
    void SetMaterialRow(int row, std::int32_t material, const std::vector<W8Material>& materials);
    void FillFaceVertices(const std::vector<std::int32_t>& faces);
    void SelectMaterialOfFace(std::int32_t face);
    void SyncFaceSelectionTo3D();
    void ShowParameters();
    void ShowRaw();
    void ShowAnimationFields();
    void LoadMaterialPreview();
    void ApplyGizmo();
    void OnSpin(wxSpinEvent& event);
    void ShowMenu(CExtListCtrl* list);
    std::int32_t PreviewFrame() const;
    int Layer() const { return m_edit.Kind(); }
    // The view's units per edit unit.
    float ViewScale() const;
    std::wstring Archive() const;

    PaoEditController m_edit;
    std::unique_ptr<ModelTransformController> m_transform;
    vl::Vec3 m_position{};
    std::wstring m_textureFolder;
    std::unique_ptr<CRenderWindow> m_ownRender;
    CRenderWindow* m_render = nullptr; // the page's own, or the owner's
    IW8ModelPageOwner* m_owner = nullptr;
    std::unique_ptr<FreeImageBitmap> m_bitmap;
    wxWindow* m_placeholder = nullptr;
    CExtListCtrl* m_subModels = nullptr;
    CExtListCtrl* m_frames = nullptr;
    CExtListCtrl* m_faces = nullptr;
    CExtListCtrl* m_faceVertices = nullptr;
    CExtListCtrl* m_materials = nullptr;
    CImageViewer* m_materialPreview = nullptr;
    wxNotebook* m_tabs = nullptr;
    CImageList m_editIcons, m_entityImages, m_cornerImages;
    wxTimer m_nudgeTimer;
    bool m_selectingFaces = false, m_selectionPending = false;
    bool m_fillingParameters = false, m_fillingRaw = false;
};

// Registers the "3D Object" page of the location object dialog.
void RegisterW8ObjectModelPage();
