// The entity, skill and image pickers and the rename call, driven by control id over the demo games.

#include "app/AppObjects.h"
#include "app/RecordNameFiles.h"
#include "app/W7Records.h"
#include "browsers/windows/DlgSelectEntity.h"
#include "browsers/windows/DlgSelectImage.h"
#include "browsers/windows/DlgSelectSkill.h"
#include "browsers/windows/EditorOpeners.h"
#include "platform/windows/Bitmaps.h"
#include "tests/browsers/windows/OpenDemoGame.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/DlgModifyName.h"
#include "ui/windows/ExtListCtrl.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>

#include <cstring>

using dialog_tests::OpenGame;
using fixtures::Click;
using fixtures::DemoGame;
using fixtures::MessageBoxScript;
using fixtures::RunModal;
using fixtures::TextOf;
using fixtures::TypeText;

namespace {

// A demo game that is also the application's, for the calls that open their dialogs themselves.
struct AppGame : OpenGame {
    // The base has opened the game and its texts by now, so the names can be loaded from it before
    // the application's pointers are set to this object's parts.
    explicit AppGame(DemoGame game) : OpenGame(game) {
        names.Load(*data);
        SetAppGameData(data.get());
        g_pTextHelper = &text;
    }
    // Runs before the members and the base are destroyed, so the application's pointers are
    // cleared while what they point to still exists.
    ~AppGame() {
        SetAppGameData(nullptr);
        g_pTextHelper = nullptr;
    }
    // For dialogs a test builds itself; it is called before SetKind and RunModal.
    void Prepare(CDlgSelectEntity& dialog) { dialog.SetSources(data.get(), &text, &names); }
    CRecordNameFiles names;
};

// The modal dialog of type T that a call opened, once its loop runs.
template <class T> T* FindOpenDialog() {
    // Type and modal state are both tested, so a dialog that is built but not yet in its loop is
    // passed over.
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<T*>(window); dialog && dialog->IsRunningModal())
            return dialog;
    return nullptr;
}

// Runs script inside the modal loop of the next T the call opens.
template <class T> void WhenOpen(std::function<void(T&)> script) {
    // The call is queued and runs once an event loop handles it, here the modal loop of the dialog
    // opened next. WhenOpen must therefore come before the blocking call, and whatever the script
    // captures by reference must live until that call returns. With no open T the script is
    // skipped without a failure, so the tests check values the script sets.
    wxTheApp->CallAfter([script]() {
        if (T* dialog = FindOpenDialog<T>())
            script(*dialog);
    });
}

// Item data is the record's index, which differs from the row number once the list leaves records
// out.
std::vector<int> RowData(CExtListCtrl* list) {
    std::vector<int> data;
    for (int row = 0; row < list->GetItemCount(); ++row)
        data.push_back(list->GetItemData(row));
    return data;
}

// Writes into the loaded record itself, so a dialog filled later sees the new name. A failed
// ASSERT leaves this helper, not the test that called it.
void SetItemName(CGameData& data, int item, const char* name) {
    W7RecordRef ref(data.GetItem(item), std::size_t(data.GetRecordSize(W7Table::Items)), data.GetW7Layout());
    ASSERT_TRUE(ref.SetText(W7Item::kName, name));
}

} // namespace

