#pragma once
// The dialog base every window of the editor builds on. A derived dialog builds its controls with sizers
// in CreateControls, addressing each by the id its design gives it; the base then runs OnInitDialog.
// Button clicks, menu commands and control notifications all arrive at OnCommand with the control id and
// a notification code, Enter and Escape arrive as the commands 1 (OK) and 2 (Cancel), and the Close box
// asks OnCancel. Private messages between windows are virtual calls (SendAppMessage) or queued ones
// (PostAppMessage), answered by OnAppMessage.

#include <wx/dialog.h>

#include <cstdint>
#include <string>

namespace vl {

// Private messages the windows exchange.
enum AppMessage : unsigned {
    kWmAppActivateCurrent = 0x8002,
    kWmAppRepositionButtons = 0x8007,
    kWmAppQueryUnsaved = 0x8015,
    kWmAppColorPicked = 0x8017,
    kWmAppPageClose = 0x801B,
};

// Notification codes handed to OnCommand.
enum CommandCode : int {
    kBnClicked = 0,
    kCbnSelChange = 1,
    kCbnSelEndOk = 9,
    kEnChange = 0x300,
};

// Ids of the two standard buttons, as dialog designs give them.
enum StandardId : int { kIdcOk = 1, kIdcCancel = 2 };

// Menu commands run from 0x7000 up (32771 and so on), but a menu item's id must stay below 0x7FFF: inside
// menus those commands are shifted down by 0x4000, into 0x3000-0x7FFE, a range no control id reaches.
// Dialogs and callers always see the command itself.
int MenuIdFromCommand(int command);
int CommandFromMenuId(int menuId);

// The width a window needs to show its whole title: the caption at the system font in bold, as window
// managers draw captions, and room for the frame's icon and buttons beside it (the window manager draws
// the title, so that room is a fixed allowance). 0 for a window without a title.
int TitleWidthNeeded(const wxTopLevelWindow& window);

// A window that answers private messages.
class AppMessageTarget {
public:
    virtual ~AppMessageTarget() = default;
    virtual std::intptr_t OnAppMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
};

// 0 for a window that answers no private messages.
std::intptr_t SendAppMessage(wxWindow* window, unsigned message, std::uintptr_t wParam = 0,
                             std::intptr_t lParam = 0);
// Delivered after the caller returns to the event loop; dropped when the window is gone by then.
void PostAppMessage(wxWindow* window, unsigned message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);

} // namespace vl

class CDialog : public wxDialog, public vl::AppMessageTarget {
public:
    // resizable: the frame can be dragged to another size.
    CDialog(unsigned templateId, wxWindow* parent, bool resizable = false);
    ~CDialog() override;

    // Builds and initialises the window, shows it modally and returns the value given to EndDialog.
    int DoModal();
    // Builds, initialises and shows the window without blocking; false when it could not be built.
    bool CreateModeless();
    // Modal: ends the loop with the result. Modeless: hides the window.
    void EndDialog(int result);
    // Destroys a modeless window (it deletes itself later); OnDestroy runs first.
    bool DestroyWindow();

    wxWindow* GetDlgItem(int id) const;
    unsigned GetTemplateId() const { return m_templateId; }
    bool IsRunningModal() const { return m_runningModal; }
    bool IsWindowCreated() const { return m_created; }
    int GetResult() const { return m_result; }
    // True once EndDialog ran in the current modal run (the loop itself ends a moment later).
    bool HasEnded() const { return m_ended; }

    // Before the window exists the caption is kept and given to it when it is built.
    void SetTitle(const wxString& title) override;
    wxString GetTitle() const override;

    // Routes a command as a click or notification of control `id` would (tests and menus use it).
    bool SendCommand(int id, int code = vl::kBnClicked) { return OnCommand(id, code); }

    // Lays the dialog out again after controls appeared or were hidden or labels changed: it takes the
    // size its content needs (a resizable dialog never shrinks below what the user gave it), within the
    // work area of its screen.
    void RefitToContent();
    // The usable part of the screen the dialog (or its parent) is on.
    wxRect GetWorkArea() const;
    // The window that holds the controls when the content is taller or wider than the screen and scrolls
    // inside the dialog; null while the content fits.
    wxWindow* GetScroller() const { return m_scroller; }

protected:
    // Creates the controls and the sizers. The caption is set by the derived constructor or here.
    virtual void CreateControls() {}
    virtual bool OnInitDialog() { return true; }
    virtual void OnOK() { EndDialog(vl::kIdcOk); }
    virtual void OnCancel() { EndDialog(vl::kIdcCancel); }
    // True when the command was handled; the default handles OK and Cancel.
    virtual bool OnCommand(int id, int code);
    // Runs once, just before the window is destroyed (at the end of DoModal for a modal run).
    virtual void OnDestroy() {}
    // Runs once, just before the window is shown the first time, after OnInitDialog.
    virtual void OnFirstShow() {}
    // A size or place the program gives after the first showing is the one to keep once the window
    // manager tells the frame. No size given is narrower than the title needs.
    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;
    // Every minimum the window is given, and so every refit to its content, keeps room for the title.
    void DoSetSizeHints(int minW, int minH, int maxW, int maxH, int incW, int incH) override;

private:
    bool EnsureCreated();
    void ShowFirstTime();
    // Keeps the whole window on the work area: content too big for it scrolls, the window moves inside.
    void FitInsideWorkArea();
    void WrapInScroller();
    void RunDestroyOnce();
    void OnButton(wxCommandEvent& event);
    void OnMenu(wxCommandEvent& event);
    void OnComboBox(wxCommandEvent& event);
    void OnText(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnFrameSize(wxSizeEvent& event);
    // Places the window's frame at the rectangle's corner, around a client area of its size.
    void SetClientRect(const wxRect& rect);
    // The width the title needs, no wider than the work area; 0 before the window exists.
    int TitleWidth() const;

    unsigned m_templateId;
    wxWindow* m_pParent;
    bool m_resizable;
    bool m_created = false;
    bool m_runningModal = false;
    bool m_destroyDone = false;
    bool m_firstShowDone = false;
    int m_result = 0;
    bool m_ended = false;
    wxString m_caption;
    wxWindow* m_scroller = nullptr;
    // Where the first showing (or the program since) put the window, and the frame size the toolkit
    // assumed then.
    wxRect m_placedRect;
    wxSize m_placedFrame;
    int m_placeAgain = 0;
    bool m_placeScheduled = false;
};
