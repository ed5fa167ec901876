// The W6/W7 side of the game-data store: the scenario file with its two headers, the new-game file and
// the palette; their records, growth, Clear Game Data and saving.

#include "app/FileEx.h"
#include "app/FilePaths.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/W8DatabaseFile.h"
#include "platform/AtomicFile.h"
#include "platform/FormatW.h"
#include "platform/GamePath.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <span>

namespace {

// The W8 databases behind the getters both sides share.
constexpr int kW8Items = int(W8Database::Items);
constexpr int kW8Monsters = int(W8Database::Monsters);
constexpr int kW8Loot = int(W8Database::ItemTables);

// Both header names start with a backslash, as the other names handed to ReadGameFile and
// MakeGamePath do; FileNameOnly strips it where the scenario container wants the bare name.
const wchar_t* const kMasterHeader = L"\\master.hdr";
const wchar_t* const kDiskHeader = L"\\disk.hdr";

// Positions of a table's singular and plural names in the kind-name list.
int KindNamePosition(W7Table table) {
    // Each position starts a pair: Items gives 8, so AppendRecord reads the singular at 8 and the
    // plural at 9. A new table needs its own pair in the string resource as well as a case here,
    // or it falls to the pair at 10.
    switch (table) {
    case W7Table::Monsters:
        return 0;
    case W7Table::Incidents:
        return 2;
    case W7Table::Loot:
        return 4;
    case W7Table::Pictures:
        return 6;
    case W7Table::Items:
        return 8;
    default:
        return 10;
    }
}

// W6 has a fixed palette of 16 colours (and the see-through colour at 255), as 0x00BBGGRR.
constexpr std::uint32_t Rgb(int r, int g, int b) {
    // Red lands in the lowest byte: Rgb(252, 84, 84) gives 0x005454FC. The arguments must stay
    // within 0 to 255, since a larger one would spill into the next colour's bits.
    return std::uint32_t(r | (g << 8) | (b << 16));
}
constexpr std::uint32_t kW6Palette[16] = {
    Rgb(0, 0, 0),     Rgb(252, 252, 252), Rgb(84, 84, 252), Rgb(252, 84, 252),
    Rgb(252, 84, 84), Rgb(252, 252, 84),  Rgb(84, 252, 84), Rgb(84, 252, 252),
    Rgb(84, 84, 84),  Rgb(168, 168, 168), Rgb(0, 0, 168),   Rgb(168, 0, 168),
    Rgb(168, 0, 0),   Rgb(168, 84, 0),    Rgb(0, 168, 0),   Rgb(0, 168, 168)};

// Leading backslashes go and the rest stays, so "\master.hdr" becomes "master.hdr". The name must
// hold at least one other character, because substr throws when the search finds nothing.
std::wstring FileNameOnly(const std::wstring& name) {
    return name.substr(name.find_first_not_of(L'\\'));
}

// Game files as just read, for CheckFilesOfOneSave.
std::vector<vl::LoadedFile> LoadedGameFiles(std::initializer_list<std::wstring> names,
                                            std::initializer_list<std::span<const std::uint8_t>> bytes) {
    // Names and contents are paired by position, so both lists must have the same length and
    // order. The spans look into the caller's buffers, which therefore have to stay filled until
    // the check is done.
    std::vector<vl::LoadedFile> files;
    auto contents = bytes.begin();
    for (const std::wstring& name : names) {
        std::filesystem::path path;
        ResolveGameFile(name, path); // read already: it lies inside the game folder
        files.push_back(vl::LoadedFile{path, *contents++});
    }
    return files;
}

// The separator goes in front of the second and later names, so a list that is still empty tells
// the caller that nothing changed.
void JoinName(std::wstring& list, unsigned id) {
    if (!list.empty())
        list += L", ";
    list += LoadResString(id);
}

// The report lines of the message-text files (W7 Gold keeps its strings in "msg.gld").
void ReportTextFiles(bool gold, bool success, int action, const std::wstring& error = {}) {
    // The string file and its header get the same result and error text, because they are reported
    // as one unit.
    const std::wstring subject = LoadResString(kIdsText);
    AddDataFileReport(success, action, MakeGamePath(gold ? L"\\msg.gld" : L"\\msg.dbs"), subject, error);
    AddDataFileReport(success, action, MakeGamePath(L"\\msg.hdr"), subject, error);
}

} // namespace

