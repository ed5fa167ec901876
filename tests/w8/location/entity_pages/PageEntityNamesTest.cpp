// The name a page gives an entity of its kind (the editor's Active Entity line) comes from the level files:
// a page fills its rows only once it is shown, and an entity is selected on a page that is hidden or was
// never shown too.
#include "platform/CodePage.h"
#include "tests/fixtures/LocationEditorHarness.h"
#include "tests/fixtures/W8LevelFixtures.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/levels/W8LocationLight.h"
#include "w8/location/entity_pages/MongensPageController.h"
#include "w8/location/entity_pages/MonstersPageController.h"
#include "w8/location/entity_pages/NamedPointsPageController.h"
#include "w8/location/entity_pages/ParticlesPageController.h"
#include "w8/location/entity_pages/SkyPageController.h"
#include "w8/location/entity_pages/W8LocationAutomapLayersPage.h"
#include "w8/location/entity_pages/W8LocationCamerasPage.h"
#include "w8/location/entity_pages/W8LocationCubesPage.h"
#include "w8/location/entity_pages/W8LocationItemsPage.h"
#include "w8/location/entity_pages/W8LocationLightsPage.h"
#include "w8/location/entity_pages/W8LocationMaterialsPage.h"
#include "w8/location/entity_pages/W8LocationObjectsPage.h"
#include "w8/location/entity_pages/W8LocationTriggersPage.h"
#include "w8/location/entity_pages/WayPointsPageController.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Page = W8LocationPageController;
using MakePage = std::function<std::unique_ptr<Page>(ILocationEditor&)>;
// The rows of the page's list that shows the kind, once the page is shown.
using ShownRows = std::function<const std::vector<W8PageRow>&(const Page&)>;

template <typename P> MakePage Make() {
    return [](ILocationEditor& editor) { return std::make_unique<P>(editor); };
}
MakePage MakeObjects(int kind) {
    return [kind](ILocationEditor& editor) { return std::make_unique<W8LocationObjectsPage>(editor, kind); };
}
const std::vector<W8PageRow>& PageRows(const Page& page) {
    return page.Rows();
}

// The first column of the shown row of entity index; empty when no row holds it.
std::wstring ShownName(const std::vector<W8PageRow>& rows, std::int32_t index) {
    for (const W8PageRow& row : rows)
        if (row.data == index && !row.cells.empty())
            return row.cells.front();
    return {};
}

struct Case {
    const char* what;
    int location;
    int kind;
    std::int32_t index; // an entity of the kind in the location
    MakePage make;
    ShownRows rows = PageRows;
};

TEST(PageEntityNames, APageNeverShownNamesTheSelectedEntityAsItsListWould) {
    const Case cases[] = {
        {"item", 0, kEntityItem, 0, Make<W8LocationItemsPage>()},
        {"monster", 0, kW8KindMonsterModel, 0, Make<MonstersPageController>(),
         [](const Page& p) -> const std::vector<W8PageRow>& {
             return static_cast<const MonstersPageController&>(p).MonsterRows();
         }},
        {"monster generator", 0, kW8KindMonsterGenerator, 0, Make<MongensPageController>()},
        {"named point", 0, kW8KindNamedPoint, 0, Make<NamedPointsPageController>()},
        {"dynamic object", 0, kW8KindDynamicObject, 0, MakeObjects(kW8KindDynamicObject)},
        {"second dynamic object", 0, kW8KindDynamicObject, 1, MakeObjects(kW8KindDynamicObject)},
        {"halo", 0, kW8KindHalo, 0, MakeObjects(kW8KindHalo)},
        {"material", 0, kW8KindMaterial, 0, Make<W8LocationMaterialsPage>()},
        {"trigger", 0, kW8KindTrigger, 0, Make<W8LocationTriggersPage>()},
        {"sound trigger", 0, kW8KindSoundTrigger, 2, Make<W8LocationTriggersPage>()},
        {"cube", 0, kW8KindCube, 0, Make<W8LocationCubesPage>()},
        {"camera route", 0, kW8KindCameraRoute, 0, Make<W8LocationCamerasPage>()},
        {"particle system", 0, kW8KindParticleSystem, 0, Make<ParticlesPageController>()},
        {"light", 0, kW8KindLight, 0, Make<W8LocationLightsPage>()},
        {"sky object", 0, SkyPageController::kSkyObject, 0, Make<SkyPageController>()},
        {"celestial body", 0, SkyPageController::kCelestialBody, 0, Make<SkyPageController>(),
         [](const Page& p) -> const std::vector<W8PageRow>& {
             return static_cast<const SkyPageController&>(p).BodyRows();
         }},
        {"way point", 0, kW8KindWayPoint, 1, Make<WayPointsPageController>()},
        {"automap layer", 0, kW8KindAutomapLayer, 0, Make<W8LocationAutomapLayersPage>()},
    };
    fixtures::FakeLocationEditor editor("PageEntityNames");
    // The demo courtyard has no cube of its own.
    ASSERT_TRUE(editor.GetSTS().InsertCube(0, fixtures::W8StsCubeRecord("well")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(editor.GetLocation(), c.location);
        const std::unique_ptr<Page> page = c.make(editor);
        ASSERT_TRUE(c.rows(*page).empty()) << "a page never shown has no rows";
        const std::wstring hidden = page->GetEntityName(c.index, c.kind);
        EXPECT_EQ(page->GetEntityName(1000, c.kind), L"") << "no entity has that index";
        EXPECT_EQ(page->GetEntityName(-1, c.kind), L"");

        page->SetVisible(true);
        page->UpdateContents();
        const std::wstring shown = ShownName(c.rows(*page), c.index);
        ASSERT_FALSE(shown.empty()) << "the demo location lists the entity";
        EXPECT_EQ(hidden, shown);
        EXPECT_EQ(page->GetEntityName(c.index, c.kind), shown) << "and the same once the page is shown";
    }
}

// Rows a hidden page filled earlier are not what it names: a change of the files since (another page's
// command, a paste, a maze) shows in the name at once.
TEST(PageEntityNames, AHiddenPageNamesAnEntityAsTheFilesHoldItNow) {
    fixtures::FakeLocationEditor editor("PageEntityNamesLater");
    W8LocationLightsPage lights(editor);
    lights.SetVisible(true);
    lights.UpdateContents();
    ASSERT_EQ(ShownName(lights.Rows(), 0), L"lamp1");
    lights.SetVisible(false);

    W8LocationLight light = *editor.GetPVL().GetLight(0);
    ASSERT_TRUE(light.SetName(L"lantern", vl::GetAnsiCodePage()));
    ASSERT_TRUE(editor.GetPVL().SetLight(0, light, nullptr));
    const std::int32_t added = std::int32_t(editor.GetPVL().Lights().size());
    light.SetName(L"beacon", vl::GetAnsiCodePage());
    ASSERT_GE(editor.GetPVL().InsertLight(-1, light, false, nullptr), 0);

    EXPECT_EQ(ShownName(lights.Rows(), 0), L"lamp1") << "the rows wait for the page to be shown";
    EXPECT_EQ(lights.GetEntityName(0, kW8KindLight), L"lantern");
    EXPECT_EQ(lights.GetEntityName(added, kW8KindLight), L"beacon");
}

} // namespace
