// Feeds arbitrary bytes to the mesh block reader in each container layout, then to the queries and the
// edits: whatever parses must be safe to read and change, and an edited block must parse again.

#include "w8/models/W8MeshBlock.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const MeshBlockLayout layout{(data[0] & 1) != 0, (data[0] & 2) != 0, (data[0] & 4) != 0};
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    W8MeshBlock block;
    if (!block.Parse(bytes, 0, layout))
        return 0;
    std::vector<vl::Vec3> points(std::size_t(block.GetFrameCount()) * std::size_t(block.VertexCount()));
    if (points.size() < 1000000)
        block.ExpandVertices(points.data(), -1, block.GetFrameCount(), block.VertexCount(), nullptr, 0, 0, {},
                             1.0f, 14);
    std::array<vl::Vec3, 3> corners;
    for (std::int32_t i = 0; i < block.FaceCount() && i < 64; ++i)
        block.GetFacePoints(i, corners);
    block.GetExtent();
    block.GetAttachments();
    block.SortFacesByMaterial();
    block.Mirror(1);
    block.RemoveUnusedMaterials();
    block.DeleteFaces({0}, nullptr);
    block.InsertFrames(0, 1, -1);
    block.DeleteFrame(0);
    if (block.IsParsed() && !block.Reparse())
        __builtin_trap();
    return 0;
}
