/*
 * Drives the main windows of the demo games as a user does, with commands, buttons, keys and a
 * simulated mouse, and checks what opens, what is asked and which bytes reach the game's files.
 * Start writes a fresh demo folder and opens the main window; tests that use editors through the
 * store's services also connect a CStoreConnections. Dialogs and message boxes run while the
 * command that opened them is still on the stack, so their scripts and answers are set up
 * beforehand. The saving tests share one path: copy the folder's bytes, edit through the dialogs,
 * apply, press Ctrl+S and compare the folder with the bytes expected.
 */
#include "app/AppObjects.h"
#include "app/DataFileReport.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/LanguageManager.h"
#include "app/OpenWindowList.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/W7Records.h"
#include "app/W8GameStore.h"
#include "app/W8Resources.h"
#include "app/windows/SettingsCommand.h"
#include "browsers/EntityNames.h"
#include "browsers/ItemListModel.h"
#include "browsers/RecordVocabulary.h"
#include "browsers/windows/DlgItemList.h"
#include "browsers/windows/DlgMonsterList.h"
#include "browsers/windows/EditorOpeners.h"
#include "main_windows/windows/DlgMainW7.h"
#include "main_windows/windows/DlgMainW8.h"
#include "main_windows/windows/FakeMainDlg.h"
#include "main_windows/windows/MazeCommand.h"
#include "main_windows/windows/ShellReports.h"
#include "main_windows/windows/StoreConnections.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/Registry.h"
#include "platform/windows/WxMessageBox.h"
#include "render/RenderWindow.h"
#include "render/W83DDeviceManager.h"
#include "render/windows/DlgW83DSettings.h"
#include "render/windows/W83DGLContext.h"
#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/DemoGames.h"
#include "tests/fixtures/OpenGameStore.h"
#include "tests/fixtures/W8DemoImportSamples.h"
#include "tests/fixtures/windows/DesktopWindows.h"
#include "tests/fixtures/windows/LayoutCheck.h"
#include "tests/fixtures/windows/ListRows.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "tests/main_windows/windows/DemoMainWindowTest.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/DlgModifyDieRoll.h"
#include "ui/windows/DlgModifyName.h"
#include "ui/windows/DlgModifyNumber.h"
#include "ui/windows/DlgViewDataFileReports.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ImageViewer.h"
#include "ui/windows/SXButton.h"
#include "w7/editors/windows/DlgW7EditGameInfo.h"
#include "w7/editors/windows/DlgW7EditIncident.h"
#include "w7/editors/windows/DlgW7EditItem.h"
#include "w7/editors/windows/DlgW7EditLoot.h"
#include "w7/editors/windows/DlgW7EditMonster.h"
#include "w7/editors/windows/DlgW7EditSpell.h"
#include "w7/editors/windows/DlgW7EditText.h"
#include "w7/editors/windows/DlgW7EditTextData.h"
#include "w7/editors/windows/DlgW7EditTextStringData.h"
#include "w7/editors/windows/DlgW7ListSpells.h"
#include "w7/editors/windows/DlgW7ModifyItemResist.h"
#include "w7/editors/windows/DlgW7ModifyScriptCmd.h"
#include "w7/editors/windows/DlgW7SelectDataToDelete.h"
#include "w7/editors/windows/DlgW7ViewGameCalculations.h"
#include "w7/editors/windows/W7W6TextTreeCtrl.h"
#include "w7/media/PicFileEditModel.h"
#include "w7/media/TextDatabase.h"
#include "w7/media/W7GameTextSource.h"
#include "w7/media/windows/DlgW7EditPicFile.h"
#include "w7/media/windows/PicEditor.h"
#include "w8/materials/windows/DlgW8ModifyMaterial.h"

#include "w7/media/windows/DlgW6EditPicture.h"
#include "w7/media/windows/DlgW7EditPicture.h"
#include "w7/programs/windows/DlgW7ViewPatches.h"
#include "w8/editors/windows/DlgW8EditEncounterTable.h"
#include "w8/editors/windows/DlgW8EditFact.h"
#include "w8/editors/windows/DlgW8EditItem.h"
#include "w8/editors/windows/DlgW8EditLoot.h"
#include "w8/editors/windows/DlgW8EditMissile.h"
#include "w8/editors/windows/DlgW8EditMonster.h"
#include "w8/editors/windows/DlgW8EditSpell.h"
#include "w8/editors/windows/DlgW8ModifyLootItemEntry.h"
#include "w8/editors/windows/DlgW8ModifyMonsterLootEntry.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/geometry/windows/DlgW8ParamsGenerateMaze.h"
#include "w8/levels/LevelLootRenames.h"
#include "w8/levels/LevelStates.h"
#include "w8/levels/W8EventLinkIndex.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/location/entity_pages/W8LocationObjectsPage.h"
#include "w8/location/entity_pages/windows/DlgW8LocationSky.h"
#include "w8/location/terrain_pages/windows/DlgW8LocationMeshes.h"
#include "w8/location/windows/DlgW8EditLocation.h"
#include "w8/location/windows/DlgW8ModifyLocationObject.h"
#include "w8/location/windows/DlgW8SelectItemAppearance.h"
#include "w8/model_editors/windows/DlgW8Import3DModel.h"
#include "w8/model_editors/windows/DlgW8ModifyAnimObj.h"
#include "w8/model_editors/windows/DlgW8ModifyFirmamentModel.h"
#include "w8/model_editors/windows/DlgW8ModifyITMModel.h"
#include "w8/model_editors/windows/DlgW8ModifyMonModel.h"

#include <gtest/gtest.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/dataview.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/spinbutt.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>

namespace {

using fixtures::DemoGame;
using fixtures::MessageBoxScript;
using fixtures::PressKey;
using fixtures::PumpEvents;
using namespace MainCommand;

// The program's objects with a demo game loaded, and the owner with its main window, as start-up leaves
// them.
class MainWindowTest : public fixtures::DemoMainWindowTest {
protected:
    // With `damage`, the demo game's folder is changed before the game is opened.
    void Start(DemoGame game, const std::function<void(const std::string&)>& damage = {}) {
        // The reports that loading left behind are taken and dropped before the main window
        // exists. Tests that count reports depend on this: ConnectAndDisconnect adds one and
        // expects exactly one.
        StartDemoGame("main-window-", game, damage, [] { TakeDataFileReports(); });
    }

    // The plain frames go first, while the open-window list their destroy handlers use still
    // exists. Their deletion happens in the event rounds of the base class, which closes the
    // dialogs and the main window before it deletes the application objects. References to frames
    // that are already gone are null and are passed over.
    void TearDown() override {
        for (wxFrame* editor : editors)
            if (editor)
                editor->Destroy();
        DemoMainWindowTest::TearDown();
        EXPECT_FALSE(ownerRef) << "the owner goes with the main window";
    }

    // The W8 location editor opened from the main window, on a tab; null when it did not open.
    CDlgW8EditLocation* OpenW8LocationEditorOnTab(int tab) {
        // Needs a W8 game. A helper that returns a value cannot use ASSERT, so every failure
        // becomes null for the caller to assert on; more than one open editor counts as a failure
        // too, because it would be unclear which one was opened.
        if (!main->RunCommand(kLocationEditor))
            return nullptr;
        PumpEvents(200);
        const std::vector<CDlgW8EditLocation*> open = fixtures::OpenWindowsOf<CDlgW8EditLocation>();
        if (open.size() != 1u)
            return nullptr;
        open.front()->ShowTab(tab);
        // The tab's page is looked up by the callers right after this, so the events that showing
        // it caused run first.
        PumpEvents(50);
        return open.front();
    }
    // Null when the current tab holds a page of another class, so a caller learns in one check
    // that both the tab and its page are the expected ones.
    template <class Page> static Page* ShownPage(CDlgW8EditLocation* editor) {
        return dynamic_cast<Page*>(editor->GetPageView(editor->GetCurrentTab()));
    }

    // A modeless editor as the editors register themselves.
    wxFrame* OpenEditor(const wxString& title) {
        // The frame has no parent, so it is a separate top-level window as the editors are, and it
        // enters itself into the open-window list that Ctrl+Tab walks.
        auto* editor = new wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(200, 100));
        GetOpenWindowList()->Add(editor);
        // Destroy events travel up from child windows, so the handler acts only when the frame
        // itself goes. The list may already have been deleted by then, hence the null test, and
        // Skip lets wxWidgets do its own part.
        editor->Bind(wxEVT_DESTROY, [editor](wxWindowDestroyEvent& event) {
            if (event.GetEventObject() == editor && GetOpenWindowList())
                GetOpenWindowList()->Remove(editor);
            event.Skip();
        });
        editor->Show();
        editors.push_back(editor);
        return editor;
    }

    // Makes the game count as changed. Flipping the lowest bit differs from the stored byte
    // whatever that byte is, so the helper also works a second time after a save. Its assertions
    // end this helper and not the test that calls it.
    void ChangeMonster() {
        CGameData& data = *GetGameData();
        const std::size_t size = std::size_t(data.GetRecordSize(W7Table::Monsters));
        std::vector<std::uint8_t> record(data.GetMonster(0), data.GetMonster(0) + size);
        record[0] ^= 1;
        ASSERT_TRUE(data.SetMonsterRecord(0, record.data(), record.size()));
        ASSERT_TRUE(data.HasUnsavedChanges());
    }

    // The spell editor opened with its button of the main window, placed and in front; null when it did
    // not open.
    CDlgW7EditSpell* OpenSpellEditor() {
        // Simulated keys go to the window that has the focus, so the editor must be placed by the
        // desktop before it is raised, and the raise needs time to take effect before a caller
        // types.
        EXPECT_TRUE(fixtures::Click(main, CDlgMainW7::kIdSpellEditor));
        PumpEvents(50);
        const std::vector<CDlgW7EditSpell*> open = fixtures::OpenWindowsOf<CDlgW7EditSpell>();
        EXPECT_EQ(open.size(), 1u);
        if (open.empty())
            return nullptr;
        fixtures::WaitUntilPlaced(open[0]);
        open[0]->Raise();
        PumpEvents(300);
        return open[0];
    }

    wxWindow* Current() const { return static_cast<wxWindow*>(GetOpenWindowList()->GetCurrentWindow()); }

    // Weak references turn null when a frame is destroyed, so tests can ask whether an editor is
    // gone and TearDown does not touch a deleted one.
    std::vector<wxWeakRef<wxFrame>> editors;
};

// Covers the states a command can have in this window: enabled, absent from the menu altogether
// (32815), and refused when it is run although it belongs to the other main window
// (kLocationEditor).
TEST_F(MainWindowTest, W7WindowOpensWithItsCommandsAndOnlyBuiltOnesEnabled) {
    Start(DemoGame::W7Dos);
    ASSERT_NE(dynamic_cast<CDlgMainW7*>(main), nullptr);
    EXPECT_TRUE(main->IsShown());
    EXPECT_EQ(main->GetTitle(), GetGameData()->GetWindowTitle());
    EXPECT_EQ(GetOpenWindowList()->GetMainWindow(), static_cast<wxWindow*>(main));
    for (int id : {kAbout, kSettings, kCheckForUpdate, kW7CheckAndFix, kPatches, kMapEditor})
        EXPECT_TRUE(main->IsCommandEnabled(id)) << id;
    // Editors that are not part of the program yet stay in the menu, disabled, with their buttons.
    EXPECT_TRUE(main->IsCommandEnabled(32805)) << "an image-file editor";
    // A command of another game is taken out of the menu and not merely greyed, which is why this
    // asks for its presence and not for its state.
    EXPECT_FALSE(main->HasMenuCommand(32815)) << "a W6 command";
    EXPECT_TRUE(fixtures::FindControl(main, CDlgMainW7::kIdSavedFilesViewer)->IsEnabled());
    EXPECT_TRUE(fixtures::FindControl(main, CDlgMainW7::kIdIncidentEditor)->IsEnabled());
    EXPECT_TRUE(fixtures::FindControl(main, CDlgMainW7::kIdMonsterEditor)->IsEnabled());
    EXPECT_TRUE(fixtures::FindControl(main, CDlgMainW7::kIdItemEditor)->IsEnabled());
    EXPECT_TRUE(fixtures::FindControl(main, CDlgMainW7::kIdMapEditor)->IsEnabled());
    EXPECT_TRUE(fixtures::FindControl(main, CMainWindowBase::kIdSave)->IsEnabled());
    EXPECT_TRUE(fixtures::FindControl(main, CMainWindowBase::kIdAbout)->IsEnabled());
    EXPECT_EQ(fixtures::TextOf(main, CDlgMainW7::kIdLootEditor), L"&Loot Editor");
    EXPECT_EQ(main->GetMenuBar()->GetMenuLabel(0), L"E&ditors");
    EXPECT_FALSE(main->RunCommand(kLocationEditor)) << "another game's command does not run";
    EXPECT_FALSE(fixtures::SaveScreenshot(main, "main-window-w7").empty());
}

// The buttons and menus of both main windows come from the string table, so an interface language
// replaces them.
namespace {
// `menu` is the position of a top-level menu in the bar, while the entries are found by id, which
// is worked out from the command number. A failure on an entry prints that command.
void ExpectGermanTexts(CMainWindowBase* main, int button, const wchar_t* caption, int menu,
                       const wchar_t* menuLabel, std::vector<std::pair<int, const wchar_t*>> commands) {
    EXPECT_EQ(fixtures::TextOf(main, button), caption);
    wxMenuBar* bar = main->GetMenuBar();
    EXPECT_EQ(bar->GetMenuLabel(menu), menuLabel);
    for (const auto& [command, label] : commands)
        EXPECT_EQ(bar->GetLabel(vl::MenuIdFromCommand(command)), label) << command;
}
} // namespace

TEST_F(MainWindowTest, InGermanTheW7WindowsButtonsAndMenusAreGerman) {
    MessageBoxScript boxes;
    CLanguageManager german;
    // The language is loaded before Start so that the main window is built with its texts. 1031 is
    // the Windows language id of German.
    ASSERT_TRUE(german.SetLanguage(1031, {}));
    Start(DemoGame::W7Dos);
    // In a menu label a single & marks the access key, while "&&" shows as one real ampersand, as
    // in the label of command 33027.
    ExpectGermanTexts(main, CDlgMainW7::kIdLootEditor, L"&Beuteeditor", 0, L"&Editoren",
                      {{kItemEditor, L"&Gegenstandseditor..."}, {33027, L"Verlieswände && -merkmale..."}});
    std::cout << "screenshot: " << fixtures::SaveScreenshot(main, "main-window-w7-german") << "\n";
    // The ASSERT leaves only this lambda, so one editor that does not open is reported and the
    // others are still tried.
    auto shoot = [](auto* editor, const char* name) {
        ASSERT_NE(editor, nullptr) << name;
        std::cout << "screenshot: " << fixtures::SaveScreenshot(editor, name) << "\n";
        editor->DestroyWindow();
        PumpEvents(100);
    };
    shoot(Open<CDlgW7EditItem>(kItemEditor), "item-editor-w7-german");
    shoot(Open<CDlgW7EditMonster>(kMonsterEditor), "monster-editor-w7-german");
    shoot(Open<CDlgW7EditSpell>(kW7SpellEditor), "spell-editor-w7-german");
    shoot(Open<CDlgW7EditIncident>(kIncidentEditor), "incident-editor-w7-german");
    shoot(Open<CDlgW7EditText>(kTextEditor), "text-editor-w7-german");
    // Windows pick up the loaded language without being handed this object, so it reaches beyond
    // the test and is unloaded before the next one starts.
    german.Unload();
}

TEST_F(MainWindowTest, InGermanTheW8WindowsButtonsAndMenusAreGerman) {
    MessageBoxScript boxes;
    CLanguageManager german;
    ASSERT_TRUE(german.SetLanguage(1031, {}));
    Start(DemoGame::W8);
    // The W8 counterpart checks the second top-level menu, at position 1, and one command entry.
    ExpectGermanTexts(main, CDlgMainW8::kIdNpcEditor, L"&NPC-Editor", 1, L"&Texteditoren",
                      {{kCreateMaze, L"&Labyrinth erstellen..."}});
    german.Unload();
}

TEST_F(MainWindowTest, ASubmenuWithNothingToChooseIsGreyed) {
    int submenus = 0;
    // A std::function and not a plain lambda variable, because the walk calls itself for submenus
    // inside submenus.
    std::function<void(wxMenu*)> walk = [&](wxMenu* menu) {
        for (wxMenuItem* item : menu->GetMenuItems()) {
            wxMenu* sub = item->GetSubMenu();
            if (!sub)
                continue;
            // Separators do not count as something to choose. A nested submenu counts through its
            // own entry, and whether that entry has the right state is checked when the walk goes
            // down into it.
            bool anyEnabled = false;
            for (wxMenuItem* entry : sub->GetMenuItems())
                anyEnabled = anyEnabled || (!entry->IsSeparator() && entry->IsEnabled());
            EXPECT_EQ(item->IsEnabled(), anyEnabled) << item->GetItemLabelText();
            ++submenus;
            walk(sub);
        }
    };
    // Every submenu of both windows, built or not: each is greyed exactly when nothing in it can be chosen.
    for (DemoGame game : {DemoGame::W7Dos, DemoGame::W8}) {
        // Before the second game starts, the first window has to be closed and its objects
        // deleted, because Start creates both anew. TearDown does the same for the last game only.
        if (game != DemoGame::W7Dos) {
            mainRef->Close(true);
            PumpEvents(50);
            DeleteAppObjects();
        }
        Start(game);
        wxMenuBar* bar = main->GetMenuBar();
        for (std::size_t i = 0; i < bar->GetMenuCount(); ++i)
            walk(bar->GetMenu(i));
    }
    // Without this the test would pass if the walk had found no submenu at all.
    EXPECT_GT(submenus, 2) << "both windows have submenus";
}

// The open top-level windows of one kind.
using fixtures::OpenWindowsOf;

// OpenWindowsOf returns a vector of its own, so destroying its windows does not disturb the loop.
// The event round afterwards completes the deletions, so a later count starts from none.
template <class Window> void CloseAllOf() {
    for (Window* window : OpenWindowsOf<Window>())
        window->DestroyWindow();
    PumpEvents(20);
}

// The main window's button opens the editor modeless on record 0, and the opener other windows use runs it
// modally on the given record.
template <class Editor>
void ExpectButtonAndModalOpener(CMainWindowBase* main, int button, int recordIdControl,
                                const char* screenshot, const std::function<void(int, wxWindow*)>& open,
                                int record) {
    // The connection comes first because `open` reaches its editor through the store's services.
    // Closing leftovers then makes the count of exactly one window mean that this click opened it.
    CStoreConnections connections;
    connections.Connect(*GetGameData());
    CloseAllOf<Editor>();
    ASSERT_TRUE(fixtures::Click(main, button));
    PumpEvents(50);
    ASSERT_EQ(OpenWindowsOf<Editor>().size(), 1u);
    Editor* editor = OpenWindowsOf<Editor>()[0];
    EXPECT_EQ(fixtures::TextOf(editor, recordIdControl), L"0");
    EXPECT_FALSE(fixtures::SaveScreenshot(editor, screenshot).empty());
    // The modeless editor is closed before the modal one runs, so the text read next can come only
    // from the editor that `open` shows.
    CloseAllOf<Editor>();
    std::wstring shown;
    auto modal = fixtures::WhenModal<Editor>([&](Editor& e) {
        shown = fixtures::TextOf(&e, recordIdControl);
        fixtures::Click(&e, vl::kIdcCancel);
    });
    // The call returns after the script has cancelled the dialog, so `shown` is filled by now; had
    // no editor appeared it would still be empty and differ from the record number.
    open(record, main);
    EXPECT_EQ(shown, std::to_wstring(record));
    connections.Disconnect(GetGameData());
}

TEST_F(MainWindowTest, W7ItemAndMonsterListsOpenFromTheirCommandsAndButtons) {
    Start(DemoGame::W7Dos);
    // The game's own words, as the program connects them, so the lists show what a user sees.
    CGameData& data = *GetGameData();
    // These calls make by hand the part of the store's connections that the texts of the lists
    // need. ConnectServices stands last, when the text source, vocabulary and names are installed.
    InstallW7GameTextSource(data);
    GetTextHelper()->LoadStringArrays(data);
    InstallTextHelperVocabulary(data.Services(), *GetTextHelper());
    InstallStoreEntityNames(data);
    data.ConnectServices();

    for (int id : {kItemList, kMonsterList})
        EXPECT_TRUE(main->IsCommandEnabled(id)) << id;
    for (int id : {CDlgMainW7::kIdItemList, CDlgMainW7::kIdMonsterList})
        EXPECT_TRUE(fixtures::FindControl(main, id)->IsEnabled()) << id;

    // Each use opens another list.
    ASSERT_TRUE(fixtures::Click(main, CDlgMainW7::kIdItemList));
    EXPECT_TRUE(main->RunCommand(kItemList));
    ASSERT_TRUE(fixtures::Click(main, CDlgMainW7::kIdMonsterList));
    PumpEvents(20);
    const std::vector<CDlgItemList*> items = OpenWindowsOf<CDlgItemList>();
    const std::vector<CDlgMonsterList*> monsters = OpenWindowsOf<CDlgMonsterList>();
    ASSERT_EQ(items.size(), 2u);
    ASSERT_EQ(monsters.size(), 1u);
    // The two kinds of list share the CDlgRecordList base, so what follows is checked in the same
    // way for all three windows.
    const std::vector<CDlgRecordList*> lists{items[0], items[1], monsters[0]};
    for (CDlgRecordList* list : lists) {
        EXPECT_TRUE(GetOpenWindowList()->Contains(list));
        EXPECT_GT(list->GetList()->GetItemCount(), 0);
    }
    EXPECT_FALSE(fixtures::SaveScreenshot(items[0], "item-list-w7").empty());
    EXPECT_FALSE(fixtures::SaveScreenshot(monsters[0], "monster-list-w7").empty());
    // Each opens showing twenty rows and its columns, as many as the screen's width allows.
    for (CDlgRecordList* list : lists) {
        CExtListCtrl* rows = list->GetList();
        // The row height is measured, because it depends on the font and theme of the machine the
        // test runs on.
        const wxRect first =
            rows->GetItemRect(static_cast<wxDataViewVirtualListModel*>(rows->GetModel())->GetItem(0));
        ASSERT_GT(first.height, 0);
        // Twenty rows and one row height more, which leaves room for the column titles.
        EXPECT_GE(rows->GetClientSize().y, 21 * first.height) << list->GetTitle();
        int columns = 0;
        for (int column = 0; column < rows->GetListColumnCount(); ++column)
            columns += rows->GetColumnWidth(column);
        // The columns may be wider than the screen; in that case it is enough that the window is
        // as wide as the work area.
        EXPECT_GE(list->GetSize().x, std::min(columns, list->GetWorkArea().width)) << list->GetTitle();
    }

    CloseAllOf<CDlgItemList>();
    CloseAllOf<CDlgMonsterList>();
}

// The names of the service slots that hold something.
std::set<std::string> FilledSlots(const GameDataServices& s) {
    // Each slot is tested in the way its type allows: functions by whether they hold a target,
    // containers by being empty, the level states by whether their weak pointer has expired. A
    // slot added to GameDataServices needs a line here too, or a leftover in it would pass the
    // disconnect checks unnoticed.
    const std::pair<const char*, bool> slots[] = {
        {"settingsDialog", bool(s.settingsDialog)},
        {"askUnsavedChanges", bool(s.askUnsavedChanges)},
        {"showDataFileReports", bool(s.showDataFileReports)},
        {"setLootName", bool(s.setLootName)},
        {"setMapName", bool(s.setMapName)},
        {"clearMap", bool(s.clearMap)},
        {"deleteUserTexts", bool(s.deleteUserTexts)},
        {"writeTexts", bool(s.writeTexts)},
        {"reloadTextFonts", bool(s.reloadTextFonts)},
        {"gameTablesDirty", bool(s.gameTablesDirty)},
        {"saveGameTables", bool(s.saveGameTables)},
        {"reportGameTablesPending", bool(s.reportGameTablesPending)},
        {"applyPatch", bool(s.applyPatch)},
        {"isPatchApplied", bool(s.isPatchApplied)},
        {"gameTexts", bool(s.gameTexts)},
        {"userFilesDirty", bool(s.userFilesDirty)},
        {"saveUserFiles", bool(s.saveUserFiles)},
        {"entityNames", bool(s.entityNames)},
        {"vocabulary", bool(s.vocabulary)},
        {"pictureWeaponSkill", bool(s.pictureWeaponSkill)},
        {"w8ItemPicture", bool(s.w8ItemPicture)},
        {"monsterInternalUsage", bool(s.monsterInternalUsage)},
        {"w8LocationDetails", bool(s.w8LocationDetails)},
        {"w8SkyList", bool(s.w8SkyList)},
        {"editorOpeners", !s.editorOpeners.empty()},
        {"gameIcon", bool(s.gameIcon)},
        {"itemIcon", bool(s.itemIcon)},
        {"itemPictureName", bool(s.itemPictureName)},
        {"gameStringCodec", s.gameStringCodec.toText || s.gameStringCodec.toStored},
        {"iconFontEditor", bool(s.iconFontEditor)},
        {"w8ItemAppearancePicker", bool(s.w8ItemAppearancePicker)},
        {"w8ModelImporter", bool(s.w8ModelImporter)},
        {"w8LevelStates", !s.w8LevelStates.expired()},
        {"w8EventLinks", s.w8EventLinks.index || s.w8EventLinks.builtFor},
        {"w8LocationEditors", !s.w8LocationEditors.empty()},
        {"testAnswers", s.testAnswers.variableLinkMenu || s.testAnswers.randomEffectDialog},
    };
    // A set makes the later comparison independent of the order of the table, and a failed
    // comparison prints the names of the slots.
    std::set<std::string> filled;
    for (const auto& [name, set] : slots)
        if (set)
            filled.insert(name);
    return filled;
}

// What the program connects to the store is read through the store's services; disconnecting empties
// every slot (the store keeps only its own text actions) and the record texts and openers stop reading it.
class StoreServicesTest : public MainWindowTest {
protected:
    // `expected` names slots that must be filled while connected, and others may be filled as
    // well. After the disconnect the test is strict: the filled slots must be exactly the two that
    // remain with the store.
    void ConnectAndDisconnect(DemoGame game, const std::vector<const char*>& expected) {
        Start(game);
        CGameData& data = *GetGameData();
        CStoreConnections connections;
        connections.Connect(data);
        // The addresses are compared: the functions that read ConnectedServices must see the
        // services of this very store and not a copy.
        EXPECT_EQ(&ConnectedServices(), &data.Services());
        // A W8 game's event-link index is built on first use and kept with the game.
        EXPECT_EQ(GetW8EventLinkIndex() != nullptr, data.IsW8());
        // Taken after the event-link index was asked for, because that first use is what fills the
        // w8EventLinks slot. Read earlier, the slot would be missing from the set.
        const std::set<std::string> connected = FilledSlots(data.Services());
        for (const char* slot : expected)
            EXPECT_TRUE(connected.count(slot)) << slot;
        EXPECT_NE(GetEntityName(0, kEntityItem).find(L"{id 0}"), std::wstring::npos);
        EXPECT_FALSE(VocabularyWord(VocabularyList::ItemType, 0).empty());
        // What the store keeps for the windows goes with the connection too.
        AddDataFileReport(true, kReportActionWrite, L"scenario.dbs", L"Items");
        // One report means that loading left none behind, since Start had taken those.
        EXPECT_EQ(data.Services().dataFileReports.size(), 1u);
        // The start of the races is moved by 5 so that the comparison after the disconnect can
        // prove a reset; an untouched value would equal the default anyway.
        data.Services().w8StringRoles[kRoleRaces] += 5;

        connections.Disconnect(&data);
        EXPECT_EQ(FilledSlots(data.Services()), (std::set<std::string>{"deleteUserTexts", "writeTexts"}));
        EXPECT_TRUE(data.Services().dataFileReports.empty());
        EXPECT_EQ(data.Services().w8StringRoles, DefaultW8StringRoleStarts());
        // The services object in use is now another one, so a function that still asks gets empty
        // slots and does not reach into this store.
        EXPECT_NE(&ConnectedServices(), &data.Services());
        // With no store to ask, the name falls back to a fixed text but keeps the id, and the
        // vocabulary answers with an empty word; neither call may fail.
        EXPECT_EQ(GetEntityName(0, kEntityItem), L"<Invalid Entity> {id 0}");
        EXPECT_EQ(VocabularyWord(VocabularyList::ItemType, 0), L"");
        EXPECT_FALSE(HasEditorOpener(kEntityItem));
    }
};

