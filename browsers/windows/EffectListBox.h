#pragma once
// An owner-drawn attack-effect list: one row per effect with the effect's game icon and its text, as the
// item and monster editors show the effects a weapon or an attack inflicts.

#include "browsers/EffectRows.h"

#include <wx/vlbox.h>

#include <vector>

class CEffectListBox : public wxVListBox {
public:
    CEffectListBox(wxWindow* parent, int id, const wxSize& size);
    void SetRows(std::vector<EffectRow> rows);
    const std::vector<EffectRow>& Rows() const { return m_rows; }

private:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
    wxCoord OnMeasureItem(size_t) const override;

    std::vector<EffectRow> m_rows;
};
