#include "ui/windows/DlgResizableSimpleEditor.h"

#include "app/AppObjects.h"
#include "app/OpenWindowList.h"
#include "ui/windows/DialogHelpers.h"

CDlgResizableSimpleEditor::CDlgResizableSimpleEditor(unsigned templateId, const std::wstring& dialogName,
                                                     wxWindow* parent)
    : CDlgResizing(templateId, dialogName, parent) {
    CSimpleEditorBase::m_strDialogName = dialogName;
}

bool CDlgResizableSimpleEditor::OnInitDialog() {
    CDlgResizing::OnInitDialog();
    if (!m_bModal)
        if (COpenWindowList* list = GetOpenWindowList())
            list->Add(static_cast<wxWindow*>(this));
    if (m_hIcon.IsOk())
        SetIcon(m_hIcon);
    if (m_nRecord < 0)
        m_nRecord = 0;
    Bind(wxEVT_ACTIVATE, &CDlgResizableSimpleEditor::OnActivate, this);
    return true;
}

void CDlgResizableSimpleEditor::OnActivate(wxActivateEvent& event) {
    if (event.GetActive() && !m_bModal)
        if (COpenWindowList* list = GetOpenWindowList())
            list->SetCurrent(static_cast<wxWindow*>(this));
    event.Skip();
}

bool CDlgResizableSimpleEditor::OnCommand(int id, int code) {
    if (code == vl::kBnClicked && id != 0 && id == m_nApplyId) {
        OnApply();
        return true;
    }
    if (code == vl::kBnClicked && id != 0 && id == m_nDiscardId) {
        OnDiscard();
        return true;
    }
    return CDlgResizing::OnCommand(id, code);
}

void CDlgResizableSimpleEditor::OnCancel() {
    if (!CanClose())
        return;
    if (m_bModal)
        EndDialog(vl::kIdcCancel);
    else
        DestroyWindow();
}

std::intptr_t CDlgResizableSimpleEditor::OnAppMessage(unsigned message, std::uintptr_t wParam,
                                                      std::intptr_t lParam) {
    if (message == vl::kWmAppQueryUnsaved)
        return QueryUnsaved();
    return CDlgResizing::OnAppMessage(message, wParam, lParam);
}

void CDlgResizableSimpleEditor::OnDestroy() {
    if (!m_bModal)
        if (COpenWindowList* list = GetOpenWindowList())
            list->Remove(static_cast<wxWindow*>(this));
    CDlgResizing::OnDestroy();
}

void CDlgResizableSimpleEditor::OnModifiedChanged(bool modified) {
    EnableApplyDiscard(this, m_nApplyId, m_nDiscardId, modified);
}

void CDlgResizableSimpleEditor::FocusSelector() {
    FocusDlgItem(this, m_nFocusId);
}
