#pragma once
// Opens the application's registered feature dialogs and scenes from outside, as the lobby hosts
// them, on the stepped clock against the stand-in: the keys come from the registry once the app
// has registered its features, so a feature that lands joins every table built on this without a
// new test. Each test signs in a fresh character and leaves no session, transport or hook behind.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCScene.h"
#include "HeldTransport.h"
#include "PackageEnvironment.h"
#include "RegisteredFeatures.h"
#include "SignedInCharacter.h"
#include "StandInPackage.h"
#include "base/CCDirector.h"
#include "core/PlayerDataStore.h"
#include "lobby/FeatureDialogRegistry.h"
#include "network/GameApiClient.h"
#include "network/GatewayTransport.h"
#include "testing/EngineHarness.h"
#include "testing/LogCapture.h"
#include "testing/OffscreenGL.h"
#include "testing/PostedWork.h"
#include "ui/UIWidget.h"

namespace qarn::test {

// A registered key: a dialog or a scene.
struct FeatureKey {
    std::string key;
    bool scene = false;
};

inline void PrintTo(const FeatureKey& k, std::ostream* out) { *out << k.key; }

// Every key the application registers, read from a registration made and put back at once.
inline std::vector<FeatureKey> registeredFeatureKeys()
{
    std::vector<FeatureKey> keys;
    RegisteredFeatures features;
    const auto& registry = lobby::FeatureDialogRegistry::instance();
    for (const std::string& key : registry.dialogKeys())
        keys.push_back({key, false});
    for (const std::string& key : registry.sceneKeys())
        keys.push_back({key, true});
    return keys;
}

// A test-name-safe form of the key.
inline std::string featureKeyName(const ::testing::TestParamInfo<FeatureKey>& info)
{
    std::string name = info.param.key;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// The log lines of an asset that could not be found or made.
inline bool isMissingAssetLine(const std::string& line)
{
    static const char* const kFragments[] = {"not found", "cannot load", "no sprite frame", "cannot make a texture",
                                             "cannot read"};
    for (const char* fragment : kFragments)
        if (line.find(fragment) != std::string::npos)
            return true;
    return false;
}

// What a tree shows that no player should see: a number that is not one, a node placed or scaled
// at a non-finite value.
inline void collectUnsoundNodes(cocos2d::Node* node, std::vector<std::string>* faults)
{
    static const std::regex notANumber(R"((^|[^A-Za-z])-?(nan|inf|NaN|Inf|INF|NAN)([^A-Za-z]|$))");
    if (auto* label = dynamic_cast<cocos2d::Label*>(node)) {
        if (std::regex_search(label->getString(), notANumber))
            faults->push_back("label \"" + label->getString() + "\" shows a number that is not one");
    }
    const cocos2d::Vec2 at = node->getPosition();
    if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(node->getScaleX()) ||
        !std::isfinite(node->getScaleY()) || !std::isfinite(node->getRotation()))
        faults->push_back("node \"" + node->getName() + "\" placed at a non-finite value");
    for (cocos2d::Node* child : node->getChildren())
        collectUnsoundNodes(child, faults);
}

inline bool shownInTree(const cocos2d::Node* node)
{
    for (; node; node = node->getParent())
        if (!node->isVisible())
            return false;
    return true;
}

// The touchable widgets and menu items under `root` a player could tap, in tree order.
inline void collectButtons(cocos2d::Node* root, std::vector<cocos2d::Node*>* out)
{
    if (auto* widget = dynamic_cast<cocos2d::ui::Widget*>(root)) {
        if (widget->isTouchEnabled() && widget->isEnabled() && shownInTree(widget))
            out->push_back(widget);
    } else if (auto* item = dynamic_cast<cocos2d::MenuItem*>(root)) {
        auto* menu = dynamic_cast<cocos2d::Menu*>(item->getParent());
        if (item->isEnabled() && menu && menu->isEnabled() && shownInTree(item))
            out->push_back(item);
    }
    for (cocos2d::Node* child : root->getChildren())
        collectButtons(child, out);
}

inline cocos2d::Vec2 centreOf(const cocos2d::Node* node)
{
    const cocos2d::Size size = node->getContentSize();
    return node->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2));
}

