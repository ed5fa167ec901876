#pragma once
// What a render window needs of the place it draws into, free of any toolkit: the client size, a
// timer, a clock, the mouse capture, the keyboard state, the value dialogs and the popup menu of the
// settings button. The OpenGL canvas host implements it; tests use a fake that records the calls.

#include <cstdint>
#include <string>
#include <vector>

// One entry of the settings menu; a separator has command 0 and no text.
struct W83DMenuEntry {
    int command = 0;
    std::wstring text;
    bool checked = false;
    std::vector<W83DMenuEntry> submenu;
    bool checkable = false;

    bool IsSeparator() const { return command == 0 && text.empty(); }
};

class W83DRenderSurface {
public:
    virtual ~W83DRenderSurface() = default;

    virtual void GetClientSize(int& width, int& height) const = 0;
    // Shows what the device drew (OpenGL buffer swap); the recording device needs nothing.
    virtual void Present() {}
    // A repeating timer that calls the window's OnAnimationTimer.
    virtual void StartTimer(std::uint32_t milliseconds) = 0;
    virtual void StopTimer() = 0;
    // Milliseconds of a steady clock.
    virtual std::uint32_t TickCount() const = 0;
    virtual void CaptureMouse() = 0;
    virtual void ReleaseMouse() = 0;
    // True once when a right button release waits for the window (it is then consumed).
    virtual bool TakeRightButtonUp() { return false; }
    // Whether a key (Windows virtual-key number; letters as upper-case characters) is held now.
    virtual bool IsKeyDown(int virtualKey) const = 0;
    virtual void SetFocus() {}
    // Makes the drawing context current on this surface (the start of every frame).
    virtual void MakeCurrent() {}
    // The render window goes away; the surface must not call it any more.
    virtual void Detach() {}

    // The value dialogs: false on Cancel (value unchanged).
    // titleId: the string-table id of the dialog's caption.
    virtual bool EditNumber(unsigned titleId, float& value, float minimum, float maximum) = 0;
    virtual bool PickColour(std::uint32_t& rgb) = 0;
    virtual void ShowInformation(const std::wstring& text) = 0;
    // Shows the menu at the cursor; the chosen command, 0 when dismissed.
    virtual int TrackMenu(const std::vector<W83DMenuEntry>& menu) = 0;
};

// A surface that shows nothing and answers every question with "no": what a window draws on after its
// window went away, and a base for surfaces without a screen.
class W83DInertSurface : public W83DRenderSurface {
public:
    void GetClientSize(int& width, int& height) const override { width = height = 0; }
    void StartTimer(std::uint32_t) override {}
    void StopTimer() override {}
    std::uint32_t TickCount() const override { return 0; }
    void CaptureMouse() override {}
    void ReleaseMouse() override {}
    bool IsKeyDown(int) const override { return false; }
    bool EditNumber(unsigned, float&, float, float) override { return false; }
    bool PickColour(std::uint32_t&) override { return false; }
    void ShowInformation(const std::wstring&) override {}
    int TrackMenu(const std::vector<W83DMenuEntry>&) override { return 0; }
};
