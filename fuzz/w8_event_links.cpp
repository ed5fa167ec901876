// Feeds a PVL and an STS file, split by the first four bytes, to the event link index: the level is
// scanned with the loot names of the state file and every kind of record is asked for. Nothing may crash,
// and every row names a trigger or object the level has.

#include "platform/ByteOrder.h"
#include "w8/levels/W8EventLinkIndex.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LevelSTS.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4)
        return 0;
    const std::size_t split = std::min<std::size_t>(vl::LoadU32(data), size - 4);
    const std::vector<std::uint8_t> pvlBytes(data + 4, data + 4 + split);
    const std::vector<std::uint8_t> stsBytes(data + 4 + split, data + size);
    CW8LevelPVL pvl;
    CW8LevelSTS sts;
    if (!pvl.Attach(pvlBytes, 0) || !pvl.SetBuffer(pvlBytes))
        return 0;
    const bool stsRead = sts.Attach(stsBytes, 0) && sts.SetBuffer(stsBytes);
    W8EventLinkSources sources;
    sources.levelCount = 1;
    sources.findNpc = [](const std::string& name) { return name.empty() ? -1 : int(name.size()); };
    sources.findLoot = [&](int, const std::string& name) {
        std::string loot;
        return stsRead && sts.FindObjectEntry(name, loot) ? int(loot.size()) : -1;
    };
    W8EventLinkIndex index(sources);
    index.Build();
    index.ScanLevel(0, pvl);
    for (int kind : {1, 4, 5, 8})
        for (std::int32_t id : {0, 1, 5, 82})
            for (const W8EventLinkRow& row : index.Rows(id, kind, false)) {
                const std::int32_t entity = std::int32_t(row.itemData & 0xFFFF);
                const std::int32_t count = row.image == W8EventLinkIndex::kTriggerImage
                                               ? pvl.Triggers().count
                                               : pvl.GetObjectCount(17);
                if (entity >= count)
                    __builtin_trap();
            }
    return 0;
}
