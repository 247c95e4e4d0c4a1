// The incubator's operations: the checks of a single hatch or fuse, the confirmation, the
// ten-times batch, the requests and their replies through the waiting gate, and the animation
// chain that ends in the reward popup or the adventure's reward grid.
#include "features/duck-incubator/DuckIncubatorDialog.h"

#include <algorithm>
#include <cmath>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "animation/AnimationResponseGate.h"
#include "animation/BinAnimationPlayer.h"
#include "base/CCScheduler.h"
#include "features/adventure/SweepRewardDialog.h"
#include "features/duck-incubator/DuckAssets.h"
#include "features/duck-incubator/DuckRewardReveal.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"
#include "ui/GameLabel.h"
#include "ui/UILayout.h"
#include "ui/VipGate.h"
#include "ui/ViewportLayout.h"

namespace qarn::duck_incubator {
namespace {

using cocos2d::Vec2;
namespace vi = localization::vi;

const char* text(std::size_t index) { return localization::localVi[index]; }

// Each step of a chain gets its own one-shot key: a step may be armed from inside the previous one.
int effectStepSerial = 0;
std::string nextEffectStepKey() { return "duck-incubator-effect-step-" + std::to_string(++effectStepSerial); }

std::string number(long long value) { return std::to_string(value); }

// The result points into state.ranks and is meant for immediate use, since replacing the state
// would invalidate it. Null means the server rules do not list this rank.
const network::DuckIncubatorRule* serverRuleForRank(const network::DuckIncubatorState& state, const std::string& rank)
{
    for (const auto& rule : state.ranks) {
        if (rule.rank == rank)
            return &rule;
    }
    return nullptr;
}

// The match is on the card a rule belongs to, not on the card its fusion yields, which is
// fuseResultCardTemplateId in the same rule.
const network::DuckIncubatorRule* serverRuleForCard(const network::DuckIncubatorState& state, int32_t card)
{
    for (const auto& rule : state.ranks) {
        if (rule.cardTemplateId == card)
            return &rule;
    }
    return nullptr;
}

} // namespace

// Returns -1 when there is no price to show: nothing selected, no rule, or a card that cannot be
// fused further. The first filled slot decides and the others are not compared with it, so a price
// can appear before the selection is complete.
int64_t DuckIncubatorDialog::currentCoinCost() const
{
    // Once the server rules are in, the price shown is the one the server will charge.
    if (tab == Tab::Fuse) {
        for (int32_t id : selectedCardIds) {
            if (id <= 0)
                continue;
            const auto row = previewRuleForCard(id);
            // The preview table is asked first even when the server rules are loaded, so a card
            // without a fusion result there has no price in either case.
            if (!row || row->fuseResultCardTemplateId <= 0)
                return -1;
            if (rulesLoaded) {
                const network::DuckIncubatorRule* rule = serverRuleForCard(state, id);
                return rule && rule->fuseResultCardTemplateId > 0 ? rule->fuseCoinCost : -1;
            }
            return row->fuseCoinCost;
        }
        return -1;
    }
    for (int64_t id : selectedPetIds) {
        const network::CharacterPet* pet = id ? findPet(profile, id) : nullptr;
        if (!pet)
            continue;
        if (rulesLoaded) {
            const network::DuckIncubatorRule* rule = serverRuleForRank(state, pet->rank);
            return rule ? rule->hatchCoinCost : -1;
        }
        const auto row = previewRuleForRank(pet->rank);
        return row ? row->hatchCoinCost : -1;
    }
    return -1;
}

// The button press starts with confirmed set to false, so it leads to the dialog and not to a
// request. The second pass comes from the dialog's confirm button.
void DuckIncubatorDialog::handleHatchOrFuse()
{
    if (animating || requestInFlight || confirmLayer)
        return;
    if (tab == Tab::Fuse)
        startFusePreview(false);
    else
        startHatchPreview(false);
}

// Runs twice for one hatch: on the button press, and again after the player confirms. The second
// run repeats every check, because the profile or the rules may have changed while the dialog was
// open.
void DuckIncubatorDialog::startHatchPreview(bool confirmed)
{
    if (requestInFlight || animating)
        return;
    const network::CharacterPet* a = findPet(profile, selectedPetIds[0]);
    const network::CharacterPet* b = findPet(profile, selectedPetIds[1]);
    auto refuse = [this](std::size_t index) { toastAbove(actionButton, text(index), false); };
    // The lookups give null for an unfilled slot or a missing pet, so this test has to come before
    // the ones that dereference the pets.
    if (!a || !b || a->id == b->id || a->rank != b->rank)
        return refuse(vi::kDuckNeedTwoPets);
    if (isFormationPet(profile, *a) || isFormationPet(profile, *b))
        return refuse(vi::kDuckFormationPet);
    if (hasEquippedItem(*a) || hasEquippedItem(*b))
        return refuse(vi::kDuckEquippedPet);
    const auto row = previewRuleForRank(a->rank);
    if (!row)
        return refuse(vi::kDuckRulesMissing);
    // The preview price and "not stated" until the rules arrive; the server's price after.
    int64_t cost = row->hatchCoinCost;
    int64_t expected = -1;
    // Once loaded, the server rule supplies both the price shown and the price sent along. A rank
    // that the server does not list is refused even though the preview table has it.
    if (rulesLoaded) {
        const network::DuckIncubatorRule* rule = serverRuleForRank(state, a->rank);
        if (!rule)
            return refuse(vi::kDuckRulesMissing);
        cost = expected = rule->hatchCoinCost;
    }
    confirmOrSendSingle(Tab::Hatch, cost, expected, confirmed);
}

// The counterpart of startHatchPreview for cards, also run once before and once after the
// confirmation. All six slots must name the same card, and six copies must be in the inventory
// now.
void DuckIncubatorDialog::startFusePreview(bool confirmed)
{
    if (requestInFlight || animating)
        return;
    const int32_t t = selectedCardIds[0];
    auto refuse = [this](std::size_t index) { toastAbove(actionButton, text(index), false); };
    const bool allT = std::all_of(selectedCardIds.begin(), selectedCardIds.end(), [t](int32_t id) { return id == t; });
    if (!isDuckCardTemplateId(t) || !allT || inventoryQuantity(profile, t) < 6)
        return refuse(vi::kDuckNeedSixCards);
    const auto row = previewRuleForCard(t);
    // A card without a fusion result cannot go any higher and gets its own message. The same test
    // is repeated on the server rule below, as the two tables may differ.
    if (!row || row->fuseResultCardTemplateId <= 0)
        return refuse(vi::kDuckTopCard);
    int64_t cost = row->fuseCoinCost;
    int64_t expected = -1;
    if (rulesLoaded) {
        const network::DuckIncubatorRule* rule = serverRuleForCard(state, t);
        if (!rule || rule->fuseResultCardTemplateId <= 0)
            return refuse(vi::kDuckTopCard);
        cost = expected = rule->fuseCoinCost;
    }
    confirmOrSendSingle(Tab::Fuse, cost, expected, confirmed);
}

// Decides between refusing, asking and sending. The dialog stores the price it showed in
// confirmedSingleCost; the second pass sends only if the price is still equal. If 100 was
// confirmed and the rules now say 120, the dialog opens again with 120.
void DuckIncubatorDialog::confirmOrSendSingle(Tab operation, int64_t cost, int64_t expected, bool confirmed)
{
    // A price that moved after the player confirmed (the rules arrived meanwhile) is asked for again.
    const bool agreed = confirmed && cost == confirmedSingleCost;
    // The stored price is used up here, so one confirmation covers one attempt at most.
    confirmedSingleCost = -1;
    // The coins are compared before the dialog is shown and again after it, since the profile may
    // have changed in between.
    if (profile.coins < cost)
        toastAbove(actionButton, text(vi::kDuckNotEnoughCoins), false);
    else if (!agreed)
        showOperationConfirmation(operation, cost, DuckBatchPlan());
    else
        sendSingle(operation, expected);
}

// The operation is captured with the reply, so the result is handled as what was sent and not by
// whichever tab is selected when it arrives.
void DuckIncubatorDialog::sendSingle(Tab operation, int64_t expectedCost)
{
    auto reply = beginRequest([this, operation](bool ok, const network::DuckIncubatorMutationResult& result,
                                                const network::ApiError& error) {
        handleSingleReply(operation, ok, result, error);
    });
    auto& api = network::GameApiClient::instance();
    if (operation == Tab::Hatch)
        api.hatchDuckCard(profile.accountId, {selectedPetIds[0], selectedPetIds[1]}, reply, expectedCost);
    else if (expectedCost >= 0)
        api.fuseDuckCards(profile.accountId, std::vector<int32_t>{selectedCardIds[0]}, expectedCost, reply);
    else
        api.fuseDuckCards(profile.accountId, selectedCardIds[0], reply);
}

// Locks the screen for a request and returns the callback to hand to the API. That callback must
// run exactly once: it ends the waiting state, clears requestInFlight and gives back the reference
// taken here.
std::function<void(bool, const network::DuckIncubatorMutationResult&, const network::ApiError&)>
DuckIncubatorDialog::beginRequest(ReplyHandler handler)
{
    requestInFlight = true;
    if (actionButton)
        actionButton->setEnabled(false);
    refreshBatchButton();
    showServerWaiting();
    // Keeps the dialog alive until the reply has been handled, even if the screen is closed
    // meanwhile. The matching release is the last step of handle, because the object may be
    // destroyed by it.
    retain();
    // The weak pointer does not prolong the gate's life. If the gate is gone when the reply comes,
    // the reply is handled at once.
    std::weak_ptr<animation::AnimationResponseGate> gate = responseGate;
    // The reply waits for the waiting animation's first pass; a closed screen only ends the request.
    return [this, gate, handler](bool ok, const network::DuckIncubatorMutationResult& result,
                                 const network::ApiError& error) {
        // The result and the error are copied, because the gate may run this later, when the
        // references passed to the callback are no longer valid.
        auto handle = [this, handler, ok, result, error] {
            clearServerWaiting();
            // The flag is cleared before the handler runs, so the handler already finds the
            // request finished when it refreshes buttons or starts the animation.
            requestInFlight = false;
            if (isRunning())
                handler(ok, result, error);
            release();
        };
        if (auto held = gate.lock())
            held->finishAfterResponse(handle);
        else
            handle();
    };
}

// Assigning the profile invalidates pointers obtained earlier from findPet or findInventoryItem,
// so they must be looked up again afterwards. The callback then passes the new profile on to
// whoever registered for it.
void DuckIncubatorDialog::commitProfile(const network::CharacterProfile& committed)
{
    profile = committed;
    if (profileUpdateCallback)
        profileUpdateCallback(profile);
}

// On failure the buttons are unlocked and the selection stays, so the player can try again. On
// success the animation takes over and keeps the action button disabled until it ends.
void DuckIncubatorDialog::handleSingleReply(Tab operation, bool ok, const network::DuckIncubatorMutationResult& result,
                                            const network::ApiError& error)
{
    if (!ok) {
        if (actionButton)
            actionButton->setEnabled(true);
        refreshBatchButton();
        const bool priceChanged = error.code == "DUCK_INCUBATOR_PRICE_CHANGED";
        toastAbove(actionButton, priceChanged ? text(vi::kDuckPriceChanged) : error.displayMessage(), false);
        // A changed price means the local rules are out of date, so rules and profile are loaded
        // anew. Other errors just show their message.
        if (priceChanged) {
            profileSynced = false;
            loadBatchRules();
            refreshBatchProfile();
        }
        return;
    }
    if (result.hasCharacter) {
        commitProfile(result.character);
    } else {
        // This fetch can outlast the request, whose own reference is released as soon as this
        // handler returns, so it needs a retain and release pair of its own. The animation does
        // not wait for it.
        retain();
        network::GameApiClient::instance().refreshCharacterProfile(
            profile.accountId, [this](bool refreshed, const network::CharacterProfile& p, const network::ApiError&) {
                if (refreshed && isRunning())
                    commitProfile(p);
                release();
            });
    }
    // An icon id in the reply wins; below 1 it counts as absent and the icon is derived from the
    // reward's item template.
    const int32_t icon = result.rewardIconId >= 1 ? result.rewardIconId
                                                  : rewardIconForItemTemplate(result.rewardItemTemplateId);
    if (operation == Tab::Hatch)
        beginHatchAnimation(icon);
    else
        beginFuseAnimation(icon);
}

// Serves single operations and the batch of ten, told apart by plan.complete(). The cost passed in
// is the one displayed and, for a single operation, the one the player is held to have agreed to.
void DuckIncubatorDialog::showOperationConfirmation(Tab operation, int64_t cost, const DuckBatchPlan& plan)
{
    if (confirmLayer || requestInFlight || animating)
        return;
    const ui::ViewportLayout viewport = ui::currentViewport();
    confirmLayer = createDimLayer(cocos2d::Color3B(7, 13, 24), 150);
    confirmLayer->setName(kConfirmName);
    addChild(confirmLayer, kConfirmZ);
    auto* content = cocos2d::Node::create();
    // The safe centre is given in screen coordinates; subtracting the visible origin makes it
    // relative to the layer's corner.
    content->setPosition(viewport.safeCenter - viewport.visible.origin);
    confirmLayer->addChild(content, 1);
    if (cocos2d::Sprite* box = createSprite(imagePath("img004"))) {
        // Each axis is stretched separately to 548 by 326. The lower bound of 1 avoids a division
        // by zero for a sprite without a size.
        box->setScaleX(548.f / std::max(1.f, box->getContentSize().width));
        box->setScaleY(326.f / std::max(1.f, box->getContentSize().height));
        content->addChild(box, 0);
    }
    const bool hatch = operation == Tab::Hatch;
    std::string message;
    if (plan.complete()) {
        message = std::string(text(hatch ? vi::kDuckHatchTen : vi::kDuckFuseTen)) +
                  text(hatch ? vi::kDuckHatchTenUse : vi::kDuckFuseTenUse);
        std::vector<std::string> parts;
        // Adds up the materials by rank so the player sees what will be used. Twelve pets of one
        // rank and eight of another read as two counts joined by a comma, in the order of the
        // server's rules; ranks with none are left out.
        for (const auto& rule : state.ranks) {
            int64_t count = 0;
            if (hatch) {
                for (int64_t id : plan.petIds) {
                    const network::CharacterPet* pet = findPet(profile, id);
                    count += pet && pet->rank == rule.rank ? 1 : 0;
                }
            } else {
                // An entry of a fuse plan stands for a whole fusion, not for one card. With a
                // material quantity of 6, ten entries of the same card add up to 60.
                for (int32_t id : plan.cardTemplateIds)
                    count += id == rule.cardTemplateId ? state.fuseMaterialQuantity : 0;
            }
            if (count > 0)
                parts.push_back(number(count) + " " + rule.rank);
        }
        for (size_t i = 0; i < parts.size(); ++i)
            message += (i ? ", " : "") + parts[i];
    } else {
        message = text(hatch ? vi::kDuckConfirmHatch : vi::kDuckConfirmFuse);
    }
    message += std::string(text(vi::kDuckCostLine)) + number(cost);
    if (cocos2d::Label* label = ui::createGameLabel(message, 25)) {
        label->setName("duck-confirm-text");
        label->setDimensions(470, 155);
        label->setAlignment(cocos2d::TextHAlignment::CENTER, cocos2d::TextVAlignment::CENTER);
        label->setTextColor(cocos2d::Color4B(92, 61, 39, 255));
        label->setPosition(0, 40);
        content->addChild(label, 2);
    }
    // Puts the image caption on a button, or the localized text if the image is missing. Both are
    // divided by the button's scale, because a child inherits it and would otherwise come out too
    // large or too small.
    auto caption = [this](cocos2d::MenuItemSprite* button, const char* image, std::size_t fallback) {
        if (!button)
            return;
        const cocos2d::Size size = button->getContentSize();
        cocos2d::Sprite* sprite = createSprite(imagePath(image));
        if (sprite && sprite->getContentSize().height > 0) {
            sprite->setScale(26.f / button->getScaleY() / sprite->getContentSize().height);
            sprite->setPosition(size.width / 2, size.height / 2);
            button->addChild(sprite, 2);
            return;
        }
        if (cocos2d::Label* label = ui::createGameLabel(text(fallback), 23)) {
            label->setTextColor(cocos2d::Color4B::WHITE);
            label->enableOutline(cocos2d::Color4B(88, 48, 32, 255), 1);
            label->setScale(1.f / button->getScaleY());
            label->setPosition(size.width / 2, size.height / 2);
            button->addChild(label, 2);
        }
    };
    cocos2d::MenuItemSprite* cancel =
        createImageButton(imagePath("img7330"), 138, Vec2(-92, -108), [this] { closeOperationConfirmation(); }, content);
    if (cancel)
        cancel->setName("duck-confirm-cancel");
    caption(cancel, "img9971", vi::kCancel);
    cocos2d::MenuItemSprite* ok = createImageButton(
        imagePath("img7328"), 138, Vec2(92, -108),
        [this, operation, cost, plan] {
            // Closing frees this button and its callback: what the callback needs is copied first.
            DuckIncubatorDialog* self = this;
            const Tab chosen = operation;
            const DuckBatchPlan batch = plan;
            // Only a single operation leaves its price for confirmOrSendSingle to compare. A batch
            // carries its price in the plan, so the field is set to -1.
            self->confirmedSingleCost = batch.complete() ? -1 : cost;
            // The dialog has to be closed before the operation goes on: showOperationConfirmation
            // does nothing while confirmLayer is set, so a changed price could not be asked for
            // again.
            self->closeOperationConfirmation();
            if (batch.complete())
                self->executeBatch(chosen, batch);
            else if (chosen == Tab::Fuse)
                self->startFusePreview(true);
            else
                self->startHatchPreview(true);
        },
        content);
    if (ok)
        ok->setName(kConfirmOkName);
    caption(ok, "img90019", vi::kConfirm);
    createImageButton(imagePath("img1356"), 64, Vec2(266, 154), [this] { closeOperationConfirmation(); }, content);
    content->setScale(0.92f * baseScale);
    content->runAction(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.16f, baseScale)));
}

