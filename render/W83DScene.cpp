/*
 * Finds what lies under a click or a drag rectangle in the scene's layers and turns it into a
 * selection of items, faces or marks. Pick makes a ray with GetPickRay and passes one record
 * through the layers, where a hit must be nearer than the one already held; ApplyPick then changes
 * the selection, notifies and redraws. Large items are searched through triangle indexes that can
 * be built on other threads. Rays are in vertex buffer coordinates, with z mirrored under OpenGL,
 * while the selection volume is in scene coordinates.
 */
#include "render/W83DScene.h"

#include "w8/geometry/TriangleTests.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <tuple>

namespace {

// The order settles ties: a later layer replaces a hit only when it is strictly nearer, so of two
// faces at the same distance the layer listed first wins.
const int kPickOrder[] = {15, 1, 14, 19, 13, 44, 47, 16, 17, 21, 23, 22, 20, 18, 27, 32, 29};
const int kSkyOrder[] = {26, 25, 24};
constexpr std::int32_t kIndexThreshold = 64; // items with fewer faces are searched directly

// Distance from p to the endless line through a along d, so points behind a count too. d need not
// have length 1, as the projection is divided by its squared length; a zero d gives the distance
// to a.
float DistanceToLine(vl::Vec3 p, vl::Vec3 a, vl::Vec3 d) {
    const float dd = vl::Vec3Dot(d, d);
    if (dd <= 0.0f)
        return vl::Vec3Length(p - a);
    const vl::Vec3 q = a + d * (vl::Vec3Dot(p - a, d) / dd);
    return vl::Vec3Length(p - q);
}

void SortUnique(std::vector<std::int32_t>& v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

} // namespace

// The same layers as in kSkyOrder. PickItems exempts them from the far distance test.
bool IsSkyLayer(int kind) {
    return kind >= 24 && kind <= 26;
}

// Layers 0 to 63 start visible; any other number stays hidden until SetLayerVisible adds it.
W83DScene::W83DScene() {
    for (int layer = 0; layer < 64; ++layer)
        m_visible.insert(layer);
}

const std::vector<W83DRenderItem>& W83DScene::Layer(int layer) const {
    // A layer without items yields this shared empty list, so callers can keep the reference and
    // asking does not create a map entry.
    static const std::vector<W83DRenderItem> kEmpty;
    auto it = m_layers.find(layer);
    return it == m_layers.end() ? kEmpty : it->second;
}

void W83DScene::SetLayerVisible(int layer, bool visible) {
    if (visible)
        m_visible.insert(layer);
    else
        m_visible.erase(layer);
}

bool W83DScene::IsLayerVisible(int layer) const {
    return m_visible.count(layer) != 0;
}

// Layers 15 and 18 allow face selection at all times, the others only under the flag. The blocks
// of layer 22 in ToggleFaceSelection therefore need the flag as well.
bool W83DScene::IsFaceSelectionLayer(int layer) const {
    return (m_flags & kFlagFaceSelection) || layer == 15 || layer == 18;
}

vl::Matrix W83DScene::BuildViewMatrix() const {
    return vl::MatrixLookAtLH(m_eye, m_eye + m_direction, m_up);
}

vl::Matrix W83DScene::BuildGizmoMatrix() const {
    // Vectors are multiplied from the left, so the gizmo is placed first and then turned along
    // with the scene.
    return BuildGizmoPlacement() * BuildSceneRotation();
}

vl::Matrix W83DScene::BuildGizmoPlacement() const {
    vl::Vec3 p = m_gizmos.position;
    vl::Vec3 e = m_eye;
    if (m_openGL)
        p.z = -p.z;
    // The scale follows the length, so the gizmo grows with it: a length of 100 gives a scale of
    // 8.
    const float s = 0.08f * vl::Vec3Length(p - e);
    vl::Matrix m = vl::MatrixScaling(s, s, s);
    const int mode = m_gizmos.mode;
    // Only the local modes turn the gizmo to its own axis, and a zero axis is left out because it
    // has no direction to turn about.
    if ((mode == W83DGizmos::kMoveLocal || mode == W83DGizmos::kRotateLocal ||
         mode == W83DGizmos::kScaleLocal) &&
        vl::Vec3LengthSq(m_gizmos.axis) > 0)
        m = m * vl::MatrixRotationAxis(m_gizmos.axis, m_gizmos.angle);
    return m * vl::MatrixTranslation(m_gizmos.position.x, m_gizmos.position.y, m_gizmos.position.z);
}

vl::Matrix W83DScene::BuildSceneRotation() const {
    const vl::Matrix rotation =
        vl::MatrixRotationYawPitchRoll(m_sceneRotation.y, m_sceneRotation.x, m_sceneRotation.z);
    if (!m_openGL)
        return rotation;
    const vl::Matrix mirror = vl::MatrixScaling(1, 1, -1);
    // Mirroring z before and after expresses the same rotation in the mirrored coordinates of the
    // OpenGL buffers. With no rotation the two mirrors cancel out to the identity.
    return mirror * rotation * mirror;
}

// Undoes the drawing transforms in reverse: from window point to view space through the
// projection's scale factors, to the world through the inverse view, then into buffer coordinates
// through the inverse world matrix. Only the ray and respectCulling are written, so a nearest hit
// already in the record stays.
void W83DScene::GetPickRay(vl::Vec2 point, W83DPickRecord& record, bool gizmo, bool sky) const {
    vl::Matrix view = BuildViewMatrix();
    const vl::Matrix projection =
        vl::MatrixPerspectiveFovLH(m_fieldOfView, float(std::max(m_width, 1)) / float(std::max(m_height, 1)),
                                   m_nearDistance, m_farDistance);
    const vl::Matrix world = gizmo ? BuildGizmoMatrix() : BuildSceneRotation();
    // Without its translation the view has its eye at the origin, so these sky rays do not depend
    // on where the eye stands.
    if (sky && !m_skyAtEye)
        view.m[3][0] = view.m[3][1] = view.m[3][2] = 0;
    // Maps the window to -1..1 with y turned upwards, at depth 1. In a window 800 wide, x = 400
    // gives 0 and x = 800 gives 1 before the division by the projection's scale. The size is
    // raised to at least 1 so that an empty window does not divide by zero.
    const vl::Vec3 q{(2 * point.x / float(std::max(m_width, 1)) - 1) / projection.m[0][0],
                     -(2 * point.y / float(std::max(m_height, 1)) - 1) / projection.m[1][1], 1};
    vl::Matrix inverse;
    if (!vl::MatrixInverse(inverse, nullptr, view))
        inverse = vl::MatrixIdentity();
    vl::Vec3 dir = vl::Vec3Normalize(vl::Vec3TransformNormal(q, inverse));
    vl::Vec3 origin{inverse.m[3][0], inverse.m[3][1], inverse.m[3][2]};
    // The ray starts at the near distance rather than at the eye, so hit distances count from
    // there.
    origin += dir * m_nearDistance;
    // OpenGL vertex buffers hold mirrored z, and the ray has to meet the triangles in those
    // coordinates.
    if (m_openGL) {
        origin.z = -origin.z;
        dir.z = -dir.z;
    }
    vl::Matrix worldInverse;
    if (!vl::MatrixInverse(worldInverse, nullptr, world))
        worldInverse = vl::MatrixIdentity();
    record.origin = vl::Vec3TransformCoord(origin, worldInverse);
    record.direction = vl::Vec3TransformNormal(dir, worldInverse);
    // Scene and sky rays measure their hits in the same units, so their distances compare.
    if (!gizmo)
        record.direction = vl::Vec3Normalize(record.direction);
    // Sky rays ignore the items' culled flag and the bounding sphere test in PickItems.
    record.respectCulling = sky ? 0 : 1;
}

// Copies the positions of the current animation frame out of the vertex buffer, in buffer
// coordinates. The list is emptied first, so on a false return it holds no triangles; callers that
// ignore the result then search nothing.
bool W83DScene::ReadFrameTriangles(const W83DRenderItem& item, W83DTriangleIndex::TriangleList& out) const {
    out.clear();
    const int stride = item.Stride(m_openGL);
    if (!item.vertexBuffer || stride == 0 || item.primitive != 4)
        return false;
    const std::uint32_t size = item.vertexBuffer->GetSize();
    void* data = nullptr;
    if (!Succeeded3D(item.vertexBuffer->Lock(0, 0, &data, D3DLOCK_READONLY)) || !data)
        return false;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::size_t faces = 0;
    for (const W83DRenderSubset& s : item.subsets)
        faces += std::size_t(std::max(s.faceCount, 0));
    // The reservation is capped by what the buffer can hold, so a wrong face count in a subset
    // cannot ask for a huge block.
    out.reserve(std::min<std::size_t>(faces, size / std::size_t(3 * stride)));
    for (const W83DRenderSubset& s : item.subsets) {
        for (std::int32_t k = 0; k < s.faceCount; ++k) {
            // 64-bit sums keep large counts from overflowing before the range check. A subset from
            // vertex 30 in a frame that starts at vertex 600 has its third face, k = 2, at vertex
            // 636.
            const std::int64_t v =
                std::int64_t(s.firstVertex) + std::int64_t(item.frameFirstVertex) + 3 * std::int64_t(k);
            if (v < 0 || (v + 3) * stride > std::int64_t(size))
                break;
            W83DTriangleIndex::Triangle t;
            // The position is the first 12 bytes of a vertex; the rest of the stride is skipped.
            for (int c = 0; c < 3; ++c)
                std::memcpy(&t.v[c], bytes + (v + c) * stride, 12);
            // The face number leaves out the frame's offset, so it names the same face in every
            // frame and fits FindSubsetOfFace: firstVertex 30 and k = 2 give face 12.
            t.face = s.firstVertex / 3 + k;
            out.push_back(t);
        }
    }
    item.vertexBuffer->Unlock();
    return true;
}

bool W83DScene::IndexJob::Ready() const {
    // A zero wait only asks for the state. A deferred build reports itself as deferred rather than
    // ready until someone waits for it, which is why StartIndex waits at once in that case.
    return built.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// Compares the buffer's identity, frame start and face count, not its contents. Vertices rewritten
// in the same buffer go unnoticed, so that change needs InvalidateIndex.
bool W83DScene::IndexEntry::Matches(const W83DRenderItem& item) const {
    return job && buffer == item.vertexBuffer.Get() && firstVertex == item.frameFirstVertex &&
           faces == item.faceCount;
}

// Destroying the jobs waits for builds still running, since a future from std::async blocks in its
// destructor.
W83DScene::~W83DScene() = default;

bool W83DScene::WantsIndex(const W83DRenderItem& item) {
    return item.faceCount >= kIndexThreshold && item.vertexBuffer && item.primitive == 4;
}

// Dropping the last holder of an unfinished job would block the caller until the build ends. Such
// jobs are parked in m_retired instead, and PrepareIndexes removes them once they are ready.
void W83DScene::RetireJob(std::shared_ptr<IndexJob> job) {
    if (job && !job->Ready())
        m_retired.push_back(std::move(job));
}

void W83DScene::InvalidateIndexes() {
    for (auto& [key, entry] : m_indexes)
        RetireJob(std::move(entry.job));
    m_indexes.clear();
}

void W83DScene::InvalidateIndex(int layer, std::int32_t item) {
    auto it = m_indexes.find({layer, item});
    if (it == m_indexes.end())
        return;
    RetireJob(std::move(it->second.job));
    m_indexes.erase(it);
}

// Reads the item's triangles here (its buffer is the device's) and builds the index from them, on a
// thread of its own or at once.
W83DScene::IndexEntry& W83DScene::StartIndex(int layer, std::int32_t itemIndex, const W83DRenderItem& item,
                                             bool background) {
    // Creates the entry or reuses the one under this key; a build still running for the old
    // contents is retired before its place is taken.
    IndexEntry& e = m_indexes[{layer, itemIndex}];
    RetireJob(std::move(e.job));
    auto job = std::make_shared<IndexJob>();
    ReadFrameTriangles(item, job->triangles);
    // The boxes are made before the build starts, so a pick can search the triangles by runs while
    // the index is not ready yet.
    if (background)
        W83DTriangleIndex::BoxRuns(job->triangles, job->runs);
    IndexJob* raw = job.get(); // the job outlives its build: its destruction waits for it
    // The build reads the job's triangles from the other thread, so they must stay unchanged until
    // it is done; picks may read them meanwhile. The deferred form runs on this thread, inside the
    // wait below.
    job->built = std::async(background ? std::launch::async : std::launch::deferred,
                            [raw] { raw->index.Build(raw->triangles); });
    if (!background)
        job->built.wait();
    e.job = std::move(job);
    // The key values are taken from the item as it was read, for Matches to compare later.
    e.buffer = item.vertexBuffer.Get();
    e.firstVertex = item.frameFirstVertex;
    e.faces = item.faceCount;
    return e;
}

void W83DScene::PrepareIndexes() {
    // This also lifts the block below: as soon as the last retired build is ready, new ones can
    // start in the same call.
    std::erase_if(m_retired, [](const auto& job) { return job->Ready(); });
    // None is started while a dropped build still runs, and animated items get none: items changing
    // faster than an index is built (moved or animated each frame) are left to the picks.
    if (!m_useSpatialIndex || !m_retired.empty())
        return;
    for (const auto& [layer, items] : m_layers)
        for (std::size_t i = 0; i < items.size(); ++i) {
            const W83DRenderItem& item = items[i];
            if (!WantsIndex(item) || item.frameCount > 1)
                continue;
            auto it = m_indexes.find({layer, std::int32_t(i)});
            if (it == m_indexes.end() || !it->second.Matches(item))
                StartIndex(layer, std::int32_t(i), item, true);
        }
}

// Blocks until the current builds are done. Clearing the retired list waits as well, through the
// destructors of their futures.
void W83DScene::WaitForIndexes() {
    for (auto& [key, entry] : m_indexes)
        if (entry.job)
            entry.job->built.wait();
    m_retired.clear();
}

// Answers in one of three ways: both pointers null when the item is to be searched directly, a job
// still building, or a finished index. With wait set, the answer is never a job still building.
W83DScene::IndexView W83DScene::IndexOf(int layer, std::int32_t itemIndex, const W83DRenderItem& item,
                                        bool wait) {
    if (!m_useSpatialIndex || !WantsIndex(item))
        return {};
    auto it = m_indexes.find({layer, itemIndex});
    // A click does not wait for a build: it starts one and searches the triangles read for it.
    IndexEntry& e = it != m_indexes.end() && it->second.Matches(item)
                        ? it->second
                        : StartIndex(layer, itemIndex, item, !wait);
    IndexJob& job = *e.job;
    if (!wait && !job.Ready())
        return {nullptr, &job};
    // Returns at once for a finished build. It must come before the triangles are freed, because
    // the build thread reads them.
    job.built.wait();
    if (!job.triangles.empty()) { // the index holds its own copy
        job.triangles = {};
        job.runs = {};
    }
    return {&job.index, nullptr};
}

// Gives 0, for no culling, to layers 16 and 26 and to two-sided materials. Other faces get a sign
// that is opposite under OpenGL, where the mirrored z reverses the winding of the triangles. A
// face without a subset or with a material index out of range counts as one-sided.
int W83DScene::CullModeOf(const W83DRenderItem& item, int layer, std::int32_t face) const {
    if (layer == 16 || layer == 26)
        return 0;
    const int subset = item.FindSubsetOfFace(face);
    if (subset >= 0) {
        const std::int32_t m = item.subsets[std::size_t(subset)].material;
        if (m >= 0 && std::size_t(m) < item.materials.size() && item.materials[std::size_t(m)].IsTwoSided())
            return 0;
    }
    return m_openGL ? -1 : 1;
}

void W83DScene::RaycastItem(const W83DRenderItem& item, int layer, std::int32_t itemIndex,
                            W83DPickRecord& record, IndexView view) {
    auto cull = [&](std::int32_t face) { return CullModeOf(item, layer, face); };
    // The search starts from the nearest hit so far, so it can discard anything farther away.
    float distance = record.nearest;
    std::int32_t face = -1;
    bool hit = false;
    if (view.index) {
        hit = view.index->Raycast(record.origin, record.direction, cull, distance, face);
    } else if (view.building) {
        hit = W83DTriangleIndex::RaycastInOrder(view.building->triangles, view.building->runs, record.origin,
                                                record.direction, cull, distance, face);
    } else {
        // Small items and scenes without indexes are read from the vertex buffer for this ray
        // alone; the empty run list means no boxes to skip by.
        W83DTriangleIndex::TriangleList triangles;
        ReadFrameTriangles(item, triangles);
        hit = W83DTriangleIndex::RaycastInOrder(triangles, {}, record.origin, record.direction, cull,
                                                distance, face);
    }
    // The record changes as a whole or not at all, so layer, item and face belong to the same hit.
    if (hit && distance < record.nearest) {
        record.nearest = distance;
        record.layer = layer;
        record.item = itemIndex;
        record.face = face;
    }
}

// Casts the record's ray at a list of items, putting the cheap tests before the triangles. The
// record carries the nearest hit from call to call, which is how several layers compete for one
// click.
void W83DScene::PickItems(const std::vector<W83DRenderItem>& items, const std::vector<std::int32_t>* only,
                          int layer, W83DPickRecord& record, bool waitForIndex) {
    const bool isSelectedLayer = layer == m_selectedLayer;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const W83DRenderItem& item = items[i];
        const std::int32_t index = std::int32_t(i);
        // The list has to be in ascending order for the binary search; GetFloorPosition fills it
        // that way.
        if (only && !std::binary_search(only->begin(), only->end(), index))
            continue;
        if (record.respectCulling && item.culled)
            continue;
        // While only the selection is shown, unselected items of that layer cannot be picked. An
        // empty selection turns this filter off.
        if (m_showOnlySelected && isSelectedLayer && !m_selectedItems.empty() &&
            std::find(m_selectedItems.begin(), m_selectedItems.end(), index) == m_selectedItems.end())
            continue;
        if (!item.vertexBuffer || item.primitive != 4 || item.frameCount <= 0)
            continue;
        vl::Vec3 centre = item.center;
        if (m_openGL)
            centre.z = -centre.z;
        // A radius of 0, or of a million and more, is not used as a bounding sphere; such an item
        // goes on to its triangles without either distance test.
        const bool bounded = item.radius > 0 && item.radius < 1000000.0f;
        if (m_culling && !IsSkyLayer(layer) && bounded &&
            m_farDistance < vl::Vec3Length(centre - m_eye) - item.radius)
            continue;
        // A ray that misses the sphere skips the faces but still tries the emitters below. With
        // radius 5, a line passing the centre at distance 6 skips them.
        const bool skipFaces = record.respectCulling && bounded &&
                               DistanceToLine(centre, record.origin, record.direction) > item.radius;
        if (!skipFaces)
            RaycastItem(item, layer, index, record, IndexOf(layer, index, item, waitForIndex));
        if (!m_skyAtEye)
            for (const W83DParticleEmitter& e : item.emitters) {
                float d = 0;
                if (e.PickParticle(record.origin, record.direction, d) && d < record.nearest) {
                    record.nearest = d;
                    record.layer = layer;
                    record.item = index;
                    // Particles have no face number; -1 makes ToggleFaceSelection leave the faces
                    // alone.
                    record.face = -1;
                }
            }
    }
}

void W83DScene::PickInLayer(int layer, W83DPickRecord& record) {
    if (!IsLayerVisible(layer))
        return;
    auto it = m_layers.find(layer);
    if (it == m_layers.end() || it->second.empty())
        return;
    // Passing false keeps a click from waiting for an index that is still being built.
    PickItems(it->second, nullptr, layer, record, false);
}

// Finds the nearest face group under the ray and returns its number, or -1. It lowers
// record.nearest but leaves layer, item and face alone, as marks are not items.
int W83DScene::PickFaceGroup(const std::vector<W83DFaceGroup>& groups, const W83DRenderItem& model,
                             W83DPickRecord& record) const {
    int result = -1;
    const int cull = m_openGL ? -1 : 1;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const W83DFaceGroup& group = groups[g];
        if (!group.vertexBuffer || group.faceCount <= 0)
            continue;
        const std::uint32_t size = group.vertexBuffer->GetSize();
        // Animated groups hold their frames one after another: with 12 faces per frame, frame 2
        // starts at vertex 72. Other groups have a single frame at 0.
        const std::int64_t first =
            group.animated ? std::int64_t(group.faceCount) * 3 * model.currentFrame : 0;
        void* data = nullptr;
        if (!Succeeded3D(group.vertexBuffer->Lock(0, 0, &data, D3DLOCK_READONLY)) || !data)
            continue;
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        for (std::int32_t k = 0; k < group.faceCount; ++k) {
            const std::int64_t v = first + 3 * std::int64_t(k);
            // Vertices here are 20 bytes with the position first. The loop ends at the first
            // triangle that would reach past the buffer.
            if ((v + 3) * 20 > std::int64_t(size))
                break;
            vl::Vec3 p[3];
            for (int c = 0; c < 3; ++c)
                std::memcpy(&p[c], bytes + (v + c) * 20, 12);
            float d = 0;
            if (RayTriangleIntersect(record.origin, record.direction, p[0], p[1], p[2], cull, d) &&
                d < record.nearest) {
                record.nearest = d;
                result = int(g);
            }
        }
        group.vertexBuffer->Unlock();
    }
    return result;
}

