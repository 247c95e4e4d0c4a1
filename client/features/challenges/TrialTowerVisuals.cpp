/*
 * Supplies the time, text, toast and animation helpers of the tower's screens. steadyNow is the
 * base for the countdowns: steadyDeadline adds the server's seconds to it, and callers later
 * subtract steadyNow from that deadline. The drawing helpers work on the node they are given and
 * keep no state here.
 */
#include "features/challenges/TrialTowerVisuals.h"

#include <algorithm>

#include "2d/CCLabel.h"
#include "animation/BinAnimationPlayer.h"
#include "assets/MaterializedAsset.h"
#include "features/duck-incubator/DuckAssets.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/UiClock.h"

namespace qarn::challenge::tower_visual {

// Compare the result with other values from here, not with steady_clock::now(), which does not
// follow the interface's clock.
std::chrono::steady_clock::time_point steadyNow()
{
    return std::chrono::steady_clock::time_point(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(ui::uiClockSeconds())));
}

std::chrono::steady_clock::time_point steadyDeadline(int64_t remainingSeconds)
{
    const std::chrono::steady_clock::time_point now = steadyNow();
    // Whole seconds left before the largest time point, used as the upper bound: 90 gives now plus
    // 90 seconds, -5 gives now.
    const int64_t room =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::time_point::max() - now).count();
    return now + std::chrono::seconds(std::clamp<int64_t>(remainingSeconds, 0, room));
}

cocos2d::Label* text(cocos2d::Node* parent, const std::string& value, float size, const cocos2d::Vec2& position,
                     const cocos2d::Color4B& colour)
{
    cocos2d::Label* label = ui::createGameLabel(value, size);
    if (!label)
        return nullptr;
    label->setPosition(position);
    label->setTextColor(colour);
    label->enableOutline(cocos2d::Color4B(18, 25, 40, 255), 1);
    // Without a parent the label is returned unattached, for the caller to add.
    if (parent)
        parent->addChild(label, 4);
    return label;
}

void toast(cocos2d::Node* host, const std::string& value, int kind)
{
    ui::GameNotification::show(host, value, ui::GameNotification::Options(kind, 2.6f, 0.f));
}

animation::BinAnimationPlayer* animationPlayer(const std::string& path, std::string* error)
{
    // The preloaded player is tried first because it needs no file work; `error` is left untouched
    // when it is found. After that, the reason can come from fetching the asset or from building
    // the player.
    if (animation::BinAnimationPlayer* player = animation::BinAnimationPlayer::createPreloadedByLogicalPath(path))
        return player;
    assets::MaterializedAsset asset;
    if (!duck_incubator::materializeDuckAsset(path, &asset, error))
        return nullptr;
    return animation::BinAnimationPlayer::create(asset, error);
}

} // namespace qarn::challenge::tower_visual
