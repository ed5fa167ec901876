/*
 * Drives the editor's pages for monsters, monster generators, named points, way points and
 * particle systems through their lists and entry dialogs. A test opens the editor at a page's tab,
 * arms a script for the dialog, runs the page's command and then reads the level data the window
 * holds, the lists or the 3D view. The script has to be armed first, because the command returns
 * only when its dialog has ended. Values are checked on both sides of the dialog, as many
 * coordinates are shown in other units than they are stored in. Undo is run on the window and must
 * bring back both the data and the rows.
 */
#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/RecordLayout.h"
#include "render/ProxyModels.h"
#include "render/RenderWindow.h"
#include "render/W83DMesh.h"
#include "render/W83DMeshBuilders.h"
#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/windows/LocationEditorWindowTest.h"
#include "ui/SpinStep.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/location/entity_pages/MonsterForms.h"
#include "w8/location/entity_pages/windows/DlgW8LocationMongens.h"
#include "w8/location/entity_pages/windows/DlgW8LocationMonsters.h"
#include "w8/location/entity_pages/windows/DlgW8LocationNamedPosPoints.h"
#include "w8/location/entity_pages/windows/DlgW8LocationParticles.h"
#include "w8/location/entity_pages/windows/DlgW8LocationWayPoints.h"
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationMonFromGroupEntry.h"
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationMonGenEntry.h"
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationMonGroupEntry.h"
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationParticle.h"
#include "w8/location/entity_pages/windows/EntityPages.h"

#include <cstring>
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/radiobut.h>

namespace {

using fixtures::MessageBoxScript;
using fixtures::PumpEvents;
namespace G = W8StsGroupLayout;
namespace M = W8StsMonsterLayout;

// Shared by the tests of all these pages. The tests choose their page by the tab number they pass
// to Open.
class MonstersWindow : public fixtures::LocationEditorWindowTest {
protected:
    void SetUp() override {
        // Registration comes before the base set-up, so that the pages exist as types when the
        // editor window is built.
        RegisterW8EntityPages();
        LocationEditorWindowTest::SetUp();
    }
    // Picks a radio button as a click does, telling the dialog.
    static void ChooseRadio(wxWindow* dialog, int id) {
        auto* radio = fixtures::FindControl<wxRadioButton>(dialog, id);
        ASSERT_NE(radio, nullptr);
        // Setting the value from code sends no event in wxWidgets, so the event is built and
        // processed by hand. Without it the dialog would not enable or disable the fields that
        // depend on the choice.
        radio->SetValue(true);
        wxCommandEvent chosen(wxEVT_RADIOBUTTON, id);
        chosen.SetEventObject(radio);
        radio->GetEventHandler()->ProcessEvent(chosen);
    }
};

// Edits a group and then a monster of it, and last deletes the group. The steps build on each
// other: the monster edit works on the group moved before, and the deletion takes that group with
// its two monsters.
TEST_F(MonstersWindow, GroupsAndMonstersAreEditedThroughTheirDialogsAndUndone) {
    Open(0, 2);
    auto* page = Shown<CDlgW8LocationMonsters>();
    ASSERT_NE(page, nullptr) << "the Monsters tab";
    ASSERT_EQ(page->GetList()->GetItemCount(), 2);
    EXPECT_EQ(page->GetMonsterList()->GetItemCount(), 2) << "the first group's monsters are listed";
    // Agrees with the data: two groups are listed, and the level holds three monsters, two in the
    // first group and one in its subordinate group.
    EXPECT_EQ(fixtures::TextOf(page, CDlgW8LocationBase::kIdcCount), L"2/3");
    EXPECT_EQ(page->GetList()->GetItemText(0, 3).substr(0, 3), L"[2]") << "its subordinate group";
    EXPECT_EQ(window->Model().Selection().size(), 2u) << "and selected in 3D";
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "monsters-page") << "\n";

    // The group dialog: 6000 or no number is refused with the range; OK with 5000 moves the group and its
    // monsters.
    std::vector<std::wstring> refusals;
    auto group = fixtures::WhenModal<CDlgW8ModifyLocationMonGroupEntry>(
        [&refusals](CDlgW8ModifyLocationMonGroupEntry& d) {
            EXPECT_EQ(fixtures::TextOf(&d, CDlgW8ModifyLocationMonGroupEntry::kIdcChief), L"<none>");
            MessageBoxScript boxes;
            for (const wchar_t* typed : {L"6000", L"x"}) {
                fixtures::TypeText(&d, CDlgW8ModifyLocationMonGroupEntry::kIdcX, typed);
                fixtures::Click(&d, vl::kIdcOk);
                // Had the dialog accepted a bad value, there would be nothing left to type into.
                // Leaving here keeps refusals empty, and the comparison after the command then
                // fails.
                if (d.HasEnded())
                    return;
            }
            for (const auto& box : boxes.shown)
                refusals.push_back(box.text);
            fixtures::TypeText(&d, CDlgW8ModifyLocationMonGroupEntry::kIdcX, L"5000");
            std::cout << "screenshot: " << fixtures::SaveScreenshot(&d, "monster-group-dialog") << "\n";
            fixtures::Click(&d, vl::kIdcOk);
        });
    page->RunGroupCommand(CDlgW8LocationMonsters::kCmdModify);
    EXPECT_EQ(refusals,
              (std::vector<std::wstring>{L"\"6000\" is not accepted: give a number from -5000 to 5000.",
                                         L"\"x\" is not accepted: give a number from -5000 to 5000."}));
    // A reference to the window's own level data, so the later checks through sts see the edits
    // made after this line.
    const CW8LevelSTS& sts = window->GetSTS();
    // One unit in the dialog is 500 stored units: 5000 * 500 = 2500000. The group record holds two
    // positions, and both follow the typed X.
    EXPECT_EQ(sts.GetVec3(sts.GroupOffset(0), G::kPosition).x, 2500000.0f);
    EXPECT_EQ(sts.GetVec3(sts.GroupOffset(0), G::kPosition2).x, 2500000.0f);

