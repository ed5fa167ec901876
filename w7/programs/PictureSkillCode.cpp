/*
 * Reads and rewrites a table of one skill byte per picture number that is held inside 16-bit
 * program code. FindGameSwitch decodes the game's own switch into picture numbers and case
 * addresses; FindRoutine finds the replacement routine by its marker. Loading tries the switch
 * first, saving the routine first. A save that converts the switch overwrites its jump, so that
 * place no longer matches as a switch. The buffer keeps its size throughout.
 */
#include "w7/programs/PictureSkillCode.h"

#include "w7/programs/ProgramFiles.h"

#include "platform/ByteOrder.h"

#include <cstring>

namespace {

// The CALL pushes the address of offset 3, so the table at offset 29 is reached with displacement
// 26 (0x1A). SaveDosPictureSkills fills in the marker, the byte at 25 and the word at 27.
const std::uint8_t kRoutine[kPictureRoutineSize] = {
    0xE8, 0x01, 0x00, 0x05, 0x5B, 0x57, 0x8B, 0xF8, 0x03, 0xFB, 0x32, 0xE4, 0x90, 0x90, 0x90,
    0x2E, 0x8A, 0x45, 0x1A, 0x5F, 0x90, 0x32, 0xE4, 0x89, 0x46, 0x00, 0xE9, 0x00, 0x00};

const std::uint8_t kW6Form[10] = {0x2A, 0xE4, 0xE9, 0, 0, 0xC7, 0x46, 0, 0x00, 0x00};
const std::uint8_t kW6Mask[10] = {1, 1, 1, 0, 0, 1, 1, 0, 1, 1};
const std::uint8_t kW7Form[9] = {0x2A, 0xE4, 0xEB, 0, 0xC7, 0x46, 0, 0x00, 0x00};
const std::uint8_t kW7Mask[9] = {1, 1, 1, 0, 1, 1, 0, 1, 1};

std::int16_t Word(const std::uint8_t* p) {
    return std::int16_t(vl::LoadU16(p));
}

// After a successful decode, cases[i] belongs to values[i], and cases has one more entry, which
// has no picture number.
struct GameSwitch {
    std::uint8_t* match = nullptr;
    std::uint8_t* case0 = nullptr; // the first case, right after the game's jump
    std::vector<int> values;       // picture numbers
    std::vector<std::uint8_t*> cases;
};

bool Inside(const std::vector<std::uint8_t>& f, std::ptrdiff_t at, std::ptrdiff_t n) {
    return at >= 0 && n >= 0 && at + n <= std::ptrdiff_t(f.size());
}

bool FindGameSwitch(std::vector<std::uint8_t>& file, bool w6, GameSwitch& sw) {
    std::uint8_t* begin = file.data();
    sw.match = FindBytes(begin, begin + file.size(), w6 ? kW6Form : kW7Form, w6 ? kW6Mask : kW7Mask,
                         w6 ? 10 : 9, false);
    if (!sw.match)
        return false;
    std::ptrdiff_t m = sw.match - begin;
    // Distances count from the jump's end: m + 5 for the near jump, m + 4 for the short one.
    std::ptrdiff_t d = w6 ? m + 5 + Word(sw.match + 3) : m + 4 + std::int8_t(sw.match[3]);
    sw.case0 = sw.match + (w6 ? 5 : 4);
    std::ptrdiff_t valuesAt, offsetsAt;
    int n;
    // With n = 3 the offsets start at d - 6 and the values at d - 10; in the other form the values
    // start at d + 6 and the offsets at d + 10.
    if (w6) {
        if (!Inside(file, d, 12))
            return false;
        n = Word(begin + d + 10);
        offsetsAt = d - 2 * std::ptrdiff_t(n);
        valuesAt = offsetsAt - 2 * std::ptrdiff_t(n - 1);
    } else {
        if (!Inside(file, d, 3))
            return false;
        n = Word(begin + d + 1);
        valuesAt = d + 6;
        offsetsAt = valuesAt + 2 * std::ptrdiff_t(n - 1);
    }
    if (n < 1 || n > 256 || !Inside(file, valuesAt, 2 * std::ptrdiff_t(n - 1)) ||
        !Inside(file, offsetsAt, 2 * std::ptrdiff_t(n)))
        return false;
    const int first = Word(begin + offsetsAt);
    for (int i = 0; i < n; ++i) {
        // Only differences between offsets matter, the first one standing for case0: entries
        // 0x1200 and 0x1210 put the second case 16 bytes after it.
        std::ptrdiff_t at = (sw.case0 - begin) + Word(begin + offsetsAt + 2 * i) - first;
        if (!Inside(file, at, 4))
            return false;
        sw.cases.push_back(begin + at);
        if (i < n - 1)
            sw.values.push_back(Word(begin + valuesAt + 2 * i));
    }
    return true;
}

std::uint8_t* FindRoutine(std::vector<std::uint8_t>& file, std::uint8_t marker) {
    std::uint8_t pattern[18];
    std::memcpy(pattern, kRoutine, 18);
    pattern[3] = marker;
    std::uint8_t* at = FindBytes(file.data(), file.data() + file.size(), pattern, nullptr, 18, false);
    return at && Inside(file, at - file.data(), kPictureRoutineSize + 128) ? at : nullptr;
}

} // namespace

