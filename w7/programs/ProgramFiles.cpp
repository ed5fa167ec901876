#include "w7/programs/ProgramFiles.h"

#include "resources/StringIds.h"
#include "w7/programs/ProgramGame.h"

#include "app/StringTable.h"
#include "platform/AtomicFile.h"
#include "platform/ByteCursor.h"
#include "platform/ByteOrder.h"
#include "platform/GamePath.h"

#include <cstring>
#include <iterator>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <sys/stat.h>

namespace {

std::uint8_t g_w6ClassTableTemplate[kW6ClassTableTemplateSize] = {
    0xE8, 0x01, 0x00, 0x02, 0x5B, 0x57, 0x06, 0x8C, 0xC9, 0x8E, 0xC1, 0x8B, 0xFB,
    0x8B, 0xD8, 0xD1, 0xE3, 0x26, 0x8B, 0x49, 0x00, 0x89, 0x4E, 0xFE, 0x26, 0x8B,
    0x49, 0x28, 0x07, 0x5F, 0x8A, 0xC5, 0xB5, 0x00, 0x51, 0x50, 0x51, 0xE8, 0xF2,
    0x6E, 0x59, 0x01, 0x46, 0xFE, 0x58, 0x59, 0x48, 0x75, 0xF1, 0xEB, 0x38, 0x00};

bool IsWritableFile(const std::filesystem::path& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    // The owner's write bit decides, whoever runs the editor: a game file marked read-only stays untouched.
    return (info.st_mode & S_IWUSR) != 0;
}

} // namespace

std::wstring ResolveGameFile(const std::wstring& gameFolder, const std::wstring& name) {
    std::filesystem::path resolved;
    if (gameFolder.empty() || !vl::ResolveGamePath(vl::WidePath(gameFolder), name, resolved))
        return {};
    return vl::PathText(resolved);
}

bool LoadGameFile(const std::wstring& gameFolder, const std::wstring& name,
                  std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    std::wstring path = ResolveGameFile(gameFolder, name);
    if (path.empty())
        return false;
    // Sizes travel as signed 32-bit counts; a larger file is no game program.
    std::error_code ec;
    auto size = std::filesystem::file_size(vl::WidePath(path), ec);
    if (ec || size > 0x7FFFFFFF)
        return false;
    return vl::ReadWholeFile(vl::WidePath(path), bytes);
}

bool SaveGameFiles(const std::wstring& gameFolder, const std::vector<GameFileWrite>& files,
                   std::wstring* failedName, std::wstring* error) {
    auto fail = [&](const std::wstring& name, const std::wstring& why) {
        if (failedName)
            *failedName = name;
        if (error)
            *error = why;
        return false;
    };
    vl::AtomicFileSet set;
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> backups;
    for (const GameFileWrite& file : files) {
        std::wstring path = ResolveGameFile(gameFolder, file.name);
        if (path.empty())
            return fail(file.name, LoadResString(kIdsFileNameOutsideGame));
        std::filesystem::path target = vl::WidePath(path);
        if (!IsWritableFile(target))
            return fail(file.name, LoadResString(kIdsFileMissingOrReadOnly));
        std::filesystem::path backup = target;
        backup += L".vlbackup";
        std::error_code ec;
        if (!std::filesystem::exists(backup, ec))
            backups.emplace_back(target, backup);
        set.Add(target, file.bytes);
    }
    // The backups come first: once a program has changed its original must already be kept.
    for (const auto& [target, backup] : backups) {
        std::vector<std::uint8_t> original;
        std::wstring why;
        if (!vl::ReadWholeFile(target, original, &why) ||
            !vl::WriteFileAtomic(backup, original.data(), original.size(), &why))
            return fail(vl::PathText(target.filename()), why);
    }
    std::wstring why;
    if (!set.Commit(&why))
        return fail(files.empty() ? std::wstring() : files.front().name, why);
    return true;
}

