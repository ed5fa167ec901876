#pragma once
// The 3D settings every render window is created with: render system, Direct3D vertex processing and
// depth-stencil format, and the highlight colour of selected faces. One process-wide record kept as a
// 72-byte binary value "Settings" under the profile key's "VL3DDeviceManager\" key; bytes 28 to 71 are
// reserved and written back as read.

#include "app/RecordLayout.h"

#include <array>
#include <cstdint>

// The stored record.
namespace W83DSettingsLayout {
inline constexpr std::size_t kSize = 72;
inline constexpr RecordField kVertexProcessing{"vertexProcessing", 0, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kDepthFormat{"depthFormat", 4, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kRenderSystem{"renderSystem", 8, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kColour{"colour", 12, 4, 4, RecordFieldKind::F32}; // red, green, blue, alpha
inline constexpr RecordField kReserved{"reserved", 28, 44, 1, RecordFieldKind::Raw};
inline constexpr RecordField kFields[] = {kVertexProcessing, kDepthFormat, kRenderSystem, kColour, kReserved};
static_assert(RecordFieldsFit(kFields, kSize));
} // namespace W83DSettingsLayout

struct W83DSettings {
    static constexpr std::size_t kSize = W83DSettingsLayout::kSize;
    static constexpr std::int32_t kRenderDirect3D = 0, kRenderOpenGL = 1;

    std::int32_t vertexProcessing = 64;
    std::int32_t depthFormat = 75;
    std::int32_t renderSystem = 0;
    float red = 0.3f, green = 0.0f, blue = 0.3f, alpha = 1.0f;
    std::array<std::uint8_t, W83DSettingsLayout::kReserved.size> reserved{};

    // Little-endian record bytes.
    std::array<std::uint8_t, kSize> ToBytes() const;
    // Takes a stored record: an alpha of exactly 0 gives the default colour, and a vertex processing,
    // depth format or render system outside the values the settings dialog offers gives that value's
    // default, so a damaged record cannot make every device creation fail.
    void FromBytes(const std::uint8_t* bytes);
};

// The depth-stencil formats the settings dialog lists, in its order.
inline constexpr std::array<std::int32_t, 12> kW83DDepthFormats = {70, 71, 73, 75,  77,  79,
                                                                   82, 83, 80, 100, 101, 102};

// The instance, loaded from the profile on first use.
W83DSettings& GetW83DSettings();
// Reads the stored record over the instance; a missing value or one of another size leaves it as it is.
void LoadW83DSettings();
void SaveW83DSettings();
// Stores the seven values (the reserved bytes stay) and saves at once.
void SetW83DSettings(std::int32_t vertexProcessing, std::int32_t depthFormat, std::int32_t renderSystem,
                     float red, float green, float blue, float alpha);
