// The gift code dialog of the gifts tab: the field, the code cleanup, the request with its waiting
// overlay, and the outcome as a toast. The server mails the gifts; the client grants nothing.
#include <algorithm>

#include "2d/CCActionEase.h"
#include "2d/CCActionInterval.h"
#include "2d/CCDrawNode.h"
#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "ActivityDialog.h"
#include "animation/BinAnimationPlayer.h"
#include "assets/BootstrapAssetManager.h"
#include "assets/MaterializedAsset.h"
#include "assets/RemoteAssetManager.h"
#include "base/CCConsole.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"
#include "ui/DialogStyle.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/NodeFit.h"
#include "ui/RoundedRect.h"
#include "ui/UILayout.h"
#include "ui/UITextField.h"
#include "ui/ViewportLayout.h"

using namespace cocos2d;

namespace qarn::activity {
namespace {

// The panel size is used twice, for drawing the dialog and for telling taps outside it in
// handleGiftCodeOutsideTap, so both follow a change here.
constexpr float kPanelWidth = 548.f;
constexpr float kPanelHeight = 326.f;
constexpr float kButtonWidth = 138.f;
constexpr float kButtonY = -108.f;
constexpr float kFieldY = 42.f;
const char* const kWaitingAnimationPath = "/assets/ani/5801.bin";

// Knows just these four ASCII characters; other Unicode spaces stay in the code.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Looks for the animation among the remote assets first and the bootstrap assets second. On
// failure it returns null and writes the cause to reason, which must not be null; on success
// reason is left untouched.
animation::BinAnimationPlayer* waitingAnimation(std::string* reason)
{
    assets::MaterializedAsset asset;
    std::string error;
    if (!assets::RemoteAssetManager::instance().materializeByLogicalPath(kWaitingAnimationPath, &asset, &error)) {
        // The first failure is dropped, so that reason reports the bootstrap lookup and not a
        // mixture of both.
        error.clear();
        if (!assets::BootstrapAssetManager::instance().materializeByLogicalPath(kWaitingAnimationPath, &asset,
                                                                                &error)) {
            *reason = error;
            return nullptr;
        }
    }
    animation::BinAnimationPlayer* player = animation::BinAnimationPlayer::create(asset, &error);
    if (!player)
        *reason = error;
    return player;
}


} // namespace

// A dimmed layer over the visible area that takes the touches itself, so that whatever lies
// beneath cannot be tapped. The caller adds it to the tree and attaches the touch handling.
cocos2d::ui::Layout* createDimOverlay(const std::string& name, const ui::ViewportLayout& viewport)
{
    auto* layer = cocos2d::ui::Layout::create();
    layer->setName(name);
    layer->setContentSize(viewport.visible.size);
    layer->setPosition(viewport.visible.origin);
    layer->setTouchEnabled(true);
    layer->setSwallowTouches(true);
    layer->setBackGroundColorType(cocos2d::ui::Layout::BackGroundColorType::SOLID);
    layer->setBackGroundColor(Color3B(7, 13, 24));
    layer->setBackGroundColorOpacity(148);
    return layer;
}

// Draws the panel centred on the node's origin. The border is a full shape in the border colour
// with a smaller fill on top: 390 by 68 with radius 12 and border 2 gets a fill of 386 by 64 with
// radius 10. A fill that is not fully opaque therefore lets the border colour shine through.
// Without a positive size the node comes back empty.
Node* createRoundedPanel(float width, float height, float radius, const Color4F& fill, const Color4F& border,
                         float borderWidth)
{
    DrawNode* node = DrawNode::create(2.f);
    if (!node || width <= 0 || height <= 0)
        return node;
    if (borderWidth > 0 && border.a > 0)
        ui::drawSolidRoundedRect(node, Rect(-width / 2, -height / 2, width, height), radius, border);
    const float b = std::max(0.f, borderWidth);
    ui::drawSolidRoundedRect(node, Rect(-width / 2 + b, -height / 2 + b, width - 2 * b, height - 2 * b),
                             std::max(0.f, radius - b), fill);
    return node;
}

// Trims blanks at both ends and converts a to z to capitals: "  ab-12 " becomes "AB-12". Blanks
// inside the code stay. The letters are compared directly, so the result does not depend on the
// locale and the bytes of multi-byte characters are left alone. Input of nothing but blanks gives
// an empty string, which submitGiftCode turns away.
std::string cleanGiftCode(const std::string& typed)
{
    size_t begin = 0;
    size_t end = typed.size();
    while (begin < end && blank(typed[begin]))
        ++begin;
    while (end > begin && blank(typed[end - 1]))
        --end;
    std::string code = typed.substr(begin, end - begin);
    for (char& c : code)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return code;
}

void ActivityDialog::openGiftCodeDialog()
{
    // At most one dialog is open at a time, and none opens while the hub is hidden or closing.
    if (_giftCodeDialog || !isVisible() || _closing)
        return;
    const ui::ViewportLayout viewport = ui::currentViewport();
    auto* layer = createDimOverlay("activity-gift-code-dialog", viewport);
    // Acts when the finger is lifted, not on the first touch. Taps on the panel can arrive here
    // too, so the handler checks the position itself.
    layer->addTouchEventListener([this, layer](Ref*, cocos2d::ui::Widget::TouchEventType type) {
        if (type == cocos2d::ui::Widget::TouchEventType::ENDED)
            handleGiftCodeOutsideTap(layer->getTouchEndPosition());
    });
    addChild(layer, 30);
    _giftCodeDialog = layer;

    Node* content = Node::create();
    content->setName("activity-gift-code-content");
    // The layer starts at the visible origin, so the centre of the safe area has to be converted
    // into the layer's own coordinates.
    content->setPosition(layer->convertToNodeSpace(viewport.safeCenter));
    content->setScale(_uiScale);
    layer->addChild(content, 1);

    if (Sprite* background = createSprite(imagePath("img004"))) {
        ui::stretch(background, kPanelWidth, kPanelHeight);
        // Without the background image a plain rectangle of the same size takes its place, so the
        // dialog stays readable.
        content->addChild(background, 1);
    } else {
        DrawNode* plain = DrawNode::create(2.f);
        plain->drawSolidRect(Vec2(-kPanelWidth / 2, -kPanelHeight / 2), Vec2(kPanelWidth / 2, kPanelHeight / 2),
                             Color4F(1.f, 0.94f, 0.75f, 1.f));
        content->addChild(plain, 1);
    }
    if (Label* title = ui::createGameLabel(localization::localVi[localization::vi::kGiftCodeTitle], 30)) {
        title->setTextColor(Color4B(131, 72, 35, 255));
        title->enableBold();
        title->setPosition(0.f, 113.f);
        content->addChild(title, 3);
    }
    Node* box = createRoundedPanel(390.f, 68.f, 12.f, Color4F(0.42f, 0.18f, 0.045f, 0.98f),
                                   Color4F(0.88f, 0.69f, 0.35f, 1.f), 2.f);
    box->setName("activity-gift-code-box");
    box->setPosition(0.f, kFieldY);
    content->addChild(box, 2);
    // Lies at the same spot as box and is 3 units larger on each side. The field's events show one
    // of the two at a time, and the dialog starts with box.
    Node* focus = createRoundedPanel(396.f, 74.f, 15.f, Color4F(0.62f, 0.27f, 0.07f, 1.f),
                                     Color4F(1.f, 0.95f, 0.74f, 1.f), 3.f);
    focus->setName("activity-gift-code-focus");
    focus->setPosition(0.f, kFieldY);
    focus->setVisible(false);
    content->addChild(focus, 2);

    auto* field = cocos2d::ui::TextField::create(localization::localVi[localization::vi::kGiftCodePlaceholder],
                                                 ui::kGameFontFile, 28);
    field->setName("activity-gift-code-field");
    // Keeps the field at the size set below instead of letting it shrink or grow with the text.
    field->ignoreContentAdaptWithSize(false);
    field->setContentSize(Size(356.f, 64.f));
    // The touch area is as large as the drawn box, so a tap on its edge beside the narrower text
    // area also starts typing.
    field->setTouchSize(Size(390.f, 68.f));
    field->setTouchAreaEnabled(true);
    field->setPosition(Vec2(0.f, kFieldY));
    field->setTextHorizontalAlignment(TextHAlignment::LEFT);
    field->setTextVerticalAlignment(TextVAlignment::CENTER);
    field->setTextColor(Color4B(255, 249, 232, 255));
    field->setPlaceHolderColor(Color4B(255, 238, 196, 225));
    field->setCursorEnabled(true);
    field->setCursorChar('|');
    field->setMaxLengthEnabled(true);
    field->setMaxLength(kGiftCodeMaxLength);
    // The handler holds plain pointers to box and focus, which are children of the same content
    // node as the field.
    field->addEventListener([box, focus](Ref*, cocos2d::ui::TextField::EventType type) {
        if (type == cocos2d::ui::TextField::EventType::ATTACH_WITH_IME) {
            box->setVisible(false);
            focus->setVisible(true);
        } else if (type == cocos2d::ui::TextField::EventType::DETACH_WITH_IME) {
            focus->setVisible(false);
            box->setVisible(true);
        }
    });
    content->addChild(field, 4);
    _giftCodeField = field;

    auto addButton = [this, content](const char* background, const char* caption, const std::string& text, float x,
                                     const char* name, std::function<void()> action) {
        Texture2D* texture = loadTexture(imagePath(background));
        if (!texture)
            return; // no background, no button
        // Two sprites are needed from the one texture, because the menu item takes both as
        // children and a node can have only one parent.
        Sprite* normal = Sprite::createWithTexture(texture);
        Sprite* pressed = Sprite::createWithTexture(texture);
        pressed->setColor(Color3B(220, 240, 255));
        auto* item = MenuItemSprite::create(normal, pressed, [action = std::move(action)](Ref*) { action(); });
        ui::attachActionButtonHover(item, normal);
        item->setName(name);
        const float width = item->getContentSize().width;
        // Brings the button to a width of 138 whatever the texture: one 276 wide is scaled by 0.5.
        // The caption is a child and is scaled along with it.
        item->setScale(width > 0 ? kButtonWidth / width : 1.f);
        item->setPosition(x, kButtonY);
        const Vec2 middle(item->getContentSize().width / 2, item->getContentSize().height / 2);
        if (Sprite* image = createSprite(imagePath(caption))) {
            if (image->getContentSize().height > 0)
                image->setScale(26.f / image->getContentSize().height);
            image->setPosition(middle);
            item->addChild(image, 2);
        } else if (Label* label = ui::createGameLabel(text, 23)) {
            label->setTextColor(Color4B::WHITE);
            label->enableOutline(Color4B(88, 48, 32, 255), 1);
            // Cancels the scale of the button, so that the text keeps its font size: a button at
            // 0.5 gets a label at 2.
            label->setScale(item->getScale() > 0 ? 1.f / item->getScale() : 1.f);
            label->setPosition(middle);
            item->addChild(label, 2);
        }
        Menu* menu = Menu::create(item, nullptr);
        menu->setPosition(Vec2::ZERO);
        content->addChild(menu, 4);
    };
    addButton("img7330", "img9971", localization::localVi[localization::vi::kCancel], -92.f,
              "activity-gift-code-cancel", [this] {
                  audio::AudioService::instance().playUiClick();
                  closeGiftCodeDialog();
              });
    addButton("img7328", "img90019", localization::localVi[localization::vi::kConfirm], 92.f,
              "activity-gift-code-confirm", [this] { submitGiftCode(); });

    // Starts slightly small and grows to _uiScale, overshooting a little through the ease. This
    // replaces the scale set when content was created.
    content->setScale(_uiScale * 0.92f);
    content->runAction(EaseBackOut::create(ScaleTo::create(0.16f, _uiScale)));
}

// Closes the dialog if the tap ended outside the panel. During a request it does nothing, so the
// dialog stays open for the outcome.
void ActivityDialog::handleGiftCodeOutsideTap(const Vec2& endedWorld)
{
    if (_giftCodeInFlight || !_giftCodeDialog)
        return;
    Node* content = _giftCodeDialog->getChildByName("activity-gift-code-content");
    if (!content)
        return;
    const Vec2 end = _giftCodeDialog->convertToNodeSpace(endedWorld);
    // The panel is drawn around the position of content and scaled by _uiScale, so the rectangle
    // is too. At scale 1 it reaches 274 to either side, and a tap 280 from the centre closes the
    // dialog.
    const Size size(kPanelWidth * _uiScale, kPanelHeight * _uiScale);
    const Rect panel(content->getPosition() - Vec2(size.width / 2, size.height / 2), size);
    if (!panel.containsPoint(end))
        closeGiftCodeDialog();
}

// Can be called when nothing is open. It does not cancel a request: _giftCodeInFlight stays set
// until the reply arrives.
void ActivityDialog::closeGiftCodeDialog()
{
    if (!_giftCodeDialog)
        return;
    // The overlay is a child of the dialog and would go with it, so its pointer has to be cleared
    // first.
    clearGiftCodeWaiting();
    // Closes the keyboard while the field still exists.
    if (_giftCodeField)
        _giftCodeField->detachWithIME();
    cocos2d::ui::Layout* dialog = _giftCodeDialog;
    // Both members are cleared before the node is removed, so that nothing running during the
    // removal can reach it through them.
    _giftCodeDialog = nullptr;
    _giftCodeField = nullptr;
    dialog->removeFromParent();
}

// Needs the open dialog as parent and adds no second overlay. It lies above the content and
// swallows touches, which keeps the field and buttons out of reach until the reply.
void ActivityDialog::showGiftCodeWaiting()
{
    if (!_giftCodeDialog || _giftCodeWaiting)
        return;
    const Size size = ui::currentViewport().visible.size;
    auto* overlay = cocos2d::ui::Layout::create();
    overlay->setName("activity-gift-code-server-waiting");
    overlay->setContentSize(size);
    overlay->setTouchEnabled(true);
    overlay->setSwallowTouches(true);
    _giftCodeDialog->addChild(overlay, 20);
    _giftCodeWaiting = overlay;
    overlay->addChild(LayerColor::create(Color4B(3, 7, 18, 135), size.width, size.height), 0);
    std::string reason;
    if (animation::BinAnimationPlayer* player = waitingAnimation(&reason)) {
        player->setName("activity-gift-code-waiting-animation");
        player->setDisplaySize(Size(190.f, 190.f));
        player->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        // Makes the position below refer to the anchor set above, so the animation is centred and
        // does not start at its corner.
        player->setIgnoreAnchorPointForPosition(false);
        player->setLoop(true);
        player->setPosition(size.width / 2, size.height / 2);
        overlay->addChild(player, 1);
    } else {
        // The missing animation is only logged; the dimming and the text still show that a request
        // is running.
        cocos2d::log("Gift code waiting animation unavailable: %s", reason.c_str());
    }
    if (Label* label = ui::createGameLabel(localization::localVi[localization::vi::kGiftCodeWaiting], 22)) {
        label->setTextColor(Color4B::WHITE);
        // The animation reaches 95 below the centre, so at 108 the text stands just beneath it.
        label->setPosition(size.width / 2, size.height / 2 - 108.f);
        overlay->addChild(label, 2);
    }
}

void ActivityDialog::clearGiftCodeWaiting()
{
    if (!_giftCodeWaiting)
        return;
    cocos2d::ui::Layout* overlay = _giftCodeWaiting;
    _giftCodeWaiting = nullptr;
    overlay->removeFromParent();
}

// Cleans the typed code, sends it and shows the outcome. A second tap during a request plays the
// click and does nothing more.
void ActivityDialog::submitGiftCode()
{
    audio::AudioService::instance().playUiClick();
    if (!_giftCodeField || _giftCodeInFlight)
        return;
    _giftCodeField->detachWithIME();
    const std::string code = cleanGiftCode(_giftCodeField->getString());
    // An empty code is answered here without a request, and the dialog stays open.
    if (code.empty()) {
        showActivityToast(this, localization::localVi[localization::vi::kGiftCodeEmpty]);
        return;
    }
    // Set before the request goes out, so that it already holds if the player taps again.
    _giftCodeInFlight = true;
    showGiftCodeWaiting();
    // Keeps the dialog object alive until the reply, even if the hub is closed meanwhile; the
    // release at the end of the callback balances it.
    retain();
    _api->redeemGiftCode(_profile.accountId, code, [this](bool ok, const network::ApiError& error) {
        // Reset first on success and failure alike, or no further code could be sent.
        _giftCodeInFlight = false;
        clearGiftCodeWaiting();
        if (ok) {
            // Success closes the dialog, and the toast is attached to the hub, so it does not
            // vanish with it. After a failure the dialog stays open with the typed code, ready to
            // be corrected.
            closeGiftCodeDialog();
            showActivityToast(this, localization::localVi[localization::vi::kGiftCodeRedeemed]);
            if (_giftCodeRedeemedCallback)
                _giftCodeRedeemedCallback();
        } else {
            showActivityToast(this, error.displayMessage());
        }
        // Comes last, since it may drop the final reference and destroy the object the callback
        // works on.
        release();
    });
}

} // namespace qarn::activity
