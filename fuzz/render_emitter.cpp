// Feeds arbitrary particle-system records, birth vertices and frame times to the particle simulation.

#include "render/W83DParticleEmitter.h"
#include "render/W83DRecordingDevice.h"

#include <cstddef>
#include <cstdint>
#include <span>

// Cuts the input into a particle-system record and a remainder that serves at once as vertex
// bytes, count, stride, frame numbers and frame times, then runs setup, buffer creation and up to
// six updates, trapping when the particle count leaves the range from 0 to the capacity.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8)
        return 0;
    const std::size_t recordSize = std::min<std::size_t>(size, W8ParticleSystemLayout::kSize);
    const std::span<const std::uint8_t> record(data, recordSize);
    const std::span<const std::uint8_t> rest(data + recordSize, size - recordSize);
    W83DParticleEmitter e;
    // Count and stride need not fit the remainder: 7 vertices at stride 255 would span 1785 bytes.
    const int count = rest.empty() ? 0 : rest[0] % 8;
    const int stride = rest.size() > 1 ? rest[1] : 0;
    e.Setup(record, rest, count, stride);
    W83DRef<W83DRecordingDevice> device(new W83DRecordingDevice(std::make_shared<W83DCallLog>()));
    e.CreateBuffer(*device);
    for (std::size_t i = 0; i < 6 && i < rest.size(); ++i) {
        // Frames run from -1 to 3; byte 5 gives -1.
        e.SetModelFrame(int(rest[i] % 5) - 1);
        e.Update(std::uint32_t(rest[i]) * 37u, i & 1);
        if (e.Count() < 0 || e.Count() > e.Capacity())
            __builtin_trap();
    }
    float d = 0;
    e.PickParticle({0, 0, 0}, {0, 0, 1}, d);
    W83DParticleEmitter copy = e;
    copy.Translate({1, 2, 3});
    copy.Update(16, false);
    device->Log()->clear();
    return 0;
}
