#pragma once
// The ".pvl" file of a Durereda 8 location: everything of the level that is drawn or lit. In file order:
// a 10-byte header (terrain mesh count, root mesh count, int16 material count), the 298-byte materials,
// the terrain mesh blocks, the lights, the dynamic objects, the halos, the camera routes, the environment
// settings, a reserved block, the triggers, the underwater flag, the particle systems, the named position
// points, the automap nodes, a 72-byte reserved tail and one placement descriptor per terrain mesh.
// Sections are separated by an int32 -1.
//
// The reader checks every count and record against the file: a file that ends inside a section, or
// whose records do not fit, is refused. Only the tail is forgiving: a missing tail or descriptors that do
// not match the meshes bring up a warning, and the descriptors are then computed again on writing. An
// unedited file writes back byte for byte, apart from the separators, constant words and the zero tail.

#include "w8/geometry/W8Box.h"
#include "w8/geometry/W8LevelMesh.h"
#include "w8/geometry/W8Material.h"
#include "w8/geometry/W8Placement.h"
#include "w8/levels/PvlRecordWalk.h"
#include "w8/levels/W8LevelBase.h"
#include "w8/levels/W8LocationLight.h"
#include "w8/models/TextureFileCopy.h"
#include "w8/models/W8ModelLayouts.h"

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

struct W8Model;
struct W8ModelGeometry;
struct W8ProgressCallbacks;
struct W8TexturingInfo;
struct W8Transform;
class CW8LevelOCT;
class CW8LevelSTS;
class W8PvlCameraRoute;
class W8LocationObject;
class W8LocationTrigger;

// Orders names without regard to letter case.
struct PvlNameLess {
    bool operator()(const std::string& a, const std::string& b) const;
};
using PvlNameSet = std::set<std::string, PvlNameLess>;

// A run of self-sized records kept as one block: the objects, halos, cameras and triggers.
struct W8PvlRecordBlock {
    std::int32_t count = 0;
    std::vector<std::uint8_t> bytes;
    // Start offset of each record inside bytes, found when the block was walked.
    std::vector<std::size_t> offsets;
    // Record i and its size; null outside the walked records.
    const std::uint8_t* Record(std::int32_t i, std::size_t* size = nullptr) const {
        if (i < 0 || std::size_t(i) >= offsets.size())
            return nullptr;
        const std::size_t at = offsets[std::size_t(i)];
        if (size)
            *size = (std::size_t(i) + 1 < offsets.size() ? offsets[std::size_t(i) + 1] : bytes.size()) - at;
        return bytes.data() + at;
    }
};

// An owned copy of record i of an object or halo block; false for a bad index or a damaged record.
bool CopyObjectRecord(const W8PvlRecordBlock& block, std::int32_t i, W8LocationObject& out,
                      std::size_t& size);

// The name lists of a trigger, as a mask.
enum : unsigned { kPvlAffectedEntities = 1, kPvlExpectedVariables = 2, kPvlAffectedVariables = 4 };

struct W8PvlReferenceFilter {
    std::int32_t type = -1; // trigger type, -1 = any
    unsigned lists = 7;
};

// One terrain mesh while the terrain is rebuilt: the mesh and its box in edit units.
struct W8TerrainMeshEntry {
    W8LevelMesh mesh;
    W8Box box;
};

class CW8LevelPVL : public CW8LevelBase {
public:
    static constexpr std::size_t kHeaderSize = 10;
    static constexpr std::size_t kEnvironmentSize = W8PvlEnvironmentLayout::kSize;
    static constexpr std::size_t kEnvironmentExtension = W8PvlEnvironmentLayout::kExtensionSize;
    static constexpr std::size_t kReservedSize = 1538;
    static constexpr std::size_t kParticleSize = W8ParticleSystemLayout::kSize;
    static constexpr std::size_t kNamedPointSize = W8PvlNamedPointLayout::kSize;
    static constexpr std::size_t kTailSize = 72;
    static constexpr std::size_t kParticleNameOffset = W8ParticleSystemLayout::kName.offset;
    static constexpr std::size_t kParticleNameSize = W8ParticleSystemLayout::kName.size;
    static constexpr std::size_t kNamedPointNameOffset = W8PvlNamedPointLayout::kName.offset;
    static constexpr std::size_t kNamedPointNameSize = W8PvlNamedPointLayout::kName.size;
    static constexpr std::int32_t kMaxMeshFaces = 10000;
    static constexpr const char* kDummyHaloName = "vl_last_dummy_halo_reserved_hopefully_unique_name";
    static constexpr const char* kDummyParticleName = "vl_last_dummy_particle_reserved_hopefully_unique_name";