bool CGameData::LoadW6W7Scenario(const std::wstring& scenarioName) {
    std::vector<std::uint8_t> scenario, master, disk;
    // The three files are read before the container is touched, so an unreadable one leaves the
    // loaded scenario as it was.
    if (!ReadGameFile(scenarioName, scenario, true) || !ReadGameFile(kMasterHeader, master, true) ||
        !ReadGameFile(kDiskHeader, disk, true))
        return false;
    m_scenario.SetFileNames(FileNameOnly(scenarioName), FileNameOnly(NewGameFileName()));
    std::wstring error;
    // The order matters: the check looks at the three buffers, and Load then takes them over by
    // move. With the two calls swapped, the check would see emptied vectors.
    if (!CheckFilesOfOneSave(
            LoadedGameFiles({scenarioName, kMasterHeader, kDiskHeader}, {scenario, master, disk}), error) ||
        !m_scenario.Load(GetW7Layout(), std::move(scenario), std::move(master), std::move(disk), error)) {
        // Files that disagree may be what a save broken off or not undone left; the previous versions and
        // backups older than their files hold the earlier contents.
        std::wstring kept;
        const std::wstring names[] = {scenarioName, kMasterHeader, kDiskHeader};
        for (const std::wstring& name : names) {
            const std::filesystem::path path = vl::WidePath(MakeGamePath(name));
            // Copies are gathered for the scenario and both headers, since going back to an
            // earlier state means restoring files that match one another.
            std::vector<std::filesystem::path> copies = vl::FindKeptBackups(path);
            if (std::filesystem::path previous = vl::PreviousVersionOf(path); !previous.empty())
                copies.push_back(previous);
            for (const auto& copy : copies)
                kept += L"\n'" + vl::PathText(copy) + L"' (the earlier " + FileNameOnly(name) + L")";
        }
        // The advice is added only when at least one copy was found; otherwise the message ends
        // with the plain error.
        if (!kept.empty())
            error += L"\nThese copies hold the files as they were before a save; put them back under their "
                     L"own names to return to that state:" +
                     kept;
        // The game is told from its program: an empty one makes a W6 folder read with W7's layout.
        std::filesystem::path program;
        // The error-code overloads keep a file-system failure from throwing in the middle of an
        // error message. A failed file_size returns the largest value instead of 0, so it cannot
        // pass for an empty program.
        std::error_code ec;
        if (m_gameKind == GameKind::W7Dos && ResolveGameFile(L"\\wroot.exe", program) &&
            std::filesystem::is_regular_file(program, ec) && std::filesystem::file_size(program, ec) == 0 &&
            !ec)
            error += L"\nThe game was taken for Durereda 7 because its 'wroot.exe' is empty; a Durereda 6 "
                     L"folder needs its program to be recognised.";
        Ask(vl::FormatW(LoadResString(kIdsGameFilesUnusable), m_gamePath.c_str(), error.c_str()),
            vl::kMbIconError);
        return false;
    }
    return true;
}

bool CGameData::InitW6W7() {
    const vl::FolderListingScope listings; // each folder read once for the load
    // The three results are stored before they are combined. Chaining the calls with && would skip
    // the later loads after a failure, and the user would meet the problems one start at a time.
    bool newGame = LoadNewGame();
    bool palette = LoadPalette();
    bool texts = LoadTexts();
    return newGame && palette && texts;
}

// The message texts: "msg.hdr" with "msg.dbs" (Gold: "msg.gld") and the Huffman tree of "misc.hdr". An
// installation without them has no texts to edit; damaged ones stop the load, so they are never written
// back over.
bool CGameData::LoadTexts() {
    // Clearing comes before the test for missing files, because that test returns success and
    // would otherwise leave the texts of a previously opened game in place.
    m_texts.Clear();
    m_texts.SetGame(m_gameKind);
    const wchar_t* stringFile = IsW7Gold() ? L"\\msg.gld" : L"\\msg.dbs";
    // The header and the string file are useful only as a pair, so if one is absent the texts stay
    // empty and loading still succeeds.
    if (!IsRegularGameFile(L"\\msg.hdr") || !IsRegularGameFile(stringFile))
        return true;
    std::vector<std::uint8_t> header, strings, misc;
    if (!ReadGameFile(L"\\msg.hdr", header, true) || !ReadGameFile(stringFile, strings, true))
        return false;
    std::wstring error;
    // As with the scenario, the consistency check has to run before the strings are moved into the
    // container.
    bool ok = CheckFilesOfOneSave(LoadedGameFiles({stringFile, L"\\msg.hdr"}, {strings, header}), error) &&
              m_texts.Load(m_gameKind, header, std::move(strings), error);
    // The code table is optional: without "misc.hdr" the texts count as loaded, but a file that is
    // present and cannot be read or parsed fails the whole load.
    if (ok && IsRegularGameFile(L"\\misc.hdr"))
        ok = ReadGameFile(L"\\misc.hdr", misc, true) && m_texts.LoadCodeTable(misc, error);
    if (!ok) {
        // ReadGameFile is not given the error text, so after a failed read it can still be empty;
        // the test avoids a message box without a reason.
        if (!error.empty())
            Ask(vl::FormatW(LoadResString(kIdsGameFilesUnusable), m_gamePath.c_str(), error.c_str()),
                vl::kMbIconError);
        // Messages that loaded well are dropped too when the code table fails, so no half-usable
        // set stays behind.
        m_texts.Clear();
        return false;
    }
    return true;
}

