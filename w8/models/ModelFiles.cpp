#include "w8/models/ModelFiles.h"

#include "app/W8Resources.h"
#include "platform/AtomicFile.h"
#include "platform/GamePath.h"

#include <filesystem>
#include <system_error>

bool WriteLooseModelFile(const std::wstring& gameFolder, const std::wstring& name, int kind,
                         const std::vector<std::uint8_t>& bytes, std::wstring* error) {
    if (!vl::IsSafeName(name)) {
        if (error)
            *error = L"The model name \"" + name + L"\" cannot be used as a file name.";
        return false;
    }
    std::filesystem::path target;
    if (!vl::ResolveGamePath(vl::WidePath(gameFolder), BuildW8ResourceLoosePath(name, kind), target, error))
        return false;
    std::error_code ec;
    std::filesystem::create_directories(target.parent_path(), ec);
    return vl::WriteFileAtomic(target, bytes.data(), bytes.size(), error);
}