    using ParticleRecord = std::array<std::uint8_t, kParticleSize>;
    using NamedPointRecord = std::array<std::uint8_t, kNamedPointSize>;

    CW8LevelPVL() { Clear(); }

    int GetKind() const override { return kW8LevelPvl; }
    const wchar_t* GetExtension() const override { return L".pvl"; }
    void Clear() override;
    std::vector<std::uint8_t> BuildFileBytes() const override;

    // ---- the sections ----
    std::int32_t GetMeshCount() const { return m_meshCount; }
    std::int32_t GetRootMeshCount() const { return m_rootMeshCount; }
    std::vector<W8Material>& Materials() { return m_materials; }
    const std::vector<W8Material>& Materials() const { return m_materials; }
    std::vector<W8LevelMesh>& Meshes() { return m_meshes; }
    const std::vector<W8LevelMesh>& Meshes() const { return m_meshes; }
    std::vector<W8LocationLight>& Lights() { return m_lights; }
    const std::vector<W8LocationLight>& Lights() const { return m_lights; }
    const W8PvlRecordBlock& Objects() const { return m_objects; }
    const W8PvlRecordBlock& Halos() const { return m_halos; }
    const W8PvlRecordBlock& Cameras() const { return m_cameras; }
    const W8PvlRecordBlock& Triggers() const { return m_triggers; }
    W8PvlRecordBlock& Triggers() { return m_triggers; }
    const std::vector<std::uint8_t>& Environment() const { return m_environment; }
    std::int32_t GetUnderwater() const { return m_underwater; }
    // Stored as 0 or 1. A change marks the file modified, so it is not lost when nothing else changed.
    void SetUnderwater(std::int32_t flag) {
        const std::int32_t value = flag != 0 ? 1 : 0;
        if (value != m_underwater)
            SetModified();
        m_underwater = value;
    }
    std::vector<ParticleRecord>& Particles() { return m_particles; }
    const std::vector<ParticleRecord>& Particles() const { return m_particles; }
    std::vector<NamedPointRecord>& NamedPoints() { return m_namedPoints; }
    const std::vector<NamedPointRecord>& NamedPoints() const { return m_namedPoints; }
    // Gives every named point whose first byte is not 1 the 1 the game expects; the number changed.
    int FixNamedPoints();
    float GetAutomapCellSize() const { return m_automapCellSize; }
    const std::vector<std::int32_t>& AutomapNodes() const { return m_automapNodes; }
    bool HasDummyHalo() const { return m_dummyHalo; }
    bool HasDummyParticle() const { return m_dummyParticle; }
    // The halo and particle counts the lists show: the dummy records are hidden.
    std::int32_t GetVisibleHaloCount() const { return m_halos.count - (m_dummyHalo ? 1 : 0); }
    std::int32_t GetVisibleParticleCount() const {
        return std::int32_t(m_particles.size()) - (m_dummyParticle ? 1 : 0);
    }
    // Whether the last read found the tail incomplete or the descriptors not matching the meshes.
    bool TailWasDamaged() const { return m_tailDamaged; }
    // Reads of a level that only its entities are wanted of (the links between levels): the terrain
    // meshes are checked as ever but not kept, so no mesh is there afterwards and the level cannot be
    // saved. The mode stays for the later reads of the object.
    void SetRecordsOnly(bool on) { m_recordsOnly = on; }
    bool IsRecordsOnly() const { return m_recordsOnly; }
    // Meshes carry the per-vertex sun values when the first one does.
    bool HasMeshVertexExtras() const { return !m_meshes.empty() && m_meshes.front().HasSunLight(); }

