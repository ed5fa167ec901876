#pragma once
// The C run-time random generator of the platform the games and their tools were built on. Mazes, random
// frames and dice use it so that a seed gives the same results as there.

#include <cstdint>

namespace vl {

class MsvcRand {
public:
    static constexpr int kMax = 0x7FFF;

    explicit MsvcRand(std::uint32_t seed = 1) : m_state(seed) {}
    void Seed(std::uint32_t seed) { m_state = seed; }
    // 0..32767
    int Next() {
        m_state = m_state * 214013u + 2531011u;
        return int((m_state >> 16) & 0x7FFF);
    }

private:
    std::uint32_t m_state;
};

// The process-wide generator that stands in for srand/rand.
void SeedRand(std::uint32_t seed);
int Rand();

} // namespace vl
