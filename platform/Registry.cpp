/*
 * Keeps settings as a tree of keys and typed values, cached in memory and stored in one text file
 * that several processes may share. Reading a value locks m_mutex, lets Refresh reload the file
 * through Load and Parse if its stamp has changed, and then searches the tree. Writers check their
 * arguments and hand a small edit to Change, which takes a lock file, reloads, applies the edit
 * and writes the text from Serialize. Names are matched in folded form but keep their first
 * spelling. With an empty file path the tree lives in memory alone.
 */
#include "platform/Registry.h"

#include "platform/AtomicFile.h"
#include "platform/ByteCursor.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <type_traits>
#include <unistd.h>
#include <utility>

// The file, line by line (UTF-8, LF or CR LF, an optional byte order mark at the start):
//   blank lines and lines starting with ';' or '#'      ignored
//   [KEY\PATH]                                          starts the values of that key
//   "name"=sz:"text"                                    text, with the escapes \\ \" \n \r \t \u{hex}
//   "name"=dword:123   "name"=dword:0x7B   =dword:-1    a 32-bit number, decimal or hex
//   "name"=hex:0a,ff,00                                 bytes as pairs of hex digits, comma-separated
// Spaces may surround '=' and the bytes. A line that fits none of these is skipped with a warning, and so are
// the value lines below a key line that was skipped, so that they do not land in the key above.

namespace vl {

namespace {

constexpr char kFileName[] = "registry.txt";
constexpr std::size_t kMaxWarnings = 100;

constexpr char kHeader[] =
    "; Vorlane settings. Under each [key] line, one value per line:\n"
    ";   \"name\"=sz:\"text\"  (escapes \\\\ \\\" \\n \\r \\t \\u{hex}),  \"name\"=dword:123 or 0x7b,"
    "  \"name\"=hex:0a,ff\n"
    "; Key paths and names ignore case. Close the editor before changing this file.\n";

// ---- text

// Wide characters are whole code points (32 bits) here, as everywhere in the program.
static_assert(sizeof(wchar_t) == 4);
using WideUnit = std::make_unsigned_t<wchar_t>;

char32_t CodeOf(wchar_t c) {
    return static_cast<char32_t>(static_cast<WideUnit>(c));
}

// Case folding that does not depend on the process locale (which follows the game language and changes
// while the program runs): the letters of the Latin, Greek and Cyrillic alphabets of the editor's languages.
wchar_t FoldChar(wchar_t wide) {
    // Folded text serves as a map key or search term; the spelling given to callers is stored
    // apart. Each character maps to exactly one, so the length stays the same, and a letter
    // outside the ranges below matches just itself.
    const char32_t c = CodeOf(wide);
    auto to = [](char32_t folded) { return static_cast<wchar_t>(folded); };
    if (c < 0x80)
        return (c >= U'A' && c <= U'Z') ? to(c + 32) : wide;
    // The small letters lie 32 above the capitals here: 0xC4 becomes 0xE4. 0xD7 is the
    // multiplication sign, not a letter, so it is left out.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return to(c + 32);
    if (c == 0x178)
        return to(0xFF);
    // Capitals and small letters alternate in these ranges, with the capital on the even code:
    // 0x106 becomes 0x107, while 0x107 stays. The dotted and dotless i, 0x130 and 0x131, are left
    // out because they are not a pair.
    if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return (c % 2 == 0) ? to(c + 1) : wide;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c % 2 == 1) ? to(c + 1) : wide;
    if (c == 0x386)
        return to(0x3AC);
    if (c >= 0x388 && c <= 0x38A)
        return to(c + 37);
    if (c == 0x38C)
        return to(0x3CC);
    if (c == 0x38E || c == 0x38F)
        return to(c + 63);
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
        return to(c + 32);
    if (c == 0x3C2) // final sigma, whose capital is the one of sigma
        return to(0x3C3);
    if (c >= 0x400 && c <= 0x40F)
        return to(c + 80);
    if (c >= 0x410 && c <= 0x42F)
        return to(c + 32);
    return wide;
}

std::wstring Fold(std::wstring_view text) {
    std::wstring folded(text);
    for (wchar_t& c : folded)
        c = FoldChar(c);
    return folded;
}

bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}
bool IsSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// Picks the shortest form and spreads the bits six to a byte after the lead: 0x20AC becomes E2 82
// AC. It does not check its input, so the caller must keep surrogates and codes above 0x10FFFF
// away from it.
void AppendUtf8(std::string& out, char32_t c) {
    auto put = [&out](char32_t byte) { out += static_cast<char>(byte); };
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        put(0xC0 | (c >> 6));
        put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        put(0xE0 | (c >> 12));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    } else {
        put(0xF0 | (c >> 18));
        put(0x80 | ((c >> 12) & 0x3F));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    }
}

