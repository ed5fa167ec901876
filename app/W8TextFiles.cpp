/*
 * Converts game text between wide strings and stored 16-bit units, and reads and builds the
 * description, interface string and message files with it. Description and interface files are
 * read in two steps: an index function finds the span of each text, then a conversion turns a span
 * into a string, so a caller can also index once and convert single texts later. Both directions
 * try a plain ASCII path first and fall back to a full conversion, so the two paths must agree.
 * Settings are passed in and no state is held between calls.
 */
#include "app/W8TextFiles.h"

#include "platform/ByteCursor.h"
#include "platform/ByteOrder.h"
#include "platform/ByteWriter.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/Registry.h"

#include <algorithm>

namespace {

constexpr int kLanguageRussian = 2;
constexpr int kLanguageCzech = 4;

// Both headers are five bytes long; the smallest file sizes of 13 and 17 bytes and the first
// entry's offset of 5 count on that.
constexpr std::uint8_t kDescriptionHeader[5] = {1, 0, 0, 0, 0};
constexpr std::uint8_t kMessageHeader[5] = {1, 0, 0, 0, 1};
constexpr std::uint32_t kDescriptionEntryMark = 0xFFFFFF00u;

void WriteUnits(vl::ByteWriter& out, std::u16string_view units) {
    // The cast below reads the char16_t units as uint16_t, which needs the two to be equally wide.
    static_assert(sizeof(char16_t) == sizeof(std::uint16_t));
    out.U16Array(reinterpret_cast<const std::uint16_t*>(units.data()), units.size());
}

// The text up to its first zero character.
std::wstring_view W8TextBody(const std::wstring& text) {
    // Without a zero character find gives npos, the largest size, so min falls back to the whole
    // text.
    return std::wstring_view(text.data(), std::min(text.find(L'\0'), text.size()));
}

// Plain ASCII (most game text) is the same in every form of the given type: it needs no conversion.
bool IsPlainW8Text(std::wstring_view body, int type, const W8TextSettings& settings) {
    // Only narrow kinds depend on the code page; a wide kind is UTF-16, where ASCII keeps its
    // values. The c >= 0 test matters where wchar_t is signed.
    return (!IsNarrowW8TextType(type, settings) || vl::IsAsciiCompatibleCodePage(settings.codePage)) &&
           std::all_of(body.begin(), body.end(), [](wchar_t c) { return c >= 0 && c < 0x80; });
}

} // namespace

std::uint16_t LoadW8ScrambleKey(const std::wstring& profileKey) {
    std::uint32_t value = 0;
    if (!vl::GetRegistry().ReadDword(profileKey, kW8ScrambleKeyValueName, value))
        return kW8DefaultScrambleKey;
    // A stored 0x00012345 gives the key 0x2345.
    return std::uint16_t(value & 0xFFFF);
}

bool IsNarrowW8TextType(int type, const W8TextSettings& settings) {
    // The language is tested before the type, so for these two even item and monster names, wide
    // otherwise, are narrow.
    if (settings.gameLanguage == kLanguageRussian || settings.gameLanguage == kLanguageCzech)
        return true;
    switch (type) {
    case kW8TextNpcName:
    case kW8TextRecruitName:
    case kW8TextScriptPhrase:
    case kW8TextInterface:
    case kW8TextMessage:
    case kW8TextDescription:
        return true;
    default:
        return false;
    }
}

// The caller vouches for 2 * unitCount readable bytes. Units are put together from bytes, so bytes
// needs no 16-bit alignment.
std::u16string LoadW8Units(const std::uint8_t* bytes, std::size_t unitCount) {
    std::u16string units(unitCount, u'\0');
    for (std::size_t i = 0; i < unitCount; ++i)
        units[i] = char16_t(vl::LoadU16(bytes + 2 * i));
    return units;
}

// Writes 2 * units.size() bytes and adds no terminator; the caller must have made the room.
void StoreW8Units(std::uint8_t* bytes, std::u16string_view units) {
    for (std::size_t i = 0; i < units.size(); ++i)
        vl::StoreU16(bytes + 2 * i, std::uint16_t(units[i]));
}

