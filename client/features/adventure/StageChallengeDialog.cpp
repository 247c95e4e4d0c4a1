/*
 * Shows one adventure stage with a row per playable difficulty, and runs its attack, sweep and
 * attempt purchase requests against the game server. The stage and profile are copied in,
 * buildDialog lays out the frame and renderDifficultyRows fills it; a changed stage rebuilds both.
 * A request raises an in-flight flag, puts up a waiting overlay and retains the dialog until its
 * reply is handled. A stage set meanwhile is parked and applied once the flags are down. Changes
 * to the stage or profile are noted in _refreshNeeded, which the close callback hands to the
 * owner.
 */
#include "StageChallengeDialog.h"

#include <algorithm>
#include <new>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "2d/CCTransition.h"
#include "AdventureDrawing.h"
#include "SweepRewardDialog.h"
#include "animation/AnimationResponseGate.h"
#include "animation/BinAnimationPlayer.h"
#include "assets/BootstrapAssetManager.h"
#include "assets/MaterializedAsset.h"
#include "assets/RemoteAssetManager.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerTouch.h"
#include "battle/BattleEntryGuard.h"
#include "battle/BattleLoadingScene.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"
#include "ui/AssetUpdateDialog.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/KernalNumber.h"
#include "ui/NodeFit.h"
#include "ui/ResourcePurchasePrompt.h"
#include "ui/RewardInfoPopups.h"
#include "ui/UILayout.h"
#include "ui/UIScrollView.h"
#include "ui/ViewportLayout.h"

namespace qarn::adventure {
namespace {

namespace vi = localization::vi;
using localization::localVi;
using network::AdventureStageMode;
using network::AdventureStageReward;

// Both texture helpers of the dialog pass this, so all its images are looked up in the same order.
constexpr StoreOrder kOrder = StoreOrder::DownloadedFirst;
// The row background is stretched to this same height; with the gap, rows repeat every 120 points.
constexpr float kRowHeight = 112.f;
constexpr float kRowGap = 8.f;
// Visible width of a row's drop strip. Two drops need 112 points and fit; three need 172, so the
// strip starts to scroll at three.
constexpr float kStripWidth = 165.f;
constexpr float kStripHeight = 56.f;
constexpr float kDropSize = 52.f;
constexpr float kDropPitch = 60.f;

// The parts of a row that depend on its difficulty: two image keys, and the index of a caption in
// the localized text table.
struct TierLook {
    const char* rowBackground;
    const char* difficultyLabel;
    std::size_t dropCaption;
};

// Gives null for a tier outside 1 to 3, which callers use to leave the mode out. The table is
// static, so the pointer stays valid after the call.
const TierLook* tierLook(int tier)
{
    static const TierLook looks[] = {{"img8425", "img8428", vi::kDropCaptionEasy},
                                     {"img8426", "img8429", vi::kDropCaptionNormal},
                                     {"img8427", "img8430", vi::kDropCaptionHard}};
    return tier >= 1 && tier <= 3 ? &looks[tier - 1] : nullptr;
}

// Can return null when the label could not be made, so each caller tests the result before placing
// it.
cocos2d::Label* label(const std::string& text, float size, const cocos2d::Color4B& colour)
{
    cocos2d::Label* l = ui::createGameLabel(text, size);
    if (l)
        l->setTextColor(colour);
    return l;
}

// Icon and amount side by side, 7 points apart, centred on x.
void centerHorizontalPair(cocos2d::Node* icon, cocos2d::Node* amount, float centreX, float y)
{
    // The positions worked out below are centres, so both nodes need a middle anchor first.
    if (icon)
        icon->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE);
    if (amount)
        amount->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE);
    // With one node missing the other is centred alone; with both missing nothing happens.
    if (!icon || !amount) {
        if (cocos2d::Node* only = icon ? icon : amount)
            only->setPosition(centreX, y);
        return;
    }
    // The content size ignores scale, so the drawn width is size times scale. An icon 31 wide and
    // an amount 40 wide around x = -186 make a pair of 78: left is -225, the icon's centre -209.5
    // and the amount's centre -167.
    const float wa = icon->getContentSize().width * std::abs(icon->getScaleX());
    const float wb = amount->getContentSize().width * std::abs(amount->getScaleX());
    const float left = centreX - (wa + 7 + wb) / 2;
    icon->setPosition(left + wa / 2, y);
    amount->setPosition(left + wa + 7 + wb / 2, y);
}

// The stage of that id in a map reply, or null.
const network::AdventureMapStage* stageIn(const network::AdventureMapDetail& detail, int32_t stageId)
{
    // The result points into the reply itself, so it must be copied before the reply goes away.
    for (const network::AdventureMapStage& stage : detail.stages)
        if (stage.stageId == stageId)
            return &stage;
    return nullptr;
}



} // namespace

// Exact, case-sensitive match. An unknown mode gives 0, for which tierLook has no entry, so such a
// mode gets no row.
int difficultyTier(const std::string& mode)
{
    if (mode == "easy")
        return 1;
    if (mode == "normal")
        return 2;
    if (mode == "hard")
        return 3;
    return 0;
}

// First-clear rewards are added after the normal ones only while the mode is still uncleared, so
// this has to be worked out before the battle changes that state.
std::vector<AdventureStageReward> battleRewards(const AdventureStageMode& mode)
{
    std::vector<AdventureStageReward> rewards = mode.clearRewards;
    if (!mode.isCleared)
        rewards.insert(rewards.end(), mode.firstClearRewards.begin(), mode.firstClearRewards.end());
    return rewards;
}

