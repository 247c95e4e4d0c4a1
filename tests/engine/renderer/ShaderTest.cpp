/*
 * Builds each built-in shader pair in an offscreen GL context and checks which uniforms survive
 * linking. Every table row yields an ordinary program and the one forAlphaThreshold() gives for a
 * threshold of 0.5, which is either a separate twin or the program itself. The context must exist
 * before the first program is created.
 */
#include <gtest/gtest.h>

#include "base/CCAutoreleasePool.h"
#include "renderer/CCGLProgram.h"
#include "renderer/ccShaders.h"
#include "testing/OffscreenGL.h"

using namespace cocos2d;

TEST(Shaders, EveryBuiltInProgramCompilesAndLinksOnGLES2)
{
    std::string error;
    ASSERT_TRUE(cocos2d::testing::ensureOffscreenGLContext(16, 16, &error)) << error;
    AutoreleasePool pool;
    // Variant: an alpha-tested twin for the stencil's threshold, so that ordinary draws carry no
    // discard; the explicit alpha-test program always tests.
    struct Case {
        const char* name;
        const char* vert;
        const char* frag;
        bool sampler;
        bool variant;
    } cases[] = {
        {"texture", ccPositionTextureColor_vert, ccPositionTextureColor_frag, true, true},
        {"alpha test", ccPositionTextureColor_vert, ccPositionTextureColorAlphaTest_frag, true, false},
        {"colour", ccPositionColor_vert, ccPositionColor_frag, false, true},
        {"label", ccPositionTextureColor_vert, ccLabelNormal_frag, true, true},
        {"label outline", ccPositionTextureColor_vert, ccLabelOutline_frag, true, true},
    };
    for (const auto& c : cases) {
        GLProgram* p = GLProgram::createWithByteArrays(c.vert, c.frag);
        ASSERT_NE(p, nullptr) << c.name;
        GLProgram* tested = p->forAlphaThreshold(0.5f);
        EXPECT_EQ(p->forAlphaThreshold(-1.f), p) << c.name;
        // A negative threshold means no test and gives back p itself. In the "alpha test" row
        // tested equals p as well, so the loop below checks one program twice.
        EXPECT_EQ(tested != p, c.variant) << c.name;
        for (GLProgram* program : {p, tested}) {
            EXPECT_GE(program->getUniformLocation(GLProgram::UNIFORM_NAME_P_MATRIX), 0) << c.name;
            // A uniform that the linked program does not use has location -1, so "colour", which
            // samples no texture, must report a negative one.
            EXPECT_EQ(program->getUniformLocation(GLProgram::UNIFORM_NAME_SAMPLER0) >= 0, c.sampler) << c.name;
        }
        // Only the tested one reads the threshold; the ordinary variant's compiler drops it.
        EXPECT_GE(tested->getUniformLocation(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE), 0) << c.name;
        if (c.variant) {
            EXPECT_LT(p->getUniformLocation(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE), 0) << c.name;
        }
    }
    // A fragment shader that does not compile must give null, not a half-built program.
    EXPECT_EQ(GLProgram::createWithByteArrays(ccPositionColor_vert, "void main() { broken }"), nullptr);
}
