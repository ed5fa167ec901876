#include "render/ProxyModels.h"

#include "render/W83DDevice.h"
#include "render/W83DMeshBuilders.h"
#include "w8/levels/W8LocationObject.h"
#include "w8/levels/W8LocationTrigger.h"
#include "w8/models/W8ItmModel.h"
#include "w8/models/W8Model.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// A checker of two colours, as an uncompressed 24-bit Targa picture.
std::vector<std::uint8_t> Checker(std::uint8_t r1, std::uint8_t g1, std::uint8_t b1, std::uint8_t r2,
                                  std::uint8_t g2, std::uint8_t b2) {
    // The size must stay below 256, since the header gives each dimension in one byte followed by
    // a zero high byte.
    const int size = 64, cell = 8;
    std::vector<std::uint8_t> t = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, size, 0, size, 0, 24, 0};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Cells alternate both ways: pixel (8, 0) is in cell (1, 0), an odd sum, and takes the
            // second colour, while (8, 8) is in cell (1, 1), an even sum, and takes the first.
            const bool first = ((x / cell) + (y / cell)) % 2 == 0;
            // Targa stores a pixel as blue, green, red.
            t.push_back(first ? b1 : b2);
            t.push_back(first ? g1 : g2);
            t.push_back(first ? r1 : r2);
        }
    return t;
}

struct Proxy {
    const wchar_t* file;
    vl::Vec3 colour;
};

// A name added here is listed and built without further change, as a plain box unless Shape has a
// branch for it.
const Proxy kProxies[] = {
    {L"simple_box.itm", {0.7f, 0.7f, 0.7f}},     {L"mongen_model.itm", {0.9f, 0.2f, 0.2f}},
    {L"npp_model.itm", {0.2f, 0.6f, 0.9f}},      {L"light_model.itm", {1.0f, 0.9f, 0.3f}},
    {L"arrow_model.itm", {0.3f, 0.9f, 0.3f}},    {L"trigger_model.itm", {0.8f, 0.3f, 0.8f}},
    {L"waypoint_model.itm", {0.9f, 0.6f, 0.2f}}, {L"sound_trigger_model.itm", {0.3f, 0.8f, 0.8f}},
};

// Appends triangles of one material (texture coordinates 0) to a mesh of three vertices a face.
void AddTriangles(W83DMesh& mesh, const std::vector<std::array<vl::Vec3, 3>>& triangles,
                  std::uint16_t material) {
    const int stride = mesh.GetVertexStride();
    // Read before the buffer grows: the new vertices are written from this index on, and the final
    // count is worked out from it.
    const std::int32_t first = mesh.vertexCount;
    std::uint8_t* data = mesh.AddVertices(std::int32_t(triangles.size()) * 3);
    for (std::size_t t = 0; t < triangles.size(); ++t) {
        for (std::size_t c = 0; c < 3; ++c) {
            std::uint8_t* v = data + (std::size_t(first) + t * 3 + c) * std::size_t(stride);
            // Clearing the whole vertex gives the zero texture coordinates; the position then
            // overwrites its first 12 bytes, so the vertex format must begin with the position.
            std::memset(v, 0, std::size_t(stride));
            std::memcpy(v, &triangles[t][c], sizeof(vl::Vec3));
        }
        mesh.faceMaterials.push_back(material);
    }
    mesh.vertexCount = first + std::int32_t(triangles.size()) * 3;
    mesh.ComputeBounds();
}