::AssetUpdateDialog::Content attemptPurchaseContent(const network::AdventureMapStage& stage)
{
    ::AssetUpdateDialog::Content content;
    content.title = localVi[vi::kAttemptPurchaseTitle];
    // The order of the values must match the placeholders of the localized message: cost, attempts
    // per purchase, purchases left, daily limit. Purchases left may be shown as 0; the other three
    // are raised to at least 1.
    content.message = formatBounded(
        1024, localVi[vi::kAttemptPurchaseMessage], std::max(1, stage.attemptPurchaseDiamondCost),
        std::max(1, stage.attemptsPerPurchase), std::max(0, stage.dailyAttemptPurchasesRemaining),
        std::max(1, stage.dailyAttemptPurchaseLimit));
    content.actionText = localVi[vi::kAgree];
    content.cancelText = localVi[vi::kCancel];
    content.gameConfirmationStyle = true;
    content.defaultCaptionAssets = true;
    return content;
}

// Adds up repeated entries of one type and counts a negative quantity as 0: 100, -5 and 50 give
// 150. A type that doesn't occur gives 0.
int64_t rewardQuantity(const std::vector<AdventureStageReward>& rewards, const std::string& rewardType)
{
    int64_t sum = 0;
    for (const AdventureStageReward& reward : rewards)
        if (reward.rewardType == rewardType)
            sum += std::max<int64_t>(0, reward.quantity);
    return sum;
}

