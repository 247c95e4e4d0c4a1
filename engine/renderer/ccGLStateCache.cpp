/*
 * Remembers the program, textures, blend factors and vertex attributes last set through these
 * functions, and skips GL calls that would set the same again. The state is global to the process,
 * so it matches GL only while changes go through here; after invalidateStateCache the next calls
 * reach GL again. The value ~0u stands for not known.
 */
#include "renderer/ccGLStateCache.h"

namespace cocos2d {
namespace GL {

namespace {
constexpr int kMaxUnits = 8;
GLuint g_program = ~0u;
GLuint g_textures[kMaxUnits] = {~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u};
GLuint g_activeUnit = ~0u;
GLenum g_blendSrc = ~0u;
GLenum g_blendDst = ~0u;
uint32_t g_attribs = 0;
bool g_attribsKnown = false;

void applyBlend(GLenum s, GLenum d)
{
    // Source times one plus destination times zero is the source itself, so blending can be off.
    if (s == GL_ONE && d == GL_ZERO) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(s, d);
    }
}
} // namespace

void invalidateStateCache()
{
    g_program = ~0u;
    for (auto& t : g_textures)
        t = ~0u;
    g_activeUnit = ~0u;
    g_blendSrc = g_blendDst = ~0u;
    g_attribsKnown = false;
}

void useProgram(GLuint program)
{
    if (program != g_program) {
        g_program = program;
        glUseProgram(program);
    }
}

void deleteProgram(GLuint program)
{
    // GL may give the same name to a later program; left in the cache, it would make useProgram
    // skip that one.
    if (program == g_program)
        g_program = ~0u;
    glDeleteProgram(program);
}

void bindTexture2DN(GLuint textureUnit, GLuint textureId)
{
    if (textureUnit >= kMaxUnits)
        return;
    // A hit returns before glActiveTexture, so the active unit may then differ from textureUnit.
    if (g_textures[textureUnit] == textureId)
        return;
    g_textures[textureUnit] = textureId;
    if (g_activeUnit != textureUnit) {
        g_activeUnit = textureUnit;
        glActiveTexture(GL_TEXTURE0 + textureUnit);
    }
    glBindTexture(GL_TEXTURE_2D, textureId);
}

void bindTexture2D(GLuint textureId) { bindTexture2DN(0, textureId); }

void deleteTexture(GLuint textureId)
{
    for (auto& t : g_textures) {
        if (t == textureId)
            t = ~0u;
    }
    glDeleteTextures(1, &textureId);
}

void blendFunc(GLenum sfactor, GLenum dfactor)
{
    if (sfactor == g_blendSrc && dfactor == g_blendDst)
        return;
    g_blendSrc = sfactor;
    g_blendDst = dfactor;
    applyBlend(sfactor, dfactor);
}

void blendResetToCache()
{
    glBlendEquation(GL_FUNC_ADD);
    if (g_blendSrc != ~0u)
        applyBlend(g_blendSrc, g_blendDst);
}

void enableVertexAttribs(uint32_t flags)
{
    for (GLuint i = 0; i < 3; ++i) {
        uint32_t bit = 1u << i;
        bool want = (flags & bit) != 0;
        bool had = (g_attribs & bit) != 0;
        // Going from flags 7 to 3 disables only attribute 2; while the old flags are unknown, all
        // three are set.
        if (!g_attribsKnown || want != had) {
            if (want)
                glEnableVertexAttribArray(i);
            else
                glDisableVertexAttribArray(i);
        }
    }
    g_attribs = flags;
    g_attribsKnown = true;
}

} // namespace GL
} // namespace cocos2d
