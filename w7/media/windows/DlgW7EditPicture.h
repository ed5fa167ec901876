#pragma once
// The W7 Picture Editor: one picture record at a time, with its animation ranges (idle, attack and the
// two weapon attacks), animations over runs of slides, the slides, frame placements and the unknown
// bytes; selecting an animation plays it in the frames view. Runs modeless from the main window (its
// position kept as "Game7EditPicture") or modal for one picture from the picture picker.

#include "w7/media/windows/DlgPictureEditorBase.h"

#include <wx/timer.h>

class CDlgW7EditPicture : public CDlgPictureEditorBase {
public:
    enum {
        kIdd = 146,
        kIdcFlag1 = 1566, // 1566, 1567, 1568
        kIdcAnimations = 2959,
        kIdcPlaying = 2960,
        kIdcPlayingNumber = 2961,
        kIdcAnimationValues = 2962,
        kIdcUnknownA = 2964,
        kIdcUnknownB = 2965,
        kIdcAnimationRanges = 2966,
        kIdcFirstRangeCombo = 2968, // idle, attack, phaser pistol, power glove: 2968 to 2971
    };

    explicit CDlgW7EditPicture(wxWindow* parent = nullptr);

    void ActivateRow(int listId, int row) override;
    // The animations list's selection changed to the row (-1 none).
    void SelectAnimation(int row);
    bool IsPlaybackTimerRunning() const { return m_timer.IsRunning(); }
    void PlaybackTick();

protected:
    wxSizer* CreateRecordControls() override;
    void ShowRecordControls() override;
    bool OnRecordCommand(int id, int code) override;
    int UnknownByteRows() const override { return 4; }
    void OnFramesReloaded() override;
    void OnDestroy() override;

private:
    void ShowAnimation(int animation);
    void ShowAnimationRange(int range);
    void ShowPlayback();

    wxTimer m_timer;
    int m_nSelectedAnimation = -1;
};

// The picture editor of the loaded game (the W6 one in a W6 game), modal on one picture as the picture
// picker opens it, or modeless on the game's first monster picture as the main window does; the modeless
// window deletes itself when closed, and false means it could not be made.
void RunPictureEditorModal(int picture, wxWindow* parent);
bool OpenPictureEditor(wxWindow* parent);
