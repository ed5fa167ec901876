#pragma once
// What the common trigger page shows of a common trigger and writes back on OK. The meaning of the three
// parameters depends on the trigger's type: one table (TypeRow) says, per type, which controls the page
// shows, how each row is labelled and how each parameter is read and written (an edit, the edit or -1 for
// "Infinite", dice, an entity, a flag, a list selection, a distance scaled by 500 into a float, a chance
// clamped to 1..100). A trigger with messages keeps the open and close message in the first two.

#include "app/DiceValue.h"
#include "platform/Math3D.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CW8GameStore;
class W8LocationTrigger;

// Controls a trigger type shows besides those every type shows.
enum CommonTriggerShown : unsigned {
    kShowRow1 = 1u << 0,
    kShowRow2 = 1u << 1,
    kShowRow3 = 1u << 2,
    kShowInfinite = 1u << 3,
    kShowDamage = 1u << 4,
    kShowAskTeleport = 1u << 5,
    kShowTeleport = 1u << 6,
    kShowAffects = 1u << 7,
    kShowDisposition = 1u << 8,
    kShowGiveBirth = 1u << 9,
    kShowItemRotates = 1u << 10,
    kShowMissileSound = 1u << 11,
    kShowEntity = 1u << 12,
    kShowSpellInfo = 1u << 13,
    kShowSecondEntity = 1u << 14,
    kShowTransformList = 1u << 15,
    kShowNoteCreateNpp = 1u << 16,
    kShowNoteMonsters = 1u << 17,
    kShowRow3Label = 1u << 18,
};

// How a parameter is kept.
enum class TriggerParam {
    Edit,         // the row's edit as a signed number
    EditInfinite, // the edit, or -1 with "Infinite"
    SpellLow16,   // the edit's low 16 bits, the spell in the upper 16
    DiceCount,    // low byte
    DiceSides,    // low byte
    DiceBonus,    // low 16 bits, signed
    PackedDice,   // bonus (16 bits), count, sides
    AskTeleport,  // 1 asked, -1 not
    Monster,      // entity indices
    SpawnedItem,
    SourceItem,
    Target,
    Missile,
    Disposition,   // 0 neutral, 1 hostile, 2 friendly
    GiveBirth,     // 1 or 0
    ItemRotates,   // 1, plus 2 when the item rotates
    Distance,      // the edit (unsigned) times 500, stored as a float
    Chance,        // the edit clamped to 1..100; a stored negative chance reads as 100
    TransformList, // 0 into the item, 1 into a random item of the loot
};

// One row of a link list: what the row shows and the name the trigger stores (a dynamic object shows its
// own name and links by its trigger's name).
struct TriggerLinkRow {
    std::string shown;
    std::string stored;
    int kind = 0;            // entity kind of the icon; 0 text, 42 variable
    std::int32_t index = -1; // the entity's index, -1 for texts and variables
};

struct CommonTriggerForm {
    static constexpr float kCoordinateLimit = 5000.0f;
    static constexpr std::size_t kNameLength = 127;
    // The first stored bytes a type 52 name keeps: level code and two characters.
    static constexpr std::size_t kTeleporterNameLength = 5;
    // Entity kinds of the row 4 entity by type.

    struct TypeRow {
        std::int32_t type = -1; // -1: any type without a row of its own
        unsigned shown = 0;
        // The labels of rows 1 to 3: part k - 1 of the row-label string, 0 for "Parameter %i:".
        std::array<int, 3> labels{};
        std::array<TriggerParam, 3> params{TriggerParam::Edit, TriggerParam::Edit, TriggerParam::Edit};
        int entityKind = 0; // the kind of row 4's entity; for type 84 it follows the transform list
    };
    static const TypeRow& RowFor(std::int32_t type);
    // The offered types of the type lists, by their names in the keyed trigger-type lists.
    static std::vector<std::pair<std::int32_t, std::wstring>> TypeListEntries();

    // What OK refuses, in the order it checks.
    enum class Refusal { None, Shape, TooManyLinks, TooManyVariables, Name };

