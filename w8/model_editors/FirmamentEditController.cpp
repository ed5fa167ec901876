#include "w8/model_editors/FirmamentEditController.h"

#include "w8/geometry/UnitScale.h"
#include "w8/models/W8Model.h"

namespace {
constexpr std::uint32_t kFirmamentKind = 24;
} // namespace

// The block as the Texturing tab sees it: vertices as stored, each face's own three pairs.
class FirmamentEditController::Surface : public TexturingMesh {
public:
    explicit Surface(W8MeshBlock& block) : mBlock(block) {}
    std::int32_t VertexCount() const override { return mBlock.VertexCount(); }
    std::int32_t FaceCount() const override { return mBlock.FaceCount(); }
    vl::Vec3 GetVertex(std::int32_t vertex) const override { return mBlock.GetVertex(vertex); }
    bool GetFace(std::int32_t face, std::array<std::int32_t, 3>& vertices,
                 std::array<vl::Vec2, 3>& texCoords) const override {
        if (face < 0 || face >= mBlock.FaceCount())
            return false;
        const W8MeshFace f = mBlock.GetFace(face);
        for (std::int32_t v : f.v)
            if (v < 0 || v >= mBlock.VertexCount())
                return false;
        vertices = f.v;
        texCoords = f.uv;
        return true;
    }
    void SetFaceTexCoords(std::int32_t face, const std::array<vl::Vec2, 3>& uv) override {
        mBlock.SetFaceTexCoords(face, uv[0], uv[1], uv[2]);
    }
    float VertexScale() const override {
        return mBlock.IntegerVertices() && mBlock.HasVertexScale() ? mBlock.VertexScale() : 0.0f;
    }

private:
    W8MeshBlock& mBlock;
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
