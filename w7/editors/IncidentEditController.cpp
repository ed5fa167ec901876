/*
 * Edits one incident at a time in m_record, a zero-padded copy of the stored bytes. Load fills the
 * copy, the field and slot setters change it and mark it modified only on a real difference, and
 * Apply writes it back. Script commands take another path: they are read from and written to the
 * store directly, without touching m_record or the modified mark. Searches for script block use
 * combine the store's other incidents with the working copy of the current one. Following jumps
 * keeps a stack of slots, which Load and RecreateFrom empty.
 */
#include "w7/editors/IncidentEditController.h"

#include "app/GameData.h"
#include "browsers/RecordCreation.h"
#include "browsers/RecordSetters.h"
#include "platform/FormatW.h"
#include "w7/media/TextDatabase.h"

#include <algorithm>
#include <cstring>
#include <set>

CIncidentEditController::CIncidentEditController(CGameData& data) : m_data(data) {
    if (!data.IsW6W7())
        return;
    m_game = data.GetGameKind();
    m_layout = data.GetW7Layout();
    // The buffer takes the larger of the stored record size and the layout's own size, so the
    // layout's fields fit even when the store's records are shorter. StoredSize then limits every
    // copy to and from the store.
    const int size = std::max(data.GetRecordSize(W7Table::Incidents), W7Incident::kSize[int(m_layout)]);
    m_record.assign(std::size_t(size), 0);
    ReadNames(GetCount());
}

std::size_t CIncidentEditController::StoredSize() const {
    // A negative record size counts as 0, so nothing is copied instead of the cast turning it into
    // a huge length.
    return std::min(m_record.size(), std::size_t(std::max(m_data.GetRecordSize(W7Table::Incidents), 0)));
}

int CIncidentEditController::GetCount() const {
    return IsUsable() ? m_data.GetIncidentCount() : 0;
}

int CIncidentEditController::GetScriptCount() const {
    return IsUsable() ? m_data.GetScriptCount() : 0;
}

// ---- the record ----

void CIncidentEditController::Load(int incident) {
    if (!IsUsable())
        return;
    m_index = incident;
    // Cleared first because the copy below may cover only part of the buffer, or not happen at
    // all; otherwise bytes of the previous incident would show through.
    std::fill(m_record.begin(), m_record.end(), std::uint8_t(0));
    if (const std::uint8_t* stored = m_data.GetIncident(incident))
        std::copy(stored, stored + StoredSize(), m_record.begin());
    m_modified = false;
    m_backStack.clear();
}

bool CIncidentEditController::Apply() {
    // m_modified stays as it was when the store refuses, so the edits remain pending and can be
    // applied again.
    if (!IsUsable() || !m_data.SetIncidentRecord(m_index, m_record.data(), StoredSize()))
        return false;
    TakeAppliedName();
    m_modified = false;
    return true;
}

bool CIncidentEditController::RecreateFrom(int source) {
    const std::uint8_t* stored = IsUsable() ? m_data.GetIncident(source) : nullptr;
    if (!stored)
        return false;
    // Only the bytes change, not m_index, so a later Apply writes the source's contents over the
    // current incident.
    std::copy(stored, stored + StoredSize(), m_record.begin());
    m_modified = true;
    m_backStack.clear();
    return true;
}

int CIncidentEditController::CreateFrom(int source) {
    if (!IsUsable())
        return -1;
    const int created = NewIncidentFrom(m_data, source);
    if (created < 0)
        return -1;
    // Names stay indexed by incident, also for incidents another editor added meanwhile.
    CatchUpNames(GetCount(), false);
    // Moves the editor to the new incident; the working copy of the previous one is replaced.
    Load(created);
    return created;
}

bool CIncidentEditController::CatchUpWithStore() {
    // A modified record yields no pointer here, so pending edits win over changes made to the
    // store elsewhere.
    const std::uint8_t* stored = IsUsable() && !m_modified ? m_data.GetIncident(m_index) : nullptr;
    if (!stored || std::equal(stored, stored + StoredSize(), m_record.begin()))
        return false;
    Load(m_index);
    return true;
}

