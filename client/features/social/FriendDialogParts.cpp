/*
 * Builds the small widgets and listeners the friends dialogs are put together from. The list and
 * the button are added to the given parent, which then owns them, and are returned for further
 * setup; `spriteOf` returns a sprite that has no parent yet.
 */
#include "features/social/FriendDialogParts.h"

#include "2d/CCSprite.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerKeyboard.h"
#include "core/audio/AudioService.h"
#include "renderer/CCTexture2D.h"
#include "ui/GameNotification.h"
#include "ui/UIButton.h"
#include "ui/UIScrollView.h"

namespace qarn::social::parts {

// As many entries as `sampleNames` has. As a row's pet id, 0 makes `createFriendItem` draw the
// avatar path instead of a pet.
const int32_t kSamplePets[8] = {0, 51230, 52425, 52225, 0, 51325, 51429, 51125};

cocos2d::Sprite* spriteOf(const FriendTextureLoader& loader,
                          const std::function<cocos2d::Texture2D*(const std::string&)>& fallback,
                          const std::string& path)
{
    // The fallback stands in for an empty loader only: a loader that is set but returns null gives
    // no sprite, and the fallback is not asked.
    cocos2d::Texture2D* texture = loader ? loader(path) : (fallback ? fallback(path) : nullptr);
    return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
}

void closeOnBackKey(cocos2d::Node* node, std::function<void()> close)
{
    auto* keys = cocos2d::EventListenerKeyboard::create();
    keys->onKeyReleased = [close](cocos2d::EventKeyboard::KeyCode code, cocos2d::Event* event) {
        if (code != cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE)
            return;
        // Stopped so that one press closes one dialog: listeners of nodes in front are served
        // first, and those behind would otherwise get the same key.
        event->stopPropagation();
        close();
    };
    // Bound to the node, so the listener goes when the node is cleaned up and needs no removal by
    // hand.
    node->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, node);
}

void toast(cocos2d::Node* host, const std::string& text)
{
    ui::GameNotification::show(host, text, ui::GameNotification::Options(0, 2.6f, 0));
}

cocos2d::ui::ScrollView* addList(cocos2d::Node* parent, const char* name, float x, float y, float width, float height)
{
    auto* list = cocos2d::ui::ScrollView::create();
    list->setName(name);
    list->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
    list->setBounceEnabled(false);
    list->setScrollBarEnabled(false);
    list->setClippingEnabled(true);
    list->setContentSize(cocos2d::Size(width, height));
    list->setPosition(cocos2d::Vec2(x, y));
    parent->addChild(list, 2);
    return list;
}

cocos2d::ui::Button* addImageButton(cocos2d::Node* parent, cocos2d::Sprite* art, const cocos2d::Vec2& position,
                                    const cocos2d::Size& size, std::function<void()> action)
{
    auto* button = cocos2d::ui::Button::create();
    // Must be off, or the button would take its size from its own content and drop the size set
    // next.
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(size);
    button->setPosition(position);
    button->setSwallowTouches(true);
    if (art) {
        const cocos2d::Size artSize = art->getContentSize();
        // Guards the division. The axes scale separately, so proportions may change: 100 x 50 art
        // on a 200 x 200 button is scaled by 2 and 4.
        if (artSize.width > 0 && artSize.height > 0) {
            art->setScaleX(size.width / artSize.width);
            art->setScaleY(size.height / artSize.height);
        }
        art->setPosition(cocos2d::Vec2(size.width / 2, size.height / 2));
        button->addChild(art);
    }
    // The sound plays even when no action was given.
    button->addClickEventListener([action](cocos2d::Ref*) {
        audio::AudioService::instance().playUiClick();
        if (action)
            action();
    });
    parent->addChild(button, 5);
    return button;
}

const std::vector<std::string>& sampleNames()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const std::vector<std::string> kNames = {"Mây Trắng", "Gió Bắc",   "Sao Mai", "Lá Thu",
                                                    "Trăng Non", "Sóng Biếc", "Mưa Hạ",  "Đồi Thông"};
    return kNames;
}

} // namespace qarn::social::parts
