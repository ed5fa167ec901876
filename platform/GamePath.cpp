#include "platform/GamePath.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <cwctype>
#include <dirent.h>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace vl {

namespace fs = std::filesystem;

namespace {

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

std::vector<std::wstring> SplitComponents(const std::wstring& text) {
    std::vector<std::wstring> parts;
    std::wstring part;
    for (wchar_t c : text) {
        if (IsSeparator(c)) {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

bool EqualNoCase(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    return true;
}

std::wstring Lowered(const std::wstring& text) {
    std::wstring lowered = text;
    for (wchar_t& c : lowered)
        c = wchar_t(std::towlower(c));
    return lowered;
}

// One folder's entry names in the order the folder gives them, found by exact name, and (built when a
// name is first missing) the first found by name without regard to case.
struct Listing {
    std::vector<std::string> names;
    std::unordered_map<std::string_view, std::size_t> exact;
    std::unordered_map<std::wstring, std::size_t> noCase;
    bool noCaseBuilt = false;
};

struct Listings {
    int scopes = 0;
    std::unordered_map<std::string, Listing> folders;
};

thread_local Listings tListings;

Listing& ListingOf(const std::string& folder) {
    auto [it, added] = tListings.folders.try_emplace(folder);
    Listing& listing = it->second;
    if (added) {
        if (DIR* dir = ::opendir(folder.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string_view name = entry->d_name;
                if (name != "." && name != "..")
                    listing.names.emplace_back(name);
            }
            ::closedir(dir);
        }
        listing.exact.reserve(listing.names.size());
        for (std::size_t i = 0; i < listing.names.size(); ++i)
            listing.exact.emplace(listing.names[i], i);
    }
    return listing;
}

const std::size_t* FindNoCase(Listing& listing, const std::wstring& part) {
    if (!listing.noCaseBuilt) {
        listing.noCaseBuilt = true;
        listing.noCase.reserve(listing.names.size());
        for (std::size_t i = 0; i < listing.names.size(); ++i)
            listing.noCase.emplace(Lowered(Utf8ToWide(listing.names[i])), i);
    }
    auto same = listing.noCase.find(Lowered(part));
    return same != listing.noCase.end() ? &same->second : nullptr;
}

void AppendComponent(std::string& path, std::string_view name) {
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += name;
}

// The walk of ResolveGamePath answered from the listings: an exact name wins, then the first entry that
// matches without regard to case; from the first missing component on, the rest keeps its spelling.
fs::path ResolveFromListings(const fs::path& root, const std::vector<std::wstring>& parts) {
    std::string current = root.native();
    bool existing = true;
    for (const std::wstring& part : parts) {
        if (part == L".")
            continue;
        const std::string spelled = WideToUtf8(part);
        if (existing) {
            Listing& listing = ListingOf(current);
            const std::size_t* index = nullptr;
            if (auto exact = listing.exact.find(spelled); exact != listing.exact.end())
                index = &exact->second;
            else
                index = FindNoCase(listing, part);
            if (index) {
                AppendComponent(current, listing.names[*index]);
                continue;
            }
            existing = false;
        }
        AppendComponent(current, spelled);
    }
    return fs::path(std::move(current));
}

} // namespace

FolderListingScope::FolderListingScope() {
    ++tListings.scopes;
}

FolderListingScope::~FolderListingScope() {
    if (--tListings.scopes == 0)
        tListings.folders.clear();
}

void ForgetFolderListings() {
    tListings.folders.clear();
}

// The standard library's own wide conversions throw on names that are not valid UTF-8, which old game
// folders may well hold; these replace such bytes instead.
fs::path WidePath(const std::wstring& text) {
    return fs::path(WideToUtf8(text));
}
std::wstring PathText(const fs::path& path) {
    return Utf8ToWide(path.string());
}

bool IsConfinedRelativePath(const std::wstring& relative, std::wstring* why) {
    auto refuse = [&](const std::wstring& reason) {
        if (why)
            *why = L"The path '" + relative + L"' " + reason;
        return false;
    };
    if (relative.size() >= 2 && IsSeparator(relative[0]) && IsSeparator(relative[1]))
        return refuse(L"names a network or device path.");
    if (relative.size() >= 2 && relative[1] == L':')
        return refuse(L"names a drive.");
    for (wchar_t c : relative)
        if (c < 0x20 || c == L':')
            return refuse(L"holds a character that is not allowed in a file name.");
    for (const std::wstring& part : SplitComponents(relative))
        if (part == L"..")
            return refuse(L"leads out of its folder.");
    return true;
}

bool IsSafeName(const std::wstring& name) {
    if (name.empty() || name == L"." || name == L"..")
        return false;
    for (wchar_t c : name)
        if (c < 0x20 || IsSeparator(c) || c == L':')
            return false;
    return true;
}

bool ResolveGamePath(const fs::path& root, const std::wstring& relative, fs::path& resolved,
                     std::wstring* why) {
    if (!IsConfinedRelativePath(relative, why))
        return false;
    const std::vector<std::wstring> parts = SplitComponents(relative);
    if (tListings.scopes > 0) {
        resolved = ResolveFromListings(root, parts);
        return true;
    }
    // Most paths are spelled as on disk: then one look at the whole path is enough, since an exact
    // match wins at every component.
    fs::path exactPath = root;
    for (const std::wstring& part : parts)
        if (part != L".")
            exactPath /= WidePath(part);
    std::error_code exactError;
    if (fs::exists(exactPath, exactError)) {
        resolved = std::move(exactPath);
        return true;
    }
    fs::path current = root;
    bool existing = true;
    bool spelledSoFar = true; // current is the start of exactPath
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::wstring& part = parts[i];
        if (part == L".")
            continue;
        fs::path exact = current / WidePath(part);
        // The whole path spelled as given was looked at above.
        const bool last = std::find_if(parts.begin() + std::ptrdiff_t(i) + 1, parts.end(),
                                       [](const std::wstring& p) { return p != L"."; }) == parts.end();
        std::error_code ec;
        if (!existing || (!(last && spelledSoFar) && fs::exists(exact, ec))) {
            current = exact;
            continue;
        }
        fs::path match;
        for (fs::directory_iterator it(current, ec), end; !ec && it != end; it.increment(ec)) {
            if (EqualNoCase(PathText(it->path().filename()), part)) {
                match = it->path();
                break;
            }
        }
        if (match.empty()) {
            existing = false;
            current = exact;
        } else {
            current = match;
            spelledSoFar = false;
        }
    }
    resolved = current;
    return true;
}

} // namespace vl
