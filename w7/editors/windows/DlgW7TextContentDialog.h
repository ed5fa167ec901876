#pragma once
// What the two text edit dialogs of the Text Editor share: the editor-text box, the menu of the game's
// meta symbols under its button, and the row of buttons. The dialogs stay open with the user's text
// whenever the database refuses it.

#include "platform/windows/Dialog.h"

#include <initializer_list>
#include <string>
#include <utility>

class CTextDatabaseCommands;

// Shows the meta-symbol menu under the control and returns the text of the chosen entry, or an empty text
// when the menu was dismissed.
std::wstring InsertMetaSymbol(wxWindow* parent, int controlId);
// The text an entry of the menu inserts ("Number Based" asks for its number); empty when cancelled.
std::wstring MetaSymbolText(wxWindow* parent, int command);

class CDlgW7TextContentDialog : public CDialog {
public:
    enum { kIdcText = 1148, kIdcInsertSymbol = 2149 };

    // Puts the text in place of the box's selection and focuses the box.
    void ReplaceSelection(const std::wstring& text);

protected:
    CDlgW7TextContentDialog(unsigned templateId, wxWindow* parent, CTextDatabaseCommands& commands,
                            bool addMode);
    // The box above the given buttons, Insert Meta-Symbol, OK and Cancel.
    void LayOut(std::initializer_list<std::pair<int, std::wstring>> buttons);
    std::wstring BoxText() const;
    void SetBoxText(const std::wstring& text);
    bool OnCommand(int id, int code) override;

    CTextDatabaseCommands& m_commands;
    bool m_bAddMode;
};
