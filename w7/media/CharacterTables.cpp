/*
 * Maps game bytes to characters and back, and converts whole text records to and from editor text.
 * For display, GameBytesToEditorText takes the strings from SplitRecordStrings and joins them into
 * one byte string, and GameStringToText turns such bytes into wide text. For storing,
 * EditorTextToGameBytes maps characters to bytes, resolves escapes, moves German letters to their
 * high bytes, then cuts and encodes the strings. The mapping has to come first there, because
 * escapes and separators are searched for as bytes. The tables are compile-time constants.
 */
#include "w7/media/CharacterTables.h"

#include "app/GameConstants.h"
#include "app/StringTable.h"
#include "app/W7TextStore.h"
#include "platform/ByteCursor.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "w7/media/TextCodec.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr char kSeparator[] = "{^^^}";
constexpr std::size_t kSeparatorLength = 5;

template <std::size_t N> constexpr std::array<char16_t, N> Identity() {
    std::array<char16_t, N> table{};
    for (std::size_t i = 0; i < N; ++i)
        table[i] = char16_t(i);
    return table;
}

constexpr std::array<char16_t, 128> MakeEnglish() {
    return Identity<128>();
}

// Several bytes share a letter: 61, 126 and 148 all show as U+00F6. WideToGameString picks the
// lowest, 61, and GermanGlyphToHighByte then makes it 148, so these two functions depend on the
// positions set here.
constexpr std::array<char16_t, 256> MakeGerman() {
    auto t = Identity<256>();
    t[28] = u'\u00C4';
    t[29] = u'\u00D6';
    t[30] = u'\u00DC';
    t[31] = u'\u00DF';
    t[39] = u'\u0060';
    t[61] = u'\u00F6';
    t[95] = u'\u00E4';
    t[124] = u'\u00FC';
    t[126] = u'\u00F6';
    t[129] = u'\u00FC';
    t[132] = u'\u00E4';
    t[142] = u'\u00C4';
    t[148] = u'\u00F6';
    t[153] = u'\u00D6';
    t[154] = u'\u00DC';
    t[225] = u'\u00DF';
    return t;
}

// Codes below 32 and some punctuation positions hold the letters that do not fit on A to Z.
// LowerCaseWordTails repeats their capital and small pairs by number, so a change here needs one
// there.
constexpr std::array<char16_t, 128> MakeRussian() {
    auto t = Identity<128>();
    t[23] = u'\u044A';
    t[24] = u'\u044E';
    t[26] = u'\u0445';
    t[27] = u'\u0425';
    t[28] = u'\u0416';
    t[29] = u'\u042A';
    t[30] = u'\u0411';
    t[31] = u'\u0431';
    t[60] = u'\u042D';
    t[61] = u'\u042E';
    t[62] = u'\u044D';
    t[96] = u'\u0436';
    // A..Z carry the Cyrillic capitals on the same keys; a..z the small letters, 0x20 further on.
    constexpr char16_t upper[26] = {0x0424, 0x0418, 0x0421, 0x0412, 0x0423, 0x0410, 0x041F, 0x0420, 0x0428,
                                    0x041E, 0x041B, 0x0414, 0x042C, 0x0422, 0x0429, 0x0417, 0x0419, 0x041A,
                                    0x042B, 0x0415, 0x0413, 0x041C, 0x0426, 0x0427, 0x041D, 0x042F};
    for (int i = 0; i < 26; ++i) {
        t[65 + i] = upper[i];
        t[97 + i] = char16_t(upper[i] + 0x20);
    }
    return t;
}

constexpr auto kEnglish = MakeEnglish();
constexpr auto kGerman = MakeGerman();
constexpr auto kRussian = MakeRussian();
// Checks both ends of the loop above: 'a' is 0x0424 + 0x20 = 0x0444 and 'z' is 0x042F + 0x20 =
// 0x044F.
static_assert(kRussian[97] == u'\u0444' && kRussian[122] == u'\u044F');

void AppendByte(std::string& out, std::uint8_t byte, bool escape) {
    // The padding to three digits matters, as ReplaceCodeEscapes accepts only the seven-character
    // form: byte 7 becomes "{$007$}".
    if (escape)
        out += vl::FormatA("{$%.3u$}", unsigned(byte));
    else
        out.push_back(char(byte));
}

} // namespace

const char16_t* GetCharTable(int language, int& count) {
    if (language == kTextGerman) {
        count = int(kGerman.size());
        return kGerman.data();
    }
    if (language == kTextRussian) {
        count = int(kRussian.size());
        return kRussian.data();
    }
    count = int(kEnglish.size());
    return kEnglish.data();
}

