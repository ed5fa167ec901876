// The Save File Viewer on the demo games: reading saves, the file watch, F5 and F6, the change frames and
// the tab marks, characters without a name, the big-endian W6 conversion, and following a running game
// held by a child process named like a DOS emulator.

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/TextHelper.h"
#include "browsers/RecordVocabulary.h"
#include "browsers/windows/SpellTreeCtrl.h"
#include "media/Palette.h"
#include "platform/ByteOrder.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/DemoGames.h"
#include "tests/fixtures/OpenGameStore.h"
#include "tests/fixtures/W7SaveFixtures.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "tests/w7/saves/ForkedGame.h"
#include "ui/windows/DlgModifyNumber.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ImageHolder.h"
#include "ui/windows/ImageViewer.h"
#include "w7/editors/windows/W7PickerSources.h"
#include "w7/maps/MapEventDescriber.h"
#include "w7/media/W7GameTextSource.h"
#include "w7/media/windows/W7PictureSource.h"
#include "w7/saves/GameAttach.h"
#include "w7/saves/SaveFormats.h"
#include "w7/saves/windows/DlgW7ViewSaveFile.h"
#include "w7/saves/windows/DlgW7ViewSaveFileFight.h"
#include "w7/saves/windows/DlgW7ViewSaveFileMap.h"
#include "w7/saves/windows/DlgW7ViewSaveFileWorld.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choicdlg.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using fixtures::DemoGame;
using fixtures::PumpEvents;
using Viewer = CDlgW7ViewSaveFile;

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::wstring Wide(const std::string& text) {
    return std::filesystem::path(text).wstring();
}

class SaveViewerTest : public ::testing::Test {
protected:
    void Start(DemoGame game, bool openLast = true) {
        static int run = 0;
        const std::string name = "save-viewer-" + std::to_string(run++);
        folder = fixtures::WriteDemoGame(fixtures::MakeTempFolder(name), game);
        CreateAppObjects();
        CGameData& data = *GetGameData();
        ASSERT_TRUE(fixtures::InitializeGameProfile(data, name, folder));
        // The game's words, as the main window's store connections give them.
        data.ConnectServices();
        InstallW7GameTextSource(data);
        GetTextHelper()->LoadStringArrays(data);
        InstallTextHelperVocabulary(data.Services(), *GetTextHelper());
        InstallW7ItemImageLists(data);
        if (openLast)
            data.SetLastSaveGame(Wide(folder + "/save1.dbs"));
        vl::SetMessageBoxHandler([this](const std::wstring& text, const std::wstring&, unsigned style) {
            messages.push_back(text);
            return answer ? answer : vl::PreselectedAnswer(style);
        });
        viewer = new Viewer(nullptr);
        ASSERT_TRUE(viewer->CreateModeless());
        PumpEvents(50);
    }
    void TearDown() override {
        if (viewer)
            viewer->DestroyWindow();
        PumpEvents(20);
        vl::SetMessageBoxHandler({});
        UninstallW7PickerSources();
        DeleteAppObjects();
    }
    std::wstring Field(int id) const { return fixtures::TextOf(viewer, id); }
    std::vector<int> Frames() const { return viewer->GetHighlights().Current(); }
    std::string folder;
    Viewer* viewer = nullptr;
    std::vector<std::wstring> messages;
    int answer = 0;
};

class SaveViewerGames : public SaveViewerTest, public ::testing::WithParamInterface<DemoGame> {};

