/*
 * Copies a set of named textures from an archive or disk folder to another, turning pictures into
 * Targa where the caller asks for it. CopyModelTextures gathers the names from a model and hands
 * them to CopyTextureFiles, which settles both folders and the list of what the target has, then
 * lets CopySet do the work name by name. CopySet calls itself for the entries of ".ifl" lists. One
 * CopyContext carries the folders, the listing and the visited names through that recursion. The
 * converted set travels back to the model, whose texture names are changed at the end.
 */
#include "w8/models/TextureFileCopy.h"

#include "resources/StringIds.h"
#include "w8/geometry/FreeImageBitmap.h"
#include "w8/models/ModelTextures.h"
#include "w8/models/W8Model.h"

#include "app/Log.h"
#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "app/W8Resources.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/GamePath.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

const std::vector<std::wstring> kTextureExtensions = {L".tga", L".jpg", L".jpeg", L".dds", L".bmp",
                                                      L".gif", L".png", L".psd",  L".ifl"};

std::string LowerAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return text;
}

// The result is lower-case and keeps the dot, so "Wall.TGA" gives ".tga"; a name without a dot
// gives an empty string, which CopySet treats as convertible.
std::string ExtensionOf(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : LowerAscii(name.substr(dot));
}

std::wstring WithoutExtension(const std::wstring& name) {
    const std::size_t dot = name.rfind(L'.');
    const std::size_t slash = name.find_last_of(L"\\/");
    // A dot before the last separator belongs to a folder: "set.one\wall" comes back whole, while
    // "set.one\wall.bmp" loses ".bmp".
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash))
        return name;
    return name.substr(0, dot);
}

std::wstring FolderWithSeparator(std::wstring folder) {
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/')
        folder += L'\\';
    return folder;
}

// State of one CopyTextureFiles call. A null archive pointer means that side is a folder on disk.
// The store and ask are held by reference, so the context must not outlive the call.
struct CopyContext {
    CW8GameStore& store;
    const wchar_t* targetArchive;
    std::wstring targetFolder;
    const wchar_t* sourceArchive;
    std::wstring sourceFolder;
    std::set<std::wstring> listing; // names the target has, without extension
    std::set<std::string> visited;  // guards ".ifl" lists that name each other
    bool copyAll = false;
    const vl::MessageAsk& ask;
};

bool ReadSource(CopyContext& c, const std::wstring& name, std::vector<std::uint8_t>& bytes) {
    // Checked before either branch, because the archive branch joins folder and name as plain
    // text, where a name that climbs upwards would leave the folder.
    if (!vl::IsConfinedRelativePath(name))
        return false;
    if (c.sourceArchive)
        return c.store.ReadGameFile(c.sourceFolder + name, bytes, c.sourceArchive, kW8ReadLooseFirst);
    fs::path path;
    return vl::ResolveGamePath(vl::WidePath(c.sourceFolder), name, path) && vl::ReadWholeFile(path, bytes);
}

// Where a name lands: below the archive's mirror folder, or below the target folder on disk (kind 0);
// never in a folder that a link leads out of there.
bool TargetPath(CopyContext& c, const std::wstring& name, fs::path& path, std::wstring* error) {
    if (c.targetArchive)
        return c.store.ResolveLooseWritePath(c.targetFolder + name, c.targetArchive, path, error);
    const fs::path root = vl::WidePath(c.targetFolder);
    return vl::ResolveGamePath(root, name, path, error) &&
           vl::FolderStaysBelowRoot(root, path.parent_path(), error);
}

bool WriteTarget(CopyContext& c, const std::wstring& name, const std::vector<std::uint8_t>& bytes) {
    fs::path path;
    std::wstring why;
    if (!TargetPath(c, name, path, &why)) {
        LogErr(L"Texture not copied: " + name + L" " + why);
        return false;
    }
    std::error_code ec;
    // The error code is not looked at here: if the folder could not be made, the write below fails
    // and its message reaches the user.
    fs::create_directories(path.parent_path(), ec);
    std::wstring error;
    if (!vl::WriteFileAtomic(path, bytes.data(), bytes.size(), &error)) {
        vl::Ask(c.ask, error, vl::kMbOk | vl::kMbIconError);
        return false;
    }
    return true;
}

void CopySet(CopyContext& c, const std::set<std::string>& names, int& count,
             std::set<std::string>* converted) {
    for (const std::string& name : names) {
        // The visited set is shared by the whole recursion, so a list that names itself, or two
        // that name each other, end here, and a picture named by several lists is handled once.
        if (!c.visited.insert(name).second)
            continue;
        const std::string extension = ExtensionOf(name);
        const std::wstring wide = vl::AnsiToWide(name);
        if (extension == ".ifl") {
            std::vector<std::uint8_t> list;
            // The list is read even when the target already has it, so entries missing there are
            // still copied.
            if (ReadSource(c, wide, list)) {
                std::set<std::string> entries;
                for (const std::string& entry : ParseIflList(list, false)) {
                    const std::string lower = LowerAscii(entry);
                    // An entry that is also in names is left to the outer loop, which may convert
                    // it. Taking it here would mark it visited and skip that conversion.
                    if (!names.count(lower))
                        entries.insert(lower);
                }
                // Entries are copied without conversion: the list's text is not rewritten and goes
                // on naming them by their old extensions.
                CopySet(c, entries, count, nullptr);
            }
        }
        const bool convertible = extension != ".ifl" && extension != ".tga";
        fs::path onDisk;
        std::error_code ec;
        // The listing is compared without extension, so "wall.tga" in the target satisfies
        // "wall.bmp". The disk check looks for the exact name instead. With copyAll the listing is
        // empty and the disk check is skipped, so nothing counts as present.
        const bool present = c.listing.count(WithoutExtension(wide)) ||
                             (!c.targetArchive && !c.copyAll && TargetPath(c, wide, onDisk, nullptr) &&
                              fs::exists(onDisk, ec));
        if (present) {
            // A picture that is already present joins the set too, so converted can hold more
            // names than the number of files written.
            if (converted && convertible)
                converted->insert(name);
            continue;
        }
        std::vector<std::uint8_t> bytes;
        if (!ReadSource(c, wide, bytes))
            continue;
        // If decoding or writing the Targa fails, control falls through and the unchanged bytes
        // are written under the original name, which then stays out of converted.
        if (converted && convertible) {
            std::vector<std::uint8_t> targa;
            if (ConvertToTarga(bytes, targa, wide) &&
                WriteTarget(c, WithoutExtension(wide) + L".tga", targa)) {
                converted->insert(name);
                ++count;
                continue;
            }
        }
        if (WriteTarget(c, wide, bytes))
            ++count;
    }
}

} // namespace

