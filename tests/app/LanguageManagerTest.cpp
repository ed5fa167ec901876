/*
 * Checks how CLanguageManager picks the interface texts and how language numbers, locale names and
 * three-letter abbreviations map to one another. A language file is found by joining the program
 * path and the abbreviation, as in "vorlaneDEU.txt". The fixture writes a German file with a
 * single entry and pins the locale variables, since the user's language is the fallback when a
 * requested file is missing. SetLanguage changes what LoadResString returns for the whole program,
 * so the tests read the settings caption to see which language is active.
 */
#include "app/LanguageManager.h"
#include "app/StringTable.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/MessageLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// Language files beside a program "vorlane" in a folder of its own; messages recorded; the user's
// language fixed by the environment.
class LanguageManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fixtures::MakeTempFolder("languages");
        program = folder + "/vorlane";
        fixtures::WriteText(program + "DEU.txt", "; German\n11200\tVorlane-Einstellungen\n");
        // Values are copied before the variables are changed. A variable that was not set is not
        // stored, so TearDown leaves it unset.
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
            if (const char* value = std::getenv(name))
                saved.emplace_back(name, value);
        unsetenv("LC_MESSAGES");
        unsetenv("LANG");
        setenv("LC_ALL", "C", 1);
    }
    void TearDown() override {
        EXPECT_TRUE(boxes.texts.empty());
        // Cleared first so that LC_ALL does not keep the test's value when it had none before.
        unsetenv("LC_ALL");
        for (auto& [name, value] : saved)
            setenv(name.c_str(), value.c_str(), 1);
    }
    std::wstring Program() const { return std::wstring(program.begin(), program.end()); }

    std::string folder;
    std::string program;
    std::vector<std::pair<std::string, std::string>> saved;
    // What the manager tells its asker (a plain OK box); no message box is shown.
    std::vector<std::wstring> shown;
    vl::MessageAsk ask = [this](const std::wstring& text, unsigned style) {
        shown.push_back(text);
        EXPECT_EQ(style, unsigned(vl::kMbOk));
        return int(vl::kIdOk);
    };
    fixtures::MessageLog boxes;
};

} // namespace

TEST_F(LanguageManagerTest, EnglishNeedsNoFileAndSaysNothing) {
    CLanguageManager manager(Program());
    EXPECT_TRUE(manager.SetLanguage(1033, ask));
    EXPECT_FALSE(manager.IsLibraryLoaded());
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(LoadResString(kIdsSettingsCaption), L"Vorlane Settings");
}

TEST_F(LanguageManagerTest, AFileBesideTheProgramReplacesTextsAndEnglishFillsTheGaps) {
    {
        CLanguageManager manager(Program());
        EXPECT_TRUE(manager.SetLanguage(1031, ask));
        EXPECT_TRUE(shown.empty());
        EXPECT_TRUE(manager.IsLibraryLoaded());
        EXPECT_EQ(manager.GetLibraryName(), Program() + L"DEU.txt");
        EXPECT_EQ(LoadResString(kIdsSettingsCaption), L"Vorlane-Einstellungen");
        // Searching backwards from position 0 tests for a prefix. The German file lacks this id,
        // so the English text must show through.
        EXPECT_EQ(LoadResString(kIdsGamePathRestart).rfind(L"Changing 'Game Installation Path'", 0), 0u);
        // Back to English by choice.
        EXPECT_TRUE(manager.SetLanguage(1033, ask));
        EXPECT_EQ(LoadResString(kIdsSettingsCaption), L"Vorlane Settings");
        // German is chosen once more so that the manager's destructor has something to undo.
        EXPECT_TRUE(manager.SetLanguage(1031, ask));
    }
    // The manager's end puts the compiled-in texts back.
    EXPECT_EQ(LoadResString(kIdsSettingsCaption), L"Vorlane Settings");
}

TEST_F(LanguageManagerTest, ASublanguageFallsBackToItsPrimaryLanguageSilently) {
    CLanguageManager manager(Program());
    // The low ten bits of a language number are its primary language: 2055 is 0x0807 and 1031 is
    // 0x0407, both with primary 7, so the German file serves.
    EXPECT_TRUE(manager.SetLanguage(2055, ask)); // German of Switzerland: no DES file
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(LoadResString(kIdsSettingsCaption), L"Vorlane-Einstellungen");
}

TEST_F(LanguageManagerTest, AMissingFileIsReportedAndTheUsersLanguageTaken) {
    // Austrian German has no file of its own here either, yet it leads to the German one.
    // SetLanguage then returns true although the language asked for was not available.
    setenv("LC_ALL", "de_AT.UTF-8", 1);
    CLanguageManager manager(Program());
    EXPECT_TRUE(manager.SetLanguage(1036, ask)); // French: no FRA file
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(Program() + L"FRA.txt"), std::wstring::npos);
    EXPECT_NE(shown[0].find(L"Français"), std::wstring::npos);
    EXPECT_EQ(LoadResString(kIdsSettingsCaption), L"Vorlane-Einstellungen");

    // Without a usable language of the user's the program ends up with its own texts.
    shown.clear();
    setenv("LC_ALL", "C", 1);
    // The changed program path matches no language file, and the C locale names no language, so
    // both the request and the fallback find nothing. The user is still told just once.
    CLanguageManager other(Program() + L"-other");
    EXPECT_TRUE(other.SetLanguage(1049, ask));
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(LanguageManagerTest, ListsEnglishThenTheLanguagesOfTheFilesFound) {
    fixtures::WriteText(program + "UKR.txt", "");
    fixtures::WriteText(program + "XYZ.txt", "");      // no language of that name
    fixtures::WriteText(program + "DEU.txt.old", "");  // not a language file
    fixtures::WriteText(folder + "/otherDEU.txt", ""); // another program's
    CLanguageManager manager(Program());
    // English leads without having a file. The empty UKR.txt is listed too, so the file's name
    // decides and not its content.
    EXPECT_EQ(manager.GetLanguages().Languages(), (std::vector<unsigned>{1033, 1031, 1058}));
}

TEST(LanguageNames, LocaleNamesAndAbbreviationsGiveLanguages) {
    struct Case {
        const char* locale;
        unsigned language;
    };
    // A region with a number of its own keeps it, as de_CH does; de_LU gets the number of plain
    // German. Encoding and modifier after the region are ignored, and 0 means no language.
    const Case cases[] = {
        {"de_DE.UTF-8", 1031},
        {"de_CH", 2055},
        {"de_LU.UTF-8", 1031},
        {"de", 1031},
        {"en_GB.UTF-8@euro", 2057},
        {"pt_BR", 1046},
        {"zh_TW", 1028},
        {"C", 0},
        {"POSIX", 0},
        {"", 0},
        {"xx_YY", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageFromLocaleName(c.locale), c.language) << c.locale;
    EXPECT_EQ(GetLanguageAbbreviation(1031), L"DEU");
    EXPECT_EQ(GetLanguageAbbreviation(7), L"DEU"); // the primary language alone
    EXPECT_EQ(GetLanguageAbbreviation(0x7F), L"");
    EXPECT_EQ(LanguageFromAbbreviation(L"deu"), 1031u);
    // The whole string must match: a known abbreviation with a letter added gives 0.
    EXPECT_EQ(LanguageFromAbbreviation(L"DEUX"), 0u);
    EXPECT_EQ(GetLanguageDisplayName(1031), L"Deutsch");
    EXPECT_EQ(GetLanguageDisplayName(1058), L"Ukrainian");
    EXPECT_EQ(GetLanguageDisplayName(9999), L"9999 - ???");
}
