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
constexpr LootLimit kDelayLimit{6, 501};
constexpr LootLimit kGoldLimit{0, 30000};
constexpr LootLimit kExperienceLimit{0, 25000};
constexpr LootLimit kTrapLevelLimit{0, 50};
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
    : mData(data), mNameFiles(names) {
    if (!data.IsW6W7())
        return;
    mGame = data.GetGameKind();
    mLayout = data.GetW7Layout();
    mRecord.assign(std::size_t(std::max(data.GetRecordSize(W7Table::Loot), 0)), 0);
    mRows.resize(std::size_t(W7Loot::kEntries[int(mLayout)].count));
    ReadNames(data.GetLootCount());
}

// ---- the record ----

void CLootEditController::Load(int loot) {
    if (!IsUsable())
        return;
    mIndex = loot;
    if (const std::uint8_t* stored = mData.GetLootRecord(loot))
        std::copy(stored, stored + mRecord.size(), mRecord.begin());
    ReadRows();
    mModified = false;
}

void CLootEditController::ReadRows() {
    const DecodedLoot loot = DecodeLootRecord(W7RecordRef(mRecord.data(), mRecord.size(), mLayout));
    for (std::size_t r = 0; r < mRows.size(); ++r) {
        const LootEntry& entry = loot.entries[r];
        LootRow row;
        row.kind = entry.kind;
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
        mRows[r] = row;
    }
    mTrapBits = loot.trapBits;
    mTrapLevel = loot.trapLevel;
    mExplode = loot.chestOrExplode == 2;
    mChest = loot.chestOrExplode;
}

void CLootEditController::Pack(std::vector<std::uint8_t>& record) const {
    const W7RecordRef out(record.data(), record.size(), mLayout);
    for (std::size_t r = 0; r < mRows.size(); ++r) {
        const LootRow& row = mRows[r];
        // A kind the editor does not know keeps its bytes as they are.
        if (!IsKnownKind(row.kind))
            continue;
        W7RecordRef entry = out.Sub(W7Loot::kEntries, int(r));
        int chance = row.kind == kLootAdvancedItem ? LootDelayCode(row.chance) : row.chance;
        if (chance == 0)
            chance = kDefaultChance;
        int a = 0, b = 0;
        switch (row.kind) {
        case kLootGold:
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
            a = row.firstItem < 0 ? 0 : row.firstItem;
            b = row.firstItem < 0 || row.count == 0 ? 1 : row.count;
            break;
        default: // no entry: six zero bytes
            chance = 0;
            break;
        }
        entry.Set(W7LootEntry::kKind, row.kind);
        entry.Set(W7LootEntry::kChance, chance & 0xFF);
        entry.Set(W7LootEntry::kValueA, a);
        entry.Set(W7LootEntry::kValueB, b);
    }
    W7RecordRef traps = out;
    if (IsW6()) {
        traps.Set(W7Loot::kTrapBits, int(mTrapBits & 0xFFFF));
        traps.Set(W7Loot::kTrapLevel, 0);
        traps.Set(W7Loot::kChestOrExplode, mChest);
    } else if (mTrapBits == 0) {
        traps.Set(W7Loot::kTrapBits, 0);
        traps.Set(W7Loot::kTrapLevel, 0);
        traps.Set(W7Loot::kChestOrExplode, 0);
    } else {
        traps.Set(W7Loot::kTrapBits, std::int32_t(mTrapBits));
        traps.Set(W7Loot::kTrapLevel, mTrapLevel);
        traps.Set(W7Loot::kChestOrExplode, mExplode ? 2 : 1);
    }
}

std::vector<std::uint8_t> CLootEditController::GetPackedRecord() const {
    std::vector<std::uint8_t> record = mRecord;
    Pack(record);
    return record;
}

bool CLootEditController::Apply() {
    if (!IsUsable())
        return false;
    std::vector<std::uint8_t> record = GetPackedRecord();
    if (!mData.SetLootRecord(mIndex, record.data(), record.size()))
        return false;
    mRecord = std::move(record);
    ReadRows();
    mModified = false;
    return true;
}

bool CLootEditController::RecreateFrom(int source) {
    const std::uint8_t* stored = IsUsable() ? mData.GetLootRecord(source) : nullptr;
    if (!stored)
        return false;
    std::copy(stored, stored + mRecord.size(), mRecord.begin());
    ReadRows();
    mModified = true;
    return true;
}

int CLootEditController::CreateFrom(int source) {
    if (!IsUsable())
        return -1;
    const int created = NewLootFrom(mData, source);
    if (created < 0)
        return -1;
    if (mNameFiles)
        mNameFiles->SetLootName(created, kNewLootName);
    CatchUpWithStore();
    Load(created);
    return created;
}

bool CLootEditController::CatchUpWithStore() {
    if (!IsUsable())
        return false;
    CatchUpNames(mData.GetLootCount(), false);
    const std::uint8_t* stored = mData.GetLootRecord(mIndex);
    if (mModified || !stored || std::equal(mRecord.begin(), mRecord.end(), stored))
        return false;
    Load(mIndex);
    return true;
}

