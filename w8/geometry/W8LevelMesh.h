#pragma once
// One terrain mesh of a W8 location: the mesh block the PVL level file stores verbatim, and the
// placement descriptor the location editor moves, turns and scales the mesh with.
//
// Block layout (little-endian; int32, float): a 28-byte header (flags, V, T, F, parent mesh, child
// mesh, material), then without padding: V positions (3 floats, stored units), T texture coordinates
// (u, v), V vertex materials (only when the header material is negative), F face TC triples, F face
// vertex triples, F face textures (int32), V vertex normals, V vertex light colours (r, g, b), F face
// planes (a, b, c, d), V sun-light values (only with flag 0x100), and an int32 end marker (-1).
//
// The sections are held as arrays; the block bytes are produced on writing. A block is accepted only
// when its counts fit the data and every face index names an existing vertex and texture coordinate.

#include "platform/Math3D.h"
#include "w8/geometry/W8Box.h"
#include "w8/geometry/W8LevelMeshDescriptor.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <vector>

namespace vl {
class ByteCursor;
class ByteWriter;
} // namespace vl

struct W8GeometricFigure;
struct W8ModelGeometry;
struct W8MeshFace;
struct W8TexturingInfo;
struct W8TexturingCondition;
struct FaceReductionParams;
class VertexGrid;

using IndexTriple = std::array<std::int32_t, 3>;

struct W8LevelMeshHeader {
    static constexpr std::size_t kSize = 28;
    std::int32_t nFlags = 0;
    std::int32_t nVertexCount = 0;
    std::int32_t nTexCoordCount = 0;
    std::int32_t nFaceCount = 0;
    std::int32_t nParentMesh = -1;
    std::int32_t nChildMesh = -1;
    std::int32_t nMaterial = -1;
};

// 32 + 36 V + 8 T + 44 F, plus 4 V with vertex materials and 4 V with sun light; 0 without a header or
// when the size does not fit an int32.
std::int32_t GetW8MeshBlockSize(const W8LevelMeshHeader* header);

// The input of a build from a model mesh.
struct W8LevelMeshSource {
    std::vector<W8MeshFace> faces;
    std::vector<vl::Vec3> positions;
    std::vector<std::int32_t> vertexMaterials;        // optional, one per model vertex
    std::map<std::int32_t, std::int32_t> materialMap; // model material -> level material; may be empty
};

// One vertex of the render mesh (position in edit units, colour A R G B from high byte to low, u, v).
struct W8RenderVertex {
    vl::Vec3 position;
    std::uint32_t colour = 0;
    float u = 0, v = 0;
};

// The render mesh as data, for the 3D view to upload.
struct W8RenderMesh {
    static constexpr std::uint32_t kVertexFormat = 0x142; // position, diffuse colour, one TC
    std::vector<W8RenderVertex> vertices;                 // three per face, not shared
    std::vector<std::array<std::uint16_t, 2>> attributes; // per face: material, texture
    vl::Vec3 position;                                    // edit units
    W8Box bounds;
};

class W8Material;

// One render vertex: position to edit units, light colour on a 0.5 grey base plus sun light times the
// diffuse colour, brightness capped at 1.
W8RenderVertex MakeMeshVertex(vl::Vec3 position, vl::Vec2 tc, vl::Vec3 light, const float* sun,
                              vl::Vec3 diffuse, float alpha);

class W8LevelMesh {
public:
    static constexpr std::int32_t kSunLightFlag = 0x100;

    W8LevelMesh() = default;
    W8LevelMesh(const W8LevelMesh& other) { Assign(other); }
    W8LevelMesh& operator=(const W8LevelMesh& other) {
        Assign(other);
        return *this;
    }

    // A deep copy of the block and descriptor; the keep flag is not copied. Safe on itself.
    void Assign(const W8LevelMesh& other);
    // Drops the block; the descriptor too unless bKeepDescriptor is set.
    void Clear();
    bool HasBlock() const { return m_hasBlock; }

