#pragma once
// The two small dialogs that edit W6/W7 message texts for the Text Editor: a whole text as one piece of
// editor text with "{^^^}" between its strings (CDlgW7EditTextData), and one string
// (CDlgW7EditTextStringData). Both offer the menu of the game's meta symbols and stay open with the user's
// text whenever the database refuses it.

#include "platform/windows/Dialog.h"

#include <cstdint>
#include <string>

class CTextDatabaseCommands;

// Shows the meta-symbol menu under the control and returns the text of the chosen entry, or an empty text
// when the menu was dismissed.
std::wstring InsertMetaSymbol(wxWindow* parent, int controlId);
// The text an entry of the menu inserts ("Number Based" asks for its number); empty when cancelled.
std::wstring MetaSymbolText(wxWindow* parent, int command);

class CDlgW7EditTextData : public CDialog {
public:
    enum {
        kIdd = 199,
        kIdcText = 1148,
        kIdcInsertSeparator = 2148,
        kIdcInsertSymbol = 2149,
        kIdcRemoveSeparators = 2150
    };

    // Add mode: code names the text the new one follows; after OK it is the new text's code.
    CDlgW7EditTextData(wxWindow* parent, CTextDatabaseCommands& commands, bool addMode, std::uint16_t code);
    std::uint16_t GetCode() const { return m_nCode; }
    // Puts the text in place of the box's selection and focuses the box.
    void ReplaceSelection(const std::wstring& text);

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

private:
    CTextDatabaseCommands& m_commands;
    bool m_bAddMode;
    std::uint16_t m_nCode;
};

class CDlgW7EditTextStringData : public CDialog {
public:
    enum { kIdd = 269, kIdcText = 1148, kIdcInsertSymbol = 2149 };

    // Add mode: the new string goes to position index; modify mode: string index changes.
    CDlgW7EditTextStringData(wxWindow* parent, CTextDatabaseCommands& commands, bool addMode,
                             std::uint16_t first, int index);
    void ReplaceSelection(const std::wstring& text);

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

private:
    CTextDatabaseCommands& m_commands;
    bool m_bAddMode;
    std::uint16_t m_nFirst;
    int m_nIndex;
};
