#pragma once
// The settings part of the General Parameters tab (the progress messages below it are the editor's):
// loading screen, underwater, RLK optimisation, environment values and the music play list. The rules
// live in W8LocationGeneralPage.

#include "w8/location/entity_pages/W8LocationGeneralPage.h"

#include <wx/scrolwin.h>

class CDlgW8EditLocation;
class CExtListCtrl;

// It scrolls, so the progress messages below keep their room in the narrow tab.
class CDlgW8LocationGeneral : public wxScrolledWindow {
public:
    enum : int {
        kIdd = 311,
        kIdcLoadingScreen = 3138,
        kIdcBrowseScreen = 3139,
        kIdcUnderwater = 2524,
        kIdcRlk = 2544,
        kIdcViewDistance = 2539,
        kIdcNearFog = 2540,
        kIdcFarFog = 2541,
        kIdcF1 = 2542,
        kIdcAmbient = 2543,
        kIdcMusic = 3112,
        kIdcPauseChance = 2548,
        kIdcPauseMin = 2546,
        kIdcPauseMax = 2547,
        kIdcPlay = 2032,
        kIdcStop = 2033,
        kCmdChangeWeight = 32827,
        kCmdAddMusic = 32828,
        kCmdDeleteMusic = 32829,
    };
    static const int kEnvironmentIds[5];

    CDlgW8LocationGeneral(wxWindow* parent, CDlgW8EditLocation& editor, W8LocationGeneralPage& page);

    W8LocationGeneralPage& General() { return mGeneral; }
    CExtListCtrl* GetMusicList() const { return mMusic; }
    void RunCommand(int command);

private:
    void Fill();
    void OnEnvironmentTyped();
    void OnPausesTyped();

    W8LocationGeneralPage& mGeneral;
    CExtListCtrl* mMusic = nullptr;
    bool mFilling = false;
};
