#pragma once
// Interface languages. English is compiled into the program; every other language is a string-table file
// beside the program, named after the program file followed by the language's three-letter abbreviation
// and ".txt" (the German file of /opt/vorlane/vorlane is /opt/vorlane/vorlaneDEU.txt). Loading a language
// lays its entries over the English table, so an id the file lacks still shows its English text.
//
// Languages are 16-bit language identifiers: the low 10 bits are the primary language, the bits above
// the sublanguage (1031 German of Germany, 2055 German of Switzerland, 7 German alone).

#include "platform/MessageBox.h"

#include <string>
#include <string_view>
#include <vector>

class CLanguageManager {
public:
    // The language of the compiled-in table.
    static constexpr unsigned kOwnLanguage = 1033;
    // Language files larger than this are refused.
    static constexpr std::size_t kMaxFileSize = 8u << 20;

    // programPath: the program file the language files sit beside (the running program by default).
    explicit CLanguageManager(std::wstring programPath = {});
    ~CLanguageManager();
    CLanguageManager(const CLanguageManager&) = delete;
    CLanguageManager& operator=(const CLanguageManager&) = delete;

    // Makes a language current. When its file cannot be loaded ask is told, and the user's and the
    // system's languages are tried, then English. True when some language is in use afterwards.
    bool SetLanguage(unsigned languageId, const vl::MessageAsk& ask);
    // Rebuilds the available languages: English first, then the language of every file found beside
    // the program (by file name), each once.
    void EnumerateLanguages();
    // EnumerateLanguages, then the manager itself.
    CLanguageManager& GetLanguages();
    const std::vector<unsigned>& Languages() const { return m_languages; }

    unsigned GetCurrentLanguage() const { return m_current; }
    unsigned GetOwnLanguage() const { return kOwnLanguage; }
    // The file of the current language; empty when no abbreviation is known for it.
    std::wstring GetLibraryName() const;
    bool IsLibraryLoaded() const { return m_loaded; }

    // The current language, then its primary language alone, then that with the default sublanguage.
    bool TryLoad();
    bool TryLoadExact();
    // Back to the compiled-in English table.
    void Unload();

private:
    std::wstring FileNameFor(unsigned languageId) const;

    std::wstring m_programPath;
    std::vector<unsigned> m_languages;
    unsigned m_current = 0;
    bool m_loaded = false;
};

// The three-letter abbreviation of a language ("DEU"); empty when unknown. An identifier without a
// sublanguage takes the abbreviation of its default sublanguage.
std::wstring GetLanguageAbbreviation(unsigned languageId);
// The language of an abbreviation (any letter case); 0 when unknown.
unsigned LanguageFromAbbreviation(std::wstring_view abbreviation);
// The language's own name ("Deutsch"), else its English name, else "%u - ???".
std::wstring GetLanguageDisplayName(unsigned languageId);
// The language of a locale name such as "de_CH.UTF-8" or "fr"; 0 when unknown.
unsigned LanguageFromLocaleName(std::string_view locale);
// The user's interface language from the environment (LC_ALL, LC_MESSAGES, LANG); 0 when unknown.
unsigned GetUserUiLanguage();
// The system's default language (LANG of /etc/default/locale); 0 when unknown.
unsigned GetSystemUiLanguage();
