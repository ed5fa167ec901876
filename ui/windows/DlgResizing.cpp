/*
 * Keeps anchored controls in place while a dialog is resized and remembers the dialog's placement.
 * OnInitDialog records the starting sizes, and each later size event runs the sizers, then places
 * the anchored controls by their distance from that start. Moves and sizes restart a one-shot
 * timer, so OnFinalSize runs once after a burst of changes. The last rectangle in the normal state
 * is tracked separately, because a maximized or minimized window no longer reports it when the
 * placement is saved.
 */
#include "ui/windows/DlgResizing.h"

#include "ui/windows/Dragger.h"
#include "ui/windows/PlacementWindow.h"

#include <wx/sizer.h>

namespace {
// A move or size counts as settled when no further change came for this long.
const int kSettleMilliseconds = 250;
} // namespace

CDlgResizing::CDlgResizing(unsigned templateId, const std::wstring& dialogName, wxWindow* parent)
    : CDialog(templateId, parent, true), m_strDialogName(dialogName) {
    m_finalSizeTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnFinalSize(); });
}

CDlgResizing::~CDlgResizing() {
    // The timer's handler captures this, so it must not fire once destruction has begun.
    m_finalSizeTimer.Stop();
}

bool CDlgResizing::OnInitDialog() {
    CDialog::OnInitDialog();
    // Sizes set before this call are kept; only unset ones are taken from the dialog as it stands
    // now.
    if (m_sizeMinTrack == wxSize(0, 0))
        m_sizeMinTrack = GetSize();
    if (m_sizeInitialClient == wxSize(0, 0))
        m_sizeInitialClient = GetClientSize();
    if (m_bEnforceMinSize)
        SetMinSize(m_sizeMinTrack);
    Bind(wxEVT_SIZE, &CDlgResizing::OnSize, this);
    Bind(wxEVT_MOVE, &CDlgResizing::OnMove, this);
    Bind(wxEVT_MAXIMIZE, &CDlgResizing::OnMaximize, this);
    Bind(wxEVT_ICONIZE, &CDlgResizing::OnIconize, this);
    m_normalRect = GetRect();
    return true;
}

// The control's present rectangle becomes its baseline, so it must match the layout at
// m_sizeInitialClient. An id without a control is ignored.
void CDlgResizing::AddAnchor(int id, int flags, float moveX, float moveY, float growW, float growH) {
    wxWindow* control = GetDlgItem(id);
    if (!control || m_anchors.count(id))
        return;
    wxRect r = control->GetRect();
    ResizeAnchor anchor;
    anchor.flags = flags;
    anchor.fMoveX = moveX;
    anchor.fMoveY = moveY;
    anchor.fGrowW = growW;
    anchor.fGrowH = growH;
    anchor.initial = {r.x, r.y, r.width, r.height};
    m_anchors.emplace(id, anchor);
}

// Changes the baseline instead of the control, since Relayout computes from the baseline and would
// otherwise undo the program's own resize.
void CDlgResizing::AdjustAnchorSize(int id, int widthChange, int heightChange) {
    auto it = m_anchors.find(id);
    if (it == m_anchors.end())
        return;
    it->second.initial.width += widthChange;
    it->second.initial.height += heightChange;
}

void CDlgResizing::Relayout(wxSize client) {
    if (m_bKeepSize || (client.x == 0 && client.y == 0))
        return;
    if (m_sizeInitialClient == wxSize(0, 0)) {
        m_sizeInitialClient = client;
        return;
    }
    if (m_pSizeGrip)
        m_pSizeGrip->Move(client.x - CDragger::kSize, client.y - CDragger::kSize);
    // Measured from the initial size, not the previous one, so rounding cannot build up over many
    // resizes. With an initial client of 400 by 300 and a current one of 460 by 280, dx is 60 and
    // dy is -20.
    const int dx = client.x - m_sizeInitialClient.x, dy = client.y - m_sizeInitialClient.y;
    for (const auto& [id, anchor] : m_anchors) {
        wxWindow* control = GetDlgItem(id);
        if (!control)
            continue;
        AnchorRect r = ApplyResizeAnchor(anchor, dx, dy);
        control->SetSize(r.x, r.y, r.width, r.height);
    }
}

void CDlgResizing::OnSize(wxSizeEvent& event) {
    RememberNormalRect();
    // Dialogs laid out by sizers follow the size through them; anchor rules then place what they name.
    if (GetSizer() && !m_bKeepSize)
        Layout();
    Relayout(GetClientSize());
    if (m_pSizeGrip)
        m_pSizeGrip->Raise();
    ScheduleFinalSize();
    event.Skip(false);
}

void CDlgResizing::OnMove(wxMoveEvent& event) {
    RememberNormalRect();
    ScheduleFinalSize();
    event.Skip();
}

void CDlgResizing::OnMaximize(wxMaximizeEvent& event) {
    // Deferred until the current event has been handled, so OnFinalSize sees the window in its new
    // state.
    CallAfter([this]() { OnFinalSize(); });
    event.Skip();
}

void CDlgResizing::OnIconize(wxIconizeEvent& event) {
    CallAfter([this]() { OnFinalSize(); });
    event.Skip();
}

void CDlgResizing::ScheduleFinalSize() {
    // Size changes before the first show come from setting the dialog up, not from the user.
    if (!m_bFirstShowPending)
        m_finalSizeTimer.StartOnce(kSettleMilliseconds);
}

void CDlgResizing::RememberNormalRect() {
    if (!IsMaximized() && !IsIconized() && !IsFullScreen())
        m_normalRect = GetRect();
}

void CDlgResizing::OnFirstShow() {
    CDialog::OnFirstShow();
    // Cleared before the placement is restored, so the changes that restoring makes can schedule
    // OnFinalSize.
    m_bFirstShowPending = false;
    if (!m_strDialogName.empty())
        RestorePlacement();
    CreateSizeGrip();
}

void CDlgResizing::CreateSizeGrip() {
    if (!m_bSizeGrip || m_pSizeGrip)
        return;
    m_pSizeGrip = new CDragger(this);
    wxSize client = GetClientSize();
    m_pSizeGrip->Move(client.x - CDragger::kSize, client.y - CDragger::kSize);
    m_pSizeGrip->Raise();
}

WindowPlacement CDlgResizing::GetPlacement() const {
    return ReadWindowPlacement(*this, m_normalRect);
}

void CDlgResizing::ApplyPlacement(const WindowPlacement& placement) {
    ApplyWindowPlacement(*this, placement, m_bKeepSize, m_bEnforceMinSize ? m_sizeMinTrack : wxSize(0, 0));
    // When the placement maximizes the window, GetRect would give the maximized rectangle, so the
    // normal one is left alone.
    if (!IsMaximized())
        m_normalRect = GetRect();
}

void CDlgResizing::SavePlacement() {
    SaveWindowPlacement(m_strDialogName, GetPlacement());
}

void CDlgResizing::RestorePlacement() {
    WindowPlacement placement;
    if (LoadWindowPlacement(m_strDialogName, placement))
        ApplyPlacement(placement);
}

void CDlgResizing::OnDestroy() {
    // Stopped first so that no settled-size call arrives during teardown; the placement is read
    // while the window still exists.
    m_finalSizeTimer.Stop();
    if (!m_strDialogName.empty())
        SavePlacement();
    CDialog::OnDestroy();
}