// Clearing the pointer also unlocks the screen, because the action, batch and auto buttons ignore
// presses while it is set.
void DuckIncubatorDialog::closeOperationConfirmation()
{
    if (confirmLayer)
        confirmLayer->removeFromParent();
    confirmLayer = nullptr;
}

// Handles the batch button: VIP level first, then a complete plan, then the coins. The server
// rules must be loaded, as there is no preview price for a batch. Nothing is sent before the
// dialog is confirmed.
void DuckIncubatorDialog::handleHatchTen()
{
    if (animating || requestInFlight || confirmLayer)
        return;
    if (!ui::requireVip(this, profile.vipLevel, kTenTimesVipLevel))
        return;
    const DuckBatchPlan plan = makeBatchPlan();
    if (rulesLoaded && plan.complete()) {
        if (profile.coins < plan.coinCost)
            toastAbove(batchButton, text(vi::kDuckNotEnoughCoins), false);
        else
            showOperationConfirmation(tab, plan.coinCost, plan);
        return;
    }
    toastAbove(batchButton, text(vi::kDuckNeedTen), false);
}

// Sends exactly the plan that the player confirmed and does not build a new one. Its price goes
// along, and a mismatch comes back as the price error that handleBatchReply recognises.
void DuckIncubatorDialog::executeBatch(Tab operation, const DuckBatchPlan& plan)
{
    if (requestInFlight || animating || !plan.complete())
        return;
    auto reply = beginRequest([this](bool ok, const network::DuckIncubatorMutationResult& result,
                                     const network::ApiError& error) { handleBatchReply(ok, result, error); });
    auto& api = network::GameApiClient::instance();
    if (operation == Tab::Hatch)
        api.hatchDuckCard(profile.accountId, plan.petIds, reply, plan.coinCost);
    else
        api.fuseDuckCards(profile.accountId, plan.cardTemplateIds, plan.coinCost, reply);
}

