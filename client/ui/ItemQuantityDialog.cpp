/*
 * Asks for a quantity, a plain confirmation or one of several rewards, in a modal panel whose body
 * depends on the mode. The parameters are put into a valid range first, then textures are loaded
 * and the nodes built, and present animates the result in. Step buttons and text field both work
 * on one stored quantity, which is kept between the minimum and maximum and from which the field
 * and the total price are redrawn. Confirming reads the field one last time, starts the closing
 * animation and then calls the opener, without the close callback that a cancel would run.
 */
#include "ui/ItemQuantityDialog.h"

#include <algorithm>
#include <limits>
#include <new>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCDrawNode.h"
#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "renderer/CCTexture2D.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/DialogTextures.h"
#include "ui/GameLabel.h"
#include "ui/NodeFit.h"
#include "ui/RoundedRect.h"
#include "ui/UILayout.h"
#include "ui/UIScrollView.h"
#include "ui/UITextField.h"
#include "ui/ViewportLayout.h"

namespace qarn::ui {

namespace {

namespace vi = localization::vi;
using localization::localVi;

const cocos2d::Color4B kBodyColour(92, 61, 39, 255);
const cocos2d::Color4B kPriceColour(88, 48, 28, 255);

std::string img(const char* name)
{
    return std::string("/assets/imgs/") + name + ".bin";
}

std::string format(const char* pattern, long long value) { return localization::formatText(pattern, value); }

std::string format(const char* pattern, const std::string& text) { return localization::formatText(pattern, text); }

cocos2d::Label* bodyLabel(const std::string& text, float size, const cocos2d::Color4B& colour)
{
    cocos2d::Label* label = createGameLabel(text, size);
    if (label)
        label->setTextColor(colour);
    return label;
}

// Used as the length limit of the input: 9 gives 1, 10 gives 2, 999 gives 3. Values below 10, zero
// and negatives included, give 1.
int digitCount(int32_t value)
{
    int n = 1;
    for (int64_t v = value; v >= 10; v /= 10)
        ++n;
    return n;
}

// Whether a point of the content node's parent lies in the w x h box centred on the content node.
bool insideContent(cocos2d::Node* content, const cocos2d::Vec2& world, const cocos2d::Size& box)
{
    // The conversion undoes the content's position and scale, so the box is given in unscaled
    // panel units. Points on the edge count as inside.
    const cocos2d::Vec2 local = content->convertToNodeSpace(world);
    return std::abs(local.x) <= box.width / 2 && std::abs(local.y) <= box.height / 2;
}

} // namespace

// Turns typed text into a quantity that is at least 1 and within the range. Empty text gives the
// minimum, and so does text with anything but digits in it: "12a" with a minimum of 1 gives 1, not
// 12.
int32_t parseQuantityText(const std::string& text, int32_t minValue, int32_t maxValue)
{
    const int32_t lo = std::max(1, minValue);
    // If the maximum is below the minimum, the range shrinks to the minimum alone.
    const int32_t hi = std::max(lo, maxValue);
    int64_t v = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return lo;
        // Limiting after each digit keeps long input from overflowing, because v never gets past
        // an int32 before the next multiplication. "250" with a maximum of 99 goes 2, 25, 99.
        v = std::min<int64_t>(hi, v * 10 + (c - '0'));
    }
    return static_cast<int32_t>(std::max<int64_t>(lo, v));
}

// A price or count of 0 or less costs 0, and a product too large for int64 stops at the largest
// value instead of wrapping round.
int64_t safeTotalPrice(int64_t unit, int64_t n)
{
    if (unit <= 0 || n <= 0)
        return 0;
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    // Tests by division, since the product itself could overflow. For n = 3 the limit is about
    // 3.07e18, so a unit price of 4e18 returns kMax. The check above rules out n = 0.
    if (kMax / n < unit)
        return kMax;
    return unit * n;
}

// Returns an empty path for a currency it doesn't know. loadTexture gives null for that, and the
// price is then laid out without an icon.
std::string shopCurrencyIconPath(const std::string& currency, const std::string& iconOverride)
{
    // An override with a slash is taken as a complete path; one without is an image name, so
    // "img9408" becomes "/assets/imgs/img9408.bin".
    if (!iconOverride.empty())
        return iconOverride.find('/') == std::string::npos ? "/assets/imgs/" + iconOverride + ".bin" : iconOverride;
    if (currency == "coin" || currency == "Coin" || currency == "Gold")
        return img("img9408");
    if (currency == "diamond" || currency == "Diamond")
        return img("img9407");
    if (currency == "clanCoin")
        return img("img10929");
    if (currency == "arenaCoin")
        return img("img5439");
    if (currency == "warlordCoin")
        return img("img22008");
    return {};
}

// The codes must match exactly, upper and lower case included; others get the general name.
std::string getCurrencyDisplayName(const std::string& currency)
{
    if (currency == "coin")
        return localVi[vi::kCurrencyCoin];
    if (currency == "diamond")
        return localVi[vi::kCurrencyDiamond];
    if (currency == "clanCoin")
        return localVi[vi::kCurrencyClanCoin];
    if (currency == "arenaCoin")
        return localVi[vi::kCurrencyArenaCoin];
    if (currency == "warlordCoin")
        return localVi[vi::kCurrencyWarlordCoin];
    return localVi[vi::kCurrencyOther];
}

