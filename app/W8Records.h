/*
 * Describes binary database records as compile-time tables, so that code can reach a value by a
 * named constant instead of a bare offset. A field holds its name, byte offset, element size,
 * element count and kind, and game texts add a text category. Each layout collects its fixed
 * fields in kFields, and a static_assert tests them against the record's size. Nested records are
 * Group fields whose inner offsets count from the start of the element. NPC stock and encounter
 * arrays depend on a count in the record, so functions of that count build their fields.
 */
#pragma once
// Layouts of the Durereda 8 database records, each a table of named fields over the record's bytes.
//
// The field type, the fit check and the accessor are shared with every other record layout
// (app/RecordLayout.h).

#include "app/RecordLayout.h"
#include "app/W8TextFiles.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Two signed bytes: an attribute or skill index (-1 none) and its value.
namespace W8IndexValueLayout {
// Element i of a Group made of these pairs starts at the group's offset + 2 * i. The third item
// requirement is therefore at 125 + 4 = 129, with its value at 130.
inline constexpr std::size_t kSize = 2;
// The signed kind matters: the byte 0xFF must read as -1 for "none", not as index 255.
inline constexpr RecordField kIndex{"index", 0, 1, 1, RecordFieldKind::I8};
inline constexpr RecordField kValue{"value", 1, 1, 1, RecordFieldKind::I8};
inline constexpr RecordField kFields[] = {kIndex, kValue};
static_assert(RecordFieldsFit(kFields, kSize));
} // namespace W8IndexValueLayout

