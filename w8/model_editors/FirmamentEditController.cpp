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
        return mMesh.IntegerVertices() && mMesh.HasVertexScale() ? mMesh.VertexScale() : 0.0f;
    }
};

FirmamentEditController::FirmamentEditController()
    : MeshEditController(GetEntityUnitScaleInverse(kW8KindFirmament)) {
    SetSurface(std::make_unique<Surface>(mBlock));
}

bool FirmamentEditController::Load(std::vector<std::uint8_t> block, std::wstring* error) {
    mBlock.Reset();
    mBytes = std::move(block);
    SetModified(false);
    return mBlock.Parse(mBytes, 0, MeshBlockLayout{}, error);
}

bool FirmamentEditController::ToGeometry(W8Model& model) const {
    return MeshBlockFirstFrameToGeometry(mBlock, kW8KindFirmament, model);
}

bool FirmamentEditController::RemoveFaces(const std::vector<std::int32_t>& faces) {
    const std::int32_t before = mBlock.FaceCount();
    mBlock.DeleteFaces(faces, nullptr);
    return mBlock.FaceCount() != before;
}
