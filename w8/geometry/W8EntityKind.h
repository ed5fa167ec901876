#pragma once
// The entity kinds of the W8 side: the numbers the level files store in their entity records and undo
// steps, and the editors pass to the pickers and usage lists. They continue the shared numbering of
// app/EntityKinds.h: kinds 0..10 and 41 (items, monsters, loots, spells, encounter tables, missiles,
// locations, ...) are named there, the sky and the picture, music and loading-screen kinds (28, 54..56) in
// browsers/EntityPickerRows.h. A plain enum, so stored values compare with it as they are.

#include <cstdint>

enum W8EntityKind : std::uint32_t {
    kW8KindLocationMonster = 11, // a monster of a location's monster group
    kW8KindMonsterGroup = 12,    // a location's monster group
    kW8KindMonsterGenerator = 13,
    kW8KindNamedPoint = 14,
    kW8KindTerrainMesh = 15,
    kW8KindHalo = 16,
    kW8KindDynamicObject = 17,
    kW8KindPhysicalWalls = 18,
    kW8KindLight = 19,
    kW8KindParticleSystem = 20,
    kW8KindTrigger = 21,
    kW8KindCameraRoute = 22,
    kW8KindCube = 23,
    kW8KindFirmament = 24,
    kW8KindSkyObject = 25,
    kW8KindCelestialBody = 26,
    kW8KindWayPoint = 27,
    kW8KindWorldBox = 29,
    kW8KindPathNode = 30, // a node of the OCT path grid
    kW8KindAutomapLayer = 32,
    kW8KindScript = 33,
    kW8KindMonsterModelScript = 34,
    kW8KindBehaviourScript = 35,
    kW8KindMissileScript = 36,
    kW8KindSpellScript = 37,
    kW8KindEncounterTableMonster = 38,
    kW8KindMaterial = 39,
    kW8KindSoundTrigger = 40,
    kW8KindVariable = 42,
    kW8KindItemModel = 43,
    kW8KindMonsterModel = 44, // also the kind of a location's monsters (groups and their members)
    kW8KindSpellModel = 45,
    kW8KindMissileModel = 46,
    kW8KindSpellSound = 48,
    kW8KindMissileSound = 49,
    kW8KindAmbientSound = 50,
    kW8KindCombatSound = 51,
    kW8KindFootstepsSound = 52,
    kW8KindMiscSound = 53,
};