TEST_F(StoreServicesTest, DisconnectingAW7StoreEmptiesEverySlot) {
    ConnectAndDisconnect(DemoGame::W7Dos,
                         {"askUnsavedChanges", "showDataFileReports", "entityNames", "vocabulary", "gameIcon",
                          "itemPictureName", "userFilesDirty", "isPatchApplied", "pictureWeaponSkill",
                          "monsterInternalUsage", "clearMap", "gameTexts", "itemIcon", "gameStringCodec",
                          "editorOpeners", "iconFontEditor"});
}

TEST_F(StoreServicesTest, DisconnectingAW8StoreEmptiesEverySlot) {
    ConnectAndDisconnect(DemoGame::W8,
                         {"askUnsavedChanges", "showDataFileReports", "entityNames", "vocabulary", "gameIcon",
                          "itemPictureName", "w8ItemPicture", "userFilesDirty", "w8ItemAppearancePicker",
                          "w8ModelImporter", "w8LevelStates", "w8EventLinks"});
}

// Tab 7 is the terrain page. Its rows are compared with the meshes of the level the editor has
// loaded, so every mesh must have its row.
TEST_F(MainWindowTest, W8LocationEditorListsTheTerrainMeshes) {
    Start(DemoGame::W8);
    CStoreConnections connections;
    connections.Connect(*GetGameData());
    CDlgW8EditLocation* editor = OpenW8LocationEditorOnTab(7);
    ASSERT_NE(editor, nullptr);
    W8LocationPageController* terrain = editor->GetPage(7);
    ASSERT_NE(terrain, nullptr) << "the Terrain tab is there";
    EXPECT_EQ(terrain->GetEntityKind(), 15);
    EXPECT_EQ(terrain->Rows().size(), editor->GetPVL().Meshes().size());
    // The editor is closed while the services it was opened with are still connected.
    CloseAllOf<CDlgW8EditLocation>();
    connections.Disconnect(GetGameData());
}

TEST_F(MainWindowTest, W8TerrainTabAddsAMeshFromTheModelImporter) {
    Start(DemoGame::W8);
    CStoreConnections connections;
    connections.Connect(*GetGameData());
    CDlgW8EditLocation* editor = OpenW8LocationEditorOnTab(7);
    ASSERT_NE(editor, nullptr);
    auto* meshes = ShownPage<CDlgW8LocationMeshes>(editor);
    ASSERT_NE(meshes, nullptr) << "the Terrain tab has its page";
    const std::size_t before = editor->GetPVL().Meshes().size();
    // The weld distance is taken as offered.
    CDlgW8Import3DModel::Prompts prompts = CDlgW8Import3DModel::DefaultPrompts();
    // Starts from the default prompts and replaces one: returning true without touching the float
    // reference accepts the offered distance, so no dialog has to be answered.
    prompts.decimal = [](wxWindow*, float&, float, float, unsigned) { return true; };
    // The prompts belong to the class and not to one dialog, so the earlier ones are kept here and
    // put back after the run; otherwise later tests would use this replacement.
    const CDlgW8Import3DModel::Prompts previous = CDlgW8Import3DModel::SetPrompts(prompts);
    bool shown = false;
    // The script is ready before the command, because the importer runs modally inside RunCommand.
    // It loads the sample and presses the button that hands the result to the page that called.
    auto script = fixtures::WhenModal<CDlgW8Import3DModel>([&](CDlgW8Import3DModel& importer) {
        shown = true;
        importer.ImportFile(
            vl::Utf8ToWide(gameFolder + "/" + fixtures::kW8ImportSamplesFolder + "/crate.obj"));
        fixtures::Click(&importer, CDlgW8Import3DModel::kIdcCreateForCaller);
    });
    meshes->RunCommand(CDlgW8LocationMeshes::kCmdFromObj);
    CDlgW8Import3DModel::SetPrompts(previous);
    PumpEvents(50);
    // Tells an importer that never opened from one that opened and added nothing.
    EXPECT_TRUE(shown);
    EXPECT_EQ(editor->GetPVL().Meshes().size(), before + 1) << "the crate is a new mesh";
    CloseAllOf<CDlgW8EditLocation>();
    connections.Disconnect(GetGameData());
}

TEST_F(MainWindowTest, W8LocationEditorsSkyTabOpensTheFirmamentDialog) {
    Start(DemoGame::W8);
    CStoreConnections connections;
    connections.Connect(*GetGameData());
    CDlgW8EditLocation* editor = OpenW8LocationEditorOnTab(14);
    ASSERT_NE(editor, nullptr);
    auto* sky = ShownPage<CDlgW8LocationSky>(editor);
    ASSERT_NE(sky, nullptr) << "the Sky tab has its page";
    bool opened = false;
    // A face count above zero shows that the dialog has loaded a model and is not just an empty
    // window. Cancel leaves the level as it was.
    auto script = fixtures::WhenModal<CDlgW8ModifyFirmamentModel>([&](CDlgW8ModifyFirmamentModel& dialog) {
        opened = dialog.Edit().FaceCount() > 0;
        fixtures::Click(&dialog, vl::kIdcCancel);
    });
    ASSERT_TRUE(fixtures::Click(sky, CDlgW8LocationSky::kIdcModifyFirmament));
    EXPECT_TRUE(opened);
    CloseAllOf<CDlgW8EditLocation>();
    connections.Disconnect(GetGameData());
}

TEST_F(MainWindowTest, W8ObjectDialogShowsTheObjectsModelOnIts3DObjectTab) {
    Start(DemoGame::W8);
    CStoreConnections connections;
    connections.Connect(*GetGameData());
    CDlgW8EditLocation* editor = OpenW8LocationEditorOnTab(5);
    ASSERT_NE(editor, nullptr);
    auto* objects = dynamic_cast<W8LocationObjectsPage*>(editor->GetPage(5));
    ASSERT_NE(objects, nullptr) << "the Dynamic Objects tab is there";
    ASSERT_FALSE(objects->Rows().empty());
    // Stays 0 both when the model page has another class and when it lists no faces, so the one
    // check at the end covers the two.
    int faces = 0;
    {
        auto script =
            fixtures::WhenModal<CDlgW8ModifyLocationObject>([&](CDlgW8ModifyLocationObject& dialog) {
                if (auto* page = dynamic_cast<CDlgW8ModifyAnimObj*>(dialog.GetModelPage()))
                    faces = page->GetList(CDlgW8ModifyAnimObj::kIdcFaces)->GetItemCount();
                // Position 1 is the 3D Object tab; it is selected only for the screenshot, as the
                // faces have been counted before.
                dialog.GetTabs()->SetSelection(1);
                PumpEvents(100);
                std::cout << "screenshot: "
                          << fixtures::SaveScreenshot(&dialog, "location-object-3d-object-tab") << "\n";
                fixtures::Click(&dialog, vl::kIdcCancel);
            });
        objects->ModifyObject(0);
    }
    EXPECT_GT(faces, 0) << "the object's faces are listed on the 3D Object tab";
    CloseAllOf<CDlgW8EditLocation>();
    connections.Disconnect(GetGameData());
}

// Here the importer is modeless, so it is driven directly from the test, while the material editor
// it opens is modal and needs a script.
TEST_F(MainWindowTest, W8ModelImporterEditsAMaterialInTheMaterialEditor) {
    Start(DemoGame::W8);
    CStoreConnections connections;
    connections.Connect(*GetGameData());
    ASSERT_TRUE(main->RunCommand(kImportObj));
    PumpEvents(100);
    ASSERT_EQ(OpenWindowsOf<CDlgW8Import3DModel>().size(), 1u);
    CDlgW8Import3DModel* importer = OpenWindowsOf<CDlgW8Import3DModel>().front();
    // The weld distance is taken as offered.
    CDlgW8Import3DModel::Prompts prompts = CDlgW8Import3DModel::DefaultPrompts();
    prompts.decimal = [](wxWindow*, float&, float, float, unsigned) { return true; };
    const CDlgW8Import3DModel::Prompts previous = CDlgW8Import3DModel::SetPrompts(prompts);
    importer->ImportFile(vl::Utf8ToWide(gameFolder + "/" + fixtures::kW8ImportSamplesFolder + "/crate.obj"));
    CDlgW8Import3DModel::SetPrompts(previous);
    PumpEvents(100);
    EXPECT_TRUE(IsDlgItemEnabled(importer, CDlgW8Import3DModel::kIdcModifyMaterial));
    auto* list = fixtures::FindControl<CExtListCtrl>(importer, CDlgW8Import3DModel::kIdcMaterials);
    ASSERT_GE(list->GetItemCount(), 2);
    // List row 1 is taken as material 1 of the working model; the comparison at the end relies on
    // the two indexes agreeing.
    list->SelectItem(1);
    // A copy, taken before the edit: a reference would follow the change and compare equal to
    // itself.
    const W8Material before = importer->Model().Working().materials[1];
    std::wstring folder;
    auto script = fixtures::WhenModal<CDlgW8ModifyMaterial>([&](CDlgW8ModifyMaterial& dialog) {
        folder = dialog.Form().Folder();
        fixtures::Click(&dialog, CDlgW8ModifyMaterial::kIdcGlossy);
        EXPECT_FALSE(fixtures::SaveScreenshot(&dialog, "importer-modify-material").empty());
        fixtures::Click(&dialog, vl::kIdcOk);
    });
    // The click returns when the material dialog has been closed with OK, and the changed material
    // must then be in the importer's model.
    fixtures::Click(importer, CDlgW8Import3DModel::kIdcModifyMaterial);
    PumpEvents(50);
    EXPECT_EQ(folder, importer->Model().Working().sourceFolder)
        << "the textures are looked for beside the model";
    EXPECT_FALSE(importer->Model().Working().materials[1].Bytes() == before.Bytes()) << "the edit came back";
    CloseAllOf<CDlgW8Import3DModel>();
    connections.Disconnect(GetGameData());
}

TEST_F(MainWindowTest, PatchesOpensThePatchManagerOnTheGamesPrograms) {
    Start(DemoGame::W6);
    ASSERT_TRUE(main->IsCommandEnabled(kPatches));
    CStoreConnections connections;
    connections.Connect(*GetGameData());
    std::vector<int> shown;
    // The ids are collected row by row, so the check demands exactly one patch in the list, number
    // 13, and not merely that it occurs.
    auto script = fixtures::WhenModal<CDlgW7ViewPatches>([&](CDlgW7ViewPatches& dialog) {
        for (int row = 0; row < dialog.GetModel().RowCount(); ++row)
            shown.push_back(dialog.GetModel().GetRow(row).id);
        fixtures::Click(&dialog, vl::kIdcCancel);
    });
    EXPECT_TRUE(main->RunCommand(kPatches));
    EXPECT_EQ(shown, std::vector<int>{13}) << "the demo executable carries the entity kind check";
    connections.Disconnect(GetGameData());
}

// The W8 window does the process's 3D set-up while idle once it was painted, a short part at a time, so the
// first location editor opens without it; the window answers a command meanwhile.
TEST_F(MainWindowTest, W8WindowPrepares3DWhileIdle) {
    Start(DemoGame::W8);
    auto* w8 = dynamic_cast<CDlgMainW8*>(main);
    ASSERT_NE(w8, nullptr);
    // Run right after Start, while the set-up may still be under way, so the command has to work
    // without waiting for it.
    EXPECT_TRUE(main->RunCommand(kLocationEditor));
    PumpEvents(200);
    ASSERT_EQ(OpenWindowsOf<CDlgW8EditLocation>().size(), 1u);
    CDlgW8EditLocation* editor = OpenWindowsOf<CDlgW8EditLocation>().front();
    ASSERT_NE(editor->GetRenderWindow(), nullptr);
    fixtures::SaveScreenshot(editor, "location-editor-opened-while-the-main-window-prepares-3d");
    // A render window alone does not prove much; a drawn frame shows that the editor obtained a
    // working 3D context.
    EXPECT_TRUE(editor->GetRenderWindow()->FrameDrawn());
    CloseAllOf<CDlgW8EditLocation>();
    // Gives the set-up at most 100 rounds of 50 milliseconds, about five seconds, and stops as
    // soon as it is done. The check after the loop tells a finished set-up from one that ran out
    // of time.
    for (int i = 0; i < 100 && w8->IsPreparing3D(); ++i)
        PumpEvents(50);
    EXPECT_FALSE(w8->IsPreparing3D());
    EXPECT_NE(W83DGLContext::Get().Context(), nullptr);
}

// 3D Settings chosen while the idle set-up holds its own view can still be saved: the set-up gives way.
TEST_F(MainWindowTest, The3DSettingsCanBeSavedWhileTheW8WindowPrepares3D) {
    // One idle round at a time, so that the set-up is caught holding its view.
    StartDemoGame(
        "main-window-", DemoGame::W8, {}, [] { TakeDataFileReports(); }, 0);
    auto* w8 = dynamic_cast<CDlgMainW8*>(main);
    ASSERT_NE(w8, nullptr);
    // The wait ends when the set-up holds its view, when it has already finished, or after ten
    // seconds, so a set-up that stands still cannot hang the run. The two assertions after the
    // loop say which of these happened.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (w8->IsPreparing3D() && GetW83DDeviceManagerGL().GetUserCount() == 0 &&
           std::chrono::steady_clock::now() < end) {
        PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Both conditions are needed for the test to mean anything: the set-up must be unfinished and
    // must be using the device at the moment the settings are opened.
    ASSERT_TRUE(w8->IsPreparing3D());
    ASSERT_GT(GetW83DDeviceManagerGL().GetUserCount(), 0) << "the set-up's own view";
    bool okEnabled = false;
    auto script = fixtures::WhenModal<CDlgW83DSettings>([&](CDlgW83DSettings& dialog) {
        // The state of OK is recorded first and then decides which button is pressed, so the
        // dialog ends either way and the result is judged outside it.
        okEnabled = dialog.FindWindow(vl::kIdcOk)->IsEnabled();
        fixtures::Click(&dialog, okEnabled ? vl::kIdcOk : vl::kIdcCancel);
    });
    EXPECT_TRUE(main->RunCommand(k3DSettings));
    EXPECT_TRUE(okEnabled) << "the settings were shown as in use";
    // Opening and saving the settings has to end the set-up; it must not start again with the view
    // it gave up.
    EXPECT_FALSE(w8->IsPreparing3D());
}

TEST_F(MainWindowTest, W8WindowOpensWithLevelNamesAndItsTools) {
    Start(DemoGame::W8);
    ASSERT_NE(dynamic_cast<CDlgMainW8*>(main), nullptr);
    for (int id : {kAbout, kSettings, kW8CheckAndFix, kTutorial})
        EXPECT_TRUE(main->IsCommandEnabled(id)) << id;
    EXPECT_TRUE(main->IsCommandEnabled(kNpcEditor));
    for (int id : {kEntityViewer, kModelManager})
        EXPECT_TRUE(main->HasMenuCommand(id) && main->IsCommandEnabled(id)) << id;
    // Each of the three importer commands opens a modeless importer for its kind of file.
    for (auto [id, title] : {std::pair{kImport3ds, L"3DS Model Importer"},
                             std::pair{kImportMilkShape, L"MS3D (Milkshape) Model Importer"},
                             std::pair{kImportObj, L"OBJ (Wavefront) Model Importer"}}) {
        // The importer's title differs for the three commands, which is how the test knows that
        // each opened the one for its own file format.
        ASSERT_TRUE(main->IsCommandEnabled(id)) << id;
        EXPECT_TRUE(main->RunCommand(id));
        PumpEvents(100);
        ASSERT_EQ(OpenWindowsOf<CDlgW8Import3DModel>().size(), 1u);
        EXPECT_EQ(OpenWindowsOf<CDlgW8Import3DModel>().front()->GetTitle(), title);
        EXPECT_TRUE(GetOpenWindowList()->Contains(OpenWindowsOf<CDlgW8Import3DModel>().front()));
        // Closed in every round, because the next one again expects exactly one importer.
        CloseAllOf<CDlgW8Import3DModel>();
    }
    // The Location Editor opens modeless on the location viewed last (the first one at first).
    ASSERT_TRUE(main->IsCommandEnabled(kLocationEditor));
    EXPECT_TRUE(main->RunCommand(kLocationEditor));
    PumpEvents(200);
    ASSERT_EQ(OpenWindowsOf<CDlgW8EditLocation>().size(), 1u);
    EXPECT_EQ(OpenWindowsOf<CDlgW8EditLocation>().front()->GetLocation(), 0);
    EXPECT_TRUE(GetOpenWindowList()->Contains(OpenWindowsOf<CDlgW8EditLocation>().front()));
    CloseAllOf<CDlgW8EditLocation>();
    // Setup > 3D Settings opens its dialog.
    {
        bool shown = false;
        // The block keeps this script to the one command it is meant for. Cancel leaves the 3D
        // settings unchanged.
        auto script = fixtures::WhenModal<CDlgW83DSettings>([&](CDlgW83DSettings& dialog) {
            shown = true;
            fixtures::Click(&dialog, vl::kIdcCancel);
        });
        EXPECT_TRUE(main->RunCommand(k3DSettings));
        EXPECT_TRUE(shown);
    }
    // Menu entries are found by a menu id worked out from the command number, as in
    // ExpectGermanTexts.
    wxMenuItem* level = main->GetMenuBar()->FindItem(vl::MenuIdFromCommand(kLevelMessagesFirst));
    ASSERT_NE(level, nullptr);
    EXPECT_NE(level->GetItemLabelText(), L".");
    EXPECT_NE(level->GetItemLabelText().Find(L"Level Group Messages"), wxNOT_FOUND);
    auto* picture = fixtures::FindControl<CImageViewer>(main, CDlgMainW8::kIdPicture);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->HasPicture()) << "the demo has loading screens";
    EXPECT_FALSE(fixtures::FindControl(main, CDlgMainW8::kIdImageChanger)->IsShown());
    EXPECT_TRUE(fixtures::FindControl(main, CDlgMainW8::kIdTutorial)->IsEnabled());

    // The tutorial is installed beside the program and opened in the desktop's viewer.
    MessageBoxScript boxes;
    std::vector<std::wstring> viewed;
    // Records the path instead of starting a program on the desktop. Returning true reports that
    // the document was shown, so a message box afterwards would be an error of the command itself.
    auto previous = CDlgMainW8::SetDocumentViewer([&](const std::wstring& path) {
        viewed.push_back(path);
        return true;
    });
    EXPECT_TRUE(main->RunCommand(kTutorial));
    CDlgMainW8::SetDocumentViewer(previous);
    EXPECT_TRUE(boxes.shown.empty());
    ASSERT_EQ(viewed.size(), 1u);
    EXPECT_EQ(viewed[0], CDlgMainW8::TutorialPath());
    // The path alone could point nowhere, so the page is opened and read; a missing file gives an
    // empty text and the search for the heading fails.
    std::ifstream page(vl::WideToUtf8(viewed[0]));
    const std::string html((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
    EXPECT_NE(html.find("<h1>Vorlane: a first tour</h1>"), std::string::npos);
    EXPECT_FALSE(fixtures::SaveScreenshot(main, "main-window-w8").empty());

    // The record browsers open from the Lists menu and join the open windows.
    const std::size_t before = GetOpenWindowList()->GetWindows().size();
    // The number of open windows is compared with the count taken just before, so it does not
    // matter what else is on the list.
    EXPECT_TRUE(main->RunCommand(kNpcList));
    EXPECT_TRUE(main->RunCommand(kSpellList));
    EXPECT_TRUE(main->RunCommand(kItemList));
    EXPECT_TRUE(main->RunCommand(kMonsterList));
    fixtures::PumpEvents();
    EXPECT_EQ(GetOpenWindowList()->GetWindows().size(), before + 4);
    EXPECT_EQ(OpenWindowsOf<CDlgItemList>().size(), 1u);
    EXPECT_EQ(OpenWindowsOf<CDlgMonsterList>().size(), 1u);
    CloseAllOf<CDlgItemList>();
    CloseAllOf<CDlgMonsterList>();
}

// The third argument of PressKey is Ctrl and the fourth Shift. After each key the current window
// of the open-window list is checked, and not the desktop focus.
TEST_F(MainWindowTest, CtrlTabCyclesTheEditorsAndCtrlMBringsTheMainWindow) {
    Start(DemoGame::W7Dos);
    PressKey(main, WXK_TAB, true);
    EXPECT_EQ(Current(), main) << "alone, the main window stays";
    wxFrame* a = OpenEditor(L"A");
    wxFrame* b = OpenEditor(L"B");
    // Opening two frames may have moved the current window, so the cycle is given a fixed starting
    // point.
    GetOpenWindowList()->SetCurrent(a);
    PressKey(a, WXK_TAB, true);
    EXPECT_EQ(Current(), b);
    PressKey(b, WXK_TAB, true);
    EXPECT_EQ(Current(), a) << "the main window is skipped";
    // Going back from A would reach the main window next in the ring; it is skipped, so the step
    // ends on B.
    PressKey(a, WXK_TAB, true, true);
    EXPECT_EQ(Current(), b) << "Ctrl+Shift+Tab wraps past the main window";
    PressKey(b, 'M', true);
    EXPECT_EQ(Current(), main);
    // From the main window Ctrl+Tab goes to the first editor again, although B was the last one
    // used.
    PressKey(main, WXK_TAB, true);
    EXPECT_EQ(Current(), a);
}

// No report services are installed here, so the question comes as a plain message box. The same
// question in the report dialog has a test of its own further down.
TEST_F(MainWindowTest, CtrlSSavesWithAndWithoutConfirmation) {
    Start(DemoGame::W7Dos);
    ChangeMonster();
    {
        // The first Ctrl+S is answered with No and must leave the change pending; the next answer
        // is given afterwards, so the second Ctrl+S can save the same change.
        MessageBoxScript boxes({vl::kIdNo});
        PressKey(main, 'S', true);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_TRUE(GetGameData()->HasUnsavedChanges());
        boxes.Answer(vl::kIdYes);
        PressKey(main, 'S', true);
        EXPECT_FALSE(GetGameData()->HasUnsavedChanges());
    }
    GetGameData()->SetConfirmSave(false);
    ChangeMonster();
    // A script without answers: were a question still asked, it would be recorded and the
    // emptiness checks would fail.
    MessageBoxScript boxes;
    PressKey(main, 'S', true);
    EXPECT_FALSE(GetGameData()->HasUnsavedChanges());
    EXPECT_TRUE(boxes.shown.empty());
    // Pressed again straight after the save, when there is nothing pending.
    PressKey(main, 'S', true);
    EXPECT_TRUE(boxes.shown.empty()) << "nothing to save: no message";
}

// Ctrl+S pressed in an editor asks over that editor: the question belongs to it and is stacked above it.
TEST_F(MainWindowTest, CtrlSInAnEditorAsksOverTheEditor) {
    Start(DemoGame::W7Dos);
    // Puts the report dialog in the place of the message box, so the question is a window whose
    // parent and place on the desktop can be read.
    InstallReportServices(*GetGameData());
    ChangeMonster();
    ASSERT_TRUE(fixtures::Click(main, CDlgMainW7::kIdSpellEditor));
    PumpEvents(50);
    ASSERT_EQ(OpenWindowsOf<CDlgW7EditSpell>().size(), 1u);
    CDlgW7EditSpell* editor = OpenWindowsOf<CDlgW7EditSpell>()[0];
    fixtures::WaitUntilPlaced(editor);
    editor->Raise();
    PumpEvents(200);
    wxWindow* owner = nullptr;
    // Starts at -1 so that a script that never ran cannot pass for a real place.
    int reportPlace = -1, editorPlace = -1;
    auto report = fixtures::WhenModal<CDlgViewDataFileReports>([&](CDlgViewDataFileReports& d) {
        fixtures::WaitUntilPlaced(&d);
        PumpEvents(200);
        owner = d.GetParent();
        reportPlace = fixtures::StackPlace(std::string(d.GetTitle().utf8_str()));
        editorPlace = fixtures::StackPlace(std::string(editor->GetTitle().utf8_str()));
        d.SendCommand(CDlgViewDataFileReports::kIdDoNotSave);
    });
    // The key is sent to a field inside the editor and not to the editor itself, so the shortcut
    // has to be recognised from a child control.
    PressKey(fixtures::FindControl(editor, CDlgW7EditSpell::kIdcManaCost), 'S', true);
    EXPECT_EQ(owner, editor);
    // The order of windows on the desktop is kept by a window manager, so that comparison is made
    // only when the environment says that one is running.
    if (std::getenv("VORLANE_TEST_WINDOW_MANAGER")) {
        EXPECT_GT(reportPlace, editorPlace) << "the question is above the editor";
    }
    EXPECT_TRUE(GetGameData()->HasUnsavedChanges());
    CloseAllOf<CDlgW7EditSpell>();
}

// The open report dialog of the given mode, once it is up.
CDlgViewDataFileReports* OpenReport(int mode) {
    // A report counts only while it runs modally and in the wanted mode (2 for saving, 1 for
    // closing), so a script cannot answer the wrong question. Null when there is none.
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* report = dynamic_cast<CDlgViewDataFileReports*>(top);
            report && report->IsModal() && report->GetMode() == mode)
            return report;
    return nullptr;
}

TEST_F(MainWindowTest, UnsavedChangesAreListedInTheReportDialog) {
    Start(DemoGame::W7Dos);
    InstallReportServices(*GetGameData());
    ChangeMonster();
    // -1 marks that no report was seen, which is different from a report with an empty list; the
    // checks want more than 0 and so reject both.
    int rows = -1;
    // Ctrl+S asks with the list of pending files (mode 2); "do not save" keeps everything.
    wxTheApp->CallAfter([&] {
        // CallAfter only queues this function. It runs once the key press below has opened the
        // report and the dialog's own modal loop handles events.
        if (CDlgViewDataFileReports* report = OpenReport(2)) {
            rows = report->GetList()->GetItemCount();
            report->SendCommand(CDlgViewDataFileReports::kIdDoNotSave);
        }
    });
    PressKey(main, 'S', true);
    EXPECT_GT(rows, 0);
    EXPECT_TRUE(GetGameData()->HasUnsavedChanges());

    // Closing asks in the exit wording (mode 1); Cancel keeps the window.
    rows = -1;
    wxTheApp->CallAfter([&] {
        if (CDlgViewDataFileReports* report = OpenReport(1)) {
            rows = report->GetList()->GetItemCount();
            report->SendCommand(vl::kIdcCancel);
        }
    });
    // Close without force can be refused by the window; false means that the Cancel in the report
    // stopped it.
    EXPECT_FALSE(main->Close());
    EXPECT_GT(rows, 0);
    EXPECT_TRUE(mainRef);
    // An empty list answers itself with Yes without showing a dialog, so a caller may go on as if
    // the user had agreed.
    EXPECT_EQ(ShowDataFileReportDialog({}, 1), vl::kIdYes) << "nothing to report counts as Yes";
}

