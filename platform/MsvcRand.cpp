/*
 * Seeds and steps one program-wide generator, so all callers draw from one sequence.
 */
#include "platform/MsvcRand.h"

namespace vl {

namespace {
MsvcRand gRand;
}

void SeedRand(std::uint32_t seed) {
    gRand.Seed(seed);
}
int Rand() {
    return gRand.Next();
}

} // namespace vl
