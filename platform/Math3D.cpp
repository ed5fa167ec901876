/*
 * Vector, matrix, plane and quaternion arithmetic on floats, followed by ray tests and bounds over
 * raw vertex bytes. Vectors are rows multiplied from the left, so a translation sits in the fourth
 * row and a product applies its left factor first; the quaternion product keeps the same order.
 * Projection, decomposition and the view builders are put together from the small vector and
 * matrix functions. The functions share no state, and angles are in radians. Those that can fail
 * return false and leave their main results as they were.
 */
#include "platform/Math3D.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace vl {

namespace {

constexpr std::size_t kPositionSize = 3 * sizeof(float);

// Whether count positions of kPositionSize bytes, stride bytes apart, fit in size bytes.
bool PositionsFit(std::size_t size, std::size_t count, std::size_t stride) {
    // No positions fit in any buffer, even an empty one, and returning here also keeps count - 1
    // below from wrapping round.
    if (count == 0)
        return true;
    // Must come before the subtraction below, which is unsigned and would wrap to a huge number
    // for a buffer shorter than one position.
    if (size < kPositionSize)
        return false;
    // The last position needs only its own 12 bytes, not a whole stride. With stride 32, three
    // positions need 2 * 32 + 12 = 76 bytes: (76 - 12) / 32 = 2 passes, while 75 bytes give 1 and
    // are refused. Dividing instead of multiplying keeps a huge count from overflowing, and stride
    // 0, where each position is the same 12 bytes, must not reach the division.
    return stride == 0 || count - 1 <= (size - kPositionSize) / stride;
}

// Vertex records need not keep their floats aligned, so positions are copied rather than cast.
Vec3 LoadPosition(const std::uint8_t* p) {
    float f[3];
    std::memcpy(f, p, sizeof f);
    return {f[0], f[1], f[2]};
}

void StorePosition(std::uint8_t* p, Vec3 v) {
    const float f[3] = {v.x, v.y, v.z};
    std::memcpy(p, f, sizeof f);
}

// The 2 x 2 minors of rows 0-1 and rows 2-3 that both the determinant and the inverse are built from
// (Laplace expansion along the first two rows). Kept in double so that the products of four entries
// lose nothing before the final rounding.
struct Minors {
    // Indices 0 to 5 stand for the column pairs 01, 02, 03, 12, 13 and 23, here of rows 0-1 and in
    // c of rows 2-3. So s[i] and c[5 - i] always cover complementary columns.
    double s[6];
    double c[6];
    double det;
};

Minors ComputeMinors(const Matrix& a) {
    const auto& m = a.m;
    Minors r{};
    r.s[0] = double(m[0][0]) * m[1][1] - double(m[1][0]) * m[0][1];
    r.s[1] = double(m[0][0]) * m[1][2] - double(m[1][0]) * m[0][2];
    r.s[2] = double(m[0][0]) * m[1][3] - double(m[1][0]) * m[0][3];
    r.s[3] = double(m[0][1]) * m[1][2] - double(m[1][1]) * m[0][2];
    r.s[4] = double(m[0][1]) * m[1][3] - double(m[1][1]) * m[0][3];
    r.s[5] = double(m[0][2]) * m[1][3] - double(m[1][2]) * m[0][3];
    r.c[5] = double(m[2][2]) * m[3][3] - double(m[3][2]) * m[2][3];
    r.c[4] = double(m[2][1]) * m[3][3] - double(m[3][1]) * m[2][3];
    r.c[3] = double(m[2][1]) * m[3][2] - double(m[3][1]) * m[2][2];
    r.c[2] = double(m[2][0]) * m[3][3] - double(m[3][0]) * m[2][3];
    r.c[1] = double(m[2][0]) * m[3][2] - double(m[3][0]) * m[2][2];
    r.c[0] = double(m[2][0]) * m[3][1] - double(m[3][0]) * m[2][1];
    // Each minor of the upper rows meets the one of the lower rows over the other two columns. The
    // signs + - + + - + belong to this order of column pairs, so reordering s or c means changing
    // them too.
    r.det = r.s[0] * r.c[5] - r.s[1] * r.c[4] + r.s[2] * r.c[3] + r.s[3] * r.c[2] - r.s[4] * r.c[1] +
            r.s[5] * r.c[0];
    return r;
}

// A null matrix counts as the identity, which lets callers of Vec3Project and Vec3Unproject leave
// out a stage.
Matrix TransformOf(const Matrix* m) {
    return m ? *m : MatrixIdentity();
}

} // namespace

// ---- operators ----

bool operator==(const Matrix& a, const Matrix& b) {
    // Compares values, not bytes and without a tolerance: 0 equals -0, and a matrix holding a NaN
    // is not equal even to itself.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (a.m[r][c] != b.m[r][c])
                return false;
    return true;
}

