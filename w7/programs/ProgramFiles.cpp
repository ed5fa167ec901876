#include "w7/programs/ProgramFiles.h"

#include "w7/programs/ProgramGame.h"

#include "app/StringTable.h"
#include "platform/AtomicFile.h"
#include "platform/ByteOrder.h"
#include "platform/GamePath.h"

#include <cstring>
#include <sys/stat.h>

namespace {

std::uint8_t g_w6ClassTableTemplate[kW6ClassTableTemplateSize] = {
    0xE8, 0x01, 0x00, 0x02, 0x5B, 0x57, 0x06, 0x8C, 0xC9, 0x8E, 0xC1, 0x8B, 0xFB, 0x8B, 0xD8, 0xD1, 0xE3, 0x26,
    0x8B, 0x49, 0x00, 0x89, 0x4E, 0xFE, 0x26, 0x8B, 0x49, 0x28, 0x07, 0x5F, 0x8A, 0xC5, 0xB5, 0x00, 0x51, 0x50,
    0x51, 0xE8, 0xF2, 0x6E, 0x59, 0x01, 0x46, 0xFE, 0x58, 0x59, 0x48, 0x75, 0xF1, 0xEB, 0x38, 0x00};

bool IsWritableFile(const std::filesystem::path& path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    // The owner's write bit decides, whoever runs the editor: a game file marked read-only stays untouched.
    return (info.st_mode & S_IWUSR) != 0;
}

} // namespace

std::wstring ResolveGameFile(const std::wstring& gameFolder, const std::wstring& name)
{
    std::filesystem::path resolved;
    if (gameFolder.empty() || !vl::ResolveGamePath(vl::WidePath(gameFolder), name, resolved))
        return {};
    return vl::PathText(resolved);
}

bool LoadGameFile(const std::wstring& gameFolder, const std::wstring& name, std::vector<std::uint8_t>& bytes)
{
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
                   std::wstring* failedName, std::wstring* error)
{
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
            return fail(file.name, LoadResString(10400));
        std::filesystem::path target = vl::WidePath(path);
        if (!IsWritableFile(target))
            return fail(file.name, LoadResString(10401));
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

const std::uint8_t* FindBytes(const std::uint8_t* begin, const std::uint8_t* end, const std::uint8_t* pattern,
                              const std::uint8_t* mask, int length, bool after)
{
    if (!begin || !end || !pattern || length < 1 || end < begin || end - begin < length)
        return nullptr;
    // The first compared byte is looked for with memchr; the rest is compared at each hit.
    int first = 0;
    if (mask)
        while (first < length && mask[first] == 0)
            ++first;
    const std::uint8_t* last = end - length;
    if (first == length)
        return after ? begin + length : begin;
    const std::uint8_t* p = begin;
    while (p <= last) {
        const void* hit = std::memchr(p + first, pattern[first], std::size_t(last - p) + 1);
        if (!hit)
            return nullptr;
        p = static_cast<const std::uint8_t*>(hit) - first;
        int i = first + 1;
        for (; i < length; ++i)
            if ((!mask || mask[i]) && p[i] != pattern[i])
                break;
        if (i == length)
            return after ? p + length : p;
        ++p;
    }
    return nullptr;
}

std::uint8_t* FindBytes(std::uint8_t* begin, std::uint8_t* end, const std::uint8_t* pattern,
                        const std::uint8_t* mask, int length, bool after)
{
    return const_cast<std::uint8_t*>(
        FindBytes(static_cast<const std::uint8_t*>(begin), static_cast<const std::uint8_t*>(end), pattern, mask,
                  length, after));
}

bool ResolveSwitchJumpTable(const std::uint8_t* begin, const std::uint8_t* end, const std::uint8_t* jump,
                            std::vector<const std::uint8_t*>& cases, const std::uint8_t** defaultPosition)
{
    cases.clear();
    auto inside = [&](const std::uint8_t* p, std::ptrdiff_t n) {
        return p && p >= begin && n >= 0 && end - p >= n;
    };
    if (!inside(jump, 3) || jump[0] != 0xE9)
        return false;
    std::ptrdiff_t d = (jump - begin) + 3 + std::int16_t(vl::LoadU16(jump + 1));
    if (d < 0 || d > end - begin)
        return false;
    const std::uint8_t* dispatch = begin + d;
    if (!inside(dispatch, 5))
        return false;
    int count = std::int16_t(vl::LoadU16(dispatch + 1));
    const std::uint8_t* defaultPos = dispatch + 5 + dispatch[4];
    if (count < 0 || dispatch - begin < 2 * std::ptrdiff_t(count) || !inside(defaultPos - 2, 2))
        return false;
    const std::uint8_t* table = dispatch - 2 * count;
    int tableOffset = std::int16_t(vl::LoadU16(defaultPos - 2));
    cases.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        std::ptrdiff_t pos = (table - begin) + std::int16_t(vl::LoadU16(table + 2 * i)) - tableOffset;
        if (pos < 0 || pos >= end - begin) {
            cases.clear();
            return false;
        }
        cases.push_back(begin + pos);
    }
    if (defaultPosition)
        *defaultPosition = defaultPos;
    return true;
}

const std::uint8_t* GetW6ClassTableAnchor(int* distance)
{
    g_w6ClassTableTemplate[3] = 1;
    if (distance)
        *distance = 51;
    return g_w6ClassTableTemplate;
}

PictureRecordCounts GetPictureRecordCounts(int gameKind)
{
    if (gameKind == kGameW6)
        return {25, 40, 8};
    return {36, 40, 10};
}