ItemQuantityDialog* ItemQuantityDialog::create(const QuantityDialogParams& params, TextureLoader textureLoader,
                                               std::function<void(int32_t)> onConfirm, std::function<void()> onClose)
{
    // A failed allocation gives null, and the check below then skips the initialisation.
    auto* dialog = new (std::nothrow) ItemQuantityDialog();
    return cocos2d::detail::finishCreate(
        dialog, dialog &&
            dialog->initWithParams(params, std::move(textureLoader), std::move(onConfirm), std::move(onClose)));
}

// Gives back the one reference that loadTexture took for each cached texture.
ItemQuantityDialog::~ItemQuantityDialog()
{
    for (auto& [path, texture] : _textureCache)
        texture->release();
}

bool ItemQuantityDialog::initWithParams(const QuantityDialogParams& params, TextureLoader textureLoader,
                                        std::function<void(int32_t)> onConfirm, std::function<void()> onClose)
{
    if (!init())
        return false;
    _params = params;
    // The minimum is raised to 1 first, since the maximum is then measured against it: 0 and 0
    // become the range 1 to 1. The code after this relies on a range that isn't empty.
    _params.minQuantity = std::max(1, _params.minQuantity);
    _params.maxQuantity = std::max(_params.minQuantity, _params.maxQuantity);
    // There would be nothing to pick, so create returns null.
    if (choiceMode() && _params.choices.empty())
        return false;
    // Set before buildVisuals, which derives the layout and the scale from it; the test for taps
    // outside uses it too.
    _panelSize = choiceMode() ? cocos2d::Size(600, 490) : cocos2d::Size(548, 326);
    _textureLoader = std::move(textureLoader);
    // A callback passed to create goes before the one in the parameters.
    _confirm = onConfirm ? std::move(onConfirm) : _params.onConfirm;
    _close = onClose ? std::move(onClose) : _params.onClose;
    // An initial quantity outside the range moves to the nearer end.
    _quantity = std::max(_params.minQuantity, std::min(_params.maxQuantity, _params.initialQuantity));
    // Goes before the build, so that the sprites find their textures in the cache, and after the
    // loader is stored, which it uses.
    warmTextures();
    buildVisuals();
    return true;
}

// The cache comes first, then the opener's loader, then the store's. A failure isn't remembered,
// so a later call for the same path tries again.
cocos2d::Texture2D* ItemQuantityDialog::loadTexture(const std::string& path)
{
    if (path.empty())
        return nullptr;
    const auto cached = _textureCache.find(path);
    if (cached != _textureCache.end())
        return cached->second;
    cocos2d::Texture2D* texture = _textureLoader ? _textureLoader(path) : nullptr;
    if (!texture)
        texture = loadStoreTexture(path, nullptr);
    if (!texture)
        return nullptr;
    // The cache holds its own reference, so a texture stays valid for as long as the dialog lives,
    // whatever other caches drop.
    texture->retain();
    _textureCache[path] = texture;
    return texture;
}

cocos2d::Sprite* ItemQuantityDialog::createSprite(const std::string& path)
{
    cocos2d::Texture2D* texture = loadTexture(path);
    return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
}

// Loads ahead and ignores the results; a missing image shows up as a null sprite later. Images not
// named here, such as the radio marks of the reward cards, load on first use.
void ItemQuantityDialog::warmTextures()
{
    for (const char* name :
         {"img004", "img1356", "img7328", "img7330", "img9971", "img9936", "img90019", "img10301", "img10302",
          "img10303", "img10304", "img10305", "img10306", "img10307", "img9407", "img9408", "img10929", "img5439",
          "img22008"})
        loadTexture(img(name));
    loadTexture(shopCurrencyIconPath(_params.currency, _params.currencyIcon));
    loadTexture(_params.confirmIcon);
}

// Makes a button of a fixed size whatever the size of its texture. Returns null without adding
// anything if the texture, a sprite or the item can't be made.
cocos2d::MenuItemSprite* ItemQuantityDialog::createImageButton(const std::string& path, const cocos2d::Size& size,
                                                               const cocos2d::Vec2& position,
                                                               std::function<void()> action, cocos2d::Node* parent)
{
    cocos2d::Texture2D* texture = loadTexture(path);
    if (!texture)
        return nullptr;
    cocos2d::Sprite* normal = cocos2d::Sprite::createWithTexture(texture);
    cocos2d::Sprite* pressed = cocos2d::Sprite::createWithTexture(texture);
    if (!normal || !pressed)
        return nullptr;
    pressed->setColor(cocos2d::Color3B(210, 235, 255));
    ui::stretch(normal, size.width, size.height);
    ui::stretch(pressed, size.width, size.height);
    cocos2d::MenuItemSprite* item =
        cocos2d::MenuItemSprite::create(normal, pressed, [action = std::move(action)](cocos2d::Ref*) {
            audio::AudioService::instance().playUiClick();
            if (action)
                action();
        });
    if (!item)
        return nullptr;
    // Replaces the size taken from the texture. Touches are tested against this size, and captions
    // are centred by it.
    item->setContentSize(size);
    item->setPosition(position);
    // Given a menu, the button joins it, so several can share one. Otherwise it gets a menu of its
    // own at zero, on the parent or, without one, on the content node.
    if (auto* menu = dynamic_cast<cocos2d::Menu*>(parent)) {
        menu->addChild(item);
    } else if (cocos2d::Menu* own = cocos2d::Menu::create()) {
        own->setPosition(cocos2d::Vec2::ZERO);
        own->addChild(item);
        (parent ? parent : _content)->addChild(own, 20);
    }
    return item;
}

