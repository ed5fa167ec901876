#pragma once
// The texture names W8 materials hold: reading the four slots, deciding how a material blends, loading
// a material's first texture (an ".ifl" list stands for its first picture), finding a texture file beside
// an imported model, copying a set of textures between folders and renaming the names converted to
// Targa. Names from materials and lists never lead outside the folder they are looked up in.

#include "w8/geometry/FreeImageBitmap.h"
#include "w8/geometry/W8Material.h"

#include <set>
#include <span>
#include <string>
#include <vector>

class CW8GameStore;

// The non-empty slots, in order, joined with ", ".
std::wstring GetMaterialTextureList(const W8Material& material);
std::wstring GetMaterialFirstTexture(const W8Material* material);
// A slot whose lower-case name is in the set gets the extension ".tga".
void RenameConvertedTexture(W8Material& material, int slot, const std::set<std::string>& converted);
void RenameConvertedMaterialTextures(std::span<W8Material> materials, const std::set<std::string>& converted);

// Reads the file of a texture of an asset kind (for an ".ifl" name, its first picture); picture receives
// the lower-case name of the file read.
bool ReadTextureFile(std::vector<std::uint8_t>& bytes, std::wstring& picture, CW8GameStore* store, int kind,
                     const std::wstring& name, const std::wstring& prefix);
// Decodes a texture of an asset kind: the prefix is the folder inside the kind's archive (level kinds) or
// on disk (kinds without archive). A name holding ".ifl" anywhere loads the list's first picture.
bool LoadTextureFile(FreeImageBitmap& bitmap, CW8GameStore* store, int kind, const std::wstring& name,
                     const std::wstring& prefix);
bool LoadMaterialTexture(FreeImageBitmap& bitmap, CW8GameStore* store, int kind, const W8Material& material,
                         const std::wstring& prefix);

// 0 opaque, 1 blended, 2 blended additively (first texture in slot 3 or 4): blended when the opacity is
// below 1, the first texture lies in slot 3 or 4, or the first texture has transparency (decided once per
// picture file, see W83DTransparencyCache).
int GetMaterialBlendMode(const W8Material& material, CW8GameStore* store, int kind,
                         const std::wstring& prefix);

// Finds a texture below folder: as named, by its bare file name, by its bare name with each picture
// extension, then (when asked) one sub-folder deep. found receives the name relative to the folder,
// lower-cased, at most size - 1 characters.
bool FindTextureOnDisk(const std::string& name, const std::wstring& folder, std::string& found,
                       std::size_t size, bool searchSubFolders);