bool ConvertToTarga(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& out,
                    const std::wstring& nameHint) {
    FreeImageBitmap bitmap;
    // The save runs only after a successful load, so out is meaningful only when the result is
    // true.
    return bitmap.LoadFromMemory(bytes, nameHint) && bitmap.SaveToMemory(out, FreeImageBitmap::kSaveTarga);
}

std::wstring GetModelTextureFolder(int kind) {
    switch (kind) {
    case 43:
        return L"items3d\\bitmaps\\";
    case 44:
        return L"bitmaps\\";
    case 45:
    case 46:
        return L"spells\\bitmaps\\";
    default:
        return {};
    }
}

std::vector<std::string> ParseIflList(const std::vector<std::uint8_t>& bytes, bool firstOnly) {
    // The text ends at the first zero byte, or at the end of the data if there is none.
    const std::string text(bytes.begin(), std::find(bytes.begin(), bytes.end(), std::uint8_t(0)));
    std::vector<std::string> entries;
    std::size_t start = 0;
    // The test is <= so that an empty text still makes one pass, which gives firstOnly its single
    // empty entry. For "a.tga\r\nb.tga" the pieces start at 0 and 7; the next start, 14, is past
    // the size of 12 and ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        std::string piece = text.substr(start, end - start);
        if (firstOnly)
            return {piece};
        if (!piece.empty())
            entries.push_back(std::move(piece));
        start = end + 2;
    }
    return entries;
}

int CopyTextureFiles(CW8GameStore& store, const TextureCopySide& target, const TextureCopySide& source,
                     const std::set<std::string>& names, bool copyAll, const vl::MessageAsk& ask,
                     bool showMessage, std::set<std::string>* converted,
                     const std::set<std::wstring>* listing) {
    CopyContext c{store,
                  GetW8ResourceArchive(target.kind),
                  target.folder.empty() ? GetModelTextureFolder(target.kind) : target.folder,
                  GetW8ResourceArchive(source.kind),
                  source.folder.empty() ? GetModelTextureFolder(source.kind) : source.folder,
                  {},
                  {},
                  copyAll,
                  ask};
    // Folders inside an archive's mirror are joined to names as text; folders on disk are joined as paths.
    if (c.targetArchive)
        c.targetFolder = FolderWithSeparator(c.targetFolder);
    if (c.sourceArchive)
        c.sourceFolder = FolderWithSeparator(c.sourceFolder);
    // With copyAll the listing stays empty. Otherwise a listing from the caller comes before a
    // scan of the archive; a disk target without one relies on the file check in CopySet.
    if (!copyAll) {
        std::set<std::wstring> have;
        if (listing)
            have = *listing;
        else if (c.targetArchive)
            store.ListArchiveFiles(c.targetArchive, c.targetFolder, have, false, kW8ListBoth,
                                   kTextureExtensions, false, true);
        // The listing keeps the extension and is cut at the last dot here, so ".jpeg" compares like the rest.
        for (const std::wstring& name : have)
            c.listing.insert(WithoutExtension(name));
    }
    int count = 0;
    CopySet(c, names, count, converted);
    if (count > 0 && showMessage) {
        if (converted && !converted->empty())
            vl::Ask(ask,
                    vl::FormatW(LoadResString(kIdsTexturesCopiedConverted).c_str(), count,
                                int(converted->size())),
                    vl::kMbOk | vl::kMbIconInformation);
        else
            vl::Ask(ask, vl::FormatW(LoadResString(kIdsTexturesCopied).c_str(), count),
                    vl::kMbOk | vl::kMbIconInformation);
    }
    return count;
}

int CopyModelTextures(CW8GameStore& store, int targetKind, W8Model& model, const vl::MessageAsk& ask,
                      bool showMessage) {
    std::set<std::string> names;
    for (W8Material& material : model.materials) {
        // Lower-casing comes before collecting, so the names in converted match the model's own
        // when the extensions are changed below.
        LowerCaseMaterialTextures(material);
        CollectMaterialTextures(material, names);
    }
    if (names.empty())
        return 0;
    std::set<std::string> converted;
    const int count = CopyTextureFiles(store, {targetKind, L""}, {model.sourceKind, model.sourceFolder},
                                       names, false, ask, showMessage, &converted);
    // Depends on converted rather than count, since pictures that were already present are listed
    // there even when no file was written.
    if (!converted.empty())
        for (W8Material& material : model.materials)
            SetConvertedTextureExtensions(material, converted);
    return count;
}
