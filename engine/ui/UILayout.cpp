/*
 * Paints, arranges and clips a container widget in two stages. Setters and child changes store
 * values, pass them to a background renderer if one exists, or mark work as dirty; visit() then
 * runs the pending layout and takes a plain, stencil or scissor path. The clipping paths queue
 * commands whose callbacks run later, when the renderer reaches them, and read state left in
 * members. The stencil path switches to the scissor commands when the box is upright on screen.
 * Before and after callbacks work in pairs: the second puts back the GL state the first changed.
 */
#include "ui/UILayout.h"

#include <algorithm>
#include <cmath>

#include "2d/CCClippingNode.h"
#include "2d/CCDrawNode.h"
#include "2d/CCLayer.h"
#include "base/CCDirector.h"
#include "base/ccUTF8.h"
#include "renderer/CCGL.h"
#include "renderer/CCRenderer.h"
#include "renderer/CCTexture2D.h"

namespace cocos2d::ui {

namespace {
// Negative, so that the background is drawn before children with a z order of zero or more.
const int kBackGroundColorRendererZ = -2;
} // namespace

// Borrows the clipping node's stencil passes, so that clipping layouts and clipping nodes nested
// in each other share the stencil bits.
class Layout::StencilClipper : public ClippingNode {
public:
    static StencilClipper* create()
    {
        // The nothrow form yields null when memory runs out, which is why ret is tested before
        // init() is called on it.
        auto* ret = new (std::nothrow) StencilClipper();
        return cocos2d::detail::finishCreate(ret, ret && ret->init());
    }
    // These wrappers open the base class's stencil steps to Layout and must run in this order:
    // before the stencil shape is drawn, after it, and after the content.
    void beforeStencil() { onBeforeVisit(); }
    void afterStencil() { onAfterDrawStencil(); }
    void afterContent() { onAfterVisit(); }
};

Layout::Layout() = default;

Layout::~Layout()
{
    // Both are kept alive by the retain in stencilClippingVisit() and are not children of the
    // layout, so they are released here. They stay null if that path never ran.
    CC_SAFE_RELEASE(_clippingStencil);
    CC_SAFE_RELEASE(_stencilClipper);
}

Layout* Layout::create()
{
    auto* ret = new (std::nothrow) Layout();
    return cocos2d::detail::finishCreate(ret, ret && ret->init());
}

bool Layout::init()
{
    if (!Widget::init())
        return false;
    ignoreContentAdaptWithSize(false);
    setContentSize(Size::ZERO);
    setAnchorPoint(Vec2::ZERO);
    return true;
}

std::string Layout::getDescription() const { return StringUtils::format("<Layout | Tag = %d>", _tag); }

void Layout::addChild(Node* child, int localZOrder, int tag)
{
    Widget::addChild(child, localZOrder, tag);
    // Marks the layout instead of arranging at once, so adding ten children before the next visit
    // costs one doLayout().
    _doLayoutDirty = true;
}

void Layout::addChild(Node* child, int localZOrder, const std::string& name)
{
    Widget::addChild(child, localZOrder, name);
    _doLayoutDirty = true;
}

void Layout::removeChild(Node* child, bool cleanup)
{
    Widget::removeChild(child, cleanup);
    _doLayoutDirty = true;
}

void Layout::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Layout::removeAllChildrenWithCleanup(bool cleanup)
{
    Widget::removeAllChildrenWithCleanup(cleanup);
    _doLayoutDirty = true;
}

void Layout::forceDoLayout()
{
    // Runs even when nothing is marked dirty. Clearing the flag afterwards keeps the next visit
    // from doing the same work again.
    doLayout();
    _doLayoutDirty = false;
}

void Layout::onSizeChanged()
{
    Widget::onSizeChanged();
    _doLayoutDirty = true;
    // The stencil shape is drawn from the content size, so it has to be rebuilt along with the
    // arrangement and the background.
    _clippingStencilDirty = true;
    updateBackGroundRendererSize();
}

void Layout::setClippingEnabled(bool enabled) { _clippingEnabled = enabled; }

void Layout::setClippingType(ClippingType type) { _clippingType = type; }

Rect Layout::getClippingRect()
{
    const Vec2 bottomLeft = convertToWorldSpace(Vec2::ZERO);
    const Vec2 topRight = convertToWorldSpace(Vec2(_contentSize.width, _contentSize.height));
    // A negative scale can swap the two corners, hence the min and max on each axis.
    float left = std::min(bottomLeft.x, topRight.x), right = std::max(bottomLeft.x, topRight.x);
    float bottom = std::min(bottomLeft.y, topRight.y), top = std::max(bottomLeft.y, topRight.y);
    for (Node* parent = getParent(); parent; parent = parent->getParent()) {
        auto* layout = dynamic_cast<Layout*>(parent);
        if (!layout || !layout->isClippingEnabled())
            continue;
        // The call recurses, so the nearest clipping ancestor already includes those further out
        // and the loop can stop there. With an own x range of 0 to 100 and an outer one of 40 to
        // 80, the result is 40 to 80.
        const Rect outer = layout->getClippingRect();
        left = std::max(left, outer.getMinX());
        right = std::min(right, outer.getMaxX());
        bottom = std::max(bottom, outer.getMinY());
        top = std::min(top, outer.getMaxY());
        break;
    }
    // Ranges that do not meet would give a negative size: 0 to 30 against 40 to 80 leaves left 40
    // and right 30, which becomes width 0.
    return Rect(left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom));
}

