#pragma once
// The working state of the item model dialog: one ".itm" model loaded from the game (loose copy first,
// else the archive), edited in memory (materials, face materials, reversal and deletion of faces, texture
// coordinates, size) and written only by Save as a loose file in the archive's mirror folder.

#include "w8/model_editors/MeshEditController.h"
#include "w8/models/W8ItmModel.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CW8GameStore;
struct W8Model;

class ItmEditController : public MeshEditController {
public:
    static constexpr std::size_t kNameMax = 255;

    ItmEditController();

    // Reads "items3d\<name>.itm", loose copy first; false with the reader's reason otherwise.
    bool Load(CW8GameStore& store, const std::wstring& name, std::wstring* error = nullptr);
    // For tests and the importer: a model from bytes, as if stored under the name.
    bool LoadBytes(const std::wstring& name, std::vector<std::uint8_t> bytes, std::wstring* error = nullptr);

    const W8ItmModel& Model() const { return mModel; }
    const std::wstring& Name() const { return mModel.Name(); }

    std::int32_t FaceCount() const override { return mModel.FaceCount(); }
    std::int32_t VertexCount() const override { return mModel.VertexCount(); }
    std::int32_t MaterialCount() const override { return mModel.MaterialCount(); }
    W8Material GetMaterial(std::int32_t material) const override { return mModel.GetMaterial(material); }
    std::int32_t FaceMaterial(std::int32_t face) const override { return mModel.GetFaceMaterial(face); }
    std::array<std::int32_t, 3> FaceVertices(std::int32_t face) const override {
        return mModel.GetFaceVertices(face);
    }
    bool ToGeometry(W8Model& model) const override { return mModel.ToGeometry(model); }

    // The new name must be a plain file name of at most kNameMax characters; the model keeps it even when
    // the save that follows is declined.
    bool Rename(const std::wstring& name);
    bool Save(const std::wstring& gameFolder, std::wstring* error = nullptr);
    // The model as stored on disk (the edits are not exported).
    bool StoredGeometry(W8Model& model) const;

protected:
    bool StoreMaterial(std::int32_t material, const W8Material& value) override {
        return mModel.SetMaterial(material, value);
    }
    std::int32_t AppendMaterial(const W8Material& value) override { return mModel.AddMaterial(value); }
    void StoreFacesMaterial(const std::vector<std::int32_t>& faces, std::int32_t material) override {
        mModel.SetFacesMaterial(faces, material);
    }
    // Faces are sorted by material again after a deletion.
    bool RemoveFaces(const std::vector<std::int32_t>& faces) override {
        return mModel.DeleteFaces(faces) != 0;
    }
    void ReverseFaces(const std::vector<std::int32_t>& faces) override { mModel.FlipFaces(faces); }
    vl::Vec3 Extent() const override { return mModel.GetBounds().GetSize(); }
    vl::Vec3 FlatnessExtent() const override { return mLoadedBounds.GetSize(); }
    // Scales the loaded vertices, not the current ones: each size starts from the full precision of the
    // file.
    void Resize(vl::Vec3 size) override;

private:
    void Loaded(std::vector<std::uint8_t> stored);

    W8ItmModel mModel;
    std::vector<std::uint8_t> mStored; // the file as read or last saved
    std::vector<vl::Vec3> mLoadedUnits;
    W8Box mLoadedBounds;
};