bool CGameData::LoadNewGame() {
    std::vector<std::uint8_t> bytes;
    if (!ReadGameFile(NewGameFileName(), bytes, true))
        return false;
    std::wstring error;
    // The number of event IDs per map differs with the game kind, so the container is told it here
    // instead of working it out from the file.
    if (!m_scenario.LoadNewGame(std::move(bytes), GameConstantsFor(m_gameKind).mapEventIdCount, error)) {
        Ask(vl::FormatW(LoadResString(kIdsGameFilesUnusable), m_gamePath.c_str(), error.c_str()),
            vl::kMbIconError);
        return false;
    }
    return true;
}

bool CGameData::LoadPalette() {
    // Starting from zero leaves the entries a short palette file does not reach black, and removes
    // the colours of an earlier game.
    m_pal.fill(0);
    if (IsW6()) {
        // W6 reads no palette file, so this branch cannot fail. The count is 16 although entry 255
        // is filled too: that entry lies outside the run of ordinary colours.
        std::copy(std::begin(kW6Palette), std::end(kW6Palette), m_pal.begin());
        m_pal[255] = Rgb(96, 96, 128);
        m_paletteCount = 16;
        return true;
    }
    // The count is reset before the read, so a failed read leaves a palette of no colours instead
    // of the old count.
    m_paletteCount = 0;
    std::vector<std::uint8_t> bytes;
    if (!ReadGameFile(L"\\palette.def", bytes, true))
        return false;
    // Whole red-green-blue triples of 6-bit values; an incomplete last one is ignored.
    std::size_t count = std::min<std::size_t>(bytes.size() / 3, m_pal.size());
    // The remainder keeps the low 6 bits and the factor 4 spreads them over 0 to 252: 63 becomes
    // 252, and a stray 65 becomes 1 and then 4. A file of 100 bytes fills 33 entries and leaves
    // its last byte unused.
    for (std::size_t i = 0; i < count; ++i)
        m_pal[i] = Rgb(bytes[3 * i] % 64 * 4, bytes[3 * i + 1] % 64 * 4, bytes[3 * i + 2] % 64 * 4);
    m_paletteCount = int(count);
    return true;
}

// The W7 pointer leads into the container's own bytes, which are what a save writes. Changing a
// record through it sets no dirty flag, so edits should go through SetItemRecord or be followed by
// SetDirty.
std::uint8_t* CGameData::GetItem(int index) {
    if (IsW8())
        return W8Record(kW8Items, index);
    return m_scenario.GetRecord(W7Table::Items, index);
}
std::uint8_t* CGameData::GetMonster(int index) {
    if (IsW8())
        return W8Record(kW8Monsters, index);
    return m_scenario.GetRecord(W7Table::Monsters, index);
}
// Incidents, pictures and scripts have no W8 branch here; these getters go straight to the W6/W7
// container.
std::uint8_t* CGameData::GetIncident(int index) {
    return m_scenario.GetRecord(W7Table::Incidents, index);
}
std::uint8_t* CGameData::GetPictureRecord(int index) {
    return m_scenario.GetRecord(W7Table::Pictures, index);
}
std::uint8_t* CGameData::GetScriptRecord(int block) {
    return m_scenario.GetRecord(W7Table::Scripts, block);
}
std::uint8_t* CGameData::GetLootRecord(int index) {
    if (IsW8())
        return W8Record(kW8Loot, index);
    return m_scenario.GetRecord(W7Table::Loot, index);
}
// A map is held in two parts. The false here selects part A and the true in GetMapRecordB selects
// part B; SetRecord relies on both getters for the same choice.
std::uint8_t* CGameData::GetMapRecordA(int map) {
    return m_scenario.GetMapPart(false, map);
}
std::uint8_t* CGameData::GetMapRecordB(int map) {
    return m_scenario.GetMapPart(true, map);
}
// The block behind this pointer is GetMapEventIdBytes long, not a table's record size, and it is
// saved with the new-game file.
std::uint8_t* CGameData::GetMapEventIdBits(int map) {
    return m_scenario.GetMapEventIdBits(map);
}
std::uint8_t* CGameData::GetNewGameTableEntry(int index) {
    return m_scenario.GetAppearPlace(index);
}

