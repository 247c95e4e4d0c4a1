/*
 * Turns texture paths into the buttons, dimming layer and swinging arrows that the challenge
 * dialogs draw. A path becomes a texture in loadLogged, and a null texture then passes through
 * makeImageMenuItem and imageButton as a null result, so callers must expect a missing button. No
 * state is kept here: each callback lives in the node that holds it.
 */
#include "features/challenges/ChallengeWidgets.h"

#include "2d/CCActionEase.h"
#include "2d/CCActionInterval.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "assets/AssetPaths.h"
#include "base/CCConsole.h"
#include "core/TextureRegistry.h"
#include "core/audio/AudioService.h"
#include "localization/TextFormat.h"
#include "renderer/CCTexture2D.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"
#include "ui/ViewportLayout.h"

namespace qarn::challenge::widgets {

cocos2d::MenuItemSprite* makeImageMenuItem(cocos2d::Texture2D* texture)
{
    if (!texture)
        return nullptr;
    auto* normal = cocos2d::Sprite::createWithTexture(texture);
    auto* selected = cocos2d::Sprite::createWithTexture(texture);
    if (!normal || !selected)
        return nullptr;
    // Sprite colour multiplies the texture, so a white pixel turns (210, 235, 255) while a black
    // one stays black.
    selected->setColor(cocos2d::Color3B(210, 235, 255));
    return cocos2d::MenuItemSprite::create(normal, selected);
}

cocos2d::Texture2D* loadLogged(memory::TextureRegistry& textures, const std::string& path, const char* owner)
{
    if (path.empty())
        return nullptr;
    std::string error;
    cocos2d::Texture2D* texture = textures.loadOrGet(path, "main", &error);
    if (!texture && !error.empty())
        cocos2d::log("%s asset unavailable (%s): %s", owner, path.c_str(), error.c_str());
    return texture;
}

cocos2d::MenuItem* imageButton(cocos2d::Texture2D* texture, float width, const cocos2d::Vec2& position,
                               std::function<void()> action, cocos2d::Node* parent)
{
    cocos2d::MenuItemSprite* item = makeImageMenuItem(texture);
    if (!item || !parent)
        return nullptr;
    ui::fitWidth(item, width);
    item->setPosition(position);
    // The lambda holds its own copy of `action`; an empty one still plays the click.
    item->setCallback([action](cocos2d::Ref*) {
        audio::AudioService::instance().playUiClick();
        if (action)
            action();
    });
    // A menu item gets touches only through a Menu, so another kind of parent needs a wrapping
    // one. createWithItem places that menu at the window's centre, and without the reset to zero
    // `position` would be offset by half the window.
    if (auto* menu = dynamic_cast<cocos2d::Menu*>(parent)) {
        menu->addChild(item);
    } else {
        auto* wrap = cocos2d::Menu::createWithItem(item);
        wrap->setPosition(cocos2d::Vec2::ZERO);
        parent->addChild(wrap, 20);
    }
    return item;
}

cocos2d::ui::Layout* createBackdrop(const cocos2d::Size& panelSize, std::function<cocos2d::Node*()> panel,
                                    std::function<void()> dismiss)
{
    const ui::ViewportLayout viewport = ui::currentViewport();
    auto* layer = cocos2d::ui::Layout::create();
    layer->setContentSize(viewport.visible.size);
    layer->setPosition(viewport.visible.origin);
    layer->setBackGroundColorType(cocos2d::ui::Layout::BackGroundColorType::SOLID);
    layer->setBackGroundColor(cocos2d::Color3B::BLACK);
    layer->setBackGroundColorOpacity(170);
    layer->setTouchEnabled(true);
    layer->setSwallowTouches(true);
    // `panel` is asked at each tap, so the layer can be built before the panel exists. The raw
    // `layer` pointer holds because the layer owns this listener.
    layer->addTouchEventListener([layer, panelSize, panel = std::move(panel), dismiss = std::move(dismiss)](
                                     cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
        if (type != cocos2d::ui::Widget::TouchEventType::ENDED)
            return;
        cocos2d::Node* const open = panel ? panel() : nullptr;
        if (!open)
            return;
        // Measured in the panel's own space, whose origin must be its centre: a 600 by 400 panel
        // spans x -300 to 300, so a touch at local x 310 is outside at any scale.
        const cocos2d::Rect rect(-panelSize.width / 2, -panelSize.height / 2, panelSize.width, panelSize.height);
        // One end inside is enough to keep the panel open, so a drag that slips off its edge does
        // not close it.
        if (rect.containsPoint(open->convertToNodeSpace(layer->getTouchBeganPosition())) ||
            rect.containsPoint(open->convertToNodeSpace(layer->getTouchEndPosition())))
            return;
        audio::AudioService::instance().playUiClick();
        if (dismiss)
            dismiss();
    });
    return layer;
}

void swingArrow(cocos2d::Node* arrow, float restX, float outX)
{
    if (!arrow)
        return;
    // The height is read once, so place the arrow before this call. Both moves have absolute
    // targets, so the loop does not drift.
    const float y = arrow->getPositionY();
    arrow->runAction(cocos2d::RepeatForever::create(cocos2d::Sequence::create(
        cocos2d::EaseSineInOut::create(cocos2d::MoveTo::create(0.65f, cocos2d::Vec2(outX, y))),
        cocos2d::EaseSineInOut::create(cocos2d::MoveTo::create(0.65f, cocos2d::Vec2(restX, y))), nullptr)));
}

std::string formatNumber(const char* format, long long value) { return localization::formatText(format, value); }

std::string imagePath(const std::string& key) { return assets::imageAssetPath(key); }

} // namespace qarn::challenge::widgets
