#include "scenes/HomeSceneSupport.h"

#include <algorithm>
#include <cmath>

#include "2d/CCDrawNode.h"
#include "2d/CCLayer.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerTouch.h"
#include "ui/DialogStyle.h"
#include "ui/RoundedRect.h"
#include "ui/ViewportLayout.h"

namespace qarn::home {

using cocos2d::Color4F;
using cocos2d::Rect;
using cocos2d::Vec2;

cocos2d::MenuItemSprite* createImageMenuItem(cocos2d::Texture2D* texture)
{
    if (!texture)
        return nullptr;
    cocos2d::Sprite* normal = cocos2d::Sprite::createWithTexture(texture);
    cocos2d::Sprite* selected = cocos2d::Sprite::createWithTexture(texture);
    if (!normal || !selected)
        return nullptr;
    selected->setColor(cocos2d::Color3B(218, 235, 246));
    cocos2d::MenuItemSprite* item = cocos2d::MenuItemSprite::create(normal, selected);
    if (!item)
        return nullptr;
    qarn::ui::attachActionButtonHover(item, normal);
    return item;
}

Color4F mixColor(const Color4F& a, const Color4F& b, float t)
{
    return Color4F(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

void drawRoundedVerticalGradient(cocos2d::DrawNode* node, const Rect& rect, float radius, const Color4F& bottom,
                                 const Color4F& top)
{
    if (!node)
        return;
    constexpr int kBands = 28;
    const float minY = rect.getMinY(), maxY = rect.getMaxY(), height = rect.size.height;
    for (int i = 0; i < kBands; ++i) {
        const float y0 = minY + height * static_cast<float>(i) / kBands;
        // The bands overlap a little so that no seam shows between them.
        const float y1 = minY + height * static_cast<float>(i + 1) / kBands + 0.35f;
        const float m = (y0 + y1) / 2;
        const float d = std::min(m - minY, maxY - m);
        float inset = 0;
        if (d < radius) {
            const float e = radius - std::max(0.f, d);
            inset = radius - std::sqrt(std::max(0.f, radius * radius - e * e));
        }
        const Color4F colour = mixColor(bottom, top, (static_cast<float>(i) + 0.5f) / kBands);
        node->drawSolidRect(Vec2(rect.getMinX() + inset, y0), Vec2(rect.getMaxX() - inset, y1), colour);
    }
}

void drawInputPanel(cocos2d::DrawNode* node, const Rect& rect, bool focused)
{
    if (!node)
        return;
    const Color4F shadow = focused ? Color4F(0.27f, 0.12f, 0.035f, 0.78f) : Color4F(0.2f, 0.085f, 0.025f, 0.76f);
    const Color4F border = focused ? Color4F(1.f, 0.95f, 0.74f, 1.f) : Color4F(0.88f, 0.69f, 0.35f, 1.f);
    const Color4F fillBottom = focused ? Color4F(0.62f, 0.27f, 0.07f, 1.f) : Color4F(0.42f, 0.18f, 0.045f, 0.98f);
    const Color4F fillTop = focused ? Color4F(0.86f, 0.5f, 0.14f, 1.f) : Color4F(0.64f, 0.34f, 0.085f, 0.98f);
    const float highlightAlpha = focused ? 0.25f : 0.1f;
    const float x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
    if (focused)
        qarn::ui::drawSolidRoundedRect(node, Rect(x - 3, y - 3, w + 6, h + 6), 14, Color4F(1.f, 0.93f, 0.6f, 0.23f));
    qarn::ui::drawSolidRoundedRect(node, Rect(x, y - 4, w, h), 11, shadow);
    qarn::ui::drawSolidRoundedRect(node, rect, 11, border);
    const Rect inner(x + 2, y + 2, w - 4, h - 4);
    drawRoundedVerticalGradient(node, inner, 9, fillBottom, fillTop);
    node->drawSolidRect(Vec2(inner.getMinX() + 10, inner.getMaxY() - 3),
                        Vec2(inner.getMaxX() - 10, inner.getMaxY() - 1.5f), Color4F(1.f, 1.f, 1.f, highlightAlpha));
}

std::string trimmed(const std::string& text)
{
    const char* kBlank = " \t\r\n";
    const std::size_t begin = text.find_first_not_of(kBlank);
    if (begin == std::string::npos)
        return {};
    const std::size_t end = text.find_last_not_of(kBlank);
    return text.substr(begin, end - begin + 1);
}

cocos2d::Node* createTouchSwallowingLayer(const cocos2d::Color4B& color)
{
    const qarn::ui::ViewportLayout viewport = qarn::ui::currentViewport();
    cocos2d::LayerColor* layer =
        cocos2d::LayerColor::create(color, viewport.visible.size.width, viewport.visible.size.height);
    if (!layer)
        return nullptr;
    layer->setPosition(viewport.visible.origin);
    auto* listener = cocos2d::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](cocos2d::Touch*, cocos2d::Event*) { return true; };
    layer->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
    return layer;
}

} // namespace qarn::home
