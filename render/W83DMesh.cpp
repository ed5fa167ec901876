/*
 * Holds a mesh as one raw block of vertices, frame after frame with three corners a face in the
 * loaders, and fills it from level, preview, model and monster data. The vertex format fixes the
 * stride, so each loader sets it after Clear and before AllocVertices. Loaders then clamp material
 * indices where they get a material count, and compute the bounds last. Monster models first
 * become a scaled W8Model, which supplies both the mesh and the tracks their particle emitters
 * follow. The editing methods go through the same stride and touch only the position at the start
 * of each vertex.
 */
#include "render/W83DMesh.h"

#include "render/W83DDevice.h"
#include "w8/geometry/UnitScale.h"
#include "w8/geometry/VectorHelpers.h"
#include "w8/geometry/W8LevelMesh.h"
#include "w8/geometry/W8Transform.h"
#include "w8/models/W8Model.h"
#include "w8/models/W8MonModel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

W83DMesh& W83DMesh::operator=(const W83DMesh& o) {
    // Without this test, assigning a mesh to itself would clear the data it is about to take over.
    if (this == &o)
        return *this;
    Clear();
    primitive = o.primitive;
    faceMaterials = o.faceMaterials;
    faceMaterialPairs = o.faceMaterialPairs;
    vertices.Assign(o.vertices);
    vertexCount = o.vertexCount;
    vertexFormat = o.vertexFormat;
    frameTime = o.frameTime;
    frameCount = o.frameCount;
    animMode = o.animMode;
    radius = o.radius;
    position = o.position;
    centre = o.centre;
    emitters = o.emitters;
    return *this;
}

// Leaves vertexFormat, position and centre as they were, so a loader must set the format itself
// before allocating.
void W83DMesh::Clear() {
    faceMaterials.clear();
    faceMaterialPairs.clear();
    emitters.clear();
    vertices.Release();
    vertexCount = 0;
    primitive = 4;
    frameCount = 1;
    animMode = 1;
    frameTime = 0;
    radius = 0;
}

int W83DMesh::GetVertexStride() const {
    return VertexStride(std::uint32_t(vertexFormat), false);
}

// Replaces the old vertices with n zeroed ones; a negative n counts as 0. At least one byte is
// requested, so an empty mesh still gets a block and a null result means that allocation failed,
// in which case vertexCount is 0.
std::uint8_t* W83DMesh::AllocVertices(std::int32_t n) {
    n = std::max(n, 0);
    const std::size_t bytes = std::size_t(n) * std::size_t(GetVertexStride());
    auto* block = static_cast<std::uint8_t*>(std::calloc(bytes ? bytes : 1, 1));
    vertices.Reset(block);
    vertexCount = block ? n : 0;
    return vertices.Data();
}

// Returns the start of the whole block, not of the new part, which follows the old vertices and is
// zeroed. When allocation fails the old data comes back and vertexCount stays the same, so compare
// the count to tell. With a stride of 24, adding 3 to 6 vertices copies 144 bytes into a block of
// 216.
std::uint8_t* W83DMesh::AddVertices(std::int32_t n) {
    n = std::max(n, 0);
    const std::size_t stride = std::size_t(GetVertexStride());
    const std::size_t oldBytes = std::size_t(vertexCount) * stride;
    const std::size_t bytes = oldBytes + std::size_t(n) * stride;
    auto* block = static_cast<std::uint8_t*>(std::calloc(bytes ? bytes : 1, 1));
    if (!block)
        return vertices.Data();
    // Must happen before Reset, which puts the new block in place of the old one.
    if (oldBytes && vertices.Data())
        std::memcpy(block, vertices.Data(), oldBytes);
    vertices.Reset(block);
    vertexCount += n;
    return vertices.Data();
}

// Hands f each position of every frame by reference and writes it back. The copies through memcpy
// avoid relying on the raw block's alignment, and the bytes after the first 12 of each vertex stay
// as they are.
template <class F> void W83DMesh::ForEachPosition(F f) {
    const int stride = GetVertexStride();
    std::uint8_t* data = vertices.Data();
    if (stride == 0 || !data)
        return;
    for (std::int32_t i = 0; i < vertexCount; ++i) {
        vl::Vec3 p;
        std::memcpy(&p, data + std::size_t(i) * std::size_t(stride), 12);
        f(p);
        std::memcpy(data + std::size_t(i) * std::size_t(stride), &p, 12);
    }
}

