#include "app/W8StringRoles.h"

#include <algorithm>

#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"

namespace {

constexpr W8StringRoleTable kDefaultStarts = {
    39,   628,  644,  676,  721,  733, 738, 1066, 1087, 1113, 1289, 1307, 1311, 1330, 1400, 1441,
    1464, 1560, 1598, 1783, 2296, 766, 791, 795,  798,  1372, 941,  167,  808,  1655, 1433, 1437};

} // namespace

const W8StringRoleTable& DefaultW8StringRoleStarts() {
    return kDefaultStarts;
}

std::int64_t W8StringRoleLength(const W8StringRoleTable& starts, int role, std::int64_t listSize) {
    if (role < 0 || role >= kW8StringRoleCount)
        return 0;
    const std::int64_t start = starts[std::size_t(role)];
    std::int64_t end = listSize;
    // Roles may lie inside others (the magic spheres are skills too), so the role that follows in the
    // table bounds it; only where that one starts lower does the nearest start above count.
    if (role + 1 < kW8StringRoleCount && starts[std::size_t(role) + 1] > start)
        end = std::min<std::int64_t>(end, starts[std::size_t(role) + 1]);
    else
        for (std::int32_t other : starts)
            if (other > start && other < end)
                end = other;
    return end > start ? end - start : 0;
}

std::wstring GetW8StringRoleName(int role) {
    return LoadResStringPart(kIdsRoleNames, role);
}

int ParseW8StringRoles(const std::vector<std::uint8_t>& file, W8StringRoleTable& starts) {
    // The file is UTF-16 units; the numbers are plain digits, so each unit is read whole.
    std::size_t units = file.size() / 2;
    auto unit = [&](std::size_t i) { return char16_t(file[2 * i] | (file[2 * i + 1] << 8)); };
    std::size_t at = 0;
    int read = 0;
    while (read < kW8StringRoleCount) {
        while (at < units && unit(at) != u'$')
            ++at;
        if (at >= units)
            break;
        std::size_t close = at + 1;
        while (close < units && unit(close) != u'$')
            ++close;
        if (close >= units)
            break;
        // Leading digits only; anything else reads as 0. Long digit runs stop before they overflow.
        std::int64_t value = 0;
        for (std::size_t i = at + 1; i < close && unit(i) >= u'0' && unit(i) <= u'9' && value < 100000000;
             ++i)
            value = value * 10 + (unit(i) - u'0');
        starts[std::size_t(read++)] = std::int32_t(value);
        at = close + 1;
    }
    return read;
}

std::vector<std::uint8_t> BuildW8StringRolesFile(const W8StringRoleTable& starts) {
    std::vector<std::uint8_t> bytes;
    for (int role = 0; role < kW8StringRoleCount; ++role) {
        std::wstring entry =
            vl::FormatW(L"%s\t=$%i$", GetW8StringRoleName(role), int(starts[std::size_t(role)]));
        for (wchar_t c : entry) {
            bytes.push_back(std::uint8_t(c & 0xFF));
            bytes.push_back(std::uint8_t((c >> 8) & 0xFF));
        }
    }
    return bytes;
}
