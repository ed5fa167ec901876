#pragma once
// The Text Editor of the W6/W7 main window: the text database dialog, modeless, without the picker's
// Select and None. Several may be open at once; each deletes itself when closed.

#include "w7/editors/windows/DlgW7TextBase.h"

class CDlgW7EditText : public CDlgW7TextBase {
public:
    explicit CDlgW7EditText(wxWindow* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override {}
};

// Opens another Text Editor; null when its window could not be made.
CDlgW7EditText* OpenTextEditor(wxWindow* parent);
