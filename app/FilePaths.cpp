#include "app/FilePaths.h"

#include "platform/GamePath.h"

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::wstring& GameFolder() {
    static std::wstring folder;
    return folder;
}

std::size_t LastSeparator(const std::wstring& path) {
    std::size_t at = path.rfind(L'\\');
    return at != std::wstring::npos ? at : path.rfind(L'/');
}

} // namespace

void SetGameFolder(const std::wstring& folder) {
    GameFolder() = folder;
}
const std::wstring& GetGameFolder() {
    return GameFolder();
}

std::wstring MakeGamePath(const std::wstring& name) {
    fs::path resolved;
    if (!vl::ResolveGamePath(vl::WidePath(GameFolder()), name, resolved))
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
    return path.substr(0, withSeparator ? at + 1 : at);
}

std::wstring GetFileNameOfPath(const std::wstring& path, bool withSeparator) {
    std::size_t at = LastSeparator(path);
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
    return ec ? -1 : static_cast<long long>(size);
}

void CreateDirectoriesForPath(const std::wstring& filePath, std::set<std::wstring>* made) {
    std::wstring folder = GetFolderOfPath(filePath, false);
    if (folder.empty())
        return;
    if (made && !made->insert(folder).second)
        return;
    std::error_code ec;
    fs::create_directories(vl::WidePath(folder), ec);
}
