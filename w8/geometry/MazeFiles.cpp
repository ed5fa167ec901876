/*
 * Turns a maze builder into one block of bytes and back, and moves that block to and from disk.
 * WriteMazeBytes and ReadMazeBytes walk the same sequence of fields, partly through shared tables
 * of field pointers, so a change of order on one side must be made on the other too. The reader
 * fills local copies through a cursor, asks it at the end whether anything failed, and only then
 * touches the builder. Saving and loading wrap these two with the file access and a size limit.
 */
#include "w8/geometry/MazeFiles.h"

#include "platform/AtomicFile.h"
#include "platform/CodePage.h"

#include <cmath>
#include <cstdio>

namespace {

std::wstring At(const vl::ByteCursor& in) {
    // The fixed text takes 13 characters and a 64-bit offset at most 16 hex digits, so with the
    // terminator no more than 30 of the 32 places are used.
    wchar_t text[32];
    std::swprintf(text, 32, L" at offset 0x%zX", in.Base() + in.Offset());
    return text;
}

// One byte each, in file order.
std::array<std::uint8_t*, 18> FileFlags(W8LocMazeGenInfo& i) {
    // The writer and the reader both loop over these pointers, which keeps their order the same;
    // moving an entry changes the file format.
    return {&i.btPlacement,
            &i.btEnvironment,
            &i.btSubstance,
            &i.bCreateCeiling,
            &i.bCreateFloor,
            &i.bCreateRoof,
            &i.bPhysicalWalls,
            &i.bPhysicalCeiling,
            &i.bWayPoints,
            &i.bWayPointsInDeadEnds,
            &i.bLights,
            &i.bMonsterGenerators,
            &i.bMonsterGroups,
            &i.bDoors,
            &i.bItems,
            &i.bLoots,
            &i.bExcludeNpcMonsters,
            &i.bDoorUpsideDown};
}

// The loot and light counts are not in this run: the file holds them after the item prices.
std::array<std::int16_t*, 6> FileCounts(W8LocMazeGenInfo& i) {
    return {&i.nMonsterGenerators, &i.nMonsterGroups, &i.nMonsterLevelMin,
            &i.nMonsterLevelMax,   &i.nItemBundles,   &i.nItemsPerBundle};
}

// The index in this array is the place of the set in the file, and ReadMazeBytes stores its local
// sets back by the same index.
constexpr int kFileSets[] = {MAZE_FEATURE_LIGHT, MAZE_FEATURE_MONSTER, MAZE_FEATURE_ITEM, MAZE_FEATURE_LOOT};
constexpr std::size_t kFileParts = 5;

void I32(vl::ByteWriter& out, std::int32_t v) {
    out.U32(std::uint32_t(v));
}

} // namespace

// The count includes the terminator, so an empty string is stored as 2, 1 and one zero unit, 10
// bytes in all, and a string of two units takes 14.
void WriteMazeString(vl::ByteWriter& out, const std::wstring& text) {
    const std::u16string units = vl::WideToUtf16(text);
    I32(out, 2);
    I32(out, std::int32_t(units.size() + 1));
    for (char16_t u : units)
        out.U16(std::uint16_t(u));
    out.U16(0);
}

bool ReadMazeString(vl::ByteCursor& in, std::wstring& text) {
    text.clear();
    std::int32_t unitSize = 0, count = 0;
    if (!in.ReadI32(unitSize) || !in.ReadI32(count))
        return false;
    if (unitSize < 0 || count < 0)
        return in.Fail(L"a string with unit size " + std::to_wstring(unitSize) + L" and " +
                       std::to_wstring(count) + L" units" + At(in));
    // The count is checked against the data before the product below sizes the read.
    if (!in.CheckCount(std::uint64_t(count), std::size_t(unitSize), L"string units"))
        return false;
    // The units are taken whatever their size, so the cursor stands at the next field even when
    // the text is not decoded and stays empty.
    const std::uint8_t* bytes = in.Take(std::size_t(count) * std::size_t(unitSize));
    if (!bytes)
        return false;
    if (unitSize == 2) {
        std::u16string units;
        for (std::int32_t i = 0; i < count; ++i) {
            // Joining the bytes low first gives the same unit on any host and needs no alignment:
            // 0x41, 0x00 becomes 0x0041.
            const auto u = char16_t(bytes[i * 2] | bytes[i * 2 + 1] << 8);
            if (u == 0)
                break;
            units.push_back(u);
        }
        text = vl::Utf16ToWide(units);
    }
    return true;
}

void WriteMazeCellSet(vl::ByteWriter& out, const MazeCellSet& cells) {
    I32(out, std::int32_t(cells.size()));
    for (const MazeCell& c : cells) {
        I32(out, c.col);
        I32(out, c.row);
    }
}

