#pragma once
// The rows of the Entity Viewer and the 3D Model Manager, group by group, read straight from the game's
// files: the item, monster, missile and spell models of the archives and their mirror folders (groups 0
// to 3), and the entities of every location (groups 4 to 17), each level file read afresh into a local
// object; the particle systems and materials of every monster, missile and spell model (18, 19).
//
// A row keeps what finds its entity again (level, entity number, model kind and name, material number)
// in its own key beside the texts, so no number is squeezed into half a word. A level or model that
// cannot be read adds no rows and a log line, and the walk goes on with the next one.

#include "w8/geometry/W8Material.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CW8GameStore;
class CW8LevelBase;
class W8MonModel;
class W8PaoBlock;

enum EntityGroup : int {
    kGroupItemModels = 0,
    kGroupMonsterModels = 1,
    kGroupMissileModels = 2,
    kGroupSpellModels = 3,
    kGroupDynamicObjects = 4,
    kGroupHalos = 5,
    kGroupTriggers = 6,
    kGroupItems = 7,
    kGroupCubes = 8,
    kGroupMonsterGroups = 9,
    kGroupMonsters = 10,
    kGroupMongens = 11,
    kGroupMongenHeaders = 12,
    kGroupParticles = 13,
    kGroupLights = 14,
    kGroupMaterials = 15,
    kGroupHaloMaterials = 16,
    kGroupObjectMaterials = 17,
    kGroupModelParticles = 18,
    kGroupModelMaterials = 19,
    kGroupNone = 20,
};

// What finds a row's entity again; -1 (or empty) where the group has no such part.
struct EntityRowKey {
    int level = -1;
    std::int32_t entity = -1; // position in its table, or the record's own id (items, groups, monsters)
    int modelKind = 0;        // 43 to 46 for model rows
    std::wstring model;       // the model's name (groups 0 to 3, 18, 19)
    std::int32_t material = -1;
};

struct EntityRow {
    std::wstring text;
    int image = 0;                   // in the shared small image list
    std::vector<std::wstring> cells; // columns 1 on; may be shorter than the columns
    EntityRowKey key;
};

struct EntityTable {
    std::vector<std::wstring> columns; // column 0 ("Name") first
    std::vector<EntityRow> rows;
};

struct EntityCatalogueSources {
    // The name of a level; an empty name leaves the level out.
    std::function<std::wstring(int level)> levelName;
    // The display name of record index of an entity kind ("Sword {id 12}").
    std::function<std::wstring(int index, int kind)> entityName;
    // The walk's progress: position of range.
    std::function<void(int position, int range)> progress;
    std::function<void(const std::wstring& line)> log;
    // Reads one level's file into the object (false when there is none or it is damaged); the store's
    // read, the loose file first, by default.
    std::function<bool(int level, CW8LevelBase& file)> loadLevel;
};

class EntityCatalogue {
public:
    // Sources left empty take the program's own (level names, record names, the log).
    EntityCatalogue(CW8GameStore& store, EntityCatalogueSources sources = {});

    EntityTable Fill(int group) const;

    // The groups a window shows: the model groups in the manager (mode 1), the location groups otherwise.
    static std::vector<int> GroupsOfMode(int mode);
    static std::wstring GroupName(int group);
    // The model kind (43 to 46) of a model group, 0 for the others.
    static int ModelKindOfGroup(int group);
    // Whether the group's rows come from level files.
    static bool IsLocationGroup(int group) {
        return group >= kGroupDynamicObjects && group <= kGroupObjectMaterials;
    }

    // The model names of a kind: the archive's, the mirror folder's, or both (lower case, no folder and no
    // extension), in ascending order.
    std::vector<std::wstring> ListModels(int kind, int source) const;
    // A monster, spell or missile model as stored, the loose file first; false when there is none or it
    // does not read (with the reader's reason when there is one).
    bool LoadMonModel(int kind, const std::wstring& name, W8MonModel& model,
                      std::wstring* error = nullptr) const;

private:
    struct LevelWalk;
    void FillModels(EntityTable& table, int kind) const;
    void WalkLevels(int kind,
                    const std::function<void(int level, const std::wstring& name, LevelWalk&)>& add) const;
    void FillObjects(EntityTable& table, int kind) const;
    void FillTriggers(EntityTable& table) const;
    void FillStsRows(EntityTable& table, int group) const;
    void FillMongenHeaders(EntityTable& table) const;
    void FillParticles(EntityTable& table) const;
    void FillLights(EntityTable& table) const;
    void FillMaterials(EntityTable& table) const;
    void FillObjectMaterials(EntityTable& table, int kind) const;
    // Every monster, missile and spell model that reads; the others are logged.
    void ForEachMonModel(
        const std::function<void(int kind, const std::wstring& name, const W8MonModel&)>& use) const;
    void FillModelParticles(EntityTable& table) const;
    void FillModelMaterials(EntityTable& table) const;
    void Log(const std::wstring& line) const;
    void Progress(int position, int range) const;

    CW8GameStore& m_store;
    EntityCatalogueSources m_sources;
};

// The materials of a model that a viewer lists, in their numbering: the mesh blocks in order, in each
// block every material but its first.
std::vector<W8Material> NumberedModelMaterials(const W8PaoBlock& pao);
