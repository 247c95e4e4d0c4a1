// The panel that ends a battle: the outcome art, the stars, the experience and coin gained and the
// other rewards, or three face-down reward cards of which the player picks one. It reports back only
// through its two actions; the choice reply may arrive on any thread and is handed over through a
// mailbox that the game thread polls every frame.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "2d/CCNode.h"
#include "core/TextureRegistry.h"
#include "records/BattleRoom.h"

namespace cocos2d {
class MenuItemSprite;
class Sprite;
} // namespace cocos2d

namespace qarn::animation {
class BinAnimationPlayer;
}

namespace qarn::battle {

struct BattleResultData {
    bool victory = true;
    bool draw = false;
    bool arenaRewards = false;
    bool isFriendDuel = false;
    int stars = 0;
    bool showStars = true;
    cocos2d::Size viewSize;
    std::vector<network::AdventureBattleReward> rewards;
    bool robberyChoice = false;
    bool arenaChoice = false;
    bool fragmentObtained = false;

    bool hasChoices() const { return robberyChoice || arenaChoice; }
};

class BattleResultDialog : public cocos2d::Node {
public:
    struct ChoiceResult {
        int selectedIndex = -1;
        std::vector<network::AdventureBattleReward> rewards;
    };
    using ReplyCallback = std::function<void(bool ok, const ChoiceResult& result, const std::string& message)>;
    struct Actions {
        std::function<void(int index, ReplyCallback reply)> choose;
        std::function<void()> confirm;
    };
    struct Mailbox {
        std::mutex mutex;
        bool delivered = false;
        bool ok = false;
        ChoiceResult result;
        std::string message;
    };
    using SpriteLoader = std::function<cocos2d::Sprite*(const std::string& path)>;
    using AnimationLoader = std::function<animation::BinAnimationPlayer*(const std::string& path)>;

    static constexpr const char* kOpenEffectPath = "/assets/ani/71088.bin";

    // Game thread only; null when the data cannot be shown or a required picture is missing.
    static BattleResultDialog* create(const BattleResultData& data, const Actions& actions,
                                      const SpriteLoader& spriteLoader, const AnimationLoader& animationLoader);

    void choose(int index);
    void pumpReply();
    void confirm();
    void onExit() override;

    int choiceState() const { return _choiceState; }
    int selectedIndex() const { return _selectedIndex; }
    int flippedCount() const { return _flippedCount; }
    bool openingShown() const { return _openingShown; }
    cocos2d::Node* choiceCard(int index) const { return _choiceCards[static_cast<size_t>(index)]; }
    cocos2d::MenuItemSprite* confirmButton() const { return _confirmButton; }
    const BattleResultData& data() const { return _data; }

    static std::string imagePath(const std::string& name) { return "/assets/imgs/" + name + ".bin"; }
    // The card icon of a reward; empty when it has none.
    static std::string choiceIcon(const network::AdventureBattleReward& reward);

protected:
    BattleResultDialog() = default;
    ~BattleResultDialog() override;
    // The shared create() tail deletes an instance whose init failed.
    friend BattleResultDialog* cocos2d::detail::finishCreate<>(BattleResultDialog*, bool);
    bool initWithData(const BattleResultData& data, const Actions& actions, const SpriteLoader& spriteLoader,
                      const AnimationLoader& animationLoader);

private:
    cocos2d::Sprite* createSprite(const std::string& path);
    cocos2d::MenuItemSprite* createButton(const std::string& image, const cocos2d::Size& size,
                                          const cocos2d::Vec2& position, std::function<void()> callback,
                                          cocos2d::Node* parent);
    animation::BinAnimationPlayer* loadOpenEffect(const std::string& path);
    cocos2d::Sprite* addImage(cocos2d::Node* parent, const std::string& name, const cocos2d::Vec2& position,
                              float width, int z);
    // A collection slot of the reward at the position in the parent: its level for pets and
    // equipment, else its quantity.
    cocos2d::Node* makeSlot(cocos2d::Node* parent, const network::AdventureBattleReward& reward,
                            const std::string& icon, float size, const cocos2d::Vec2& position,
                            const std::string& iconName, const std::string& rankName);
    void buildOutcome(cocos2d::Node* content);
    void buildPanel(cocos2d::Node* content);
    void buildRow(cocos2d::Node* panel, const std::string& icon, float iconWidth, int64_t value, float x, float y);
    void buildGrid(cocos2d::Node* panel);
    void buildChoices(cocos2d::Node* panel);
    void setCardsTouchable(bool enabled);
    void reveal(const ChoiceResult& result);
    void finishReveal();


    BattleResultData _data;
    Actions _actions;
    SpriteLoader _spriteLoader;
    AnimationLoader _animationLoader;
    memory::TextureRegistry _textures;
    std::array<cocos2d::Node*, 3> _choiceCards{};
    cocos2d::MenuItemSprite* _confirmButton = nullptr;
    int _pulseIndex = 0;
    int _selectedIndex = -1;
    int _flippedCount = 0;
    bool _openingShown = false;
    int _choiceState = 0;
    std::shared_ptr<Mailbox> _mailbox;
    std::shared_ptr<int> _lifeToken;
};

} // namespace qarn::battle
