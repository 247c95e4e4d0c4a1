/*
 * Judges and sends one refill of stamina or will, and draws the modal dialog around it.
 * RecoveryChoice holds the inputs and derives limits, costs and messages from them without
 * touching the scene, while RecoveryDialog owns one choice and rebuilds its panel from it. Taps
 * and typing change the choice and ask for a rebuild on a later scheduler tick; submit checks the
 * choice, sends one request and ends in finish, which stores the returned character and reports
 * the result. Requests retain the dialog until their callback has run, so an answer may arrive
 * after the dialog has left the scene. The entry points open at most one prompt per parent.
 */
#include "ui/ResourcePurchasePrompt.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "2d/CCDrawNode.h"
#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "assets/AssetPaths.h"
#include "assets/CocosThread.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerKeyboard.h"
#include "base/CCEventListenerTouch.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "network/GameApiClient.h"
#include "renderer/CCTexture2D.h"
#include "ui/DialogStyle.h"
#include "ui/DialogTextures.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/ItemQuantityDialog.h"
#include "ui/NodeFit.h"
#include "ui/UITextField.h"
#include "ui/ViewportLayout.h"
#include "ui/WaitingOverlays.h"

namespace qarn::ui {

namespace vi = localization::vi;
using network::ApiError;
using network::CharacterProfile;
using network::GameApiClient;

namespace {

// The index is not checked here, so pass one of the vi:: constants.
const char* text(std::size_t index) { return localization::localVi[index]; }

template <typename... Args>
std::string format(std::size_t index, const Args&... args)
{
    return localization::formatText(text(index), args...);
}

// Length of a positive value in decimal, used to cap typed input: 9 gives 1, 10 gives 2, 250 gives
// 3. Anything below 10 skips the loop and counts as one digit.
int decimalDigits(int value)
{
    int digits = 1;
    for (; value >= 10; value /= 10)
        ++digits;
    return digits;
}

} // namespace

// --- The choice and what follows from it ---

int RecoveryChoice::used() const { return stamina() ? profile.staminaPurchasesUsed : profile.willPurchasesUsed; }
int RecoveryChoice::limit() const { return stamina() ? profile.staminaPurchaseLimit : profile.willPurchaseLimit; }
int RecoveryChoice::cost() const
{
    return stamina() ? profile.staminaPurchaseDiamondCost : profile.willPurchaseDiamondCost;
}
// For a potion row this is the gain of a single potion, so callers multiply it by the quantity;
// for the diamond row it is the gain of the whole purchase.
int RecoveryChoice::amount() const
{
    if (!diamondRow())
        return method().amount;
    return stamina() ? profile.staminaPurchaseAmount : profile.willPurchaseAmount;
}
const char* RecoveryChoice::resourceName() const
{
    return text(stamina() ? vi::kResourceRecoveryStaminaName : vi::kResourceRecoveryWillName);
}

int RecoveryChoice::owned(int templateId) const
{
    // The sum is clamped after each addition, not once at the end, so it stays within int range at
    // every step and the final cast loses nothing.
    int64_t total = 0;
    for (const auto& bag : profile.inventories) {
        if (bag.type != "props")
            continue;
        for (const auto& item : bag.items)
            if (item.templateId == templateId)
                total = std::min<int64_t>(std::numeric_limits<int>::max(),
                                          total + std::max<int64_t>(0, item.quantity));
    }
    return static_cast<int>(total);
}

// Largest quantity that can be sent now. A potion whose use limit has not arrived gives 0, which
// blocks sending and stepping; otherwise the smaller of limit and stock counts, so a limit of 20
// with 7 owned gives 7.
int RecoveryChoice::maxQuantity() const
{
    if (diamondRow())
        return 1;
    const auto found = useLimits.find(method().templateId);
    return found == useLimits.end() ? 0 : std::min(found->second, owned(method().templateId));
}

// The order of the tests decides which reason is shown when several apply. Owning no potion is
// reported before a missing limit, and a missing limit before a quantity above the maximum,
// because maxQuantity() is 0 in the first two cases as well and would hide the real cause.
std::string RecoveryChoice::unavailableMessage() const
{
    if (consumed)
        return text(vi::kResourceRecoveryConsumed);
    if (!diamondRow()) {
        const int templateId = method().templateId;
        if (owned(templateId) < 1)
            return text(vi::kResourceRecoveryNoPotion);
        if (useLimits.count(templateId) == 0)
            return text(vi::kResourceRecoveryLimitLoading);
        if (maxQuantity() < quantity)
            return text(vi::kResourceRecoveryQuantityChanged);
        return {};
    }
    // A spent daily allowance is named before a lack of diamonds, since more diamonds would not
    // help on that day.
    if (used() >= limit())
        return text(vi::kResourceRecoveryDailyLimit);
    if (profile.diamonds < cost())
        return text(vi::kResourceRecoveryNoDiamonds);
    if (cost() <= 0 || amount() <= 0)
        return text(vi::kResourceRecoveryNoTerms);
    return {};
}

// The yes or no used before sending. Quantity is kept at 1 or more, so a maxQuantity() of 0 fails
// the potion test without a case of its own.
bool RecoveryChoice::available(bool busy) const
{
    if (busy || consumed)
        return false;
    if (!diamondRow())
        return maxQuantity() >= quantity;
    return used() < limit() && cost() > 0 && profile.diamonds >= cost();
}

// Cuts digits off instead of rounding, so a tile does not show more than is owned: 1250 becomes
// "1.2K" and 99950 becomes "99.9K". The decimal is dropped when it is 0 (2000 is "2K") or when the
// whole part has three digits (123456 is "123K").
std::string compactBalance(int64_t value)
{
    const int64_t v = std::max<int64_t>(0, value);
    struct Unit {
        int64_t divisor;
        const char* suffix;
    };
    // Must run from largest to smallest, because the loop takes the first unit that fits.
    static constexpr Unit units[] = {{1000000000000LL, "T"}, {1000000000LL, "B"}, {1000000LL, "M"}, {1000LL, "K"}};
    for (const Unit& unit : units) {
        if (v < unit.divisor)
            continue;
        const int64_t whole = v / unit.divisor;
        // The remainder divided by a tenth of the unit gives one digit from 0 to 9: for 1250 it is
        // 250 / 100 = 2.
        const int64_t tenth = (v % unit.divisor) / (unit.divisor / 10);
        std::string out = std::to_string(whole);
        if (whole < 100 && tenth != 0)
            out += "." + std::to_string(tenth);
        return out + unit.suffix;
    }
    return std::to_string(v);
}

// --- The dialog ---

namespace {

// One key for scheduling and unscheduling, which is what lets requestRender replace a rebuild that
// is still waiting.
constexpr const char* kRenderKey = "resource-recovery-render";
constexpr const char* kWaitingName = "resource-recovery-waiting";
constexpr const char* kPanelImage = "/assets/imgs/img004.bin";
constexpr const char* kSelectedTile = "/assets/kernal/9Atlas2.bin";
constexpr const char* kTile = "/assets/kernal/9Atlas13.bin";
constexpr const char* kPrimaryBackground = "/assets/imgs/img7330.bin";
constexpr const char* kSecondaryBackground = "/assets/imgs/img7328.bin";
// Panel size in the dialog's own units. Positions inside the content node are relative to the
// panel's centre, so x runs from -310 to 310 and y from -235 to 235 before scaling.
constexpr float kPanelWidth = 620.f;
constexpr float kPanelHeight = 470.f;
constexpr float kTileSize = 116.f;

// Data for one quantity button. The caption text is drawn only when its image or the background
// cannot be loaded, and step is the signed amount added to the quantity.
struct StepButton {
    const char* caption;
    float x;
    cocos2d::Size size;
    const char* background;
    const char* pressed;
    const char* captionImage;
    const char* secondCaptionImage; // empty for none
    const char* name;
    int step;
};

// The minus captions carry U+2212, not a hyphen.
const StepButton kStepButtons[] = {
    {"\u221210", -173.f, {88.f, 48.f}, "/assets/imgs/img10303.bin", "/assets/imgs/img10304.bin",
     "/assets/imgs/img10306.bin", "/assets/imgs/img10307.bin", "resource-quantity-minus-ten", -10},
    {"\u2212", -95.f, {48.f, 48.f}, "/assets/imgs/img10301.bin", "/assets/imgs/img10302.bin",
     "/assets/imgs/img10306.bin", "", "resource-quantity-minus", -1},
    {"+", 95.f, {48.f, 48.f}, "/assets/imgs/img10301.bin", "/assets/imgs/img10302.bin", "/assets/imgs/img10305.bin", "",
     "resource-quantity-plus", 1},
    {"+10", 173.f, {88.f, 48.f}, "/assets/imgs/img10303.bin", "/assets/imgs/img10304.bin",
     "/assets/imgs/img10305.bin", "/assets/imgs/img10307.bin", "resource-quantity-plus-ten", 10},
};

cocos2d::Texture2D* texture(const std::string& path) { return loadDialogTexture(path, nullptr); }

cocos2d::Sprite* asset(const std::string& path) { return createDialogSprite(path, nullptr); }

// Lives as a child of the opener's node. The shade and its input listeners are made once in build,
// while everything under the content node is thrown away and remade by render, so pointers to
// those children are good only until the next rebuild.
class RecoveryDialog : public cocos2d::Node {
public:
    static RecoveryDialog* create(RecoverableResource resource, ResourceRefilledCallback onRefilled);

private:
    void build();
    void render();
    void requestRender();
    cocos2d::Label* label(const std::string& value, float size, float width, const cocos2d::Vec2& position);
    cocos2d::MenuItem* button(cocos2d::Menu* menu, const std::string& caption, const cocos2d::Vec2& position,
                              const cocos2d::Size& size, bool enabled, std::function<void()> action, bool primary,
                              const std::string& captionImage, const std::string& background = "",
                              const std::string& pressedBackground = "", const std::string& secondCaptionImage = "");
    void addTile(cocos2d::Menu* menu, int row, float x);
    void addQuantityRow(cocos2d::Menu* menu);
    void select(int row);
    void loadUseLimit();
    void changeQuantity(int step);
    void readQuantityInput();
    std::string summaryText() const;
    void submit();
    void refreshAfterFailure(const ApiError& error);
    void finish(bool succeeded, bool hasCharacter, const CharacterProfile& character, const ApiError& error);
    void notify(const std::string& value, bool success);
    bool stillCurrent() const;