void W83DScene::Pick(vl::Vec2 point, bool ctrl, bool shift) {
    if (!(m_flags & kFlagSelect))
        return;
    W83DPickRecord record;
    GetPickRay(point, record, false, false);
    int a = -1, b = -1;
    const auto& models = Layer(kLayerModel);
    if (models.size() == 1 && (m_flags & kFlagFaceGroups)) {
        // The marks of the second list (light spheres) go before those of the first (particle boxes),
        // also where a sphere sits inside a box whose near side the ray meets first.
        W83DPickRecord marks = record;
        // The second list works on a copy, so each list finds its nearest mark without being
        // limited by the other.
        b = PickFaceGroup(m_faceGroupsB, models[0], marks);
        a = PickFaceGroup(m_faceGroupsA, models[0], record);
        if (b >= 0) {
            a = -1;
            record.nearest = marks.nearest;
        }
    }
    for (int layer : kPickOrder)
        PickInLayer(layer, record);
    // The copy hands over the nearest scene hit, so a sky item has to beat it; GetPickRay then
    // replaces the ray and the culling flag only.
    W83DPickRecord sky = record;
    GetPickRay(point, sky, false, true);
    for (int layer : kSkyOrder)
        PickInLayer(layer, sky);
    // If no sky item was nearer, the three values are unchanged and the scene hit stands.
    if (sky.item != record.item || sky.layer != record.layer || sky.nearest != record.nearest) {
        record.nearest = sky.nearest;
        record.layer = sky.layer;
        record.item = sky.item;
        record.face = sky.face;
    }
    ApplyPick(record, ctrl, shift, a, b);
}

