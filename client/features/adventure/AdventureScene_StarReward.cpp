// The star reward dialog of the adventure scene: a chest's rewards in a centred or scrolling strip and
// the claim, which redraws the map from the detail the server returns.
#include <algorithm>
#include <string>

#include "2d/CCActionEase.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "AdventureDrawing.h"
#include "AdventureScene.h"
#include "items/RewardIdentifiers.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/GameLabel.h"
#include "ui/NodeFit.h"
#include "ui/RewardInfoPopups.h"
#include "ui/UILayout.h"
#include "ui/UIScrollView.h"
#include "ui/ViewportLayout.h"

using cocos2d::Color4B;
using cocos2d::Node;
using cocos2d::Size;
using cocos2d::Vec2;
using qarn::adventure::numberedImagePath;
using qarn::localization::localVi;
using qarn::network::AdventureMapDetail;
using qarn::network::AdventureMapStarReward;
using qarn::network::AdventureStageReward;
namespace vi = qarn::localization::vi;

namespace {

constexpr int kStarDialogZ = 1100;

// Matches the type names first, so a "Coin" reward gets the coin picture even if it also carries a
// template id. Types without a fixed picture fall through to the lookup by template, item type and
// pet. An empty result matters to the caller: openStarRewardDialog leaves such a reward out of the
// strip.
std::string starRewardAsset(const AdventureStageReward& reward)
{
    const std::string& type = reward.rewardType;
    if (type == "Coin")
        return "/assets/imgs/img9408.bin";
    if (type == "Diamond")
        return "/assets/imgs/img9407.bin";
    if (type == "Exp" || type == "CharExp")
        return "/assets/imgs/img8002.bin";
    if (type == "Stamina")
        return "/assets/imgs/img9405.bin";
    if (type == "Will")
        return "/assets/imgs/img9406.bin";
    return qarn::ui::rewardItemIconPath(std::string(), reward.templateId, reward.itemType, reward.petId);
}

// The caption picture over one image of the claim button.
void addClaimCaption(AdventureScene& scene, Node* image)
{
    if (!image)
        return;
    cocos2d::Sprite* caption = scene.createSprite("/assets/imgs/img90019.bin");
    if (!caption)
        return;
    const Size size = image->getContentSize();
    // The box is measured in the image's own unscaled size, because the caption becomes its child
    // and takes on whatever scale the button image has. An image of 200 x 100 gives the caption at
    // most 136 x 46.
    qarn::ui::fitInside(caption, 0.68f * size.width, 0.46f * size.height);
    caption->setPosition(0.5f * size.width, 0.52f * size.height);
    image->addChild(caption, 2);
}

} // namespace

