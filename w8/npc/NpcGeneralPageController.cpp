#include "w8/npc/NpcGeneralPageController.h"

#include "app/GameData.h"
#include "app/W8GameStore.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <cwctype>

using namespace W8NpcLayout;

const NpcNumberField kNpcNumberFields[6] = {
    {1856, kDropGold, 0, 1000000},    {1858, kInitialAttitude, 0, 100},
    {1859, kThreatEffect, -125, 125}, {1860, kFriendlyEffect, -125, 125},
    {1861, kMinBribe, 0, 10000},      {1862, kPartyLevelToRecruit, 0, 100}};

const NpcTypedByte kNpcTypedBytes[6] = {{1569, kCh6E},  {1571, kBt2CA}, {1572, kBt2CB},
                                        {1573, kBt2CC}, {1574, kBt2CE}, {1575, kBt2CF}};

const NpcNumberField* NpcGeneralPageController::NumberField(int buttonId) {
    for (const NpcNumberField& number : kNpcNumberFields)
        if (number.buttonId == buttonId)
            return &number;
    return nullptr;
}

bool NpcGeneralPageController::SetNumber(int buttonId, std::int64_t value) {
    const NpcNumberField* number = NumberField(buttonId);
    if (!number || !mEdit.HasRecord())
        return false;
    mEdit.Set(number->field, std::clamp<std::int64_t>(value, number->minimum, number->maximum));
    return true;
}

bool NpcGeneralPageController::SetTypedByte(int editId, const std::wstring& text) {
    const auto typed = std::find_if(std::begin(kNpcTypedBytes), std::end(kNpcTypedBytes),
                                    [editId](const NpcTypedByte& b) { return b.editId == editId; });
    if (typed == std::end(kNpcTypedBytes) || !mEdit.HasRecord())
        return false;
    std::size_t used = 0;
    long value = 0;
    try {
        value = std::stol(text, &used, 10);
    } catch (...) {
        return false;
    }
    while (used < text.size() && std::iswspace(wint_t(text[used])))
        ++used;
    const bool isSigned = typed->field.kind == RecordFieldKind::I8;
    if (used != text.size() || value < (isSigned ? -128 : 0) || value > (isSigned ? 127 : 255))
        return false;
    mEdit.Set(typed->field, value);
    return true;
}

NpcGeneralPageController::RenameResult NpcGeneralPageController::RenameScript(const std::wstring& newName) {
    std::wstring upper = newName;
    for (wchar_t& c : upper)
        c = wchar_t(std::towupper(wint_t(c)));
    if (!mEdit.HasRecord() || !mEdit.IsValidScriptName(upper))
        return RenameResult::kInvalid;
    const int codePage = mEdit.Store() ? mEdit.Store()->Settings().text.codePage : 1252;
    const std::string old = mEdit.GetScriptName();
    const std::wstring oldWide = vl::NarrowToWide(old, codePage);
    if (oldWide == upper)
        return RenameResult::kUnchanged;
    std::string narrow;
    vl::WideToNarrowCp(upper, codePage, narrow);
    std::wstring oldUpper = oldWide;
    for (wchar_t& c : oldUpper)
        c = wchar_t(std::towupper(wint_t(c)));
    mEdit.Edit().SetNarrow(kScript, narrow);
    mEdit.MarkModified();
    if (oldUpper == upper)
        return RenameResult::kCaseOnly;
    const bool copied = old.empty() || mEdit.CopyScripts(old, narrow);
    mEdit.MarkScriptPagesStale();
    return copied ? RenameResult::kRenamed : RenameResult::kCopyFailed;
}

NpcGeneralPageController::RecruitResult
NpcGeneralPageController::SetRecruitable(bool recruitable, const RecruitablePicker& pick) {
    if (!mEdit.HasRecord())
        return RecruitResult::kCancelled;
    if (!recruitable) {
        mEdit.Set(kRecruitable, 0);
        return RecruitResult::kCleared;
    }
    const NpcScriptFiles& files = mEdit.ScriptFiles();
    const std::string own = mEdit.GetScriptName();
    if (!files.loads || !files.loads(kRpcScript, own)) {
        int source = -1;
        if (!pick || !pick(source))
            return RecruitResult::kCancelled;
        const std::uint8_t* npc = mEdit.Store() ? mEdit.Store()->GetW8Npc(source) : nullptr;
        const std::string from = npc ? RecordView(npc, kFixedSize).GetNarrow(kScript) : std::string();
        if (from.empty() || !files.loads || !files.loads(kRpcScript, from))
            return RecruitResult::kSourceNotLoaded;
        // Written with the record, so Discard leaves no script behind.
        mEdit.QueueScriptCopy(kRpcScript, from, own);
    }
    mEdit.Set(kRecruitable, 1);
    mEdit.MarkModified();
    return RecruitResult::kSet;
}

std::vector<int> NpcGeneralPageController::MonstersOfNpc() const {
    std::vector<int> monsters;
    CGameData& data = mEdit.Data();
    const std::int64_t id = mEdit.Get(kId);
    for (int m = 0; m < data.GetMonsterCount(); ++m) {
        const std::uint8_t* record = data.GetMonster(m);
        if (!record)
            continue;
        RecordView monster(record, W8MonsterLayout::kSize);
        if ((monster.GetInt(W8MonsterLayout::kNpcFlags) & 1) && monster.GetInt(W8MonsterLayout::kNpc) == id)
            monsters.push_back(m);
    }
    return monsters;
}