// Decodes the UTF-8 sequence at text[pos] and moves past it; false for a malformed, overlong or surrogate
// sequence (pos is then unchanged).
bool DecodeUtf8(std::string_view text, std::size_t& pos, char32_t& c) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    std::size_t length = 0;
    char32_t min = 0;
    if (lead < 0x80) {
        c = lead;
        ++pos;
        return true;
    }
    // 0xC0 and 0xC1 could only start overlong forms of ASCII, and leads above 0xF4 lie beyond
    // 0x10FFFF, so both end in the refusal below.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, min = 0x80, c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, min = 0x800, c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, min = 0x10000, c = lead & 0x07;
    } else {
        return false;
    }
    if (text.size() - pos < length)
        return false;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80)
            return false;
        c = (c << 6) | (byte(pos + i) & 0x3F);
    }
    // min catches overlong forms that the lead byte does not show: E0 80 80 decodes to 0, below
    // 0x800. On refusal c may hold a partial value, so callers must go by the result.
    if (c < min || c > 0x10FFFF || IsSurrogate(c))
        return false;
    pos += length;
    return true;
}

std::wstring PathText(const std::filesystem::path& path) {
    return Utf8ToWide(path.native());
}

std::wstring ErrnoText(int error) {
    return Utf8ToWide(std::error_code(error, std::generic_category()).message());
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Expects a digit that IsHexDigit accepted. Setting bit 0x20 turns a capital into its small
// letter, so 'F' and 'f' both give 15.
unsigned HexValue(char c) {
    if (c >= '0' && c <= '9')
        return unsigned(c - '0');
    return unsigned((c | 0x20) - 'a' + 10);
}

// Collects the digits from the lowest up and emits them in reverse, padded with zeros to
// minDigits: 10 gives "0a" with 2 and "a" with 1. The buffer fits the eight digits of a 32-bit
// value, so minDigits must not exceed 8.
void AppendHex(std::string& out, std::uint32_t value, int minDigits) {
    static constexpr char kDigits[] = "0123456789abcdef";
    char digits[8];
    int count = 0;
    do {
        digits[count++] = kDigits[value & 0xF];
        value >>= 4;
    } while (value != 0 || count < minDigits);
    while (count > 0)
        out += digits[--count];
}

// Text as a quoted, escaped file string: printable characters stay as they are (in UTF-8), so paths and
// names in any language remain readable.
void AppendQuoted(std::string& out, std::wstring_view text) {
    out += '"';
    for (const wchar_t wide : text) {
        const char32_t c = CodeOf(wide);
        switch (c) {
        case U'\\':
            out += "\\\\";
            continue;
        case U'"':
            out += "\\\"";
            continue;
        case U'\n':
            out += "\\n";
            continue;
        case U'\r':
            out += "\\r";
            continue;
        case U'\t':
            out += "\\t";
            continue;
        default:
            break;
        }
        if (IsControl(c) || IsSurrogate(c) || c > 0x10FFFF) {
            out += "\\u{";
            AppendHex(out, c, 1);
            out += '}';
        } else {
            AppendUtf8(out, c);
        }
    }
    out += '"';
}

// ---- parsing one line

void SkipSpaces(std::string_view line, std::size_t& pos) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
        ++pos;
}

std::string_view Trim(std::string_view line) {
    std::size_t begin = 0;
    SkipSpaces(line, begin);
    std::size_t end = line.size();
    while (end > begin && (line[end - 1] == ' ' || line[end - 1] == '\t' || line[end - 1] == '\r'))
        --end;
    return line.substr(begin, end - begin);
}

// Reads the quoted string starting at line[pos] and moves past its closing quote.
bool ParseQuoted(std::string_view line, std::size_t& pos, std::wstring& out, const wchar_t*& why) {
    // The caller must have seen the opening quote at pos, since it is stepped over unchecked. On
    // failure why points to a string literal, which needs no freeing, and out may hold part of the
    // text.
    out.clear();
    ++pos; // opening quote
    while (pos < line.size()) {
        const char ch = line[pos];
        if (ch == '"') {
            ++pos;
            return true;
        }
        if (ch != '\\') {
            char32_t c = 0;
            if (!DecodeUtf8(line, pos, c)) {
                why = L"text that is not UTF-8";
                return false;
            }
            if (IsControl(c) && c != U'\t') {
                why = L"a control character in text (write it as \\u{hex})";
                return false;
            }
            out += static_cast<wchar_t>(c);
            continue;
        }
        if (++pos == line.size())
            break;
        switch (line[pos++]) {
        case '\\':
            out += L'\\';
            continue;
        case '"':
            out += L'"';
            continue;
        case 'n':
            out += L'\n';
            continue;
        case 'r':
            out += L'\r';
            continue;
        case 't':
            out += L'\t';
            continue;
        case 'u':
            break;
        default:
            why = L"an unknown escape in text";
            return false;
        }
        char32_t c = 0;
        std::size_t digits = 0;
        if (pos < line.size() && line[pos] == '{') {
            for (++pos; pos < line.size() && IsHexDigit(line[pos]) && digits < 6; ++pos, ++digits)
                c = (c << 4) | HexValue(line[pos]);
        }
        if (digits == 0 || pos >= line.size() || line[pos] != '}' || c > 0x10FFFF) {
            why = L"a bad \\u{hex} escape in text";
            return false;
        }
        ++pos;
        // Surrogate codes are let through here, unlike in raw UTF-8, so text that holds one
        // survives a save and a reload.
        out += static_cast<wchar_t>(c);
    }
    why = L"text without its closing quote";
    return false;
}

