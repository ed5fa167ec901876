/*
 * Edits a run of adjoining frame segments by their end frames alone, so moving one end also moves
 * the start of the next row. SetEnd and Insert store what they get; a caller asks ModifyRange or
 * InsertRange first to keep the ends rising.
 */
#include "w8/location/W8ObjectSegments.h"

#include "resources/StringIds.h"

// Stored frames count from 0: entries {0, 9, 19} become the ends 10 and 20, that is frames 1 to 10
// and 11 to 20.
W8ObjectSegments::W8ObjectSegments(const std::vector<std::uint16_t>& entries, std::int32_t frameLimit)
    : m_limit(frameLimit) {
    // Entry 0 is frame 0, the start of the first segment; every other entry ends a segment.
    for (std::size_t k = 1; k < entries.size() && m_ends.size() < std::size_t(kMaxRows); ++k)
        m_ends.push_back(std::int32_t(entries[k]) + 1);
}

std::vector<std::uint16_t> W8ObjectSegments::ToEntries() const {
    std::vector<std::uint16_t> entries;
    if (m_ends.empty())
        return entries;
    entries.push_back(0);
    for (std::int32_t end : m_ends)
        entries.push_back(std::uint16_t(end - 1));
    return entries;
}

// The last frame a row may end on: one before the following row's end, or the frame limit.
std::int32_t W8ObjectSegments::NextEndLimit(int row) const {
    return row + 1 < RowCount() ? m_ends[std::size_t(row + 1)] - 1 : m_limit;
}

bool W8ObjectSegments::ModifyRange(int row, Range& range) const {
    if (row < 0 || row >= RowCount())
        return false;
    range = {StartOf(row), NextEndLimit(row)};
    return true;
}

void W8ObjectSegments::SetEnd(int row, std::int32_t end) {
    if (row >= 0 && row < RowCount())
        m_ends[std::size_t(row)] = end;
}

unsigned W8ObjectSegments::InsertRange(int after, Range& range) const {
    const std::int32_t before = after >= 0 && after < RowCount() ? m_ends[std::size_t(after)] : 0;
    if (before >= m_limit)
        return kIdsNoFramesLeft;
    if (RowCount() >= kMaxRows)
        return kIdsTooManySegments;
    // With ends 10 and 20, a row inserted after row 0 may end on 11 to 19. With ends 10 and 11 the
    // range would be 11 to 10, which is empty and refused.
    range = {before + 1, NextEndLimit(after < 0 ? -1 : after)};
    return range.maximum < range.minimum ? kIdsNoRoomHere : 0;
}

int W8ObjectSegments::Insert(int after, std::int32_t end) {
    const int at = after < 0 ? 0 : after + 1;
    m_ends.insert(m_ends.begin() + at, end);
    return at;
}

void W8ObjectSegments::Delete(int row) {
    if (row >= 0 && row < RowCount())
        m_ends.erase(m_ends.begin() + row);
}
