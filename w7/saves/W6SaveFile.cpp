#include "w7/saves/W6SaveFile.h"

#include "app/FileEx.h"
#include "app/StringTable.h"
#include "platform/AtomicFile.h"
#include "platform/ByteCursor.h"
#include "platform/ByteOrder.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <utility>

using namespace saves;

namespace {

void Swap16(std::uint8_t* p) {
    std::swap(p[0], p[1]);
}
void Swap32(std::uint8_t* p) {
    std::swap(p[0], p[3]);
    std::swap(p[1], p[2]);
}
void SwapWords(std::uint8_t* p, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        Swap16(p + 2 * i);
}

// Where the rebuild finds the W6 blocks in the game's data block.
constexpr std::size_t kImageMapA = 407544;
constexpr std::size_t kImageMapB = 408920;
constexpr std::size_t kImageMapStride = 3136;
constexpr std::size_t kImagePositionMap = 580;
constexpr std::size_t kImagePositionWords = 7084; // words 1-13, descending
constexpr std::size_t kImageTimes = 7048;         // three u32, descending
constexpr std::size_t kImageSpells = 6864;
constexpr std::size_t kImageCount = 4054;
constexpr std::size_t kImageCharacters = 4080;

} // namespace

CW6SaveFile::CW6SaveFile(int mapCount) : mMapCount(std::max(mapCount, 0)) {}

const std::uint8_t* CW6SaveFile::GetCharacter(std::size_t i) const {
    if (!IsLoaded() || i >= mCount || (i + 1) * kW6CharacterSize > mCharacters.size())
        return nullptr;
    return mCharacters.data() + i * kW6CharacterSize;
}

const std::uint8_t* CW6SaveFile::GetMapPartA(int map) const {
    if (map < 0 || std::size_t(map + 1) * kW6MapPartASize > mMapsA.size())
        return nullptr;
    return mMapsA.data() + std::size_t(map) * kW6MapPartASize;
}

const std::uint8_t* CW6SaveFile::GetMapPartB(int map) const {
    if (map < 0 || std::size_t(map + 1) * kW6MapPartBSize > mMapsB.size())
        return nullptr;
    return mMapsB.data() + std::size_t(map) * kW6MapPartBSize;
}

std::uint32_t CW6SaveFile::GetGameTime() const {
    return vl::LoadU32(mParty + kW6PartyTimeOffset);
}

const std::uint8_t* CW6SaveFile::GetHeaderFlags(std::size_t* size) const {
    if (size)
        *size = kW6HeaderFlagsSize;
    return mHeader + kW6HeaderFlagsOffset;
}

bool CW6SaveFile::ParseCharacters(const std::uint8_t* data, std::size_t size, std::size_t count) {
    mCount = count;
    vl::ByteCursor cursor(data, size, L"characters");
    if (!cursor.CheckCount(count, kW6CharacterSize, L"characters"))
        return false;
    mCharacters.assign(data, data + count * kW6CharacterSize);
    return true;
}

