/*
 * Reads a MilkShape 3D file into vertices, triangles, groups, materials and joints, and bakes its
 * skeleton animation into one set of vertex positions per frame. Parsing walks the sections in
 * file order, and a failure in a required one empties the model. Conversion then resolves joint
 * parents and bind poses, poses the joints frame by frame and moves the vertices with the joints
 * they are tied to. The bind pose has to be built before a frame is set, and a frame set before
 * vertices are skinned, because these steps hand their results on through the joints and the
 * current frame.
 */
#include "w8/models/MilkShapeModel.h"

#include "platform/AtomicFile.h"
#include "platform/ByteCursor.h"
#include "platform/GamePath.h"
#include "w8/models/ModelTextures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Reads the whole field, so the cursor stands behind it however short the text is, and cuts the
// result at the first zero byte. A field without a zero byte keeps all its characters.
std::string FixedText(vl::ByteCursor& c, std::size_t size) {
    std::string s(size, '\0');
    c.ReadBytes(s.data(), size);
    s.resize(strnlen(s.data(), size));
    return s;
}

bool ReadVec(vl::ByteCursor& c, MsVec& v) {
    return c.ReadF32(v[0]) && c.ReadF32(v[1]) && c.ReadF32(v[2]);
}

MsMatrix Identity() {
    MsMatrix m{};
    for (int i = 0; i < 3; ++i)
        m[std::size_t(i)][std::size_t(i)] = 1;
    return m;
}

} // namespace

// Angles are in radians and apply about x first, then y, then z, to column vectors. A z angle of
// 90 degrees gives m[1][0] = 1 and m[0][1] = -1, which turns the x axis onto the y axis. The
// fourth column, the translation, stays 0 for the caller to fill.
MsMatrix EulerToMatrix(const MsVec& a) {
    const float sx = std::sin(a[0]), cx = std::cos(a[0]), sy = std::sin(a[1]), cy = std::cos(a[1]);
    const float sz = std::sin(a[2]), cz = std::cos(a[2]);
    MsMatrix m{};
    m[0][0] = cy * cz;
    m[1][0] = cy * sz;
    m[2][0] = -sy;
    m[0][1] = sx * sy * cz - cx * sz;
    m[1][1] = sx * sy * sz + cx * cz;
    m[2][1] = sx * cy;
    m[0][2] = cx * sy * cz + sx * sz;
    m[1][2] = cx * sy * sz - sx * cz;
    m[2][2] = cx * cy;
    return m;
}

// Uses the same x, y, z order as EulerToMatrix, so a key and a bind rotation with equal angles
// agree. The result is x, y, z, w: 90 degrees about z gives (0, 0, 0.7071, 0.7071).
MsQuat EulerToQuaternion(const MsVec& a) {
    const float sx = std::sin(a[0] * 0.5f), cx = std::cos(a[0] * 0.5f);
    const float sy = std::sin(a[1] * 0.5f), cy = std::cos(a[1] * 0.5f);
    const float sz = std::sin(a[2] * 0.5f), cz = std::cos(a[2] * 0.5f);
    return {sx * cy * cz - cx * sy * sz, cx * sy * cz + sx * cy * sz, cx * cy * sz - sx * sy * cz,
            cx * cy * cz + sx * sy * sz};
}

MsQuat SlerpQuaternions(const MsQuat& p, MsQuat q, float t) {
    float sum = 0, diff = 0;
    for (int i = 0; i < 4; ++i) {
        sum += (p[std::size_t(i)] + q[std::size_t(i)]) * (p[std::size_t(i)] + q[std::size_t(i)]);
        diff += (p[std::size_t(i)] - q[std::size_t(i)]) * (p[std::size_t(i)] - q[std::size_t(i)]);
    }
    // q and -q are the same rotation. When q lies farther from p than -q does, it is negated so
    // that the blend takes the shorter way round.
    if (sum < diff)
        for (float& x : q)
            x = -x;
    const float c = p[0] * q[0] + p[1] * q[1] + p[2] * q[2] + p[3] * q[3];
    MsQuat r{};
    if (1.0f + c > 1e-8f) {
        float a, b;
        // When p and q nearly coincide, the sine of the angle is close to 0 and cannot be divided
        // by, so the weights become linear. This also keeps a c that rounding pushed above 1 away
        // from acos. In the normal case, halfway from no rotation to 90 degrees about z, both
        // weights are 0.5412 and the result is a turn of 45 degrees.
        if (1.0f - c > 1e-8f) {
            const float omega = std::acos(c), s = std::sin(omega);
            a = std::sin((1.0f - t) * omega) / s;
            b = std::sin(t * omega) / s;
        } else {
            a = 1.0f - t;
            b = t;
        }
        for (std::size_t i = 0; i < 4; ++i)
            r[i] = a * p[i] + b * q[i];
        return r;
    }
    const MsQuat o{-p[1], p[0], -p[3], p[2]};
    const float pi = 3.1415927f;
    const float a = std::sin((1.0f - t) * pi / 2), b = std::sin(t * pi / 2);
    for (std::size_t i = 0; i < 3; ++i)
        r[i] = a * p[i] + b * o[i];
    r[3] = o[3];
    return r;
}

