/*
 * Turns input from the general page into changes of the controller's working copy. Numbers picked
 * by button are clamped to their range, while typed bytes are refused when they do not fit.
 * Renaming and the recruitable flag also involve script files: a rename copies them at once, while
 * a borrowed recruit script waits for Apply. The monster list is only read, to find those tied to
 * the shown NPC.
 */
#include "w8/npc/NpcGeneralPageController.h"

#include "app/GameData.h"
#include "app/W8GameStore.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <cwctype>

using namespace W8NpcLayout;

// Each row ties a button id to a record field and the lowest and highest value it accepts.
const NpcNumberField kNpcNumberFields[6] = {
    {1856, kDropGold, 0, 1000000},    {1858, kInitialAttitude, 0, 100},
    {1859, kThreatEffect, -125, 125}, {1860, kFriendlyEffect, -125, 125},
    {1861, kMinBribe, 0, 10000},      {1862, kPartyLevelToRecruit, 0, 100}};

// No limits are listed, because SetTypedByte derives them from the field's kind.
const NpcTypedByte kNpcTypedBytes[6] = {{1569, kCh6E},  {1571, kBt2CA}, {1572, kBt2CB},
                                        {1573, kBt2CC}, {1574, kBt2CE}, {1575, kBt2CF}};

const NpcNumberField* NpcGeneralPageController::NumberField(int buttonId) {
    for (const NpcNumberField& number : kNpcNumberFields)
        if (number.buttonId == buttonId)
            return &number;
    return nullptr;
}

// Out-of-range values are clamped, not refused: -300 for button 1859 stores -125. False means an
// unknown button or no record.
bool NpcGeneralPageController::SetNumber(int buttonId, std::int64_t value) {
    const NpcNumberField* number = NumberField(buttonId);
    if (!number || !m_edit.HasRecord())
        return false;
    m_edit.Set(number->field, std::clamp<std::int64_t>(value, number->minimum, number->maximum));
    return true;
}

bool NpcGeneralPageController::SetTypedByte(int editId, const std::wstring& text) {
    const auto typed = std::find_if(std::begin(kNpcTypedBytes), std::end(kNpcTypedBytes),
                                    [editId](const NpcTypedByte& b) { return b.editId == editId; });
    if (typed == std::end(kNpcTypedBytes) || !m_edit.HasRecord())
        return false;
    std::size_t used = 0;
    long value = 0;
    // std::stol throws when there are no digits or the number does not fit a long; both count as
    // invalid input.
    try {
        value = std::stol(text, &used, 10);
    } catch (...) {
        return false;
    }
    // std::stol skips leading blanks itself, so only trailing ones are passed over here: " 12 " is
    // accepted, "12x" is not.
    while (used < text.size() && std::iswspace(wint_t(text[used])))
        ++used;
    // A signed field takes -128 to 127 and the others 0 to 255, so "200" is valid only for an
    // unsigned one.
    const bool isSigned = typed->field.kind == RecordFieldKind::I8;
    if (used != text.size() || value < (isSigned ? -128 : 0) || value > (isSigned ? 127 : 255))
        return false;
    m_edit.Set(typed->field, value);
    return true;
}

// Names are compared and stored in upper case. For a stored "Ode", typing "ode" gives "ODE", which
// differs from the stored spelling but not from its upper case, so only the record changes and no
// file is copied.
NpcGeneralPageController::RenameResult NpcGeneralPageController::RenameScript(const std::wstring& newName) {
    std::wstring upper = newName;
    for (wchar_t& c : upper)
        c = wchar_t(std::towupper(wint_t(c)));
    if (!m_edit.HasRecord() || !m_edit.IsValidScriptName(upper))
        return RenameResult::kInvalid;
    const int codePage = m_edit.Store() ? m_edit.Store()->Settings().text.codePage : 1252;
    const std::string old = m_edit.GetScriptName();
    const std::wstring oldWide = vl::NarrowToWide(old, codePage);
    if (oldWide == upper)
        return RenameResult::kUnchanged;
    std::string narrow;
    // The result needs no check: IsValidScriptName has already converted the same text with the
    // same code page.
    vl::WideToNarrowCp(upper, codePage, narrow);
    std::wstring oldUpper = oldWide;
    for (wchar_t& c : oldUpper)
        c = wchar_t(std::towupper(wint_t(c)));
    m_edit.Edit().SetNarrow(kScript, narrow);
    // Edit writes straight into the buffer without touching the modified flag, so it is raised
    // here.
    m_edit.MarkModified();
    if (oldUpper == upper)
        return RenameResult::kCaseOnly;
    const bool copied = old.empty() || m_edit.CopyScripts(old, narrow);
    // The record has its new name even when a copy failed, so the pages must load again in both
    // cases.
    m_edit.MarkScriptPagesStale();
    return copied ? RenameResult::kRenamed : RenameResult::kCopyFailed;
}

NpcGeneralPageController::RecruitResult
NpcGeneralPageController::SetRecruitable(bool recruitable, const RecruitablePicker& pick) {
    if (!m_edit.HasRecord())
        return RecruitResult::kCancelled;
    if (!recruitable) {
        m_edit.Set(kRecruitable, 0);
        return RecruitResult::kCleared;
    }
    const NpcScriptFiles& files = m_edit.ScriptFiles();
    const std::string own = m_edit.GetScriptName();
    if (!files.loads || !files.loads(kRpcScript, own)) {
        int source = -1;
        if (!pick || !pick(source))
            return RecruitResult::kCancelled;
        const std::uint8_t* npc = m_edit.Store() ? m_edit.Store()->GetW8Npc(source) : nullptr;
        const std::string from = npc ? RecordView(npc, kFixedSize).GetNarrow(kScript) : std::string();
        if (from.empty() || !files.loads || !files.loads(kRpcScript, from))
            return RecruitResult::kSourceNotLoaded;
        // Written with the record, so Discard leaves no script behind.
        m_edit.QueueScriptCopy(kRpcScript, from, own);
    }
    m_edit.Set(kRecruitable, 1);
    // Set does nothing when the flag is already 1, yet a script copy may just have been queued, so
    // the record is marked modified in any case.
    m_edit.MarkModified();
    return RecruitResult::kSet;
}

std::vector<int> NpcGeneralPageController::MonstersOfNpc() const {
    std::vector<int> monsters;
    CGameData& data = m_edit.Data();
    const std::int64_t id = m_edit.Get(kId);
    for (int m = 0; m < data.GetMonsterCount(); ++m) {
        const std::uint8_t* record = data.GetMonster(m);
        if (!record)
            continue;
        RecordView monster(record, W8MonsterLayout::kSize);
        // The NPC number counts only when bit 0 of the flags is set; without the bit, a monster
        // whose number happens to equal the id is left out.
        if ((monster.GetInt(W8MonsterLayout::kNpcFlags) & 1) && monster.GetInt(W8MonsterLayout::kNpc) == id)
            monsters.push_back(m);
    }
    return monsters;
}
