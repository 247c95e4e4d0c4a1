#include "renderer/CCRenderer.h"

#include <algorithm>
#include <cmath>

#include "base/CCDirector.h"
#include "renderer/CCCustomCommand.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCGroupCommand.h"
#include "renderer/CCRenderState.h"
#include "renderer/CCRendererSeams.h"

namespace cocos2d {

std::function<void(const RenderCommand& command)>& seam::renderObserver()
{
    static std::function<void(const RenderCommand& command)> s_observer;
    return s_observer;
}

ssize_t RenderQueue::size() const
{
    size_t total = 0;
    for (const auto& q : _commands)
        total += q.size();
    return static_cast<ssize_t>(total);
}

void RenderQueue::openRun(TrianglesCommand* command, uint64_t material, uint32_t entry)
{
    closeRun();
    const auto& world = command->getWorldGeometry();
    if (world.frame == 0) // not in the store: drawn on its own
        return;
    _open = {command, material, entry, 1, world, _stretch};
    _openNextIndex = world.firstIndex + world.indexCount;
}

void RenderQueue::sort()
{
    // Sorted as the frame is drawn: the zero part is whole, and so is its last run.
    closeRun();
    auto byZ = [](const RenderCommand* a, const RenderCommand* b) { return a->getGlobalOrder() < b->getGlobalOrder(); };
    std::stable_sort(_commands[GLOBALZ_NEG].begin(), _commands[GLOBALZ_NEG].end(), byZ);
    std::stable_sort(_commands[GLOBALZ_POS].begin(), _commands[GLOBALZ_POS].end(), byZ);
    // Farthest first, so transparent 3D blends correctly.
    std::stable_sort(_commands[TRANSPARENT_3D].begin(), _commands[TRANSPARENT_3D].end(),
                     [](const RenderCommand* a, const RenderCommand* b) { return a->getDepth() > b->getDepth(); });
}

RenderCommand* RenderQueue::operator[](ssize_t index) const
{
    size_t i = static_cast<size_t>(index);
    for (const auto& q : _commands) {
        if (i < q.size())
            return q[i];
        i -= q.size();
    }
    return nullptr;
}

void RenderQueue::clear()
{
    for (auto& q : _commands)
        q.clear();
    _runs.clear();
    _open.count = 0;
    _openNextIndex = kNoRun;
    _stretch = 0;
}

void RenderQueue::realloc(size_t reserveSize)
{
    for (auto& q : _commands) {
        q = std::vector<RenderCommand*>();
        q.reserve(reserveSize);
    }
    _runs = std::vector<StoredRun>();
    _open.count = 0;
    _openNextIndex = kNoRun;
    _stretch = 0;
}

namespace {
// The render pass reads each command's type and, for a triangle command, its material and place in
// the frame's store, the 28 bytes that follow the base command. The visit that queued the command
// has left it out of cache by now, so they are asked for a few commands ahead.
constexpr size_t kPrefetchAhead = 8;

inline void prefetchForRender(const RenderCommand* command)
{
    const char* p = reinterpret_cast<const char*>(command);
    __builtin_prefetch(p);
    __builtin_prefetch(p + sizeof(RenderCommand) + 14);
}
} // namespace

Renderer::Renderer()
{
    _groupCommandManager = new (std::nothrow) GroupCommandManager();
    _commandGroupStack.push(0);
    _renderGroups.emplace_back();
    _renderGroups[0].realloc(256);
    updateCurrentQueue();
}

void Renderer::updateCurrentQueue()
{
    const int top = _commandGroupStack.top();
    _currentQueue = top >= 0 && static_cast<size_t>(top) < _renderGroups.size()
        ? &_renderGroups[static_cast<size_t>(top)]
        : nullptr;
}

Renderer::~Renderer()
{
    _renderGroups.clear();
    _groupCommandManager->release();
}

void Renderer::pushGroup(int renderQueueID)
{
    CCASSERT(!_isRendering, "cannot change the render group while rendering");
    _commandGroupStack.push(renderQueueID);
    updateCurrentQueue();
}

void Renderer::popGroup()
{
    CCASSERT(!_isRendering, "cannot change the render group while rendering");
    // The root queue stays; an unbalanced pop is ignored.
    if (_commandGroupStack.size() > 1)
        _commandGroupStack.pop();
    updateCurrentQueue();
}

int Renderer::createRenderQueue()
{
    _renderGroups.emplace_back();
    updateCurrentQueue(); // the queues may have moved
    return static_cast<int>(_renderGroups.size()) - 1;
}

void Renderer::processRenderCommand(RenderCommand* command, const Observer& observer)
{
    switch (command->getType()) {
    case RenderCommand::Type::GROUP_COMMAND: {
        flush();
        const int queueID = static_cast<GroupCommand*>(command)->getRenderQueueID();
        if (queueID >= 0 && static_cast<size_t>(queueID) < _renderGroups.size())
            visitRenderQueue(_renderGroups[static_cast<size_t>(queueID)], observer);
        break;
    }
    case RenderCommand::Type::CUSTOM_COMMAND:
        flush();
        if (observer)
            observer(*command);
        static_cast<CustomCommand*>(command)->execute();
        break;
    default:
        // Triangles and quads never come here: visitRenderQueue hands them to the batch. Other
        // types are not drawn by this renderer.
        if (observer)
            observer(*command);
        break;
    }
}

void Renderer::drawCommand(RenderCommand* command, const Observer& observer)
{
    // Triangles and quads, nearly every command of a frame, straight to the batch.
    if (isTriangles(command)) {
        if (observer)
            observer(*command);
        drawTriangles(static_cast<TrianglesCommand*>(command));
    } else {
        processRenderCommand(command, observer);
    }
}

bool Renderer::drawStoredRun(const RenderQueue::StoredRun& run, const std::vector<RenderCommand*>& commands,
                             const Observer& observer)
{
    // A first command made again since (or queued again elsewhere) no longer holds the run's
    // material or place; the others are drawn as they were queued, which is what the store holds.
    const auto& world = run.first->getWorldGeometry();
    if (world.frame != run.world.frame || world.frame != _batch.frame() || world.segment != run.world.segment ||
        world.firstIndex != run.world.firstIndex || run.first->getMaterialID() != run.material)
        return false;
    if (observer)
        for (uint32_t k = 0; k < run.count; ++k)
            observer(*commands[run.firstEntry + k]);
    if (!_batch.extendStored(run.material, run.world))
        startStoredRun(run);
    return true;
}

namespace {
// A quad of the frame's store worth looking at as an occluder: its corners in world space.
struct WorldRect {
    float x0, y0, x1, y1;
};

// Whether the quad `command` was queued as (`stored`, its four vertices in world space) draws an
// opaque axis-aligned rectangle in the plane z = 0, large enough to be worth the look.
bool opaqueRectOf(const TrianglesCommand* command, const V3F_C4B_T2F* stored, WorldRect* rect)
{
    constexpr float kMinArea = 64 * 64;
    if (command->getType() != RenderCommand::Type::QUAD_COMMAND || !command->mayOcclude() || !stored)
        return false;
    float x0 = stored[0].vertices.x, x1 = x0, y0 = stored[0].vertices.y, y1 = y0;
    float s0 = stored[0].texCoords.u, s1 = s0, t0 = stored[0].texCoords.v, t1 = t0;
    for (int i = 0; i < 4; ++i) {
        const V3F_C4B_T2F& v = stored[i];
        if (v.colors.a != 255 || v.vertices.z != 0)
            return false;
        x0 = std::min(x0, v.vertices.x);
        x1 = std::max(x1, v.vertices.x);
        y0 = std::min(y0, v.vertices.y);
        y1 = std::max(y1, v.vertices.y);
        s0 = std::min(s0, v.texCoords.u);
        s1 = std::max(s1, v.texCoords.u);
        t0 = std::min(t0, v.texCoords.v);
        t1 = std::max(t1, v.texCoords.v);
    }
    for (int i = 0; i < 4; ++i)
        if ((stored[i].vertices.x != x0 && stored[i].vertices.x != x1) ||
            (stored[i].vertices.y != y0 && stored[i].vertices.y != y1))
            return false; // turned: not the rectangle its corners span
    if (!((x1 - x0) * (y1 - y0) >= kMinArea) || !command->getTexture()->isOpaqueIn(s0, t0, s1, t1))
        return false;
    *rect = {x0, y0, x1, y1};
    return true;
}

// Pixel rectangles, half-open: [x0, x1) x [y0, y1).
struct PixelRect {
    int x0, y0, x1, y1;
};

// What of `rects` lies outside `cut`, in at most four pieces a rectangle; false when there would
// be more than `most`.
bool subtract(std::vector<PixelRect>& rects, const PixelRect& cut, size_t most)
{
    std::vector<PixelRect> out;
    for (const PixelRect& r : rects) {
        if (cut.x1 <= r.x0 || cut.x0 >= r.x1 || cut.y1 <= r.y0 || cut.y0 >= r.y1) {
            out.push_back(r);
            continue;
        }
        if (r.y0 < cut.y0)
            out.push_back({r.x0, r.y0, r.x1, cut.y0});
        if (cut.y1 < r.y1)
            out.push_back({r.x0, cut.y1, r.x1, r.y1});
        const int y0 = std::max(r.y0, cut.y0), y1 = std::min(r.y1, cut.y1);
        if (r.x0 < cut.x0)
            out.push_back({r.x0, y0, cut.x0, y1});
        if (cut.x1 < r.x1)
            out.push_back({cut.x1, y0, r.x1, y1});
    }
    if (out.size() > most)
        return false;
    rects = std::move(out);
    return true;
}
} // namespace

uint32_t Renderer::coveredFrom(const RenderQueue& queue, size_t runIndex) const
{
    const auto& runs = queue.getStoredRuns();
    const uint32_t stretch = runs[runIndex].stretch;
    size_t end = runIndex;
    bool any = false;
    for (; end < runs.size() && runs[end].stretch == stretch; ++end)
        any = any || TrianglesCommand::mayOcclude(runs[end].material);
    // Nothing is hidden from a depth or alpha test, or where nothing is drawn.
    if (!any || _isDepthTestFor2D || renderer::alphaTestThreshold() >= 0 || !Texture2D::isGLContextAvailable())
        return 0;
    // The plane z = 0 goes to the window by a scale and a shift of each axis (a 2D projection, or
    // the default camera looking straight at it).
    const Mat4& p = Director::getInstance()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    if (p.m[1] != 0 || p.m[4] != 0 || p.m[3] != 0 || p.m[7] != 0 || !(p.m[15] > 0))
        return 0;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (viewport[2] <= 0 || viewport[3] <= 0)
        return 0;
    // The pixels whose centres a world span covers, with a little to spare at both ends.
    const auto pixels = [&](float a, float b, int axis) {
        const float scale = p.m[axis == 0 ? 0 : 5], shift = p.m[axis == 0 ? 12 : 13];
        const float origin = static_cast<float>(viewport[axis]), size = static_cast<float>(viewport[axis + 2]);
        float u = origin + (scale * a + shift) / p.m[15] * 0.5f * size + 0.5f * size;
        float w = origin + (scale * b + shift) / p.m[15] * 0.5f * size + 0.5f * size;
        if (u > w)
            std::swap(u, w);
        constexpr float kSpare = 1.0f / 64;
        const float first = std::ceil(u - 0.5f + kSpare), last = std::floor(w - 0.5f - kSpare);
        return std::pair<float, float>(std::max(first, -1e8f), std::min(last + 1, 1e8f));
    };
    // From the stretch's last opaque quad back: the first entry from which they cover it all.
    const auto& commands = queue.getSubQueue(RenderQueue::GLOBALZ_ZERO);
    std::vector<PixelRect> uncovered{{viewport[0], viewport[1], viewport[0] + viewport[2], viewport[1] + viewport[3]}};
    // A bound on the work, for scenes of very many opaque sprites: each look reads a quad of the
    // store, which the frame has just written.
    size_t looked = 0;
    constexpr size_t kMostLooks = 1024;
    for (size_t r = end; r-- > runIndex;) {
        const auto& run = runs[r];
        if (!TrianglesCommand::mayOcclude(run.material))
            continue;
        for (uint32_t k = run.count; k-- > 0;) {
            const uint32_t entry = run.firstEntry + k;
            const auto* command = static_cast<const TrianglesCommand*>(commands[entry]);
            WorldRect rect;
            if (++looked > kMostLooks)
                return 0;
            if (!opaqueRectOf(command, _batch.storedQuad(command, run.world), &rect))
                continue;
            const auto [x0, x1] = pixels(rect.x0, rect.x1, 0);
            const auto [y0, y1] = pixels(rect.y0, rect.y1, 1);
            if (!(x0 < x1 && y0 < y1))
                continue;
            const PixelRect cut{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1)};
            if (!subtract(uncovered, cut, 64))
                return 0;
            if (uncovered.empty())
                return entry;
        }
    }
    return 0;
}

