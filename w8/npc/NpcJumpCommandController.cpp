#include "w8/npc/NpcJumpCommandController.h"

#include "app/EntityKinds.h"
#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"

#include <cwctype>

namespace {

int Selected(int index, std::size_t count) {
    return index >= 0 && std::size_t(index) < count ? index : -1;
}

} // namespace

CNpcJumpCommandController::CNpcJumpCommandController(W8NpcScriptCommand& command,
                                                     const NpcCommandContext& context)
    : mCommand(command), mContext(context) {
    if (Code() == 3)
        NormalizeFactJumpConditions(mCommand);
    if (Code() == 40)
        mActions = {LoadResStringPart(kIdsJumpActions, 0)};
    else if (Code() == 1)
        LoadResStringList(kIdsCameFromActions, mActions);
    else
        LoadResStringList(kIdsJumpActions, mActions);

    if (mCommand.flag & 1)
        mAction = mCommand.param == 4 ? kAnotherScript : kThisScript;
    else
        mAction = Code() == 1 ? -1 : kRandom;
    if (Code() == 40)
        mAction = kThisScript;

    mScripts.push_back(LoadResString(kIdsThisScript));
    mScripts.insert(mScripts.end(), context.scriptNames.begin(), context.scriptNames.end());
    if (mCommand.entries.size() % 2 == 1 && Code() != 40)
        for (std::size_t i = 1; i < mScripts.size(); ++i)
            if (SameTextIgnoringCase(mScripts[i], mCommand.entries[0].text))
                mScript = int(i);

    if (Code() == 40 && !mCommand.entries.empty()) {
        mVariable = mCommand.entries[0].text;
        mTest = Selected(mCommand.entries[0].value - 10, 8) < 0 ? 0 : mCommand.entries[0].value - 10;
    }
    if (Code() == 40)
        mValue = mCommand.param;

    mBlocksTo = ScriptBlockNames(context.kind, context.blockCount);
    FillBlocks();
    mBlock = Selected(mCommand.id, mBlocks.size());
    mBlockTo = Selected(mCommand.param, mBlocksTo.size());
    mFlagChecked = Code() != 1 && mCommand.flag == 3;

    if (Code() == 3)
        for (std::size_t i = FirstFactJumpPair(mCommand); i + 1 < mCommand.entries.size(); i += 2)
            mConditions.push_back({mCommand.entries[i].value, mCommand.entries[i + 1].value});
    SetAction(mAction);
}

void CNpcJumpCommandController::SetAction(int action) {
    mAction = action;
    if (mAction != kAnotherScript && mScript != 0) {
        mScript = 0;
        FillBlocks();
    }
}

void CNpcJumpCommandController::SetScript(int index) {
    mScript = Selected(index, mScripts.size()) < 0 ? 0 : index;
    FillBlocks();
}

void CNpcJumpCommandController::FillBlocks() {
    if (mScript == 0) {
        mBlocks = ScriptBlockNames(mContext.kind, mContext.blockCount);
    } else {
        int kind = 0;
        int count = 0;
        // A script that cannot be loaded leaves the list as it was.
        if (!mContext.scriptInfo || !mContext.scriptInfo(mScripts[std::size_t(mScript)], kind, count))
            return;
        mBlocks = ScriptBlockNames(kind, count);
    }
    mBlock = Selected(mBlock, mBlocks.size());
}

std::wstring CNpcJumpCommandController::ConditionText(std::size_t row) const {
    const NpcFactCondition& c = mConditions.at(row);
    return vl::FormatW(L"%s %i", GetConditionTestText((c.condition >> 8) & 0xFF), c.condition & 0xFF);
}

void CNpcJumpCommandController::SetConditionRow(int row, NpcFactCondition condition) {
    if (row < 0 || std::size_t(row) >= mConditions.size())
        mConditions.push_back(condition);
    else
        mConditions[std::size_t(row)] = condition;
}

void CNpcJumpCommandController::DeleteConditionRow(int row) {
    if (row >= 0 && std::size_t(row) < mConditions.size())
        mConditions.erase(mConditions.begin() + row);
}

unsigned CNpcJumpCommandController::Ok() {
    if (Code() == 3 && mConditions.empty())
        return kIdsNeedCondition;
    if (mAction == kRandom && mBlockTo < mBlock)
        return kIdsBlockToBeforeBlock;
    if (mBlock >= 0)
        mCommand.id = mBlock;
    switch (mAction) {
    case kAnotherScript:
        mCommand.param = 4;
        mCommand.flag = 1;
        break;
    case kRandom:
        mCommand.param = mBlockTo;
        mCommand.flag = 2;
        break;
    case kThisScript:
        mCommand.param = 0;
        mCommand.flag = mFlagChecked ? 3 : 1;
        break;
    default:
        break;
    }
    if (Code() == 3) {
        mCommand.entries.clear();
        for (const NpcFactCondition& c : mConditions) {
            mCommand.entries.push_back({c.fact, 0, {}});
            mCommand.entries.push_back({c.condition, 0, {}});
        }
    }
    if (Code() == 40) {
        mCommand.entries = {{mTest + 10, 0, mVariable}};
        mCommand.param = mValue;
        return 0;
    }
    std::wstring script =
        mScript > 0 && mAction == kAnotherScript ? mScripts[std::size_t(mScript)] : std::wstring();
    bool odd = mCommand.entries.size() % 2 == 1;
    if (!script.empty()) {
        if (odd)
            mCommand.entries[0].text = script;
        else
            mCommand.entries.insert(mCommand.entries.begin(), {0, 0, script});
    } else if (odd) {
        mCommand.entries.erase(mCommand.entries.begin());
    }
    return 0;
}
