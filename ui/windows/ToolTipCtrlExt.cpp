#include "ui/windows/ToolTipCtrlExt.h"

#include <wx/popupwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

CToolTipCtrlExt::CToolTipCtrlExt() {
    mTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { HideTrackingTip(); });
}

CToolTipCtrlExt::~CToolTipCtrlExt() {
    for (int slot = 0; slot < kSlots; ++slot)
        UnhookWindow(slot);
    mTimer.Stop();
    if (mBalloon)
        mBalloon->Destroy();
}

wxWindow* CToolTipCtrlExt::GetHookedWindow(int slot) const {
    return slot >= 0 && slot < kSlots ? mHooked[std::size_t(slot)] : nullptr;
}

void CToolTipCtrlExt::HookWindow(wxWindow* window, int slot) {
    if (!window || slot < 0 || slot >= kSlots)
        return;
    UnhookWindow(slot);
    // A window is watched by one slot at most.
    for (int other = 0; other < kSlots; ++other)
        if (mHooked[std::size_t(other)] == window)
            UnhookWindow(other);
    mHooked[std::size_t(slot)] = window;
    window->Bind(wxEVT_BUTTON, &CToolTipCtrlExt::OnCommand, this);
    window->Bind(wxEVT_MENU, &CToolTipCtrlExt::OnCommand, this);
    window->Bind(wxEVT_LEFT_DOWN, &CToolTipCtrlExt::OnMouseDown, this);
    window->Bind(wxEVT_RIGHT_DOWN, &CToolTipCtrlExt::OnMouseDown, this);
    window->Bind(wxEVT_MIDDLE_DOWN, &CToolTipCtrlExt::OnMouseDown, this);
    window->Bind(wxEVT_DESTROY, &CToolTipCtrlExt::OnDestroyed, this);
    HideTrackingTip();
}

void CToolTipCtrlExt::UnhookWindow(int slot) {
    if (slot < 0 || slot >= kSlots || !mHooked[std::size_t(slot)])
        return;
    wxWindow* window = mHooked[std::size_t(slot)];
    window->Unbind(wxEVT_BUTTON, &CToolTipCtrlExt::OnCommand, this);
    window->Unbind(wxEVT_MENU, &CToolTipCtrlExt::OnCommand, this);
    window->Unbind(wxEVT_LEFT_DOWN, &CToolTipCtrlExt::OnMouseDown, this);
    window->Unbind(wxEVT_RIGHT_DOWN, &CToolTipCtrlExt::OnMouseDown, this);
    window->Unbind(wxEVT_MIDDLE_DOWN, &CToolTipCtrlExt::OnMouseDown, this);
    window->Unbind(wxEVT_DESTROY, &CToolTipCtrlExt::OnDestroyed, this);
    mHooked[std::size_t(slot)] = nullptr;
}

bool CToolTipCtrlExt::AddToolForControl(wxWindow* control, const std::wstring& text) {
    if (!control)
        return false;
    control->SetToolTip(wxString(text));
    return true;
}

bool CToolTipCtrlExt::AddHelpTip(wxWindow* owner, int commandId, const std::wstring& title,
                                 const std::wstring& text, int milliseconds) {
    mTips[commandId] = {owner, title, text, milliseconds};
    return true;
}

bool CToolTipCtrlExt::IsBalloonShown() const {
    return mBalloon && mBalloon->IsShown();
}

void CToolTipCtrlExt::ShowTrackingTip(wxWindow* window, int commandId) {
    auto it = mTips.find(commandId);
    if (it == mTips.end() || !window)
        return;
    mShownId = commandId;
    mShownTitle = it->second.title;
    mShownText = it->second.text;
    if (!mBalloon || mBalloon->GetParent() != wxGetTopLevelParent(window)) {
        if (mBalloon)
            mBalloon->Destroy();
        mBalloon = new wxPopupWindow(wxGetTopLevelParent(window), wxBORDER_SIMPLE);
        mBalloon->SetBackgroundColour(wxColour(255, 255, 225));
        mBalloonText = new wxStaticText(mBalloon, wxID_ANY, "");
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(mBalloonText, 0, wxALL, 6);
        mBalloon->SetSizer(sizer);
        mBalloon->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { HideTrackingTip(); });
        mBalloonText->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { HideTrackingTip(); });
    }
    mBalloonText->SetLabel(wxString(mShownTitle + L"\n\n" + mShownText));
    mBalloonText->Wrap(400);
    mBalloon->Fit();
    wxWindow* button = window->FindWindow(commandId);
    wxPoint at = button ? button->ClientToScreen(wxPoint(0, button->GetSize().y)) : wxGetMousePosition();
    mBalloon->Position(at, wxSize(0, 0));
    mBalloon->Show();
    mTimer.StartOnce(it->second.milliseconds);
}

void CToolTipCtrlExt::HideTrackingTip() {
    if (mShownId == 0)
        return;
    mTimer.Stop();
    if (mBalloon)
        mBalloon->Hide();
}

void CToolTipCtrlExt::OnCommand(wxCommandEvent& event) {
    HideTrackingTip();
    if (mTips.count(event.GetId()))
        if (auto* window = dynamic_cast<wxWindow*>(event.GetEventObject()))
            ShowTrackingTip(wxGetTopLevelParent(window), event.GetId());
    event.Skip(); // the window's own handling of the click runs too
}

void CToolTipCtrlExt::OnMouseDown(wxMouseEvent& event) {
    HideTrackingTip();
    event.Skip();
}

void CToolTipCtrlExt::OnDestroyed(wxWindowDestroyEvent& event) {
    for (int slot = 0; slot < kSlots; ++slot)
        if (mHooked[std::size_t(slot)] == event.GetWindow())
            UnhookWindow(slot);
    event.Skip();
}