class RegisteredFeatureTest : public ::testing::TestWithParam<FeatureKey> {
protected:
    void SetUp() override
    {
        std::string glError;
        if (!cocos2d::testing::ensureOffscreenGLContext(64, 64, &glError))
            GTEST_FAIL() << "no GL context: " << glError;
        _environment.begin(standInPackage(), "qarn-feature-walk");
        lobby::FeatureDialogRegistry::instance().clear();
        features.emplace();
        network::GatewayTransport::install(nullptr);
        transport = std::make_shared<HeldTransport>(network::GatewayTransport::current());
        network::GatewayTransport::install(transport);
        store::PlayerDataStore::instance().clear();
        host = cocos2d::Scene::create();
        harness.runScene(host);
        harness.step();
        signedIn = enterWithCharacter("rf", [this](const std::function<bool()>& done) { return pump(done); });
    }

    void TearDown() override
    {
        transport->holding = false;
        transport->release();
        EXPECT_TRUE(settle());
        network::GameApiClient::instance().clearSession();
        network::GatewayTransport::install(transport->inner);
        harness.endDirector();
        features.reset();
        _environment.end();
        store::PlayerDataStore::instance().clear();
    }

    template <typename Predicate>
    bool pump(Predicate done, std::chrono::seconds limit = std::chrono::seconds(15))
    {
        return cocos2d::testing::PostedWork::runUntil(
            done, [this] { harness.step(0.0f); }, limit);
    }
    // Every request answered, the ones it led to included.
    bool settle()
    {
        return pump([] { return !network::GameApiClient::instance().requestQueue().inFlight(); });
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            harness.step(1.0f / 30);
    }

    // The key's dialog made as the lobby makes it, added to the host scene and presented (false:
    // the factory refused). The dialog's node stays retained in `node` until close().
    bool open(const FeatureKey& key, const network::CharacterProfile& profile)
    {
        store::PlayerDataStore::instance().setProfile(profile);
        if (key.scene) {
            cocos2d::Scene* scene = lobby::FeatureDialogRegistry::instance().createScene(key.key, profile, false, false);
            if (!scene)
                return false;
            harness.director()->pushScene(scene);
            frames(2);
            return true;
        }
        lobby::FeatureDialogContext context{profile};
        context.rank = 1;
        // The session's own catalogue, as the lobby passes it: a dialog may keep the pointer.
        context.shopState = &network::GameApiClient::instance().session().lobbyShop;
        dialog = lobby::FeatureDialogRegistry::instance().createDialog(key.key, context);
        if (!dialog || !dialog->dialogNode())
            return false;
        node = dialog->dialogNode();
        node->retain();
        host->addChild(node, 100);
        dialog->setProfile(profile);
        lobby::FeatureDialogOpening opening;
        opening.onClosed = [this](const network::CharacterProfile*) { ++closedCount; };
        dialog->present(opening);
        frames(1);
        return true;
    }

    // The running tree the key's dialog or scene shows.
    cocos2d::Node* shown() const
    {
        return node ? node : static_cast<cocos2d::Node*>(harness.director()->getRunningScene());
    }

    // Whether the dialog (or scene) is still up.
    bool stillOpen(const FeatureKey& key)
    {
        if (key.scene)
            return harness.director()->getRunningScene() != host;
        return node && node->getParent() && node->isVisible();
    }

    // Dismissed, its animation run, and removed from the host, as the lobby drops a dialog.
    void close(const FeatureKey& key)
    {
        if (key.scene) {
            backToHost();
        } else if (node) {
            if (dialog && node->getParent() && node->isVisible())
                dialog->dismiss();
            // Long enough for any closing animation, in few frames.
            for (int i = 0; i < 3; ++i)
                harness.step(0.4f);
            node->removeFromParent();
            node->release();
            node = nullptr;
            dialog = nullptr;
        }
        backToHost();
    }

    // Pops what a tap pushed over the host; a scene that replaced the host fails the test.
    void backToHost()
    {
        for (int pops = 0; pops < 8 && harness.director()->getRunningScene() != host; ++pops) {
            harness.director()->popScene();
            frames(2);
        }
        ASSERT_EQ(harness.director()->getRunningScene(), host) << "a scene replaced the host";
    }

    cocos2d::testing::EngineHarness harness;
    cocos2d::Scene* host = nullptr;
    std::optional<RegisteredFeatures> features;
    std::shared_ptr<HeldTransport> transport;
    network::CharacterProfile signedIn;
    lobby::FeatureDialog* dialog = nullptr;
    cocos2d::Node* node = nullptr;
    int closedCount = 0;

private:
    PackageEnvironment _environment;
};

} // namespace qarn::test