// Builds the dialog afresh on each call, after closing an earlier star dialog and the boss dialog
// so that they can't stack. The layer fills the visible area and swallows touches, which keeps
// taps from reaching the map behind it.
void AdventureScene::openStarRewardDialog(int mapId, const AdventureMapStarReward& reward, int totalStars)
{
    closeStarRewardDialog();
    closeBossStagesDialog();
    const qarn::ui::ViewportLayout viewport = qarn::ui::currentViewport();
    auto* layer = cocos2d::ui::Layout::create();
    layer->setName("star-reward-dialog");
    layer->setContentSize(viewport.visible.size);
    layer->setPosition(viewport.visible.origin);
    layer->setTouchEnabled(true);
    layer->setSwallowTouches(true);
    layer->setBackGroundColorType(cocos2d::ui::Layout::BackGroundColorType::SOLID);
    layer->setBackGroundColor(cocos2d::Color3B(7, 13, 24));
    layer->setBackGroundColorOpacity(148);
    addChild(layer, kStarDialogZ);
    starRewardDialog = layer;

    Node* panel = Node::create();
    panel->setName("star-reward-panel");
    // The layer already sits at the visible origin, so that origin is taken off again to turn the
    // safe centre into the layer's own coordinates.
    panel->setPosition(viewport.safeCenter - viewport.visible.origin);
    layer->addChild(panel, 1);
    if (cocos2d::Sprite* background = createSprite("/assets/imgs/img004.bin")) {
        qarn::ui::stretch(background, 630, 374.85f);
        panel->addChild(background, 1);
    }
    if (cocos2d::Sprite* title = createSprite(numberedImagePath(8424))) {
        qarn::ui::fitInside(title, 270, 58);
        title->setPosition(0, 180.425f);
        panel->addChild(title, 4);
    }
    createButton(
        numberedImagePath(1356), Size(64, 64), Vec2(302, 174.425f), [this] { closeStarRewardDialog(); }, panel);

    // The rewards.
    auto* scroll = cocos2d::ui::ScrollView::create();
    scroll->setName("star-reward-list");
    scroll->setDirection(cocos2d::ui::ScrollView::Direction::HORIZONTAL);
    scroll->setContentSize(Size(554, 172));
    scroll->setPosition(Vec2(-277, -53));
    scroll->setScrollBarEnabled(false);
    scroll->setTouchEnabled(true);
    panel->addChild(scroll, 3);
    std::vector<AdventureStageReward> shown;
    // Rewards with no quantity or no icon path are dropped before anything is measured, so the
    // width and the centring below count just the tiles that are drawn.
    for (const AdventureStageReward& r : reward.rewards)
        if (r.quantity >= 1 && !starRewardAsset(r).empty())
            shown.push_back(r);
    const float n = static_cast<float>(shown.size());
    scroll->setBounceEnabled(shown.size() > 4);
    // Tiles are 89 wide with gaps of 24, a pitch of 113, and the last gap is taken off. Three
    // tiles need 315 and are centred in the 554 strip; six need 654, so the inner container grows
    // and the strip scrolls.
    const float cw = shown.empty() ? 0.f : 113 * n - 24;
    const float innerWidth = std::max(554.f, cw);
    scroll->setInnerContainerSize(Size(innerWidth, 172));
    Node* inner = scroll->getInnerContainer();
    // Centre of the first tile: half the spare width plus half a tile. For three tiles that is
    // 119.5 + 44.5 = 164, which puts the others at 277, the middle of the strip, and 390.
    const float first = (innerWidth - cw) / 2 + 44.5f;
    for (size_t k = 0; k < shown.size(); ++k) {
        const AdventureStageReward& r = shown[k];
        const Vec2 at(first + 113.f * static_cast<float>(k), 108);
        qarn::ui::CollectionSlotData data;
        data.templateId = r.templateId;
        data.itemType = r.itemType;
        data.petId = r.petId;
        data.rankId = r.rankId;
        data.iconPath = starRewardAsset(r);
        data.isPet = r.rewardType == "Pet";
        if (data.isPet || r.itemType == 1 || r.itemType == 6)
            data.level = 1;
        qarn::ui::addCollectionSlotVisual(
            inner, data, 89, at, [this](const std::string& path) { return createSprite(path); }, 1);
        // Uses the same size and centre as the slot drawn just above; change them together or the
        // info popup will answer beside its icon.
        qarn::ui::bindRewardInfo(inner, this, 89, at, data, std::string());
        if (cocos2d::Label* quantity =
                qarn::ui::createGameLabel(localVi[vi::kQuantityPrefix] + std::to_string(r.quantity), 23)) {
            quantity->setName("star-reward-quantity");
            quantity->setTextColor(Color4B(105, 76, 58, 255));
            quantity->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
            quantity->setPosition(at.x, 39);
            quantity->enableOutline(Color4B(255, 247, 231, 220), 1);
            inner->addChild(quantity, 6);
        }
    }
    if (shown.empty()) {
        if (cocos2d::Label* none = qarn::ui::createGameLabel(localVi[vi::kNoRewardConfigured], 23)) {
            none->setName("star-reward-none");
            none->setTextColor(Color4B(105, 76, 58, 255));
            none->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
            none->setPosition(277, 94.6f);
            inner->addChild(none, 6);
        }
    }

    // Claim button and entrance.
    const bool claimable = totalStars >= reward.starsRequired && !reward.isClaimed;
    // Copied out because the button's callback runs long after the reward reference passed to this
    // method may have ended.
    const int rewardId = reward.id;
    cocos2d::MenuItem* claim = createButton(
        claimable ? numberedImagePath(7328) : numberedImagePath(10990), Size(150, 66), Vec2(0, -131.425f),
        [this, mapId, rewardId] { claimStarReward(mapId, rewardId); }, panel);
    if (claim) {
        claim->setName("star-reward-claim");
        // The cast relies on the scene's createButton building a MenuItemSprite, as the static
        // type returned is just MenuItem. Each state image is given a caption sprite of its own,
        // since a node can have only one parent.
        auto* item = static_cast<cocos2d::MenuItemSprite*>(claim);
        addClaimCaption(*this, item->getNormalImage());
        addClaimCaption(*this, item->getSelectedImage());
        claim->setEnabled(claimable);
    }
    // Shrinks the panel to the safe area but never enlarges it. The divisors are the 630 x 374.85
    // background plus 24 each way; a safe area 1308 wide and 319.08 high gives min(1, 2, 0.8) =
    // 0.8.
    const float s = std::min({1.f, viewport.safe.size.width / 654.f, viewport.safe.size.height / 398.85f});
    panel->setScale(0.92f * s);
    panel->runAction(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.16f, s)));
}

void AdventureScene::claimStarReward(int mapId, int rewardId)
{
    if (starClaimInFlight)
        return;
    starClaimInFlight = true;
    // Keeps the scene alive until the reply arrives. The callback has no early return, so its
    // closing release always balances this; a new exit there would have to release too.
    retain();
    qarn::network::GameApiClient::instance().claimAdventureStarReward(
        profile.accountId, mapId, rewardId,
        [this, mapId](bool ok, const AdventureMapDetail& detail, const qarn::network::ApiError& error) {
            // Reset before the isRunning test, so a scene that was off stage when the reply came
            // can still send another claim later.
            starClaimInFlight = false;
            if (isRunning()) {
                if (ok) {
                    closeStarRewardDialog();
                    takeMapStars(detail);
                    // The cached detail is replaced even if the map view has been closed; only the
                    // redraw depends on the view still showing this map.
                    mapDetails[mapId] = detail;
                    // The view may have been closed while the claim was out.
                    if (openMapId == mapId && mapView)
                        buildMapDetail(mapId, &detail, true);
                    showToast(localVi[vi::kStarClaimSucceeded]);
                } else {
                    showToast(!error.displayMessage().empty() ? error.displayMessage()
                                                              : std::string(localVi[vi::kStarClaimFailed]));
                }
            }
            release();
        });
}