// Decimal (a leading '-' counts down from 2^32, so -1 is 0xFFFFFFFF) or hex with 0x.
bool ParseDword(std::string_view text, std::uint32_t& value) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        if (text.size() > 8)
            return false;
        std::uint32_t result = 0;
        for (char c : text) {
            if (!IsHexDigit(c))
                return false;
            result = (result << 4) | HexValue(c);
        }
        value = result;
        return true;
    }
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        text.remove_prefix(1);
    if (text.empty() || text.size() > 10)
        return false;
    std::uint64_t result = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        result = result * 10 + std::uint64_t(c - '0');
    }
    // Negative numbers go down to -2147483648, which becomes 0x80000000. Serialize writes the
    // unsigned form, so a -1 in the file turns into 4294967295 once the file is rewritten.
    if (result > (negative ? 0x80000000u : 0xFFFFFFFFu))
        return false;
    value = static_cast<std::uint32_t>(negative ? (0x100000000u - result) : result);
    return true;
}

// An empty text is accepted as zero bytes, which is how an empty binary value is stored. Each byte
// needs exactly two digits: "0a, ff" gives 10 and 255, while "a,ff" and "0a," are refused. After a
// failure bytes may hold the part read so far.
bool ParseBytes(std::string_view text, std::vector<std::uint8_t>& bytes, const wchar_t*& why) {
    std::size_t pos = 0;
    SkipSpaces(text, pos);
    while (pos < text.size()) {
        if (text.size() - pos < 2 || !IsHexDigit(text[pos]) || !IsHexDigit(text[pos + 1])) {
            why = L"a byte that is not two hex digits";
            return false;
        }
        if (bytes.size() == Registry::kMaxBinarySize) {
            why = L"more bytes than a value may hold";
            return false;
        }
        bytes.push_back(static_cast<std::uint8_t>(HexValue(text[pos]) << 4 | HexValue(text[pos + 1])));
        pos += 2;
        SkipSpaces(text, pos);
        if (pos == text.size())
            break;
        if (text[pos] != ',') {
            why = L"bytes not separated by commas";
            return false;
        }
        ++pos;
        SkipSpaces(text, pos);
        if (pos == text.size()) {
            why = L"a comma after the last byte";
            return false;
        }
    }
    return true;
}

// A code above 0x10FFFF could be written as an escape, but ParseQuoted would refuse it and the
// value would be lost on the next load. Control characters and surrogates pass, because
// AppendQuoted escapes them.
bool IsValidText(std::wstring_view text) {
    for (wchar_t c : text) {
        if (CodeOf(c) > 0x10FFFF)
            return false;
    }
    return true;
}

// Splits a key path at its backslashes; empty names (a leading, trailing or doubled backslash) are dropped.
std::optional<std::vector<std::wstring>> SplitKey(std::wstring_view path) {
    std::vector<std::wstring> parts;
    while (!path.empty()) {
        const std::size_t end = std::min(path.find(L'\\'), path.size());
        const std::wstring_view part = path.substr(0, end);
        path.remove_prefix(std::min(end + 1, path.size()));
        if (part.empty())
            continue;
        if (part.size() > Registry::kMaxKeyPartLength || parts.size() == Registry::kMaxKeyDepth)
            return std::nullopt;
        // Key names stand in the [key] line without escapes, so a character that would need one
        // makes the whole path invalid.
        for (wchar_t c : part) {
            if (IsControl(CodeOf(c)) || IsSurrogate(CodeOf(c)) || CodeOf(c) > 0x10FFFF)
                return std::nullopt;
        }
        parts.emplace_back(part);
    }
    // A path without names would mean the root, which has no [key] line to hold values. Refusing
    // it also ensures that DeleteKey has a last name to take off.
    if (parts.empty())
        return std::nullopt;
    return parts;
}

// ---- files

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { Close(); }
    int Get() const { return m_fd; }
    // Forgets the number whatever close returns, so a second call or the destructor cannot close a
    // descriptor that has since been handed to something else.
    bool Close() {
        const bool ok = m_fd < 0 || ::close(m_fd) == 0;
        m_fd = -1;
        return ok;
    }

