#pragma once
// Recording feature dialogs registered for the lobby's tests: each remembers what the lobby gave it
// and how often it was shown; its dismiss plays a short closing animation on the stepped clock and
// then runs the lobby's closing callback, as a real dialog does (one that pauses itself resumes its
// tree when shown and pauses it when closed). The registrations are undone when the object goes.
// Also probes of what runs of a dialog, and a tap that shows whether the lobby takes taps.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCNode.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerTouch.h"
#include "lobby/FeatureDialogRegistry.h"
#include "lobby/LobbyScene.h"
#include "ui/WaitingOverlays.h"

namespace lobbytest {

// Frames until every closing animation of the fakes has ended (an action's first frame starts it).
template <typename Harness>
void runClosingAnimations(Harness& harness)
{
    for (int i = 0; i < 4; ++i)
        harness.step(0.05f);
}

// What runs of a dialog after it is shown: a timer (a poll), an action, and a modal layer that
// swallows every touch. The counts outlive the probes, which the dialog may outlive.
class DialogProbes {
public:
    void attach(cocos2d::Node* dialog)
    {
        std::shared_ptr<Counts> counts = _counts;
        dialog->schedule([counts](float) { ++counts->timer; }, 0.1f, "dialog-probe-poll");
        dialog->runAction(cocos2d::RepeatForever::create(cocos2d::Sequence::create(
            cocos2d::DelayTime::create(0.1f), cocos2d::CallFunc::create([counts] { ++counts->action; }), nullptr)));
        auto* layer = cocos2d::Node::create();
        dialog->addChild(layer);
        auto* modal = cocos2d::EventListenerTouchOneByOne::create();
        modal->setSwallowTouches(true);
        modal->onTouchBegan = [counts](cocos2d::Touch*, cocos2d::Event*) {
            ++counts->touches;
            return true;
        };
        layer->getEventDispatcher()->addEventListenerWithSceneGraphPriority(modal, layer);
    }
    int timerTicks() const { return _counts->timer; }
    int actionTicks() const { return _counts->action; }
    int ticks() const { return _counts->timer + _counts->action; }
    int modalTouches() const { return _counts->touches; }

private:
    struct Counts {
        int timer = 0;
        int action = 0;
        int touches = 0;
    };
    std::shared_ptr<Counts> _counts = std::make_shared<Counts>();
};

// The first node of the tree (itself included) with the name, or null.
inline cocos2d::Node* findNodeNamed(cocos2d::Node* tree, const std::string& name)
{
    if (tree->getName() == name)
        return tree;
    for (cocos2d::Node* child : tree->getChildren())
        if (cocos2d::Node* found = findNodeNamed(child, name))
            return found;
    return nullptr;
}

// A tap on the HUD's profile card opens the profile hub unless something above the HUD takes it;
// the hub is closed again.
template <typename Harness>
bool profileCardAnswersATap(Harness& harness, LobbyScene* lobby)
{
    cocos2d::Node* area = lobby->hudRoot() ? findNodeNamed(lobby->hudRoot(), "lobby-profile-touch") : nullptr;
    EXPECT_NE(area, nullptr);
    if (!area)
        return false;
    const cocos2d::Size size = area->getContentSize();
    harness.tap(area->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
    const bool opened = lobby->profileDialog() != nullptr;
    lobby->closeProfileDialog();
    return opened;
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
        if (ownPause)
            setRuntimeActive(true);
    }
    void dismiss() override
    {
        if (!showing)
            return;
        showing = false;
        ++dismissals;
        runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(kCloseSeconds),
                                            cocos2d::CallFunc::create([this] {
                                                if (ownPause)
                                                    setRuntimeActive(false);
                                                auto closed = opening.onClosed;
                                                if (closed)
                                                    closed(handBack.get());
                                            }),
                                            nullptr));
    }
    bool pausesItself() const override { return ownPause; }
    // One that pauses itself does as the pet roster: its whole tree, at its opening and closing.
    void setRuntimeActive(bool active) override
    {
        runtimeActive = active;
        qarn::ui::setNodeTreeRuntimeActive(this, active);
    }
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
