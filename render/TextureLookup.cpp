#include "render/TextureLookup.h"

#include "app/W8GameStore.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/GamePath.h"
#include "render/W83DTextureManager.h"
#include "w8/models/ModelTextures.h"
#include "w8/models/TextureFileCopy.h"

#include <algorithm>
#include <cmath>

namespace {

std::wstring LowerWide(std::wstring s) {
    for (wchar_t& c : s)
        if (c >= L'A' && c <= L'Z')
            c = wchar_t(c - L'A' + L'a');
    return s;
}

std::string LowerNarrow(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

} // namespace

std::wstring GetMaterialTextureList(const W8Material& material) {
    std::wstring text;
    for (int slot = 1; slot <= 4; ++slot) {
        const std::string name = material.GetText(W8MaterialLayout::kTextures, slot - 1);
        if (!name.empty())
            text += (text.empty() ? L"" : L", ") + vl::AnsiToWide(name);
    }
    return text;
}

std::wstring GetMaterialFirstTexture(const W8Material* material) {
    if (!material)
        return {};
    for (int slot = 1; slot <= 4; ++slot) {
        const std::string name = material->GetText(W8MaterialLayout::kTextures, slot - 1);
        if (!name.empty())
            return vl::AnsiToWide(name);
    }
    return {};
}

void RenameConvertedTexture(W8Material& material, int slot, const std::set<std::string>& converted) {
    if (slot < 1 || slot > 4)
        return;
    const std::string name = material.GetText(W8MaterialLayout::kTextures, slot - 1);
    if (name.empty() || !converted.count(LowerNarrow(name)))
        return;
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return;
    const std::string renamed = name.substr(0, dot) + ".tga";
    if (renamed.size() < W8Material::kTextureNameSize)
        material.SetText(W8MaterialLayout::kTextures, slot - 1, renamed);
}

void RenameConvertedMaterialTextures(std::span<W8Material> materials,
                                     const std::set<std::string>& converted) {
    if (converted.empty())
        return;
    for (W8Material& m : materials)
        for (int slot = 1; slot <= 4; ++slot)
            RenameConvertedTexture(m, slot, converted);
}

bool LoadTextureFile(FreeImageBitmap& bitmap, CW8GameStore* store, int kind, const std::wstring& textureName,
                     const std::wstring& prefix) {
    bitmap.Unload();
    std::wstring name = LowerWide(textureName);
    if (name.empty())
        return false;
    auto read = [&](const std::wstring& n, std::vector<std::uint8_t>& bytes) {
        if (!vl::IsConfinedRelativePath(n))
            return false;
        const W83DTexturePaths paths = BuildTexturePaths(kind, n, prefix);
        if (!paths.archive.empty())
            return store && vl::IsConfinedRelativePath(paths.archiveName) &&
                   store->ReadGameFile(paths.archiveName, bytes, paths.archive, kW8ReadLooseFirst);
        std::filesystem::path path;
        const std::wstring root =
            paths.outsideGame ? prefix : (store ? store->Settings().gamePath : std::wstring());
        return !root.empty() && vl::ResolveGamePath(vl::WidePath(root), n, path) &&
               vl::ReadWholeFile(path, bytes);
    };
    std::vector<std::uint8_t> bytes;
    if (name.find(L".ifl") != std::wstring::npos) {
        if (!read(name, bytes))
            return false;
        const std::vector<std::string> list = ParseIflList(bytes, true);
        if (list.empty() || list[0].empty())
            return false;
        name = LowerWide(vl::AnsiToWide(list[0]));
        bytes.clear();
    }
    return read(name, bytes) && bitmap.LoadFromMemory(bytes, name);
}

bool LoadMaterialTexture(FreeImageBitmap& bitmap, CW8GameStore* store, int kind, const W8Material& material,
                         const std::wstring& prefix) {
    bitmap.Unload();
    return LoadTextureFile(bitmap, store, kind, GetMaterialFirstTexture(&material), prefix);
}

int GetMaterialBlendMode(const W8Material& material, CW8GameStore* store, int kind,
                         const std::wstring& prefix) {
    const int first = material.FirstTextureSlot();
    const float opacity = material.GetFloat(W8MaterialLayout::kAlpha);
    bool blended = opacity < 1.0f || first >= 3;
    if (!blended && first > 0) {
        FreeImageBitmap bitmap;
        blended = LoadMaterialTexture(bitmap, store, kind, material, prefix) && bitmap.IsTransparent();
    }
    if (!blended)
        return 0;
    return first >= 3 ? 2 : 1;
}

bool FindTextureOnDisk(const std::string& name, const std::wstring& folder, std::string& found,
                       std::size_t size, bool searchSubFolders) {
    found.clear();
    if (name.empty())
        return false;
    std::string hit;
    if (!ResolveModelTextureName(name, folder, size, searchSubFolders, hit) || hit.empty())
        return false;
    found = hit;
    return true;
}