// An index out of range, a missing block or a zero stride gives a default vector, not a failure.
vl::Vec3 W83DMesh::VertexPosition(std::int32_t i) const {
    vl::Vec3 p;
    const int stride = GetVertexStride();
    if (stride && vertices.Data() && i >= 0 && i < vertexCount)
        std::memcpy(&p, vertices.Data() + std::size_t(i) * std::size_t(stride), 12);
    return p;
}

// The centre is the middle of the bounding box over all frames and extra points, and the radius
// reaches the farthest of them. Points (0,0,0), (4,0,0) and (0,2,0) give centre (2,1,0) and a
// radius of about 2.236.
void W83DMesh::ComputeBounds(const vl::Vec3* extra, std::int32_t extraCount) {
    const int stride = GetVertexStride();
    const std::int32_t own = stride && vertices.Data() ? vertexCount : 0;
    // Without own vertices the extra points are ignored too, and centre keeps its earlier value.
    if (own == 0) {
        radius = 0;
        return;
    }
    vl::Vec3 lo = VertexPosition(0), hi = lo;
    auto grow = [&](vl::Vec3 p) {
        lo = vl::Vec3Minimize(lo, p);
        hi = vl::Vec3Maximize(hi, p);
    };
    for (std::int32_t i = 0; i < own; ++i)
        grow(VertexPosition(i));
    for (std::int32_t i = 0; extra && i < extraCount; ++i)
        grow(extra[i]);
    centre = (lo + hi) * 0.5f;
    float r2 = 0;
    // A second pass is needed because the centre is known only after the box is complete. Squared
    // lengths are compared, so one root at the end is enough.
    for (std::int32_t i = 0; i < own; ++i)
        r2 = std::max(r2, vl::Vec3LengthSq(VertexPosition(i) - centre));
    for (std::int32_t i = 0; extra && i < extraCount; ++i)
        r2 = std::max(r2, vl::Vec3LengthSq(extra[i] - centre));
    radius = std::sqrt(r2);
}

// Moves the vertices only; position and centre stay.
void W83DMesh::AddOffset(vl::Vec3 offset) {
    ForEachPosition([&](vl::Vec3& p) { p += offset; });
}

// Moves position and centre along with the vertices, so the stored bounds still fit. The radius
// does not change under a shift.
void W83DMesh::RemoveOffset(vl::Vec3 offset) {
    ForEachPosition([&](vl::Vec3& p) { p -= offset; });
    position -= offset;
    centre -= offset;
}

// A mesh uses either single materials or pairs; pairs count as soon as there is one.
std::int32_t W83DMesh::FaceCount() const {
    return std::int32_t(faceMaterialPairs.empty() ? faceMaterials.size() : faceMaterialPairs.size());
}

// The lower limit of 1 keeps a frame count of 0 from dividing by zero.
std::int32_t W83DMesh::VerticesPerFrame() const {
    return vertexCount / std::max<std::int32_t>(frameCount, 1);
}

// Checks that faces, frames and vertices agree: 10 triangles in 4 frames need exactly 120
// vertices. The product is taken in 64 bits so that large counts cannot wrap into a false match.
bool W83DMesh::IsConsistent() const {
    if (frameCount < 1 || GetVertexStride() == 0)
        return false;
    const std::int64_t perFace = primitive == 4 ? 3 : 2;
    return std::int64_t(vertexCount) == std::int64_t(FaceCount()) * perFace * frameCount &&
           (vertexCount == 0 || vertices.Data());
}

// An index at or above the limit falls back to 0. With no materials at all, every index becomes 0.
void W83DMesh::ClampFaceMaterials(std::size_t materialCount) {
    const std::size_t limit = std::min<std::size_t>(materialCount, kMaxMaterials);
    for (std::uint16_t& m : faceMaterials)
        if (m >= limit)
            m = 0;
    for (auto& pair : faceMaterialPairs)
        for (std::uint16_t& m : pair)
            if (m >= limit)
                m = 0;
}

