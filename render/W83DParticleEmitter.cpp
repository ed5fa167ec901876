/*
 * Simulates one particle system from its binary record: particles are born, move, age and die, and
 * their positions go to a vertex buffer. Setup comes first, as it converts the record into forms
 * that are cheap to use per particle and sets the size CreateBuffer needs; Update then runs once
 * per time step. The living particles are the first m_count entries of two parallel arrays, oldest
 * first, and the removal code keeps that order. SetModelFrame chooses the birth vertex of a bound
 * system and, with the record's frame range, whether births take place.
 */
#include "render/W83DParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace R = W8ParticleSystemLayout;

namespace {

// Returns the vector unturned when the angle is zero or not finite or the axis has no length,
// since such input defines no rotation.
vl::Vec3 Rotate(vl::Vec3 v, vl::Vec3 axis, float angle) {
    if (angle == 0.0f || vl::Vec3LengthSq(axis) == 0.0f || !std::isfinite(angle))
        return v;
    const vl::Quat q = vl::QuaternionNormalize(vl::QuaternionRotationAxis(axis, angle));
    return vl::Vec3TransformNormal(v, vl::MatrixRotationQuaternion(q));
}

} // namespace

// The record doubles as working storage. After Setup several fields hold converted values, such as
// a squared distance or an angle step in radians, so what is read here is not always in the source
// record's units.
std::int32_t W83DParticleEmitter::GetInt(const RecordField& field) const {
    return std::int32_t(RecordView(m_record.data(), m_record.size()).GetInt(field));
}

float W83DParticleEmitter::GetFloat(const RecordField& field) const {
    return RecordView(m_record.data(), m_record.size()).GetFloat(field);
}

vl::Vec3 W83DParticleEmitter::GetVec(const RecordField& field) const {
    return w8model::GetVec3(RecordView(m_record.data(), m_record.size()), field);
}

void W83DParticleEmitter::SetInt(const RecordField& field, std::int32_t v) {
    RecordView(m_record.data(), m_record.size()).SetInt(field, v);
}

void W83DParticleEmitter::SetFloat(const RecordField& field, float v) {
    RecordView(m_record.data(), m_record.size()).SetFloat(field, v);
}

void W83DParticleEmitter::SetVec(const RecordField& field, vl::Vec3 v) {
    w8model::SetVec3(RecordView(m_record.data(), m_record.size()), field, v);
}

// Leaves the emitter without capacity, so Update returns at once until the next Setup. The record
// bytes are kept.
void W83DParticleEmitter::Release() {
    group.Release();
    group.material.Clear();
    m_particles.clear();
    m_positions.clear();
    m_birthPoints.clear();
    m_birthHalf = {};
    m_count = 0;
    m_birthTimer = 0;
    m_modelFrame = 0;
    m_boundToVertex = false;
    m_started = false;
    m_bufferSize = 0;
}

