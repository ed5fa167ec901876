#include "w8/editors/W8RecordEditController.h"

#include "app/GameData.h"
#include "app/W8GameStore.h"
#include "browsers/EntityNames.h"
#include "platform/CodePage.h"

#include <algorithm>

CW8RecordEditController::CW8RecordEditController(CGameData& data, W8Database table, EntityKind kind,
                                                 Creator creator)
    : mData(data), mTable(table), mKind(kind), mCreator(std::move(creator)) {
    if (!data.IsW8() || !data.GetW8Store())
        return;
    mStore = data.GetW8Store().get();
    const W8DatabaseFile& file = mStore->Database(table);
    if (!file.IsLoaded() || file.IsDamaged())
        return;
    mRecord.assign(file.RecordSize(), 0);
    ReadNames(GetCount());
}

int CW8RecordEditController::GetCount() const {
    return mStore ? mStore->GetCount(mTable) : 0;
}

const std::uint8_t* CW8RecordEditController::StoredRecord(int index) const {
    return mStore ? mStore->GetRecord(mTable, index) : nullptr;
}

std::size_t CW8RecordEditController::StoredLength(int index) const {
    return mStore ? mStore->GetRecordLength(mTable, index) : 0;
}

// ---- the record ----

void CW8RecordEditController::Load(int index) {
    if (!IsUsable())
        return;
    mIndex = index;
    // A short record (a damaged table that still loaded) fills what it has; the rest becomes zero.
    if (const std::uint8_t* stored = StoredRecord(index))
        CopyIntoWorkingCopy(stored, StoredLength(index));
    mModified = false;
}

bool CW8RecordEditController::Apply() {
    if (!IsUsable() || !mStore->SetRecord(mTable, mIndex, mRecord.data(), mRecord.size()))
        return false;
    TakeAppliedName();
    mModified = false;
    return true;
}

void CW8RecordEditController::Set(const RecordField& field, std::int64_t value, int element) {
    if (Edit().SetInt(field, value, element))
        mModified = true;
}

bool CW8RecordEditController::SetNarrow(const RecordField& field, const std::string& text) {
    const std::size_t room = field.kind == RecordFieldKind::NarrowFull ? field.size : field.size - 1u;
    if (text.size() > room || !Edit().SetNarrow(field, text))
        return false;
    mModified = true;
    return true;
}

std::wstring CW8RecordEditController::GetText(const RecordField& field, int element) const {
    return mStore ? View().GetText(field, mStore->Settings().text, element) : std::wstring();
}

void CW8RecordEditController::SetText(const RecordField& field, const std::wstring& text, int element) {
    if (mStore && Edit().SetText(field, text, mStore->Settings().text, element))
        mModified = true;
}

// ---- names ----

std::wstring CW8RecordEditController::StoredNameOf(int index) const {
    std::wstring name;
    LookUpStoreEntityName(mData, index, mKind, {}, name);
    return name;
}

// ---- record commands ----

int CW8RecordEditController::CreateFrom(int source) {
    if (!IsUsable() || !mCreator)
        return -1;
    const int created = mCreator(mData, source);
    if (created < 0)
        return -1;
    // Names stay indexed by record, also for records another editor added meanwhile.
    for (int i = int(mNames.size()); i < GetCount(); ++i) {
        mNames.push_back(StoredNameOf(i));
        NameChanged(i);
    }
    Load(created);
    return created;
}

bool CW8RecordEditController::RecreateFrom(int source) {
    const std::uint8_t* stored = IsUsable() ? StoredRecord(source) : nullptr;
    if (!stored)
        return false;
    CopyIntoWorkingCopy(stored, StoredLength(source));
    ResetCopiedLinks(Edit());
    mModified = true;
    return true;
}