// Prefers the caption image and falls back to the text. An empty image path counts as missing, so
// a caller can ask for text by passing none.
void ItemQuantityDialog::addButtonLabel(cocos2d::Node* button, const std::string& image, float width,
                                        const std::string& text, const cocos2d::Color4B& outline)
{
    const cocos2d::Vec2 centre(button->getContentSize().width / 2, button->getContentSize().height / 2);
    if (cocos2d::Sprite* caption = createSprite(image)) {
        fitWidth(caption, width);
        caption->setPosition(centre);
        button->addChild(caption, 2);
        return;
    }
    if (cocos2d::Label* label = createGameLabel(text, 22)) {
        label->setTextColor(cocos2d::Color4B::WHITE);
        label->enableOutline(outline, 1);
        label->setPosition(centre);
        button->addChild(label, 2);
    }
}

// The list must hold one or two images: one is centred, two are set side by side as a pair, such
// as a sign and a number.
void ItemQuantityDialog::addStepLabels(cocos2d::Node* button, const std::vector<std::string>& images)
{
    const cocos2d::Vec2 centre(button->getContentSize().width / 2, button->getContentSize().height / 2);
    if (images.size() == 1) {
        if (cocos2d::Sprite* sign = createSprite(images[0])) {
            sign->setScale(1.15f);
            sign->setPosition(centre);
            button->addChild(sign, 2);
        }
        return;
    }
    cocos2d::Sprite* first = createSprite(images[0]);
    cocos2d::Sprite* second = createSprite(images[1]);
    // A pair with one half missing is left out altogether.
    if (!first || !second)
        return;
    const float a = first->getContentSize().width;
    const float b = second->getContentSize().width;
    // Centres both widths and the gap of 4 as one block. Widths 20 and 30 give left = -27, with
    // the first sprite centred at -17 and the second at 12, so the block ends at 27.
    const float left = -(a + 4 + b) / 2;
    cocos2d::Node* pair = cocos2d::Node::create();
    first->setPosition(left + a / 2, 0);
    second->setPosition(left + a + 4 + b / 2, 0);
    pair->addChild(first);
    pair->addChild(second);
    pair->setScale(1.15f);
    pair->setPosition(centre);
    button->addChild(pair, 2);
}

