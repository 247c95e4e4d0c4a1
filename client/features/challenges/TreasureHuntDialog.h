/*
 * Declares a cocos2d node that shows two lists of treasures behind two tabs, with the selected one
 * in the centre and its list in pages below. buildDialog creates the nodes and keeps raw pointers
 * to them; refreshCenterFormation and buildBottomTray then fill those nodes from currentList.
 * activeTab, selectedIndex and trayPage decide what is drawn, so a change sets the field first and
 * redraws afterwards. The scene graph owns the nodes, which is why resetVisualReferences has to
 * clear the pointers whenever the tree is rebuilt.
 */
#pragma once
// The treasure hunt: the player's amulet and wing sets with the fragments held, composing a
// treasure, robbery-immunity tokens with their clock, and the hand-off to a fragment's
// information. Its state comes from the committed profile, else from "treasure-hunt.state"; every
// late completion is dropped by the shared owner and generation. Game thread only.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "2d/CCNode.h"
#include "core/TextureRegistry.h"
#include "features/challenges/TreasureHuntRecords.h"
#include "records/CharacterProfile.h"
#include "records/TreasureHuntState.h"

namespace cocos2d {
class Label;
class MenuItem;
class MenuItemSprite;
class Sprite;
class Texture2D;
namespace ui {
class Layout;
}
} // namespace cocos2d

namespace qarn::animation {
class AnimationResponseGate;
class BinAnimationPlayer;
} // namespace qarn::animation

namespace qarn::challenge {

enum class TreasureHuntTab { Amulet = 0, Wing = 1 };

class TreasureHuntDialog : public cocos2d::Node {
public:
    // Held through a shared_ptr, so a pending callback can keep its own reference and look at
    // owner even after the dialog is gone. The number separates requests of one living dialog: a
    // callback that remembered 4 no longer matches once the field reads 5.
    struct AsyncState {
        TreasureHuntDialog* owner = nullptr;
        int32_t generation = 0;
    };
    using Clock = std::chrono::steady_clock;

    // An upper limit, not a fixed scale: buildDialog takes the smallest of this and the two ratios
    // that fit the panel into the viewport.
    static constexpr float PreferredDialogScale = 1.15f;
    static constexpr const char* kNodeName = "treasure-hunt-dialog";
    // buildDialog gives the clock label this same text as its node name, but writes it out as a
    // literal, so changing one does not change the other.
    static constexpr const char* kClockKey = "treasure-immunity-clock";
    static constexpr const char* kReturnRefreshKey = "treasure-fragment-return-refresh";
    static constexpr const char* kSynthesisWaiting = "treasure-synthesis-waiting";
    static constexpr const char* kImmunityWaiting = "treasure-immunity-waiting";
    static constexpr const char* kImmunitySelect = "treasure-immunity-select";
    static constexpr const char* kFragmentInfo = "treasure-fragment-info-dialog";
    static constexpr const char* kUpgradeEffect = "upgrade-effect";
    static constexpr const char* kSynthesisPopup = "treasure-synthesis-popup";

    static TreasureHuntDialog* create(const network::CharacterProfile& profile, std::function<void()> onClosed);

    void present(std::function<void()> onClosed);
    void dismiss();
    void setProfile(const network::CharacterProfile& profile);
    void onEnter() override;
    void onExit() override;

    // What the widgets run.
    void switchTab(TreasureHuntTab tab);
    void selectItem(int32_t index);
    void onSynthesizeClicked();
    void onImmunityClicked();
    void onFragmentClicked(const TreasureHuntFragmentData& fragment);
    // Runs once the fragment information has closed: the committed profile is read on the next frame.
    void scheduleFragmentReturnRefresh();
    void refreshImmunityClock();

    // The clock and the sync flag the immunity clock reads (tests step their own).
    void setClockSources(std::function<Clock::time_point()> now, std::function<bool()> syncPending);

    // Read by the tests.
    const network::TreasureHuntState& currentState() const { return state; }
    // selectedIndex and the tray's slot numbers count into this list, so the same number means
    // another treasure once the tab changes.
    const std::vector<TreasureHuntItemData>& currentList() const;
    TreasureHuntTab tab() const { return activeTab; }
    int32_t selected() const { return selectedIndex; }
    int32_t page() const { return trayPage; }
    int32_t pageTotal() const { return trayPageCount; }
    bool loaded() const { return stateLoaded; }
    bool loading() const { return stateLoading; }
    bool isClosing() const { return closing; }
    // Dereferences asyncState unchecked, and that field starts out null, so it must have been
    // assigned before this is called.
    int32_t generation() const { return asyncState->generation; }
    int32_t immunityTokens() const { return immunityItemQuantity; }
    float scale() const { return dialogScale; }
    cocos2d::Node* rootNode() const { return root; }
    cocos2d::Node* centre() const { return centerNode; }
    cocos2d::Node* fragments() const { return fragmentContainer; }
    cocos2d::Node* tray() const { return trayNode; }
    cocos2d::Sprite* preview() const { return previewSprite; }
    cocos2d::Label* clockLabel() const { return immunityClockLabel; }
    cocos2d::Label* emptyLabel() const { return emptyStateLabel; }
    cocos2d::Label* nameText() const { return nameLabel; }
    cocos2d::MenuItem* leftArrowItem() const { return leftArrow; }
    cocos2d::MenuItem* rightArrowItem() const { return rightArrow; }

protected:
    TreasureHuntDialog() = default;
    ~TreasureHuntDialog() override;

