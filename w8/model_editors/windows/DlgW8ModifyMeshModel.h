#pragma once
// The window the model dialogs with one mesh share (the item model and the firmament): a 3D preview, the
// faces, the vertices of a selected face, and the Materials, Texturing and Dimensions tabs. The rules live
// in the host's MeshEditController; a derived dialog names its mesh, its texture folder, its layer in the
// preview and its own buttons.

#include "platform/windows/Bitmaps.h"
#include "platform/windows/Dialog.h"
#include "w8/model_editors/MeshEditController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CExtListCtrl;
class CImageViewer;
class CRenderWindow;
class CW8GameStore;
class FreeImageBitmap;
class W8Material;
class wxBoxSizer;
class wxNotebook;
class wxSpinEvent;

class CDlgW8ModifyMeshModel : public CDialog {
public:
    enum : int {
        kIdcSave = 3,
        kIdcExport = 1231,
        kIdcPreview = 2075,
        kIdcFaces = 2381,
        kIdcFaceVertices = 2513,
        kIdcMaterials = 2256,
        kIdcMaterialPreview = 2540,
        kIdcTabs = 2643,
        kIdcUShift = 2460, // its spin follows each edit: 2461, and so on to the angle's 2470
        kIdcVShift = 2462,
        kIdcUTiling = 2464,
        kIdcVTiling = 2466,
        kIdcAngle = 2469,
        kIdcGenerate = 2644,
        kIdcMirrorU = 2645,
        kIdcMirrorV = 2646,
        kIdcRawLabel = 3068,
        kIdcDimX = 2329, // spins 2330, 2332, 2334
        kIdcDimY = 2331,
        kIdcDimZ = 2333,
        kIdcScale = 2692,
        kCmdModifyMaterial = 32827,
        kCmdAddMaterial = 32828,
        kCmdChangeMaterial = 32981,
        kCmdReverseFaces = 33045,
        kCmdDeleteFaces = 33038,
    };
    // The raw texture-coordinate edits (u and v of the first, second and third corner) and their spins.
    static constexpr int kRawEdits[6] = {2468, 2474, 2476, 2478, 2480, 2482};
    static constexpr int kRawSpins[6] = {2473, 2475, 2477, 2479, 2481, 2483};
    static constexpr int kParameterEdits[5] = {kIdcUShift, kIdcVShift, kIdcUTiling, kIdcVTiling, kIdcAngle};
    static constexpr int kDimensionEdits[3] = {kIdcDimX, kIdcDimY, kIdcDimZ};
    static constexpr unsigned kWmAppFaceSelection = 0x8014;
    static constexpr std::size_t kModelNameMax = 255;

    // The dialogs the window opens; tests put their own in place.
    struct Prompts {
        std::function<bool(wxWindow*, std::wstring& name)> modelName;
        std::function<bool(wxWindow*, float& coefficient)> scale;
        std::function<bool(wxWindow*, W8Material& material, const std::wstring& folder,
                           const std::wstring& archive)>
            material;
        std::function<bool(wxWindow*, const std::vector<W8Material>& materials, std::int32_t& index)>
            chooseMaterial;
        std::function<std::wstring(wxWindow*)> exportPath;
        std::function<bool(wxWindow*, W8TCAutogenParams& params, std::int32_t vertices, std::int32_t faces)>
            generation;
    };
    static Prompts SetPrompts(Prompts prompts);
    static Prompts DefaultPrompts();

    CDlgW8ModifyMeshModel(int dialogId, wxWindow* parent);
    ~CDlgW8ModifyMeshModel() override;

    virtual MeshEditController& Mesh() = 0;
    const MeshEditController& Mesh() const { return const_cast<CDlgW8ModifyMeshModel*>(this)->Mesh(); }

    void RunCommand(int command);
    void SelectFaces(const std::vector<std::int32_t>& faces);
    std::vector<std::int32_t> SelectedFaces() const;
    // A face pick in the 3D view, as the render window reports it.
    void OnFacesPicked(int layer, const std::vector<std::int32_t>& faces);
    CRenderWindow* RenderWindow() const { return m_render.get(); }

    std::intptr_t OnAppMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;

protected:
    static Prompts& CurrentPrompts();

    // ---- what the derived dialog says ----
    // Where the materials' textures are looked up: the folder, then the archive.
    virtual std::wstring TextureFolder() const = 0;
    virtual std::wstring Archive() const = 0;
    // The preview's layer of the mesh.
    virtual int Layer() const = 0;
    // The materials list's "Alpha" column.
    virtual bool ShowsAlpha() const { return false; }
    // The buttons right of "E&xport".
    virtual void AddButtons(wxBoxSizer& row) = 0;
    virtual void UpdateCaption() = 0;
    virtual void PrepareRender(CRenderWindow& render) { (void)render; }
    virtual void OnSaveButton() {}
    virtual void OnExportButton() {}

    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    wxWindow* BuildTab(wxNotebook* tabs, int tab);
    void FillFaces();
    void SetFaceRow(int row, std::int32_t face);
    void FillMaterials();
    void SetMaterialRow(int row, std::int32_t material);
    void FillFaceVertices();
    void ShowParameters();
    void ShowRaw();
    void ShowDimensions();
    void RefreshPreview(bool texCoordsOnly);
    void LoadMaterialPreview();
    void OnSpin(wxSpinEvent& event);
    void ApplyDimensionEdits();

    std::unique_ptr<CRenderWindow> m_render;
    std::unique_ptr<FreeImageBitmap> m_bitmap;
    wxWindow* m_placeholder = nullptr;
    CExtListCtrl* m_faces = nullptr;
    CExtListCtrl* m_faceVertices = nullptr;
    CExtListCtrl* m_materials = nullptr;
    CImageViewer* m_materialPreview = nullptr;
    wxNotebook* m_tabs = nullptr;
    CImageList m_editIcons, m_entityImages, m_cornerImages;
    bool m_selectingFaces = false, m_selectionPending = false;
    bool m_fillingParameters = false, m_fillingDimensions = false, m_fillingRaw = false;
};
