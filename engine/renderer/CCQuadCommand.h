#pragma once
#include <vector>

#include "renderer/CCTrianglesCommand.h"

namespace cocos2d {

// Quads (four vertices, two triangles each) drawn through the triangle batching.
class QuadCommand : public TrianglesCommand {
public:
    QuadCommand();
    void init(float globalOrder, Texture2D* texture, GLProgram* program, const BlendFunc& blendType,
              V3F_C4B_T2F_Quad* quads, ssize_t quadCount, const Mat4& mv, uint32_t flags);
    ssize_t getQuadCount() const { return _quadCount; }

    // A quad command's indices: 0,1,2, 3,2,1 for each quad (vertex order tl, bl, tr, br), counted
    // on from `firstVertex`.
    static void writeIndices(size_t quads, size_t firstVertex, unsigned short* out);

private:
    ssize_t _quadCount = 0;
};

} // namespace cocos2d
