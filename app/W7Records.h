#pragma once
// The records of the W6/W7 scenario file, as tables of named fields. Durereda 6 has one layout; the DOS
// and Gold releases of Durereda 7 share a second one. Every field is a pair of RecordFields, one per
// layout; the helpers that build them take its offset in both layouts (-1 when the game has no such
// field), the width of one element, the number of elements and the distance between them. All numbers are
// little-endian. Record sizes and counts come from the game's header files, so a record may be longer than
// its table: the bytes no field claims are never touched, and an unedited record saves byte-identical.
//
// Fields are read and written through W7RecordRef, a RecordView that picks the loaded game's half of
// each field; no offset appears elsewhere.
// Sub-records that repeat inside a record (monster attacks, incident actions, loot entries, script
// commands) are tables of their own, reached with W7RecordRef::Sub.

#include "app/DiceValue.h"
#include "app/RecordLayout.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

enum class W7Layout : int { W6 = 0, W7 = 1 };

// A field of both layouts, W6 first: field[int(layout)] is the game's own RecordField. A layout without
// the field holds it with no elements.
using W7Field = std::array<RecordField, 2>;
// A repeated sub-record: a Group field whose element size is the distance between copies.
using W7SubTable = W7Field;

namespace W7FieldTables {
constexpr RecordField Part(const char* name, int offset, int size, int count, RecordFieldKind kind,
                           int stride = 0) {
    return offset < 0
               ? RecordField{name, 0, std::uint16_t(size), 0, kind, 0, std::uint16_t(stride)}
               : RecordField{name, std::uint16_t(offset), std::uint16_t(size), std::uint16_t(count), kind,
                             0,    std::uint16_t(stride)};
}
constexpr RecordFieldKind IntKind(int width, bool isSigned) {
    switch (width) {
    case 1:
        return isSigned ? RecordFieldKind::I8 : RecordFieldKind::U8;
    case 2:
        return isSigned ? RecordFieldKind::I16 : RecordFieldKind::U16;
    case 4:
        return isSigned ? RecordFieldKind::I32 : RecordFieldKind::U32;
    default:
        throw "a number field is 1, 2 or 4 bytes wide";
    }
}
constexpr int KindSize(RecordFieldKind kind) {
    switch (kind) {
    case RecordFieldKind::U16:
    case RecordFieldKind::I16:
        return 2;
    case RecordFieldKind::U32:
    case RecordFieldKind::I32:
    case RecordFieldKind::F32:
    case RecordFieldKind::Dice:
        return 4;
    default:
        return 1;
    }
}
} // namespace W7FieldTables

constexpr W7Field Num(const char* name, int w6, int w7, int width, bool isSigned = false) {
    using namespace W7FieldTables;
    return {Part(name, w6, width, 1, IntKind(width, isSigned)),
            Part(name, w7, width, 1, IntKind(width, isSigned))};
}
constexpr W7Field Arr(const char* name, int w6, int w7, int width, int count6, int count7,
                      bool isSigned = false, int stride = 0) {
    using namespace W7FieldTables;
    return {Part(name, w6, width, count6, IntKind(width, isSigned), stride),
            Part(name, w7, width, count7, IntKind(width, isSigned), stride)};
}
// A game-encoded text, zero-padded to its width.
constexpr W7Field TextField(const char* name, int w6, int w7, int width6, int width7, int count = 1) {
    using namespace W7FieldTables;
    return {Part(name, w6, width6, count, RecordFieldKind::Narrow),
            Part(name, w7, width7, count, RecordFieldKind::Narrow)};
}
constexpr W7Field DiceField(const char* name, int w6, int w7) {
    using namespace W7FieldTables;
    return {Part(name, w6, 4, 1, RecordFieldKind::Dice), Part(name, w7, 4, 1, RecordFieldKind::Dice)};
}
// A field whose width or kind differs between the games; the kind gives the width.
constexpr W7Field Mixed(const char* name, int w6, int w7, RecordFieldKind kind6, RecordFieldKind kind7) {
    using namespace W7FieldTables;
    return {Part(name, w6, KindSize(kind6), 1, kind6), Part(name, w7, KindSize(kind7), 1, kind7)};
}
// `count` copies of a sub-record `size` bytes long, one after the other.
constexpr W7SubTable SubTable(const char* name, int w6, int w7, int size6, int size7, int count6,
                              int count7) {
    using namespace W7FieldTables;
    return {Part(name, w6, size6, count6, RecordFieldKind::Group),
            Part(name, w7, size7, count7, RecordFieldKind::Group)};
}

