#include "renderer/CCTrianglesBatch.h"

#include <cstddef>
#include <cstring>

#include "renderer/CCGL.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTrianglesCommand.h"
#include "renderer/ccGLStateCache.h"

namespace cocos2d {

void TrianglesBatch::add(const TrianglesCommand* cmd, const float* projection, float alphaThreshold)
{
    const auto& tri = cmd->getTriangles();
    if (tri.vertCount <= 0 || tri.indexCount <= 0 || !tri.verts || !tri.indices)
        return;
    bool sameRun = _first && _first->getMaterialID() == cmd->getMaterialID() &&
        std::memcmp(_projection, projection, sizeof _projection) == 0 && _alphaThreshold == alphaThreshold;
    if (!sameRun || _verts.size() + static_cast<size_t>(tri.vertCount) > 65535)
        flush();
    if (!_first) {
        _first = cmd;
        std::memcpy(_projection, projection, sizeof _projection);
        _alphaThreshold = alphaThreshold;
    }
    auto base = static_cast<unsigned short>(_verts.size());
    const Mat4& mv = cmd->getModelView();
    const float* m = mv.m;
    for (int i = 0; i < tri.vertCount; ++i) {
        V3F_C4B_T2F v = tri.verts[i];
        float x = v.vertices.x, y = v.vertices.y, z = v.vertices.z;
        v.vertices.x = m[0] * x + m[4] * y + m[8] * z + m[12];
        v.vertices.y = m[1] * x + m[5] * y + m[9] * z + m[13];
        v.vertices.z = m[2] * x + m[6] * y + m[10] * z + m[14];
        _verts.push_back(v);
    }
    for (int i = 0; i < tri.indexCount; ++i) {
        unsigned short idx = tri.indices[i];
        if (idx >= tri.vertCount)
            idx = 0; // a stray index must not read past this command's vertices
        _indices.push_back(static_cast<unsigned short>(base + idx));
    }
}

void TrianglesBatch::flush()
{
    if (!_first)
        return;
    if (!_indices.empty() && Texture2D::isGLContextAvailable()) {
        _first->useMaterial(_projection, _alphaThreshold);
        if (!_first->getTexture()) {
            GL::bindTexture2D(0);
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        const auto* base = reinterpret_cast<const unsigned char*>(_verts.data());
        const GLsizei stride = sizeof(V3F_C4B_T2F);
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                              base + offsetof(V3F_C4B_T2F, vertices));
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              base + offsetof(V3F_C4B_T2F, colors));
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                              base + offsetof(V3F_C4B_T2F, texCoords));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(_indices.size()), GL_UNSIGNED_SHORT, _indices.data());
        ++_drawCalls;
        _drawnVertices += static_cast<unsigned>(_verts.size());
    }
    _verts.clear();
    _indices.clear();
    _first = nullptr;
}

} // namespace cocos2d
