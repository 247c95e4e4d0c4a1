#pragma once
// The modal that raises one pet's breakthrough level by one (at most 15): the current and next
// level, the stat the step raises, the pet level, ascension and stars it needs, the materials and
// the coin cost. It checks the needs on its own copy of the profile and sends one request carrying
// the level it saw; on success it removes itself and hands the new profile on. Game thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "2d/CCNode.h"
#include "records/CharacterProfile.h"
#include "records/PetRecords.h"

namespace cocos2d {
class MenuItem;
class Sprite;
class Texture2D;
class Vec2;
namespace ui {
class Layout;
}
} // namespace cocos2d

namespace qarn::pet {

class PetBreakthroughDialog : public cocos2d::Node {
public:
    static constexpr const char* kNodeName = "pet-breakthrough-dialog";

    static PetBreakthroughDialog* create(const network::CharacterProfile& profile, const network::CharacterPet& pet,
                                         std::function<void(const network::CharacterProfile&)> onProfileUpdated,
                                         std::function<void()> onClosed);
    ~PetBreakthroughDialog() override;

    bool initWithPet(const network::CharacterProfile& profile, const network::CharacterPet& pet,
                     std::function<void(const network::CharacterProfile&)> onProfileUpdated,
                     std::function<void()> onClosed);
    void present();
    void dismiss();
    void performUpgrade();
    void showItemInfo(int32_t templateId, const std::string& name, int32_t rankId);
    void showNotice(const std::string& text);
    int64_t inventoryQuantity(int32_t templateId) const;

    // The text-table name of a breakthrough "stat" key ("Cong" or "Attack" is attack, ...; else HP).
    static const char* statName(const std::string& key);
    bool upgradeInFlight() const { return _upgradeInFlight; }
    cocos2d::Node* panelRoot() const { return _panelRoot; }

private:
    void buildDialog();
    void addHeader();
    void addRequirements();
    cocos2d::Texture2D* loadTexture(const std::string& path);
    cocos2d::Sprite* createSprite(const std::string& path);
    cocos2d::MenuItem* createImageButton(const std::string& path, float width, const cocos2d::Vec2& position,
                                         const std::function<void()>& callback, cocos2d::Node* parent);

    network::CharacterProfile _profile;
    network::CharacterPet _pet;
    std::function<void(const network::CharacterProfile&)> _onProfileUpdated;
    std::function<void()> _onClosed;
    cocos2d::ui::Layout* _backdropLayout = nullptr;
    cocos2d::Node* _panelRoot = nullptr;
    float _panelScale = 1.0f;
    bool _closingPanel = false;
    bool _upgradeInFlight = false;
};

} // namespace qarn::pet
