#pragma once
#include <functional>
#include <stack>
#include <sys/types.h>
#include <vector>

#include "base/CCPlatformMacros.h"
#include "base/ccTypes.h"
#include "math/Mat4.h"
#include "renderer/CCRenderCommand.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTrianglesBatch.h"
#include "renderer/CCTrianglesCommand.h"

namespace cocos2d {

class GroupCommandManager;

// Commands of one render queue, split by global z: negative, 3D opaque, 3D transparent, zero,
// positive. Negative and positive are sorted by global z keeping insertion order for ties; the
// zero part keeps insertion (visit) order.
class RenderQueue {
public:
    enum QUEUE_GROUP {
        GLOBALZ_NEG = 0,
        OPAQUE_3D = 1,
        TRANSPARENT_3D = 2,
        GLOBALZ_ZERO = 3,
        GLOBALZ_POS = 4,
        QUEUE_COUNT = 5
    };

    RenderQueue() = default;
    void push_back(RenderCommand* command)
    {
        const float z = command->getGlobalOrder();
        if (z < 0) {
            _commands[GLOBALZ_NEG].push_back(command);
        } else if (z > 0) {
            _commands[GLOBALZ_POS].push_back(command);
        } else if (command->is3D()) {
            _commands[command->isTransparent() ? TRANSPARENT_3D : OPAQUE_3D].push_back(command);
        } else {
            closeRun();
            ++_stretch;
            _commands[GLOBALZ_ZERO].push_back(command);
        }
    }
    // Consecutive entries of the zero part that the batch queued one after another into its
    // store in one material: the render pass draws each as a whole, from the store, without
    // reading its commands again. `world` spans the run's indices and vertices.
    struct StoredRun {
        const TrianglesCommand* first;
        uint64_t material;
        uint32_t firstEntry;
        uint32_t count;
        TrianglesCommand::WorldGeometry world;
        uint32_t stretch; // which stretch of the zero part it is in
    };
    // The zero part's stretches are what lies between its other commands, which may change the
    // viewport, the projection or the clipping: within one, opaque quads that cover the viewport
    // hide what the stretch drew before them.
    // A triangle command the batch has just queued: as push_back, and in the zero part it extends
    // the open run or opens one. Inline: nearly every command of a frame comes through here.
    void pushTriangles(TrianglesCommand* command)
    {
        if (command->getGlobalOrder() != 0 || command->is3D()) {
            push_back(command);
            return;
        }
        auto& zero = _commands[GLOBALZ_ZERO];
        const auto entry = static_cast<uint32_t>(zero.size());
        zero.push_back(command);
        const auto& world = command->getWorldGeometry();
        const uint64_t material = command->getMaterialID();
        // The open run's next stretch of the store: the entry follows it (anything else put in
        // the zero part closes the run).
        if (world.firstIndex == _openNextIndex && world.frame == _open.world.frame &&
            world.segment == _open.world.segment && material == _open.material) {
            ++_open.count;
            _open.world.indexCount += world.indexCount;
            _open.world.vertCount += world.vertCount;
            _openNextIndex += world.indexCount;
            return;
        }
        openRun(command, material, entry);
    }
    // Whole once the queue is sorted.
    const std::vector<StoredRun>& getStoredRuns() const { return _runs; }
    ssize_t size() const;
    void sort();
    RenderCommand* operator[](ssize_t index) const;
    void clear();
    void realloc(size_t reserveSize);
    std::vector<RenderCommand*>& getSubQueue(QUEUE_GROUP group) { return _commands[group]; }
    const std::vector<RenderCommand*>& getSubQueue(QUEUE_GROUP group) const { return _commands[group]; }
    ssize_t getSubQueueSize(QUEUE_GROUP group) const { return static_cast<ssize_t>(_commands[group].size()); }
    void saveRenderState() { }
    void restoreRenderState() { }

protected:
    static constexpr uint32_t kNoRun = ~uint32_t(0); // no stored index: nothing extends it
    [[gnu::noinline]] void openRun(TrianglesCommand* command, uint64_t material, uint32_t entry);
    // Closes the open run: the runs are whole from here until the next command.
    void closeRun()
    {
        if (_open.count != 0)
            _runs.push_back(_open);
        _open.count = 0;
        _openNextIndex = kNoRun;
    }

    std::vector<RenderCommand*> _commands[QUEUE_COUNT];
    // The closed runs in entry order, and the open one (none while its count is 0) with the
    // stored index the next command must start at to extend it.
    std::vector<StoredRun> _runs;
    StoredRun _open{};
    uint32_t _openNextIndex = kNoRun;
    uint32_t _stretch = 0;
};

// Collects the frame's commands during the visit and executes them in order in render().
// Group and custom commands are handled here; every other command type goes to the backend
// (CCRendererBackend.cpp), which may batch consecutive commands until flush().
class Renderer {
public:
    static const int VBO_SIZE = 65536;
    static const int INDEX_VBO_SIZE = VBO_SIZE * 6 / 4;
    static const int BATCH_TRIAGCOMMAND_RESERVED_SIZE = 64;
    static const int MATERIAL_ID_DO_NOT_BATCH = 0;

