#include "app/W8Records.h"

#include "platform/ByteOrder.h"

#include <algorithm>
#include <cstring>

bool W8RecordView::Holds(const W8Field& field, int element) const {
    return mConst && element >= 0 && element < field.count && field.At(element) + field.size <= mSize;
}

std::int64_t W8RecordView::GetInt(const W8Field& field, int element) const {
    if (!Holds(field, element))
        return 0;
    const std::uint8_t* p = mConst + field.At(element);
    switch (field.kind) {
    case W8FieldKind::U8:
    case W8FieldKind::Raw:
        return p[0];
    case W8FieldKind::I8:
        return std::int8_t(p[0]);
    case W8FieldKind::U16:
        return vl::LoadU16(p);
    case W8FieldKind::I16:
        return std::int16_t(vl::LoadU16(p));
    case W8FieldKind::U32:
        return vl::LoadU32(p);
    case W8FieldKind::I32:
        return std::int32_t(vl::LoadU32(p));
    default:
        return 0;
    }
}

bool W8RecordView::SetInt(const W8Field& field, std::int64_t value, int element) {
    if (!mData || !Holds(field, element))
        return false;
    std::uint8_t* p = mData + field.At(element);
    switch (field.kind) {
    case W8FieldKind::U8:
    case W8FieldKind::I8:
    case W8FieldKind::Raw:
        p[0] = std::uint8_t(value);
        return true;
    case W8FieldKind::U16:
    case W8FieldKind::I16:
        vl::StoreU16(p, std::uint16_t(value));
        return true;
    case W8FieldKind::U32:
    case W8FieldKind::I32:
        vl::StoreU32(p, std::uint32_t(value));
        return true;
    default:
        return false;
    }
}

float W8RecordView::GetFloat(const W8Field& field, int element) const {
    return field.kind == W8FieldKind::F32 && Holds(field, element) ? vl::LoadF32(mConst + field.At(element))
                                                                   : 0.0f;
}

bool W8RecordView::SetFloat(const W8Field& field, float value, int element) {
    if (!mData || field.kind != W8FieldKind::F32 || !Holds(field, element))
        return false;
    vl::StoreF32(mData + field.At(element), value);
    return true;
}

DiceValue W8RecordView::GetDice(const W8Field& field, int element) const {
    return field.kind == W8FieldKind::Dice && Holds(field, element)
               ? DiceValue::FromBytes(mConst + field.At(element))
               : DiceValue{};
}

bool W8RecordView::SetDice(const W8Field& field, const DiceValue& value, int element) {
    if (!mData || field.kind != W8FieldKind::Dice || !Holds(field, element))
        return false;
    value.ToBytes(mData + field.At(element));
    return true;
}

std::string W8RecordView::GetNarrow(const W8Field& field, int element) const {
    if ((field.kind != W8FieldKind::Narrow && field.kind != W8FieldKind::NarrowFull) ||
        !Holds(field, element))
        return {};
    const char* p = reinterpret_cast<const char*>(mConst + field.At(element));
    return std::string(p, strnlen(p, field.size));
}

bool W8RecordView::SetNarrow(const W8Field& field, const std::string& text, int element) {
    if (!mData || (field.kind != W8FieldKind::Narrow && field.kind != W8FieldKind::NarrowFull) ||
        !Holds(field, element))
        return false;
    std::size_t room = field.kind == W8FieldKind::NarrowFull ? field.size : std::size_t(field.size) - 1;
    std::size_t length = std::min({text.size(), room, text.find('\0')});
    std::uint8_t* p = mData + field.At(element);
    std::memcpy(p, text.data(), length);
    std::memset(p + length, 0, field.size - length);
    return true;
}

std::wstring W8RecordView::GetText(const W8Field& field, const W8TextSettings& settings, int element) const {
    if (field.kind != W8FieldKind::GameText || !Holds(field, element))
        return {};
    return ReadW8TextField(mConst + field.At(element), field.size / 2, field.textType, settings);
}

bool W8RecordView::SetText(const W8Field& field, const std::wstring& text, const W8TextSettings& settings,
                           int element) {
    if (!mData || field.kind != W8FieldKind::GameText || !Holds(field, element))
        return false;
    WriteW8TextField(mData + field.At(element), field.size / 2, text, field.textType, settings);
    return true;
}

const std::uint8_t* W8RecordView::GetBytes(const W8Field& field, int element) const {
    return Holds(field, element) ? mConst + field.At(element) : nullptr;
}

W8RecordView W8RecordView::Group(const W8Field& field, int element) const {
    if (!Holds(field, element))
        return {};
    if (mData)
        return W8RecordView(mData + field.At(element), field.size);
    return W8RecordView(mConst + field.At(element), std::size_t(field.size));
}

int MarkupByteToPercent(std::uint8_t code) {
    if (code >= 128)
        return 100 + (code - 127) * 100 / 128;
    return 50 + (code + 1) * 50 / 128;
}

std::uint8_t PercentToMarkupByte(int percent) {
    percent = std::clamp(percent, 50, 200);
    if (percent <= 100)
        return std::uint8_t(percent * 128 / 50 - 128);
    return std::uint8_t(std::min(255, 128 + (percent - 100) * 128 / 100));
}
