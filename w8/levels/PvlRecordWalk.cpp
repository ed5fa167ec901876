#include "w8/levels/PvlRecordWalk.h"

#include "platform/ByteOrder.h"
#include "platform/FormatW.h"

#include <algorithm>
#include <cctype>

namespace pvl {

std::size_t MeasureCamera(const std::uint8_t* d, std::size_t available, std::wstring& why) {
    if (available < kCameraHeadSize) {
        why = L"a camera record is cut short";
        return 0;
    }
    const auto keys = std::int32_t(vl::LoadU32(d + kCameraKeyCountOffset));
    if (keys < 0 || std::uint64_t(keys) > (available - kCameraHeadSize) / kCameraKeySize) {
        why = vl::FormatW(L"a camera gives %i keys, more than its bytes hold", keys);
        return 0;
    }
    return kCameraHeadSize + kCameraKeySize * std::size_t(keys);
}

bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace pvl
