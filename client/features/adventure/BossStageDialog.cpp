/*
 * Shows up to three boss stages of an adventure map as cards and runs the attack, sweep and
 * attempt purchase started from them. The dialog works on its own copies of the profile and the
 * playable stages; a reloaded map replaces the stage list and the cards are rebuilt from it.
 * Server calls retain the dialog until their callbacks finish, and those check for a parent before
 * touching the interface. The panel gets its final scale in present, so that must follow creation,
 * and closing ends in finish, which tells the owner whether its data needs reloading.
 */
#include "BossStageDialog.h"

#include <algorithm>
#include <new>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "2d/CCTransition.h"
#include "AdventureDrawing.h"
#include "StageChallengeDialog.h"
#include "SweepRewardDialog.h"
#include "animation/BinAnimationPlayer.h"
#include "animation/CharacterRigPresentation.h"
#include "animation/LegacyRigLoader.h"
#include "animation/PetRigName.h"
#include "assets/AssetPaths.h"
#include "assets/BootstrapAssetManager.h"
#include "assets/MaterializedAsset.h"
#include "assets/RemoteAssetManager.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerTouch.h"
#include "battle/BattleEntryGuard.h"
#include "battle/BattleLoadingScene.h"
#include "cocostudio/CCArmature.h"
#include "core/PlayerDataStore.h"
#include "items/RewardIdentifiers.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"
#include "ui/AssetUpdateDialog.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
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
using network::AdventureMapStage;
using network::AdventureStageMode;
using network::AdventureStageReward;

constexpr StoreOrder kOrder = StoreOrder::ShippedFirst;
constexpr float kStripWidth = 226.f;
constexpr float kStripHeight = 53.f;
constexpr float kDropSize = 49.f;
// One slot of 49 plus a gap of 6. buildCard takes that 6 off again after the last slot, so the two
// values belong together.
constexpr float kDropPitch = 55.f;

cocos2d::Label* outlined(const std::string& text, float size, const cocos2d::Color4B& colour,
                         const cocos2d::Color4B& outline, int width)
{
    cocos2d::Label* l = ui::createGameLabel(text, size);
    if (!l)
        return nullptr;
    l->setTextColor(colour);
    l->enableOutline(outline, width);
    return l;
}

// Negative values are shown as 0. With 35 of 100 the text is "35", the localized separator and
// "100".
std::string staminaValue(const network::CharacterProfile& profile)
{
    return std::to_string(std::max(0, profile.staminaCurrent)) + localVi[vi::kValueSeparator] +
           std::to_string(std::max(0, profile.staminaMax));
}

std::string rewardIconPath(const AdventureStageReward& reward)
{
    if (reward.iconId >= 1)
        return assets::iconAssetPath(reward.iconId);
    return ui::rewardItemIconPath("", reward.templateId, reward.itemType, reward.petId);
}


// Keeps the order of the input. Locked stages stay in the list, since only the id and the enabled
// flag are tested; they appear as cards with a disabled attack button.
std::vector<AdventureMapStage> playableBosses(const std::vector<AdventureMapStage>& stages)
{
    std::vector<AdventureMapStage> kept;
    for (const AdventureMapStage& stage : stages)
        if (stage.stageId > 0 && stage.isEnabled)
            kept.push_back(stage);
    return kept;
}

// Returns null without calling the loader when the preview has no asset path or no rig name can be
// taken from it. The card is then drawn without a boss figure.
cocostudio::Armature* createBossArmature(const network::AdventureStageMobPreview& mob, std::string* error)
{
    const std::string name = rigNameFromPath(mob.assetUrl);
    if (mob.assetUrl.empty() || name.empty())
        return nullptr;
    return animation::LegacyRigLoader::loadAsset(mob.assetUrl, name, error, false);
}

// The caption image centred on a state image of a button, fitted into 0.7 x 0.62 of it.
void addCaption(cocos2d::Node* image, cocos2d::Sprite* caption)
{
    if (!image || !caption)
        return;
    // This is the unstretched size of the image. The caption is its child and so shares the
    // stretch that createButton applied, which keeps the proportion right at the button's final
    // size.
    const cocos2d::Size size = image->getContentSize();
    ui::fitInside(caption, size.width * 0.7f, size.height * 0.62f);
    caption->setPosition(size.width / 2, size.height / 2);
    image->addChild(caption, 2);
}

} // namespace

std::string rigNameFromPath(const std::string& path) { return animation::petRigName(path); }

// Picks the enabled mode with a positive id and the lowest sortOrder; on a tie the earlier one
// stays. Orders 3, 1, 1 give the second mode. Returns null if none qualifies. The pointer leads
// into stage.modes, so it must not outlive the stage it was taken from.
const AdventureStageMode* primaryMode(const AdventureMapStage& stage)
{
    const AdventureStageMode* best = nullptr;
    for (const AdventureStageMode& mode : stage.modes)
        if (mode.isEnabled && mode.stageModeId > 0 && (!best || mode.sortOrder < best->sortOrder))
            best = &mode;
    return best;
}

