// The footer's close and draw-again buttons, the wait for a repeat draw that the opener runs, and
// the pet storage expansion offered when the storage is full.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "animation/BinAnimationPlayer.h"
#include "base/CCConsole.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerTouch.h"
#include "core/audio/AudioService.h"
#include "features/ball-machine/BallMachineRewardDialog.h"
#include "features/ball-machine/RewardAssets.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "ui/AssetUpdateDialog.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/NodeFit.h"
#include "ui/ViewportLayout.h"

namespace qarn::ballmachine {
namespace {

// Turns the footer's buttons into a close, a repeat draw or a storage purchase, with the opener
// doing the work through callbacks. A draw press on a full storage offers the expansion instead.
// Otherwise spinWaiting and a touch-blocking overlay go up, the answer is parked in the pending
// fields, and the scene is then refilled from it or a notice is shown. The flags closing,
// spinWaiting and expansionInFlight keep these flows from overlapping.
constexpr const char* kWaitPath = "/assets/ani/5801.bin";

const char* ballMachineRewardFooterText(std::size_t index) { return localization::localVi[index]; }

void showNotice(cocos2d::Node* host, const std::string& message)
{
    ui::GameNotification::show(host, message, ui::GameNotification::Options(ui::GameNotification::Notice, 2.6f, 0.f));
}

} // namespace

// Adds 100 for each started block of ten places above 50; the 9 added before the integer division
// rounds up. A capacity up to 50 costs 100, 51 to 60 costs 200, and 61 costs 100 * (1 + 20 / 10) =
// 300. The sum runs in 64 bits, so a large capacity cannot overflow it.
int64_t BallMachineRewardDialog::storageExpansionPrice(int32_t petCapacity)
{
    if (petCapacity <= 50)
        return 100;
    const int64_t above = static_cast<int64_t>(petCapacity) - 50;
    return 100 * (1 + (above + 9) / 10);
}

void BallMachineRewardDialog::buildFooterActions()
{
    footer->removeAllChildren();
    if (options.revealMode == 2) {
        footer->setVisible(false);
        return;
    }
    // Positions count from the middle of the design area, so half the height is taken off the
    // distance from the bottom: with a height of 640, 45 becomes -275 and the multi draw's 65
    // becomes -255.
    const float y = (options.revealMode == 1 ? 65.0f : 45.0f) - designSize.height / 2;
    const std::string button = imagePath("img7328");
    if (cocos2d::MenuItemSprite* close = createImageButton(
            button, 160, cocos2d::Vec2(-130, y), [this] { onCloseClicked(); }, footer, 0)) {
        close->setName("reward-close-button");
        addButtonCaption(close->getNormalImage(), createSprite(imagePath("img90019")));
    }
    cocos2d::MenuItemSprite* again = createImageButton(
        button, 160, cocos2d::Vec2(130, y), [this] { onDrawAgainClicked(); }, footer, 0);
    if (!again || !again->getNormalImage())
        return;
    again->setName("reward-draw-again-button");
    cocos2d::Node* image = again->getNormalImage();
    addButtonCaption(image, createSprite(imagePath(options.revealMode == 1 ? "img6927" : "img9996")));

    const cocos2d::Size size = image->getContentSize();
    auto* price = cocos2d::Node::create();
    price->setName("reward-spin-price");
    price->setCascadeOpacityEnabled(true);
    // Coordinates of the button image, whose origin is its lower left corner: centred, 22 units
    // above the top edge.
    price->setPosition(size.width / 2, size.height + 22);
    image->addChild(price, 2);
    if (cocos2d::Sprite* panel = createSprite(imagePath(options.spinCost.panelImage))) {
        ui::stretch(panel, 105, 32);
        price->addChild(panel, 0);
    }
    if (cocos2d::Sprite* currency = createSprite(imagePath(options.spinCost.currencyIcon))) {
        ui::stretch(currency, 28, 28);
        currency->setPosition(-29.4f, 0);
        price->addChild(currency, 1);
    }
    if (cocos2d::Label* amount = ui::createGameLabel(options.spinCost.amountText, 19)) {
        amount->setName("reward-spin-amount");
        // Anchored on the left so that a longer amount grows away from the icon, whose right edge
        // is at -29.4 + 14 = -15.4.
        amount->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
        amount->setPosition(-12.6f, 0);
        amount->setTextColor(cocos2d::Color4B(245, 252, 255, 255));
        price->addChild(amount, 1);
    }
}

void BallMachineRewardDialog::onCloseClicked()
{
    if (closing || spinWaiting)
        return;
    audio::AudioService::instance().playUiClick();
    dismiss();
}

void BallMachineRewardDialog::onDrawAgainClicked()
{
    audio::AudioService::instance().playUiClick();
    onSpinAgainClicked();
}

void BallMachineRewardDialog::onSpinAgainClicked()
{
    if (closing || spinWaiting || expansionInFlight)
        return;
    // A capacity of 0 or less switches this check off. With 50 of 50 places taken the expansion is
    // offered and no draw is requested; after it the player has to press again.
    if (options.petCapacity > 0 && options.petCount >= options.petCapacity) {
        showPetStorageExpansionConfirmation();
        return;
    }
    if (!spinAgain) {
        showNotice(this, ballMachineRewardFooterText(localization::vi::kBallMachineSpinOffline));
        return;
    }
    // Must come before the call below: the opener may answer inside it, and handleSpinAgainResult
    // drops an answer while spinWaiting is false.
    beginSpinWait();
    // Keeps the scene alive for the callback, which holds a bare this. The shared flag lets one
    // answer through, so one retain meets one release; the release comes last because it may
    // destroy the scene.
    retain();
    auto delivered = std::make_shared<bool>(false);
    spinAgain([this, delivered](bool success, const RewardDialogOptions& result, const std::string& message) {
        if (*delivered)
            return;
        *delivered = true;
        handleSpinAgainResult(success, result, message);
        release();
    });
}

void BallMachineRewardDialog::beginSpinWait()
{
    spinWaiting = true;
    spinResultReady = false;
    spinResultOk = false;
    pendingMessage.clear();

    const cocos2d::Rect visible = ui::currentViewport().visible;
    if (waitOverlay)
        waitOverlay->removeFromParent();
    waitOverlay = cocos2d::Node::create();
    waitOverlay->setName("ball-machine-spin-wait");
    waitOverlay->setPosition(visible.origin);
    addChild(waitOverlay, 2000);

    auto* shade = cocos2d::LayerColor::create(cocos2d::Color4B(3, 7, 18, 105), visible.size.width, visible.size.height);
    auto* swallow = cocos2d::EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    // Claiming the touch while swallowing is on keeps it from the listeners below. The listener is
    // bound to the shade and goes away with it.
    swallow->onTouchBegan = [](cocos2d::Touch*, cocos2d::Event*) { return true; };
    shade->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, shade);
    waitOverlay->addChild(shade, 0);