    // The monster dialog: a script for the second monster, its text edited and saved under a new name
    // (the text script editor, lent by the program, answers here).
    struct Asked {
        std::wstring name, word;
        int kind = -1;
    } asked;
    GetGameData()->ConnectServices();
    // Stands in for the script editor: it records what the dialog passed and answers with another
    // name, as if the text had been saved under it.
    GetGameData()->Services().w8TextScriptEditor = [&asked](wxWindow*, const std::wstring& name, int kind,
                                                            const std::wstring& word) {
        asked = {name, word, kind};
        return std::wstring(L"lamp2");
    };
    SelectRow(page->GetMonsterList(), 1);
    // The controller is told of the row directly, so that the modify command below works on the
    // second monster.
    page->Monsters().OnMonsterSelectionChanged({1});
    auto monster = fixtures::WhenModal<CDlgW8ModifyLocationMonFromGroupEntry>(
        [](CDlgW8ModifyLocationMonFromGroupEntry& d) {
            using D = CDlgW8ModifyLocationMonFromGroupEntry;
            EXPECT_FALSE(fixtures::FindControl<wxWindow>(&d, D::kIdcN1)->IsEnabled()) << "no script yet";
            EXPECT_FALSE(fixtures::FindControl<wxWindow>(&d, D::kIdcEditScript)->IsEnabled());
            fixtures::Click(&d, D::kIdcHasScript);
            EXPECT_TRUE(fixtures::FindControl<wxWindow>(&d, D::kIdcN1)->IsEnabled());
            // The name goes to the script editor as it stands in the field, without an extension.
            // The returned lamp2 replaces it there and is stored as lamp2.msf.
            SetDlgItemTextStr(&d, D::kIdcScript, L"lamp");
            fixtures::Click(&d, D::kIdcEditScript);
            EXPECT_EQ(fixtures::TextOf(&d, D::kIdcScript), L"lamp2");
            fixtures::TypeText(&d, CDlgW8ModifyLocationMonFromGroupEntry::kIdcN1, L"7");
            std::cout << "screenshot: " << fixtures::SaveScreenshot(&d, "monster-entry-dialog") << "\n";
            fixtures::Click(&d, vl::kIdcOk);
        });
    // Taken before the edit, because giving the monster a script lengthens the level's image.
    const std::size_t size = sts.Image().size();
    page->RunMonsterCommand(CDlgW8LocationMonsters::kCmdModify);
    // The script's record adds 76 bytes. It lies straight after the fixed part of its monster,
    // which is why the name is read at the monster's offset plus M::kSize.
    EXPECT_EQ(window->GetSTS().Image().size(), size + 76);
    EXPECT_EQ(sts.GetField(sts.MonsterOffset(1), M::kHasScript), 1);
    EXPECT_EQ(sts.GetName(sts.MonsterOffset(1) + M::kSize, W8StsMonsterScriptLayout::kScript), "lamp2.msf");
    EXPECT_EQ(asked.name, L"lamp");
    EXPECT_EQ(asked.kind, 35);
    EXPECT_EQ(asked.word, L"Location Monster");
    GetGameData()->Services().w8TextScriptEditor = nullptr;

    // Delete the group; Undo brings it and its monsters back.
    {
        MessageBoxScript boxes({vl::kIdYes});
        page->RunGroupCommand(CDlgW8LocationMonsters::kCmdDelete);
    }
    EXPECT_EQ(page->GetList()->GetItemCount(), 1);
    EXPECT_EQ(page->GetMonsterList()->GetItemCount(), 1) << "the subordinate group's";
    window->RunCommand(CDlgW8EditLocation::kIdcUndo);
    PumpEvents(50);
    // A single Undo restores the group together with its monsters, and the first group's two
    // monsters are listed again.
    EXPECT_EQ(page->GetList()->GetItemCount(), 2);
    EXPECT_EQ(page->GetMonsterList()->GetItemCount(), 2);
    EXPECT_EQ(window->GetSTS().MonsterCount(), 3);
}

