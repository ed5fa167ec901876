#pragma once
// Asks for a free text of several lines.

#include "platform/windows/Dialog.h"

#include <string>

class CDlgW8ModifyText : public CDialog {
public:
    enum { kIdd = 227, kIdcText = 1148 };

    explicit CDlgW8ModifyText(wxWindow* parent = nullptr);

    std::wstring m_strText;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;
};
