#include "w8/npc/NpcSimpleCommandController.h"

#include "app/EntityKinds.h"
#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"

#include <algorithm>
#include <climits>
#include <cwctype>

namespace {

constexpr int kGoldLimit = 1000000;
constexpr int kAttitudeLimit = 100;
constexpr int kTrainingLimit = 25;
constexpr int kSkillOnlyIfActive = 0x10000;

std::wstring Label(const std::wstring& word) {
    return vl::FormatW(L"&%s:", word);
}

bool UsesFlagAsModifier(int code) {
    return code == 7 || code == 35 || code == 36 || code == 38;
}

} // namespace

CNpcSimpleCommandController::CNpcSimpleCommandController(W8NpcScriptCommand& command,
                                                         const NpcCommandContext& context)
    : mCommand(command), mContext(context) {
    switch (Code()) {
    case 7:
    case 35:
        mRows = kRowAction | kRowModifier | (Code() == 7 ? kRowItem : kRowVariable);
        mItemKind = kEntityFact;
        LoadResStringList(kIdsOperations, mActions);
        if (mCommand.param < 10 || mCommand.param > 16)
            mCommand.param = 10;
        mAction = mCommand.param - 10;
        break;
    case 9:
    case 10:
        mRows = kRowItem | kRowAction;
        mActions = {LoadResString(kIdsGiveItem), LoadResString(kIdsTakeItem)};
        mAction = Code() == 10 ? 1 : 0;
        break;
    case 11:
    case 15:
        mRows = kRowItem | kRowAction;
        mActions = {LoadResString(kIdsAcceptItem), LoadResString(kIdsRejectItem)};
        mAction = Code() == 15 ? 1 : 0;
        break;
    case 13:
        mRows = kRowItem;
        mItemKind = kEntityRpc;
        break;
    case 16:
    case 17:
    case 18:
        mRows = kRowModifier;
        break;
    case 21:
        mRows = kRowItem | kRowModifier;
        mItemKind = kEntityNpc;
        break;
    case 22:
        mRows = kRowAction | kRowModifier;
        mActions = context.factions;
        mAction = FindScriptFactionIndex(FirstText(), context.names.factionCount);
        break;
    case 23:
        mRows = kRowAction;
        mActionLabel = Label(LoadResString(kIdsScriptBlock));
        mActions = ScriptBlockNames(context.kind, context.blockCount);
        mAction = mCommand.id;
        break;
    case 24:
        mRows = kRowQuote;
        break;
    case 25:
    case 26:
    case 27:
    case 28:
        mRows = kRowAction | kRowPhrase;
        for (int code = 25; code <= 28; ++code)
            mActions.push_back(GetNpcScriptCommandName(code, kCommandLongName));
        mAction = Code() - 25;
        break;
    case 36:
        mRows = kRowAction | kRowModifier;
        mActionLabel = Label(LoadResString(kIdsAttribute));
        mActions = context.attributes;
        mAction = mCommand.id;
        break;
    case 37:
        mRows = kRowPhrase;
        break;
    case 38:
        mRows = kRowAction | kRowModifier | kRowSkillBox;
        mActionLabel = Label(LoadResString(kIdsNpcSimpleCommandControllerSkill));
        mActions = context.skills;
        mAction = mCommand.id & 0xFFFF;
        mSkillOnlyIfActive = mCommand.id >= kSkillOnlyIfActive;
        break;
    case 39:
        mRows = kRowItem | kRowBehaviour;
        mItemKind = kEntityMonster;
        break;
    default:
        break;
    }
    if (mAction < 0 || std::size_t(mAction) >= mActions.size())
        mAction = -1;
    SetModifierRange();
}

std::wstring CNpcSimpleCommandController::ItemLabel() const {
    switch (mItemKind) {
    case kEntityRpc:
        return Label(LoadResString(kIdsRpc));
    case kEntityItem:
        return L"&Item:";
    default:
        return Label(GetEntityKindName(mItemKind, false));
    }
}

int CNpcSimpleCommandController::ItemIndex() const {
    if (Code() == 13 || Code() == 21)
        return mContext.names.npcByScript ? mContext.names.npcByScript(FirstText()) : -1;
    return mCommand.id;
}

std::wstring CNpcSimpleCommandController::ItemText() const {
    int index = ItemIndex();
    if (!mContext.names.entityName)
        return {};
    return mContext.names.entityName(index, mItemKind == kEntityRpc ? kEntityNpc : mItemKind);
}

void CNpcSimpleCommandController::SetItem(int index) {
    if (Code() == 13 || Code() == 21) {
        std::wstring script = mContext.npcScriptName ? mContext.npcScriptName(index) : std::wstring();
        if (!script.empty())
            SetFirstText(UpperCaseText((Code() == 13 ? L"rpc_" : L"npc_") + script));
        return;
    }
    mCommand.id = index;
}