// Daily attempts are left out on purpose of this test's result: a stage with none left keeps its
// attack button enabled, and the tap leads handleAttack to the purchase prompt.
bool bossAttackAllowed(const AdventureMapStage& stage)
{
    return stage.isEnabled && stage.isUnlocked && primaryMode(stage);
}

// Decides only whether the button exists. A cleared stage that is locked still gets it, and
// buildCard then disables it through bossAttackAllowed.
bool bossSweepShown(const AdventureMapStage& stage)
{
    const AdventureStageMode* mode = primaryMode(stage);
    return mode && stage.isCleared && mode->isCleared && mode->bestStars > 0;
}

// Codes after which staying on this stage list makes no sense. failWith closes the dialog for
// them, while other errors leave it open with a toast. The comparison is exact, so a new server
// code has to be added here to close the dialog.
bool isUnavailableError(const network::ApiError& error)
{
    static const char* const codes[] = {"MAP_DISABLED",           "MAP_NOT_FOUND",
                                        "MAP_LOCKED",             "ADVENTURE_PREVIOUS_MAP_NOT_CLEARED",
                                        "ADVENTURE_STAGE_LOCKED", "STAGE_MODE_NOT_FOUND",
                                        "INVALID_BATTLE_SOURCE"};
    return std::any_of(std::begin(codes), std::end(codes), [&](const char* c) { return error.code == c; });
}