TEST_P(SaveViewerGames, OpensTheLastSaveAndFramesOnlyWhatChanged) {
    {
        const DemoGame game = GetParam();
        Start(game);
        const bool w6 = game == DemoGame::W6;
        EXPECT_NE(viewer->GetTitle().Find(L"[Save File] 4 characters"), wxNOT_FOUND) << viewer->GetTitle();
        auto* names = fixtures::FindControl<wxChoice>(viewer, Viewer::kIdcNames);
        ASSERT_EQ(names->GetCount(), 4u);
        EXPECT_EQ(viewer->GetSelectedCharacter(), 0);
        EXPECT_FALSE(Field(1109).empty());
        EXPECT_TRUE(viewer->IsWatching());

        // F5 on an unchanged file frames nothing.
        fixtures::PressKey(viewer, WXK_F5);
        PumpEvents(20);
        EXPECT_TRUE(Frames().empty());
        EXPECT_EQ(viewer->GetTabs()->GetMarks(), 0u);

        // The second save: the hurt character's points and attribute, the party's gold.
        viewer->LoadSaveFile(Wide(folder + "/save2.dbs"));
        PumpEvents(20);
        const std::vector<int> frames = Frames();
        EXPECT_NE(std::find(frames.begin(), frames.end(), 1109), frames.end()) << "hit points";
        EXPECT_NE(std::find(frames.begin(), frames.end(), 1250), frames.end()) << "attributes";
        EXPECT_NE(std::find(frames.begin(), frames.end(), 1083), frames.end()) << "party gold";
        EXPECT_TRUE(viewer->GetFrame(1109)->IsHighlighted());
        // W6 has no slain types and no seventh negative effect.
        EXPECT_EQ(fixtures::FindControl<wxWindow>(viewer, 1299)->IsShown(), !w6);
        EXPECT_EQ(viewer->GetConditionIcon(6)->IsShownOnScreen(), !w6);
        EXPECT_FALSE(Field(1271).empty()) << "the weapon's damage";
        EXPECT_EQ(fixtures::FindControl<wxWindow>(viewer, Viewer::kIdcAnimation)->IsShown(), !w6);
        EXPECT_EQ((viewer->GetSettings() & Viewer::kSettingAnimation) != 0, !w6) << "on by default in W7";
        std::cout << "screenshot: "
                  << fixtures::SaveScreenshot(viewer, w6 ? "save-viewer-w6" : "save-viewer-w7") << "\n";

        // F6 toggles between the two files; F5 keeps the other as the previous one.
        fixtures::PressKey(viewer, WXK_F6);
        PumpEvents(20);
        EXPECT_EQ(viewer->GetSession().Current().GetPath(), Wide(folder + "/save1.dbs"));
        fixtures::PressKey(viewer, WXK_F6);
        PumpEvents(20);
        EXPECT_EQ(viewer->GetSession().Current().GetPath(), Wide(folder + "/save2.dbs"));
        fixtures::PressKey(viewer, WXK_F5);
        PumpEvents(20);
        EXPECT_EQ(viewer->GetSession().Previous().GetPath(), Wide(folder + "/save1.dbs"));
        EXPECT_TRUE(Frames().empty());

        // Another character; the pages switch by their tabs.
        names->SetSelection(1);
        wxCommandEvent choice(wxEVT_CHOICE, Viewer::kIdcNames);
        choice.SetInt(1);
        names->ProcessWindowEvent(choice);
        EXPECT_EQ(viewer->GetSelectedCharacter(), 1);
        for (int tab = 1; tab < 4; ++tab) {
            viewer->GetTabs()->SetSelection(tab);
            PumpEvents(10);
            std::cout << "screenshot: "
                      << fixtures::SaveScreenshot(
                             viewer, std::string(w6 ? "save-viewer-w6-page" : "save-viewer-w7-page") +
                                         std::to_string(tab))
                      << "\n";
        }
        EXPECT_TRUE(messages.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(DemoGames, SaveViewerGames, ::testing::Values(DemoGame::W7Dos, DemoGame::W6));

TEST_F(SaveViewerTest, ARewrittenSaveReloadsWithinASecondButASameStampWriteDoesNot) {
    Start(DemoGame::W7Dos);
    const std::string path = folder + "/save1.dbs";
    const std::vector<std::uint8_t> original = ReadBytes(path);
    const std::vector<std::uint8_t> changed = ReadBytes(folder + "/save2.dbs");

    // A write that keeps the time and the size is not read.
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    WriteBytes(path, changed);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    PumpEvents(1200);
    EXPECT_TRUE(Frames().empty()) << "not reloaded";

    // The game rewrites it: read again within a second, the changes framed.
    const auto start = std::chrono::steady_clock::now();
    WriteBytes(path, original);
    WriteBytes(path, changed);
    bool framed = false;
    while (!framed && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(1000)) {
        PumpEvents(20);
        framed = !Frames().empty();
    }
    EXPECT_TRUE(framed) << "reloaded within a second";
    std::cout << "the rewritten save was read again after "
              << std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count()
              << " ms\n";
    EXPECT_NE(viewer->GetTabs()->GetMarks(), 0u) << "the Combat Info or Inventory tab is marked";
    EXPECT_TRUE(messages.empty());
}

TEST_F(SaveViewerTest, CharactersWithoutANameAndFilesThatAreNotSaves) {
    Start(DemoGame::W7Dos, false);
    EXPECT_EQ(viewer->GetTitle(), L"Save File Viewer");
    std::vector<std::uint8_t> bytes = ReadBytes(folder + "/save1.dbs");
    const std::size_t first = bytes.size() - 4 * saves::kW7CharacterSize;
    std::memset(bytes.data() + first, 0, 8); // character 0 has no name
    WriteBytes(folder + "/nameless.dbs", bytes);
    viewer->LoadSaveFile(Wide(folder + "/nameless.dbs"));
    PumpEvents(20);
    auto* names = fixtures::FindControl<wxChoice>(viewer, Viewer::kIdcNames);
    ASSERT_EQ(names->GetCount(), 3u);
    EXPECT_EQ(viewer->GetSelectedCharacter(), 0) << "character 0 is still shown";
    names->SetSelection(0);
    wxCommandEvent choice(wxEVT_CHOICE, Viewer::kIdcNames);
    names->ProcessWindowEvent(choice);
    EXPECT_EQ(viewer->GetSelectedCharacter(), 1) << "the first entry is character 1";

    WriteBytes(folder + "/junk.dbs", {1, 2, 3});
    viewer->LoadSaveFile(Wide(folder + "/junk.dbs"));
    PumpEvents(20);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind(L"Not a Durereda Save File", 0), 0u);
    EXPECT_EQ(viewer->GetTitle(), L"Save File Viewer");
    EXPECT_EQ(names->GetCount(), 0u);
    EXPECT_TRUE(Field(1109).empty());
}

// A file that is not a save empties the panel, the magic tree included; the real save opened next fills it
// again, realms and spells.
class SaveViewerW7Games : public SaveViewerTest, public ::testing::WithParamInterface<DemoGame> {};

TEST_P(SaveViewerW7Games, ASaveOpenedAfterAFileThatIsNotOneFillsThePanelAgain) {
    const bool gold = GetParam() == DemoGame::W7Gold;
    Start(GetParam(), false);
    EXPECT_EQ(GetGameData()->IsW7Gold(), gold);
    WriteBytes(folder + "/junk.dbs", {1, 2, 3});
    viewer->LoadSaveFile(Wide(folder + "/junk.dbs"));
    PumpEvents(20);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind(L"Not a Durereda Save File", 0), 0u);

    viewer->LoadSaveFile(Wide(folder + "/save1.dbs"));
    PumpEvents(20);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(fixtures::FindControl<wxChoice>(viewer, Viewer::kIdcNames)->GetCount(), 4u);
    EXPECT_FALSE(Field(1109).empty());
    auto* magic = fixtures::FindControl<CSpellTreeCtrl>(viewer, Viewer::kIdcMagic);
    ASSERT_NE(magic, nullptr);
    std::vector<wxTreeItemId> realms;
    EXPECT_TRUE(magic->GetSpellRealmNodes(realms)) << "the six realms are back";
    std::cout << "screenshot: "
              << fixtures::SaveScreenshot(viewer,
                                          gold ? "save-viewer-after-junk-gold" : "save-viewer-after-junk")
              << "\n";
}

INSTANTIATE_TEST_SUITE_P(DemoGames, SaveViewerW7Games, ::testing::Values(DemoGame::W7Dos, DemoGame::W7Gold));

// A double click on an inventory row opens the item editor on an identified item and explains an
// unidentified one.
TEST_F(SaveViewerTest, InventoryRowsOpenTheItemEditorOnlyForIdentifiedItems) {
    Start(DemoGame::W7Dos);
    std::vector<int> opened;
    GetGameData()->Services().editorOpeners[kEntityItem] = [&](int item, wxWindow*, int, int) {
        opened.push_back(item);
    };
    auto* carried = fixtures::FindControl<CExtListCtrl>(viewer, Viewer::kIdcCarried);
    ASSERT_GT(carried->GetItemCount(), 0);
    const int slot = carried->GetItemData(0);
    std::vector<std::uint8_t> bytes = ReadBytes(folder + "/save1.dbs");
    const std::size_t flags = bytes.size() - 4 * saves::kW7CharacterSize + 64 + std::size_t(slot) * 12 + 7;
    const int item = std::int16_t(bytes[flags - 7] | bytes[flags - 6] << 8);
    struct Case {
        bool identified;
        std::vector<int> opened;
        std::size_t messages;
    };
    for (const Case& c : {Case{true, {item}, 0}, Case{false, {}, 1}}) {
        bytes[flags] = std::uint8_t(c.identified ? bytes[flags] | 0x80 : bytes[flags] & 0x7F);
        WriteBytes(folder + "/inventory.dbs", bytes);
        viewer->LoadSaveFile(Wide(folder + "/inventory.dbs"));
        PumpEvents(20);
        opened.clear();
        messages.clear();
        viewer->OpenInventoryRow(Viewer::kIdcCarried, 0);
        EXPECT_EQ(opened, c.opened) << c.identified;
        ASSERT_EQ(messages.size(), c.messages) << c.identified;
        if (c.messages) {
            EXPECT_EQ(messages[0], L"The Item has not been identified by your Party!");
        }
    }
    GetGameData()->Services().editorOpeners[kEntityItem] = nullptr;
}

// The negative effects and the state show as icons with tips; the Combat Info page shows each hand's
// damage and slain type and the worn items, whose icons open the item editor like the inventory rows.
TEST_F(SaveViewerTest, EffectAndEquipmentIconsAndTheHandsDamage) {
    Start(DemoGame::W7Dos);
    const CTextHelper& text = *GetTextHelper();
    auto tip = [this](int icon) { return viewer->GetConditionIcon(icon)->GetToolTipText().ToStdWstring(); };
    auto select = [this](int character) {
        fixtures::FindControl<wxChoice>(viewer, Viewer::kIdcNames)->SetSelection(character);
        viewer->SelectCharacter(character);
    };
    // The third character is poisoned and under effect 5 with strength 4; the fourth is unconscious.
    select(2);
    EXPECT_EQ(tip(0), text.GetConditionName(0) + L", duration 5");
    EXPECT_EQ(tip(5), text.GetConditionName(5) + L", duration 2 (Str 4)");
    for (int icon : {1, 6, 9, 10})
        EXPECT_TRUE(tip(icon).empty()) << icon;
    select(3);
    EXPECT_TRUE(tip(0).empty()) << "switching characters takes the old tips away";
    EXPECT_EQ(tip(10), L"UNCONSCIOUS");

    // The first character's weapon: 1d6+1, slaying monster type 3; no second hand.
    select(0);
    EXPECT_EQ(Field(1271), L"1d6+1 (2 to 7)");
    EXPECT_EQ(Field(1299), text.GetMonsterTypeName(3));
    EXPECT_TRUE(Field(1272).empty());
    EXPECT_TRUE(Field(1308).empty());
    CImageHolder* weapon = viewer->GetEquipmentIcon(0);
    EXPECT_TRUE(weapon->HasImage());
    EXPECT_FALSE(weapon->GetToolTipText().empty());
    for (int icon = 1; icon < 9; ++icon)
        EXPECT_FALSE(viewer->GetEquipmentIcon(icon)->HasImage()) << icon;

    std::vector<int> opened;
    GetGameData()->Services().editorOpeners[kEntityItem] = [&](int item, wxWindow*, int, int) {
        opened.push_back(item);
    };
    viewer->OpenEquipmentIcon(0);
    viewer->OpenEquipmentIcon(3); // nothing worn there
    EXPECT_EQ(opened, std::vector<int>{1});
    // The same weapon not yet identified explains instead.
    std::vector<std::uint8_t> bytes = ReadBytes(folder + "/save1.dbs");
    bytes[bytes.size() - 4 * saves::kW7CharacterSize + 64 + 7] &= 0x7F;
    WriteBytes(folder + "/unknown.dbs", bytes);
    viewer->LoadSaveFile(Wide(folder + "/unknown.dbs"));
    PumpEvents(20);
    opened.clear();
    viewer->OpenEquipmentIcon(0);
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], L"The Item has not been identified by your Party!");
    GetGameData()->Services().editorOpeners[kEntityItem] = nullptr;
}

