// The map detail view of the adventure scene: picture and title, home, close and stamina, the shown
// stages with the marker on the next one, the boss node, the star bar with its chests, and the
// arrows to the neighbouring maps.
#include <algorithm>
#include <string>

#include "2d/CCActionEase.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "2d/CCSpriteFrame.h"
#include "AdventureChapters.h"
#include "AdventureDrawing.h"
#include "AdventureMapLayout.h"
#include "AdventureScene.h"
#include "animation/BinAnimationPlayer.h"
#include "base/CCConsole.h"
#include "localization/LocalizedText.h"
#include "renderer/CCTexture2D.h"
#include "ui/GameLabel.h"
#include "ui/KernalNumber.h"
#include "ui/NodeFit.h"
#include "ui/ResourcePurchasePrompt.h"
#include "ui/UILayout.h"
#include "ui/UIScale9Sprite.h"
#include "ui/ViewportLayout.h"

using cocos2d::Color3B;
using cocos2d::Color4B;
using cocos2d::Node;
using cocos2d::Size;
using cocos2d::Vec2;
using qarn::adventure::StageLayoutPoint;
using qarn::localization::localVi;
using qarn::network::AdventureMapDetail;
using qarn::network::AdventureMapStage;
using qarn::network::AdventureMapStarReward;
using qarn::network::CharacterMapTemplate;
namespace vi = qarn::localization::vi;

namespace {

// The overlay and the map view are separate children of the scene, so the view must keep the
// higher z. Otherwise the dim layer would cover the picture and the touch blocker would swallow
// taps meant for its buttons.
constexpr int kOverlayZ = 1000;
constexpr int kMapViewZ = 1001;

// Stages that are not enabled are skipped, so they cannot hold the boss node back. A map without
// an enabled stage gives false, because an empty list must not count as a finished map.
bool areAllRegularStagesCleared(const AdventureMapDetail& detail)
{
    bool any = false;
    for (const AdventureMapStage& stage : detail.stages) {
        if (!stage.isEnabled)
            continue;
        any = true;
        if (!stage.isCleared)
            return false;
    }
    return any;
}

// createButton puts the item in a menu of its own, and it is that menu which is a sibling of the
// sprites in the map view. Changing the item's z would reorder it inside its menu alone, so the
// parent is raised. A null item, from a missing texture, is ignored.
void setMenuZ(cocos2d::MenuItem* item, int z)
{
    if (item && item->getParent())
        item->getParent()->setLocalZOrder(z);
}

} // namespace

// A nine-slice picture of the whole texture, its caps from the texture's size; null when the texture
// is missing or too small to slice.
static cocos2d::ui::Scale9Sprite* nineSlice(AdventureScene& scene, const std::string& path, const Size& size)
{
    cocos2d::Texture2D* texture = scene.loadTexture(path);
    // The slice cuts one unit from the top and the bottom, so a texture has to be larger than 2
    // both ways for a middle part to remain. Callers handle null by leaving the piece out.
    if (!texture || texture->getContentSize().width <= 2 || texture->getContentSize().height <= 2)
        return nullptr;
    const Size t = texture->getContentSize();
    // The side cap is the smaller of a quarter of the width and 0.45 of the height. A 40 by 20
    // texture gives min(10, 9) = 9, which leaves a stretchable middle 22 wide and 18 high.
    const float c = std::min(0.25f * t.width, 0.45f * t.height);
    auto* frame = cocos2d::SpriteFrame::createWithTexture(texture, cocos2d::Rect(0, 0, t.width, t.height));
    auto* sprite = frame ? cocos2d::ui::Scale9Sprite::createWithSpriteFrame(
                               frame, cocos2d::Rect(c, 1, std::max(1.f, t.width - 2 * c), std::max(1.f, t.height - 2)))
                         : nullptr;
    if (sprite)
        sprite->setContentSize(size);
    return sprite;
}