std::wstring GameStringToText(const std::string& bytes, int language) {
    int count = 0;
    const char16_t* table = GetCharTable(language, count);
    std::wstring text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        auto b = std::uint8_t(c);
        // A zero byte ends the text even when more bytes follow in the string.
        if (b == 0)
            break;
        if (b < count)
            text.push_back(wchar_t(table[b]));
        else
            text += vl::FormatW(L"{$%.3u$}", unsigned(b)); // visible, and reads back as the same byte
    }
    return text;
}

std::string WideToGameString(const std::wstring& text, int language) {
    int count = 0;
    const char16_t* table = GetCharTable(language, count);
    std::string bytes;
    bytes.reserve(text.size());
    for (wchar_t ch : text) {
        // Starts at 1 because a zero byte would end the game string. The search runs upwards, so
        // where characters repeat in a table the lowest byte wins.
        for (int i = 1; i < count; ++i) {
            if (wchar_t(table[i]) == ch) {
                bytes.push_back(char(std::uint8_t(i)));
                break;
            }
        }
    }
    return bytes;
}

// Changes the low font positions to the high bytes that the German table maps to the same letters,
// for example 95 to 132, both U+00E4. Other languages use these codes differently and pass through
// unchanged.
std::uint8_t GermanGlyphToHighByte(std::uint8_t byte, int language) {
    if (language != kTextGerman)
        return byte;
    switch (byte) {
    case 28:
        return 142;
    case 29:
        return 153;
    case 30:
        return 154;
    case 31:
        return 225;
    case 61:
        return 148;
    case 95:
        return 132;
    case 124:
        return 129;
    default:
        return byte;
    }
}

void LowerCaseWordTails(std::uint8_t* bytes, std::size_t length, int language) {
    for (std::size_t i = 1; i < length; ++i) {
        // Only a space starts a new word, so a letter after a hyphen or a digit is lowered. The
        // first byte is left as it is, and a length of 0 or 1 changes nothing.
        if (bytes[i - 1] == ' ')
            continue;
        std::uint8_t& b = bytes[i];
        if (b >= 65 && b <= 90) {
            b = std::uint8_t(b + 32);
        } else if (language == kTextGerman) {
            // Looks at the high bytes only; the font positions 28 to 30 stay as they are.
            if (b == 142)
                b = 132;
            else if (b == 153)
                b = 148;
            else if (b == 154)
                b = 129;
        } else if (language == kTextRussian) {
            // These are the capitals outside A to Z in the Russian table: 27 is U+0425 and 26 its
            // small form U+0445.
            if (b == 27)
                b = 26;
            else if (b == 28)
                b = 96;
            else if (b == 29)
                b = 23;
            else if (b == 30)
                b = 31;
            else if (b == 60)
                b = 62;
            else if (b == 61)
                b = 24;
        }
    }
}

bool IsMetaSymbol(std::uint8_t byte, bool w6) {
    switch (byte) {
    case '!':
    case '$':
    case '%':
    case '&':
    case '@':
    case '[':
    case ']':
    case '}':
        return true;
    case '#':
    case '^':
        return !w6;
    default:
        return false;
    }
}

// Tells which codes below 32 are not letters in the language's table. German has letters at 28 to
// 31, Russian at 23, 24 and 26 to 31, so those stay readable instead of being escaped.
bool IsLanguageGlyphCode(std::uint8_t byte, int language) {
    if (byte >= 32)
        return false;
    if (language == kTextGerman)
        return byte <= 27;
    if (language == kTextRussian)
        return byte <= 22 || byte == 25;
    return true;
}

std::vector<RecordString> SplitRecordStrings(const std::vector<std::uint8_t>& plain) {
    std::vector<RecordString> strings;
    vl::ByteCursor in(plain.data(), plain.size());
    std::uint8_t length = 0;
    while (in.ReadU8(length)) {
        // Limits the length before taking bytes: a record of 3, 'a', 'b' gives one string of 2
        // bytes. The entries point into the record, which must outlive them.
        const std::size_t taken = std::min<std::size_t>(length, in.Remaining());
        strings.push_back({in.Take(taken), taken});
    }
    return strings;
}

std::string GameBytesToEditorText(const std::vector<std::uint8_t>& plain, unsigned flags, bool w6,
                                  int language) {
    std::string out;
    auto escaped = [&](std::uint8_t b) {
        return (flags & kTextGlyphEscapes) && IsLanguageGlyphCode(b, language);
    };
    for (const auto& [text, length] : SplitRecordStrings(plain)) {
        if (length > 0) {
            std::uint8_t f = text[0];
            bool marker = IsMetaSymbol(f, w6);
            if (marker)
                out += "\x02\x01";
            else if (!out.empty() && f != ' ' && !(flags & kTextNoJoinSpace))
                out.push_back(' ');
            AppendByte(out, f, escaped(f));
            // Tracks whether the next meta symbol would start a word. Meta symbols leave the state
            // alone, so in "a $%5" both '$' and '%' get the marker pair, while in "a5%" the '%'
            // gets none.
            bool wordStart = marker || f <= 32 || f >= 128;
            for (std::size_t i = 1; i < length; ++i) {
                std::uint8_t c = text[i];
                if (IsMetaSymbol(c, w6)) {
                    if (wordStart)
                        out += "\x02\x01";
                } else {
                    wordStart = c <= 32;
                }
                AppendByte(out, c, escaped(c));
            }
        }
        if (flags & kTextSeparators)
            out += kSeparator;
    }
    // Each string, even an empty one, was followed by a separator, so the last one is surplus.
    if ((flags & kTextSeparators) && out.size() >= kSeparatorLength)
        out.erase(out.size() - kSeparatorLength);
    return out;
}

