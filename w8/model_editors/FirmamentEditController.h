#pragma once
// The working state of the firmament model dialog: an own copy of the sky file's firmament (one mesh
// block without lead bytes or track), edited in memory. The caller takes Bytes() back after OK.

#include "w8/model_editors/MeshEditController.h"
#include "w8/models/W8MeshBlock.h"

#include <string>
#include <vector>

class FirmamentEditController : public MeshEditController {
public:
    FirmamentEditController();

    // Copies the block's bytes; false with the reader's reason when they hold no such block.
    bool Load(std::vector<std::uint8_t> block, std::wstring* error = nullptr);
    const W8MeshBlock& Block() const { return m_block; }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

    std::int32_t FaceCount() const override { return m_block.FaceCount(); }
    std::int32_t VertexCount() const override { return m_block.VertexCount(); }
    std::int32_t MaterialCount() const override { return m_block.MaterialCount(); }
    W8Material GetMaterial(std::int32_t material) const override { return m_block.GetMaterial(material); }
    std::int32_t FaceMaterial(std::int32_t face) const override { return m_block.GetFaceMaterial(face); }
    std::array<std::int32_t, 3> FaceVertices(std::int32_t face) const override {
        return m_block.GetFaceVertices(face);
    }
    bool ToGeometry(W8Model& model) const override;

protected:
    bool StoreMaterial(std::int32_t material, const W8Material& value) override {
        return m_block.SetMaterial(material, value);
    }
    std::int32_t AppendMaterial(const W8Material& value) override { return m_block.AddMaterial(value); }
    void StoreFacesMaterial(const std::vector<std::int32_t>& faces, std::int32_t material) override {
        m_block.SetFacesMaterial(faces, material);
    }
    // The vertices no face uses any more go with the faces.
    bool RemoveFaces(const std::vector<std::int32_t>& faces) override;
    void ReverseFaces(const std::vector<std::int32_t>& faces) override { m_block.FlipFaces(faces); }
    vl::Vec3 Extent() const override { return m_block.GetExtent(); }
    // Blocks of 16-bit vertices keep their size.
    bool CanResize() const override { return m_block.VertexCount() > 0 && !m_block.IntegerVertices(); }
    // About the centre of the bounding box.
    void Resize(vl::Vec3 size) override { m_block.ScaleToExtent(size); }

private:
    class Surface;
    std::vector<std::uint8_t> m_bytes;
    W8MeshBlock m_block;
};
