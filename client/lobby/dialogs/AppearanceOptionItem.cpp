/*
 * Builds one grid cell in a single pass: the template id picks the avatar, a tick sized from that
 * avatar is laid over it, and a touch handler is wired to the given callback. The avatar and the
 * tick are each optional, so a cell whose images fail to load can still be tapped. A tap only
 * reports; the mark changes when setSelected is called.
 */
#include "lobby/dialogs/AppearanceOptionItem.h"

#include <new>
#include <string>
#include <utility>

#include "2d/CCSprite.h"
#include "core/audio/AudioService.h"
#include "ui/AvatarView.h"
#include "ui/DialogTextures.h"

namespace qarn::ui {

namespace {

cocos2d::Texture2D* tickTexture()
{
    return ui::loadDialogTexture(CharacterAppearanceOptionItem::kTickPath, nullptr);
}

} // namespace

CharacterAppearanceOptionItem* CharacterAppearanceOptionItem::create(const network::CharacterAppearanceOption& option,
                                                                     std::function<void()> onTap)
{
    auto* item = new (std::nothrow) CharacterAppearanceOptionItem();
    return cocos2d::detail::finishCreate(item, item && item->initialize(option, std::move(onTap)));
}

bool CharacterAppearanceOptionItem::initialize(const network::CharacterAppearanceOption& option,
                                               std::function<void()> onTap)
{
    if (!Layout::init())
        return false;
    setContentSize(cocos2d::Size(kWidth, kHeight));
    setName("appearance-option-" + std::to_string(option.petTemplateId));
    setTouchEnabled(true);
    setSwallowTouches(false);
    setPropagateTouchEvents(true);

    const cocos2d::Vec2 centre(kWidth / 2, kHeight / 2);
    // A template id of zero or below stands for the character's own look, drawn from the icon URL
    // instead of a pet id.
    const bool ownLook = option.petTemplateId <= 0;
    const float avatarWidth = ownLook ? kOwnLookAvatarWidth : kPetAvatarWidth;
    AvatarView* avatar = ownLook ? AvatarView::create(option.iconUrl, avatarWidth)
                                 : AvatarView::createPet(option.petTemplateId, avatarWidth);
    if (avatar != nullptr) {
        avatar->setPosition(centre);
        addChild(avatar, 2);
    }

    if (cocos2d::Texture2D* texture = tickTexture()) {
        _tick = cocos2d::Sprite::createWithTexture(texture);
        _tick->setName("appearance-option-tick");
        const cocos2d::Size size = _tick->getContentSize();
        // Scaled per axis against the avatar, so the image's proportions are not kept: a 90 wide
        // avatar gives a tick of 75.6 by 64.8. The check avoids dividing by an empty size.
        if (size.width > 0.f && size.height > 0.f) {
            _tick->setScaleX(0.84f * avatarWidth / size.width);
            _tick->setScaleY(0.72f * avatarWidth / size.height);
        }
        _tick->setPosition(centre);
        addChild(_tick, 8);
    }
    setSelected(false);

    addTouchEventListener([this, onTap = std::move(onTap)](cocos2d::Ref*, TouchEventType type) {
        if (type != TouchEventType::ENDED)
            return;
        // A touch from (100, 100) to (106, 108) has moved 10, above the slop of 8, and counts as a
        // drag.
        if (getTouchBeganPosition().distance(getTouchEndPosition()) > kTapSlop)
            return;
        audio::AudioService::instance().playUiClick();
        if (onTap)
            onTap();
    });
    return true;
}

void CharacterAppearanceOptionItem::setSelected(bool selected)
{
    if (_tick != nullptr)
        _tick->setVisible(selected);
}

} // namespace qarn::ui