    // ---- block and stream ----
    // Reads one block at the cursor and moves past it. False, mesh left empty, when the block is damaged
    // (the cursor holds the message).
    bool SetFromBlock(vl::ByteCursor& cursor);
    // Moves the cursor past a block after the checks SetFromBlock makes, keeping nothing of it but its
    // vertex count.
    static bool SkipBlock(vl::ByteCursor& cursor, std::int32_t& vertexCount);
    std::int32_t GetBlockSize() const;
    void WriteBlock(vl::ByteWriter& writer) const;
    std::vector<std::uint8_t> GetBlock() const;
    // A block followed by its descriptor stream. False when the descriptor's kind is not 1 or the data is
    // damaged; the block read stays.
    bool ReadWithDescriptor(vl::ByteCursor& cursor);
    // The block, then the descriptor (computed first when needed). False without a block.
    bool WriteWithDescriptor(vl::ByteWriter& writer);

    // ---- building ----
    void BuildFromArrays(std::int32_t faceCount, std::int32_t vertexCount, std::int32_t texCoordCount,
                         const IndexTriple* faceVertices, const IndexTriple* faceTexCoords,
                         const std::int32_t* faceTextures, const vl::Vec2* texCoords,
                         const vl::Vec3* positions, const std::int32_t* vertexMaterials, bool sunLight);
    void BuildFromModelMesh(const W8LevelMeshSource& source, bool sunLight);
    // 0 when the figure's counts give no points, TCs or faces (the mesh stays unchanged).
    std::int32_t BuildFromGeometricFigure(const W8GeometricFigure& figure, bool sunLight);
    void ExportToModelGeometry(W8ModelGeometry& geometry);

    // ---- placement ----
    void ComputeDescriptor();
    const W8LevelMeshDescriptor& GetDescriptor();
    void GetBounds(W8Box& box, bool editUnits) const;
    void SetTransform(const W8Transform& transform);
    void Translate(vl::Vec3 offset);
    void SetScale(float x, float y, float z);
    std::int32_t ScaleToEdgeLength(std::int32_t i, std::int32_t j, float length);
    void Rotate(vl::Vec3 axis, float angle);
    void RotateAboutPoint(vl::Vec3 pivot, vl::Vec3 axis, float angle);
    void RotateVertices(vl::Vec3 axis, float angle, vl::Vec3 pivot,
                        const std::vector<std::int32_t>& vertices);
    void MoveVertices(vl::Vec3 offset, const std::vector<std::int32_t>& vertices);
    void SetVertexPosition(std::int32_t i, vl::Vec3 position);
    void SetLocalPoints(const std::vector<std::int32_t>& vertices, const std::vector<vl::Vec3>& points);
    // Axis 1 = x, 2 = y, 3 = z.
    void Mirror(int axis);
    void SetDirectionFromEdge(std::int32_t i, std::int32_t j);
    W8Transform GetAlignedTransform();
    void RegeneratePositions();

    // ---- structure edits ----
    void GrowVertices(std::int32_t n);
    std::int32_t GrowFaces(std::int32_t n);
    std::int32_t GrowTexCoords(std::int32_t n);
    // index, when given, holds every vertex of this mesh by its position (radius TerrainMergeTolerance)
    // and replaces the search over all of them; the result is the same.
    std::int32_t FindOrAssignVertices(std::span<const vl::Vec3> points, const vl::Vec3* normals,
                                      const std::int32_t* materials, std::vector<std::int32_t>& indices,
                                      const VertexGrid* index = nullptr) const;
    // The new vertices join index when one is given.
    std::int32_t AddVertices(std::span<const vl::Vec3> points, const vl::Vec3* normals,
                             std::vector<std::int32_t>& indices, bool match, VertexGrid* index = nullptr);
    std::int32_t AddLocalVertices(std::span<const vl::Vec3> localPoints, std::vector<std::int32_t>& indices);
    std::int32_t RemoveVertex(std::int32_t i);
    std::int32_t RemoveTexCoord(std::int32_t i);
    std::int32_t RemoveUnusedVertices();
    std::int32_t RemoveUnusedTexCoords(const std::set<std::int32_t>& texCoords);
    // Removes the listed faces (duplicates and indices out of range are ignored) and the vertices and
    // TCs only they used; never the last face. Returns the bytes removed.
    std::int32_t DeleteFaces(const std::vector<std::int32_t>& faces,
                             std::set<std::int32_t>* materials = nullptr);
    std::int32_t CollapseVertex(std::int32_t a, std::int32_t b, std::vector<std::int32_t>& removedFaces);
    std::int32_t WeldVertices();
    // Appends one face of another mesh, its corners merged with vertices within TerrainMergeTolerance.
    // index, when given, holds this mesh's vertices (empty for an empty mesh) and is kept up to date.
    void CopyFaceFrom(const W8LevelMesh& source, std::int32_t face, VertexGrid* index = nullptr);
    void InterpolateEdgeAttributes(std::int32_t face, int edge, std::int32_t newVertex,
                                   std::int32_t newTexCoord, float t, bool vertexAttributes);