// The 3D view keeps one item per monster of the level: the crawlers in their model, the wisp (whose model is
// damaged) as the placeholder box, through a deletion and its undo.
TEST_F(MonstersWindow, TheMonsterDialogShowsThePositionAtItsScaleAndStoresOnlyTheTypedCoordinate) {
    Open(0, 2);
    auto* page = Shown<CDlgW8LocationMonsters>();
    ASSERT_NE(page, nullptr);
    // The first monster is the one whose stored position is replaced below, so row and selection
    // are settled before its index is asked for.
    SelectRow(page->GetMonsterList(), 0);
    page->Monsters().OnMonsterSelectionChanged({0});
    // Stored values that a trip through the shown text would not give back exactly.
    CW8LevelSTS& sts = window->GetSTS();
    // The index counts the monsters of the level, not the rows of the list, and the offset is
    // derived from it.
    const std::int32_t index = page->Monsters().SelectedMonsters().front();
    const std::size_t monster = sts.MonsterOffset(index);
    MonsterForm form;
    // The form is given everything from the monster's offset to the end of the image, so the
    // entry's length need not be known here.
    ASSERT_TRUE(form.SetEntry(sts.Image().data() + monster, sts.Image().size() - monster));
    std::vector<std::uint8_t> record = form.GetRecord();
    // The view writes into record in place. The changed bytes reach the level only through
    // SetMonster, which must come before the dialog opens.
    RecordView view(record.data(), record.size());
    for (int element : {0, 1, 2})
        view.SetFloat(M::kPosition, std::array{1000.0f, 123.4567f, 777.777f}[std::size_t(element)], element);
    ASSERT_TRUE(sts.SetMonster(index, record));
    std::wstring shownX, shownY, shownZ;
    auto script = fixtures::WhenModal<CDlgW8ModifyLocationMonFromGroupEntry>(
        [&](CDlgW8ModifyLocationMonFromGroupEntry& d) {
            using D = CDlgW8ModifyLocationMonFromGroupEntry;
            shownX = fixtures::TextOf(&d, D::kIdcX);
            shownY = fixtures::TextOf(&d, D::kIdcY);
            shownZ = fixtures::TextOf(&d, D::kIdcZ);
            fixtures::TypeText(&d, D::kIdcX, L"3");
            fixtures::Click(&d, vl::kIdcOk);
        });
    page->RunMonsterCommand(CDlgW8LocationMonsters::kCmdModify);
    // X is x, Y the depth (z) and Z the height (y), each a 500th of what is stored.
    EXPECT_EQ(shownX, L"2.000000");
    // 777.777 / 500 = 1.555554 and 123.4567 / 500 = 0.2469134, shown with six decimals as
    // 0.246913. Reading that text back would give 0.246913 * 500 = 123.4565, not the stored value,
    // so an untouched field must not be written from its text.
    EXPECT_EQ(shownY, L"1.555554");
    EXPECT_EQ(shownZ, L"0.246913");
    const vl::Vec3 stored = window->GetSTS().GetVec3(monster, M::kPosition);
    // The typed 3 becomes 3 * 500 = 1500.
    EXPECT_EQ(stored.x, 1500.0f);
    EXPECT_EQ(stored.y, 123.4567f) << "the coordinates not typed keep their bytes";
    EXPECT_EQ(stored.z, 777.777f);
}

// Tells real models from the placeholder by their face counts, which also serve to compare the
// view before a deletion, after it and after its undo.
TEST_F(MonstersWindow, TheThreeDViewShowsEveryMonsterAndFollowsThePage) {
    // The demo's crawler is modelled a few thousandths of a location unit tall; its script here draws it
    // five hundred times that, so that the picture shows it.
    fixtures::WriteText(folder + "/data/monsters/crawler.mls", "IDLE crawler\r\nscalefactor 500\r\n");
    Open(0, 2);
    auto* page = Shown<CDlgW8LocationMonsters>();
    ASSERT_NE(page, nullptr) << "the Monsters tab";
    window->RunCommand(32946); // Show Monsters
    // Layer 44 holds the monsters. It must be built before its items can be counted.
    ASSERT_TRUE(window->IsLayerBuilt(44));
    CRenderWindow& view = *window->GetRenderWindow();
    // Reads the layer anew on each call and keeps its order, so that one result can be compared
    // with another after the page has changed the level.
    const auto faces = [&] {
        std::vector<std::int32_t> counts;
        for (const W83DRenderItem& item : view.Layer(44))
            counts.push_back(item.faceCount);
        return counts;
    };
    W83DMesh box;
    std::vector<W8Material> materials;
    // Builds the same kind of box that stands in for a missing model, only to learn its number of
    // faces.
    ASSERT_TRUE(BuildProxyMesh(47, GetEntityModelScale(47), {}, box, materials));
    const std::vector<std::int32_t> shown = faces();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], shown[1]) << "two crawlers";
    EXPECT_GT(shown[0], 0);
    // Without this check two crawlers that both fell back to the box would still pass as equal.
    EXPECT_NE(shown[0], box.FaceCount());
    EXPECT_EQ(shown[2], box.FaceCount()) << "the wisp's placeholder box";
    EXPECT_NEAR(view.Layer(44)[2].position.x, 3.0f, 1e-4f);
    window->RunCommand(32944); // Show Terrain
    view.FocusOnItem(0, 44, true);
    window->Redraw3D();
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "location-monsters-3d") << "\n";

    // Deleting the first group takes its two crawlers out of the view; Undo brings them back.
    {
        MessageBoxScript boxes({vl::kIdYes});
        page->RunGroupCommand(CDlgW8LocationMonsters::kCmdDelete);
    }
    // One item is left, with the box's face count: the wisp of the other group.
    EXPECT_EQ(faces(), std::vector<std::int32_t>(1, box.FaceCount()));
    window->RunCommand(CDlgW8EditLocation::kIdcUndo);
    PumpEvents(50);
    EXPECT_EQ(faces(), shown);
}

