/*
 * Builds, combines, inverts and applies 4x4 matrices stored by column, and defines the shared
 * Vec3, Vec4 and Mat4 constants. The static create functions overwrite a caller's matrix, and the
 * in-place rotate, scale and translate methods build such a matrix and multiply it on the right. A
 * point therefore meets the latest step first. Rotation angles are in radians, but the perspective
 * field of view is in degrees.
 */
#include "math/Mat4.h"

#include <cstring>

namespace cocos2d {

namespace {
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

const Vec3 Vec3::ZERO(0.0f, 0.0f, 0.0f);
const Vec3 Vec3::ONE(1.0f, 1.0f, 1.0f);
const Vec3 Vec3::UNIT_X(1.0f, 0.0f, 0.0f);
const Vec3 Vec3::UNIT_Y(0.0f, 1.0f, 0.0f);
const Vec3 Vec3::UNIT_Z(0.0f, 0.0f, 1.0f);
const Vec4 Vec4::ZERO(0.0f, 0.0f, 0.0f, 0.0f);
const Vec4 Vec4::ONE(1.0f, 1.0f, 1.0f, 1.0f);

const Mat4 Mat4::IDENTITY;
const Mat4 Mat4::ZERO(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);


Mat4::Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31, float m32,
           float m33, float m34, float m41, float m42, float m43, float m44)
{
    set(m11, m12, m13, m14, m21, m22, m23, m24, m31, m32, m33, m34, m41, m42, m43, m44);
}

// The 16 floats are taken in storage order, column by column, unlike the row-by-row arguments of
// the constructor above.
Mat4::Mat4(const float* mat) { set(mat); }

// Builds a view matrix that moves the eye to the origin, looking down negative z. eye and target
// must differ, and up must not be parallel to the line between them, or the cross product has no
// direction.
void Mat4::createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst)
{
    Vec3 upv = up.getNormalized();
    // Points from the target back to the eye. With the eye at (0, 0, 5) and the target at the
    // origin this is (0, 0, 1), m[14] becomes -5, and the target lands at z = -5.
    Vec3 zaxis = (eye - target).getNormalized();
    Vec3 xaxis;
    Vec3::cross(upv, zaxis, &xaxis);
    // up need not be perpendicular to the view line, so the cross product can be shorter than 1
    // and must be rescaled.
    xaxis.normalize();
    Vec3 yaxis;
    Vec3::cross(zaxis, xaxis, &yaxis);
    yaxis.normalize();
    // The axes go in as rows, which is the transpose and so the inverse of the camera's rotation.
    // The dot products below then express the eye's offset along those axes.
    dst->m[0] = xaxis.x;
    dst->m[1] = yaxis.x;
    dst->m[2] = zaxis.x;
    dst->m[3] = 0.0f;
    dst->m[4] = xaxis.y;
    dst->m[5] = yaxis.y;
    dst->m[6] = zaxis.y;
    dst->m[7] = 0.0f;
    dst->m[8] = xaxis.z;
    dst->m[9] = yaxis.z;
    dst->m[10] = zaxis.z;
    dst->m[11] = 0.0f;
    dst->m[12] = -xaxis.dot(eye);
    dst->m[13] = -yaxis.dot(eye);
    dst->m[14] = -zaxis.dot(eye);
    dst->m[15] = 1.0f;
}

// fieldOfView is the full vertical angle in degrees. The two planes must differ, and aspectRatio
// and the tangent must not be zero, since all of them are divided by.
void Mat4::createPerspective(float fieldOfView, float aspectRatio, float zNearPlane, float zFarPlane, Mat4* dst)
{
    const float fn = 1.0f / (zFarPlane - zNearPlane);
    const float theta = MATH_DEG_TO_RAD(fieldOfView) * 0.5f;
    const float divisor = std::tan(theta);
    const float factor = 1.0f / divisor;
    std::memset(dst->m, 0, sizeof(dst->m));
    dst->m[0] = (1.0f / aspectRatio) * factor;
    dst->m[5] = factor;
    // Together with m[14] this maps the near plane to -1 and the far plane to 1 after the divide
    // by w. For planes 1 and 3, m[10] = -2 and m[14] = -3: z = -3 gives 6 - 3 = 3, and 3 / 3 = 1.
    dst->m[10] = (-(zFarPlane + zNearPlane)) * fn;
    // Copies -z into w, which makes distant things smaller once divided. m[15] stays 0 from the
    // memset.
    dst->m[11] = -1.0f;
    dst->m[14] = -2.0f * zFarPlane * zNearPlane * fn;
}