    std::string error;
    animation::BinAnimationPlayer* player = nullptr;
    if (ensureAnimation(waitAnimationAsset, kWaitPath, &error))
        player = animation::BinAnimationPlayer::create(waitAnimationAsset.asset, &error);
    if (player) {
        player->setDisplaySize(cocos2d::Size(176, 176));
        player->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        player->setPosition(visible.size.width / 2, visible.size.height / 2);
        player->setLoop(true);
        waitOverlay->addChild(player, 1);
    }
    if (!error.empty())
        cocos2d::log("Ball machine waiting animation unavailable (%s): %s", kWaitPath, error.c_str());
    completeSpinWaitIfReady();
}

void BallMachineRewardDialog::handleSpinAgainResult(bool success, const RewardDialogOptions& result,
                                                    const std::string& message)
{
    // An answer outside a wait, or a second one within it, is dropped.
    if (!spinWaiting || spinResultReady)
        return;
    spinResultReady = true;
    spinResultOk = success;
    pendingOptions = result;
    pendingMessage = message;
    completeSpinWaitIfReady();
}

void BallMachineRewardDialog::completeSpinWaitIfReady()
{
    if (!spinWaiting || !spinResultReady)
        return;
    // The result is copied out and the flags are lowered before anything acts on it, so a nested
    // call returns at the guard above.
    bool ok = spinResultOk;
    const RewardDialogOptions next = pendingOptions;
    std::string message = pendingMessage;
    spinWaiting = false;
    spinResultReady = false;
    // A mode outside 0 to 2 turns a success into a failure. The message came with a success, so it
    // is emptied and the general failure text appears instead.
    if (ok && (next.revealMode < 0 || next.revealMode > 2)) {
        cocos2d::log("Ball machine draw again refused: reveal mode %d is not 0, 1 or 2", next.revealMode);
        ok = false;
        message.clear();
    }
    if (ok) {
        redrawDone = true;
        setOptions(next);
    }
    // Taken down after setOptions, so the overlay still covers the scene while its content is
    // replaced.
    if (waitOverlay) {
        waitOverlay->removeFromParent();
        waitOverlay = nullptr;
    }
    if (ok) {
        // A multi draw with pets left to spotlight keeps the footer hidden; with an empty
        // spotlightOrder there is no such step to wait for.
        if (footer)
            footer->setVisible(!(options.revealMode == 1 && !spotlightOrder.empty()));
        playSpawnAnimation();
        return;
    }
    showNotice(this, message.empty() ? ballMachineRewardFooterText(localization::vi::kBallMachineSpinFailed) : message);
}

