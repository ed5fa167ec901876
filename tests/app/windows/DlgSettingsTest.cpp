/*
 * Runs the settings dialog modally and checks what passes between its controls, the settings store
 * and the language manager. The fixture fills a store with known values before each test; the
 * dialog shows them, and a script running inside the modal loop works the controls and ends with
 * OK or Cancel. After that the tests read the store, the dialog's result and its restart answer.
 * The folder picker is shared by the whole class, so the fixture swaps in its own and puts the
 * previous one back afterwards.
 */
#include "app/windows/DlgSettings.h"
#include "app/GameData.h"
#include "app/LanguageManager.h"
#include "app/StringTable.h"
#include "platform/Registry.h"
#include "tests/fixtures/windows/WindowHarness.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>

namespace {

using fixtures::Click;
using fixtures::FindControl;
using fixtures::TextOf;

// A store with settings of its own, language files beside a program of its own, and a folder picker
// that answers from a list.
class DlgSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string folder = fixtures::MakeTempFolder("settings-dialog");
        program = folder + "/vorlane";
        // The file name is the program path with DEU.txt joined straight on, and each line is an
        // id, a tab and a text. The text of the Ctrl+S option is left out on purpose: the language
        // test relies on it staying English.
        fixtures::WriteText(program + "DEU.txt",
                            "11200\tVorlane-Einstellungen\n11201\tInstallationspfad des Spiels:\n"
                            "11202\t&Durchsuchen...\n11213\tSpeichern\n2351\tDeutsch\n");
        languages = std::make_unique<CLanguageManager>(std::wstring(program.begin(), program.end()));
        // The tests compare against these starting values: this folder, and entry 0 in both
        // language lists.
        data.SetGamePath(L"/games/Dur7");
        data.SetGameLanguage(0);
        data.SetInterfaceLanguage(0);
        // The replacement captures this fixture, so it must not stay installed after the test; the
        // picker it displaces is kept for TearDown.
        previousPicker =
            CDlgSettings::SetFolderPicker([this](wxWindow*, const std::wstring&, std::wstring& folder) {
                // An empty list stands for a user who cancels the picker: the folder is left
                // untouched and false is returned.
                if (picks.empty())
                    return false;
                folder = picks.front();
                // Each answer is used once, so a second Browse needs a second entry in the list.
                picks.erase(picks.begin());
                return true;
            });
    }
    void TearDown() override { CDlgSettings::SetFolderPicker(previousPicker); }

    wxChoice* Combo(CDlgSettings& dialog, int id) { return FindControl<wxChoice>(&dialog, id); }
    bool Checked(CDlgSettings& dialog, int id) { return FindControl<wxCheckBox>(&dialog, id)->GetValue(); }

    // Path and stem without an extension, which the language file's name is built on.
    std::string program;
    std::unique_ptr<CLanguageManager> languages;
    CGameData data;
    // Folders the picker will answer with, first one first; a test fills it before clicking
    // Browse.
    std::vector<std::wstring> picks;
    CDlgSettings::FolderPicker previousPicker;
};

} // namespace

TEST_F(DlgSettingsTest, ShowsTheSettingsOfTheStore) {
    // -1 is how the store holds "<Other>", which the dialog shows as the last entry, index 23.
    data.SetGameLanguage(-1);
    data.SetCtrlSSaves(true);
    data.SetConfirmSave(false);
    CDlgSettings dialog(data, *languages, nullptr);
    fixtures::RunModal(dialog, [&] {
        EXPECT_EQ(dialog.GetTitle(), L"Vorlane Settings");
        EXPECT_EQ(TextOf(&dialog, CDlgSettings::kIdcGamePath), L"/games/Dur7");
        EXPECT_FALSE(FindControl<wxTextCtrl>(&dialog, CDlgSettings::kIdcGamePath)->IsEditable());
        EXPECT_EQ(TextOf(&dialog, CDlgSettings::kIdcBrowse), L"Bro&wse...");
        wxChoice* game = Combo(dialog, CDlgSettings::kIdcGameLanguage);
        // 23 languages, then "<Other>", which is the choice of the store.
        ASSERT_EQ(game->GetCount(), 24u);
        EXPECT_EQ(game->GetString(0), L"English");
        EXPECT_EQ(game->GetString(2), L"Русский");
        EXPECT_EQ(game->GetString(23), L"<Other>");
        EXPECT_EQ(game->GetSelection(), 23);
        wxChoice* ui = Combo(dialog, CDlgSettings::kIdcInterfaceLanguage);
        // English plus the one language file that SetUp wrote.
        ASSERT_EQ(ui->GetCount(), 2u);
        EXPECT_EQ(ui->GetString(0), L"English");
        EXPECT_EQ(ui->GetString(1), L"Deutsch");
        EXPECT_EQ(ui->GetSelection(), 0);
        EXPECT_TRUE(Checked(dialog, CDlgSettings::kIdcCtrlSSaves));
        EXPECT_FALSE(Checked(dialog, CDlgSettings::kIdcConfirmSave));
        fixtures::SaveScreenshot(&dialog, "settings-dialog");
        Click(&dialog, vl::kIdcCancel);
    });
}

