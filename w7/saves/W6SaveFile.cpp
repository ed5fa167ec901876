#include "w7/saves/W6SaveFile.h"

#include "app/FileEx.h"
#include "app/StringTable.h"
#include "platform/AtomicFile.h"
#include "platform/ByteCursor.h"
#include "platform/ByteOrder.h"
#include "platform/GamePath.h"
#include "resources/StringIds.h"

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

bool CW6SaveFile::ParseSavedGame(SaveFileKind kind, vl::ByteCursor& file) {
    if (kind != SaveFileKind::SavedGame && kind != SaveFileKind::AmigaSavedGame)
        return file.Fail(L"not a saved game");
    std::uint8_t header[kW6HeaderSize];
    if (!file.ReadBytes(header, sizeof header))
        return false;
    const auto maps = std::size_t(mMapCount);
    if (!file.CheckCount(maps, kW6MapSize, L"maps"))
        return false;
    std::vector<std::uint8_t> mapsA(maps * kW6MapPartASize), mapsB(maps * kW6MapPartBSize);
    for (std::size_t i = 0; i < maps; ++i) {
        if (!file.ReadBytes(mapsA.data() + i * kW6MapPartASize, kW6MapPartASize) ||
            !file.ReadBytes(mapsB.data() + i * kW6MapPartBSize, kW6MapPartBSize))
            return false;
    }
    std::uint8_t party[kW6PartyBlockSize];
    if (!file.ReadBytes(party, sizeof party))
        return false;
    std::uint16_t partyCount = vl::LoadU16(party + kW6PartyCountOffset);
    bool bigEndian = false;
    if (partyCount > kMaxPartySize) {
        partyCount = std::uint16_t((partyCount >> 8) | (partyCount << 8));
        vl::StoreU16(party + kW6PartyCountOffset, partyCount);
        bigEndian = true;
    }
    if (partyCount < 1 || partyCount > kMaxPartySize)
        return file.Fail(L"the party count " + std::to_wstring(partyCount) + L" lies outside 1 to " +
                         std::to_wstring(kMaxPartySize));
    if (!ReadCharacters(file, partyCount))
        return false;

    std::memcpy(mHeader, header, sizeof header);
    mMapsA = std::move(mapsA);
    mMapsB = std::move(mapsB);
    std::memcpy(mParty, party, sizeof party);
    mFileBytes.reset(); // of the blocks held before
    mFileSize = 0;
    TakeStoredPosition(mParty);
    mBigEndian = bigEndian;
    if (bigEndian)
        ConvertFromBigEndian();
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

std::vector<std::span<const std::uint8_t>> CW6SaveFile::ImagePieces() const {
    if (mKind != SaveFileKind::SavedGame && mKind != SaveFileKind::AmigaSavedGame &&
        mKind != SaveFileKind::RunningGame)
        return {};
    if (mFileBytes)
        return {std::span<const std::uint8_t>(mFileBytes.get(), mFileSize)};
    std::vector<std::span<const std::uint8_t>> pieces;
    pieces.reserve(2 * std::size_t(mMapCount) + 3);
    pieces.emplace_back(mHeader, kW6HeaderSize);
    for (std::size_t i = 0; i < std::size_t(mMapCount); ++i) {
        pieces.emplace_back(mMapsA.data() + i * kW6MapPartASize, kW6MapPartASize);
        pieces.emplace_back(mMapsB.data() + i * kW6MapPartBSize, kW6MapPartBSize);
    }
    pieces.emplace_back(mParty, kW6PartyBlockSize);
    pieces.push_back(CharacterBytes());
    return pieces;
}

std::vector<std::uint8_t> CW6SaveFile::SerializeSave() const {
    std::vector<std::uint8_t> out;
    for (const std::span<const std::uint8_t> piece : ImagePieces())
        out.insert(out.end(), piece.begin(), piece.end());
    return out;
}

void CW6SaveFile::KeepFileBytes(std::unique_ptr<std::uint8_t[]> bytes, std::size_t size) {
    // A saved game that was neither converted (an Amiga save) nor given its stored position is its own
    // image: the save writes the bytes read as they are, in one piece, from the pages the system read them
    // into. Pages only the program has filled (the blocks copied out of them) the system must first map
    // for its own reading on the first write from them, which under some virtual machines costs more than
    // the writing itself.
    std::size_t at = 0;
    for (const std::span<const std::uint8_t> piece : ImagePieces()) {
        if (piece.size() > size - at || std::memcmp(bytes.get() + at, piece.data(), piece.size()) != 0)
            return;
        at += piece.size();
    }
    if (at != size || at == 0)
        return;
    mFileBytes = std::move(bytes);
    mFileSize = size;
}

bool CW6SaveFile::WriteFile(const std::wstring& path) {
    mLastError.clear();
    if (path.empty())
        return false;
    std::vector<std::span<const std::uint8_t>> pieces = ImagePieces();
    if (pieces.empty())
        return false;
    // The converted save goes to a new file: the original stays as it was read.
    std::error_code ec;
    if (!mPath.empty() && (path == mPath || std::filesystem::equivalent(path, mPath, ec))) {
        mLastError = LoadResString(kIdsConvertedSaveSameFile);
        g_strLastFileError = mLastError;
        return false;
    }
    // Written straight from the blocks held, into the copy's previous version (made by the first save,
    // reused by every later one), and exchanged with the copy in one step.
    vl::AtomicFileSet set;
    set.KeepPreviousVersions();
    set.AddPiecesBorrowed(vl::WidePath(path), std::move(pieces));
    std::wstring error;
    if (!set.Commit(&error)) {
        mLastError = error;
        g_strLastFileError = error;
        return false;
    }
    return true;
}

bool CW6SaveFile::RebuildFromGameMemory(vl::ByteCursor& image) {
    const auto maps = std::size_t(mMapCount);
    auto read = [&](std::size_t offset, void* out, std::size_t size) {
        return image.Seek(offset) && image.ReadBytes(out, size);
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
    if (!image.Seek(kImageCount) || !image.ReadU16(count))
        return false;
    // A game between states can hold anything here; never read past the six records.
    if (count > kMaxPartySize)
        return image.Fail(L"the party count " + std::to_wstring(count) + L" is more than " +
                          std::to_wstring(kMaxPartySize));
    vl::StoreU16(party + kW6PartyCountOffset, count);
    if (!image.Seek(kImageCharacters) || !ReadCharacters(image, count))
        return false;

    std::memcpy(mHeader, header, sizeof header);
    mMapsA = std::move(mapsA);
    mMapsB = std::move(mapsB);
    std::memcpy(mParty, party, sizeof party);
    mFileBytes.reset();
    mFileSize = 0;
    mBigEndian = false;
    return true;
}

std::uint32_t CW6SaveFile::CompareBlocks(const CW6W7SaveFileBase& otherBase) const {
    const auto& other = static_cast<const CW6SaveFile&>(otherBase);
    return mMapsA != other.mMapsA || mMapsB != other.mMapsB ? std::uint32_t(kChangeMaps) : 0u;
}

void CW6SaveFile::SwapContents(CW6W7SaveFileBase& otherBase) {
    auto& other = static_cast<CW6SaveFile&>(otherBase);
    std::swap(mHeader, other.mHeader);
    std::swap(mMapsA, other.mMapsA);
    std::swap(mMapsB, other.mMapsB);
    std::swap(mParty, other.mParty);
    std::swap(mMapCount, other.mMapCount);
    std::swap(mBigEndian, other.mBigEndian);
    std::swap(mFileBytes, other.mFileBytes);
    std::swap(mFileSize, other.mFileSize);
}