// Expects a quaternion of unit length. Only the 3 by 3 rotation part is written, so the caller's
// translation column survives.
void QuaternionToMatrix(const MsQuat& q, MsMatrix& m) {
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    m[0][0] = 1 - 2 * y * y - 2 * z * z;
    m[1][0] = 2 * x * y + 2 * w * z;
    m[2][0] = 2 * x * z - 2 * w * y;
    m[0][1] = 2 * x * y - 2 * w * z;
    m[1][1] = 1 - 2 * x * x - 2 * z * z;
    m[2][1] = 2 * y * z + 2 * w * x;
    m[0][2] = 2 * x * z + 2 * w * y;
    m[1][2] = 2 * y * z - 2 * w * x;
    m[2][2] = 1 - 2 * x * x - 2 * y * y;
}

MsVec RotateVector(const MsVec& v, const MsMatrix& m) {
    MsVec r{};
    for (std::size_t i = 0; i < 3; ++i)
        r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    return r;
}

// Multiplies by the transposed matrix, which is the inverse only while the 3 by 3 part is a pure
// rotation. A matrix with scaling in it would give wrong results here.
MsVec RotateVectorInverse(const MsVec& v, const MsMatrix& m) {
    MsVec r{};
    for (std::size_t i = 0; i < 3; ++i)
        r[i] = m[0][i] * v[0] + m[1][i] * v[1] + m[2][i] * v[2];
    return r;
}

MsVec TransformPoint(const MsVec& p, const MsMatrix& m) {
    MsVec r = RotateVector(p, m);
    for (std::size_t i = 0; i < 3; ++i)
        r[i] += m[i][3];
    return r;
}

// Undoes TransformPoint in reverse order: the translation comes off first, then the rotation is
// turned back.
MsVec InverseTransformPoint(const MsVec& p, const MsMatrix& m) {
    return RotateVectorInverse({p[0] - m[0][3], p[1] - m[1][3], p[2] - m[2][3]}, m);
}

// The result applies b first and then a, with an implied last row of 0, 0, 0, 1. If a turns 90
// degrees about z and moves by (1, 0, 0), a b that moves by (2, 0, 0) ends up with the translation
// (1, 2, 0).
MsMatrix ConcatTransforms(const MsMatrix& a, const MsMatrix& b) {
    MsMatrix c{};
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j)
            c[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
        c[i][3] = a[i][0] * b[0][3] + a[i][1] * b[1][3] + a[i][2] * b[2][3] + a[i][3];
    }
    return c;
}

// Leaves m_path alone, because Load sets it before Parse calls this, and ToGeometry later takes
// the texture folder from it.
void CMilkShapeModel::Clear() {
    m_vertices.clear();
    m_triangles.clear();
    m_groups.clear();
    m_materials.clear();
    m_joints.clear();
    m_error.clear();
    m_fps = 24;
    m_currentFrame = 1;
    m_totalFrames = 30;
    m_jointSize = 1;
    m_transparencyMode = 0;
    m_alphaRef = 0.5f;
}

// A file that cannot be read changes only the error text and keeps the model loaded before. Once
// the bytes are there, Parse replaces the old model even if it then fails.
bool CMilkShapeModel::Load(const std::wstring& path) {
    std::vector<std::uint8_t> bytes;
    if (!vl::ReadWholeFile(vl::WidePath(path), bytes, &m_error))
        return false;
    m_path = path;
    return Parse(bytes, &m_error);
}