// Ends a batch without the machine animation and shows all rewards in one grid. Unlike a single
// operation, any failure marks the profile as out of date and reloads both rules and profile.
void DuckIncubatorDialog::handleBatchReply(bool ok, const network::DuckIncubatorMutationResult& result,
                                           const network::ApiError& error)
{
    if (actionButton)
        actionButton->setEnabled(true);
    if (!ok) {
        profileSynced = false;
        refreshBatchButton();
        toastAbove(batchButton,
                   error.code == "DUCK_INCUBATOR_PRICE_CHANGED" ? std::string(text(vi::kDuckPriceChanged))
                                                                : error.displayMessage(),
                   false);
        loadBatchRules();
        refreshBatchProfile();
        return;
    }
    // A profile in the reply can be taken over directly and counts as current. Without one the
    // local copy no longer matches what was spent, so it stays marked as unsynced while a new one
    // is fetched.
    if (result.hasCharacter) {
        profileSynced = true;
        commitProfile(result.character);
    } else {
        profileSynced = false;
        refreshBatchProfile();
    }
    // The batch may have used up pets or cards that were lying in the slots, so the selection is
    // emptied before the slots are redrawn.
    clearMaterialIds();
    refreshMaterialSlots();
    refreshCurrency();
    if (auto* grid = adventure::SweepRewardDialog::create(result.rewards, nullptr, true, std::string())) {
        grid->setName(kRewardGridName);
        addChild(grid, kRewardGridZ);
    }
}

