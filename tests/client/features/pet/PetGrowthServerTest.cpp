// The growth tabs against the stand-in: experience uses (payload, queue, counts, a late reply,
// levels gained, the hold's rhythm and its one notice, use-all), star-up and ascension with their
// overlay and power report, and the auto sweep's gate, timeout, serials and lenient rewards.
#include "PetGrowthFixture.h"

#include "2d/CCProgressTimer.h"
#include "features/adventure/SweepRewardDialog.h"
#include "localization/LocalizedText.h"
#include "ui/UILayout.h"

namespace pettest {
namespace {

namespace vi = qarn::localization::vi;

class PetGrowthServer : public PetGrowthTest {
protected:
    // Reads the label on the potion card, not the profile. A card that does not exist gives "?",
    // which no expected quantity equals, so a missing card cannot pass for a card showing "0".
    std::string quantityShown(int templateId) const
    {
        const auto found = dialog->expQuantities().find(templateId);
        return found == dialog->expQuantities().end() ? "?" : found->second->getString();
    }
    // Waits for the current reply only: the dialog's own flag and the request queue must both be
    // idle. Uses still queued in the dialog are not waited for, because they start after the bar
    // animation. The null check comes first since a test may have dropped the dialog.
    bool delivered()
    {
        return pump([&] { return !dialog || (!dialog->expInFlight() && !api().requestQueue().inFlight()); });
    }
    // Searches the direct children and returns the first grid found. Null stands for "none yet",
    // so the same call serves as a wait condition and as proof that no grid was opened.
    qarn::adventure::SweepRewardDialog* overlayOfType() const
    {
        for (cocos2d::Node* child : dialog->getChildren()) {
            if (auto* found = dynamic_cast<qarn::adventure::SweepRewardDialog*>(child))
                return found;
        }
        return nullptr;
    }
    // A rank-7 pet of the signed-in character ready for its first star and ascension.
    int64_t readyPet()
    {
        // Filled from inside the callback: the id has to be read straight after the insert, on the
        // same transaction. The client knows neither this pet nor the materials until its profile
        // is reloaded, so callers open the dialog with `refreshed()`.
        int64_t id = 0;
        qarn::test::changeSignedInCharacter([&](auto& tx, int64_t character) {
            tx.exec("INSERT INTO pets (character_id, template_id, level, created_at) VALUES (?1, 51230, 30, 0)",
                    character);
            id = tx.lastInsertId();
        });
        for (const int32_t material : {1013, 1081})
            qarn::test::grantSignedInCharacter(
                [&](auto& admin, int64_t character) { return admin.grantItems(character, material, 50); });
        return id;
    }
};

TEST_F(PetGrowthServer, AUseSendsItsPayloadAndTheQueueWaitsForEachReply)
{
    const CharacterProfile profile = signedIn(60, 10);
    ASSERT_NE(openOn(profile, Tab::Upgrade), nullptr);
    const int64_t pet = dialog->currentPetId();
    EXPECT_EQ(quantityShown(1801), "5");
    // Both calls are accepted, but only the first becomes a request; the second stays in the
    // dialog's queue until the first has been answered and its bar has run.
    ASSERT_TRUE(dialog->useExpItem(1801, false));
    ASSERT_TRUE(dialog->useExpItem(1801, false));
    EXPECT_EQ(transport->count("item.use"), 1u) << "one request in flight";
    EXPECT_EQ(quantityShown(1801), "5") << "drawn before the second was queued";
    // No reply has come yet, so the stock in the profile is still 5. The 3 drawn after this redraw
    // is 5 less the one use in flight and the one queued.
    dialog->refreshExpItemVisuals(0);
    EXPECT_EQ(quantityShown(1801), "3") << "net of the queued uses";
    EXPECT_TRUE(dialog->isBusy());
    const rapidjson::Document payload = transport->lastPayload("item.use");
    EXPECT_EQ(payload["itemTemplateId"].GetInt(), 1801);
    EXPECT_EQ(payload["quantity"].GetInt(), 1);
    EXPECT_STREQ(payload["mode"].GetString(), "use");
    EXPECT_STREQ(payload["targetType"].GetString(), "pet");
    EXPECT_EQ(payload["targetId"].GetInt64(), pet);

    ASSERT_TRUE(delivered());
    EXPECT_EQ(transport->count("item.use"), 1u) << "the second waits for the bar";
    // The time of one bar animation. Only when it has ended is the queued use sent, which is why a
    // second wait for a reply follows.
    advance(0.4f);
    ASSERT_TRUE(delivered());
    EXPECT_EQ(transport->count("item.use"), 2u);
    advance(0.4f);
    EXPECT_FALSE(dialog->isBusy());
    EXPECT_EQ(serverCount(1801), 3);
    EXPECT_EQ(serverPetValue(pet, true), 60);
    EXPECT_EQ(quantityShown(1801), "3");
    // A level L needs 50 + (L - 1) * 25 experience, so level 10 needs 275. The two uses brought 60
    // together, and the label reads "60/275".
    EXPECT_EQ(dialog->upgradeExp()->getString(), "60/" + std::to_string(50 + 9 * 25));
}

TEST_F(PetGrowthServer, AReplyAfterTheScreenIsGoneIsDropped)
{
    const CharacterProfile profile = signedIn(60, 10);
    ASSERT_NE(openOn(profile, Tab::Upgrade), nullptr);
    ASSERT_TRUE(dialog->useExpItem(1802, false));
    // The use has already been sent when the dialog is taken down. Leaving the tree and giving up
    // the test's own reference are both needed for the screen to be gone; the null pointer then
    // keeps helpers such as `delivered()` from touching it.
    dialog->removeFromParent();
    dialog->release();
    dialog = nullptr;
    EXPECT_TRUE(settle());
    EXPECT_EQ(serverCount(1802), 2) << "the server applied it";
}

TEST_F(PetGrowthServer, ThreeLevelsGainedFillTheBarThriceWithThreeBannersAndSounds)
{
    // Levels 3, 4 and 5 need 100 + 125 + 150: 500 experience ends at level 6 with 125.
    const CharacterProfile profile = signedIn(60, 3, {{1804, 1}});
    ASSERT_NE(openOn(profile, Tab::Upgrade), nullptr);
    ASSERT_TRUE(dialog->useExpItem(1804, false));
    ASSERT_TRUE(delivered());
    // A fill ends when the bar drops from full to the next level's empty; each banner is a new
    // sprite (kept alive here so that no two share an address).
    int fills = 0;
    // The percentage of the previous frame, needed to see the drop from full to empty, which lies
    // between two frames.
    float lastPercent = 0;
    std::vector<cocos2d::Node*> banners;
    for (int frame = 0; frame < 90; ++frame) {
        harness.step(1.f / 60);
        const float percent = dialog->upgradeBar()->getPercentage();
        // Adds one only on the frame where the bar falls from above 80 to below 10. The last,
        // partial fill stops at 125/175, about 71 percent, so it neither counts itself nor
        // prepares a further count.
        fills += lastPercent > 80 && percent < 10;
        lastPercent = percent;
        cocos2d::Node* banner = dialog->panelNode()->getChildByTag(PetDialog::kLevelUpBannerTag);
        // A banner stays up for several frames; the search makes sure that it is entered, and
        // retained, once.
        if (banner && std::find(banners.begin(), banners.end(), banner) == banners.end()) {
            banner->retain();
            banners.push_back(banner);
        }
    }
    // Taken before the references are given back. After the releases the stored pointers may
    // dangle, so the vector is not read again.
    const size_t bannerCount = banners.size();
    for (cocos2d::Node* banner : banners)
        banner->release();
    EXPECT_EQ(fills, 3);
    EXPECT_EQ(bannerCount, 3u);
    EXPECT_EQ(levelUpSounds(), 3u);
    EXPECT_FALSE(dialog->expAnimating());
    EXPECT_EQ(dialog->upgradeLevel()->getString(), "6");
    EXPECT_EQ(dialog->upgradeExp()->getString(), "125/175");
}

// A held card: uses at 0 and 0.4 s, then intervals shrinking by 0.025 s to 0.1 s, each on the
// next 0.05 s tick after the previous reply; after the release one notice with the sum.
TEST_F(PetGrowthServer, AHoldRepeatsAtARisingRateAndReportsOnceAfterwards)
{
    const CharacterProfile profile = signedIn(100, 1, {{1801, 20}});
    ASSERT_NE(openOn(profile, Tab::Upgrade), nullptr);
    // The single notice after the hold must equal the whole change from this value, not the gain
    // of the last use.
    const int64_t powerBefore = profile.power;
    std::vector<float> sends;
    float clock = 0;
    size_t seen = 0;
    // Steps of 5 ms keep the sampling error well inside the tolerance of 0.016 s used for the send
    // times.
    const float frame = 1.f / 200;
    dialog->beginExpItemHold(1801);
    // Stops just after the eleventh use, expected at 2.1 s, and before a twelfth, which would be
    // due 0.1 s later.
    while (clock < 2.12f) {
        // The count is compared before the frame is stepped, so the use that `beginExpItemHold`
        // sends at once is recorded at time 0.
        if (transport->count("item.use") > seen) {
            seen = transport->count("item.use");
            sends.push_back(clock);
        }
        // Replies are let in before each frame. Otherwise a slow answer would hold back the next
        // use and the measured gaps would show the server's delay instead of the dialog's rhythm.
        ASSERT_TRUE(delivered());
        harness.step(frame);
        clock += frame;
    }
    // After the first 0.4 s the gaps fit intervals of 0.275, 0.25, 0.225, 0.2 s and so on, each
    // rounded up to a 0.05 s tick: 0.3, 0.25, 0.25, 0.2. Hence 0.4, 0.7, 0.95, 1.2, 1.4. From 2.0
    // on the gap stays at 0.1.
    const float expected[] = {0, 0.4f, 0.7f, 0.95f, 1.2f, 1.4f, 1.6f, 1.75f, 1.9f, 2.0f, 2.1f};
    // Must stop the test on a mismatch, because the loop below indexes `expected` by the number of
    // sends.
    ASSERT_EQ(sends.size(), std::size(expected));
    for (size_t i = 0; i < sends.size(); ++i)
        EXPECT_NEAR(sends[i], expected[i], 0.016f) << "use " << i;
    dialog->endExpItemHold();
    advance(0.5f);
    ASSERT_TRUE(delivered());
    EXPECT_TRUE(powerReports.empty()) << "the notice waits 0.65 s after the release";
    // Together with the 0.5 s before, 2 s have passed since the release, well beyond the 0.65 s
    // wait.
    advance(1.5f);
    ASSERT_EQ(powerReports.size(), 1u);
    EXPECT_EQ(powerReports[0], dialog->currentProfile().power - powerBefore);
    EXPECT_GT(powerReports[0], 0);
    // Twenty granted potions on top of the usual five make 25; eleven uses leave 14.
    EXPECT_EQ(serverCount(1801), 25 - static_cast<int64_t>(sends.size()));
}

TEST_F(PetGrowthServer, HoldingTheLastItemMakesOneUse)
{
    const CharacterProfile profile = signedIn(60, 10, {{1804, 1}});
    ASSERT_NE(openOn(profile, Tab::Upgrade), nullptr);
    dialog->beginExpItemHold(1804);
    // Runs for 1.5 s without ending the hold, far past the first repeat at 0.4 s. The hold
    // therefore has to end by itself when the stock is gone.
    for (int frame = 0; frame < 90; ++frame) {
        ASSERT_TRUE(delivered());
        harness.step(1.f / 60);
    }
    EXPECT_EQ(transport->count("item.use"), 1u);
    EXPECT_EQ(dialog->heldExpItem(), 0) << "the repeat after the reply found nothing left";
    EXPECT_EQ(serverCount(1804), 0);
    EXPECT_EQ(quantityShown(1804), "0");
}

TEST_F(PetGrowthServer, UseAllLetsTheServerChooseAndShowsItsRefusal)
{
    const CharacterProfile profile = signedIn(60, 10);
    ASSERT_NE(openOn(profile, Tab::Upgrade), nullptr);
    ASSERT_TRUE(tap(dialog->detail(), "pet-exp-use-all"));
    const rapidjson::Document payload = transport->lastPayload("item.use");
    // With a null template id and this mode the request names no potion, which leaves the choice
    // to the server.
    EXPECT_TRUE(payload["itemTemplateId"].IsNull());
    EXPECT_STREQ(payload["mode"].GetString(), "pet-exp-auto");
    ASSERT_TRUE(delivered());
    advance(0.5f);
    EXPECT_LT(serverCount(1801), 5) << "the smallest potions went first";

    // Nothing left to use: the server's refusal is the toast.
    qarn::test::changeSignedInCharacter([](auto& tx, int64_t character) {
        // Removes the items behind the client's back, so the profile has to be reloaded and handed
        // to the dialog before the next press.
        tx.exec("DELETE FROM items WHERE character_id = ?1 AND template_id IN (1014, 1801, 1802)", character);
    });
    dialog->setProfile(refreshed());
    advance(3);
    // Accepted although nothing is left: the dialog does not check the stock itself for use-all
    // but sends the request and waits for the answer.
    ASSERT_TRUE(dialog->useExpItem(0, true));
    ASSERT_TRUE(delivered());
    EXPECT_FALSE(toastText().empty());
    // The dialog has a local text for having no item. A toast that differs from it shows that the
    // words came from the server's reply.
    EXPECT_NE(toastText(), qarn::localization::localVi[vi::kPetNoUpgradeItem]);
    EXPECT_TRUE(dialog->expQueue().empty());
    EXPECT_FALSE(dialog->isBusy());
}

TEST_F(PetGrowthServer, StarUpAndAscensionShowTheOverlayAndReportThePowerOnResult)
{
    // `expectedKey` is the payload field that carries the level the client believes the pet has,
    // so each action is checked with its own field name.
    struct Case {
        Tab tab;
        const char* button;
        const char* address;
        const char* expectedKey;
        qarn::pet::PetEnhancementPreview::Mode mode;
    };
    const Case cases[] = {
        {Tab::Star, "pet-star-action", "pet.star", "expectedStarLevel", qarn::pet::PetEnhancementPreview::Mode::Star},
        {Tab::Ascension, "pet-ascension-action", "pet.ascend", "expectedAscensionLevel",
         qarn::pet::PetEnhancementPreview::Mode::Ascension},
    };
    signedIn(60, 10);
    // One pet serves both cases. The star-up of the first turn leaves its ascension level at 0, so
    // the second turn can expect 0 as well.
    const int64_t pet = readyPet();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // Reloaded on each turn: first to bring in the inserted pet, then to take the power after
        // the star-up as the new baseline.
        const CharacterProfile profile = refreshed();
        ASSERT_NE(open(profile), nullptr);
        dialog->selectPet(pet);
        advance(0.05f);
        dialog->selectTab(c.tab);
        powerReports.clear();
        ASSERT_TRUE(tap(dialog->detail(), c.button));
        // The tap itself succeeds, since the button is still there; the busy dialog ignores it,
        // and the request count below stays at one.
        ASSERT_TRUE(tap(dialog->detail(), c.button)) << "a second press while busy";
        EXPECT_EQ(transport->count(c.address), 1u);
        const rapidjson::Document sent = transport->lastPayload(c.address);
        ASSERT_TRUE(sent.IsObject() && sent.HasMember(c.expectedKey));
        EXPECT_EQ(sent[c.expectedKey].GetInt(), 0) << "the level now, not the aim";
        ASSERT_TRUE(settle());
        qarn::pet::PetEnhancementPreview* shown = overlay();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->getLocalZOrder(), PetDialog::kEnhancementOverlayZ);
        EXPECT_TRUE(dialog->isBusy());
        EXPECT_TRUE(powerReports.empty()) << "reported once the result has been shown";
        // The overlay may be destroyed once it has closed, yet it is still used after `close()`.
        // The extra reference keeps it valid until the matching release.
        shown->retain();
        shown->skipCastAnimation();
        // Bounded to 600 steps of 0.05 s, 30 s of screen time, so a result that never completes
        // fails the test instead of hanging it.
        for (int i = 0; i < 600 && !shown->resultCompleteNotified(); ++i)
            advance(0.05f);
        ASSERT_TRUE(shown->resultCompleteNotified());
        ASSERT_EQ(powerReports.size(), 1u);
        EXPECT_EQ(powerReports[0], dialog->currentProfile().power - profile.power);
        EXPECT_EQ(reportedProfile.power, dialog->currentProfile().power);
        shown->close();
        advance(1.5f);
        shown->release();
        EXPECT_FALSE(dialog->isBusy()) << "input again once the overlay has closed";
        dialog->removeFromParent();
        dialog->release();
        dialog = nullptr;
        transport->clear();
    }
}

