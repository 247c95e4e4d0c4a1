/*
 * Builds the arena challenge panel: the opponent's avatar and name, a taunt in a scrolling text
 * box, and two buttons, one that closes the dialog and one that runs the fight callback. create()
 * fills in the opponent and the taunt first, since setupUi() reads both. setupUi() checks its
 * images before adding any node and sets _messageScroll near its end, which create() uses as the
 * sign that the panel was built. Both buttons go through button(), which filters clicks before
 * passing them on.
 */
#include "features/arena/ArenaChallengeDialog.h"

#include <algorithm>

#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventKeyboard.h"
#include "base/CCEventListenerKeyboard.h"
#include "base/ccRandom.h"
#include "core/audio/AudioService.h"
#include "features/arena/ArenaDialogDrawing.h"
#include "features/arena/ArenaItemTemplates.h"
#include "localization/LocalizedText.h"
#include "renderer/CCTexture2D.h"
#include "ui/AvatarView.h"
#include "ui/GameLabel.h"
#include "ui/UIScrollView.h"
#include "ui/ViewportLayout.h"

namespace qarn::arena {

namespace {
const cocos2d::Size kPanelSize(620, 376);
constexpr float kMessageWidth = 536.f;
constexpr float kMessageHeight = 122.f;
} // namespace

ArenaChallengeDialog* ArenaChallengeDialog::create(const ArenaPlayerViewData& opponent, const std::string& taunt)
{
    auto* dialog = new (std::nothrow) ArenaChallengeDialog();
    if (!dialog || !dialog->BaseDialog::init()) {
        delete dialog;
        return nullptr;
    }
    dialog->setName(kNodeName);
    dialog->_opponent = opponent;
    dialog->_taunt = taunt;
    // A caller without a taunt gets one of two localized lines at random; random_int includes both
    // bounds, so 0 and 1 each pick one.
    if (dialog->_taunt.empty())
        dialog->_taunt = localization::localVi[cocos2d::RandomHelper::random_int(0, 1) == 0
                                                   ? localization::vi::kArenaTauntFight
                                                   : localization::vi::kArenaTauntCloud];
    dialog->setupUi();
    // _messageScroll stays null when setupUi() gave up early, so finishCreate is told whether the
    // dialog is complete.
    return cocos2d::detail::finishCreate(dialog, dialog->_messageScroll != nullptr);
}

void ArenaChallengeDialog::setupUi()
{
    cocos2d::Texture2D* background = loadTextureSafe(arenaImagePath("img7838"), "main", nullptr);
    ui::AvatarView* avatar = ui::AvatarView::create(_opponent.avatar, 96);
    // The button images are loaded here merely to learn whether they exist; button() asks for them
    // again by name. Testing everything up front means a missing image ends the setup before a
    // panel has been attached to _content.
    const bool buttons = loadTextureSafe(arenaImagePath("img7328"), "main", nullptr) &&
        loadTextureSafe(arenaImagePath("img7330"), "main", nullptr) &&
        loadTextureSafe(arenaImagePath("img9931"), "main", nullptr) &&
        loadTextureSafe(arenaImagePath("img9932"), "main", nullptr);
    if (!background || !avatar || !buttons)
        return;

    const ui::ViewportLayout viewport = ui::currentViewport();
    // Keeps 16 units free on each side of the safe area and caps the enlargement at 1.07. A 960 x
    // 400 safe area gives min(1.07, 928 / 620, 368 / 376), about 0.98, so the height decides.
    const float scale = std::min({1.07f, (viewport.safe.size.width - 32.f) / kPanelSize.width,
                                  (viewport.safe.size.height - 32.f) / kPanelSize.height});
    cocos2d::Node* panel = arenaPanel("arena-challenge-panel", kPanelSize, scale, 0, _content);

    if (cocos2d::Sprite* sprite = cocos2d::Sprite::createWithTexture(background)) {
        sprite->setName("arena-challenge-background");
        const cocos2d::Size size = sprite->getContentSize();
        if (size.width > 0 && size.height > 0) {
            sprite->setScaleX(kPanelSize.width / size.width);
            sprite->setScaleY(kPanelSize.height / size.height);
        }
        sprite->setPosition(cocos2d::Vec2(kPanelSize.width / 2, kPanelSize.height / 2));
        panel->addChild(sprite);
    }

    avatar->setName("arena-challenge-avatar");
    avatar->setPosition(cocos2d::Vec2(119, 306));
    panel->addChild(avatar, 2);

    if (cocos2d::Label* name = ui::createGameLabel(_opponent.name, 30)) {
        name->setName("arena-challenge-name");
        name->setTextColor(cocos2d::Color4B(82, 62, 44, 255));
        name->setPosition(cocos2d::Vec2(320, 304));
        // Long names are shrunk to 280 units and short ones keep their size: a 350 wide name gets
        // scale 0.8.
        if (name->getContentSize().width > 280)
            name->setScale(280 / name->getContentSize().width);
        panel->addChild(name, 2);
    }

    auto* scroll = cocos2d::ui::ScrollView::create();
    scroll->setName("arena-challenge-message-scroll");
    scroll->setContentSize(cocos2d::Size(kMessageWidth, kMessageHeight));
    scroll->setPosition(cocos2d::Vec2(42, 119));
    scroll->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
    scroll->setBounceEnabled(false);
    scroll->setScrollBarEnabled(false);
    scroll->setClippingEnabled(true);
    panel->addChild(scroll, 2);
    float inner = kMessageHeight;
    cocos2d::Label* message = ui::createGameLabel(_taunt, 22);
    if (message) {
        message->setName("arena-challenge-message");
        message->setTextColor(cocos2d::Color4B(194, 113, 76, 255));
        // A height of 0 lets the label wrap at the box width and grow downwards as needed. This
        // has to come before the content height is read below, or the unwrapped height would be
        // measured.
        message->setDimensions(kMessageWidth, 0);
        message->setAlignment(cocos2d::TextHAlignment::LEFT, cocos2d::TextVAlignment::TOP);
        message->setAnchorPoint(cocos2d::Vec2(0.f, 1.f));
        // The inner container is never lower than the box. A 90 high text keeps it at 122 with
        // nothing to scroll; a 200 high text makes it 200, leaving 78 to scroll.
        inner = std::max(kMessageHeight, message->getContentSize().height);
    }
    scroll->setInnerContainerSize(cocos2d::Size(kMessageWidth, inner));
    if (message) {
        // With the anchor at its top left corner, the label hangs from the container's upper edge,
        // so a short taunt starts at the top of the box instead of the bottom.
        message->setPosition(cocos2d::Vec2(0, inner));
        scroll->addChild(message);
    }
    // Must follow the sizing of the inner container, so that a long taunt opens at its first line.
    scroll->jumpToTop();

    button("arena-challenge-beg", "img7330", "img9931", cocos2d::Vec2(180, 60), panel, [this] { dismiss(nullptr); });
    // The callback is read at click time, so it may be set after create(). This handler does not
    // close the dialog; that is left to the callback.
    button("arena-challenge-fight", "img7328", "img9932", cocos2d::Vec2(440, 60), panel, [this] {
        if (_fightCallback)
            _fightCallback();
    });
    // Assigned only after the panel's parts are in place, because create() takes a non-null value
    // as success.
    _messageScroll = scroll;

    closeOnBackKey();
}

cocos2d::MenuItemSprite* ArenaChallengeDialog::button(const std::string& name, const std::string& image,
                                                      const std::string& captionImage,
                                                      const cocos2d::Vec2& position, cocos2d::Node* parent,
                                                      std::function<void()> onClick)
{
    cocos2d::Texture2D* texture = loadTextureSafe(arenaImagePath(image), "main", nullptr);
    cocos2d::Texture2D* caption = loadTextureSafe(arenaImagePath(captionImage), "main", nullptr);
    if (!texture || !caption)
        return nullptr;
    cocos2d::MenuItemSprite* item =
        arenaMenuButton(texture, cocos2d::Color3B(220, 220, 220), 160, position, parent, 4,
                        [this, onClick = std::move(onClick)] {
                            // While the dialog is closing, the first test ends the check and the
                            // debounce is not consulted. Rejected clicks make no sound and do not
                            // reach onClick.
                            if (_closing || !checkClickDebounce(0.3f))
                                return;
                            audio::AudioService::instance().playUiClick();
                            onClick();
                        });
    item->setName(name);
    if (cocos2d::Sprite* label = cocos2d::Sprite::createWithTexture(caption)) {
        label->setName("arena-challenge-button-caption");
        // The caption is a child of the item and inherits its scale, so that scale is included to
        // get a width of 104 in panel units. A 130 wide caption on an item scaled 0.8 measures 104
        // and gets scale 1.
        const float width = label->getContentSize().width * item->getScale();
        if (width > 0)
            label->setScale(104.f / width);
        label->setPosition(cocos2d::Vec2(item->getContentSize().width / 2, item->getContentSize().height / 2));
        item->addChild(label, 2);
    }
    return item;
}

} // namespace qarn::arena
