/*
 * Edits one W6/W7 loot record through two stages: the raw bytes in m_record and the decoded rows
 * and trap fields. Load copies the stored bytes and ReadRows decodes them; the row and trap
 * setters touch only the decoded fields and mark the record modified. Apply packs those fields
 * over a copy of m_record, stores the copy and decodes it again, so m_record changes only by a
 * load, a recreate or a successful Apply. Names go their own way, straight to the name files.
 * FindUsers and FindPlaces search the store for references to the shown index.
 */
#include "w7/editors/LootEditController.h"

#include "app/GameData.h"
#include "app/RecordNameFiles.h"
#include "app/StringTable.h"
#include "browsers/RecordCreation.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"

#include <algorithm>

namespace {

const wchar_t kNewLootName[] = L"<new loot>";

// Typed numbers: the chance in percent, the gold range and the experience.
constexpr LootLimit kChanceLimit{0, 100};
// Both ends are whole delay codes: 6 days is code 1 and 501 days is code 100, since a code d means
// d * 5 + 1 days.
constexpr LootLimit kDelayLimit{6, 501};
constexpr LootLimit kGoldLimit{0, 30000};
constexpr LootLimit kExperienceLimit{0, 25000};
constexpr LootLimit kTrapLevelLimit{0, 50};
// One delay code is five days, so a spin step of this size moves the stored code by exactly one.
constexpr int kDelayStep = 5;

// Apply's values for numbers left at zero.
constexpr int kDefaultChance = 10;
constexpr int kDefaultGoldMaximum = 100;
constexpr int kDefaultGoldMinimum = 50;
constexpr int kDefaultExperience = 100;

// Raw map event type of a loot event.
constexpr int kLootEventRawType = 3;

int Clamp(int value, LootLimit limit) {
    return std::clamp(value, limit.low, limit.high);
}

bool IsKnownKind(int kind) {
    return kind >= kLootNone && kind < kLootKindCount;
}

} // namespace

CLootEditController::CLootEditController(CGameData& data, CRecordNameFiles* names)
    : m_data(data), m_nameFiles(names) {
    // For other games the record and the rows stay empty, and the methods that touch the store
    // return early through IsUsable.
    if (!data.IsW6W7())
        return;
    m_game = data.GetGameKind();
    m_layout = data.GetW7Layout();
    // A negative record size is raised to zero before the cast, which would otherwise turn it into
    // a huge allocation.
    m_record.assign(std::size_t(std::max(data.GetRecordSize(W7Table::Loot), 0)), 0);
    m_rows.resize(std::size_t(W7Loot::kEntries[int(m_layout)].count));
    ReadNames(data.GetLootCount());
}

// ---- the record ----

void CLootEditController::Load(int loot) {
    if (!IsUsable())
        return;
    // The index is the target of the next Apply, and FindUsers and FindPlaces search for it.
    m_index = loot;
    if (const std::uint8_t* stored = m_data.GetLootRecord(loot))
        std::copy(stored, stored + m_record.size(), m_record.begin());
    ReadRows();
    m_modified = false;
}

// Each row starts from a fresh LootRow, so numbers that do not belong to the stored kind fall back
// to their defaults (no item picked, zero amounts). Gold is stored maximum first: valueA is the
// maximum and valueB the minimum.
void CLootEditController::ReadRows() {
    const DecodedLoot loot = DecodeLootRecord(W7RecordRef(m_record.data(), m_record.size(), m_layout));
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        const LootEntry& entry = loot.entries[r];
        LootRow row;
        row.kind = entry.kind;
        // An advanced item stores a delay code and the row holds days: code 3 becomes 16. Pack
        // converts it back.
        row.chance = entry.kind == kLootAdvancedItem ? LootDelayDays(entry.chance) : entry.chance;
        if (entry.kind == kLootItem || entry.kind == kLootAdvancedItem) {
            row.firstItem = entry.valueA;
            row.count = entry.valueB;
        } else if (entry.kind == kLootGold) {
            row.minimum = entry.valueB;
            row.maximum = entry.valueA;
        } else if (entry.kind == kLootExperience) {
            row.experience = entry.valueA;
        }
        m_rows[r] = row;
    }
    m_trapBits = loot.trapBits;
    m_trapLevel = loot.trapLevel;
    // The same stored value is kept in both readings. Pack writes m_chest for W6 and m_explode for
    // W7, so only the one of the running game reaches the record.
    m_explode = loot.chestOrExplode == 2;
    m_chest = loot.chestOrExplode;
}

