#pragma once
// "3D Model Importer": loads an OBJ, MilkShape or 3DS model, shows it with its frames and materials in a
// 3D preview, lets the user clean it up and turns it into a new monster, missile, spell or item model,
// or, opened modally by another window with a create kind, hands the working model back. The rules
// live in ImporterModel; this window maps its controls to it.

#include "platform/windows/Dialog.h"
#include "w8/models/ImporterModel.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CExtListCtrl;
struct GameDataServices;
class CRenderWindow;
class wxGauge;
class wxNotebook;

class CDlgW8Import3DModel : public CDialog {
public:
    enum {
        kIdd = 331,
        kIdcPath = 2600,
        kIdcBrowse = 2601,
        kIdcRemoveDuplicates = 3047,
        kIdcMirrorV = 3048,
        kIdcFrames = 2380,
        kIdcPreview = 2075,
        kIdcInitialFaces = 2602,
        kIdcInitialVertices = 2603,
        kIdcCurrentFaces = 2620,
        kIdcCurrentVertices = 2621,
        kIdcLook = 2604,
        kIdcProgressText = 1877,
        kIdcProgress = 1876,
        kIdcMaterials = 2256,
        kIdcMaterialsHelp = 2097,
        kIdcTabs = 3075,
        kIdcModifyTexture = 2618,
        kIdcModifyMaterial = 2366,
        kIdcMergeMaterials = 2619,
        kIdcDdsNote = 3076,
        kIdcChangeXY = 2609,
        kIdcMirrorZ = 2614,
        kIdcSelectionText = 2791,
        kIdcSelectSiblings = 2519,
        kIdcDeleteFaces = 2773,
        kIdcReduceFaces = 2616,
        kIdcRestoreFaces = 2617,
        kIdcTexCoordsLabel = 3163,
        kIdcMirrorU = 2645,
        kIdcMirrorVFaces = 2646,
        kIdcUsingFrames = 2790,
        kIdcCreateMonster = 2605,
        kIdcCreateMissile = 2606,
        kIdcCreateSpell = 2607,
        kIdcCreateItem = 2608,
        kIdcCreateForCaller = 2615,
        kIdcScaleLabel = 3077,
        kIdcScale = 1147,
        kIdcScaleHelp = 2098,
    };
    // The private message of the coalesced list refreshes.
    static constexpr unsigned kWmAppImporterRefresh = 0x8014;

    // The questions the window asks with modal dialogs; tests put their own in place.
    struct Prompts {
        std::function<std::wstring(wxWindow*, const std::wstring& title, const std::wstring& filters)>
            openFile;
        // A name of at most maxLength characters under the title; false when cancelled.
        std::function<bool(wxWindow*, std::wstring& name, int maxLength, const std::wstring& title)> name;
        std::function<bool(wxWindow*, std::int32_t& value, std::int32_t minimum, std::int32_t maximum,
                           unsigned captionId)>
            number;
        std::function<bool(wxWindow*, float& value, float minimum, float maximum, unsigned captionId)>
            decimal;
        std::function<bool(wxWindow*, FaceReductionParams& params)> reduction;
    };
    static Prompts SetPrompts(Prompts prompts);
    // The real dialogs.
    static Prompts DefaultPrompts();

    // fileKind: 1 MS3D, 2 OBJ, 3 3DS; parent none for the window the main window opens.
    CDlgW8Import3DModel(wxWindow* parent, int fileKind);
    ~CDlgW8Import3DModel() override;

    // The modal caller's kind of entity; with it the Import tab offers "Create a New <kind>".
    void SetCreateKind(int kind) { m_model.SetCreateKind(kind); }
    // Set by a caller that runs the window modally: it stays out of the open-window list, Cancel ends the
    // dialog instead of destroying it, and the caller's create button hands the model back.
    void SetModal(bool modal) { m_bModal = modal; }
    void ImportFile(const std::wstring& path);

    ImporterModel& Model() { return m_model; }
    const std::vector<std::int32_t>& ChosenFrames() const { return m_chosenFrames; }
    CRenderWindow* RenderWindow() const { return m_pRender.get(); }
    // How often the preview was rebuilt (one per burst of selection changes).
    int PreviewRefreshCount() const { return m_nPreviewRefreshes; }
    // A face pick in the 3D view, as the render window reports it.
    void OnFacesPicked(int layer, const std::vector<std::int32_t>& faces);

    std::intptr_t OnAppMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override {}
    void OnCancel() override;
    void OnDestroy() override;

private:
    wxWindow* BuildTabPage(wxNotebook* tabs, int tab);
    void RefreshModel();
    void FillMaterialList();
    void SetMaterialRow(int row, int material);
    void RefreshPreview();
    void SelectFacesOfMaterials();
    void UpdateFaceSelection();
    void UpdateSelectionLabel();
    void OnListSelectionChanged(bool frames);
    void BeginProgress(unsigned textId, int range);
    void EndProgress();
    static void ProgressCallback(float percent, void* dialog);
    void OnBrowse();
    void OnDeleteSelectedFaces();
    void OnReduceFaceCount();
    void OnRestoreFaceCount();
    void OnMergeMaterials();
    void OnModifyMaterial();
    void OnModifyTexture();
    void EditMaterial(std::int32_t material);
    // Rewrites the rows of the listed materials after an edit and shows the model with them.
    void MaterialsEdited(const std::vector<std::int32_t>& materials);
    void OnCreateMonModel(int id);
    void OnCreateItemModel();
    void OnCreateForCaller();
    bool ReadScale(float& scale);
    std::vector<std::int32_t> SelectedFrames() const;
    std::vector<std::int32_t> SelectedMaterials() const;
    bool AskModelName(std::wstring& name, int maxLength, int kind);
    void ShowCreated(const std::wstring& name, int kind);

    ImporterModel m_model;
    std::unique_ptr<CRenderWindow> m_pRender;
    CExtListCtrl* m_pFrames = nullptr;
    CExtListCtrl* m_pMaterials = nullptr;
    wxGauge* m_pProgress = nullptr;
    wxNotebook* m_pTabs = nullptr;
    wxWindow* m_pPlaceholder = nullptr;
    std::vector<std::int32_t> m_chosenFrames;
    int m_nPreviewRefreshes = 0;
    bool m_bModal = false;
};

// The W8 main window's three importer commands: a modeless importer window of the file kind.
void OpenModelImporter(int fileKind);
// Lends the services the importer that other windows run modally (GameDataServices::w8ModelImporter).
void InstallModelImporter(GameDataServices& services);
