/*
 * Finds a texture's file from its kind and name, decodes and uploads it, and shares the handle
 * among later requests for the same file. GetTexture tries the cache, then the file, then a
 * placeholder image; ReleaseTexture forgets the handle once its last reference is gone. Two maps,
 * by key and by handle, must change together for this to work. The counting manager at the end
 * implements the upload and reference calls in plain memory, keeping each image beside its count.
 */
#include "render/W83DTextureManager.h"

#include "app/FilePaths.h"
#include "app/W8GameStore.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/GamePath.h"
#include "w8/geometry/FreeImageBitmap.h"
#include "w8/models/TextureFileCopy.h"

namespace fs = std::filesystem;

namespace {

// An empty path means no override is set.
fs::path& ModelsFolderOverride() {
    static fs::path folder;
    return folder;
}

// Reads a texture or list file of a kind: loose first, then the archive; outside the game for kind 47.
bool ReadTextureFile(CW8GameStore* store, const W83DTexturePaths& paths, const std::wstring& name,
                     const std::wstring& prefix, std::vector<std::uint8_t>& bytes) {
    // The name is checked by itself, before any prefix counts; the joined path gets its own check
    // further down.
    if (!vl::IsConfinedRelativePath(name))
        return false;
    // This branch needs no store: the prefix is the root folder and the name is resolved beneath
    // it.
    if (paths.outsideGame) {
        fs::path path;
        return vl::ResolveGamePath(vl::WidePath(prefix), name, path) && vl::ReadWholeFile(path, bytes);
    }
    if (!store || !vl::IsConfinedRelativePath(paths.archiveName))
        return false;
    if (!paths.archive.empty())
        return store->ReadGameFile(paths.archiveName, bytes, paths.archive, kW8ReadLooseFirst);
    // Kinds without an archive are read only as loose files under the game folder.
    fs::path path;
    return vl::ResolveGamePath(vl::WidePath(store->Settings().gamePath), paths.archiveName, path) &&
           vl::ReadWholeFile(path, bytes);
}

} // namespace

W83DTexturePaths BuildTexturePaths(int kind, const std::wstring& name, const std::wstring& prefix) {
    W83DTexturePaths p;
    switch (kind) {
    case 1:
    case 13:
    case 14:
    case 19:
    case 21:
    case 22:
    case 23:
    case 27:
    case 29:
    case 30:
    case 31:
    case 32:
        p.archive = CW8GameStore::kDataArchive;
        p.archiveName = L"items3d\\bitmaps\\" + name;
        p.looseName = L"\\data\\" + p.archiveName;
        break;
    case 15:
    case 16:
    case 17:
    case 18:
    case 20:
    case 24:
    case 25:
    case 26:
        p.archive = CW8GameStore::kLevelsArchive;
        // The prefix is joined as it stands and must bring its own separator: "a\" and "b.tga"
        // give "a\b.tga", loose under "\levels\". Apart from these kinds only 47 uses the prefix.
        p.archiveName = prefix + name;
        p.looseName = L"\\levels\\" + p.archiveName;
        break;
    case 44:
        p.archive = CW8GameStore::kMonstersArchive;
        p.archiveName = L"bitmaps\\" + name;
        p.looseName = L"\\data\\monsters\\" + p.archiveName;
        break;
    case 45:
    case 46:
        p.archive = CW8GameStore::kDataArchive;
        p.archiveName = L"spells\\bitmaps\\" + name;
        p.looseName = L"\\data\\" + p.archiveName;
        break;
    case 47:
        p.archiveName = prefix + name;
        p.looseName = p.archiveName;
        p.outsideGame = true;
        break;
    default:
        p.archiveName = name;
        p.looseName = name;
        break;
    }
    return p;
}

fs::path GetProgramModelsFolder() {
    if (!ModelsFolderOverride().empty())
        return ModelsFolderOverride();
    return vl::WidePath(GetModuleFolder()) / "Models";
}

void SetProgramModelsFolder(const fs::path& folder) {
    // Setting an empty path brings back the Models folder beside the module.
    ModelsFolderOverride() = folder;
}

bool DecodeTextureImage(const std::vector<std::uint8_t>& bytes, const std::wstring& nameHint,
                        W83DImage& image) {
    FreeImageBitmap bitmap;
    return bitmap.LoadFromMemory(bytes, nameHint) && bitmap.GetRgba(image.width, image.height, image.rgba);
}

// One map finds a handle for a request, the other finds the key to erase on release; writing only
// one would leave a stale entry or a texture that cannot be released.
void W83DTextureManager::Remember(const std::wstring& key, std::uint32_t handle) {
    m_byKey[key] = handle;
    m_byHandle[handle] = key;
}

std::uint32_t W83DTextureManager::DecodeAndUpload(const std::vector<std::uint8_t>& bytes,
                                                  const std::wstring& name) {
    W83DImage image;
    // Zero stands for failure throughout, so a handle of 0 must never be a real texture.
    if (!DecodeTextureImage(bytes, name, image))
        return 0;
    return UploadDecodedTexture(std::move(image));
}

