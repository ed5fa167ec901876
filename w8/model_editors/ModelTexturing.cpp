/*
 * Generates, mirrors and types in texture coordinates for selected faces of a mesh seen through
 * the TexturingMesh interface. Generate turns the kept parameters into a projection plane and a u
 * direction, runs the generator once over the distinct corners, and hands the results back face by
 * face. TypeParameters stores clamped values and then takes that same path, while Mirror and
 * SetRaw change the pairs directly without touching the parameters.
 */
#include "w8/model_editors/ModelTexturing.h"

#include "w8/geometry/W8TCAutogenGenerator.h"

#include <algorithm>
#include <map>
#include <tuple>

TexturingController::TexturingController(float tileUnit) : m_tileUnit(tileUnit) {
    m_params.fUnitScale = tileUnit;
}

// The last value is the rotation last applied, which is a separate field from the angle
// TypeParameters stores.
std::array<float, 5> TexturingController::ShownParameters() const {
    return {m_params.fUShift, m_params.fVShift, m_params.fUTiling, m_params.fVTiling,
            m_params.fAppliedRotation};
}

void TexturingController::TypeParameters(TexturingMesh& mesh, const std::vector<std::int32_t>& faces,
                                         const std::array<float, 5>& values) {
    using L = TexturingLimits;
    m_params.fUShift = std::clamp(values[0], L::kShiftMin, L::kShiftMax);
    m_params.fVShift = std::clamp(values[1], L::kShiftMin, L::kShiftMax);
    m_params.fUTiling = std::clamp(values[2], L::kTilingMin, L::kTilingMax);
    m_params.fVTiling = std::clamp(values[3], L::kTilingMin, L::kTilingMax);
    m_params.fAngle = std::clamp(values[4], L::kAngleMin, L::kAngleMax);
    // Leaves rotation mode 2, in which Generate would need two valid edge vertices.
    m_params.nRotation = 1;
    Generate(mesh, faces);
}

bool TexturingController::Generate(TexturingMesh& mesh, const std::vector<std::int32_t>& faces) {
    const std::int32_t vertexCount = mesh.VertexCount();
    // Guards against vertex numbers kept in the parameters that do not exist in this mesh. Each
    // failed lookup makes Generate return false before the mesh is written.
    auto vertex = [&](std::int32_t v, vl::Vec3& out) {
        if (v < 0 || v >= vertexCount)
            return false;
        out = mesh.GetVertex(v);
        return true;
    };
    W8TCAutogenInput input;
    if (m_params.nRotation == 2 &&
        (!vertex(m_params.nEdgeVertex1, input.edgeFirst) || !vertex(m_params.nEdgeVertex2, input.edgeSecond)))
        return false;
    if (m_params.nAnchor == 1 && !vertex(m_params.nAnchorVertex, input.anchor))
        return false;
    // The starting plane faces along y with u along x. Orientation 0 faces along x with u along z,
    // 1 faces along z with u along x, and 3 takes both from a face; other values keep the start.
    vl::Plane plane{0, 1, 0, 0};
    input.uTo = {1, 0, 0};
    switch (m_params.nOrientation) {
    case 0:
        plane = {1, 0, 0, 0};
        input.uTo = {0, 0, 1};
        break;
    case 1:
        plane = {0, 0, 1, 0};
        break;
    case 3: {
        std::array<std::int32_t, 3> v;
        std::array<vl::Vec2, 3> unused;
        std::array<vl::Vec3, 3> p;
        if (!mesh.GetFace(m_params.nOrientationFace, v, unused) || !vertex(v[0], p[0]) ||
            !vertex(v[1], p[1]) || !vertex(v[2], p[2]))
            return false;
        // The plane goes through the face's three corners, and u runs from its first corner
        // towards its second.
        plane = vl::PlaneNormalize(vl::PlaneFromPoints(p[0], p[1], p[2]));
        input.uFrom = p[0];
        input.uTo = p[1];
        break;
    }
    default:
        break;
    }
    input.plane = &plane;

    // One target per distinct (position, pair) of the selected corners; every face gets its own pairs back.
    struct Corner {
        std::size_t slot; // the face's place in `written`
        int k;
    };
    std::vector<std::array<vl::Vec2, 3>> coords;
    std::vector<std::int32_t> written;
    // Corners equal in position and in pair share one target. Two triangles joined along an edge
    // with matching pairs have 6 corners but 4 targets; where the pairs differ at a seam, each
    // side gets its own.
    std::map<std::tuple<float, float, float, float, float>, std::size_t> distinct;
    std::vector<vl::Vec3> positions;
    std::vector<vl::Vec2> pairs;
    std::vector<std::vector<Corner>> users;
    for (std::int32_t f : faces) {
        std::array<std::int32_t, 3> v;
        std::array<vl::Vec2, 3> uv;
        // A face the mesh does not have is passed over, so slots count the faces accepted, not
        // places in the selection.
        if (!mesh.GetFace(f, v, uv))
            continue;
        written.push_back(f);
        coords.push_back(uv);
        for (int k = 0; k < 3; ++k) {
            const vl::Vec3 p = mesh.GetVertex(v[std::size_t(k)]);
            const vl::Vec2 t = uv[std::size_t(k)];
            // The value offered is the index the next target will have, which keeps the map,
            // positions, pairs and users in step.
            auto [at, added] = distinct.try_emplace({p.x, p.y, p.z, t.x, t.y}, positions.size());
            if (added) {
                positions.push_back(p);
                pairs.push_back(t);
                users.emplace_back();
            }
            users[at->second].push_back({written.size() - 1, k});
        }
    }
    // Addresses are taken only once both vectors are full, because growth would move their
    // elements and leave the pointers dangling.
    for (std::size_t i = 0; i < positions.size(); ++i)
        input.targets.emplace_back(&positions[i], &pairs[i]);
    // A 16-bit frame's vertex scale divides the tile unit; a zero scale is taken as none.
    const float vertexScale = mesh.VertexScale();
    // A tile unit of 8 with a vertex scale of 0.5 gives 16, which matches the size of the stored
    // vertex values. The plain tile unit is put back after the run.
    m_params.fUnitScale = vertexScale != 0.0f ? m_tileUnit / vertexScale : m_tileUnit;
    m_params.Generate(input);
    m_params.fUnitScale = m_tileUnit;
    // Each generated pair is copied to every corner that shared it, and the mesh is written only
    // after that.
    for (std::size_t i = 0; i < users.size(); ++i)
        for (const Corner& c : users[i])
            coords[c.slot][std::size_t(c.k)] = pairs[i];
    for (std::size_t i = 0; i < written.size(); ++i)
        mesh.SetFaceTexCoords(written[i], coords[i]);
    return true;
}