void DuckIncubatorDialog::beginHatchAnimation(int32_t rewardIconId) { beginAnimation(rewardIconId, false); }

void DuckIncubatorDialog::beginFuseAnimation(int32_t rewardIconId) { beginAnimation(rewardIconId, true); }

// Shared start of both animation chains. clearHatchPreview must come first: it resets animating
// and the pending icon and enables the action button, so the assignments below would be undone if
// it ran later.
void DuckIncubatorDialog::beginAnimation(int32_t rewardIconId, bool fuse)
{
    clearHatchPreview();
    animating = true;
    refreshBatchButton();
    pendingRewardIconId = rewardIconId;
    // The preview is only hidden here; refreshResultPreview removes or rebuilds it at the next
    // refresh of the slots.
    if (resultPreview)
        resultPreview->setVisible(false);
    if (actionButton)
        actionButton->setEnabled(false);
    if (fuse) {
        for (cocos2d::Node* anchor : fuseSlotNodes)
            anchor->setOpacity(255);
    } else {
        hatchAnchorA->setOpacity(255);
        hatchAnchorB->setOpacity(255);
    }
    // Each run gets a new layer. Its address also identifies the run, since delayed steps compare
    // it with effectLayer before they continue.
    effectLayer = cocos2d::Node::create();
    effectLayer->setName("duck-incubator-effects");
    machineLayer->addChild(effectLayer, 20);
    if (fuse)
        playFuseMaterialEffects();
    else
        playHatchMaterialEffects();
}

