/*
 * Turns the texture names stored in a material's four slots into files, decoded bitmaps and a
 * blend mode. Loading and the blend decision both take the first non-empty slot and go through
 * ReadTextureFile, which resolves the name to an archive entry or a disk path and follows a list
 * file to its first picture. Renaming works on the slots alone and touches no file. Failures come
 * back as false or an empty result.
 */
#include "render/TextureLookup.h"

#include "app/W8GameStore.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/GamePath.h"
#include "render/W83DTextureManager.h"
#include "render/W83DTransparencyCache.h"
#include "w8/models/ModelTextures.h"
#include "w8/models/TextureFileCopy.h"

#include <algorithm>
#include <cmath>

namespace {

// Folds only A to Z, so the result does not depend on the locale and accented letters keep their
// case.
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
    // Slots count from 1 while GetText takes an index from 0, hence slot - 1. Slots holding
    // "a.tga", "", "b.tga" and "" give "a.tga, b.tga", since the separator is added only once text
    // is non-empty.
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
    // The set is searched with the lower-cased name, so its entries must be lower-case too; a
    // mixed-case entry would never match.
    if (name.empty() || !converted.count(LowerNarrow(name)))
        return;
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return;
    // Cuts at the last dot and keeps the case of the stem: "Wall.Old.BMP" becomes "Wall.Old.tga".
    const std::string renamed = name.substr(0, dot) + ".tga";
    // The strict comparison leaves one character of the slot spare for a terminator. A name that
    // would not fit stays as it was.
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

bool ReadTextureFile(std::vector<std::uint8_t>& bytes, std::wstring& picture, CW8GameStore* store, int kind,
                     const std::wstring& textureName, const std::wstring& prefix) {
    bytes.clear();
    picture = LowerWide(textureName);
    if (picture.empty())
        return false;
    auto read = [&](const std::wstring& n) {
        // Runs for the requested name and again for a name taken from a list, because file
        // contents could also point outside the folder.
        if (!vl::IsConfinedRelativePath(n))
            return false;
        const W83DTexturePaths paths = BuildTexturePaths(kind, n, prefix);
        // Once a kind has an archive, this result is final: a missing store or failed read does
        // not fall through to the disk path below.
        if (!paths.archive.empty())
            return store && vl::IsConfinedRelativePath(paths.archiveName) &&
                   store->ReadGameFile(paths.archiveName, bytes, paths.archive, kW8ReadLooseFirst);
        std::filesystem::path path;
        // Outside the game the prefix itself is the root folder; otherwise it is the configured
        // game path, which needs a store. An empty root fails.
        const std::wstring root =
            paths.outsideGame ? prefix : (store ? store->Settings().gamePath : std::wstring());
        return !root.empty() && vl::ResolveGamePath(vl::WidePath(root), n, path) &&
               vl::ReadWholeFile(path, bytes);
    };
    if (picture.find(L".ifl") != std::wstring::npos) {
        if (!read(picture))
            return false;
        const std::vector<std::string> list = ParseIflList(bytes, true);
        // Drops the list's text, so a return on an empty list does not hand it back as picture
        // data.
        bytes.clear();
        if (list.empty() || list[0].empty())
            return false;
        picture = LowerWide(vl::AnsiToWide(list[0]));
    }
    // A list is followed only one level: if its first entry is itself an ".ifl" name, that file's
    // raw bytes are returned.
    return read(picture);
}

bool LoadTextureFile(FreeImageBitmap& bitmap, CW8GameStore* store, int kind, const std::wstring& textureName,
                     const std::wstring& prefix) {
    // Unloading first means a failed read cannot leave the previous picture in the bitmap.
    bitmap.Unload();
    std::vector<std::uint8_t> bytes;
    std::wstring picture;
    return ReadTextureFile(bytes, picture, store, kind, textureName, prefix) &&
           bitmap.LoadFromMemory(bytes, picture);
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
    // Reads the file only when opacity and slot have not already settled the answer. An unreadable
    // texture counts as opaque.
    if (!blended && first > 0) {
        std::vector<std::uint8_t> bytes;
        std::wstring picture;
        blended = ReadTextureFile(bytes, picture, store, kind, GetMaterialFirstTexture(&material), prefix) &&
                  GetTransparencyCache().IsTransparent(bytes, picture);
    }
    if (!blended)
        return 0;
    // The slot outranks the opacity: opacity 0.5 gives 1 with the first texture in slot 1, but 2
    // with it in slot 3.
    return first >= 3 ? 2 : 1;
}

bool FindTextureOnDisk(const std::string& name, const std::wstring& folder, std::string& found,
                       std::size_t size, bool searchSubFolders) {
    // name and found must be different strings, as clearing found would otherwise empty the name
    // before it is used.
    found.clear();
    if (name.empty())
        return false;
    // The resolver writes to a local, so found stays empty on every failure.
    std::string hit;
    if (!ResolveModelTextureName(name, folder, size, searchSubFolders, hit) || hit.empty())
        return false;
    found = hit;
    return true;
}