// Returns null if allocation or initialisation fails, for instance when no stage is playable. A
// successful result is autoreleased, so the caller has to add it to a parent or retain it.
BossStageDialog* BossStageDialog::create(const network::CharacterProfile& profile, int mapId,
                                         const std::string& mapName, const std::vector<AdventureMapStage>& stages)
{
    auto* dialog = new (std::nothrow) BossStageDialog();
    if (!dialog || !dialog->initWithStage(profile, mapId, mapName, stages)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

BossStageDialog::~BossStageDialog() = default;

bool BossStageDialog::initWithStage(const network::CharacterProfile& profile, int mapId, const std::string& mapName,
                                    const std::vector<AdventureMapStage>& stages)
{
    if (!cocos2d::Node::init() || profile.accountId <= 0 || mapId <= 0 || stages.empty())
        return false;
    _profile = profile;
    _mapId = mapId;
    _mapName = mapName;
    _bossStages = playableBosses(stages);
    // A list that was not empty can still be empty after filtering, for example when its stages
    // are all disabled, so it is tested a second time.
    if (_bossStages.empty())
        return false;
    buildDialog();
    return _panel != nullptr;
}

cocos2d::Texture2D* BossStageDialog::loadTexture(const std::string& path) const
{
    return adventure::loadTexture(path, kOrder);
}

cocos2d::Sprite* BossStageDialog::createSprite(const std::string& path) const
{
    return adventure::createSprite(path, kOrder);
}

// Returns null without a parent or when no item can be made from the texture, so callers test the
// result before naming or enabling it. Its three state images are stretched to one size so the
// button doesn't change shape when pressed or disabled.
cocos2d::MenuItemSprite* BossStageDialog::createButton(const std::string& imagePath, const cocos2d::Size& size,
                                                       const cocos2d::Vec2& position,
                                                       std::function<void()> callback, cocos2d::Node* parent)
{
    if (!parent)
        return nullptr;
    cocos2d::MenuItemSprite* item = makeImageMenuItem(loadTexture(imagePath), cocos2d::Color3B(220, 220, 220),
                                                      cocos2d::Color3B(115, 115, 115));
    if (!item)
        return nullptr;
    for (cocos2d::Node* image : {item->getNormalImage(), item->getSelectedImage(), item->getDisabledImage()})
        ui::stretch(image, size.width, size.height);
    // A menu item is hit-tested against its content size; without this the tap area would not
    // follow the stretched picture.
    item->setContentSize(size);
    item->setPosition(position);
    setClickAction(item, std::move(callback));
    addInMenu(item, parent, 20);
    return item;
}

void BossStageDialog::buildDialog()
{
    // Brings the copied profile up to date with the player store before the stamina label is
    // written from it.
    store::PlayerDataStore::instance().copyResourcesTo(_profile);
    const ui::ViewportLayout viewport = ui::currentViewport();
    const cocos2d::Rect& visible = viewport.visible;
    const cocos2d::Rect& safe = viewport.safe;
    setName("boss-stage-dialog");
    setContentSize(visible.size);
    setPosition(visible.origin);

    _backdrop = createBackdrop(visible.size, cocos2d::Color3B(7, 13, 24), 165);
    addChild(_backdrop, 0);

    _panel = cocos2d::Node::create();
    // The panel is a plain node that draws nothing, so its fades in present and dismiss show only
    // because its opacity is passed on to its direct children.
    _panel->setCascadeOpacityEnabled(true);
    // Converts from screen to dialog coordinates, as the dialog itself is placed at the visible
    // origin.
    _panel->setPosition(safe.getMidX() - visible.origin.x, safe.getMidY() - visible.origin.y - 30);
    _backdrop->addChild(_panel, 1);

    if (auto* bar = createSprite(imagePath("img9409"))) {
        ui::stretch(bar, 218, 44);
        bar->setPosition(24, 296);
        _panel->addChild(bar, 8);
    }
    if (auto* icon = createSprite(imagePath("img9405"))) {
        ui::fitInside(icon, 52, 52);
        icon->setPosition(-85, 296);
        _panel->addChild(icon, 9);
    }
    if (auto* stamina = outlined(staminaValue(_profile), 23, cocos2d::Color4B::WHITE,
                                 cocos2d::Color4B(50, 41, 40, 230), 1)) {
        stamina->setName("boss-stamina-value");
        stamina->setPosition(25, 296);
        _panel->addChild(stamina, 9);
    }
    createButton(imagePath("img9411"), cocos2d::Size(50, 50), cocos2d::Vec2(129, 296),
                 [this] {
                     ui::showResourcePurchasePrompt(this, ui::RecoverableResource::Stamina,
                                                    [this](const network::CharacterProfile& p) {
                                                        // After a purchase the label is found by name and
                                                        // tested, because it is missing if it could not be
                                                        // created above. The refresh flag makes finish
                                                        // report the change to the owner.
                                                        _profile = p;
                                                        _refreshNeeded = true;
                                                        auto* label = dynamic_cast<cocos2d::Label*>(
                                                            _panel->getChildByName("boss-stamina-value"));
                                                        if (label)
                                                            label->setString(staminaValue(_profile));
                                                    });
                 },
                 _panel);
    createButton(imagePath("img1356"), cocos2d::Size(66, 66), cocos2d::Vec2(439, 296), [this] { dismiss(false); },
                 _panel);

    // Computed here but applied in present. The scale is limited to 1.14 and to what fits a 950 x
    // 620 layout: a safe area of 1140 x 620 gives min(1.14, 1.2, 1) = 1.
    _panelScale = std::min({1.14f, safe.size.width / 950.f, safe.size.height / 620.f});
    rebuildCards();
}

// Discards the whole card node and builds it again from _bossStages, so a card never shows a mix
// of old and new data. The button callbacks carry a stage id instead of a pointer, because the
// list can be replaced between drawing and tapping.
void BossStageDialog::rebuildCards()
{
    if (!_panel)
        return;
    if (_cardsNode)
        _cardsNode->removeFromParent();
    _cardsNode = cocos2d::Node::create();
    _panel->addChild(_cardsNode, 3);
    // Stages past the third stay in the list but get no card.
    const int count = static_cast<int>(std::min<std::size_t>(3, _bossStages.size()));
    for (int i = 0; i < count; ++i)
        buildCard(_bossStages[i], i, count);
}

void BossStageDialog::buildCard(const AdventureMapStage& original, int index, int count)
{
    const AdventureMapStage stage = original;
    const AdventureStageMode* found = primaryMode(stage);
    // A default mode stands in when the stage has no usable one, so the card can still be laid
    // out. Rewards are read only when a mode was found.
    const AdventureStageMode mode = found ? *found : AdventureStageMode();
    const int stageId = stage.stageId;

    auto* card = cocos2d::Node::create();
    card->setName("boss-card-" + std::to_string(index));
    // Spreads cards 292 apart around the panel's centre: three sit at -292, 0 and 292, two at -146
    // and 146, and a single one at 0.
    card->setPosition(-146.f * (count - 1) + 292.f * index, 0);
    _cardsNode->addChild(card, 3);

    if (auto* background = createSprite(imagePath("img9301"))) {
        ui::stretch(background, 276, 508);
        card->addChild(background, 1);
    }
    createButton(imagePath("img8437"), cocos2d::Size(66, 66), cocos2d::Vec2(-105, 215),
                 [this] {
                     ui::GameNotification::show(this, localVi[vi::kStageBattleTip],
                                                ui::GameNotification::Options(0, 2.6f, 0));
                 },
                 card);
    if (auto* name = outlined(stage.stageName, 21, cocos2d::Color4B::WHITE, cocos2d::Color4B(87, 51, 18, 240), 2)) {
        name->setName("boss-name");
        name->setDimensions(210, 40);
        // Long stage names are made smaller to stay within the 210 x 40 box instead of running
        // over the card's edge.
        name->setOverflow(cocos2d::Label::Overflow::SHRINK);
        name->setAlignment(cocos2d::TextHAlignment::CENTER, cocos2d::TextVAlignment::CENTER);
        name->enableBold();
        name->setPosition(0, 227);
        card->addChild(name, 8);
    }

    std::string rigError;
    if (cocostudio::Armature* armature = createBossArmature(stage.firstMob, &rigError)) {
        if (armature->getAnimation()) {
            card->addChild(armature, 5);
            animation::CharacterRigPresentationOptions options;
            options.rigScreen = pet::PetRigScreen::BossStage;
            options.petTemplateId = stage.firstMob.petTemplateId;
            options.playbackSpeed = stage.firstMob.armatureAnimationSpeed;
            options.maxSize = cocos2d::Size(0, 0);
            options.groundPoint = cocos2d::Vec2(0, -12);
            options.mirror = false;
            // The rig is already on the card at this point, so a failed presentation has to take
            // it off again; the rest of the card is unaffected.
            if (animation::CharacterRigPresentation::presentStanding(armature, options))
                armature->setName("boss-rig");
            else
                armature->removeFromParent();
        }
    }

    if (auto* caption = outlined(localVi[vi::kBossDropCaption], 18, cocos2d::Color4B(225, 211, 184, 255),
                                 cocos2d::Color4B(25, 27, 50, 235), 1)) {
        caption->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
        caption->setPosition(-111, -41);
        card->addChild(caption, 7);
    }

    std::vector<AdventureStageReward> drops;
    // Only items and pets become slots. Experience and coins are left out because they are shown
    // as amounts further down the card.
    if (found)
        for (const AdventureStageReward& reward : mode.clearRewards)
            if ((reward.rewardType == "Item" || reward.rewardType == "Pet") && reward.templateId > 0 &&
                reward.quantity > 0)
                drops.push_back(reward);
    const int n = static_cast<int>(drops.size());
    // Four drops take 55 * 4 - 6 = 214 and fit the 226 strip; five take 269, so the inner
    // container widens to that and scrolling is switched on.
    const float contentWidth = n > 0 ? kDropPitch * n - 6 : 0;
    const float innerWidth = std::max(kStripWidth, contentWidth);
    const bool scrolls = contentWidth > kStripWidth;
    auto* strip = cocos2d::ui::ScrollView::create();
    strip->setName("boss-drops");
    strip->setDirection(cocos2d::ui::ScrollView::Direction::HORIZONTAL);
    strip->setContentSize(cocos2d::Size(kStripWidth, kStripHeight));
    strip->setPosition(cocos2d::Vec2(-113, -107));
    strip->setScrollBarEnabled(false);
    strip->setClippingEnabled(true);
    strip->setInnerContainerSize(cocos2d::Size(innerWidth, kStripHeight));
    // A strip that fits takes no touches at all, so it has neither drag nor bounce. One that
    // overflows swallows them, which keeps a drag from also acting on what lies beneath.
    strip->setTouchEnabled(scrolls);
    strip->setSwallowTouches(scrolls);
    strip->setBounceEnabled(scrolls);
    card->addChild(strip, 7);
    // Half the spare width plus half a slot. Four drops start at 6 + 24.5 = 30.5 and the last is
    // centred at 195.5, leaving the same 6 on both sides.
    const float start = (innerWidth - contentWidth) * 0.5f + 24.5f;
    for (int i = 0; i < n; ++i) {
        const AdventureStageReward& drop = drops[i];
        ui::CollectionSlotData data;
        data.templateId = drop.templateId;
        data.itemType = drop.itemType;
        data.petId = drop.petId;
        data.rankId = drop.rankId;
        data.isPet = drop.rewardType == "Pet";
        data.level = data.isPet ? 1 : -1;
        data.iconPath = rewardIconPath(drop);
        const cocos2d::Vec2 centre(start + kDropPitch * i, kStripHeight / 2);
        ui::addCollectionSlotVisual(strip->getInnerContainer(), data, kDropSize, centre,
                                    [this](const std::string& path) { return createSprite(path); }, 1);
        ui::bindRewardInfo(strip->getInnerContainer(), this, kDropSize, centre, data, "");
    }

    // Draws an icon and its number on the row at y -136, each independently, so a missing picture
    // doesn't hide the amount. It captures locals by reference and must not be stored beyond this
    // method.
    auto addAmount = [&](const char* key, const cocos2d::Size& box, float iconX, int64_t value, float numberX,
                         const char* name) {
        if (auto* icon = createSprite(imagePath(key))) {
            ui::fitInside(icon, box.width, box.height);
            icon->setPosition(iconX, -136);
            card->addChild(icon, 7);
        }
        if (auto* number = outlined(std::to_string(value), 20, cocos2d::Color4B::WHITE,
                                    cocos2d::Color4B(20, 25, 48, 235), 1)) {
            number->setName(name);
            number->setPosition(numberX, -136);
            card->addChild(number, 7);
        }
    };
    addAmount("img8002", cocos2d::Size(54, 36), -91, found ? rewardQuantity(mode.clearRewards, "CharExp") : 0, -42,
              "boss-experience");
    addAmount("img9408", cocos2d::Size(29, 29), 30, found ? rewardQuantity(mode.clearRewards, "Coin") : 0, 80,
              "boss-coins");

    // Clamped before the sign is put in front: a cost of 12 reads "-12", and a negative cost reads
    // "-0" instead of showing two minus signs.
    if (auto* cost = outlined("-" + std::to_string(std::max(0, mode.staminaCost)), 22,
                              cocos2d::Color4B(224, 228, 238, 255), cocos2d::Color4B(22, 27, 49, 235), 1)) {
        cost->setName("boss-stamina-cost");
        cost->setPosition(-87, 169);
        card->addChild(cost, 9);
    }
    if (auto* icon = createSprite(imagePath("img9405"))) {
        ui::fitInside(icon, 34, 34);
        icon->setPosition(-118, 169);
        card->addChild(icon, 9);
    }

    const bool attackAllowed = bossAttackAllowed(stage);
    const bool sweepShown = bossSweepShown(stage);
    auto captioned = [this](cocos2d::MenuItemSprite* item, const char* caption, const char* name) {
        if (!item)
            return;
        item->setName(name);
        // Makes a new caption sprite for each state image, as one sprite can't be the child of
        // several nodes.
        for (cocos2d::Node* image : {item->getNormalImage(), item->getSelectedImage(), item->getDisabledImage()})
            addCaption(image, createSprite(imagePath(caption)));
    };
    cocos2d::MenuItemSprite* sweep = nullptr;
    if (sweepShown) {
        sweep = createButton(imagePath("img7328"), cocos2d::Size(112, 53), cocos2d::Vec2(-59, -180),
                             [this, stageId] { handleSweep(stageId); }, card);
        captioned(sweep, "img9938", "boss-sweep");
    }
    // Beside a sweep button, attack moves to 59, leaving 6 between the two 112 wide buttons at -59
    // and 59. Alone it takes the centre.
    cocos2d::MenuItemSprite* attack =
        createButton(imagePath("img7330"), cocos2d::Size(112, 53), cocos2d::Vec2(sweepShown ? 59 : 0, -180),
                     [this, stageId] { handleAttack(stageId); }, card);
    captioned(attack, "img9923", "boss-attack");
    if (sweep)
        sweep->setEnabled(sweepShown && attackAllowed);
    if (attack)
        attack->setEnabled(attackAllowed);

    const std::string attempts = formatBounded(95, localVi[vi::kBossAttemptsFormat],
                                               std::max(0, stage.dailyAttemptsRemaining),
                                               std::max(0, stage.dailyAttemptLimit));
    // Uses the raw count: anything at or below 0 gets the reddish colour, and the text above shows
    // it as 0.
    const cocos2d::Color4B attemptsColour = stage.dailyAttemptsRemaining > 0 ? cocos2d::Color4B(90, 222, 245, 255)
                                                                              : cocos2d::Color4B(255, 135, 120, 255);
    if (auto* label = outlined(attempts, 17, attemptsColour, cocos2d::Color4B(20, 25, 48, 240), 1)) {
        label->setName("boss-attempts");
        label->setPosition(0, -223);
        card->addChild(label, 9);
    }
}

void BossStageDialog::refreshResourceValues()
{
    // The copy comes first in the condition, so the profile is updated even when there is no panel
    // to show it.
    if (!store::PlayerDataStore::instance().copyResourcesTo(_profile) || !_panel)
        return;
    auto* label = dynamic_cast<cocos2d::Label*>(_panel->getChildByName("boss-stamina-value"));
    const std::string text = staminaValue(_profile);
    if (label && label->getString() != text)
        label->setString(text);
}

// Filters the new stages before touching the old ones. If bosses are locked or none is playable,
// the current cards stay as they are, and reportUnavailable decides whether the dialog closes with
// a message. Callers must expect that it may have closed on return.
void BossStageDialog::refreshFromMap(const network::AdventureMapDetail& detail, bool reportUnavailable)
{
    std::vector<AdventureMapStage> bosses = playableBosses(detail.bossStages);
    if (!detail.bossStagesUnlocked || bosses.empty()) {
        if (reportUnavailable)
            finishWithUnavailable(localVi[vi::kMapUnavailable]);
        return;
    }
    _mapName = detail.mapName;
    _bossStages = std::move(bosses);
    rebuildCards();
}

// Clears the flags of an earlier run, so one dialog can be shown again after it was closed. The
// new callback replaces any that is still waiting.
void BossStageDialog::present(std::function<void(bool)> onClosed)
{
    _onClosed = std::move(onClosed);
    _dismissing = false;
    _refreshNeeded = false;
    setVisible(true);
    if (_backdrop)
        _backdrop->setTouchEnabled(true);
    if (!_panel)
        return;
    // Stops a closing animation that may still be running; its last step would otherwise call
    // finish and hide the dialog just opened.
    _panel->stopAllActions();
    _panel->setOpacity(0);
    _panel->setScale(_panelScale * 0.9f);
    _panel->runAction(cocos2d::Spawn::create(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.18f, _panelScale)),
                                             cocos2d::FadeIn::create(0.14f), nullptr));
}

