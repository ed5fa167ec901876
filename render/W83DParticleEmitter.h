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

    int Count() const { return mCount; }
    int Capacity() const { return int(mParticles.size()); }
    const W83DParticleState& Particle(int i) const { return mParticles[std::size_t(i)]; }
    vl::Vec3 Position(int i) const { return mPositions[std::size_t(i)]; }
    std::uint32_t BufferSize() const { return mBufferSize; }
    std::int32_t CreationDelay() const { return GetInt(W8ParticleSystemLayout::kCreationDelay); }
    float ParticleSize() const { return GetFloat(W8ParticleSystemLayout::kParticleSize); }
    bool IsStarted() const { return mStarted; }
    int ModelFrame() const { return mModelFrame; }
    // The middle of the place particles are born in (a box or a point) at the current model frame.
    vl::Vec3 BirthCentre() const;
    const std::array<std::uint8_t, W8ParticleSystemLayout::kSize>& Record() const { return mRecord; }
    void Seed(std::uint32_t seed) { mRand.Seed(seed); }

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
    float RandUnit() { return float(mRand.Next()); }

    std::array<std::uint8_t, W8ParticleSystemLayout::kSize> mRecord{};
    std::vector<W83DParticleState> mParticles; // capacity nMaxPart; the first mCount live, oldest first
    std::vector<vl::Vec3> mPositions;
    int mCount = 0;
    std::uint64_t mBirthTimer = 0;
    vl::Vec3 mDirection;
    std::uint32_t mBufferSize = 0;
    vl::Vec3 mDeviationAxisX, mDeviationAxisZ;
    float mHalfAngleX = 0, mHalfAngleZ = 0;
    std::array<vl::Vec3, 3> mBoxAxes{};
    std::vector<vl::Vec3> mBirthPoints; // the birth box's low corner, a model frame each when bound
    vl::Vec3 mBirthHalf;
    bool mBoundToVertex = false;
    bool mStarted = false;
    int mModelFrame = 0;
    vl::MsvcRand mRand;
};
