/*
 * Builds simple shapes as points plus indexed faces, then flattens them into a mesh's non-indexed
 * vertex block. Each Build...Mesh function computes its own points, faces, centre and radius and
 * hands the lists to Emit, which appends three 20-byte vertices and one material index per face.
 * The box code is shared, so BuildBoxGeometry can return the same points and faces without a mesh.
 * The remaining functions are independent of this path: lookups from an entity kind to a proxy
 * model, two material presets, and an adapter that feeds raw face records to the edge-neighbour
 * search.
 */
#include "render/W83DMeshBuilders.h"

#include "render/W83DDevice.h"
#include "w8/geometry/VectorHelpers.h"
#include "w8/geometry/W8Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// The two halves of one textured quad with corners (1,1), (0,1), (0,0), (1,0). Pattern A is for
// the triangle of corners 0, 1, 2 and B for 0, 2, 3, so a quad must be split along its 0-2
// diagonal for the texture to join up.
constexpr vl::Vec2 kPatternA[3] = {{1, 1}, {0, 1}, {0, 0}};
constexpr vl::Vec2 kPatternB[3] = {{1, 1}, {0, 0}, {1, 0}};

struct BoxFace {
    int c[3];
    bool a;
};
// Two rows make one side, sharing their first and third corner as the diagonal. The order within a
// row matters: (second - first) x (third - first) points out of the box, as with 1, 2, 3 on the
// max x side, where it gives +x.
constexpr BoxFace kBoxFaces[12] = {{{1, 2, 3}, true},  {{1, 3, 0}, false}, {{5, 1, 0}, true},
                                   {{5, 0, 6}, false}, {{4, 5, 6}, true},  {{4, 6, 7}, false},
                                   {{2, 4, 7}, true},  {{2, 7, 3}, false}, {{3, 7, 6}, true},
                                   {{3, 6, 0}, false}, {{1, 5, 4}, true},  {{1, 4, 2}, false}};

// This corner numbering is what kBoxFaces indexes: 0 to 3 lie on max x and 4 to 7 on min x.
// Changing it means rewriting that table.
void BoxCorners(const W8Box& b, vl::Vec3 out[8]) {
    const vl::Vec3 n = b.min, x = b.max;
    out[0] = {x.x, x.y, x.z};
    out[1] = {x.x, n.y, x.z};
    out[2] = {x.x, n.y, n.z};
    out[3] = {x.x, x.y, n.z};
    out[4] = {n.x, n.y, n.z};
    out[5] = {n.x, n.y, x.z};
    out[6] = {n.x, x.y, x.z};
    out[7] = {n.x, x.y, n.z};
}

W8MeshFace MakeFace(int a, int b, int c, const vl::Vec2 uv[3]) {
    W8MeshFace f;
    f.v = {a, b, c};
    f.uv = {uv[0], uv[1], uv[2]};
    return f;
}

// Appends the faces as 0x102 triangles with one material each.
void Emit(W83DMesh& mesh, const std::vector<vl::Vec3>& points, const std::vector<W8MeshFace>& faces,
          std::int32_t material) {
    mesh.vertexFormat = std::int32_t(kFvfXyzTex);
    // Read before AddVertices enlarges the mesh, because the new vertices start after the old
    // ones: with 36 old vertices, writing begins at byte 720.
    const std::int32_t old = mesh.vertexCount;
    mesh.faceMaterials.insert(mesh.faceMaterials.end(), faces.size(), std::uint16_t(material));
    std::uint8_t* block = mesh.AddVertices(std::int32_t(faces.size() * 3));
    if (!block)
        return;
    std::uint8_t* out = block + std::size_t(old) * 20;
    for (const W8MeshFace& f : faces)
        for (int c = 0; c < 3; ++c) {
            const vl::Vec3 p = points[std::size_t(f.v[std::size_t(c)])];
            const float v[5] = {p.x, p.y, p.z, f.uv[std::size_t(c)].x, f.uv[std::size_t(c)].y};
            std::memcpy(out, v, 20);
            out += 20;
        }
}

// Compares squared lengths and takes one root at the end; an empty list gives 0.
float MaxDistance(const std::vector<vl::Vec3>& points, vl::Vec3 centre) {
    float r2 = 0;
    for (const vl::Vec3& p : points)
        r2 = std::max(r2, vl::Vec3LengthSq(p - centre));
    return std::sqrt(r2);
}

