/*
 * Drives the pages of the location editor, one kind of entity after another, and checks that an
 * edit made in a page reaches the level's data, the lists, the 3D view and the undo history alike.
 * The usual path is to open a location at a tab, select a row, register a script for the dialog,
 * and run the page's command, which returns once the script has closed the dialog. Other tests
 * look at what pages share: how wide the tabs are before their pages are built, what a page not
 * yet shown holds, the copy commands, and the transform panel. Those on the small screen use real
 * pointer and key input and need a display of that size. Texts changed in the shared string table
 * are put back, since later windows read the same table.
 */
#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "render/RenderWindow.h"
#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/windows/LayoutCheck.h"
#include "tests/fixtures/windows/LocationEditorWindowTest.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/DlgModifyName.h"
#include "ui/windows/ExtListCtrl.h"
#include "w8/geometry/UnitScale.h"
#include "w8/levels/W8AutomapFilters.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/levels/W8LevelWPT.h"
#include "w8/location/entity_pages/W8LocationItemsPage.h"
#include "w8/location/entity_pages/windows/DlgW8CreateLocationCameraPoints.h"
#include "w8/location/entity_pages/windows/DlgW8LocationAutomapLayers.h"
#include "w8/location/entity_pages/windows/DlgW8LocationCameras.h"
#include "w8/location/entity_pages/windows/DlgW8LocationCubes.h"
#include "w8/location/entity_pages/windows/DlgW8LocationGeneral.h"
#include "w8/location/entity_pages/windows/DlgW8LocationItems.h"
#include "w8/location/entity_pages/windows/DlgW8LocationLights.h"
#include "w8/location/entity_pages/windows/DlgW8LocationObjects.h"
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationCube.h"
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationItem.h"
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationLight.h"
#include "w8/location/entity_pages/windows/EntityPages.h"
#include "w8/npc/windows/DlgW8SelectPCQuote.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/spinbutt.h>
#include <wx/uiaction.h>

namespace {

using fixtures::MessageBoxScript;
using fixtures::PumpEvents;

// The editor window with this folder's pages registered, and two helpers for reading widths and
// lists.
class EntityPagesWindow : public fixtures::LocationEditorWindowTest {
protected:
    // Registration comes first, so the pages are known before the base prepares anything.
    void SetUp() override {
        RegisterW8EntityPages();
        LocationEditorWindowTest::SetUp();
    }
    // The least width of the tabs of a window opened at the General tab, then closed.
    int OpenedTabsWidth() {
        Open(0, 0);
        // Looked up in the open window, and its width read before Close, since the control goes
        // with the window.
        auto* tabs = fixtures::FindControl<wxNotebook>(window, CDlgW8EditLocation::kIdcTabs);
        // A missing notebook gives 0, which no comparison of the callers takes for a good width.
        const int width = tabs ? tabs->GetMinSize().x : 0;
        Close();
        return width;
    }
    // Reads the first column in row order, so one comparison checks the names, their number and
    // their order. An empty list gives an empty vector.
    std::vector<std::wstring> ListNames(CExtListCtrl* list) {
        std::vector<std::wstring> names;
        for (int row = 0; row < list->GetItemCount(); ++row)
            names.push_back(list->GetItemText(row, 0));
        return names;
    }
};

// Edits one light, fails to delete the sun, deletes another light and undoes that. The texts, the
// stored light and the modified mark are read after the steps that should change them.
TEST_F(EntityPagesWindow, LightsPageEditsThroughItsDialogAndUndoes) {
    Open(0, 13);
    auto* page = Shown<CDlgW8LocationLights>();
    ASSERT_NE(page, nullptr) << "the requested tab is shown";
    CExtListCtrl* list = page->GetList();
    EXPECT_EQ(ListNames(list), (std::vector<std::wstring>{L"lamp1", L"flicker", L"Sun"}));
    EXPECT_EQ(fixtures::TextOf(page, CDlgW8LocationBase::kIdcCount), L"3");
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "lights-page") << "\n";

    // Modify lamp1 in the entry dialog: a new intensity, OK.
    SelectRow(list, 0);
    auto script = fixtures::WhenModal<CDlgW8ModifyLocationLight>([](CDlgW8ModifyLocationLight& dialog) {
        EXPECT_EQ(fixtures::TextOf(&dialog, CDlgW8ModifyLocationLight::kIdcName), L"lamp1");
        EXPECT_FALSE(
            fixtures::FindControl<wxWindow>(&dialog, CDlgW8ModifyLocationLight::kIdcMobile)->IsEnabled())
            << "a light without animation has no frames to edit";
        // Typed as text, 6.5 must come out twice: as a number in the stored light and as text in
        // the list's column 5.
        fixtures::TypeText(&dialog, CDlgW8ModifyLocationLight::kIdcIntensity, L"6.5");
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&dialog, "light-dialog") << "\n";
        fixtures::Click(&dialog, vl::kIdcOk);
    });
    // The whole script above runs inside this call, so the next line already sees the stored
    // result.
    page->RunCommand(CDlgW8LocationLights::kCmdModify);
    EXPECT_FLOAT_EQ(window->GetPVL().GetLight(0)->GetIntensity(), 6.5f);
    EXPECT_EQ(list->GetItemText(0, 5), L"6.5");
    EXPECT_TRUE(window->Model().IsModified());

    // The sun cannot be deleted; flicker can, and Undo brings it back.
    {
        // The Yes answers the question whether to delete. The refusal comes after it as a second
        // message, which is why two are counted.
        MessageBoxScript boxes({vl::kIdYes});
        SelectRow(list, 2);
        page->RunCommand(CDlgW8LocationLights::kCmdDelete);
        ASSERT_EQ(boxes.shown.size(), 2u);
        EXPECT_EQ(boxes.shown[1].text, L"Light Sources that serve as the Sun cannot be deleted!");
    }
    {
        MessageBoxScript boxes({vl::kIdYes});
        SelectRow(list, 1);
        page->RunCommand(CDlgW8LocationLights::kCmdDelete);
    }
    // The sun moves up from row 2 to row 1 once flicker is gone.
    EXPECT_EQ(ListNames(list), (std::vector<std::wstring>{L"lamp1", L"Sun"}));
    // One step brings flicker back to its old place between the other two, not to the end of the
    // list.
    window->RunCommand(CDlgW8EditLocation::kIdcUndo);
    PumpEvents(50);
    EXPECT_EQ(ListNames(list), (std::vector<std::wstring>{L"lamp1", L"flicker", L"Sun"}));
    EXPECT_EQ(fixtures::TextOf(page, CDlgW8LocationBase::kIdcCount), L"3");
}