    // ---- entity lists ----
    // Every change sets the modified flag; a refusal (0, false or -1) changes nothing. Changes to objects,
    // halos, particle systems and triggers keep the OCT (entity indexes, hidden bits) and the STS (loot
    // entries, path conditions under the trigger's name) in step when those are given.
    // Dynamic objects first, halos after them.
    std::int32_t ToCombinedObjectIndex(int kind, std::int32_t i) const;
    std::int32_t FromCombinedObjectIndex(int kind, std::int32_t c) const;
    const W8Material* GetMaterial(std::int32_t i) const;
    std::int32_t FindMeshUsingMaterial(std::int32_t i) const;
    // Material 0 is reserved: nothing goes before it and it is never deleted.
    std::int32_t InsertMaterial(std::int32_t i, const W8Material& material);
    bool DeleteMaterial(std::int32_t i);
    bool SetMaterial(std::int32_t i, const W8Material& material);
    std::int32_t FindOrAddMaterial(const W8Material& material, std::set<std::string>* textures, bool& added);
    // Bytes removed (298 per material).
    std::size_t DeleteUnusedMaterials();
    // Each object and halo drops the model materials no face uses; the bytes removed.
    std::size_t RemoveUnusedObjectMaterials();

    const W8LocationLight* GetLight(std::int32_t i) const;
    // Sun lights only come from the file: they are never inserted, deleted or swapped for another light.
    std::int32_t InsertLight(std::int32_t i, const W8LocationLight& light, bool apply,
                             std::set<std::int32_t>* meshes);
    bool SetLight(std::int32_t i, const W8LocationLight& light, std::set<std::int32_t>* meshes);
    bool DeleteLight(std::int32_t i, std::set<std::int32_t>* meshes);
    void DeleteLastLights(std::int32_t n);

    // Kind 16 halos (the dummy halo hidden), 17 dynamic objects. Records are views over the block's bytes,
    // valid until the next change.
    std::int32_t GetObjectCount(int kind) const;
    bool IsValidObjectIndex(int kind, std::int32_t i) const;
    const std::uint8_t* GetObject(int kind, std::int32_t i, std::size_t* size = nullptr) const;
    // pathConditions: the STS record filed under the object's trigger name (zero-filled when none).
    std::int32_t InsertObject(std::int32_t i, int kind, const W8LocationObject& object, CW8LevelOCT* oct,
                              CW8LevelSTS* sts, CW8GameStore* store,
                              const std::vector<std::uint8_t>* pathConditions = nullptr);
    bool SetObject(int kind, std::int32_t i, const W8LocationObject& object, CW8LevelOCT* oct,
                   CW8LevelSTS* sts, CW8GameStore* store,
                   const std::vector<std::uint8_t>* pathConditions = nullptr);
    bool DeleteObject(int kind, std::int32_t i, CW8LevelOCT* oct, CW8LevelSTS* sts);
    // Removes the last n records of that kind (never the dummy halo); the number removed.
    std::int32_t DeleteLastObjects(int kind, std::int32_t n, CW8LevelOCT* oct, CW8LevelSTS* sts);
    std::int32_t AddDummyHalo(CW8LevelOCT* oct, CW8LevelSTS* sts);

    const std::uint8_t* GetCamera(std::int32_t i, std::size_t* size = nullptr) const;
    std::int32_t InsertCamera(std::int32_t i, const W8PvlCameraRoute& route);
    // "Camera Route Activate" triggers follow a new name.
    bool SetCamera(std::int32_t i, const W8PvlCameraRoute& route);
    bool DeleteCamera(std::int32_t i);
    // Adds delta to the listed keys (every key when the list is empty); refused when a key is not there.
    bool MoveCameraKeys(std::int32_t i, vl::Vec3 delta, const std::vector<std::int32_t>& keys);
    // Without a list: the positions of all keys turn about the first key's (nothing for the no-rotation
    // angle); with one: each listed key turns in place. Refused when a listed key is not there.
    bool RotateCameraKeys(std::int32_t i, vl::Vec3 axis, float angle, const std::vector<std::int32_t>& keys);

    const std::uint8_t* GetTrigger(std::int32_t i, std::size_t* size = nullptr) const;
    std::int32_t InsertTrigger(std::int32_t i, const W8LocationTrigger& trigger, CW8LevelSTS* sts,
                               CW8GameStore* store);
    bool SetTrigger(std::int32_t i, const W8LocationTrigger& trigger, CW8LevelSTS* sts, CW8GameStore* store);
    bool DeleteTrigger(std::int32_t i, CW8LevelSTS* sts);

