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

    int Code() const { return mCommand.code; }
    unsigned Rows() const { return mRows; }
    bool Shows(Row row) const { return (mRows & row) != 0; }

    // Item row: the entity kind picked, its label and the entity shown (-1 none).
    int ItemKind() const { return mItemKind; }
    std::wstring ItemLabel() const;
    int ItemIndex() const;
    std::wstring ItemText() const;
    // The picked entity: an NPC fills the entry of codes 13 and 21, anything else the ID.
    void SetItem(int index);

    const std::wstring& ActionLabel() const { return mActionLabel; }
    const std::vector<std::wstring>& Actions() const { return mActions; }
    int Action() const { return mAction; }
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
    int ModifierMin() const { return mMin; }
    int ModifierMax() const { return mMax; }
    ModifierEditor ModifierEditorKind() const;
    int ModifierBits() const { return Code() == 7 ? 8 : 32; }
    int Modifier() const;
    // Clamped to the row's range.
    void SetModifier(int value);

    bool SkillOnlyIfActive() const { return mSkillOnlyIfActive; }
    void SetSkillOnlyIfActive(bool on) { mSkillOnlyIfActive = on; }

    int Quote() const { return mCommand.id; }
    std::wstring QuoteText() const;
    void SetQuote(int quote) { mCommand.id = quote; }

    bool OkEnabled() const;
    void Ok();

private:
    std::wstring FirstText() const;
    void SetFirstText(const std::wstring& text);
    void SetModifierRange();

    W8NpcScriptCommand& mCommand;
    const NpcCommandContext& mContext;
    unsigned mRows = 0;
    int mItemKind = 1;
    std::wstring mActionLabel;
    std::vector<std::wstring> mActions;
    int mAction = -1;
    int mMin = 0;
    int mMax = 0;
    bool mSkillOnlyIfActive = false;
};