// Builds the whole tree for the current parameters. The order matters towards the end, where the
// mode's body adds to the content node made here.
void ItemQuantityDialog::buildVisuals()
{
    removeAllChildren();
    // The nodes behind these pointers have just been removed. Several are made in some modes only,
    // so null is how later code knows that a part isn't there.
    _dim = nullptr;
    _content = nullptr;
    _input = nullptr;
    _price = nullptr;
    _pricePrefix = nullptr;
    _currencyIcon = nullptr;
    _confirmButton = nullptr;
    // Has to be empty before the cards are built, because marks are matched to choices by index.
    _choiceMarks.clear();

    const float W = _panelSize.width;
    const float H = _panelSize.height;
    const ViewportLayout viewport = currentViewport();

    // Covers the whole visible area, darkens it and keeps touches from the nodes beneath.
    _dim = cocos2d::ui::Layout::create();
    _dim->setContentSize(viewport.visible.size);
    _dim->setPosition(viewport.visible.origin);
    _dim->setBackGroundColorType(cocos2d::ui::Layout::BackGroundColorType::SOLID);
    _dim->setBackGroundColor(cocos2d::Color3B(0, 0, 0));
    _dim->setBackGroundColorOpacity(160);
    _dim->setTouchEnabled(true);
    _dim->setSwallowTouches(true);
    _dim->addTouchEventListener([this](cocos2d::Ref* sender, cocos2d::ui::Widget::TouchEventType type) {
        auto* widget = dynamic_cast<cocos2d::ui::Widget*>(sender);
        // Acts when the finger lifts, and not while the dialog is closing.
        if (type != cocos2d::ui::Widget::TouchEventType::ENDED || _closing || !_content || !widget)
            return;
        // A tap that starts or ends on the panel is the panel's.
        if (!insideContent(_content, widget->getTouchBeganPosition(), _panelSize) &&
            !insideContent(_content, widget->getTouchEndPosition(), _panelSize))
            dismiss();
    });
    addChild(_dim, 0);

    const bool choices = choiceMode();
    const float cap = choices ? 1.1f : 1.0f;
    const float m = choices ? 20.0f : 24.0f;
    // The area to fit is larger than the panel for reward choices, 636 by 538, and equals the
    // panel's 548 by 326 in the other modes.
    const float dw = choices ? W + 36 : 548;
    const float dh = choices ? H + 48 : 326;
    // Takes the smallest of cap, width scale and height scale. In the quantity mode a safe area of
    // 572 by 400 gives 548 / 548 = 1 and 376 / 326 = 1.15, so the scale is 1. The 0.1 keeps it
    // above zero on very small screens.
    _contentScale = std::min({cap, std::max(0.1f, viewport.safe.size.width - m) / dw,
                              std::max(0.1f, viewport.safe.size.height - m) / dh});

    _content = cocos2d::Node::create();
    _content->setName("item-quantity-dialog-content");
    // Lets the fades in present and dismiss reach the children of the content node.
    _content->setCascadeOpacityEnabled(true);
    cocos2d::Vec2 centre = viewport.safeCenter;
    // The shift is scaled with the panel, so that it is the same share of the panel on each
    // screen.
    if (choices)
        centre += cocos2d::Vec2(-12, -12) * _contentScale;
    _content->setPosition(centre);
    _content->setScale(_contentScale);
    addChild(_content, 2);

    if (cocos2d::Sprite* background = createSprite(img("img004"))) {
        // Slightly larger than the panel size: 560 by 350 for the 548 by 326 panel.
        ui::stretch(background, W + 12, H + 24);
        _content->addChild(background, 1);
    }
    // Centred 8 units in from the background's top right corner, at (272, 167) for the smaller
    // panel.
    createImageButton(img("img1356"), cocos2d::Size(64, 64), cocos2d::Vec2((W + 12) / 2 - 8, (H + 24) / 2 - 8),
                      [this] { dismiss(); }, _content);

    // One menu at zero for cancel and confirm, whose positions are therefore measured from the
    // panel's centre.
    cocos2d::Menu* bottom = cocos2d::Menu::create();
    bottom->setPosition(cocos2d::Vec2::ZERO);
    _content->addChild(bottom, 10);
    const float buttonY = choices ? -200.0f : -116.0f;
    const float buttonX = choices ? 156.0f : 92.0f;
    if (cocos2d::MenuItemSprite* cancel = createImageButton(img("img7330"), cocos2d::Size(138, 58),
                                                            cocos2d::Vec2(-buttonX, buttonY), [this] { dismiss(); },
                                                            bottom)) {
        cancel->setName("item-quantity-cancel");
        addButtonLabel(cancel, img("img9971"), 76, localVi[vi::kCancel], cocos2d::Color4B(88, 48, 32, 255));
    }
    _confirmButton = createImageButton(img("img7328"), cocos2d::Size(138, 58), cocos2d::Vec2(buttonX, buttonY),
                                       [this] { confirm(); }, bottom);
    if (_confirmButton) {
        _confirmButton->setName("item-quantity-confirm");
        // With reward choices the button starts disabled, and selectReward enables it once an
        // allowed reward is picked. In the other modes it depends on the parameters alone.
        const bool enabled = _params.confirmEnabled && !choices;
        _confirmButton->setEnabled(enabled);
        _confirmButton->setOpacity(choices ? 150 : (enabled ? 255 : 135));
        std::string caption;
        std::string text;
        if (_params.mode == static_cast<int32_t>(QuantityDialogMode::Confirm)) {
            caption = img("img90019");
            text = localVi[vi::kConfirm];
        } else {
            // Choices without a hint use a fixed caption image. Otherwise the given confirm icon
            // is used, with a standard image if it is empty in the quantity mode. Choices with a
            // hint but no icon leave the path empty, so addButtonLabel shows the text.
            if (choices && _params.hint.empty())
                caption = img("img9903");
            else
                caption = _params.confirmIcon.empty() && !choices ? img("img9936") : _params.confirmIcon;
            text = _params.confirmText.empty() ? localVi[vi::kQuantityBuy] : _params.confirmText;
        }
        addButtonLabel(_confirmButton, caption,
                       _params.mode == static_cast<int32_t>(QuantityDialogMode::Confirm) ? 96.0f : 76.0f, text,
                       cocos2d::Color4B(30, 75, 120, 255));
    }

    // The confirm body has no input field, so the quantity stays at the limited initial value and
    // confirm reports that one.
    if (_params.mode == static_cast<int32_t>(QuantityDialogMode::Confirm)) {
        buildConfirmBody();
    } else if (choices) {
        buildRewardChoices();
        // The same row as in the quantity body, placed lower to leave room for the cards.
        buildStepperRow(-95);
    } else {
        buildQuantityBody();
    }
}

void ItemQuantityDialog::buildConfirmBody()
{
    std::string text;
    // Without a message the sentence is made of unit price, currency and item name; the price is
    // not multiplied by the quantity. With one, the item name goes on a line of its own beneath
    // it.
    if (_params.message.empty()) {
        text = localization::formatText(localVi[vi::kQuantityConfirmSentence], _params.unitPrice,
                                        getCurrencyDisplayName(_params.currency), _params.itemName);
    } else {
        text = _params.message + "\n" + _params.itemName;
    }
    if (cocos2d::Label* sentence = bodyLabel(text, 24.5f, kBodyColour)) {
        sentence->setName("item-quantity-message");
        sentence->setDimensions(470, 155);
        sentence->setAlignment(cocos2d::TextHAlignment::CENTER, cocos2d::TextVAlignment::CENTER);
        sentence->setPosition(0, 38);
        _content->addChild(sentence, 3);
    }
}

