#include "renderer/CCTrianglesBatch.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "renderer/CCGL.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTrianglesCommand.h"
#include "renderer/ccGLStateCache.h"

namespace cocos2d {

void TrianglesBatch::add(const TrianglesCommand* cmd, const float* projection, uint64_t projectionVersion,
                         float alphaThreshold)
{
    const auto& tri = cmd->getTriangles();
    if (tri.vertCount <= 0 || tri.indexCount <= 0 || !tri.verts || !tri.indices)
        return;
    const auto vertCount = static_cast<size_t>(tri.vertCount);
    const auto indexCount = static_cast<size_t>(tri.indexCount);
    const bool sameRun = _first && _first->getMaterialID() == cmd->getMaterialID() &&
        _alphaThreshold == alphaThreshold && _projectionVersion == projectionVersion;
    if (!sameRun || _vertCount + vertCount > 65535)
        flush();
    if (!_first) {
        _first = cmd;
        std::memcpy(_projection, projection, sizeof _projection);
        _projectionVersion = projectionVersion;
        _alphaThreshold = alphaThreshold;
    }

    // Sized once per command and written in place: world-space positions, colours and texture
    // coordinates as they are.
    const size_t base = _vertCount;
    if (_verts.size() < base + vertCount)
        _verts.resize(std::max<size_t>(base + vertCount, 2 * _verts.size()));
    _vertCount = base + vertCount;
    const float* m = cmd->getModelView().m;
    const float m0 = m[0], m1 = m[1], m2 = m[2], m4 = m[4], m5 = m[5], m6 = m[6];
    const float m8 = m[8], m9 = m[9], m10 = m[10], m12 = m[12], m13 = m[13], m14 = m[14];
    const V3F_C4B_T2F* in = tri.verts;
    V3F_C4B_T2F* out = _verts.data() + base;
    for (size_t i = 0; i < vertCount; ++i) {
        const float x = in[i].vertices.x, y = in[i].vertices.y, z = in[i].vertices.z;
        out[i].vertices.x = m0 * x + m4 * y + m8 * z + m12;
        out[i].vertices.y = m1 * x + m5 * y + m9 * z + m13;
        out[i].vertices.z = m2 * x + m6 * y + m10 * z + m14;
        out[i].colors = in[i].colors;
        out[i].texCoords = in[i].texCoords;
    }

    const size_t indexBase = _indexCount;
    if (_indices.size() < indexBase + indexCount)
        _indices.resize(std::max<size_t>(indexBase + indexCount, 2 * _indices.size()));
    _indexCount = indexBase + indexCount;
    const unsigned short* src = tri.indices;
    unsigned short* dst = _indices.data() + indexBase;
    const auto offset = static_cast<unsigned short>(base);
    const auto limit = static_cast<unsigned short>(vertCount);
    for (size_t i = 0; i < indexCount; ++i) {
        const unsigned short idx = src[i];
        // A stray index must not read past this command's vertices.
        dst[i] = static_cast<unsigned short>(offset + (idx < limit ? idx : 0));
    }
}

void TrianglesBatch::flush()
{
    if (!_first)
        return;
    if (_indexCount != 0 && Texture2D::isGLContextAvailable()) {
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
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(_indexCount), GL_UNSIGNED_SHORT, _indices.data());
        ++_drawCalls;
        _drawnVertices += static_cast<unsigned>(_vertCount);
    }
    _vertCount = 0;
    _indexCount = 0;
    _first = nullptr;
}

} // namespace cocos2d
