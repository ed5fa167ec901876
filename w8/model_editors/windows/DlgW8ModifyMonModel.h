#pragma once
// "Modify Animated 3D Model": a monster, spell or missile model in one 3D preview beside three tabs (the
// animated object page on the model's PAO, its particle systems, its light sources). The one render canvas
// stays where it is; the tabs only decide what its picks and highlights mean. The rules live in
// MonModelEditController; "Save" and "Save As..." write the model as a loose file.

#include "platform/windows/Bitmaps.h"
#include "platform/windows/Dialog.h"
#include "render/W83DModelMarks.h"
#include "w8/model_editors/MonModelEditController.h"
#include "w8/model_editors/windows/DlgW8ModifyAnimObj.h"
#include "w8/model_editors/windows/ModelFileButtons.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CExtListCtrl;
class CRenderWindow;
class W83DMesh;
class W83DParticleEmitter;
class wxNotebook;
class wxTimer;

class CDlgW8ModifyMonModel : public CDialog, public IW8ModelPageOwner {
public:
    enum : int {
        kIdd = 298,
        kIdcSaveAs = 3,
        kIdcExport = 1231,
        kIdcTabs = 1950,
        kIdcPreview = 2075,
        kIdcShowParticles = 2597,
        kIdcShowDimensions = 2746,
        kIdcShowLightSpheres = 2598,
        // Particle Systems tab
        kIdcParticles = 2594,
        kIdcFaceVertices = 2513,
        kIdcPositioning = 2210,
        kIdcMoveStep = 1152,
        kIdcAlignMove = 2355,
        kIdcRotation = 2354,
        kIdcTurnStep = 1153,
        kIdcResetRotation = 2231,
        // Light Sources tab
        kIdcLights = 2596,
        // commands
        kCmdModify = 32827,
        kCmdAdd = 32828,
        kCmdDelete = 32829,
        kCmdFromLocation = 33095,
        kCmdFromMonster = 33096,
        kCmdFromSpell = 33097,
        kCmdFromMissile = 33098,
        kCmdClone = 33261,
        kCmdBindToNumber = 33262,
        kCmdBindToSelected = 33094,
        kCmdUnbind = 33099,
    };
    enum Page : int { kPageObject = 0, kPageParticles = 1, kPageLights = 2 };
    static constexpr int kMoveIds[6] = {2212, 2213, 2214, 2215, 2216, 2217};
    static constexpr int kTurnIds[6] = {2222, 2223, 2224, 2225, 2226, 2227};

    // The dialogs the window opens; tests put their own in place.
    struct Prompts {
        std::function<bool(wxWindow*, std::wstring& name)> modelName;
        std::function<bool(wxWindow*, MonModelEditController::ParticleRecord& record, std::int32_t index,
                           int kind)>
            particle;
        std::function<bool(wxWindow*, MonModelEditController::LightRecord& record)> light;
        std::function<bool(wxWindow*, std::int16_t& vertex, std::int32_t vertices)> vertexNumber;
        // A particle system of a location (kind 10) or of another model (44-46) than the named one;
        // false when nothing was chosen.
        std::function<bool(wxWindow*, int sourceKind, const std::wstring& model,
                           MonModelEditController::ParticleSource& source)>
            particleSource;
        std::function<std::wstring(wxWindow*)> exportPath;
    };
    static Prompts SetPrompts(Prompts prompts);
    static Prompts DefaultPrompts();

    // The preview options every model dialog of this run shares; all on when the program starts.
    struct PreviewOptions {
        bool particles = true, dimensions = true, lightSpheres = true;
    };
    static PreviewOptions& Options();

    explicit CDlgW8ModifyMonModel(wxWindow* parent);
    ~CDlgW8ModifyMonModel() override;

    // Reads the model of the kind (44, 45, 46) from the connected W8 game, as stored.
    bool LoadModel(std::int32_t kind, const std::wstring& name, std::wstring* error = nullptr);
    MonModelEditController& Edit() { return m_edit; }
    const std::wstring& GetModelName() const { return m_edit.Name(); }

    // The pages' hooks into the dialog: the pages' edits into the model, in the order of CommitFlags; with
    // lights or particle systems the 3D Object page takes the model's PAO back.
    void CommitPages(unsigned flags);
    void UpdatePreview(unsigned flags);
    void HighlightIn3D(std::int32_t index, bool particleSystem);

