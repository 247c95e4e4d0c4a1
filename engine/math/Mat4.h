#pragma once
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "math/Vec2.h"
#include "math/Vec3.h"
#include "math/Vec4.h"

namespace cocos2d {

// 4x4 matrix stored column-major, as OpenGL reads it: m[12..14] hold the translation.
class Mat4 {
public:
    float m[16];

    // Inline, as are setIdentity and the product: made and reset in every node's transform.
    Mat4()
        : m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}
    {
    }
    // Arguments in row-major reading order (m11 m12 m13 m14 is the first row).
    Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31, float m32,
         float m33, float m34, float m41, float m42, float m43, float m44);
    explicit Mat4(const float* mat);

    static void createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst);
    static void createPerspective(float fieldOfView, float aspectRatio, float zNearPlane, float zFarPlane, Mat4* dst);
    static void createOrthographic(float width, float height, float zNearPlane, float zFarPlane, Mat4* dst);
    static void createOrthographicOffCenter(float left, float right, float bottom, float top, float zNearPlane,
                                            float zFarPlane, Mat4* dst);
    static void createScale(const Vec3& scale, Mat4* dst);
    static void createScale(float xScale, float yScale, float zScale, Mat4* dst);
    static void createRotationX(float angle, Mat4* dst);
    static void createRotationY(float angle, Mat4* dst);
    static void createRotationZ(float angle, Mat4* dst);
    static void createRotation(const Vec3& axis, float angle, Mat4* dst);
    static void createTranslation(const Vec3& translation, Mat4* dst);
    static void createTranslation(float xTranslation, float yTranslation, float zTranslation, Mat4* dst);

    void add(float scalar);
    void add(const Mat4& mat);
    float determinant() const;
    void getScale(Vec3* scale) const;
    void getTranslation(Vec3* translation) const;
    bool inverse();
    Mat4 getInversed() const
    {
        Mat4 mat(*this);
        mat.inverse();
        return mat;
    }
    bool isIdentity() const;
    void multiply(float scalar);
    void multiply(const Mat4& mat) { multiply(*this, mat, this); }
    static void multiply(const Mat4& m1, const Mat4& m2, Mat4* dst);
    // multiply() for a `b` that moves nothing out of or into the plane: its entries 2, 3, 6, 7, 8, 9
    // and 11 are 0 and entry 15 is 1, as a 2D node's transform. The same values, but for the sign
    // of a zero and for what an infinite or NaN entry of `a` spreads.
    static void multiplyPlanar(const Mat4& a, const Mat4& b, Mat4* dst);
    void negate();
    Mat4 getNegated() const
    {
        Mat4 mat(*this);
        mat.negate();
        return mat;
    }
    void rotateX(float angle);
    void rotateY(float angle);
    void rotateZ(float angle);
    void scale(float value) { scale(value, value, value); }
    void scale(float xScale, float yScale, float zScale);
    void scale(const Vec3& s) { scale(s.x, s.y, s.z); }
    void set(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
             float m32, float m33, float m34, float m41, float m42, float m43, float m44);
    void set(const float* mat);
    void set(const Mat4& mat) { *this = mat; }
    void setIdentity() { *this = Mat4(); }
    void setZero();
    void subtract(const Mat4& mat);
    void transformPoint(Vec3* point) const { transformVector(point->x, point->y, point->z, 1.0f, point); }
    void transformPoint(const Vec3& point, Vec3* dst) const { transformVector(point.x, point.y, point.z, 1.0f, dst); }
    void transformVector(Vec3* vector) const { transformVector(vector->x, vector->y, vector->z, 0.0f, vector); }
    void transformVector(const Vec3& vector, Vec3* dst) const
    {
        transformVector(vector.x, vector.y, vector.z, 0.0f, dst);
    }
    void transformVector(float x, float y, float z, float w, Vec3* dst) const;
    void transformVector(Vec4* vector) const { transformVector(*vector, vector); }
    void transformVector(const Vec4& vector, Vec4* dst) const;
    void translate(float x, float y, float z);
    void translate(const Vec3& t) { translate(t.x, t.y, t.z); }
    void transpose();
    Mat4 getTransposed() const
    {
        Mat4 mat(*this);
        mat.transpose();
        return mat;
    }

    Mat4 operator+(const Mat4& mat) const
    {
        Mat4 r(*this);
        r.add(mat);
        return r;
    }
    Mat4& operator+=(const Mat4& mat)
    {
        add(mat);
        return *this;
    }
    Mat4 operator-(const Mat4& mat) const
    {
        Mat4 r(*this);
        r.subtract(mat);
        return r;
    }
    Mat4& operator-=(const Mat4& mat)
    {
        subtract(mat);
        return *this;
    }
    Mat4 operator-() const { return getNegated(); }
    Mat4 operator*(const Mat4& mat) const
    {
        Mat4 r;
        multiply(*this, mat, &r);
        return r;
    }
    Mat4& operator*=(const Mat4& mat)
    {
        multiply(mat);
        return *this;
    }
    bool operator==(const Mat4& mat) const;
    bool operator!=(const Mat4& mat) const { return !(*this == mat); }

    static const Mat4 ZERO;
    static const Mat4 IDENTITY;
};