std::uint8_t* CGameData::GetMapRecordARow(int map, int row) {
    constexpr int kRowSize = 12;
    std::uint8_t* part = GetMapRecordA(map);
    // The end of the row is tested, not its start, so a partial row at the end is refused. With a
    // record of 100 bytes, row 7 ends at 96 and is returned, while row 8 would need 108 and gives
    // null.
    if (!part || row < 0 || (row + 1) * kRowSize > GetRecordSize(W7Table::MapsA))
        return nullptr;
    return part + row * kRowSize;
}

std::int32_t CGameData::GetClassExperience(int playerClass, int level) const {
    // The profession count depends on the game kind, so it is passed along with both the read and
    // the write; the two calls must use the same one to reach the same entry.
    return m_scenario.GetClassExperience(playerClass, level, GameConstantsFor(m_gameKind).professionCount);
}

void CGameData::SetClassExperience(int playerClass, int level, std::int32_t value) {
    // The flag is set only when the container accepts the class and level, so a refused change
    // does not cause a file to be written.
    if (m_scenario.SetClassExperience(playerClass, level, GameConstantsFor(m_gameKind).professionCount,
                                      value))
        SetDirty(kDirtyClassesExperience);
}

bool CGameData::SetRecord(W7Table table, int index, const std::uint8_t* data, std::size_t size,
                          GameDataFlag flag) {
    // The map parts are reached through their own getters, while the other tables go through the
    // container's general lookup.
    std::uint8_t* record = table == W7Table::MapsA   ? GetMapRecordA(index)
                           : table == W7Table::MapsB ? GetMapRecordB(index)
                                                     : m_scenario.GetRecord(table, index);
    if (!record || !data)
        return false;
    // Data shorter than a record changes just its leading bytes, and longer data is cut at the
    // record size, so the neighbouring record stays intact. The move allows data to overlap the
    // record, as when it came from one of the getters.
    std::memmove(record, data, std::min<std::size_t>(size, std::size_t(GetRecordSize(table))));
    // The flag is set without comparing the contents, so storing identical bytes also marks the
    // file for writing.
    SetDirty(flag);
    return true;
}

// In a W8 game the record and its change mark are the store's business; otherwise SetRecord copies
// the bytes and sets the W7 flag. The monster and loot setters split the same way.
bool CGameData::SetItemRecord(int index, const std::uint8_t* data, std::size_t size) {
    if (IsW8())
        return SetW8Record(kW8Items, index, data, size);
    return SetRecord(W7Table::Items, index, data, size, kDirtyItems);
}
bool CGameData::SetMonsterRecord(int index, const std::uint8_t* data, std::size_t size) {
    if (IsW8())
        return SetW8Record(kW8Monsters, index, data, size);
    return SetRecord(W7Table::Monsters, index, data, size, kDirtyMonsters);
}
bool CGameData::SetIncidentRecord(int index, const std::uint8_t* data, std::size_t size) {
    return SetRecord(W7Table::Incidents, index, data, size, kDirtyIncidents);
}
bool CGameData::SetScriptRecord(int block, const std::uint8_t* data, std::size_t size) {
    return SetRecord(W7Table::Scripts, block, data, size, kDirtyScripts);
}
bool CGameData::SetLootRecord(int index, const std::uint8_t* data, std::size_t size) {
    if (IsW8())
        return SetW8Record(kW8Loot, index, data, size);
    return SetRecord(W7Table::Loot, index, data, size, kDirtyLoot);
}
bool CGameData::SetPictureRecord(int index, const std::uint8_t* data, std::size_t size) {
    return SetRecord(W7Table::Pictures, index, data, size, kDirtyPictures);
}
bool CGameData::SetMapRecordA(int map, const std::uint8_t* data, std::size_t size) {
    return SetRecord(W7Table::MapsA, map, data, size, kDirtyMapsA);
}
bool CGameData::SetMapRecordB(int map, const std::uint8_t* data, std::size_t size) {
    return SetRecord(W7Table::MapsB, map, data, size, kDirtyMapsB);
}

