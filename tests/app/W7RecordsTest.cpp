/*
 * Checks that the W7 record tables describe both layouts, W6 and W7, byte for byte. A W7RecordRef
 * joins raw bytes, their length and a layout, and a W7Field gives it the matching RecordField,
 * from which come offset, size, count and kind. The tests approach this from several sides:
 * hand-placed bytes read through the tables, writes compared with an untouched copy, the tables
 * compared with a second written-out list, and records too short for their layout. A layout change
 * therefore has to be made in the tables and in the expectations here together.
 */
#include "app/W7Records.h"

#include "tests/fixtures/ByteBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> Zeros(std::size_t size) {
    return std::vector<std::uint8_t>(size, 0);
}

// Neighbouring bytes differ by 7 modulo 256, and as 7 is odd no value returns within 256 bytes. A
// write that strays by a few bytes is thus unlikely to go unnoticed, as it could in a record of
// equal bytes.
std::vector<std::uint8_t> Pattern(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = std::uint8_t(i * 7 + 3);
    return bytes;
}

// One read check: the offsets in bytes count from the start of the record, and expected is the
// value after widening to 32 bits, so a signed field holding FF FF expects -1. Bytes that are not
// listed stay 0.
struct RawCase {
    const char* what;
    W7Layout layout;
    const W7Field* field;
    int element;
    std::size_t recordSize;
    std::vector<std::pair<std::size_t, std::uint8_t>> bytes; // written at these offsets
    std::int32_t expected;
};

} // namespace

// Each case writes a field's bytes at the place the game keeps them and reads them back through the table.
TEST(W7Records, FieldsAreReadFromTheGamesOwnPlaces) {
    // Multi-byte values are stored low byte first: 40 42 0F 00 at offset 16 is 0x0F4240. Cases
    // with a high element number test the step as well as the start. Slide delays in W7 begin at
    // 167 and lie 4 apart, so slide 39 is at 167 + 156 = 323; mirrored X values in W6 begin at 9
    // and lie 2 apart, so frame 24 is at 9 + 48 = 57; script slot 19 is at 64 + 38 = 102.
    const RawCase cases[] = {
        {"W6 monster loot", W7Layout::W6, &W7Monster::kLoot, 0, 222, {{162, 9}}, 9},
        {"W7 monster loot lies 6 further", W7Layout::W7, &W7Monster::kLoot, 0, 230, {{168, 9}}, 9},
        {"W7 wandering NPC is signed", W7Layout::W7, &W7Monster::kWanderNpc, 0, 230, {{228, 0xFF}}, -1},
        {"W6 item price is 32-bit",
         W7Layout::W6,
         &W7Item::kPrice,
         0,
         74,
         {{16, 0x40}, {17, 0x42}, {18, 0x0F}},
         0x0F4240},
        {"W6 text code overlays the price",
         W7Layout::W6,
         &W7Item::kTextCode,
         0,
         74,
         {{16, 0x34}, {17, 0x12}},
         0x1234},
        {"W7 reload count shares the text code", W7Layout::W7, &W7Item::kReloadCount, 0, 72, {{38, 12}}, 12},
        {"W7 regeneration in the low nibble", W7Layout::W7, &W7Item::kRegeneration, 0, 72, {{60, 0x30}}, 0},
        {"W7 drain in the high nibble", W7Layout::W7, &W7Item::kDrain, 0, 72, {{60, 0x30}}, 3},
        {"W6 drain in its own byte", W7Layout::W6, &W7Item::kDrain, 0, 74, {{67, 3}}, 3},
        {"W6 bt3E", W7Layout::W6, &W7Item::kBt3E, 0, 74, {{62, 0xFE}}, -2},
        {"W7 resistance slot 1", W7Layout::W7, &W7Item::kResistanceSlots, 1, 72, {{41, 0x5A}}, 0x5A},
        {"W6 attack modes", W7Layout::W6, &W7Item::kAttackModes, 0, 74, {{72, 0x01}, {73, 0x10}}, 0x1001},
        {"W6 incident second wanted item",
         W7Layout::W6,
         &W7Incident::kWantedItem2,
         0,
         142,
         {{120, 0xFF}, {121, 0xFF}},
         -1},
        {"W7 incident money to steal",
         W7Layout::W7,
         &W7Incident::kMoneyToSteal,
         0,
         148,
         {{126, 0x10}, {129, 0x01}},
         0x01000010},
        {"W7 incident loot", W7Layout::W7, &W7Incident::kLoot, 0, 148, {{145, 77}}, 77},
        {"W6 incident bt88", W7Layout::W6, &W7Incident::kBt88, 0, 142, {{136, 5}}, 5},
        {"W7 incident script slot 19",
         W7Layout::W7,
         &W7Incident::kScriptSlots,
         19,
         148,
         {{102, 0xFE}, {103, 0xFF}},
         -2},
        {"W6 loot trap bits are 16-bit",
         W7Layout::W6,
         &W7Loot::kTrapBits,
         0,
         40,
         {{36, 0xFF}, {37, 0x80}},
         0x80FF},
        {"W7 loot trap bits are 32-bit",
         W7Layout::W7,
         &W7Loot::kTrapBits,
         0,
         54,
         {{48, 1}, {50, 2}},
         0x20001},
        {"W7 picture slide 39 delay", W7Layout::W7, &W7Picture::kSlideDelay, 39, 350, {{167 + 156, 99}}, 99},
        {"W6 picture frame 24 mirrored X",
         W7Layout::W6,
         &W7Picture::kFrameXMirrored,
         24,
         314,
         {{9 + 48, 17}},
         17},
        {"W7 picture frame 35 Y", W7Layout::W7, &W7Picture::kFrameY, 35, 350, {{165, 44}}, 44},
        {"W6 picture unknown row 5", W7Layout::W6, &W7Picture::kUnknownRow5, 3, 314, {{313, 8}}, 8},
    };
    for (const RawCase& c : cases) {
        // Starting from zeros makes a misplaced read show up as 0 or as a partial value. The money
        // case sets the first and last of its four bytes, 126 and 129, so a field read too
        // narrowly would lose the 0x01 at the top.
        std::vector<std::uint8_t> record = Zeros(c.recordSize);
        for (auto [at, value] : c.bytes)
            record[at] = value;
        // The reference works on the vector's own storage, so the record must stay alive and keep
        // its size while ref is in use.
        W7RecordRef ref(record.data(), record.size(), c.layout);
        EXPECT_EQ(ref.Get(*c.field, c.element), c.expected) << c.what;
    }
}

