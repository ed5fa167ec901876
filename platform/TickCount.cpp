/*
 * Reduces the steady clock's milliseconds to 32 bits, wrapping after about 49.7 days.
 */
#include "platform/TickCount.h"

#include <chrono>

namespace vl {

std::uint32_t TickCount() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

} // namespace vl