// A game program the editor cannot read is named once at start; its tables are never listed as changed.
TEST_F(MainWindowTest, AnUnreadableGameProgramIsNamedOnceAtStartAndNeverListedAsUnsaved) {
    // The file is replaced by two bytes, so it exists and can be opened, but the code pattern
    // looked for in it cannot be there.
    Start(DemoGame::W7Dos, [](const std::string& folder) {
        fixtures::WriteFile(folder + "/vpcvw.ovr", {'M', 'Z'});
    });
    // The boxes are recorded from here on because the warning appears while the store is being
    // connected. Start itself is outside the script.
    MessageBoxScript boxes;
    CStoreConnections connections;
    connections.Connect(*GetGameData());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find(L"vpcvw.ovr: Skill to Item Picture Mapping (Code pattern not found)"),
              std::wstring::npos);
    // The style word holds buttons and icon together; the mask leaves just the icon bits for the
    // comparison.
    EXPECT_EQ(boxes.shown[0].style & vl::kMbIconMask, unsigned(vl::kMbIconWarning));
    // A program that could not be read must not look like one that was changed, or the next save
    // would try to write it.
    EXPECT_FALSE(GetGameData()->HasUnsavedChanges());
    {
        // A picture of the warning's text and icon, laid out as a message box shows them.
        wxDialog box(nullptr, wxID_ANY, L"Vorlane");
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(
            new wxStaticBitmap(&box, wxID_ANY, wxArtProvider::GetBitmap(wxART_WARNING, wxART_MESSAGE_BOX)), 0,
            wxALL, 10);
        row->Add(new wxStaticText(&box, wxID_ANY, boxes.shown[0].text), 0, wxALL, 10);
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(row);
        column->Add(new wxButton(&box, wxID_OK, L"OK"), 0, wxALIGN_RIGHT | wxALL, 10);
        box.SetSizerAndFit(column);
        box.Show();
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&box, "unread-game-programs-warning") << "\n";
    }

    // A real change is needed now, because Ctrl+S lists pending files only when there is something
    // to save.
    ChangeMonster();
    std::vector<DataFileReportEntry> listed;
    wxTheApp->CallAfter([&] {
        if (CDlgViewDataFileReports* report = OpenReport(2)) {
            // The entries are copied out, since the dialog and its list are gone by the time they
            // are checked.
            listed = report->m_entries;
            report->SendCommand(CDlgViewDataFileReports::kIdDoNotSave);
        }
    });
    PressKey(main, 'S', true);
    ASSERT_FALSE(listed.empty());
    // The list was just proved not to be empty, so this loop really checks something: no program
    // file is in it and each entry has a status other than 0.
    for (const DataFileReportEntry& entry : listed) {
        EXPECT_EQ(entry.file.find(L".ovr"), std::wstring::npos) << vl::WideToUtf8(entry.file);
        EXPECT_NE(entry.status, 0) << vl::WideToUtf8(entry.file);
    }
    EXPECT_EQ(boxes.shown.size(), 1u) << "said once";
}

TEST_F(MainWindowTest, CloseWithUnsavedChangesAsksAndCancelKeepsTheWindow) {
    Start(DemoGame::W7Dos);
    ChangeMonster();
    MessageBoxScript boxes({vl::kIdCancel});
    // Cancel must veto the close: Close returns false, and the event round after it would carry
    // out a deletion that was scheduled all the same.
    EXPECT_FALSE(main->Close());
    PumpEvents(20);
    ASSERT_TRUE(mainRef);
    EXPECT_TRUE(main->IsShown());
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].style & vl::kMbYesNoCancel, 0u);

    // An editor open: the close goes on only when it agrees; then Yes saves and everything goes.
    wxFrame* editor = OpenEditor(L"Editor");
    // One answer is enough: the open frame is a plain window that agrees to close by itself, so
    // only the unsaved game data asks.
    boxes.Answer(vl::kIdYes);
    PressKey(main, WXK_ESCAPE);
    PumpEvents(50);
    // The weak references show that the main window, its owner and the editor were really deleted
    // and not just hidden.
    EXPECT_FALSE(mainRef);
    EXPECT_FALSE(ownerRef);
    EXPECT_FALSE(editors.back()) << editor;
    // The game data outlives the main window until TearDown, so it can still be asked whether Yes
    // saved the change.
    EXPECT_FALSE(GetGameData()->HasUnsavedChanges());
}

// The restart is requested only when the window really closes. Cancel leaves the window and no
// request; No closes without saving and sets the request, with the change still unsaved in the
// game data.
TEST_F(MainWindowTest, RestartAfterSettingsGoesThroughTheNormalClose) {
    Start(DemoGame::W7Dos);
    ChangeMonster();
    MessageBoxScript boxes({vl::kIdCancel});
    EXPECT_FALSE(RestartAfterSettingsChange(main));
    EXPECT_TRUE(mainRef);
    EXPECT_FALSE(GetGameData()->IsRestartRequested());
    ASSERT_EQ(boxes.shown.size(), 1u) << "the unsaved changes were asked about";

    boxes.Answer(vl::kIdNo);
    EXPECT_TRUE(RestartAfterSettingsChange(main));
    // The window is deleted in the event loop after the close was accepted, so the references are
    // looked at only after a round of events.
    PumpEvents(50);
    EXPECT_FALSE(mainRef);
    EXPECT_TRUE(GetGameData()->IsRestartRequested());
    EXPECT_TRUE(GetGameData()->HasUnsavedChanges()) << "No: nothing saved";
}

// On the desktop an editor is a window of its own: the user raises the main window above it and it
// above the main window, the window manager offers to minimise it, and a question it asks belongs to it
// even while another window has the focus.
TEST_F(MainWindowTest, AnEditorIsAWindowOfItsOwnOnTheDesktop) {
    Start(DemoGame::W8);
    EXPECT_TRUE(main->RunCommand(kLocationEditor));
    PumpEvents(500);
    ASSERT_EQ(OpenWindowsOf<CDlgW8EditLocation>().size(), 1u);
    CDlgW8EditLocation* editor = OpenWindowsOf<CDlgW8EditLocation>().front();
    const std::string mainTitle(main->GetTitle().utf8_str()), editorTitle(editor->GetTitle().utf8_str());
    // The desktop is asked about the windows by title, so two equal titles would make the
    // following comparisons meaningless.
    ASSERT_NE(mainTitle, editorTitle);
    // _NET_WM_ACTION_MINIMIZE is the name by which an X11 window manager announces that a window
    // may be minimised; it is looked for in the list of actions reported for the editor.
    EXPECT_NE(fixtures::AllowedActions(editorTitle).find("_NET_WM_ACTION_MINIMIZE"), std::string::npos);
    main->Raise();
    PumpEvents(300);
    EXPECT_GT(fixtures::StackPlace(mainTitle), fixtures::StackPlace(editorTitle))
        << "the main window is on top";
    editor->Raise();
    PumpEvents(300);
    EXPECT_GT(fixtures::StackPlace(editorTitle), fixtures::StackPlace(mainTitle)) << "the editor is on top";

    main->Raise();
    // The focus is put on the main window on purpose: a question that went by the focus would now
    // choose the wrong parent.
    main->SetFocus();
    PumpEvents(300);
    editor->SetModified(true);
    wxWindow* asker = nullptr;
    // The handler takes the place of the message box and notes the parent at the moment of asking.
    // Cancel keeps the editor open, so it can still be compared afterwards.
    auto previous = vl::SetMessageBoxHandler([&](const std::wstring&, const std::wstring&, unsigned) {
        asker = vl::MessageBoxParent();
        return int(vl::kIdCancel);
    });
    editor->Close();
    // The handler holds references to locals of this test and must be taken out before they go.
    vl::SetMessageBoxHandler(previous);
    EXPECT_EQ(asker, editor) << "the editor's save question";
    // Takes back the artificial change so that closing the editor does not ask again.
    editor->SetModified(false);
    CloseAllOf<CDlgW8EditLocation>();
}

// The program ends when its last window closes: after 3D Settings > Save made a new 3D context, closing
// the main window leaves no window that keeps the program running.
TEST_F(MainWindowTest, ClosingTheMainWindowAfterThe3DSettingsLeavesNothingRunning) {
    Start(DemoGame::W8);
    // Pressing OK is what makes the new 3D context; after Cancel the rest would not test what the
    // title says.
    auto script = fixtures::WhenModal<CDlgW83DSettings>(
        [](CDlgW83DSettings& dialog) { fixtures::Click(&dialog, vl::kIdcOk); });
    EXPECT_TRUE(main->RunCommand(k3DSettings));
    PumpEvents(50);
    // Closed here by force and not left to TearDown, because the windows that remain are examined
    // next. TearDown then finds an empty reference and skips its own close.
    main->Close(true);
    PumpEvents(100);
    EXPECT_FALSE(mainRef);
    EXPECT_FALSE(ownerRef);
    for (wxWindow* window : wxTopLevelWindows) {
        // Windows already scheduled for deletion may still be listed, but they do not keep the
        // program running.
        if (window->IsBeingDeleted())
            continue;
        EXPECT_FALSE(static_cast<wxTopLevelWindow*>(window)->ShouldPreventAppExit())
            << window->GetClassInfo()->GetClassName() << " \"" << window->GetLabel() << "\" keeps it running";
    }
}

TEST_F(MainWindowTest, CheckAndFixFromTheMenuMendsTheDemoNamedPointsAndScriptsThenReportsCleanData) {
    Start(DemoGame::W8);
    // The command shows three boxes in a row: a notice, the question whether the editors are
    // closed, and the report of what was fixed. The answers are queued in that order.
    MessageBoxScript boxes({vl::kIdOk, vl::kIdYes, vl::kIdOk});
    ASSERT_TRUE(main->RunCommand(kW8CheckAndFix));
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_NE(boxes.shown[1].text.find(L"Have you closed all editor windows?"), std::wstring::npos);
    EXPECT_EQ(boxes.shown[2].style & vl::kMbIconMask, unsigned(vl::kMbIconInformation));
    // The demo's loose tower hall has one named point without its leading 1; the file is mended at once.
    EXPECT_NE(boxes.shown[2].text.find(L"1 Named Position Point has been fixed."), std::wstring::npos)
        << vl::WideToUtf8(boxes.shown[2].text);
    // So is the loose voice script whose phrase list lost its marker.
    EXPECT_NE(boxes.shown[2].text.find(L"Script 'voc_tann' has been fixed."), std::wstring::npos);
    EXPECT_FALSE(fixtures::SaveScreenshot(main, "main-w8-after-check-and-fix").empty());
    {
        // A second script covers the second run. On mended files the report must begin with the
        // sentence that nothing was found, hence the position 0 instead of a search anywhere in
        // the text.
        MessageBoxScript again({vl::kIdOk, vl::kIdYes, vl::kIdOk});
        main->RunCommand(kW8CheckAndFix);
        ASSERT_EQ(again.shown.size(), 3u);
        EXPECT_EQ(again.shown[2].text.find(L"No inconsistent data has been detected."), 0u)
            << "the mended file is clean now";
    }

    // No to the question ends the command after two boxes, so no report follows.
    MessageBoxScript refused({vl::kIdOk, vl::kIdNo});
    main->RunCommand(kW8CheckAndFix);
    EXPECT_EQ(refused.shown.size(), 2u) << "No ends the command before any fix";
}

TEST_F(MainWindowTest, ShrinkPvlsRewritesTheLooseFilesAndReportsTheirSizes) {
    Start(DemoGame::W8);
    EXPECT_TRUE(main->IsCommandEnabled(kShrinkPvls));
    // This level file lies loose in the folder; the command works on such files and leaves the
    // ones inside archives out.
    const std::string loose = gameFolder + "/levels/ascension/ascension.pvl";
    const auto before = fixtures::ReadFile(loose);
    {
        // First the refusal: with No there is no third box and nothing is rewritten, so the bytes
        // taken above still describe the file.
        MessageBoxScript refused({vl::kIdOk, vl::kIdNo});
        main->RunCommand(kShrinkPvls);
        ASSERT_EQ(refused.shown.size(), 2u);
        EXPECT_NE(refused.shown[1].text.find(L"Have you closed all location editor dialogs?"),
                  std::wstring::npos);
    }
    MessageBoxScript boxes({vl::kIdOk, vl::kIdYes, vl::kIdOk});
    ASSERT_TRUE(main->RunCommand(kShrinkPvls));
    ASSERT_EQ(boxes.shown.size(), 3u);
    const std::wstring& report = boxes.shown[2].text;
    EXPECT_NE(report.find(L"ascension.pvl' has not been changed."), std::wstring::npos)
        << vl::WideToUtf8(report);
    // The same size is expected twice, because there is nothing in this file to leave out.
    EXPECT_NE(report.find(
                  vl::FormatW(L"(%i bytes before, %i bytes after)", int(before.size()), int(before.size()))),
              std::wstring::npos)
        << vl::WideToUtf8(report);
    EXPECT_EQ(report.find(L"arnika2"), std::wstring::npos) << "only the loose files";
    // The report says that the file was not changed; this compares the bytes themselves.
    EXPECT_EQ(fixtures::ReadFile(loose), before) << "nothing to leave out: the file stays as it was";

    // Without loose files there is nothing to shrink.
    std::filesystem::remove(loose);
    // With the only loose file removed, the command still asks its question and then has nothing
    // to work on.
    MessageBoxScript none({vl::kIdOk, vl::kIdYes, vl::kIdOk});
    main->RunCommand(kShrinkPvls);
    ASSERT_EQ(none.shown.size(), 3u);
    EXPECT_EQ(none.shown[2].text, L"No external PVL files were found.");
}

} // namespace

// Every file of a folder tree with its bytes, by path below the folder, but the previous versions a save
// keeps beside the files it replaces and the record of their set (not game files).
std::map<std::string, std::vector<std::uint8_t>> ReadFolder(const std::string& folder) {
    // Keyed by the path below the folder, so two snapshots of one folder can be compared entry by
    // entry. The map keeps the paths sorted, and the order of ChangedFiles comes from that.
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (const std::string name = entry.path().filename().string();
            entry.is_regular_file() && !name.ends_with(".vlprev") && !name.ends_with(".vlset"))
            files[std::filesystem::relative(entry.path(), folder).string()] =
                fixtures::ReadFile(entry.path().string());
    return files;
}

using FolderFiles = std::map<std::string, std::vector<std::uint8_t>>;

// The paths of `after` that are new or hold other bytes than in `before`, in path order.
std::vector<std::string> ChangedFiles(const FolderFiles& before, const FolderFiles& after) {
    // The order can be relied on: a file comes before its backup, because a name sorts before the
    // same name with an ending added. Only paths in `after` are looked at, so a file that has
    // vanished is not listed.
    std::vector<std::string> changed;
    for (const auto& [path, bytes] : after)
        if (!before.count(path) || before.at(path) != bytes)
            changed.push_back(path);
    return changed;
}

// The changed files but the backups a first save leaves.
std::vector<std::string> ChangedGameFiles(const FolderFiles& before, const FolderFiles& after) {
    // Drops each path with ".bak" in it. A backup that ends in ".vlbackup" does not contain that
    // text and stays in the result.
    std::vector<std::string> changed;
    for (const std::string& path : ChangedFiles(before, after))
        if (path.find(".bak") == std::string::npos)
            changed.push_back(path);
    return changed;
}

// The whole way of one edit: find the item in the sorted and filtered list, open it with an
// activated row, change it through the small dialogs, apply, and save with Ctrl+S. The record in
// the store and then the file must hold exactly those changes.
TEST_F(MainWindowTest, W7ItemRoadFromTheListThroughTheEditorIntoTheScenarioFile) {
    Start(DemoGame::W7Dos);
    CGameData& data = *GetGameData();
    CStoreConnections connections;
    connections.Connect(data);
    // Without the question, Ctrl+S saves at once, and the report dialog that appears later is the
    // list of written files.
    data.SetConfirmSave(false);
    const auto filesBefore = ReadFolder(gameFolder);
    const int item = 2;
    const std::size_t size = std::size_t(data.GetRecordSize(W7Table::Items));
    // A copy of the record before any edit. It serves three times: to show that nothing is stored
    // before Apply, to build the expected record, and to find the record's place in the file.
    const std::vector<std::uint8_t> original(data.GetItem(item), data.GetItem(item) + size);
    auto itemRef = [&](const std::uint8_t* record) { return W7RecordRef(record, size, data.GetW7Layout()); };

    // The list, sorted by price from the dearest, then narrowed to the item's type.
    ASSERT_TRUE(main->RunCommand(kItemList));
    PumpEvents(20);
    ASSERT_EQ(OpenWindowsOf<CDlgItemList>().size(), 1u);
    CDlgItemList* list = OpenWindowsOf<CDlgItemList>()[0];
    CExtListCtrl* rows = list->GetList();
    const int allRows = rows->GetItemCount();
    // This model is not the one the list shows; it is used to turn column numbers into positions
    // and to learn the item's type text.
    CItemListModel model(data, *GetTextHelper());
    // The first sort by a column goes upwards and the second on the same column turns it round, so
    // two calls put the dearest item first. The loop then compares each row with the one above it.
    rows->SortByColumn(model.PositionOf(7));
    rows->SortByColumn(model.PositionOf(7));
    for (int r = 1; r < rows->GetItemCount(); ++r)
        EXPECT_GE(itemRef(data.GetItem(rows->GetItemData(r - 1))).Get(W7Item::kPrice),
                  itemRef(data.GetItem(rows->GetItemData(r))).Get(W7Item::kPrice));
    RecordListRow itemRow;
    ASSERT_TRUE(model.BuildRow(item, itemRow));
    // The type's name is taken from the item's own row text, so the filter entry is found without
    // writing the word into the test.
    const std::wstring typeName = itemRow.texts[std::size_t(model.PositionOf(3))];
    ASSERT_TRUE(fixtures::Choose(list, CDlgItemList::kIdcTypeMode, kFilterAnyOf));
    auto* types = fixtures::FindControl<CExtListCtrl>(list, CDlgItemList::kIdcTypes);
    ASSERT_GE(types->FindItemByText(typeName), 0);
    types->SetCheckState(types->FindItemByText(typeName), CExtListCtrl::kStateChecked);
    // Checking a type does not by itself narrow the list here; the Refresh click does, and so it
    // must come before the rows are counted.
    ASSERT_TRUE(fixtures::Click(list, CDlgItemList::kIdcRefresh));
    EXPECT_LT(rows->GetItemCount(), allRows);
    // Looked up after sorting and filtering, because both change the row a record stands in.
    const int row = rows->FindItemByData(item);
    ASSERT_GE(row, 0);

    // A double click opens the editor on the item; every change goes through its own dialog.
    bool edited = false;
    // Every button in this script opens another modal dialog, so the script for that dialog is set
    // up just before its click and lives until the editor's script ends.
    auto editor = fixtures::WhenModal<CDlgW7EditItem>([&](CDlgW7EditItem& e) {
        using E = CDlgW7EditItem;
        EXPECT_EQ(e.GetRecord(), item);
        auto rename = fixtures::WhenModal<CDlgModifyName>([](CDlgModifyName& d) {
            fixtures::TypeText(&d, CDlgModifyName::kIdcName, L"Road Flute");
            fixtures::Click(&d, vl::kIdcOk);
        });
        EXPECT_TRUE(fixtures::Click(&e, E::kIdcRename));
        auto price = fixtures::WhenModal<CDlgModifyNumber>([](CDlgModifyNumber& d) {
            fixtures::TypeText(&d, CDlgModifyNumber::kIdcValue, L"777");
            fixtures::Click(&d, vl::kIdcOk);
        });
        EXPECT_TRUE(fixtures::Click(&e, E::kIdcEditPrice));
        auto dice = fixtures::WhenModal<CDlgModifyDieRoll>([](CDlgModifyDieRoll& d) {
            fixtures::TypeText(&d, CDlgModifyDieRoll::kIdcRolls, L"2");
            fixtures::TypeText(&d, CDlgModifyDieRoll::kIdcSides, L"8");
            fixtures::TypeText(&d, CDlgModifyDieRoll::kIdcModifier, L"-3");
            fixtures::Click(&d, vl::kIdcOk);
        });
        EXPECT_TRUE(fixtures::Click(&e, E::kIdcEditDamage));
        auto resist = fixtures::WhenModal<CDlgW7ModifyItemResist>([](CDlgW7ModifyItemResist& d) {
            fixtures::Choose(&d, CDlgW7ModifyItemResist::kIdcResistance1, 3);
            fixtures::TypeText(&d, CDlgW7ModifyItemResist::kIdcPercent1, L"30");
            fixtures::Choose(&d, CDlgW7ModifyItemResist::kIdcResistance2, 0);
            fixtures::Click(&d, vl::kIdcOk);
        });
        EXPECT_TRUE(fixtures::Click(&e, E::kIdcEditResistances));
        auto* races = fixtures::FindControl<wxCheckListBox>(&e, E::kIdcRaces);
        // Check changes the mark without sending an event. The event a user's click would cause is
        // therefore built by hand and sent to the list, with the row in its integer.
        races->Check(1, !races->IsChecked(1));
        wxCommandEvent checked(wxEVT_CHECKLISTBOX, E::kIdcRaces);
        checked.SetEventObject(races);
        checked.SetInt(1);
        races->GetEventHandler()->ProcessEvent(checked);
        EXPECT_TRUE(fixtures::Click(&e, E::kIdcCritical));
        EXPECT_TRUE(fixtures::Click(&e, E::kIdcCannotBeStolen));
        EXPECT_TRUE(e.IsModified());
        // The editor works on its own copy: after seven edits the store must still hold the
        // original bytes, and the Apply button is what carries them over.
        EXPECT_EQ(std::vector<std::uint8_t>(data.GetItem(item), data.GetItem(item) + size), original)
            << "nothing reaches the store before Apply";
        EXPECT_TRUE(fixtures::Click(&e, E::kIdcApply));
        EXPECT_FALSE(fixtures::SaveScreenshot(&e, "item-editor-w7-app").empty());
        EXPECT_FALSE(e.IsModified());
        EXPECT_FALSE(fixtures::FindControl(&e, E::kIdcApply)->IsEnabled());
        edited = true;
        fixtures::Click(&e, vl::kIdcCancel); // nothing unapplied: closes without a question
    });
    {
        MessageBoxScript boxes;
        rows->SelectItem(row);
        // Sends the event a double click on the row causes. The handler runs the editor modally,
        // so ProcessEvent returns only when the script has closed it.
        wxDataViewEvent activated(wxEVT_DATAVIEW_ITEM_ACTIVATED, rows, rows->GetSelection());
        rows->GetEventHandler()->ProcessEvent(activated);
        EXPECT_TRUE(boxes.shown.empty());
    }
    ASSERT_TRUE(edited);

    // The store holds exactly the edited fields.
    std::vector<std::uint8_t> expected = original;
    // The expected record is the original with the same edits made directly in its fields, so any
    // other byte the editor touched makes the comparison fail.
    W7RecordRef want(expected.data(), size, data.GetW7Layout());
    want.SetText(W7Item::kName, "Road Flute");
    want.Set(W7Item::kPrice, 777);
    // The braces hold the modifier first, then the rolls and the sides: -3, 2 and 8 stand for
    // 2d8-3.
    want.SetDice(W7Item::kDamageDice, DiceValue{-3, 2, 8});
    // A slot packs two numbers in one value: the resistance in the low four bits and the strength
    // above them. Resistance 3 with the typed 30 percent is 3 + 2 x 16 = 35; the second slot was
    // set to nothing and is 0.
    want.Set(W7Item::kResistanceSlots, 3 | (2 << 4), 0);
    want.Set(W7Item::kResistanceSlots, 0, 1);
    // Race 1 has the bit 1 << 1 = 2. The two check boxes clicked together account for 0x40 and
    // 0x02 in the flags; exclusive-or is used because each click turns the old state round.
    want.Set(W7Item::kRaceMask, want.Get(W7Item::kRaceMask) ^ 0x02);
    want.Set(W7Item::kFlags, want.Get(W7Item::kFlags) ^ 0x42);
    ASSERT_EQ(std::vector<std::uint8_t>(data.GetItem(item), data.GetItem(item) + size), expected);

    // Ctrl+S writes the scenario file, and in it only the item's record changed.
    EXPECT_TRUE(data.HasUnsavedChanges());
    std::vector<DataFileReportEntry> written;
    {
        auto report = fixtures::WhenModal<CDlgViewDataFileReports>([&](CDlgViewDataFileReports& d) {
            // The report may list other actions as well; only the written files are of interest
            // here.
            for (const DataFileReportEntry& entry : d.m_entries)
                if (entry.action == kReportActionWrite)
                    written.push_back(entry);
            d.SendCommand(vl::kIdcCancel);
        });
        PressKey(main, 'S', true);
    }
    EXPECT_FALSE(data.HasUnsavedChanges());
    ASSERT_EQ(written.size(), 1u) << "the save report lists the one written file";
    EXPECT_EQ(written[0].action, kReportActionWrite);
    EXPECT_NE(written[0].status, 0);
    const auto filesAfter = ReadFolder(gameFolder);
    const std::vector<std::string> changed = ChangedFiles(filesBefore, filesAfter);
    ASSERT_EQ(changed.size(), 1u) << (changed.empty() ? "" : changed[0] + " and more");
    const std::vector<std::uint8_t>& before = filesBefore.at(changed[0]);
    std::vector<std::uint8_t> after = filesAfter.at(changed[0]);
    ASSERT_EQ(after.size(), before.size());
    // The place of the record in the file is found by looking for its old bytes, so the test needs
    // no knowledge of the file's structure.
    const auto at = std::search(before.begin(), before.end(), original.begin(), original.end());
    ASSERT_NE(at, before.end());
    const std::size_t offset = std::size_t(at - before.begin());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), after.begin() + std::ptrdiff_t(offset)));
    // The old record is put back into the new file. If the two files are then equal, the save
    // changed nothing outside the record.
    std::copy(original.begin(), original.end(), after.begin() + std::ptrdiff_t(offset));
    EXPECT_TRUE(after == before) << "bytes outside the item's record changed";
    CloseAllOf<CDlgItemList>();
    connections.Disconnect(&data);
}

// Covers the ways out of a changed editor: Discard, closing with Cancel and closing with No. The
// store must hold the old record after all of them.
TEST_F(MainWindowTest, W7ItemEditorDiscardsAndAsksBeforeClosingWithUnappliedChanges) {
    Start(DemoGame::W7Dos);
    CGameData& data = *GetGameData();
    CStoreConnections connections;
    connections.Connect(data);
    ASSERT_TRUE(main->IsCommandEnabled(kItemEditor));
    ASSERT_TRUE(fixtures::Click(main, CDlgMainW7::kIdItemEditor));
    PumpEvents(20);
    ASSERT_EQ(OpenWindowsOf<CDlgW7EditItem>().size(), 1u);
    CDlgW7EditItem* editor = OpenWindowsOf<CDlgW7EditItem>()[0];
    // A weak reference, because the raw pointer may not be used once the editor has been deleted;
    // it is what tells whether the window survived.
    wxWeakRef<wxWindow> editorRef(editor);
    EXPECT_EQ(editor->GetRecord(), 0);
    EXPECT_TRUE(GetOpenWindowList()->Contains(editor));
    const std::size_t size = std::size_t(data.GetRecordSize(W7Table::Items));
    const std::vector<std::uint8_t> stored(data.GetItem(0), data.GetItem(0) + size);

    using E = CDlgW7EditItem;
    ASSERT_TRUE(fixtures::Click(editor, E::kIdcCritical));
    EXPECT_TRUE(fixtures::FindControl(editor, E::kIdcDiscard)->IsEnabled());
    EXPECT_EQ(vl::SendAppMessage(editor, vl::kWmAppQueryUnsaved), 1)
        << "the window owns up to unapplied changes";
    ASSERT_TRUE(fixtures::Click(editor, E::kIdcDiscard));
    EXPECT_FALSE(editor->IsModified());
    // Discard must restore the working copy byte for byte, not merely clear the modified mark.
    EXPECT_EQ(editor->GetWorkingCopy(), stored);
    EXPECT_FALSE(fixtures::FindControl(editor, E::kIdcApply)->IsEnabled());

    // Closing with a change asks: Cancel keeps the window, No closes it without storing.
    ASSERT_TRUE(fixtures::Click(editor, E::kIdcCritical));
    {
        // The box is counted before the events run; the event round is there so that a wrongly
        // accepted close would show as a lost window.
        MessageBoxScript boxes({vl::kIdCancel});
        fixtures::Click(editor, vl::kIdcCancel);
        ASSERT_EQ(boxes.shown.size(), 1u);
        PumpEvents(20);
        EXPECT_TRUE(editorRef);
        EXPECT_TRUE(editor->IsModified());
    }
    {
        MessageBoxScript boxes({vl::kIdNo});
        fixtures::Click(editor, vl::kIdcCancel);
        ASSERT_EQ(boxes.shown.size(), 1u);
        // The window is deleted by the event loop and not inside the click, so the reference turns
        // empty only after this.
        PumpEvents(50);
        EXPECT_FALSE(editorRef);
    }
    EXPECT_EQ(std::vector<std::uint8_t>(data.GetItem(0), data.GetItem(0) + size), stored);
    EXPECT_FALSE(data.HasUnsavedChanges());
    connections.Disconnect(&data);
}

