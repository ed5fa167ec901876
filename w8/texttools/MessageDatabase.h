#pragma once
// One W8 message file (".msg": the messages of a level or the quotes of a player-character voice) held
// whole for the message and quote editors: read once, changed in memory, written as a loose file only
// when the user saves.
//
// A missing file opens as an empty list and saving creates it. A damaged file keeps the texts that could
// be read, says what is wrong, and is never written over: the texts past the damage would be lost.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CW8GameStore;

class W8MessageDatabase {
public:
    // subjectId names the file in the data-file report ("Location Messages", "PC Quotes").
    W8MessageDatabase(CW8GameStore& store, std::wstring path, unsigned subjectId);

    // False when the file exists but is damaged (LoadError says where).
    bool Load();
    const std::wstring& Path() const { return m_path; }
    const std::wstring& LoadError() const { return m_loadError; }
    bool IsDamaged() const { return !m_loadError.empty(); }
    // The last Load found no file (the list is empty until the first save creates it).
    bool IsMissing() const { return m_missing; }

    std::size_t Count() const { return m_texts.size(); }
    // Empty for a number past the end.
    std::wstring Text(int n) const;
    const std::vector<std::wstring>& Texts() const { return m_texts; }
    // True when text n changed (the list is then modified).
    bool SetText(int n, const std::wstring& text);
    // Appends a text; its number.
    int Add(const std::wstring& text);

    bool IsModified() const { return m_modified; }
    // Writes the loose file; the list stays modified exactly when that failed. Refused for a damaged file.
    // The writer (name, bytes, report subject) is the store's own unless one is given (the program's, which
    // also adds the line of the data-file report).
    using Writer = std::function<bool(const std::wstring&, const std::vector<std::uint8_t>&, unsigned)>;
    bool Save(const Writer& writer = {});

private:
    CW8GameStore& m_store;
    std::wstring m_path;
    unsigned m_subjectId;
    std::vector<std::wstring> m_texts;
    std::wstring m_loadError;
    bool m_modified = false;
    bool m_missing = false;
};

// The entry numbers of the PC quotes editor's rows: each quote, then the separate sounds 500 to 530.
std::vector<int> PcQuoteRowEntries(std::size_t quoteCount);
bool IsSeparateSound(int entry);
// The check of all quotes: for every row whose quote has a text (separate sounds always), whether the
// speech file of the voice exists; one line (string 929) per missing one, or string 661 when none is.
// exists(path) answers for a path of the sound archive.
template <class Exists>
std::wstring CheckPcQuoteSounds(const std::wstring& stem, const std::vector<std::wstring>& quotes,
                                Exists exists);
std::wstring FormatMissingQuoteSound(int entry, const std::wstring& path);
std::wstring AllQuotesHaveSounds();

// The row to select in the level messages editor's select mode: the row of the preselected number, or 0.
int RowOfMessage(const std::vector<int>& rowNumbers, int preselected);

#include "app/W8PCVoices.h"

template <class Exists>
std::wstring CheckPcQuoteSounds(const std::wstring& stem, const std::vector<std::wstring>& quotes,
                                Exists exists) {
    std::wstring report;
    for (int entry : PcQuoteRowEntries(quotes.size())) {
        if (!IsSeparateSound(entry) && quotes[std::size_t(entry)].empty())
            continue;
        const std::wstring path = GetPCSpeechFilePath(stem, unsigned(entry));
        if (!exists(path))
            report += FormatMissingQuoteSound(entry, path);
    }
    return report.empty() ? AllQuotesHaveSounds() : report;
}
