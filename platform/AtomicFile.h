#pragma once
// Saving without ever leaving a half-written game file. Each file is written to a temporary file beside
// it, flushed to disk and renamed over the original. Files that belong together (a scenario with its
// headers, a text database with its index) are committed as one set: all temporaries are written first,
// and only then renamed; should a rename fail, the files already replaced are put back, so the set is
// either all new or all old.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vl {

class AtomicFileSet {
public:
    void Add(const std::filesystem::path& target, std::vector<std::uint8_t> bytes);
    void Add(const std::filesystem::path& target, const void* data, std::size_t size);
    bool Empty() const { return mFiles.empty(); }

    // Writes every file of the set. On failure no target has changed, no temporary is left behind, and
    // error names the file and the system's reason.
    bool Commit(std::wstring* error = nullptr);

private:
    struct File {
        std::filesystem::path target;
        std::vector<std::uint8_t> bytes;
        std::filesystem::path temp;
        std::filesystem::path backup;
        bool existed = false;
    };
    std::vector<File> mFiles;
};

bool WriteFileAtomic(const std::filesystem::path& target, const void* data, std::size_t size,
                     std::wstring* error = nullptr);

// Reads a whole file; false with a message when it cannot be read.
bool ReadWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes,
                   std::wstring* error = nullptr);
bool ReadWholeFile(const std::filesystem::path& path, std::string& text, std::wstring* error = nullptr);

} // namespace vl
