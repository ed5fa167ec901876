/*
 * Edits a fact through the base class's field accessors; the setters bring a value into its
 * allowed form or refuse it, and write only when it differs from the stored one.
 */
#include "w8/editors/W8FactEditController.h"

#include "browsers/RecordCreation.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <cwctype>

CW8FactEditController::CW8FactEditController(CGameData& data)
    : CW8RecordEditController(data, W8Database::Facts, kEntityFact, NewW8FactFrom) {}

std::wstring CW8FactEditController::GetName() const {
    return vl::AnsiToWide(GetNarrow(W8FactLayout::kName));
}

void CW8FactEditController::SetName(const std::wstring& name) {
    std::wstring upper = name.substr(0, kW8FactNameLimit);
    for (wchar_t& c : upper)
        c = wchar_t(std::towupper(wint_t(c)));
    // The name is cut again after conversion, since a character may need several bytes. Comparing
    // the finished form means typing "key" over a stored "KEY" is no edit.
    std::string narrow = vl::WideToAnsi(upper);
    narrow.resize(std::min(narrow.size(), std::size_t(kW8FactNameLimit)));
    if (narrow != GetNarrow(W8FactLayout::kName))
        SetNarrow(W8FactLayout::kName, narrow);
}

void CW8FactEditController::SetQuestLike(bool questLike) {
    if (IsQuestLike() != questLike)
        Set(W8FactLayout::kQuestLike, questLike ? 1 : 0);
}

void CW8FactEditController::SetDifficultyFilter(int filter) {
    if (filter >= 0 && filter < kW8DifficultyFilterCount && filter != GetDifficultyFilter())
        Set(W8FactLayout::kDifficultyFilter, filter);
}

void CW8FactEditController::SetJournalText(const RecordField& field, const std::wstring& text) {
    // Cutting comes before comparing, so text that differs only after character 99 is no change.
    const std::wstring cut = text.substr(0, kW8JournalTextLimit);
    if (cut != GetJournalText(field))
        SetText(field, cut);
}
