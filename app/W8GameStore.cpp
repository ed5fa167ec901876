/*
 * Holds the game's data in memory between opening and saving. OpenW8Files indexes the archives and
 * loads the databases, taking a loose file in an archive's mirror folder before the packed entry.
 * Edits change the memory image and set a dirty flag for the file concerned. SaveAll turns the
 * flags into one batch of loose files, and clears a flag only when its file and folder are on
 * disk. ReadGameFile and WriteGameFile are the common path for databases, text lists and message
 * files, so the archive lookup and the path checks sit there.
 */
#include "app/W8GameStore.h"

#include "app/FilePaths.h"
#include "app/Log.h"
#include "app/StringTable.h"
#include "app/W8FolderScans.h"
#include "app/W8Records.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/GamePath.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"

#include <algorithm>
#include <cwctype>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kShortNameUnits = 9;
constexpr unsigned kSubjectItems = 411;
constexpr unsigned kSubjectSpells = 423;
constexpr unsigned kSubjectString = 701;

// Drops the last part of the name: "\patches\patch.005" gives "\patches". A name without a
// separator gives an empty folder.
std::wstring FolderOfArchive(const std::wstring& archive) {
    std::size_t at = archive.find_last_of(L"\\/");
    return at == std::wstring::npos ? std::wstring() : archive.substr(0, at);
}

// An archive name that starts with '/' is a full path of the system. ArchivePath hands it back
// unresolved, and ResolveLoosePath refuses it because it has no mirror folder in the game.
bool IsAbsoluteArchive(const std::wstring& archive) {
    return !archive.empty() && archive[0] == L'/';
}

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text)
        c = wchar_t(std::towlower(wint_t(c)));
    return text;
}

// Expects a name already in lower case. An empty list matches nothing here, while ScanFolderFiles
// takes an empty list as every file, so ListArchiveFiles passes its allExtensions flag to the two
// in different ways.
bool EndsWithExtension(const std::wstring& lowerName, const std::vector<std::wstring>& extensions) {
    if (lowerName.size() <= 4)
        return false;
    std::wstring tail = lowerName.substr(lowerName.size() - 4);
    for (const std::wstring& extension : extensions)
        if (Lower(extension) == tail)
            return true;
    return false;
}

} // namespace

W8StoreSettings LoadW8StoreSettings(const std::wstring& gamePath, const std::wstring& profileKey,
                                    int gameLanguage, int codePage) {
    W8StoreSettings settings;
    settings.gamePath = gamePath;
    settings.text.gameLanguage = gameLanguage;
    settings.text.codePage = codePage;
    settings.text.scrambleKey = LoadW8ScrambleKey(profileKey);
    return settings;
}

// The databases are made in enum order, so the position of each one equals the value of its
// W8Database id.
CW8GameStore::CW8GameStore(W8StoreSettings settings) : m_settings(std::move(settings)) {
    m_databases.reserve(kW8DatabaseCount);
    for (int i = 0; i < kW8DatabaseCount; ++i)
        m_databases.emplace_back(W8Database(i));
}

CW8GameStore::~CW8GameStore() = default;

void CW8GameStore::SetAsk(vl::MessageAsk ask) {
    m_ask = std::move(ask);
    m_archiveFiles.SetAsk(m_ask);
}

// Each load error goes to three places: the list kept by the store, the log and a message to the
// user.
void CW8GameStore::AddLoadError(const std::wstring& message) {
    m_loadErrors.push_back(message);
    LogErr(message);
    vl::Ask(m_ask, vl::FormatW(LoadResString(kIdsDamagedFile), message.c_str()),
            vl::kMbOk | vl::kMbIconWarning);
}

// ---- Archives ----

std::wstring CW8GameStore::GetArchiveFolder(const std::wstring& archive) {
    // Only the four main archives have a mirror folder. Others, the patches included, give an
    // empty text, which ListArchiveFiles takes as having no folder to scan. The result is in lower
    // case and ends in a backslash.
    std::wstring key = Lower(archive);
    for (const wchar_t* known : {kDataArchive, kMonstersArchive, kLevelsArchive, kSoundArchive})
        if (key == known)
            return FolderOfArchive(key) + L"\\";
    return {};
}

std::wstring CW8GameStore::ArchivePath(const std::wstring& archive, bool absolute) const {
    if (absolute || IsAbsoluteArchive(archive))
        return archive;
    fs::path resolved;
    if (!vl::ResolveGamePath(fs::path(m_settings.gamePath), archive, resolved))
        return {};
    return vl::PathText(resolved);
}