TEST(EntityPicker, ChoosesThePreselectedItemAndViewsWithCtrl) {
    AppGame game(DemoGame::W7Dos);
    // With false the None button stays hidden, as checked below; the test that presses None passes
    // true.
    CDlgSelectEntity dialog(nullptr, false);
    game.Prepare(dialog);
    dialog.SetKind(3, kEntityItem);
    int viewed = -1;
    // Stands in for the item editor. The result tells three cases apart: -1 for no call, -2 for a
    // call with another parent, otherwise the index viewed.
    game.data->Services().editorOpeners[kEntityItem] = [&](int index, wxWindow* parent, int, int) {
        viewed = parent == &dialog ? index : -2;
    };
    // Filled inside the modal loop and checked after it, when the dialog has ended.
    int selectedAtStart = -1, rows = 0;
    bool noneShown = true, stayedAfterView = false;
    std::wstring title, selectedName;
    const int result = RunModal(dialog, [&]() {
        CExtListCtrl* list = dialog.GetList();
        rows = list->GetItemCount();
        selectedAtStart = list->GetSelectedItemData();
        selectedName = list->GetItemText(list->GetFirstSelectedItem(), 0);
        noneShown = IsDlgItemVisible(&dialog, CDlgSelectEntity::kIdcNone);
        title = dialog.GetTitle().ToStdWstring();
        fixtures::SaveScreenshot(&dialog, "entity-picker-w7-items");
        // All items are listed here, so row 5 is item 5, away from the preselected 3.
        list->SelectItem(5);
        dialog.ActivateSelection(true); // Ctrl + double click views
        // Viewing must leave the picker open; the plain activation that follows is what ends it
        // with OK.
        stayedAfterView = !dialog.HasEnded();
        dialog.ActivateSelection(false); // a plain double click chooses
    });
    EXPECT_EQ(result, vl::kIdcOk);
    EXPECT_EQ(rows, game.data->GetItemCount());
    EXPECT_EQ(selectedAtStart, 3);
    EXPECT_EQ(selectedName, L"Tallow Candle");
    EXPECT_FALSE(noneShown);
    EXPECT_EQ(title, L"Select a(n) Item");
    EXPECT_EQ(viewed, 5);
    EXPECT_TRUE(stayedAfterView);
    EXPECT_EQ(dialog.GetSelectedIndex(), 5);
    EXPECT_EQ(dialog.GetSelectedName(), L"Iron Pike");
}

TEST(EntityPicker, NoneGivesMinusOneAndOkWantsASelection) {
    AppGame game(DemoGame::W8);
    CDlgSelectEntity none(nullptr, true);
    game.Prepare(none);
    none.SetKind(1, kEntityMonster);
    // The title checked below ends in "to clone"; the first test, which makes no such call, gets
    // the title without it.
    none.SetOptions(true, 0);
    std::wstring title;
    EXPECT_EQ(RunModal(none,
                       [&]() {
                           title = none.GetTitle().ToStdWstring();
                           Click(&none, CDlgSelectEntity::kIdcNone);
                       }),
              vl::kIdcOk);
    // None ends the dialog with OK as a choice does, so a caller knows it by the index -1 and the
    // empty name.
    EXPECT_EQ(none.GetSelectedIndex(), -1);
    EXPECT_EQ(none.GetSelectedName(), L"");
    EXPECT_EQ(title, L"Select a(n) Monster to clone");

    MessageBoxScript boxes;
    CDlgSelectEntity empty(nullptr, true);
    game.Prepare(empty);
    empty.SetKind(0, kEntityFact);
    bool stayed = false;
    EXPECT_EQ(RunModal(empty,
                       [&]() {
                           // Fact 0 was preselected; it has to be deselected, or OK would find a
                           // selection and end the dialog.
                           empty.GetList()->DeselectItem(-1);
                           Click(&empty, vl::kIdcOk);
                           stayed = !empty.HasEnded();
                           // The refused OK left the loop running, so Cancel is needed for
                           // RunModal to return.
                           Click(&empty, vl::kIdcCancel);
                       }),
              vl::kIdcCancel);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, L"Please, make a selection!");
}

// With "Show Entities with empty Names" off an unnamed record is listed only when preselected; the check
// box refills the list with every record.
TEST(EntityPicker, ShowEmptyNamesRefillsTheList) {
    AppGame game(DemoGame::W6);
    // Two unnamed items, of which 6 is preselected below and 2 is not.
    SetItemName(*game.data, 2, "");
    SetItemName(*game.data, 6, "");
    CDlgSelectEntity dialog(nullptr, false);
    game.Prepare(dialog);
    dialog.SetKind(6, kEntityItem);
    std::vector<int> before, after;
    int selected = -1;
    RunModal(dialog, [&]() {
        before = RowData(dialog.GetList());
        selected = dialog.GetList()->GetSelectedItemData();
        Click(&dialog, CDlgSelectEntity::kIdcShowEmptyNames);
        after = RowData(dialog.GetList());
        Click(&dialog, vl::kIdcCancel);
    });
    const int count = game.data->GetItemCount();
    // Just item 2 is missing: item 6 has no name either but stays listed as the preselected one.
    EXPECT_EQ(int(before.size()), count - 1);
    EXPECT_EQ(std::count(before.begin(), before.end(), 2), 0);
    EXPECT_EQ(selected, 6);
    EXPECT_EQ(int(after.size()), count);
}

