/*
 * Builds a plate from a background texture, a label and two optional side nodes, and sizes it
 * around them. create runs initWithText, which fails as a whole when the texture, background or
 * label cannot be made; later each setter changes one piece and ends in layoutContent, which
 * computes the sizes and positions. The label and side nodes hang under _contentRoot, whose origin
 * is the plate's centre, so the row is measured from the middle.
 */
#include "ui/Nameplate.h"

#include <algorithm>
#include <cmath>

#include "2d/CCLabel.h"
#include "2d/CCSpriteFrame.h"
#include "assets/BootstrapAssetManager.h"
#include "assets/RemoteAssetManager.h"
#include "base/CCConsole.h"
#include "renderer/CCTexture2D.h"
#include "ui/GameLabel.h"
#include "ui/UIScale9Sprite.h"

namespace qarn::ui {

Nameplate* Nameplate::create(const std::string& text, const NameplateStyle& style)
{
    auto* plate = new (std::nothrow) Nameplate();
    return cocos2d::detail::finishCreate(plate, plate && plate->initWithText(text, style));
}

bool Nameplate::initWithText(const std::string& text, const NameplateStyle& style)
{
    // Written as !(x > 0) so that a NaN is refused along with zero and negative sizes.
    if (!Node::init() || !(style.height > 0.f) || !(style.fontSize > 0.f))
        return false;
    std::string error;
    cocos2d::Texture2D* texture =
        assets::RemoteAssetManager::instance().loadTextureByLogicalPath(style.backgroundPath, "main", &error);
    // Only the default background falls back to the bootstrap assets; another path must come from
    // the remote manager.
    if (!texture && style.backgroundPath == backgroundPath())
        texture =
            assets::BootstrapAssetManager::instance().loadTextureByLogicalPath(style.backgroundPath, "main", &error);
    if (!texture) {
        cocos2d::log("Nameplate asset unavailable: %s", error.c_str());
        return false;
    }
    const cocos2d::Size t = texture->getContentSize();
    // Each end cap is half the texture height wide, so the texture must be wider than tall to
    // leave a middle to stretch: 100x40 keeps 20 at each end and stretches 60.
    if (t.width <= t.height || t.height <= 0.f)
        return false;

    _style = style;
    setName("nameplate");
    setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    setIgnoreAnchorPointForPosition(false);
    setCascadeOpacityEnabled(true);
    _backgroundScale = style.height / t.height;

    auto* frame = cocos2d::SpriteFrame::createWithTexture(texture, cocos2d::Rect(0, 0, t.width, t.height));
    _background = frame ? cocos2d::ui::Scale9Sprite::createWithSpriteFrame(
                              frame, cocos2d::Rect(t.height / 2, t.height / 4, t.width - t.height, t.height / 2))
                        : nullptr;
    if (!_background)
        return false;
    _background->setName("nameplate-background");
    _background->setScale(_backgroundScale);
    addChild(_background, 0);

    _contentRoot = cocos2d::Node::create();
    _contentRoot->setCascadeOpacityEnabled(true);
    addChild(_contentRoot, 1);

    _label = createGameLabel(text, style.fontSize);
    if (!_label)
        return false;
    _label->setName("nameplate-text");
    // layoutContent positions the label by its left edge, so this anchor must stay.
    _label->setAnchorPoint(cocos2d::Vec2(0.f, 0.5f));
    _label->setTextColor(style.textColor);
    _contentRoot->addChild(_label, 1);
    layoutContent();
    return true;
}

void Nameplate::setText(const std::string& text)
{
    if (!_label)
        return;
    _label->setString(text);
    layoutContent();
}

void Nameplate::replaceNode(cocos2d::Node** slot, cocos2d::Node* node)
{
    // Removing a node that is already in place would drop its parent's reference and could free it
    // before it is added again.
    if (*slot == node)
        return;
    if (*slot)
        (*slot)->removeFromParent();
    *slot = node;
    if (node && _contentRoot)
        _contentRoot->addChild(node, 1);
}

void Nameplate::setLeadingNode(cocos2d::Node* node, float gap)
{
    replaceNode(&_leading, node);
    _leadingGap = std::max(0.f, gap);
    layoutContent();
}

void Nameplate::setTrailingNode(cocos2d::Node* node, float gap)
{
    replaceNode(&_trailing, node);
    _trailingGap = std::max(0.f, gap);
    layoutContent();
}

void Nameplate::layoutContent()
{
    if (!_label || !_background || !_contentRoot)
        return;
    const float leadingWidth = _leading ? _leading->getContentSize().width * std::fabs(_leading->getScaleX()) : 0.f;
    const float trailingWidth = _trailing ? _trailing->getContentSize().width * std::fabs(_trailing->getScaleX()) : 0.f;
    const float labelWidth = _label->getContentSize().width;
    const float C =
        leadingWidth + (_leading ? _leadingGap : 0.f) + labelWidth + (_trailing ? _trailingGap : 0.f) + trailingWidth;
    // Never narrower than the height, since the two scaled caps together take that much width.
    const float W = std::max(_style.minWidth, std::max(_style.height, C + _style.paddingLeft + _style.paddingRight));
    const float H = _style.height;
    setContentSize(cocos2d::Size(W, H));
    // The background carries its own scale, so its size is given unscaled: a width of 102 at scale
    // 0.85 needs 120.
    _background->setContentSize(cocos2d::Size(W / _backgroundScale, H / _backgroundScale));
    _background->setPosition(cocos2d::Vec2(W / 2, H / 2));
    _contentRoot->setPosition(cocos2d::Vec2(W / 2, H / 2));

    // Unequal paddings shift the row by half their difference. With paddings 20 and 10 and C = 60
    // the row runs from -25 to 35 inside a plate from -45 to 45, leaving 20 and 10.
    float x = (_style.paddingLeft - _style.paddingRight) / 2 - C / 2;
    if (_leading) {
        _leading->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        _leading->setIgnoreAnchorPointForPosition(false);
        _leading->setPosition(cocos2d::Vec2(x + leadingWidth / 2, 0));
        x += leadingWidth + _leadingGap;
    }
    _label->setPosition(cocos2d::Vec2(x, 0));
    x += labelWidth + (_trailing ? _trailingGap : 0.f);
    if (_trailing) {
        _trailing->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        _trailing->setIgnoreAnchorPointForPosition(false);
        _trailing->setPosition(cocos2d::Vec2(x + trailingWidth / 2, 0));
    }
}

} // namespace qarn::ui