// An archive that is absent returns false without a message, since the caller decides whether it
// is needed. One that is there but cannot be read is reported as a load error.
bool CW8GameStore::LoadSlfIndex(const std::wstring& archive, SlfIndex& index, bool override, bool absolute) {
    std::wstring path = ArchivePath(archive, absolute);
    if (path.empty() || GetFileLength(path) < 0)
        return false;
    std::wstring error;
    // The data index is loaded twice, once for the data archive and once for a patch, so only the
    // warnings added by this call are logged.
    std::size_t warningsBefore = index.Warnings().size();
    if (!index.LoadFile(path, archive, override, error)) {
        AddLoadError(error);
        return false;
    }
    for (std::size_t i = warningsBefore; i < index.Warnings().size(); ++i)
        LogErr(index.Warnings()[i]);
    // Entries are read through the same open file from now on.
    m_archiveFiles.GetArchiveFile(path);
    return true;
}

std::vector<fs::path> CW8GameStore::SaveFolders() const {
    const fs::path game(m_settings.gamePath);
    std::vector<fs::path> folders;
    auto add = [&](const fs::path& folder) {
        std::error_code ec;
        // A folder reached through a link that leads out of the game is none of the game's.
        if (fs::is_directory(folder, ec) && vl::FolderStaysBelowRoot(game, folder))
            folders.push_back(folder);
    };
    fs::path found;
    for (const wchar_t* folder : {L"\\data\\databases", L"\\data\\strings"})
        if (vl::ResolveGamePath(game, folder, found))
            add(found);
    // Each location keeps its files in a folder of its own below the levels folder.
    std::error_code ec;
    if (vl::ResolveGamePath(game, GetArchiveFolder(kLevelsArchive), found) && fs::is_directory(found, ec))
        for (const fs::directory_entry& entry : fs::directory_iterator(found, ec))
            add(entry.path());
    return folders;
}

// Fails only when the data archive cannot be loaded; the other archives and the databases may be
// missing or damaged and the game still opens. The order matters: broken saves are settled before
// any file is read, the old indexes and handles go before new ones are made, and the databases
// come after the indexes that ReadGameFile searches.
bool CW8GameStore::OpenW8Files() {
    const vl::FolderListingScope listings; // each folder read once for the load
    // Saves broken off are finished or undone before any of their files is read.
    RecoverBrokenSavesIn(SaveFolders(), m_ask);
    // Opening again reads the archives as they are now: no entry of an earlier index and no file handle
    // of an archive that was replaced since stays.
    for (SlfIndex* index : {&m_dataIndex, &m_monstersIndex, &m_levelsIndex, &m_soundIndex})
        index->Clear();
    m_archiveFiles.Clear();
    if (!LoadSlfIndex(kDataArchive, m_dataIndex, false, false))
        return false;
    // Only the newest patch archive counts. Without a patch folder there is none to look for (finding
    // each name case-insensitively would list the game folder ten times).
    const std::wstring patches = ArchivePath(L"\\patches", false);
    std::error_code ec;
    // Counts down from the highest number, so 7 asks for "\patches\patch.007" before 6 is tried.
    // The first patch that loads ends the search, and one that is absent or unreadable gives way
    // to the next lower number. It is loaded into the data index with override set, on top of the
    // entries already there.
    if (!patches.empty() && fs::is_directory(fs::path(vl::WidePath(patches)), ec))
        for (int patch = kMaxPatch; patch >= 1; --patch)
            if (LoadSlfIndex(vl::FormatW(L"\\patches\\patch.%.3i", patch), m_dataIndex, true, false))
                break;
    LoadSlfIndex(kMonstersArchive, m_monstersIndex, false, false);
    LoadSlfIndex(kLevelsArchive, m_levelsIndex, false, false);
    LoadSlfIndex(kSoundArchive, m_soundIndex, false, false);
    LoadDatabases();
    // The descriptions belong to the items and spells: a damaged list is told now, with the databases,
    // not when an editor first shows one.
    LoadTextList(m_itemDescriptions);
    LoadTextList(m_spellDescriptions);
    return true;
}

// The first index that knows the name wins, so a name found in both the data and the sound archive
// is taken from the data archive. The pointer belongs to the index and must not be kept across
// OpenW8Files, which clears all four.
const SlfEntry* CW8GameStore::FindSlfEntry(const std::wstring& name) const {
    for (const SlfIndex* index : {&m_dataIndex, &m_levelsIndex, &m_monstersIndex, &m_soundIndex})
        if (const SlfEntry* entry = index->Find(name))
            return entry;
    return nullptr;
}

const SlfIndex* CW8GameStore::IndexOfArchive(const std::wstring& archive) const {
    std::wstring key = Lower(archive);
    if (key == kDataArchive)
        return &m_dataIndex;
    if (key == kMonstersArchive)
        return &m_monstersIndex;
    if (key == kLevelsArchive)
        return &m_levelsIndex;
    if (key == kSoundArchive)
        return &m_soundIndex;
    return nullptr;
}

