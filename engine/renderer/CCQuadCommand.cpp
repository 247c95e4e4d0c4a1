#include "renderer/CCQuadCommand.h"

#include <algorithm>

namespace cocos2d {

namespace {
constexpr size_t kMaxQuads = 16384;

// Shared index list, built once at full size, since commands keep pointing into it until the frame
// is drawn.
const unsigned short* quadIndices()
{
    static const std::vector<unsigned short> indices = [] {
        std::vector<unsigned short> v(kMaxQuads * 6);
        QuadCommand::writeIndices(kMaxQuads, 0, v.data());
        return v;
    }();
    return indices.data();
}
} // namespace

void QuadCommand::writeIndices(size_t quads, size_t firstVertex, unsigned short* out)
{
    for (size_t q = 0; q < quads; ++q, firstVertex += 4, out += 6) {
        const auto b = static_cast<unsigned short>(firstVertex);
        out[0] = b;
        out[1] = static_cast<unsigned short>(b + 1);
        out[2] = static_cast<unsigned short>(b + 2);
        out[3] = static_cast<unsigned short>(b + 3);
        out[4] = static_cast<unsigned short>(b + 2);
        out[5] = static_cast<unsigned short>(b + 1);
    }
}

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