// Both layouts of every field end inside their record.
template <std::size_t N> constexpr bool W7FieldsFit(const W7Field (&fields)[N], const int (&size)[2]) {
    for (const W7Field& field : fields)
        for (W7Layout layout : {W7Layout::W6, W7Layout::W7})
            if (field[int(layout)].End() > std::size_t(size[int(layout)]))
                return false;
    return true;
}

// W7ItemRecord. Prices in gold pieces, weight in tenths of a pound.
namespace W7Item {
inline constexpr int kSize[2] = {74, 72};
inline constexpr W7Field kName = TextField("name", 0, 0, 16, 22);
inline constexpr W7Field kPrice = Num("price", 16, 22, 4, true);
// W6 overlays the low half of the price: a readable W6 item has no price.
inline constexpr W7Field kTextCode = Num("textCode", 16, 38, 2);
inline constexpr W7Field kReloadCount = Num("reloadCount", -1, 38, 2);
inline constexpr W7Field kQuantityDice = DiceField("quantityDice", 20, 26);
inline constexpr W7Field kDamageDice = DiceField("damageDice", 24, 30);
inline constexpr W7Field kSpell = Num("spell", 28, 34, 1);
inline constexpr W7Field kSpellPower = Num("spellPower", 29, 35, 1);
inline constexpr W7Field kWeight = Num("weight", 30, 36, 2, true);
inline constexpr W7Field kResistances = Arr("resistances", 32, -1, 1, 14, 0, true);
// High nibble the resistance, low nibble the percentage / 10.
inline constexpr W7Field kResistanceSlots = Arr("resistanceSlots", -1, 40, 1, 0, 2);
inline constexpr W7Field kAttackEffects = Arr("attackEffects", 46, 42, 1, 8, 8);
inline constexpr W7Field kProfessionMask = Num("professionMask", 54, 50, 2);
inline constexpr W7Field kRaceMask = Num("raceMask", 56, 52, 2);
inline constexpr W7Field kGender = Num("gender", 58, 54, 1);
inline constexpr W7Field kFlags = Num("flags", 59, 55, 1);
inline constexpr W7Field kType = Num("type", 60, 56, 1);
// W6 stores the picture minus 1.
inline constexpr W7Field kPicture = Num("picture", 61, 57, 1);
inline constexpr W7Field kInventoryAction = Num("inventoryAction", -1, 58, 1);
inline constexpr W7Field kCurio = Num("curio", -1, 59, 1, true);
// Signed regeneration: W6 keeps it in two bytes, W7 in the two nibbles of one byte.
inline constexpr W7Field kRegeneration =
    Mixed("regeneration", 66, 60, RecordFieldKind::U8, RecordFieldKind::LowNibble);
inline constexpr W7Field kDrain = Mixed("drain", 67, 60, RecordFieldKind::U8, RecordFieldKind::HighNibble);
inline constexpr W7Field kBt3E = Num("bt3E", 62, -1, 1, true);
inline constexpr W7Field kCursed = Num("cursed", 63, 61, 1);
inline constexpr W7Field kSpecialPower = Num("specialPower", 68, 62, 1);
inline constexpr W7Field kSpecialUsage = Num("specialUsage", 69, 63, 1);
inline constexpr W7Field kArmorClass = Num("armorClass", 70, 64, 1, true);
inline constexpr W7Field kToHit = Num("toHit", 71, 65, 1, true);
inline constexpr W7Field kInitiative = Num("initiative", -1, 66, 1, true);
inline constexpr W7Field kSlays = Num("slays", -1, 67, 1);
inline constexpr W7Field kRange = Num("range", 64, 68, 1);
inline constexpr W7Field kEffectStrength = Num("effectStrength", 65, 69, 1);
inline constexpr W7Field kAttackModes = Num("attackModes", 72, 70, 2);
inline constexpr W7Field kFields[] = {
    kName,       kPrice,  kTextCode,    kReloadCount,     kQuantityDice,    kDamageDice,     kSpell,
    kSpellPower, kWeight, kResistances, kResistanceSlots, kAttackEffects,   kProfessionMask, kRaceMask,
    kGender,     kFlags,  kType,        kPicture,         kInventoryAction, kCurio,          kRegeneration,
    kDrain,      kBt3E,   kCursed,      kSpecialPower,    kSpecialUsage,    kArmorClass,     kToHit,
    kInitiative, kSlays,  kRange,       kEffectStrength,  kAttackModes};
static_assert(W7FieldsFit(kFields, kSize));
} // namespace W7Item

