#pragma once
// The fragment exchange: every handbook pet of rank SSS, SS, S or A with the fragments the player
// owns and needs, six to a page; a summon asks for confirmation, sends one request and shows the
// granted pet in the reveal scene. The lobby keeps one hidden and presents it on demand; closing
// only hides it. Game thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "2d/CCNode.h"
#include "animation/PetHandbook.h"
#include "records/CharacterProfile.h"
#include "records/RewardRecords.h"
#include "ui/DialogTextures.h"

namespace cocos2d {
class MenuItemSprite;
class Sprite;
class Texture2D;
namespace ui {
class Layout;
class PageView;
} // namespace ui
} // namespace cocos2d

namespace qarn::pet {

// Fragments needed by rank letter: SSS 50, SS 30, S 20, A 10, any other 10.
int32_t shardRequirementForRank(const std::string& rankLetter);
// Sort weight by rank letter: SSS 4, SS 3, S 2, A 1, any other 0.
int32_t rankSortOrder(const std::string& rankLetter);
// Owned fragments per pet template id, from the "petfragment" bags: items of type 7 whose template
// id is a positive multiple of 100 and whose owner (the pet id when set) is that pet; negative
// quantities count 0 and a sum stops at 2147483647.
std::unordered_map<int32_t, int32_t> countPetFragments(const network::CharacterProfile& profile);
// The handbook pets of the four ranks, most owned first, then by rank weight, then template id
// descending.
std::vector<PetHandbookEntry> exchangeCatalog(const std::unordered_map<int32_t, int32_t>& counts);

class PetExchangeDialog : public cocos2d::Node {
public:
    static constexpr int PetsPerPage = 6;
    static constexpr const char* kConfirmName = "pet-exchange-confirm";

    static PetExchangeDialog* create(const network::CharacterProfile& profile);
    ~PetExchangeDialog() override;

    void present(std::function<void()> onClose, std::function<void(const network::CharacterProfile&)> onUpdated);
    void dismiss();
    void setProfile(const network::CharacterProfile& profile);

    void selectPage(int page);
    void handleSummon(const PetHandbookEntry& entry, int32_t owned, int32_t required);
    void showSummonConfirmation(const PetHandbookEntry& entry, int32_t required);
    void submitSummon(const PetHandbookEntry& entry);
    void closeSummonConfirmation();

    const network::CharacterProfile& currentProfile() const { return profile; }
    const std::vector<PetHandbookEntry>& entries() const { return catalog; }
    int32_t ownedFragments(int32_t templateId) const;
    int page() const { return currentPage; }
    int pages() const { return pageCount; }
    bool isSummonPending() const { return summonPending; }
    cocos2d::ui::PageView* pageViewNode() const { return pageView; }
    cocos2d::Node* dots() const { return dotsNode; }
    cocos2d::Node* content() const { return contentNode; }
    cocos2d::ui::Layout* confirmation() const { return confirmOverlay; }
    float scaleOfContent() const { return uiScale; }

protected:
    PetExchangeDialog() = default;

private:
    bool initWithProfile(const network::CharacterProfile& profile);
    void warmTextures();
    void buildPetCatalog();
    void buildDialog();
    void renderCurrentPage();
    void renderPaginationDots();
    void onSummonReply(bool ok, const network::CharacterProfile* character, const network::BallMachinePetReward& pet,
                       const std::string& code, const std::string& message);
    void toast(const std::string& text, float yOffset);
    cocos2d::Texture2D* loadTexture(const std::string& path);
    cocos2d::Sprite* createSprite(const std::string& path);
    cocos2d::MenuItemSprite* createImageButton(const std::string& path, float width, const cocos2d::Vec2& position,
                                               const std::function<void()>& action, cocos2d::Node* parent);

    network::CharacterProfile profile;
    std::function<void()> onClose;
    std::function<void(const network::CharacterProfile&)> onProfileUpdated;
    cocos2d::ui::Layout* backdrop = nullptr;
    cocos2d::Node* rootNode = nullptr;
    cocos2d::Node* contentNode = nullptr;
    cocos2d::ui::PageView* pageView = nullptr;
    cocos2d::Node* dotsNode = nullptr;
    cocos2d::ui::Layout* confirmOverlay = nullptr;
    std::vector<PetHandbookEntry> catalog;
    std::unordered_map<int32_t, int32_t> fragmentCounts;
    int currentPage = 0;
    int pageCount = 1;
    float uiScale = 1.0f;
    bool summonPending = false;
    ui::DialogTextureSet textures{nullptr};
};

} // namespace qarn::pet
