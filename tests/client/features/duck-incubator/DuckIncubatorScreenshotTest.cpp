// The incubator's main states drawn offscreen from the development content and compared at half
// size with reference images that were checked by eye. QARN_WRITE_REFERENCE=1 rewrites them; on a
// mismatch the frame drawn is left in the build folder as duck-<state>-actual.png.
#include "DuckFixture.h"

#include "FaultTable.h"
#include "ReferenceImage.h"
#include "features/duck-incubator/DuckRewardReveal.h"
#include "testing/LogCapture.h"

namespace ducktest {
namespace {

using qarn::network::CharacterInventoryBag;
using qarn::network::CharacterInventoryItem;
using qarn::network::CharacterPet;

// Each test brings the dialog into one state and ends in expectMatches(), which compares the whole
// scene and not just the dialog, so whatever else hangs on the scene is in the picture too. show()
// serves the states that need no server. WaitingOverlay needs a request out, so it goes through a
// real character and open().
class DuckScreens : public DuckTest {
protected:
    // Every picture and animation the state loads comes with the development content.
    void expectMatches(const std::string& state, float settle = 0.5f)
    {
        // The clock moves by a set amount before the frame is taken, so a running animation is
        // caught at the same point each time. A test that passes another settle time has its
        // reference drawn at that time.
        advance(settle);
        // An asset that failed to load is named here by its log line, which says more than a
        // picture that differs.
        for (const std::string& line : log.lines()) {
            EXPECT_EQ(line.find("asset unavailable"), std::string::npos) << state << ": " << line;
            EXPECT_EQ(line.find("Cannot "), std::string::npos) << state << ": " << line;
        }
        rendertest::expectFrameMatchesReference(
            scene, qarn::test::sourceDir() + "/tests/client/features/duck-incubator/duck-" + state + "-reference.png",
            qarn::test::binaryDir() + "/duck-" + state + "-actual.png");
    }
    // A profile made here: pets 1-4 of rank D, six cards of 20000, coins; shown without a request.
    DuckIncubatorDialog* show()
    {
        CharacterProfile profile;
        profile.coins = 120000;
        for (int i = 1; i <= 4; ++i) {
            CharacterPet pet;
            pet.id = i;
            pet.rank = "D";
            pet.rankId = 1;
            // Odd ids get 11102 and even ids 11201: pets 1 and 2 make a mixed pair for the
            // preview, pets 1 and 3 a pair of the same template for the confirmation.
            pet.petTemplateId = i % 2 ? 11102 : 11201;
            pet.info.level = 3;
            profile.pets.push_back(pet);
        }
        CharacterInventoryBag props;
        props.type = "props";
        CharacterInventoryItem cards;
        cards.templateId = 20000;
        cards.type = 3;
        cards.quantity = 6;
        cards.iconId = 2000011;
        cards.rankId = 2;
        props.items.push_back(cards);
        profile.inventories.push_back(props);
        dialog = DuckIncubatorDialog::create(profile);
        EXPECT_NE(dialog, nullptr);
        // This reference is the test's own, next to the one the scene takes in addChild, so the
        // pointer stays good if the scene lets the dialog go.
        dialog->retain();
        scene->addChild(dialog, 114);
        return dialog;
    }

    // A member, so that it is in place before the test body runs and catches the lines logged
    // while show() builds the dialog.
    cocos2d::testing::LogCapture log;
};

TEST_F(DuckScreens, EmptyHatchTab)
{
    ASSERT_NE(show(), nullptr);
    expectMatches("hatch-empty");
}

TEST_F(DuckScreens, HatchTabWithPreview)
{
    ASSERT_NE(show(), nullptr);
    dialog->setPetSlots(1, 2);
    dialog->refreshMaterialSlots();
    ASSERT_NE(dialog->resultPreviewNode(), nullptr);
    EXPECT_EQ(dialog->costText()->getString(), "1000");
    expectMatches("hatch-preview");
}

TEST_F(DuckScreens, FullFuseTab)
{
    ASSERT_NE(show(), nullptr);
    dialog->selectTab(Tab::Fuse);
    dialog->handleAutoSelect();
    // A notification left on the scene would be drawn into the frame.
    qarn::ui::GameNotification::dismiss(scene);
    // Index 5 is the last of the six slots, and the profile holds exactly six cards, so a card
    // here means auto select has used them all.
    ASSERT_EQ(dialog->cardSlots()[5], 20000);
    EXPECT_EQ(dialog->costText()->getString(), "15000");
    expectMatches("fuse-full");
}

TEST_F(DuckScreens, Selector)
{
    ASSERT_NE(show(), nullptr);
    dialog->openPetSelector(0);
    dialog->selectPendingMaterialPet(3);
    expectMatches("selector");
}

TEST_F(DuckScreens, Confirmation)
{
    ASSERT_NE(show(), nullptr);
    dialog->setPetSlots(1, 3);
    dialog->refreshMaterialSlots();
    dialog->handleHatchOrFuse();
    ASSERT_NE(dialog->confirmationLayer(), nullptr);
    expectMatches("confirmation");
}

TEST_F(DuckScreens, WaitingOverlay)
{
    enterWithCharacter();
    const int64_t a = addBenchPet(11102);
    const int64_t b = addBenchPet(11201);
    ASSERT_NE(open(refreshProfile()), nullptr);
    // With the reply held back the waiting overlay cannot end before the frame is taken. The hold
    // has to be set before confirm() sends the request.
    server().admin().setGatewayFault("duck-incubator.hatch", [] {
        qarn::server::GatewayFault held;
        held.hold = true;
        return held;
    }());
    dialog->setPetSlots(a, b);
    dialog->refreshMaterialSlots();
    dialog->handleHatchOrFuse();
    ASSERT_TRUE(confirm());
    ASSERT_NE(dialog->getChildByName(DuckIncubatorDialog::kWaitingName), nullptr);
    expectMatches("waiting", 0.3f);
    // The held reply is let go and run to its end, so the test does not finish with a request
    // still out.
    server().admin().releaseHeld();
    ASSERT_TRUE(stepUntil([&] { return !dialog->isRequestInFlight(); }));
}

TEST_F(DuckScreens, RewardPopup)
{
    using qarn::duck_incubator::DuckRewardReveal;
    ASSERT_NE(show(), nullptr);
    // The popup is built directly, without a hatch, so the picture depends on the arguments here
    // and not on a reply.
    DuckRewardReveal* reveal = DuckRewardReveal::create("/assets/icons/2000011.bin", {}, 1, 0, 1);
    ASSERT_NE(reveal, nullptr);
    dialog->addChild(reveal, DuckIncubatorDialog::kRewardRevealZ);
    expectMatches("reward", 0.8f);
}

} // namespace
} // namespace ducktest
