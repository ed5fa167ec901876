#pragma once
// Vector, plane, quaternion and matrix maths for the 3D code of the editor, in the conventions of the
// Direct3D 9 maths library that the model, level and render code was designed around:
//
// - Left-handed by default, row vectors: a point is transformed as v' = v * M, so in A * B the
//   transformation A happens first. Translation lives in row 3 (m[3][0..2]).
// - Quaternions are (x, y, z, w) with w the scalar part. QuaternionMultiply(q1, q2) is the rotation q1
//   followed by q2, so MatrixRotationQuaternion(QuaternionMultiply(q1, q2)) equals
//   MatrixRotationQuaternion(q1) * MatrixRotationQuaternion(q2).
// - Planes are (a, b, c, d) with a*x + b*y + c*z + d = 0; (a, b, c) points to the positive side.
// - All arithmetic is single precision, as the stored data is.
//
// Degenerate input never traps: a zero vector, plane or quaternion normalises to zero, a singular matrix
// does not invert (false, output untouched), a line parallel to a plane has no intersection (false).
// Functions that cannot fail return their result by value; the others return a success flag and write
// their result only on success.

#include <cstddef>
#include <cstdint>
#include <span>

namespace vl {

struct Vec2 {
    float x = 0, y = 0;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
};

struct Plane {
    float a = 0, b = 0, c = 0, d = 0;
};

struct Quat {
    float x = 0, y = 0, z = 0, w = 0;
};

// 4 x 4, row-major: m[row][column]. Zero when default-constructed.
struct Matrix {
    float m[4][4] = {};

    Matrix() = default;
    constexpr Matrix(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
                     float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33)
        : m{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}} {}
};

// The screen rectangle and depth range Vec3Project maps clip space into (pixels, y down).
struct Viewport {
    std::uint32_t X = 0, Y = 0, Width = 0, Height = 0;
    float MinZ = 0, MaxZ = 1;
};

// ---- operators (component-wise; == is exact) ----

inline Vec2 operator+(Vec2 a, Vec2 b) {
    return {a.x + b.x, a.y + b.y};
}
inline Vec2 operator-(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.y - b.y};
}
inline Vec2 operator-(Vec2 a) {
    return {-a.x, -a.y};
}
inline Vec2 operator*(Vec2 a, float s) {
    return {a.x * s, a.y * s};
}
inline Vec2 operator*(float s, Vec2 a) {
    return a * s;
}
inline Vec2 operator/(Vec2 a, float s) {
    return {a.x / s, a.y / s};
}
inline Vec2& operator+=(Vec2& a, Vec2 b) {
    return a = a + b;
}
inline Vec2& operator-=(Vec2& a, Vec2 b) {
    return a = a - b;
}
inline Vec2& operator*=(Vec2& a, float s) {
    return a = a * s;
}
inline bool operator==(Vec2 a, Vec2 b) {
    return a.x == b.x && a.y == b.y;
}

