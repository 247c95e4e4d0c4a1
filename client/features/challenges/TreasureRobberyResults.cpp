// The robbery's outcomes: the ten-attempt summary overlay with its attempts and reward strip, its
// removal, and the sample single attempt shown through the battle result dialog.
#include <algorithm>

#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCSprite.h"
#include "assets/AssetPaths.h"
#include "assets/CocosThread.h"
#include "battle/BattleResultDialog.h"
#include "core/SafeRef.h"
#include "core/audio/AudioService.h"
#include "features/challenges/RobberyVisual.h"
#include "features/challenges/TreasureRobberyDialog.h"
#include "items/RewardIdentifiers.h"
#include "localization/LocalizedText.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/UIListView.h"
#include "ui/UIScrollView.h"
#include "ui/ViewportLayout.h"

namespace qarn::ui {
namespace {

namespace vi = localization::vi;
using cocos2d::Vec2;
using localization::localVi;

// Five slots fill the strip exactly: 5 * 105 - 14 = 511, its width. The step leaves 15 units
// between slots 90 wide.
constexpr int32_t kShownRewardSlots = 5;
constexpr float kSlotStep = 105.f;

void toastOn(cocos2d::Node* host, const std::string& text)
{
    GameNotification::show(host, text, GameNotification::Options(0, 2.6f, 0.f));
}

// Returns null when the picture does not load, and otherwise leaves adding the sprite to a parent
// to the caller. The loader is called unchecked, so it must not be empty.
cocos2d::Sprite* placed(const robbery_visual::SpriteLoader& loader, const char* name, const std::string& path,
                        float width, float height, bool keepAspect, const Vec2& position)
{
    cocos2d::Sprite* sprite = loader(path);
    if (!sprite)
        return nullptr;
    sprite->setName(name);
    robbery_visual::fit(sprite, width, height, keepAspect);
    sprite->setPosition(position);
    return sprite;
}

// x is the dividing point of a cell: the icon is centred 26 to its left and the text box starts 3
// to its right. With x = 83 the icon sits at 57 and the text runs from 86 to 176. The icon and the
// label are independent, so a missing icon still leaves the number.
void addValueCell(cocos2d::Node* row, const std::string& name, const std::string& icon, const cocos2d::Size& iconBox,
                  float x, const std::string& text, const robbery_visual::SpriteLoader& loader)
{
    if (cocos2d::Sprite* sprite =
            placed(loader, (name + "-icon").c_str(), icon, iconBox.width, iconBox.height, true, Vec2(x - 26, 25)))
        row->addChild(sprite, 1);
    cocos2d::Label* label = createGameLabel(text, 25);
    if (!label)
        return;
    label->setName(name);
    label->setTextColor(cocos2d::Color4B(98, 78, 43, 255));
    label->setAnchorPoint(Vec2(0, 0.5f));
    label->setPosition(x + 3, 25);
    label->setDimensions(90, 34);
    label->setOverflow(cocos2d::Label::Overflow::SHRINK);
    label->setHorizontalAlignment(cocos2d::TextHAlignment::LEFT);
    label->setVerticalAlignment(cocos2d::TextVAlignment::CENTER);
    row->addChild(label, 2);
}

// The heading strip takes the upper part of the row, from y 60 to 98, and the three value cells
// sit below it at y 25. The cells are 169 apart, and the last text box ends at 514, inside the 520
// wide row. index counts from 0 and is shown from 1.
cocos2d::ui::Widget* attemptRow(int32_t index, const TreasureRobberyAttemptResult& attempt,
                                const robbery_visual::SpriteLoader& loader)
{
    auto* row = cocos2d::ui::Layout::create();
    row->setName("robbery-result-attempt");
    row->setContentSize(cocos2d::Size(520, 98));
    if (cocos2d::Sprite* strip = placed(loader, "attempt-strip", "/assets/imgs/img5722.bin", 520, 38, false, Vec2(260, 79)))
        row->addChild(strip, 0);
    if (cocos2d::Label* number =
            createGameLabel(std::string(localVi[vi::kRobberyAttemptPrefix]) + std::to_string(index + 1), 21)) {
        number->setName("attempt-number");
        number->setTextColor(cocos2d::Color4B(106, 79, 46, 255));
        number->enableOutline(cocos2d::Color4B(255, 249, 223, 255), 1);
        number->setAnchorPoint(Vec2(0.5f, 0.5f));
        number->setPosition(260, 79);
        row->addChild(number, 1);
    }
    // Only a gain needs a sign added, since a negative number brings its own: 3 gives "+3", 0
    // gives "0" and -2 gives "-2".
    const std::string will = (attempt.willChange > 0 ? "+" : "") + std::to_string(attempt.willChange);
    addValueCell(row, "attempt-experience", "/assets/imgs/img8002.bin", cocos2d::Size(46, 34), 83,
                 std::to_string(attempt.experience), loader);
    addValueCell(row, "attempt-coins", "/assets/imgs/img9408.bin", cocos2d::Size(32, 32), 252,
                 std::to_string(attempt.coins), loader);
    addValueCell(row, "attempt-will", "/assets/imgs/img9406.bin", cocos2d::Size(32, 32), 421, will, loader);
    return row;
}

// The order of the tests decides the picture. Diamond and Item come first, so a diamond ignores
// any icon path it carries. Other types prefer their own path, then the fixed picture of their
// type, then an icon id. An empty result means there is nothing to show, and showTenRobResult
// leaves such a reward out.
std::string resultRewardAsset(const network::AdventureBattleReward& reward)
{
    if (reward.rewardType == "Diamond")
        return "/assets/icons/1.bin";
    if (reward.rewardType == "Item")
        return rewardItemIconPath(reward.iconPath, reward.templateId, reward.itemType, reward.petId);
    if (!reward.iconPath.empty())
        return reward.iconPath;
    if (reward.rewardType == "Coin")
        return "/assets/imgs/img9408.bin";
    if (reward.rewardType == "Exp" || reward.rewardType == "CharExp")
        return "/assets/imgs/img8002.bin";
    if (reward.rewardType == "Stamina")
        return "/assets/imgs/img9405.bin";
    if (reward.rewardType == "Will")
        return "/assets/imgs/img9406.bin";
    // The template id steps in when the icon id is below 1: icon 0 with template 12 gives the path
    // for 12, and 0 with 0 gives an empty path.
    const int32_t id = reward.iconId >= 1 ? reward.iconId : reward.templateId;
    return id >= 1 ? assets::iconAssetPath(id) : std::string();
}

// The slot is a node without a size whose parts are placed around its origin, so the caller
// positions it by its centre. A null reward gives a bare node that only holds the place.
cocos2d::Node* resultRewardSlot(const network::AdventureBattleReward* reward, const robbery_visual::SpriteLoader& loader)
{
    auto* slot = cocos2d::Node::create();
    slot->setName(reward ? "robbery-result-reward" : "robbery-result-empty-reward");
    if (!reward)
        return slot;
    // Fragments are recognised by item type, whatever the reward type says, and are drawn here by
    // hand instead of by the collection slot.
    if (isTreasureFragmentReward(reward->itemType)) {
        const auto add = [&](const char* name, const std::string& path, float width, const Vec2& position, int z) {
            cocos2d::Sprite* sprite = loader ? loader(path) : nullptr;
            // The width is divided by just below, so a sprite with no width is left out.
            if (!sprite || sprite->getContentSize().width <= 0)
                return;
            sprite->setName(name);
            // One factor serves both axes, so the height follows the picture's proportions: a 180
            // wide picture asked for at 90 gets 0.5.
            sprite->setScale(width / sprite->getContentSize().width);
            sprite->setPosition(position);
            slot->addChild(sprite, z);
        };
        add("reward-icon", resultRewardAsset(*reward), 90, Vec2::ZERO, 2);
        add("reward-quantity-background", "/assets/imgs/img7906.bin", 59.361702f, Vec2(7, -28), 3);
        if (cocos2d::Label* quantity = createGameLabel(std::to_string(reward->quantity), 19)) {
            quantity->setName("reward-quantity");
            quantity->setTextColor(cocos2d::Color4B::WHITE);
            // Anchored on its right edge, so longer numbers grow to the left and stay within the
            // slot's right side.
            quantity->setAnchorPoint(Vec2(1, 0.5f));
            quantity->setPosition(40, -28);
            quantity->enableOutline(cocos2d::Color4B(38, 30, 27, 255), 2);
            slot->addChild(quantity, 4);
        }
        return slot;
    }
    CollectionSlotData data;
    data.templateId = reward->templateId;
    data.itemType = reward->itemType;
    data.rankId = reward->rankId;
    data.iconPath = resultRewardAsset(*reward);
    // Item type 1 is given a level instead of a count, so its quantity is not passed on to the
    // slot.
    if (reward->itemType == 1)
        data.level = 1;
    else
        data.quantityText = std::to_string(reward->quantity);
    addCollectionSlotVisual(slot, data, 90, Vec2::ZERO, loader, 1);
    return slot;
}

} // namespace

// Builds the overlay from the back to the front and hides the main panel as the very last step.
// The background and the confirm button are essential: without either one the overlay is taken
// down again and a toast explains why. Any other missing picture is simply left out.
void TreasureRobberyDialog::showTenRobResult(const TreasureRobberyResultData& summary)
{
    if (!threading::CocosThread::require("TreasureRobberyDialog::showTenRobResult"))
        return;
    // Every refusal is silent. The pending reply must already be released, or the summary will not
    // open, and the summary must belong to the fragment this dialog shows. One to ten attempts are
    // accepted.
    if (closing || !isRunning() || resultOverlay || reply || summary.fragmentId != data.fragmentId ||
        summary.attempts.empty() || summary.attempts.size() > 10)
        return;
    const ViewportLayout viewport = currentViewport();
    const auto loader = [this](const std::string& path) { return createSprite(path); };
    // Stored in the member before anything is built, so that closeTenRobResult can remove a
    // half-built overlay on the failure paths below.
    resultOverlay = cocos2d::Node::create();
    resultOverlay->setName("robbery-ten-result-overlay");
    addChild(resultOverlay, 100);
    auto* shade = cocos2d::LayerColor::create(cocos2d::Color4B(0, 0, 0, 160), viewport.visible.size.width,
                                              viewport.visible.size.height);
    shade->setPosition(viewport.visible.origin);
    resultOverlay->addChild(shade);
    // The shade only darkens. This layout is what keeps touches from reaching the dialog
    // underneath, and it lies below the summary panel, so the list and the button still get
    // theirs.
    auto* swallow = cocos2d::ui::Layout::create();
    swallow->setContentSize(viewport.visible.size);
    swallow->setPosition(viewport.visible.origin);
    swallow->setTouchEnabled(true);
    swallow->setSwallowTouches(true);
    resultOverlay->addChild(swallow);
    auto* summaryPanel = cocos2d::Node::create();
    summaryPanel->setName("robbery-ten-result-panel");
    summaryPanel->setCascadeOpacityEnabled(true);
    summaryPanel->setPosition(viewport.safeCenter);
    // The tighter side decides, with 16 units kept free and a cap of 1.25. A safe area of 800 by
    // 400 gives 784 / 568 = 1.38 and 384 / 512 = 0.75, so the scale is 0.75. The inner limits of 1
    // keep the scale above zero on a tiny area.
    summaryPanel->setScale(std::min({1.25f, std::max(1.f, viewport.safe.size.width - 16) / 568.f,
                                     std::max(1.f, viewport.safe.size.height - 16) / 512.f}));
    resultOverlay->addChild(summaryPanel, 1);

    cocos2d::Sprite* background =
        placed(loader, "robbery-result-background", "/assets/imgs/img5720.bin", 560, 480, false, Vec2::ZERO);
    if (!background) {
        closeTenRobResult(true);
        toastOn(this, localVi[vi::kRobberySummaryMissing]);
        return;
    }
    summaryPanel->addChild(background, 0);
    if (cocos2d::Sprite* title =
            placed(loader, "robbery-result-title", "/assets/imgs/img5719.bin", 470, 42, true, Vec2(0, 235)))
        summaryPanel->addChild(title, 0);

    auto* list = cocos2d::ui::ListView::create();
    list->setName("robbery-result-attempts");
    list->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
    // Two rows show at once: 98 + 4 + 98 = 200 fits the height of 202, and the rest is reached by
    // scrolling.
    list->setContentSize(cocos2d::Size(520, 202));
    list->setPosition(Vec2(-260, 12));
    list->setItemsMargin(4);
    list->setScrollBarEnabled(false);
    list->setBounceEnabled(false);
    list->setSwallowTouches(true);
    for (size_t i = 0; i < summary.attempts.size(); ++i)
        list->pushBackCustomItem(attemptRow(static_cast<int32_t>(i), summary.attempts[i], loader));
    summaryPanel->addChild(list, 2);
    // The rows must be laid out first, because the jump to the top depends on the final height of
    // the inner container.
    list->forceDoLayout();
    list->jumpToTop();

    // One successful attempt is enough for the "obtained" line, and the rows themselves do not
    // mark which attempt it was.
    const bool obtained = std::any_of(summary.attempts.begin(), summary.attempts.end(),
                                      [](const TreasureRobberyAttemptResult& a) { return a.fragmentObtained; });
    if (cocos2d::Sprite* line = placed(loader, obtained ? "robbery-result-fragment-obtained" : "robbery-result-fragment-missed",
                                       obtained ? "/assets/imgs/img5729.bin" : "/assets/imgs/img5728.bin", 460, 29,
                                       true, Vec2(0, -13)))
        summaryPanel->addChild(line, 0);
    if (cocos2d::Sprite* rewardTitle =
            placed(loader, "robbery-result-reward-title", "/assets/imgs/img5746.bin", 310, 25, true, Vec2(0, -49)))
        summaryPanel->addChild(rewardTitle, 0);

    // Holds pointers into summary.rewards, which stay valid because the list is used only during
    // this call and the summary is not changed. Rewards with no positive quantity or no picture
    // path get no slot.
    std::vector<const network::AdventureBattleReward*> rewards;
    for (const network::AdventureBattleReward& reward : summary.rewards) {
        if (reward.quantity > 0 && !resultRewardAsset(reward).empty())
            rewards.push_back(&reward);
    }
    // Two rewards give five slots, three of them empty. Seven give seven slots and an inner width
    // of 7 * 105 - 14 = 721, which scrolls inside the 511 wide strip.
    const int32_t slots = std::max(kShownRewardSlots, static_cast<int32_t>(rewards.size()));
    auto* strip = cocos2d::ui::ScrollView::create();
    strip->setName("robbery-result-rewards");
    strip->setDirection(cocos2d::ui::ScrollView::Direction::HORIZONTAL);
    strip->setContentSize(cocos2d::Size(511, 100));
    strip->setPosition(Vec2(-255.5f, -155));
    strip->setScrollBarEnabled(false);
    strip->setBounceEnabled(false);
    strip->setSwallowTouches(true);
    // Up to five rewards fit without scrolling, so dragging is enabled only from the sixth on.
    strip->setTouchEnabled(rewards.size() > static_cast<size_t>(kShownRewardSlots));
    strip->setInnerContainerSize(cocos2d::Size(slots * kSlotStep - 14, 100));
    for (int32_t i = 0; i < slots; ++i) {
        const network::AdventureBattleReward* reward =
            i < static_cast<int32_t>(rewards.size()) ? rewards[static_cast<size_t>(i)] : nullptr;
        cocos2d::Node* slot = resultRewardSlot(reward, loader);
        // The first centre is half a slot plus 0.5 from the left edge, so five slots run from 0.5
        // to 510.5.
        slot->setPosition(45.5f + kSlotStep * i, 50);
        strip->addChild(slot);
    }
    strip->jumpToLeft();
    summaryPanel->addChild(strip, 2);

    memory::SafeRef<TreasureRobberyDialog> self(this);
    // Confirming dismisses the whole dialog, not just the summary, so the main panel does not come
    // back.
    cocos2d::MenuItemSprite* confirm = robbery_visual::button(
        summaryPanel, "robbery-result-confirm", "/assets/imgs/img7328.bin", "/assets/imgs/img9956.bin", 131,
        Vec2(0, -191), loader, [this] {
            audio::AudioService::instance().playUiClick();
            dismiss();
        });
    // The overlay swallows touches and this button is its only way out, so a summary without it
    // would trap the player.
    if (!confirm) {
        closeTenRobResult(true);
        toastOn(this, localVi[vi::kRobberySummaryConfirmMissing]);
        return;
    }
    // Reached only once the summary is complete, so a failed build never leaves the screen without
    // a panel.
    panel->setVisible(false);
    updateRequestButtons();
}

// Removes whichever result is open, since the single result uses the same member. Without one it
// does nothing, so a repeated call has no effect.
void TreasureRobberyDialog::closeTenRobResult(bool showPanel)
{
    if (!threading::CocosThread::require("TreasureRobberyDialog::closeTenRobResult"))
        return;
    if (!resultOverlay)
        return;
    memory::SafeRef<TreasureRobberyDialog> self(this);
    // The member is cleared before the node is removed, so code that runs during the removal
    // already finds no result open, and a nested call returns at the check above. The local
    // reference keeps the node reachable for the removal.
    memory::SafeRef<cocos2d::Node> overlay(resultOverlay);
    resultOverlay = nullptr;
    overlay->removeFromParent();
    // While the dialog is closing the panel stays as it is, even if the caller asked to show it.
    if (showPanel && !closing && panel)
        panel->setVisible(true);
    updateRequestButtons();
}

// Sends no request: the result dialog is fed a fixed victory with the fragment, 2 experience and
// 200 coins. It is refused in silence while another result is open or a reply is pending.
void TreasureRobberyDialog::showSingleRobPreview()
{
    if (closing || !isRunning() || resultOverlay || reply)
        return;
    const ViewportLayout viewport = currentViewport();
    battle::BattleResultData result;
    result.viewSize = viewport.visible.size;
    result.victory = true;
    result.robberyChoice = true;
    result.fragmentObtained = true;
    network::AdventureBattleReward exp;
    exp.rewardType = "Exp";
    exp.quantity = 2;
    network::AdventureBattleReward coins;
    coins.rewardType = "Coin";
    coins.quantity = 200;
    result.rewards = {exp, coins};
    battle::BattleResultDialog::Actions hooks;
    // Answers at once, before the hook returns. The picked index is echoed back and all three
    // rewards are the same 5 diamonds, so the choice does not change the outcome.
    hooks.choose = [](int index, battle::BattleResultDialog::ReplyCallback replyTo) {
        battle::BattleResultDialog::ChoiceResult choice;
        choice.selectedIndex = index;
        network::AdventureBattleReward diamond;
        diamond.rewardType = "Diamond";
        diamond.quantity = 5;
        choice.rewards.assign(3, diamond);
        replyTo(true, choice, std::string());
    };
    memory::SafeRef<TreasureRobberyDialog> self(this);
    // The dialog is looked up when the player confirms, and nothing happens if the reference gives
    // null.
    hooks.confirm = [self] {
        if (TreasureRobberyDialog* dialog = self.get())
            dialog->dismiss();
    };
    battle::BattleResultDialog* dialog = battle::BattleResultDialog::create(
        result, hooks, [this](const std::string& path) { return createSprite(path); }, nullptr);
    // The main panel has not been touched yet, so after the toast the player is back where they
    // were.
    if (!dialog) {
        toastOn(this, localVi[vi::kRobberyRewardMissing]);
        return;
    }
    // Sharing this member with the ten-attempt summary means that only one result can be open at a
    // time, and that closeTenRobResult can remove this one too.
    resultOverlay = dialog;
    dialog->setPosition(viewport.visibleCenter);
    addChild(dialog, 100);
    panel->setVisible(false);
    updateRequestButtons();
}

} // namespace qarn::ui