// A tab's controls are built when it is first shown; its rules are there from the start. An item added
// through the items page's rules while its tab was never shown, then undone (and redone from the General
// tab): the step's page, shown by the undo, lists what the history left.
TEST_F(EntityPagesWindow, APageFirstShownByUndoOrRedoShowsTheReplayedRows) {
    using D = CDlgW8EditLocation;
    // The tab is looked up by the kind of entity, so the test does not depend on the order of the
    // tabs.
    const int tab = D::GetPageIndexForKind(kEntityItem);
    // The window is opened anew for each round, so the items tab is unbuilt again when the second
    // one starts.
    for (const bool redo : {false, true}) {
        Open(0, 0);
        auto* tabs = fixtures::FindControl<wxNotebook>(window, D::kIdcTabs);
        ASSERT_NE(tabs, nullptr);
        // This is the page's rules, not its controls, so it can be had while the tab is still
        // empty.
        auto* items = dynamic_cast<W8LocationItemsPage*>(window->GetPage(tab));
        ASSERT_NE(items, nullptr);
        const int before = window->GetSTS().ItemCount();
        // A negative index would mean the item was refused.
        ASSERT_GE(items->AddItem(W8LocationItemsPage::BlankRecord()), 0);
        ASSERT_EQ(window->GetSTS().ItemCount(), before + 1);
        // No child windows under the tab proves that the adding did not build the page. Otherwise
        // the Undo below would not be its first showing.
        EXPECT_TRUE(tabs->GetPage(std::size_t(tab))->GetChildren().empty()) << "the tab was never shown";
        window->RunCommand(D::kIdcUndo);
        if (redo) {
            // Goes back to the General tab first, so Redo has to bring the items tab forward by
            // itself.
            window->ShowTab(0);
            window->RunCommand(D::kIdcRedo);
        }
        PumpEvents(50);
        // Undo leaves the old count and Redo one more: with 4 items before, the list should show 4
        // in the first round and 5 in the second.
        const int expected = before + (redo ? 1 : 0);
        EXPECT_EQ(window->GetSTS().ItemCount(), expected);
        // Stepping through the history also moves the editor to the tab the step belongs to.
        EXPECT_EQ(window->GetCurrentTab(), tab);
        auto* page = Shown<CDlgW8LocationItems>();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetList()->GetItemCount(), expected) << (redo ? "redo" : "undo");
        EXPECT_EQ(fixtures::TextOf(page, CDlgW8LocationBase::kIdcCount), std::to_wstring(expected));
        Close();
    }
}

// The tabs are as wide as the widest page needs before any page but the first is shown: a window opened
// again is as wide as the first, and one opened after the texts changed follows them (a far longer label
// of the camera routes page's check box widens the tabs).
TEST_F(EntityPagesWindow, TheTabsFollowTheWidestPageAtEveryOpening) {
    // The reference width, taken with the unchanged texts.
    const int first = OpenedTabsWidth();
    EXPECT_GT(first, 330) << "the camera routes page needs more than the least width";
    // Opened a second time with nothing changed, the window must not grow or shrink.
    EXPECT_EQ(OpenedTabsWidth(), first);
    // Kept so the label can be put back: the string table is shared, and a long text left in it
    // would widen the windows of later tests.
    const std::wstring label = LoadResString(13632);
    // The table reads a line of the number, a tab and the text, and the new line replaces the old
    // entry.
    CStringTable::Current().Parse("13632\t" + std::string(160, 'W') + "\n");
    const int longer = OpenedTabsWidth();
    // Put back before the results are compared; the last check below then shows that the width
    // follows the texts down as well as up.
    CStringTable::Current().Parse("13632\t" + std::string(label.begin(), label.end()) + "\n");
    EXPECT_GT(longer, first);
    EXPECT_EQ(OpenedTabsWidth(), first);
}

// The measure taken ahead while the main window is idle is the one the next window uses: it measures
// nothing itself and its tabs are as wide as those of a window that measured for itself. Texts changed
// between the steps make the measure worthless: the window then measures again.
TEST_F(EntityPagesWindow, TheMeasureTakenAheadSparesTheNextWindowItsOwn) {
    using D = CDlgW8EditLocation;
    const std::wstring label = LoadResString(13632);
    // Writes the label in the table's own line format, under the same number as the one read
    // above.
    const auto setLabel = [](const std::wstring& text) {
        CStringTable::Current().Parse("13632\t" + std::string(text.begin(), text.end()) + "\n");
    };
    // Parsing the same text again still counts as a change of the texts, so the window opened next
    // measures for itself and gives the width to compare with.
    setLabel(label);
    const int measuredByTheWindow = OpenedTabsWidth();
    for (const bool textsChangeMeanwhile : {false, true}) {
        // Drops the measure left by the round before, which the window would otherwise take over.
        setLabel(label);
        {
            // Lives in a block of its own, so it is gone before the window is opened.
            D::PagesMeasure ahead;
            int steps = 0;
            // Step returns true while there is more to measure. The bound of 100 keeps a measure
            // that does not finish from hanging the test, and the check below reports it.
            while (ahead.Step() && ++steps < 100)
                if (textsChangeMeanwhile && steps == 3)
                    setLabel(label);
            EXPECT_LT(steps, 100) << "the measure ends";
        }
        // Windows in wxWidgets may wait for events before they are deleted; this gives them the
        // chance before the next window opens.
        PumpEvents(20);
        // The counter runs on across windows, so the difference is what counts: 0 more when the
        // measure ahead was used, 1 more when the texts changed in the middle of it.
        const int measures = D::GetPagesMeasureCount();
        EXPECT_EQ(OpenedTabsWidth(), measuredByTheWindow);
        EXPECT_EQ(D::GetPagesMeasureCount(), measures + (textsChangeMeanwhile ? 1 : 0))
            << (textsChangeMeanwhile ? "the window measures again" : "the window takes the measure ahead");
    }
    // wxWidgets lists all open top-level windows here, so an editor window left over from
    // measuring would be found.
    for (wxWindow* top : wxTopLevelWindows)
        EXPECT_EQ(dynamic_cast<D*>(top), nullptr) << "the measuring window is gone";
}

// The pages measured before they are built give the tabs the width the widest page, built and shown,
// asks for.
TEST_F(EntityPagesWindow, TheMeasuredTabsAreAsWideAsTheWidestPageShown) {
    using D = CDlgW8EditLocation;
    Open(0, 0);
    auto* tabs = fixtures::FindControl<wxNotebook>(window, D::kIdcTabs);
    ASSERT_NE(tabs, nullptr);
    wxSize widest = tabs->GetPage(0)->GetBestSize();
    // The least width of 330 also holds for the page, so narrow pages do not lower the result.
    // IncTo raises width and height separately, each to the larger value.
    widest.IncTo(wxSize(330, 0));
    for (std::size_t page = 1; page < tabs->GetPageCount(); ++page) {
        // Bringing the page forward builds its controls, and only then has it a real best size.
        tabs->SetSelection(page);
        PumpEvents(20);
        // The notebook's order need not be that of the tab numbers, so the view is found by its
        // parent: the one whose parent is this notebook page.
        const wxWindow* view = nullptr;
        for (int tab = 1; tab < D::kTabCount && !view; ++tab)
            if (const wxWindow* candidate = window->GetPageView(tab);
                candidate && candidate->GetParent() == tabs->GetPage(page))
                view = candidate;
        // A page without a view would be left out of the widest size and could hide a tab that is
        // too narrow.
        ASSERT_NE(view, nullptr) << "page " << page;
        widest.IncTo(view->GetBestSize());
    }
    // CalcSizeFromPage adds the notebook's own borders, so the page's size and the control's size
    // can be compared.
    EXPECT_EQ(tabs->GetMinSize().x, std::max(330, tabs->CalcSizeFromPage(widest).x));
}