inline Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator-(Vec3 a) {
    return {-a.x, -a.y, -a.z};
}
inline Vec3 operator*(Vec3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
inline Vec3 operator*(float s, Vec3 a) {
    return a * s;
}
inline Vec3 operator/(Vec3 a, float s) {
    return {a.x / s, a.y / s, a.z / s};
}
inline Vec3& operator+=(Vec3& a, Vec3 b) {
    return a = a + b;
}
inline Vec3& operator-=(Vec3& a, Vec3 b) {
    return a = a - b;
}
inline Vec3& operator*=(Vec3& a, float s) {
    return a = a * s;
}
inline bool operator==(Vec3 a, Vec3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

inline Vec4 operator+(Vec4 a, Vec4 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
inline Vec4 operator-(Vec4 a, Vec4 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
inline Vec4 operator-(Vec4 a) {
    return {-a.x, -a.y, -a.z, -a.w};
}
inline Vec4 operator*(Vec4 a, float s) {
    return {a.x * s, a.y * s, a.z * s, a.w * s};
}
inline Vec4 operator*(float s, Vec4 a) {
    return a * s;
}
inline Vec4 operator/(Vec4 a, float s) {
    return {a.x / s, a.y / s, a.z / s, a.w / s};
}
inline bool operator==(Vec4 a, Vec4 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

inline Quat operator+(Quat a, Quat b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
inline Quat operator-(Quat a, Quat b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
inline Quat operator-(Quat a) {
    return {-a.x, -a.y, -a.z, -a.w};
}
inline Quat operator*(Quat a, float s) {
    return {a.x * s, a.y * s, a.z * s, a.w * s};
}
inline Quat operator*(float s, Quat a) {
    return a * s;
}
inline bool operator==(Quat a, Quat b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

inline bool operator==(Plane p, Plane q) {
    return p.a == q.a && p.b == q.b && p.c == q.c && p.d == q.d;
}

bool operator==(const Matrix& a, const Matrix& b);
// a followed by b (MatrixMultiply).
Matrix operator*(const Matrix& a, const Matrix& b);
// q1 followed by q2 (QuaternionMultiply).
Quat operator*(Quat q1, Quat q2);

// ---- vectors ----

float Vec2Length(Vec2 v);
float Vec2LengthSq(Vec2 v);
float Vec2Dot(Vec2 a, Vec2 b);
Vec2 Vec2Normalize(Vec2 v);

float Vec3Length(Vec3 v);
float Vec3LengthSq(Vec3 v);
float Vec3Dot(Vec3 a, Vec3 b);
Vec3 Vec3Cross(Vec3 a, Vec3 b);
// Unit length; the zero vector stays zero.
Vec3 Vec3Normalize(Vec3 v);
// a + s * (b - a)
Vec3 Vec3Lerp(Vec3 a, Vec3 b, float s);
Vec3 Vec3Minimize(Vec3 a, Vec3 b);
Vec3 Vec3Maximize(Vec3 a, Vec3 b);
// (x, y, z, 1) * M, divided by the resulting w (a w of 0 gives infinities, as a point on the eye plane
// has no projection).
Vec3 Vec3TransformCoord(Vec3 v, const Matrix& m);
// (x, y, z, 0) * M: directions, without translation.
Vec3 Vec3TransformNormal(Vec3 v, const Matrix& m);
// (x, y, z, 1) * M, without the division.
Vec4 Vec3Transform(Vec3 v, const Matrix& m);
// Vec3TransformCoord over count positions laid out with byte strides (vertex records). in and out may be
// the same bytes. False, with nothing written, when either array is too short for count positions.
bool Vec3TransformCoordArray(std::span<std::uint8_t> out, std::size_t outStride,
                             std::span<const std::uint8_t> in, std::size_t inStride, const Matrix& m,
                             std::size_t count);
// Object space to viewport pixels and depth through world * view * projection; a null matrix counts as
// the identity.
Vec3 Vec3Project(Vec3 v, const Viewport& viewport, const Matrix* projection, const Matrix* view,
                 const Matrix* world);
// The inverse of Vec3Project. False when the combined matrix is singular or the viewport is empty.
bool Vec3Unproject(Vec3& out, Vec3 v, const Viewport& viewport, const Matrix* projection, const Matrix* view,
                   const Matrix* world);

float Vec4Length(Vec4 v);
float Vec4Dot(Vec4 a, Vec4 b);
Vec4 Vec4Normalize(Vec4 v);
Vec4 Vec4Transform(Vec4 v, const Matrix& m);

// ---- matrices ----

Matrix MatrixIdentity();
// Exactly the identity, no tolerance.
bool MatrixIsIdentity(const Matrix& m);
Matrix MatrixMultiply(const Matrix& a, const Matrix& b);
Matrix MatrixTranspose(const Matrix& m);
float MatrixDeterminant(const Matrix& m);
// False for a singular matrix (determinant 0, or an inverse too large for a float); out is then left
// alone. determinant, when given, receives the determinant either way. out may be m.
bool MatrixInverse(Matrix& out, float* determinant, const Matrix& m);
Matrix MatrixTranslation(float x, float y, float z);
Matrix MatrixScaling(float sx, float sy, float sz);
// Angles in radians, clockwise when looking along the axis towards the origin (left-handed).
Matrix MatrixRotationX(float angle);
Matrix MatrixRotationY(float angle);
Matrix MatrixRotationZ(float angle);
// The axis is normalised first; a zero axis gives the identity.
Matrix MatrixRotationAxis(Vec3 axis, float angle);
// Roll about z, then pitch about x, then yaw about y.
Matrix MatrixRotationYawPitchRoll(float yaw, float pitch, float roll);
Matrix MatrixRotationQuaternion(Quat q);
// Scaling about scalingCenter in the frame turned by scalingRotation, then rotation about rotationCenter,
// then translation. Any null argument drops its part.
Matrix MatrixTransformation(const Vec3* scalingCenter, const Quat* scalingRotation, const Vec3* scaling,
                            const Vec3* rotationCenter, const Quat* rotation, const Vec3* translation);
// View matrices: the camera at eye looking at at, with up roughly up.
Matrix MatrixLookAtLH(Vec3 eye, Vec3 at, Vec3 up);
Matrix MatrixLookAtRH(Vec3 eye, Vec3 at, Vec3 up);
// Projections onto depth 0 (near) .. 1 (far). fovY in radians, aspect = width / height.
Matrix MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);
Matrix MatrixPerspectiveFovRH(float fovY, float aspect, float zNear, float zFar);
Matrix MatrixOrthoLH(float width, float height, float zNear, float zFar);
Matrix MatrixOrthoRH(float width, float height, float zNear, float zFar);
Matrix MatrixOrthoOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar);
// Splits m into scale, rotation and translation with m = S * R * T. A mirroring matrix gets a negative x
// scale so that the rotation stays a rotation. False, outputs untouched, when a scale is 0.
bool MatrixDecompose(Vec3& scale, Quat& rotation, Vec3& translation, const Matrix& m);

// ---- planes ----

// Through three points, unit normal (p2 - p1) x (p3 - p1): in a left-handed system the normal faces the
// viewer who sees the points clockwise. Collinear points give the zero plane.
Plane PlaneFromPoints(Vec3 p1, Vec3 p2, Vec3 p3);
// Through point with that normal, taken as it is (not normalised).
Plane PlaneFromPointNormal(Vec3 point, Vec3 normal);
// Divides a, b, c and d by the length of (a, b, c); the zero plane stays zero.
Plane PlaneNormalize(Plane p);
// a*x + b*y + c*z + d*w
float PlaneDot(Plane p, Vec4 v);
// a*x + b*y + c*z + d: the signed distance for a normalised plane.
float PlaneDotCoord(Plane p, Vec3 v);
// a*x + b*y + c*z
float PlaneDotNormal(Plane p, Vec3 v);
// Where the line through p1 and p2 (not just the segment) meets the plane. False when it runs parallel
// (or p1 == p2).
bool PlaneIntersectLine(Vec3& out, Plane p, Vec3 p1, Vec3 p2);
// (a, b, c, d) * m. To move a plane by a transformation T pass the transpose of T's inverse.
Plane PlaneTransform(Plane p, const Matrix& m);

// ---- quaternions ----

Quat QuaternionIdentity();
float QuaternionLength(Quat q);
float QuaternionDot(Quat a, Quat b);
// Unit length; the zero quaternion stays zero.
Quat QuaternionNormalize(Quat q);
Quat QuaternionConjugate(Quat q);
// Conjugate over squared length; the zero quaternion stays zero.
Quat QuaternionInverse(Quat q);
// q1 followed by q2.
Quat QuaternionMultiply(Quat q1, Quat q2);
// The axis is normalised first; a zero axis gives (0, 0, 0, cos(angle / 2)).
Quat QuaternionRotationAxis(Vec3 axis, float angle);
// The rotation part of m (assumed to be a pure rotation).
Quat QuaternionRotationMatrix(const Matrix& m);
// Same order as MatrixRotationYawPitchRoll.
Quat QuaternionRotationYawPitchRoll(float yaw, float pitch, float roll);
// Spherical interpolation by t along the shorter arc; linear where the two are nearly equal.
Quat QuaternionSlerp(Quat q1, Quat q2, float t);
// axis = (x, y, z) as it is (not normalised), angle = 2 * acos(w) with w clamped to [-1, 1].
void QuaternionToAxisAngle(Quat q, Vec3& axis, float& angle);

// ---- intersection and bounds ----

// Ray from origin along dir against the triangle p0 p1 p2, both faces. On a hit, u and v are the
// barycentric weights of p1 and p2 (hit = p0 + u (p1 - p0) + v (p2 - p0)) and dist the ray parameter
// (hit = origin + dist * dir, in units of dir's length). Hits behind the origin do not count; edges do.
bool IntersectTri(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 origin, Vec3 dir, float* u, float* v, float* dist);
// Whether the ray from origin along dir (a half-line) touches the box or sphere. An origin inside hits.
bool BoxBoundProbe(Vec3 boxMin, Vec3 boxMax, Vec3 origin, Vec3 dir);
bool SphereBoundProbe(Vec3 center, float radius, Vec3 origin, Vec3 dir);
// Over count positions (three floats at the start of each record) laid out with a byte stride. False,
// outputs untouched, when count is 0 or the bytes are too short for count positions.
bool ComputeBoundingBox(std::span<const std::uint8_t> vertices, std::size_t count, std::size_t stride,
                        Vec3& boxMin, Vec3& boxMax);
// Centre = mean of the positions, radius = largest distance from it.
bool ComputeBoundingSphere(std::span<const std::uint8_t> vertices, std::size_t count, std::size_t stride,
                           Vec3& center, float& radius);

} // namespace vl
