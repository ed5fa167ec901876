/*
 * Ties the tab numbers of the location editor to functions that build their pages. MakePage and
 * MakeObjectsPage turn a controller and a view type into such a function, and
 * RegisterW8EntityPages hands them to the editor, one per tab. The functions get the editor and an
 * entity number when they are called, so the registration itself needs neither. The same call also
 * gives the object dialog the factory for its trigger page.
 */
#include "w8/location/entity_pages/windows/EntityPages.h"

#include "w8/location/entity_pages/windows/DlgW8LocationAutomapLayers.h"
#include "w8/location/entity_pages/windows/DlgW8LocationCameras.h"
#include "w8/location/entity_pages/windows/DlgW8LocationCubes.h"
#include "w8/location/entity_pages/windows/DlgW8LocationGeneral.h"
#include "w8/location/entity_pages/windows/DlgW8LocationItems.h"
#include "w8/location/entity_pages/windows/DlgW8LocationLights.h"
#include "w8/location/entity_pages/windows/DlgW8LocationMaterials.h"
#include "w8/location/entity_pages/windows/DlgW8LocationMongens.h"
#include "w8/location/entity_pages/windows/DlgW8LocationMonsters.h"
#include "w8/location/entity_pages/windows/DlgW8LocationNamedPosPoints.h"
#include "w8/location/entity_pages/windows/DlgW8LocationObjects.h"
#include "w8/location/entity_pages/windows/DlgW8LocationParticles.h"
#include "w8/location/entity_pages/windows/DlgW8LocationPhysicalWalls.h"
#include "w8/location/entity_pages/windows/DlgW8LocationSky.h"
#include "w8/location/entity_pages/windows/DlgW8LocationTriggers.h"
#include "w8/location/entity_pages/windows/DlgW8LocationWayPoints.h"
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationTriggerCommon.h"
#include "w8/location/windows/DlgW8EditLocation.h"
#include "w8/location/windows/DlgW8ModifyLocationObject.h"

#include "app/AppObjects.h"
#include "app/GameData.h"

namespace {

// A page of a tab: the controller and its view over it.
template <class Controller, class View> W8LocationPageMaker MakePage() {
    // Both types are fixed at compile time, so the lambda captures nothing. Each call makes a new
    // controller for the given editor and entity and hands its ownership on with the unique_ptr;
    // the view type is passed as a template argument.
    return [](CDlgW8EditLocation& editor, std::int32_t entity) {
        return MakeW8LocationPageParts<View>(editor, std::make_unique<Controller>(editor, entity));
    };
}

// The objects page of a kind: one class serves dynamic objects and halos.
template <int Kind> W8LocationPageMaker MakeObjectsPage() {
    // Kind is a template parameter, so this lambda needs no capture either. It is passed to the
    // controller between the editor and the entity, which is why MakePage, with its two-argument
    // constructor call, does not fit.
    return [](CDlgW8EditLocation& editor, std::int32_t entity) {
        return MakeW8LocationPageParts<CDlgW8LocationObjects>(
            editor, std::make_unique<W8LocationObjectsPage>(editor, Kind, entity));
    };
}

} // namespace

// The static flag lets this be called from more than one place. It is set before the first
// registration, so a nested call would return at once too.
void RegisterW8EntityPages() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterW8LocationPage(0, MakePage<W8LocationGeneralPage, CDlgW8LocationGeneral>());
    RegisterW8LocationPage(1, MakePage<W8LocationItemsPage, CDlgW8LocationItems>());
    RegisterW8LocationPage(2, MakePage<MonstersPageController, CDlgW8LocationMonsters>());
    RegisterW8LocationPage(3, MakePage<MongensPageController, CDlgW8LocationMongens>());
    RegisterW8LocationPage(4, MakePage<NamedPointsPageController, CDlgW8LocationNamedPosPoints>());
    // Tabs 5 and 6 share the controller and view classes and differ only in the kind of object.
    RegisterW8LocationPage(5, MakeObjectsPage<kW8KindDynamicObject>());
    RegisterW8LocationPage(6, MakeObjectsPage<kW8KindHalo>());
    // The numbers run from 0 to 17 without 7, and 9 is registered ahead of 8. A new page needs a
    // number that is not in this list.
    RegisterW8LocationPage(9, MakePage<W8LocationTriggersPage, CDlgW8LocationTriggers>());
    RegisterW8LocationPage(8, MakePage<W8LocationMaterialsPage, CDlgW8LocationMaterials>());
    RegisterW8LocationPage(10, MakePage<W8LocationCubesPage, CDlgW8LocationCubes>());
    RegisterW8LocationPage(11, MakePage<W8LocationCamerasPage, CDlgW8LocationCameras>());
    RegisterW8LocationPage(12, MakePage<ParticlesPageController, CDlgW8LocationParticles>());
    RegisterW8LocationPage(13, MakePage<W8LocationLightsPage, CDlgW8LocationLights>());
    RegisterW8LocationPage(14, MakePage<SkyPageController, CDlgW8LocationSky>());
    RegisterW8LocationPage(15, MakePage<PhysicalWallsController, CDlgW8LocationPhysicalWalls>());
    RegisterW8LocationPage(16, MakePage<WayPointsPageController, CDlgW8LocationWayPoints>());
    RegisterW8LocationPage(17, MakePage<W8LocationAutomapLayersPage, CDlgW8LocationAutomapLayers>());
    // The object dialog's Trigger tab: the common trigger page on the embedded trigger.
    CDlgW8ModifyLocationObject::SetTriggerPageFactory([](wxWindow* parent, W8LocationTrigger& trigger,
                                                         std::int32_t object, const CW8LevelPVL& pvl,
                                                         int level) {
        // The game data is looked up each time a page is made, not at registration, so data that
        // is loaded later is still found. Without it the page gets a null store. The store is
        // passed as a plain pointer, so the page does not share in owning it, and the new page is
        // returned as a plain pointer too.
        CGameData* data = GetGameData();
        return new CDlgW8ModifyLocationTriggerCommon(parent, trigger, object, pvl, level,
                                                     data ? data->GetW8Store().get() : nullptr, true);
    });
}
