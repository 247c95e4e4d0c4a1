// The challenges hub: which entries it lists under each catalogue, the lock texts, pages and arrows,
// the tap and help rules of a card, the tap chain, the rules texts and the badges.
#include "ChallengeFixture.h"

#include "features/challenges/ChallengeDialog.h"
#include "features/challenges/TreasureHuntDialog.h"
#include "features/challenges/TrialTowerDialog.h"
#include "ui/ActivityRulesDialog.h"
#include "ui/UIPageView.h"

namespace challengetest {
namespace {

using qarn::challenge::ChallengeDialog;
using qarn::challenge::ChallengeItemData;

// Opens the hub on profiles built by hand, so most tests need no login. The hub is kept until the
// tear-down, which lets a test read it after it closed.
class HubTest : public ChallengeTest {
protected:
    ChallengeDialog* open(int level, int mysteryCount = 0)
    {
        CharacterProfile profile;
        profile.level = level;
        profile.trialTower.mysteryCount = mysteryCount;
        return openWith(profile);
    }
    ChallengeDialog* openWith(const CharacterProfile& profile)
    {
        // The callback given here counts the closes. The present call below passes an empty one,
        // which leaves this one in place.
        hub = keep(ChallengeDialog::create(profile, [this] { ++closed; }));
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value. Callers assert on the returned pointer.
        EXPECT_NE(hub, nullptr);
        if (hub) {
            scene->addChild(hub, 116);
            hub->present({});
            // By then the panel stands at its fitted scale, so card points convert to stable world
            // positions.
            advance(0.3f);
        }
        return hub;
    }
    // Cards of the page, by key, in order.
    std::vector<std::string> cardsOf(int page) const
    {
        std::vector<std::string> keys;
        auto* p = hub->pages()->getItem(page);
        // Assumes that each child of a page is a card: the prefix is cut by length, unchecked, so
        // "challenge-card-gym" gives "gym". A name shorter than the prefix would make substr
        // throw.
        for (cocos2d::Node* card : p->getChildren())
            keys.push_back(card->getName().substr(std::string("challenge-card-").size()));
        return keys;
    }
    // Searches all pages, not just the one in view, and gives null for a key without a card.
    cocos2d::Node* card(const std::string& key) const { return findNamed(hub->pages(), "challenge-card-" + key); }
    // Moves the touch from one card point to another (card space, centred).
    void touch(const std::string& key, const cocos2d::Vec2& from, const cocos2d::Vec2& to)
    {
        cocos2d::Node* c = card(key);
        ASSERT_NE(c, nullptr) << key;
        harness.touchBegan(c->convertToWorldSpace(from));
        // One move at the midpoint, so a 30 point drag is seen at 15 points before it ends.
        harness.touchMoved(c->convertToWorldSpace((from + to) / 2));
        harness.touchEnded(c->convertToWorldSpace(to));
        harness.step();
    }
    ChallengeItemData entry(const std::string& key) const
    {
        for (const ChallengeItemData& item : hub->entries())
            if (item.key == key)
                return item;
        // An unknown key fails the test without stopping it, and the caller goes on with a default
        // entry.
        ADD_FAILURE() << key;
        return {};
    }