// W8ItemRecord of "databases\items.dbs". The file's records may be longer; the rest is kept.
namespace W8ItemLayout {
// The end of the last known field, 229 + 40. It is a minimum for items, so it must not be used as
// the step from one record to the next.
inline constexpr std::size_t kSize = 269;
inline constexpr RecordField kName{"name", 0, 60, 1, RecordFieldKind::GameText, kW8TextItemName};
inline constexpr RecordField kSourceItemId{"sourceItemId", 60, 2, 1, RecordFieldKind::I16};
inline constexpr RecordField kType{"type", 62, 1, 1, RecordFieldKind::U8};
// A 16-bit value at an odd offset. A plain struct with natural alignment would move it to 64 and
// shift what follows, which is why the layout is given as explicit offsets.
inline constexpr RecordField kAppearance{"appearance", 63, 2, 1, RecordFieldKind::I16};
inline constexpr RecordField kFlags{"flags", 65, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kSpellUsageType{"spellUsageType", 66, 1, 1, RecordFieldKind::U8};
// Three separate bytes at 67, 68 and 69, not one 24-bit number.
inline constexpr RecordField kParam67{"param67", 67, 1, 3, RecordFieldKind::U8};
inline constexpr RecordField kUsageSkill{"usageSkill", 70, 1, 1, RecordFieldKind::I8};
inline constexpr RecordField kRange{"range", 71, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kInitiative{"initiative", 72, 1, 1, RecordFieldKind::I8};
inline constexpr RecordField kToHit{"toHit", 73, 1, 1, RecordFieldKind::I8};
// For the damage-bonus appearances the bonus word holds the damage bonus in tens of per cent.
inline constexpr RecordField kDamage{"damage", 74, 4, 1, RecordFieldKind::Dice};
// Two bytes wide, as kModeMask of a monster attack is; the attack mode of a missile record takes
// four.
inline constexpr RecordField kAttackModes{"attackModes", 78, 2, 1, RecordFieldKind::U16};
// Sixteen one-byte elements, 80 to 95. Monster attacks and missiles have effect arrays of the same
// length, at offsets of their own.
inline constexpr RecordField kEffectChances{"effectChances", 80, 1, 16, RecordFieldKind::U8};
inline constexpr RecordField kEffectStrength{"effectStrength", 96, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kSlays{"slays", 97, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kArmorClass{"armorClass", 98, 1, 1, RecordFieldKind::I8};
inline constexpr RecordField kSpell{"spell", 99, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kSpellPower{"spellPower", 100, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kParam101{"param101", 101, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kChargesType{"chargesType", 102, 1, 1, RecordFieldKind::U8};
// Dice fields are four bytes wide in all the layouts here, so the next field starts at 103 + 4 =
// 107.
inline constexpr RecordField kCharges{"charges", 103, 4, 1, RecordFieldKind::Dice};
inline constexpr RecordField kMaxPerSlot{"maxPerSlot", 107, 1, 1, RecordFieldKind::U8};
// Element i is at 108 + i, so the mana value is the byte at 110. The elements are signed and can
// hold negative values.
inline constexpr RecordField kRegeneration{"regeneration", 108, 1, 3,
                                           RecordFieldKind::I8}; // hit points, stamina, mana
// Six signed bytes. The magic resistances of a monster are also six but unsigned, so a negative
// value fits here and not there.
inline constexpr RecordField kResistances{"resistances", 111, 1, 6, RecordFieldKind::I8}; // per cent
inline constexpr RecordField kArmorWeightClass{"armorWeightClass", 117, 1, 1, RecordFieldKind::U8};
// Sixteen bits here against 32 for the races and eight for the genders: the width sets how many
// separate bits each mask can hold.
inline constexpr RecordField kProfessionMask{"professionMask", 118, 2, 1, RecordFieldKind::U16};
inline constexpr RecordField kRaceMask{"raceMask", 120, 4, 1, RecordFieldKind::U32};
inline constexpr RecordField kGenderMask{"genderMask", 124, 1, 1, RecordFieldKind::U8};
// Two attribute requirements, then two skill requirements (W8IndexValueLayout).
inline constexpr RecordField kRequirements{"requirements", 125, 2, 4, RecordFieldKind::Group};
// Follows the four requirement pairs, 125 + 4 * 2 = 133.
inline constexpr RecordField kCurio{"curio", 133, 1, 1, RecordFieldKind::I8};
inline constexpr RecordField kPrice{"price", 134, 4, 1, RecordFieldKind::I32};   // gold pieces
// Unsigned tenths, so the largest weight that fits is 65535, or 6553.5 pounds.
inline constexpr RecordField kWeight{"weight", 138, 2, 1, RecordFieldKind::U16}; // tenths of a pound
inline constexpr RecordField kCursed{"cursed", 140, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kModelName{"modelName", 141, 32, 1, RecordFieldKind::Narrow};
inline constexpr RecordField kBonusSwings{"bonusSwings", 173, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kParam174{"param174", 174, 1, 3, RecordFieldKind::U8};
// One element the size of an index and value pair: the index is at 177 and the value at 178. The
// attribute bonus after it and the craft skill at 201 have the same shape.
inline constexpr RecordField kSkillBonus{"skillBonus", 177, 2, 1, RecordFieldKind::Group};
inline constexpr RecordField kAttributeBonus{"attributeBonus", 179, 2, 1, RecordFieldKind::Group};
inline constexpr RecordField kParam181{"param181", 181, 1, 4, RecordFieldKind::U8};
// Two 32-bit elements, at 185 and 189. Item numbers are stored in other widths elsewhere, such as
// 16 bits in the loot entries, so the width has to come from the field.
inline constexpr RecordField kCraftItems{"craftItems", 185, 4, 2, RecordFieldKind::I32};
inline constexpr RecordField kArmorMatter{"armorMatter", 193, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kWeaponMatter{"weaponMatter", 197, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kCraftSkill{"craftSkill", 201, 2, 1, RecordFieldKind::Group};
inline constexpr RecordField kParam203{"param203", 203, 1, 1, RecordFieldKind::U8};
// A signed byte, which limits the value to -128..127. Spells store theirs in 32 bits, so a value
// copied from a spell may not fit.
inline constexpr RecordField kMissile{"missile", 204, 1, 1, RecordFieldKind::I8};
// The one field of kind NarrowFull in these layouts; the other byte strings are Narrow. The kind
// must stay as it is when the definition is moved or copied.
inline constexpr RecordField kImageName{"imageName", 205, 24, 1, RecordFieldKind::NarrowFull};
inline constexpr RecordField kUsageSound{"usageSound", 229, 40, 1, RecordFieldKind::Narrow};
// A constant that is missing from this array is not covered by the check below, so a new field has
// to be entered here as well as defined above.
inline constexpr RecordField kFields[] = {kName,           kSourceItemId,
                                          kType,           kAppearance,
                                          kFlags,          kSpellUsageType,
                                          kParam67,        kUsageSkill,
                                          kRange,          kInitiative,
                                          kToHit,          kDamage,
                                          kAttackModes,    kEffectChances,
                                          kEffectStrength, kSlays,
                                          kArmorClass,     kSpell,
                                          kSpellPower,     kParam101,
                                          kChargesType,    kCharges,
                                          kMaxPerSlot,     kRegeneration,
                                          kResistances,    kArmorWeightClass,
                                          kProfessionMask, kRaceMask,
                                          kGenderMask,     kRequirements,
                                          kCurio,          kPrice,
                                          kWeight,         kCursed,
                                          kModelName,      kBonusSwings,
                                          kParam174,       kSkillBonus,
                                          kAttributeBonus, kParam181,
                                          kCraftItems,     kArmorMatter,
                                          kWeaponMatter,   kCraftSkill,
                                          kParam203,       kMissile,
                                          kImageName,      kUsageSound};
// The fields leave no gap and end at 229 + 40 = 269. A change that pushes a field past kSize stops
// the build instead of reading outside the record.
static_assert(RecordFieldsFit(kFields, kSize));
} // namespace W8ItemLayout

// W8FactRecord of "databases\fact.dbs".
namespace W8FactLayout {
// 456 + 16, the end of the last field; the whole record is described.
inline constexpr std::size_t kSize = 472;
inline constexpr RecordField kIndex{"index", 0, 4, 1, RecordFieldKind::I32};
// Narrow, unlike the two long texts below, which are game texts with a category of their own.
inline constexpr RecordField kName{"name", 4, 50, 1, RecordFieldKind::Narrow};
inline constexpr RecordField kQuestLike{"questLike", 54, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kDifficultyFilter{"difficultyFilter", 55, 1, 1, RecordFieldKind::U8};
// The two long texts have the same width and category and lie back to back: 56 + 200 = 256 and 256
// + 200 = 456.
inline constexpr RecordField kAccomplishmentText{"accomplishmentText", 56, 200, 1, RecordFieldKind::GameText,
                                                 kW8TextFactText};
inline constexpr RecordField kCompletionText{"completionText", 256, 200, 1, RecordFieldKind::GameText,
                                             kW8TextFactText};
// Bytes without a known meaning still get a field, so the table accounts for the record up to its
// end at 472.
inline constexpr RecordField kUnknown456{"unknown456", 456, 1, 16, RecordFieldKind::Raw};
inline constexpr RecordField kFields[] = {
    kIndex, kName, kQuestLike, kDifficultyFilter, kAccomplishmentText, kCompletionText, kUnknown456};
static_assert(RecordFieldsFit(kFields, kSize));
} // namespace W8FactLayout

// W8MonsterAttack: one of the three attacks of a monster.
namespace W8MonsterAttackLayout {
// The step between the attacks of a monster. The third attack starts at 231 + 2 * 34 = 299, and
// its damage is at 299 + 23 = 322 in the monster record.
inline constexpr std::size_t kSize = 34;
inline constexpr RecordField kUsed{"used", 0, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kWeapon{"weapon", 1, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kAction{"action", 2, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kRange{"range", 3, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kMissChance{"missChance", 4, 1, 1, RecordFieldKind::U8};
// Sixteen bytes from 5 to 20, which puts the 16-bit mask after them at the odd offset 21.
inline constexpr RecordField kEffects{"effects", 5, 1, 16, RecordFieldKind::U8};
inline constexpr RecordField kModeMask{"modeMask", 21, 2, 1, RecordFieldKind::U16};
inline constexpr RecordField kDamage{"damage", 23, 4, 1, RecordFieldKind::Dice};
inline constexpr RecordField kEffectStrength{"effectStrength", 27, 1, 1, RecordFieldKind::U8};
// One byte here, while the field of the same name in the item record takes four; the two cannot
// share a reader of fixed width.
inline constexpr RecordField kWeaponMatter{"weaponMatter", 28, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kMissile{"missile", 29, 1, 1, RecordFieldKind::I8};
// Fills the element up to 34 bytes. Without these four bytes in the size, the second and third
// attack would be looked for too early.
inline constexpr RecordField kUnknown30{"unknown30", 30, 1, 4, RecordFieldKind::Raw};
inline constexpr RecordField kFields[] = {kUsed,           kWeapon,       kAction,   kRange,
                                          kMissChance,     kEffects,      kModeMask, kDamage,
                                          kEffectStrength, kWeaponMatter, kMissile,  kUnknown30};
static_assert(RecordFieldsFit(kFields, kSize));
} // namespace W8MonsterAttackLayout

// W8MonsterLootEntry: kind 0 drops an item, 1 draws from a loot table.
namespace W8MonsterLootLayout {
// A monster has eight of these from offset 499, so the last one starts at 499 + 7 * 10 = 569 and
// ends at 579.
inline constexpr std::size_t kSize = 10;
inline constexpr RecordField kKind{"kind", 0, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kParameter{"parameter", 1, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kUnknown2{"unknown2", 2, 1, 1, RecordFieldKind::Raw};
// What the number refers to depends on kKind, so the two must be read and changed together: an
// item for kind 0, a loot table for kind 1.
inline constexpr RecordField kId{"id", 3, 2, 1, RecordFieldKind::I16};
inline constexpr RecordField kChance{"chance", 5, 1, 1, RecordFieldKind::U8};
// Starts at 6 behind the one-byte chance, so the entry ends at 6 + 4 = 10 with no padding.
inline constexpr RecordField kAmount{"amount", 6, 4, 1, RecordFieldKind::Dice};
inline constexpr RecordField kFields[] = {kKind, kParameter, kUnknown2, kId, kChance, kAmount};
static_assert(RecordFieldsFit(kFields, kSize));
} // namespace W8MonsterLootLayout

// A monster's companion: a monster index (negative: none) and its chance in per cent.
namespace W8MonsterCompanionLayout {
// An odd element size: the second companion starts at 197 + 3 = 200 and has its chance at 202.
inline constexpr std::size_t kSize = 3;
// Signed, because a negative index stands for no companion; read as unsigned, -1 would become
// 65535.
inline constexpr RecordField kMonster{"monster", 0, 2, 1, RecordFieldKind::I16};
inline constexpr RecordField kChance{"chance", 2, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kFields[] = {kMonster, kChance};
static_assert(RecordFieldsFit(kFields, kSize));
} // namespace W8MonsterCompanionLayout

// W8MonsterRecord of "databases\monsters.dbs". The uninterpreted values are named after their type
// ("sh" int16, "bt" byte) and hexadecimal offset.
namespace W8MonsterLayout {
// 627 + 36, the end of the last raw block. The element sizes of the nested groups are part of this
// sum, so a nested layout cannot grow on its own.
inline constexpr std::size_t kSize = 663;
// Four texts of 48 bytes each: element 2 starts at 96 and the array ends at 192. All four belong
// to the same text category.
inline constexpr RecordField kNames{"names", 0, 48, 4, RecordFieldKind::GameText, kW8TextMonsterName};
inline constexpr RecordField kCanOpenDoors{"canOpenDoors", 192, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kAppearanceCount{"appearanceCount", 193, 4, 1, RecordFieldKind::Dice};
// Two elements of W8MonsterCompanionLayout, 197 to 202.
inline constexpr RecordField kCompanions{"companions", 197, 3, 2, RecordFieldKind::Group};
inline constexpr RecordField kType{"type", 203, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kSex{"sex", 204, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kNpc{"npc", 205, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kStaminaRegen{"staminaRegen", 206, 1, 1, RecordFieldKind::I8};
inline constexpr RecordField kDamageResistance{"damageResistance", 207, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kNpcFlags{"npcFlags", 208, 1, 1, RecordFieldKind::U8};
// Five single bytes, whereas NPC records hold seven attributes of four bytes each. The two arrays
// need different loops and different widths.
inline constexpr RecordField kAttributes{"attributes", 209, 1, 5, RecordFieldKind::U8};
inline constexpr RecordField kHitPoints{"hitPoints", 214, 4, 1, RecordFieldKind::Dice};
inline constexpr RecordField kStamina{"stamina", 218, 4, 1, RecordFieldKind::Dice};
// An example of the naming by offset: hexadecimal DE is 222. Such a name has to change if the
// field is ever moved.
inline constexpr RecordField kShDE{"shDE", 222, 2, 1, RecordFieldKind::I16};
inline constexpr RecordField kCastChance{"castChance", 224, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kSpecialAttackChance{"specialAttackChance", 225, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kFleeChance{"fleeChance", 226, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kSpecialAttack{"specialAttack", 227, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kInitiative{"initiative", 228, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kAttacksPerRound{"attacksPerRound", 229, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kSwingsPerAttack{"swingsPerAttack", 230, 1, 1, RecordFieldKind::U8};
// Three elements of W8MonsterAttackLayout, ending at 231 + 3 * 34 = 333, where the spells begin.
inline constexpr RecordField kAttacks{"attacks", 231, 34, 3, RecordFieldKind::Group};
// Ten one-byte elements, 333 to 342. An NPC's spells are stored in another form, with one element
// per spell number.
inline constexpr RecordField kSpells{"spells", 333, 1, 10, RecordFieldKind::U8};
// Five elements, while the two arrays at 351 and 358 have seven, so one index range does not serve
// all three.
inline constexpr RecordField kEnemyBodyPartChances{"enemyBodyPartChances", 343, 1, 5, RecordFieldKind::U8};
inline constexpr RecordField kSpecialAttackCooldown{"specialAttackCooldown", 348, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kEvasionAC{"evasionAC", 349, 1, 1, RecordFieldKind::I8};
inline constexpr RecordField kConstitution{"constitution", 350, 1, 1, RecordFieldKind::U8};
// Seven elements, as many as in kBodyPartAC right after it. Element 3 is at 354 here and at 361
// there.
inline constexpr RecordField kBodyPartHitChances{"bodyPartHitChances", 351, 1, 7, RecordFieldKind::U8};
inline constexpr RecordField kBodyPartAC{"bodyPartAC", 358, 1, 7, RecordFieldKind::I8};
// Nine signed bytes from 365 to 373, so the values can raise or lower a number.
inline constexpr RecordField kAttackModeACModifiers{"attackModeACModifiers", 365, 1, 9, RecordFieldKind::I8};
// Unsigned bytes, 374 to 379. A negative item resistance copied here would read back as a large
// positive value.
inline constexpr RecordField kMagicResistances{"magicResistances", 374, 1, 6, RecordFieldKind::U8};
inline constexpr RecordField kHpRegen{"hpRegen", 380, 1, 1, RecordFieldKind::I8};
inline constexpr RecordField kSh17D{"sh17D", 381, 2, 1, RecordFieldKind::I16};
inline constexpr RecordField kSh17F{"sh17F", 383, 2, 1, RecordFieldKind::I16};
// A 32-bit value at an odd offset. It has to be put together from its bytes, since a pointer cast
// to a wider type would break the alignment rules of the language.
inline constexpr RecordField kExperience{"experience", 385, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kSh185{"sh185", 389, 2, 1, RecordFieldKind::I16};
// Stored in 16 signed bits, the same form in which a companion entry refers to a monster.
inline constexpr RecordField kOwnIndex{"ownIndex", 391, 2, 1, RecordFieldKind::I16};
inline constexpr RecordField kModelScript{"modelScript", 393, 48, 1, RecordFieldKind::Narrow};
inline constexpr RecordField kPreferRangedActions{"preferRangedActions", 441, 1, 1, RecordFieldKind::U8};
// One of the few floating-point fields. Its four bytes must be read as a float; taken as an
// integer they would give an unrelated number.
inline constexpr RecordField kCombatMoveRange{"combatMoveRange", 442, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kInstantDeathImmunity{"instantDeathImmunity", 446, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kCombatBehaviour{"combatBehaviour", 447, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kCombatMorale{"combatMorale", 448, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kBt1C1{"bt1C1", 449, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kBt1C2{"bt1C2", 450, 1, 1, RecordFieldKind::U8};
// 48 bytes, like the model script at 393; the end at 499 is where the loot entries start.
inline constexpr RecordField kRemains{"remains", 451, 48, 1, RecordFieldKind::Narrow};
// Eight elements of W8MonsterLootLayout: 499 + 8 * 10 = 579.
inline constexpr RecordField kLoot{"loot", 499, 10, 8, RecordFieldKind::Group};
inline constexpr RecordField kGpDrop{"gpDrop", 579, 4, 1, RecordFieldKind::Dice};
inline constexpr RecordField kAttackMultipleTargets{"attackMultipleTargets", 583, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kCamouflage{"camouflage", 584, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kBt249{"bt249", 585, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kCannotBeFoughtWith{"cannotBeFoughtWith", 586, 1, 1, RecordFieldKind::U8};
// Four elements under one name, taken from the offset of the first: 24B is 587 and the array runs
// to 590.
inline constexpr RecordField kBt24B{"bt24B", 587, 1, 4, RecordFieldKind::U8};
inline constexpr RecordField kLevels{"levels", 591, 1, 4, RecordFieldKind::U8};
// Eight single bytes from 595 to 602, kept as an array and not read as wider numbers.
inline constexpr RecordField kBt253{"bt253", 595, 1, 8, RecordFieldKind::U8};
inline constexpr RecordField kHostilityRadius{"hostilityRadius", 603, 4, 1, RecordFieldKind::I32};
// Four bytes, while the faction of an NPC record is a single byte at 95; a value above 255 fits
// here and not there.
inline constexpr RecordField kFaction{"faction", 607, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kMaterial{"material", 611, 4, 1, RecordFieldKind::I32};
// A single raw byte between the last 32-bit value and the flag at 616; leaving it out of the count
// would shift the fields behind it.
inline constexpr RecordField kUnknown615{"unknown615", 615, 1, 1, RecordFieldKind::Raw};
inline constexpr RecordField kSignificantKill{"significantKill", 616, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kBt269{"bt269", 617, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kUnborn{"unborn", 618, 1, 1, RecordFieldKind::U8};
// This and the next three names cover four neighbouring bytes, 619 to 622, each with a field of
// its own and not as elements of one array.
inline constexpr RecordField kBt26B{"bt26B", 619, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kBt26C{"bt26C", 620, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kBt26D{"bt26D", 621, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kBt26E{"bt26E", 622, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kCastingPower{"castingPower", 623, 4, 1, RecordFieldKind::I32};
// Raw bytes up to the end of the record, 627 + 36 = 663.
inline constexpr RecordField kUnknown627{"unknown627", 627, 1, 36, RecordFieldKind::Raw};
// Listed in the order of the offsets, which makes a gap easy to find: each field's offset + size *
// count is the offset of the next one.
inline constexpr RecordField kFields[] = {kNames,
                                          kCanOpenDoors,
                                          kAppearanceCount,
                                          kCompanions,
                                          kType,
                                          kSex,
                                          kNpc,
                                          kStaminaRegen,
                                          kDamageResistance,
                                          kNpcFlags,
                                          kAttributes,
                                          kHitPoints,
                                          kStamina,
                                          kShDE,
                                          kCastChance,
                                          kSpecialAttackChance,
                                          kFleeChance,
                                          kSpecialAttack,
                                          kInitiative,
                                          kAttacksPerRound,
                                          kSwingsPerAttack,
                                          kAttacks,
                                          kSpells,
                                          kEnemyBodyPartChances,
                                          kSpecialAttackCooldown,
                                          kEvasionAC,
                                          kConstitution,
                                          kBodyPartHitChances,
                                          kBodyPartAC,
                                          kAttackModeACModifiers,
                                          kMagicResistances,
                                          kHpRegen,
                                          kSh17D,
                                          kSh17F,
                                          kExperience,
                                          kSh185,
                                          kOwnIndex,
                                          kModelScript,
                                          kPreferRangedActions,
                                          kCombatMoveRange,
                                          kInstantDeathImmunity,
                                          kCombatBehaviour,
                                          kCombatMorale,
                                          kBt1C1,
                                          kBt1C2,
                                          kRemains,
                                          kLoot,
                                          kGpDrop,
                                          kAttackMultipleTargets,
                                          kCamouflage,
                                          kBt249,
                                          kCannotBeFoughtWith,
                                          kBt24B,
                                          kLevels,
                                          kBt253,
                                          kHostilityRadius,
                                          kFaction,
                                          kMaterial,
                                          kUnknown615,
                                          kSignificantKill,
                                          kBt269,
                                          kUnborn,
                                          kBt26B,
                                          kBt26C,
                                          kBt26D,
                                          kBt26E,
                                          kCastingPower,
                                          kUnknown627};
// Tests the table as a whole but sees a nested group as a plain run of bytes; the assert that
// follows ties the groups to their own layouts.
static_assert(RecordFieldsFit(kFields, kSize));
// If a nested layout changed its size alone, the elements after the first would be read from the
// wrong place. This makes such a change fail to build. The element counts 3, 8 and 2 are not
// compared here.
static_assert(kAttacks.size == W8MonsterAttackLayout::kSize && kLoot.size == W8MonsterLootLayout::kSize &&
              kCompanions.size == W8MonsterCompanionLayout::kSize);
} // namespace W8MonsterLayout

// W8SpellTableRecord of "databases\spelltables.dbs".
namespace W8SpellLayout {
// 652 + 52. The last block is raw, so the size covers bytes that have no interpretation yet.
inline constexpr std::size_t kSize = 704;
// One raw byte in front, which puts the first name at offset 1 and not at 0.
inline constexpr RecordField kReserved0{"reserved0", 0, 1, 1, RecordFieldKind::Raw};
// The two internal names are narrow strings of different widths, 256 and 64 bytes. A text that
// fits the first may be too long for the second.
inline constexpr RecordField kInternalName1{"internalName1", 1, 256, 1, RecordFieldKind::Narrow};
inline constexpr RecordField kInternalName2{"internalName2", 257, 64, 1, RecordFieldKind::Narrow};
inline constexpr RecordField kN141{"n141", 321, 4, 1, RecordFieldKind::I32};
// Kept apart from the base duration at 334, with a flag and the mana cost between them; the two
// parts of the duration cannot be read as one pair.
inline constexpr RecordField kDurationPerPowerLevel{"durationPerPowerLevel", 325, 4, 1, RecordFieldKind::I32};
// The four flags alchemist, mage, priest and psionic lie at 329, 347, 544 and 545. They are not an
// array, so each has to be reached by its own constant.
inline constexpr RecordField kAlchemist{"alchemist", 329, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kManaCost{"manaCost", 330, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kBaseDuration{"baseDuration", 334, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kDamage{"damage", 338, 4, 1, RecordFieldKind::Dice};
inline constexpr RecordField kBt156{"bt156", 342, 1, 1, RecordFieldKind::U8};
// A four-byte number at 343, although the flags on both sides of it are single bytes.
inline constexpr RecordField kLevel{"level", 343, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kMage{"mage", 347, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kAppearanceScript{"appearanceScript", 348, 64, 1, RecordFieldKind::Narrow};
// The one game text of this record; it takes 128 bytes, from 412 to 539. The internal names above
// are separate strings, so changing this one leaves them as they are.
inline constexpr RecordField kName{"name", 412, 128, 1, RecordFieldKind::GameText, kW8TextSpellName};
// 21C is 540, which shows that the prefix of these names gives the type and the rest the offset,
// as in the monster record.
inline constexpr RecordField kUsh21C{"ush21C", 540, 2, 1, RecordFieldKind::U16};
inline constexpr RecordField kUsh21E{"ush21E", 542, 2, 1, RecordFieldKind::U16};
inline constexpr RecordField kPriest{"priest", 544, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kPsionic{"psionic", 545, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kRadius{"radius", 546, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kBt226{"bt226", 550, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kUsedByMonsters{"usedByMonsters", 551, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kF228{"f228", 552, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kPowerSelection{"powerSelection", 556, 4, 1, RecordFieldKind::I32};
// The signed kind is needed for the value -1, which is not a distance and must be tested before
// the number is used as one.
inline constexpr RecordField kRange{"range", 560, 4, 1, RecordFieldKind::I32}; // -1: splash or ring
inline constexpr RecordField kSphere{"sphere", 564, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kTarget{"target", 568, 4, 1, RecordFieldKind::I32};
// Holds four bytes in spite of its flag-like name; writing one byte would leave the other three
// with their old value.
inline constexpr RecordField kUsable{"usable", 572, 4, 1, RecordFieldKind::I32};
// Stored separately from the missile number after it, so code that changes one of the two has to
// consider the other.
inline constexpr RecordField kHasProjectile{"hasProjectile", 576, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kMissile{"missile", 577, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kResultsAfterAnimation{"resultsAfterAnimation", 581, 1, 1, RecordFieldKind::U8};
// Two raw bytes that bring the next 32-bit value to 584.
inline constexpr RecordField kUnknown582{"unknown582", 582, 1, 2, RecordFieldKind::Raw};
inline constexpr RecordField kShowDamage{"showDamage", 584, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kExplosionSound{"explosionSound", 588, 64, 1, RecordFieldKind::Narrow};
// The unexplained tail, 652 to 703.
inline constexpr RecordField kUnknown652{"unknown652", 652, 1, 52, RecordFieldKind::Raw};
inline constexpr RecordField kFields[] = {
    kReserved0,      kInternalName1, kInternalName2,    kN141,      kDurationPerPowerLevel,
    kAlchemist,      kManaCost,      kBaseDuration,     kDamage,    kBt156,
    kLevel,          kMage,          kAppearanceScript, kName,      kUsh21C,
    kUsh21E,         kPriest,        kPsionic,          kRadius,    kBt226,
    kUsedByMonsters, kF228,          kPowerSelection,   kRange,     kSphere,
    kTarget,         kUsable,        kHasProjectile,    kMissile,   kResultsAfterAnimation,
    kUnknown582,     kShowDamage,    kExplosionSound,   kUnknown652};
// The last field ends at 652 + 52 = 704, exactly the record size.
static_assert(RecordFieldsFit(kFields, kSize));
} // namespace W8SpellLayout

// W8MissileTableRecord of "databases\missiletables.dbs". narrowName is always name in narrow form.
namespace W8MissileLayout {
// 618 + 124. The four raw fields account for 1 + 8 + 3 + 124 = 136 of these bytes.
inline constexpr std::size_t kSize = 742;
inline constexpr RecordField kReserved0{"reserved0", 0, 1, 1, RecordFieldKind::Raw};
// Has to be rewritten whenever kName changes, since the two hold the same name. Both fields are
// 256 bytes wide, but they are read as different kinds.
inline constexpr RecordField kNarrowName{"narrowName", 1, 256, 1, RecordFieldKind::Narrow};
inline constexpr RecordField kName{"name", 257, 256, 1, RecordFieldKind::GameText, kW8TextMissileName};
inline constexpr RecordField kScript{"script", 513, 64, 1, RecordFieldKind::Narrow};
// At 577 after the 64-byte script name, so this float is not aligned to four bytes.
inline constexpr RecordField kRadius{"radius", 577, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kAttackMode{"attackMode", 581, 4, 1, RecordFieldKind::I32};
// Eight raw bytes between the attack mode and the effect strength; the next field starts at 585 +
// 8 = 593.
inline constexpr RecordField kUnknown585{"unknown585", 585, 1, 8, RecordFieldKind::Raw};
inline constexpr RecordField kEffectStrength{"effectStrength", 593, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kUnknown594{"unknown594", 594, 1, 3, RecordFieldKind::Raw};
inline constexpr RecordField kPassThroughCreatures{"passThroughCreatures", 597, 1, 1, RecordFieldKind::U8};
// Sixteen bytes, 598 to 613, the same count as the effects of items and of monster attacks.
inline constexpr RecordField kAttackEffects{"attackEffects", 598, 1, 16, RecordFieldKind::U8};
inline constexpr RecordField kCombatSound{"combatSound", 614, 4, 1, RecordFieldKind::I32};
// The largest raw block in these layouts; it has to be carried along unchanged when a record is
// written back.
inline constexpr RecordField kUnknown618{"unknown618", 618, 1, 124, RecordFieldKind::Raw};
inline constexpr RecordField kFields[] = {kReserved0,  kNarrowName,           kName,          kScript,
                                          kRadius,     kAttackMode,           kUnknown585,    kEffectStrength,
                                          kUnknown594, kPassThroughCreatures, kAttackEffects, kCombatSound,
                                          kUnknown618};
static_assert(RecordFieldsFit(kFields, kSize));
} // namespace W8MissileLayout

// W8LootItemEntry: one item of a loot table; itemTypePlusOne 0 ends the list.
namespace W8LootItemLayout {
// The step between the entries of a loot table: entry 3 starts at 260 + 3 * 5 = 275 and has its
// item number at 277.
inline constexpr std::size_t kSize = 5;
// Stored one higher than the item type, so that 0 is free to mark the end. Type 0 is stored as 1,
// and one must be subtracted after the test for 0.
inline constexpr RecordField kItemTypePlusOne{"itemTypePlusOne", 0, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kUnknown1{"unknown1", 1, 1, 1, RecordFieldKind::Raw};
inline constexpr RecordField kItem{"item", 2, 2, 1, RecordFieldKind::I16};
inline constexpr RecordField kChanceWeight{"chanceWeight", 4, 1, 1, RecordFieldKind::U8}; // 0: fixed
inline constexpr RecordField kFields[] = {kItemTypePlusOne, kUnknown1, kItem, kChanceWeight};
static_assert(RecordFieldsFit(kFields, kSize));
} // namespace W8LootItemLayout

// W8ItemTableRecord of "databases\itemtables.dbs": the fields of the first 473 bytes; the file's records
// are at least that long and the rest is kept.
namespace W8LootTableLayout {
// 469 + 4, the end of the last known field. As records may be longer, this size serves as a
// minimum and not as the distance between records.
inline constexpr std::size_t kSize = 473;
// A table with all forty entries in use has no closing zero, so a walk over the entries has to
// stop at this count too.
inline constexpr int kEntryCount = 40;
inline constexpr RecordField kName{"name", 0, 256, 1, RecordFieldKind::Narrow};
inline constexpr RecordField kLootParameter{"lootParameter", 256, 4, 1, RecordFieldKind::I32};
// The entries take 40 * 5 = 200 bytes, which places the next field at 460. Changing the count
// would move the four fields behind it.
inline constexpr RecordField kEntries{"entries", 260, 5, kEntryCount, RecordFieldKind::Group};
inline constexpr RecordField kLevelSensor{"levelSensor", 460, 1, 1, RecordFieldKind::U8};
// Separated from the gold amount by four raw bytes, so the two dice values at 461 and 469 are not
// neighbours.
inline constexpr RecordField kItemsGenerated{"itemsGenerated", 461, 4, 1, RecordFieldKind::Dice};
inline constexpr RecordField kUnknown465{"unknown465", 465, 1, 4, RecordFieldKind::Raw};
inline constexpr RecordField kGoldGenerated{"goldGenerated", 469, 4, 1, RecordFieldKind::Dice};
inline constexpr RecordField kFields[] = {kName,           kLootParameter, kEntries,      kLevelSensor,
                                          kItemsGenerated, kUnknown465,    kGoldGenerated};
static_assert(RecordFieldsFit(kFields, kSize));
// Ties the element size 5 written in kEntries to the entry layout; otherwise entries after the
// first could be read from shifted positions without a message.
static_assert(kEntries.size == W8LootItemLayout::kSize);
} // namespace W8LootTableLayout

// One entry of an NPC's trader stock, after the 781 fixed bytes.
namespace W8NpcStockLayout {
// The step from one stock entry to the next: entry i starts at 781 + 6 * i in the NPC record.
inline constexpr std::size_t kSize = 6;
// Four bytes wide, while the equipment and inventory lists of the same NPC keep item numbers in
// two.
inline constexpr RecordField kItem{"item", 0, 4, 1, RecordFieldKind::I32};
// One unsigned byte, so a single entry can hold a quantity of 255 at most.
inline constexpr RecordField kQuantity{"quantity", 4, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kGenerateAlways{"generateAlways", 5, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kFields[] = {kItem, kQuantity, kGenerateAlways};
static_assert(RecordFieldsFit(kFields, kSize));
} // namespace W8NpcStockLayout

// W8NpcRecord of "databases\npc.dbs": 781 fixed bytes and stockCount entries of the trader stock.
namespace W8NpcLayout {
// Named differently from the other sizes because the whole record is longer: 781 + 6 * stockCount
// bytes, or 799 with three entries. The lookups use it as the least length a record must have
// before its fields are read.
inline constexpr std::size_t kFixedSize = 781;
inline constexpr RecordField kUnknown0{"unknown0", 0, 1, 2, RecordFieldKind::Raw};
inline constexpr RecordField kMinBribe{"minBribe", 2, 2, 1, RecordFieldKind::I16};
// The field FindW8NpcByName compares. It is a game text, so reading it needs the text settings of
// the store.
inline constexpr RecordField kName{"name", 4, 80, 1, RecordFieldKind::GameText, kW8TextNpcName};
inline constexpr RecordField kNoInterface{"noInterface", 84, 1, 1, RecordFieldKind::U8};
// IsNpcTrader tests the byte at this offset directly, without the accessor, which is right as long
// as the field stays one byte wide.
inline constexpr RecordField kTrader{"trader", 85, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kLifeless{"lifeless", 86, 1, 1, RecordFieldKind::U8};
// Read in two ways, as a plain byte by IsNpcRecruitable and through GetInt by
// FindFirstRecruitableNpc. Both see the same value because the field is a single byte.
inline constexpr RecordField kRecruitable{"recruitable", 87, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kId{"id", 88, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kInitialAttitude{"initialAttitude", 92, 1, 1, RecordFieldKind::U8};
// Signed, as is the friendly effect after it, so either one can lower a value as well as raise it.
inline constexpr RecordField kThreatEffect{"threatEffect", 93, 1, 1, RecordFieldKind::I8};
inline constexpr RecordField kFriendlyEffect{"friendlyEffect", 94, 1, 1, RecordFieldKind::I8};
inline constexpr RecordField kFaction{"faction", 95, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kBtu010{"btu010", 96, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kBtu011{"btu011", 97, 1, 1, RecordFieldKind::U8};
// The digits in this name are not its offset, which is 98. Names such as ch6E and bt2CA do give
// the offset, so the digits of an NPC field cannot be relied on in general.
inline constexpr RecordField kSh01{"sh01", 98, 2, 1, RecordFieldKind::I16};
// One must be subtracted before the value is used as a table index: table 0 is stored as 1. The
// test for 0 has to come first, or "none" would turn into index -1.
inline constexpr RecordField kLoot{"loot", 100, 4, 1, RecordFieldKind::I32}; // loot table index + 1; 0 none
inline constexpr RecordField kLocationRestrictions{"locationRestrictions", 104, 2, 1, RecordFieldKind::U16};
inline constexpr RecordField kUnknown106{"unknown106", 106, 1, 4, RecordFieldKind::Raw};
inline constexpr RecordField kCh6E{"ch6E", 110, 1, 1, RecordFieldKind::I8};
inline constexpr RecordField kPartyLevelToRecruit{"partyLevelToRecruit", 111, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kReturnLevel{"returnLevel", 112, 4, 1, RecordFieldKind::I32};
// A narrow string of 40 bytes, 116 to 155, placed right after the level it goes with.
inline constexpr RecordField kReturnPoint{"returnPoint", 116, 40, 1, RecordFieldKind::Narrow};
inline constexpr RecordField kShu021{"shu021", 156, 2, 1, RecordFieldKind::I16};
// The field FindW8NpcByScriptName compares, without a kind prefix. It is narrow, so it is
// converted with the game's code page before the comparison.
inline constexpr RecordField kScript{"script", 158, 38, 1, RecordFieldKind::Narrow};
inline constexpr RecordField kShortName{"shortName",       196, 20, 1, RecordFieldKind::GameText,
                                        kW8TextRecruitName};
// Shares its text category with the short name but has four times the room, 80 bytes against 20.
// The name at offset 4 belongs to another category.
inline constexpr RecordField kLongName{"longName", 216, 80, 1, RecordFieldKind::GameText, kW8TextRecruitName};
inline constexpr RecordField kClass{"class", 296, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kRace{"race", 300, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kPortrait{"portrait", 304, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kLevel{"level", 308, 4, 1, RecordFieldKind::I32};
// Seven 32-bit values, 312 + 7 * 4 = 340, so the skills follow without a gap.
inline constexpr RecordField kAttributes{"attributes", 312, 4, 7, RecordFieldKind::I32};
// Element i is at 340 + 4 * i: skill 10 is at 380, and the 41 values end at 504.
inline constexpr RecordField kSkills{"skills", 340, 4, 41, RecordFieldKind::I32};
inline constexpr RecordField kSpellsKnown{"spellsKnown", 504, 1, 114,
                                          RecordFieldKind::U8}; // element s - 1: spell s
// Runs parallel to kEquipmentItems with twelve elements each. Slot 11 has its type at 618 + 22 =
// 640 and its item at 642 + 22 = 664, so both arrays must be changed for one slot.
inline constexpr RecordField kEquipmentTypes{"equipmentTypes", 618, 2, 12, RecordFieldKind::I16};
inline constexpr RecordField kEquipmentItems{"equipmentItems", 642, 2, 12, RecordFieldKind::I16};
// The same split as for the equipment, with eight slots: types from 666 and items from 682. Slot 2
// uses the words at 670 and 686.
inline constexpr RecordField kInventoryTypes{"inventoryTypes", 666, 2, 8, RecordFieldKind::I16};
inline constexpr RecordField kInventoryItems{"inventoryItems", 682, 2, 8, RecordFieldKind::I16};
inline constexpr RecordField kGender{"gender", 698, 1, 1, RecordFieldKind::U8};
// Three 16-bit values at the odd offsets 699, 701 and 703.
inline constexpr RecordField kFavouriteItems{"favouriteItems", 699, 2, 3, RecordFieldKind::I16};
inline constexpr RecordField kUnknown705{"unknown705", 705, 1, 9, RecordFieldKind::Raw};
inline constexpr RecordField kBt2CA{"bt2CA", 714, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kBt2CB{"bt2CB", 715, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kBt2CC{"bt2CC", 716, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kFlag2CD{"flag2CD", 717, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kBt2CE{"bt2CE", 718, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kBt2CF{"bt2CF", 719, 1, 1, RecordFieldKind::U8};
// Holds a markup code and not a per cent figure. MarkupByteToPercent turns it into one: code 0 is
// 50 per cent and code 128 is 100.
inline constexpr RecordField kBuysAt{"buysAt", 720, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kBt01{"bt01", 721, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kBt02{"bt02", 722, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kBt03{"bt03", 723, 1, 1, RecordFieldKind::U8};
// A markup code like the one at 720, but three unrelated bytes lie between the two, so they cannot
// be read as a pair.
inline constexpr RecordField kSellsAt{"sellsAt", 724, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kBt04{"bt04", 725, 1, 1, RecordFieldKind::U8};
// A 32-bit field of unsigned kind, so its highest bit does not turn the value negative.
inline constexpr RecordField kBuysTypes{"buysTypes", 726, 4, 1, RecordFieldKind::U32};
inline constexpr RecordField kUnknown730{"unknown730", 730, 1, 16, RecordFieldKind::Raw};
inline constexpr RecordField kNonTalkable{"nonTalkable", 746, 1, 1, RecordFieldKind::U8};
// A 32-bit value at 747, directly behind a one-byte flag and so not aligned.
inline constexpr RecordField kDropGold{"dropGold", 747, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kUnknown751{"unknown751", 751, 1, 1, RecordFieldKind::Raw};
inline constexpr RecordField kUseSecondGreeting{"useSecondGreeting", 752, 1, 1, RecordFieldKind::U8};
// Raw bytes up to 776. They keep the stock count at the very end of the fixed part.
inline constexpr RecordField kUnknown753{"unknown753", 753, 1, 24, RecordFieldKind::Raw};
// Must agree with the number of entries stored behind the fixed part and has to be updated with
// each added or removed entry. It is signed and wider than the parameter of StockField, so its
// range matters before it is passed on.
inline constexpr RecordField kStockCount{"stockCount", 777, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kFields[] = {kUnknown0,
                                          kMinBribe,
                                          kName,
                                          kNoInterface,
                                          kTrader,
                                          kLifeless,
                                          kRecruitable,
                                          kId,
                                          kInitialAttitude,
                                          kThreatEffect,
                                          kFriendlyEffect,
                                          kFaction,
                                          kBtu010,
                                          kBtu011,
                                          kSh01,
                                          kLoot,
                                          kLocationRestrictions,
                                          kUnknown106,
                                          kCh6E,
                                          kPartyLevelToRecruit,
                                          kReturnLevel,
                                          kReturnPoint,
                                          kShu021,
                                          kScript,
                                          kShortName,
                                          kLongName,
                                          kClass,
                                          kRace,
                                          kPortrait,
                                          kLevel,
                                          kAttributes,
                                          kSkills,
                                          kSpellsKnown,
                                          kEquipmentTypes,
                                          kEquipmentItems,
                                          kInventoryTypes,
                                          kInventoryItems,
                                          kGender,
                                          kFavouriteItems,
                                          kUnknown705,
                                          kBt2CA,
                                          kBt2CB,
                                          kBt2CC,
                                          kFlag2CD,
                                          kBt2CE,
                                          kBt2CF,
                                          kBuysAt,
                                          kBt01,
                                          kBt02,
                                          kBt03,
                                          kSellsAt,
                                          kBt04,
                                          kBuysTypes,
                                          kUnknown730,
                                          kNonTalkable,
                                          kDropGold,
                                          kUnknown751,
                                          kUseSecondGreeting,
                                          kUnknown753,
                                          kStockCount};
// Covers the fixed part alone, which ends at 777 + 4 = 781. The stock lies outside this check, and
// its bounds depend on the length of the actual record.
static_assert(RecordFieldsFit(kFields, kFixedSize));
// The stock entries follow the fixed part.
constexpr RecordField StockField(std::uint16_t count) {
    // For a count of 3 the elements start at 781, 787 and 793 and end at 799. The record must be
    // at least that long, since the field is built from the count without seeing the record.
    return RecordField{"stock", std::uint16_t(kFixedSize), std::uint16_t(W8NpcStockLayout::kSize), count,
                       RecordFieldKind::Group};
}
} // namespace W8NpcLayout

// W8EncounterTableRecord of "databases\encountertables.dbs": a 264-byte head, five arrays of entryCount
// elements (parallel, not interleaved) and one trailing byte.
namespace W8EncounterTableLayout {
// The entry count at 263 is the last byte of the head, so the first array starts at 264.
inline constexpr std::size_t kHeadSize = 264;
// Below the 255 that the count byte could hold. With 250 entries a record takes 264 + 69 * 250 + 1
// = 17515 bytes, so all offsets fit the 16 bits of a field.
inline constexpr int kMaxEntries = 250;
inline constexpr std::size_t kScriptNameSize = 64;
inline constexpr RecordField kReserved0{"reserved0", 0, 1, 1, RecordFieldKind::Raw};
inline constexpr RecordField kName{"name", 1, 256, 1, RecordFieldKind::Narrow};
inline constexpr RecordField kNParam{"nParam", 257, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kReserved261{"reserved261", 261, 1, 2, RecordFieldKind::Raw};
// Has to be read first, because the position of each array but the first depends on it.
inline constexpr RecordField kEntryCount{"entryCount", 263, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kFields[] = {kReserved0, kName, kNParam, kReserved261, kEntryCount};
static_assert(RecordFieldsFit(kFields, kHeadSize));
constexpr std::size_t RecordSize(int n) {
    // An entry takes 2 + 1 + 1 + 1 + 64 = 69 bytes over the five arrays, and the 1 at the end is
    // the trailer. Three entries give 472 bytes, none gives 265.
    return kHeadSize + 69 * std::size_t(n) + 1;
}
// The functions from here on take the entry count of the record, not an index. With another count
// they point into a neighbouring array, so after a change of the count the arrays have to be moved
// to their new places.
constexpr RecordField Monsters(int n) {
    return {"monsters", std::uint16_t(kHeadSize), 2, std::uint16_t(n), RecordFieldKind::U16};
}
// Starts behind n two-byte monster numbers: at 270 for three entries. The chance of entry 1 is
// then the byte at 271.
constexpr RecordField Chances(int n) {
    return {"chances", std::uint16_t(kHeadSize + 2 * n), 1, std::uint16_t(n), RecordFieldKind::U8};
}
// The 3 is the sum of the widths before it, two bytes for the monster and one for the chance; for
// three entries the array starts at 273.
constexpr RecordField ExtraValues(int n) {
    return {"extraValue", std::uint16_t(kHeadSize + 3 * n), 1, std::uint16_t(n), RecordFieldKind::U8};
}
// Four bytes per entry lie before this array, which puts it at 276 for three entries.
constexpr RecordField Levels(int n) {
    return {"levels", std::uint16_t(kHeadSize + 4 * n), 1, std::uint16_t(n), RecordFieldKind::U8};
}
// The last and widest array. For three entries it starts at 264 + 15 = 279, and the name of entry
// 2 is at 279 + 2 * 64 = 407.
constexpr RecordField ScriptNames(int n) {
    return {"scriptNames", std::uint16_t(kHeadSize + 5 * n), std::uint16_t(kScriptNameSize), std::uint16_t(n),
            RecordFieldKind::Narrow};
}
// A single byte behind all five arrays, at 471 for three entries. It moves with the count, so it
// has to be saved before the arrays are resized.
constexpr RecordField Trailer(int n) {
    return {"trailer", std::uint16_t(kHeadSize + 69 * n), 1, 1, RecordFieldKind::Raw};
}
} // namespace W8EncounterTableLayout

// "databases\levels.dbs" records are kept whole; the level editor reads their fields.
inline constexpr std::size_t kW8LevelInfoSize = 216;

// Trader markups (NPC bytes buysAt and sellsAt): codes 0..255 for 50 % .. 200 %.
int MarkupByteToPercent(std::uint8_t code);
// Values outside 50..200 are brought to the nearer limit. The way from a code to per cent and back
// may change the code: 1 reads as 50 per cent, which is stored as 0, so an unedited byte is better
// left alone.
std::uint8_t PercentToMarkupByte(int percent);
