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
    const W8MeshBlock& Block() const { return mBlock; }
    const std::vector<std::uint8_t>& Bytes() const { return mBytes; }

    std::int32_t FaceCount() const override { return mBlock.FaceCount(); }
    std::int32_t VertexCount() const override { return mBlock.VertexCount(); }
    std::int32_t MaterialCount() const override { return mBlock.MaterialCount(); }
    W8Material GetMaterial(std::int32_t material) const override { return mBlock.GetMaterial(material); }
    std::int32_t FaceMaterial(std::int32_t face) const override { return mBlock.GetFaceMaterial(face); }
    std::array<std::int32_t, 3> FaceVertices(std::int32_t face) const override {
        return mBlock.GetFaceVertices(face);
    }
    bool ToGeometry(W8Model& model) const override;

protected:
    bool StoreMaterial(std::int32_t material, const W8Material& value) override {
        return mBlock.SetMaterial(material, value);
    }
    std::int32_t AppendMaterial(const W8Material& value) override { return mBlock.AddMaterial(value); }
    void StoreFacesMaterial(const std::vector<std::int32_t>& faces, std::int32_t material) override {
        mBlock.SetFacesMaterial(faces, material);
    }
    // The vertices no face uses any more go with the faces.
    bool RemoveFaces(const std::vector<std::int32_t>& faces) override;
    void ReverseFaces(const std::vector<std::int32_t>& faces) override { mBlock.FlipFaces(faces); }
    vl::Vec3 Extent() const override { return mBlock.GetExtent(); }
    // Blocks of 16-bit vertices keep their size.
    bool CanResize() const override { return mBlock.VertexCount() > 0 && !mBlock.IntegerVertices(); }
    // About the centre of the bounding box.
    void Resize(vl::Vec3 size) override { mBlock.ScaleToExtent(size); }

private:
    class Surface;
    std::vector<std::uint8_t> mBytes;
    W8MeshBlock mBlock;
};
