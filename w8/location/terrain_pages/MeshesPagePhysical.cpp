// What the Meshes page tells the physical walls page: physical faces wanted under terrain faces (the
// selected or buffered faces, the box around them, a new maze), terrain triangles that went away with
// their physical faces, and terrain vertices that moved with the physical points on them. And the
// dynamic objects it builds from terrain faces for the dynamic objects page.

#include "app/StringTable.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "w8/geometry/UnitScale.h"
#include "w8/geometry/W8Box.h"
#include "w8/geometry/W8LevelMesh.h"
#include "w8/geometry/W8LocationMazeGen.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LocationObject.h"
#include "w8/location/LocationSources.h"
#include "w8/location/W8EntityClipboard.h"
#include "w8/location/terrain_pages/MeshToolSteps.h"
#include "w8/location/terrain_pages/MeshesPageController.h"

#include <algorithm>
#include <map>
#include <optional>

namespace {

// Shares points of equal coordinates, numbered in the order they first appear.
class PointNumbers {
public:
    // Keeps a reference to the caller's vector, which must outlive this object. Nothing else may
    // append to it meanwhile, because the next number is taken from its size.
    explicit PointNumbers(std::vector<vl::Vec3>& points) : m_points(points) {}
    std::int32_t operator()(vl::Vec3 p) {
        // The next free number is offered with the key, and emplace ignores it if the key exists.
        // Points A, B, A give 0, 1, 0 and store two points. Equality is exact, so coordinates that
        // differ by a rounding error stay separate.
        const auto [at, added] =
            m_numbers.emplace(std::array<float, 3>{p.x, p.y, p.z}, std::int32_t(m_points.size()));
        if (added)
            m_points.push_back(p);
        return at->second;
    }

private:
    std::vector<vl::Vec3>& m_points;
    std::map<std::array<float, 3>, std::int32_t> m_numbers;
};

// Materials of another table numbered compactly in order of first use, with copies of their records.
class MaterialNumbers {
public:
    // Both references must outlive this object, and the records vector must grow only through it
    // for the numbers to match.
    MaterialNumbers(const CW8LevelPVL& source, std::vector<W8Material>& records)
        : m_source(source), m_records(records) {}
    // -1 for a face without a material record.
    std::int32_t operator()(std::int32_t material) {
        const W8Material* record = m_source.GetMaterial(material);
        if (!record)
            return -1;
        // Numbers follow first use, not the source table: materials 7, 3, 7 become 0, 1, 0, with
        // copies of records 7 and 3. A missing record takes no number.
        const auto [at, added] = m_numbers.emplace(material, std::int32_t(m_records.size()));
        if (added)
            m_records.push_back(*record);
        return at->second;
    }

private:
    const CW8LevelPVL& m_source;
    std::vector<W8Material>& m_records;
    std::map<std::int32_t, std::int32_t> m_numbers;
};

// Appends to out, so several meshes can be gathered in one model; the shared PointNumbers joins
// their corners where coordinates are equal. A null material leaves texture coordinates and
// material at their defaults.
void AddMeshFaces(const W8LevelMesh& mesh, const std::vector<std::int32_t>& faces, PointNumbers& number,
                  MaterialNumbers* material, std::vector<W8MeshFace>& out) {
    for (std::int32_t face : faces) {
        // Stored indices may no longer fit the mesh, so those outside it are skipped rather than
        // failing the whole set.
        if (face < 0 || face >= mesh.FaceCount())
            continue;
        vl::Vec3 corners[3];
        mesh.GetFaceCorners(face, corners, false);
        W8MeshFace& added = out.emplace_back();
        // Braced values are evaluated from left to right, so points are numbered in corner order.
        added.v = {number(corners[0]), number(corners[1]), number(corners[2])};
        if (material) {
            vl::Vec2 uv[3];
            mesh.GetFaceTexCoords(face, uv);
            added.uv = {uv[0], uv[1], uv[2]};
            added.material = (*material)(mesh.GetFaceMaterial(face));
        }
    }
}

// Goes through a temporary model and keeps just the corner indices, so both forms number points
// and skip faces alike.
void AddMeshFaces(const W8LevelMesh& mesh, const std::vector<std::int32_t>& faces, PointNumbers& number,
                  std::vector<std::array<std::int32_t, 3>>& out) {
    std::vector<W8MeshFace> model;
    AddMeshFaces(mesh, faces, number, nullptr, model);
    for (const W8MeshFace& face : model)
        out.push_back(face.v);
}

// A start of 4 and a count of 3 give 4, 5, 6. A count of zero or less gives an empty list.
std::vector<std::int32_t> FaceRange(std::int32_t first, std::int32_t count) {
    std::vector<std::int32_t> faces(std::size_t(std::max(count, 0)));
    for (std::int32_t i = 0; i < count; ++i)
        faces[std::size_t(i)] = first + i;
    return faces;
}

} // namespace