TEST_F(MainWindowTest, W7LootEditorAppliesAndSavesExactlyTheEditedLoot) {
    Start(DemoGame::W7Dos);
    CGameData& data = *GetGameData();
    CStoreConnections connections;
    connections.Connect(data);
    const auto filesBefore = ReadFolder(gameFolder);
    const std::size_t size = std::size_t(data.GetRecordSize(W7Table::Loot));
    // Loot record 0 as it was, from which the expected record is built and by which it is found in
    // the file again.
    const std::vector<std::uint8_t> original(data.GetLootRecord(0), data.GetLootRecord(0) + size);
    ASSERT_TRUE(main->IsCommandEnabled(kLootEditor));
    ASSERT_TRUE(fixtures::Click(main, CDlgMainW7::kIdLootEditor));
    PumpEvents(20);
    ASSERT_EQ(OpenWindowsOf<CDlgW7EditLoot>().size(), 1u);
    CDlgW7EditLoot* editor = OpenWindowsOf<CDlgW7EditLoot>()[0];
    wxWeakRef<wxWindow> editorRef(editor);
    EXPECT_EQ(editor->GetRecord(), 0);
    using E = CDlgW7EditLoot;

    // The demo's loot 0 starts with gold: typed the wrong way round, it is stored in order.
    ASSERT_TRUE(fixtures::TypeText(editor, E::MinimumId(0), L"500"));
    ASSERT_TRUE(fixtures::TypeText(editor, E::MaximumId(0), L"200"));
    {
        // The unsaved question is tried between typing and Apply; Cancel has to leave the typed
        // numbers in place, because they are applied next.
        MessageBoxScript boxes({vl::kIdCancel});
        fixtures::Click(editor, vl::kIdcCancel);
        ASSERT_EQ(boxes.shown.size(), 1u) << "closing with unapplied changes asks";
        PumpEvents(20);
        EXPECT_TRUE(editorRef);
    }
    ASSERT_TRUE(fixtures::Click(editor, E::kIdcApply));
    std::vector<std::uint8_t> expected = original;
    // Numbers are stored with the low byte first: 500 is 0x01F4 and becomes 0xF4, 0x01, while 200
    // fits into one byte and leaves a 0 after it.
    expected[0] = 500 & 0xFF;
    expected[1] = 500 >> 8;
    expected[2] = 200;
    expected[3] = 0;
    ASSERT_EQ(std::vector<std::uint8_t>(data.GetLootRecord(0), data.GetLootRecord(0) + size), expected);
    EXPECT_FALSE(fixtures::SaveScreenshot(editor, "loot-editor-w7-app").empty());
    fixtures::Click(editor, vl::kIdcCancel);
    PumpEvents(50);
    EXPECT_FALSE(editorRef) << "nothing unapplied: it closes without a question";

    // Ctrl+S writes the scenario file, and in it only the loot record changed (the question before saving
    // has its own test).
    data.SetConfirmSave(false);
    {
        // With the question switched off, the dialog that appears is the report after saving; the
        // script just closes it so that the key press can return.
        auto report = fixtures::WhenModal<CDlgViewDataFileReports>(
            [&](CDlgViewDataFileReports& d) { d.SendCommand(vl::kIdcCancel); });
        PressKey(main, 'S', true);
    }
    EXPECT_FALSE(data.HasUnsavedChanges());
    const auto filesAfter = ReadFolder(gameFolder);
    const std::vector<std::string> changed = ChangedFiles(filesBefore, filesAfter);
    ASSERT_EQ(changed.size(), 1u) << (changed.empty() ? "" : changed[0] + " and more");
    const std::vector<std::uint8_t>& before = filesBefore.at(changed[0]);
    std::vector<std::uint8_t> after = filesAfter.at(changed[0]);
    // The sizes are compared first, because the copy and the comparison that follow use offsets of
    // the old file in the new one.
    ASSERT_EQ(after.size(), before.size());
    const auto at = std::search(before.begin(), before.end(), original.begin(), original.end());
    ASSERT_NE(at, before.end());
    const auto offset = std::ptrdiff_t(at - before.begin());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), after.begin() + offset));
    // As in the item test, the old record is put back so that any other difference in the file
    // stands out.
    std::copy(original.begin(), original.end(), after.begin() + offset);
    EXPECT_TRUE(after == before) << "bytes outside the loot record changed";
    connections.Disconnect(&data);
}

TEST_F(MainWindowTest, W7ClearGameDataBlanksOnlyTheChosenKindAfterTwoQuestions) {
    Start(DemoGame::W7Dos);
    CGameData& data = *GetGameData();
    const std::size_t lootSize = std::size_t(data.GetRecordSize(W7Table::Loot));
    const std::size_t itemSize = std::size_t(data.GetRecordSize(W7Table::Items));
    // Item 1 is kept for the last check: clearing the loot must not touch another table.
    const std::vector<std::uint8_t> item(data.GetItem(1), data.GetItem(1) + itemSize);
    ASSERT_TRUE(main->IsCommandEnabled(kClearGameData));
    // The kinds start checked, so the script takes the marks off all rows but number 3, which is
    // the loot.
    auto choose = fixtures::WhenModal<CDlgW7SelectDataToDelete>([](CDlgW7SelectDataToDelete& d) {
        // Everything but "Loots".
        for (int row : {0, 1, 2, 4, 5})
            d.GetList()->ToggleCheck(row);
        fixtures::Click(&d, vl::kIdcOk);
    });
    MessageBoxScript boxes({vl::kIdYes, vl::kIdYes});
    ASSERT_TRUE(main->RunCommand(kClearGameData));
    // Two of the boxes are the questions answered with Yes; the third comes after them and needs
    // no answer from the queue.
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_NE(boxes.shown[0].text.find(L"(Loots)?"), std::wstring::npos);
    // A cleared record is one of zero bytes, and every loot record of the table is looked at, not
    // just those that held something.
    for (int loot = 0; loot < data.GetLootCount(); ++loot)
        EXPECT_EQ(std::vector<std::uint8_t>(data.GetLootRecord(loot), data.GetLootRecord(loot) + lootSize),
                  std::vector<std::uint8_t>(lootSize, 0))
            << loot;
    EXPECT_EQ(std::vector<std::uint8_t>(data.GetItem(1), data.GetItem(1) + itemSize), item);
}

TEST_F(MainWindowTest, W6SpellListButtonOpensAListOfEverySpell) {
    Start(DemoGame::W6);
    CStoreConnections connections;
    connections.Connect(*GetGameData());
    ASSERT_TRUE(fixtures::Click(main, CDlgMainW7::kIdSpellList));
    PumpEvents(50);
    ASSERT_EQ(OpenWindowsOf<CDlgW7ListSpells>().size(), 1u);
    CDlgW7ListSpells* list = OpenWindowsOf<CDlgW7ListSpells>()[0];
    // The list shows every spell of the game, without a filter, when it opens.
    EXPECT_EQ(list->GetList()->GetItemCount(), 82);
    EXPECT_TRUE(GetOpenWindowList()->Contains(list)) << "the list is one of the open windows";
    EXPECT_FALSE(fixtures::SaveScreenshot(list, "spell-list-w6-app").empty());
    CloseAllOf<CDlgW7ListSpells>();
    connections.Disconnect(GetGameData());
}

// Record 3 is chosen for the modal run because the button opens record 0: an opener that ignored
// its argument would show the wrong number.
TEST_F(MainWindowTest, W7MonsterEditorButtonOpensTheEditorAndTheMonsterOpenerRunsItModally) {
    Start(DemoGame::W7Dos);
    // Other windows open one monster through the opener.
    ExpectButtonAndModalOpener<CDlgW7EditMonster>(
        main, CDlgMainW7::kIdMonsterEditor, CDlgW7EditMonster::kIdcRecordId, "monster-editor-w7-app",
        [](int monster, wxWindow* parent) { OpenMonsterEditorModal(monster, parent); }, 3);
}

// The same pair of checks for spells, on the W7Gold demo and with record 5.
TEST_F(MainWindowTest, W7SpellEditorButtonOpensTheEditorAndTheSpellOpenerRunsItModally) {
    Start(DemoGame::W7Gold);
    // The spell list and the monster editor open one spell through the opener.
    ExpectButtonAndModalOpener<CDlgW7EditSpell>(
        main, CDlgMainW7::kIdSpellEditor, CDlgW7EditSpell::kIdcRecordId, "spell-editor-w7gold-app",
        [](int spell, wxWindow* parent) { OpenW7SpellEditorModal(spell, parent); }, 5);
}

TEST_F(MainWindowTest, W7SpellEditorAppliesAndSavesOnlyTheEditedEntryByte) {
    Start(DemoGame::W7Dos);
    CGameData& data = *GetGameData();
    CStoreConnections connections;
    connections.Connect(data);
    data.SetConfirmSave(false);
    const auto filesBefore = ReadFolder(gameFolder);
    // An editor left open would make the count of one below ambiguous.
    CloseAllOf<CDlgW7EditSpell>();
    ASSERT_TRUE(fixtures::Click(main, CDlgMainW7::kIdSpellEditor));
    PumpEvents(20);
    ASSERT_EQ(OpenWindowsOf<CDlgW7EditSpell>().size(), 1u);
    CDlgW7EditSpell* editor = OpenWindowsOf<CDlgW7EditSpell>()[0];
    // The spell notes are the program's own file: it is there, so the note (or, with none written, the
    // kind of the spell's effect) shows instead of a complaint.
    const std::wstring note = fixtures::TextOf(editor, CDlgW7EditSpell::kIdcDescription);
    EXPECT_EQ(note.find(L"Failed to open"), std::wstring::npos) << wxString(note).ToStdString();
    // The text is compared with what the text helper gives for spell 0, so the field is tied to
    // the right record and not just free of an error message.
    EXPECT_EQ(note, GetTextHelper()->GetSpellDescription(0));
    // The mana cost is read from byte 2 of the stored entry, and the file comparison at the end
    // refers to this same byte.
    const int mana = data.GetGameTables()->GetSpellEntry(0)[2];
    // Chooses a value different from the stored one in every case: 200, or 201 when 200 is already
    // there. Without a real change the save would have nothing to write.
    const int wanted = mana == 200 ? 201 : 200;
    ASSERT_TRUE(fixtures::TypeText(editor, CDlgW7EditSpell::kIdcManaCost, std::to_wstring(wanted)));
    ASSERT_TRUE(fixtures::Click(editor, CDlgW7EditSpell::kIdcApply));
    EXPECT_EQ(data.GetGameTables()->GetSpellEntry(0)[2], wanted);
    CloseAllOf<CDlgW7EditSpell>();
    {
        auto report = fixtures::WhenModal<CDlgViewDataFileReports>(
            [&](CDlgViewDataFileReports& d) { d.SendCommand(vl::kIdcCancel); });
        PressKey(main, 'S', true);
    }
    EXPECT_FALSE(data.HasUnsavedChanges());
    const auto filesAfter = ReadFolder(gameFolder);
    const std::vector<std::string> changed = ChangedFiles(filesBefore, filesAfter);
    // The program is written whole; its first write keeps the original beside it.
    ASSERT_EQ(changed.size(), 2u) << (changed.empty() ? "" : changed[0] + " and more");
    // The paths are sorted and the backup's name is the program's name with an ending, so the
    // program stands first.
    const std::string program = changed[0];
    EXPECT_EQ(changed[1], program + ".vlbackup");
    const std::vector<std::uint8_t>& before = filesBefore.at(program);
    EXPECT_TRUE(filesAfter.at(changed[1]) == before) << "the backup holds the original";
    const std::vector<std::uint8_t>& after = filesAfter.at(program);
    // The program keeps its length; the loop after this compares the two files position by
    // position.
    ASSERT_EQ(after.size(), before.size());
    std::vector<std::size_t> differing;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (before[i] != after[i])
            differing.push_back(i);
    // Exactly one byte may differ in the whole program, and it must go from the old mana cost to
    // the new one.
    ASSERT_EQ(differing.size(), 1u) << program;
    EXPECT_EQ(before[differing[0]], mana);
    EXPECT_EQ(after[differing[0]], wanted);
    connections.Disconnect(&data);
}

TEST_F(MainWindowTest, W7IncidentEditorSavesExactlyTheEditedIncidentAndScriptCommand) {
    Start(DemoGame::W7Dos);
    CGameData& data = *GetGameData();
    CStoreConnections connections;
    connections.Connect(data);
    const auto filesBefore = ReadFolder(gameFolder);
    const std::size_t size = std::size_t(data.GetRecordSize(W7Table::Incidents));
    const std::vector<std::uint8_t> incident(data.GetIncident(0), data.GetIncident(0) + size);
    // The 32 bytes of script block 2 as they were; they are searched for in the file later to find
    // the block's place.
    const std::vector<std::uint8_t> block(data.GetScriptRecord(2), data.GetScriptRecord(2) + 32);
    CloseAllOf<CDlgW7EditIncident>();
    ASSERT_TRUE(main->IsCommandEnabled(kIncidentEditor));
    ASSERT_TRUE(fixtures::Click(main, CDlgMainW7::kIdIncidentEditor));
    PumpEvents(50);
    ASSERT_EQ(OpenWindowsOf<CDlgW7EditIncident>().size(), 1u);
    CDlgW7EditIncident* editor = OpenWindowsOf<CDlgW7EditIncident>()[0];
    using E = CDlgW7EditIncident;
    EXPECT_EQ(fixtures::TextOf(editor, E::kIdcName), L"Old Ferryman");
    // Money to steal goes to the working copy; the second command of block 2 (slot 1) through the real
    // command dialog straight into the store.
    ASSERT_TRUE(fixtures::TypeText(editor, E::kIdcMoney, L"777"));
    // The slot chosen here is the script block that the commands list shows, and the dialog below
    // edits one command of it.
    editor->SelectSlot(1);
    {
        auto dialog = fixtures::WhenModal<CDlgW7ModifyScriptCmd>([](CDlgW7ModifyScriptCmd& d) {
            fixtures::TypeText(&d, CDlgW7ModifyScriptCmd::ValueId(ScriptControl::Amount), L"120");
            fixtures::Click(&d, vl::kIdcOk);
        });
        // Row 1 is the second command. Activating it runs the command dialog modally, and its OK
        // writes into the store at once.
        editor->ActivateRow(E::kIdcCommands, 1);
    }
    // Apply is for the incident itself; the script command has been stored before this.
    ASSERT_TRUE(fixtures::Click(editor, E::kIdcApply));
    EXPECT_FALSE(fixtures::SaveScreenshot(editor, "incident-editor-w7-app").empty());
    CloseAllOf<CDlgW7EditIncident>();

    data.SetConfirmSave(false);
    {
        auto report = fixtures::WhenModal<CDlgViewDataFileReports>(
            [&](CDlgViewDataFileReports& d) { d.SendCommand(vl::kIdcCancel); });
        PressKey(main, 'S', true);
    }
    EXPECT_FALSE(data.HasUnsavedChanges());
    const auto filesAfter = ReadFolder(gameFolder);
    const std::vector<std::string> changed = ChangedFiles(filesBefore, filesAfter);
    ASSERT_EQ(changed.size(), 1u) << (changed.empty() ? "" : changed[0] + " and more");
    const std::vector<std::uint8_t>& before = filesBefore.at(changed[0]);
    const std::vector<std::uint8_t>& after = filesAfter.at(changed[0]);
    ASSERT_EQ(after.size(), before.size());
    // Both places are found in the old file, by the bytes the records had before the edit.
    const auto incidentAt = std::ptrdiff_t(
        std::search(before.begin(), before.end(), incident.begin(), incident.end()) - before.begin());
    const auto blockAt = std::ptrdiff_t(
        std::search(before.begin(), before.end(), block.begin(), block.end()) - before.begin());
    std::vector<std::ptrdiff_t> differ;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (before[i] != after[i])
            differ.push_back(std::ptrdiff_t(i));
    // 777 in the money bytes (126, 127) and 120 in the gold amount's low byte (command 1 of the block).
    std::vector<std::ptrdiff_t> expected = {blockAt + 4, incidentAt + 126, incidentAt + 127};
    // Which of the two tables comes first in the file is not assumed, so the expected offsets are
    // sorted like the ones found.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(differ, expected);
    // 120 fits into the low byte of the amount, so one changed byte is enough for it; 777 is
    // 0x0309 and changes both bytes of the money.
    EXPECT_EQ(after[std::size_t(blockAt + 4)], 120);
    connections.Disconnect(&data);
}

TEST_F(MainWindowTest, W7ViewGameInformationRunsTheViewerModally) {
    Start(DemoGame::W7Dos);
    CStoreConnections connections;
    connections.Connect(*GetGameData());
    ASSERT_TRUE(main->IsCommandEnabled(kGameInfo));
    // -1 shows a viewer that did not open, which a count of 0 would hide.
    int classes = -1;
    auto viewer = fixtures::WhenModal<CDlgW7EditGameInfo>([&](CDlgW7EditGameInfo& v) {
        classes = v.GetList(CDlgW7EditGameInfo::kIdcClasses)->GetItemCount();
        fixtures::Click(&v, vl::kIdcCancel);
    });
    ASSERT_TRUE(main->RunCommand(kGameInfo));
    EXPECT_EQ(classes, 14);
    // Miscellaneous > View Game Calculations runs the calculations dialog.
    ASSERT_TRUE(main->IsCommandEnabled(kGameCalculations));
    std::wstring hitPoints;
    // The second viewer is only read and closed again: the text must contain the word for an
    // average, which shows that a calculation was filled in.
    auto calculations = fixtures::WhenModal<CDlgW7ViewGameCalculations>([&](CDlgW7ViewGameCalculations& d) {
        hitPoints = fixtures::TextOf(&d, CDlgW7ViewGameCalculations::kIdcGenerationHitPoints);
        fixtures::Click(&d, vl::kIdcCancel);
    });
    ASSERT_TRUE(main->RunCommand(kGameCalculations));
    EXPECT_NE(hitPoints.find(L"average"), std::wstring::npos);
    connections.Disconnect(GetGameData());
}

// Driven through the X server on a screen of its own.
using MainWindowOn1366 = MainWindowTest;

// Uses real input instead of PressKey, because the question is who receives Escape: the open menu
// or the window under it.
TEST_F(MainWindowOn1366, EscapeClosesAMenuOpenedWithTheMouseAndNotTheEditor) {
    Start(DemoGame::W7Dos);
    wxMenuBar* bar = main->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    main->Raise();
    PumpEvents(100);
    int opened = 0, closed = 0;
    // The handlers only count. Skip passes the events on, so the menu behaves as it does without
    // them.
    main->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        ++opened;
        event.Skip();
    });
    main->Bind(wxEVT_MENU_CLOSE, [&](wxMenuEvent& event) {
        ++closed;
        event.Skip();
    });
    // The first menu title sits at the left end of the menu bar.
    const wxRect r = bar->GetScreenRect();
    // The click goes 25 pixels in from the left end and to the middle of the bar's height, which
    // lies on the first title.
    fixtures::SimulatedClickAt(wxPoint(r.x + 25, r.y + r.height / 2));
    EXPECT_GT(opened, 0) << "the click opens the menu";
    wxUIActionSimulator input;
    input.Char(WXK_ESCAPE);
    PumpEvents(300);
    // Asserted because everything below uses the main window; a window closed by Escape would
    // leave a dangling pointer.
    ASSERT_TRUE(mainRef) << "Escape only closes the menu";
    EXPECT_TRUE(main->IsShown());
    EXPECT_GT(closed, 0);
    // With no menu open Escape is the window's again: it quits, asking first while an editor is open.
    OpenEditor("editor");
    // No keeps the window, so the reference can be checked after the question was counted.
    MessageBoxScript boxes({vl::kIdNo});
    PressKey(main, WXK_ESCAPE);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(mainRef);
}

// Escape pressed right after an editor opened (the focus in its name box) closes it; with unsaved changes
// it asks first, also after Alt was pressed and let go (which shows the keys of the labels).
TEST_F(MainWindowOn1366, EscapeInAFreshEditorClosesItAndAsksAboutUnsavedChanges) {
    Start(DemoGame::W7Dos);
    // One row for each way the test runs: unchanged, changed, and changed with Alt pressed first.
    struct Case {
        bool modified, alt;
    };
    for (const Case& c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(std::string(c.modified ? "modified" : "unchanged") + (c.alt ? ", after Alt" : ""));
        // A weak reference: in the unchanged case the editor is deleted by Escape, and the test
        // then has to see null.
        wxWeakRef<CDlgW7EditSpell> editor = OpenSpellEditor();
        ASSERT_TRUE(editor);
        if (c.modified)
            editor->SetModified(true);
        MessageBoxScript boxes({vl::kIdCancel});
        wxUIActionSimulator input;
        if (c.alt) {
            // Alt pressed and released alone changes how the labels are drawn and may take the
            // next key, so an extra Escape is sent after it.
            input.KeyDown(WXK_ALT);
            input.KeyUp(WXK_ALT);
            PumpEvents(150);
            input.Char(WXK_ESCAPE);
            PumpEvents(150);
        }
        input.Char(WXK_ESCAPE);
        PumpEvents(300);
        if (!c.modified) {
            EXPECT_FALSE(editor) << "Escape closes the editor";
            EXPECT_TRUE(boxes.shown.empty());
            continue;
        }
        ASSERT_TRUE(editor) << "an editor with unsaved changes is not closed without asking";
        // With Alt two Escapes are sent in all, and each must reach the editor and ask; without it
        // there is one.
        EXPECT_EQ(boxes.shown.size(), c.alt ? 2u : 1u) << "each Escape asks";
        // Cleared so that closing the editor between two cases does not bring up the question.
        editor->SetModified(false);
        CloseAllOf<CDlgW7EditSpell>();
    }
}

// Alt and a menu's letter, then Escape twice: in the main window the menu opens and closes and the next
// Escape asks before quitting; in an editor with unsaved changes the same letter is its Discard button's,
// which asks before dropping them, as closing does.
TEST_F(MainWindowOn1366, AltAndAMenuLetterThenEscapeTwiceLosesNoChange) {
    Start(DemoGame::W7Dos);
    // The same keys are sent twice with the focus in another window, since Alt+D means a menu in
    // the one and a button in the other. The editor is open and changed in both rounds.
    for (bool inEditor : {false, true}) {
        SCOPED_TRACE(inEditor ? "in the editor" : "in the main window");
        wxWeakRef<CDlgW7EditSpell> editor = OpenSpellEditor();
        ASSERT_TRUE(editor);
        editor->SetModified(true);
        if (!inEditor) {
            // The editor was raised by OpenSpellEditor; for the first round the focus is moved
            // back to the main window.
            main->Raise();
            main->SetFocus();
            PumpEvents(300);
        }
        // One Cancel for each of the three keys, as each of them may bring up a question.
        MessageBoxScript boxes({vl::kIdCancel, vl::kIdCancel, vl::kIdCancel});
        wxUIActionSimulator input;
        input.Char('d', wxMOD_ALT); // "E&ditors" of the main window, "&Discard" of the editor
        PumpEvents(400);
        input.Char(WXK_ESCAPE);
        PumpEvents(300);
        input.Char(WXK_ESCAPE);
        PumpEvents(300);
        ASSERT_TRUE(mainRef);
        ASSERT_TRUE(editor) << "an editor with unsaved changes is not closed without asking";
        EXPECT_TRUE(editor->IsModified());
        // Not the number of questions but that there was one is checked, because it differs
        // between the two windows.
        EXPECT_FALSE(boxes.shown.empty()) << "the user was asked";
        editor->SetModified(false);
        CloseAllOf<CDlgW7EditSpell>();
        PumpEvents(100);
    }
}

namespace {

// Opens what a command opens, checks the layout of every window that appears (modal ones while they run)
// and closes them again.
class DialogWalk {
public:
    // A modal dialog holds up the code that opened it, but timer events still arrive inside its
    // loop. The timer therefore looks every 40 milliseconds for a dialog to check and close.
    DialogWalk() {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { CheckModal(); });
        m_timer.Start(40);
    }

    // Findings are collected and not reported at once, so a walk goes through all its windows and
    // the test shows every problem together. Each entry starts with the window's title.
    void Check(wxTopLevelWindow* window) {
        fixtures::WaitUntilPlaced(window);
        // What the placing queued (a window placed once more when its frame became known) runs first.
        PumpEvents(150);
        const std::string title(window->GetTitle().utf8_str());
        seen.push_back(title);
        if (!fixtures::WaitUntilLaidOut(window))
            problems.push_back(title + ": not laid out at its size");
        for (const std::string& problem : fixtures::LayoutProblems(window))
            problems.push_back(title + ": " + problem);
    }

    // Runs `open`; a window it leaves open is checked and closed.
    void Open(const std::function<void()>& open) {
        // The windows that are open already are noted, so that only what `open` brings up is
        // checked and closed.
        std::set<wxWindow*> before(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
        // Modal dialogs are checked and ended by the timer while this call runs; what is still
        // open when it returns is modeless.
        open();
        PumpEvents(100);
        // Collected into a list before any is closed, because closing changes wxTopLevelWindows
        // and checking runs events.
        std::vector<wxWindow*> opened;
        for (wxWindow* window : wxTopLevelWindows)
            // Tool windows are the program's own helpers (the hidden frame of the shared 3D context).
            if (!before.count(window) && window->IsShown() && !window->IsBeingDeleted() &&
                !window->HasFlag(wxFRAME_TOOL_WINDOW))
                opened.push_back(window);
        for (wxWindow* window : opened) {
            if (auto* top = dynamic_cast<wxTopLevelWindow*>(window))
                Check(top);
            // The program's dialogs have their own way to be destroyed; other top-level windows go
            // through wxWidgets.
            if (auto* dialog = dynamic_cast<CDialog*>(window))
                dialog->DestroyWindow();
            else
                window->Destroy();
        }
        PumpEvents(50);
    }

    std::vector<std::string> seen, problems;

private:
    // Handles one dialog per tick. A dialog that has been ended but still stands in the window
    // list is passed over, so it is not checked a second time.
    void CheckModal() {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<CDialog*>(window);
                dialog && dialog->IsRunningModal() && !dialog->HasEnded()) {
                // Check runs events, and a tick in the middle of it would start checking the same
                // dialog again; the timer rests until the dialog has been ended.
                m_timer.Stop();
                Check(dialog);
                dialog->EndDialog(vl::kIdcCancel);
                m_timer.Start(40);
                return;
            }
    }

    wxTimer m_timer;
};

