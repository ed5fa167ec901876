#pragma once
// The rules of the Durereda 8 fact editor without a window: a fact's name (upper case, at most 49
// characters), whether it is quest-like, the difficulty levels it appears in and its two journal texts
// (at most 99 characters each). The game handles at most 1000 facts; the store refuses more.

#include "app/W8Records.h"
#include "w8/editors/W8RecordEditController.h"

#include <string>

inline constexpr int kW8FactNameLimit = 49;
inline constexpr int kW8JournalTextLimit = 99;
inline constexpr int kW8DifficultyFilterCount = 3;

class CW8FactEditController : public CW8RecordEditController {
public:
    explicit CW8FactEditController(CGameData& data);

    std::wstring GetName() const;
    // Stored in upper case, cut to the field.
    void SetName(const std::wstring& name);
    bool IsQuestLike() const { return Get(W8FactLayout::kQuestLike) != 0; }
    void SetQuestLike(bool questLike);
    int GetDifficultyFilter() const { return int(Get(W8FactLayout::kDifficultyFilter)); }
    // Only a different filter is a change.
    void SetDifficultyFilter(int filter);
    // The accomplishment or the completion text; a text that did not change is no edit.
    std::wstring GetJournalText(const RecordField& field) const { return GetText(field); }
    void SetJournalText(const RecordField& field, const std::wstring& text);
};
