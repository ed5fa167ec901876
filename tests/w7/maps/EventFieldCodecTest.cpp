// The fields W6 and W7 keep differently, read and written through one codec.

#include "w7/maps/EventFieldCodec.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Checks that the same logical event fields land in different places of a record for W6 and W7,
// and that they can be read back. Most tests reuse one record for several calls, so that values
// left by an earlier call reveal which fields an encoder overwrites and which it leaves alone. Raw
// expected values pin the bit positions, since a round trip alone would not notice an encoder and
// decoder sharing one mistake.
TEST(EventFieldCodec, FightBitsPerGame) {
    W7MapEventRecord e;
    // A leftover value, there to show that the W6 encoder clears this field.
    e.data1 = 9;
    EncodeFightFields(e, W7Layout::W6, {true, true, 3});
    EXPECT_EQ(e.param, 0x28);
    EXPECT_EQ(e.extra, 3);
    EXPECT_EQ(e.data1, 0);
    EncodeFightFields(e, W7Layout::W7, {true, true, 3});
    // W7 uses 0x04 for deactivation and 0x01 for random, where W6 had 0x20 and 0x08. The two sets
    // share no bit, so decoding 0x05 as W6 below yields neither flag.
    EXPECT_EQ(e.param, 0x05);
    W7FightFields f = DecodeFightFields(e, W7Layout::W7);
    EXPECT_TRUE(f.random);
    EXPECT_TRUE(f.deactivate);
    f = DecodeFightFields(e, W7Layout::W6);
    EXPECT_FALSE(f.random) << "the W7 bits mean nothing to W6";
    EXPECT_FALSE(f.deactivate);
}

TEST(EventFieldCodec, EventManagerRoundTripAndCondition) {
    for (W7Layout layout : {W7Layout::W6, W7Layout::W7}) {
        W7MapEventRecord e;
        // The highest map number each layout can hold: 15 fills four bits, 31 fills five.
        int lastMap = layout == W7Layout::W6 ? 15 : 31;
        EncodeEventManagerFields(e, layout, {77, lastMap, true, 0, 9, true, false});
        W7EventManagerFields f = DecodeEventManagerFields(e, layout);
        EXPECT_EQ(f.targetEvent, 77);
        EXPECT_EQ(f.targetMap, lastMap);
        EXPECT_TRUE(f.deactivates);
        EXPECT_EQ(f.conditionEvent1, 9) << "one event given: both fields hold it";
        EXPECT_EQ(f.conditionEvent2, 9);
        EXPECT_TRUE(f.onlyIfActive);
        // 16 for W6 and 32 for W7 are the first numbers that need one bit more. The record still
        // carries the values of the first encoding, so this also shows that the old flag and
        // condition events are cleared.
        EncodeEventManagerFields(e, layout, {77, lastMap + 1, false, 4, 5, false, false});
        f = DecodeEventManagerFields(e, layout);
        EXPECT_EQ(f.targetMap, 0) << "a map past the field's bits does not spill into the flags";
        EXPECT_FALSE(f.deactivates);
        EXPECT_EQ(f.conditionEvent1, 0) << "no condition: no events";
        EXPECT_EQ(f.conditionEvent2, 0);
    }
    W7MapEventRecord e;
    // One word, two readings: W7 takes five bits of the high byte as the map, 0x13 or 19,
    // including bit 0x1000. W6 map numbers end at 15, so that bit is no part of its map.
    e.param = 0x1305;
    EXPECT_TRUE(DecodeEventManagerFields(e, W7Layout::W6).deactivates);
    EXPECT_EQ(DecodeEventManagerFields(e, W7Layout::W7).targetMap, 0x13);
    EXPECT_FALSE(DecodeEventManagerFields(e, W7Layout::W7).deactivates);
}