// ---- reading, one step per section of the file ----

namespace {

// The file starts with this magic and version; no other version is read.
constexpr char kMagic[] = "MS3D000000";
constexpr std::size_t kMagicSize = sizeof kMagic - 1;
constexpr std::int32_t kVersion = 4;
// Record sizes, to refuse a count the rest of the file cannot hold before anything is allocated.
constexpr std::size_t kVertexSize = 15;   // flags, x y z, bone, reference count
constexpr std::size_t kTriangleSize = 70; // flags, three indices, three normals, s[3], t[3], smoothing, group
constexpr std::size_t kNormalsSize = 36;  // the three corner normals, which the editor computes itself
constexpr std::size_t kMinGroupSize = 36; // flags, name, triangle count, material: a group without triangles
// 32 for the name, 64 for four colours of four floats, 4 + 4 + 1 for shininess, transparency and
// mode, and 2 * 128 for the file names make 361.
constexpr std::size_t kMaterialSize =
    361;                                  // name, four colours, shininess, transparency, mode, two file names
constexpr std::size_t kMinJointSize = 93; // flags, two names, rotation, position, two key counts: no keys
constexpr std::size_t kKeySize = 16;      // time, x y z
constexpr std::size_t kNameSize = 32;
constexpr std::size_t kFileNameSize = 128;
// The optional sections after the joints each start with a sub-version; these are the ones read.
constexpr std::int32_t kSubVersion = 1;
constexpr std::int32_t kWeightsWithExtra = 2; // vertex weights followed by one more word per vertex

} // namespace

bool CMilkShapeModel::Parse(const std::vector<std::uint8_t>& bytes, std::wstring* error) {
    Clear();
    vl::ByteCursor c(bytes.data(), bytes.size(), L"MilkShape model");
    auto fail = [&](const std::wstring& text) {
        // The cursor's own error tells more than the general text and goes first. The message is
        // built before Clear, which empties m_error.
        const std::wstring message = c.Ok() ? text : c.Error();
        Clear();
        m_error = message;
        if (error)
            *error = message;
        return false;
    };
    char magic[kMagicSize] = {};
    std::int32_t version = 0;
    c.ReadBytes(magic, kMagicSize);
    c.ReadI32(version);
    if (!c.Ok() || std::memcmp(magic, kMagic, kMagicSize) != 0 || version != kVersion)
        return fail(L"not a MilkShape 3D model of version 4");
    // The order is that of the file, and it also matters to the data: ReadJoints converts key
    // times with the frame rate that ReadAnimation has read.
    if (!ReadVertices(c) || !ReadTriangles(c) || !ReadGroups(c) || !ReadMaterials(c) || !ReadAnimation(c) ||
        !ReadJoints(c))
        return fail({});
    // A cut-short optional section leaves what it could not read at its defaults.
    ReadExtras(c);
    return true;
}

bool CMilkShapeModel::ReadVertices(vl::ByteCursor& c) {
    std::uint16_t n = 0;
    c.ReadU16(n);
    if (!c.CheckCount(n, kVertexSize, L"vertices"))
        return false;
    m_vertices.resize(n);
    for (auto& v : m_vertices) {
        // The record gets a cursor of its own, of exactly the record's size, so its fields cannot
        // run into the next vertex.
        vl::ByteCursor e;
        c.Sub(kVertexSize, e);
        std::int8_t bone = 0;
        e.ReadU8(v.flags);
        ReadVec(e, v.position);
        e.ReadI8(bone);
        // The byte is signed: 255 in the file becomes -1, which BlendJoints takes as a vertex
        // without a joint.
        v.boneId = bone;
        e.ReadU8(v.referenceCount);
    }
    return c.Ok();
}

bool CMilkShapeModel::ReadTriangles(vl::ByteCursor& c) {
    std::uint16_t n = 0;
    c.ReadU16(n);
    if (!c.CheckCount(n, kTriangleSize, L"triangles"))
        return false;
    m_triangles.resize(n);
    for (auto& t : m_triangles) {
        vl::ByteCursor e;
        c.Sub(kTriangleSize, e);
        e.ReadU16(t.flags);
        // The indices are not compared with the vertex count here; ToGeometry does that when it
        // builds the faces.
        for (auto& i : t.vertices)
            e.ReadU16(i);
        e.Skip(kNormalsSize);
        for (float& s : t.s)
            e.ReadF32(s);
        for (float& s : t.t)
            e.ReadF32(s);
        e.ReadU8(t.smoothingGroup);
        e.ReadU8(t.groupIndex);
    }
    return c.Ok();
}