// Lays out the texts, the step row and either the total price or a note. The final update fills in
// the numbers and positions.
void ItemQuantityDialog::buildQuantityBody()
{
    if (cocos2d::Label* owned =
            bodyLabel(format(localVi[vi::kQuantityOwned], _params.ownedQuantity), 21, kBodyColour)) {
        owned->setName("item-quantity-owned");
        owned->setPosition(0, 130);
        _content->addChild(owned, 3);
    }
    cocos2d::Node* title = cocos2d::Node::create();
    title->setName("item-quantity-title");
    title->setPosition(0, 102);
    _content->addChild(title, 3);
    cocos2d::Label* choose = bodyLabel(localVi[vi::kQuantityChoose], 20, kBodyColour);
    cocos2d::Label* name = bodyLabel(_params.itemName, 20, cocos2d::Color4B(30, 136, 229, 255));
    // Two labels, because the item name has its own colour. They are centred as one line: widths
    // 80 and 120 start at -100 and -20. If either is missing, neither is shown.
    if (choose && name) {
        const float w1 = choose->getContentSize().width;
        const float w2 = name->getContentSize().width;
        choose->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
        name->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
        choose->setPosition(-(w1 + w2) / 2, 0);
        name->setPosition(-(w1 + w2) / 2 + w1, 0);
        title->addChild(choose);
        title->addChild(name);
    }
    // Without a hint, one is made from the confirm text, or from the general word for buying if
    // that is empty too.
    const std::string hint = !_params.hint.empty()
        ? _params.hint
        : format(localVi[vi::kQuantityNeed],
                 _params.confirmText.empty() ? std::string(localVi[vi::kQuantityBuyLower]) : _params.confirmText);
    if (cocos2d::Label* line = bodyLabel(hint, 20, kBodyColour)) {
        line->setName("item-quantity-hint");
        line->setPosition(0, 74);
        _content->addChild(line, 3);
    }
    buildStepperRow(29);
    // A message takes the place of the price. _price then stays null, and updateQuantityDisplay
    // stops after the input field.
    if (_params.message.empty()) {
        if ((_currencyIcon = createSprite(shopCurrencyIconPath(_params.currency, _params.currencyIcon)))) {
            _currencyIcon->setName("item-quantity-currency");
            ui::stretch(_currencyIcon, 44, 44);
            _content->addChild(_currencyIcon, 4);
        }
        // The "0" is a placeholder. Text and position are set by updateQuantityDisplay, because
        // both depend on the quantity.
        if ((_price = bodyLabel("0", 32, kPriceColour))) {
            _price->setName("item-quantity-total-price");
            _price->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
            _content->addChild(_price, 4);
        }
        // The prefix is made only if there is a price label to stand in front of.
        if (!_params.pricePrefix.empty() && _price && (_pricePrefix = bodyLabel(_params.pricePrefix, 25, kPriceColour))) {
            _pricePrefix->setName("item-quantity-price-prefix");
            _pricePrefix->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
            _content->addChild(_pricePrefix, 4);
        }
    } else if (cocos2d::Label* note = bodyLabel(_params.message, 20, kBodyColour)) {
        note->setName("item-quantity-note");
        note->setPosition(0, -40);
        _content->addChild(note, 4);
    }
    // Comes last, since it writes the field and arranges price, prefix and icon, which must exist
    // by then.
    updateQuantityDisplay(true);
}

