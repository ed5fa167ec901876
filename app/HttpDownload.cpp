/*
 * Fetches a web address through libcurl, either into a string with a size limit or into a file
 * that takes its final name only when complete. Both ways start with OpenTransfer, which refuses
 * addresses by rule and sets the shared options, then add their own write callback and hand the
 * handle to Perform. A write callback stops a transfer by returning a short byte count. Failures
 * come back as false with a text in error.
 */
#include "app/HttpDownload.h"

#include "platform/CodePage.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr long kConnectTimeoutSeconds = 15;
// A transfer slower than this many bytes a second for the given time is given up.
constexpr long kStallBytesPerSecond = 16;
constexpr long kStallSeconds = 30;

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

// curl_global_init has to run before the first easy handle is made; call_once keeps it to a single
// run even when two threads start downloads together.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// curl_url_get hands out memory that libcurl allocated, so the text is copied and then released
// with curl_free. A part the address lacks gives an empty string.
std::string UrlPart(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK || !text)
        return {};
    std::string result(text);
    curl_free(text);
    return result;
}

bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "[::1]")
        return true;
    unsigned a, b, c, d;
    char rest;
    return std::sscanf(host.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &rest) == 4 && a == 127 && b < 256 &&
           c < 256 && d < 256;
}

// The common options: refused address, no other protocols, timeouts, HTTP errors as failures.
CurlHandle OpenTransfer(const std::string& url, std::wstring& error) {
    if (!IsAllowedDownloadUrl(url)) {
        error = vl::Utf8ToWide("The address is not allowed (only https, or http to this computer): " + url);
        return nullptr;
    }
    InitCurlOnce();
    CurlHandle curl(curl_easy_init());
    if (!curl) {
        error = L"The download cannot be started.";
        return nullptr;
    }
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "https,http");
    curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_MAXREDIRS, 5L);
    // Redirects are held to https even when the first address was plain http on this computer.
    curl_easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl.get(), CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_LIMIT, kStallBytesPerSecond);
    curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, "Vorlane");
    // The newest file, never a cached copy.
    curl_easy_setopt(curl.get(), CURLOPT_FRESH_CONNECT, 1L);
    return curl;
}

bool Perform(CURL* curl, const std::string& url, std::wstring& error) {
    char message[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    CURLcode code = curl_easy_perform(curl);
    // The buffer lives in this stack frame while the handle lives on in the caller, so it is
    // detached before returning.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    if (code == CURLE_OK)
        return true;
    error = vl::Utf8ToWide(url + ": " + (message[0] ? message : curl_easy_strerror(code)));
    return false;
}

struct MemoryTarget {
    std::string* body;
    std::size_t maxBytes;
    bool tooLarge = false;
};

std::size_t WriteToMemory(char* data, std::size_t size, std::size_t count, void* user) {
    auto* target = static_cast<MemoryTarget*>(user);
    std::size_t bytes = size * count;
    // A body of exactly maxBytes is still accepted: with a limit of 1000 and 900 bytes held, a
    // block of 100 fits and one of 101 ends the transfer.
    if (target->body->size() + bytes > target->maxBytes) {
        target->tooLarge = true;
        return 0; // ends the transfer
    }
    target->body->append(data, bytes);
    return bytes;
}

std::size_t WriteToFile(char* data, std::size_t size, std::size_t count, void* user) {
    // fwrite counts items, libcurl expects bytes. After a short write the product is below size *
    // count, and libcurl ends the transfer with a write error.
    return std::fwrite(data, size, count, static_cast<std::FILE*>(user)) * size;
}

int ReportProgress(void* user, curl_off_t total, curl_off_t done, curl_off_t, curl_off_t) {
    const auto* progress = static_cast<const DownloadProgress*>(user);
    if (*progress)
        (*progress)(std::uint64_t(done < 0 ? 0 : done), std::uint64_t(total < 0 ? 0 : total));
    return 0;
}

} // namespace

bool IsAllowedDownloadUrl(const std::string& url) {
    std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return false;
    std::string scheme = UrlPart(parsed.get(), CURLUPART_SCHEME);
    std::string host = UrlPart(parsed.get(), CURLUPART_HOST);
    if (host.empty())
        return false;
    if (scheme == "https")
        return true;
    return scheme == "http" && IsLoopbackHost(host);
}

bool HttpGet(const std::string& url, std::size_t maxBytes, std::string& body, std::wstring& error) {
    body.clear();
    CurlHandle curl = OpenTransfer(url, error);
    if (!curl)
        return false;
    MemoryTarget target{&body, maxBytes};
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, WriteToMemory);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &target);
    bool ok = Perform(curl.get(), url, error);
    // Perform has reported just a general write error here, because WriteToMemory stopped the
    // transfer; the flag tells the true cause.
    if (target.tooLarge) {
        error = vl::Utf8ToWide(url + ": the reply is larger than expected.");
        ok = false;
    }
    if (!ok)
        body.clear();
    return ok;
}

bool HttpDownloadFile(const std::string& url, const fs::path& target, const DownloadProgress& progress,
                      std::wstring& error) {
    CurlHandle curl = OpenTransfer(url, error);
    if (!curl)
        return false;
    if (target.filename().empty()) {
        error = L"No file name to save the download to.";
        return false;
    }
    fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // For data/update.zip the pattern is data/.update.zip.part-XXXXXX, and mkstemp writes the real
    // ending into the string. Staying in the target's folder keeps both names on one file system,
    // which rename needs.
    std::string temporary = (folder / ("." + target.filename().string() + ".part-XXXXXX")).string();
    int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) {
        error = vl::Utf8ToWide("The file cannot be created in " + folder.string());
        return false;
    }
    std::FILE* file = ::fdopen(descriptor, "wb");
    if (!file) {
        ::close(descriptor);
        ::unlink(temporary.c_str());
        error = vl::Utf8ToWide("The file cannot be created in " + folder.string());
        return false;
    }
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, WriteToFile);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, file);
    curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, ReportProgress);
    curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, &progress);
    curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
    bool ok = Perform(curl.get(), url, error);
    // The data goes to disk before the rename, so that the target name does not end up on a file
    // whose contents are still only cached.
    bool written = std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    // fclose stands first so that the file is closed even when flushing failed.
    written = std::fclose(file) == 0 && written;
    if (ok && !written)
        error = vl::Utf8ToWide("The file could not be written: " + temporary);
    std::error_code ec;
    // rename replaces an existing target in one step, so a reader sees either the old file or the
    // new one.
    if (ok && written)
        fs::rename(temporary, target, ec);
    if (!ok || !written || ec) {
        if (ec)
            error = vl::Utf8ToWide("The file could not be saved as " + target.string() + ": " + ec.message());
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}
