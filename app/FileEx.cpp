/*
 * Reads and writes files through one C stream per object and turns failures into a text for
 * g_strLastFileError, plus a log line and a message when a reporter is set. The methods zero errno
 * before a C call, or set it themselves when no such call ran, because ReportError builds its text
 * from errno and stays silent at 0. Open closes the former stream first, so an object holds one
 * stream at most. ReadAll and WriteAll run open, transfer and close themselves; the single
 * transfers need a successful Open before them.
 */
#include "app/FileEx.h"

#include "app/Log.h"
#include "app/StringTable.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/GamePath.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

std::wstring g_strLastFileError;

namespace {

std::string NarrowPath(const std::wstring& path) {
    return vl::WideToUtf8(path);
}

// True for a regular file with no write bit at all: mode 0444 counts, 0644 does not. A missing
// file gives false, so creating one is not refused.
bool IsReadOnlyFile(const std::wstring& path) {
    struct stat info;
    std::string narrow = NarrowPath(path);
    if (::stat(narrow.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

std::wstring FormatSystemErrorText(int errorCode, bool withDetails) {
    // strerror has a text even for 0, so "no error" must be caught before it.
    if (errorCode == 0)
        return {};
    std::wstring text = vl::Utf8ToWide(std::strerror(errorCode));
    if (text.size() > 4095)
        text.resize(4095);
    return withDetails ? L"\n\n" + LoadResString(kIdsDetails) + L"\n" + text : text;
}

CFileEx::CFileEx(const std::wstring& path, vl::MessageAsk report)
    : m_report(std::move(report)), m_path(path) {}

CFileEx::~CFileEx() {
    Close();
}

void CFileEx::SetPath(const std::wstring& path, vl::MessageAsk report) {
    Close();
    m_path = path;
    m_report = std::move(report);
}

void CFileEx::ReportError(const wchar_t* operation) {
    // Copied first, since the stat in IsReadOnlyFile and the string work below may change errno.
    int code = errno;
    if (code == 0)
        return;
    // EACCES can also come from the folder, so the file's own mode decides whether the read-only
    // text fits.
    if (code == EACCES && IsReadOnlyFile(m_path))
        g_strLastFileError = LoadResString(kIdsReadOnly);
    else
        g_strLastFileError = FormatSystemErrorText(code, false);
    if (!m_report)
        return;
    std::wstring text = vl::FormatW(LoadResString(kIdsFailedFile), operation, m_path.c_str()) + L"\n\n" +
                        LoadResString(kIdsDetails) + L"\n" + g_strLastFileError;
    LogErr(text);
    m_report(text, vl::kMbIconError);
}

bool CFileEx::Open(const std::wstring& mode) {
    Close();
    if (m_path.empty()) {
        if (m_report)
            m_report(LoadResString(kIdsEmptyPath), vl::kMbIconError);
        return false;
    }
    std::string narrowMode;
    vl::WideToNarrowCp(mode, 20127, narrowMode);
    // "t" is the text mode of the platform the files come from; streams here are always binary.
    std::erase(narrowMode, 't');
    // A file marked read-only stays unwritten even for the superuser, as the flag means on the games'
    // own platform.
    if (narrowMode.find_first_of("wa+") != std::string::npos && IsReadOnlyFile(m_path)) {
        // No system call failed here; the code is set so that ReportError takes its read-only
        // branch.
        errno = EACCES;
        ReportError(FileOperation::kOpen);
        return false;
    }
    errno = 0;
    m_stream = std::fopen(NarrowPath(m_path).c_str(), narrowMode.c_str());
    if (!m_stream) {
        ReportError(FileOperation::kOpen);
        return false;
    }
    m_owned = true;
    return true;
}

bool CFileEx::Close() {
    bool ok = true;
    if (m_stream && m_owned) {
        errno = 0;
        if (std::fclose(m_stream) != 0) {
            ReportError(FileOperation::kClose);
            ok = false;
        }
    }
    // After fclose the stream may not be used again, even if closing failed, so it is dropped
    // either way.
    m_stream = nullptr;
    m_owned = false;
    return ok;
}

bool CFileEx::Seek(SeekOrigin origin, std::int32_t offset) {
    errno = 0;
    if (!m_stream || std::fseek(m_stream, offset, origin) != 0) {
        if (!m_stream)
            errno = EBADF;
        ReportError(FileOperation::kSeek);
        return false;
    }
    return true;
}

bool CFileEx::Read(void* buffer, std::size_t itemSize, std::size_t itemCount) {
    errno = 0;
    if (!m_stream) {
        errno = EBADF;
        ReportError(FileOperation::kRead);
        return false;
    }
    // A file that merely ends too early usually leaves errno at 0, so the caller gets false but no
    // message.
    if (std::fread(buffer, itemSize, itemCount, m_stream) != itemCount) {
        ReportError(FileOperation::kRead);
        return false;
    }
    return true;
}

bool CFileEx::Write(const void* buffer, std::size_t byteCount) {
    errno = 0;
    if (!m_stream) {
        errno = EBADF;
        ReportError(FileOperation::kWrite);
        return false;
    }
    if (std::fwrite(buffer, 1, byteCount, m_stream) != byteCount) {
        ReportError(FileOperation::kWrite);
        return false;
    }
    return true;
}

bool CFileEx::WriteString(const std::string& text, bool withTerminator) {
    return Write(text.c_str(), text.size() + (withTerminator ? 1 : 0));
}

int CFileEx::GetChar() {
    if (!m_stream)
        return kEndOfFile;
    errno = 0;
    int c = std::fgetc(m_stream);
    // EOF stands for both the end of the file and an error; only errno tells them apart, and only
    // the error is reported.
    if (c == EOF && errno != 0)
        ReportError(FileOperation::kGetChar);
    return c;
}

std::unique_ptr<std::uint8_t[]> CFileEx::ReadAll(const std::wstring& mode, std::int64_t& length,
                                                 std::size_t extra) {
    Close();
    if (length == -1) {
        std::error_code ec;
        auto size = std::filesystem::file_size(vl::WidePath(m_path), ec);
        if (ec) {
            errno = ec.value();
            ReportError(FileOperation::kLength);
            return nullptr;
        }
        length = std::int64_t(size);
    }
    if (length < 0)
        return nullptr;
    if (!Open(mode))
        return nullptr;
    // The nothrow form gives null, which is reported as ENOMEM instead of ending in an exception.
    // The extra bytes are not initialised.
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[std::size_t(length) + extra]);
    if (!buffer) {
        errno = ENOMEM;
        ReportError(FileOperation::kAllocate);
        return nullptr;
    }
    // The length is passed as one item, so a partial read counts as failure. An empty file skips
    // the read and still yields a buffer.
    if (length > 0 && !Read(buffer.get(), std::size_t(length), 1)) {
        Close();
        return nullptr;
    }
    Close();
    return buffer;
}

bool CFileEx::WriteAll(const std::wstring& mode, const void* buffer, std::size_t length) {
    if (!Close())
        return false;
    if (!Open(mode))
        return false;
    if (!Write(buffer, length))
        return false;
    // Buffered bytes may reach the disk only in fclose, so a full disk can first show here;
    // success has to include closing.
    return Close();
}