Matrix operator*(const Matrix& a, const Matrix& b) {
    return MatrixMultiply(a, b);
}

Quat operator*(Quat q1, Quat q2) {
    return QuaternionMultiply(q1, q2);
}

// ---- vectors ----

float Vec2Length(Vec2 v) {
    return std::sqrt(Vec2LengthSq(v));
}
float Vec2LengthSq(Vec2 v) {
    return v.x * v.x + v.y * v.y;
}
float Vec2Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}

Vec2 Vec2Normalize(Vec2 v) {
    const float length = Vec2Length(v);
    // A vector of length zero has no direction; it yields the default vector instead of a division
    // by zero. The Vec3 and Vec4 versions do the same.
    return length == 0 ? Vec2{} : v / length;
}

float Vec3Length(Vec3 v) {
    return std::sqrt(Vec3LengthSq(v));
}
float Vec3LengthSq(Vec3 v) {
    return v.x * v.x + v.y * v.y + v.z * v.z;
}
float Vec3Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3 Vec3Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vec3 Vec3Normalize(Vec3 v) {
    const float length = Vec3Length(v);
    return length == 0 ? Vec3{} : v / length;
}

Vec3 Vec3Lerp(Vec3 a, Vec3 b, float s) {
    return a + s * (b - a);
}

Vec3 Vec3Minimize(Vec3 a, Vec3 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vec3 Vec3Maximize(Vec3 a, Vec3 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

// Treats v as (x, y, z, 1), so the fourth row is added as the translation. The w of the result is
// returned undivided; Vec3TransformCoord does the division.
Vec4 Vec3Transform(Vec3 v, const Matrix& a) {
    const auto& m = a.m;
    return {v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0] + m[3][0],
            v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1] + m[3][1],
            v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2] + m[3][2],
            v.x * m[0][3] + v.y * m[1][3] + v.z * m[2][3] + m[3][3]};
}

// The division by w gives the perspective effect. An affine matrix leaves w at 1; with a
// projection w carries the depth, and it must not be 0 for the result to be finite.
Vec3 Vec3TransformCoord(Vec3 v, const Matrix& m) {
    const Vec4 r = Vec3Transform(v, m);
    return {r.x / r.w, r.y / r.w, r.z / r.w};
}

// Treats v as (x, y, z, 0), so translation has no effect, and the result is not brought back to
// unit length. Under uneven scaling a surface normal stays perpendicular only if the caller passes
// the inverse transpose of the matrix used for the points.
Vec3 Vec3TransformNormal(Vec3 v, const Matrix& a) {
    const auto& m = a.m;
    return {v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0], v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1],
            v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2]};
}

bool Vec3TransformCoordArray(std::span<std::uint8_t> out, std::size_t outStride,
                             std::span<const std::uint8_t> in, std::size_t inStride, const Matrix& m,
                             std::size_t count) {
    // Both buffers are checked before the first write, so a refusal leaves out untouched. After
    // that only the 12 position bytes of each output record change, and whatever else the record
    // holds stays.
    if (!PositionsFit(out.size(), count, outStride) || !PositionsFit(in.size(), count, inStride))
        return false;
    // Each position is read in full before its result is stored, so out and in may be the same
    // buffer with the same stride.
    for (std::size_t i = 0; i < count; ++i)
        StorePosition(out.data() + i * outStride,
                      Vec3TransformCoord(LoadPosition(in.data() + i * inStride), m));
    return true;
}

Vec3 Vec3Project(Vec3 v, const Viewport& vp, const Matrix* projection, const Matrix* view,
                 const Matrix* world) {
    const Matrix m = TransformOf(world) * TransformOf(view) * TransformOf(projection);
    const Vec3 clip = Vec3TransformCoord(v, m);
    // Maps x and y from -1..1 to pixels and z from 0..1 to MinZ..MaxZ. Screen y runs downwards,
    // hence 1 - clip.y: in a viewport 480 high with Y = 0, clip.y = 0.5 lands on 0.5 * 480 / 2 =
    // 120.
    return {float(vp.X) + (1.0f + clip.x) * float(vp.Width) / 2.0f,
            float(vp.Y) + (1.0f - clip.y) * float(vp.Height) / 2.0f, vp.MinZ + clip.z * (vp.MaxZ - vp.MinZ)};
}