// Does nothing if a close is already under way or an attack or sweep awaits its reply. Code that
// must close regardless clears _actionInFlight first, as finishWithUnavailable does.
void BossStageDialog::dismiss(bool immediately)
{
    if (_dismissing || _actionInFlight)
        return;
    _dismissing = true;
    if (_backdrop)
        _backdrop->setTouchEnabled(false);
    if (immediately || !_panel) {
        finish();
        return;
    }
    _panel->stopAllActions();
    // finish is a step of the sequence, so the owner hears of the close only after the panel has
    // shrunk and faded.
    _panel->runAction(cocos2d::Sequence::create(
        cocos2d::Spawn::create(cocos2d::EaseBackIn::create(cocos2d::ScaleTo::create(0.13f, _panelScale * 0.9f)),
                               cocos2d::FadeOut::create(0.11f), nullptr),
        cocos2d::CallFunc::create([this] { finish(); }), nullptr));
}

void BossStageDialog::finish()
{
    setVisible(false);
    // The callback is moved out and the member cleared before the call, because the owner may
    // remove this dialog or present it again with a new callback. It also means a second finish
    // notifies nobody. No member is touched after the call.
    std::function<void(bool)> onClosed = std::move(_onClosed);
    _onClosed = nullptr;
    if (onClosed)
        onClosed(_refreshNeeded);
}

