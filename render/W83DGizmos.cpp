/*
 * Builds the vertex data of the move, rotate and scale handles and keeps their highlight in step
 * with the active axis. Each build sizes an item, locks its buffer, writes the x block and turns
 * that into the y and z blocks. Block layout and subset order must agree: visible then picking
 * faces for x, y and z, then the centre. Set chooses the mode, builds on first use and recolours;
 * ApplyHit turns a face back into an axis through the same subset order. UpdateScaleGizmo later
 * rewrites arms inside the existing buffer, which works because an arm's vertex count does not
 * depend on its length.
 */
#include "render/W83DGizmos.h"

#include "w8/geometry/W8Material.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Writes one vertex of eight floats, with texture coordinates set to zero, and returns the place
// for the next one, so the shape writers can chain calls.
float* Vertex(float* out, vl::Vec3 p, vl::Vec3 n) {
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
    out[3] = n.x;
    out[4] = n.y;
    out[5] = n.z;
    out[6] = 0;
    out[7] = 0;
    return out + 8;
}

// count is in vertices. Each vertex is read completely before it is written, so source and
// destination may be the same block, as UpdateScaleGizmo needs; partly overlapping blocks are not
// handled.
void CopyRotated(const float* source, float* destination, int count, const vl::Matrix& m) {
    for (int i = 0; i < count; ++i) {
        const float* s = source + i * 8;
        float* d = destination + i * 8;
        const vl::Vec3 p = vl::Vec3TransformCoord({s[0], s[1], s[2]}, m);
        const vl::Vec3 n = vl::Vec3TransformNormal({s[3], s[4], s[5]}, m);
        // Read before the call to Vertex, which zeroes these two slots and would lose them when
        // working in place.
        const float u = s[6], v = s[7];
        Vertex(d, p, n);
        d[6] = u;
        d[7] = v;
    }
}

// Takes any angle in radians, not just a quarter: BuildGizmoRing passes one ring step.
vl::Matrix QuarterTurn(vl::Vec3 axis, float angle) {
    return vl::MatrixRotationQuaternion(vl::QuaternionNormalize(vl::QuaternionRotationAxis(axis, angle)));
}

W83DRenderMaterial GizmoMaterial(vl::Vec3 front, vl::Vec3 back, float opacity) {
    W8Material m;
    m.SetColour(W8MaterialLayout::kDiffuse, front);
    m.SetColour(W8MaterialLayout::kAmbient, back);
    m.SetFloat(W8MaterialLayout::kAlpha, opacity);
    W83DRenderMaterial r = MakeRenderMaterial(m, 0);
    // Alpha becomes either 1 or 0, never the opacity itself: the 0.5 material ends up with zero
    // alpha in both diffuse and ambient.
    r.material.diffuse.a = r.material.ambient.a = opacity >= 1.0f ? 1.0f : 0.0f;
    return r;
}

// On success the buffer is still locked and data points at its start, so the caller must fill it
// and call Unlock. The size comes from faceCount, so InitGizmoItem has to run first.
bool MakeBuffer(W83DRenderItem& item, W83DDevice& device, float*& data) {
    // Three vertices a face, 32 bytes each: the move gizmo's 174 faces take 16704 bytes.
    const std::uint32_t bytes = std::uint32_t(item.faceCount) * 3 * 32;
    if (!Succeeded3D(device.CreateVertexBuffer(bytes, 0, kFvfXyzNormalTex, D3DPOOL_DEFAULT,
                                               item.vertexBuffer.Out())) ||
        !item.vertexBuffer)
        return false;
    void* p = nullptr;
    if (!Succeeded3D(item.vertexBuffer->Lock(0, 0, &p, 0)) || !p) {
        // Drops the buffer so that the item does not keep one whose contents were not written.
        item.vertexBuffer.Reset();
        return false;
    }
    data = static_cast<float*>(p);
    return true;
}

} // namespace

