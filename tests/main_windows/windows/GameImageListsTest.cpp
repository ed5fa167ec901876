/*
 * Opens small demo games and checks that the icons, monster, item and realm pictures shown by the
 * windows come from the game's own files. The fixture writes a demo folder, builds the application
 * objects, opens the game and connects the store; a test then asks the image getters directly and
 * looks at the same pictures through real windows. Tear-down goes the other way: the record lists,
 * then the connections, then the objects both point into. The last two tests need no game: they
 * feed pictures made in memory to the strip builder and the thumbnail scaler and probe single
 * pixels.
 */
#include "main_windows/windows/GameImageLists.h"
#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/W7Records.h"
#include "browsers/ItemAccessors.h"
#include "browsers/windows/DlgItemList.h"
#include "browsers/windows/DlgMonsterList.h"
#include "browsers/windows/DlgSelectImage.h"
#include "browsers/windows/GameIcons.h"
#include "browsers/windows/ItemImageLists.h"
#include "browsers/windows/MonsterPictureList.h"
#include "browsers/windows/RealmImageList.h"
#include "main_windows/windows/StoreConnections.h"
#include "media/RgbImage.h"
#include "platform/CodePage.h"
#include "platform/Registry.h"
#include "platform/windows/Bitmaps.h"
#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/DemoGames.h"
#include "tests/fixtures/OpenGameStore.h"
#include "tests/fixtures/W7MediaFixtures.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/AboutText.h"
#include "ui/windows/DlgAbout.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ImageViewer.h"
#include "ui/windows/SharedImageLists.h"
#include "w7/editors/windows/DlgW7EditItem.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>

#include <filesystem>
#include <set>
#include <tuple>

namespace {

using fixtures::DemoGame;
using fixtures::PumpEvents;

// The program's objects on a demo game with the store's connections made, as at start-up.
class GameImageListsTest : public ::testing::Test {
protected:
    // The static counter gives each start in the process a folder and profile of its own
    // (image-lists-0, image-lists-1 and so on), so nothing an earlier test stored is read again. A
    // failed ASSERT leaves this helper but not the calling test, and the connections are then not
    // made.
    void Start(DemoGame game) {
        static int run = 0;
        const std::string name = "image-lists-" + std::to_string(run++);
        folder = fixtures::WriteDemoGame(fixtures::MakeTempFolder(name), game);
        CreateAppObjects();
        CGameData& data = *GetGameData();
        ASSERT_TRUE(fixtures::InitializeGameProfile(data, name, folder));
        connections.Connect(data);
    }

    // The window list is copied before the loop, because destroying windows changes
    // wxTopLevelWindows, which must not happen while it is being walked.
    void TearDown() override {
        for (wxWindow* window : std::vector<wxWindow*>(wxTopLevelWindows.begin(), wxTopLevelWindows.end()))
            if (dynamic_cast<CDlgRecordList*>(window))
                window->Destroy();
        // Destroy only schedules a top-level window for deletion; the events run here let the
        // lists really go while the connections and the game data they read still exist.
        PumpEvents(20);
        // Disconnecting needs the live game data, so it has to stand before DeleteAppObjects.
        connections.Disconnect(GetGameData());
        DeleteAppObjects();
    }

    // The window has no owner and nobody deletes it here: TearDown finds it by its CDlgRecordList
    // base, so a Window of another family would stay open past the test.
    template <class Window> Window* OpenList() {
        auto* list = new Window(nullptr);
        list->CreateModeless();
        PumpEvents(20);
        return list;
    }