    // The choice holds the resource, the profile copy, the selected row, the quantity, `consumed`
    // and the use limits.
    RecoveryChoice choice;
    ResourceRefilledCallback onRefilled;
    // Parent of everything render creates; it also carries the scale that fits the panel to the
    // screen.
    cocos2d::Node* content = nullptr;
    // True from a submit until finish. It blocks a second request, row changes, quantity edits and
    // cancel.
    bool busy = false;
    // Null on the diamond row, and also between a row change and the rebuild that follows it.
    cocos2d::ui::TextField* quantityInput = nullptr;
    cocos2d::Label* summaryLabel = nullptr;
    // Same order as kStepButtons; readQuantityInput pairs the two arrays by index.
    cocos2d::MenuItem* quantityButtons[4] = {};
    // Number of the latest use limit request; an answer carrying an older number is ignored.
    uint64_t limitGeneration = 0;
};

// Returns an autoreleased dialog, so the caller has to add it to a parent before the pool drains.
// The profile is copied before build, because the first render already reads balances and limits
// from it.
RecoveryDialog* RecoveryDialog::create(RecoverableResource resource, ResourceRefilledCallback onRefilled)
{
    auto* dialog = new (std::nothrow) RecoveryDialog();
    if (!dialog || !dialog->init()) {
        delete dialog;
        return nullptr;
    }
    dialog->choice.resource = resource;
    dialog->onRefilled = std::move(onRefilled);
    dialog->choice.profile = GameApiClient::instance().session().profile;
    dialog->autorelease();
    dialog->build();
    return dialog;
}

void RecoveryDialog::build()
{
    const ViewportLayout viewport = currentViewport();
    auto* shade = cocos2d::LayerColor::create(cocos2d::Color4B(23, 31, 44, 170), viewport.visible.size.width,
                                              viewport.visible.size.height);
    shade->setPosition(viewport.visible.origin);
    addChild(shade, 0);
    // Nothing under the prompt can be touched, and a tap beside the panel does not close it.
    auto* listener = cocos2d::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](cocos2d::Touch*, cocos2d::Event*) { return true; };
    // Tied to the shade, the listeners go away with the dialog and need no removal of their own.
    _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, shade);
    // Only its cancel closes it; the back key stops here, so what lies under it keeps it too.
    auto* keys = cocos2d::EventListenerKeyboard::create();
    const auto stopBack = [](cocos2d::EventKeyboard::KeyCode code, cocos2d::Event* event) {
        if (code == cocos2d::EventKeyboard::KeyCode::KEY_BACK)
            event->stopPropagation();
    };
    keys->onKeyPressed = stopBack;
    keys->onKeyReleased = stopBack;
    _eventDispatcher->addEventListenerWithSceneGraphPriority(keys, shade);