    ChallengeDialog* hub = nullptr;
    // Calls of the close callback, across every hub the test opened.
    int closed = 0;
};

// Joins one row per key, with ids 50 to 59 in the order of the array. The caller's function shapes
// each row, and the comma goes before every row but the first.
std::string allTen(const std::function<std::string(int, const std::string&)>& row)
{
    const char* keys[] = {"treasure_hunt", "spirit_master_path", "boss_battle", "trial_tower", "theme_battle",
                          "gym", "secret_realm", "element_battle", "wealth_battle", "evolution_temple"};
    std::string rows;
    for (int i = 0; i < 10; ++i)
        rows += (i ? "," : "") + row(50 + i, keys[i]);
    return rows;
}

// With nothing saved the hub falls back to two entries that open at levels 10 and 18. Level 9 is
// one short of the first, so both are locked.
TEST_F(HubTest, WithoutACatalogueALevelNineCharacterSeesTwoLockedCards)
{
    ASSERT_NE(open(9), nullptr);
    EXPECT_EQ(hub->pageTotal(), 1);
    EXPECT_EQ(cardsOf(0), (std::vector<std::string>{"treasure_hunt", "trial_tower"}));
    EXPECT_EQ(labelText(findNamed(card("treasure_hunt"), "challenge-lock-text")), "Cấp 10 mở");
    EXPECT_EQ(labelText(findNamed(card("trial_tower"), "challenge-lock-text")), "Cấp 18 mở");
    EXPECT_FALSE(hub->leftArrowItem()->isVisible());
    EXPECT_FALSE(hub->rightArrowItem()->isVisible());
    harness.tap(card("treasure_hunt")->convertToWorldSpace(cocos2d::Vec2(0, -60)));
    harness.step();
    // A tap on a locked card adds the feature's name to the lock text.
    EXPECT_EQ(toastText(), "Cấp 10 mở Đoạt Bảo.");
}

// Ten cards at three a page give 3 + 3 + 3 + 1, hence four pages with a single card on the last.
// Every row opens at level 1, so none is locked at level 60.
TEST_F(HubTest, AllTenKeysMakeFourPagesWithArrows)
{
    saveCatalogue(allTen([](int id, const std::string& key) { return feature(id, key, 1); }));
    ASSERT_NE(open(60), nullptr);
    ASSERT_EQ(hub->pageTotal(), 4);
    EXPECT_EQ(cardsOf(0), (std::vector<std::string>{"treasure_hunt", "spirit_master_path", "boss_battle"}));
    EXPECT_EQ(cardsOf(3), (std::vector<std::string>{"evolution_temple"}));
    EXPECT_EQ(findNamed(card("gym"), "challenge-lock-text"), nullptr) << "open cards carry no lock";
    EXPECT_EQ(labelText(findNamed(card("boss_battle"), "challenge-card-timer")), "00:00:00");
    EXPECT_FALSE(hub->leftArrowItem()->isVisible());
    EXPECT_TRUE(hub->rightArrowItem()->isVisible());
    for (int page = 1; page < 4; ++page) {
        hub->rightArrowItem()->activate();
        // Lets the page change finish before the page number is read. Pages count from 0, so the
        // loop ends on the last one, page 3.
        advance(1.f);
        EXPECT_EQ(hub->page(), page);
    }
    EXPECT_TRUE(hub->leftArrowItem()->isVisible());
    EXPECT_FALSE(hub->rightArrowItem()->isVisible());
    hub->leftArrowItem()->activate();
    advance(1.f);
    EXPECT_EQ(hub->page(), 2);
    EXPECT_TRUE(hub->rightArrowItem()->isVisible());
}

TEST_F(HubTest, AKeyLeftOutOfTheCatalogueHasNoCardAndNoBadge)
{
    saveCatalogue(feature(50, "treasure_hunt", 10));
    CharacterProfile profile;
    profile.level = 30;
    // This count would earn a badge if the tower were listed, so the zeros below come from the
    // catalogue and not from the profile.
    profile.trialTower.mysteryCount = 2;
    ASSERT_NE(openWith(profile), nullptr);
    EXPECT_EQ(cardsOf(0), (std::vector<std::string>{"treasure_hunt"}));
    EXPECT_EQ(countNamed(hub, "challenge-item-badge"), 0);
    // The total needs no hub: it is worked out from the profile, and it follows the catalogue too.
    EXPECT_EQ(ChallengeDialog::totalBadgeCount(profile), 0);
}

TEST_F(HubTest, TheTowerBadgeAndTheTotal)
{
    // badges is the number of badge nodes and total the sum they stand for: a count of 2 makes one
    // badge reading "2". A negative count is treated as zero.
    struct Case {
        int mysteryCount;
        bool towerListed;
        int badges;
        int total;
    };
    // The unlisted case must stay last, because the catalogue it saves remains in the data root
    // for whatever follows.
    for (const Case& c : {Case{-3, true, 0, 0}, Case{2, true, 1, 2}, Case{2, false, 0, 0}}) {
        if (!c.towerListed)
            saveCatalogue(feature(50, "treasure_hunt", 10));
        CharacterProfile profile;
        profile.level = 30;
        profile.trialTower.mysteryCount = c.mysteryCount;
        ASSERT_NE(openWith(profile), nullptr);
        EXPECT_EQ(countNamed(hub, "challenge-item-badge"), c.badges) << c.mysteryCount;
        if (c.badges) {
            EXPECT_EQ(labelText(findNamed(card("trial_tower"), "challenge-item-badge-count")), "2");
        }
        EXPECT_EQ(ChallengeDialog::totalBadgeCount(profile), c.total) << c.mysteryCount << c.towerListed;
        // Takes this hub off the scene before the next one opens. The kept reference still holds
        // it until the tear-down.
        hub->removeFromParent();
    }
}

TEST_F(HubTest, TheTapChain)
{
    // At level 30 each row stops at a different check. The hunt is locked and has its own message,
    // the boss is locked without one and gets the built text, and the realm is open but not
    // implemented. The gym is marked implemented, yet its tap ends in the same toast as the realm.
    saveCatalogue(feature(50, "treasure_hunt", 40, true, true, "Lên cấp 40 nhé.") + "," +
                  feature(51, "gym", 1) + "," + feature(52, "secret_realm", 1, false, true) + "," +
                  feature(53, "trial_tower", 1) + "," + feature(54, "boss_battle", 40));
    ASSERT_NE(open(30), nullptr);
    struct Case {
        const char* key;
        const char* toast;
    };
    for (const Case& c : {Case{"treasure_hunt", "Lên cấp 40 nhé."}, Case{"boss_battle", "Cấp 40 mở BOSS Thế Giới."},
                          Case{"secret_realm", "Tính năng đang hoàn thiện."}, Case{"gym", "Tính năng đang hoàn thiện."}}) {
        // Calls the handler directly, so the drag and help rules of a touch play no part here.
        hub->onCardClicked(entry(c.key));
        harness.step();
        EXPECT_EQ(toastText(), c.toast) << c.key;
        EXPECT_EQ(hub->getChildByName(qarn::challenge::TrialTowerDialog::kNodeName), nullptr);
    }
}

TEST_F(HubTest, TheTowerOpensOverTheHubOnceAndRelaysItsBadge)
{
    enterWithCharacter();
    CharacterProfile profile = api().session().profile;
    // Raised in the local copy only; the server's character keeps its level.
    profile.level = 30;
    ASSERT_NE(openWith(profile), nullptr);
    std::vector<int32_t> totals;
    hub->setBadgeCountCallback([&](int32_t n) { totals.push_back(n); });
    // Two taps with no step between them must still leave one tower, which the count below checks.
    hub->onCardClicked(entry("trial_tower"));
    hub->onCardClicked(entry("trial_tower"));
    harness.step();
    EXPECT_EQ(countNamed(hub, qarn::challenge::TrialTowerDialog::kNodeName), 1);
    auto* tower = dynamic_cast<qarn::challenge::TrialTowerDialog*>(
        hub->getChildByName(qarn::challenge::TrialTowerDialog::kNodeName));
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->getLocalZOrder(), ChallengeDialog::kTrialTowerZ);
    qarn::network::TrialTowerState state;
    state.currentFloor = 4;
    state.mysteryCount = 3;
    // Feeds the state in by hand instead of waiting for a reply. The count of 3 has to reach the
    // callback, the hub's own profile and the badge on the card.
    tower->applyState(state);
    // Earlier values may have come through as well, so just the last one is compared.
    ASSERT_FALSE(totals.empty());
    EXPECT_EQ(totals.back(), 3);
    EXPECT_EQ(hub->currentProfile().trialTower.mysteryCount, 3);
    EXPECT_EQ(labelText(findNamed(card("trial_tower"), "challenge-item-badge-count")), "3");
    // Drained here, while totals is in scope, because the badge callback holds a reference to it.
    EXPECT_TRUE(settle());
}

TEST_F(HubTest, ClosingTheHubClosesTheDialogsItOpenedOverItself)
{
    enterWithCharacter();
    CharacterProfile profile = api().session().profile;
    profile.level = 30;
    ASSERT_NE(openWith(profile), nullptr);
    hub->onCardClicked(entry("trial_tower"));
    harness.step();
    // Opens the rules while the tower is still up, so the hub has two dialogs to close.
    hub->onHelpClicked(entry("trial_tower"));
    advance(0.5f);
    // Looked up by name each time: a closed dialog may already be freed, so a pointer saved
    // earlier could dangle.
    const char* children[] = {qarn::challenge::TrialTowerDialog::kNodeName, qarn::ui::ActivityRulesDialog::kNodeName};
    for (const char* name : children)
        ASSERT_NE(hub->getChildByName(name), nullptr) << name;
    hub->dismiss();
    advance(1.0f);
    EXPECT_FALSE(hub->isVisible());
    // Closing the children must not add calls: the hub reports one close.
    EXPECT_EQ(closed, 1);
    for (const char* name : children)
        EXPECT_EQ(hub->getChildByName(name), nullptr) << name << " stayed open in the hidden hub";
    EXPECT_TRUE(settle());
}

TEST_F(HubTest, TheTreasureHuntOpensOnTheRunningScene)
{
    ASSERT_NE(open(30), nullptr);
    hub->onCardClicked(entry("treasure_hunt"));
    harness.step();
    qarn::challenge::TreasureHuntDialog* hunt = nullptr;
    // This dialog is a child of the scene, not of the hub as the tower is, so it is found by type
    // among the scene's children.
    for (cocos2d::Node* child : scene->getChildren())
        if (auto* h = dynamic_cast<qarn::challenge::TreasureHuntDialog*>(child))
            hunt = h;
    ASSERT_NE(hunt, nullptr);
    EXPECT_EQ(hunt->getLocalZOrder(), ChallengeDialog::kTreasureHuntZ);
    EXPECT_TRUE(hunt->isVisible());
    // Closing takes it off the scene, which could free it. The extra reference keeps getParent
    // below valid.
    keep(hunt);
    hunt->dismiss();
    advance(0.5f);
    EXPECT_EQ(hunt->getParent(), nullptr) << "its close removes it from the scene";
}

// The gym suits this test because a tap on it shows a toast and opens no dialog. The touches that
// must do nothing come first, while the toast text is still empty; after the first real tap that
// check would mean nothing.
TEST_F(HubTest, ADragOrAHelpTouchEndingElsewhereOpensNothing)
{
    saveCatalogue(feature(51, "gym", 1));
    ASSERT_NE(open(30), nullptr);
    touch("gym", cocos2d::Vec2(-40, -60), cocos2d::Vec2(-40, -90)); // 30 points: a drag
    EXPECT_EQ(toastText(), "");
    // Ends on the card body, so neither the help nor the card may react: a touch has to end where
    // it began to count.
    touch("gym", cocos2d::Vec2(114, 198), cocos2d::Vec2(0, -60)); // starts on the help button
    EXPECT_EQ(toastText(), "");
    EXPECT_EQ(hub->getChildByName(qarn::ui::ActivityRulesDialog::kNodeName), nullptr);
    // Together with the drag above this places the limit between 6 and 30 points, without fixing
    // it more closely.
    touch("gym", cocos2d::Vec2(-40, -60), cocos2d::Vec2(-34, -60)); // 6 points: a tap
    EXPECT_EQ(toastText(), "Tính năng đang hoàn thiện.");
    // Moves about 4.5 points and stays on the help button, so the rules open.
    touch("gym", cocos2d::Vec2(114, 198), cocos2d::Vec2(118, 200));
    EXPECT_NE(hub->getChildByName(qarn::ui::ActivityRulesDialog::kNodeName), nullptr);
}

TEST_F(HubTest, RulesShowAnEllipsisForEveryNumber)
{
    const auto* realm = qarn::challenge::challengeRules("secret_realm");
    ASSERT_NE(realm, nullptr);
    // The raw rule still holds its placeholder, which shows that the replacement happens when the
    // dialog is filled.
    EXPECT_NE(std::string((*realm)[2]).find("%d"), std::string::npos);
    // A key without rules gives null, not an empty list.
    EXPECT_EQ(qarn::challenge::challengeRules("garden"), nullptr);
    saveCatalogue(allTen([](int id, const std::string& key) { return feature(id, key, 1); }));
    ASSERT_NE(open(60), nullptr);
    struct Case {
        const char* key;
        const char* title;
        size_t ellipses;
    };
    for (const Case& c : {Case{"secret_realm", "Quy tắc Mật Cảnh", 1}, Case{"evolution_temple", "Quy tắc Thần Điện", 2},
                          Case{"gym", "Quy tắc Đạo Quán", 0}}) {
        hub->onHelpClicked(entry(c.key));
        auto* rules = hub->getChildByName(qarn::ui::ActivityRulesDialog::kNodeName);
        ASSERT_NE(rules, nullptr) << c.key;
        std::string texts;
        // A std::function, because the lambda calls itself and needs a name to capture. The
        // newline after each label stops a search from matching across two of them.
        std::function<void(cocos2d::Node*)> collect = [&](cocos2d::Node* n) {
            if (auto* label = dynamic_cast<cocos2d::Label*>(n))
                texts += label->getString() + "\n";
            for (cocos2d::Node* child : n->getChildren())
                collect(child);
        };
        collect(rules);
        EXPECT_NE(texts.find(c.title), std::string::npos) << c.key;
        EXPECT_EQ(texts.find("%d"), std::string::npos) << c.key;
        size_t count = 0;
        // The ellipsis takes three bytes in UTF-8, and at + 1 lands inside it. Those later bytes
        // cannot start a match, so none is counted twice.
        for (size_t at = texts.find("…"); at != std::string::npos; at = texts.find("…", at + 1))
            ++count;
        EXPECT_EQ(count, c.ellipses) << c.key;
        // Removed so that the lookup in the next round cannot find this dialog again.
        rules->removeFromParent();
    }
}

TEST_F(HubTest, PresentWithAnEmptyCallbackKeepsTheEarlierOne)
{
    ASSERT_NE(open(30), nullptr);
    hub->dismiss();
    // A second dismiss while the first is under way must not report another close, so closed stays
    // at 1.
    hub->dismiss();
    advance(0.5f);
    EXPECT_FALSE(hub->isVisible());
    EXPECT_EQ(closed, 1);
    // Shows the same hub again with no callback. The count of 2 at the end proves that the one
    // from create() survived.
    hub->present({});
    advance(0.3f);
    EXPECT_TRUE(hub->isVisible());
    EXPECT_FLOAT_EQ(hub->rootNode()->getScale(), hub->fittedScale());
    // A tap outside the panel closes it, one inside (on its header) does not.
    harness.tap(hub->rootNode()->convertToWorldSpace(cocos2d::Vec2(0, 250)));
    advance(0.5f);
    EXPECT_TRUE(hub->isVisible());
    // Close to the corner of the screen and so outside the panel.
    harness.tap(cocos2d::Vec2(2, 2));
    advance(0.5f);
    EXPECT_FALSE(hub->isVisible());
    EXPECT_EQ(closed, 2);
}

} // namespace
} // namespace challengetest
