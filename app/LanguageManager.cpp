/*
 * Chooses the interface language by refilling the shared string table that CStringTable::Current
 * returns. SetLanguage stores the wanted id in m_current and TryLoad widens it step by step, while
 * TryLoadExact reads the matching file and lays it over the built-in English text. If nothing
 * fits, the user's and the system's locale are tried, then English, which needs no file. m_loaded
 * records that a file's text is in the table, so Unload knows whether there is anything to undo.
 */
#include "app/LanguageManager.h"

#include "app/FilePaths.h"
#include "app/GameConstants.h"
#include "app/Log.h"
#include "app/StringTable.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/GamePath.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"

#include <algorithm>
#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <fstream>

extern const std::uint8_t kStringsEn[];
extern const std::size_t kStringsEn_size;

namespace fs = std::filesystem;

namespace {

struct LanguageName {
    unsigned id;
    const wchar_t* abbreviation;
    const char* locale; // "ll_CC" of the locale names that mean this language
    const wchar_t* englishName;
};

// The languages the program knows by name; the first entry of a primary language is its default
// sublanguage.
constexpr LanguageName kLanguageNames[] = {
    {1033, L"ENU", "en_US", L"English"},
    {2057, L"ENG", "en_GB", L"English (United Kingdom)"},
    {3081, L"ENA", "en_AU", L"English (Australia)"},
    {4105, L"ENC", "en_CA", L"English (Canada)"},
    {1031, L"DEU", "de_DE", L"German"},
    {2055, L"DES", "de_CH", L"German (Switzerland)"},
    {3079, L"DEA", "de_AT", L"German (Austria)"},
    {1049, L"RUS", "ru_RU", L"Russian"},
    {1045, L"PLK", "pl_PL", L"Polish"},
    {1029, L"CSY", "cs_CZ", L"Czech"},
    {1030, L"DAN", "da_DK", L"Danish"},
    {1043, L"NLD", "nl_NL", L"Dutch"},
    {1035, L"FIN", "fi_FI", L"Finnish"},
    {1036, L"FRA", "fr_FR", L"French"},
    {2060, L"FRB", "fr_BE", L"French (Belgium)"},
    {3084, L"FRC", "fr_CA", L"French (Canada)"},
    {1032, L"ELL", "el_GR", L"Greek"},
    {1038, L"HUN", "hu_HU", L"Hungarian"},
    {1040, L"ITA", "it_IT", L"Italian"},
    {1041, L"JPN", "ja_JP", L"Japanese"},
    {1042, L"KOR", "ko_KR", L"Korean"},
    {1044, L"NOR", "nb_NO", L"Norwegian (Bokmal)"},
    {2068, L"NON", "nn_NO", L"Norwegian (Nynorsk)"},
    {2070, L"PTG", "pt_PT", L"Portuguese"},
    {1046, L"PTB", "pt_BR", L"Portuguese (Brazil)"},
    {1051, L"SKY", "sk_SK", L"Slovak"},
    {1060, L"SLV", "sl_SI", L"Slovenian"},
    {3082, L"ESN", "es_ES", L"Spanish"},
    {1053, L"SVE", "sv_SE", L"Swedish"},
    {1055, L"TRK", "tr_TR", L"Turkish"},
    {2052, L"CHS", "zh_CN", L"Chinese (Simplified)"},
    {1028, L"CHT", "zh_TW", L"Chinese (Traditional)"},
    {1058, L"UKR", "uk_UA", L"Ukrainian"},
    {1048, L"ROM", "ro_RO", L"Romanian"},
    {1050, L"HRV", "hr_HR", L"Croatian"},
    {1026, L"BGR", "bg_BG", L"Bulgarian"},
};

// 2055 splits into primary language 7 (2055 & 0x3FF) and sublanguage 2 (2055 >> 10).
constexpr unsigned kPrimaryMask = 0x3FF;
// Sublanguage 1 in its place: 7 | 1024 is 1031.
constexpr unsigned kDefaultSublanguage = 1u << 10;

// The table's order decides for a bare primary language: 7 finds 1031 before 2055, and 10 finds
// 3082. A full id that is not listed, such as 2058, gives nullptr instead of a relative; TryLoad
// does that widening.
const LanguageName* FindLanguage(unsigned id) {
    for (const LanguageName& language : kLanguageNames)
        if (language.id == id)
            return &language;
    // A primary language alone stands for its default sublanguage.
    if (id != 0 && id <= kPrimaryMask)
        for (const LanguageName& language : kLanguageNames)
            if ((language.id & kPrimaryMask) == id)
                return &language;
    return nullptr;
}

// The table is emptied first so that no entry of an earlier language file stays behind.
void LoadEnglishTable(CStringTable& table) {
    table.Clear();
    table.Parse(std::string_view(reinterpret_cast<const char*>(kStringsEn), kStringsEn_size));
}

bool ReadLanguageFile(const std::wstring& file, std::vector<std::uint8_t>& bytes) {
    std::error_code ec;
    fs::path path = vl::WidePath(file);
    if (!fs::is_regular_file(path, ec))
        return false;
    // The size is checked before reading, so an oversized file is not taken into memory.
    auto size = fs::file_size(path, ec);
    if (ec || size > CLanguageManager::kMaxFileSize)
        return false;
    return vl::ReadWholeFile(path, bytes, nullptr);
}

std::string SystemDefaultLocale() {
    std::ifstream in("/etc/default/locale");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("LANG=", 0) != 0)
            continue;
        std::string value = line.substr(5);
        // The value may be written in quotes, as in LANG="de_DE.UTF-8", and they are not part of
        // the name.
        value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
        return value;
    }
    return {};
}

} // namespace