bool CMilkShapeModel::ReadGroups(vl::ByteCursor& c) {
    std::uint16_t n = 0;
    c.ReadU16(n);
    if (!c.CheckCount(n, kMinGroupSize, L"groups"))
        return false;
    m_groups.resize(n);
    for (auto& g : m_groups) {
        c.ReadU8(g.flags);
        g.name = FixedText(c, kNameSize);
        std::uint16_t count = 0;
        c.ReadU16(count);
        // Groups vary in length, so the check on the minimum size above does not cover their
        // triangle lists. Each list is checked again, at two bytes per index, before it is
        // allocated.
        if (!c.CheckCount(count, sizeof(std::uint16_t), L"group triangles"))
            return false;
        g.triangles.resize(count);
        for (auto& t : g.triangles)
            c.ReadU16(t);
        c.ReadI8(g.material);
    }
    return c.Ok();
}

bool CMilkShapeModel::ReadMaterials(vl::ByteCursor& c) {
    std::uint16_t n = 0;
    c.ReadU16(n);
    if (!c.CheckCount(n, kMaterialSize, L"materials"))
        return false;
    m_materials.resize(n);
    for (auto& m : m_materials) {
        vl::ByteCursor e;
        c.Sub(kMaterialSize, e);
        m.name = FixedText(e, kNameSize);
        for (auto* colour : {&m.ambient, &m.diffuse, &m.specular, &m.emissive})
            for (float& x : *colour)
                e.ReadF32(x);
        e.ReadF32(m.shininess);
        e.ReadF32(m.transparency);
        e.ReadU8(m.mode);
        m.texture = FixedText(e, kFileNameSize);
        m.alphaMap = FixedText(e, kFileNameSize);
        // The single transparency value replaces the fourth component read with each colour, so
        // diffuse[3] is what ToGeometry passes on as alpha.
        for (auto* colour : {&m.ambient, &m.diffuse, &m.specular, &m.emissive})
            (*colour)[3] = m.transparency;
    }
    return c.Ok();
}

bool CMilkShapeModel::ReadAnimation(vl::ByteCursor& c) {
    c.ReadF32(m_fps);
    c.ReadF32(m_currentFrame);
    c.ReadI32(m_totalFrames);
    // A rate below 1 (or not a number) would make every key time meaningless: 1 frame per second.
    if (!(m_fps >= 1.0f) || !std::isfinite(m_fps))
        m_fps = 1.0f;
    return c.Ok();
}

bool CMilkShapeModel::ReadJoints(vl::ByteCursor& c) {
    std::uint16_t n = 0;
    c.ReadU16(n);
    if (!c.CheckCount(n, kMinJointSize, L"joints"))
        return false;
    m_joints.resize(n);
    for (auto& j : m_joints) {
        c.ReadU8(j.flags);
        j.name = FixedText(c, kNameSize);
        j.parentName = FixedText(c, kNameSize);
        ReadVec(c, j.rotation);
        ReadVec(c, j.position);
        std::uint16_t r = 0, p = 0;
        c.ReadU16(r);
        c.ReadU16(p);
        // The two counts are added in 64 bits and checked together, because both key lists follow
        // one another, rotations first.
        if (!c.CheckCount(std::uint64_t(r) + p, kKeySize, L"joint keys"))
            return false;
        j.rotationKeys.resize(r);
        j.positionKeys.resize(p);
        for (auto* keys : {&j.rotationKeys, &j.positionKeys})
            for (auto& k : *keys) {
                vl::ByteCursor e;
                c.Sub(kKeySize, e);
                e.ReadF32(k.time);
                // Key times change from seconds to frames here, the unit SetAnimationFrame takes:
                // 0.5 seconds at 24 frames per second is frame 12.
                k.time *= m_fps;
                ReadVec(e, k.value);
            }
    }
    return c.Ok();
}

