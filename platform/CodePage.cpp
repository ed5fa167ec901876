/*
 * Converts between bytes in a numbered code page, UTF-8, UTF-16 and wide strings holding one code
 * point per wchar_t. UTF-8 and UTF-16 are handled by the code here; other pages go through iconv
 * descriptors that each thread opens on first use and keeps. Input that does not convert is
 * replaced, by U+FFFD in wide, UTF-8 and UTF-16 output and by '?' in other code pages, and
 * WideToNarrowCp also reports it through its result. The Ansi functions apply one process-wide
 * page, which SetAnsiCodePage changes only after checking that it can be used.
 */
#include "platform/CodePage.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <map>
#include <utility>

namespace vl {

// The iconv calls below read and write wchar_t buffers directly as WCHAR_T, and the UTF-16 code
// stores values above 0xFFFF in a single wchar_t, so a 2-byte wchar_t would break both.
static_assert(sizeof(wchar_t) == 4, "wide text is assumed to hold whole code points (UCS-4)");

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

struct CodePageName {
    int codePage;
    const char* iconvName;
};

// Windows code page numbers and the glibc iconv names of the same tables.
constexpr CodePageName kCodePages[] = {
    {437, "CP437"},        {737, "CP737"},        {775, "CP775"},         {850, "CP850"},
    {852, "CP852"},        {855, "CP855"},        {857, "CP857"},         {860, "CP860"},
    {861, "CP861"},        {862, "CP862"},        {863, "CP863"},         {864, "CP864"},
    {865, "CP865"},        {866, "CP866"},        {869, "CP869"},         {874, "CP874"},
    {932, "CP932"},        {936, "CP936"},        {949, "CP949"},         {950, "CP950"},
    {1250, "CP1250"},      {1251, "CP1251"},      {1252, "CP1252"},       {1253, "CP1253"},
    {1254, "CP1254"},      {1255, "CP1255"},      {1256, "CP1256"},       {1257, "CP1257"},
    {1258, "CP1258"},      {10000, "MACINTOSH"},  {20127, "ASCII"},       {20866, "KOI8-R"},
    {21866, "KOI8-U"},     {28591, "ISO-8859-1"}, {28592, "ISO-8859-2"},  {28593, "ISO-8859-3"},
    {28594, "ISO-8859-4"}, {28595, "ISO-8859-5"}, {28596, "ISO-8859-6"},  {28597, "ISO-8859-7"},
    {28598, "ISO-8859-8"}, {28599, "ISO-8859-9"}, {28603, "ISO-8859-13"}, {28605, "ISO-8859-15"},
    {51932, "EUC-JP"},     {54936, "GB18030"},
};

// Returns null for a number that is not in the table; IconvCache::Get turns that into kInvalid.
const char* IconvName(int codePage) {
    for (const CodePageName& entry : kCodePages) {
        if (entry.codePage == codePage)
            return entry.iconvName;
    }
    return nullptr;
}

// Windows maps the five bytes that 1252 leaves undefined to the C1 controls of the same value and back;
// iconv refuses them. Game text that holds one of them keeps it through a round trip.
bool IsCp1252Hole(std::uint32_t value) {
    return value == 0x81 || value == 0x8D || value == 0x8F || value == 0x90 || value == 0x9D;
}

// Open descriptors, per thread because a descriptor carries conversion state. They are reset before
// every use.
class IconvCache {
public:
    ~IconvCache() {
        for (auto& [key, cd] : m_open) {
            if (cd != kInvalid)
                iconv_close(cd);
        }
    }

    // Null-like kInvalid when iconv cannot open the pair.
    iconv_t Get(int codePage, bool toWide) {
        // The direction is part of the key because an iconv descriptor converts one way only.
        const auto key = std::make_pair(codePage, toWide);
        auto found = m_open.find(key);
        if (found == m_open.end()) {
            const char* name = IconvName(codePage);
            iconv_t cd = kInvalid;
            if (name != nullptr)
                cd = toWide ? iconv_open("WCHAR_T", name) : iconv_open(name, "WCHAR_T");
            // A failed open is stored as well, so an unsupported page is not looked up and opened
            // again on every call.
            found = m_open.emplace(key, cd).first;
        }
        // With all buffers null, iconv only returns the descriptor to its initial state, so an
        // earlier conversion that stopped midway cannot affect the next one.
        if (found->second != kInvalid)
            iconv(found->second, nullptr, nullptr, nullptr, nullptr);
        return found->second;
    }