// Takes one page through a refused name, a level-wide parameter with Apply, and a deletion with
// its undo. The parameter belongs to the level's record and not to a generator, so it has its own
// changed mark.
TEST_F(MonstersWindow, GeneratorsAreEditedWithUniqueNamesAndTheirParametersSaved) {
    Open(0, 3);
    auto* page = Shown<CDlgW8LocationMongens>();
    ASSERT_NE(page, nullptr) << "the Monster Generators tab";
    ASSERT_EQ(page->GetList()->GetItemCount(), 2);
    EXPECT_EQ(page->GetList()->GetItemText(0, 0), L"crawlers09");
    EXPECT_EQ(page->GetMonsterList()->GetItemCount(), 3) << "the monsters of the generator's table";
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "monster-generators-page") << "\n";

    // A name another generator carries keeps the dialog open with the message; a new one is taken.
    int shown = 0;
    auto script =
        fixtures::WhenModal<CDlgW8ModifyLocationMonGenEntry>([&](CDlgW8ModifyLocationMonGenEntry& d) {
            SetDlgItemTextStr(&d, CDlgW8ModifyLocationMonGenEntry::kIdcName, L"CRAWLERS10");
            {
                MessageBoxScript boxes({vl::kIdOk});
                fixtures::Click(&d, vl::kIdcOk);
                // The count is copied out because the box script ends with this block, while the
                // check is made after the dialog has closed.
                shown = int(boxes.shown.size());
            }
            // The refusal must leave the dialog open, as the rest of the script types the new name
            // into it.
            EXPECT_TRUE(d.IsShown());
            SetDlgItemTextStr(&d, CDlgW8ModifyLocationMonGenEntry::kIdcName, L"bog_gen");
            std::cout << "screenshot: " << fixtures::SaveScreenshot(&d, "monster-generator-dialog") << "\n";
            fixtures::Click(&d, vl::kIdcOk);
        });
    page->RunCommand(CDlgW8LocationMongens::kCmdModify);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(page->GetList()->GetItemText(0, 0), L"bog_gen");

    // A general parameter of the level record is typed and written by the location's Apply.
    fixtures::TypeText(page, CDlgW8LocationMongens::kIdcMaxLimit, L"14");
    // Typing sets the mark at once, before anything is applied. Apply must clear it again, which
    // is checked below.
    EXPECT_TRUE(page->Generators().IsLevelRecordChanged());
    {
        MessageBoxScript boxes({vl::kIdYes});
        window->RunCommand(CDlgW8EditLocation::kCmdApply);
        PumpEvents(50);
    }
    EXPECT_FALSE(page->Generators().IsLevelRecordChanged());

    {
        MessageBoxScript boxes({vl::kIdYes});
        page->RunCommand(CDlgW8LocationMongens::kCmdDelete);
    }
    EXPECT_EQ(page->GetList()->GetItemCount(), 1);
    // The step undone is the deletion, although an Apply came before it: the history can still be
    // used afterwards.
    window->RunCommand(CDlgW8EditLocation::kIdcUndo);
    PumpEvents(50);
    EXPECT_EQ(page->GetList()->GetItemCount(), 2);
}

// Switches a generator from its own respawn chance to the default and back, in two openings of the
// dialog, and checks that the number typed in between is not lost.
TEST_F(MonstersWindow, AGeneratorsOwnRespawnChanceIsEditableWhileItApplies) {
    Open(0, 3);
    auto* page = Shown<CDlgW8LocationMongens>();
    ASSERT_NE(page, nullptr) << "the Monster Generators tab";
    using D = CDlgW8ModifyLocationMonGenEntry;
    // The bit is set while the default chance applies and clear while the generator uses its own.
    constexpr std::int64_t kDefaultChance = 0x08;
    // Reads the level on each call, so it gives the flags as they are after the latest OK.
    const auto flagsOf = [this](int generator) {
        const CW8LevelSTS& sts = window->GetSTS();
        return sts.GetField(sts.MongenOffset(generator), W8StsMongenLayout::kFlags);
    };
    ASSERT_EQ(flagsOf(0) & kDefaultChance, 0) << "the demo generator uses its own chance";
    auto own = fixtures::WhenModal<D>([](D& d) {
        EXPECT_TRUE(IsDlgButtonChecked(&d, D::kIdcOwnChance));
        EXPECT_TRUE(IsDlgItemEnabled(&d, D::kIdcChance));
        EXPECT_FALSE(IsDlgItemEnabled(&d, D::kIdcLocationChance));
        // Typed while the own chance is still chosen, as the field is disabled as soon as the
        // default is picked on the next line.
        fixtures::TypeText(&d, D::kIdcChance, L"35");
        ChooseRadio(&d, D::kIdcDefaultChance);
        EXPECT_FALSE(IsDlgItemEnabled(&d, D::kIdcChance));
        EXPECT_TRUE(IsDlgItemEnabled(&d, D::kIdcLocationChance));
        fixtures::Click(&d, vl::kIdcOk);
    });
    SelectRow(page->GetList(), 0);
    page->RunCommand(CDlgW8LocationMongens::kCmdModify);
    EXPECT_NE(flagsOf(0) & kDefaultChance, 0) << "the default chance is kept by OK";

    // Opened again, the dialog shows the default chosen; going back to the own chance enables its field.
    auto back = fixtures::WhenModal<D>([](D& d) {
        EXPECT_TRUE(IsDlgButtonChecked(&d, D::kIdcDefaultChance));
        EXPECT_FALSE(IsDlgItemEnabled(&d, D::kIdcChance));
        ChooseRadio(&d, D::kIdcOwnChance);
        EXPECT_TRUE(IsDlgItemEnabled(&d, D::kIdcChance));
        fixtures::Click(&d, vl::kIdcOk);
    });
    page->RunCommand(CDlgW8LocationMongens::kCmdModify);
    EXPECT_EQ(flagsOf(0) & kDefaultChance, 0);
    const CW8LevelSTS& sts = window->GetSTS();
    // 35 was typed in the first opening and never again, so it was stored even though OK was
    // pressed with the default chosen.
    EXPECT_EQ(sts.GetField(sts.MongenOffset(0), W8StsMongenLayout::kChance), 35);
}

