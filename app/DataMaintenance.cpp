/*
 * Repairs fields that must agree with another field or with a record's place, and settles the
 * questions around saving and closing. Each fixer walks one kind of record, skips what it cannot
 * read or what already agrees, and counts a fix only when the store's setter accepts the changed
 * copy. The counts become text lines, which CheckAndFixReport gets from either the W7 or the W8
 * set.
 */
#include "app/DataMaintenance.h"

#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/W7Records.h"
#include "app/W8GameStore.h"
#include "app/W8Records.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"

#include <vector>

namespace {

// A copy of the record, so the store's setter sees an edit like any editor's.
std::vector<std::uint8_t> CopyRecord(const std::uint8_t* record, std::size_t size) {
    return std::vector<std::uint8_t>(record, record + size);
}

int FixW7MonsterLoot(CGameData& data) {
    const W7Layout layout = data.GetW7Layout();
    const std::size_t size = std::size_t(data.GetRecordSize(W7Table::Monsters));
    int fixed = 0;
    for (int i = 0; i < data.GetMonsterCount(); ++i) {
        const std::uint8_t* stored = data.GetMonster(i);
        if (!stored)
            continue;
        std::vector<std::uint8_t> copy = CopyRecord(stored, size);
        W7RecordRef monster(copy.data(), copy.size(), layout);
        // Both fields must be present in this layout before either is read; otherwise there is
        // nothing to bring into line.
        if (!monster.Has(W7Monster::kLoot) || !monster.Has(W7Monster::kLootCopy))
            continue;
        const std::int32_t loot = monster.Get(W7Monster::kLoot);
        if (monster.Get(W7Monster::kLootCopy) == loot)
            continue;
        monster.Set(W7Monster::kLootCopy, loot);
        if (data.SetMonsterRecord(i, copy.data(), copy.size()))
            ++fixed;
    }
    return fixed;
}

// Event id 0 means "no event", so its bit must never be set.
int FixW7ZeroEventIds(CGameData& data) {
    const std::size_t size = std::size_t(data.GetScenario().GetMapEventIdBytes());
    int fixed = 0;
    for (int map = 0; map < data.GetMapCount(); ++map) {
        const std::uint8_t* bits = data.GetMapEventIdBits(map);
        // The size is tested before the first byte is read, and a map whose lowest bit is already
        // clear is not stored again.
        if (!bits || size == 0 || (bits[0] & 1) == 0)
            continue;
        std::vector<std::uint8_t> copy = CopyRecord(bits, size);
        // Clears the lowest bit and keeps the other seven: 0x0B becomes 0x0A.
        copy[0] &= 0xFE;
        if (data.SetMapEventIdBits(map, copy.data(), copy.size()))
            ++fixed;
    }
    return fixed;
}

// Records of a W8 database whose own-index field must equal their place.
int FixW8OwnIndexes(CGameData& data, W8Database database, const RecordField& indexField) {
    CW8GameStore* store = data.GetW8Store().get();
    if (!store)
        return 0;
    int fixed = 0;
    for (int i = 0; i < store->GetCount(database); ++i) {
        const std::uint8_t* stored = store->GetRecord(database, i);
        const std::size_t size = store->GetRecordLength(database, i);
        // The length is asked for each record, so one too short to hold the whole field is skipped
        // instead of being read past its end.
        if (!stored || size < indexField.End())
            continue;
        std::vector<std::uint8_t> copy = CopyRecord(stored, size);
        RecordView record(copy.data(), copy.size());
        if (record.GetInt(indexField) == i)
            continue;
        // The place wins over the stored number: a record at place 7 that says 5 gets 7.
        record.SetInt(indexField, i);
        if (store->SetRecord(database, i, copy.data(), copy.size()))
            ++fixed;
    }
    return fixed;
}

// The wide name is the source and is not changed here; only the narrow name is rewritten, in the
// code page of the store's text settings.
int FixW8MissileNames(CGameData& data) {
    CW8GameStore* store = data.GetW8Store().get();
    if (!store)
        return 0;
    const W8TextSettings& text = store->Settings().text;
    int fixed = 0;
    for (int i = 0; i < store->GetCount(W8Database::Missiles); ++i) {
        const std::uint8_t* stored = store->GetRecord(W8Database::Missiles, i);
        const std::size_t size = store->GetRecordLength(W8Database::Missiles, i);
        if (!stored || size < W8MissileLayout::kName.End())
            continue;
        std::vector<std::uint8_t> copy = CopyRecord(stored, size);
        RecordView record(copy.data(), copy.size());
        std::string narrow;
        // A name the game's code page cannot hold is left as it is rather than stored mangled.
        if (!vl::WideToNarrowCp(record.GetText(W8MissileLayout::kName, text), text.codePage, narrow))
            continue;
        // At most one byte less than the field's size is kept, so the field's last byte stays
        // free.
        if (narrow.size() >= W8MissileLayout::kNarrowName.size)
            narrow.resize(W8MissileLayout::kNarrowName.size - 1);
        // Compared after the cut: a long name would otherwise differ from its shortened form on
        // every run and be counted as fixed each time.
        if (record.GetNarrow(W8MissileLayout::kNarrowName) == narrow)
            continue;
        record.SetNarrow(W8MissileLayout::kNarrowName, narrow);
        if (store->SetRecord(W8Database::Missiles, i, copy.data(), copy.size()))
            ++fixed;
    }
    return fixed;
}

} // namespace