bool Vec3Unproject(Vec3& out, Vec3 v, const Viewport& vp, const Matrix* projection, const Matrix* view,
                   const Matrix* world) {
    // These three differences and sizes are divisors below; an empty viewport or depth range
    // cannot be mapped back.
    if (vp.Width == 0 || vp.Height == 0 || vp.MaxZ == vp.MinZ)
        return false;
    Matrix inverse;
    if (!MatrixInverse(inverse, nullptr, TransformOf(world) * TransformOf(view) * TransformOf(projection)))
        return false;
    // Undoes the viewport step of Vec3Project, e.g. x = 480 in a viewport 640 wide from X = 0
    // gives 2 * 480 / 640 - 1 = 0.5. The inverse of the combined matrix then leads back to the
    // space v had before world.
    const Vec3 clip{2.0f * (v.x - float(vp.X)) / float(vp.Width) - 1.0f,
                    1.0f - 2.0f * (v.y - float(vp.Y)) / float(vp.Height),
                    (v.z - vp.MinZ) / (vp.MaxZ - vp.MinZ)};
    out = Vec3TransformCoord(clip, inverse);
    return true;
}

float Vec4Length(Vec4 v) {
    return std::sqrt(Vec4Dot(v, v));
}
float Vec4Dot(Vec4 a, Vec4 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

Vec4 Vec4Normalize(Vec4 v) {
    const float length = Vec4Length(v);
    return length == 0 ? Vec4{} : v / length;
}

Vec4 Vec4Transform(Vec4 v, const Matrix& a) {
    const auto& m = a.m;
    return {v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0] + v.w * m[3][0],
            v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1] + v.w * m[3][1],
            v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2] + v.w * m[3][2],
            v.x * m[0][3] + v.y * m[1][3] + v.z * m[2][3] + v.w * m[3][3]};
}

// ---- matrices ----

Matrix MatrixIdentity() {
    return Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

bool MatrixIsIdentity(const Matrix& m) {
    return m == MatrixIdentity();
}

// Since v * (a * b) equals (v * a) * b, the product applies a first and b second; chains of
// transforms are therefore read from left to right.
Matrix MatrixMultiply(const Matrix& a, const Matrix& b) {
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] =
                a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

Matrix MatrixTranspose(const Matrix& m) {
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = m.m[j][i];
    return r;
}

float MatrixDeterminant(const Matrix& m) {
    return float(ComputeMinors(m).det);
}

bool MatrixInverse(Matrix& out, float* determinant, const Matrix& a) {
    const Minors k = ComputeMinors(a);
    // Written before the singularity test, so the caller receives the determinant even when the
    // inverse is refused.
    if (determinant)
        *determinant = float(k.det);
    // Singular as far as a float can tell; the caller sees the same 0 in determinant.
    if (float(k.det) == 0 || !std::isfinite(k.det))
        return false;

    // Adjugate (transposed cofactors) from the same minors, then divided by the determinant.
    const auto& m = a.m;
    const double* s = k.s;
    const double* c = k.c;
    // Each entry is a 3 x 3 cofactor expanded along one row, with the 2 x 2 minors of the other
    // row pair reused: columns 0 and 1 take c, columns 2 and 3 take s. For the diagonal 2, 4, 5,
    // 1: s[0] = 8, c[5] = 5 and det = 40, adj[0][0] = 4 * 5 = 20, and the inverse starts with 20 /
    // 40 = 0.5.
    double adj[4][4];
    adj[0][0] = m[1][1] * c[5] - m[1][2] * c[4] + m[1][3] * c[3];
    adj[0][1] = -m[0][1] * c[5] + m[0][2] * c[4] - m[0][3] * c[3];
    adj[0][2] = m[3][1] * s[5] - m[3][2] * s[4] + m[3][3] * s[3];
    adj[0][3] = -m[2][1] * s[5] + m[2][2] * s[4] - m[2][3] * s[3];
    adj[1][0] = -m[1][0] * c[5] + m[1][2] * c[2] - m[1][3] * c[1];
    adj[1][1] = m[0][0] * c[5] - m[0][2] * c[2] + m[0][3] * c[1];
    adj[1][2] = -m[3][0] * s[5] + m[3][2] * s[2] - m[3][3] * s[1];
    adj[1][3] = m[2][0] * s[5] - m[2][2] * s[2] + m[2][3] * s[1];
    adj[2][0] = m[1][0] * c[4] - m[1][1] * c[2] + m[1][3] * c[0];
    adj[2][1] = -m[0][0] * c[4] + m[0][1] * c[2] - m[0][3] * c[0];
    adj[2][2] = m[3][0] * s[4] - m[3][1] * s[2] + m[3][3] * s[0];
    adj[2][3] = -m[2][0] * s[4] + m[2][1] * s[2] - m[2][3] * s[0];
    adj[3][0] = -m[1][0] * c[3] + m[1][1] * c[1] - m[1][2] * c[0];
    adj[3][1] = m[0][0] * c[3] - m[0][1] * c[1] + m[0][2] * c[0];
    adj[3][2] = -m[3][0] * s[3] + m[3][1] * s[1] - m[3][2] * s[0];
    adj[3][3] = m[2][0] * s[3] - m[2][1] * s[1] + m[2][2] * s[0];

    // A determinant so small that the inverse overflows a float is as good as singular for the caller.
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = float(adj[i][j] / k.det);
            if (!std::isfinite(r.m[i][j]))
                return false;
        }
    // Assigned only once every entry has proved finite, so a failure leaves out unchanged, and out
    // may be the same matrix as a.
    out = r;
    return true;
}

