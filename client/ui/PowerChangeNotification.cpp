/*
 * Shows a change of power as a banner near the top of the scene and merges changes that arrive
 * while some node holds the display back. enqueue writes to one shared pending record, and flush
 * shows the net change once each holder has pulsed or gone; show can also be called directly.
 * Hidden watcher children tie the record to node lifetimes: a holder that leaves its scene loses
 * its hold, and a freed scene clears the record. Work that could fall inside a node removal waits
 * for a scheduler step.
 */
#include "ui/PowerChangeNotification.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCScene.h"
#include "2d/CCSprite.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventKeyboard.h"
#include "base/CCEventListenerCustom.h"
#include "base/CCEventListenerKeyboard.h"
#include "base/CCEventListenerTouch.h"
#include "base/CCScheduler.h"
#include "renderer/CCRenderer.h"
#include "renderer/CCTexture2D.h"
#include "ui/DialogTextures.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/KernalNumber.h"
#include "ui/ViewportLayout.h"

namespace qarn::ui {

namespace {

constexpr const char* kHoldWatcherName = "__qarn_power_hold_watch__";
constexpr const char* kSceneWatcherName = "__qarn_power_scene_watch__";
// Both jobs are scheduled with the pending record as their target, so distinct keys are what keeps
// them apart.
constexpr const char* kDeferredFlushKey = "power-change-deferred-flush";
constexpr const char* kReleaseSceneKey = "power-change-release-scene";

// A hidden child of a holder: the holder leaving its scene or being destroyed ends its hold.
class HoldWatcher : public cocos2d::Node {
public:
    explicit HoldWatcher(cocos2d::Node* holder)
        : _holder(holder)
    {
    }
    // Covers a holder freed without an onExit. Only the hold is erased here; a waiting change
    // stays until the next flush.
    ~HoldWatcher() override { dropHold(false); }
    void onExit() override
    {
        Node::onExit();
        dropHold(true);
    }

private:
    void dropHold(bool flushLater)
    {
        PendingPowerChange& record = PowerChangeNotification::pending();
        // Nothing is erased when endHold or a reset came first, and then no flush is due. The
        // holder's address serves as a key only and is not dereferenced, which matters while the
        // holder is being destroyed.
        if (record.holders.erase(_holder) == 0 || !flushLater)
            return;
        // Not from inside the removal that is running now: a scheduler step shows what waited.
        auto* scheduler = cocos2d::Director::getInstance()->getScheduler();
        // Interval, repeat and delay of 0 make this run once, on a coming scheduler update.
        scheduler->schedule([](float) { PowerChangeNotification::flush(); }, &record, 0.f, 0, 0.f, false,
                            kDeferredFlushKey);
    }
    cocos2d::Node* _holder;
};

// A hidden child of the pending change's scene: the record forgets the scene when it is freed.
class SceneWatcher : public cocos2d::Node {
public:
    explicit SceneWatcher(cocos2d::Scene* scene)
        : _scene(scene)
    {
    }
    ~SceneWatcher() override
    {
        PendingPowerChange& record = PowerChangeNotification::pending();
        // The record may have moved on to another scene by now; the old scene's end must not wipe
        // that one's change.
        if (record.scene == _scene)
            record.reset();
    }

private:
    cocos2d::Scene* _scene;
};

void watchScene(cocos2d::Scene* scene)
{
    // The name lookup keeps it to one watcher per scene, however many changes and holds arrive.
    if (!scene || scene->getChildByName(kSceneWatcherName))
        return;
    auto* watcher = new (std::nothrow) SceneWatcher(scene);
    watcher = cocos2d::detail::finishCreate(watcher, watcher && watcher->init());
    if (!watcher)
        return;
    watcher->setName(kSceneWatcherName);
    watcher->setVisible(false);
    scene->addChild(watcher);
}

// Nothing held or waiting: the record lets go of its scene and takes its watcher off, a scheduler
// step later (a flush may run inside a removal from that scene).
void releaseSceneLater()
{
    auto* scheduler = cocos2d::Director::getInstance()->getScheduler();
    scheduler->schedule(
        [](float) {
            PendingPowerChange& record = PowerChangeNotification::pending();
            // Checked again here because a new hold or change may have come in since the step was
            // scheduled.
            if (!record.scene || !record.holders.empty() || record.hasChange)
                return;
            cocos2d::Scene* scene = record.scene;
            // Reset before the removal, so the watcher's destructor no longer finds its scene in
            // the record. The local copy is needed because reset clears the pointer.
            record.reset();
            scene->removeChildByName(kSceneWatcherName);
        },
        &PowerChangeNotification::pending(), 0.f, 0, 0.f, false, kReleaseSceneKey);
}

void watchHolder(cocos2d::Node* holder)
{
    // endHold leaves the watcher on the node, so a later beginHold finds and reuses it.
    if (holder->getChildByName(kHoldWatcherName))
        return;
    auto* watcher = new (std::nothrow) HoldWatcher(holder);
    watcher = cocos2d::detail::finishCreate(watcher, watcher && watcher->init());
    if (!watcher)
        return;
    watcher->setName(kHoldWatcherName);
    watcher->setVisible(false);
    holder->addChild(watcher);
}

cocos2d::Texture2D* loadTexture(const std::string& path) { return loadDialogTexture(path, "Power notification"); }

cocos2d::Sprite* stretchedSprite(const std::string& path, float width, float height)
{
    cocos2d::Texture2D* texture = loadTexture(path);
    cocos2d::Sprite* sprite = texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
    if (!sprite)
        return nullptr;
    const cocos2d::Size size = sprite->getContentSize();
    if (size.width > 0 && size.height > 0) {
        sprite->setScaleX(width / size.width);
        sprite->setScaleY(height / size.height);
    }
    return sprite;
}

// A digit-strip number, or a label in the fallback colour when the strip is missing. The setter
// shows a new text on whichever was made.
struct Number {
    cocos2d::Node* node = nullptr;
    std::function<void(const std::string&)> setText;
};

Number makeNumber(const std::string& strip, const std::string& text, float glyphHeight, const cocos2d::Color4B& color)
{
    Number number;
    cocos2d::Texture2D* texture = loadTexture(strip);
    if (KernalNumber* digits = texture ? KernalNumber::createWithTexture(texture, text, glyphHeight, strip) : nullptr) {
        number.node = digits;
        number.setText = [digits](const std::string& value) { digits->setValue(value); };
        return number;
    }
    cocos2d::Label* label = createGameLabel(text, 0.92f * glyphHeight);
    if (!label)
        return number;
    label->setAnchorPoint(cocos2d::Vec2(0.f, 0.5f));
    label->setTextColor(color);
    label->enableOutline(cocos2d::Color4B(72, 31, 12, 255), 2);
    number.node = label;
    number.setText = [label](const std::string& value) { label->setString(value); };
    return number;
}

} // namespace

// Drops the holds as well as the change; a former holder's later pulseHold or endHold then finds
// no entry and does nothing.
void PendingPowerChange::reset()
{
    scene = nullptr;
    holders.clear();
    hasChange = false;
    oldPower = 0;
    newPower = 0;
}

PendingPowerChange& PowerChangeNotification::pending()
{
    // Allocated once and never destroyed, so a watcher destroyed late in the shutdown still finds
    // a valid record.
    static PendingPowerChange* record = new PendingPowerChange();
    return *record;
}

void PowerChangeNotification::preload()
{
    for (const char* path : {kBackdropPath, kTitlePath, kIncreaseStrip, kDecreaseStrip, kTotalStrip})
        loadTexture(path);
}

void PowerChangeNotification::enqueue(cocos2d::Node* node, int64_t oldPower, int64_t newPower)
{
    if (oldPower == newPower)
        return;
    cocos2d::Scene* scene = GameNotification::resolveScene(node);
    if (!scene || !scene->isRunning())
        return;
    PendingPowerChange& record = pending();
    // One scene at a time: a change in another scene discards what the previous one had waiting,
    // holds included.
    if (record.scene != scene)
        record.reset();
    record.scene = scene;
    watchScene(scene);
    // The first old value and the latest new value are kept, so 100 to 120 followed by 120 to 150
    // shows as one +50.
    if (!record.hasChange) {
        record.oldPower = oldPower;
        record.hasChange = true;
    }
    record.newPower = newPower;
    // Without holders this shows the change at once.
    flush();
}

void PowerChangeNotification::beginHold(cocos2d::Node* node)
{
    cocos2d::Scene* scene = node ? node->getScene() : nullptr;
    if (!scene)
        return;
    PendingPowerChange& record = pending();
    if (record.scene != scene)
        record.reset();
    record.scene = scene;
    watchScene(scene);
    // False means not yet pulsed. Calling this again for a holder that has pulsed makes it block
    // once more.
    record.holders[node] = false;
    watchHolder(node);
}

void PowerChangeNotification::pulseHold(cocos2d::Node* node)
{
    PendingPowerChange& record = pending();
    const auto it = record.holders.find(node);
    if (it == record.holders.end())
        return;
    // The hold itself stays: flush sets the mark back to false after a round, so the next change
    // waits for another pulse.
    it->second = true;
    flush();
}

void PowerChangeNotification::endHold(cocos2d::Node* node)
{
    if (pending().holders.erase(node) == 0)
        return;
    flush();
}

void PowerChangeNotification::clearPending(cocos2d::Node* node)
{
    PendingPowerChange& record = pending();
    if (record.scene && record.scene == GameNotification::resolveScene(node))
        record.reset();
}

// Goes through when there are no holders or when all have pulsed; a single unpulsed one keeps the
// change waiting.
void PowerChangeNotification::flush()
{
    PendingPowerChange& record = pending();
    for (const auto& holder : record.holders)
        if (!holder.second)
            return;
    // Merged changes can cancel out, as 100 to 120 and back to 100 do; then nothing is shown.
    if (record.hasChange && record.scene && record.scene->isRunning() && record.oldPower != record.newPower)
        show(record.scene, record.newPower - record.oldPower, Options(record.newPower, 1.8f, 0.f));
    // The change is spent even if it was not shown, for instance because its scene is not running.
    record.hasChange = false;
    for (auto& holder : record.holders)
        holder.second = false;
    if (record.holders.empty() && record.scene)
        releaseSceneLater();
}

void PowerChangeNotification::dismiss(cocos2d::Node* node)
{
    if (cocos2d::Scene* scene = GameNotification::resolveScene(node))
        scene->removeChildByName(kNodeName, true);
}

void PowerChangeNotification::show(cocos2d::Node* node, int64_t delta, const Options& options)
{
    if (delta == 0)
        return;
    cocos2d::Scene* scene = GameNotification::resolveScene(node);
    if (!scene)
        return;
    // A new banner replaces the one on screen, so they neither stack nor queue.
    scene->removeChildByName(kNodeName, true);

    const cocos2d::Rect R = currentViewport().safe;
    const float W = std::min(980.f, 0.9f * R.size.width);
    // Keeps the proportions 940 to 90: a safe width of 1000 gives W = 900 and H of about 86.
    const float H = W * 90.f / 940.f;
    const float margin = R.size.height <= 720.f ? 50.f : 78.f;

    PowerNotificationLayer* layer = PowerNotificationLayer::create();
    if (!layer)
        return;
    layer->setGlobalZOrder(kGlobalZOrder);
    layer->setName(kNodeName);
    // The fades further down run on the layer; cascading carries them to the backdrop, title and
    // numbers.
    layer->setCascadeOpacityEnabled(true);
    layer->setContentSize(cocos2d::Size(W, H));
    layer->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    layer->setIgnoreAnchorPointForPosition(false);
    // The anchor is the centre, so half the height comes off as well to put the top edge a margin
    // below the safe area's top.
    layer->setPosition(cocos2d::Vec2(R.getMidX(), R.getMaxY() - margin - H / 2 + options.yOffset));

    if (cocos2d::Sprite* backdrop = stretchedSprite(kBackdropPath, W, H)) {
        backdrop->setPosition(cocos2d::Vec2(W / 2, H / 2));
        layer->addChild(backdrop, 1);
    }
    const float Tw = std::min(0.31f * W, 210.f);
    const float Th = Tw * 74.f / 250.f;
    if (cocos2d::Sprite* title = stretchedSprite(kTitlePath, Tw, Th)) {
        title->setPosition(cocos2d::Vec2(0.054f * W + Tw / 2, 0.51f * H));
        layer->addChild(title, 3);
    }

    const float x = 0.482f * W;
    const bool increase = delta > 0;
    // A negative currentPower means that no total is drawn, only the difference.
    if (options.currentPower >= 0) {
        const int64_t finalValue = std::max<int64_t>(0, options.currentPower);
        // The count starts from the value before the change: 150 after +50 starts at 100. The
        // floor of 0 covers a delta larger than the current power.
        const int64_t start = std::max<int64_t>(0, finalValue - delta);
        const float glyph = std::max(36.f, std::min(64.f, 0.064f * W));
        Number total = makeNumber(kTotalStrip, std::to_string(start), glyph, cocos2d::Color4B(255, 215, 47, 255));
        if (total.node) {
            total.node->setName("power-change-total");
            total.node->setAnchorPoint(cocos2d::Vec2(0.f, 0.5f));
            total.node->setPosition(cocos2d::Vec2(x, H / 2));
            layer->addChild(total.node, 2);
            auto setText = total.setText;
            total.node->runAction(cocos2d::Sequence::create(
                cocos2d::DelayTime::create(0.08f),
                cocos2d::EaseSineOut::create(cocos2d::ActionFloat::create(
                    0.72f, static_cast<float>(start), static_cast<float>(finalValue),
                    [setText](float value) {
                        setText(std::to_string(std::max<int64_t>(0, std::llround(static_cast<double>(value)))));
                    })),
                cocos2d::CallFunc::create([setText, finalValue] { setText(std::to_string(finalValue)); }), nullptr));
        }
    }

    // to_string already gives a negative number its minus sign; only the plus has to be added.
    const std::string deltaText = increase ? "+" + std::to_string(delta) : std::to_string(delta);
    const float glyph = std::max(33.f, std::min(60.f, 0.06f * W));
    Number difference = makeNumber(increase ? kIncreaseStrip : kDecreaseStrip, deltaText, glyph,
                                   increase ? cocos2d::Color4B(91, 255, 67, 255) : cocos2d::Color4B(255, 76, 66, 255));
    if (difference.node) {
        cocos2d::Node* number = difference.node;
        number->setName("power-change-delta");
        number->setAnchorPoint(cocos2d::Vec2(0.f, 0.5f));
        number->setPosition(cocos2d::Vec2(x, H / 2));
        number->setOpacity(0);
        number->setScale(0.9f);
        layer->addChild(number, 4);
        // Both numbers start at the same spot, and this moves the difference off the total: up for
        // a gain, down for a loss.
        const float rise = increase ? 0.3f * H : -0.3f * H;
        number->runAction(cocos2d::Sequence::create(
            cocos2d::Spawn::create(
                cocos2d::FadeTo::create(0.48f, 255), cocos2d::ScaleTo::create(0.48f, 1.0f),
                cocos2d::EaseSineOut::create(cocos2d::MoveTo::create(0.48f, cocos2d::Vec2(x, H / 2 + rise))), nullptr),
            cocos2d::DelayTime::create(std::max(0.f, options.seconds)),
            cocos2d::Spawn::create(cocos2d::FadeOut::create(0.3f),
                                   cocos2d::MoveBy::create(0.3f, cocos2d::Vec2(0, increase ? 14.f : -14.f)), nullptr),
            nullptr));
    }

    scene->addChild(layer, kZOrder);

    cocos2d::EventDispatcher* events = layer->getEventDispatcher();
    auto* touch = cocos2d::EventListenerTouchOneByOne::create();
    // A touch anywhere closes the banner, yet it is neither swallowed nor claimed, so the controls
    // below still receive it.
    touch->setSwallowTouches(false);
    touch->onTouchBegan = [layer](cocos2d::Touch*, cocos2d::Event*) {
        // The removal may release the layer, so nothing after it may use the pointer.
        layer->removeFromParent();
        return false;
    };
    events->addEventListenerWithSceneGraphPriority(touch, layer);
    auto* keys = cocos2d::EventListenerKeyboard::create();
    keys->onKeyPressed = [layer](cocos2d::EventKeyboard::KeyCode code, cocos2d::Event*) {
        if (code == cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE)
            layer->removeFromParent();
    };
    events->addEventListenerWithSceneGraphPriority(keys, layer);
    // Takes the banner off before the director switches scenes, rather than leaving it on the
    // outgoing one.
    auto* sceneChange = cocos2d::EventListenerCustom::create(
        cocos2d::Director::EVENT_BEFORE_SET_NEXT_SCENE, [layer](cocos2d::EventCustom*) { layer->removeFromParent(); });
    events->addEventListenerWithSceneGraphPriority(sceneChange, layer);

    layer->setOpacity(0);
    layer->setScale(0.96f);
    layer->runAction(cocos2d::Sequence::create(
        cocos2d::Spawn::create(cocos2d::FadeTo::create(0.18f, 255), cocos2d::ScaleTo::create(0.18f, 1.0f), nullptr),
        cocos2d::DelayTime::create(std::max(0.f, options.seconds) + 0.3f), cocos2d::FadeOut::create(0.3f),
        cocos2d::RemoveSelf::create(), nullptr));
}

// A node's global z order does not pass to its children. Drawing them inside a group command that
// has the layer's value makes the whole banner sort as one.
void PowerNotificationLayer::visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform,
                                   uint32_t parentFlags)
{
    if (!isVisible())
        return;
    _group.init(getGlobalZOrder());
    // Added before pushGroup, so the group command lands in the enclosing queue and the children's
    // commands in its own. The renderer keeps the pointer until it draws, hence a member and not a
    // local.
    renderer->addCommand(&_group);
    renderer->pushGroup(_group.getRenderQueueID());
    Node::visit(renderer, parentTransform, parentFlags);
    // Must match the push; otherwise later nodes would be drawn into this group.
    renderer->popGroup();
}

} // namespace qarn::ui
