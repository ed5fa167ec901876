#include "w7/programs/CodePatchRoutines.h"

#include "w7/programs/PatchStatus.h"
#include "w7/programs/ProgramFiles.h"

#include "platform/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace {

// BX = index * record size; AH = 20 over the attributes, then AH = 100 over the skills; each byte above
// AH (signed) becomes AH; CX counts the bytes and BX walks them, and is set back at the end.
//    0  B8 rs rs      MOV AX, record size
//    3  F7 66 ix      MUL word [BP+index]
//    6  8B D8         MOV BX, AX
//    8  B4 14         MOV AH, 20
//   10  33 C9         XOR CX, CX
//   12  90            NOP
//   13  41            INC CX
//   14  38 A7 d16     CMP [BX+d16], AH
//   18  7E 04         JLE +4
//   20  88 A7 d16     MOV [BX+d16], AH
//   24  43            INC BX
//   25  83 F9 08      CMP CX, 8
//   28  7C EF         JL 13
//   30  B4 64         MOV AH, 100
//   32  41            INC CX
//   33  38 A7 d16     CMP [BX+d16], AH
//   37  7E 04         JLE +4
//   39  88 A7 d16     MOV [BX+d16], AH
//   43  43            INC BX
//   44  83 F9 nn      CMP CX, attributes + skills
//   47  7C EF         JL 32
//   49  83 EB nn      SUB BX, attributes + skills
const std::uint8_t kStatCapTemplate[kStatCapBlockSize] = {
    0xB8, 0x00, 0x00, 0xF7, 0x66, 0x00, 0x8B, 0xD8, 0xB4, 0x14, 0x33, 0xC9, 0x90,
    0x41, 0x38, 0xA7, 0x00, 0x00, 0x7E, 0x04, 0x88, 0xA7, 0x00, 0x00, 0x43, 0x83,
    0xF9, 0x08, 0x7C, 0xEF, 0xB4, 0x64, 0x41, 0x38, 0xA7, 0x00, 0x00, 0x7E, 0x04,
    0x88, 0xA7, 0x00, 0x00, 0x43, 0x83, 0xF9, 0x00, 0x7C, 0xEF, 0x83, 0xEB, 0x00};

} // namespace

const std::uint8_t* FindNextRet(const std::uint8_t* from, const std::uint8_t* end) {
    if (!from || !end || from >= end)
        return nullptr;
    const void* ret = std::memchr(from, 0xC3, std::size_t(end - from));
    return static_cast<const std::uint8_t*>(ret);
}

int WriteCodeAndPad(std::uint8_t* destination, const std::uint8_t* regionEnd, const std::uint8_t* templ,
                    int templateLength) {
    std::memcpy(destination, templ, std::size_t(templateLength));
    std::uint8_t* at = destination + templateLength;
    std::ptrdiff_t left = regionEnd - at;
    while (left > 4) {
        *at++ = 0xEB;
        left -= 2;
        std::ptrdiff_t run = std::min<std::ptrdiff_t>(left, 127);
        *at++ = std::uint8_t(run);
        std::memset(at, 0x90, std::size_t(run));
        at += run;
        left -= run;
    }
    if (left > 0)
        std::memset(at, 0x90, std::size_t(left));
    return kPatchApplied;
}

void SetRel16Target(int target, std::uint8_t* templ, int position, const std::uint8_t* bufferStart,
                    const std::uint8_t* place) {
    std::ptrdiff_t placeOffset = place - bufferStart;
    std::ptrdiff_t value = target - placeOffset - position - 3;
    vl::StoreU16(templ + position + 1, std::uint16_t(value));
}

void ShiftRel16Fields(const std::uint8_t* found, int position, std::uint8_t* templ, int templPosition,
                      const int* positions, int count) {
    int delta =
        std::int16_t(vl::LoadU16(found + position)) - std::int16_t(vl::LoadU16(templ + templPosition));
    for (int i = 0; i < count; ++i) {
        std::uint8_t* field = templ + positions[i];
        vl::StoreU16(field, std::uint16_t(vl::LoadU16(field) + delta));
    }
}

std::uint16_t LocateOverlayRoutine(std::uint16_t& cache, const std::wstring& gameFolder,
                                   const std::wstring& file, const std::uint8_t* search,
                                   const std::uint8_t* mask, int length, int callPosition) {
    if (cache != 0)
        return cache;
    if (!search || length <= 0 || callPosition < 0 || callPosition + 3 > length)
        return 0;
    std::vector<std::uint8_t> bytes;
    if (!LoadGameFile(gameFolder, file, bytes))
        return 0;
    const std::uint8_t* begin = bytes.data();
    const std::uint8_t* found = FindBytes(begin, begin + bytes.size(), search, mask, length, false);
    if (!found)
        return 0;
    const std::uint8_t* call = found + callPosition;
    std::ptrdiff_t target = (call - begin) + 3 + std::int16_t(vl::LoadU16(call + 1));
    // A call that leads out of the overlay (or past what a 16-bit offset holds) is not the routine.
    if (target <= 0 || target >= std::ptrdiff_t(bytes.size()) || target > 0xFFFF)
        return 0;
    cache = std::uint16_t(target);
    return cache;
}

bool EmitStatCapCode(std::uint8_t*& cursor, const std::uint8_t* limit, int reserve, bool withIndexLoad,
                     const StatCapLayout& layout) {
    const int length = withIndexLoad ? kStatCapBlockSize : kStatCapBlockSize - kStatCapIndexLoadSize;
    if (limit - reserve - cursor < length)
        return false;
    std::uint8_t block[kStatCapBlockSize];
    std::memcpy(block, kStatCapTemplate, sizeof block);
    vl::StoreU16(block + 1, std::uint16_t(layout.recordSize));
    block[5] = std::uint8_t(layout.indexDisplacement);
    for (int at : {16, 22, 35, 41})
        vl::StoreU16(block + at, std::uint16_t(layout.attributeDisplacement));
    block[27] = std::uint8_t(layout.attributes);
    block[46] = std::uint8_t(layout.attributes + layout.skills);
    block[51] = std::uint8_t(layout.attributes + layout.skills);
    const std::uint8_t* from = withIndexLoad ? block : block + kStatCapIndexLoadSize;
    std::memcpy(cursor, from, std::size_t(length));
    cursor += length;
    return true;
}
