/*
 * Edits the phrases of a command in a separate list, while the condition and the target block are
 * written to the command at once by their setters. Only Ok() moves the phrases into the command's
 * entries, so until then adding, changing or deleting a row leaves those entries alone. The
 * command is held by reference and must outlive the controller.
 */
#include "w8/npc/NpcPhraseListCommandController.h"

#include "app/StringTable.h"
#include "resources/StringIds.h"

namespace {
// Phrases are numbered upwards from here in list order, so the third one gets 102.
constexpr std::int32_t kFirstPhraseMarker = 100;
} // namespace

CNpcPhraseListCommandController::CNpcPhraseListCommandController(W8NpcScriptCommand& command,
                                                                 const NpcCommandContext& context)
    : m_command(command) {
    if (Code() == 6) {
        m_conditions = {LoadResString(kIdsPhraseFromSet), LoadResString(kIdsWrongPhrase),
                        LoadResString(kIdsOneOfPhrases)};
        m_blocks = ScriptBlockNames(context.kind, context.blockCount);
    }
    for (const W8NpcScriptEntry& entry : m_command.entries)
        m_phrases.push_back(entry.text);
}

void CNpcPhraseListCommandController::SetCondition(int index) {
    if (index >= 0 && index < 3)
        m_command.param = index + 1;
}

// For codes other than 6 the block list is empty, so this gives -1 and SetBlock() does nothing.
int CNpcPhraseListCommandController::Block() const {
    return m_command.id >= 0 && std::size_t(m_command.id) < m_blocks.size() ? m_command.id : -1;
}

void CNpcPhraseListCommandController::SetBlock(int index) {
    if (index >= 0 && std::size_t(index) < m_blocks.size())
        m_command.id = index;
}

bool CNpcPhraseListCommandController::AddPhrase(const std::wstring& text) {
    if (text.empty())
        return false;
    m_phrases.push_back(text);
    return true;
}

bool CNpcPhraseListCommandController::ModifyPhrase(int row, const std::wstring& text) {
    if (text.empty() || row < 0 || std::size_t(row) >= m_phrases.size())
        return false;
    m_phrases[std::size_t(row)] = text;
    return true;
}

void CNpcPhraseListCommandController::DeletePhrase(int row) {
    if (row >= 0 && std::size_t(row) < m_phrases.size())
        m_phrases.erase(m_phrases.begin() + row);
}

unsigned CNpcPhraseListCommandController::Ok() {
    if (Code() == 6 && m_command.param != 3) {
        // Phrases only go with "One of the specified phrases".
        m_command.entries.clear();
        return 0;
    }
    // Checked before the entries are cleared, so a refusal keeps the old ones.
    if (m_phrases.empty())
        return kIdsNeedPhrase;
    m_command.entries.clear();
    // Entries are rebuilt from the texts alone and numbered afresh, so a deleted row leaves no
    // gap.
    for (std::size_t i = 0; i < m_phrases.size(); ++i)
        m_command.entries.push_back({0, kFirstPhraseMarker + std::int32_t(i), m_phrases[i]});
    return 0;
}
