/*
 * Finds the picture files that material texture names refer to and keeps those names in one form:
 * lower case, with backslashes, relative to the model's folder. A lookup tries a series of
 * candidate names from the most exact to the loosest and stops at the first that is a file below
 * the folder. The remaining functions gather, lower-case or re-extension the names held in a
 * material's four texture fields.
 */
#include "w8/models/ModelTextures.h"

#include "platform/CodePage.h"
#include "platform/GamePath.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string s) {
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string BareName(const std::string& name) {
    // A colon counts as a separator too, so "C:wood.bmp" gives "wood.bmp", as does
    // "C:\tex\wood.bmp".
    const std::size_t cut = name.find_last_of("\\/:");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

std::string StemOf(const std::string& name) {
    // Only the last dot counts: "wall.old.jpg" gives "wall.old".
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool IsFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// Finds relative (confined) below root, matching names without regard to case.
bool FindBelow(const std::wstring& root, const std::string& relative, std::string& found) {
    if (relative.empty())
        return false;
    const std::wstring wide = vl::AnsiToWide(relative);
    if (!vl::IsConfinedRelativePath(wide))
        return false;
    fs::path resolved;
    if (!vl::ResolveGamePath(vl::WidePath(root), wide, resolved) || !IsFile(resolved))
        return false;
    std::error_code ec;
    // The name is rebuilt from the path that was resolved, not from the text asked for, then
    // brought to backslashes and lower case so that equal files compare equal.
    const fs::path rel = fs::relative(resolved, vl::WidePath(root), ec);
    if (ec)
        return false;
    std::wstring text = vl::PathText(rel);
    std::replace(text.begin(), text.end(), L'/', L'\\');
    found = Lower(vl::WideToAnsi(text));
    return true;
}

} // namespace

void CollectMaterialTextures(const W8Material& material, std::set<std::string>& names) {
    for (int k = 0; k < 4; ++k) {
        const std::string name = material.GetText(W8MaterialLayout::kTextures, k);
        // Lower-casing before the insert makes names that differ only in case fall together in the
        // set.
        if (!name.empty())
            names.insert(Lower(name));
    }
}

void LowerCaseMaterialTextures(W8Material& material) {
    for (int k = 0; k < 4; ++k) {
        const std::size_t at = W8MaterialLayout::kTextures.At(k);
        for (std::size_t i = 0; i < W8Material::kTextureNameSize; ++i) {
            std::uint8_t& c = material.Bytes()[at + i];
            // The bytes are changed in place, and the loop ends at the terminating zero, so
            // whatever follows it in the field stays untouched. A name that fills the field
            // without a zero ends at the field size.
            if (c == 0)
                break;
            c = std::uint8_t(std::tolower(c));
        }
    }
}

void SetConvertedTextureExtensions(W8Material& material, const std::set<std::string>& converted) {
    for (int k = 0; k < 4; ++k) {
        // The lookup uses the lower-cased name, so the set must hold lower-case names, as
        // CollectMaterialTextures makes them. The stem written back keeps its own case.
        const std::string name = material.GetText(W8MaterialLayout::kTextures, k);
        if (!name.empty() && converted.count(Lower(name)))
            material.SetText(W8MaterialLayout::kTextures, k, StemOf(name) + ".tga");
    }
}

bool ResolveModelTextureName(const std::string& name, const std::wstring& folder, std::size_t fieldSize,
                             bool searchSubFolders, std::string& found) {
    found.clear();
    if (name.empty())
        return true;
    std::string hit;
    const std::string bare = BareName(name);
    // A name that leads outside the folder fails the first search, and its bare file name then
    // gets a chance in the second.
    bool ok = FindBelow(folder, name, hit) || FindBelow(folder, bare, hit);
    // The order decides which picture wins: if "wood.bmp" is missing while "wood.jpg" and
    // "wood.tga" both exist, "wood.tga" is taken.
    static const char* const kExtensions[] = {".tga", ".jpg", ".jpeg", ".dds", ".bmp",
                                              ".gif", ".png", ".psd",  ".ifl"};
    for (const char* ext : kExtensions) {
        if (ok)
            break;
        ok = FindBelow(folder, StemOf(bare) + ext, hit);
    }
    if (!ok && searchSubFolders) {
        std::error_code ec;
        for (fs::directory_iterator it(vl::WidePath(folder), ec), end; !ec && it != end && !ok;
             it.increment(ec)) {
            if (!it->is_directory(ec))
                continue;
            const std::string sub = vl::WideToAnsi(vl::PathText(it->path().filename()));
            // Sub-folders are searched for the bare name as given, without the other extensions.
            // When several hold it, the one the directory listing gives first is taken.
            ok = FindBelow(folder, sub + "\\" + bare, hit);
        }
    }
    if (!ok)
        return false;
    // One byte is left for the terminating zero, so a field of 64 keeps 63 characters. A size of 0
    // is handled apart because 0 - 1 would wrap to a huge length.
    found = hit.substr(0, fieldSize == 0 ? 0 : fieldSize - 1);
    return true;
}

bool ResolveMaterialTexture(W8Material& material, int slot, const std::string& name,
                            const std::wstring& folder, bool searchSubFolders) {
    if (slot < 1 || slot > 4)
        return false;
    std::string found;
    const bool ok =
        ResolveModelTextureName(name, folder, W8Material::kTextureNameSize, searchSubFolders, found);
    // The slot is written even when nothing was found, which empties it, so no stale name remains.
    // Slots count from 1 while the field index counts from 0. A slot out of range leaves the
    // material alone.
    material.SetText(W8MaterialLayout::kTextures, slot - 1, found);
    return ok;
}