    static inline const iconv_t kInvalid = reinterpret_cast<iconv_t>(-1);

private:
    std::map<std::pair<int, bool>, iconv_t> m_open;
};

// Each thread gets its own cache, whose destructor closes the descriptors when the thread ends.
// The returned descriptors must not be handed to another thread.
IconvCache& Cache() {
    thread_local IconvCache cache;
    return cache;
}

// Shared by all threads, unlike the descriptors, hence atomic.
std::atomic<int> gAnsiCodePage{kCodePageAnsiDefault};

// Fallback for a page iconv cannot open. The cast to unsigned char matters where char is signed:
// byte 0xE9 would otherwise be negative and pass as below 0x80.
std::wstring AsciiToWide(std::string_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (char c : text)
        out.push_back(static_cast<unsigned char>(c) < 0x80 ? wchar_t(c) : kReplacement);
    return out;
}

// Appends one byte for each wide character and returns false if any had to become '?'. The test
// against 0 is there because wchar_t can be signed.
bool WideToAscii(std::wstring_view text, std::string& out) {
    bool ok = true;
    for (wchar_t c : text) {
        if (c >= 0 && c < 0x80) {
            out.push_back(char(c));
        } else {
            out.push_back('?');
            ok = false;
        }
    }
    return ok;
}

// Expects a scalar value, which WideToUtf8Checked makes sure of. The lead byte carries the top
// bits and each later byte six more: U+20AC gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

bool IsScalarValue(wchar_t c) {
    return c >= 0 && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

// Returns false when some value was not a Unicode scalar value (written as U+FFFD).
bool WideToUtf8Checked(std::wstring_view text, std::string& out) {
    bool ok = true;
    out.reserve(out.size() + text.size());
    for (wchar_t c : text) {
        if (IsScalarValue(c)) {
            AppendUtf8(out, char32_t(c));
        } else {
            AppendUtf8(out, kReplacement);
            ok = false;
        }
    }
    return ok;
}

} // namespace

// Both directions must open, since a page accepted here is used for reading and for writing. The
// descriptors opened by the check stay cached for this thread.
bool IsCodePageSupported(int codePage) {
    if (codePage == kCodePageUtf8)
        return true;
    return Cache().Get(codePage, true) != IconvCache::kInvalid &&
           Cache().Get(codePage, false) != IconvCache::kInvalid;
}

// Pages listed here let pure ASCII text skip iconv. Others take the slower route, so add a page
// only if its bytes below 0x80 all mean the same ASCII characters.
bool IsAsciiCompatibleCodePage(int codePage) {
    return (codePage >= 1250 && codePage <= 1258) || codePage == 437 || codePage == 850 || codePage == 852 ||
           codePage == 866 || codePage == 874 || codePage == 28591;
}

std::wstring NarrowToWide(std::string_view text, int codePage) {
    if (codePage == kCodePageUtf8)
        return Utf8ToWide(text);
    if (IsAsciiCompatibleCodePage(codePage) &&
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::wstring(text.begin(), text.end());
    iconv_t cd = Cache().Get(codePage, true);
    if (cd == IconvCache::kInvalid)
        return AsciiToWide(text);

    std::wstring out;
    out.reserve(text.size());
    char* in = const_cast<char*>(text.data()); // iconv's signature; the input is not written
    std::size_t inLeft = text.size();
    wchar_t chunk[256];
    // Each pass converts as much as fits into chunk; iconv advances in and inLeft itself, so the
    // next pass resumes where it stopped.
    while (inLeft > 0) {
        char* outPtr = reinterpret_cast<char*>(chunk);
        std::size_t outLeft = sizeof(chunk);
        const std::size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        // Saved at once, because the append below may allocate and change errno.
        const int error = errno;
        // Appended before the result is examined, because iconv may have written valid characters
        // before it stopped on an error.
        out.append(chunk, (sizeof(chunk) - outLeft) / sizeof(wchar_t));
        if (result != std::size_t(-1))
            break;
        // Only chunk was full; go on with the rest of the input.
        if (error == E2BIG)
            continue;
        if (error == EILSEQ) {
            // in now points at the byte iconv refused. Only that byte is skipped, so decoding
            // resumes at the very next one. In page 1252 byte 0x81 becomes U+0081, in other pages
            // U+FFFD.
            const auto byte = static_cast<unsigned char>(*in);
            out.push_back(codePage == 1252 && IsCp1252Hole(byte) ? wchar_t(byte) : kReplacement);
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            continue;
        }
        // EINVAL: the text ends inside a multi-byte sequence.
        out.push_back(kReplacement);
        break;
    }
    return out;
}

// Replaces the contents of out. Returns false when a character was replaced or the page could not
// be opened; out then still holds the text with its replacements.
bool WideToNarrowCp(std::wstring_view text, int codePage, std::string& out) {
    out.clear();
    if (codePage == kCodePageUtf8)
        return WideToUtf8Checked(text, out);
    if (IsAsciiCompatibleCodePage(codePage) &&
        std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= 0 && c < 0x80; })) {
        out.assign(text.begin(), text.end());
        return true;
    }
    iconv_t cd = Cache().Get(codePage, false);
    // Reports failure even for pure ASCII text, because the requested page itself was not
    // available.
    if (cd == IconvCache::kInvalid) {
        WideToAscii(text, out);
        return false;
    }