private:
    int m_fd;
};

// Holds an exclusive flock on the lock file beside the settings file while it lives.
// Closing the descriptor at the end releases the lock.
class FileLock {
public:
    // Change takes this lock, while Refresh reads without it. O_CLOEXEC keeps the descriptor out
    // of programs started meanwhile, which could otherwise go on holding the lock after this
    // object has gone.
    bool Acquire(const std::filesystem::path& path, std::wstring& error) {
        // A link planted in place of the lock file is not followed.
        m_file.emplace(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0600));
        if (m_file->Get() < 0) {
            error = L"cannot open the lock file " + PathText(path) + L": " + ErrnoText(errno);
            return false;
        }
        while (::flock(m_file->Get(), LOCK_EX) != 0) {
            if (errno != EINTR) {
                error = L"cannot lock " + PathText(path) + L": " + ErrnoText(errno);
                return false;
            }
        }
        return true;
    }

private:
    std::optional<FileDescriptor> m_file;
};

enum class ReadResult { Missing, Read, Failed };

// Missing is kept apart from Failed because an absent file is a normal empty store, while one that
// cannot be read must not be replaced. info comes from the open descriptor, so it describes the
// file being read even if the path is given to another file meanwhile.
ReadResult ReadSettingsFile(const std::filesystem::path& path, std::string& bytes, struct stat& info,
                            std::wstring& error) {
    // Non-blocking so that a FIFO put in the file's place cannot hang the editor.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.Get() < 0) {
        if (errno == ENOENT)
            return ReadResult::Missing;
        error = L"cannot open " + PathText(path) + L": " + ErrnoText(errno);
        return ReadResult::Failed;
    }
    if (::fstat(file.Get(), &info) != 0) {
        error = L"cannot query " + PathText(path) + L": " + ErrnoText(errno);
        return ReadResult::Failed;
    }
    if (!S_ISREG(info.st_mode)) {
        error = PathText(path) + L" is not a regular file";
        return ReadResult::Failed;
    }
    if (info.st_size < 0 || std::uint64_t(info.st_size) > Registry::kMaxFileSize) {
        error = PathText(path) + L" holds " + std::to_wstring(info.st_size) +
                L" bytes, more than the largest settings file of " + std::to_wstring(Registry::kMaxFileSize);
        return ReadResult::Failed;
    }
    bytes.resize(std::size_t(info.st_size));
    std::size_t done = 0;
    // read may return less than asked for, so it is repeated up to the size that fstat gave. A
    // count of 0 means the file has become shorter, and the resize below drops the unfilled rest.
    while (done < bytes.size()) {
        const ssize_t count = ::read(file.Get(), bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            error = L"cannot read " + PathText(path) + L": " + ErrnoText(errno);
            return ReadResult::Failed;
        }
        if (count == 0)
            break;
        done += std::size_t(count);
    }
    bytes.resize(done);
    return ReadResult::Read;
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, const char* suffix) {
    return std::filesystem::path(path.native() + suffix);
}

} // namespace

// ---- the store

Registry::Registry(std::filesystem::path file) : m_file(std::move(file)) {}

// Takes the first variable that holds an absolute path; unset, empty and relative ones are passed
// over. VORLANE_CONFIG_HOME is the folder itself, while the other two get subfolders: HOME=/home/u
// gives /home/u/.config/vorlane/registry.txt. When none fits, the empty result makes a store
// without a file.
std::filesystem::path Registry::DefaultFile() {
    const auto folder = [](const char* name) -> const char* {
        const char* value = std::getenv(name);
        return (value && value[0] == '/') ? value : nullptr;
    };
    if (const char* home = folder("VORLANE_CONFIG_HOME"))
        return std::filesystem::path(home) / kFileName;
    if (const char* home = folder("XDG_CONFIG_HOME"))
        return std::filesystem::path(home) / "vorlane" / kFileName;
    if (const char* home = folder("HOME"))
        return std::filesystem::path(home) / ".config" / "vorlane" / kFileName;
    return {};
}

Registry& GetRegistry() {
    static Registry registry(Registry::DefaultFile());
    return registry;
}

// Follows one folded name per level. An empty list of parts gives the root itself, which DeleteKey
// relies on to remove a top-level key.
const Registry::Key* Registry::FindKey(const Key& root, const std::vector<std::wstring>& parts) {
    const Key* key = &root;
    for (const std::wstring& part : parts) {
        const auto it = key->subkeys.find(Fold(part));
        if (it == key->subkeys.end())
            return nullptr;
        key = it->second.get();
    }
    return key;
}

