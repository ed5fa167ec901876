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

    const W8ItmModel& Model() const { return m_model; }
    const std::wstring& Name() const { return m_model.Name(); }

    std::int32_t FaceCount() const override { return m_model.FaceCount(); }
    std::int32_t VertexCount() const override { return m_model.VertexCount(); }
    std::int32_t MaterialCount() const override { return m_model.MaterialCount(); }
    W8Material GetMaterial(std::int32_t material) const override { return m_model.GetMaterial(material); }
    std::int32_t FaceMaterial(std::int32_t face) const override { return m_model.GetFaceMaterial(face); }
    std::array<std::int32_t, 3> FaceVertices(std::int32_t face) const override {
        return m_model.GetFaceVertices(face);
    }
    bool ToGeometry(W8Model& model) const override { return m_model.ToGeometry(model); }

    // The new name must be a plain file name of at most kNameMax characters; the model keeps it even when
    // the save that follows is declined.
    bool Rename(const std::wstring& name);
    bool Save(const std::wstring& gameFolder, std::wstring* error = nullptr);
    // The model as stored on disk (the edits are not exported).
    bool StoredGeometry(W8Model& model) const;

protected:
    bool StoreMaterial(std::int32_t material, const W8Material& value) override {
        return m_model.SetMaterial(material, value);
    }
    std::int32_t AppendMaterial(const W8Material& value) override { return m_model.AddMaterial(value); }
    void StoreFacesMaterial(const std::vector<std::int32_t>& faces, std::int32_t material) override {
        m_model.SetFacesMaterial(faces, material);
    }
    // Faces are sorted by material again after a deletion.
    bool RemoveFaces(const std::vector<std::int32_t>& faces) override {
        return m_model.DeleteFaces(faces) != 0;
    }
    void ReverseFaces(const std::vector<std::int32_t>& faces) override { m_model.FlipFaces(faces); }
    vl::Vec3 Extent() const override { return m_model.GetBounds().GetSize(); }
    vl::Vec3 FlatnessExtent() const override { return m_loadedBounds.GetSize(); }
    // Scales the loaded vertices, not the current ones: each size starts from the full precision of the
    // file.
    void Resize(vl::Vec3 size) override;

private:
    void Loaded(std::vector<std::uint8_t> stored);

    W8ItmModel m_model;
    std::vector<std::uint8_t> m_stored; // the file as read or last saved
    std::vector<vl::Vec3> m_loadedUnits;
    W8Box m_loadedBounds;
};