void BoxPointsAndFaces(std::vector<W8MeshFace>& faces, std::vector<vl::Vec3>& points,
                       std::span<const W8Box> boxes, const W8Transform* transform, unsigned flags) {
    for (std::size_t k = 0; k < boxes.size(); ++k) {
        vl::Vec3 corners[8];
        BoxCorners(boxes[k], corners);
        if (transform)
            TransformVertices(corners, corners + 8, *transform, flags);
        points.insert(points.end(), corners, corners + 8);
        // Face indices count from the start of points, so both lists must be empty on entry. The
        // third box (k = 2) uses points 16 to 23.
        const int base = int(k * 8);
        for (const BoxFace& f : kBoxFaces)
            faces.push_back(
                MakeFace(f.c[0] + base, f.c[1] + base, f.c[2] + base, f.a ? kPatternA : kPatternB));
    }
}

} // namespace

void BuildBoxMesh(W83DMesh& mesh, std::span<const W8Box> boxes, const W8Transform* transform, unsigned flags,
                  std::int32_t material, bool clear) {
    if (clear)
        mesh.Clear();
    mesh.vertexFormat = std::int32_t(kFvfXyzTex);
    if (boxes.empty())
        return;
    std::vector<vl::Vec3> points;
    std::vector<W8MeshFace> faces;
    BoxPointsAndFaces(faces, points, boxes, transform, flags);
    vl::Vec3 sum;
    for (const vl::Vec3& p : points)
        sum += p;
    // The mean of all corners, which is the mean of the box centres and not the middle of the
    // total extent: boxes spanning x 0..2 and 10..20 give 8, not 10. Only this call's boxes count,
    // even when the mesh is not cleared first.
    mesh.centre = sum / float(points.size());
    mesh.position = mesh.centre;
    mesh.radius = MaxDistance(points, mesh.centre);
    Emit(mesh, points, faces, material);
}

void BuildBoxGeometry(std::vector<W8MeshFace>& faces, std::vector<vl::Vec3>& points,
                      std::span<const W8Box> boxes, const W8Transform* transform, unsigned flags) {
    // Required, not just tidy: the box faces are numbered from point 0.
    faces.clear();
    points.clear();
    BoxPointsAndFaces(faces, points, boxes, transform, flags);
}

void BuildFlatQuadMesh(W83DMesh& mesh, vl::Vec3 centre, const W8Box& box, std::int32_t material, bool clear) {
    if (clear)
        mesh.Clear();
    const std::vector<vl::Vec3> points = {{box.min.x, centre.y, box.min.z},
                                          {box.min.x, centre.y, box.max.z},
                                          {box.max.x, centre.y, box.max.z},
                                          {box.max.x, centre.y, box.min.z}};
    const vl::Vec2 uv1[3] = {{0, 0}, {0, 1}, {1, 1}};
    const vl::Vec2 uv2[3] = {{0, 0}, {1, 1}, {1, 0}};
    const std::vector<W8MeshFace> faces = {MakeFace(0, 1, 2, uv1), MakeFace(0, 2, 3, uv2)};
    mesh.centre = mesh.position = centre;
    mesh.radius = MaxDistance(points, centre);
    Emit(mesh, points, faces, material);
}