    using cocos2d::Node::init;
    // Without the using-declaration above, this overload would hide the base class's init().
    bool init(const network::CharacterProfile& profile, std::function<void()> onClosed);

private:
    bool current(int32_t generation) const;
    void applyState(const network::TreasureHuntState& next);
    void loadState();
    void refreshFromCommittedProfile();
    void updateProfileQuantities();
    void profileChanged();
    std::shared_ptr<animation::AnimationResponseGate> showServerWaiting(const std::string& name);
    void showSynthesisPopup(int32_t templateId, bool wing);
    void removeChildNamed(const std::string& name);
    void toast(const std::string& text);
    std::string emptyText() const;
    cocos2d::Vec2 panelCentreIn(cocos2d::Node* space) const;

    // Layout.
    void warmTextures();
    void buildDialog();
    void buildTabs();
    void updateTabButtons();
    void refreshCenterFormation();
    void buildBottomTray();
    void updateTrayArrows();
    cocos2d::Texture2D* loadTexture(const std::string& path) const;
    cocos2d::Sprite* createSprite(const std::string& path) const;
    cocos2d::MenuItem* createImageButton(const std::string& path, float width, const cocos2d::Vec2& position,
                                         std::function<void()> action, cocos2d::Node* parent);
    void resetVisualReferences();
    static animation::BinAnimationPlayer* createBinAnimation(const std::string& path, const cocos2d::Size& size);

    cocos2d::Label* immunityClockLabel = nullptr;
    double immunitySeconds = 0;
    int32_t immunityItemQuantity = 0;
    bool stateLoaded = false;
    // While set, refreshCenterFormation keeps the empty-list text hidden, so an unfinished load
    // does not look like a player without treasures.
    bool stateLoading = false;
    bool profileChangedWhileLoading = false;
    std::shared_ptr<AsyncState> asyncState;
    network::TreasureHuntState state;
    // Starts at construction time because a default time_point is the clock's epoch, which would
    // make a first elapsed time meaningless. The steady clock also ignores changes to the device's
    // wall clock.
    Clock::time_point immunityTakenAt = Clock::now();
    cocos2d::Label* emptyStateLabel = nullptr;
    network::CharacterProfile profile;
    std::function<void()> onClosed;

    // None of these pointers own their node. Several stay null when a picture or animation fails
    // to load, so code that uses them has to check first.
    cocos2d::ui::Layout* dimLayer = nullptr;
    cocos2d::Node* root = nullptr;
    TreasureHuntTab activeTab = TreasureHuntTab::Amulet;
    cocos2d::MenuItemSprite* firstTab = nullptr;
    cocos2d::MenuItemSprite* secondTab = nullptr;
    cocos2d::Sprite* firstTabText = nullptr;
    cocos2d::Sprite* secondTabText = nullptr;
    cocos2d::Node* centerNode = nullptr;
    cocos2d::Sprite* platformSprite = nullptr;
    animation::BinAnimationPlayer* centerAnimation = nullptr;
    cocos2d::Sprite* previewSprite = nullptr;
    cocos2d::Sprite* namePlate = nullptr;
    cocos2d::Label* nameLabel = nullptr;
    cocos2d::Node* fragmentContainer = nullptr;
    cocos2d::Node* trayNode = nullptr;
    cocos2d::MenuItem* leftArrow = nullptr;
    cocos2d::MenuItem* rightArrow = nullptr;

    // Zero-based; buildBottomTray clamps it to 0 through trayPageCount - 1 on each rebuild.
    int32_t trayPage = 0;
    // Starts at 1 rather than 0, so that page 0 is valid and both arrows stay hidden while nothing
    // is listed.
    int32_t trayPageCount = 1;
    // Counts through the whole list, not the visible page: the third slot of the second page is 1
    // * 8 + 2 = 10. Turning pages therefore leaves the selection alone, and the highlight just
    // goes out of view.
    int32_t selectedIndex = 0;
    float dialogScale = 1.f;
    // Once true, the backdrop's panel lookup yields null instead of root.
    bool closing = false;
    std::vector<TreasureHuntItemData> amuletItems;
    std::vector<TreasureHuntItemData> wingItems;
    // Mutable because the const loaders, loadTexture and createSprite, pass it on to the loading
    // helper.
    mutable memory::TextureRegistry textures;

    // Both functions start empty, and calling an empty std::function throws
    // std::bad_function_call, so they need a target before the immunity clock reads them.
    std::function<Clock::time_point()> now;
    std::function<bool()> syncPending;
};

} // namespace qarn::challenge