// Compares the two lists position by position and sends only the pairs that differ, so both lists
// in the notice keep matching indices. With {A, B, C} before and {A, D, C} after, it sends B and
// D; if nothing moved, no notice goes out.
void SendMovedTerrainVertices(ILocationEditor& editor, const std::vector<vl::Vec3>& before,
                              const std::vector<vl::Vec3>& after) {
    W8TerrainFacesNotice notice;
    notice.code = W8TerrainFacesNotice::kMoved;
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i)
        if (before[i] != after[i]) {
            notice.before.push_back(before[i]);
            notice.after.push_back(after[i]);
        }
    if (!notice.before.empty())
        editor.NotifyTerrainFaces(notice);
}

// ---- physical faces wanted under terrain faces ----

bool MeshesPageController::CollectFaceBufferModel(const W8EntityClipboard& clipboard,
                                                  std::vector<vl::Vec3>& points,
                                                  std::vector<W8MeshFace>& faces,
                                                  std::vector<W8Material>* materials) const {
    // Outputs are emptied before the first possible failure, so a caller never sees the data of an
    // earlier call.
    points.clear();
    faces.clear();
    if (materials)
        materials->clear();
    if (clipboard.IsFaceBufferEmpty())
        return false;
    // Handed to the lookup as storage for another location's level, so it has to live as long as
    // source is used.
    CW8LevelPVL read;
    const CW8LevelPVL* source = OtherLocationPvl(m_editor, clipboard.GetFaceBufferLocation(), read);
    if (!source)
        return false;
    // One numbering serves all buffered meshes, so faces of different meshes that touch at equal
    // coordinates share points.
    PointNumbers number(points);
    std::optional<MaterialNumbers> material;
    if (materials)
        material.emplace(*source, *materials);
    // Buffered meshes that the source level doesn't have are passed over; the call fails only if
    // no face at all was found.
    for (const auto& [index, buffered] : clipboard.GetFaceBuffer())
        if (const W8LevelMesh* mesh = source->GetTerrainMesh(index))
            AddMeshFaces(*mesh, std::vector<std::int32_t>(buffered.begin(), buffered.end()), number,
                         material ? &*material : nullptr, faces);
    // A face without a record of its own takes the first material.
    for (W8MeshFace& face : faces)
        face.material = std::max(face.material, 0);
    return !faces.empty();
}

bool MeshesPageController::CollectFaceBufferGeometry(const W8EntityClipboard& clipboard,
                                                     std::vector<vl::Vec3>& points,
                                                     std::vector<std::array<std::int32_t, 3>>& faces) const {
    std::vector<W8MeshFace> model;
    // Emptied here because the early return below would otherwise leave old triangles; points is
    // emptied by CollectFaceBufferModel.
    faces.clear();
    if (!CollectFaceBufferModel(clipboard, points, model, nullptr))
        return false;
    faces.reserve(model.size());
    for (const W8MeshFace& face : model)
        faces.push_back(face.v);
    return true;
}

