#include "w8/location/entity_pages/windows/EntityPages.h"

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
    RegisterW8LocationPage(13, MakePage<W8LocationLightsPage, CDlgW8LocationLights>());
}
