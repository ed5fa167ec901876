/*
 * Holds one settings record for the whole process and carries it to and from a fixed-size registry
 * value. The first GetW83DSettings call loads it, and saving and setting go through that call, so
 * they always work on the loaded record. FromBytes repairs bad fields one by one instead of
 * refusing the record.
 */
#include "render/W83DSettings.h"

#include "ui/RegistryBinary.h"

#include <algorithm>

namespace {

const wchar_t* const kKey = L"VL3DDeviceManager\\";
const wchar_t* const kValue = L"Settings";

struct Instance {
    W83DSettings settings;
    bool loaded = false;
};

Instance& TheInstance() {
    static Instance instance;
    return instance;
}

} // namespace

std::array<std::uint8_t, W83DSettings::kSize> W83DSettings::ToBytes() const {
    namespace L = W83DSettingsLayout;
    std::array<std::uint8_t, kSize> b{};
    RecordView v(b.data(), b.size());
    v.SetInt(L::kVertexProcessing, vertexProcessing);
    v.SetInt(L::kDepthFormat, depthFormat);
    v.SetInt(L::kRenderSystem, renderSystem);
    // This order must match the indexes FromBytes reads: element k lies at byte 12 + 4k, so alpha
    // is at 24.
    const float colour[] = {red, green, blue, alpha};
    for (int k = 0; k < L::kColour.count; ++k)
        v.SetFloat(L::kColour, colour[k], k);
    std::copy(reserved.begin(), reserved.end(), b.begin() + L::kReserved.offset);
    return b;
}

// The caller must supply all 72 bytes, as no length is passed.
void W83DSettings::FromBytes(const std::uint8_t* b) {
    namespace L = W83DSettingsLayout;
    const W83DSettings defaults;
    const RecordView v(b, kSize);
    vertexProcessing = std::int32_t(v.GetInt(L::kVertexProcessing));
    depthFormat = std::int32_t(v.GetInt(L::kDepthFormat));
    renderSystem = std::int32_t(v.GetInt(L::kRenderSystem));
    red = v.GetFloat(L::kColour, 0);
    green = v.GetFloat(L::kColour, 1);
    blue = v.GetFloat(L::kColour, 2);
    alpha = v.GetFloat(L::kColour, 3);
    const std::uint8_t* kept = v.GetBytes(L::kReserved);
    std::copy(kept, kept + L::kReserved.size, reserved.begin());
    // All four parts are replaced together: a stored 1, 0, 0 with alpha 0 becomes 0.3, 0, 0.3 with
    // alpha 1.
    if (alpha == 0.0f) {
        red = defaults.red;
        green = defaults.green;
        blue = defaults.blue;
        alpha = defaults.alpha;
    }
    // The 16 that the settings form stores when no radio is checked is not accepted here, so it
    // comes back as 64 on the next load.
    if (vertexProcessing != 32 && vertexProcessing != 64 && vertexProcessing != 128)
        vertexProcessing = defaults.vertexProcessing;
    if (std::find(kW83DDepthFormats.begin(), kW83DDepthFormats.end(), depthFormat) == kW83DDepthFormats.end())
        depthFormat = defaults.depthFormat;
    if (renderSystem != kRenderDirect3D && renderSystem != kRenderOpenGL)
        renderSystem = defaults.renderSystem;
}

W83DSettings& GetW83DSettings() {
    Instance& instance = TheInstance();
    if (!instance.loaded) {
        // A failed load counts as well, so the defaults stay and the registry is not asked again
        // on every call.
        instance.loaded = true;
        LoadW83DSettings();
    }
    return instance.settings;
}

void LoadW83DSettings() {
    Instance& instance = TheInstance();
    instance.loaded = true;
    std::array<std::uint8_t, W83DSettings::kSize> bytes{};
    // The size is compared first so that only a value exactly as long as the buffer is read into
    // it.
    if (GetRegBinarySize(kKey, kValue) != W83DSettings::kSize)
        return;
    if (!ReadRegBinary(kKey, kValue, bytes.data(), bytes.size()))
        return;
    instance.settings.FromBytes(bytes.data());
}

void SaveW83DSettings() {
    // Going through the getter loads the stored record first if nothing has yet, so its reserved
    // bytes survive the write.
    const auto bytes = GetW83DSettings().ToBytes();
    WriteRegBinary(kKey, kValue, bytes.data(), bytes.size());
}

// The values are taken as given; the range checks run only when a record is loaded.
void SetW83DSettings(std::int32_t vertexProcessing, std::int32_t depthFormat, std::int32_t renderSystem,
                     float red, float green, float blue, float alpha) {
    W83DSettings& s = GetW83DSettings();
    s.vertexProcessing = vertexProcessing;
    s.depthFormat = depthFormat;
    s.renderSystem = renderSystem;
    s.red = red;
    s.green = green;
    s.blue = blue;
    s.alpha = alpha;
    SaveW83DSettings();
}