// Gives the clipboard to read faces from, or null if there are none. The selected faces are put
// into the caller's clipboard, which must therefore outlive the returned pointer; the shared
// buffer isn't touched in that case.
const W8EntityClipboard* MeshesPageController::FacesToBuildFrom(bool fromBuffer,
                                                                W8EntityClipboard& selection) {
    m_editor.CommitPendingEdit();
    if (fromBuffer)
        return CanBuildFromFaceBuffer() ? &GetW8EntityClipboard() : nullptr;
    return AddSelectedFacesToBuffer(selection) ? &selection : nullptr;
}

// ---- dynamic objects from terrain faces ----

bool MeshesPageController::CreateObjectFromFaces(bool fromBuffer) {
    W8EntityClipboard selection;
    const W8EntityClipboard* buffer = FacesToBuildFrom(fromBuffer, selection);
    std::vector<vl::Vec3> points;
    std::vector<W8MeshFace> faces;
    std::vector<W8Material> materials;
    if (!buffer || !CollectFaceBufferModel(*buffer, points, faces, &materials))
        return false;
    const W8EntityClipboard& clipboard = *buffer;
    // Scaled only after the points have been joined, so equality was judged on the level's own
    // coordinates, and before the object is built from them.
    ScalePointsToEditUnits(points.data(), points.data() + points.size(), std::uint32_t(kKind));
    W8LocationObject object;
    if (!object.BuildFromGeometry(points, faces, materials, false))
        return false;
    // The textures of faces of another location come from its bitmaps folder, after the dialog's OK.
    const int location = clipboard.GetFaceBufferLocation();
    // The page is opened first so that it is there to receive the object. The location is passed
    // only when it differs from the current one; -1 means that the faces are from here.
    m_editor.GoToEntity(kW8KindDynamicObject, -1);
    m_editor.NotifyObjectFromTerrain(object, location != m_editor.GetLocation() ? location : -1);
    return true;
}

bool MeshesPageController::SendPhysWalls(W8TerrainFacesNotice notice, bool goToPage) {
    // An empty notice is refused before the page changes, so the user isn't moved to another page
    // for nothing.
    if (notice.faces.empty())
        return false;
    notice.code = W8TerrainFacesNotice::kAdded;
    if (goToPage)
        m_editor.GoToEntity(kW8KindPhysicalWalls, -1);
    m_editor.NotifyTerrainFaces(notice);
    return true;
}

bool MeshesPageController::CreatePhysWalls(bool fromBuffer) {
    W8EntityClipboard selection;
    const W8EntityClipboard* buffer = FacesToBuildFrom(fromBuffer, selection);
    W8TerrainFacesNotice notice;
    notice.showDialog = true;
    // Each part runs only if the one before it succeeded: no clipboard or no geometry means that
    // nothing is sent.
    return buffer && CollectFaceBufferGeometry(*buffer, notice.points, notice.faces) &&
           SendPhysWalls(notice, true);
}

