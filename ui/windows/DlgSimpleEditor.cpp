/*
 * Restores a modeless editor's placement when it is first shown and saves it on destruction. Modal
 * or unnamed editors skip both steps.
 */
#include "ui/windows/DlgSimpleEditor.h"

#include "ui/windows/PlacementWindow.h"

CDlgSimpleEditor::CDlgSimpleEditor(unsigned templateId, const std::wstring& dialogName, wxWindow* parent)
    : CRecordEditorDialog<CDialog>(templateId, parent) {
    m_strDialogName = dialogName;
    m_bFirstShowPending = true;
}

void CDlgSimpleEditor::OnFirstShow() {
    CDialog::OnFirstShow();
    m_bFirstShowPending = false;
    if (!m_bModal && !m_strDialogName.empty())
        RestorePlacement();
}

void CDlgSimpleEditor::OnDestroy() {
    if (!m_bModal && !m_strDialogName.empty())
        SavePlacement();
    CRecordEditorDialog<CDialog>::OnDestroy();
}

void CDlgSimpleEditor::SavePlacement() {
    SaveWindowPlacement(m_strDialogName, ReadWindowPlacement(*this, GetRect()));
}

void CDlgSimpleEditor::RestorePlacement() {
    WindowPlacement placement;
    // The true argument keeps the dialog's own size, so only the position is taken from the stored
    // placement, and no minimum size is needed.
    if (LoadWindowPlacement(m_strDialogName, placement))
        ApplyWindowPlacement(*this, placement, true, wxSize(0, 0));
}