void Layout::setBackGroundColorType(BackGroundColorType type)
{
    if (_colorType == type)
        return;
    // The old renderer goes first, and _colorType is set before the add call, which reads it to
    // choose what to create.
    removeBackGroundColorRenderer();
    _colorType = type;
    addBackGroundColorRenderer();
}

void Layout::setBackGroundColor(const Color3B& color)
{
    // The value is kept even with no renderer present; addBackGroundColorRenderer() applies it
    // when one is made.
    _cColor = color;
    updateBackGroundRendererColor();
}

void Layout::setBackGroundColor(const Color3B& startColor, const Color3B& endColor)
{
    _gStartColor = startColor;
    _gEndColor = endColor;
    updateBackGroundRendererColor();
}

void Layout::setBackGroundColorOpacity(GLubyte opacity)
{
    _cOpacity = opacity;
    updateBackGroundRendererColor();
}

void Layout::setBackGroundColorVector(const Vec2& vector)
{
    _alongVector = vector;
    updateBackGroundRendererColor();
}

void Layout::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    // Returning before the layout step leaves the dirty flag set, so a hidden layout is arranged
    // on its first visible visit.
    if (!_visible)
        return;
    if (_doLayoutDirty) {
        // Must come before the children are visited, or they would be drawn at their old places
        // for this frame.
        doLayout();
        _doLayoutDirty = false;
    }
    if (_clippingEnabled && _clippingType == ClippingType::STENCIL)
        stencilClippingVisit(renderer, parentTransform, parentFlags);
    else if (_clippingEnabled)
        scissorClippingVisit(renderer, parentTransform, parentFlags);
    else
        ProtectedNode::visit(renderer, parentTransform, parentFlags);
}

void Layout::addBackGroundColorRenderer()
{
    switch (_colorType) {
    case BackGroundColorType::SOLID:
        _colorRender = LayerColor::create();
        if (!_colorRender)
            return;
        // Makes the position mean the lower left corner, so the layer covers the layout from its
        // origin.
        _colorRender->setIgnoreAnchorPointForPosition(true);
        _colorRender->setPosition(Vec2::ZERO);
        addProtectedChild(_colorRender, kBackGroundColorRendererZ, -1);
        break;
    case BackGroundColorType::GRADIENT:
        _gradientRender = LayerGradient::create();
        if (!_gradientRender)
            return;
        _gradientRender->setIgnoreAnchorPointForPosition(true);
        _gradientRender->setPosition(Vec2::ZERO);
        addProtectedChild(_gradientRender, kBackGroundColorRendererZ, -1);
        break;
    case BackGroundColorType::NONE: break;
    }
    // A new renderer knows nothing of the stored size and colours, so both are passed on here.
    // With type NONE the two calls find no renderer and do nothing.
    updateBackGroundRendererSize();
    updateBackGroundRendererColor();
}

void Layout::removeBackGroundColorRenderer()
{
    if (_colorRender) {
        removeProtectedChild(_colorRender, true);
        // The child list held the reference, so the pointer may be dangling after the removal and
        // must be cleared.
        _colorRender = nullptr;
    }
    if (_gradientRender) {
        removeProtectedChild(_gradientRender, true);
        _gradientRender = nullptr;
    }
}

