/*
 * Finds a running W6 or W7 game in the memory of a DOS emulator and reads bytes out of it, through
 * /proc and process_vm_readv on Linux. A caller passes process ids, such as those from
 * FindEmulatorProcesses, to one of the two list searches; each process's memory map is parsed into
 * regions, the regions are scanned for the game's signature, and a hit is turned into the address
 * of the data block. No state is kept between calls, so an address means something only while that
 * process keeps the block in place. On other systems the searches and reads compile but report
 * nothing found.
 */
#include "w7/saves/GameAttach.h"
#include "w7/saves/SaveFormats.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#ifdef __linux__
#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>
#endif

namespace saves {

namespace {

constexpr std::uint8_t kW6Signature[kSignatureSize] = {0x55, 0x8B, 0xEC, 0x83, 0xC4, 0xFC, 0xC7, 0x46,
                                                       0xFE, 0x00, 0x00, 0x8B, 0x46, 0x04, 0xE9, 0xA7};
constexpr std::uint8_t kW7Signature[kSignatureSize] = {0xB8, 0x00, 0x00, 0xE8, 0x4C, 0x44, 0xFF, 0x76,
                                                       0x06, 0xFF, 0x76, 0x04, 0xE8, 0xC8, 0x43, 0x83};

std::string Lower(std::string text) {
    // The lambda takes an unsigned char because tolower is undefined for negative values, which a
    // plain char can hold for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

#ifdef __linux__
std::string ProcPath(int pid, const char* leaf) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "/proc/%d/%s", pid, leaf);
    return buffer;
}
#endif

// Room for copies of another program's memory, wiped before it is freed: the game's signature (and
// whatever else that program keeps) must not linger in memory this program hands back to its heap.
class WipedBuffer {
public:
    // The size is fixed here and the vector never grows, so no earlier allocation is left behind
    // with unwiped bytes.
    explicit WipedBuffer(std::size_t size) : m_bytes(size) {}
    WipedBuffer(const WipedBuffer&) = delete;
    WipedBuffer& operator=(const WipedBuffer&) = delete;
    ~WipedBuffer() {
        // Writing through a volatile pointer keeps the compiler from dropping these stores as
        // useless just before the memory is freed.
        volatile std::uint8_t* bytes = m_bytes.data();
        for (std::size_t i = 0; i < m_bytes.size(); ++i)
            bytes[i] = 0;
    }
    std::uint8_t* data() { return m_bytes.data(); }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Searches one process of the user for the game.
bool FindGameInProcess(bool w6, int pid, std::uint64_t& address, const ProcessBlockCheck& check) {
#ifdef __linux__
    if (pid <= 0 || !IsOwnProcess(pid))
        return false;
    std::ifstream maps(ProcPath(pid, "maps"));
    std::ostringstream text;
    // When the map can't be opened the text stays empty, which gives no regions and so an ordinary
    // "not found".
    text << maps.rdbuf();
    const auto read = [pid](std::uint64_t at, void* out, std::size_t size) {
        return ReadProcessBytes(pid, at, out, size);
    };
    // An empty check must stay empty: wrapped in the lambda it would look set, and calling it
    // would throw.
    BlockCheck blockCheck;
    if (check)
        blockCheck = [&check, pid](std::uint64_t at) { return check(pid, at); };
    return FindGameInRegions(w6, ParseWritableRegions(text.str()), read, address, blockCheck);
#else
    (void)w6;
    (void)pid;
    (void)address;
    (void)check;
    return false;
#endif
}

} // namespace

std::vector<MemoryRegion> ParseWritableRegions(const std::string& mapsText) {
    std::vector<MemoryRegion> regions;
    std::istringstream maps(mapsText);
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::string range, perms;
        // Only private, readable, writable, non-executable mappings pass; "rw-s" and "rwxp" lines
        // are skipped.
        if (!(fields >> range >> perms) || perms != "rw-p")
            continue;
        const std::size_t dash = range.find('-');
        if (dash == std::string::npos)
            continue;
        MemoryRegion region;
        // stoull throws on text that isn't hexadecimal or doesn't fit; such a line is skipped and
        // the rest are still parsed.
        try {
            region.start = std::stoull(range.substr(0, dash), nullptr, 16);
            region.end = std::stoull(range.substr(dash + 1), nullptr, 16);
        } catch (...) {
            continue;
        }
        // The order of the tests matters: the sizes are unsigned, so an end below the start would
        // wrap to a huge length.
        if (region.end > region.start && region.end - region.start >= kMinRegionSize)
            regions.push_back(region);
    }
    return regions;
}

