// The W8 side of the game-data store: this object hands the W8 records, text lists and writes to the W8
// store it opened while recognising the game, and brings the store's write lines into the data-file
// report.

#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/W8GameStore.h"

namespace {

// The W8 flags are the run from kDirtyItems to the end of the enumeration. A flag inserted into
// that run would be sent to the store, so the order of the values matters.
bool IsW8Flag(GameDataFlag flag) {
    return flag >= kDirtyItems && flag < kDirtyFlagCount;
}

} // namespace

bool CGameData::OpenW8Files() {
    std::wstring folder = m_gamePath;
    // Trailing slashes of both kinds are removed, so "W8//" becomes "W8". The length test keeps a
    // lone "/" from turning into an empty folder name.
    while (folder.size() > 1 && (folder.back() == L'/' || folder.back() == L'\\'))
        folder.pop_back();
    auto store = std::make_shared<CW8GameStore>(
        LoadW8StoreSettings(folder, m_registryKey, m_gameLanguage, GetGameCodePage()));
    // The question handler is set before opening, so it is already in place if the store has
    // something to ask while it reads.
    store->SetAsk(m_ask);
    if (!store->OpenW8Files())
        return false;
    // The store is adopted only after it opened. Until then a failure leaves m_w8Store as it was,
    // and the methods below take a null store as "no W8 game".
    m_w8Store = std::move(store);
    return true;
}

// ----- Records -----

int CGameData::W8Count(int database) const {
    // A count of 0 without a store lets callers loop over the records without asking for the game
    // first.
    return m_w8Store ? m_w8Store->GetCount(W8Database(database)) : 0;
}

// Without a store the result is null, so callers must test the pointer before they use it.
std::uint8_t* CGameData::W8Record(int database, int index) {
    return m_w8Store ? m_w8Store->GetRecord(W8Database(database), index) : nullptr;
}

bool CGameData::SetW8Record(int database, int index, const std::uint8_t* data, std::size_t size) {
    // Null data is refused here, before the store sees it; the record's range is left to the
    // store.
    return m_w8Store && data && m_w8Store->SetRecord(W8Database(database), index, data, size);
}

int CGameData::GetW8SpellCount() const {
    return W8Count(int(W8Database::Spells));
}
int CGameData::GetW8MissileCount() const {
    return W8Count(int(W8Database::Missiles));
}
int CGameData::GetW8FactCount() const {
    return W8Count(int(W8Database::Facts));
}
int CGameData::GetW8LevelCount() const {
    return W8Count(int(W8Database::Levels));
}
int CGameData::GetW8NpcCount() const {
    return W8Count(int(W8Database::Npcs));
}
int CGameData::GetW8EncounterTableCount() const {
    return W8Count(int(W8Database::EncounterTables));
}

// This reads the same database as GetLootRecord does in a W8 game, so both reach the same tables.
std::uint8_t* CGameData::GetW8LootTable(int index) {
    return W8Record(int(W8Database::ItemTables), index);
}
std::uint8_t* CGameData::GetW8Spell(int index) {
    return W8Record(int(W8Database::Spells), index);
}
std::uint8_t* CGameData::GetW8Missile(int index) {
    return W8Record(int(W8Database::Missiles), index);
}
std::uint8_t* CGameData::GetW8Fact(int index) {
    return W8Record(int(W8Database::Facts), index);
}
std::uint8_t* CGameData::GetW8LevelInfo(int index) {
    return W8Record(int(W8Database::Levels), index);
}
std::uint8_t* CGameData::GetW8Npc(int index) {
    return W8Record(int(W8Database::Npcs), index);
}
std::uint8_t* CGameData::GetW8EncounterTable(int index) {
    return W8Record(int(W8Database::EncounterTables), index);
}

bool CGameData::SetW8Spell(int index, const std::uint8_t* data, std::size_t size) {
    return SetW8Record(int(W8Database::Spells), index, data, size);
}
bool CGameData::SetW8Missile(int index, const std::uint8_t* data, std::size_t size) {
    return SetW8Record(int(W8Database::Missiles), index, data, size);
}
bool CGameData::SetW8Fact(int index, const std::uint8_t* data, std::size_t size) {
    return SetW8Record(int(W8Database::Facts), index, data, size);
}
// Encounter tables and NPCs have setters of their own in the store and do not go through
// SetW8Record, but the same guards against a missing store and null data apply.
bool CGameData::SetW8EncounterTable(int index, const std::uint8_t* data, std::size_t size) {
    return m_w8Store && data && m_w8Store->SetW8EncounterTable(index, data, size);
}
bool CGameData::SetW8Npc(int index, const std::uint8_t* data, std::size_t size) {
    return m_w8Store && data && m_w8Store->SetW8Npc(index, data, size);
}

// The W8 append methods return the store's result, or -1 when no store is open, the same failure
// value as AppendRecord uses.
int CGameData::AppendW8Item() {
    return m_w8Store ? m_w8Store->AppendW8Item() : -1;
}
int CGameData::AppendW8Monster() {
    return m_w8Store ? m_w8Store->AppendW8Monster() : -1;
}
int CGameData::AppendW8Spell() {
    return m_w8Store ? m_w8Store->AppendW8Spell() : -1;
}
int CGameData::AppendW8LootTable() {
    return m_w8Store ? m_w8Store->AppendW8LootTable() : -1;
}
int CGameData::AppendW8Missile() {
    return m_w8Store ? m_w8Store->AppendW8Missile() : -1;
}
int CGameData::AppendW8Fact() {
    return m_w8Store ? m_w8Store->AppendW8Fact() : -1;
}
int CGameData::AppendW8EncounterTable(std::size_t size) {
    return m_w8Store ? m_w8Store->AppendW8EncounterTable(size) : -1;
}
// Unlike its neighbours this one returns the record itself, so failure without a store is null
// instead of -1.
std::uint8_t* CGameData::AppendW8NpcCopy(int index, const std::string& newName) {
    return m_w8Store ? m_w8Store->AppendW8NpcCopy(index, newName) : nullptr;
}
int CGameData::FindLootTableByName(const char* name) const {
    // A null name is answered with -1 here, the same result as having no store to search.
    return m_w8Store && name ? m_w8Store->FindLootTableByName(name) : -1;
}

