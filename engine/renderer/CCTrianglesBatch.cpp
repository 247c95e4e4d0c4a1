/*
 * Joins triangle commands into runs that each take one GL draw call. queue() moves a command's
 * vertices to world space in a store for the whole frame and records on the command where they
 * lie; add() and addStored() then build runs of equal material, projection and alpha threshold,
 * and flush() draws the current one. A run reads its indices straight from the store, from a
 * gathered copy, or, for commands not queued in this frame, from arrays of its own. endFrame()
 * empties the store and takes a new frame number, so older records stop matching.
 */
#include "renderer/CCTrianglesBatch.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "renderer/CCGL.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCQuadCommand.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTrianglesCommand.h"
#include "renderer/ccGLStateCache.h"

namespace cocos2d {

namespace {
// 16-bit indices reach this many vertices from their segment's first.
constexpr size_t kSegmentVertices = 65536;

#if defined(__SSE2__)
// A model-view's columns, each with its fourth lane cleared: that lane of a transformed position
// is where the vertex's colour goes.
struct Columns {
    __m128 c0, c1, c2, c3;
};

// The loads are unaligned because a plain float pointer promises no 16-byte alignment.
inline Columns columnsOf(const float* m)
{
    const __m128 xyz = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
    return {_mm_and_ps(_mm_loadu_ps(m), xyz), _mm_and_ps(_mm_loadu_ps(m + 4), xyz),
            _mm_and_ps(_mm_loadu_ps(m + 8), xyz), _mm_and_ps(_mm_loadu_ps(m + 12), xyz)};
}

// Computes c0 * x + c1 * y + c2 * z + c3 with w taken as 1, so the matrix's bottom row plays no
// part. A translation of (10, 20, 0) takes (1, 2, 0) to (11, 22, 0).
inline void toWorld(const V3F_C4B_T2F& in, const Columns& m, V3F_C4B_T2F& out)
{
    static_assert(sizeof(V3F_C4B_T2F) == 24 && offsetof(V3F_C4B_T2F, colors) == 12, "vertex layout");
    // Position and colour share the first 16 bytes: the colour's bits pass through the mask.
    const __m128 colour = _mm_castsi128_ps(_mm_setr_epi32(0, 0, 0, -1));
    const __m128 v = _mm_loadu_ps(&in.vertices.x);
    const __m128i vi = _mm_castps_si128(v);
    // pshufd leaves its source as it is: no copy of v for each lane.
    __m128 r = _mm_add_ps(_mm_mul_ps(m.c0, _mm_castsi128_ps(_mm_shuffle_epi32(vi, _MM_SHUFFLE(0, 0, 0, 0)))), m.c3);
    r = _mm_add_ps(r, _mm_mul_ps(m.c1, _mm_castsi128_ps(_mm_shuffle_epi32(vi, _MM_SHUFFLE(1, 1, 1, 1)))));
    r = _mm_add_ps(r, _mm_mul_ps(m.c2, _mm_castsi128_ps(_mm_shuffle_epi32(vi, _MM_SHUFFLE(2, 2, 2, 2)))));
    // The sum's fourth lane is zero, so the OR puts the colour's bits in unchanged. They must not
    // go through float arithmetic, which could alter a pattern that happens to read as a NaN.
    _mm_storeu_ps(&out.vertices.x, _mm_or_ps(r, _mm_and_ps(v, colour)));
    out.texCoords = in.texCoords;
}

void toWorld(const V3F_C4B_T2F* in, size_t count, const float* m, V3F_C4B_T2F* out)
{
    const Columns columns = columnsOf(m);
    for (size_t i = 0; i < count; ++i)
        toWorld(in[i], columns, out[i]);
}

// One quad's vertices, and its six indices in eight stores' worth of room (the last two are
// overwritten by the next command or lie past the frame's count).
inline void queueQuadGeometry(const V3F_C4B_T2F* in, const float* m, V3F_C4B_T2F* out, size_t firstVertex,
                              unsigned short* indices)
{
    const Columns columns = columnsOf(m);
    toWorld(in[0], columns, out[0]);
    toWorld(in[1], columns, out[1]);
    toWorld(in[2], columns, out[2]);
    toWorld(in[3], columns, out[3]);
    // Two triangles, 0 1 2 and 3 2 1, share the edge between vertices 1 and 2. With firstVertex 8
    // the store writes 8 9 10 11 10 9 8 8, of which the first six count.
    const __m128i pattern = _mm_setr_epi16(0, 1, 2, 3, 2, 1, 0, 0);
    // The narrowing keeps the low 16 bits and the addition wraps, so offsets above 32767 still
    // come out right as unsigned indices: 65532 becomes -4, and -4 + 3 is stored as 65535.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(indices),
                     _mm_add_epi16(pattern, _mm_set1_epi16(static_cast<short>(firstVertex))));
}
#else
// The matrix is stored by columns, so m12 to m14 hold the translation. Its bottom row is not read,
// as suits a model-view without perspective.
void toWorld(const V3F_C4B_T2F* in, size_t count, const float* m, V3F_C4B_T2F* out)
{
    const float m0 = m[0], m1 = m[1], m2 = m[2], m4 = m[4], m5 = m[5], m6 = m[6];
    const float m8 = m[8], m9 = m[9], m10 = m[10], m12 = m[12], m13 = m[13], m14 = m[14];
    for (size_t i = 0; i < count; ++i) {
        const float x = in[i].vertices.x, y = in[i].vertices.y, z = in[i].vertices.z;
        out[i].vertices.x = m0 * x + m4 * y + m8 * z + m12;
        out[i].vertices.y = m1 * x + m5 * y + m9 * z + m13;
        out[i].vertices.z = m2 * x + m6 * y + m10 * z + m14;
        out[i].colors = in[i].colors;
        out[i].texCoords = in[i].texCoords;
    }
}

inline void queueQuadGeometry(const V3F_C4B_T2F* in, const float* m, V3F_C4B_T2F* out, size_t firstVertex,
                              unsigned short* indices)
{
    toWorld(in, 4, m, out);
    QuadCommand::writeIndices(1, firstVertex, indices);
}
#endif

// The command's indices moved up by `offset`; a stray index must not reach past its vertices.
void rebase(const unsigned short* in, size_t count, size_t offset, size_t vertCount, unsigned short* out)
{
    // With offset 100 and 4 vertices, indices 0, 3, 9 become 100, 103, 100: the stray 9 falls back
    // to the command's first vertex.
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<unsigned short>(offset + (in[i] < vertCount ? in[i] : 0));
}

// At least doubles the size, so that many small appends cost few reallocations: 100 elements asked
// to hold 101 become 200. Growth may move the storage, which ends the life of pointers taken
// earlier.
template <typename T>
[[gnu::noinline]] void grow(std::vector<T>& v, size_t size)
{
    v.resize(std::max(size, 2 * v.size()));
}

// Storage only grows, so appending never constructs elements it then overwrites.
template <typename T>
T* room(std::vector<T>& v, size_t used, size_t more)
{
    if (v.size() < used + more)
        grow(v, used + more);
    return v.data() + used;
}
} // namespace

