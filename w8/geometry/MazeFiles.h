#pragma once
// Maze files (".vlmaze"): one designed maze with its structure parameters and cells, the 3D and entity
// settings of the W8 maze builder, the chest object paths, the origin and the preferred cells. The
// program's own format, little-endian. Reading is checked first and applied only when the whole file is
// sound, so a refused file leaves the builder as it was; writing replaces the file atomically.

#include "platform/ByteCursor.h"
#include "platform/ByteWriter.h"
#include "w8/geometry/W8LocationMazeGen.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

constexpr std::int32_t kMazeFileVersion = 1;
// Files larger than this cannot be mazes this program wrote.
constexpr std::size_t kMaxMazeFileSize = 64u << 20;

// A string: unit size (2), unit count with the terminator, then the UTF-16 units.
void WriteMazeString(vl::ByteWriter& out, const std::wstring& text);
// Any unit size is consumed; only a unit size of 2 gives text (up to the first zero unit).
bool ReadMazeString(vl::ByteCursor& in, std::wstring& text);
// A cell set: count, then (column, row) pairs in set order.
void WriteMazeCellSet(vl::ByteWriter& out, const MazeCellSet& cells);
bool ReadMazeCellSet(vl::ByteCursor& in, MazeCellSet& cells);

std::vector<std::uint8_t> WriteMazeBytes(const CW8LocationMazeGen& maze);
// False with a message naming the data and the offset when the bytes are not a whole maze; the builder
// is then unchanged.
bool ReadMazeBytes(CW8LocationMazeGen& maze, const std::uint8_t* data, std::size_t size,
                   const std::wstring& name, std::wstring& error);

bool SaveMazeFile(const CW8LocationMazeGen& maze, const std::filesystem::path& path, std::wstring& error);
bool LoadMazeFile(CW8LocationMazeGen& maze, const std::filesystem::path& path, std::wstring& error);
