#pragma once
// The texture cache of one device: textures looked up by name and asset kind among the game's loose
// files, its archives and the placeholder textures of the program's Models folder, loaded once per device
// and shared by reference count. The render system supplies the three primitives (upload a decoded
// picture, add a reference, release one); archive entries are decoded from memory.

#include "w8/geometry/LargePageAllocator.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

class CW8GameStore;

// A decoded picture ready for upload: rows from the top, red, green, blue, alpha bytes per pixel. The pixels
// of a large picture come from the large-block allocator (mappings shared by several pictures, kept for
// reuse).
struct W83DImage {
    int width = 0;
    int height = 0;
    LargeVector<std::uint8_t> rgba;
};

// Where the textures of an asset kind live.
struct W83DTexturePaths {
    std::wstring looseName; // game-relative loose path ("\data\items3d\bitmaps\wood.tga"), or the path itself
    std::wstring archiveName; // name inside the archive ("items3d\bitmaps\wood.tga")
    std::wstring archive;     // "\data\data.slf", or empty for kinds without an archive
    bool outsideGame = false; // kind 47: a path of its own, outside the game folder
};
W83DTexturePaths BuildTexturePaths(int kind, const std::wstring& name, const std::wstring& prefix);

// The program's own folder of proxy models and placeholder textures (beside the executable).
std::filesystem::path GetProgramModelsFolder();
// Tests point it at their own folder; an empty path goes back to the one beside the program.
void SetProgramModelsFolder(const std::filesystem::path& folder);

class W83DTextureManager {
public:
    explicit W83DTextureManager(CW8GameStore* store) : m_store(store) {}
    // The game whose archives and folders textures come from (null: only the program's own).
    void SetStore(CW8GameStore* store) { m_store = store; }
    virtual ~W83DTextureManager() = default;
    W83DTextureManager(const W83DTextureManager&) = delete;
    W83DTextureManager& operator=(const W83DTextureManager&) = delete;

    // The texture of a name for an asset kind; true when handle holds one (real or placeholder). Each
    // true result is balanced by one ReleaseTexture.
    bool GetTexture(int kind, const std::wstring& name, const std::wstring& prefix, std::uint32_t& handle);
    // False, nothing changed, for a handle the manager never gave out.
    bool ReleaseTexture(std::uint32_t handle);
    // The entries of an animated texture list ("" entries skipped unless firstOnly); empty when the list
    // cannot be read.
    std::vector<std::string> LoadIflList(int kind, const std::wstring& name, bool allFrames,
                                         const std::wstring& prefix);

    // Adds a reference to a handle the manager holds (texture references copying themselves).
    std::uint32_t AddRef(std::uint32_t handle) { return AddRefTexture(handle); }
    std::size_t CachedCount() const { return m_byKey.size(); }
    bool IsCached(const std::wstring& key) const { return m_byKey.count(key) != 0; }

protected:
    // Primitives of the render system. Upload: 0 when the picture cannot become a texture.
    virtual std::uint32_t UploadTexture(const W83DImage& image) = 0;
    // Uploads a picture the cache decoded itself and reads no more: a manager that keeps pictures may take
    // its pixels instead of copying them.
    virtual std::uint32_t UploadDecodedTexture(W83DImage&& image) { return UploadTexture(image); }
    virtual std::uint32_t AddRefTexture(std::uint32_t handle) = 0;
    // The references left; at 0 the texture is destroyed.
    virtual std::uint32_t ReleaseTextureHandle(std::uint32_t handle) = 0;

private:
    bool LoadPlaceholder(const std::wstring& key, const wchar_t* file, std::uint32_t& handle);
    void Remember(const std::wstring& key, std::uint32_t handle);
    std::uint32_t DecodeAndUpload(const std::vector<std::uint8_t>& bytes, const std::wstring& name);

    CW8GameStore* m_store;
    std::map<std::wstring, std::uint32_t> m_byKey;
    std::map<std::uint32_t, std::wstring> m_byHandle;
};

// Decodes picture bytes into the upload layout; false for anything FreeImage does not read.
bool DecodeTextureImage(const std::vector<std::uint8_t>& bytes, const std::wstring& nameHint,
                        W83DImage& image);

// A texture manager whose uploads only count: what the recording device and the tests use.
class W83DCountingTextureManager final : public W83DTextureManager {
public:
    using W83DTextureManager::W83DTextureManager;
    int Uploads() const { return m_uploads; }
    std::size_t LiveTextures() const { return m_refs.size(); }
    std::uint32_t RefCount(std::uint32_t handle) const {
        auto it = m_refs.find(handle);
        return it == m_refs.end() ? 0 : it->second;
    }
    const W83DImage* Image(std::uint32_t handle) const {
        auto it = m_images.find(handle);
        return it == m_images.end() ? nullptr : &it->second;
    }

protected:
    std::uint32_t UploadTexture(const W83DImage& image) override;
    std::uint32_t UploadDecodedTexture(W83DImage&& image) override;
    std::uint32_t AddRefTexture(std::uint32_t handle) override;
    std::uint32_t ReleaseTextureHandle(std::uint32_t handle) override;

private:
    std::uint32_t Keep(W83DImage image);
    int m_uploads = 0;
    std::uint32_t m_next = 1;
    std::map<std::uint32_t, std::uint32_t> m_refs;
    std::map<std::uint32_t, W83DImage> m_images;
};
