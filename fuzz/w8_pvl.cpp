// The PVL level reader on arbitrary bytes: it must refuse or read, never read outside the input; what it
// reads must write back to bytes it reads again to the same image, and the name services and the
// lighting must cope with whatever records it accepted.

#include "fuzz/FuzzSupport.h"
#include "w8/levels/W8LevelPVL.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SilenceMessageBoxes();
    CW8LevelPVL pvl;
    if (!pvl.SetBuffer(std::vector<std::uint8_t>(data, data + size)))
        return 0;
    const std::vector<std::uint8_t> written = pvl.BuildFileBytes();
    CW8LevelPVL again;
    if (!again.SetBuffer(written) || again.BuildFileBytes() != written)
        std::abort();
    int kind = 0;
    pvl.FindEntityByName("door", kind);
    PvlNameSet variables;
    pvl.CollectVariableNames(variables);
    pvl.MatchVariableName("gate1", kind);
    pvl.ReplaceTriggerReferences("lamp1", "lamp2");
    pvl.RenameLevelCodeInTriggers(1);
    std::string name = "lamp";
    pvl.MakeUniqueLightName(name);
    pvl.GetTerrainBounds();
    // Lighting is quadratic in the input; keep it to inputs of a few kilobytes.
    if (size < 8192 && !pvl.Lights().empty())
        pvl.ApplyLight(pvl.Lights().front(), true, nullptr, -1);
    return 0;
}
