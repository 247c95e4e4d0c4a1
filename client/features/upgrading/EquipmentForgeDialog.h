#pragma once
// The lobby's equipment forge: three kinds of craft (a basic material, diamonds with a free single
// craft on a timer, a super material) whose prices, counters and outcomes the server owns. The
// client checks what it can show (the state, the bag's room, the materials, the diamonds) before
// it sends one craft; the reward overlay covers the request and reveals the pieces. One instance
// is kept hidden on the lobby and presented again. Game thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "2d/CCNode.h"
#include "records/CharacterProfile.h"
#include "records/ApiError.h"
#include "records/ForgeRecords.h"
#include "ui/DialogTextures.h"

namespace cocos2d {
class Label;
class MenuItemSprite;
class Sprite;
class Texture2D;
namespace ui {
class Layout;
}
} // namespace cocos2d

namespace qarn::forge {

class EquipmentForgeRewardDialog;

// "%02lld:%02lld:%02lld" of max(0, seconds); the hours are not wrapped.
std::string formatForgeCountdown(int64_t seconds);

class EquipmentForgeDialog : public cocos2d::Node {
public:
    static constexpr const char* kContentRootName = "equipment-forge-content-root";
    static constexpr int kRewardZ = 30;
    enum Kind : int { Basic = 0, Advanced = 1, Super = 2 };

    static EquipmentForgeDialog* create(const network::CharacterProfile& profile, std::function<void()> onClosed);
    bool initWithProfile(const network::CharacterProfile& profile, std::function<void()> onClosed);

    void setProfile(const network::CharacterProfile& profile);
    void setProfileUpdateCallback(std::function<void(const network::CharacterProfile&)> callback)
    {
        _onProfileUpdated = std::move(callback);
    }
    void setFreeRemainingCallback(std::function<void(int64_t)> callback) { _onFreeRemaining = std::move(callback); }
    void present(std::function<void()> onClosed);
    void dismiss();

    void refreshValues();
    void loadForgeState();
    void startCraft(int kind, int32_t count);

    // The player's owned count of a template over every "props" bag, negative stacks as 0.
    static int64_t ownedCount(const network::CharacterProfile& profile, int32_t templateId);
    // Room left in the first "equipment" bag; 0 without one.
    static int64_t freeEquipmentSlots(const network::CharacterProfile& profile);

