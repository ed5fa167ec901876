/*
 * Turns the raw world data of a W6 or W7 save into what a world view shows: position, time, party
 * spells, map items, attitudes and the automap. The functions keep no state of their own; each
 * takes the save object and branches on IsW6 where the games differ, casting to the concrete class
 * only after that test. For the automap, ComputeMappingLevel yields the level that RenderAutoMap
 * takes and passes on to AutoMapKindMask. WorldChangedControls runs the same readers over two
 * snapshots and reports the control ids whose content differs.
 */
#include "w7/saves/WorldView.h"

#include "app/StringTable.h"
#include "platform/ByteOrder.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "w7/maps/W7MapPainter.h"
#include "w7/maps/W7MapParts.h"
#include "w7/saves/SaveFieldFormat.h"
#include "w7/saves/SaveFormats.h"
#include "w7/saves/W6SaveFile.h"
#include "w7/saves/W7SaveFile.h"

#include <algorithm>
#include <cstring>

namespace saves {

namespace {

// Maps a W7 slot to its kind, which indexes the spell and icon tables below. W7 slot 0 is kind 3,
// so it has spell 82 and icon frame 1. In W6 the slot number is the kind.
constexpr int kW7SlotKinds[6] = {3, 1, 4, 2, 0, 5};
constexpr int kW6Spells[6] = {38, 41, 53, 68, 70, 30};
constexpr int kW7Spells[6] = {46, 49, 63, 82, 84, 37};
constexpr int kW6IconX[6] = {221, 45, 253, 13, 77, 285};
constexpr int kW7IconFrames[6] = {10, 3, 7, 1, 5, 9};

constexpr int kW7MappingSkill = 26;
constexpr int kMappingKitSpell = 99;
constexpr std::size_t kAllianceCount = 10;
constexpr int kW7SaveMaps = 32; // the maps whose cell planes a W7 save holds

int S16(const std::uint8_t* p) {
    return std::int16_t(vl::LoadU16(p));
}

// W6 paper: an item of type 13 or 14 whose next byte plus one is 34 or 50.
bool IsPaper(const std::uint8_t* entry) {
    const int type = entry[4], kind = entry[5] + 1;
    return (type == 13 || type == 14) && (kind == 34 || kind == 50);
}

// W6 looks at the items themselves, W7 at the first spell of each item. Without a firstSpell
// callback no W7 item can qualify.
bool CarriesMappingTool(const std::uint8_t* character, bool w6, const ItemFirstSpell& firstSpell) {
    const SaveCharacterLayout& layout = CharacterLayout(w6);
    if (w6) {
        // The used-slot counts come from the file: keep them inside their parts of the inventory.
        const int equipped = std::min<int>(character[layout.carriedUsed], 10);
        const int carried = std::min<int>(character[layout.backpackUsed], layout.inventorySlots - 10);
        for (int slot = 0; slot < equipped; ++slot)
            if (IsPaper(GetInventoryEntry(character, slot, true)))
                return true;
        // The second part of the W6 inventory starts at slot 10 however few of the first ten are
        // used, so the two parts are scanned apart.
        for (int slot = 10; slot < 10 + carried; ++slot)
            if (IsPaper(GetInventoryEntry(character, slot, true)))
                return true;
        return false;
    }
    for (int slot = 0; slot < layout.inventorySlots; ++slot) {
        const int item = GetInventorySlotItem(character, slot, false);
        if (item > 0 && firstSpell && firstSpell(item) == kMappingKitSpell)
            return true;
    }
    return false;
}

} // namespace

// Decodes only the first record of the position pair: words 0, 3, 4, 5 and 6. All but the facing
// are signed, so a map word of 0xFFFF becomes -1. Without a party the default position is
// returned.
PartyPosition GetPartyPosition(const CW6W7SaveFileBase& save) {
    PartyPosition position;
    if (!save.HasParty())
        return position;
    const std::uint8_t* record = save.GetPositionPair();
    position.map = S16(record);
    position.x = S16(record + 6);
    position.y = S16(record + 8);
    position.quadrant = S16(record + 10);
    position.facing = vl::LoadU16(record + 12);
    return position;
}

bool IsPartyMapValid(const CW6W7SaveFileBase& save, int gameMapCount) {
    const int map = GetPartyPosition(save).map;
    if (!save.HasParty() || map < 0 || map >= gameMapCount)
        return false;
    // A W6 map must also have both of its parts present in the save; for W7 the limit is the
    // number of maps with cell planes.
    if (save.IsW6()) {
        const auto& w6 = static_cast<const CW6SaveFile&>(save);
        return w6.GetMapPartA(map) && w6.GetMapPartB(map);
    }
    return map < kW7SaveMaps;
}

int MapQuadrantCount(bool w6) {
    return w6 ? 12 : 16;
}

std::wstring FormatWorldMap(int map, const std::wstring& mapName) {
    return vl::FormatW(LoadResString(kIdsMapNumber).c_str(), map, mapName.c_str());
}

std::wstring FormatWorldPosition(const PartyPosition& position) {
    return vl::FormatW(LoadResString(kIdsQuadrantCell).c_str(), position.quadrant, position.x, position.y);
}

std::wstring FormatWorldTime(std::uint32_t minutes) {
    // Clamped so that the conversion to int cannot turn negative. As an example, 1530 minutes give
    // day 1, hour 1 and minute 30; days count from 0.
    const int t = int(std::min<std::uint32_t>(minutes, 0x7FFFFFFF));
    const int hour = (t / 60) % 24, minute = t % 60;
    return vl::FormatW(LoadResString(kIdsTime).c_str(), t / 60 / 24, hour, minute, hour, minute);
}

PartySpellSlot GetPartySpellSlot(const CW6W7SaveFileBase& save, int slot) {
    PartySpellSlot result;
    if (slot < 0 || slot >= 6 || !save.HasParty())
        return result;
    // Each slot is four bytes, the minutes left and a second value. Kind and spell are filled in
    // even when the slot is inactive, so callers must test active.
    const std::uint8_t* entry = save.GetPartySpells() + 4 * std::size_t(slot);
    result.minutes = vl::LoadU16(entry);
    result.second = vl::LoadU16(entry + 2);
    result.active = result.minutes != 0;
    result.kind = save.IsW6() ? slot : kW7SlotKinds[slot];
    result.spell = save.IsW6() ? kW6Spells[result.kind] : kW7Spells[result.kind];
    return result;
}

std::wstring FormatPartySpellTip(const PartySpellSlot& slot, const std::wstring& spellName) {
    if (!slot.active)
        return {};
    switch (slot.kind) {
    case 1:
    case 3:
        return vl::FormatW(LoadResString(kIdsSpellBonusTip).c_str(), spellName.c_str(), slot.minutes,
                           slot.second);
    case 2:
    case 4:
        return vl::FormatW(LoadResString(kIdsSpellPowerTip).c_str(), spellName.c_str(), slot.minutes,
                           slot.second);
    // Kinds 0 and 5 show the minutes only; their second value is left out of the text.
    default:
        return vl::FormatW(LoadResString(kIdsSpellTip).c_str(), spellName.c_str(), slot.minutes);
    }
}

int W6PartySpellIconX(int kind) {
    return kind >= 0 && kind < 6 ? kW6IconX[kind] : 0;
}

int W7PartySpellIconFrame(int kind) {
    return kind >= 0 && kind < 6 ? kW7IconFrames[kind] : 0;
}

// The minutes running down do not count as a change: 50 to 49 with the same second value gives
// false. A new second value counts while the spell runs in both snapshots, and so does a start
// from an empty slot.
bool PartySpellSlotChanged(const PartySpellSlot& previous, const PartySpellSlot& current) {
    if (previous.second != current.second && previous.minutes != 0 && current.minutes != 0)
        return true;
    return previous.second == 0 && ((previous.minutes == 0) != (current.minutes == 0));
}

// Takes the highest value in the party, provided that anyone carries a mapping tool; the two may
// be different characters. The result is -1 when there is no party or no tool.
int ComputeMappingLevel(const CW6W7SaveFileBase& save, const ItemFirstSpell& firstSpell) {
    if (!save.HasParty())
        return -1;
    const bool w6 = save.IsW6();
    const SaveCharacterLayout& layout = CharacterLayout(w6);
    int best = -1;
    bool canMap = false;
    for (std::size_t i = 0; i < save.GetCount(); ++i) {
        const std::uint8_t* character = save.GetCharacter(i);
        if (!character)
            continue;
        // W6 has no skill byte for this and derives the value, with the level capped at 15. Level
        // 20 and an attribute of 12 give 15 * 5 + 12 = 87.
        const int value =
            w6 ? std::min(S16(character + layout.level), 15) * 5 + character[layout.attributes + 1]
               : character[layout.skillBytes + kW7MappingSkill];
        best = std::max(best, value);
        if (!canMap)
            canMap = CarriesMappingTool(character, w6, firstSpell);
    }
    return canMap ? best : -1;
}

// Lends the caller's painter the automap settings for one drawing. They are reset whether or not
// Render succeeds, so that the next use of the painter does not inherit the party's view.
bool RenderAutoMap(W7MapPainter& painter, const CW6W7SaveFileBase& save, int mappingLevel, RgbImage& out) {
    const PartyPosition p = GetPartyPosition(save);
    const bool w6 = save.IsW6();
    painter.SetOptions(AutoMapKindMask(mappingLevel), 0, kPaintTransparentSymbols);
    painter.mappingLevel = mappingLevel;
    if (!w6 && p.map >= 0) {
        // The W7 world block keeps per map which cells the party has seen.
        const auto& w7 = static_cast<const CW7SaveFile&>(save);
        // The explored cells are the second half of the map's 256 bytes; for map 3 they start at
        // 896. The test below keeps the copy inside the world block.
        const std::size_t plane = 256 * std::size_t(p.map) + 128;
        if (plane + 128 <= kW7WorldSize)
            painter.exploredCells.assign(w7.GetWorld() + plane, w7.GetWorld() + plane + 128);
    }
    // The drawn window is centred on the party and has a fixed size, 9 cells square for W6 and 15
    // for W7.
    painter.fixedWidth = painter.fixedHeight = w6 ? 9 : 15;
    painter.centreQuadrant = p.quadrant;
    painter.centreX = p.x;
    painter.centreY = p.y;
    painter.SetPartyPosition(p.quadrant, p.x, p.y, 0, p.facing);
    const bool drawn = painter.Render(out);
    painter.SetOptions(0, 0, 0);
    painter.mappingLevel = -1;
    painter.exploredCells.clear();
    painter.centreQuadrant = -1;
    painter.fixedWidth = painter.fixedHeight = -1;
    painter.SetPartyPosition(-1, -1, -1, -1, 0);
    return drawn;
}

// The steps add up: from 70 the mask is 0x3007, from 90 it is 0x3F1F and from 100 it is 0x3FFF.
// Below 70, and so also for -1, it is 0.
std::uint32_t AutoMapKindMask(int mappingLevel) {
    std::uint32_t mask = 0;
    if (mappingLevel > 69)
        mask |= 0x3007;
    if (mappingLevel > 89)
        mask |= 0xF18;
    if (mappingLevel > 99)
        mask |= 0xE0;
    return mask;
}

MapItemRow ReadMapItemEntry(const std::uint8_t* entry, int index) {
    using namespace W7MapItemLayout;
    const RecordView view(entry, kSize);
    MapItemRow row;
    row.entry = index;
    row.item = int(view.GetInt(kItem));
    row.map = int(view.GetInt(kMap));
    const int cell = int(view.GetInt(kCell));
    // One byte packs both coordinates, x in the high four bits and y in the low four: 0x5A is x 5,
    // y 10.
    row.x = cell >> 4;
    row.y = cell & 0x0F;
    row.quadrant = int(view.GetInt(kQuadrant));
    row.count = int(view.GetInt(kCount));
    row.marker = int(view.GetInt(kMarker));
    row.identified = (view.GetInt(kFlags) & kIdentified) != 0;
    return row;
}

std::vector<MapItemRow> CollectMapItemRows(const CW6W7SaveFileBase& save) {
    std::vector<MapItemRow> rows;
    if (save.IsW6() || !save.HasParty())
        return rows;
    const auto& w7 = static_cast<const CW7SaveFile&>(save);
    const std::vector<std::uint8_t>& table = w7.GetMapItems();
    for (std::size_t i = 0; i < w7.GetMapItemCount(); ++i) {
        const MapItemRow row = ReadMapItemEntry(table.data() + i * W7MapItemLayout::kSize, int(i));
        // Entries without an item or with a negative map are left out. The kept rows still carry
        // their table index, so row number and entry number can differ.
        if (row.item > 0 && row.map >= 0)
            rows.push_back(row);
    }
    return rows;
}

std::wstring FormatMapItemPlace(const MapItemRow& row) {
    return vl::FormatW(LoadResString(kIdsMapItemPlace).c_str(), row.map, row.quadrant, row.x, row.y);
}

std::vector<int> GetAllianceAttitudes(const CW6W7SaveFileBase& save) {
    std::vector<int> attitudes;
    if (save.IsW6() || !save.HasParty())
        return attitudes;
    const std::uint8_t* world = static_cast<const CW7SaveFile&>(save).GetWorld() + kW7WorldAttitudeOffset;
    // Attitudes are signed bytes, so 0xFE reads as -2.
    for (std::size_t i = 0; i < kAllianceCount; ++i)
        attitudes.push_back(std::int8_t(world[i]));
    return attitudes;
}

// Compares two snapshots of the same game and gives no ids when either lacks a party or the games
// differ. The caller works out the NPC, item and stock changes beforehand and passes them in as
// flags.
std::vector<int> WorldChangedControls(const CW6W7SaveFileBase& previous, const CW6W7SaveFileBase& current,
                                      const WorldNpcChanges& npcs) {
    std::vector<int> ids;
    if (!previous.HasParty() || !current.HasParty() || previous.IsW6() != current.IsW6())
        return ids;
    const PartyPosition p = GetPartyPosition(previous), c = GetPartyPosition(current);
    if (p.map != c.map)
        ids.push_back(1147);
    if (p.quadrant != c.quadrant || p.x != c.x || p.y != c.y)
        ids.push_back(1148);
    if (p.facing != c.facing)
        ids.push_back(1149);
    if (previous.GetGameTime() != current.GetGameTime())
        ids.push_back(1153);
    for (int s = 0; s < 6; ++s)
        if (PartySpellSlotChanged(GetPartySpellSlot(previous, s), GetPartySpellSlot(current, s)))
            ids.push_back(1844 + s);
    // This id serves both games, while the ones after the W6 return belong to W7 alone. One flag
    // can raise several ids: changed records give 1296 and, in W7, also 3211.
    if (npcs.records || npcs.alive)
        ids.push_back(1296);
    if (current.IsW6())
        return ids;
    const bool alliances = GetAllianceAttitudes(previous) != GetAllianceAttitudes(current);
    if (npcs.mapItems)
        ids.push_back(3204);
    if (npcs.offers)
        ids.push_back(1294);
    if (alliances)
        ids.push_back(1291);
    if (npcs.records)
        ids.push_back(3211);
    if (npcs.alive)
        ids.push_back(3212);
    if (npcs.stock)
        ids.push_back(3213);
    if (alliances)
        ids.push_back(3214);
    return ids;
}

} // namespace saves