// visible and picking are faces per axis and centre is a total: the scale gizmo's 32, 8 and 12
// give 3 * 40 + 12 = 132 faces. The shape writers must later produce exactly these numbers.
void W83DGizmos::InitGizmoItem(W83DRenderItem& item, int visible, int picking, int centre) {
    item.Clear();
    item.primitive = 4;
    item.vertexFormat = kFvfXyzNormalTex;
    item.frameCount = 1;
    item.animFlags = 0;
    item.faceCount = 3 * (visible + picking) + centre;
    item.verticesPerFrame = item.faceCount * 3;
    item.radius = 1000000.0f;
    item.passes = W83DRenderItem::kPassOpaque;
    // The order matters, as ColourHandles picks by index: 0 to 2 are the axes' own colours, 3 the
    // centre, 4 the highlight and 5 the zero-alpha one for picking shapes and disallowed handles.
    item.materials = {GizmoMaterial({1.0f, 0.3f, 0.3f}, {0.3f, 0.03f, 0.03f}, 1),
                      GizmoMaterial({0.3f, 1.0f, 0.3f}, {0.03f, 0.3f, 0.03f}, 1),
                      GizmoMaterial({0.3f, 0.3f, 1.0f}, {0.03f, 0.03f, 0.3f}, 1),
                      GizmoMaterial({0.7f, 0.7f, 0.7f}, {0.3f, 0.3f, 0.3f}, 1),
                      GizmoMaterial({1.0f, 1.0f, 0.3f}, {0.3f, 0.3f, 0.03f}, 1),
                      GizmoMaterial({1.0f, 1.0f, 0.3f}, {0.3f, 0.3f, 0.03f}, 0.5f)};
    item.textures.emplace_back();
    int face = 0;
    const int materialOf[6] = {0, 5, 1, 5, 2, 5};
    for (int s = 0; s < 6; ++s) {
        const int n = s % 2 == 0 ? visible : picking;
        // The start is counted in vertices but the length in faces. For the move gizmo (50 and 8)
        // the starts are 0, 150, 174, 324, 348 and 498.
        item.subsets.push_back({face * 3, n, materialOf[s], 0});
        face += n;
    }
    // Added even when centre is 0, so every gizmo has seven subsets and index 6 is valid in
    // ColourHandles.
    item.subsets.push_back({face * 3, centre, 3, 0});
}

// Writes a tube along +x, open at both ends, with two triangles a segment, or five with the cone:
// 10 segments give 50 faces with it and 20 without. R and T are read only when cone is true, and T
// must then differ from L.
float* W83DGizmos::BuildGizmoArrow(float* out, int n, float a, float r, float R, float L, float T,
                                   bool cone) {
    // The tube starts one radius before a: 0.27 with radius 0.12 starts at x = 0.15.
    const float S = a - r;
    for (int i = 0; i < n; ++i) {
        const float t0 = 2 * kPi * float(i) / float(n), t1 = 2 * kPi * float(i + 1) / float(n);
        const float c0 = std::cos(t0), s0 = std::sin(t0), c1 = std::cos(t1), s1 = std::sin(t1);
        const vl::Vec3 n0{0, c0, s0}, n1{0, c1, s1};
        out = Vertex(out, {S, r * c0, r * s0}, n0);
        out = Vertex(out, {S, r * c1, r * s1}, n1);
        out = Vertex(out, {L, r * c1, r * s1}, n1);
        out = Vertex(out, {S, r * c0, r * s0}, n0);
        out = Vertex(out, {L, r * c1, r * s1}, n1);
        out = Vertex(out, {L, r * c0, r * s0}, n0);
        if (!cone)
            continue;
        // A flat ring facing -x closes the step between the shaft radius and the wider cone base.
        const vl::Vec3 back{-1, 0, 0};
        out = Vertex(out, {L, r * c0, r * s0}, back);
        out = Vertex(out, {L, r * c1, r * s1}, back);
        out = Vertex(out, {L, R * c1, R * s1}, back);
        out = Vertex(out, {L, r * c0, r * s0}, back);
        out = Vertex(out, {L, R * c1, R * s1}, back);
        out = Vertex(out, {L, R * c0, R * s0}, back);
        // The x part that makes the normal perpendicular to the cone's slope. With R = 0.09 and a
        // height of 0.24, k is 0.03375, and k / R = 0.375 equals radius over height.
        const float k = R * R / (T - L);
        out = Vertex(out, {L, R * c0, R * s0}, vl::Vec3Normalize({k, R * c0, R * s0}));
        out = Vertex(out, {L, R * c1, R * s1}, vl::Vec3Normalize({k, R * c1, R * s1}));
        out = Vertex(out, {T, 0, 0}, {1, 0, 0});
    }
    return out;
}

