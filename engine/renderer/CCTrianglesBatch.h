#pragma once
#include <vector>

#include "base/ccTypes.h"

namespace cocos2d {

class TrianglesCommand;

// Collects consecutive triangle commands that share a material, transforms their vertices to
// world space and draws each run with one glDrawElements. Used by the Renderer.
class TrianglesBatch {
public:
    // Projection and alpha threshold in effect when the pending run is drawn; a run goes on while
    // the projection's version (Director::getProjectionVersion) stays the same.
    void add(const TrianglesCommand* cmd, const float* projection, uint64_t projectionVersion, float alphaThreshold);
    void flush();
    // Draw calls and vertices since the last reset.
    unsigned getDrawCalls() const { return _drawCalls; }
    unsigned getDrawnVertices() const { return _drawnVertices; }
    void resetCounters()
    {
        _drawCalls = 0;
        _drawnVertices = 0;
    }

private:
    // Storage only grows; the counts say how much of it the pending run uses, so appending a
    // command never constructs elements it then overwrites.
    std::vector<V3F_C4B_T2F> _verts;
    std::vector<unsigned short> _indices;
    size_t _vertCount = 0;
    size_t _indexCount = 0;
    const TrianglesCommand* _first = nullptr;
    float _projection[16] = {};
    uint64_t _projectionVersion = 0;
    float _alphaThreshold = -1.f;
    unsigned _drawCalls = 0;
    unsigned _drawnVertices = 0;
};

} // namespace cocos2d