TEST_F(DlgSettingsTest, SaveTellsWhetherTheChangeNeedsARestart) {
    struct Case {
        const char* name;
        std::function<void(CDlgSettings&)> change;
        bool restart;
    };
    // The order matters, because the cases share one store and each dialog starts from what the
    // previous one saved. The game language is already 1 when the interface language case opens,
    // so only the interface language differs there.
    const Case cases[] = {
        {"only the Ctrl+S options", [](CDlgSettings& d) { Click(&d, CDlgSettings::kIdcCtrlSSaves); }, false},
        {"nothing", [](CDlgSettings&) {}, false},
        {"game language", [](CDlgSettings& d) { fixtures::Choose(&d, CDlgSettings::kIdcGameLanguage, 1); },
         true},
        {"interface language",
         [](CDlgSettings& d) { fixtures::Choose(&d, CDlgSettings::kIdcInterfaceLanguage, 1); }, true},
        {"the same folder in other letter case", [](CDlgSettings& d) { Click(&d, CDlgSettings::kIdcBrowse); },
         true},
    };
    for (const Case& c : cases) {
        // Set back for each case, since the first one clicks the box and saves it unchecked.
        data.SetCtrlSSaves(true);
        // Only the last case clicks Browse and uses this up. It differs from /games/Dur7 in letter
        // case alone, and that still counts as a change needing a restart.
        picks = {L"/GAMES/dur7"};
        CDlgSettings dialog(data, *languages, nullptr);
        int result = fixtures::RunModal(dialog, [&] {
            c.change(dialog);
            Click(&dialog, vl::kIdcOk);
        });
        EXPECT_EQ(result, vl::kIdcOk) << c.name;
        EXPECT_EQ(dialog.IsRestartNeeded(), c.restart) << c.name;
    }
    // What the cases chose is in the store.
    EXPECT_EQ(data.GetGamePath(), L"/GAMES/dur7");
    EXPECT_EQ(data.GetGameLanguage(), 1);
    EXPECT_EQ(data.GetInterfaceLanguage(), 1);
}

TEST_F(DlgSettingsTest, CancelTakesBackAFolderChosenWithBrowse) {
    picks = {L"/elsewhere"};
    CDlgSettings dialog(data, *languages, nullptr);
    fixtures::RunModal(dialog, [&] {
        Click(&dialog, CDlgSettings::kIdcBrowse);
        EXPECT_EQ(TextOf(&dialog, CDlgSettings::kIdcGamePath), L"/elsewhere");
        // Browse writes the folder to the store at once, before OK, so Cancel has to put the old
        // one back.
        EXPECT_EQ(data.GetGamePath(), L"/elsewhere");
        Click(&dialog, vl::kIdcCancel);
    });
    EXPECT_EQ(data.GetGamePath(), L"/games/Dur7");
    // A cancelled picker changes nothing.
    CDlgSettings again(data, *languages, nullptr);
    // The first dialog used the only entry in picks, so this Browse gets the cancelled answer.
    fixtures::RunModal(again, [&] {
        Click(&again, CDlgSettings::kIdcBrowse);
        EXPECT_EQ(TextOf(&again, CDlgSettings::kIdcGamePath), L"/games/Dur7");
        Click(&again, vl::kIdcOk);
    });
    EXPECT_FALSE(again.IsRestartNeeded());
}

TEST_F(DlgSettingsTest, AnEmptyGameFolderIsRefused) {
    data.SetGamePath(L"");
    // Records the message boxes shown while it lives, so it is made before the click that brings
    // one up.
    fixtures::MessageBoxScript boxes;
    CDlgSettings dialog(data, *languages, nullptr);
    int result = fixtures::RunModal(dialog, [&] {
        Click(&dialog, vl::kIdcOk);
        // A refused OK leaves the modal loop running, so the script must still cancel to let
        // RunModal return.
        EXPECT_TRUE(dialog.IsRunningModal());
        Click(&dialog, vl::kIdcCancel);
    });
    EXPECT_EQ(result, vl::kIdcCancel);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text,
              L"Select Durereda Installation Path.\nVorlane requires access to Game Installation Path.");
}