void Mat4::createOrthographic(float width, float height, float zNearPlane, float zFarPlane, Mat4* dst)
{
    const float halfWidth = width / 2.0f, halfHeight = height / 2.0f;
    createOrthographicOffCenter(-halfWidth, halfWidth, -halfHeight, halfHeight, zNearPlane, zFarPlane, dst);
}

// Maps the given box to -1..1 on each axis, so opposite bounds must differ. With left 0 and right
// 800, m[0] = 2/800 and m[12] = -1, taking x = 0 to -1 and x = 800 to 1.
void Mat4::createOrthographicOffCenter(float left, float right, float bottom, float top, float zNearPlane,
                                       float zFarPlane, Mat4* dst)
{
    std::memset(dst->m, 0, sizeof(dst->m));
    dst->m[0] = 2 / (right - left);
    dst->m[5] = 2 / (top - bottom);
    dst->m[10] = 2 / (zNearPlane - zFarPlane);
    dst->m[12] = (left + right) / (left - right);
    dst->m[13] = (top + bottom) / (bottom - top);
    dst->m[14] = (zNearPlane + zFarPlane) / (zNearPlane - zFarPlane);
    dst->m[15] = 1;
}

void Mat4::createScale(const Vec3& s, Mat4* dst) { createScale(s.x, s.y, s.z, dst); }

void Mat4::createScale(float xScale, float yScale, float zScale, Mat4* dst)
{
    // Only the diagonal is written below, so the other entries must be reset first; dst may hold
    // anything on entry.
    dst->setIdentity();
    dst->m[0] = xScale;
    dst->m[5] = yScale;
    dst->m[10] = zScale;
}

void Mat4::createRotationX(float angle, Mat4* dst)
{
    dst->setIdentity();
    const float c = std::cos(angle), s = std::sin(angle);
    dst->m[5] = c;
    dst->m[6] = s;
    dst->m[9] = -s;
    dst->m[10] = c;
}

void Mat4::createRotationY(float angle, Mat4* dst)
{
    dst->setIdentity();
    const float c = std::cos(angle), s = std::sin(angle);
    dst->m[0] = c;
    // The signs are swapped compared with the X and Z versions, because a positive turn about y
    // carries z towards x.
    dst->m[2] = -s;
    dst->m[8] = s;
    dst->m[10] = c;
}

void Mat4::createRotationZ(float angle, Mat4* dst)
{
    dst->setIdentity();
    const float c = std::cos(angle), s = std::sin(angle);
    // A quarter turn gives m[0] = 0 and m[1] = 1, so (1, 0) goes to (0, 1).
    dst->m[0] = c;
    dst->m[1] = s;
    dst->m[4] = -s;
    dst->m[5] = c;
}

// Axis-angle rotation about the normalized axis, so the axis length does not matter. All 16
// entries are written, hence no reset of dst. For the axis (0, 0, 1) it reduces to
// createRotationZ.
void Mat4::createRotation(const Vec3& axis, float angle, Mat4* dst)
{
    Vec3 n = axis.getNormalized();
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    const float tx = t * n.x, ty = t * n.y, tz = t * n.z;
    const float txy = tx * n.y, txz = tx * n.z, tyz = ty * n.z;
    const float sx = s * n.x, sy = s * n.y, sz = s * n.z;
    dst->m[0] = c + tx * n.x;
    dst->m[1] = txy + sz;
    dst->m[2] = txz - sy;
    dst->m[3] = 0.0f;
    dst->m[4] = txy - sz;
    dst->m[5] = c + ty * n.y;
    dst->m[6] = tyz + sx;
    dst->m[7] = 0.0f;
    dst->m[8] = txz + sy;
    dst->m[9] = tyz - sx;
    dst->m[10] = c + tz * n.z;
    dst->m[11] = 0.0f;
    dst->m[12] = 0.0f;
    dst->m[13] = 0.0f;
    dst->m[14] = 0.0f;
    dst->m[15] = 1.0f;
}

void Mat4::createTranslation(const Vec3& t, Mat4* dst) { createTranslation(t.x, t.y, t.z, dst); }

void Mat4::createTranslation(float x, float y, float z, Mat4* dst)
{
    dst->setIdentity();
    dst->m[12] = x;
    dst->m[13] = y;
    dst->m[14] = z;
}