// Adds a copy of a point and meets two refusals in the same dialog, first for the name and then
// for the coordinate. Each is corrected before OK is pressed again.
TEST_F(MonstersWindow, NamedPointsRefuseATakenNameAndUndo) {
    Open(0, 4);
    auto* page = Shown<CDlgW8LocationNamedPosPoints>();
    ASSERT_NE(page, nullptr) << "the Named Position Points tab";
    ASSERT_EQ(page->GetList()->GetItemCount(), 2);
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "named-points-page") << "\n";
    int refused = 0;
    std::vector<std::wstring> refusals;
    auto script = fixtures::WhenModal<CDlgW8ModifyLocationNPP>([&](CDlgW8ModifyLocationNPP& d) {
        {
            MessageBoxScript boxes({vl::kIdOk});
            fixtures::Click(&d, vl::kIdcOk); // the copy still carries "entry"
            refused = int(boxes.shown.size());
        }
        SetDlgItemTextStr(&d, CDlgW8ModifyLocationNPP::kIdcName, L"well");
        // Beyond the bounds: refused with them, and OK waits for a good number.
        fixtures::TypeText(&d, CDlgW8ModifyLocationNPP::kIdcX, L"-7000");
        {
            MessageBoxScript boxes;
            fixtures::Click(&d, vl::kIdcOk);
            // Leaves the script when the dialog wrongly took -7000. The refusals then stay empty
            // and the check after the command reports it.
            if (d.HasEnded())
                return;
            for (const auto& box : boxes.shown)
                refusals.push_back(box.text);
        }
        fixtures::TypeText(&d, CDlgW8ModifyLocationNPP::kIdcX, L"-5000");
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&d, "named-point-dialog") << "\n";
        fixtures::Click(&d, vl::kIdcOk);
    });
    // The selected row is the template of the new point, which is why the dialog opens with a name
    // already in use.
    SelectRow(page->GetList(), 0);
    page->RunCommand(CDlgW8LocationNamedPosPoints::kCmdAddNew);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(refusals,
              std::vector<std::wstring>{L"\"-7000\" is not accepted: give a number from -5000 to 5000."});
    ASSERT_EQ(page->GetList()->GetItemCount(), 3);
    EXPECT_EQ(page->GetList()->GetItemText(2, 0), L"well");
    // The bound itself is a valid coordinate: -5000 passes where -7000 did not. The new point is
    // the last one, at index 2.
    EXPECT_EQ(page->Points().GetEntityPosition(2).x, -5000.0f);
    window->RunCommand(CDlgW8EditLocation::kIdcUndo);
    PumpEvents(50);
    EXPECT_EQ(page->GetList()->GetItemCount(), 2);
}

// Adds a way point linked to the selected one. The command opens three dialogs in a row, one for
// the point and one for each link, and each must find its script ready.
TEST_F(MonstersWindow, WayPointsAreAddedLinkedBothWaysAndUndone) {
    Open(0, 16);
    auto* page = Shown<CDlgW8LocationWayPoints>();
    ASSERT_NE(page, nullptr) << "the Way Points tab";
    ASSERT_EQ(page->GetList()->GetItemCount(), 2);
    EXPECT_EQ(page->GetLinkList()->GetItemCount(), 2);
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "way-points-page") << "\n";
    auto point = fixtures::WhenModal<CDlgW8ModifyLocationWayPoint>([](CDlgW8ModifyLocationWayPoint& d) {
        fixtures::TypeText(&d, CDlgW8ModifyLocationWayPoint::kIdcX, L"1.5");
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&d, "way-point-dialog") << "\n";
        fixtures::Click(&d, vl::kIdcOk);
    });
    // One dialog for each direction.
    std::unique_ptr<wxTimer> second;
    auto link =
        fixtures::WhenModal<CDlgW8ModifyLocationWayPointLink>([&](CDlgW8ModifyLocationWayPointLink& d) {
            std::cout << "screenshot: " << fixtures::SaveScreenshot(&d, "way-point-link-dialog") << "\n";
            // Armed before OK is clicked here, because the dialog of the opposite direction
            // follows once this one has closed.
            second = fixtures::WhenModal<CDlgW8ModifyLocationWayPointLink>(
                [](CDlgW8ModifyLocationWayPointLink& next) { fixtures::Click(&next, vl::kIdcOk); });
            fixtures::Click(&d, vl::kIdcOk);
        });
    SelectRow(page->GetList(), 0);
    page->RunCommand(CDlgW8LocationWayPoints::kCmdAddLinked);
    ASSERT_EQ(page->GetList()->GetItemCount(), 3);
    // Way points are numbered from 1, so the third row is way point 3. The typed 1.5 is stored as
    // 1.5 * 500 = 750.
    EXPECT_EQ(window->GetWPT().GetWayPoint(3).pos.x, 750.0f);
    // The level had three links, and the two new ones make five.
    EXPECT_EQ(window->GetWPT().LinkCount(), 5) << "one link each way";
    // The command left three steps to undo: the point and its two links. Fewer undos would leave
    // part of it in the level.
    for (int i = 0; i < 3; ++i) {
        window->RunCommand(CDlgW8EditLocation::kIdcUndo);
        PumpEvents(20);
    }
    EXPECT_EQ(page->GetList()->GetItemCount(), 2);
    EXPECT_EQ(window->GetWPT().LinkCount(), 3);
}

