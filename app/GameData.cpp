#include "app/GameData.h"

#include "app/FileEx.h"
#include "app/FilePaths.h"
#include "app/ProgramVersion.h"
#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/GamePath.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "resources/StringIds.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <iterator>

namespace fs = std::filesystem;

namespace {

std::wstring FoldCase(std::wstring text) {
    for (wchar_t& c : text)
        c = wchar_t(std::towlower(wint_t(c)));
    return text;
}

} // namespace

namespace {
// The store whose services ConnectedServices() reads: the one store of a run, or a test's.
CGameData* g_pConnectedStore = nullptr;
// Report entries made while no store is connected (at start-up, before the game is loaded); the next
// store to connect takes them over.
std::vector<DataFileReportEntry> g_pendingReports;
} // namespace

std::vector<DataFileReportEntry>& ConnectedDataFileReports() {
    return g_pConnectedStore ? g_pConnectedStore->Services().dataFileReports : g_pendingReports;
}

const GameDataServices& ConnectedServices() {
    static const GameDataServices none;
    return g_pConnectedStore ? g_pConnectedStore->Services() : none;
}

CGameData::CGameData() {
    InstallOwnServices();
}

CGameData::~CGameData() {
    if (g_pConnectedStore == this)
        g_pConnectedStore = nullptr;
    if (m_initialized)
        SaveSettings();
}

void CGameData::InstallOwnServices() {
    // The text store is the store's own; a test or a window may still put its own action in place.
    m_services.deleteUserTexts = [](CGameData& data) { data.m_texts.DeleteUserTexts(); };
    m_services.writeTexts = [](CGameData& data) {
        return data.m_texts.WriteTexts(
            vl::WidePath(MakeGamePath(data.IsW7Gold() ? L"\\msg.gld" : L"\\msg.dbs")),
            vl::WidePath(MakeGamePath(L"\\msg.hdr")));
    };
}

void CGameData::ConnectServices() {
    g_pConnectedStore = this;
    std::vector<DataFileReportEntry>& reports = m_services.dataFileReports;
    reports.insert(reports.end(), std::make_move_iterator(g_pendingReports.begin()),
                   std::make_move_iterator(g_pendingReports.end()));
    g_pendingReports.clear();
}

void CGameData::DisconnectServices() {
    m_services = GameDataServices{};
    InstallOwnServices();
    if (g_pConnectedStore == this)
        g_pConnectedStore = nullptr;
}

void CGameData::SetAsk(vl::MessageAsk ask) {
    m_ask = std::move(ask);
    m_texts.SetAsk(m_ask);
    if (m_w8Store)
        m_w8Store->SetAsk(m_ask);
}

bool CGameData::SetProfileName(const std::wstring& profile) {
    // The name becomes one key of the profile store: it may not reach into other keys.
    if (!vl::IsSafeName(profile))
        return false;
    m_registryKey = vl::FormatW(L"SOFTWARE\\Vorlane (custom)\\%s\\", profile.c_str());
    return true;
}

void CGameData::LoadSettings() {
    vl::Registry& registry = vl::GetRegistry();
    if (!registry.CreateKey(m_registryKey))
        return;
    std::uint32_t number = 0;
    if (registry.ReadDword(m_registryKey, L"ifacelang", number))
        m_interfaceLanguage = std::int32_t(number);
    // Paths are read whatever their length: a cut-off folder would never be a game and would bring the
    // first-start dialog back at every start.
    registry.ReadString(m_registryKey, L"gamepath", m_gamePath);
    registry.ReadString(m_registryKey, L"bmpsavepath", m_bitmapFolder);
    registry.ReadString(m_registryKey, L"gamesavepath", m_saveGameFolder);
    registry.ReadString(m_registryKey, L"gamesavelast", m_lastSaveGame);
    registry.ReadString(m_registryKey, L"gamesaveext", m_lastSaveGameExtension);
    if (registry.ReadDword(m_registryKey, L"gamelang", number))
        m_gameLanguage = std::int32_t(number);
    else
        Ask(LoadResString(kIdsLanguageNotDefined), vl::kMbIconInformation);
    if (registry.ReadDword(m_registryKey, L"ctrlsflag", number))
        m_ctrlSSaves = number != 0;
    if (registry.ReadDword(m_registryKey, L"confirmSaveFlag", number))
        m_confirmSave = number != 0;
    if (m_gameLanguage < kLanguageOther || m_gameLanguage >= kLanguageCount)
        m_gameLanguage = 0;
    if (m_interfaceLanguage < 0 || m_interfaceLanguage >= kLanguageCount)
        m_interfaceLanguage = 0;
    // Game text converts through the code page of the game language; numbers always use a decimal point
    // (the formatting layer never follows the locale).
    vl::SetAnsiCodePage(GetGameCodePage());
}