bool FindGameInRegions(bool w6, const std::vector<MemoryRegion>& regions, const MemoryReader& read,
                       std::uint64_t& address, const BlockCheck& check) {
    const std::uint8_t* signature = GameDataSignature(w6);
    const std::uint64_t distance = w6 ? kW6ImageDistance : kW7ImageDistance;
    const std::size_t imageSize = w6 ? kW6ImageSize : kW7ImageSize;
    // One buffer, sized for the longest read, serves all regions. Only the first kMaxRegionRead
    // bytes of a region are searched.
    std::uint64_t largest = 0;
    for (const MemoryRegion& region : regions)
        largest = std::max(largest, std::min<std::uint64_t>(region.end - region.start, kMaxRegionRead));
    WipedBuffer buffer{std::size_t(largest)};
    for (const MemoryRegion& region : regions) {
        const std::size_t size =
            std::size_t(std::min<std::uint64_t>(region.end - region.start, kMaxRegionRead));
        if (!read(region.start, buffer.data(), size))
            continue;
        // The signature can also lie in memory the emulator freed or copied; a copy counts only when both
        // ends of the data block behind it can be read (the attach then reads the whole block once).
        for (std::size_t from = 0; from < size;) {
            const std::ptrdiff_t at = FindSignature(buffer.data() + from, size - from, signature);
            if (at < 0)
                break;
            // The hit's offset is relative to from, so both are added. With a region at 0x10000,
            // from 0x200 and a hit at 0x30, the signature lies at 0x10230 and the block at that
            // plus the distance.
            const std::uint64_t candidate = region.start + from + std::uint64_t(at) + distance;
            std::uint8_t probe = 0;
            if (read(candidate, &probe, 1) && read(candidate + imageSize - 1, &probe, 1) &&
                (!check || check(candidate))) {
                address = candidate;
                return true;
            }
            // Resumes one byte past the rejected hit, not a whole signature further, so an
            // overlapping copy is still found.
            from += std::size_t(at) + 1;
        }
    }
    return false;
}

const std::uint8_t* GameDataSignature(bool w6) {
    return w6 ? kW6Signature : kW7Signature;
}

std::ptrdiff_t FindSignature(const std::uint8_t* data, std::size_t size, const std::uint8_t* signature) {
    if (!data || size < kSignatureSize)
        return -1;
    // The bound leaves room for a whole signature at each position; the first-byte test spares
    // most memcmp calls.
    for (std::size_t i = 0; i + kSignatureSize <= size; ++i) {
        if (data[i] == signature[0] && std::memcmp(data + i, signature, kSignatureSize) == 0)
            return std::ptrdiff_t(i);
    }
    return -1;
}

// Accepts a bare name or a path and compares only the start of the last part, ignoring case:
// "/usr/bin/DOSBox-X" matches, "mydosbox" doesn't.
bool IsDosEmulatorName(const std::string& name) {
    std::string base = name;
    const std::size_t slash = base.find_last_of('/');
    if (slash != std::string::npos)
        base = base.substr(slash + 1);
    base = Lower(base);
    return base.rfind("dosbox", 0) == 0 || base.rfind("dosemu", 0) == 0;
}

