/*
 * Reads and writes the fields of a record inside bytes owned by the caller, at the place and in
 * the form its RecordField describes. Each access passes Holds before it computes an address, so a
 * field outside the bytes yields an empty value or a refused write. Reads go through m_const,
 * which both constructors set; writes need m_data, which is null in a read-only view.
 */
#include "app/RecordLayout.h"

#include "platform/ByteOrder.h"

#include <algorithm>
#include <cstring>

// The sign of element is tested before At turns it into an unsigned number. For offset 10, size 2
// and count 3, element 2 ends at byte 16: it fits a record of 16 bytes but not one of 15. A
// default view has no bytes and holds nothing.
bool RecordView::Holds(const RecordField& field, int element) const {
    return m_const && element >= 0 && element < field.count && field.At(element) + field.size <= m_size;
}

std::int64_t RecordView::GetInt(const RecordField& field, int element) const {
    if (!Holds(field, element))
        return 0;
    const std::uint8_t* p = m_const + field.At(element);
    switch (field.kind) {
    // A Raw field read as a number gives its first byte only.
    case RecordFieldKind::U8:
    case RecordFieldKind::Raw:
        return p[0];
    case RecordFieldKind::I8:
        // The cast carries the sign into the wide result: byte 0xFF gives -1 here and 255 as U8.
        return std::int8_t(p[0]);
    case RecordFieldKind::U16:
        return vl::LoadU16(p);
    case RecordFieldKind::I16:
        return std::int16_t(vl::LoadU16(p));
    case RecordFieldKind::U32:
        return vl::LoadU32(p);
    case RecordFieldKind::I32:
        return std::int32_t(vl::LoadU32(p));
    case RecordFieldKind::LowNibble:
        return p[0] & 0x0F;
    case RecordFieldKind::HighNibble:
        return p[0] >> 4;
    default:
        return 0;
    }
}

// Values are cut to the field's width, not range-checked: 300 written to a U8 field stores 44.
// Signed and unsigned kinds share a case because the stored bits are the same.
bool RecordView::SetInt(const RecordField& field, std::int64_t value, int element) {
    if (!m_data || !Holds(field, element))
        return false;
    std::uint8_t* p = m_data + field.At(element);
    switch (field.kind) {
    case RecordFieldKind::U8:
    case RecordFieldKind::I8:
    case RecordFieldKind::Raw:
        p[0] = std::uint8_t(value);
        return true;
    case RecordFieldKind::U16:
    case RecordFieldKind::I16:
        vl::StoreU16(p, std::uint16_t(value));
        return true;
    case RecordFieldKind::U32:
    case RecordFieldKind::I32:
        vl::StoreU32(p, std::uint32_t(value));
        return true;
    // The other half of the byte belongs to another value and is kept: writing 3 to the low nibble
    // of 0xA5 gives 0xA3, to the high one 0x35.
    case RecordFieldKind::LowNibble:
        p[0] = std::uint8_t((p[0] & 0xF0) | (value & 0x0F));
        return true;
    case RecordFieldKind::HighNibble:
        p[0] = std::uint8_t((p[0] & 0x0F) | ((value & 0x0F) << 4));
        return true;
    default:
        return false;
    }
}

// The kind must match; an integer field is not converted and reads as 0.
float RecordView::GetFloat(const RecordField& field, int element) const {
    return field.kind == RecordFieldKind::F32 && Holds(field, element)
               ? vl::LoadF32(m_const + field.At(element))
               : 0.0f;
}

bool RecordView::SetFloat(const RecordField& field, float value, int element) {
    if (!m_data || field.kind != RecordFieldKind::F32 || !Holds(field, element))
        return false;
    vl::StoreF32(m_data + field.At(element), value);
    return true;
}

DiceValue RecordView::GetDice(const RecordField& field, int element) const {
    return field.kind == RecordFieldKind::Dice && Holds(field, element)
               ? DiceValue::FromBytes(m_const + field.At(element))
               : DiceValue{};
}

bool RecordView::SetDice(const RecordField& field, const DiceValue& value, int element) {
    if (!m_data || field.kind != RecordFieldKind::Dice || !Holds(field, element))
        return false;
    value.ToBytes(m_data + field.At(element));
    return true;
}

std::string RecordView::GetNarrow(const RecordField& field, int element) const {
    if ((field.kind != RecordFieldKind::Narrow && field.kind != RecordFieldKind::NarrowFull) ||
        !Holds(field, element))
        return {};
    const char* p = reinterpret_cast<const char*>(m_const + field.At(element));
    // A NarrowFull text may have no terminator, so the search stops at the field's end.
    return std::string(p, strnlen(p, field.size));
}

bool RecordView::SetNarrow(const RecordField& field, const std::string& text, int element) {
    if (!m_data || (field.kind != RecordFieldKind::Narrow && field.kind != RecordFieldKind::NarrowFull) ||
        !Holds(field, element))
        return false;
    std::size_t room = field.kind == RecordFieldKind::NarrowFull ? field.size : std::size_t(field.size) - 1;
    // find gives the largest size_t when the text has no zero, so it then has no say in the
    // minimum.
    std::size_t length = std::min({text.size(), room, text.find('\0')});
    std::uint8_t* p = m_data + field.At(element);
    std::memcpy(p, text.data(), length);
    std::memset(p + length, 0, field.size - length);
    return true;
}

std::wstring RecordView::GetText(const RecordField& field, const W8TextSettings& settings,
                                 int element) const {
    if (field.kind != RecordFieldKind::GameText || !Holds(field, element))
        return {};
    // size counts bytes while the text is counted in 16-bit units, so a field of 32 bytes is
    // passed as 16.
    return ReadW8TextField(m_const + field.At(element), field.size / 2, field.textType, settings);
}

bool RecordView::SetText(const RecordField& field, const std::wstring& text, const W8TextSettings& settings,
                         int element) {
    if (!m_data || field.kind != RecordFieldKind::GameText || !Holds(field, element))
        return false;
    WriteW8TextField(m_data + field.At(element), field.size / 2, text, field.textType, settings);
    return true;
}

const std::uint8_t* RecordView::GetBytes(const RecordField& field, int element) const {
    return Holds(field, element) ? m_const + field.At(element) : nullptr;
}

// const covers the view, not the bytes it points to.
std::uint8_t* RecordView::GetWritableBytes(const RecordField& field, int element) const {
    return m_data && Holds(field, element) ? m_data + field.At(element) : nullptr;
}

// The new view spans just one element, so fields of the inner layout are checked against that
// element, not the whole record. It is writable exactly when this view is.
RecordView RecordView::Group(const RecordField& field, int element) const {
    if (!Holds(field, element))
        return {};
    if (m_data)
        return RecordView(m_data + field.At(element), field.size);
    return RecordView(m_const + field.At(element), std::size_t(field.size));
}