// The shapes, about one unit big, standing on the ground at the origin.
void Shape(const std::wstring& file, W83DMesh& mesh) {
    if (file == L"light_model.itm") {
        BuildSphereMesh(mesh, {0, 0.5f, 0}, 0.5f, 1, 12, 8, true);
    } else if (file == L"npp_model.itm") {
        BuildBoxMesh(mesh, std::vector<W8Box>{{{-0.05f, 0, -0.05f}, {0.05f, 0.8f, 0.05f}}}, nullptr, 0, 1,
                     true);
        // The ball spans heights 0.7 to 1.1, so the post, which ends at 0.8, runs into it and
        // leaves no gap.
        BuildSphereMesh(mesh, {0, 0.9f, 0}, 0.2f, 1, 8, 6, false);
    } else if (file == L"waypoint_model.itm") {
        BuildBoxMesh(mesh, std::vector<W8Box>{{{-0.02f, 0, -0.02f}, {0.02f, 0.3f, 0.02f}}}, nullptr, 0, 1,
                     true);
        BuildSphereMesh(mesh, {0, 0.35f, 0}, 0.08f, 1, 8, 6, false);
    } else if (file == L"arrow_model.itm") {
        // A shaft along +z and a pointed tip.
        BuildBoxMesh(mesh, std::vector<W8Box>{{{-0.05f, -0.05f, -0.5f}, {0.05f, 0.05f, 0.2f}}}, nullptr, 0, 1,
                     true);
        // A six-sided pointed tip: with the shaft a route's arrow has 22 faces, the number the camera
        // page counts a point by.
        const float w = 0.15f;
        const vl::Vec3 apex{0, 0, 0.5f};
        std::vector<std::array<vl::Vec3, 3>> tip;
        for (int k = 0; k < 6; ++k) {
            // Corners k and k + 1 of the hexagon, 60 degrees apart. The steps k = 0 and k = 5 add
            // no base triangle, because their edges already touch the first corner and the
            // triangle would have no area. The base lists p1 before p0, the reverse of the sides,
            // so that it faces away from the tip.
            const float a0 = float(k) * std::numbers::pi_v<float> / 3,
                        a1 = float(k + 1) * std::numbers::pi_v<float> / 3;
            const vl::Vec3 p0{w * std::cos(a0), w * std::sin(a0), 0.2f},
                p1{w * std::cos(a1), w * std::sin(a1), 0.2f};
            tip.push_back({p0, p1, apex});
            if (k > 0 && k < 5) // the base: four triangles fanned from the first corner
                tip.push_back({vl::Vec3{w, 0, 0.2f}, p1, p0});
        }
        AddTriangles(mesh, tip, 1);
    } else {
        // The simple box, mongen, trigger and sound trigger models all end up here, as a unit cube
        // told apart only by colour.
        BuildBoxMesh(mesh, std::vector<W8Box>{{{-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}}}, nullptr, 0, 1, true);
    }
}

// The default loot container of generated mazes: a wooden chest body with a lock plate on its south side,
// and a lid that fits on top of it, with the common trigger that takes the chest's loot name. Each is a
// dynamic object file; their positions keep them together.
const wchar_t* const kChestBody = L"mazechestwooden_BODY.VLOBJ";
const wchar_t* const kChestLid = L"mazechestwooden_LID.VLOBJ";

bool BuildChestPart(bool lid, std::vector<std::uint8_t>& bytes) {
    W83DMesh mesh;
    // Lid and body are drawn in the same coordinates: the body ends at height 0.6, where the lid
    // begins, and the lock plate's back lies on the body's face at z = -0.4. Changing one part's
    // size means changing the other's to match.
    std::vector<W8Box> boxes;
    if (lid)
        boxes.push_back({{-0.6f, 0.6f, -0.4f}, {0.6f, 0.85f, 0.4f}});
    else
        boxes = {{{-0.6f, 0, -0.4f}, {0.6f, 0.6f, 0.4f}}, {{-0.1f, 0.35f, -0.45f}, {0.1f, 0.55f, -0.4f}}};
    BuildBoxMesh(mesh, boxes, nullptr, 0, 1, true);
    std::vector<W8Material> materials(2);
    if (lid)
        InitMaterialRecord(materials[1], "", 0.45f, 0.28f, 0.12f, 1.0f);
    else
        InitMaterialRecord(materials[1], "", 0.55f, 0.35f, 0.15f, 1.0f);
    W8Model model;
    W8LocationObject object;
    if (!ModelFromMesh(mesh, materials, model))
        return false;
    if (!object.BuildFromGeometry(model.positions, model.faces, materials, false))
        return false;
    object.SetNameBytes(lid ? "MazeChestLid" : "MazeChestBody");
    if (lid) {
        // Opening the lid is what hands out the chest's loot: its trigger (clicked, no shape of its own)
        // carries the loot name that a maze gives each chest.
        W8LocationTrigger trigger;
        trigger.CreateNew(true, 0, false);
        if (!trigger.SetName("MazeChestLidTrig") || !object.SetTrigger(trigger))
            return false;
    }
    // Written last so that the file carries the name and, for the lid, the trigger. Every failure
    // above returns before this, leaving the caller's bytes as they were.
    bytes = object.BuildFileBytes();
    return true;
}

} // namespace

// Each name returned must be one that BuildProgramModelFile accepts; a file added to one belongs
// in the other as well.
std::vector<std::wstring> GetProgramModelFiles() {
    std::vector<std::wstring> files;
    for (const Proxy& p : kProxies)
        files.push_back(p.file);
    files.push_back(L"MissingTexture.tga");
    files.push_back(L"InvalidTexture.tga");
    files.push_back(kChestBody);
    files.push_back(kChestLid);
    return files;
}

