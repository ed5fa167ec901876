#pragma once
// Fields of an item record that editors, lists and viewers of every game need, so that no caller looks
// at a layout itself. Each function takes a record in the layout of the given game (W6, the W7 layout
// shared by DOS and Gold, or W8) and branches W8 first, then W6, then W7. A null record is allowed where
// a result for it is given. A record is whole: the store refuses record sizes below the layouts'.

#include "app/GameConstants.h"

#include <cstdint>
#include <functional>
#include <string>

inline constexpr int kW8ModelCount = 145;

int GetItemType(GameKind game, const std::uint8_t* item);  // 255 for a null item
int GetItemFlags(GameKind game, const std::uint8_t* item); // 0 for a null item
// W6/W7 picture index (W6 stores it minus 1); 0 for a null item. W8 pictures follow the model file (see
// GetW8ItemModelFile): the index the connected store's picture lookup gives for its lower-case name, -1
// without one.
int GetItemIconIndex(GameKind game, const std::uint8_t* item);
// False (nothing stored) for a picture the byte cannot hold.
bool SetItemIconIndex(GameKind game, std::uint8_t* item, int index);
// W6/W7: positive regeneration or negative drain; 0 for W8 and a null item.
int GetItemRegeneration(GameKind game, const std::uint8_t* item);
// W6/W7. W7 keeps each direction in four bits, so magnitudes above 15 are stored as 15.
bool SetItemRegeneration(GameKind game, std::uint8_t* item, int value);

int GetItemRaceMask(GameKind game, const std::uint8_t* item);
int GetItemProfessionMask(GameKind game, const std::uint8_t* item);
int GetItemGenderBits(GameKind game, const std::uint8_t* item);
int GetItemRange(GameKind game, const std::uint8_t* item);
int GetItemAttackModes(GameKind game, const std::uint8_t* item);
int GetItemSpell(GameKind game, const std::uint8_t* item);
int GetItemSpellPower(GameKind game, const std::uint8_t* item);

// The skill the item trains, or -1. A W6/W7 weapon's skill follows its picture, as the connected store's
// services read it from the game program's tables; without them a weapon's picture trains no skill.
int GetItemWeaponSkill(GameKind game, const std::uint8_t* item);

// W8 model of an item: its own model text when set, else the entry of its appearance index (empty for an
// index outside the tables). A null item's stem is "questionmark".
std::wstring GetW8ItemModelFile(const std::uint8_t* item);
std::wstring GetW8ItemModelName(const std::uint8_t* item);
const wchar_t* const* GetW8ModelFileTable();
const wchar_t* const* GetW8ModelNameTable();
int GetW8ItemAppearance(const std::uint8_t* item);
bool IsW8ItemCreatable(const std::uint8_t* item);

// Predicates on an item type.
bool IsItemWeaponType(GameKind game, int type);
bool IsItemWieldType(GameKind game, int type);
bool IsItemStackType(GameKind game, int type);
bool IsItemArmorType(GameKind game, int type);
bool IsW7ItemStackType(int type);
bool ItemIsW7StackType(GameKind game, const std::uint8_t* item);
bool IsItemDamageBonusType(int appearance);
bool ItemHasSpell(GameKind game, const std::uint8_t* item);
int GetItemSlotGroup(int type);

// Clamps a signed byte to -125..125 (and negatives to 0 when they are not allowed); the text shown for
// it: empty for 0, else "%+i" or "%i".
int ClampSignedByteValue(int value, bool allowNegative);
std::wstring FormatSignedByteValue(int value, bool allowNegative);
