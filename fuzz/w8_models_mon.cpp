// Feeds arbitrary bytes to the ".mon" reader and its load-time mirroring and conversion.

#include "w8/models/W8Model.h"
#include "w8/models/W8MonModel.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    W8MonModel mon;
    if (!mon.Load(std::vector<std::uint8_t>(data, data + size), L"fuzz", 44, 1))
        return 0;
    mon.FindAttachmentVertex(1);
    mon.DumpText();
    W8Model model;
    if (std::int64_t(mon.Pao().GetFrameCount()) * mon.Pao().GetVertexCount(0) < 1000000)
        mon.ToGeometry(model);
    return 0;
}