// Saving from the General tab writes the change of a page never shown and keeps what other pages never
// shown hold: the window opened again lists both.
TEST_F(EntityPagesWindow, SaveWithoutVisitingAPageKeepsItsData) {
    using D = CDlgW8EditLocation;
    const int itemsTab = D::GetPageIndexForKind(kEntityItem);
    Open(0, 0);
    const int before = window->GetSTS().ItemCount();
    auto* items = dynamic_cast<W8LocationItemsPage*>(window->GetPage(itemsTab));
    ASSERT_NE(items, nullptr);
    ASSERT_GE(items->AddItem(W8LocationItemsPage::BlankRecord()), 0);
    {
        // Answers Yes to what the save may ask.
        MessageBoxScript boxes({vl::kIdYes});
        window->RunCommand(D::kCmdApply);
    }
    EXPECT_FALSE(window->Model().IsModified());
    // The save itself must not bring the items page forward, or the test would prove nothing about
    // a page that was not shown.
    EXPECT_EQ(window->GetCurrentTab(), 0) << "no page was shown";
    Close();

    // A new window has to read the location again, so the extra item can come only from what was
    // saved.
    Open(0, itemsTab);
    auto* page = Shown<CDlgW8LocationItems>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetList()->GetItemCount(), before + 1);
    // Looks at a page no one edited, whose lights must have come through the save unharmed.
    window->ShowTab(13);
    PumpEvents(50);
    auto* lights = Shown<CDlgW8LocationLights>();
    ASSERT_NE(lights, nullptr);
    EXPECT_EQ(ListNames(lights->GetList()), (std::vector<std::wstring>{L"lamp1", L"flicker", L"Sun"}));
}

// Checks the submenu that lists the entities naming the selected light, for one light with a user,
// one with none and a third with another. Then it follows an entry.
TEST_F(EntityPagesWindow, TheLightMenuGoesToTheEntitiesThatSwitchTheLight) {
    Open(0, 13);
    auto* page = Shown<CDlgW8LocationLights>();
    ASSERT_NE(page, nullptr);
    // Builds the menu for the row selected at that moment and gathers the texts of its submenus
    // alone. An empty result therefore means that no entity is offered.
    const auto submenuTexts = [&] {
        wxMenu menu;
        page->BuildListMenu(menu);
        std::vector<std::wstring> texts;
        for (const wxMenuItem* item : menu.GetMenuItems())
            if (item->GetSubMenu())
                for (const wxMenuItem* entry : item->GetSubMenu()->GetMenuItems())
                    texts.push_back(entry->GetItemLabelText().ToStdWstring());
        return texts;
    };
    SelectRow(page->GetList(), 0); // lamp1: the door's trigger switches it
    EXPECT_EQ(submenuTexts(), std::vector<std::wstring>{L"door"});
    SelectRow(page->GetList(), 2); // the sun: nothing names it, no submenu
    EXPECT_TRUE(submenuTexts().empty());
    SelectRow(page->GetList(), 1); // flicker: the alarm trigger
    EXPECT_EQ(submenuTexts(), std::vector<std::wstring>{L"alarm"});
    // The commands are numbered upwards from kCmdGoToFirst, so this is the submenu's first entry,
    // the alarm.
    ASSERT_TRUE(page->OnGoToEntityCommand(CDlgW8LocationBase::kCmdGoToFirst));
    // The editor leaves the lights for the triggers' tab (or General while that tab has no page).
    EXPECT_NE(window->GetCurrentTab(), 13);
    // With a single entry in the submenu, the next number stands for nothing and must be refused.
    EXPECT_FALSE(page->OnGoToEntityCommand(CDlgW8LocationBase::kCmdGoToFirst + 1));
}

// Compares the drawn layers with the level's data, then moves and deletes a light to see that its
// layer follows without being asked to.
TEST_F(EntityPagesWindow, TheThreeDViewShowsTheEntitiesOfThePagesAndFollowsTheirEdits) {
    Open(0, 13);
    // Layers may be hidden by the view's settings, so all of them are switched on before they are
    // counted.
    window->RunCommand(CDlgW8EditLocation::kCmdShowAll);
    CRenderWindow* render = window->GetRenderWindow();
    ASSERT_NE(render, nullptr);
    // One drawable item per light, route point set, item entry and automap layer; a route without
    // points keeps its place empty.
    const std::pair<int, std::size_t> layers[] = {
        {19, window->GetPVL().Lights().size()},
        {22, window->GetPVL().Cameras().offsets.size()},
        {1, std::size_t(window->GetSTS().ItemCount())},
        {32, std::size_t(window->GetAutomapFilters().GetLayerCount())},
    };
    // The counts come from the level's data, so the test holds if the demo location gains or loses
    // entities.
    for (const auto& [kind, count] : layers) {
        // Names the kind in a failure message, since one pair of checks serves all layers.
        SCOPED_TRACE(kind);
        ASSERT_EQ((*render->GetLayerItems(kind)).size(), count);
        // Only the first item is asked for here: the demo's second camera route has no points, so
        // its place holds nothing to draw.
        EXPECT_TRUE((*render->GetLayerItems(kind)).front().IsDrawable());
    }
    // A light moved from its page moves its item; deleting it takes its item away.
    auto* page = Shown<CDlgW8LocationLights>();
    ASSERT_NE(page, nullptr);
    SelectRow(page->GetList(), 0);
    window->RunCommand(CDlgW8EditLocation::kCmdGoToSelected);
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "entity-layers") << "\n";
    // Copied before the move, because the item in the layer is changed by it.
    const vl::Vec3 before = (*render->GetLayerItems(19))[0].position;
    // The move is given between a begin and an end, as the 3D view gives a drag.
    page->Page().BeginTransform(kTransformMove);
    page->Page().MoveSelection({500, 0, 0});
    page->Page().EndTransform(kTransformMove);
    vl::Vec3 moved{500, 0, 0};
    // The move is made in the light's stored units while the layer is in those of the 3D view, so
    // the expected shift goes through the same scaling before it is compared.
    ScalePointToEditUnits(moved, 19);
    EXPECT_NEAR((*render->GetLayerItems(19))[0].position.x - before.x, moved.x, 1e-3f);
    {
        MessageBoxScript boxes({vl::kIdYes});
        page->RunCommand(CDlgW8LocationLights::kCmdDelete);
    }
    // The level's own count has already dropped by one, so equality means that the layer dropped
    // the light too.
    EXPECT_EQ((*render->GetLayerItems(19)).size(), window->GetPVL().Lights().size());
}