namespace {

// The text of count units, each read by unitAt(i), when it is plain ASCII (most game text), which is the
// same in every form and needs no conversion; false when the text needs one.
template <class UnitAt>
bool AsciiW8Text(UnitAt unitAt, std::size_t count, int type, unsigned flags, const W8TextSettings& settings,
                 std::wstring& text) {
    // In a code page that is not ASCII compatible a byte below 0x80 may stand for another
    // character, so such text takes the full conversion.
    if (IsNarrowW8TextType(type, settings) && !vl::IsAsciiCompatibleCodePage(settings.codePage))
        return false;
    // Everything after the first zero unit is no part of the text.
    const std::uint16_t key = (flags & kW8TextUnscramble) ? settings.scrambleKey : 0;
    // One pass finds the end and checks the units (value - 1 wraps for 0), a second copies them.
    std::size_t length = 0;
    // A zero wraps to 0xFFFF, so this one comparison passes 1 to 0x7F and stops both at the
    // terminator and at 0x80 or above. Testing length against count first keeps unitAt inside the
    // field when there is no terminator.
    while (length < count && std::uint16_t(W8UnscrambleUnit(unitAt(length), key) - 1) < 0x7F)
        ++length;
    // Tells the two ways of stopping apart: a unit that is not zero here is not ASCII. The text is
    // still untouched then, and the caller converts from the start.
    if (length < count && W8UnscrambleUnit(unitAt(length), key) != 0)
        return false;
    text.resize(length);
    for (std::size_t i = 0; i < length; ++i)
        text[i] = wchar_t(W8UnscrambleUnit(unitAt(i), key));
    return true;
}

// The text of count stored (little-endian) units.
std::wstring StoredW8TextToString(const std::uint8_t* bytes, std::size_t count, int type, unsigned flags,
                                  const W8TextSettings& settings) {
    std::wstring text;
    // Reads straight from the bytes, so the copy made by LoadW8Units is only paid for by text that
    // needs converting.
    if (AsciiW8Text([bytes](std::size_t i) { return vl::LoadU16(bytes + 2 * i); }, count, type, flags,
                    settings, text))
        return text;
    return W8TextToString(LoadW8Units(bytes, count), type, flags, settings);
}

} // namespace

std::wstring W8TextToString(std::u16string_view units, int type, unsigned flags,
                            const W8TextSettings& settings) {
    std::wstring text;
    // StoredW8TextToString has already tried this on its own units, but other callers arrive here
    // directly.
    if (AsciiW8Text([units](std::size_t i) { return std::uint16_t(units[i]); }, units.size(), type, flags,
                    settings, text))
        return text;
    // Appending a terminator (0x100) gives the same text as reading the stored one.
    const bool narrow = IsNarrowW8TextType(type, settings);
    std::u16string plain;
    plain.reserve(units.size());
    for (char16_t unit : units) {
        // Unscrambling has to come before the zero test. With the key 0x1234 a stored 0x1234 is
        // the terminator, while a stored 0 is the unit 0x1234.
        char16_t value = (flags & kW8TextUnscramble)
                             ? char16_t(W8UnscrambleUnit(std::uint16_t(unit), settings.scrambleKey))
                             : unit;
        if (value == 0)
            break;
        plain.push_back(value);
    }
    if (!narrow)
        return vl::Utf16ToWide(plain);
    // A narrow unit carries its character byte in the low half, and the high half is dropped. The
    // bytes are gathered first and converted together, because in a multi-byte code page one
    // character can span several units.
    std::string bytes(plain.size(), '\0');
    for (std::size_t i = 0; i < plain.size(); ++i)
        bytes[i] = char(std::uint8_t(plain[i] & 0xFF));
    return vl::NarrowToWide(bytes, settings.codePage);
}

// Takes one of three ways to the units: a plain copy for ASCII, code page bytes for narrow kinds,
// UTF-16 for the rest. Terminator and scramble are then applied the same way to all three.
std::u16string StringToW8Text(const std::wstring& text, int type, unsigned flags,
                              const W8TextSettings& settings) {
    const std::wstring_view body = W8TextBody(text);
    std::u16string units;
    const bool narrow = IsNarrowW8TextType(type, settings);
    if (IsPlainW8Text(body, type, settings)) {
        // The extra unit leaves room for the terminator.
        units.reserve(body.size() + 1);
        for (wchar_t c : body)
            units.push_back(char16_t(c));
    } else if (narrow) {
        std::string bytes;
        vl::WideToNarrowCp(body, settings.codePage, bytes);
        units.reserve(bytes.size() + 1);
        // The step through uint8_t stops sign extension where char is signed: the byte 0xE9 must
        // become 0x00E9, not 0xFFE9.
        for (char byte : bytes)
            units.push_back(char16_t(std::uint8_t(byte)));
    } else {
        units = vl::WideToUtf16(body);
    }
    // The terminator goes on before the scramble, so it is scrambled too; readers look for the
    // zero only after unscrambling.
    if (flags & kW8TextWriteTerminator)
        units.push_back(u'\0');
    if (flags & kW8TextScramble)
        for (char16_t& unit : units)
            unit = char16_t(W8ScrambleUnit(std::uint16_t(unit), settings.scrambleKey));
    return units;
}