// Returns null on failure. The dialog is autoreleased, so the caller has to add it to a parent or
// retain it.
StageChallengeDialog* StageChallengeDialog::create(const network::AdventureMapStage& stage, int mapId,
                                                   const std::string& mapName,
                                                   const network::CharacterProfile& profile)
{
    auto* dialog = new (std::nothrow) StageChallengeDialog();
    if (!dialog || !dialog->initWith(stage, mapId, mapName, profile)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

StageChallengeDialog::~StageChallengeDialog() = default;

// The data is stored before anything is built because the title, stamina and attempt texts read
// it. The frame comes before the rows, which need the scroll content it creates. The close
// callback is not set here but in present.
bool StageChallengeDialog::initWith(const network::AdventureMapStage& stage, int mapId, const std::string& mapName,
                                    const network::CharacterProfile& profile)
{
    if (!cocos2d::Node::init())
        return false;
    _stage = stage;
    _mapId = mapId;
    _mapName = mapName;
    _profile = profile;
    buildDialog();
    renderDifficultyRows();
    return true;
}

cocos2d::Texture2D* StageChallengeDialog::loadTexture(const std::string& path) const
{
    return adventure::loadTexture(path, kOrder);
}

cocos2d::Sprite* StageChallengeDialog::createSprite(const std::string& path) const
{
    return adventure::createSprite(path, kOrder);
}

// Adds nothing when the image can't be made into a menu item. A null parent means the panel, and
// the position is in the parent's coordinates.
void StageChallengeDialog::createImageButton(const std::string& imagePath, float width,
                                             const cocos2d::Vec2& position, std::function<void()> callback,
                                             cocos2d::Node* parent, const std::string& name)
{
    cocos2d::MenuItemSprite* item = makeImageMenuItem(loadTexture(imagePath), cocos2d::Color3B(220, 240, 255));
    if (!item)
        return;
    ui::fitWidth(item, width);
    item->setPosition(position);
    item->setName(name);
    setClickAction(item, std::move(callback));
    addInMenu(item, parent ? parent : _panel, 10);
}

// The stage's own name wins. Otherwise the map name, or a localized fallback, is followed by the
// stage order in at least two digits, so order 3 on a map called "X" reads "X 03".
std::string StageChallengeDialog::titleText() const
{
    if (!_stage.stageName.empty())
        return _stage.stageName;
    const std::string prefix = _mapName.empty() ? std::string(localVi[vi::kStageTitleFallback]) : _mapName;
    return formatBounded(63, "%s %02d", prefix, _stage.stageOrder);
}

// Covers the enabled modes only. Costs of 6, 8 and 10 read "6-10"; three costs of 6 read just "6".
std::string StageChallengeDialog::staminaText() const
{
    int32_t lowest = 0;
    int32_t highest = 0;
    for (const AdventureStageMode& mode : _stage.modes) {
        if (!mode.isEnabled)
            continue;
        const int32_t c = std::max(0, mode.staminaCost);
        if (lowest == 0 || c < lowest)
            lowest = c;
        highest = std::max(highest, c);
    }
    // Reached with both at 0 when no mode is enabled or none has a positive cost; a usual cost is
    // shown then, 12 for an elite stage and 6 otherwise.
    if (lowest == 0 && highest == 0)
        lowest = highest = _stage.isElite ? 12 : 6;
    std::string text = std::string(localVi[vi::kStaminaCostPrefix]) + std::to_string(lowest);
    if (lowest < highest)
        text += "-" + std::to_string(highest);
    return text;
}

// Negative attempts are shown as 0 and the daily limit as at least 1.
std::string StageChallengeDialog::attemptsText() const
{
    return formatBounded(95, localVi[vi::kStageAttemptsFormat], std::max(0, _stage.dailyAttemptsRemaining),
                         std::max(1, _stage.dailyAttemptLimit));
}

// The smaller of the profile's sweep limit, taken as at least 1, and the attempts left: a limit of
// 10 with 3 left gives 3. With none left it gives 0, which handleSweep answers with the purchase
// offer.
int StageChallengeDialog::multiSweepCount() const
{
    return std::min(std::max(1, _profile.adventureSweepLimit), std::max(0, _stage.dailyAttemptsRemaining));
}

// Turns the stage's modes into what the rows draw, in the order the stage lists them and not
// sorted by tier. Disabled modes and those of unknown difficulty are skipped, so the result can be
// empty.
std::vector<DifficultyConfig> StageChallengeDialog::difficultyConfigs() const
{
    std::vector<DifficultyConfig> configs;
    for (const AdventureStageMode& mode : _stage.modes) {
        const int tier = difficultyTier(mode.mode);
        const TierLook* look = tierLook(tier);
        if (!mode.isEnabled || !look)
            continue;
        DifficultyConfig config;
        config.tier = tier;
        config.rowBackground = look->rowBackground;
        config.difficultyLabel = look->difficultyLabel;
        config.cleared = mode.isCleared;
        config.bestStars = mode.bestStars;
        config.experience = rewardQuantity(mode.clearRewards, "CharExp");
        config.coins = rewardQuantity(mode.clearRewards, "Coin");
        config.dropCaption = localVi[look->dropCaption];
        // Experience and coins already have their own amounts in the row, so the strip takes only
        // items and pets, and only those with a positive template id.
        for (const AdventureStageReward& reward : mode.clearRewards)
            if ((reward.rewardType == "Item" || reward.rewardType == "Pet") && reward.templateId > 0)
                config.drops.push_back(reward);
        configs.push_back(std::move(config));
    }
    return configs;
}

// Builds the frame from nothing, both at creation and on each stage refresh. It removes every
// child, including an open reward grid or purchase confirmation, so anything meant to stay visible
// has to be added after it.
void StageChallengeDialog::buildDialog()
{
    // Everything goes; the references to what went are dropped first.
    _rewardDialog = nullptr;
    _waitingOverlay = nullptr;
    // Only the dialog's own reference goes; a reply still under way holds its own copy of the
    // gate. The failsafe timer below runs on the dialog and not on a child, so removing the
    // children would not stop it.
    _responseGate.reset();
    unschedule(kFailsafeKey);
    removeAllChildren();
    _backdrop = nullptr;
    _panel = nullptr;
    _rowsScroll = nullptr;
    _rowsContent = nullptr;

    const ui::ViewportLayout viewport = ui::currentViewport();
    const cocos2d::Rect& visible = viewport.visible;
    const cocos2d::Rect& safe = viewport.safe;

    _backdrop = createBackdrop(visible.size, cocos2d::Color3B(6, 14, 24), 170);
    _backdrop->setPosition(visible.origin);
    addChild(_backdrop, 0);

    // The 780 by 520 panel is fitted into 98% of the safe area and enlarged by at most 1.05. A
    // safe area of 800 by 480 gives min(1.05, 1.005, 0.905), so the height decides. The 0.1 floors
    // keep the scale above zero for an empty area.
    const float fit = std::min({1.05f, std::max(0.1f, 0.98f * safe.size.width) / 780.f,
                                std::max(0.1f, 0.98f * safe.size.height) / 520.f});
    _panelScale = fit * 1.082118f;
    // The panel's origin lies at its centre, so the positions of its children below are offsets
    // from the middle, negative to the left and downwards.
    _panel = cocos2d::Node::create();
    _panel->setPosition(safe.getMidX(), safe.getMidY() - 10);
    _panel->setScale(_panelScale);
    addChild(_panel, 1);

    if (auto* background = createSprite(imagePath("img8446"))) {
        ui::stretch(background, 780, 520);
        _panel->addChild(background, 1);
    }
    createImageButton(imagePath("img1356"), 66, cocos2d::Vec2(377, 242), [this] { dismiss(false); }, _panel,
                      "stage-close");
    createImageButton(imagePath("img8437"), 90, cocos2d::Vec2(-308, 200), [this] { handleSecretBook(); }, _panel,
                      "stage-tip");

    if (auto* title = label(titleText(), 27, cocos2d::Color4B(250, 230, 185, 255))) {
        title->enableOutline(cocos2d::Color4B(65, 38, 22, 210), 1);
        title->setPosition(0, 220);
        title->setName("stage-title");
        _panel->addChild(title, 5);
    }
    cocos2d::Label* stamina = label(staminaText(), 27, cocos2d::Color4B(255, 235, 175, 255));
    if (stamina) {
        stamina->enableOutline(cocos2d::Color4B(70, 45, 25, 255), 1);
        stamina->setPosition(-113, 177);
        stamina->setName("stage-stamina");
        _panel->addChild(stamina, 5);
    }
    if (auto* icon = createSprite(imagePath("img9405"))) {
        ui::stretch(icon, 31, 31);
        // The stamina text is centred on -113, so half its width leads to its right edge, and the
        // icon starts 3 points after it. The fallback of -14.5 is the edge of a text 197 wide.
        const float right = stamina ? -113 + stamina->getContentSize().width / 2 : -14.5f;
        const float iconWidth = icon->getContentSize().width * icon->getScaleX();
        icon->setPosition(right + 3 + iconWidth / 2, 177);
        _panel->addChild(icon, 5);
    }
    if (auto* attempts = label(attemptsText(), 27, cocos2d::Color4B(255, 245, 225, 255))) {
        attempts->enableOutline(cocos2d::Color4B(70, 45, 25, 255), 1);
        attempts->setPosition(215, 177);
        attempts->setName("stage-attempts");
        _panel->addChild(attempts, 5);
    }

    // At 368 high the list holds three rows, which need 356, without scrolling.
    _rowsScroll = cocos2d::ui::ScrollView::create();
    _rowsScroll->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
    _rowsScroll->setContentSize(cocos2d::Size(748, 368));
    _rowsScroll->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE);
    _rowsScroll->setPosition(cocos2d::Vec2(0, -54));
    _rowsScroll->setScrollBarEnabled(false);
    _panel->addChild(_rowsScroll, 4);
    // One holder for all rows, so that renderDifficultyRows can empty and refill it without
    // touching the scroll view or the rest of the panel.
    _rowsContent = cocos2d::Node::create();
    _rowsScroll->addChild(_rowsContent);
}

// Can be run by itself to redraw the rows from the present stage and profile; the title, stamina
// and attempts are left as they were.
void StageChallengeDialog::renderDifficultyRows()
{
    if (!_rowsContent || !_rowsScroll)
        return;
    _rowsContent->removeAllChildren();
    const std::vector<DifficultyConfig> configs = difficultyConfigs();
    const int n = static_cast<int>(configs.size());
    const cocos2d::Size scrollSize = _rowsScroll->getContentSize();
    // Three rows need 3 * 112 + 2 * 8 + 4 = 356, so the inner height stays at the view's 368; four
    // need 476 and the list scrolls.
    const float contentHeight = n > 0 ? kRowHeight * n + kRowGap * (n - 1) + 4 : scrollSize.height;
    const float innerHeight = std::max(scrollSize.height, contentHeight);
    _rowsScroll->setInnerContainerSize(cocos2d::Size(scrollSize.width, innerHeight));
    // The holder sits at the top centre of the inner area, so rows hang down from it at negative
    // y, starting at the top even when they don't fill the view.
    _rowsContent->setPosition(scrollSize.width / 2, innerHeight);
    if (n == 0) {
        if (auto* none = label(localVi[vi::kStageNoDifficulty], 24, cocos2d::Color4B(245, 235, 215, 255))) {
            none->setPosition(0, -innerHeight / 2);
            none->setName("stage-no-difficulty");
            _rowsContent->addChild(none, 3);
        }
        return;
    }
    for (int i = 0; i < n; ++i)
        renderRow(configs[i], i);
}

// Row centres lie at -58, -178, -298 and so on. The first is half a row, 56, plus a 2 point margin
// below the top; the same margin is left under the last row.
void StageChallengeDialog::renderRow(const DifficultyConfig& config, int index)
{
    auto* row = cocos2d::Node::create();
    row->setName("stage-row-" + std::to_string(index));
    row->setPosition(0, -58 - (kRowHeight + kRowGap) * index);
    _rowsContent->addChild(row, 1);

    if (auto* background = createSprite(imagePath(config.rowBackground))) {
        ui::stretch(background, 738, 112);
        background->setName("row-background");
        row->addChild(background, 1);
    }
    // The full badge needs three stars. A mode cleared with one or two still gets the open badge,
    // although its sweep button is shown.
    const bool threeStars = config.cleared && config.bestStars > 2;
    if (auto* badge = createSprite(imagePath(threeStars ? "img8438" : "img8439"))) {
        ui::stretch(badge, 42, 42);
        badge->setPosition(-312, 16);
        badge->setName(threeStars ? "badge-cleared" : "badge-open");
        row->addChild(badge, 3);
    }
    if (auto* difficulty = createSprite(imagePath(config.difficultyLabel))) {
        ui::fitHeight(difficulty, 27);
        difficulty->setPosition(-312, -23);
        row->addChild(difficulty, 3);
    }
    if (auto* caption = label(config.dropCaption, 18, cocos2d::Color4B(35, 27, 22, 255))) {
        caption->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
        caption->setPosition(-257, -23);
        row->addChild(caption, 3);
    }

    // An icon (fitted by `fit`, at its z) and its amount, side by side around x.
    auto addAmount = [&](const char* key, const std::function<void(cocos2d::Node*)>& fit, int iconZ, int64_t value,
                         const char* name, float x) {
        cocos2d::Sprite* icon = createSprite(imagePath(key));
        if (icon) {
            fit(icon);
            row->addChild(icon, iconZ);
        }
        cocos2d::Label* amount = ui::createGameLabel(std::to_string(value), 24);
        if (amount) {
            amount->setName(name);
            row->addChild(amount, 3);
        }
        // Comes after the icon has been fitted, since the pair is measured with the scale each
        // node has by then.
        centerHorizontalPair(icon, amount, x, 26);
    };
    addAmount("img8002", [](cocos2d::Node* n) { ui::fitHeight(n, 31); }, 2, config.experience, "row-experience",
              -186);
    addAmount("img9408", [](cocos2d::Node* n) { ui::stretch(n, 32, 32); }, 3, config.coins, "row-coins",
              -36);

    const int m = static_cast<int>(config.drops.size());
    auto* strip = cocos2d::ui::ScrollView::create();
    strip->setName("row-drops");
    strip->setDirection(cocos2d::ui::ScrollView::Direction::HORIZONTAL);
    strip->setContentSize(cocos2d::Size(kStripWidth, kStripHeight));
    strip->setPosition(cocos2d::Vec2(-96, -51));
    strip->setScrollBarEnabled(false);
    strip->setTouchEnabled(true);
    // With one drop or none there is nothing to scroll to, so the strip doesn't bounce.
    strip->setBounceEnabled(m > 1);
    // The last cell has no gap after it, hence the 8 taken off: three drops need 60 * 3 - 8 = 172.
    // The inner width never falls below the strip's own 165.
    strip->setInnerContainerSize(cocos2d::Size(std::max(kStripWidth, kDropPitch * m - 8), kStripHeight));
    row->addChild(strip, 3);
    for (int j = 0; j < m; ++j) {
        const AdventureStageReward& drop = config.drops[j];
        ui::CollectionSlotData data;
        data.templateId = drop.templateId;
        data.itemType = drop.itemType;
        data.petId = drop.petId;
        data.rankId = drop.rankId;
        data.isPet = drop.rewardType == "Pet";
        // Pet drops are displayed as level 1; for items the slot data keeps its default level.
        if (data.isPet)
            data.level = 1;
        // Half a cell, 26, in from the left and then one pitch for each drop: 26, 86, 146.
        const cocos2d::Vec2 centre(26 + kDropPitch * j, 30);
        ui::addCollectionSlotVisual(strip->getInnerContainer(), data, kDropSize, centre,
                                    [this](const std::string& path) { return createSprite(path); }, 1);
        ui::bindRewardInfo(strip->getInnerContainer(), this, kDropSize, centre, data, "");
    }

    // The buttons keep the tier by value, because the config belongs to a list that is gone once
    // the rows are drawn. The tap looks the mode up again in the stage held at that time.
    const int tier = config.tier;
    createImageButton(imagePath("img8435"), 86, cocos2d::Vec2(314, 0), [this, tier] { handleAttack(tier); }, row,
                      "row-attack");
    // The same condition that handleSweep checks again on the tap: cleared, with at least one
    // star.
    if (config.cleared && config.bestStars > 0) {
        createImageButton(imagePath("img8436"), 86, cocos2d::Vec2(220, 0), [this, tier] { handleSweep(tier, 1); },
                          row, "row-sweep");
        if (std::max(1, _profile.adventureSweepLimit) > 1) {
            // This count is only what the button shows; the tap works it out afresh. It can be 0,
            // and the button then leads to the purchase offer.
            const int count = multiSweepCount();
            cocos2d::MenuItemSprite* item =
                makeImageMenuItem(loadTexture(imagePath("img8452")), cocos2d::Color3B(220, 240, 255));
            if (item) {
                // The normal and the pressed image each get a number of their own, since a node
                // can have only one parent and the count should stay visible while the button is
                // held.
                for (cocos2d::Node* image : {item->getNormalImage(), item->getSelectedImage()}) {
                    const std::string digits = std::to_string(count);
                    ui::KernalNumber* number = ui::KernalNumber::create("/assets/kernal/digit10.bin", digits, 26);
                    if (!image || !number)
                        continue;
                    const cocos2d::Size size = image->getContentSize();
                    number->setName("multi-sweep-count");
                    number->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
                    // Places are fractions of a 95 unit wide image, so they hold at any texture
                    // size. One digit starts at 43/95 and longer numbers further left at 37/95: 86
                    // and 74 on an image 190 wide.
                    number->setPosition(size.width * (digits.size() == 1 ? 43.f : 37.f) / 95.f,
                                        size.height * 33.f / 95.f);
                    image->addChild(number, 3);
                }
                ui::fitWidth(item, 86);
                item->setPosition(126, 0);
                item->setName("row-multi-sweep");
                setClickAction(item, [this, tier] { handleSweep(tier, multiSweepCount()); });
                addInMenu(item, row, 10);
            }
        }
    }
}

// Each opening starts with no change to report and a fresh callback. The backdrop's touch is
// switched on again because dismiss switches it off.
void StageChallengeDialog::present(std::function<void(bool)> onClosed)
{
    _onClosed = std::move(onClosed);
    _refreshNeeded = false;
    setVisible(true);
    if (_backdrop)
        _backdrop->setTouchEnabled(true);
    if (_panel) {
        // Stops a closing animation that may still be running; otherwise its last step would close
        // the dialog just opened.
        _panel->stopAllActions();
        _panel->setScale(_panelScale * 0.88f);
        _panel->runAction(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.2f, _panelScale)));
    }
}

