#pragma once
// Helpers of the PVL level file for the records it keeps without a view of their own: the camera routes
// (measured against the bytes that remain, so a damaged key count can never make the reader step past
// the end of the file) and the comparison of record names. The fixed-size text fields themselves are
// read and written with FixedTextField.h.

#include "app/RecordLayout.h"
#include "w8/levels/LevelRecordBytes.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace pvl {} // namespace pvl

// A camera route record: this head, then kKeyCount keys (W8PlacementLayout).
namespace W8PvlCameraLayout {
inline constexpr std::size_t kSize = 47;
inline constexpr RecordField kTag{"tag", 0, 1, 4, RecordFieldKind::Raw};           // "CAME"
inline constexpr RecordField kRestSize{"restSize", 4, 4, 1, RecordFieldKind::I32}; // the bytes after it
inline constexpr RecordField kFlag{"flag", 8, 1, 1, RecordFieldKind::U8};          // 1 in a new camera
inline constexpr RecordField kName{"name", 9, 20, 1, RecordFieldKind::Narrow};
inline constexpr RecordField kFloat{"float", 29, 4, 1, RecordFieldKind::F32}; // 15 in a new camera
// The key track head (as W8FrameTrackHeadLayout).
inline constexpr RecordField kTrackByte{"trackByte", 33, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kTrackKind{"trackKind", 34, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kTrackInt{"trackInt", 35, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kTrackStep{"trackStep", 39, 4, 1, RecordFieldKind::F32}; // 1 / key count
inline constexpr RecordField kKeyCount{"keyCount", 43, 4, 1, RecordFieldKind::I32};
inline constexpr RecordField kFields[] = {kTag,       kRestSize,  kFlag,     kName,      kFloat,
                                          kTrackByte, kTrackKind, kTrackInt, kTrackStep, kKeyCount};
static_assert(RecordFieldsFit(kFields, kSize) && kKeyCount.End() == kSize);
static_assert(kKeyCount.offset - kTrackByte.offset == W8FrameTrackHeadLayout::kCount.offset);
inline constexpr std::size_t kKeySize = W8PlacementLayout::kSize;
} // namespace W8PvlCameraLayout

// The environment settings: kSize bytes, and kExtensionSize more when kFlags has kFlagExtension.
namespace W8PvlEnvironmentLayout {
inline constexpr std::size_t kSize = 22;
inline constexpr RecordField kKept0{"kept0", 0, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kNearFog{"nearFog", 1, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kFarFog{"farFog", 5, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kF1{"f1", 9, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kAmbientLight{"ambientLight", 13, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kViewDistance{"viewDistance", 17, 4, 1, RecordFieldKind::F32};
inline constexpr RecordField kFlags{"flags", 21, 1, 1, RecordFieldKind::U8};
inline constexpr RecordField kFields[] = {kKept0,        kNearFog,      kFarFog, kF1,
                                          kAmbientLight, kViewDistance, kFlags};
static_assert(RecordFieldsFit(kFields, kSize) && kFlags.End() == kSize);
inline constexpr std::size_t kExtensionSize = 28;
inline constexpr std::uint8_t kFlagExtension = 0x02;
} // namespace W8PvlEnvironmentLayout

// A named position point.
namespace W8PvlNamedPointLayout {
inline constexpr std::size_t kSize = 157;
inline constexpr RecordField kValid{"valid", 0, 1, 1, RecordFieldKind::U8}; // 1
inline constexpr RecordField kName{"name", 1, 128, 1, RecordFieldKind::Narrow};
inline constexpr RecordField kPlacement{"placement", 129, 28, 1, RecordFieldKind::Raw}; // W8PlacementLayout
inline constexpr RecordField kFields[] = {kValid, kName, kPlacement};
static_assert(RecordFieldsFit(kFields, kSize) && kPlacement.End() == kSize &&
              kPlacement.size == W8PlacementLayout::kSize);
} // namespace W8PvlNamedPointLayout

namespace pvl {

// Size of the camera record at data, or 0 (with why) when its keys do not fit the available bytes.
std::size_t MeasureCamera(const std::uint8_t* data, std::size_t available, std::wstring& error);

// Case-insensitive comparison of two narrow names over their whole length.
bool SameName(const std::string& a, const std::string& b);

} // namespace pvl