    // Particle systems and named points by position; the dummy particle system is reachable here.
    const ParticleRecord* GetParticleSystem(std::int32_t i) const;
    std::int32_t InsertParticleSystem(std::int32_t i, const ParticleRecord& record, CW8LevelOCT* oct);
    bool SetParticleSystem(std::int32_t i, const ParticleRecord& record, CW8LevelOCT* oct);
    bool DeleteParticleSystem(std::int32_t i, CW8LevelOCT* oct);
    // The dummy takes material 1 of the level as the archive holds it, or a plain default material when
    // that file has none to give.
    std::int32_t AddDummyParticleSystem(CW8GameStore& store, CW8LevelOCT* oct);
    const NamedPointRecord* GetNamedPosPoint(std::int32_t i) const;
    std::int32_t InsertNamedPosPoint(std::int32_t i, const NamedPointRecord& record);
    bool SetNamedPosPoint(std::int32_t i, const NamedPointRecord& record);
    bool DeleteNamedPosPoint(std::int32_t i);
    int MarkAllNamedPosPointsValid() { return FixNamedPoints(); }

    // The five values of an environment block (near and far fog border, F1, ambient light, view
    // distance), clamped to what the game takes.
    bool SetEnvironment(const std::vector<std::uint8_t>& values);

    // Automap node values: x cell << 21 | z cell << 10 | y cell, the y cell rounded up past half a cell.
    std::int32_t PackAutomapNode(const vl::Vec3& origin, float x, float y, float z) const;
    static void UnpackAutomapNode(std::int32_t node, std::int32_t& ix, std::int32_t& iy, std::int32_t& iz);
    vl::Vec3 GetAutomapNodePosition(std::int32_t node, const vl::Vec3& origin) const;
    // The automap nodes sampled anew from the OCT's walkable faces, in ascending order; message gets the
    // summary. False (nothing changed) when the sampler cannot run.
    bool GenerateAutomapNodes(const CW8LevelOCT& oct, std::wstring& message);

    // Triggers shaped as planes, numbered together: those embedded in dynamic objects first, then the
    // level's own. The ordinal of object i (or trigger i) counted from -1.
    std::int32_t GetObjectPlanarTriggerOrdinal(std::int32_t i) const;
    std::int32_t GetTriggerPlanarOrdinal(std::int32_t i) const;
    // Moves, turns and scales; false for a bad index. Objects keep their OCT entry and hidden bit.
    bool MoveObject(int kind, std::int32_t i, vl::Vec3 delta, int frame, CW8LevelOCT* oct);
    bool RotateObject(int kind, std::int32_t i, vl::Vec3 axis, float angle, int frame, CW8LevelOCT* oct);
    bool ScaleObject(int kind, std::int32_t i, vl::Vec3 scale, int frame, CW8LevelOCT* oct);
    bool MoveTrigger(std::int32_t i, vl::Vec3 delta);
    bool RotateTrigger(std::int32_t i, vl::Vec3 axis, float angle);
    bool ScaleTrigger(std::int32_t i, vl::Vec3 scale);
    bool MoveParticleSystem(std::int32_t i, vl::Vec3 delta, CW8LevelOCT* oct);
    bool SetParticleSystemPosition(std::int32_t i, vl::Vec3 position, CW8LevelOCT* oct);
    bool RotateParticleSystem(std::int32_t i, vl::Vec3 axis, float angle);
    // Size x, y, z; stored in the order x, z, y.
    bool SetParticleSystemBoxSize(std::int32_t i, vl::Vec3 size, CW8LevelOCT* oct);
    bool MoveNamedPosPoint(std::int32_t i, vl::Vec3 delta);
    bool SetNamedPosPointPosition(std::int32_t i, vl::Vec3 position);
    bool RotateNamedPosPoint(std::int32_t i, vl::Vec3 axis, float angle);
    bool MoveLight(std::int32_t i, vl::Vec3 delta, int frame);
    // The animation frames' positions turn about the first frame's; nothing for a light of one frame or
    // the no-rotation angle.
    bool RotateLightFrames(std::int32_t i, vl::Vec3 axis, float angle);
    bool SetLightRadius(std::int32_t i, float radius);