    // IW8ModelPageOwner: the 3D Object page's hooks.
    void CommitObjectPage() override { CommitPages(MonModelEditController::kCommitObject); }
    void PreparePreview(W83DMesh& mesh, int layer, std::int32_t frame, bool clearLayer) override;
    void AddPreviewMarkers(int layer) override;
    void ShowParticleFaceVertices(const std::vector<std::int32_t>& viewFaces) override;
    void SelectParticleSystem(std::int32_t index) override;
    void SelectLight(std::int32_t index) override;
    std::vector<std::int16_t> GetParticleVertexBonds() override { return m_edit.GetVertexBonds(); }
    void SetParticleVertexBonds(const std::vector<std::int16_t>& bonds) override;

    void RunCommand(int command);
    int ShownPage() const;
    void ShowPage(int page);
    wxWindow* PageWindow(int page) const { return m_pages[page]; }
    CDlgW8ModifyAnimObj* ObjectPage() const { return m_object; }
    // Faces of the 3D Object page's selected sub-model.
    std::vector<std::int32_t> SelectedFaces() const;
    void SelectFaces(const std::vector<std::int32_t>& faces);
    CRenderWindow* RenderWindow() const { return m_render.get(); }
    // One step of a held move or turn button.
    void NudgeStep(int button);

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnCancel() override;

private:
    wxWindow* BuildParticlesPage(wxNotebook* tabs);
    wxWindow* BuildLightsPage(wxNotebook* tabs);
    void AddHoldButton(wxWindow* page, wxSizer* sizer, int id, int icon);
    // The particle and light lists: one row per record, the record's index as item data.
    void FillRecordRows(CExtListCtrl& list, std::int32_t count, int image);
    void InsertRecordRow(CExtListCtrl& list, std::int32_t index, int image);
    void RemoveRecordRow(CExtListCtrl& list, int row, std::int32_t index);
    void SetRecordRow(CExtListCtrl& list, int row, std::int32_t index);
    void UpdateTransformGroups();
    void RefreshPreview();
    std::int32_t SelectedParticle() const;
    std::int32_t SelectedLight() const;
    void ModifyParticle();
    void AddParticle(const MonModelEditController::ParticleRecord& record);
    void DeleteParticle();
    void BindParticle(std::int32_t vertex, bool bind);
    void ModifyLight();
    void AddLight();
    void DeleteLight();
    void OnRenderNotify(int code, const void* argument, int value);
    std::vector<W83DParticleMark> ParticleMarks(const std::vector<W83DParticleEmitter>& emitters) const;
    std::vector<W83DLightMark> LightMarks() const;
    void StartHold(int button);
    void EndHold();
    void ShowParticleFaceVertices();
    ModelFileButtons FileButtons();
    void SetCaption();
    void Export();

    MonModelEditController m_edit;
    std::unique_ptr<CRenderWindow> m_render;
    std::unique_ptr<wxTimer> m_holdTimer;
    wxWindow* m_placeholder = nullptr;
    wxNotebook* m_tabs = nullptr;
    wxWindow* m_pages[3] = {};
    CDlgW8ModifyAnimObj* m_object = nullptr;
    std::vector<std::int32_t> m_viewFaces; // the 3D Object page's selected faces, as the view numbers them
    float m_previewRadius = 0;
    // Where the particle systems give birth, from the preview being built to its marks.
    std::vector<W83DParticleMark> m_particleMarks;
    CExtListCtrl* m_particles = nullptr;
    CExtListCtrl* m_faceVertices = nullptr;
    CExtListCtrl* m_lights = nullptr;
    CImageList m_editIcons, m_entityImages, m_cornerImages;
    int m_heldButton = 0;
    bool m_holdPaused = false;
    bool m_selectingRows = false;
    std::int32_t m_highlight = -1;
    bool m_highlightParticle = true;
};

// Opens the model editor of the kind (44, 45, 46) on a model of the connected W8 game; a model it cannot
// read gives "Failed to load Model!" with the reader's reason. True when the model was saved.
bool OpenMonModelEditor(wxWindow* parent, int kind, std::wstring& name);
