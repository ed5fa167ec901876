#pragma once
// The rules of the Durereda 8 encounter table editor without a window: the working copy is an owned copy
// of one table (its length follows its entries), whose name, nParam and entries are edited and stored
// back whole on Apply. A table keeps 1 to 250 entries; a new entry is a copy of another, added last.
//
// An entry's chance is one of 70, 20, 7 and 3 and its extra value 0 to 2 when the user picks them; a
// stored value outside those lists stays as it is until the user picks another. Levels run from 0 to
// 100. Behaviour scripts are stored with their ".msf" suffix and shown without it; the name keeps its
// letter case and may hold at most 59 characters, so that the suffix and the terminator fit its slot.

#include "app/W8EncounterTable.h"
#include "app/W8Records.h"
#include "w8/editors/W8RecordEditController.h"

#include <string>
#include <vector>

class CW8LevelStates;

inline constexpr int kW8EncounterNameLimit = 255;
inline constexpr int kW8EncounterScriptLimit = 59;
inline constexpr int kW8EncounterLevelLimit = 100;
inline constexpr int kW8EncounterChances[] = {70, 20, 7, 3};
inline constexpr int kW8EncounterExtraValueCount = 3;

// One entry's values as the entry dialog edits them.
struct W8EncounterEntryValues {
    int monster = 0;
    int chance = 0;
    int extraValue = 0;
    int level = 0;
    std::string script; // as stored, suffix included
};

// The script as the entry dialog shows it: the stored name, without a real ".msf" suffix when cut is
// set; empty for none.
std::wstring ShowW8EncounterScript(const std::string& stored, bool cut);
// The shown name back into its stored form (".msf" added to a non-empty name); false for a name over 59
// characters or one the game's code page cannot hold.
bool StoreW8EncounterScript(const std::wstring& shown, int codePage, std::string& stored);

class CW8EncounterEditController : public CW8RecordEditController {
public:
    explicit CW8EncounterEditController(CGameData& data);

    std::string GetName() const { return GetNarrow(W8EncounterTableLayout::kName); }
    // At most 255 characters; false (nothing changes) for a longer name.
    bool SetName(const std::string& name);
    int GetNParam() const { return int(Get(W8EncounterTableLayout::kNParam)); }
    void SetNParam(int value);

    const W8EncounterTable& Table() const { return m_encounters; }
    int GetEntryCount() const { return m_encounters.GetEntryCount(); }
    W8EncounterEntryValues GetEntry(int entry) const;
    // Stores the values the user changed; false (nothing changes) for a bad entry or a script too long.
    bool SetEntry(int entry, const W8EncounterEntryValues& values);
    // Appends a copy of the entry (row 0 for a negative one); its index, or -1 with 250 entries.
    int AddEntry(int entry);
    // False for the last remaining entry or a bad index.
    bool DeleteEntry(int entry);
    // The level a newly picked monster starts at: the third of its four level values.
    int DefaultLevelOf(int monster) const;

    // The level of every monster generator that uses the shown table (one per generator).
    std::vector<int> FindUsage(CW8LevelStates& levels) const;

    void Load(int table) override;
    bool Apply() override;
    bool RecreateFrom(int source) override;

private:
    // The working copy's bytes follow the view after every change.
    void TakeTable();
    void AttachRecord();

    W8EncounterTable m_encounters;
};