// Plays the effects side by side and calls done once after the last has ended. Effects of the
// previous step are removed first. The list must not be empty, because done is reached only
// through an effect that finishes or is missing.
void DuckIncubatorDialog::playEffects(const std::vector<Effect>& effects, std::function<void()> done)
{
    if (!effectLayer)
        return;
    effectLayer->removeAllChildren();
    // The counter is shared by the completion callbacks, which run long after this method has
    // returned.
    auto remaining = std::make_shared<size_t>(effects.size());
    cocos2d::Node* layer = effectLayer;
    auto finishOne = [this, remaining, layer, done] {
        // The test for zero comes before the decrement so that an extra completion cannot wrap the
        // unsigned counter or trigger done twice.
        if (*remaining == 0 || --*remaining > 0)
            return;
        // On the next frame, and only if this chain is still the current one.
        getScheduler()->schedule(
            [this, layer, done](float) {
                if (effectLayer == layer && done)
                    done();
            },
            this, 0, 0, 0, false, nextEffectStepKey());
    };
    std::vector<animation::BinAnimationPlayer*> players;
    for (const Effect& effect : effects) {
        animation::BinAnimationPlayer* player = createDuckAnimation(effect.path, effect.size, "DuckIncubatorDialog");
        if (!player) {
            // A missing player keeps its place as null so that it is still counted. With two
            // effects of which one is missing, the counter goes from 2 to 1 in the last loop and
            // reaches 0 when the other ends.
            players.push_back(nullptr);
            continue;
        }
        player->setPosition(effect.position);
        player->setRotation(effect.rotation);
        player->setLoop(false);
        player->setCompletionCallback(finishOne);
        effectLayer->addChild(player, 1);
        players.push_back(player);
    }
    // Missing animations count as finished at once.
    for (animation::BinAnimationPlayer* player : players) {
        if (!player)
            finishOne();
    }
}