void W83DParticleEmitter::Setup(std::span<const std::uint8_t> record, std::span<const std::uint8_t> vertices,
                                int count, int stride) {
    Release();
    m_record.fill(0);
    // A short record is accepted: the fields it does not reach stay zero.
    std::memcpy(m_record.data(), record.data(), std::min(record.size(), m_record.size()));

    // Capacity, delay and life are used as counts: keep them in range.
    SetInt(R::kMaxPart, std::clamp(GetInt(R::kMaxPart), 1, kMaxParticles));
    if (GetInt(R::kCreationDelay) < 0)
        SetInt(R::kCreationDelay, 0);
    // Life is later read as unsigned, where -1 would become 4,294,967,295 ms, about 49 days.
    if (GetInt(R::kLifeTime) < 0)
        SetInt(R::kLifeTime, 0);
    // Without a delay Update fills all free places at once; the floor of 30 holds this birth area
    // to about one birth per 30 ms. It follows the negative test, so a negative delay also ends up
    // at 30.
    if (GetInt(R::kBirthArea) == 1 && GetInt(R::kCreationDelay) < 30)
        SetInt(R::kCreationDelay, 30);
    const float maxDist = GetFloat(R::kMaxDist);
    // Squared once here so that Update can compare squared lengths without a root: 50 is stored as
    // 2500.
    SetFloat(R::kMaxDist, maxDist * maxDist);

    const int capacity = GetInt(R::kMaxPart);
    m_particles.assign(std::size_t(capacity), {});
    m_positions.assign(std::size_t(capacity), {});

    const vl::Vec3 axis = GetVec(R::kAxis);
    const float angle = GetFloat(R::kAngle);
    m_direction = vl::Vec3Normalize(Rotate({0, -1, 0}, axis, angle));

    // The upper speed becomes a step per random unit, so NewVelocity needs only Lo + random *
    // step. Lo 10 and Hi 30 store 20 / 32767, and a random value of 32767 gives 30 again.
    if (GetInt(R::kVelocType) == 2)
        SetFloat(R::kInitVelocHi, (GetFloat(R::kInitVelocHi) - GetFloat(R::kInitVelocLo)) / 32767.0f);
    if (GetInt(R::kVelocDeviatType) == 3) {
        m_deviationAxisX = vl::Vec3Normalize(Rotate({1, 0, 0}, axis, angle));
        m_deviationAxisZ = vl::Vec3Normalize(Rotate({0, 0, 1}, axis, angle));
        // Degrees to radians. The full angle is stored as a step per random unit and half of it is
        // subtracted later, so 60 degrees means a spread from -30 to +30 about the main direction.
        const float ax = GetFloat(R::kVelocDeviatAngleOX) * 0.017453292f;
        const float az = GetFloat(R::kVelocDeviatAngleOZ) * 0.017453292f;
        m_halfAngleX = ax / 2;
        m_halfAngleZ = az / 2;
        SetFloat(R::kVelocDeviatAngleOX, ax / 32767.0f);
        SetFloat(R::kVelocDeviatAngleOZ, az / 32767.0f);
    }
    SetFloat(R::kParticleSize, GetFloat(R::kParticleSize) / 500.0f);
    m_bufferSize = std::uint32_t(capacity) * 12;

    vl::Vec3 half{};
    if (GetInt(R::kBirthArea) == 2) {
        // The length 0.1 is lost in normalising; only the direction counts. The second size runs
        // along the turned z axis and the third along the turned y axis.
        m_boxAxes[0] = vl::Vec3Normalize(Rotate({0.1f, 0, 0}, axis, angle));
        m_boxAxes[1] = vl::Vec3Normalize(Rotate({0, 0, 0.1f}, axis, angle));
        m_boxAxes[2] = vl::Vec3Normalize(Rotate({0, 0.1f, 0}, axis, angle));
        const vl::Vec3 dims = GetVec(R::kRectDims);
        // Taken before the sizes are divided below. Birth points are stored shifted back by this
        // half diagonal, at the box's low corner, so that random offsets only need to be added:
        // centre 10 with size 8 is stored as 6, and births fall in 6..14.
        half = (m_boxAxes[0] * dims.x + m_boxAxes[1] * dims.y + m_boxAxes[2] * dims.z) * 0.5f;
        SetVec(R::kRectDims, dims / 32767.0f);
    }
    if (count > 0 && stride >= 12) {
        for (int i = 0; i < count; ++i) {
            const std::size_t at = std::size_t(i) * std::size_t(stride);
            // Stops at the first vertex that is not wholly inside the data; the points read so far
            // remain in use.
            if (at + 12 > vertices.size())
                break;
            vl::Vec3 p;
            std::memcpy(&p, vertices.data() + at, 12);
            m_birthPoints.push_back(p - half);
        }
    }
    m_boundToVertex = !m_birthPoints.empty();
    if (!m_boundToVertex)
        m_birthPoints.push_back(GetVec(R::kShift) - half);
    m_birthHalf = half;
    // Starting with a full delay makes the first birth due at once: with delay 100 and a first
    // step of 16 ms, 116 / 100 gives one birth and leaves 16.
    m_birthTimer = std::uint32_t(GetInt(R::kCreationDelay));
}

