#include "platform/GamePath.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cwctype>
#include <dirent.h>
#include <fcntl.h>
#include <iterator>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace vl {

namespace fs = std::filesystem;

namespace {

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// The components of a game path, between its separators, as views of the text.
std::vector<std::wstring_view> SplitComponents(std::wstring_view text) {
    std::vector<std::wstring_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || IsSeparator(text[i])) {
            if (i > start)
                parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    return parts;
}

bool EqualNoCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    return true;
}

std::wstring Lowered(std::wstring_view text) {
    std::wstring lowered(text);
    for (wchar_t& c : lowered)
        c = wchar_t(std::towlower(c));
    return lowered;
}

// A folder of at most this many entries is looked through name by name; a larger one gets maps.
constexpr std::size_t kLookedThrough = 64;

// One folder's entry names in the order the folder gives them, found by exact name, and (built when a
// name is first missing) the first found by name without regard to case.
struct Listing {
    std::vector<std::string> names;
    std::vector<unsigned char> types; // the kind of each entry as the folder gives it (DT_REG, ...)
    std::unordered_map<std::string_view, std::size_t> exact; // of a large folder
    std::unordered_map<std::wstring, std::size_t> noCase;
    bool noCaseBuilt = false;

    // The entry of exactly that name, or npos.
    std::size_t FindExact(std::string_view name) const {
        if (names.size() <= kLookedThrough) {
            for (std::size_t i = 0; i < names.size(); ++i)
                if (names[i] == name)
                    return i;
            return std::string::npos;
        }
        auto found = exact.find(name);
        return found != exact.end() ? found->second : std::string::npos;
    }
};

// Set once the thread's listings are destroyed: code running at exit after that (a profile written by a
// static's destructor commits files, which forgets the listings) must not touch them.
thread_local bool tListingsGone = false;

struct Listings {
    int scopes = 0;
    std::unordered_map<std::string, Listing> folders;
    ~Listings() { tListingsGone = true; }
};

thread_local Listings tListings;

// Whether listings are being kept on this thread now.
bool KeepingListings() {
    return !tListingsGone && tListings.scopes > 0;
}

Listing& ListingOf(const std::string& folder) {
    auto [it, added] = tListings.folders.try_emplace(folder);
    Listing& listing = it->second;
    if (added) {
        // Read straight into a buffer on the stack: a game folder usually fits in one or two reads.
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            alignas(dirent64) char buffer[8192];
            for (;;) {
                const ssize_t size = ::getdents64(fd, buffer, sizeof buffer);
                if (size <= 0)
                    break;
                for (ssize_t at = 0; at < size;) {
                    dirent64 entry;
                    std::memcpy(&entry, buffer + at, offsetof(dirent64, d_name));
                    const std::string_view name = buffer + at + offsetof(dirent64, d_name);
                    if (name != "." && name != "..") {
                        listing.names.emplace_back(name);
                        listing.types.push_back(entry.d_type);
                    }
                    at += entry.d_reclen;
                }
            }
            ::close(fd);
        }
        if (listing.names.size() > kLookedThrough) {
            listing.exact.reserve(listing.names.size());
            for (std::size_t i = 0; i < listing.names.size(); ++i)
                listing.exact.emplace(listing.names[i], i);
        }
    }
    return listing;
}