void CMilkShapeModel::ReadExtras(vl::ByteCursor& c) {
    // Comments of groups, materials, joints and the model: the editor keeps none of them.
    auto skipComments = [&]() {
        std::int32_t count = 0;
        c.ReadI32(count);
        // The count is not checked beforehand. A count that is too large ends the loop as soon as
        // the cursor fails, and a negative one skips it.
        for (std::int32_t k = 0; k < count && c.Ok(); ++k) {
            std::int32_t index = 0, length = 0;
            c.ReadI32(index);
            c.ReadI32(length);
            if (length < 0 || !c.Skip(std::size_t(length)))
                break;
        }
    };
    auto subVersion = [&]() {
        std::int32_t sub = 0;
        // Older files simply end before the later sections. With nothing left to read the answer
        // is 0, which matches no section, so the defaults stay.
        if (c.Ok() && c.Remaining() > 0)
            c.ReadI32(sub);
        return sub;
    };
    if (subVersion() == kSubVersion) {
        skipComments(); // groups
        skipComments(); // materials
        skipComments(); // joints
        std::int32_t hasModelComment = 0;
        c.ReadI32(hasModelComment);
        if (hasModelComment == 1) {
            std::int32_t length = 0;
            c.ReadI32(length);
            if (length > 0)
                c.Skip(std::size_t(length));
        }
    }
    const std::int32_t weights = subVersion();
    if (weights == kSubVersion || weights == kWeightsWithExtra) {
        // This section stores no count of its own. It holds one entry per vertex in vertex order,
        // so the vertices must have been read already; the joint colours below depend on the
        // joints in the same way.
        for (auto& v : m_vertices) {
            for (auto& b : v.boneIds)
                c.ReadI8(b);
            for (auto& w : v.weights)
                c.ReadU8(w);
            if (weights == kWeightsWithExtra)
                c.ReadU32(v.extra);
        }
    }
    if (subVersion() == kSubVersion)
        for (auto& j : m_joints)
            ReadVec(c, j.colour);
    if (subVersion() == kSubVersion) {
        c.ReadF32(m_jointSize);
        c.ReadI32(m_transparencyMode);
        c.ReadF32(m_alphaRef);
    }
}

// The comparison is exact, case included. Of several joints with the same name the first one is
// found.
std::int32_t CMilkShapeModel::FindJointByName(const std::string& name) const {
    for (std::size_t k = 0; k < m_joints.size(); ++k)
        if (m_joints[k].name == name)
            return std::int32_t(k);
    return -1;
}

void CMilkShapeModel::ComputePositionTangents() {
    for (auto& j : m_joints) {
        const std::size_t p = j.positionKeys.size();
        j.tangents.assign(p, {});
        // With fewer than three keys the tangents stay zero, but there is still one pair per key,
        // as EvaluateJoint expects.
        if (p < 3)
            continue;
        for (std::size_t k = 0; k < p; ++k) {
            // The neighbours wrap round at both ends, so the indices stay inside the list.
            const std::size_t prev = k == 0 ? p - 1 : k - 1, next = k + 1 == p ? 0 : k + 1;
            const auto& P = j.positionKeys;
            const float dt1 = P[k].time - P[prev].time, dt2 = P[next].time - P[k].time;
            const float sum = dt1 + dt2;
            for (std::size_t i = 0; i < 3; ++i) {
                // The distance between the neighbours is split by the time on either side of the
                // key. With keys at 0, 10 and 30 and a distance of 6, the middle key gets 6 * 10 /
                // 30 = 2 arriving and 6 * 20 / 30 = 4 leaving. A sum of 0 gives zero tangents
                // instead of a division by zero.
                const float d = P[next].value[i] - P[prev].value[i];
                j.tangents[k].first[i] = sum != 0 ? d * dt1 / sum : 0;
                j.tangents[k].second[i] = sum != 0 ? d * dt2 / sum : 0;
            }
        }
    }
}

void CMilkShapeModel::BuildBindPose() {
    // Parents are looked up by name for all joints first; -1 marks a joint whose parent name
    // matches none.
    for (auto& j : m_joints)
        j.parent = FindJointByName(j.parentName);
    // Joints are handled in file order, because a child's absolute matrix is built on the finished
    // one of its parent.
    for (std::size_t k = 0; k < m_joints.size(); ++k) {
        Joint& j = m_joints[k];
        j.localBind = EulerToMatrix(j.rotation);
        for (std::size_t i = 0; i < 3; ++i)
            j.localBind[i][3] = j.position[i];
        // A parent later in the file (or the joint itself) has no bind pose yet: the joint is a root.
        if (j.parent < 0 || std::size_t(j.parent) >= k)
            j.absoluteBind = j.localBind;
        else
            j.absoluteBind = ConcatTransforms(m_joints[std::size_t(j.parent)].absoluteBind, j.localBind);
        j.localAnimated = j.localBind;
        j.absoluteAnimated = j.absoluteBind;
    }
    ComputePositionTangents();
}