void BuildSphereMesh(W83DMesh& mesh, vl::Vec3 c, float radius, std::int32_t material, std::int32_t segments,
                     std::int32_t rings, bool clear) {
    if (clear)
        mesh.Clear();
    // Two rings are the least that leave one circle of points between the poles. At that minimum
    // the band loop is skipped and the two fans alone close the shape.
    const int S = std::clamp(segments, 1, 1024), N = std::clamp(rings, 2, 1024);
    const float pi = std::numbers::pi_v<float>;
    std::vector<vl::Vec3> points;
    for (int r = 1; r <= N - 1; ++r) {
        const float phi = float(r) * pi / float(N);
        // Runs to S inclusive: the last point repeats the place of the first so that the seam can
        // have u = 1 as well as u = 0. Each circle therefore has S + 1 points, the stride w below.
        for (int j = 0; j <= S; ++j) {
            const float theta = float(j) * 2 * pi / float(S);
            points.push_back({c.x + radius * std::cos(theta) * std::sin(phi), c.y + radius * std::cos(phi),
                              c.z + radius * std::sin(theta) * std::sin(phi)});
        }
    }
    const int top = int(points.size());
    points.push_back({c.x, c.y + radius, c.z});
    points.push_back({c.x, c.y - radius, c.z});
    const float du = 1.0f / float(S), dv = 1.0f / float(N);
    const int w = S + 1;
    // Circles count from 1, since r = 0 would be the pole. With 12 segments, index(2, 0) is 13.
    auto index = [&](int r, int j) { return (r - 1) * w + j; };
    std::vector<W8MeshFace> faces;
    for (int r = 1; r <= N - 2; ++r)
        for (int j = 0; j < S; ++j) {
            const int t = index(r, j);
            const float u = float(j) * du, v = float(r) * dv;
            const vl::Vec2 a[3] = {{u, v}, {u + du, v}, {u, v + dv}};
            const vl::Vec2 b[3] = {{u + du, v}, {u + du, v + dv}, {u, v + dv}};
            faces.push_back(MakeFace(t, t + 1, t + w, a));
            faces.push_back(MakeFace(t + 1, t + 1 + w, t + w, b));
        }
    // Closes both ends with one triangle per segment. The lower fan takes its circle points in
    // reverse order, so that its faces point outwards like the upper ones. In all there are 2 * S
    // * (N - 1) faces: 168 for 12 segments and 8 rings.
    for (int j = 0; j < S; ++j) {
        const float u = float(j) * du;
        const vl::Vec2 a[3] = {{u, dv}, {u, 0}, {u + du, dv}};
        faces.push_back(MakeFace(index(1, j), top, index(1, j) + 1, a));
        const vl::Vec2 b[3] = {{u + du, 1 - dv}, {u + du, 1}, {u, 1 - dv}};
        faces.push_back(MakeFace(index(N - 1, j) + 1, top + 1, index(N - 1, j), b));
    }
    mesh.centre = mesh.position = c;
    mesh.radius = radius;
    Emit(mesh, points, faces, material);
}

void BuildGridMesh(W83DMesh& mesh, std::int32_t columns, std::int32_t rows, float W, float D, float T,
                   std::int32_t material, bool clear) {
    if (clear)
        mesh.Clear();
    // The cap keeps the totals within 32 bits: 4096 by 4096 cells make 100,663,296 vertices, or
    // 2,013,265,920 bytes. Zero columns or rows give no faces.
    const int A = std::clamp(columns, 0, 4096), B = std::clamp(rows, 0, 4096);
    std::vector<vl::Vec3> points;
    for (int q = 0; q <= B; ++q)
        for (int k = 0; k <= A; ++k)
            points.push_back({float(k) * W - 0.5f * W * float(A), 0, float(q) * D - 0.5f * D * float(B)});
    // Texture coordinates grow with distance, not per cell: with T = 0.1 and cells 10 wide, the
    // texture advances by one whole repeat per cell.
    const float gu = T * W, gv = T * D;
    std::vector<W8MeshFace> faces;
    for (int q = 0; q < B; ++q)
        for (int j = 0; j < A; ++j) {
            const int t = q * (A + 1) + j;
            const float h = float(j) * gu, o = float(q) * gv;
            const vl::Vec2 a[3] = {{h, o}, {h, o + gv}, {h + gu, o}};
            const vl::Vec2 b[3] = {{h + gu, o}, {h, o + gv}, {h + gu, o + gv}};
            faces.push_back(MakeFace(t, t + A + 1, t + 1, a));
            faces.push_back(MakeFace(t + 1, t + A + 1, t + A + 2, b));
        }
    mesh.centre = mesh.position = {};
    // Half the diagonal, as the grid is centred on the origin: 4 by 3 cells of size 10 give 20 and
    // 15, so a radius of 25.
    const float hx = 0.5f * W * float(A), hz = 0.5f * D * float(B);
    mesh.radius = std::sqrt(hx * hx + hz * hz);
    Emit(mesh, points, faces, material);
}