// A folder name (UTF-8 on disk) and a game name, compared without regard to case.
bool EqualNoCaseStored(std::string_view name, std::wstring_view part) {
    if (std::any_of(name.begin(), name.end(), [](char c) { return (unsigned char)c >= 0x80; }))
        return EqualNoCase(Utf8ToWide(name), part);
    if (name.size() != part.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (std::towlower(wint_t((unsigned char)name[i])) != std::towlower(wint_t(part[i])))
            return false;
    return true;
}

// The first entry named part without regard to case, or npos.
std::size_t FindNoCase(Listing& listing, std::wstring_view part) {
    // A small folder is looked through; a large one gets a map of its lowered names.
    if (listing.names.size() <= kLookedThrough) {
        for (std::size_t i = 0; i < listing.names.size(); ++i)
            if (EqualNoCaseStored(listing.names[i], part))
                return i;
        return std::string::npos;
    }
    if (!listing.noCaseBuilt) {
        listing.noCaseBuilt = true;
        listing.noCase.reserve(listing.names.size());
        for (std::size_t i = 0; i < listing.names.size(); ++i)
            listing.noCase.emplace(Lowered(Utf8ToWide(listing.names[i])), i);
    }
    auto same = listing.noCase.find(Lowered(part));
    return same != listing.noCase.end() ? same->second : std::string::npos;
}

void AppendComponent(std::string& path, std::string_view name) {
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += name;
}

// The walk of ResolveGamePath answered from the listings: an exact name wins, then the first entry that
// matches without regard to case; from the first missing component on, the rest keeps its spelling.
fs::path ResolveFromListings(const fs::path& root, const std::vector<std::wstring_view>& parts) {
    std::string current = root.native();
    bool existing = true;
    for (std::wstring_view part : parts) {
        if (part == L".")
            continue;
        const std::string spelled = WideToUtf8(part);
        if (existing) {
            Listing& listing = ListingOf(current);
            std::size_t index = listing.FindExact(spelled);
            if (index == std::string::npos)
                index = FindNoCase(listing, part);
            if (index != std::string::npos) {
                AppendComponent(current, listing.names[index]);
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
    if (!tListingsGone)
        ++tListings.scopes;
}

FolderListingScope::~FolderListingScope() {
    if (!tListingsGone && --tListings.scopes == 0)
        tListings.folders.clear();
}

void ForgetFolderListings() {
    if (!tListingsGone)
        tListings.folders.clear();
}

bool IsRegularFileListed(const fs::path& path) {
    if (KeepingListings()) {
        auto folder = tListings.folders.find(path.parent_path().native());
        if (folder != tListings.folders.end()) {
            const Listing& listing = folder->second;
            const std::size_t entry = listing.FindExact(path.filename().native());
            if (entry == std::string::npos)
                return false;
            const unsigned char type = listing.types[entry];
            // A link, or a file system that does not tell, is looked at on disk.
            if (type != DT_LNK && type != DT_UNKNOWN)
                return type == DT_REG;
        }
    }
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// The standard library's own wide conversions throw on names that are not valid UTF-8, which old game
// folders may well hold; these replace such bytes instead.
fs::path WidePath(const std::wstring& text) {
    return fs::path(WideToUtf8(text));
}
std::wstring PathText(const fs::path& path) {
    return Utf8ToWide(path.string());
}

bool IsConfinedRelativePath(const std::wstring& relative, std::wstring* error) {
    auto refuse = [&](const std::wstring& reason) {
        if (error)
            *error = L"The path '" + relative + L"' " + reason;
        return false;
    };
    if (relative.size() >= 2 && IsSeparator(relative[0]) && IsSeparator(relative[1]))
        return refuse(L"names a network or device path.");
    if (relative.size() >= 2 && relative[1] == L':')
        return refuse(L"names a drive.");
    for (wchar_t c : relative)
        if (c < 0x20 || c == L':')
            return refuse(L"holds a character that is not allowed in a file name.");
    for (std::wstring_view part : SplitComponents(relative))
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
                     std::wstring* error) {
    if (!IsConfinedRelativePath(relative, error))
        return false;
    const std::vector<std::wstring_view> parts = SplitComponents(relative);
    if (KeepingListings()) {
        resolved = ResolveFromListings(root, parts);
        return true;
    }
    // Most paths are spelled as on disk: then one look at the whole path is enough, since an exact
    // match wins at every component.
    fs::path exactPath = root;
    for (std::wstring_view part : parts)
        if (part != L".")
            exactPath /= WideToUtf8(part);
    std::error_code exactError;
    if (fs::exists(exactPath, exactError)) {
        resolved = std::move(exactPath);
        return true;
    }
    fs::path current = root;
    bool existing = true;
    bool spelledSoFar = true; // current is the start of exactPath
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::wstring_view part = parts[i];
        if (part == L".")
            continue;
        fs::path exact = current / WideToUtf8(part);
        // The whole path spelled as given was looked at above.
        const bool last = std::find_if(parts.begin() + std::ptrdiff_t(i) + 1, parts.end(),
                                       [](std::wstring_view p) { return p != L"."; }) == parts.end();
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

bool FolderStaysBelowRoot(const fs::path& root, const fs::path& folder, std::wstring* error) {
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(root, ec);
    fs::path real;
    if (!ec)
        real = fs::weakly_canonical(folder, ec);
    if (!ec) {
        auto [inBase, inReal] = std::mismatch(base.begin(), base.end(), real.begin(), real.end());
        // weakly_canonical may leave an empty last part for a path ending in a separator.
        if (inBase == base.end() || (std::next(inBase) == base.end() && inBase->empty()))
            return true;
    }
    if (error)
        *error = L"The folder '" + PathText(folder) + L"' leads out of '" + PathText(root) +
                 L"' through a link; nothing is written there.";
    return false;
}

} // namespace vl