// Builds the whole view anew on each call, so it serves the loading state, the first real detail
// and later refreshes alike. rootNode must already exist, since its position is read unchecked.
// The detail pointer is used during the call alone: button callbacks take copies of what they need
// from it.
void AdventureScene::buildMapDetail(int mapId, const AdventureMapDetail* detail, bool animate)
{
    // Dialogs opened from the previous view go first, because they were given stages, rewards and
    // star totals that the new detail may replace.
    closeStarRewardDialog();
    closeBossStagesDialog();
    if (mapOverlay)
        mapOverlay->removeFromParent();
    if (mapView)
        mapView->removeFromParent();
    const cocos2d::Rect viewport = qarn::ui::currentViewport().visible;

    mapOverlay = Node::create();
    mapOverlay->setName("adventure-map-overlay");
    addChild(mapOverlay, kOverlayZ);
    // Covers the visible area and swallows touches, so a tap beside the map's buttons does not
    // reach the chapter nodes underneath.
    auto* blocker = cocos2d::ui::Layout::create();
    blocker->setContentSize(viewport.size);
    blocker->setPosition(viewport.origin);
    blocker->setTouchEnabled(true);
    blocker->setSwallowTouches(true);
    mapOverlay->addChild(blocker, 0);
    auto* dim = cocos2d::LayerColor::create(Color4B(7, 13, 24, 148), viewport.size.width, viewport.size.height);
    dim->setPosition(viewport.origin);
    mapOverlay->addChild(dim, 1);

    mapView = Node::create();
    mapView->setName("adventure-map-view");
    // The view shares the root node's position, and everything below is placed relative to that
    // point: x = 0 is the middle of the picture.
    mapView->setPosition(rootNode->getPosition());
    addChild(mapView, kMapViewZ);
    // May be null when the profile has no template for the map. The title then falls back to the
    // map number, and the arrows are left out.
    const CharacterMapTemplate* t = findMap(mapId);

    // Picture and title.
    const float W = std::min(1110.f, 0.96f * panelSize.width);
    const float H = std::min(720.f, 0.95f * panelSize.height);
    const Size pictureBox(W - 30, H - 68);
    // A map without a picture of its own gets the general picture of the shown chapter: one for
    // chapter 2, another for the rest.
    cocos2d::Sprite* picture = createSprite("/assets/copy/" + std::to_string(mapId) + ".bin");
    if (!picture)
        picture = createSprite(chapter == 2 ? qarn::adventure::numberedImagePath(1360)
                                            : qarn::adventure::numberedImagePath(1330));
    // Holds the size the picture really takes up after fitting, as layout is measured from its
    // edges. If no picture loads, the full box stands in, so the nodes still get sensible places.
    Size shown = pictureBox;
    if (picture) {
        picture->setName("map-picture");
        qarn::ui::fitInside(picture, pictureBox.width, pictureBox.height);
        picture->setPosition(0, -4);
        mapView->addChild(picture, 3);
        shown = picture->getBoundingBox().size;
    }
    const float mw = shown.width;
    const float mh = shown.height;
    const float top = H / 2 - 34;
    const float right = mw / 2 - 148;
    // Turns a layout point, given in percent from the picture's top left corner with y downwards,
    // into view coordinates with y upwards. The -4 matches the picture's own offset: (50, 50)
    // gives (0, -4), its centre, and (0, 0) gives its top left corner.
    auto place = [mw, mh](const StageLayoutPoint& p) {
        return Vec2(-mw / 2 + mw * p.x / 100.f, mh / 2 - 4 - mh * p.y / 100.f);
    };

    // Title pictures are numbered by map, so map 1 uses 8370. Without one, a text label takes the
    // same place and box, shrinking long names to fit 288 by 51.
    if (cocos2d::Sprite* title = createSprite(qarn::adventure::numberedImagePath(8369 + mapId))) {
        title->setName("map-title");
        qarn::ui::fitInside(title, 288, 51);
        title->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
        title->setPosition(-mw / 2, top - 3);
        mapView->addChild(title, 30);
    } else if (cocos2d::Label* label = qarn::ui::createGameLabel(
                   t && !t->mapName.empty() ? t->mapName : localVi[vi::kMapNamePrefix] + std::to_string(mapId), 34)) {
        label->setName("map-title");
        label->setTextColor(Color4B::WHITE);
        label->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
        label->setPosition(-mw / 2, top - 3);
        label->setDimensions(288, 51);
        label->setOverflow(cocos2d::Label::Overflow::SHRINK);
        label->enableBold();
        label->enableOutline(Color4B(62, 35, 26, 230), 2);
        mapView->addChild(label, 30);
    }

    // Buttons and stamina.
    setMenuZ(createButton(
                 qarn::adventure::numberedImagePath(1354), Size(70, 70), Vec2(right + 35, top + 8),
                 [this] { returnToLobby(); }, mapView),
             32);
    setMenuZ(createButton(
                 qarn::adventure::numberedImagePath(1356), Size(70, 70), Vec2(right + 113, top + 8),
                 [this] { closeMapDialog(); }, mapView),
             32);
    // Reference point of the stamina group. The 250 wide plate spans e - 195 to e + 55, so the
    // icon at e - 194 and the refill button at e + 52 sit on its two ends.
    const float e = right - 143;
    if (cocos2d::Sprite* plate = createSprite(qarn::adventure::numberedImagePath(9409))) {
        qarn::ui::stretch(plate, 250, 48);
        plate->setPosition(e - 70, top);
        mapView->addChild(plate, 30);
    }
    if (cocos2d::Sprite* icon = createSprite(qarn::adventure::numberedImagePath(9405))) {
        qarn::ui::fitInside(icon, 58, 58);
        icon->setPosition(e - 194, top);
        mapView->addChild(icon, 31);
    }
    if (cocos2d::Label* stamina = qarn::ui::createGameLabel(staminaText(), 24)) {
        stamina->setName(kStaminaLabelName);
        stamina->setTextColor(Color4B::WHITE);
        stamina->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        stamina->setPosition(e - 66, top);
        stamina->enableOutline(Color4B(61, 43, 38, 220), 1);
        mapView->addChild(stamina, 31);
    }
    cocos2d::MenuItem* refill = createButton(
        qarn::adventure::numberedImagePath(9411), Size(52, 52), Vec2(e + 52, top),
        [this] {
            // The prompt can finish after the view was closed or rebuilt. The profile copy is
            // therefore updated first in either case, and the label is looked up by name in the
            // current view instead of being captured as a pointer.
            qarn::ui::showResourcePurchasePrompt(
                this, qarn::ui::RecoverableResource::Stamina, [this](const qarn::network::CharacterProfile& updated) {
                    profile = updated;
                    if (!mapView)
                        return;
                    if (auto* label = dynamic_cast<cocos2d::Label*>(mapView->getChildByName(kStaminaLabelName)))
                        label->setString(staminaText());
                });
        },
        mapView);
    if (refill)
        refill->setName("map-stamina-button");
    setMenuZ(refill, 32);

    // Without a detail, just the frame, the top buttons, the loading text and the arrows are
    // drawn, so the player can leave or move on while waiting.
    if (!detail) {
        if (cocos2d::Label* loading = qarn::ui::createGameLabel(localVi[vi::kMapLoading], 26)) {
            loading->setName("map-loading");
            loading->setTextColor(Color4B::WHITE);
            loading->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
            loading->setPosition(0, -0.42f * mh - 4);
            loading->enableOutline(Color4B(35, 52, 70, 230), 1);
            mapView->addChild(loading, 6);
        }
    } else {
        const std::string mapName = mapNameFor(*detail);
        // Which stages are shown.
        const AdventureMapStage* current = nullptr;
        const AdventureMapStage* lastOpen = nullptr;
        const AdventureMapStage* frontier = nullptr;
        for (const AdventureMapStage& stage : detail->stages) {
            // Three picks from one pass: current is the first open stage not yet cleared, lastOpen
            // the last open one, and frontier the first uncleared one, locked or not. With 1 and 2
            // cleared and 3 still locked, frontier is 3 while current falls back to 2. They point
            // into the detail's stages and are compared by address below.
            if (stage.isEnabled && stage.isUnlocked && !stage.isCleared && !current)
                current = &stage;
            if (stage.isEnabled && stage.isUnlocked)
                lastOpen = &stage;
            if (stage.isEnabled && !stage.isCleared && !frontier)
                frontier = &stage;
        }
        // With no open stage left to clear, the marker rests on the last open one. It stays null,
        // and no marker is drawn, if nothing is open.
        if (!current)
            current = lastOpen;

        const std::vector<StageLayoutPoint>& layout = qarn::adventure::stageLayoutForMap(mapId);
        for (size_t i = 0; i < detail->stages.size(); ++i) {
            const AdventureMapStage& stage = detail->stages[i];
            // Draws the cleared stages plus the frontier, so later stages stay hidden until their
            // turn. Once all enabled stages are cleared, frontier is null and all of them are
            // shown.
            if (!stage.isEnabled || (!stage.isCleared && &stage != frontier))
                continue;
            // Stage ids are read as 100 times the map id plus a number from 1, so stage 305 of map
            // 3 gives index 4. Going by id keeps a stage at its spot even if the list has gaps or
            // another order.
            const long k = static_cast<long>(stage.stageId) - 100L * mapId - 1;
            StageLayoutPoint point;
            if (k >= 0 && k < static_cast<long>(layout.size()))
                point = layout[static_cast<size_t>(k)];
            else if (i < layout.size())
                point = layout[i];
            else
                point = {std::min(90.f, 12.f + 7.f * static_cast<float>(i)), i % 2 == 0 ? 52.f : 62.f};
            const Vec2 at = place(point);
            const bool tappable = stage.isEnabled && stage.isUnlocked;
            const float s = stage.isElite ? 104.f : 92.f;
            cocos2d::MenuItem* button = createButton(
                stage.isElite ? qarn::adventure::numberedImagePath(1301) : qarn::adventure::numberedImagePath(1302),
                Size(s, s), at,
                [this, stage, mapId, mapName, tappable] {
                    if (tappable)
                        openStageChallengeDialog(stage, mapId, mapName);
                },
                mapView);
            if (button) {
                button->setName("stage-" + std::to_string(stage.stageId));
                qarn::ui::fitInside(button, s, s);
                button->setEnabled(tappable);
            }
            if (&stage == current) {
                if (cocos2d::Sprite* marker = createSprite(kMarkerPath)) {
                    marker->setName("stage-marker");
                    qarn::ui::fitInside(marker, 88, 88);
                    // Half the node plus 46 leaves a gap of 2 under the 88 high marker box.
                    marker->setPosition(at.x, at.y + s / 2 + 46);
                    mapView->addChild(marker, 24);
                    // The two moves are relative and cancel out, so the endless bobbing does not
                    // drift away from the node.
                    cocos2d::ActionInterval* up =
                        cocos2d::EaseSineInOut::create(cocos2d::MoveBy::create(0.42f, Vec2(0, 7)));
                    cocos2d::ActionInterval* down =
                        cocos2d::EaseSineInOut::create(cocos2d::MoveBy::create(0.42f, Vec2(0, -7)));
                    marker->runAction(cocos2d::RepeatForever::create(cocos2d::Sequence::create(up, down, nullptr)));
                }
            }
            // Limits the stored value to the three stars there is room for; a negative one draws
            // none.
            const int n = std::max(0, std::min(3, stage.bestStars));
            for (int star = 0; star < n; ++star) {
                cocos2d::Sprite* sprite = createSprite(qarn::adventure::numberedImagePath(7324));
                // All stars of a stage use the same image, so if one fails there is no point in
                // trying the rest.
                if (!sprite)
                    break;
                sprite->setName("stage-star-" + std::to_string(stage.stageId));
                const float side = n == 3 && star == 1 ? 29.f : 26.f;
                qarn::ui::fitInside(sprite, side, side);
                // Centres the row under the node with 23 between stars: two sit at -11.5 and 11.5,
                // three at -23, 0 and 23, the middle one slightly larger.
                sprite->setPosition(at.x + 23.f * (static_cast<float>(star) - static_cast<float>(n - 1) / 2.f),
                                    at.y - 0.43f * s + 7);
                mapView->addChild(sprite, 14);
            }
        }

        // Boss node.
        StageLayoutPoint bossPoint;
        // The layout lookup comes last because it fills bossPoint, which is read inside the block
        // alone. A map without a boss position shows no boss node even when its bosses are
        // unlocked.
        if (detail->bossStagesUnlocked && !detail->bossStages.empty() && areAllRegularStagesCleared(*detail) &&
            qarn::adventure::bossLayoutForMap(mapId, &bossPoint)) {
            const Vec2 at = place(bossPoint);
            if (cocos2d::Sprite* glow = createSprite(qarn::adventure::numberedImagePath(1358))) {
                glow->setName("boss-glow");
                qarn::ui::fitInside(glow, 68, 68);
                glow->setPosition(at.x - 4, at.y + 4);
                glow->setBlendFunc(cocos2d::BlendFunc::ADDITIVE);
                mapView->addChild(glow, 19);
                // ScaleTo takes absolute scales, so the pulse is worked out from the scale
                // fitInside left behind. Plain 1.12 and 0.88 would ignore that fit. Both 1.4
                // second halves together last as long as the 2.8 second turn, so the loop has no
                // pause.
                const float g = glow->getScale();
                glow->runAction(cocos2d::RepeatForever::create(cocos2d::Spawn::create(
                    cocos2d::RotateBy::create(2.8f, 180.f),
                    cocos2d::Sequence::create(cocos2d::EaseSineInOut::create(cocos2d::ScaleTo::create(1.4f, 1.12f * g)),
                                              cocos2d::EaseSineInOut::create(cocos2d::ScaleTo::create(1.4f, 0.88f * g)),
                                              nullptr),
                    nullptr)));
            }
            const std::vector<AdventureMapStage> bosses = detail->bossStages;
            cocos2d::MenuItem* boss = createButton(
                qarn::adventure::numberedImagePath(1357), Size(112, 105), at,
                [this, mapId, mapName, bosses] { openBossStagesDialog(mapId, mapName, bosses); }, mapView);
            if (boss) {
                boss->setName("boss-node");
                qarn::ui::fitInside(boss, 112, 105);
                // Keeps the button just below the glow at 19. The glow is a plain sprite and takes
                // no touches, so taps still reach the button.
                setMenuZ(boss, 18);
            }
        }

        // Star bar and chests.
        const float bw = std::min(500.f, 0.52f * mw);
        const float bx = -mw / 2 + bw / 2 + 16;
        const float by = -mh / 2 - 10;
        const int32_t maxStars = std::max(0, detail->mapStarMax);
        const int32_t total = detail->totalStars;
        // Share of the bar for a star count, held between 0 and 1: 15 of 30 gives 0.5, and 33 of
        // 30 gives 1. A maximum of zero yields 0 rather than a division by zero.
        auto ratio = [maxStars](int32_t v) {
            return maxStars > 0 ? std::min(1.f, std::max(0.f, static_cast<float>(v) / static_cast<float>(maxStars)))
                                : 0.f;
        };
        if (cocos2d::ui::Scale9Sprite* bar = nineSlice(*this, qarn::adventure::numberedImagePath(8420), Size(bw, 20))) {
            bar->setName("star-bar");
            bar->setPosition(bx, by);
            mapView->addChild(bar, 80);
        }
        // The fill is inset by 2 at each end. Half the stars on a 468 wide bar give (468 - 4) *
        // 0.5 = 232. At zero no sprite is made at all.
        const float fw = (bw - 4) * ratio(total);
        if (fw > 0) {
            if (cocos2d::ui::Scale9Sprite* fill =
                    nineSlice(*this, qarn::adventure::numberedImagePath(8421), Size(fw, 16))) {
                fill->setName("star-fill");
                // Anchored at its left end, so a larger total lengthens the fill to the right
                // only.
                fill->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
                fill->setPosition(bx - bw / 2 + 2, by);
                mapView->addChild(fill, 81);
            }
        }
        for (size_t j = 0; j < detail->starRewards.size(); ++j) {
            const AdventureMapStarReward& reward = detail->starRewards[j];
            // Rewards take chest tiers 1 to 3 by list position, and any further ones reuse tier 3.
            // The order of starRewards therefore decides which chest is drawn.
            const int tier = std::min(3, static_cast<int>(j) + 1);
            // 2 is claimed, 1 can be claimed now, 0 still lacks stars. Claimed is tested first,
            // since a claimed reward normally meets its star count too and would otherwise look
            // claimable again.
            const int state = reward.isClaimed ? 2 : total >= reward.starsRequired ? 1 : 0;
            // Each chest stands above the point of the bar where the fill reaches its requirement:
            // 20 of 30 stars puts it two thirds along.
            const float x = bx - bw / 2 + bw * ratio(reward.starsRequired);
            const Vec2 chestAt(x, by + 44);
            // The effect is decoration. If it cannot be created, the failure is logged and the
            // chest is still built and can be tapped.
            if (state == 1) {
                std::string error;
                qarn::animation::BinAnimationPlayer* effect =
                    qarn::adventure::createAnimation(kChestEffectPath, &error);
                if (effect) {
                    effect->setName("chest-effect");
                    effect->setDisplaySize(Size(130, 130));
                    effect->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
                    effect->setPosition(chestAt);
                    effect->setLoop(true);
                    effect->setPlaybackSpeed(0.8f);
                    mapView->addChild(effect, 84);
                } else {
                    cocos2d::log("Adventure claimable chest effect unavailable (%s): %s", kChestEffectPath,
                                 error.c_str());
                }
            }
            const int32_t totalStars = total;
            cocos2d::MenuItem* chest = createButton(
                qarn::adventure::numberedImagePath(8408 + 3 * tier + state), Size(90, 90), chestAt,
                [this, mapId, reward, totalStars] { openStarRewardDialog(mapId, reward, totalStars); }, mapView);
            if (chest) {
                chest->setName("chest-" + std::to_string(j));
                chest->setTag(8408 + 3 * tier + state);
                setMenuZ(chest, 83);
            }
            auto* number = qarn::ui::KernalNumber::create("/assets/kernal/digit19.bin",
                                                          std::to_string(std::max(0, reward.starsRequired)), 20);
            const float nw = number ? number->getContentSize().width : 0.f;
            // Centres the number and its star as one group under the chest: digits, a gap of 3,
            // then a 22 wide star. With digits 20 wide the group is 45, so it starts at x - 22.5
            // and the star's centre is at x + 11.5.
            const float left = x - (nw + 3 + 22) / 2;
            if (number) {
                number->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
                number->setPosition(left, by - 3);
                mapView->addChild(number, 84);
            }
            if (cocos2d::Sprite* star = createSprite(qarn::adventure::numberedImagePath(7324))) {
                qarn::ui::fitInside(star, 22, 22);
                star->setPosition(left + nw + 3 + 11, by - 3);
                mapView->addChild(star, 84);
            }
        }
        // The total is not capped here, unlike the fill, so 33 stars of 30 read "33/30" beside a
        // full bar.
        const std::string totalText = std::to_string(std::max(0, total)) + "/" + std::to_string(maxStars);
        auto* totalNumber = qarn::ui::KernalNumber::create("/assets/kernal/digit19.bin", totalText, 30);
        const float tw = totalNumber ? totalNumber->getContentSize().width : 0.f;
        if (totalNumber) {
            totalNumber->setName("star-total");
            totalNumber->setPosition(bx + bw / 2 + 30, by);
            mapView->addChild(totalNumber, 82);
        }
        if (cocos2d::Sprite* star = createSprite(qarn::adventure::numberedImagePath(7324))) {
            qarn::ui::fitInside(star, 34, 34);
            star->setPosition(bx + bw / 2 + 30 + tw + 14 + 17, by);
            mapView->addChild(star, 82);
        }
    }

    // Arrows to the neighbouring maps, ordered by the templates' row ids.
    if (t) {
        bool before = false;
        bool after = false;
        // Disabled and level-locked maps count as neighbours too. Their arrow is shown, and
        // stepMap explains with a toast why they cannot be opened.
        for (const CharacterMapTemplate& other : profile.mapTemplates) {
            before = before || other.id < t->id;
            after = after || other.id > t->id;
        }
        // Captures by reference because it is called within this block alone. The tap callback
        // inside outlives it and so copies the direction.
        auto arrow = [&](int key, float x, int direction, const char* name) {
            cocos2d::MenuItem* item = createButton(
                qarn::adventure::numberedImagePath(key), Size(64, 101), Vec2(x, -4),
                [this, direction] { stepMap(direction); }, mapView);
            if (!item)
                return;
            item->setName(name);
            const Size content = item->getContentSize();
            // Replaces the stretched scale with one factor for both axes, keeping the arrow's
            // proportions within 64 by 101. Content of 128 by 101 gives min(0.5, 1) = 0.5.
            if (content.width > 0 && content.height > 0)
                item->setScale(std::min(64.f / content.width, 101.f / content.height));
            setMenuZ(item, 40);
        };
        if (before)
            arrow(10944, -mw / 2 + 18, -1, "map-arrow-left");
        if (after)
            arrow(1353, mw / 2 - 18, 1, "map-arrow-right");
    }

    // Entrance.
    if (animate) {
        mapView->setScale(0.99f);
        // Ends at the same 1.035 that the unanimated branch sets directly, so a refreshed view
        // does not change size.
        mapView->runAction(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.16f, 1.035f)));
    } else {
        mapView->setScale(1.035f);
    }
}

