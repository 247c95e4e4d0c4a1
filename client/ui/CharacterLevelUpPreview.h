#pragma once
// The full-screen popup that congratulates the player on a new character level: the level, the
// battle slots, two reward amounts and up to four upcoming features from the server catalogue,
// over a dimmed screen with a one-off glow. A plain node that blocks touches itself and closes on
// its button or on a touch outside its panel. Game thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "2d/CCNode.h"
#include "renderer/CCGroupCommand.h"

namespace cocos2d {
class Sprite;
class Texture2D;
} // namespace cocos2d

namespace qarn::ui {

struct LevelUpFeaturePreview {
    std::string iconPath;
    int32_t level = 0;
    bool unlocked = false;
};

struct CharacterLevelUpPreviewData {
    int32_t level = 7;
    int32_t battleSlotCount = 2;
    int32_t firstRewardAmount = 6;
    int32_t secondRewardAmount = 4;
    std::vector<LevelUpFeaturePreview> features;
};

class CharacterLevelUpPreview : public cocos2d::Node {
public:
    static constexpr const char* kNodeName = "character-level-up-preview";
    static constexpr float kPanelHalfWidth = 510.f;
    static constexpr float kPanelHalfHeight = 280.f;

    static CharacterLevelUpPreviewData makeData(int32_t level, int32_t battleSlotCount, int32_t firstRewardAmount,
                                                int32_t secondRewardAmount);
    static CharacterLevelUpPreview* create(const CharacterLevelUpPreviewData& data, std::function<void()> onClosed);

    // Fades out once, removes itself and calls back; later calls do nothing.
    void close();
    bool isClosing() const { return _closing; }
    cocos2d::Node* panel() const { return _panel; }

    void visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    CharacterLevelUpPreview() = default;

private:
    bool initWithData(const CharacterLevelUpPreviewData& data, std::function<void()> onClosed);
    cocos2d::Sprite* createSprite(const std::string& path);
    cocos2d::Texture2D* loadTexture(const std::string& path);
    cocos2d::Node* createAnimation(const std::string& path, const cocos2d::Size& size);

    cocos2d::Node* _panel = nullptr;
    std::function<void()> _onClosed;
    bool _closing = false;
    cocos2d::GroupCommand _group;
};

} // namespace qarn::ui
