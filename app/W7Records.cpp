/*
 * Reads and writes named fields inside one W6 or W7 record held in memory that belongs to the
 * caller. Each accessor first asks ElementOffset for a checked position, then handles the bytes by
 * the field's kind in the current layout. Absent or out-of-range elements read as zero or empty,
 * and setters report them with false. Sub narrows the view to one repeated block, whose fields are
 * then addressed from that block's own start.
 */
#include "app/W7Records.h"

#include "platform/ByteOrder.h"

#include <algorithm>
#include <cstring>

// Gives the byte position of an element, or -1 when there is no data, the layout lacks the field,
// or the element is out of range. For slideDelay in W6 (offset 125, stride 4), element 3 lies at
// 125 + 4 * 3 = 137.
int W7RecordRef::ElementOffset(const W7Field& field, int element) const {
    int g = int(mLayout);
    if (!mData || field.offset[g] < 0 || element < 0 || element >= field.count[g])
        return -1;
    // A stride of 0 means the elements lie side by side, one width apart.
    int stride = field.stride ? field.stride : field.width[g];
    int at = field.offset[g] + stride * element;
    // The table may describe more than the record holds, so the element's last byte is checked
    // against the actual size.
    if (std::size_t(at) + field.width[g] > mSize)
        return -1;
    return at;
}

// The pointer leads straight into the record, so edits through it skip the masking and padding the
// setters do.
std::uint8_t* W7RecordRef::Bytes(const W7Field& field, int element) const {
    const int at = ElementOffset(field, element);
    return at < 0 || !mWritable ? nullptr : mWritable + at;
}

bool W7RecordRef::Has(const W7Field& field, int element) const {
    return ElementOffset(field, element) >= 0;
}

std::int32_t W7RecordRef::Get(const W7Field& field, int element) const {
    int at = ElementOffset(field, element);
    if (at < 0)
        return 0;
    int g = int(mLayout);
    const std::uint8_t* p = mData + at;
    switch (field.kind[g]) {
    // Two fields can share one byte: in W7, regeneration and drain both lie at offset 60, so 0x53
    // reads as regeneration 3 and drain 5.
    case W7FieldKind::LowNibble:
        return *p & 0x0F;
    case W7FieldKind::HighNibble:
        return *p >> 4;
    // The narrow cast extends the sign: the byte 0xFB reads as -5 here, but as 251 from an
    // unsigned field.
    case W7FieldKind::Signed:
        switch (field.width[g]) {
        case 1:
            return std::int8_t(*p);
        case 2:
            return std::int16_t(vl::LoadU16(p));
        default:
            return std::int32_t(vl::LoadU32(p));
        }
    case W7FieldKind::Unsigned:
        switch (field.width[g]) {
        case 1:
            return *p;
        case 2:
            return vl::LoadU16(p);
        default:
            // A 32-bit value above 0x7FFFFFFF comes back negative, since the result is a signed
            // int.
            return std::int32_t(vl::LoadU32(p));
        }
    // Texts and dice are not single numbers; they have GetText and GetDice, and read as 0 here.
    case W7FieldKind::Text:
    case W7FieldKind::Dice:
        break;
    }
    return 0;
}

bool W7RecordRef::Set(const W7Field& field, std::int32_t value, int element) {
    int at = ElementOffset(field, element);
    if (at < 0 || !mWritable)
        return false;
    int g = int(mLayout);
    std::uint8_t* p = mWritable + at;
    // Values are cut to the field's width without a range check: 300 stored in one byte becomes
    // 44. A nibble keeps only the low four bits and leaves the other half of the byte as it was.
    switch (field.kind[g]) {
    case W7FieldKind::LowNibble:
        *p = std::uint8_t((*p & 0xF0) | (value & 0x0F));
        return true;
    case W7FieldKind::HighNibble:
        *p = std::uint8_t((*p & 0x0F) | ((value & 0x0F) << 4));
        return true;
    // Signed and unsigned fields share this path because the stored low bytes are the same for
    // both.
    case W7FieldKind::Signed:
    case W7FieldKind::Unsigned:
        switch (field.width[g]) {
        case 1:
            *p = std::uint8_t(value);
            break;
        case 2:
            vl::StoreU16(p, std::uint16_t(value));
            break;
        default:
            vl::StoreU32(p, std::uint32_t(value));
            break;
        }
        return true;
    case W7FieldKind::Text:
    case W7FieldKind::Dice:
        break;
    }
    return false;
}

std::string W7RecordRef::GetText(const W7Field& field, int element) const {
    int at = ElementOffset(field, element);
    if (at < 0 || field.kind[int(mLayout)] != W7FieldKind::Text)
        return {};
    const char* p = reinterpret_cast<const char*>(mData + at);
    std::size_t width = field.width[int(mLayout)];
    // A text that fills its field has no closing zero, so the search must stop at the width.
    return std::string(p, strnlen(p, width));
}

bool W7RecordRef::SetText(const W7Field& field, const std::string& text, int element) {
    int at = ElementOffset(field, element);
    if (at < 0 || !mWritable || field.kind[int(mLayout)] != W7FieldKind::Text)
        return false;
    std::size_t width = field.width[int(mLayout)];
    // One byte is held back for the closing zero: a 16-byte name takes at most 15 characters.
    std::size_t length = std::min(text.size(), width - 1);
    // Clearing the whole field first removes the tail of a longer old text.
    std::memset(mWritable + at, 0, width);
    std::memcpy(mWritable + at, text.data(), length);
    return true;
}

DiceValue W7RecordRef::GetDice(const W7Field& field, int element) const {
    int at = ElementOffset(field, element);
    if (at < 0 || field.kind[int(mLayout)] != W7FieldKind::Dice)
        return {};
    return DiceValue::FromBytes(mData + at);
}

bool W7RecordRef::SetDice(const W7Field& field, const DiceValue& dice, int element) {
    int at = ElementOffset(field, element);
    if (at < 0 || !mWritable || field.kind[int(mLayout)] != W7FieldKind::Dice)
        return false;
    dice.ToBytes(mWritable + at);
    return true;
}

W7RecordRef W7RecordRef::Sub(const W7SubTable& table, int index) const {
    int g = int(mLayout);
    // The cast picks the read-only constructor, as a bare nullptr would fit both pointer
    // overloads. The empty view keeps the layout, and reads from it give zero.
    if (!mData || table.offset[g] < 0 || index < 0 || index >= table.count[g])
        return W7RecordRef(static_cast<const std::uint8_t*>(nullptr), 0, mLayout);
    std::size_t at = std::size_t(table.offset[g]) + std::size_t(table.stride[g]) * std::size_t(index);
    // A block cut short by the record's end is refused whole. W7 monster attack 2 starts at 68 +
    // 18 * 2 = 104 and needs the record to reach 122.
    if (at + table.stride[g] > mSize)
        return W7RecordRef(static_cast<const std::uint8_t*>(nullptr), 0, mLayout);
    // The view is only one stride long, so a field access cannot run into the next block.
    W7RecordRef sub(mData + at, table.stride[g], mLayout);
    // Write access is passed on from the parent, so edits to the block land directly in the
    // parent's bytes.
    if (mWritable)
        sub.mWritable = mWritable + at;
    return sub;
}
