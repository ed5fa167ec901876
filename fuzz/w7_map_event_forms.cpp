// Feeds arbitrary slot fields to the form of every event kind in both games, then arbitrary control
// changes. Whatever the fields hold: nothing crashes, OK never changes the raw type, the raw-type-7 kinds
// keep their kind, and what OK writes reads back as the same form (writing it again changes nothing).

#include "w7/maps/MapEventForms.h"

#include <cstddef>
#include <cstdint>

namespace {

int KindOf(const W7MapEventRecord& r, W7Layout layout) {
    std::uint8_t b[2896] = {};
    W7EventSlots slots{b, layout};
    slots.SetRawType(0, r.rawType);
    slots.SetParam(0, r.param);
    return GetMapEventKind(b, layout, 0);
}

bool Same(const W7MapEventRecord& a, const W7MapEventRecord& b) {
    return a.data1 == b.data1 && a.data2 == b.data2 && a.param == b.param && a.rawType == b.rawType &&
           a.eventId == b.eventId && a.extra == b.extra;
}

void CheckStable(const MapEventForm& form, const W7MapEventRecord& before, const EventFormLimits& limits) {
    W7MapEventRecord written = before;
    if (form.Write(written) != EventFormWrite::Written)
        return;
    if (written.rawType != before.rawType)
        __builtin_trap();
    if (before.rawType == 7 && KindOf(written, form.Layout()) != form.Kind())
        __builtin_trap();
    MapEventForm again(form.Kind(), form.Layout(), written, limits);
    W7MapEventRecord twice = written;
    if (again.Write(twice) != EventFormWrite::Written || !Same(twice, written))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 12)
        return 0;
    const W7Layout layout = data[0] & 1 ? W7Layout::W6 : W7Layout::W7;
    const int kind = 22 + data[1] % 28;
    W7MapEventRecord r;
    r.data1 = std::uint16_t(data[2] | data[3] << 8);
    r.data2 = std::uint16_t(data[4] | data[5] << 8);
    r.param = std::uint16_t(data[6] | data[7] << 8);
    r.extra = data[8];
    r.eventId = data[9];
    r.rawType = std::uint8_t(GetMapEventRawType(kind));
    if (r.rawType == 7 && KindOf(r, layout) != kind)
        return 0; // the slot would open another kind's dialog
    EventFormLimits limits;
    limits.mapCount = 1 + data[10] % 40;
    limits.wallTypes = layout == W7Layout::W6 ? 4 : 8;
    limits.lastDisplayFeature = layout == W7Layout::W6 ? 15 : 17;
    MapEventForm form(kind, layout, r, limits);
    if (!form.HasDialog())
        return 0;
    CheckStable(form, r, limits);
    const auto& controls = form.Controls();
    for (std::size_t at = 11; at + 3 <= size && !controls.empty(); at += 3) {
        const int id =
            data[at] == 255 ? MapEventForm::kEventIdCombo : controls[data[at] % controls.size()].id;
        const int value = std::int16_t(data[at + 1] | data[at + 2] << 8);
        if (value & 0x4000)
            form.Step(id, value & 1);
        else
            form.Change(id, value);
        form.IsEnabled(id);
    }
    CheckStable(form, r, limits);
    return 0;
}
