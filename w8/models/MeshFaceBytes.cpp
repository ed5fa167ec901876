/*
 * Reads and writes stored face records in place, with one set of routines for both forms. A form
 * description supplies the record size and the corner, texture-coordinate and material fields, and
 * the functions choose it by constant or by the compact flag. Whole-face stores are built from the
 * same single-field setters that callers use to change one part of a record. The flag must match
 * how the bytes were stored, since it alone decides the offsets.
 */
#include "w8/models/MeshFaceBytes.h"

#include <algorithm>

namespace {

struct FaceForm {
    std::size_t size;
    const RecordField& corners;
    const RecordField& texCoords;
    const RecordField& material;
};

const FaceForm kFull{W8FullFaceLayout::kSize, W8FullFaceLayout::kCorners, W8FullFaceLayout::kTexCoords,
                     W8FullFaceLayout::kMaterial};
const FaceForm kCompact{W8CompactFaceLayout::kSize, W8CompactFaceLayout::kCorners,
                        W8CompactFaceLayout::kTexCoords, W8CompactFaceLayout::kMaterial};

const FaceForm& Form(bool compact) {
    return compact ? kCompact : kFull;
}

W8MeshFace LoadFace(const std::uint8_t* p, const FaceForm& form) {
    const RecordView v(p, form.size);
    W8MeshFace f;
    for (int k = 0; k < 3; ++k) {
        f.v[std::size_t(k)] = std::int32_t(v.GetInt(form.corners, k));
        f.uv[std::size_t(k)] = {v.GetFloat(form.texCoords, 2 * k), v.GetFloat(form.texCoords, 2 * k + 1)};
    }
    f.material = std::int32_t(v.GetInt(form.material));
    return f;
}

void StoreFace(std::uint8_t* p, const FaceForm& form, const W8MeshFace& f) {
    // Clearing comes first so that a byte covered by none of the three setters ends as 0 and not
    // as leftover data.
    std::fill(p, p + form.size, std::uint8_t(0));
    // The form is recognised by its address, so it must be kFull or kCompact itself and not a
    // copy.
    SetStoredFaceCorners(p, &form == &kCompact, f.v);
    SetStoredFaceTexCoords(p, &form == &kCompact, f.uv);
    SetStoredFaceMaterial(p, &form == &kCompact, f.material);
}

} // namespace

W8MeshFace LoadFullFace(const std::uint8_t* p) {
    W8MeshFace f = LoadFace(p, kFull);
    f.extra = std::uint8_t(RecordView(p, kFullFaceSize).GetInt(W8FullFaceLayout::kExtra));
    return f;
}

void StoreFullFace(std::uint8_t* p, const W8MeshFace& f) {
    StoreFace(p, kFull, f);
}

W8MeshFace LoadCompactFace(const std::uint8_t* p) {
    W8MeshFace f = LoadFace(p, kCompact);
    f.extra = 0;
    return f;
}

void StoreCompactFace(std::uint8_t* p, const W8MeshFace& f) {
    StoreFace(p, kCompact, f);
}

void FlipStoredFace(std::uint8_t* p, bool compact) {
    const FaceForm& form = Form(compact);
    const std::size_t index = form.corners.size;
    const std::size_t uv = form.texCoords.offset;
    const std::size_t pair = 2 * form.texCoords.size;
    // Exchanging the ends turns corners 0, 1, 2 into 2, 1, 0 and so reverses the winding. Swapping
    // raw bytes keeps the values exact, and a second flip restores the record.
    std::swap_ranges(p + form.corners.At(0), p + form.corners.At(0) + index, p + form.corners.At(2));
    std::swap_ranges(p + uv, p + uv + pair, p + uv + 2 * pair);
}

std::int32_t StoredFaceMaterial(const std::uint8_t* p, bool compact) {
    const FaceForm& form = Form(compact);
    return std::int32_t(RecordView(p, form.size).GetInt(form.material));
}

void SetStoredFaceMaterial(std::uint8_t* p, bool compact, std::int32_t material) {
    const FaceForm& form = Form(compact);
    RecordView(p, form.size).SetInt(form.material, material);
}

void SetStoredFaceCorners(std::uint8_t* p, bool compact, const std::array<std::int32_t, 3>& corners) {
    const FaceForm& form = Form(compact);
    RecordView v(p, form.size);
    for (int k = 0; k < 3; ++k)
        v.SetInt(form.corners, corners[std::size_t(k)], k);
}

void SetStoredFaceTexCoords(std::uint8_t* p, bool compact, const std::array<vl::Vec2, 3>& uv) {
    const FaceForm& form = Form(compact);
    RecordView v(p, form.size);
    for (int k = 0; k < 3; ++k) {
        // Each corner takes two neighbouring elements: corner 2 has its u in element 4 and its v
        // in element 5.
        v.SetFloat(form.texCoords, uv[std::size_t(k)].x, 2 * k);
        v.SetFloat(form.texCoords, uv[std::size_t(k)].y, 2 * k + 1);
    }
}
