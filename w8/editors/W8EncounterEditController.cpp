/*
 * Edits one encounter table in an owned byte buffer, m_record, which is read entry by entry
 * through the view m_encounters. Load and RecreateFrom attach the view to stored bytes and copy
 * them into the buffer; Apply hands the buffer back to the store whole. Edits travel both ways:
 * the name and nParam are written to the buffer and the view is attached again, while entry edits
 * go into the view and the buffer is copied from it. The two must agree after each edit, because
 * Apply sends the buffer and the entry getters read the view.
 */
#include "w8/editors/W8EncounterEditController.h"

#include "app/W8GameStore.h"
#include "app/W8Records.h"
#include "browsers/RecordSetters.h"
#include "platform/CodePage.h"
#include "w8/levels/LevelStates.h"
#include "w8/levels/W8LevelSTS.h"

#include <algorithm>
#include <cwctype>

namespace {

const char kScriptSuffix[] = ".msf";
// Counts the four characters of the suffix without the array's terminating zero, so the comparison
// stops before it.
constexpr std::size_t kSuffixLength = 4;
// Slots count from 0, so 2 is the third level value.
constexpr int kDefaultLevelSlot = 2;

// Only the name's side is lowered, so the constant must stay in lower case: "GUARD.MSF" matches.
// The size test keeps end() - 4 inside the string.
bool EndsWithSuffix(const std::string& name) {
    if (name.size() < kSuffixLength)
        return false;
    // The cast matters for characters above 127: std::tolower is undefined for a negative char
    // value.
    return std::equal(name.end() - kSuffixLength, name.end(), kScriptSuffix,
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

bool IsOfferedChance(int chance) {
    return std::find(std::begin(kW8EncounterChances), std::end(kW8EncounterChances), chance) !=
           std::end(kW8EncounterChances);
}

} // namespace

// With cut set, "guard.MSF" shows as "guard". Text shown without the cut must not go back through
// StoreW8EncounterScript as it is, since that appends the suffix whatever the name ends with.
std::wstring ShowW8EncounterScript(const std::string& stored, bool cut) {
    std::string shown = stored;
    if (cut && EndsWithSuffix(shown))
        shown.resize(shown.size() - kSuffixLength);
    return vl::AnsiToWide(shown);
}

// The length is tested before and after the conversion because one character can take more than
// one byte in a multi-byte code page. The longest name gives 59 + 4 = 63 bytes. On failure stored
// keeps its old value, as the conversion writes to a local string.
bool StoreW8EncounterScript(const std::wstring& shown, int codePage, std::string& stored) {
    if (shown.empty()) {
        stored.clear();
        return true;
    }
    std::string narrow;
    if (shown.size() > std::size_t(kW8EncounterScriptLimit) || !vl::WideToNarrowCp(shown, codePage, narrow) ||
        narrow.size() > std::size_t(kW8EncounterScriptLimit))
        return false;
    stored = narrow + kScriptSuffix;
    return true;
}

CW8EncounterEditController::CW8EncounterEditController(CGameData& data)
    : CW8RecordEditController(data, W8Database::EncounterTables, kEntityEncounterTable,
                              NewW8EncounterTableFrom) {
    // The records differ in length; the working copy takes each table's own length when it is loaded.
    if (m_store && m_store->Database(W8Database::EncounterTables).IsLoaded() &&
        !m_store->Database(W8Database::EncounterTables).IsDamaged() && GetCount() > 0) {
        // Gives the buffer the length of a zeroed one-entry table until Load replaces it.
        m_record.assign(W8EncounterTableLayout::RecordSize(1), 0);
    }
}

// Needed after each edit made through m_encounters, or Apply would send the old bytes. The
// assignment also takes over the new length when an entry was added or removed.
void CW8EncounterEditController::TakeTable() {
    m_record.assign(m_encounters.Record(), m_encounters.Record() + m_encounters.RecordSize());
}

// The opposite direction of TakeTable, for edits written straight into the buffer.
void CW8EncounterEditController::AttachRecord() {
    m_encounters.Attach(m_record.data(), m_record.size(), true);
}

void CW8EncounterEditController::Load(int table) {
    if (!IsUsable())
        return;
    const std::uint8_t* stored = StoredRecord(table);
    if (stored && m_encounters.Attach(stored, StoredLength(table), true)) {
        // The index moves only after the view has accepted the table, so index and bytes change
        // together.
        m_index = table;
        TakeTable();
    }
    m_modified = false;
}

// The length goes along with the bytes because the table may have grown or shrunk. A refusal by
// the store leaves m_modified set, so the edits still count as unsaved.
bool CW8EncounterEditController::Apply() {
    if (!IsUsable() || !m_store->SetW8EncounterTable(m_index, m_record.data(), m_record.size()))
        return false;
    TakeAppliedName();
    m_modified = false;
    return true;
}

// Takes the contents of another table but leaves m_index alone, so Apply stores them under the
// table being edited. This is why the result counts as modified, unlike after Load.
bool CW8EncounterEditController::RecreateFrom(int source) {
    const std::uint8_t* stored = IsUsable() ? StoredRecord(source) : nullptr;
    if (!stored || !m_encounters.Attach(stored, StoredLength(source), true))
        return false;
    TakeTable();
    m_modified = true;
    return true;
}

bool CW8EncounterEditController::SetName(const std::string& name) {
    if (name == GetName())
        return true;
    if (name.size() > std::size_t(kW8EncounterNameLimit) || !SetNarrow(W8EncounterTableLayout::kName, name))
        return false;
    // Without this the next entry edit would call TakeTable and put the view's old name back over
    // the new one.
    AttachRecord();
    return true;
}

void CW8EncounterEditController::SetNParam(int value) {
    if (value == GetNParam())
        return;
    Set(W8EncounterTableLayout::kNParam, value);
    AttachRecord();
}

W8EncounterEntryValues CW8EncounterEditController::GetEntry(int entry) const {
    W8EncounterEntryValues values;
    values.monster = m_encounters.GetMonster(entry);
    values.chance = m_encounters.GetChance(entry);
    values.extraValue = m_encounters.GetExtraValue(entry);
    values.level = m_encounters.GetLevel(entry);
    values.script = m_encounters.GetScriptName(entry);
    return values;
}

// Compares with the entry as it stands and writes only what differs. A new value outside its range
// is skipped without failing the call: changing chance 20 to 50 leaves 20 and still returns true,
// while a stored 50 handed back unchanged is kept.
bool CW8EncounterEditController::SetEntry(int entry, const W8EncounterEntryValues& values) {
    if (entry < 0 || entry >= GetEntryCount() ||
        values.script.size() >= W8EncounterTableLayout::kScriptNameSize)
        return false;
    const W8EncounterEntryValues before = GetEntry(entry);
    bool changed = false;
    auto put = [&](int old, int value, bool allowed, auto setter) {
        if (value != old && allowed) {
            setter(m_encounters, entry, value);
            changed = true;
        }
    };
    // The upper bound keeps the cast to 16 bits lossless.
    if (values.monster != before.monster && values.monster >= 0 && values.monster <= 0xFFFF) {
        m_encounters.SetMonster(entry, std::uint16_t(values.monster));
        changed = true;
    }
    put(before.chance, values.chance, IsOfferedChance(values.chance),
        [](W8EncounterTable& t, int i, int v) { return t.SetChance(i, std::uint8_t(v)); });
    put(before.extraValue, values.extraValue,
        values.extraValue >= 0 && values.extraValue < kW8EncounterExtraValueCount,
        [](W8EncounterTable& t, int i, int v) { return t.SetExtraValue(i, std::uint8_t(v)); });
    put(before.level, values.level, values.level >= 0 && values.level <= kW8EncounterLevelLimit,
        [](W8EncounterTable& t, int i, int v) { return t.SetLevel(i, std::uint8_t(v)); });
    if (values.script != before.script) {
        m_encounters.SetScriptName(entry, values.script);
        changed = true;
    }
    // One copy back covers all the values written above; with nothing changed, m_modified keeps
    // its state.
    if (changed) {
        TakeTable();
        m_modified = true;
    }
    return true;
}

int CW8EncounterEditController::AddEntry(int entry) {
    const int added = m_encounters.DuplicateEntry(std::max(entry, 0));
    if (added < 0)
        return -1;
    TakeTable();
    m_modified = true;
    return added;
}

bool CW8EncounterEditController::DeleteEntry(int entry) {
    if (!m_encounters.RemoveEntry(entry))
        return false;
    TakeTable();
    m_modified = true;
    return true;
}

int CW8EncounterEditController::DefaultLevelOf(int monster) const {
    if (!m_store)
        return 0;
    RecordView record(m_store->GetMonster(monster), m_store->GetRecordLength(W8Database::Monsters, monster));
    return int(record.GetInt(W8MonsterLayout::kLevels, kDefaultLevelSlot));
}

// A level appears once for each matching generator, so two in level 3 give 3 twice, and the result
// is in ascending order. The match is on m_index, so unsaved edits to the table's contents make no
// difference.
std::vector<int> CW8EncounterEditController::FindUsage(CW8LevelStates& levels) const {
    std::vector<int> users;
    for (int level = 0; level < levels.Count(); ++level) {
        const CW8LevelSTS* sts = levels.HasLevelSts(level) ? levels.GetLevelSts(level) : nullptr;
        if (!sts)
            continue;
        for (int g = 0; g < sts->MongenCount(); ++g)
            if (sts->GetField(sts->MongenOffset(g), W8StsMongenLayout::kEncounterTable) == m_index)
                users.push_back(level);
    }
    return users;
}
