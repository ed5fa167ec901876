/*
 * Inserts, removes and shifts bytes in raw buffers, checking the bounds before any byte moves.
 * SpliceBuffer builds a new vector, while ShiftBufferTail works in place and leaves the new used
 * size to its caller.
 */
#include "app/ByteBuffers.h"

#include <cstring>

bool SpliceBuffer(const std::uint8_t* buffer, std::size_t size, std::size_t position, std::ptrdiff_t length,
                  const void* data, std::vector<std::uint8_t>& out) {
    if (position > size || (!buffer && size))
        return false;
    if (length < 0 && std::size_t(-length) > size - position)
        return false;
    std::vector<std::uint8_t> result;
    result.reserve(size + (length > 0 ? std::size_t(length) : 0));
    result.insert(result.end(), buffer, buffer + position);
    std::size_t rest = position;
    if (length > 0) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        if (p)
            result.insert(result.end(), p, p + length);
        else
            result.insert(result.end(), std::size_t(length), 0);
    } else {
        // With size 10, position 4 and length -3 the copy resumes at 7, so bytes 4 to 6 drop out.
        rest += std::size_t(-length);
    }
    result.insert(result.end(), buffer + rest, buffer + size);
    // Assigned last, so buffer and data may point into the old contents of out.
    out = std::move(result);
    return true;
}

bool ShiftBufferTail(std::uint8_t* buffer, std::size_t size, std::size_t capacity, std::size_t position,
                     std::ptrdiff_t distance) {
    if (!buffer || position > size || size > capacity)
        return false;
    if (distance < 0 && std::size_t(-distance) > position)
        return false;
    if (distance > 0 && size + std::size_t(distance) > capacity)
        return false;
    // A positive distance opens a gap that still holds its old bytes.
    std::memmove(buffer + position + distance, buffer + position, size - position);
    return true;
}