void BallMachineRewardDialog::showPetStorageExpansionConfirmation()
{
    // The lookup by name stops repeated presses from stacking a second dialog.
    if (closing || spinWaiting || expansionInFlight || getChildByName(kStorageConfirmName))
        return;
    if (!expandPetStorage) {
        showNotice(this, ballMachineRewardFooterText(localization::vi::kBallMachineStorageFull));
        return;
    }
    AssetUpdateDialog::Content content;
    content.title = ballMachineRewardFooterText(localization::vi::kBallMachineStorageTitle);
    content.message = localization::formatText(ballMachineRewardFooterText(localization::vi::kBallMachineStorageMessage),
                                               storageExpansionPrice(options.petCapacity));
    content.actionText = ballMachineRewardFooterText(localization::vi::kAgree);
    content.cancelText = ballMachineRewardFooterText(localization::vi::kCancel);
    content.gameConfirmationStyle = true;
    content.defaultCaptionAssets = true;
    auto* dialog = AssetUpdateDialog::create(
        content,
        [this] {
            if (cocos2d::Node* shown = getChildByName(kStorageConfirmName))
                shown->removeFromParent();
            if (expansionInFlight || !expandPetStorage)
                return;
            // Until the answer arrives onSpinAgainClicked refuses to draw, as the capacity is
            // about to change.
            expansionInFlight = true;
            retain();
            auto delivered = std::make_shared<bool>(false);
            expandPetStorage(
                [this, delivered](bool success, int32_t petCount, int32_t petCapacity, const std::string& failure) {
                    if (*delivered)
                        return;
                    *delivered = true;
                    expansionInFlight = false;
                    if (success) {
                        // Negative numbers become 0, and a capacity of 0 turns off the full check
                        // in onSpinAgainClicked.
                        options.petCount = std::max(0, petCount);
                        options.petCapacity = std::max(0, petCapacity);
                    } else if (isRunning() && !closing) {
                        // Skipped when the scene has left the screen or is closing;
                        // expansionInFlight is lowered either way.
                        showNotice(this, failure.empty() ? ballMachineRewardFooterText(localization::vi::kBallMachineStorageFull) : failure);
                    }
                    release();
                });
        },
        [this] {
            if (cocos2d::Node* shown = getChildByName(kStorageConfirmName))
                shown->removeFromParent();
        });
    if (!dialog)
        return;
    dialog->setName(kStorageConfirmName);
    addChild(dialog, 3000);
}

} // namespace qarn::ballmachine
