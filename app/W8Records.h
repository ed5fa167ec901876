#pragma once
// Layouts of the Durereda 8 database records, each a table of named fields over the record's bytes.
//
// A field is named as the game's terms name it and says where it lies (offset from the start of its
// record or group), how wide one element is, how many elements follow one another and how to read them.
// W8RecordView is the one accessor: it reads and writes any field of any layout over record bytes and
// refuses a field that does not lie inside the bytes it was given. Bytes no field claims (the game's
// unknown values) are never touched, so an unedited record is written back as it was read.
//
// Groups (monster attacks, loot entries, requirement pairs) are fields whose elements are records of a
// layout of their own; View.Group(field, i) gives a view over element i.

#include "app/DiceValue.h"
#include "app/W8TextFiles.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class W8FieldKind : std::uint8_t {
    U8,
    I8,
    U16,
    I16,
    U32,
    I32,
    F32,
    Dice,
    Narrow,     // zero-terminated code-page text of at most size - 1 characters
    NarrowFull, // code-page text that may fill the field without a terminator
    GameText,   // 16-bit units of a W8 text type, zero-terminated within the field
    Raw,        // bytes the editor does not interpret
    Group,      // elements of a layout of their own
};

struct W8Field {
    const char* name;
    std::uint16_t offset;
    std::uint16_t size;  // bytes of one element
    std::uint16_t count; // elements
    W8FieldKind kind;
    std::uint8_t textType = 0; // W8TextType of a GameText field

    constexpr std::size_t End() const { return std::size_t(offset) + std::size_t(size) * count; }
    constexpr std::size_t At(int element) const {
        return std::size_t(offset) + std::size_t(size) * std::size_t(element);
    }
};

// True when the fields lie in ascending order, do not overlap and end inside a record of recordSize.
template <std::size_t N> constexpr bool W8FieldsFit(const W8Field (&fields)[N], std::size_t recordSize) {
    std::size_t end = 0;
    for (const W8Field& field : fields) {
        if (field.offset < end || field.count == 0 || field.End() > recordSize)
            return false;
        end = field.End();
    }
    return true;
}

class W8RecordView {
public:
    W8RecordView() = default;
    W8RecordView(std::uint8_t* data, std::size_t size) : mData(data), mConst(data), mSize(size) {}
    W8RecordView(const std::uint8_t* data, std::size_t size) : mConst(data), mSize(size) {}

    bool IsValid() const { return mConst != nullptr; }
    bool IsWritable() const { return mData != nullptr; }
    std::size_t Size() const { return mSize; }
    // True when element lies inside the record (and for writes, when the view may write).
    bool Holds(const W8Field& field, int element = 0) const;

    // Numbers of the integer kinds, sign-extended as the kind says; 0 for a field outside the record.
    std::int64_t GetInt(const W8Field& field, int element = 0) const;
    bool SetInt(const W8Field& field, std::int64_t value, int element = 0);
    float GetFloat(const W8Field& field, int element = 0) const;
    bool SetFloat(const W8Field& field, float value, int element = 0);
    DiceValue GetDice(const W8Field& field, int element = 0) const;
    bool SetDice(const W8Field& field, const DiceValue& value, int element = 0);
    // Narrow text: the bytes up to the terminator or the end of the field.
    std::string GetNarrow(const W8Field& field, int element = 0) const;
    // Cut to the field (size - 1 characters and a terminator, or the whole field for NarrowFull); the bytes
    // after the terminator are cleared, as the game's own fields are.
    bool SetNarrow(const W8Field& field, const std::string& text, int element = 0);
    std::wstring GetText(const W8Field& field, const W8TextSettings& settings, int element = 0) const;
    bool SetText(const W8Field& field, const std::wstring& text, const W8TextSettings& settings,
                 int element = 0);
    const std::uint8_t* GetBytes(const W8Field& field, int element = 0) const;
    W8RecordView Group(const W8Field& field, int element) const;

private:
    std::uint8_t* mData = nullptr;
    const std::uint8_t* mConst = nullptr;
    std::size_t mSize = 0;
};

// Two signed bytes: an attribute or skill index (-1 none) and its value.
namespace W8IndexValueLayout {
inline constexpr std::size_t kSize = 2;
inline constexpr W8Field kIndex{"index", 0, 1, 1, W8FieldKind::I8};
inline constexpr W8Field kValue{"value", 1, 1, 1, W8FieldKind::I8};
inline constexpr W8Field kFields[] = {kIndex, kValue};
static_assert(W8FieldsFit(kFields, kSize));
} // namespace W8IndexValueLayout