    content = cocos2d::Node::create();
    content->setPosition(viewport.safeCenter);
    const cocos2d::Size& safe = viewport.safe.size;
    // The tightest of three limits wins: at most 1.08, and a total margin of 24 in width and
    // height. A safe area of 640 by 960 allows 616 / 620 = 0.99 in width and 936 / 470 = 1.99 in
    // height, so the scale is 0.99.
    content->setScale(std::min({1.08f, (safe.width - 24.f) / kPanelWidth, (safe.height - 24.f) / kPanelHeight}));
    addChild(content, 1);
    render();
}

// Adds the label to the content node, so the next render removes it. The box is 2.4 times the font
// size high, and longer text shrinks to fit instead of running over its neighbours. Returns null
// if the label cannot be made.
cocos2d::Label* RecoveryDialog::label(const std::string& value, float size, float width, const cocos2d::Vec2& position)
{
    cocos2d::Label* made = createGameLabel(value, size);
    if (!made)
        return nullptr;
    made->setTextColor(cocos2d::Color4B(92, 61, 39, 255));
    made->setDimensions(width, size * 2.4f);
    made->setOverflow(cocos2d::Label::Overflow::SHRINK);
    made->setAlignment(cocos2d::TextHAlignment::CENTER, cocos2d::TextVAlignment::CENTER);
    made->setPosition(position);
    content->addChild(made, 3);
    return made;
}

