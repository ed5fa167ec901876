#pragma once
// The About box of both main windows: the program's version drawn as a picture, with OK 14 pixels below.

#include "platform/windows/Dialog.h"

class CImageViewer;

class CDlgAbout : public CDialog {
public:
    static constexpr int kIdPicture = 1240;

    // gameKind and gameLanguage choose the text; version is the program's "%i.%.2i" text.
    CDlgAbout(wxWindow* parent, int gameKind, int gameLanguage, const std::wstring& version);
    CImageViewer* GetViewer() const { return mViewer; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;

private:
    int mGameKind, mGameLanguage;
    std::wstring mVersion;
    CImageViewer* mViewer = nullptr;
};
