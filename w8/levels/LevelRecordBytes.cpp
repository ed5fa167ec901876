/*
 * Text helpers for the level records: one formats a vector for display, the other numbers a copied
 * name by editing its digits as text.
 */
#include "w8/levels/LevelRecordBytes.h"

#include "platform/FormatW.h"

#include <cctype>

namespace w8rec {

std::wstring FormatVec(vl::Vec3 v) {
    return vl::FormatW(L"{%.4f, %.4f, %.4f}", double(v.x), double(v.z), double(v.y));
}

bool IncrementNumberedName(std::string& name, std::size_t maxLength) {
    std::size_t digits = name.size();
    // The cast matters because isdigit is undefined for negative char values.
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1])))
        --digits;
    const std::string stem = name.substr(0, digits);
    std::string number = name.substr(digits);
    if (number.empty()) {
        number = "1";
    } else {
        // Decimal increment on the text, so a long run cannot overflow.
        int i = int(number.size()) - 1;
        while (i >= 0 && number[std::size_t(i)] == '9')
            number[std::size_t(i--)] = '0';
        // Every digit was a 9 and is now 0, so a leading 1 is added: "Door99" becomes "Door100",
        // while "Door09" becomes "Door10".
        if (i < 0)
            number.insert(number.begin(), '1');
        else
            ++number[std::size_t(i)];
    }
    // Checked before the name is assigned, so a refusal leaves it untouched.
    if (stem.size() + number.size() > maxLength)
        return false;
    name = stem + number;
    return true;
}

} // namespace w8rec
