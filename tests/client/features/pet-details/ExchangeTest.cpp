// The fragment exchange: counting the fragments, the catalog's order and pages, the summon's
// confirmation, and summons against the stand-in (the reveal, refusals, the resync, one at a time).
#include "PetDetailsFixture.h"

#include "2d/CCLabel.h"
#include "GameServer.h"
#include "StandInServer.h"
#include "ToastText.h"
#include "db/Database.h"
#include "features/ball-machine/BallMachineRewardDialog.h"
#include "features/pet-details/PetExchangeDialog.h"
#include "ui/GameNotification.h"
#include "ui/UIPageView.h"

namespace qarn::pet {
namespace {

// With the defaults an item counts as pet fragments: type 7 and no owning pet. The template id is
// the pet's id times 100, so 5123000 stands for pet 51230. Tests override one argument at a time
// to break one condition.
network::CharacterInventoryItem fragment(int32_t templateId, int32_t quantity, int32_t type = 7, int32_t petId = 0)
{
    network::CharacterInventoryItem item;
    item.templateId = templateId;
    item.type = type;
    item.quantity = quantity;
    item.petId = petId;
    return item;
}

// The profile has a single bag and default values elsewhere, so a test depends on nothing but the
// bag's type and its items.
network::CharacterProfile withBag(const std::string& type, std::vector<network::CharacterInventoryItem> items)
{
    network::CharacterProfile profile;
    network::CharacterInventoryBag bag;
    bag.type = type;
    bag.items = std::move(items);
    profile.inventories.push_back(bag);
    return profile;
}

TEST(ExchangeCatalog, CountingFragments)
{
    struct Case {
        const char* what;
        std::string bag;
        std::vector<network::CharacterInventoryItem> items;
        int32_t pet;
        int32_t owned;
    };
    // Each row departs from the first in one respect. 5123001 leaves remainder 1 when divided by
    // 100 and is skipped rather than rounded down to 51230. The -40 stack is taken as 0, so the
    // total is 5 and not -35. Two stacks of 2000000000 would make 4000000000, past the int32_t
    // range, so the sum stops at 2147483647.
    const Case cases[] = {
        {"counted", "petfragment", {fragment(5123000, 12)}, 51230, 12},
        {"two stacks add up", "petfragment", {fragment(5123000, 12), fragment(5123000, 3)}, 51230, 15},
        {"another bag", "fragment", {fragment(5123000, 12)}, 51230, 0},
        {"not a multiple of 100", "petfragment", {fragment(5123001, 12)}, 51230, 0},
        {"not type 7", "petfragment", {fragment(5123000, 12, 8)}, 51230, 0},
        {"owned by another pet", "petfragment", {fragment(5123000, 12, 7, 52129)}, 51230, 0},
        {"owner is the pet itself", "petfragment", {fragment(5123000, 12, 7, 51230)}, 51230, 12},
        {"negative counts 0", "petfragment", {fragment(5123000, -40), fragment(5123000, 5)}, 51230, 5},
        {"saturates", "petfragment", {fragment(5123000, 2000000000), fragment(5123000, 2000000000)}, 51230,
         2147483647},
    };
    for (const Case& c : cases) {
        const auto counts = countPetFragments(withBag(c.bag, c.items));
        const auto it = counts.find(c.pet);
        // A pet missing from the map reads as 0, so these rows do not tell "no key" from "key with
        // 0".
        EXPECT_EQ(it == counts.end() ? 0 : it->second, c.owned) << c.what;
    }
    // 0 and -100 both divide evenly by 100, so the remainder check alone would let them in as pets
    // 0 and -1. Testing for an empty map, and not for a count of 0, proves that no such key is
    // made.
    EXPECT_TRUE(countPetFragments(withBag("petfragment", {fragment(0, 5), fragment(-100, 5)})).empty());
}

TEST(ExchangeCatalog, RanksAndOrder)
{
    // A and B both need 10 fragments but sort differently, so the weight cannot be derived from
    // the requirement. An empty rank is treated like B.
    const struct {
        const char* rank;
        int32_t need, weight;
    } ranks[] = {{"SSS", 50, 4}, {"SS", 30, 3}, {"S", 20, 2}, {"A", 10, 1}, {"B", 10, 0}, {"", 10, 0}};
    for (const auto& r : ranks) {
        EXPECT_EQ(shardRequirementForRank(r.rank), r.need) << r.rank;
        EXPECT_EQ(rankSortOrder(r.rank), r.weight) << r.rank;
    }
    // Without fragments: by rank, then template id descending.
    const std::vector<PetHandbookEntry> plain = exchangeCatalog({});
    // This is an ASSERT because front() and back() below need a list that is not empty. The page
    // test's 16 pages also follow from this count.
    ASSERT_EQ(plain.size(), 93u);
    for (size_t i = 1; i < plain.size(); ++i) {
        const int32_t a = rankSortOrder(plain[i - 1].rankLetter);
        const int32_t b = rankSortOrder(plain[i].rankLetter);
        // The comparison is strict, so a template id listed twice within a rank fails as well as a
        // wrong order.
        EXPECT_TRUE(a > b || (a == b && plain[i - 1].templateId > plain[i].templateId)) << i;
    }
    EXPECT_EQ(std::string(plain.front().rankLetter), "SSS");
    // B sorts after A, so an A pet in last place also means that the catalog lists no B pets.
    EXPECT_EQ(std::string(plain.back().rankLetter), "A");
    // An A pet with more fragments stands before every SSS one; fewer owned comes after.
    const int32_t lowA = plain.back().templateId;
    const int32_t topSss = plain.front().templateId;
    // The map goes from pet to owned fragments. The very last plain entry with 3 comes first, the
    // very first with 1 comes second, and everything with 0 follows: the owned count outweighs the
    // rank.
    const std::vector<PetHandbookEntry> owned = exchangeCatalog({{lowA, 3}, {topSss, 1}});
    EXPECT_EQ(owned[0].templateId, lowA);
    EXPECT_EQ(owned[1].templateId, topSss);
}

class Exchange : public petdetailstest::PetDetailsTest {
protected:
    // The order matters: the dialog goes first, then faults and held replies, then the session. A
    // test that stops at a failed ASSERT may leave a request held, and waiting for the queue
    // before releasing it could not succeed.
    void TearDown() override
    {
        if (dialog) {
            dialog->removeFromParent();
            // Balances the retain() in open(). The pointer is reset so that nothing uses it
            // afterwards.
            dialog->release();
            dialog = nullptr;
        }
        test::standInPackage().server->admin().clearFaults();
        test::standInPackage().server->admin().releaseHeld();
        auto& client = network::GameApiClient::instance();
        // The queue has to be idle before the session is cleared, so that no reply arrives for a
        // session that is gone.
        EXPECT_TRUE(pump([&] { return !client.requestQueue().inFlight(); }));
        client.clearSession(); // its link and timers go before the engine does
        PetDetailsTest::TearDown();
    }

