/*
 * Both scans walk a folder with error codes, keep the regular files whose names pass the filter
 * and hand each one to Add, which joins, lower-cases and trims it. A folder that is missing or
 * stops being readable ends the walk, and the names found so far stay in the set. The set is only
 * added to, so one set can gather several scans without duplicates.
 */
#include "app/W8FolderScans.h"

#include "platform/GamePath.h"

#include <cwctype>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text)
        c = wchar_t(std::towlower(wint_t(c)));
    return text;
}

bool EndsWithOneOf(const std::wstring& lowerName, const std::vector<std::wstring>& extensions) {
    if (lowerName.size() <= 4)
        return false;
    if (extensions.empty())
        return true;
    // Only the last four characters are compared, so an extension in the list must be exactly four
    // characters long to match.
    const std::wstring tail = lowerName.substr(lowerName.size() - 4);
    for (const std::wstring& extension : extensions)
        if (Lower(extension) == tail)
            return true;
    return false;
}

bool Matches(const wchar_t* pattern, const wchar_t* name) {
    if (*pattern == 0)
        return *name == 0;
    // A star either ends here or takes one more character of the name. For "a*c" and "abc" the
    // star first tries "c" against "bc", fails, takes the "b" and then matches.
    if (*pattern == L'*')
        return Matches(pattern + 1, name) || (*name != 0 && Matches(pattern, name + 1));
    if (*name == 0)
        return false;
    return (*pattern == L'?' || *pattern == *name) && Matches(pattern + 1, name + 1);
}

void Add(std::size_t cut, const std::wstring& folder, const std::wstring& relative,
         std::set<std::wstring>& names, bool keepExtension) {
    std::wstring name = Lower(folder + relative);
    // A cut that reaches the end of the text leaves no name, so nothing is added. With a cut of 5,
    // "/tmp/a.sti" becomes "a.sti" and then "a".
    if (cut >= name.size())
        return;
    name.erase(0, cut);
    if (!keepExtension && name.size() >= 4)
        name.erase(name.size() - 4);
    if (!name.empty())
        names.insert(name);
}

std::wstring BackslashRelative(const fs::path& path, const fs::path& base) {
    std::error_code ec;
    std::wstring relative = vl::PathText(fs::relative(path, base, ec));
    for (wchar_t& c : relative)
        if (c == L'/')
            c = L'\\';
    return ec ? std::wstring() : relative;
}

} // namespace

void ScanFolderFiles(std::size_t cut, const std::wstring& folder, const std::vector<std::wstring>& extensions,
                     std::set<std::wstring>& names, bool keepExtension) {
    const fs::path base(folder);
    std::error_code ec;
    for (fs::recursive_directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (!it->is_regular_file(kind))
            continue;
        if (!EndsWithOneOf(Lower(vl::PathText(it->path().filename())), extensions))
            continue;
        std::wstring relative = BackslashRelative(it->path(), base);
        if (!relative.empty())
            Add(cut, folder, relative, names, keepExtension);
    }
}

void ScanFolderPattern(std::size_t cut, const std::wstring& folder, const std::wstring& pattern,
                       std::set<std::wstring>& names, bool keepExtension) {
    const std::wstring lowerPattern = Lower(pattern);
    std::error_code ec;
    for (fs::directory_iterator it(vl::WidePath(folder), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (!it->is_regular_file(kind))
            continue;
        std::wstring name = vl::PathText(it->path().filename());
        if (Matches(lowerPattern.c_str(), Lower(name).c_str()))
            Add(cut, folder, name, names, keepExtension);
    }
}
