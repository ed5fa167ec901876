#pragma once
// Commands of the Meshes page that change a terrain mesh as a whole: merging two meshes, adjoining a
// mesh to another, carving, splitting in half, mirroring, a new OX axis, face-count reduction and the
// recalculated lighting, and the parent and child links the page follows. Each change is one step of
// the location's undo history named after the mesh; a refused or failed command records nothing and
// leaves the level as it was.

#include "w8/geometry/MeshFaceReducer.h"
#include "w8/geometry/W8LevelMesh.h"
#include "w8/location/terrain_pages/AdjoinMeshesParams.h"
#include "w8/location/terrain_pages/MeshToolParams.h"

#include <cstdint>
#include <functional>
#include <set>

class ILocationEditor;

class W8WholeMeshTool {
public:
    // Run before every command: ends a pending texture-coordinate edit of the page.
    using BeforeCommand = std::function<void()>;

    explicit W8WholeMeshTool(ILocationEditor& editor, BeforeCommand before = {})
        : m_editor(editor), m_before(std::move(before)) {}
    // Whether an adjoined mesh takes the physical faces on its vertices along (the page's option).
    void SetFollowPhysical(std::function<bool()> follow) { m_followPhysical = std::move(follow); }

    // The higher of the two indices is merged into the lower and removed; the index kept, or -1 when
    // nothing happened (equal indices, no such mesh, or more than 30000 faces: string 1313).
    std::int32_t Merge(std::int32_t first, std::int32_t second);
    // Axis 1 west-east (x), 2 up-down (y), 3 south-north (z).
    bool Mirror(std::int32_t mesh, int axis);
    // Cuts the mesh across its largest extent; the new mesh's index, or -1 (string 1176 when the faces
    // are too large to part).
    std::int32_t SplitInHalf(std::int32_t mesh);
    // The direction from vertex a to vertex b becomes the mesh's OX axis; two vertices on one point
    // give no direction and are refused.
    bool ChangeAxis(std::int32_t mesh, std::int32_t a, std::int32_t b);
    // A welded copy of the mesh and its face count, for the reduction's parameters.
    bool PrepareReduction(std::int32_t mesh, W8LevelMesh& welded, FaceReductionParams& params) const;
    // Reduces the welded copy and stores it; false (nothing recorded) when the reduction fails.
    bool Reduce(std::int32_t mesh, W8LevelMesh& welded, const FaceReductionParams& params);
    bool Carve(std::int32_t target, const W8CarvingParams& params);
    bool Adjoin(const W8AdjoinParams& params);
    bool RecalculateLighting(std::int32_t mesh);

    // Links as the mesh list shows them (-1 for none).
    std::int32_t ParentOf(std::int32_t mesh) const;
    std::int32_t ChildOf(std::int32_t mesh) const;

    // The remembered parameters of the page.
    W8CarvingParams& CarvingParams() { return m_carving; }
    FaceReductionParams& ReductionParams() { return m_reduction; }
    W8AdjoinParams& AdjoinParams() { return m_adjoin; }

    // Meshes whose rows changed with the last command (links, faces, a new or removed mesh).
    const std::set<std::int32_t>& TouchedMeshes() const { return m_touched; }

private:
    const W8LevelMesh* MeshAt(std::int32_t mesh) const;
    void Begin();
    void Refresh(std::int32_t mesh);

    ILocationEditor& m_editor;
    BeforeCommand m_before;
    std::function<bool()> m_followPhysical;
    W8CarvingParams m_carving;
    FaceReductionParams m_reduction;
    W8AdjoinParams m_adjoin;
    std::set<std::int32_t> m_touched;
};
