// Every registered feature dialog and scene, opened with each hostile profile: it opens or refuses,
// draws, takes a tap on every button it shows (opened afresh when a tap closed it) and closes,
// without a missing asset, a number that is not one, or a node placed at a non-finite value.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "HostileWalk.h"

namespace {

using qarn::test::FeatureKey;
using qarn::test::HostileProfile;

using HostileProfileTable = qarn::test::HostileWalkTest;

TEST(HostileProfiles, TheReaderAcceptsEveryOneAsItWasMeant)
{
    const std::vector<HostileProfile> profiles = qarn::test::hostileProfiles(7);
    ASSERT_EQ(profiles.size(), 10u);
    for (const HostileProfile& p : profiles)
        EXPECT_TRUE(p.accepted) << p.name;
    // Returns a reference into the profiles vector, which outlives each use in this test.
    auto named = [&](const std::string& name) -> const qarn::network::CharacterProfile& {
        for (const HostileProfile& p : profiles)
            if (p.name == name)
                return p.profile;
        // An unknown name fails the test but still needs a reference to return; front() exists
        // because the size was asserted above.
        ADD_FAILURE() << "no profile " << name;
        return profiles.front().profile;
    };
    EXPECT_EQ(named("500 pets, 2000 items and 300 mails").pets.size(), 500u);
    // The 2000 items are counted over all bags together, so how they are split among the bags does
    // not matter.
    size_t items = 0;
    for (const auto& bag : named("500 pets, 2000 items and 300 mails").inventories)
        items += bag.items.size();
    EXPECT_EQ(items, 2000u);
    // The mail count stands beside the profile, not inside it; the table test below puts that many
    // mails into the database. Every profile but one must ask for none.
    for (const HostileProfile& p : profiles)
        EXPECT_EQ(p.mails, p.name == "500 pets, 2000 items and 300 mails" ? 300 : 0) << p.name;
    // The extremes are compared exactly: a detour through a double or a 32-bit field would change
    // them.
    EXPECT_EQ(named("every number at the int64 maximum").coins, INT64_MAX);
    EXPECT_EQ(named("every number at the int64 minimum").diamonds, INT64_MIN);
    EXPECT_EQ(named("every number minus one").coins, -1);
    EXPECT_EQ(named("every number at the int64 maximum").trialTower.sweepRemainingSeconds, INT64_MAX);
    // size() counts bytes, not letters, so this name must come through uncut at 64 bytes.
    EXPECT_EQ(named("a name of 64 bytes").name.size(), 64u);
    EXPECT_EQ(named("a name of 14 Vietnamese letters").name, qarn::test::hostile::kVietnameseName);
    EXPECT_TRUE(named("every list empty").pets.empty());
    EXPECT_EQ(named("ids no template knows").pets.at(0).petTemplateId, 987654321);
}

// The table's own checks, each shown a node it must flag and one it must pass.
TEST(HostileProfiles, TheChecksFlagWhatNoPlayerShouldSee)
{
    struct Case {
        const char* text;
        float x;
        bool flagged;
    };
    // "Infinity Blade" must pass although it begins like a printed infinity, while a sign, a
    // percent mark or mixed case must not hide a NaN. The last two rows have sound text, so only
    // the position can flag them.
    const Case cases[] = {
        {"1.234", 0.f, false},
        {"Infinity Blade", 0.f, false},
        {"nan", 0.f, true},
        {"Vàng: -inf", 0.f, true},
        {"-NaN%", 0.f, true},
        {"12", std::nanf(""), true},
        {"12", std::numeric_limits<float>::infinity(), true},
    };
    for (const Case& c : cases) {
        // Every case gets a fresh harness, made before the nodes that need the engine.
        cocos2d::testing::EngineHarness harness;
        auto* root = cocos2d::Node::create();
        auto* label = cocos2d::Label::create();
        label->setString(c.text);
        label->setPositionX(c.x);
        // The label is a child of the node handed to the check, so the check has to walk down the
        // tree to find it.
        root->addChild(label);
        std::vector<std::string> faults;
        qarn::test::collectUnsoundNodes(root, &faults);
        EXPECT_EQ(!faults.empty(), c.flagged) << c.text << " at " << c.x;
    }
    EXPECT_TRUE(qarn::test::isMissingAssetLine("TextureCache: image \"a.png\" not found"));
    EXPECT_TRUE(qarn::test::isMissingAssetLine("Button: no sprite frame named 'x'"));
    // An ordinary log line of the same "Class: message" form must not count as a missing asset.
    EXPECT_FALSE(qarn::test::isMissingAssetLine("GameApiClient: profile refreshed"));
}

// Opening and refusing are both accepted: walk's result is only counted, and failures come from
// the checks made during the walk.
TEST_P(HostileProfileTable, OpensOrRefusesDrawsTakesEveryTapAndCloses)
{
    const FeatureKey key = GetParam();
    int opened = 0;
    int taps = 0;
    for (const HostileProfile& hostile : qarn::test::hostileProfiles(signedIn.accountId)) {
        SCOPED_TRACE(hostile.name);
        ASSERT_TRUE(hostile.accepted);
        const qarn::network::CharacterProfile profile = asSignedIn(hostile);
        // The signed-in character is shared by all profiles of one test, so the mailbox is emptied
        // first; otherwise the 300 mails of one profile would still be there for the next. With a
        // count of 0 it stays empty. This must be done before the walk opens anything.
        qarn::test::changeSignedInCharacter([&](qarn::server::db::Transaction& tx, int64_t character) {
            qarn::test::emptyMailbox(tx, character);
            qarn::test::fillMailbox(tx, character, hostile.mails);
        });
        opened += walk(key, profile, &taps) ? 1 : 0;
        // A fatal assertion inside walk returns only from the function it is in, so the loop has
        // to stop here itself.
        if (HasFatalFailure())
            return;
    }
    // The totals go into the test report, where a feature that refused every profile shows as
    // opened 0.
    RecordProperty("opened", opened);
    RecordProperty("taps", taps);
}

// Makes one test for each registered feature key, so a newly registered feature is covered without
// a change here.
INSTANTIATE_TEST_SUITE_P(Registered, HostileProfileTable, ::testing::ValuesIn(qarn::test::registeredFeatureKeys()),
                         qarn::test::featureKeyName);

} // namespace
