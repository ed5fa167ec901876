/*
 * Expands printf-style format strings over an array of tagged arguments, with one template serving
 * wide and narrow output. A scan copies plain text, reads each conversion's flags, width,
 * precision and length modifier into a small record, then switches on the conversion letter.
 * Numbers and pointers are rebuilt as a narrow format and handed to snprintf under the "C" locale,
 * while text and characters are converted to the output's character type and padded here. One
 * cursor over the arguments serves both * values and conversions, so the parts of a conversion
 * must be parsed in the order they are written.
 */
#include "platform/FormatW.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <locale.h>
#include <vector>

namespace vl {

namespace {

constexpr int kMaxWidth = 4096;

// The "C" locale, made once, so numbers never pick up the decimal comma of the process locale.
locale_t CLocale() {
    // A function-local static is initialised once even when several threads arrive together. If
    // newlocale fails the handle is zero, and ScopedCLocale then leaves the current locale in
    // place.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

// Switches the locale for the current scope. uselocale affects the calling thread alone, so other
// threads keep their own locale meanwhile.
class ScopedCLocale {
public:
    ScopedCLocale() {
        if (locale_t c = CLocale(); c != locale_t(0))
            m_previous = uselocale(c);
    }
    ~ScopedCLocale() {
        // A zero m_previous means the constructor switched nothing, so there is nothing to
        // restore.
        if (m_previous != locale_t(0))
            uselocale(m_previous);
    }
    // A copy would restore the previous locale a second time, possibly after other code had set a
    // new one.
    ScopedCLocale(const ScopedCLocale&) = delete;
    ScopedCLocale& operator=(const ScopedCLocale&) = delete;

private:
    locale_t m_previous = locale_t(0);
};

// What one conversion said, numbers already taken from * arguments.
struct Conversion {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool zero = false;
    bool alternate = false;
    int width = 0;
    int precision = -1; // none
    int bits = 32;      // integer width the length modifier names
    int charWidth = 0;  // -1 narrow (h), +1 wide (l, w), 0 as the conversion letter says
};

// Reads an argument as a 64-bit integer. Unsigned values and pointers keep their bit pattern, so
// 2^64-1 becomes -1 here and FormatInteger gets the original back by casting to unsigned. Floats
// truncate toward zero (3.9 gives 3), and text gives 0.
std::int64_t SignedValue(const FormatArg& arg) {
    switch (arg.kind) {
    case FormatArg::Kind::Signed:
        return arg.i;
    case FormatArg::Kind::Unsigned:
    case FormatArg::Kind::Pointer:
        return static_cast<std::int64_t>(arg.u);
    case FormatArg::Kind::Float:
        if (std::isnan(arg.f))
            return 0;
        // The bounds are -2^63 and 2^63. Casting a double outside the int64 range is undefined, so
        // such values are clamped first. The upper test needs >= because 2^63 itself is already
        // one past the largest int64.
        if (arg.f <= -9.2233720368547758e18)
            return std::numeric_limits<std::int64_t>::min();
        if (arg.f >= 9.2233720368547758e18)
            return std::numeric_limits<std::int64_t>::max();
        return static_cast<std::int64_t>(arg.f);
    case FormatArg::Kind::Wide:
    case FormatArg::Kind::Narrow:
        break;
    }
    return 0;
}

// The counterpart of SignedValue for the floating conversions. Integers beyond 2^53 may be
// rounded, since a double has no more bits of precision than that.
double FloatValue(const FormatArg& arg) {
    switch (arg.kind) {
    case FormatArg::Kind::Float:
        return arg.f;
    case FormatArg::Kind::Signed:
        return double(arg.i);
    case FormatArg::Kind::Unsigned:
    case FormatArg::Kind::Pointer:
        return double(arg.u);
    case FormatArg::Kind::Wide:
    case FormatArg::Kind::Narrow:
        break;
    }
    return 0.0;
}

// printf with the "C" locale, into a narrow string.
template <class... Values> std::string CFormat(const char* format, Values... values) {
    ScopedCLocale cLocale;
    char small[128];
    // snprintf returns the length the full result needs, even when it had to cut it. A result of
    // 127 characters fits with its terminator; one of 128 takes the second pass into a buffer of
    // 129.
    const int size = std::snprintf(small, sizeof(small), format, values...);
    if (size < 0)
        return {};
    if (std::size_t(size) < sizeof(small))
        return std::string(small, std::size_t(size));
    std::vector<char> large(std::size_t(size) + 1);
    std::snprintf(large.data(), large.size(), format, values...);
    return std::string(large.data(), std::size_t(size));
}

// The conversion rebuilt for the C library, with width and precision as numbers.
std::string CSpec(const Conversion& conv, const char* lengthAndConversion) {
    std::string out = "%";
    if (conv.left)
        out += '-';
    if (conv.plus)
        out += '+';
    if (conv.space)
        out += ' ';
    if (conv.zero)
        out += '0';
    if (conv.alternate)
        out += '#';
    // Zero stands for no width and is left out. Precision differs: 0 is a real request and is
    // written as ".0", while -1 leaves it out. Left, width 8, precision 3 and "lld" give
    // "%-8.3lld".
    if (conv.width > 0)
        out += std::to_string(conv.width);
    if (conv.precision >= 0)
        out += '.' + std::to_string(conv.precision);
    out += lengthAndConversion;
    return out;
}

// Narrows the value to the width in conv.bits, then prints it through a 64-bit conversion, so the
// "ll" in the rebuilt format must match the type passed. With %hhd, 300 becomes 44; with %u, -1
// becomes 4294967295; with %hx, -1 becomes ffff. A width of 64 matches no case and keeps the value
// whole.
std::string FormatInteger(const Conversion& conv, char conversion, const FormatArg& arg) {
    const std::int64_t raw = SignedValue(arg);
    if (conversion == 'd' || conversion == 'i') {
        long long value = raw;
        switch (conv.bits) {
        case 8:
            value = static_cast<std::int8_t>(raw);
            break;
        case 16:
            value = static_cast<std::int16_t>(raw);
            break;
        case 32:
            value = static_cast<std::int32_t>(raw);
            break;
        }
        return CFormat(CSpec(conv, "lld").c_str(), value);
    }
    unsigned long long value = static_cast<std::uint64_t>(raw);
    switch (conv.bits) {
    case 8:
        value = static_cast<std::uint8_t>(raw);
        break;
    case 16:
        value = static_cast<std::uint16_t>(raw);
        break;
    case 32:
        value = static_cast<std::uint32_t>(raw);
        break;
    }
    const char conversionText[] = {'l', 'l', conversion, '\0'};
    return CFormat(CSpec(conv, conversionText).c_str(), value);
}

std::string FormatFloat(const Conversion& conv, char conversion, const FormatArg& arg) {
    // No length modifier is passed on: the value is a double, and an L would make snprintf read a
    // long double.
    const char conversionText[] = {conversion, '\0'};
    return CFormat(CSpec(conv, conversionText).c_str(), FloatValue(arg));
}

// Text arguments print the address of their characters. Just the left flag and the width are
// carried over from the format; the precision is replaced by two digits per pointer byte, which
// supplies the leading zeros. With 8-byte pointers, %20p puts four spaces before the 16 digits.
std::string FormatPointer(const Conversion& conv, const FormatArg& arg) {
    std::uint64_t value = arg.u;
    if (arg.kind == FormatArg::Kind::Wide || arg.kind == FormatArg::Kind::Narrow)
        value = reinterpret_cast<std::uintptr_t>(arg.text);
    else if (arg.kind != FormatArg::Kind::Pointer)
        value = static_cast<std::uint64_t>(SignedValue(arg));
    Conversion hex;
    hex.left = conv.left;
    hex.width = conv.width;
    hex.precision = int(2 * sizeof(void*));
    return CFormat(CSpec(hex, "llX").c_str(), static_cast<unsigned long long>(value));
}

// The formatter, written once for wide and narrow output.
template <class CharT> class Formatter {
public:
    using String = std::basic_string<CharT>;
    using View = std::basic_string_view<CharT>;

    // The argument array is borrowed and must outlive Run. An object serves one Run, which moves
    // the output away and leaves the argument cursor advanced.
    Formatter(const FormatArg* args, std::size_t count) : m_args(args), m_count(count) {}

    String Run(View format) {
        std::size_t i = 0;
        const std::size_t n = format.size();
        while (i < n) {
            const CharT c = format[i];
            if (c != CharT('%')) {
                m_out.push_back(c);
                ++i;
                continue;
            }
            // Remembers the percent sign so that an unknown or cut-off conversion can be copied
            // from its beginning.
            const std::size_t start = i++;
            if (i < n && format[i] == CharT('%')) {
                m_out.push_back(CharT('%'));
                ++i;
                continue;
            }
            Conversion conv;
            // The order fixes which argument goes where: %*.*f takes the width, then the
            // precision, then the value.
            ParseFlags(format, i, conv);
            ParseWidth(format, i, conv);
            ParsePrecision(format, i, conv);
            ParseLength(format, i, conv);
            // The format ended before a conversion letter, so "abc%-5" comes out unchanged.
            if (i >= n) {
                m_out.append(format.substr(start));
                break;
            }
            const CharT conversion = format[i++];
            // Arguments already taken for * stay taken: "%*y %d" with 5 and 7 gives "%*y 7".
            if (!Convert(conversion, conv))
                m_out.append(format.substr(start, i - start));
        }
        return std::move(m_out);
    }

private:
    const FormatArg* Take() { return m_next < m_count ? &m_args[m_next++] : nullptr; }

    static bool IsDigit(CharT c) { return c >= CharT('0') && c <= CharT('9'); }

    static int ReadNumber(View format, std::size_t& i) {
        int value = 0;
        while (i < format.size() && IsDigit(format[i])) {
            // Capping after each digit keeps the product from overflowing however long the digit
            // run is: 9999 becomes 4096, and another 9 makes 40969, which is capped again. With no
            // digits the result is 0 and i does not move.
            value = std::min(kMaxWidth, value * 10 + int(format[i] - CharT('0')));
            ++i;
        }
        return value;
    }

    int StarValue() {
        const FormatArg* arg = Take();
        if (arg == nullptr)
            return 0;
        const std::int64_t value = SignedValue(*arg);
        // Clamped as 64 bits before narrowing to int, so a huge argument cannot wrap. The
        // symmetric range lets ParseWidth negate the result.
        return int(std::max<std::int64_t>(-kMaxWidth, std::min<std::int64_t>(kMaxWidth, value)));
    }

    void ParseFlags(View format, std::size_t& i, Conversion& conv) {
        // In the switch, continue moves on to the next flag; the default case falls out to the
        // break below, which ends the loop. Leading zeros are consumed here, so %05d is the 0 flag
        // with width 5.
        for (; i < format.size(); ++i) {
            switch (format[i]) {
            case CharT('-'):
                conv.left = true;
                continue;
            case CharT('+'):
                conv.plus = true;
                continue;
            case CharT(' '):
                conv.space = true;
                continue;
            case CharT('0'):
                conv.zero = true;
                continue;
            case CharT('#'):
                conv.alternate = true;
                continue;
            default:
                break;
            }
            break;
        }
    }

    void ParseWidth(View format, std::size_t& i, Conversion& conv) {
        if (i < format.size() && format[i] == CharT('*')) {
            ++i;
            const int width = StarValue();
            // A negative * width means left alignment: -8 acts like "-8" in the format.
            if (width < 0)
                conv.left = true;
            conv.width = width < 0 ? -width : width;
        } else {
            conv.width = ReadNumber(format, i);
        }
    }

    void ParsePrecision(View format, std::size_t& i, Conversion& conv) {
        if (i >= format.size() || format[i] != CharT('.'))
            return;
        ++i;
        if (i < format.size() && format[i] == CharT('*')) {
            ++i;
            const int precision = StarValue();
            // A negative * precision counts as none given, unlike a bare "." which ReadNumber
            // turns into 0.
            conv.precision = precision < 0 ? -1 : precision;
        } else {
            conv.precision = ReadNumber(format, i);
        }
    }

    static bool Follows(View format, std::size_t i, const char* text) {
        for (; *text != '\0'; ++text, ++i) {
            if (i >= format.size() || format[i] != CharT(*text))
                return false;
        }
        return true;
    }

    void ParseLength(View format, std::size_t& i, Conversion& conv) {
        if (i >= format.size())
            return;
        if (Follows(format, i, "I64") || Follows(format, i, "ll")) {
            conv.bits = 64;
            i += Follows(format, i, "ll") ? 2 : 3;
        } else if (Follows(format, i, "I32")) {
            conv.bits = 32;
            i += 3;
        } else if (Follows(format, i, "hh")) {
            conv.bits = 8;
            conv.charWidth = -1;
            i += 2;
        } else {
            switch (format[i]) {
            case CharT('h'):
                conv.bits = 16;
                conv.charWidth = -1;
                break;
            case CharT('l'):
            case CharT('w'):
                conv.bits = 32; // long is 32 bits on the run-time's platform
                conv.charWidth = 1;
                break;
            case CharT('I'):
            case CharT('j'):
            case CharT('z'):
            case CharT('t'):
                conv.bits = 64;
                break;
            case CharT('L'):
                break;
            default:
                // Not a modifier: i stays put so that Run reads this character as the conversion
                // letter.
                return;
            }
            ++i;
        }
    }

    // False for an unknown conversion, which the caller copies as it stands.
    bool Convert(CharT conversion, const Conversion& conv) {
        switch (conversion) {
        // Reached when something stands between the two signs, as in "%5%"; Run handles a plain
        // "%%" itself.
        case CharT('%'):
            m_out.push_back(CharT('%'));
            return true;
        case CharT('d'):
        case CharT('i'):
        case CharT('u'):
        case CharT('x'):
        case CharT('X'):
        case CharT('o'):
            // A missing argument still returns true; returning false would make Run copy the
            // conversion text into the output.
            if (const FormatArg* arg = Take())
                AppendAscii(FormatInteger(conv, char(conversion), *arg));
            return true;
        case CharT('f'):
        case CharT('F'):
        case CharT('e'):
        case CharT('E'):
        case CharT('g'):
        case CharT('G'):
        case CharT('a'):
        case CharT('A'):
            if (const FormatArg* arg = Take())
                AppendAscii(FormatFloat(conv, char(conversion), *arg));
            return true;
        case CharT('p'):
            if (const FormatArg* arg = Take())
                AppendAscii(FormatPointer(conv, *arg));
            return true;
        case CharT('c'):
        case CharT('C'):
            if (const FormatArg* arg = Take())
                AppendChar(conv, IsWide(conversion == CharT('c'), conv), *arg);
            return true;
        case CharT('s'):
        case CharT('S'):
            if (const FormatArg* arg = Take())
                AppendText(conv, *arg);
            return true;
        case CharT('n'):
            // The argument is consumed so that later conversions stay matched with theirs.
            Take(); // never written through
            return true;
        default:
            return false;
        }
    }

    // Whether %c (lower case) or %C means a wide character, the modifier first.
    static bool IsWide(bool lowerCase, const Conversion& conv) {
        if (conv.charWidth != 0)
            return conv.charWidth > 0;
        const bool wideFormat = std::is_same_v<CharT, wchar_t>;
        // Lower case follows the format's own type and upper case the opposite: %c is wide in a
        // wide format and narrow in a narrow one, %C the reverse.
        return lowerCase == wideFormat;
    }

    void AppendAscii(const std::string& text) { m_out.append(text.begin(), text.end()); }

    void AppendPadded(const Conversion& conv, const String& text) {
        const std::size_t width = std::size_t(conv.width);
        // The comparison guards the unsigned subtraction, which would wrap for text longer than
        // the width. Width counts units of the output type, so in narrow output it counts bytes.
        const std::size_t padding = text.size() < width ? width - text.size() : 0;
        if (conv.left) {
            m_out += text;
            m_out.append(padding, CharT(' '));
        } else {
            // The run-time pads text with zeros too when the 0 flag is given.
            m_out.append(padding, conv.zero ? CharT('0') : CharT(' '));
            m_out += text;
        }
    }

    static String FromWide(std::wstring_view text) {
        // The branch must be chosen at compile time, since WideToAnsi's result does not convert to
        // the wide String.
        if constexpr (std::is_same_v<CharT, wchar_t>)
            return String(text);
        else
            return WideToAnsi(text);
    }

    static String FromNarrow(std::string_view text) {
        if constexpr (std::is_same_v<CharT, wchar_t>)
            return AnsiToWide(text);
        else
            return String(text);
    }

    // Text arguments and the value 0 leave the text empty, but the width still applies: %3c with 0
    // writes three spaces. The narrow form keeps the low byte, so 0x141 prints as 0x41, "A".
    void AppendChar(const Conversion& conv, bool wide, const FormatArg& arg) {
        String text;
        if (arg.kind != FormatArg::Kind::Wide && arg.kind != FormatArg::Kind::Narrow) {
            const std::int64_t value = SignedValue(arg);
            if (!wide) {
                const char byte = char(value & 0xFF);
                if (byte != '\0')
                    text = FromNarrow(std::string_view(&byte, 1));
            } else if (value != 0) {
                // Surrogates and values outside the Unicode range are not characters, so they are
                // replaced by U+FFFD.
                const bool valid = value > 0 && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
                const wchar_t c = valid ? wchar_t(value) : wchar_t(0xFFFD);
                text = FromWide(std::wstring_view(&c, 1));
            }
        }
        AppendPadded(conv, text);
    }

    // The argument's kind, not the letter or modifier, decides how its characters are read. Its
    // stored length bounds the read, so no terminator is needed.
    void AppendText(const Conversion& conv, const FormatArg& arg) {
        String text;
        if (arg.kind == FormatArg::Kind::Wide && arg.text != nullptr) {
            text = FromWide(std::wstring_view(static_cast<const wchar_t*>(arg.text), arg.length));
        } else if (arg.kind == FormatArg::Kind::Narrow && arg.text != nullptr) {
            text = FromNarrow(std::string_view(static_cast<const char*>(arg.text), arg.length));
        } else {
            for (const char* p = "(null)"; *p != '\0'; ++p)
                text.push_back(CharT(*p));
        }
        // Precision cuts the converted text before padding: %5.2s of "abcd" gives three spaces and
        // "ab". The "(null)" text is cut in the same way.
        if (conv.precision >= 0 && text.size() > std::size_t(conv.precision))
            text.resize(std::size_t(conv.precision));
        AppendPadded(conv, text);
    }

    const FormatArg* m_args;
    std::size_t m_count;
    // Shared by * values and conversions; Take moves it forward and stops at m_count.
    std::size_t m_next = 0;
    String m_out;
};

} // namespace

// Each call builds a fresh Formatter, so no cursor or output carries over between calls.
std::wstring FormatWArgs(std::wstring_view format, const FormatArg* args, std::size_t count) {
    return Formatter<wchar_t>(args, count).Run(format);
}

std::string FormatAArgs(std::string_view format, const FormatArg* args, std::size_t count) {
    return Formatter<char>(args, count).Run(format);
}

} // namespace vl
