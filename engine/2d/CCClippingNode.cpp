/*
 * Clips a subtree with the stencil buffer. visit only queues work: a setup callback, the stencil's
 * own drawing, a switch callback, the children, then a teardown callback; the GL state changes
 * when the renderer runs them in that order. The shared g_layer rises in setup and falls in
 * teardown, so nested clippers each take their own bit. The stencil is held apart from the child
 * list, so enter and exit calls are passed on to it by hand.
 */
#include "2d/CCClippingNode.h"

#include "base/CCConsole.h"
#include "renderer/CCGL.h"
#include "renderer/CCRenderState.h"
#include "renderer/CCRenderer.h"
#include "renderer/CCTexture2D.h"
#include "renderer/ccGLStateCache.h"

namespace cocos2d {

namespace {
int g_layer = -1; // stencil bit in use by the innermost clipper being drawn
constexpr int kStencilBits = 8;
} // namespace

ClippingNode* ClippingNode::create()
{
    auto* node = new (std::nothrow) ClippingNode();
    return cocos2d::detail::finishCreate(node, node && node->init());
}

ClippingNode* ClippingNode::create(Node* stencil)
{
    auto* node = new (std::nothrow) ClippingNode();
    return cocos2d::detail::finishCreate(node, node && node->init(stencil));
}

bool ClippingNode::init() { return init(nullptr); }

bool ClippingNode::init(Node* stencil)
{
    if (!Node::init())
        return false;
    setStencil(stencil);
    _alphaThreshold = 1.f;
    _inverted = false;
    return true;
}

ClippingNode::~ClippingNode()
{
    if (_stencil) {
        if (_stencil->isRunning()) {
            _stencil->onExitTransitionDidStart();
            _stencil->onExit();
        }
        _stencil->release();
    }
}

void ClippingNode::setStencil(Node* stencil)
{
    if (stencil == _stencil)
        return;
    CC_SAFE_RETAIN(stencil);
    if (_stencil && _stencil->isRunning()) {
        _stencil->onExitTransitionDidStart();
        _stencil->onExit();
    }
    CC_SAFE_RELEASE(_stencil);
    _stencil = stencil;
    // A stencil set on a running node has missed onEnter, so it is brought up to the running state
    // here.
    if (_stencil && isRunning()) {
        _stencil->onEnter();
        _stencil->onEnterTransitionDidFinish();
    }
}

bool ClippingNode::hasContent() const { return !getChildren().empty(); }

void ClippingNode::onEnter()
{
    Node::onEnter();
    if (_stencil)
        _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish()
{
    Node::onEnterTransitionDidFinish();
    if (_stencil)
        _stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart()
{
    if (_stencil)
        _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit()
{
    if (_stencil)
        _stencil->onExit();
    Node::onExit();
}

void ClippingNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!isVisible() || !hasContent())
        return;
    if (!_stencil) {
        Node::visit(renderer, parentTransform, parentFlags);
        return;
    }
    // The stencil is placed as a child would be, so this node's transform is worked in;
    // Node::visit below takes the parent's and applies this node's itself.
    Mat4 transform = parentTransform * getNodeToParentTransform();

    _groupCommand.init(getGlobalZOrder());
    renderer->addCommand(&_groupCommand);
    renderer->pushGroup(_groupCommand.getRenderQueueID());

    _beforeVisitCmd.init(getGlobalZOrder());
    _beforeVisitCmd.func = [this] { onBeforeVisit(); };
    renderer->addCommand(&_beforeVisitCmd);
    renderer->beginStencilVisit();
    _stencil->visit(renderer, transform, parentFlags | FLAGS_TRANSFORM_DIRTY);
    renderer->endStencilVisit();
    _afterDrawStencilCmd.init(getGlobalZOrder());
    _afterDrawStencilCmd.func = [this] { onAfterDrawStencil(); };
    renderer->addCommand(&_afterDrawStencilCmd);

    Node::visit(renderer, parentTransform, parentFlags);

    _afterVisitCmd.init(getGlobalZOrder());
    _afterVisitCmd.func = [this] { onAfterVisit(); };
    renderer->addCommand(&_afterVisitCmd);
    renderer->popGroup();
}

void ClippingNode::onBeforeVisit()
{
    // The counter moves before any early return, because onAfterVisit lowers it unconditionally.
    // _layer keeps the value for the two later callbacks.
    _layer = ++g_layer;
    if (!Texture2D::isGLContextAvailable())
        return;
    if (_layer >= kStencilBits) {
        log("ClippingNode: more than %d nested clipping nodes; the extra ones do not clip", kStencilBits);
        return;
    }
    GLuint maskLayer = 1u << _layer;
    glEnable(GL_STENCIL_TEST);
    // The write mask confines glClear to this layer's bit, so the parents' bits survive. Layer 2
    // gives mask 4: the clear sets bit 2 to 0, or to 1 when inverted.
    glStencilMask(maskLayer);
    glClearStencil(_inverted ? 0xFF : 0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glClearStencil(0);
    // GL_NEVER fails every fragment, so the first stencil op applies each time: it sets the bit,
    // or zeroes it when inverted.
    glStencilFunc(GL_NEVER, static_cast<GLint>(maskLayer), maskLayer);
    glStencilOp(_inverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    _previousThreshold = renderer::alphaTestThreshold();
    if (_alphaThreshold < 1.f)
        renderer::setAlphaTestThreshold(_alphaThreshold);
}

void ClippingNode::onAfterDrawStencil()
{
    if (!Texture2D::isGLContextAvailable() || _layer >= kStencilBits)
        return;
    GLuint maskLayer = 1u << _layer;
    // Children must pass this layer and all outer ones: at layer 2 the mask is 4 | 3 = 7, so bits
    // 0, 1 and 2 must all be set.
    GLuint maskLayerLE = maskLayer | (maskLayer - 1);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0);
    glStencilFunc(GL_EQUAL, static_cast<GLint>(maskLayerLE), maskLayerLE);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    renderer::setAlphaTestThreshold(_previousThreshold);
}

void ClippingNode::onAfterVisit()
{
    --g_layer;
    if (!Texture2D::isGLContextAvailable() || _layer >= kStencilBits)
        return;
    if (g_layer < 0) {
        glDisable(GL_STENCIL_TEST);
        glStencilMask(0xFF);
    } else {
        // Back to the parent's test: leaving layer 2, g_layer is 1, parent is 2 and the mask is 3.
        // Stencil writes are already off and the ops already keep, from onAfterDrawStencil.
        GLuint parent = 1u << g_layer;
        GLuint parentLE = parent | (parent - 1);
        glStencilFunc(GL_EQUAL, static_cast<GLint>(parentLE), parentLE);
    }
}

} // namespace cocos2d
