#pragma once
// Durereda 8 game text and its three text files.
//
// The game stores text as 16-bit units. "Wide" kinds of text hold UTF-16; "narrow" kinds hold one byte of
// the game language's code page in the low byte of each unit. With the game language Russian or Czech
// every kind is narrow. The interface string file and the message files also pass every stored unit
// through a reversible scramble (W8ScrambleUnit); its key is a setting, because a file shared with the
// game must use the game's own value.
//
// Description list ("databases\itemdesc.dbs", "databases\spelldesc.dbs"):
//   01 00 00 00 00, the entries (int32 1, int32 0xFFFFFF00, int32 n, n units with the terminator),
//   int32 offset of each entry, int32 count, int32 0.
// Interface strings ("strings\stringdata.dat"):
//   int32 count, then per entry uint32 length in bytes and the scrambled units with the terminator.
// Message file (".msg"):
//   01 00 00 00 01, the entries (int32 -1, int32 -1, int32 n, n scrambled units with the terminator),
//   int32 -1, int32 offset of each entry, int32 count, int32 offset of the table.
// Readers walk the entries and take only the count from the end of a message file, so a damaged offset
// table does not stop them; whatever cannot be read leaves its string empty and the reader says where.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Kinds of game text (W8TextType).
enum W8TextType : int {
    kW8TextItemName = 2,
    kW8TextMonsterName = 3,
    kW8TextSpellName = 4,
    kW8TextMissileName = 5,
    kW8TextNpcName = 6,
    kW8TextRecruitName = 7,
    kW8TextScriptPhrase = 8,
    kW8TextFactText = 10,
    kW8TextInterface = 11,
    kW8TextMessage = 12,
    kW8TextDescription = 13,
};

// Conversion flags (W8TextFlags).
enum W8TextFlags : unsigned {
    kW8TextUnscramble = 0x1,
    kW8TextScramble = 0x4,
    kW8TextWriteTerminator = 0x40,
    kW8TextAppendTerminator = 0x100,
};

// The scramble key used until the profile says otherwise: 0, which stores units unchanged.
inline constexpr std::uint16_t kW8DefaultScrambleKey = 0x0000;
// The value name of the key under the profile key (a 32-bit number, of which the low 16 bits are used).
inline constexpr const wchar_t* kW8ScrambleKeyValueName = L"w8scramblekey";

struct W8TextSettings {
    int gameLanguage = 0; // index of the language list; Russian (2) and Czech (4) store every text narrow
    int codePage = 1252;  // code page of the game language
    std::uint16_t scrambleKey = kW8DefaultScrambleKey;
};

// The scramble of one stored unit: exclusive or with the key, so applying it twice gives the unit back.
constexpr std::uint16_t W8ScrambleUnit(std::uint16_t unit, std::uint16_t key) {
    return std::uint16_t(unit ^ key);
}
constexpr std::uint16_t W8UnscrambleUnit(std::uint16_t unit, std::uint16_t key) {
    return W8ScrambleUnit(unit, key);
}

// The key stored under the profile key in the profile store, or the default when none is stored.
std::uint16_t LoadW8ScrambleKey(const std::wstring& profileKey);

bool IsNarrowW8TextType(int type, const W8TextSettings& settings);

// Stored units to text. The result ends at the first zero unit (after unscrambling).
std::wstring W8TextToString(std::u16string_view units, int type, unsigned flags,
                            const W8TextSettings& settings);
// Text to stored units: one unit per character (UTF-16 for wide kinds), plus the terminator with
// kW8TextWriteTerminator, scrambled with kW8TextScramble.
std::u16string StringToW8Text(const std::wstring& text, int type, unsigned flags,
                              const W8TextSettings& settings);
// Text to code-page bytes of a narrow record field: the low byte of each unit for a narrow kind, the game
// code page for a wide kind.
std::string StringToGameNarrow(const std::wstring& text, int type, const W8TextSettings& settings);

// Units of little-endian bytes, and back.
std::u16string LoadW8Units(const std::uint8_t* bytes, std::size_t unitCount);
void StoreW8Units(std::uint8_t* bytes, std::u16string_view units);

// A text field of a record of unitCount units: read up to its terminator but never past the field;
// written as at most unitCount - 1 characters and a zero unit, the units after it left as they were.
std::wstring ReadW8TextField(const std::uint8_t* field, std::size_t unitCount, int type,
                             const W8TextSettings& settings);
void WriteW8TextField(std::uint8_t* field, std::size_t unitCount, const std::wstring& text, int type,
                      const W8TextSettings& settings);

// The three files. A parser fills list with the file's count of strings and returns false, with a message
// naming the place, when part of the file could not be read; the strings it could read are kept.
bool ParseW8DescriptionFile(const std::uint8_t* data, std::size_t size, std::vector<std::wstring>& list,
                            const W8TextSettings& settings, std::wstring& error);
bool ParseW8StringDataFile(const std::uint8_t* data, std::size_t size, std::vector<std::wstring>& list,
                           const W8TextSettings& settings, std::wstring& error);
bool ParseW8MessageFile(const std::uint8_t* data, std::size_t size, std::vector<std::wstring>& list,
                        const W8TextSettings& settings, std::wstring& error);

// Where one text of a file lies: the byte offset of its first unit and its count of units (0 for an
// empty text and for an entry that could not be read).
struct W8TextSpan {
    std::size_t offset = 0;
    std::uint32_t units = 0;
};
// The spans of a description list or an interface string file, without converting any text; false as the
// parsers above, with the spans of the entries that could not be read left empty.
bool IndexW8DescriptionFile(const std::uint8_t* data, std::size_t size, std::vector<W8TextSpan>& spans,
                            std::wstring& error);
bool IndexW8StringDataFile(const std::uint8_t* data, std::size_t size, std::vector<W8TextSpan>& spans,
                           std::wstring& error);
// The text of one span of such a file (data is the whole file).
std::wstring W8DescriptionText(const std::uint8_t* data, W8TextSpan span, const W8TextSettings& settings);
std::wstring W8InterfaceText(const std::uint8_t* data, W8TextSpan span, const W8TextSettings& settings);

// The files built from count texts, textAt(i) giving text i.
using W8TextAt = std::function<std::wstring(std::size_t)>;
std::vector<std::uint8_t> BuildW8DescriptionFile(std::size_t count, const W8TextAt& textAt,
                                                 const W8TextSettings& settings);
std::vector<std::uint8_t> BuildW8StringDataFile(std::size_t count, const W8TextAt& textAt,
                                                const W8TextSettings& settings);
std::vector<std::uint8_t> BuildW8DescriptionFile(const std::vector<std::wstring>& list,
                                                 const W8TextSettings& settings);
std::vector<std::uint8_t> BuildW8StringDataFile(const std::vector<std::wstring>& list,
                                                const W8TextSettings& settings);
std::vector<std::uint8_t> BuildW8MessageFile(const std::vector<std::wstring>& list,
                                             const W8TextSettings& settings);