// W7MonsterRecord. From W6 offset 116 on every W7 field lies 6 bytes further.
namespace W7Monster {
inline constexpr int kSize[2] = {222, 230};
inline constexpr W7Field kNames = TextField("names", 0, 0, 16, 16, 4);
inline constexpr W7Field kExperience = Num("experience", 64, 64, 4, true);
inline constexpr W7SubTable kAttacks = SubTable("attacks", 68, 68, 16, 18, 3, 3);
inline constexpr W7Field kGroupSize = DiceField("groupSize", 116, 122);
// Its count byte is the monster's level.
inline constexpr W7Field kHitDice = DiceField("hitDice", 120, 126);
inline constexpr W7Field kSecondaryDice = DiceField("secondaryDice", 124, 130);
inline constexpr W7Field kAttackActions = Arr("attackActions", 128, 134, 1, 3, 3);
inline constexpr W7Field kAttackWeapons = Arr("attackWeapons", 131, 137, 1, 3, 3);
inline constexpr W7Field kAttributes = Arr("attributes", 134, 140, 1, 4, 4);
inline constexpr W7Field kSpells = Arr("spells", 138, 144, 1, 10, 10);
// Percent, read signed for display; 251 marks an immunity.
inline constexpr W7Field kResistances = Arr("resistances", 148, 154, 1, 14, 14);
inline constexpr W7Field kLoot = Num("loot", 162, 168, 1);
inline constexpr W7Field kLootCopy = Num("lootCopy", 163, 169, 1);
inline constexpr W7Field kCompanions = Arr("companions", 164, 170, 1, 2, 2);
inline constexpr W7Field kCompanionChances = Arr("companionChances", 166, 172, 1, 2, 2);
inline constexpr W7Field kSpellChance = Num("spellChance", 168, 174, 1);
inline constexpr W7Field kSpecialAttackChance = Num("specialAttackChance", 170, 176, 1);
inline constexpr W7Field kFleeChance = Num("fleeChance", 172, 178, 1);
inline constexpr W7Field kBodyPartChances = Arr("bodyPartChances", 175, 181, 1, 7, 7);
inline constexpr W7Field kTargetPartChances = Arr("targetPartChances", 185, 191, 1, 5, 5);
inline constexpr W7Field kEvasionAC = Num("evasionAC", 190, 196, 1, true);
inline constexpr W7Field kBodyPartAC = Arr("bodyPartAC", 191, 197, 1, 7, 7, true);
inline constexpr W7Field kArmorModifiers = Arr("armorModifiers", 198, 204, 1, 9, 9, true);
inline constexpr W7Field kType = Num("type", 208, 214, 1);
inline constexpr W7Field kPicture = Num("picture", 209, 215, 1);
// W7 Gold stores a non-zero sound as the number plus one.
inline constexpr W7Field kSound = Num("sound", 210, 216, 1);
inline constexpr W7Field kInitiative = Num("initiative", 211, 217, 1);
inline constexpr W7Field kSwingsPerAttack = Num("swingsPerAttack", 212, 218, 1);
inline constexpr W7Field kAttacksPerRound = Num("attacksPerRound", 213, 219, 1);
inline constexpr W7Field kSex = Num("sex", 214, 220, 1);
inline constexpr W7Field kHpRegen = Num("hpRegen", 215, 221, 1, true);
inline constexpr W7Field kSpecialAttack = Num("specialAttack", 216, 222, 1);
inline constexpr W7Field kDrainKind = Num("drainKind", 217, 223, 1);
inline constexpr W7Field kNpcIncident = Num("npcIncident", 218, 224, 1);
inline constexpr W7Field kFlags = Num("flags", 220, 226, 1);
inline constexpr W7Field kWanderNpc = Num("wanderNpc", -1, 228, 1, true);
inline constexpr W7Field kAlliance = Num("alliance", -1, 229, 1, true);
inline constexpr W7Field kFields[] = {kNames,
                                      kExperience,
                                      kGroupSize,
                                      kHitDice,
                                      kSecondaryDice,
                                      kAttackActions,
                                      kAttackWeapons,
                                      kAttributes,
                                      kSpells,
                                      kResistances,
                                      kLoot,
                                      kLootCopy,
                                      kCompanions,
                                      kCompanionChances,
                                      kSpellChance,
                                      kSpecialAttackChance,
                                      kFleeChance,
                                      kBodyPartChances,
                                      kTargetPartChances,
                                      kEvasionAC,
                                      kBodyPartAC,
                                      kArmorModifiers,
                                      kType,
                                      kPicture,
                                      kSound,
                                      kInitiative,
                                      kSwingsPerAttack,
                                      kAttacksPerRound,
                                      kSex,
                                      kHpRegen,
                                      kSpecialAttack,
                                      kDrainKind,
                                      kNpcIncident,
                                      kFlags,
                                      kWanderNpc,
                                      kAlliance};
static_assert(W7FieldsFit(kFields, kSize));
} // namespace W7Monster