// The dialogs a user reaches from the W7 main window: its commands, then the item editor and every
// dialog its buttons open.
void WalkW7Dialogs(CMainWindowBase* main, DialogWalk& walk) {
    // The main window itself is the first one checked, so it counts among the windows seen.
    walk.Check(main);
    // Some commands are given by their menu number. Those that are disabled in this game are
    // passed over, and for that reason the tests ask for a least number of windows.
    for (int command :
         {kAbout, kSettings, kItemList, kMonsterList, kW7CheckAndFix, kMapEditor, kTextEditor, 32787, 32792})
        if (main->IsCommandEnabled(command))
            walk.Open([&]() { main->RunCommand(command); });
    // One Open inside another: the outer one leaves the item editor open while the inner ones try
    // its buttons, and checks and closes the editor itself at the end. The inner ones find the
    // editor among the windows already open and leave it alone.
    walk.Open([&]() {
        main->RunCommand(kItemEditor);
        PumpEvents(100);
        CDlgW7EditItem* editor = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* found = dynamic_cast<CDlgW7EditItem*>(window))
                editor = found;
        // Ends this lambda only; the outer Open then goes on and closes whatever was opened.
        ASSERT_NE(editor, nullptr);
        using E = CDlgW7EditItem;
        // Buttons that are disabled or hidden for this item are left out, since a user could not
        // press them either.
        for (int button :
             {E::kIdcEditDamage, E::kIdcEditPrice, E::kIdcEditWeight, E::kIdcEditResistances,
              E::kIdcEditQuantity, E::kIdcEditAttackModes, E::kIdcRename, E::kIdcChangePicture,
              E::kIdcChangeEffects, E::kIdcPickSpell, E::kIdcPickSkill, E::kIdcEditReload,
              E::kIdcEditSpecialPower, E::kIdcPickId, E::kIdcPickText, E::kIdcViewUsage, E::kIdcViewUnused})
            if (IsDlgItemEnabled(editor, button) && IsDlgItemVisible(editor, button))
                walk.Open([&]() { editor->SendCommand(button); });
        // A dialog may have marked the editor as changed; the mark is taken off before the outer
        // Open closes it.
        editor->SetModified(false);
    });
}

// The titles are printed so that a log shows how far the walk came. The least number keeps a walk
// that skipped nearly everything from passing, and comparing with an empty list makes a failure
// print the problems.
void ExpectAWholeWalk(const DialogWalk& walk, std::size_t atLeast) {
    for (const std::string& title : walk.seen)
        std::cout << "checked: " << title << "\n";
    EXPECT_GE(walk.seen.size(), atLeast);
    EXPECT_EQ(walk.problems, std::vector<std::string>{});
}

} // namespace

TEST_F(MainWindowOn1366, EveryDialogFitsTheScreenAndShowsItsControlsWhole) {
    Start(DemoGame::W7Dos);
    // The layout checks hold for this screen size, so the test stops when it runs on another one.
    // No part of the screen may be taken by a panel either.
    ASSERT_EQ(wxDisplay(0u).GetClientArea().GetSize(), wxSize(1366, 768));
    // Takes the message boxes that commands such as the check command bring up, which would
    // otherwise wait for a user.
    MessageBoxScript boxes;
    DialogWalk walk;
    WalkW7Dialogs(main, walk);
    ExpectAWholeWalk(walk, 8u);
}

// The same walk with the German interface, whose labels are longer.
TEST_F(MainWindowOn1366, InGermanEveryDialogShowsItsLabelsWhole) {
    MessageBoxScript boxes;
    CLanguageManager german;
    ASSERT_TRUE(german.SetLanguage(1031, {}));
    ASSERT_TRUE(german.IsLibraryLoaded());
    // Makes sure that German texts are really in use before the windows are built; with the
    // default texts the walk would pass without testing the longer labels.
    ASSERT_EQ(LoadResString(10505), L"Abbrechen");
    Start(DemoGame::W7Dos);
    DialogWalk walk;
    WalkW7Dialogs(main, walk);
    // Unloaded before the results are judged, so the walk's windows are gone and the next test
    // starts with the default texts.
    german.Unload();
    ExpectAWholeWalk(walk, 8u);
}

// Every dialog the W8 main window opens from its buttons and menus.
TEST_F(MainWindowOn1366, EveryDialogOfTheW8WindowFitsTheScreenAndShowsItsControlsWhole) {
    Start(DemoGame::W8);
    MessageBoxScript boxes;
    DialogWalk walk;
    // The main window is checked with a message script already in place, then each enabled command
    // goes through the same walk.
    walk.Check(main);
    for (int command : {kAbout,
                        kSettings,
                        kItemList,
                        kMonsterList,
                        kNpcList,
                        kGameInfo,
                        kW8CheckAndFix,
                        kShrinkPvls,
                        kFindUnusedTextures,
                        kInterfaceStrings,
                        kPcQuotesFirst,
                        kLevelMessagesFirst,
                        kModelManager,
                        kRummageArchive,
                        kEntityViewer,
                        kItemEditor,
                        kMonsterEditor,
                        kLootEditor,
                        kLocationEditor,
                        kNpcEditor,
                        kW8SpellEditor,
                        kEncounterTableEditor,
                        kMissileEditor,
                        kFactEditor})
        if (main->IsCommandEnabled(command))
            walk.Open([&]() { main->RunCommand(command); });
    // The least number is low because commands that this demo has disabled do not count.
    ExpectAWholeWalk(walk, 3u);
}

TEST_F(MainWindowTest, UsedInLootRowsOfTheItemEditorShowTheirText) {
    Start(DemoGame::W7Dos);
    CStoreConnections connections;
    connections.Connect(*GetGameData());
    ASSERT_TRUE(main->RunCommand(kItemEditor));
    PumpEvents(100);
    CDlgW7EditItem* editor = OpenWindowsOf<CDlgW7EditItem>().front();
    auto* loot = fixtures::FindControl<wxListBox>(editor, CDlgW7EditItem::kIdcUsedInLoot);
    ASSERT_NE(loot, nullptr);
    int rows = 0;
    // Goes through every item by the editor's own selector, so the list is filled anew in the way
    // a user would cause it.
    for (int item = 0; item < GetGameData()->GetItemCount(); ++item) {
        fixtures::Choose(editor, CDlgW7EditItem::kIdcSelector, item);
        for (unsigned row = 0; row < loot->GetCount(); ++row, ++rows)
            EXPECT_FALSE(loot->GetString(row).empty()) << "item " << item << " row " << row;
    }
    // Counts the rows of all items together; without any row the loop above would have checked
    // nothing.
    EXPECT_GT(rows, 0) << "the demo puts items into loot";
    editor->SetModified(false);
    editor->DestroyWindow();
    connections.Disconnect(GetGameData());
    // The vocabulary came through the services, so after the disconnect a word is empty and not
    // read from where it was before.
    EXPECT_EQ(VocabularyWord(VocabularyList::Skill, 0), L"")
        << "nothing reads the vocabulary after a disconnect";
}

TEST_F(MainWindowOn1366, ADoubleClickOnARowWithoutAnEditorSaysSo) {
    Start(DemoGame::W7Dos);
    // The test depends on the services not being connected: with them, the double click would open
    // the editor.
    ASSERT_FALSE(HasEditorOpener(kEntityMonster)) << "the store's editors are not connected here";
    ASSERT_TRUE(main->RunCommand(kMonsterList));
    PumpEvents(200);
    CDlgMonsterList* list = OpenWindowsOf<CDlgMonsterList>().front();
    CExtListCtrl* rows = list->GetList();
    ASSERT_GT(rows->GetItemCount(), 0);
    // The place of the first row is asked from the list, so the click hits it whatever the font
    // and the height of the titles are.
    const wxRect first =
        rows->GetItemRect(static_cast<wxDataViewVirtualListModel*>(rows->GetModel())->GetItem(0));
    // The row's rectangle is relative to the part of the control that holds the rows, so that
    // inner window does the conversion to screen coordinates. The point lies 20 pixels in and half
    // a row down.
    const wxPoint at =
        rows->GetMainWindow()->ClientToScreen(first.GetPosition() + wxPoint(20, first.height / 2));
    wxUIActionSimulator input;
    input.MouseMove(at);
    // The pointer must have arrived before the double click, or the press would go to where it was
    // before.
    PumpEvents(60);
    input.MouseDblClick();
    PumpEvents(200);
    EXPECT_EQ(list->GetStatusText(), L"These records have no editor in this version yet.");
    CloseAllOf<CDlgMonsterList>();
}

// Tools > Create Maze: a location is chosen, the maze designed, and Create adds its geometry to the
// location's level file as new terrain meshes.
TEST_F(MainWindowTest, CreateMazeBuildsIntoTheChosenLocation) {
    Start(DemoGame::W8);
    CW8GameStore& store = *GetGameData()->GetW8Store();
    std::vector<std::wstring> offered;
    // Takes the place of the dialog that asks for the location, keeps the names it was offered and
    // chooses the first one.
    auto previous = SetMazeLocationChooser([&](wxWindow*, const std::vector<std::wstring>& names) {
        offered = names;
        return 0;
    });
    int level = -1, meshesBefore = 0;
    // Looks for the first of the 56 level numbers whose file can be loaded, as the demo does not
    // have them all. The test expects this to be the location that stands first in the choice.
    for (int l = 0; l < 56 && level < 0; ++l) {
        CW8LevelPVL pvl;
        if (pvl.Load(store, l, kW8ReadLooseFirst)) {
            level = l;
            meshesBefore = pvl.GetMeshCount();
        }
    }
    ASSERT_GE(level, 0);
    MessageBoxScript boxes;
    bool shown = false;
    wxTheApp->CallAfter([&] {
        // Queued before the command and run inside the maze dialog's modal loop. Two sizes are
        // typed, the maze is made again from them, and OK builds it.
        std::vector<CDlgW8ParamsGenerateMaze*> dialogs = OpenWindowsOf<CDlgW8ParamsGenerateMaze>();
        ASSERT_EQ(dialogs.size(), 1u);
        shown = true;
        fixtures::TypeText(dialogs[0], 1150, L"6");
        fixtures::TypeText(dialogs[0], 1151, L"4");
        fixtures::Click(dialogs[0], CDlgW8ParamsGenerateMaze::kIdcRegenerate);
        fixtures::Click(dialogs[0], vl::kIdcOk);
    });
    ASSERT_TRUE(main->IsCommandEnabled(kCreateMaze));
    ASSERT_TRUE(main->RunCommand(kCreateMaze));
    // The chooser refers to locals of this test, so it is put back before anything else can use
    // it.
    SetMazeLocationChooser(previous);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(offered.empty());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find(L"The maze was built into"), std::wstring::npos)
        << boxes.shown[0].text;
    // The level is read again from its file, which shows that the maze was saved and not only
    // added in memory.
    CW8LevelPVL after;
    ASSERT_TRUE(after.Load(store, level, kW8ReadLooseFirst));
    EXPECT_EQ(after.GetMeshCount(), meshesBefore + 1);
}

// Ctrl+S saves the game; exactly one file may change: the database that held `database`, now with the
// record that read `original` changed as `edit` changes it, and every other byte as before.
void ExpectOnlyTheRecordSaved(CMainWindowBase* main, const std::string& folder, const FolderFiles& before,
                              const std::vector<std::uint8_t>& database,
                              const std::vector<std::uint8_t>& original,
                              const std::function<void(std::vector<std::uint8_t>&)>& edit) {
    {
        // Closes the report shown after the save. The caller must have switched the question
        // before saving off, or a different report would come up at this key.
        auto report = fixtures::WhenModal<CDlgViewDataFileReports>(
            [&](CDlgViewDataFileReports& d) { d.SendCommand(vl::kIdcCancel); });
        PressKey(main, 'S', true);
    }
    // The folder is read again after the save. Backups count as changed files here too, so this
    // holds for databases that are written without one beside them.
    const std::vector<std::string> changed = ChangedFiles(before, ReadFolder(folder));
    ASSERT_EQ(changed.size(), 1u) << (changed.empty() ? "" : changed[0] + " and more");
    const std::vector<std::uint8_t> after = fixtures::ReadFile(folder + "/" + changed[0]);
    ASSERT_EQ(after.size(), database.size());
    // The record's place is the first place where its old bytes occur in the old database.
    const auto at = std::search(database.begin(), database.end(), original.begin(), original.end());
    ASSERT_NE(at, database.end());
    // The edit is applied to a copy of the record, which is then laid over a copy of the database.
    // That gives the complete file expected, so a single comparison covers the record and
    // everything round it.
    std::vector<std::uint8_t> record = original;
    edit(record);
    std::vector<std::uint8_t> expected = database;
    std::copy(record.begin(), record.end(), expected.begin() + (at - database.begin()));
    // The offsets are counted from the start of the record, so a failure reads as a field offset,
    // and a negative number means a byte before the record.
    std::vector<std::ptrdiff_t> differ;
    for (std::size_t i = 0; i < after.size(); ++i)
        if (after[i] != expected[i])
            differ.push_back(std::ptrdiff_t(i) - (at - database.begin()));
    EXPECT_EQ(differ, std::vector<std::ptrdiff_t>{}) << "offsets from the record's start";
}

TEST_F(MainWindowTest, W8ItemEditorSavesExactlyTheEditedBytesAndPreviewsTheChosenModel) {
    Start(DemoGame::W8);
    CGameData& data = *GetGameData();
    CStoreConnections connections;
    connections.Connect(data);
    data.SetConfirmSave(false);
    CW8GameStore& store = *data.GetW8Store();
    // A copy of the database in memory before the edit; the helper at the end compares the written
    // file with it.
    const std::vector<std::uint8_t> database = store.Database(W8Database::Items).Bytes();
    const std::size_t size = store.GetRecordLength(W8Database::Items, 0);
    const std::vector<std::uint8_t> original(store.GetItem(0), store.GetItem(0) + size);
    const auto filesBefore = ReadFolder(gameFolder);
    using E = CDlgW8EditItem;
    ASSERT_TRUE(main->IsCommandEnabled(kItemEditor));
    ASSERT_TRUE(fixtures::Click(main, CDlgMainW8::kIdItemEditor));
    PumpEvents(50);
    ASSERT_EQ(OpenWindowsOf<E>().size(), 1u);
    E* editor = OpenWindowsOf<E>()[0];
    wxWeakRef<wxWindow> editorRef(editor);
    EXPECT_EQ(editor->GetRecord(), 0);
    EXPECT_TRUE(GetOpenWindowList()->Contains(editor));
    EXPECT_EQ(fixtures::TextOf(editor, E::kIdcName), L"Rusty Pike");

    // Discard takes back an edit; closing with one asks, and Cancel keeps the window.
    ASSERT_TRUE(fixtures::Click(editor, E::kIdcCritical));
    EXPECT_EQ(vl::SendAppMessage(editor, vl::kWmAppQueryUnsaved), 1);
    ASSERT_TRUE(fixtures::Click(editor, E::kIdcDiscard));
    // After Discard the working copy must equal the stored bytes, which also makes sure that the
    // check box has left no trace.
    EXPECT_EQ(editor->GetWorkingCopy(), original);
    {
        // This click is kept: Cancel leaves the change in the editor, and so the critical flag is
        // part of the bytes expected at the end.
        ASSERT_TRUE(fixtures::Click(editor, E::kIdcCritical));
        MessageBoxScript boxes({vl::kIdCancel});
        fixtures::Click(editor, vl::kIdcCancel);
        ASSERT_EQ(boxes.shown.size(), 1u);
        PumpEvents(20);
        EXPECT_TRUE(editorRef);
    }

    // One control of each kind: a check box (above), a choice, a spin, a typed value, a number dialog and
    // a file picker; the preview turns the chosen model.
    ASSERT_TRUE(fixtures::Choose(editor, E::kIdcType, 5));
    editor->Spin(E::kIdcToHitSpin, 1);
    ASSERT_TRUE(fixtures::Choose(editor, E::kIdcSkillBonus, 3));
    // A sign may be typed with the bonus; "+7" is stored as the number 7.
    ASSERT_TRUE(fixtures::TypeText(editor, E::kIdcSkillBonusValue, L"+7"));
    {
        auto weight = fixtures::WhenModal<CDlgModifyNumber>([](CDlgModifyNumber& d) {
            fixtures::TypeText(&d, CDlgModifyNumber::kIdcValue, L"123");
            fixtures::Click(&d, vl::kIdcOk);
        });
        ASSERT_TRUE(fixtures::Click(editor, E::kIdcEditWeight));
    }
    // Only the file picker is replaced. It checks the kind of file asked for and names a model
    // that the demo has.
    E::Pickers pickers;
    pickers.resource = [](wxWindow*, int kind, bool, std::wstring& name) {
        EXPECT_EQ(kind, 43);
        name = L"pike";
        return true;
    };
    editor->SetPickers(pickers);
    ASSERT_TRUE(fixtures::Click(editor, E::kIdcPickModel));
    EXPECT_EQ(fixtures::TextOf(editor, E::kIdcModelName), L"pike");
    ASSERT_NE(editor->GetRenderWindow(), nullptr);
    // The preview's items are read from its layer 1; one item with the model's 32 frames shows
    // that the chosen file was loaded.
    const std::vector<W83DRenderItem>& shown = *editor->GetRenderWindow()->GetLayerItems(1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].layer, 1) << "the model, not the placeholder box";
    EXPECT_EQ(shown[0].frameCount, 32);
    EXPECT_FALSE(IsDlgItemVisible(editor, E::kIdcWeaponMatter)) << "an armour shows its material instead";
    ASSERT_TRUE(fixtures::Click(editor, E::kIdcApply));
    EXPECT_FALSE(editor->IsModified());
    std::cout << "screenshot: " << fixtures::SaveScreenshot(editor, "w8-item-editor") << "\n";
    fixtures::Click(editor, vl::kIdcCancel);
    // The editor is deleted by the event loop, and it must be gone before the saved record is
    // compared.
    PumpEvents(50);
    EXPECT_FALSE(editorRef) << "nothing unapplied: it closes without a question";
    EXPECT_TRUE(data.HasUnsavedChanges());
    // The list of bytes is the complete change: whatever else the editor had altered would show up
    // as an offset. Behind the four letters of the model name the field is expected to stay as it
    // was.
    ExpectOnlyTheRecordSaved(
        main, gameFolder, filesBefore, database, original, [](std::vector<std::uint8_t>& r) {
            using namespace W8ItemLayout;
            r[kFlags.offset] |= 0x02; // the critical item kept when the close was cancelled
            r[kType.offset] = 5;
            r[kToHit.offset] = 1;
            r[kSkillBonus.offset] = 2; // the third entry: "<none>" comes first
            r[kSkillBonus.offset + 1] = 7;
            r[kWeight.offset] = 123;
            for (std::size_t i = 0; i < 4; ++i)
                r[kModelName.offset + i] = std::uint8_t("pike"[i]);
        });
    // The helper saved the game by Ctrl+S, so nothing may be pending any more.
    EXPECT_FALSE(data.HasUnsavedChanges());
    connections.Disconnect(&data);
}

TEST_F(MainWindowTest, W8MonsterEditorSavesExactlyTheEditedBytesAndPreviewsTheWalkingModel) {
    Start(DemoGame::W8);
    CGameData& data = *GetGameData();
    CStoreConnections connections;
    connections.Connect(data);
    data.SetConfirmSave(false);
    CW8GameStore& store = *data.GetW8Store();
    const std::vector<std::uint8_t> database = store.Database(W8Database::Monsters).Bytes();
    const std::size_t size = store.GetRecordLength(W8Database::Monsters, 0);
    const std::vector<std::uint8_t> original(store.GetMonster(0), store.GetMonster(0) + size);
    const auto filesBefore = ReadFolder(gameFolder);
    using E = CDlgW8EditMonster;
    ASSERT_TRUE(main->IsCommandEnabled(kMonsterEditor));
    ASSERT_TRUE(fixtures::Click(main, CDlgMainW8::kIdMonsterEditor));
    PumpEvents(50);
    ASSERT_EQ(OpenWindowsOf<E>().size(), 1u);
    E* editor = OpenWindowsOf<E>()[0];
    wxWeakRef<wxWindow> editorRef(editor);
    EXPECT_EQ(editor->GetRecord(), 0);
    EXPECT_EQ(fixtures::TextOf(editor, E::kIdcName1), L"Bog Crawler");
    EXPECT_EQ(fixtures::TextOf(editor, E::kIdcInitiative), L"10");
    // The range in brackets comes from the dice: 3 x 1 + 2 = 5 at the least and 3 x 8 + 2 = 26 at
    // the most.
    EXPECT_EQ(fixtures::TextOf(editor, E::kIdcHitPoints), L"3d8+2 (5 to 26)");
    ASSERT_NE(editor->GetRenderWindow(), nullptr);
    EXPECT_EQ(editor->GetRenderWindow()->GetLayerItems(44)->size(), 1u) << "the crawler walks in the preview";
    EXPECT_FALSE(IsDlgItemEnabled(editor, E::kIdcModels)) << "one model only";

    // Discard takes back an edit; closing with one asks, and Cancel keeps the window.
    ASSERT_TRUE(fixtures::Click(editor, E::kIdcSignificantKill));
    EXPECT_EQ(vl::SendAppMessage(editor, vl::kWmAppQueryUnsaved), 1);
    ASSERT_TRUE(fixtures::Click(editor, E::kIdcDiscard));
    EXPECT_EQ(editor->GetWorkingCopy(), original);
    {
        // As in the item editor, the change made here survives the Cancel and belongs to the bytes
        // saved at the end.
        ASSERT_TRUE(fixtures::Click(editor, E::kIdcSignificantKill));
        MessageBoxScript boxes({vl::kIdCancel});
        fixtures::Click(editor, vl::kIdcCancel);
        ASSERT_EQ(boxes.shown.size(), 1u);
        PumpEvents(20);
        EXPECT_TRUE(editorRef);
    }

    // One control of each kind: a check box (above), a choice, typed numbers, a number dialog and the
    // loot entry dialog.
    ASSERT_TRUE(fixtures::Choose(editor, E::kIdcType, 5));
    ASSERT_TRUE(fixtures::TypeText(editor, E::kIdcFleeChance, L"150"));
    // 150 was typed: the field limits the chance to 100 and shows it with its sign, and 100 is
    // what must be stored.
    EXPECT_EQ(fixtures::TextOf(editor, E::kIdcFleeChance), L"100%");
    {
        auto experience = fixtures::WhenModal<CDlgModifyNumber>([](CDlgModifyNumber& d) {
            fixtures::TypeText(&d, CDlgModifyNumber::kIdcValue, L"5000");
            fixtures::Click(&d, vl::kIdcOk);
        });
        ASSERT_TRUE(fixtures::Click(editor, E::kIdcEditExperience));
    }
    EXPECT_EQ(fixtures::TextOf(editor, E::kIdcExperience), L"5 000");
    {
        auto entry = fixtures::WhenModal<CDlgW8ModifyMonsterLootEntry>([](CDlgW8ModifyMonsterLootEntry& d) {
            EXPECT_EQ(fixtures::TextOf(&d, CDlgW8ModifyMonsterLootEntry::kIdcChance), L"0%");
            // Starting from 0 percent, three steps up give a chance of 3.
            for (int i = 0; i < 3; ++i)
                d.Spin(CDlgW8ModifyMonsterLootEntry::kIdcChanceSpin, 1);
            fixtures::Click(&d, vl::kIdcOk);
        });
        // Row 1 is the second loot entry, empty before; activating it runs the entry dialog
        // modally.
        editor->ActivateRow(E::kIdcLoot, 1, true);
    }
    // Chances to attack the enemy's body parts that sum to 70 keep the editor open and modified.
    editor->SelectTab(E::kIdcCombatTabs, E::kTabBehaviour);
    ASSERT_TRUE(fixtures::TypeText(editor, E::kIdcBodyPart1, L"50"));
    ASSERT_TRUE(fixtures::TypeText(editor, E::kIdcBodyPart2, L"20"));
    {
        // 50 + 20 makes 70 and not 100, so Apply reports it and stores nothing. The editor stays
        // modified and the numbers can be put right.
        MessageBoxScript boxes;
        ASSERT_TRUE(fixtures::Click(editor, E::kIdcApply));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_NE(boxes.shown[0].text.find(L"You have 70 for now"), std::wstring::npos)
            << boxes.shown[0].text;
        EXPECT_TRUE(editor->IsModified());
    }
    // 50 + 50 makes 100, and the same Apply now goes through.
    ASSERT_TRUE(fixtures::TypeText(editor, E::kIdcBodyPart2, L"50"));
    ASSERT_TRUE(fixtures::Click(editor, E::kIdcApply));
    EXPECT_FALSE(editor->IsModified());
    editor->SelectTab(E::kIdcGeneralTabs, E::kTabLoot);
    std::cout << "screenshot: " << fixtures::SaveScreenshot(editor, "w8-monster-editor") << "\n";

    // The wisp's script names two models: the walking one is shown first; Show Model empties the
    // preview and keeps the list; a device reset shows the model again.
    ASSERT_TRUE(fixtures::Choose(editor, E::kIdcSelector, 1));
    EXPECT_EQ(editor->GetRecord(), 1);
    EXPECT_EQ(fixtures::TextOf(editor, E::kIdcModelScript), L"wisp");
    EXPECT_TRUE(IsDlgItemEnabled(editor, E::kIdcModels));
    auto* models = dynamic_cast<wxChoice*>(editor->FindWindow(E::kIdcModels));
    ASSERT_NE(models, nullptr);
    // The number of models is asserted before the chosen one is read.
    ASSERT_EQ(models->GetCount(), 2u);
    EXPECT_EQ(models->GetStringSelection(), "crawler");
    EXPECT_EQ(editor->GetRenderWindow()->GetLayerItems(44)->size(), 1u);
    ASSERT_TRUE(fixtures::Click(editor, E::kIdcShowModel));
    EXPECT_TRUE(editor->GetRenderWindow()->GetLayerItems(44)->empty());
    EXPECT_EQ(models->GetCount(), 2u);
    ASSERT_TRUE(fixtures::Click(editor, E::kIdcShowModel));
    // The layer is emptied by hand, as if the device had lost its contents, and event 3 must fill
    // it again.
    editor->GetRenderWindow()->GetLayerItems(44)->clear();
    editor->OnRenderWindowEvent(3);
    EXPECT_EQ(editor->GetRenderWindow()->GetLayerItems(44)->size(), 1u);
    // Switching the model off and on and filling the preview again are matters of display and must
    // not make the record count as changed.
    EXPECT_FALSE(editor->IsModified()) << "the preview is no edit";

    fixtures::Click(editor, vl::kIdcCancel);
    PumpEvents(50);
    EXPECT_FALSE(editorRef) << "nothing unapplied: it closes without a question";
    // 5000 is 0x1388 and is stored with the low byte first in four bytes: 0x88, 0x13, 0, 0. The
    // two body part chances are the corrected 50 and 50, not the refused pair.
    ExpectOnlyTheRecordSaved(main, gameFolder, filesBefore, database, original,
                             [](std::vector<std::uint8_t>& r) {
                                 using namespace W8MonsterLayout;
                                 r[kSignificantKill.offset] = 1; // kept when the close was cancelled
                                 r[kType.offset] = 5;
                                 r[kFleeChance.offset] = 100;
                                 r[kExperience.offset] = 5000 & 0xFF;
                                 r[kExperience.offset + 1] = 5000 >> 8;
                                 r[kExperience.offset + 2] = 0;
                                 r[kExperience.offset + 3] = 0;
                                 // Loot entry 1: item 0 (type 0, so parameter 1), chance 3, an amount of
                                 // nothing becomes 1d1.
                                 const std::size_t entry = kLoot.At(1);
                                 r[entry + 1] = 1;
                                 r[entry + 5] = 3;
                                 r[entry + 8] = 1;
                                 r[entry + 9] = 1;
                                 r[kEnemyBodyPartChances.offset] = 50;
                                 r[kEnemyBodyPartChances.offset + 1] = 50;
                             });
    EXPECT_FALSE(data.HasUnsavedChanges());
    connections.Disconnect(&data);
}

// ---- The Text Editor ----

