#pragma once
// The marks a monster, spell or missile model's preview draws over the model: the box in which each
// particle system gives birth to its particles, and a sphere at each light source. The render window keeps
// them as its face groups (list A the particle systems, list B the lights), so that a click on one names
// that particle system or light, and the chosen one is outlined even where the model hides it.

#include "platform/Math3D.h"
#include "render/W83DRenderParts.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

struct W83DParticleMark {
    vl::Vec3 centre;                 // where the particles are born: the bound vertex, or the system's place
    std::array<vl::Vec3, 3> edges{}; // the birth box's three edges; zero for a single birth point
};

struct W83DLightMark {
    vl::Vec3 position;
    vl::Vec3 colour{1, 1, 1};
};

// The three edges of a particle record's birth box, turned by the record's axis and angle as its
// particles are (all zero when the particles are born at a single point).
std::array<vl::Vec3, 3> ParticleBirthBoxEdges(std::span<const std::uint8_t> record);

// Face-group geometry (untextured 20-byte vertices, faces facing out): a box about a centre spanned by
// three edges (a cube of side 2 x minimumHalf where the box has no volume to click on), and a sphere.
W83DFaceGroupGeometry BuildMarkBox(vl::Vec3 centre, const std::array<vl::Vec3, 3>& edges, float minimumHalf,
                                   std::int32_t material);
W83DFaceGroupGeometry BuildMarkSphere(vl::Vec3 centre, float radius, std::int32_t material);