CLanguageManager::CLanguageManager(std::wstring programPath)
    : m_programPath(programPath.empty() ? GetModuleFilePath() : std::move(programPath)) {}

// The string table is shared and not the manager's own, so it goes back to English here.
CLanguageManager::~CLanguageManager() {
    Unload();
}

std::wstring CLanguageManager::FileNameFor(unsigned languageId) const {
    std::wstring abbreviation = GetLanguageAbbreviation(languageId);
    if (abbreviation.empty() || m_programPath.empty())
        return {};
    return m_programPath + abbreviation + L".txt";
}

std::wstring CLanguageManager::GetLibraryName() const {
    return FileNameFor(m_current);
}

bool CLanguageManager::SetLanguage(unsigned languageId, const vl::MessageAsk& ask) {
    m_current = languageId;
    // Taken before TryLoad, which moves m_current on to other ids; the message has to name the
    // file first asked for.
    std::wstring wanted = GetLibraryName();
    if (TryLoad())
        return true;
    WriteLog("Failed to load the language file:");
    LogErr(wanted);
    int index = LanguageIndexFromId(languageId);
    std::wstring name =
        index >= 0 ? LoadResString(GetLanguageInfo(index).nameStringId) : GetLanguageDisplayName(languageId);
    if (wanted.empty())
        wanted = vl::FormatW(L"%u", languageId);
    // A failed load leaves the table as it was, so this message still appears in the language used
    // until now.
    vl::Ask(ask, vl::FormatW(LoadResString(kIdsLanguageFileFailed), wanted.c_str(), name.c_str()), vl::kMbOk);
    // kOwnLanguage comes last and succeeds without a file, so the loop ends in English at the
    // latest. An id of 0 means that the locale named no known language.
    for (unsigned fallback : {GetUserUiLanguage(), GetSystemUiLanguage(), kOwnLanguage}) {
        if (fallback == 0)
            continue;
        m_current = fallback;
        if (TryLoad())
            return true;
    }
    return false;
}

// On success m_current stays on the id that worked. 2057 without its own file tries 9, which
// stands for the ENU file, and then 1033, the built-in English; 2055 goes on to 7, which leads to
// the DEU file.
bool CLanguageManager::TryLoad() {
    if (m_current == 0)
        return false;
    unsigned first = m_current;
    if (TryLoadExact())
        return true;
    if (first > kPrimaryMask) {
        m_current = first & kPrimaryMask;
        if (TryLoadExact())
            return true;
        // With sublanguage 1 this would only repeat the id tried first: 1031 would give 1031
        // again.
        if ((first >> 10) != 1) {
            m_current = (first & kPrimaryMask) | kDefaultSublanguage;
            if (TryLoadExact())
                return true;
        }
    }
    return false;
}

