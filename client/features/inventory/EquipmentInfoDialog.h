#pragma once
// The read-only card of one piece of equipment or one treasure, over whatever opened it: header,
// stats, gem sockets, set and percent options, and a row of buttons whose callbacks the opener
// gives. It never acts on the item; an empty callback tells the player the feature is not ready.
// Game thread only.
#include <functional>
#include <string>

#include "2d/CCNode.h"
#include "records/CharacterProfile.h"
#include "ui/DialogTextures.h"

namespace cocos2d {
class MenuItemSprite;
class Sprite;
class Texture2D;
namespace ui {
class Layout;
}
} // namespace cocos2d

namespace qarn::inventory {

class EquipmentInfoDialog : public cocos2d::Node {
public:
    struct Actions {
        std::function<void()> onUpgrade;
        std::function<void()> onEnchant;
        std::function<void()> onTraining;
        std::function<void()> onTreasureExtra;
        std::function<void()> onUnequip;
        std::function<void()> onCollect;
        // The socket number 1..4.
        std::function<void(int)> onSocketTapped;

        Actions() = default;
        Actions(Actions&& other) = default;
        Actions& operator=(Actions&& other) = default;
    };

    static EquipmentInfoDialog* create(const network::CharacterProfile& profile,
                                       const network::CharacterInventoryItem& item, Actions actions,
                                       std::function<void()> onClosed);

    bool initWithEquipment(const network::CharacterProfile& profile, const network::CharacterInventoryItem& item,
                           Actions actions, std::function<void()> onClosed);
    void present();
    void setEquipment(const network::CharacterProfile& profile, const network::CharacterInventoryItem& item);
    void dismiss();

    // What tests and openers read.
    const network::CharacterInventoryItem& item() const { return _item; }
    cocos2d::Node* panel() const { return _panel; }
    cocos2d::ui::Layout* touchLayer() const { return _touchLayer; }
    cocos2d::Node* contentLayer() const { return _contentLayer; }
    float panelScale() const { return _panelScale; }
    bool dismissing() const { return _dismissing; }
    std::size_t cachedTextureCount() const { return _textures.size(); }

protected:
    EquipmentInfoDialog() = default;
    ~EquipmentInfoDialog() override;

private:
    void buildDialog();
    void renderHeader();
    void renderEquipment();
    void renderTreasure();
    cocos2d::Texture2D* loadTexture(const std::string& path);
    cocos2d::Sprite* createSprite(const std::string& path);
    cocos2d::MenuItemSprite* createImageButton(const std::string& path, float width, const cocos2d::Vec2& position,
                                               std::function<void()> callback, cocos2d::Node* parent);
    // A button on its background with its caption; it runs the action, or tells that it is not ready.
    void addActionButton(const std::function<void()>& action, const char* background, const char* caption,
                         float width, const cocos2d::Vec2& position, const std::string& name);
    void showPendingFeature();

    network::CharacterProfile _character;
    network::CharacterInventoryItem _item;
    Actions _actions;
    std::function<void()> _onClosed;
    cocos2d::Node* _panel = nullptr;
    cocos2d::ui::Layout* _touchLayer = nullptr;
    cocos2d::Node* _contentLayer = nullptr;
    ui::DialogTextureSet _textures{"Equipment info"};
    float _panelScale = 1.0f;
    bool _dismissing = false;
};

} // namespace qarn::inventory