void CMilkShapeModel::SetAnimationFrame(float x) {
    // A negative frame means the bind pose. It is also remembered in m_currentFrame, where
    // BlendJoints sees it and returns its input unchanged.
    if (x < 0) {
        for (auto& j : m_joints) {
            j.localAnimated = j.localBind;
            j.absoluteAnimated = j.absoluteBind;
        }
    } else {
        // Ascending order is required: EvaluateJoint reads the parent's absoluteAnimated, which
        // must already belong to this frame.
        for (std::size_t k = 0; k < m_joints.size(); ++k)
            EvaluateJoint(k, x);
    }
    m_currentFrame = x;
}

// Finds the joint's position and rotation at frame x from its keys and combines them with the bind
// pose. The keys are offsets from that pose, so a joint without keys keeps its bind matrix
// relative to its parent.
void CMilkShapeModel::EvaluateJoint(std::size_t index, float x) {
    Joint& j = m_joints[index];
    MsVec pos{0, 0, 0};
    const auto& P = j.positionKeys;
    if (!P.empty()) {
        bool found = false;
        for (std::size_t k = 0; k + 1 < P.size(); ++k) {
            // The interval includes its start and excludes its end. Two keys with the same time
            // therefore never match, and the division below cannot be by zero.
            if (P[k].time <= x && x < P[k + 1].time) {
                const float t = (x - P[k].time) / (P[k + 1].time - P[k].time);
                const float t2 = t * t, t3 = t2 * t;
                // Hermite weights of the start value, end value, leaving tangent and arriving
                // tangent. Halfway, at t = 0.5, they are h1 = 0.5, h2 = 0.5, h3 = 0.125 and h4 =
                // -0.125, so zero tangents give the plain midpoint.
                const float h1 = 2 * t3 - 3 * t2 + 1, h2 = -2 * t3 + 3 * t2, h3 = t3 - 2 * t2 + t,
                            h4 = t3 - t2;
                const auto& tan = j.tangents;
                for (std::size_t i = 0; i < 3; ++i) {
                    const float out = k < tan.size() ? tan[k].second[i] : 0;
                    const float in = k + 1 < tan.size() ? tan[k + 1].first[i] : 0;
                    pos[i] = h1 * P[k].value[i] + h3 * out + h2 * P[k + 1].value[i] + h4 * in;
                }
                found = true;
                break;
            }
        }
        // Outside the keys the nearest end holds: before the first key its value, otherwise the
        // last one. A track of a single key also ends up here, since it has no interval.
        if (!found)
            pos = x < P.front().time ? P.front().value : P.back().value;
    }
    MsQuat q{0, 0, 0, 1};
    const auto& R = j.rotationKeys;
    if (!R.empty()) {
        bool found = false;
        for (std::size_t k = 0; k + 1 < R.size(); ++k) {
            if (R[k].time <= x && x < R[k + 1].time) {
                const float t = (x - R[k].time) / (R[k + 1].time - R[k].time);
                // The angles are converted to quaternions before blending, so the joint turns
                // evenly along one arc instead of having its three angles mixed separately.
                q = SlerpQuaternions(EulerToQuaternion(R[k].value), EulerToQuaternion(R[k + 1].value), t);
                found = true;
                break;
            }
        }
        if (!found)
            q = EulerToQuaternion(x < R.front().time ? R.front().value : R.back().value);
    }
    MsMatrix animate = Identity();
    QuaternionToMatrix(q, animate);
    for (std::size_t i = 0; i < 3; ++i)
        animate[i][3] = pos[i];
    // The keyed motion is the right-hand factor, so it acts in the joint's own space before the
    // bind transform places it.
    j.localAnimated = ConcatTransforms(j.localBind, animate);
    // The root test has to be the one BuildBindPose uses. If they differed, the bind and animated
    // matrices would belong to different hierarchies and skinning would tear the model.
    if (j.parent < 0 || std::size_t(j.parent) >= index)
        j.absoluteAnimated = j.localAnimated;
    else
        j.absoluteAnimated =
            ConcatTransforms(m_joints[std::size_t(j.parent)].absoluteAnimated, j.localAnimated);
}