TEST_F(DlgSettingsTest, SettingsComeBackFromTheProfileAsTheyWereSaved) {
    // The second store below must use the same profile name to find what this one saved.
    ASSERT_TRUE(data.SetProfileName(L"settings-round-trip"));
    picks = {L"/srv/games/Dur 8"};
    CDlgSettings dialog(data, *languages, nullptr);
    fixtures::RunModal(dialog, [&] {
        Click(&dialog, CDlgSettings::kIdcBrowse);
        fixtures::Choose(&dialog, CDlgSettings::kIdcGameLanguage, 23); // <Other>
        fixtures::Choose(&dialog, CDlgSettings::kIdcInterfaceLanguage, 1);
        // One click is expected to leave this option off, while the Ctrl+S option is not touched
        // and is expected to be on after loading.
        Click(&dialog, CDlgSettings::kIdcConfirmSave);
        Click(&dialog, vl::kIdcOk);
    });
    // OK only changes the store in memory; this call writes it to the profile.
    data.SaveSettings();

    fixtures::MessageBoxScript boxes;
    // A separate store, so the values checked can only have come through the profile. Index 23
    // chosen above must arrive as -1 and be shown as 23 again.
    CGameData reloaded;
    ASSERT_TRUE(reloaded.SetProfileName(L"settings-round-trip"));
    reloaded.LoadSettings();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(reloaded.GetGameLanguage(), -1);
    EXPECT_EQ(reloaded.GetInterfaceLanguage(), 1);
    CDlgSettings shown(reloaded, *languages, nullptr);
    fixtures::RunModal(shown, [&] {
        EXPECT_EQ(TextOf(&shown, CDlgSettings::kIdcGamePath), L"/srv/games/Dur 8");
        EXPECT_EQ(Combo(shown, CDlgSettings::kIdcGameLanguage)->GetSelection(), 23);
        EXPECT_EQ(Combo(shown, CDlgSettings::kIdcInterfaceLanguage)->GetSelection(), 1);
        EXPECT_TRUE(Checked(shown, CDlgSettings::kIdcCtrlSSaves));
        EXPECT_FALSE(Checked(shown, CDlgSettings::kIdcConfirmSave));
        Click(&shown, vl::kIdcCancel);
    });
}

TEST_F(DlgSettingsTest, TheInterfaceLanguageChangesTheDialogsTexts) {
    // The language is set before the dialog is made, and a new dialog is made after each switch.
    // Here 1031 selects the German file and 1033 below brings the English texts back.
    ASSERT_TRUE(languages->SetLanguage(1031, {}));
    {
        CDlgSettings german(data, *languages, nullptr);
        fixtures::RunModal(german, [&] {
            EXPECT_EQ(german.GetTitle(), L"Vorlane-Einstellungen");
            EXPECT_EQ(TextOf(&german, CDlgSettings::kIdcBrowse), L"&Durchsuchen...");
            EXPECT_EQ(TextOf(&german, vl::kIdcOk), L"Speichern");
            // Texts the file lacks stay English.
            EXPECT_EQ(TextOf(&german, CDlgSettings::kIdcCtrlSSaves),
                      L"Use 'Ctrl+S' to save changes from anywhere in the Editor.");
            fixtures::SaveScreenshot(&german, "settings-dialog-german");
            Click(&german, vl::kIdcCancel);
        });
    }
    ASSERT_TRUE(languages->SetLanguage(1033, {}));
    CDlgSettings english(data, *languages, nullptr);
    fixtures::RunModal(english, [&] {
        EXPECT_EQ(english.GetTitle(), L"Vorlane Settings");
        EXPECT_EQ(TextOf(&english, vl::kIdcOk), L"Save");
        Click(&english, vl::kIdcCancel);
    });
}

namespace {
using DlgSettingsOn1366 = DlgSettingsTest;
} // namespace

// The alias gives these tests a suite name of their own while keeping the same fixture, so SetUp
// and TearDown run here too.
TEST_F(DlgSettingsOn1366, TheLanguagesArePickedFromTheirListsWithTheKeyboard) {
    CDlgSettings dialog(data, *languages, nullptr);
    // Filled inside the script and checked after the dialog has ended; -1 remains if the script
    // never gets as far as reading the list.
    int chosen = -1;
    std::wstring shown, expected;
    fixtures::RunModal(dialog, [&] {
        // Simulated keys go to whatever has the focus on the screen, so the events are handled
        // here and after each step before the next key is sent.
        fixtures::PumpEvents(200);
        wxChoice* game = Combo(dialog, CDlgSettings::kIdcGameLanguage);
        ASSERT_NE(game, nullptr) << "a list to choose from, not a field to type in";
        game->SetFocus();
        fixtures::PumpEvents(50);
        wxUIActionSimulator input;
        input.Text("x"); // no text can be typed into a choice
        fixtures::PumpEvents(50);
        input.Char(' '); // opens the list
        fixtures::PumpEvents(200);
        // SetUp chose entry 0, so one step down and Return must give entry 1.
        input.Char(WXK_DOWN);
        fixtures::PumpEvents(50);
        input.Char(WXK_RETURN);
        fixtures::PumpEvents(200);
        chosen = game->GetSelection();
        shown = game->GetStringSelection().ToStdWstring();
        expected = game->GetString(1).ToStdWstring();
        Click(&dialog, vl::kIdcCancel);
    });
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(shown, expected);
}
