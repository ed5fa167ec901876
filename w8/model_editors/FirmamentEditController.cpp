/*
 * Holds an editable copy of one mesh block: Load takes over the raw bytes and parses the block
 * from them, and the shared edits of the base class then reach the block through the overrides.
 */
#include "w8/model_editors/FirmamentEditController.h"

#include "w8/geometry/UnitScale.h"
#include "w8/models/W8MeshBlockGeometry.h"
#include "w8/models/W8Model.h"

namespace {} // namespace

// The block as the Texturing tab sees it: vertices as stored, each face's own three pairs, and the scale
// of 16-bit vertices.
class FirmamentEditController::Surface : public TexturingMeshOf<W8MeshBlock> {
public:
    using TexturingMeshOf::TexturingMeshOf;
    float VertexScale() const override {
        // Zero stands for no scale, and the texture generation then uses its tile unit undivided.
        return m_mesh.IntegerVertices() && m_mesh.HasVertexScale() ? m_mesh.VertexScale() : 0.0f;
    }
};

FirmamentEditController::FirmamentEditController()
    : MeshEditController(GetEntityUnitScaleInverse(kW8KindFirmament)) {
    SetSurface(std::make_unique<Surface>(m_block));
}

bool FirmamentEditController::Load(std::vector<std::uint8_t> block, std::wstring* error) {
    // The block was parsed from m_bytes, so it lets go before those bytes are replaced. A failed
    // load therefore does not bring the former block back.
    m_block.Reset();
    m_bytes = std::move(block);
    SetModified(false);
    return m_block.Parse(m_bytes, 0, MeshBlockLayout{}, error);
}

bool FirmamentEditController::ToGeometry(W8Model& model) const {
    return MeshBlockFirstFrameToGeometry(m_block, kW8KindFirmament, model);
}

bool FirmamentEditController::RemoveFaces(const std::vector<std::int32_t>& faces) {
    // The comparison of counts tells the base class whether to mark the mesh changed.
    const std::int32_t before = m_block.FaceCount();
    m_block.DeleteFaces(faces, nullptr);
    return m_block.FaceCount() != before;
}
