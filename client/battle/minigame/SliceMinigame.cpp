/*
 * Runs a short slicing game: targets drop from the top of the view, strokes cut elements for a
 * point each, and a stroke through a bomb ends it. A shared state holds the setup, score, live
 * targets and a plain pointer to the root node; the root's scheduled update spawns and moves
 * targets, and its touch listener turns finger moves into strokes. Either side can end the game,
 * which stops play at once, lets a fade run on the root and then passes through finishSliceGame,
 * where the score is handed back. Actions and the scheduler hold the state weakly, the listener
 * strongly.
 */
#include "battle/minigame/SliceMinigame.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCDrawNode.h"
#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCNode.h"
#include "2d/CCSprite.h"
#include "animation/BinAnimationPlayer.h"
#include "assets/MaterializedAsset.h"
#include "assets/RemoteAssetManager.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerTouch.h"
#include "base/CCTouch.h"
#include "battle/BattleHud.h"
#include "localization/LocalizedText.h"
#include "ui/GameLabel.h"
#include "ui/NodeFit.h"

namespace qarn::battle {

namespace {

using cocos2d::Vec2;

constexpr const char* kRingPath = "/assets/imgs/img8925.bin";
constexpr const char* kBombIconPath = "/assets/imgs/img5017.bin";
constexpr const char* kBackRingPath = "/assets/imgs/img8926.bin";
constexpr const char* kEmptyStarPath = "/assets/imgs/1022.bin";
constexpr const char* kFilledStarPath = "/assets/imgs/1021.bin";
constexpr int kSlicedEffect = 41000;
constexpr int kBombEffect = 40002;
constexpr int kBurstEffect = 41015;
// "Tăng " in the interface text table, followed by the bonus percent.

// The root clears the state's pointer when it goes, whoever removes it.
class SliceGameRoot : public cocos2d::Node {
public:
    static SliceGameRoot* create(const std::shared_ptr<SliceGameState>& state)
    {
        auto* root = new (std::nothrow) SliceGameRoot();
        root = cocos2d::detail::finishCreate(root, root && root->init());
        if (root)
            root->_state = state;
        return root;
    }
    ~SliceGameRoot() override
    {
        // The state may already be gone, or finishSliceGame may have cleared the pointer before
        // removing the root; only a pointer still aimed at this node is reset.
        if (auto state = _state.lock())
            if (state->root == this)
                state->root = nullptr;
    }

private:
    std::weak_ptr<SliceGameState> _state;
};

float uniform(const SliceGameState& state, float lo, float hi)
{
    // Without a random source each draw is the midpoint, so uniform(20, 55) gives 37.5; the clamp
    // keeps a source that strays outside 0..1 from leaving the range.
    const float r = state.setup.random ? std::clamp(state.setup.random(), 0.0f, 1.0f) : 0.5f;
    return lo + (hi - lo) * r;
}

cocos2d::Sprite* sprite(const SliceGameState& state, const std::string& path, float width)
{
    cocos2d::Sprite* s = state.setup.assets.sprite ? state.setup.assets.sprite(path) : nullptr;
    if (s)
        ui::fitWidth(s, width);
    return s;
}

bool playEffect(const std::shared_ptr<SliceGameState>& state, int id, float size, const Vec2& position)
{
    if (!state->root || !state->setup.assets.effect)
        return false;
    const std::string path = "/assets/ani/" + std::to_string(id) + ".bin";
    animation::BinAnimationPlayer* player = state->setup.assets.effect(path, size, position, state->root);
    if (!player)
        return false;
    player->setLocalZOrder(kSliceEffectZ);
    if (id == kSlicedEffect || id == kBombEffect)
        player->setFillVisibleFrame(true, false);
    player->setPlaybackSpeed(id == kBurstEffect ? state->setup.speedMultiplier * 0.5f : state->setup.speedMultiplier);
    // Removed after the frame it ends on, not from inside its own update.
    player->setCompletionCallback([player] { player->runAction(cocos2d::RemoveSelf::create()); });
    return true;
}

// Ends play but not the game: the root, its children and the callback stay until finishSliceGame,
// so an ending can still be shown. Setting finished also makes the touch and update handlers
// return early.
void stopRunning(SliceGameState& state)
{
    state.finished = true;
    state.activeTouchId = -1;
    if (state.root)
        state.root->unschedule(kSliceUpdateKey);
}

void endWithFade(const std::shared_ptr<SliceGameState>& state, float delay)
{
    // The first ending wins: stopRunning sets finished, so a later call can't queue a second fade
    // or finish.
    if (state->finished)
        return;
    stopRunning(*state);
    if (!state->root)
        return;
    const float ts = state->setup.timeScale;
    std::weak_ptr<SliceGameState> weak = state;
    state->root->runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(std::max(0.0f, delay) * ts),
                                                     cocos2d::FadeOut::create(0.2f * ts),
                                                     cocos2d::CallFunc::create([weak] {
                                                         if (auto s = weak.lock())
                                                             finishSliceGame(s);
                                                     }),
                                                     nullptr));
}