TEST(W7Records, DiceAndTextFollowTheLayout) {
    // W6 attack slot 3 ends at 115 and the group size follows at 116; W7 adds two bytes per attack.
    std::vector<std::uint8_t> w6 = fixtures::ByteBuilder().fill(116).i16(-2).u8(3).u8(6).padTo(222).take();
    // Three attacks of 18 bytes from offset 68 end at 68 + 54 = 122, where W7 keeps the group
    // size. In W6 they take 16 bytes each and end at 116, so the same dice are written 6 bytes
    // earlier there.
    std::vector<std::uint8_t> w7 = fixtures::ByteBuilder().fill(122).i16(-2).u8(3).u8(6).padTo(230).take();
    for (auto* bytes : {&w6, &w7}) {
        // The layout is picked by comparing addresses: the loop runs over pointers to the two
        // vectors, and the one pointing at w6 gets the W6 layout.
        W7RecordRef ref(bytes->data(), bytes->size(), bytes == &w6 ? W7Layout::W6 : W7Layout::W7);
        EXPECT_EQ(ref.GetDice(W7Monster::kGroupSize), (DiceValue{-2, 3, 6}));
    }

    std::vector<std::uint8_t> monster = Zeros(230);
    W7RecordRef ref(monster.data(), monster.size(), W7Layout::W7);
    // A sub-record is a view into the same bytes, not a copy, which is why the checks below can
    // look in monster itself. Attack 2 starts at 68 + 2 * 18 = 104, written there as 68 + 36.
    W7RecordRef attack = ref.Sub(W7Monster::kAttacks, 2);
    ASSERT_TRUE(attack.IsValid());
    // Attack modes take two bytes in W7, so 0x1FF has to arrive whole, as FF at 15 and 01 at 16
    // within the attack. W6 has a single byte for this field. The slays byte follows at 17, the
    // last of the 18, and a write that was too wide would run into it.
    EXPECT_TRUE(attack.Set(W7MonsterAttack::kAttackModes, 0x1FF));
    EXPECT_TRUE(attack.Set(W7MonsterAttack::kSlays, 50));
    EXPECT_EQ(monster[68 + 36 + 15], 0xFF);
    EXPECT_EQ(monster[68 + 36 + 16], 0x01);
    EXPECT_EQ(monster[68 + 36 + 17], 50);
    // Attacks are numbered 0 to 2. Asking for number 3 yields an invalid reference rather than a
    // view of the group size that follows the attacks.
    EXPECT_FALSE(ref.Sub(W7Monster::kAttacks, 3).IsValid());

    // Text that is too long is cut and still counts as a success. Name 1 occupies bytes 16 to 31,
    // so 15 characters fit and the sixteenth byte, 31, must be the terminator.
    EXPECT_TRUE(ref.SetText(W7Monster::kNames, "A name far longer than sixteen", 1));
    EXPECT_EQ(ref.GetText(W7Monster::kNames, 1), "A name far long");
    EXPECT_EQ(monster[31], 0);
    // Name 0 lies directly before name 1, and its staying empty shows that the write began at the
    // right slot.
    EXPECT_EQ(ref.GetText(W7Monster::kNames, 0), "");
}