    // Returns null when the dialog cannot be created, which is why callers wrap it in ASSERT_NE.
    // Call it once per test: TearDown releases only the dialog that the member points to.
    PetExchangeDialog* open(const network::CharacterProfile& profile)
    {
        dialog = PetExchangeDialog::create(profile);
        if (!dialog)
            return nullptr;
        // The extra reference keeps the pointer valid even if the dialog takes itself out of the
        // scene.
        dialog->retain();
        dialog->setVisible(false);
        scene->addChild(dialog, 116);
        dialog->setProfile(profile);
        dialog->present([this] { ++closes; }, [this](const network::CharacterProfile& p) { updates.push_back(p); });
        harness.advance(0.3f);
        return dialog;
    }

    // On an unknown id the test is marked failed and the first entry is returned, so the caller
    // still gets a valid reference; the list must not be empty. Tests that submit a summon copy
    // the entry, because the dialog takes on a new profile while they still use it.
    const PetHandbookEntry& entryOf(int32_t templateId) const
    {
        for (const PetHandbookEntry& e : dialog->entries())
            if (e.templateId == templateId)
                return e;
        ADD_FAILURE() << "no entry " << templateId;
        return dialog->entries().front();
    }

    std::string toast() const { return test::toastText(scene); }
    // Centred on the content, 2.2 s; the shortage 40 up, a refusal 20 up.
    test::ShownToast shownToast() const { return test::shownToast(scene); }
    static test::ShownToast centred(const std::string& text, float yOffset) { return {text, 0, 2.2f, yOffset}; }
    server::GameServer& standIn() { return test::standInPackage().server->server(); }

