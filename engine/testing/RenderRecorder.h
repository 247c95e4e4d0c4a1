#pragma once
#include <functional>
#include <vector>

#include "renderer/CCRenderCommand.h"
#include "renderer/CCTrianglesCommand.h"

namespace cocos2d::testing {

// Called for every custom or drawing command as the renderer executes it, in draw order.
using RenderObserver = std::function<void(const RenderCommand& command)>;
void setRenderObserver(RenderObserver observer);

// Records the executed commands while it lives.
class RenderRecorder {
public:
    RenderRecorder()
    {
        setRenderObserver([this](const RenderCommand& c) { _commands.push_back(&c); });
    }
    ~RenderRecorder() { setRenderObserver(nullptr); }
    RenderRecorder(const RenderRecorder&) = delete;
    RenderRecorder& operator=(const RenderRecorder&) = delete;

    const std::vector<const RenderCommand*>& commands() const { return _commands; }
    // The recorded commands of a triangle type (quads, or other triangles), in draw order.
    std::vector<const TrianglesCommand*> trianglesOf(RenderCommand::Type type) const
    {
        std::vector<const TrianglesCommand*> found;
        for (const RenderCommand* command : _commands)
            if (command->getType() == type)
                found.push_back(static_cast<const TrianglesCommand*>(command));
        return found;
    }
    // The last of them drawn; null when none was.
    const TrianglesCommand* lastTrianglesOf(RenderCommand::Type type) const
    {
        const auto found = trianglesOf(type);
        return found.empty() ? nullptr : found.back();
    }
    void clear() { _commands.clear(); }

private:
    std::vector<const RenderCommand*> _commands;
};

} // namespace cocos2d::testing
