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
constexpr std::size_t kImagePlane1 = 454430;
constexpr std::size_t kImagePlane2 = 458526;
constexpr std::size_t kImagePositionMap = 11466;
constexpr std::size_t kImagePositionWords = 14596; // words 1-12, descending
constexpr std::size_t kImageFacing = 11436;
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

bool BlockDiffers(const std::uint8_t* a, const std::uint8_t* b, std::size_t from, std::size_t to) {
    return std::memcmp(a + from, b + from, to - from) != 0;
}

} // namespace

const std::uint8_t* CW7SaveFile::GetCharacter(std::size_t i) const {
    if (!IsLoaded() || i >= mCount || (i + 1) * kW7CharacterSize > mCharacters.size())
        return nullptr;
    return mCharacters.data() + i * kW7CharacterSize;
}

const std::uint8_t* CW7SaveFile::GetCellPlane(int map, int plane) const {
    if (map < 0 || map >= kW7WorldMaps || (plane != 1 && plane != 2))
        return nullptr;
    return mWorld + 256 * std::size_t(map) + (plane == 2 ? kW7CellPlaneSize : 0);
}

std::uint32_t CW7SaveFile::GetGameTime() const {
    return vl::LoadU32(mWorld + kW7WorldTimeOffset);
}

const std::uint8_t* CW7SaveFile::GetHeaderFlags(std::size_t* size) const {
    if (size)
        *size = kW7HeaderFlagsSize;
    return mHeader + kW7HeaderFlagsOffset;
}

bool CW7SaveFile::ParseCharacters(const std::uint8_t* data, std::size_t size, std::size_t count) {
    mCount = count;
    vl::ByteCursor cursor(data, size, L"characters");
    if (!cursor.CheckCount(count, kW7CharacterSize, L"characters"))
        return false;
    mCharacters.assign(data, data + count * kW7CharacterSize);
    return true;
}

bool CW7SaveFile::Parse(SaveFileKind kind, const std::uint8_t* data, std::size_t size, std::size_t count) {
    mKind = SaveFileKind::None;
    mCount = 0;
    if (kind == SaveFileKind::GuildFile) {
        if (!ParseCharacters(data, size, count))
            return false;
        mKind = kind;
        return true;
    }
    if (kind != SaveFileKind::SavedGame)
        return false;

    vl::ByteCursor cursor(data, size, L"W7 saved game");
    std::uint8_t header[kW7HeaderSize];
    if (!cursor.ReadBytes(header, sizeof header))
        return false;
    const std::size_t changes = vl::LoadU16(header + kW7ChangeCountOffset);
    const std::size_t items = vl::LoadU16(header + kW7ItemCountOffset);
    const std::uint8_t* changeBytes = cursor.Take(changes * kW7MapChangeSize);
    const std::uint8_t* itemBytes = cursor.Take(items * kW7MapItemSize);
    std::uint8_t world[kW7WorldSize];
    if (!changeBytes || !itemBytes || !cursor.ReadBytes(world, sizeof world))
        return false;
    const std::uint8_t partyCount = world[kW7WorldCountOffset];
    if (partyCount < 1 || partyCount > kMaxPartySize)
        return false;
    if (!ParseCharacters(data + cursor.Offset(), cursor.Remaining(), partyCount))
        return false;

    std::memcpy(mHeader, header, sizeof header);
    mChanges.assign(changeBytes, changeBytes + changes * kW7MapChangeSize);
    mItems.assign(itemBytes, itemBytes + items * kW7MapItemSize);
    std::memcpy(mWorld, world, sizeof world);
    std::uint8_t* position = mWorld + kW7WorldPositionOffset;
    if (vl::LoadU16(position) == 0xFFFF)
        std::memcpy(position, position + kPositionSize, kPositionSize);
    mExtra.clear();
    mKind = kind;
    return true;
}

std::vector<std::uint8_t> CW7SaveFile::SerializeSave() const {
    if (mKind != SaveFileKind::SavedGame && mKind != SaveFileKind::RunningGame)
        return {};
    std::vector<std::uint8_t> out(mHeader, mHeader + kW7HeaderSize);
    out.insert(out.end(), mChanges.begin(), mChanges.end());
    out.insert(out.end(), mItems.begin(), mItems.end());
    out.insert(out.end(), mWorld, mWorld + kW7WorldSize);
    out.insert(out.end(), mCharacters.begin(),
               mCharacters.begin() + std::ptrdiff_t(mCount * kW7CharacterSize));
    return out;
}