Matrix MatrixTranslation(float x, float y, float z) {
    return Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
}

Matrix MatrixScaling(float sx, float sy, float sz) {
    return Matrix(sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1);
}

// A positive angle turns +y towards +z. The Y version turns +z towards +x and the Z version +x
// towards +y, so the minus sign sits in a different corner for Y.
Matrix MatrixRotationX(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return Matrix(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
}

Matrix MatrixRotationY(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return Matrix(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
}

Matrix MatrixRotationZ(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return Matrix(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

Matrix MatrixRotationAxis(Vec3 axis, float angle) {
    // The formula below holds for a unit axis only, so an axis of any other length is accepted by
    // normalising it here.
    const Vec3 n = Vec3Normalize(axis);
    // Taken literally the formula would shrink everything by cos(angle) about a zero axis; turning about
    // no axis leaves things where they are.
    if (n == Vec3{})
        return MatrixIdentity();
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    return Matrix(t * n.x * n.x + c, t * n.x * n.y + s * n.z, t * n.x * n.z - s * n.y, 0, //
                  t * n.x * n.y - s * n.z, t * n.y * n.y + c, t * n.y * n.z + s * n.x, 0, //
                  t * n.x * n.z + s * n.y, t * n.y * n.z - s * n.x, t * n.z * n.z + c, 0, //
                  0, 0, 0, 1);
}

// The order of application is roll, pitch, yaw, the reverse of the parameters.
// QuaternionRotationYawPitchRoll uses the same order, and the two must change together to describe
// the same turn.
Matrix MatrixRotationYawPitchRoll(float yaw, float pitch, float roll) {
    return MatrixRotationZ(roll) * MatrixRotationX(pitch) * MatrixRotationY(yaw);
}

// Expects a unit quaternion, since nothing here divides by its length. For z = w = 0.7071, zz and
// wz are 0.5 and the first row becomes (0, 1, 0): a quarter turn taking +x to +y, as
// MatrixRotationZ gives.
Matrix MatrixRotationQuaternion(Quat q) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    return Matrix(1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy), 0, //
                  2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx), 0, //
                  2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy), 0, //
                  0, 0, 0, 1);
}

// Applies scaling, then rotation, then translation, and skips a step whose pointer is null.
// scalingCenter and scalingRotation count only together with scaling, and rotationCenter only with
// rotation.
Matrix MatrixTransformation(const Vec3* scalingCenter, const Quat* scalingRotation, const Vec3* scaling,
                            const Vec3* rotationCenter, const Quat* rotation, const Vec3* translation) {
    Matrix r = MatrixIdentity();
    if (scaling) {
        const Vec3 sc = scalingCenter ? *scalingCenter : Vec3{};
        // The transpose of a pure rotation is its inverse, which is why MatrixTranspose can undo
        // turn below; this needs scalingRotation to be of unit length.
        const Matrix turn = scalingRotation ? MatrixRotationQuaternion(*scalingRotation) : MatrixIdentity();
        // Into the scaling frame (centre at the origin, axes turned), scale, and back out.
        r = MatrixTranslation(-sc.x, -sc.y, -sc.z) * MatrixTranspose(turn) *
            MatrixScaling(scaling->x, scaling->y, scaling->z) * turn * MatrixTranslation(sc.x, sc.y, sc.z);
    }
    if (rotation) {
        const Vec3 rc = rotationCenter ? *rotationCenter : Vec3{};
        // Moving the centre to the origin and back leaves that point fixed while the rest turns
        // around it. Multiplying on the right of r places this after the scaling.
        r = r * MatrixTranslation(-rc.x, -rc.y, -rc.z) * MatrixRotationQuaternion(*rotation) *
            MatrixTranslation(rc.x, rc.y, rc.z);
    }
    if (translation)
        r = r * MatrixTranslation(translation->x, translation->y, translation->z);
    return r;
}

