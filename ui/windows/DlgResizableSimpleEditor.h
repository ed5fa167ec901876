#pragma once
// A resizable record editor: the record-editor protocol on a resizable dialog, which keeps its
// placement and size under its name whether it runs modally or not.

#include "ui/SimpleEditorBase.h"
#include "ui/windows/DlgResizing.h"

class CDlgResizableSimpleEditor : public CDlgResizing, public CSimpleEditorBase {
public:
    CDlgResizableSimpleEditor(unsigned templateId, const std::wstring& dialogName, wxWindow* parent);

    std::intptr_t OnAppMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override {}
    void OnCancel() override;
    void OnDestroy() override;
    void OnModifiedChanged(bool modified) override;
    void FocusSelector() override;

    wxIcon m_hIcon;

private:
    void OnActivate(wxActivateEvent& event);
};
