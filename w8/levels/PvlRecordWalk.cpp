#include "w8/levels/PvlRecordWalk.h"

#include "app/ValueHelpers.h"
#include "platform/ByteOrder.h"
#include "platform/FormatW.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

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

std::string FieldText(const std::uint8_t* field, std::size_t size) {
    const auto* end = static_cast<const std::uint8_t*>(std::memchr(field, 0, size));
    return std::string(reinterpret_cast<const char*>(field), end ? std::size_t(end - field) : size);
}

bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool SetFieldText(std::uint8_t* field, std::size_t size, const std::wstring& text) {
    std::vector<char> buffer(size, 0);
    const bool whole = WideToNarrow(buffer.data(), size, text.c_str());
    std::memset(field, 0, size);
    std::memcpy(field, buffer.data(), std::strlen(buffer.data()));
    return whole;
}

bool SetFieldBytes(std::uint8_t* field, std::size_t size, const std::string& text) {
    if (text.size() + 1 > size)
        return false;
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), text.size());
    return true;
}

} // namespace pvl
