// Every registered dialog over its lifecycle, as the lobby hosts it: presented after the lobby has
// added it, it keeps what it started while it was built.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "2d/CCMenuItem.h"
#include "RegisteredFeatureWalk.h"
#include "core/PlayerDataStore.h"
#include "testing/Census.h"

namespace {

using cocos2d::testing::Census;
using cocos2d::testing::EngineCounts;
using qarn::test::FeatureKey;

void collectNodes(cocos2d::Node* node, std::vector<cocos2d::Node*>* out)
{
    out->push_back(node);
    for (cocos2d::Node* child : node->getChildren())
        collectNodes(child, out);
}

std::string pathOf(const cocos2d::Node* node, const cocos2d::Node* root)
{
    std::string path;
    for (; node && node != root; node = node->getParent())
        path = "/" + (node->getName().empty() ? std::string("?") : node->getName()) + path;
    return path.empty() ? "/" : path;
}

std::vector<FeatureKey> dialogKeys()
{
    std::vector<FeatureKey> keys;
    for (const FeatureKey& key : qarn::test::registeredFeatureKeys())
        if (!key.scene)
            keys.push_back(key);
    return keys;
}

class DialogLifecycle : public qarn::test::RegisteredFeatureTest {
protected:
    static qarn::network::GameApiClient& api() { return qarn::network::GameApiClient::instance(); }

    // The dialog made from the registry, with the profile, as the lobby makes a dialog for one
    // opening; not yet added anywhere. Null when the factory refused.
    qarn::lobby::FeatureDialog* make(const FeatureKey& key, const qarn::network::CharacterProfile& profile)
    {
        qarn::store::PlayerDataStore::instance().setProfile(profile);
        qarn::lobby::FeatureDialogContext context{profile};
        context.rank = 1;
        context.shopState = &api().session().lobbyShop;
        dialog = qarn::lobby::FeatureDialogRegistry::instance().createDialog(key.key, context);
        if (!dialog || !dialog->dialogNode())
            return dialog = nullptr;
        node = dialog->dialogNode();
        node->retain();
        dialog->setProfile(profile);
        return dialog;
    }
    qarn::lobby::FeatureDialogOpening opening()
    {
        qarn::lobby::FeatureDialogOpening o;
        o.onClosed = [this](const qarn::network::CharacterProfile*) { ++closedCount; };
        return o;
    }
};

// --- Presented on the parent the lobby added it to ---

class PresentedInPlace : public DialogLifecycle { };

// Nodes whose motion an opening settles on purpose, by key: the node's name and why.
const std::map<std::string, std::map<std::string, const char*>> kSettledByTheOpening = {
    {qarn::lobby::feature::kActivities, {{"activity-tab-selector", "placed on the opening's tab at once"}}},
};

bool settledOnPurpose(const std::string& key, const cocos2d::Node* n)
{
    auto found = kSettledByTheOpening.find(key);
    return found != kSettledByTheOpening.end() && found->second.count(n->getName()) != 0;
}

TEST_P(PresentedInPlace, KeepsTheTimersAndActionsItStartedWhileItWasBuilt)
{
    const FeatureKey key = GetParam();
    if (!make(key, signedIn))
        GTEST_SKIP() << "the factory made nothing";
    host->addChild(node, 100);
    std::vector<cocos2d::Node*> nodes;
    collectNodes(node, &nodes);
    std::map<cocos2d::Node*, ssize_t> actions;
    for (cocos2d::Node* n : nodes) {
        n->retain(); // the opening may rebuild parts of the tree
        actions[n] = n->getNumberOfRunningActions();
    }
    const EngineCounts before = Census::under(*harness.director(), node);
    dialog->present(opening());
    const EngineCounts after = Census::under(*harness.director(), node);
    RecordProperty("timers", static_cast<int>(before.timers));
    RecordProperty("actions", static_cast<int>(before.actions));
    EXPECT_GE(after.timers, before.timers) << "timers stopped by the opening";
    EXPECT_GE(after.updates, before.updates) << "per-frame updates stopped by the opening";
    for (const auto& [n, count] : actions) {
        if ((n->getParent() || n == node) && !settledOnPurpose(key.key, n)) {
            EXPECT_GE(n->getNumberOfRunningActions(), count) << "actions stopped on " << pathOf(n, node);
        }
        n->release();
    }
    frames(1);
    close(key);
}

INSTANTIATE_TEST_SUITE_P(Registered, PresentedInPlace, ::testing::ValuesIn(dialogKeys()),
                         qarn::test::featureKeyName);

} // namespace
