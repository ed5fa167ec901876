#pragma once
// The value rules of the W6/W7 item editor and its small dialogs, kept apart from the windows so they can
// be checked on their own: resistance slots, the special power choice, the curio thresholds, the signed
// byte fields and the name search.

#include "app/GameConstants.h"

#include <cstdint>
#include <string>
#include <vector>

// ----- Resistances -----

// A typed percentage within what the record can hold: W7 keeps tens in four bits (0 to 150), W6 one signed
// byte per resistance, of which the editor offers 0 to 125.
int ClampItemResistancePercent(GameKind game, int percent);
// A W7 slot byte from a list entry (0 "<none>", k + 1 resistance k) and a percentage; 0 when either is
// empty or the percentage is below ten.
std::uint8_t EncodeResistanceSlot(int entry, int percent);
// The list entry and percentage a slot byte shows (entry 0 when the percentage is 0).
void DecodeResistanceSlot(std::uint8_t slot, int& entry, int& percent);
// Both slots as stored: a used second slot moves into an empty first one.
void StoreResistanceSlots(std::uint8_t* slots, std::uint8_t first, std::uint8_t second);

// ----- Special powers -----

enum class SpecialPowerGroup { None, Attribute, Skill, CombatAptitude, Miscellaneous };

struct SpecialPowerChoice {
    SpecialPowerGroup group = SpecialPowerGroup::None;
    int listIndex = 0; // the entry of the group's list; -1 when the code names no entry
    int skill = 0;
};

constexpr int kSpecialPowerAttributeCount = 8;
constexpr int kSpecialPowerFirstMisc = 11;
int GetSpecialPowerLastMisc(GameKind game);  // 13 (W6) or 19 (W7)
int GetSpecialPowerSkillBase(GameKind game); // 14 (W6) or 49 (W7)

// The choice of an already mapped code (W7 character codes become skill codes before).
SpecialPowerChoice DecodeSpecialPower(GameKind game, int code);
// The code of a choice, one byte; a group whose list has no entry keeps `current`.
int EncodeSpecialPower(GameKind game, const SpecialPowerChoice& choice, int current);

// ----- Other fields -----

// The W7 curio thresholds text (assaying skill name, curio * 5, identify and recharge powers).
std::wstring FormatCurioText(int curio, const std::wstring& assaySkill);
// What a signed byte field keeps of a typed number: its low eight bits, read signed.
int StoreSignedByte(int typed);