namespace {

// Builds the inverse of the camera's placement: the axes stand in the columns, and the last row
// moves eye to the origin. zAxis must be a unit vector. up may have any length and lean, but if it
// is parallel to zAxis the cross product vanishes and x and y become zero.
Matrix ViewFromAxes(Vec3 eye, Vec3 zAxis, Vec3 up) {
    const Vec3 x = Vec3Normalize(Vec3Cross(up, zAxis));
    const Vec3 y = Vec3Cross(zAxis, x);
    return Matrix(x.x, y.x, zAxis.x, 0, //
                  x.y, y.y, zAxis.y, 0, //
                  x.z, y.z, zAxis.z, 0, //
                  -Vec3Dot(x, eye), -Vec3Dot(y, eye), -Vec3Dot(zAxis, eye), 1);
}

} // namespace

// The z axis points from eye to at, so what the camera looks at has positive z. The right-handed
// version turns the axis round and gives it negative z.
Matrix MatrixLookAtLH(Vec3 eye, Vec3 at, Vec3 up) {
    return ViewFromAxes(eye, Vec3Normalize(at - eye), up);
}

Matrix MatrixLookAtRH(Vec3 eye, Vec3 at, Vec3 up) {
    return ViewFromAxes(eye, Vec3Normalize(eye - at), up);
}

Matrix MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar) {
    const float yScale = 1.0f / std::tan(fovY / 2.0f);
    const float xScale = yScale / aspect;
    // With the last row this sends zNear to depth 0 and zFar to 1 after the division by w, which
    // is the view z. For planes at 1 and 5, q = 1.25: z = 1 gives 1.25 - 1.25 = 0, and z = 5 gives
    // (6.25 - 1.25) / 5 = 1. The two planes must differ, and aspect must not be 0.
    const float q = zFar / (zFar - zNear);
    return Matrix(xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, q, 1, 0, 0, -zNear * q, 0);
}

Matrix MatrixPerspectiveFovRH(float fovY, float aspect, float zNear, float zFar) {
    const float yScale = 1.0f / std::tan(fovY / 2.0f);
    const float xScale = yScale / aspect;
    // Visible points have negative z here, so w is -z and q changes sign; zNear and zFar are still
    // given as positive distances and again reach depths 0 and 1.
    const float q = zFar / (zNear - zFar);
    return Matrix(xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, q, -1, 0, 0, zNear * q, 0);
}

// w stays 1, so depth runs linearly from 0 at zNear to 1 at zFar and size does not depend on
// distance. The right-handed version only negates the z scale.
Matrix MatrixOrthoLH(float width, float height, float zNear, float zFar) {
    return Matrix(2.0f / width, 0, 0, 0, 0, 2.0f / height, 0, 0, 0, 0, 1.0f / (zFar - zNear), 0, 0, 0,
                  zNear / (zNear - zFar), 1);
}

Matrix MatrixOrthoRH(float width, float height, float zNear, float zFar) {
    return Matrix(2.0f / width, 0, 0, 0, 0, 2.0f / height, 0, 0, 0, 0, 1.0f / (zNear - zFar), 0, 0, 0,
                  zNear / (zNear - zFar), 1);
}

Matrix MatrixOrthoOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar) {
    // The last row shifts the middle of the box to the origin. With left = 0 and right = 640, x is
    // scaled by 2 / 640 and moved by -1, so 0 goes to -1 and 640 to 1. Passing bottom greater than
    // top turns y upside down.
    return Matrix(2.0f / (right - left), 0, 0, 0, //
                  0, 2.0f / (top - bottom), 0, 0, //
                  0, 0, 1.0f / (zFar - zNear), 0, //
                  (left + right) / (left - right), (top + bottom) / (bottom - top), zNear / (zNear - zFar),
                  1);
}

bool MatrixDecompose(Vec3& scale, Quat& rotation, Vec3& translation, const Matrix& a) {
    const auto& m = a.m;
    Vec3 rows[3] = {{m[0][0], m[0][1], m[0][2]}, {m[1][0], m[1][1], m[1][2]}, {m[2][0], m[2][1], m[2][2]}};
    // In a matrix made as scaling, then rotation, then translation, each of the first three rows
    // is a unit axis times its scale, so the row lengths are the scales. Shear is not looked for;
    // the rows are taken to be perpendicular.
    Vec3 s{Vec3Length(rows[0]), Vec3Length(rows[1]), Vec3Length(rows[2])};
    if (s.x == 0 || s.y == 0 || s.z == 0)
        return false;
    // A mirroring matrix has no rotation quaternion; hand the mirror to the x scale instead.
    if (Vec3Dot(rows[0], Vec3Cross(rows[1], rows[2])) < 0)
        s.x = -s.x;
    // Dividing by the negated s.x also turns the first row round, which leaves a proper rotation.
    // Rows (-2,0,0), (0,3,0), (0,0,4) give the scale (-2, 3, 4) and the identity rotation.
    const Vec3 x = rows[0] / s.x, y = rows[1] / s.y, z = rows[2] / s.z;
    const Matrix pure(x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, 0, 0, 0, 1);
    scale = s;
    rotation = QuaternionRotationMatrix(pure);
    translation = {m[3][0], m[3][1], m[3][2]};
    return true;
}

