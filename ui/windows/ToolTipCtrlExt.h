#pragma once
// Click-help balloons: a dialog registers, for some command ids (small help buttons, mostly), a title,
// a text and a display time; a click on such a button shows the balloon until its time runs out, the
// user clicks elsewhere or another command comes. Up to four windows are watched for the clicks.
// Plain tools (a text shown while the mouse rests over a control) are the control's own tooltip.

#include <wx/timer.h>
#include <wx/window.h>

#include <array>
#include <map>
#include <string>

class wxPopupWindow;
class wxStaticText;

class CToolTipCtrlExt {
public:
    static constexpr int kTimerId = 107;
    static constexpr int kSlots = 4;

    CToolTipCtrlExt();
    ~CToolTipCtrlExt();

    void HookWindow(wxWindow* window, int slot);
    void UnhookWindow(int slot);
    bool AddToolForControl(wxWindow* control, const std::wstring& text);
    // Registering an id again replaces its balloon.
    bool AddHelpTip(wxWindow* owner, int commandId, const std::wstring& title, const std::wstring& text,
                    int milliseconds);
    void ShowTrackingTip(wxWindow* window, int commandId);
    void HideTrackingTip();

    bool IsBalloonShown() const;
    int GetShownId() const { return m_shownId; }
    std::wstring GetShownTitle() const { return m_shownTitle; }
    std::wstring GetShownText() const { return m_shownText; }
    wxWindow* GetHookedWindow(int slot) const;

private:
    struct HelpTip {
        wxWindow* owner = nullptr;
        std::wstring title, text;
        int milliseconds = 0;
    };
    void OnCommand(wxCommandEvent& event);
    void OnMouseDown(wxMouseEvent& event);
    void OnDestroyed(wxWindowDestroyEvent& event);

    std::array<wxWindow*, kSlots> m_hooked{};
    std::map<int, HelpTip> m_tips;
    int m_shownId = 0;
    std::wstring m_shownTitle, m_shownText;
    wxPopupWindow* m_balloon = nullptr;
    wxStaticText* m_balloonText = nullptr;
    wxTimer m_timer;
};
