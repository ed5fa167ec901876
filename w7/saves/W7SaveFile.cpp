/*
 * Holds the blocks of a W7 save in file layout and fills them from one of two sources: a saved
 * game read front to back, or the running game's data block read at fixed offsets. Both paths
 * gather into locals and replace the members only after the last read has succeeded, so a failed
 * load leaves the header, tables and world block as they were. Since both end in the same layout,
 * serializing, comparing and the accessors work alike for either source. The characters stay with
 * the base class, which reaches this code through the protected overrides.
 */
#include "w7/saves/W7SaveFile.h"

#include "platform/ByteCursor.h"
#include "platform/ByteOrder.h"

#include <cstring>
#include <utility>

using namespace saves;

namespace {

// Where the rebuild finds the W7 blocks in the game's data block.
constexpr std::size_t kImageChanges = 29058;
constexpr std::size_t kImageItems = 32132;
// The two per-map arrays lie 4096 bytes apart, 32 maps of 128 bytes. The world block interleaves
// them instead, with both planes of one map side by side.
constexpr std::size_t kImagePlane1 = 454430;
constexpr std::size_t kImagePlane2 = 458526;
constexpr std::size_t kImagePositionMap = 11466;
constexpr std::size_t kImagePositionWords = 14596; // words 1-12, descending
constexpr std::size_t kImageFacing = 11436;
// For the current map plane 2 lies below plane 1, at 13500 against 13628, the reverse of the
// per-map arrays.
constexpr std::size_t kImageCurrentPlane1 = 13628;
constexpr std::size_t kImageCurrentPlane2 = 13500;
constexpr std::size_t kImageTimes = 14554; // three u32, descending
constexpr std::size_t kImageSpells = 11440;
constexpr std::size_t kImageCount = 4998;
constexpr std::size_t kImageAttitudes = 13213;
constexpr std::size_t kImageNpcs = 11942;
constexpr std::size_t kImageNpcItems = 11876;
constexpr std::size_t kImageStock = 846;
constexpr std::size_t kImageCharacters = 1458;

// The range is half open: the byte at to is not compared, so neighbouring blocks can share an
// offset without overlapping.
bool BlockDiffers(const std::uint8_t* a, const std::uint8_t* b, std::size_t from, std::size_t to) {
    return std::memcmp(a + from, b + from, to - from) != 0;
}

} // namespace

// Each map owns 256 bytes of the world block, plane 1 first. Map 3 thus starts at byte 768, and
// its plane 2 follows kW7CellPlaneSize bytes later.
const std::uint8_t* CW7SaveFile::GetCellPlane(int map, int plane) const {
    if (map < 0 || map >= kW7WorldMaps || (plane != 1 && plane != 2))
        return nullptr;
    return m_world + 256 * std::size_t(map) + (plane == 2 ? kW7CellPlaneSize : 0);
}

std::uint32_t CW7SaveFile::GetGameTime() const {
    return vl::LoadU32(m_world + kW7WorldTimeOffset);
}

const std::uint8_t* CW7SaveFile::GetHeaderFlags(std::size_t* size) const {
    if (size)
        *size = kW7HeaderFlagsSize;
    return m_header + kW7HeaderFlagsOffset;
}

bool CW7SaveFile::ParseSavedGame(SaveFileKind kind, vl::ByteCursor& file) {
    if (kind != SaveFileKind::SavedGame)
        return file.Fail(L"not a saved game");
    std::uint8_t header[kW7HeaderSize];
    if (!file.ReadBytes(header, sizeof header))
        return false;
    // These two 16-bit counts size the tables that follow, so the world block has no fixed place
    // in the file.
    const std::size_t changes = vl::LoadU16(header + kW7ChangeCountOffset);
    const std::size_t items = vl::LoadU16(header + kW7ItemCountOffset);
    const std::uint8_t* changeBytes = file.Take(changes * kW7MapChangeSize);
    const std::uint8_t* itemBytes = file.Take(items * kW7MapItemSize);
    std::uint8_t world[kW7WorldSize];
    if (!changeBytes || !itemBytes || !file.ReadBytes(world, sizeof world))
        return false;
    // The count comes from the file and sizes the character read, so it is checked first. Zero is
    // refused here.
    const std::uint8_t partyCount = world[kW7WorldCountOffset];
    if (partyCount < 1 || partyCount > kMaxPartySize)
        return file.Fail(L"the party count " + std::to_wstring(partyCount) + L" lies outside 1 to " +
                         std::to_wstring(kMaxPartySize));
    if (!ReadCharacters(file, partyCount))
        return false;

    // No read is left that could fail, so the members may change now. The table pointers still
    // refer to the cursor's bytes, hence the copies.
    std::memcpy(m_header, header, sizeof header);
    m_changes.assign(changeBytes, changeBytes + changes * kW7MapChangeSize);
    m_items.assign(itemBytes, itemBytes + items * kW7MapItemSize);
    std::memcpy(m_world, world, sizeof world);
    TakeStoredPosition(m_world + kW7WorldPositionOffset);
    return true;
}

