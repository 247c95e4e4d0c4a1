// The upgrade tab: six experience item cards used by tap, hold or use-all through one queue with
// one request in flight, the bar's animation to the new level, a banner and a sound per level
// gained, and one deferred notice of the power change once the player has stopped.
#include <algorithm>
#include <cmath>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCProgressTimer.h"
#include "2d/CCSprite.h"
#include "base/CCScheduler.h"
#include "core/audio/AudioService.h"
#include "features/pet/PetDialog.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"
#include "ui/UIWidget.h"

namespace qarn::pet {

namespace {

namespace vi = localization::vi;

const char* petUpgradeText(int index) { return localization::localVi[index]; }

constexpr int kPetLevelCap = 120;
// Serves both as the delay between hold ticks and as the time expHoldTick adds per tick, so the
// two stay equal when it is changed.
constexpr float kHoldTick = 0.05f;
const cocos2d::Color3B kEmptyTint(115, 115, 115);

// The level caption without its number: "Cấp: %d" cut at the last occurrence of the level.
std::string levelCaption(int level)
{
    // For level 12 the text "Cấp: 12" becomes "Cấp:". Everything from the number on is cut and one
    // trailing space dropped, because renderUpgrade draws the number as a label of its own. If the
    // number is not found, the caption stays whole.
    std::string caption = PetDialog::formatInt(petUpgradeText(vi::kPetLevelLine), level);
    const std::string number = std::to_string(std::max(0, level));
    const size_t at = caption.rfind(number);
    if (at != std::string::npos) {
        caption.erase(at);
        if (!caption.empty() && caption.back() == ' ')
            caption.pop_back();
    }
    return caption;
}

// Gives from at t = 0 and to at t = 1, rounding in between: 100 to 200 at 0.25 is 125. It also
// works downwards, when to is the smaller.
int64_t roundedStep(int64_t from, int64_t to, float t)
{
    return static_cast<int64_t>(std::llround(static_cast<double>(from) + static_cast<double>(to - from) * t));
}

// The pointer leads into profile.pets, so it must not be used after that profile is assigned anew.
// An unknown id gives null.
const network::CharacterPet* findPet(const network::CharacterProfile& profile, int64_t id)
{
    for (const network::CharacterPet& pet : profile.pets) {
        if (pet.id == id)
            return &pet;
    }
    return nullptr;
}

// A pet may not pass its owner: at character level 40 a level 40 pet is at the limit, and above
// character level 120 the fixed cap decides.
bool atLevelLimit(const network::CharacterPet& pet, int characterLevel)
{
    return pet.info.level >= kPetLevelCap || pet.info.level >= characterLevel;
}

// Searches depth first, testing a child before its own children, and returns the first match. The
// node passed in must not be null.
cocos2d::Node* namedDescendant(cocos2d::Node* node, const std::string& name)
{
    for (cocos2d::Node* child : node->getChildren()) {
        if (child->getName() == name)
            return child;
        if (cocos2d::Node* found = namedDescendant(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

const int32_t PetDialog::ExpItemIds[6] = {1801, 1802, 1803, 1804, 1805, 1806};
// Goes with ExpItemIds by index: item 1801 gives 30. Here the values only label the cards; a use
// request sends the item id and not the value.
const int32_t PetDialog::ExpItemValues[6] = {30, 60, 200, 500, 1000, 3000};

// These are plain pointers to nodes the dialog does not own through them, so they have to be
// dropped when the nodes go. With the bar and its labels null, handleExpMutation skips the
// animation and goes straight to the next request.
void PetDialog::clearUpgradeViews()
{
    endExpItemHold();
    upgradeLevelLabel = nullptr;
    upgradeProgressBar = nullptr;
    upgradeExpLabel = nullptr;
    expItemCards.clear();
    expItemQuantityLabels.clear();
    expItemIcons.clear();
}

void PetDialog::renderUpgrade(const network::CharacterPet& pet)
{
    if (!detailLayer)
        return;
    const int level = pet.info.level;
    if (cocos2d::Label* caption =
            addLabel(detailLayer, levelCaption(level), 28, cocos2d::Vec2(38, 321), cocos2d::Color4B(103, 67, 49, 255)))
        caption->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
    // Kept apart from its caption so that updateUpgradeProgressVisual can change the number alone
    // while the bar runs.
    upgradeLevelLabel = addLabel(detailLayer, std::to_string(std::max(0, level)), 28, cocos2d::Vec2(108, 321),
                                 cocos2d::Color4B(177, 44, 28, 255));
    if (upgradeLevelLabel)
        upgradeLevelLabel->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
    const ProgressBarView bar =
        addProgressBar(detailLayer, cocos2d::Vec2(330, 321), 335, pet.info.exp, pet.info.expMax,
                       [this](const std::string& path) { return createSprite(path); }, 20, 30);
    upgradeProgressBar = bar.bar;
    upgradeExpLabel = bar.label;
    if (cocos2d::Sprite* divider = createSprite(imagePath("img7313"))) {
        ui::stretch(divider, 525, 3);
        divider->setPosition(260, 268);
        detailLayer->addChild(divider, 1);
    }
    for (int i = 0; i < 6; ++i) {
        const int32_t t = ExpItemIds[i];
        auto* card = cocos2d::ui::Layout::create();
        card->setContentSize(cocos2d::Size(122, 150));
        card->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        // Three columns at x 125, 263 and 401, two rows at y 178 and 14. Card 4, for example, is
        // in column 1 of row 1, at (263, 14).
        card->setPosition(cocos2d::Vec2(125 + 138 * (i % 3), 178 - 164 * (i / 3)));
        card->setTouchEnabled(true);
        card->setSwallowTouches(true);
        card->setName("pet-exp-card-" + std::to_string(t));
        // The press itself uses an item, not the release. CANCELED must end the hold as well,
        // because a finger lifted outside the card reports that instead of ENDED, and the item
        // would go on being used.
        card->addTouchEventListener([this, t](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
            if (type == cocos2d::ui::Widget::TouchEventType::BEGAN)
                beginExpItemHold(t);
            else if (type == cocos2d::ui::Widget::TouchEventType::ENDED ||
                     type == cocos2d::ui::Widget::TouchEventType::CANCELED)
                endExpItemHold();
        });
        detailLayer->addChild(card, 2);
        // The card, icon and quantity maps share the item id as key. An icon or label that could
        // not be created has no entry, which is why refreshExpItemVisuals looks each one up
        // separately.
        expItemCards[t] = card;
        if (cocos2d::Sprite* background = createSprite(imagePath("img7325"))) {
            ui::stretch(background, 122, 150);
            background->setPosition(61, 75);
            card->addChild(background, 0);
        }
        const int owned = inventoryQuantity(t);
        if (cocos2d::Sprite* icon = createSprite(iconPath(t))) {
            ui::stretch(icon, 90, 90);
            icon->setPosition(61, 87);
            if (owned < 1)
                icon->setColor(kEmptyTint);
            card->addChild(icon, 1);
            expItemIcons[t] = icon;
        }
        if (cocos2d::Label* quantity =
                addLabel(card, std::to_string(owned), 22, cocos2d::Vec2(110, 54), cocos2d::Color4B::WHITE)) {
            quantity->setAnchorPoint(cocos2d::Vec2(1, 0.5f));
            quantity->enableOutline(cocos2d::Color4B(33, 74, 109, 255), 2);
            expItemQuantityLabels[t] = quantity;
        }
        if (cocos2d::Sprite* badge = createSprite(imagePath("img8002"))) {
            ui::fitWidth(badge, 56);
            badge->setPosition(42, 22);
            card->addChild(badge, 3);
        }
        if (cocos2d::Label* value = addLabel(card, "+" + std::to_string(ExpItemValues[i]), 18, cocos2d::Vec2(94, 22),
                                             cocos2d::Color4B::WHITE))
            value->enableOutline(cocos2d::Color4B(109, 81, 76, 255), 2);
    }
    addLabel(detailLayer, petUpgradeText(vi::kPetUpgradeHint), 24, cocos2d::Vec2(260, -86), cocos2d::Color4B(138, 75, 50, 255));
    if (cocos2d::MenuItemSprite* button = createImageButton(
            imagePath("img7328"), 148, cocos2d::Vec2(260, -145), [this] { useExpItem(0, true); }, detailLayer)) {
        button->setName("pet-exp-use-all");
        if (cocos2d::Sprite* caption = createSprite(imagePath("img9983"))) {
            const cocos2d::Size size = button->getContentSize();
            ui::fitWidth(caption, 0.64f * size.width);
            caption->setPosition(size.width / 2, size.height / 2);
            button->addChild(caption, 2);
        }
    }
}

// Adds up the stacks of all bags, taking a negative quantity as 0: stacks of 5, -2 and 7 make 12.
// The sum is 64-bit and is cut to INT32_MAX before it is narrowed.
int PetDialog::inventoryQuantity(int templateId) const
{
    int64_t total = 0;
    for (const network::CharacterInventoryBag& bag : profile.inventories) {
        for (const network::CharacterInventoryItem& item : bag.items) {
            if (item.templateId == templateId)
                total += std::max<int64_t>(0, item.quantity);
        }
    }
    return static_cast<int>(std::min<int64_t>(total, INT32_MAX));
}

// The request in flight is counted too, since it stays at the front of the queue until its reply.
// With 10 owned and one use out, 9 are available; when the reply brings 9 and the request leaves
// the queue, the number does not jump.
int64_t PetDialog::queuedExpItemUses(int templateId) const
{
    return std::count_if(expUseQueue.begin(), expUseQueue.end(), [templateId](const ExpUseRequest& r) {
        return !r.useAll && r.itemTemplateId == templateId;
    });
}

// Returns true only when a request was queued. Refusals show an error, except a second use-all
// while one is waiting, which is ignored without a message.
bool PetDialog::useExpItem(int templateId, bool useAll)
{
    const network::CharacterPet* pet = selectedPet();
    if (!pet) {
        showError(petUpgradeText(vi::kPetNotSelected));
        return false;
    }
    // Tested before the character's level, so a level 120 pet gets the message for the maximum
    // even if its owner is level 120 as well.
    if (pet->info.level >= kPetLevelCap) {
        showError(petUpgradeText(vi::kPetMaxLevel));
        return false;
    }
    if (pet->info.level >= profile.level) {
        showError(petUpgradeText(vi::kPetCharacterLevelShort));
        return false;
    }
    // Queued uses are already spent for this test: with 3 owned and 3 queued, a fourth is refused.
    if (!useAll && !(templateId > 0 && inventoryQuantity(templateId) - queuedExpItemUses(templateId) > 0)) {
        showError(petUpgradeText(vi::kPetNoUpgradeItem));
        return false;
    }
    if (useAll &&
        std::any_of(expUseQueue.begin(), expUseQueue.end(), [](const ExpUseRequest& r) { return r.useAll; }))
        return false;
    // The pet id is fixed here, so selecting another pet later does not redirect the use. A
    // use-all request carries item id 0.
    expUseQueue.push_back(ExpUseRequest{useAll ? 0 : templateId, useAll, selectedPetId});
    busy = true;
    processNextExpRequest();
    return true;
}

// The one place that sends requests. It is called after a use is queued, after a reply and at the
// end of the animation, and returns at once while a request is out, so extra calls do no harm.
void PetDialog::processNextExpRequest()
{
    if (expRequestInFlight)
        return;
    if (expUseQueue.empty()) {
        finishGrowthBatch();
        renderHeader();
        const auto card = rosterCards.find(selectedPetId);
        // Looked up only after finishGrowthBatch, because applying a held profile can replace the
        // pets and leave an earlier pointer dangling.
        const network::CharacterPet* pet = selectedPet();
        if (card != rosterCards.end() && card->second && pet) {
            if (auto* level = dynamic_cast<cocos2d::Label*>(namedDescendant(card->second, "slot-level")))
                level->setString(std::to_string(std::max(1, pet->info.level)));
        }
        return;
    }
    // Copied but left in the queue; handleExpMutation removes it. Until then the queue is not
    // empty, which blocks further hold uses and keeps the item counted as spent.
    const ExpUseRequest request = expUseQueue.front();
    expRequestInFlight = true;
    // The reply may come after the dialog is gone. The callback therefore holds only a weak
    // reference, and drops the reply if the state has expired or no longer points to a dialog.
    std::weak_ptr<AsyncState> state = asyncState;
    network::GameApiClient::instance().usePetExpItem(
        profile.accountId, request.petId, request.itemTemplateId, request.useAll,
        [state](bool ok, const network::CharacterProfile& reply, const network::ApiError& error) {
            const std::shared_ptr<AsyncState> held = state.lock();
            if (held && held->dialog)
                held->dialog->handleExpMutation(ok, reply, error);
        });
}

// The end of a batch of this screen's requests: input again, and a profile the lobby handed in
// meanwhile (already the one applied, or a newer one) applied now.
void PetDialog::finishGrowthBatch()
{
    busy = false;
    applyHeldProfile();
}

void PetDialog::handleExpMutation(bool ok, const network::CharacterProfile& reply, const network::ApiError& error)
{
    expRequestInFlight = false;
    // Off the scene nothing would run the bar or the next use: the batch ends with the reply's data.
    if (!isRunning()) {
        if (ok)
            profile = reply;
        dropExpBatch();
        return;
    }
    // Reading the front of an empty deque is undefined, so a reply that finds the queue already
    // cleared only closes the batch.
    if (expUseQueue.empty()) {
        finishGrowthBatch();
        return;
    }
    const ExpUseRequest request = expUseQueue.front();
    expUseQueue.pop_front();
    if (!ok) {
        endExpItemHold();
        // One failure drops all waiting uses, not just its own. The counts are then shown without
        // them, and processNextExpRequest, finding the queue empty, ends the batch.
        expUseQueue.clear();
        const std::string message = error.displayMessage();
        showError(message.empty() ? petUpgradeText(vi::kPetUpdateFailed) : message);
        refreshExpItemVisuals(0);
        processNextExpRequest();
        return;
    }
    const network::CharacterPet* before = findPet(profile, request.petId);
    const network::CharacterPet* after = findPet(reply, request.petId);
    const bool animate = before && after && selectedPetId == request.petId && selectedTab == Upgrade;
    int oldLevel = 0, newLevel = 0, levelsGained = 0;
    int64_t oldExp = 0, oldExpMax = 0, newExp = 0, newExpMax = 0;
    // Copied out now because before points into profile.pets, which the assignment of the reply
    // below replaces.
    if (animate) {
        oldLevel = before->info.level;
        oldExp = before->info.exp;
        oldExpMax = before->info.expMax;
        newLevel = after->info.level;
        newExp = after->info.exp;
        newExpMax = after->info.expMax;
        levelsGained = std::max(0, newLevel - oldLevel);
    }
    // Must be taken before profile is overwritten, or the difference would always be 0. Changes
    // add up across replies: +50 and then +30 become one notice of +80.
    const int64_t change = reply.power - profile.power;
    profile = reply;
    pendingExpPowerChange += change;
    if (change != 0)
        scheduleExpPowerNotification();
    // If the selected pet is no longer in the reply, the selection moves to the first pet, or to 0
    // when there are none.
    if (!findPet(profile, selectedPetId))
        selectedPetId = profile.pets.empty() ? 0 : profile.pets.front().id;
    if (const network::CharacterPet* pet = selectedPet(); pet && atLevelLimit(*pet, profile.level)) {
        endExpItemHold();
        expUseQueue.erase(std::remove_if(expUseQueue.begin(), expUseQueue.end(),
                                         [&](const ExpUseRequest& r) { return r.petId == request.petId; }),
                          expUseQueue.end());
    }
    refreshExpItemVisuals(0);
    // The count stays 0 unless this pet is still selected on the upgrade tab, so levels gained out
    // of view bring no banner or sound.
    enqueuePetLevelUpFeedback(levelsGained);
    if (animate && upgradeProgressBar && upgradeExpLabel && upgradeLevelLabel) {
        // Puts the bar at the starting values at once, as an earlier animation may have left it
        // part of the way.
        updateUpgradeProgressVisual(oldLevel, oldExp, oldExpMax);
        animateExpProgress(oldLevel, oldExp, oldExpMax, newLevel, newExp, newExpMax);
    } else {
        // Without an animation nothing else would call this, and the remaining queue would stop
        // here.
        processNextExpRequest();
    }
}

// While a request is out or queued it returns false but leaves the hold running, so a later tick
// can try again. Running out of the item, or a refusal by useExpItem, ends the hold.
bool PetDialog::triggerExpItemUse(int templateId, bool playClick)
{
    if (expRequestInFlight || !expUseQueue.empty())
        return false;
    if (inventoryQuantity(templateId) - queuedExpItemUses(templateId) <= 0 || !useExpItem(templateId, false)) {
        endExpItemHold();
        return false;
    }
    if (playClick)
        audio::AudioService::instance().playUiClick();
    refreshExpItemVisuals(templateId);
    return true;
}

void PetDialog::beginExpItemHold(int templateId)
{
    endExpItemHold();
    heldExpItemId = templateId;
    expHoldRepeatCount = 0;
    expHoldElapsed = 0;
    expHoldNextUseAt = 0.4f;
    triggerExpItemUse(templateId, true);
    // The first use may have failed and ended the hold, which resets the id to 0; the repeating
    // tick must not start then.
    if (heldExpItemId != templateId)
        return;
    auto* tick = cocos2d::RepeatForever::create(
        cocos2d::Sequence::create(cocos2d::DelayTime::create(kHoldTick),
                                  cocos2d::CallFunc::create([this, templateId] { expHoldTick(templateId); }), nullptr));
    tick->setTag(kExpHoldTag);
    runAction(tick);
}

void PetDialog::expHoldTick(int templateId)
{
    if (heldExpItemId != templateId)
        return;
    expHoldElapsed += kHoldTick;
    // The small allowance covers rounding: adding 0.05 eight times as floats may land just under
    // 0.4 and would cost one more tick.
    if (expHoldElapsed + 0.0001f < expHoldNextUseAt)
        return;
    // The time of the next use is left as it was, so a use blocked by a running request is tried
    // again on the next tick, 0.05 s later.
    if (!triggerExpItemUse(templateId, false))
        return;
    ++expHoldRepeatCount;
    // Repeats speed up: 0.275 s after the first, 0.25 s after the second, down to the minimum.
    // With the first repeat at 0.4 s the next is due at 0.675 s, and so happens on the tick at 0.7
    // s.
    const float interval = std::max(PetExpHoldMinimumRepeatInterval, 0.3f - 0.025f * expHoldRepeatCount);
    expHoldNextUseAt = expHoldElapsed + interval;
}

void PetDialog::endExpItemHold()
{
    stopActionByTag(kExpHoldTag);
    heldExpItemId = 0;
    expHoldRepeatCount = 0;
    expHoldElapsed = 0;
    expHoldNextUseAt = 0;
    // Starts the quiet time again from the moment of release, so the power notice does not come
    // right as the finger lifts.
    if (pendingExpPowerChange != 0)
        scheduleExpPowerNotification();
}

// Passing 0 updates the numbers and tints without any press effect, since no card has that id.
void PetDialog::refreshExpItemVisuals(int pressed)
{
    for (int32_t t : ExpItemIds) {
        // Falls as soon as a use is queued, before the server answers: 8 owned with one queued
        // shows 7.
        const int64_t available = std::max<int64_t>(0, inventoryQuantity(t) - queuedExpItemUses(t));
        if (const auto label = expItemQuantityLabels.find(t); label != expItemQuantityLabels.end() && label->second) {
            label->second->setString(std::to_string(available));
            if (t == pressed) {
                // A fast repeat can arrive in the middle of the last pulse, so the old one is
                // stopped and the scale reset before a new one starts. The card's press effect
                // below does the same.
                label->second->stopAllActions();
                label->second->setScale(1);
                label->second->runAction(cocos2d::Sequence::create(cocos2d::ScaleTo::create(0.05f, 1.24f),
                                                                   cocos2d::ScaleTo::create(0.09f, 1), nullptr));
            }
        }
        if (const auto icon = expItemIcons.find(t); icon != expItemIcons.end() && icon->second)
            icon->second->setColor(available < 1 ? kEmptyTint : cocos2d::Color3B::WHITE);
    }
    if (const auto card = expItemCards.find(pressed); card != expItemCards.end() && card->second) {
        card->second->stopActionByTag(kExpCardPressTag);
        card->second->setScale(1);
        auto* press = cocos2d::Sequence::create(cocos2d::ScaleTo::create(0.045f, 0.95f),
                                                cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.1f, 1)),
                                                nullptr);
        press->setTag(kExpCardPressTag);
        card->second->runAction(press);
    }
}

// --- The bar, the banners and the power notice ---

void PetDialog::updateUpgradeProgressVisual(int level, int64_t exp, int64_t expMax)
{
    // Exp is held between 0 and the maximum, so 150 of 100 shows as 100/100. A maximum of 0 or
    // less shows 0/0 with an empty bar and avoids the division by zero.
    const int64_t m = std::max<int64_t>(0, expMax);
    const int64_t shown = std::max<int64_t>(0, std::min(exp, m));
    if (upgradeLevelLabel)
        upgradeLevelLabel->setString(std::to_string(std::max(0, level)));
    if (upgradeProgressBar) {
        const float percent =
            m < 1 ? 0.f : std::clamp(static_cast<float>(shown) * 100.f / static_cast<float>(m), 0.f, 100.f);
        upgradeProgressBar->setPercentage(percent);
    }
    if (upgradeExpLabel)
        upgradeExpLabel->setString(std::to_string(shown) + "/" + std::to_string(m));
}

// Without a new level the bar makes one move. With levels gained it fills once per level, drops to
// 0 and then runs to the final exp. From level 3 to 5 that is two fills of 0.22 s, each with a
// pause of 0.04 s, and a last move of 0.26 s, 0.78 s in all.
void PetDialog::animateExpProgress(int oldLevel, int64_t oldExp, int64_t oldExpMax, int newLevel, int64_t newExp,
                                   int64_t newExpMax)
{
    if (!detailLayer) {
        // Still needed with nothing to animate, because this call is what moves the queue on.
        finishExpAnimation();
        return;
    }
    expAnimationRunning = true;
    // An animation still running is replaced. Its closing step then does not run, and the new
    // sequence's own closing step takes over that duty.
    detailLayer->stopActionByTag(kExpAnimationTag);
    cocos2d::Vector<cocos2d::FiniteTimeAction*> steps;
    // The action only carries t from 0 to 1; exp and maximum are both worked out from it, so a
    // changed maximum moves smoothly too.
    const auto segment = [this](int level, int64_t fromExp, int64_t fromMax, int64_t toExp, int64_t toMax,
                                float duration) {
        return cocos2d::EaseSineOut::create(cocos2d::ActionFloat::create(
            duration, 0, 1, [this, level, fromExp, fromMax, toExp, toMax](float t) {
                updateUpgradeProgressVisual(level, roundedStep(fromExp, toExp, t), roundedStep(fromMax, toMax, t));
            }));
    };
    if (oldLevel < newLevel) {
        int level = oldLevel;
        int64_t from = oldExp;
        int64_t max = std::max<int64_t>(1, oldExpMax);
        while (level < newLevel) {
            steps.pushBack(segment(level, from, max, max, max, 0.22f));
            const int next = level + 1;
            // The reply gives the maximum of the final level only, so the levels passed on the way
            // use it as well. It is at least 1 so that a full bar can be drawn.
            const int64_t nextMax = std::max<int64_t>(1, newExpMax);
            steps.pushBack(
                cocos2d::CallFunc::create([this, next, nextMax] { updateUpgradeProgressVisual(next, 0, nextMax); }));
            steps.pushBack(cocos2d::DelayTime::create(0.04f));
            level = next;
            from = 0;
            max = nextMax;
        }
        steps.pushBack(segment(newLevel, from, max, newExp, newExpMax, 0.26f));
    } else {
        steps.pushBack(segment(newLevel, oldExp, oldExpMax, newExp, newExpMax, 0.32f));
    }
    // Sets the exact final values before it lets the next request go, so uses queued behind this
    // one wait for the bar to finish.
    steps.pushBack(cocos2d::CallFunc::create([this, newLevel, newExp, newExpMax] {
        updateUpgradeProgressVisual(newLevel, newExp, newExpMax);
        finishExpAnimation();
    }));
    auto* sequence = cocos2d::Sequence::create(steps);
    sequence->setTag(kExpAnimationTag);
    detailLayer->runAction(sequence);
}

// Resets the batch without sending anything or applying a held profile. expRequestInFlight is left
// alone, because only the reply may clear it.
void PetDialog::dropExpBatch()
{
    stopActionByTag(kExpHoldTag);
    heldExpItemId = 0;
    expUseQueue.clear();
    expAnimationRunning = false;
    pendingPetLevelUps = 0;
    petLevelUpFeedbackPlaying = false;
    busy = false;
}

// Node::cleanup stops all actions, so the animation's closing step would not run and busy would
// stay set. The batch is therefore dropped here before the base call.
void PetDialog::cleanup()
{
    // A use still out ends the batch when it is answered.
    if (expAnimationRunning && !expRequestInFlight)
        dropExpBatch();
    cocos2d::Node::cleanup();
}

void PetDialog::finishExpAnimation()
{
    expAnimationRunning = false;
    processNextExpRequest();
}

// Levels from replies that come close together are added to one count. A new chain starts only if
// none is playing; otherwise the running one works through the larger count.
void PetDialog::enqueuePetLevelUpFeedback(int levels)
{
    if (levels <= 0 || closing || !panel)
        return;
    pendingPetLevelUps += levels;
    if (!petLevelUpFeedbackPlaying) {
        petLevelUpFeedbackPlaying = true;
        playNextPetLevelUpFeedback();
    }
}

// Plays one level and calls itself again 0.2 s later. Three levels play at 0, 0.2 and 0.4 s, and
// the call at 0.6 s finds none left and clears the playing flag.
void PetDialog::playNextPetLevelUpFeedback()
{
    if (closing || !panel || pendingPetLevelUps <= 0) {
        pendingPetLevelUps = 0;
        petLevelUpFeedbackPlaying = false;
        return;
    }
    --pendingPetLevelUps;
    showPetLevelUpFeedback();
    panel->runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(0.2f),
                                               cocos2d::CallFunc::create([this] { playNextPetLevelUpFeedback(); }),
                                               nullptr));
}

void PetDialog::showPetLevelUpFeedback()
{
    audio::AudioService::instance().playEffect(kLevelUpSound, 0.72f);
    if (!panel)
        return;
    // A banner lives for 0.88 s but the next level follows after 0.2 s, so the old one is removed
    // by its tag to keep them from piling up.
    panel->removeChildByTag(kLevelUpBannerTag);
    cocos2d::Sprite* banner = createSprite(imagePath("img7359"));
    if (!banner)
        return;
    ui::stretch(banner, 138, 43);
    // The stretch works through the node's scale, so the factors of the animation must multiply
    // these values; scaling to a plain 1.08 would lose the 138 by 43 size.
    const float scaleX = banner->getScaleX();
    const float scaleY = banner->getScaleY();
    banner->setPosition(-262, -99.5f);
    banner->setOpacity(0);
    banner->setScale(0.82f * scaleX, 0.82f * scaleY);
    banner->setTag(kLevelUpBannerTag);
    panel->addChild(banner, 100);
    const auto scaleTo = [scaleX, scaleY](float duration, float factor) {
        return cocos2d::ScaleTo::create(duration, factor * scaleX, factor * scaleY);
    };
    // Pops up to 1.08 in 0.16 s, then rises 70 over 0.72 s while shrinking to 0.96. The fade fills
    // the last 0.3 s of that, and the banner then removes itself.
    banner->runAction(cocos2d::Sequence::create(
        cocos2d::Spawn::create(cocos2d::FadeIn::create(0.1f), cocos2d::EaseBackOut::create(scaleTo(0.16f, 1.08f)),
                               nullptr),
        cocos2d::Spawn::create(
            cocos2d::EaseSineOut::create(cocos2d::MoveBy::create(0.72f, cocos2d::Vec2(0, 70))),
            cocos2d::Sequence::create(cocos2d::DelayTime::create(0.42f), cocos2d::FadeOut::create(0.3f), nullptr),
            cocos2d::EaseSineOut::create(scaleTo(0.72f, 0.96f)), nullptr),
        cocos2d::RemoveSelf::create(), nullptr));
}

// Each call restarts the wait, so changes at 0 and 0.5 s give one notice at 1.15 s at the
// earliest.
void PetDialog::scheduleExpPowerNotification()
{
    unschedule(PetExpPowerNotificationKey);
    if (pendingExpPowerChange == 0)
        return;
    scheduleOnce(
        [this](float) {
            // Still holding, sending or animating means the total may yet grow, so the wait starts
            // over instead of reporting part of it.
            if (heldExpItemId != 0 || expRequestInFlight || !expUseQueue.empty() || expAnimationRunning)
                scheduleExpPowerNotification();
            else
                flushExpPowerNotification();
        },
        0.65f, PetExpPowerNotificationKey);
}

void PetDialog::flushExpPowerNotification()
{
    unschedule(PetExpPowerNotificationKey);
    const int64_t change = pendingExpPowerChange;
    // Zeroed before the callback runs, so anything the callback sets off cannot report the same
    // change twice. Changes that cancel out, such as +50 and -50, leave 0 and bring no notice.
    pendingExpPowerChange = 0;
    if (change != 0 && powerCallback)
        powerCallback(profile, change);
}

} // namespace qarn::pet
