#pragma once
// "Maze Creation": the user designs a maze for a W8 location: structure parameters and generation, a
// clickable preview, 3D sizes and layers, the texturing of the six maze parts and seven option pages. The
// rules live in MazeCreationModel; this window maps its controls to it. "Create" ends the dialog with
// IDOK and leaves every setting in the builder.

#include "platform/windows/Dialog.h"
#include "w8/geometry/MazeCreationModel.h"
#include "w8/geometry/windows/MazeLocationView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CImageViewer;
class CMazeImageViewer;
class CRenderWindow;
class wxListCtrl;
class wxNotebook;
class CCtrlRGB;

class CDlgW8ParamsGenerateMaze : public CDialog {
public:
    enum {
        kIdd = 351,
        kIdcTabs = 1950,
        kIdcPreview = 3004,
        kIdcRegenerate = 3005,
        kIdcPreviewHelp = 2772,
        kIdcLootsHelp = 2773,
        kIdcBrowseLid = 2774,
        kIdcBrowseBody = 2775,
        kIdcDoorPicker = 2771,
        kIdcDoorCaption = 3042,
        kIdcParts = 2256,
        kIdcLightColor = 3036,
        kIdcChestLid = 1182,
        kIdcChestBody = 1181,
        kIdcSaveMaze = 3,
        kIdcLoadMaze = 4,
        kIdcPreview3D = 3045,
        kIdcTexture1 = 2540,
        kIdcTexture2 = 2541,
    };
    // The pages whose objects the 3D preview shows.
    static constexpr int kPageDoors = 4, kPageLoots = 6;

    // Asks for a file: (save, title, filters, default extension, initial folder) -> path or empty.
    using FileAsker =
        std::function<std::wstring(bool save, const std::wstring& title, const std::wstring& filters,
                                   const std::wstring& extension, const std::wstring& folder)>;
    // Tests put their own in place of the file dialogs; returns the previous one.
    static FileAsker SetFileAsker(FileAsker asker);

    // materialNames: the location's materials, in order.
    CDlgW8ParamsGenerateMaze(CW8LocationMazeGen& gen, std::vector<std::wstring> materialNames,
                             wxWindow* parent = nullptr);

    ~CDlgW8ParamsGenerateMaze() override;

    // The location the maze is designed for: the part textures, the door picker and the material pickers
    // need it; without one they stay empty and off.
    void SetLocation(MazeLocationView location) { m_location = std::move(location); }

    MazeCreationModel& Model() { return m_model; }
    CRenderWindow* RenderWindow() const { return m_pRender.get(); }
    CImageViewer* TexturePreview(int k) const { return m_pTextures[k]; }
    // How often the 3D preview was built (once per page change to doors or loots, or new objects).
    int Preview3DBuilds() const { return m_nPreview3DBuilds; }
    CMazeImageViewer* Preview() const { return m_pPreview; }
    // A click on the preview in picture pixels, as the mouse gives it.
    void OnMazeClick(int x, int y, bool ctrl);

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    wxWindow* AddPage(int page);
    void FillControls();
    void ShowNumber(int id);
    void ReadControl(int id);
    void UpdateEnabling();
    void RepaintPreview();
    void OnRegenerate();
    void OnTabChanged(int page);
    void WritePartRow(int row);
    void EditPart(int row);
    std::wstring AskFile(bool save, const std::wstring& title, const std::wstring& filters,
                         const std::wstring& extension, const std::wstring& folder);
    void BrowseObjectFile(int editId);
    void OnSaveMaze();
    void OnLoadMaze();
    void Message(unsigned id);
    void UpdatePreview3D();
    bool ShowDoor();
    bool ShowChest();
    void RebuildPreview3D();
    void UpdatePartTextures();
    void OnPickDoor();
    int SelectedPart() const;

    MazeCreationModel m_model;
    MazeLocationView m_location;
    std::unique_ptr<CRenderWindow> m_pRender;
    wxWindow* m_p3DPlaceholder = nullptr;
    CImageViewer* m_pTextures[2] = {};
    // The page the 3D preview was last built for; 7 for none.
    int m_nPreviewPage = 7;
    int m_nPreview3DBuilds = 0;
    bool m_bReady = false;
    CMazeImageViewer* m_pPreview = nullptr;
    wxNotebook* m_pTabs = nullptr;
    wxListCtrl* m_pParts = nullptr;
    CCtrlRGB* m_pColor = nullptr;
};
