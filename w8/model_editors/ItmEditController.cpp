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

ItmEditController::ItmEditController() : MeshEditController(GetEntityUnitScaleInverse(kItemEntityKind)) {
    SetSurface(std::make_unique<Surface>(mModel));
}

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
    SetModified(false);
}

void ItmEditController::Resize(vl::Vec3 size) {
    const vl::Vec3 from = mLoadedBounds.GetSize();
    auto factor = [](float extent, float target) { return extent > 0.0f ? target / extent : 1.0f; };
    const vl::Vec3 s{factor(from.x, size.x), factor(from.y, size.y), factor(from.z, size.z)};
    std::vector<vl::Vec3> units = mLoadedUnits;
    for (vl::Vec3& v : units)
        v = {v.x * s.x, v.y * s.y, v.z * s.z};
    mModel.SetVertexUnits(units);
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
    SetModified(false);
    return true;
}

bool ItmEditController::StoredGeometry(W8Model& model) const {
    W8ItmModel stored;
    return stored.Parse(mStored) && stored.ToGeometry(model);
}
