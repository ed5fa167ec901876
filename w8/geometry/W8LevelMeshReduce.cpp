// Reducing the face count of a terrain mesh through the model geometry form.

#include "w8/geometry/W8LevelMesh.h"

#include "w8/geometry/MeshFaceReducer.h"
#include "w8/geometry/UnitScale.h"
#include "w8/geometry/W8ModelGeometry.h"

std::int32_t W8LevelMesh::ReduceFaceCount(const FaceReductionParams& params) {
    if (!m_hasBlock)
        return 0;
    W8ModelGeometry geometry;
    ExportToModelGeometry(geometry);
    // The reducer's error is an area in edit units.
    ScalePointsToEditUnits(geometry.positions.data(), geometry.positions.data() + geometry.positions.size(),
                           kW8KindTerrainMesh);
    MeshFaceReducer reducer;
    reducer.SetMesh(&geometry);
    if (!reducer.Reduce(params))
        return 0;
    ScalePointsToStoredUnits(geometry.positions.data(), geometry.positions.data() + geometry.positions.size(),
                             kW8KindTerrainMesh);
    W8LevelMeshSource source;
    source.positions.assign(geometry.positions.begin(), geometry.positions.begin() + geometry.nVertexCount);
    source.vertexMaterials = geometry.vertexMaterials;
    source.faces = geometry.faces;
    BuildFromModelMesh(source, HasSunLight());
    return 1;
}
