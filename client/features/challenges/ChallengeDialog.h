#pragma once
// The challenges hub: a paged row of cards, one per built-in challenge entry the server catalogue
// enables, with lock texts, rules and the trial tower's mystery badge. It opens the trial tower
// over itself and the treasure hunt on the running scene. The lobby keeps one, hidden between
// openings. Game thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "2d/CCNode.h"
#include "core/TextureRegistry.h"
#include "records/CharacterProfile.h"

namespace cocos2d {
class Menu;
class MenuItem;
class Texture2D;
namespace ui {
class Layout;
class PageView;
} // namespace ui
} // namespace cocos2d

namespace qarn::challenge {

struct ChallengeItemData {
    int32_t id = 0;
    std::string key;
    std::string title;
    std::string imagePath;
    int32_t unlockLevel = 1;
    bool implemented = false;
    bool enabled = false;
    bool showsTimer = false;
    std::string timerText;
    int32_t badgeCount = 0;
    std::string rulesText;
    std::vector<std::string> themeImages;
    std::string overlayImagePath;
};

// The rules row of a key: {key, title, body}; null for a key without one.
const std::array<const char*, 3>* challengeRules(const std::string& key);

// The built-in entries, in order (exposed for the lobby's and the tests' reading).
std::vector<ChallengeItemData> defaultChallengeItems();

class ChallengeDialog : public cocos2d::Node {
public:
    static constexpr float PreferredDialogScale = 1.2f;
    static constexpr int kTrialTowerZ = 100;
    static constexpr int kTreasureHuntZ = 150;
    static constexpr int kRulesZ = 200;

    static ChallengeDialog* create(const network::CharacterProfile& profile, std::function<void()> onClosed);
    static int32_t totalBadgeCount(const network::CharacterProfile& profile);

    void present(std::function<void()> onClosed);
    void dismiss();
    void setProfile(const network::CharacterProfile& profile);
    void setBadgeCountCallback(std::function<void(int32_t)> callback) { onBadgeCount = std::move(callback); }
    void update(float dt) override;

    // Read by the tests.
    const network::CharacterProfile& currentProfile() const { return profile; }
    const std::vector<ChallengeItemData>& entries() const { return items; }
    cocos2d::Node* rootNode() const { return root; }
    cocos2d::ui::PageView* pages() const { return pageView; }
    cocos2d::MenuItem* leftArrowItem() const { return leftArrow; }
    cocos2d::MenuItem* rightArrowItem() const { return rightArrow; }
    int32_t page() const { return currentPage; }
    int32_t pageTotal() const { return pageCount; }
    bool isClosing() const { return closing; }
    float fittedScale() const { return baseScale; }
    void onCardClicked(const ChallengeItemData& entry);
    void onHelpClicked(const ChallengeItemData& entry);

protected:
    ChallengeDialog() = default;
    ~ChallengeDialog() override;

    using cocos2d::Node::init;
    bool init(const network::CharacterProfile& profile, std::function<void()> onClosed);

private:
    void warmTextures();
    cocos2d::Texture2D* loadTexture(const std::string& path);
    void buildDialog();
    void resetVisualReferences();
    void populateItems();
    cocos2d::Node* createItemNode(const ChallengeItemData& entry);
    void updateNavigationArrows();
    cocos2d::MenuItem* createImageButton(const std::string& path, float width, const cocos2d::Vec2& position,
                                         std::function<void()> action, cocos2d::Node* parent);
    void relayTowerBadge(int32_t count);
    void finishClose();

    network::CharacterProfile profile;
    std::function<void()> onClosed;
    cocos2d::ui::Layout* backdrop = nullptr;
    cocos2d::Node* root = nullptr;
    cocos2d::ui::PageView* pageView = nullptr;
    cocos2d::MenuItem* leftArrow = nullptr;
    cocos2d::MenuItem* rightArrow = nullptr;
    cocos2d::Menu* arrowMenu = nullptr;
    float baseScale = 1.f;
    bool closing = false;
    int32_t currentPage = 0;
    int32_t pageCount = 0;
    std::vector<ChallengeItemData> items;
    std::function<void(int32_t)> onBadgeCount;
    memory::TextureRegistry textures;
};

} // namespace qarn::challenge
