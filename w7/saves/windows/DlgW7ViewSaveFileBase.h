#pragma once
// The base of the saved-game viewers: change highlighting. A viewer marks the controls whose shown value
// differs from the 'Previous' snapshot; each such control sits in a thin frame panel that draws a 2-pixel
// orange ring around it. A pass redraws only the frames that appear or disappear, so nothing else flickers.

#include "ui/windows/DlgResizing.h"
#include "w7/saves/HighlightSets.h"

#include <wx/panel.h>

#include <map>

// A control wrapped in a ring that shows while the control is highlighted.
class CHighlightFrame : public wxPanel {
public:
    static constexpr int kRing = 2;
    explicit CHighlightFrame(wxWindow* parent);
    // The one control inside; made with this frame as its parent.
    void SetChild(wxWindow* child);
    wxWindow* GetChild() const { return m_child; }
    void SetHighlighted(bool on);
    bool IsHighlighted() const { return m_on; }

private:
    void OnPaint(wxPaintEvent& event);

    wxWindow* m_child = nullptr;
    bool m_on = false;
};

class CDlgW7ViewSaveFileBase : public CDlgResizing {
public:
    CDlgW7ViewSaveFileBase(unsigned templateId, const std::wstring& dialogName, wxWindow* parent);

    void BeginHighlightPass() { m_sets.BeginPass(); }
    void SetHighlight(int id, bool on) { m_sets.Set(id, on); }
    bool IsHighlighted(int id) const { return m_sets.IsHighlighted(id); }
    void FinishHighlightPass() { m_sets.FinishPass(); }
    // Shows the frames of the current set and takes away those of the controls that lost theirs.
    void RedrawHighlights();
    const HighlightSets& GetHighlights() const { return m_sets; }

    // Wraps a control that can be highlighted: frame = Framed(parent, id); control made on frame.
    CHighlightFrame* MakeFrame(wxWindow* parent, int id);
    CHighlightFrame* GetFrame(int id) const;

private:
    HighlightSets m_sets;
    std::map<int, CHighlightFrame*> m_frames;
};
