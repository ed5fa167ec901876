#include "w8/npc/NpcPhraseListCommandController.h"

#include "app/StringTable.h"
#include "resources/StringIds.h"

namespace {
constexpr std::int32_t kFirstPhraseMarker = 100;
} // namespace

CNpcPhraseListCommandController::CNpcPhraseListCommandController(W8NpcScriptCommand& command,
                                                                 const NpcCommandContext& context)
    : mCommand(command) {
    if (Code() == 6) {
        mConditions = {LoadResString(kIdsPhraseFromSet), LoadResString(kIdsWrongPhrase),
                       LoadResString(kIdsOneOfPhrases)};
        mBlocks = ScriptBlockNames(context.kind, context.blockCount);
    }
    for (const W8NpcScriptEntry& entry : mCommand.entries)
        mPhrases.push_back(entry.text);
}

void CNpcPhraseListCommandController::SetCondition(int index) {
    if (index >= 0 && index < 3)
        mCommand.param = index + 1;
}

int CNpcPhraseListCommandController::Block() const {
    return mCommand.id >= 0 && std::size_t(mCommand.id) < mBlocks.size() ? mCommand.id : -1;
}

void CNpcPhraseListCommandController::SetBlock(int index) {
    if (index >= 0 && std::size_t(index) < mBlocks.size())
        mCommand.id = index;
}

bool CNpcPhraseListCommandController::AddPhrase(const std::wstring& text) {
    if (text.empty())
        return false;
    mPhrases.push_back(text);
    return true;
}

bool CNpcPhraseListCommandController::ModifyPhrase(int row, const std::wstring& text) {
    if (text.empty() || row < 0 || std::size_t(row) >= mPhrases.size())
        return false;
    mPhrases[std::size_t(row)] = text;
    return true;
}

void CNpcPhraseListCommandController::DeletePhrase(int row) {
    if (row >= 0 && std::size_t(row) < mPhrases.size())
        mPhrases.erase(mPhrases.begin() + row);
}

unsigned CNpcPhraseListCommandController::Ok() {
    if (Code() == 6 && mCommand.param != 3) {
        // Phrases only go with "One of the specified phrases".
        mCommand.entries.clear();
        return 0;
    }
    if (mPhrases.empty())
        return kIdsNeedPhrase;
    mCommand.entries.clear();
    for (std::size_t i = 0; i < mPhrases.size(); ++i)
        mCommand.entries.push_back({0, kFirstPhraseMarker + std::int32_t(i), mPhrases[i]});
    return 0;
}
