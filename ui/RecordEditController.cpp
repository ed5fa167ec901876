/*
 * Keeps the list of record names in step with the store, notes which ones changed, and fills the
 * working copy. Names are read through StoredNameOf, which each derived controller supplies.
 * Changes found by TakeAppliedName and CatchUpNames collect in one list until TakeChangedNames
 * hands it over.
 */
#include "ui/RecordEditController.h"

#include <algorithm>
#include <cwctype>
#include <utility>

std::wstring UpperCaseName(std::wstring text) {
    for (wchar_t& c : text)
        c = wchar_t(std::towupper(wint_t(c)));
    return text;
}

// The step must not be 0, because the walk ends only at a match or outside the list. A start
// outside the list gives -1 at once.
int FindRecordName(const std::vector<std::wstring>& names, const std::wstring& mask, int start, int step) {
    const std::wstring wanted = UpperCaseName(mask);
    for (int i = start; i >= 0 && i < int(names.size()); i += step)
        if (UpperCaseName(names[std::size_t(i)]).find(wanted) != std::wstring::npos)
            return i;
    return -1;
}

std::vector<int> CRecordEditController::TakeChangedNames() {
    // The exchange empties the list as it is read, so each change is reported once.
    std::vector<int> changed = std::exchange(m_changedNames, {});
    std::sort(changed.begin(), changed.end());
    return changed;
}

int CRecordEditController::Find(const std::wstring& mask, int start, int step) const {
    return FindRecordName(m_names, mask, start, step);
}

// Rereading does not report any name as changed. It calls a pure virtual method, so it cannot run
// from this class's constructor.
void CRecordEditController::ReadNames(int count) {
    m_names.clear();
    for (int i = 0; i < count; ++i)
        m_names.push_back(StoredNameOf(i));
}

void CRecordEditController::NameChanged(int index) {
    // A record renamed several times between two calls is listed once.
    if (std::find(m_changedNames.begin(), m_changedNames.end(), index) == m_changedNames.end())
        m_changedNames.push_back(index);
}

void CRecordEditController::TakeAppliedName() {
    // This also covers controllers that keep no names, whose list is empty.
    if (m_index < 0 || m_index >= int(m_names.size()))
        return;
    m_names[std::size_t(m_index)] = StoredNameOf(m_index);
    NameChanged(m_index);
}

void CRecordEditController::CatchUpNames(int storedCount, bool keepShownName) {
    for (int index = 0; index < storedCount; ++index) {
        if (keepShownName && index == m_index && m_modified)
            continue; // the user's unapplied name stays
        std::wstring name = StoredNameOf(index);
        // Two kept names and four stored ones append indexes 2 and 3 in turn and report both.
        // Names past storedCount are not removed.
        if (index >= int(m_names.size()))
            m_names.push_back(std::move(name));
        else if (m_names[std::size_t(index)] != name)
            m_names[std::size_t(index)] = std::move(name);
        else
            continue;
        NameChanged(index);
    }
}

void CRecordEditController::CopyIntoWorkingCopy(const std::uint8_t* stored, std::size_t length) {
    // The copy keeps its size: six stored bytes in a ten-byte copy fill the first six and zero the
    // last four, so nothing of the previous record remains.
    const std::size_t kept = std::min(length, m_record.size());
    std::fill(m_record.begin() + std::ptrdiff_t(kept), m_record.end(), std::uint8_t(0));
    std::copy(stored, stored + kept, m_record.begin());
}