// A write changes the field's own bytes and nothing else, for every field of every table in both layouts.
TEST(W7Records, EveryFieldWritesOnlyItsOwnBytes) {
    // Here size points to a pair of record sizes, one for each layout, and is indexed in the same
    // way as the two halves of a W7Field.
    struct Table {
        const char* name;
        const W7Field* fields;
        std::size_t count;
        const int* size;
    };
    // The lists hold plain fields. Groups such as W7Monster::kAttacks are kept outside kFields,
    // and their contents are covered by the sub-record tables, here the attack, action, command
    // and loot entry rows.
    const Table tables[] = {
        {"item", W7Item::kFields, std::size(W7Item::kFields), W7Item::kSize},
        {"monster", W7Monster::kFields, std::size(W7Monster::kFields), W7Monster::kSize},
        {"attack", W7MonsterAttack::kFields, std::size(W7MonsterAttack::kFields), W7MonsterAttack::kSize},
        {"incident", W7Incident::kFields, std::size(W7Incident::kFields), W7Incident::kSize},
        {"action", W7IncidentAction::kFields, std::size(W7IncidentAction::kFields), W7IncidentAction::kSize},
        {"command", W7ScriptCommand::kFields, std::size(W7ScriptCommand::kFields), W7ScriptCommand::kSize},
        {"loot", W7Loot::kFields, std::size(W7Loot::kFields), W7Loot::kSize},
        {"loot entry", W7LootEntry::kFields, std::size(W7LootEntry::kFields), W7LootEntry::kSize},
        {"picture", W7Picture::kFields, std::size(W7Picture::kFields), W7Picture::kSize},
    };
    for (const Table& table : tables) {
        for (W7Layout layout : {W7Layout::W6, W7Layout::W7}) {
            // The layout's numeric value serves as the index, 0 for W6 and 1 for W7, both into the
            // size pair and into the field. Reordering the W7Layout enumerators would swap the two
            // halves.
            int g = int(layout);
            std::size_t size = std::size_t(table.size[g]);
            const std::vector<std::uint8_t> original = Pattern(size);
            for (std::size_t f = 0; f < table.count; ++f) {
                const W7Field& field = table.fields[f];
                const RecordField& part = field[g];
                // A count of 0 marks a field that this layout does not have. It has to be skipped
                // before last is worked out, as that would become -1.
                if (part.count == 0)
                    continue;
                // The last element is the one furthest from the start, so a step or count that is
                // too large shows up here as a failed write or a touched neighbour.
                int last = part.count - 1;
                // A fresh copy for each field keeps one field's write from being blamed on the
                // next. It must be made before ref, which points into it.
                std::vector<std::uint8_t> record = original;
                W7RecordRef ref(record.data(), record.size(), layout);
                // The kind decides which setter fits: text and dice have their own, and the
                // numeric kinds, nibbles included, all go through Set.
                switch (part.kind) {
                case RecordFieldKind::Narrow:
                    ASSERT_TRUE(ref.SetText(field, "xyz", last));
                    break;
                case RecordFieldKind::Dice:
                    ASSERT_TRUE(ref.SetDice(field, DiceValue{5, 6, 7}, last));
                    break;
                default:
                    // The value fills all 32 bits, so narrower fields must cut it to their own
                    // width. An 8-bit field keeps 0x0F, and the three bytes above it must not
                    // spill into its neighbours.
                    ASSERT_TRUE(ref.Set(field, 0x0F0F0F0F, last)) << table.name << "." << part.name;
                    break;
                }
                // At gives the offset of one element from the start of the record. For slideDelay
                // in W7 the last is 167 + 39 * 4 = 323 with size 1, so byte 323 may change while
                // 322 and 324, which belong to other slide fields, may not.
                std::size_t begin = part.At(last);
                std::size_t end = begin + part.size;
                for (std::size_t i = 0; i < size; ++i) {
                    // What lies inside the range is not compared, since this test is about the
                    // surroundings. For a nibble field the range is the whole byte that holds it.
                    if (i < begin || i >= end) {
                        ASSERT_EQ(record[i], original[i])
                            << table.name << "." << part.name << " layout " << g << " touched byte " << i;
                    }
                }
            }
        }
    }
}

namespace {

// How the tables described a field before they were pairs of RecordFields: offset (-1 absent), width of
// one element, elements, distance between elements and kind.
enum class Old { Unsigned, Signed, Text, Dice, LowNibble, HighNibble, Group };
// A negative offset alone says that the layout lacks the field. Count may then be 0 or 1, as in
// reloadCount for W6, and is not compared, but width and kind still are, so they must be filled in
// for absent fields too.
struct OldPart {
    int offset, width, count, stride;
    Old kind;
};
// The two strings are compared with the names in the code's tables, so a renamed field needs its
// row changed as well.
struct OldField {
    const char* table;
    const char* name;
    OldPart w6, w7;
};

// Width matters for plain numbers alone, where it selects the 8-, 16- or 32-bit kind: Signed with
// width 4, as for the item price, becomes I32. Any width other than 1 or 2 ends up as 32-bit. For
// the remaining kinds the width plays no part here and is checked separately against part.size.
RecordFieldKind NewKind(Old kind, int width) {
    switch (kind) {
    case Old::Unsigned:
        return width == 1 ? RecordFieldKind::U8 : width == 2 ? RecordFieldKind::U16 : RecordFieldKind::U32;
    case Old::Signed:
        return width == 1 ? RecordFieldKind::I8 : width == 2 ? RecordFieldKind::I16 : RecordFieldKind::I32;
    case Old::Text:
        return RecordFieldKind::Narrow;
    case Old::Dice:
        return RecordFieldKind::Dice;
    case Old::LowNibble:
        return RecordFieldKind::LowNibble;
    case Old::HighNibble:
        return RecordFieldKind::HighNibble;
    case Old::Group:
        return RecordFieldKind::Group;
    }
    // The switch returns for all seven enumerators, so this line serves a value outside them and
    // gives the function a result on that path too.
    return RecordFieldKind::Raw;
}

} // namespace