void W83DScene::NotifySelection() {
    if (!m_callback)
        return;
    // The selected items are put in ascending order without duplicates before they are handed out.
    // Without a callback this step is skipped, so other code cannot count on sorted items.
    SortUnique(m_selectedItems);
    // The record points at the scene's own lists rather than copies.
    W83DSelectionRecord selection{&m_selectedItems, m_selectedLayer, &m_selectedFaces};
    Notify(kNoticeSelection, &selection, 0);
}

void W83DScene::NotifyGroupPick(int groupA, int groupB) {
    if (groupA != -1)
        Notify(kNoticeGroupAPicked, nullptr, groupA);
    else
        Notify(kNoticeGroupBPicked, nullptr, groupB);
}

void W83DScene::ApplyPick(W83DPickRecord& record, bool ctrl, bool shift, int groupA, int groupB) {
    // A picked mark wins over an item, even one that is nearer. Setting the item to -1 keeps the
    // item selection as it was and suppresses its notice.
    if (groupA != -1 || groupB != -1) {
        NotifyGroupPick(groupA, groupB);
        m_selectedGroupA = groupA;
        m_selectedGroupB = groupB;
        record.item = -1;
    } else if (record.item >= 0 && record.layer == m_selectedLayer) {
        // A click on the one selected item works on its faces; a plain click starts the face list
        // afresh.
        const bool one = m_selectedItems.size() == 1 && m_selectedItems[0] == record.item;
        if (one) {
            if (!ctrl && !shift)
                m_selectedFaces.clear();
            ToggleFaceSelection(ctrl, shift, record.face);
        } else if (!ctrl && !shift) {
            m_selectedItems = {record.item};
            m_selectedFaces.clear();
            ToggleFaceSelection(ctrl, shift, record.face);
        } else if (IsMultiSelectLayer(record.layer)) {
            auto it = std::find(m_selectedItems.begin(), m_selectedItems.end(), record.item);
            if (it == m_selectedItems.end())
                m_selectedItems.push_back(record.item);
            else if (!shift)
                m_selectedItems.erase(it);
            m_selectedFaces.clear();
        }
    } else if (record.item >= 0) {
        // Ctrl does not reach into another layer: the hit is dropped and no notice is sent. A
        // plain click moves the selection to the hit's layer.
        if (ctrl) {
            record.item = -1;
        } else {
            if (!shift) {
                m_selectedLayer = record.layer;
                m_selectedItems = {record.item};
                m_selectedFaces.clear();
            }
            ToggleFaceSelection(ctrl, shift, record.face);
        }
    }
    // A click on nothing also arrives here with -1: the selection stays, and only the redraw
    // follows.
    if (record.item >= 0)
        NotifySelection();
    Render();
}