// Has to run before the command is added in the same frame for its stored geometry to be used; a
// command without a current record is transformed in appendOwn() instead.
void TrianglesBatch::queue(TrianglesCommand* cmd)
{
    const auto& tri = cmd->getTriangles();
    const size_t first = _frameVertCount;
    const size_t firstIndex = _frameIndexCount;
    // One quad (a sprite) is the usual command: written here while the store has room, with no call.
    if (tri.vertCount == 4 && tri.indexCount == 6 && tri.verts && cmd->getType() == RenderCommand::Type::QUAD_COMMAND &&
        first + 4 <= _frameVerts.size() && firstIndex + 8 <= _frameIndices.size() &&
        first + 4 - _frameSegment <= kSegmentVertices) {
        // Indices count from the segment's first vertex, not the store's. The room test asks for
        // eight indices although six are kept, because the vector version writes eight at once.
        queueQuadGeometry(tri.verts, cmd->getModelView().m, _frameVerts.data() + first, first - _frameSegment,
                          _frameIndices.data() + firstIndex);
        _frameVertCount = first + 4;
        _frameIndexCount = firstIndex + 6;
        cmd->setWorldGeometry({_frame, static_cast<uint32_t>(_frameSegment), static_cast<uint32_t>(firstIndex), 6, 4});
        return;
    }
    queueOther(cmd);
}

