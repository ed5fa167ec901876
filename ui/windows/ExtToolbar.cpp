/*
 * Gives toolbar buttons their tooltips by using each tool's own id as the string-table id.
 */
#include "ui/windows/ExtToolbar.h"

#include "app/StringTable.h"

CExtToolbar::CExtToolbar(wxWindow* parent, int id, long style)
    : wxToolBar(parent, id, wxDefaultPosition, wxDefaultSize, style) {}

void CExtToolbar::UpdateToolTips() {
    for (size_t i = 0; i < GetToolsCount(); ++i) {
        const wxToolBarToolBase* tool = GetToolByPos(int(i));
        // Ids of zero or below are skipped, since a negative id would turn into a huge unsigned
        // one.
        if (tool && tool->GetId() > 0)
            SetToolShortHelp(tool->GetId(), wxString(LoadResString(unsigned(tool->GetId()))));
    }
}
