#pragma once
#include <cstdint>

#include "math/Mat4.h"

namespace cocos2d {

// A unit of drawing queued by Node::draw and executed by Renderer::render.
class RenderCommand {
public:
    enum class Type {
        UNKNOWN_COMMAND,
        QUAD_COMMAND,
        CUSTOM_COMMAND,
        BATCH_COMMAND,
        GROUP_COMMAND,
        MESH_COMMAND,
        PRIMITIVE_COMMAND,
        TRIANGLES_COMMAND
    };

    // Inline: every moved node's command is made again each frame.
    void init(float globalZOrder, const Mat4& modelViewTransform, uint32_t flags)
    {
        _globalOrder = globalZOrder;
        _mv = modelViewTransform;
        _is3D = (flags & kRenderAs3D) != 0;
        _depth = _is3D ? modelViewTransform.m[14] : 0;
    }

    float getGlobalOrder() const { return _globalOrder; }
    Type getType() const { return _type; }
    bool isTransparent() const { return _isTransparent; }
    void setTransparent(bool isTransparent) { _isTransparent = isTransparent; }
    bool isSkipBatching() const { return _skipBatching; }
    void setSkipBatching(bool value) { _skipBatching = value; }
    bool is3D() const { return _is3D; }
    void set3D(bool value) { _is3D = value; }
    float getDepth() const { return _depth; }
    const Mat4& getModelView() const { return _mv; }

protected:
    // Node::FLAGS_RENDER_AS_3D; the renderer sits below the scene graph and cannot name Node.
    static constexpr uint32_t kRenderAs3D = 1 << 3;

    RenderCommand() = default;
    virtual ~RenderCommand() = default;

    Type _type = Type::UNKNOWN_COMMAND;
    float _globalOrder = 0.0f;
    bool _isTransparent = true;
    bool _skipBatching = false;
    bool _is3D = false;
    float _depth = 0.0f;
    Mat4 _mv;
};

} // namespace cocos2d