TEST_F(SaveViewerTest, AnEmptyHandFightsWithTheUnarmedSkillAndShowsTheRacesBareHand) {
    Start(DemoGame::W7Dos);
    const std::wstring unarmed = GetTextHelper()->GetSkillName(9);
    ASSERT_FALSE(unarmed.empty());
    const Palette palette = CW7PictureSource(*GetGameData()).GetPalette();
    // The demo's hand glyph g is drawn in palette index 16 * (g / 2 % 8) + 6 + g % 2 * 4; its palm covers
    // pixel (6, 7), drawn twice its size.
    auto glyphOf = [&](int icon) {
        const wxBitmap& picture = viewer->GetEquipmentIcon(icon)->GetIcon();
        if (!picture.IsOk())
            return -1;
        const wxImage image = picture.ConvertToImage();
        for (int g = 0; g < 16; ++g) {
            const Colour ink = palette.At(16 * (g / 2 % 8) + 6 + g % 2 * 4);
            if (image.GetRed(12, 14) == ink.r && image.GetGreen(12, 14) == ink.g &&
                image.GetBlue(12, 14) == ink.b)
                return g;
        }
        return -2;
    };
    // The first character holds no weapon: race r and A attacks per round.
    const std::vector<std::uint8_t> save = ReadBytes(folder + "/save1.dbs");
    const std::size_t first = save.size() - 4 * saves::kW7CharacterSize;
    struct Case {
        int race, attacks, primaryGlyph, secondaryGlyph;
    };
    const Case cases[] = {{5, 2, 8, 9}, {10, 2, 2, 3}, {1, 2, 0, 1}, {7, 1, 14, -1}};
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = save;
        bytes[first + 340] = 0xFF;
        bytes[first + 567] = std::uint8_t(c.race);
        bytes[first + 580] = std::uint8_t(c.attacks);
        const std::string path = folder + "/bare" + std::to_string(c.race) + ".dbs";
        WriteBytes(path, bytes);
        viewer->LoadSaveFile(Wide(path));
        PumpEvents(20);
        EXPECT_EQ(Field(1279), unarmed) << c.race;
        EXPECT_EQ(glyphOf(0), c.primaryGlyph) << c.race;
        // One attack a round leaves the second hand without attacks: no line and no hand.
        EXPECT_EQ(Field(1280), c.secondaryGlyph < 0 ? L"" : unarmed) << c.race;
        EXPECT_EQ(glyphOf(1), c.secondaryGlyph) << c.race;
        EXPECT_TRUE(viewer->GetEquipmentIcon(0)->GetToolTipText().empty()) << c.race;
        if (c.race == 5)
            std::cout << "screenshot: " << fixtures::SaveScreenshot(viewer, "save-viewer-bare-hands") << "\n";
    }
    // Clicking the bare hand opens nothing.
    std::vector<int> opened;
    GetGameData()->Services().editorOpeners[kEntityItem] = [&](int item, wxWindow*, int, int) {
        opened.push_back(item);
    };
    viewer->OpenEquipmentIcon(0);
    EXPECT_TRUE(opened.empty());
    GetGameData()->Services().editorOpeners[kEntityItem] = nullptr;
    // A held weapon keeps its own name and picture.
    viewer->LoadSaveFile(Wide(folder + "/save1.dbs"));
    PumpEvents(20);
    EXPECT_NE(Field(1279), unarmed);
    EXPECT_FALSE(viewer->GetEquipmentIcon(0)->GetToolTipText().empty());
}

TEST_F(SaveViewerTest, TheMagicSpheresTurnWhileAnimationIsOn) {
    Start(DemoGame::W7Dos);
    auto check = [this](int id, bool on) {
        fixtures::FindControl<wxCheckBox>(viewer, id)->SetValue(on);
        viewer->SendCommand(id);
    };
    check(Viewer::kIdcAnimation, true);
    EXPECT_TRUE(viewer->IsAnimating());
    EXPECT_TRUE(viewer->GetSettings() & Viewer::kSettingAnimation);
    auto* tree = fixtures::FindControl<CSpellTreeCtrl>(viewer, Viewer::kIdcMagic);
    std::vector<wxTreeItemId> realms;
    ASSERT_TRUE(tree->GetSpellRealmNodes(realms));
    ASSERT_EQ(realms.size(), 6u);
    // The demo game's spell table is empty: the third realm is given a spell of its own. Only a realm
    // that lists spells turns; its sphere has frames 11 to 14.
    tree->AppendItem(realms[2], L"Spark");
    const int still = tree->GetItemImage(realms[0]);
    viewer->AnimationTick();
    EXPECT_EQ(tree->GetItemImage(realms[2]), 12);
    EXPECT_EQ(tree->GetItemImage(realms[0]), still);
    for (int tick = 1; tick < 4; ++tick)
        viewer->AnimationTick();
    EXPECT_EQ(tree->GetItemImage(realms[2]), 11) << "past its last frame a sphere starts again";
    check(Viewer::kIdcAnimation, false);
    EXPECT_FALSE(viewer->IsAnimating());
    EXPECT_FALSE(viewer->GetSettings() & Viewer::kSettingAnimation);
}

TEST_F(SaveViewerTest, ABigEndianW6SaveOffersAConvertedCopy) {
    Start(DemoGame::W6, false);
    fixtures::W6SaveOptions options;
    options.maps = GetGameData()->GetMapCount();
    options.bigEndian = true;
    const std::string amiga = folder + "/amiga.dbs";
    const std::vector<std::uint8_t> bytes = fixtures::BuildW6Save(options);
    WriteBytes(amiga, bytes);
    answer = vl::kIdNo;
    viewer->LoadSaveFile(Wide(amiga));
    PumpEvents(20);
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().find(L"Amiga"), std::wstring::npos);
    EXPECT_EQ(ReadBytes(amiga), bytes) << "answering No leaves the file as it was";
    EXPECT_EQ(viewer->GetSession().Current().GetKind(), SaveFileKind::AmigaSavedGame);
}

// A child process named like a DOS emulator holds a W7 game's memory. Each command byte adds 1 to the
// 16-bit value at the offset the test gave that byte; closing the pipe ends the game.
using Offsets = std::map<char, std::size_t>;

void AddOne(char command, std::uint8_t* block, const void* context) {
    const Offsets& offsets = *static_cast<const Offsets*>(context);
    const auto found = offsets.find(command);
    if (found != offsets.end())
        vl::StoreU16(block + found->second, std::uint16_t(vl::LoadU16(block + found->second) + 1));
}

