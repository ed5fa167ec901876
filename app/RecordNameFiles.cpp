/*
 * Loads, edits and saves names and string roles that live in files of the editor's own. Load notes
 * which game is open, and that choice steers IsDirty and Save, so it has to come first. For W6 and
 * W7 the files become two lists, the setters flag changes, and Save turns a flagged list back into
 * a file. For W8 the roles live in the store's services, and a change shows as a difference from
 * the copy in m_savedRoles.
 */
#include "app/RecordNameFiles.h"

#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/W8StringRoles.h"
#include "platform/AtomicFile.h"
#include "platform/FormatW.h"
#include "platform/GamePath.h"
#include "platform/Registry.h"
#include "resources/StringIds.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace {

constexpr const char* kRolesFile = "w8stringroles.usr";

std::string LootFile(bool w6) {
    return w6 ? "LootUnicodeNamesW6.txt" : "LootUnicodeNamesW7.txt";
}
std::string MapFile(bool w6) {
    return w6 ? "MapUnicodeNamesW6.txt" : "MapUnicodeNamesW7.txt";
}

// The configuration folder's copy first; a copy in the game folder is read when there is none.
bool ReadFromFolders(const CGameData& data, const std::string& name, std::vector<std::uint8_t>& bytes) {
    if (vl::ReadWholeFile(CRecordNameFiles::Folder() / name, bytes))
        return true;
    fs::path inGame;
    // The names passed in are plain ASCII, so widening them character by character is exact.
    return !data.GetGamePath().empty() &&
           vl::ResolveGamePath(fs::path(data.GetGamePath()), std::wstring(name.begin(), name.end()),
                               inGame) &&
           vl::ReadWholeFile(inGame, bytes);
}

void LoadNames(const CGameData& data, const std::string& file, std::size_t count, unsigned pattern,
               std::vector<std::wstring>& names) {
    std::vector<std::uint8_t> bytes;
    names = ReadFromFolders(data, file, bytes) ? CRecordNameFiles::ParseNameFile(bytes)
                                               : std::vector<std::wstring>();
    // The number put into the pattern is the list's size before the push, which is the index of
    // the new name: two names read for four records are padded with the numbers 2 and 3. Names
    // beyond count stay in the list.
    while (names.size() < count)
        names.push_back(vl::FormatW(LoadResString(pattern), int(names.size())));
}

bool WriteToFolder(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    // Without a configuration folder nothing is written (never into the current folder).
    if (CRecordNameFiles::Folder().empty())
        return false;
    std::error_code ec;
    // With ec the call reports failure instead of throwing; the result that counts is that of the
    // write.
    fs::create_directories(CRecordNameFiles::Folder(), ec);
    return vl::WriteFileAtomic(CRecordNameFiles::Folder() / name, bytes.data(), bytes.size());
}

std::vector<std::int32_t> CurrentRoles(const CGameData& data) {
    const W8StringRoleTable& roles = data.Services().w8StringRoles;
    return std::vector<std::int32_t>(roles.begin(), roles.end());
}

} // namespace

fs::path CRecordNameFiles::Folder() {
    return vl::Registry::DefaultFile().parent_path();
}

std::vector<std::wstring> CRecordNameFiles::ParseNameFile(const std::vector<std::uint8_t>& bytes) {
    // The first two bytes are the byte-order mark; a line ends at CR and the LF after it is skipped.
    std::vector<std::wstring> names;
    // An odd last byte is dropped by the division.
    std::size_t units = bytes.size() / 2;
    std::wstring line;
    bool open = false;
    for (std::size_t i = 1; i < units; ++i) {
        wchar_t c = wchar_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        // A high and a low surrogate are joined into one wchar_t: 0xD83D 0xDE00 gives 0x10000 +
        // 0xF400 + 0x200 = 0x1F600. The test of i + 1 keeps the second read inside the bytes, and
        // a surrogate without a partner is kept as it is.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units) {
            wchar_t low = wchar_t(bytes[2 * i + 2] | (bytes[2 * i + 3] << 8));
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = wchar_t(0x10000 + ((std::uint32_t(c) - 0xD800) << 10) + (std::uint32_t(low) - 0xDC00));
                ++i;
            }
        }
        if (c == L'\r') {
            // An empty line is stored too, since a name's place in the list is its record number.
            names.push_back(line);
            line.clear();
            open = false;
            ++i; // the LF
            continue;
        }
        line.push_back(c);
        open = true;
    }
    // Only a last line without CR is still open here: "A", CR, LF, "B" gives two names, while "A",
    // CR, LF gives one and no empty name after it.
    if (open)
        names.push_back(line);
    return names;
}

// The inverse of ParseNameFile. It writes at most count names and does not pad a shorter list;
// Save does that beforehand.
std::vector<std::uint8_t> CRecordNameFiles::BuildNameFile(const std::vector<std::wstring>& names,
                                                          std::size_t count) {
    std::vector<std::uint8_t> bytes = {0xFF, 0xFE};
    auto unit = [&](char16_t c) {
        bytes.push_back(std::uint8_t(c & 0xFF));
        bytes.push_back(std::uint8_t(c >> 8));
    };
    for (std::size_t n = 0; n < count && n < names.size(); ++n) {
        for (wchar_t c : names[n]) {
            if (std::uint32_t(c) > 0xFFFF) { // outside the basic plane: a surrogate pair
                // 0x1F600 leaves 0xF600, whose upper bits 0x3D give 0xD83D and whose lower ten
                // bits 0x200 give 0xDE00.
                std::uint32_t v = std::uint32_t(c) - 0x10000;
                unit(char16_t(0xD800 + (v >> 10)));
                unit(char16_t(0xDC00 + (v & 0x3FF)));
            } else {
                unit(char16_t(c));
            }
        }
        unit(u'\r');
        unit(u'\n');
    }
    return bytes;
}