void Renderer::visitRenderQueue(RenderQueue& queue, const Observer& observer)
{
    static const RenderQueue::QUEUE_GROUP order[] = {RenderQueue::GLOBALZ_NEG, RenderQueue::OPAQUE_3D,
                                                     RenderQueue::TRANSPARENT_3D, RenderQueue::GLOBALZ_ZERO,
                                                     RenderQueue::GLOBALZ_POS};
    for (auto group : order) {
        const auto& commands = queue.getSubQueue(group);
        if (group == RenderQueue::GLOBALZ_ZERO) {
            // Runs stand in for their commands; what lies between them goes one by one.
            size_t i = 0;
            uint32_t stretch = ~uint32_t(0), hiddenBefore = 0;
            for (const auto& run : queue.getStoredRuns()) {
                const size_t end = size_t(run.firstEntry) + run.count;
                if (run.firstEntry < i || end > commands.size())
                    break; // not the runs of these commands: the rest goes one by one
                for (; i < run.firstEntry; ++i)
                    drawCommand(commands[i], observer);
                // Looked at as the stretch begins, under the viewport and projection it draws with.
                if (run.stretch != stretch) {
                    stretch = run.stretch;
                    hiddenBefore = coveredFrom(queue, static_cast<size_t>(&run - queue.getStoredRuns().data()));
                }
                if (end <= hiddenBefore) {
                    // Drawn over by opaque quads of its stretch: its pixels would not be seen.
                    if (observer)
                        for (; i < end; ++i)
                            observer(*commands[i]);
                } else if (!drawStoredRun(run, commands, observer)) {
                    for (; i < end; ++i)
                        drawCommand(commands[i], observer);
                }
                i = end;
            }
            for (; i < commands.size(); ++i)
                drawCommand(commands[i], observer);
        } else {
            for (size_t i = 0; i < commands.size(); ++i) {
                if (i + kPrefetchAhead < commands.size())
                    prefetchForRender(commands[i + kPrefetchAhead]);
                drawCommand(commands[i], observer);
            }
        }
        flush();
    }
}

