#include "renderer/CCQuadCommand.h"

#include <algorithm>

namespace cocos2d {

namespace {
constexpr size_t kMaxQuads = 16384;

// Shared index list 0,1,2, 3,2,1 per quad (vertex order tl, bl, tr, br). Built once at full size,
// since commands keep pointing into it until the frame is drawn.
const unsigned short* quadIndices()
{
    static const std::vector<unsigned short> indices = [] {
        std::vector<unsigned short> v(kMaxQuads * 6);
        for (size_t q = 0; q < kMaxQuads; ++q) {
            auto b = static_cast<unsigned short>(q * 4);
            unsigned short* i = &v[q * 6];
            i[0] = b;
            i[1] = static_cast<unsigned short>(b + 1);
            i[2] = static_cast<unsigned short>(b + 2);
            i[3] = static_cast<unsigned short>(b + 3);
            i[4] = static_cast<unsigned short>(b + 2);
            i[5] = static_cast<unsigned short>(b + 1);
        }
        return v;
    }();
    return indices.data();
}
} // namespace

QuadCommand::QuadCommand() { _type = RenderCommand::Type::QUAD_COMMAND; }

void QuadCommand::init(float globalOrder, Texture2D* texture, GLProgram* program, const BlendFunc& blendType,
                       V3F_C4B_T2F_Quad* quads, ssize_t quadCount, const Mat4& mv, uint32_t flags)
{
    // 16-bit indices reach 16384 quads per command.
    quadCount = std::min<ssize_t>(std::max<ssize_t>(quadCount, 0), static_cast<ssize_t>(kMaxQuads));
    _quadCount = quadCount;
    Triangles t;
    t.verts = reinterpret_cast<V3F_C4B_T2F*>(quads);
    t.vertCount = static_cast<int>(quadCount * 4);
    t.indices = const_cast<unsigned short*>(quadIndices());
    t.indexCount = static_cast<int>(quadCount * 6);
    TrianglesCommand::init(globalOrder, texture, program, blendType, t, mv, flags);
    _type = RenderCommand::Type::QUAD_COMMAND;
}

} // namespace cocos2d