bool ReadMazeCellSet(vl::ByteCursor& in, MazeCellSet& cells) {
    cells.clear();
    std::int32_t count = 0;
    if (!in.ReadI32(count))
        return false;
    if (count < 0)
        return in.Fail(L"a cell count of " + std::to_wstring(count) + At(in));
    // Each cell is two 32-bit numbers, 8 bytes, so a count the data cannot hold is refused before
    // the loop starts.
    if (!in.CheckCount(std::uint64_t(count), 8, L"cells"))
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        MazeCell c;
        in.ReadI32(c.col);
        in.ReadI32(c.row);
        cells.insert(c);
    }
    return in.Ok();
}

std::vector<std::uint8_t> WriteMazeBytes(const CW8LocationMazeGen& maze) {
    vl::ByteWriter out;
    const MazeGenInfo& info = maze.m_info;
    I32(out, kMazeFileVersion);
    for (std::int32_t v : {info.nWidth, info.nHeight, info.nMaxExits, info.nMaxRooms, info.nRoomSizeMin,
                           info.nRoomSizeMax, info.nMaxDoorways, info.nSeed})
        I32(out, v);
    out.U8(info.bUseSeed);
    out.U8(info.btPassagePixels);
    out.U8(info.btWallPixels);
    // The count repeats width times height; the reader compares the two and refuses a file where
    // they differ.
    I32(out, std::int32_t(maze.m_pCells.size()));
    out.U16Array(maze.m_pCells.data(), maze.m_pCells.size());
    I32(out, maze.m_nCarvedCount);
    // A separator. The reader consumes it, and the second one below, without comparing the value.
    I32(out, -1);
    // A copy, because the field tables hand out writable pointers and the builder is const here.
    W8LocMazeGenInfo loc = maze.m_locInfo;
    for (float v :
         {loc.fPassageWidth, loc.fWallHeight, loc.fWallThickness, loc.fDoorwayWidth, loc.fDoorwayHeight})
        out.F32(v);
    for (std::uint8_t* flag : FileFlags(loc))
        out.U8(*flag);
    for (std::int16_t* count : FileCounts(loc))
        out.U16(std::uint16_t(*count));
    I32(out, loc.nItemPriceMin);
    I32(out, loc.nItemPriceMax);
    out.U16(std::uint16_t(loc.nLoots));
    out.U16(std::uint16_t(loc.nLights));
    I32(out, loc.nLightPosition);
    I32(out, loc.nLightHeight);
    out.F32(loc.fLightRadius);
    out.F32(loc.fLightIntensity);
    for (float c : loc.fLightColor)
        out.F32(c);
    out.F32(loc.fLightWallOffset);
    out.F32(loc.fLightCeilingOffset);
    I32(out, loc.nDoorLocation);
    I32(out, loc.nDoorObject);
    for (std::size_t i = 0; i < kFileParts; ++i)
        loc.parts[i].Write(out.Append(MazePartTexturing::kSize));
    I32(out, -1);
    WriteMazeString(out, maze.m_strChestBody);
    WriteMazeString(out, maze.m_strChestLid);
    out.F32(maze.m_origin.x);
    out.F32(maze.m_origin.y);
    out.F32(maze.m_origin.z);
    for (int kind : kFileSets)
        WriteMazeCellSet(out, *maze.PreferredSet(kind));
    return out.Take();
}