// Works on a record that already holds the old bytes, because skipped entries must keep theirs. It
// never writes to the controller's own fields, so it can also serve a preview.
void CLootEditController::Pack(std::vector<std::uint8_t>& record) const {
    const W7RecordRef out(record.data(), record.size(), m_layout);
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        const LootRow& row = m_rows[r];
        // A kind the editor does not know keeps its bytes as they are.
        if (!IsKnownKind(row.kind))
            continue;
        W7RecordRef entry = out.Sub(W7Loot::kEntries, int(r));
        // Days turn into a code before the zero test. 16 days give code 3, while 1 day gives code
        // 0, which takes the default 10 and so reads back as 51 days.
        int chance = row.kind == kLootAdvancedItem ? LootDelayCode(row.chance) : row.chance;
        if (chance == 0)
            chance = kDefaultChance;
        int a = 0, b = 0;
        switch (row.kind) {
        case kLootGold:
            // Each end gets its default on its own, so one typed end can land on the wrong side of
            // the other. A minimum of 200 with the maximum left at zero gives 100 and 200, and the
            // swap below stores maximum 200, minimum 100.
            a = row.maximum == 0 ? kDefaultGoldMaximum : row.maximum;
            b = row.minimum == 0 ? kDefaultGoldMinimum : row.minimum;
            if (a < b)
                std::swap(a, b);
            break;
        case kLootExperience:
            a = row.experience == 0 ? kDefaultExperience : row.experience;
            b = 1;
            break;
        case kLootItem:
        case kLootAdvancedItem:
            // Without a picked item (-1) the entry becomes one piece of item 0, whatever count was
            // typed.
            a = row.firstItem < 0 ? 0 : row.firstItem;
            b = row.firstItem < 0 || row.count == 0 ? 1 : row.count;
            break;
        default: // no entry: six zero bytes
            // The zero test above has already put the default 10 here, which an empty entry must
            // not keep.
            chance = 0;
            break;
        }
        entry.Set(W7LootEntry::kKind, row.kind);
        entry.Set(W7LootEntry::kChance, chance & 0xFF);
        entry.Set(W7LootEntry::kValueA, a);
        entry.Set(W7LootEntry::kValueB, b);
    }
    W7RecordRef traps = out;
    // W6 has 16 trap bits and no trap level, and its last trap field holds the chest choice, which
    // is written even when no trap is set.
    if (IsW6()) {
        traps.Set(W7Loot::kTrapBits, int(m_trapBits & 0xFFFF));
        traps.Set(W7Loot::kTrapLevel, 0);
        traps.Set(W7Loot::kChestOrExplode, m_chest);
    } else if (m_trapBits == 0) {
        // With no trap set in W7, the typed level and the explode choice are dropped, and the rows
        // read back after Apply show them cleared.
        traps.Set(W7Loot::kTrapBits, 0);
        traps.Set(W7Loot::kTrapLevel, 0);
        traps.Set(W7Loot::kChestOrExplode, 0);
    } else {
        traps.Set(W7Loot::kTrapBits, std::int32_t(m_trapBits));
        traps.Set(W7Loot::kTrapLevel, m_trapLevel);
        traps.Set(W7Loot::kChestOrExplode, m_explode ? 2 : 1);
    }
}

// Packs into a copy, so asking for the bytes changes neither the working copy nor the modified
// state.
std::vector<std::uint8_t> CLootEditController::GetPackedRecord() const {
    std::vector<std::uint8_t> record = m_record;
    Pack(record);
    return record;
}

bool CLootEditController::Apply() {
    if (!IsUsable())
        return false;
    std::vector<std::uint8_t> record = GetPackedRecord();
    // The store is asked before anything here changes. When it refuses, the rows, the working copy
    // and the modified mark stay as the user left them.
    if (!m_data.SetLootRecord(m_index, record.data(), record.size()))
        return false;
    m_record = std::move(record);
    // Decoding again shows the user what Pack really stored: a gold row left at zeros now reads 50
    // to 100.
    ReadRows();
    m_modified = false;
    return true;
}

// Takes the stored bytes of another loot, not its unsaved edits, but keeps m_index. The next Apply
// therefore writes them over the shown loot, and until then the store is unchanged.
bool CLootEditController::RecreateFrom(int source) {
    const std::uint8_t* stored = IsUsable() ? m_data.GetLootRecord(source) : nullptr;
    if (!stored)
        return false;
    std::copy(stored, stored + m_record.size(), m_record.begin());
    ReadRows();
    m_modified = true;
    return true;
}