TEST_F(PetGrowthServer, AProfileSyncPendingAnswerIsAFailure)
{
    signedIn(60, 10);
    const int64_t pet = readyPet();
    ASSERT_NE(open(refreshed()), nullptr);
    dialog->selectPet(pet);
    advance(0.05f);
    dialog->selectTab(Tab::Star);
    const int starBefore = dialog->selectedPet()->info.starLevel;
    server().admin().setGatewayFault("pet.star", qarn::test::refusalFault(409, "PROFILE_SYNC_PENDING"));
    // The refusal must leave the star level untouched: the dialog shows no overlay, raises no
    // level ahead of the reply and reports no power.
    dialog->starSelectedPet();
    ASSERT_TRUE(settle());
    EXPECT_EQ(toastText(), qarn::network::ApiError::withCode("PROFILE_SYNC_PENDING").displayMessage());
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_FALSE(dialog->isBusy());
    EXPECT_EQ(dialog->selectedPet()->info.starLevel, starBefore);
    EXPECT_TRUE(powerReports.empty());
}

TEST_F(PetGrowthServer, TheAutoSweepIsForVipFiveAndKeepsItsOwnSerial)
{
    signedIn(60, 20);
    ASSERT_NE(openOn(refreshed(), Tab::Ascension), nullptr);
    ASSERT_TRUE(tap(dialog->detail(), "pet-ascension-sweep"));
    EXPECT_FALSE(toastText().empty()) << "below VIP 5";
    // The gate is in the client: the toast appears without a request and without the busy state.
    EXPECT_EQ(transport->count("pet.ascension.sweep"), 0u);
    EXPECT_FALSE(dialog->isBusy());

    qarn::test::grantSignedInCharacter(
        [](auto& admin, int64_t character) { return admin.grantVipLevel(character, 5); });
    dialog->setProfile(refreshed());
    advance(3);
    // Of the four entries two survive. The coin entry is whole; a numeric `rewardType` and the
    // bare string "x" are dropped; the item entry is kept although its `name` is a number, and
    // only that name is left empty.
    const std::string rewards =
        R"({"success":true,"rewards":[{"rewardType":"Coin","quantity":500},{"rewardType":7,"quantity":1},)"
        R"({"rewardType":"Item","quantity":2,"templateId":1013,"name":5},"x"]})";
    // The first sweep outlives its 5 s; the second starts before the first answers.
    server().admin().setGatewayFault("pet.ascension.sweep", qarn::test::answerFault(200, rewards, 1, true));
    dialog->autoSweepAscension();
    EXPECT_TRUE(dialog->isBusy());
    EXPECT_NE(dialog->getChildByName(PetDialog::kAutoSweepLoadingName), nullptr);
    // Just past the 5 s limit. The timer frees the screen and removes the loading node, but the
    // request itself is still open at the server.
    advance(5.1f);
    EXPECT_FALSE(dialog->isBusy()) << "the timer let go";
    EXPECT_EQ(dialog->getChildByName(PetDialog::kAutoSweepLoadingName), nullptr);
    server().admin().setGatewayFault("pet.ascension.sweep", qarn::test::heldFault());
    dialog->autoSweepAscension();
    // Each start takes the next serial. An answer belonging to serial 1 can thus be told from the
    // sweep that now owns the busy state and the loading node.
    EXPECT_EQ(dialog->currentAutoSweepSerial(), 2);
    // The client sends one request at a time: only the first is at the server.
    ASSERT_TRUE(pump([&] { return server().admin().releaseHeld("pet.ascension.sweep") == 1; }));
    ASSERT_TRUE(pump([&] { return overlayOfType() != nullptr; }));
    auto* grid = overlayOfType();
    ASSERT_NE(grid, nullptr) << "the late answer still shows its rewards";
    EXPECT_EQ(grid->getLocalZOrder(), PetDialog::kSweepRewardZ);
    ASSERT_EQ(grid->rewards().size(), 2u) << "malformed entries are skipped";
    EXPECT_EQ(grid->rewards()[1].templateId, 1013);
    EXPECT_TRUE(grid->rewards()[1].name.empty()) << "an optional key of another type is left out";
    EXPECT_TRUE(dialog->isBusy()) << "the first answer leaves the second's state";
    EXPECT_NE(dialog->getChildByName(PetDialog::kAutoSweepLoadingName), nullptr);
    // Exactly one held request is released again, now the second sweep's. Its serial is the
    // current one, so this answer clears the busy state and the loading node.
    ASSERT_TRUE(pump([&] { return server().admin().releaseHeld("pet.ascension.sweep") == 1; }));
    ASSERT_TRUE(settle());
    EXPECT_FALSE(dialog->isBusy());
    EXPECT_EQ(dialog->getChildByName(PetDialog::kAutoSweepLoadingName), nullptr);

    // A reply that is no JSON: no grid, the profile is still reloaded.
    grid->removeFromParent();
    server().admin().setGatewayFault("pet.ascension.sweep", qarn::test::answerFault(200, "not json"));
    // Baseline for the reload check: earlier sweeps and refreshes have already asked for the
    // profile, so only the difference of one counts.
    const size_t reloads = transport->count("character.profile");
    dialog->autoSweepAscension();
    ASSERT_TRUE(settle());
    EXPECT_EQ(overlayOfType(), nullptr);
    EXPECT_EQ(transport->count("character.profile"), reloads + 1);
    EXPECT_FALSE(dialog->isBusy());
}

} // namespace
} // namespace pettest