// Builds the item in up to three layers: a background stretched to the given size, a pressed
// variant, and a caption made of one image, two images or text. Without a background image it
// falls back to a plain text item, and the given size is then not applied. An empty background
// path selects the primary or secondary default.
cocos2d::MenuItem* RecoveryDialog::button(cocos2d::Menu* menu, const std::string& caption,
                                          const cocos2d::Vec2& position, const cocos2d::Size& size, bool enabled,
                                          std::function<void()> action, bool primary, const std::string& captionImage,
                                          const std::string& background, const std::string& pressedBackground,
                                          const std::string& secondCaptionImage)
{
    const std::string backgroundPath =
        !background.empty() ? background : (primary ? kPrimaryBackground : kSecondaryBackground);
    auto clicked = [action = std::move(action)](cocos2d::Ref*) {
        audio::AudioService::instance().playUiClick();
        if (action)
            action();
    };
    cocos2d::MenuItem* item = nullptr;
    cocos2d::Sprite* normal = asset(backgroundPath);
    if (normal) {
        cocos2d::Sprite* pressed = pressedBackground.empty() ? nullptr : asset(pressedBackground);
        // With no pressed image the normal texture is used again, and the tint below is then what
        // makes the press visible.
        if (!pressed)
            pressed = cocos2d::Sprite::createWithTexture(normal->getTexture());
        pressed->setColor(cocos2d::Color3B(210, 230, 240));
        // The menu item takes its size from the node it is given. Wrapping the scaled sprite in a
        // holder of the wanted size makes the touch area match what is seen, whatever the
        // texture's own size.
        auto framed = [&size](cocos2d::Sprite* sprite) {
            auto* holder = cocos2d::Node::create();
            holder->setContentSize(size);
            holder->setCascadeOpacityEnabled(true);
            stretch(sprite, size.width, size.height);
            sprite->setPosition(cocos2d::Vec2(size.width / 2, size.height / 2));
            holder->addChild(sprite);
            return holder;
        };
        item = cocos2d::MenuItemSprite::create(framed(normal), framed(pressed), clicked);
    } else {
        cocos2d::Label* title = createGameLabel(caption, 20.f);
        item = cocos2d::MenuItemLabel::create(title, clicked);
    }
    item->setPosition(position);
    item->setEnabled(enabled);
    if (normal) {
        // Needed here and on the holders so that the dimming of a disabled button reaches the
        // background and the caption.
        item->setCascadeOpacityEnabled(true);
        const float w = size.width;
        const float h = size.height;
        if (cocos2d::Sprite* first = captionImage.empty() ? nullptr : asset(captionImage)) {
            const cocos2d::Size c = first->getContentSize();
            // Buttons on a default background allow a caption 33 high; those with their own
            // background, the quantity steps, allow 23. The width keeps 24 free, so a button 196
            // wide gives its caption at most 172.
            const float maxHeight = background.empty() ? 33.f : 23.f;
            if (c.width > 0 && c.height > 0)
                first->setScale(std::min((w - 24.f) / c.width, maxHeight / c.height));
            const bool two = !secondCaptionImage.empty();
            first->setPosition(cocos2d::Vec2(two ? w / 2 - 17.f : w / 2, h / 2));
            item->addChild(first, 2);
            if (cocos2d::Sprite* second = two ? asset(secondCaptionImage) : nullptr) {
                // The first image was scaled as if it stood alone. Once the second has loaded, it
                // is scaled again to a box of 22 by 23 so that the sign and the number fit side by
                // side.
                if (c.width > 0 && c.height > 0)
                    first->setScale(std::min(22.f / c.width, 23.f / c.height));
                const cocos2d::Size s = second->getContentSize();
                if (s.width > 0 && s.height > 0)
                    second->setScale(std::min(31.f / s.width, 23.f / s.height));
                second->setPosition(cocos2d::Vec2(w / 2 + 14.f, h / 2));
                item->addChild(second, 2);
            }
        } else if (cocos2d::Label* title = applyDialogActionStyle(createGameLabel(caption, 20.f))) {
            title->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
            title->setPosition(cocos2d::Vec2(w / 2, h / 2));
            item->addChild(title, 2);
        }
        item->setOpacity(enabled ? 255 : 110);
    }
    menu->addChild(item);
    return item;
}

