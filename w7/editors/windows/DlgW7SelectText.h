#pragma once
// The text picker of the W6/W7 record editors: the text database dialog run modally, with "Select" for the
// chosen text or string and "None" for a field that names no text. PickTextForField runs it for one
// 16-bit field.

#include "w7/editors/windows/DlgW7TextBase.h"

#include <cstdint>

class CDlgW7SelectText : public CDlgW7TextBase {
public:
    explicit CDlgW7SelectText(wxWindow* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;
};

// Lets the user choose a text for a 16-bit code field: true after Select (the chosen code stored) or None
// (0 stored); false after Cancel, the field unchanged.
bool PickTextForField(wxWindow* parent, std::uint16_t& codeField, bool expandSelected, bool showInternalTexts,
                      std::uint16_t fromCode, std::uint16_t toCode, CW7TextStore* store = nullptr,
                      int language = 0);
