#include "render/W83DSettings.h"

#include "ui/RegistryBinary.h"

#include <algorithm>
#include <cstring>

namespace {

const wchar_t* const kKey = L"VL3DDeviceManager\\";
const wchar_t* const kValue = L"Settings";

void PutInt(std::uint8_t* p, std::int32_t v) {
    const std::uint32_t u = std::uint32_t(v);
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(u >> (8 * i));
}

std::int32_t GetInt(const std::uint8_t* p) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= std::uint32_t(p[i]) << (8 * i);
    return std::int32_t(u);
}

void PutFloat(std::uint8_t* p, float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    PutInt(p, std::int32_t(u));
}

float GetFloatAt(const std::uint8_t* p) {
    const std::uint32_t u = std::uint32_t(GetInt(p));
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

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
    std::array<std::uint8_t, kSize> b{};
    PutInt(&b[0], vertexProcessing);
    PutInt(&b[4], depthFormat);
    PutInt(&b[8], renderSystem);
    PutFloat(&b[12], red);
    PutFloat(&b[16], green);
    PutFloat(&b[20], blue);
    PutFloat(&b[24], alpha);
    std::copy(reserved.begin(), reserved.end(), b.begin() + 28);
    return b;
}

void W83DSettings::FromBytes(const std::uint8_t* b) {
    const W83DSettings defaults;
    vertexProcessing = GetInt(&b[0]);
    depthFormat = GetInt(&b[4]);
    renderSystem = GetInt(&b[8]);
    red = GetFloatAt(&b[12]);
    green = GetFloatAt(&b[16]);
    blue = GetFloatAt(&b[20]);
    alpha = GetFloatAt(&b[24]);
    std::copy(b + 28, b + kSize, reserved.begin());
    if (alpha == 0.0f) {
        red = defaults.red;
        green = defaults.green;
        blue = defaults.blue;
        alpha = defaults.alpha;
    }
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
        instance.loaded = true;
        LoadW83DSettings();
    }
    return instance.settings;
}

void LoadW83DSettings() {
    Instance& instance = TheInstance();
    instance.loaded = true;
    std::array<std::uint8_t, W83DSettings::kSize> bytes{};
    if (GetRegBinarySize(kKey, kValue) != W83DSettings::kSize)
        return;
    if (!ReadRegBinary(kKey, kValue, bytes.data(), bytes.size()))
        return;
    instance.settings.FromBytes(bytes.data());
}

void SaveW83DSettings() {
    const auto bytes = GetW83DSettings().ToBytes();
    WriteRegBinary(kKey, kValue, bytes.data(), bytes.size());
}

void SetW83DSettings(std::int32_t vertexProcessing, std::int32_t depthFormat, std::int32_t renderSystem, float red,
                     float green, float blue, float alpha) {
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