bool LoadDosPictureSkills(std::vector<std::uint8_t>& file, bool w6, std::uint8_t marker,
                          std::array<std::uint8_t, 128>& skills) {
    GameSwitch sw;
    if (FindGameSwitch(file, w6, sw)) {
        if (w6)
            skills[0] = 9;
        // Byte 3 is read as the low byte of the word a case stores. Pictures the switch doesn't
        // name keep what the caller passed in.
        for (std::size_t i = 0; i < sw.values.size(); ++i)
            // Pictures past the table have no entry to keep.
            if (sw.values[i] >= 0 && sw.values[i] < 128)
                skills[std::size_t(sw.values[i])] = sw.cases[i][3];
        return true;
    }
    if (std::uint8_t* routine = FindRoutine(file, marker)) {
        std::memcpy(skills.data(), routine + kPictureRoutineSize, 128);
        return true;
    }
    return false;
}

bool SaveDosPictureSkills(std::vector<std::uint8_t>& file, bool w6, std::uint8_t marker,
                          const std::array<std::uint8_t, 128>& skills) {
    if (std::uint8_t* routine = FindRoutine(file, marker)) {
        std::memcpy(routine + kPictureRoutineSize, skills.data(), 128);
        return true;
    }
    GameSwitch sw;
    if (!FindGameSwitch(file, w6, sw))
        return false;
    // The first case is MOV word [BP+d8], imm16 followed by the jump to the switch's end.
    std::uint8_t* firstCase = sw.case0;
    if (!Inside(file, firstCase - file.data(), 8) || firstCase[0] != 0xC7 || firstCase[5] != 0xE9)
        return false;
    std::ptrdiff_t back = (firstCase - file.data()) + 8 + Word(firstCase + 6);
    std::ptrdiff_t at = firstCase - file.data();
    if (!Inside(file, at, back - at) || back - at < kPictureRoutineSize + 128)
        return false;
    // Must be read before the fills below, which overwrite the first case and this byte with it.
    const std::uint8_t displacement = sw.match[w6 ? 7 : 6];
    std::uint8_t* place = file.data() + at;
    std::uint8_t* jump = sw.match + 2;
    // The 2A E4 before the jump stays, so AH is still cleared before control runs through the NOPs
    // into the routine.
    std::memset(jump, 0x90, std::size_t(place - jump));
    std::memset(place, 0x90, std::size_t(back - at));
    std::memcpy(place, kRoutine, kPictureRoutineSize);
    place[3] = marker;
    place[25] = displacement;
    // Counted from the routine's end, so the jump skips the table: at = 1000 and back = 1400 give
    // 371.
    vl::StoreU16(place + 27, std::uint16_t(back - (at + kPictureRoutineSize)));
    std::memcpy(place + kPictureRoutineSize, skills.data(), 128);
    return true;
}