int CLootEditController::CreateFrom(int source) {
    if (!IsUsable())
        return -1;
    const int created = NewLootFrom(m_data, source);
    if (created < 0)
        return -1;
    // The name goes into the name files before the names catch up with the store, so the new
    // loot's stored name is there to be read.
    if (m_nameFiles)
        m_nameFiles->SetLootName(created, kNewLootName);
    CatchUpWithStore();
    // Loading comes last and replaces whatever was being edited, unsaved changes included. A
    // refused creation returns earlier and leaves the shown loot alone.
    Load(created);
    return created;
}

bool CLootEditController::CatchUpWithStore() {
    if (!IsUsable())
        return false;
    // Names catch up in any case, even when the record is left alone and the result is false.
    CatchUpNames(m_data.GetLootCount(), false);
    const std::uint8_t* stored = m_data.GetLootRecord(m_index);
    // Unsaved edits win over a change made elsewhere, and a later Apply overwrites that change.
    // The raw bytes can be compared because the setters leave m_record untouched.
    if (m_modified || !stored || std::equal(m_record.begin(), m_record.end(), stored))
        return false;
    Load(m_index);
    return true;
}

// ---- names ----

std::wstring CLootEditController::StoredNameOf(int loot) const {
    std::wstring name = m_nameFiles ? m_nameFiles->GetLootName(loot) : std::wstring();
    // An empty user name counts as no name and gives the text built from the index.
    return name.empty() ? vl::FormatW(LoadResString(kIdsLootPattern), loot) : name;
}

// Takes effect at once, without Apply, and does not mark the record modified. The index check
// protects m_names, which is indexed directly.
void CLootEditController::SetName(const std::wstring& name) {
    if (!IsUsable() || m_index < 0 || m_index >= GetCount())
        return;
    const std::wstring kept = name.substr(0, kNameLength);
    if (m_nameFiles)
        m_nameFiles->SetLootName(m_index, kept);
    m_names[std::size_t(m_index)] = kept;
    NameChanged(m_index);
}

// ---- entry rows ----

bool CLootEditController::ShowsItem(int row) const {
    const int kind = Row(row).kind;
    return kind == kLootItem || kind == kLootAdvancedItem;
}

// Picking the kind the row already has leaves the chance as it is. Otherwise the number carries
// over: 50 percent becomes a delay of 46 days (6 + 5 * 8), and going back gives 46 percent. The
// row index is not checked, so it must be below EntryCount.
void CLootEditController::SetKind(int row, int kind) {
    if (!IsKnownKind(kind) || Row(row).kind == kind)
        return;
    LootRow& r = m_rows[std::size_t(row)];
    r.kind = kind;
    // The typed chance moves into the range of the new kind.
    r.chance = kind == kLootAdvancedItem ? SnapLootDelay(Clamp(r.chance, kDelayLimit))
                                         : Clamp(r.chance, kChanceLimit);
    MarkModified();
}

LootLimit CLootEditController::GetLimit(int row, LootNumber number) const {
    switch (number) {
    case LootNumber::Chance:
        return IsDelay(row) ? kDelayLimit : kChanceLimit;
    case LootNumber::Minimum:
    case LootNumber::Maximum:
        return kGoldLimit;
    case LootNumber::Experience:
        return kExperienceLimit;
    case LootNumber::Count:
        // The range must not run past the last item: with 300 items and first item 290 the count
        // may be 0 to 10. No picked item (-1) counts as item 0.
        return {0, std::max(m_data.GetItemCount() - std::max(Row(row).firstItem, 0), 0)};
    }
    return {0, 0};
}

int CLootEditController::SetNumber(int row, LootNumber number, int typed) {
    int kept = Clamp(typed, GetLimit(row, number));
    // Snapping follows the clamp and rounds down to 6, 11, 16 and so on, so a typed 23 is kept as
    // 21.
    if (number == LootNumber::Chance && IsDelay(row))
        kept = SnapLootDelay(kept);
    LootRow& r = m_rows[std::size_t(row)];
    int* field = nullptr;
    switch (number) {
    case LootNumber::Chance:
        field = &r.chance;
        break;
    case LootNumber::Minimum:
        field = &r.minimum;
        break;
    case LootNumber::Maximum:
        field = &r.maximum;
        break;
    case LootNumber::Experience:
        field = &r.experience;
        break;
    case LootNumber::Count:
        field = &r.count;
        break;
    }
    if (*field != kept) {
        *field = kept;
        MarkModified();
    }
    return kept;
}