// Rebuilding inside a button or text field callback would destroy the node that is still running
// it, so the rebuild waits for the scheduler. Unscheduling first folds several requests into one
// rebuild.
void RecoveryDialog::requestRender()
{
    unschedule(kRenderKey);
    scheduleOnce([this](float) { render(); }, 0.f, kRenderKey);
}

// Remakes the whole panel from the current choice. Call it directly only where no child of the
// content node is on the call stack; elsewhere use requestRender.
void RecoveryDialog::render()
{
    // Cleared together with the removal of the children, because these pointers would otherwise
    // outlive the nodes they name; the diamond row does not set the input and buttons again.
    quantityInput = nullptr;
    summaryLabel = nullptr;
    std::fill(std::begin(quantityButtons), std::end(quantityButtons), nullptr);
    content->removeAllChildren();

    if (cocos2d::Sprite* upper = asset(kPanelImage)) {
        cocos2d::Texture2D* panel = upper->getTexture();
        const float W = panel->getContentSize().width;
        const float H = panel->getContentSize().height;
        // The image is cut at 225/326 of its height so its two parts can stretch by different
        // amounts. The upper part becomes 370 high around y 50 (-135 to 235) and the lower 100
        // high around -185 (-235 to -135), which meet at -135 and fill 470.
        const float split = H * 225.f / 326.f;
        auto* lower = cocos2d::Sprite::createWithTexture(panel, cocos2d::Rect(0, split, W, H - split));
        stretch(lower, kPanelWidth, 100.f);
        lower->setPosition(cocos2d::Vec2(0, -185));
        content->addChild(lower);
        upper->setTextureRect(cocos2d::Rect(0, 0, W, split));
        stretch(upper, kPanelWidth, 370.f);
        upper->setPosition(cocos2d::Vec2(0, 50));
        content->addChild(upper);
    } else {
        auto* plain = cocos2d::LayerColor::create(cocos2d::Color4B(242, 225, 192, 255), kPanelWidth, kPanelHeight);
        plain->setPosition(cocos2d::Vec2(-kPanelWidth / 2, -kPanelHeight / 2));
        content->addChild(plain);
    }

    const bool stamina = choice.stamina();
    const CharacterProfile& p = choice.profile;
    label(text(stamina ? vi::kResourceRecoveryStaminaTitle : vi::kResourceRecoveryWillTitle), 27.f, 550.f,
          cocos2d::Vec2(0, 193));
    label(format(vi::kResourceRecoveryCurrent, stamina ? p.staminaCurrent : p.willCurrent,
                 stamina ? p.staminaMax : p.willMax),
          19.f, 550.f, cocos2d::Vec2(0, 155));

    auto* menu = cocos2d::Menu::create();
    menu->setPosition(cocos2d::Vec2::ZERO);
    content->addChild(menu, 4);

    const int n = choice.methodCount();
    // Tiles are centred around x 0: two rows stand at -100 and 100, three at -180, 0 and 180.
    const float spacing = n == 2 ? 200.f : 180.f;
    for (int i = 0; i < n; ++i)
        addTile(menu, i, (static_cast<float>(i) - static_cast<float>(n - 1) / 2) * spacing);

    summaryLabel = label(summaryText(), 19.f, 550.f, cocos2d::Vec2(0, -49));
    if (!choice.diamondRow())
        addQuantityRow(menu);

    button(menu, text(vi::kCancel), cocos2d::Vec2(-139, -178), cocos2d::Size(196, 64), !busy,
           [this] {
               // Kept alive to the end of the frame: this runs inside one of its own buttons.
               retain();
               autorelease();
               removeFromParent();
           },
           true, "/assets/imgs/img9971.bin")
        ->setName("resource-recovery-cancel");
    const bool diamond = choice.diamondRow();
    // Stays enabled even when the choice cannot be sent; submit then tells the player why, which a
    // greyed button could not.
    button(menu, text(diamond ? vi::kResourceRecoveryExchange : vi::kResourceRecoveryUse), cocos2d::Vec2(139, -178),
           cocos2d::Size(196, 64), !busy, [this] { submit(); }, false,
           diamond ? "/assets/imgs/img27020.bin" : "/assets/imgs/img9984.bin")
        ->setName("resource-recovery-submit");
}

