/*
 * Edits one record of a database table on a byte buffer, m_record, that is kept apart from the
 * store. Load copies the stored bytes in, the setters change the buffer and raise m_modified, and
 * Apply hands the whole buffer back under m_index. CreateFrom has the creator add a record and
 * then loads it, while RecreateFrom overwrites the buffer from another stored record and leaves
 * writing it to a later Apply.
 */
#include "w8/editors/W8RecordEditController.h"

#include "app/GameData.h"
#include "app/W8GameStore.h"
#include "browsers/EntityNames.h"
#include "platform/CodePage.h"

#include <algorithm>

CW8RecordEditController::CW8RecordEditController(CGameData& data, W8Database table, EntityKind kind,
                                                 Creator creator)
    : m_data(data), m_table(table), m_kind(kind), m_creator(std::move(creator)) {
    if (!data.IsW8() || !data.GetW8Store())
        return;
    // m_store is set before the table is checked, so with an unloaded or damaged table GetCount
    // and StoredRecord still ask the store while m_record stays empty.
    m_store = data.GetW8Store().get();
    const W8DatabaseFile& file = m_store->Database(table);
    if (!file.IsLoaded() || file.IsDamaged())
        return;
    m_record.assign(file.RecordSize(), 0);
    ReadNames(GetCount());
}

int CW8RecordEditController::GetCount() const {
    return m_store ? m_store->GetCount(m_table) : 0;
}

const std::uint8_t* CW8RecordEditController::StoredRecord(int index) const {
    return m_store ? m_store->GetRecord(m_table, index) : nullptr;
}

std::size_t CW8RecordEditController::StoredLength(int index) const {
    return m_store ? m_store->GetRecordLength(m_table, index) : 0;
}

// ---- the record ----

void CW8RecordEditController::Load(int index) {
    if (!IsUsable())
        return;
    m_index = index;
    // A short record (a damaged table that still loaded) fills what it has; the rest becomes zero.
    if (const std::uint8_t* stored = StoredRecord(index))
        CopyIntoWorkingCopy(stored, StoredLength(index));
    m_modified = false;
}

bool CW8RecordEditController::Apply() {
    if (!IsUsable() || !m_store->SetRecord(m_table, m_index, m_record.data(), m_record.size()))
        return false;
    // Reached after the store has accepted the bytes; a refusal returns earlier and leaves
    // m_modified as it was, so the edits stay pending.
    TakeAppliedName();
    m_modified = false;
    return true;
}

void CW8RecordEditController::Set(const RecordField& field, std::int64_t value, int element) {
    if (Edit().SetInt(field, value, element))
        m_modified = true;
}

bool CW8RecordEditController::SetNarrow(const RecordField& field, const std::string& text) {
    // A NarrowFull field may use its full size, other kinds leave one byte free: with size 64 the
    // limits are 64 and 63 characters.
    const std::size_t room = field.kind == RecordFieldKind::NarrowFull ? field.size : field.size - 1u;
    if (text.size() > room || !Edit().SetNarrow(field, text))
        return false;
    m_modified = true;
    return true;
}

std::wstring CW8RecordEditController::GetText(const RecordField& field, int element) const {
    return m_store ? View().GetText(field, m_store->Settings().text, element) : std::wstring();
}

void CW8RecordEditController::SetText(const RecordField& field, const std::wstring& text, int element) {
    if (m_store && Edit().SetText(field, text, m_store->Settings().text, element))
        m_modified = true;
}

// ---- names ----

std::wstring CW8RecordEditController::StoredNameOf(int index) const {
    std::wstring name;
    LookUpStoreEntityName(m_data, index, m_kind, {}, name);
    return name;
}

// ---- record commands ----

int CW8RecordEditController::CreateFrom(int source) {
    if (!IsUsable() || !m_creator)
        return -1;
    const int created = m_creator(m_data, source);
    if (created < 0)
        return -1;
    // Names stay indexed by record, also for records another editor added meanwhile.
    for (int i = int(m_names.size()); i < GetCount(); ++i) {
        // push_back keeps name i at position i: with 10 names and 12 records the loop adds names
        // 10 and 11.
        m_names.push_back(StoredNameOf(i));
        NameChanged(i);
    }
    // Load is virtual, so a derived editor's own loading runs here too, before its CreateFrom
    // continues.
    Load(created);
    return created;
}

bool CW8RecordEditController::RecreateFrom(int source) {
    const std::uint8_t* stored = IsUsable() ? StoredRecord(source) : nullptr;
    if (!stored)
        return false;
    // The bytes come from the store, not from unsaved edits, and m_index stays, so Apply writes
    // them to the current record.
    CopyIntoWorkingCopy(stored, StoredLength(source));
    // Must follow the copy, which would otherwise bring the source's links back.
    ResetCopiedLinks(Edit());
    m_modified = true;
    return true;
}