// While the viewer searches, other test programs may run games of their own: when it asks which emulator to
// attach to, the script picks the game of the given process (and counts the games offered). The returned
// timer watches until it is dropped.
std::unique_ptr<wxTimer> PickGameOf(pid_t pid, int* offered = nullptr, const char* screenshot = nullptr) {
    auto timer = std::make_unique<wxTimer>();
    wxTimer* raw = timer.get();
    raw->Bind(wxEVT_TIMER, [raw, pid, offered, screenshot](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<wxSingleChoiceDialog*>(window);
            if (!dialog || !dialog->IsModal())
                continue;
            raw->Stop();
            wxListBox* list = nullptr;
            for (wxWindow* child : dialog->GetChildren())
                if (!list)
                    list = dynamic_cast<wxListBox*>(child);
            const wxString prefix = wxString::Format(L"%i ", int(pid));
            int row = -1;
            for (unsigned i = 0; list && i < list->GetCount(); ++i)
                if (list->GetString(i).StartsWith(prefix))
                    row = int(i);
            if (offered)
                *offered = list ? int(list->GetCount()) : 0;
            if (screenshot)
                std::cout << "screenshot: " << fixtures::SaveScreenshot(dialog, screenshot) << "\n";
            if (row >= 0)
                dialog->SetSelection(row);
            dialog->EndModal(row >= 0 ? wxID_OK : wxID_CANCEL);
            return;
        }
    });
    raw->Start(20);
    return timer;
}

// The viewer attaches to a game running in an emulator and follows it.
TEST_F(SaveViewerTest, FollowsAGameRunningInAnEmulator) {
    Start(DemoGame::W7Dos, false);
    const auto memory = fixtures::BuildW7GameMemory(2, 1);
    const Offsets offsets{{'h', 1458 + 24}, {'t', 14554}};
    fixtures::ForkedGame game;
    ASSERT_TRUE(game.Start(memory.image, AddOne, &offsets));
    if (!game.Readable(memory.image))
        GTEST_SKIP() << "this system does not let a process read its child's memory";
    auto tell = [&](char what) { ASSERT_TRUE(game.Tell(what)); };
    auto finish = [&] { game.Finish(); };
    {
        const auto pick = PickGameOf(game.Pid());
        viewer->SendCommand(Viewer::kCmdAttach);
        PumpEvents(20);
    }
    ASSERT_EQ(viewer->GetSession().Current().GetKind(), SaveFileKind::RunningGame) << "attached";
    EXPECT_TRUE(viewer->IsFollowing());
    EXPECT_NE(viewer->GetTitle().Find(L"Attached to the Running Game"), wxNOT_FOUND);
    viewer->FollowTick();
    viewer->FollowTick();
    EXPECT_TRUE(Frames().empty());

    tell('h');
    const auto tickStart = std::chrono::steady_clock::now();
    viewer->FollowTick();
    std::cout
        << "a live tick with the panel refresh of one changed character took "
        << std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tickStart).count()
        << " ms\n";
    EXPECT_TRUE(viewer->GetFrame(1109)->IsHighlighted()) << "framed after the tick that finds it";
    viewer->FollowTick();
    EXPECT_FALSE(viewer->GetFrame(1109)->IsHighlighted()) << "cleared after the next one";

    // The clock alone does not move the baseline.
    const std::uint32_t baselineTime = viewer->GetSession().Previous().GetGameTime();
    tell('t');
    viewer->FollowTick();
    EXPECT_EQ(viewer->GetSession().Previous().GetGameTime(), baselineTime);
    EXPECT_NE(viewer->GetSession().Current().GetGameTime(), baselineTime);

    // With the lock, the baseline stays and changes add up.
    tell('h');
    viewer->FollowTick();
    fixtures::FindControl<wxCheckBox>(viewer, Viewer::kIdcLock)->SetValue(true);
    tell('h');
    viewer->FollowTick();
    viewer->FollowTick();
    EXPECT_TRUE(viewer->GetFrame(1109)->IsHighlighted()) << "locked: still framed";

    finish();
    viewer->FollowTick();
    EXPECT_FALSE(viewer->IsFollowing()) << "the game's end ends the follow";
    EXPECT_TRUE(messages.empty()) << "losing a followed game says nothing";
}

// Two emulators hold the game: the viewer asks which one and follows the chosen game. "Attach to
// Process..." with one emulator holding the game attaches to it without asking for a process.
TEST_F(SaveViewerTest, AttachingAsksWhichEmulatorWhenSeveralHoldTheGame) {
    Start(DemoGame::W7Dos);
    const auto two = fixtures::BuildW7GameMemory(2, 1);
    const auto three = fixtures::BuildW7GameMemory(3, 1);
    fixtures::ForkedGame first, second;
    ASSERT_TRUE(first.Start(two.image, AddOne));
    ASSERT_TRUE(second.Start(three.image, AddOne));
    if (!first.Readable(two.image))
        GTEST_SKIP() << "this system does not let a process read its child's memory";
    int offered = 0;
    {
        const auto pick = PickGameOf(second.Pid(), &offered, "save-viewer-choose-emulator");
        viewer->SendCommand(Viewer::kCmdAttach);
        PumpEvents(20);
    }
    EXPECT_GE(offered, 2) << "both games are offered";
    ASSERT_EQ(viewer->GetSession().Current().GetKind(), SaveFileKind::RunningGame);
    EXPECT_EQ(viewer->GetSession().Current().GetCount(), 3u) << "the chosen game, not the lowest id";
    EXPECT_FALSE(viewer->GetSession().Previous().IsAttached());
    EXPECT_EQ(viewer->GetSession().Previous().GetPath(), Wide(folder + "/save1.dbs"))
        << "the save shown before is the baseline";

    viewer->LoadSaveFile(Wide(folder + "/save1.dbs"));
    PumpEvents(20);
    EXPECT_FALSE(viewer->GetSession().Current().IsAttached()) << "a file detaches";
    second.Finish();
    bool askedForAProcess = false;
    {
        const auto pick = PickGameOf(first.Pid());
        const auto number = fixtures::WhenModal<CDlgModifyNumber>([&](CDlgModifyNumber& dialog) {
            askedForAProcess = true;
            fixtures::Click(&dialog, vl::kIdcCancel);
        });
        viewer->SendCommand(Viewer::kCmdAttachProcess);
        PumpEvents(20);
    }
    EXPECT_FALSE(askedForAProcess);
    ASSERT_EQ(viewer->GetSession().Current().GetKind(), SaveFileKind::RunningGame);
    EXPECT_EQ(viewer->GetSession().Current().GetCount(), 2u);
    EXPECT_TRUE(messages.empty());
}

