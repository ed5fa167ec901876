#pragma once
// The W8 maze builder: a grid maze (CMazeGen) with the settings that turn it into a location (sizes of
// passages and walls, texturing of the maze parts, which entities to add) and the services the location
// pages use to place lights, monsters, items, loot and triggers in its cells. The settings live in the
// profile store between runs.

#include "platform/Math3D.h"
#include "w8/geometry/MazeGen.h"
#include "w8/geometry/W8LevelMesh.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Texturing of one part of the maze: up to three materials drawn by chance, and the texture multipliers.
struct MazePartTexturing {
    static constexpr std::size_t kSize = 20;
    std::array<std::int16_t, 3> nMaterial{1, 1, 1};
    std::array<std::uint8_t, 3> btChance{80, 20, 0};
    std::uint8_t btFit = 3; // bit 0: horizontal multiplier fitted to the maze, bit 1: vertical
    std::array<std::uint8_t, 2> padding{};
    float fMultiplierH = 0.2f;
    float fMultiplierV = 0.2f;

    void Write(std::uint8_t* bytes) const;
    static MazePartTexturing Read(const std::uint8_t* bytes);
    // 0, 1 or 2: the material a draw of 1..100 picks.
    int PickMaterial(vl::MsvcRand& rand) const;
};

enum MazePart {
    MAZE_PART_FLOOR,
    MAZE_PART_CEILING,
    MAZE_PART_WALLS,
    MAZE_PART_DOORWAY_FACADE,
    MAZE_PART_DOORWAY_CEILING,
    MAZE_PART_WALLS_TOPS,
    MAZE_PART_COUNT
};

struct W8LocMazeGenInfo {
    static constexpr std::size_t kSize = 400;
    // Largest passage, wall or doorway size kept, in edit units.
    static constexpr float kMaxSize = 10000.0f;
    float fPassageWidth = 6.0f;
    float fWallHeight = 6.0f;
    float fWallThickness = 2.0f;
    float fDoorwayWidth = 3.0f;
    float fDoorwayHeight = 4.0f;
    std::uint8_t btPlacement = 0;
    std::uint8_t btEnvironment = 5;
    std::uint8_t btSubstance = 3;
    std::uint8_t bCreateCeiling = 1;
    std::uint8_t bCreateFloor = 1;
    std::uint8_t bCreateRoof = 1;
    std::uint8_t bPhysicalWalls = 1;
    std::uint8_t bPhysicalCeiling = 0;
    std::uint8_t bWayPoints = 1;
    std::uint8_t bWayPointsInDeadEnds = 0;
    std::uint8_t bLights = 0;
    std::uint8_t bMonsterGenerators = 0;
    std::uint8_t bMonsterGroups = 0;
    std::uint8_t bDoors = 0;
    std::uint8_t bItems = 1;
    std::uint8_t bLoots = 1;
    std::uint8_t bExcludeNpcMonsters = 1;
    std::uint8_t bDoorUpsideDown = 0;
    std::int16_t nMonsterGenerators = 5;
    std::int16_t nMonsterGroups = 5;
    std::int16_t nMonsterLevelMin = 1;
    std::int16_t nMonsterLevelMax = 3;
    std::int16_t nItemBundles = 5;
    std::int16_t nItemsPerBundle = 3;
    std::int32_t nItemPriceMin = 5;
    std::int32_t nItemPriceMax = 500;
    std::int16_t nLoots = 2;
    std::int16_t nLights = 10;
    std::int32_t nLightPosition = 0;
    std::int32_t nLightHeight = 0;
    float fLightRadius = 20.0f;
    float fLightIntensity = 1.0f;
    std::array<float, 3> fLightColor{1.0f, 1.0f, 1.0f};
    float fLightWallOffset = 0.5f;
    float fLightCeilingOffset = 1.0f;
    std::int32_t nDoorLocation = -1;
    std::int32_t nDoorObject = -1;
    std::uint8_t btTopsFlags = 3;
    std::array<MazePartTexturing, MAZE_PART_COUNT> parts{};
    // The padding and reserved areas, kept as they were stored.
    std::array<std::uint8_t, kSize> kept{};

    std::array<std::uint8_t, kSize> ToBytes() const;
    static W8LocMazeGenInfo FromBytes(const std::uint8_t* bytes);
    // Counts at least 0, every float finite (a value that is not takes its default) and the five sizes
    // within +-kMaxSize.
    void Bound();
};

// Kinds of features placed in the cells; the bit number of the usage marks.
enum MazeFeature {
    MAZE_FEATURE_LIGHT = 2,
    MAZE_FEATURE_MONSTER = 3,
    MAZE_FEATURE_ITEM = 5,
    MAZE_FEATURE_LOOT = 6,
    MAZE_FEATURE_TRIGGER = 7,
};

// One mesh of a built maze with the roles of its faces: floor faces first, then ceiling faces; the wall
// faces are listed (bottoms, tops and the roof are none of these).
struct MazeMeshPart {
    W8LevelMesh mesh;
    std::int32_t floorFaces = 0;
    std::int32_t ceilingFaces = 0;
    std::vector<std::int32_t> wallFaces;
};