// Does nothing while an attack or sweep waits for its answer. With immediately set, or without a
// panel, the close callback runs before this returns; otherwise it runs after the 0.15 second
// shrink.
void StageChallengeDialog::dismiss(bool immediately)
{
    if (_actionInFlight)
        return;
    if (_backdrop)
        _backdrop->setTouchEnabled(false);
    if (immediately || !_panel) {
        if (_panel)
            _panel->stopAllActions();
        finishClose();
        return;
    }
    // A second tap replaces the first closing sequence instead of adding another, so finishClose
    // is reached once.
    _panel->stopAllActions();
    _panel->runAction(cocos2d::Sequence::create(
        cocos2d::EaseBackIn::create(cocos2d::ScaleTo::create(0.15f, _panelScale * 0.82f)),
        cocos2d::CallFunc::create([this] { finishClose(); }), nullptr));
}

// Hides the dialog but doesn't remove it; that is left to the owner.
void StageChallengeDialog::finishClose()
{
    setVisible(false);
    // The callback is moved out and the member emptied before the call, so that a callback which
    // presents the dialog again can set a new one, and a repeated close doesn't report twice.
    // Nothing of the dialog is touched after the call.
    std::function<void(bool)> onClosed = std::move(_onClosed);
    _onClosed = nullptr;
    if (onClosed)
        onClosed(_refreshNeeded);
}

