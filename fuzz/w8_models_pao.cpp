// Feeds arbitrary bytes to the PAO block reader, then to the conversion and the frame edits: whatever
// parses must convert and edit safely, and must parse again after each edit.

#include "w8/models/W8Model.h"
#include "w8/models/W8PaoBlock.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::int32_t kind = data[0] & 1 ? 44 : 17;
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    W8PaoBlock pao(kind);
    if (!pao.Parse(bytes, 0, kind))
        return 0;
    W8Model model;
    if (std::int64_t(pao.GetFrameCount()) * pao.GetVertexCount(0) < 1000000) {
        pao.ToGeometry(model);
        pao.RecomputeFrameBoxes({});
    }
    pao.GetLightSources();
    pao.FrameIntervalMs();
    pao.Mirror(2);
    pao.SyncFrameBoxes();
    pao.DeleteFrame(0);
    pao.AddTransformBlock(W8Transform{});
    pao.SetAttachments({{1, 0}});
    pao.ClearLightSources();
    pao.RemoveUnusedMaterials();
    if (pao.IsParsed() && !pao.Reparse())
        __builtin_trap();
    return 0;
}