void Layout::updateBackGroundRendererColor()
{
    if (_colorRender) {
        _colorRender->setColor(_cColor);
        _colorRender->setOpacity(_cOpacity);
    }
    if (_gradientRender) {
        _gradientRender->setStartColor(_gStartColor);
        _gradientRender->setEndColor(_gEndColor);
        _gradientRender->setVector(_alongVector);
        _gradientRender->setOpacity(_cOpacity);
    }
}

void Layout::updateBackGroundRendererSize()
{
    if (_colorRender)
        _colorRender->setContentSize(_contentSize);
    if (_gradientRender)
        _gradientRender->setContentSize(_contentSize);
}

// Whether the layout's box lands on the screen as a rectangle with the axes' edges: no rotation,
// skew or tilt out of the plane (a scale or a move keeps it one).
bool Layout::isUprightRectangle(const Mat4& modelView)
{
    // The matrix is column-major: m[1] and m[4] mix x and y, m[2] and m[6] tilt out of the plane,
    // m[3] and m[7] bring in perspective. A scale by 2 changes just m[0] and m[5] and passes; a
    // turn of 90 degrees makes m[1] equal 1 and takes the stencil path, although its edges are
    // still axis-aligned.
    const float* m = modelView.m;
    constexpr float kTolerance = 1e-5f;
    return std::fabs(m[1]) < kTolerance && std::fabs(m[4]) < kTolerance && std::fabs(m[2]) < kTolerance &&
        std::fabs(m[6]) < kTolerance && std::fabs(m[3]) < kTolerance && std::fabs(m[7]) < kTolerance;
}

void Layout::stencilClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_stencilClipper) {
        _stencilClipper = StencilClipper::create();
        CC_SAFE_RETAIN(_stencilClipper);
    }
    if (!_clippingStencil) {
        _clippingStencil = DrawNode::create();
        CC_SAFE_RETAIN(_clippingStencil);
        _clippingStencilDirty = true;
    }
    if (!_stencilClipper || !_clippingStencil) {
        // If either helper could not be made, the children are still drawn, but unclipped.
        ProtectedNode::visit(renderer, parentTransform, parentFlags);
        return;
    }
    if (_clippingStencilDirty) {
        _clippingStencil->clear();
        // The rectangle is in the layout's own coordinates, so moving or turning the layout does
        // not call for a redraw.
        _clippingStencil->drawSolidRect(Vec2::ZERO, Vec2(_contentSize.width, _contentSize.height), Color4F::WHITE);
        _clippingStencilDirty = false;
    }

    // Brings _modelViewTransform up to date, so it must precede the push, the upright test and the
    // stencil visit below.
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    _director->pushModelView(_modelViewTransform);

    _groupCommand.init(_globalZOrder);
    renderer->addCommand(&_groupCommand);
    // Commands added until popGroup() go to the group's own queue, which keeps the stencil steps
    // and the children together. Each way out from here must pop both the group and the matrix.
    renderer->pushGroup(_groupCommand.getRenderQueueID());

    // A stencil of an upright rectangle clips exactly as the scissor box does, without clearing and
    // drawing the stencil buffer (a pass over the frame each on software GL). The group stays, so
    // that what draws inside is ordered as with the stencil.
    if (isUprightRectangle(_modelViewTransform)) {
        visitChildrenInScissorBox(renderer, flags);
        renderer->popGroup();
        _director->popModelView();
        return;
    }

    _beforeVisitCmdStencil.init(_globalZOrder);
    // Runs when the renderer executes the queue, not now, so the layout must still exist then.
    _beforeVisitCmdStencil.func = [this] { _stencilClipper->beforeStencil(); };
    renderer->addCommand(&_beforeVisitCmdStencil);
    // The dirty flag forces a new transform. The stencil is not visited on frames that take the
    // scissor path, so it could otherwise keep an outdated one.
    _clippingStencil->visit(renderer, _modelViewTransform, flags | FLAGS_TRANSFORM_DIRTY);
    _afterDrawStencilCmd.init(_globalZOrder);
    _afterDrawStencilCmd.func = [this] { _stencilClipper->afterStencil(); };
    renderer->addCommand(&_afterDrawStencilCmd);

    visitChildrenInOrder(renderer, flags);

    _afterVisitCmdStencil.init(_globalZOrder);
    _afterVisitCmdStencil.func = [this] { _stencilClipper->afterContent(); };
    renderer->addCommand(&_afterVisitCmdStencil);
    renderer->popGroup();

    _director->popModelView();
}