// Writes the blocks in the order ParseSavedGame reads them. The header's counts fit the tables
// because both loaders size the tables from that same header. Other kinds, such as a guild file,
// give an empty result.
std::vector<std::uint8_t> CW7SaveFile::SerializeSave() const {
    if (m_kind != SaveFileKind::SavedGame && m_kind != SaveFileKind::RunningGame)
        return {};
    std::vector<std::uint8_t> out(m_header, m_header + kW7HeaderSize);
    out.insert(out.end(), m_changes.begin(), m_changes.end());
    out.insert(out.end(), m_items.begin(), m_items.end());
    out.insert(out.end(), m_world, m_world + kW7WorldSize);
    AppendCharacters(out);
    return out;
}

bool CW7SaveFile::RebuildFromGameMemory(vl::ByteCursor& image) {
    // Offsets count from the start of the data block, so each block can be fetched in any order. A
    // failed seek and a short read both come back as null.
    auto take = [&](std::size_t offset, std::size_t size) -> const std::uint8_t* {
        return image.Seek(offset) ? image.Take(size) : nullptr;
    };
    auto copy = [&](std::size_t offset, std::uint8_t* out, std::size_t size) {
        const std::uint8_t* p = take(offset, size);
        if (p)
            std::memcpy(out, p, size);
        return p != nullptr;
    };

    std::uint8_t header[kW7HeaderSize];
    if (!copy(0, header, sizeof header))
        return false;
    const std::size_t changes = vl::LoadU16(header + kW7ChangeCountOffset);
    const std::size_t items = vl::LoadU16(header + kW7ItemCountOffset);
    const std::uint8_t* changeBytes = take(kImageChanges, changes * kW7MapChangeSize);
    const std::uint8_t* itemBytes = take(kImageItems, items * kW7MapItemSize);
    if (!changeBytes || !itemBytes)
        return false;

    // World bytes the game's memory does not hold keep what this object had.
    std::uint8_t world[kW7WorldSize];
    std::memcpy(world, m_world, sizeof world);
    // Turns the game's two separate plane arrays into the interleaved form of the file.
    for (std::size_t m = 0; m < std::size_t(kW7WorldMaps); ++m) {
        if (!copy(kImagePlane1 + kW7CellPlaneSize * m, world + 256 * m, kW7CellPlaneSize) ||
            !copy(kImagePlane2 + kW7CellPlaneSize * m, world + 256 * m + kW7CellPlaneSize, kW7CellPlaneSize))
            return false;
    }
    std::uint8_t* position = world + kW7WorldPositionOffset;
    // The game's single facing value fills both word 6 and word 13 of the position pair.
    bool ok = copy(kImagePositionMap, position, 2) && copy(kImageFacing, position + 12, 2) &&
              copy(kImageFacing, position + 26, 2);
    for (std::size_t w = 1; ok && w <= 12; ++w) {
        if (w == 6)
            continue; // word 6 is the facing
        // The source words run downwards and have no gap for the skipped word 6, so later words
        // step back one less. Word 5 comes from 14588 and word 7 from 14586, directly below it.
        const std::size_t source =
            w < 6 ? kImagePositionWords - 2 * (w - 1) : kImagePositionWords - 2 * (w - 2);
        ok = copy(source, position + 2 * w, 2);
    }
    if (!ok)
        return false;
    // The explored cells of the map the party stands on are kept live outside the per-map arrays.
    const auto currentMap = std::int16_t(vl::LoadU16(position));
    // Must follow the loop over all maps, which would otherwise overwrite the live planes with the
    // array's copy. A map word of 0xFFFF reads as -1 and skips this step.
    if (currentMap >= 0 && currentMap < kW7WorldMaps) {
        const std::size_t m = std::size_t(currentMap);
        if (!copy(kImageCurrentPlane1, world + 256 * m, kW7CellPlaneSize) ||
            !copy(kImageCurrentPlane2, world + 256 * m + kW7CellPlaneSize, kW7CellPlaneSize))
            return false;
    }
    // The times descend in memory but ascend in the file: 14554, 14550 and 14546 go to offsets 0,
    // 4 and 8 of the time block.
    for (std::size_t k = 0; k < 3; ++k) {
        if (!copy(kImageTimes - 4 * k, world + kW7WorldTimeOffset + 4 * k, 4))
            return false;
    }
    std::uint8_t count = 0;
    if (!copy(kImageSpells, world + kW7WorldSpellsOffset, kPartySpellsSize) ||
        !copy(kImageCount, &count, 1) || !copy(kImageAttitudes, world + kW7WorldAttitudeOffset, 10) ||
        !copy(kImageNpcs, world + kW7WorldNpcOffset, 836) ||
        !copy(kImageNpcItems, world + kW7WorldNpcItemOffset, 66) ||
        !copy(kImageStock, world + kW7WorldStockOffset, 100))
        return false;
    // Only the upper bound is tested, so a count of zero passes this check, unlike in
    // ParseSavedGame.
    if (count > kMaxPartySize)
        return image.Fail(L"the party count " + std::to_wstring(count) + L" is more than " +
                          std::to_wstring(kMaxPartySize));
    world[kW7WorldCountOffset] = count;
    if (!image.Seek(kImageCharacters) || !ReadCharacters(image, count))
        return false;

    std::memcpy(m_header, header, sizeof header);
    m_changes.assign(changeBytes, changeBytes + changes * kW7MapChangeSize);
    m_items.assign(itemBytes, itemBytes + items * kW7MapItemSize);
    std::memcpy(m_world, world, sizeof world);
    return true;
}

