#pragma once
// The window of a render window: an OpenGL canvas put in the place of a dialog's placeholder control,
// sharing the process's one OpenGL context. It hands keys (as Windows virtual keys, keypad and
// navigation blocks told apart), mouse input, the animation timer and paints to its CRenderWindow, and
// gives it the value dialogs and the settings menu behind a small button at its top-left corner.

#include "render/RenderWindow.h"

#include <wx/glcanvas.h>
#include <wx/timer.h>

class wxButton;

class CRenderCanvas final : public wxGLCanvas, public W83DRenderSurface {
public:
    CRenderCanvas(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size);
    ~CRenderCanvas() override;

    void Attach(CRenderWindow* window) { m_window = window; }
    CRenderWindow* GetRenderWindow() const { return m_window; }
    wxButton* GetSettingsButton() const { return m_settings; }
    // Reads the pixels of the last frame (rows from the top, RGB); the context is made current first.
    bool ReadPixels(int& width, int& height, std::vector<std::uint8_t>& rgb);

    // W83DRenderSurface
    void GetClientSize(int& width, int& height) const override;
    void Present() override;
    void StartTimer(std::uint32_t milliseconds) override;
    void StopTimer() override;
    std::uint32_t TickCount() const override;
    void CaptureMouse() override;
    void ReleaseMouse() override;
    bool IsKeyDown(int virtualKey) const override;
    void SetFocus() override;
    void MakeCurrent() override;
    void Detach() override { m_window = nullptr; }
    bool EditNumber(unsigned titleId, float& value, float minimum, float maximum) override;
    bool PickColour(std::uint32_t& rgb) override;
    void ShowInformation(const std::wstring& text) override;
    int TrackMenu(const std::vector<W83DMenuEntry>& menu) override;

    // A wx key code as a Windows virtual key; extended is set for the navigation and arrow blocks.
    static int VirtualKeyOf(int wxKey, bool& extended);

private:
    void OnPaint(wxPaintEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnMove(wxMoveEvent& event);
    void OnSize(wxSizeEvent& event);
    // Gives the render window the canvas's size taken after a resize, unless it is empty; repaint asks for
    // a frame at the new size.
    void ApplySize(bool repaint);

    CRenderWindow* m_window = nullptr;
    wxTimer m_timer;
    wxButton* m_settings = nullptr;
    bool m_captured = false;
    bool m_sizePending = false;
};

// Puts a render window in the place of a placeholder control of a dialog (same parent, rectangle,
// control id and sizer slot; the placeholder is destroyed). The render system comes from the 3D
// settings. The caller owns the returned object.
CRenderWindow* CreateRenderWindow(wxWindow* parent, wxWindow* placeholder);
