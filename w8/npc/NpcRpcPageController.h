#pragma once
// The rules of the NPC Editor's RPC page: what a recruitable NPC brings into the party. The twelve
// equipment and eight inventory slots lie as rectangles on the pictures of the game's character review
// screen (picture pixels); a double click is hit-tested against them, and each equipment rectangle offers
// only the items its rule allows. Also the portrait table, the race statues, the location restriction rows
// and the bounds of level, attributes, skills and the return location's point name.

#include "w8/npc/NpcEditController.h"

#include <string>
#include <vector>

struct NpcSlotRect {
    int slot; // record slot
    int left, top, right, bottom;
    int rule; // equipment: rectangle number - 1; inventory: -(slot + 1)
};
inline constexpr int kNpcEquipmentSlots = 12;
inline constexpr int kNpcInventorySlots = 8;
inline constexpr int kNpcPortraitCount = 80;
inline constexpr int kNpcRaceCount = 16;
inline constexpr int kNpcLocationRows = 14;
inline constexpr int kNpcPointNameLength = 39;
inline constexpr int kNpcSpellLimit = 114;

// The rectangles in rectangle order (tool-tip id = position + 1).
extern const NpcSlotRect kNpcEquipmentRects[kNpcEquipmentSlots];
extern const NpcSlotRect kNpcInventoryRects[kNpcInventorySlots];

// The portrait file names ("portraits\medium\" + name); the selector shows each without its first letter.
const wchar_t* GetNpcPortraitFile(int portrait);
// "review\" + name of the race's statue for a gender (1 female).
std::wstring GetNpcStatueFile(int race, int gender);
// The level of a location restriction row; -1 outside the 14 rows.
int GetLocationRestrictionLevel(int row);
// Whether an equipment rule (or any inventory slot) takes an item of that type and flags.
bool NpcSlotTakesItem(int rule, int itemType, int itemFlags);

class NpcRpcPageController {
public:
    explicit NpcRpcPageController(NpcEditController& edit) : m_edit(edit) {}

    // The first rectangle holding the point, or -1.
    static int HitTest(bool equipment, int x, int y);

    // The item in a slot (-1 for an empty slot).
    int GetSlotItem(bool equipment, int slot) const;
    // Puts an item (with its type) in a slot, or empties it for item -1.
    void SetSlot(bool equipment, int slot, int item, int itemType);

    // The portrait the selector shows: -1 for "<none>" also when the stored value lies outside the table,
    // which stays as it is until the user picks a portrait.
    int ShownPortrait() const;
    void SetPortrait(int portrait);

    int StepLevel(int delta);
    int StepAttribute(int attribute, int delta);
    void SetSkill(int skill, int value);
    bool IsLocationAllowed(int row) const;
    void SetLocationAllowed(int row, bool allowed);
    // Level and point name of the return location; a name over 39 characters is refused.
    bool SetReturnLocation(int level, const std::string& pointName);
    // Item index + 1 is stored; -1 for none.
    void SetFavouriteItem(int which, int item);
    int GetFavouriteItem(int which) const;

private:
    NpcEditController& m_edit;
};