// A rebuild would tear down the waiting overlay and its gate, so during a request the new stage is
// only parked. Several in a row overwrite each other and the last one counts.
void StageChallengeDialog::setStage(const network::AdventureMapStage& stage, int mapId, const std::string& mapName,
                                    const network::CharacterProfile& profile)
{
    if (_actionInFlight || _purchaseInFlight) {
        _pendingStage = stage;
        _pendingMapId = mapId;
        _pendingMapName = mapName;
        _pendingProfile = profile;
        _pendingRefresh = true;
        return;
    }
    // What is applied now is newer than anything parked, so the parked stage is dropped.
    _pendingRefresh = false;
    applyStageRefresh(stage, mapId, mapName, profile);
}

// Rebuilds unconditionally; setStage and applyDeferredStageRefresh make sure that no request is in
// flight first.
void StageChallengeDialog::applyStageRefresh(const network::AdventureMapStage& stage, int mapId,
                                             const std::string& mapName, const network::CharacterProfile& profile)
{
    _stage = stage;
    _mapId = mapId;
    _mapName = mapName;
    _profile = profile;
    buildDialog();
    renderDifficultyRows();
}

// Called after an in-flight flag has been cleared. It does nothing if no stage is parked or if the
// other kind of request is still running.
void StageChallengeDialog::applyDeferredStageRefresh()
{
    if (!_pendingRefresh || _actionInFlight || _purchaseInFlight)
        return;
    _pendingRefresh = false;
    // Copies: the refresh overwrites the members they come from.
    const network::AdventureMapStage stage = _pendingStage;
    const std::string mapName = _pendingMapName;
    const network::CharacterProfile profile = _pendingProfile;
    applyStageRefresh(stage, _pendingMapId, mapName, profile);
}

