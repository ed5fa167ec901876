#pragma once
// Display texts of an item's properties, shared by the item editors, the item list and the saved-game
// viewers. Each returns a new text; an empty text means there is nothing to show. Game words come from
// the record vocabulary (RecordVocabulary.h).

#include "app/GameConstants.h"

#include <cstdint>
#include <string>
#include <vector>

std::wstring GetItemTypeName(GameKind game, const std::uint8_t* item);
std::wstring GetItemWeaponSkillName(GameKind game, const std::uint8_t* item);
// Short: "Name (power)"; long: "Name, Power n", noting the character's skill for power 0.
std::wstring GetItemSpellText(GameKind game, const std::uint8_t* item, bool shortForm);
std::wstring GetItemPriceText(GameKind game, const std::uint8_t* item, bool bare);
std::wstring GetItemWeightText(GameKind game, const std::uint8_t* item, bool bare);
std::wstring GetItemDamageText(GameKind game, const std::uint8_t* item);
std::wstring GetItemCursedText(GameKind game, const std::uint8_t* item);
std::wstring GetItemResistancesText(GameKind game, const std::uint8_t* item);
// W6/W7: the regeneration into value, and its signed text (empty for 0).
std::wstring GetItemRegenerationText(GameKind game, const std::uint8_t* item, int& value);
// The names of the attack modes the item's modes word has set, blank-separated.
std::wstring GetItemAttackModesText(GameKind game, const std::uint8_t* item);
// The charges value; label receives "<label>:" when the item has one and is left alone otherwise.
std::wstring GetItemChargesText(GameKind game, const std::uint8_t* item, std::wstring& label);
// Every label GetItemChargesText gives for items of the game.
std::vector<std::wstring> GetItemChargesLabels(GameKind game);
std::wstring GetItemSpecialUsageName(GameKind game, int code, bool emptyAllowed);
std::wstring GetChargesTypeName(int index);
// "P" (mode 1) or "P/S" (mode 0) from the hand-letters word; with an item the mode follows its flag bit 3,
// and an item that cannot be wielded shows nothing.
std::wstring GetItemHandsText(GameKind game, const std::uint8_t* item, int mode);
int MapSpecialPowerCode(GameKind game, int code);
std::wstring GetSpecialPowerText(GameKind game, int code, bool shortForm);
