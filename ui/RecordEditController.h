#pragma once
// What every record editor's controller does with its records, in both games and without a window: one
// record at a time on a working copy with its index and modified flag, Load and Apply between the copy and
// the store, the stored names the selectors show and the search walks, the names that changed since the
// selectors last asked, and the record commands that copy a record into a new one or over the working
// copy. Each editor's controller adds how its store keeps the records and the rules of its fields.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The text in upper case, as the name search compares it.
std::wstring UpperCaseName(std::wstring text);
// The next name that holds the mask (both upper-cased), walking from `start` by `step` (+1 or -1); -1
// when the walk leaves the list. An empty mask matches the first name tried.
int FindRecordName(const std::vector<std::wstring>& names, const std::wstring& mask, int start, int step);

class CRecordEditController {
public:
    virtual ~CRecordEditController() = default;

    // False when the store holds nothing this editor can edit; then nothing changes.
    bool IsUsable() const { return !m_record.empty(); }

    // ----- The record -----

    int GetRecord() const { return m_index; }
    virtual int GetCount() const = 0;
    // Shows the stored record, unmodified.
    virtual void Load(int index) = 0;
    // Copies the working copy into the store; false keeps it modified.
    virtual bool Apply() = 0;
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }
    void MarkModified() { m_modified = true; }
    const std::vector<std::uint8_t>& GetWorkingCopy() const { return m_record; }
    // The working copy's bytes, for the dialogs that edit part of it; call MarkModified after a change.
    std::uint8_t* RecordBytes() { return m_record.data(); }
    std::size_t RecordSize() const { return m_record.size(); }

    // ----- Names -----

    // The stored names in index order (the shown record's only after Apply), for the controllers that
    // keep them.
    const std::vector<std::wstring>& GetNames() const { return m_names; }
    virtual std::wstring StoredNameOf(int index) const = 0;
    // The records whose name changed or was added since the last call, in index order.
    std::vector<int> TakeChangedNames();
    // The next record whose name holds the mask (any case), walking from start by step; -1 past the ends.
    virtual int Find(const std::wstring& mask, int start, int step) const;

    // ----- Record commands -----

    // Stores a copy of source as a new record and shows it, unmodified; -1 when nothing was made.
    virtual int CreateFrom(int source) = 0;
    // The stored record of source becomes the working copy of the shown record, modified.
    virtual bool RecreateFrom(int source) = 0;

protected:
    // The names of the first count stored records, read again.
    void ReadNames(int count);
    void NameChanged(int index);
    // Apply stored the shown record: its name in the list is the stored one now.
    void TakeAppliedName();
    // The names of the first storedCount records take what is stored, also where another editor changed
    // or added records; with keepShownName, the shown record's name stays while the copy is modified.
    void CatchUpNames(int storedCount, bool keepShownName);
    // The working copy takes length stored bytes (no more than it holds); the rest becomes zero.
    void CopyIntoWorkingCopy(const std::uint8_t* stored, std::size_t length);

    int m_index = 0;
    bool m_modified = false;
    std::vector<std::uint8_t> m_record;
    std::vector<std::wstring> m_names;

private:
    std::vector<int> m_changedNames;
};