// ---- planes ----

Plane PlaneFromPoints(Vec3 p1, Vec3 p2, Vec3 p3) {
    // The order of the points picks the side the normal faces: (0,0,0), (1,0,0), (0,1,0) give +z.
    // Points on one line have no normal and yield a zero one.
    const Vec3 n = Vec3Normalize(Vec3Cross(p2 - p1, p3 - p1));
    return {n.x, n.y, n.z, -Vec3Dot(n, p1)};
}

// The normal is used at the length given, so PlaneDotCoord yields a true distance only if it is a
// unit vector.
Plane PlaneFromPointNormal(Vec3 point, Vec3 normal) {
    return {normal.x, normal.y, normal.z, -Vec3Dot(normal, point)};
}

Plane PlaneNormalize(Plane p) {
    const float length = Vec3Length({p.a, p.b, p.c});
    if (length == 0)
        return {};
    // d is divided as well, otherwise the plane would move instead of merely being rescaled.
    return {p.a / length, p.b / length, p.c / length, p.d / length};
}

float PlaneDot(Plane p, Vec4 v) {
    return p.a * v.x + p.b * v.y + p.c * v.z + p.d * v.w;
}
float PlaneDotCoord(Plane p, Vec3 v) {
    return p.a * v.x + p.b * v.y + p.c * v.z + p.d;
}
float PlaneDotNormal(Plane p, Vec3 v) {
    return p.a * v.x + p.b * v.y + p.c * v.z;
}

bool PlaneIntersectLine(Vec3& out, Plane p, Vec3 p1, Vec3 p2) {
    const Vec3 dir = p2 - p1;
    const float along = PlaneDotNormal(p, dir);
    if (along == 0)
        return false;
    // The whole line counts, not just the stretch from p1 to p2. For the plane z = 0 with p1 at z
    // = 2 and p2 at z = 1, the factor is -2 / -1 = 2, a hit beyond p2.
    const Vec3 hit = p1 + (-PlaneDotCoord(p, p1) / along) * dir;
    // A line all but parallel meets the plane beyond what a float holds.
    if (!std::isfinite(hit.x) || !std::isfinite(hit.y) || !std::isfinite(hit.z))
        return false;
    out = hit;
    return true;
}

// A plane moves with its points only if m is the inverse transpose of the matrix that moves them.
// The result is not normalised again.
Plane PlaneTransform(Plane p, const Matrix& m) {
    const Vec4 r = Vec4Transform({p.a, p.b, p.c, p.d}, m);
    return {r.x, r.y, r.z, r.w};
}

// ---- quaternions ----

