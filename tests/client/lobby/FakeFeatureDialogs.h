#pragma once
// Recording feature dialogs registered for the lobby's tests: each remembers what the lobby gave it
// and how often it was shown; its dismiss plays a short closing animation on the stepped clock and
// then runs the lobby's closing callback, as a real dialog does. The registrations are undone when
// the object goes.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCNode.h"
#include "lobby/FeatureDialogRegistry.h"

namespace lobbytest {

// Frames until every closing animation of the fakes has ended (an action's first frame starts it).
template <typename Harness>
void runClosingAnimations(Harness& harness)
{
    for (int i = 0; i < 4; ++i)
        harness.step(0.05f);
}

class FakeDialog : public cocos2d::Node, public qarn::lobby::FeatureDialog {
public:
    static constexpr float kCloseSeconds = 0.1f;

    static FakeDialog* make(const std::string& key, const qarn::lobby::FeatureDialogContext& context, bool pausesItself)
    {
        auto* dialog = new FakeDialog();
        dialog->init();
        dialog->autorelease();
        dialog->key = key;
        dialog->hooks = context.hooks;
        dialog->madeWith = context.profile;
        dialog->hadShopState = context.shopState != nullptr;
        dialog->ownPause = pausesItself;
        return dialog;
    }

    cocos2d::Node* dialogNode() override { return this; }
    void setProfile(const qarn::network::CharacterProfile& profile) override
    {
        given = profile;
        ++profiles;
        if (onProfile)
            onProfile();
    }
    void present(const qarn::lobby::FeatureDialogOpening& o) override
    {
        opening = o;
        ++presents;
        showing = true;
    }
    void dismiss() override
    {
        if (!showing)
            return;
        showing = false;
        ++dismissals;
        runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(kCloseSeconds),
                                            cocos2d::CallFunc::create([this] {
                                                auto closed = opening.onClosed;
                                                if (closed)
                                                    closed(handBack.get());
                                            }),
                                            nullptr));
    }
    bool pausesItself() const override { return ownPause; }
    void setRuntimeActive(bool active) override { runtimeActive = active; }
    void setShopState(const qarn::network::ShopState&) override { ++shopStates; }
    void focusEquipmentTab() override { ++equipmentTabFocus; }
    void openEquipmentUpgrade(int32_t templateId, int64_t itemId) override { upgrades.push_back({templateId, itemId}); }
    void refreshHistory() override { ++historyRefreshes; }
    void showChatRejected(const std::string& code, int32_t seconds, int32_t count) override
    {
        rejections.push_back(code + " " + std::to_string(seconds) + " " + std::to_string(count));
    }

    std::string key;
    qarn::lobby::FeatureDialogHooks hooks;
    qarn::lobby::FeatureDialogOpening opening;
    qarn::network::CharacterProfile madeWith;
    qarn::network::CharacterProfile given;
    std::shared_ptr<qarn::network::CharacterProfile> handBack; // handed back on close when set
    bool hadShopState = false;
    bool ownPause = false;
    bool runtimeActive = true;
    bool showing = false;
    int presents = 0;
    int dismissals = 0;
    int profiles = 0;
    std::function<void()> onProfile; // runs at each setProfile, to see what the lobby has done by then
    int shopStates = 0;
    int equipmentTabFocus = 0;
    std::vector<std::pair<int32_t, int64_t>> upgrades;
    int historyRefreshes = 0;
    std::vector<std::string> rejections;
};

// Registers recording dialogs (and, on request, a recording adventure scene) and keeps what they made.
class FakeFeatures {
public:
    FakeFeatures() = default;
    explicit FakeFeatures(const std::vector<std::string>& keys)
    {
        for (const std::string& key : keys)
            add(key);
    }
    // Before the engine goes: the dialogs are kept alive until then so that counts stay readable.
    ~FakeFeatures()
    {
        qarn::lobby::FeatureDialogRegistry::instance().clear();
        for (auto& entry : made)
            for (FakeDialog* dialog : entry.second)
                dialog->release();
    }
    FakeFeatures(const FakeFeatures&) = delete;
    FakeFeatures& operator=(const FakeFeatures&) = delete;

    // Every dialog key the lobby hosts.
    static std::vector<std::string> allKeys()
    {
        namespace f = qarn::lobby::feature;
        return {f::kActivities,  f::kMail,        f::kInventory,    f::kEquipmentForge, f::kPets,
                f::kPetHandbook, f::kPetExchange, f::kPetFormation, f::kBallMachine,    f::kDuckIncubator,
                f::kChallenge,   f::kShop,        f::kLeaderboard,  f::kArena,          f::kSevenDayEvent,
                f::kGuardian,    f::kTrialTower,  f::kTreasureHunt, f::kWallet,         f::kChat,
                f::kClan};
    }

    void add(const std::string& key, bool fails = false)
    {
        const bool ownPause = key == qarn::lobby::feature::kPets;
        qarn::lobby::FeatureDialogRegistry::instance().registerDialog(
            key,
            [this, key, fails,
             ownPause](const qarn::lobby::FeatureDialogContext& context) -> qarn::lobby::FeatureDialog* {
                ++attempts[key];
                if (fails)
                    return nullptr;
                FakeDialog* dialog = FakeDialog::make(key, context, ownPause);
                dialog->retain();
                made[key].push_back(dialog);
                return dialog;
            });
    }

    FakeDialog* last(const std::string& key) const
    {
        auto found = made.find(key);
        return found == made.end() || found->second.empty() ? nullptr : found->second.back();
    }
    int presents() const
    {
        int n = 0;
        for (const auto& entry : made)
            for (FakeDialog* dialog : entry.second)
                n += dialog->presents;
        return n;
    }

    std::map<std::string, std::vector<FakeDialog*>> made;
    std::map<std::string, int> attempts;
};

} // namespace lobbytest
