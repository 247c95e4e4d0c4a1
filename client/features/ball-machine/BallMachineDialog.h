#pragma once
// The pet draw screen: the basic, premium and legend machines with their draw buttons, owned tickets
// or prices, guarantee lines and the premium free-draw countdown. The server decides and charges
// every draw; a draw plays the machine's spin animation and pushes the reward reveal scene. The
// lobby keeps one dialog hidden between openings. Game thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "2d/CCNode.h"
#include "assets/MaterializedAsset.h"
#include "features/ball-machine/BallMachineRewardDialog.h"
#include "features/ball-machine/RewardDialogOptions.h"
#include "records/BallMachineRecords.h"
#include "records/CharacterProfile.h"

namespace cocos2d {
class Label;
class MenuItemSprite;
class Sprite;
class Texture2D;
namespace ui {
class Layout;
}
} // namespace cocos2d

namespace qarn::animation {
class BinAnimationPlayer;
}

namespace qarn::ballmachine {

// One flag per pet reward, in order: new to the collection only for the first pet of a template
// that `collectedBefore` lacks, and only when the server marked it new.
std::vector<bool> newCollectionRewardFlags(const std::vector<network::BallMachinePetReward>& petRewards,
                                           const std::vector<int32_t>& collectedBefore);

// "HH:MM:SS Miễn phí" for a positive count, else "Miễn phí".
std::string formatFreeTimer(int64_t seconds);
// The stacks of the template over every bag; a negative stack counts as 0.
int64_t getInventoryItemCount(const network::CharacterProfile& profile, int32_t templateId);
// Draws left until the guaranteed rank, as the guarantee lines show them.
int32_t premiumGuaranteeCount(const network::BallMachineState& state);
int32_t legendGuaranteeCount(const network::BallMachineState& state);

class BallMachineDialog : public cocos2d::Node {
public:
    using Closed = std::function<void()>;
    using ProfileUpdated = std::function<void(const network::CharacterProfile&)>;
    using FreeRemaining = std::function<void(int64_t seconds)>;

    static constexpr const char* kRootName = "ball-machine-dialog-root";
    static constexpr const char* kFreeTimerKey = "ball-machine-free-timer";
    static constexpr const char* kSpinAnimationPath = "/assets/ani/71076.bin";

    struct MachineView {
        cocos2d::Node* root = nullptr;
        cocos2d::Sprite* title = nullptr;
        cocos2d::Sprite* frame = nullptr;
        cocos2d::Sprite* body = nullptr;
        animation::BinAnimationPlayer* spinAnimation = nullptr;
        cocos2d::Sprite* guaranteeBanner = nullptr;
        cocos2d::Node* guaranteeText = nullptr;
        cocos2d::Label* statusLabel = nullptr;
        cocos2d::Node* ownedRow = nullptr;
        cocos2d::Label* ownedLabel = nullptr;
        cocos2d::Sprite* currencyIcon = nullptr;
        cocos2d::Sprite* trailingIcon = nullptr;
        cocos2d::Sprite* spinOnceOverlay = nullptr;
        std::vector<cocos2d::Label*> countLabels;
        std::vector<cocos2d::MenuItemSprite*> spinButtons;
        std::string machineId;
    };

    static BallMachineDialog* create(const network::CharacterProfile& profile, Closed onClosed,
                                     ProfileUpdated onProfileUpdated);
    ~BallMachineDialog() override;

    bool initWithProfile(const network::CharacterProfile& profile, Closed onClosed, ProfileUpdated onProfileUpdated);
    void present(Closed onClosed, ProfileUpdated onProfileUpdated);
    void dismiss();
    // Off the scene for good: a spin animation's completion step, which holds the dialog, runs
    // now, since the animation never will.
    void cleanup() override;
    void setProfile(const network::CharacterProfile& profile);
    void setFreeRemainingCallback(FreeRemaining callback) { onFreeRemaining = std::move(callback); }
    void update(float seconds) override;

    // The action of each draw button (also for tests).
    void performSpin(const std::string& machineId, int32_t count);

    static RewardDialogOptions toRewardOptions(const network::BallMachineSpinResult& result,
                                               const std::string& machineId, int32_t count,
                                               const network::CharacterProfile& profile,
                                               const std::vector<int32_t>& collectedBefore);

    // Read access for the lobby and tests.
    const std::vector<MachineView>& machineViews() const { return machines; }
    const network::BallMachineState& machineState() const { return state; }
    const network::CharacterProfile& currentProfile() const { return profile; }
    bool isClosing() const { return closing; }
    bool isSpinInFlight() const { return spinInFlight; }
    bool isStateLoaded() const { return stateLoaded; }
    bool isSpinAnimationReady() const { return spinAnimationReady; }
    size_t cachedTextureCount() const { return textureCache.size(); }
    // The texture of the premium single-draw caption (its image's path), empty without one.
    std::string premiumSpinOnceImage() const;

private:
    void warmTextures();
    cocos2d::Texture2D* loadTexture(const std::string& path);
    cocos2d::Sprite* createSprite(const std::string& path);
    cocos2d::MenuItemSprite* createImageButton(const std::string& path, float width, const cocos2d::Vec2& position,
                                               std::function<void()> action, cocos2d::Node* parent);
    void buildDialog();
    void buildHeader();
    void buildMachines();
    MachineView buildMachine(size_t index, const cocos2d::Vec2& position);
    void buildBasicMachine(const cocos2d::Vec2& position);
    void buildPremiumMachine(const cocos2d::Vec2& position);
    void buildLegendMachine(const cocos2d::Vec2& position);
    void buildTicketRow(MachineView& view, const std::string& ticketImage);
    void buildDrawButtons(MachineView& view, bool withTen);
    void layoutOwnedCurrencyRow(MachineView& view);
    void setGuaranteeLine(MachineView& view, int32_t count, const std::string& rankText);
    void refreshValues();
    void refreshBallMachineStateUi();
    void refreshPremiumRow();
    void refreshPremiumSpinOnceAsset();
    void loadBallMachineState();
    void hideStep();

    void playSpinAnimation(size_t machineIndex, std::function<void()> done);
    void setSpinButtonsEnabled(bool enabled);
    // The shared part of a successful draw reply: state, timer, profile, values.
    void applySpinResult(const network::BallMachineSpinResult& result);
    void takeSessionProfile();
    void openReveal(const std::string& machineId, int32_t count, const RewardDialogOptions& options);
    void spinAgain(const std::string& machineId, int32_t count, BallMachineRewardDialog::SpinDeliver deliver);
    void expandPetStorage(BallMachineRewardDialog::StorageDeliver deliver);

    network::CharacterProfile profile;
    Closed onClosed;
    ProfileUpdated onProfileUpdated;
    FreeRemaining onFreeRemaining;
    cocos2d::Node* root = nullptr;
    cocos2d::ui::Layout* backdrop = nullptr;
    std::map<std::string, cocos2d::Texture2D*> textureCache;
    std::vector<MachineView> machines;
    float baseScale = 1.0f;
    bool closing = false;
    bool spinInFlight = false;
    bool stateLoaded = false;
    bool stateRequestInFlight = false;
    float freeTimerAccumulator = 0.f;
    network::BallMachineState state;
    assets::MaterializedAsset spinAnimationAsset;
    bool spinAnimationReady = false;
    // The completion step of the spin animation playing, empty otherwise.
    std::function<void()> spinAnimationDone;
};

} // namespace qarn::ballmachine