// The first enabled mode of that tier, or null. The pointer leads into _stage and is void once the
// stage is replaced, so callers copy what they need before sending a request.
const AdventureStageMode* StageChallengeDialog::modeOfTier(int tier) const
{
    for (const AdventureStageMode& mode : _stage.modes)
        if (mode.isEnabled && difficultyTier(mode.mode) == tier)
            return &mode;
    return nullptr;
}

void StageChallengeDialog::toast(const std::string& text, float seconds, float yOffset, int kind)
{
    ui::GameNotification::show(this, text, ui::GameNotification::Options(kind, seconds, yOffset));
}

// For replies that carry no profile of their own, such as a sweep's, and for the return from a
// battle.
void StageChallengeDialog::takeSessionProfile()
{
    _profile = network::GameApiClient::instance().session().profile;
}

// A shortage of some resource is offered as a purchase prompt, and no toast follows. Any other
// error shows its own message, or the fallback when that is empty.
void StageChallengeDialog::failWith(const network::ApiError& error, const std::string& fallback)
{
    // Runs if the prompt hands back a new profile; the owner must then learn on close that
    // something changed.
    const bool prompted = ui::handleInsufficientResource(this, error, [this](const network::CharacterProfile& p) {
        _profile = p;
        _refreshNeeded = true;
    });
    if (prompted)
        return;
    const std::string text = error.displayMessage();
    toast(text.empty() ? fallback : text, 2.5f, -20);
}

// Checks in order: no request running, attempts left, a mode with valid ids, a ready team. Without
// attempts the tap turns into the purchase offer, and nothing is sent until all checks pass.
void StageChallengeDialog::handleAttack(int tier)
{
    if (_actionInFlight)
        return;
    if (_stage.dailyAttemptsRemaining <= 0) {
        showAttemptPurchase();
        return;
    }
    const AdventureStageMode* found = modeOfTier(tier);
    if (!found || found->stageModeId <= 0 || _mapId <= 0) {
        toast(localVi[vi::kModeNoBattleData], 2.f, -20);
        return;
    }
    if (!battle::requireReadyBattleTeam(_profile, this))
        return;
    // A copy, because a stage refresh before the reply would leave the pointer dangling.
    const AdventureStageMode mode = *found;
    _actionInFlight = true;
    showSweepWaiting();
    // Has to follow showSweepWaiting, which creates the gate. The reply keeps its own reference,
    // since the member is cleared with the overlay.
    std::shared_ptr<animation::AnimationResponseGate> gate = _responseGate;
    const std::vector<AdventureStageReward> rewards = battleRewards(mode);
    const int mapId = _mapId;
    const int stageId = _stage.stageId;
    // The reply uses the bare pointer and may arrive after the dialog has left the scene. The
    // matching release is the last step of the gated handler, whether or not the dialog is still
    // running.
    retain();
    network::GameApiClient::instance().startAdventureBattle(
        _profile.accountId, mapId, stageId, mode.stageModeId,
        [this, gate, rewards, mapId, stageId, mode](bool ok, const network::BattleRoom& room,
                                                   const network::ApiError& error) {
            gate->finishAfterResponse([this, ok, room, error, rewards, mapId, stageId, mode] {
                if (isRunning()) {
                    // The flag goes down first, because the deferred refresh returns at once while
                    // it is up.
                    _actionInFlight = false;
                    clearSweepWaiting();
                    applyDeferredStageRefresh();
                    if (ok) {
                        _refreshNeeded = true;
                        // The battle's way back keeps the dialog alive until it has run or gone.
                        retain();
                        std::shared_ptr<StageChallengeDialog> keep(this, [](StageChallengeDialog* d) { d->release(); });
                        auto* loading = battle::BattleLoadingScene::create(
                            room, _profile, mapId, stageId, mode.stageModeId, rewards,
                            [keep] { keep->refreshAfterBattle(); }, false);
                        if (loading)
                            cocos2d::Director::getInstance()->pushScene(cocos2d::TransitionFade::create(
                                0.2f, loading, cocos2d::Color3B(6, 14, 24)));
                    } else {
                        // The error is shown after the deferred refresh, which could remove what
                        // was added to the dialog before it.
                        failWith(error, error.displayMessage());
                    }
                }
                release();
            });
        });
}

