// Feeds arbitrary settings blocks, as the profile store could hold them, through maze generation, the
// preview, clicks, the placement services and the level mesh. Every generated maze must be whole: every
// cell carved and neighbours agreeing on their shared sides; every mesh face must name its own vertices.

#include "w8/geometry/W8LocationMazeGen.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < MazeGenInfo::kSize + W8LocMazeGenInfo::kSize)
        return 0;
    static CW8LocationMazeGen maze;
    maze.m_info = MazeGenInfo::FromBytes(data);
    maze.m_info.bUseSeed = 1;
    maze.m_locInfo = W8LocMazeGenInfo::FromBytes(data + MazeGenInfo::kSize);
    maze.m_locInfo.Bound();
    maze.Generate();
    if (maze.m_nCarvedCount != maze.m_nCellCount)
        __builtin_trap();
    for (int row = 0; row < maze.m_info.nHeight; ++row)
        for (int col = 0; col < maze.m_info.nWidth; ++col) {
            const int cell = maze.GetCell(col, row), east = maze.GetCell(col + 1, row);
            if (!(cell & MAZE_CARVED))
                __builtin_trap();
            if (east != MAZE_OUTSIDE && bool(cell & MAZE_OPEN_E) != bool(east & MAZE_OPEN_W))
                __builtin_trap();
        }
    const std::uint8_t* extra = data + MazeGenInfo::kSize + W8LocMazeGenInfo::kSize;
    const std::size_t clicks = size - MazeGenInfo::kSize - W8LocMazeGenInfo::kSize;
    for (std::size_t i = 0; i + 4 <= clicks && i < 64; i += 4) {
        const int x = extra[i] | extra[i + 1] << 8, y = extra[i + 2] | extra[i + 3] << 8;
        maze.ToggleAtPixel(x, y);
        maze.TogglePreferredCell(x, y, MAZE_FEATURE_ITEM);
    }
    maze.PaintPreview(MAZE_FEATURE_ITEM);
    vl::Vec3 point;
    for (int i = 0; i < 16; ++i)
        maze.GetFeaturePosition(MAZE_FEATURE_ITEM, i % 2, i % 3, 0.5f, point);
    // The mesh grows with the cells; smaller mazes keep the runs quick.
    if (maze.m_nCellCount <= 48 * 48)
        for (const MazeMeshPart& part : maze.BuildGeometryMeshes(clicks > 0 && (extra[0] & 1))) {
            if (part.mesh.faceVertices.size() > std::size_t(CW8LocationMazeGen::kMaxMeshFaces))
                __builtin_trap();
            for (const IndexTriple& face : part.mesh.faceVertices)
                for (std::int32_t v : face)
                    if (v < 0 || std::size_t(v) >= part.mesh.positions.size())
                        __builtin_trap();
        }
    return 0;
}
