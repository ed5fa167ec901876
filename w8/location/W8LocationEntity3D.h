#pragma once
// The 3D items the location editor shows for the entities of its pages: item entries (the item's model),
// lights (their proxy; the sun's is the way-point model; the lit sphere around the selected one), camera
// routes (an arrow at every point, 22 faces a point), dynamic objects and halos (every part of their model
// in place), triggers (their proxy; the shape of the selected one), monster generators and named points
// (the proxy of their kind), way points (the network of links as way point 0, the proxy for the others),
// particle systems (their proxy, birth box and emitter), cubes (their box) and automap layers (a
// translucent plane through the world box at the layer's height), the sky (the firmament, sky objects and
// celestial bodies of the sky file) and monsters (the model their script rests in, turned to their
// facing). Positions are in edit units, the mesh's position the entity's.

#include "render/W83DMesh.h"
#include "w8/geometry/W8Material.h"

#include <cstdint>
#include <vector>

class ILocationEditor;
class W8ResourceReads;
class W8LocationParticleSystem;

struct W8Entity3D {
    W83DMesh mesh;
    std::vector<W8Material> materials;
};

// The kinds built here: 1, 13, 14, 16, 17, 19, 20, 21, 27, 22, 23, 24, 25, 26, 32 and 44.
bool IsLocationEntity3DKind(int kind);
// The number of entities of such a kind in the editor's files (0 for other kinds).
std::int32_t GetLocationEntity3DCount(ILocationEditor& editor, int kind);
// One entity's item; false (nothing to show) for an index or kind without one. A selected light also
// shows the sphere it lights, a selected trigger its shape. Dynamic objects show their first frame, or
// every frame when animated; an object without faces shows the placeholder box. A monster whose model
// script names no model to rest in shows nothing; a monster model mirrored at random (the entry's
// mirroring 0) draws from the process-wide generator, which the caller seeds. Way point 0 stands for the
// whole network of links (DrawWayPoints).
// Game files read on the way (monster model scripts and models) go through reads when given, so a whole
// layer reads each once.
bool BuildLocationEntity3D(ILocationEditor& editor, int kind, std::int32_t index, W8Entity3D& out,
                           bool selected = false, bool animate = false, W8ResourceReads* reads = nullptr);

// A particle system's item: the proxy of kind 20 placed by the record's transform (turned, scaled by vScale
// and moved to vShift), the emitter box as 12 triangles when particles are born in it, and an emitter of
// the record whose shift is zeroed, since the mesh's position carries it. The materials are two copies of
// the record's material. False when the proxy cannot be built.
bool BuildParticleSystem3D(const W8LocationParticleSystem& system, W83DMesh& mesh,
                           std::vector<W8Material>& materials);