std::wstring CIncidentEditController::DisplayName() const {
    return FormatRecordName(GetName(), m_data.GetGameLanguage());
}

std::wstring CIncidentEditController::StoredNameOf(int incident) const {
    const std::uint8_t* record = IsUsable() ? m_data.GetIncident(incident) : nullptr;
    if (!record)
        return {};
    // Read from the store and not from the working copy, so a name not yet applied does not appear
    // here.
    return FormatRecordName(W7RecordRef(record, StoredSize(), m_layout).GetText(W7Incident::kName),
                            m_data.GetGameLanguage());
}

void CIncidentEditController::SetName(const std::string& name) {
    // Cut before the comparison, so a name that differs only after its 15th character does not
    // mark the record modified.
    const std::string kept = name.substr(0, kNameLength);
    if (GetName() != kept) {
        Ref().SetText(W7Incident::kName, kept);
        MarkModified();
    }
}

// ---- fields ----

const W7Field& CIncidentEditController::FieldOf(IncidentNumber number) const {
    switch (number) {
    case IncidentNumber::Picture:
        return W7Incident::kPicture;
    case IncidentNumber::Level:
        return W7Incident::kLevel;
    case IncidentNumber::Sound:
        return W7Incident::kSound;
    case IncidentNumber::SellPercent:
        return W7Incident::kSellPrice;
    case IncidentNumber::BuyPercent:
        return W7Incident::kBuyPrice;
    case IncidentNumber::WanderNpc:
        return W7Incident::kWanderNpc;
    case IncidentNumber::StartOrder:
        return W7Incident::kStartOrder;
    case IncidentNumber::MoneyToSteal:
        return W7Incident::kMoneyToSteal;
    case IncidentNumber::Bt88:
        return W7Incident::kBt88;
    // Leaves the switch for the shared return below, which also gives the function a result on
    // every path.
    case IncidentNumber::Bt8A:
        break;
    }
    return W7Incident::kBt8A;
}

IncidentLimit CIncidentEditController::GetLimit(IncidentNumber number) const {
    switch (number) {
    case IncidentNumber::Picture:
    case IncidentNumber::Sound:
        return {0, 99};
    case IncidentNumber::Level:
    case IncidentNumber::Bt88:
    case IncidentNumber::Bt8A:
        return {0, 255};
    case IncidentNumber::SellPercent:
    case IncidentNumber::BuyPercent:
        return {0, 32000};
    case IncidentNumber::WanderNpc:
        return {-1, 100};
    case IncidentNumber::StartOrder:
        return {0, kIncidentSlots - 1};
    case IncidentNumber::MoneyToSteal:
        break;
    }
    // MoneyToSteal gets the full 32-bit range, so clamping never alters it.
    return {INT32_MIN, INT32_MAX};
}

int CIncidentEditController::GetNumber(IncidentNumber number, int element) const {
    const int stored = Ref().Get(FieldOf(number), element);
    // Undoes the shift that SetNumber applies: in W7 Gold a stored 6 reads as 5, while 0 stays 0.
    if (number == IncidentNumber::Sound && m_game == GameKind::W7Gold && stored > 0)
        return stored - 1;
    return stored;
}

int CIncidentEditController::SetNumber(IncidentNumber number, int value, int element) {
    const IncidentLimit limit = GetLimit(number);
    const int kept = std::clamp(value, limit.low, limit.high);
    // The limit applies to the shown number and the shift comes after it, so in W7 Gold a sound of
    // 99 is stored as 100 and 0 remains 0.
    const int stored =
        number == IncidentNumber::Sound && m_game == GameKind::W7Gold && kept > 0 ? kept + 1 : kept;
    if (Ref().Get(FieldOf(number), element) != stored) {
        Ref().Set(FieldOf(number), stored, element);
        MarkModified();
    }
    return kept;
}

bool CIncidentEditController::Spin(IncidentNumber number, bool up, int element) {
    const int before = GetNumber(number, element);
    const IncidentLimit limit = GetLimit(number);
    // A stored value outside the limit jumps to the nearest bound on the first click in either
    // direction: a picture of 120 becomes 99 both for up and for down.
    const int next = std::clamp(before + (up ? 1 : -1), limit.low, limit.high);
    if (next == before)
        return false;
    SetNumber(number, next, element);
    return true;
}

