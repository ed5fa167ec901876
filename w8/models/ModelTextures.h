#pragma once
// Texture names of model materials. Names read from imported models are looked up below the model's own
// folder only: a name that would lead outside it (absolute, a drive, "..") is reduced to its bare file
// name before the search, so a model file can never make the editor name or copy a file elsewhere.

#include "w8/geometry/W8Material.h"

#include <set>
#include <string>

// Adds the material's non-empty texture names, lower-cased.
void CollectMaterialTextures(const W8Material& material, std::set<std::string>& names);
void LowerCaseMaterialTextures(W8Material& material);
// The extension of every texture name in the set becomes ".tga".
void SetConvertedTextureExtensions(W8Material& material, const std::set<std::string>& converted);

// Looks for the texture below folder: as named, by its bare name, by its bare name with the usual
// picture extensions, then (when asked) one sub-folder deep. Writes the name found, relative to the
// folder and lower-cased, cut to the field size (with its terminating zero) into found; empty when not
// found. An empty name counts as found.
bool ResolveModelTextureName(const std::string& name, const std::wstring& folder, std::size_t fieldSize,
                             bool searchSubFolders, std::string& found);
// The same, written into texture slot (1 to 4) of the material.
bool ResolveMaterialTexture(W8Material& material, int slot, const std::string& name,
                            const std::wstring& folder, bool searchSubFolders);
