#pragma once
// The Physical Walls page without its window. The page works on a selection of the OCT's physical
// (collision) faces rather than on a list of all of them: the faces picked in 3D or chosen by its
// selection commands. On the selection it reverses, modifies (through the physical face dialog), deletes
// and moves, turns and resizes faces by their corner points. New faces come from a set of up to three
// corner points, from the entity clipboard (faces copied in any location) and from the terrain meshes
// page, whose removed, moved and new triangles the physical faces follow. Every change is one undo step of
// the OCT; the page state of a step is the face selection before and after it.
//
// Faces with the entity flag (the two faces of a planar trigger) belong to their trigger: the list and the
// selections by flag or value leave them out, modify and delete pass them over, and pasted copies lose the
// flag and the owner. Select all and picks in 3D may hold them.

#include "w8/geometry/W8EntityKind.h"
#include "w8/levels/W8OctLayouts.h"
#include "w8/location/W8LocationPageController.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class CW8LevelOCT;

class PhysicalWallsController : public W8LocationPageController {
public:
    static constexpr int kKind = kW8KindPhysicalWalls;
    static constexpr int kFaceIcon = 29;
    // The physical face dialog on records (copies of faces, or new ones); true on OK.
    using EditFaces = std::function<bool(std::vector<W8OctPhysFace>& faces)>;

    // The flag-based selection commands of the Custom Selection menu.
    enum class FaceFilter { Walkable, NonWalkable, Pathfinding, Flag6, SameAsFirst };

    // One row of the vertex set: a point, the first selected face when it was added, its corner icon.
    struct VertexSetRow {
        std::int32_t point = -1;
        std::int32_t face = -1;
        int icon = 0;
    };

    explicit PhysicalWallsController(ILocationEditor& editor, std::int32_t initialEntity = -1);
    void SetEditFaces(EditFaces edit) { m_editFaces = std::move(edit); }

    // ---- the page contract ----
    void UpdateContents() override;
    void SelectEntity(std::int32_t index, int kind, int firstFace, int endFace) override;
    void SelectEntities(const std::vector<std::int32_t>& indices, int kind, int firstFace,
                        int endFace) override;
    void MoveSelection(vl::Vec3 delta) override;
    void RotateSelection(vl::Vec3 axis, float angle) override;
    void ScaleSelection(vl::Vec3 size) override;
    void DeleteSelection() override { DeleteSelectedFaces(true); }
    std::wstring GetEntityName(std::int32_t index, int kind) const override;
    int GetEntityKind() const override { return kKind; }
    // Faces are copied and pasted through the editor's Copy and Paste commands.
    bool HasEntityList() const override { return true; }
    void BeginTransform(int mode) override;
    void EndTransform(int mode) override;
    void CopyToClipboard(bool all) override;
    void PasteFromClipboard() override;
    int GetTransformCaps(std::int32_t index) const override;
    vl::Vec3 GetSelectionPosition() const override;
    vl::Vec3 GetEntityScale(std::int32_t index) const override;
    void OnRelatedEntitiesChanged(int sourceKind, const std::set<std::int32_t>* changed, int extra,
                                  int changeCode) override;
    void OnTerrainFacesChanged(const W8TerrainFacesNotice& notice) override;
    void SyncSelection() override;
    void OnListSelectionChanged(std::vector<int> rows) override;
    void UndoStep(const W8LocationUndoStep& step) override;
    void RedoStep(const W8LocationUndoStep& step) override;

    // ---- the selection ----
    const std::vector<std::int32_t>& Selection() const { return m_selection; }
    void SelectAll();
    void SelectNone();
    // Adds the edge neighbours of the selected faces (one ring), ascending.
    void SelectSiblings();
    // Every face in array order whose substance type (environment) is value; entity-owned faces skipped.
    void SelectBySubstance(int value);
    void SelectByEnvironment(int value);
    void SelectByFilter(FaceFilter filter);
    bool SelectFaceByIndex(std::int32_t index);
    // Drops the faces of the highlighted list rows from the selection.
    void UnselectHighlightedFaces();
    // "No Faces", "Face %u" or "Multiple Faces (amount is %i)".
    std::wstring SelectionText() const;
    std::wstring CountText() const;

    // ---- the face list (rows only while it is shown) ----
    void SetListShown(bool shown);
    bool IsListShown() const { return m_listShown; }
    W8PageRow MakeFaceRow(std::int32_t face) const;

    // ---- corners of a single selected face, and what 3D transforms act on ----
    const std::vector<W8PageRow>& CornerRows() const { return m_cornerRows; }
    void SetHighlightedCorners(std::vector<int> rows);
    const std::vector<int>& HighlightedCorners() const { return m_highlightedCorners; }
    // False: the selected faces; true: the highlighted corners of the single selected face.
    void SetApplyToVertices(bool vertices);
    bool AppliesToVertices() const { return m_applyToVertices; }
    std::vector<std::int32_t> GetWorkingVertices() const;