// Ticks one box at a time and checks that its bit alone is set among the bits the dialog shows.
// Labels are compared too, so a box wired to a neighbour's bit or text is found.
TEST_F(MonstersWindow, EachWayPointFlagBoxCarriesItsOwnLabelAndBit) {
    Open(0, 16);
    auto* page = Shown<CDlgW8LocationWayPoints>();
    ASSERT_NE(page, nullptr) << "the Way Points tab";
    using D = CDlgW8ModifyLocationWayPoint;
    // Ties a check box to the label it must carry and the bit it must store. The order of the
    // table is also the order in which the dialog must create its boxes.
    struct Box {
        int id;
        const wchar_t* label;
        bool second; // in the second flag byte
        std::uint8_t bit;
    };
    const Box boxes[] = {{D::kIdcFlag1, L"Flag 1", false, 0x01}, {D::kIdcFlag2, L"Flag 2", false, 0x02},
                         {D::kIdcFlag5, L"Flag 5", false, 0x10}, {D::kIdcFlag7, L"Flag 7", false, 0x40},
                         {D::kIdcMore5, L"Flag2 5", true, 0x10}, {D::kIdcMore6, L"Flag2 6", true, 0x20},
                         {D::kIdcMore7, L"Flag2 7", true, 0x40}};
    SelectRow(page->GetList(), 0);
    // The row's data is the way point's number, which GetWayPoint takes, and not the row index.
    const int point = int(page->GetList()->GetItemData(0));
    // The bits no box shows are the game's own and stay as they were.
    const W8WayPoint before = window->GetWPT().GetWayPoint(point);
    // Collects the bits that have a box: 0x01 + 0x02 + 0x10 + 0x40 = 0x53 in the first byte and
    // 0x10 + 0x20 + 0x40 = 0x70 in the second.
    std::uint8_t boxed = 0, moreBoxed = 0;
    for (const Box& box : boxes)
        (box.second ? moreBoxed : boxed) |= box.bit;
    for (const Box& box : boxes) {
        SCOPED_TRACE(testing::Message() << "box " << box.id);
        auto script = fixtures::WhenModal<D>([&](D& d) {
            std::vector<std::wstring> labels;
            // Sets each check box in the dialog, on for the tested one and off for the others, so
            // that ticks left from the previous pass do not count.
            for (wxWindow* child : d.GetChildren())
                if (auto* check = dynamic_cast<wxCheckBox*>(child)) {
                    labels.push_back(check->GetLabel().ToStdWstring());
                    CheckDlgButton(&d, child->GetId(), child->GetId() == box.id);
                }
            std::vector<std::wstring> expected;
            for (const Box& each : boxes)
                expected.push_back(each.label);
            EXPECT_EQ(labels, expected) << "each flag once, in the order of its bit";
            EXPECT_EQ(fixtures::FindControl<wxCheckBox>(&d, box.id)->GetLabel(), box.label);
            if (box.id == D::kIdcMore5)
                std::cout << "screenshot: " << fixtures::SaveScreenshot(&d, "way-point-flags") << "\n";
            fixtures::Click(&d, vl::kIdcOk);
        });
        page->RunCommand(CDlgW8LocationWayPoints::kCmdModify);
        const W8WayPoint stored = window->GetWPT().GetWayPoint(point);
        // For Flag 5 the first byte must be 0x10 plus what before had outside 0x53, and the second
        // byte only what it had outside 0x70. The values from before the loop stay valid for each
        // pass, since the bits without a box are never changed.
        EXPECT_EQ(stored.flags, (box.second ? 0 : box.bit) | (before.flags & ~boxed));
        EXPECT_EQ(stored.moreFlags, (box.second ? box.bit : 0) | (before.moreFlags & ~moreBoxed));
    }
}

