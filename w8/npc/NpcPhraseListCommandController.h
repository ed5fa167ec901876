#pragma once
// The rules of the phrase-list command dialog (codes 4, 5, 6 and 19): the phrases, and for an Action
// Choice Jump (6) its condition and target block. OK writes the working command.

#include "w8/npc/NpcCommandContext.h"

#include <string>
#include <vector>

class CNpcPhraseListCommandController {
public:
    CNpcPhraseListCommandController(W8NpcScriptCommand& command, const NpcCommandContext& context);

    int Code() const { return m_command.code; }
    // Code 6 only: the three conditions (Param 1, 2, 3) and the blocks of this script.
    bool ChoiceShown() const { return Code() == 6; }
    const std::vector<std::wstring>& Conditions() const { return m_conditions; }
    int Condition() const { return m_command.param - 1; } // -1: none
    void SetCondition(int index);
    const std::vector<std::wstring>& Blocks() const { return m_blocks; }
    int Block() const;
    void SetBlock(int index);

    bool ListEnabled() const { return Code() != 6 || m_command.param == 3; }
    const std::vector<std::wstring>& Phrases() const { return m_phrases; }
    // Empty texts are not phrases; false for them and for a row that does not exist.
    bool AddPhrase(const std::wstring& text);
    bool ModifyPhrase(int row, const std::wstring& text);
    void DeletePhrase(int row);

    // Writes the command; 651 keeps the dialog open (no phrase).
    unsigned Ok();

private:
    W8NpcScriptCommand& m_command;
    std::vector<std::wstring> m_conditions;
    std::vector<std::wstring> m_blocks;
    std::vector<std::wstring> m_phrases;
};
