/*
 * Holds a W6 save as separate blocks and moves it between the file form, the running game's memory
 * and a written copy. ParseSavedGame and RebuildFromGameMemory both read into local buffers first
 * and replace the held blocks only when the last read has succeeded. ImagePieces lists those
 * blocks in file order, and SerializeSave, KeepFileBytes and WriteFile work from that list.
 * KeepFileBytes belongs right after a parse, because the next parse or rebuild drops the bytes it
 * kept.
 */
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
// The count is in 16-bit words, not bytes; the swap works bytewise, so p needs no alignment.
void SwapWords(std::uint8_t* p, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        Swap16(p + 2 * i);
}

// Where the rebuild finds the W6 blocks in the game's data block.
constexpr std::size_t kImageMapA = 407544;
constexpr std::size_t kImageMapB = 408920;
// Each map's two parts lie in one 3136-byte record: map 2 has part A at 407544 + 6272 = 413816 and
// part B 1376 bytes further on.
constexpr std::size_t kImageMapStride = 3136;
constexpr std::size_t kImagePositionMap = 580;
constexpr std::size_t kImagePositionWords = 7084; // words 1-13, descending
constexpr std::size_t kImageTimes = 7048;         // three u32, descending
constexpr std::size_t kImageSpells = 6864;
constexpr std::size_t kImageCount = 4054;
constexpr std::size_t kImageCharacters = 4080;

} // namespace

// A negative count becomes 0, because the methods below cast it to size_t, where it would turn
// into a huge number.
CW6SaveFile::CW6SaveFile(int mapCount) : m_mapCount(std::max(mapCount, 0)) {}

// The bound is the bytes held, not m_mapCount, so the result is null for any index until a save
// has been parsed or rebuilt.
const std::uint8_t* CW6SaveFile::GetMapPartA(int map) const {
    if (map < 0 || std::size_t(map + 1) * kW6MapPartASize > m_mapsA.size())
        return nullptr;
    return m_mapsA.data() + std::size_t(map) * kW6MapPartASize;
}

const std::uint8_t* CW6SaveFile::GetMapPartB(int map) const {
    if (map < 0 || std::size_t(map + 1) * kW6MapPartBSize > m_mapsB.size())
        return nullptr;
    return m_mapsB.data() + std::size_t(map) * kW6MapPartBSize;
}

std::uint32_t CW6SaveFile::GetGameTime() const {
    return vl::LoadU32(m_party + kW6PartyTimeOffset);
}

const std::uint8_t* CW6SaveFile::GetHeaderFlags(std::size_t* size) const {
    if (size)
        *size = kW6HeaderFlagsSize;
    return m_header + kW6HeaderFlagsOffset;
}

bool CW6SaveFile::ParseSavedGame(SaveFileKind kind, vl::ByteCursor& file) {
    if (kind != SaveFileKind::SavedGame && kind != SaveFileKind::AmigaSavedGame)
        return file.Fail(L"not a saved game");
    std::uint8_t header[kW6HeaderSize];
    if (!file.ReadBytes(header, sizeof header))
        return false;
    const auto maps = std::size_t(m_mapCount);
    // Checked before the map buffers are allocated, as their size comes from the scenario and not
    // from the file.
    if (!file.CheckCount(maps, kW6MapSize, L"maps"))
        return false;
    std::vector<std::uint8_t> mapsA(maps * kW6MapPartASize), mapsB(maps * kW6MapPartBSize);
    // The file alternates part A and part B map by map; they are held in two arrays, and
    // ImagePieces interleaves them again.
    for (std::size_t i = 0; i < maps; ++i) {
        if (!file.ReadBytes(mapsA.data() + i * kW6MapPartASize, kW6MapPartASize) ||
            !file.ReadBytes(mapsB.data() + i * kW6MapPartBSize, kW6MapPartBSize))
            return false;
    }
    std::uint8_t party[kW6PartyBlockSize];
    if (!file.ReadBytes(party, sizeof party))
        return false;
    // The party count doubles as the byte order test. A big-endian 4 loads as 0x0400 = 1024, which
    // is above the maximum, so its bytes are swapped back to 4 and the file is taken as
    // big-endian. Zero reads the same in both orders and is refused below.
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
    // This writes straight into m_characters and m_count, so it is the last step that can fail;
    // the header, maps and party block are replaced only after it.
    if (!ReadCharacters(file, partyCount))
        return false;

    std::memcpy(m_header, header, sizeof header);
    m_mapsA = std::move(mapsA);
    m_mapsB = std::move(mapsB);
    std::memcpy(m_party, party, sizeof party);
    m_fileBytes.reset(); // of the blocks held before
    m_fileSize = 0;
    // May run before the byte order is corrected: 0xFFFF reads the same either way, and the copied
    // bytes are swapped afterwards with the rest of the pair.
    TakeStoredPosition(m_party);
    m_bigEndian = bigEndian;
    if (bigEndian)
        ConvertFromBigEndian();
    return true;
}