    // What the dialog shows, for its opener and its tests.
    const network::CharacterProfile& profile() const { return _profile; }
    const network::EquipmentForgeState& state() const { return _state; }
    bool stateLoaded() const { return _stateLoaded; }
    bool craftInFlight() const { return _craftInFlight; }
    bool stateRequestInFlight() const { return _stateRequestInFlight; }
    EquipmentForgeRewardDialog* rewardDialog() const { return _rewardDialog; }
    cocos2d::Node* contentRoot() const { return _contentRoot; }
    float contentScale() const { return _contentScale; }
    cocos2d::Sprite* freeCraftLabelSprite() const { return _freeCraftLabelSprite; }
    bool freeCraftLabelShown() const { return _freeCraftLabelShown; }
    struct Labels {
        cocos2d::Label* basicOwned = nullptr;
        cocos2d::Label* superOwned = nullptr;
        cocos2d::Label* freeCountdown = nullptr;
        cocos2d::Label* advancedPity = nullptr;
        cocos2d::Label* superPity = nullptr;
        cocos2d::Label* basicSingleCost = nullptr;
        cocos2d::Label* basicTenCost = nullptr;
        cocos2d::Label* advancedSingleCost = nullptr;
        cocos2d::Label* advancedTenCost = nullptr;
        cocos2d::Label* superSingleCost = nullptr;
        cocos2d::Label* stamina = nullptr;
        cocos2d::Label* will = nullptr;
        cocos2d::Label* diamonds = nullptr;
        cocos2d::Label* coins = nullptr;
    };
    const Labels& labels() const { return _labels; }
    // The texture of a logical path, loaded once and kept until the dialog goes; null when missing.
    cocos2d::Texture2D* loadTexture(const std::string& path);

protected:
    EquipmentForgeDialog() = default;
    ~EquipmentForgeDialog() override;

private:
    // Layout.
    void warmTextures();
    void buildDialog();
    void buildBackground();
    void buildForgeCenter();
    void buildPanels();
    void buildCommonCraftPanel(const cocos2d::Vec2& position, cocos2d::Node* parent);
    void buildAdvancedCraftPanel(const cocos2d::Vec2& position, cocos2d::Node* parent);
    void buildSuperCraftPanel(const cocos2d::Vec2& position, cocos2d::Node* parent);
    void buildHeader();
    void addResourceItem(cocos2d::Node* parent, const std::string& iconPath, const std::string& text,
                         const cocos2d::Vec2& position, float width);
    cocos2d::Sprite* createSprite(const std::string& path);
    cocos2d::MenuItemSprite* createImageButton(const std::string& path, float width, const cocos2d::Vec2& position,
                                               std::function<void()> action, cocos2d::Node* parent);
    cocos2d::MenuItemSprite* createCraftButton(const std::string& path, const std::string& labelPath,
                                               const cocos2d::Size& size, const cocos2d::Vec2& position,
                                               std::function<void()> action, cocos2d::Node* parent);
    cocos2d::Sprite* addImage(cocos2d::Node* parent, const std::string& name, const cocos2d::Size& size,
                              const cocos2d::Vec2& position, int z);
    cocos2d::Sprite* addIcon(cocos2d::Node* parent, const std::string& name, float width, const cocos2d::Vec2& position);
    void addOwnedLine(cocos2d::Node* panel, float y, const std::string& icon, cocos2d::Label** owned);
    // A craft panel's frame, title and banner; a cost's icon and label; a craft button.
    cocos2d::Node* addCraftPanel(cocos2d::Node* parent, const cocos2d::Vec2& position, const std::string& name,
                                 const std::string& title, float titleWidth, const std::string& banner,
                                 float bannerWidth);
    cocos2d::Label* addCost(cocos2d::Node* panel, const std::string& icon, float iconWidth, float iconX, float labelX);
    cocos2d::MenuItemSprite* addCraft(cocos2d::Node* panel, int kind, int32_t count, const std::string& button,
                                      const std::string& label, const cocos2d::Size& size, float x);

    // State.
    int64_t elapsedSeconds() const;
    int64_t freeSecondsLeft() const;
    void storeState(const network::EquipmentForgeState& state);
    void toast(const std::string& text);
    void handleCraft(EquipmentForgeRewardDialog* overlay, bool ok, const network::EquipmentForgeCraftResult& result,
                     const network::ApiError& error);
    void adoptFromPurchase(const network::CharacterProfile& profile);

    network::CharacterProfile _profile;
    std::function<void()> _onClosed;
    std::function<void(const network::CharacterProfile&)> _onProfileUpdated;
    std::function<void(int64_t)> _onFreeRemaining;
    cocos2d::ui::Layout* _dimLayer = nullptr;
    cocos2d::Node* _contentRoot = nullptr;
    cocos2d::Node* _centreArtNodes[3] = {nullptr, nullptr, nullptr};
    float _contentScale = 1.f;
    EquipmentForgeRewardDialog* _rewardDialog = nullptr;
    ui::DialogTextureSet _textures{nullptr};
    bool _closing = false;
    bool _craftInFlight = false;
    bool _stateRequestInFlight = false;
    bool _stateLoaded = false;
    network::EquipmentForgeState _state;
    double _stateReceivedAt = 0;
    bool _freeNotified = false;
    Labels _labels;
    cocos2d::Sprite* _freeCraftLabelSprite = nullptr;
    bool _freeCraftLabelShown = false;
};

} // namespace qarn::forge
