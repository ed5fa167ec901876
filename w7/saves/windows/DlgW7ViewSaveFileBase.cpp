/*
 * Draws rings around controls and moves them from one highlight pass to the next. MakeFrame files
 * each frame under its control's id; RedrawHighlights looks up the ids of the lost and current
 * sets there, so an id without a frame is skipped.
 */
#include "w7/saves/windows/DlgW7ViewSaveFileBase.h"

#include <wx/dcclient.h>
#include <wx/sizer.h>

CHighlightFrame::CHighlightFrame(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
    Bind(wxEVT_PAINT, &CHighlightFrame::OnPaint, this);
}

void CHighlightFrame::SetChild(wxWindow* child) {
    m_child = child;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The border keeps a strip of kRing pixels free of the child, which would otherwise cover the
    // ring.
    sizer->Add(child, 1, wxEXPAND | wxALL, kRing);
    SetSizer(sizer);
}

void CHighlightFrame::SetHighlighted(bool on) {
    if (m_on == on)
        return;
    m_on = on;
    Refresh();
}

void CHighlightFrame::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (!m_on || !m_child || !m_child->IsShown())
        return;
    dc.SetPen(wxPen(wxColour(255, 128, 0), kRing));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    const wxRect child = m_child->GetRect();
    // The pen is centred on the outline, so going one pixel out puts its two pixels around the
    // child: a 60x20 child gets a 62x22 rectangle.
    dc.DrawRectangle(child.x - 1, child.y - 1, child.width + 2, child.height + 2);
}

CDlgW7ViewSaveFileBase::CDlgW7ViewSaveFileBase(unsigned templateId, const std::wstring& dialogName,
                                               wxWindow* parent)
    : CDlgResizing(templateId, dialogName, parent) {
    m_bSizeGrip = false;
}

CHighlightFrame* CDlgW7ViewSaveFileBase::MakeFrame(wxWindow* parent, int id) {
    auto* frame = new CHighlightFrame(parent);
    m_frames[id] = frame;
    return frame;
}

CHighlightFrame* CDlgW7ViewSaveFileBase::GetFrame(int id) const {
    const auto found = m_frames.find(id);
    return found == m_frames.end() ? nullptr : found->second;
}

void CDlgW7ViewSaveFileBase::RedrawHighlights() {
    for (int id : m_sets.Lost())
        if (CHighlightFrame* frame = GetFrame(id))
            frame->SetHighlighted(false);
    for (int id : m_sets.Current())
        if (CHighlightFrame* frame = GetFrame(id))
            frame->SetHighlighted(true);
}