// One of the three attacks of a monster (16 bytes in W6, 18 in W7).
namespace W7MonsterAttack {
inline constexpr int kSize[2] = {16, 18};
inline constexpr W7Field kDamage = DiceField("damage", 0, 0);
inline constexpr W7Field kEffects = Arr("effects", 4, 4, 1, 8, 8);
inline constexpr W7Field kPoisonStrength = Num("poisonStrength", 12, 12, 1);
inline constexpr W7Field kRange = Num("range", 13, 13, 1);
inline constexpr W7Field kMissChance = Num("missChance", 14, 14, 1, true);
inline constexpr W7Field kAttackModes =
    Mixed("attackModes", 15, 15, RecordFieldKind::U8, RecordFieldKind::U16);
inline constexpr W7Field kSlays = Num("slays", -1, 17, 1);
inline constexpr W7Field kFields[] = {kDamage,     kEffects,     kPoisonStrength, kRange,
                                      kMissChance, kAttackModes, kSlays};
static_assert(W7FieldsFit(kFields, kSize));
} // namespace W7MonsterAttack

// W7IncidentRecord: an encounter with a non-player character.
namespace W7Incident {
inline constexpr int kSize[2] = {142, 148};
inline constexpr W7Field kName = TextField("name", 0, 0, 16, 16);
inline constexpr W7SubTable kActions = SubTable("actions", 16, 16, 6, 6, 8, 8);
// Block 0 marks an unused slot.
inline constexpr W7Field kScriptSlots = Arr("scriptSlots", 64, 64, 2, 20, 20, true);
inline constexpr W7Field kQuestionsText = Num("questionsText", 104, 104, 2);
inline constexpr W7Field kIntroText = Num("introText", 106, 106, 2);
inline constexpr W7Field kGreetingText = Num("greetingText", 108, 108, 2);
inline constexpr W7Field kFarewellText = Num("farewellText", 110, 110, 2);
inline constexpr W7Field kSpellText = Num("spellText", 112, 112, 2);
// Percent of the item's cost.
inline constexpr W7Field kSellPrice = Num("sellPrice", 114, 114, 2);
inline constexpr W7Field kBuyPrice = Num("buyPrice", 116, 116, 2);
inline constexpr W7Field kWantedItem1 = Num("wantedItem1", 118, 118, 2, true);
inline constexpr W7Field kWantedItem2 = Num("wantedItem2", 120, -1, 2, true);
inline constexpr W7Field kMoneyToSteal = Num("moneyToSteal", 122, 126, 4, true);
inline constexpr W7Field kStartOrder = Arr("startOrder", 126, 130, 1, 8, 8);
inline constexpr W7Field kMonster = Num("monster", 134, 138, 1);
inline constexpr W7Field kPicture = Num("picture", 135, 139, 1);
inline constexpr W7Field kBt88 = Num("bt88", 136, 140, 1);
inline constexpr W7Field kLevel = Num("level", 137, 141, 1);
inline constexpr W7Field kWanderNpc = Num("wanderNpc", -1, 142, 1, true);
inline constexpr W7Field kAlliance = Num("alliance", -1, 143, 1, true);
inline constexpr W7Field kBt8A = Num("bt8A", 138, 144, 1);
inline constexpr W7Field kLoot = Num("loot", 139, 145, 1);
// W7 Gold stores a non-zero sound as the number plus one.
inline constexpr W7Field kSound = Num("sound", 140, 146, 1);
// 2 does not trade, 4 immune to Charm, 8 immune to Mindread.
inline constexpr W7Field kFlags = Num("flags", 141, 147, 1);
inline constexpr W7Field kFields[] = {kName,         kScriptSlots,  kQuestionsText, kIntroText, kGreetingText,
                                      kFarewellText, kSpellText,    kSellPrice,     kBuyPrice,  kWantedItem1,
                                      kWantedItem2,  kMoneyToSteal, kStartOrder,    kMonster,   kPicture,
                                      kBt88,         kLevel,        kWanderNpc,     kAlliance,  kBt8A,
                                      kLoot,         kSound,        kFlags};
static_assert(W7FieldsFit(kFields, kSize));
} // namespace W7Incident