    std::string folder;
    // A member rather than a local, so TearDown disconnects the object that Start connected even
    // when an assertion ended the test early.
    CStoreConnections connections;
};

// Compares what a bitmap shows with the wanted pixels. Magenta (255, 0, 255) in `pixels` is the
// mask and matches whatever the bitmap has there, so the order of the arguments matters: magenta
// in the bitmap alone is still a difference. Unequal sizes are false at once, which also keeps the
// loops inside both pictures.
bool SamePixels(const wxBitmap& bitmap, const vl::PixelBuffer& pixels) {
    const vl::PixelBuffer shown = vl::BitmapPixels(bitmap);
    if (shown.width != pixels.width || shown.height != pixels.height)
        return false;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            if (pixels.Get(x, y) != vl::Rgb{255, 0, 255} && shown.Get(x, y) != pixels.Get(x, y))
                return false;
    return true;
}

// Follows the W7 pictures from the getters to the windows that draw them: the symbols first, then
// the monster list, the item editor with its picture picker, and the filters of the two record
// lists.
TEST_F(GameImageListsTest, W7ShowsItsEffectIconsMonsterPicturesAndPictureNames) {
    Start(DemoGame::W7Dos);
    CGameData& data = *GetGameData();
    // The game's symbols at their natural size, at 16 pixels and doubled.
    for (auto [selector, size] : {std::pair{0, 9}, std::pair{2, 16}, std::pair{1, 18}}) {
        const wxBitmap icon = GetGameIconBySize(selector, 14);
        ASSERT_TRUE(icon.IsOk()) << selector;
        EXPECT_EQ(icon.GetWidth(), size);
    }
    // Symbol 14 was drawn above and 15 is not there: an index without a symbol yields a bitmap
    // whose IsOk is false, which a caller has to test before drawing.
    EXPECT_FALSE(GetGameIconBySize(0, 15).IsOk());

    // The demo carries the pictures of its monsters (MON17 on, images 0 on); a picture it does not carry
    // (MON36, image 19) keeps its numbered badge.
    CImageList* monsters = GetMonsterPictureList(false);
    ASSERT_NE(monsters, nullptr);
    // The list has a place for every picture number, also for those the demo has no file for, so a
    // picture number can be used as the image index without translation.
    EXPECT_EQ(monsters->GetImageCount(), kW7MonsterPictures);
    for (int i : {0, 7})
        EXPECT_FALSE(SamePixels(monsters->GetBitmap(i), DrawBadgeIcon(std::to_wstring(i), i))) << i;
    EXPECT_TRUE(SamePixels(monsters->GetBitmap(19), DrawBadgeIcon(L"19", 19)));

    // An item with effects shows their icons in the editor.
    const std::size_t size = std::size_t(data.GetRecordSize(W7Table::Items));
    // The record is edited in a copy and handed back whole. The effect number comes before the
    // slot: 40 goes into slot 0 and 15 into slot 3, with the slots between left as they were.
    std::vector<std::uint8_t> record(data.GetItem(0), data.GetItem(0) + size);
    W7RecordRef edit(record.data(), size, data.GetW7Layout());
    edit.Set(W7Item::kAttackEffects, 40, 0);
    edit.Set(W7Item::kAttackEffects, 15, 3);
    ASSERT_TRUE(data.SetItemRecord(0, record.data(), record.size()));
    std::string editorShot, pickerShot;
    std::vector<std::wstring> pickerRows;
    // The scripts are nested because the dialogs are: the outer one runs inside the item editor's
    // modal loop and has to set up the picker's script before it clicks the picture button, since
    // the picker must be answered while that click is being handled.
    auto editor = fixtures::WhenModal<CDlgW7EditItem>([&](CDlgW7EditItem& e) {
        editorShot = fixtures::SaveScreenshot(&e, "item-editor-w7-icons");
        auto picker = fixtures::WhenModal<CDlgSelectImage>([&](CDlgSelectImage& d) {
            for (int row = 0; row < d.GetList()->GetItemCount(); ++row)
                pickerRows.push_back(d.GetList()->GetItemText(row, 0));
            pickerShot = fixtures::SaveScreenshot(&d, "image-picker-w7");
            fixtures::Click(&d, vl::kIdcCancel);
        });
        fixtures::Click(&e, CDlgW7EditItem::kIdcChangePicture);
        PumpEvents(20);
        fixtures::Click(&e, vl::kIdcCancel);
    });
    RunItemEditorModal(0, nullptr);
    // These strings are filled inside the scripts, so an empty one also tells that its dialog
    // never came up.
    EXPECT_FALSE(editorShot.empty());
    EXPECT_FALSE(pickerShot.empty());
    ASSERT_FALSE(pickerRows.empty());
    // A row that fell back to its number would carry "[000]"; the check looks for that anywhere in
    // the text.
    EXPECT_EQ(pickerRows[0].find(L"[000]"), std::wstring::npos) << "W7 rows carry the game's picture names";

    // The realm pictures: 29 cut from picture 3, then the "none" picture; the resistance filter shows them.
    CImageList* realms = GetSpellRealmImageList();
    ASSERT_NE(realms, nullptr);
    EXPECT_EQ(realms->GetImageCount(), 30);
    EXPECT_EQ(realms->GetImageSize(), wxSize(20, 19));
    const vl::PixelBuffer fire = vl::BitmapPixels(realms->GetBitmap(0));
    // Counts different colours instead of comparing with a stored picture: an image of plain
    // background would give a set of one, so two or more mean that something was drawn on it.
    std::set<std::tuple<int, int, int>> colours;
    for (int y = 0; y < fire.height; ++y)
        for (int x = 0; x < fire.width; ++x)
            colours.insert({fire.Get(x, y).r, fire.Get(x, y).g, fire.Get(x, y).b});
    EXPECT_GE(colours.size(), 2u) << "a gem on the window colour";

    auto* items = OpenList<CDlgItemList>();
    EXPECT_NE(items->GetList()->GetItemCount(), 0);
    auto* resistances = fixtures::FindControl<CExtListCtrl>(items, CDlgItemList::kIdcResistances);
    // Row 3 carries image 6, so the rows of this filter do not use their own position as the realm
    // image index; the mapping between the two is what is checked.
    EXPECT_EQ(resistances->GetItemImage(3), 6) << "the third W7 resistance shows the water realm";
    auto* effects = fixtures::FindControl<CExtListCtrl>(items, CDlgItemList::kIdcEffects);
    EXPECT_GE(effects->GetItemImage(0), 0) << "the effect filter rows have icons";
    EXPECT_FALSE(fixtures::SaveScreenshot(items, "item-list-w7-icons").empty());
    auto* monsterList = OpenList<CDlgMonsterList>();
    EXPECT_GE(monsterList->GetList()->GetItemImage(0), 0);
    EXPECT_FALSE(fixtures::SaveScreenshot(monsterList, "monster-list-w7-pictures").empty());
}

TEST_F(GameImageListsTest, TheAboutBoxWritesInTheGameFont) {
    Start(DemoGame::W7Dos);
    CDlgAbout about(nullptr, kAboutW7Dos, 0, L"1.23");
    int width = 0;
    std::string shot;
    // The bitmap is measured while the dialog runs. If the script were not reached, width would
    // still be 0 and the check below would fail.
    fixtures::RunModal(about, [&]() {
        width = about.GetViewer()->GetBitmap().GetWidth();
        shot = fixtures::SaveScreenshot(&about, "about-w7-game-font");
        fixtures::Click(&about, vl::kIdcOk);
    });
    EXPECT_EQ(width, 182) << "the width of the game's text window";
    EXPECT_FALSE(shot.empty());
}

TEST_F(GameImageListsTest, W8ShowsConditionIconsItemPicturesAndTheirNames) {
    Start(DemoGame::W8);
    CGameData& data = *GetGameData();
    // Size selector 0 means 16 pixels for these W8 icons, where the same selector gave the 9 pixel
    // symbols of W7: the selector names a kind of size, not a number of pixels.
    for (int i = 0; i < 16; ++i) {
        const wxBitmap icon = GetGameIconBySize(0, i);
        ASSERT_TRUE(icon.IsOk()) << i;
        EXPECT_EQ(icon.GetWidth(), 16);
    }
    // The drained icons are one picture in three colourings.
    const vl::PixelBuffer drained = vl::BitmapPixels(GetGameIconBySize(0, 11));
    const vl::PixelBuffer swapped = vl::BitmapPixels(GetGameIconBySize(0, 13));
    // Icons 11 and 13 differ by red and blue being exchanged, so at one probe pixel the red of
    // either must equal the blue of the other.
    EXPECT_EQ(drained.Get(7, 1).r, swapped.Get(7, 1).b);
    EXPECT_EQ(drained.Get(7, 1).b, swapped.Get(7, 1).r);

    // The item pictures of the demo, named without folder and extension; the items point at theirs.
    CImageList* pictures = GetItemImageList(1);
    ASSERT_NE(pictures, nullptr);
    EXPECT_EQ(pictures->GetImageCount(), 8);
    EXPECT_EQ(GetItemImageList(0), nullptr) << "W8 keeps its first item picture list empty";
    // The result is a position in the list from GetItemImageList(1). It is checked before use,
    // because it later serves as an index into rows.
    const int dagger = GetItemIconIndex(GameKind::W8, data.GetItem(0));
    ASSERT_GE(dagger, 0);

    std::vector<std::wstring> rows;
    CDlgSelectImage picker(nullptr);
    // The picker starts on the dagger and the script presses OK without choosing another row, so
    // the result must be the same index again.
    picker.SetImageSource(pictures, dagger, false);
    auto script = fixtures::WhenModal<CDlgSelectImage>([&](CDlgSelectImage& d) {
        for (int row = 0; row < d.GetList()->GetItemCount(); ++row)
            rows.push_back(d.GetList()->GetItemText(row, 0));
        // Every demo picture is a loose file, so hiding the archive's own pictures hides none.
        auto* hide = fixtures::FindControl<wxCheckBox>(&d, CDlgSelectImage::kIdcHideOriginal);
        // SetValue changes the box without sending an event, so a click is sent after it to make
        // the dialog filter its rows again.
        hide->SetValue(true);
        fixtures::Click(&d, CDlgSelectImage::kIdcHideOriginal);
        EXPECT_EQ(d.GetList()->GetItemCount(), 8);
        EXPECT_FALSE(fixtures::SaveScreenshot(&d, "image-picker-w8").empty());
        // The filter is taken off before OK, so the result is read from the full list.
        hide->SetValue(false);
        fixtures::Click(&d, CDlgSelectImage::kIdcHideOriginal);
        fixtures::Click(&d, vl::kIdcOk);
    });
    ASSERT_EQ(picker.DoModal(), vl::kIdcOk);
    EXPECT_EQ(picker.m_nResult, dagger);
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[std::size_t(dagger)], L"dagger");
    // A picture in a subfolder keeps that subfolder in its name; the search is for a whole row
    // text, not for a part of one.
    EXPECT_NE(std::find(rows.begin(), rows.end(), L"rapax\\rapaxchestfull"), rows.end());