void Layout::scissorClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    _director->pushModelView(_modelViewTransform);
    visitChildrenInScissorBox(renderer, flags);
    _director->popModelView();
}

void Layout::visitChildrenInScissorBox(Renderer* renderer, uint32_t flags)
{
    // The callbacks capture just the layout, so the transform they need is stored in a member for
    // them.
    _scissorTransform = _modelViewTransform;
    _beforeVisitCmdScissor.init(_globalZOrder);
    _beforeVisitCmdScissor.func = [this] { onBeforeVisitScissor(); };
    renderer->addCommand(&_beforeVisitCmdScissor);
    visitChildrenInOrder(renderer, flags);
    _afterVisitCmdScissor.init(_globalZOrder);
    _afterVisitCmdScissor.func = [this] { onAfterVisitScissor(); };
    renderer->addCommand(&_afterVisitCmdScissor);
}

// The box is worked out from the projection and viewport in force when the renderer gets here, so
// that a layout clips right on screen and inside a render texture alike.
void Layout::onBeforeVisitScissor()
{
    if (!Texture2D::isGLContextAvailable())
        return;
    const Mat4& projection = _director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    const Mat4 mvp = projection * _scissorTransform;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    const Vec2 corners[4] = {Vec2::ZERO, Vec2(_contentSize.width, 0), Vec2(0, _contentSize.height),
                             Vec2(_contentSize.width, _contentSize.height)};
    for (int k = 0; k < 4; ++k) {
        Vec4 clip = mvp * Vec4(corners[k].x, corners[k].y, 0.0f, 1.0f);
        // Avoids dividing by zero.
        const float w = clip.w != 0.0f ? clip.w : 1.0f;
        // Maps the range -1 to 1 onto viewport pixels: with a viewport starting at 0 and 800 wide,
        // 0.5 gives (0.5 + 1) * 0.5 * 800 = 600.
        const float x = viewport[0] + (clip.x / w + 1.0f) * 0.5f * static_cast<float>(viewport[2]);
        const float y = viewport[1] + (clip.y / w + 1.0f) * 0.5f * static_cast<float>(viewport[3]);
        // The first corner seeds the bounds; starting from 0 would stretch the box to the window's
        // origin. Taking all four corners gives the enclosing box when the layout is rotated.
        if (k == 0) {
            minX = maxX = x;
            minY = maxY = y;
        } else {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    // Edges are rounded rather than sizes, so two layouts meeting at 100.4 both get 100 and leave
    // no gap.
    GLint left = static_cast<GLint>(std::lround(minX));
    GLint bottom = static_cast<GLint>(std::lround(minY));
    GLint right = static_cast<GLint>(std::lround(maxX));
    GLint top = static_cast<GLint>(std::lround(maxY));

    // Saved before any change, since onAfterVisitScissor() decides from it whether to restore the
    // old box or switch the test off.
    _scissorOldState = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    if (_scissorOldState) {
        GLint box[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_SCISSOR_BOX, box);
        for (int k = 0; k < 4; ++k)
            _scissorOldBox[k] = box[k];
        // Inside another scissored area only the overlap shows.
        left = std::max(left, box[0]);
        bottom = std::max(bottom, box[1]);
        // GL stores a position and a size, so the right edge is their sum. An own range of 50 to
        // 300 inside a box at 100 with width 100 becomes 100 to 200.
        right = std::min(right, box[0] + box[2]);
        top = std::min(top, box[1] + box[3]);
    } else {
        glEnable(GL_SCISSOR_TEST);
    }
    // glScissor rejects negative sizes. Clamping to 0 makes areas that do not overlap show
    // nothing.
    glScissor(left, bottom, std::max(0, right - left), std::max(0, top - bottom));
}

void Layout::onAfterVisitScissor()
{
    if (!Texture2D::isGLContextAvailable())
        return;
    // Nested layouts finish in reverse order, so each one hands back the box its surrounding area
    // was using.
    if (_scissorOldState)
        glScissor(_scissorOldBox[0], _scissorOldBox[1], _scissorOldBox[2], _scissorOldBox[3]);
    else
        glDisable(GL_SCISSOR_TEST);
}

} // namespace cocos2d::ui
