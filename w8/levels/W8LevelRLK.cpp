/*
 * Reads the table into two parallel vectors and writes it back in the same order, all int32 values
 * before all int16 values. Switching off just drops the flag that BuildFileBytes consults; the
 * vectors stay, so switching on again needs a reload only when they are empty.
 */
#include "w8/levels/W8LevelRLK.h"

#include "app/W8GameStore.h"
#include "platform/ByteCursor.h"
#include "platform/ByteWriter.h"
#include "platform/FormatW.h"

namespace {
constexpr std::size_t kEntrySize = 4 + 2;
} // namespace

void CW8LevelRLK::Clear() {
    CW8LevelBase::Clear();
    m_enabled = false;
    m_values.clear();
    m_shortValues.clear();
}

bool CW8LevelRLK::Parse() {
    vl::ByteCursor in(m_image.data(), m_image.size(), L"RLK file");
    std::int32_t count = 0;
    in.ReadI32(count);
    if (in.Ok() && count < 0)
        in.Fail(vl::FormatW(L"the entry count %i is negative", count));
    // Each entry has an int32 in the first array and an int16 in the second.
    if (!in.Ok() || !in.CheckCount(std::uint64_t(count), kEntrySize, L"entries")) {
        m_error = in.Error();
        return false;
    }
    std::vector<std::int32_t> values(std::size_t(count), 0);
    std::vector<std::int16_t> shorts(std::size_t(count), 0);
    for (auto& v : values)
        in.ReadI32(v);
    for (auto& v : shorts)
        in.ReadI16(v);
    if (!in.Ok()) {
        m_error = in.Error();
        return false;
    }
    // The members are replaced only after both arrays were read in full, so a failed parse leaves
    // them as they were.
    m_values = std::move(values);
    m_shortValues = std::move(shorts);
    m_enabled = count > 0;
    m_image.assign(1, 0);
    return true;
}

std::vector<std::uint8_t> CW8LevelRLK::BuildFileBytes() const {
    // A switched-off table is written as its count alone, four zero bytes; two entries would take
    // 4 + 8 + 4 = 16 bytes.
    const std::size_t n = m_enabled ? m_values.size() : 0;
    vl::ByteWriter out;
    out.U32(std::uint32_t(n));
    for (std::size_t i = 0; i < n; ++i)
        out.U32(std::uint32_t(m_values[i]));
    for (std::size_t i = 0; i < n; ++i)
        out.U16(std::uint16_t(m_shortValues[i]));
    return out.Take();
}

void CW8LevelRLK::Disable() {
    if (!m_enabled)
        return;
    m_enabled = false;
    SetModified();
}

void CW8LevelRLK::Enable(CW8GameStore& store) {
    m_enabled = true;
    if (m_values.empty()) {
        // Copied first, so that Attach gets this id whatever Load does to the member.
        const int level = m_levelId;
        if (!Load(store, level, kW8ReadArchive)) {
            // Keep the object writing to its level: an empty, switched-off table.
            Attach(std::vector<std::uint8_t>(1, 0), level);
            m_enabled = false;
        }
    }
    SetModified();
}