void CNpcSimpleCommandController::SetAction(int index) {
    if (index < 0 || std::size_t(index) >= mActions.size())
        return;
    mAction = index;
    switch (Code()) {
    case 7:
    case 35:
        mCommand.param = index + 10;
        SetModifierRange();
        if (mCommand.flag > mMax)
            mCommand.flag = 0;
        break;
    case 9:
    case 10:
        mCommand.code = std::uint8_t(index == 0 ? 9 : 10);
        break;
    case 11:
    case 15:
        mCommand.code = std::uint8_t(index == 0 ? 11 : 15);
        break;
    case 25:
    case 26:
    case 27:
    case 28:
        mCommand.code = std::uint8_t(25 + index);
        break;
    case 22:
        SetFirstText(GetScriptFactionIdentifier(index));
        break;
    case 23:
    case 36:
        mCommand.id = index;
        break;
    case 38:
        mCommand.id = index | (mCommand.id & ~0xFFFF);
        break;
    default:
        break;
    }
}

std::wstring CNpcSimpleCommandController::PhraseLabel() const {
    return Code() == 37 ? Label(LoadResString(kIdsTrigger)) : L"&Phrase:";
}

void CNpcSimpleCommandController::SetBehaviourScriptFile(const std::wstring& name) {
    SetFirstText(name.empty() ? std::wstring() : name + L".msf");
}

void CNpcSimpleCommandController::SetModifierRange() {
    switch (Code()) {
    case 7:
    case 35: {
        bool bit = mCommand.param == 13 || mCommand.param == 14;
        mMin = 0;
        mMax = bit ? (Code() == 7 ? 7 : 31) : (Code() == 7 ? 255 : INT_MAX);
        break;
    }
    case 16:
    case 17:
    case 18:
        mMin = 0;
        mMax = kGoldLimit;
        break;
    case 21:
    case 22:
        mMin = -kAttitudeLimit;
        mMax = kAttitudeLimit;
        break;
    case 36:
    case 38:
        mMin = -kTrainingLimit;
        mMax = kTrainingLimit;
        break;
    default:
        mMin = mMax = 0;
        break;
    }
}

std::wstring CNpcSimpleCommandController::ModifierLabel() const {
    switch (Code()) {
    case 7:
    case 35:
        return Label(LoadResString(
            mCommand.param == 13 || mCommand.param == 14 ? kIdsBit : kIdsNpcSimpleCommandControllerValue));
    case 16:
    case 18:
        return Label(LoadResString(kIdsNpcSimpleCommandControllerGold));
    case 17:
        return Label(LoadResString(kIdsExp));
    default:
        return L"&Modifier:";
    }
}

CNpcSimpleCommandController::ModifierEditor CNpcSimpleCommandController::ModifierEditorKind() const {
    if (Code() != 7 && Code() != 35)
        return ModifierEditor::Number;
    if (mCommand.param == 13 || mCommand.param == 14)
        return ModifierEditor::Bit;
    if (mCommand.param == 15 || mCommand.param == 16)
        return ModifierEditor::Mask;
    return ModifierEditor::Number;
}

int CNpcSimpleCommandController::Modifier() const {
    return UsesFlagAsModifier(Code()) ? mCommand.flag : mCommand.id;
}

void CNpcSimpleCommandController::SetModifier(int value) {
    int clamped = std::clamp(value, mMin, mMax);
    if (ModifierEditorKind() == ModifierEditor::Mask)
        clamped = Code() == 7 ? (value & 0xFF) : value; // a mask of 8 or 32 bits
    (UsesFlagAsModifier(Code()) ? mCommand.flag : mCommand.id) = clamped;
}

std::wstring CNpcSimpleCommandController::QuoteText() const {
    return vl::FormatW(LoadResString(kIdsPcQuote), FormatPCQuoteName(mCommand.id));
}

bool CNpcSimpleCommandController::OkEnabled() const {
    if (Shows(kRowPhrase) || Shows(kRowVariable) || Shows(kRowBehaviour))
        return !FirstText().empty();
    return true;
}

void CNpcSimpleCommandController::Ok() {
    if (Code() == 38)
        mCommand.id = (mCommand.id & 0xFFFF) | (mSkillOnlyIfActive ? kSkillOnlyIfActive : 0);
}

std::wstring CNpcSimpleCommandController::FirstText() const {
    return mCommand.entries.empty() ? std::wstring() : mCommand.entries[0].text;
}

void CNpcSimpleCommandController::SetFirstText(const std::wstring& text) {
    if (mCommand.entries.empty())
        mCommand.entries.push_back({0, 0, text});
    else
        mCommand.entries[0].text = text;
}