bool CGameData::SetMapEventIdBits(int map, const std::uint8_t* data, std::size_t size) {
    std::uint8_t* bits = GetMapEventIdBits(map);
    if (!bits || !data)
        return false;
    // The same clipping as in SetRecord, but with the length of the event bits, which follows the
    // game's event-ID count.
    std::memmove(bits, data, std::min<std::size_t>(size, std::size_t(m_scenario.GetMapEventIdBytes())));
    SetDirty(kDirtyMapEventStates);
    return true;
}

int CGameData::AppendRecord(W7Table table, GameDataFlag flag, int limit) {
    // W8 records are added through the AppendW8 methods, and without a loaded scenario there is no
    // table to grow.
    if (IsW8() || !m_scenario.IsLoaded())
        return -1;
    CW7ScenarioContainer::AppendFailure failure;
    int index = m_scenario.Append(table, &failure);
    if (index < 0) {
        // Only a full table gets a message here; other failures reach the caller as a bare -1.
        if (failure == CW7ScenarioContainer::AppendFailure::Full) {
            // The limit is used for the message alone. The container decides for itself when a
            // table is full, so the numbers passed by the Append methods must agree with it.
            int at = KindNamePosition(table);
            std::wstring text =
                vl::FormatW(LoadResString(kIdsLimitReached), LoadResStringPart(kIdsKindNames, at),
                            LoadResStringPart(kIdsKindNames, at + 1), limit);
            Ask(text, vl::kMbIconError);
        }
        return -1;
    }
    SetDirty(flag);
    // A new record changes what the headers index, so they are marked along with the table.
    // WriteScenarioAndHeaders then commits the scenario and both headers as one set.
    SetDirty(kDirtyHeaders);
    return index;
}

// The three shared counts ask the W8 store or the container by game kind, matching the getters, so
// a loop over the count uses indexes of the same source.
int CGameData::GetItemCount() const {
    return IsW8() ? W8Count(kW8Items) : m_scenario.GetCount(W7Table::Items);
}
int CGameData::GetMonsterCount() const {
    return IsW8() ? W8Count(kW8Monsters) : m_scenario.GetCount(W7Table::Monsters);
}
int CGameData::GetLootCount() const {
    return IsW8() ? W8Count(kW8Loot) : m_scenario.GetCount(W7Table::Loot);
}

// The flag decides which file and report line the growth belongs to; the number is the limit shown
// to the user when the table is full.
int CGameData::AppendItemRecord() {
    return AppendRecord(W7Table::Items, kDirtyItems, 32767);
}
int CGameData::AppendMonsterRecord() {
    return AppendRecord(W7Table::Monsters, kDirtyMonsters, 256);
}
int CGameData::AppendLootRecord() {
    return AppendRecord(W7Table::Loot, kDirtyLoot, 256);
}
int CGameData::AppendIncidentRecord() {
    return AppendRecord(W7Table::Incidents, kDirtyIncidents, 256);
}
int CGameData::AppendPictureRecord() {
    return AppendRecord(W7Table::Pictures, kDirtyPictures, 256);
}
int CGameData::AppendScriptRecord() {
    return AppendRecord(W7Table::Scripts, kDirtyScripts, 32767);
}

