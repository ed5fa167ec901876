#pragma once
// "Maze Part Texturing Info": the three materials of one maze part with their chances, and the horizontal
// and vertical texture multipliers, each typed or fitted to the maze. Works on a copy; the rules live in
// PartTexturingModel.

#include "platform/windows/Dialog.h"
#include "w8/geometry/PartTexturingModel.h"
#include "w8/geometry/windows/MazeLocationView.h"

#include <string>
#include <vector>

class CImageViewer;

class CDlgW8ParamsGMTexturingInfo : public CDialog {
public:
    enum {
        kIdd = 352,
        kIdcPartName = 3013,
        kIdcMaterial1 = 3014,
        kIdcMaterial2 = 3018,
        kIdcMaterial3 = 3019,
        kIdcPick1 = 2770,
        kIdcPick2 = 2771,
        kIdcPick3 = 2772,
        kIdcChance1 = 1162,
        kIdcChance2 = 1163,
        kIdcChance3 = 1164,
        kIdcMultiplierH = 1160,
        kIdcMultiplierV = 1161,
        kIdcFitH = 3015,
        kIdcFitV = 3016,
        kIdcTexture1 = 2540,
    };

    CDlgW8ParamsGMTexturingInfo(const MazePartTexturing& part, int partIndex,
                                std::vector<std::wstring> materialNames, wxWindow* parent = nullptr);

    // The location's textures for the previews and its material picker for the three "..." buttons.
    void SetLocation(MazeLocationView location) { m_location = std::move(location); }
    PartTexturingModel& Model() { return m_model; }
    CImageViewer* TexturePreview(int slot) const { return m_pTextures[slot]; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    void UpdateMultiplierEdits();
    void ShowMaterial(int slot);
    void OnPickMaterial(int slot);

    PartTexturingModel m_model;
    MazeLocationView m_location;
    CImageViewer* m_pTextures[3] = {};
};