Quat QuaternionIdentity() {
    return {0, 0, 0, 1};
}
float QuaternionLength(Quat q) {
    return std::sqrt(QuaternionDot(q, q));
}
float QuaternionDot(Quat a, Quat b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

Quat QuaternionNormalize(Quat q) {
    const float length = QuaternionLength(q);
    if (length == 0)
        return {};
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

Quat QuaternionConjugate(Quat q) {
    return {-q.x, -q.y, -q.z, q.w};
}

// Dividing the conjugate by the squared length makes this hold for quaternions of any length but
// zero; for a unit quaternion it equals the conjugate.
Quat QuaternionInverse(Quat q) {
    const float lengthSq = QuaternionDot(q, q);
    if (lengthSq == 0)
        return {};
    const Quat c = QuaternionConjugate(q);
    return {c.x / lengthSq, c.y / lengthSq, c.z / lengthSq, c.w / lengthSq};
}

Quat QuaternionMultiply(Quat q1, Quat q2) {
    // The Hamilton product q2 q1: with row vectors, applying q1 and then q2.
    return {q2.w * q1.x + q2.x * q1.w + q2.y * q1.z - q2.z * q1.y,
            q2.w * q1.y - q2.x * q1.z + q2.y * q1.w + q2.z * q1.x,
            q2.w * q1.z + q2.x * q1.y - q2.y * q1.x + q2.z * q1.w,
            q2.w * q1.w - q2.x * q1.x - q2.y * q1.y - q2.z * q1.z};
}

// The half angle is needed because a rotation applies the quaternion twice, once on each side. The
// axis may have any length except zero.
Quat QuaternionRotationAxis(Vec3 axis, float angle) {
    const Vec3 n = Vec3Normalize(axis);
    const float s = std::sin(angle / 2.0f);
    return {n.x * s, n.y * s, n.z * s, std::cos(angle / 2.0f)};
}

// Expects a pure rotation in the upper 3 x 3 part; scale has to be divided out first, as
// MatrixDecompose does.
Quat QuaternionRotationMatrix(const Matrix& a) {
    const auto& m = a.m;
    const float trace = m[0][0] + m[1][1] + m[2][2];
    // Take the root of the largest of the four candidates, so the divisor is never small
    // (it is at least 2 in every branch).
    if (trace > 0) {
        // For a rotation trace + 1 is 4w^2, so s is 4w and the differences across the diagonal
        // divided by s give x, y and z. The identity has trace 3, s = 4 and w = 1.
        const float s = 2.0f * std::sqrt(trace + 1.0f);
        return {(m[1][2] - m[2][1]) / s, (m[2][0] - m[0][2]) / s, (m[0][1] - m[1][0]) / s, s / 4.0f};
    }
    if (m[0][0] >= m[1][1] && m[0][0] >= m[2][2]) {
        // The same idea with x as the root: s is 4x, the sums across the diagonal give y and z,
        // and a difference gives w. A half turn about x has the diagonal 1, -1, -1, so s = 4 and x
        // = 1. The two cases below do this for y and z.
        const float s = 2.0f * std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]);
        return {s / 4.0f, (m[0][1] + m[1][0]) / s, (m[0][2] + m[2][0]) / s, (m[1][2] - m[2][1]) / s};
    }
    if (m[1][1] >= m[2][2]) {
        const float s = 2.0f * std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]);
        return {(m[0][1] + m[1][0]) / s, s / 4.0f, (m[1][2] + m[2][1]) / s, (m[2][0] - m[0][2]) / s};
    }
    const float s = 2.0f * std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]);
    return {(m[0][2] + m[2][0]) / s, (m[1][2] + m[2][1]) / s, s / 4.0f, (m[0][1] - m[1][0]) / s};
}

Quat QuaternionRotationYawPitchRoll(float yaw, float pitch, float roll) {
    return QuaternionRotationAxis({0, 0, 1}, roll) * QuaternionRotationAxis({1, 0, 0}, pitch) *
           QuaternionRotationAxis({0, 1, 0}, yaw);
}

// Expects unit quaternions, as the dot product is taken as the cosine of the angle between them.
// At t = 0 the result is q1, at t = 1 it is q2 or -q2.
Quat QuaternionSlerp(Quat q1, Quat q2, float t) {
    float cosTheta = QuaternionDot(q1, q2);
    float sign = 1.0f;
    // q and -q are the same rotation; going to the nearer of the two takes the shorter arc.
    if (cosTheta < 0) {
        cosTheta = -cosTheta;
        sign = -1.0f;
    }
    float w1 = 1.0f - t, w2 = t;
    // Near-equal quaternions: sin(theta) would vanish, and straight interpolation is as good.
    if (1.0f - cosTheta > 0.001f) {
        const float theta = std::acos(std::min(cosTheta, 1.0f));
        const float sinTheta = std::sin(theta);
        // The weights keep the turning speed even along the arc. For quaternions 90 degrees apart
        // and t = 0.5 both are sin 45 / sin 90 = 0.7071, which keeps the length at 1.
        w1 = std::sin((1.0f - t) * theta) / sinTheta;
        w2 = std::sin(t * theta) / sinTheta;
    }
    return q1 * w1 + q2 * (sign * w2);
}

void QuaternionToAxisAngle(Quat q, Vec3& axis, float& angle) {
    // The axis is not normalised: for a unit quaternion its length is sin(angle / 2), and it is
    // zero for the identity.
    axis = {q.x, q.y, q.z};
    // Rounding can push w of a unit quaternion just past 1, where acos has no value.
    angle = 2.0f * std::acos(std::clamp(q.w, -1.0f, 1.0f));
}

// ---- intersection and bounds ----

bool IntersectTri(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 origin, Vec3 dir, float* u, float* v, float* dist) {
    // Solves origin + t * dir = p0 + u * e1 + v * e2 by Cramer's rule, where u and v are the
    // weights of p1 and p2 at the hit. det may have either sign, so the triangle is hit from both
    // sides.
    const Vec3 e1 = p1 - p0, e2 = p2 - p0;
    const Vec3 p = Vec3Cross(dir, e2);
    const float det = Vec3Dot(e1, p);
    // Ray in the triangle's plane, or a degenerate triangle.
    if (det == 0)
        return false;
    const float inv = 1.0f / det;
    const Vec3 toOrigin = origin - p0;
    const float bu = Vec3Dot(toOrigin, p) * inv;
    // Written as a negated condition so that a NaN is refused too; the tests of bv and t work the
    // same way.
    if (!(bu >= 0 && bu <= 1))
        return false;
    const Vec3 q = Vec3Cross(toOrigin, e1);
    const float bv = Vec3Dot(dir, q) * inv;
    if (!(bv >= 0 && bu + bv <= 1))
        return false;
    // t counts in lengths of dir, so it is a distance only for a unit dir. Hits behind the origin
    // are refused, and the outputs, each of which may be null, are written only after the last
    // test.
    const float t = Vec3Dot(e2, q) * inv;
    if (!(t >= 0) || !std::isfinite(t))
        return false;
    if (u)
        *u = bu;
    if (v)
        *v = bv;
    if (dist)
        *dist = t;
    return true;
}

