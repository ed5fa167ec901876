/*
 * Turns commands and clicks in the hooked windows into showing or hiding a single balloon. A
 * command event first hides the current balloon, then looks its id up in m_tips; if a tip is
 * registered, the popup is filled, placed under the button and the timer started. The timer, a
 * mouse press or a command without a tip hides it again. Tips are keyed by command id alone, so
 * the hooked windows share one set of ids.
 */
#include "ui/windows/ToolTipCtrlExt.h"

#include <wx/popupwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

CToolTipCtrlExt::CToolTipCtrlExt() {
    // The timer is given no owner, so it sends its tick to itself and the handler is bound on it
    // directly.
    m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { HideTrackingTip(); });
}

CToolTipCtrlExt::~CToolTipCtrlExt() {
    // The windows may outlive this object, and their bindings point at it, so they must be undone
    // here.
    for (int slot = 0; slot < kSlots; ++slot)
        UnhookWindow(slot);
    m_timer.Stop();
    if (m_balloon)
        m_balloon->Destroy();
}

wxWindow* CToolTipCtrlExt::GetHookedWindow(int slot) const {
    return slot >= 0 && slot < kSlots ? m_hooked[std::size_t(slot)] : nullptr;
}

void CToolTipCtrlExt::HookWindow(wxWindow* window, int slot) {
    if (!window || slot < 0 || slot >= kSlots)
        return;
    // The slot's old window has to be unbound while m_hooked still names it; after the assignment
    // below it could no longer be found.
    UnhookWindow(slot);
    // A window is watched by one slot at most.
    for (int other = 0; other < kSlots; ++other)
        if (m_hooked[std::size_t(other)] == window)
            UnhookWindow(other);
    m_hooked[std::size_t(slot)] = window;
    window->Bind(wxEVT_BUTTON, &CToolTipCtrlExt::OnCommand, this);
    window->Bind(wxEVT_MENU, &CToolTipCtrlExt::OnCommand, this);
    window->Bind(wxEVT_LEFT_DOWN, &CToolTipCtrlExt::OnMouseDown, this);
    window->Bind(wxEVT_RIGHT_DOWN, &CToolTipCtrlExt::OnMouseDown, this);
    window->Bind(wxEVT_MIDDLE_DOWN, &CToolTipCtrlExt::OnMouseDown, this);
    window->Bind(wxEVT_DESTROY, &CToolTipCtrlExt::OnDestroyed, this);
    HideTrackingTip();
}

// Each Unbind must match a Bind in HookWindow in event, method and object, so change both lists
// together. An empty or out-of-range slot is left alone.
void CToolTipCtrlExt::UnhookWindow(int slot) {
    if (slot < 0 || slot >= kSlots || !m_hooked[std::size_t(slot)])
        return;
    wxWindow* window = m_hooked[std::size_t(slot)];
    window->Unbind(wxEVT_BUTTON, &CToolTipCtrlExt::OnCommand, this);
    window->Unbind(wxEVT_MENU, &CToolTipCtrlExt::OnCommand, this);
    window->Unbind(wxEVT_LEFT_DOWN, &CToolTipCtrlExt::OnMouseDown, this);
    window->Unbind(wxEVT_RIGHT_DOWN, &CToolTipCtrlExt::OnMouseDown, this);
    window->Unbind(wxEVT_MIDDLE_DOWN, &CToolTipCtrlExt::OnMouseDown, this);
    window->Unbind(wxEVT_DESTROY, &CToolTipCtrlExt::OnDestroyed, this);
    m_hooked[std::size_t(slot)] = nullptr;
}

bool CToolTipCtrlExt::AddToolForControl(wxWindow* control, const std::wstring& text) {
    if (!control)
        return false;
    control->SetToolTip(wxString(text));
    return true;
}

bool CToolTipCtrlExt::AddHelpTip(wxWindow* owner, int commandId, const std::wstring& title,
                                 const std::wstring& text, int milliseconds) {
    m_tips[commandId] = {owner, title, text, milliseconds};
    return true;
}

bool CToolTipCtrlExt::IsBalloonShown() const {
    return m_balloon && m_balloon->IsShown();
}

void CToolTipCtrlExt::ShowTrackingTip(wxWindow* window, int commandId) {
    auto it = m_tips.find(commandId);
    if (it == m_tips.end() || !window)
        return;
    m_shownId = commandId;
    m_shownTitle = it->second.title;
    m_shownText = it->second.text;
    if (!m_balloon || m_balloon->GetParent() != wxGetTopLevelParent(window)) {
        if (m_balloon)
            m_balloon->Destroy();
        m_balloon = new wxPopupWindow(wxGetTopLevelParent(window), wxBORDER_SIMPLE);
        m_balloon->SetBackgroundColour(wxColour(255, 255, 225));
        m_balloonText = new wxStaticText(m_balloon, wxID_ANY, "");
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_balloonText, 0, wxALL, 6);
        m_balloon->SetSizer(sizer);
        // Mouse events do not travel from a child to its parent, so the popup and the text on it
        // each need the handler.
        m_balloon->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { HideTrackingTip(); });
        m_balloonText->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { HideTrackingTip(); });
    }
    m_balloonText->SetLabel(wxString(m_shownTitle + L"\n\n" + m_shownText));
    // Wrapping puts line breaks into the label just set, and Fit measures the result, so these
    // steps keep this order.
    m_balloonText->Wrap(400);
    m_balloon->Fit();
    wxWindow* button = window->FindWindow(commandId);
    // Without a child of that id, as for a menu command, the balloon appears at the mouse.
    wxPoint at = button ? button->ClientToScreen(wxPoint(0, button->GetSize().y)) : wxGetMousePosition();
    m_balloon->Position(at, wxSize(0, 0));
    m_balloon->Show();
    // Starting a running timer restarts it, so a new tip gets its full time.
    m_timer.StartOnce(it->second.milliseconds);
}

// The shown id, title and text stay set after hiding and name the last balloon; IsBalloonShown
// tells whether it is still up.
void CToolTipCtrlExt::HideTrackingTip() {
    if (m_shownId == 0)
        return;
    m_timer.Stop();
    if (m_balloon)
        m_balloon->Hide();
}

void CToolTipCtrlExt::OnCommand(wxCommandEvent& event) {
    HideTrackingTip();
    if (m_tips.count(event.GetId()))
        if (auto* window = dynamic_cast<wxWindow*>(event.GetEventObject()))
            ShowTrackingTip(wxGetTopLevelParent(window), event.GetId());
    event.Skip(); // the window's own handling of the click runs too
}

void CToolTipCtrlExt::OnMouseDown(wxMouseEvent& event) {
    HideTrackingTip();
    event.Skip();
}

// Destroy events of child windows reach the hooked window too, hence the comparison with the
// event's own window.
void CToolTipCtrlExt::OnDestroyed(wxWindowDestroyEvent& event) {
    for (int slot = 0; slot < kSlots; ++slot)
        if (m_hooked[std::size_t(slot)] == event.GetWindow())
            UnhookWindow(slot);
    event.Skip();
}