std::wstring FormatFixedCount(int count, EntityKind kind) {
    // An empty text for no fixes lets the callers append the lines without testing each count.
    if (count <= 0)
        return {};
    // The count picks both the sentence and the noun, so 1 takes the singular of both and 2 the
    // plural of both.
    return vl::FormatW(LoadResString(count == 1 ? kIdsFixedOne : kIdsFixedMany), count,
                       GetEntityKindName(kind, count != 1).c_str());
}

std::wstring CheckAndFixW7Data(CGameData& data) {
    std::wstring report = FormatFixedCount(FixW7MonsterLoot(data), kEntityMonster);
    // This number counts maps, not events, because each map has just one bit for event id 0.
    if (int maps = FixW7ZeroEventIds(data); maps > 0)
        report += vl::FormatW(LoadResString(kIdsZeroEventIdsFixed), maps);
    return report;
}

std::wstring CheckAndFixW8Data(CGameData& data) {
    std::wstring report = FormatFixedCount(
        FixW8OwnIndexes(data, W8Database::Monsters, W8MonsterLayout::kOwnIndex), kEntityMonster);
    report += FormatFixedCount(FixW8OwnIndexes(data, W8Database::Facts, W8FactLayout::kIndex), kEntityFact);
    report += FormatFixedCount(FixW8MissileNames(data), kEntityMissile);
    return report;
}

std::wstring CheckAndFixReport(CGameData& data) {
    std::wstring report = data.IsW8() ? CheckAndFixW8Data(data) : CheckAndFixW7Data(data);
    return report.empty() ? LoadResString(kIdsNothingToFix) : report;
}

RestartSettings TakeRestartSettings(const CGameData& data) {
    // The path is copied into the result, so settings taken earlier keep their values when the
    // store changes and can be compared with later ones by ==.
    return {data.GetGamePath(), data.GetGameLanguage(), data.GetInterfaceLanguage()};
}

// True means that the key is used up, not that something was saved: it is also returned when
// nothing was changed or the user declined.
bool HandleSaveShortcut(CGameData& data) {
    if (!data.GetCtrlSSaves())
        return false;
    // The question comes second, so the user is not asked when there is nothing to save.
    if (data.HasUnsavedChanges() && data.AskSaveChanges(false) == vl::kIdYes)
        data.SaveAll();
    return true;
}

bool ConfirmMainWindowClose(CGameData& data, int openWindows) {
    if (!data.HasUnsavedChanges()) {
        // The main window is included in the count, so 1 means that no editor window is open and
        // closing needs no question.
        if (openWindows < 2)
            return true;
        // No and Cancel have the same effect here: the window stays open.
        return vl::Ask(data.GetAsk(), LoadResString(kIdsQuitEditor),
                       vl::kMbYesNoCancel | vl::kMbIconQuestion) == vl::kIdYes;
    }
    // With unsaved changes this question replaces the one about open windows. Yes closes only if
    // the save succeeds, No closes without saving, and any other answer keeps the window.
    switch (data.AskSaveChanges(true)) {
    case vl::kIdYes:
        return data.SaveAll();
    case vl::kIdNo:
        return true;
    default:
        return false;
    }
}