// Checks that objects, halos and triggers are drawn where the level puts them, both after a move
// and after a full rebuild, and that a trigger's shape comes and goes with its selection.
TEST_F(EntityPagesWindow, TheThreeDViewShowsTheObjectsHalosAndTriggersWhereTheyStand) {
    Open(0, 5);
    window->RunCommand(CDlgW8EditLocation::kCmdShowAll);
    CRenderWindow* render = window->GetRenderWindow();
    ASSERT_NE(render, nullptr);
    // The door and the crate, the glow halo, the three triggers; a proxy for every monster generator,
    // named point, particle system and way point.
    const std::pair<int, std::size_t> layers[] = {
        {17, 2},
        {16, 1},
        {21, 3},
        {13, std::size_t(window->GetSTS().MongenCount())},
        {14, window->GetPVL().NamedPoints().size()},
        {20, std::size_t(window->GetPVL().GetVisibleParticleCount())},
        {27, std::size_t(window->GetWPT().WayPointCount())},
    };
    for (const auto& [kind, count] : layers) {
        SCOPED_TRACE(kind);
        ASSERT_EQ((*render->GetLayerItems(kind)).size(), count);
        // Unlike the camera routes, these layers have no empty places, so every item must have
        // something to draw.
        for (const W83DRenderItem& item : *render->GetLayerItems(kind))
            EXPECT_TRUE(item.IsDrawable());
    }
    // Each object's item is its model in place: about the object's position, not the origin.
    auto* page = Shown<CDlgW8LocationObjects>();
    ASSERT_NE(page, nullptr);
    for (std::int32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const W83DRenderItem& item = (*render->GetLayerItems(17))[std::size_t(i)];
        const vl::Vec3 at = page->Objects().GetEntityPosition(i);
        // Position and item are compared without scaling: for objects both are in the same units.
        // The height is not compared.
        EXPECT_NEAR(item.position.x, at.x, 1e-3f);
        EXPECT_NEAR(item.position.z, at.z, 1e-3f);
        // The object's position must lie inside the sphere drawn around its model, with a little
        // room for rounding.
        EXPECT_LE(vl::Vec3Length(item.center - at), item.radius + 1e-3f);
        // Without this the check above could pass by chance: an object at the origin would look
        // right even if its item had not been put in place.
        EXPECT_GT(vl::Vec3Length(at), item.radius) << "the demo's objects stand away from the origin";
    }
    {
        const W83DRenderItem& door = (*render->GetLayerItems(17))[0];
        const W83DRenderItem& crate = (*render->GetLayerItems(17))[1];
        // Looks at the point between the two models, with a reach that covers both: centres 6
        // apart and radii 1 and 2 give 3 + 2 = 5.
        const vl::Vec3 middle = (door.center + crate.center) * 0.5f;
        render->LookAtPoint(middle.x, middle.y, middle.z,
                            vl::Vec3Length(door.center - crate.center) * 0.5f +
                                std::max(door.radius, crate.radius));
        window->Redraw3D();
    }
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "location-3d-objects") << "\n";
    SelectRow(page->GetList(), 0);

    // The door moved from its page moves its item; a later rebuild puts it at the same place.
    const vl::Vec3 before = (*render->GetLayerItems(17))[0].position;
    // As with the light, the move is framed by begin and end; here 3 units of the level are 3
    // units in the view.
    page->Page().BeginTransform(kTransformMove);
    page->Page().MoveSelection({3, 0, 0});
    page->Page().EndTransform(kTransformMove);
    EXPECT_NEAR((*render->GetLayerItems(17))[0].position.x - before.x, 3.0f, 1e-3f);
    // The move changed the item in place, while this makes the layer afresh from the level. Both
    // ways must give the same position.
    window->RebuildLayer(17);
    EXPECT_NEAR((*render->GetLayerItems(17))[0].position.x - before.x, 3.0f, 1e-3f);

    // A single selected trigger also shows its shape; another selection takes it away again.
    for (std::int32_t trigger : {0, 1, 2}) {
        SCOPED_TRACE(trigger);
        // The face count without a selection. The shape is added to the trigger's own item, so it
        // shows as more faces there.
        const std::int32_t plain = (*render->GetLayerItems(21))[std::size_t(trigger)].faceCount;
        window->SetSelectionFromPage({trigger}, 21, -1, -1);
        EXPECT_GT((*render->GetLayerItems(21))[std::size_t(trigger)].faceCount, plain);
        // An empty selection of the same kind must bring back exactly the first count, or each
        // selection would leave faces behind.
        window->SetSelectionFromPage({}, 21, -1, -1);
        EXPECT_EQ((*render->GetLayerItems(21))[std::size_t(trigger)].faceCount, plain);
    }
}

// The copy has to outlive the window it was made in, since the first location is closed before the
// second is opened.
TEST_F(EntityPagesWindow, LightsCopiedInOneLocationArePastedInTheOther) {
    Open(1, 13);
    auto* page = Shown<CDlgW8LocationLights>();
    ASSERT_NE(page, nullptr);
    SelectRow(page->GetList(), 0);
    window->RunCommand(CDlgW8EditLocation::kCmdCopySelected);
    Close();
    Open(0, 13);
    // The page belongs to the new window. The pointer from before Close must not be used again.
    page = Shown<CDlgW8LocationLights>();
    ASSERT_NE(page, nullptr);
    // Starts as false, so a menu without the Paste entry fails as well as one where it is greyed.
    bool pasteEnabled = false;
    for (const CDlgW8EditLocation::MenuEntry& entry : window->BuildMenu(1))
        if (entry.id == CDlgW8EditLocation::kCmdPaste)
            pasteEnabled = entry.enabled;
    EXPECT_TRUE(pasteEnabled);
    window->RunCommand(CDlgW8EditLocation::kCmdPaste);
    // Pasted lights go after those already there; torch is the light copied from the other
    // location.
    EXPECT_EQ(ListNames(page->GetList()).back(), L"torch");
}

// The Edit menu's copy commands are named after what the page shown copies (the Monsters page copies
// monster groups); on the General page they keep their last names, greyed.
TEST_F(EntityPagesWindow, TheEditMenuNamesWhatThePageCopies) {
    Open(0, 13);
    // Puts the greyed state into the text, so one comparison checks the name and whether the
    // command can be used.
    const auto copyTexts = [this] {
        std::vector<std::wstring> texts;
        for (const CDlgW8EditLocation::MenuEntry& entry : window->BuildMenu(1))
            if (entry.id == CDlgW8EditLocation::kCmdCopyAll ||
                entry.id == CDlgW8EditLocation::kCmdCopySelected)
                texts.push_back(entry.text + (entry.enabled ? L"" : L" (greyed)"));
        return texts;
    };
    EXPECT_EQ(copyTexts(),
              (std::vector<std::wstring>{L"Copy All Light Sources", L"Copy Selected Light Sources"}));
    // The names are made when the menu is built, so showing another tab is enough to change them.
    window->ShowTab(2);
    EXPECT_EQ(copyTexts(), (std::vector<std::wstring>{L"Copy All Location Monster Groups",
                                                      L"Copy Selected Location Monster Groups"}));
    window->ShowTab(0);
    // The loop below would pass with no texts at all, so their presence is checked first.
    EXPECT_FALSE(copyTexts().empty());
    for (const std::wstring& text : copyTexts())
        EXPECT_NE(text.find(L"(greyed)"), std::wstring::npos) << text;
}

// Adding a route takes two dialogs in a row, first the name and then the points, yet counts as a
// single step in the history.
TEST_F(EntityPagesWindow, CameraRoutesPageMakesARouteAtTheCamera) {
    Open(0, 11);
    auto* page = Shown<CDlgW8LocationCameras>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(ListNames(page->GetList()), (std::vector<std::wstring>{L"intro", L"empty"}));
    // No row was selected by the test: the page shows the points of its first route on opening.
    EXPECT_EQ(page->GetPointsList()->GetItemCount(), 2) << "the points of the selected route";
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "camera-routes-page") << "\n";
    // A name, then the creation dialog with five points.
    auto naming = fixtures::WhenModal<CDlgModifyName>([](CDlgModifyName& dialog) {
        fixtures::TypeText(&dialog, CDlgModifyName::kIdcName, L"flyby");
        fixtures::Click(&dialog, vl::kIdcOk);
    });
    auto creating =
        fixtures::WhenModal<CDlgW8CreateLocationCameraPoints>([](CDlgW8CreateLocationCameraPoints& dialog) {
            fixtures::TypeText(&dialog, CDlgW8CreateLocationCameraPoints::kIdcAmount, L"5");
            std::cout << "screenshot: " << fixtures::SaveScreenshot(&dialog, "camera-points-dialog") << "\n";
            fixtures::Click(&dialog, vl::kIdcOk);
        });
    // One command opens both dialogs, so both scripts had to be registered before it. Each waits
    // for its own type of dialog.
    page->RunCommand(CDlgW8LocationCameras::kCmdAddNew);
    EXPECT_EQ(ListNames(page->GetList()).back(), L"flyby");
    EXPECT_EQ(page->GetPointsList()->GetItemCount(), 5);
    // A single Undo removes the route with its five points; the list is back to the two it had.
    window->RunCommand(CDlgW8EditLocation::kIdcUndo);
    PumpEvents(50);
    EXPECT_EQ(page->GetList()->GetItemCount(), 2);
}