// Dims the slots once their materials appear to have been absorbed. The opacity goes back to 255
// in clearHatchPreview.
void DuckIncubatorDialog::fadeAnchors(bool fuse)
{
    auto fade = [](cocos2d::Node* anchor) { anchor->runAction(cocos2d::FadeTo::create(0.1f, 90)); };
    if (fuse) {
        for (cocos2d::Node* anchor : fuseSlotNodes)
            fade(anchor);
    } else {
        fade(hatchAnchorA);
        fade(hatchAnchorB);
    }
}

// First step of the hatch chain: an effect on both slots, then the arrows, then the result. The
// two positions are repeated in playHatchArrowEffects and have to stay equal.
void DuckIncubatorDialog::playHatchMaterialEffects()
{
    const cocos2d::Size size(205, 205);
    playEffects({{"/assets/ani/71053.bin", size, Vec2(-190, 108)}, {"/assets/ani/71053.bin", size, Vec2(190, 108)}},
                [this] {
                    fadeAnchors(false);
                    playHatchArrowEffects();
                });
}

void DuckIncubatorDialog::playHatchArrowEffects()
{
    const Vec2 target(0, -20);
    std::vector<Effect> arrows;
    // Each arrow is centred halfway between its slot and the target and turned towards it. For the
    // left slot that is ((-190, 108) + (0, -20)) / 2 = (-95, 44).
    for (const Vec2& slot : {Vec2(-190, 108), Vec2(190, 108)})
        arrows.push_back({"/assets/ani/71054.bin", cocos2d::Size(150, 184), (slot + target) / 2,
                          hatchArrowRotation(slot, target)});
    playEffects(arrows, [this] { playHatchResultEffect(); });
}

