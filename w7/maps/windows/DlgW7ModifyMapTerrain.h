#pragma once
// The terrain manager of the Map Editor: paints with the mouse on its own copy of the editor's map: walls
// on the north (left button) or east (right button) side of cells, landscape layers and the battle mask
// (left sets, right clears), and display features (left places and turns, right picks up). The rules live
// in TerrainTools; OK hands the copy back when it changed.

#include "ui/windows/DlgResizing.h"
#include "w7/maps/W7Map.h"

#include <cstdint>

class CW7MapViewer;

class CDlgW7ModifyMapTerrain : public CDlgResizing {
public:
    enum {
        kIdd = 170,
        kIdcMapView = 1182,
        kIdcLayer0 = 1510,
        kIdcLayer1 = 1511,
        kIdcLayer2 = 1512,
        kIdcBattleMask = 1513,
        kIdcHint = 1517,
        kIdcShowLandscape = 1518,
        kIdcFeatureList = 1519,
        kIdcShowFeatures = 1520,
        kIdcFacing = 1521,
        kIdcFirstWall = 1522,
        kIdcLastWall = 1529,
        kIdcFeature = 1530,
        kIdcFeatureName = 1531,
        kIdcDefaultTerrain = 1534,
        kIdcCell = 1536,
        kIdcAdvanced = 1936,
    };

    explicit CDlgW7ModifyMapTerrain(wxWindow* parent);

    // Before DoModal: the editor's map (copied) and its display flags.
    void SetMap(W7Map* map, std::uint32_t displayFlags);
    const W7Map& GetCopy() const { return m_copy; }
    CW7MapViewer* GetViewer() const { return m_viewer; }
    // The chosen tool (TerrainTool), 0 when none.
    int GetTool() const;
    // The cursor resource the view shows (0: the arrow).
    int GetCursorResource() const { return m_nCursor; }

    std::intptr_t OnAppMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnCancel() override;

private:
    void SetMode(int mode, unsigned drawFlags);
    void OnLandscapeTool();
    void OnWallTool();
    void OnFeatureTool();
    void OnShowFeatures();
    void OnAdvanced();
    int SelectedFeature() const;
    void SelectFeature(int code);
    void ShowCell(const W7MapCellPos& cell);
    void Paint(const W7MapCellPos& cell, bool left);
    void UpdateCursor();

    W7Map* m_source = nullptr;
    W7Map m_copy;
    std::uint32_t m_displayFlags = 0;
    std::uint64_t m_featureMask = 0;
    int m_mode = 1;
    CW7MapViewer* m_viewer = nullptr;
    int m_nCursor = 0;
};
