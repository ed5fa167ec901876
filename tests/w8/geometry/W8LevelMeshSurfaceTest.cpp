/*
 * Checks materials, texture coordinates, normals, colours and face splitting on level meshes. The
 * largest part concerns closing seams: vertices of other meshes, or of the mesh itself, that lie
 * on a face's edge split that face, so that neighbours meet at common vertices. The fast search
 * for such vertices is compared with a plain scan, and the results must be equal down to the order
 * of faces and vertices. Face planes have to be computed before normals, since normals are summed
 * from them.
 */
#include "GeomTestUtil.h"

#include "ForeignVertexScan.h"
#include "tests/fixtures/W8MeshFixtures.h"
#include "w8/geometry/W8LevelMesh.h"
#include "w8/geometry/W8Material.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

using geomtest::MeshFromBytes;
using geomtest::Near;

namespace {

// The upward triangle (0,0,0), (0,0,2), (2,0,0) in edit units with TCs (0,0), (1,0), (0,1).
W8LevelMesh TexturedTriangle() {
    // The v corner lies on x and the u corner on z, which makes the triangle face up. Each texture
    // axis runs along an edge of 2 edit units.
    auto desc = fixtures::TriangleSpec();
    desc.positions = {{0, 0, 0}, {0, 0, 1000}, {1000, 0, 0}};
    W8LevelMesh mesh = MeshFromBytes(fixtures::MeshBlockBytes(desc));
    mesh.sDescriptor.Reset();
    // The placement is filled in by hand with the positions as local points. The mesh then counts
    // as placed and its corners keep their exact coordinates.
    mesh.sDescriptor.localPoints = mesh.positions;
    mesh.sDescriptor.bValid = 1;
    return mesh;
}

} // namespace

TEST(W8LevelMeshSurface, MaterialIndicesFollowTableEdits) {
    auto desc = fixtures::GridSpec(1, 1, 500);
    desc.material = -1;
    desc.vertexMaterials = {4, 7, 3, 2};
    desc.faceTextures = {-1, 7};
    W8LevelMesh mesh = MeshFromBytes(fixtures::MeshBlockBytes(desc));
    mesh.OnMaterialRemoved(3);
    // Removing entry 3 moves higher indices down by one: 4 becomes 3 and 7 becomes 6. A vertex
    // that used the removed entry keeps the number 3 and thereby takes the entry that moved into
    // its place.
    EXPECT_EQ(mesh.vertexMaterials, (std::vector<std::int32_t>{3, 6, 3, 2}));
    mesh.OnMaterialInserted(3);
    // Inserting at 3 moves indices from 3 upwards. The third vertex ends at 4 and not at its old
    // 3, so an insertion does not undo a removal for vertices that used the removed entry.
    EXPECT_EQ(mesh.vertexMaterials, (std::vector<std::int32_t>{4, 7, 4, 2}));
    // Face textures index another table and stay as they are, and the -1 in the header is a marker
    // that must not be shifted.
    EXPECT_EQ(mesh.faceTextures, (std::vector<std::int32_t>{-1, 7}));
    EXPECT_EQ(mesh.header.nMaterial, -1);

    std::set<std::int32_t> replaced;
    // Face 0 shares two corners with face 1, so giving it a new material can leave face 1 with
    // corners of different materials. The replaced set carries the old materials over to
    // UnifyMixedFaces, which then gives each face one material.
    mesh.SetFaceMaterial(0, 9, replaced);
    mesh.UnifyMixedFaces(9, replaced);
    for (const auto& f : mesh.faceVertices)
        EXPECT_EQ(mesh.vertexMaterials[std::size_t(f[0])], mesh.vertexMaterials[std::size_t(f[1])]);
    EXPECT_EQ(mesh.GetFaceMaterial(1), 9);

    W8LevelMesh uniform = MeshFromBytes(fixtures::MeshBlockBytes(fixtures::GridSpec(1, 1, 500)));
    uniform.SetFaceMaterial(1, 8, replaced);
    EXPECT_EQ(uniform.GetFaceMaterial(0), 8); // the whole mesh changes
}