// Swaps the multi-byte fields of the held blocks in place, so the blocks and m_count must be set
// first, and a second run would undo the first. Part A of the maps stays as read.
void CW6SaveFile::ConvertFromBigEndian() {
    SwapWords(m_header + kW6HeaderWordsOffset, kW6HeaderWordCount);
    for (std::size_t i = 0; i < std::size_t(m_mapCount); ++i)
        SwapWords(m_mapsB.data() + i * kW6MapPartBSize, kW6EventWordCount);
    SwapWords(m_party, kPositionPairSize / 2);
    Swap32(m_party + 28);
    Swap32(m_party + 32);
    Swap32(m_party + 36);
    SwapWords(m_party + 40, 12);
    for (std::size_t c = 0; c < m_count; ++c) {
        std::uint8_t* record = m_characters.data() + c * kW6CharacterSize;
        for (std::size_t offset : {8, 12, 16, 20})
            Swap32(record + offset);
        SwapWords(record + 24, 8);
        SwapWords(record + 40, 12);
        // The 22 slots of 8 bytes cover record offsets 64 to 239. In each slot the first two words
        // are swapped and the last four bytes keep their order.
        for (std::size_t slot = 0; slot < 22; ++slot)
            SwapWords(record + 64 + 8 * slot, 2);
        Swap16(record + 240);
        Swap16(record + 256);
    }
}

// The spans borrow this object's memory, so they must be used before the next parse, rebuild or
// swap.
std::vector<std::span<const std::uint8_t>> CW6SaveFile::ImagePieces() const {
    if (m_kind != SaveFileKind::SavedGame && m_kind != SaveFileKind::AmigaSavedGame &&
        m_kind != SaveFileKind::RunningGame)
        return {};
    if (m_fileBytes)
        return {std::span<const std::uint8_t>(m_fileBytes.get(), m_fileSize)};
    std::vector<std::span<const std::uint8_t>> pieces;
    // Two pieces per map plus header, party block and characters: 10 maps give 23 pieces.
    pieces.reserve(2 * std::size_t(m_mapCount) + 3);
    pieces.emplace_back(m_header, kW6HeaderSize);
    for (std::size_t i = 0; i < std::size_t(m_mapCount); ++i) {
        pieces.emplace_back(m_mapsA.data() + i * kW6MapPartASize, kW6MapPartASize);
        pieces.emplace_back(m_mapsB.data() + i * kW6MapPartBSize, kW6MapPartBSize);
    }
    pieces.emplace_back(m_party, kW6PartyBlockSize);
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
    // ParseSavedGame has just reset m_fileBytes, so for a saved game this compares against the
    // separate blocks and not against an earlier file. Since at stays within size, size - at
    // cannot wrap.
    for (const std::span<const std::uint8_t> piece : ImagePieces()) {
        if (piece.size() > size - at || std::memcmp(bytes.get() + at, piece.data(), piece.size()) != 0)
            return;
        at += piece.size();
    }
    // Bytes left over after the last block mean the file is not exactly the image. A guild file
    // has no pieces, so at is still 0.
    if (at != size || at == 0)
        return;
    m_fileBytes = std::move(bytes);
    m_fileSize = size;
}

