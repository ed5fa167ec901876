#pragma once
// The Sky tab of the location editor: the location's sky file, its firmament and its two lists (sky
// objects and celestial bodies) with their menus and keys. The rules live in SkyPageController.

#include "w8/location/entity_pages/SkyPageController.h"
#include "w8/location/windows/DlgW8LocationBase.h"

#include <functional>
#include <string>
#include <vector>

class CDlgW8EditLocation;

class CDlgW8LocationSky : public CDlgW8LocationBase {
public:
    enum : int {
        kIdd = 299,
        kIdcLocalName = 2479,
        kIdcCreateLocal = 2481,
        kIdcCurrentFile = 2480,
        kIdcLine = 1498,
        kIdcModifyFirmament = 2476,
        kIdcSelectFirmament = 2478,
        kIdcSkyObjects = 2475,
        kIdcBodiesLabel = 2477,
        kIdcBodies = 2474,
    };

    // The firmament model dialog on a copy of the block with the level's bitmaps folder; true on OK. The
    // model editors lie above the location pages, so the program hands it over when it starts.
    using FirmamentEditor =
        std::function<bool(wxWindow* parent, std::vector<std::uint8_t>& block, const std::wstring& folder)>;
    static void SetFirmamentEditor(FirmamentEditor editor);

    CDlgW8LocationSky(wxWindow* parent, CDlgW8EditLocation& editor, SkyPageController& page);

    SkyPageController& Sky() { return m_sky; }
    CExtListCtrl* GetBodyList() const { return m_bodies; }
    // A menu command on the list of the kind (25 sky objects, 26 celestial bodies).
    void RunCommand(int kind, int command);

protected:
    void OnRowsChanged() override;
    void OnListMenu() override { ShowListMenu(SkyPageController::kSkyObject); }

private:
    void UpdateSkyControls();
    void ShowListMenu(int kind);
    int SelectedRowOf(int kind) const;

    SkyPageController& m_sky;
    CExtListCtrl* m_bodies = nullptr;
    bool m_fillingBodies = false;
};
