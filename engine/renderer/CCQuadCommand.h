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

private:
    ssize_t _quadCount = 0;
};

} // namespace cocos2d
