#pragma once
// The pet formation editor: five battle and five support slots filled from the owned pets, the
// formation's power and the support stat totals, and below them the roster of owned pets by class
// in pages of 18 (only the current page and its neighbours hold cards). Closing with changes saves
// the formation with one request and hands the server's profile to the caller. The lobby keeps one
// hidden and presents it on demand. Game thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "2d/CCNode.h"
#include "core/TextureRegistry.h"
#include "records/CharacterProfile.h"

namespace cocos2d {
class Label;
class MenuItemSprite;
class Sprite;
class Texture2D;
namespace ui {
class Layout;
class PageView;
} // namespace ui
} // namespace cocos2d

namespace qarn::petformation {

class PetFormationDialog : public cocos2d::Node {
public:
    using ClosedCallback = std::function<void(const network::CharacterProfile&)>;

    struct FormationSlotView {
        cocos2d::ui::Layout* slotNode = nullptr;
        bool isSupportSlot = false;
        int32_t slotIndex = 0;
        int32_t unlockLevel = 1;
    };
    struct RosterStarFrameView {
        cocos2d::Node* rosterCard = nullptr;
        cocos2d::Node* rankEffect = nullptr;
        int32_t rosterPage = 0;
    };
    struct AsyncState {
        PetFormationDialog* ownerDialog = nullptr;
    };

    static constexpr int kRosterPerPage = 18;

    static PetFormationDialog* create(const network::CharacterProfile& profile, ClosedCallback onClosed);
    ~PetFormationDialog() override;

    void present(ClosedCallback onClosed);
    void setProfile(const network::CharacterProfile& profile);
    void dismiss();

    // Roster side.
    void selectPet(int64_t petId);
    bool containsAssignedPet(int64_t petId, int* marker = nullptr) const;
    void selectFilter(int index);
    void selectPage(int page);
    void clearSlot(bool isSupport, int index);
    bool hasChanges() const;

    // What the tests and the host look at.
    const network::CharacterProfile& profile() const { return profileCopy; }
    const std::vector<int64_t>& battleSlots() const { return battleSlotIds; }
    const std::vector<int64_t>& supportSlots() const { return supportSlotIds; }
    const std::vector<FormationSlotView>& slots() const { return formationSlots; }
    const std::vector<RosterStarFrameView>& rosterFrames() const { return rosterStarFrames; }
    const std::vector<const network::CharacterPet*>& roster() const { return visibleRoster; }
    cocos2d::ui::PageView* pageView() const { return rosterPageView; }
    cocos2d::Node* pageDots() const { return pageDotLayer; }
    cocos2d::Node* panel() const { return panelRoot; }
    cocos2d::Node* powerValue() const { return powerNumber; }
    const std::vector<cocos2d::Label*>& statLabels() const { return statValueLabels; }
    int filter() const { return classFilter; }
    int page() const { return currentPage; }
    bool isSaving() const { return savingFormation; }
    bool isClosing() const { return closingPanel; }
    float scaleOfPanel() const { return panelScale; }

    // The power text's scale: 1, or for more than 7 characters min(1, 150 / width, 7 / length).
    static float formationPowerScale(size_t textLength, float contentWidth);

protected:
    PetFormationDialog() = default;

private:
    bool initWithProfile(const network::CharacterProfile& profile, ClosedCallback onClosed);
    void synchronizeProfileState(const network::CharacterProfile& profile);
    void rebuildVisibleRoster();
    void warmTextures();
    void buildDialog();
    void buildHeader();
    void buildTabs();
    void buildRoster();
    void renderAll();
    void renderSlots();
    void renderSlot(const FormationSlotView& view);
    void renderSummary();
    void fitFormationPowerValue();
    void renderRoster();
    void renderRosterPage(int page);
    void materializeRosterPages();
    void setRosterTransitionPagesVisible(bool flag);
    void refreshActiveRosterStarFrames();
    void renderPages(int count);
    void onRosterEvent(int type);
    void finishDismiss();
    void onSaveReply(bool ok, const network::CharacterProfile& profile, const std::string& code,
                     const std::string& message);
    const network::CharacterPet* findPet(int64_t id) const;
    bool hasDuplicateTemplate(const std::vector<int64_t>& target, const network::CharacterPet& pet) const;
    void toast(const std::string& text);

public:
    // Drawing, shared with the roster.
    void renderPetCard(cocos2d::Node* parent, const network::CharacterPet& pet, float size, int marker,
                       bool withRankEffect);
    cocos2d::MenuItemSprite* createImageButton(const std::string& path, float width, const cocos2d::Vec2& position,
                                               const std::function<void()>& callback, cocos2d::Node* parent);
    cocos2d::Sprite* createSprite(const std::string& path);
    cocos2d::Texture2D* loadTexture(const std::string& path);

private:
    network::CharacterProfile profileCopy;
    ClosedCallback onClosed;
    cocos2d::ui::Layout* backdropLayout = nullptr;
    cocos2d::Node* panelRoot = nullptr;
    cocos2d::ui::PageView* rosterPageView = nullptr;
    cocos2d::Node* pageDotLayer = nullptr;
    cocos2d::Node* powerNumber = nullptr;
    std::vector<cocos2d::Label*> statValueLabels;
    std::vector<cocos2d::MenuItemSprite*> filterTabButtons;
    std::vector<cocos2d::Sprite*> filterTabLabels;
    std::vector<FormationSlotView> formationSlots;
    std::vector<RosterStarFrameView> rosterStarFrames;
    std::vector<const network::CharacterPet*> visibleRoster;
    std::vector<int64_t> battleSlotIds = std::vector<int64_t>(5, 0);
    std::vector<int64_t> supportSlotIds = std::vector<int64_t>(5, 0);
    std::vector<int64_t> savedBattleIds;
    std::vector<int64_t> savedSupportIds;
    memory::TextureRegistry textureRegistry;
    int32_t classFilter = 0;
    int32_t currentPage = 0;
    std::shared_ptr<AsyncState> asyncState;
    bool texturesStale = false;
    float panelScale = 1.0f;
    bool savingFormation = false;
    bool closingPanel = false;
    // Set while the roster replaces or jumps its pages, whose events must not move the page.
    bool rebuildingRoster = false;
};

// The ids greater than 0, in their order.
std::vector<int64_t> compactIds(const std::vector<int64_t>& ids);

} // namespace qarn::petformation