void CIncidentEditController::SetFlag(int bit, bool on) {
    const int flags = Ref().Get(W7Incident::kFlags);
    // With flags 6, switching bit 4 off gives 2 and switching bit 8 on gives 14.
    const int next = on ? flags | bit : flags & ~bit;
    if (next != flags) {
        Ref().Set(W7Incident::kFlags, next);
        MarkModified();
    }
}

void CIncidentEditController::SetField(const W7Field& field, int value) {
    if (Ref().Get(field) != value) {
        Ref().Set(field, value);
        MarkModified();
    }
}

namespace {

// Where reaction `action` starts in the record; -1 outside the eight.
int ActionOffset(W7Layout layout, int action) {
    const int g = int(layout);
    if (action < 0 || action >= W7Incident::kActions[g].count)
        return -1;
    // Reactions lie one after another, so number 2 starts two entry sizes after the first.
    return W7Incident::kActions[g].offset + W7Incident::kActions[g].size * action;
}

constexpr std::size_t kActionSize = W7IncidentAction::kSize[0];

} // namespace

// An action outside the record gives a block of zeros of the usual length, so callers can always
// read kActionSize bytes.
std::vector<std::uint8_t> CIncidentEditController::GetAction(int action) const {
    std::vector<std::uint8_t> bytes(kActionSize, 0);
    if (const int at = ActionOffset(m_layout, action); at >= 0)
        std::copy_n(m_record.begin() + at, kActionSize, bytes.begin());
    return bytes;
}

void CIncidentEditController::SetAction(int action, const std::uint8_t* bytes) {
    const int at = ActionOffset(m_layout, action);
    // The caller must supply kActionSize bytes. An action out of range is ignored, and identical
    // bytes do not mark the record modified.
    if (at < 0 || std::memcmp(m_record.data() + at, bytes, kActionSize) == 0)
        return;
    std::memcpy(m_record.data() + at, bytes, kActionSize);
    MarkModified();
}

// ---- script slots ----

void CIncidentEditController::SetSlotBlock(int slot, int block) {
    if (slot < 0 || slot >= kIncidentSlots)
        return;
    if (SlotBlock(slot) != block) {
        Ref().Set(W7Incident::kScriptSlots, block, slot);
        MarkModified();
    }
}

std::wstring CIncidentEditController::SlotRowText(int slot) const {
    const int block = SlotBlock(slot);
    std::wstring text = vl::FormatW(L"Script Slot %.2i  -> Script Block [%i]", slot, block);
    if (!IsBlock(block))
        text += L" (no such block)";
    return text;
}

// Marks each block that some slot runs, then takes the first unmarked one: with 0, 1 and 3 in use
// it returns 2. Appending a block changes the store at once, but the slot itself is left for the
// caller to set.
int CIncidentEditController::FindFirstUnusedBlock() {
    if (!IsUsable())
        return -1;
    const int blocks = GetScriptCount();
    std::vector<bool> used(std::size_t(std::max(blocks, 0)), false);
    auto mark = [&](const W7RecordRef& incident) {
        for (int slot = 0; slot < kIncidentSlots; ++slot) {
            const int block = incident.Get(W7Incident::kScriptSlots, slot);
            // Slot words may name blocks the scenario lacks; those are skipped, as they would
            // index outside the vector.
            if (block >= 0 && block < blocks)
                used[std::size_t(block)] = true;
        }
    };
    // The stored version of the current incident is left out, since its working copy may already
    // have freed or taken blocks; that copy is marked separately below.
    for (int i = 0; i < m_data.GetIncidentCount(); ++i)
        if (i != m_index)
            if (const std::uint8_t* record = m_data.GetIncident(i))
                mark(W7RecordRef(record, StoredSize(), m_layout));
    mark(Ref());
    // Block 0 stands for an unused slot, so it is never offered.
    for (int block = 1; block < blocks; ++block)
        if (!used[std::size_t(block)])
            return block;
    return NewScriptRecord(m_data);
}