// Adds the four step buttons and the text field at the given height. It is used with and without
// reward choices, which have wider spacing and a wider field.
void ItemQuantityDialog::buildStepperRow(float y)
{
    const bool choices = choiceMode();
    cocos2d::Menu* menu = cocos2d::Menu::create();
    menu->setPosition(cocos2d::Vec2::ZERO);
    _content->addChild(menu, 5);
    // Each entry has two x positions: x for the quantity body, choiceX for the row beneath the
    // rewards.
    const struct {
        const char* name;
        const char* image;
        cocos2d::Size size;
        float x, choiceX;
        int32_t delta;
        std::vector<std::string> labels;
    } steps[] = {
        {"item-quantity-minus-ten", "img10303", {96, 58}, -177, -224, -10, {img("img10306"), img("img10307")}},
        {"item-quantity-minus-one", "img10301", {54, 54}, -92, -132, -1, {img("img10306")}},
        {"item-quantity-plus-one", "img10301", {54, 54}, 92, 132, 1, {img("img10305")}},
        {"item-quantity-plus-ten", "img10303", {96, 58}, 177, 224, 10, {img("img10305"), img("img10307")}},
    };
    for (const auto& step : steps) {
        // Copied out for the button's callback, which runs long after this local table is gone.
        const int32_t delta = step.delta;
        if (cocos2d::MenuItemSprite* button =
                createImageButton(img(step.image), step.size, cocos2d::Vec2(choices ? step.choiceX : step.x, y),
                                  [this, delta] { changeQuantity(delta); }, menu)) {
            button->setName(step.name);
            addStepLabels(button, step.labels);
        }
    }
    // One size for the background, the field and its touch area, so that a tap anywhere on the
    // drawn box hits the field.
    const cocos2d::Size box(choices ? 180.0f : 114.0f, 54.0f);
    if (cocos2d::DrawNode* background =
            createRoundedPanel(box.width, box.height, 10, cocos2d::Color4F(0.42f, 0.18f, 0.045f, 0.98f),
                               cocos2d::Color4F(0.88f, 0.69f, 0.35f, 1.0f), 2)) {
        background->setPosition(0, y);
        _content->addChild(background, 4);
    }
    // The minimum serves as the placeholder: it shows while the field is empty and is also what an
    // empty field counts as.
    _input = cocos2d::ui::TextField::create(std::to_string(_params.minQuantity), kGameFontFile, 28);
    if (!_input)
        return;
    _input->setName("item-quantity-input");
    _input->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    _input->setContentSize(box);
    _input->setTextAreaSize(box);
    _input->setTouchSize(box);
    _input->setTouchAreaEnabled(true);
    _input->setTouchEnabled(true);
    _input->setPosition(cocos2d::Vec2(0, y));
    _input->setTextHorizontalAlignment(cocos2d::TextHAlignment::CENTER);
    _input->setTextVerticalAlignment(cocos2d::TextVAlignment::CENTER);
    _input->setTextColor(cocos2d::Color4B(255, 248, 230, 255));
    _input->setCursorEnabled(true);
    _input->setCursorChar('|');
    _input->setMaxLengthEnabled(true);
    // Limits the digits and not the value. With a maximum of 250 the player can still type 999,
    // which parseQuantityText brings down to 250.
    _input->setMaxLength(digitCount(_params.maxQuantity));
    _input->addEventListener([this](cocos2d::Ref*, cocos2d::ui::TextField::EventType type) {
        // Skips changes that updateQuantityDisplay makes itself; otherwise writing the field could
        // set off another reading of it.
        if (_closing || _settingText)
            return;
        switch (type) {
        case cocos2d::ui::TextField::EventType::ATTACH_WITH_IME:
            audio::AudioService::instance().playUiClick();
            break;
        case cocos2d::ui::TextField::EventType::INSERT_TEXT:
        case cocos2d::ui::TextField::EventType::DELETE_BACKWARD:
            // Doesn't rewrite the field while the player types, or clearing it to enter a new
            // number would put the minimum back at once. The price follows each key all the same.
            readQuantityInput(false);
            break;
        case cocos2d::ui::TextField::EventType::DETACH_WITH_IME:
            // On leaving the field its text is replaced by the quantity in force, so an empty
            // field with a minimum of 1 then shows 1.
            readQuantityInput(true);
            break;
        }
    });
    _content->addChild(_input, 6);
    // The quantity body does this itself once its price labels exist; with reward choices there is
    // no later step to fill in the field.
    if (choices)
        updateQuantityDisplay(true);
}

