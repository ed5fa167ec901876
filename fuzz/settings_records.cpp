// The small fixed records the editor reads back from its profile store and its model files: a dialog's
// placement (and its move onto a screen), a list's column order and widths, the location editor's and the
// map editor's view settings, and the header of a key track. The first byte picks the record, the rest is
// it. Whatever the bytes, what is read must write back as bytes that read again to the same values.

#include "fuzz/FuzzSupport.h"
#include "platform/ByteCursor.h"
#include "platform/ByteWriter.h"
#include "ui/ListColumns.h"
#include "ui/RegistryBinary.h"
#include "ui/WindowPlacement.h"
#include "w7/maps/MapViewData.h"
#include "w8/geometry/W8KeyTrackHeader.h"
#include "w8/location/W8LocationEditorModel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void Check(bool ok) {
    if (!ok)
        __builtin_trap();
}

void Placement(const std::uint8_t* data, std::size_t size) {
    WindowPlacement placement;
    const bool read = placement.Decode(data, size);
    Check(read == (size == WindowPlacement::kSize && data[0] == 44 && !data[1] && !data[2] && !data[3]));
    if (!read)
        return;
    const auto bytes = placement.Encode();
    WindowPlacement again;
    Check(again.Decode(bytes.data(), bytes.size()) && again == placement);
    // The stored rectangle moved onto a screen (one work area, or two side by side), whenever it had to
    // move and has a size of its own: its caption lies on one area, it is no taller than that area and
    // no wider than all areas together.
    const std::vector<std::vector<PlacementRect>> screens = {
        {{0, 0, 1366, 728}}, {{0, 0, 1920, 1050}, {1920, 0, 3200, 1024}}, {{-1280, -200, 0, 824}}};
    for (const std::vector<PlacementRect>& areas : screens) {
        const PlacementRect moved = MovePlacementOnScreen(placement.normal, areas);
        if (moved == placement.normal || placement.normal.right <= placement.normal.left ||
            placement.normal.bottom <= placement.normal.top)
            continue;
        const std::int64_t desktop = std::int64_t(areas.back().right) - areas.front().left;
        const bool onOne = std::any_of(areas.begin(), areas.end(), [&](const PlacementRect& area) {
            return moved.top >= area.top && moved.bottom <= area.bottom && moved.left < area.right &&
                   moved.right > area.left;
        });
        Check(onOne && std::int64_t(moved.right) - moved.left <= desktop);
    }
}

void ListColumns(const std::uint8_t* data, std::size_t size) {
    // The stored value as the profile store holds it; the column count comes with it.
    WriteRegBinary(L"ListsData\\Fuzz", L"ColumnOrder", data, size);
    for (std::size_t columns : {size / 4, size / 4 + 1, std::size_t(1)}) {
        std::vector<std::int32_t> values = {7};
        const bool read = LoadListColumnValues(L"Fuzz", L"ColumnOrder", columns, values);
        Check(read == (size && size % 4 == 0 && size / 4 == columns));
        Check(read ? values.size() == columns : values == std::vector<std::int32_t>{7});
        if (read && IsColumnPermutation(values))
            for (std::int32_t column : values)
                Check(column >= 0 && std::size_t(column) < columns);
    }
}

bool Finite(const vl::Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

void LocationSettings(const std::uint8_t* data, std::size_t size) {
    const W8LocationEditorSettings settings = W8LocationEditorSettings::FromBytes({data, data + size});
    Check(settings.lastTab >= 0 && settings.lastTab < W8LocationEditorSettings::kTabCount);
    Check(std::isfinite(settings.viewDistance) && std::isfinite(settings.moveStep) &&
          std::isfinite(settings.rotationStep) && settings.rotationStep > 0);
    Check(Finite(settings.cameraPosition) && Finite(settings.viewDirection) && Finite(settings.upVector) &&
          Finite(settings.rightVector));
    const std::vector<std::uint8_t> bytes = settings.ToBytes();
    Check(bytes.size() == W8LocationEditorSettings::kSize);
    Check(W8LocationEditorSettings::FromBytes(bytes).ToBytes() == bytes);
}

void MapSettings(const std::uint8_t* data, std::size_t size) {
    const W7MapViewData view = W7MapViewData::FromBytes(data, size);
    const auto bytes = view.ToBytes();
    if (size == W7MapViewData::kSize)
        Check(std::equal(bytes.begin(), bytes.end(), data));
    else
        Check(bytes == W7MapViewData{}.ToBytes());
}

void KeyTrack(const std::uint8_t* data, std::size_t size) {
    vl::ByteCursor cursor(data, size);
    W8KeyTrackHeader header;
    const bool read = header.Read(cursor);
    Check(read == (size >= W8KeyTrackHeader::kSize));
    if (!read)
        return;
    vl::ByteWriter writer;
    header.Write(writer);
    Check(writer.Bytes().size() == W8KeyTrackHeader::kSize &&
          std::equal(writer.Bytes().begin(), writer.Bytes().end(), data));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::UsePrivateProfile();
    if (size < 1)
        return 0;
    const std::uint8_t* record = data + 1;
    const std::size_t length = size - 1;
    switch (data[0] % 5) {
    case 0:
        Placement(record, length);
        break;
    case 1:
        ListColumns(record, length);
        break;
    case 2:
        LocationSettings(record, length);
        break;
    case 3:
        MapSettings(record, length);
        break;
    default:
        KeyTrack(record, length);
        break;
    }
    return 0;
}
