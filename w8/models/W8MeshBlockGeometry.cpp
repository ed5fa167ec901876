#include "w8/models/W8MeshBlockGeometry.h"

#include "w8/geometry/UnitScale.h"
#include "w8/models/W8MeshBlock.h"
#include "w8/models/W8Model.h"

bool MeshBlockFirstFrameToGeometry(const W8MeshBlock& block, std::uint32_t kind, W8Model& model) {
    if (!block.IsParsed())
        return false;
    model.Reset();
    model.nVertexCount = block.VertexCount();
    model.nFrameCount = 1;
    model.sourceKind = std::int32_t(kind);
    model.positions.assign(std::size_t(block.VertexCount()), {});
    block.ExpandVertices(model.positions.data(), 0, 1, block.VertexCount(), nullptr, 0, 0, {}, 1.0f,
                         kApplyScale | kApplyRotation | kApplyShift);
    ScalePointsToEditUnits(model.positions.data(), model.positions.data() + model.positions.size(), kind);
    for (std::int32_t i = 0; i < block.FaceCount(); ++i)
        model.faces.push_back(block.GetFace(i));
    for (std::int32_t j = 0; j < block.MaterialCount(); ++j)
        model.materials.push_back(block.GetMaterial(j));
    return true;
}