// ----- Text lists -----

W8TextList& CGameData::GetW8ItemDescriptions() {
    // A reference has to refer to something, so without a store the caller gets a shared empty
    // list. It is emptied on each such call, so what someone wrote into it earlier does not show
    // up again.
    if (!m_w8Store) {
        m_noW8Texts = W8TextList();
        return m_noW8Texts;
    }
    return m_w8Store->GetW8ItemDescriptions();
}
W8TextList& CGameData::GetW8SpellDescriptions() {
    if (!m_w8Store) {
        // The same shared list serves as the stand-by here, so references from the three text
        // getters name one object while no store is open.
        m_noW8Texts = W8TextList();
        return m_noW8Texts;
    }
    return m_w8Store->GetW8SpellDescriptions();
}
W8TextList& CGameData::GetW8Strings() {
    if (!m_w8Store) {
        m_noW8Texts = W8TextList();
        return m_noW8Texts;
    }
    return m_w8Store->GetW8Strings();
}
bool CGameData::SetW8ItemDescription(int index, const std::wstring& text) {
    return m_w8Store && m_w8Store->SetW8ItemDescription(index, text);
}
bool CGameData::SetW8SpellDescription(int index, const std::wstring& text) {
    return m_w8Store && m_w8Store->SetW8SpellDescription(index, text);
}
bool CGameData::SetW8String(int index, const std::wstring& text) {
    return m_w8Store && m_w8Store->SetW8String(index, text);
}

// ----- Writing -----

void CGameData::TakeW8Reports() {
    if (!m_w8Store)
        return;
    // The store records its writes with a string ID as subject; the text is looked up here, and
    // successful and failed lines are passed on alike.
    for (const W8FileReport& report : m_w8Store->Reports())
        AddDataFileReport(report.ok, kReportActionWrite, report.path, LoadResString(report.subjectId),
                          report.error);
    // Clearing after the copy keeps the next call from reporting the same writes twice.
    m_w8Store->ClearReports();
}

bool CGameData::WriteGameFile(const std::wstring& name, const std::wstring& defaultArchive, const void* data,
                              std::size_t size, unsigned subjectId) {
    if (!m_w8Store)
        return false;
    // The result is kept while the reports are collected, so a failed write also reaches the
    // data-file report.
    bool ok = m_w8Store->WriteGameFile(name, defaultArchive, data, size, subjectId);
    TakeW8Reports();
    return ok;
}

bool CGameData::WriteGameTextFile(const std::wstring& name, const std::wstring& defaultArchive,
                                  const std::wstring& text, bool askBeforeOverwrite) {
    return m_w8Store && m_w8Store->WriteGameTextFile(name, defaultArchive, text, askBeforeOverwrite);
}

bool CGameData::WriteW8LevelInfo() {
    if (!m_w8Store)
        return false;
    // As in WriteGameFile, the store's lines are taken over before returning, whatever the
    // outcome.
    bool ok = m_w8Store->WriteW8LevelInfo();
    TakeW8Reports();
    return ok;
}

// ----- Dirty flags and saving -----

bool CGameData::IsDirty(GameDataFlag flag) const {
    // The bounds are tested first because the value is used as an array index below.
    if (flag < 0 || flag >= kDirtyFlagCount)
        return false;
    // With a store open, the W8 flags live there and the ones in m_dirty are not consulted. The
    // cast requires both enumerations to use the same numbers. Without a store, flags such as
    // kDirtyItems fall through to the W6/W7 array.
    if (m_w8Store && IsW8Flag(flag))
        return m_w8Store->IsDirty(W8DirtyFlag(flag));
    // The text container notes its own changes, so the texts can be dirty although the flag in
    // m_dirty is not set.
    if (flag == kDirtyTexts && m_texts.IsDirty())
        return true;
    return m_dirty[std::size_t(flag)];
}

void CGameData::SetDirty(GameDataFlag flag) {
    // A value outside the range is ignored, since it would index past the array.
    if (flag < 0 || flag >= kDirtyFlagCount)
        return;
    // The store refuses the flag of a file it found damaged, so that file is never written over.
    if (m_w8Store && IsW8Flag(flag))
        m_w8Store->SetDirty(W8DirtyFlag(flag));
    else
        m_dirty[std::size_t(flag)] = true;
}

bool CGameData::SaveW8() {
    // With no store nothing can be written, so saving succeeds only if there was nothing to save.
    if (!m_w8Store)
        return !HasUnsavedChanges();
    // Each file clears its own flag only once written; a failed one stays pending for the next save.
    bool ok = m_w8Store->SaveAll();
    // Reports are collected after a failure too, so files that were written and files that were
    // not both appear.
    TakeW8Reports();
    return ok;
}

void CGameData::ReportW8Pending() {
    if (!m_w8Store)
        return;
    // Pending lines are built from what the store would write now and are not cleared from it, so
    // calling this changes nothing in the store's report list. They carry success because no write
    // has failed yet.
    for (const W8FileReport& pending : m_w8Store->PendingWrites())
        AddDataFileReport(true, kReportActionPending, pending.path, LoadResString(pending.subjectId));
}
