#pragma once
// Asks for a name or a short text of at most a given length. The caller converts game strings to and
// from the text shown here (the game's character table or code page), so the dialog only sees wide text.

#include "platform/windows/Dialog.h"

#include <string>

class CDlgModifyName : public CDialog {
public:
    enum { kIdd = 159, kIdcName = 1322, kIdcSymbols = 1788, kIdcMaxLength = 2097 };
    // What the hint about special symbols says: the dialog's own text (slash and equals sign), the
    // slash alone (game languages other than English), or nothing (wide names and W8 games).
    enum class SymbolHint { kTemplate, kNewLineOnly, kHidden };
    static constexpr int kMaxLength = 8191;

    explicit CDlgModifyName(wxWindow* parent = nullptr);

    void SetName(const std::wstring& name, int maxLength);
    // (wxWindow::GetName is the window's own name, hence the longer one.)
    const std::wstring& GetEditedName() const { return m_strName; }

    std::wstring m_strTitle; // empty: the dialog's own caption
    bool m_bDigitsOnly = false;
    SymbolHint m_hint = SymbolHint::kTemplate;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::wstring m_strName;
    int m_nMaxLength = kMaxLength;
};
