// Feeds arbitrary bytes to the level-file readers (monster file, way points, optimisation table) and the
// loading-screen table. What loads must survive a run of edits chosen by the same bytes and stay a file
// that loads again; an unedited file must be held byte for byte.

#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/StsMonsterRecord.h"
#include "w8/levels/StsTexts.h"
#include "w8/levels/W8LevelRLK.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/levels/W8LevelWPT.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// The first input byte becomes the seed and the rest is offered in turn to the monster file, way
// point and optimisation table readers, then tried as a single monster record and as the
// loading-screen table. Each level object is attached before SetBuffer, and a refused buffer ends
// that helper, so edits run only on an accepted image. The seed picks indices and flags for the
// edits. Afterwards a second object must accept the edited Image(), or the run traps.
void FuzzSts(const std::vector<std::uint8_t>& bytes, std::uint8_t seed) {
    CW8LevelSTS sts;
    sts.Attach({}, 0);
    if (!sts.SetBuffer(bytes))
        return;
    // Runs from -1 to CubeCount() inclusive, so one index on each side of the valid range is asked
    // for as well.
    for (int cube = -1; cube <= sts.CubeCount(); ++cube)
        GetCubePositionText(sts, cube);
    // The seed is shifted to reach below zero: this index spans -1 to 3, the next -2 to 253.
    GetAttitudeName(seed % 5 - 1);
    GetCubeTypeName(seed - 2);
    const int k = seed % 8;
    std::vector<std::uint8_t> removed;
    std::vector<int> changed;
    sts.DeleteMonster(k);
    sts.InsertMonster(k - 2, k % 3, InitStsMonsterRecord(seed & 1), seed & 2);
    sts.DeleteMonsterGroup(k % 4, removed);
    // The count is read after the group deletion above, which may have taken the last group;
    // GroupOffset(0) needs one to exist. The replacement is a copy of group 0 with a single byte
    // changed, so the rest of the record stays as it was.
    if (sts.GroupCount() > 0) {
        const std::size_t g = sts.GroupOffset(0);
        std::vector<std::uint8_t> group(sts.Image().begin() + std::ptrdiff_t(g),
                                        sts.Image().begin() + std::ptrdiff_t(g + W8StsGroupLayout::kSize));
        group[W8StsGroupLayout::kChief.offset] = std::uint8_t(seed);
        sts.SetMonsterGroup(0, group, changed);
    }
    sts.InsertMonsterGroup(k - 4, std::vector<std::uint8_t>(W8StsGroupLayout::kSize, seed));
    sts.InsertItem(k % 3, std::vector<std::uint8_t>(W8StsItemLayout::kSize, 0));
    sts.DeleteItem(k % 2);
    sts.InsertCube(0, std::vector<std::uint8_t>(W8StsCubeLayout::kSize, 'a'));
    sts.DeleteCube(k % 2);
    sts.InsertMongen(0, std::vector<std::uint8_t>(W8StsMongenLayout::kSize, 'b'));
    sts.InsertObjectRecord("t", InitPathConditionsRecord());
    sts.DeleteObjectRecord("t");
    sts.DeleteObjectEntry("t");
    sts.RenameLootTable("a", "b");
    CW8LevelSTS again;
    again.Attach({}, 0);
    if (!again.SetBuffer(sts.Image()))
        __builtin_trap();
}

void FuzzWpt(const std::vector<std::uint8_t>& bytes, std::uint8_t seed) {
    CW8LevelWPT wpt;
    wpt.Attach({}, 0);
    if (!wpt.SetBuffer(bytes))
        return;
    // Has to come before the edits, since the image may rightly differ from the input after them.
    if (wpt.Image() != bytes)
        __builtin_trap();
    // k is 0 to 5, so k - 3 further down runs from -3 to 2 and also tries negative positions.
    const int k = seed % 6;
    std::vector<int> links;
    std::vector<W8WayLink> removed;
    wpt.AddLink({0, std::uint16_t(k), std::uint16_t(k + 1), 0, 0});
    wpt.DeleteLink(k);
    wpt.InsertLink(k, {0, std::uint16_t(k % 3), 1, 0, std::uint16_t(seed)});
    wpt.DeleteWayPoint(k % 3, links, removed);
    wpt.InsertWayPoint(k - 3, {});
    wpt.MoveWayPoint(k, {1, 2, 3});
    wpt.BuildLinkLines();
    CW8LevelWPT again;
    again.Attach({}, 0);
    if (!again.SetBuffer(wpt.Image()))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One byte is enough: it supplies the seed, and the readers then get an empty buffer.
    if (size < 1)
        return 0;
    const std::uint8_t seed = data[0];
    const std::vector<std::uint8_t> bytes(data + 1, data + size);
    FuzzSts(bytes, seed);
    FuzzWpt(bytes, seed);
    CW8LevelRLK rlk;
    rlk.Attach({}, 0);
    // A rebuilt table may be shorter than the bytes it came from, but never longer.
    if (rlk.SetBuffer(bytes) && rlk.BuildFileBytes().size() > bytes.size())
        __builtin_trap();
    // A monster record taken from the bytes: the setters must keep it whole or refuse it.
    std::vector<std::uint8_t> record = bytes;
    // The measured length must equal the whole buffer, so a record with bytes left over is
    // skipped. The same equality is tested after the setters, which may resize the vector.
    if (W8StsMonsterLength(record.data(), record.size()) == record.size()) {
        SetStsMonsterScript(record, seed & 1, L"a.msf", 1, 2);
        SetStsMonsterInfo(record, seed & 2, {1, 2, 3}, {4, 5, 6});
        SetStsMonsterWayPoints(record, std::vector<vl::Vec3>(seed % 5));
        if (W8StsMonsterLength(record.data(), record.size()) != record.size())
            __builtin_trap();
    }
    std::string name;
    ReadLoadingScreenName(bytes, seed % 60, name);
    std::vector<std::uint8_t> out;
    ReplaceLoadingScreenName(bytes, seed % 60, "x", out);
    return 0;
}