Registry::Key* Registry::FindKey(Key& root, const std::vector<std::wstring>& parts) {
    return const_cast<Key*>(FindKey(std::as_const(root), parts));
}

// Creates the missing levels on the way and returns the last one. An existing key keeps the
// spelling it was made with, so writing to a\b after A\B adds to the same key. Keys sit behind
// unique_ptr, so the returned reference stays good while other keys are added.
Registry::Key& Registry::MakeKey(Key& root, const std::vector<std::wstring>& parts) {
    Key* key = &root;
    for (const std::wstring& part : parts) {
        std::unique_ptr<Key>& sub = key->subkeys[Fold(part)];
        if (!sub) {
            sub = std::make_unique<Key>();
            sub->name = part;
        }
        key = sub.get();
    }
    return *key;
}

// Replaces kind and data as a whole but carries the old spelling over, so the name must be moved
// out of the slot before the slot is overwritten.
void Registry::SetValue(Key& key, std::wstring_view name, Value value) {
    Value& slot = key.values[Fold(name)];
    value.name = slot.name.empty() ? std::wstring(name) : std::move(slot.name);
    slot = std::move(value);
}

// The caller must hold m_mutex and copy what it needs before letting go: the pointer leads into
// m_root, which a later Refresh may replace. A bad key path counts as not found.
const Registry::Value* Registry::FindValue(std::wstring_view key, std::wstring_view name) const {
    Refresh();
    const auto parts = SplitKey(key);
    const Key* found = parts ? FindKey(m_root, *parts) : nullptr;
    if (!found)
        return nullptr;
    const auto it = found->values.find(Fold(name));
    return it == found->values.end() ? nullptr : &it->second;
}

bool Registry::ReadString(std::wstring_view key, std::wstring_view name, std::wstring& value) const {
    std::lock_guard guard(m_mutex);
    const Value* found = FindValue(key, name);
    if (!found || found->kind != Kind::String)
        return false;
    value = found->text;
    return true;
}

bool Registry::ReadDword(std::wstring_view key, std::wstring_view name, std::uint32_t& value) const {
    std::lock_guard guard(m_mutex);
    const Value* found = FindValue(key, name);
    if (!found || found->kind != Kind::Dword)
        return false;
    value = found->number;
    return true;
}

// The stored size must equal the caller's exactly, so a block saved with another size is refused
// rather than copied in part. A size of 0 needs no buffer and skips memcpy, which must not get a
// null pointer.
bool Registry::ReadBinary(std::wstring_view key, std::wstring_view name, void* data, std::size_t size) const {
    std::lock_guard guard(m_mutex);
    const Value* found = FindValue(key, name);
    if (!found || found->kind != Kind::Binary || found->bytes.size() != size || (size && !data))
        return false;
    if (size)
        std::memcpy(data, found->bytes.data(), size);
    return true;
}

std::uint32_t Registry::GetBinarySize(std::wstring_view key, std::wstring_view name) const {
    std::lock_guard guard(m_mutex);
    const Value* found = FindValue(key, name);
    if (!found || found->kind != Kind::Binary)
        return 0;
    return static_cast<std::uint32_t>(found->bytes.size());
}

bool Registry::KeyExists(std::wstring_view key) const {
    std::lock_guard guard(m_mutex);
    Refresh();
    const auto parts = SplitKey(key);
    return parts && FindKey(m_root, *parts);
}

std::vector<std::wstring> Registry::EnumSubKeys(std::wstring_view key) const {
    std::lock_guard guard(m_mutex);
    Refresh();
    std::vector<std::wstring> names;
    const auto parts = SplitKey(key);
    if (const Key* found = parts ? FindKey(m_root, *parts) : nullptr) {
        for (const auto& [folded, sub] : found->subkeys)
            names.push_back(sub->name);
    }
    return names;
}

std::vector<std::wstring> Registry::EnumValues(std::wstring_view key) const {
    std::lock_guard guard(m_mutex);
    Refresh();
    std::vector<std::wstring> names;
    const auto parts = SplitKey(key);
    if (const Key* found = parts ? FindKey(m_root, *parts) : nullptr) {
        for (const auto& [folded, value] : found->values)
            names.push_back(value.name);
    }
    return names;
}

// Takes the lock itself; the writers call it for bad arguments before Change locks. Neither the
// tree nor the file is touched.
bool Registry::Fail(std::wstring message) {
    std::lock_guard guard(m_mutex);
    m_error = std::move(message);
    return false;
}

// Everything is checked before Change, so a bad argument costs no file access. The lambda may
// capture by reference because Change runs it before returning.
bool Registry::WriteString(std::wstring_view key, std::wstring_view name, std::wstring_view text) {
    const auto parts = SplitKey(key);
    if (!parts || name.size() > kMaxValueNameLength || !IsValidText(name) || !IsValidText(text))
        return Fail(L"bad key path, value name or text");
    return Change([&](Key& root) {
        Value value;
        value.kind = Kind::String;
        value.text = text;
        SetValue(MakeKey(root, *parts), name, std::move(value));
        return true;
    });
}

