// The order card of the recharge tab (static, or live with the QR image and a countdown), the
// enlarged QR and the overlay of a credited order.
#include <algorithm>
#include <cstdio>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCDrawNode.h"
#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "AccountWalletDialog.h"
#include "WalletTopUp.h"
#include "base/CCDirector.h"
#include "core/SafeRef.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "assets/BootstrapResources.h"
#include "network/GameApiClient.h"
#include "network/NetworkConfig.h"
#include "network/HttpClient.h"
#include "network/HttpRequest.h"
#include "network/HttpResponse.h"
#include "platform/CCApplication.h"
#include "platform/CCImage.h"
#include "renderer/CCTexture2D.h"
#include "ui/GameLabel.h"
#include "ui/UILayout.h"

namespace qarn::payment {
using cocos2d::Color4F;
using cocos2d::Size;
using cocos2d::Vec2;
using localization::PaymentTextKey;
namespace vi = localization::vi;

namespace {

const char* viText(std::size_t index) { return localization::localVi[index]; }
const char* pay(PaymentTextKey key) { return localization::paymentText(key); }

// The tick is scheduled on the countdown label itself under this key, which tells it apart from
// other schedules on that node.
constexpr const char* kCountdownKey = "sepay-countdown";

// Splits a count of seconds into whole minutes and the rest: 125 gives 2 and 5, and 3661 gives 61
// and 1, because nothing is carried into hours. Expects a count that is not negative; the tick
// clamps its value before it calls.
std::string countdownText(int32_t seconds)
{
    return localization::formatText(pay(PaymentTextKey::RemainingTime), seconds / 60, seconds % 60);
}

// Returns null and adds nothing when the label cannot be made. Otherwise the parent owns the
// label, and the returned pointer is good for as long as the label stays there.
cocos2d::Label* colouredLabel(cocos2d::Node* parent, const std::string& s, float size, const Vec2& at,
                              const cocos2d::Color3B& colour, int z, const std::string& name = std::string())
{
    cocos2d::Label* label = ui::createGameLabel(s, size);
    if (label == nullptr)
        return nullptr;
    label->setPosition(at);
    label->setTextColor(cocos2d::Color4B(colour));
    if (!name.empty())
        label->setName(name);
    parent->addChild(label, z);
    return label;
}

// Callers pass the middle of the box as the position; the rectangles that showQrImagePreview tests
// for taps are worked out on that basis.
void addBox(cocos2d::Node* parent, float w, float h, float r, const Color4F& fill, const Color4F& border,
            const Vec2& at, int z, const std::string& name = std::string())
{
    cocos2d::DrawNode* box = walletkit::roundedBox(w, h, r, fill, border);
    box->setPosition(at);
    if (!name.empty())
        box->setName(name);
    parent->addChild(box, z);
}

} // namespace

// The QR image is served by the gateway's own host, or one that network_config.json names.
bool AccountWalletDialog::qrAllowed(const std::string& url)
{
    // The flag goes up before the read, so a missing or malformed file is not read again at the
    // next check; the host list then stays as it was. The gateway's address, by contrast, is asked
    // for again on each call.
    if (!_qrImageHostsRead) {
        _qrImageHostsRead = true;
        std::string text, error;
        network::NetworkConfig config;
        if (assets::BootstrapResources::instance().readString("network_config.json", &text, &error) &&
            network::parseNetworkConfig(text, &config, &error))
            _qrImageHosts = std::move(config.qrImageHosts);
    }
    return qrAddressAllowed(url, network::GameApiClient::instance().serverBaseUrl(), _qrImageHosts);
}

// The live card needs both method 1 and an order code. Method 1 without a code gets the static
// card, as do the other methods. Both builders add their nodes straight to _contentNode and clear
// nothing there.
void AccountWalletDialog::buildOrderPreview()
{
    if (_rechargeMethod == 1 && !_orderCode.empty())
        buildLiveOrderCard();
    else
        buildStaticOrderCard();
}

// Shows _selectedAmount and fixed texts, with no order behind them: nothing here fetches an image,
// starts a countdown or asks the server.
void AccountWalletDialog::buildStaticOrderCard()
{
    softPanel(_contentNode, Vec2(-302, -36), Size(268, 246));
    text(_contentNode, viText(vi::kTopUpStaticQr), 42, Vec2(-302, 4), 0);
    text(_contentNode, viText(vi::kTopUpStaticCode), 21, Vec2(-302, -52), 0);
    text(_contentNode, viText(vi::kTopUpStaticNoCode), 16, Vec2(-302, -88), 230);
    addBox(_contentNode, 600, 246, 14, Color4F(.34f, .15f, .045f, .98f), Color4F(.84f, .64f, .33f, 1), Vec2(144, -36),
           2, "qr-static-card");
    // The box above is centred on y -36 and is 246 high, so it spans -159 to 87; these lines, from
    // 48 down to -120, have to stay within that.
    const struct {
        std::string text;
        float size, y;
        cocos2d::Color3B colour;
    } lines[] = {
        {"VietinBank", 26, 48, {255, 236, 184}},
        {viText(vi::kTopUpStaticReceiver), 21, 4, {255, 246, 224}},
        {viText(vi::kTopUpStaticAmount) + walletkit::money(_selectedAmount) + " đ", 26, -38, {255, 212, 110}},
        {viText(vi::kTopUpStaticContent), 20, -80, {245, 226, 192}},
        {viText(vi::kTopUpStaticValidity), 20, -120, {255, 204, 132}},
    };
    for (const auto& line : lines)
        colouredLabel(_contentNode, line.text, line.size, Vec2(144, line.y), line.colour, 3);
    button(_contentNode, viText(vi::kTopUpBack), Vec2(-160, -218), Size(210, 54),
           [this] {
               // Cleared before the rebuild, so that the content is laid out with the order
               // already gone.
               _orderShown = false;
               rebuild();
           },
           false, "img7328", "img7328", false, "qr-static-back");
    // The caption depends on the method, but the tap does the same for both: it shows a notice and
    // sends no request.
    button(_contentNode, _rechargeMethod == 2 ? viText(vi::kTopUpTransferred) : pay(PaymentTextKey::CheckOrder),
           Vec2(160, -218), Size(246, 54), [this] { notice(viText(vi::kTopUpNoRealOrder)); }, false, "img7328",
           "img7328", false, "qr-static-check");
}

void AccountWalletDialog::buildLiveOrderCard()
{
    // The holder is put in place empty and the picture arrives later, so the rest of the card
    // never waits for the network. In preview mode it stays empty.
    auto* holder = cocos2d::Node::create();
    holder->setName("qr-image-node");
    holder->setPosition(-292, -23);
    _contentNode->addChild(holder, 5);
    if (!previewMode())
        fetchQrImage(holder);
    addBox(_contentNode, 550, 250, 18, Color4F(.34f, .15f, .045f, .78f), Color4F(.84f, .64f, .33f, 1), Vec2(172, -39),
           1, "qr-info-card");
    std::string amountLine = localization::formatText(pay(PaymentTextKey::Amount), formatWalletMoney(_orderAmount));
    // The bonus is joined to the same line and left out below 1 percent. The amount is the order's
    // own, not the one selected in the tab, with grouped digits: 50000 reads 50.000.
    if (_bonusPercent >= 1)
        amountLine += localization::formatText(pay(PaymentTextKey::BonusPercent), _bonusPercent);
    const cocos2d::Color3B cream(255, 236, 190);
    const struct {
        const char* name;
        std::string text;
        float size, y, width;
        cocos2d::Color3B colour;
    } lines[] = {
        {"qr-bank-readonly", _orderBank, 25, 59, 500, cream},
        {"qr-holder-readonly", _orderHolder, 21, 27, 500, cream},
        {"qr-account-readonly", pay(PaymentTextKey::AccountLabel) + _orderReceiver, 19, -4, 500, cream},
        {"qr-amount-readonly", amountLine, 23, -36, 500, {255, 216, 126}},
        {"qr-content-readonly", pay(PaymentTextKey::ReferenceLabel), 16, -70, 500, {235, 210, 176}},
        {"qr-content-code", _orderCode, 16, -101, 470, {255, 244, 220}},
        {"qr-countdown-readonly", countdownText(_orderRemainingSeconds), 18, -142, 500, {255, 96, 82}},
    };
    // Added first: the code's label, at the same z, is drawn over it.
    addBox(_contentNode, 500, 34, 10, Color4F(.25f, .105f, .035f, .9f), Color4F(.68f, .47f, .25f, 1), Vec2(172, -101),
           2, "qr-content-code-pill");
    cocos2d::Label* countdown = nullptr;
    for (const auto& line : lines) {
        cocos2d::Label* label = text(_contentNode, line.text, line.size, Vec2(172, line.y), line.width);
        if (label == nullptr)
            continue;
        label->setTextColor(cocos2d::Color4B(line.colour));
        label->setName(line.name);
        // The countdown is picked out of the table by its name, so the two strings must change
        // together. If its label could not be made, no tick is scheduled.
        if (std::string(line.name) == "qr-countdown-readonly")
            countdown = label;
    }
    if (countdown != nullptr) {
        // The end is fixed once on the monotonic clock and each tick measures the distance to it.
        // Subtracting one per tick would drift whenever frames come late, and a change of the
        // device's wall clock has no effect.
        const double deadline = monotonicNow() + _orderRemainingSeconds;
        // The label is the dialog's: its schedule ends with it, so the dialog is not held here.
        countdown->schedule(
            [this, countdown, deadline](float) {
                // Stops at zero and keeps showing it; the tick changes the text alone and does not
                // end the order. Fractions are cut off: with 600 seconds at the start, a first
                // tick after 1.02 seconds has 598.98 left and shows 9 and 58.
                const double left = std::max(0.0, deadline - monotonicNow());
                countdown->setString(countdownText(static_cast<int32_t>(left)));
            },
            1.0f, kCountdownKey);
    }
    button(_contentNode, pay(PaymentTextKey::FetchQr), Vec2(-292, -218), Size(210, 54), [this] { openQrDownload(); },
           true, "img7705", "img10990", true, "qr-download-button");
    button(_contentNode, pay(PaymentTextKey::CheckOrder), Vec2(172, -218), Size(210, 54),
           [this] { refreshSePay(false); }, true, "img7705", "img10990", true, "qr-check-button");
}

// Sends the request and returns at once; the response callback later puts the sprite and its tap
// area under the holder. A refused address, a failed request or a bad image leaves the holder
// empty without a notice.
void AccountWalletDialog::fetchQrImage(cocos2d::Node* holder)
{
    // The QR holds the receiving account: only an https address on the gateway's host is fetched.
    if (!qrAllowed(_orderQrUrl))
        return;
    auto* request = new cocos2d::network::HttpRequest();
    request->setRequestType(cocos2d::network::HttpRequest::Type::GET);
    request->setUrl(_orderQrUrl);
    request->setHttpsOnly(true);
    // qrAllowed has judged just the first address, so the request itself is told to stay on that
    // host when it is redirected.
    request->setRedirectsKeepHost(true);
    // Both are held until the response has been dealt with, because the dialog may be closed or
    // its content rebuilt in the meantime.
    memory::SafeRef<cocos2d::Node> node(holder);
    memory::SafeRef<AccountWalletDialog> self(this);
    request->setResponseCallback([node, self](cocos2d::network::HttpClient*,
                                              cocos2d::network::HttpResponse* response) {
        // Being held does not mean being on screen: a holder that has left the running scene is
        // still valid here, and its late response is dropped.
        if (!node->isRunning() || response == nullptr || !response->isSucceed())
            return;
        const std::vector<char>* body = response->getResponseData();
        const auto* bytes = reinterpret_cast<const unsigned char*>(body->data());
        // The raw bytes are checked before the decoder sees them, and emptiness comes first so
        // that the check gets at least one byte.
        if (body->empty() || !qrImageBytesAcceptable(bytes, body->size()))
            return;
        auto* image = new cocos2d::Image();
        // The size is tested again on the decoded image. The lower bound also matters further
        // down, where the scale divides by width and height.
        if (!image->initWithImageData(bytes, static_cast<ssize_t>(body->size())) || image->getWidth() < 1 ||
            image->getHeight() < 1 || image->getWidth() > static_cast<int>(kQrMaxSide) ||
            image->getHeight() > static_cast<int>(kQrMaxSide)) {
            image->release();
            return;
        }
        auto* texture = new cocos2d::Texture2D();
        const bool made = texture->initWithImage(image);
        // The texture has taken what it needs from the image by now, so the image is released
        // whether or not that worked.
        image->release();
        if (!made) {
            texture->release();
            return;
        }
        cocos2d::Sprite* sprite = cocos2d::Sprite::createWithTexture(texture);
        const Size s = sprite->getContentSize();
        // Fits the picture into 280 x 280 and keeps its proportions: 400 x 560 gets the smaller
        // factor, 0.5, and becomes 200 x 280. Small pictures are enlarged, 140 x 140 by 2.
        sprite->setScale(std::min(280 / s.width, 280 / s.height));
        sprite->setName("qr-image-sprite");
        node->addChild(sprite);
        auto* tap = cocos2d::ui::Layout::create();
        tap->setName("qr-image-tap-area");
        // The tap area is the sprite's sibling, not its child, so it does not inherit the scale
        // and takes the scaled size here.
        tap->setContentSize(Size(s.width * sprite->getScale(), s.height * sprite->getScale()));
        // A layout is anchored at its lower left corner by default and a sprite at its middle;
        // without this the two would not coincide.
        tap->setAnchorPoint(Vec2(0.5f, 0.5f));
        tap->setPosition(Vec2::ZERO);
        tap->setTouchEnabled(true);
        tap->setSwallowTouches(true);
        // The area lives under the dialog, so a plain pointer: a held one would keep the dialog
        // alive through its own child (a widget keeps its listener past cleanup).
        AccountWalletDialog* dialog = self.get();
        // The texture is a plain pointer too: the sprite beside this area keeps it alive, and both
        // go with the holder.
        tap->addClickEventListener([dialog, texture](cocos2d::Ref*) { dialog->showQrImagePreview(texture); });
        node->addChild(tap, 2);
        texture->release(); // the sprite keeps it
    });
    cocos2d::network::HttpClient::getInstance()->send(request);
    // The client keeps its own reference while the request is under way; this gives up the one
    // from new.
    request->release();
}

// Serves the card's button and the enlarged view. The address is checked again here because the
// button is there even when no image was fetched. The browser call comes last in the condition, so
// a refused address never reaches it.
void AccountWalletDialog::openQrDownload()
{
    cocos2d::Application* application = cocos2d::Application::getInstance();
    if (!qrAllowed(_orderQrUrl) || application == nullptr || !application->openURL(qrDownloadAddress(_orderQrUrl)))
        notice(viText(vi::kActionFailed));
}

// Opens one enlarged view at a time, recognised by its name. It lies on the dialog at z 200, above
// the overlay of a credited order at 100.
void AccountWalletDialog::showQrImagePreview(cocos2d::Texture2D* texture)
{
    if (texture == nullptr || getChildByName("qr-image-preview") != nullptr || _orderQrUrl.empty())
        return;
    const Size v = cocos2d::Director::getInstance()->getVisibleSize();
    const Vec2 c(v.width / 2, v.height / 2);
    auto* overlay = cocos2d::ui::Layout::create();
    overlay->setName("qr-image-preview");
    overlay->setContentSize(v);
    overlay->setAnchorPoint(Vec2::ZERO);
    overlay->setPosition(Vec2::ZERO);
    overlay->setBackGroundColorType(cocos2d::ui::Layout::BackGroundColorType::SOLID);
    overlay->setBackGroundColor(cocos2d::Color3B::BLACK);
    overlay->setBackGroundColorOpacity(210);
    overlay->setTouchEnabled(true);
    overlay->setSwallowTouches(true);
    addChild(overlay, 200);

    cocos2d::Sprite* sprite = cocos2d::Sprite::createWithTexture(texture);
    const Size t = sprite->getContentSize();
    // Leaves 64 at the sides and 210 in height for the frame and the button; the floor of 1 keeps
    // the scale positive on a tiny view. At 1280 x 720 the limits are 700 x 510, so a 300 x 300
    // texture is scaled by 1.7 to 510 x 510.
    const float maxW = std::max(1.f, std::min(700.f, v.width - 64));
    const float maxH = std::max(1.f, v.height - 210);
    sprite->setScale(std::min(maxW / t.width, maxH / t.height));
    sprite->setPosition(c.x, c.y + 30);
    sprite->setName("qr-image-preview-sprite");
    overlay->addChild(sprite, 3);
    const Size s(t.width * sprite->getScale(), t.height * sprite->getScale());
    // The button's middle, 45 below the picture. In a view 720 high with a picture of 510, the
    // picture ends at 135, the button is centred on 90, and the frame runs from 45 to 663.
    const float e = c.y + 30 - s.height / 2 - 45;
    // The same area as the blue box drawn below. The box is only a drawing, so the overlay's
    // listener tests this rectangle instead; move both together.
    const cocos2d::Rect download(c.x - 110, e - 27, 220, 54);
    const float top = c.y + 30 + s.height / 2 + 18;
    const float bottom = e - 27 - 18;
    addBox(overlay, s.width + 36, top - bottom, 20, Color4F(.22f, .1f, .045f, .98f), Color4F(.92f, .7f, .36f, 1),
           Vec2(c.x, (top + bottom) / 2), 2, "qr-image-preview-card");
    addBox(overlay, 220, 54, 14, Color4F(.1f, .48f, .86f, 1), Color4F(.72f, .88f, 1, 1), Vec2(c.x, e), 4,
           "qr-image-preview-download");
    colouredLabel(overlay, pay(PaymentTextKey::FetchQr), 22, Vec2(c.x + 12, e), cocos2d::Color3B::WHITE, 5);
    auto* arrow = cocos2d::DrawNode::create();
    const Color4F white(1, 1, 1, 1);
    arrow->drawSegment(Vec2(c.x - 55, e + 9), Vec2(c.x - 55, e - 5), 2.5f, white);
    arrow->drawSegment(Vec2(c.x - 63, e + 1), Vec2(c.x - 55, e - 7), 2.5f, white);
    arrow->drawSegment(Vec2(c.x - 47, e + 1), Vec2(c.x - 55, e - 7), 2.5f, white);
    arrow->drawSegment(Vec2(c.x - 64, e - 11), Vec2(c.x - 46, e - 11), 2.5f, white);
    overlay->addChild(arrow, 5);
    const cocos2d::Rect card(c.x - (s.width + 36) / 2, bottom, s.width + 36, top - bottom);
    // The button lies inside the card, so it is tested first. A tap on it leaves the view open, a
    // tap elsewhere on the card does nothing, and a tap outside closes the view.
    overlay->addTouchEventListener([this, overlay, download, card](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
        using Type = cocos2d::ui::Widget::TouchEventType;
        // A cancelled touch is no tap.
        if (type != Type::ENDED)
            return;
        const Vec2 at = overlay->convertToNodeSpace(overlay->getTouchEndPosition());
        if (download.containsPoint(at))
            openQrDownload();
        else if (!card.containsPoint(at))
            overlay->removeFromParent();
    });
}

// Returns the dialog to the top-up form, has the balance fetched again and covers everything for
// 2.6 seconds. A second call while the overlay is up does nothing, its refresh included.
void AccountWalletDialog::showPaymentSuccess(int64_t credited)
{
    if (getChildByName("payment-success") != nullptr)
        return;
    _selectedTab = 0;
    _rechargeMethod = 1;
    _orderShown = false;
    rebuild();
    // A refresh already under way may have been answered before the credit, so another is asked
    // for after it rather than started beside it.
    if (_walletBusy)
        _walletRefreshAgain = true;
    else
        refreshWallet();

    const Size v = cocos2d::Director::getInstance()->getVisibleSize();
    auto* overlay = cocos2d::ui::Layout::create();
    overlay->setName("payment-success");
    overlay->setContentSize(v);
    overlay->setTouchEnabled(true);
    overlay->setSwallowTouches(true);
    overlay->setBackGroundColorType(cocos2d::ui::Layout::BackGroundColorType::SOLID);
    overlay->setBackGroundColor(cocos2d::Color3B::BLACK);
    overlay->setBackGroundColorOpacity(135);
    addChild(overlay, 100);

    auto* card = cocos2d::Node::create();
    card->setName("payment-success-card");
    // Without this the fade would change the card node alone and leave its boxes and labels fully
    // visible from the start.
    card->setCascadeOpacityEnabled(true);
    overlay->addChild(card);
    cocos2d::Node* panel = _panelNode;
    // Puts the card on the panel's origin, going through world space because the two have
    // different parents. The panel is a plain pointer here and has to outlive the overlay.
    const auto align = [overlay, card, panel] {
        if (panel != nullptr)
            card->setPosition(overlay->convertToNodeSpace(panel->convertToWorldSpace(Vec2::ZERO)));
    };
    align();
    // An interval of 0 runs this each frame, so the card follows a panel that moves. The direct
    // call above places it for the first frame, and the schedule ends with the overlay.
    overlay->schedule([align](float) { align(); }, 0.f, "payment-success-align");

    // Slightly larger, nearly transparent and 7 lower than the card's face, this box reads as its
    // shadow.
    addBox(card, 482, 346, 28, Color4F(0, 0, 0, .18f), Color4F(0, 0, 0, .05f), Vec2(0, -7), 0);
    addBox(card, 480, 344, 26, Color4F(.99f, 1, .995f, 1), Color4F(.82f, .91f, .87f, 1), Vec2::ZERO, 1);
    auto* badge = cocos2d::DrawNode::create();
    badge->drawSolidCircle(Vec2(0, 98), 52, 0, 80, Color4F(.91f, .98f, .94f, 1));
    badge->drawSolidCircle(Vec2(0, 98), 37, 0, 80, Color4F(.1f, .65f, .38f, 1));
    badge->drawSegment(Vec2(-17, 98), Vec2(-5, 85), 3.5f, Color4F(1, 1, 1, 1));
    badge->drawSegment(Vec2(-5, 85), Vec2(20, 111), 3.5f, Color4F(1, 1, 1, 1));
    card->addChild(badge, 2);
    addBox(card, 416, 68, 16, Color4F(.93f, .98f, .95f, 1), Color4F(.93f, .98f, .95f, 1), Vec2(0, -78), 2);
    const struct {
        std::string text;
        float size, y, width;
        cocos2d::Color3B colour;
        const char* name;
    } lines[] = {
        {pay(PaymentTextKey::PaymentSuccessTitle), 28, 21, 440, {30, 64, 49}, "payment-success-title"},
        {pay(PaymentTextKey::PaymentSuccessBody), 19, -17, 440, {108, 128, 117}, "payment-success-body"},
        {"+" + formatWalletMoney(credited) + " đ", 33, -78, 400, {21, 150, 83}, "payment-success-amount"},
        {pay(PaymentTextKey::ReturningToTopUp), 17, -139, 420, {128, 145, 135}, "payment-success-footer"},
    };
    for (const auto& line : lines) {
        if (cocos2d::Label* label = text(card, line.text, line.size, Vec2(0, line.y), line.width)) {
            label->setTextColor(cocos2d::Color4B(line.colour));
            label->setName(line.name);
            // Lifts the text above the amount's strip, which lies at z 2.
            label->setLocalZOrder(3);
        }
    }
    // The card is not a child of the panel and so does not inherit its scale. With a panel at 0.8
    // it grows from 0.736 to 0.8.
    const float scale = panel != nullptr ? panel->getScale() : 1.f;
    card->setScale(0.92f * scale);
    card->setOpacity(0);
    card->runAction(cocos2d::Spawn::create(cocos2d::EaseSineOut::create(cocos2d::ScaleTo::create(0.22f, scale)),
                                           cocos2d::FadeIn::create(0.18f), nullptr));
    // Runs on the overlay, so the removal takes the card, its animation and the align schedule
    // along, and frees the name for the next credited order.
    overlay->runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(2.6f), cocos2d::RemoveSelf::create(),
                                                 nullptr));
}

} // namespace qarn::payment