std::string StringToGameNarrow(const std::wstring& text, int type, const W8TextSettings& settings) {
    // With no zero character find gives npos and substr keeps the whole text.
    std::wstring body = text.substr(0, text.find(L'\0'));
    std::string bytes;
    if (IsNarrowW8TextType(type, settings)) {
        for (wchar_t c : body)
            bytes.push_back(char(std::uint8_t(c & 0xFF)));
    } else {
        vl::WideToNarrowCp(body, settings.codePage, bytes);
    }
    return bytes;
}

std::wstring ReadW8TextField(const std::uint8_t* field, std::size_t unitCount, int type,
                             const W8TextSettings& settings) {
    // The flags are 0 because record fields are stored unscrambled, whatever key the settings
    // hold.
    return StoredW8TextToString(field, unitCount, type, 0, settings);
}

void WriteW8TextField(std::uint8_t* field, std::size_t unitCount, const std::wstring& text, int type,
                      const W8TextSettings& settings) {
    // A field of no units has no room even for the terminator, and unitCount - 1 below would wrap
    // to a huge number.
    if (unitCount == 0)
        return;
    // No terminator is asked for here: it is added after the cut, so that shortening the text
    // cannot remove it.
    std::u16string units = StringToW8Text(text, type, 0, settings);
    // A field of 8 units keeps 7 units of a text of 10 and ends with the zero.
    if (units.size() > unitCount - 1)
        units.resize(unitCount - 1);
    units.push_back(u'\0');
    StoreW8Units(field, units);
}

// Works from the end of the file: the count gives the start of the offset table, and the table
// gives the entries. A bad entry does not end the walk, so the spans found stay usable even when
// the result is false.
bool IndexW8DescriptionFile(const std::uint8_t* data, std::size_t size, std::vector<W8TextSpan>& spans,
                            std::wstring& error) {
    spans.clear();
    // 13 is the 5 header bytes plus the last 8. The subtractions below rely on this check, as size
    // is unsigned and would wrap.
    if (size < 13) {
        error = vl::FormatW(
            L"The description list is %i bytes long, shorter than the 13 bytes of an empty one.", int(size));
        return false;
    }
    // The list ends with the offset table, its count and four more bytes.
    vl::ByteCursor tail(data, size, L"description list");
    std::int32_t count = 0;
    tail.Seek(size - 8);
    tail.ReadI32(count);
    // A file of 100 bytes leaves 87 for offsets and entries, so a count above 21 is refused.
    std::size_t tableRoom = size - 8 - 5;
    // Multiplying in 64 bits keeps a damaged, very large count from wrapping to a small one, and
    // the check comes before spans is sized by it.
    if (count < 0 || std::uint64_t(count) * 4 > tableRoom) {
        error = vl::FormatW(L"The description list claims %i entries, but only %i bytes hold their offsets.",
                            count, int(tableRoom));
        return false;
    }
    // With 100 bytes and 3 entries the table starts at 100 - 8 - 12 = 80.
    std::size_t tableStart = size - 8 - std::size_t(count) * 4;
    // The new spans have 0 units, which is what an entry that fails below keeps.
    spans.resize(std::size_t(count));
    bool ok = true;
    // The entries lie back to back between the header and the offset table; a list cut short loses its
    // real table, and what is read in its place rarely leads to entries that end where it starts.
    std::uint64_t entriesEnd = sizeof kDescriptionHeader;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        // An entry: int32 1, int32 mark, int32 unit count, the units; all before the offset table.
        const std::uint32_t offset = vl::LoadU32(data + tableStart + 4 * i);
        // The sum is made in 64 bits, so an offset near 0xFFFFFFFF does not wrap round to the
        // start of the file.
        const std::uint64_t textStart = std::uint64_t(offset) + 12;
        // The unit count is the last of the three numbers, 4 bytes before the text. It is only
        // read when all three lie before the table; otherwise -1 marks the entry as bad.
        const std::int32_t units =
            textStart <= tableStart ? std::int32_t(vl::LoadU32(data + textStart - 4)) : -1;
        // A text start past the table has already given -1, so the subtraction on the right is not
        // reached when it would wrap.
        if (units < 0 || std::uint64_t(units) * 2 > tableStart - textStart) {
            // Only the first bad entry is described; later ones leave the message alone.
            if (ok)
                error = vl::FormatW(
                    L"Entry %i of %i of the description list at 0x%X does not fit before its offset "
                    L"table at 0x%X.",
                    int(i), count, offset, unsigned(tableStart));
            ok = false;
            continue;
        }
        // Taking the largest end lets the table name the entries in any order. An entry at 5 with
        // 4 units has its text at 17 and ends at 25.
        entriesEnd = std::max(entriesEnd, textStart + std::uint64_t(units) * 2);
        // A single unit is the terminator alone: the text is empty.
        if (units > 1)
            spans[i] = W8TextSpan{std::size_t(textStart), std::uint32_t(units)};
    }
    // Compared only when every entry fitted, since a bad one does not count towards entriesEnd.
    // With no entries the end stays 5, so an empty list must be exactly 13 bytes.
    if (ok && entriesEnd != tableStart) {
        error = vl::FormatW(L"The %i entries of the description list end at 0x%llX, but its offset table "
                            L"starts at 0x%X: the file was cut short or is damaged.",
                            count, static_cast<unsigned long long>(entriesEnd), unsigned(tableStart));
        return false;
    }
    return ok;
}