// Lays the rewards out as a row of cards, each with its slot, name and radio mark. The list
// scrolls sideways when the cards don't fit its width of 548.
void ItemQuantityDialog::buildRewardChoices()
{
    const int n = static_cast<int>(_params.choices.size());
    const std::string header =
        !_params.hint.empty() ? _params.hint : format(localVi[vi::kQuantityChoiceHeader], _params.ownedQuantity);
    if (cocos2d::Label* title = bodyLabel(header, 26, cocos2d::Color4B(40, 32, 22, 255))) {
        title->setName("item-reward-choice-header");
        if (!_params.hint.empty())
            title->setDimensions(520, 72);
        title->setAlignment(cocos2d::TextHAlignment::CENTER, cocos2d::TextVAlignment::CENTER);
        title->setPosition(0, 193);
        _content->addChild(title, 3);
    }
    // Five cards at 108 take 540 and four at 134 take 536, so up to five fit without scrolling.
    // Six at 128 take 768 and scroll.
    const float c = n == 5 ? 108.0f : (n < 5 ? 134.0f : 128.0f);
    const float total = static_cast<float>(n) * c;
    auto* list = cocos2d::ui::ScrollView::create();
    list->setName("item-reward-choice-list");
    list->setDirection(cocos2d::ui::ScrollView::Direction::HORIZONTAL);
    list->setContentSize(cocos2d::Size(548, 210));
    list->setAnchorPoint(cocos2d::Vec2::ZERO);
    list->setPosition(cocos2d::Vec2(-274, -44));
    list->setScrollBarEnabled(false);
    list->setClippingEnabled(true);
    // Never narrower than the list itself, which gives a short row the space to be centred in.
    const float inner = std::max(548.0f, total);
    list->setInnerContainerSize(cocos2d::Size(inner, 210));
    const bool scrolls = total > 548;
    list->setBounceEnabled(scrolls);
    list->setTouchEnabled(scrolls);
    _content->addChild(list, 4);

    const auto spriteLoader = [this](const std::string& path) { return createSprite(path); };
    for (int i = 0; i < n; ++i) {
        const network::ItemUseChoice& choice = _params.choices[static_cast<size_t>(i)];
        auto* card = cocos2d::ui::Layout::create();
        card->setName("item-reward-choice-" + std::to_string(choice.templateId));
        card->setContentSize(cocos2d::Size(c, 210));
        // Centres a row that is narrower than the list: three cards take 402, so the first starts
        // at (548 - 402) / 2 = 73. When the list scrolls, inner equals total and the first starts
        // at 0.
        card->setPosition(cocos2d::Vec2((inner - total) / 2 + static_cast<float>(i) * c, 0));
        card->setTouchEnabled(true);
        // Lets a touch on a card also get to the list, so that the row can be dragged by its
        // cards.
        card->setSwallowTouches(false);
        const int32_t id = choice.templateId;
        card->addTouchEventListener([this, id](cocos2d::Ref* sender, cocos2d::ui::Widget::TouchEventType type) {
            auto* widget = dynamic_cast<cocos2d::ui::Widget*>(sender);
            if (type != cocos2d::ui::Widget::TouchEventType::ENDED || _closing || !widget)
                return;
            // A finger that moved more than 12 units was dragging the list and picks nothing.
            if (widget->getTouchEndPosition().distance(widget->getTouchBeganPosition()) > 12.0f)
                return;
            audio::AudioService::instance().playUiClick();
            selectReward(id);
        });
        list->getInnerContainer()->addChild(card, 1);

        cocos2d::Node* slotNode = cocos2d::Node::create();
        slotNode->setPosition(c / 2, 160);
        card->addChild(slotNode);
        CollectionSlotData data;
        data.templateId = choice.templateId;
        data.itemType = choice.itemType;
        data.petId = choice.petId;
        data.rankId = choice.rankId;
        data.iconPath = choice.iconPath;
        data.isPet = choice.itemType == 0;
        // Cards of these types show level 1; the others leave the slot's level at its default.
        if (choice.itemType == 0 || choice.itemType == 1 || choice.itemType == 6)
            data.level = 1;
        // A single piece carries no number; three pieces show "x3".
        if (choice.quantity > 1)
            data.quantityText = "x" + std::to_string(choice.quantity);
        addCollectionSlotVisual(slotNode, data, 96, cocos2d::Vec2::ZERO, spriteLoader, 1);

        if (!choice.name.empty()) {
            if (cocos2d::Label* name = bodyLabel(choice.name, 16, cocos2d::Color4B(65, 45, 25, 255))) {
                name->setName("reward-choice-name");
                name->setDimensions(c - 8, 34);
                name->setOverflow(cocos2d::Label::Overflow::SHRINK);
                name->setAlignment(cocos2d::TextHAlignment::CENTER, cocos2d::TextVAlignment::CENTER);
                name->setPosition(c / 2, 92);
                card->addChild(name, 2);
            }
        }
        if (cocos2d::Sprite* radio = createSprite(img("img10925"))) {
            ui::stretch(radio, 62, 62);
            radio->setPosition(c / 2, 38);
            card->addChild(radio, 2);
        }
        cocos2d::Sprite* mark = createSprite(img("img10926"));
        if (mark) {
            ui::stretch(mark, 62, 62);
            mark->setName("reward-choice-mark");
            mark->setPosition(c / 2, 38);
            // Hidden until selectReward shows the mark of the picked card.
            mark->setVisible(false);
            card->addChild(mark, 3);
        }
        // Added even when null, so that mark i keeps belonging to choice i.
        _choiceMarks.push_back(mark);
    }
}

// Moves the mark to the chosen card and sets the confirm button for it. The choice is stored even
// if it can't be confirmed, which is why confirm checks it once more.
void ItemQuantityDialog::selectReward(int32_t templateId)
{
    _selectedChoice = templateId;
    for (size_t i = 0; i < _choiceMarks.size() && i < _params.choices.size(); ++i)
        if (_choiceMarks[i])
            _choiceMarks[i]->setVisible(_params.choices[i].templateId == templateId);
    if (!_confirmButton)
        return;
    // Without a canConfirmChoice callback each reward is accepted, as long as confirming is
    // enabled at all.
    const bool ok = _params.confirmEnabled && (!_params.canConfirmChoice || _params.canConfirmChoice(templateId));
    _confirmButton->setEnabled(ok);
    _confirmButton->setOpacity(ok ? 255 : 135);
}

// Takes the quantity from the field, limited to the range. Without a field it does nothing, and
// the quantity stays as it was.
void ItemQuantityDialog::readQuantityInput(bool rewrite)
{
    if (!_input || _settingText)
        return;
    _quantity = parseQuantityText(_input->getString(), _params.minQuantity, _params.maxQuantity);
    updateQuantityDisplay(rewrite);
}

