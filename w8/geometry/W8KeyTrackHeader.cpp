/*
 * Sets up, reads and writes the key header, using the same field order both ways; a read keeps the
 * stored step and does not recompute it.
 */
#include "w8/geometry/W8KeyTrackHeader.h"

#include "platform/ByteCursor.h"
#include "platform/ByteWriter.h"

void W8KeyTrackHeader::Init(std::uint8_t kind, std::int32_t count) {
    btUnused = 0;
    btKeyKind = kind;
    nUnused = 0;
    SetKeyCount(count);
}

void W8KeyTrackHeader::SetKeyCount(std::int32_t count) {
    nKeyCount = count;
    // Zero keys give 1 instead of a division by zero; 4 keys give 0.25.
    fKeyStep = count == 0 ? 1.0f : 1.0f / float(count);
}

bool W8KeyTrackHeader::Read(vl::ByteCursor& c) {
    return c.ReadU8(btUnused) && c.ReadU8(btKeyKind) && c.ReadI32(nUnused) && c.ReadF32(fKeyStep) &&
           c.ReadI32(nKeyCount);
}

void W8KeyTrackHeader::Write(vl::ByteWriter& w) const {
    w.U8(btUnused);
    w.U8(btKeyKind);
    w.U32(std::uint32_t(nUnused));
    w.F32(fKeyStep);
    w.U32(std::uint32_t(nKeyCount));
}