// Adds a face, or with a modifier treats one already selected: ctrl takes it out, shift keeps it.
// Without a modifier it adds without looking for duplicates, so callers clear the list first.
void W83DScene::ToggleFaceSelection(bool ctrl, bool shift, std::int32_t face) {
    if (face < 0 || !IsFaceSelectionLayer(m_selectedLayer))
        return;
    if (m_selectedLayer == 22) {
        // Layer 22 is selected in blocks of 22 faces: face 50 gives block 44, which covers faces
        // 44 to 65.
        const std::int32_t block = face - face % 22;
        if (ctrl || shift) {
            for (std::size_t i = 0; i < m_selectedFaces.size(); ++i) {
                if (m_selectedFaces[i] != block)
                    continue;
                if (shift)
                    return;
                if (m_selectedFaces.size() > 22) {
                    // Erasing 22 entries in one go relies on a block being stored as a contiguous
                    // run that begins with its first face, as the loop below appends it.
                    m_selectedFaces.erase(m_selectedFaces.begin() + std::ptrdiff_t(i),
                                          m_selectedFaces.begin() +
                                              std::ptrdiff_t(std::min(i + 22, m_selectedFaces.size())));
                    return;
                }
                break;
            }
        }
        for (std::int32_t f = block; f < block + 22; ++f)
            m_selectedFaces.push_back(f);
        return;
    }
    if (ctrl || shift) {
        auto it = std::find(m_selectedFaces.begin(), m_selectedFaces.end(), face);
        if (it != m_selectedFaces.end()) {
            // Ctrl leaves the last selected face in place, so it cannot empty the list.
            if (ctrl && !shift && m_selectedFaces.size() >= 2)
                m_selectedFaces.erase(it);
            return;
        }
    }
    m_selectedFaces.push_back(face);
}

