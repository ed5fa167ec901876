#include "w8/model_editors/FirmamentEditController.h"

#include "w8/geometry/UnitScale.h"
#include "w8/models/W8Model.h"

namespace {
constexpr std::uint32_t kFirmamentKind = 24;
} // namespace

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
    : MeshEditController(GetEntityUnitScaleInverse(kFirmamentKind)) {
    SetSurface(std::make_unique<Surface>(mBlock));
}

bool FirmamentEditController::Load(std::vector<std::uint8_t> block, std::wstring* error) {
    mBlock.Reset();
    mBytes = std::move(block);
    SetModified(false);
    return mBlock.Parse(mBytes, 0, MeshBlockLayout{}, error);
}

bool FirmamentEditController::ToGeometry(W8Model& model) const {
    if (!mBlock.IsParsed())
        return false;
    model.Reset();
    model.nVertexCount = mBlock.VertexCount();
    model.nFrameCount = 1;
    model.sourceKind = std::int32_t(kFirmamentKind);
    model.positions.assign(std::size_t(mBlock.VertexCount()), {});
    mBlock.ExpandVertices(model.positions.data(), 0, 1, mBlock.VertexCount(), nullptr, 0, 0, {}, 1.0f,
                          kApplyScale | kApplyRotation | kApplyShift);
    ScalePointsToEditUnits(model.positions.data(), model.positions.data() + model.positions.size(),
                           kFirmamentKind);
    for (std::int32_t i = 0; i < mBlock.FaceCount(); ++i)
        model.faces.push_back(mBlock.GetFace(i));
    for (std::int32_t j = 0; j < mBlock.MaterialCount(); ++j)
        model.materials.push_back(mBlock.GetMaterial(j));
    return true;
}

bool FirmamentEditController::RemoveFaces(const std::vector<std::int32_t>& faces) {
    const std::int32_t before = mBlock.FaceCount();
    mBlock.DeleteFaces(faces, nullptr);
    return mBlock.FaceCount() != before;
}