void successEnding(const std::shared_ptr<SliceGameState>& state)
{
    if (state->finished)
        return;
    // With no score it must hand over before stopRunning, because endWithFade returns at once when
    // finished is already set.
    if (state->score <= 0) {
        endWithFade(state, 0);
        return;
    }
    stopRunning(*state);
    if (!state->root)
        return;
    const float ts = state->setup.timeScale;
    std::weak_ptr<SliceGameState> weak = state;
    // The burst comes after 0.3 and the fade runs from 1.9 to 2.1, all times the time scale; at a
    // scale of 2/3 the whole ending takes 1.4 seconds.
    state->root->runAction(cocos2d::Sequence::create(
        cocos2d::DelayTime::create(0.3f * ts), cocos2d::CallFunc::create([weak] {
            if (auto s = weak.lock(); s && s->score > 0)
                playEffect(s, kBurstEffect, 390, Vec2(0, 42));
        }),
        cocos2d::DelayTime::create(1.6f * ts), cocos2d::FadeOut::create(0.2f * ts), cocos2d::CallFunc::create([weak] {
            if (auto s = weak.lock())
                finishSliceGame(s);
        }),
        nullptr));
}

void drawTrail(const SliceGameState& state, const Vec2& from, const Vec2& to)
{
    const Vec2 d = to - from;
    const float length = d.length();
    if (length < 1.0f || !state.root)
        return;
    const Vec2 n = Vec2(-d.y, d.x) / length;
    // The kite is widest 65% along the stroke: from (0, 0) to (100, 0) the normal is (0, 1) and
    // the core's side corners are (65, 2.8) and (65, -2.8).
    const Vec2 c = from + d * 0.65f;
    auto* trail = cocos2d::DrawNode::create(2.0f);
    if (!trail)
        return;
    auto kite = [&](float w, const cocos2d::Color4F& color) {
        const Vec2 points[4] = {from, c + n * w, to, c - n * w};
        trail->drawSolidPoly(points, 4, color);
    };
    // Five faint kites, half-widths 10.5 down to 3.7, overlap into a glow that grows denser
    // towards the middle; the near-white core goes on last so it stays on top.
    for (int k = 5; k >= 1; --k)
        kite(1.7f * k + 2.0f, cocos2d::Color4F(0.35f, 0.85f, 1.0f, 0.1f));
    kite(2.8f, cocos2d::Color4F(0.94f, 1.0f, 1.0f, 0.95f));
    state.root->addChild(trail, kSliceTrailZ);
    trail->runAction(cocos2d::Sequence::create(cocos2d::FadeOut::create(0.3f * state.setup.timeScale),
                                               cocos2d::RemoveSelf::create(), nullptr));
}

void showBonusLabel(const SliceGameState& state, const Vec2& at)
{
    if (state.setup.bonusPercent <= 0 || !state.root)
        return;
    const std::string text = std::string(localization::localVi[localization::vi::kStarBonusPrefix]) +
        std::to_string(state.setup.bonusPercent) + "%";
    cocos2d::Label* label = ui::createGameLabel(text, 38);
    if (!label)
        return;
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setTextColor(cocos2d::Color4B(255, 91, 113, 255));
    label->setOpacity(255);
    label->setPosition(at);
    label->setScale(0.72f);
    state.root->addChild(label, kSliceBonusLabelZ);
    label->runAction(cocos2d::Sequence::create(
        cocos2d::Spawn::create(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.16f, 1.0f)),
                               cocos2d::MoveBy::create(0.16f, Vec2(0, 16)), nullptr),
        cocos2d::Spawn::create(cocos2d::EaseSineOut::create(cocos2d::MoveBy::create(0.44f, Vec2(0, 46))),
                               cocos2d::FadeOut::create(0.44f), nullptr),
        cocos2d::RemoveSelf::create(), nullptr));
}