// ---- actions

void BossStageDialog::toast(const std::string& text)
{
    ui::GameNotification::show(this, text, ui::GameNotification::Options(0, 2.6f, 0));
}

void BossStageDialog::takeSessionProfile()
{
    _profile = network::GameApiClient::instance().session().profile;
}

// The pointer leads into _bossStages and becomes invalid when refreshFromMap replaces that list.
// Anything needed after a server call has to be copied first.
const AdventureMapStage* BossStageDialog::stageById(int stageId) const
{
    for (const AdventureMapStage& stage : _bossStages)
        if (stage.stageId == stageId)
            return &stage;
    return nullptr;
}

// The order matters. A shortage the resource prompt can handle ends here with the dialog open;
// next, an unavailable stage closes it; whatever remains becomes a toast, with the caller's
// fallback when the error has no text.
void BossStageDialog::failWith(const network::ApiError& error, const std::string& fallback)
{
    const bool prompted = ui::handleInsufficientResource(this, error, [this](const network::CharacterProfile& p) {
        _profile = p;
        _refreshNeeded = true;
    });
    if (prompted)
        return;
    const std::string text = error.displayMessage();
    if (isUnavailableError(error))
        finishWithUnavailable(text);
    else
        toast(text.empty() ? fallback : text);
}

// Checks the stage again at the tap, although the card disabled the button by the same conditions,
// since the list may have changed. Missing attempts and an unready team each return before the
// in-flight flag is set, so neither leaves anything to clear.
void BossStageDialog::handleAttack(int stageId)
{
    if (_actionInFlight)
        return;
    const AdventureMapStage* found = stageById(stageId);
    if (!found) {
        finishWithUnavailable(localVi[vi::kMapUnavailable]);
        return;
    }
    const AdventureMapStage stage = *found;
    const AdventureStageMode* primary = primaryMode(stage);
    if (!stage.isEnabled || !stage.isUnlocked || !primary) {
        finishWithUnavailable(localVi[vi::kMapUnavailable]);
        return;
    }
    const AdventureStageMode mode = *primary;
    if (stage.dailyAttemptsRemaining <= 0) {
        showAttemptPurchase(stageId);
        return;
    }
    if (!battle::requireReadyBattleTeam(_profile, this))
        return;
    _actionInFlight = true;
    showWaiting();
    const std::vector<AdventureStageReward> rewards = battleRewards(mode);
    const int mapId = _mapId;
    // Held until the reply: the dialog may be taken off its parent meanwhile, and the callback
    // still writes its members. The release at the callback's end is the counterpart.
    retain();
    network::GameApiClient::instance().startAdventureBattle(
        _profile.accountId, mapId, stageId, mode.stageModeId,
        [this, rewards, mapId, stageId, mode](bool ok, const network::BattleRoom& room,
                                             const network::ApiError& error) {
            _actionInFlight = false;
            clearWaiting();
            if (getParent()) {
                if (ok) {
                    _refreshNeeded = true;
                    // The battle's way back keeps the dialog alive until it has run or gone.
                    retain();
                    // The shared pointer turns that extra retain into one release, however often
                    // the callback is copied. If no loading scene is created, the last copy goes
                    // at once and the reference with it.
                    std::shared_ptr<BossStageDialog> keep(this, [](BossStageDialog* d) { d->release(); });
                    auto* loading = battle::BattleLoadingScene::create(
                        room, _profile, mapId, stageId, mode.stageModeId, rewards,
                        [keep] { keep->refreshAfterBattle(); }, false);
                    // Pushing leaves the current scene on the stack beneath the battle, so this
                    // dialog is still in place when the player returns.
                    if (loading)
                        cocos2d::Director::getInstance()->pushScene(
                            cocos2d::TransitionFade::create(0.2f, loading, cocos2d::Color3B(6, 14, 24)));
                    else
                        toast(localVi[vi::kBossBattleOpenFailed]);
                } else {
                    failWith(error, localVi[vi::kBossBattleStartFailed]);
                }
            }
            release();
        });
}