// Every field and sub-record of both layouts lies where, and reads as, the earlier tables said.
TEST(W7Records, TablesKeepTheEarlierPlacesSizesAndKinds) {
    // The rows must stand in the order in which the loops below walk the tables: the four groups
    // first, then the fields of each kFields list. A field added to a list needs its row at the
    // same position. Numbers in braces are offset, width, count and stride: frameX in W6, {8, 1,
    // 25, 2}, has one-byte values at 8, 10, 12 and on to 56, with the mirrored values at the odd
    // offsets between them.
    const OldField old[] = {
        {"W7Monster", "attacks", {68, 16, 3, 16, Old::Group}, {68, 18, 3, 18, Old::Group}},
        {"W7Incident", "actions", {16, 6, 8, 6, Old::Group}, {16, 6, 8, 6, Old::Group}},
        {"W7Script", "commands", {0, 4, 8, 4, Old::Group}, {0, 4, 8, 4, Old::Group}},
        {"W7Loot", "entries", {0, 6, 6, 6, Old::Group}, {0, 6, 8, 6, Old::Group}},
        {"W7Item", "name", {0, 16, 1, 16, Old::Text}, {0, 22, 1, 22, Old::Text}},
        {"W7Item", "price", {16, 4, 1, 4, Old::Signed}, {22, 4, 1, 4, Old::Signed}},
        {"W7Item", "textCode", {16, 2, 1, 2, Old::Unsigned}, {38, 2, 1, 2, Old::Unsigned}},
        {"W7Item", "reloadCount", {-1, 2, 1, 2, Old::Unsigned}, {38, 2, 1, 2, Old::Unsigned}},
        {"W7Item", "quantityDice", {20, 4, 1, 4, Old::Dice}, {26, 4, 1, 4, Old::Dice}},
        {"W7Item", "damageDice", {24, 4, 1, 4, Old::Dice}, {30, 4, 1, 4, Old::Dice}},
        {"W7Item", "spell", {28, 1, 1, 1, Old::Unsigned}, {34, 1, 1, 1, Old::Unsigned}},
        {"W7Item", "spellPower", {29, 1, 1, 1, Old::Unsigned}, {35, 1, 1, 1, Old::Unsigned}},
        {"W7Item", "weight", {30, 2, 1, 2, Old::Signed}, {36, 2, 1, 2, Old::Signed}},
        {"W7Item", "resistances", {32, 1, 14, 1, Old::Signed}, {-1, 1, 0, 1, Old::Signed}},
        {"W7Item", "resistanceSlots", {-1, 1, 0, 1, Old::Unsigned}, {40, 1, 2, 1, Old::Unsigned}},
        {"W7Item", "attackEffects", {46, 1, 8, 1, Old::Unsigned}, {42, 1, 8, 1, Old::Unsigned}},
        {"W7Item", "professionMask", {54, 2, 1, 2, Old::Unsigned}, {50, 2, 1, 2, Old::Unsigned}},
        {"W7Item", "raceMask", {56, 2, 1, 2, Old::Unsigned}, {52, 2, 1, 2, Old::Unsigned}},
        {"W7Item", "gender", {58, 1, 1, 1, Old::Unsigned}, {54, 1, 1, 1, Old::Unsigned}},
        {"W7Item", "flags", {59, 1, 1, 1, Old::Unsigned}, {55, 1, 1, 1, Old::Unsigned}},
        {"W7Item", "type", {60, 1, 1, 1, Old::Unsigned}, {56, 1, 1, 1, Old::Unsigned}},
        {"W7Item", "picture", {61, 1, 1, 1, Old::Unsigned}, {57, 1, 1, 1, Old::Unsigned}},
        {"W7Item", "inventoryAction", {-1, 1, 1, 1, Old::Unsigned}, {58, 1, 1, 1, Old::Unsigned}},
        {"W7Item", "curio", {-1, 1, 1, 1, Old::Signed}, {59, 1, 1, 1, Old::Signed}},
        {"W7Item", "regeneration", {66, 1, 1, 1, Old::Unsigned}, {60, 1, 1, 1, Old::LowNibble}},
        {"W7Item", "drain", {67, 1, 1, 1, Old::Unsigned}, {60, 1, 1, 1, Old::HighNibble}},
        {"W7Item", "bt3E", {62, 1, 1, 1, Old::Signed}, {-1, 1, 1, 1, Old::Signed}},
        {"W7Item", "cursed", {63, 1, 1, 1, Old::Unsigned}, {61, 1, 1, 1, Old::Unsigned}},
        {"W7Item", "specialPower", {68, 1, 1, 1, Old::Unsigned}, {62, 1, 1, 1, Old::Unsigned}},
        {"W7Item", "specialUsage", {69, 1, 1, 1, Old::Unsigned}, {63, 1, 1, 1, Old::Unsigned}},
        {"W7Item", "armorClass", {70, 1, 1, 1, Old::Signed}, {64, 1, 1, 1, Old::Signed}},
        {"W7Item", "toHit", {71, 1, 1, 1, Old::Signed}, {65, 1, 1, 1, Old::Signed}},
        {"W7Item", "initiative", {-1, 1, 1, 1, Old::Signed}, {66, 1, 1, 1, Old::Signed}},
        {"W7Item", "slays", {-1, 1, 1, 1, Old::Unsigned}, {67, 1, 1, 1, Old::Unsigned}},
        {"W7Item", "range", {64, 1, 1, 1, Old::Unsigned}, {68, 1, 1, 1, Old::Unsigned}},
        {"W7Item", "effectStrength", {65, 1, 1, 1, Old::Unsigned}, {69, 1, 1, 1, Old::Unsigned}},
        {"W7Item", "attackModes", {72, 2, 1, 2, Old::Unsigned}, {70, 2, 1, 2, Old::Unsigned}},
        {"W7Monster", "names", {0, 16, 4, 16, Old::Text}, {0, 16, 4, 16, Old::Text}},
        {"W7Monster", "experience", {64, 4, 1, 4, Old::Signed}, {64, 4, 1, 4, Old::Signed}},
        {"W7Monster", "groupSize", {116, 4, 1, 4, Old::Dice}, {122, 4, 1, 4, Old::Dice}},
        {"W7Monster", "hitDice", {120, 4, 1, 4, Old::Dice}, {126, 4, 1, 4, Old::Dice}},
        {"W7Monster", "secondaryDice", {124, 4, 1, 4, Old::Dice}, {130, 4, 1, 4, Old::Dice}},
        {"W7Monster", "attackActions", {128, 1, 3, 1, Old::Unsigned}, {134, 1, 3, 1, Old::Unsigned}},
        {"W7Monster", "attackWeapons", {131, 1, 3, 1, Old::Unsigned}, {137, 1, 3, 1, Old::Unsigned}},
        {"W7Monster", "attributes", {134, 1, 4, 1, Old::Unsigned}, {140, 1, 4, 1, Old::Unsigned}},
        {"W7Monster", "spells", {138, 1, 10, 1, Old::Unsigned}, {144, 1, 10, 1, Old::Unsigned}},
        {"W7Monster", "resistances", {148, 1, 14, 1, Old::Unsigned}, {154, 1, 14, 1, Old::Unsigned}},
        {"W7Monster", "loot", {162, 1, 1, 1, Old::Unsigned}, {168, 1, 1, 1, Old::Unsigned}},
        {"W7Monster", "lootCopy", {163, 1, 1, 1, Old::Unsigned}, {169, 1, 1, 1, Old::Unsigned}},
        {"W7Monster", "companions", {164, 1, 2, 1, Old::Unsigned}, {170, 1, 2, 1, Old::Unsigned}},
        {"W7Monster", "companionChances", {166, 1, 2, 1, Old::Unsigned}, {172, 1, 2, 1, Old::Unsigned}},
        {"W7Monster", "spellChance", {168, 1, 1, 1, Old::Unsigned}, {174, 1, 1, 1, Old::Unsigned}},
        {"W7Monster", "specialAttackChance", {170, 1, 1, 1, Old::Unsigned}, {176, 1, 1, 1, Old::Unsigned}},
        {"W7Monster", "fleeChance", {172, 1, 1, 1, Old::Unsigned}, {178, 1, 1, 1, Old::Unsigned}},
        {"W7Monster", "bodyPartChances", {175, 1, 7, 1, Old::Unsigned}, {181, 1, 7, 1, Old::Unsigned}},
        {"W7Monster", "targetPartChances", {185, 1, 5, 1, Old::Unsigned}, {191, 1, 5, 1, Old::Unsigned}},
        {"W7Monster", "evasionAC", {190, 1, 1, 1, Old::Signed}, {196, 1, 1, 1, Old::Signed}},
        {"W7Monster", "bodyPartAC", {191, 1, 7, 1, Old::Signed}, {197, 1, 7, 1, Old::Signed}},
        {"W7Monster", "armorModifiers", {198, 1, 9, 1, Old::Signed}, {204, 1, 9, 1, Old::Signed}},
        {"W7Monster", "type", {208, 1, 1, 1, Old::Unsigned}, {214, 1, 1, 1, Old::Unsigned}},
        {"W7Monster", "picture", {209, 1, 1, 1, Old::Unsigned}, {215, 1, 1, 1, Old::Unsigned}},
        {"W7Monster", "sound", {210, 1, 1, 1, Old::Unsigned}, {216, 1, 1, 1, Old::Unsigned}},
        {"W7Monster", "initiative", {211, 1, 1, 1, Old::Unsigned}, {217, 1, 1, 1, Old::Unsigned}},
        {"W7Monster", "swingsPerAttack", {212, 1, 1, 1, Old::Unsigned}, {218, 1, 1, 1, Old::Unsigned}},
        {"W7Monster", "attacksPerRound", {213, 1, 1, 1, Old::Unsigned}, {219, 1, 1, 1, Old::Unsigned}},
        {"W7Monster", "sex", {214, 1, 1, 1, Old::Unsigned}, {220, 1, 1, 1, Old::Unsigned}},
        {"W7Monster", "hpRegen", {215, 1, 1, 1, Old::Signed}, {221, 1, 1, 1, Old::Signed}},
        {"W7Monster", "specialAttack", {216, 1, 1, 1, Old::Unsigned}, {222, 1, 1, 1, Old::Unsigned}},
        {"W7Monster", "drainKind", {217, 1, 1, 1, Old::Unsigned}, {223, 1, 1, 1, Old::Unsigned}},
        {"W7Monster", "npcIncident", {218, 1, 1, 1, Old::Unsigned}, {224, 1, 1, 1, Old::Unsigned}},
        {"W7Monster", "flags", {220, 1, 1, 1, Old::Unsigned}, {226, 1, 1, 1, Old::Unsigned}},
        {"W7Monster", "wanderNpc", {-1, 1, 1, 1, Old::Signed}, {228, 1, 1, 1, Old::Signed}},
        {"W7Monster", "alliance", {-1, 1, 1, 1, Old::Signed}, {229, 1, 1, 1, Old::Signed}},
        {"W7MonsterAttack", "damage", {0, 4, 1, 4, Old::Dice}, {0, 4, 1, 4, Old::Dice}},
        {"W7MonsterAttack", "effects", {4, 1, 8, 1, Old::Unsigned}, {4, 1, 8, 1, Old::Unsigned}},
        {"W7MonsterAttack", "poisonStrength", {12, 1, 1, 1, Old::Unsigned}, {12, 1, 1, 1, Old::Unsigned}},
        {"W7MonsterAttack", "range", {13, 1, 1, 1, Old::Unsigned}, {13, 1, 1, 1, Old::Unsigned}},
        {"W7MonsterAttack", "missChance", {14, 1, 1, 1, Old::Signed}, {14, 1, 1, 1, Old::Signed}},
        {"W7MonsterAttack", "attackModes", {15, 1, 1, 1, Old::Unsigned}, {15, 2, 1, 2, Old::Unsigned}},
        {"W7MonsterAttack", "slays", {-1, 1, 1, 1, Old::Unsigned}, {17, 1, 1, 1, Old::Unsigned}},
        {"W7Incident", "name", {0, 16, 1, 16, Old::Text}, {0, 16, 1, 16, Old::Text}},
        {"W7Incident", "scriptSlots", {64, 2, 20, 2, Old::Signed}, {64, 2, 20, 2, Old::Signed}},
        {"W7Incident", "questionsText", {104, 2, 1, 2, Old::Unsigned}, {104, 2, 1, 2, Old::Unsigned}},
        {"W7Incident", "introText", {106, 2, 1, 2, Old::Unsigned}, {106, 2, 1, 2, Old::Unsigned}},
        {"W7Incident", "greetingText", {108, 2, 1, 2, Old::Unsigned}, {108, 2, 1, 2, Old::Unsigned}},
        {"W7Incident", "farewellText", {110, 2, 1, 2, Old::Unsigned}, {110, 2, 1, 2, Old::Unsigned}},
        {"W7Incident", "spellText", {112, 2, 1, 2, Old::Unsigned}, {112, 2, 1, 2, Old::Unsigned}},
        {"W7Incident", "sellPrice", {114, 2, 1, 2, Old::Unsigned}, {114, 2, 1, 2, Old::Unsigned}},
        {"W7Incident", "buyPrice", {116, 2, 1, 2, Old::Unsigned}, {116, 2, 1, 2, Old::Unsigned}},
        {"W7Incident", "wantedItem1", {118, 2, 1, 2, Old::Signed}, {118, 2, 1, 2, Old::Signed}},
        {"W7Incident", "wantedItem2", {120, 2, 1, 2, Old::Signed}, {-1, 2, 1, 2, Old::Signed}},
        {"W7Incident", "moneyToSteal", {122, 4, 1, 4, Old::Signed}, {126, 4, 1, 4, Old::Signed}},
        {"W7Incident", "startOrder", {126, 1, 8, 1, Old::Unsigned}, {130, 1, 8, 1, Old::Unsigned}},
        {"W7Incident", "monster", {134, 1, 1, 1, Old::Unsigned}, {138, 1, 1, 1, Old::Unsigned}},
        {"W7Incident", "picture", {135, 1, 1, 1, Old::Unsigned}, {139, 1, 1, 1, Old::Unsigned}},
        {"W7Incident", "bt88", {136, 1, 1, 1, Old::Unsigned}, {140, 1, 1, 1, Old::Unsigned}},
        {"W7Incident", "level", {137, 1, 1, 1, Old::Unsigned}, {141, 1, 1, 1, Old::Unsigned}},
        {"W7Incident", "wanderNpc", {-1, 1, 1, 1, Old::Signed}, {142, 1, 1, 1, Old::Signed}},
        {"W7Incident", "alliance", {-1, 1, 1, 1, Old::Signed}, {143, 1, 1, 1, Old::Signed}},
        {"W7Incident", "bt8A", {138, 1, 1, 1, Old::Unsigned}, {144, 1, 1, 1, Old::Unsigned}},
        {"W7Incident", "loot", {139, 1, 1, 1, Old::Unsigned}, {145, 1, 1, 1, Old::Unsigned}},
        {"W7Incident", "sound", {140, 1, 1, 1, Old::Unsigned}, {146, 1, 1, 1, Old::Unsigned}},
        {"W7Incident", "flags", {141, 1, 1, 1, Old::Unsigned}, {147, 1, 1, 1, Old::Unsigned}},
        {"W7IncidentAction", "item", {0, 2, 1, 2, Old::Unsigned}, {0, 2, 1, 2, Old::Unsigned}},
        {"W7IncidentAction", "unknown", {2, 2, 1, 2, Old::Unsigned}, {2, 2, 1, 2, Old::Unsigned}},
        {"W7IncidentAction", "type", {4, 1, 1, 1, Old::Unsigned}, {4, 1, 1, 1, Old::Unsigned}},
        {"W7IncidentAction", "scriptSlot", {5, 1, 1, 1, Old::Unsigned}, {5, 1, 1, 1, Old::Unsigned}},
        {"W7ScriptCommand", "operand", {0, 2, 1, 2, Old::Unsigned}, {0, 2, 1, 2, Old::Unsigned}},
        {"W7ScriptCommand", "parameter", {2, 1, 1, 1, Old::Unsigned}, {2, 1, 1, 1, Old::Unsigned}},
        {"W7ScriptCommand", "type", {3, 1, 1, 1, Old::Unsigned}, {3, 1, 1, 1, Old::Unsigned}},
        {"W7Loot", "trapBits", {36, 2, 1, 2, Old::Unsigned}, {48, 4, 1, 4, Old::Unsigned}},
        {"W7Loot", "trapLevel", {38, 1, 1, 1, Old::Unsigned}, {52, 1, 1, 1, Old::Unsigned}},
        {"W7Loot", "chestOrExplode", {39, 1, 1, 1, Old::Unsigned}, {53, 1, 1, 1, Old::Unsigned}},
        {"W7LootEntry", "valueA", {0, 2, 1, 2, Old::Signed}, {0, 2, 1, 2, Old::Signed}},
        {"W7LootEntry", "valueB", {2, 2, 1, 2, Old::Signed}, {2, 2, 1, 2, Old::Signed}},
        {"W7LootEntry", "kind", {4, 1, 1, 1, Old::Unsigned}, {4, 1, 1, 1, Old::Unsigned}},
        {"W7LootEntry", "chance", {5, 1, 1, 1, Old::Unsigned}, {5, 1, 1, 1, Old::Unsigned}},
        {"W7Picture", "idleRange", {-1, 1, 1, 1, Old::Unsigned}, {0, 1, 1, 1, Old::Unsigned}},
        {"W7Picture", "attackRange", {-1, 1, 1, 1, Old::Unsigned}, {1, 1, 1, 1, Old::Unsigned}},
        {"W7Picture", "phaserRange", {-1, 1, 1, 1, Old::Unsigned}, {2, 1, 1, 1, Old::Unsigned}},
        {"W7Picture", "gloveRange", {-1, 1, 1, 1, Old::Unsigned}, {3, 1, 1, 1, Old::Unsigned}},
        {"W7Picture", "flags", {-1, 1, 1, 1, Old::Unsigned}, {4, 1, 1, 1, Old::Unsigned}},
        {"W7Picture", "flagsCopy", {-1, 1, 1, 1, Old::Unsigned}, {5, 1, 1, 1, Old::Unsigned}},
        {"W7Picture", "unknownA", {4, 1, 1, 1, Old::Unsigned}, {6, 1, 1, 1, Old::Unsigned}},
        {"W7Picture", "unknownB", {5, 1, 1, 1, Old::Unsigned}, {7, 1, 1, 1, Old::Unsigned}},
        {"W7Picture", "rangeFirstAnimation", {-1, 1, 0, 1, Old::Unsigned}, {8, 1, 10, 1, Old::Unsigned}},
        {"W7Picture", "rangeAnimationCount", {-1, 1, 0, 1, Old::Unsigned}, {18, 1, 10, 1, Old::Unsigned}},
        {"W7Picture", "animationValue", {-1, 1, 0, 1, Old::Unsigned}, {28, 1, 10, 1, Old::Unsigned}},
        {"W7Picture", "animationFirstSlide", {-1, 1, 0, 1, Old::Unsigned}, {38, 1, 10, 1, Old::Unsigned}},
        {"W7Picture", "animationSlideCount", {-1, 1, 0, 1, Old::Unsigned}, {48, 1, 10, 1, Old::Unsigned}},
        {"W7Picture", "frameX", {8, 1, 25, 2, Old::Unsigned}, {58, 1, 36, 2, Old::Unsigned}},
        {"W7Picture", "frameXMirrored", {9, 1, 25, 2, Old::Unsigned}, {59, 1, 36, 2, Old::Unsigned}},
        {"W7Picture", "frameY", {58, 1, 25, 1, Old::Unsigned}, {130, 1, 36, 1, Old::Unsigned}},
        {"W7Picture", "unknownColumns", {83, 1, 40, 1, Old::Unsigned}, {-1, 1, 0, 1, Old::Unsigned}},
        {"W7Picture", "unknownC", {123, 1, 1, 1, Old::Unsigned}, {-1, 1, 1, 1, Old::Unsigned}},
        {"W7Picture", "slideFrame", {124, 1, 40, 4, Old::Unsigned}, {166, 1, 40, 4, Old::Unsigned}},
        {"W7Picture", "slideDelay", {125, 1, 40, 4, Old::Unsigned}, {167, 1, 40, 4, Old::Unsigned}},
        {"W7Picture", "slideFlags", {126, 1, 40, 4, Old::Unsigned}, {168, 1, 40, 4, Old::Unsigned}},
        {"W7Picture", "slideUnknown", {127, 1, 40, 4, Old::Unsigned}, {169, 1, 40, 4, Old::Unsigned}},
        {"W7Picture", "unknownRow1", {286, 1, 4, 1, Old::Unsigned}, {328, 1, 4, 1, Old::Unsigned}},
        {"W7Picture", "unknownRow2", {292, 1, 4, 1, Old::Unsigned}, {334, 1, 4, 1, Old::Unsigned}},
        {"W7Picture", "unknownRow3", {298, 1, 4, 1, Old::Unsigned}, {340, 1, 4, 1, Old::Unsigned}},
        {"W7Picture", "unknownRow4", {304, 1, 4, 1, Old::Unsigned}, {346, 1, 4, 1, Old::Unsigned}},
        {"W7Picture", "unknownRow5", {310, 1, 4, 1, Old::Unsigned}, {-1, 1, 0, 1, Old::Unsigned}},
    };
    struct Table {
        const char* name;
        const W7Field* fields;
        std::size_t count;
    };
    // A group is a single W7Field rather than an array, so its address with a count of 1 lets the
    // same loop handle it. The order of these rows has to match that of old, and a name may appear
    // twice, once for the group and once for the plain fields.
    const Table tables[] = {
        {"W7Monster", &W7Monster::kAttacks, 1},
        {"W7Incident", &W7Incident::kActions, 1},
        {"W7Script", &W7Script::kCommands, 1},
        {"W7Loot", &W7Loot::kEntries, 1},
        {"W7Item", W7Item::kFields, std::size(W7Item::kFields)},
        {"W7Monster", W7Monster::kFields, std::size(W7Monster::kFields)},
        {"W7MonsterAttack", W7MonsterAttack::kFields, std::size(W7MonsterAttack::kFields)},
        {"W7Incident", W7Incident::kFields, std::size(W7Incident::kFields)},
        {"W7IncidentAction", W7IncidentAction::kFields, std::size(W7IncidentAction::kFields)},
        {"W7ScriptCommand", W7ScriptCommand::kFields, std::size(W7ScriptCommand::kFields)},
        {"W7Loot", W7Loot::kFields, std::size(W7Loot::kFields)},
        {"W7LootEntry", W7LootEntry::kFields, std::size(W7LootEntry::kFields)},
        {"W7Picture", W7Picture::kFields, std::size(W7Picture::kFields)},
    };
    std::size_t index = 0;
    for (const Table& table : tables) {
        // f starts again for each table while index runs on through old, which is what pairs the
        // flat list with the separate tables.
        for (std::size_t f = 0; f < table.count; ++f, ++index) {
            // This has to stop the test before old[index] is read: with more fields in the tables
            // than rows in the list, the next access would run past the array.
            ASSERT_LT(index, std::size(old));
            const OldField& expected = old[index];
            // A wrong table name means the two sequences have slipped against each other, for
            // instance after a field was added without its row. All later comparisons would then
            // pair unrelated fields, so the test ends here instead of reporting each of them.
            ASSERT_STREQ(table.name, expected.table);
            for (int g = 0; g < 2; ++g) {
                const RecordField& part = table.fields[f][g];
                const OldPart& was = g ? expected.w7 : expected.w6;
                // The trace lives until the end of this pass of the loop and adds table, field and
                // layout to the message of whatever check fails below, such as "W7Item.price
                // layout 1".
                SCOPED_TRACE(std::string(expected.table) + "." + expected.name + " layout " +
                             std::to_string(g));
                EXPECT_STREQ(part.name, expected.name);
                EXPECT_EQ(part.kind, NewKind(was.kind, was.width));
                EXPECT_EQ(int(part.size), was.width);
                // Name, kind and size have been compared by now, as the tables fill them in even
                // for a layout without the field. An absent field has no place to compare, so a
                // count of 0 is all that remains to be checked.
                if (was.offset < 0) {
                    EXPECT_EQ(part.count, 0);
                    continue;
                }
                EXPECT_EQ(int(part.offset), was.offset);
                EXPECT_EQ(int(part.count), was.count);
                // Step is the distance between the starts of two elements, which may exceed the
                // element's size: slideFrame has one-byte values 4 apart. For fields with a single
                // element the list gives the width as the stride.
                EXPECT_EQ(int(part.Step()), was.stride);
            }
        }
    }
    // The check inside the loop catches too few rows; this one catches rows left over after the
    // last table, such as that of a field since removed.
    EXPECT_EQ(index, std::size(old));
}