// Inline: every node that moved multiplies its parent's model-view by its own transform per frame.
// `dst` may be either operand.
inline void Mat4::multiply(const Mat4& a, const Mat4& b, Mat4* dst)
{
#if defined(__SSE__)
    // Each column of the product is a's columns weighted by b's column, summed in the scalar
    // order (first + second + third + fourth), so the results are the same to the bit.
    const __m128 a0 = _mm_loadu_ps(a.m), a1 = _mm_loadu_ps(a.m + 4);
    const __m128 a2 = _mm_loadu_ps(a.m + 8), a3 = _mm_loadu_ps(a.m + 12);
    __m128 r[4];
    for (int col = 0; col < 4; ++col) {
        const float* w = b.m + 4 * col;
        __m128 v = _mm_mul_ps(a0, _mm_set1_ps(w[0]));
        v = _mm_add_ps(v, _mm_mul_ps(a1, _mm_set1_ps(w[1])));
        v = _mm_add_ps(v, _mm_mul_ps(a2, _mm_set1_ps(w[2])));
        r[col] = _mm_add_ps(v, _mm_mul_ps(a3, _mm_set1_ps(w[3])));
    }
    for (int col = 0; col < 4; ++col)
        _mm_storeu_ps(dst->m + 4 * col, r[col]);
#else
    float r[16];
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
            r[col * 4 + row] = a.m[row] * b.m[col * 4] + a.m[4 + row] * b.m[col * 4 + 1] +
                a.m[8 + row] * b.m[col * 4 + 2] + a.m[12 + row] * b.m[col * 4 + 3];
    for (int i = 0; i < 16; ++i)
        dst->m[i] = r[i];
#endif
}

// The terms b's zeros make are left out; b's 1 keeps a's column as it is.
inline void Mat4::multiplyPlanar(const Mat4& a, const Mat4& b, Mat4* dst)
{
    const float* w = b.m;
#if defined(__SSE__)
    const __m128 a0 = _mm_loadu_ps(a.m), a1 = _mm_loadu_ps(a.m + 4);
    const __m128 a2 = _mm_loadu_ps(a.m + 8), a3 = _mm_loadu_ps(a.m + 12);
    const __m128 c0 = _mm_add_ps(_mm_mul_ps(a0, _mm_set1_ps(w[0])), _mm_mul_ps(a1, _mm_set1_ps(w[1])));
    const __m128 c1 = _mm_add_ps(_mm_mul_ps(a0, _mm_set1_ps(w[4])), _mm_mul_ps(a1, _mm_set1_ps(w[5])));
    const __m128 c2 = _mm_mul_ps(a2, _mm_set1_ps(w[10]));
    __m128 c3 = _mm_add_ps(_mm_mul_ps(a0, _mm_set1_ps(w[12])), _mm_mul_ps(a1, _mm_set1_ps(w[13])));
    c3 = _mm_add_ps(_mm_add_ps(c3, _mm_mul_ps(a2, _mm_set1_ps(w[14]))), a3);
    _mm_storeu_ps(dst->m, c0);
    _mm_storeu_ps(dst->m + 4, c1);
    _mm_storeu_ps(dst->m + 8, c2);
    _mm_storeu_ps(dst->m + 12, c3);
#else
    float r[16];
    for (int row = 0; row < 4; ++row) {
        r[row] = a.m[row] * w[0] + a.m[4 + row] * w[1];
        r[4 + row] = a.m[row] * w[4] + a.m[4 + row] * w[5];
        r[8 + row] = a.m[8 + row] * w[10];
        r[12 + row] = a.m[row] * w[12] + a.m[4 + row] * w[13] + a.m[8 + row] * w[14] + a.m[12 + row];
    }
    for (int i = 0; i < 16; ++i)
        dst->m[i] = r[i];
#endif
}

inline Vec3 operator*(const Mat4& m, const Vec3& v)
{
    Vec3 x;
    m.transformVector(v, &x);
    return x;
}
inline Vec4 operator*(const Mat4& m, const Vec4& v)
{
    Vec4 x;
    m.transformVector(v, &x);
    return x;
}

} // namespace cocos2d