namespace {

// The tree's item of the text starting at first, or of its string index.
wxTreeItemId TextItem(CW7W6TextTreeCtrl* tree, std::uint16_t first, int string = -1) {
    // Walks the texts directly under the root until one has the wanted code. With `string` below 0
    // that text itself is the result; otherwise it is the child at that position.
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie); item.IsOk();
         item = tree->GetNextChild(tree->GetRootItem(), cookie)) {
        int index = -1;
        if (tree->GetItemCode(item, index) != first)
            continue;
        if (string < 0)
            return item;
        // Opened before its children are walked. An index past the last string ends on an item
        // that is not Ok, which the caller gets back.
        tree->Expand(item);
        wxTreeItemIdValue childCookie;
        wxTreeItemId child = tree->GetFirstChild(item, childCookie);
        for (int i = 0; i < string && child.IsOk(); ++i)
            child = tree->GetNextChild(item, childCookie);
        return child;
    }
    // An empty item means that no text starts at this code.
    return {};
}

std::uint16_t IncidentIntroText(CGameData& data, int incident) {
    const std::uint8_t* record = data.GetIncident(incident);
    // The record is only read. The cast serves the constructor chosen here, and nothing is written
    // through it.
    W7RecordRef ref(const_cast<std::uint8_t*>(record), std::size_t(data.GetRecordSize(W7Table::Incidents)),
                    data.IsW6() ? W7Layout::W6 : W7Layout::W7);
    return std::uint16_t(ref.Get(W7Incident::kIntroText));
}

} // namespace

// A message file cut short: the load says its texts cannot be used and the main window opens without
// them. The Text Editor offers no command that changes texts, and a forced optimisation neither turns the
// records' text references invalid nor makes the save write anything.
TEST_F(MainWindowTest, W7TextsThatCouldNotBeLoadedAreNeverChangedNorTheirReferencesWritten) {
    // The script exists before Start because the message comes while the game is being loaded.
    MessageBoxScript startBoxes;
    Start(DemoGame::W7Dos, [](const std::string& folder) {
        std::vector<std::uint8_t> strings = fixtures::ReadFile(folder + "/msg.dbs");
        strings.resize(strings.size() / 2);
        fixtures::WriteFile(folder + "/msg.dbs", strings);
    });
    ASSERT_FALSE(startBoxes.shown.empty());
    EXPECT_NE(startBoxes.shown[0].text.find(L"cannot be used"), std::wstring::npos);
    ASSERT_TRUE(mainRef) << "the main window opens";
    CGameData& data = *GetGameData();
    // None of the cut file's texts may be kept, since half of them would make valid references
    // look wrong.
    EXPECT_TRUE(data.GetTextStore().Groups().empty());
    CStoreConnections connections;
    connections.Connect(data);
    // Both files are read after the game was opened and compared again at the end, so even a save
    // that changes a single byte would show.
    const std::vector<std::uint8_t> scenario = fixtures::ReadFile(gameFolder + "/scenario.dbs");
    const std::vector<std::uint8_t> strings = fixtures::ReadFile(gameFolder + "/msg.dbs");

    CloseAllOf<CDlgW7EditText>();
    ASSERT_TRUE(fixtures::Click(main, CDlgMainW7::kIdTextEditor));
    PumpEvents(50);
    ASSERT_EQ(OpenWindowsOf<CDlgW7EditText>().size(), 1u);
    CDlgW7EditText* editor = OpenWindowsOf<CDlgW7EditText>()[0];
    using E = CDlgW7EditText;
    for (int id : {int(E::kIdcOptimize), int(E::kIdcAddText), int(E::kIdcModifyText), int(E::kIdcDeleteText)})
        EXPECT_FALSE(fixtures::FindControl(editor, id)->IsEnabled()) << id;
    {
        // SendCommand goes round the disabled button, as a shortcut might. The answers are there
        // in case the command asks before it starts.
        MessageBoxScript boxes({vl::kIdYes, vl::kIdYes});
        editor->SendCommand(E::kIdcOptimize);
        // The optimisation may run on over several events, so the test waits for it up to 50
        // rounds of 20 milliseconds.
        for (int i = 0; i < 50 && editor->IsBusy(); ++i)
            PumpEvents(20);
        EXPECT_FALSE(data.HasUnsavedChanges()) << "no reference turned invalid";
        // Ctrl+S is pressed without a question in between: with nothing marked as changed it must
        // not write the texts or the references.
        data.SetConfirmSave(false);
        PressKey(main, 'S', true);
    }
    EXPECT_EQ(fixtures::ReadFile(gameFolder + "/scenario.dbs"), scenario);
    EXPECT_EQ(fixtures::ReadFile(gameFolder + "/msg.dbs"), strings);
}

// One long session in the editor: searching, editing a string, adding a text, moving one by
// dragging, and writing the dump. The later steps use the codes that the earlier ones leave
// behind, so their order matters.
TEST_F(MainWindowTest, W7TextEditorFindsEditsMovesAndDumpsTexts) {
    Start(DemoGame::W7Dos);
    CGameData& data = *GetGameData();
    CStoreConnections connections;
    connections.Connect(data);
    CloseAllOf<CDlgW7EditText>();
    ASSERT_TRUE(main->IsCommandEnabled(kTextEditor));
    ASSERT_TRUE(fixtures::Click(main, CDlgMainW7::kIdTextEditor));
    PumpEvents(50);
    ASSERT_EQ(OpenWindowsOf<CDlgW7EditText>().size(), 1u);
    CDlgW7EditText* editor = OpenWindowsOf<CDlgW7EditText>()[0];
    using E = CDlgW7EditText;
    CW7W6TextTreeCtrl* tree = editor->GetTree();
    EXPECT_EQ(editor->GetTitle(), L"Text Editor");
    EXPECT_EQ(editor->GetDialogButton(E::kIdcClose)->GetLabel(), L"Close");
    // The Select button has no use when the editor is opened from the main window, so it is hidden
    // there.
    EXPECT_FALSE(editor->GetDialogButton(E::kIdcSelect)->IsShown());
    // Game-internal words are hidden: the four texts of the demo's records remain.
    EXPECT_EQ(tree->GetChildrenCount(tree->GetRootItem(), false), 4u);
    EXPECT_NE(fixtures::TextOf(editor, E::kIdcFreeHeaders), L"");
    std::cout << "screenshot: " << fixtures::SaveScreenshot(editor, "w7-text-editor") << "\n";

    // Finding a string, a code (letter case ignored) and a size.
    MessageBoxScript boxes;
    // The search text is in capitals and still finds the string, so the comparison ignores letter
    // case.
    fixtures::TypeText(editor, E::kIdcSearch, L"CELLAR");
    fixtures::Click(editor, E::kIdcFind);
    EXPECT_EQ(editor->GetSelectedCode(), 6500);
    fixtures::TypeText(editor, E::kIdcSearch, L"#code#2805");
    fixtures::Click(editor, E::kIdcFind);
    int index = 0;
    // 2805 lies inside the text that starts at 2800, so the search ends on that text. An index of
    // -1 stands for the text as a whole, where a string would give 0 or more.
    EXPECT_EQ(tree->GetItemCode(wxTreeItemId(), index), 2800);
    EXPECT_EQ(index, -1) << "a code search selects the text";
    // The size is taken from the store, so the search is tested with a number that certainly
    // occurs.
    const int size9000 = data.GetTextStore().FindTextBlock(9000)->byteSize;
    fixtures::TypeText(editor, E::kIdcSearch, vl::FormatW(L"#Size#%i", size9000));
    fixtures::Click(editor, E::kIdcFind);
    EXPECT_EQ(editor->GetSelectedCode(), 9000);
    fixtures::TypeText(editor, E::kIdcSearch, L"no such words");
    fixtures::Click(editor, E::kIdcFind);
    // Only the last of the four searches may bring up a message; the other three found something.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, L"Search complete. Nothing found.");

    // A string of the readable sign: a separator is refused (342) and the dialog stays open.
    tree->SelectItem(TextItem(tree, 2700, 1));
    // The selection handler is called by hand so that the editor works on the chosen string before
    // the button is pressed.
    editor->OnSelectionChanged();
    bool stayed = false;
    {
        auto dialog = fixtures::WhenModal<CDlgW7EditTextStringData>([&](CDlgW7EditTextStringData& d) {
            EXPECT_EQ(fixtures::TextOf(&d, CDlgW7EditTextStringData::kIdcText),
                      L"Turn left at the third oak, then climb.");
            // "{^^^}" separates strings inside a text, so it may not occur in a single one. OK is
            // refused, and whether the dialog is still running is noted before Cancel closes it.
            fixtures::TypeText(&d, CDlgW7EditTextStringData::kIdcText, L"Turn{^^^}left");
            fixtures::Click(&d, vl::kIdcOk);
            stayed = !d.HasEnded();
            std::cout << "screenshot: " << fixtures::SaveScreenshot(&d, "w7-text-string-dialog") << "\n";
            fixtures::Click(&d, vl::kIdcCancel);
        });
        fixtures::Click(editor, E::kIdcModifyString);
    }
    EXPECT_TRUE(stayed);
    EXPECT_NE(boxes.shown.back().text.find(L"only single Text String"), std::wstring::npos);

    // A new text after 2700 through the text dialog: code 2703, one code after the text.
    tree->SelectItem(TextItem(tree, 2700));
    editor->OnSelectionChanged();
    {
        // The button for the separator is used between the two typed parts, so the new text must
        // arrive in the store as two strings.
        auto dialog = fixtures::WhenModal<CDlgW7EditTextData>([&](CDlgW7EditTextData& d) {
            EXPECT_EQ(d.GetTitle(), L"Add Text");
            fixtures::TypeText(&d, CDlgW7EditTextData::kIdcText, L"First words");
            fixtures::Click(&d, CDlgW7EditTextData::kIdcInsertSeparator);
            fixtures::FindControl<wxTextCtrl>(&d, CDlgW7EditTextData::kIdcText)->AppendText(L"Second words");
            std::cout << "screenshot: " << fixtures::SaveScreenshot(&d, "w7-text-dialog") << "\n";
            fixtures::Click(&d, vl::kIdcOk);
        });
        fixtures::Click(editor, E::kIdcAddText);
    }
    ASSERT_NE(data.GetTextStore().FindTextBlock(2703), nullptr);
    EXPECT_EQ(data.GetTextStore().FindTextBlock(2703)->count, 2);
    // The new text is selected after it was added, which the user sees as the place where to go
    // on.
    EXPECT_EQ(editor->GetSelectedCode(), 2703);

    // Dragging onto a string is refused; the incidents' texts at 9000 dropped on 2800 take its code and
    // the references follow.
    const std::size_t shownBoxes = boxes.shown.size();
    // Item 1 below text 2703 is a string; a text cannot be put between the strings of another, so
    // the move is refused with a message.
    editor->DropItem(TextItem(tree, 9000), TextItem(tree, 2703, 1));
    ASSERT_EQ(boxes.shown.size(), shownBoxes + 1);
    EXPECT_EQ(boxes.shown.back().text,
              L"Cannot move the Text after a String. Move it after another Text instead!");
    EXPECT_FALSE(editor->CanDragItem(TextItem(tree, 2700, 0)));
    EXPECT_EQ(IncidentIntroText(data, 1), 9001);
    editor->DropItem(TextItem(tree, 9000), TextItem(tree, 2800));
    // Incident 1 referred to the second string of the moved text, 9000 + 1. The text now starts at
    // 2800, so the reference becomes 2801 and still means the same words.
    EXPECT_EQ(IncidentIntroText(data, 1), 2801);
    EXPECT_EQ(GetTextString(data.GetTextStore(), 0, 2801, 0x20), L"Wen rattles her bag of tools.");
    EXPECT_NE(data.GetTextStore().FindTextBlock(2805), nullptr) << "the old 2800 moved up behind it";

    // The dump: every text, each followed by an empty line, in UTF-16.
    const std::string dump = fixtures::MakeTempFolder("text-dump") + "/all texts.txt";
    // Replaces the file dialog by a fixed path in a temporary folder.
    editor->chooseDumpFile = [&] { return vl::Utf8ToWide(dump); };
    fixtures::Click(editor, E::kIdcDump);
    const std::vector<std::uint8_t> dumped = fixtures::ReadFile(dump);
    ASSERT_GT(dumped.size(), 2u);
    // 0xFF 0xFE is the mark at the start of a UTF-16 file with the low byte first.
    EXPECT_EQ(dumped[0], 0xFF);
    EXPECT_EQ(dumped[1], 0xFE);
    CloseAllOf<CDlgW7EditText>();
    connections.Disconnect(&data);
}

TEST_F(MainWindowTest, W7TextEditorSavesOnlyTheTextFiles) {
    Start(DemoGame::W7Dos);
    CGameData& data = *GetGameData();
    CStoreConnections connections;
    connections.Connect(data);
    const auto filesBefore = ReadFolder(gameFolder);
    ASSERT_TRUE(main->RunCommand(kTextEditor));
    PumpEvents(50);
    CDlgW7EditText* editor = OpenWindowsOf<CDlgW7EditText>().back();
    CW7W6TextTreeCtrl* tree = editor->GetTree();
    // The second string of text 6500 has the code 6501, under which the store is asked further
    // down.
    tree->SelectItem(TextItem(tree, 6500, 1));
    editor->OnSelectionChanged();
    {
        // The answer is there for a question that the change may bring up; the script covers just
        // this edit.
        MessageBoxScript boxes({vl::kIdYes});
        auto dialog = fixtures::WhenModal<CDlgW7EditTextStringData>([&](CDlgW7EditTextStringData& d) {
            fixtures::TypeText(&d, CDlgW7EditTextStringData::kIdcText, L"Carved above the arch: KEEP OUT.");
            fixtures::Click(&d, vl::kIdcOk);
        });
        fixtures::Click(editor, CDlgW7EditText::kIdcModifyString);
    }
    EXPECT_EQ(GetTextString(data.GetTextStore(), 0, 6501, 0x20), L"Carved above the arch: KEEP OUT.");
    // An edit in place moves no codes, so no table that refers to texts may be marked for saving.
    for (GameDataFlag flag : {kDirtyMapsA, kDirtyMapsB, kDirtyItems, kDirtyScripts, kDirtyIncidents})
        EXPECT_FALSE(data.IsDirty(flag)) << "only the texts wait to be saved, not " << int(flag);
    CloseAllOf<CDlgW7EditText>();
    data.SetConfirmSave(false);
    {
        auto report = fixtures::WhenModal<CDlgViewDataFileReports>(
            [&](CDlgViewDataFileReports& d) { d.SendCommand(vl::kIdcCancel); });
        PressKey(main, 'S', true);
    }
    EXPECT_FALSE(data.HasUnsavedChanges());
    const auto filesAfter = ReadFolder(gameFolder);
    // The backups that a first save leaves are not counted here; what matters is which game files
    // were written.
    const std::vector<std::string> changed = ChangedGameFiles(filesBefore, filesAfter);
    ASSERT_FALSE(changed.empty());
    // rfind with position 0 tests whether the path begins with "msg.", so all the files of the
    // texts are allowed and no others.
    for (const std::string& path : changed)
        EXPECT_EQ(path.rfind("msg.", 0), 0u) << path << " changed, though only a text was edited";
    // The strings before the edited one are the same bytes.
    const std::vector<std::uint8_t>& before = filesBefore.at("msg.dbs");
    const std::vector<std::uint8_t>& after = filesAfter.at("msg.dbs");
    std::size_t same = 0;
    // Measures how many bytes agree from the start. The edited string may change in length, so the
    // files are not compared as a whole.
    while (same < before.size() && same < after.size() && before[same] == after[same])
        ++same;
    EXPECT_GT(same, 0u);
    connections.Disconnect(&data);
}

// Every image file command of the W6 and W7 main windows opens its file in the editor with a picture in
// it; none ends in a message about a missing file.
class ImageFileCommandsTest : public MainWindowTest, public testing::WithParamInterface<DemoGame> {};

// Runs once for each of the three demo games. A command that the game at hand has disabled is
// passed over, so the count at the end makes sure that enough of them were tried.
TEST_P(ImageFileCommandsTest, EveryButtonShowsAPictureAndEveryImageFileCommandOpensOne) {
    Start(GetParam());
    for (int id : {CDlgMainW7::kIdItemList, CDlgMainW7::kIdLootEditor, CDlgMainW7::kIdSpellEditor,
                   CDlgMainW7::kIdIncidentEditor, CDlgMainW7::kIdPicEditor, CDlgMainW7::kIdSavedFilesViewer,
                   CDlgMainW7::kIdMonsterEditor, CMainWindowBase::kIdSave}) {
        // The cast also proves that the id belongs to a picture button; an empty image size would
        // mean that it shows text alone.
        auto* button = dynamic_cast<CSXButton*>(main->FindWindow(id));
        ASSERT_TRUE(button) << id;
        EXPECT_GT(button->GetImageSize().GetWidth(), 0) << "button " << id << " shows a picture";
    }
    int opened = 0;
    for (const ImageFileCommand& command : W7ImageFileCommands()) {
        if (!main->IsCommandEnabled(command.id))
            continue;
        // Adds the command's number to every failure in this round, since the same checks run for
        // many files.
        SCOPED_TRACE(command.id);
        MessageBoxScript boxes;
        bool shown = false;
        auto modal = fixtures::WhenModal<CDlgW7EditPicFile>([&](CDlgW7EditPicFile& d) {
            shown = true;
            ASSERT_GT(d.Model().FrameCount(), 0);
            const IndexedImage& picture = d.Model().Working(0);
            EXPECT_GT(picture.Width() * picture.Height(), 0);
            const auto& pixels = picture.Pixels();
            // Looks for two neighbouring pixels that differ. A picture of one colour has none, so
            // finding a pair shows that something was decoded.
            EXPECT_NE(std::adjacent_find(pixels.begin(), pixels.end(), std::not_equal_to<>()), pixels.end())
                << "the picture shows something";
            // The spin button is tried on the first picture only; it is the same control for all
            // the others.
            if (opened == 0) {
                // Both halves of the Scale spin button work: zoomed out, then back in.
                d.Raise();
                PumpEvents(200);
                // The expected scale is worked out from the one the dialog opened with: one lower,
                // but not below 1, and then one higher again.
                const int scale = d.GetScale();
                wxWindow* spin = fixtures::FindControl(&d, CDlgW7EditPicFile::kIdcScaleSpin);
                fixtures::SimulatedSpinClick(spin, false);
                PumpEvents(100);
                EXPECT_EQ(d.GetScale(), std::max(scale - 1, 1)) << "the scale goes down";
                if (GetParam() == DemoGame::W7Dos)
                    std::cout << "screenshot: " << fixtures::SaveScreenshot(&d, "w7-image-editor-zoomed-out")
                              << "\n";
                fixtures::SimulatedSpinClick(spin, true);
                PumpEvents(100);
                EXPECT_EQ(d.GetScale(), std::max(scale - 1, 1) + 1) << "and up again";
            }
            fixtures::Click(&d, vl::kIdcCancel);
        });
        main->RunCommand(command.id);
        // A message box is a failure in itself here, and its text goes into the report.
        for (const auto& box : boxes.shown)
            ADD_FAILURE() << wxString(box.text).ToStdString();
        EXPECT_TRUE(shown);
        // Adds 1 for a command whose editor came up and 0 for one whose did not.
        opened += shown;
    }
    EXPECT_GT(opened, 10);
}

INSTANTIATE_TEST_SUITE_P(DemoGames, ImageFileCommandsTest,
                         testing::Values(DemoGame::W6, DemoGame::W7Dos, DemoGame::W7Gold),
                         [](const testing::TestParamInfo<DemoGame>& info) {
                             // The test's name ends with the demo game's folder name, so a failure
                             // shows which game it was.
                             return std::string(fixtures::DemoGameFolderName(info.param));
                         });

// The Main Screen from the Image Editors menu: a real pencil stroke with the mouse, saved into the file.
// Only the stroke's bytes change, and the first change keeps a backup of the original.
TEST_F(MainWindowOn1366, ImageFileEditorPaintsAStrokeAndSavesOnlyItsBytes) {
    Start(DemoGame::W7Dos);
    ASSERT_TRUE(main->IsCommandEnabled(32805));
    // Taken before the editor opens, because the first saved change also creates the backup.
    const auto filesBefore = ReadFolder(gameFolder);
    std::string screenshot;
    std::vector<std::uint8_t> shown;
    auto modal = fixtures::WhenModal<CDlgW7EditPicFile>([&](CDlgW7EditPicFile& d) {
        d.Raise();
        PumpEvents(200);
        CPicEditor* editor = d.GetEditor();
        const int zoom = editor->GetZoom();
        // The points below are worked out with the zoom, and the later check of the scale starts
        // from this value.
        ASSERT_EQ(zoom, 4);
        // Turns a pixel of the picture into a point on the screen. One is added so that the point
        // lies inside the enlarged pixel and not on its edge.
        auto at = [&](int x, int y) { return editor->ClientToScreen(wxPoint(x * zoom + 1, y * zoom + 1)); };
        wxUIActionSimulator input;
        input.MouseMove(at(10, 10));
        PumpEvents(60);
        // Press, move and release are sent one at a time with events between them, so that the
        // editor sees a drag and not a single jump.
        input.MouseDown();
        PumpEvents(60);
        input.MouseMove(at(20, 7));
        PumpEvents(60);
        input.MouseUp();
        PumpEvents(100);
        EXPECT_TRUE(IsDlgItemEnabled(&d, CDlgW7EditPicFile::kIdcUndo));
        EXPECT_TRUE(IsDlgItemEnabled(&d, vl::kIdcOk));
        EXPECT_EQ(fixtures::TextOf(&d, CDlgW7EditPicFile::kIdcX), L"20");
        EXPECT_FALSE(IsDlgItemVisible(&d, CDlgW7EditPicFile::kIdcWidth)) << "a screen keeps its size";
        screenshot = fixtures::SaveScreenshot(&d, "w7-image-file-editor");
        // Copied while the dialog is open, to be compared with the saved file afterwards.
        shown = d.Model().Working(0).Pixels();
        // After the save there is nothing to store or to undo, so both buttons must be disabled
        // while the dialog stays open.
        fixtures::Click(&d, vl::kIdcOk); // Save: the dialog stays
        EXPECT_FALSE(IsDlgItemEnabled(&d, vl::kIdcOk));
        EXPECT_FALSE(IsDlgItemEnabled(&d, CDlgW7EditPicFile::kIdcUndo));
        // Opened at scale 4, the screen zooms out with the lower arrow of the Scale button.
        fixtures::SimulatedSpinClick(d.FindWindow(CDlgW7EditPicFile::kIdcScaleSpin), false);
        PumpEvents(100);
        EXPECT_EQ(d.GetScale(), 3);
        fixtures::Click(&d, vl::kIdcCancel);
    });
    ASSERT_TRUE(main->RunCommand(32805));
    std::cout << "screenshot: " << screenshot << "\n";
    const auto filesAfter = ReadFolder(gameFolder);
    EXPECT_EQ(ChangedFiles(filesBefore, filesAfter),
              (std::vector<std::string>{"mainscrn.vga", "mainscrn.vga.bak"}));
    // The expected file is the old one with the eleven pixels of the line from (10, 10) to (20, 7)
    // set. A pixel's place is y x 320 + x, so the first one is byte 3210.
    std::vector<std::uint8_t> expected = filesBefore.at("mainscrn.vga");
    for (auto [x, y] : {std::pair{10, 10},
                        {11, 10},
                        {12, 10},
                        {13, 9},
                        {14, 9},
                        {15, 9},
                        {16, 8},
                        {17, 8},
                        {18, 8},
                        {19, 7},
                        {20, 7}})
        expected[std::size_t(y * 320 + x)] = 1; // the left button's colour
    EXPECT_EQ(filesAfter.at("mainscrn.vga"), expected);
    // The pixels of the model equal the bytes of the file, so this picture is stored without
    // packing or a header.
    EXPECT_EQ(shown, expected);
    // The backup has to hold the file as it was before the stroke.
    EXPECT_EQ(filesAfter.at("mainscrn.vga.bak"), filesBefore.at("mainscrn.vga"));
}

