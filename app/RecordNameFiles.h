#pragma once
// The names the games do not store, kept in the editor's own files in the user's configuration folder:
// the Unicode names of the W6/W7 loot records and maps, and the W8 string-role starts. They are read when
// the game is loaded and written with the game files when the user saves, never on their own.
//
// "LootUnicodeNamesW6.txt" / "...W7.txt" and "MapUnicodeNamesW6.txt" / "...W7.txt" (W7 Gold shares the W7
// files): the UTF-16 little-endian byte-order mark, then one name per line in UTF-16 little-endian, each
// ended by CR LF; line n names record n. "w8stringroles.usr" is described in W8StringRoles.h.

#include <filesystem>
#include <string>
#include <vector>

class CGameData;

class CRecordNameFiles {
public:
    // The folder the files live in; the test environment may move it (VORLANE_CONFIG_HOME).
    static std::filesystem::path Folder();

    // Reads the files of the loaded game: the configuration folder's copy, else one in the game folder.
    // Missing names read as "<n>th loot entry" and "Map Number <n>". W8 reads the string roles into the
    // store's services.
    void Load(CGameData& data);
    // Lends the store the name setters, the dirty check and the save of these files.
    void Connect(CGameData& data);
    bool IsDirty(const CGameData& data) const;
    // Writes what changed; true when nothing failed.
    bool Save(const CGameData& data);

    std::wstring GetLootName(int index) const;
    void SetLootName(int index, const std::wstring& name);
    void AddLootName(const std::wstring& name);
    std::wstring GetMapName(int index) const;
    void SetMapName(int index, const std::wstring& name);

    // The text of a name file and back (exposed for the format's tests).
    static std::vector<std::uint8_t> BuildNameFile(const std::vector<std::wstring>& names, std::size_t count);
    static std::vector<std::wstring> ParseNameFile(const std::vector<std::uint8_t>& bytes);

private:
    std::vector<std::wstring> m_lootNames;
    std::vector<std::wstring> m_mapNames;
    bool m_lootDirty = false;
    bool m_mapsDirty = false;
    bool m_w8 = false;
    bool m_w6 = false;
    std::vector<std::int32_t> m_savedRoles;
};