// Makes a cube whose message is picked in a second dialog on top of the first, and checks the
// sizes stored for it.
TEST_F(EntityPagesWindow, CubesPageAddsACubeThroughItsDialog) {
    Open(0, 10);
    auto* page = Shown<CDlgW8LocationCubes>();
    ASSERT_NE(page, nullptr);
    // The count before the adding is also the index of the new cube, and is used as such at the
    // end.
    const int before = page->GetList()->GetItemCount();
    auto script = fixtures::WhenModal<CDlgW8ModifyLocationCube>([](CDlgW8ModifyLocationCube& dialog) {
        fixtures::TypeText(&dialog, CDlgW8ModifyLocationCube::kIdcWidth, L"10");
        fixtures::TypeText(&dialog, CDlgW8ModifyLocationCube::kIdcHeight, L"3");
        fixtures::TypeText(&dialog, CDlgW8ModifyLocationCube::kIdcDepth, L"2");
        EXPECT_EQ(fixtures::TextOf(&dialog, CDlgW8ModifyLocationCube::kIdcMessageLabel), L"Quote:");
        // A quote cube picks its quote among the player characters' quotes; the examples follow it.
        EXPECT_TRUE(dialog.GetExamples()->IsShown());
        EXPECT_EQ(dialog.GetExamples()->GetItemCount(), 36) << "one row per voice";
        const std::wstring before = fixtures::TextOf(&dialog, CDlgW8ModifyLocationCube::kIdcMessage);
        // Registered from inside the first dialog's script, just before the click that opens the
        // picker, and it ends that picker before the click returns.
        auto picker = fixtures::WhenModal<CDlgW8SelectPCQuote>([](CDlgW8SelectPCQuote& quotes) {
            // Quotes are counted from 0 here, and the example checked below is that of the same
            // number 2.
            quotes.GetQuotes()->SelectItem(2);
            fixtures::Click(&quotes, vl::kIdcOk);
        });
        fixtures::Click(&dialog, CDlgW8ModifyLocationCube::kIdcMessageButton);
        // Only the change of the text is checked here; the exact words are checked in the list of
        // examples.
        EXPECT_NE(fixtures::TextOf(&dialog, CDlgW8ModifyLocationCube::kIdcMessage), before);
        EXPECT_EQ(dialog.GetExamples()->GetItemText(0, 3), L"Another one for the pile.")
            << "the first voice's quote 2";
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&dialog, "cube-dialog") << "\n";
        fixtures::Click(&dialog, vl::kIdcOk);
    });
    page->RunCommand(CDlgW8LocationCubes::kCmdAddNew);
    ASSERT_EQ(page->GetList()->GetItemCount(), before + 1);
    // Width, height and depth come back in the order typed. Different numbers are used so that two
    // swapped fields would show.
    EXPECT_EQ(window->GetSTS().GetCubeExtent(before), (vl::Vec3{10, 3, 2}));
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "cubes-page") << "\n";
}

// Changes an item's hidden mark and one coordinate, with a refused value on the way, and checks
// that the open button hands on the right item.
TEST_F(EntityPagesWindow, ItemsPageHidesAnItemThroughItsDialog) {
    Open(1, 1);
    auto* page = Shown<CDlgW8LocationItems>();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetList()->GetItemCount(), 2);
    SelectRow(page->GetList(), 1);
    // Column 3 holds the hidden mark as text, so a filled cell means hidden.
    const bool wasHidden = !page->GetList()->GetItemText(1, 3).empty();
    const CW8LevelSTS& before = window->GetSTS();
    // Read from the item's record before the dialog opens, to be compared with the number the open
    // button passes on.
    const int entryItem = int(before.GetField(before.ItemOffset(1), W8StsItemLayout::kType));
    int opened = -1;
    GetGameData()->ConnectServices();
    // Takes the place of the item editor and only notes the number, so no second window opens. It
    // is set after the services are connected, so that it is the one the button reaches.
    GetGameData()->Services().editorOpeners[kEntityItem] = [&](int item, wxWindow*, int, int) {
        opened = item;
    };
    // Has no answers prepared, and is used inside the script to count the one refusal.
    MessageBoxScript boxes;
    auto script = fixtures::WhenModal<CDlgW8ModifyLocationItem>([&boxes](CDlgW8ModifyLocationItem& dialog) {
        // The open button shows the entry's item in the item editor.
        fixtures::Click(&dialog, CDlgW8ModifyLocationItem::kIdcOpenItem);
        fixtures::Click(&dialog, CDlgW8ModifyLocationItem::kIdcHidden);
        // Past the limit of 5000, so the first OK must leave the dialog open.
        fixtures::TypeText(&dialog, CDlgW8ModifyLocationItem::kIdcZ, L"6000");
        fixtures::Click(&dialog, vl::kIdcOk);
        EXPECT_FALSE(dialog.HasEnded()) << "typed past the bound";
        EXPECT_EQ(fixtures::TextOf(&dialog, CDlgW8ModifyLocationItem::kIdcZ), L"6000");
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, L"\"6000\" is not accepted: give a number from -5000 to 5000.");
        fixtures::TypeText(&dialog, CDlgW8ModifyLocationItem::kIdcZ, L"5000");
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&dialog, "item-dialog") << "\n";
        fixtures::Click(&dialog, vl::kIdcOk);
    });
    page->RunCommand(CDlgW8LocationItems::kCmdModify);
    EXPECT_EQ(opened, entryItem);
    // The mark was flipped, so the cell is now empty if the item was hidden and filled if it was
    // not: the emptiness now equals the hidden state before.
    EXPECT_EQ(page->GetList()->GetItemText(1, 3).empty(), wasHidden) << "the hidden mark follows the box";
    const CW8LevelSTS& sts = window->GetSTS();
    // The dialog's Z is component 1 of the stored position, and the store counts 500 to one unit
    // of the dialog: 5000 becomes 2500000.
    EXPECT_EQ(sts.GetFloat(sts.ItemOffset(1), W8StsItemLayout::kPosition, 1), 2500000.0f);
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "items-page") << "\n";
}

// Adds a name to the exclusions through the naming dialog and checks that the location counts as
// modified.
TEST_F(EntityPagesWindow, AutomapLayersPageAddsAnExclusion) {
    Open(0, 17);
    auto* page = Shown<CDlgW8LocationAutomapLayers>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(ListNames(page->GetList()), (std::vector<std::wstring>{L"0.5000", L"2.5000"}));
    // Checked before anything is added or selected: there is nothing yet for Remove to act on.
    EXPECT_FALSE(fixtures::FindControl<wxWindow>(page, CDlgW8LocationAutomapLayers::kIdcRemove)->IsEnabled());
    auto naming = fixtures::WhenModal<CDlgModifyName>([](CDlgModifyName& dialog) {
        fixtures::TypeText(&dialog, CDlgModifyName::kIdcName, L"fern.tga");
        fixtures::Click(&dialog, vl::kIdcOk);
    });
    // Opens the naming dialog, so its script had to be registered above. The new name goes after
    // the one already there.
    fixtures::Click(page, CDlgW8LocationAutomapLayers::kIdcAdd);
    EXPECT_EQ(ListNames(page->GetExclusionList()), (std::vector<std::wstring>{L"grass.tga", L"fern.tga"}));
    EXPECT_TRUE(window->Model().IsModified());
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "automap-layers-page") << "\n";
}

