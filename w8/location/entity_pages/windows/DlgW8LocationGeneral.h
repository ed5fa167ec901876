#pragma once
// The settings part of the General Parameters tab (the progress messages below it are the editor's):
// loading screen, underwater, RLK optimisation, environment values and the music play list. The rules
// live in W8LocationGeneralPage.

#include "w8/location/entity_pages/W8LocationGeneralPage.h"

#include <wx/scrolwin.h>

#include <memory>

class CDlgW8EditLocation;
class CExtListCtrl;
class CImageViewer;

// It scrolls when the editor is made smaller than its least size, so the progress messages below keep
// their room in the narrow tab.
class CDlgW8LocationGeneral : public wxScrolledWindow {
public:
    enum : int {
        kIdd = 311,
        kIdcLoadingScreen = 3138,
        kIdcBrowseScreen = 3139,
        kIdcScreenPicture = 1933,
        kIdcUnderwater = 2524,
        kIdcRlk = 2544,
        kIdcViewDistance = 2539,
        kIdcNearFog = 2540,
        kIdcFarFog = 2541,
        kIdcF1 = 2542,
        kIdcAmbient = 2543,
        kIdcMusicTitle = 2545,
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
    ~CDlgW8LocationGeneral() override;

    W8LocationGeneralPage& General() { return m_general; }
    CExtListCtrl* GetMusicList() const { return m_music; }
    CImageViewer* GetScreenPicture() const { return m_picture; }
    void RunCommand(int command);
    // Plays the selected music entry; false when it cannot be read or played.
    bool PlaySelected();
    // The player's notice about the page's music: 0 failed (said so), 1 finished or stopped.
    void OnPlaybackNotice(int wParam);

private:
    class Listener;

    void Fill();
    void ShowLoadingScreen();
    void BrowseLoadingScreen();
    void UpdatePlayButton();
    void OnEnvironmentTyped();
    void OnPausesTyped();

    W8LocationGeneralPage& m_general;
    CExtListCtrl* m_music = nullptr;
    CImageViewer* m_picture = nullptr;
    bool m_filling = false;
    // Hears the player while the page lives; the player only watches it.
    std::shared_ptr<Listener> m_listener;
    bool m_playing = false;
};
