#pragma once
// The W6 Picture Editor: one W6 picture record at a time, with its frame placements, slides, the five
// columns of unknown bytes and the other unknown bytes; the W6 record has no animations to play. Runs
// modeless from the main window (its position kept as "Game6EditPicture") or modal for one picture from
// the picture picker.

#include "w7/media/windows/DlgPictureEditorBase.h"

class CDlgW6EditPicture : public CDlgPictureEditorBase {
public:
    enum {
        kIdd = 346,
        kIdcUnknownC = 1178,
        kIdcUnknownA = 2887,
        kIdcUnknownB = 2888,
        kIdcFirstColumnButton = 2955, // "1..." to "5...": 2955 to 2959
        kIdcUnknownColumns = 2962,
    };

    explicit CDlgW6EditPicture(wxWindow* parent = nullptr);

protected:
    wxSizer* CreateRecordControls() override;
    void ShowRecordControls() override;
    bool OnRecordCommand(int id, int code) override;
    int UnknownByteRows() const override { return 5; }

private:
    void ShowUnknownRow(int row);
    void EditUnknownColumn(int column);
};
