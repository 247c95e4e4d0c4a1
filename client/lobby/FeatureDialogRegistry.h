#pragma once
// The feature dialogs and scenes the lobby opens but does not build itself (inventory, pets, mail,
// shop, arena, the adventure map, ...). Each feature registers a factory under its key when the
// application starts; the lobby creates the dialog through it, hosts it (z order, busy guards,
// hand-overs) and talks to it only through `FeatureDialog`. A key without a factory is a feature
// this client does not have. Game thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "records/CharacterProfile.h"
#include "records/ShopState.h"

namespace cocos2d {
class Node;
class Scene;
} // namespace cocos2d

namespace qarn::lobby {

namespace zone {
class ChatPreviewSource;
}

// Registry keys of the hosted dialogs, the feature keys of the launcher where there is one.
namespace feature {
inline constexpr const char* kActivities = "activities";
inline constexpr const char* kMail = "mail";
inline constexpr const char* kInventory = "inventory";
inline constexpr const char* kEquipmentForge = "equipment_forge";
inline constexpr const char* kPets = "pets";
inline constexpr const char* kPetHandbook = "pet_handbook";
inline constexpr const char* kPetExchange = "pet_exchange";
inline constexpr const char* kPetFormation = "pet_formation";
inline constexpr const char* kBallMachine = "ball_machine";
inline constexpr const char* kDuckIncubator = "duck_incubator";
inline constexpr const char* kChallenge = "challenge";
inline constexpr const char* kShop = "shop";
inline constexpr const char* kChat = "chat";
inline constexpr const char* kLeaderboard = "leaderboard";
inline constexpr const char* kClan = "clan";
inline constexpr const char* kArena = "arena";
inline constexpr const char* kArenaMonument = "arena_monument";
inline constexpr const char* kSevenDayEvent = "seven_day_event";
inline constexpr const char* kGuardian = "guardian";
inline constexpr const char* kTrialTower = "trial_tower";
inline constexpr const char* kTreasureHunt = "treasure_hunt";
inline constexpr const char* kWallet = "top_up";
inline constexpr const char* kVip = "vip";
inline constexpr const char* kStaminaPurchase = "stamina_purchase";
inline constexpr const char* kAdventure = "adventure";
inline constexpr const char* kFriends = "friends";
} // namespace feature

// What a hosted dialog may report while it lives. The lobby fills those its feature uses; a dialog
// calls only the ones that are set.
struct FeatureDialogHooks {
    std::function<void(const network::CharacterProfile&)> profileUpdated;
    std::function<void(int32_t count)> badgeCount;
    std::function<void(int64_t seconds)> freeSeconds;
    std::function<void()> openHandbook;
    std::function<void()> openExchange;
    std::function<void()> openBallMachine;
    std::function<void()> collect;
    std::function<void()> giftCodeRedeemed;
    // The chat: the preview text of its newest line, and a line to send (false: it did not go out).
    std::function<void(const std::string& preview)> latestMessage;
    std::function<bool(const std::string& text)> sendMessage;
};

// The callbacks of one opening.
struct FeatureDialogOpening {
    // After the dialog's closing animation; some dialogs hand back their profile (else null).
    std::function<void(const network::CharacterProfile* handedBack)> onClosed;
    // A profile the dialog hands over while it stays open.
    std::function<void(const network::CharacterProfile&)> onProfile;
};

// A hosted dialog: a node the lobby adds to itself, shows, hides and feeds with profiles.
class FeatureDialog {
public:
    virtual ~FeatureDialog() = default;
    virtual cocos2d::Node* dialogNode() = 0;
    virtual void setProfile(const network::CharacterProfile& profile) = 0;
    // Shows the dialog (it is a child of the lobby already).
    virtual void present(const FeatureDialogOpening& opening) = 0;
    // Animates out, then runs the opening's onClosed.
    virtual void dismiss() = 0;
    // Dialogs that pause and resume their own node tree (the pet roster); the lobby leaves them be.
    virtual bool pausesItself() const { return false; }
    virtual void setRuntimeActive(bool /*active*/) { }
    // The shop's catalogue.
    virtual void setShopState(const network::ShopState& /*state*/) { }
    // The inventory's equipment page and the upgrade of one piece.
    virtual void focusEquipmentTab() { }
    virtual void openEquipmentUpgrade(int32_t /*templateId*/, int64_t /*itemId*/) { }
    // Closes the dialog's topmost overlay (the back key's first step); false when none was open.
    virtual bool dismissTopOverlay() { return false; }
    // The chat: a line the history took, a line the server refused, and its side of the HUD's
    // preview (null for dialogs that have none).
    virtual void refreshHistory() { }
    virtual void showChatRejected(const std::string& /*code*/, int32_t /*retryAfterSeconds*/,
                                  int32_t /*violationCount*/)
    {
    }
    virtual zone::ChatPreviewSource* chatPreviewSource() { return nullptr; }
};

// What a factory is given; `shopState` only for the shop, `rank` only for the arena monument.
// The profile is the caller's, read while the factory runs: a dialog copies what it keeps, and the
// lobby's profile is not copied once more on every opening.
struct FeatureDialogContext {
    explicit FeatureDialogContext(const network::CharacterProfile& character)
        : profile(character)
    {
    }
    // A temporary would be gone before the factory reads it.
    explicit FeatureDialogContext(network::CharacterProfile&&) = delete;

    const network::CharacterProfile& profile;
    const network::ShopState* shopState = nullptr;
    int32_t rank = 0;
    FeatureDialogHooks hooks;
};

// An autoreleased dialog, or null when it cannot be made (missing assets).
using FeatureDialogFactory = std::function<FeatureDialog*(const FeatureDialogContext& context)>;
// The adventure map: `elite` and `fromQuest` are the quest destination.
using FeatureSceneFactory =
    std::function<cocos2d::Scene*(const network::CharacterProfile& profile, bool elite, bool fromQuest)>;

class FeatureDialogRegistry {
public:
    static FeatureDialogRegistry& instance();

    // Replaces the factory of the key.
    void registerDialog(const std::string& key, FeatureDialogFactory factory);
    void registerScene(const std::string& key, FeatureSceneFactory factory);
    void unregister(const std::string& key);
    void clear();

    bool hasDialog(const std::string& key) const;
    bool hasScene(const std::string& key) const;
    // The registered keys, in order (the checks that run over every feature).
    std::vector<std::string> dialogKeys() const;
    std::vector<std::string> sceneKeys() const;
    // Null when nothing is registered under the key or its factory fails.
    FeatureDialog* createDialog(const std::string& key, const FeatureDialogContext& context) const;
    cocos2d::Scene* createScene(const std::string& key, const network::CharacterProfile& profile, bool elite,
                                bool fromQuest) const;

    // Whether an account has a top-up order to come back to (the HUD's top-up badge); empty until
    // the wallet's feature installs it.
    void setPendingPaymentSource(std::function<bool(int64_t accountId)> source);
    const std::function<bool(int64_t accountId)>& pendingPaymentSource() const { return _pendingPayment; }

private:
    std::map<std::string, FeatureDialogFactory> _dialogs;
    std::map<std::string, FeatureSceneFactory> _scenes;
    std::function<bool(int64_t accountId)> _pendingPayment;
};

} // namespace qarn::lobby