// W8ItemRecord of "databases\items.dbs". The file's records may be longer; the rest is kept.
namespace W8ItemLayout {
inline constexpr std::size_t kSize = 269;
inline constexpr W8Field kName{"name", 0, 60, 1, W8FieldKind::GameText, kW8TextItemName};
inline constexpr W8Field kSourceItemId{"sourceItemId", 60, 2, 1, W8FieldKind::I16};
inline constexpr W8Field kType{"type", 62, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kAppearance{"appearance", 63, 2, 1, W8FieldKind::I16};
inline constexpr W8Field kFlags{"flags", 65, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kSpellUsageType{"spellUsageType", 66, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kParam67{"param67", 67, 1, 3, W8FieldKind::U8};
inline constexpr W8Field kUsageSkill{"usageSkill", 70, 1, 1, W8FieldKind::I8};
inline constexpr W8Field kRange{"range", 71, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kInitiative{"initiative", 72, 1, 1, W8FieldKind::I8};
inline constexpr W8Field kToHit{"toHit", 73, 1, 1, W8FieldKind::I8};
// For the damage-bonus appearances the bonus word holds the damage bonus in tens of per cent.
inline constexpr W8Field kDamage{"damage", 74, 4, 1, W8FieldKind::Dice};
inline constexpr W8Field kAttackModes{"attackModes", 78, 2, 1, W8FieldKind::U16};
inline constexpr W8Field kEffectChances{"effectChances", 80, 1, 16, W8FieldKind::U8};
inline constexpr W8Field kEffectStrength{"effectStrength", 96, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kSlays{"slays", 97, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kArmorClass{"armorClass", 98, 1, 1, W8FieldKind::I8};
inline constexpr W8Field kSpell{"spell", 99, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kSpellPower{"spellPower", 100, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kParam101{"param101", 101, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kChargesType{"chargesType", 102, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kCharges{"charges", 103, 4, 1, W8FieldKind::Dice};
inline constexpr W8Field kMaxPerSlot{"maxPerSlot", 107, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kRegeneration{"regeneration", 108, 1, 3,
                                       W8FieldKind::I8};                          // hit points, stamina, mana
inline constexpr W8Field kResistances{"resistances", 111, 1, 6, W8FieldKind::I8}; // per cent
inline constexpr W8Field kArmorWeightClass{"armorWeightClass", 117, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kProfessionMask{"professionMask", 118, 2, 1, W8FieldKind::U16};
inline constexpr W8Field kRaceMask{"raceMask", 120, 4, 1, W8FieldKind::U32};
inline constexpr W8Field kGenderMask{"genderMask", 124, 1, 1, W8FieldKind::U8};
// Two attribute requirements, then two skill requirements (W8IndexValueLayout).
inline constexpr W8Field kRequirements{"requirements", 125, 2, 4, W8FieldKind::Group};
inline constexpr W8Field kCurio{"curio", 133, 1, 1, W8FieldKind::I8};
inline constexpr W8Field kPrice{"price", 134, 4, 1, W8FieldKind::I32};   // gold pieces
inline constexpr W8Field kWeight{"weight", 138, 2, 1, W8FieldKind::U16}; // tenths of a pound
inline constexpr W8Field kCursed{"cursed", 140, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kModelName{"modelName", 141, 32, 1, W8FieldKind::Narrow};
inline constexpr W8Field kBonusSwings{"bonusSwings", 173, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kParam174{"param174", 174, 1, 3, W8FieldKind::U8};
inline constexpr W8Field kSkillBonus{"skillBonus", 177, 2, 1, W8FieldKind::Group};
inline constexpr W8Field kAttributeBonus{"attributeBonus", 179, 2, 1, W8FieldKind::Group};
inline constexpr W8Field kParam181{"param181", 181, 1, 4, W8FieldKind::U8};
inline constexpr W8Field kCraftItems{"craftItems", 185, 4, 2, W8FieldKind::I32};
inline constexpr W8Field kArmorMatter{"armorMatter", 193, 4, 1, W8FieldKind::I32};
inline constexpr W8Field kWeaponMatter{"weaponMatter", 197, 4, 1, W8FieldKind::I32};
inline constexpr W8Field kCraftSkill{"craftSkill", 201, 2, 1, W8FieldKind::Group};
inline constexpr W8Field kParam203{"param203", 203, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kMissile{"missile", 204, 1, 1, W8FieldKind::I8};
inline constexpr W8Field kImageName{"imageName", 205, 24, 1, W8FieldKind::NarrowFull};
inline constexpr W8Field kUsageSound{"usageSound", 229, 40, 1, W8FieldKind::Narrow};
inline constexpr W8Field kFields[] = {kName,           kSourceItemId,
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
static_assert(W8FieldsFit(kFields, kSize));
} // namespace W8ItemLayout

// W8FactRecord of "databases\fact.dbs".
namespace W8FactLayout {
inline constexpr std::size_t kSize = 472;
inline constexpr W8Field kIndex{"index", 0, 4, 1, W8FieldKind::I32};
inline constexpr W8Field kName{"name", 4, 50, 1, W8FieldKind::Narrow};
inline constexpr W8Field kQuestLike{"questLike", 54, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kDifficultyFilter{"difficultyFilter", 55, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kAccomplishmentText{"accomplishmentText", 56, 200, 1, W8FieldKind::GameText,
                                             kW8TextFactText};
inline constexpr W8Field kCompletionText{"completionText", 256, 200, 1, W8FieldKind::GameText,
                                         kW8TextFactText};
inline constexpr W8Field kUnknown456{"unknown456", 456, 1, 16, W8FieldKind::Raw};
inline constexpr W8Field kFields[] = {
    kIndex, kName, kQuestLike, kDifficultyFilter, kAccomplishmentText, kCompletionText, kUnknown456};
static_assert(W8FieldsFit(kFields, kSize));
} // namespace W8FactLayout

// W8MonsterAttack: one of the three attacks of a monster.
namespace W8MonsterAttackLayout {
inline constexpr std::size_t kSize = 34;
inline constexpr W8Field kUsed{"used", 0, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kWeapon{"weapon", 1, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kAction{"action", 2, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kRange{"range", 3, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kMissChance{"missChance", 4, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kEffects{"effects", 5, 1, 16, W8FieldKind::U8};
inline constexpr W8Field kModeMask{"modeMask", 21, 2, 1, W8FieldKind::U16};
inline constexpr W8Field kDamage{"damage", 23, 4, 1, W8FieldKind::Dice};
inline constexpr W8Field kEffectStrength{"effectStrength", 27, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kWeaponMatter{"weaponMatter", 28, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kMissile{"missile", 29, 1, 1, W8FieldKind::I8};
inline constexpr W8Field kUnknown30{"unknown30", 30, 1, 4, W8FieldKind::Raw};
inline constexpr W8Field kFields[] = {kUsed,           kWeapon,       kAction,   kRange,
                                      kMissChance,     kEffects,      kModeMask, kDamage,
                                      kEffectStrength, kWeaponMatter, kMissile,  kUnknown30};
static_assert(W8FieldsFit(kFields, kSize));
} // namespace W8MonsterAttackLayout

// W8MonsterLootEntry: kind 0 drops an item, 1 draws from a loot table.
namespace W8MonsterLootLayout {
inline constexpr std::size_t kSize = 10;
inline constexpr W8Field kKind{"kind", 0, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kParameter{"parameter", 1, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kUnknown2{"unknown2", 2, 1, 1, W8FieldKind::Raw};
inline constexpr W8Field kId{"id", 3, 2, 1, W8FieldKind::I16};
inline constexpr W8Field kChance{"chance", 5, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kAmount{"amount", 6, 4, 1, W8FieldKind::Dice};
inline constexpr W8Field kFields[] = {kKind, kParameter, kUnknown2, kId, kChance, kAmount};
static_assert(W8FieldsFit(kFields, kSize));
} // namespace W8MonsterLootLayout

// A monster's companion: a monster index (negative: none) and its chance in per cent.
namespace W8MonsterCompanionLayout {
inline constexpr std::size_t kSize = 3;
inline constexpr W8Field kMonster{"monster", 0, 2, 1, W8FieldKind::I16};
inline constexpr W8Field kChance{"chance", 2, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kFields[] = {kMonster, kChance};
static_assert(W8FieldsFit(kFields, kSize));
} // namespace W8MonsterCompanionLayout

// W8MonsterRecord of "databases\monsters.dbs". The uninterpreted values are named after their type
// ("sh" int16, "bt" byte) and hexadecimal offset.
namespace W8MonsterLayout {
inline constexpr std::size_t kSize = 663;
inline constexpr W8Field kNames{"names", 0, 48, 4, W8FieldKind::GameText, kW8TextMonsterName};
inline constexpr W8Field kCanOpenDoors{"canOpenDoors", 192, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kAppearanceCount{"appearanceCount", 193, 4, 1, W8FieldKind::Dice};
inline constexpr W8Field kCompanions{"companions", 197, 3, 2, W8FieldKind::Group};
inline constexpr W8Field kType{"type", 203, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kSex{"sex", 204, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kNpc{"npc", 205, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kStaminaRegen{"staminaRegen", 206, 1, 1, W8FieldKind::I8};
inline constexpr W8Field kDamageResistance{"damageResistance", 207, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kNpcFlags{"npcFlags", 208, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kAttributes{"attributes", 209, 1, 5, W8FieldKind::U8};
inline constexpr W8Field kHitPoints{"hitPoints", 214, 4, 1, W8FieldKind::Dice};
inline constexpr W8Field kStamina{"stamina", 218, 4, 1, W8FieldKind::Dice};
inline constexpr W8Field kShDE{"shDE", 222, 2, 1, W8FieldKind::I16};
inline constexpr W8Field kCastChance{"castChance", 224, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kSpecialAttackChance{"specialAttackChance", 225, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kFleeChance{"fleeChance", 226, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kSpecialAttack{"specialAttack", 227, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kInitiative{"initiative", 228, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kAttacksPerRound{"attacksPerRound", 229, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kSwingsPerAttack{"swingsPerAttack", 230, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kAttacks{"attacks", 231, 34, 3, W8FieldKind::Group};
inline constexpr W8Field kSpells{"spells", 333, 1, 10, W8FieldKind::U8};
inline constexpr W8Field kEnemyBodyPartChances{"enemyBodyPartChances", 343, 1, 5, W8FieldKind::U8};
inline constexpr W8Field kSpecialAttackCooldown{"specialAttackCooldown", 348, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kEvasionAC{"evasionAC", 349, 1, 1, W8FieldKind::I8};
inline constexpr W8Field kConstitution{"constitution", 350, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kBodyPartHitChances{"bodyPartHitChances", 351, 1, 7, W8FieldKind::U8};
inline constexpr W8Field kBodyPartAC{"bodyPartAC", 358, 1, 7, W8FieldKind::I8};
inline constexpr W8Field kAttackModeACModifiers{"attackModeACModifiers", 365, 1, 9, W8FieldKind::I8};
inline constexpr W8Field kMagicResistances{"magicResistances", 374, 1, 6, W8FieldKind::U8};
inline constexpr W8Field kHpRegen{"hpRegen", 380, 1, 1, W8FieldKind::I8};
inline constexpr W8Field kSh17D{"sh17D", 381, 2, 1, W8FieldKind::I16};
inline constexpr W8Field kSh17F{"sh17F", 383, 2, 1, W8FieldKind::I16};
inline constexpr W8Field kExperience{"experience", 385, 4, 1, W8FieldKind::I32};
inline constexpr W8Field kSh185{"sh185", 389, 2, 1, W8FieldKind::I16};
inline constexpr W8Field kOwnIndex{"ownIndex", 391, 2, 1, W8FieldKind::I16};
inline constexpr W8Field kModelScript{"modelScript", 393, 48, 1, W8FieldKind::Narrow};
inline constexpr W8Field kPreferRangedActions{"preferRangedActions", 441, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kCombatMoveRange{"combatMoveRange", 442, 4, 1, W8FieldKind::F32};
inline constexpr W8Field kInstantDeathImmunity{"instantDeathImmunity", 446, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kCombatBehaviour{"combatBehaviour", 447, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kCombatMorale{"combatMorale", 448, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kBt1C1{"bt1C1", 449, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kBt1C2{"bt1C2", 450, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kRemains{"remains", 451, 48, 1, W8FieldKind::Narrow};
inline constexpr W8Field kLoot{"loot", 499, 10, 8, W8FieldKind::Group};
inline constexpr W8Field kGpDrop{"gpDrop", 579, 4, 1, W8FieldKind::Dice};
inline constexpr W8Field kAttackMultipleTargets{"attackMultipleTargets", 583, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kCamouflage{"camouflage", 584, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kBt249{"bt249", 585, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kCannotBeFoughtWith{"cannotBeFoughtWith", 586, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kBt24B{"bt24B", 587, 1, 4, W8FieldKind::U8};
inline constexpr W8Field kLevels{"levels", 591, 1, 4, W8FieldKind::U8};
inline constexpr W8Field kBt253{"bt253", 595, 1, 8, W8FieldKind::U8};
inline constexpr W8Field kHostilityRadius{"hostilityRadius", 603, 4, 1, W8FieldKind::I32};
inline constexpr W8Field kFaction{"faction", 607, 4, 1, W8FieldKind::I32};
inline constexpr W8Field kMaterial{"material", 611, 4, 1, W8FieldKind::I32};
inline constexpr W8Field kUnknown615{"unknown615", 615, 1, 1, W8FieldKind::Raw};
inline constexpr W8Field kSignificantKill{"significantKill", 616, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kBt269{"bt269", 617, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kUnborn{"unborn", 618, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kBt26B{"bt26B", 619, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kBt26C{"bt26C", 620, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kBt26D{"bt26D", 621, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kBt26E{"bt26E", 622, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kCastingPower{"castingPower", 623, 4, 1, W8FieldKind::I32};
inline constexpr W8Field kUnknown627{"unknown627", 627, 1, 36, W8FieldKind::Raw};
inline constexpr W8Field kFields[] = {kNames,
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
static_assert(W8FieldsFit(kFields, kSize));
static_assert(kAttacks.size == W8MonsterAttackLayout::kSize && kLoot.size == W8MonsterLootLayout::kSize &&
              kCompanions.size == W8MonsterCompanionLayout::kSize);
} // namespace W8MonsterLayout

// W8SpellTableRecord of "databases\spelltables.dbs".
namespace W8SpellLayout {
inline constexpr std::size_t kSize = 704;
inline constexpr W8Field kReserved0{"reserved0", 0, 1, 1, W8FieldKind::Raw};
inline constexpr W8Field kInternalName1{"internalName1", 1, 256, 1, W8FieldKind::Narrow};
inline constexpr W8Field kInternalName2{"internalName2", 257, 64, 1, W8FieldKind::Narrow};
inline constexpr W8Field kN141{"n141", 321, 4, 1, W8FieldKind::I32};
inline constexpr W8Field kDurationPerPowerLevel{"durationPerPowerLevel", 325, 4, 1, W8FieldKind::I32};
inline constexpr W8Field kAlchemist{"alchemist", 329, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kManaCost{"manaCost", 330, 4, 1, W8FieldKind::I32};
inline constexpr W8Field kBaseDuration{"baseDuration", 334, 4, 1, W8FieldKind::I32};
inline constexpr W8Field kDamage{"damage", 338, 4, 1, W8FieldKind::Dice};
inline constexpr W8Field kBt156{"bt156", 342, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kLevel{"level", 343, 4, 1, W8FieldKind::I32};
inline constexpr W8Field kMage{"mage", 347, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kAppearanceScript{"appearanceScript", 348, 64, 1, W8FieldKind::Narrow};
inline constexpr W8Field kName{"name", 412, 128, 1, W8FieldKind::GameText, kW8TextSpellName};
inline constexpr W8Field kUsh21C{"ush21C", 540, 2, 1, W8FieldKind::U16};
inline constexpr W8Field kUsh21E{"ush21E", 542, 2, 1, W8FieldKind::U16};
inline constexpr W8Field kPriest{"priest", 544, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kPsionic{"psionic", 545, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kRadius{"radius", 546, 4, 1, W8FieldKind::F32};
inline constexpr W8Field kBt226{"bt226", 550, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kUsedByMonsters{"usedByMonsters", 551, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kF228{"f228", 552, 4, 1, W8FieldKind::F32};
inline constexpr W8Field kPowerSelection{"powerSelection", 556, 4, 1, W8FieldKind::I32};
inline constexpr W8Field kRange{"range", 560, 4, 1, W8FieldKind::I32}; // -1: splash or ring
inline constexpr W8Field kSphere{"sphere", 564, 4, 1, W8FieldKind::I32};
inline constexpr W8Field kTarget{"target", 568, 4, 1, W8FieldKind::I32};
inline constexpr W8Field kUsable{"usable", 572, 4, 1, W8FieldKind::I32};
inline constexpr W8Field kHasProjectile{"hasProjectile", 576, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kMissile{"missile", 577, 4, 1, W8FieldKind::I32};
inline constexpr W8Field kResultsAfterAnimation{"resultsAfterAnimation", 581, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kUnknown582{"unknown582", 582, 1, 2, W8FieldKind::Raw};
inline constexpr W8Field kShowDamage{"showDamage", 584, 4, 1, W8FieldKind::I32};
inline constexpr W8Field kExplosionSound{"explosionSound", 588, 64, 1, W8FieldKind::Narrow};
inline constexpr W8Field kUnknown652{"unknown652", 652, 1, 52, W8FieldKind::Raw};
inline constexpr W8Field kFields[] = {
    kReserved0,      kInternalName1, kInternalName2,    kN141,      kDurationPerPowerLevel,
    kAlchemist,      kManaCost,      kBaseDuration,     kDamage,    kBt156,
    kLevel,          kMage,          kAppearanceScript, kName,      kUsh21C,
    kUsh21E,         kPriest,        kPsionic,          kRadius,    kBt226,
    kUsedByMonsters, kF228,          kPowerSelection,   kRange,     kSphere,
    kTarget,         kUsable,        kHasProjectile,    kMissile,   kResultsAfterAnimation,
    kUnknown582,     kShowDamage,    kExplosionSound,   kUnknown652};
static_assert(W8FieldsFit(kFields, kSize));
} // namespace W8SpellLayout

// W8MissileTableRecord of "databases\missiletables.dbs". narrowName is always name in narrow form.
namespace W8MissileLayout {
inline constexpr std::size_t kSize = 742;
inline constexpr W8Field kReserved0{"reserved0", 0, 1, 1, W8FieldKind::Raw};
inline constexpr W8Field kNarrowName{"narrowName", 1, 256, 1, W8FieldKind::Narrow};
inline constexpr W8Field kName{"name", 257, 256, 1, W8FieldKind::GameText, kW8TextMissileName};
inline constexpr W8Field kScript{"script", 513, 64, 1, W8FieldKind::Narrow};
inline constexpr W8Field kRadius{"radius", 577, 4, 1, W8FieldKind::F32};
inline constexpr W8Field kAttackMode{"attackMode", 581, 4, 1, W8FieldKind::I32};
inline constexpr W8Field kUnknown585{"unknown585", 585, 1, 8, W8FieldKind::Raw};
inline constexpr W8Field kEffectStrength{"effectStrength", 593, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kUnknown594{"unknown594", 594, 1, 3, W8FieldKind::Raw};
inline constexpr W8Field kPassThroughCreatures{"passThroughCreatures", 597, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kAttackEffects{"attackEffects", 598, 1, 16, W8FieldKind::U8};
inline constexpr W8Field kCombatSound{"combatSound", 614, 4, 1, W8FieldKind::I32};
inline constexpr W8Field kUnknown618{"unknown618", 618, 1, 124, W8FieldKind::Raw};
inline constexpr W8Field kFields[] = {kReserved0,  kNarrowName,           kName,          kScript,
                                      kRadius,     kAttackMode,           kUnknown585,    kEffectStrength,
                                      kUnknown594, kPassThroughCreatures, kAttackEffects, kCombatSound,
                                      kUnknown618};
static_assert(W8FieldsFit(kFields, kSize));
} // namespace W8MissileLayout

// W8LootItemEntry: one item of a loot table; itemTypePlusOne 0 ends the list.
namespace W8LootItemLayout {
inline constexpr std::size_t kSize = 5;
inline constexpr W8Field kItemTypePlusOne{"itemTypePlusOne", 0, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kUnknown1{"unknown1", 1, 1, 1, W8FieldKind::Raw};
inline constexpr W8Field kItem{"item", 2, 2, 1, W8FieldKind::I16};
inline constexpr W8Field kChanceWeight{"chanceWeight", 4, 1, 1, W8FieldKind::U8}; // 0: fixed
inline constexpr W8Field kFields[] = {kItemTypePlusOne, kUnknown1, kItem, kChanceWeight};
static_assert(W8FieldsFit(kFields, kSize));
} // namespace W8LootItemLayout

// W8ItemTableRecord of "databases\itemtables.dbs": the fields of the first 473 bytes; the file's records
// are at least that long and the rest is kept.
namespace W8LootTableLayout {
inline constexpr std::size_t kSize = 473;
inline constexpr int kEntryCount = 40;
inline constexpr W8Field kName{"name", 0, 256, 1, W8FieldKind::Narrow};
inline constexpr W8Field kLootParameter{"lootParameter", 256, 4, 1, W8FieldKind::I32};
inline constexpr W8Field kEntries{"entries", 260, 5, kEntryCount, W8FieldKind::Group};
inline constexpr W8Field kLevelSensor{"levelSensor", 460, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kItemsGenerated{"itemsGenerated", 461, 4, 1, W8FieldKind::Dice};
inline constexpr W8Field kUnknown465{"unknown465", 465, 1, 4, W8FieldKind::Raw};
inline constexpr W8Field kGoldGenerated{"goldGenerated", 469, 4, 1, W8FieldKind::Dice};
inline constexpr W8Field kFields[] = {kName,           kLootParameter, kEntries,      kLevelSensor,
                                      kItemsGenerated, kUnknown465,    kGoldGenerated};
static_assert(W8FieldsFit(kFields, kSize));
static_assert(kEntries.size == W8LootItemLayout::kSize);
} // namespace W8LootTableLayout

// One entry of an NPC's trader stock, after the 781 fixed bytes.
namespace W8NpcStockLayout {
inline constexpr std::size_t kSize = 6;
inline constexpr W8Field kItem{"item", 0, 4, 1, W8FieldKind::I32};
inline constexpr W8Field kQuantity{"quantity", 4, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kGenerateAlways{"generateAlways", 5, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kFields[] = {kItem, kQuantity, kGenerateAlways};
static_assert(W8FieldsFit(kFields, kSize));
} // namespace W8NpcStockLayout

// W8NpcRecord of "databases\npc.dbs": 781 fixed bytes and stockCount entries of the trader stock.
namespace W8NpcLayout {
inline constexpr std::size_t kFixedSize = 781;
inline constexpr W8Field kUnknown0{"unknown0", 0, 1, 2, W8FieldKind::Raw};
inline constexpr W8Field kMinBribe{"minBribe", 2, 2, 1, W8FieldKind::I16};
inline constexpr W8Field kName{"name", 4, 80, 1, W8FieldKind::GameText, kW8TextNpcName};
inline constexpr W8Field kNoInterface{"noInterface", 84, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kTrader{"trader", 85, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kLifeless{"lifeless", 86, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kRecruitable{"recruitable", 87, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kId{"id", 88, 4, 1, W8FieldKind::I32};
inline constexpr W8Field kInitialAttitude{"initialAttitude", 92, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kThreatEffect{"threatEffect", 93, 1, 1, W8FieldKind::I8};
inline constexpr W8Field kFriendlyEffect{"friendlyEffect", 94, 1, 1, W8FieldKind::I8};
inline constexpr W8Field kFaction{"faction", 95, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kBtu010{"btu010", 96, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kBtu011{"btu011", 97, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kSh01{"sh01", 98, 2, 1, W8FieldKind::I16};
inline constexpr W8Field kLoot{"loot", 100, 4, 1, W8FieldKind::I32}; // loot table index + 1; 0 none
inline constexpr W8Field kLocationRestrictions{"locationRestrictions", 104, 2, 1, W8FieldKind::U16};
inline constexpr W8Field kUnknown106{"unknown106", 106, 1, 4, W8FieldKind::Raw};
inline constexpr W8Field kCh6E{"ch6E", 110, 1, 1, W8FieldKind::I8};
inline constexpr W8Field kPartyLevelToRecruit{"partyLevelToRecruit", 111, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kReturnLevel{"returnLevel", 112, 4, 1, W8FieldKind::I32};
inline constexpr W8Field kReturnPoint{"returnPoint", 116, 40, 1, W8FieldKind::Narrow};
inline constexpr W8Field kShu021{"shu021", 156, 2, 1, W8FieldKind::I16};
inline constexpr W8Field kScript{"script", 158, 38, 1, W8FieldKind::Narrow};
inline constexpr W8Field kShortName{"shortName", 196, 20, 1, W8FieldKind::GameText, kW8TextRecruitName};
inline constexpr W8Field kLongName{"longName", 216, 80, 1, W8FieldKind::GameText, kW8TextRecruitName};
inline constexpr W8Field kClass{"class", 296, 4, 1, W8FieldKind::I32};
inline constexpr W8Field kRace{"race", 300, 4, 1, W8FieldKind::I32};
inline constexpr W8Field kPortrait{"portrait", 304, 4, 1, W8FieldKind::I32};
inline constexpr W8Field kLevel{"level", 308, 4, 1, W8FieldKind::I32};
inline constexpr W8Field kAttributes{"attributes", 312, 4, 7, W8FieldKind::I32};
inline constexpr W8Field kSkills{"skills", 340, 4, 41, W8FieldKind::I32};
inline constexpr W8Field kSpellsKnown{"spellsKnown", 504, 1, 114, W8FieldKind::U8}; // element s - 1: spell s
inline constexpr W8Field kEquipmentTypes{"equipmentTypes", 618, 2, 12, W8FieldKind::I16};
inline constexpr W8Field kEquipmentItems{"equipmentItems", 642, 2, 12, W8FieldKind::I16};
inline constexpr W8Field kInventoryTypes{"inventoryTypes", 666, 2, 8, W8FieldKind::I16};
inline constexpr W8Field kInventoryItems{"inventoryItems", 682, 2, 8, W8FieldKind::I16};
inline constexpr W8Field kGender{"gender", 698, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kFavouriteItems{"favouriteItems", 699, 2, 3, W8FieldKind::I16};
inline constexpr W8Field kUnknown705{"unknown705", 705, 1, 9, W8FieldKind::Raw};
inline constexpr W8Field kBt2CA{"bt2CA", 714, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kBt2CB{"bt2CB", 715, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kBt2CC{"bt2CC", 716, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kFlag2CD{"flag2CD", 717, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kBt2CE{"bt2CE", 718, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kBt2CF{"bt2CF", 719, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kBuysAt{"buysAt", 720, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kBt01{"bt01", 721, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kBt02{"bt02", 722, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kBt03{"bt03", 723, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kSellsAt{"sellsAt", 724, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kBt04{"bt04", 725, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kBuysTypes{"buysTypes", 726, 4, 1, W8FieldKind::U32};
inline constexpr W8Field kUnknown730{"unknown730", 730, 1, 16, W8FieldKind::Raw};
inline constexpr W8Field kNonTalkable{"nonTalkable", 746, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kDropGold{"dropGold", 747, 4, 1, W8FieldKind::I32};
inline constexpr W8Field kUnknown751{"unknown751", 751, 1, 1, W8FieldKind::Raw};
inline constexpr W8Field kUseSecondGreeting{"useSecondGreeting", 752, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kUnknown753{"unknown753", 753, 1, 24, W8FieldKind::Raw};
inline constexpr W8Field kStockCount{"stockCount", 777, 4, 1, W8FieldKind::I32};
inline constexpr W8Field kFields[] = {kUnknown0,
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
static_assert(W8FieldsFit(kFields, kFixedSize));
// The stock entries follow the fixed part.
constexpr W8Field StockField(std::uint16_t count) {
    return W8Field{"stock", std::uint16_t(kFixedSize), std::uint16_t(W8NpcStockLayout::kSize), count,
                   W8FieldKind::Group};
}
} // namespace W8NpcLayout

// W8EncounterTableRecord of "databases\encountertables.dbs": a 264-byte head, five arrays of entryCount
// elements (parallel, not interleaved) and one trailing byte.
namespace W8EncounterTableLayout {
inline constexpr std::size_t kHeadSize = 264;
inline constexpr int kMaxEntries = 250;
inline constexpr std::size_t kScriptNameSize = 64;
inline constexpr W8Field kReserved0{"reserved0", 0, 1, 1, W8FieldKind::Raw};
inline constexpr W8Field kName{"name", 1, 256, 1, W8FieldKind::Narrow};
inline constexpr W8Field kNParam{"nParam", 257, 4, 1, W8FieldKind::I32};
inline constexpr W8Field kReserved261{"reserved261", 261, 1, 2, W8FieldKind::Raw};
inline constexpr W8Field kEntryCount{"entryCount", 263, 1, 1, W8FieldKind::U8};
inline constexpr W8Field kFields[] = {kReserved0, kName, kNParam, kReserved261, kEntryCount};
static_assert(W8FieldsFit(kFields, kHeadSize));
constexpr std::size_t RecordSize(int n) {
    return kHeadSize + 69 * std::size_t(n) + 1;
}
constexpr W8Field Monsters(int n) {
    return {"monsters", std::uint16_t(kHeadSize), 2, std::uint16_t(n), W8FieldKind::U16};
}
constexpr W8Field Chances(int n) {
    return {"chances", std::uint16_t(kHeadSize + 2 * n), 1, std::uint16_t(n), W8FieldKind::U8};
}
constexpr W8Field ExtraValues(int n) {
    return {"extraValue", std::uint16_t(kHeadSize + 3 * n), 1, std::uint16_t(n), W8FieldKind::U8};
}
constexpr W8Field Levels(int n) {
    return {"levels", std::uint16_t(kHeadSize + 4 * n), 1, std::uint16_t(n), W8FieldKind::U8};
}
constexpr W8Field ScriptNames(int n) {
    return {"scriptNames", std::uint16_t(kHeadSize + 5 * n), std::uint16_t(kScriptNameSize), std::uint16_t(n),
            W8FieldKind::Narrow};
}
constexpr W8Field Trailer(int n) {
    return {"trailer", std::uint16_t(kHeadSize + 69 * n), 1, 1, W8FieldKind::Raw};
}
} // namespace W8EncounterTableLayout

// "databases\levels.dbs" records are kept whole; the level editor reads their fields.
inline constexpr std::size_t kW8LevelInfoSize = 216;

// Trader markups (NPC bytes buysAt and sellsAt): codes 0..255 for 50 % .. 200 %.
int MarkupByteToPercent(std::uint8_t code);
std::uint8_t PercentToMarkupByte(int percent);
