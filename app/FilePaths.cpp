/*
 * Resolves game file names below one stored game folder, splits path texts and checks whether
 * files of one save still belong together. SetGameFolder must run before the resolving functions,
 * which read the folder it stores. File-system queries use error codes instead of exceptions. The
 * recovery of broken saves has to come before the files are read, while the check of a set works
 * on files already loaded.
 */
#include "app/FilePaths.h"

#include "platform/AtomicFile.h"
#include "platform/GamePath.h"
#include "platform/MessageBox.h"

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::wstring& GameFolder() {
    static std::wstring folder;
    return folder;
}
// The same folder as a file-system path, converted once.
fs::path& GameFolderPath() {
    static fs::path folder;
    return folder;
}

// A slash is looked for only when the path has no backslash: "/games/w7\msg.dbs" splits before
// "msg.dbs".
std::size_t LastSeparator(const std::wstring& path) {
    std::size_t at = path.rfind(L'\\');
    return at != std::wstring::npos ? at : path.rfind(L'/');
}

} // namespace

void SetGameFolder(const std::wstring& folder) {
    // Text and path must change together: one serves GetGameFolder and MakeGameRelativePath, the
    // other ResolveGameFile.
    GameFolder() = folder;
    GameFolderPath() = vl::WidePath(folder);
}
const std::wstring& GetGameFolder() {
    return GameFolder();
}

bool ResolveGameFile(const std::wstring& name, std::filesystem::path& resolved) {
    return vl::ResolveGamePath(GameFolderPath(), name, resolved);
}

bool IsRegularGameFile(const std::wstring& name) {
    fs::path resolved;
    return ResolveGameFile(name, resolved) && vl::IsRegularFileListed(resolved);
}

std::wstring MakeGamePath(const std::wstring& name) {
    fs::path resolved;
    if (!ResolveGameFile(name, resolved))
        return {};
    return vl::PathText(resolved);
}

std::wstring MakeGameRelativePath(const std::wstring& path) {
    std::wstring result = path;
    const std::wstring& game = GameFolder();
    if (!game.empty() && path.find(game) != std::wstring::npos)
        result = path.substr(game.size());
    if (!result.empty() && (result[0] == L'\\' || result[0] == L'/'))
        result.erase(0, 1);
    return result;
}

std::wstring GetFolderOfPath(const std::wstring& path, bool withSeparator) {
    std::size_t at = LastSeparator(path);
    if (at == std::wstring::npos)
        return {};
    // "\data\x.slf" gives "\data\" with the separator and "\data" without it.
    return path.substr(0, withSeparator ? at + 1 : at);
}

std::wstring GetFileNameOfPath(const std::wstring& path, bool withSeparator) {
    std::size_t at = LastSeparator(path);
    // A bare name is returned as it is; no separator is put in front even when one is asked for.
    if (at == std::wstring::npos)
        return path;
    return path.substr(withSeparator ? at : at + 1);
}

std::wstring GetCurrentFolder() {
    std::error_code ec;
    return vl::PathText(fs::current_path(ec));
}

std::wstring GetModuleFilePath() {
    std::error_code ec;
    return vl::PathText(fs::read_symlink("/proc/self/exe", ec));
}

std::wstring GetModuleFolder() {
    return GetFolderOfPath(GetModuleFilePath(), true);
}

long long GetFileLength(const std::wstring& path) {
    std::error_code ec;
    auto size = fs::file_size(vl::WidePath(path), ec);
    // -1 marks a failure, so 0 still means an existing, empty file.
    return ec ? -1 : static_cast<long long>(size);
}

void CreateDirectoriesForPath(const std::wstring& filePath, std::set<std::wstring>* made) {
    std::wstring folder = GetFolderOfPath(filePath, false);
    if (folder.empty())
        return;
    // With a shared set, a folder is tried once per batch. It is entered before it is created, so
    // a failed creation is not tried again with that set.
    if (made && !made->insert(folder).second)
        return;
    std::error_code ec;
    fs::create_directories(vl::WidePath(folder), ec);
}

bool RecoverBrokenSavesIn(const std::vector<std::filesystem::path>& folders, const vl::MessageAsk& ask) {
    bool whole = true;
    std::wstring told;
    for (const std::filesystem::path& folder : folders) {
        std::wstring settled;
        // The call stands left of && so that every folder is recovered, even after an earlier one
        // failed.
        whole = vl::RecoverBrokenSaves(folder, settled) && whole;
        if (!settled.empty())
            told += (told.empty() ? L"" : L"\n\n") + settled;
    }
    if (!told.empty()) {
        vl::ForgetFolderListings(); // files were renamed
        vl::Ask(ask, told, whole ? vl::kMbIconInformation : vl::kMbIconWarning);
    }
    return whole;
}

bool CheckFilesOfOneSave(std::span<const vl::LoadedFile> files, std::wstring& error) {
    if (files.empty())
        return true;
    const std::vector<vl::SavedFileState> states = vl::CompareWithLastSave(files.front().path, files);
    std::wstring same, changed;
    for (std::size_t i = 0; i < files.size(); ++i) {
        // The first file counts as moved only when its size changed; the others count on any
        // change. If file 0 is Changed and file 1 is Same, file 0 enters neither list and the set
        // passes. If file 0 is Resized instead, both lists fill and the set is refused.
        const bool moved =
            states[i] == vl::SavedFileState::Resized || (i > 0 && states[i] == vl::SavedFileState::Changed);
        if (states[i] == vl::SavedFileState::Same || moved)
            (moved ? changed : same) += L"\n'" + vl::PathText(files[i].path) + L"'";
    }
    // Only a mix is refused: all files as saved, or none of them, leaves one list empty.
    if (same.empty() || changed.empty())
        return true;
    error = L"These files belong together, but they are not all from one save. Changed since the editor "
            L"last saved them:" +
            changed + L"\nAs that save left them:" + same +
            L"\nThey may not match each other, so they are not read. Put back files of one save; if they "
            L"were changed together on purpose, remove '" +
            vl::PathText(vl::SetRecordOf(files.front().path)) +
            L"' (the editor's record of its last save) and open the game again.";
    return false;
}
