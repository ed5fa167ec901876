#pragma once
// A private folder for the fuzz targets that need real files: made once by mkdtemp and removed with all
// it holds when the fuzzer exits, so runs leave nothing behind in the temporary folder.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

inline const std::filesystem::path& TempFolder() {
    struct Folder {
        std::filesystem::path path;
        Folder() {
            std::error_code ec;
            std::string pattern = (std::filesystem::temp_directory_path(ec) / "vorlane-fuzz-XXXXXX").string();
            if (::mkdtemp(pattern.data()))
                path = pattern;
            else
                std::abort();
        }
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Folder folder;
    return folder.path;
}

} // namespace fuzz