bool CW6SaveFile::Parse(SaveFileKind kind, const std::uint8_t* data, std::size_t size, std::size_t count) {
    mKind = SaveFileKind::None;
    mCount = 0;
    if (kind == SaveFileKind::GuildFile) {
        if (!ParseCharacters(data, size, count))
            return false;
        mBigEndian = false;
        mKind = kind;
        return true;
    }
    if (kind != SaveFileKind::SavedGame && kind != SaveFileKind::AmigaSavedGame)
        return false;

    vl::ByteCursor cursor(data, size, L"W6 saved game");
    std::uint8_t header[kW6HeaderSize];
    if (!cursor.ReadBytes(header, sizeof header))
        return false;
    const auto maps = std::size_t(mMapCount);
    if (!cursor.CheckCount(maps, kW6MapSize, L"maps"))
        return false;
    std::vector<std::uint8_t> mapsA(maps * kW6MapPartASize), mapsB(maps * kW6MapPartBSize);
    for (std::size_t i = 0; i < maps; ++i) {
        if (!cursor.ReadBytes(mapsA.data() + i * kW6MapPartASize, kW6MapPartASize) ||
            !cursor.ReadBytes(mapsB.data() + i * kW6MapPartBSize, kW6MapPartBSize))
            return false;
    }
    std::uint8_t party[kW6PartyBlockSize];
    if (!cursor.ReadBytes(party, sizeof party))
        return false;
    std::uint16_t partyCount = vl::LoadU16(party + kW6PartyCountOffset);
    bool bigEndian = false;
    if (partyCount > kMaxPartySize) {
        partyCount = std::uint16_t((partyCount >> 8) | (partyCount << 8));
        vl::StoreU16(party + kW6PartyCountOffset, partyCount);
        bigEndian = true;
    }
    if (partyCount < 1 || partyCount > kMaxPartySize)
        return false;
    if (!ParseCharacters(data + cursor.Offset(), cursor.Remaining(), partyCount))
        return false;

    std::memcpy(mHeader, header, sizeof header);
    mMapsA = std::move(mapsA);
    mMapsB = std::move(mapsB);
    std::memcpy(mParty, party, sizeof party);
    // The special state: the game keeps the party's place in the stored position.
    if (vl::LoadU16(mParty) == 0xFFFF)
        std::memcpy(mParty, mParty + kPositionSize, kPositionSize);
    mBigEndian = bigEndian;
    if (bigEndian)
        ConvertFromBigEndian();
    mExtra.clear();
    mKind = kind;
    return true;
}

void CW6SaveFile::ConvertFromBigEndian() {
    SwapWords(mHeader + kW6HeaderWordsOffset, kW6HeaderWordCount);
    for (std::size_t i = 0; i < std::size_t(mMapCount); ++i)
        SwapWords(mMapsB.data() + i * kW6MapPartBSize, kW6EventWordCount);
    SwapWords(mParty, kPositionPairSize / 2);
    Swap32(mParty + 28);
    Swap32(mParty + 32);
    Swap32(mParty + 36);
    SwapWords(mParty + 40, 12);
    for (std::size_t c = 0; c < mCount; ++c) {
        std::uint8_t* record = mCharacters.data() + c * kW6CharacterSize;
        for (std::size_t offset : {8, 12, 16, 20})
            Swap32(record + offset);
        SwapWords(record + 24, 8);
        SwapWords(record + 40, 12);
        for (std::size_t slot = 0; slot < 22; ++slot)
            SwapWords(record + 64 + 8 * slot, 2);
        Swap16(record + 240);
        Swap16(record + 256);
    }
}

std::vector<std::uint8_t> CW6SaveFile::SerializeSave() const {
    if (mKind != SaveFileKind::SavedGame && mKind != SaveFileKind::AmigaSavedGame &&
        mKind != SaveFileKind::RunningGame)
        return {};
    std::vector<std::uint8_t> out(mHeader, mHeader + kW6HeaderSize);
    for (std::size_t i = 0; i < std::size_t(mMapCount); ++i) {
        const std::uint8_t* a = mMapsA.data() + i * kW6MapPartASize;
        const std::uint8_t* b = mMapsB.data() + i * kW6MapPartBSize;
        out.insert(out.end(), a, a + kW6MapPartASize);
        out.insert(out.end(), b, b + kW6MapPartBSize);
    }
    out.insert(out.end(), mParty, mParty + kW6PartyBlockSize);
    out.insert(out.end(), mCharacters.begin(),
               mCharacters.begin() + std::ptrdiff_t(mCount * kW6CharacterSize));
    return out;
}

bool CW6SaveFile::WriteFile(const std::wstring& path) {
    mLastError.clear();
    if (path.empty())
        return false;
    const std::vector<std::uint8_t> bytes = SerializeSave();
    if (bytes.empty())
        return false;
    // The converted save goes to a new file: the original stays as it was read.
    std::error_code ec;
    if (!mPath.empty() && (path == mPath || std::filesystem::equivalent(path, mPath, ec))) {
        mLastError = LoadResString(10900);
        g_strLastFileError = mLastError;
        return false;
    }
    std::wstring error;
    if (!vl::WriteFileAtomic(path, bytes.data(), bytes.size(), &error)) {
        mLastError = error;
        g_strLastFileError = error;
        return false;
    }
    return true;
}