    // ---- the vertex set and new faces ----
    const std::vector<VertexSetRow>& VertexSet() const { return m_vertexSet; }
    std::wstring VertexSetText(std::size_t row) const;
    // The first highlighted corner row goes into the set; a fourth is refused with a message.
    bool AddVertexToSet();
    void RemoveVertexFromSet(std::size_t row);
    void ClearVertexSet();
    // A face from the set's 0 to 3 points (missing corners one edit unit away), through the dialog; the
    // new face's index, or -1 (cancelled, or corners that make no plane).
    std::int32_t AddFaceFromVertexSet();
    // Stores records as new faces (after the dialog, when asked) and selects them, as one Addition step
    // when recorded; their indices (empty when cancelled).
    std::vector<std::int32_t> AddFaces(std::vector<W8OctPhysFace> records, bool dialog, bool record = true);

    // ---- operations on the selection ----
    bool ReverseSelectedFaces();
    bool ModifySelectedFaces();
    int DeleteSelectedFaces(bool ask);

    // ---- what the terrain meshes page reports ----
    // Deletes the faces lying on removed terrain triangles (corners in the same turning order); the number.
    int DeleteFacesOfMeshFaces(const std::vector<std::array<vl::Vec3, 3>>& triangles);
    // Moves the points found at old positions to the new ones, as one Shift step; false when none matched,
    // and when the octree cannot take the leaves the moved faces need (the points then stay, and no step
    // is left).
    bool FollowMovedMeshVertices(const std::vector<vl::Vec3>& before, const std::vector<vl::Vec3>& after);
    // New faces under terrain faces (shared points reused); their indices.
    std::vector<std::int32_t> AddFacesForMeshFaces(const W8TerrainFacesNotice& notice);
    // Empties the page after another page added, removed or renumbered entity-owned faces.
    void ClearPage();

    // Corners that make no plane: two equal, or all three on one line.
    static bool IsDegenerate(vl::Vec3 a, vl::Vec3 b, vl::Vec3 c);

private:
    CW8LevelOCT& Oct() const;
    bool IsOwned(std::int32_t face) const;
    void SetSelection(std::vector<std::int32_t> faces);
    void SelectWhere(const std::function<bool(const W8OctPhysFace&)>& test);
    void RefreshFaceList();
    void RefreshCorners();
    void RefreshAll();
    void RebuildWalls();
    void RefreshAfterFaceCountChange(bool clear);
    std::vector<std::int32_t> UnownedSelection() const;
    // A command of the page: `change` (true when it made its change) as one step through the command
    // scope, the selection kept before and after it; with record false, part of a step the caller keeps.
    bool RunFaceCommand(int operation, const std::function<bool()>& change, bool record = true);
    // A drag's step, which stays open from BeginTransform to EndTransform, with the selection before it.
    bool BeginStep(int operation);
    // Ends the step with the selection after it; false when the step was taken back (EndUndoStep).
    [[nodiscard]] bool EndStep(int operation);
    void AfterReplay(const std::vector<std::uint8_t>& state);
    // The selected faces' flags as an editor of them would change them, each face followed by identity.
    std::vector<std::int32_t> WriteFaces(const std::vector<std::int32_t>& faces,
                                         const std::vector<W8OctPhysFace>& records);
    bool LoadSourceOct(int location, CW8LevelOCT& read, const CW8LevelOCT*& source);
    // One Addition step around makeFaces (which may add points) and AddFaces; cancelled, it leaves nothing.
    std::vector<std::int32_t> AddWithPoints(const std::function<std::vector<W8OctPhysFace>()>& makeFaces,
                                            bool dialog);
    // Copies of faces (indices past the list skipped) over copies of their points, each point copied once;
    // the copies are nobody's.
    std::vector<W8OctPhysFace> CopyFaces(const std::vector<W8OctPhysFace>& faces,
                                         const std::vector<vl::Vec3>& points,
                                         const std::vector<std::int32_t>& indices);
    // The records of a terrain notice's faces over its points (an existing point close by is shared).
    std::vector<W8OctPhysFace> TerrainFaceRecords(const W8TerrainFacesNotice& notice);
    vl::Vec3 PointOf(std::int32_t point) const;
    void InvalidateCentroid() { m_centroidValid = false; }

    EditFaces m_editFaces;
    std::vector<std::int32_t> m_selection;
    std::vector<std::int32_t> m_working;
    mutable vl::Vec3 m_centroid{};
    mutable bool m_centroidValid = false;
    bool m_listShown = false;
    bool m_listInStep = true;
    bool m_applyToVertices = false;
    std::vector<W8PageRow> m_cornerRows;
    std::vector<int> m_highlightedCorners;
    std::vector<VertexSetRow> m_vertexSet;
    int m_transformMode = 0;
};
