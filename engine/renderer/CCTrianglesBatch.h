#pragma once
#include <cstdint>
#include <vector>

#include "base/ccTypes.h"
#include "renderer/CCTrianglesCommand.h"

namespace cocos2d {

// Collects consecutive triangle commands that share a material, transforms their vertices to
// world space and draws each run with one glDrawElements. Used by the Renderer.
//
// A command queued with queue() is transformed then, while the node that queued it is still in
// cache, into the frame's vertex and index store; a run of such commands is drawn straight from
// that store, its indices gathered only when something (a global order) reordered the commands.
// A command added without being queued is transformed when it is added.
class TrianglesBatch {
public:
    // The command's vertices and indices, read now, are the ones drawn this frame.
    void queue(TrianglesCommand* cmd);
    // The frame is drawn: the store is free for the next one.
    void endFrame();

    // Projection and alpha threshold in effect when the pending run is drawn; a run goes on while
    // the projection's version (Director::getProjectionVersion) stays the same.
    void add(const TrianglesCommand* cmd, const float* projection, uint64_t projectionVersion, float alphaThreshold);
    // add() for a command that continues the pending run; false (and nothing added) when the
    // command starts a run of its own. The caller vouches that the projection and alpha threshold
    // are still the run's: the Renderer flushes before anything that could change them (a custom
    // or group command), so it need not look them up for every command.
    bool extend(const TrianglesCommand* cmd)
    {
        if (extendInPlace(cmd->getMaterialID(), cmd->getWorldGeometry()))
            return true;
        return extendOther(cmd);
    }
    // The same for a stretch of this frame's store in one material, queued by commands one after
    // another (`world` spans them all), and add() for such a stretch, whose material is `first`'s.
    bool extendStored(uint64_t material, const TrianglesCommand::WorldGeometry& world)
    {
        return extendInPlace(material, world) || extendGathered(material, world);
    }
    void addStored(const TrianglesCommand* first, uint64_t material, const TrianglesCommand::WorldGeometry& world,
                   const float* projection, uint64_t projectionVersion, float alphaThreshold);
    // The frame the store is filled for now: what queue() writes into commands' world geometry.
    uint32_t frame() const { return _frame; }
    // The world-space vertices a quad command was queued with in this frame's store, within the
    // stretch `within` of it (a stored run's); null when it is not there as one quad.
    const V3F_C4B_T2F* storedQuad(const TrianglesCommand* cmd, const TrianglesCommand::WorldGeometry& within) const
    {
        const auto& world = cmd->getWorldGeometry();
        if (world.frame != _frame || within.frame != _frame || world.segment != within.segment ||
            world.vertCount != 4 || world.indexCount != 6 || world.firstIndex < within.firstIndex ||
            world.firstIndex + 6 > within.firstIndex + within.indexCount || world.firstIndex + 6 > _frameIndexCount)
            return nullptr;
        // A quad's indices begin with its first vertex.
        const size_t first = world.segment + _frameIndices[world.firstIndex];
        return first + 4 <= _frameVertCount ? _frameVerts.data() + first : nullptr;
    }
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
    static constexpr size_t kNoIndex = ~size_t(0);
    static uint32_t nextFrame();
    // Inline for the usual case: the next stretch of the frame's store, in the run's material.
    bool extendInPlace(uint64_t material, const TrianglesCommand::WorldGeometry& world)
    {
        if (world.firstIndex == _nextIndex && world.frame == _frame && world.segment == _segment &&
            _material == material) {
            _indexCount += world.indexCount;
            _vertCount += world.vertCount;
            _nextIndex += world.indexCount;
            return true;
        }
        return false;
    }
    // A stretch of the store out of order within the run: its indices gathered.
    bool extendGathered(uint64_t material, const TrianglesCommand::WorldGeometry& world);
    bool extendOther(const TrianglesCommand* cmd);
    void startStored(const TrianglesCommand* first, uint64_t material, const TrianglesCommand::WorldGeometry& world,
                     const float* projection, uint64_t projectionVersion, float alphaThreshold);
    bool appendOwn(const TrianglesCommand* cmd);
    [[gnu::noinline]] void queueOther(TrianglesCommand* cmd);

    // The pending run: its first command, how much it draws, and where its geometry is.
    const TrianglesCommand* _first = nullptr;
    uint64_t _material = 0;
    size_t _vertCount = 0;
    size_t _indexCount = 0;
    float _projection[16] = {};
    uint64_t _projectionVersion = 0;
    float _alphaThreshold = -1.f;
    // From the frame's store (only while there is a run): the segment its indices count from, and
    // the stretch of stored indices it is, until a command out of order makes it gather them into
    // _indices.
    bool _fromFrame = false;
    bool _gathered = false;
    size_t _segment = 0;
    size_t _indexFirst = 0;
    // Where the next command's indices must start in the store to extend the run in place; never
    // a stored index while the run is not drawn from the store in place.
    size_t _nextIndex = kNoIndex;
    // The run's own buffers. Storage only grows; the counts say how much of it is used, so
    // appending never constructs elements it then overwrites.
    std::vector<V3F_C4B_T2F> _verts;
    std::vector<unsigned short> _indices;

    // The frame's store.
    std::vector<V3F_C4B_T2F> _frameVerts;
    std::vector<unsigned short> _frameIndices;
    size_t _frameVertCount = 0;
    size_t _frameIndexCount = 0;
    size_t _frameSegment = 0;
    uint32_t _frame = nextFrame();

    unsigned _drawCalls = 0;
    unsigned _drawnVertices = 0;
};

} // namespace cocos2d
