#pragma once
// Edits one slide of a picture record: its frame number (at most the picture's frame count), its delay
// (99 stands for infinite), its three flags and its unknown byte. OK keeps the dialog open and corrects
// a value that passes its limit, the frame number first; Cancel leaves the slide as it was.

#include "platform/windows/Dialog.h"
#include "w7/media/PictureEditController.h"

class CDlgW7ModifySlide : public CDialog {
public:
    enum {
        kIdd = 348,
        kIdcDelay = 1557,
        kIdcUnknown = 1558,
        kIdcFlag1 = 1566, // 1566, 1567, 1568
        kIdcFrame = 2368,
        kIdcFrameLimit = 2372,
    };

    explicit CDlgW7ModifySlide(wxWindow* parent = nullptr);

    void SetSlide(const PictureSlide& slide, int frameCount);
    const PictureSlide& GetSlide() const { return m_slide; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    PictureSlide m_slide{};
    int m_nFrameCount = 0;
};

// Runs the dialog on the slide; true with the edited bytes on OK.
bool EditPictureSlide(wxWindow* parent, PictureSlide& slide, int frameCount);