TEST(W8LevelMeshSurface, TexCoordScaleAngleAndRotation) {
    W8LevelMesh mesh = TexturedTriangle();
    float su, sv;
    // The scale is the length in edit units that one texture unit covers: both edges are 2 long
    // and span 1.
    mesh.GetTexCoordScale(0, su, sv);
    EXPECT_NEAR(su, 2, 1e-4f);
    EXPECT_NEAR(sv, 2, 1e-4f);
    EXPECT_NEAR(mesh.GetTexCoordAngle(0), 0, 1e-4f);
    mesh.RotateFaceTexCoords({0}, 90);
    // Turning by 90 degrees takes (1, 0) to (0, 1) and (0, 1) to (-1, 0). Corner 0 sits at the
    // origin of the texture.
    EXPECT_TRUE(Near({mesh.texCoords[1].x, mesh.texCoords[1].y, 0}, {0, 1, 0}));
    EXPECT_TRUE(Near({mesh.texCoords[2].x, mesh.texCoords[2].y, 0}, {-1, 0, 0}));

    W8LevelMesh scaled = TexturedTriangle();
    // At 4 edit units per texture unit, an edge of 2 covers half a unit. The check below puts u of
    // corner 1 and v of corner 2 into one vector.
    scaled.ScaleFaceTexCoords({0}, 4, 4);
    EXPECT_TRUE(Near({scaled.texCoords[1].x, scaled.texCoords[2].y, 0}, {0.5f, 0.5f, 0}));
}

TEST(W8LevelMeshSurface, SharedTexCoordsMoveOnceAndDetach) {
    auto desc = fixtures::GridSpec(1, 1, 500); // two faces sharing two TCs
    W8LevelMesh mesh = MeshFromBytes(fixtures::MeshBlockBytes(desc));
    // Moves the selected faces as a group. Walking the faces without noting which coordinates were
    // already moved would shift the shared ones twice, giving (21, 40) for this one.
    mesh.MoveFaceUVsTo({0, 1}, 10, 20);
    EXPECT_EQ(mesh.texCoords[1], (vl::Vec2{11, 20})); // shared by both faces, moved once
    // The result is a bit mask with bit 0 for corner 0, so 2 | 4 names corners 1 and 2, the ends
    // of the diagonal.
    EXPECT_EQ(mesh.GetSharedTexCoordCorners(0), 2 | 4);
    // Gives face 0 its own copies of the two shared coordinates, which makes six in all. The
    // second call finds nothing shared and adds nothing.
    EXPECT_EQ(mesh.DetachFaceTexCoords(0), 2);
    EXPECT_EQ(mesh.DetachFaceTexCoords(0), 0);
    EXPECT_EQ(mesh.ShareFaceTexCoords(0, 1), 2);
    // After sharing again the two copies have no user left and are removed, which brings the count
    // back to 4.
    EXPECT_EQ(mesh.TexCoordCount(), 4);
}

