#include "w8/model_editors/ItmEditController.h"

#include "app/W8GameStore.h"
#include "app/W8Resources.h"
#include "platform/GamePath.h"
#include "w8/geometry/UnitScale.h"
#include "w8/models/W8Model.h"

namespace {
constexpr std::uint32_t kItemEntityKind = 1;
} // namespace

// The item model as the texturing tab sees it: raw vertex values, each face's own three pairs.
class ItmEditController::Surface : public TexturingMesh {
public:
    explicit Surface(W8ItmModel& model) : mModel(model) {}
    std::int32_t VertexCount() const override { return mModel.VertexCount(); }
    std::int32_t FaceCount() const override { return mModel.FaceCount(); }
    vl::Vec3 GetVertex(std::int32_t vertex) const override { return mModel.GetVertex(vertex); }
    bool GetFace(std::int32_t face, std::array<std::int32_t, 3>& vertices,
                 std::array<vl::Vec2, 3>& texCoords) const override {
        if (face < 0 || face >= mModel.FaceCount())
            return false;
        const W8MeshFace f = mModel.GetFace(face);
        for (std::int32_t v : f.v)
            if (v < 0 || v >= mModel.VertexCount())
                return false;
        vertices = f.v;
        texCoords = f.uv;
        return true;
    }
    void SetFaceTexCoords(std::int32_t face, const std::array<vl::Vec2, 3>& uv) override {
        mModel.SetFaceTexCoords(face, uv[0], uv[1], uv[2]);
    }

private:
    W8ItmModel& mModel;
};

ItmEditController::ItmEditController()
    : mTexturing(GetEntityUnitScaleInverse(kItemEntityKind)), mSurface(std::make_unique<Surface>(mModel)) {}

bool ItmEditController::Load(CW8GameStore& store, const std::wstring& name, std::wstring* error) {
    const std::wstring path = BuildW8ResourcePath(name, kItemModelKind);
    std::vector<std::uint8_t> bytes;
    if (name.empty() || !vl::IsConfinedRelativePath(path) ||
        !store.ReadGameFile(path, bytes, GetW8ResourceArchive(kItemModelKind), kW8ReadLooseFirst)) {
        if (error)
            *error = path;
        return false;
    }
    return LoadBytes(name, std::move(bytes), error);
}

bool ItmEditController::LoadBytes(const std::wstring& name, std::vector<std::uint8_t> bytes,
                                  std::wstring* error) {
    std::vector<std::uint8_t> stored = bytes;
    if (!mModel.Parse(std::move(bytes), error))
        return false;
    mModel.SetName(name);
    Loaded(std::move(stored));
    return true;
}

void ItmEditController::Loaded(std::vector<std::uint8_t> stored) {
    mStored = std::move(stored);
    mLoadedUnits = mModel.GetVertexUnits();
    mLoadedBounds = mModel.GetBounds();
    mModified = false;
}

bool ItmEditController::SetMaterial(std::int32_t material, const W8Material& value) {
    if (!CanModifyMaterial(material) || !mModel.SetMaterial(material, value))
        return false;
    mModified = true;
    return true;
}

std::int32_t ItmEditController::AddMaterial(const W8Material& value) {
    const std::int32_t index = mModel.AddMaterial(value);
    if (index >= 0)
        mModified = true;
    return index;
}

bool ItmEditController::SetFacesMaterial(const std::vector<std::int32_t>& faces, std::int32_t material) {
    if (faces.empty() || material < 0 || material >= mModel.MaterialCount())
        return false;
    mModel.SetFacesMaterial(faces, material);
    mModified = true;
    return true;
}

bool ItmEditController::DeleteFaces(const std::vector<std::int32_t>& faces) {
    if (faces.empty() || mModel.DeleteFaces(faces) == 0)
        return false;
    mModified = true;
    return true;
}

bool ItmEditController::FlipFaces(const std::vector<std::int32_t>& faces) {
    if (faces.empty())
        return false;
    mModel.FlipFaces(faces);
    mModified = true;
    return true;
}

void ItmEditController::TypeTexParameters(const std::vector<std::int32_t>& faces,
                                          const std::array<float, 5>& values) {
    mTexturing.TypeParameters(*mSurface, faces, values);
    mModified = true;
}

bool ItmEditController::GenerateTexCoords(const std::vector<std::int32_t>& faces) {
    if (!mTexturing.Generate(*mSurface, faces))
        return false;
    mModified = mModified || !faces.empty();
    return true;
}

bool ItmEditController::MirrorTexCoords(const std::vector<std::int32_t>& faces, bool v) {
    if (!TexturingController::Mirror(*mSurface, faces, v))
        return false;
    mModified = true;
    return true;
}

bool ItmEditController::SetRawTexCoords(std::int32_t face, const std::array<float, 6>& raw) {
    if (!TexturingController::SetRaw(*mSurface, face, raw))
        return false;
    mModified = true;
    return true;
}

std::array<float, 3> ItmEditController::Dimensions() const {
    const vl::Vec3 size = mModel.GetBounds().GetSize();
    return {size.x, size.z, size.y};
}

bool ItmEditController::ApplyDimensions(const std::array<float, 3>& edits) {
    if (mModel.VertexCount() == 0)
        return false;
    const vl::Vec3 from = mLoadedBounds.GetSize();
    const std::array<float, 3> extents{from.x, from.z, from.y};
    for (std::size_t i = 0; i < 3; ++i)
        if (!(edits[i] >= 0.0f) || edits[i] > kDimensionMax || (edits[i] == 0.0f && extents[i] > 0.0f))
            return false;
    // Scale the loaded vertices, not the current ones: each edit starts from the full precision of the file.
    const vl::Vec3 target{edits[0], edits[2], edits[1]};
    auto factor = [](float extent, float size) { return extent > 0.0f ? size / extent : 1.0f; };
    const vl::Vec3 s{factor(from.x, target.x), factor(from.y, target.y), factor(from.z, target.z)};
    std::vector<vl::Vec3> units = mLoadedUnits;
    for (vl::Vec3& v : units)
        v = {v.x * s.x, v.y * s.y, v.z * s.z};
    mModel.SetVertexUnits(units);
    mModified = true;
    return true;
}

bool ItmEditController::Scale(float coefficient) {
    if (!(coefficient >= kCoefficientMin && coefficient <= kCoefficientMax))
        return false;
    mCoefficient = coefficient;
    std::array<float, 3> d = Dimensions();
    for (float& v : d)
        v *= coefficient;
    return ApplyDimensions(d);
}

bool ItmEditController::Rename(const std::wstring& name) {
    if (name.size() > kNameMax || !vl::IsSafeName(name))
        return false;
    mModel.SetName(name);
    return true;
}

bool ItmEditController::Save(const std::wstring& gameFolder, std::wstring* error) {
    if (!mModel.SaveLoose(gameFolder, error))
        return false;
    mStored = mModel.Bytes();
    mModified = false;
    return true;
}

bool ItmEditController::StoredGeometry(W8Model& model) const {
    W8ItmModel stored;
    return stored.Parse(mStored) && stored.ToGeometry(model);
}
