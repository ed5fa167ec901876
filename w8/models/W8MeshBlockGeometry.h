#pragma once
// A mesh block as a neutral model, for the views and exports that draw it: a lone block (a sky's
// firmament, for one) or the first block of a PAO with the PAO's frame transforms.

#include "w8/geometry/W8Transform.h"

#include <cstdint>

class W8MeshBlock;
struct W8Model;

// Frames 0 to frames - 1 of the block, each moved by its transform when transforms are given (the parts
// of it that transformFlags name, all by default), its points in the edit units of a kind, with the
// block's faces and materials.
void MeshBlockToGeometry(const W8MeshBlock& block, std::int32_t frames, const W8Transform* transforms,
                         std::int32_t transformCount, std::uint32_t kind, W8Model& model,
                         unsigned transformFlags = kApplyScale | kApplyRotation | kApplyShift);

// The block's first frame as a model of one frame; false when nothing is parsed.
bool MeshBlockFirstFrameToGeometry(const W8MeshBlock& block, std::uint32_t kind, W8Model& model);