// Follows the General page's settings to where they are kept: the view distance in the page's
// environment values, and the pause chance in a music file written when the location is saved.
TEST_F(EntityPagesWindow, GeneralPageShowsTheMusicAndWritesItWithTheLocation) {
    Open(0, 0);
    auto* general = fixtures::FindControl<wxWindow>(window, CDlgW8LocationGeneral::kIdcMusic);
    ASSERT_NE(general, nullptr) << "the settings stand above the progress messages";
    // The page is reached through its music control, whose parent it is.
    auto* view = dynamic_cast<CDlgW8LocationGeneral*>(general->GetParent());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(ListNames(view->GetMusicList()), (std::vector<std::wstring>{L"yard.mp3", L"quiet.mp3"}));
    EXPECT_EQ(fixtures::TextOf(view, CDlgW8LocationGeneral::kIdcPauseChance), L"33");
    EXPECT_FALSE(window->Model().IsModified()) << "filling the page changes nothing";
    fixtures::TypeText(view, CDlgW8LocationGeneral::kIdcPauseChance, L"50");
    // A distance past the game's limit or no number at all keeps the stored one; a good one is stored.
    const float distance = view->General().GetEnvironment()[0];
    // One number past the limit and one text that is no number: neither may reach the stored value
    // or be wiped from the field.
    for (const wchar_t* typed : {L"9999", L"abc"}) {
        fixtures::TypeText(view, CDlgW8LocationGeneral::kIdcViewDistance, typed);
        EXPECT_EQ(fixtures::TextOf(view, CDlgW8LocationGeneral::kIdcViewDistance), typed)
            << "the typed text stays";
        EXPECT_EQ(view->General().GetEnvironment()[0], distance) << typed;
    }
    fixtures::TypeText(view, CDlgW8LocationGeneral::kIdcViewDistance, L"4000");
    // Stored as soon as it is typed, before the location is saved.
    EXPECT_EQ(view->General().GetEnvironment()[0], 4000.0f);
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "general-page") << "\n";
    {
        MessageBoxScript boxes({vl::kIdYes});
        window->RunCommand(CDlgW8EditLocation::kCmdApply);
    }
    EXPECT_FALSE(window->Model().IsModified());
    // Read from disk, as the window's own state could not show that the file was written. The line
    // end is part of the search, so 500 would not pass for 50.
    const auto written = fixtures::ReadFile(folder + "/data/music/arnika2.mpl");
    EXPECT_NE(std::string(written.begin(), written.end()).find("#PAUSECHANCE=50\r\n"), std::string::npos);
}

// The pointer and the keys, as a user drives the page on a small screen.
TEST_F(EntityPagesWindow, APageControlWithTheNumberOfAPanelControlLeavesThePanelAlone) {
    using D = CDlgW8EditLocation;
    // Opens the window, then goes to the page that has a field with the same number as the panel's
    // step.
    Open(0);
    window->ShowTab(D::GetPageIndexForKind(13)); // the monster generators page numbers a field 1152 too
    // Looks at the window's direct children alone. FindWindow also searches deeper and could
    // return the page's field instead.
    auto own = [&](int id) -> wxTextCtrl* {
        for (wxWindow* child : window->GetChildren())
            if (child->GetId() == id)
                return dynamic_cast<wxTextCtrl*>(child);
        return nullptr;
    };
    wxTextCtrl* step = own(D::kIdcMoveStep);
    ASSERT_NE(step, nullptr);
    wxTextCtrl* field = nullptr;
    // The opposite search: it goes through the other children and everything below them, and keeps
    // the first text field with that number.
    for (wxWindow* child : window->GetChildren())
        if (child != step && !field)
            field = dynamic_cast<wxTextCtrl*>(child->FindWindow(D::kIdcMoveStep));
    ASSERT_NE(field, nullptr) << "the demo's page holds a field with the step's number";
    EXPECT_EQ(step->GetValue(), L"0") << "the window shows its own step";
    // In wxWidgets the event of a changed text travels up to the parent windows, so the editor
    // hears of this one too. It has to tell the two fields apart by more than their number.
    field->SetValue(L"7");
    EXPECT_EQ(window->Model().Settings().moveStep, 0.0f) << "the page's field is not the step";
    // The panel's own field must still work, so the check above does not pass just because no
    // field is heard.
    step->SetValue(L"2.5");
    EXPECT_EQ(window->Model().Settings().moveStep, 2.5f);
}

// Takes the panel through its work in one go: scale factors for an object, the radius for a light,
// then To Camera, Floor and the gizmo. Later steps use the light selected earlier, so their order
// matters.
TEST_F(EntityPagesWindow, TheTransformPanelShowsTheScaleAndRunsItsButtons) {
    using D = CDlgW8EditLocation;
    Open(0);
    window->RunCommand(D::kCmdShowAll);
    // An object shows its scale factors under "Scaling".
    const int objectTab = D::GetPageIndexForKind(kW8KindDynamicObject);
    window->ShowTab(objectTab);
    W8LocationPageController* objects = window->GetPage(objectTab);
    // Selects entity 0 as a page would, which fills the panel with its values.
    window->SetSelectionFromPage({0}, kW8KindDynamicObject, -1, -1);
    const vl::Vec3 scale = objects->GetEntityScale(0);
    EXPECT_FLOAT_EQ(GetDlgItemFloat(window, D::kIdcScaleX), scale.x);
    EXPECT_FLOAT_EQ(GetDlgItemFloat(window, D::kIdcScaleZ), scale.z) << "the panel's Y: is the stored z";
    EXPECT_FALSE(window->Model().IsTypedScalePending()) << "showing the values is no edit";

    // A light shows its radius; a spin step of it is a typed scale.
    const int lightTab = D::GetPageIndexForKind(kW8KindLight);
    window->ShowTab(lightTab);
    W8LocationPageController* lights = window->GetPage(lightTab);
    window->SetSelectionFromPage({0}, kW8KindLight, -1, -1);
    // A light keeps its radius in the x of its scale.
    const float radius = lights->GetEntityScale(0).x;
    EXPECT_FLOAT_EQ(GetDlgItemFloat(window, D::kIdcRadius), radius);
    wxWindow* spin = window->FindWindow(D::kIdcRadiusSpin);
    ASSERT_NE(spin, nullptr);
    EXPECT_TRUE(spin->IsShown());
    // This is the spin beside the X factor; it must be hidden while a light is selected.
    EXPECT_FALSE(window->FindWindow(D::kIdcScaleX + 1)->IsShown()) << "a light has no scale factors";
    // Stands for a click on the up arrow: the event is made by hand and given to the spin's own
    // handler.
    wxSpinEvent up(wxEVT_SPIN_UP, D::kIdcRadiusSpin);
    up.SetEventObject(spin);
    spin->GetEventHandler()->ProcessEvent(up);
    EXPECT_NEAR(GetDlgItemFloat(window, D::kIdcRadius), radius + 0.1f, 1e-3);
    // The new radius is at first only typed. It reaches the light when the pending edit is
    // committed, so the light is read after that.
    EXPECT_TRUE(window->Model().IsTypedScalePending());
    window->Model().CommitPendingEdit();
    EXPECT_NEAR(lights->GetEntityScale(0).x, radius + 0.1f, 1e-3);
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "location-transform-panel") << "\n";

    // To Camera brings the light to the eye; Floor puts it down on the ground below, once.
    CRenderWindow* render = window->GetRenderWindow();
    ASSERT_NE(render, nullptr);
    // Puts the eye at a known place above ground, so that Floor has something to land on.
    render->SetCameraPosition(2, 3, 2); // above the courtyard's ground
    fixtures::Click(window, D::kIdcToCamera);
    // Asked for with the light's kind, which gives the position in the same units as the light's
    // own, ready to compare.
    const vl::Vec3 camera = window->GetCameraPosition(true, kW8KindLight);
    EXPECT_NEAR(lights->GetEntityPosition(0).x, camera.x, 1e-2);
    EXPECT_NEAR(lights->GetEntityPosition(0).y, camera.y, 1e-2);
    {
        // With no answers prepared, it is there to show that Floor raised no message.
        MessageBoxScript boxes;
        fixtures::Click(window, D::kIdcFloor);
        EXPECT_TRUE(boxes.shown.empty()) << "the ground lies below";
    }
    // Kept to compare with the second press: a light already resting must not sink further.
    const float rested = lights->GetEntityPosition(0).y;
    EXPECT_LT(rested, camera.y * 0.5f) << "the light came down onto the ground";
    fixtures::Click(window, D::kIdcFloor);
    EXPECT_NEAR(lights->GetEntityPosition(0).y, rested, 1e-2) << "a second Floor leaves it there";
    EXPECT_TRUE(window->Model().IsModified());

    // The move gizmo stands on the light; dragging its x handle moves the light along x only, as one step.
    window->RunCommand(33194); // move gizmo in the entity's axes
    ASSERT_EQ(render->Gizmos().mode, 1);
    vl::Vec3 at = lights->GetEntityPosition(0);
    // The gizmo stands in the units of the 3D view, so the light's stored position is scaled
    // before the two are compared.
    ScalePointToEditUnits(at, kW8KindLight);
    EXPECT_NEAR(render->Gizmos().position.x, at.x, 1e-3);
    EXPECT_NEAR(render->Gizmos().position.y, at.y, 1e-3);
    const vl::Vec3 before = lights->GetEntityPosition(0);
    // The place in the history before the drag, to count how many steps it adds.
    const std::size_t steps = window->GetUndoStore().GetPosition();
    // Takes hold of the x handle directly, without having to hit it with the pointer.
    render->Gizmos().activeAxis = 0;
    // The drag begins from the last pointer position, so the pointer is put at 300 first; the two
    // moves then carry it 80 pixels to the right.
    render->OnMouseMove(300, 300);
    render->BeginGizmoDrag(CRenderWindow::Drag::kMove);
    render->OnMouseMove(340, 300);
    render->OnMouseMove(380, 300);
    render->OnLButtonUp(380, 300, false, false);
    const vl::Vec3 after = lights->GetEntityPosition(0);
    EXPECT_GT(std::fabs(after.x - before.x), 1e-3) << "the light moved along x";
    // Movement to the side must not change the other two axes, which are held to a much finer
    // tolerance.
    EXPECT_NEAR(after.y, before.y, 1e-4);
    EXPECT_NEAR(after.z, before.z, 1e-4);
    // Two pointer moves were made, yet the history grows by one: the step is closed when the
    // button is released.
    EXPECT_EQ(window->GetUndoStore().GetPosition(), steps + 1) << "the whole drag is one step";
    // A light does not turn: the rotation gizmo is not offered for it.
    window->RunCommand(33197);
    EXPECT_EQ(render->Gizmos().mode, 0);
}

