/*
 * Turns keyframe lists into lib3ds tracks and reads interpolated vectors or rotations from them.
 * The first evaluation builds a lib3ds copy of the keys, which later evaluations reuse, so the
 * keys, flags and type have to be final by then. Assignment drops that copy, a copied track starts
 * without one, and swapping moves it along with the keys it was built from. The matrix building at
 * the end does not depend on the tracks and joins already evaluated values into one node
 * transform.
 */
#include "w8/models/KeyTrack3ds.h"

extern "C" {
#include <lib3ds/matrix.h>
#include <lib3ds/quat.h>
#include <lib3ds/tracks.h>
}

#include <algorithm>
#include <cstring>

struct KeyTrack3ds::Compiled {
    Lib3dsLin3Track lin3{};
    Lib3dsQuatTrack quat{};
    // lib3ds allocates the keys, so lib3ds frees them. Both tracks start zeroed, and freeing the
    // one that was never filled finds no keys.
    ~Compiled() {
        lib3ds_lin3_track_free_keys(&lin3);
        lib3ds_quat_track_free_keys(&quat);
    }
};

KeyTrack3ds::KeyTrack3ds() = default;
KeyTrack3ds::~KeyTrack3ds() = default;

KeyTrack3ds::KeyTrack3ds(const KeyTrack3ds& other) : flags(other.flags), type(other.type), keys(other.keys) {}

KeyTrack3ds& KeyTrack3ds::operator=(const KeyTrack3ds& other) {
    if (this != &other) {
        flags = other.flags;
        type = other.type;
        keys = other.keys;
        m_compiled.reset();
    }
    return *this;
}

void KeyTrack3ds::Swap(KeyTrack3ds& other) noexcept {
    std::swap(flags, other.flags);
    std::swap(type, other.type);
    keys.swap(other.keys);
    m_compiled.swap(other.m_compiled);
}

namespace {

void CopyTcb(Lib3dsTcb& tcb, const Key3ds& k) {
    tcb.frame = k.frame;
    tcb.flags = k.flags;
    tcb.tens = k.tension;
    tcb.cont = k.continuity;
    tcb.bias = k.bias;
    tcb.ease_to = k.easeTo;
    tcb.ease_from = k.easeFrom;
}

} // namespace

void KeyTrack3ds::Compile() const {
    if (m_compiled)
        return;
    auto compiled = std::make_shared<Compiled>();
    // lib3ds keeps one key per frame; the first key of a frame wins, as in the file's order.
    std::vector<Key3ds> sorted = keys;
    // A stable sort keeps keys of the same frame in file order, which lets unique keep the first
    // of them: frames 10, 0, 10 become 0, 10 with the earlier 10 kept.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Key3ds& a, const Key3ds& b) { return a.frame < b.frame; });
    sorted.erase(std::unique(sorted.begin(), sorted.end(),
                             [](const Key3ds& a, const Key3ds& b) { return a.frame == b.frame; }),
                 sorted.end());
    // Only the flags lib3ds knows are passed on (repeat, smooth, locks).
    if (type == kQuaternion) {
        compiled->quat.flags = flags & 0x0003;
        for (const Key3ds& k : sorted) {
            Lib3dsQuatKey* key = lib3ds_quat_key_new();
            if (!key)
                break;
            CopyTcb(key->tcb, k);
            key->axis[0] = k.value[0];
            key->axis[1] = k.value[1];
            key->axis[2] = k.value[2];
            key->angle = k.value[3];
            lib3ds_quat_track_insert(&compiled->quat, key);
        }
        // Setup derives the data of a key from its neighbours, so it runs after the last insert.
        lib3ds_quat_track_setup(&compiled->quat);
    } else {
        compiled->lin3.flags = flags & 0x0003;
        for (const Key3ds& k : sorted) {
            Lib3dsLin3Key* key = lib3ds_lin3_key_new();
            if (!key)
                break;
            CopyTcb(key->tcb, k);
            key->value[0] = k.value[0];
            key->value[1] = k.value[1];
            key->value[2] = k.value[2];
            lib3ds_lin3_track_insert(&compiled->lin3, key);
        }
        lib3ds_lin3_track_setup(&compiled->lin3);
    }
    m_compiled = compiled;
}

vl::Vec3 KeyTrack3ds::EvaluateVector(float frame) const {
    if (keys.empty())
        return {};
    Compile();
    Lib3dsVector v = {0, 0, 0};
    lib3ds_lin3_track_eval(&m_compiled->lin3, v, frame);
    return {v[0], v[1], v[2]};
}

vl::Quat KeyTrack3ds::EvaluateRotation(float frame) const {
    if (keys.empty())
        return {0, 0, 0, 1};
    Compile();
    Lib3dsQuat q = {0, 0, 0, 1};
    lib3ds_quat_track_eval(&m_compiled->quat, q, frame);
    return {q[0], q[1], q[2], q[3]};
}

vl::Matrix BuildNodeTransform(vl::Vec3 position, vl::Quat rotation, vl::Vec3 scale) {
    Lib3dsMatrix m;
    lib3ds_matrix_identity(m);
    Lib3dsVector p = {position.x, position.y, position.z};
    Lib3dsQuat q = {rotation.x, rotation.y, rotation.z, rotation.w};
    Lib3dsVector s = {scale.x, scale.y, scale.z};
    // lib3ds multiplies each step in on the side of the point, so the calls stand in reverse of
    // their effect: with scale 2, no rotation and position (5, 0, 0), the point (1, 0, 0) goes to
    // (2, 0, 0) and then to (7, 0, 0).
    lib3ds_matrix_translate(m, p);
    lib3ds_matrix_rotate(m, q);
    lib3ds_matrix_scale(m, s);
    // lib3ds stores the translation in m[3][0..2] and transforms column vectors with that layout, which
    // is the same memory as the row-vector matrices of the platform's maths.
    vl::Matrix out;
    std::memcpy(out.m, m, sizeof out.m);
    return out;
}