// Must follow Setup, which sets the size for the full capacity. Direct3D does not keep
// default-pool buffers across a device reset, so the buffer has to be created again after one.
bool W83DParticleEmitter::CreateBuffer(W83DDevice& device) {
    group.vertexBuffer.Reset();
    if (m_bufferSize == 0)
        return false;
    return Succeeded3D(device.CreateVertexBuffer(m_bufferSize, 0, D3DFVF_XYZ, D3DPOOL_DEFAULT,
                                                 group.vertexBuffer.Out())) &&
           group.vertexBuffer;
}

// Both places must move together: for an unbound system births use the stored point, while the
// distance test uses the record's position. Particles already alive stay where they are.
void W83DParticleEmitter::Translate(vl::Vec3 offset) {
    SetVec(R::kShift, GetVec(R::kShift) + offset);
    for (vl::Vec3& p : m_birthPoints)
        p += offset;
}

void W83DParticleEmitter::SetModelFrame(int frame) {
    const bool wasActive = IsActive();
    m_modelFrame = frame;
    // On becoming active again the emitter starts empty, without leftovers from its previous
    // active range.
    if (!wasActive && IsActive())
        m_count = 0;
}

// Equal bounds mean active at all frames and are tested first, so -1 and -1 count as that too. An
// upper bound of -1 is open-ended: once a particle has been born the emitter stays active, even if
// the animation wraps to a frame before the first. Otherwise both bounds are inclusive.
bool W83DParticleEmitter::IsActive() const {
    const std::int32_t from = GetInt(R::kFrameFrom), to = GetInt(R::kFrameTo);
    if (from == to)
        return true;
    if (to == -1)
        return m_started || m_modelFrame >= from;
    return from <= m_modelFrame && m_modelFrame <= to;
}

vl::Vec3 W83DParticleEmitter::BirthCentre() const {
    if (m_birthPoints.empty())
        return GetVec(R::kShift);
    return (m_boundToVertex ? BirthOrigin() : m_birthPoints.front()) + m_birthHalf;
}

vl::Vec3 W83DParticleEmitter::BirthOrigin() const {
    // Clamped, so a frame outside the list uses the nearest end: with 10 points, frame 12 uses
    // point 9.
    if (m_boundToVertex)
        return m_birthPoints[std::size_t(std::clamp(m_modelFrame, 0, int(m_birthPoints.size()) - 1))];
    return GetVec(R::kShift);
}

void W83DParticleEmitter::AdvanceTexture(W83DParticleState& p, std::uint32_t elapsed) const {
    const int frames = group.texture.FrameCount();
    const std::uint32_t frameTime = group.texture.FrameTime();
    if (frames <= 1 || frameTime == 0)
        return;
    const std::uint64_t total = std::uint64_t(p.frameElapsed) + elapsed;
    const std::uint64_t last = std::uint64_t(frames - 1);
    // A frame is left only once its time is exceeded, not when it is just reached: at 100 ms a
    // frame, a total of 200 gives one step and leaves 100, while 250 gives two and leaves 50.
    std::uint64_t steps = total > frameTime ? (total - 1) / frameTime : 0;
    // Limits the steps to those left before the last frame, so the texture stops there and does
    // not loop.
    steps = std::min(steps, last - std::min<std::uint64_t>(p.textureFrame, last));
    p.textureFrame += std::uint32_t(steps);
    p.frameElapsed = std::uint32_t(std::min<std::uint64_t>(total - steps * frameTime, 0xFFFFFFFFu));
}

// Closes the gap by shifting instead of swapping in the last particle, because DropOldest relies
// on birth order. Both arrays must shift alike.
void W83DParticleEmitter::RemoveParticle(int i) {
    std::move(m_particles.begin() + i + 1, m_particles.begin() + m_count, m_particles.begin() + i);
    std::move(m_positions.begin() + i + 1, m_positions.begin() + m_count, m_positions.begin() + i);
    --m_count;
}

