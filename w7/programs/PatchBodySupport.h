#pragma once
// What the code bodies of the patches share: taking a step's bytes from its table as a copy the body may
// fill, and reading the found code only where it lies inside the file.

#include "w7/programs/PatchTables.h"

#include <functional>

#include <cstddef>
#include <cstdint>
#include <vector>

using PatchBytes = std::vector<std::uint8_t>;

// The step's search and template as the body may change them, or false when the table does not carry
// them whole at the lengths the body fills (templateSize 0: the step has no template of its own).
bool CopyPatchStep(const PatchStepData& step, int searchSize, int templateSize, PatchBytes& search,
                   PatchBytes& templ);

// True when [from, from + count) lies inside the file's bytes.
bool InsideFile(const PatchBytes& file, const std::uint8_t* from, std::ptrdiff_t count);

// The target of the short jump whose distance byte is at `at` (the byte after it plus the unsigned
// distance), as the game's compiler lays out forward jumps.
inline std::uint8_t* ShortJumpTarget(std::uint8_t* at) {
    return at + 1 + *at;
}

inline std::int16_t SignedWordAt(const std::uint8_t* at) {
    return std::int16_t(std::uint16_t(at[0] | (at[1] << 8)));
}

inline void SetTemplateWord(PatchBytes& templ, int at, int value) {
    templ[std::size_t(at)] = std::uint8_t(value);
    templ[std::size_t(at) + 1] = std::uint8_t(value >> 8);
}

inline void SetTemplateByte(PatchBytes& templ, int at, int value) {
    templ[std::size_t(at)] = std::uint8_t(value);
}

// Reads a loaded file at offsets derived from found code. A read outside the file gives 0 and marks the
// reader failed, so a body fills its template from any number of places and writes only when every place
// lay inside the file.
class CodeReader {
public:
    explicit CodeReader(PatchBytes& file) : m_file(file) {}
    std::ptrdiff_t Offset(const std::uint8_t* at) const { return at - m_file.data(); }
    std::uint8_t* At(std::ptrdiff_t offset) { return m_file.data() + offset; }
    // True when [offset, offset + count) lies in the file; otherwise the reader fails.
    bool Need(std::ptrdiff_t offset, std::ptrdiff_t count) {
        const bool inside = count >= 0 && offset >= 0 && offset <= std::ptrdiff_t(m_file.size()) &&
                            std::ptrdiff_t(m_file.size()) - offset >= count;
        m_ok = m_ok && inside;
        return inside;
    }
    int Byte(std::ptrdiff_t offset) { return Need(offset, 1) ? m_file[std::size_t(offset)] : 0; }
    int Word(std::ptrdiff_t offset) { return Need(offset, 2) ? Byte(offset) | (Byte(offset + 1) << 8) : 0; }
    int SignedWord(std::ptrdiff_t offset) { return std::int16_t(std::uint16_t(Word(offset))); }
    std::int64_t Dword(std::ptrdiff_t offset) {
        return Need(offset, 4)
                   ? std::int64_t(std::uint32_t(Word(offset)) | (std::uint32_t(Word(offset + 2)) << 16))
                   : 0;
    }
    std::int64_t SignedDword(std::ptrdiff_t offset) { return std::int32_t(std::uint32_t(Dword(offset))); }
    // Targets of the game's forward short jump (distance byte at offset) and near jump or call (operand).
    std::ptrdiff_t ShortTarget(std::ptrdiff_t distance) { return distance + 1 + Byte(distance); }
    std::ptrdiff_t NearTarget(std::ptrdiff_t operand) { return operand + 2 + SignedWord(operand); }
    // A short jump's distance byte from the byte after `distance` to target; fails when it cannot reach.
    int ShortDistance(std::ptrdiff_t distance, std::ptrdiff_t target) {
        const std::ptrdiff_t d = target - (distance + 1);
        m_ok = m_ok && d >= -128 && d <= 127;
        return int(std::uint8_t(std::int8_t(d)));
    }
    // Marks the reader failed (a check of the found code did not hold).
    void Fail() { m_ok = false; }
    bool Ok() const { return m_ok; }

private:
    PatchBytes& m_file;
    bool m_ok = true;
};

class CW6W7PatcherBase;

// One code step of a body: the search bytes and the template as the body may change them, and the place
// found. RunCodeStep copies the step, lets `prepare` set per-game bytes, runs the find step and, on the
// unpatched code without the query flag, lets `write` change the file (its result is the step's status:
// Applied, or Patch Error with nothing written). The status is merged into the file's and returned.
struct CodeStep {
    PatchBytes search, templ;
    std::uint8_t* found = nullptr;
    // Which of the step's release forms was found (0 for a step of one form).
    int form = 0;
};
int RunCodeStep(CW6W7PatcherBase& patcher, const PatchStepData& step, int searchSize, int templateSize,
                int flags, const std::function<void(CodeStep&)>& prepare,
                const std::function<int(CodeStep&, CodeReader&)>& write);
// The same for a step with several release forms of one template size: the forms are searched in order
// (each prepared first) until one finds its code, unpatched or patched.
struct CodeStepForm {
    const PatchStepData* step;
    int searchSize;
};
int RunCodeStepForms(CW6W7PatcherBase& patcher, std::initializer_list<CodeStepForm> forms, int templateSize,
                     int flags, const std::function<void(CodeStep&)>& prepare,
                     const std::function<int(CodeStep&, CodeReader&)>& write);

// Loads the step's file and finds the search (compared through the step's mask) from its start, without
// looking for a patched form; status is the file's load status, or Patch Error when nothing was found.
std::uint8_t* FindStepSearch(CW6W7PatcherBase& patcher, const PatchStepData& step, const PatchBytes& search,
                             int& status);

// True when the bytes at offset are exactly the pattern's (inside the file); otherwise the reader fails.
bool BytesAt(CodeReader& code, std::ptrdiff_t offset, const std::uint8_t* pattern, std::ptrdiff_t count);

// WriteCodeAndPad of the whole template at `at` up to `end`, when the reader has not failed and the
// template and the region lie in the file; otherwise Patch Error and nothing written.
int WriteCodeInRegion(CodeReader& code, std::ptrdiff_t at, std::ptrdiff_t end, const PatchBytes& templ);

// The steps of the body that serve the game, when there are exactly `count` of them and each, with every
// shared step named, carries its bytes; otherwise empty (the patch is unsupported).
std::vector<const PatchStepData*> BodyStepsWith(const CW6W7PatcherBase& patcher, int patchId,
                                                std::size_t count,
                                                std::initializer_list<SharedPatchStep> shared = {});