// The cast relies on the caller passing another W7 object. The tables differ when their lengths or
// their bytes do. The header is not compared here.
std::uint32_t CW7SaveFile::CompareBlocks(const CW6W7SaveFileBase& otherBase) const {
    const auto& other = static_cast<const CW7SaveFile&>(otherBase);
    const std::uint8_t* a = m_world;
    const std::uint8_t* b = other.m_world;
    std::uint32_t bits = 0;
    if (m_changes != other.m_changes)
        bits |= kChangeMapChanges;
    if (m_items != other.m_items)
        bits |= kChangeMapItems;
    // Covers the bytes before the position pair, so a step of the party alone does not raise this
    // bit.
    if (BlockDiffers(a, b, 0, kW7WorldPositionOffset))
        bits |= kChangeMaps;
    if (BlockDiffers(a, b, kW7WorldAttitudeOffset, kW7WorldAttitudeOffset + 10))
        bits |= kChangeAttitudes;
    if (BlockDiffers(a, b, kW7WorldNpcOffset, kW7WorldNpcItemOffset))
        bits |= kChangeNpcs;
    if (BlockDiffers(a, b, kW7WorldNpcItemOffset, kW7WorldStockOffset))
        bits |= kChangeNpcItems;
    if (BlockDiffers(a, b, kW7WorldStockOffset, kW7WorldSize))
        bits |= kChangeStock;
    return bits;
}

// The arrays are exchanged byte by byte and the vectors by their buffers. A pointer from GetWorld
// therefore sees the other image afterwards, while a pointer into a table follows its buffer to
// the other object.
void CW7SaveFile::SwapContents(CW6W7SaveFileBase& otherBase) {
    auto& other = static_cast<CW7SaveFile&>(otherBase);
    std::swap(m_header, other.m_header);
    std::swap(m_changes, other.m_changes);
    std::swap(m_items, other.m_items);
    std::swap(m_world, other.m_world);
}