void W83DParticleEmitter::DropOldest(int n) {
    n = std::min(n, m_count);
    std::move(m_particles.begin() + n, m_particles.begin() + m_count, m_particles.begin());
    std::move(m_positions.begin() + n, m_positions.begin() + m_count, m_positions.begin());
    m_count -= n;
}

vl::Vec3 W83DParticleEmitter::NewVelocity() {
    const std::int32_t velocType = GetInt(R::kVelocType), deviatType = GetInt(R::kVelocDeviatType);
    if (velocType == 0 || deviatType == 0)
        return {};
    vl::Vec3 dir;
    switch (deviatType) {
    case 2:
        dir = m_direction;
        break;
    case 3: {
        dir = m_direction;
        const float ax = GetFloat(R::kVelocDeviatAngleOX), az = GetFloat(R::kVelocDeviatAngleOZ);
        if (ax != 0.0f)
            dir = Rotate(dir, m_deviationAxisX, RandUnit() * ax - m_halfAngleX);
        if (az != 0.0f)
            dir = Rotate(dir, m_deviationAxisZ, RandUnit() * az - m_halfAngleZ);
        dir = vl::Vec3Normalize(dir);
        break;
    }
    case 4: {
        // Picks a point in a cube about zero and normalises it, so directions towards the cube's
        // corners come up somewhat more often than others.
        const float x = RandUnit() / 32767.0f - 0.5f;
        const float y = RandUnit() / 32767.0f - 0.5f;
        const float z = RandUnit() / 32767.0f - 0.5f;
        dir = vl::Vec3Normalize({x, y, z});
        break;
    }
    default:
        return {}; // a deviation type the game does not define: the particle stays where it is born
    }
    if (velocType == 1)
        return dir * GetFloat(R::kInitVelocConst);
    if (velocType == 2)
        return dir * (GetFloat(R::kInitVelocLo) + RandUnit() * GetFloat(R::kInitVelocHi));
    return {};
}

