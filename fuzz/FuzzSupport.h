#pragma once
// What several fuzz targets share: a private folder for the targets that need real files (made once by
// mkdtemp, in memory where the machine allows, and removed with all it holds when the fuzzer exits, so
// runs leave nothing behind in the temporary folder), a profile store held in memory, and message boxes
// answered at once instead of shown.

#include "platform/MessageBox.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fuzz {

inline const std::filesystem::path& TempFolder() {
    struct Folder {
        std::filesystem::path path;
        Folder() {
            // A memory file system where the machine has one: the targets that save game files go through
            // the atomic saves, whose flushes to a disk would take most of each run.
            std::error_code ec;
            std::filesystem::path base = "/dev/shm";
            if (!std::filesystem::is_directory(base, ec) || ::access(base.c_str(), W_OK) != 0)
                base = std::filesystem::temp_directory_path(ec);
            std::string pattern = (base / "vorlane-fuzz-XXXXXX").string();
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

// Call at the start of every input, before anything reads the profile store: with no usable settings
// folder the store of the process is held in memory only, so a run neither reads nor writes the user's
// own settings file (and a change costs no file write).
inline void UsePrivateProfile() {
    static const bool cleared = [] {
        for (const char* name : {"VORLANE_CONFIG_HOME", "XDG_CONFIG_HOME", "HOME"})
            ::setenv(name, "", 1);
        return true;
    }();
    (void)cleared;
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
