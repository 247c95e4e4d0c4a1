/*
 * Compares Mat4's products with a plain scalar product written out here, including the cases where
 * the result overwrites an operand. The general product has to match to the bit, the planar one in
 * value. Both take matrices from filled(), whose entries bring out rounding differences. A last
 * test pins the default and reset states to the identity.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "math/Mat4.h"

using cocos2d::Mat4;

namespace {
// The product as cocos2d-x writes it: each element the four terms summed left to right.
Mat4 scalarProduct(const Mat4& a, const Mat4& b)
{
    Mat4 r;
    // Storage is column by column, so the element at (row, col) sits at m[col * 4 + row].
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
            r.m[col * 4 + row] = a.m[row] * b.m[col * 4] + a.m[4 + row] * b.m[col * 4 + 1] +
                a.m[8 + row] * b.m[col * 4 + 2] + a.m[12 + row] * b.m[col * 4 + 3];
    return r;
}

// Elements of mixed sign and magnitude, so that any other order of the sums rounds differently.
Mat4 filled(float seed)
{
    Mat4 m;
    // 7919 leaves remainder 7 when divided by 23, so the 16 entries get distinct integers between
    // -11 and 11, beginning -11, -4, 3, 10. With seed 3, element 1 is 3 · -4 / 3 + 0.001 = -3.999.
    for (int i = 0; i < 16; ++i)
        m.m[i] = seed * static_cast<float>((i * 7919) % 23 - 11) / 3.0f + 1e-3f * static_cast<float>(i);
    return m;
}

// Stricter than ==, since 0.0 and -0.0 count as different here.
bool sameBits(const Mat4& a, const Mat4& b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; }
} // namespace

TEST(Mat4Product, MatchesTheScalarSumsToTheBitWhateverOperandItWritesOver)
{
    Mat4 rotation, translation;
    Mat4::createRotationZ(0.7f, &rotation);
    Mat4::createTranslation(12.5f, -3.25f, 0.5f, &translation);
    const struct {
        const char* name;
        Mat4 a, b;
    } rows[] = {
        {"identity", Mat4::IDENTITY, filled(1.3f)},
        {"rotation by translation", rotation, translation},
        {"full", filled(0.37f), filled(-2.9f)},
        {"large by small", filled(1e6f), filled(1e-5f)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Mat4 expected = scalarProduct(row.a, row.b);
        EXPECT_TRUE(sameBits(row.a * row.b, expected));
        // The destination is also an operand, so an element stored too early would spoil sums that
        // still need the old value.
        Mat4 intoFirst = row.a;
        Mat4::multiply(intoFirst, row.b, &intoFirst);
        EXPECT_TRUE(sameBits(intoFirst, expected));
        Mat4 intoSecond = row.b;
        Mat4::multiply(row.a, intoSecond, &intoSecond);
        EXPECT_TRUE(sameBits(intoSecond, expected));
        Mat4 square = row.a;
        // Here one object is both operands and the destination.
        square.multiply(square);
        EXPECT_TRUE(sameBits(square, scalarProduct(row.a, row.a)));
    }
}

// A planar right operand (a 2D node's transform) gives the full product's values, whatever the
// left one is, written over either operand.
TEST(Mat4Product, APlanarRightOperandGivesTheFullProduct)
{
    Mat4 turned, placed, flatScaled;
    Mat4::createRotationZ(-1.1f, &turned);
    turned.m[12] = 310.5f;
    turned.m[13] = -42.25f;
    Mat4::createTranslation(-7.5f, 1e4f, 3.0f, &placed);
    Mat4::createScale(0.5f, -2.0f, 4.0f, &flatScaled);
    Mat4 view;
    view.m[14] = -577.0f; // a camera's view, then a perspective projection
    Mat4 projection;
    Mat4::createPerspective(60.0f, 1.6f, 10.0f, 2000.0f, &projection);
    // The last one carries a perspective projection's bottom row, so the left operand cannot be
    // assumed to be affine.
    const Mat4 lefts[] = {Mat4::IDENTITY, filled(0.37f), filled(1e6f), projection * view};
    const Mat4 planars[] = {Mat4::IDENTITY, turned, placed, flatScaled};
    for (const Mat4& a : lefts) {
        for (const Mat4& b : planars) {
            const Mat4 expected = scalarProduct(a, b);
            Mat4 into;
            Mat4::multiplyPlanar(a, b, &into);
            Mat4 intoFirst = a, intoSecond = b;
            Mat4::multiplyPlanar(intoFirst, b, &intoFirst);
            Mat4::multiplyPlanar(a, intoSecond, &intoSecond);
            // Compared with ==, under which 0.0 equals -0.0: leaving out terms that multiply by
            // zero may change the sign of a zero result.
            for (int i = 0; i < 16; ++i) {
                EXPECT_EQ(into.m[i], expected.m[i]) << i;
                EXPECT_EQ(intoFirst.m[i], expected.m[i]) << i;
                EXPECT_EQ(intoSecond.m[i], expected.m[i]) << i;
            }
        }
    }
}

TEST(Mat4Product, DefaultAndResetAreTheIdentity)
{
    Mat4 m = filled(4.0f);
    EXPECT_FALSE(m.isIdentity());
    m.setIdentity();
    EXPECT_TRUE(m.isIdentity());
    EXPECT_TRUE(Mat4().isIdentity());
    EXPECT_TRUE(sameBits(Mat4(), Mat4::IDENTITY));
}
