#pragma once
// Weapon Equip (7, W6 and W7 DOS): a launcher's and a missile's weapon effects both count, slaying counts
// when the missile has none, Strength and Dexterity give larger bonuses. W6 rewrites two places of the
// character view; W7 DOS rewrites the bonus routine of the view and of level-up (calling the view's
// routine) and of the executable, each with the attribute and skill caps in front when they fit.

class CW6W7PatcherBaseDos;

constexpr int kW6EquipSearchSize = 38;
constexpr int kW6EquipTemplateSize = 291;
constexpr int kW6EquipHandSearchSize = 42;
constexpr int kW6EquipHandTemplateSize = 112;
constexpr int kW6EquipHandFirstPatternSize = 37;
constexpr int kW6EquipHandSecondPatternSize = 16;
constexpr int kW7EquipSearchSize = 37;
constexpr int kW7EquipTemplateSize = 536;
constexpr int kW7EquipExeSearchSize = 45;
constexpr int kW7EquipExeTemplateSize = 88;

int ApplyWeaponEquipPatch(CW6W7PatcherBaseDos& patcher, int flags);
