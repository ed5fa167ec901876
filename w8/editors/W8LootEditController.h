#pragma once
// The rules of the Durereda 8 loot editor without a window: a loot table's name, its flags and dice, and
// its list of at most 40 item entries, which stays contiguous from entry 0. Deleting an entry moves the
// later ones down and leaves the freed last position with the deleted entry's bytes, marked unused; the
// last remaining entry is never deleted. Apply refuses a name another table already has; a rename reaches
// the level files that name the table when the game is saved.

#include "app/W8Records.h"
#include "w8/editors/W8RecordEditController.h"

#include <cstdint>
#include <string>

inline constexpr int kW8LootWeightLimit = 100;

// One item entry as the entry dialog edits it.
struct W8LootEntry {
    int typePlusOne = 0;
    int unknown = 0; // the byte after the type, kept as read
    int item = 0;
    int weight = 0;
};

class CW8LootEditController : public CW8RecordEditController {
public:
    explicit CW8LootEditController(CGameData& data);

    std::wstring GetName() const;
    // False (nothing changes) for a name longer than 255 characters.
    bool SetName(const std::wstring& name);
    // Refused (false, still modified) when another table has the name.
    bool Apply() override;

    // ----- Entries -----

    // The used entries: from entry 0 up to the first unused one, at most 40.
    int GetUsedCount() const;
    int GetWeightSum() const;
    W8LootEntry GetEntry(int entry) const;
    // "weight/sum", or "fixed" for weight 0.
    std::wstring GetChanceText(int entry) const;
    // An entry for an item: its type plus one, the weight kept within 0 to 100.
    W8LootEntry MakeEntry(const W8LootEntry& from, int item, int weight) const;
    // The first unused position's bytes, as a new entry starts from; false when all 40 are used.
    bool GetFreeEntry(W8LootEntry& entry) const;
    // False (nothing changes) when 40 entries are used.
    bool AddEntry(const W8LootEntry& entry);
    bool SetEntry(int entry, const W8LootEntry& value);
    // False (nothing changes) for the last remaining entry or one that is not used.
    bool DeleteEntry(int entry);

protected:
    void ResetCopiedLinks(RecordView) override {}

private:
    RecordView EntryView(int entry) { return Edit().Group(W8LootTableLayout::kEntries, entry); }
};
