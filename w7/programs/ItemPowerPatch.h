#pragma once
// Items' Special Power (5, automatic): W6 lets a special power raise a skill by 5 (up to 100); both W7
// releases add powers that raise a skill by 1d4+2, mana regeneration by 1 and lower the miss chance by
// 1d5. W6 rewrites the start of the character view's power switch, W7 DOS gives the switch a new head and
// puts three blocks in the space of one of its cases (then a completion that joins two of them), Gold
// rewrites its switch in the executable.

#include <cstdint>

class CW6W7PatcherBase;

constexpr int kW6ItemPowerSearchSize = 13;
constexpr int kW6ItemPowerTemplateSize = 67;
constexpr int kW7ItemPowerSearchSize = 26;
// The three W7 DOS blocks, one after another: mana regeneration, skill, miss chance.
constexpr int kW7ItemPowerManaSize = 25;
constexpr int kW7ItemPowerSkillSize = 61;
constexpr int kW7ItemPowerMissSize = 33;
constexpr int kW7ItemPowerBlocksSize = kW7ItemPowerManaSize + kW7ItemPowerSkillSize + kW7ItemPowerMissSize;
constexpr int kGoldItemPowerSearchSize = 27;
constexpr int kGoldItemPowerTemplateSize = 140;
constexpr int kGoldItemPowerBeforeSize = 31;
constexpr int kGoldItemPowerTableHeadSize = 32;

// The W6 switch over the power codes (SUB AX,9 / CMP AX,5 / JAE) 255 bytes behind the found code.
extern const std::uint8_t kW6ItemPowerSwitch[7];
// The W7 DOS switch head before (SUB AX,9 / CMP AX,40) and after the patch (NOP / SUB AL,9 / MOV BX,AX /
// CMP AL,31 / JB / MOV BL,38).
extern const std::uint8_t kW7ItemPowerOldHead[5];
extern const std::uint8_t kW7ItemPowerNewHead[11];

int ApplyItemsSpecialPowerPatch(CW6W7PatcherBase& patcher, int flags);
