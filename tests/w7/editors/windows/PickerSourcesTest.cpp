// The W6/W7 side of the shared pickers: the event type picker, the item picture lists cut from the demo
// games' icon fonts, and game strings renamed through the character table.

#include "app/AppObjects.h"
#include "browsers/windows/EditorOpeners.h"
#include "browsers/windows/GameIcons.h"
#include "browsers/windows/ItemImageLists.h"
#include "platform/windows/Bitmaps.h"
#include "tests/fixtures/OpenGameStore.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "tests/w7/maps/DescriberTestContext.h"
#include "ui/windows/DlgModifyName.h"
#include "ui/windows/ExtListCtrl.h"
#include "w7/editors/windows/DlgW7SelectEventType.h"
#include "w7/editors/windows/W7PickerSources.h"
#include "w7/editors/windows/W7VocabularyFillers.h"
#include "w7/maps/MapEventDescriber.h"
#include "w7/maps/ScriptCommandDescriber.h"
#include "w7/maps/W7Map.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/frame.h>

#include <cstring>
#include <filesystem>

using fixtures::Click;
using fixtures::DemoGame;
using fixtures::MessageBoxScript;
using fixtures::RunModal;
using fixtures::TextOf;
using fixtures::TypeText;

namespace {

std::vector<int> ListedKinds(GameKind game) {
    CDlgW7SelectEventType dialog;
    dialog.SetGame(game);
    std::vector<int> kinds;
    RunModal(dialog, [&]() {
        CExtListCtrl* list = dialog.GetList();
        for (int row = 0; row < list->GetItemCount(); ++row)
            kinds.push_back(list->GetItemData(row));
        Click(&dialog, vl::kIdcCancel);
    });
    return kinds;
}

} // namespace

TEST(EventTypePicker, ListsTheKindsOfTheGame) {
    const std::vector<int> w6 = ListedKinds(GameKind::W6);
    const std::vector<int> w7 = ListedKinds(GameKind::W7Dos);
    EXPECT_LT(w6.size(), w7.size());
    for (int kind : w6) {
        EXPECT_TRUE(IsMapKindAvailable(kind, W7Layout::W6));
        EXPECT_NE(std::find(w7.begin(), w7.end(), kind), w7.end());
    }
    int available = 0;
    for (int kind = CDlgW7SelectEventType::kFirstKind; kind <= CDlgW7SelectEventType::kLastKind; ++kind)
        available += IsMapKindAvailable(kind, W7Layout::W7);
    EXPECT_EQ(int(w7.size()), available);
}

TEST(EventTypePicker, OkChoosesTheSelectedKindAndWantsOne) {
    MessageBoxScript boxes;
    CDlgW7SelectEventType dialog;
    dialog.SetGame(GameKind::W7Dos);
    int firstSelected = -1, chosen = -1;
    bool stayed = false;
    std::wstring name;
    EXPECT_EQ(RunModal(dialog,
                       [&]() {
                           CExtListCtrl* list = dialog.GetList();
                           firstSelected = list->GetFirstSelectedItem();
                           list->DeselectItem(-1);
                           Click(&dialog, vl::kIdcOk);
                           stayed = !dialog.HasEnded();
                           list->SelectItem(2);
                           chosen = list->GetItemData(2);
                           name = list->GetItemText(2, 0);
                           Click(&dialog, vl::kIdcOk);
                       }),
              vl::kIdcOk);
    EXPECT_EQ(firstSelected, 0);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, L"Please, make a selection!");
    EXPECT_EQ(dialog.m_nResult, chosen);
    EXPECT_EQ(name, GetMapEventKindName(chosen, W7Layout::W7));
}