    CImageList* realms = GetSpellRealmImageList();
    ASSERT_NE(realms, nullptr);
    EXPECT_EQ(realms->GetImageCount(), 6);
    EXPECT_EQ(realms->GetImageSize(), wxSize(20, 20));

    auto* items = OpenList<CDlgItemList>();
    auto* small = fixtures::FindControl<wxCheckBox>(items, CDlgItemList::kIdcSmallIcons);
    if (small->GetValue()) { // the pictures rather than the kind icon
        small->SetValue(false);
        fixtures::Click(items, CDlgItemList::kIdcSmallIcons);
    }
    // Item 0 is found by the record number stored with its row, so the check does not depend on
    // how the list is sorted.
    EXPECT_EQ(items->GetList()->GetItemImage(items->GetList()->FindItemByData(0)), dagger);
    auto* effects = fixtures::FindControl<CExtListCtrl>(items, CDlgItemList::kIdcEffects);
    EXPECT_GE(effects->GetItemImage(0), 0) << "the condition icons";
    EXPECT_FALSE(fixtures::SaveScreenshot(items, "item-list-w8-icons").empty());
}

// Of five requested names two survive: "text" lacks the fourth signature byte, "broken" ends right
// after its signature and "missing" has no file. The cell takes the largest width (10, from
// "wide") and the largest height (6, from "small"), so two cells make a strip of 2 x 10 = 20
// pixels.
TEST(GameImageLists, ItemPicturesSkipFilesThatAreNotPicturesAndTakeTheLargestCell) {
    const fixtures::Bytes small = fixtures::BuildStiPaletted(
        {0, 0xFF0000},
        {fixtures::StiFixtureFrame{
            0, 0, 4, 6, fixtures::EncodeStiRuns(fixtures::MakeFrame(4, 6, [](int, int) { return 1; }), 0)}});
    const fixtures::Bytes wide = fixtures::BuildStiPaletted(
        {0, 0x00FF00},
        {fixtures::StiFixtureFrame{
            0, 0, 10, 2,
            fixtures::EncodeStiRuns(fixtures::MakeFrame(10, 2, [](int, int) { return 1; }), 0)}});
    const std::map<std::wstring, fixtures::Bytes> files = {
        {L"Small", small}, {L"wide", wide}, {L"text", {'S', 'T', 'C'}}, {L"broken", {'S', 'T', 'C', 'I', 0}}};
    // The reader stands in for the game's files and returns false for an unknown name, which must
    // skip that name and not end the build.
    const W8ItemPictures pictures =
        BuildW8ItemPictures({L"Small", L"text", L"missing", L"broken", L"wide"},
                            [&](const std::wstring& name, std::vector<std::uint8_t>& bytes) {
                                const auto it = files.find(name);
                                if (it == files.end())
                                    return false;
                                bytes = it->second;
                                return true;
                            });
    // Names come back in lower case and in the order asked for, without gaps for the skipped ones:
    // "wide" was fifth in the request and is picture 1.
    ASSERT_EQ(pictures.names, (std::vector<std::wstring>{L"small", L"wide"}));
    EXPECT_EQ(pictures.Find(L"wide"), 1);
    EXPECT_EQ(pictures.Find(L"text"), -1);
    EXPECT_EQ(pictures.cellWidth, 10);
    EXPECT_EQ(pictures.cellHeight, 6);
    EXPECT_EQ(pictures.strip.width, 20);
    // Each picture is centred in its cell on the mask colour.
    EXPECT_EQ(pictures.strip.Get(2, 0), (vl::Rgb{96, 96, 128}));
    // The first picture is 4 wide in a cell of 10, so it starts at (10 - 4) / 2 = 3. The second
    // cell begins at x = 10; its picture is 2 high in 6 and starts at y = 2.
    EXPECT_EQ(pictures.strip.Get(3, 0), (vl::Rgb{255, 0, 0}));
    EXPECT_EQ(pictures.strip.Get(10, 1), (vl::Rgb{96, 96, 128}));
    EXPECT_EQ(pictures.strip.Get(10, 2), (vl::Rgb{0, 255, 0}));
    // With no names the reader is not needed, so an empty function is accepted here and the strip
    // stays empty.
    EXPECT_TRUE(BuildW8ItemPictures({}, nullptr).strip.Empty());
}

