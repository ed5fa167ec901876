#pragma once
// The one file class of the program: a thin object over a C stream with a path. Every operation returns
// success; every failure is recorded in g_strLastFileError, and when the object reports errors it is
// also logged and told to its asker ("Failed to open the file '...'" with the system's reason). A failure
// for which the system gives no error code is neither recorded nor told.
//
// Game files are not written through Write/WriteAll in place: the data store hands whole images to the
// atomic commit of the platform layer. CFileEx serves reads, exports and the editor's own files.

#include "platform/MessageBox.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

extern std::wstring g_strLastFileError;

class CFileEx {
public:
    enum SeekOrigin { kSeekStart = SEEK_SET, kSeekCurrent = SEEK_CUR, kSeekEnd = SEEK_END };
    static constexpr int kEndOfFile = EOF;

    CFileEx() = default;
    // Errors are reported to report; an empty one reports nothing.
    CFileEx(const std::wstring& path, vl::MessageAsk report);
    ~CFileEx();
    CFileEx(const CFileEx&) = delete;
    CFileEx& operator=(const CFileEx&) = delete;

    void SetPath(const std::wstring& path, vl::MessageAsk report);
    const std::wstring& GetPath() const { return m_path; }
    bool IsOpen() const { return m_stream != nullptr; }

    bool Open(const std::wstring& mode);
    bool Close();
    bool Seek(SeekOrigin origin, std::int32_t offset);
    bool Read(void* buffer, std::size_t itemSize, std::size_t itemCount);
    bool Write(const void* buffer, std::size_t byteCount);
    bool WriteString(const std::string& text, bool withTerminator);
    int GetChar();

    // The whole file (or exactly length bytes when length is not -1) in a new buffer with extra bytes of
    // room after it; null on failure. length receives the number of bytes read.
    std::unique_ptr<std::uint8_t[]> ReadAll(const std::wstring& mode, std::int64_t& length,
                                            std::size_t extra);
    bool WriteAll(const std::wstring& mode, const void* buffer, std::size_t length);

    // Records the failure of the last system call (errno) for the operation word and tells it when this
    // object reports errors.
    void ReportError(const wchar_t* operation);

private:
    FILE* m_stream = nullptr;
    bool m_owned = false;
    vl::MessageAsk m_report;
    std::wstring m_path;
};

// Operation words of the error text.
namespace FileOperation {
inline constexpr const wchar_t* kClose = L"close";
inline constexpr const wchar_t* kOpen = L"open";
inline constexpr const wchar_t* kWrite = L"write to";
inline constexpr const wchar_t* kRead = L"read from";
inline constexpr const wchar_t* kLength = L"get length of";
inline constexpr const wchar_t* kAllocate = L"allocate memory to read from";
inline constexpr const wchar_t* kGetChar = L"get char from";
inline constexpr const wchar_t* kSeek = L"seek in";
} // namespace FileOperation

// The system's message for an error code, wrapped as "\n\nDetails:\n%s" when asked; empty when the
// system has none.
std::wstring FormatSystemErrorText(int errorCode, bool withDetails);