    // ---- terrain mesh list and links ----
    // Meshes 0 to the root count - 1 are roots; every other mesh stands in the chain of one root through
    // its previous and next links, indices rising along the chain. Each change tells the OCT; a refusal
    // (-1 or 0) changes nothing.
    std::int32_t FollowChainToRoot(std::int32_t i) const;
    bool IsRootTerrainMesh(std::int32_t i) const { return i < m_rootMeshCount; }
    const W8LevelMesh* GetTerrainMesh(std::int32_t i) const;
    // Roots go at or below the root count, linked meshes after it; the links the given mesh carries are
    // made again around its new place.
    std::int32_t InsertTerrainMesh(std::int32_t position, const W8LevelMesh& mesh, bool isRoot,
                                   CW8LevelOCT& oct);
    // The last mesh is never deleted. materials receives the material and texture indices the mesh used.
    bool DeleteTerrainMesh(std::int32_t i, std::set<std::int32_t>* materials, CW8LevelOCT& oct);
    // Replaces the contents of mesh i; its links stay as the list holds them.
    bool SetTerrainMesh(std::int32_t i, const W8LevelMesh& mesh, CW8LevelOCT& oct);
    // The same from a saved mesh block followed by its descriptor; a damaged block is refused (error then
    // says why, for an error box) and nothing changes.
    bool SetTerrainMeshFromBlock(std::int32_t i, const std::vector<std::uint8_t>& block, CW8LevelOCT& oct,
                                 std::wstring& error);
    // Moves mesh into target's chain, behind the last mesh of it below mesh; changed receives the meshes
    // whose links changed. A target of -1 starts a chain of its own.
    bool LinkTerrainMesh(std::int32_t mesh, std::int32_t target, CW8LevelOCT& oct,
                         std::set<std::int32_t>* changed);
    // 3 for material 0; 0 opaque, 2 when the first texture is in slot 3 or 4, 1 for other transparency.
    std::int32_t GetMaterialKind(std::int32_t material) const;
    std::int32_t GetMeshMaterialKind(const W8LevelMesh& mesh) const;
    void UpdateMaterialKind(std::int32_t i, CW8LevelOCT& oct);
    // Tells whether a texture of the level's bitmaps folder has an alpha channel; unset, none has.
    void SetTextureAlphaLookup(std::function<bool(const std::string&)> lookup) {
        m_textureHasAlpha = std::move(lookup);
    }
    enum : int { kRefreshPlanes = 1, kRefreshNormals = 2, kRefreshBounds = 4 };
    void RefreshTerrainMesh(std::int32_t i, int what);

    // ---- terrain mesh editing ----
    // Each returns true (or the count stated) when the mesh changed; false or 0 changes nothing.
    bool MergeTerrainMeshInto(std::int32_t target, std::int32_t source, CW8LevelOCT& oct,
                              std::set<std::int32_t>* changed);
    bool CarveTerrainMesh(std::int32_t target, std::int32_t carving, bool keepTarget, bool mutual,
                          bool keepCarving, bool useCarvingTexture, bool reduce, CW8LevelOCT& oct);
    // Methods 0 to 7 as the Meshes page lists them; a negative vertexA picks the nearest used pair.
    bool AdjoinTerrainMesh(int method, std::int32_t meshA, std::int32_t vertexA, std::int32_t vertexA2,
                           std::int32_t faceA, std::int32_t meshB, std::int32_t vertexB,
                           std::int32_t vertexB2, std::int32_t faceB, float epsilon, CW8LevelOCT& oct);
    bool MergeTwoVertices(std::int32_t mesh, std::int32_t from, std::int32_t to, CW8LevelOCT& oct);
    std::int32_t RetextureTerrainMesh(std::int32_t mesh, W8TexturingInfo& rules,
                                      std::set<std::int32_t>* materials, CW8LevelOCT& oct);
    // The mesh is built, not inserted. store (optional) copies the model's textures into the level.
    bool BuildTerrainMeshFromGeometry(W8LevelMesh& out, const W8Model& geometry, std::int32_t frame,
                                      bool toStoredUnits, std::vector<std::int32_t>* newMaterials,
                                      CW8GameStore* store);
    // Mode 0 four faces by the midlines, 1 three by the centre, 2 two by the median to the longest side,
    // 3 at vertices of other meshes on the sides. An empty list is every face. The faces added.
    std::int32_t SplitTerrainFaces(std::int32_t mesh, std::vector<std::int32_t>& faces, float sizeLimit,
                                   int mode, CW8LevelOCT& oct);
    // A mesh keeps its last face.
    bool DeleteTerrainFaces(std::int32_t mesh, const std::vector<std::int32_t>& faces,
                            std::set<std::int32_t>* materials, CW8LevelOCT& oct);
    // Corners as (mesh, face, vertex); a vertex of -1 makes a corner one edit unit from vertex 0.
    bool AddTerrainFace(std::int32_t mesh, const std::int32_t meshes[3], const std::int32_t faces[3],
                        std::int32_t vertices[3], CW8LevelOCT& oct);
    bool FlipTerrainFaces(std::int32_t mesh, const std::vector<std::int32_t>& faces);
    bool SetFacesTexture(std::int32_t mesh, const std::vector<std::int32_t>& faces, std::int32_t texture,
                         std::set<std::int32_t>* materials);
    bool SetFacesMaterial(std::int32_t mesh, const std::vector<std::int32_t>& faces, std::int32_t material,
                          std::set<std::int32_t>* materials, CW8LevelOCT& oct);
    bool SetMeshTransform(std::int32_t mesh, const W8Transform& transform);
    bool MoveTerrainMesh(std::int32_t mesh, vl::Vec3 offset);
    bool MoveMeshVertices(std::int32_t mesh, vl::Vec3 offset, const std::vector<std::int32_t>& vertices);
    bool SetMeshScale(std::int32_t mesh, vl::Vec3 scale);
    bool RotateTerrainMesh(std::int32_t mesh, vl::Vec3 axis, float angle);
    bool RotateMeshVertices(std::int32_t mesh, vl::Vec3 axis, float angle, vl::Vec3 pivot,
                            const std::vector<std::int32_t>& vertices);
    bool MirrorTerrainMesh(std::int32_t mesh, int axis);
    bool SetMeshDescriptorPoints(std::int32_t mesh, const std::vector<std::int32_t>& vertices,
                                 const std::vector<vl::Vec3>& points);
    bool ChangeMeshAxis(std::int32_t mesh, std::int32_t vertexA, std::int32_t vertexB);

