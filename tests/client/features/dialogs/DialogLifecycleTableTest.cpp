// Every registered dialog over its lifecycle, as the lobby hosts it: presented after the lobby has
// added it, it keeps what it started while it was built; taken off the scene while its main
// action's request or waiting animation is out (a logout, a kick), it is released and leaves
// nothing scheduled, running or listening.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "2d/CCActionInterval.h"
#include "2d/CCMenuItem.h"
#include "2d/CCScene.h"
#include "FaultTable.h"
#include "RegisteredFeatureWalk.h"
#include "SignedInCharacter.h"
#include "StandInServer.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerTouch.h"
#include "core/PlayerDataStore.h"
#include "db/Database.h"
#include "features/activity/ActivityDialog.h"
#include "features/activity/SevenDayEventDialog.h"
#include "features/arena/ArenaDialog.h"
#include "features/arena/ArenaMonumentPreviewDialog.h"
#include "features/ball-machine/BallMachineDialog.h"
#include "features/challenges/TreasureHuntDialog.h"
#include "features/challenges/TrialTowerDialog.h"
#include "features/duck-incubator/DuckIncubatorDialog.h"
#include "features/guardian/GuardianDialog.h"
#include "features/inventory/InventoryDialog.h"
#include "features/pet-details/PetExchangeDialog.h"
#include "features/pet-details/PetFormationDialog.h"
#include "features/pet/PetDialog.h"
#include "features/shop/AccountWalletDialog.h"
#include "features/shop/ShopDialog.h"
#include "features/shop/VipPrivilegeDialog.h"
#include "features/social/FriendSession.h"
#include "features/social/FriendsDialog.h"
#include "features/social/MailDialog.h"
#include "features/upgrading/EquipmentForgeDialog.h"
#include "features/upgrading/EquipmentForgeRewardDialog.h"
#include "testing/Census.h"

namespace {

using cocos2d::testing::Census;
using cocos2d::testing::EngineCounts;
using qarn::test::FeatureKey;

// Depth-first search in child order that counts the root itself, so the first of several nodes
// with the same name wins. A null root gives null, which lets callers pass in a confirmation layer
// that never opened and simply get a failed lookup.
cocos2d::Node* findNamed(cocos2d::Node* root, const std::string& name)
{
    if (!root)
        return nullptr;
    if (root->getName() == name)
        return root;
    for (cocos2d::Node* child : root->getChildren())
        if (cocos2d::Node* found = findNamed(child, name))
            return found;
    return nullptr;
}

// Runs the menu item's callback directly, without a touch, so neither its position nor anything
// covering it matters. True means that an item of that name was found; a disabled item ignores the
// call and still gives true. That is why most callers also check the dialog's request state
// afterwards.
bool activate(cocos2d::Node* root, const std::string& name)
{
    auto* item = dynamic_cast<cocos2d::MenuItem*>(findNamed(root, name));
    if (!item)
        return false;
    item->activate();
    return true;
}

// Adds the node and then everything below it, parents before children. The node must not be null,
// and the list holds plain pointers: a caller that lets the tree change afterwards has to retain
// them first.
void collectNodes(cocos2d::Node* node, std::vector<cocos2d::Node*>* out)
{
    out->push_back(node);
    for (cocos2d::Node* child : node->getChildren())
        collectNodes(child, out);
}

// Builds the path for failure messages by walking up and putting each name in front. A node "icon"
// in an unnamed child of the root reads "/?/icon", and the root itself reads "/". For a node cut
// off from the root, the walk ends at its topmost parent.
std::string pathOf(const cocos2d::Node* node, const cocos2d::Node* root)
{
    std::string path;
    for (; node && node != root; node = node->getParent())
        path = "/" + (node->getName().empty() ? std::string("?") : node->getName()) + path;
    return path.empty() ? "/" : path;
}

// Keeps the registered keys that are not scenes. Googletest asks for this list while it sets up
// the parameterized tests, before a test body runs.
std::vector<FeatureKey> dialogKeys()
{
    std::vector<FeatureKey> keys;
    for (const FeatureKey& key : qarn::test::registeredFeatureKeys())
        if (!key.scene)
            keys.push_back(key);
    return keys;
}

// What both table tests share: making a dialog the lobby's way, an opening that counts closings,
// and a profile read back from the server. The dialog and its node live in inherited members, so
// one dialog is handled at a time.
class DialogLifecycle : public qarn::test::RegisteredFeatureTest {
protected:
    void TearDown() override
    {
        // Faults sit in the server, not in the fixture. A refusal that was set up but never met
        // would otherwise still be there for the next test.
        server().admin().clearFaults();
        RegisteredFeatureTest::TearDown();
    }

    static qarn::test::StandInServer& server() { return *qarn::test::standInPackage().server; }
    static qarn::network::GameApiClient& api() { return qarn::network::GameApiClient::instance(); }

    // The dialog made from the registry, with the profile, as the lobby makes a dialog for one
    // opening; not yet added anywhere. Null when the factory refused.
    qarn::lobby::FeatureDialog* make(const FeatureKey& key, const qarn::network::CharacterProfile& profile)
    {
        // The store gets the profile before the factory runs, so a dialog that reads the store
        // while it is being built finds the same character as in its context.
        qarn::store::PlayerDataStore::instance().setProfile(profile);
        qarn::lobby::FeatureDialogContext context{profile};
        context.rank = 1;
        // A pointer to the session's own shop state, so the dialog and the session work on the
        // same object.
        context.shopState = &api().session().lobbyShop;
        dialog = qarn::lobby::FeatureDialogRegistry::instance().createDialog(key.key, context);
        // Covers a factory that returns nothing and a dialog without a node. The member is cleared
        // as well, so no half-made dialog stays behind in the fixture.
        if (!dialog || !dialog->dialogNode())
            return dialog = nullptr;
        node = dialog->dialogNode();
        // This extra hold keeps the node readable after it has left its parent. The test that
        // takes the dialog off the scene gives it back itself, once its checks are done.
        node->retain();
        dialog->setProfile(profile);
        return dialog;
    }
    // Sets the closing hook alone and leaves the rest of the opening at its defaults. The hook
    // captures the fixture, so the opening must not be used after the test has ended.
    qarn::lobby::FeatureDialogOpening opening()
    {
        qarn::lobby::FeatureDialogOpening o;
        o.onClosed = [this](const qarn::network::CharacterProfile*) { ++closedCount; };
        return o;
    }