void CGameData::SaveSettings() const {
    vl::Registry& registry = vl::GetRegistry();
    registry.WriteString(m_registryKey, L"gamepath", m_gamePath);
    registry.WriteString(m_registryKey, L"bmpsavepath", m_bitmapFolder);
    registry.WriteString(m_registryKey, L"gamesavepath", m_saveGameFolder);
    registry.WriteString(m_registryKey, L"gamesavelast", m_lastSaveGame);
    registry.WriteString(m_registryKey, L"gamesaveext", m_lastSaveGameExtension);
    registry.WriteDword(m_registryKey, L"gamelang", std::uint32_t(m_gameLanguage));
    registry.WriteDword(m_registryKey, L"ifacelang", std::uint32_t(m_interfaceLanguage));
    registry.WriteDword(m_registryKey, L"ctrlsflag", m_ctrlSSaves ? 1 : 0);
    registry.WriteDword(m_registryKey, L"confirmSaveFlag", m_confirmSave ? 1 : 0);
}

bool CGameData::RunSettingsDialog() {
    if (!m_services.settingsDialog)
        return false;
    const bool ok = m_services.settingsDialog(*this);
    // The user may have changed the game folder meanwhile: listings taken before are not trusted after.
    vl::ForgetFolderListings();
    return ok;
}

bool CGameData::Initialize() {
    const vl::FolderListingScope listings; // each folder read once for the whole load
    LoadSettings();
    if (m_gamePath.empty()) {
        Ask(LoadResString(kIdsGamePathNotDefined), vl::kMbIconInformation);
        if (!RunSettingsDialog())
            return false;
    }
    if (!DetectGame()) {
        if (!RunSettingsDialog() || !DetectGame()) {
            // Without a recognised game there is nothing to edit; say so rather than ending in silence.
            // A game whose files are damaged is not "no game": the messages before said what is wrong.
            Ask(vl::FormatW(LoadResString(m_gameDamaged ? kIdsGameDamaged : kIdsNoGameFound),
                            m_gamePath.c_str()),
                vl::kMbIconError);
            return false;
        }
    }

    std::wstring program = GetModuleFolder();
    bool trailing = !m_gamePath.empty() && (m_gamePath.back() == L'/' || m_gamePath.back() == L'\\');
    if (!trailing && !program.empty())
        program.pop_back();
    if (!program.empty() && FoldCase(program) == FoldCase(m_gamePath))
        Ask(LoadResString(kIdsNotInGameFolder), vl::kMbIconWarning);

    m_constants = GameConstantsFor(m_gameKind);
    // W8 counts the records of its spell database, opened with the archives while the game was recognised.
    m_spellCount = IsW8() ? GetW8SpellCount() : GameConstantsFor(m_gameKind).spellCount;
    if (!IsW8())
        InitW6W7();
    m_initialized = true;
    return true;
}

void CGameData::ResetGame() {
    m_gameDetected = false;
    m_gameDamaged = false;
    m_gameKind = GameKind::W7Dos;
    m_scenario.Clear();
    m_paletteCount = 0;
    m_pal.fill(0);
    m_dirty.fill(false);
    m_w8Store.reset();
}

bool CGameData::ReadGameFile(const std::wstring& name, std::vector<std::uint8_t>& bytes, bool report) {
    fs::path path;
    const bool inside = ResolveGameFile(name, path);
    std::wstring error;
    if (inside && vl::ReadWholeFile(path, bytes, &error))
        return true;
    if (!inside)
        error = vl::FormatW(L"The file '%s' is not inside the game folder.", name.c_str());
    g_strLastFileError = error;
    if (report)
        Ask(error, vl::kMbIconError);
    return false;
}

std::wstring CGameData::ScenarioFileName() const {
    return IsW7Gold() ? L"\\scenario.gld" : L"\\scenario.dbs";
}
std::wstring CGameData::NewGameFileName() const {
    return IsW7Gold() ? L"\\newgame.gld" : L"\\newgame.dbs";
}

bool CGameData::DetectGame() {
    const vl::FolderListingScope listings; // each folder read once while the game is recognised
    ResetGame();
    SetGameFolder(m_gamePath);
    if (m_gamePath.empty())
        return false;
    // A save of files that belong together that was broken off is finished or undone before any of
    // them is read, so the files read are one whole set.
    RecoverBrokenSavesIn({vl::WidePath(m_gamePath)}, m_ask);
    std::wstring scenarioName;
    if (IsRegularGameFile(L"\\scenario.dbs")) {
        scenarioName = L"\\scenario.dbs";
        std::error_code ec;
        fs::path program;
        bool w6 = ResolveGameFile(L"\\wroot.exe", program) && vl::IsRegularFileListed(program) &&
                  fs::file_size(program, ec) > 0 && !ec;
        m_gameKind = w6 ? GameKind::W6 : GameKind::W7Dos;
    } else if (IsRegularGameFile(L"\\scenario.gld")) {
        scenarioName = L"\\scenario.gld";
        m_gameKind = GameKind::W7Gold;
    } else {
        // Neither scenario file: the game is W8, recognised when its main archive can be indexed.
        m_gameKind = GameKind::W8;
        if (!OpenW8Files()) {
            m_gameKind = GameKind::W7Dos;
            // An archive that is there but cannot be indexed is a damaged game, not a missing one.
            m_gameDamaged = IsRegularGameFile(L"\\data\\data.slf");
            if (m_gameDamaged)
                Ask(vl::FormatW(LoadResString(kIdsGameFilesUnusable), m_gamePath.c_str(),
                                L"data\\data.slf cannot be read as an archive."),
                    vl::kMbIconError);
            return false;
        }
        m_gameDetected = true;
        return true;
    }
    // A scenario that cannot be read or whose headers do not fit it is not a game to edit.
    if (!LoadW6W7Scenario(scenarioName)) {
        m_gameKind = GameKind::W7Dos;
        m_gameDamaged = true;
        return false;
    }
    m_gameDetected = true;
    return true;
}

