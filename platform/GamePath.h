#pragma once
// Game-relative paths. The games name their files with backslashes ("\MASTER.HDR", "data\x.dbs") and real
// installations mix upper and lower case, so a game path is resolved below its root one component at a
// time, matching names without regard to case. Every path that comes from data (archive entries, names
// in records, texture lists, profile names) is confined below its root: "..", absolute paths, drive
// letters and device names are refused.

#include <filesystem>
#include <string>

namespace vl {

// Checks a relative path from data. Backslashes and slashes both separate; one leading separator is
// allowed (the games write "\name" for a file of the game folder). On refusal returns false and says why.
bool IsConfinedRelativePath(const std::wstring& relative, std::wstring* error = nullptr);

// Resolves a game path below root. Existing components are matched without regard to case (an exact
// match wins); missing components keep the spelling given, so the result also names files to create.
// Returns false, with a message, for a path that is not confined.
bool ResolveGamePath(const std::filesystem::path& root, const std::wstring& relative,
                     std::filesystem::path& resolved, std::wstring* error = nullptr);

// Whether folder (which need not exist yet) lies at or below root once every link in the part of it that
// exists is followed: a write into a folder reached through a link planted below root would land outside
// it. False, with a message, when it would (or when root cannot be looked at).
bool FolderStaysBelowRoot(const std::filesystem::path& root, const std::filesystem::path& folder,
                          std::wstring* error = nullptr);

// While one of these lives on a thread, ResolveGamePath on that thread reads each folder it searches once
// and answers from that listing afterwards, instead of looking at the disk for every path: for the length
// of one load, which resolves many names in the same few folders (missing names cost a whole folder scan
// each). Scopes nest; the listings are dropped when the outermost ends, and whenever files are committed.
class FolderListingScope {
public:
    FolderListingScope();
    ~FolderListingScope();
    FolderListingScope(const FolderListingScope&) = delete;
    FolderListingScope& operator=(const FolderListingScope&) = delete;
};
// Drops the listings taken so far (the folders may have changed).
void ForgetFolderListings();
// Whether path names a regular file (after links). While listings are kept, the listing of its folder, if
// taken, answers where it tells the entry's kind.
bool IsRegularFileListed(const std::filesystem::path& path);

// A name that becomes one component of a path or key (profile names, file names from records): refused
// when empty, containing separators, "..", control characters or a drive colon.
bool IsSafeName(const std::wstring& name);

std::filesystem::path WidePath(const std::wstring& text);
std::wstring PathText(const std::filesystem::path& path);

} // namespace vl
