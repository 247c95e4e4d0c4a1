/*
 * Lays out two small modal cards in fixed card units and scales each as a whole to fit the safe
 * area. A create call stores the request, lets initCard build the dim layer, frame and menu, then
 * lets buildUi fill the card, which needs the node and menu that initCard made. Both cards take
 * images through a loader; a missing frame makes creation fail, while other missing images just
 * leave their element out. present plays the pop-in, and dismiss plays the pop-out, which detaches
 * the card and then reports the closing to its owner.
 */
#include "GuardianPersonalityCards.h"

#include <algorithm>
#include <cstdio>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "2d/CCSpriteFrame.h"
#include "assets/AssetPaths.h"
#include "base/CCDirector.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "renderer/CCTexture2D.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/UIRichText.h"
#include "ui/UIScale9Sprite.h"
#include "ui/ViewportLayout.h"

using namespace cocos2d;
namespace vi = qarn::localization::vi;

namespace qarn::guardian {

namespace {

const char* guardianPersonalityCardsText(size_t index) { return localization::localVi[index]; }

const Color4B kBrown(92, 48, 22, 255);
const Color4B kGreen(18, 166, 36, 255);
const Color4B kRed(214, 28, 22, 255);
// Both cards share this width and differ in height, so x = 244 in the layouts below is the
// horizontal centre.
const float kCardWidth = 488;
const char* kGameFont = "fonts/ArialRoundedMTBold.TTF";

// A pattern with one placeholder, such as the coin cost, leaves b at 0 and passes it along as a
// surplus argument.
std::string printf64(const char* pattern, long long a, long long b = 0)
{
    return localization::formatText(pattern, a, b);
}

std::string nameAndNumber(const char* pattern, const std::string& name, long long number)
{
    return localization::formatText(pattern, name, number);
}

// Builds a nine-slice frame whose borders are fractions of the texture, so that the corners keep
// their shape when the frame is stretched to the card. For a 267 x 108 texture the borders come to
// about 14 left and right, 10 at the top and 35 at the bottom, leaving a stretchable middle of 239
// x 63. The lower bound of 1 keeps that middle from vanishing on a tiny texture.
cocos2d::ui::Scale9Sprite* createDialogFrameBackground(Texture2D* texture, const Size& size)
{
    if (!texture)
        return nullptr;
    const Size t = texture->getContentSize();
    const float left = t.width * 0.052434456f, right = t.width * 0.052434456f;
    const float top = t.height * 0.09259259f, bottom = t.height * 0.32407406f;
    const Rect insets(left, top, std::max(1.f, t.width - left - right), std::max(1.f, t.height - top - bottom));
    auto* frame = cocos2d::ui::Scale9Sprite::createWithSpriteFrame(
        SpriteFrame::createWithTexture(texture, Rect(Vec2::ZERO, t)), insets);
    if (!frame)
        return nullptr;
    frame->setContentSize(size);
    return frame;
}

void showPreviewToast(Node* host)
{
    ui::GameNotification::show(host, guardianPersonalityCardsText(vi::kGuardianPersonalityPreviewOnly),
                               ui::GameNotification::Options(0, 2.6f, 0));
}

} // namespace

MenuItemSprite* makeImageMenuItem(Texture2D* texture, float width)
{
    if (!texture)
        return nullptr;
    // The pressed state needs a sprite of its own, because a node can have one parent and both
    // sprites become children of the item.
    Sprite* selected = Sprite::createWithTexture(texture);
    selected->setColor(Color3B(210, 232, 255));
    auto* item = MenuItemSprite::create(Sprite::createWithTexture(texture), selected);
    // A texture 128 wide with width 64 gets scale 0.5; width 0 keeps the natural size, and a
    // texture of zero width skips the division.
    if (width > 0 && texture->getContentSize().width > 0)
        item->setScale(width / texture->getContentSize().width);
    return item;
}

// Prepares everything the two cards have in common and must succeed before buildUi runs. It
// returns false when the layout cannot initialise or the frame image is missing; the create
// functions then delete the half-built object.
bool GuardianPersonalityCard::initCard(TextureLoader loader, std::function<void()> onClosed, const Vec2& anchor,
                                       float scale, const Look& look)
{
    if (!cocos2d::ui::Layout::init())
        return false;
    _loader = std::move(loader);
    _onClosed = std::move(onClosed);
    _prefix = look.prefix;
    const Size visible = Director::getInstance()->getVisibleSize();
    const Vec2 origin = Director::getInstance()->getVisibleOrigin();
    setContentSize(visible);
    setAnchorPoint(Vec2::ZERO);
    setPosition(Vec2::ZERO);

    const ui::ViewportLayout viewport = ui::currentViewport();
    // The tighter of width and height decides the fit, with 28 units kept free. A safe area of
    // 1136 x 640 and a design height of 360 give min(1108 / 512, 612 / 360) = 1.7. A positive
    // scale from the caller then acts as an upper limit, so a card opened with 1.12 stays at 1.12.
    // The 0.1 floor keeps the scale positive on a very small viewport.
    _cardScale = std::min(std::max(0.1f, (viewport.safe.size.width - 28) / 512.f),
                          std::max(0.1f, (viewport.safe.size.height - 28) / look.designHeight));
    if (scale > 0)
        _cardScale = std::min(_cardScale, scale);

    _dim = LayerColor::create(Color4B(0, 0, 0, 145), visible.width, visible.height);
    addChild(_dim, 0);
    auto* touch = cocos2d::ui::Layout::create();
    touch->setContentSize(visible);
    touch->setTouchEnabled(true);
    touch->setSwallowTouches(true);
    // A tap closes the card when it both began and ended outside, so a drag that leaves or enters
    // the card does nothing. Converting the points to the card's node space undoes its position
    // and scale, which lets the test use unscaled card units. The _closing test ignores taps
    // during the pop-out.
    touch->addTouchEventListener([this, touch](Ref*, cocos2d::ui::Widget::TouchEventType type) {
        if (type != cocos2d::ui::Widget::TouchEventType::ENDED || _closing || !_card)
            return;
        const Rect inside(0, 0, kCardWidth, _card->getContentSize().height);
        const Vec2 start = _card->convertToNodeSpace(touch->getTouchBeganPosition());
        const Vec2 end = _card->convertToNodeSpace(touch->getTouchEndPosition());
        if (inside.containsPoint(start) || inside.containsPoint(end))
            return;
        audio::AudioService::instance().playUiClick();
        dismiss();
    });
    addChild(touch, 1);

    // An empty loader gives no texture and therefore no frame, so initCard stops here and the
    // direct _loader calls further down are reached with a usable loader.
    Texture2D* frameTexture = _loader ? _loader("/assets/imgs/img004.bin") : nullptr;
    const Size cardSize(kCardWidth, look.height);
    cocos2d::ui::Scale9Sprite* frame = createDialogFrameBackground(frameTexture, cardSize);
    if (!frame)
        return false;
    _card = Node::create();
    _card->setContentSize(cardSize);
    _card->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The pop animations change the opacity of this plain node, which draws nothing itself; the
    // cascade passes the fade on to its children.
    _card->setCascadeOpacityEnabled(true);
    _card->setName(name("card"));
    // The anchor is where the opener wants the card, raised by the look's lift. The half extents
    // add a margin of 8: at card scale 1 a height of 336 gives 176. Subtracting the visible origin
    // brings the safe rectangle into this layout's coordinates.
    Vec2 position = anchor + Vec2(0, look.lift * scale);
    const float halfW = kCardWidth / 2 * _cardScale + 8, halfH = look.height / 2 * _cardScale + 8;
    const float minX = viewport.safe.getMinX() - origin.x + halfW, maxX = viewport.safe.getMaxX() - origin.x - halfW;
    const float minY = viewport.safe.getMinY() - origin.y + halfH, maxY = viewport.safe.getMaxY() - origin.y - halfH;
    // std::clamp needs its lower bound to be no greater than the upper one. At card scale 1 in a
    // safe area 500 wide and starting at the origin, minX is 252 and maxX 248, so x stays at the
    // anchor.
    if (minX <= maxX)
        position.x = std::clamp(position.x, minX, maxX);
    if (minY <= maxY)
        position.y = std::clamp(position.y, minY, maxY);
    _card->setPosition(position);
    _card->setScale(_cardScale);
    addChild(_card, 2);
    frame->setPosition(Vec2(cardSize / 2));
    frame->setName(name("background"));
    _card->addChild(frame, 0);
    _menu = Menu::create();
    _menu->setPosition(Vec2::ZERO);
    _menu->setName(name("menu"));
    _card->addChild(_menu, 10);

    // The close button is optional: without its image the card can still be closed by a tap
    // outside the frame.
    if (MenuItemSprite* close = makeImageMenuItem(_loader("/assets/imgs/img1356.bin"), 64)) {
        close->setCallback([this](Ref*) {
            if (_closing)
                return;
            audio::AudioService::instance().playUiClick();
            dismiss();
        });
        close->setName(name("close"));
        close->setPosition(Vec2(478, look.height - 10));
        _menu->addChild(close);
    }
    return true;
}

// Icon and amount are independent, so a missing icon image still leaves the number visible.
void GuardianPersonalityCard::addMaterialSlot(const std::string& slotName, const std::string& iconPath,
                                              const std::string& amountText, bool enough, float x, float iconY,
                                              float amountY)
{
    if (!_card || !_loader)
        return;
    if (Texture2D* texture = _loader(iconPath)) {
        Sprite* icon = Sprite::createWithTexture(texture);
        const Size s = texture->getContentSize();
        // The smaller ratio keeps the whole icon inside the box without distortion: 120 x 80 gets
        // min(0.5, 0.75) = 0.5 and is drawn 60 x 40.
        if (s.width > 0 && s.height > 0)
            icon->setScale(std::min(60.f / s.width, 60.f / s.height));
        icon->setPosition(Vec2(x, iconY));
        icon->setName(slotName);
        _card->addChild(icon, 2);
    }
    if (Label* amount = ui::createGameLabel(amountText, 18)) {
        amount->setTextColor(enough ? kBrown : kRed);
        amount->setPosition(Vec2(x, amountY));
        amount->setName(slotName + "-amount");
        _card->addChild(amount, 2);
    }
}

// Returns null when no label could be made; otherwise the card owns the label and the returned
// pointer is just for further adjustment.
Node* GuardianPersonalityCard::addLine(const std::string& value, float fontSize, const Vec2& position,
                                       const std::string& suffix)
{
    Label* l = ui::createGameLabel(value, fontSize);
    if (!l)
        return nullptr;
    l->setTextColor(kBrown);
    l->setPosition(position);
    l->setName(name(suffix));
    _card->addChild(l, 2);
    return l;
}

// Makes a button in the card's menu and returns it unplaced; the caller sets the position after
// checking for null, which means the button image is missing. A missing caption image leaves a
// plain button. An empty action is allowed and turns the tap into the preview notice.
MenuItem* GuardianPersonalityCard::createActionButton(const std::string& captionPath, float captionWidth,
                                                      float captionYOffset, const std::string& buttonName,
                                                      std::function<void()> action)
{
    MenuItemSprite* button = makeImageMenuItem(_loader("/assets/imgs/img7328.bin"), 134);
    if (!button)
        return nullptr;
    if (Texture2D* caption = _loader(captionPath)) {
        Sprite* s = Sprite::createWithTexture(caption);
        // The caption is a child of the scaled button: its width is in the button's units.
        const float buttonScale = button->getScale() > 0 ? button->getScale() : 1.f;
        // With a button scaled by 0.5 and a caption texture 188 wide, a wanted width of 94 gives
        // 94 / 188 / 0.5 = 1. The parent's 0.5 then brings it back to 94 card units.
        if (caption->getContentSize().width > 0)
            s->setScale(captionWidth / caption->getContentSize().width / buttonScale);
        // The offset is divided as well, so -1.5 under a button scale of 0.5 becomes -3 here and
        // still shows as -1.5 on the card.
        s->setPosition(Vec2(button->getContentSize() / 2) + Vec2(0, captionYOffset / buttonScale));
        s->setName("guardian-personality-button-caption");
        button->addChild(s, 2);
    }
    button->setName(name(buttonName));
    button->setCallback([this, action](Ref*) {
        audio::AudioService::instance().playUiClick();
        if (action)
            action();
        else
            showPreviewToast(this);
    });
    _menu->addChild(button);
    return button;
}

// Stops running actions first, so that a pop still in progress does not compete for scale and
// opacity. The scale is passed in rather than read from the card, which may be in mid-animation.
// EaseBackOut overshoots the target slightly before settling.
void popIn(Node* card, LayerColor* dim, float scale)
{
    if (card) {
        card->stopAllActions();
        card->setScale(scale * 0.9f);
        card->setOpacity(0);
        card->runAction(
            Spawn::create(EaseBackOut::create(ScaleTo::create(0.18f, scale)), FadeIn::create(0.14f), nullptr));
    }
    if (dim) {
        dim->stopAllActions();
        dim->setOpacity(0);
        // 145 is the alpha the dim layers are created with; the two values have to change
        // together.
        dim->runAction(FadeTo::create(0.16f, 145));
    }
}

void popOut(Node* self, Node* card, LayerColor* dim, float scale, std::function<void()> onClosed)
{
    // The callback is taken before the removal, which may free what held it.
    auto finish = [self, onClosed] {
        // Leaving the parent may drop the last reference, so self is held until onClosed has
        // returned.
        self->retain();
        self->removeFromParent();
        if (onClosed)
            onClosed();
        self->release();
    };
    // Without a card there is nothing to animate, and the removal and the callback happen before
    // this function returns.
    if (!card) {
        finish();
        return;
    }
    if (dim)
        dim->runAction(FadeTo::create(0.12f, 0));
    // A dismissal during the pop-in takes over from the scale and opacity reached so far instead
    // of running against the older actions.
    card->stopAllActions();
    // Shrinking and fading share the same 0.12 seconds, and finish runs after both. The owner
    // therefore hears of the closing once the card has left the screen, not when dismiss is
    // called.
    card->runAction(
        Sequence::create(Spawn::create(ScaleTo::create(0.12f, scale * 0.88f), FadeOut::create(0.12f), nullptr),
                         CallFunc::create(finish), nullptr));
}

void GuardianPersonalityCard::present()
{
    _closing = false;
    setVisible(true);
    popIn(_card, _dim, _cardScale);
}

void GuardianPersonalityCard::dismiss()
{
    if (_closing)
        return;
    // The flag is set before the animation starts, so a second tap or call cannot queue another
    // removal or run onClosed twice.
    _closing = true;
    popOut(this, _card, _dim, _cardScale, _onClosed);
}

// --- Add ---

GuardianPersonalityAddDialog* GuardianPersonalityAddDialog::create(TextureLoader loader, const Request& request,
                                                                   const Vec2& anchor, float scale,
                                                                   std::function<void()> onClosed)
{
    // The request is stored first because buildUi reads it. The object joins the autorelease pool
    // after both build steps succeed, so the failure path can delete it directly; on success the
    // caller has to add or retain it before the pool is drained.
    auto* dialog = new GuardianPersonalityAddDialog();
    dialog->_request = request;
    if (dialog->initCard(std::move(loader), std::move(onClosed), anchor, scale,
                         {"guardian-personality-add", 336, 30, 360}) &&
        dialog->buildUi(anchor, scale)) {
        dialog->autorelease();
        return dialog;
    }
    delete dialog;
    return nullptr;
}

bool GuardianPersonalityAddDialog::buildUi(const Vec2&, float)
{
    const Request& r = _request;
    // "Có thể tăng : " name " Thuộc tính", centred as one line.
    Node* header = Node::create();
    header->setName(name("header"));
    float x = 0;
    std::vector<Label*> parts;
    // The three labels are anchored at their left edge and set one after another, with x holding
    // the running width. Widths of 120, 50 and 90 give x = 260, so the header starts at 244 - 130
    // = 114 and ends at 374, centred on the card.
    for (const auto& [value, colour] : {std::pair<std::string, Color4B>{guardianPersonalityCardsText(vi::kGuardianAddHeaderLead), kBrown},
                                        {r.name, kGreen},
                                        {guardianPersonalityCardsText(vi::kGuardianAddHeaderTail), kBrown}}) {
        Label* l = ui::createGameLabel(value, 20.5f);
        if (!l)
            continue;
        l->setTextColor(colour);
        l->setAnchorPoint(Vec2(0, 0.5f));
        l->setPosition(Vec2(x, 0));
        x += l->getContentSize().width; // trailing spaces included
        header->addChild(l);
    }
    header->setPosition(Vec2(244 - x / 2, 296));
    _card->addChild(header, 3);

    // The request carries no held coin amount, so the coin cost is passed as affordable and stays
    // brown. The other two slots compare held with cost: 3670 of 200 reads "3670/200" in brown.
    addMaterialSlot(name("coin"), "/assets/icons/2.bin", printf64("%lld", r.coinCost), true, 146, 232, 186);
    addMaterialSlot(name("star-stone"), assets::iconAssetPath(r.starStoneTemplateId),
                    printf64("%lld/%lld", r.starStonesHeld, r.starStoneCost), r.starStonesHeld >= r.starStoneCost, 244,
                    232, 186);
    addMaterialSlot(name("heart-gem"), assets::iconAssetPath(r.heartGemTemplateId),
                    printf64("%lld/%lld", r.heartGemsHeld, r.heartGemCost), r.heartGemsHeld >= r.heartGemCost, 342, 232,
                    186);
    addLine(nameAndNumber(guardianPersonalityCardsText(vi::kGuardianPersonalityLimit), r.name, r.pointsLimit), 20, Vec2(244, 151), "limit");
    std::string tier;
    // A card that can confirm shows the range of points one add may give, with "10-30" as the
    // plain fallback when no localized pattern exists. Without an on-confirm action the same line
    // shows the tier.
    if (r.onConfirm) {
        const char* range = localization::errorTextForCode("GUARDIAN_PERSONALITY_ADD_RANGE");
        tier = localization::formatText(range ? range : "%d-%d", r.pointsMin, r.pointsMax);
    } else {
        tier = nameAndNumber(guardianPersonalityCardsText(vi::kGuardianPersonalityTier), r.name, r.tier);
    }
    addLine(tier, 20, Vec2(244, 121), "tier");

    // Both actions stay empty without onConfirm, which createActionButton answers with the preview
    // notice. Otherwise they call the stored request with 1 or 10; capturing this works because
    // the buttons belong to this dialog's own menu.
    std::function<void()> once, ten;
    if (r.onConfirm) {
        once = [this] { _request.onConfirm(1); };
        ten = [this] { _request.onConfirm(10); };
    }
    if (MenuItem* b = createActionButton("/assets/imgs/img7427.bin", 94, -1.5f, "1", once))
        b->setPosition(Vec2(156, 57.5f));
    if (MenuItem* b = createActionButton("/assets/imgs/img7430.bin", 96, 0, "10", ten))
        b->setPosition(Vec2(332, 57.5f));
    return true;
}

// --- Breakthrough ---

GuardianPersonalityBreakthroughDialog* GuardianPersonalityBreakthroughDialog::create(TextureLoader loader,
                                                                                     const Request& request,
                                                                                     const Vec2& anchor, float scale,
                                                                                     std::function<void()> onClosed)
{
    // Follows the same order as the add card: request, shared parts, own layout, then autorelease.
    // The look is taller, with a height of 362, a lift of 32 and 386 for the fit.
    auto* dialog = new GuardianPersonalityBreakthroughDialog();
    dialog->_request = request;
    if (dialog->initCard(std::move(loader), std::move(onClosed), anchor, scale,
                         {"guardian-personality-breakthrough", 362, 32, 386}) &&
        dialog->buildUi(anchor, scale)) {
        dialog->autorelease();
        return dialog;
    }
    delete dialog;
    return nullptr;
}

bool GuardianPersonalityBreakthroughDialog::buildUi(const Vec2&, float)
{
    const Request& r = _request;
    auto* header = cocos2d::ui::RichText::create();
    // Turning off the size adaptation makes the width of 400 count, so a long header wraps between
    // words instead of running past the frame. The top-left anchor set below keeps its start fixed
    // at (32, 340).
    header->ignoreContentAdaptWithSize(false);
    header->setContentSize(Size(400, 0));
    header->setWrapMode(cocos2d::ui::RichText::WRAP_PER_WORD);
    header->setHorizontalAlignment(cocos2d::ui::RichText::HorizontalAlignment::LEFT);
    const uint32_t shadow = cocos2d::ui::RichElementText::SHADOW_FLAG;
    // Each run carries its own colour, which is why the name can be green inside one wrapped text.
    // The alpha goes in separately because Color3B drops it.
    auto run = [&](int tag, const std::string& value, const Color4B& colour) {
        header->pushBackElement(cocos2d::ui::RichElementText::create(tag, Color3B(colour), colour.a, value, kGameFont,
                                                                     19, shadow, "", Color3B::WHITE, -1, Color3B::BLACK,
                                                                     Size(2, -2)));
    };
    run(1, guardianPersonalityCardsText(vi::kGuardianBreakthroughHeaderLead), kBrown);
    run(2, r.name, kGreen);
    run(3, guardianPersonalityCardsText(vi::kGuardianBreakthroughHeaderTail), kBrown);
    header->formatText();
    header->setAnchorPoint(Vec2(0, 1));
    header->setPosition(Vec2(32, 340));
    header->setName(name("header"));
    _card->addChild(header, 3);

    addLine(localization::formatText(guardianPersonalityCardsText(vi::kGuardianBreakthroughRate), static_cast<int>(r.successRate)), 20.5f,
            Vec2(244, 278), "rate");
    addMaterialSlot(name("coin"), "/assets/icons/2.bin", printf64("%lld", r.coinCost), true, 146, 226, 181);
    addMaterialSlot(name("star-stone"), assets::iconAssetPath(r.starStoneTemplateId),
                    printf64("%lld/%lld", r.starStonesHeld, r.starStoneCost), r.starStonesHeld >= r.starStoneCost, 244,
                    226, 181);
    addMaterialSlot(name("heart-gem"), assets::iconAssetPath(r.heartGemTemplateId),
                    printf64("%lld/%lld", r.heartGemsHeld, r.heartGemCost), r.heartGemsHeld >= r.heartGemCost, 342, 226,
                    181);
    addLine(nameAndNumber(guardianPersonalityCardsText(vi::kGuardianPersonalityLimit), r.name, r.pointsLimit), 20, Vec2(244, 148), "limit");
    addLine(nameAndNumber(guardianPersonalityCardsText(vi::kGuardianPersonalityTier), r.name, r.tier), 20, Vec2(244, 120), "tier");
    // Confirming does not close this card. The action's owner decides when it goes, so the numbers
    // stay visible while a further question is asked.
    std::function<void()> confirm;
    if (r.onConfirm)
        confirm = [this] { _request.onConfirm(); };
    if (MenuItem* b = createActionButton("/assets/imgs/img7429.bin", 78, 1, "confirm", confirm))
        b->setPosition(Vec2(244, 57.5f));
    return true;
}

} // namespace qarn::guardian
