#pragma once
// The NPC lists of the saved-game world viewer without their window: whether an NPC is alive in a save,
// where a W7 NPC wanders, the items and money a W7 NPC offers on the save's day, and how two saves differ
// in these. Every number read from a save or a game record (NPC numbers, wandering slots, stock counters,
// special item entries) is checked before it indexes anything.

#include "app/RecordLayout.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CGameData;
class CW6W7SaveFileBase;

namespace saves {

inline constexpr int kWanderingRecords = 22;
inline constexpr std::size_t kWanderingRecordSize = 38;
// What the viewer reads of a wandering record: the appear place and the quadrant byte (0 to 15 name a
// quadrant).
namespace WanderingRecordLayout {
inline constexpr RecordField kPlace{"place", 4, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kQuadrant{"quadrant", 5, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kFields[] = {kPlace, kQuadrant};
static_assert(RecordFieldsFit(kFields, kWanderingRecordSize));
} // namespace WanderingRecordLayout
inline constexpr int kSpecialNpcItems = 11;
inline constexpr std::size_t kSpecialNpcItemSize = 6;
inline constexpr int kNpcStockCounters = 100;
inline constexpr int kMaxNpcOfferItems = 30;

} // namespace saves

// What the rules read of an NPC's incident and monster records.
struct SaveNpcInfo {
    int incident = -1;
    int loot = -1;           // the incident's loot number
    int npcNumber = 0;       // the monster's NPC number (its bit among the dead flags)
    int npcFlags = 0;        // bit 0: the monster is an NPC
    int wanderingSlot = 255; // W7: the monster's wandering record, 255 none
    int monster = -1;        // the incident's monster number
    bool listed = false;     // a row of the NPC list: the incident exists and its monster is an NPC
};

// Every incident of the game as the rules read it, indexed by incident number.
std::vector<SaveNpcInfo> ReadGameNpcs(CGameData& data);

// The blocks of one save the rules read; null members are absent (W6 has no world block).
struct SaveNpcView {
    const std::uint8_t* deadFlags = nullptr;
    std::size_t deadFlagsSize = 0;
    const std::uint8_t* wandering = nullptr;    // 22 records of 38 bytes
    const std::uint8_t* specialItems = nullptr; // 11 entries of 6 bytes
    const std::uint8_t* stock = nullptr;        // 100 counters
    std::uint32_t gameTime = 0;                 // minutes
};
SaveNpcView GetSaveNpcView(const CW6W7SaveFileBase& save);

// The 38-byte wandering record of the NPC, null when it has none (or its slot is outside the table).
const std::uint8_t* GetWanderingRecord(const SaveNpcInfo& npc, const SaveNpcView& save);
// A wandering record decides when there is one; otherwise the NPC is alive unless it is an NPC whose bit
// is set. An NPC number outside the dead flags has no bit: that NPC counts as alive.
bool IsSaveNpcAlive(const SaveNpcInfo& npc, const SaveNpcView& save);
// Place number (byte 4) and quadrant (low four bits of byte 5) of a wandering NPC.
bool GetWanderingPlace(const SaveNpcInfo& npc, const SaveNpcView& save, int& place, int& quadrant);
// "Alive" or "Dead".
std::wstring FormatNpcState(bool alive);
// The place column: place name, the place's map number and the quadrant.
std::wstring FormatNpcPlace(const std::wstring& placeName, int map, int quadrant);
// The 38 raw bytes, "%.2X" with hex, else "%3i".
std::vector<std::wstring> FormatWanderingBytes(const std::uint8_t* record, bool hex);

// One entry of a loot record as the offers read it.
struct SaveLootEntry {
    int kind = 0;
    int value = 0; // signed byte
    int first = 0;
    int second = 0;
};

// The entries of loot record `loot` as the offers read them.
std::vector<SaveLootEntry> ReadNpcLoot(CGameData& data, int loot);

struct SaveNpcOffers {
    std::vector<int> items;
    std::vector<std::wstring> money;
    bool operator==(const SaveNpcOffers&) const = default;
};

// The offers of incident npc.incident in one save: its special items, then the loot entries against the
// stock counters. goldWord is the word that ends a money text ("gp").
SaveNpcOffers CollectNpcOffers(const SaveNpcInfo& npc, const std::vector<SaveLootEntry>& loot,
                               const SaveNpcView& save, const std::wstring& goldWord);

// Positions of the entries of `list` that find no equal entry in `other`; each entry of other matches once.
template <typename T>
std::vector<int> FindUnmatchedEntries(const std::vector<T>& list, const std::vector<T>& other) {
    std::vector<bool> used(other.size(), false);
    std::vector<int> positions;
    for (std::size_t i = 0; i < list.size(); ++i) {
        bool found = false;
        for (std::size_t j = 0; j < other.size() && !found; ++j)
            if (!used[j] && other[j] == list[i])
                used[j] = found = true;
        if (!found)
            positions.push_back(int(i));
    }
    return positions;
}

// The changed rows of the NPC items list: the current offers' items and money texts without a match in the
// previous offers, and whether either side has an entry the other lacks.
struct SaveNpcOfferChanges {
    std::vector<int> items;
    std::vector<int> money;
    bool changed = false;
};
SaveNpcOfferChanges CompareNpcOffers(const SaveNpcOffers& previous, const SaveNpcOffers& current);

// The NPC marks of the viewer's changed-control pass.
struct SaveNpcDifferences {
    bool records = false; // a wandering record differs
    bool alive = false;   // an alive state differs
    bool stock = false;   // W7: special items or stock counters differ
};
SaveNpcDifferences CompareSaveNpcs(const std::vector<SaveNpcInfo>& npcs, const SaveNpcView& previous,
                                   const SaveNpcView& current);