// With frame >= 0, that frame's transform goes to the first vertex block, which suits a mesh
// holding a single frame; a frame past the list changes nothing. With a negative frame, block i
// gets transform i until either runs out. The points are changed in place, so a second call adds
// to the first, and the bounds are not recomputed here.
void W83DMesh::ApplyFrameTransforms(std::span<const W8Transform> transforms, std::int32_t frame) {
    const int stride = GetVertexStride();
    if (transforms.empty() || stride == 0 || !vertices.Data())
        return;
    const std::int32_t perFrame = VerticesPerFrame();
    auto apply = [&](std::int32_t block, const W8Transform& t) {
        // The second test stops at the real end of the vertices should the block reach past it.
        for (std::int32_t i = block * perFrame; i < (block + 1) * perFrame && i < vertexCount; ++i) {
            vl::Vec3 p = VertexPosition(i);
            TransformVertices(&p, &p + 1, t, kApplyScale | kApplyRotation | kApplyShift);
            std::memcpy(vertices.Data() + std::size_t(i) * std::size_t(stride), &p, 12);
        }
    };
    if (frame >= 0) {
        if (std::size_t(frame) < transforms.size())
            apply(0, transforms[std::size_t(frame)]);
        return;
    }
    for (std::int32_t i = 0; i < frameCount && std::size_t(i) < transforms.size(); ++i)
        apply(i, transforms[std::size_t(i)]);
}

// Turns a flat textured mesh about its centre in two steps: first so that its first triangle's
// normal points at the target, then a turn that levels its horizontal edge.
void W83DMesh::FaceTowards(vl::Vec3 target) {
    if (vertexFormat != std::int32_t(kFvfXyzTex) || vertexCount < 3 || !vertices.Data())
        return;
    const vl::Vec3 n = TrianglePlaneNormal(VertexPosition(0), VertexPosition(1), VertexPosition(2));
    const vl::Vec3 d = vl::Vec3Normalize(target - centre);
    // A degenerate first triangle or a target at the centre gives no direction to turn to.
    if (vl::Vec3LengthSq(n) == 0 || vl::Vec3LengthSq(d) == 0)
        return;
    vl::Vec3 axis;
    float angle = 0;
    AxisAngleBetweenVectors(n, d, axis, angle);
    if (vl::Vec3LengthSq(axis) > 0) {
        const vl::Matrix m1 = RotationBetweenVectors(n, d, centre);
        ForEachPosition([&](vl::Vec3& p) { p = vl::Vec3TransformCoord(p, m1); });
    } else {
        axis = {};
        angle = 0;
    }
    // Follows where the first turn took the mesh's own x axis, so the second can tell how far it
    // is from level.
    vl::Vec3 x1{1, 0, 0};
    if (vl::Vec3LengthSq(axis) > 0)
        RotateVectorAxisAngle(axis, angle, x1);
    // Taken again from the vertices, which the first turn may have moved.
    const vl::Vec3 n1 = TrianglePlaneNormal(VertexPosition(0), VertexPosition(1), VertexPosition(2));
    // The horizontal direction lying in the face. A normal of (0,0,1) gives (1,0,0), so a face in
    // the x-y plane that already looks along +z needs no second turn.
    const vl::Vec3 h = vl::Vec3Normalize(vl::Vec3Cross({0, 1, 0}, n1));
    if (vl::Vec3LengthSq(h) == 0)
        return; // the face looks straight up or down: no horizontal to align with
    vl::Vec3 axis2;
    float angle2 = 0;
    AxisAngleBetweenVectors(x1, h, axis2, angle2);
    if (vl::Vec3LengthSq(axis2) == 0)
        return;
    // When the face was built in the x-y plane, x1 and h are both perpendicular to its normal, so
    // this turn only rolls it and the facing from the first step is kept.
    const vl::Matrix m2 = RotationBetweenVectors(x1, h, centre);
    ForEachPosition([&](vl::Vec3& p) { p = vl::Vec3TransformCoord(p, m2); });
}

void MeshFromRenderMesh(W83DMesh& mesh, const W8RenderMesh& source) {
    mesh.Clear();
    mesh.vertexFormat = std::int32_t(kFvfXyzColourTex);
    // Takes whole faces that have both an attribute and three vertices: 10 attributes with 27
    // vertices give 9 faces.
    const std::size_t faces = std::min(source.attributes.size(), source.vertices.size() / 3);
    mesh.faceMaterialPairs.assign(source.attributes.begin(),
                                  source.attributes.begin() + std::ptrdiff_t(faces));
    std::uint8_t* out = mesh.AllocVertices(std::int32_t(faces * 3));
    // Each vertex takes 24 bytes: position at 0, colour at 12, u at 16 and v at 20. The loop does
    // not run if allocation failed.
    for (std::size_t i = 0; out && i < faces * 3; ++i) {
        const W8RenderVertex& v = source.vertices[i];
        std::memcpy(out + i * 24, &v.position, 12);
        std::memcpy(out + i * 24 + 12, &v.colour, 4);
        std::memcpy(out + i * 24 + 16, &v.u, 4);
        std::memcpy(out + i * 24 + 20, &v.v, 4);
    }
    mesh.position = source.position;
    mesh.ComputeBounds();
}