void W83DParticleEmitter::Update(std::uint32_t elapsed, bool mirror) {
    if (m_particles.empty())
        return;
    const int capacity = int(m_particles.size());
    m_birthTimer += elapsed;
    const float seconds = float(elapsed) / 1000.0f;

    // Age and move the living.
    vl::Vec3 origin = BirthOrigin();
    // With mirror set, positions are stored with z negated while velocities are not, so the origin
    // and each step are flipped to match.
    if (mirror)
        origin.z = -origin.z;
    const bool distanceDeath = GetInt(R::kDeathCause) == 2;
    const float maxDistSq = GetFloat(R::kMaxDist);
    const bool accelerate = GetInt(R::kIsAccel) != 0;
    const vl::Vec3 accel = GetVec(R::kAcceleration);
    for (int i = 0; i < m_count;) {
        W83DParticleState& p = m_particles[std::size_t(i)];
        vl::Vec3& pos = m_positions[std::size_t(i)];
        // Tested before the subtraction, as the unsigned life would otherwise wrap round. After a
        // removal i stays put, because the next particle has moved into its place.
        if (p.lifeLeft <= elapsed || (distanceDeath && vl::Vec3LengthSq(pos - origin) > maxDistSq)) {
            RemoveParticle(i);
            continue;
        }
        p.lifeLeft -= elapsed;
        AdvanceTexture(p, elapsed);
        vl::Vec3 step = p.velocity * seconds;
        if (mirror)
            step.z = -step.z;
        pos += step;
        if (accelerate)
            p.velocity += accel * seconds;
        ++i;
    }

    // How many are born.
    const std::int64_t delay = GetInt(R::kCreationDelay);
    std::int64_t n;
    if (delay > 0) {
        n = std::int64_t(m_birthTimer / std::uint64_t(delay));
        // Keeps the remainder for the next step: delay 30 with 95 ms on the timer gives 3 births
        // and leaves 5. This also runs while the emitter is inactive, so no backlog builds up.
        m_birthTimer -= std::uint64_t(n) * std::uint64_t(delay);
    } else {
        n = capacity - m_count;
    }
    const int freePlaces = capacity - m_count;
    if (GetFloat(R::kDeathNewborn) == 0.0f) {
        n = std::min<std::int64_t>(n, freePlaces);
    } else {
        // Newborns may push out the oldest here: with capacity 100, 95 alive and 12 due, 7 are
        // dropped and the array ends exactly full.
        n = std::min<std::int64_t>(n, capacity);
        if (n > freePlaces)
            DropOldest(int(n - freePlaces));
    }

    if (n > 0 && IsActive()) {
        m_started = true;
        const int first = m_count;
        // An unbound system must use the stored point, since BirthOrigin returns the record's
        // position, without the shift to the box corner.
        const vl::Vec3 birth = m_boundToVertex ? BirthOrigin() : m_birthPoints.front();
        const bool box = GetInt(R::kBirthArea) == 2;
        const vl::Vec3 dims = GetVec(R::kRectDims);
        const std::uint32_t life = std::uint32_t(GetInt(R::kLifeTime));
        for (int k = 0; k < n; ++k) {
            W83DParticleState& p = m_particles[std::size_t(m_count)];
            p.lifeLeft = life;
            p.textureFrame = 0;
            p.frameElapsed = 0;
            vl::Vec3 pos = birth;
            if (box) {
                pos += m_boxAxes[0] * (RandUnit() * dims.x);
                pos += m_boxAxes[1] * (RandUnit() * dims.y);
                pos += m_boxAxes[2] * (RandUnit() * dims.z);
            }
            p.velocity = NewVelocity();
            m_positions[std::size_t(m_count)] = pos;
            ++m_count;
        }
        // Spread the newborns over the elapsed time as if born one delay apart.
        for (int k = 0; k < n; ++k) {
            W83DParticleState& p = m_particles[std::size_t(first + k)];
            vl::Vec3& pos = m_positions[std::size_t(first + k)];
            // The last newborn has age 0 and earlier ones are older by one delay each: three
            // births at delay 30 have ages 60, 30 and 0.
            const std::uint64_t age = std::uint64_t(n - 1 - k) * std::uint64_t(delay);
            const std::uint32_t age32 = std::uint32_t(std::min<std::uint64_t>(age, 0xFFFFFFFFu));
            // A particle that has outlived its life stays at 0 and is removed by the next Update.
            p.lifeLeft = p.lifeLeft > age32 ? p.lifeLeft - age32 : 0;
            AdvanceTexture(p, age32);
            const float s = float(age) / 1000.0f;
            pos += p.velocity * s;
            p.velocity += accel * s;
            // Flipped last, after all movement was worked out in unmirrored space.
            if (mirror)
                pos.z = -pos.z;
        }
    }

    if (group.vertexBuffer && m_count > 0) {
        void* data = nullptr;
        if (Succeeded3D(group.vertexBuffer->Lock(0, 0, &data, 0)) && data) {
            const std::size_t bytes =
                std::min<std::size_t>(std::size_t(m_count) * 12, group.vertexBuffer->GetSize());
            std::memcpy(data, m_positions.data(), bytes);
            group.vertexBuffer->Unlock();
        }
    }
}

// Treats each particle as a small sphere and returns the distance from the ray's start to the
// nearest hit centre. The direction need not be of unit length, because t is divided by its
// squared length. Without a hit, distance holds the large starting value.
bool W83DParticleEmitter::PickParticle(vl::Vec3 origin, vl::Vec3 direction, float& distance) const {
    distance = 100000000.0f;
    const float limit = ParticleSize() / 4.0f;
    const float dd = vl::Vec3Dot(direction, direction);
    if (dd <= 0.0f)
        return false;
    bool hit = false;
    for (int i = 0; i < m_count; ++i) {
        const vl::Vec3 rel = m_positions[std::size_t(i)] - origin;
        const float t = vl::Vec3Dot(rel, direction) / dd;
        // Skips particles behind the ray's start.
        if (t < 0.0f)
            continue;
        const vl::Vec3 closest = direction * t;
        if (vl::Vec3Length(rel - closest) > limit)
            continue;
        const float d = vl::Vec3Length(rel);
        if (d < distance) {
            distance = d;
            hit = true;
        }
    }
    return hit;
}
