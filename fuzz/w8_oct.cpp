// The OCT level reader on arbitrary bytes: it must refuse or read (repairing what is damaged), never read
// outside the input. A file read whole writes back to bytes that read again to the same bytes; then edits
// chosen by the input's last bytes run over what was read, and the result must still write and read back.

#include "platform/MessageBox.h"
#include "w8/levels/W8LevelOCT.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

std::vector<std::uint8_t> WriteOrAbort(const CW8LevelOCT& oct) {
    std::vector<std::uint8_t> bytes;
    std::wstring why;
    bool repacked = false;
    if (!oct.Write(bytes, why, repacked))
        return {};
    CW8LevelOCT again;
    std::vector<std::uint8_t> second;
    if (!again.SetBuffer(bytes) || again.NeedsRebuild() || !again.Write(second, why, repacked) ||
        second != bytes)
        std::abort();
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        vl::SetMessageBoxHandler(
            [](const std::wstring&, const std::wstring&, unsigned) { return vl::kIdOk; });
        return true;
    }();
    (void)quiet;
    CW8LevelOCT oct;
    if (!oct.SetBuffer(std::vector<std::uint8_t>(data, data + size)))
        return 0;
    if (!oct.NeedsRebuild())
        WriteOrAbort(oct);
    // Edits: the last bytes of the input pick them. Registering faces costs time in proportion to the
    // grid, so large inputs are only read and written.
    const std::uint8_t* pick = data + (size > 16 ? size - 16 : 0);
    const std::size_t picks = size > 65536 ? 0 : size > 16 ? 16 : size;
    for (std::size_t k = 0; k < picks; ++k) {
        const std::uint8_t b = pick[k];
        const std::int32_t faces = oct.PhysFaceCount();
        switch (b % 8) {
        case 0: {
            W8Box box;
            // A long thin level keeps the grid small: 65 x 17 x 18 cells.
            box.min = {float(b) * 10, 0, 0};
            box.max = {float(b) * 10 + 3000, 10, 100};
            oct.RebuildGrid(box);
            break;
        }
        case 1: {
            std::int32_t a = 0, n = 0, i = 0, f = 0;
            oct.CheckPhysFaces(a, n, i, f, nullptr);
            break;
        }
        case 2: {
            W8OctPhysFace face = MakeNewPhysFace();
            const std::int32_t p = oct.AddPhysPoint({float(b) * 20, 10, 10}, true);
            const std::int32_t q = oct.AddPhysPoint({float(b) * 20 + 300, 10, 10}, true);
            const std::int32_t r = oct.AddPhysPoint({float(b) * 20, 10, 400}, true);
            for (int c = 0; c < 3; ++c)
                face.SetI32(W8OctPhysFaceLayout::kPoints, c == 0 ? p : c == 1 ? q : r, c);
            face.SetI32(W8OctPhysFaceLayout::kFlags, (b & 16) ? W8OctPhysFaceLayout::kWalkable : 0);
            oct.AppendPhysFaces(&face, &face + 1, nullptr);
            break;
        }
        case 3:
            if (faces > 0)
                oct.DeletePhysFaces({std::int32_t(b) % faces}, nullptr);
            break;
        case 4:
            if (faces > 0) {
                W8OctPhysFace face = oct.GetPhysFaces()[std::size_t(b % faces)];
                face.SetI32(W8OctPhysFaceLayout::kFlags,
                            face.I32(W8OctPhysFaceLayout::kFlags) ^ W8OctPhysFaceLayout::kWalkable);
                oct.SetPhysFace(std::int32_t(b) % faces, face);
            }
            break;
        case 5:
            oct.OnObjectInserted(b % 3, {0}, b & 1);
            break;
        case 6:
            oct.MeshBits().Insert(b % 4, true);
            oct.RemoveUnusedPoints();
            break;
        default:
            oct.ReversePhysFaces({std::int32_t(b) % (faces + 1)});
            break;
        }
    }
    if (!oct.NeedsRebuild())
        WriteOrAbort(oct);
    return 0;
}