std::vector<int> FindEmulatorProcesses() {
    std::vector<int> pids;
#ifdef __linux__
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir("/proc"), closedir);
    if (!dir)
        return pids;
    while (dirent* entry = readdir(dir.get())) {
        const char* name = entry->d_name;
        // Process directories in /proc have all-digit names. The empty name is tested apart
        // because all_of is true for an empty range.
        if (!*name ||
            !std::all_of(name, name + std::strlen(name), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const int pid = std::atoi(name);
        if (pid <= 0 || pid == getpid())
            continue;
        std::string comm;
        std::ifstream(ProcPath(pid, "comm")) >> comm;
        char exe[1024] = {};
        // readlink adds no terminating zero, so the string is built from the returned length; a
        // failed call gives an empty path, which matches no emulator.
        const ssize_t length = readlink(ProcPath(pid, "exe").c_str(), exe, sizeof exe - 1);
        const std::string exePath = length > 0 ? std::string(exe, std::size_t(length)) : std::string();
        if ((IsDosEmulatorName(comm) || IsDosEmulatorName(exePath)) && IsOwnProcess(pid))
            pids.push_back(pid);
    }
    std::sort(pids.begin(), pids.end());
#endif
    return pids;
}

bool ReadProcessBytes(int pid, std::uint64_t address, void* out, std::size_t size) {
#ifdef __linux__
    if (pid <= 0 || !out)
        return false;
    auto* target = static_cast<std::uint8_t*>(out);
    std::size_t done = 0;
    // A call may transfer less than asked, so the loop goes on from where it stopped: after 4096
    // of 10000 bytes it asks for the other 5904. On false, out may already be partly overwritten.
    while (done < size) {
        iovec local{target + done, size - done};
        iovec remote{reinterpret_cast<void*>(std::uintptr_t(address + done)), size - done};
        const ssize_t read = process_vm_readv(pid, &local, 1, &remote, 1, 0);
        if (read <= 0)
            return false;
        done += std::size_t(read);
    }
    return true;
#else
    (void)pid;
    (void)address;
    (void)out;
    (void)size;
    return false;
#endif
}

// The first match in the order of pids wins; found is left untouched when there is none.
bool FindGameInProcesses(bool w6, const std::vector<int>& pids, GameLocation& found,
                         const ProcessBlockCheck& check) {
    for (int pid : pids) {
        std::uint64_t address = 0;
        if (FindGameInProcess(w6, pid, address, check)) {
            found = {pid, address, ProcessName(pid)};
            return true;
        }
    }
    return false;
}

// Gives at most one entry per process, since the search of a process ends at its first accepted
// block.
std::vector<GameLocation> FindGamesInProcesses(bool w6, const std::vector<int>& pids,
                                               const ProcessBlockCheck& check) {
    std::vector<GameLocation> games;
    for (int pid : pids) {
        std::uint64_t address = 0;
        if (FindGameInProcess(w6, pid, address, check))
            games.push_back({pid, address, ProcessName(pid)});
    }
    return games;
}

bool IsOwnProcess(int pid) {
#ifdef __linux__
    if (pid <= 0)
        return false;
    std::ifstream status(ProcPath(pid, "status"));
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Uid:", 0) != 0)
            continue;
        std::istringstream ids(line.substr(4));
        const uid_t user = ::getuid();
        long real = -1, effective = -1, saved = -1;
        // Real, effective and saved ids must all be the user's, so a setuid program is refused.
        // The extraction is tested first, so a short line can't pass on leftover values.
        return bool(ids >> real >> effective >> saved) && real == long(user) && effective == long(user) &&
               saved == long(user);
    }
#else
    (void)pid;
#endif
    return false;
}

std::string ProcessName(int pid) {
    std::string name;
#ifdef __linux__
    // Reads the whole line, so a name with spaces stays complete; a process that has gone gives an
    // empty name.
    if (pid > 0)
        std::getline(std::ifstream(ProcPath(pid, "comm")), name);
#else
    (void)pid;
#endif
    return name;
}

AttachRefusal WhyCannotRead(int pid) {
    AttachRefusal refusal;
#ifdef __linux__
    struct stat status {};
    refusal.gone = pid <= 0 || ::stat(("/proc/" + std::to_string(pid)).c_str(), &status) != 0;
    // IsOwnProcess is also false for a vanished process, so gone is ruled out first.
    refusal.otherUser = !refusal.gone && !IsOwnProcess(pid);
    std::ifstream scope("/proc/sys/kernel/yama/ptrace_scope");
    int value = 0;
    // Without Yama the file is missing and ptraceScope keeps its default.
    if (scope >> value)
        refusal.ptraceScope = value;
#else
    (void)pid;
#endif
    return refusal;
}

} // namespace saves
