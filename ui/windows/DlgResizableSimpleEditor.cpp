/*
 * Builds the resizable record editor and gives its name to both bases, each holding its own
 * m_strDialogName.
 */
#include "ui/windows/DlgResizableSimpleEditor.h"

CDlgResizableSimpleEditor::CDlgResizableSimpleEditor(unsigned templateId, const std::wstring& dialogName,
                                                     wxWindow* parent)
    : CRecordEditorDialog<CDlgResizing>(templateId, dialogName, parent) {
    CSimpleEditorBase::m_strDialogName = dialogName;
}