void DuckIncubatorDialog::playFuseMaterialEffects()
{
    std::vector<Effect> effects;
    // The slot positions are relative to machineLayer while the effects are children of
    // effectLayer, so they are converted through world coordinates.
    for (cocos2d::Node* anchor : fuseSlotNodes)
        effects.push_back({"/assets/ani/71053.bin", cocos2d::Size(185, 185),
                           effectLayer->convertToNodeSpace(machineLayer->convertToWorldSpace(anchor->getPosition()))});
    playEffects(effects, [this] {
        fadeAnchors(true);
        playFuseArrowEffects();
    });
}

void DuckIncubatorDialog::playFuseArrowEffects()
{
    const Vec2 target = effectLayer->convertToNodeSpace(machineLayer->convertToWorldSpace(resultNode->getPosition()));
    std::vector<Effect> arrows;
    for (cocos2d::Node* anchor : fuseSlotNodes) {
        const Vec2 slot = effectLayer->convertToNodeSpace(machineLayer->convertToWorldSpace(anchor->getPosition()));
        // The arrow's length follows the distance between slot and result, with a minimum of 170:
        // a distance of 100 gives 170, a distance of 200 gives 242.
        arrows.push_back({"/assets/ani/71152.bin", cocos2d::Size(130, std::max(170.f, slot.distance(target) + 42)),
                          (slot + target) / 2, hatchArrowRotation(slot, target)});
    }
    playEffects(arrows, [this] { playHatchResultEffect(); });
}