// Runs when the battle hands control back. It takes the session's profile, then reloads the map,
// because attempts, clear state and stars on the cards may have changed. If the reload fails, the
// dialog closes rather than keep old cards.
void BossStageDialog::refreshAfterBattle()
{
    if (network::GameApiClient::instance().session().hasCharacter)
        takeSessionProfile();
    retain();
    network::GameApiClient::instance().getAdventureMap(
        _profile.accountId, _mapId,
        [this](bool ok, const network::AdventureMapDetail& detail, const network::ApiError& error) {
            if (getParent()) {
                if (ok)
                    refreshFromMap(detail, true);
                else
                    finishWithUnavailable(error.displayMessage());
            }
            release();
        });
}

void BossStageDialog::handleSweep(int stageId)
{
    if (_actionInFlight)
        return;
    const AdventureMapStage* found = stageById(stageId);
    const AdventureStageMode* primary = found ? primaryMode(*found) : nullptr;
    if (!found || !found->isEnabled || !found->isUnlocked || !primary) {
        finishWithUnavailable(localVi[vi::kMapUnavailable]);
        return;
    }
    const AdventureMapStage stage = *found;
    const AdventureStageMode mode = *primary;
    // The same conditions as bossSweepShown, tested again at the tap. Failing them gives only a
    // toast, since the stage itself can still be played.
    if (!stage.isCleared || !mode.isCleared || mode.bestStars < 1) {
        toast(localVi[vi::kSweepNeedsClear]);
        return;
    }
    if (stage.dailyAttemptsRemaining <= 0) {
        showAttemptPurchase(stageId);
        return;
    }
    _actionInFlight = true;
    showWaiting();
    // One retain covers both the sweep and the map reload that follows it. Each way out releases
    // exactly once: no parent left, a failed sweep, or the end of the inner callback.
    retain();
    network::GameApiClient::instance().sweepAdventureStage(
        _profile.accountId, _mapId, stageId, mode.stageModeId, 1,
        [this](bool ok, bool victory, int32_t, const std::vector<network::AdventureBattleReward>& rewards,
               const network::ApiError& error) {
            if (!getParent()) {
                _actionInFlight = false;
                clearWaiting();
                release();
                return;
            }
            if (ok && victory) {
                _refreshNeeded = true;
                takeSessionProfile();
                // The in-flight flag and the waiting overlay stay on through this second request,
                // so no other attack or sweep can start from cards that still show the old
                // attempts.
                network::GameApiClient::instance().getAdventureMap(
                    _profile.accountId, _mapId,
                    [this, rewards](bool mapOk, const network::AdventureMapDetail& detail,
                                    const network::ApiError& mapError) {
                        _actionInFlight = false;
                        clearWaiting();
                        if (getParent()) {
                            if (mapOk) {
                                refreshFromMap(detail, true);
                                // refreshFromMap may just have closed the dialog, and the owner's
                                // close callback may have removed it, so both are checked before
                                // the rewards go on top.
                                if (getParent() && !_dismissing)
                                    showRewards(rewards);
                            } else {
                                finishWithUnavailable(mapError.displayMessage());
                            }
                        }
                        release();
                    });
                return;
            }
            // Also reached when the call succeeds without a victory; the fallback text then covers
            // an error without a message.
            _actionInFlight = false;
            clearWaiting();
            // For this code the session's profile is adopted and the display redrawn before the
            // error is reported, so the stamina shown behind the message is already the current
            // one.
            if (error.code == "MUTATION_EXPIRED_RESYNCED") {
                takeSessionProfile();
                _refreshNeeded = true;
                refreshResourceValues();
                rebuildCards();
            }
            failWith(error, localVi[vi::kSweepFailed]);
            release();
        },
        "");
}

