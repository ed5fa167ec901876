/*
 * Turns a parsed mesh block into a W8Model by resetting the model, expanding the block's vertices
 * frame by frame into its positions, converting them to edit units and copying faces and
 * materials.
 */
#include "w8/models/W8MeshBlockGeometry.h"

#include "w8/geometry/UnitScale.h"
#include "w8/models/W8MeshBlock.h"
#include "w8/models/W8Model.h"

void MeshBlockToGeometry(const W8MeshBlock& block, std::int32_t frames, const W8Transform* transforms,
                         std::int32_t transformCount, std::uint32_t kind, W8Model& model,
                         unsigned transformFlags) {
    model.Reset();
    model.nVertexCount = block.VertexCount();
    model.nFrameCount = frames;
    model.sourceKind = std::int32_t(kind);
    model.positions.assign(std::size_t(frames) * std::size_t(block.VertexCount()), {});
    block.ExpandVertices(model.positions.data(), 0, frames, block.VertexCount(), transforms, transformCount,
                         0, {}, 1.0f, transformFlags);
    // Scaling runs after the expansion and covers every frame, so shifts applied by the transforms
    // are converted as well.
    ScalePointsToEditUnits(model.positions.data(), model.positions.data() + model.positions.size(), kind);
    for (std::int32_t i = 0; i < block.FaceCount(); ++i)
        model.faces.push_back(block.GetFace(i));
    for (std::int32_t j = 0; j < block.MaterialCount(); ++j)
        model.materials.push_back(block.GetMaterial(j));
}

bool MeshBlockFirstFrameToGeometry(const W8MeshBlock& block, std::uint32_t kind, W8Model& model) {
    if (!block.IsParsed())
        return false;
    // One frame without transforms; an unparsed block returned earlier and left the model as it
    // was.
    MeshBlockToGeometry(block, 1, nullptr, 0, kind, model);
    return true;
}