// Makes a ring around the x axis from m strips of k quads, 2 * k * m faces in all. Only the first
// strip is computed from sines and cosines.
float* W83DGizmos::BuildGizmoRing(float* out, int k, int m, float Rr, float rt) {
    // The tube's cross-section around (0, 0, Rr), in the x-z plane, starting at (0, 0, Rr + rt).
    const vl::Matrix step = QuarterTurn({1, 0, 0}, -2 * kPi / float(m));
    float* first = out;
    for (int i = 0; i < k; ++i) {
        const float a0 = 2 * kPi * float(i) / float(k), a1 = 2 * kPi * float(i + 1) / float(k);
        const vl::Vec3 n0{std::sin(a0), 0, std::cos(a0)}, n1{std::sin(a1), 0, std::cos(a1)};
        const vl::Vec3 p0 = vl::Vec3{0, 0, Rr} + n0 * rt, p1 = vl::Vec3{0, 0, Rr} + n1 * rt;
        const vl::Vec3 q0 = vl::Vec3TransformCoord(p0, step), q1 = vl::Vec3TransformCoord(p1, step);
        const vl::Vec3 m0 = vl::Vec3TransformNormal(n0, step), m1 = vl::Vec3TransformNormal(n1, step);
        // Wound so that the normal points out of the tube.
        out = Vertex(out, p0, n0);
        out = Vertex(out, p1, n1);
        out = Vertex(out, q0, m0);
        out = Vertex(out, p1, n1);
        out = Vertex(out, q1, m1);
        out = Vertex(out, q0, m0);
    }
    const int perStep = 6 * k;
    // Each strip is the one before it turned by one step, so strips must be written in order and
    // without gaps. perStep counts vertices, hence the factor 8 for floats.
    for (int j = 1; j < m; ++j) {
        CopyRotated(first + std::ptrdiff_t(j - 1) * perStep * 8, out, perStep, step);
        out += std::ptrdiff_t(perStep) * 8;
    }
    return out;
}

// The box runs from x = s to s + e and is centred on the x axis; it takes 12 faces. An edge of
// 0.27 with s = -0.135 centres it on the origin.
float* W83DGizmos::BuildGizmoCube(float* out, float e, float s) {
    const float h = e / 2, x0 = s, x1 = s + e;
    const vl::Vec3 c[8] = {{x0, -h, -h}, {x1, -h, -h}, {x1, h, -h}, {x0, h, -h},
                           {x0, -h, h},  {x1, -h, h},  {x1, h, h},  {x0, h, h}};
    struct Side {
        int a, b, cc, d;
        vl::Vec3 n;
    };
    const Side sides[6] = {{0, 4, 7, 3, {-1, 0, 0}}, {1, 2, 6, 5, {1, 0, 0}}, {0, 3, 2, 1, {0, 0, -1}},
                           {4, 5, 6, 7, {0, 0, 1}},  {3, 7, 6, 2, {0, 1, 0}}, {0, 1, 5, 4, {0, -1, 0}}};
    for (const Side& sd : sides) {
        // A copy, so that the swap below leaves the shared corner table alone. Swapping corners 1
        // and 3 reverses the winding but keeps the diagonal from 0 to 2 that both triangles share.
        vl::Vec3 p[4] = {c[sd.a], c[sd.b], c[sd.cc], c[sd.d]};
        // Wind each quad so (p1 - p0) x (p2 - p0) points along its normal.
        if (vl::Vec3Dot(vl::Vec3Cross(p[1] - p[0], p[2] - p[0]), sd.n) < 0)
            std::swap(p[1], p[3]);
        out = Vertex(out, p[0], sd.n);
        out = Vertex(out, p[1], sd.n);
        out = Vertex(out, p[2], sd.n);
        out = Vertex(out, p[0], sd.n);
        out = Vertex(out, p[2], sd.n);
        out = Vertex(out, p[3], sd.n);
    }
    return out;
}