void MeshFromPreviewMesh(W83DMesh& mesh, const W8PreviewMesh& source, std::size_t materialCount) {
    mesh.Clear();
    mesh.vertexFormat = std::int32_t(kFvfXyzTex);
    const std::int32_t frames = std::max<std::int32_t>(source.frameCount, 1);
    const std::size_t faces = source.faceMaterials.size();
    // A source vertex is five floats, position then texture coordinates, so dividing by 5 gives
    // the corners really present.
    const std::size_t corners = std::min(faces * 3 * std::size_t(frames), source.vertices.size() / 5);
    // Rounded down to whole faces over all frames, which keeps the copy below within the source
    // data.
    const std::size_t usableFaces = corners / (3 * std::size_t(frames));
    for (std::size_t f = 0; f < usableFaces; ++f)
        mesh.faceMaterials.push_back(source.faceMaterials[f] > 0 ? std::uint16_t(source.faceMaterials[f])
                                                                 : 0);
    // frameCount is a 16-bit field, so longer animations are cut to 32767 frames, and the
    // allocation uses the cut number.
    mesh.frameCount = std::int16_t(std::min<std::int32_t>(frames, 32767));
    std::uint8_t* out = mesh.AllocVertices(std::int32_t(usableFaces * 3 * std::size_t(mesh.frameCount)));
    if (out)
        std::memcpy(out, source.vertices.data(), mesh.VertexBytes());
    mesh.ClampFaceMaterials(materialCount);
    mesh.position = source.centre;
    mesh.ComputeBounds();
}

// A negative frame loads all frames, up to 32767; otherwise the mesh holds just the one asked for.
// False means an inconsistent model, a frame beyond its end or failed allocation.
bool MeshFromModel(W83DMesh& mesh, const W8Model& model, std::int32_t frame) {
    mesh.Clear();
    mesh.vertexFormat = std::int32_t(kFvfXyzTex);
    if (!model.IsConsistent() || model.nFrameCount < 1 || frame >= model.nFrameCount)
        return false;
    const std::int32_t first = frame < 0 ? 0 : frame;
    const std::int32_t frames = frame < 0 ? std::min<std::int32_t>(model.nFrameCount, 32767) : 1;
    // Tested before narrowing to 16 bits, as 65537 would otherwise wrap to a valid-looking 1.
    for (const W8MeshFace& f : model.faces)
        mesh.faceMaterials.push_back(f.material > 0 && f.material < 65536 ? std::uint16_t(f.material) : 0);
    mesh.frameCount = std::int16_t(frames);
    std::uint8_t* out = mesh.AllocVertices(std::int32_t(model.faces.size() * 3 * std::size_t(frames)));
    if (!out)
        return false;
    std::size_t at = 0;
    for (std::int32_t k = first; k < first + frames; ++k)
        for (const W8MeshFace& f : model.faces)
            for (int c = 0; c < 3; ++c) {
                // Positions lie frame after frame: with 100 vertices a frame, vertex 5 of frame 2
                // is entry 205. The consistency check above is the guard for these indices;
                // nothing is tested here.
                const vl::Vec3 p = model.positions[std::size_t(k) * std::size_t(model.nVertexCount) +
                                                   std::size_t(f.v[std::size_t(c)])];
                // Five floats are the 20 bytes of a position and texture vertex. The coordinates
                // come from the face, so they are the same in every frame.
                const float v[5] = {p.x, p.y, p.z, f.uv[std::size_t(c)].x, f.uv[std::size_t(c)].y};
                std::memcpy(out + at, v, 20);
                at += 20;
            }
    mesh.ClampFaceMaterials(model.materials.size());
    mesh.ComputeBounds();
    return true;
}

