#pragma once
// The rules of the simple command dialog: which rows a code shows (item, action, phrase, location
// variable, modifier, skill box, behaviour script, PC quote), their labels, lists and ranges, and how
// each change writes the working command.

#include "w8/npc/NpcCommandContext.h"

#include <string>
#include <vector>

class CNpcSimpleCommandController {
public:
    enum Row : unsigned {
        kRowItem = 1 << 0,
        kRowAction = 1 << 1,
        kRowPhrase = 1 << 2,
        kRowVariable = 1 << 3,
        kRowModifier = 1 << 4,
        kRowSkillBox = 1 << 5,
        kRowBehaviour = 1 << 6,
        kRowQuote = 1 << 7,
    };
    // How the modifier is edited.
    enum class ModifierEditor { Number, Bit, Mask };

    CNpcSimpleCommandController(W8NpcScriptCommand& command, const NpcCommandContext& context);

    int Code() const { return m_command.code; }
    unsigned Rows() const { return m_rows; }
    bool Shows(Row row) const { return (m_rows & row) != 0; }

    // Item row: the entity kind picked, its label and the entity shown (-1 none).
    int ItemKind() const { return m_itemKind; }
    std::wstring ItemLabel() const;
    int ItemIndex() const;
    std::wstring ItemText() const;
    // The picked entity: an NPC fills the entry of codes 13 and 21, anything else the ID.
    void SetItem(int index);

    const std::wstring& ActionLabel() const { return m_actionLabel; }
    const std::vector<std::wstring>& Actions() const { return m_actions; }
    int Action() const { return m_action; }
    void SetAction(int index);

    std::wstring PhraseLabel() const;
    std::wstring Phrase() const { return FirstText(); }
    void SetPhrase(const std::wstring& text) { SetFirstText(text); }
    std::wstring Variable() const { return FirstText(); }
    void SetVariable(const std::wstring& name) { SetFirstText(name); }
    std::wstring Behaviour() const { return FirstText(); }
    // The picked script name without its extension; ".msf" is added.
    void SetBehaviourScriptFile(const std::wstring& name);

    std::wstring ModifierLabel() const;
    int ModifierMin() const { return m_min; }
    int ModifierMax() const { return m_max; }
    ModifierEditor ModifierEditorKind() const;
    int ModifierBits() const { return Code() == 7 ? 8 : 32; }
    int Modifier() const;
    // Clamped to the row's range.
    void SetModifier(int value);

    bool SkillOnlyIfActive() const { return m_skillOnlyIfActive; }
    void SetSkillOnlyIfActive(bool on) { m_skillOnlyIfActive = on; }

    int Quote() const { return m_command.id; }
    std::wstring QuoteText() const;
    void SetQuote(int quote) { m_command.id = quote; }

    bool OkEnabled() const;
    void Ok();

private:
    std::wstring FirstText() const;
    void SetFirstText(const std::wstring& text);
    void SetModifierRange();

    W8NpcScriptCommand& m_command;
    const NpcCommandContext& m_context;
    unsigned m_rows = 0;
    int m_itemKind = 1;
    std::wstring m_actionLabel;
    std::vector<std::wstring> m_actions;
    int m_action = -1;
    int m_min = 0;
    int m_max = 0;
    bool m_skillOnlyIfActive = false;
};
