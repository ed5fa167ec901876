#pragma once
// What several fuzz targets share: a private folder for the targets that need real files (made once by
// mkdtemp and removed with all it holds when the fuzzer exits, so runs leave nothing behind in the
// temporary folder), and message boxes answered at once instead of shown.

#include "platform/MessageBox.h"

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

// Call at the start of every input; only the first call installs the handler.
inline void SilenceMessageBoxes() {
    static const bool silenced = [] {
        vl::SetMessageBoxHandler(
            [](const std::wstring&, const std::wstring&, unsigned) { return vl::kIdOk; });
        return true;
    }();
    (void)silenced;
}

} // namespace fuzz