void revealStar(SliceGameState& state, int index)
{
    if (index < 0 || index >= kSliceMaxScore)
        return;
    cocos2d::Sprite* star = state.filledStars[index];
    if (!star)
        return;
    // The fitted scale is read before shrinking the star, since it is the size the pop has to grow
    // back to.
    const float scale = star->getScale();
    star->stopAllActions();
    star->setScale(0.05f);
    star->setVisible(true);
    star->runAction(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.22f, scale)));
}

// Tests the stroke [lastPoint, p] against the live targets in spawn order.
void slash(const std::shared_ptr<SliceGameState>& state, const Vec2& p)
{
    drawTrail(*state, state->lastPoint, p);
    const Vec2 from = state->lastPoint;
    for (SliceTarget& target : state->targets) {
        if (!target.node)
            continue;
        // Compares squares to spare a square root. The whole stroke is tested, not just its end,
        // so a fast finger can't jump over a target between two moves.
        if (distanceSquaredToSegment(target.node->getPosition(), from, p) > target.hitRadius * target.hitRadius)
            continue;
        cocos2d::Node* node = target.node;
        // A null node marks the target as spent, so a stroke can't hit it again while it fades.
        // The entry stays in the list because erasing here would break the loop; updateSliceGame
        // drops such entries.
        target.node = nullptr;
        node->stopAllActions();
        if (target.bomb) {
            const cocos2d::Size& view = state->setup.viewSize;
            playEffect(state, kBombEffect, std::min(view.width, view.height) * 0.92f, Vec2::ZERO);
            node->runAction(cocos2d::Spawn::create(cocos2d::ScaleTo::create(0.13f, 1.45f),
                                                   cocos2d::FadeOut::create(0.13f), nullptr));
            // A bomb keeps the points already won, including those from targets earlier in this
            // same stroke; targets after it in the list are not tested.
            if (state->score <= 0)
                endWithFade(state, 0.65f);
            else
                successEnding(state);
            return;
        }
        const Vec2 at = node->getPosition();
        playEffect(state, kSlicedEffect, 97, at);
        node->runAction(cocos2d::Sequence::create(
            cocos2d::Spawn::create(cocos2d::ScaleTo::create(0.16f, 1.35f), cocos2d::FadeOut::create(0.16f),
                                   cocos2d::RotateBy::create(0.16f, 120), nullptr),
            cocos2d::RemoveSelf::create(), nullptr));
        const int previous = state->score;
        state->score += 1;
        showBonusLabel(*state, at);
        // The score before the hit is the star's index: the first cut reveals star 0.
        revealStar(*state, previous);
        if (state->score >= kSliceMaxScore) {
            successEnding(state);
            return;
        }
    }
}

bool touchBegan(const std::shared_ptr<SliceGameState>& state, cocos2d::Touch* touch)
{
    if (state->finished || !state->root)
        return false;
    // One finger cuts at a time. Others are claimed, so they don't reach the scene below, but
    // touchMoved ignores their ids.
    if (state->activeTouchId == -1) {
        state->activeTouchId = touch->getID();
        state->lastPoint = state->root->convertToNodeSpace(touch->getLocation());
    }
    return true;
}

void touchMoved(const std::shared_ptr<SliceGameState>& state, cocos2d::Touch* touch)
{
    if (touch->getID() != state->activeTouchId || state->finished || !state->root)
        return;
    const Vec2 p = state->root->convertToNodeSpace(touch->getLocation());
    // A move of less than a point neither draws nor cuts; the stroke keeps its start, so a slow
    // finger still cuts once it has moved far enough.
    if (p.distance(state->lastPoint) < 1.0f)
        return;
    slash(state, p);
    state->lastPoint = p;
}

void touchEnded(const std::shared_ptr<SliceGameState>& state, cocos2d::Touch* touch)
{
    if (touch->getID() == state->activeTouchId)
        state->activeTouchId = -1;
}

