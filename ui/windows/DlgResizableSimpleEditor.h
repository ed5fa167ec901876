#pragma once
// A resizable record editor: the record-editor protocol on a resizable dialog, which keeps its
// placement and size under its name whether it runs modally or not.

#include "ui/windows/DlgResizing.h"
#include "ui/windows/RecordEditorDialog.h"

class CDlgResizableSimpleEditor : public CRecordEditorDialog<CDlgResizing> {
public:
    CDlgResizableSimpleEditor(unsigned templateId, const std::wstring& dialogName, wxWindow* parent);
};
