#pragma once
// Splicing raw byte buffers, for the editors of variable-length file blocks.

#include <cstddef>
#include <cstdint>
#include <vector>

// A new buffer: the bytes before position, then length bytes inserted (copied from data, or zero when
// data is null) or, for a negative length, -length bytes removed at position, then the rest. False (and
// out untouched) when position lies outside the buffer or the removal reaches past its end.
bool SpliceBuffer(const std::uint8_t* buffer, std::size_t size, std::size_t position, std::ptrdiff_t length,
                  const void* data, std::vector<std::uint8_t>& out);
// Moves the bytes from position to the end of the used size by distance (overlapping move). False when
// the move would leave the buffer's capacity or start before it.
bool ShiftBufferTail(std::uint8_t* buffer, std::size_t size, std::size_t capacity, std::size_t position,
                     std::ptrdiff_t distance);
