#include "browsers/RecordVocabulary.h"

#include <utility>

namespace {
VocabularyLookup& Lookup() {
    static VocabularyLookup lookup;
    return lookup;
}
} // namespace

void SetRecordVocabulary(VocabularyLookup lookup) {
    Lookup() = std::move(lookup);
}

std::wstring VocabularyWord(VocabularyList list, int index) {
    return Lookup() ? Lookup()(list, index) : std::wstring();
}
