/*
 * Shows up to three donation options as cards in a row. create runs initialize, which checks the
 * data and calls setupUi; that builds the fixed frame once and then calls renderData for the
 * cards. The member content, distinct from the base's _content, is the node holding the cards, and
 * being set is also the sign that the build succeeded. A tap on a card's button goes to confirm,
 * which hands the option to onDonate and leaves the dialog open.
 */
#include "ui/DonationDialog.h"

#include <algorithm>
#include <string>

#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "2d/CCSpriteFrame.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventKeyboard.h"
#include "base/CCEventListenerKeyboard.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "renderer/CCTexture2D.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/NodeFit.h"
#include "ui/UIButton.h"
#include "ui/UIScale9Sprite.h"
#include "ui/ViewportLayout.h"

namespace qarn::ui {
namespace {

const cocos2d::Size PanelSize(960.f, 540.f);
const cocos2d::Size CardSize(290.f, 486.f);
constexpr float kCardGap = 15.f;
constexpr float kDonationDebounce = 0.3f;

constexpr const char* kPanelImage = "/assets/imgs/img007.bin";
constexpr const char* kCardImage = "/assets/imgs/img8001.bin";
constexpr const char* kConfirmImage = "/assets/imgs/img7328.bin";
constexpr const char* kConfirmCaption = "/assets/imgs/img90066.bin";
constexpr const char* kCloseImage = "/assets/imgs/img1356.bin";

// The insets name the stretchable middle of the picture, not its borders; whatever lies outside
// them keeps its size at the corners.
cocos2d::ui::Scale9Sprite* ninePatch(cocos2d::Texture2D* texture, const cocos2d::Rect& rect,
                                     const cocos2d::Rect& capInsets)
{
    auto* frame = cocos2d::SpriteFrame::createWithTexture(texture, rect);
    return frame ? cocos2d::ui::Scale9Sprite::createWithSpriteFrame(frame, capInsets) : nullptr;
}

cocos2d::Label* text(cocos2d::Node* parent, const std::string& value, const cocos2d::Color4B& colour,
                     const std::string& name, float size, const cocos2d::Vec2& position, float maxWidth)
{
    cocos2d::Label* label = createGameLabel(value, size);
    if (!label)
        return nullptr;
    label->setName(name);
    label->setPosition(position);
    label->setTextColor(colour);
    const float width = label->getContentSize().width;
    // Narrows long text instead of wrapping it: 330 wide with a limit of 264 gives a scale of 0.8.
    // Callers that measure the label afterwards must therefore multiply its width by its scale.
    if (width > maxWidth)
        label->setScale(maxWidth / width);
    parent->addChild(label, 3);
    return label;
}

} // namespace

DonationDialog* DonationDialog::create(const DonationDialogData& data)
{
    auto* dialog = new (std::nothrow) DonationDialog();
    if (!dialog || !dialog->initialize(data)) {
        // Not yet autoreleased at this point, so a failed dialog is deleted directly.
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool DonationDialog::valid(const DonationDialogData& data)
{
    // Three cards take 3 x 290 + 2 x 15 = 900 of the panel's 960; a fourth would need 1205.
    return !data.options.empty() && data.options.size() <= 3;
}

bool DonationDialog::initialize(const DonationDialogData& value)
{
    if (!valid(value) || !BaseDialog::init())
        return false;
    setName(kNodeName);
    // Stored before setupUi, which reads the options for their picture paths and then for the
    // cards.
    data = value;
    setupUi();
    // setupUi returns nothing; it leaves content null when a picture is missing, and that makes
    // create return null.
    return content != nullptr;
}

cocos2d::Sprite* DonationDialog::image(const std::string& path)
{
    cocos2d::Texture2D* texture = loadTextureSafe(path, "main", nullptr);
    return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
}

void DonationDialog::setupUi()
{
    std::vector<std::string> paths = {kPanelImage, kCardImage, kConfirmImage, kConfirmCaption, kCloseImage};
    for (const DonationOptionData& option : data.options) {
        paths.push_back(option.icon);
        paths.push_back(option.rewardIcon);
        paths.push_back(option.currencyIcon);
    }
    // All or nothing: one missing picture stops the build before any node is made. The code below
    // relies on this where it uses the panel texture and the close sprites without a null check,
    // so a new picture used that way belongs in this list.
    for (const std::string& path : paths)
        if (!loadTextureSafe(path, "main", nullptr))
            return;

    const ViewportLayout viewport = currentViewport();
    const cocos2d::Size& safe = viewport.safe.size;
    auto* panel = cocos2d::Node::create();
    panel->setName("donation-panel");
    panel->setContentSize(PanelSize);
    // Centred on its anchor, the panel scales about its middle, while its children still count
    // from its lower left corner, from (0, 0) to (960, 540).
    panel->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    panel->setIgnoreAnchorPointForPosition(false);
    panel->setPosition(viewport.safeCenter - viewport.visible.origin);
    // 1000 x 590 allows for the close button standing out over the corner. A safe rect of 830 x
    // 600 gives min(0.8, 0.97), so 0.8; a large screen stays at 1.
    panel->setScale(std::min({1.f, (safe.width - 30.f) / 1000.f, (safe.height - 30.f) / 590.f}));
    _content->addChild(panel);

    cocos2d::Texture2D* panelTexture = loadTextureSafe(kPanelImage, "main", nullptr);
    const cocos2d::Size t = panelTexture->getContentSize();
    if (auto* background = ninePatch(panelTexture, cocos2d::Rect(0, 0, t.width, t.height),
                                     cocos2d::Rect(24, 24, t.width - 48, t.height - 48))) {
        background->setName("donation-background");
        background->setContentSize(PanelSize);
        background->setPosition(cocos2d::Vec2(PanelSize.width / 2, PanelSize.height / 2));
        panel->addChild(background);
    }

    // A node apart from the background and the close button, so renderData can empty it without
    // touching them.
    auto* cards = cocos2d::Node::create();
    cards->setName("donation-content");
    panel->addChild(cards, 2);

    // Two sprites of one texture, since the menu item needs a separate node for each state; the
    // darker tint marks the pressed one.
    cocos2d::Sprite* normal = image(kCloseImage);
    cocos2d::Sprite* pressed = image(kCloseImage);
    pressed->setColor(cocos2d::Color3B(220, 220, 220));
    auto* close = cocos2d::MenuItemSprite::create(normal, pressed, [this](cocos2d::Ref*) {
        audio::AudioService::instance().playUiClick();
        dismiss(nullptr);
    });
    close->setName("donation-close");
    close->setPosition(cocos2d::Vec2(948, 528));
    if (close->getContentSize().width > 0)
        close->setScale(70.f / close->getContentSize().width);
    auto* menu = cocos2d::Menu::create(close, nullptr);
    menu->setPosition(cocos2d::Vec2::ZERO);
    panel->addChild(menu, 5);

    auto* keys = cocos2d::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](cocos2d::EventKeyboard::KeyCode code, cocos2d::Event* event) {
        if (code != cocos2d::EventKeyboard::KeyCode::KEY_BACK)
            return;
        // Keeps the same key release from reaching listeners further down, such as a screen behind
        // that also reacts to Back.
        event->stopPropagation();
        dismiss(nullptr);
    };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(keys, this);

    // Must come before renderData, which returns at once while content is null.
    content = cards;
    renderData();
}

void DonationDialog::renderData()
{
    if (!content)
        return;
    // Clearing first makes the method repeatable: calling it again after data has changed rebuilds
    // the cards without doubling them.
    content->removeAllChildren();
    const size_t n = data.options.size();
    // One gap fewer than cards. Three cards are 900 wide and start at x 30, 335 and 640; a single
    // one is 290 wide and starts at 335.
    const float rowWidth = (CardSize.width + kCardGap) * static_cast<float>(n) - kCardGap;
    for (size_t i = 0; i < n; ++i) {
        const DonationOptionData& option = data.options[i];
        auto* card = cocos2d::Node::create();
        card->setName("donation-option-" + option.id);
        card->setContentSize(CardSize);
        card->setPosition(cocos2d::Vec2((PanelSize.width - rowWidth) / 2 + (CardSize.width + kCardGap) * i, 31.f));
        content->addChild(card);

        // The title strip is 56 high on a card of 486, so it spans 430 to 486 and the title at y
        // 458 sits in its middle.
        if (cocos2d::Node* background =
                createTitledCardBackground(loadTextureSafe(kCardImage, "main", nullptr), CardSize, 56.f)) {
            background->setName("donation-option-background");
            card->addChild(background);
        }
        text(card, option.title, cocos2d::Color4B::WHITE, "donation-option-title", 26.f, cocos2d::Vec2(145, 458),
             264.f);
        if (cocos2d::Sprite* icon = image(option.icon)) {
            icon->setName("donation-option-icon");
            fitInside(icon, 128.f, 128.f);
            icon->setPosition(cocos2d::Vec2(145, 323));
            card->addChild(icon, 2);
        }

        // Icon, a gap of 4 and the amount, centred on the card.
        if (cocos2d::Label* amount = text(card, "x" + std::to_string(std::max<int64_t>(0, option.rewardAmount)),
                                          cocos2d::Color4B(91, 77, 51, 255), "donation-reward-amount", 28.f,
                                          cocos2d::Vec2(0, 224), 150.f)) {
            // Anchored at its left edge so that the x set below is where the text begins. It was
            // created at x 0 because its place depends on its measured width.
            amount->setAnchorPoint(cocos2d::Vec2(0.f, 0.5f));
            const float w = amount->getContentSize().width * amount->getScaleX();
            // With an amount 60 wide, left is (290 - 48 - 4 - 60) / 2 = 89: the icon's slot runs
            // from 89 to 137, the text from 141 to 201, and 89 remain on the right.
            const float left = (CardSize.width - 48.f - 4.f - w) / 2;
            if (cocos2d::Sprite* rewardIcon = image(option.rewardIcon)) {
                rewardIcon->setName("donation-reward-icon");
                const cocos2d::Size size = rewardIcon->getContentSize();
                if (size.width > 0 && size.height > 0)
                    rewardIcon->setScale(std::min(48.f / size.width, 58.f / size.height));
                rewardIcon->setPosition(cocos2d::Vec2(left + 24.f, 224.f));
                card->addChild(rewardIcon, 2);
            }
            amount->setPositionX(left + 52.f);
        }

        if (cocos2d::Label* description = createGameLabel(option.description, 24.f)) {
            description->setName("donation-description");
            description->setTextColor(cocos2d::Color4B(112, 111, 102, 255));
            description->setPosition(cocos2d::Vec2(145, 167));
            description->setDimensions(254.f, 72.f);
            description->setAlignment(cocos2d::TextHAlignment::CENTER, cocos2d::TextVAlignment::CENTER);
            // Reduces the font until the text fits the 254 x 72 box, so a long description cannot
            // run into the button below.
            description->setOverflow(cocos2d::Label::Overflow::SHRINK);
            card->addChild(description, 3);
        }

        auto* button = cocos2d::ui::Button::create();
        button->setName("donation-confirm");
        button->ignoreContentAdaptWithSize(false);
        button->setContentSize(cocos2d::Size(166, 80));
        button->setPosition(cocos2d::Vec2(145, 65));
        button->setEnabled(option.enabled);
        // The grey set on a disabled button has to reach the face, caption and cost, which are
        // child nodes; without cascading they would keep their full colour.
        button->setCascadeColorEnabled(true);
        if (!option.enabled)
            button->setColor(cocos2d::Color3B(165, 165, 165));
        card->addChild(button, 4);
        if (cocos2d::Sprite* face = image(kConfirmImage)) {
            const cocos2d::Size size = face->getContentSize();
            if (size.width > 0 && size.height > 0) {
                // The face is stretched to the button's 166 x 80 on both axes, while the caption
                // is scaled evenly to a height of 40 and placed above the middle to leave room for
                // the cost.
                face->setScaleX(166.f / size.width);
                face->setScaleY(80.f / size.height);
            }
            face->setPosition(cocos2d::Vec2(83, 40));
            button->addChild(face);
        }
        if (cocos2d::Sprite* caption = image(kConfirmCaption)) {
            if (caption->getContentSize().height > 0)
                caption->setScale(40.f / caption->getContentSize().height);
            caption->setPosition(cocos2d::Vec2(83, 58));
            button->addChild(caption, 1);
        }
        // A negative cost is shown as 0, but the option passed to confirm keeps its own value.
        if (cocos2d::Label* cost = text(button, std::to_string(std::max<int64_t>(0, option.cost)),
                                        cocos2d::Color4B(182, 234, 255, 255), "donation-cost", 23.f,
                                        cocos2d::Vec2(0, 25), 100.f)) {
            cost->setAnchorPoint(cocos2d::Vec2(0.f, 0.5f));
            const float w = cost->getContentSize().width * cost->getScaleX();
            // Centres the cost, a gap of 5 and an icon 27 wide. With a cost 50 wide, x is 42, the
            // text ends at 92, the icon runs from 97 to 124 and 42 remain on the right.
            const float x = (166.f - w - 5.f - 27.f) / 2;
            cost->setPositionX(x);
            if (cocos2d::Sprite* currency = image(option.currencyIcon)) {
                currency->setName("donation-currency-icon");
                if (currency->getContentSize().width > 0)
                    currency->setScale(27.f / currency->getContentSize().width);
                currency->setPosition(cocos2d::Vec2(x + w + 5.f + 13.5f, 25.f));
                button->addChild(currency, 2);
            }
        }
        // The option is captured by value, so the listener does not depend on the data vector,
        // whose elements may be replaced.
        button->addClickEventListener([this, option](cocos2d::Ref*) { confirm(option); });
    }
}

void DonationDialog::confirm(const DonationOptionData& option)
{
    // The debounce is asked last, so a tap refused for another reason does not reach it.
    if (dismissing || isDismissing() || !option.enabled || !checkClickDebounce(kDonationDebounce))
        return;
    audio::AudioService::instance().playUiClick();
    if (onDonate) {
        // The reference points into the button's listener. If the handler rebuilds the cards, the
        // button and its listener may go, so the handler is given a copy that lives on this stack.
        const DonationOptionData copy = option;
        onDonate(copy);
        return;
    }
    // Without a handler the tap is answered by a notice, and the dialog stays open.
    GameNotification::show(this, localization::localVi[localization::vi::kFeatureInProgress],
                           GameNotification::Options(GameNotification::Notice, 2.6f, 0.f));
}

void DonationDialog::dismiss(const std::function<void()>& onDismissed)
{
    // The first call wins: a later one returns here and its callback is not run. The flag is set
    // before the base is called, so a call made from within that closing is stopped as well.
    if (dismissing)
        return;
    dismissing = true;
    if (_content)
        _content->stopAllActions();
    BaseDialog::dismiss(onDismissed);
}

// Draws one texture twice: the whole of it as the card's body, then its top 43 rows again as a
// title strip over the body's upper edge. That lets the title be titleHeight tall, while the
// body's own top border stays 43.
cocos2d::Node* createTitledCardBackground(cocos2d::Texture2D* texture, const cocos2d::Size& size, float titleHeight)
{
    if (!texture)
        return nullptr;
    const cocos2d::Size t = texture->getContentSize();
    auto* node = cocos2d::Node::create();
    node->setContentSize(size);
    // Fixed borders of 26 at the sides, 43 at the top and 22 at the bottom, the last being the
    // rest of 65; only the middle stretches.
    if (auto* body = ninePatch(texture, cocos2d::Rect(0, 0, t.width, t.height),
                               cocos2d::Rect(26, 43, t.width - 52, t.height - 65))) {
        body->setContentSize(size);
        body->setPosition(cocos2d::Vec2(size.width / 2, size.height / 2));
        node->addChild(body);
    }
    // Of the 43 rows, 26 above and 9 below stay fixed and the 8 between them stretch. For a title
    // height of 56 those 8 become 21.
    if (auto* title = ninePatch(texture, cocos2d::Rect(0, 0, t.width, 43), cocos2d::Rect(26, 26, t.width - 52, 8))) {
        title->setContentSize(cocos2d::Size(size.width, titleHeight));
        // Anchored at its top left, so the strip hangs down from the card's upper edge whatever
        // its height.
        title->setAnchorPoint(cocos2d::Vec2(0.f, 1.f));
        title->setPosition(cocos2d::Vec2(0, size.height));
        node->addChild(title, 1);
    }
    return node;
}

} // namespace qarn::ui
