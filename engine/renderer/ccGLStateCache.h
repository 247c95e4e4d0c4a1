#pragma once
#include <cstdint>

#include "renderer/CCGL.h"

namespace cocos2d {
namespace GL {

enum {
    VERTEX_ATTRIB_FLAG_NONE = 0,
    VERTEX_ATTRIB_FLAG_POSITION = 1 << 0,
    VERTEX_ATTRIB_FLAG_COLOR = 1 << 1,
    VERTEX_ATTRIB_FLAG_TEX_COORD = 1 << 2,
    VERTEX_ATTRIB_FLAG_POS_COLOR_TEX =
        VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_COLOR | VERTEX_ATTRIB_FLAG_TEX_COORD
};

// Forgets every cached binding (a new context, or GL touched behind the cache's back).
void invalidateStateCache();
void useProgram(GLuint program);
void deleteProgram(GLuint program);
void bindTexture2D(GLuint textureId);
void bindTexture2DN(GLuint textureUnit, GLuint textureId);
void deleteTexture(GLuint textureId);
// GL_ONE/GL_ZERO disables blending.
void blendFunc(GLenum sfactor, GLenum dfactor);
void blendResetToCache();
void enableVertexAttribs(uint32_t flags);

} // namespace GL
} // namespace cocos2d