// Last effect of both chains, played at the result slot. If its animation cannot be created the
// result is shown straight away, so the chain does not stall with the screen locked.
void DuckIncubatorDialog::playHatchResultEffect()
{
    if (!effectLayer)
        return;
    effectLayer->removeAllChildren();
    animation::BinAnimationPlayer* player =
        createDuckAnimation("/assets/ani/71055.bin", cocos2d::Size(350, 350), "DuckIncubatorDialog");
    if (!player) {
        showHatchPreviewResult();
        return;
    }
    player->setPosition(effectLayer->convertToNodeSpace(machineLayer->convertToWorldSpace(resultNode->getPosition())));
    player->setLoop(false);
    cocos2d::Node* layer = effectLayer;
    player->setCompletionCallback([this, layer] {
        // Removing the layer from inside the player's own callback would free it mid-update.
        getScheduler()->schedule(
            [this, layer](float) {
                if (effectLayer == layer)
                    showHatchPreviewResult();
            },
            this, 0, 0, 0, false, nextEffectStepKey());
    });
    effectLayer->addChild(player, 1);
}

// Ends the chain: removes the effects and opens the reward reveal. The slots are emptied and the
// screen unlocked only when the reveal reports that it is done.
void DuckIncubatorDialog::showHatchPreviewResult()
{
    if (effectLayer)
        effectLayer->removeFromParent();
    effectLayer = nullptr;
    auto finish = [this] {
        animating = false;
        clearMaterialIds();
        refreshMaterialSlots();
    };
    // Without a result node or an icon there is nothing to reveal, so the screen is just unlocked.
    if (!resultNode || pendingRewardIconId <= 0) {
        animating = false;
        refreshBatchButton();
        if (actionButton)
            actionButton->setEnabled(true);
        return;
    }
    DuckRewardReveal* reveal = DuckRewardReveal::create(
        iconPath(pendingRewardIconId),
        [this, finish] {
            // The pointer is cleared before finish, because finish leads through
            // refreshMaterialSlots to clearHatchPreview, which would otherwise remove the reveal
            // from inside its own callback.
            rewardReveal = nullptr;
            finish();
        },
        1, 0, 1);
    // If the reveal cannot be created, the clean-up it would have triggered runs directly.
    if (!reveal) {
        finish();
        return;
    }
    reveal->setRewardCenter(panel->getPosition());
    rewardReveal = reveal;
    addChild(reveal, kRewardRevealZ);
}

// Stops whatever part of the animation is running and returns the screen to its idle state. Both
// beginAnimation and refreshMaterialSlots start with it, so it must also cope with nothing
// running.
void DuckIncubatorDialog::clearHatchPreview()
{
    stopAllActions();
    if (effectLayer)
        effectLayer->removeFromParent();
    // With the pointer cleared, steps already queued in the scheduler find that their layer is no
    // longer the current one and do nothing.
    effectLayer = nullptr;
    if (rewardReveal) {
        DuckRewardReveal* reveal = rewardReveal;
        // The member is cleared before the node is removed, so code that runs during the removal
        // no longer sees a reveal.
        rewardReveal = nullptr;
        reveal->removeFromParent();
    }
    animating = false;
    pendingRewardIconId = 0;
    for (cocos2d::Node* anchor : {hatchAnchorA, hatchAnchorB}) {
        if (anchor) {
            // The fade is stopped before the opacity is set, as it would otherwise go on lowering
            // the value towards 90.
            anchor->stopAllActions();
            anchor->setOpacity(255);
        }
    }
    for (cocos2d::Node* anchor : fuseSlotNodes) {
        if (anchor) {
            anchor->stopAllActions();
            anchor->setOpacity(255);
        }
    }
    // The button is enabled without a condition, so a caller that wants it locked has to disable
    // it after this call, as beginAnimation does.
    if (actionButton)
        actionButton->setEnabled(true);
}

} // namespace qarn::duck_incubator
