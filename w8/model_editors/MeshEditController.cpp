/*
 * Checks each user edit, passes it to the host's primitive or to the texturing controller, and
 * sets the changed mark when the edit is accepted. The host must have set its surface before a
 * texture edit is called, since those dereference it. Size edits swap the y and z axes on the way
 * out and again on the way in, so hosts work in mesh order throughout.
 */
#include "w8/model_editors/MeshEditController.h"

MeshEditController::MeshEditController(float tileUnit) : m_texturing(tileUnit) {}

MeshEditController::~MeshEditController() = default;

bool MeshEditController::SetMaterial(std::int32_t material, const W8Material& value) {
    // The index is checked from both sides before the host sees it: material 0 and negative ones
    // fail the first test, those past the end the second.
    if (!CanModifyMaterial(material) || material >= MaterialCount() || !StoreMaterial(material, value))
        return false;
    m_modified = true;
    return true;
}

std::int32_t MeshEditController::AddMaterial(const W8Material& value) {
    const std::int32_t index = AppendMaterial(value);
    // A negative index means the host took no material, so the mesh stays unmarked.
    if (index >= 0)
        m_modified = true;
    return index;
}

bool MeshEditController::SetFacesMaterial(const std::vector<std::int32_t>& faces, std::int32_t material) {
    if (faces.empty() || material < 0 || material >= MaterialCount())
        return false;
    StoreFacesMaterial(faces, material);
    m_modified = true;
    return true;
}

bool MeshEditController::DeleteFaces(const std::vector<std::int32_t>& faces) {
    // A host that removed nothing returns false, and the mesh is not marked changed.
    if (faces.empty() || !RemoveFaces(faces))
        return false;
    m_modified = true;
    return true;
}

bool MeshEditController::FlipFaces(const std::vector<std::int32_t>& faces) {
    if (faces.empty())
        return false;
    ReverseFaces(faces);
    m_modified = true;
    return true;
}

void MeshEditController::TypeTexParameters(const std::vector<std::int32_t>& faces,
                                           const std::array<float, 5>& values) {
    m_texturing.TypeParameters(*m_surface, faces, values);
    m_modified = true;
}

bool MeshEditController::GenerateTexCoords(const std::vector<std::int32_t>& faces) {
    if (!m_texturing.Generate(*m_surface, faces))
        return false;
    // Generation also succeeds for an empty selection. That sets no mark, but an earlier one is
    // kept.
    m_modified = m_modified || !faces.empty();
    return true;
}

bool MeshEditController::MirrorTexCoords(const std::vector<std::int32_t>& faces, bool v) {
    if (!TexturingController::Mirror(*m_surface, faces, v))
        return false;
    m_modified = true;
    return true;
}

bool MeshEditController::SetRawTexCoords(std::int32_t face, const std::array<float, 6>& raw) {
    if (!TexturingController::SetRaw(*m_surface, face, raw))
        return false;
    m_modified = true;
    return true;
}

std::array<float, 3> MeshEditController::Dimensions() const {
    const vl::Vec3 size = Extent();
    // A mesh extent of x 2, y 3, z 5 is shown as 2, 5, 3.
    return {size.x, size.z, size.y};
}

bool MeshEditController::ApplyDimensions(const std::array<float, 3>& edits) {
    if (!CanResize())
        return false;
    const vl::Vec3 flat = FlatnessExtent();
    const std::array<float, 3> extents{flat.x, flat.z, flat.y};
    // The negated comparison also refuses NaN. A 0 passes only where the flatness extent is not
    // above 0, and all three values are checked before anything is resized.
    for (std::size_t i = 0; i < 3; ++i)
        if (!(edits[i] >= 0.0f) || edits[i] > kDimensionMax || (edits[i] == 0.0f && extents[i] > 0.0f))
            return false;
    Resize({edits[0], edits[2], edits[1]});
    m_modified = true;
    return true;
}

bool MeshEditController::Scale(float coefficient) {
    if (!(coefficient >= kCoefficientMin && coefficient <= kCoefficientMax))
        return false;
    // The coefficient is kept even when the resize below is declined. With coefficient 2, a size
    // of 10 becomes 20, while 3000 would become 6000, above kDimensionMax, and the whole edit is
    // refused.
    m_coefficient = coefficient;
    std::array<float, 3> d = Dimensions();
    for (float& v : d)
        v *= coefficient;
    return ApplyDimensions(d);
}