// Deleting a way point renumbers those after it, so the test checks that the surviving row keeps
// its contents under its new number, and that Undo reverses this.
TEST_F(MonstersWindow, WayPointLinksShowTheirDirectionAndADeletionMovesOnlyItsRow) {
    Open(0, 16);
    auto* page = Shown<CDlgW8LocationWayPoints>();
    ASSERT_NE(page, nullptr) << "the Way Points tab";
    CExtListCtrl* points = page->GetList();
    CExtListCtrl* links = page->GetLinkList();
    ASSERT_NE(links->GetImageList(), nullptr);
    EXPECT_EQ(links->GetImageList()->GetImageCount(), 2);
    ASSERT_EQ(links->GetItemCount(), 2);
    EXPECT_EQ(links->GetItemImage(0), WayPointsPageController::kOutgoingImage) << "1 -> 2 starts here";
    EXPECT_EQ(links->GetItemImage(1), WayPointsPageController::kIncomingImage) << "2 -> 1 ends here";
    ASSERT_NE(points->GetImageList(), nullptr);
    EXPECT_EQ(points->GetItemImage(0), WayPointsPageController::kRowImage);
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "way-points-link-arrows") << "\n";

    // The text of column 8 is remembered to recognise the second way point when its number has
    // changed.
    const std::wstring second = points->GetItemText(1, 8);
    {
        MessageBoxScript boxes({vl::kIdYes});
        SelectRow(points, 0);
        page->RunCommand(CDlgW8LocationWayPoints::kCmdDelete);
    }
    PumpEvents(20);
    ASSERT_EQ(points->GetItemCount(), 1);
    EXPECT_EQ(points->GetItemData(0), 1) << "way point 2 took index 1";
    EXPECT_EQ(points->GetItemText(0, 0), L"1");
    EXPECT_EQ(points->GetItemText(0, 8), second);
    // Both listed links had the deleted point at one end, 1 -> 2 and 2 -> 1, so neither is left in
    // the list.
    EXPECT_EQ(links->GetItemCount(), 0);
    window->RunCommand(CDlgW8EditLocation::kIdcUndo);
    PumpEvents(20);
    ASSERT_EQ(points->GetItemCount(), 2);
    EXPECT_EQ(points->GetItemText(1, 0), L"2");
    // Undo gives the point its old number back, in the row's data as well as in the shown text.
    EXPECT_EQ(points->GetItemData(1), 2);
    EXPECT_EQ(points->GetItemText(1, 8), second);
    EXPECT_EQ(links->GetItemCount(), 2) << "the restored way point is selected with its links";
}

// Changes a particle system's birth area and direction, meets the limits of two number fields on
// the way, and reads the stored record back through the form's own reader.
TEST_F(MonstersWindow, ParticleSystemsAreEditedInTheirDialog) {
    Open(0, 12);
    auto* page = Shown<CDlgW8LocationParticles>();
    ASSERT_NE(page, nullptr) << "the Particle Systems tab";
    ASSERT_EQ(page->GetList()->GetItemCount(), 1) << "the dummy is not listed";
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "particle-systems-page") << "\n";
    int refused = 0;
    auto script = fixtures::WhenModal<CDlgW8ModifyLocationParticle>([&](CDlgW8ModifyLocationParticle& d) {
        using P = CDlgW8ModifyLocationParticle;
        EXPECT_FALSE(fixtures::FindControl<wxWindow>(&d, P::kIdcFrameFrom)->IsShown())
            << "a location's particle system has no frame range";
        EXPECT_EQ(fixtures::TextOf(&d, P::kIdcMaterial), L"spark.tga");
        auto* area = fixtures::FindControl<wxChoice>(&d, P::kIdcBirthArea);
        ASSERT_EQ(area->GetCount(), 2u);
        EXPECT_EQ(area->GetStringSelection(), L"Box (centered at Position)");
        EXPECT_TRUE(IsDlgButtonChecked(&d, P::kIdcDirectionRandom)) << "the record's direction";
        EXPECT_TRUE(IsDlgButtonChecked(&d, P::kIdcVelocityConst));
        EXPECT_TRUE(IsDlgItemEnabled(&d, P::kIdcConst));
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&d, "particle-birth-area") << "\n";
        // Entry 0 is the single point. The choice index is not the stored value: the record holds
        // 1 for it, as checked at the end.
        fixtures::Choose(&d, P::kIdcBirthArea, 0);
        ChooseRadio(&d, P::kIdcDirectionTwoAxial);
        // The angle field is usable once the two-axial direction is chosen, which needs the event
        // that ChooseRadio sends.
        EXPECT_TRUE(IsDlgItemEnabled(&d, P::kIdcAngleOX));
        // 10001 is one above the largest accepted count, and 10000 is accepted afterwards. The two
        // together fix the limit exactly.
        fixtures::TypeText(&d, P::kIdcMaxParticles, L"10001");
        {
            MessageBoxScript boxes({vl::kIdOk});
            fixtures::Click(&d, vl::kIdcOk);
            refused = int(boxes.shown.size());
        }
        fixtures::TypeText(&d, P::kIdcMaxParticles, L"10000");
        // A position beyond the location's bounds is refused with them, and OK waits for a good one.
        fixtures::TypeText(&d, P::kIdcPositionX, L"9999");
        {
            MessageBoxScript boxes;
            fixtures::Click(&d, vl::kIdcOk);
            // The script goes on typing into this dialog, so it stops here if the dialog took the
            // value after all.
            ASSERT_FALSE(d.HasEnded());
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].text, L"\"9999\" is not accepted: give a number from -5000 to 5000.");
        }
        fixtures::TypeText(&d, P::kIdcPositionX, L"5000");
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&d, "particle-system-dialog") << "\n";
        fixtures::Click(&d, vl::kIdcOk);
    });
    SelectRow(page->GetList(), 0);
    page->RunCommand(CDlgW8LocationParticles::kCmdModify);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(page->Particles().GetEntityPosition(0).x, 5000.0f);
    const auto* stored = window->GetPVL().GetParticleSystem(0);
    ASSERT_NE(stored, nullptr);
    const ParticleSystemValues values = ParticleSystemForm::Read(*stored);
    EXPECT_EQ(values.birthArea, 1) << "a single point";
    EXPECT_EQ(values.deviationType, 3) << "two-axial";
    window->RunCommand(CDlgW8EditLocation::kIdcUndo);
    PumpEvents(20);
    // The position from before the edit was not 5000, so any other value shows that the edit was
    // taken back.
    EXPECT_NE(page->Particles().GetEntityPosition(0).x, 5000.0f);
}

