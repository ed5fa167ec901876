#pragma once
// What every Durereda 8 database editor does with its records, without a window: one record of a table
// at a time on a working copy, the stored names for the selectors and the search, Apply back into the
// store, and the record commands that copy one record into a new one or over the working copy. Each
// editor's controller adds the rules of its own fields.

#include "app/EntityKinds.h"
#include "app/RecordLayout.h"
#include "app/W8DatabaseFile.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CGameData;
class CW8GameStore;

class CW8RecordEditController {
public:
    // A new record copied from source; its index, or -1 when the store refused.
    using Creator = std::function<int(CGameData&, int source)>;

    // The store must hold a W8 game; otherwise nothing is edited (IsUsable false).
    CW8RecordEditController(CGameData& data, W8Database table, EntityKind kind, Creator creator);
    virtual ~CW8RecordEditController() = default;

    bool IsUsable() const { return mStore != nullptr && !mRecord.empty(); }
    CGameData& Data() const { return mData; }
    CW8GameStore* Store() const { return mStore; }
    EntityKind Kind() const { return mKind; }

    // ----- The record -----

    int GetRecord() const { return mIndex; }
    int GetCount() const;
    // Shows the stored record, unmodified. An index outside the table keeps the working copy's bytes.
    virtual void Load(int index);
    // Copies the working copy into the store; false keeps it modified.
    virtual bool Apply();
    bool IsModified() const { return mModified; }
    void SetModified(bool modified) { mModified = modified; }
    void MarkModified() { mModified = true; }
    const std::vector<std::uint8_t>& GetWorkingCopy() const { return mRecord; }
    std::uint8_t* RecordBytes() { return mRecord.data(); }
    std::size_t RecordSize() const { return mRecord.size(); }
    RecordView View() const { return RecordView(mRecord.data(), mRecord.size()); }
    std::int64_t Get(const RecordField& field, int element = 0) const {
        return View().GetInt(field, element);
    }
    // Stores a number as it stands (the caller has checked it) and marks the record modified.
    void Set(const RecordField& field, std::int64_t value, int element = 0);
    std::string GetNarrow(const RecordField& field) const { return View().GetNarrow(field); }
    // False (nothing changes) when the text does not fit the field.
    bool SetNarrow(const RecordField& field, const std::string& text);
    std::wstring GetText(const RecordField& field, int element = 0) const;
    void SetText(const RecordField& field, const std::wstring& text, int element = 0);

    // ----- Names -----

    // The stored names in index order (the shown record's only after Apply).
    const std::vector<std::wstring>& GetNames() const { return mNames; }
    std::wstring StoredNameOf(int index) const;
    // The records whose name changed or was added since the last call.
    std::vector<int> TakeChangedNames();
    // The next record whose name holds the mask (any case), walking from start by step; -1 past the ends.
    int Find(const std::wstring& mask, int start, int step) const;

    // ----- Record commands -----

    // Stores a copy of source as a new record and shows it, unmodified; -1 when nothing was made.
    virtual int CreateFrom(int source);
    // The stored record of source becomes the working copy, modified; the links a copy must not keep are
    // cleared (ResetCopiedLinks).
    virtual bool RecreateFrom(int source);

protected:
    RecordView Edit() { return RecordView(mRecord.data(), mRecord.size()); }
    const std::uint8_t* StoredRecord(int index) const;
    std::size_t StoredLength(int index) const;
    // A copy of another record drops what ties it to its source.
    virtual void ResetCopiedLinks(RecordView) {}
    void NameChanged(int index);
    void ReadNames();

    CGameData& mData;
    CW8GameStore* mStore = nullptr;
    W8Database mTable;
    EntityKind mKind;
    Creator mCreator;
    int mIndex = 0;
    bool mModified = false;
    std::vector<std::uint8_t> mRecord;
    std::vector<std::wstring> mNames;
    std::vector<int> mChangedNames;
};