    // What the form looks up outside the trigger: all may stay empty.
    struct Context {
        std::function<int(const std::string& name)> findLootTable;
        std::function<std::string(int index)> lootTableName;
        // The location's three-letter code (teleporter names start with it).
        std::string levelCode;
        // True when another trigger (or another object's trigger) of the location has the name.
        std::function<bool(const std::string& name)> nameTaken;
    };

    // ---- the page's values ----
    std::string name;
    std::int32_t type = 0, type2 = 0, type3 = 0;
    bool palpable = false, worksOnce = false, inherited = false, messages = false;
    bool sphere = true;
    // Centre, then vertices 1 to 4, in trigger units.
    std::array<vl::Vec3, 5> points{};
    float radius = 0;
    std::int32_t edit1 = 0, edit2 = 0, edit3 = 0;
    bool infinite = false, askTeleport = false, giveBirth = false, itemRotates = false;
    std::int32_t disposition = 0, transformList = 0;
    DiceValue dice;
    std::int32_t openMessage = -1, closeMessage = -1;
    std::int32_t spell = -1, monster = -1, missile = -1, spawnedItem = -1, sourceItem = -1, target = -1;
    bool openSnd = false, closSnd = false;
    std::string openSound, closeSound, missileSound;
    std::int8_t soundVolume = 0;
    bool teleportsTo = false;
    std::string teleportTarget;
    bool affectsOthers = false;
    std::vector<TriggerLinkRow> affected, expected, modified;
    std::uint8_t affectsVariables = 0;
    std::int32_t loot = -1, requiredItem = -1, doorItem = -1;
    bool consumeItem = false;
    std::uint8_t bt3 = 0, bt511 = 0, bt513 = 0, bt23 = 0, bt24 = 0, bt26 = 0;
    float f6 = 0;
    bool doorLike = false;
    std::array<std::uint8_t, 10> door{};

    // The fill. A type 83 trigger with a negative chance gets 100 in the trigger itself.
    static CommonTriggerForm Read(W8LocationTrigger& trigger, const Context& context);
    // The field exchange: Refusal::None when every field was written; otherwise what was written before
    // the refusal stays written.
    Refusal Apply(W8LocationTrigger& trigger, const Context& context);

    // ---- rules the page follows while the user edits ----
    static float ClampCoordinate(float value);
    // The name a teleporter gets: the level code, then its fourth and fifth characters ("0" and "1" where
    // missing), nothing after them.
    static std::string TeleporterName(const std::string& name, const std::string& levelCode);
    // Picking a place of arrival: a teleporter without a target.
    static bool IsPlaceOfArrival(const W8LocationTrigger& trigger);
    // The name list a link list stores: every name once, in ascending order; false when it does not fit.
    static bool JoinLinks(const std::vector<TriggerLinkRow>& rows, std::string& joined);

    // The name of a loot table of the game; empty for an index it does not have.
    static std::string LootTableName(const CW8GameStore& store, int index);
    // The sound field of a file imported into a sound folder ("misc\\" and the file's name); false for a
    // name that would not fit the field whole or that leads out of the folder.
    static bool SoundFieldFor(const std::wstring& folder, const std::wstring& fileName, std::string& field);

    const TypeRow& Row() const { return RowFor(type); }
    unsigned Shown() const { return Row().shown; }
    // Enabling: shape edits (centre with "Sphere", vertices with "Plane", none when inherited), door
    // controls, the main parameters while messages are off.
    bool ShapeRadiosEnabled() const { return !inherited; }
    bool CentreEnabled() const { return !inherited && sphere; }
    bool VerticesEnabled() const { return !inherited && !sphere; }
    bool DoorChecksEnabled() const { return doorLike; }
    bool DoorItemEnabled() const { return doorLike && door[3] != 0; }
    bool MainParametersEnabled() const { return !messages; }
    // The kind of row 4's entity and its index.
    int EntityKind() const;
    std::int32_t& Entity();
    // A sphere's square of half-side radius around its centre, as the vertices.
    void SquareAroundCentre(vl::Vec3 centre, float r);

private:
    std::int32_t ParamValue(TriggerParam rule, std::size_t k) const;
};
