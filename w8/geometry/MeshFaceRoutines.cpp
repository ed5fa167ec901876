/*
 * Orders faces by material and expands a face into three vertices of five floats, taking positions
 * by index from a shared vertex array. The wide and the compact paths end in one writer that moves
 * the caller's cursor on, so consecutive calls fill one buffer. The buffer's end is not checked,
 * so the caller must provide room for 15 floats per face.
 */
#include "w8/geometry/MeshFaceRoutines.h"

#include "w8/geometry/W8FaceLayouts.h"

#include <cstring>

namespace {

namespace CF = W8CompactFaceLayout;

void Emit(float*& cursor, vl::Vec3 p, vl::Vec2 uv) {
    const float values[5] = {p.x, p.y, p.z, uv.x, uv.y};
    std::memcpy(cursor, values, sizeof values);
    cursor += 5;
}

// Copied bytewise because a field in a packed 33-byte face need not lie on an int16 boundary.
std::int16_t CompactIndex(const std::uint8_t* face, int corner) {
    std::int16_t v;
    std::memcpy(&v, face + CF::kCorners.At(corner), sizeof v);
    return v;
}

vl::Vec2 CompactTexCoord(const std::uint8_t* face, int corner) {
    vl::Vec2 uv;
    std::memcpy(&uv.x, face + CF::kTexCoords.At(2 * corner), sizeof uv.x);
    std::memcpy(&uv.y, face + CF::kTexCoords.At(2 * corner + 1), sizeof uv.y);
    return uv;
}

} // namespace

bool FaceMaterialLess(const W8MeshFace& a, const W8MeshFace& b) {
    return a.material < b.material;
}

bool FaceMaterialLessCompact(const std::uint8_t* a, const std::uint8_t* b) {
    return a[CF::kMaterial.offset] < b[CF::kMaterial.offset];
}

void EmitFaceVertices(const W8MeshFace& face, const vl::Vec3* vertices, std::size_t count, float*& cursor) {
    for (int k = 0; k < 3; ++k) {
        const std::int32_t v = face.v[std::size_t(k)];
        Emit(cursor, v >= 0 && std::size_t(v) < count ? vertices[v] : vl::Vec3{}, face.uv[std::size_t(k)]);
    }
}

void EmitCompactFaceVertices(const std::uint8_t* face, const vl::Vec3* vertices, std::size_t count,
                             float*& cursor) {
    for (int k = 0; k < 3; ++k) {
        const std::int16_t v = CompactIndex(face, k);
        Emit(cursor, v >= 0 && std::size_t(v) < count ? vertices[v] : vl::Vec3{}, CompactTexCoord(face, k));
    }
}

void EmitCompactFaceShortVertices(const std::uint8_t* face, const std::int16_t* vertices, std::size_t count,
                                  float*& cursor) {
    for (int k = 0; k < 3; ++k) {
        const std::int16_t v = CompactIndex(face, k);
        vl::Vec3 p{};
        // The count is in vertices, not array elements: index 5 reads elements 15 to 17.
        if (v >= 0 && std::size_t(v) < count)
            p = {float(vertices[3 * v]), float(vertices[3 * v + 1]), float(vertices[3 * v + 2])};
        Emit(cursor, p, CompactTexCoord(face, k));
    }
}