void CRecordNameFiles::Load(CGameData& data) {
    m_w8 = data.IsW8();
    m_w6 = data.IsW6();
    m_lootDirty = m_mapsDirty = false;
    m_lootNames.clear();
    m_mapNames.clear();
    if (m_w8) {
        std::vector<std::uint8_t> bytes;
        if (vl::ReadWholeFile(Folder() / kRolesFile, bytes))
            ParseW8StringRoles(bytes, data.Services().w8StringRoles);
        // Taken whether or not a file was read, so the roles in force after loading count as
        // saved.
        m_savedRoles = CurrentRoles(data);
        return;
    }
    // A negative count would become a huge size_t and the padding would not end, hence the max
    // with 0.
    LoadNames(data, LootFile(m_w6), std::size_t(std::max(data.GetLootCount(), 0)), kIdsLootPattern,
              m_lootNames);
    LoadNames(data, MapFile(m_w6), std::size_t(std::max(data.GetMapCount(), 0)), kIdsMapPattern, m_mapNames);
}

// The callbacks keep this object's address, and two of them that of data, so both must outlive
// their use.
void CRecordNameFiles::Connect(CGameData& data) {
    GameDataServices& services = data.Services();
    services.setLootName = [this](int index, const std::wstring& name) { SetLootName(index, name); };
    services.setMapName = [this](int index, const std::wstring& name) { SetMapName(index, name); };
    services.userFilesDirty = [this, &data] { return IsDirty(data); };
    services.saveUserFiles = [this, &data] { return Save(data); };
}

bool CRecordNameFiles::IsDirty(const CGameData& data) const {
    return m_w8 ? CurrentRoles(data) != m_savedRoles : (m_lootDirty || m_mapsDirty);
}

bool CRecordNameFiles::Save(const CGameData& data) {
    bool ok = true;
    if (m_w8) {
        if (CurrentRoles(data) != m_savedRoles) {
            // The copy moves on only after a successful write; after a failure the roles still
            // differ and the next Save tries again.
            if (WriteToFolder(kRolesFile, BuildW8StringRolesFile(data.Services().w8StringRoles)))
                m_savedRoles = CurrentRoles(data);
            else
                ok = false;
        }
        return ok;
    }
    // A file holds as many names as the game has records; the lists are padded to that at load.
    if (m_lootDirty) {
        std::size_t count = std::size_t(std::max(data.GetLootCount(), 0));
        while (m_lootNames.size() < count)
            m_lootNames.push_back(vl::FormatW(LoadResString(kIdsLootPattern), int(m_lootNames.size())));
        // The flag stays set when the write fails. The maps are still tried afterwards, and ok
        // remembers the failure.
        m_lootDirty = !WriteToFolder(LootFile(m_w6), BuildNameFile(m_lootNames, count));
        ok = !m_lootDirty && ok;
    }
    if (m_mapsDirty) {
        std::size_t count = std::size_t(std::max(data.GetMapCount(), 0));
        while (m_mapNames.size() < count)
            m_mapNames.push_back(vl::FormatW(LoadResString(kIdsMapPattern), int(m_mapNames.size())));
        m_mapsDirty = !WriteToFolder(MapFile(m_w6), BuildNameFile(m_mapNames, count));
        ok = !m_mapsDirty && ok;
    }
    return ok;
}

namespace {

std::wstring ListName(const std::vector<std::wstring>& names, int index) {
    return index >= 0 && std::size_t(index) < names.size() ? names[std::size_t(index)] : std::wstring();
}

// A name past the end grows the list; only a real change marks it for saving.
void SetListName(std::vector<std::wstring>& names, int index, const std::wstring& name, bool& dirty) {
    if (index < 0)
        return;
    // Entries between the old end and index become empty names: setting index 5 in a list of three
    // leaves 3 and 4 empty.
    if (std::size_t(index) >= names.size())
        names.resize(std::size_t(index) + 1);
    if (names[std::size_t(index)] != name) {
        names[std::size_t(index)] = name;
        dirty = true;
    }
}

} // namespace

std::wstring CRecordNameFiles::GetLootName(int index) const {
    return ListName(m_lootNames, index);
}

void CRecordNameFiles::SetLootName(int index, const std::wstring& name) {
    SetListName(m_lootNames, index, name, m_lootDirty);
}

// The name lands at the list's end, so it belongs to a new record only if the list had exactly one
// name for each earlier record.
void CRecordNameFiles::AddLootName(const std::wstring& name) {
    m_lootNames.push_back(name);
    m_lootDirty = true;
}

std::wstring CRecordNameFiles::GetMapName(int index) const {
    return ListName(m_mapNames, index);
}

void CRecordNameFiles::SetMapName(int index, const std::wstring& name) {
    SetListName(m_mapNames, index, name, m_mapsDirty);
}