TEST(EventFieldCodec, WallChangeUsesTheGamesField) {
    W7MapEventRecord e;
    e.data2 = 0xABCD;
    EncodeWallChangeFields(e, W7Layout::W6, {1, 2, 3, 0});
    // W6 packs two bits per side, north lowest: 1 + (2 << 2) + (3 << 4) + (0 << 6) = 0x39.
    EXPECT_EQ(e.extra, 0x39);
    EXPECT_EQ(e.data2, 0xABCD) << "W6 leaves Data2 alone";
    W7WallChangeFields w = DecodeWallChangeFields(e, W7Layout::W6);
    EXPECT_EQ((std::array<int, 4>{w.north, w.east, w.south, w.west}), (std::array<int, 4>{1, 2, 3, 0}));
    EncodeWallChangeFields(e, W7Layout::W7, {7, 4, 2, 1});
    // W7 packs four bits per side, again north lowest, so the hex digits read west, south, east,
    // north. The values 7 and 4 would not fit the two bits of W6.
    EXPECT_EQ(e.data2, 0x1247);
    EXPECT_EQ(e.extra, 0x39) << "W7 leaves Extra alone";
    w = DecodeWallChangeFields(e, W7Layout::W7);
    EXPECT_EQ((std::array<int, 4>{w.north, w.east, w.south, w.west}), (std::array<int, 4>{7, 4, 2, 1}));
}

TEST(EventFieldCodec, NpcAliveFieldsPerGame) {
    W7MapEventRecord e;
    EncodeNpcAliveFields(e, W7Layout::W6, {300, 4, 5});
    EXPECT_EQ(e.data1, 300);
    EXPECT_EQ(e.data2, 4);
    EXPECT_EQ(e.extra, 5);
    // W7 moves each value: the NPC goes from data1 to extra, and the two events go to data1 and
    // data2. Reading a record with the wrong layout would therefore mix up NPC and event numbers.
    EncodeNpcAliveFields(e, W7Layout::W7, {30, 4, 5});
    EXPECT_EQ(e.data1, 4);
    EXPECT_EQ(e.data2, 5);
    EXPECT_EQ(e.extra, 30);
    W7NpcAliveFields f = DecodeNpcAliveFields(e, W7Layout::W7);
    EXPECT_EQ(f.npc, 30);
    EXPECT_EQ(f.aliveEvent, 4);
    EXPECT_EQ(f.deadEvent, 5);
}

TEST(EventFieldCodec, DeactivateSelfFlags) {
    struct Case {
        int kind;
        W7Layout layout;
        W7EventField field;
        // Zero means that the kind has no such flag in this layout; the field is then not
        // compared.
        std::uint16_t mask;
    };
    const Case cases[] = {
        {kEventTeleporter, W7Layout::W7, W7EventField::Param, 0x0800},
        {kEventFight, W7Layout::W6, W7EventField::Param, 0x20},
        {kEventFight, W7Layout::W7, W7EventField::Param, 0x04},
        {kEventNoPathAnomalies, W7Layout::W7, W7EventField::Extra, 0x20},
        {kEventHiddenThing, W7Layout::W6, W7EventField::Param, 0x0200},
        {kEventItemUsage, W7Layout::W7, W7EventField::Param, 0},
    };
    for (const Case& c : cases) {
        W7EventFlagPlace place = GetDeactivateSelfPlace(c.kind, c.layout);
        EXPECT_EQ(place.mask, c.mask) << c.kind;
        if (c.mask) {
            EXPECT_EQ(place.field, c.field) << c.kind;
        }
        W7MapEventRecord e;
        SetDeactivatesItself(e, c.kind, c.layout, true);
        // With a zero mask, setting the flag must have no effect, so the event still reads as not
        // deactivating itself.
        EXPECT_EQ(DeactivatesItself(e, c.kind, c.layout), c.mask != 0) << c.kind;
        SetDeactivatesItself(e, c.kind, c.layout, false);
        EXPECT_FALSE(DeactivatesItself(e, c.kind, c.layout));
        // The record started out zero, so a bit left in any of the four fields by setting or
        // clearing would show up here.
        EXPECT_EQ(e.param | e.extra | e.data1 | e.data2, 0) << "only the flag was touched";
    }
}

} // namespace
