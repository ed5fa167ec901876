/*
 * Fetches a small version text from a web site, compares it with the program's own version and
 * works out where downloads belong. GetUpdateBaseUrl supplies the base address, which
 * CheckUpdateVersion passes through MakeUpdateFileUrl and then MakeCacheBustingUrl before the
 * request. Both version texts go through ParseVersionNumber, so they are compared as floats.
 * GetDownloadsFolder stands apart from the check and draws only on the environment and the
 * user-dirs.dirs file.
 */
#include "app/UpdateCheck.h"

#include "app/HttpDownload.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/MsvcRand.h"
#include "platform/Registry.h"

#include <chrono>
#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A line "XDG_DOWNLOAD_DIR="$HOME/Downloads"" of user-dirs.dirs; empty when there is none.
std::string DownloadDirFromUserDirs(const fs::path& file, const std::string& home) {
    std::ifstream in(file);
    std::string line;
    const std::string key = "XDG_DOWNLOAD_DIR=";
    while (std::getline(in, line)) {
        // The key must start the line, so a line commented out with # is skipped.
        if (line.rfind(key, 0) != 0)
            continue;
        std::string value = line.substr(key.size());
        // The size test keeps a single quote character from counting as both the opening and the
        // closing one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // Only a leading $HOME is expanded: with home "/home/user", "$HOME/Downloads" becomes
        // "/home/user/Downloads". Other variables stay as text, and the caller then rejects the
        // result for not starting with '/'.
        if (value.rfind("$HOME", 0) == 0)
            value = home + value.substr(5);
        return value;
    }
    return {};
}

} // namespace

float ParseVersionNumber(std::string_view text) {
    std::size_t at = 0;
    int major = 0;
    // Stopping once major reaches 100000000 keeps it at 999999999 or less, so the int cannot
    // overflow.
    while (at < text.size() && IsDigit(text[at]) && major < 100000000)
        major = major * 10 + (text[at++] - '0');
    // The rest of an overlong run is skipped so that the next character is still the separator.
    while (at < text.size() && IsDigit(text[at]))
        ++at;
    float version = float(major);
    if (at >= text.size())
        return version;
    ++at; // the separator, whatever it is
    float scale = 1.0f;
    float minor = 0;
    for (int digits = 0; at < text.size() && IsDigit(text[at]); ++at, ++digits) {
        // Further digits no longer change a float; a long run must not loop on numbers that overflow.
        if (digits < 9) {
            minor = minor * 10 + float(text[at] - '0');
            scale *= 0.1f;
        }
    }
    return version + minor * scale;
}

std::string MakeCacheBustingUrl(const std::string& address) {
    auto ticks = std::chrono::steady_clock::now().time_since_epoch();
    // A generator of its own: seeding the shared one would change the sequence mazes and dice rely on.
    vl::MsvcRand random(std::uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(ticks).count()));
    int a = random.Next();
    int b = random.Next();
    return vl::FormatA("%s?dummyparam1=%i?dummyparam2=%i", address.c_str(), b, a);
}

std::wstring GetUpdateBaseUrl(const std::wstring& profileKey) {
    std::wstring url;
    if (!vl::GetRegistry().ReadString(profileKey, kUpdateUrlValue, url) || url.empty())
        url = kDefaultUpdateUrl;
    // The url cannot be empty here, because the default has replaced an empty one, so back() is
    // valid.
    if (url.back() != L'/')
        url += L'/';
    return url;
}

std::string MakeUpdateFileUrl(const std::wstring& baseUrl, const char* file) {
    std::string url = vl::WideToUtf8(baseUrl);
    if (url.empty() || url.back() != '/')
        url += '/';
    // Only spaces are escaped: "VL Related/version.txt" becomes "VL%20Related/version.txt", and
    // its slash still separates folders.
    for (const char* c = file; *c; ++c)
        url += *c == ' ' ? std::string("%20") : std::string(1, *c);
    return url;
}

UpdateCheckResult CheckUpdateVersion(const std::wstring& baseUrl, const std::string& ownVersion) {
    UpdateCheckResult result;
    std::string text;
    if (!HttpGet(MakeCacheBustingUrl(MakeUpdateFileUrl(baseUrl, kUpdateVersionFile)), kMaxVersionTextSize,
                 text, result.error)) {
        result.status = UpdateCheckStatus::DownloadFailed;
        return result;
    }
    // A download that succeeds but brings no text is reported apart from a failed one, and error
    // is not filled in here.
    if (text.empty()) {
        result.status = UpdateCheckStatus::ReadFailed;
        return result;
    }
    result.siteVersion = ParseVersionNumber(text);
    // Equal versions count as Latest, and so does a site version older than the program's own.
    result.status = result.siteVersion > ParseVersionNumber(ownVersion) ? UpdateCheckStatus::Newer
                                                                        : UpdateCheckStatus::Latest;
    return result;
}

fs::path GetDownloadsFolder() {
    const char* homeText = std::getenv("HOME");
    std::string home = homeText && *homeText == '/' ? homeText : "";
    std::string folder;
    // Only absolute folders: a relative one would land wherever the program was started.
    if (const char* dir = std::getenv("XDG_DOWNLOAD_DIR"); dir && *dir == '/')
        folder = dir;
    // The environment variable wins; user-dirs.dirs is read only when that gave nothing and an
    // absolute home is known.
    if (folder.empty() && !home.empty()) {
        const char* config = std::getenv("XDG_CONFIG_HOME");
        fs::path configHome = config && *config == '/' ? fs::path(config) : fs::path(home) / ".config";
        folder = DownloadDirFromUserDirs(configHome / "user-dirs.dirs", home);
    }
    // This also catches a relative path from user-dirs.dirs, which is replaced by the default
    // below home.
    if (folder.empty() || folder.front() != '/')
        folder = home.empty() ? "" : home + "/Downloads";
    if (folder.empty()) {
        std::error_code ec;
        // The error_code overload does not throw; on failure the returned path is empty.
        return fs::temp_directory_path(ec);
    }
    return fs::path(folder);
}