    // ---- queries ----
    std::int32_t VertexCount() const { return std::int32_t(positions.size()); }
    std::int32_t TexCoordCount() const { return std::int32_t(texCoords.size()); }
    std::int32_t FaceCount() const { return std::int32_t(faceVertices.size()); }
    bool HasVertexMaterials() const { return header.nMaterial < 0; }
    bool HasSunLight() const { return (header.nFlags & kSunLightFlag) != 0; }
    bool IsVertexUsed(std::int32_t i) const;
    bool IsTexCoordUsed(std::int32_t i) const;
    void GetFaceVertices(const std::vector<std::int32_t>& faces, std::vector<std::int32_t>& vertices) const;
    void AppendFaceVertices(const std::vector<std::int32_t>& faces,
                            std::vector<std::int32_t>& vertices) const;
    void GetAllFaceIndices(std::vector<std::int32_t>& faces) const;
    void GetFaceCorners(std::int32_t face, vl::Vec3 corners[3], bool editUnits) const;
    void GetFaceTriangles(const std::vector<std::int32_t>* faces,
                          std::vector<std::array<vl::Vec3, 3>>& out) const;
    void GetFaceBounds(std::int32_t face, W8Box& box) const;
    float GetFaceArea(std::int32_t face) const;
    float GetLongestEdge(std::int32_t face, int* edge = nullptr) const;
    void AddNeighbourFaces(std::vector<std::int32_t>& faces) const;

    // ---- materials and texture coordinates ----
    std::int32_t GetFaceMaterial(std::int32_t face) const;
    std::int32_t GetMeshMaterial() const;
    bool UsesMaterial(std::int32_t index) const;
    void OnMaterialRemoved(std::int32_t index);
    void OnMaterialInserted(std::int32_t index);
    void CollectFaceTextures(std::set<std::int32_t>& out) const;
    void CollectMaterials(std::set<std::int32_t>& out) const;
    void SetFaceMaterial(std::int32_t face, std::int32_t material, std::set<std::int32_t>& replaced);
    void UnifyMixedFaces(std::int32_t material, std::set<std::int32_t>& replaced);
    void GetFaceTexCoords(std::int32_t face, vl::Vec2 out[3]) const;
    void SetFaceTexCoords(std::int32_t face, const vl::Vec2 in[3]);
    std::int32_t GetSharedTexCoordCorners(std::int32_t face) const;
    std::int32_t DetachFaceTexCoords(std::int32_t face);
    std::int32_t ShareFaceTexCoords(std::int32_t a, std::int32_t b);
    void MoveFaceUVsTo(const std::vector<std::int32_t>& faces, float u, float v);
    void GetTexCoordScale(std::int32_t face, float& su, float& sv);
    void ScaleFaceTexCoords(const std::vector<std::int32_t>& faces, float su, float sv);
    float GetTexCoordAngle(std::int32_t face) const;
    void RotateFaceTexCoords(const std::vector<std::int32_t>& faces, float degrees);

