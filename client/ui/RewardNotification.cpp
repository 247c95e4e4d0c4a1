/*
 * Turns rewards into text lines and lets them rise from the middle of the safe area as fading
 * rows. Both show overloads build their lines through message() and pass them to showRewards,
 * which finds the scene's RewardStream by name or creates it, then appends. From there the stream
 * runs itself: update() counts down and calls emit() for one queued line at a time, and each row
 * carries the actions that move, fade and remove it. Since the stream is shared by the scene,
 * rewards shown while it runs join the same queue.
 */
#include "ui/RewardNotification.h"

#include <algorithm>

#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCScene.h"
#include "2d/CCSpriteFrame.h"
#include "assets/BootstrapAssetManager.h"
#include "assets/RemoteAssetManager.h"
#include "records/BattleRoom.h"
#include "records/TrialTowerState.h"
#include "renderer/CCTexture2D.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/UIScale9Sprite.h"
#include "ui/ViewportLayout.h"

namespace qarn::ui {

namespace {

// Null means the type has no fixed label, and message() then falls back to the reward's own name.
const char* labelForType(const std::string& type)
{
    if (type == "Coin")
        return "Vàng";
    if (type == "Diamond")
        return "Kim cương";
    if (type == "Exp" || type == "CharExp")
        return "kinh nghiệm";
    if (type == "PetExp")
        return "kinh nghiệm Tinh Linh";
    if (type == "Stamina")
        return "điểm thể lực";
    if (type == "Will")
        return "điểm ý chí";
    return nullptr;
}

// One template serves both reward structs, as it reads only rewardType, quantity and name. Rewards
// without a line are left out, so the result may be shorter than the input or empty.
template <typename Reward>
std::vector<std::string> linesOf(const std::vector<Reward>& rewards)
{
    std::vector<std::string> lines;
    for (const Reward& reward : rewards) {
        std::string line = RewardNotification::message(reward.rewardType, reward.quantity, reward.name);
        if (!line.empty())
            lines.push_back(std::move(line));
    }
    return lines;
}

// Tries the remote assets first and the bootstrap assets second. Null when both fail; the row is
// then shown as text without a background.
cocos2d::Texture2D* backgroundTexture()
{
    std::string error;
    cocos2d::Texture2D* texture =
        assets::RemoteAssetManager::instance().loadTextureByLogicalPath(RewardStream::kBackgroundPath, "main", &error);
    if (!texture)
        texture = assets::BootstrapAssetManager::instance().loadTextureByLogicalPath(RewardStream::kBackgroundPath,
                                                                                     "main", &error);
    return texture;
}

} // namespace

// A fixed label wins over the name: "Coin" with 500 gives "Nhận 500 Vàng". Other types need a
// name: 3 of X gives "Bạn nhận 3 cái X", while a "Pet" leaves out "cái". "ArenaCoin" uses its name
// as the label. A quantity of 0 or less, or a missing name where one is needed, gives "".
std::string RewardNotification::message(const std::string& rewardType, int64_t quantity, const std::string& name)
{
    if (quantity <= 0)
        return "";
    std::string label;
    if (rewardType == "ArenaCoin")
        label = name;
    else if (const char* known = labelForType(rewardType))
        label = known;
    if (!label.empty())
        return "Nhận " + std::to_string(quantity) + " " + label;
    if (name.empty())
        return "";
    return "Bạn nhận " + std::to_string(quantity) + (rewardType == "Pet" ? " " : " cái ") + name;
}

void RewardNotification::show(cocos2d::Node* host, const std::vector<network::AdventureBattleReward>& rewards)
{
    showRewards(host, linesOf(rewards));
}

void RewardNotification::show(cocos2d::Node* host, const std::vector<network::TrialTowerReward>& rewards)
{
    showRewards(host, linesOf(rewards));
}

void RewardNotification::showRewards(cocos2d::Node* host, const std::vector<std::string>& lines)
{
    if (lines.empty())
        return;
    cocos2d::Scene* scene = GameNotification::resolveScene(host);
    if (!scene)
        return;
    // The cast also yields null when a node of another type has this name, and a new stream is
    // then added.
    auto* stream = dynamic_cast<RewardStream*>(scene->getChildByName(RewardStream::kNodeName));
    if (!stream) {
        stream = RewardStream::create();
        if (!stream)
            return;
        stream->setName(RewardStream::kNodeName);
        scene->addChild(stream, RewardStream::kZOrder);
    }
    stream->append(lines);
}

void RewardStream::append(const std::vector<std::string>& lines)
{
    _pendingLines.insert(_pendingLines.end(), lines.begin(), lines.end());
    // A running stream only queues the lines, so a second batch keeps the spacing instead of
    // overlapping the row just emitted. The flag is never reset, because a finished stream is
    // removed and the next call creates another.
    if (_started)
        return;
    _started = true;
    emit();
    scheduleUpdate();
}

void RewardStream::update(float dt)
{
    _emitCountdown -= dt;
    // At most one line leaves per frame, and emit() restarts the full interval, so a long frame
    // does not release several rows on top of each other.
    if (_emitCountdown <= 0.f && !_pendingLines.empty())
        emit();
    // An empty queue is not enough: the last rows are children of this node and would vanish with
    // it in mid-flight.
    if (_pendingLines.empty() && getChildrenCount() == 0) {
        unscheduleUpdate();
        // This may release the last reference to the stream, so nothing may touch its members
        // afterwards.
        removeFromParent();
    }
}

void RewardStream::emit()
{
    if (_pendingLines.empty())
        return;
    const cocos2d::Rect R = currentViewport().safe;
    // Scale for narrow screens, kept within 0.65 and 1: a safe width of 640 gives 0.8 and a font
    // size of 25.6.
    const float s = std::max(0.65f, std::min(1.0f, R.size.width / 800.f));
    const std::string line = _pendingLines.front();
    _pendingLines.pop_front();
    // The line is removed and the interval restarted before the label is made, so a label that
    // fails costs only its own line and the queue goes on.
    _emitCountdown = kEmitInterval;

    cocos2d::Label* label = createGameLabel(line, 32.f * s);
    if (!label)
        return;
    const float maxWidth = std::min(860.f * s, R.size.width - 48.f * s);
    const float labelWidth = label->getContentSize().width;
    // Shrinks an overlong line to fit instead of wrapping it. With a safe width of 640 the limit
    // is 601.6, so a label 800 wide is scaled to 0.752.
    if (labelWidth > maxWidth && labelWidth > 0.f)
        label->setScale(maxWidth / labelWidth);
    label->setTextColor(cocos2d::Color4B::WHITE);
    label->enableOutline(cocos2d::Color4B(0, 0, 0, 180), 1);

    const cocos2d::Size rowSize(label->getContentSize().width * label->getScale() + 40.f * s, 58.f * s);
    cocos2d::Node* row = cocos2d::Node::create();
    row->setName("reward-notification-row");
    row->setContentSize(rowSize);
    row->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    row->setIgnoreAnchorPointForPosition(false);
    // Lets the fades on the row reach its text and background too.
    row->setCascadeOpacityEnabled(true);
    row->setPosition(cocos2d::Vec2(R.getMidX(), R.getMidY()));
    addChild(row);

    if (cocos2d::Texture2D* texture = backgroundTexture()) {
        const cocos2d::Size t = texture->getContentSize();
        auto* frame = cocos2d::SpriteFrame::createWithTexture(texture, cocos2d::Rect(0, 0, t.width, t.height));
        auto* background = frame
            ? cocos2d::ui::Scale9Sprite::createWithSpriteFrame(
                  frame, cocos2d::Rect(0.35f * t.width, 0.35f * t.height, 0.3f * t.width, 0.3f * t.height))
            : nullptr;
        if (background) {
            // The size is divided by k and the node scaled by k, so the background still covers
            // the row exactly while its unstretched borders are drawn smaller. With s at 1, a
            // height of 58 becomes about 89.2, scaled back by 0.65.
            const float k = 0.65f * s;
            background->setName("reward-notification-background");
            background->setContentSize(cocos2d::Size(rowSize.width / k, rowSize.height / k));
            background->setScale(k);
            background->setOpacity(205);
            background->setPosition(cocos2d::Vec2(rowSize.width / 2, rowSize.height / 2));
            row->addChild(background, 0);
        }
    }
    label->setName("reward-notification-text");
    label->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    label->setPosition(cocos2d::Vec2(rowSize.width / 2, rowSize.height / 2));
    row->addChild(label, 1);

    // The rise ends early enough to keep the row's top edge 8 * s below the top of the safe area:
    // a height of 480 with s at 1 gives 240 - 29 - 8 = 203. The lower bound of 1 keeps the
    // duration positive.
    const float distance = std::max(1.f, std::min(310.f * s, R.size.height / 2 - rowSize.height / 2 - 8.f * s));
    // In one emit interval a row climbs its own height plus a gap of 8 * s, so the next one starts
    // just below it. With s at 1 that is 66 points in 0.18 s.
    const float speed = (rowSize.height + 8.f * s) / kEmitInterval;
    const float duration = distance / speed;
    row->setOpacity(0);
    row->runAction(
        cocos2d::Spawn::create(cocos2d::MoveBy::create(duration, cocos2d::Vec2(0, distance)),
                               cocos2d::Sequence::create(cocos2d::FadeIn::create(0.06f),
                                                         cocos2d::DelayTime::create(std::max(0.f, duration - 0.22f)),
                                                         cocos2d::FadeOut::create(0.16f), nullptr),
                               nullptr));
    // Removing the row when its move ends is what lets update() find no children left and retire
    // the stream.
    row->runAction(
        cocos2d::Sequence::create(cocos2d::DelayTime::create(duration), cocos2d::RemoveSelf::create(), nullptr));
}

} // namespace qarn::ui