// Draws one way to refill and lays an invisible menu item over it for the tap. The row is an index
// into the methods of the current resource.
void RecoveryDialog::addTile(cocos2d::Menu* menu, int row, float x)
{
    const RecoveryMethod& method = choice.methods()[row];
    const bool selected = row == choice.selectedMethod;
    if (cocos2d::Texture2D* tile = texture(selected ? kSelectedTile : kTile)) {
        const cocos2d::Size t = tile->getContentSize();
        cocos2d::Rect rect(0, 0, t.width, t.height);
        if (!selected) {
            // An unselected tile loses 2/60 of its texture on each side, so a 60 pixel texture is
            // drawn from its inner 56 pixels; the selected tile uses its full texture.
            const float dx = t.width * 2.f / 60.f;
            const float dy = t.height * 2.f / 60.f;
            rect = cocos2d::Rect(dx, dy, t.width - 2 * dx, t.height - 2 * dy);
        }
        auto* background = cocos2d::Sprite::createWithTexture(tile, rect);
        stretch(background, kTileSize, kTileSize);
        background->setPosition(cocos2d::Vec2(x, 70));
        content->addChild(background, 1);
    }
    const int iconId = method.templateId == 0 ? 1 : method.templateId;
    if (cocos2d::Sprite* icon = asset(assets::iconAssetPath(iconId))) {
        const cocos2d::Size s = icon->getContentSize();
        if (s.width > 0 && s.height > 0)
            icon->setScale(std::min(61.f / s.width, 61.f / s.height));
        icon->setPosition(cocos2d::Vec2(x, 86));
        content->addChild(icon, 2);
    }
    const int64_t balance = method.templateId == 0 ? choice.profile.diamonds : choice.owned(method.templateId);
    label(compactBalance(balance), 18.f, 104.f, cocos2d::Vec2(x, 35));
    label(method.name, 16.f, 170.f, cocos2d::Vec2(x, -9));

    // Made without the button helper because there is nothing to draw; select plays the click
    // sound itself.
    auto* hit = cocos2d::MenuItem::create([this, row](cocos2d::Ref*) { select(row); });
    hit->setContentSize(cocos2d::Size(kTileSize, kTileSize));
    hit->setPosition(cocos2d::Vec2(x, 70));
    hit->setName("resource-method-" + std::to_string(method.templateId));
    hit->setEnabled(!busy);
    menu->addChild(hit);
}

// Shown for potion rows only. While the use limit is loading the maximum is 0, so all steps and
// the text field are disabled until the answer causes a rebuild.
void RecoveryDialog::addQuantityRow(cocos2d::Menu* menu)
{
    const int maxQuantity = choice.maxQuantity();
    for (int i = 0; i < 4; ++i) {
        const StepButton& b = kStepButtons[i];
        const bool enabled = !busy && (b.step < 0 ? choice.quantity > 1 : choice.quantity < maxQuantity);
        const int step = b.step;
        quantityButtons[i] = button(menu, b.caption, cocos2d::Vec2(b.x, -95), b.size, enabled,
                                    [this, step] { changeQuantity(step); }, false, b.captionImage, b.background,
                                    b.pressed, b.secondCaptionImage);
        quantityButtons[i]->setName(b.name);
    }

    auto* box = cocos2d::DrawNode::create(2.f);
    const cocos2d::Vec2 corners[] = {{-55, -118}, {55, -118}, {55, -72}, {-55, -72}};
    box->drawPolygon(corners, 4, cocos2d::Color4F(0.42f, 0.18f, 0.045f, 0.98f), 1.f,
                     cocos2d::Color4F(0.88f, 0.69f, 0.35f, 1.f));
    content->addChild(box, 2);

    auto* field = cocos2d::ui::TextField::create("1", kGameFontFile, 25.f);
    field->setName("resource-quantity-input");
    field->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    // Keeps the fixed size set below; otherwise the field would shrink and grow with its text.
    field->ignoreContentAdaptWithSize(false);
    field->setContentSize(cocos2d::Size(110, 46));
    field->setTouchSize(cocos2d::Size(110, 46));
    field->setTouchAreaEnabled(true);
    field->setPosition(cocos2d::Vec2(0, -95));
    field->setTextHorizontalAlignment(cocos2d::TextHAlignment::CENTER);
    field->setTextVerticalAlignment(cocos2d::TextVAlignment::CENTER);
    field->setTextColor(cocos2d::Color4B(255, 248, 230, 255));
    field->setCursorEnabled(true);
    field->setCursorChar('|');
    field->setMaxLengthEnabled(true);
    // Limits the number of digits, not the value: a maximum of 25 permits two digits, so 99 can
    // still be typed and the range is left to readQuantityInput.
    field->setMaxLength(decimalDigits(std::max(1, maxQuantity)));
    field->setString(std::to_string(choice.quantity));
    field->setTouchEnabled(!busy && maxQuantity > 0);
    // Typing updates the buttons and summary in place, because a rebuild would destroy the field
    // being edited. Closing the keyboard does rebuild, which writes the accepted quantity back
    // into the field.
    field->addEventListener([this](cocos2d::Ref*, cocos2d::ui::TextField::EventType type) {
        if (busy)
            return;
        switch (type) {
        case cocos2d::ui::TextField::EventType::INSERT_TEXT:
        case cocos2d::ui::TextField::EventType::DELETE_BACKWARD:
            readQuantityInput();
            break;
        case cocos2d::ui::TextField::EventType::DETACH_WITH_IME:
            readQuantityInput();
            requestRender();
            break;
        case cocos2d::ui::TextField::EventType::ATTACH_WITH_IME:
            break;
        }
    });
    content->addChild(field, 3);
    quantityInput = field;
}

