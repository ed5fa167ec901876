#include "w8/texttools/MessageDatabase.h"

#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"

W8MessageDatabase::W8MessageDatabase(CW8GameStore& store, std::wstring path, unsigned subjectId)
    : mStore(store), mPath(std::move(path)), mSubjectId(subjectId) {}

bool W8MessageDatabase::Load() {
    mTexts.clear();
    mLoadError.clear();
    mModified = false;
    std::vector<std::uint8_t> bytes;
    mMissing = !mStore.ReadGameFile(mPath, bytes, CW8GameStore::kDataArchive, kW8ReadLooseFirst);
    if (mMissing)
        return true; // no such file yet: an empty list
    std::wstring error;
    if (!ParseW8MessageFile(bytes.data(), bytes.size(), mTexts, mStore.Settings().text, error)) {
        mLoadError = mPath + L": " + error;
        return false;
    }
    return true;
}

std::wstring W8MessageDatabase::Text(int n) const {
    return n >= 0 && std::size_t(n) < mTexts.size() ? mTexts[std::size_t(n)] : std::wstring();
}

bool W8MessageDatabase::SetText(int n, const std::wstring& text) {
    if (n < 0 || std::size_t(n) >= mTexts.size() || mTexts[std::size_t(n)] == text)
        return false;
    mTexts[std::size_t(n)] = text;
    mModified = true;
    return true;
}

int W8MessageDatabase::Add(const std::wstring& text) {
    mTexts.push_back(text);
    mModified = true;
    return int(mTexts.size()) - 1;
}

bool W8MessageDatabase::Save(const Writer& writer) {
    if (IsDamaged())
        return false;
    const bool written = writer
                             ? writer(mPath, BuildW8MessageFile(mTexts, mStore.Settings().text), mSubjectId)
                             : mStore.WriteW8MessageFile(mPath, mTexts, mSubjectId);
    if (written)
        mModified = false;
    return !mModified;
}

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
    return 0;
}
