#pragma once
// The segments of a moving location object as its Properties page edits them. The object stores a count
// byte and entries {frame, number}: entry 0 holds frame 0, entry k the last frame of segment k (frames
// from 0). The page shows one row per segment with frames counted from 1; a row starts one frame after
// the row before it ends, so only the end frames are kept here.

#include <cstdint>
#include <vector>

class W8ObjectSegments {
public:
    static constexpr int kMaxRows = 9;
    // Refusals of an insert: no frame left after the row before, the rows are full, no room here.

    struct Range {
        std::int32_t minimum = 0;
        std::int32_t maximum = 0;
    };

    // frameLimit: the last frame (from 1) a segment may end on.
    W8ObjectSegments(const std::vector<std::uint16_t>& entries, std::int32_t frameLimit);

    // The entries to store: frame 0 and the end of every row (from 0); none without rows.
    std::vector<std::uint16_t> ToEntries() const;

    int RowCount() const { return int(m_ends.size()); }
    std::int32_t StartOf(int row) const { return row <= 0 ? 1 : m_ends[std::size_t(row - 1)] + 1; }
    std::int32_t EndOf(int row) const { return m_ends[std::size_t(row)]; }
    std::int32_t FrameLimit() const { return m_limit; }

    // The end frames a row may take: from its start to one before the next row's end (the frame limit
    // for the last row). False for no such row.
    bool ModifyRange(int row, Range& range) const;
    // The row's end; the next row then starts one frame later.
    void SetEnd(int row, std::int32_t end);
    // Inserting after a row (-1: at the first position): 0 and the end frames the new row may take, or
    // the string id of the refusal.
    unsigned InsertRange(int after, Range& range) const;
    // Inserts the row at after + 1; returns its position.
    int Insert(int after, std::int32_t end);
    void Delete(int row);

private:
    std::int32_t NextEndLimit(int row) const;

    std::vector<std::int32_t> m_ends; // frames from 1
    std::int32_t m_limit;
};
