/*
 * Translates between what the RPC page shows and how the record stores it. The tables map
 * rectangles, portraits, races and location rows to slots, files and levels, and the controller
 * reads and writes the record through NpcEditController, keeping no copy of its own. A click goes
 * through HitTest() to a rectangle, whose slot field addresses the record and whose rule field
 * goes to NpcSlotTakesItem(). Several values are stored one higher than shown, so that 0 can mean
 * empty.
 */
#include "w8/npc/NpcRpcPageController.h"

#include "platform/FormatW.h"

#include <algorithm>

using namespace W8NpcLayout;

// Rectangle 8 shows record slot 8 and rectangle 9 record slot 7, as the game's review screen has them.
const NpcSlotRect kNpcEquipmentRects[kNpcEquipmentSlots] = {
    {0, 75, 11, 121, 68, 0},    {1, 318, 33, 358, 73, 1},    {2, 318, 75, 358, 115, 2},
    {3, 263, 11, 301, 84, 3},   {4, 21, 76, 79, 134, 4},     {5, 274, 92, 309, 135, 5},
    {6, 8, 143, 42, 244, 6},    {8, 44, 143, 79, 244, 7},    {7, 323, 143, 358, 215, 8},
    {9, 287, 143, 321, 215, 9}, {10, 90, 194, 124, 271, 10}, {11, 249, 213, 275, 271, 11}};

// Two columns of four, with rows 57 pixels apart. The negative rules make NpcSlotTakesItem()
// accept every item here.
const NpcSlotRect kNpcInventoryRects[kNpcInventorySlots] = {
    {0, 11, 27, 57, 81, -1},   {1, 60, 27, 106, 81, -2},  {2, 11, 84, 57, 138, -3},
    {3, 60, 84, 106, 138, -4}, {4, 11, 141, 57, 195, -5}, {5, 60, 141, 106, 195, -6},
    {6, 11, 198, 57, 252, -7}, {7, 60, 198, 106, 252, -8}};

namespace {

// The record stores the position in this table, so reordering the names would change the portrait
// of existing NPCs.
const wchar_t* const kPortraits[kNpcPortraitCount] = {
    L"Mhummf.sti",   L"Mhummn.sti",   L"Mhummm.sti",   L"Mhumm1.sti",   L"Mhumm2.sti",   L"Mhumm3.sti",
    L"Mhumff.sti",   L"Mhumfn.sti",   L"Mhumfm.sti",   L"Mhumf1.sti",   L"Mhumf2.sti",   L"Mhumf3.sti",
    L"Melfmf.sti",   L"Melfmn.sti",   L"Melfmm.sti",   L"Melfff.sti",   L"Melffn.sti",   L"Melffm.sti",
    L"Mdwarfmf.sti", L"Mdwarfmn.sti", L"Mdwarfmm.sti", L"Mdwarfff.sti", L"Mdwarffn.sti", L"Mdwarffm.sti",
    L"Mgnomemn.sti", L"Mgnomemm.sti", L"Mgnomeff.sti", L"Mgnomefn.sti", L"Mhobmf.sti",   L"Mhobmn.sti",
    L"Mhobff.sti",   L"Mhobfn.sti",   L"Mfairymf.sti", L"Mfairymm.sti", L"Mfairyff.sti", L"Mfairyfn.sti",
    L"Mlizmf.sti",   L"Mlizmn.sti",   L"Mlizff.sti",   L"Mlizfn.sti",   L"Mdracmf.sti",  L"Mdracmn.sti",
    L"Mdracff.sti",  L"Mdracfn.sti",  L"Mfelpmf.sti",  L"Mfelpmn.sti",  L"Mfelpff.sti",  L"Mfelpfn.sti",
    L"Mrawmn.sti",   L"Mrawmm.sti",   L"Mrawff.sti",   L"Mrawfn.sti",   L"Mmookmf.sti",  L"Mmookmn.sti",
    L"Mmookff.sti",  L"Mmookfn.sti",  L"Mninmf.sti",   L"Mninff.sti",   L"Mmook.sti",    L"Mtrynm1.sti",
    L"Mtrynm2.sti",  L"Mtrynm3.sti",  L"Mtrang.sti",   L"Mumpani.sti",  L"Asexus.sti",   L"Aurq.sti",
    L"ARFS-81.sti",  L"Amadras.sti",  L"Asparkle.sti", L"Amyles.sti",   L"AVi.sti",      L"Adrazic.sti",
    L"Atantris.sti", L"Arodan.sti",   L"Aglumph.sti",  L"Asaxx.sti",    L"Mhumm4.sti",   L"Mhumf4.sti",
    L"Melfm1.sti",   L"Melff1.sti"};

// The first eleven names take a gender letter; GetNpcStatueFile() depends on the names without one
// starting at index 11.
const wchar_t* const kStatues[kNpcRaceCount] = {
    L"statue_human_%c.sti",   L"statue_elf_%c.sti",    L"statue_dwarf_%c.sti",  L"statue_gnome_%c.sti",
    L"statue_hobbit_%c.sti",  L"statue_fairy_%c.sti",  L"statue_lizard_%c.sti", L"statue_dracon_%c.sti",
    L"statue_felpurr_%c.sti", L"statue_rawulf_%c.sti", L"statue_mook_%c.sti",   L"statue_trynnie.sti",
    L"statue_trang.sti",      L"statue_umpani.sti",    L"statue_rapax.sti",     L"statue_android.sti"};

// The row is also the bit number in kLocationRestrictions, so the order here is tied to the stored
// bits.
const int kRestrictionLevels[kNpcLocationRows] = {0, 25, 5, 22, 12, 21, 18, 2, 1, 4, 24, 16, 10, 7};

RecordField TypeField(bool equipment) {
    return equipment ? kEquipmentTypes : kInventoryTypes;
}
RecordField ItemField(bool equipment) {
    return equipment ? kEquipmentItems : kInventoryItems;
}

} // namespace

