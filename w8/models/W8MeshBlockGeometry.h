#pragma once
// A lone mesh block (a sky's firmament, for one) as a neutral model, for the views that draw it.

#include <cstdint>

class W8MeshBlock;
struct W8Model;

// The block's first frame as a model of one frame, its points in the edit units of a kind; false when
// nothing is parsed.
bool MeshBlockFirstFrameToGeometry(const W8MeshBlock& block, std::uint32_t kind, W8Model& model);
