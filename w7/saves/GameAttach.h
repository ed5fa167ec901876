#pragma once
// Finding and reading the data block of a W6/W7 game that runs inside a DOS emulator on this machine.
// Only processes of the user running the editor are read, whatever rights the editor has: the emulators
// (by program name) or the one process a caller names. A program name proves nothing (any program can take
// one), so a process is attached only where its memory holds the game's signature and a block behind it
// that reads as the game. Memory is read through process_vm_readv, and search buffers are wiped before
// they are freed, so no copy of another program's memory stays behind in ours.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace saves {

inline constexpr std::size_t kSignatureSize = 16;
inline constexpr std::size_t kMinRegionSize = 500000;
inline constexpr std::size_t kMaxRegionRead = 16u * 1024u * 1024u;

// The 16 code bytes that mark the game's program in memory.
const std::uint8_t* GameDataSignature(bool w6);

// The first position at which the signature starts in the bytes (a match may end at the very last
// byte); -1 when none.
std::ptrdiff_t FindSignature(const std::uint8_t* data, std::size_t size, const std::uint8_t* signature);

// Whether a program name (the file name of /proc/<pid>/exe or its comm) is a DOS emulator we search.
bool IsDosEmulatorName(const std::string& name);

// Whether the process runs as the user running the editor: its real, effective and saved user ids are
// all ours. False for a process that is gone.
bool IsOwnProcess(int pid);
// The program name of a process (its comm); empty when it is gone.
std::string ProcessName(int pid);

// The process ids of the user's running DOS emulators, lowest first.
std::vector<int> FindEmulatorProcesses();

struct GameLocation {
    int pid = 0;
    std::uint64_t address = 0; // of the game's data block
    std::string name;          // the process's program name
};

// A private, exactly read-write region of a process's memory.
struct MemoryRegion {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
};
// The regions of a memory map text (as "/proc/<pid>/maps" gives it) that are private and read-write and
// large enough to hold the game's data; lines that do not parse are skipped.
std::vector<MemoryRegion> ParseWritableRegions(const std::string& mapsText);
// Reads size bytes at an address of the memory searched; false unless all were read.
using MemoryReader = std::function<bool(std::uint64_t address, void* out, std::size_t size)>;
// Whether the data block at an address is the game's (the caller reads and checks it); a signature copy
// left in freed memory usually is not.
using BlockCheck = std::function<bool(std::uint64_t address)>;
// Searches the regions (in order, at most kMaxRegionRead bytes of each) for the game's signature and gives
// the address of its data block: the first whose block can be read and, with a check, passes it.
bool FindGameInRegions(bool w6, const std::vector<MemoryRegion>& regions, const MemoryReader& read,
                       std::uint64_t& address, const BlockCheck& check = {});

// Searches the processes (in order) for the game's signature and gives the place of its data block; with a
// check, only a block that passes it. Processes of other users are passed over unread.
using ProcessBlockCheck = std::function<bool(int pid, std::uint64_t address)>;
bool FindGameInProcesses(bool w6, const std::vector<int>& pids, GameLocation& found,
                         const ProcessBlockCheck& check = {});
// The same, giving every process that holds the game (its first place), in the order of the ids.
std::vector<GameLocation> FindGamesInProcesses(bool w6, const std::vector<int>& pids,
                                               const ProcessBlockCheck& check = {});

// Why the memory of a process cannot be read: there is no such process, it belongs to another user, or
// the system lets a program read only its own children (the kernel's ptrace scope above 0).
struct AttachRefusal {
    bool gone = false;
    bool otherUser = false;
    int ptraceScope = 0;
};
AttachRefusal WhyCannotRead(int pid);

// Reads size bytes of another process's memory; false unless all were read.
bool ReadProcessBytes(int pid, std::uint64_t address, void* out, std::size_t size);

} // namespace saves