TEST(EntityPicker, SelectEntityWritesTheIndexOnlyOnOk) {
    AppGame game(DemoGame::W7Gold);
    int index = 4;
    WhenOpen<CDlgSelectEntity>([](CDlgSelectEntity& d) {
        d.GetList()->SelectItem(1);
        Click(&d, vl::kIdcCancel);
    });
    // Row 1 was selected before Cancel, yet the caller's 4 stays.
    EXPECT_FALSE(SelectEntity(nullptr, kEntityIncident, true, index));
    EXPECT_EQ(index, 4);
    WhenOpen<CDlgSelectEntity>([](CDlgSelectEntity& d) {
        d.GetList()->SelectItem(1);
        Click(&d, vl::kIdcOk);
    });
    EXPECT_TRUE(SelectEntity(nullptr, kEntityIncident, true, index));
    EXPECT_EQ(index, 1);
}

TEST(SkillPicker, ReportsOnlyAChangedSkill) {
    AppGame game(DemoGame::W7Dos);
    int skill = 3;
    std::vector<int> shown;
    bool noteShown = true;
    WhenOpen<CDlgSelectSkill>([&](CDlgSelectSkill& d) {
        shown = RowData(d.GetList());
        noteShown = IsDlgItemVisible(&d, CDlgSelectSkill::kIdcNote);
        // OK without a change makes the call return false, so a caller can take true as "there is
        // something to store".
        Click(&d, vl::kIdcOk); // the preselected skill again
    });
    EXPECT_FALSE(SelectSkill(nullptr, skill, {7, 3, 1}));
    EXPECT_EQ(skill, 3);
    // The rows keep the order of the given list, 7, 3, 1, and are not sorted by number.
    EXPECT_EQ(shown, (std::vector<int>{7, 3, 1}));
    EXPECT_FALSE(noteShown);

    // Every skill of the game stands for an empty list; a double click chooses.
    WhenOpen<CDlgSelectSkill>([&](CDlgSelectSkill& d) {
        shown = RowData(d.GetList());
        noteShown = IsDlgItemVisible(&d, CDlgSelectSkill::kIdcNote);
        // With the whole skill list shown, row 10 holds skill 10.
        d.GetList()->SelectItem(10);
        Click(&d, vl::kIdcOk);
    });
    // The last argument, left out in the first call, goes with the note being visible this time.
    EXPECT_TRUE(SelectSkill(nullptr, skill, {}, 1));
    EXPECT_EQ(skill, 10);
    EXPECT_EQ(int(shown.size()), GameConstantsFor(GameKind::W7Dos).skillGroupTotal);
    EXPECT_TRUE(noteShown);
}

TEST(ModifyName, WideNameWithTitleIsWrittenBackOnlyOnOk) {
    AppGame game(DemoGame::W8);
    // Eight units for a length of 7: the calls below pass the count without the terminator, and
    // the eighth unit holds it.
    wchar_t name[8] = L"Old";
    std::wstring title, shown;
    WhenOpen<CDlgModifyName>([&](CDlgModifyName& d) {
        title = d.GetTitle().ToStdWstring();
        shown = TextOf(&d, CDlgModifyName::kIdcName);
        TypeText(&d, CDlgModifyName::kIdcName, L"Changed");
        Click(&d, vl::kIdcCancel);
    });
    EXPECT_FALSE(ModifyName(nullptr, name, 7, NameForm::kWide, 0, false, L"Rename the map"));
    EXPECT_EQ(std::wstring(name), L"Old");
    EXPECT_EQ(title, L"Rename the map");
    EXPECT_EQ(shown, L"Old");

    // A name of the whole length fills the buffer up to its terminator.
    WhenOpen<CDlgModifyName>([&](CDlgModifyName& d) {
        // Seven letters, exactly the length passed.
        TypeText(&d, CDlgModifyName::kIdcName, L"Renamed");
        Click(&d, vl::kIdcOk);
    });
    EXPECT_TRUE(ModifyName(nullptr, name, 7, NameForm::kWide, 0, false, L"Rename the map"));
    EXPECT_EQ(std::wstring(name), L"Renamed");

    // W8 game text: 16-bit units in, 16-bit units out.
    char16_t text[16] = u"Ferry";
    WhenOpen<CDlgModifyName>([&](CDlgModifyName& d) {
        shown = TextOf(&d, CDlgModifyName::kIdcName);
        TypeText(&d, CDlgModifyName::kIdcName, L"Ferryman");
        Click(&d, vl::kIdcOk);
    });
    // 15 is again the array's size less the terminator. The new name is longer than the old one, 8
    // units against 5, and must arrive whole.
    EXPECT_TRUE(ModifyName(nullptr, text, 15, NameForm::kW8GameText, kW8TextNpcName));
    EXPECT_EQ(shown, L"Ferry");
    EXPECT_EQ(std::u16string(text), u"Ferryman");
}