TEST(W8LevelMeshSurface, PlanesNormalsAndRenderColours) {
    auto desc = fixtures::TriangleSpec();
    desc.positions = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    W8LevelMesh mesh = MeshFromBytes(fixtures::MeshBlockBytes(desc));
    mesh.ComputeFacePlanes();
    EXPECT_EQ(mesh.facePlanes[0], (vl::Plane{0, 1, 0, 0}));
    // Flipping updates the stored plane as well, without another ComputeFacePlanes call.
    mesh.FlipFace(0);
    EXPECT_EQ(mesh.facePlanes[0], (vl::Plane{0, -1, 0, 0}));

    // A ridge: the shared vertex's normal is the normalised sum of both faces' normals.
    fixtures::MeshBlockSpec ridge;
    ridge.positions = {{0, 0, 0}, {0, 0, 1000}, {1000, 1000, 0}, {-1000, 1000, 0}};
    ridge.texCoords = {{0, 0}};
    // The two faces lean to opposite sides, with normals (-0.71, 0.71, 0) and (0.71, 0.71, 0).
    // Along the shared edge the x parts cancel and the sum points straight up, while vertex 2 has
    // only the first face's normal.
    ridge.faceVertices = {{0, 1, 2}, {0, 3, 1}};
    ridge.faceTexCoords = {{0, 0, 0}, {0, 0, 0}};
    ridge.faceTextures = {1, 1};
    W8LevelMesh r = MeshFromBytes(fixtures::MeshBlockBytes(ridge));
    r.ComputeFacePlanes();
    r.ComputeVertexNormals();
    EXPECT_TRUE(Near(r.normals[0], {0, 1, 0}));
    EXPECT_TRUE(Near(r.normals[2], {-0.70710677f, 0.70710677f, 0}));

    const float sun = 1;
    EXPECT_EQ(MakeMeshVertex({}, {}, {0.2f, 0.2f, 0.2f}, nullptr, {1, 1, 1}, 1).colour, 0xFFB2B2B2u);
    // The top byte is alpha, followed by red, green and blue. Light values of 0.5, 0.3 and 0.1
    // give 255, 229 and 204, so distinct inputs also show a swapped channel.
    EXPECT_EQ(MakeMeshVertex({}, {}, {0.5f, 0.3f, 0.1f}, &sun, {1, 1, 1}, 1).colour, 0xFFFFE5CCu);
    W8Material glass;
    glass.SetFloat(W8MaterialLayout::kAlpha, 0);
    W8RenderMesh render;
    // The table passed below has a single entry, so the mesh has to point at index 0 and not at
    // the fixture's material 3.
    mesh.header.nMaterial = 0;
    mesh.BuildRenderMesh(render, {glass});
    ASSERT_EQ(render.vertices.size(), 3u);
    // An alpha setting of 0 gives 254 and not 0, one step below the 255 of the colours above.
    EXPECT_EQ(render.vertices[0].colour >> 24, 254u);
}

TEST(W8LevelMeshSplit, KindsAndThresholds) {
    struct Case {
        int kind;
        float threshold;
        std::int32_t faces;
    } cases[] = {{0, 0, 4}, {1, 0, 3}, {2, 0, 2}, {2, 1.6f, 2}, {2, 2.4f, 1}};
    for (const auto& c : cases) {
        W8LevelMesh mesh = TexturedTriangle(); // longest edge 2.83 edit units
        const float area = geomtest::TotalArea(mesh);
        mesh.ComputeFacePlanes();
        const float facing = mesh.facePlanes[0].b;
        // The return value counts the added faces, so a face cut in four reports 3.
        EXPECT_EQ(mesh.SplitFaces({0}, c.threshold * 1.4142f, c.kind), c.faces - 1)
            << c.kind << " " << c.threshold;
        EXPECT_EQ(mesh.FaceCount(), c.faces);
        EXPECT_NEAR(geomtest::TotalArea(mesh), area, 1e-4f);
        // SplitFaces has to fill the planes of the new pieces too, since they are not computed
        // again before this check.
        for (const auto& p : mesh.facePlanes)
            EXPECT_EQ(p.b, facing);
        EXPECT_EQ(mesh.GetBlockSize(), std::int32_t(mesh.GetBlock().size()));
    }
    // Two faces sharing an edge: its midpoint becomes one vertex, each face keeps TCs of its own.
    W8LevelMesh pair = MeshFromBytes(fixtures::MeshBlockBytes(fixtures::GridSpec(1, 1, 500)));
    EXPECT_EQ(pair.SplitFaces({0, 1}, 0, 0), 6);
    // The pair has five distinct edges, the diagonal counted once, and so gains five midpoints.
    // Texture coordinates are made per face, three for each.
    EXPECT_EQ(pair.VertexCount(), 4 + 5);
    EXPECT_EQ(pair.TexCoordCount(), 4 + 6);
}

