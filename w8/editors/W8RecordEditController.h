#pragma once
// What every Durereda 8 database editor does with its records, without a window: one record of a table
// at a time on a working copy, the stored names for the selectors and the search, Apply back into the
// store, and the record commands that copy one record into a new one or over the working copy. Each
// editor's controller adds the rules of its own fields.

#include "app/EntityKinds.h"
#include "app/RecordLayout.h"
#include "app/W8DatabaseFile.h"
#include "ui/RecordEditController.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CGameData;
class CW8GameStore;

class CW8RecordEditController : public CRecordEditController {
public:
    // A new record copied from source; its index, or -1 when the store refused.
    using Creator = std::function<int(CGameData&, int source)>;

    // The store must hold a W8 game; otherwise nothing is edited (IsUsable false).
    CW8RecordEditController(CGameData& data, W8Database table, EntityKind kind, Creator creator);

    CGameData& Data() const { return m_data; }
    CW8GameStore* Store() const { return m_store; }
    EntityKind Kind() const { return m_kind; }

    // ----- The record -----

    int GetCount() const override;
    // Shows the stored record, unmodified. An index outside the table keeps the working copy's bytes.
    void Load(int index) override;
    bool Apply() override;
    RecordView View() const { return RecordView(m_record.data(), m_record.size()); }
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

    std::wstring StoredNameOf(int index) const override;

    // ----- Record commands -----

    int CreateFrom(int source) override;
    // The links a copy must not keep are cleared (ResetCopiedLinks).
    bool RecreateFrom(int source) override;

protected:
    RecordView Edit() { return RecordView(m_record.data(), m_record.size()); }
    const std::uint8_t* StoredRecord(int index) const;
    std::size_t StoredLength(int index) const;
    // A copy of another record drops what ties it to its source.
    virtual void ResetCopiedLinks(RecordView) {}

    CGameData& m_data;
    CW8GameStore* m_store = nullptr;
    W8Database m_table;
    EntityKind m_kind;
    Creator m_creator;
};