bool Registry::WriteDword(std::wstring_view key, std::wstring_view name, std::uint32_t number) {
    const auto parts = SplitKey(key);
    if (!parts || name.size() > kMaxValueNameLength || !IsValidText(name))
        return Fail(L"bad key path or value name");
    return Change([&](Key& root) {
        Value value;
        value.kind = Kind::Dword;
        value.number = number;
        SetValue(MakeKey(root, *parts), name, std::move(value));
        return true;
    });
}

bool Registry::WriteBinary(std::wstring_view key, std::wstring_view name, const void* data,
                           std::size_t size) {
    const auto parts = SplitKey(key);
    if (!parts || name.size() > kMaxValueNameLength || !IsValidText(name) || size > kMaxBinarySize ||
        (size && !data))
        return Fail(L"bad key path, value name or bytes");
    return Change([&](Key& root) {
        Value value;
        value.kind = Kind::Binary;
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        value.bytes.assign(bytes, bytes + size);
        SetValue(MakeKey(root, *parts), name, std::move(value));
        return true;
    });
}

bool Registry::CreateKey(std::wstring_view key) {
    const auto parts = SplitKey(key);
    if (!parts)
        return Fail(L"bad key path");
    return Change([&](Key& root) {
        MakeKey(root, *parts);
        return true;
    });
}

bool Registry::DeleteValue(std::wstring_view key, std::wstring_view name) {
    const auto parts = SplitKey(key);
    if (!parts)
        return Fail(L"bad key path");
    return Change([&](Key& root) {
        Key* found = FindKey(root, *parts);
        return found && found->values.erase(Fold(name)) == 1;
    });
}

// Erases the last name from its parent's map, and the unique_ptr takes the subkeys and values
// below it along. The parent stays; if nothing is left in it, SerializeKey gives it a line of its
// own.
bool Registry::DeleteKey(std::wstring_view key) {
    auto parts = SplitKey(key);
    if (!parts)
        return Fail(L"bad key path");
    const std::wstring last = Fold(parts->back());
    parts->pop_back();
    return Change([&](Key& root) {
        Key* parent = FindKey(root, *parts);
        return parent && parent->subkeys.erase(last) == 1;
    });
}

std::wstring Registry::LastError() const {
    std::lock_guard guard(m_mutex);
    return m_error;
}

std::vector<std::wstring> Registry::Warnings() const {
    std::lock_guard guard(m_mutex);
    Refresh();
    return m_warnings;
}

// Refused for a store with a file, since a later Refresh could replace the loaded tree. Bad lines
// do not make it return false; they end up in the warnings.
bool Registry::LoadText(const void* data, std::size_t size) {
    std::lock_guard guard(m_mutex);
    if (!m_file.empty())
        return false;
    m_warnings.clear();
    m_skippedLines = 0;
    m_root =
        Parse(static_cast<const std::uint8_t*>(data), size, L"registry text", m_warnings, m_skippedLines);
    return true;
}

std::string Registry::SaveText() const {
    std::lock_guard guard(m_mutex);
    Refresh();
    return Serialize(m_root);
}

// ---- keeping the cache in step with the file

