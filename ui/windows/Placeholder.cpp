/*
 * Geometry and the sizer slot are taken while the placeholder still exists; the id moves only
 * after Destroy, so two siblings never share it.
 */
#include "ui/windows/Placeholder.h"

#include <wx/sizer.h>
#include <wx/window.h>

void ReplacePlaceholder(wxWindow* placeholder, wxWindow* replacement, int id) {
    replacement->SetPosition(placeholder->GetPosition());
    replacement->SetSize(placeholder->GetSize());
    replacement->SetMinSize(placeholder->GetMinSize());
    if (wxSizer* sizer = placeholder->GetContainingSizer())
        sizer->Replace(placeholder, replacement, true);
    placeholder->Destroy();
    replacement->SetId(id);
}
