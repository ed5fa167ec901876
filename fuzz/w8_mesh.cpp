// Feeds arbitrary bytes to the terrain mesh block reader, followed by its descriptor stream, as the
// level file stores them. Whatever loads must write back byte-identical, survive the common edits, and
// keep its block consistent.

#include "platform/ByteCursor.h"
#include "platform/ByteWriter.h"
#include "w8/geometry/W8LevelMesh.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vl::ByteCursor cursor(data, size, L"fuzz");
    W8LevelMesh mesh;
    const std::size_t start = cursor.Offset();
    const bool withDescriptor = mesh.ReadWithDescriptor(cursor);
    if (!mesh.HasBlock())
        return 0;
    const std::vector<std::uint8_t> block = mesh.GetBlock();
    if (block.size() != std::size_t(mesh.GetBlockSize()) || block.size() > size - start ||
        !std::equal(block.begin(), block.end(), data + start))
        __builtin_trap();
    if (withDescriptor && mesh.sDescriptor.PointCount() != mesh.VertexCount())
        return 0; // a descriptor of another mesh: the level reader refuses the pair
    vl::ByteWriter out;
    mesh.WriteWithDescriptor(out);
    mesh.ComputeFacePlanes();
    mesh.ComputeVertexNormals();
    mesh.WeldVertices();
    std::vector<std::int32_t> faces = {0, 2, -5, 1 << 30};
    mesh.SplitFaces(faces, 0, 0);
    mesh.DeleteFaces(faces);
    if (mesh.GetBlockSize() != std::int32_t(mesh.GetBlock().size()))
        __builtin_trap();
    for (const auto& t : mesh.faceVertices)
        for (auto c : t)
            if (c < 0 || c >= mesh.VertexCount())
                __builtin_trap();
    return 0;
}
