#include "ui/windows/FileImport.h"

#include "app/FilePaths.h"
#include "app/ImageFileList.h"
#include "app/StringTable.h"
#include "app/windows/FileDialogs.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/GamePath.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"

#include <wx/utils.h>

#include <algorithm>
#include <cwctype>
#include <set>

namespace {

ImportFileChooser& Chooser() {
    static ImportFileChooser chooser;
    return chooser;
}

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text)
        c = wchar_t(std::towlower(wint_t(c)));
    return text;
}

std::size_t LastSeparator(const std::wstring& path) {
    return path.find_last_of(L"\\/");
}

// The folder of a path up to and including its last separator; empty without one.
std::wstring FolderOf(const std::wstring& path) {
    std::size_t at = LastSeparator(path);
    return at == std::wstring::npos ? std::wstring() : path.substr(0, at + 1);
}

std::wstring NameOf(const std::wstring& path) {
    std::size_t at = LastSeparator(path);
    return at == std::wstring::npos ? path : path.substr(at + 1);
}

// The copy replaces the target in one step, so a failed import never leaves half a file in the game.
bool CopyOver(const std::wstring& from, const std::wstring& to) {
    std::vector<std::uint8_t> bytes;
    return vl::ReadWholeFile(vl::WidePath(from), bytes) &&
           vl::WriteFileAtomic(vl::WidePath(to), bytes.data(), bytes.size());
}

// The texture names of an image file list; none when it cannot be read.
std::set<std::wstring> ReadImageFileList(const std::wstring& path) {
    std::vector<std::uint8_t> bytes;
    if (!vl::ReadWholeFile(vl::WidePath(path), bytes))
        return {};
    return ParseImageFileList(bytes);
}

} // namespace

ImportFileChooser SetImportFileChooser(ImportFileChooser chooser) {
    ImportFileChooser previous = std::move(Chooser());
    Chooser() = std::move(chooser);
    return previous;
}

bool ImportFileToGame(unsigned filterId, unsigned titleId, wxWindow* owner,
                      const std::wstring& defaultExtension, const std::wstring& initialFolder, bool mustExist,
                      std::wstring& targetPath,
                      const std::function<bool(const std::wstring& name)>& acceptName) {
    std::wstring chosen = Chooser()
                              ? Chooser()()
                              : BrowseForFileName(owner, LoadResString(titleId), LoadResString(filterId),
                                                  defaultExtension, initialFolder, false, mustExist);
    if (chosen.empty())
        return false;
    const std::wstring chosenName = NameOf(chosen);
    if (acceptName && !acceptName(chosenName))
        return false;
    for (std::size_t at = targetPath.find(kImportNamePlaceholder); at != std::wstring::npos;
         at = targetPath.find(kImportNamePlaceholder, at + chosenName.size()))
        targetPath.replace(at, kImportNamePlaceholder.size(), chosenName);

    if (Lower(targetPath) == Lower(chosen)) {
        vl::ShowMessageBox(LoadResString(kIdsSameFile), vl::kMbIconInformation);
        return true;
    }
    if (GetFileLength(targetPath) >= 0 &&
        vl::ShowMessageBox(LoadResString(kIdsOverwrite), vl::kMbYesNoCancel | vl::kMbIconQuestion) !=
            vl::kIdYes)
        return false;
    bool copied;
    {
        wxBusyCursor wait;
        CreateDirectoriesForPath(targetPath);
        copied = CopyOver(chosen, targetPath);
    }
    vl::ShowMessageBox(LoadResString(copied ? kIdsCopied : kIdsFileImportCopyFailed),
                       copied ? vl::kMbIconInformation : vl::kMbIconError);

    // The extension is compared exactly: a list named in capitals is copied as an ordinary file.
    if (chosenName.size() >= 4 && chosenName.compare(chosenName.size() - 4, 4, L".ifl") == 0) {
        std::set<std::wstring> names = ReadImageFileList(chosen);
        // A list naming itself is copied once, above.
        std::erase_if(names, [&](const std::wstring& name) { return Lower(name) == Lower(chosenName); });
        const std::wstring from = FolderOf(chosen), to = FolderOf(targetPath);
        int done = 0;
        for (const std::wstring& name : names)
            // A name from the list is only ever a file beside the list: never a path elsewhere.
            if (vl::IsSafeName(name) && CopyOver(from + name, to + name))
                ++done;
        vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsListCopied), done, int(names.size())),
                           vl::kMbIconInformation);
    }
    return copied;
}