Registry::Stamp Registry::StampOf(const struct stat& info) {
    // The leading true marks an existing file. Device and inode can tell a replaced file from the
    // old one even when size and time agree. The time is one number in nanoseconds, so changes
    // within the same second can differ too.
    return {true, info.st_dev, info.st_ino, info.st_size,
            std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

// Called with m_mutex held; although const, it renews the cached members, so reads need the lock
// as much as writes. When stat fails, now stays blank and matches the blank stamp that Load leaves
// for a missing file, so that file is not looked for again by Load on each read.
void Registry::Refresh() const {
    if (m_file.empty())
        return;
    Stamp now;
    struct stat info {};
    if (::stat(m_file.c_str(), &info) == 0)
        now = StampOf(info);
    if (m_loaded && now == m_stamp)
        return;
    std::string original;
    Load(original);
}

// Resets the whole state first, so nothing of an earlier load remains when the file is missing or
// unreadable. original hands back the raw bytes, which Change may need for the ".bad" copy.
void Registry::Load(std::string& original) const {
    m_root = Key();
    m_stamp = Stamp();
    m_warnings.clear();
    m_skippedLines = 0;
    m_unreadable = false;
    m_loaded = true;
    struct stat info {};
    std::wstring error;
    switch (ReadSettingsFile(m_file, original, info, error)) {
    case ReadResult::Missing:
        return;
    case ReadResult::Failed:
        // Tried again on the next read; changes are refused meanwhile so the file is not overwritten.
        m_unreadable = true;
        m_loaded = false;
        m_warnings.push_back(std::move(error));
        return;
    case ReadResult::Read:
        m_stamp = StampOf(info);
        m_root = Parse(reinterpret_cast<const std::uint8_t*>(original.data()), original.size(),
                       PathText(m_file), m_warnings, m_skippedLines);
        return;
    }
}

// Runs one edit as lock, reload, apply, compare and write. Reloading under the lock file keeps an
// edit that another process made through Change from being overwritten. apply must leave the tree
// untouched when it returns false, because the cache then still counts as current.
bool Registry::Change(const std::function<bool(Key& root)>& apply) {
    std::lock_guard guard(m_mutex);
    m_error.clear();
    // The operations fail only when what they delete is not there.
    const auto missing = [this] {
        m_error = L"no such key or value";
        return false;
    };
    if (m_file.empty())
        return apply(m_root) || missing();

    std::error_code failure;
    if (m_file.has_parent_path())
        std::filesystem::create_directories(m_file.parent_path(), failure);
    if (failure) {
        m_error = L"cannot create the folder " + PathText(m_file.parent_path()) + L": " +
                  Utf8ToWide(failure.message());
        return false;
    }
    FileLock lock;
    if (!lock.Acquire(WithSuffix(m_file, ".lock"), m_error))
        return false;

    // Another process may have changed the file since it was last read.
    std::string original;
    Load(original);
    // Writing now would replace the settings that could not be read with just this one edit. Load
    // cleared the warnings first, so the front one is its own error.
    if (m_unreadable) {
        m_error = m_warnings.front() + L"; the settings file is left as it is";
        return false;
    }
    const std::string before = Serialize(m_root);
    if (!apply(m_root))
        return missing();
    const std::string after = Serialize(m_root);
    // Comparing the texts finds edits that change nothing, such as writing the same number again.
    // The file and its time are then left alone, so other processes need not reload.
    if (after == before)
        return true;

    // From here on the cache may differ from the file, so a failure makes the next read load it again.
    m_loaded = false;
    if (after.size() > kMaxFileSize) {
        m_error = L"the change would make " + PathText(m_file) + L" larger than " +
                  std::to_wstring(kMaxFileSize) + L" bytes";
        return false;
    }
    // Serialize writes just what Parse understood, so skipped lines would vanish. The file's old
    // bytes are saved as ".bad" first, and if that fails the settings file is not written.
    if (m_skippedLines > 0 &&
        !WriteFileAtomic(WithSuffix(m_file, ".bad"), original.data(), original.size(), &m_error))
        return false;
    if (!WriteFileAtomic(m_file, after.data(), after.size(), &m_error))
        return false;
    // The text just written holds no skipped lines. Taking its stamp while the lock is held makes
    // the cache current without a reload; should stat fail, m_loaded stays false and the next read
    // loads the file.
    m_skippedLines = 0;
    m_warnings.clear();
    struct stat info {};
    if (::stat(m_file.c_str(), &info) == 0) {
        m_stamp = StampOf(info);
        m_loaded = true;
    }
    return true;
}

// ---- the file text

Registry::Key Registry::Parse(const std::uint8_t* data, std::size_t size, const std::wstring& fileName,
                              std::vector<std::wstring>& warnings, std::size_t& skipped) {
    // Bad lines are counted and skipped, so one of them does not cost the rest of the file. A key
    // that appears twice is merged by MakeKey, and of two values with the same folded name the
    // later one wins.
    Key root;
    Key* current = nullptr;
    ByteCursor cursor(data, size, fileName);
    static constexpr std::uint8_t kByteOrderMark[] = {0xEF, 0xBB, 0xBF};
    if (size >= 3 && std::memcmp(data, kByteOrderMark, 3) == 0)
        cursor.Skip(3);

    std::size_t lineNumber = 0;
    auto skip = [&](const wchar_t* why) {
        ++skipped;
        if (warnings.size() < kMaxWarnings)
            warnings.push_back(fileName + L" line " + std::to_wstring(lineNumber) + L": " + why +
                               L"; the line is skipped");
    };

    while (cursor.Remaining() > 0) {
        ++lineNumber;
        const auto* start = cursor.Data() + cursor.Offset();
        const auto* newline = static_cast<const std::uint8_t*>(std::memchr(start, '\n', cursor.Remaining()));
        const std::size_t length = newline ? std::size_t(newline - start) : cursor.Remaining();
        cursor.Skip(newline ? length + 1 : length);
        const std::string_view line = Trim(std::string_view(reinterpret_cast<const char*>(start), length));

        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;

        if (line[0] == '[') {
            current = nullptr;
            // This also stops a lone "[", whose last character is the bracket itself, so size() -
            // 2 below cannot wrap around.
            if (line.back() != ']') {
                skip(L"a key line without its closing ]");
                continue;
            }
            const std::string_view path = line.substr(1, line.size() - 2);
            std::wstring wide;
            bool utf8 = true;
            // DecodeUtf8 leaves pos where it was on failure, so the loop has to end through utf8
            // or it would try the same byte forever.
            for (std::size_t pos = 0; pos < path.size() && utf8;) {
                char32_t c = 0;
                utf8 = DecodeUtf8(path, pos, c);
                wide += static_cast<wchar_t>(c);
            }
            const auto parts = utf8 ? SplitKey(wide) : std::nullopt;
            if (!parts) {
                skip(L"a bad key path; the values below it are skipped too");
                continue;
            }
            current = &MakeKey(root, *parts);
            continue;
        }

        if (line[0] != '"') {
            skip(L"neither a [key] line, a \"name\"= value line nor a comment");
            continue;
        }
        if (!current) {
            skip(L"a value without a good [key] line above it");
            continue;
        }
        const wchar_t* why = L"";
        std::size_t pos = 0;
        std::wstring name;
        if (!ParseQuoted(line, pos, name, why)) {
            skip(why);
            continue;
        }
        if (name.size() > kMaxValueNameLength) {
            skip(L"a value name that is too long");
            continue;
        }
        SkipSpaces(line, pos);
        if (pos == line.size() || line[pos] != '=') {
            skip(L"a value name without '=' after it");
            continue;
        }
        ++pos;
        SkipSpaces(line, pos);
        // The first colon after '=' ends the kind, so colons inside the text do no harm. The kind
        // must match exactly: "sz :" and "SZ:" are refused as unknown.
        const std::size_t colon = line.find(':', pos);
        if (colon == std::string_view::npos) {
            skip(L"a value without its kind (sz:, dword: or hex:)");
            continue;
        }
        const std::string_view kind = line.substr(pos, colon - pos);
        pos = colon + 1;
        SkipSpaces(line, pos);
        Value value;
        if (kind == "sz") {
            value.kind = Kind::String;
            if (pos == line.size() || line[pos] != '"') {
                skip(L"text that does not start with a quote");
                continue;
            }
            if (!ParseQuoted(line, pos, value.text, why)) {
                skip(why);
                continue;
            }
            SkipSpaces(line, pos);
            if (pos != line.size()) {
                skip(L"more after the closing quote of the text");
                continue;
            }
        } else if (kind == "dword") {
            value.kind = Kind::Dword;
            if (!ParseDword(line.substr(pos), value.number)) {
                skip(L"a number that is not decimal, 0x hex or within 32 bits");
                continue;
            }
        } else if (kind == "hex") {
            value.kind = Kind::Binary;
            if (!ParseBytes(line.substr(pos), value.bytes, why)) {
                skip(why);
                continue;
            }
        } else {
            skip(L"an unknown value kind (known: sz, dword, hex)");
            continue;
        }
        SetValue(*current, name, std::move(value));
    }
    return root;
}

// path is one buffer shared by the whole recursion: it holds the key's full path on entry, and
// each level appends a name and cuts it back. With a value in A\B and none in A, just [A\B] is
// written. A key with neither values nor subkeys still gets its line, or it would be gone after a
// reload.
void Registry::SerializeKey(const Key& key, std::string& path, std::string& out) {
    // Keys with subkeys but no values need no line of their own: the subkeys' paths bring them back.
    if (!key.values.empty() || key.subkeys.empty()) {
        out += "\n[";
        out += path;
        out += "]\n";
        for (const auto& [folded, value] : key.values) {
            AppendQuoted(out, value.name);
            switch (value.kind) {
            case Kind::String:
                out += "=sz:";
                AppendQuoted(out, value.text);
                break;
            case Kind::Dword:
                out += "=dword:";
                out += std::to_string(value.number);
                break;
            case Kind::Binary:
                out += "=hex:";
                for (std::size_t i = 0; i < value.bytes.size(); ++i) {
                    if (i)
                        out += ',';
                    AppendHex(out, value.bytes[i], 2);
                }
                break;
            }
            out += '\n';
        }
    }
    for (const auto& [folded, sub] : key.subkeys) {
        const std::size_t length = path.size();
        path += '\\';
        path += WideToUtf8(sub->name);
        SerializeKey(*sub, path, out);
        path.resize(length);
    }
}

// The root gets no line of its own, since SplitKey keeps values out of it. Comments and layout of
// the loaded text are not part of the tree, so a rewritten file starts with kHeader instead.
std::string Registry::Serialize(const Key& root) {
    std::string out = kHeader;
    std::string path;
    for (const auto& [folded, sub] : root.subkeys) {
        path = WideToUtf8(sub->name);
        SerializeKey(*sub, path, out);
    }
    return out;
}

} // namespace vl