// One reaction of an incident to a party action (6 bytes).
namespace W7IncidentAction {
inline constexpr int kSize[2] = {6, 6};
inline constexpr W7Field kItem = Num("item", 0, 0, 2);
inline constexpr W7Field kUnknown = Num("unknown", 2, 2, 2);
inline constexpr W7Field kType = Num("type", 4, 4, 1);
inline constexpr W7Field kScriptSlot = Num("scriptSlot", 5, 5, 1);
inline constexpr W7Field kFields[] = {kItem, kUnknown, kType, kScriptSlot};
static_assert(W7FieldsFit(kFields, kSize));
} // namespace W7IncidentAction

// The two parts of a map record: part A the walls and quadrant layout, part B the event table.
namespace W7MapRecord {
inline constexpr int kPartASize[2] = {1346, 2768};
inline constexpr int kPartBSize[2] = {1740, 2896};
} // namespace W7MapRecord

// W7ScriptRecord: a block of eight 4-byte commands.
namespace W7Script {
inline constexpr int kSize[2] = {32, 32};
inline constexpr W7SubTable kCommands = SubTable("commands", 0, 0, 4, 4, 8, 8);
} // namespace W7Script

namespace W7ScriptCommand {
inline constexpr int kSize[2] = {4, 4};
inline constexpr W7Field kOperand = Num("operand", 0, 0, 2);
inline constexpr W7Field kParameter = Num("parameter", 2, 2, 1);
inline constexpr W7Field kType = Num("type", 3, 3, 1);
inline constexpr W7Field kFields[] = {kOperand, kParameter, kType};
static_assert(W7FieldsFit(kFields, kSize));
} // namespace W7ScriptCommand