    PetExchangeDialog* dialog = nullptr;
    int closes = 0;
    // One copy per call of the update callback, so the size tells how often the dialog reported a
    // new profile.
    std::vector<network::CharacterProfile> updates;
};

TEST_F(Exchange, PagesCellsAndDots)
{
    network::CharacterProfile profile = withBag("petfragment", {fragment(5123000, 12)});
    ASSERT_NE(open(profile), nullptr);
    // Six cells to a page: 93 pets fill 15 pages and leave 3 for the sixteenth.
    EXPECT_EQ(dialog->pages(), 16);
    auto& pages = dialog->pageViewNode()->getItems();
    ASSERT_EQ(pages.size(), 16u);
    EXPECT_EQ(pages.at(0)->getChildrenCount(), 6u);
    EXPECT_EQ(pages.at(15)->getChildrenCount(), 3u) << "93 pets: the last page holds 3";
    EXPECT_EQ(dialog->entries().front().templateId, 51230) << "the owned pet first";
    cocos2d::Node* cell = find(pages.at(0), "pet-exchange-cell-51230");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->getPosition(), cocos2d::Vec2(306 - 151, 205 + 132));
    EXPECT_EQ(labelText(cell, "pet-exchange-count"), "12/50");
    EXPECT_EQ(labelText(cell, "pet-exchange-name"), "Zizerav");
    cocos2d::Node* seventh = find(pages.at(1), "pet-exchange-cell-" + std::to_string(dialog->entries()[6].templateId));
    ASSERT_NE(seventh, nullptr) << "the seventh pet opens the second page";
    // Index 6 is the first entry of the second page, so it takes the same top-left position as
    // index 0 does on the first.
    EXPECT_EQ(seventh->getPosition(), cocos2d::Vec2(306 - 151, 205 + 132));
    ASSERT_EQ(dialog->dots()->getChildrenCount(), 16u);
    cocos2d::Node* last = find(dialog->dots(), "pet-exchange-dot-15");
    ASSERT_NE(last, nullptr);
    // The dots stand 28 apart and centred on 0: 16 of them span 15 * 28 = 420, from -210 to 210.
    EXPECT_FLOAT_EQ(last->getPosition().x, -15 * 14.f + 28 * 15);
    // A far dot jumps, a near one scrolls.
    dialog->selectPage(9);
    // Checked without advancing time: a jump takes effect at once.
    EXPECT_EQ(dialog->pageViewNode()->getCurrentPageIndex(), 9);
    dialog->selectPage(10);
    // page() names the target as soon as the scroll starts, while the page view's own index is
    // only checked after time has passed.
    EXPECT_EQ(dialog->page(), 10);
    harness.advance(0.3f);
    EXPECT_EQ(dialog->pageViewNode()->getCurrentPageIndex(), 10);
    // The same profile again keeps the page; a changed one starts over.
    profile.contentStamp = "a";
    // Only the stamp differs, and that is enough to count as a changed profile: page 10 goes back
    // to 0.
    dialog->setProfile(profile);
    EXPECT_EQ(dialog->page(), 0);
    dialog->selectPage(3);
    dialog->setProfile(profile);
    EXPECT_EQ(dialog->page(), 3);
}

TEST_F(Exchange, EnoughFragmentsAskForConfirmation)
{
    struct Case {
        int32_t owned;
        bool confirms;
    };
    ASSERT_NE(open(withBag("petfragment", {})), nullptr);
    const PetHandbookEntry& entry = entryOf(51230);
    // The two sides of the limit: 50 of 50 is enough, 49 of 50 is not.
    for (const Case& c : {Case{50, true}, Case{49, false}}) {
        // The bag is empty, so the outcome comes from the counts passed in and not from the
        // profile.
        dialog->handleSummon(entry, c.owned, 50);
        EXPECT_EQ(dialog->confirmation() != nullptr, c.confirms) << c.owned;
        EXPECT_EQ(shownToast(), c.confirms ? test::ShownToast{} : centred("Không đủ mảnh để triệu hồi T.linh", 40.f))
            << c.owned;
        if (c.confirms) {
            EXPECT_EQ(labelText(dialog->confirmation(), "pet-exchange-question"),
                      "Dùng 50[Mảnh]Zizerav,\nđể nhận Zizerav chứ?");
        }
        // Runs in both cases, also when no confirmation was opened. Together with the dismissed
        // toast it gives the next case a clean start.
        dialog->closeSummonConfirmation();
        ui::GameNotification::dismiss(scene);
    }
    // The summon button of a cell runs the same check.
    tapNode(find(find(dialog->pageViewNode(), "pet-exchange-cell-51230"), "pet-exchange-summon"));
    EXPECT_EQ(shownToast(), centred("Không đủ mảnh để triệu hồi T.linh", 40.f));
}

TEST_F(Exchange, SummonRevealsTheGrantedPet)
{
    const network::CharacterProfile profile = signIn();
    ASSERT_NE(open(profile), nullptr);
    EXPECT_EQ(dialog->ownedFragments(31110), 10) << "the start set's fragments";
    const PetHandbookEntry entry = entryOf(31110);
    dialog->handleSummon(entry, 10, 10);
    ASSERT_NE(dialog->confirmation(), nullptr);
    // Holding the reply keeps the summon pending for as long as the test needs to look at that
    // state. The hold applies to one request only, so a second one would go through and show up
    // below as an extra pet.
    test::standInPackage().server->admin().setGatewayFault("pet.fragment.summon", [] {
        server::GatewayFault hold;
        hold.hold = true;
        hold.times = 1;
        return hold;
    }());
    dialog->submitSummon(entry);
    EXPECT_TRUE(dialog->isSummonPending());
    ASSERT_TRUE(test::standInPackage().server->admin().waitForHeld("pet.fragment.summon", 1,
                                                                   std::chrono::seconds(10)));
    dialog->submitSummon(entry); // refused while pending
    dialog->dismiss(); // refused too
    // Gives a dismissal time to play out, so a dialog that is still visible was really refused its
    // close.
    harness.advance(0.3f);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(test::standInPackage().server->admin().releaseHeld("pet.fragment.summon"), 1);
    ASSERT_TRUE(pump([this] { return !dialog->isSummonPending(); }));
    EXPECT_EQ(dialog->confirmation(), nullptr);
    ASSERT_EQ(updates.size(), 1u);
    // All 10 fragments were spent, and the dialog already shows it from the profile in the reply.
    EXPECT_EQ(dialog->ownedFragments(31110), 0);
    const size_t petsBefore = profile.pets.size();
    EXPECT_EQ(updates[0].pets.size(), petsBefore + 1) << "summoned once";
    harness.advance(0.5f);
    // The reveal is the running scene itself, not a child of the test's scene. The cast gives null
    // if another scene is running.
    auto* reveal = dynamic_cast<ballmachine::BallMachineRewardDialog*>(cocos2d::Director::getInstance()->getRunningScene());
    ASSERT_NE(reveal, nullptr);
    EXPECT_EQ(reveal->currentOptions().revealMode, 2);
    EXPECT_EQ(reveal->currentOptions().primaryReward.petTemplateId, 31110);
    EXPECT_EQ(reveal->currentOptions().rewards.size(), 1u);
    EXPECT_TRUE(reveal->currentOptions().primaryReward.newForCollection);
}

TEST_F(Exchange, RefusalsKeepTheConfirmationAndAResyncRefreshes)
{
    const network::CharacterProfile profile = signIn();
    ASSERT_NE(open(profile), nullptr);
    const PetHandbookEntry entry = entryOf(31110);
    dialog->handleSummon(entry, 10, 10);
    server::GatewayFault refused;
    refused.status = 409;
    refused.code = "INSUFFICIENT_PET_FRAGMENTS";
    // This fault answers with an error instead of holding the request, so the summon ends in a
    // refusal.
    test::standInPackage().server->admin().setGatewayFault("pet.fragment.summon", refused);
    dialog->submitSummon(entry);
    ASSERT_TRUE(pump([this] { return !dialog->isSummonPending(); }));
    EXPECT_NE(dialog->confirmation(), nullptr);
    EXPECT_FALSE(toast().empty());
    // The expected text is taken from the toast itself, so this pins the place and duration but
    // not the wording; the line above makes sure there is a text.
    EXPECT_EQ(shownToast(), centred(toast(), 20.f));
    EXPECT_TRUE(updates.empty());

    // The stand-in now holds 5 more; the session learns of it, the dialog not yet.
    ASSERT_TRUE(qarn::test::standInPackage().server->admin().grantItems(profile.id, 3111000, 5).ok());
    auto& client = network::GameApiClient::instance();
    bool done = false;
    client.refreshCharacterProfile(client.session().accountId, [&](bool, const auto&, const auto&) { done = true; });
    ASSERT_TRUE(pump([&] { return done; }));
    // The dialog works on its own profile and does not follow the session, so the 15 seen later
    // can only come from the resync.
    EXPECT_EQ(dialog->ownedFragments(31110), 10);
    server::GatewayFault expired;
    expired.status = 409;
    expired.code = "MUTATION_EXPIRED_RESYNCED";
    test::standInPackage().server->admin().setGatewayFault("pet.fragment.summon", expired);
    // No new handleSummon is needed, because the first refusal left the confirmation open.
    dialog->submitSummon(entry);
    ASSERT_TRUE(pump([this] { return !dialog->isSummonPending(); }));
    // With this code the dialog takes over the session's newer profile and reports it once. The
    // summon itself did not happen, so the fragments stay at 15 and the confirmation stays open
    // for another try.
    EXPECT_EQ(dialog->ownedFragments(31110), 15);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].id, profile.id);
    EXPECT_NE(dialog->confirmation(), nullptr);
}

} // namespace
} // namespace qarn::pet
