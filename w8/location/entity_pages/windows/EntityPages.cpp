#include "w8/location/entity_pages/windows/EntityPages.h"

#include "w8/location/entity_pages/windows/DlgW8LocationAutomapLayers.h"
#include "w8/location/entity_pages/windows/DlgW8LocationCameras.h"
#include "w8/location/entity_pages/windows/DlgW8LocationCubes.h"
#include "w8/location/entity_pages/windows/DlgW8LocationGeneral.h"
#include "w8/location/entity_pages/windows/DlgW8LocationItems.h"
#include "w8/location/entity_pages/windows/DlgW8LocationLights.h"
#include "w8/location/windows/DlgW8EditLocation.h"

namespace {

// A page of a tab: the controller and its view over it.
template <class Controller, class View> W8LocationPageMaker MakePage() {
    return [](CDlgW8EditLocation& editor, wxWindow* tabs, std::int32_t entity) {
        W8LocationPageParts parts;
        auto page = std::make_unique<Controller>(editor, entity);
        parts.view = new View(tabs, editor, *page);
        parts.controller = std::move(page);
        return parts;
    };
}

} // namespace

void RegisterW8EntityPages() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterW8LocationPage(0, MakePage<W8LocationGeneralPage, CDlgW8LocationGeneral>());
    RegisterW8LocationPage(1, MakePage<W8LocationItemsPage, CDlgW8LocationItems>());
    RegisterW8LocationPage(10, MakePage<W8LocationCubesPage, CDlgW8LocationCubes>());
    RegisterW8LocationPage(11, MakePage<W8LocationCamerasPage, CDlgW8LocationCameras>());
    RegisterW8LocationPage(13, MakePage<W8LocationLightsPage, CDlgW8LocationLights>());
    RegisterW8LocationPage(17, MakePage<W8LocationAutomapLayersPage, CDlgW8LocationAutomapLayers>());
}
