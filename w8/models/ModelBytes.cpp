/*
 * Steps over parts of a model file, noting where runs of records lie instead of copying them.
 * ReadMaterials gets its count through ReadI16 and passes it to ReadRun, each step starting where
 * the last left the cursor.
 */
#include "w8/models/ModelBytes.h"

#include "platform/FormatW.h"

namespace w8model {

std::wstring Place(const vl::ByteCursor& cursor, std::size_t back) {
    // Base() makes a sub-cursor's place count from the outermost data: base 0x100, offset 0x20 and
    // back 4 give 0x11C.
    return vl::FormatW(L"0x%zX", cursor.Base() + cursor.Offset() - back);
}

bool ReadRun(vl::ByteCursor& cursor, std::int64_t count, std::size_t size, const wchar_t* what,
             RecordRun& run) {
    // Tested before the unsigned cast, which would turn -1 into a huge count.
    if (count < 0)
        return cursor.Fail(
            vl::FormatW(L"%lld %ls at %ls", static_cast<long long>(count), what, Place(cursor).c_str()));
    if (!cursor.CheckCount(std::uint64_t(count), size, what))
        return false;
    // Taken before Skip, so it marks the first record, relative to this cursor.
    run.at = cursor.Offset();
    run.count = count;
    return cursor.Skip(std::size_t(count) * size);
}

bool ReadByte(vl::ByteCursor& cursor, const wchar_t* what, std::uint8_t& value) {
    vl::ByteCursor field;
    return cursor.Sub(1, field, what) && field.ReadU8(value);
}

bool ReadI16(vl::ByteCursor& cursor, const wchar_t* what, std::int16_t& value) {
    vl::ByteCursor field;
    return cursor.Sub(2, field, what) && field.ReadI16(value);
}

bool ReadMaterials(vl::ByteCursor& cursor, MaterialSection& section) {
    section.countAt = cursor.Offset();
    std::int16_t count = 0;
    if (!ReadI16(cursor, L"the material count", count))
        return false;
    // The first record's version byte sizes them all; with nothing left the count check below reports.
    section.recordSize = count > 0 && cursor.Remaining() > 0
                             ? MaterialRecordSize(cursor.Data()[cursor.Offset()])
                             : W8Material::kSize;
    // The version byte was only peeked at, so the run still starts at that record. A count of 0
    // gives an empty run.
    return ReadRun(cursor, count, section.recordSize, L"materials", section.records);
}

} // namespace w8model
