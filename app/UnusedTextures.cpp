/*
 * Finds texture files in a game folder that no model uses and, after a question, deletes them.
 * Texture names gathered from the models are subtracted from the folder's listing, and what is
 * left goes to the user and then to the deletion. Both sides must be in the same form for the
 * subtraction to match: lower case, backslashes, relative to the folder. Parsing models and .ifl
 * lists is left to the callbacks passed in, so the code here handles only names, files and
 * messages.
 */
#include "app/UnusedTextures.h"

#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>

namespace {

const std::size_t kNamesShown = 20;

// Lower case with the dot. Because .ifl is among them, a list file that no model names is itself
// reported as unused.
const std::vector<std::wstring>& TextureExtensions() {
    static const std::vector<std::wstring> extensions = {L".tga", L".jpg", L".jpeg", L".dds", L".bmp",
                                                         L".gif", L".png", L".psd",  L".ifl"};
    return extensions;
}

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text)
        c = wchar_t(std::towlower(wint_t(c)));
    return text;
}

// Model texture names are stored with either slash; the folder listing uses backslashes.
std::wstring NormalName(const std::string& name) {
    // For example "Wood/Oak.TGA" becomes "wood\oak.tga".
    std::wstring wide = Lower(vl::AnsiToWide(name));
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    return wide;
}

} // namespace

std::wstring JoinUnusedTextureNames(const std::vector<std::wstring>& names) {
    std::wstring text;
    for (std::size_t i = 0; i < names.size() && i < kNamesShown; ++i)
        text += (i ? L"\n" : L"") + names[i];
    // With exactly 20 names nothing is added; from 21 on, the first 20 are followed by a blank
    // line and the closing text.
    if (names.size() > kNamesShown)
        text += L"\n\n" + LoadResString(kIdsMoreNotShown);
    return text;
}

std::set<std::string> CollectModelTextures(CW8GameStore& store, const std::wstring& archive,
                                           const std::wstring& folder, const std::wstring& extension,
                                           const ModelTextureCollector& collect) {
    std::set<std::wstring> models;
    store.ListArchiveFiles(archive, folder, models, false, kW8ListBoth, {extension}, true, true);
    std::set<std::string> names;
    // The listed names go to ReadGameFile as they are, whereas FindUnusedTextureFiles puts the
    // folder in front of its names. The names collected here are still as the model stores them;
    // NormalName is applied later.
    for (const std::wstring& model : models) {
        std::vector<std::uint8_t> bytes;
        // A model that cannot be read uses nothing.
        if (store.ReadGameFile(model, bytes, archive, kW8ReadLooseFirst))
            collect(bytes, names);
    }
    return names;
}

std::vector<std::wstring> FindUnusedTextureFiles(CW8GameStore& store, const std::wstring& archive,
                                                 const std::wstring& folder,
                                                 const std::set<std::string>& used,
                                                 const IflListReader& readIfl) {
    std::set<std::wstring> candidates;
    store.ListArchiveFiles(archive, folder, candidates, false, kW8ListFolder, TextureExtensions(), false,
                           true);
    // Names that differ only in case merge into one entry here, and the result keeps the lowered
    // spelling, sorted by the set.
    std::set<std::wstring> lowered;
    for (const std::wstring& name : candidates)
        lowered.insert(Lower(name));
    for (const std::string& name : used) {
        const std::wstring wide = NormalName(name);
        lowered.erase(wide);
        // The length test comes first because size() - 4 would wrap around for a shorter name.
        if (wide.size() < 4 || wide.compare(wide.size() - 4, 4, L".ifl") != 0)
            continue;
        std::vector<std::uint8_t> list;
        // A list in use also keeps its entries in use. Lists that no model names are never opened,
        // so they protect nothing, and an .ifl named inside another list is not followed.
        if (store.ReadGameFile(folder + wide, list, archive, kW8ReadLooseFirst))
            for (const std::string& entry : readIfl(list))
                lowered.erase(NormalName(entry));
    }
    return std::vector<std::wstring>(lowered.begin(), lowered.end());
}

// The folder must end in a backslash, since each name is appended directly. The error_code form of
// remove returns false instead of throwing, so a file that cannot be deleted is left uncounted and
// the loop goes on.
int DeleteTextureFiles(CW8GameStore& store, const std::wstring& archive, const std::wstring& folder,
                       const std::vector<std::wstring>& names) {
    int deleted = 0;
    for (const std::wstring& name : names) {
        std::filesystem::path path;
        std::error_code error;
        // Only a file that really lies below the game folder is deleted.
        if (store.ResolveLoosePath(folder + name, archive, path) && std::filesystem::remove(path, error))
            ++deleted;
    }
    return deleted;
}

void RunFindUnusedItemTextures(CGameData& data, const ModelTextureCollector& collect,
                               const IflListReader& readIfl, const vl::MessageAsk& ask) {
    // Without a W8 store there is nothing to search, and the call ends without a message.
    CW8GameStore* store = data.GetW8Store().get();
    if (!store)
        return;
    const std::wstring archive = CW8GameStore::kDataArchive;
    const std::wstring folder = L"items3d\\bitmaps\\";
    const std::set<std::string> used = CollectModelTextures(*store, archive, L"items3d\\", L".itm", collect);
    OfferUnusedTextureFiles(*store, archive, folder,
                            FindUnusedTextureFiles(*store, archive, folder, used, readIfl), ask);
}

void OfferUnusedTextureFiles(CW8GameStore& store, const std::wstring& archive, const std::wstring& folder,
                             const std::vector<std::wstring>& unused, const vl::MessageAsk& ask) {
    if (unused.empty()) {
        vl::Ask(ask, LoadResString(kIdsNoUnused), vl::kMbIconInformation);
        return;
    }
    const std::wstring question = vl::FormatW(LoadResString(kIdsUnusedFound), int(unused.size()),
                                              JoinUnusedTextureNames(unused).c_str()) +
                                  L"\n\n" + LoadResString(kIdsUnusedTexturesAskDelete);
    // No, Cancel or any other answer leaves every file in place.
    if (vl::Ask(ask, question, vl::kMbYesNoCancel | vl::kMbIconQuestion) != vl::kIdYes)
        return;
    const int deleted = DeleteTextureFiles(store, archive, folder, unused);
    // Shows both counts, so 3 deleted out of 5 found tells the user that two files remain.
    vl::Ask(ask, vl::FormatW(LoadResString(kIdsUnusedTexturesDeleted), deleted, int(unused.size())),
            vl::kMbIconInformation);
}