// Places the name in the folder that holds the archive: "items.dbs" with the archive
// "\patches\patch.005" gives "\patches\items.dbs". With an empty archive the name is used as it
// stands. The game path is put in front by plain joining, without looking at the disk.
std::wstring CW8GameStore::MakeLoosePath(const std::wstring& name, const std::wstring& archive,
                                         bool withGamePath) const {
    std::wstring path = archive.empty() ? name : FolderOfArchive(archive) + L"\\" + name;
    return withGamePath ? m_settings.gamePath + path : path;
}

// The name is checked alone, before the folder is put in front of it, so the check covers just the
// part that comes from the data. The error text is filled only when the caller passes a place for
// it.
bool CW8GameStore::ResolveLoosePath(const std::wstring& name, const std::wstring& archive, fs::path& path,
                                    std::wstring* error) const {
    // The name comes from an archive directory or a record: it must stay inside the mirror folder.
    if (!vl::IsConfinedRelativePath(name, error))
        return false;
    if (IsAbsoluteArchive(archive)) {
        if (error)
            *error = L"The archive '" + archive + L"' lies outside the game folder.";
        return false;
    }
    return vl::ResolveGamePath(fs::path(m_settings.gamePath), MakeLoosePath(name, archive, false), path,
                               error);
}

// Writing also requires that the target's folder lies below the game folder once links are
// followed, the same rule SaveFolders applies to the folders it recovers.
bool CW8GameStore::ResolveLooseWritePath(const std::wstring& name, const std::wstring& archive,
                                         fs::path& path, std::wstring* error) const {
    return ResolveLoosePath(name, archive, path, error) &&
           vl::FolderStaysBelowRoot(fs::path(m_settings.gamePath), path.parent_path(), error);
}

// Finds the entry by name or, for a name no index knows, makes one that points at defaultArchive;
// with neither the read fails. The loose copy is looked for beside the entry's first archive,
// while packed bytes come from its current archive, and these can differ for an entry that a patch
// has overridden. The used entry is filled in only on success.
bool CW8GameStore::ReadGameFile(const std::wstring& name, std::vector<std::uint8_t>& out,
                                const std::wstring& defaultArchive, int mode, SlfEntry* used) {
    SlfEntry entry;
    if (const SlfEntry* found = FindSlfEntry(name)) {
        entry = *found;
    } else if (!defaultArchive.empty()) {
        auto archive = std::make_shared<const std::wstring>(defaultArchive);
        entry.archive = archive;
        entry.firstArchive = archive;
    } else {
        return false;
    }
    // kW8ReadArchive skips the loose file and kW8ReadLoose stops after it. Any other mode falls
    // through to the packed entry when no loose file can be read.
    if (mode != kW8ReadArchive) {
        fs::path loose;
        if (ResolveLoosePath(name, entry.FirstArchive(), loose) && vl::ReadRegularFile(loose, out)) {
            if (used)
                *used = entry;
            return true;
        }
        if (mode == kW8ReadLoose)
            return false;
    }
    if (entry.offset < 0 || entry.size < 0) // an empty entry reads as an empty file
        return false;
    if (!m_archiveFiles.ReadEntry(ArchivePath(entry.Archive(), false), entry.offset, entry.size, out))
        return false;
    if (used)
        *used = entry;
    return true;
}

// Writes a loose file in the mirror folder of the entry's first archive and leaves the archive as
// it is. While SaveAll has a batch open the file is only queued, so true then means accepted, not
// written, and the data must stay in place until the commit. A name with neither an entry nor a
// default archive fails without a report; every other call adds one.
bool CW8GameStore::WriteGameFile(const std::wstring& name, const std::wstring& defaultArchive,
                                 const void* data, std::size_t size, unsigned subjectId) {
    const SlfEntry* entry = FindSlfEntry(name);
    std::wstring archive = entry ? entry->FirstArchive() : defaultArchive;
    if (archive.empty())
        return false;
    W8FileReport report;
    report.subjectId = subjectId;
    // A plain joined path is set first, so the report of a refused name still tells which file was
    // meant. The resolved path takes its place once the checks pass.
    report.path = MakeLoosePath(name, archive, true);
    fs::path path;
    std::wstring why;
    if (!ResolveLooseWritePath(name, archive, path, &why)) {
        report.error = vl::FormatW(LoadResString(kIdsNotConfined), why.c_str());
    } else {
        report.path = vl::PathText(path);
        CreateDirectoriesForPath(report.path);
        if (m_saveBatch) {
            // Written with the rest of the save; the report is completed then.
            m_saveBatch->AddBorrowed(path, data, size); // the callers keep the bytes until SaveAll commits
            // The position is kept rather than a pointer, because m_reports may move its elements
            // as it grows.
            m_queuedReports.push_back(m_reports.size());
            m_reports.push_back(report);
            return true;
        }
        report.ok = vl::WriteFileAtomic(path, data, size, &report.error);
    }
    if (!report.ok)
        LogErr(report.error);
    m_reports.push_back(report);
    return report.ok;
}

