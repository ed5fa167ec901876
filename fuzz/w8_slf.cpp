// Feeds arbitrary bytes to the archive index, then reads every indexed entry through the store in each
// mode. Nothing may crash, and every entry that was indexed must lie inside the archive.

#include "app/SlfIndex.h"
#include "app/W8GameStore.h"
#include "fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The folder is made on the first call only; later calls return the stored path, so inputs run in
// one process share one data.slf.
const std::string& GameFolder() {
    static const std::string folder = [] {
        std::filesystem::create_directories(fuzz::TempFolder() / "data");
        return fuzz::TempFolder().string();
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SlfIndex index;
    std::wstring error;
    if (index.LoadBytes(data, size, L"\\data\\data.slf", false, error)) {
        // Both signs are tested before the casts, because a negative value turned into size_t
        // would become huge and make the sum meaningless.
        for (const auto& [name, entry] : index.Entries())
            if (entry.offset < 0 || entry.size < 0 ||
                std::size_t(entry.offset) + std::size_t(entry.size) > size)
                __builtin_trap();
    }

    {
        // The stream lives in its own block so that it is flushed and closed before the store
        // opens the file; truncation removes the tail of a longer earlier input.
        std::ofstream out(GameFolder() + "/data/data.slf", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    W8StoreSettings settings;
    settings.gamePath = std::filesystem::path(GameFolder()).wstring();
    CW8GameStore store(settings);
    if (!store.OpenW8Files())
        return 0;
    int read = 0;
    for (const auto& [name, entry] : store.DataIndex().Entries()) {
        // At most 32 entries are read for one input: the 33rd raises the counter to 33 and ends
        // the loop.
        if (++read > 32)
            break;
        std::vector<std::uint8_t> bytes;
        // Only the archive mode must deliver exactly the indexed size; the modes that look at
        // loose files are just run.
        for (int mode : {kW8ReadArchive, kW8ReadLoose, kW8ReadLooseFirst})
            if (store.ReadGameFile(name, bytes, {}, mode) && mode == kW8ReadArchive &&
                bytes.size() != std::size_t(entry.size))
                __builtin_trap();
    }
    return 0;
}