// A process the user names is read only when it is the user's own and holds the game; a program named like
// an emulator without the game, a process that is gone and another user's game are refused, each saying
// why, and nothing is attached.
TEST_F(SaveViewerTest, AttachToProcessReadsOnlyAProcessOfThisUserThatHoldsTheGame) {
    Start(DemoGame::W7Dos);
    const auto memory = fixtures::BuildW7GameMemory(2, 1);
    auto attachTo = [&](pid_t pid) {
        messages.clear();
        const auto number = fixtures::WhenModal<CDlgModifyNumber>([pid](CDlgModifyNumber& dialog) {
            fixtures::TypeText(&dialog, CDlgModifyNumber::kIdcValue, std::to_wstring(pid));
            fixtures::Click(&dialog, vl::kIdcOk);
        });
        viewer->AttachToNamedProcess();
        PumpEvents(20);
        EXPECT_EQ(messages.size(), 1u);
        return messages.empty() ? std::wstring() : messages.back();
    };
    auto attached = [&] { return viewer->GetSession().Current().GetKind() == SaveFileKind::RunningGame; };

    fixtures::NamedSleeper pretender(folder, "dosbox");
    ASSERT_GT(pretender.Pid(), 0);
    EXPECT_NE(attachTo(pretender.Pid()).find(L"does not hold the game"), std::wstring::npos);
    EXPECT_FALSE(attached());

    const pid_t gone = fixtures::EndedProcessId();
    EXPECT_NE(attachTo(gone).find(L"There is no process"), std::wstring::npos);
    EXPECT_FALSE(attached());

    if (::getuid() == 0) {
        // Only a privileged test can start a game as another user; the editor may be able to read it, but
        // does not.
        fixtures::ForkedGame other;
        fixtures::ForkedGame::Pose pose;
        pose.user = 65534;
        ASSERT_TRUE(other.Start(memory.image, AddOne, nullptr, pose));
        EXPECT_NE(attachTo(other.Pid()).find(L"another user"), std::wstring::npos);
        EXPECT_FALSE(attached());
    }

    fixtures::ForkedGame game;
    ASSERT_TRUE(game.Start(memory.image, AddOne));
    if (!game.Readable(memory.image))
        GTEST_SKIP() << "this system does not let a process read its child's memory";
    messages.clear();
    const auto number = fixtures::WhenModal<CDlgModifyNumber>([&](CDlgModifyNumber& dialog) {
        fixtures::TypeText(&dialog, CDlgModifyNumber::kIdcValue, std::to_wstring(game.Pid()));
        fixtures::Click(&dialog, vl::kIdcOk);
    });
    viewer->AttachToNamedProcess();
    PumpEvents(20);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(attached());
}

// The combat viewer follows a fight of the attached game: groups, members, the acting row.
TEST_F(SaveViewerTest, TheCombatViewerFollowsAFight) {
    Start(DemoGame::W7Dos, false);
    viewer->ShowCombatViewer();
    CDlgW7ViewSaveFileFight* fight = viewer->GetCombatViewer();
    ASSERT_NE(fight, nullptr);
    EXPECT_TRUE(fixtures::FindControl<wxWindow>(fight, CDlgW7ViewSaveFileFight::kIdcNotAttached)->IsShown());

    fixtures::W7FightFixture memory(4);
    memory.SetRound(13, 6, 2, 0);
    memory.SetGroup(0, 4, 0, "", "");
    for (int m = 0; m < 4; ++m)
        memory.SetMember(0, m, 5, 20, 20);
    memory.SetGroup(2, 3, 17, "Orc", "Orcs");
    for (int m = 0; m < 3; ++m)
        memory.SetMember(2, m, 3, 10, 12);
    const std::size_t orcHp = std::size_t(memory.Member(2, 1) - memory.image.data()) + 2;
    const Offsets offsets{{'o', orcHp}};
    fixtures::ForkedGame game;
    ASSERT_TRUE(game.Start(memory.image, AddOne, &offsets));
    if (!game.Readable(memory.image))
        GTEST_SKIP() << "this system does not let a process read its child's memory";
    {
        const auto pick = PickGameOf(game.Pid());
        viewer->SendCommand(Viewer::kCmdAttach);
        PumpEvents(20);
    }
    ASSERT_EQ(viewer->GetSession().Current().GetKind(), SaveFileKind::RunningGame);
    CExtListCtrl* groups = fight->GetList(CDlgW7ViewSaveFileFight::kIdcGroups);
    CExtListCtrl* monsters = fight->GetList(CDlgW7ViewSaveFileFight::kIdcMonsters);
    ASSERT_EQ(groups->GetItemCount(), 2);
    EXPECT_EQ(groups->GetItemText(1, 0), L"[2] Orcs {id 17}");
    ASSERT_EQ(monsters->GetItemCount(), 3);
    EXPECT_EQ(monsters->GetItemText(1, 2), L"10 / 12");
    EXPECT_EQ(fight->GetList(CDlgW7ViewSaveFileFight::kIdcParty)->GetItemCount(), 4);
    EXPECT_FALSE(fixtures::FindControl<wxWindow>(fight, CDlgW7ViewSaveFileFight::kIdcNotAttached)->IsShown());
    std::cout << "screenshot: " << fixtures::SaveScreenshot(fight, "combat-viewer") << "\n";

    ASSERT_TRUE(game.Tell('o'));
    viewer->FollowTick();
    EXPECT_EQ(monsters->GetItemText(1, 2), L"11 / 12") << "the next tick shows the change";
    EXPECT_FALSE(fight->GetView().Monsters()[0].rewrite) << "an unchanged row is not rewritten";

    game.Finish();
    viewer->FollowTick();
    EXPECT_TRUE(fixtures::FindControl<wxWindow>(fight, CDlgW7ViewSaveFileFight::kIdcNotAttached)->IsShown());
    EXPECT_FALSE(groups->IsShown());
}

using World = CDlgW7ViewSaveFileWorld;

bool Framed(const World* world, int id) {
    const std::vector<int> frames = world->GetHighlights().Current();
    return std::find(frames.begin(), frames.end(), id) != frames.end();
}

// The demo W7 save keeps its world block after the two map changes and the two items on the ground.
constexpr std::size_t kDemoWorld = 844 + 2 * 6 + 2 * 8;