    Renderer();
    ~Renderer();

    void initGLView();

    void addCommand(RenderCommand* command, int renderQueue)
    {
        if (renderQueue >= 0 && static_cast<size_t>(renderQueue) < _renderGroups.size())
            addCommandTo(command, _renderGroups[static_cast<size_t>(renderQueue)]);
    }
    // Inline: every node's draw queues its command here, into the queue of the group on top (none
    // while that group names no queue).
    void addCommand(RenderCommand* command)
    {
        if (_currentQueue)
            addCommandTo(command, *_currentQueue);
    }
    void pushGroup(int renderQueueID);
    void popGroup();
    int createRenderQueue();

    void render();
    // Drops the queued commands (the nodes own them).
    void clean();
    // Clears the frame buffer (backend).
    void clear();

    void setClearColor(const Color4F& clearColor) { _clearColor = clearColor; }
    const Color4F& getClearColor() const { return _clearColor; }
    ssize_t getDrawnBatches() const { return _drawnBatches; }
    void addDrawnBatches(ssize_t number) { _drawnBatches += number; }
    ssize_t getDrawnVertices() const { return _drawnVertices; }
    void addDrawnVertices(ssize_t number) { _drawnVertices += number; }
    void clearDrawStats() { _drawnBatches = _drawnVertices = 0; }
    void setDepthTest(bool enable);
    // Whether a fragment of alpha 0 still leaves a mark where it is drawn (a depth value, or a
    // stencil bit: clipping nodes visit their stencils between begin and end), so that a node
    // which would only draw such fragments must still draw.
    bool clearFragmentsLeaveMarks() const { return _isDepthTestFor2D || _stencilVisits > 0; }
    void beginStencilVisit() { ++_stencilVisits; }
    void endStencilVisit() { --_stencilVisits; }

    GroupCommandManager* getGroupCommandManager() const { return _groupCommandManager; }
    // Whether a node of this size under this model-view can be on screen.
    bool checkVisibility(const Mat4& transform, const Size& size);
    bool isRendering() const { return _isRendering; }

protected:
    using Observer = std::function<void(const RenderCommand& command)>;
    void visitRenderQueue(RenderQueue& queue, const Observer& observer);
    // Draws one stored run of the zero part; false (nothing drawn) when its first command no
    // longer holds what it was queued with, and its commands are then drawn one by one.
    bool drawStoredRun(const RenderQueue::StoredRun& run, const std::vector<RenderCommand*>& commands,
                       const Observer& observer);
    void drawCommand(RenderCommand* command, const Observer& observer);
    void processRenderCommand(RenderCommand* command, const Observer& observer);

    // Backend hooks (CCRendererBackend.cpp): triangle and quad commands, which the backend batches,
    // and the point where batched work must be drawn (before a group or custom command, and at the
    // end).
    static bool isTriangles(const RenderCommand* command)
    {
        const auto type = command->getType();
        return type == RenderCommand::Type::QUAD_COMMAND || type == RenderCommand::Type::TRIANGLES_COMMAND;
    }
    // Most continue the pending run.
    void drawTriangles(const TrianglesCommand* command)
    {
        if (!_batch.extend(command))
            startRun(command);
    }
    void startRun(const TrianglesCommand* command);
    void flush();
    void startStoredRun(const RenderQueue::StoredRun& run);
    void addCommandTo(RenderCommand* command, RenderQueue& queue)
    {
        CCASSERT(!_isRendering, "cannot add a command while rendering");
        if (!command)
            return;
        if (isTriangles(command)) {
            auto* triangles = static_cast<TrianglesCommand*>(command);
            _batch.queue(triangles);
            queue.pushTriangles(triangles);
        } else {
            queue.push_back(command);
        }
    }
    void updateCurrentQueue();
    // The first entry of the zero part from which the opaque quads of the stretch that the run at
    // `runIndex` begins cover the viewport as it is now (0: they do not): the stretch's runs that
    // end before it are hidden.
    uint32_t coveredFrom(const RenderQueue& queue, size_t runIndex) const;
    // The end of the frame that drew the batch's commands.
    void endBackendFrame();

    TrianglesBatch _batch;
    std::stack<int, std::vector<int>> _commandGroupStack; // its top read for every command
    std::vector<RenderQueue> _renderGroups;
    RenderQueue* _currentQueue = nullptr; // the top group's, kept as the stack and queues change
    GroupCommandManager* _groupCommandManager = nullptr;
    Color4F _clearColor{0, 0, 0, 0};
    ssize_t _drawnBatches = 0;
    ssize_t _drawnVertices = 0;
    bool _isRendering = false;
    bool _isDepthTestFor2D = false;
    bool _glViewAssigned = false;
    int _stencilVisits = 0;
};

} // namespace cocos2d