// A picture of 8 x 32 in a square of 16 is halved to 4 x 16 and centred, so it covers x = 6 to 9
// and the background shows at 0 and at 10.
TEST(GameImageLists, ThumbnailsKeepTheProportionsOfThePicture) {
    RgbImage tall(8, 32, MakeColour(10, 20, 30));
    // The 2 x 2 patch in the bottom right corner shrinks to the single pixel (9, 15), which shows
    // that the scaling reaches the last row and column.
    tall.FillRect(6, 30, 2, 2, MakeColour(200, 0, 0));
    const vl::PixelBuffer thumbnail = MakeThumbnail(tall, 16, vl::Rgb{96, 96, 128});
    ASSERT_EQ(thumbnail.width, 16);
    EXPECT_EQ(thumbnail.Get(0, 0), (vl::Rgb{96, 96, 128}));
    EXPECT_EQ(thumbnail.Get(6, 0), (vl::Rgb{10, 20, 30}));
    EXPECT_EQ(thumbnail.Get(9, 15), (vl::Rgb{200, 0, 0}));
    EXPECT_EQ(thumbnail.Get(10, 8), (vl::Rgb{96, 96, 128}));
    // A picture without pixels gives a plain square of the background colour instead of an error.
    EXPECT_EQ(MakeThumbnail(RgbImage(), 16, vl::Rgb{1, 2, 3}).Get(5, 5), (vl::Rgb{1, 2, 3}));
}

} // namespace