// A .PIC file: frames inserted, moved and deleted in the file at once, a fill and a replace saved, the
// question before an unsaved frame is left, and a font's symbol width.
TEST_F(MainWindowTest, ImageFileEditorChangesFramesOfPicturesAndFonts) {
    Start(DemoGame::W7Dos);
    const std::string pic = gameFolder + "/MON02.PIC";
    // Kept to be compared with the backup at the end, after several saves.
    const std::vector<std::uint8_t> original = fixtures::ReadFile(pic);
    MessageBoxScript boxes;
    auto modal = fixtures::WhenModal<CDlgW7EditPicFile>([&](CDlgW7EditPicFile& d) {
        using D = CDlgW7EditPicFile;
        const PicFileEditModel& model = d.Model();
        ASSERT_EQ(model.FrameCount(), 3);
        EXPECT_EQ(fixtures::TextOf(&d, D::kIdcFrame), L"1 / 3");
        EXPECT_FALSE(IsDlgItemEnabled(&d, D::kIdcMoveUp));
        // The new frame goes in behind the current one and becomes the current one: frame 1 of 3
        // turns into frame 2 of 4.
        fixtures::Click(&d, D::kIdcInsert);
        EXPECT_EQ(model.FrameCount(), 4);
        EXPECT_EQ(fixtures::TextOf(&d, D::kIdcFrame), L"2 / 4");
        fixtures::Click(&d, D::kIdcMoveDown);
        // Frames are counted from 0 in the model and from 1 on the screen; moving the second one
        // down makes it index 2.
        EXPECT_EQ(model.CurrentFrame(), 2);
        boxes.Answer(vl::kIdYes);
        fixtures::Click(&d, D::kIdcDelete);
        // Deleting the moved frame brings the count back to three; the current index stays 2,
        // which is now the last frame.
        EXPECT_EQ(model.FrameCount(), 3);

        // Fill the outside of the creature with colour 1, then make colour 1 the right colour's.
        fixtures::Click(&d, D::kIdcFill);
        SendAppMessage(&d, CPicEditor::kWmPicPickColor, 40, 1); // right colour 40 from the palette
        EXPECT_EQ(fixtures::TextOf(&d, D::kIdcColours), L"1 / 40");
        // The corner is set to another colour first, so the replacing below finds no pixel of the
        // left colour and must leave nothing to undo.
        d.GetEditor()->GetPixels()->Set(0, 0, 255);
        fixtures::Click(&d, D::kIdcReplace); // left 1 becomes right 40: nothing is 1 yet
        EXPECT_FALSE(IsDlgItemEnabled(&d, D::kIdcUndo));
        // Now one pixel has the left colour, and the same button has something to do.
        d.GetEditor()->GetPixels()->Set(0, 0, 1);
        fixtures::Click(&d, D::kIdcReplace);
        EXPECT_EQ(model.Working(2).At(0, 0), 40);
        PressKey(&d, 'Z', true); // Ctrl+Z undoes the replace, Ctrl+Y redoes it
        EXPECT_EQ(model.Working(2).At(0, 0), 1);
        EXPECT_TRUE(IsDlgItemEnabled(&d, D::kIdcRedo));
        PressKey(&d, 'Y', true);
        EXPECT_EQ(model.Working(2).At(0, 0), 40);
        EXPECT_TRUE(IsDlgItemEnabled(&d, vl::kIdcOk));
        // Leaving the frame asks; Cancel stays on it.
        boxes.Answer(vl::kIdCancel);
        // The frame has unsaved changes, so moving it up asks first; Cancel leaves it at index 2
        // with its changes.
        d.SendCommand(D::kIdcMoveUp);
        EXPECT_EQ(model.CurrentFrame(), 2);
        boxes.Answer(vl::kIdYes); // save, then move
        d.SendCommand(D::kIdcMoveUp);
        EXPECT_EQ(model.CurrentFrame(), 1);
        // The frame was saved by the Yes and then moved, so its stored version at the new index
        // holds the replaced pixel.
        EXPECT_EQ(model.Stored(1).At(0, 0), 40);
        // A frame grown from its spin is centred and counts as modified; Close asks, No discards.
        wxSpinEvent up(wxEVT_SPIN_UP, D::kIdcWidthSpin);
        up.SetEventObject(d.FindWindow(D::kIdcWidthSpin));
        // The event is built and sent by hand, as a click on the upper arrow would do. One step
        // changes the side by 8 pixels.
        d.FindWindow(D::kIdcWidthSpin)->GetEventHandler()->ProcessEvent(up);
        EXPECT_EQ(model.Working(1).Width(), model.Stored(1).Width() + 8);
        // The size buttons stand at the sizes inside their range, so their lower arrows work and shrink it.
        PumpEvents(50);
        for (int id : {D::kIdcWidthSpin, D::kIdcHeightSpin}) {
            auto* spin = dynamic_cast<wxSpinButton*>(d.FindWindow(id));
            ASSERT_NE(spin, nullptr);
            // The button's own value must follow the frame, otherwise the control would stand at
            // its lower end and its down arrow would do nothing.
            EXPECT_EQ(spin->GetValue(),
                      id == D::kIdcWidthSpin ? model.Working(1).Width() : model.Working(1).Height());
            EXPECT_GT(spin->GetValue(), spin->GetMin()) << "the lower arrow works";
            EXPECT_EQ(spin->GetMin(), PicFileEditModel::kMinFrameSide);
            wxSpinEvent down(wxEVT_SPIN_DOWN, id);
            down.SetEventObject(spin);
            spin->GetEventHandler()->ProcessEvent(down);
        }
        EXPECT_EQ(model.Working(1).Width(), model.Stored(1).Width());
        // The width went up by one step and down by one, so it is back where it was; the height
        // only went down.
        EXPECT_EQ(model.Working(1).Height(), model.Stored(1).Height() - 8);
        // These changes of size are dropped by the No, and therefore the file read again further
        // down does not have them.
        boxes.Answer(vl::kIdNo);
        fixtures::Click(&d, vl::kIdcCancel);
    });
    // The editor returns true because something was saved in the file before it was closed.
    EXPECT_TRUE(RunImageFileEditor(main, 1, 0, L"MON02.PIC", 4, false));
    // Several saves have been made since, and the backup still holds the very first state: it is
    // not written over.
    EXPECT_EQ(fixtures::ReadFile(pic + ".bak"), original);
    // A fresh model reads the file again, so the frames and the pixel are proved to be on the disk
    // and not just in the dialog.
    PicFileEditModel reopened;
    ASSERT_TRUE(
        reopened.Open(gameFolder, MediaGame::W7Dos, PicFileLayout::Picture, L"MON02.PIC", 1, nullptr));
    EXPECT_EQ(reopened.FrameCount(), 3);
    EXPECT_EQ(reopened.Stored(1).At(0, 0), 40);

    // The message font: fixed colours, no palette; its symbol width alone enables Save.
    auto font = fixtures::WhenModal<CDlgW7EditPicFile>([&](CDlgW7EditPicFile& d) {
        EXPECT_EQ(d.GetPalettePicker(), nullptr);
        EXPECT_EQ(d.GetLeftColor(), 84);
        EXPECT_FALSE(IsDlgItemEnabled(&d, vl::kIdcOk));
        // Sending the symbol spin button one step is the only change made here, and it must be
        // enough to enable Save.
        wxSpinEvent down(wxEVT_SPIN_DOWN, CDlgW7EditPicFile::kIdcSymbolSpin);
        d.FindWindow(CDlgW7EditPicFile::kIdcSymbolSpin)->GetEventHandler()->ProcessEvent(down);
        EXPECT_TRUE(IsDlgItemEnabled(&d, vl::kIdcOk));
        fixtures::Click(&d, vl::kIdcOk);
        fixtures::Click(&d, vl::kIdcCancel);
    });
    ASSERT_TRUE(main->RunCommand(32792));
    // The backup beside the font file shows that the changed symbol width was written.
    EXPECT_TRUE(std::filesystem::exists(gameFolder + "/vbfont2.vga.bak"));
}

// The item editor's icon and the picture editors' Edit Frames reach the image-file editor through the
// store's services, on the file and frame they name.
TEST_F(MainWindowTest, ImageFileEditorOpensOnTheIconOfAnItem) {
    Start(DemoGame::W7Dos);
    CGameData& data = *GetGameData();
    CStoreConnections connections;
    connections.Connect(data);
    // Starting values that the call below does not ask for, so an editor that never came up would
    // be noticed.
    int frame = -1, scale = 0;
    auto modal = fixtures::WhenModal<CDlgW7EditPicFile>([&](CDlgW7EditPicFile& d) {
        frame = d.Model().CurrentFrame();
        scale = d.GetScale();
        fixtures::Click(&d, vl::kIdcCancel);
    });
    // The frame (3) and the scale (24) are handed through the service to the dialog, which must
    // open with both. The result says whether anything was changed, and here nothing was.
    EXPECT_FALSE(OpenIconFontEditorModal(main, L"vcfont1.vga", 0, 3, 24)) << "closed without a change";
    EXPECT_EQ(frame, 3);
    EXPECT_EQ(scale, 24);
    connections.Disconnect(&data);
}

// W6 pictures of the W6 layout cannot be changed: saving says so and leaves the file alone.
TEST_F(MainWindowTest, ImageFileEditorLeavesW6PicturesAlone) {
    Start(DemoGame::W6);
    EXPECT_TRUE(main->IsCommandEnabled(32971));
    EXPECT_FALSE(main->IsCommandEnabled(32805)) << "a W7 file";
    const std::vector<std::uint8_t> original = fixtures::ReadFile(gameFolder + "/MON00.PIC");
    MessageBoxScript boxes;
    auto modal = fixtures::WhenModal<CDlgW7EditPicFile>([&](CDlgW7EditPicFile& d) {
        // The pixel is set directly so that the picture counts as changed and the save command has
        // something to refuse.
        d.GetEditor()->GetPixels()->Set(3, 3, 4);
        d.SendCommand(vl::kIdcOk);
        // The refused save leaves the change pending, so closing asks; No drops it.
        boxes.Answer(vl::kIdNo);
        fixtures::Click(&d, vl::kIdcCancel);
    });
    EXPECT_FALSE(RunImageFileEditor(main, 1, 0, L"MON00.PIC", 4, false));
    ASSERT_GE(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, L"Modification of Durereda 6 picture files not supported!");
    EXPECT_EQ(fixtures::ReadFile(gameFolder + "/MON00.PIC"), original);
    // No backup may appear either, because it is made only when a file is about to be changed.
    EXPECT_FALSE(std::filesystem::exists(gameFolder + "/MON00.PIC.bak"));
}

// The picture picker's opener and the main window's button open the game's picture editor; an edited
// unknown byte applied and saved is the one byte of the scenario file that changes.
void ExpectPictureEditorSavesOnlyTheEditedByte(CMainWindowBase* main, const std::string& gameFolder,
                                               bool w6) {
    // Used for both games; `w6` chooses the class of the editor and the number of its first
    // picture. The caller must have started the matching demo.
    CGameData& data = *GetGameData();
    CStoreConnections connections;
    connections.Connect(data);
    data.SetConfirmSave(false);
    const auto filesBefore = ReadFolder(gameFolder);
    int pickedShown = -1;
    {
        // The script waits for the base class, so it fits the picture editor of either game.
        auto editor = fixtures::WhenModal<CDlgPictureEditorBase>([&](CDlgPictureEditorBase& d) {
            pickedShown = d.Controller()->GetIndex();
            d.SendCommand(vl::kIdcCancel);
        });
        // Picture 3 differs from the one the button opens, so an opener that ignored its argument
        // would be found out.
        OpenPictureEditorModal(3, main);
    }
    EXPECT_EQ(pickedShown, 3);
    ASSERT_TRUE(main->IsCommandEnabled(kPictureEditor));
    ASSERT_TRUE(fixtures::Click(main, CDlgMainW7::kIdPicEditor));
    PumpEvents(50);
    CDlgPictureEditorBase* editor = nullptr;
    if (w6)
        editor = OpenWindowsOf<CDlgW6EditPicture>().back();
    else
        editor = OpenWindowsOf<CDlgW7EditPicture>().back();
    // Opened from the button, the editor starts on the first picture of a monster, and that has
    // another number in each game.
    EXPECT_EQ(editor->Controller()->GetIndex(), w6 ? 9 : 17) << "the first monster picture";
    std::cout << "screenshot: "
              << fixtures::SaveScreenshot(editor, w6 ? "w6-picture-editor-main" : "w7-picture-editor-main")
              << "\n";
    // The ids of the unknown bytes follow each other, so adding 2 to the first one reaches the
    // third field.
    ASSERT_TRUE(fixtures::TypeText(editor, CDlgPictureEditorBase::kIdcFirstUnknownByte + 2, L"33"));
    ASSERT_TRUE(fixtures::Click(editor, CDlgPictureEditorBase::kIdcApply));
    CloseAllOf<CDlgPictureEditorBase>();
    {
        auto report = fixtures::WhenModal<CDlgViewDataFileReports>(
            [&](CDlgViewDataFileReports& d) { d.SendCommand(vl::kIdcCancel); });
        PressKey(main, 'S', true);
    }
    EXPECT_FALSE(data.HasUnsavedChanges());
    const auto filesAfter = ReadFolder(gameFolder);
    // The backups of a first save are left out of this comparison; of the game's own files just
    // the scenario may have changed.
    ASSERT_EQ(ChangedGameFiles(filesBefore, filesAfter), std::vector<std::string>{"scenario.dbs"});
    const std::vector<std::uint8_t>& before = filesBefore.at("scenario.dbs");
    const std::vector<std::uint8_t>& after = filesAfter.at("scenario.dbs");
    ASSERT_EQ(before.size(), after.size());
    std::vector<std::size_t> differ;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (before[i] != after[i])
            differ.push_back(i);
    // One differing byte, holding the typed value, shows that neither another field of the picture
    // nor another record was written.
    ASSERT_EQ(differ.size(), 1u);
    EXPECT_EQ(after[differ[0]], 33);
    connections.Disconnect(&data);
}

TEST_F(MainWindowTest, W7PictureEditorSavesOnlyTheEditedPictureByte) {
    Start(DemoGame::W7Dos);
    ExpectPictureEditorSavesOnlyTheEditedByte(main, gameFolder, false);
}

TEST_F(MainWindowTest, W6PictureEditorSavesOnlyTheEditedPictureByte) {
    Start(DemoGame::W6);
    ExpectPictureEditorSavesOnlyTheEditedByte(main, gameFolder, true);
}

TEST_F(MainWindowTest, W8FactEditorSavesExactlyTheEditedFact) {
    Start(DemoGame::W8);
    CGameData& data = *GetGameData();
    CStoreConnections connections;
    connections.Connect(data);
    data.SetConfirmSave(false);
    CW8GameStore& store = *data.GetW8Store();
    const std::vector<std::uint8_t> database = store.Database(W8Database::Facts).Bytes();
    // The facts have a fixed size, so the record's length comes from its layout and is not asked
    // from the store as for items and monsters.
    const std::vector<std::uint8_t> original(store.GetW8Fact(1), store.GetW8Fact(1) + W8FactLayout::kSize);
    const auto filesBefore = ReadFolder(gameFolder);
    using E = CDlgW8EditFact;
    ASSERT_TRUE(main->IsCommandEnabled(kFactEditor));
    ASSERT_TRUE(fixtures::Click(main, CDlgMainW8::kIdFactEditor));
    PumpEvents(50);
    ASSERT_EQ(OpenWindowsOf<E>().size(), 1u);
    E* editor = OpenWindowsOf<E>()[0];
    wxWeakRef<wxWindow> editorRef(editor);
    ASSERT_TRUE(fixtures::Choose(editor, E::kIdcSelector, 1));
    EXPECT_EQ(fixtures::TextOf(editor, E::kIdcName), L"OPENED_THE_SLUICE");
    ASSERT_TRUE(fixtures::Click(editor, E::kIdcQuestLike));
    ASSERT_TRUE(fixtures::Choose(editor, E::kIdcDifficultyFilter, 2));
    // SetValue, unlike ChangeValue, sends a text event, so the editor learns of the new text as if
    // it had been typed.
    fixtures::FindControl<wxTextCtrl>(editor, E::kIdcCompletionText)->SetValue(L"Dry");
    {
        // Leaving the fact with changes asks; Cancel stays on it.
        MessageBoxScript boxes({vl::kIdCancel});
        // The selector was moved to fact 0, but Cancel has to bring the editor back to record 1
        // with its changes.
        fixtures::Choose(editor, E::kIdcSelector, 0);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(editor->GetRecord(), 1);
    }
    ASSERT_TRUE(fixtures::Click(editor, E::kIdcApply));
    std::cout << "screenshot: " << fixtures::SaveScreenshot(editor, "w8-fact-editor") << "\n";
    fixtures::Click(editor, vl::kIdcCancel);
    PumpEvents(50);
    EXPECT_FALSE(editorRef);
    ExpectOnlyTheRecordSaved(main, gameFolder, filesBefore, database, original,
                             [](std::vector<std::uint8_t>& r) {
                                 // These three fields are the whole edit. The text takes two bytes
                                 // for a letter, so "Dry" fills the offsets 0, 2 and 4 of its
                                 // field and the bytes between stay 0.
                                 r[W8FactLayout::kQuestLike.offset] = 1;
                                 r[W8FactLayout::kDifficultyFilter.offset] = 2;
                                 for (std::size_t i = 0; i < 3; ++i)
                                     r[W8FactLayout::kCompletionText.offset + 2 * i] = std::uint8_t("Dry"[i]);
                             });
    connections.Disconnect(&data);
}

TEST_F(MainWindowTest, W8SpellAndMissileEditorsSaveExactlyTheEditedRecords) {
    Start(DemoGame::W8);
    CGameData& data = *GetGameData();
    CStoreConnections connections;
    connections.Connect(data);
    data.SetConfirmSave(false);
    CW8GameStore& store = *data.GetW8Store();
    {
        // Each block takes its own copy of the database and the folder. The second one does so
        // after the first save, so the spell file counts as unchanged when the missiles are
        // compared.
        const std::vector<std::uint8_t> database = store.Database(W8Database::Spells).Bytes();
        const std::vector<std::uint8_t> original(store.GetW8Spell(2),
                                                 store.GetW8Spell(2) + W8SpellLayout::kSize);
        const auto filesBefore = ReadFolder(gameFolder);
        using E = CDlgW8EditSpell;
        ASSERT_TRUE(main->IsCommandEnabled(kW8SpellEditor));
        ASSERT_TRUE(fixtures::Click(main, CDlgMainW8::kIdSpellEditor));
        PumpEvents(50);
        ASSERT_EQ(OpenWindowsOf<E>().size(), 1u);
        E* editor = OpenWindowsOf<E>()[0];
        wxWeakRef<wxWindow> editorRef(editor);
        // Spell 2 is chosen before anything is edited, so there is no question about unsaved
        // changes.
        ASSERT_TRUE(fixtures::Choose(editor, E::kIdcSelector, 2));
        EXPECT_EQ(fixtures::TextOf(editor, E::kIdcName), L"Stone Ward");
        ASSERT_TRUE(fixtures::Choose(editor, E::kIdcTarget, 10));
        ASSERT_TRUE(fixtures::Click(editor, E::kIdcPriest));
        editor->Spin(E::kIdcManaCostSpin, 1);
        // The field is stored as one byte: 300 is more than it can hold and is limited to 255,
        // which is the value expected below.
        ASSERT_TRUE(fixtures::TypeText(editor, E::kIdcBt156, L"300"));
        ASSERT_TRUE(fixtures::Click(editor, E::kIdcApply));
        fixtures::Click(editor, vl::kIdcCancel);
        PumpEvents(50);
        EXPECT_FALSE(editorRef);
        ExpectOnlyTheRecordSaved(main, gameFolder, filesBefore, database, original,
                                 [](std::vector<std::uint8_t>& r) {
                                     using namespace W8SpellLayout;
                                     // The view writes each number with the width its field has.
                                     // One step of the spin button made the mana cost 13, so it
                                     // was 12 before.
                                     RecordView view(r.data(), r.size());
                                     view.SetInt(kTarget, 10);
                                     view.SetInt(kPriest, 1);
                                     view.SetInt(kManaCost, 13);
                                     view.SetInt(kBt156, 255);
                                 });
    }
    {
        const std::vector<std::uint8_t> database = store.Database(W8Database::Missiles).Bytes();
        const std::vector<std::uint8_t> original(store.GetW8Missile(1),
                                                 store.GetW8Missile(1) + W8MissileLayout::kSize);
        const auto filesBefore = ReadFolder(gameFolder);
        using E = CDlgW8EditMissile;
        ASSERT_TRUE(main->IsCommandEnabled(kMissileEditor));
        ASSERT_TRUE(fixtures::Click(main, CDlgMainW8::kIdMissileEditor));
        PumpEvents(50);
        ASSERT_EQ(OpenWindowsOf<E>().size(), 1u);
        E* editor = OpenWindowsOf<E>()[0];
        wxWeakRef<wxWindow> editorRef(editor);
        ASSERT_TRUE(fixtures::Choose(editor, E::kIdcSelector, 1));
        EXPECT_EQ(fixtures::TextOf(editor, E::kIdcName), L"Sling Stone");
        ASSERT_TRUE(fixtures::Choose(editor, E::kIdcAttackMode, 3));
        ASSERT_TRUE(fixtures::Click(editor, E::kIdcPassThrough));
        {
            // Closing with changes asks; Yes applies them.
            MessageBoxScript boxes({vl::kIdYes});
            // There is no click on Apply in this block: the Yes given when closing must store the
            // record, and the saved file proves it.
            fixtures::Click(editor, vl::kIdcCancel);
            EXPECT_EQ(boxes.shown.size(), 1u);
        }
        PumpEvents(50);
        EXPECT_FALSE(editorRef);
        ExpectOnlyTheRecordSaved(main, gameFolder, filesBefore, database, original,
                                 [](std::vector<std::uint8_t>& r) {
                                     using namespace W8MissileLayout;
                                     RecordView view(r.data(), r.size());
                                     view.SetInt(kAttackMode, 3);
                                     view.SetInt(kPassThroughCreatures, 1);
                                 });
    }
    connections.Disconnect(&data);
}

TEST_F(MainWindowTest, W8EncounterTableEditorSavesExactlyTheEditedTable) {
    Start(DemoGame::W8);
    CGameData& data = *GetGameData();
    CStoreConnections connections;
    connections.Connect(data);
    data.SetConfirmSave(false);
    CW8GameStore& store = *data.GetW8Store();
    const std::vector<std::uint8_t> database = store.Database(W8Database::EncounterTables).Bytes();
    // Encounter tables are asked for their length, because it is not taken from a fixed layout
    // here.
    const std::size_t size = store.GetRecordLength(W8Database::EncounterTables, 0);
    const std::vector<std::uint8_t> original(store.GetW8EncounterTable(0),
                                             store.GetW8EncounterTable(0) + size);
    const auto filesBefore = ReadFolder(gameFolder);
    using E = CDlgW8EditEncounterTable;
    ASSERT_TRUE(main->IsCommandEnabled(kEncounterTableEditor));
    ASSERT_TRUE(fixtures::Click(main, CDlgMainW8::kIdEncounterTableEditor));
    PumpEvents(50);
    ASSERT_EQ(OpenWindowsOf<E>().size(), 1u);
    E* editor = OpenWindowsOf<E>()[0];
    wxWeakRef<wxWindow> editorRef(editor);
    EXPECT_EQ(fixtures::TextOf(editor, E::kIdcName), L"Marsh Night");
    EXPECT_FALSE(editor->IsModified());
    // Discard drops a typed nParam.
    ASSERT_TRUE(fixtures::TypeText(editor, E::kIdcNParam, L"99"));
    ASSERT_TRUE(fixtures::Click(editor, E::kIdcDiscard));
    // Back to the stored 0, so the 99 cannot reach the file and the -3 typed next is the only
    // change to this field.
    EXPECT_EQ(fixtures::TextOf(editor, E::kIdcNParam), L"0");
    ASSERT_TRUE(fixtures::TypeText(editor, E::kIdcNParam, L"-3"));
    // The entry dialog on the second entry: chance 7, the level one up.
    editor->GetEntryList()->SelectItem(1);
    {
        auto entry =
            fixtures::WhenModal<CDlgW8ModifyEncounterTableEntry>([](CDlgW8ModifyEncounterTableEntry& d) {
                // Row 2 of the choice stands for 7 percent, as the list shows after the dialog was
                // closed.
                fixtures::Choose(&d, CDlgW8ModifyEncounterTableEntry::kIdcChance, 2);
                d.Spin(1);
                fixtures::Click(&d, vl::kIdcOk);
            });
        editor->SendCommand(E::kIdcModifyEntry);
    }
    // The list is looked at before Apply: the entry dialog changes the editor's working copy, and
    // the row must follow at once.
    EXPECT_EQ(editor->GetEntryList()->GetItemText(1, 1), L"7%");
    ASSERT_TRUE(fixtures::Click(editor, E::kIdcApply));
    std::cout << "screenshot: " << fixtures::SaveScreenshot(editor, "w8-encounter-table-editor-main") << "\n";
    fixtures::Click(editor, vl::kIdcCancel);
    PumpEvents(50);
    EXPECT_FALSE(editorRef);
    ExpectOnlyTheRecordSaved(main, gameFolder, filesBefore, database, original,
                             [](std::vector<std::uint8_t>& r) {
                                 using namespace W8EncounterTableLayout;
                                 // The last argument is the position in an array field: 1 is the
                                 // second entry, the one that was selected. The level was raised
                                 // by one step to 5.
                                 RecordView view(r.data(), r.size());
                                 view.SetInt(kNParam, -3);
                                 view.SetInt(Chances(3), 7, 1);
                                 view.SetInt(Levels(3), 5, 1);
                             });
    connections.Disconnect(&data);
}

TEST_F(MainWindowTest, W8LootEditorSavesExactlyTheEditedTable) {
    Start(DemoGame::W8);
    CGameData& data = *GetGameData();
    CStoreConnections connections;
    connections.Connect(data);
    data.SetConfirmSave(false);
    CW8GameStore& store = *data.GetW8Store();
    const std::vector<std::uint8_t> database = store.Database(W8Database::ItemTables).Bytes();
    const std::size_t size = store.GetRecordLength(W8Database::ItemTables, 0);
    const std::vector<std::uint8_t> original(store.GetW8LootTable(0), store.GetW8LootTable(0) + size);
    const auto filesBefore = ReadFolder(gameFolder);
    using E = CDlgW8EditLoot;
    ASSERT_TRUE(main->IsCommandEnabled(kLootEditor));
    ASSERT_TRUE(fixtures::Click(main, CDlgMainW8::kIdLootEditor));
    PumpEvents(50);
    ASSERT_EQ(OpenWindowsOf<E>().size(), 1u);
    E* editor = OpenWindowsOf<E>()[0];
    wxWeakRef<wxWindow> editorRef(editor);
    EXPECT_EQ(fixtures::TextOf(editor, E::kIdcName), L"Loot0000");
    ASSERT_EQ(editor->GetEntriesList()->GetItemCount(), 2);
    // A weight is shown against the sum of all weights; the first entry has 50 of 100.
    EXPECT_EQ(editor->GetEntriesList()->GetItemText(0, 1), L"50/100");
    ASSERT_TRUE(fixtures::Click(editor, E::kIdcLevelSensor));
    ASSERT_TRUE(fixtures::TypeText(editor, E::kIdcParameter, L"-5"));
    // The entry dialog: the second entry's weight one up; then a new entry from the free position.
    editor->GetEntriesList()->SelectItem(1);
    {
        auto entry = fixtures::WhenModal<CDlgW8ModifyLootItemEntry>([](CDlgW8ModifyLootItemEntry& d) {
            // One step raises the second weight from 50 to 51 and with it the sum to 101, as the
            // row shows afterwards.
            d.Spin(1);
            fixtures::Click(&d, vl::kIdcOk);
        });
        editor->SendCommand(E::kCmdModifyEntry);
    }
    EXPECT_EQ(editor->GetEntriesList()->GetItemText(1, 1), L"51/101");
    {
        auto entry = fixtures::WhenModal<CDlgW8ModifyLootItemEntry>([](CDlgW8ModifyLootItemEntry& d) {
            d.Spin(-1);
            fixtures::Click(&d, vl::kIdcOk);
        });
        editor->SendCommand(E::kCmdAddEntry);
    }
    ASSERT_EQ(editor->GetEntriesList()->GetItemCount(), 3);
    // A weight of 0 takes no part in the draw and is shown as a word instead of a share.
    EXPECT_EQ(editor->GetEntriesList()->GetItemText(2, 1), L"fixed") << "the free position started at 0";
    ASSERT_TRUE(fixtures::Click(editor, E::kIdcApply));
    std::cout << "screenshot: " << fixtures::SaveScreenshot(editor, "w8-loot-editor") << "\n";
    fixtures::Click(editor, vl::kIdcCancel);
    PumpEvents(50);
    EXPECT_FALSE(editorRef);
    ExpectOnlyTheRecordSaved(
        main, gameFolder, filesBefore, database, original, [](std::vector<std::uint8_t>& r) {
            using namespace W8LootTableLayout;
            r[kLevelSensor.offset] = 1;
            // -5 is stored in four bytes with the low one first: 0xFB, 0xFF, 0xFF, 0xFF. The cast
            // to an unsigned number makes the shifting well defined.
            for (std::size_t i = 0; i < 4; ++i)
                r[kLootParameter.offset + i] = std::uint8_t(std::uint32_t(-5) >> (8 * i));
            // The weight of an entry stands at its offset 4, and of the second entry only this
            // byte changes.
            r[kEntries.At(1) + 4] = 51;
            r[kEntries.At(2)] = 1; // item 0 (type 0) in the free position, weight 0
        });
    connections.Disconnect(&data);
}

namespace {

// The location and the tab the location editor shows when an action opens it modally.
std::pair<int, int> LocationEditorOpenedBy(const std::function<void()>& action) {
    // The pair {-1, -1} comes back when no location editor appeared, so a comparison with a real
    // place fails and does not hang.
    std::pair<int, int> shown{-1, -1};
    auto script = fixtures::WhenModal<CDlgW8EditLocation>([&](CDlgW8EditLocation& dialog) {
        PumpEvents(50);
        shown = {dialog.GetLocation(), dialog.GetCurrentTab()};
        // Ended directly, without going through the Cancel button, after the two numbers have been
        // read.
        dialog.EndDialog(vl::kIdcCancel);
    });
    action();
    return shown;
}

std::pair<int, int> TriggersOfLocation(int location) {
    // The tab is looked up by the kind of entity, so the expectation holds even if the tabs are
    // put in another order.
    return {location, CDlgW8EditLocation::GetPageIndexForKind(kW8KindTrigger)};
}

} // namespace