// The joint read with the vertex comes first and up to three from the weights section follow.
// Without weights the first joint gets 100 percent. Otherwise three weights are stored and the
// fourth is what remains: 50, 30 and 10 leave 10.
void CMilkShapeModel::GetVertexBoneWeights(std::size_t vertex, std::array<int, 4>& joints,
                                           std::array<int, 4>& weights) const {
    const Vertex& v = m_vertices[vertex];
    joints = {v.boneId, v.boneIds[0], v.boneIds[1], v.boneIds[2]};
    if (v.weights[0] == 0 && v.weights[1] == 0 && v.weights[2] == 0)
        weights = {100, 0, 0, 0};
    else
        weights = {v.weights[0], v.weights[1], v.weights[2],
                   100 - v.weights[0] - v.weights[1] - v.weights[2]};
}

// Blends what each of the vertex's joints (up to four, weights in percent) makes of `value`; a vertex
// without a valid joint, or a model not posed at a frame, keeps it.
template <typename Move>
MsVec CMilkShapeModel::BlendJoints(std::size_t vertex, const MsVec& value, Move move) const {
    std::array<int, 4> joints, weights;
    GetVertexBoneWeights(vertex, joints, weights);
    const int count = int(m_joints.size());
    // Only the first joint is tested here; a bad index further on merely ends the count below. The
    // frame test keeps the bind pose exact, with no rounding from the matrices.
    if (joints[0] < 0 || joints[0] >= count || m_currentFrame < 0)
        return value;
    int c = 0;
    // Counting stops at the first weight that is not above 0 or the first joint outside the list,
    // and entries behind it are ignored.
    while (c < 4 && weights[std::size_t(c)] > 0 && joints[std::size_t(c)] >= 0 &&
           joints[std::size_t(c)] < count)
        ++c;
    std::array<float, 4> w{};
    for (std::size_t k = 0; k < 4; ++k)
        w[k] = float(weights[k]) / 100.0f;
    // The first joint is valid but has no weight, as with 0, 50, 50. It then moves the vertex
    // alone, which keeps the result from collapsing to the origin.
    if (c == 0) {
        c = 1;
        w[0] = 1.0f;
    }
    MsVec out{0, 0, 0};
    for (int k = 0; k < c; ++k) {
        const MsVec p = move(m_joints[std::size_t(joints[std::size_t(k)])]);
        for (std::size_t i = 0; i < 3; ++i)
            out[i] += w[std::size_t(k)] * p[i];
    }
    return out;
}

MsVec CMilkShapeModel::SkinVertex(std::size_t vertex) const {
    const MsVec& position = m_vertices[vertex].position;
    // The inverse bind transform takes the point into the joint's space, and the animated
    // transform brings it back out. With a joint bound at (0, 10, 0) and moved to (5, 10, 0), the
    // vertex (0, 12, 0) becomes (0, 2, 0) and then (5, 12, 0).
    return BlendJoints(vertex, position, [&](const Joint& j) {
        return TransformPoint(InverseTransformPoint(position, j.absoluteBind), j.absoluteAnimated);
    });
}

// Works like SkinVertex but with rotations only, since a direction has no position to move. The
// blend is not normalised, so several joints turned differently can give a vector shorter than the
// input.
MsVec CMilkShapeModel::SkinNormal(std::size_t vertex, const MsVec& normal) const {
    return BlendJoints(vertex, normal, [&](const Joint& j) {
        return RotateVector(RotateVectorInverse(normal, j.absoluteBind), j.absoluteAnimated);
    });
}