std::vector<int> CIncidentEditController::OtherIncidentsUsing(int block) const {
    std::vector<int> found;
    for (int i = 0; IsUsable() && i < m_data.GetIncidentCount(); ++i) {
        if (i == m_index)
            continue;
        const std::uint8_t* record = m_data.GetIncident(i);
        if (!record)
            continue;
        const W7RecordRef incident(record, StoredSize(), m_layout);
        for (int slot = 0; slot < kIncidentSlots; ++slot)
            if (incident.Get(W7Incident::kScriptSlots, slot) == block) {
                found.push_back(i);
                // One matching slot is enough; going on would list the incident again for each
                // further slot with the same block.
                break;
            }
    }
    return found;
}

int CIncidentEditController::StartSlot(int pendingRef, bool& found) const {
    found = false;
    int slot = -1;
    if (pendingRef >= 0)
        for (int s = 0; s < kIncidentSlots; ++s)
            if (SlotBlock(s) == pendingRef / kScriptCommands)
                slot = s;
    if (slot >= 0) {
        found = true;
        return slot;
    }
    const int first = Ref().Get(W7Incident::kStartOrder, 0);
    // A start-order value of 20 or more names no slot and falls back to slot 0.
    return first < kIncidentSlots ? first : 0;
}

// ---- script commands ----

bool CIncidentEditController::ReadCommand(int block, int position, ScriptCommand& command) const {
    if (!IsBlock(block) || position < 0 || position >= kScriptCommands)
        return false;
    const std::uint8_t* record = m_data.GetScriptRecord(block);
    // Each command takes four bytes, so position 7 needs a record of at least 32. On failure the
    // caller's command is left untouched.
    if (!record || m_data.GetRecordSize(W7Table::Scripts) < (position + 1) * 4)
        return false;
    command = ScriptCommand::FromBytes(record + position * 4);
    return true;
}

bool CIncidentEditController::WriteCommand(int block, int position, const ScriptCommand& command) {
    if (!CanEditBlock(block))
        return false;
    // Packs the value into the low 16 bits, the argument into the next eight and the code into the
    // top eight: code 25, argument 2, value 5 gives 0x19020005. The 16-bit cast keeps a negative
    // value from spreading its sign bits over the other two.
    const std::uint32_t value = std::uint32_t(std::uint16_t(command.value)) |
                                std::uint32_t(command.arg) << 16 | std::uint32_t(command.code) << 24;
    return SetScriptCommandAt(m_data, block, position, value);
}

bool CIncidentEditController::MoveCommand(int block, int position, bool up) {
    const int other = up ? position - 1 : position + 1;
    ScriptCommand a, b;
    // Both commands are read before either is written, so neither is lost in the exchange.
    // ReadCommand also refuses the neighbour positions -1 and 8, which stops moves past the ends.
    if (!CanEditBlock(block) || !ReadCommand(block, position, a) || !ReadCommand(block, other, b))
        return false;
    return WriteCommand(block, position, b) && WriteCommand(block, other, a);
}

bool CIncidentEditController::ClearBlock(int block) {
    if (!CanEditBlock(block))
        return false;
    for (int position = 0; position < kScriptCommands; ++position)
        if (!WriteCommand(block, position, ScriptCommand{}))
            return false;
    return true;
}

// ---- following jumps ----

bool CIncidentEditController::IsJump(int type) const {
    // Type 41 counts as a jump only outside W6.
    return (type >= 25 && type <= 29) || type == 34 || type == 38 || (!IsW6() && type == 41);
}

int CIncidentEditController::FollowCommand(int shownSlot, const ScriptCommand& command) {
    if (IsJump(command.code)) {
        // Checked before the push, so a jump to a slot that does not exist leaves the stack as it
        // was.
        if (command.arg >= kIncidentSlots)
            return -1;
        m_backStack.push_back(shownSlot);
        return command.arg;
    }
    // From slot 3, a jump with argument 7 pushes 3 and returns 7; a return command followed there
    // pops 3 again. With an empty stack a return selects nothing.
    if (IsReturn(command.code) && !m_backStack.empty()) {
        const int slot = m_backStack.back();
        m_backStack.pop_back();
        return slot;
    }
    return -1;
}