void CGameData::ClearGameData(const std::vector<int>& codes) {
    if (!IsW6W7())
        return;
    // A plain search is enough for the short list of codes, and a code given twice clears its data
    // once.
    auto selected = [&](int code) { return std::find(codes.begin(), codes.end(), code) != codes.end(); };
    W7Layout layout = GetW7Layout();
    // One blank record is built, adjusted and copied over each record from first onward. The
    // number of records does not change, so the headers are not marked.
    auto clear = [&](W7Table table, int first, GameDataFlag flag, auto&& adjust) {
        std::vector<std::uint8_t> record(std::size_t(GetRecordSize(table)), 0);
        // The reference works on the bytes of record, so what adjust sets ends up in each copy
        // made below.
        W7RecordRef ref(record.data(), record.size(), layout);
        adjust(ref);
        for (int i = first; i < m_scenario.GetCount(table); ++i)
            SetRecord(table, i, record.data(), record.size(), flag);
    };
    auto nothing = [](W7RecordRef&) {};
    if (selected(kClearItems))
        clear(W7Table::Items, 1, kDirtyItems, nothing); // item 0 stands for "no item"
    if (selected(kClearMonsters))
        clear(W7Table::Monsters, 0, kDirtyMonsters, [](W7RecordRef& ref) {
            // Zero bytes are not the blank value for these two fields, so they are set to -1 after
            // the record was zeroed.
            ref.Set(W7Monster::kWanderNpc, -1);
            ref.Set(W7Monster::kAlliance, -1);
        });
    if (selected(kClearIncidents)) {
        clear(W7Table::Incidents, 0, kDirtyIncidents,
              [](W7RecordRef& ref) { ref.Set(W7Incident::kWanderNpc, -1); });
        // Clearing the incidents also blanks the scripts; the two are cleared under one code.
        clear(W7Table::Scripts, 0, kDirtyScripts, nothing);
    }
    if (selected(kClearLoot)) {
        clear(W7Table::Loot, 0, kDirtyLoot, nothing);
        // Loot names are kept outside the records, behind an optional service. They are numbered
        // with three digits, so record 7 becomes "Loot 007".
        if (m_services.setLootName)
            for (int i = 0; i < GetLootCount(); ++i)
                m_services.setLootName(i, vl::FormatW(L"Loot %.3i", i));
    }
    if (selected(kClearMaps)) {
        // Every event starts active, except those of event ID 0.
        std::vector<std::uint8_t> bits(std::size_t(m_scenario.GetMapEventIdBytes()), 0xFF);
        // Event ID 0 is the lowest bit of the first byte: 0xFE is 11111110 in binary, which
        // switches off that one ID and leaves 1 to 7 on. The test covers a container that has no
        // event bits.
        if (!bits.empty())
            bits[0] = 0xFE;
        for (int map = 0; map < GetMapCount(); ++map) {
            // The service clears the map first and the event bits are set afterwards, so the
            // states written here are the ones that remain.
            if (m_services.clearMap)
                m_services.clearMap(*this, map);
            SetMapEventIdBits(map, bits.data(), bits.size());
            if (m_services.setMapName)
                m_services.setMapName(map, vl::FormatW(L"Map %.2i", map));
        }
    }
    if (selected(kClearTexts) && m_services.deleteUserTexts)
        m_services.deleteUserTexts(*this);
}

bool CGameData::IsScenarioDirty() const {
    for (GameDataFlag flag : {kDirtyIncidents, kDirtyPictures, kDirtyScripts, kDirtyClassesExperience,
                              kDirtyItems, kDirtyMonsters, kDirtyLoot})
        if (m_dirty[flag])
            return true;
    // W7 keeps the map records in the scenario file, W6 in the new-game file. IsNewGameDirty has
    // the opposite test, so a map change marks exactly one of the two files. The header flag is
    // tested separately by the writer.
    return !IsW6() && (m_dirty[kDirtyMapsA] || m_dirty[kDirtyMapsB]);
}

bool CGameData::IsNewGameDirty() const {
    // Battle-mask copies and event states belong to the new-game file in both games; the map parts
    // join them for W6 alone.
    return m_dirty[kDirtyMapBattleMask] || m_dirty[kDirtyMapEventStates] ||
           (IsW6() && (m_dirty[kDirtyMapsA] || m_dirty[kDirtyMapsB]));
}

std::wstring CGameData::ScenarioChangeNames() const {
    std::wstring names;
    // This list has to name the same flags as IsScenarioDirty. A flag missing here would be
    // written without appearing in the report.
    const std::pair<GameDataFlag, unsigned> kinds[] = {{kDirtyIncidents, kIdsGameDataW7Incidents},
                                                       {kDirtyPictures, kIdsPictures},
                                                       {kDirtyScripts, kIdsGameDataW7Scripts},
                                                       {kDirtyClassesExperience, kIdsClassesExperience},
                                                       {kDirtyItems, kIdsGameDataW7Items},
                                                       {kDirtyMonsters, kIdsGameDataW7Monsters},
                                                       {kDirtyLoot, kIdsLoots}};
    for (const auto& [flag, id] : kinds)
        if (m_dirty[flag])
            JoinName(names, id);
    // Both parts of the maps share one name, so a change to A and B is listed once.
    if (!IsW6() && (m_dirty[kDirtyMapsA] || m_dirty[kDirtyMapsB]))
        JoinName(names, kIdsMaps);
    return names;
}