const wchar_t* GetNpcPortraitFile(int portrait) {
    return portrait >= 0 && portrait < kNpcPortraitCount ? kPortraits[portrait] : nullptr;
}

std::wstring GetNpcStatueFile(int race, int gender) {
    if (race < 0 || race >= kNpcRaceCount)
        return {};
    // Race 1 with gender 1 gives statue_elf_F.sti, and race 12 gives statue_trang.sti for either
    // gender. A gender other than 1 counts as male.
    if (race > 10)
        return kStatues[race];
    return vl::FormatW(kStatues[race], gender == 1 ? L'F' : L'M');
}

int GetLocationRestrictionLevel(int row) {
    return row >= 0 && row < kNpcLocationRows ? kRestrictionLevels[row] : -1;
}

// The rule is the rectangle's, not the record slot's: the two differ for rectangles 8 and 9. A
// table value of 0 or more asks for exactly that item type, while -1 and -2 stand for the groups
// tested below. Under rule 8, an item of type 2 fits only with flag 8 set, but one of type 4 fits
// with any flags.
bool NpcSlotTakesItem(int rule, int itemType, int itemFlags) {
    static const int kTypes[kNpcEquipmentSlots] = {8, 11, 11, 12, 6, 9, -1, -1, -2, -2, 7, 10};
    if (rule < 0)
        return true;
    if (rule >= kNpcEquipmentSlots)
        return false;
    const int wanted = kTypes[rule];
    if (wanted == -1)
        return itemType >= 0 && itemType <= 3;
    if (wanted == -2) // off-hand: shields and the like, or a one-handed weapon that may be held there
        return itemType == 4 || itemType == 5 || (itemType >= 0 && itemType <= 3 && (itemFlags & 8));
    return itemType == wanted;
}

int NpcRpcPageController::HitTest(bool equipment, int x, int y) {
    const NpcSlotRect* rects = equipment ? kNpcEquipmentRects : kNpcInventoryRects;
    const int count = equipment ? kNpcEquipmentSlots : kNpcInventorySlots;
    // Left and top edges belong to a rectangle, right and bottom edges do not. The result is a
    // position in the table: the equipment point (50, 150) gives 7, whose record slot is 8.
    for (int r = 0; r < count; ++r)
        if (x >= rects[r].left && x < rects[r].right && y >= rects[r].top && y < rects[r].bottom)
            return r;
    return -1;
}