void W83DScene::SelectInRectangle(vl::Vec2 start, vl::Vec2 current, bool ctrl, bool shift) {
    if (!(m_flags & kFlagSelect)) {
        Render();
        return;
    }
    // Sorting the coordinates makes the result the same whichever way the rectangle was dragged.
    const float x0 = std::min(start.x, current.x), x1 = std::max(start.x, current.x);
    const float y0 = std::min(start.y, current.y), y1 = std::max(start.y, current.y);
    const vl::Vec2 corners[4] = {{x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
    vl::Vec3 N[4], F[4];
    for (int i = 0; i < 4; ++i) {
        W83DPickRecord r;
        GetPickRay(corners[i], r, false, false);
        // The four corner rays span the volume. Near corners are the ray origins; far ones lie the
        // far distance along the rays, whose directions have length 1.
        N[i] = r.origin;
        F[i] = r.origin + r.direction * m_farDistance;
        // Mirrors the corners back from buffer to scene coordinates, where the items' centres and
        // the eye are.
        if (m_openGL) {
            N[i].z = -N[i].z;
            F[i].z = -F[i].z;
        }
    }
    vl::Plane planes[6] = {vl::PlaneFromPoints(N[0], N[1], N[3]), vl::PlaneFromPoints(F[0], F[2], F[1]),
                           vl::PlaneFromPoints(N[0], F[3], F[0]), vl::PlaneFromPoints(F[1], F[2], N[1]),
                           vl::PlaneFromPoints(N[2], F[2], F[3]), vl::PlaneFromPoints(F[1], N[0], F[0])};
    // With normals of length 1 the plane values are real distances, which the tests compare with
    // bounding radii and with the 0.001 margin.
    for (vl::Plane& p : planes)
        p = vl::PlaneNormalize(p);
    // Make every normal point into the volume whatever the handedness of the view.
    vl::Vec3 middle;
    for (int i = 0; i < 4; ++i)
        middle += N[i] + F[i];
    middle = middle / 8.0f;
    // The mean of the eight corners lies inside the volume, so a plane that gives it a negative
    // value, say -5, is turned round and then gives 5.
    for (vl::Plane& p : planes)
        if (vl::PlaneDotCoord(p, middle) < 0)
            p = {-p.a, -p.b, -p.c, -p.d};
    const vl::Vec3 volume[8] = {N[0], N[1], N[2], N[3], F[0], F[1], F[2], F[3]};
    bool changed = false;
    if (m_selectedLayer != 0) {
        if (IsMultiSelectLayer(m_selectedLayer)) {
            // A plain drag replaces the selection. Clearing counts as a change, so a rectangle
            // over nothing deselects and still sends a notice.
            if (!ctrl && !shift && !m_selectedItems.empty()) {
                m_selectedItems.clear();
                changed = true;
            }
            // The call stands before the "or" so that it runs even when changed is already true.
            changed = SelectItemsInFrustum(planes, volume, ctrl, shift) || changed;
        } else if (IsFaceSelectionLayer(m_selectedLayer) && !m_selectedItems.empty()) {
            if (!ctrl && !shift && !m_selectedFaces.empty()) {
                m_selectedFaces.clear();
                changed = true;
            }
            changed = SelectFacesInFrustum(planes, volume, ctrl, shift) || changed;
        }
    }
    if (changed)
        NotifySelection();
    Render();
}

bool W83DScene::SelectItemsInFrustum(const vl::Plane planes[6], const vl::Vec3 corners[8], bool ctrl,
                                     bool shift) {
    bool changed = false;
    const auto& items = Layer(m_selectedLayer);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const W83DRenderItem& item = items[i];
        // Sorts the sphere against the six planes: with radius 2 a centre at -1.5 crosses a plane
        // and one at -3 lies wholly outside it. A single plane that has the sphere outside rules
        // the item out.
        int inside = 0, crossing = 0;
        for (int p = 0; p < 6; ++p) {
            const float d = vl::PlaneDotCoord(planes[p], item.center);
            if (d >= 0)
                ++inside;
            else if (d >= -item.radius)
                ++crossing;
        }
        if (inside + crossing < 6)
            continue;
        // A centre inside all six planes selects the item without looking at its triangles.
        // Spheres that only cross a plane need the exact test.
        bool hit = inside == 6;
        if (!hit) {
            W83DTriangleIndex::TriangleList triangles;
            ReadFrameTriangles(item, triangles);
            for (auto& t : triangles)
                for (vl::Vec3& v : t.v)
                    if (m_openGL)
                        v.z = -v.z;
            for (const auto& t : triangles)
                for (const vl::Vec3& v : t.v)
                    if (!hit && IsPointInsidePlanes(v, planes, 0.0f))
                        hit = true;
            // Catches large triangles that pass through the volume with all their corners outside
            // it.
            for (const auto& t : triangles)
                if (!hit && TriangleCrossesFrustumSides(t.v[0], t.v[1], t.v[2], corners, 0.001f))
                    hit = true;
        }
        if (!hit)
            continue;
        const std::int32_t index = std::int32_t(i);
        auto it = std::find(m_selectedItems.begin(), m_selectedItems.end(), index);
        if (it == m_selectedItems.end()) {
            m_selectedItems.push_back(index);
            SortUnique(m_selectedItems);
            changed = true;
        } else if (ctrl && !shift) {
            m_selectedItems.erase(it);
            changed = true;
        }
    }
    return changed;
}

bool W83DScene::SelectFacesInFrustum(const vl::Plane planes[6], const vl::Vec3 corners[8], bool ctrl,
                                     bool shift) {
    auto& items = Layer(m_selectedLayer);
    // Faces are selected on the first selected item only, and its number is checked because the
    // layer may have become shorter.
    if (m_selectedItems.empty() || m_selectedItems[0] < 0 || std::size_t(m_selectedItems[0]) >= items.size())
        return false;
    const W83DRenderItem& item = items[std::size_t(m_selectedItems[0])];
    // The item's sphere must reach the inner side of every plane, or none of its faces can be hit.
    for (int p = 0; p < 6; ++p)
        if (vl::PlaneDotCoord(planes[p], item.center) <= -item.radius)
            return false;
    std::vector<std::int32_t> hits;
    auto test = [&](const W83DTriangleIndex::Triangle& tri, bool inside) {
        vl::Vec3 v[3] = {tri.v[0], tri.v[1], tri.v[2]};
        if (m_openGL)
            for (vl::Vec3& p : v)
                p.z = -p.z;
        // Unless back faces are wanted, a triangle counts only when its normal points towards the
        // eye. Seen exactly edge-on the product is 0 and it is dropped.
        if (!m_selectBackFaces) {
            const vl::Vec3 n = vl::Vec3Cross(v[1] - v[0], v[2] - v[0]);
            const vl::Vec3 c = (v[0] + v[1] + v[2]) / 3.0f;
            if (vl::Vec3Dot(n, m_eye - c) <= 0)
                return;
        }
        // When the index reports a triangle as inside, the point and crossing tests are skipped.
        if (inside || IsPointInsidePlanes(v[0], planes, 0.001f) ||
            IsPointInsidePlanes(v[1], planes, 0.001f) || IsPointInsidePlanes(v[2], planes, 0.001f) ||
            TriangleCrossesFrustumSides(v[0], v[1], v[2], corners, 0.001f))
            hits.push_back(tri.face);
    };
    // The index holds buffer coordinates, which under OpenGL are mirrored against the planes, so
    // that case reads the triangles directly. Small items give a null index and take the same way.
    const W83DTriangleIndex* index =
        m_openGL ? nullptr : IndexOf(m_selectedLayer, m_selectedItems[0], item, true).index;
    if (index) {
        index->Frustum(planes, test);
        // The faces are toggled in ascending order, whatever order the index visits them in.
        std::sort(hits.begin(), hits.end());
    } else {
        W83DTriangleIndex::TriangleList triangles;
        ReadFrameTriangles(item, triangles);
        for (const auto& t : triangles)
            test(t, false);
    }
    for (std::int32_t f : hits)
        ToggleFaceSelection(ctrl, shift, f);
    return !hits.empty();
}

bool W83DScene::GetFloorPosition(std::int32_t index, vl::Vec3& out) {
    if (!IsLayerVisible(kLayerTerrain) || m_selectedLayer == 0 || !IsLayerVisible(m_selectedLayer))
        return false;
    auto& items = Layer(m_selectedLayer);
    if (index < 0 || std::size_t(index) >= items.size())
        return false;
    const W83DRenderItem& item = items[std::size_t(index)];
    // Set before the searches, so from here on the result holds the unchanged position unless a
    // height is found.
    out = item.position;
    const auto& terrain = Layer(kLayerTerrain);
    std::vector<std::int32_t> candidates;
    for (std::size_t t = 0; t < terrain.size(); ++t) {
        const float dx = terrain[t].center.x - item.center.x, dz = terrain[t].center.z - item.center.z;
        // Keeps terrain items whose bounding circle, seen from above, meets the item's: with radii
        // 3 and 10 the centres may be up to 13 apart.
        if (std::sqrt(dx * dx + dz * dz) <= item.radius + terrain[t].radius)
            candidates.push_back(std::int32_t(t));
    }
    // With no terrain near, the item stays where it is and this counts as success.
    if (candidates.empty())
        return true;
    // Casts straight down from a scene position and gives the distance to the terrain. Culling is
    // off, so terrain outside the current view can be hit, and z is mirrored here to suit the
    // buffers.
    auto castDown = [&](vl::Vec3 from, float& t) {
        W83DPickRecord r;
        r.origin = from;
        if (m_openGL)
            r.origin.z = -r.origin.z;
        r.direction = {0, -1, 0};
        r.respectCulling = 0;
        PickItems(terrain, &candidates, kLayerTerrain, r);
        t = r.nearest;
        return r.item >= 0;
    };
    const int layer = m_selectedLayer;
    if (layer == 13 || layer == 14 || layer == 16 || layer == 19 || layer == 21) {
        float t = 0;
        if (!castDown(item.position, t))
            return false;
        // These layers rest on their position alone, a little above the ground: from y = 10 with
        // terrain 4 below, the result is 6.001.
        out.y = item.position.y - t + 0.001f;
        return true;
    }
    // Rest the entity's lowest point (its vertices and edge midpoints) on the terrain.
    W83DTriangleIndex::TriangleList triangles;
    W83DRenderItem firstFrame = item;
    // Measuring the first frame makes the result independent of where the animation stands.
    firstFrame.frameFirstVertex = 0;
    if (!ReadFrameTriangles(firstFrame, triangles) || triangles.empty())
        return true;
    std::vector<vl::Vec3> points;
    float top = -3.4e38f;
    for (auto& t : triangles)
        for (int c = 0; c < 3; ++c) {
            vl::Vec3 v = t.v[c];
            // Back to scene coordinates, because castDown mirrors z itself.
            if (m_openGL)
                v.z = -v.z;
            t.v[c] = v;
            top = std::max(top, v.y);
        }
    for (const auto& t : triangles)
        for (int c = 0; c < 3; ++c) {
            points.push_back(t.v[c]);
            points.push_back((t.v[c] + t.v[(c + 1) % 3]) * 0.5f);
        }
    // Neighbouring triangles share corners and edges; sorting brings equal points together so that
    // unique can remove them, which saves a cast for each.
    std::sort(points.begin(), points.end(),
              [](vl::Vec3 a, vl::Vec3 b) { return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z); });
    points.erase(std::unique(points.begin(), points.end()), points.end());
    float drop = 1e9f;
    bool any = false;
    for (const vl::Vec3& p : points) {
        float t = 0;
        // Every cast starts at the item's highest y, so points already below the ground still find
        // it. With top 10, a point at 4 and terrain at 1, t is 9 and the gap is 9 - 6 = 3.
        if (castDown({p.x, top, p.z}, t)) {
            // The smallest gap wins, so no tested point ends up below the ground it hit. A point
            // at 0 over terrain at 1 gives -1, and the item is raised by 1.
            drop = std::min(drop, t - (top - p.y));
            any = true;
        }
    }
    if (!any)
        return false;
    out.y = item.position.y - drop;
    return true;
}

