#include "app/Log.h"

#include "platform/CodePage.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

bool g_bLogEnabled = false;

namespace {

const char kLogFile[] = "vl.log";
constexpr std::size_t kLogBufferSize = 4096;

} // namespace

void InitLog() {
    std::error_code ec;
    g_bLogEnabled = std::filesystem::is_regular_file(kLogFile, ec);
    if (g_bLogEnabled)
        WriteLog("Starting log file...");
}

void WriteLog(const std::string& text) {
    if (!g_bLogEnabled)
        return;
    // Appended to only as the regular file the user made: a link in its place is not followed.
    const int fd = ::open(kLogFile, O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    FILE* file = fd >= 0 ? ::fdopen(fd, "a") : nullptr;
    if (!file) {
        if (fd >= 0)
            ::close(fd);
        return;
    }
    std::fputs(text.c_str(), file);
    std::fputc('\n', file);
    std::fclose(file);
}

std::string LogErrText(const std::wstring& text) {
    if (text.size() >= kLogBufferSize)
        return "LogErr: String is too long to log it!";
    std::string whole;
    vl::WideToNarrowCp(text, vl::GetAnsiCodePage(), whole);
    if (whole.size() < kLogBufferSize)
        return whole;
    // A multi-byte code page can need more bytes than there are characters: keep whole characters only.
    std::string cut;
    for (wchar_t c : text) {
        std::string one;
        vl::WideToNarrowCp(std::wstring(1, c), vl::GetAnsiCodePage(), one);
        if (cut.size() + one.size() >= kLogBufferSize)
            break;
        cut += one;
    }
    return cut;
}

void LogErr(const std::wstring& text) {
    if (g_bLogEnabled)
        WriteLog(LogErrText(text));
}