// W7LootRecord: six (W6) or eight (W7) entries and the traps that guard them.
namespace W7Loot {
inline constexpr int kSize[2] = {40, 54};
inline constexpr W7SubTable kEntries = SubTable("entries", 0, 0, 6, 6, 6, 8);
inline constexpr W7Field kTrapBits = Mixed("trapBits", 36, 48, RecordFieldKind::U16, RecordFieldKind::U32);
// W6: always 0; W7: trap level 0 to 50.
inline constexpr W7Field kTrapLevel = Num("trapLevel", 38, 52, 1);
// W6: the chest (0 none, 1 red, 2 blue); W7: 2 explode anyway, 1 do not.
inline constexpr W7Field kChestOrExplode = Num("chestOrExplode", 39, 53, 1);
inline constexpr W7Field kFields[] = {kTrapBits, kTrapLevel, kChestOrExplode};
static_assert(W7FieldsFit(kFields, kSize));
} // namespace W7Loot

namespace W7LootEntry {
inline constexpr int kSize[2] = {6, 6};
inline constexpr W7Field kValueA = Num("valueA", 0, 0, 2, true);
inline constexpr W7Field kValueB = Num("valueB", 2, 2, 2, true);
// 0 none, 1 gold, 2 item, 3 advanced item, 4 experience.
inline constexpr W7Field kKind = Num("kind", 4, 4, 1);
// Percent; for an advanced item a delay code d of d * 5 + 1 days.
inline constexpr W7Field kChance = Num("chance", 5, 5, 1);
inline constexpr W7Field kFields[] = {kValueA, kValueB, kKind, kChance};
static_assert(W7FieldsFit(kFields, kSize));
} // namespace W7LootEntry

// W7PictureRecord: where each frame of a monster picture goes and how its animations run. The two games
// lay it out differently; all fields are bytes.
namespace W7Picture {
inline constexpr int kSize[2] = {314, 350};
inline constexpr W7Field kIdleRange = Num("idleRange", -1, 0, 1);
inline constexpr W7Field kAttackRange = Num("attackRange", -1, 1, 1);
inline constexpr W7Field kPhaserRange = Num("phaserRange", -1, 2, 1);
inline constexpr W7Field kGloveRange = Num("gloveRange", -1, 3, 1);
inline constexpr W7Field kFlags = Num("flags", -1, 4, 1);
inline constexpr W7Field kFlagsCopy = Num("flagsCopy", -1, 5, 1);
inline constexpr W7Field kUnknownA = Num("unknownA", 4, 6, 1);
inline constexpr W7Field kUnknownB = Num("unknownB", 5, 7, 1);
inline constexpr W7Field kRangeFirstAnimation = Arr("rangeFirstAnimation", -1, 8, 1, 0, 10);
inline constexpr W7Field kRangeAnimationCount = Arr("rangeAnimationCount", -1, 18, 1, 0, 10);
inline constexpr W7Field kAnimationValue = Arr("animationValue", -1, 28, 1, 0, 10);
inline constexpr W7Field kAnimationFirstSlide = Arr("animationFirstSlide", -1, 38, 1, 0, 10);
inline constexpr W7Field kAnimationSlideCount = Arr("animationSlideCount", -1, 48, 1, 0, 10);
inline constexpr W7Field kFrameX = Arr("frameX", 8, 58, 1, 25, 36, false, 2);
inline constexpr W7Field kFrameXMirrored = Arr("frameXMirrored", 9, 59, 1, 25, 36, false, 2);
inline constexpr W7Field kFrameY = Arr("frameY", 58, 130, 1, 25, 36);
inline constexpr W7Field kUnknownColumns = Arr("unknownColumns", 83, -1, 1, 40, 0);
inline constexpr W7Field kUnknownC = Num("unknownC", 123, -1, 1);
// Slide s: frame (1-based, 0 none), delay (99 infinite), flags, unknown.
inline constexpr W7Field kSlideFrame = Arr("slideFrame", 124, 166, 1, 40, 40, false, 4);
inline constexpr W7Field kSlideDelay = Arr("slideDelay", 125, 167, 1, 40, 40, false, 4);
inline constexpr W7Field kSlideFlags = Arr("slideFlags", 126, 168, 1, 40, 40, false, 4);
inline constexpr W7Field kSlideUnknown = Arr("slideUnknown", 127, 169, 1, 40, 40, false, 4);
inline constexpr W7Field kUnknownRow1 = Arr("unknownRow1", 286, 328, 1, 4, 4);
inline constexpr W7Field kUnknownRow2 = Arr("unknownRow2", 292, 334, 1, 4, 4);
inline constexpr W7Field kUnknownRow3 = Arr("unknownRow3", 298, 340, 1, 4, 4);
inline constexpr W7Field kUnknownRow4 = Arr("unknownRow4", 304, 346, 1, 4, 4);
inline constexpr W7Field kUnknownRow5 = Arr("unknownRow5", 310, -1, 1, 4, 0);
inline constexpr W7Field kFields[] = {kIdleRange,
                                      kAttackRange,
                                      kPhaserRange,
                                      kGloveRange,
                                      kFlags,
                                      kFlagsCopy,
                                      kUnknownA,
                                      kUnknownB,
                                      kRangeFirstAnimation,
                                      kRangeAnimationCount,
                                      kAnimationValue,
                                      kAnimationFirstSlide,
                                      kAnimationSlideCount,
                                      kFrameX,
                                      kFrameXMirrored,
                                      kFrameY,
                                      kUnknownColumns,
                                      kUnknownC,
                                      kSlideFrame,
                                      kSlideDelay,
                                      kSlideFlags,
                                      kSlideUnknown,
                                      kUnknownRow1,
                                      kUnknownRow2,
                                      kUnknownRow3,
                                      kUnknownRow4,
                                      kUnknownRow5};
static_assert(W7FieldsFit(kFields, kSize));
} // namespace W7Picture