bool CLanguageManager::TryLoadExact() {
    if (m_current == kOwnLanguage) {
        Unload();
        return true;
    }
    std::wstring file = GetLibraryName();
    std::vector<std::uint8_t> bytes;
    // The file is read before the table is touched, so a failure keeps the current texts.
    if (file.empty() || !ReadLanguageFile(file, bytes))
        return false;
    CStringTable& table = CStringTable::Current();
    // English goes in first and the file second; the other way round, clearing the table would
    // wipe the translation.
    LoadEnglishTable(table);
    table.Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    m_loaded = true;
    return true;
}

// Changes the texts but not m_current, so after a direct call GetCurrentLanguage still returns the
// last id.
void CLanguageManager::Unload() {
    if (!m_loaded)
        return;
    LoadEnglishTable(CStringTable::Current());
    m_loaded = false;
}

void CLanguageManager::EnumerateLanguages() {
    m_languages.clear();
    m_languages.push_back(kOwnLanguage);
    fs::path program = vl::WidePath(m_programPath);
    std::wstring stem = vl::PathText(program.filename());
    std::vector<unsigned> found;
    std::error_code ec;
    // With an error code passed in, a folder that cannot be opened gives an empty range instead of
    // an exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(program.parent_path(), ec)) {
        // Seven characters must follow the program name, three letters and ".txt": vorlane has 7
        // and vorlaneDEU.txt has 14. Since the length is tested first, the offsets used afterwards
        // stay within the name.
        std::wstring name = vl::PathText(entry.path().filename());
        // "<program>XXX.txt"
        if (name.size() != stem.size() + 7 || name.compare(0, stem.size(), stem) != 0 ||
            name.compare(name.size() - 4, 4, L".txt") != 0 || !entry.is_regular_file(ec))
            continue;
        unsigned language = LanguageFromAbbreviation(std::wstring_view(name).substr(stem.size(), 3));
        if (language != 0)
            found.push_back(language);
    }
    // Directory order differs between file systems; the list is shown to the user.
    std::sort(found.begin(), found.end());
    // Two files may mean one language, as vorlaneDEU.txt and vorlanedeu.txt do, and an ENU file
    // repeats the English entry already at the front.
    for (unsigned language : found)
        if (std::find(m_languages.begin(), m_languages.end(), language) == m_languages.end())
            m_languages.push_back(language);
}

CLanguageManager& CLanguageManager::GetLanguages() {
    EnumerateLanguages();
    return *this;
}

std::wstring GetLanguageAbbreviation(unsigned languageId) {
    const LanguageName* language = FindLanguage(languageId);
    return language ? language->abbreviation : std::wstring();
}

unsigned LanguageFromAbbreviation(std::wstring_view abbreviation) {
    if (abbreviation.size() != 3)
        return 0;
    for (const LanguageName& language : kLanguageNames) {
        bool same = true;
        for (std::size_t i = 0; i < 3; ++i)
            same = same && std::towupper(wint_t(abbreviation[i])) == wint_t(language.abbreviation[i]);
        if (same)
            return language.id;
    }
    return 0;
}

std::wstring GetLanguageDisplayName(unsigned languageId) {
    int index = LanguageIndexFromId(languageId);
    if (index >= 0) {
        std::wstring name = LoadResString(GetLanguageInfo(index).nameStringId);
        if (!name.empty())
            return name;
    }
    if (const LanguageName* language = FindLanguage(languageId))
        return language->englishName;
    return vl::FormatW(L"%u - ???", languageId);
}

unsigned LanguageFromLocaleName(std::string_view locale) {
    // "ll_CC.codeset@modifier": the code set and modifier do not change the language.
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.size() < 2 || locale == "C" || locale == "POSIX")
        return 0;
    // An exact match wins, so de_CH gives 2055; de_LU is not listed and falls to the first "de"
    // entry, 1031.
    for (const LanguageName& language : kLanguageNames)
        if (locale == language.locale)
            return language.id;
    std::string_view primary = locale.substr(0, locale.find('_'));
    for (const LanguageName& language : kLanguageNames)
        if (std::string_view(language.locale).substr(0, 2) == primary && primary.size() == 2)
            return language.id;
    return 0;
}

// The first variable with a value decides, even if it names no known language: LC_ALL=C gives 0
// although LANG says de_DE.
unsigned GetUserUiLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return LanguageFromLocaleName(value);
    }
    return 0;
}

unsigned GetSystemUiLanguage() {
    return LanguageFromLocaleName(SystemDefaultLocale());
}