// Record sizes come from the header: a record shorter than the layout reads its missing fields as 0 and
// refuses writes to them instead of running past its end.
TEST(W7Records, AShortRecordNeverReachesPastItsEnd) {
    // The storage is a full 230 bytes although the reference is told 100. A read or write past the
    // stated end would therefore still hit real memory and be seen by the checks, rather than
    // being undefined.
    std::vector<std::uint8_t> storage = Pattern(230);
    W7RecordRef shortRecord(storage.data(), 100, W7Layout::W7);
    // Alliance lies at 229 in W7, where the pattern holds 229 * 7 + 3 = 1606, or 70 in a byte. A
    // result of 0 thus shows that the byte was not read.
    EXPECT_EQ(shortRecord.Get(W7Monster::kAlliance), 0);
    EXPECT_FALSE(shortRecord.Set(W7Monster::kAlliance, 3));
    EXPECT_EQ(storage[229], Pattern(230)[229]);
    // Experience takes bytes 64 to 67 and fits into the 100, so a short record still accepts
    // writes to the fields it does hold.
    EXPECT_TRUE(shortRecord.Set(W7Monster::kExperience, 1));
    EXPECT_FALSE(shortRecord.Has(W7Monster::kSpells, 0));

    W7RecordRef w6(storage.data(), 222, W7Layout::W6);
    EXPECT_FALSE(w6.Has(W7Monster::kWanderNpc));
    // Spells in W6 are ten bytes from 138, numbered 0 to 9. Number 10 would be byte 148, well
    // inside the record but the first resistance, and number -1 would be byte 137, the last
    // attribute. Checking the record's length alone would let both through, so the element number
    // has to be checked against the count.
    EXPECT_FALSE(w6.Has(W7Monster::kSpells, 10));
    EXPECT_FALSE(w6.Has(W7Monster::kSpells, -1));

    const std::uint8_t* readOnly = storage.data();
    // Passing a pointer to const makes the reference read-only. Type lies at 214, inside the 230
    // bytes, so the refusal comes from that and not from the length.
    W7RecordRef constant(readOnly, 230, W7Layout::W7);
    EXPECT_FALSE(constant.Set(W7Monster::kType, 1));
}