TEST_F(SaveViewerTest, TheWorldViewerShowsTheWorldOfTheSaveAndFramesItsChanges) {
    Start(DemoGame::W7Dos);
    viewer->SendCommand(Viewer::kCmdWorldViewer);
    PumpEvents(30);
    World* world = viewer->GetWorldViewer();
    ASSERT_NE(world, nullptr);
    ASSERT_TRUE(world->IsShown());
    fixtures::WaitUntilPlaced(world);
    EXPECT_NE(world->GetTitle().Find(L"save1.dbs>"), wxNOT_FOUND) << world->GetTitle();
    auto text = [world](int id) { return fixtures::TextOf(world, id); };

    // The party stands on map 0 at (1, 1) of quadrant 0 facing east, on day 4 at 07:30.
    EXPECT_EQ(text(World::kIdcMap).substr(0, 5), L"{00} ");
    EXPECT_EQ(text(World::kIdcPosition), L"Quadrant 0 (1, 1)");
    EXPECT_EQ(text(World::kIdcFacing), GetDirectionName(1));
    EXPECT_EQ(text(World::kIdcTime), L"4 Day(s), 7 Hour(s), 30 Minute(s); Time: 07:30");
    // The first slot holds 120 minutes with bonus 3; the empty ones show neither icon nor tip.
    EXPECT_NE(world->GetSpellTip(0).find(L"will last for 120 minutes, bonus 3"), std::wstring::npos)
        << world->GetSpellTip(0);
    for (int s = 1; s < 6; ++s) {
        EXPECT_TRUE(world->GetSpellTip(s).empty()) << s;
        EXPECT_FALSE(world->GetSpellIcon(s)->HasImage()) << s;
    }

    // Items lying on maps, with their places; the alliances all neutral.
    CExtListCtrl* items = world->GetList(World::kIdcMapItems);
    ASSERT_EQ(items->GetItemCount(), 2);
    EXPECT_EQ(items->GetItemText(0, 1), L"Map {00} 0 (4,4)");
    EXPECT_EQ(items->GetItemText(1, 1), L"Map {01} 3 (2,5)");
    EXPECT_EQ(text(World::kIdcItemCount), L"2 Item(s) scattered throughout the World:");
    CExtListCtrl* alliances = world->GetList(World::kIdcAlliances);
    ASSERT_EQ(alliances->GetItemCount(), 10);
    EXPECT_EQ(alliances->GetItemText(9, 1), L"0");

    // Nobody carries a mapping kit: the notice stands in for the auto-map.
    EXPECT_FALSE(world->HasAutoMap());
    EXPECT_EQ(world->GetMappingLevel(), -1);
    EXPECT_TRUE(fixtures::FindControl<wxWindow>(world, World::kIdcNoMappingKit)->IsShown());

    // The first character's first item becomes a mapping kit: the next save read draws the auto-map.
    const std::uint8_t* hero = viewer->GetSession().Current().GetCharacter(0);
    int item = 0;
    for (int slot = 0; slot < 20 && item <= 0; ++slot)
        item = std::int16_t(vl::LoadU16(hero + 64 + 8 * slot));
    ASSERT_GT(item, 0);
    GetGameData()->GetItem(item)[34] = 99;
    viewer->LoadSaveFile(Wide(folder + "/save2.dbs"));
    PumpEvents(20);
    EXPECT_TRUE(world->HasAutoMap());
    EXPECT_GE(world->GetMappingLevel(), 0);
    EXPECT_FALSE(fixtures::FindControl<wxWindow>(world, World::kIdcNoMappingKit)->IsShown());
    EXPECT_FALSE(Framed(world, World::kIdcTime)) << "the world did not change between the two saves";

    // Later: 90 minutes on, the first alliance likes the party better, the first item lost a piece.
    std::vector<std::uint8_t> later = ReadBytes(folder + "/save2.dbs");
    vl::StoreU32(later.data() + kDemoWorld + 8230, 4 * 1440 + 9 * 60);
    later[kDemoWorld + 8397] = 5;
    later[844 + 12 + 6] = 3;
    WriteBytes(folder + "/save3.dbs", later);
    viewer->LoadSaveFile(Wide(folder + "/save3.dbs"));
    PumpEvents(20);
    EXPECT_EQ(text(World::kIdcTime), L"4 Day(s), 9 Hour(s), 0 Minute(s); Time: 09:00");
    for (int id : {int(World::kIdcTime), int(World::kIdcAlliances), int(World::kIdcAlliancesLabel),
                   int(World::kIdcMapItems)})
        EXPECT_TRUE(Framed(world, id)) << id;
    EXPECT_FALSE(Framed(world, World::kIdcPosition));
    EXPECT_EQ(alliances->GetItemText(0, 1), L"5");
    EXPECT_EQ(alliances->GetCellTextColour(0, 1), wxColour(0, 200, 0)) << "a better attitude is green";
    EXPECT_EQ(items->GetCellTextColour(0, 2), wxColour(255, 128, 0)) << "the changed count is orange";
    EXPECT_FALSE(items->GetCellTextColour(0, 1).IsOk()) << "the item did not move";
    std::cout << "screenshot: " << fixtures::SaveScreenshot(world, "world-viewer-w7") << "\n";

    // Without highlighting nothing is framed or coloured; back on, the frames return.
    auto* highlight = fixtures::FindControl<wxCheckBox>(world, World::kIdcHighlight);
    highlight->SetValue(false);
    world->SendCommand(World::kIdcHighlight);
    EXPECT_TRUE(world->GetHighlights().Current().empty());
    EXPECT_FALSE(alliances->GetCellTextColour(0, 1).IsOk());
    highlight->SetValue(true);
    world->SendCommand(World::kIdcHighlight);
    EXPECT_TRUE(Framed(world, World::kIdcAlliances));

    // Mini hides the alliances and shortens the window; off again, all is back with its frames.
    const int height = world->GetSize().y;
    world->SetMini(true);
    EXPECT_TRUE(fixtures::WaitFor([&] { return world->GetSize().y < height; })) << world->GetSize().y;
    EXPECT_FALSE(alliances->IsShownOnScreen());
    world->SetMini(false);
    EXPECT_TRUE(fixtures::WaitFor([&] { return world->GetSize().y == height; })) << world->GetSize().y;
    EXPECT_TRUE(alliances->IsShownOnScreen());
    EXPECT_TRUE(world->GetFrame(World::kIdcAlliances)->IsHighlighted());

    // F6 in the world viewer is the Save File Viewer's: back to the second save.
    fixtures::PressKey(world, WXK_F6);
    PumpEvents(20);
    EXPECT_EQ(viewer->GetSession().Current().GetPath(), Wide(folder + "/save2.dbs"));
    EXPECT_EQ(text(World::kIdcTime), L"4 Day(s), 7 Hour(s), 30 Minute(s); Time: 07:30");

    // Escape only hides it; the next command shows the same window.
    world->SendCommand(vl::kIdcCancel);
    PumpEvents(10);
    EXPECT_FALSE(world->IsShown());
    viewer->SendCommand(Viewer::kCmdWorldViewer);
    EXPECT_EQ(viewer->GetWorldViewer(), world);
    EXPECT_TRUE(world->IsShown());
    EXPECT_TRUE(messages.empty());
}

template <class T> T* FindShown() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* found = dynamic_cast<T*>(window); found && found->IsShown())
            return found;
    return nullptr;
}

TEST_F(SaveViewerTest, AClickInTheMapPopupListsTheItemsOfThatCell) {
    Start(DemoGame::W7Dos);
    viewer->SendCommand(Viewer::kCmdWorldViewer);
    PumpEvents(30);
    World* world = viewer->GetWorldViewer();
    ASSERT_NE(world, nullptr);
    // The identified item lies on map 0, quadrant 0, cell (4, 4); (5, 5) of the same quadrant holds none.
    std::vector<std::wstring> names;
    std::wstring total;
    bool emptyCellOpened = true, itemCellOpened = false, partyDrawn = false, itemPicturesDrawn = false;
    wxTheApp->CallAfter([&] {
        auto* popup = FindShown<CDlgW7ViewSaveFileMap>();
        if (!popup)
            return;
        W7MapPainter& painter = world->GetPainter();
        partyDrawn = painter.PartyMarkerBits() != 0;
        auto pixelOf = [&](int q, int cx, int cy) {
            const wxSize size = popup->GetView()->GetBitmap().GetSize();
            int x = 0, y = 0;
            for (int py = 0; py < size.y; py += 2)
                for (int px = 0; px < size.x; px += 2)
                    if (painter.HitTest(px, py, x, y) == q && x == cx && y == cy)
                        return wxPoint(px + 3, py + 3);
            return wxPoint(-1, -1);
        };
        std::cout << "screenshot: " << fixtures::SaveScreenshot(popup, "world-viewer-map-popup") << "\n";
        // The item cells carry the items' pictures: the picture of the item on (4, 4) is in the map shown.
        const wxImage shown = popup->GetView()->GetBitmap().ConvertToImage();
        const RgbImage* picture = painter.itemIcon ? painter.itemIcon(0) : nullptr;
        const wxPoint cell = pixelOf(0, 4, 4);
        for (int dy = -12; picture && dy <= 4 && !itemPicturesDrawn; ++dy)
            for (int dx = -12; dx <= 4 && !itemPicturesDrawn; ++dx) {
                int solid = 0, same = 0;
                for (int y = 0; y < picture->Height(); ++y)
                    for (int x = 0; x < picture->Width(); ++x) {
                        const Colour c = picture->At(x, y);
                        const int px = cell.x + dx + x, py = cell.y + dy + y;
                        if (c == kItemIconMask || px < 0 || py < 0 || px >= shown.GetWidth() ||
                            py >= shown.GetHeight())
                            continue;
                        ++solid;
                        same += shown.GetRed(px, py) == c.r && shown.GetGreen(px, py) == c.g &&
                                shown.GetBlue(px, py) == c.b;
                    }
                itemPicturesDrawn = solid > 20 && same == solid;
            }
        const wxPoint scroll = popup->GetView()->GetScrollPosition();
        emptyCellOpened = popup->ClickAt(pixelOf(0, 5, 5) - scroll);
        wxTheApp->CallAfter([&] {
            if (auto* items = FindShown<CDlgW7ViewSaveFileMapCellItems>()) {
                for (int r = 0; r < items->GetList()->GetItemCount(); ++r)
                    names.push_back(items->GetList()->GetItemText(r, 0));
                total = fixtures::TextOf(items, CDlgW7ViewSaveFileMapCellItems::kIdcTotal);
                std::cout << "screenshot: " << fixtures::SaveScreenshot(items, "world-viewer-cell-items")
                          << "\n";
                items->EndDialog(vl::kIdcCancel);
            }
        });
        itemCellOpened = popup->ClickAt(pixelOf(0, 4, 4) - scroll);
        popup->EndDialog(vl::kIdcCancel);
    });
    world->SendCommand(World::kIdcViewParty);
    EXPECT_TRUE(partyDrawn) << "the party stands on the map shown";
    EXPECT_TRUE(itemPicturesDrawn);
    EXPECT_FALSE(emptyCellOpened);
    EXPECT_TRUE(itemCellOpened);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], world->GetList(World::kIdcMapItems)->GetItemText(0, 0));
    EXPECT_EQ(total, L"1 item(s) total");
    // The popup's settings are gone from the painter afterwards.
    EXPECT_EQ(world->GetPainter().PartyQuadrant(), -1);
    EXPECT_TRUE(world->GetPainter().itemIconList.empty());

    // "View Item on the Map" without a chosen row asks for one.
    world->SendCommand(World::kIdcViewItem);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], L"Select an Item in the item list to view it on the map!");
}