// This format has no offset table: each entry is found by stepping over the one before it. The
// walk therefore stops at the first bad length, and the spans from there on stay empty.
bool IndexW8StringDataFile(const std::uint8_t* data, std::size_t size, std::vector<W8TextSpan>& spans,
                           std::wstring& error) {
    spans.clear();
    vl::ByteCursor cursor(data, size, L"interface string file");
    std::int32_t count = 0;
    // Even an empty entry needs its 4 length bytes, so that is the size the count is checked with
    // before spans is sized.
    if (!cursor.ReadI32(count) || count < 0 || !cursor.CheckCount(std::uint64_t(count), 4, L"strings")) {
        // A negative count is a successful read and leaves no error in the cursor, so it needs a
        // message of its own.
        error = cursor.Ok() ? vl::FormatW(L"The interface string file claims %i strings.", count)
                            : cursor.Error();
        return false;
    }
    spans.resize(std::size_t(count));
    for (std::size_t i = 0; i < spans.size(); ++i) {
        std::uint32_t length = 0;
        // Noted before the read, so the message gives the place of the length field.
        std::size_t at = cursor.Offset();
        if (!cursor.ReadU32(length) || length > cursor.Remaining()) {
            error = vl::FormatW(
                L"String %i of %i of the interface string file at 0x%X is %u bytes long, past the "
                L"end of the file at 0x%X.",
                int(i), count, unsigned(at), length, unsigned(size));
            return false;
        }
        // The file counts bytes and the span counts units. An odd length of 7 gives 3 units, while
        // the skip below still passes all 7 bytes.
        spans[i] = W8TextSpan{cursor.Offset(), length / 2};
        cursor.Skip(length);
    }
    return true;
}

std::wstring W8DescriptionText(const std::uint8_t* data, W8TextSpan span, const W8TextSettings& settings) {
    // 0x22 lacks the kW8TextUnscramble bit, so the units are taken as stored. An empty span is
    // answered without looking at data.
    return span.units
               ? StoredW8TextToString(data + span.offset, span.units, kW8TextDescription, 0x22, settings)
               : std::wstring();
}

std::wstring W8InterfaceText(const std::uint8_t* data, W8TextSpan span, const W8TextSettings& settings) {
    // 0x21 contains kW8TextUnscramble, so the key in the settings must be the one the file was
    // written with.
    return StoredW8TextToString(data + span.offset, span.units, kW8TextInterface, 0x21, settings);
}