// The one accessor of the record tables: a view over one record's bytes in the loaded game's layout.
// Reads of a field the game does not have, or that lies past the record's end, give 0 (an empty text);
// writes to them are refused.
class W7RecordRef {
public:
    W7RecordRef(const std::uint8_t* data, std::size_t size, W7Layout layout)
        : m_view(data, data ? size : 0), m_layout(layout) {}
    W7RecordRef(std::uint8_t* data, std::size_t size, W7Layout layout)
        : m_view(data, data ? size : 0), m_layout(layout) {}

    bool IsValid() const { return m_view.IsValid(); }
    W7Layout Layout() const { return m_layout; }

    bool Has(const W7Field& field, int element = 0) const { return m_view.Holds(In(field), element); }
    std::int32_t Get(const W7Field& field, int element = 0) const {
        return std::int32_t(m_view.GetInt(In(field), element));
    }
    bool Set(const W7Field& field, std::int32_t value, int element = 0) {
        return m_view.SetInt(In(field), value, element);
    }
    // The text up to its first zero.
    std::string GetText(const W7Field& field, int element = 0) const {
        return m_view.GetNarrow(In(field), element);
    }
    // Cut to the field less one byte and zero-padded, so it always ends in a zero.
    bool SetText(const W7Field& field, const std::string& text, int element = 0) {
        return m_view.SetNarrow(In(field), text, element);
    }
    DiceValue GetDice(const W7Field& field, int element = 0) const {
        return m_view.GetDice(In(field), element);
    }
    bool SetDice(const W7Field& field, const DiceValue& dice, int element = 0) {
        return m_view.SetDice(In(field), dice, element);
    }

    // Copy `index` of a repeated sub-record; an invalid view when it does not exist or is cut short.
    W7RecordRef Sub(const W7SubTable& table, int index) const {
        return {m_view.Group(In(table), index), m_layout};
    }
    // The writable bytes of a field from one element on, for code that edits them in place; null when the
    // view is read-only or the element is absent or outside the record.
    std::uint8_t* Bytes(const W7Field& field, int element = 0) const {
        return m_view.GetWritableBytes(In(field), element);
    }

private:
    W7RecordRef(const RecordView& view, W7Layout layout) : m_view(view), m_layout(layout) {}
    const RecordField& In(const W7Field& field) const { return field[int(m_layout)]; }

    RecordView m_view;
    W7Layout m_layout;
};