// The child's name doubles as the sign that a prompt is open, so repeated taps don't stack
// prompts. While a purchase is under way no new prompt appears.
void BossStageDialog::showAttemptPurchase(int stageId)
{
    if (_purchaseInFlight || getChildByName(kAttemptPurchaseName))
        return;
    const AdventureMapStage* stage = stageById(stageId);
    if (!stage)
        return;
    ::AssetUpdateDialog* confirm = ::AssetUpdateDialog::create(
        attemptPurchaseContent(*stage),
        [this, stageId] {
            removeChildByName(kAttemptPurchaseName);
            _purchaseInFlight = true;
            showWaiting();
            retain();
            network::GameApiClient::instance().purchaseAdventureAttempts(
                _profile.accountId, _mapId, stageId,
                [this](bool ok, const network::CharacterProfile& profile, const network::ApiError& error) {
                    _purchaseInFlight = false;
                    clearWaiting();
                    // Covers both a failed purchase and a dialog that is gone; only in the first
                    // case is there anything to show the message on. This path ends the request
                    // chain, so it releases here.
                    if (!getParent() || !ok) {
                        if (getParent())
                            toast(error.displayMessage());
                        release();
                        return;
                    }
                    _profile = profile;
                    _refreshNeeded = true;
                    // The purchase reply carries a profile but no stage data, so the new attempt
                    // count comes from reloading the map. If that fails the dialog stays open with
                    // a toast, since the purchase itself went through.
                    network::GameApiClient::instance().getAdventureMap(
                        _profile.accountId, _mapId,
                        [this](bool mapOk, const network::AdventureMapDetail& detail,
                               const network::ApiError& mapError) {
                            if (getParent()) {
                                if (mapOk)
                                    refreshFromMap(detail, true);
                                else
                                    toast(mapError.displayMessage());
                            }
                            release();
                        });
                });
        },
        [this] { removeChildByName(kAttemptPurchaseName); });
    if (!confirm)
        return;
    // Without this name neither the guard at the top nor the two button callbacks could find the
    // prompt.
    confirm->setName(kAttemptPurchaseName);
    addChild(confirm, 2500);
}

