#include "platform/windows/LongMessageDialog.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

// What a message box shows in one line before it wraps, and the height of a line, in pixels.
constexpr std::size_t kWrapColumns = 100;
constexpr int kLineHeight = 20;

int WrappedLineCount(const std::wstring& text) {
    int lines = 0;
    std::size_t start = 0;
    while (start < text.size()) { // a closing line break opens no line of its own
        std::size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        lines += int(std::max<std::size_t>(1, (end - start + kWrapColumns - 1) / kWrapColumns));
        start = end + 1;
    }
    return lines;
}

} // namespace

CLongMessageDialog::CLongMessageDialog(wxWindow* parent, const std::wstring& text,
                                       const std::wstring& caption)
    : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    const int display = wxDisplay::GetFromWindow(parent ? parent : this);
    const wxRect screen = wxDisplay(unsigned(display == wxNOT_FOUND ? 0 : display)).GetClientArea();
    // As tall as the text needs, but never more than half of the screen: the rest scrolls.
    const int height = std::min(screen.height / 2, (WrappedLineCount(text) + 1) * kLineHeight);
    m_text = new wxTextCtrl(this, kIdText, text, wxDefaultPosition,
                            wxSize(std::min(640, screen.width * 3 / 4), height),
                            wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP | wxVSCROLL);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_text, 1, wxEXPAND | wxALL, 8);
    auto* ok = new wxButton(this, wxID_OK, L"OK");
    ok->SetDefault();
    sizer->Add(ok, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(sizer);
    SetEscapeId(wxID_OK);
    ok->SetFocus();
    CentreOnParent();
}

bool CLongMessageDialog::IsTooLong(const std::wstring& text, int screenHeight) {
    return WrappedLineCount(text) * kLineHeight > screenHeight / 2;
}