// The same fixture under another suite name, so tests that need the small screen and real input
// can be run apart.
class EntityPagesWindowOn1366 : public EntityPagesWindow {};

// Keys and the pointer go through the X server: the test runs on a display of its own.
TEST_F(EntityPagesWindowOn1366, AnItemPositionTypedWrongIsRefusedWhenLeftAndNothingIsStored) {
    Open(1, 1);
    auto* page = Shown<CDlgW8LocationItems>();
    ASSERT_NE(page, nullptr);
    SelectRow(page->GetList(), 1);
    const CW8LevelSTS& sts = window->GetSTS();
    // The dialog's Y is component 2 of the stored position, as its Z is component 1.
    const float before = sts.GetFloat(sts.ItemOffset(1), W8StsItemLayout::kPosition, 2);
    MessageBoxScript boxes;
    // Noted inside the script and judged after the dialog has closed.
    bool focusKept = false, refusedOnOk = false;
    std::wstring shown;
    auto script = fixtures::WhenModal<CDlgW8ModifyLocationItem>([&](CDlgW8ModifyLocationItem& dialog) {
        // The click below goes to a place on the screen, so the window must have reached its final
        // place.
        fixtures::WaitUntilPlaced(&dialog);
        auto* y = fixtures::FindControl<wxTextCtrl>(&dialog, CDlgW8ModifyLocationItem::kIdcY);
        fixtures::SimulatedClick(y);
        y->SetFocus();
        // Selects the old number, so the typed letters replace it instead of being added to it.
        y->SelectAll();
        wxUIActionSimulator input;
        input.Text("abc");
        PumpEvents(100);
        // Leaving the field is what sets off the check. The refusal must put the focus back, so
        // the user stays at the wrong value.
        fixtures::SimulatedKey(y, WXK_TAB);
        PumpEvents(200);
        focusKept = wxWindow::FindFocus() == y;
        shown = fixtures::TextOf(&dialog, CDlgW8ModifyLocationItem::kIdcY);
        fixtures::Click(&dialog, vl::kIdcOk);
        // The second refusal: OK checks the field again, although its text was already refused
        // once.
        refusedOnOk = !dialog.HasEnded();
        // Cancel gets out of the dialog despite the wrong text; without it the modal command would
        // not return.
        fixtures::Click(&dialog, vl::kIdcCancel);
    });
    page->RunCommand(CDlgW8LocationItems::kCmdModify);
    EXPECT_TRUE(focusKept);
    EXPECT_TRUE(refusedOnOk);
    EXPECT_EQ(shown, L"abc");
    ASSERT_EQ(boxes.shown.size(), 2u) << "once on leaving, once on OK";
    EXPECT_EQ(boxes.shown[0].text, L"\"abc\" is not accepted: give a number from -5000 to 5000.");
    // Neither the refused text nor the Cancel may have touched the stored coordinate.
    EXPECT_EQ(sts.GetFloat(sts.ItemOffset(1), W8StsItemLayout::kPosition, 2), before);
}

// Tries the keyboard and the activation of a row, the two ways to the item's dialog, and then the
// Delete key. All of them act on the row clicked first.
TEST_F(EntityPagesWindowOn1366, ItemsListModifiesOnCtrlEAndADoubleClickAndDeletesOnTheDeleteKey) {
    Open(1, 1);
    auto* page = Shown<CDlgW8LocationItems>();
    ASSERT_NE(page, nullptr);
    CExtListCtrl* list = page->GetList();
    ASSERT_EQ(list->GetItemCount(), 2);
    const wxRect area = list->GetScreenRect();
    // An estimate of a row's height from that of its text. With text 16 high a row is 24 and the
    // header 28, so the click below lands 40 under the top, in the middle of the first row.
    const int rowHeight = list->GetCharHeight() + 8;
    fixtures::SimulatedClickAt(wxPoint(area.x + 30, area.y + rowHeight + 4 + rowHeight / 2));
    PumpEvents(100);
    // Makes sure the estimate hit the row, since every key press below depends on the selection.
    ASSERT_EQ(page->SelectedRow(), 0);
    // Keys go to the list's own window: a click to focus it could land below the rows and clear the
    // selection.
    const auto key = [list](int code, int modifiers) {
        list->SetFocus();
        // The focus has to arrive before the key is sent, or the key would go to another window.
        PumpEvents(100);
        wxUIActionSimulator input;
        input.Char(code, modifiers);
        PumpEvents(150);
    };
    // Each way of modifying opens the item's dialog once.
    int opened = 0;
    // Gives a new script for each way of opening. The caller keeps it in a variable for as long as
    // it may be needed.
    const auto whenDialog = [&opened] {
        return fixtures::WhenModal<CDlgW8ModifyLocationItem>([&opened](CDlgW8ModifyLocationItem& dialog) {
            ++opened;
            // Cancel leaves the item as it is, so the next way starts from the same list.
            fixtures::Click(&dialog, vl::kIdcCancel);
        });
    };
    {
        auto script = whenDialog();
        key('E', wxMOD_CONTROL);
        EXPECT_EQ(opened, 1) << "Ctrl+E";
    }
    {
        auto script = whenDialog();
        // The event a double click on a row brings about, made by hand and sent to the list.
        wxDataViewEvent activated(wxEVT_DATAVIEW_ITEM_ACTIVATED, list, wxDataViewItem());
        list->ProcessWindowEvent(activated);
        PumpEvents(50);
        // The count runs on from the first dialog, so 2 means exactly one more was opened.
        EXPECT_EQ(opened, 2) << "a double click";
    }
    MessageBoxScript boxes({vl::kIdYes});
    // The question is answered with Yes by the script above, and one of the two items goes.
    key(WXK_DELETE, wxMOD_NONE);
    EXPECT_EQ(list->GetItemCount(), 1);
}

