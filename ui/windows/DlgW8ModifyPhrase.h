#pragma once
// Asks for a W8 script phrase; phrases are kept in upper case, and an empty one cannot be confirmed.

#include "platform/windows/Dialog.h"

#include <string>

class CDlgW8ModifyPhrase : public CDialog {
public:
    enum { kIdd = 247, kIdcPhrase = 2014 };

    explicit CDlgW8ModifyPhrase(wxWindow* parent = nullptr);

    std::wstring m_strPhrase;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
};