// ---- names ----

std::wstring CLootEditController::StoredNameOf(int loot) const {
    std::wstring name = mNameFiles ? mNameFiles->GetLootName(loot) : std::wstring();
    return name.empty() ? vl::FormatW(LoadResString(kIdsLootPattern), loot) : name;
}

void CLootEditController::SetName(const std::wstring& name) {
    if (!IsUsable() || mIndex < 0 || mIndex >= GetCount())
        return;
    const std::wstring kept = name.substr(0, kNameLength);
    if (mNameFiles)
        mNameFiles->SetLootName(mIndex, kept);
    mNames[std::size_t(mIndex)] = kept;
    NameChanged(mIndex);
}

// ---- entry rows ----

bool CLootEditController::ShowsItem(int row) const {
    const int kind = Row(row).kind;
    return kind == kLootItem || kind == kLootAdvancedItem;
}

void CLootEditController::SetKind(int row, int kind) {
    if (!IsKnownKind(kind) || Row(row).kind == kind)
        return;
    LootRow& r = mRows[std::size_t(row)];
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
        return {0, std::max(mData.GetItemCount() - std::max(Row(row).firstItem, 0), 0)};
    }
    return {0, 0};
}

int CLootEditController::SetNumber(int row, LootNumber number, int typed) {
    int kept = Clamp(typed, GetLimit(row, number));
    if (number == LootNumber::Chance && IsDelay(row))
        kept = SnapLootDelay(kept);
    LootRow& r = mRows[std::size_t(row)];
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

bool CLootEditController::StepChance(int row, int delta) {
    const int before = Row(row).chance;
    const int step = IsDelay(row) ? kDelayStep : 1;
    return SetNumber(row, LootNumber::Chance, before + delta * step) != before;
}

void CLootEditController::PickItem(int row, int item) {
    if (item < 0 || item >= mData.GetItemCount())
        return;
    LootRow& r = mRows[std::size_t(row)];
    r.firstItem = item;
    r.count = Clamp(r.count, GetLimit(row, LootNumber::Count));
    MarkModified();
}

// ---- traps ----

void CLootEditController::SetTrap(int trap, bool on) {
    if (trap < 0 || trap >= TrapCount() || HasTrap(trap) == on)
        return;
    mTrapBits ^= 1u << trap;
    MarkModified();
}

LootLimit CLootEditController::GetTrapLevelLimit() {
    return kTrapLevelLimit;
}

int CLootEditController::SetTrapLevel(int level) {
    const int kept = Clamp(level, kTrapLevelLimit);
    if (kept != mTrapLevel) {
        mTrapLevel = kept;
        MarkModified();
    }
    return kept;
}

bool CLootEditController::StepTrapLevel(int delta) {
    const int before = mTrapLevel;
    return SetTrapLevel(before + delta) != before;
}

void CLootEditController::SetExplodesAnyway(bool explode) {
    if (explode != mExplode) {
        mExplode = explode;
        MarkModified();
    }
}

void CLootEditController::SetChest(int chest) {
    if (chest >= 0 && chest <= 2 && chest != mChest) {
        mChest = chest;
        MarkModified();
    }
}

// ---- who hands the loot out ----

std::vector<LootUser> CLootEditController::FindUsers() const {
    std::vector<LootUser> users;
    if (!IsUsable())
        return users;
    auto scan = [&](int count, W7Table table, auto record, const W7Field& lootField, bool incident) {
        const std::size_t size = std::size_t(std::max(mData.GetRecordSize(table), 0));
        for (int n = 0; n < count; ++n) {
            const std::uint8_t* bytes = record(n);
            if (!bytes || size == 0 || bytes[0] == 0)
                continue;
            if (W7RecordRef(bytes, size, mLayout).Get(lootField) == mIndex)
                users.push_back({incident, n});
        }
    };
    scan(
        mData.GetMonsterCount(), W7Table::Monsters, [this](int n) { return mData.GetMonster(n); },
        W7Monster::kLoot, false);
    scan(
        mData.GetIncidentCount(), W7Table::Incidents, [this](int n) { return mData.GetIncident(n); },
        W7Incident::kLoot, true);
    return users;
}

std::vector<LootPlace> CLootEditController::FindPlaces() const {
    std::vector<LootPlace> places;
    if (!IsUsable())
        return places;
    for (int map = 0; map < mData.GetMapCount(); ++map) {
        std::uint8_t* partB = mData.GetMapRecordB(map);
        if (!partB)
            continue;
        const W7EventSlots slots{partB, mLayout};
        for (int s = 0; s < slots.Slots(); ++s)
            if (slots.RawType(s) == kLootEventRawType && slots.Extra(s) == mIndex)
                places.push_back({map, s, slots.Cell(s)});
    }
    return places;
}