// Only gives the tests for a 1366x768 screen a suite name of their own; the set-up is that of its
// base.
class MonstersWindowOn1366 : public MonstersWindow {};

// Uses the keys on the particle list instead of page commands, and compares the raw bytes of the
// record to show that this page applies no factor of 500 to positions.
TEST_F(MonstersWindow, ParticleSystemKeysModifyAndDeleteAndThePositionIsStoredAsTyped) {
    Open(0, 12);
    auto* page = Shown<CDlgW8LocationParticles>();
    ASSERT_NE(page, nullptr);
    CExtListCtrl* list = page->GetList();
    SelectRow(list, 0);
    const CW8LevelPVL& pvl = window->GetPVL();
    // The position is three floats of four bytes in the record: x at the offset, y at +4 and z at
    // +8. They are copied out with memcpy because the record is plain bytes without a promised
    // alignment.
    const std::size_t shift = W8ParticleSystemLayout::kShift.offset;
    float depth = 0;
    std::memcpy(&depth, pvl.GetParticleSystem(0)->data() + shift + 8, 4);
    std::wstring shownDepth;
    // Ctrl+E opens the entry dialog; a particle system's place is shown and stored as typed.
    auto script = fixtures::WhenModal<CDlgW8ModifyLocationParticle>([&](CDlgW8ModifyLocationParticle& d) {
        // The Y edit's id follows that of the X edit.
        shownDepth = fixtures::TextOf(&d, CDlgW8ModifyLocationParticle::kIdcPositionX + 1);
        fixtures::TypeText(&d, CDlgW8ModifyLocationParticle::kIdcPositionX, L"12.5");
        fixtures::Click(&d, vl::kIdcOk);
    });
    fixtures::SimulatedKey(list, 'E', wxMOD_CONTROL);
    EXPECT_EQ(shownDepth, FormatDialogFloat(depth)) << "the Y edit shows the depth (z)";
    float x = 0;
    std::memcpy(&x, pvl.GetParticleSystem(0)->data() + shift, 4);
    // Stored as typed: with the monsters' factor it would be 12.5 * 500 = 6250. 12.5 is exact in a
    // float, so equality is a fair test.
    EXPECT_EQ(x, 12.5f);
    // Insert adds nothing on this page; Delete asks and deletes on Yes.
    fixtures::SimulatedKey(list, WXK_INSERT);
    EXPECT_EQ(list->GetItemCount(), 1);
    {
        MessageBoxScript boxes({vl::kIdYes});
        fixtures::SimulatedKey(list, WXK_DELETE);
        EXPECT_EQ(boxes.shown.size(), 1u);
    }
    EXPECT_EQ(list->GetItemCount(), 0);
}

// Selects, deletes and restores a monster with real clicks and keys, sent to the monster list
// rather than to the group list, as the keys act on the list that has the focus.
TEST_F(MonstersWindowOn1366, MonsterRowsByPointerAndKeys) {
    ASSERT_EQ(wxDisplay(0u).GetClientArea().GetSize(), wxSize(1366, 768));
    Open(0, 2);
    auto* page = Shown<CDlgW8LocationMonsters>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(wxDisplay(0u).GetClientArea().Contains(window->GetScreenRect()));
    CExtListCtrl* monsters = page->GetMonsterList();
    // A click on the second monster's row selects it alone.
    const int rowHeight = monsters->GetCharHeight() + 8;
    const wxRect area = monsters->GetScreenRect();
    // Aims at the middle of the second row, past the header and one whole row. With a character
    // height of 16 a row is 24 high, and the point is 24 + 4 + 24 + 12 = 64 below the top of the
    // list.
    fixtures::SimulatedClickAt(wxPoint(area.x + 30, area.y + rowHeight + 4 + rowHeight + rowHeight / 2));
    PumpEvents(100);
    ASSERT_EQ(page->Monsters().SelectedMonsterRows().size(), 1u);
    // The click must have replaced the selection of both monsters that the page starts with,
    // otherwise Delete would remove more than one.
    ASSERT_EQ(page->Monsters().SelectedMonsters().front(), 1);
    EXPECT_EQ(window->Model().SelectionCaps() & 0x100, 0x100) << "one monster turns";
    // Delete in the monster list asks, and removes the monster on Yes; Ctrl+Z brings it back.
    {
        MessageBoxScript boxes({vl::kIdYes});
        fixtures::SimulatedKey(monsters, WXK_DELETE);
    }
    EXPECT_EQ(window->GetSTS().MonsterCount(), 2);
    // The group keeps its other monster in the list, while the level as a whole goes from three
    // monsters to two.
    EXPECT_EQ(monsters->GetItemCount(), 1);
    fixtures::SimulatedKey(monsters, 'Z', wxMOD_CONTROL);
    EXPECT_EQ(window->GetSTS().MonsterCount(), 3);
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "monsters-page-1366") << "\n";
}

} // namespace