// Writes at once even while a batch is open, and adds no report; a failed write goes to the log. A
// name that cannot be placed, or an answer other than Yes to the overwrite question, returns false
// with the file untouched.
bool CW8GameStore::WriteGameTextFile(const std::wstring& name, const std::wstring& defaultArchive,
                                     const std::wstring& text, bool askBeforeOverwrite) {
    const SlfEntry* entry = FindSlfEntry(name);
    std::wstring archive = entry ? entry->FirstArchive() : defaultArchive;
    fs::path path;
    std::wstring error;
    if (archive.empty() || !ResolveLooseWritePath(name, archive, path, &error))
        return false;
    CreateDirectoriesForPath(vl::PathText(path));
    std::error_code ec;
    if (askBeforeOverwrite && fs::exists(path, ec) &&
        vl::Ask(m_ask, LoadResString(kIdsOverwriteQuestion),
                vl::kMbYesNo | vl::kMbIconQuestion | vl::kMbDefButton2) != vl::kIdYes)
        return false;
    const std::string bytes = vl::WideToAnsi(text);
    if (!vl::WriteFileAtomic(path, bytes.data(), bytes.size(), &error)) {
        LogErr(error);
        return false;
    }
    return true;
}

// Merges two sources into one set, so a file both packed and loose is listed once. The index part
// takes any name that begins with the prefix text, even in the middle of a folder name. The folder
// part needs the prefix to name an existing folder below the mirror folder, and adds nothing
// otherwise.
void CW8GameStore::ListArchiveFiles(const std::wstring& archive, const std::wstring& prefix,
                                    std::set<std::wstring>& out, bool allExtensions, int source,
                                    const std::vector<std::wstring>& extensions, bool keepPrefix,
                                    bool keepExtension) const {
    const std::wstring lowerPrefix = SlfIndex::NormalizeName(prefix);
    // With the prefix "databases\" of 10 characters, "databases\items.dbs" is cut to "items.dbs"
    // and, without its extension, to "items".
    auto cut = [&](std::wstring name) {
        if (!keepPrefix)
            name.erase(0, lowerPrefix.size());
        if (!keepExtension && name.size() >= 4)
            name.erase(name.size() - 4);
        return name;
    };
    const SlfIndex* index = IndexOfArchive(archive);
    if (index && source != kW8ListFolder) {
        for (const auto& [name, entry] : index->Entries()) {
            if (!allExtensions && !EndsWithExtension(name, extensions))
                continue;
            if (name.compare(0, lowerPrefix.size(), lowerPrefix) != 0)
                continue;
            out.insert(cut(name));
        }
    }
    std::wstring mirror = GetArchiveFolder(archive);
    if (mirror.empty() || source == kW8ListIndex)
        return;
    fs::path folder;
    std::error_code ec;
    if (!vl::ResolveGamePath(fs::path(m_settings.gamePath), mirror + prefix, folder) ||
        !fs::is_directory(folder, ec))
        return;
    // The scan's names start with the folder text; cutting it leaves the part below the prefix.
    const std::wstring folderText = vl::PathText(folder) + L"/";
    std::set<std::wstring> found;
    ScanFolderFiles(folderText.size(), folderText, allExtensions ? std::vector<std::wstring>{} : extensions,
                    found, keepExtension);
    // The scan has already trimmed the extension as asked, so only the prefix is put back here, in
    // the lower-case form the index part uses.
    for (const std::wstring& name : found)
        out.insert(keepPrefix ? lowerPrefix + name : name);
}

// ---- Databases ----

void CW8GameStore::LoadDatabases() {
    for (W8DatabaseFile& database : m_databases) {
        std::vector<std::uint8_t> bytes;
        // A file that cannot be read counts as missing: the table is reset and no error is shown.
        // Only a file that was read but fails its checks becomes a load error.
        if (!ReadGameFile(database.Info().name, bytes, {}, kW8ReadLooseFirst)) {
            database.Reset();
            continue;
        }
        std::wstring error;
        if (database.Load(std::move(bytes), error))
            WriteLog("\tDatabase loaded successfully.");
        else
            AddLoadError(error);
    }
}

namespace {

// The databases that have a dirty flag of their own (the level database has none).
struct DatabaseFlag {
    W8Database id;
    W8DirtyFlag flag;
};
constexpr DatabaseFlag kDatabaseFlags[] = {
    {W8Database::Items, W8DirtyFlag::Items},
    {W8Database::Monsters, W8DirtyFlag::Monsters},
    {W8Database::ItemTables, W8DirtyFlag::Loot},
    {W8Database::Npcs, W8DirtyFlag::Npcs},
    {W8Database::EncounterTables, W8DirtyFlag::EncounterTables},
    {W8Database::Spells, W8DirtyFlag::Spells},
    {W8Database::Missiles, W8DirtyFlag::Missiles},
    {W8Database::Facts, W8DirtyFlag::Facts},
};

// Returns false for the level database, so SetRecord changes a level without marking anything
// dirty. Such a change reaches the disk through WriteW8LevelInfo, not through SaveAll.
bool FlagOfDatabase(W8Database id, W8DirtyFlag& flag) {
    for (const DatabaseFlag& entry : kDatabaseFlags)
        if (entry.id == id) {
            flag = entry.flag;
            return true;
        }
    return false;
}

} // namespace

