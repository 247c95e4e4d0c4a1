#include "renderer/CCQuadCommand.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    size_t q = 0;
#if defined(__SSE2__)
    // Four quads' 24 indices are three stores of eight, wrapping at 16 bits as the plain loop does.
    const __m128i p0 = _mm_setr_epi16(0, 1, 2, 3, 2, 1, 4, 5);
    const __m128i p1 = _mm_setr_epi16(6, 7, 6, 5, 8, 9, 10, 11);
    const __m128i p2 = _mm_setr_epi16(10, 9, 12, 13, 14, 15, 14, 13);
    const __m128i step = _mm_set1_epi16(16);
    __m128i base = _mm_set1_epi16(static_cast<short>(firstVertex));
    for (; q + 4 <= quads; q += 4, out += 24, base = _mm_add_epi16(base, step)) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_add_epi16(p0, base));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_add_epi16(p1, base));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_add_epi16(p2, base));
    }
    firstVertex += 4 * q;
#endif
    for (; q < quads; ++q, firstVertex += 4, out += 6) {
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
    // Written in place: a struct made here and copied whole would be read back before its
    // fields' stores are done.
    _triangles.verts = reinterpret_cast<V3F_C4B_T2F*>(quads);
    _triangles.vertCount = static_cast<int>(quadCount * 4);
    _triangles.indices = const_cast<unsigned short*>(quadIndices());
    _triangles.indexCount = static_cast<int>(quadCount * 6);
    initMaterial(globalOrder, texture, program, blendType, mv, flags);
}

} // namespace cocos2d
