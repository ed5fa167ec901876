#pragma once
// The figures of the Save File World Viewer that come from a save rather than from a window: the party's
// place and the game time as texts, the six party spell effects, how well the party can draw a map, the
// items lying on the maps, and which of the viewer's controls changed against the 'Previous' snapshot.

#include "w7/saves/W6W7SaveFileBase.h"

class RgbImage;
class W7MapPainter;

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace saves {

struct PartyPosition {
    int map = 0; // signed
    int x = 0, y = 0, quadrant = 0;
    int facing = 0; // the whole word; its low byte is the direction
};
// The party's place: the first record of the position pair.
PartyPosition GetPartyPosition(const CW6W7SaveFileBase& save);
// Whether the party's map is one of the game's maps and, for W6, one the save holds.
bool IsPartyMapValid(const CW6W7SaveFileBase& save, int gameMapCount);
// The painter's quadrants of a map: 12 in W6, 16 in W7.
int MapQuadrantCount(bool w6);

std::wstring FormatWorldMap(int map, const std::wstring& mapName);
std::wstring FormatWorldPosition(const PartyPosition& position);
std::wstring FormatWorldTime(std::uint32_t minutes);

struct PartySpellSlot {
    bool active = false; // minutes left above 0
    int kind = 0;        // the effect: W6 the slot, W7 the game's order of slots
    int spell = 0;       // the spell whose effect it is
    int minutes = 0;
    int second = 0; // bonus or power
};
PartySpellSlot GetPartySpellSlot(const CW6W7SaveFileBase& save, int slot);
// "..., will last for %i minutes" with the bonus or power where the effect has one.
std::wstring FormatPartySpellTip(const PartySpellSlot& slot, const std::wstring& spellName);
// Where an effect's icon lies: W6 the x of a 22-pixel square of the full-screen picture (y 4), W7 the
// frame of picture 12.
int W6PartySpellIconX(int kind);
int W7PartySpellIconFrame(int kind);
// Whether slot s is framed as changed between two saves.
bool PartySpellSlotChanged(const PartySpellSlot& previous, const PartySpellSlot& current);

// The first spell byte of an item record (99 marks a mapping kit); -1 when there is no such item.
using ItemFirstSpell = std::function<int(int item)>;
// The best mapping skill of the party (W6: level and the second attribute), -1 when nobody carries a
// mapping kit (W7) or paper (W6).
int ComputeMappingLevel(const CW6W7SaveFileBase& save, const ItemFirstSpell& firstSpell);
// The map features the painter draws at a mapping level.
std::uint32_t AutoMapKindMask(int mappingLevel);

// The auto-map of the party's surroundings at a mapping level: the painter, whose map is the party's map,
// draws 15 x 15 cells (W7; 9 x 9 in W6) around the party as far as the party could map them, then every
// setting made for it is taken off the painter again. False when the painter draws nothing.
bool RenderAutoMap(W7MapPainter& painter, const CW6W7SaveFileBase& save, int mappingLevel, RgbImage& out);

// One item lying on a W7 map.
struct MapItemRow {
    int entry = 0; // index in the save's table
    int item = 0;
    int map = 0, quadrant = 0, x = 0, y = 0;
    int count = 0;
    int marker = 0;
    bool identified = false;
};
// One entry of a W7 map item table as it stands (item number and map unchecked).
MapItemRow ReadMapItemEntry(const std::uint8_t* entry, int index);
std::vector<MapItemRow> CollectMapItemRows(const CW6W7SaveFileBase& save);
std::wstring FormatMapItemPlace(const MapItemRow& row);

// The alliance attitudes of a W7 save (10 signed values); empty for W6.
std::vector<int> GetAllianceAttitudes(const CW6W7SaveFileBase& save);

// The controls of the world viewer framed as changed, in the viewer's order, from what the save objects
// hold; the NPC comparisons are the viewer's own and come in as flags.
struct WorldNpcChanges {
    bool records = false;
    bool alive = false;
    bool stock = false;
    bool offers = false;
    bool mapItems = false;
};
std::vector<int> WorldChangedControls(const CW6W7SaveFileBase& previous, const CW6W7SaveFileBase& current,
                                      const WorldNpcChanges& npcs);

} // namespace saves
