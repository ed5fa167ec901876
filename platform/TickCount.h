#pragma once
// Milliseconds of a steady clock, wrapping at 32 bits like the system tick count of the games' platform.
// Used where a program needs a value that differs from run to run (a random seed) or a short time span.

#include <cstdint>

namespace vl {

std::uint32_t TickCount();

} // namespace vl