bool CW8GameStore::IsDatabaseDirtyFlag(W8DirtyFlag flag, W8Database& id) const {
    for (const DatabaseFlag& entry : kDatabaseFlags)
        if (entry.flag == flag) {
            id = entry.id;
            return true;
        }
    return false;
}

// Refuses a flag whose data could not be saved, since it would stay set through every save. A text
// list is loaded first because SaveTextList turns down one that was never loaded.
bool CW8GameStore::SetDirty(W8DirtyFlag flag) {
    W8Database id{};
    if (IsDatabaseDirtyFlag(flag, id) && !Database(id).IsLoaded())
        return false;
    for (TextList* list : {&m_itemDescriptions, &m_spellDescriptions, &m_strings}) {
        if (list->flag != flag)
            continue;
        LoadTextList(*list);
        if (list->damaged)
            return false;
    }
    m_dirty[std::size_t(flag)] = true;
    return true;
}

bool CW8GameStore::HasUnsavedChanges() const {
    // Waiting renames count only when there is an applier, because without one SaveAll has no way
    // to clear them.
    if (m_lootRenameApplier && !m_pendingLootRenames.empty())
        return true;
    return std::any_of(m_dirty.begin(), m_dirty.end(), [](bool dirty) { return dirty; });
}

void CW8GameStore::AddPendingLootRename(const std::string& from, const std::string& to) {
    m_pendingLootRenames.push_back({from, to});
}

bool CW8GameStore::SetRecord(W8Database id, int index, const std::uint8_t* record, std::size_t size) {
    W8DirtyFlag flag{};
    if (!MutableDatabase(id).Replace(index, record, size))
        return false;
    if (FlagOfDatabase(id, flag))
        SetDirty(flag);
    return true;
}

// Adds an all-zero record to a table whose records share one size; RecordSize is 0 for variable
// records, which are turned away. The table must have an archive entry because SaveDatabase passes
// no default archive, so WriteGameFile could not place the grown file. The dirty flag is left as
// it is.
int CW8GameStore::AppendRecord(W8Database id) {
    W8DatabaseFile& database = MutableDatabase(id);
    if (!database.IsLoaded() || database.IsDamaged() || database.RecordSize() == 0 ||
        !FindSlfEntry(database.Info().name))
        return -1;
    // The monster limit is a question asked only when the count stands exactly at it, so a table
    // already past it grows without asking again. The fact limit below is a hard stop.
    if (id == W8Database::Monsters && database.Count() == kMonsterLimit &&
        vl::Ask(m_ask, LoadResString(kIdsMonsterLimitQuestion), vl::kMbYesNoCancel | vl::kMbIconQuestion) !=
            vl::kIdYes)
        return -1;
    if (id == W8Database::Facts && database.Count() >= kFactLimit) {
        vl::Ask(m_ask, LoadResString(kIdsFactLimit), vl::kMbOk | vl::kMbIconInformation);
        return -1;
    }
    // Exactly one record of the table's own size, so the size read back from the grown file is the same.
    std::vector<std::uint8_t> record(database.RecordSize(), 0);
    return database.Append(record.data(), record.size());
}

int CW8GameStore::AppendW8EncounterTable(std::size_t size) {
    W8DatabaseFile& database = MutableDatabase(W8Database::EncounterTables);
    // The size must be the fixed part plus whole entries, and the entry count must fit one byte. A
    // size of 403 is 265 + 2 * 69 and gives a count of 2; 404 is refused. The count has to be in
    // the record before Append, which compares the record's own length with the size given.
    if (size < kW8EncounterFixedSize || (size - kW8EncounterFixedSize) % kW8EncounterEntrySize != 0 ||
        (size - kW8EncounterFixedSize) / kW8EncounterEntrySize > 255 || !FindSlfEntry(database.Info().name))
        return -1;
    std::vector<std::uint8_t> record(size, 0);
    record[kW8EncounterEntryCountOffset] =
        std::uint8_t((size - kW8EncounterFixedSize) / kW8EncounterEntrySize);
    return database.Append(record.data(), record.size());
}

bool CW8GameStore::SetW8EncounterTable(int index, const std::uint8_t* record, std::size_t size) {
    const W8DatabaseFile& database = Database(W8Database::EncounterTables);
    // A record of the same length is passed straight on. One that changes the length of the file
    // also needs an archive entry, without which SaveDatabase finds no place to write to.
    if (size != database.RecordLength(index) && !FindSlfEntry(database.Info().name))
        return false;
    return SetRecord(W8Database::EncounterTables, index, record, size);
}

