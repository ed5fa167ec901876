#pragma once
// The per-user profile store: keys are backslash paths ("SOFTWARE\Vorlane (default)\DialogsData\Items"),
// values are text, 32-bit numbers or bytes. Key paths and value names compare without regard to case but
// keep the case they were created with. Writing a value creates its key and the keys above it.
//
// Everything lives in one text file that a person can read and edit:
//
//   [SOFTWARE\Vorlane (default)\DialogsData\Items]
//   "Placement"=hex:2c,00,00,00,01,00
//   "Title"=sz:"Items of \"W7\"\n"
//   "SmallIcons"=dword:1
//
// Every change reaches the disk at once: under an exclusive lock on "<file>.lock" the file is read again
// (another running editor may have changed it), the change applied, and the result written to a temporary
// file that is flushed and renamed over the old one. Reads pick up changes of other processes too.
// A damaged line is skipped and the rest loads; before a damaged file is first rewritten, it is kept as
// "<file>.bad" so a mistyped hand edit can be recovered. A file that cannot be read at all is never written.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace vl {

class Registry {
public:
    // Files larger than this are refused, and a change that would make the file larger fails.
    static constexpr std::size_t kMaxFileSize = 8u << 20;
    static constexpr std::size_t kMaxBinarySize = 1u << 20;
    // Limits of a key path: the length of one name between backslashes and the number of names.
    static constexpr std::size_t kMaxKeyPartLength = 255;
    static constexpr std::size_t kMaxKeyDepth = 512;
    static constexpr std::size_t kMaxValueNameLength = 16383;

    // A store held in memory only; nothing is read or written.
    Registry() = default;
    // A store kept in the given file; an empty path gives a store held in memory only. The file and its
    // folder are created on the first change.
    explicit Registry(std::filesystem::path file);
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // "registry.txt" in $VORLANE_CONFIG_HOME, else in $XDG_CONFIG_HOME/vorlane, else in
    // $HOME/.config/vorlane. Relative or empty folders are ignored; empty when none is usable.
    static std::filesystem::path DefaultFile();

    const std::filesystem::path& File() const { return m_file; }

    // Reads fail when the key or value is missing or holds another kind, and leave the output untouched.
    bool ReadString(std::wstring_view key, std::wstring_view name, std::wstring& value) const;
    bool ReadDword(std::wstring_view key, std::wstring_view name, std::uint32_t& value) const;
    // True only when the stored value has exactly `size` bytes; the buffer is untouched otherwise.
    bool ReadBinary(std::wstring_view key, std::wstring_view name, void* data, std::size_t size) const;
    // Size in bytes of a binary value; 0 when it is missing or of another kind.
    std::uint32_t GetBinarySize(std::wstring_view key, std::wstring_view name) const;

    // Writes replace any value of that name, whatever its kind, keeping the name's first spelling.
    bool WriteString(std::wstring_view key, std::wstring_view name, std::wstring_view value);
    bool WriteDword(std::wstring_view key, std::wstring_view name, std::uint32_t value);
    bool WriteBinary(std::wstring_view key, std::wstring_view name, const void* data, std::size_t size);

    // Creates the key and the keys above it when missing; true when it exists afterwards.
    bool CreateKey(std::wstring_view key);
    bool KeyExists(std::wstring_view key) const;
    // False when the value or key did not exist. Deleting a key deletes its subkeys.
    bool DeleteValue(std::wstring_view key, std::wstring_view name);
    bool DeleteKey(std::wstring_view key);
    // Names of the direct subkeys and of the values of a key, in their stored case.
    std::vector<std::wstring> EnumSubKeys(std::wstring_view key) const;
    std::vector<std::wstring> EnumValues(std::wstring_view key) const;

    // Why the last change failed, naming the file.
    std::wstring LastError() const;
    // One message per line skipped at the last load (the first 100), naming the file and the line.
    std::vector<std::wstring> Warnings() const;

    // Replaces the contents of a store held in memory with registry file text, skipping damaged lines as a
    // file load does; false for a store kept in a file. For tools and the fuzz target.
    bool LoadText(const void* data, std::size_t size);
    // The file text of the current contents.
    std::string SaveText() const;

private:
    enum class Kind { String, Dword, Binary };
    struct Value {
        std::wstring name;
        Kind kind = Kind::String;
        std::wstring text;
        std::uint32_t number = 0;
        std::vector<std::uint8_t> bytes;
    };
    struct Key {
        std::wstring name;
        std::map<std::wstring, std::unique_ptr<Key>> subkeys; // by folded name
        std::map<std::wstring, Value> values;                 // by folded name
    };
    // What identifies the file last loaded, to notice when another process replaced it.
    struct Stamp {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        std::int64_t modified = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp StampOf(const struct stat& info);

    const Value* FindValue(std::wstring_view key, std::wstring_view name) const;
    bool Change(const std::function<bool(Key& root)>& apply);
    bool Fail(std::wstring message);
    void Refresh() const;
    void Load(std::string& original) const;

    static Key Parse(const std::uint8_t* data, std::size_t size, const std::wstring& fileName,
                     std::vector<std::wstring>& warnings, std::size_t& skipped);
    static std::string Serialize(const Key& root);
    static void SerializeKey(const Key& key, std::string& path, std::string& out);
    static const Key* FindKey(const Key& root, const std::vector<std::wstring>& parts);
    static Key* FindKey(Key& root, const std::vector<std::wstring>& parts);
    static Key& MakeKey(Key& root, const std::vector<std::wstring>& parts);
    static void SetValue(Key& key, std::wstring_view name, Value value);

    std::filesystem::path m_file;
    mutable std::mutex m_mutex;
    mutable Key m_root;
    mutable Stamp m_stamp;
    mutable bool m_loaded = false;
    mutable bool m_unreadable = false;
    mutable std::size_t m_skippedLines = 0;
    mutable std::vector<std::wstring> m_warnings;
    mutable std::wstring m_error;
};

// The profile store of this process, kept in Registry::DefaultFile() (in memory when there is none).
Registry& GetRegistry();

} // namespace vl
