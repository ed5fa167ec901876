#pragma once
// Record layouts as tables of named fields, shared by every fixed-size record the editor reads: database
// records, level-file blocks, model headers and map parts.
//
// A field is named as the game's terms name it and says where it lies (offset from the start of its
// record or group), how wide one element is, how many elements follow one another, how far apart they lie
// (stride; 0 when they follow one another) and how to read them. A field with no elements is one the
// record does not have: every read of it gives 0 and every write is refused.
// Each layout is a namespace holding kSize, its fields and a kFields list checked by a static_assert of
// RecordFieldsFit, so a table that overlaps itself or runs past its record does not build.
//
// RecordView is the one accessor: it reads and writes any field of any layout over record bytes and
// refuses a field that does not lie inside the bytes it was given. Bytes no field claims (the game's
// unknown values) are never touched, so an unedited record is written back as it was read.
//
// Groups (monster attacks, loot entries, requirement pairs) are fields whose elements are records of a
// layout of their own; View.Group(field, i) gives a view over element i.

#include "app/DiceValue.h"
#include "app/W8TextFiles.h"

#include <cstddef>
#include <cstdint>
#include <string>

enum class RecordFieldKind : std::uint8_t {
    U8,
    I8,
    U16,
    I16,
    U32,
    I32,
    F32,
    Dice,
    Narrow,     // zero-terminated code-page text of at most size - 1 characters
    NarrowFull, // code-page text that may fill the field without a terminator
    GameText,   // 16-bit units of a W8 text type, zero-terminated within the field
    Raw,        // bytes the editor does not interpret
    Group,      // elements of a layout of their own
    LowNibble,  // the low four bits of one byte
    HighNibble, // the high four bits of one byte
};

struct RecordField {
    const char* name;
    std::uint16_t offset;
    std::uint16_t size;  // bytes of one element
    std::uint16_t count; // elements
    RecordFieldKind kind;
    std::uint8_t textType = 0; // W8TextType of a GameText field
    std::uint16_t stride = 0;  // bytes from one element to the next; 0 means size

    constexpr std::size_t Step() const { return stride ? stride : size; }
    constexpr std::size_t End() const {
        return count ? std::size_t(offset) + Step() * (count - 1u) + size : std::size_t(offset);
    }
    constexpr std::size_t At(int element) const {
        return std::size_t(offset) + Step() * std::size_t(element);
    }
};

// True when the fields lie in ascending order, do not overlap and end inside a record of recordSize.
template <std::size_t N>
constexpr bool RecordFieldsFit(const RecordField (&fields)[N], std::size_t recordSize) {
    std::size_t end = 0;
    for (const RecordField& field : fields) {
        if (field.offset < end || field.count == 0 || field.End() > recordSize)
            return false;
        end = field.End();
    }
    return true;
}

class RecordView {
public:
    RecordView() = default;
    RecordView(std::uint8_t* data, std::size_t size) : m_data(data), m_const(data), m_size(size) {}
    RecordView(const std::uint8_t* data, std::size_t size) : m_const(data), m_size(size) {}

    bool IsValid() const { return m_const != nullptr; }
    bool IsWritable() const { return m_data != nullptr; }
    std::size_t Size() const { return m_size; }
    // True when element lies inside the record (and for writes, when the view may write).
    bool Holds(const RecordField& field, int element = 0) const;

    // Numbers of the integer kinds, sign-extended as the kind says; 0 for a field outside the record.
    std::int64_t GetInt(const RecordField& field, int element = 0) const;
    bool SetInt(const RecordField& field, std::int64_t value, int element = 0);
    float GetFloat(const RecordField& field, int element = 0) const;
    bool SetFloat(const RecordField& field, float value, int element = 0);
    DiceValue GetDice(const RecordField& field, int element = 0) const;
    bool SetDice(const RecordField& field, const DiceValue& value, int element = 0);
    // Narrow text: the bytes up to the terminator or the end of the field.
    std::string GetNarrow(const RecordField& field, int element = 0) const;
    // Cut to the field (size - 1 characters and a terminator, or the whole field for NarrowFull); the bytes
    // after the terminator are cleared, as the game's own fields are.
    bool SetNarrow(const RecordField& field, const std::string& text, int element = 0);
    std::wstring GetText(const RecordField& field, const W8TextSettings& settings, int element = 0) const;
    bool SetText(const RecordField& field, const std::wstring& text, const W8TextSettings& settings,
                 int element = 0);
    const std::uint8_t* GetBytes(const RecordField& field, int element = 0) const;
    // The same bytes for editing in place; null when the view is read-only.
    std::uint8_t* GetWritableBytes(const RecordField& field, int element = 0) const;
    RecordView Group(const RecordField& field, int element) const;

private:
    std::uint8_t* m_data = nullptr;
    const std::uint8_t* m_const = nullptr;
    std::size_t m_size = 0;
};