namespace {

// A list read through an index of its file and one conversion per text.
template <class Index, class Convert>
bool ParseIndexed(const std::uint8_t* data, std::size_t size, std::vector<std::wstring>& list,
                  const W8TextSettings& settings, std::wstring& error, Index index, Convert convert) {
    std::vector<W8TextSpan> spans;
    // The result is held back until the list is filled, so the texts that could be indexed are
    // converted even when it is false.
    const bool ok = index(data, size, spans, error);
    // The old contents go in every case; when the count itself was refused there are no spans and
    // the list ends up empty.
    list.assign(spans.size(), std::wstring());
    for (std::size_t i = 0; i < spans.size(); ++i)
        list[i] = convert(data, spans[i], settings);
    return ok;
}

} // namespace

bool ParseW8DescriptionFile(const std::uint8_t* data, std::size_t size, std::vector<std::wstring>& list,
                            const W8TextSettings& settings, std::wstring& error) {
    return ParseIndexed(data, size, list, settings, error, IndexW8DescriptionFile, W8DescriptionText);
}

bool ParseW8StringDataFile(const std::uint8_t* data, std::size_t size, std::vector<std::wstring>& list,
                           const W8TextSettings& settings, std::wstring& error) {
    return ParseIndexed(data, size, list, settings, error, IndexW8StringDataFile, W8InterfaceText);
}

bool ParseW8MessageFile(const std::uint8_t* data, std::size_t size, std::vector<std::wstring>& list,
                        const W8TextSettings& settings, std::wstring& error) {
    list.clear();
    // 17 is the 5 header bytes, the -1 before the offset table, and the last 8 bytes.
    if (size < 17) {
        error = vl::FormatW(L"The message file is %i bytes long, shorter than the 17 bytes of an empty one.",
                            int(size));
        return false;
    }
    vl::ByteCursor tail(data, size, L"message file");
    std::int32_t count = 0;
    // The count is the second number from the end; the table offset after it is not read.
    tail.Seek(size - 8);
    tail.ReadI32(count);
    // This cursor ends before the last 8 bytes, so no message can be read out of the count and the
    // table offset.
    vl::ByteCursor cursor(data, size - 8, L"message file");
    // The first message follows the 5 header bytes, and each takes at least the 12 bytes of its
    // three numbers.
    if (count < 0 || !cursor.Seek(5) || !cursor.CheckCount(std::uint64_t(count), 12, L"messages")) {
        error = vl::FormatW(L"The message file claims %i messages, more than its %i bytes can hold.", count,
                            int(size));
        return false;
    }
    // Sized before the walk, so after a failure the list still has the file's count and the
    // remaining texts are empty.
    list.resize(std::size_t(count));
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::size_t at = cursor.Offset();
        std::int32_t units = 0;
        // The first two numbers of an entry are passed over unread. The size test is made in 64
        // bits so that doubling the count cannot overflow.
        if (!cursor.Skip(8) || !cursor.ReadI32(units) || units < 0 ||
            std::uint64_t(units) * 2 > cursor.Remaining()) {
            error = vl::FormatW(
                L"Message %i of %i at 0x%X does not fit in the file of %i bytes; the messages after "
                L"it are left empty.",
                int(i), count, unsigned(at), int(size));
            return false;
        }
        list[i] = StoredW8TextToString(cursor.Data() + cursor.Offset(), std::size_t(units), kW8TextMessage,
                                       0x21, settings);
        // Moves by the stored count, not by the length of the text, which may end earlier at a
        // zero unit.
        cursor.Skip(std::size_t(units) * 2);
    }
    return true;
}

namespace {

// The units of text as StringToW8Text makes them, after their count as writeCount writes it. Plain ASCII
// goes straight into the writer.
template <class WriteCount>
void WriteW8Text(vl::ByteWriter& out, const std::wstring& text, int type, unsigned flags,
                 const W8TextSettings& settings, WriteCount writeCount) {
    const std::wstring_view body = W8TextBody(text);
    if (!IsPlainW8Text(body, type, settings)) {
        // The count stands before the units, and conversion can change the number of units, so the
        // text is converted before anything is written.
        const std::u16string units = StringToW8Text(text, type, flags, settings);
        writeCount(units.size());
        WriteUnits(out, units);
        return;
    }
    // Plain ASCII gives one unit per character, so here the count is known without converting.
    const std::size_t count = body.size() + ((flags & kW8TextWriteTerminator) ? 1 : 0);
    writeCount(count);
    // Exclusive or with 0 changes nothing, so one loop serves scrambled and plain files.
    const std::uint16_t key = (flags & kW8TextScramble) ? settings.scrambleKey : 0;
    // The space for all units is taken at once and then filled completely, the terminator
    // included.
    std::uint8_t* at = out.Append(2 * count);
    for (std::size_t i = 0; i < body.size(); ++i)
        vl::StoreU16(at + 2 * i, W8ScrambleUnit(std::uint16_t(body[i]), key));
    if (count > body.size())
        vl::StoreU16(at + 2 * body.size(), W8ScrambleUnit(0, key));
}

} // namespace