void W83DScene::SetGizmo(vl::Vec3 position, float angle, vl::Vec3 axis, vl::Vec3 scale, int mode,
                         std::uint8_t allowed) {
    if (!(m_flags & kFlagGizmo))
        return;
    m_gizmos.Set(m_device, m_openGL, position, angle, axis, scale, mode, allowed);
}

bool W83DScene::PickGizmoAxis(vl::Vec2 point) {
    W83DRenderItem* item = m_gizmos.Current();
    if (!item || !item->vertexBuffer)
        return false;
    W83DPickRecord record;
    GetPickRay(point, record, true, false);
    std::vector<W83DRenderItem> one;
    // PickItems wants a list, so the gizmo's item is copied into one; the copy shares the vertex
    // buffer.
    one.push_back(*item);
    const bool culledBefore = m_culling, indexBefore = m_useSpatialIndex;
    // These members steer PickItems and are changed for this one call, then put back before any
    // return.
    m_culling = false;
    m_useSpatialIndex = false; // the scale gizmo's arms are rewritten in place
    const int saveLayer = m_selectedLayer;
    // The gizmo is searched as layer 0. With -1 that cannot match the selected layer, so the
    // filter for showing only the selection does not hide it.
    m_selectedLayer = -1;
    PickItems(one, nullptr, 0, record);
    m_selectedLayer = saveLayer;
    m_culling = culledBefore;
    m_useSpatialIndex = indexBefore;
    if (record.item < 0)
        return false;
    // The face number tells the gizmos which part was hit.
    return m_gizmos.ApplyHit(record.face);
}
