#pragma once
// The modal that raises one pet's title by a level: the pet at its current and next title, the
// five base-stat bonuses now and after, the materials and the coin cost. It checks the needs on
// its own copy of the profile and sends one request carrying the title level it saw; on success
// it removes itself and hands the new profile on. Game thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "2d/CCNode.h"
#include "records/CharacterProfile.h"
#include "records/PetRecords.h"

namespace cocos2d {
class Sprite;
class Texture2D;
class Vec2;
namespace ui {
class Layout;
}
} // namespace cocos2d

namespace qarn::pet {

class PetTitleAscensionDialog : public cocos2d::Node {
public:
    static constexpr const char* kNodeName = "pet-title-ascension-dialog";

    static PetTitleAscensionDialog* create(const network::CharacterProfile& profile, const network::CharacterPet& pet,
                                           std::function<void(const network::CharacterProfile&)> onProfileUpdated,
                                           std::function<void()> onClose);
    ~PetTitleAscensionDialog() override;

    void present();
    void dismiss();
    void performUpgrade();
    int64_t inventoryQuantity(int32_t itemTemplateId) const;
    void showItemInfo(int32_t itemTemplateId, const std::string& name, int32_t rankId);

    // The title level shown as current (0 to 10) and the next one.
    int32_t currentLevel() const;
    int32_t nextLevel() const;
    // The title's name, or the default name when the pet's is empty.
    std::string titleName() const;
    bool upgradePending() const { return _upgradePending; }
    cocos2d::Node* panel() const { return _panel; }

private:
    void buildDialog();
    void addPetPortrait(cocos2d::Node* parent, const cocos2d::Vec2& position, int32_t titleLevel);
    void showNotice(const std::string& text);
    cocos2d::Texture2D* loadTexture(const std::string& path);
    cocos2d::Sprite* createSprite(const std::string& path);

    network::CharacterProfile _profile;
    network::CharacterPet _pet;
    std::function<void(const network::CharacterProfile&)> _onProfileUpdated;
    std::function<void()> _onClose;
    cocos2d::ui::Layout* _backdrop = nullptr;
    cocos2d::Node* _panel = nullptr;
    float _uiScale = 1.0f;
    bool _closing = false;
    bool _upgradePending = false;
};

} // namespace qarn::pet