// Follows the same rule as SetW8EncounterTable: a change of length needs an archive entry.
bool CW8GameStore::SetW8Npc(int index, const std::uint8_t* record, std::size_t size) {
    const W8DatabaseFile& database = Database(W8Database::Npcs);
    if (size != database.RecordLength(index) && !FindSlfEntry(database.Info().name))
        return false;
    return SetRecord(W8Database::Npcs, index, record, size);
}

// Returns a pointer into the database's own bytes, good only until the next append or replace
// moves them. Null means a bad index, no archive entry or a failed append.
std::uint8_t* CW8GameStore::AppendW8NpcCopy(int index, const std::string& newName) {
    W8DatabaseFile& database = MutableDatabase(W8Database::Npcs);
    const std::uint8_t* source = database.Record(index);
    if (!source || !FindSlfEntry(database.Info().name))
        return nullptr;
    // Append enlarges the buffer that source points into, so the record is copied out before the
    // call and source is not used after it.
    std::vector<std::uint8_t> copy(source, source + database.RecordLength(index));
    int added = database.Append(copy.data(), copy.size());
    if (added < 0)
        return nullptr;
    std::uint8_t* record = database.Record(added);
    RecordView view(record, database.RecordLength(added));
    const W8TextSettings& text = m_settings.text;
    const std::wstring wideName = vl::NarrowToWide(newName, text.codePage);
    // The id of the copy is its own index, not that of the source.
    view.SetInt(W8NpcLayout::kId, added);
    view.SetNarrow(W8NpcLayout::kScript, newName);
    view.SetText(W8NpcLayout::kName, wideName, text);
    // The long name is replaced only if the source had one, and the short name only if it had
    // both. An NPC without them keeps these fields as they were.
    if (!view.GetText(W8NpcLayout::kLongName, text).empty()) {
        view.SetText(W8NpcLayout::kLongName, wideName, text);
        if (!view.GetText(W8NpcLayout::kShortName, text).empty()) {
            // The short name becomes the first nine units of the long one, the rest of them cleared.
            std::u16string units = LoadW8Units(record + W8NpcLayout::kLongName.offset, kShortNameUnits);
            // Cuts at the first zero unit, or keeps all nine when find gives npos, then fills up
            // with zeros. "Ann" becomes three letters and six zero units, so nothing left behind
            // the terminator is stored.
            units.resize(std::min(units.find(u'\0'), units.size()));
            units.resize(kShortNameUnits, u'\0');
            StoreW8Units(record + W8NpcLayout::kShortName.offset, units);
        }
    }
    SetDirty(W8DirtyFlag::Npcs);
    return record;
}

// Both names are widened with the game's code page before they are lower-cased, so letters outside
// ASCII are compared as characters. Among tables of the same name the lowest index is returned.
int CW8GameStore::FindLootTableByName(const char* name) const {
    if (!name)
        return -1;
    const W8DatabaseFile& tables = Database(W8Database::ItemTables);
    const std::wstring wanted = Lower(vl::NarrowToWide(name, m_settings.text.codePage));
    for (int i = 0; i < tables.Count(); ++i) {
        RecordView view(tables.Record(i), tables.RecordLength(i));
        if (Lower(vl::NarrowToWide(view.GetNarrow(W8LootTableLayout::kName), m_settings.text.codePage)) ==
            wanted)
            return i;
    }
    return -1;
}

// Writes the whole memory image, with the bytes no record claims. A damaged or missing table
// returns false, which SaveAll counts as a failure, so an empty image cannot replace a file.
bool CW8GameStore::SaveDatabase(W8Database id) {
    const W8DatabaseFile& database = Database(id);
    if (!database.IsLoaded() || database.IsDamaged())
        return false;
    return WriteGameFile(database.Info().name, {}, database.Bytes().data(), database.Bytes().size(),
                         database.Info().subjectId);
}

bool CW8GameStore::WriteW8LevelInfo() {
    // Levels have no dirty flag and no step in kSaveOrder. Called outside SaveAll, this writes the
    // file at once.
    return SaveDatabase(W8Database::Levels);
}

// ---- Text lists ----

W8TextList& CW8GameStore::LoadTextList(TextList& list) {
    if (list.loaded)
        return list.items;
    // Set before the read, so a missing or damaged list is tried and reported once, not each time
    // an editor asks for it. A missing list stays empty without being marked damaged.
    list.loaded = true;
    std::vector<std::uint8_t> bytes;
    if (!ReadGameFile(list.name, bytes, {}, kW8ReadLooseFirst))
        return list.items;
    std::wstring error;
    if (!list.items.Load(std::move(bytes), error)) {
        list.damaged = true;
        AddLoadError(std::wstring(list.name) + L": " + error);
    }
    return list.items;
}