TEST(W8LevelMeshSplit, ForeignVertexOnAnEdgeSplitsIt) {
    W8LevelMesh mesh = MeshFromBytes(fixtures::MeshBlockBytes(fixtures::GridSpec(1, 1, 1000)));
    auto other = fixtures::TriangleSpec();
    other.positions = {{500, 0, 0}, {500, 0, -1000}, {1000, 0, -1000}}; // vertex 0 on the first mesh's edge
    const W8LevelMesh neighbour = MeshFromBytes(fixtures::MeshBlockBytes(other));
    std::vector<std::int32_t> faces = {0, 1};
    // The second argument is the mesh's own place in the list. Faces made by a split are appended
    // to the face list, so the caller's selection grows from two to three.
    mesh.SplitFacesAtForeignVertices(faces, 0, {&mesh, &neighbour});
    EXPECT_EQ(mesh.FaceCount(), 3);
    EXPECT_EQ(mesh.VertexCount(), 5);
    EXPECT_EQ(faces.size(), 3u);

    // A vertex closer than 0.5 to an edge's end does not split it.
    W8LevelMesh near = MeshFromBytes(fixtures::MeshBlockBytes(fixtures::GridSpec(1, 1, 1000)));
    // A split at 0.3 from the corner would leave a sliver with almost no area and two vertices
    // that count as the same point.
    other.positions[0] = {0.3f, 0, 0};
    const W8LevelMesh close = MeshFromBytes(fixtures::MeshBlockBytes(other));
    std::vector<std::int32_t> all = {0, 1};
    near.SplitFacesAtForeignVertices(all, 0, {&near, &close});
    EXPECT_EQ(near.FaceCount(), 2);
}

namespace {

// Compares components exactly, without a tolerance, so two ways of splitting must do the same
// arithmetic in the same order. The failure text names the group of arrays that differs, which is
// more use than a dump of thousands of vertices.
testing::AssertionResult SameMesh(const W8LevelMesh& a, const W8LevelMesh& b) {
    auto same3 = [](const std::vector<vl::Vec3>& x, const std::vector<vl::Vec3>& y) {
        // The size check comes first because this form of std::equal reads as many elements from
        // the second range as the first one has. The texture coordinate check passes both ends and
        // needs no such test.
        return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), [](vl::Vec3 p, vl::Vec3 q) {
                   return p.x == q.x && p.y == q.y && p.z == q.z;
               });
    };
    auto samePlanes = [](const std::vector<vl::Plane>& x, const std::vector<vl::Plane>& y) {
        return x.size() == y.size() &&
               std::equal(x.begin(), x.end(), y.begin(), [](vl::Plane p, vl::Plane q) {
                   return p.a == q.a && p.b == q.b && p.c == q.c && p.d == q.d;
               });
    };
    auto sameTcs = std::equal(a.texCoords.begin(), a.texCoords.end(), b.texCoords.begin(), b.texCoords.end(),
                              [](vl::Vec2 p, vl::Vec2 q) { return p.x == q.x && p.y == q.y; });
    if (!same3(a.positions, b.positions))
        return testing::AssertionFailure() << "positions differ";
    if (a.faceVertices != b.faceVertices || a.faceTexCoords != b.faceTexCoords ||
        a.faceTextures != b.faceTextures)
        return testing::AssertionFailure() << "faces differ";
    if (!sameTcs || !same3(a.normals, b.normals) || !same3(a.vertexLights, b.vertexLights) ||
        !samePlanes(a.facePlanes, b.facePlanes) || a.vertexMaterials != b.vertexMaterials)
        return testing::AssertionFailure() << "vertex or face attributes differ";
    return testing::AssertionSuccess();
}

// A grid of rows x columns cells of side cell at corner (x, 0, z), its vertex heights shaken by up to
// +-jitter (seeded) so that some lie within the merge distance of the edges they cross and some do not.
W8LevelMesh ShakenGrid(int rows, int columns, float cell, float x, float z, float jitter, unsigned seed) {
    auto block = fixtures::GridSpec(rows, columns, cell);
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> shake(-jitter, jitter);
    for (auto& p : block.positions)
        p = {p[0] + x, jitter > 0 ? shake(random) : 0.0f, p[2] + z};
    return MeshFromBytes(fixtures::MeshBlockBytes(block));
}

} // namespace