// Takes what the quick path leaves: other shapes, several quads in one command, and the cases
// where the store must grow or a new segment must start.
void TrianglesBatch::queueOther(TrianglesCommand* cmd)
{
    const auto& tri = cmd->getTriangles();
    if (tri.vertCount <= 0 || !tri.verts || tri.indexCount <= 0 || !tri.indices) {
        // Replaces a record left from an earlier queueing, so the command cannot be drawn from old
        // geometry.
        cmd->setWorldGeometry({});
        return;
    }
    // Vertices past the segment's end are out of the indices' reach.
    const size_t vertCount = std::min(static_cast<size_t>(tri.vertCount), kSegmentVertices);
    const auto indexCount = static_cast<size_t>(tri.indexCount);
    // A command must lie within one segment. With 65534 vertices in it, a quad would end at 65538,
    // so a new segment starts at the store's current end and the quad's indices begin again at 0.
    if (_frameVertCount - _frameSegment + vertCount > kSegmentVertices)
        _frameSegment = _frameVertCount;
    // Positions are kept as offsets, since room() may move the storage.
    const size_t first = _frameVertCount;
    toWorld(tri.verts, vertCount, cmd->getModelView().m, room(_frameVerts, first, vertCount));
    _frameVertCount = first + vertCount;
    const size_t firstIndex = _frameIndexCount;
    unsigned short* indices = room(_frameIndices, firstIndex, indexCount);
    // A quad command's indices are known without reading them.
    const size_t quads = vertCount / 4;
    // Both counts must fit whole quads: 10 vertices give quads = 2, but 4 * 2 is 8, so the indices
    // are read and rebased instead.
    if (cmd->getType() == RenderCommand::Type::QUAD_COMMAND && vertCount == 4 * quads && indexCount == 6 * quads)
        QuadCommand::writeIndices(quads, first - _frameSegment, indices);
    else
        rebase(tri.indices, indexCount, first - _frameSegment, vertCount, indices);
    _frameIndexCount = firstIndex + indexCount;
    cmd->setWorldGeometry({_frame, static_cast<uint32_t>(_frameSegment), static_cast<uint32_t>(firstIndex),
                           static_cast<uint32_t>(indexCount), static_cast<uint32_t>(vertCount)});
}

uint32_t TrianglesBatch::nextFrame()
{
    // Taken from one count for every batch, so a command queued by two renderers (one only drawing
    // to try something) is never taken for one of the other's.
    static std::atomic<uint32_t> frames{0};
    uint32_t frame = ++frames;
    while (frame == 0) // 0 marks a command that was not queued
        frame = ++frames;
    return frame;
}

void TrianglesBatch::endFrame()
{
    // Drawn before the counts are reset, because an open run may still point into the store. The
    // storage itself stays allocated for the next frame.
    flush();
    _frameVertCount = 0;
    _frameIndexCount = 0;
    _frameSegment = 0;
    _frame = nextFrame();
}

// Tries to carry the open run on with another command of the same material; false means that it
// cannot join.
bool TrianglesBatch::extendOther(const TrianglesCommand* cmd)
{
    if (!_first || _material != cmd->getMaterialID())
        return false;
    const auto& world = cmd->getWorldGeometry();
    // One draw call has one vertex array, so a run built in its own arrays refuses a command whose
    // vertices are in the frame's store.
    if (!_fromFrame)
        return world.frame != _frame && appendOwn(cmd);
    return extendGathered(cmd->getMaterialID(), world);
}

bool TrianglesBatch::extendGathered(uint64_t material, const TrianglesCommand::WorldGeometry& world)
{
    // The segment must match as well, because the run's indices all count from the one vertex
    // address that flush() passes to GL.
    if (!_first || _material != material || !_fromFrame || world.frame != _frame || world.segment != _segment)
        return false;
    // Out of order within the store: the run's indices are gathered from here on.
    if (!_gathered) {
        // Only indices are copied; the vertices stay in the store. If the run covers indices 0 to
        // 5 and the next command has 12 to 17, the six are copied here and the other six appended
        // below.
        std::copy_n(_frameIndices.data() + _indexFirst, _indexCount, room(_indices, 0, _indexCount));
        _gathered = true;
        _nextIndex = kNoIndex;
    }
    std::copy_n(_frameIndices.data() + world.firstIndex, world.indexCount,
                room(_indices, _indexCount, world.indexCount));
    _indexCount += world.indexCount;
    _vertCount += world.vertCount;
    return true;
}

void TrianglesBatch::add(const TrianglesCommand* cmd, const float* projection, uint64_t projectionVersion,
                         float alphaThreshold)
{
    // The projection is compared by version number, which saves comparing sixteen floats for each
    // command.
    if (_first && _projectionVersion == projectionVersion && _alphaThreshold == alphaThreshold && extend(cmd))
        return;
    const auto& world = cmd->getWorldGeometry();
    if (world.frame == _frame) {
        startStored(cmd, cmd->getMaterialID(), world, projection, projectionVersion, alphaThreshold);
        return;
    }
    // An empty command returns before the flush, so it does not break the run in progress.
    const auto& tri = cmd->getTriangles();
    if (tri.vertCount <= 0 || !tri.verts || tri.indexCount <= 0 || !tri.indices)
        return;
    // The open run is drawn with the members set below, so it has to go out before they change.
    flush();
    _first = cmd;
    _material = cmd->getMaterialID();
    // Copied because the run is drawn later, when the caller's matrix may have changed.
    std::memcpy(_projection, projection, sizeof _projection);
    _projectionVersion = projectionVersion;
    _alphaThreshold = alphaThreshold;
    _fromFrame = false;
    // The result needs no check: flush() has set _vertCount to 0, and appendOwn() refuses only
    // when vertices are already there.
    appendOwn(cmd);
}