namespace {

// About how often a byte turns up in 16-bit program code: the commonest opcodes and operands (0x00, 0xFF,
// 0x8B, 0x83) very often, the other frequent ones often, the rest about as often as in random bytes.
double ByteFrequency(std::uint8_t b) {
    static const std::uint8_t kCommon[] = {0x01, 0xE8, 0x46, 0x06, 0x04, 0x02, 0x74, 0x75, 0x50,
                                           0x26, 0xC4, 0x5E, 0x7E, 0x56, 0x8E, 0x89, 0xC7, 0xEB,
                                           0x0E, 0xB8, 0x80, 0x03, 0xFE, 0x08, 0x76, 0x10};
    if (b == 0x00 || b == 0xFF || b == 0x8B || b == 0x83)
        return 1.0 / 12;
    for (std::uint8_t c : kCommon)
        if (c == b)
            return 1.0 / 40;
    return 1.0 / 256;
}

#if defined(__x86_64__)
// From p on, thirty-two starts at a time while all of them are at or before last: the first block in which
// some start has all four wanted bytes at their distances, its starts as bits in hits; or, with hits 0,
// the place where fewer than thirty-two starts remain.
__attribute__((target("avx2"))) const std::uint8_t* FilterBlocks32(const std::uint8_t* p,
                                                                   const std::uint8_t* last, const int at[4],
                                                                   const std::uint8_t want[4],
                                                                   unsigned& hits) {
    const __m256i want0 = _mm256_set1_epi8(char(want[0])), want1 = _mm256_set1_epi8(char(want[1])),
                  want2 = _mm256_set1_epi8(char(want[2])), want3 = _mm256_set1_epi8(char(want[3]));
    for (; last - p >= 31; p += 32) {
        // (Written out: a lambda would not be compiled for AVX2.)
        const __m256i at0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + at[0]));
        const __m256i at1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + at[1]));
        const __m256i at2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + at[2]));
        const __m256i at3 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + at[3]));
        const __m256i first = _mm256_and_si256(_mm256_cmpeq_epi8(at0, want0), _mm256_cmpeq_epi8(at1, want1));
        const __m256i second = _mm256_and_si256(_mm256_cmpeq_epi8(at2, want2), _mm256_cmpeq_epi8(at3, want3));
        hits = unsigned(_mm256_movemask_epi8(_mm256_and_si256(first, second)));
        if (hits)
            return p;
    }
    hits = 0;
    return p;
}
#endif

} // namespace

const std::uint8_t* FindBytes(const std::uint8_t* begin, const std::uint8_t* end, const std::uint8_t* pattern,
                              const std::uint8_t* mask, int length, bool after) {
    if (!begin || !end || !pattern || length < 1 || end < begin || end - begin < length)
        return nullptr;
    auto fixed = [mask](int i) { return !mask || mask[i] != 0; };
    // The search is anchored on what is least likely to turn up in program code: a long run of compared
    // bytes (found with memmem), a single rare compared byte (found with memchr), or up to four of the
    // rarest compared bytes at their distances, looked for together 32 (or 16) places at a time. Short runs
    // of common bytes (a few bytes between wildcards) stop memmem everywhere in code, so they lose to the
    // filter. The other compared bytes are checked at each hit.
    constexpr int kFilterBytes = 4;
    int run = -1, runLength = 0, picked[kFilterBytes], pickedCount = 0;
    double runOdds = 2;
    for (int i = 0; i < length;) {
        if (!fixed(i)) {
            ++i;
            continue;
        }
        int j = i;
        double odds = 1;
        for (; j < length && fixed(j); ++j) {
            odds *= ByteFrequency(pattern[j]);
            // Keeps the rarest compared bytes, rarest first (the earlier place among equals).
            int k = pickedCount < kFilterBytes ? pickedCount++ : kFilterBytes;
            for (; k > 0 && ByteFrequency(pattern[j]) < ByteFrequency(pattern[picked[k - 1]]); --k)
                if (k < kFilterBytes)
                    picked[k] = picked[k - 1];
            if (k < kFilterBytes)
                picked[k] = j;
        }
        if (j - i > runLength || (j - i == runLength && odds < runOdds))
            runOdds = odds, run = i, runLength = j - i;
        i = j;
    }
    if (pickedCount == 0) // nothing compared: matches at once
        return after ? begin + length : begin;
    auto matches = [&](const std::uint8_t* p) {
        for (int i = 0; i < length; ++i)
            if (fixed(i) && p[i] != pattern[i])
                return false;
        return true;
    };
    const std::uint8_t* last = end - length; // the last place a match may start
    const int rare = picked[0];
    // memmem skips ahead by about the needle's length: worth it for a long run, or for the whole pattern.
    if (runLength == length || runLength >= 12) {
        for (const std::uint8_t *from = begin + run, *limit = last + run + runLength; from < limit;) {
            const void* hit =
                ::memmem(from, std::size_t(limit - from), pattern + run, std::size_t(runLength));
            if (!hit)
                return nullptr;
            const std::uint8_t* p = static_cast<const std::uint8_t*>(hit) - run;
            if (matches(p))
                return after ? p + length : p;
            from = static_cast<const std::uint8_t*>(hit) + 1;
        }
        return nullptr;
    }
    if (pickedCount == 1 || ByteFrequency(pattern[rare]) < 1.0 / 200) {
        for (const std::uint8_t *from = begin + rare, *limit = last + rare + 1; from < limit;) {
            const void* hit = std::memchr(from, pattern[rare], std::size_t(limit - from));
            if (!hit)
                return nullptr;
            const std::uint8_t* p = static_cast<const std::uint8_t*>(hit) - rare;
            if (matches(p))
                return after ? p + length : p;
            from = static_cast<const std::uint8_t*>(hit) + 1;
        }
        return nullptr;
    }
    const std::uint8_t* p = begin;
    const int at[kFilterBytes] = {rare, picked[1], picked[pickedCount > 2 ? 2 : 0],
                                  picked[pickedCount > 3 ? 3 : 0]};
    const std::uint8_t want[kFilterBytes] = {pattern[at[0]], pattern[at[1]], pattern[at[2]], pattern[at[3]]};
    auto check = [&](unsigned long long hits) -> const std::uint8_t* {
        for (; hits; hits &= hits - 1) {
            const std::uint8_t* q = p + __builtin_ctzll(hits);
            if (matches(q))
                return q;
        }
        return nullptr;
    };
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx2")) {
        for (unsigned hits = 0;; p += 32) {
            p = FilterBlocks32(p, last, at, want, hits);
            if (!hits)
                break;
            if (const std::uint8_t* q = check(hits))
                return after ? q + length : q;
        }
    }
