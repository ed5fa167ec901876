#pragma once
// The simulation of one W8 particle system for the 3D views: particles born at a point or in a box, one
// delay apart, moving and accelerating, dying of age or distance, following the model's animation when
// bound to a model vertex. Positions are kept here and copied into the group's vertex buffer, from which
// the window draws them as point sprites.

#include "platform/Math3D.h"
#include "platform/MsvcRand.h"
#include "render/W83DRenderParts.h"
#include "w8/models/W8ModelLayouts.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class W83DDevice;

struct W83DParticleState {
    std::uint32_t lifeLeft = 0;
    vl::Vec3 velocity;
    std::uint32_t textureFrame = 0;
    std::uint32_t frameElapsed = 0;
};

class W83DParticleEmitter {
public:
    static constexpr std::int32_t kMaxParticles = 10000;

    // Prepares the emitter from a record (shorter records count as zero-filled). With birth vertices
    // (count positions, stride bytes apart, inside the span) the emitter is bound to a model vertex, one
    // birth point per model frame.
    void Setup(std::span<const std::uint8_t> record, std::span<const std::uint8_t> vertices = {},
               int count = 0, int stride = 0);
    void Release();
    void Translate(vl::Vec3 offset);
    void SetModelFrame(int frame);
    bool IsActive() const;
    // Runs the simulation for elapsed milliseconds and copies the positions into the vertex buffer when
    // there is one; mirror z is set under OpenGL.
    void Update(std::uint32_t elapsed, bool mirrorZ);
    // The live particle nearest to the ray origin within a quarter of the particle size of the ray.
    bool PickParticle(vl::Vec3 origin, vl::Vec3 direction, float& distance) const;
    // The position buffer of the window's device (nMaxPart x 12 bytes, XYZ); false when it failed.
    bool CreateBuffer(W83DDevice& device);

    int Count() const { return m_count; }
    int Capacity() const { return int(m_particles.size()); }
    const W83DParticleState& Particle(int i) const { return m_particles[std::size_t(i)]; }
    vl::Vec3 Position(int i) const { return m_positions[std::size_t(i)]; }
    std::uint32_t BufferSize() const { return m_bufferSize; }
    std::int32_t CreationDelay() const { return GetInt(W8ParticleSystemLayout::kCreationDelay); }
    float ParticleSize() const { return GetFloat(W8ParticleSystemLayout::kParticleSize); }
    bool IsStarted() const { return m_started; }
    int ModelFrame() const { return m_modelFrame; }
    // The middle of the place particles are born in (a box or a point) at the current model frame.
    vl::Vec3 BirthCentre() const;
    const std::array<std::uint8_t, W8ParticleSystemLayout::kSize>& Record() const { return m_record; }
    void Seed(std::uint32_t seed) { m_rand.Seed(seed); }

    W83DFaceGroup group; // material, texture and position buffer of the particles

private:
    // Fields of the record (W8ParticleSystemLayout).
    std::int32_t GetInt(const RecordField& field) const;
    float GetFloat(const RecordField& field) const;
    vl::Vec3 GetVec(const RecordField& field) const;
    void SetInt(const RecordField& field, std::int32_t v);
    void SetFloat(const RecordField& field, float v);
    void SetVec(const RecordField& field, vl::Vec3 v);
    vl::Vec3 BirthOrigin() const;
    void AdvanceTexture(W83DParticleState& p, std::uint32_t elapsed) const;
    void RemoveParticle(int i);
    void DropOldest(int n);
    vl::Vec3 NewVelocity();
    float RandUnit() { return float(m_rand.Next()); }

    std::array<std::uint8_t, W8ParticleSystemLayout::kSize> m_record{};
    std::vector<W83DParticleState> m_particles; // capacity nMaxPart; the first m_count live, oldest first
    std::vector<vl::Vec3> m_positions;
    int m_count = 0;
    std::uint64_t m_birthTimer = 0;
    vl::Vec3 m_direction;
    std::uint32_t m_bufferSize = 0;
    vl::Vec3 m_deviationAxisX, m_deviationAxisZ;
    float m_halfAngleX = 0, m_halfAngleZ = 0;
    std::array<vl::Vec3, 3> m_boxAxes{};
    std::vector<vl::Vec3> m_birthPoints; // the birth box's low corner, a model frame each when bound
    vl::Vec3 m_birthHalf;
    bool m_boundToVertex = false;
    bool m_started = false;
    int m_modelFrame = 0;
    vl::MsvcRand m_rand;
};