void TrianglesBatch::addStored(const TrianglesCommand* first, uint64_t material,
                               const TrianglesCommand::WorldGeometry& world, const float* projection,
                               uint64_t projectionVersion, float alphaThreshold)
{
    if (_first && _projectionVersion == projectionVersion && _alphaThreshold == alphaThreshold &&
        extendStored(material, world))
        return;
    startStored(first, material, world, projection, projectionVersion, alphaThreshold);
}

// Opens a run that refers to a range of the store and copies no geometry. The first command is
// kept by pointer to set up the material in flush(), so it must live until then.
void TrianglesBatch::startStored(const TrianglesCommand* first, uint64_t material,
                                 const TrianglesCommand::WorldGeometry& world, const float* projection,
                                 uint64_t projectionVersion, float alphaThreshold)
{
    flush();
    _first = first;
    _material = material;
    std::memcpy(_projection, projection, sizeof _projection);
    _projectionVersion = projectionVersion;
    _alphaThreshold = alphaThreshold;
    _fromFrame = true;
    _gathered = false;
    _segment = world.segment;
    _indexFirst = world.firstIndex;
    _indexCount = world.indexCount;
    _vertCount = world.vertCount;
    // The index position where a command directly following this one would start: first index 12
    // with 6 indices gives 18. Such a command can lengthen the range without copying.
    _nextIndex = _indexFirst + _indexCount;
}

bool TrianglesBatch::appendOwn(const TrianglesCommand* cmd)
{
    const auto& tri = cmd->getTriangles();
    if (tri.vertCount <= 0 || !tri.verts || tri.indexCount <= 0 || !tri.indices)
        return true; // nothing to draw, and nothing that breaks the run
    const auto vertCount = static_cast<size_t>(tri.vertCount);
    const auto indexCount = static_cast<size_t>(tri.indexCount);
    const size_t base = _vertCount;
    // Keeps a joined run within 65535 vertices: 65531 + 4 still fits, 65532 + 4 is refused. The
    // first command of a run is exempt, as refusing it would leave it undrawn.
    if (base != 0 && base + vertCount > kSegmentVertices - 1)
        return false;
    toWorld(tri.verts, vertCount, cmd->getModelView().m, room(_verts, base, vertCount));
    _vertCount = base + vertCount;
    rebase(tri.indices, indexCount, base, vertCount, room(_indices, _indexCount, indexCount));
    _indexCount += indexCount;
    return true;
}

void TrianglesBatch::flush()
{
    if (!_first)
        return;
    // Without a context the drawing and the counters are skipped, but the run is still closed
    // below.
    if (_indexCount != 0 && Texture2D::isGLContextAvailable()) {
        _first->useMaterial(_projection, _alphaThreshold);
        // Unbinds the texture an earlier run may have left, so that an untextured run does not
        // keep it.
        if (!_first->getTexture()) {
            GL::bindTexture2D(0);
        }
        // The attribute and index pointers below are addresses in client memory. With a buffer
        // bound, GL would take them as offsets into it.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        // Starting at the segment's first vertex is what lets 16-bit indices serve a store larger
        // than 65536 vertices.
        const V3F_C4B_T2F* verts = _fromFrame ? _frameVerts.data() + _segment : _verts.data();
        const unsigned short* indices = _fromFrame && !_gathered ? _frameIndices.data() + _indexFirst : _indices.data();
        const auto* base = reinterpret_cast<const unsigned char*>(verts);
        const GLsizei stride = sizeof(V3F_C4B_T2F);
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                              base + offsetof(V3F_C4B_T2F, vertices));
        // Normalised, so a colour byte of 255 reaches the shader as 1.0.
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              base + offsetof(V3F_C4B_T2F, colors));
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                              base + offsetof(V3F_C4B_T2F, texCoords));
        // GL is done with client arrays when this call returns, so the run's arrays can be
        // overwritten by the next one.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(_indexCount), GL_UNSIGNED_SHORT, indices);
        ++_drawCalls;
        _drawnVertices += static_cast<unsigned>(_vertCount);
    }
    // Only the counts go back to zero; the vectors keep their size and are reused by later runs.
    _vertCount = 0;
    _indexCount = 0;
    _first = nullptr;
    _fromFrame = false;
    _gathered = false;
    _nextIndex = kNoIndex;
}

} // namespace cocos2d