std::wstring CGameData::NewGameChangeNames() const {
    std::wstring names;
    if (m_dirty[kDirtyMapBattleMask])
        JoinName(names, kIdsMapBattleMask);
    if (m_dirty[kDirtyMapEventStates])
        JoinName(names, kIdsMapEventStates);
    // This mirrors the map test in IsNewGameDirty and must change together with it.
    if (IsW6() && (m_dirty[kDirtyMapsA] || m_dirty[kDirtyMapsB]))
        JoinName(names, kIdsMaps);
    return names;
}

void CGameData::ReportScenarioChanges(bool success, int action, const std::wstring& error) {
    // The names come from the dirty flags as they stand now, so the writers have to report before
    // they reset the flags.
    std::wstring names = ScenarioChangeNames();
    if (!names.empty())
        AddDataFileReport(success, action, MakeGamePath(ScenarioFileName()), names, error);
}

void CGameData::ReportNewGameChanges(bool success, int action, const std::wstring& error) {
    std::wstring names = NewGameChangeNames();
    if (!names.empty())
        AddDataFileReport(success, action, MakeGamePath(NewGameFileName()), names, error);
}

void CGameData::ReportW6W7Pending() {
    if (m_services.reportGameTablesPending)
        m_services.reportGameTablesPending();
    // While pending, the two headers share one line under the disk header's path; after a write
    // each gets its own.
    if (m_dirty[kDirtyHeaders])
        AddDataFileReport(true, kReportActionPending, MakeGamePath(kDiskHeader),
                          LoadResString(kIdsHeadersSubject));
    ReportScenarioChanges(true, kReportActionPending);
    ReportNewGameChanges(true, kReportActionPending);
    // Text changes can show in this object's flag or in the text container, so both are asked.
    if (m_dirty[kDirtyTexts] || m_texts.IsDirty())
        ReportTextFiles(IsW7Gold(), true, kReportActionPending);
}

void CGameData::CarryBattleMasks() {
    // W7 keeps a copy of each map's battle mask in the new-game file; a changed map carries it over.
    if (IsW6())
        return;
    for (int map = 0; map < GetMapCount(); ++map) {
        const std::uint8_t* part = GetMapRecordA(map);
        // There may be no copy for a map, for instance when the new-game data holds none; such a
        // map is skipped.
        std::uint8_t* copy = m_scenario.GetNewGameBattleMask(map);
        if (!part || !copy)
            continue;
        const std::uint8_t* mask = part + CW7ScenarioContainer::kBattleMaskOffset;
        // Comparing first keeps the new-game file unmarked when the masks already agree, so a save
        // without battle-mask changes does not rewrite it.
        if (std::memcmp(mask, copy, CW7ScenarioContainer::kBattleMaskSize) != 0) {
            std::memcpy(copy, mask, CW7ScenarioContainer::kBattleMaskSize);
            SetDirty(kDirtyMapBattleMask);
        }
    }
}

bool CGameData::WriteScenarioAndHeaders() {
    // Both states are taken once at the start, because the flags are reset before the patches at
    // the end ask what was written.
    bool scenario = IsScenarioDirty();
    bool headers = m_dirty[kDirtyHeaders];
    if (!scenario && !headers)
        return true;
    std::wstring scenarioPath = MakeGamePath(ScenarioFileName());
    std::wstring masterPath = MakeGamePath(kMasterHeader);
    std::wstring diskPath = MakeGamePath(kDiskHeader);

    // The scenario and the headers that index it are committed as one set: either all are new or all old.
    std::wstring error;
    bool ok = m_scenario.IsLoaded();
    if (!ok) {
        error = L"The scenario was not loaded; it is not written.";
    } else {
        // The bytes are written as they are held, without a copy: nothing changes them before Commit returns.
        vl::AtomicFileSet set;
        set.KeepPreviousVersions();
        auto add = [&set](const std::wstring& path, const std::vector<std::uint8_t>& bytes) {
            set.AddBorrowed(vl::WidePath(path), bytes.data(), bytes.size());
        };
        // Only what changed joins the set: an edited item rewrites the scenario alone, while an
        // appended one marks the headers too and commits three files.
        if (scenario)
            add(scenarioPath, m_scenario.ScenarioBytes());
        if (headers) {
            add(masterPath, m_scenario.MasterHeaderBytes());
            add(diskPath, m_scenario.DiskHeaderBytes());
        }
        ok = set.Commit(&error);
        // A commit can succeed and still have something to tell; that is shown as a warning and
        // does not turn the save into a failure.
        if (ok && !set.Notice().empty())
            Ask(set.Notice(), vl::kMbIconWarning);
    }
    if (!ok) {
        g_strLastFileError = error;
        Ask(error, vl::kMbIconError);
    }
    // This must be noted before the flags are cleared, since the item patch further down depends
    // on it.
    bool itemsWritten = ok && m_dirty[kDirtyItems];
    if (scenario)
        ReportScenarioChanges(ok, kReportActionWrite, error);
    if (headers) {
        std::wstring subject = LoadResString(kIdsHeadersSubject);
        AddDataFileReport(ok, kReportActionWrite, masterPath, subject, error);
        AddDataFileReport(ok, kReportActionWrite, diskPath, subject, error);
    }
    // On failure the flags stay set, so the next save tries the same files again.
    if (!ok)
        return false;
    for (GameDataFlag flag : {kDirtyIncidents, kDirtyPictures, kDirtyScripts, kDirtyClassesExperience,
                              kDirtyItems, kDirtyMonsters, kDirtyLoot, kDirtyHeaders})
        m_dirty[flag] = false;
    // In W6 the map flags are left standing, because the maps are still waiting to be written by
    // WriteNewGame.
    if (!IsW6())
        m_dirty[kDirtyMapsA] = m_dirty[kDirtyMapsB] = false;
    // The game programs follow what was written, never what merely sits in memory.
    if (m_services.applyPatch) {
        if (itemsWritten)
            m_services.applyPatch(kPatchItemsSpecialPower);
        // The headers change when records are appended, so the remapping patch runs after such
        // growth and not after plain edits.
        if (headers)
            m_services.applyPatch(kPatchEntityRemapping);
    }
    return true;
}

