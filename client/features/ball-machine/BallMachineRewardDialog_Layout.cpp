// What each layer of the reward reveal draws: backdrop and panels, the pet header, the single-draw
// content, a spotlight step and the ten-draw page; the image loading, buttons and rank rules.
#include <algorithm>
#include <cmath>

#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "animation/BinAnimationPlayer.h"
#include "assets/BootstrapAssetManager.h"
#include "assets/RemoteAssetManager.h"
#include "base/CCConsole.h"
#include "features/ball-machine/BallMachineRewardDialog.h"
#include "features/ball-machine/RewardAssets.h"
#include "localization/LocalizedText.h"
#include "renderer/CCTexture2D.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/DialogStyle.h"
#include "ui/GameLabel.h"
#include "ui/NodeFit.h"
#include "ui/RewardInfoPopups.h"
#include "ui/ViewportLayout.h"

namespace qarn::ballmachine {
namespace {

// Builds the nodes of the reveal from the current options, in coordinates that mostly count from
// the middle of the design area. A single draw fills singleContent. A multi draw lists the new
// pets in spotlightOrder, prepares the hidden grid and opens the first spotlight;
// showSpotlightItem then replaces the header and the spotlight's content for the pet it is given.
// Images pass through loadTexture, whose cache keeps one retained texture per path. What cannot be
// loaded is left out or replaced by text, so the builders check for null and carry on.
constexpr const char* kSparklePath = "/assets/ani/71129.bin";
constexpr const char* kTitlePath = "/assets/ani/71136.bin";
constexpr float kPedestalScale = 1.2597121f;
constexpr float kSparkleLift = 186.47998f;
constexpr int kGridCells = 10;

cocos2d::Label* addGameLabel(cocos2d::Node* parent, const std::string& text, float size, const cocos2d::Vec2& position,
                             const cocos2d::Color4B& colour, const cocos2d::Color4B& outline, int outlineWidth,
                             bool bold, int z)
{
    cocos2d::Label* label = ui::createGameLabel(text, size);
    if (!label)
        return nullptr;
    label->setTextColor(colour);
    label->enableOutline(outline, outlineWidth);
    if (bold)
        label->enableBold();
    label->setPosition(position);
    parent->addChild(label, z);
    return label;
}

// "B", "A", "S" by letter; else the rank id when positive, else 0.
int resolvedRank(const PetRewardItem& reward)
{
    // The letter wins over the id: "A" with id 1 gives 4, while "SS" with id 6 matches no letter
    // here and gives 6.
    if (reward.rank == "B")
        return 3;
    if (reward.rank == "A")
        return 4;
    if (reward.rank == "S")
        return 5;
    return reward.rankId > 0 ? reward.rankId : 0;
}

} // namespace

std::string BallMachineRewardDialog::getRankBadgeAsset(int32_t rankId, const std::string& rank)
{
    // An id from 1 to 7 decides alone and maps to img2075 up to img2081; the text counts just for
    // other ids. Id 0 with "S" gives img2079, the same badge as id 5, and an unknown text falls
    // back to the badge of id 1.
    if (rankId >= 1 && rankId <= 7)
        return "img" + std::to_string(2074 + rankId);
    if (rank == "SSS")
        return "img2081";
    if (rank == "SS")
        return "img2080";
    if (rank == "S")
        return "img2079";
    if (rank == "A")
        return "img2078";
    if (rank == "B")
        return "img2077";
    if (rank == "C")
        return "img2076";
    return "img2075";
}

std::string BallMachineRewardDialog::getElementAsset(int32_t classId)
{
    switch (classId) {
    case 1: return "img7347";
    case 3: return "img7349";
    case 4: return "img7350";
    default: return "img7348";
    }
}

// Goes by the rank text alone. Whatever is not D, C, B or A, an empty text included, gets the gold
// of the last line.
cocos2d::Color4B BallMachineRewardDialog::rosterNameColor(const std::string& rank)
{
    if (rank == "D")
        return cocos2d::Color4B(184, 190, 198, 255);
    if (rank == "C")
        return cocos2d::Color4B(83, 218, 82, 255);
    if (rank == "B")
        return cocos2d::Color4B(65, 181, 255, 255);
    if (rank == "A")
        return cocos2d::Color4B(255, 111, 207, 255);
    return cocos2d::Color4B(255, 218, 70, 255);
}

int BallMachineRewardDialog::rankAuraIndex(const PetRewardItem& reward)
{
    // The result indexes auraAssets and kRankAuraPaths, so it has to be 0 to 2, or -1 for none.
    // "A" gives 4 - 3 = 1, an empty rank with id 5 gives 2, and "SS" with id 6 gives -1.
    const int rank = resolvedRank(reward);
    return rank >= 3 && rank <= 5 ? rank - 3 : -1;
}

cocos2d::Texture2D* BallMachineRewardDialog::loadTexture(const std::string& path)
{
    const auto cached = textureCache.find(path);
    if (cached != textureCache.end())
        return cached->second;
    std::string error;
    cocos2d::Texture2D* texture = loadShippedOrDownloadedTexture(path, &error);
    // A failure is logged but not cached, so a later call for the same path tries again.
    if (!texture) {
        cocos2d::log("Ball machine reward asset unavailable (%s): %s", path.c_str(), error.c_str());
        return nullptr;
    }
    // The map holds bare pointers, so this retain keeps a texture alive while no sprite uses it.
    // Each entry owns one reference, to be released when the entry goes.
    texture->retain();
    textureCache[path] = texture;
    return texture;
}

cocos2d::Sprite* BallMachineRewardDialog::createSprite(const std::string& path)
{
    cocos2d::Texture2D* texture = loadTexture(path);
    return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
}

cocos2d::MenuItemSprite* BallMachineRewardDialog::createImageButton(const std::string& path, float width,
                                                                    const cocos2d::Vec2& position,
                                                                    std::function<void()> action, cocos2d::Node* parent,
                                                                    int z)
{
    cocos2d::Texture2D* texture = loadTexture(path);
    if (!texture)
        return nullptr;
    // Two sprites are needed because a node can have just one parent; they share the texture, and
    // the tint marks the pressed state.
    auto* normal = cocos2d::Sprite::createWithTexture(texture);
    auto* selected = cocos2d::Sprite::createWithTexture(texture);
    selected->setColor(cocos2d::Color3B(220, 240, 255));
    auto* item = cocos2d::MenuItemSprite::create(normal, selected, [action](cocos2d::Ref*) {
        if (action)
            action();
    });
    ui::attachActionButtonHover(item, normal);
    ui::fitWidth(item, width);
    item->setPosition(position);
    // A menu item receives touches through a Menu, so it is wrapped in one. Menu centres itself on
    // the screen by default; setting it to zero makes the item's position count from parent. With
    // a null parent the item comes back unattached.
    if (parent) {
        auto* menu = cocos2d::Menu::create(item, nullptr);
        menu->setPosition(cocos2d::Vec2::ZERO);
        parent->addChild(menu, z);
    }
    return item;
}

// Returns a paused, invisible player that the caller has to show and unpause, or null for a rank
// without an aura, a size of 0 or less, or a failed load.
cocos2d::Node* BallMachineRewardDialog::createRankAura(const PetRewardItem& reward, float size)
{
    const int index = rankAuraIndex(reward);
    if (index < 0 || size <= 0)
        return nullptr;
    AnimationAsset& aura = auraAssets[index];
    std::string error;
    // Once the shared asset is marked ready, later pets of the same rank skip the load and the
    // preload.
    if (!aura.ready) {
        if (!ensureAnimation(aura, kRankAuraPaths[index], &error)) {
            if (!error.empty())
                cocos2d::log("Ball machine rank aura unavailable (%s): %s", kRankAuraPaths[index], error.c_str());
            return nullptr;
        }
        animation::BinAnimationPlayer::preload(aura.asset, &error);
    }
    auto* player = animation::BinAnimationPlayer::create(aura.asset, &error);
    if (!player) {
        cocos2d::log("Ball machine rank aura failed (%s): %s", kRankAuraPaths[index], error.c_str());
        return nullptr;
    }
    player->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    if (index == 0) {
        // The aura for B is drawn larger than the size asked for and is not fitted to its visible
        // bounds: 280.9 gives a side of about 422.
        const float side = size * 350.0f / 233.0f;
        player->setDisplaySize(cocos2d::Size(side, side));
    } else {
        player->setDisplaySize(cocos2d::Size(size, size));
        player->setFitVisibleBounds(true);
    }
    player->setLoop(false);
    player->setPlaybackSpeed(0.48f);
    player->setPaused(true);
    player->setVisible(false);
    return player;
}

void BallMachineRewardDialog::buildBackgrounds()
{
    const float W = designSize.width;
    const float H = designSize.height;
    // The backdrop is a child of the scene itself, sized to the visible area and not to the design
    // area, so it has to be removed by hand before a new one is made.
    if (background) {
        background->removeFromParent();
        background = nullptr;
    }
    if (cocos2d::Sprite* backdrop = createSprite(imagePath("img6924"))) {
        ui::fitSpriteFull(backdrop, ui::currentViewport().visible);
        addChild(backdrop, 0);
        background = backdrop;
    }
    // The panels are added without clearing backgroundLayer, so it must be empty here or they
    // would stack. In a 960 by 640 design area this one is about 781 by 533, centred 12.8 below
    // the middle.
    if (cocos2d::Sprite* panel = createSprite(imagePath("img6925"))) {
        ui::stretch(panel, 0.81375f * W, 0.8333333f * H);
        panel->setPosition(0, -0.02f * H);
        panel->setOpacity(220);
        backgroundLayer->addChild(panel, 1);
    }
    if (cocos2d::Sprite* inner = createSprite(imagePath("img6926"))) {
        ui::stretch(inner, 0.81666666f * W, 0.7777778f * H);
        inner->setPosition(0, 80 - 0.02f * H);
        inner->setOpacity(190);
        backgroundLayer->addChild(inner, 2);
    }
}

void BallMachineRewardDialog::buildHeader(const PetRewardItem& reward)
{
    header->removeAllChildren();
    // These nodes went with the children just removed, so the pointers are cleared at once; each
    // stays null if its part cannot be made.
    rankBadge = elementIcon = nullptr;
    nameLabel = nullptr;
    const float s = options.revealMode == 0 ? 1.0f : 0.9f;
    header->setScale(s);
    // The offset is scaled too, which shrinks the header about the middle of the design area, in
    // step with the spotlight's own 0.9. With a height of 640, y is 235 in a single draw and 211.5
    // otherwise.
    header->setPosition(0, (designSize.height / 2 - 85) * s);
    if (cocos2d::Sprite* plate = createSprite(imagePath("img6905"))) {
        ui::stretch(plate, 500, 72);
        plate->setPosition(0, 0);
        header->addChild(plate, 1);
    }
    if (cocos2d::Sprite* badge = createSprite(imagePath(getRankBadgeAsset(reward.rankId, reward.rank)))) {
        ui::fitWidth(badge, 60);
        // Adding half the scaled height keeps the lower edge at 44 whatever the proportions: a 120
        // by 80 image fitted to a width of 60 is 40 high, so its centre goes to 64.
        badge->setPosition(0, 44 + badge->getContentSize().height * badge->getScaleY() / 2);
        header->addChild(badge, 3);
        rankBadge = badge;
    }
    if (cocos2d::Sprite* element = createSprite(imagePath(getElementAsset(reward.classId)))) {
        ui::stretch(element, 48, 48);
        element->setPosition(-120, 0);
        header->addChild(element, 2);
        elementIcon = element;
    }
    nameLabel = addGameLabel(header, reward.name, 32, cocos2d::Vec2(-84, 0), cocos2d::Color4B(245, 252, 255, 255),
                             cocos2d::Color4B(8, 33, 61, 220), 2, true, 2);
    // The name grows to the right from -84, clear of the element icon, whose right edge is at -120
    // + 24 = -96.
    if (nameLabel)
        nameLabel->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
}

void BallMachineRewardDialog::buildSingleContent()
{
    const float W = designSize.width;
    const float H = designSize.height;
    // The ground line counted from the middle: with a height of 640 it is about -185.5, and adding
    // kSparkleLift puts the light at about 1, close to the centre.
    const float g = kGroundLine - H / 2;
    singleContent->removeAllChildren();
    if (cocos2d::Sprite* pedestal = createSprite(imagePath("img1116"))) {
        pedestal->setScale(kPedestalScale);
        pedestal->setPosition(0, 195 - H / 2);
        root->addChild(pedestal, 2);
    }
    if (cocos2d::Sprite* light = createSprite(imagePath("img1803"))) {
        ui::stretch(light, 760, 760);
        light->setPosition(0, g + kSparkleLift);
        light->setOpacity(225);
        // Spawn lasts as long as its longest part: the two fades end after 1.44 s, and the light
        // then holds opacity 235 for the other 1.76 s of the turn.
        light->runAction(cocos2d::RepeatForever::create(
            cocos2d::Spawn::create(cocos2d::RotateBy::create(3.2f, 360.0f),
                                   cocos2d::Sequence::create(cocos2d::FadeTo::create(0.72f, 145),
                                                             cocos2d::FadeTo::create(0.72f, 235), nullptr),
                                   nullptr)));
        singleContent->addChild(light, 1);
    }
    mountPreparedPet(0, singleContent, "pet_reward_rig");
    addPetSparkles(singleContent);
    buildQuoteCard(singleContent, options.primaryReward);

    // The name is part of the text below, so a bonus without one is skipped. The multi draw shows
    // no bonus name and tests hasBonus alone.
    if (options.hasBonus && !options.bonus.name.empty()) {
        auto* bonus = cocos2d::Node::create();
        // A node does not pass its opacity to its children by default; cascading lets the icon and
        // texts fade with singleContent.
        bonus->setCascadeOpacityEnabled(true);
        bonus->setScale(0.95f);
        bonus->setPosition(290 - W / 2, 340 - H / 2);
        singleContent->addChild(bonus, 3);
        if (cocos2d::Sprite* icon = createSprite(imagePath(options.bonus.iconAsset))) {
            ui::stretch(icon, 85, 85);
            icon->setPosition(0, 32);
            bonus->addChild(icon, 1);
        }
        addGameLabel(bonus, options.bonus.caption, 18, cocos2d::Vec2(0, -22), cocos2d::Color4B(255, 235, 180, 255),
                     cocos2d::Color4B(20, 10, 5, 200), 1, false, 1);
        addGameLabel(bonus, options.bonus.name + " " + options.bonus.quantityText, 23, cocos2d::Vec2(0, -48),
                     cocos2d::Color4B(255, 215, 60, 255), cocos2d::Color4B(72, 40, 0, 240), 2, true, 1);
    }
}

void BallMachineRewardDialog::showSpotlightItem(size_t index)
{
    if (!spotlight || index >= options.rewards.size())
        return;
    const float H = designSize.height;
    spotlight->removeAllChildren();
    // The old button was among the children just removed, so the pointer must not outlive it; it
    // stays null if the new button cannot be made.
    continueButton = nullptr;
    const PetRewardItem& reward = options.rewards[index];
    buildHeader(reward);
    if (cocos2d::Sprite* pedestal = createSprite(imagePath("img1116"))) {
        pedestal->setScale(kPedestalScale);
        pedestal->setPosition(0, 195 - H / 2);
        spotlight->addChild(pedestal, 1);
    }
    mountPreparedPet(index, spotlight, "spotlight_pet_rig");
    addPetSparkles(spotlight);
    buildQuoteCard(spotlight, reward);
    continueButton = createImageButton(
        imagePath("img7328"), 160, cocos2d::Vec2(0, 45 - H / 2), [this] { onSpotlightContinue(); }, spotlight, 15);
    if (continueButton) {
        continueButton->setName("spotlight-continue-button");
        // The item shows one of its two images at a time, so both need a caption sprite of their
        // own for the text to stay visible during a press.
        addButtonCaption(continueButton->getNormalImage(), createSprite(imagePath("img9945")));
        addButtonCaption(continueButton->getSelectedImage(), createSprite(imagePath("img9945")));
    }
}

void BallMachineRewardDialog::buildMultiContent()
{
    const float H = designSize.height;
    // Holds indices into options.rewards in draw order: new, owned, new gives 0 and 2. It has to
    // be rebuilt whenever the rewards change, or the indices point at other pets.
    spotlightOrder.clear();
    for (size_t i = 0; i < options.rewards.size(); ++i)
        if (!options.rewards[i].alreadyCollected)
            spotlightOrder.push_back(i);

    // The nodes below are added to root without removing earlier ones, so root has to be freshly
    // built.
    spotlight = cocos2d::Node::create();
    spotlight->setCascadeOpacityEnabled(true);
    spotlight->setScale(0.9f);
    root->addChild(spotlight, 2);
    roster = cocos2d::Node::create();
    roster->setCascadeOpacityEnabled(true);
    // The page starts hidden and its cells start at opacity 0, so making the page visible is not
    // enough to show the pets; the cells have to be faded in too.
    roster->setVisible(false);
    root->addChild(roster, 3);
    rosterTitle = cocos2d::Node::create();
    rosterTitle->setCascadeOpacityEnabled(true);
    rosterTitle->setPosition(0, H / 2 - 70);
    roster->addChild(rosterTitle, 2);

    std::string error;
    if (ensureAnimation(titleAnimationAsset, kTitlePath, &error)) {
        if (auto* title = animation::BinAnimationPlayer::create(titleAnimationAsset.asset, &error)) {
            title->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
            title->setDisplaySize(cocos2d::Size(500, 300));
            title->setPosition(0, 0);
            title->setLoop(false);
            rosterTitle->addChild(title);
        }
    }
    if (!error.empty())
        cocos2d::log("Ball machine x10 title unavailable (%s): %s", kTitlePath, error.c_str());
    // Testing for an empty node covers both a failed load and a failed player, so the text title
    // steps in for either.
    if (rosterTitle->getChildrenCount() == 0)
        addGameLabel(rosterTitle, localization::localVi[localization::vi::kBallMachineTenDrawTitle], 34,
                     cocos2d::Vec2::ZERO, cocos2d::Color4B(255, 232, 109, 255), cocos2d::Color4B(115, 27, 13, 255), 3,
                     true, 0);

    rosterGrid = cocos2d::Node::create();
    rosterGrid->setCascadeOpacityEnabled(true);
    roster->addChild(rosterGrid, 1);
    // The grid stops at ten cells, while spotlightOrder has no such limit.
    const size_t cells = std::min(options.rewards.size(), static_cast<size_t>(kGridCells));
    for (size_t i = 0; i < cells; ++i) {
        const PetRewardItem& reward = options.rewards[i];
        const int column = static_cast<int>(i % 5);
        const int row = static_cast<int>(i / 5);
        auto* cell = cocos2d::Node::create();
        cell->setCascadeOpacityEnabled(true);
        cell->setScale(0.6f);
        cell->setOpacity(0);
        // Five columns centred on 0, with rows going down. With a height of 640, index 7 falls in
        // column 2, row 1 and lands at x = 0, y = 467 - 320 - 164 = -17.
        cell->setPosition(-276.0f + 138.0f * column, 467 - H / 2 - 164.0f * row);
        rosterGrid->addChild(cell);
        addGameLabel(cell, reward.name, 19, cocos2d::Vec2(0, 70), rosterNameColor(reward.rank),
                     cocos2d::Color4B(7, 42, 58, 230), 1, true, 5);

        auto* visual = cocos2d::Node::create();
        visual->setName("x10-pet-visual");
        visual->setCascadeOpacityEnabled(true);
        cell->addChild(visual, 1);
        if (cocos2d::Node* aura = createRankAura(reward, 280.9f)) {
            aura->setName("x10-rank-aura");
            auto* player = static_cast<animation::BinAnimationPlayer*>(aura);
            player->setCompletionCallback([player] {
                player->setCompletionCallback(nullptr);
                player->runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(1.2f),
                                                            cocos2d::RemoveSelf::create(), nullptr));
            });
            visual->addChild(aura, 1);
        }
        ui::CollectionSlotData slot;
        slot.templateId = reward.petTemplateId;
        slot.rankId = reward.rankId;
        slot.rank = reward.rank;
        slot.iconPath = iconPath(reward.iconAsset);
        slot.isPet = true;
        slot.level = 1;
        // Handing over createSprite lets the slot's images come from this scene's texture cache.
        ui::addCollectionSlotVisual(
            visual, slot, 106, cocos2d::Vec2::ZERO, [this](const std::string& path) { return createSprite(path); }, 2);
        ui::bindRewardInfo(visual, this, 106, cocos2d::Vec2::ZERO, slot, reward.name);
        // The same test that fills spotlightOrder, so the mark goes to pets that also get a
        // spotlight.
        if (!reward.alreadyCollected) {
            if (cocos2d::Sprite* mark = createSprite(imagePath("img7017"))) {
                ui::fitWidth(mark, 38);
                mark->setPosition(42.84f, 39.78f);
                visual->addChild(mark, 4);
            }
        }
    }

    if (options.hasBonus) {
        auto* bonus = cocos2d::Node::create();
        bonus->setName("roster-bonus");
        bonus->setCascadeOpacityEnabled(true);
        bonus->setPosition(0, 210 - H / 2);
        roster->addChild(bonus, 3);
        const cocos2d::Color4B colour(255, 224, 120, 255);
        const cocos2d::Color4B outline(25, 60, 75, 240);
        cocos2d::Label* caption = addGameLabel(bonus, localization::localVi[localization::vi::kBallMachineBonusCaption],
                                               23, cocos2d::Vec2::ZERO, colour, outline, 2, false, 1);
        cocos2d::Label* quantity =
            addGameLabel(bonus, options.bonus.quantityText, 23, cocos2d::Vec2::ZERO, colour, outline, 2, false, 1);
        // Caption, icon and quantity form one centred row, so both widths must be known before
        // anything is placed. Widths of 100 and 40 make a row of 226 that starts at -113, with the
        // icon's centre at 33 and the quantity from 73 to 113. A missing label counts as 0 wide.
        const float w1 = caption ? caption->getContentSize().width : 0;
        const float w2 = quantity ? quantity->getContentSize().width : 0;
        const float start = -(w1 + 18 + 56 + 12 + w2) / 2;
        if (caption) {
            caption->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
            caption->setPosition(start, 0);
        }
        if (cocos2d::Sprite* icon = createSprite(imagePath(options.bonus.iconAsset))) {
            ui::stretch(icon, 56, 56);
            icon->setPosition(start + w1 + 18 + 28, 0);
            bonus->addChild(icon, 1);
        }
        if (quantity) {
            quantity->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
            quantity->setPosition(start + w1 + 18 + 56 + 12, 0);
        }
    }

    // Comes after the nodes and the list are built, because showSpotlightItem needs both. With no
    // new pet the header is hidden too, as it describes one pet and the grid shows several.
    if (spotlightOrder.empty()) {
        header->setVisible(false);
        spotlight->setVisible(false);
    } else {
        spotlightCursor = 0;
        showSpotlightItem(spotlightOrder[0]);
    }
}

void BallMachineRewardDialog::addPetSparkles(cocos2d::Node* holder)
{
    if (!holder)
        return;
    std::string error;
    // A preloaded animation is tried first, and the asset is materialized when that gives nothing.
    // If both ways fail the pet appears without sparkles and nothing is logged.
    animation::BinAnimationPlayer* player =
        animation::BinAnimationPlayer::createPreloadedByLogicalPath(kSparklePath, &error);
    if (!player) {
        assets::MaterializedAsset asset;
        if (materializeRewardAsset(kSparklePath, &asset, &error))
            player = animation::BinAnimationPlayer::create(asset, &error);
    }
    if (!player)
        return;
    player->setName(holder == singleContent ? "single-pet-sparkles-71129" : "spotlight-pet-sparkles-71129");
    player->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    player->setDisplaySize(cocos2d::Size(576, 576));
    // The same height as the turning light in buildSingleContent, so the two share a centre.
    player->setPosition(0, kGroundLine - designSize.height / 2 + kSparkleLift);
    player->setLoop(true);
    holder->addChild(player, 3);
}

} // namespace qarn::ballmachine
