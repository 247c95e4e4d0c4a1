#include "renderer/CCRenderer.h"

#include <algorithm>
#include <cmath>

#include "base/CCDirector.h"
#include "renderer/CCCustomCommand.h"
#include "renderer/CCGroupCommand.h"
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
    _open = {command, material, entry, 1, world};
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
            for (const auto& run : queue.getStoredRuns()) {
                const size_t end = size_t(run.firstEntry) + run.count;
                if (run.firstEntry < i || end > commands.size())
                    break; // not the runs of these commands: the rest goes one by one
                for (; i < run.firstEntry; ++i)
                    drawCommand(commands[i], observer);
                if (!drawStoredRun(run, commands, observer))
                    for (; i < end; ++i)
                        drawCommand(commands[i], observer);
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
