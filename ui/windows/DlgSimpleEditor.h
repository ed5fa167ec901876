#pragma once
// A fixed-size record editor: the record-editor protocol on a dialog. Modeless editors join the
// open-window list, become its current window when activated and keep their position (not their size)
// under their name; modal ones never touch the profile store.

#include "platform/windows/Dialog.h"
#include "ui/windows/RecordEditorDialog.h"

class CDlgSimpleEditor : public CRecordEditorDialog<CDialog> {
public:
    CDlgSimpleEditor(unsigned templateId, const std::wstring& dialogName, wxWindow* parent);

    virtual void SavePlacement();
    virtual void RestorePlacement();

protected:
    void OnDestroy() override;
    void OnFirstShow() override;
};

// The two ways the program opens a record editor: modally on one record over a parent (the opener other
// windows use), and modeless on record 0 as the main window does; the modeless window deletes itself
// when closed, and null means it could not be made.
template <class Editor> void RunEditorModal(int record, wxWindow* parent) {
    Editor editor(parent);
    editor.SetRecord(record);
    editor.SetModalEditor(true);
    editor.DoModal();
}

template <class Editor> Editor* OpenEditorModeless(wxWindow* parent) {
    auto* editor = new Editor(parent);
    editor->SetRecord(0);
    if (!editor->CreateModeless()) {
        delete editor;
        return nullptr;
    }
    return editor;
}