// Runs on the way back from a battle. It takes the session's profile and asks for the map again,
// as attempts, stars and the cleared state may have changed.
void StageChallengeDialog::refreshAfterBattle()
{
    takeSessionProfile();
    retain();
    const int stageId = _stage.stageId;
    network::GameApiClient::instance().getAdventureMap(
        _profile.accountId, _mapId,
        [this, stageId](bool ok, const network::AdventureMapDetail& detail, const network::ApiError&) {
            // If the request fails or the stage is not in the reply, the old data stays as it is.
            const network::AdventureMapStage* stage = ok ? stageIn(detail, stageId) : nullptr;
            if (isRunning() && stage) {
                // A hidden dialog only stores the new stage and isn't rebuilt.
                if (isVisible())
                    setStage(*stage, _mapId, detail.mapName, _profile);
                else
                    _stage = *stage;
            }
            release();
        });
}

// A count of 0 comes from the multi-sweep button when no attempts are left. A successful sweep
// makes two requests, the sweep and then the map, under one waiting overlay.
void StageChallengeDialog::handleSweep(int tier, int count)
{
    if (_actionInFlight)
        return;
    if (count <= 0) {
        showAttemptPurchase();
        return;
    }
    const AdventureStageMode* found = modeOfTier(tier);
    if (!found || found->stageModeId < 1 || !found->isCleared || found->bestStars < 1) {
        toast(localVi[vi::kSweepNeedsClear], 2.f, -20);
        return;
    }
    // Only the id is kept, since the found mode may be gone by the time the reply arrives.
    const int32_t modeId = found->stageModeId;
    _actionInFlight = true;
    showSweepWaiting();
    std::shared_ptr<animation::AnimationResponseGate> gate = _responseGate;
    // One retain covers both requests, so each way out of the nested replies has exactly one
    // release.
    retain();
    network::GameApiClient::instance().sweepAdventureStage(
        _profile.accountId, _mapId, _stage.stageId, modeId, count,
        [this, gate](bool ok, bool victory, int32_t, const std::vector<network::AdventureBattleReward>& rewards,
                     const network::ApiError& error) {
            if (!isRunning()) {
                release();
                return;
            }
            // A reply that is ok but without victory counts as a failure and takes the path
            // further down.
            if (ok && victory) {
                _refreshNeeded = true;
                takeSessionProfile();
                network::GameApiClient::instance().getAdventureMap(
                    _profile.accountId, _mapId,
                    [this, gate, rewards](bool mapOk, const network::AdventureMapDetail& detail,
                                          const network::ApiError&) {
                        if (!isRunning()) {
                            release();
                            return;
                        }
                        // The gate gets its answer only here, once the map is in as well, so the
                        // overlay stays up across both requests.
                        gate->finishAfterResponse([this, mapOk, detail, rewards] {
                            if (isRunning()) {
                                _actionInFlight = false;
                                clearSweepWaiting();
                                // The order matters: the parked stage first, then the newer one
                                // from the map, and the reward grid last, because a rebuild
                                // removes all children. If the map request failed, the rewards
                                // still appear over the old stage.
                                applyDeferredStageRefresh();
                                if (const auto* stage = mapOk ? stageIn(detail, _stage.stageId) : nullptr)
                                    setStage(*stage, detail.mapId, detail.mapName, _profile);
                                showSweepRewardDialog(rewards);
                            }
                            release();
                        });
                    });
                return;
            }
            gate->finishAfterResponse([this, error] {
                if (isRunning()) {
                    _actionInFlight = false;
                    clearSweepWaiting();
                    applyDeferredStageRefresh();
                    // For this code the profile is taken from the session and the rows are
                    // redrawn, as the multi-sweep button depends on the profile's limit. The error
                    // message is still shown afterwards.
                    if (error.code == "MUTATION_EXPIRED_RESYNCED") {
                        takeSessionProfile();
                        _refreshNeeded = true;
                        renderDifficultyRows();
                    }
                    failWith(error, localVi[vi::kSweepFailed]);
                }
                release();
            });
        },
        "");
}

