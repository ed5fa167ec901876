#pragma once
// printf-style formatting in the dialect of the Windows C run-time, which the program's string tables
// are written for.
//
// In a wide format (FormatW) %s and %c take wide text, %S and %C narrow text; in a narrow format
// (FormatA) the other way round. %hs/%hc are always narrow, %ls/%ws/%lc/%wc always wide. Narrow text
// meets wide text through the ANSI code page (platform/CodePage.h). Supported: %d %i %u %x %X %o %c %C
// %s %S %f %F %e %E %g %G %a %A %p %%, flags - + space 0 #, width and precision (also *), length
// modifiers hh h l ll L w j z t I I32 I64.
//
// Numbers are written with a decimal point whatever the process locale.
//
// Formats come from string tables at run time, so nothing a format says can make this read past the
// arguments or misread one:
// - each argument carries its kind; a string where a number is expected prints 0, a number where a
//   string is expected prints "(null)", numbers of the other kind (int for %f, double for %i) are
//   converted; strings print by their real width whatever %s/%S says;
// - a conversion whose argument is missing prints nothing;
// - %n is never honoured: it takes its argument and writes nothing;
// - an unknown conversion is copied as it stands; widths and precisions are limited to 4096.
// Integers are converted to the width the length modifier names, as the run-time reads them: no modifier
// (or l, I32) is 32 bits, so an int64 given to %i prints truncated to int; h is 16 bits, hh 8, ll/I64/I
// and j z t are 64. %c with the value 0 writes nothing (a terminator has no place inside a string).
// %p writes the pointer as 16 upper-case hex digits.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>
#include <type_traits>

namespace vl {

// One argument reduced to what a conversion can use.
struct FormatArg {
    enum class Kind : std::uint8_t { Signed, Unsigned, Float, Wide, Narrow, Pointer };

    Kind kind = Kind::Signed;
    std::int64_t i = 0;         // Signed
    std::uint64_t u = 0;        // Unsigned, Pointer
    double f = 0.0;             // Float
    const void* text = nullptr; // Wide, Narrow; null prints "(null)"
    std::size_t length = 0;     // Wide, Narrow: characters, without a terminator
};

std::wstring FormatWArgs(std::wstring_view format, const FormatArg* args, std::size_t count);
std::string FormatAArgs(std::string_view format, const FormatArg* args, std::size_t count);

namespace detail {

template <class T> inline constexpr bool kAlwaysFalse = false;

template <class C> FormatArg TextArg(const C* text, std::size_t length) {
    FormatArg arg;
    arg.kind = std::is_same_v<C, wchar_t> ? FormatArg::Kind::Wide : FormatArg::Kind::Narrow;
    arg.text = text;
    arg.length = length;
    return arg;
}

inline std::size_t TextLength(const char* text) {
    return text ? std::strlen(text) : 0;
}
inline std::size_t TextLength(const wchar_t* text) {
    return text ? std::wcslen(text) : 0;
}

template <class T> FormatArg ToFormatArg(const T& value) {
    using D = std::remove_cv_t<T>;
    FormatArg arg;
    if constexpr (std::is_array_v<D>) {
        using E = std::remove_cv_t<std::remove_extent_t<D>>;
        static_assert(std::is_same_v<E, char> || std::is_same_v<E, wchar_t>,
                      "only char and wchar_t arrays can be formatted");
        // A fixed buffer need not be terminated: stop at its end.
        std::size_t length = 0;
        while (length < std::extent_v<D> && value[length] != E(0))
            ++length;
        return TextArg<E>(value, length);
    } else if constexpr (std::is_enum_v<D>) {
        return ToFormatArg(static_cast<std::underlying_type_t<D>>(value));
    } else if constexpr (std::is_integral_v<D>) {
        if constexpr (std::is_signed_v<D>) {
            arg.kind = FormatArg::Kind::Signed;
            arg.i = static_cast<std::int64_t>(value);
        } else {
            arg.kind = FormatArg::Kind::Unsigned;
            arg.u = static_cast<std::uint64_t>(value);
        }
        return arg;
    } else if constexpr (std::is_floating_point_v<D>) {
        arg.kind = FormatArg::Kind::Float;
        arg.f = static_cast<double>(value);
        return arg;
    } else if constexpr (std::is_same_v<D, const wchar_t*> || std::is_same_v<D, wchar_t*> ||
                         std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
        return TextArg(static_cast<std::add_const_t<std::remove_pointer_t<D>>*>(value), TextLength(value));
    } else if constexpr (std::is_same_v<D, std::wstring> || std::is_same_v<D, std::wstring_view> ||
                         std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) {
        return TextArg(value.data(), value.size());
    } else if constexpr (std::is_same_v<D, std::nullptr_t>) {
        arg.kind = FormatArg::Kind::Pointer;
        return arg;
    } else if constexpr (std::is_pointer_v<D>) {
        using E = std::remove_cv_t<std::remove_pointer_t<D>>;
        static_assert(!std::is_same_v<E, char16_t> && !std::is_same_v<E, char32_t>,
                      "convert UTF-16/UTF-32 text to std::wstring before formatting it");
        arg.kind = FormatArg::Kind::Pointer;
        arg.u = reinterpret_cast<std::uintptr_t>(value);
        return arg;
    } else {
        static_assert(kAlwaysFalse<T>, "FormatW/FormatA take numbers, strings and pointers only");
        return arg;
    }
}

} // namespace detail

template <class... Args> std::wstring FormatW(const std::wstring& format, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> packed{detail::ToFormatArg(args)...};
    return FormatWArgs(format, packed.data(), packed.size());
}

template <class... Args> std::string FormatA(const std::string& format, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> packed{detail::ToFormatArg(args)...};
    return FormatAArgs(format, packed.data(), packed.size());
}

} // namespace vl