// Removes an earlier overlay first, so there is never more than one. At z 2000 it covers the cards
// but lies under the purchase prompt at 2500 and the rewards at 3000.
void BossStageDialog::showWaiting()
{
    clearWaiting();
    const cocos2d::Size size = getContentSize();
    _waitingOverlay = cocos2d::Node::create();
    _waitingOverlay->setName("boss-waiting");
    addChild(_waitingOverlay, 2000);

    cocos2d::LayerColor* dim = createTouchSwallowingDim(size, cocos2d::Color4B(3, 7, 18, 0));
    dim->runAction(cocos2d::FadeTo::create(0.1f, 120));
    _waitingOverlay->addChild(dim, 0);

    std::string error;
    animation::BinAnimationPlayer* player =
        createWaitingAnimation(kWaitingAnimationPath, cocos2d::Vec2(size.width / 2, size.height / 2), &error);
    // Without the animation the dim layer remains and goes on swallowing touches, so the wait
    // still blocks input until clearWaiting.
    if (!player) {
        cocos2d::log("Boss waiting animation unavailable: %s", error.c_str());
        return;
    }
    player->setScale(0.9f);
    player->runAction(cocos2d::EaseSineOut::create(cocos2d::ScaleTo::create(0.12f, 1.f)));
    _waitingOverlay->addChild(player, 1);
}

void BossStageDialog::clearWaiting()
{
    if (_waitingOverlay)
        _waitingOverlay->removeFromParent();
    // Reset so that a repeated call finds nothing to remove; several paths clear the overlay more
    // than once.
    _waitingOverlay = nullptr;
}

void BossStageDialog::showRewards(const std::vector<network::AdventureBattleReward>& rewards)
{
    if (SweepRewardDialog* old = _rewardDialog) {
        // Forgotten before it is dismissed, so the member doesn't point at the old grid while that
        // one closes.
        _rewardDialog = nullptr;
        old->dismiss(true);
    }
    // The grid's close forgets it only while it is still the open one.
    const uint64_t serial = ++_rewardSerial;
    // Example: the first grid holds serial 1 and the second 2. If the first reports its close
    // late, 1 no longer equals _rewardSerial and the pointer to the second is kept.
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

// Clears the in-flight flag before dismiss, which would otherwise refuse to close. The immediate
// close runs the owner's callback before this method returns, so callers should check the parent
// again before using the dialog further.
void BossStageDialog::finishWithUnavailable(const std::string& text)
{
    _actionInFlight = false;
    clearWaiting();
    // The message is attached to the parent because finish hides this dialog, and a notification
    // under it would vanish as well.
    cocos2d::Node* owner = getParent() ? getParent() : this;
    ui::GameNotification::show(owner, text.empty() ? std::string(localVi[vi::kMapUnavailable]) : text,
                               ui::GameNotification::Options(0, 2.5f, -20));
    dismiss(true);
}

} // namespace qarn::adventure
