#pragma once
// Small helpers shared by the geometry tests.

#include "platform/ByteCursor.h"
#include "platform/Math3D.h"
#include "w8/geometry/W8GeometricFigure.h"
#include "w8/geometry/W8LevelMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace geomtest {

inline testing::AssertionResult Near(vl::Vec3 a, vl::Vec3 b, float eps = 1e-4f) {
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                       << b.y << ", " << b.z << ")";
}

inline W8LevelMesh MeshFromBytes(const std::vector<std::uint8_t>& bytes) {
    W8LevelMesh mesh;
    vl::ByteCursor cursor(bytes.data(), bytes.size(), L"mesh");
    EXPECT_TRUE(mesh.SetFromBlock(cursor)) << std::string(cursor.Error().begin(), cursor.Error().end());
    return mesh;
}

// Total area in edit units of the faces of a mesh.
inline float TotalArea(const W8LevelMesh& mesh) {
    float sum = 0;
    for (std::int32_t f = 0; f < mesh.FaceCount(); ++f)
        sum += mesh.GetFaceArea(f);
    return sum;
}

// A closed box with outward faces, size in edit units, corner at origin (stored units).
inline W8LevelMesh Cube(float size, vl::Vec3 origin) {
    W8GeometricFigure box;
    box.nType = W8GeometricFigure::kBox;
    box.fWidth = box.fHeight = box.fDepth = size;
    W8LevelMesh cube;
    EXPECT_EQ(cube.BuildFromGeometricFigure(box, false), 1);
    for (auto& p : cube.positions)
        p += origin;
    cube.ComputeDescriptor();
    return cube;
}

} // namespace geomtest
