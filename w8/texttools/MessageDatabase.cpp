/*
 * Holds the texts of one message file in memory between Load and Save, and supplies the row lists
 * and report lines for the editors built on it. Load fills the list and decides whether the file
 * counts as missing or damaged; SetText and Add mark it modified, and a successful Save clears
 * that mark. A text's number is its index in the list, so Add at the end leaves the existing
 * numbers as they are.
 */
#include "w8/texttools/MessageDatabase.h"

#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"

W8MessageDatabase::W8MessageDatabase(CW8GameStore& store, std::wstring path, unsigned subjectId)
    : m_store(store), m_path(std::move(path)), m_subjectId(subjectId) {}

bool W8MessageDatabase::Load() {
    // Everything from an earlier Load goes first, so a reload drops unsaved changes and an old
    // error.
    m_texts.clear();
    m_loadError.clear();
    m_modified = false;
    std::vector<std::uint8_t> bytes;
    m_missing = !m_store.ReadGameFile(m_path, bytes, CW8GameStore::kDataArchive, kW8ReadLooseFirst);
    if (m_missing)
        return true; // no such file yet: an empty list
    std::wstring error;
    if (!ParseW8MessageFile(bytes.data(), bytes.size(), m_texts, m_store.Settings().text, error)) {
        // This text is also the damage mark: IsDamaged tests whether it is empty, and the path and
        // colon keep it filled even if the parser gave no words.
        m_loadError = m_path + L": " + error;
        return false;
    }
    return true;
}

std::wstring W8MessageDatabase::Text(int n) const {
    return n >= 0 && std::size_t(n) < m_texts.size() ? m_texts[std::size_t(n)] : std::wstring();
}

bool W8MessageDatabase::SetText(int n, const std::wstring& text) {
    // An equal text counts as no change, so confirming a dialog without editing does not mark the
    // list modified.
    if (n < 0 || std::size_t(n) >= m_texts.size() || m_texts[std::size_t(n)] == text)
        return false;
    m_texts[std::size_t(n)] = text;
    m_modified = true;
    return true;
}

int W8MessageDatabase::Add(const std::wstring& text) {
    m_texts.push_back(text);
    m_modified = true;
    return int(m_texts.size()) - 1;
}

bool W8MessageDatabase::Save(const Writer& writer) {
    if (IsDamaged())
        return false;
    const bool written =
        writer ? writer(m_path, BuildW8MessageFile(m_texts, m_store.Settings().text), m_subjectId)
               : m_store.WriteW8MessageFile(m_path, m_texts, m_subjectId);
    if (written)
        m_modified = false;
    return !m_modified;
}

// Three quotes give 0, 1, 2 and then the separate sounds from 500 on, so past the quotes a row
// index is no longer its entry number.
std::vector<int> PcQuoteRowEntries(std::size_t quoteCount) {
    std::vector<int> entries;
    entries.reserve(quoteCount + (kLastSeparateSound - kFirstSeparateSound + 1));
    for (std::size_t n = 0; n < quoteCount; ++n)
        entries.push_back(int(n));
    for (int n = kFirstSeparateSound; n <= kLastSeparateSound; ++n)
        entries.push_back(n);
    return entries;
}

bool IsSeparateSound(int entry) {
    return entry >= kFirstSeparateSound && entry <= kLastSeparateSound;
}

std::wstring FormatMissingQuoteSound(int entry, const std::wstring& path) {
    return vl::FormatW(LoadResString(kIdsQuoteLacksSound), entry, path.c_str());
}

std::wstring AllQuotesHaveSounds() {
    return LoadResString(kIdsAllSoundsThere);
}

int RowOfMessage(const std::vector<int>& rowNumbers, int preselected) {
    for (std::size_t row = 0; row < rowNumbers.size(); ++row)
        if (rowNumbers[row] == preselected)
            return int(row);
    // Row 0 also answers for an empty list, so the caller must check that the row exists.
    return 0;
}
