#pragma once
// A small recolouring tool: opens a ".bmp" picture, shows it at twice its size and shifts its red, green
// and blue components with three sliders. It writes nothing itself; the picture's context menu saves or
// copies the result.

#include "platform/windows/Dialog.h"

#include <wx/image.h>

#include <functional>
#include <string>

class CImageViewer;
class wxCommandEvent;

class CDlgImageChanger : public CDialog {
public:
    enum {
        kIdd = 220,
        kIdcBlueValue = 1147,
        kIdcGreenValue = 1148,
        kIdcRedValue = 1149,
        kIdcOpen = 1222,
        kIdcViewer = 1907,
        kIdcRed = 1909,
        kIdcGreen = 1910,
        kIdcBlue = 1911,
    };
    static constexpr int kMaxOffset = 250;

    // Asks for the picture to open, starting in the given folder; empty when cancelled.
    using FileChooser = std::function<std::wstring(wxWindow* owner, const std::wstring& folder)>;

    explicit CDlgImageChanger(wxWindow* parent = nullptr);

    // The file dialog by default.
    void SetFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    // Opens a picture as "Open..." does once a path is chosen. False when it cannot be read (the viewer
    // is then empty).
    bool OpenPicture(const std::wstring& path);
    const std::wstring& GetFolder() const { return m_strFolder; }
    CImageViewer* GetViewer() const { return m_pViewer; }
    // Moves a slider as the user does, recolouring at once.
    void MoveSlider(int sliderId, int position);

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    void OnSlider(wxCommandEvent& event);
    void Recolour();

    CImageViewer* m_pViewer = nullptr;
    std::wstring m_strFolder;
    wxImage m_original; // the opened picture's colours, never changed by the sliders
    FileChooser m_chooseFile;
};
