// The recharge tab's method forms: the scratch card (its submit only answers with a toast) and the
// bank transfer, whose "Tạo mã QR" is the only way to create an order.
#include <cstdio>

#include "2d/CCDrawNode.h"
#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "2d/CCSpriteFrame.h"
#include "AccountWalletDialog.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "renderer/CCTexture2D.h"
#include "ui/GameLabel.h"
#include "ui/ItemQuantityDialog.h"
#include "ui/UIButton.h"
#include "ui/UIScale9Sprite.h"

namespace qarn::payment {
using cocos2d::Color4F;
using cocos2d::Rect;
using cocos2d::Size;
using cocos2d::Vec2;
namespace vi = localization::vi;

namespace {

// The index is used as it comes, with no range check here, so pass only the vi:: constants.
const char* walletTopUpFormsViText(std::size_t index) { return localization::localVi[index]; }

// amountChoices() loops over exactly five entries and spaces them for that count, so a change in
// length needs its loop bound and its offsets changed too.
constexpr int32_t kAmounts[] = {20000, 50000, 100000, 200000, 500000};
// Shared by the card and the bank form, so the row of amounts stays in place when the player
// switches method.
constexpr float kAmountsY = -48;

// `logo` is the name handed to texture(), and `region` is the part of that image that holds the
// logo, so the margins around it are not drawn.
struct Carrier {
    const char* name;
    const char* logo;
    Rect region;
    Vec2 position;
};

// The position in this array is the value kept in _selectedTelco and the number in the
// "card-telco-" node names, so reordering the entries changes what a stored selection means.
const Carrier kCarriers[] = {
    {"Viettel", "2", Rect(85, 9, 230, 140), Vec2(-302, 50)},
    {"VinaPhone", "1", Rect(17, 23, 371, 91), Vec2(0, 50)},
    {"MobiFone", "0", Rect(41, 39, 326, 92), Vec2(302, 50)},
};

// With centres 302 apart, a width of 284 leaves gaps of 18, and the outer edges fall at 302 + 142
// = 444 on either side, in line with the section headings.
const Size kCarrierCard(284, 72);

// The background of a selectable card, as its normal or pressed drawing.
cocos2d::Node* cardFace(const Size& size, bool chosen, bool pressed)
{
    auto* face = cocos2d::Node::create();
    // A menu item takes its content size, and so its touch area, from its normal drawing; a bare
    // node without this size could not be tapped.
    face->setContentSize(size);
    const Vec2 centre(size.width / 2, size.height / 2);
    // A chosen card is two stacked boxes. The lower one is 6 larger than the card and the upper
    // one 6 smaller, so a ring 6 wide shows on each side; the glow has to be added first to lie
    // underneath.
    if (chosen) {
        cocos2d::DrawNode* glow = walletkit::roundedBox(size.width + 6, size.height + 6, 15,
                                                        Color4F(.98f, .5f, .06f, 1), Color4F(1, .88f, .38f, 1));
        glow->setPosition(centre);
        face->addChild(glow);
        cocos2d::DrawNode* top = walletkit::roundedBox(size.width - 6, size.height - 6, 11,
                                                       pressed ? Color4F(.96f, .93f, .88f, 1) : Color4F(1, 1, 1, 1),
                                                       Color4F(1, .76f, .26f, 1));
        top->setPosition(centre);
        face->addChild(top);
    } else {
        cocos2d::DrawNode* box = walletkit::roundedBox(size.width, size.height, 13,
                                                       pressed ? Color4F(.9f, .85f, .76f, 1) : Color4F(.96f, .92f, .84f, 1),
                                                       Color4F(.62f, .44f, .28f, .95f));
        box->setPosition(centre);
        face->addChild(box);
    }
    return face;
}

void addMenuItem(cocos2d::Node* parent, cocos2d::MenuItem* item)
{
    cocos2d::Menu* menu = cocos2d::Menu::createWithItem(item);
    // A Menu places itself at the middle of the screen by default. At zero, the item's own
    // position counts in the parent's coordinates, which is how the callers give it.
    menu->setPosition(Vec2::ZERO);
    parent->addChild(menu, 4);
}

// `at` is the left edge at mid-height, so longer text grows to the right. Null means that the
// label could not be made and nothing was added.
cocos2d::Label* cardLabel(cocos2d::Node* parent, const std::string& s, float size, const Vec2& at,
                          const cocos2d::Color3B& colour)
{
    cocos2d::Label* label = ui::createGameLabel(s, size);
    if (label == nullptr)
        return nullptr;
    label->setAnchorPoint(Vec2(0, 0.5f));
    label->setPosition(at);
    label->setTextColor(cocos2d::Color4B(colour));
    parent->addChild(label, 2);
    return label;
}

} // namespace

void AccountWalletDialog::amountChoices(float y)
{
    cocos2d::Texture2D* chosenImage = texture("img7705");
    for (int i = 0; i < 5; ++i) {
        const int32_t amount = kAmounts[i];
        const bool chosen = amount == _selectedAmount;
        const Size size(166, 48);
        // Called twice for each item, as the normal and the pressed drawing need separate nodes.
        // Capturing by reference is fine because both calls finish within the same pass of the
        // loop.
        const auto drawing = [&](bool pressed) {
            auto* node = cocos2d::Node::create();
            node->setContentSize(size);
            const Vec2 centre(size.width / 2, size.height / 2);
            if (chosen && chosenImage != nullptr) {
                if (cocos2d::ui::Scale9Sprite* sprite = walletkit::buttonSlice(chosenImage, Size(170, 52))) {
                    sprite->setPosition(centre);
                    if (pressed)
                        sprite->setColor(cocos2d::Color3B(230, 210, 190));
                    node->addChild(sprite);
                }
            } else {
                // Also used for the chosen amount when its texture is missing; the brighter edge
                // then still marks it.
                cocos2d::DrawNode* box = walletkit::roundedBox(
                    166, 48, 11, pressed ? Color4F(.48f, .24f, .08f, .98f) : Color4F(.32f, .15f, .045f, .98f),
                    chosen ? Color4F(1, .82f, .32f, 1) : Color4F(.76f, .57f, .32f, .95f));
                box->setPosition(centre);
                node->addChild(box);
            }
            if (cocos2d::Label* label = ui::createGameLabel(walletkit::money(amount), chosen ? 22.f : 21.f)) {
                label->setPosition(centre + Vec2(0, chosen ? 2.5f : 0));
                if (chosen) {
                    label->setTextColor(cocos2d::Color4B::WHITE);
                    label->enableOutline(cocos2d::Color4B(83, 58, 42, 255), 2);
                } else {
                    label->setTextColor(cocos2d::Color4B(255, 240, 206, 255));
                }
                node->addChild(label, 2);
            }
            return node;
        };
        // The amount is captured by value because the callback outlives the loop. The highlight is
        // fixed when the cards are drawn, so a new choice shows only after rebuild() has drawn
        // them again.
        auto* item = cocos2d::MenuItemSprite::create(drawing(false), drawing(true), [this, amount](cocos2d::Ref*) {
            audio::AudioService::instance().playUiClick();
            _selectedAmount = amount;
            rebuild();
        });
        item->setName("amount-" + std::to_string(amount));
        // Five centres at -361, -180.5, 0, 180.5 and 361. With cards 166 wide the gaps are 14.5
        // and the row ends at 361 + 83 = 444.
        item->setPosition(static_cast<float>(i) * 180.5f - 361, y);
        addMenuItem(_contentNode, item);
    }
}

void AccountWalletDialog::telcoCard(int index, const std::string& logoImage, const Rect& logoRegion,
                                    const Vec2& position, const Size& size)
{
    const bool chosen = _selectedTelco == index;
    cocos2d::Texture2D* logo = texture(logoImage);
    const auto drawing = [&](bool pressed) {
        cocos2d::Node* face = cardFace(size, chosen, pressed);
        // Without a texture the card is still drawn and works, just with no logo. The size tests
        // keep the scale below from dividing by zero.
        if (logo != nullptr && logoRegion.size.width > 0 && logoRegion.size.height > 0) {
            cocos2d::Sprite* sprite = cocos2d::Sprite::createWithTexture(logo, logoRegion);
            // The smaller ratio keeps the logo's proportions inside the card. For the 230 x 140
            // region on a 284 x 72 card, the width allows 228 / 230 = 0.99 and the height 50 / 140
            // = 0.36, so 0.36 is used.
            sprite->setScale(std::min((size.width - 56) / logoRegion.size.width, 50 / logoRegion.size.height));
            sprite->setPosition(size.width / 2, size.height / 2);
            if (!chosen)
                sprite->setOpacity(225);
            // Both drawings hang under the same menu item, so naming only the normal one keeps the
            // name unique for a lookup.
            if (!pressed)
                sprite->setName("card-telco-logo-" + std::to_string(index));
            face->addChild(sprite, 2);
        }
        return face;
    };
    auto* item = cocos2d::MenuItemSprite::create(drawing(false), drawing(true), [this, index](cocos2d::Ref*) {
        audio::AudioService::instance().playUiClick();
        _selectedTelco = index;
        rebuild();
    });
    item->setName("card-telco-" + std::to_string(index));
    item->setPosition(position);
    addMenuItem(_contentNode, item);
}

// `available` changes only the colours. A paused bank can still be tapped and selected;
// submitBank() is where the top-up is turned down.
void AccountWalletDialog::bankCard(int index, const std::string& name, const std::string& statusLine,
                                   const cocos2d::Color3B& accent, const Vec2& position, const Size& size,
                                   bool available)
{
    const bool chosen = _selectedBank == index;
    const auto drawing = [&](bool pressed) {
        cocos2d::Node* face = cardFace(size, chosen, pressed);
        const Color4F bar = available ? Color4F(cocos2d::Color4B(accent)) : Color4F(.6f, .5f, .42f, 1);
        cocos2d::DrawNode* accentBar = walletkit::roundedBox(10, size.height - 26, 5, bar, bar);
        accentBar->setPosition(26, size.height / 2);
        face->addChild(accentBar, 2);
        // Being unavailable outranks being chosen: a paused bank keeps its grey name even while it
        // is selected.
        cardLabel(face, name, 23, Vec2(48, size.height / 2 + 12),
                  !available ? cocos2d::Color3B(140, 115, 96) : chosen ? accent : cocos2d::Color3B(74, 59, 49));
        cardLabel(face, statusLine, 17, Vec2(48, size.height / 2 - 14),
                  available ? cocos2d::Color3B(118, 96, 75) : cocos2d::Color3B(176, 72, 52));
        return face;
    };
    auto* item = cocos2d::MenuItemSprite::create(drawing(false), drawing(true), [this, index](cocos2d::Ref*) {
        audio::AudioService::instance().playUiClick();
        _selectedBank = index;
        rebuild();
    });
    item->setName("bank-card-" + std::to_string(index));
    item->setPosition(position);
    addMenuItem(_contentNode, item);
}

void AccountWalletDialog::buildCard()
{
    walletkit::sectionLabel(_contentNode, walletTopUpFormsViText(vi::kTopUpChooseCarrier), Vec2(-444, 106), 20);
    // Keeps the array access below in range whatever _selectedTelco holds: -1 reads the first
    // carrier and 7 the last.
    const int telco = std::clamp(_selectedTelco, 0, 2);
    if (cocos2d::Label* chosen = ui::createGameLabel(std::string(kCarriers[telco].name) + "  •  " +
                                                         walletkit::money(_selectedAmount) + " đ",
                                                     19)) {
        // Anchored at the right edge, so a longer carrier name or amount grows to the left and the
        // end stays at 444.
        chosen->setAnchorPoint(Vec2(1, 0.5f));
        chosen->setTextColor(cocos2d::Color4B(255, 208, 114, 255));
        chosen->setPosition(444, 106);
        chosen->setName("card-summary");
        _contentNode->addChild(chosen, 3);
    }
    for (int i = 0; i < 3; ++i)
        telcoCard(i, kCarriers[i].logo, kCarriers[i].region, kCarriers[i].position, kCarrierCard);
    walletkit::sectionLabel(_contentNode, walletTopUpFormsViText(vi::kTopUpDenomination), Vec2(-444, -10), 20);
    amountChoices(kAmountsY);
    walletkit::sectionLabel(_contentNode, walletTopUpFormsViText(vi::kTopUpSerial), Vec2(-444, -98), 20);
    // The two fields are 432 wide around -228 and 228, so they cover -444 to -12 and 12 to 444,
    // with a gap of 24 between them.
    field("card-serial", walletTopUpFormsViText(vi::kTopUpSerialPlaceholder), Vec2(-228, -140), 432, false);
    walletkit::sectionLabel(_contentNode, walletTopUpFormsViText(vi::kTopUpPin), Vec2(12, -98), 20);
    field("card-pin", walletTopUpFormsViText(vi::kTopUpPinPlaceholder), Vec2(228, -140), 432, true);
    if (cocos2d::ui::Button* submit = captionButton(_contentNode, "img9916", Rect(6, 7, 83, 28), Vec2(0, -218),
                                                    Size(244, 54), [this] { submitCard(); }, true, -1.5f, 28,
                                                    "img7328"))
        submit->setName("card-submit");
}

// The widest cause is tested first, so a stop of all recharging is reported as such even when the
// card method is switched off too.
void AccountWalletDialog::submitCard()
{
    // The serial and the code stay in the fields: nothing is sent, logged or kept elsewhere.
    if (isAllRechargeInMaintenance())
        notice(walletTopUpFormsViText(vi::kWalletGatewayMaintenance));
    else if (_availability.cardRecharge)
        notice(walletTopUpFormsViText(vi::kTopUpCardGatewayMissing));
    else
        notice(walletTopUpFormsViText(vi::kWalletMethodMaintenance));
}

void AccountWalletDialog::buildBank()
{
    walletkit::sectionLabel(_contentNode, walletTopUpFormsViText(vi::kTopUpReceivingBank), Vec2(-444, 106), 20);
    // Only one bank card is drawn, so the selection is forced to it beforehand; with another index
    // left over the card would appear unchosen.
    _selectedBank = 0;
    bankCard(0, "VietinBank", walletTopUpFormsViText(_availability.vietinBank ? vi::kTopUpBankReady : vi::kTopUpBankPaused),
             cocos2d::Color3B(0, 112, 170), Vec2(-216, 50), Size(432, 68), _availability.vietinBank);
    walletkit::sectionLabel(_contentNode, walletTopUpFormsViText(vi::kTopUpChooseAmount), Vec2(-444, -10), 20);
    amountChoices(kAmountsY);
    softPanel(_contentNode, Vec2(0, -128), Size(888, 76));
    text(_contentNode, walletTopUpFormsViText(_rechargeMethod == 2 ? vi::kTopUpSlowNote : vi::kTopUpAutoNote), 20, Vec2(0, -111),
         820);
    text(_contentNode, walletTopUpFormsViText(vi::kTopUpValidityNote), 18, Vec2(0, -140), 820);
    // The button's look depends on the bank alone. General maintenance and the state of the chosen
    // method are tested in submitBank(), at the moment of the tap.
    const bool ready = _availability.vietinBank;
    button(_contentNode, walletTopUpFormsViText(ready ? vi::kTopUpCreateQr : vi::kTopUpBankDown), Vec2(0, -218), Size(256, 54),
           [this] { submitBank(); }, ready, "img7705", "img10990", true, "bank-qr-submit");
}

// The refusals run from the widest cause to the narrowest, and the first that applies gives the
// notice. Only a tap that passes them all gets as far as the order or the confirmation.
void AccountWalletDialog::submitBank()
{
    if (isAllRechargeInMaintenance()) {
        notice(walletTopUpFormsViText(vi::kWalletGatewayMaintenance));
        return;
    }
    if (!methodAvailable(_rechargeMethod)) {
        notice(walletTopUpFormsViText(vi::kWalletMethodMaintenance));
        return;
    }
    if (!_availability.vietinBank) {
        notice(walletTopUpFormsViText(vi::kTopUpBankMaintenance));
        return;
    }
    // Method 2 and the preview only switch to the order view; no request is sent and nothing is
    // confirmed.
    if (_rechargeMethod == 2 || previewMode()) {
        _orderShown = true;
        rebuild();
        return;
    }
    // Keeps a second tap from stacking another confirmation or starting an order while a request
    // is under way. It finds an open dialog by the name set below, so the two strings have to stay
    // equal.
    if (_sePayBusy || getChildByName("sepay-confirm") != nullptr)
        return;
    ui::QuantityDialogParams params;
    params.mode = 0;
    params.message = localization::formatText(localization::paymentText(localization::PaymentTextKey::TopUpConfirm),
                                              walletkit::money(_selectedAmount));
    params.confirmIcon = "/assets/imgs/img9972.bin";
    // The callback holds a plain `this`, which does not keep the wallet dialog alive. The weak
    // token tells whether the dialog still exists, and it has to be tested before isRunning(),
    // which already uses `this`.
    const std::weak_ptr<int> lifetime = _lifetimeToken;
    params.onConfirm = [this, lifetime](int32_t) {
        if (!lifetime.expired() && isRunning())
            refreshSePay(true);
    };
    ui::ItemQuantityDialog* confirm = ui::ItemQuantityDialog::create(params, nullptr, nullptr, nullptr);
    if (confirm == nullptr)
        return;
    confirm->setName("sepay-confirm");
    addChild(confirm, 100);
    confirm->present();
}

} // namespace qarn::payment
