#pragma once
// The check for a newer version of the editor: the web site named in the profile's settings holds a small
// version text and the program archive. The check reads the version text and compares it with the
// program's own version; the archive is only ever saved to the user's downloads folder, never opened,
// unpacked or run.

#include <filesystem>
#include <string>
#include <string_view>

// The profile value holding the site's base address, and the address used while it is not set.
inline constexpr const wchar_t* kUpdateUrlValue = L"updateurl";
inline constexpr const wchar_t* kDefaultUpdateUrl = L"https://vorlane.example.org/";
// The files below the base address.
inline constexpr const char* kUpdateVersionFile = "VL Related/version.txt";
inline constexpr const char* kUpdateArchiveFile = "VL Related/Vorlane_UNICODE.rar";
inline constexpr const wchar_t* kUpdateArchiveName = L"Vorlane_UNICODE.rar";
// A version text longer than this is no version text.
inline constexpr std::size_t kMaxVersionTextSize = 4096;

// "2.05" gives 2 + 5 * 0.1 * 0.1: the first run of digits, then, after any one character, the second run
// of digits scaled by 0.1 once per digit. Text after the second run is ignored; a text starting with a
// non-digit counts 0 for the first run.
float ParseVersionNumber(std::string_view text);

// The address with two random numbers appended as "?dummyparam1=%i?dummyparam2=%i", so that no cache
// between here and the site answers with an older copy.
std::string MakeCacheBustingUrl(const std::string& address);

// The base address of the profile (the default when the value is missing or empty), ending in '/'.
std::wstring GetUpdateBaseUrl(const std::wstring& profileKey);
// A file below the base address, with the spaces of its path escaped.
std::string MakeUpdateFileUrl(const std::wstring& baseUrl, const char* file);

enum class UpdateCheckStatus { DownloadFailed, ReadFailed, Newer, Latest };
struct UpdateCheckResult {
    UpdateCheckStatus status = UpdateCheckStatus::DownloadFailed;
    float siteVersion = 0;
    std::wstring error; // why the download failed
};
// Fetches the version text below the base address and compares it with the own version text
// ("2.05"). A text that holds no version counts as version 0: no newer version.
UpdateCheckResult CheckUpdateVersion(const std::wstring& baseUrl, const std::string& ownVersion);

// The user's downloads folder: XDG_DOWNLOAD_DIR (from the environment or user-dirs.dirs), else
// ~/Downloads; the temporary folder when there is no home.
std::filesystem::path GetDownloadsFolder();