// The potion text gives the total gain, so 3 potions of 30 points show 90. The diamond text gives
// the price and gain of one purchase with the day's count and limit.
std::string RecoveryDialog::summaryText() const
{
    if (!choice.diamondRow())
        return format(vi::kResourceRecoveryPotionSummary, choice.quantity, choice.quantity * choice.amount(),
                      choice.resourceName());
    return format(vi::kResourceRecoveryDiamondSummary, choice.cost(), choice.amount(), choice.resourceName(),
                  choice.used(), choice.limit());
}

void RecoveryDialog::select(int row)
{
    if (busy)
        return;
    audio::AudioService::instance().playUiClick();
    choice.selectedMethod = row;
    choice.quantity = 1;
    // The old field stays on screen until the rebuild. Dropping the pointer keeps its text from
    // being read as the quantity of the new row.
    quantityInput = nullptr;
    loadUseLimit();
    requestRender();
    const std::string message = choice.unavailableMessage();
    // An owned potion gets no notice here, since its limit was just asked for again and a loading
    // message would appear on each tap.
    if (!message.empty() && (choice.diamondRow() || choice.owned(choice.method().templateId) <= 0))
        notify(message, false);
}

// Asks again on each choice of a potion row. The number is raised before the diamond test, so
// moving to the diamond row also makes a pending answer stale.
void RecoveryDialog::loadUseLimit()
{
    const uint64_t tag = ++limitGeneration;
    if (choice.diamondRow())
        return;
    const int templateId = choice.method().templateId;
    // With the old limit gone, maxQuantity() is 0 and nothing can be sent until the new answer is
    // in.
    choice.useLimits.erase(templateId);
    // Paired with the release at the end of the callback, which is reached whether or not the
    // answer is still wanted.
    retain();
    GameApiClient::instance().getItemTemplateInfo(
        choice.profile.accountId, templateId,
        [this, tag, templateId](bool ok, const network::ItemTemplateInfo& info, const ApiError& error) {
            if (isRunning() && tag == limitGeneration) {
                if (ok && info.canUse && info.maxUseQuantity > 0) {
                    choice.useLimits[templateId] = info.maxUseQuantity;
                    // Brings the quantity back into range but not below 1, even if the potion is
                    // no longer owned and the maximum is 0.
                    choice.quantity = std::max(1, std::min(choice.quantity, choice.maxQuantity()));
                } else {
                    const std::string shown = ok ? std::string() : error.displayMessage();
                    notify(shown.empty() ? text(vi::kResourceRecoveryLimitFailed) : shown, false);
                }
                requestRender();
            }
            release();
        });
}

void RecoveryDialog::changeQuantity(int step)
{
    if (busy || choice.maxQuantity() <= 0)
        return;
    // Takes over what was typed before stepping, so the step starts from the number on screen.
    // With 7 typed and a maximum of 12, +10 ends at 12; from 7, -10 ends at 1.
    readQuantityInput();
    choice.quantity = std::max(1, std::min(choice.maxQuantity(), choice.quantity + step));
    requestRender();
}

// Moves the typed text into the choice and refreshes the buttons and summary without a rebuild. On
// the diamond row there is no field, and the quantity stays as it is.
void RecoveryDialog::readQuantityInput()
{
    const int maxQuantity = choice.maxQuantity();
    // The upper bound is raised to 1 so that the range is not empty while the maximum is still 0.
    if (quantityInput)
        choice.quantity = parseQuantityText(quantityInput->getString(), 1, std::max(1, maxQuantity));
    for (int i = 0; i < 4; ++i) {
        if (!quantityButtons[i])
            continue;
        const bool enabled = !busy && maxQuantity > 0 &&
                             (kStepButtons[i].step < 0 ? choice.quantity > 1 : choice.quantity < maxQuantity);
        quantityButtons[i]->setEnabled(enabled);
        quantityButtons[i]->setOpacity(enabled ? 255 : 110);
    }
    if (!choice.diamondRow() && summaryLabel)
        summaryLabel->setString(summaryText());
}