bool W83DTextureManager::GetTexture(int kind, const std::wstring& name, const std::wstring& prefix,
                                    std::uint32_t& handle) {
    handle = 0;
    const W83DTexturePaths paths = BuildTexturePaths(kind, name, prefix);
    // The kind is not part of the key, so kinds 1 and 13 asking for the same name share one
    // texture.
    const std::wstring key = paths.archiveName + paths.archive;
    if (auto it = m_byKey.find(key); it != m_byKey.end()) {
        // Each successful GetTexture takes one reference, whether found or newly loaded, and needs
        // one ReleaseTexture in return.
        AddRefTexture(it->second);
        handle = it->second;
        return true;
    }
    std::vector<std::uint8_t> bytes;
    if (!ReadTextureFile(m_store, paths, name, prefix, bytes)) {
        // The collision faces (18) lie on the terrain: without their substance's texture they show their
        // plain colour, never the checker over the ground.
        if (paths.outsideGame || kind == 18)
            return false;
        // The placeholder is stored under the wanted file's key, so later requests do not try the
        // disk again; a file that turns up meanwhile is seen only after every reference is
        // released.
        return LoadPlaceholder(key, L"MissingTexture.tga", handle);
    }
    const std::uint32_t loaded = DecodeAndUpload(bytes, name);
    if (loaded) {
        Remember(key, loaded);
        handle = loaded;
        return true;
    }
    // A file that was read but does not decode gets this placeholder for every kind, including 18
    // and 47.
    return LoadPlaceholder(key, L"InvalidTexture.tga", handle);
}

bool W83DTextureManager::LoadPlaceholder(const std::wstring& key, const wchar_t* file,
                                         std::uint32_t& handle) {
    std::vector<std::uint8_t> bytes;
    // On failure the handle stays 0, as GetTexture set it.
    if (!vl::ReadWholeFile(GetProgramModelsFolder() / file, bytes))
        return false;
    const std::uint32_t loaded = DecodeAndUpload(bytes, file);
    if (!loaded)
        return false;
    Remember(key, loaded);
    handle = loaded;
    return true;
}

bool W83DTextureManager::ReleaseTexture(std::uint32_t handle) {
    auto it = m_byHandle.find(handle);
    // An unknown handle is refused before the reference count is touched.
    if (it == m_byHandle.end())
        return false;
    // After two GetTexture calls for one file, the first release stops here and the second goes on
    // to forget the texture.
    if (ReleaseTextureHandle(handle) > 0)
        return true;
    // The key's text lives in the by-handle entry, so that entry has to be erased last.
    m_byKey.erase(it->second);
    m_byHandle.erase(it);
    return true;
}

std::vector<std::string> W83DTextureManager::LoadIflList(int kind, const std::wstring& name, bool allFrames,
                                                         const std::wstring& prefix) {
    const W83DTexturePaths paths = BuildTexturePaths(kind, name, prefix);
    std::vector<std::uint8_t> bytes;
    // An unreadable list gives an empty result with no placeholder, and nothing is cached, so each
    // call reads the file again.
    if (!ReadTextureFile(m_store, paths, name, prefix, bytes))
        return {};
    return ParseIflList(bytes, !allFrames);
}

std::uint32_t W83DCountingTextureManager::UploadTexture(const W83DImage& image) {
    return Keep(image);
}

std::uint32_t W83DCountingTextureManager::UploadDecodedTexture(W83DImage&& image) {
    return Keep(std::move(image));
}

// Taking the image by value lets UploadTexture pass a copy while UploadDecodedTexture moves its
// pixels in.
std::uint32_t W83DCountingTextureManager::Keep(W83DImage image) {
    // An image without area gets no handle, which GetTexture treats like a file that did not
    // decode.
    if (image.width <= 0 || image.height <= 0)
        return 0;
    ++m_uploads;
    const std::uint32_t handle = m_next++;
    // The first reference belongs to whoever asked for the upload.
    m_refs[handle] = 1;
    m_images[handle] = std::move(image);
    return handle;
}

std::uint32_t W83DCountingTextureManager::AddRefTexture(std::uint32_t handle) {
    auto it = m_refs.find(handle);
    // Looking up with find keeps an unknown handle from gaining an entry; it just returns 0.
    return it == m_refs.end() ? 0 : ++it->second;
}

std::uint32_t W83DCountingTextureManager::ReleaseTextureHandle(std::uint32_t handle) {
    auto it = m_refs.find(handle);
    // Zero means either unknown or just freed; ReleaseTexture tells them apart by checking its own
    // map first.
    if (it == m_refs.end())
        return 0;
    // Copied out because the entry it came from may be erased before the return.
    const std::uint32_t left = --it->second;
    if (left == 0) {
        m_refs.erase(it);
        m_images.erase(handle);
    }
    return left;
}