int NpcRpcPageController::GetSlotItem(bool equipment, int slot) const {
    // The type field decides whether a slot is used, because item 0 is a valid item.
    if (m_edit.Get(TypeField(equipment), slot) == 0)
        return -1;
    return int(m_edit.Get(ItemField(equipment), slot));
}

void NpcRpcPageController::SetSlot(bool equipment, int slot, int item, int itemType) {
    // An item of type 4 is stored as 5, so type 0 stays distinct from an empty slot. Emptying
    // clears both fields.
    m_edit.Set(TypeField(equipment), item < 0 ? 0 : itemType + 1, slot);
    m_edit.Set(ItemField(equipment), item < 0 ? 0 : item, slot);
}

int NpcRpcPageController::ShownPortrait() const {
    const std::int64_t portrait = m_edit.Get(kPortrait);
    return portrait >= 0 && portrait < kNpcPortraitCount ? int(portrait) : -1;
}

void NpcRpcPageController::SetPortrait(int portrait) {
    // Any number outside the table is stored as -1.
    m_edit.Set(kPortrait, portrait >= 0 && portrait < kNpcPortraitCount ? portrait : -1);
}

int NpcRpcPageController::StepLevel(int delta) {
    // Clamping follows the addition, so 50 plus 1 stays 50, and a stored level outside 1 to 50 is
    // pulled into range by any step. The result is returned so that the caller can show it.
    const int level = int(std::clamp<std::int64_t>(m_edit.Get(kLevel) + delta, 1, 50));
    m_edit.Set(kLevel, level);
    return level;
}

int NpcRpcPageController::StepAttribute(int attribute, int delta) {
    // With the bounds 10 and 100, a step of 5 from 98 ends at 100.
    const int value = int(std::clamp<std::int64_t>(m_edit.Get(kAttributes, attribute) + delta, 10, 100));
    m_edit.Set(kAttributes, value, attribute);
    return value;
}

void NpcRpcPageController::SetSkill(int skill, int value) {
    m_edit.Set(kSkills, std::clamp(value, 0, 100), skill);
}

bool NpcRpcPageController::IsLocationAllowed(int row) const {
    return row >= 0 && row < kNpcLocationRows && (m_edit.Get(kLocationRestrictions) >> row & 1);
}

void NpcRpcPageController::SetLocationAllowed(int row, bool allowed) {
    if (row < 0 || row >= kNpcLocationRows)
        return;
    const std::int64_t bits = m_edit.Get(kLocationRestrictions);
    // Only this row's bit changes. The inverted mask is a negative int that widens with its upper
    // bits set, so bits beyond the 14 rows survive too.
    m_edit.Set(kLocationRestrictions, allowed ? bits | (1 << row) : bits & ~(1 << row));
}

bool NpcRpcPageController::SetReturnLocation(int level, const std::string& pointName) {
    // Tested before anything is stored, so a name that is too long leaves the level unchanged as
    // well.
    if (int(pointName.size()) > kNpcPointNameLength || !m_edit.HasRecord())
        return false;
    m_edit.Set(kReturnLevel, level);
    // The name is written through Edit() and the record marked by hand, both only when the name
    // differs.
    if (m_edit.GetNarrow(kReturnPoint) != pointName) {
        m_edit.Edit().SetNarrow(kReturnPoint, pointName);
        m_edit.MarkModified();
    }
    return true;
}

void NpcRpcPageController::SetFavouriteItem(int which, int item) {
    // Item 0 is stored as 1 and no item as 0, which GetFavouriteItem() turns back into 0 and -1.
    m_edit.Set(kFavouriteItems, item < 0 ? 0 : item + 1, which);
}

int NpcRpcPageController::GetFavouriteItem(int which) const {
    return int(m_edit.Get(kFavouriteItems, which)) - 1;
}
