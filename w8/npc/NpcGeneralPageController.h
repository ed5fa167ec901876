#pragma once
// The rules of the NPC Editor's General page: the numbers edited through number dialogs with their bounds,
// the uninterpreted bytes typed in as numbers, the script rename (upper case, scripts copied to the new
// name) and the recruitable flag, which needs an rpc_ script: when the NPC has none, the one of a chosen
// recruitable NPC is copied to its name when the record is applied.

#include "w8/npc/NpcEditController.h"

#include <functional>
#include <string>
#include <vector>

// A number the page edits through a number dialog.
struct NpcNumberField {
    int buttonId;
    RecordField field;
    int minimum, maximum;
};
extern const NpcNumberField kNpcNumberFields[6];
// The uninterpreted bytes typed in as numbers, by edit id.
struct NpcTypedByte {
    int editId;
    RecordField field;
};
extern const NpcTypedByte kNpcTypedBytes[6];

class NpcGeneralPageController {
public:
    enum class RenameResult { kInvalid, kUnchanged, kCaseOnly, kRenamed, kCopyFailed };
    enum class RecruitResult { kSet, kCleared, kCancelled, kSourceNotLoaded };
    // The user's choice of a recruitable NPC whose rpc_ script is copied; false when cancelled.
    using RecruitablePicker = std::function<bool(int& npc)>;

    explicit NpcGeneralPageController(NpcEditController& edit) : m_edit(edit) {}

    // Stores the value within the field's bounds; false for a button that edits no number.
    bool SetNumber(int buttonId, std::int64_t value);
    static const NpcNumberField* NumberField(int buttonId);
    // A typed value that fits its byte is stored; anything else (out of range, not a number) is refused
    // and the byte keeps its value.
    bool SetTypedByte(int editId, const std::wstring& text);

    // The script name in upper case. A name that differs only in letter case is stored (and marks the
    // record modified) without copying scripts; a new name gets copies of the old name's scripts.
    RenameResult RenameScript(const std::wstring& newName);
    RecruitResult SetRecruitable(bool recruitable, const RecruitablePicker& pick);

    // Monsters that stand for this NPC (monster flag bit 0 and the monster's NPC byte equal to its id).
    std::vector<int> MonstersOfNpc() const;

private:
    NpcEditController& m_edit;
};