// False with an empty m_lastError means there was no path or nothing writable is held; the other
// failures leave a text.
bool CW6SaveFile::WriteFile(const std::wstring& path) {
    m_lastError.clear();
    if (path.empty())
        return false;
    std::vector<std::span<const std::uint8_t>> pieces = ImagePieces();
    if (pieces.empty())
        return false;
    // The converted save goes to a new file: the original stays as it was read.
    std::error_code ec;
    // The plain comparison catches the same spelling, equivalent() another spelling of the same
    // file. With ec it returns false instead of throwing when the target does not exist yet.
    if (!m_path.empty() && (path == m_path || std::filesystem::equivalent(path, m_path, ec))) {
        m_lastError = LoadResString(kIdsConvertedSaveSameFile);
        g_strLastFileError = m_lastError;
        return false;
    }
    // Written straight from the blocks held, into the copy's previous version (made by the first save,
    // reused by every later one), and exchanged with the copy in one step.
    vl::AtomicFileSet set;
    set.KeepPreviousVersions();
    // The set only borrows the pieces, so the blocks must stay unchanged until Commit returns.
    set.AddPiecesBorrowed(vl::WidePath(path), std::move(pieces));
    std::wstring error;
    if (!set.Commit(&error)) {
        m_lastError = error;
        g_strLastFileError = error;
        return false;
    }
    return true;
}

bool CW6SaveFile::RebuildFromGameMemory(vl::ByteCursor& image) {
    const auto maps = std::size_t(m_mapCount);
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
    // Zeroed because the party block is put together field by field, and bytes that no read below
    // fills must not be left undefined.
    std::uint8_t party[kW6PartyBlockSize] = {};
    if (!read(kImagePositionMap, party, 2))
        return false;
    // Word 1 comes from 7084, word 2 from 7082 and word 13 from 7060, while the party block takes
    // them in ascending order.
    for (std::size_t w = 1; w < 14; ++w) {
        if (!read(kImagePositionWords - 2 * (w - 1), party + 2 * w, 2))
            return false;
    }
    // The three times run downwards too: 7048, 7044 and 7040 go to party offsets 28, 32 and 36.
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

    std::memcpy(m_header, header, sizeof header);
    m_mapsA = std::move(mapsA);
    m_mapsB = std::move(mapsB);
    std::memcpy(m_party, party, sizeof party);
    m_fileBytes.reset();
    m_fileSize = 0;
    // The object may have held a big-endian file before, and WasBigEndian must not report that for
    // the game.
    m_bigEndian = false;
    return true;
}

// The cast relies on CompareWith having checked that both objects have the same type. Header
// flags, position, time and spells are compared there, so only the maps are left.
std::uint32_t CW6SaveFile::CompareBlocks(const CW6W7SaveFileBase& otherBase) const {
    const auto& other = static_cast<const CW6SaveFile&>(otherBase);
    return m_mapsA != other.m_mapsA || m_mapsB != other.m_mapsB ? std::uint32_t(kChangeMaps) : 0u;
}

// Called by Swap after its type check, which makes the cast valid; Swap exchanges the base members
// itself.
void CW6SaveFile::SwapContents(CW6W7SaveFileBase& otherBase) {
    auto& other = static_cast<CW6SaveFile&>(otherBase);
    std::swap(m_header, other.m_header);
    std::swap(m_mapsA, other.m_mapsA);
    std::swap(m_mapsB, other.m_mapsB);
    std::swap(m_party, other.m_party);
    std::swap(m_mapCount, other.m_mapCount);
    std::swap(m_bigEndian, other.m_bigEndian);
    // The kept file bytes must travel with their blocks, or WriteFile would write the other save's
    // image.
    std::swap(m_fileBytes, other.m_fileBytes);
    std::swap(m_fileSize, other.m_fileSize);
}