TEST(ImagePicker, OkReturnsThePictureOfTheSelectedRow) {
    AppGame game(DemoGame::W7Dos);
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16));
    // The strip is 80 x 16 pixels and is cut into five pictures of 16 x 16; the return value is
    // the number added.
    ASSERT_EQ(images.AddStrip(vl::PixelBuffer(16 * 5, 16, vl::Rgb{10, 20, 30}), vl::Rgb{255, 0, 255}), 5);
    CDlgSelectImage dialog(nullptr);
    dialog.SetImageSource(&images, 3, true);
    dialog.SetGameData(game.data.get());
    std::vector<std::wstring> labels;
    int selected = -1;
    bool hideShown = true;
    EXPECT_EQ(RunModal(dialog,
                       [&]() {
                           CExtListCtrl* list = dialog.GetList();
                           for (int row = 0; row < list->GetItemCount(); ++row)
                               labels.push_back(list->GetItemText(row, 0));
                           selected = list->GetFirstSelectedItem();
                           hideShown = IsDlgItemVisible(&dialog, CDlgSelectImage::kIdcHideOriginal);
                           // Moves away from the preselected picture 3, so a result of 1 can come
                           // from the new selection alone.
                           list->SelectItem(1);
                           Click(&dialog, vl::kIdcOk);
                       }),
              vl::kIdcOk);
    EXPECT_EQ(labels, (std::vector<std::wstring>{L"[000]", L"[001]", L"[002]", L"[003]", L"[004]"}));
    EXPECT_EQ(selected, 3);
    EXPECT_FALSE(hideShown);
    EXPECT_EQ(dialog.m_nResult, 1);
}

// "Hide Original Images" keeps only the pictures that are loose files, and OK still gives the index in
// the whole list.
TEST(ImagePicker, HideOriginalImagesKeepsLooseFilesOnly) {
    AppGame game(DemoGame::W8);
    // Names pictures 0 to 2 and gives an empty name for any other number. The labels checked below
    // are these names without their extension.
    game.data->Services().itemPictureName = [](int picture) {
        static const wchar_t* const names[] = {L"pike.sti", L"lantern.sti", L"sword.sti"};
        return std::wstring(picture >= 0 && picture < 3 ? names[picture] : L"");
    };
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16));
    ASSERT_EQ(images.AddStrip(vl::PixelBuffer(16 * 3, 16), vl::Rgb{255, 0, 255}), 3);
    CDlgSelectImage dialog(nullptr);
    dialog.SetImageSource(&images, 0, false);
    dialog.SetGameData(game.data.get());
    std::vector<std::wstring> all, loose;
    RunModal(dialog, [&]() {
        CExtListCtrl* list = dialog.GetList();
        for (int row = 0; row < list->GetItemCount(); ++row)
            all.push_back(list->GetItemText(row, 0));
        Click(&dialog, CDlgSelectImage::kIdcHideOriginal);
        for (int row = 0; row < list->GetItemCount(); ++row)
            loose.push_back(list->GetItemText(row, 0));
        // In the shortened list row 0 is the lantern, picture 1 of the whole list. The result must
        // be 1; a row number taken as the result would give 0.
        list->SelectItem(0);
        Click(&dialog, vl::kIdcOk);
    });
    // The switch is static and outlives the dialog. It is copied and put back to off before the
    // checks, so that a failing one cannot leave it on for later tests.
    const bool remembered = CDlgSelectImage::HideOriginalImages();
    CDlgSelectImage::HideOriginalImages() = false;
    EXPECT_EQ(all, (std::vector<std::wstring>{L"pike", L"lantern", L"sword"}));
    EXPECT_EQ(loose, (std::vector<std::wstring>{L"lantern"}));
    EXPECT_EQ(dialog.m_nResult, 1);
    EXPECT_TRUE(remembered);
}