bool CW6SaveFile::BuildFromGameMemory() {
    mKind = SaveFileKind::None;
    mCount = 0;
    const auto maps = std::size_t(mMapCount);
    vl::ByteCursor cursor(mImage.data(), mImage.size(), L"W6 game memory");
    auto read = [&](std::size_t offset, void* out, std::size_t size) {
        return cursor.Seek(offset) && cursor.ReadBytes(out, size);
    };

    std::uint8_t header[kW6HeaderSize];
    if (!read(0, header, sizeof header))
        return false;
    std::vector<std::uint8_t> mapsA(maps * kW6MapPartASize), mapsB(maps * kW6MapPartBSize);
    for (std::size_t i = 0; i < maps; ++i) {
        if (!read(kImageMapA + kImageMapStride * i, mapsA.data() + i * kW6MapPartASize, kW6MapPartASize) ||
            !read(kImageMapB + kImageMapStride * i, mapsB.data() + i * kW6MapPartBSize, kW6MapPartBSize))
            return false;
    }
    std::uint8_t party[kW6PartyBlockSize] = {};
    if (!read(kImagePositionMap, party, 2))
        return false;
    for (std::size_t w = 1; w < 14; ++w) {
        if (!read(kImagePositionWords - 2 * (w - 1), party + 2 * w, 2))
            return false;
    }
    for (std::size_t k = 0; k < 3; ++k) {
        if (!read(kImageTimes - 4 * k, party + 28 + 4 * k, 4))
            return false;
    }
    if (!read(kImageSpells, party + kW6PartySpellsOffset, kPartySpellsSize))
        return false;
    std::uint16_t count = 0;
    if (!cursor.Seek(kImageCount) || !cursor.ReadU16(count))
        return false;
    // A game between states can hold anything here; never read past the six records.
    if (count > kMaxPartySize)
        return false;
    vl::StoreU16(party + kW6PartyCountOffset, count);
    if (!cursor.Seek(kImageCharacters) || !cursor.CheckCount(count, kW6CharacterSize, L"characters"))
        return false;
    const std::uint8_t* records = mImage.data() + kImageCharacters;

    std::memcpy(mHeader, header, sizeof header);
    mMapsA = std::move(mapsA);
    mMapsB = std::move(mapsB);
    std::memcpy(mParty, party, sizeof party);
    mCharacters.assign(records, records + std::size_t(count) * kW6CharacterSize);
    mCount = count;
    mBigEndian = false;
    mExtra.clear();
    mKind = SaveFileKind::RunningGame;
    return true;
}

std::uint32_t CW6SaveFile::CompareWith(const CW6W7SaveFileBase& otherBase) const {
    const auto* other = dynamic_cast<const CW6SaveFile*>(&otherBase);
    if (!other)
        return kChangePartyAll | kChangeCharacters;
    std::uint32_t bits = 0;
    const bool mine = HasParty(), theirs = other->HasParty();
    if (mine && theirs) {
        if (std::memcmp(mHeader + kW6HeaderFlagsOffset, other->mHeader + kW6HeaderFlagsOffset,
                        kW6HeaderFlagsSize))
            bits |= kChangeHeaderFlags;
        if (mMapsA != other->mMapsA || mMapsB != other->mMapsB)
            bits |= kChangeMaps;
        if (std::memcmp(mParty, other->mParty, kPositionPairSize))
            bits |= kChangePosition;
        if (GetGameTime() != other->GetGameTime())
            bits |= kChangeTime;
        bits |= CompareSpellSlots(GetPartySpells(), other->GetPartySpells());
    } else if (mine != theirs) {
        bits = kChangePartyAll;
    }
    return bits | CompareCharacterRecords(*other);
}

void CW6SaveFile::SwapContents(CW6W7SaveFileBase& otherBase) {
    auto& other = static_cast<CW6SaveFile&>(otherBase);
    std::swap(mHeader, other.mHeader);
    std::swap(mMapsA, other.mMapsA);
    std::swap(mMapsB, other.mMapsB);
    std::swap(mParty, other.mParty);
    std::swap(mCharacters, other.mCharacters);
    std::swap(mMapCount, other.mMapCount);
    std::swap(mBigEndian, other.mBigEndian);
}
