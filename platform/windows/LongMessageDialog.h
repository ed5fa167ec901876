#pragma once
// A message box for a text taller than the screen allows (a long report: every quote that lacks its
// sound, say). The toolkit's own box grows with its text past the screen's edges and cannot scroll; this
// one shows the text in a read-only box that scrolls, with an OK button, and always fits the screen.

#include <wx/dialog.h>

#include <string>

class wxTextCtrl;

class CLongMessageDialog : public wxDialog {
public:
    enum : int { kIdText = 1000 };

    CLongMessageDialog(wxWindow* parent, const std::wstring& text, const std::wstring& caption);

    // Whether a text needs this box on a screen of that height: more lines (long lines counted as the
    // lines they wrap into) than half of the screen holds.
    static bool IsTooLong(const std::wstring& text, int screenHeight);

    wxTextCtrl* GetText() const { return m_text; }

private:
    wxTextCtrl* m_text = nullptr;
};
