// Feeds arbitrary bytes to the maze file reader. A refused file must leave the maze exactly as it was; an
// accepted one must write back to bytes that read again to the same maze.

#include "w8/geometry/MazeFiles.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static CW8LocationMazeGen maze;
    maze.m_info.nWidth = 5;
    maze.m_info.nHeight = 4;
    maze.m_info.bUseSeed = 1;
    maze.m_info.nSeed = 1;
    maze.Generate();
    const std::vector<std::uint8_t> before = WriteMazeBytes(maze);
    std::wstring error;
    if (!ReadMazeBytes(maze, data, size, L"fuzz", error)) {
        if (error.empty() || WriteMazeBytes(maze) != before)
            __builtin_trap();
        return 0;
    }
    const std::vector<std::uint8_t> written = WriteMazeBytes(maze);
    if (!ReadMazeBytes(maze, written.data(), written.size(), L"again", error) ||
        WriteMazeBytes(maze) != written)
        __builtin_trap();
    maze.Paint();
    return 0;
}