// The texts ab and an empty one give entries at 5 and 23 and the table at 37: each entry has 12
// bytes of numbers, then 3 units and 1 unit. The file is 53 bytes long.
std::vector<std::uint8_t> BuildW8DescriptionFile(std::size_t count, const W8TextAt& textAt,
                                                 const W8TextSettings& settings) {
    vl::ByteWriter out;
    out.Bytes(kDescriptionHeader, sizeof kDescriptionHeader);
    std::vector<std::uint32_t> offsets;
    offsets.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Taken before the entry's first number, because the reader adds 12 to reach the text.
        offsets.push_back(std::uint32_t(out.Size()));
        out.U32(1);
        out.U32(kDescriptionEntryMark);
        // 0x48 asks for the terminator but not for the scramble, matching the 0x22 the reader
        // uses.
        WriteW8Text(out, textAt(i), kW8TextDescription, 0x48, settings,
                    [&out](std::size_t units) { out.U32(std::uint32_t(units)); });
    }
    // The table must follow the last entry directly, as IndexW8DescriptionFile refuses a list with
    // a gap there.
    for (std::uint32_t offset : offsets)
        out.U32(offset);
    out.U32(std::uint32_t(count));
    out.U32(0);
    return out.Take();
}

std::vector<std::uint8_t> BuildW8DescriptionFile(const std::vector<std::wstring>& list,
                                                 const W8TextSettings& settings) {
    // The lambda refers to the caller's list, which is fine because textAt is only used during
    // this call.
    return BuildW8DescriptionFile(
        list.size(), [&list](std::size_t i) -> const std::wstring& { return list[i]; }, settings);
}

std::vector<std::uint8_t> BuildW8StringDataFile(std::size_t count, const W8TextAt& textAt,
                                                const W8TextSettings& settings) {
    vl::ByteWriter out;
    out.U32(std::uint32_t(count));
    // The length is written in bytes with the terminator counted: ab has 3 units and is stored as
    // 6. 0x44 asks for both terminator and scramble.
    for (std::size_t i = 0; i < count; ++i)
        WriteW8Text(out, textAt(i), kW8TextInterface, 0x44, settings,
                    [&out](std::size_t units) { out.U32(std::uint32_t(units * 2)); });
    return out.Take();
}

std::vector<std::uint8_t> BuildW8StringDataFile(const std::vector<std::wstring>& list,
                                                const W8TextSettings& settings) {
    return BuildW8StringDataFile(
        list.size(), [&list](std::size_t i) -> const std::wstring& { return list[i]; }, settings);
}

std::vector<std::uint8_t> BuildW8MessageFile(const std::vector<std::wstring>& list,
                                             const W8TextSettings& settings) {
    vl::ByteWriter out;
    out.Bytes(kMessageHeader, sizeof kMessageHeader);
    std::vector<std::uint32_t> offsets;
    offsets.reserve(list.size());
    for (const std::wstring& text : list) {
        offsets.push_back(std::uint32_t(out.Size()));
        out.U32(0xFFFFFFFFu);
        out.U32(0xFFFFFFFFu);
        WriteW8Text(out, text, kW8TextMessage, 0x44, settings,
                    [&out](std::size_t units) { out.U32(std::uint32_t(units)); });
    }
    // Points at the -1 that opens the table, so the first entry offset lies 4 bytes further on. A
    // single message ab starts at 5, and its table at 23.
    std::uint32_t tableOffset = std::uint32_t(out.Size());
    out.U32(0xFFFFFFFFu);
    for (std::uint32_t offset : offsets)
        out.U32(offset);
    // These two numbers must come last in this order, since ParseW8MessageFile takes the count
    // from 8 bytes before the end.
    out.U32(std::uint32_t(list.size()));
    out.U32(tableOffset);
    return out.Take();
}
