#include "ui/UILayout.h"

#include <algorithm>

#include "base/ccUTF8.h"

namespace cocos2d::ui {

Layout::Layout() = default;

Layout::~Layout() = default;

Layout* Layout::create()
{
    auto* ret = new (std::nothrow) Layout();
    if (ret && ret->init()) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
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
    doLayout();
    _doLayoutDirty = false;
}

void Layout::onSizeChanged()
{
    Widget::onSizeChanged();
    _doLayoutDirty = true;
    updateBackGroundRendererSize();
}

void Layout::setClippingEnabled(bool enabled) { _clippingEnabled = enabled; }

void Layout::setClippingType(ClippingType type) { _clippingType = type; }

Rect Layout::getClippingRect()
{
    const Vec2 bottomLeft = convertToWorldSpace(Vec2::ZERO);
    const Vec2 topRight = convertToWorldSpace(Vec2(_contentSize.width, _contentSize.height));
    float left = std::min(bottomLeft.x, topRight.x), right = std::max(bottomLeft.x, topRight.x);
    float bottom = std::min(bottomLeft.y, topRight.y), top = std::max(bottomLeft.y, topRight.y);
    for (Node* parent = getParent(); parent; parent = parent->getParent()) {
        auto* layout = dynamic_cast<Layout*>(parent);
        if (!layout || !layout->isClippingEnabled())
            continue;
        const Rect outer = layout->getClippingRect();
        left = std::max(left, outer.getMinX());
        right = std::min(right, outer.getMaxX());
        bottom = std::max(bottom, outer.getMinY());
        top = std::min(top, outer.getMaxY());
        break;
    }
    return Rect(left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom));
}

void Layout::setBackGroundColorType(BackGroundColorType type)
{
    if (_colorType == type)
        return;
    removeBackGroundColorRenderer();
    _colorType = type;
    addBackGroundColorRenderer();
}

void Layout::setBackGroundColor(const Color3B& color)
{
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
    if (!_visible)
        return;
    if (_doLayoutDirty) {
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

// Background layers and clipped drawing come with the 2D renderer (LayerColor, scissor, stencil).
void Layout::addBackGroundColorRenderer() {}
void Layout::removeBackGroundColorRenderer() {}
void Layout::updateBackGroundRendererColor() {}
void Layout::updateBackGroundRendererSize() {}

void Layout::stencilClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    ProtectedNode::visit(renderer, parentTransform, parentFlags);
}

void Layout::scissorClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    ProtectedNode::visit(renderer, parentTransform, parentFlags);
}

} // namespace cocos2d::ui