TEST_F(SaveViewerTest, TheWorldViewerListsTheNpcsAndWhatTheChosenOneOffers) {
    Start(DemoGame::W7Dos);
    viewer->SendCommand(Viewer::kCmdWorldViewer);
    PumpEvents(30);
    World* world = viewer->GetWorldViewer();
    ASSERT_NE(world, nullptr);
    // The three NPCs of the demo game: the tinker wanders (record 0), the sister is dead by her flag.
    CExtListCtrl* npcs = world->GetList(World::kIdcNpcs);
    ASSERT_EQ(npcs->GetItemCount(), 3);
    EXPECT_NE(npcs->GetItemText(0, 0).find(L"Old Ferryman"), std::wstring::npos) << npcs->GetItemText(0, 0);
    EXPECT_EQ(npcs->GetListColumnCount(), 3 + 38);
    const std::wstring states[] = {L"Alive", L"Alive", L"Dead"};
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(npcs->GetItemText(row, 1), states[row]) << row;
    EXPECT_NE(npcs->GetItemText(1, 2).find(L"quadrant 2"), std::wstring::npos) << npcs->GetItemText(1, 2);
    EXPECT_TRUE(npcs->GetItemText(0, 2).empty()) << "no wandering record, no place";
    EXPECT_EQ(npcs->GetItemText(1, 3 + 4), L"01");
    EXPECT_EQ(npcs->GetItemText(1, 3 + 24), L"01");
    // Hex off writes the raw bytes in decimal.
    fixtures::FindControl<wxCheckBox>(world, World::kIdcHex)->SetValue(false);
    world->SendCommand(World::kIdcHex);
    EXPECT_EQ(npcs->GetItemText(1, 3 + 4), L"  1");

    // The tinker offers his special item, the loot's gold and its three items whose counters allow them.
    CExtListCtrl* offers = world->GetList(World::kIdcNpcItems);
    EXPECT_EQ(offers->GetItemCount(), 0) << "nothing before an NPC is chosen";
    world->SelectNpcRow(1);
    EXPECT_EQ(world->GetNpcOffers().items, (std::vector<int>{400, 2, 3, 4}));
    ASSERT_EQ(offers->GetItemCount(), 5);
    EXPECT_EQ(offers->GetItemText(4, 0), L"6-30 gp");
    EXPECT_EQ(offers->GetItemData(4), -1) << "money rows carry no item";

    // In the second save the tinker moved on and sold out of item 2: his row, the wandering and stock
    // marks and his offers are framed; the cells of the moved place are orange, the alive state is not.
    viewer->LoadSaveFile(Wide(folder + "/save2.dbs"));
    PumpEvents(20);
    EXPECT_EQ(world->GetNpcOffers().items, (std::vector<int>{400, 3, 4}));
    EXPECT_EQ(offers->GetItemCount(), 4);
    for (int id : {int(World::kIdcNpcs), int(World::kIdcWanderingLabel), int(World::kIdcStockLabel),
                   int(World::kIdcNpcItems)})
        EXPECT_TRUE(Framed(world, id)) << id;
    EXPECT_FALSE(Framed(world, World::kIdcAliveLabel));
    const wxColour orange(255, 128, 0);
    EXPECT_EQ(npcs->GetCellTextColour(1, 0), orange);
    EXPECT_EQ(npcs->GetCellTextColour(1, 2), orange);
    EXPECT_EQ(npcs->GetCellTextColour(1, 3 + 4), orange);
    EXPECT_FALSE(npcs->GetCellTextColour(1, 3 + 5).IsOk());
    EXPECT_FALSE(npcs->GetCellTextColour(1, 1).IsOk());
    for (int row = 0; row < offers->GetItemCount(); ++row)
        EXPECT_FALSE(offers->GetCellTextColour(row, 0).IsOk()) << "only an offer that went away: " << row;
    std::cout << "screenshot: " << fixtures::SaveScreenshot(world, "world-viewer-npcs") << "\n";

    // Mini hides the NPCs too, and brings them back with their frames.
    world->SetMini(true);
    PumpEvents(10);
    EXPECT_FALSE(npcs->IsShownOnScreen());
    world->SetMini(false);
    PumpEvents(10);
    EXPECT_TRUE(npcs->IsShownOnScreen());
    EXPECT_TRUE(world->GetFrame(World::kIdcNpcs)->IsHighlighted());

    // Ctrl + double click on the wandering tinker shows his map with his quadrant outlined; on the
    // ferryman, who does not wander, it opens the incident editor.
    int outlined = -1;
    wxTheApp->CallAfter([&] {
        if (auto* popup = FindShown<CDlgW7ViewSaveFileMap>()) {
            outlined = world->GetPainter().selectedQuadrant;
            popup->EndDialog(vl::kIdcCancel);
        }
    });
    world->OpenNpcRow(1, true);
    EXPECT_EQ(outlined, 2);
    EXPECT_EQ(world->GetPainter().selectedQuadrant, -1);
    std::vector<int> incidents, items;
    GetGameData()->Services().editorOpeners[kEntityIncident] = [&](int n, wxWindow*, int, int) {
        incidents.push_back(n);
    };
    GetGameData()->Services().editorOpeners[kEntityItem] = [&](int n, wxWindow*, int, int) {
        items.push_back(n);
    };
    world->OpenNpcRow(0, true);
    world->OpenNpcRow(1, false);
    EXPECT_EQ(incidents, (std::vector<int>{0, 1}));
    // An offered item opens the item editor; a money row nothing.
    world->OpenNpcItemRow(1);
    world->OpenNpcItemRow(3);
    EXPECT_EQ(items, (std::vector<int>{3}));
    GetGameData()->Services().editorOpeners[kEntityIncident] = nullptr;
    GetGameData()->Services().editorOpeners[kEntityItem] = nullptr;
    EXPECT_TRUE(messages.empty());
}