// The confirmation is found by its name, so a second tap can't stack another one, and none opens
// while a purchase is running.
void StageChallengeDialog::showAttemptPurchase()
{
    if (_purchaseInFlight || getChildByName(kAttemptPurchaseName))
        return;
    ::AssetUpdateDialog* confirm = ::AssetUpdateDialog::create(
        attemptPurchaseContent(_stage),
        [this] {
            removeChildByName(kAttemptPurchaseName);
            if (_purchaseInFlight)
                return;
            // Kept apart from _actionInFlight; either flag makes setStage park a new stage.
            _purchaseInFlight = true;
            showSweepWaiting();
            // Held through the purchase and the map request that follows it; each path ends in one
            // release.
            retain();
            network::GameApiClient::instance().purchaseAdventureAttempts(
                _profile.accountId, _mapId, _stage.stageId,
                [this](bool ok, const network::CharacterProfile& profile, const network::ApiError& error) {
                    if (!isRunning()) {
                        release();
                        return;
                    }
                    _purchaseInFlight = false;
                    clearSweepWaiting();
                    applyDeferredStageRefresh();
                    if (!ok) {
                        toast(error.displayMessage(), 2.6f, 0);
                        release();
                        return;
                    }
                    // Set after the deferred refresh, which would otherwise put its older parked
                    // profile over the one the purchase returned.
                    _profile = profile;
                    _refreshNeeded = true;
                    network::GameApiClient::instance().getAdventureMap(
                        _profile.accountId, _mapId,
                        [this](bool mapOk, const network::AdventureMapDetail& detail,
                               const network::ApiError& mapError) {
                            if (isRunning()) {
                                // A failed map request doesn't undo the purchase: the profile is
                                // already updated, only the attempts shown stay old, and the error
                                // is reported.
                                if (mapOk) {
                                    if (const auto* stage = stageIn(detail, _stage.stageId))
                                        setStage(*stage, detail.mapId, detail.mapName, _profile);
                                } else {
                                    toast(mapError.displayMessage(), 2.6f, 0);
                                }
                            }
                            release();
                        });
                });
        },
        [this] { removeChildByName(kAttemptPurchaseName); });
    if (!confirm)
        return;
    confirm->setName(kAttemptPurchaseName);
    // The layers within the dialog are the waiting overlay at 2000, this confirmation at 2500 and
    // the reward grid at 3000.
    addChild(confirm, 2500);
}

// Used by attack, sweep and purchase alike. Any earlier overlay and gate are dropped first, so
// there is one of each at a time.
void StageChallengeDialog::showSweepWaiting()
{
    clearSweepWaiting();
    _responseGate = std::make_shared<animation::AnimationResponseGate>();
    std::shared_ptr<animation::AnimationResponseGate> gate = _responseGate;
    const ui::ViewportLayout viewport = ui::currentViewport();
    _waitingOverlay = cocos2d::Node::create();
    _waitingOverlay->setName("stage-waiting");
    _waitingOverlay->setPosition(viewport.visible.origin);
    addChild(_waitingOverlay, 2000);

    // Covers the visible area and swallows touches, so the buttons beneath can't be tapped during
    // the request.
    _waitingOverlay->addChild(createTouchSwallowingDim(viewport.visible.size, cocos2d::Color4B(3, 7, 18, 120)), 0);

    std::string error;
    animation::BinAnimationPlayer* player = createWaitingAnimation(
        kWaitingAnimationPath, cocos2d::Vec2(viewport.visible.size.width / 2, viewport.visible.size.height / 2),
        &error);
    // Without an animation nothing would ever report its end, so the gate is marked at once and
    // the answer shows as soon as it arrives.
    if (!player) {
        cocos2d::log("Adventure waiting animation unavailable: %s", error.c_str());
        gate->markAnimationFinished();
        return;
    }
    player->setCompletionCallback([this, gate] {
        // One action step later, so the last frame is drawn before the answer shows.
        runAction(cocos2d::CallFunc::create([gate] { gate->markAnimationFinished(); }));
    });
    _waitingOverlay->addChild(player, 1);
    // Opens the gate even if the animation never completes, so an answer can't be held back for
    // good. It captures this request's gate and thus can't open a later one's. The key lets
    // clearSweepWaiting cancel it.
    scheduleOnce([gate](float) { gate->markAnimationFinished(); }, kFailsafeSeconds, kFailsafeKey);
}

// Can be called with nothing showing. A handler still waiting on the gate isn't lost, because it
// holds its own reference.
void StageChallengeDialog::clearSweepWaiting()
{
    unschedule(kFailsafeKey);
    if (_waitingOverlay)
        _waitingOverlay->removeFromParent();
    _waitingOverlay = nullptr;
    _responseGate.reset();
}

// With grid 1 replaced by grid 2 the serial is 2; a late close of grid 1 compares 1 with 2 and
// leaves the pointer to grid 2 alone.
void StageChallengeDialog::showSweepRewardDialog(const std::vector<network::AdventureBattleReward>& rewards)
{
    closeSweepRewardDialog();
    // The grid's close forgets it only while it is still the open one.
    const uint64_t serial = ++_rewardSerial;
    SweepRewardDialog* grid = SweepRewardDialog::create(
        rewards,
        [this, serial] {
            if (serial == _rewardSerial)
                _rewardDialog = nullptr;
        },
        true, "");
    if (!grid)
        return;
    _rewardDialog = grid;
    addChild(grid, 3000);
}

// The member is cleared before the dismissal, so the grid's close callback finds nothing left to
// forget.
void StageChallengeDialog::closeSweepRewardDialog()
{
    SweepRewardDialog* grid = _rewardDialog;
    _rewardDialog = nullptr;
    if (grid)
        grid->dismiss(true);
}

void StageChallengeDialog::handleSecretBook()
{
    toast(localVi[vi::kStageBattleTip], 2.5f, -20, 1);
}

} // namespace qarn::adventure