TEST(W8LevelMeshSplit, SplittingAtForeignVerticesMatchesTheFullScan) {
    struct Case {
        const char* name;
        // The meshes are built on demand, so a case's preparation, with the expectation inside it,
        // runs under that case's trace.
        std::function<std::vector<W8LevelMesh>()> meshes; // the first is split
        bool splitLast = false;                           // its place in the level's list
    };
    const Case cases[] = {
        {"ground carved by a box: its own vertices on its edges",
         [] {
             W8LevelMesh ground = MeshFromBytes(fixtures::MeshBlockBytes(fixtures::GridSpec(24, 24, 500)));
             // Cutting leaves vertices on the edges of uncut neighbour faces in the same mesh, so
             // the ground has to be searched against itself and not only against the cube.
             W8LevelMesh cube = geomtest::Cube(5, {2100, -1000, 2600});
             EXPECT_EQ(ground.CutByMesh(cube, false, false, false, false), 1);
             return std::vector<W8LevelMesh>{ground, cube};
         }},
        {"a finer neighbour lying across it, shaken around the merge distance",
         [] {
             return std::vector<W8LevelMesh>{ShakenGrid(12, 12, 1000, 0, 0, 0, 0),
                                             ShakenGrid(30, 30, 500, 250, -2000, 0.7f, 7)};
         }},
        {"a face far larger than the others beside a fine grid",
         [] {
             auto block = fixtures::GridSpec(20, 20, 100);
             // The new corners get the next free numbers. The same v serves the texture
             // coordinates, because the grid has one for each vertex.
             const auto v = std::int32_t(block.positions.size());
             block.positions.insert(block.positions.end(), {{-1000, 0, 0}, {-1000, 0, 4000}, {3000, 0, 0}});
             block.texCoords.insert(block.texCoords.end(), {{0, 0}, {0, 1}, {1, 0}});
             block.faceVertices.push_back({v, v + 1, v + 2});
             block.faceTexCoords.push_back({v, v + 1, v + 2});
             block.faceTextures.push_back(2);
             return std::vector<W8LevelMesh>{MeshFromBytes(fixtures::MeshBlockBytes(block))};
         }},
        {"splitting that reaches the game's 10000 faces",
         [] {
             // 70 x 71 cells make 9940 faces, which leaves room for 60 splits before the limit.
             // Where the splitting stops depends on the order of work, so both ways have to take
             // the edges in the same order to agree.
             return std::vector<W8LevelMesh>{ShakenGrid(70, 71, 1000, 0, 0, 0, 0),
                                             ShakenGrid(40, 40, 500, 250, 250, 0, 0)};
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<W8LevelMesh> given = c.meshes();
        // Both copies start from the same mesh and are split separately.
        W8LevelMesh fast = given[0], scan = given[0];
        std::vector<const W8LevelMesh*> fastList, scanList;
        // Starts at 1, because the copies stand in for the first mesh in their own lists. Each
        // list points at its own copy, so a mesh also meets the vertices that its splitting has
        // just added.
        for (std::size_t k = 1; k < given.size(); ++k) {
            fastList.push_back(&given[k]);
            scanList.push_back(&given[k]);
        }
        // The mesh's place among the others decides the order in which vertices are met, so one
        // case puts it last.
        const auto self = c.splitLast ? std::int32_t(fastList.size()) : 0;
        fastList.insert(fastList.begin() + self, &fast);
        scanList.insert(scanList.begin() + self, &scan);
        std::vector<std::int32_t> fastFaces, scanFaces;
        fast.GetAllFaceIndices(fastFaces);
        scanFaces = fastFaces;
        fast.SplitFacesAtForeignVertices(fastFaces, self, fastList);
        geomtest::SplitFacesAtForeignVerticesByScan(scan, scanFaces, self, scanList);
        // Without this check the comparison would also pass if neither way split anything.
        EXPECT_GT(fast.FaceCount(), given[0].FaceCount());
        EXPECT_LE(fast.FaceCount(), 10000);
        EXPECT_EQ(fastFaces, scanFaces);
        EXPECT_TRUE(SameMesh(fast, scan));
    }
}

TEST(W8LevelMeshSplit, ForeignVerticesSplitAMeshPastTheGameLimitEverywhere) {
    // 10000 faces already: too many for the game whatever happens, so the seams are closed all the same.
    W8LevelMesh big = ShakenGrid(50, 100, 1000, 0, 0, 0, 0);
    ASSERT_EQ(big.FaceCount(), 10000);
    const W8LevelMesh finer = ShakenGrid(4, 4, 500, 250, 250, 0, 0);
    std::vector<std::int32_t> faces;
    big.GetAllFaceIndices(faces);
    W8LevelMesh scan = big;
    std::vector<std::int32_t> scanFaces = faces;
    big.SplitFacesAtForeignVertices(faces, 0, {&big, &finer});
    EXPECT_GT(big.FaceCount(), 10000);
    // Apart from the limit, the splits are those of the full scan of a smaller mesh.
    W8LevelMesh small = ShakenGrid(4, 4, 1000, 0, 0, 0, 0), smallScan = small;
    std::vector<std::int32_t> smallFaces, smallScanFaces;
    small.GetAllFaceIndices(smallFaces);
    smallScanFaces = smallFaces;
    small.SplitFacesAtForeignVertices(smallFaces, 0, {&small, &finer});
    geomtest::SplitFacesAtForeignVerticesByScan(smallScan, smallScanFaces, 0, {&smallScan, &finer});
    // Both grids begin at the origin with cells of 1000, and the finer one lies between 250 and
    // 2250, so it touches the same cells in each. The small grid starts with 4 x 4 x 2 = 32 faces,
    // and the number of added faces must be equal.
    EXPECT_EQ(big.FaceCount() - 10000, small.FaceCount() - 32);
    EXPECT_TRUE(SameMesh(small, smallScan));
}

TEST(W8LevelMeshSplit, ANearFlatFaceIsNotSplitRoundInCircles) {
    // Vertex 1 lies 0.04 from edge 0-3 and vertex 3 on the line 1-2: splitting at 1, then at 3, gives back
    // face 0-3-2, which would be split the same way again and again up to the game's face limit.
    auto block = fixtures::TriangleSpec();
    block.positions = {{0, -10, 0}, {0, 0, 863}, {0, 0, 963}, {0, 0, 866.7f}};
    block.texCoords = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    // The only face uses vertices 0, 3 and 2. Vertex 1 belongs to no face but is still found as a
    // vertex on an edge.
    block.faceVertices = block.faceTexCoords = {{0, 3, 2}};
    W8LevelMesh mesh = MeshFromBytes(fixtures::MeshBlockBytes(block));
    std::vector<std::int32_t> faces = {0};
    mesh.SplitFacesAtForeignVertices(faces, 0, {&mesh});
    // At least two faces show that the split at vertex 1 took place, and at most four show that it
    // came to an end.
    EXPECT_GE(mesh.FaceCount(), 2);
    EXPECT_LE(mesh.FaceCount(), 4);
    EXPECT_EQ(faces.size(), std::size_t(mesh.FaceCount()));
}

TEST(W8LevelMeshSplit, VerticesWithoutAPlaceSplitNothing) {
    // A neighbour vertex that is not a number would be "on" every edge by the distance test; a face with
    // such a corner likewise. Neither may bring a broken vertex into the mesh.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    W8LevelMesh mesh = MeshFromBytes(fixtures::MeshBlockBytes(fixtures::GridSpec(1, 1, 1000)));
    auto other = fixtures::TriangleSpec();
    // Only the first vertex may cause a split: it lies in the middle of an edge, the second is not
    // a number and the third lies outside the grid.
    other.positions = {{500, 0, 0}, {nan, 0, 0}, {2000, 0, 2000}};
    const W8LevelMesh neighbour = MeshFromBytes(fixtures::MeshBlockBytes(other));
    std::vector<std::int32_t> faces = {0, 1};
    mesh.SplitFacesAtForeignVertices(faces, 0, {&mesh, &neighbour});
    EXPECT_EQ(mesh.FaceCount(), 3); // only at (500, 0, 0)
    for (const auto& p : mesh.positions)
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));

    auto broken = fixtures::GridSpec(1, 1, 1000);
    broken.positions[3] = {nan, 0, 1000};
    W8LevelMesh holed = MeshFromBytes(fixtures::MeshBlockBytes(broken));
    // The points (500, 0, 0) and (0, 0, 500) lie on two edges of face 0, which gives two more
    // faces.
    other.positions[1] = {0, 0, 500};
    const W8LevelMesh edgeNeighbour = MeshFromBytes(fixtures::MeshBlockBytes(other));
    std::vector<std::int32_t> all = {0, 1};
    holed.SplitFacesAtForeignVertices(all, 0, {&holed, &edgeNeighbour});
    // Face 0 (corners 0, 2, 1) is whole and splits at both points; face 1 touches the broken corner.
    EXPECT_EQ(holed.FaceCount(), 4);
    // The face with the broken corner keeps its place and its corners, although new faces were
    // added to the mesh.
    EXPECT_EQ(holed.faceVertices[1], (IndexTriple{1, 2, 3}));
}