// Gives every face three vertices of its own, with none shared between faces, so the vertex count
// is always three times the face count.
bool ModelFromMesh(const W83DMesh& mesh, const std::vector<W8Material>& materials, W8Model& model) {
    // Positions and faces are appended below, so the model has to start from its reset state. A
    // refused mesh leaves it reset, not as it was.
    model.Reset();
    // The loop reads fixed 20-byte vertices, three in a row for each face, so a mesh laid out in
    // another way has to be turned down here.
    if (mesh.vertexFormat != std::int32_t(kFvfXyzTex) || !mesh.IsConsistent() || mesh.primitive != 4)
        return false;
    const std::int32_t faces = mesh.FaceCount();
    model.nVertexCount = faces * 3;
    model.nFrameCount = 1;
    model.materials = materials;
    for (std::int32_t f = 0; f < faces; ++f) {
        W8MeshFace face;
        for (int c = 0; c < 3; ++c) {
            float v[5];
            // Five floats: the position in the first three, the texture coordinates in the last
            // two.
            std::memcpy(v, mesh.Vertices() + std::size_t(3 * f + c) * 20, 20);
            model.positions.push_back({v[0], v[1], v[2]});
            // Face 2, for example, takes vertices 6, 7 and 8.
            face.v[std::size_t(c)] = 3 * f + c;
            face.uv[std::size_t(c)] = {v[3], v[4]};
        }
        face.material = mesh.faceMaterials[std::size_t(f)];
        model.faces.push_back(face);
    }
    return true;
}

// Names are compared exactly, including case, and an unknown one gives false. The bytes are
// replaced only on success.
bool BuildProgramModelFile(const std::wstring& file, std::vector<std::uint8_t>& bytes) {
    if (file == L"MissingTexture.tga") {
        bytes = Checker(255, 0, 255, 0, 0, 0);
        return true;
    }
    if (file == L"InvalidTexture.tga") {
        bytes = Checker(255, 255, 0, 255, 0, 0);
        return true;
    }
    if (file == kChestBody || file == kChestLid)
        return BuildChestPart(file == kChestLid, bytes);
    for (const Proxy& p : kProxies) {
        if (file != p.file)
            continue;
        W83DMesh mesh;
        Shape(file, mesh);
        // Only record 1 is given the colour, and it is the number the arrow's tip triangles carry;
        // record 0 stays as constructed.
        std::vector<W8Material> materials(2);
        InitMaterialRecord(materials[1], "", p.colour.x, p.colour.y, p.colour.z, 1.0f);
        W8Model model;
        W8ItmModel itm;
        if (!ModelFromMesh(mesh, materials, model) || !itm.BuildFromGeometry(file, model, 0))
            return false;
        bytes = itm.Bytes();
        return true;
    }
    return false;
}

// Scales about the origin first and moves afterwards, so the offset itself is not scaled: (0, 1,
// 0) with scale 2 and offset (5, 0, 0) becomes (5, 2, 0). Only the position at the start of each
// vertex changes, and the bounds are left for the caller to recompute.
void ScaleAndMoveMesh(W83DMesh& mesh, float scale, vl::Vec3 offset) {
    const int stride = mesh.GetVertexStride();
    std::uint8_t* data = mesh.vertices.Data();
    // An empty mesh has nothing to move.
    if (!data || stride <= 0)
        return;
    for (std::int32_t i = 0; i < mesh.vertexCount; ++i) {
        std::uint8_t* v = data + std::size_t(i) * std::size_t(stride);
        vl::Vec3 p;
        std::memcpy(&p, v, sizeof p);
        p = p * scale + offset;
        std::memcpy(v, &p, sizeof p);
    }
}

bool BuildProxyMesh(int kind, float scale, vl::Vec3 position, W83DMesh& mesh,
                    std::vector<W8Material>& materials) {
    std::vector<std::uint8_t> bytes;
    W8ItmModel itm;
    W8Model model;
    mesh.Clear();
    // Each step needs the result of the one before, and the chain stops at the first failure. An
    // entity kind whose model file is not generated here fails at the first step, and a mesh
    // without vertices counts as a failure too. The mesh has been cleared by then, but the
    // materials are still the caller's.
    if (!BuildProgramModelFile(GetEntityModelFile(kind), bytes) || !itm.Parse(std::move(bytes)) ||
        !itm.ToGeometry(model) || !MeshFromModel(mesh, model, 0) || mesh.vertexCount == 0)
        return false;
    ScaleAndMoveMesh(mesh, scale, position);
    // Has to follow the move, or the bounds would still describe the unscaled shape at the origin.
    mesh.ComputeBounds();
    mesh.position = position;
    materials = model.materials;
    return true;
}