bool MeshesPageController::SendPhysWallsBox(const std::vector<vl::Vec3>& points) {
    if (points.empty())
        return false;
    // Only the extent of the points counts, so any set of faces ends as one box along the axes.
    W8Box box;
    box.FromPoints(points.data(), points.data() + points.size(), sizeof(vl::Vec3));
    const vl::Vec3 lo = box.min, hi = box.max;
    W8TerrainFacesNotice notice;
    notice.showDialog = true;
    // Corners by bits: 1 x high, 2 y high, 4 z high. Every side's two triangles turn so that their plane
    // faces out of the box.
    for (int k = 0; k < 8; ++k)
        notice.points.push_back({k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z});
    // Checking the first side: corners 0, 2, 3 go from low x and y to high y, then to high x, all
    // at low z. By the right-hand rule that turn points towards lower z, out of the box.
    const std::array<std::int32_t, 4> sides[] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                                 {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    // Each side is cut along the line from its first to its third corner, and both halves keep its
    // turn: {0, 2, 3, 1} gives {0, 2, 3} and {0, 3, 1}. Six sides make twelve triangles on eight
    // shared points.
    for (const auto& s : sides) {
        notice.faces.push_back({s[0], s[1], s[2]});
        notice.faces.push_back({s[0], s[2], s[3]});
    }
    // A flat box still gives the sides that have an area; the walls page drops the others.
    return SendPhysWalls(notice, true);
}

bool MeshesPageController::CreatePhysWallsBox(bool fromBuffer) {
    W8EntityClipboard selection;
    const W8EntityClipboard* buffer = FacesToBuildFrom(fromBuffer, selection);
    std::vector<vl::Vec3> points;
    std::vector<std::array<std::int32_t, 3>> faces;
    if (!buffer || !CollectFaceBufferGeometry(*buffer, points, faces))
        return false;
    // Just the points are passed on; the triangles were collected along with them but don't affect
    // the box.
    return SendPhysWallsBox(points);
}

void MeshesPageController::AddMazePhysWalls(const MazeMeshPart& part, std::int32_t mesh,
                                            const CW8LocationMazeGen& maze) {
    const W8LevelMesh* built = Mesh(mesh);
    if (!built)
        return;
    namespace PF = W8OctPhysFaceLayout;
    // Two records serve as templates: one for walls and ceiling with fixed values, one for the
    // floor, which can be walked on and takes environment and substance from the maze settings.
    W8OctPhysFace wall = MakeNewPhysFace();
    wall.SetU8(PF::kEnvironment, 8);
    wall.SetU8(PF::kSubstance, 10);
    W8OctPhysFace floor = MakeNewPhysFace();
    floor.SetI32(PF::kFlags, PF::kWalkable | PF::kPathfinding);
    floor.SetU8(PF::kEnvironment, maze.m_locInfo.btEnvironment);
    floor.SetU8(PF::kSubstance, maze.m_locInfo.btSubstance);
    floor.SetF32(PF::kSlope, 1.0f);
    // Each call numbers its points afresh, so the three groups go out as separate notices that
    // share no points. An empty group is dropped by SendPhysWalls, and the current page stays
    // open.
    const auto send = [this, built](const std::vector<std::int32_t>& faces, const W8OctPhysFace& record) {
        W8TerrainFacesNotice notice;
        notice.faceTemplate = record;
        PointNumbers number(notice.points);
        AddMeshFaces(*built, faces, number, notice.faces);
        SendPhysWalls(notice, false);
    };
    send(part.wallFaces, wall);
    // Floor faces come first in the mesh and ceiling faces follow: with 20 of each, the floor is 0
    // to 19 and the ceiling 20 to 39. The ceiling is sent only if the maze asks for a physical
    // one.
    if (part.ceilingFaces > 0 && maze.m_locInfo.bPhysicalCeiling)
        send(FaceRange(part.floorFaces, part.ceilingFaces), wall);
    if (part.floorFaces > 0)
        send(FaceRange(0, part.floorFaces), floor);
}

// ---- terrain removed or moved ----

bool MeshesPageController::AskDeletePhysFaces(unsigned question) const {
    // Anything but Yes counts as a refusal, including closing the message.
    return m_editor.ShowMessage(LoadResString(question), vl::kMbYesNo | vl::kMbIconQuestion) == vl::kIdYes;
}

// Carries positions instead of face indices, because the terrain faces are already gone when the
// notice arrives. An empty list sends nothing.
void MeshesPageController::SendRemovedTriangles(std::vector<std::array<vl::Vec3, 3>> triangles) {
    if (triangles.empty())
        return;
    W8TerrainFacesNotice notice;
    notice.code = W8TerrainFacesNotice::kRemoved;
    notice.triangles = std::move(triangles);
    m_editor.NotifyTerrainFaces(notice);
}

bool MeshesPageController::AskTransformPhysFaces() {
    // The question comes up at most once while m_physicalAsked stays set, and not at all if the
    // option is already on. No and Cancel both leave it off, and later calls then return false
    // without asking.
    if (!m_physicalAsked) {
        m_physicalAsked = true;
        if (!m_transformPhysical &&
            m_editor.ShowMessage(LoadResString(kIdsAskTransformPhysical),
                                 vl::kMbYesNoCancel | vl::kMbIconQuestion) == vl::kIdYes) {
            m_transformPhysical = true;
            PanelChanged();
        }
    }
    return m_transformPhysical;
}
