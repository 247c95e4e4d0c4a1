#pragma once
// The one-reward popup: a dark layer, a turning and pulsing glow, the reward icon and a looping
// celebration, popping in and closing on a tap. The incubator shows it after a single hatch or
// fuse; the treasure hunt after composing a treasure (with a larger icon, raised).
#include <functional>
#include <string>

#include "2d/CCNode.h"

namespace cocos2d {
class Sprite;
class Texture2D;
} // namespace cocos2d

namespace qarn::duck_incubator {

class DuckRewardReveal : public cocos2d::Node {
public:
    static constexpr const char* kContentName = "reward-reveal-content";
    static constexpr const char* kIconName = "reward-reveal-icon";
    static constexpr const char* kGlowName = "reward-reveal-glow";
    static constexpr const char* kGlowPath = "/assets/imgs/img1803.bin";
    static constexpr const char* kCelebrationPath = "/assets/ani/71036.bin";

    // Null for an empty or unloadable icon.
    static DuckRewardReveal* create(const std::string& iconPath, std::function<void()> onClosed, float fitLimit,
                                    float extraIconSize, float contentScale);

    void setRewardCenter(const cocos2d::Vec2& point);
    // In screen units: divided by the content's scale.
    void setRewardIconVerticalOffset(float offset);
    // Once: the later calls of a closing popup do nothing.
    void dismiss();

    cocos2d::Node* contentNode() const { return content; }
    float restingScale() const { return contentScale; }

protected:
    DuckRewardReveal() = default;
    ~DuckRewardReveal() override;

private:
    bool initWithReward(const std::string& iconPath, std::function<void()> onClosed, float fitLimit,
                        float extraIconSize, float contentScale);
    cocos2d::Sprite* createSprite(const std::string& path) const;
    cocos2d::Texture2D* loadTexture(const std::string& path) const;
    void removeNow();

    std::function<void()> onClosed;
    cocos2d::Node* content = nullptr;
    float contentScale = 1.0f;
    bool dismissing = false;
};

} // namespace qarn::duck_incubator