// Moves one place, -1 or 1, through the profile's maps sorted by row id, the same order that
// decides which arrows are drawn. The sort works on pointers, so the profile's own list keeps its
// order.
void AdventureScene::stepMap(int direction)
{
    std::vector<const CharacterMapTemplate*> ordered;
    for (const CharacterMapTemplate& t : profile.mapTemplates)
        ordered.push_back(&t);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const CharacterMapTemplate* a, const CharacterMapTemplate* b) { return a->id < b->id; });
    const auto found = std::find_if(ordered.begin(), ordered.end(),
                                    [this](const CharacterMapTemplate* t) { return t->mapId == openMapId; });
    const long position = found == ordered.end() ? -1 : static_cast<long>(found - ordered.begin());
    const long next = position + direction;
    // The position is tested as well as the target: an open map missing from the templates has
    // position -1, and stepping right from there would otherwise land on index 0, the first map.
    if (position < 0 || next < 0 || next >= static_cast<long>(ordered.size())) {
        showToast(direction < 0 ? localVi[vi::kNoPreviousMap] : localVi[vi::kNoNextMap]);
        return;
    }
    const CharacterMapTemplate* neighbour = ordered[static_cast<size_t>(next)];
    if (!neighbour->isEnabled)
        showToast(localVi[vi::kMapUnavailable]);
    else if (profile.level < std::max(0, neighbour->mapLevelUnlock))
        showToast(localVi[vi::kMapLevelPrefix] + std::to_string(std::max(0, neighbour->mapLevelUnlock)) +
                  localVi[vi::kMapLevelSuffix]);
    else
        openMapDetail(neighbour->mapId, false);
}