// Sends the choice once. Both kinds of request end in finish, directly on success or through
// refreshAfterFailure, and finish gives back the retain taken here; a new path must end there too.
void RecoveryDialog::submit()
{
    if (busy)
        return;
    // The keyboard may still be open, so the last typed quantity is read before the choice is
    // judged.
    readQuantityInput();
    if (!choice.available(busy)) {
        notify(choice.unavailableMessage(), false);
        return;
    }
    // Set before the request goes out, so a second tap in the same frame returns at the top.
    busy = true;
    requestRender();
    retain();
    showCharacterInspectionWaiting(this, kWaitingName);
    const int64_t accountId = choice.profile.accountId;
    if (!choice.diamondRow()) {
        const int templateId = choice.method().templateId;
        GameApiClient::instance().useInventoryItem(
            accountId, templateId, choice.quantity, 0, choice.owned(templateId),
            [this](bool ok, const network::ItemUseResult& result, const ApiError& error) {
                if (ok)
                    finish(true, result.hasProfile, result.profile, error);
                else
                    refreshAfterFailure(error);
            });
        return;
    }
    GameApiClient::instance().purchaseCharacterResource(
        accountId, choice.stamina() ? "Stamina" : "Will",
        [this](bool ok, const CharacterProfile& character, const ApiError& error) {
            if (ok)
                finish(true, true, character, error);
            else
                refreshAfterFailure(error);
        });
}

// After a failure the local balances may be out of date, so the character is loaded again before
// reporting. The first error is copied because it must last until that answer, and it is the one
// shown even if the reload fails too.
void RecoveryDialog::refreshAfterFailure(const ApiError& error)
{
    GameApiClient::instance().refreshCharacterProfile(
        choice.profile.accountId, [this, kept = error](bool ok, const CharacterProfile& character, const ApiError&) {
            finish(false, ok, character, kept);
        });
}

// An answer counts only while the dialog is on stage and the session still has the character it
// was opened for.
bool RecoveryDialog::stillCurrent() const
{
    const network::GameSession& session = GameApiClient::instance().session();
    return isRunning() && session.hasCharacter && session.profile.id == choice.profile.id;
}

// Common end of a request. Busy and the waiting overlay are cleared even when the answer no longer
// matters; the rest is skipped then.
void RecoveryDialog::finish(bool succeeded, bool hasCharacter, const CharacterProfile& character,
                            const ApiError& error)
{
    busy = false;
    clearCharacterInspectionWaiting(this, kWaitingName);
    if (stillCurrent()) {
        if (hasCharacter)
            choice.profile = character;
        if (succeeded) {
            // Success without a character means the stock and points held here are outdated. The
            // flag then makes available() refuse every later send from this dialog.
            choice.consumed = !hasCharacter;
            choice.quantity = 1;
            notify(text(hasCharacter ? vi::kResourceRecoverySucceeded : vi::kResourceRecoveryConsumed), hasCharacter);
        } else {
            notify(error.displayMessage(), false);
        }
        requestRender();
        // Also runs after a failed request if the reload brought a character, so the opener gets
        // the fresh values in that case as well.
        if (hasCharacter && onRefilled)
            onRefilled(character);
    }
    // Has to stay last: the opener's callback may have removed the dialog, and this can then be
    // the final reference.
    release();
}

void RecoveryDialog::notify(const std::string& value, bool success)
{
    GameNotification::show(this, value,
                           GameNotification::Options(success ? GameNotification::Success : GameNotification::Notice,
                                                     2.6f, 0.f));
}

bool show(cocos2d::Node* parent, RecoverableResource resource, ResourceRefilledCallback onRefilled)
{
    if (!threading::CocosThread::require("showResourcePurchasePrompt") || !parent)
        return false;
    // The open prompt keeps its own resource and callback; the ones passed in now are dropped
    // although the result is true.
    if (parent->getChildByName(kResourcePurchasePromptName))
        return true;
    // Checked before creation, because the dialog copies this profile and sends its account id
    // with each request.
    const network::GameSession& session = GameApiClient::instance().session();
    if (!session.hasCharacter || session.profile.accountId <= 0)
        return false;
    RecoveryDialog* dialog = RecoveryDialog::create(resource, std::move(onRefilled));
    if (!dialog)
        return false;
    dialog->setName(kResourcePurchasePromptName);
    parent->addChild(dialog, kResourcePurchasePromptZ);
    return true;
}

} // namespace

bool showResourcePurchasePrompt(cocos2d::Node* parent, RecoverableResource resource, ResourceRefilledCallback onRefilled)
{
    return show(parent, resource, std::move(onRefilled));
}

bool handleInsufficientResource(cocos2d::Node* parent, const ApiError& error, ResourceRefilledCallback onRefilled)
{
    if (error.code == "INSUFFICIENT_STAMINA")
        return show(parent, RecoverableResource::Stamina, std::move(onRefilled));
    if (error.code == "INSUFFICIENT_WILL")
        return show(parent, RecoverableResource::Will, std::move(onRefilled));
    return false;
}

} // namespace qarn::ui