int CGameData::GetGameCodePage() const {
    return GetLanguageInfo(m_gameLanguage).codePage;
}
const char* CGameData::GetGameLocaleName() const {
    return GetLanguageInfo(m_gameLanguage).localeName;
}

std::wstring CGameData::GetGameExeName() {
    switch (m_gameKind) {
    case GameKind::W6:
        return L"\\wroot.exe";
    case GameKind::W7Dos:
        return m_gameLanguage == kLanguageRussian ? L"\\ds.ovr" : L"\\ds.exe";
    case GameKind::W7Gold:
        break;
    case GameKind::W8:
        return {};
    }
    if (IsRegularGameFile(m_goldExeName))
        return m_goldExeName;
    // Releases name their program differently; take the first "wizard*.exe" of the folder.
    std::vector<std::wstring> found;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(m_gamePath), ec)) {
        std::wstring name = vl::PathText(entry.path().filename());
        std::wstring folded = FoldCase(name);
        if (folded.size() >= 10 && folded.compare(0, 6, L"wizard") == 0 &&
            folded.compare(folded.size() - 4, 4, L".exe") == 0 && entry.is_regular_file(ec))
            found.push_back(name);
    }
    if (!found.empty()) {
        std::sort(found.begin(), found.end());
        m_goldExeName = L"\\" + found.front();
    }
    return m_goldExeName;
}

std::wstring CGameData::GetWindowTitle() const {
    std::wstring format = LoadResString(kIdsWindowTitle);
    if (format.empty())
        format = L"Vorlane v %s [%s - %s (%s)]";
    std::wstring version = g_szProgramVersion.empty() ? L"?.??" : g_szProgramVersion;
    std::wstring interfaceName = LoadResString(GetLanguageInfo(m_interfaceLanguage).nameStringId);
    if (interfaceName.empty())
        interfaceName = L" ";
    interfaceName[0] = wchar_t(std::towupper(wint_t(interfaceName[0])));
    std::wstring title = vl::FormatW(format, version.c_str(), GetGameName().c_str(),
                                     LoadResString(GetLanguageInfo(m_gameLanguage).nameStringId).c_str(),
                                     interfaceName.c_str());
    return title + vl::FormatW(L"   { %s }", m_gamePath.c_str());
}

bool CGameData::HasUnsavedChanges() const {
    if (m_services.gameTablesDirty && m_services.gameTablesDirty())
        return true;
    if (m_w8Store && m_w8Store->HasUnsavedChanges())
        return true;
    if (m_texts.IsDirty())
        return true;
    if (m_services.userFilesDirty && m_services.userFilesDirty())
        return true;
    return std::any_of(m_dirty.begin(), m_dirty.end(), [](bool dirty) { return dirty; });
}

int CGameData::AskSaveChanges(bool atExit) {
    if (!atExit && !m_confirmSave)
        return vl::kIdYes;
    if (IsW8())
        ReportW8Pending();
    else
        ReportW6W7Pending();
    std::vector<DataFileReportEntry> entries = TakeDataFileReports();
    if (entries.empty())
        return vl::kIdYes;
    if (m_services.askUnsavedChanges)
        return m_services.askUnsavedChanges(entries, atExit);
    std::wstring files;
    for (const DataFileReportEntry& entry : entries)
        files += entry.file + L" (" + entry.subject + L")\n";
    std::wstring text =
        vl::FormatW(LoadResString(atExit ? kIdsAskSaveAtExit : kIdsAskSaveNow), files.c_str());
    return Ask(text, vl::kMbYesNoCancel | vl::kMbIconQuestion);
}

bool CGameData::SaveAll() {
    if (!HasUnsavedChanges()) {
        Ask(LoadResString(kIdsNoChangesToSave), vl::kMbIconInformation);
        return true;
    }
    bool ok = IsW8() ? SaveW8() : SaveW6W7();
    if (m_services.userFilesDirty && m_services.userFilesDirty() && m_services.saveUserFiles)
        ok = m_services.saveUserFiles() && ok;
    if (m_services.showDataFileReports)
        m_services.showDataFileReports(TakeDataFileReports());
    return ok;
}