W8TextList& CW8GameStore::GetW8ItemDescriptions() {
    return LoadTextList(m_itemDescriptions);
}
W8TextList& CW8GameStore::GetW8SpellDescriptions() {
    return LoadTextList(m_spellDescriptions);
}
W8TextList& CW8GameStore::GetW8Strings() {
    return LoadTextList(m_strings);
}

bool CW8GameStore::SetTextItem(TextList& list, int index, const std::wstring& text) {
    W8TextList& items = LoadTextList(list);
    if (list.damaged || index < 0 || std::size_t(index) >= items.size())
        return false;
    // The flag is set only when SetText reports a change. Storing the text that is already there
    // still counts as success but asks for no save.
    if (items.SetText(std::size_t(index), text))
        m_dirty[std::size_t(list.flag)] = true;
    return true;
}

bool CW8GameStore::SetW8ItemDescription(int index, const std::wstring& text) {
    return SetTextItem(m_itemDescriptions, index, text);
}
bool CW8GameStore::SetW8SpellDescription(int index, const std::wstring& text) {
    return SetTextItem(m_spellDescriptions, index, text);
}
bool CW8GameStore::SetW8String(int index, const std::wstring& text) {
    return SetTextItem(m_strings, index, text);
}

bool CW8GameStore::SaveTextList(TextList& list, unsigned subjectId) {
    if (!list.loaded || list.damaged)
        return false;
    std::vector<std::uint8_t> scratch;
    // FileBytes answers either with bytes the list itself holds or with scratch filled for this
    // call. Only the second kind would end with this function, so only that is moved to
    // m_saveBuffers while a batch is open.
    const std::vector<std::uint8_t>* bytes = &list.items.FileBytes(scratch);
    if (m_saveBatch && bytes == &scratch) {
        // Queued with the rest of the save: the bytes live until it commits (a moved vector keeps them).
        m_saveBuffers.push_back(std::move(scratch));
        bytes = &m_saveBuffers.back();
    }
    return WriteGameFile(list.name, {}, bytes->data(), bytes->size(), subjectId);
}

bool CW8GameStore::ReadW8MessageFile(const std::wstring& name, std::vector<std::wstring>& list) {
    std::vector<std::uint8_t> bytes;
    // With the data archive as default, a message file that no index lists is still found as a
    // loose file in the mirror folder of that archive.
    if (!ReadGameFile(name, bytes, kDataArchive, kW8ReadLooseFirst))
        return false;
    std::wstring error;
    if (!ParseW8MessageFile(bytes.data(), bytes.size(), list, m_settings.text, error)) {
        AddLoadError(name + L": " + error);
        return false;
    }
    return true;
}

bool CW8GameStore::WriteW8MessageFile(const std::wstring& name, const std::vector<std::wstring>& list,
                                      unsigned subjectId) {
    // These bytes end with the function, while a batch only borrows what it is given, so this must
    // be called with no batch open. SaveAll closes its batch before it calls the rename applier,
    // which may therefore write message files.
    std::vector<std::uint8_t> bytes = BuildW8MessageFile(list, m_settings.text);
    return WriteGameFile(name, kDataArchive, bytes.data(), bytes.size(), subjectId);
}

// ---- Saving ----

namespace {

// The order in which the W8 files are saved, with their report subjects.
struct SaveStep {
    W8DirtyFlag flag;
    const wchar_t* name;
    unsigned subjectId;
};
// A flag without a row here is neither saved by SaveAll nor listed by PendingWrites. The names
// serve that list only; the paths written come from the database info and the text lists.
constexpr SaveStep kSaveOrder[] = {
    {W8DirtyFlag::Items, L"databases\\items.dbs", 411},
    {W8DirtyFlag::Monsters, L"databases\\monsters.dbs", 413},
    {W8DirtyFlag::Loot, L"databases\\itemtables.dbs", 415},
    {W8DirtyFlag::Npcs, L"databases\\npc.dbs", 421},
    {W8DirtyFlag::ItemDescriptions, L"databases\\itemdesc.dbs", kSubjectItems},
    {W8DirtyFlag::SpellDescriptions, L"databases\\spelldesc.dbs", kSubjectSpells},
    {W8DirtyFlag::EncounterTables, L"databases\\encountertables.dbs", 427},
    {W8DirtyFlag::Strings, L"strings\\stringdata.dat", kSubjectString},
    {W8DirtyFlag::Spells, L"databases\\spelltables.dbs", 423},
    {W8DirtyFlag::Missiles, L"databases\\missiletables.dbs", 425},
    {W8DirtyFlag::Facts, L"databases\\fact.dbs", 429},
};

// Marks a written file's report failed when its folder could not be flushed; true when it did.
bool FailUnflushed(W8FileReport& report, const std::vector<fs::path>& unflushed, const std::wstring& error) {
    // Compares folders by their path text, so the report must hold the resolved path that
    // WriteGameFile put there.
    const fs::path folder = vl::WidePath(report.path).parent_path();
    if (std::find(unflushed.begin(), unflushed.end(), folder) == unflushed.end())
        return false;
    report.ok = false;
    report.error = error;
    return true;
}

} // namespace