bool CGameData::WriteNewGame() {
    if (!IsNewGameDirty())
        return true;
    std::wstring path = MakeGamePath(NewGameFileName());
    std::wstring error;
    // Without a loaded new-game file there are no valid bytes to write, so this counts as an error
    // and the file on disk is left alone.
    bool ok = m_scenario.IsNewGameLoaded();
    if (!ok)
        error = L"The new-game file was not loaded; it is not written.";
    else
        ok = vl::WriteFileAtomic(vl::WidePath(path), m_scenario.NewGameBytes().data(),
                                 m_scenario.NewGameBytes().size(), &error);
    if (!ok) {
        g_strLastFileError = error;
        Ask(error, vl::kMbIconError);
    }
    // The report reads the dirty flags, so it has to come before they are reset below.
    ReportNewGameChanges(ok, kReportActionWrite, error);
    if (!ok)
        return false;
    m_dirty[kDirtyMapBattleMask] = m_dirty[kDirtyMapEventStates] = false;
    // Only W6 clears the map flags here; for W7 they were cleared when the scenario was written.
    if (IsW6())
        m_dirty[kDirtyMapsA] = m_dirty[kDirtyMapsB] = false;
    return true;
}

bool CGameData::SaveW6W7() {
    const bool scenarioWritten = WriteScenarioAndHeaders();
    bool ok = scenarioWritten;
    if (!scenarioWritten) {
        // The new-game file and the texts refer to the records and maps of the scenario set; written
        // without it they would disagree with the files on disk, so they wait for the next save.
        const std::wstring notWritten =
            L"Not written, because the scenario files it belongs with could not be saved.";
        ReportNewGameChanges(false, kReportActionWrite, notWritten);
        if (m_dirty[kDirtyTexts] || m_texts.IsDirty())
            ReportTextFiles(IsW7Gold(), false, kReportActionWrite, notWritten);
    } else {
        // The masks are carried over after the scenario is on disk and before WriteNewGame looks
        // at its flags, so the updated copies go out in this same save.
        CarryBattleMasks();
        ok = WriteNewGame();
    }
    // The texts depend on the scenario set but not on the new-game file, so they are still written
    // when only the latter failed.
    if (scenarioWritten && (m_dirty[kDirtyTexts] || m_texts.IsDirty())) {
        // A missing text service counts as a failed write: the flag stays set and the save returns
        // false, so the changes are not taken for saved.
        bool written = m_services.writeTexts && m_services.writeTexts(*this);
        if (written)
            m_dirty[kDirtyTexts] = false;
        ok = written && ok;
    }
    // The game tables are independent of the scenario and are saved even after an earlier failure.
    // The service is called before ok is tested, so that failure cannot skip it but still decides
    // the result.
    if (m_services.gameTablesDirty && m_services.gameTablesDirty())
        ok = m_services.saveGameTables && m_services.saveGameTables() && ok;
    return ok;
}
