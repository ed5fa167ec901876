/*
 * Supplies the field offsets of a character record and decides from the size and counters of a
 * block of bytes which kind of save it is. The kind test first looks for the record size that
 * opens a guild file. Failing that, it works out where the party count must lie, reads it, and
 * accepts the bytes when header, world or party block and characters add up to exactly the given
 * size. The two offset tables are constant, so neither function keeps state between calls.
 */
#include "w7/saves/SaveFormats.h"

#include "platform/ByteCursor.h"

namespace saves {

// The returned table is static, so callers may keep the reference. The initialisers are
// positional: they follow the member order of SaveCharacterLayout, and a member added or moved
// there needs the same change in both tables, or the later offsets shift without a compile error.
const SaveCharacterLayout& CharacterLayout(bool w6) {
    // The offsets can be checked against each other: 22 inventory entries of 8 bytes from offset
    // 64 end at 240, where the hand blocks start, and their 32 bytes end at 272, the equipment.
    static const SaveCharacterLayout kW6{kW6CharacterSize,
                                         22,
                                         8,
                                         30,
                                         32,
                                         240,
                                         32,
                                         255,
                                         271,
                                         272,
                                         284,
                                         290,
                                         300,
                                         308,
                                         338,
                                         kNoField,
                                         352,
                                         360,
                                         392,
                                         10,
                                         412,
                                         413,
                                         414,
                                         415,
                                         416,
                                         417,
                                         420,
                                         425,
                                         426,
                                         427,
                                         428,
                                         429,
                                         430,
                                         431,
                                         8,
                                         12,
                                         16,
                                         20,
                                         24,
                                         28,
                                         32,
                                         36,
                                         38,
                                         40,
                                         64,
                                         418,
                                         422,
                                         0,
                                         4,
                                         14,
                                         kNoField,
                                         kNoField};
    // Here 20 entries of 12 bytes from offset 64 end at 304. The hand blocks take 36 bytes, so the
    // second starts at 322, and the mode offsets 319 and 337 are byte 15 of their blocks. A field
    // set to kNoField is -1 and must be tested before it is added to a record pointer.
    static const SaveCharacterLayout kW7{kW7CharacterSize,
                                         20,
                                         12,
                                         34,
                                         96,
                                         304,
                                         36,
                                         319,
                                         337,
                                         340,
                                         352,
                                         358,
                                         368,
                                         376,
                                         424,
                                         410,
                                         438,
                                         446,
                                         542,
                                         12,
                                         566,
                                         567,
                                         568,
                                         569,
                                         570,
                                         571,
                                         574,
                                         579,
                                         580,
                                         581,
                                         kNoField,
                                         kNoField,
                                         582,
                                         583,
                                         8,
                                         12,
                                         16,
                                         20,
                                         24,
                                         28,
                                         32,
                                         36,
                                         38,
                                         40,
                                         64,
                                         572,
                                         576,
                                         0,
                                         4,
                                         14,
                                         16,
                                         17};
    return w6 ? kW6 : kW7;
}

SaveFileKind DetectSaveKind(bool w6, int mapCount, const std::uint8_t* data, std::size_t size) {
    vl::ByteCursor cursor(data, size, L"save");
    std::uint16_t first = 0;
    // A guild file is recognised by its first word alone, 432 or 584, before any size is computed.
    // Data too short for that word falls through and fails the checks below.
    if (cursor.ReadU16(first) && first == (w6 ? kW6CharacterSize : kW7CharacterSize))
        return SaveFileKind::GuildFile;
    if (w6) {
        // A negative count would turn into a huge std::size_t in the product below.
        if (mapCount < 0)
            return SaveFileKind::None;
        const std::size_t base = kW6HeaderSize + kW6MapSize * std::size_t(mapCount);
        // The size must exceed header, maps and party block, since a save holds at least one
        // character.
        if (size <= base + kW6PartyBlockSize)
            return SaveFileKind::None;
        std::uint16_t count = 0;
        if (!cursor.Seek(base + kW6PartyCountOffset) || !cursor.ReadU16(count))
            return SaveFileKind::None;
        bool swapped = false;
        // A count above 6 is tried with its bytes exchanged: 0x0300 reads as 768 and becomes 3,
        // which marks the Amiga form. The result is checked against the range again, because a
        // swapped value can still be too large or zero.
        if (count > kMaxPartySize) {
            count = std::uint16_t((count >> 8) | (count << 8));
            swapped = true;
        }
        // The exact size is what confirms the guess. With three characters the data must end 66 +
        // 3 * 432 = 1362 bytes after base.
        if (count >= 1 && count <= kMaxPartySize &&
            size == base + kW6PartyBlockSize + kW6CharacterSize * count)
            return swapped ? SaveFileKind::AmigaSavedGame : SaveFileKind::SavedGame;
        return SaveFileKind::None;
    }
    std::uint16_t changes = 0, items = 0;
    // The item count directly follows the change count (offsets 716 and 718), so the second read
    // needs no seek of its own.
    if (!cursor.Seek(kW7ChangeCountOffset) || !cursor.ReadU16(changes) || !cursor.ReadU16(items))
        return SaveFileKind::None;
    // The world block moves with the two lists before it: 2 changes and 3 items give 844 + 12 + 24
    // = 880. With four characters the whole save is then 880 + 9976 + 2336 = 13192 bytes.
    const std::size_t base = kW7HeaderSize + kW7MapChangeSize * changes + kW7MapItemSize * items;
    if (size <= base + kW7WorldSize)
        return SaveFileKind::None;
    std::uint8_t count = 0;
    if (!cursor.Seek(base + kW7WorldCountOffset) || !cursor.ReadU8(count))
        return SaveFileKind::None;
    if (count >= 1 && count <= kMaxPartySize && size == base + kW7WorldSize + kW7CharacterSize * count)
        return SaveFileKind::SavedGame;
    return SaveFileKind::None;
}

} // namespace saves