namespace {

// A monster, spell or missile model's points as the views draw them: as the model holds them (packed
// integer points as thousandths), which are edit units, times the size factor. False when the model holds no
// mesh, or claims more than a preview can hold.
bool MonModelViewGeometry(const W8MonModel& mon, float factor, W8Model& model) {
    // A damaged file may claim more frames, points and faces than a preview can hold (every frame holds
    // three corners a face): such a model is not shown.
    constexpr std::int64_t kMaxPreviewCorners = 8000000;
    // Held in 64 bits so the product below cannot wrap, and tested before any geometry is built:
    // 100 frames of 30000 faces make 9000000 corners and are refused.
    const std::int64_t frames = mon.Pao().GetFrameCount();
    if (frames *
            std::max<std::int64_t>(mon.Pao().GetVertexCount(0), 3 * std::int64_t(mon.Pao().GetFaceCount(0))) >
        kMaxPreviewCorners)
        return false;
    if (!mon.ToGeometry(model) || !model.IsConsistent())
        return false;
    const std::vector<W8MeshBlock>& blocks = mon.Pao().Meshes();
    float scale = GetEntityUnitScale(std::uint32_t(mon.Kind()));
    // The first block alone decides for the whole model whether its points count as packed.
    if (!blocks.empty() && blocks.front().PackedVertices())
        scale /= 1000.0f;
    // A factor of 0 or less means no extra scaling; the emitter-only call passes 0 for that.
    model.Scale(factor > 0 ? scale * factor : scale);
    return true;
}

// One emitter per particle system of the model: a system attached to a vertex of the model follows that
// vertex through the first `frames` frames of its points, the others stay at their own position.
std::vector<W83DParticleEmitter> MonModelEmitters(const W8MonModel& mon, const W8Model& model,
                                                  std::int32_t frames) {
    std::vector<W83DParticleEmitter> emitters;
    namespace R = W8ParticleSystemLayout;
    const std::vector<std::uint8_t>& bytes = mon.Bytes();
    for (std::int32_t i = 0; i < mon.ParticleCount(); ++i) {
        const std::size_t at = mon.ParticleOffset(i), size = mon.ParticleSize(i);
        // Subtracting after the first test avoids the overflow that at + size could have. A record
        // outside the file's bytes yields no emitter, so emitter and particle indices can differ.
        if (at > bytes.size() || size > bytes.size() - at)
            continue;
        const std::span<const std::uint8_t> record(bytes.data() + at, size);
        std::int32_t vertex = -1;
        // A shorter record has no attachment field to read, and an id of 0 means not attached;
        // both leave vertex at -1.
        if (size >= R::kAttachment.End()) {
            std::int16_t id = 0;
            std::memcpy(&id, record.data() + R::kAttachment.offset, 2);
            if (id != 0)
                vertex = mon.FindAttachmentVertex(id);
        }
        W83DParticleEmitter& emitter = emitters.emplace_back();
        // Also covers an id that leads to no vertex of this model: the emitter then stays at its
        // own position.
        if (vertex < 0 || vertex >= model.nVertexCount) {
            emitter.Setup(record);
            continue;
        }
        // The attaching vertex in every frame, scaled like the mesh.
        std::vector<vl::Vec3> track;
        // frames must not exceed the model's own frame count, as positions are read without a
        // check. Both callers pass that count, limited to 32767.
        for (std::int32_t f = 0; f < frames; ++f)
            track.push_back(
                model.positions[std::size_t(f) * std::size_t(model.nVertexCount) + std::size_t(vertex)]);
        emitter.Setup(record,
                      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(track.data()),
                                                    track.size() * sizeof(vl::Vec3)),
                      int(track.size()), int(sizeof(vl::Vec3)));
    }
    return emitters;
}

} // namespace

bool MeshFromMonModel(W83DMesh& mesh, std::vector<W8Material>& materials, const W8MonModel& mon,
                      float factor) {
    mesh.Clear();
    materials.clear();
    W8Model model;
    if (!MonModelViewGeometry(mon, factor, model) || !MeshFromModel(mesh, model, -1))
        return false;
    const float fps = mon.Pao().MotionSpeed();
    // Milliseconds per frame, rounded down: 25 a second gives 40 and 30 gives 33. Still models
    // keep the 0 set by Clear.
    if (mesh.frameCount > 1 && fps > 0)
        mesh.frameTime = std::uint32_t(1000.0f / fps);
    materials = model.materials;
    // Done after MeshFromModel, because its Clear would empty the emitters. Passing the mesh's
    // frame count gives each attached track one point per mesh frame.
    mesh.emitters = MonModelEmitters(mon, model, mesh.frameCount);
    return true;
}

// Builds the emitters without a mesh, at the plain unit scale. The result is empty when the
// geometry is refused, and also when the model has no usable particle record.
std::vector<W83DParticleEmitter> MonModelEmitters(const W8MonModel& mon, std::int32_t frame) {
    W8Model model;
    if (!MonModelViewGeometry(mon, 0, model))
        return {};
    std::vector<W83DParticleEmitter> emitters =
        MonModelEmitters(mon, model, std::min<std::int32_t>(model.nFrameCount, 32767));
    // A negative frame leaves the emitters as Setup made them.
    if (frame >= 0)
        for (W83DParticleEmitter& emitter : emitters)
            emitter.SetModelFrame(frame);
    return emitters;
}