// SetNumber clamps, and comparing its result with the old value tells whether the step had room:
// at 501 days a step up stays at 501 and gives false.
bool CLootEditController::StepChance(int row, int delta) {
    const int before = Row(row).chance;
    const int step = IsDelay(row) ? kDelayStep : 1;
    return SetNumber(row, LootNumber::Chance, before + delta * step) != before;
}

void CLootEditController::PickItem(int row, int item) {
    if (item < 0 || item >= m_data.GetItemCount())
        return;
    LootRow& r = m_rows[std::size_t(row)];
    // The first item is set before the count is clamped because the count's limit depends on it.
    // With 300 items, a count of 5 and item 298 picked, the count drops to 2.
    r.firstItem = item;
    r.count = Clamp(r.count, GetLimit(row, LootNumber::Count));
    MarkModified();
}

// ---- traps ----

void CLootEditController::SetTrap(int trap, bool on) {
    if (trap < 0 || trap >= TrapCount() || HasTrap(trap) == on)
        return;
    // The guard has made sure the bit differs from the wanted state, so flipping it sets or clears
    // it correctly.
    m_trapBits ^= 1u << trap;
    MarkModified();
}

LootLimit CLootEditController::GetTrapLevelLimit() {
    return kTrapLevelLimit;
}

int CLootEditController::SetTrapLevel(int level) {
    const int kept = Clamp(level, kTrapLevelLimit);
    if (kept != m_trapLevel) {
        m_trapLevel = kept;
        MarkModified();
    }
    return kept;
}

// False means the level was already at the end of its range, 0 or 50, in the direction of the
// step.
bool CLootEditController::StepTrapLevel(int delta) {
    const int before = m_trapLevel;
    return SetTrapLevel(before + delta) != before;
}

void CLootEditController::SetExplodesAnyway(bool explode) {
    if (explode != m_explode) {
        m_explode = explode;
        MarkModified();
    }
}

// A value outside 0 to 2 is ignored rather than clamped, unlike the trap level.
void CLootEditController::SetChest(int chest) {
    if (chest >= 0 && chest <= 2 && chest != m_chest) {
        m_chest = chest;
        MarkModified();
    }
}

// ---- who hands the loot out ----

std::vector<LootUser> CLootEditController::FindUsers() const {
    std::vector<LootUser> users;
    if (!IsUsable())
        return users;
    // One scan serves both tables; the callers supply the count, the record getter and the table's
    // loot field. A record with a zero first byte is skipped, so its loot field cannot count as a
    // use of loot 0.
    auto scan = [&](int count, W7Table table, auto record, const W7Field& lootField, bool incident) {
        const std::size_t size = std::size_t(std::max(m_data.GetRecordSize(table), 0));
        for (int n = 0; n < count; ++n) {
            const std::uint8_t* bytes = record(n);
            if (!bytes || size == 0 || bytes[0] == 0)
                continue;
            if (W7RecordRef(bytes, size, m_layout).Get(lootField) == m_index)
                users.push_back({incident, n});
        }
    };
    // Monsters are scanned before incidents, which gives the list its promised order.
    scan(
        m_data.GetMonsterCount(), W7Table::Monsters, [this](int n) { return m_data.GetMonster(n); },
        W7Monster::kLoot, false);
    scan(
        m_data.GetIncidentCount(), W7Table::Incidents, [this](int n) { return m_data.GetIncident(n); },
        W7Incident::kLoot, true);
    return users;
}

std::vector<LootPlace> CLootEditController::FindPlaces() const {
    std::vector<LootPlace> places;
    if (!IsUsable())
        return places;
    for (int map = 0; map < m_data.GetMapCount(); ++map) {
        std::uint8_t* partB = m_data.GetMapRecordB(map);
        if (!partB)
            continue;
        const W7EventSlots slots{partB, m_layout};
        // The slot's extra value means a loot index only for loot events, so the raw type must
        // match as well.
        for (int s = 0; s < slots.Slots(); ++s)
            if (slots.RawType(s) == kLootEventRawType && slots.Extra(s) == m_index)
                places.push_back({map, s, slots.Cell(s)});
    }
    return places;
}