bool BoxBoundProbe(Vec3 boxMin, Vec3 boxMax, Vec3 origin, Vec3 dir) {
    // Slabs: the part of the half-line t >= 0 inside each pair of faces, intersected.
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {dir.x, dir.y, dir.z};
    const float lo[3] = {boxMin.x, boxMin.y, boxMin.z};
    const float hi[3] = {boxMax.x, boxMax.y, boxMax.z};
    // Starting at 0 cuts off what lies behind the origin and makes an origin inside the box a hit.
    float tNear = 0;
    float tFar = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) {
            // Parallel to this slab: inside it everywhere or nowhere.
            if (o[i] < lo[i] || o[i] > hi[i])
                return false;
            continue;
        }
        // Entering through the face the ray meets first, leaving through the other; a box with
        // min > max thus has no inside.
        const float tLo = (lo[i] - o[i]) / d[i];
        const float tHi = (hi[i] - o[i]) / d[i];
        // For a box from 0 to 1 and a ray from x = -1 with d = 2, the faces are met at 0.5 and 1.
        // The ray hits if the latest entry over the three axes does not come after the earliest
        // exit.
        tNear = std::max(tNear, d[i] > 0 ? tLo : tHi);
        tFar = std::min(tFar, d[i] > 0 ? tHi : tLo);
        if (!(tNear <= tFar))
            return false;
    }
    return true;
}

bool SphereBoundProbe(Vec3 center, float radius, Vec3 origin, Vec3 dir) {
    const Vec3 toCenter = center - origin;
    const float rr = radius * radius;
    const float distSq = Vec3LengthSq(toCenter);
    // An origin inside or on the sphere is a hit whatever the direction, so this must precede the
    // test for a centre behind it.
    if (distSq <= rr)
        return true;
    const float along = Vec3Dot(toCenter, dir);
    if (along <= 0)
        return false; // the sphere lies behind the origin
    // Squared distance from the centre to the line, compared with r^2 (scaled by |dir|^2).
    const float dirSq = Vec3LengthSq(dir);
    // Multiplying through by |dir|^2 avoids a division and lets dir have any length. For toCenter
    // (5,1,0), radius 2 and dir (2,0,0): 26 * 4 - 10 * 10 = 4 against 4 * 4 = 16, a hit.
    return distSq * dirSq - along * along <= rr * dirSq;
}

bool ComputeBoundingBox(std::span<const std::uint8_t> vertices, std::size_t count, std::size_t stride,
                        Vec3& boxMin, Vec3& boxMax) {
    if (count == 0 || !PositionsFit(vertices.size(), count, stride))
        return false;
    // The first position seeds both corners, which is why a count of 0 is refused above: there
    // would be nothing to read.
    Vec3 lo = LoadPosition(vertices.data()), hi = lo;
    for (std::size_t i = 1; i < count; ++i) {
        const Vec3 p = LoadPosition(vertices.data() + i * stride);
        lo = Vec3Minimize(lo, p);
        hi = Vec3Maximize(hi, p);
    }
    boxMin = lo;
    boxMax = hi;
    return true;
}

bool ComputeBoundingSphere(std::span<const std::uint8_t> vertices, std::size_t count, std::size_t stride,
                           Vec3& center, float& radius) {
    if (count == 0 || !PositionsFit(vertices.size(), count, stride))
        return false;
    Vec3 sum;
    for (std::size_t i = 0; i < count; ++i)
        sum += LoadPosition(vertices.data() + i * stride);
    // The centre is the mean of the positions, so the sphere encloses them but need not be the
    // smallest. Points at x = 0, 0 and 3 give centre 1 and radius 2, where 1.5 would do. The
    // radius needs a second pass because the mean is known only after the first.
    const Vec3 c = sum / float(count);
    float maxSq = 0;
    for (std::size_t i = 0; i < count; ++i)
        maxSq = std::max(maxSq, Vec3LengthSq(LoadPosition(vertices.data() + i * stride) - c));
    center = c;
    radius = std::sqrt(maxSq);
    return true;
}

} // namespace vl