void Renderer::render()
{
    _isRendering = true;
    for (auto& queue : _renderGroups)
        queue.sort();
    visitRenderQueue(_renderGroups[0], seam::renderObserver());
    flush();
    clean();
    _isRendering = false;
}

void Renderer::clean()
{
    for (auto& queue : _renderGroups)
        queue.clear();
    endBackendFrame();
}

bool Renderer::checkVisibility(const Mat4& transform, const Size& size)
{
    Director* director = Director::getInstance();
    Rect visibleRect(director->getVisibleOrigin(), director->getVisibleSize());
    const float hSizeX = size.width / 2, hSizeY = size.height / 2;
    Vec3 center(hSizeX, hSizeY, 0);
    transform.transformPoint(&center);
    const float wshw = std::max(std::fabs(hSizeX * transform.m[0] + hSizeY * transform.m[4]),
                                std::fabs(hSizeX * transform.m[0] - hSizeY * transform.m[4]));
    const float wshh = std::max(std::fabs(hSizeX * transform.m[1] + hSizeY * transform.m[5]),
                                std::fabs(hSizeX * transform.m[1] - hSizeY * transform.m[5]));
    visibleRect.origin.x -= wshw;
    visibleRect.origin.y -= wshh;
    visibleRect.size.width += wshw * 2;
    visibleRect.size.height += wshh * 2;
    return visibleRect.containsPoint(Vec2(center.x, center.y));
}

} // namespace cocos2d