    // ---- terrain recombination ----
    // Regroups every terrain face into new meshes: by connected texture and material (octreeWise false) or
    // by octree node and material kind. Roots come first, opaque meshes before the others. False when
    // there is nothing to regroup, when the octree cannot take the leaves of the new meshes, and when the
    // OCT cannot hold as many meshes (its MeshesRefused then rises), a mesh's faces or the meshes' parts
    // (MeshFacesRefused, MeshPartsRefused): the PVL and the OCT are then as they were.
    bool RecombineTerrainMeshes(CW8LevelOCT& oct, bool octreeWise, const W8ProgressCallbacks* progress);
    // The meshes stay; their order, links and the OCT's terrain records are made again. False, with the
    // PVL and the OCT as they were, when the octree cannot take the leaves of the meshes or the OCT
    // refuses one of them.
    bool RebuildTerrainOctree(CW8LevelOCT& oct, const W8ProgressCallbacks* progress);
    std::int32_t DeleteRedundantVertices();
    void RecalculateVertexNormals(const W8ProgressCallbacks* progress);
    // The steps, public for the tests and the benchmark.
    std::int64_t TakeOutTerrainMeshes(std::vector<W8TerrainMeshEntry>& work, CW8LevelOCT& oct,
                                      const W8ProgressCallbacks* progress);
    // Regroups the work list (emptied) into connected regions; useIndex finds the faces next to a
    // growing region through a spatial hash instead of passes over every face (same meshes).
    void GroupByMaterial(std::vector<W8TerrainMeshEntry>& work, std::int64_t totalFaces,
                         std::vector<W8TerrainMeshEntry>& result, const W8ProgressCallbacks* progress,
                         bool useIndex = true) const;
    void GroupByOctree(CW8LevelOCT& oct, std::vector<W8TerrainMeshEntry>& work,
                       std::vector<W8TerrainMeshEntry>& result, const W8ProgressCallbacks* progress) const;
    static void JoinOverlappingTerrainMeshes(std::vector<W8TerrainMeshEntry>& entries,
                                             const W8ProgressCallbacks* progress);
    static void SplitOversizedTerrainMeshes(std::vector<W8TerrainMeshEntry>& entries,
                                            const W8ProgressCallbacks* progress);
    static void SortTerrainMeshes(std::vector<W8TerrainMeshEntry>& entries);
    // Entries without a block are dropped: they hold nothing to insert. False as soon as the OCT refuses
    // a mesh or its parts, or the octree cannot take a mesh's faces; the PVL and the OCT are then half done
    // and the caller puts back its copies.
    bool InsertTerrainMeshes(std::vector<W8TerrainMeshEntry>& entries, CW8LevelOCT& oct,
                             const W8ProgressCallbacks* progress);
    std::int32_t FindCoveringRootMesh(const W8Box& box, const std::vector<std::int32_t>& nodes,
                                      const std::vector<std::vector<std::int32_t>>& rootNodes);
    static void TrimMeshOctreeNodes(const W8LevelMesh& mesh, const W8Box& box,
                                    std::vector<std::int32_t>& nodes, const CW8LevelOCT& oct);

