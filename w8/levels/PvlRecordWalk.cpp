/*
 * Measures variable-length camera records before their keys are used and compares record names
 * without regard to case.
 */
#include "w8/levels/PvlRecordWalk.h"

#include "platform/ByteOrder.h"
#include "platform/FormatW.h"

#include <algorithm>
#include <cctype>

namespace pvl {

std::size_t MeasureCamera(const std::uint8_t* d, std::size_t available, std::wstring& error) {
    namespace C = W8PvlCameraLayout;
    if (available < C::kSize) {
        error = vl::FormatW(L"a camera record is cut short: %u of %u bytes", unsigned(available),
                            unsigned(C::kSize));
        return 0;
    }
    const std::int64_t keys = RecordView(d, C::kSize).GetInt(C::kKeyCount);
    // Dividing the remaining bytes avoids an overflow from a huge key count. With 103 bytes
    // available, (103 - 47) / 28 allows 2 keys and the record measures 103; a count of 3 is
    // refused.
    if (keys < 0 || std::uint64_t(keys) > (available - C::kSize) / C::kKeySize) {
        error = vl::FormatW(L"a camera gives %i keys, more than its %u bytes hold", int(keys),
                            unsigned(available - C::kSize));
        return 0;
    }
    return C::kSize + C::kKeySize * std::size_t(keys);
}

bool SameName(const std::string& a, const std::string& b) {
    // The sizes are compared first, so std::equal cannot read past the end of b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace pvl
