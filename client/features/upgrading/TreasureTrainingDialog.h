/*
 * Declares a cocos2d node that works on its own copies of a character profile and one treasure, so
 * the caller's objects are not tied to what the dialog shows. The two callbacks report back to the
 * owner: one on closing, one with a profile. The read-only accessors expose the copies, the flags
 * and the widget pointers without changing anything.
 */
#pragma once
// The overlay that trains one treasure: its stats now and at the next training level, the training
// experience bar, one or five attempts for material and coins, and the level-up that may give up
// an untouched copy. One "pet.equipment.equip" request per press. Game thread only.
#include <functional>
#include <string>

#include "2d/CCNode.h"
#include "features/upgrading/TreasureDrawing.h"
#include "records/CharacterProfile.h"
#include "records/InventoryRecords.h"

namespace cocos2d {
class MenuItem;
class ProgressTimer;
class Sprite;
class Texture2D;
namespace ui {
class Layout;
}
} // namespace cocos2d

namespace qarn::inventory {

class TreasureTrainingDialog : public cocos2d::Node {
public:
    static TreasureTrainingDialog* create(const network::CharacterProfile& profile,
                                          const network::CharacterInventoryItem& item, std::function<void()> onClosed,
                                          std::function<void(const network::CharacterProfile&)> onProfileUpdated);

    void present();
    void dismiss();
    void submitTraining(int32_t attempts);
    void submitLevelUp();
    void applyUpdatedProfile(const network::CharacterProfile& profile);

    int64_t copyItemId() const;
    // Tells whether a copy exists, not how many there are: an id of 0 or more gives 1, a negative
    // id gives 0. It asks copyItemId on each call, so the two cannot disagree.
    int32_t copyQuantity() const { return copyItemId() >= 0 ? 1 : 0; }
    int64_t materialQuantity(int32_t templateId) const;

    // Both references point into the dialog itself. They end with it and show new contents once
    // the member is assigned, so copy the value to keep it.
    const network::CharacterProfile& profile() const { return _profile; }
    const network::CharacterInventoryItem& treasure() const { return _treasure; }
    bool busy() const { return _busy; }
    bool closing() const { return _closing; }
    float panelScale() const { return _panelScale; }
    cocos2d::Node* panel() const { return _panel; }
    cocos2d::Node* content() const { return _content; }
    cocos2d::ui::Layout* touchBlocker() const { return _touchBlocker; }
    cocos2d::ProgressTimer* expBar() const { return _expBar; }
    cocos2d::MenuItem* levelUpButton() const { return _levelUpButton; }

protected:
    // Protected, so outside code cannot construct the node directly and has to go through create.
    TreasureTrainingDialog() = default;
    ~TreasureTrainingDialog() override;
    // The helper gets a raw pointer and a flag; friendship lets it reach the protected members,
    // the destructor among them.
    friend TreasureTrainingDialog* cocos2d::detail::finishCreate<>(TreasureTrainingDialog*, bool);

    bool initWithTreasure(const network::CharacterProfile& profile, const network::CharacterInventoryItem& item,
                          std::function<void()> onClosed,
                          std::function<void(const network::CharacterProfile&)> onProfileUpdated);

private:
    void buildDialog();
    void renderContent();
    void renderAttemptRow(float y, int32_t attempts, const char* caption);
    void showError(const std::string& text);
    // The item id is 64 bits wide, like the result of copyItemId; passing it through an int32_t
    // would cut it.
    void send(const std::string& mode, int32_t attempts, int64_t activationItemId);
    cocos2d::Texture2D* loadTexture(const std::string& path);
    cocos2d::Sprite* createSprite(const std::string& path);
    cocos2d::MenuItem* createImageButton(const std::string& path, float width, const cocos2d::Vec2& position,
                                         std::function<void()> callback, cocos2d::Node* parent);

    network::CharacterProfile _profile;
    network::CharacterInventoryItem _treasure;
    std::function<void()> _onClosed;
    std::function<void(const network::CharacterProfile&)> _onProfileUpdated;
    // These pointers start out null and the accessors return them unchecked, so a caller must be
    // ready for null.
    cocos2d::Node* _panel = nullptr;
    cocos2d::Node* _content = nullptr;
    cocos2d::ui::Layout* _touchBlocker = nullptr;
    cocos2d::ProgressTimer* _expBar = nullptr;
    cocos2d::MenuItem* _levelUpButton = nullptr;
    treasure::DialogImages _textureCache{"Treasure training"};
    float _panelScale = 1.0f;
    bool _busy = false;
    bool _closing = false;
};

} // namespace qarn::inventory
