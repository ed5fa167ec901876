/*
 * Ties the terrain meshes page to its tab: the registered maker builds a controller for the editor
 * and entity and pairs it with the window that shows it.
 */
#include "w8/location/terrain_pages/windows/TerrainPages.h"

#include "w8/location/terrain_pages/windows/DlgW8LocationMeshes.h"
#include "w8/location/windows/DlgW8EditLocation.h"

void RegisterW8TerrainPages() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterW8LocationPage(MeshesPageController::kTab, [](CDlgW8EditLocation& editor, std::int32_t entity) {
        return MakeW8LocationPageParts<CDlgW8LocationMeshes>(
            editor, std::make_unique<MeshesPageController>(editor, entity));
    });
}