// Frame 0 holds the file's positions as they stand, and later frames are skinned. The joints stay
// posed at the last frame baked, so a caller wanting another pose must set it again.
void CMilkShapeModel::ToGeometry(W8Model& model) {
    // The callback and its user pointer are saved before Reset and chosen as a pair afterwards, so
    // a callback is never given the other one's pointer.
    const auto callback = model.progress;
    void* user = model.progressUser;
    model.Reset();
    model.progress = callback ? callback : m_progress;
    model.progressUser = callback ? user : m_user;
    const std::size_t v = m_vertices.size();
    // Frames of 0 (or fewer) leave the model static; very long animations are cut so that a damaged
    // count cannot ask for more memory than any model needs.
    std::int32_t frames = std::clamp(m_totalFrames, 0, kMaxFrames) + 1;
    // Limits frames times vertices to kMaxPoints but keeps at least one frame. The test on v also
    // avoids a division by zero.
    if (v > 0)
        frames = std::max<std::int32_t>(1, std::min<std::int32_t>(frames, std::int32_t(kMaxPoints / v)));
    model.nVertexCount = std::int32_t(v);
    model.nFrameCount = frames;
    const std::size_t cut = m_path.find_last_of(L"\\/");
    model.sourceFolder = cut == std::wstring::npos ? std::wstring() : m_path.substr(0, cut + 1);
    model.positions.assign(v * std::size_t(frames), {});
    model.faces.assign(m_triangles.size(), {});
    std::size_t next = 0;
    for (const auto& g : m_groups)
        for (std::uint16_t t : g.triangles) {
            // A triangle may be listed by more than one group, so the number taken is held to the
            // size of the face list. Indices that name no triangle are passed over.
            if (next >= model.faces.size() || t >= m_triangles.size())
                continue;
            const Triangle& tri = m_triangles[t];
            W8MeshFace& f = model.faces[next++];
            for (std::size_t k = 0; k < 3; ++k) {
                // A corner naming no vertex is pointed at vertex 0 rather than outside the model.
                f.v[k] = tri.vertices[k] < v ? tri.vertices[k] : 0;
                f.uv[k] = {tri.s[k], tri.t[k]};
            }
            // The model has an extra material at index 0, so the file's indices move up by one. A
            // group without a material, -1, lands on 0. With three materials in the file, 2
            // becomes 3, while 3 becomes 4, is out of range and falls back to 0.
            f.material = g.material + 1;
            if (f.material < 0 || std::size_t(f.material) > m_materials.size())
                f.material = 0;
        }
    // Without vertices no face can be kept.
    if (v == 0)
        model.faces.clear();
    W8Material zero;
    std::fill(zero.Bytes().begin(), zero.Bytes().end(), 0);
    zero.Bytes()[0] = 4;
    model.materials.push_back(zero);
    for (const auto& m : m_materials) {
        W8Material w;
        w.SetText(W8MaterialLayout::kName, m.name.substr(0, 32));
        ResolveMaterialTexture(w, 1, m.texture, model.sourceFolder, false);
        ResolveMaterialTexture(w, 4, m.alphaMap, model.sourceFolder, false);
        w.SetColour(W8MaterialLayout::kDiffuse, {m.diffuse[0], m.diffuse[1], m.diffuse[2]});
        w.SetFloat(W8MaterialLayout::kAlpha, m.diffuse[3]);
        w.SetColour(W8MaterialLayout::kAmbient, {m.ambient[0], m.ambient[1], m.ambient[2]});
        w.SetColour(W8MaterialLayout::kEmissive, {m.emissive[0], m.emissive[1], m.emissive[2]});
        w.SetColour(W8MaterialLayout::kSpecular, {m.specular[0], m.specular[1], m.specular[2]});
        w.SetFloat(W8MaterialLayout::kF0, m.transparency);
        model.materials.push_back(w);
    }
    for (std::size_t i = 0; i < v; ++i)
        model.positions[i] = {m_vertices[i].position[0], m_vertices[i].position[1],
                              m_vertices[i].position[2]};
    model.ReportProgress(5);
    BuildBindPose();
    // The 95 percent left after the set-up is shared among the frames; 20 frames give 4.75 each.
    const float step = 95.0f / float(frames);
    for (std::int32_t f = 1; f < frames; ++f) {
        model.ReportProgress(model.fProgress + step);
        SetAnimationFrame(float(f));
        // Positions are stored frame after frame: with 100 vertices, frame 2 starts at element
        // 200.
        vl::Vec3* out = model.positions.data() + std::size_t(f) * v;
        for (std::size_t i = 0; i < v; ++i) {
            const MsVec p = SkinVertex(i);
            out[i] = {p[0], p[1], p[2]};
        }
    }
}
