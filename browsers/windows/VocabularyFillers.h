#pragma once
// Fills the combo boxes (and drop-down lists) of dialogs with the game vocabulary in one fixed order, so
// every dialog offers the same entries and maps them back to the same numbers. Each filler empties the
// control first. "Inserted" entries keep the game order even in a sorted combo; "added" ones are sorted
// by a sorted combo. Where a filler stores item data, it says which; otherwise callers map by position.

#include <cstdint>

class CTextHelper;
class wxWindow;

// Added, data = index.
void FillCombatBehaviourCombo(wxWindow* dialog, int id, const CTextHelper& text);
void FillCombatMoraleCombo(wxWindow* dialog, int id, const CTextHelper& text);
// Added, data = type; W7 has no type 15. With none first: "<none>" with the game's "no type" value.
void FillMonsterTypeCombo(wxWindow* dialog, int id, const CTextHelper& text, bool withNone);
// Inserted, data = faction (W8 0..18, W6/W7 1..10 after "<none>" with noneData).
void FillFactionCombo(wxWindow* dialog, int id, const CTextHelper& text, std::int32_t noneData);
// Inserted: the two sexes, then "<none>".
void FillSexCombo(wxWindow* dialog, int id, const CTextHelper& text);
// Added: "<none>", then special attacks 1 up to the game's count.
void FillSpecialAttackCombo(wxWindow* dialog, int id, const CTextHelper& text);
void FillMonsterKindCombo(wxWindow* dialog, int id, const CTextHelper& text);
// Inserted.
void FillAttackRangeCombo(wxWindow* dialog, int id, const CTextHelper& text);
// Inserted: "<none>", then weight classes 1..5.
void FillArmorWeightClassCombo(wxWindow* dialog, int id, const CTextHelper& text);
// Inserted.
void FillItemTypeCombo(wxWindow* dialog, int id, const CTextHelper& text);
void FillInventoryActionCombo(wxWindow* dialog, int id, const CTextHelper& text);
// Added: "<none>" first with withNone, the attributes, then "Random Attribute" unless noRandom.
void FillAttributeCombo(wxWindow* dialog, int id, const CTextHelper& text, bool noRandom, bool withNone);
// Added, data = index; "<none>" first with noneData when withNone.
void FillSkillCombo(wxWindow* dialog, int id, const CTextHelper& text, bool withNone, std::int32_t noneData);
void FillAbilityCombo(wxWindow* dialog, int id, const CTextHelper& text, bool withNone,
                      std::int32_t noneData);
// Added: "<none>" (data -1), then the names with data = index.
void FillMaterialCombo(wxWindow* dialog, int id, const CTextHelper& text);
void FillWeaponMatterCombo(wxWindow* dialog, int id, const CTextHelper& text);
// Added, data = index.
void FillAppearPlaceCombo(wxWindow* dialog, int id, const CTextHelper& text);
// Added, data = action code; actions without a name are left out. "<none>" (data 0) first with withNone.
void FillIncidentActionCombo(wxWindow* dialog, int id, const CTextHelper& text, bool withNone);
// Added: "<none>", then "1" up to the game's event count - 1.
void FillEventIdCombo(wxWindow* dialog, int id, const CTextHelper& text);
// Added: the operations and tests of value conditions, and the ladder choices.
void FillValueOperationCombo(wxWindow* dialog, int id);
void FillConditionTestCombo(wxWindow* dialog, int id);
void FillLadderDirectionCombo(wxWindow* dialog, int id);
void FillLadderFacingCombo(wxWindow* dialog, int id, const CTextHelper& text);
