#pragma once
// Finding and deleting the loose texture files of a W8 archive folder that no model uses. The model and
// picture-list formats live above this library, so the caller lends their readers.

#include "platform/MessageBox.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

class CGameData;
class CW8GameStore;

// Adds the (lower-case) texture names a model file uses.
using ModelTextureCollector =
    std::function<void(const std::vector<std::uint8_t>& model, std::set<std::string>& names)>;
// The entries of an ".ifl" picture list.
using IflListReader = std::function<std::vector<std::string>(const std::vector<std::uint8_t>& list)>;

// The texture names of every model with the extension below the archive folder (archive and loose files).
std::set<std::string> CollectModelTextures(CW8GameStore& store, const std::wstring& archive,
                                           const std::wstring& folder, const std::wstring& extension,
                                           const ModelTextureCollector& collect);

// The loose texture files below the folder (lower case, relative to it) that are not used; a used ".ifl"
// list also uses every picture it lists.
std::vector<std::wstring> FindUnusedTextureFiles(CW8GameStore& store, const std::wstring& archive,
                                                 const std::wstring& folder,
                                                 const std::set<std::string>& used,
                                                 const IflListReader& readIfl);
// The names of the question, one a line: the first 20, then "<More not shown...>" when more follow.
std::wstring JoinUnusedTextureNames(const std::vector<std::wstring>& names);
// Deletes the loose files; returns how many went.
int DeleteTextureFiles(CW8GameStore& store, const std::wstring& archive, const std::wstring& folder,
                       const std::vector<std::wstring>& names);

// The question over the unused files (or the notice that there are none) and, on Yes, their deletion and
// the count deleted; asked and told through the window's asker.
void OfferUnusedTextureFiles(CW8GameStore& store, const std::wstring& archive, const std::wstring& folder,
                             const std::vector<std::wstring>& unused, const vl::MessageAsk& ask);

// "Find Unused Items' Texture Files": the item models' textures, the unused files of "items3d\bitmaps\"
// listed, and on Yes deleted.
void RunFindUnusedItemTextures(CGameData& data, const ModelTextureCollector& collect,
                               const IflListReader& readIfl, const vl::MessageAsk& ask);
