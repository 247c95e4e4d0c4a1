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
    struct Case {
        const char* name;
        const char* vert;
        const char* frag;
        bool sampler;
    } cases[] = {
        {"texture", ccPositionTextureColor_vert, ccPositionTextureColor_frag, true},
        {"alpha test", ccPositionTextureColor_vert, ccPositionTextureColorAlphaTest_frag, true},
        {"colour", ccPositionColor_vert, ccPositionColor_frag, false},
        {"label", ccPositionTextureColor_vert, ccLabelNormal_frag, true},
        {"label outline", ccPositionTextureColor_vert, ccLabelOutline_frag, true},
    };
    for (const auto& c : cases) {
        GLProgram* p = GLProgram::createWithByteArrays(c.vert, c.frag);
        ASSERT_NE(p, nullptr) << c.name;
        EXPECT_GE(p->getUniformLocation(GLProgram::UNIFORM_NAME_P_MATRIX), 0) << c.name;
        EXPECT_GE(p->getUniformLocation(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE), 0) << c.name;
        EXPECT_EQ(p->getUniformLocation(GLProgram::UNIFORM_NAME_SAMPLER0) >= 0, c.sampler) << c.name;
    }
    EXPECT_EQ(GLProgram::createWithByteArrays(ccPositionColor_vert, "void main() { broken }"), nullptr);
}