// Ctrl + double click on a wandering NPC whose place has no entry in the game's table of places says so and
// shows no map.
TEST_F(SaveViewerTest, AWanderingNpcWithoutAPlaceEntryShowsNoMap) {
    Start(DemoGame::W7Dos, false);
    std::vector<std::uint8_t> bytes = ReadBytes(folder + "/save1.dbs");
    const std::size_t worldBlock = 844 + 2 * 6 + 2 * 8;
    bytes[worldBlock + 8974 + 4] = 250; // the tinker's wandering place
    WriteBytes(folder + "/nowhere.dbs", bytes);
    viewer->LoadSaveFile(Wide(folder + "/nowhere.dbs"));
    viewer->SendCommand(Viewer::kCmdWorldViewer);
    PumpEvents(30);
    World* world = viewer->GetWorldViewer();
    ASSERT_NE(world, nullptr);
    bool mapShown = false;
    wxTheApp->CallAfter([&] {
        if (auto* popup = FindShown<CDlgW7ViewSaveFileMap>()) {
            mapShown = true;
            popup->EndDialog(vl::kIdcCancel);
        }
    });
    world->OpenNpcRow(1, true);
    PumpEvents(20);
    EXPECT_FALSE(mapShown);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(L"place 250 has no entry"), std::wstring::npos) << vl::WideToUtf8(messages[0]);
}

TEST_F(SaveViewerTest, TheW6WorldViewerIsShorterAndHasNoW7Parts) {
    Start(DemoGame::W6);
    viewer->SendCommand(Viewer::kCmdWorldViewer);
    PumpEvents(30);
    World* world = viewer->GetWorldViewer();
    ASSERT_NE(world, nullptr);
    EXPECT_FALSE(world->GetList(World::kIdcMapItems)->IsShownOnScreen());
    EXPECT_FALSE(world->GetList(World::kIdcAlliances)->IsShownOnScreen());
    EXPECT_FALSE(fixtures::FindControl<wxWindow>(world, World::kIdcMini)->IsShown());
    EXPECT_EQ(world->GetSpellIcon(0)->GetSize(), wxSize(22, 22));
    EXPECT_FALSE(fixtures::TextOf(world, World::kIdcPosition).empty());
    // Either the party carries paper and the auto-map shows, or the W6 notice says why not.
    EXPECT_NE(world->HasAutoMap(), fixtures::FindControl<wxWindow>(world, World::kIdcNoPaper)->IsShown());
    EXPECT_FALSE(fixtures::FindControl<wxWindow>(world, World::kIdcNoMappingKit)->IsShown());
    // The NPCs with their state only; no offers, no raw bytes, no change marks.
    CExtListCtrl* npcs = world->GetList(World::kIdcNpcs);
    EXPECT_TRUE(npcs->IsShownOnScreen());
    EXPECT_EQ(npcs->GetListColumnCount(), 2);
    ASSERT_EQ(npcs->GetItemCount(), 3);
    EXPECT_EQ(npcs->GetItemText(0, 1), L"Alive");
    EXPECT_FALSE(world->GetList(World::kIdcNpcItems)->IsShownOnScreen());
    EXPECT_FALSE(fixtures::FindControl<wxWindow>(world, World::kIdcHex)->IsShown());
    EXPECT_FALSE(world->GetFrame(World::kIdcWanderingLabel)->IsShown());
    std::cout << "screenshot: " << fixtures::SaveScreenshot(world, "world-viewer-w6") << "\n";
    // The W6 map popup: the party's map from the save's own copy of it.
    bool popupShown = false;
    wxTheApp->CallAfter([&] {
        if (auto* popup = FindShown<CDlgW7ViewSaveFileMap>()) {
            popupShown = popup->GetView()->GetBitmap().IsOk();
            std::cout << "screenshot: " << fixtures::SaveScreenshot(popup, "world-viewer-map-popup-w6")
                      << "\n";
            popup->EndDialog(vl::kIdcCancel);
        }
    });
    world->SendCommand(World::kIdcViewParty);
    EXPECT_TRUE(popupShown);
}

class SaveViewerOn1366 : public SaveViewerTest {};

TEST_F(SaveViewerOn1366, FitsTheScreenAndSwitchesPagesAndCharactersByPointerAndKeys) {
    Start(DemoGame::W7Gold);
    fixtures::WaitUntilPlaced(viewer);
    const wxRect screen = wxDisplay(0u).GetClientArea();
    const wxRect window = viewer->GetScreenRect();
    EXPECT_TRUE(screen.Contains(window))
        << "the viewer fits " << screen.width << "x" << screen.height << ": " << window.x << "," << window.y
        << " " << window.width << "x" << window.height;
    CViewerTabStrip* tabs = viewer->GetTabs();
    const wxRect tab = tabs->GetTabRect(2);
    fixtures::SimulatedClickAt(
        tabs->ClientToScreen(tab.GetPosition() + wxPoint(tab.width / 2, tab.height / 2)));
    PumpEvents(100);
    EXPECT_EQ(tabs->GetSelection(), 2);
    fixtures::SimulatedKey(viewer, WXK_F6);
    PumpEvents(50);
    std::cout << "screenshot: " << fixtures::SaveScreenshot(viewer, "save-viewer-1366") << "\n";
    // Back on Combat Info, a click on the worn weapon's icon opens the item editor.
    std::vector<int> opened;
    GetGameData()->Services().editorOpeners[kEntityItem] = [&](int item, wxWindow*, int, int) {
        opened.push_back(item);
    };
    const wxRect first = tabs->GetTabRect(0);
    fixtures::SimulatedClickAt(
        tabs->ClientToScreen(first.GetPosition() + wxPoint(first.width / 2, first.height / 2)));
    PumpEvents(100);
    fixtures::SimulatedClick(viewer->GetEquipmentIcon(0));
    PumpEvents(100);
    EXPECT_EQ(opened.size(), 1u);
    GetGameData()->Services().editorOpeners[kEntityItem] = nullptr;
}

TEST_F(SaveViewerOn1366, TheWorldViewerFitsTheScreenAndTakesPointerAndKeys) {
    Start(DemoGame::W7Dos);
    viewer->SendCommand(Viewer::kCmdWorldViewer);
    PumpEvents(50);
    World* world = viewer->GetWorldViewer();
    ASSERT_NE(world, nullptr);
    const wxRect screen = wxDisplay(0u).GetClientArea();
    EXPECT_LE(world->GetSize().x, screen.width);
    EXPECT_LE(world->GetSize().y, screen.height);
    const int height = world->GetSize().y;
    fixtures::SimulatedClick(fixtures::FindControl<wxWindow>(world, World::kIdcMini));
    EXPECT_TRUE(world->IsMiniOn());
    EXPECT_LT(world->GetSize().y, height);
    std::cout << "screenshot: " << fixtures::SaveScreenshot(world, "world-viewer-mini-1366") << "\n";
    // A pointer click on the wandering tinker's row lists his offers.
    world->SetMini(false);
    PumpEvents(20);
    CExtListCtrl* npcs = world->GetList(World::kIdcNpcs);
    const wxRect rect =
        npcs->GetItemRect(static_cast<wxDataViewVirtualListModel*>(npcs->GetModel())->GetItem(1u));
    fixtures::SimulatedClickAt(
        npcs->GetMainWindow()->ClientToScreen(rect.GetPosition() + wxPoint(20, rect.height / 2)));
    PumpEvents(100);
    EXPECT_EQ(world->GetList(World::kIdcNpcItems)->GetItemCount(), 5);
    std::cout << "screenshot: " << fixtures::SaveScreenshot(world, "world-viewer-npcs-1366") << "\n";
    // F6 there loads the Save File Viewer's previous file.
    viewer->LoadSaveFile(Wide(folder + "/save2.dbs"));
    PumpEvents(20);
    fixtures::SimulatedKey(fixtures::FindControl<wxWindow>(world, World::kIdcTime), WXK_F6);
    EXPECT_EQ(viewer->GetSession().Current().GetPath(), Wide(folder + "/save1.dbs"));
    EXPECT_TRUE(messages.empty());
}

} // namespace
