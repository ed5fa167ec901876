/*
 * Wraps a caller's edit between BeginStep and EndStep of the undo store, and reports success in
 * green or the store's error in red.
 */
#include "w8/location/terrain_pages/MeshToolSteps.h"

#include "w8/geometry/W8EntityKind.h"
#include "w8/location/W8LocationEditorModel.h"
#include "w8/location/W8LocationPageController.h"
#include "w8/location/W8LocationUndoStore.h"

namespace {}

void ShowTerrainStepText(ILocationEditor& editor, int operation, std::int32_t mesh) {
    // This step record serves only to look up the text and is not added to the history.
    W8LocationUndoStep step;
    step.operation = operation;
    step.entityIndex = mesh;
    step.entityKind = kW8KindTerrainMesh;
    editor.SetStatusText(W8LocationUndoStore::GetStepText(step), W8LocationEditorModel::kGreen);
}

bool RunTerrainMeshStep(ILocationEditor& editor, int operation, std::int32_t mesh,
                        const std::function<bool()>& edit, const int* extra) {
    W8LocationUndoStore& undo = editor.GetUndoStore();
    if (!undo.BeginStep(operation, mesh, kW8KindTerrainMesh)) {
        editor.SetStatusText(undo.Error(), W8LocationEditorModel::kRed);
        return false;
    }
    // A refused edit sets no status text here, unlike a failure of the store.
    if (!edit()) {
        undo.CancelStep();
        return false;
    }
    if (!undo.EndStep({}, extra)) {
        editor.SetStatusText(undo.Error(), W8LocationEditorModel::kRed);
        return false;
    }
    ShowTerrainStepText(editor, operation, mesh);
    return true;
}