class CW8LocationMazeGen : public CMazeGen {
public:
    // The game loads no terrain mesh of more faces than this.
    static constexpr std::int32_t kMaxMeshFaces = 10000;

    static constexpr int kFeatureKinds = 16;
    // Longest chest path the store keeps, in UTF-16 units without the terminator.
    static constexpr std::size_t kMaxChestPath = 129;

    CW8LocationMazeGen();
    ~CW8LocationMazeGen() override;

    // A new maze, with the usage marks cleared and the preferred cells emptied.
    void Generate() override;

    // The preferred set of a kind (lights, monsters, items, loot), or null for other kinds.
    MazeCellSet* PreferredSet(int kind);
    const MazeCellSet* PreferredSet(int kind) const;
    // Adds or removes the cell under a preview pixel in the set of the kind; 0 when the kind has no set or
    // the pixel is outside the maze.
    std::int32_t TogglePreferredCell(int x, int y, int kind);
    vl::PixelBuffer PaintPreview(int kind);

    // A cell for a feature (a preferred one first, else a random cell without that kind yet) and its
    // position; 0 when every cell already carries the kind.
    std::int32_t GetFeaturePosition(int kind, int positionMode, int heightMode, float offset, vl::Vec3& point,
                                    std::int32_t* side = nullptr);
    vl::Vec3 GetCellPosition(std::int32_t col, std::int32_t row, int positionMode, int heightMode,
                             float offset, std::int32_t* side = nullptr);
    // The centre of the wall of a doorway side (0x10, 0x20, 0x40 or 0x80) at half the doorway's height.
    vl::Vec3 GetDoorPosition(std::int32_t col, std::int32_t row, std::int32_t doorBit) const;
    // "<prefix>_<index>_<seed>".
    std::string MakeObjectName(const std::string& prefix, int index) const;

    // Clears the usage marks and counters for the current grid, as after a generation.
    void ResetUsage();

    void LoadSettings();
    void SaveSettings() const;
    static std::wstring DefaultChestBody();
    static std::wstring DefaultChestLid();

    float Pitch() const { return m_locInfo.fPassageWidth + m_locInfo.fWallThickness; }

    // The maze as one terrain mesh: floor, ceiling and roof layers, then one wall segment per closed side
    // or doorway. m_nFloorFaces, m_nCeilingFaces and m_wallFaces tell the roles of its faces afterwards.
    // Every quad draws one number for its material; seeding is the caller's.
    void BuildGeometry(W8LevelMesh& mesh, bool sunLight);
    // The same faces as meshes the game can load: one mesh in the order above while the maze has at most
    // kMaxMeshFaces faces, else several, each holding faces of one role (floor, ceiling, roof or walls).
    std::vector<MazeMeshPart> BuildGeometryMeshes(bool sunLight);

    W8LocMazeGenInfo m_locInfo;
    std::wstring m_strChestBody;
    std::wstring m_strChestLid;
    vl::Vec3 m_origin;
    std::vector<std::uint16_t> m_pUsage;
    std::array<std::int32_t, kFeatureKinds> m_nUsageCount{};
    // Preferred cells of lights, monsters, items and loot, in this order.
    std::array<MazeCellSet, 4> m_preferred;
    // Face roles of the last geometry build.
    std::int32_t m_nFloorFaces = 0;
    std::int32_t m_nCeilingFaces = 0;
    std::vector<std::int32_t> m_wallFaces;

private:
    enum class UvMapping { Horizontal, AlongX, AlongZ };
    // The arrays a geometry build fills, front to back; face i's texture equals its vertices' material.
    struct GeometryArrays {
        std::vector<vl::Vec3> positions;
        std::vector<std::int32_t> materials;
        std::vector<vl::Vec2> uvs;
        std::vector<IndexTriple> faces;
        std::vector<std::int32_t> faceTextures;
        std::int32_t roofFaces = 0;
        std::vector<std::int32_t> segmentStarts; // first face of each wall segment
    };

    void BuildArrays();
    void BuildLayer(const MazePartTexturing& part, float y, bool facingUp);
    void BuildWallAlongZ(std::int32_t col, std::int32_t row, int side, bool doorway);
    void BuildWallAlongX(std::int32_t col, std::int32_t row, int side, bool doorway);
    // Adds the four corners and their two faces; returns the first corner's index.
    std::int32_t EmitQuad(const MazePartTexturing& part, UvMapping mapping,
                          const std::array<vl::Vec3, 4>& corners);
    void EmitTriangle(const MazePartTexturing& part, std::int32_t i0, std::int32_t i1, vl::Vec3 point);
    // Faces first .. end - 1 of the arrays as a welded mesh.
    void MakeMesh(W8LevelMesh& mesh, std::int32_t first, std::int32_t end, bool sunLight) const;

    std::array<MazePartTexturing, MAZE_PART_COUNT> m_fitted;
    GeometryArrays m_geometry;
};