    // Asks the server for the character again, because the prepare steps write to its database
    // directly and the profile from sign-in knows nothing of that. The request is asynchronous, so
    // the engine is pumped until the reply has come.
    qarn::network::CharacterProfile refreshedProfile()
    {
        bool done = false;
        // The fallback: when the request is refused, the sign-in profile is returned unchanged.
        qarn::network::CharacterProfile profile = signedIn;
        api().refreshCharacterProfile(api().session().accountId,
                                      [&](bool ok, const qarn::network::CharacterProfile& p, const auto&) {
                                          if (ok)
                                              profile = p;
                                          done = true;
                                      });
        EXPECT_TRUE(pump([&] { return done; }));
        return profile;
    }
};

// What the tables count of one dialog: each thing a node of the tree holds moves its count, and
// the same held by a node outside the tree moves nothing.
TEST(TreeCensus, CountsWhatTheNodesOfTheTreeHold)
{
    // One row of the table: hold attaches one thing to a node, and count picks the census figure
    // that must rise by one for it.
    struct Holding {
        const char* name;
        std::function<void(cocos2d::Node*)> hold;
        std::function<size_t(const EngineCounts&)> count;
    };
    const std::vector<Holding> holdings = {
        {"a touch listener",
         [](cocos2d::Node* n) {
             auto* listener = cocos2d::EventListenerTouchOneByOne::create();
             listener->onTouchBegan = [](cocos2d::Touch*, cocos2d::Event*) { return true; };
             // Scene graph priority ties the listener to the node, which is what lets a census of
             // the tree tell whose listener it is. A listener with a fixed priority belongs to no
             // node.
             n->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, n);
         },
         [](const EngineCounts& c) { return c.listeners; }},
        {"a keyed timer", [](cocos2d::Node* n) { n->schedule([](float) {}, 1.0f, "held"); },
         [](const EngineCounts& c) { return c.timers; }},
        {"a per-frame update", [](cocos2d::Node* n) { n->scheduleUpdate(); },
         [](const EngineCounts& c) { return c.updates; }},
        {"an action", [](cocos2d::Node* n) { n->runAction(cocos2d::DelayTime::create(5.0f)); },
         [](const EngineCounts& c) { return c.actions; }},
        {"a node", [](cocos2d::Node* n) { n->addChild(cocos2d::Node::create()); },
         [](const EngineCounts& c) { return c.nodes; }},
    };
    for (const Holding& holding : holdings) {
        SCOPED_TRACE(holding.name);
        // A fresh engine for every row, so what one row attached cannot show up in the figures of
        // the next.
        cocos2d::testing::EngineHarness harness;
        auto* scene = cocos2d::Scene::create();
        harness.runScene(scene);
        harness.step();
        auto* tree = cocos2d::Node::create();
        // The thing is attached to a child, not to the top of the tree, so the census has to go
        // down to find it.
        auto* leaf = cocos2d::Node::create();
        tree->addChild(leaf);
        auto* outside = cocos2d::Node::create();
        scene->addChild(tree);
        scene->addChild(outside);
        // Taken once all three nodes are on the scene. Both checks below use it as their base, so
        // the outside node has to come first: its check wants no change at all, and the leaf's
        // then wants exactly one more.
        const EngineCounts before = Census::under(*harness.director(), tree);
        holding.hold(outside);
        EXPECT_EQ(Census::under(*harness.director(), tree), before);
        holding.hold(leaf);
        EXPECT_EQ(holding.count(Census::under(*harness.director(), tree)), holding.count(before) + 1);
        tree->removeFromParent();
        outside->removeFromParent();
    }
}

// --- Presented on the parent the lobby added it to ---

class PresentedInPlace : public DialogLifecycle { };

// Nodes whose motion an opening settles on purpose, by key: the node's name and why.
const std::map<std::string, std::map<std::string, const char*>> kSettledByTheOpening = {
    {qarn::lobby::feature::kActivities, {{"activity-tab-selector", "placed on the opening's tab at once"}}},
};

// An exemption needs both the dialog's key and the node's name to match. A node with the same name
// in another dialog is still checked, and a dialog without an entry has no exemptions.
bool settledOnPurpose(const std::string& key, const cocos2d::Node* n)
{
    auto found = kSettledByTheOpening.find(key);
    return found != kSettledByTheOpening.end() && found->second.count(n->getName()) != 0;
}

// Compares the dialog just before and just after present. No frame runs between the two, so a
// timer or action that is missing afterwards was stopped by the opening and did not simply run
// out.
TEST_P(PresentedInPlace, KeepsTheTimersAndActionsItStartedWhileItWasBuilt)
{
    const FeatureKey key = GetParam();
    // A factory may refuse the signed-in character; that dialog is reported as skipped, not
    // failed.
    if (!make(key, signedIn))
        GTEST_SKIP() << "the factory made nothing";
    // Added before it is presented, as in the lobby. An opening that took the node off its parent
    // and added it again would lose here what the node was running.
    host->addChild(node, 100);
    std::vector<cocos2d::Node*> nodes;
    collectNodes(node, &nodes);
    // Keyed by address. The retain below also keeps an address from being reused for a new node
    // while the map still holds the old one's count.
    std::map<cocos2d::Node*, ssize_t> actions;
    for (cocos2d::Node* n : nodes) {
        n->retain(); // the opening may rebuild parts of the tree
        actions[n] = n->getNumberOfRunningActions();
    }
    const EngineCounts before = Census::under(*harness.director(), node);
    dialog->present(opening());
    const EngineCounts after = Census::under(*harness.director(), node);
    // Written to the test report, where a dialog that had nothing to lose shows up with zeros.
    RecordProperty("timers", static_cast<int>(before.timers));
    RecordProperty("actions", static_cast<int>(before.actions));
    // At least as many, not exactly as many, because the opening may start timers of its own.
    EXPECT_GE(after.timers, before.timers) << "timers stopped by the opening";
    EXPECT_GE(after.updates, before.updates) << "per-frame updates stopped by the opening";
    for (const auto& [n, count] : actions) {
        // Nodes the opening threw away have no parent any more and are not checked. Of the others,
        // a node that ran two actions must still run two or more; with one left, the failure names
        // its path.
        if ((n->getParent() || n == node) && !settledOnPurpose(key.key, n)) {
            EXPECT_GE(n->getNumberOfRunningActions(), count) << "actions stopped on " << pathOf(n, node);
        }
        // Outside the condition, so that every node retained above is released, including those
        // that were not checked.
        n->release();
    }
    frames(1);
    close(key);
}