// Touches all 16 entries, including the bottom row, so an affine matrix does not stay affine.
void Mat4::add(float scalar)
{
    for (float& v : m)
        v += scalar;
}

void Mat4::add(const Mat4& mat)
{
    for (int i = 0; i < 16; ++i)
        m[i] += mat.m[i];
}

float Mat4::determinant() const
{
    // The a terms are the 2x2 minors of the first two columns and the b terms those of the last
    // two. Pairing them needs far fewer products than a full expansion; inverse() uses the same
    // twelve.
    const float a0 = m[0] * m[5] - m[1] * m[4], a1 = m[0] * m[6] - m[2] * m[4], a2 = m[0] * m[7] - m[3] * m[4];
    const float a3 = m[1] * m[6] - m[2] * m[5], a4 = m[1] * m[7] - m[3] * m[5], a5 = m[2] * m[7] - m[3] * m[6];
    const float b0 = m[8] * m[13] - m[9] * m[12], b1 = m[8] * m[14] - m[10] * m[12];
    const float b2 = m[8] * m[15] - m[11] * m[12], b3 = m[9] * m[14] - m[10] * m[13];
    const float b4 = m[9] * m[15] - m[11] * m[13], b5 = m[10] * m[15] - m[11] * m[14];
    return a0 * b5 - a1 * b4 + a2 * b3 + a3 * b2 - a4 * b1 + a5 * b0;
}

void Mat4::getScale(Vec3* scale) const
{
    // Takes the length of each basis column, so a mirroring sign is lost: a scale of -2 reads back
    // as 2.
    scale->x = Vec3(m[0], m[1], m[2]).length();
    scale->y = Vec3(m[4], m[5], m[6]).length();
    scale->z = Vec3(m[8], m[9], m[10]).length();
}

void Mat4::getTranslation(Vec3* t) const { t->set(m[12], m[13], m[14]); }

// Divides the adjugate by the determinant. On a near-zero determinant it returns false and leaves
// the matrix unchanged, so getInversed(), which ignores the result, then returns a plain copy.
bool Mat4::inverse()
{
    const float a0 = m[0] * m[5] - m[1] * m[4], a1 = m[0] * m[6] - m[2] * m[4], a2 = m[0] * m[7] - m[3] * m[4];
    const float a3 = m[1] * m[6] - m[2] * m[5], a4 = m[1] * m[7] - m[3] * m[5], a5 = m[2] * m[7] - m[3] * m[6];
    const float b0 = m[8] * m[13] - m[9] * m[12], b1 = m[8] * m[14] - m[10] * m[12];
    const float b2 = m[8] * m[15] - m[11] * m[12], b3 = m[9] * m[14] - m[10] * m[13];
    const float b4 = m[9] * m[15] - m[11] * m[13], b5 = m[10] * m[15] - m[11] * m[14];
    const float det = a0 * b5 - a1 * b4 + a2 * b3 + a3 * b2 - a4 * b1 + a5 * b0;
    if (std::fabs(det) <= MATH_TOLERANCE)
        return false;
    // Each entry needs several of the original ones, so the result is gathered apart and assigned
    // only at the end.
    Mat4 inv;
    inv.m[0] = m[5] * b5 - m[6] * b4 + m[7] * b3;
    inv.m[1] = -m[1] * b5 + m[2] * b4 - m[3] * b3;
    inv.m[2] = m[13] * a5 - m[14] * a4 + m[15] * a3;
    inv.m[3] = -m[9] * a5 + m[10] * a4 - m[11] * a3;
    inv.m[4] = -m[4] * b5 + m[6] * b2 - m[7] * b1;
    inv.m[5] = m[0] * b5 - m[2] * b2 + m[3] * b1;
    inv.m[6] = -m[12] * a5 + m[14] * a2 - m[15] * a1;
    inv.m[7] = m[8] * a5 - m[10] * a2 + m[11] * a1;
    inv.m[8] = m[4] * b4 - m[5] * b2 + m[7] * b0;
    inv.m[9] = -m[0] * b4 + m[1] * b2 - m[3] * b0;
    inv.m[10] = m[12] * a4 - m[13] * a2 + m[15] * a0;
    inv.m[11] = -m[8] * a4 + m[9] * a2 - m[11] * a0;
    inv.m[12] = -m[4] * b3 + m[5] * b1 - m[6] * b0;
    inv.m[13] = m[0] * b3 - m[1] * b1 + m[2] * b0;
    inv.m[14] = -m[12] * a3 + m[13] * a1 - m[14] * a0;
    inv.m[15] = m[8] * a3 - m[9] * a1 + m[10] * a0;
    inv.multiply(1.0f / det);
    *this = inv;
    return true;
}

