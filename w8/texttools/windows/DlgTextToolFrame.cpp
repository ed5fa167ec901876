/*
 * Ties a tool window's life to the open-window list: a modeless window enters it on opening,
 * becomes current on activation and leaves it on destruction. A modal run is never added, which is
 * why the later handlers ask Contains before they touch the list.
 */
#include "w8/texttools/windows/DlgTextToolFrame.h"

#include "app/AppObjects.h"
#include "app/OpenWindowList.h"

CDlgTextToolFrame::CDlgTextToolFrame(unsigned templateId, const std::wstring& dialogName, wxWindow* parent)
    : CDlgResizing(templateId, dialogName, parent) {}

bool CDlgTextToolFrame::OnInitDialog() {
    CDlgResizing::OnInitDialog();
    if (!IsRunningModal())
        if (COpenWindowList* windows = GetOpenWindowList())
            windows->Add(this);
    Bind(wxEVT_ACTIVATE, &CDlgTextToolFrame::OnActivate, this);
    return true;
}

void CDlgTextToolFrame::OnCancel() {
    if (!CanClose())
        return;
    // A modal run has to end its own loop with a result; a modeless window has none and is
    // destroyed directly.
    if (IsRunningModal())
        EndDialog(vl::kIdcCancel);
    else
        DestroyWindow();
}

void CDlgTextToolFrame::OnActivate(wxActivateEvent& event) {
    if (event.GetActive())
        if (COpenWindowList* windows = GetOpenWindowList(); windows && windows->Contains(this))
            windows->SetCurrent(this);
    // Skipping lets the default activation handling run as well.
    event.Skip();
}

void CDlgTextToolFrame::OnDestroy() {
    if (COpenWindowList* windows = GetOpenWindowList(); windows && windows->Contains(this))
        windows->Remove(this);
    CDlgResizing::OnDestroy();
}
