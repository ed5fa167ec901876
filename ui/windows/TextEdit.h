#pragma once
// A multi-line edit in which the Tab key types a tab character instead of moving the focus.

#include <wx/textctrl.h>

class CTextEdit : public wxTextCtrl {
public:
    CTextEdit(wxWindow* parent, int id, const wxString& text = wxString(),
              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);

private:
    void OnCharHook(wxKeyEvent& event);
};