bool CW7SaveFile::BuildFromGameMemory() {
    mKind = SaveFileKind::None;
    mCount = 0;
    vl::ByteCursor cursor(mImage.data(), mImage.size(), L"W7 game memory");
    auto take = [&](std::size_t offset, std::size_t size) -> const std::uint8_t* {
        return cursor.Seek(offset) ? cursor.Take(size) : nullptr;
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
    std::memcpy(world, mWorld, sizeof world);
    for (std::size_t m = 0; m < std::size_t(kW7WorldMaps); ++m) {
        if (!copy(kImagePlane1 + kW7CellPlaneSize * m, world + 256 * m, kW7CellPlaneSize) ||
            !copy(kImagePlane2 + kW7CellPlaneSize * m, world + 256 * m + kW7CellPlaneSize, kW7CellPlaneSize))
            return false;
    }
    std::uint8_t* position = world + kW7WorldPositionOffset;
    bool ok = copy(kImagePositionMap, position, 2) && copy(kImageFacing, position + 12, 2) &&
              copy(kImageFacing, position + 26, 2);
    for (std::size_t w = 1; ok && w <= 12; ++w) {
        if (w == 6)
            continue; // word 6 is the facing
        const std::size_t source =
            w < 6 ? kImagePositionWords - 2 * (w - 1) : kImagePositionWords - 2 * (w - 2);
        ok = copy(source, position + 2 * w, 2);
    }
    if (!ok)
        return false;
    // The explored cells of the map the party stands on are kept live outside the per-map arrays.
    const auto currentMap = std::int16_t(vl::LoadU16(position));
    if (currentMap >= 0 && currentMap < kW7WorldMaps) {
        const std::size_t m = std::size_t(currentMap);
        if (!copy(kImageCurrentPlane1, world + 256 * m, kW7CellPlaneSize) ||
            !copy(kImageCurrentPlane2, world + 256 * m + kW7CellPlaneSize, kW7CellPlaneSize))
            return false;
    }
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
    if (count > kMaxPartySize)
        return false;
    world[kW7WorldCountOffset] = count;
    const std::uint8_t* records = take(kImageCharacters, std::size_t(count) * kW7CharacterSize);
    if (!records)
        return false;

    std::memcpy(mHeader, header, sizeof header);
    mChanges.assign(changeBytes, changeBytes + changes * kW7MapChangeSize);
    mItems.assign(itemBytes, itemBytes + items * kW7MapItemSize);
    std::memcpy(mWorld, world, sizeof world);
    mCharacters.assign(records, records + std::size_t(count) * kW7CharacterSize);
    mCount = count;
    mExtra.clear();
    mKind = SaveFileKind::RunningGame;
    return true;
}

std::uint32_t CW7SaveFile::CompareWith(const CW6W7SaveFileBase& otherBase) const {
    const auto* other = dynamic_cast<const CW7SaveFile*>(&otherBase);
    if (!other)
        return kChangePartyAll | kChangeCharacters;
    std::uint32_t bits = 0;
    const bool mine = HasParty(), theirs = other->HasParty();
    if (mine && theirs) {
        const std::uint8_t* a = mWorld;
        const std::uint8_t* b = other->mWorld;
        if (std::memcmp(mHeader + kW7HeaderFlagsOffset, other->mHeader + kW7HeaderFlagsOffset,
                        kW7HeaderFlagsSize))
            bits |= kChangeHeaderFlags;
        if (mChanges != other->mChanges)
            bits |= kChangeMapChanges;
        if (mItems != other->mItems)
            bits |= kChangeMapItems;
        if (BlockDiffers(a, b, 0, kW7WorldPositionOffset))
            bits |= kChangeMaps;
        if (BlockDiffers(a, b, kW7WorldPositionOffset, kW7WorldPositionOffset + kPositionPairSize))
            bits |= kChangePosition;
        if (GetGameTime() != other->GetGameTime())
            bits |= kChangeTime;
        bits |= CompareSpellSlots(GetPartySpells(), other->GetPartySpells());
        if (BlockDiffers(a, b, kW7WorldAttitudeOffset, kW7WorldAttitudeOffset + 10))
            bits |= kChangeAttitudes;
        if (BlockDiffers(a, b, kW7WorldNpcOffset, kW7WorldNpcItemOffset))
            bits |= kChangeNpcs;
        if (BlockDiffers(a, b, kW7WorldNpcItemOffset, kW7WorldStockOffset))
            bits |= kChangeNpcItems;
        if (BlockDiffers(a, b, kW7WorldStockOffset, kW7WorldSize))
            bits |= kChangeStock;
    } else if (mine != theirs) {
        bits = kChangePartyAll;
    }
    return bits | CompareCharacterRecords(*other);
}

void CW7SaveFile::SwapContents(CW6W7SaveFileBase& otherBase) {
    auto& other = static_cast<CW7SaveFile&>(otherBase);
    std::swap(mHeader, other.mHeader);
    std::swap(mChanges, other.mChanges);
    std::swap(mItems, other.mItems);
    std::swap(mWorld, other.mWorld);
    std::swap(mCharacters, other.mCharacters);
}