// Lists what the next save would write, in save order. Each report is preset to ok with no error,
// as nothing has been tried yet, and waiting loot renames are not included.
std::vector<W8FileReport> CW8GameStore::PendingWrites() const {
    std::vector<W8FileReport> pending;
    for (const SaveStep& step : kSaveOrder)
        if (IsDirty(step.flag))
            pending.push_back(W8FileReport{true, step.name, step.subjectId, {}});
    return pending;
}

// Runs in four stages: queue every dirty file, commit the batch, flush the folders and settle the
// reports and flags, then pass on the loot renames. One file that fails does not stop the others
// from being tried; it makes the result false.
bool CW8GameStore::SaveAll() {
    // The databases refer to each other (loot tables and monsters to items, encounter tables to monsters):
    // the files of one folder are committed as one set, all new or all old, also after a crash (the next
    // opening of the game settles a set broken off). Every folder is flushed before the save reports.
    const vl::FolderSyncBatch batch;
    vl::AtomicFileBatch files;
    files.SetsByFolder();
    // From here on WriteGameFile queues instead of writing. The pointer leads to a local object,
    // so it must be cleared again before this function ends.
    m_saveBatch = &files;
    m_queuedReports.clear();
    std::vector<W8DirtyFlag> queued; // the flag of each queued file
    bool ok = true;
    for (const SaveStep& step : kSaveOrder) {
        if (!IsDirty(step.flag))
            continue;
        // The size of the batch before the step tells whether a file was really queued, since the
        // return value alone could also mean an immediate write.
        const std::size_t before = files.Size();
        bool written = false;
        W8Database id{};
        if (step.flag == W8DirtyFlag::ItemDescriptions)
            written = SaveTextList(m_itemDescriptions, step.subjectId);
        else if (step.flag == W8DirtyFlag::SpellDescriptions)
            written = SaveTextList(m_spellDescriptions, step.subjectId);
        else if (step.flag == W8DirtyFlag::Strings)
            written = SaveTextList(m_strings, step.subjectId);
        else if (IsDatabaseDirtyFlag(step.flag, id))
            written = SaveDatabase(id);
        if (files.Size() > before)
            queued.push_back(step.flag);
        else if (!written)
            ok = false;
    }
    // Cleared before the commit, so that writes made later, such as those of the rename applier,
    // go straight to disk.
    m_saveBatch = nullptr;
    files.Commit();
    if (!files.Notice().empty())
        vl::Ask(m_ask, files.Notice(), vl::kMbIconWarning);
    // A file is saved only once its folder is on disk too; until then a crash could take it back.
    std::vector<fs::path> unflushed;
    std::wstring flushError;
    vl::FolderSyncBatch::Flush(&unflushed, &flushError);
    // queued, m_queuedReports and the batch run in step: a dirty flag queues at most one file, and
    // each queued file adds one element to all three. Index i therefore means the same file in
    // each.
    for (std::size_t i = 0; i < queued.size(); ++i) {
        W8FileReport& report = m_reports[m_queuedReports[i]];
        report.ok = files.Written(i);
        report.error = files.Error(i);
        if (report.ok)
            FailUnflushed(report, unflushed, flushError);
        // A file that was not written keeps its flag, so the next save tries it again.
        if (report.ok) {
            m_dirty[std::size_t(queued[i])] = false;
        } else {
            LogErr(report.error);
            ok = false;
        }
    }
    m_queuedReports.clear();
    // The batch only borrowed these bytes, so they can go now that it is committed.
    m_saveBuffers.clear();
    // The levels are told the new names only once the loot tables holding them are on disk.
    if (!m_pendingLootRenames.empty() && m_lootRenameApplier && !IsDirty(W8DirtyFlag::Loot)) {
        // The applier adds its own reports behind the present ones. From this position on they are
        // checked against the folders that failed to flush, and the reports settled above are left
        // alone.
        const std::size_t reported = m_reports.size();
        bool applied = m_lootRenameApplier(*this, m_pendingLootRenames, m_reports);
        unflushed.clear();
        vl::FolderSyncBatch::Flush(&unflushed, &flushError);
        for (std::size_t i = reported; i < m_reports.size(); ++i)
            if (m_reports[i].ok && FailUnflushed(m_reports[i], unflushed, flushError)) {
                LogErr(flushError);
                applied = false;
            }
        // Renames that were not fully applied stay in the list, so the next SaveAll hands the
        // whole list to the applier again, even if nothing else is dirty.
        if (applied)
            m_pendingLootRenames.clear();
        else
            ok = false;
    }
    return ok;
}