// The item editor's usage list names the loot tables, the locations that place the item (two in the
// courtyard once a second is put there) and the hall's reliquary, whose events bring the item forth; a
// double click on the reliquary opens the location editor on its trigger. The appearance button opens the
// appearance picker, whose choice becomes the item's appearance.
TEST_F(MainWindowTest, W8ItemEditorListsWhereTheItemLiesAndPicksItsAppearance) {
    Start(DemoGame::W8);
    CGameData& data = *GetGameData();
    CStoreConnections connections;
    connections.Connect(data);
    // The level's states are changed in memory through the same shared object that the usage list
    // reads, and nothing is saved.
    CW8LevelSTS* yard = GetW8LevelStates()->GetLevelSts(0);
    ASSERT_NE(yard, nullptr);
    std::vector<std::uint8_t> second(W8StsItemLayout::kSize, 0);
    second[W8StsItemLayout::kType.offset] = 2;
    // The added item has type 2, the record looked at below. Together with the one already in the
    // courtyard it makes the "(2 instances)" of the list.
    ASSERT_TRUE(yard->InsertItem(0, second));
    using E = CDlgW8EditItem;
    ASSERT_TRUE(fixtures::Click(main, CDlgMainW8::kIdItemEditor));
    PumpEvents(50);
    ASSERT_EQ(OpenWindowsOf<E>().size(), 1u);
    E* editor = OpenWindowsOf<E>()[0];
    // The editor opens on record 0, so two steps reach record 2.
    ASSERT_TRUE(fixtures::Click(editor, E::kIdcNext));
    ASSERT_TRUE(fixtures::Click(editor, E::kIdcNext));
    ASSERT_EQ(fixtures::TextOf(editor, E::kIdcName), L"Moss Cloak");
    auto* usage = fixtures::FindControl<CExtListCtrl>(editor, E::kIdcUsage);
    ASSERT_NE(usage, nullptr);
    EXPECT_TRUE(usage->IsEnabled());
    const CTextHelper& text = *GetTextHelper();
    // The order counts: loot tables first, then the locations where the item lies, then the
    // trigger that brings it forth. The texts are built with the same helpers the program uses, so
    // they fit the loaded names.
    const std::vector<std::pair<std::wstring, int>> expected = {
        {GetEntityName(1, kEntityLoot), GetEntityKindIconIndex(kEntityLoot)},
        {text.GetLevelName(0) + L" (2 instances)", GetEntityKindIconIndex(kEntityLocation)},
        {L"'reliquary' at " + text.GetLevelName(1), GetEntityKindIconIndex(kW8KindTrigger)}};
    std::vector<std::pair<std::wstring, int>> rows;
    for (int row = 0; row < usage->GetItemCount(); ++row)
        rows.push_back({usage->GetItemText(row, 0), usage->GetItemImage(row)});
    // Text and icon of each row are compared together, and a missing or additional row fails as
    // well.
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(usage->GetItemImage(2), W8EventLinkIndex::kTriggerImage);
    std::cout << "screenshot: " << fixtures::SaveScreenshot(editor, "w8-item-editor-usage-locations") << "\n";

    // The double click runs the location editor modally; the helper reads where it stands and
    // closes it.
    EXPECT_EQ(LocationEditorOpenedBy([&] { fixtures::ClickListRow(usage, 2, true); }), TriggersOfLocation(1));

    // The appearance picker starts at the item's appearance; the picked one shows at once.
    ASSERT_TRUE(fixtures::FindControl(editor, E::kIdcPickAppearance)->IsEnabled());
    const std::wstring before = fixtures::TextOf(editor, E::kIdcAppearance);
    std::wstring started;
    {
        auto script =
            fixtures::WhenModal<CDlgW8SelectItemAppearance>([&](CDlgW8SelectItemAppearance& picker) {
                PumpEvents(50);
                // Read before another row is clicked, to see that the picker opened on the
                // appearance the item has.
                started = std::to_wstring(picker.GetList()->GetSelectedItemData());
                fixtures::ClickListRow(picker.GetList(), 1);
                fixtures::Click(&picker, vl::kIdcOk);
            });
        ASSERT_TRUE(fixtures::Click(editor, E::kIdcPickAppearance));
    }
    EXPECT_EQ(started, before);
    EXPECT_EQ(fixtures::TextOf(editor, E::kIdcAppearance), L"1");
    // The name shown for an unidentified item goes with the appearance, so it must change together
    // with the number.
    EXPECT_EQ(fixtures::TextOf(editor, E::kIdcUnidentifiedName), text.GetUnidentifiedItemName(1));
    EXPECT_TRUE(editor->IsModified());
    // The chosen appearance is not stored; taking the mark off lets the editor close without a
    // question.
    editor->SetModified(false);
    CloseAllOf<E>();
    connections.Disconnect(&data);
}

// The loot editor lists the location triggers and objects that hold the table (the hall's reliquary holds
// the first one); a double click opens the location editor there.
TEST_F(MainWindowTest, W8LootEditorListsTheLocationsWhereTheTableLies) {
    Start(DemoGame::W8);
    CGameData& data = *GetGameData();
    CStoreConnections connections;
    connections.Connect(data);
    using E = CDlgW8EditLoot;
    ASSERT_TRUE(fixtures::Click(main, CDlgMainW8::kIdLootEditor));
    PumpEvents(50);
    ASSERT_EQ(OpenWindowsOf<E>().size(), 1u);
    E* editor = OpenWindowsOf<E>()[0];
    CExtListCtrl* locations = editor->GetLocationsList();
    EXPECT_TRUE(locations->IsEnabled());
    ASSERT_EQ(locations->GetItemCount(), 1);
    EXPECT_EQ(locations->GetItemText(0, 0), L"'reliquary' at " + GetTextHelper()->GetLevelName(1));
    EXPECT_EQ(locations->GetItemImage(0), W8EventLinkIndex::kTriggerImage);
    // The row's data holds the location in the upper 16 bits and the index of the trigger in the
    // lower ones: 1 << 16 | 1 is trigger 1 of location 1.
    EXPECT_EQ(std::uint32_t(locations->GetItemData(0)), 1u << 16 | 1u) << "the hall's second trigger";
    std::cout << "screenshot: " << fixtures::SaveScreenshot(editor, "w8-loot-editor-locations") << "\n";
    EXPECT_EQ(LocationEditorOpenedBy([&] { fixtures::ClickListRow(locations, 0, true); }),
              TriggersOfLocation(1));
    // The second table lies nowhere.
    ASSERT_TRUE(fixtures::Choose(editor, E::kIdcSelector, 1));
    EXPECT_EQ(fixtures::TextOf(editor, E::kIdcRecordId), L"1");
    // Choosing another table must empty the list, not leave the rows of the table before.
    EXPECT_EQ(locations->GetItemCount(), 0);
    CloseAllOf<E>();
    connections.Disconnect(&data);
}

namespace {

// A click that opens a modal editor whose script runs inside it; no message box may come up around it.
void ClickWithoutMessages(wxWindow* window, int id) {
    // This script lies round the whole run. Boxes that a script inside the dialog expects are
    // taken by its own one; what arrives here was not expected, and its text becomes the failure.
    MessageBoxScript unexpected;
    ASSERT_TRUE(fixtures::Click(window, id));
    PumpEvents(50);
    for (const auto& box : unexpected.shown)
        ADD_FAILURE() << vl::WideToUtf8(box.text);
}

// The loose copy of a model as an editor saved it (empty when there is none).
std::vector<std::uint8_t> ReadLooseModel(CGameData& data, const std::wstring& name, int kind) {
    // Only the loose files are asked, so a model that exists just in the archive gives an empty
    // result. A failed read may have left something in the buffer, which is therefore cleared.
    std::vector<std::uint8_t> bytes;
    if (!data.GetW8Store()->ReadGameFile(BuildW8ResourcePath(name, kind), bytes, GetW8ResourceArchive(kind),
                                         kW8ReadLoose))
        bytes.clear();
    return bytes;
}

} // namespace

// The item editor's model button opens the item model editor on the item's model: a face's raw texture
// coordinates show only for one selected face, a size of 0 is refused, Cancel after a change asks, and
// "Save As..." writes a loose model under the new name while the archive stays as it was.
TEST_F(MainWindowTest, W8ItemModelEditorOpensFromTheItemEditorAndSavesUnderANewName) {
    Start(DemoGame::W8);
    CGameData& data = *GetGameData();
    CStoreConnections connections;
    connections.Connect(data);
    using E = CDlgW8EditItem;
    using M = CDlgW8ModifyITMModel;
    ASSERT_TRUE(fixtures::Click(main, CDlgMainW8::kIdItemEditor));
    PumpEvents(50);
    ASSERT_EQ(OpenWindowsOf<E>().size(), 1u);
    E* editor = OpenWindowsOf<E>()[0];
    E::Pickers pickers;
    // The item's own model is not used: the picker puts in one that is known to be in the demo,
    // and the record is not applied.
    pickers.resource = [](wxWindow*, int, bool, std::wstring& name) {
        name = L"pike";
        return true;
    };
    editor->SetPickers(pickers);
    ASSERT_TRUE(fixtures::Click(editor, E::kIdcPickModel));
    const std::wstring model = fixtures::TextOf(editor, E::kIdcModelName);
    ASSERT_EQ(model, L"pike");
    ASSERT_TRUE(fixtures::FindControl(editor, E::kIdcEditModel)->IsEnabled());
    // Taken after the model was chosen and before its editor opens, so the comparison shows what
    // the model editor alone writes.
    const FolderFiles filesBefore = ReadFolder(gameFolder);

    M::Prompts prompts = M::DefaultPrompts();
    // Answers the question for the new name. As the prompts belong to the class, the earlier ones
    // are put back after the run.
    prompts.modelName = [](wxWindow*, std::wstring& name) {
        name = L"crate_copy";
        return true;
    };
    const M::Prompts previous = M::SetPrompts(prompts);
    std::string shot;
    std::array<float, 3> savedSize{};
    auto script = fixtures::WhenModal<M>([&](M& d) {
        PumpEvents(50);
        EXPECT_EQ(d.GetModelName(), model);
        ASSERT_GT(d.Edit().FaceCount(), 1);
        d.SelectFaces({0, 1});
        // Raw coordinates belong to one face, so with two selected the fields must be disabled,
        // and with one they come back.
        EXPECT_FALSE(fixtures::FindControl(&d, M::kRawEdits[0])->IsEnabled());
        d.SelectFaces({0});
        EXPECT_TRUE(fixtures::FindControl(&d, M::kRawEdits[0])->IsEnabled());
        ASSERT_TRUE(fixtures::Click(&d, M::kIdcMirrorU));
        EXPECT_TRUE(d.Edit().IsModified());
        const std::array<float, 3> before = d.Edit().Dimensions();
        fixtures::TypeText(&d, M::kIdcDimX, L"0");
        EXPECT_EQ(d.Edit().Dimensions(), before) << "typing alone does not resize";
        auto* x = fixtures::FindControl<wxTextCtrl>(&d, M::kIdcDimX);
        // The size is taken over when Enter is pressed in the field; the event is built once here
        // and sent again for the second value.
        wxCommandEvent enter(wxEVT_TEXT_ENTER, M::kIdcDimX);
        enter.SetEventObject(x);
        x->GetEventHandler()->ProcessEvent(enter);
        EXPECT_EQ(d.Edit().Dimensions(), before) << "a size of 0 is refused";
        fixtures::TypeText(&d, M::kIdcDimX, L"2.5");
        x->GetEventHandler()->ProcessEvent(enter);
        EXPECT_FLOAT_EQ(d.Edit().Dimensions()[0], 2.5f);
        // The size is noted after the accepted change and compared with the file that was saved.
        savedSize = d.Edit().Dimensions();
        shot = fixtures::SaveScreenshot(&d, "w8-item-model-editor");
        auto* tabs = fixtures::FindControl<wxNotebook>(&d, M::kIdcTabs);
        ASSERT_NE(tabs, nullptr);
        tabs->SetSelection(1);
        shot += " " + fixtures::SaveScreenshot(&d, "w8-item-model-editor-texturing");
        tabs->SetSelection(0);
        // It fits a 1366 x 768 screen with room for the task bar, and nothing in it is cut.
        EXPECT_LE(d.GetSize().GetWidth(), 1366);
        // 720 leaves 48 of the 768 pixels for the task bar.
        EXPECT_LE(d.GetSize().GetHeight(), 720);
        EXPECT_EQ(fixtures::LayoutProblems(&d), std::vector<std::string>{});
        {
            // The block ends this script before the next one begins, so the answers for closing
            // and for saving cannot be mixed up.
            MessageBoxScript boxes({vl::kIdCancel});
            fixtures::Click(&d, vl::kIdcCancel);
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].text, L"The 3D Model has been changed.\nSave the changes?");
        }
        MessageBoxScript boxes({vl::kIdYes});
        // OK saves under the name from the prompt, and the dialog then goes by that name.
        fixtures::Click(&d, vl::kIdcOk);
        EXPECT_EQ(d.GetModelName(), L"crate_copy");
    });
    ClickWithoutMessages(editor, E::kIdcEditModel);
    M::SetPrompts(previous);
    std::cout << "screenshot: " << shot << "\n";

    const std::vector<std::uint8_t> bytes = ReadLooseModel(data, L"crate_copy", kW8KindItemModel);
    ItmEditController saved;
    // The saved bytes are read by the editor's own loader, so the file has to be a complete model
    // and not just exist.
    ASSERT_TRUE(saved.LoadBytes(L"crate_copy", bytes));
    EXPECT_FLOAT_EQ(saved.Dimensions()[0], savedSize[0]);
    const std::vector<std::string> changed = ChangedFiles(filesBefore, ReadFolder(gameFolder));
    ASSERT_EQ(changed.size(), 1u) << "only the new loose model is written";
    EXPECT_NE(changed[0].find("crate_copy.itm"), std::string::npos) << changed[0];
    // Saving under another name made a copy; the item goes on using the model it had.
    EXPECT_EQ(fixtures::TextOf(editor, E::kIdcModelName), model) << "the record keeps its model";
    // The item editor's 3D preview goes while the application still has its GL context.
    CloseAllOf<E>();
    connections.Disconnect(GetGameData());
}

// The monster model editor's "3D Object" tab is the animated object page drawn on the dialog's one canvas:
// a frame inserted and a material changed there reach the saved model, which reads back as edited.
TEST_F(MainWindowTest, W8MonsterModel3DObjectTabInsertsAFrameAndChangesAMaterialThatSaves) {
    Start(DemoGame::W8);
    CGameData& data = *GetGameData();
    CStoreConnections connections;
    connections.Connect(data);
    using E = CDlgW8EditMonster;
    using M = CDlgW8ModifyMonModel;
    using A = CDlgW8ModifyAnimObj;
    ASSERT_TRUE(fixtures::Click(main, CDlgMainW8::kIdMonsterEditor));
    PumpEvents(50);
    ASSERT_EQ(OpenWindowsOf<E>().size(), 1u);
    E* editor = OpenWindowsOf<E>()[0];

    // The model is loaded a second time, apart from the dialog, to know the number of frames and
    // materials before the edit.
    MonModelEditController stored;
    ASSERT_TRUE(stored.Load(*data.GetW8Store(), kMonsterModel, L"crawler"));
    const std::int32_t frames = stored.Pao().GetFrameCount();
    ASSERT_GE(stored.Pao().Meshes().front().MaterialCount(), 2);

    A::Prompts prompts = A::DefaultPrompts();
    std::vector<unsigned> asked;
    // Answers the question for the number of new frames with 1 and keeps the id of its caption, so
    // that the test can see that exactly this question was asked.
    prompts.number = [&](wxWindow*, std::int32_t& value, std::int32_t, std::int32_t, unsigned caption) {
        asked.push_back(caption);
        value = 1;
        return true;
    };
    // Changes the material's name in place of running the material dialog; the name is easy to
    // find again in the list and in the saved file.
    prompts.material = [](wxWindow*, W8Material& material, const std::wstring& folder, const std::wstring&) {
        EXPECT_EQ(folder, L"bitmaps\\") << "a monster model's textures";
        material.SetText(W8MaterialLayout::kName, "scales");
        return true;
    };
    const A::Prompts previous = A::SetPrompts(prompts);
    std::string shot;
    auto script = fixtures::WhenModal<M>([&](M& d) {
        PumpEvents(50);
        EXPECT_EQ(d.ShownPage(), M::kPageObject);
        A* page = d.ObjectPage();
        ASSERT_NE(page, nullptr);
        // Page and dialog must share one render window, so a change made on the page is drawn on
        // the canvas that all tabs use.
        EXPECT_EQ(page->RenderWindow(), d.RenderWindow()) << "one canvas for every tab";
        EXPECT_EQ(fixtures::FindControl(page, M::kIdcPreview), nullptr)
            << "the page has no canvas of its own";

        // Insert New Frame(s) after frame 1.
        CExtListCtrl* frameRows = page->GetList(A::kIdcFrames);
        // The list has one row more than the model has frames, so row 1 is the first frame and the
        // new one appears at row 2.
        ASSERT_EQ(frameRows->GetItemCount(), frames + 1);
        frameRows->UnselectAll();
        frameRows->SelectItem(1);
        page->RunCommand(A::kCmdInsertFrames);
        EXPECT_EQ(asked, std::vector<unsigned>{1070u});
        EXPECT_EQ(frameRows->GetItemCount(), frames + 2);
        EXPECT_EQ(frameRows->GetFirstSelectedItem(), 2) << "the new frame is selected";

        // Modify material 1 (material 0 is never offered).
        CExtListCtrl* materials = page->GetList(A::kIdcMaterials);
        ASSERT_GE(materials->GetItemCount(), 2);
        materials->UnselectAll();
        // The row is found by the number of the material, because the row positions need not agree
        // with the numbers.
        materials->SelectItem(materials->FindItemByData(1));
        page->RunCommand(A::kCmdModifyMaterial);
        EXPECT_EQ(materials->GetItemText(materials->FindItemByData(1), 0), L"scales");
        EXPECT_TRUE(d.Edit().IsObjectModified()) << "the preview took the page's edits into the model";
        // The frame count is read from the dialog's own model, so the edit has left the page and
        // is part of what will be saved.
        EXPECT_EQ(d.Edit().Pao().GetFrameCount(), frames + 1);
        shot = fixtures::SaveScreenshot(&d, "w8-monster-model-3d-object");
        EXPECT_EQ(fixtures::LayoutProblems(&d), std::vector<std::string>{});
        EXPECT_LE(d.GetSize().GetWidth(), 1366);

        // The tabs share the canvas: the particle tab shows and the page keeps its edits.
        d.ShowPage(M::kPageParticles);
        EXPECT_EQ(d.ShownPage(), M::kPageParticles);
        d.ShowPage(M::kPageObject);
        {
            // Cancel asks about the changes; Yes there and No at the save question keep the dialog open.
            MessageBoxScript boxes({vl::kIdYes, vl::kIdNo});
            // Two questions follow each other: Yes to keeping the changes leads to the save
            // question, and No there must lead back into the dialog.
            fixtures::Click(&d, vl::kIdcCancel);
            ASSERT_EQ(boxes.shown.size(), 2u);
            EXPECT_EQ(boxes.shown[0].text, L"The 3D Model has been changed.\nSave the changes?");
            EXPECT_FALSE(d.HasEnded());
        }
        MessageBoxScript boxes({vl::kIdYes});
        // The save button asks only the second question, and its Yes ends the dialog with the
        // model written.
        fixtures::Click(&d, vl::kIdcOk);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, L"Do you really want to save your changes to the 3D Model?");
    });
    ClickWithoutMessages(editor, E::kIdcEditModel);
    A::SetPrompts(previous);
    std::cout << "screenshot: " << shot << "\n";

    // Only the loose copy is read, so the model in the archive cannot pass for the saved one.
    const std::vector<std::uint8_t> bytes = ReadLooseModel(data, L"crawler", kMonsterModel);
    MonModelEditController saved;
    ASSERT_TRUE(saved.LoadBytes(kMonsterModel, L"crawler", bytes));
    EXPECT_EQ(saved.Pao().GetFrameCount(), frames + 1);
    EXPECT_EQ(saved.Pao().Meshes().front().GetMaterial(1).GetText(W8MaterialLayout::kName), "scales");
    CloseAllOf<E>();
}

// The monster editor's model button opens the monster model editor on the monster's model: a particle
// system copied from another model is bound to a vertex of a picked face, a light is added on its own tab,
// and Save writes the model as a loose file with both. A model the editor cannot read says why.
TEST_F(MainWindowTest, W8MonsterModelEditorOpensFromTheMonsterEditorAndSavesParticlesAndLights) {
    Start(DemoGame::W8);
    CGameData& data = *GetGameData();
    CStoreConnections connections;
    connections.Connect(data);
    using E = CDlgW8EditMonster;
    using M = CDlgW8ModifyMonModel;
    ASSERT_TRUE(fixtures::Click(main, CDlgMainW8::kIdMonsterEditor));
    PumpEvents(50);
    ASSERT_EQ(OpenWindowsOf<E>().size(), 1u);
    E* editor = OpenWindowsOf<E>()[0];
    ASSERT_TRUE(fixtures::FindControl(editor, E::kIdcEditModel)->IsEnabled());
    const FolderFiles filesBefore = ReadFolder(gameFolder);

    // The glowbug's spark stands in for a particle system picked from another model.
    MonModelEditController glowbug;
    // Loaded to make sure of what the source offers: the spark copied below is the first of its
    // two particle systems.
    ASSERT_TRUE(glowbug.Load(*data.GetW8Store(), kMonsterModel, L"glowbug"));
    ASSERT_EQ(glowbug.ParticleCount(), 2);
    ASSERT_EQ(glowbug.LightCount(), 2);
    M::Prompts prompts = M::DefaultPrompts();
    // Replaces the picker for the source model. It also checks that the picker is told which model
    // is being edited, and names the first particle system of another one.
    prompts.particleSource = [&](wxWindow*, int kind, const std::wstring& model,
                                 MonModelEditController::ParticleSource& source) {
        EXPECT_EQ(kind, kMonsterModel);
        EXPECT_EQ(model, L"crawler") << "the picker leaves out the edited model";
        // The glowbug's spark, bound there to a vertex of the glowbug.
        source = {kind, -1, L"glowbug", 0};
        return true;
    };
    // Accepts the copied system as it is. The index of -1 tells that the system is not bound to a
    // vertex yet.
    prompts.particle = [](wxWindow*, MonModelEditController::ParticleRecord&, std::int32_t index, int kind) {
        EXPECT_EQ(index, -1);
        EXPECT_EQ(kind, kMonsterModel);
        return true;
    };
    // The light is changed directly in its record, whose size depends on the version of the
    // model's lights.
    prompts.light = [](wxWindow*, MonModelEditController::LightRecord& light) {
        EXPECT_EQ(light.size(), 163u) << "a model without lights gets version 3 lights";
        RecordView(light.data(), light.size()).SetFloat(W8ModelLightLayout::kPosition, 0.75f, 1);
        return true;
    };
    const M::Prompts previous = M::SetPrompts(prompts);
    std::string shot;
    // Filled inside the script with the vertex that was chosen, because the file is compared with
    // it later.
    std::int16_t boundVertex = -1;
    auto script = fixtures::WhenModal<M>([&](M& d) {
        PumpEvents(50);
        EXPECT_EQ(d.GetModelName(), L"crawler");
        EXPECT_NE(std::wstring(d.GetTitle().wc_str()).find(L"crawler.mon]"), std::wstring::npos);
        auto* tabs = fixtures::FindControl<wxNotebook>(&d, M::kIdcTabs);
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->GetPageCount(), 3u) << "the crawler's block is new enough for lights";
        shot = fixtures::SaveScreenshot(&d, "w8-monster-model-editor");

        d.ShowPage(M::kPageParticles);
        d.RunCommand(M::kCmdFromMonster);
        ASSERT_EQ(d.Edit().ParticleCount(), 1);
        EXPECT_TRUE(fixtures::FindControl(d.PageWindow(M::kPageParticles), M::kMoveIds[0])->IsShown())
            << "an unbound system moves";
        {
            MessageBoxScript boxes({vl::kIdOk});
            // Nothing is selected yet, so binding must be refused with a message; the system stays
            // free for the real attempt.
            d.RunCommand(M::kCmdBindToSelected);
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].text.substr(0, 47), L"There is no Vertex selected in the Vertex List.");
        }
        // Selecting a face fills the list with its vertices, three for a triangle.
        d.SelectFaces({0});
        auto* vertices =
            fixtures::FindControl<CExtListCtrl>(d.PageWindow(M::kPageParticles), M::kIdcFaceVertices);
        ASSERT_EQ(vertices->GetItemCount(), 3);
        vertices->SelectItem(1);
        // The vertex number is kept with the row and is not the row's position.
        boundVertex = std::int16_t(vertices->GetItemData(1));
        d.RunCommand(M::kCmdBindToSelected);
        EXPECT_EQ(d.Edit().GetBond(0), boundVertex);
        EXPECT_FALSE(fixtures::FindControl(d.PageWindow(M::kPageParticles), M::kMoveIds[0])->IsShown())
            << "a bound system does not move";
        EXPECT_TRUE(fixtures::FindControl(d.PageWindow(M::kPageParticles), M::kTurnIds[0])->IsShown());
        auto* particles = fixtures::FindControl<CExtListCtrl>(&d, M::kIdcParticles);
        EXPECT_EQ(particles->GetItemText(0, 1), std::to_wstring(boundVertex));
        shot += " " + fixtures::SaveScreenshot(&d, "w8-monster-model-editor-particles");

        d.ShowPage(M::kPageLights);
        EXPECT_EQ(d.ShownPage(), M::kPageLights);
        d.RunCommand(M::kCmdAdd);
        ASSERT_EQ(d.Edit().LightCount(), 1);
        auto* lights = fixtures::FindControl<CExtListCtrl>(&d, M::kIdcLights);
        // The 0.75 was put into the record at index 1 but is shown as the third number: the list
        // gives the axes in another order than the file.
        EXPECT_EQ(lights->GetItemText(0, 1), L"{0.0000, 0.0000, 0.7500}");
        shot += " " + fixtures::SaveScreenshot(&d, "w8-monster-model-editor-lights");
        // It fits a 1366 x 768 screen with room for the task bar, and nothing in it is cut.
        EXPECT_LE(d.GetSize().GetWidth(), 1366);
        EXPECT_LE(d.GetSize().GetHeight(), 720);
        EXPECT_EQ(fixtures::LayoutProblems(&d), std::vector<std::string>{});
        {
            // Cancel at the question leaves the dialog and its changes as they are, so the save
            // after it still has both edits.
            MessageBoxScript boxes({vl::kIdCancel});
            fixtures::Click(&d, vl::kIdcCancel);
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].text, L"The 3D Model has been changed.\nSave the changes?");
        }
        MessageBoxScript boxes({vl::kIdYes});
        fixtures::Click(&d, vl::kIdcOk);
    });
    ClickWithoutMessages(editor, E::kIdcEditModel);
    M::SetPrompts(previous);
    std::cout << "screenshot: " << shot << "\n";

    MonModelEditController saved;
    // The model is loaded in the way the game data offers it and must now come with the binding
    // and the light from the loose file.
    ASSERT_TRUE(saved.Load(*data.GetW8Store(), kMonsterModel, L"crawler"));
    EXPECT_EQ(saved.GetVertexBonds(), std::vector<std::int16_t>{boundVertex});
    ASSERT_EQ(saved.LightCount(), 1);
    EXPECT_EQ(saved.LightRow(0)[1], L"{0.0000, 0.0000, 0.7500}");
    const std::vector<std::string> changed = ChangedFiles(filesBefore, ReadFolder(gameFolder));
    // One new file in the whole folder: the archive that holds the original model has not been
    // rewritten.
    ASSERT_EQ(changed.size(), 1u) << "only the loose model is written";
    EXPECT_NE(changed[0].find("crawler.mon"), std::string::npos) << changed[0];

    // The wisp's model is damaged: the editor does not open and says what the reader found.
    MessageBoxScript boxes({vl::kIdOk});
    std::wstring wisp = L"wisp";
    // Called directly through the opener. It has to refuse the damaged model before a dialog
    // appears, so no script is needed for one.
    EXPECT_FALSE(OpenW8ModelEditorModal(kMonsterModel, wisp, editor));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text.rfind(L"Failed to load Model!\n\n", 0), 0u)
        << vl::WideToUtf8(boxes.shown[0].text);
    // The fixed beginning has 23 characters, counting its two line breaks, so more than 24 means
    // that the reader's reason follows it.
    EXPECT_GT(boxes.shown[0].text.size(), 24u);
    CloseAllOf<E>();
}