// Makes one test per dialog key, so each dialog passes, fails or is skipped under its own name.
INSTANTIATE_TEST_SUITE_P(Registered, PresentedInPlace, ::testing::ValuesIn(dialogKeys()),
                         qarn::test::featureKeyName);

// --- Taken off the scene while its main action is out ---

void onServer(const std::function<void(qarn::server::db::Transaction&, int64_t character)>& change)
{
    qarn::test::changeSignedInCharacter(change);
}
// Sets the quantity and does not add to it: old rows of the template go first, then one row with
// the wanted number is written. An action that runs twice starts both passes alike, so
// giveItem(10000, 6) leaves 6 whatever the first pass used up.
void giveItem(int32_t templateId, int64_t quantity)
{
    onServer([&](qarn::server::db::Transaction& tx, int64_t character) {
        tx.exec("DELETE FROM items WHERE character_id = ?1 AND template_id = ?2", character, templateId);
        tx.exec("INSERT INTO items (character_id, template_id, quantity, created_at) VALUES (?1, ?2, ?3, 0)",
                character, templateId, quantity);
    });
}
// Grants one pet and then takes the character's highest pet id as the new one's. This holds as
// long as nothing else gives the character a pet between the two steps; without any pet row the
// result is 0.
int64_t addBenchPet(int32_t templateId)
{
    qarn::test::grantSignedInCharacter(
        [&](auto& admin, int64_t character) { return admin.grantPets(character, templateId, 1); });
    int64_t id = 0;
    onServer([&](qarn::server::db::Transaction& tx, int64_t character) {
        id = tx.integer("SELECT MAX(id) FROM pets WHERE character_id = ?1", character).value_or(0);
    });
    return id;
}
void setCoins(int64_t coins)
{
    qarn::test::grantSignedInCharacter(
        [&](auto& admin, int64_t character) { return admin.grantCurrency(character, "coins", coins, true); });
}
// Makes the server answer this address with a 503. leaveMidAction clears all faults before it runs
// prepare, so a fault has to be set inside a prepare step; one set earlier would be gone.
void failNext(const std::string& address)
{
    qarn::server::GatewayFault down;
    down.status = 503;
    down.code = "SERVICE_UNAVAILABLE";
    qarn::test::standInPackage().server->admin().setGatewayFault(address, down);
}

// For dialogs whose node in the lobby is the dialog itself. Anything else gives null, and children
// are not searched; within does that.
template <typename Dialog>
Dialog* as(cocos2d::Node* node)
{
    return dynamic_cast<Dialog*>(node);
}

// The dialog itself where the lobby's node only holds it.
template <typename Dialog>
Dialog* within(cocos2d::Node* node)
{
    if (!node)
        return nullptr;
    // The node itself is tried before its children, so this also works where the dialog is not
    // wrapped. The first match in child order wins.
    if (auto* found = dynamic_cast<Dialog*>(node))
        return found;
    for (cocos2d::Node* child : node->getChildren())
        if (auto* found = within<Dialog>(child))
            return found;
    return nullptr;
}

// The running case's engine, for the rows whose action starts with a tap on a widget.
cocos2d::testing::EngineHarness* tappingEngine = nullptr;

