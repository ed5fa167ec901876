#pragma once
// The frame of the modeless text tools (interface strings, PC quotes, archive viewer): a resizable window
// with a place in the open-window list while it is open, made current when activated. Enter does not close
// it; Escape and the close box ask CanClose and then destroy it (it deletes itself afterwards).

#include "ui/windows/DlgResizing.h"

class wxActivateEvent;

class CDlgTextToolFrame : public CDlgResizing {
public:
    CDlgTextToolFrame(unsigned templateId, const std::wstring& dialogName, wxWindow* parent);

protected:
    // False keeps the window open (the user cancelled a question).
    virtual bool CanClose() { return true; }

    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    void OnDestroy() override;

private:
    void OnActivate(wxActivateEvent& event);
};
