#include "ui/windows/ChangingLabels.h"

#include <wx/window.h>

#include <algorithm>

void ReserveLabelWidth(wxWindow* dialog, int id, const std::vector<std::wstring>& texts) {
    wxWindow* label = dialog ? dialog->FindWindow(id) : nullptr;
    if (!label)
        return;
    int widest = 0;
    for (const std::wstring& text : texts)
        widest = std::max(widest, label->GetTextExtent(wxString(text)).x);
    // The label's own best size for the widest text holds what the toolkit adds around the text.
    const int padding = std::max(0, label->GetBestSize().x - label->GetTextExtent(label->GetLabel()).x);
    label->SetMinSize(wxSize(widest + padding, -1));
}
