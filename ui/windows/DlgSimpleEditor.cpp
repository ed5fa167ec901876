#include "ui/windows/DlgSimpleEditor.h"

#include "app/AppObjects.h"
#include "app/OpenWindowList.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/PlacementWindow.h"

CDlgSimpleEditor::CDlgSimpleEditor(unsigned templateId, const std::wstring& dialogName, wxWindow* parent)
    : CDialog(templateId, parent) {
    m_strDialogName = dialogName;
    m_bFirstShowPending = true;
}

bool CDlgSimpleEditor::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!m_bModal)
        if (COpenWindowList* list = GetOpenWindowList())
            list->Add(static_cast<wxWindow*>(this));
    if (m_hIcon.IsOk())
        SetIcon(m_hIcon);
    if (m_nRecord < 0)
        m_nRecord = 0;
    Bind(wxEVT_ACTIVATE, &CDlgSimpleEditor::OnActivate, this);
    return true;
}

void CDlgSimpleEditor::OnActivate(wxActivateEvent& event) {
    if (event.GetActive() && !m_bModal)
        if (COpenWindowList* list = GetOpenWindowList())
            list->SetCurrent(static_cast<wxWindow*>(this));
    event.Skip();
}

bool CDlgSimpleEditor::OnCommand(int id, int code) {
    if (code == vl::kBnClicked && id != 0 && id == m_nApplyId) {
        OnApply();
        return true;
    }
    if (code == vl::kBnClicked && id != 0 && id == m_nDiscardId) {
        OnDiscard();
        return true;
    }
    return CDialog::OnCommand(id, code);
}

void CDlgSimpleEditor::OnCancel() {
    if (!CanClose())
        return;
    if (m_bModal)
        EndDialog(vl::kIdcCancel);
    else
        DestroyWindow();
}

std::intptr_t CDlgSimpleEditor::OnAppMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (message == vl::kWmAppQueryUnsaved)
        return QueryUnsaved();
    return CDialog::OnAppMessage(message, wParam, lParam);
}

void CDlgSimpleEditor::OnFirstShow() {
    CDialog::OnFirstShow();
    m_bFirstShowPending = false;
    if (!m_bModal && !m_strDialogName.empty())
        RestorePlacement();
}

void CDlgSimpleEditor::OnDestroy() {
    if (!m_bModal) {
        if (COpenWindowList* list = GetOpenWindowList())
            list->Remove(static_cast<wxWindow*>(this));
        if (!m_strDialogName.empty())
            SavePlacement();
    }
    CDialog::OnDestroy();
}

void CDlgSimpleEditor::SavePlacement() {
    SaveWindowPlacement(m_strDialogName, ReadWindowPlacement(*this, GetRect()));
}

void CDlgSimpleEditor::RestorePlacement() {
    WindowPlacement placement;
    if (LoadWindowPlacement(m_strDialogName, placement))
        ApplyWindowPlacement(*this, placement, true, wxSize(0, 0));
}

void CDlgSimpleEditor::OnModifiedChanged(bool modified) {
    EnableApplyDiscard(this, m_nApplyId, m_nDiscardId, modified);
}

void CDlgSimpleEditor::FocusSelector() {
    FocusDlgItem(this, m_nFocusId);
}
