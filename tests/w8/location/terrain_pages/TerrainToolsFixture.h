#pragma once
// A location editor without a window over the demo location, with terrain meshes built from figures
// added for the tools to work on, and the history's replay as the editor runs it.

#include "tests/fixtures/LocationEditorHarness.h"
#include "w8/geometry/W8GeometricFigure.h"
#include "w8/geometry/W8LevelMesh.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/location/W8LocationUndoStore.h"

#include <string>

struct TerrainToolsFixture {
    explicit TerrainToolsFixture(const std::string& name) : editor(name) {}

    // Appends a mesh made from the figure (not recorded in the history); its index.
    std::int32_t AddFigure(const W8GeometricFigure& figure, vl::Vec3 offset = {}) {
        W8LevelMesh mesh;
        if (!mesh.BuildFromGeometricFigure(figure, editor.GetPVL().HasMeshVertexExtras()))
            return -1;
        if (offset.x != 0 || offset.y != 0 || offset.z != 0)
            mesh.Translate(offset);
        CW8LevelPVL& pvl = editor.GetPVL();
        const std::int32_t index =
            pvl.InsertTerrainMesh(std::int32_t(pvl.Meshes().size()), mesh, false, editor.GetOCT());
        editor.GetUndoStore().Reset();
        return index;
    }
    // A surface of along x across cells of the given side.
    std::int32_t AddSurface(std::int32_t along, std::int32_t across, float side = 1.0f,
                            vl::Vec3 offset = {}) {
        W8GeometricFigure figure;
        figure.nType = W8GeometricFigure::kSurface;
        figure.nSides = along;
        figure.nStacks = across;
        figure.fHeight = side;
        return AddFigure(figure, offset);
    }
    std::int32_t AddBox(float size, vl::Vec3 offset = {}) {
        W8GeometricFigure figure;
        figure.nType = W8GeometricFigure::kBox;
        figure.fWidth = figure.fDepth = figure.fHeight = size;
        return AddFigure(figure, offset);
    }
    const W8LevelMesh& Mesh(std::int32_t i) { return *editor.GetPVL().GetTerrainMesh(i); }
    std::int32_t MeshCount() { return std::int32_t(editor.GetPVL().Meshes().size()); }
    std::size_t Steps() { return editor.GetUndoStore().GetPosition(); }
    bool Replay(bool undo) {
        std::wstring status;
        std::uint32_t colour = 0;
        const auto noPage = [](int) -> W8LocationPageController* { return nullptr; };
        return undo ? editor.model->UndoStep(noPage, status, colour)
                    : editor.model->RedoStep(noPage, status, colour);
    }

    fixtures::FakeLocationEditor editor;
};