TEST_F(EntityPagesWindowOn1366, TheTransformPanelFitsAndItsSpinsStepByPointer) {
    using D = CDlgW8EditLocation;
    // The fit is judged for this screen size; on a larger one the checks would prove little.
    ASSERT_EQ(wxDisplay(0u).GetClientArea().GetSize(), wxSize(1366, 768));
    Open(0);
    window->RunCommand(D::kCmdShowAll);
    // An object offers every group: all of them stay inside the window.
    window->ShowTab(D::GetPageIndexForKind(kW8KindDynamicObject));
    window->SetSelectionFromPage({0}, kW8KindDynamicObject, -1, -1);
    PumpEvents(50);
    EXPECT_TRUE(wxDisplay(0u).GetClientArea().Contains(window->GetScreenRect()));
    const wxRect inside = window->GetScreenRect();
    // Controls from different groups of the panel, so one group pushed out of the window is
    // noticed.
    for (int id : {2212, 2219, 2222, 2227, int(D::kIdcScaleX), int(D::kIdcScaleY) + 1}) {
        wxWindow* control = window->FindWindow(id);
        ASSERT_NE(control, nullptr) << id;
        EXPECT_TRUE(control->IsShown()) << id;
        // Both rectangles are in screen coordinates, so controls nested at any depth can be
        // compared with the window.
        EXPECT_TRUE(inside.Contains(control->GetScreenRect())) << id;
    }
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "location-transform-panel-1366") << "\n";
    // The X spin's up arrow raises the X scale by a hundredth, as a typed scale of the object.
    const float x = GetDlgItemFloat(window, D::kIdcScaleX);
    // A real click on the upper half of the spin, unlike the event made by hand in the test of the
    // panel above.
    fixtures::SimulatedSpinClick(window->FindWindow(D::kIdcScaleX + 1), true);
    EXPECT_NEAR(GetDlgItemFloat(window, D::kIdcScaleX), x + 0.01f, 1e-4);
    EXPECT_TRUE(window->Model().IsTypedScalePending());
}

// Each page is as wide as its controls need: no label or button of a page is cut.
TEST_F(EntityPagesWindowOn1366, EveryPageShowsItsControlsWhole) {
    ASSERT_EQ(wxDisplay(0u).GetClientArea().GetSize(), wxSize(1366, 768));
    Open(0);
    auto* tabs = fixtures::FindControl<wxNotebook>(window, CDlgW8EditLocation::kIdcTabs);
    ASSERT_NE(tabs, nullptr);
    for (std::size_t tab = 0; tab < tabs->GetPageCount(); ++tab) {
        // A page's controls are built when it is first shown, so each tab is brought forward
        // before it is measured.
        tabs->SetSelection(tab);
        PumpEvents(50);
        // New for every tab, so a problem is reported under the name of the tab it belongs to.
        std::vector<std::string> problems;
        fixtures::CheckChildren(tabs->GetPage(tab), problems);
        EXPECT_EQ(problems, std::vector<std::string>{}) << tabs->GetPageText(tab);
        if (tabs->GetPageText(tab) == L"Physical Walls")
            std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "location-physical-walls-page")
                      << "\n";
    }
}

// Selects, steps, deletes and undoes with pointer and keys alone, so it also proves that input
// reaches the page's controls.
TEST_F(EntityPagesWindowOn1366, LightsPageByPointerAndKeys) {
    ASSERT_EQ(wxDisplay(0u).GetClientArea().GetSize(), wxSize(1366, 768));
    Open(0, 13);
    auto* page = Shown<CDlgW8LocationLights>();
    ASSERT_NE(page, nullptr);
    CExtListCtrl* list = page->GetList();
    EXPECT_TRUE(wxDisplay(0u).GetClientArea().Contains(window->GetScreenRect()));
    // The sun's row: the frame selector steps through its three frames.
    const int rowHeight = list->GetCharHeight() + 8;
    const wxRect area = list->GetScreenRect();
    // The header is taken as 4 higher than a row. With text 16 high, the sun's row at index 2 is
    // clicked at 28 + 48 + 12 = 88 below the top.
    const int headerHeight = rowHeight + 4;
    fixtures::SimulatedClickAt(wxPoint(area.x + 30, area.y + headerHeight + rowHeight * 2 + rowHeight / 2));
    PumpEvents(100);
    // Confirms that the computed place hit the sun's row before its frames are tested.
    ASSERT_EQ(page->SelectedRow(), 2);
    EXPECT_TRUE(fixtures::FindControl<wxWindow>(page, CDlgW8LocationLights::kIdcFrameSpin)->IsEnabled());
    EXPECT_EQ(fixtures::TextOf(page, CDlgW8LocationLights::kIdcFrame), L"All (3)");
    fixtures::SimulatedSpinClick(fixtures::FindControl<wxWindow>(page, CDlgW8LocationLights::kIdcFrameSpin),
                                 true);
    // One step up from All leads to the first frame.
    EXPECT_EQ(fixtures::TextOf(page, CDlgW8LocationLights::kIdcFrame), L"1");
    EXPECT_EQ(window->Model().SelectionCaps(), 0x3E3) << "a moving light turns in 3D";

    // Delete on lamp1's row asks, and deletes on Yes; Ctrl+Z in the page brings it back.
    fixtures::SimulatedClickAt(wxPoint(area.x + 30, area.y + headerHeight + rowHeight / 2));
    ASSERT_EQ(page->SelectedRow(), 0);
    {
        MessageBoxScript boxes({vl::kIdYes});
        fixtures::SimulatedKey(list, WXK_DELETE);
        // One question and no refusal, unlike the deletion of the sun, which brings two messages.
        EXPECT_EQ(boxes.shown.size(), 1u);
    }
    EXPECT_EQ(ListNames(list), (std::vector<std::wstring>{L"flicker", L"Sun"}));
    // Sent to the list, not to the window, so the shortcut has to work while the page has the
    // focus. The light returns to its old row at the top.
    fixtures::SimulatedKey(list, 'Z', wxMOD_CONTROL);
    EXPECT_EQ(ListNames(list), (std::vector<std::wstring>{L"lamp1", L"flicker", L"Sun"}));
    std::cout << "screenshot: " << fixtures::SaveScreenshot(window, "lights-page-1366") << "\n";
}

} // namespace