#endif
#if defined(__SSE2__)
    const __m128i want0 = _mm_set1_epi8(char(want[0])), want1 = _mm_set1_epi8(char(want[1])),
                  want2 = _mm_set1_epi8(char(want[2])), want3 = _mm_set1_epi8(char(want[3]));
    for (; last - p >= 15; p += 16) { // sixteen starts p .. p + 15, all at or before last
        auto load = [&](int i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)); };
        const __m128i first =
            _mm_and_si128(_mm_cmpeq_epi8(load(at[0]), want0), _mm_cmpeq_epi8(load(at[1]), want1));
        const __m128i second =
            _mm_and_si128(_mm_cmpeq_epi8(load(at[2]), want2), _mm_cmpeq_epi8(load(at[3]), want3));
        if (const std::uint8_t* q = check(unsigned(_mm_movemask_epi8(_mm_and_si128(first, second)))))
            return after ? q + length : q;
    }
#endif
    for (; p <= last; ++p)
        if (p[rare] == pattern[rare] && matches(p))
            return after ? p + length : p;
    return nullptr;
}

std::uint8_t* FindBytes(std::uint8_t* begin, std::uint8_t* end, const std::uint8_t* pattern,
                        const std::uint8_t* mask, int length, bool after) {
    return const_cast<std::uint8_t*>(FindBytes(static_cast<const std::uint8_t*>(begin),
                                               static_cast<const std::uint8_t*>(end), pattern, mask, length,
                                               after));
}

bool ResolveSwitchJumpTable(const std::uint8_t* begin, const std::uint8_t* end, const std::uint8_t* jump,
                            std::vector<const std::uint8_t*>& cases, const std::uint8_t** defaultPosition) {
    cases.clear();
    if (!begin || !jump || jump < begin || jump > end)
        return false;
    // The code: a near jump (0xE9, 16-bit distance) to the dispatch, whose 16-bit case count sits at +1 and
    // whose byte at +4 is the distance from its end to the default case. The case table lies right before
    // the dispatch; its 16-bit entries count from the table, less the word before the default case.
    constexpr std::uint8_t kNearJump = 0xE9;
    constexpr std::size_t kDispatchBytes = 5;
    const auto size = std::size_t(end - begin);
    vl::ByteCursor code(begin, size);
    std::uint8_t opcode = 0;
    std::int16_t distance = 0;
    if (!code.Seek(std::size_t(jump - begin)) || !code.ReadU8(opcode) || opcode != kNearJump ||
        !code.ReadI16(distance))
        return false;
    const std::ptrdiff_t dispatch = (jump - begin) + 3 + distance;
    if (dispatch < 0 || std::size_t(dispatch) > size)
        return false;
    vl::ByteCursor head;
    std::uint8_t unused = 0, defaultDistance = 0;
    std::int16_t count = 0;
    if (!code.Seek(std::size_t(dispatch)) || !code.Sub(kDispatchBytes, head) || !head.ReadU8(unused) ||
        !head.ReadI16(count) || !head.ReadU8(unused) || !head.ReadU8(defaultDistance))
        return false;
    const std::size_t defaultAt = std::size_t(dispatch) + kDispatchBytes + defaultDistance;
    std::int16_t tableOffset = 0;
    if (count < 0 || dispatch < 2 * std::ptrdiff_t(count) || defaultAt < 2 || !code.Seek(defaultAt - 2) ||
        !code.ReadI16(tableOffset))
        return false;
    const std::size_t table = std::size_t(dispatch) - 2 * std::size_t(count);
    code.Seek(table);
    cases.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        std::int16_t entry = 0;
        code.ReadI16(entry);
        const std::ptrdiff_t pos = std::ptrdiff_t(table) + entry - tableOffset;
        if (pos < 0 || std::size_t(pos) >= size) {
            cases.clear();
            return false;
        }
        cases.push_back(begin + pos);
    }
    if (defaultPosition)
        *defaultPosition = begin + defaultAt;
    return true;
}

const std::uint8_t* GetW6ClassTableAnchor(int* distance) {
    g_w6ClassTableTemplate[3] = 1;
    if (distance)
        *distance = 51;
    return g_w6ClassTableTemplate;
}

PictureRecordCounts GetPictureRecordCounts(int gameKind) {
    if (gameKind == kGameW6)
        return {25, 40, 8};
    return {36, 40, 10};
}