void W83DGizmos::CopyRotatedAboutZ(const float* source, float* destination, int n) {
    CopyRotated(source, destination, n, QuarterTurn({0, 0, 1}, kPi / 2));
}

// Makes the z block out of the y block. For OpenGL the turn goes the other way, matching the z
// flip that Set applies to the position.
void W83DGizmos::CopyRotatedAboutX(const float* source, float* destination, int n, bool openGL) {
    CopyRotated(source, destination, n, QuarterTurn({1, 0, 0}, openGL ? -kPi / 2 : kPi / 2));
}

// end must point just past an x block of n vertices, with room for 2 * n more behind it. The z
// block is turned from the new y block, so the y copy has to come first.
float* W83DGizmos::ReplicateGizmoAxes(float* end, int n, bool openGL) {
    float* x = end - std::ptrdiff_t(n) * 8;
    CopyRotatedAboutZ(x, end, n);
    float* z = end + std::ptrdiff_t(n) * 8;
    CopyRotatedAboutX(end, z, n, openGL);
    return z + std::ptrdiff_t(n) * 8;
}

bool W83DGizmos::BuildMoveGizmo(W83DRenderItem& item, W83DDevice& device, bool openGL) {
    // 10 segments with a cone make 50 faces and 4 without make 8, so one axis block is 58 faces or
    // 174 vertices.
    InitGizmoItem(item, 50, 8, 0);
    float* p = nullptr;
    if (!MakeBuffer(item, device, p))
        return false;
    float* end = BuildGizmoArrow(p, 10, 0, 0.03f, 0.09f, 0.96f, 1.2f, true);
    end = BuildGizmoArrow(end, 4, 0, 0.12f, 0, 0.96f, 0, false);
    ReplicateGizmoAxes(end, 58 * 3, openGL);
    item.vertexBuffer->Unlock();
    return true;
}

bool W83DGizmos::BuildRotateGizmo(W83DRenderItem& item, W83DDevice& device, bool openGL) {
    // 2 * 5 * 40 = 400 visible and 2 * 4 * 20 = 160 picking faces. Both rings have radius 1.2; the
    // picking tube is four times as thick.
    InitGizmoItem(item, 400, 160, 0);
    float* p = nullptr;
    if (!MakeBuffer(item, device, p))
        return false;
    float* end = BuildGizmoRing(p, 5, 40, 1.2f, 0.03f);
    end = BuildGizmoRing(end, 4, 20, 1.2f, 0.12f);
    ReplicateGizmoAxes(end, 560 * 3, openGL);
    item.vertexBuffer->Unlock();
    return true;
}

namespace {

float* WriteScaleArm(float* p, float ratio) {
    float* end = W83DGizmos::BuildGizmoArrow(p, 10, 0.135f, 0.03f, 0, 0.96f * ratio, 0, false);
    end = W83DGizmos::BuildGizmoCube(end, 0.18f, 0.96f * ratio);
    return W83DGizmos::BuildGizmoArrow(end, 4, 0.27f, 0.12f, 0, 0.96f * ratio, 0, false);
}

} // namespace

bool W83DGizmos::BuildScaleGizmo(W83DRenderItem& item, W83DDevice& device, bool openGL) {
    InitGizmoItem(item, 32, 8, 12);
    float* p = nullptr;
    if (!MakeBuffer(item, device, p))
        return false;
    float* end = WriteScaleArm(p, 1.0f);
    end = ReplicateGizmoAxes(end, 40 * 3, openGL);
    // The centre cube comes last, at vertex 360, matching the seventh subset.
    BuildGizmoCube(end, 0.27f, -0.135f);
    item.vertexBuffer->Unlock();
    return true;
}

W83DRenderItem* W83DGizmos::Current() {
    switch (mode) {
    case kMoveLocal:
    case kMoveWorld:
        return &move;
    case kRotateLocal:
    case kRotateWorld:
        return &rotate;
    case kScaleLocal:
        return &scale;
    default:
        return nullptr;
    }
}