// Lists A and B take each game's zoom and margins around the icon font's pictures; the Gold release's list
// B holds its 128 large item bitmaps, each one pixel in from its cell's corner; W8 has no icon font.
TEST(ItemImageLists, AreCutFromTheIconFontOfTheLoadedGame) {
    struct Case {
        DemoGame game;
        int natural, sizeA, sizeB;
        int countA, countB;
    };
    const Case cases[] = {
        {DemoGame::W6, 8, 16, 26, 128, 128},    // A doubled, B tripled with a margin of 1
        {DemoGame::W7Dos, 9, 13, 20, 32, 32},   // A with a margin of 2, B doubled with 1
        {DemoGame::W7Gold, 9, 11, 26, 32, 128}, // A with a margin of 1, B the item bitmaps
    };
    for (const Case& c : cases) {
        auto data = fixtures::OpenDemoGameStore(
            std::string("item-lists-") + fixtures::DemoGameFolderName(c.game), c.game);
        InstallW7ItemImageLists(*data);
        data->ConnectServices();
        CImageList* a = GetItemImageList(0);
        CImageList* b = GetItemImageList(1);
        ASSERT_TRUE(a && b) << fixtures::DemoGameFolderName(c.game);
        EXPECT_EQ(a->GetImageSize(), wxSize(c.sizeA, c.sizeA));
        EXPECT_EQ(b->GetImageSize(), wxSize(c.sizeB, c.sizeB));
        EXPECT_EQ(a->GetImageCount(), c.countA);
        EXPECT_EQ(b->GetImageCount(), c.countB);
        ASSERT_NE(GetNaturalItemIconList(), nullptr);
        EXPECT_EQ(GetNaturalItemIconList()->GetImageSize(), wxSize(c.natural, c.natural)) << "for maps";
        EXPECT_TRUE(GetItemIconOrRandom(1, c.game == DemoGame::W6).IsOk());
        EXPECT_FALSE(GetItemIconOrRandom(c.countA, false).IsOk());
        if (c.game == DemoGame::W7Gold) {
            // Picture 2 is a ring: its cell's corner and the key colour show through, its pixels sit one
            // pixel right of and below where the bitmap has them.
            const wxImage ring = b->GetBitmap(2).ConvertToImage();
            EXPECT_TRUE(ring.IsTransparent(0, 0));
            EXPECT_TRUE(ring.IsTransparent(13, 13)) << "the ring's hole";
            EXPECT_FALSE(ring.IsTransparent(12 + 1, 4 + 1));
            EXPECT_TRUE(ring.IsTransparent(12 + 1, 3 + 1));
        }
        UninstallW7PickerSources();
        EXPECT_EQ(GetItemImageList(0), nullptr);
    }
    // Without one of its bitmaps the Gold release has no list B; list A stays.
    {
        const std::string name = "item-lists-gold-damaged";
        const std::string folder = fixtures::WriteDemoGame(fixtures::MakeTempFolder(name), DemoGame::W7Gold);
        std::filesystem::remove(folder + "/RES/BITS/ITEMS/127.bmp");
        auto data = fixtures::OpenGameProfile(name, folder);
        InstallW7ItemImageLists(*data);
        EXPECT_NE(GetItemImageList(0), nullptr);
        EXPECT_EQ(GetItemImageList(1), nullptr);
        UninstallW7PickerSources();
    }
    auto w8 = fixtures::OpenDemoGameStore("item-lists-w8", DemoGame::W8);
    InstallW7ItemImageLists(*w8);
    EXPECT_EQ(GetItemImageList(0), nullptr);
    UninstallW7PickerSources();
}

// A W6/W7 game string is shown through the game language's character table and stored back in the bytes
// the game itself stores.
TEST(ModifyNameGameString, RoundTripsThroughTheCharacterTable) {
    auto data = fixtures::OpenDemoGameStore("rename-game-string", DemoGame::W7Dos);
    data->SetGameLanguage(1); // German: the umlauts are stored as high bytes
    SetAppGameData(data.get());
    InstallW7GameStringCodec(*data);
    data->ConnectServices();
    char name[12] = "M\x84rz";
    std::wstring shown;
    wxTheApp->CallAfter([&]() {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<CDlgModifyName*>(window); dialog && dialog->IsRunningModal()) {
                shown = TextOf(dialog, CDlgModifyName::kIdcName);
                Click(dialog, vl::kIdcOk);
            }
    });
    const bool unchanged = ModifyName(nullptr, name, 11, NameForm::kGameString);
    const std::string first = name;
    wxTheApp->CallAfter([&]() {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<CDlgModifyName*>(window); dialog && dialog->IsRunningModal()) {
                TypeText(dialog, CDlgModifyName::kIdcName, L"B\u00E4r");
                Click(dialog, vl::kIdcOk);
            }
    });
    const bool edited = ModifyName(nullptr, name, 11, NameForm::kGameString);
    const std::string stored = name;
    UninstallW7PickerSources();
    SetAppGameData(nullptr);
    EXPECT_TRUE(unchanged);
    EXPECT_EQ(shown, L"M\u00E4rz");
    EXPECT_EQ(first, "M\x84rz");
    EXPECT_TRUE(edited);
    EXPECT_EQ(stored, "B\x84r");
}

TEST(W7VocabularyFillers, ScriptCommandsAndWallTypesOfTheGame) {
    std::unique_ptr<wxFrame> frame = std::make_unique<wxFrame>(nullptr, wxID_ANY, "fillers");
    auto* commands = new wxChoice(frame.get(), 10);
    auto* walls = new wxChoice(frame.get(), 11);
    std::vector<unsigned> commandCounts, wallCounts;
    for (GameKind game : {GameKind::W6, GameKind::W7Dos}) {
        DescriberTestContext context(game);
        FillScriptCommandCombo(frame.get(), 10, context);
        ASSERT_EQ(int(commands->GetCount()), GetScriptCommandCount(context));
        EXPECT_EQ(commands->GetString(1).ToStdWstring(), GetScriptCommandName(context, 1));
        EXPECT_EQ(reinterpret_cast<std::intptr_t>(commands->GetClientData(2)), 2);
        commandCounts.push_back(commands->GetCount());
        FillWallTypeCombo(frame.get(), 11, game);
        const W7Layout layout = game == GameKind::W6 ? W7Layout::W6 : W7Layout::W7;
        EXPECT_EQ(walls->GetString(walls->GetCount() - 1).ToStdWstring(),
                  GetWallTypeName(layout, int(walls->GetCount()) - 1));
        wallCounts.push_back(walls->GetCount());
    }
    EXPECT_EQ(wallCounts, (std::vector<unsigned>{4, 8}));
    EXPECT_LT(commandCounts[0], commandCounts[1]);
}