// Sends a real tap to the middle of the named node: for a size of 100 by 40 that is the local
// point (50, 20), turned into world coordinates. True means that the tap was sent, not that
// something reacted. Without a running case tappingEngine is null and the result is false.
bool tapNamed(cocos2d::Node* root, const std::string& name)
{
    cocos2d::Node* target = findNamed(root, name);
    if (!target || !tappingEngine)
        return false;
    const cocos2d::Size size = target->getContentSize();
    tappingEngine->tap(target->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
    return true;
}

// One main action of a dialog: what the server needs first, how the player starts it, and, for an
// action whose reply waits for an animation, whether the reply is in and waiting.
struct MainAction {
    // Goes into the trace of each failure, together with which of the two passes was running.
    std::string name;
    // Runs again before each pass, so it has to restore what the previous pass consumed. Left
    // empty where the character already has what the action needs.
    std::function<void()> prepare;
    // False fails the test at once, so a start also returns false when the dialog lacks what it
    // needs, and not just when the request did not go out.
    std::function<bool(cocos2d::Node*)> start;
    // Left empty where no waiting animation can be observed; the second pass is then skipped.
    std::function<bool(cocos2d::Node*)> replyWaits;
    // The dialog's own request state.
    std::function<bool(cocos2d::Node*)> inFlight;
    // What the opened dialog asks for before its action can start, where the lobby would give it.
    std::function<void(cocos2d::Node*)> load = {};
    // Whether what the opening asked for outside the api queue is answered.
    std::function<bool(cocos2d::Node*)> ready = {};
};

using qarn::duck_incubator::DuckIncubatorDialog;
using qarn::inventory::InventoryDialog;

// The confirmation layer exists once the dialog has accepted the chosen pets or materials. If it
// refused, the layer lookup finds nothing and the action counts as not started.
bool confirmDuck(DuckIncubatorDialog* duck)
{
    return duck && activate(duck->confirmationLayer(), DuckIncubatorDialog::kConfirmOkName);
}
// The incubator still counts its request as out while its animation plays, so a waiting reply
// shows as both at once: in flight, with the waiting node on the dialog.
bool duckWaits(cocos2d::Node* node)
{
    auto* duck = as<DuckIncubatorDialog>(node);
    return duck && duck->isRequestInFlight() && duck->getChildByName(DuckIncubatorDialog::kWaitingName);
}
// Uses the cast without a check. It is asked after start has succeeded, and start has already
// proved the node's type.
bool duckInFlight(cocos2d::Node* node) { return as<DuckIncubatorDialog>(node)->isRequestInFlight(); }

std::vector<MainAction> duckActions()
{
    // Carries the new pets' ids from prepare to start. The closures live on in a static table
    // after this function has returned, so they share ownership of the vector and do not refer to
    // a local.
    auto bench = std::make_shared<std::vector<int64_t>>();
    return {
        {"hatch",
         [bench] {
             // Prepare runs once per pass. Without this the second pass would find four ids, and
             // start, which wants exactly two, would refuse.
             bench->clear();
             bench->push_back(addBenchPet(11102));
             bench->push_back(addBenchPet(11201));
             setCoins(5000);
         },
         [bench](cocos2d::Node* node) {
             auto* duck = as<DuckIncubatorDialog>(node);
             if (!duck || bench->size() != 2)
                 return false;
             // The slots are filled first and the materials refreshed for those pets; only then is
             // the hatch asked for, which opens the confirmation that confirmDuck accepts.
             duck->setPetSlots((*bench)[0], (*bench)[1]);
             duck->refreshMaterialSlots();
             duck->handleHatchOrFuse();
             return confirmDuck(duck);
         },
         duckWaits, duckInFlight},
        {"fuse",
         [] {
             giveItem(10000, 6);
             setCoins(20000);
         },
         [](cocos2d::Node* node) {
             auto* duck = as<DuckIncubatorDialog>(node);
             if (!duck)
                 return false;
             // The tab decides what the next two calls work on: the automatic choice fills the
             // fuse materials, and handleHatchOrFuse then fuses them.
             duck->selectTab(DuckIncubatorDialog::Tab::Fuse);
             duck->handleAutoSelect();
             duck->handleHatchOrFuse();
             return confirmDuck(duck);
         },
         duckWaits, duckInFlight},
    };
}

std::vector<MainAction> bagActions()
{
    constexpr int32_t kFragment = 310101;
    constexpr size_t kFragmentTab = 3;
    return {
        {"a composition the server refuses",
         [] {
             giveItem(kFragment, 20);
             // The refusal still comes back as a reply. The reward dialog waits for its animation
             // all the same, and that is the state the second pass needs.
             failNext("equipment-fragment.compose");
         },
         [](cocos2d::Node* node) {
             auto* bag = as<InventoryDialog>(node);
             if (!bag)
                 return false;
             // The loop below goes through the visible items, so the fragments' tab has to be
             // selected before it.
             bag->selectTab(kFragmentTab);
             for (const auto* item : bag->visibleItems()) {
                 if (item->templateId != kFragment)
                     continue;
                 bag->showEquipmentFragmentConfirmation(*item);
                 // Leaves at the first matching item. If the bag shows no such fragment, the loop
                 // runs out and the action counts as not started.
                 return activate(bag->compositionConfirmation(), "inventory-compose-confirm-button");
             }
             return false;
         },
         [](cocos2d::Node* node) {
             // Unlike the incubator, the bag clears its in-flight flag as soon as the reply is in.
             // Waiting therefore means no request out, a reward dialog open and its animation not
             // yet ended.
             auto* bag = as<InventoryDialog>(node);
             return bag && !bag->compositionInFlight() && bag->compositionRewardDialog() &&
                    !bag->compositionRewardDialog()->waitingAnimationEnded();
         },
         [](cocos2d::Node* node) { return as<InventoryDialog>(node)->compositionInFlight(); }},
    };
}

std::vector<MainAction> ballMachineActions()
{
    return {
        {"a draw",
         [] { giveItem(1001, 3); },
         [](cocos2d::Node* node) {
             auto* machine = as<qarn::ballmachine::BallMachineDialog>(node);
             if (!machine)
                 return false;
             // One draw from the basic machine; the flag read next tells whether the dialog really
             // sent it.
             machine->performSpin("basic", 1);
             return machine->isSpinInFlight();
         },
         // The spin animation comes from the downloaded store, which this program does not open:
         // its wait is the ball machine program's case.
         {}, [](cocos2d::Node*) { return false; }},
    };
}

std::vector<MainAction> checkInActions()
{
    return {
        {"today's check-in", {},
         [](cocos2d::Node* node) {
             auto* hub = as<qarn::activity::ActivityDialog>(node);
             if (!hub)
                 return false;
             const auto& checkIn = hub->activityState().checkIn;
             // Looks for the one day that is both today and still claimable. With today at 3, day
             // 2 is passed over even if it could be claimed; if day 3 is already claimed, nothing
             // starts and the test says so.
             for (const auto& day : checkIn.days) {
                 if (day.day != checkIn.today || !day.canClaim)
                     continue;
                 hub->claimCheckIn(day);
                 return hub->submitting();
             }
             return false;
         },
         {}, [](cocos2d::Node* node) { return as<qarn::activity::ActivityDialog>(node)->submitting(); }},
    };
}

std::vector<MainAction> forgeActions()
{
    using qarn::forge::EquipmentForgeDialog;
    return {
        {"a craft the server refuses",
         [] {
             giveItem(1070, 5);
             failNext("equipment-forge.craft");
         },
         [](cocos2d::Node* node) {
             auto* forge = as<EquipmentForgeDialog>(node);
             if (!forge)
                 return false;
             // A single basic craft. The five items from prepare pay for it, and the fault set
             // there makes the server refuse it.
             forge->startCraft(EquipmentForgeDialog::Basic, 1);
             return forge->craftInFlight();
         },
         [](cocos2d::Node* node) {
             // Same shape as the bag: the craft is answered, the reward dialog is up and its
             // animation still runs. This row gives no inFlight, so after the removal the request
             // queue and the census do the checking.
             auto* forge = as<EquipmentForgeDialog>(node);
             return forge && !forge->craftInFlight() && forge->rewardDialog() &&
                    !forge->rewardDialog()->waitingAnimationEnded();
         },
         {}},
    };
}

std::vector<MainAction> towerActions()
{
    using qarn::challenge::TrialTowerDialog;
    return {
        {"a sweep", {},
         [](cocos2d::Node* node) {
             auto* tower = as<TrialTowerDialog>(node);
             if (!tower)
                 return false;
             tower->sweep();
             return tower->requestInFlight();
         },
         [](cocos2d::Node* node) {
             // The tower stays in flight until its waiting node has finished, so both are required
             // here, as with the incubator.
             auto* tower = as<TrialTowerDialog>(node);
             return tower && tower->requestInFlight() && tower->getChildByName(TrialTowerDialog::kWaitingName);
         },
         [](cocos2d::Node* node) { return as<TrialTowerDialog>(node)->requestInFlight(); }},
    };
}

std::vector<MainAction> mailActions()
{
    using qarn::mail::MailDialog;
    return {
        {"claiming every mail", {},
         [](cocos2d::Node* node) {
             auto* mail = as<MailDialog>(node);
             if (!mail)
                 return false;
             mail->claimAllMails();
             // The flag is read right after the call. With no mail to claim it would stay false,
             // and the action would be reported as not started.
             return mail->claimAllRunning();
         },
         {}, [](cocos2d::Node* node) { return as<MailDialog>(node)->claimAllRunning(); }},
    };
}

std::vector<MainAction> sevenDayActions()
{
    using qarn::activity::SevenDayEventDialog;
    return {
        {"the first day's claim", {},
         [](cocos2d::Node* node) {
             auto* event = as<SevenDayEventDialog>(node);
             if (!event)
                 return false;
             // Days count from zero here, so 0 is the first day.
             event->claimDay(0);
             return event->claimInFlight();
         },
         {}, [](cocos2d::Node* node) { return as<SevenDayEventDialog>(node)->claimInFlight(); }},
    };
}

std::vector<MainAction> shopActions()
{
    using qarn::shop::ShopDialog;
    return {
        {"a purchase", {},
         [](cocos2d::Node* node) {
             auto* shop = as<ShopDialog>(node);
             if (!shop)
                 return false;
             // Looks the item up in the loaded catalogue and does not build a cell by hand. If the
             // catalogue has not arrived or has no item 101, nothing is bought and start returns
             // false.
             for (const auto& tab : shop->config().tabs) {
                 for (const auto& cell : tab.items) {
                     if (cell.id != 101)
                         continue;
                     shop->executePurchase(cell, 1);
                     return shop->purchasing();
                 }
             }
             return false;
         },
         {}, [](cocos2d::Node* node) { return as<ShopDialog>(node)->purchasing(); },
         // The lobby gives the shop its catalogue; here the shop asks for it.
         [](cocos2d::Node* node) { as<ShopDialog>(node)->requestShopState(); }},
    };
}

std::vector<MainAction> petScreenActions()
{
    using qarn::pet::PetDialog;
    return {
        {"an experience item on the selected pet",
         [] {
             onServer([](qarn::server::db::Transaction& tx, int64_t character) {
                 // Both updates set fixed values, so the second pass again finds a pet at level 10
                 // without experience, with room to grow under a character of level 60.
                 tx.exec("UPDATE characters SET level = 60 WHERE id = ?1", character);
                 tx.exec("UPDATE pets SET level = 10, exp = 0 WHERE character_id = ?1", character);
             });
         },
         [](cocos2d::Node* node) {
             auto* screen = within<PetDialog>(node);
             if (!screen)
                 return false;
             screen->selectTab(PetDialog::Upgrade);
             // Two conditions: the dialog accepted the item, and its request is really out.
             return screen->useExpItem(1801, false) && screen->expInFlight();
         },
         [](cocos2d::Node* node) {
             auto* screen = within<PetDialog>(node);
             // The reply has been taken in and the experience bar's animation still runs; the
             // request flag alone would look finished here.
             return screen && !screen->expInFlight() && screen->expAnimating();
         },
         [](cocos2d::Node* node) {
             auto* screen = within<PetDialog>(node);
             // Either flag counts as busy, so a dialog that cleared its request but never left its
             // busy state is caught as well.
             return screen->expInFlight() || screen->isBusy();
         }},
    };
}

std::vector<MainAction> petExchangeActions()
{
    using qarn::pet::PetExchangeDialog;
    // The start set holds the fragments of this pet.
    constexpr int32_t kStartSetPet = 31110;
    return {
        {"a summon from fragments", {},
         [](cocos2d::Node* node) {
             auto* exchange = within<PetExchangeDialog>(node);
             if (!exchange)
                 return false;
             for (const auto& entry : exchange->entries()) {
                 if (entry.templateId != kStartSetPet)
                     continue;
                 // The owned amount is passed on as it stands, so the summon asks for what the
                 // character really has.
                 const int32_t owned = exchange->ownedFragments(entry.templateId);
                 exchange->handleSummon(entry, owned, owned);
                 // The confirmation is opened by handleSummon, so the button can be pressed only
                 // after it. The pending flag is read last, when the press has sent the request.
                 return activate(exchange->confirmation(), "pet-exchange-confirm-button") &&
                        exchange->isSummonPending();
             }
             return false;
         },
         {}, [](cocos2d::Node* node) { return within<PetExchangeDialog>(node)->isSummonPending(); }},
    };
}

std::vector<MainAction> formationActions()
{
    using qarn::petformation::PetFormationDialog;
    return {
        {"the save of a changed formation on close", {},
         [](cocos2d::Node* node) {
             auto* editor = within<PetFormationDialog>(node);
             // The third pet is read by index below, so a character with fewer than three pets
             // cannot start this action.
             if (!editor || editor->profile().pets.size() < 3)
                 return false;
             // Empties one slot and puts the third pet in play, so the formation differs from the
             // stored one when the editor is dismissed. It is the dismissal that sends the save.
             editor->clearSlot(false, 0);
             editor->selectPet(editor->profile().pets[2].id);
             editor->dismiss();
             return editor->isSaving();
         },
         {}, [](cocos2d::Node* node) { return within<PetFormationDialog>(node)->isSaving(); }},
    };
}

std::vector<MainAction> monumentActions()
{
    using qarn::arena::ArenaMonumentPreviewDialog;
    return {
        {"the chest's claim", {},
         [](cocos2d::Node* node) {
             auto* monument = within<ArenaMonumentPreviewDialog>(node);
             if (!monument)
                 return false;
             monument->claimChest();
             // The claim sets this flag when its request goes out; a chest that cannot be claimed
             // would leave it false.
             return monument->claiming();
         },
         {}, [](cocos2d::Node* node) { return within<ArenaMonumentPreviewDialog>(node)->claiming(); }},
    };
}

std::vector<MainAction> treasureHuntActions()
{
    using qarn::challenge::TreasureHuntDialog;
    return {
        // No accessor of its own: the queue's checks stand for it.
        {"a composition", {},
         [](cocos2d::Node* node) {
             auto* hunt = within<TreasureHuntDialog>(node);
             // The composition needs the state the opening asked for, so an answer that has not
             // come counts as not started.
             if (!hunt || !hunt->loaded())
                 return false;
             hunt->onSynthesizeClicked();
             // The waiting node stands in for a request flag: its presence shows that the click
             // led to a composition.
             return hunt->getChildByName(TreasureHuntDialog::kSynthesisWaiting) != nullptr;
         },
         // Its waiting animation comes from the downloaded store, which this program does not
         // open: the gate lets the reply through at once.
         {}, {}},
    };
}

std::vector<MainAction> vipActions()
{
    using qarn::vip::VipPrivilegeDialog;
    return {
        {"the gift's claim",
         [] {
             onServer([](qarn::server::db::Transaction& tx, int64_t character) {
                 // Written straight to the character's row before the profile is read again, so
                 // the dialog opens for a character who already has this level and whose gift can
                 // be claimed.
                 tx.exec("UPDATE characters SET vip_level = 1, recharged_diamonds = 250 WHERE id = ?1", character);
             });
         },
         [](cocos2d::Node* node) {
             auto* vip = within<VipPrivilegeDialog>(node);
             if (!vip)
                 return false;
             vip->claimVip();
             // claimVip only opens the confirmation; the press on its button sends the claim. The
             // order inside the condition matters, because busy is meaningful after the press
             // alone.
             return activate(vip->getChildByName("vip-confirm"), "item-quantity-confirm") && vip->busy();
         },
         {}, [](cocos2d::Node* node) { return within<VipPrivilegeDialog>(node)->busy(); }},
    };
}

std::vector<MainAction> friendsActions()
{
    using qarn::social::FriendsDialog;
    return {
        {"claiming every gift",
         {},
         [](cocos2d::Node* node) {
             auto* friends = within<FriendsDialog>(node);
             // The session must be idle before the tap. Otherwise the busy flag read afterwards
             // could belong to the opening's read of the lists and would say nothing about the
             // tap.
             if (!friends || !friends->friendSession() || friends->friendSession()->busy ||
                 !tapNamed(friends, "friends-action-4"))
                 return false;
             return friends->friendSession()->busy;
         },
         {}, [](cocos2d::Node* node) { return within<FriendsDialog>(node)->friendSession()->busy; },
         {},
         // The opening's read of the lists goes outside the api queue.
         [](cocos2d::Node* node) {
             auto* friends = within<FriendsDialog>(node);
             return friends && friends->friendSession() && !friends->friendSession()->busy;
         }},
    };
}

std::vector<MainAction> arenaActions()
{
    using qarn::arena::ArenaDialog;
    // The arena opens from level 12.
    const auto arenaLevel = [] {
        // Raising the level in the database is enough, since the profile is fetched again after
        // prepare and before the dialog is made.
        onServer([](qarn::server::db::Transaction& tx, int64_t character) {
            tx.exec("UPDATE characters SET level = 12 WHERE id = ?1", character);
        });
    };
    // Both conditions are needed: a state can be loaded and yet be loading again, and an action
    // started then would meet a view about to be replaced.
    const auto loaded = [](cocos2d::Node* node) {
        auto* arena = within<ArenaDialog>(node);
        return arena && arena->stateLoaded() && !arena->stateLoading();
    };
    return {
        {"a challenge to the first opponent",
         [arenaLevel] {
             arenaLevel();
             // A fight left unstarted by an earlier pass keeps both sides busy for minutes.
             onServer([](qarn::server::db::Transaction& tx, int64_t) {
                 tx.exec("UPDATE battle_rooms SET finished = 1 WHERE kind = 'arena' AND finished = 0");
             });
         },
         [](cocos2d::Node* node) {
             auto* arena = within<ArenaDialog>(node);
             if (!arena || arena->view().opponents.empty())
                 return false;
             // Opens the challenge window for the first opponent; its fight button is then found
             // by name below the arena. The empty list was ruled out above, because front on an
             // empty list is undefined.
             arena->showChallenge(arena->view().opponents.front());
             return activate(arena, "arena-challenge-fight") && arena->battleLoading();
         },
         // The room is in; the battle opens once the waiting overlay has played its moment.
         [](cocos2d::Node* node) {
             auto* arena = within<ArenaDialog>(node);
             return arena && arena->battleLoading() && arena->isScheduled(ArenaDialog::kOpenBattleKey);
         },
         [](cocos2d::Node* node) { return within<ArenaDialog>(node)->battleLoading(); }, {}, loaded},
        {"the honour's claim",
         [arenaLevel] {
             arenaLevel();
             onServer([](qarn::server::db::Transaction& tx, int64_t character) {
                 // Inserts the row or overwrites it, so the pass starts with 30 banked whether or
                 // not the character has been in the arena before.
                 tx.exec("INSERT INTO arena_players (character_id, honor_banked, honor_since) VALUES (?1, 30, 0)"
                         " ON CONFLICT (character_id) DO UPDATE SET honor_banked = 30, honor_since = 0",
                         character);
             });
         },
         [](cocos2d::Node* node) {
             auto* arena = within<ArenaDialog>(node);
             // The dialog's own view must offer the honour. If the server does not count the 30 as
             // claimable, the test stops here.
             if (!arena || !arena->view().honorClaimable)
                 return false;
             arena->claimHonor();
             return arena->claiming();
         },
         {}, [](cocos2d::Node* node) { return within<ArenaDialog>(node)->claiming(); }, {}, loaded},
    };
}

std::vector<MainAction> guardianActions()
{
    using qarn::guardian::GuardianDialog;
    return {
        {"the centre orb's upgrade",
         // Each pass makes a step, and a profile's maturity never goes back: what the next steps cost.
         [] {
             setCoins(5000);
             giveItem(1013, 5);
             onServer([](qarn::server::db::Transaction& tx, int64_t character) {
                 // Deleting before inserting leaves exactly one clear of this stage with three
                 // stars, so the step can run for both passes without a duplicate row.
                 tx.exec("DELETE FROM adventure_clears WHERE character_id = ?1 AND stage_id = 10101", character);
                 tx.exec("INSERT INTO adventure_clears (character_id, stage_mode_id, stage_id, map_id, best_stars,"
                         " clears, first_cleared_at) VALUES (?1, 101011, 10101, 101, 3, 1, 0)",
                         character);
             });
         },
         [](cocos2d::Node* node) {
             auto* guardian = within<GuardianDialog>(node);
             // Busy is also the sign that the upgrade has started, so it has to be false
             // beforehand.
             if (!guardian || !guardian->isSynced() || guardian->isBusy())
                 return false;
             return activate(guardian, "guardian-orb-button-1") && guardian->isBusy();
         },
         // The confirmed step waits for its ray, then its burst and the orbs' slide.
         [](cocos2d::Node* node) {
             auto* guardian = within<GuardianDialog>(node);
             // The ray's node is in the tree while the confirmed step is being shown, which tells
             // an answered request from one that is merely out.
             return guardian && guardian->isBusy() && findNamed(guardian, "guardian-upgrade-ray");
         },
         [](cocos2d::Node* node) { return within<GuardianDialog>(node)->isBusy(); }},
    };
}

std::vector<MainAction> walletActions()
{
    using qarn::payment::AccountWalletDialog;
    return {
        {"an exchange for diamonds",
         [] {
             // The credit's result must not be empty. 50000 goes in, which covers the exchange of
             // 20000 below.
             EXPECT_FALSE(qarn::test::standInPackage()
                              .server->admin()
                              .creditWallet(qarn::network::GameApiClient::instance().session().accountId, 50000)
                              .empty());
         },
         [](cocos2d::Node* node) {
             auto* wallet = within<AccountWalletDialog>(node);
             // The balance is the one the dialog has loaded, not the one the server holds, so a
             // wallet whose read has not come back does not start.
             if (!wallet || !wallet->walletLoaded() || wallet->balanceVnd() < 20000)
                 return false;
             wallet->showExchange();
             wallet->requestExchange(20000);
             // requestExchange opens a confirmation; pressing its button is what sets the wallet
             // busy.
             return activate(wallet->getChildByName(AccountWalletDialog::kConfirmName), "item-quantity-confirm") &&
                    wallet->walletBusy();
         },
         {}, [](cocos2d::Node* node) { return within<AccountWalletDialog>(node)->walletBusy(); }, {},
         [](cocos2d::Node* node) {
             auto* wallet = within<AccountWalletDialog>(node);
             return wallet && wallet->walletLoaded() && !wallet->walletBusy();
         }},
    };
}

// Considered and left out, having no request of their own to start: the challenge hub (it only
// opens the challenges), the chat (its line goes out through the lobby's realtime link), the
// leaderboard (browsing), the clan list (sample rows; applying opens the clan's screen) and the
// pet handbook (browsing; its collect is the lobby's hook).
const std::map<std::string, std::vector<MainAction>>& mainActions()
{
    // Built at the first call and kept until the program ends. The closures, and the ids some of
    // them share, therefore outlast every test that uses them.
    static const std::map<std::string, std::vector<MainAction>> table = {
        {qarn::lobby::feature::kDuckIncubator, duckActions()},
        {qarn::lobby::feature::kInventory, bagActions()},
        {qarn::lobby::feature::kBallMachine, ballMachineActions()},
        {qarn::lobby::feature::kActivities, checkInActions()},
        {qarn::lobby::feature::kEquipmentForge, forgeActions()},
        {qarn::lobby::feature::kTrialTower, towerActions()},
        {qarn::lobby::feature::kMail, mailActions()},
        {qarn::lobby::feature::kSevenDayEvent, sevenDayActions()},
        {qarn::lobby::feature::kShop, shopActions()},
        {qarn::lobby::feature::kPets, petScreenActions()},
        {qarn::lobby::feature::kPetExchange, petExchangeActions()},
        {qarn::lobby::feature::kPetFormation, formationActions()},
        {qarn::lobby::feature::kArenaMonument, monumentActions()},
        {qarn::lobby::feature::kTreasureHunt, treasureHuntActions()},
        {qarn::lobby::feature::kVip, vipActions()},
        {qarn::lobby::feature::kFriends, friendsActions()},
        {qarn::lobby::feature::kArena, arenaActions()},
        {qarn::lobby::feature::kGuardian, guardianActions()},
        {qarn::lobby::feature::kWallet, walletActions()},
    };
    return table;
}

// Takes its keys from the table itself, so a new entry there gets its test without a second list
// to maintain. The false marks each key as a dialog and not a scene.
std::vector<FeatureKey> keysWithMainActions()
{
    std::vector<FeatureKey> keys;
    for (const auto& [key, actions] : mainActions())
        keys.push_back({key, false});
    return keys;
}

// What the whole engine and the player store hold at one moment. It is taken before the dialog is
// made and after it is gone, and the two must match.
struct Held {
    EngineCounts engine;
    size_t storeListeners = 0;
};

class LeftMidAction : public DialogLifecycle {
protected:
    Held held()
    {
        Held h;
        // Counts the whole engine and not one tree, so things the dialog left outside its own
        // nodes are found too.
        h.engine = Census::take(*harness.director());
        h.engine.textures = 0; // the texture cache keeps what a dialog loaded, by design
        h.storeListeners = qarn::store::PlayerDataStore::instance().listenerCount();
        return h;
    }
    // One pass: prepare the server, open the dialog, start the action, take the node away, let the
    // reply arrive, then check. With beforeTheReply the removal comes while the request is still
    // out; without it, after the reply is in but before its animation has ended.
    void leaveMidAction(const FeatureKey& key, const MainAction& action, bool beforeTheReply)
    {
        // First of all, because prepare may set a fault of its own and a fault from an earlier
        // pass must not meet this one's requests.
        server().admin().clearFaults();
        if (action.prepare)
            action.prepare();
        // After prepare, so the dialog sees the changed character, and before the snapshot, so
        // this request is finished when the counting starts.
        const qarn::network::CharacterProfile profile = refreshedProfile();
        // Taken before the dialog exists, so everything it brings has to be gone again at the end.
        const Held before = held();
        ASSERT_NE(make(key, profile), nullptr);
        host->addChild(node, 100);
        dialog->present(opening());
        if (action.load)
            action.load(node);
        ASSERT_TRUE(settle());
        if (action.ready) {
            ASSERT_TRUE(pump([&] { return action.ready(node); })) << "the opening's reads are not answered";
        }
        frames(2);
        // Read once the opening has settled. If make and the host are the only holders this is 2,
        // and after the removal it must be 1; a callback still holding the dialog would make it 2
        // again.
        const unsigned int references = node->getReferenceCount();
        const auto& queue = api().requestQueue();

        // Set before the start, since a reply that slipped through would turn this pass into the
        // other one.
        transport->holding = beforeTheReply;
        const size_t posted = transport->posted;
        // Set for the duration of the start alone and cleared before the assertion below, which
        // may return from this method. The global pointer thus never refers to a harness that is
        // gone.
        tappingEngine = &harness;
        const bool started = action.start(node);
        tappingEngine = nullptr;
        ASSERT_TRUE(started) << "the action did not start";
        if (beforeTheReply) {
            ASSERT_TRUE(pump([&] { return transport->held() > 0; })) << "no request went out";
        } else {
            // An idle queue alone would also be true before the request has left. The count of
            // posted requests has to have grown as well, which together means sent and answered.
            ASSERT_TRUE(pump([&] { return !queue.inFlight() && transport->posted > posted; }));
            // Proves that the pass tests what it claims to: without a waiting reply, the removal
            // would come after the action had already finished.
            ASSERT_TRUE(action.replyWaits(node)) << "the reply does not wait for an animation";
        }
        // A logout or a kick takes the lobby, and the dialog with it, off the scene for good.
        node->removeFromParent();
        // Lifted only after the removal, so the reply finds a dialog that is off the scene but
        // still alive through the hold from make.
        transport->holding = false;
        transport->release();
        ASSERT_TRUE(settle());
        // 120 steps of a thirtieth of a second are four seconds of engine time, in which delayed
        // calls and animations left over from the action can still fire.
        for (int i = 0; i < 120; ++i)
            harness.step(1.0f / 30);
        // Once more, because something that fired during those steps may have sent a request.
        ASSERT_TRUE(settle());

        // One less than before: the parent's hold is gone, and the test's own is still there. A
        // higher number means that some callback or animation kept the dialog.
        EXPECT_EQ(node->getReferenceCount(), references - 1) << "holds left on the dialog";
        // The removed tree can still be counted because the test holds it. Listeners and nodes are
        // covered by the comparison of the whole engine further down.
        const EngineCounts left = Census::under(*harness.director(), node);
        EXPECT_EQ(left.timers, 0u);
        EXPECT_EQ(left.updates, 0u);
        EXPECT_EQ(left.actions, 0u);
        if (action.inFlight) {
            EXPECT_FALSE(action.inFlight(node)) << "the dialog still counts its request as out";
        }
        // The queue is shared by all dialogs, so a request stuck here would hold up the ones that
        // come after.
        EXPECT_FALSE(queue.inFlight());
        EXPECT_EQ(queue.waiting(), 0u);
        // Gives back the hold from make, the last one if the count above was right, so the node is
        // destroyed here. Both pointers are cleared because the dialog goes with its node.
        node->release();
        node = nullptr;
        dialog = nullptr;
        // Two more frames let the engine finish its own clean-up before the final count.
        frames(2);
        const Held after = held();
        EXPECT_EQ(after.engine, before.engine);
        EXPECT_EQ(after.storeListeners, before.storeListeners);
    }
};

TEST_P(LeftMidAction, IsReleasedAndLeavesNothingScheduledOrListening)
{
    const FeatureKey key = GetParam();
    // The table is written by hand, so a key whose dialog has been taken out of the registry is
    // reported under its own message.
    ASSERT_TRUE(qarn::lobby::FeatureDialogRegistry::instance().hasDialog(key.key)) << "no longer registered";
    for (const MainAction& action : mainActions().at(key.key)) {
        for (bool beforeTheReply : {true, false}) {
            // Actions without a replyWaits have no second state to leave from and run the first
            // pass only.
            if (!beforeTheReply && !action.replyWaits)
                continue;
            SCOPED_TRACE(action.name + (beforeTheReply ? ", before the reply" : ", while the reply waits"));
            leaveMidAction(key, action, beforeTheReply);
            // A failed assertion in leaveMidAction returns from that method and not from this
            // test. Going on would open the next dialog while the failed one may still be held and
            // on the scene.
            if (HasFatalFailure())
                return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Registered, LeftMidAction, ::testing::ValuesIn(keysWithMainActions()),
                         qarn::test::featureKeyName);

} // namespace