// Being disallowed wins over being active. With axis 1 active and all allowed, subsets 0, 2 and 4
// get materials 0, 4 and 2. Picking subsets are not touched.
void W83DGizmos::ColourHandles() {
    for (W83DRenderItem* item : {&move, &rotate, &scale}) {
        if (item->subsets.size() < 7)
            continue;
        for (int a = 0; a < 3; ++a)
            item->subsets[std::size_t(2 * a)].material = !IsAllowed(a) ? 5 : activeAxis == a ? 4 : a;
        item->subsets[6].material = activeAxis == 3 && IsAllowed(3) ? 4 : 3;
    }
}

// The mode must be stored before Current is asked for the item, and a now disallowed active axis
// dropped before the handles are coloured.
void W83DGizmos::Set(W83DDevice* device, bool openGL, vl::Vec3 p, float a, vl::Vec3 ax, vl::Vec3 s, int m,
                     std::uint8_t allowedAxes) {
    mode = m;
    allowed = allowedAxes;
    if (W83DRenderItem* item = Current(); item && item->subsets.empty() && device) {
        if (item == &move)
            BuildMoveGizmo(*item, *device, openGL);
        else if (item == &rotate)
            BuildRotateGizmo(*item, *device, openGL);
        else
            BuildScaleGizmo(*item, *device, openGL);
    }
    if (!IsAllowed(activeAxis))
        activeAxis = -1;
    ColourHandles();
    position = p;
    angle = a;
    axis = ax;
    scaleValue = s;
    if (openGL) {
        position.z = -position.z;
        // Mirroring z reverses the sense of a rotation, so the axis and the angle change sign
        // together. The world modes keep both as given.
        if (m == kMoveLocal || m == kRotateLocal || m == kScaleLocal) {
            axis.z = -axis.z;
            angle = -angle;
        }
    }
}

bool W83DGizmos::ApplyHit(std::int32_t face) {
    W83DRenderItem* item = Current();
    if (!item)
        return false;
    const int subset = item->FindSubsetOfFace(face);
    if (subset < 0)
        return false;
    // Visible and picking subsets come in pairs: 0 and 1 give x, 2 and 3 y, 4 and 5 z, and the
    // lone 6 gives 3, the centre.
    const int hitAxis = subset / 2;
    if (!IsAllowed(hitAxis))
        return false;
    activeAxis = hitAxis;
    ColourHandles();
    if (hitAxis < 3)
        item->subsets[std::size_t(2 * hitAxis)].material = 4;
    return true;
}

// Stretches the active arm, or all three for the centre handle, by current over starting scale.
// The centre handle takes its ratio from x.
void W83DGizmos::UpdateScaleGizmo(bool openGL) {
    if (scale.subsets.empty() || !scale.vertexBuffer || activeAxis < 0)
        return;
    const int a = activeAxis;
    const float start = a == 1 ? startScale.y : a == 2 ? startScale.z : startScale.x;
    const float now = a == 1 ? scaleValue.y : a == 2 ? scaleValue.z : scaleValue.x;
    // A zero start or a quotient that is not finite gives the plain length. From 2 to 3 the ratio
    // is 1.5 and the shaft ends at 1.44.
    const float ratio = start != 0.0f && std::isfinite(now / start) ? now / start : 1.0f;
    void* data = nullptr;
    if (!Succeeded3D(scale.vertexBuffer->Lock(0, 0, &data, 0)) || !data)
        return;
    float* base = static_cast<float*>(data);
    // Arms are 120 vertices apart; the centre handle starts from the x block.
    float* block = base + std::ptrdiff_t(a == 1 ? 120 : a == 2 ? 240 : 0) * 8;
    float* end = WriteScaleArm(block, ratio);
    if (a == 1) {
        CopyRotatedAboutZ(block, block, 120);
    } else if (a == 2) {
        // The arm was just written along +x in the z block, so it needs both turns, in the same
        // order as when it was built.
        CopyRotatedAboutZ(block, block, 120);
        CopyRotatedAboutX(block, block, 120, openGL);
    } else if (a == 3) {
        ReplicateGizmoAxes(end, 120, openGL);
    }
    scale.vertexBuffer->Unlock();
}
