#pragma once
// The rules of the W6/W7 loot editor without a window: one loot record at a time on a working copy, the
// entry rows as the user types them (kind, chance or delay, gold range, experience, first item and count),
// the traps, the user's loot names, and the record commands. Apply turns the rows into the record's bytes
// with the game's defaults for values left at zero. The loot editor's dialog shows what this holds and
// passes the user's edits on; tests drive it directly on a store.

#include "app/GameConstants.h"
#include "app/W7Records.h"
#include "ui/RecordEditController.h"
#include "w7/editors/LootRecord.h"
#include "w7/maps/W7Map.h"

#include <cstdint>
#include <string>
#include <vector>

class CGameData;
class CRecordNameFiles;

// One entry as the user types it. A stored kind above 4 stays as it is until the user picks a kind.
struct LootRow {
    int kind = 0;
    int chance = 0; // percent, or the delay in days for an advanced item
    int minimum = 0;
    int maximum = 0;
    int experience = 0;
    int firstItem = -1; // -1: no item picked
    int count = 0;
};

struct LootLimit {
    int low, high;
};

enum class LootNumber { Chance, Minimum, Maximum, Experience, Count };

// A record that hands out the loot: a monster (drops or sells it) or an incident.
struct LootUser {
    bool incident = false;
    int index = 0;
};
// A loot event of a map.
struct LootPlace {
    int map = 0;
    int slot = 0;
    W7MapCellPos cell;
};

class CLootEditController : public CRecordEditController {
public:
    // The store must hold a W6/W7 game; otherwise the controller edits nothing (IsUsable false). The names
    // are the user's loot names; without them every loot has the name its index gives.
    CLootEditController(CGameData& data, CRecordNameFiles* names);

    GameKind Game() const { return m_game; }
    bool IsW6() const { return m_game == GameKind::W6; }
    int EntryCount() const { return int(m_rows.size()); }
    int TrapCount() const { return IsW6() ? 16 : 18; }

    // ----- The record -----

    // Shows the stored loot, unmodified.
    void Load(int loot) override;
    // Turns the rows and traps into the working copy and stores it; false keeps it modified.
    bool Apply() override;
    // The bytes Apply stores (the rows are packed first).
    std::vector<std::uint8_t> GetPackedRecord() const;
    bool RecreateFrom(int source) override;
    // The new loot is named "<new loot>"; the store says why it refused one.
    int CreateFrom(int source) override;
    // Another editor may have changed or added loot: the names take the stored ones and an unmodified
    // record is loaded again when it differs from the store; true when it was.
    bool CatchUpWithStore();

    // ----- Names -----

    // The loot the names know of.
    int GetCount() const override { return int(m_names.size()); }
    // The user's name of a loot, or the one its index gives.
    std::wstring StoredNameOf(int loot) const override;
    static constexpr int kNameLength = 56;
    // The user's name of the shown loot; the record is not touched.
    void SetName(const std::wstring& name);

    // ----- Entry rows -----

    const LootRow& Row(int row) const { return m_rows[std::size_t(row)]; }
    // Kinds 0 to 4; the row keeps its typed numbers.
    void SetKind(int row, int kind);
    // What a typed number may hold in the row as it is now.
    LootLimit GetLimit(int row, LootNumber number) const;
    // Stores a typed number clamped into its limit (a delay also snapped) and returns what is kept.
    int SetNumber(int row, LootNumber number, int typed);
    // One step of the chance spin (5 days for a delay); false when it stays.
    bool StepChance(int row, int delta);
    // The row's first item; the count is clamped to what is left after it.
    void PickItem(int row, int item);

    // Which controls the row shows.
    bool IsChanceEnabled(int row) const { return Row(row).kind != kLootNone; }
    bool ShowsGold(int row) const { return Row(row).kind == kLootGold; }
    bool ShowsExperience(int row) const { return Row(row).kind == kLootExperience; }
    bool ShowsItem(int row) const;
    bool IsDelay(int row) const { return Row(row).kind == kLootAdvancedItem; }

    // ----- Traps -----

    bool HasTrap(int trap) const { return (m_trapBits >> trap & 1u) != 0; }
    void SetTrap(int trap, bool on);
    bool AnyTrap() const { return m_trapBits != 0; }
    std::uint32_t TrapBits() const { return m_trapBits; }
    int GetTrapLevel() const { return m_trapLevel; }
    // W7: 0 to 50; returns what is kept.
    int SetTrapLevel(int level);
    static LootLimit GetTrapLevelLimit();
    bool StepTrapLevel(int delta);
    bool ExplodesAnyway() const { return m_explode; }
    void SetExplodesAnyway(bool explode);
    // W6: 0 not in a chest, 1 the red chest, 2 the blue one.
    int GetChest() const { return m_chest; }
    void SetChest(int chest);

    // ----- Who hands the loot out -----

    // Monsters first (by index), then incidents, each only when its first byte is set.
    std::vector<LootUser> FindUsers() const;
    // Every loot event of every map that gives the shown loot.
    std::vector<LootPlace> FindPlaces() const;

private:
    void ReadRows();
    void Pack(std::vector<std::uint8_t>& record) const;

    CGameData& m_data;
    CRecordNameFiles* m_nameFiles;
    GameKind m_game = GameKind::W7Dos;
    W7Layout m_layout = W7Layout::W7;
    std::vector<LootRow> m_rows;
    std::uint32_t m_trapBits = 0;
    int m_trapLevel = 0;
    bool m_explode = false;
    int m_chest = 0;
};