cocos2d::Sprite* remoteSprite(const std::string& path)
{
    std::string error;
    cocos2d::Texture2D* texture = assets::RemoteAssetManager::instance().loadTextureByLogicalPath(path, "main", &error);
    if (!texture) {
        cocos2d::log("Slice game picture unavailable (%s): %s", path.c_str(), error.c_str());
        return nullptr;
    }
    return cocos2d::Sprite::createWithTexture(texture);
}

animation::BinAnimationPlayer* remoteEffect(const std::string& path, float size, const Vec2& position,
                                            cocos2d::Node* parent)
{
    if (!parent)
        return nullptr;
    std::string error;
    // An effect already preloaded is used first; only when that fails is the asset materialized by
    // path, and a failure there costs just the picture.
    animation::BinAnimationPlayer* player = animation::BinAnimationPlayer::createPreloadedByLogicalPath(path, &error);
    if (!player) {
        assets::MaterializedAsset asset;
        if (assets::RemoteAssetManager::instance().materializeByLogicalPath(path, &asset, &error))
            player = animation::BinAnimationPlayer::create(asset, &error);
    }
    if (!player) {
        cocos2d::log("Battle effect unavailable (%s): %s", path.c_str(), error.c_str());
        return nullptr;
    }
    player->setDisplaySize(cocos2d::Size(size, size));
    player->setAnchorPoint(Vec2(0.5f, 0.5f));
    player->setPosition(position);
    player->setLoop(false);
    parent->addChild(player, 1);
    return player;
}

void buildFixedChildren(SliceGameState& state)
{
    cocos2d::Node* root = state.root;
    const cocos2d::Size& view = state.setup.viewSize;
    if (auto* dim = cocos2d::LayerColor::create(cocos2d::Color4B(1, 7, 16, 138), view.width, view.height)) {
        dim->setPosition(Vec2(-view.width / 2, -view.height / 2));
        root->addChild(dim, 0);
    }
    if (cocos2d::Sprite* ring = sprite(state, kBackRingPath, 250)) {
        ring->setPosition(Vec2(0, 42));
        ring->setOpacity(225);
        ring->runAction(cocos2d::RepeatForever::create(cocos2d::RotateBy::create(4.0f, 360)));
        root->addChild(ring, 2);
    }
    if (cocos2d::Sprite* element = sprite(state, state.elementImagePath, 150)) {
        // ScaleTo takes absolute values, so the pulse is built on the fitted scale; a plain 1.06
        // would undo the fit.
        const float scale = element->getScale();
        element->setPosition(Vec2(0, 42));
        element->runAction(cocos2d::RepeatForever::create(cocos2d::Sequence::create(
            cocos2d::EaseSineInOut::create(cocos2d::ScaleTo::create(0.55f, scale * 1.06f)),
            cocos2d::EaseSineInOut::create(cocos2d::ScaleTo::create(0.55f, scale)), nullptr)));
        root->addChild(element, 3);
    }
    for (int i = 0; i < kSliceMaxScore; ++i) {
        const Vec2 slot(70.0f * i - 140.0f, -132.0f);
        if (cocos2d::Sprite* empty = sprite(state, kEmptyStarPath, 58)) {
            empty->setPosition(slot);
            root->addChild(empty, 4);
        }
        if (cocos2d::Sprite* filled = sprite(state, kFilledStarPath, 58)) {
            filled->setPosition(slot);
            filled->setVisible(false);
            root->addChild(filled, 5);
            state.filledStars[i] = filled;
        }
    }
}

} // namespace

SliceGameAssets defaultSliceGameAssets()
{
    SliceGameAssets assets;
    assets.sprite = remoteSprite;
    assets.effect = remoteEffect;
    return assets;
}

SliceRandom seededSliceRandom(uint32_t seed)
{
    // Copies of the returned function share this engine, so they continue one sequence rather than
    // each restarting it. A draw of 2147483648 gives 0.5; the very largest round to 1.0 as float,
    // which uniform accepts.
    auto engine = std::make_shared<std::mt19937>(seed);
    // From the raw 32-bit draws, so every standard library gives the same game for a seed.
    return [engine] { return static_cast<float>(static_cast<double>((*engine)()) / 4294967296.0); };
}