    // ---- terrain lighting and mesh bounds ----
    const std::vector<W8Box>& GetMeshBounds();
    void UpdateMeshBounds(std::int32_t mesh);
    W8Box GetTerrainBounds();
    std::int32_t GetMeshChainFaceCount(std::int32_t mesh) const;
    // Adds or removes one light's contribution; changed receives the meshes touched when mesh < 0.
    void ApplyLight(const W8LocationLight& light, bool add, std::set<std::int32_t>* changed,
                    std::int32_t mesh);
    void RelightTerrain(const W8ProgressCallbacks* progress, std::int32_t mesh);
    void RecalculateSunLight(const W8ProgressCallbacks* progress, std::int32_t mesh);
    // The same lighting without the spatial index: every candidate face is tested for every vertex.
    // Kept for checking the index against.
    void ApplyLightDirect(const W8LocationLight& light, bool add, std::set<std::int32_t>* changed,
                          std::int32_t mesh);

    // ---- names, references and variables ----
    std::int32_t FindLightByName(const std::string& name) const;
    std::int32_t FindCameraByName(const std::string& name) const;
    std::int32_t FindParticleSystemByName(const std::string& name) const;
    std::int32_t FindNamedPosPointByName(const std::string& name) const;
    std::int32_t FindMaterialByName(const std::string& name) const;
    // Dynamic objects, then the visible halos, as one combined index.
    std::int32_t FindObjectByName(const std::string& name) const;
    std::int32_t FindTriggerName(const std::string& name, std::int32_t exceptObject,
                                 std::int32_t exceptTrigger) const;
    static bool LevelHasNamedPosPoint(CW8GameStore& store, int level, const std::string& name);
    // Each increments the trailing number of the name until it is free; false when it would outgrow
    // its field (the name keeps its last value).
    bool MakeUniqueLightName(std::string& name) const;
    bool MakeUniqueCameraName(std::string& name) const;
    bool MakeUniqueParticleSystemName(std::string& name) const;
    bool MakeUniqueNamedPosPointName(std::string& name) const;
    bool MakeUniqueTriggerName(std::string& name) const;
    // The embedded trigger's name first (its own field, 127 characters), then the object's name (63); the
    // object goes on to its own name even when the trigger's could not be made unique.
    bool MakeUniqueObjectNames(W8LocationObject& object) const;
    // Position and kind (19, 17, 22, 21 or 40, 20; 0 when none). A name of another level, by its code,
    // is looked up in that level's file.
    std::int32_t FindEntityByName(const std::string& name, int& kind, CW8GameStore* store = nullptr) const;
    bool ReplaceTriggerReferences(const std::string& oldName, const std::string& newName,
                                  const W8PvlReferenceFilter* filter = nullptr);
    // A trigger (or an object's embedded trigger) was replaced: its loot entry in the state file and the
    // references to its old name follow the new one.
    void ReplaceTriggerInfo(const W8LocationTrigger& oldTrigger, const W8LocationTrigger& newTrigger,
                            CW8LevelSTS* sts, CW8GameStore* store);
    void RenameLevelCodeInTriggers(int newLevel);
    void CollectVariableNames(PvlNameSet& names) const;
    std::int32_t MatchVariableName(const std::string& name, int& kind) const;
    void CollectAffectingTriggers(const std::string& name, PvlNameSet& names) const;
    void CollectObjectsWithPathConditions(std::vector<std::string>& names) const;
    std::string GetObjectName(std::int32_t index) const;
    // Names by combined index (dynamic objects, then visible halos); indices naming no record are skipped.
    void GetObjectNamesByCombinedIndex(const std::set<std::int32_t>& indices,
                                       std::vector<std::string>& dynamicNames,
                                       std::vector<std::string>& haloNames) const;
    void GetParticleSystemNames(const std::set<std::int32_t>& indices, std::vector<std::string>& names) const;
    std::string GetHaloName(std::int32_t index) const;

