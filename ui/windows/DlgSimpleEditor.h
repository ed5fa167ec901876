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