// Compares bytes, so -0.0 does not match 0.0 and a matrix that is identity only up to rounding
// fails.
bool Mat4::isIdentity() const { return std::memcmp(m, kIdentity, sizeof(m)) == 0; }

void Mat4::multiply(float scalar)
{
    for (float& v : m)
        v *= scalar;
}

void Mat4::negate()
{
    // Zeros become -0.0, which the bytewise comparisons tell apart from 0.0.
    for (float& v : m)
        v = -v;
}

void Mat4::rotateX(float angle)
{
    Mat4 r;
    createRotationX(angle, &r);
    multiply(r);
}
void Mat4::rotateY(float angle)
{
    Mat4 r;
    createRotationY(angle, &r);
    multiply(r);
}
void Mat4::rotateZ(float angle)
{
    Mat4 r;
    createRotationZ(angle, &r);
    multiply(r);
}
void Mat4::scale(float x, float y, float z)
{
    Mat4 s;
    createScale(x, y, z, &s);
    multiply(s);
}
// Multiplies on the right, so order matters: translate by 10 and then scale by 2 takes x = 1 to
// 12, while scale and then translate takes it to 22.
void Mat4::translate(float x, float y, float z)
{
    Mat4 t;
    createTranslation(x, y, z, &t);
    multiply(t);
}

void Mat4::set(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
               float m32, float m33, float m34, float m41, float m42, float m43, float m44)
{
    // Arguments arrive row by row and are stored column by column, so m12 goes to m[4] and m14,
    // the x translation, to m[12].
    m[0] = m11;
    m[1] = m21;
    m[2] = m31;
    m[3] = m41;
    m[4] = m12;
    m[5] = m22;
    m[6] = m32;
    m[7] = m42;
    m[8] = m13;
    m[9] = m23;
    m[10] = m33;
    m[11] = m43;
    m[12] = m14;
    m[13] = m24;
    m[14] = m34;
    m[15] = m44;
}

void Mat4::set(const float* mat) { std::memcpy(m, mat, sizeof(m)); }
void Mat4::setZero() { std::memset(m, 0, sizeof(m)); }

void Mat4::subtract(const Mat4& mat)
{
    for (int i = 0; i < 16; ++i)
        m[i] -= mat.m[i];
}

// w decides whether the translation counts: transformPoint passes 1, the direction overloads pass
// 0. The resulting w is not computed, so projecting needs the Vec4 overload.
void Mat4::transformVector(float x, float y, float z, float w, Vec3* dst) const
{
    const float rx = x * m[0] + y * m[4] + z * m[8] + w * m[12];
    const float ry = x * m[1] + y * m[5] + z * m[9] + w * m[13];
    const float rz = x * m[2] + y * m[6] + z * m[10] + w * m[14];
    dst->set(rx, ry, rz);
}

void Mat4::transformVector(const Vec4& v, Vec4* dst) const
{
    // v and dst may be the same object, as in the one-argument overload, so nothing is written
    // until all four sums are done.
    const float rx = v.x * m[0] + v.y * m[4] + v.z * m[8] + v.w * m[12];
    const float ry = v.x * m[1] + v.y * m[5] + v.z * m[9] + v.w * m[13];
    const float rz = v.x * m[2] + v.y * m[6] + v.z * m[10] + v.w * m[14];
    const float rw = v.x * m[3] + v.y * m[7] + v.z * m[11] + v.w * m[15];
    dst->set(rx, ry, rz, rw);
}

void Mat4::transpose()
{
    // Lists the entries in swapped order in a temporary, since copying within m would overwrite
    // values still to be read.
    const float t[16] = {m[0], m[4], m[8],  m[12], m[1], m[5], m[9],  m[13],
                         m[2], m[6], m[10], m[14], m[3], m[7], m[11], m[15]};
    std::memcpy(m, t, sizeof(m));
}

// Exact and bytewise, as in isIdentity(); there is no tolerance.
bool Mat4::operator==(const Mat4& mat) const { return std::memcmp(m, mat.m, sizeof(m)) == 0; }

} // namespace cocos2d
