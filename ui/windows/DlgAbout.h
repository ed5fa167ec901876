#pragma once
// The About box of both main windows: the program's version drawn as a picture, with OK 14 pixels below.

#include "platform/windows/Dialog.h"

#include <wx/bitmap.h>

#include <functional>

class CImageViewer;

// Draws the About text in the loaded game's own font; installed by the code that knows the game's fonts.
// An invalid bitmap (no font, or none installed) leaves the plain font.
using AboutTextRenderer = std::function<wxBitmap(int gameKind, const std::wstring& text)>;
void SetAboutTextRenderer(AboutTextRenderer renderer);

class CDlgAbout : public CDialog {
public:
    static constexpr int kIdPicture = 1240;

    // gameKind and gameLanguage choose the text; version is the program's "%i.%.2i" text.
    CDlgAbout(wxWindow* parent, int gameKind, int gameLanguage, const std::wstring& version);
    CImageViewer* GetViewer() const { return m_viewer; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;

private:
    int m_gameKind, m_gameLanguage;
    std::wstring m_version;
    CImageViewer* m_viewer = nullptr;
};
