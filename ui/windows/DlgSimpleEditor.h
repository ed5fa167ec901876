#pragma once
// A fixed-size record editor: the record-editor protocol on a dialog. Modeless editors join the
// open-window list, become its current window when activated and keep their position (not their size)
// under their name; modal ones never touch the profile store.

#include "platform/windows/Dialog.h"
#include "ui/SimpleEditorBase.h"

#include <wx/icon.h>

class CDlgSimpleEditor : public CDialog, public CSimpleEditorBase {
public:
    CDlgSimpleEditor(unsigned templateId, const std::wstring& dialogName, wxWindow* parent);

    std::intptr_t OnAppMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;

    virtual void SavePlacement();
    virtual void RestorePlacement();

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override {}
    void OnCancel() override;
    void OnDestroy() override;
    void OnFirstShow() override;
    void OnModifiedChanged(bool modified) override;
    void FocusSelector() override;

    wxIcon m_hIcon;

private:
    void OnActivate(wxActivateEvent& event);
};