std::string sliceElementImagePath(int32_t elementClass)
{
    const std::string name = battleEffectElementAssetForClass(elementClass);
    // An empty name is returned bare, because showElementSliceMinigame takes an empty path to mean
    // that the class has no game.
    return name.empty() ? name : "/assets/imgs/" + name + ".bin";
}

float distanceSquaredToSegment(const Vec2& p, const Vec2& a, const Vec2& b)
{
    const Vec2 d = b - a;
    const float lengthSquared = d.lengthSquared();
    // A stroke this short has no usable direction and would divide by nearly zero, so it counts as
    // the point a.
    if (lengthSquared <= 0.0001f)
        return (p - a).lengthSquared();
    // t is how far along the stroke the nearest point lies. With a (0, 0) and b (10, 0), p (5, 3)
    // gives t 0.5 and a result of 9; p (14, 3) gives 1.4, clamped to 1, and 16 + 9 = 25.
    const float t = std::clamp((p - a).dot(d) / lengthSquared, 0.0f, 1.0f);
    return (p - (a + d * t)).lengthSquared();
}

std::shared_ptr<SliceGameState> showElementSliceMinigame(SliceGameSetup setup, std::function<void(int32_t)> onFinished)
{
    const std::string elementImage = sliceElementImagePath(setup.elementClass);
    // Without a picture or parent there is no game: the callback gets 0 before this returns null,
    // so a caller must be ready for it to run inside the call. setup is moved from further down,
    // so these reads come first.
    if (elementImage.empty() || !setup.parent) {
        if (onFinished)
            onFinished(0);
        return nullptr;
    }
    auto state = std::make_shared<SliceGameState>();
    state->setup = std::move(setup);
    state->elementImagePath = elementImage;
    state->onFinished = std::move(onFinished);

    SliceGameRoot* root = SliceGameRoot::create(state);
    if (!root) {
        finishSliceGame(state);
        return nullptr;
    }
    state->root = root;
    root->setName(kSliceGameNodeName);
    // Lets the fade at the end reach the children, as opacity doesn't pass down otherwise.
    root->setCascadeOpacityEnabled(true);
    root->setContentSize(state->setup.viewSize);
    // The root's origin lies at the view's centre, so positions below are relative to it and range
    // over half the view on either side.
    root->setPosition(state->setup.viewCenter);
    buildFixedChildren(*state);
    state->setup.parent->addChild(root, kSliceGameZ);

    std::weak_ptr<SliceGameState> weak = state;
    root->schedule(
        [weak](float dt) {
            if (auto s = weak.lock())
                updateSliceGame(s, dt);
        },
        kSliceUpdateKey);

    // The listener keeps the game alive while the root is in the scene; the root's cleanup drops it.
    auto* listener = cocos2d::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [state](cocos2d::Touch* touch, cocos2d::Event*) { return touchBegan(state, touch); };
    listener->onTouchMoved = [state](cocos2d::Touch* touch, cocos2d::Event*) { touchMoved(state, touch); };
    listener->onTouchEnded = [state](cocos2d::Touch* touch, cocos2d::Event*) { touchEnded(state, touch); };
    listener->onTouchCancelled = [state](cocos2d::Touch* touch, cocos2d::Event*) { touchEnded(state, touch); };
    root->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, root);
    return state;
}

void updateSliceGame(const std::shared_ptr<SliceGameState>& state, float dt)
{
    if (state->finished || !state->root)
        return;
    // A negative step counts as 0 and a long frame is cut short, so after a stall targets resume
    // near where they were rather than leaping ahead.
    const float step = std::min(std::max(dt, 0.0f), kSliceMaxFrameStep);
    state->spawnTimer += step;
    // At most one target per update; subtracting the interval instead of zeroing the timer carries
    // the remainder over and keeps the average pace.
    if (state->spawnedCount < kSliceTargetCount && state->spawnTimer >= kSliceSpawnInterval) {
        state->spawnTimer -= kSliceSpawnInterval;
        spawnSliceTarget(state);
    }
    const float floor = -state->root->getContentSize().height * 0.5f - 100.0f;
    for (SliceTarget& target : state->targets) {
        if (!target.node)
            continue;
        target.velocity.y += kSliceGravity * step;
        target.node->setPosition(target.node->getPosition() + target.velocity * step);
        target.node->setRotation(target.node->getRotation() + (target.bomb ? -95.0f : 80.0f) * step);
        // The floor is 100 below the view's lower edge, -400 for a height of 600, and a target
        // still moving up is kept.
        if (target.node->getPositionY() < floor && target.velocity.y < 0) {
            target.node->removeFromParent();
            target.node = nullptr;
        }
    }
    // Runs after the loop, as erasing inside it would invalidate the iteration; it also drops the
    // entries slash emptied.
    state->targets.erase(std::remove_if(state->targets.begin(), state->targets.end(),
                                        [](const SliceTarget& t) { return t.node == nullptr; }),
                         state->targets.end());
    if (state->spawnedCount >= kSliceTargetCount && state->targets.empty()) {
        if (state->score <= 0)
            endWithFade(state, 0);
        else
            successEnding(state);
    }
}