void BuildHexahedronMesh(W83DMesh& mesh, const std::array<vl::Vec3, 8>& corners, std::int32_t material,
                         bool clear) {
    if (clear)
        mesh.Clear();
    // Expects corners numbered by bits, where two corners joined by an edge differ in one bit: 0,
    // 1, 2, 3 form one side and 4, 5, 6, 7 the opposite one. Another order gives twisted sides.
    static constexpr int kFaces[12][3] = {{2, 0, 1}, {2, 1, 3}, {1, 5, 7}, {1, 7, 3}, {0, 4, 5}, {0, 5, 1},
                                          {4, 6, 7}, {4, 7, 5}, {2, 6, 4}, {2, 4, 0}, {3, 7, 6}, {3, 6, 2}};
    const std::vector<vl::Vec3> points(corners.begin(), corners.end());
    std::vector<W8MeshFace> faces;
    for (int i = 0; i < 12; ++i)
        faces.push_back(
            MakeFace(kFaces[i][0], kFaces[i][1], kFaces[i][2], i % 2 == 0 ? kPatternA : kPatternB));
    vl::Vec3 sum;
    for (const vl::Vec3& p : points)
        sum += p;
    mesh.centre = mesh.position = sum * 0.125f;
    mesh.radius = MaxDistance(points, mesh.centre);
    Emit(mesh, points, faces, material);
}

std::wstring GetEntityModelFile(int kind) {
    switch (kind) {
    case 13:
        return L"mongen_model.itm";
    case 14:
        return L"npp_model.itm";
    case 19:
        return L"light_model.itm";
    case 20:
        return L"arrow_model.itm";
    case 21:
        return L"trigger_model.itm";
    case 22:
        return L"arrow_model.itm";
    case 27:
        return L"waypoint_model.itm";
    case 40:
        return L"sound_trigger_model.itm";
    case 47:
        return L"simple_box.itm";
    default:
        return {};
    }
}

// A kind without a proxy yields the bare folder prefix, not an empty string, so test
// GetEntityModelFile to learn whether there is a model.
std::wstring GetEntityModelPath(int kind) {
    return L"\\Models\\" + GetEntityModelFile(kind);
}

// Must be looked up by kind, not by file: kinds 20 and 22 share one model but are scaled 0.2 and
// 2.0.
float GetEntityModelScale(int kind) {
    switch (kind) {
    case 13:
        return 1.3f;
    case 14:
        return 1.0f;
    case 19:
        return 1.5f;
    case 20:
        return 0.2f;
    case 21:
        return 3.2f;
    case 22:
        return 2.0f;
    case 27:
        return 5.85143f;
    case 40:
        return 4.0f;
    case 47:
        return 2.0f;
    default:
        return 1.0f;
    }
}

void InitMaterialRecord(W8Material& material, const std::string& texture, float red, float green, float blue,
                        float opacity) {
    material = W8Material();
    // Cut one short of the field size to leave room for a terminating zero.
    material.SetText(W8MaterialLayout::kTextures, 3, texture.substr(0, W8Material::kTextureNameSize - 1));
    material.SetColour(W8MaterialLayout::kDiffuse, {red, green, blue});
    material.SetColour(W8MaterialLayout::kAmbient, {red, green, blue});
    material.SetFloat(W8MaterialLayout::kAlpha, opacity);
    material.SetInt(W8MaterialLayout::kFlags, 129);
}

// Unlike InitMaterialRecord, leaves opacity and flags as a fresh W8Material has them.
void InitTexturedMaterial(W8Material& material, const std::string& texture) {
    material = W8Material();
    material.SetText(W8MaterialLayout::kTextures, texture.substr(0, W8Material::kTextureNameSize - 1));
    material.SetColour(W8MaterialLayout::kDiffuse, {1, 1, 1});
    material.SetColour(W8MaterialLayout::kAmbient, {1, 1, 1});
}

void AddSiblingFaces(std::vector<std::int32_t>& selected, std::span<const std::uint8_t> records,
                     std::size_t recordSize) {
    // Also keeps the division below from meeting a record size of zero.
    if (recordSize < 12)
        return;
    // Rounds down, so trailing bytes that do not fill a record are ignored: 100 bytes in records
    // of 40 give two faces.
    std::vector<std::array<std::int32_t, 3>> triples(records.size() / recordSize);
    for (std::size_t i = 0; i < triples.size(); ++i)
        std::memcpy(triples[i].data(), records.data() + i * recordSize, 12);
    AddEdgeNeighbourFaces(selected, triples);
}