void ItemQuantityDialog::changeQuantity(int32_t delta)
{
    if (_closing)
        return;
    // Reads the typed text first, so that the step starts from what the field says. With 250 typed
    // and a maximum of 99, a tap on minus one gives 99 and then 98.
    readQuantityInput(true);
    // Added in int64, since a quantity near the top of int32 plus 10 would overflow. Steps past an
    // end stop there: 5 minus 10 with a minimum of 1 gives 1.
    const int64_t q = std::max<int64_t>(_params.minQuantity,
                                        std::min<int64_t>(_params.maxQuantity, static_cast<int64_t>(_quantity) + delta));
    if (q != _quantity) {
        _quantity = static_cast<int32_t>(q);
        updateQuantityDisplay(true);
    }
}

// Brings field and price in line with the stored quantity. With rewrite false the field is left to
// the player who is typing in it.
void ItemQuantityDialog::updateQuantityDisplay(bool rewrite)
{
    if (_input && rewrite) {
        // Set around the write so that the field's listener and readQuantityInput ignore the
        // change.
        _settingText = true;
        _input->setString(std::to_string(_quantity));
        _settingText = false;
    }
    if (!_price)
        return;
    _price->setString(std::to_string(safeTotalPrice(_params.unitPrice, _quantity)));
    const float w2 = _price->getContentSize().width;
    // The icon's width of 44 plus a gap of 8, or nothing when there is no icon.
    const float g = _currencyIcon ? 52.0f : 0.0f;
    // The row is centred again after each change, as the price's width varies. With a prefix the
    // order is prefix, price, icon: widths 60 and 40 give x = 160, the prefix from -80, the price
    // from -12 and the icon centred at 58, ending at 80.
    if (_pricePrefix) {
        const float w1 = _pricePrefix->getContentSize().width;
        const float x = w1 + 8 + w2 + g;
        _pricePrefix->setPosition(-x / 2, -34);
        _price->setPosition(-x / 2 + w1 + 8, -35);
        if (_currencyIcon)
            _currencyIcon->setPosition(-x / 2 + w1 + 8 + w2 + 8 + 22, -34);
    } else {
        // Without a prefix the icon comes first. A price 40 wide gives x = 92, the icon centred at
        // -24 and the price from 6 to 46.
        const float x = w2 + g;
        if (_currencyIcon)
            _currencyIcon->setPosition(-x / 2 + 22, -34);
        _price->setPosition(-x / 2 + g, -35);
    }
}

// Checks again what the button's state already expresses, then closes the dialog and reports the
// result.
void ItemQuantityDialog::confirm()
{
    if (_closing || !_params.confirmEnabled)
        return;
    // A choice of 0 or less means that nothing was picked yet.
    if (choiceMode() &&
        (_selectedChoice <= 0 || (_params.canConfirmChoice && !_params.canConfirmChoice(_selectedChoice))))
        return;
    // Takes in text that was typed but not yet finished, so the number reported is the limited
    // one.
    readQuantityInput(true);
    // Everything the callbacks need is copied before dismiss, which can remove the dialog at once
    // if there is no content node.
    const int32_t quantity = _quantity;
    const std::function<void(int32_t)> onConfirm = _confirm;
    const std::function<void(int32_t, int32_t)> onChoice = _params.onConfirmChoice;
    const int32_t choice = _selectedChoice;
    // Has to precede dismiss, which copies _close: a confirmed dialog must not also report that it
    // was closed.
    _close = nullptr;
    dismiss();
    // Both callbacks run if both are set, the one with the choice first. They run as the closing
    // animation starts, not after it.
    if (onChoice)
        onChoice(quantity, choice);
    if (onConfirm)
        onConfirm(quantity);
}

// Also reopens a dialog that is closing. The nodes and the quantity are kept as they are; nothing
// is built again here.
void ItemQuantityDialog::present()
{
    _closing = false;
    setVisible(true);
    if (_dim)
        _dim->setTouchEnabled(true);
    if (!_content)
        return;
    // Stops a closing animation, whose last step would remove the dialog.
    _content->stopAllActions();
    _content->setScale(0.9f * _contentScale);
    _content->setOpacity(0);
    _content->runAction(cocos2d::Spawn::create(
        cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.18f, _contentScale)), cocos2d::FadeIn::create(0.14f),
        nullptr));
}

// Closes with a short animation; calls during it return at once. The opener's close callback runs
// at its end, while the dialog is still on its parent.
void ItemQuantityDialog::dismiss()
{
    if (_closing)
        return;
    _closing = true;
    if (_dim)
        _dim->setTouchEnabled(false);
    // Copied now, so that clearing or changing _close during the animation makes no difference.
    std::function<void()> onClose = _close;
    const auto finish = [this, onClose] {
        // The callback may drop the opener's last reference to this dialog's parent.
        retain();
        if (onClose)
            onClose();
        removeFromParent();
        release();
    };
    // With nothing to animate, the dialog is finished straight away.
    if (!_content) {
        finish();
        return;
    }
    _content->stopAllActions();
    // Scaling takes 0.14 s and fading 0.12 s; finish runs after the longer of the two.
    _content->runAction(cocos2d::Sequence::create(
        cocos2d::Spawn::create(cocos2d::ScaleTo::create(0.14f, 0.88f * _contentScale), cocos2d::FadeOut::create(0.12f),
                               nullptr),
        cocos2d::CallFunc::create(finish), nullptr));
}

} // namespace qarn::ui
