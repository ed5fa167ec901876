#include "app/W7Records.h"

#include "tests/fixtures/ByteBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::uint8_t> Zeros(std::size_t size) {
    return std::vector<std::uint8_t>(size, 0);
}

std::vector<std::uint8_t> Pattern(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = std::uint8_t(i * 7 + 3);
    return bytes;
}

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
        std::vector<std::uint8_t> record = Zeros(c.recordSize);
        for (auto [at, value] : c.bytes)
            record[at] = value;
        W7RecordRef ref(record.data(), record.size(), c.layout);
        EXPECT_EQ(ref.Get(*c.field, c.element), c.expected) << c.what;
    }
}

TEST(W7Records, DiceAndTextFollowTheLayout) {
    // W6 attack slot 3 ends at 115 and the group size follows at 116; W7 adds two bytes per attack.
    std::vector<std::uint8_t> w6 = fixtures::ByteBuilder().fill(116).i16(-2).u8(3).u8(6).padTo(222).take();
    std::vector<std::uint8_t> w7 = fixtures::ByteBuilder().fill(122).i16(-2).u8(3).u8(6).padTo(230).take();
    for (auto* bytes : {&w6, &w7}) {
        W7RecordRef ref(bytes->data(), bytes->size(), bytes == &w6 ? W7Layout::W6 : W7Layout::W7);
        EXPECT_EQ(ref.GetDice(W7Monster::kGroupSize), (DiceValue{-2, 3, 6}));
    }

    std::vector<std::uint8_t> monster = Zeros(230);
    W7RecordRef ref(monster.data(), monster.size(), W7Layout::W7);
    W7RecordRef attack = ref.Sub(W7Monster::kAttacks, 2);
    ASSERT_TRUE(attack.IsValid());
    EXPECT_TRUE(attack.Set(W7MonsterAttack::kAttackModes, 0x1FF));
    EXPECT_TRUE(attack.Set(W7MonsterAttack::kSlays, 50));
    EXPECT_EQ(monster[68 + 36 + 15], 0xFF);
    EXPECT_EQ(monster[68 + 36 + 16], 0x01);
    EXPECT_EQ(monster[68 + 36 + 17], 50);
    EXPECT_FALSE(ref.Sub(W7Monster::kAttacks, 3).IsValid());

    EXPECT_TRUE(ref.SetText(W7Monster::kNames, "A name far longer than sixteen", 1));
    EXPECT_EQ(ref.GetText(W7Monster::kNames, 1), "A name far long");
    EXPECT_EQ(monster[31], 0);
    EXPECT_EQ(ref.GetText(W7Monster::kNames, 0), "");
}

// A write changes the field's own bytes and nothing else, for every field of every table in both layouts.
TEST(W7Records, EveryFieldWritesOnlyItsOwnBytes) {
    struct Table {
        const char* name;
        const W7Field* fields;
        std::size_t count;
        const int* size;
    };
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
            int g = int(layout);
            std::size_t size = std::size_t(table.size[g]);
            const std::vector<std::uint8_t> original = Pattern(size);
            for (std::size_t f = 0; f < table.count; ++f) {
                const W7Field& field = table.fields[f];
                if (field.offset[g] < 0)
                    continue;
                int last = field.count[g] - 1;
                std::vector<std::uint8_t> record = original;
                W7RecordRef ref(record.data(), record.size(), layout);
                switch (field.kind[g]) {
                case W7FieldKind::Text:
                    ASSERT_TRUE(ref.SetText(field, "xyz", last));
                    break;
                case W7FieldKind::Dice:
                    ASSERT_TRUE(ref.SetDice(field, DiceValue{5, 6, 7}, last));
                    break;
                default:
                    ASSERT_TRUE(ref.Set(field, 0x0F0F0F0F, last)) << table.name << "." << field.name;
                    break;
                }
                int stride = field.stride ? field.stride : field.width[g];
                std::size_t begin = std::size_t(field.offset[g] + stride * last);
                std::size_t end = begin + field.width[g];
                for (std::size_t i = 0; i < size; ++i) {
                    if (i < begin || i >= end) {
                        ASSERT_EQ(record[i], original[i])
                            << table.name << "." << field.name << " layout " << g << " touched byte " << i;
                    }
                }
            }
        }
    }
}

// Record sizes come from the header: a record shorter than the layout reads its missing fields as 0 and
// refuses writes to them instead of running past its end.
TEST(W7Records, AShortRecordNeverReachesPastItsEnd) {
    std::vector<std::uint8_t> storage = Pattern(230);
    W7RecordRef shortRecord(storage.data(), 100, W7Layout::W7);
    EXPECT_EQ(shortRecord.Get(W7Monster::kAlliance), 0);
    EXPECT_FALSE(shortRecord.Set(W7Monster::kAlliance, 3));
    EXPECT_EQ(storage[229], Pattern(230)[229]);
    EXPECT_TRUE(shortRecord.Set(W7Monster::kExperience, 1));
    EXPECT_FALSE(shortRecord.Has(W7Monster::kSpells, 0));

    W7RecordRef w6(storage.data(), 222, W7Layout::W6);
    EXPECT_FALSE(w6.Has(W7Monster::kWanderNpc));
    EXPECT_FALSE(w6.Has(W7Monster::kSpells, 10));
    EXPECT_FALSE(w6.Has(W7Monster::kSpells, -1));

    const std::uint8_t* readOnly = storage.data();
    W7RecordRef constant(readOnly, 230, W7Layout::W7);
    EXPECT_FALSE(constant.Set(W7Monster::kType, 1));
}
