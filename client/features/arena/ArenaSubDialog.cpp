/*
 * Gives the arena's sub-dialogs one way to close: the Back key and the close button both end in
 * dismiss, where _closing lets the first call through and turns later ones away.
 */
#include "features/arena/ArenaSubDialog.h"

#include "2d/CCMenuItem.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventKeyboard.h"
#include "base/CCEventListenerKeyboard.h"
#include "core/audio/AudioService.h"
#include "features/arena/ArenaDialogDrawing.h"
#include "features/arena/ArenaItemTemplates.h"
#include "ui/UIScrollView.h"

namespace qarn::arena {

void ArenaSubDialog::dismiss(const std::function<void()>& onDismissed)
{
    if (_closing)
        return;
    // Set before anything else, so a call made while the dialog is closing returns above, and its
    // callback is not run.
    _closing = true;
    if (cocos2d::ui::ScrollView* list = scrollingList())
        list->stopAutoScroll();
    _content->stopAllActions();
    BaseDialog::dismiss(onDismissed);
}

void ArenaSubDialog::closeOnBackKey()
{
    auto* keys = cocos2d::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](cocos2d::EventKeyboard::KeyCode code, cocos2d::Event* event) {
        if (code != cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE)
            return;
        // Keeps the same key release from also reaching a dialog underneath.
        event->stopPropagation();
        dismiss(nullptr);
    };
    // Scene graph priority ties the listener to this node and removes it along with the node, so
    // capturing this is sound.
    _eventDispatcher->addEventListenerWithSceneGraphPriority(keys, this);
}

cocos2d::Node* ArenaSubDialog::addCloseButton(const char* name, const cocos2d::Vec2& position, cocos2d::Node* parent)
{
    cocos2d::MenuItemSprite* close = arenaMenuButton(loadTextureSafe(arenaImagePath("img1356"), "main", nullptr),
                                                     cocos2d::Color3B(220, 220, 220), 64, position, parent, 10, [this] {
                                                         if (_closing)
                                                             return;
                                                         audio::AudioService::instance().playUiClick();
                                                         dismiss(nullptr);
                                                     });
    if (close)
        close->setName(name);
    return close;
}

} // namespace qarn::arena
