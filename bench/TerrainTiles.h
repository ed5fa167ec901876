#pragma once
// The terrain of the benchmark levels: meshes grids of 10,000 faces (50 x 100 cells), side by side along
// x, all of material 1 ("ground" after the reserved "base").

#include "tests/fixtures/W8MeshFixtures.h"
#include "tests/fixtures/W8PvlFixtures.h"

namespace bench {

inline void AddTerrainTiles(fixtures::PvlFileSpec& desc, int meshes) {
    desc.materials = {"base", "ground"};
    for (int tile = 0; tile < meshes; ++tile) {
        fixtures::MeshBlockSpec mesh = fixtures::GridSpec(50, 100, 100.0f);
        for (auto& p : mesh.positions)
            p[0] += float(tile) * 5000.0f;
        mesh.material = 1;
        desc.meshes.push_back(std::move(mesh));
    }
}

} // namespace bench