    bool ok = true;
    out.reserve(text.size());
    char* in = reinterpret_cast<char*>(const_cast<wchar_t*>(text.data())); // not written by iconv
    std::size_t inLeft = text.size() * sizeof(wchar_t);
    char chunk[512];
    while (inLeft > 0) {
        char* outPtr = chunk;
        std::size_t outLeft = sizeof(chunk);
        const std::size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        const int error = errno;
        out.append(chunk, sizeof(chunk) - outLeft);
        if (result != std::size_t(-1))
            break;
        if (error == E2BIG)
            continue;
        // An error of another kind gives no character to step over, so the conversion ends with
        // what it has.
        if (error != EILSEQ && error != EINVAL) {
            ok = false;
            break;
        }
        // in points at the character that could not be converted. Copying it out gives its value,
        // and stepping over exactly one wchar_t keeps the input on a character boundary.
        wchar_t bad;
        std::memcpy(&bad, in, sizeof bad);
        if (codePage == 1252 && IsCp1252Hole(std::uint32_t(bad))) {
            out.push_back(char(bad));
        } else {
            out.push_back('?');
            ok = false;
        }
        in += sizeof(wchar_t);
        inLeft -= sizeof(wchar_t);
    }
    // Stateful code pages end in their base state.
    for (;;) {
        char* outPtr = chunk;
        std::size_t outLeft = sizeof(chunk);
        // Null input with an output buffer makes iconv write whatever bytes return the encoding to
        // its initial state. The loop repeats only if those bytes did not fit.
        const std::size_t result = iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
        const int error = errno;
        out.append(chunk, sizeof(chunk) - outLeft);
        if (result != std::size_t(-1) || error != E2BIG)
            break;
    }
    return ok;
}

// An unsupported page returns false and leaves the current one in place.
bool SetAnsiCodePage(int codePage) {
    if (!IsCodePageSupported(codePage))
        return false;
    gAnsiCodePage.store(codePage);
    return true;
}

int GetAnsiCodePage() {
    return gAnsiCodePage.load();
}

std::wstring AnsiToWide(std::string_view text) {
    return NarrowToWide(text, GetAnsiCodePage());
}

// Drops the success flag, so characters lost in the conversion show only as replacements. Call
// WideToNarrowCp when the loss must be noticed.
std::string WideToAnsi(std::wstring_view text) {
    std::string out;
    WideToNarrowCp(text, GetAnsiCodePage(), out);
    return out;
}

std::wstring Utf8ToWide(std::string_view text) {
    std::wstring out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            out.push_back(wchar_t(lead));
            ++i;
            continue;
        }
        // Length and the allowed range of the second byte, which rules out overlong forms, encoded
        // surrogates and values past U+10FFFF.
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            if (lead == 0xF4)
                high = 0x8F;
        }
        // Bytes 0x80 to 0xC1 and 0xF5 to 0xFF cannot start a sequence; each gives its own U+FFFD.
        if (length == 0) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte: the mask is 0x1F for length 2, 0x0F for 3 and
        // 0x07 for 4. For E2 82 AC the value goes 0x2, 0x82, 0x20AC.
        char32_t value = lead & (0xFF >> (length + 1));
        std::size_t taken = 1;
        while (taken < length && i + taken < size) {
            const unsigned char next = bytes[i + taken];
            const unsigned char nextLow = taken == 1 ? low : 0x80;
            const unsigned char nextHigh = taken == 1 ? high : 0xBF;
            // The byte that does not fit is not consumed and is read again as a possible lead: E2
            // 82 41 gives U+FFFD and then 'A'.
            if (next < nextLow || next > nextHigh)
                break;
            value = (value << 6) | (next & 0x3F);
            ++taken;
        }
        // A broken sequence gives one U+FFFD for the bytes that were a valid start of it.
        out.push_back(taken == length ? wchar_t(value) : kReplacement);
        // taken is at least 1, so the loop moves on even after a broken sequence.
        i += taken;
    }
    return out;
}

std::string WideToUtf8(std::wstring_view text) {
    std::string out;
    WideToUtf8Checked(text, out);
    return out;
}

std::wstring Utf16ToWide(std::u16string_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A
            // surrogate without its partner falls to the next branch and becomes U+FFFD.
            out.push_back(wchar_t(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00)));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            out.push_back(kReplacement);
        } else {
            out.push_back(wchar_t(unit));
        }
    }
    return out;
}

std::u16string WideToUtf16(std::wstring_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        if (!IsScalarValue(c)) {
            out.push_back(char16_t(kReplacement));
        } else if (c >= 0x10000) {
            // Reverses the pairing in Utf16ToWide: 0x1F600 leaves 0xF600, whose upper bits 0x3D
            // and lower bits 0x200 give D83D DE00.
            const char32_t v = char32_t(c) - 0x10000;
            out.push_back(char16_t(0xD800 + (v >> 10)));
            out.push_back(char16_t(0xDC00 + (v & 0x3FF)));
        } else {
            out.push_back(char16_t(c));
        }
    }
    return out;
}

} // namespace vl