void spawnSliceTarget(const std::shared_ptr<SliceGameState>& state)
{
    if (state->finished || !state->root || state->spawnedCount >= kSliceTargetCount)
        return;
    state->spawnedCount += 1;
    // The count was raised just before, so a third or sixth target is a bomb whatever the random
    // source returns.
    const bool bomb = state->spawnedCount == 3 || state->spawnedCount == 6;
    auto* node = cocos2d::Node::create();
    node->setName(bomb ? kSliceBombNodeName : kSliceElementNodeName);
    node->setCascadeOpacityEnabled(true);
    if (cocos2d::Sprite* ring = sprite(*state, kRingPath, 109)) {
        ring->setOpacity(235);
        ring->runAction(cocos2d::RepeatForever::create(cocos2d::RotateBy::create(1.2f, bomb ? -360.0f : 360.0f)));
        node->addChild(ring, 0);
    }
    if (cocos2d::Sprite* icon = sprite(*state, bomb ? kBombIconPath : state->elementImagePath, 77))
        node->addChild(icon, 1);

    const cocos2d::Size& view = state->setup.viewSize;
    // Keeps 110 from either edge: a width of 800 gives -290 to 290. A view narrower than 220 has
    // no span left, so x is fixed at 110 - width / 2.
    const float x = 110.0f - view.width / 2 + uniform(*state, 0, 1) * std::max(0.0f, view.width - 220.0f);
    const float y = view.height / 2 + 55.0f;
    node->setPosition(Vec2(x, y));
    node->setScale(0.72f);
    node->runAction(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.18f, 1.0f)));
    state->root->addChild(node, kSliceTargetZ);

    SliceTarget target;
    target.node = node;
    const float vx = uniform(*state, 20, 55);
    const float vy = uniform(*state, 120, 165);
    // Sideways motion points to the middle: x 100 moves left, x -100 right. Three draws are used
    // per target, in the order x, vx, vy; reordering them changes the game a seed gives.
    target.velocity = Vec2((x > 0 ? -1.0f : 1.0f) * vx, -vy);
    target.bomb = bomb;
    state->targets.push_back(target);
}

void finishSliceGame(const std::shared_ptr<SliceGameState>& state)
{
    if (!state)
        return;
    std::shared_ptr<SliceGameState> keep = state; // the caller may be the hook this clears
    // Taken out and cleared before anything else runs, so a nested or repeated call finds no
    // callback and the score is reported once.
    std::function<void(int32_t)> callback = std::move(keep->onFinished);
    keep->onFinished = nullptr;
    if (keep->setup.clearFinishHook)
        keep->setup.clearFinishHook();
    keep->finished = true;
    keep->activeTouchId = -1;
    if (cocos2d::Node* root = keep->root) {
        // Cleared before removal, so code reached through the teardown sees a game without a root.
        // keep holds the state when the removed listener lets go of it.
        keep->root = nullptr;
        root->unschedule(kSliceUpdateKey);
        root->stopAllActions();
        root->removeFromParent();
    }
    if (callback)
        callback(keep->score);
}

std::function<void()> sliceFinishStep(const std::shared_ptr<SliceGameState>& state)
{
    // Weak, so a stored step doesn't keep the game alive; run after the state is gone, it does
    // nothing.
    std::weak_ptr<SliceGameState> weak = state;
    return [weak] {
        if (auto s = weak.lock())
            finishSliceGame(s);
    };
}

} // namespace qarn::battle