TEST(W8LevelMeshSurface, NeighboursShareTheNormalsOfTheirBorder) {
    // A floor and a wall rising from its edge x = 500: the border vertices get one normal from both sides,
    // the others keep their own face's.
    auto floorSpec = fixtures::GridSpec(1, 1, 500.0f);
    auto wallSpec = fixtures::GridSpec(1, 1, 500.0f);
    // Turns the grid upright: its x becomes the height and its z stays, so the wall's foot repeats
    // the floor's border positions exactly.
    for (auto& p : wallSpec.positions)
        p = {500.0f, p[0], p[2]};
    W8LevelMesh floor = geomtest::MeshFromBytes(fixtures::MeshBlockBytes(floorSpec));
    W8LevelMesh wall = geomtest::MeshFromBytes(fixtures::MeshBlockBytes(wallSpec));
    // Both meshes get their planes before the normals are computed, because a neighbour is passed
    // as a const mesh and has to bring its planes along.
    floor.ComputeFacePlanes();
    wall.ComputeFacePlanes();
    const std::vector<const W8LevelMesh*> withWall = {&wall, &floor}, withFloor = {&floor};
    floor.ComputeVertexNormals(&withWall);
    wall.ComputeVertexNormals(&withFloor);
    // Counting the floor again through the list would weight its faces double, and the border
    // normal would lean away from the wall's value.
    floor.ComputeVertexNormals(&withWall); // itself in the list counts nothing more
    for (std::int32_t v = 0; v < floor.VertexCount(); ++v) {
        const vl::Vec3 p = floor.positions[std::size_t(v)];
        if (p.x != 500.0f) {
            EXPECT_NEAR(std::fabs(floor.normals[std::size_t(v)].y), 1.0f, 1e-5f);
            continue;
        }
        // Exact comparison works here, since both sides hold the same values 500 and 0 and have
        // not been moved.
        const auto w = std::find(wall.positions.begin(), wall.positions.end(), p);
        ASSERT_NE(w, wall.positions.end());
        const vl::Vec3 n = floor.normals[std::size_t(v)],
                       m = wall.normals[std::size_t(w - wall.positions.begin())];
        EXPECT_NEAR(n.x, m.x, 1e-5f);
        EXPECT_NEAR(n.y, m.y, 1e-5f);
        EXPECT_NEAR(n.z, m.z, 1e-5f);
        // Floor and wall normals are at right angles, so a shared normal has a clear part of both.
        // The exact mix is left open, as a corner can touch one or two faces of each mesh.
        EXPECT_GT(std::fabs(n.x), 0.1f);
        EXPECT_GT(std::fabs(n.y), 0.1f);
    }
}