// The single reads are not checked one by one; a failure is kept by the cursor and looked at
// before the builder is changed.
bool ReadMazeBytes(CW8LocationMazeGen& maze, const std::uint8_t* data, std::size_t size,
                   const std::wstring& name, std::wstring& error) {
    vl::ByteCursor in(data, size, name);
    // Everything is read into copies first and applied only when the whole file is sound.
    MazeGenInfo info = maze.m_info;
    W8LocMazeGenInfo loc = maze.m_locInfo;
    std::int32_t version = 0, separator = 0, cellCount = 0, carved = 0;
    in.ReadI32(version); // any version is read the same way
    for (std::int32_t* v : {&info.nWidth, &info.nHeight, &info.nMaxExits, &info.nMaxRooms, &info.nRoomSizeMin,
                            &info.nRoomSizeMax, &info.nMaxDoorways, &info.nSeed})
        in.ReadI32(*v);
    in.ReadU8(info.bUseSeed);
    in.ReadU8(info.btPassagePixels);
    in.ReadU8(info.btWallPixels);
    // Taken before the cell count is read, so both messages below point at the place where that
    // count starts.
    const std::wstring sizeAt = At(in);
    in.ReadI32(cellCount);
    if (in.Ok() && (info.nWidth < 1 || info.nHeight < 1 || info.nWidth > MazeGenInfo::kMaxSide ||
                    info.nHeight > MazeGenInfo::kMaxSide))
        in.Fail(L"a maze of " + std::to_wstring(info.nWidth) + L" x " + std::to_wstring(info.nHeight) +
                L" cells (1 to " + std::to_wstring(MazeGenInfo::kMaxSide) + L" a side)" + sizeAt);
    // The product is formed in 64 bits, and since both sides are at least 1 here, a negative count
    // cannot match it.
    if (in.Ok() && std::int64_t(cellCount) != std::int64_t(info.nWidth) * info.nHeight)
        in.Fail(std::to_wstring(cellCount) + L" cells for a maze of " + std::to_wstring(info.nWidth) +
                L" x " + std::to_wstring(info.nHeight) + sizeAt);
    std::vector<std::uint16_t> cells;
    if (in.CheckCount(std::uint64_t(cellCount), 2, L"cells")) {
        cells.resize(std::size_t(cellCount));
        for (std::uint16_t& c : cells)
            in.ReadU16(c);
    }
    in.ReadI32(carved);
    in.ReadI32(separator);
    for (float* v :
         {&loc.fPassageWidth, &loc.fWallHeight, &loc.fWallThickness, &loc.fDoorwayWidth, &loc.fDoorwayHeight})
        in.ReadF32(*v);
    for (std::uint8_t* flag : FileFlags(loc))
        in.ReadU8(*flag);
    for (std::int16_t* count : FileCounts(loc))
        in.ReadI16(*count);
    in.ReadI32(loc.nItemPriceMin);
    in.ReadI32(loc.nItemPriceMax);
    in.ReadI16(loc.nLoots);
    in.ReadI16(loc.nLights);
    in.ReadI32(loc.nLightPosition);
    in.ReadI32(loc.nLightHeight);
    in.ReadF32(loc.fLightRadius);
    in.ReadF32(loc.fLightIntensity);
    for (float& c : loc.fLightColor)
        in.ReadF32(c);
    in.ReadF32(loc.fLightWallOffset);
    in.ReadF32(loc.fLightCeilingOffset);
    in.ReadI32(loc.nDoorLocation);
    in.ReadI32(loc.nDoorObject);
    // A record that cannot be taken leaves its part as it was in the copy; the check further down
    // then refuses the file.
    for (std::size_t i = 0; i < kFileParts; ++i)
        if (const std::uint8_t* record = in.Take(MazePartTexturing::kSize))
            loc.parts[i] = MazePartTexturing::Read(record);
    in.ReadI32(separator);
    std::wstring body, lid;
    ReadMazeString(in, body);
    ReadMazeString(in, lid);
    vl::Vec3 origin;
    in.ReadF32(origin.x);
    in.ReadF32(origin.y);
    in.ReadF32(origin.z);
    std::array<MazeCellSet, 4> sets;
    for (MazeCellSet& set : sets)
        ReadMazeCellSet(in, set);
    // Up to here only locals were filled, so returning now leaves the builder unchanged.
    if (!in.Ok()) {
        error = in.Error();
        return false;
    }
    // One coordinate that is infinite or not a number resets the whole origin rather than refusing
    // the file.
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z))
        origin = {};
    info.Bound();
    loc.Bound();
    maze.m_info = info;
    // The sides and the cell count passed the checks above, the same ones SetGrid makes, so its
    // result needs no test. The carved count is taken from the file, not recounted.
    maze.SetGrid(info.nWidth, info.nHeight, std::move(cells), carved);
    maze.m_locInfo = loc;
    maze.m_strChestBody = body;
    maze.m_strChestLid = lid;
    maze.m_origin = origin;
    for (std::size_t i = 0; i < sets.size(); ++i)
        *maze.PreferredSet(kFileSets[i]) = std::move(sets[i]);
    maze.ResetUsage();
    return true;
}

bool SaveMazeFile(const CW8LocationMazeGen& maze, const std::filesystem::path& path, std::wstring& error) {
    const std::vector<std::uint8_t> bytes = WriteMazeBytes(maze);
    return vl::WriteFileAtomic(path, bytes.data(), bytes.size(), &error);
}

// A failure to get the size is not reported here: the read that follows then gives the error text.
// A file of exactly the limit is still accepted.
bool LoadMazeFile(CW8LocationMazeGen& maze, const std::filesystem::path& path, std::wstring& error) {
    std::error_code ec;
    const auto length = std::filesystem::file_size(path, ec);
    if (!ec && length > kMaxMazeFileSize) {
        error = path.wstring() + L": " + std::to_wstring(length) + L" bytes is too large for a maze file";
        return false;
    }
    std::vector<std::uint8_t> bytes;
    if (!vl::ReadWholeFile(path, bytes, &error))
        return false;
    return ReadMazeBytes(maze, bytes.data(), bytes.size(), path.wstring(), error);
}