std::string ReplaceCodeEscapes(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t read = 0;
    for (;;) {
        std::size_t at = bytes.find("{$", read);
        // With fewer than seven bytes left no escape can fit, so the rest is copied as it stands;
        // the test also keeps the reads at offsets 5 and 6 inside the string.
        if (at == std::string::npos || bytes.size() - at < 7) {
            out.append(bytes, read, std::string::npos);
            return out;
        }
        if (bytes[at + 5] == '$' && bytes[at + 6] == '}') {
            out.append(bytes, read, at - read);
            // Three characters: blanks, a sign, then digits up to the first other character.
            std::size_t i = at + 2;
            std::size_t end = at + 5;
            while (i < end && bytes[i] == ' ')
                ++i;
            bool negative = false;
            if (i < end && (bytes[i] == '-' || bytes[i] == '+'))
                negative = bytes[i++] == '-';
            int value = 0;
            while (i < end && bytes[i] >= '0' && bytes[i] <= '9')
                value = value * 10 + (bytes[i++] - '0');
            if (negative)
                value = -value;
            // Only the low eight bits are kept: "300" gives 44 and "-01" gives 255. A field
            // without digits gives zero.
            out.push_back(char(std::uint8_t(value & 0xFF)));
            read = at + 7;
        } else {
            // Copies just the brace and searches on from the next byte, so an escape that begins
            // inside a failed match is still found: "{${$065$}" becomes "{$A".
            out.append(bytes, read, at + 1 - read);
            read = at + 1;
        }
    }
}

std::size_t FindLastSpaceBefore(const std::string& bytes, std::size_t begin, std::size_t end) {
    // Counts one above the position tested, so the unsigned index cannot wrap when begin is 0.
    for (std::size_t i = end; i > begin; --i)
        if (bytes[i - 1] == ' ')
            return i - 1;
    return std::string::npos;
}

bool EditorTextToGameBytes(const std::wstring& text, const CW7TextStore& store, int language,
                           std::vector<std::uint8_t>& stored, int& stringCount, bool report) {
    stored.clear();
    stringCount = 0;
    std::string bytes = ReplaceCodeEscapes(WideToGameString(text, language));
    bytes.resize(std::strlen(bytes.c_str())); // an escaped zero ends the text
    for (char& c : bytes)
        c = char(GermanGlyphToHighByte(std::uint8_t(c), language));
    bool gold = store.IsGold();
    std::vector<std::uint8_t> one;
    std::size_t cursor = 0;
    while (cursor < bytes.size()) {
        std::size_t sep = bytes.find(kSeparator, cursor);
        std::size_t end = sep == std::string::npos ? bytes.size() : sep;
        std::size_t next = sep == std::string::npos ? bytes.size() : sep + kSeparatorLength;
        // Shortens the string at its last space until both its plain and its encoded form fit.
        // With 200 bytes and spaces at 100 and 150, it tries 200, 150 and then 100, and the next
        // string starts at 101. The space is dropped; GameBytesToEditorText puts one back when it
        // joins strings. As end excludes the space found, each pass is shorter and the loop ends.
        for (;;) {
            bool encoded = end - cursor <= 255 &&
                           EncodeGameString(store.CodeTable(),
                                            reinterpret_cast<const std::uint8_t*>(bytes.data()) + cursor,
                                            end - cursor, gold, one);
            if (encoded && one.size() <= kMaxEditorStringBytes && end - cursor <= kMaxEditorStringBytes)
                break;
            std::size_t space = FindLastSpaceBefore(bytes, cursor, end);
            if (space == std::string::npos) {
                if (report)
                    store.Ask(LoadResString(kIdsStringTooLarge), vl::kMbOk | vl::kMbIconInformation);
                // Strings already stored are discarded, so the caller gets either the whole text
                // or nothing.
                stored.clear();
                stringCount = 0;
                return false;
            }
            end = space;
            next = space + 1;
        }
        stored.insert(stored.end(), one.begin(), one.end());
        ++stringCount;
        cursor = next;
    }
    // Empty text still yields one encoded empty string, so a successful call returns a count of at
    // least 1.
    if (stringCount == 0) {
        EncodeGameString(store.CodeTable(), nullptr, 0, gold, one);
        stored = one;
        stringCount = 1;
    }
    return true;
}