    // ---- planes, normals, lighting, drawing ----
    void ComputeFacePlane(std::int32_t face);
    void ComputeFacePlanes();
    void FlipFace(std::int32_t face);
    void ComputeVertexNormals(const std::vector<const W8LevelMesh*>* others = nullptr);
    void AccumulateVertexNormals(const std::set<std::int32_t>& vertices);
    void ResetVertexLights();
    // The materials are the level's table; a face material outside it draws white and opaque.
    void BuildRenderMesh(W8RenderMesh& out, const std::vector<W8Material>& materials);

    // ---- cutting, merging, splitting ----
    void Append(const W8LevelMesh& other);
    std::int32_t SplitFaceByPlane(std::int32_t face, const vl::Plane& plane, float tolerance);
    std::int32_t CutByMesh(W8LevelMesh& cutter, bool keepInside, bool mutual, bool cutterKeepInside,
                           bool useTargetTexture);
    std::int32_t IntersectsMesh(const W8LevelMesh& other) const;
    // The same answer with only the faces that reach into the other mesh's box (edit units, as GetBounds
    // gives them) tested against each other.
    std::int32_t IntersectsMesh(const W8LevelMesh& other, const W8Box& bounds,
                                const W8Box& otherBounds) const;
    std::int32_t SplitBySize(W8Box& box, float maxSize, W8LevelMesh& out);
    std::int32_t SplitFaces(const std::vector<std::int32_t>& faces, float threshold, int kind);
    void SplitFaceAtEdge(std::int32_t f, std::int32_t g, int edge, std::int32_t n, std::int32_t t);
    // Splits the listed faces (the list grows) at vertices of this or the other meshes lying on their
    // edges. meshes holds every terrain mesh of the level (this one at selfIndex).
    void SplitFacesAtForeignVertices(std::vector<std::int32_t>& faces, std::int32_t selfIndex,
                                     const std::vector<const W8LevelMesh*>& meshes);

    // ---- face-count reduction ----
    std::int32_t ReduceFaceCount(const FaceReductionParams& params);

    // ---- height bands ----
    std::int32_t SplitAtBandHeights(const W8TexturingInfo& info);
    std::int32_t TextureByHeightBands(W8TexturingInfo& info, std::set<std::int32_t>& materials);

    // The header's flags, links and material; the counts are those of the sections.
    W8LevelMeshHeader header;
    std::vector<vl::Vec3> positions;
    std::vector<vl::Vec2> texCoords;
    std::vector<std::int32_t> vertexMaterials; // only when header.nMaterial < 0
    std::vector<IndexTriple> faceTexCoords;
    std::vector<IndexTriple> faceVertices;
    std::vector<std::int32_t> faceTextures;
    std::vector<vl::Vec3> normals;
    std::vector<vl::Vec3> vertexLights;
    std::vector<vl::Plane> facePlanes;
    std::vector<float> sunLight;  // only with kSunLightFlag
    std::int32_t nEndMarker = -1; // kept as read

    W8LevelMeshDescriptor sDescriptor;
    std::int32_t bKeepDescriptor = 0;

private:
    struct WallGroup;
    std::int32_t SplitTriangleAtBand(vl::Vec3 a, vl::Vec3 b, vl::Vec3 c, std::int32_t f, std::int32_t ia,
                                     std::int32_t ib, std::int32_t ic, const W8TexturingInfo& info);
    void AddBandSplitGeometry(const vl::Vec3* points, std::int32_t count, std::int32_t newFaces,
                              std::vector<std::int32_t>& indices, std::int32_t& firstFace,
                              std::int32_t& firstTexCoord);
    std::int32_t ApplyWallTexCoords(std::int32_t f, W8TexturingCondition& condition, WallGroup& group,
                                    const std::vector<vl::Vec3>& points);
    void FinishWallGroup(const W8TexturingCondition& condition, WallGroup& group);
    void RemoveVerticesWhere(const std::vector<bool>& remove);
    void RemoveTexCoordsWhere(const std::vector<bool>& remove);
    void EnsureDescriptor();

    bool m_hasBlock = false;
};