bool TexturingController::Mirror(TexturingMesh& mesh, const std::vector<std::int32_t>& faces, bool v) {
    bool any = false;
    for (std::int32_t f : faces) {
        std::array<std::int32_t, 3> vertices;
        std::array<vl::Vec2, 3> uv;
        if (!mesh.GetFace(f, vertices, uv))
            continue;
        // Changes the sign of one coordinate, v when the flag is set and u otherwise: 0.25 becomes
        // -0.25, and a second mirror restores it.
        for (vl::Vec2& t : uv)
            (v ? t.y : t.x) = -(v ? t.y : t.x);
        mesh.SetFaceTexCoords(f, uv);
        any = true;
    }
    // False when no listed face exists, so the caller does not mark the mesh changed.
    return any;
}

bool TexturingController::GetRaw(const TexturingMesh& mesh, std::int32_t face, std::array<float, 6>& raw) {
    std::array<std::int32_t, 3> vertices;
    std::array<vl::Vec2, 3> uv;
    if (!mesh.GetFace(face, vertices, uv))
        return false;
    // The six values run corner by corner: u0, v0, u1, v1, u2, v2. SetRaw reads them in the same
    // order.
    for (std::size_t k = 0; k < 3; ++k) {
        raw[k * 2] = uv[k].x;
        raw[k * 2 + 1] = uv[k].y;
    }
    return true;
}

bool TexturingController::SetRaw(TexturingMesh& mesh, std::int32_t face, const std::array<float, 6>& raw) {
    std::array<std::int32_t, 3> vertices;
    std::array<vl::Vec2, 3> uv;
    // The pairs read here are overwritten in full below; the call serves to refuse a face that
    // does not exist.
    if (!mesh.GetFace(face, vertices, uv))
        return false;
    for (std::size_t k = 0; k < 3; ++k)
        uv[k] = {std::clamp(raw[k * 2], TexturingLimits::kRawMin, TexturingLimits::kRawMax),
                 std::clamp(raw[k * 2 + 1], TexturingLimits::kRawMin, TexturingLimits::kRawMax)};
    mesh.SetFaceTexCoords(face, uv);
    return true;
}