    // ---- textures, export and checks ----
    void CollectTerrainTextures(std::set<std::string>& names) const;
    void CollectAllMaterialTextures(std::set<std::string>& names) const;
    void CollectParticleTextures(std::set<std::string>& names) const;
    // Each object's textures after its unused model materials are dropped (on a copy).
    void CollectObjectTextures(std::set<std::string>& names) const;
    // Every texture the file names: all materials (the first included), the objects, halos and particle
    // systems.
    void CollectUsedTextures(std::set<std::string>& names) const;
    // Copies the named textures the location's bitmaps folder lacks from the source into it; the number of
    // files written (see CopyTextureFiles). Its messages go to the file's asker.
    int CopyTextureFiles(CW8GameStore& store, const TextureCopySide& source,
                         const std::set<std::string>& names, bool copyAll, bool showMessage,
                         std::set<std::string>* converted) const;
    // Meshes of more than 10000 faces, which the game cannot load.
    void FindOversizedTerrainMeshes(std::vector<std::int32_t>& positions) const;
    // All terrain as one model in location units: positions, faces with their texture coordinates and
    // materials. materials receives the level's table (spaces in names become '_') and one extra
    // material for each distinct pairing of a face's texture with the surface of its mesh's material.
    void BuildTerrainGeometry(W8ModelGeometry& geometry, std::vector<W8Material>& materials) const;
    // The same as one terrain model (kind 15) of this level, ready for the model writers.
    void GetTerrainGeometry(W8Model& model) const;

protected:
    bool Parse() override;
    bool CanWrite(std::wstring& error) const override;

private:
    bool TakeCameraKeys(std::int32_t i, const std::vector<std::int32_t>& keys,
                        std::vector<std::int32_t>& numbers, std::vector<W8Placement>& placements) const;
    void StoreCameraKeys(std::int32_t i, const std::vector<std::int32_t>& numbers,
                         const std::vector<W8Placement>& placements);
    bool ParseSections(vl::ByteCursor& in);
    bool WalkBlock(vl::ByteCursor& in, W8PvlRecordBlock& block, int kind, const wchar_t* what);
    // vertexCounts: those of the terrain meshes read.
    void ReadTail(vl::ByteCursor& in, const std::vector<std::int32_t>& vertexCounts);
    void WarnCorrupted();
    // Views over the triggers in place: the level's own, then (with objects) those embedded in dynamic
    // objects. fn(view, position, embedded) returns false to stop.
    template <typename Fn> void ForEachTrigger(bool levelTriggers, bool objects, Fn fn) const;
    // Finds the record offsets (and the embedded triggers of the dynamic objects) of a block again.
    bool ReindexBlock(W8PvlRecordBlock& block);
    bool SpliceRecord(W8PvlRecordBlock& block, std::int32_t i, std::size_t remove,
                      const std::vector<std::uint8_t>& bytes);
    void LightMeshes(const W8LocationLight& light, bool add, std::set<std::int32_t>* changed,
                     std::int32_t mesh, bool useIndex);

    std::int32_t m_meshCount = 0;
    std::int32_t m_rootMeshCount = 0;
    std::int16_t m_materialCount = 0;
    std::vector<W8Material> m_materials;
    std::vector<W8LevelMesh> m_meshes;
    std::vector<W8LocationLight> m_lights;
    W8PvlRecordBlock m_objects;
    W8PvlRecordBlock m_halos;
    W8PvlRecordBlock m_cameras;
    std::vector<std::uint8_t> m_environment;
    std::vector<std::uint8_t> m_reserved;
    W8PvlRecordBlock m_triggers;
    std::int32_t m_underwater = 0;
    std::array<std::uint8_t, 12> m_reserved23{};
    std::vector<ParticleRecord> m_particles;
    std::vector<NamedPointRecord> m_namedPoints;
    float m_automapCellSize = 0;
    std::vector<std::int32_t> m_automapNodes;
    std::vector<W8Box> m_meshBounds;
    bool m_boundsBuilt = false;
    bool m_dummyHalo = false;
    bool m_dummyParticle = false;
    bool m_tailDamaged = false;
    bool m_recordsOnly = false;
    // Embedded trigger of each dynamic object: offset inside the object record and size (0 = none).
    std::vector<std::pair<std::size_t, std::size_t>> m_objectTriggers;
    std::vector<std::int32_t> m_objectSegments;
    std::function<bool(const std::string&)> m_textureHasAlpha;
};
