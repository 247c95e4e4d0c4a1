// The reveal sequence on the stepped clock with rigs from the shipped store: the intro, the rig
// preparation window, the spotlight steps and their remembered taps, the grid, and closing.
#include "RevealFixture.h"

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "animation/PetHandbook.h"
#include "cocostudio/CCArmature.h"
#include "testing/LogCapture.h"
#include "ui/BaseDialog.h"
#include "ui/PopupPresenters.h"

namespace revealtest {
namespace {

using RigState = BallMachineRewardDialog::RigState;

// Adds nothing to the fixture; TEST_F takes the suite's name from the class.
class RevealSequence : public RevealTest { };

TEST_F(RevealSequence, ASingleDrawStandsItsRigAfterTheIntro)
{
    // Capturing starts before the push, because the pictures are warmed while the scene is being
    // made and shown.
    cocos2d::testing::LogCapture log;
    BallMachineRewardDialog* scene = push(singleDraw(dataPet(0, "7001")));
    ASSERT_NE(scene, nullptr);
    // The sound has been started by the time the opening fade is over, and just once.
    EXPECT_EQ(voicesOf("reveal"), 1u);
    EXPECT_FALSE(log.contains("Ball machine reward asset unavailable")) << "every warmed picture is in the content";
    EXPECT_GE(scene->cachedTextureCount(), 33u);
    // The rig is built on a scheduled frame, so its state stays pending for a while after the
    // push.
    ASSERT_TRUE(stepUntil([&] { return scene->rigStateAt(0) != RigState::Pending; }));
    EXPECT_EQ(scene->rigStateAt(0), RigState::Ready);
    auto* rig = dynamic_cast<cocostudio::Armature*>(scene->getSingleContent()->getChildByName("pet_reward_rig"));
    ASSERT_NE(rig, nullptr);
    EXPECT_LT(rig->getScaleX(), 0) << "mirrored";
    EXPECT_EQ(scene->getSingleContent()->getChildByName("reward-pet-fallback"), nullptr);
    // A single draw's rig ends up in the content itself, and nothing is left waiting in the cache.
    EXPECT_EQ(scene->getRigCache()->getChildrenCount(), 0u);

    // Rig and entrance are separate conditions: the rig is ready here while the entrance still
    // waits.
    EXPECT_FALSE(scene->isRevealStarted()) << "the spawn animation is still playing";
    ASSERT_TRUE(stepUntil([&] { return scene->isRevealStarted(); }));
    harness.advance(0.5f);
    EXPECT_TRUE(scene->getHeader()->isVisible());
    EXPECT_TRUE(scene->getSingleContent()->isVisible());
    EXPECT_EQ(scene->getSingleContent()->getOpacity(), 255);
    EXPECT_TRUE(scene->getFooter()->isVisible());
    EXPECT_EQ(scene->getNameLabel()->getString(), "T.linh Volcanic");
    EXPECT_NE(scene->getSingleContent()->getChildByName("reward-quote-card"), nullptr);
}

TEST_F(RevealSequence, ARigThatCannotBeBuiltFallsBackToTheIcon)
{
    // No path at all, a path that climbs out of the pet folder, and a well-formed path that the
    // content does not have. All three must end in the same failed state.
    const char* paths[] = {"", "/assets/pets/../../../../etc/passwd.pet.bin", "/assets/pets/nosuchpet.pet.bin"};
    for (const char* path : paths) {
        PetRewardItem pet = dataPet(1);
        pet.assetUrl = path;
        BallMachineRewardDialog* scene = push(singleDraw(pet));
        ASSERT_NE(scene, nullptr);
        ASSERT_TRUE(stepUntil([&] { return scene->rigStateAt(0) != RigState::Pending; }));
        EXPECT_EQ(scene->rigStateAt(0), RigState::Failed) << path;
        cocos2d::Node* fallback = scene->getSingleContent()->getChildByName("reward-pet-fallback");
        ASSERT_NE(fallback, nullptr) << path;
        // The drawn width is the content width times the scale, so the check does not depend on
        // the size of the icon's texture.
        EXPECT_NEAR(fallback->getContentSize().width * fallback->getScaleX(), 310.8f, 0.01f);
        // With a design height of 720 this is about -50.64, measured from the middle of the
        // content.
        EXPECT_NEAR(fallback->getPositionY(), 134.53381f - scene->getDesignSize().height / 2 + 174.82498f, 0.01f);
        EXPECT_EQ(scene->getSingleContent()->getChildByName("pet_reward_rig"), nullptr);
        // The entrance waits for the spawn animation only.
        ASSERT_TRUE(stepUntil([&] { return scene->isRevealStarted(); }));
        // Closing returns to the host, so the next path is pushed over the same scene as the
        // first.
        scene->dismiss();
        harness.advance(0.4f);
        EXPECT_EQ(harness.director()->getRunningScene(), host) << path;
    }
}

TEST_F(RevealSequence, ATenDrawPreparesTwoRigsAheadAndHonoursRememberedTaps)
{
    BallMachineRewardDialog* scene = push(tenDraw({2, 5, 7}));
    ASSERT_NE(scene, nullptr);
    // Both lists hold the indexes of the new pets in draw order; the other seven never enter them.
    EXPECT_EQ(scene->getRigQueue(), (std::vector<size_t>{2, 5, 7}));
    EXPECT_EQ(scene->getSpotlightOrder(), (std::vector<size_t>{2, 5, 7}));
    // The schedule removes itself once the window is full, which makes its absence the sign that
    // preparation has paused.
    ASSERT_TRUE(stepUntil([&] { return !scene->isScheduled(BallMachineRewardDialog::kPrepareRigsKey); }));
    EXPECT_EQ(scene->rigStateAt(2), RigState::Ready);
    EXPECT_EQ(scene->rigStateAt(5), RigState::Ready);
    EXPECT_EQ(scene->rigStateAt(7), RigState::Pending) << "outside the window of two";
    // The first pet's rig is already mounted in the spotlight while the second waits in the cache
    // under its reward index.
    EXPECT_NE(scene->getSpotlight()->getChildByName("spotlight_pet_rig"), nullptr);
    EXPECT_NE(scene->getRigCache()->getChildByName("prepared-reward-rig-5"), nullptr);
    for (size_t i : {0u, 1u, 3u, 4u, 6u, 8u, 9u})
        EXPECT_EQ(scene->rigStateAt(i), RigState::Pending) << "already collected: no rig " << i;

    scene->onSpotlightContinue();
    EXPECT_EQ(scene->getPendingAdvances(), 0u) << "a tap before the entrance is ignored";
    ASSERT_TRUE(stepUntil([&] { return scene->isRevealStarted(); }));
    EXPECT_FALSE(scene->getFooter()->isVisible());
    // Three steps remain: to pet 5, to pet 7 and to the grid. The fourth tap is dropped and not
    // remembered.
    for (int i = 0; i < 4; ++i)
        scene->onSpotlightContinue();
    EXPECT_EQ(scene->getPendingAdvances(), 3u) << "no more taps than steps left";

    // One build per frame; the cursor never stands on a pet whose rig is pending.
    for (int frame = 0; frame < 10 && scene->getSpotlightCursor() < 3; ++frame) {
        // Pending rigs are counted on both sides of one frame; the difference is the number that
        // were built or failed in it.
        int pendingBefore = 0;
        for (size_t i : {2u, 5u, 7u})
            pendingBefore += scene->rigStateAt(i) == RigState::Pending;
        harness.step();
        int pendingAfter = 0;
        for (size_t i : {2u, 5u, 7u})
            pendingAfter += scene->rigStateAt(i) == RigState::Pending;
        EXPECT_LE(pendingBefore - pendingAfter, 1);
        // A cursor of 3 stands past the last pet and would index outside the spotlight order.
        if (scene->getSpotlightCursor() < 3) {
            EXPECT_NE(scene->rigStateAt(scene->getSpotlightOrder()[scene->getSpotlightCursor()]), RigState::Pending);
        }
    }
    // The cursor equals the number of spotlights once the grid is up.
    EXPECT_EQ(scene->getSpotlightCursor(), 3u);
    EXPECT_EQ(scene->getPendingAdvances(), 0u);
    EXPECT_TRUE(scene->getRoster()->isVisible());
    EXPECT_FALSE(scene->getSpotlight()->isVisible());
    EXPECT_FALSE(scene->getHeader()->isVisible());
    EXPECT_EQ(scene->getRigCache()->getChildrenCount(), 0u);
    EXPECT_EQ(scene->getContinueButton(), nullptr);
    EXPECT_TRUE(scene->getFooter()->isVisible());
    // The cells appear one after another, so time has to pass before opacity and scale are at
    // their final values.
    harness.advance(1.5f);
    EXPECT_EQ(scene->getRosterGrid()->getChildrenCount(), 10u);
    for (cocos2d::Node* cell : scene->getRosterGrid()->getChildren()) {
        EXPECT_EQ(cell->getOpacity(), 255);
        EXPECT_FLOAT_EQ(cell->getScale(), 1.0f);
    }
    EXPECT_EQ(scene->getRoster()->getChildByName("roster-bonus")->getOpacity(), 255);
}

TEST_F(RevealSequence, ATapWaitsForTheNextPetsRig)
{
    // Five new pets make a queue longer than the window, so taps can overtake the preparation.
    BallMachineRewardDialog* scene = push(tenDraw({0, 1, 2, 3, 4}));
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(stepUntil([&] { return scene->isRevealStarted(); }));
    // Pet 0 is mounted and pet 1 prepared; rig 2 is not built before a tap moves the window.
    EXPECT_EQ(scene->rigStateAt(2), RigState::Pending);
    // Four taps lead from pet 0 to pet 4, so all of them are remembered.
    for (int i = 0; i < 4; ++i)
        scene->onSpotlightContinue();
    EXPECT_EQ(scene->getPendingAdvances(), 4u);
    harness.step(); // a new schedule starts counting on its first frame
    EXPECT_EQ(scene->getSpotlightCursor(), 0u);
    harness.step();
    // Two steps were possible this frame (rigs 1 and 2 stand ready); the third waits for rig 3.
    EXPECT_EQ(scene->getSpotlightCursor(), 2u);
    EXPECT_EQ(scene->getPendingAdvances(), 2u);
    EXPECT_EQ(scene->rigStateAt(3), RigState::Pending);
    EXPECT_NE(scene->getSpotlight()->getChildByName("spotlight_pet_rig"), nullptr);
    harness.step();
    EXPECT_EQ(scene->getSpotlightCursor(), 3u) << "rig 3 built, then the waiting tap carried out";
    EXPECT_EQ(scene->rigStateAt(4), RigState::Pending);
    // Rig 4 is built in this frame, which lets the last remembered tap through.
    harness.step();
    EXPECT_EQ(scene->getSpotlightCursor(), 4u);
    EXPECT_EQ(scene->getPendingAdvances(), 0u);
    EXPECT_TRUE(scene->getSpotlight()->isVisible()) << "the last spotlight waits for its own tap";
    // No rig is needed for the step to the grid, but it still runs from the schedule, hence the
    // two frames.
    scene->onSpotlightContinue();
    harness.step();
    harness.step();
    EXPECT_TRUE(scene->getRoster()->isVisible());
}

TEST_F(RevealSequence, TextureMemoryHoldsTheRigsOfTwoPetsPlusTheMountedOne)
{
    // With all ten pets new there are nine steps between spotlights and a tenth to the grid, which
    // is why the loop below runs ten times.
    std::vector<size_t> all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    BallMachineRewardDialog* scene = push(tenDraw(all));
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(stepUntil([&] { return scene->isRevealStarted(); }));
    int most = 0;
    for (int step = 0; step < 10; ++step) {
        scene->onSpotlightContinue();
        for (int frame = 0; frame < 3; ++frame) {
            harness.step();
            // Sampled after each frame, because a rig that is released too late would show for a
            // moment and not at the end.
            most = std::max(most, rigTextures());
            EXPECT_LE(rigTextures(), 3) << "step " << step << " frame " << frame;
        }
    }
    EXPECT_TRUE(scene->getRoster()->isVisible());
    // Guards the upper bound: if no atlas were found under the expected key, a count of 0 would
    // pass the limit of 3.
    EXPECT_GE(most, 2);
}

TEST_F(RevealSequence, ATenDrawWithoutNewPetsShowsTheGridAtOnce)
{
    BallMachineRewardDialog* scene = push(tenDraw({}));
    ASSERT_NE(scene, nullptr);
    // With nothing to spotlight no rig is queued, so the preparation is not scheduled either.
    EXPECT_TRUE(scene->getRigQueue().empty());
    EXPECT_FALSE(scene->isScheduled(BallMachineRewardDialog::kPrepareRigsKey));
    // The grid still waits for the entrance, like the other forms of the reveal.
    EXPECT_FALSE(scene->getRoster()->isVisible());
    ASSERT_TRUE(stepUntil([&] { return scene->isRevealStarted(); }));
    EXPECT_TRUE(scene->getRoster()->isVisible());
    EXPECT_FALSE(scene->getHeader()->isVisible());
    EXPECT_FALSE(scene->getSpotlight()->isVisible());
    EXPECT_TRUE(scene->getFooter()->isVisible());
    // Visible but fully transparent at first; the fade in follows within 0.3 s.
    EXPECT_EQ(scene->getFooter()->getOpacity(), 0);
    harness.advance(0.3f);
    EXPECT_EQ(scene->getFooter()->getOpacity(), 255);
    for (cocos2d::Node* cell : scene->getRosterGrid()->getChildren()) {
        cocos2d::Node* visual = cell->getChildByName("x10-pet-visual");
        ASSERT_NE(visual, nullptr);
        EXPECT_EQ(visual->getChildrenCount(), 2u) << "slot and tap area; no NEW mark, no aura for SSS and D";
    }
}

TEST_F(RevealSequence, ATapOnAGridCellPreviewsThatPet)
{
    std::vector<int32_t> previewed;
    auto& presenters = qarn::ui::popupPresenters();
    // The presenters are shared by the whole process, so the former one is kept and put back after
    // the tap.
    const auto previous = presenters.petHandbookPreview;
    presenters.petHandbookPreview = [&](const qarn::pet::PetHandbookEntry& entry,
                                        const qarn::network::CharacterProfile&) -> qarn::ui::BaseDialog* {
        previewed.push_back(entry.templateId);
        // A null dialog tells the caller that nothing was opened, so the scene stays as it is and
        // just the request is recorded.
        return nullptr;
    };
    BallMachineRewardDialog* scene = push(tenDraw({}));
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(stepUntil([&] { return scene->isRevealStarted(); }));
    harness.advance(2.0f);
    // Cells stand in the order of the rewards, so child 6 belongs to dataPet(6).
    cocos2d::Node* cell = scene->getRosterGrid()->getChildren().at(6);
    cocos2d::Node* hit = cell->getChildByName("x10-pet-visual")->getChildByName("reward-info-hit");
    ASSERT_NE(hit, nullptr);
    const cocos2d::Size size = hit->getContentSize();
    EXPECT_FLOAT_EQ(size.width, 106.0f);
    // The tap goes through the engine's touch handling at the middle of the hit area, so a node
    // covering the cell would make the test fail.
    harness.tap(hit->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
    harness.step();
    presenters.petHandbookPreview = previous;
    EXPECT_EQ(previewed, (std::vector<int32_t>{dataPet(6).petTemplateId}));
}

TEST_F(RevealSequence, AGrantedPetsContinueClosesTheScene)
{
    int closed = 0;
    BallMachineRewardDialog* scene = push(granted(dataPet(3, "42")), [&] { ++closed; });
    ASSERT_NE(scene, nullptr);
    // The options came with an empty reward list; the dialog has filled it from the primary
    // reward.
    EXPECT_EQ(scene->currentOptions().rewards.size(), 1u);
    // A granted pet was not drawn, so there are no buttons to draw again or to close in the
    // footer.
    EXPECT_EQ(scene->getFooter()->getChildrenCount(), 0u);
    ASSERT_TRUE(stepUntil([&] { return scene->isRevealStarted(); }));
    EXPECT_FALSE(scene->getFooter()->isVisible());
    EXPECT_TRUE(scene->getSpotlight()->isVisible());
    ASSERT_NE(scene->getContinueButton(), nullptr);
    // There is one spotlight and no grid behind it, so continue means close here.
    scene->getContinueButton()->activate();
    EXPECT_TRUE(scene->isClosing());
    harness.advance(0.3f);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(harness.director()->getRunningScene(), host);
}

TEST_F(RevealSequence, DismissRunsOnceAndReportsAfterThePop)
{
    int closed = 0;
    cocos2d::Scene* runningAtClose = nullptr;
    BallMachineRewardDialog* scene = push(singleDraw(dataPet(2)), [&] {
        ++closed;
        // Records which scene runs at the moment of the callback, which fixes the order of
        // callback and scene change.
        runningAtClose = harness.director()->getRunningScene();
    });
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(stepUntil([&] { return scene->isRevealStarted(); }));
    // The pop releases the director's hold on the scene, and the test goes on using the pointer
    // after that.
    scene->retain();
    scene->dismiss();
    // A second call during the fade must not add another pop or another callback.
    scene->dismiss();
    EXPECT_FALSE(scene->isScheduled(BallMachineRewardDialog::kPrepareRigsKey));
    harness.advance(0.1f);
    EXPECT_EQ(closed, 0) << "the fade of 0.16 s comes first";
    // Now 0.2 s have passed, which is beyond the 0.16 s of the fade.
    harness.advance(0.1f);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(runningAtClose, scene) << "the pop takes effect on the next frame";
    harness.advance(0.5f);
    // A call after the scene has gone must do nothing; another pop would take the host off the
    // stack.
    scene->dismiss();
    harness.advance(0.5f);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(harness.director()->getRunningScene(), host);
    EXPECT_FALSE(scene->isRunning());
    scene->release();
}

TEST_F(RevealSequence, EscapeClosesExceptDuringADrawAgainWait)
{
    BallMachineRewardDialog::SpinDeliver deliver;
    // The spin callback keeps the deliver function, so the wait lasts until the test answers it.
    BallMachineRewardDialog* scene =
        push(singleDraw(dataPet(0)), {}, [&](BallMachineRewardDialog::SpinDeliver d) { deliver = std::move(d); });
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(stepUntil([&] { return scene->isRevealStarted(); }));
    // The storage has room in a single draw's options, so the spin begins without a confirmation.
    scene->onDrawAgainClicked();
    ASSERT_TRUE(scene->isSpinWaiting());
    // The back key is swallowed while a draw is under way: leaving then would lose the place where
    // its result is shown.
    harness.keyTap(cocos2d::EventKeyboard::KeyCode::KEY_BACK);
    harness.advance(0.3f);
    EXPECT_FALSE(scene->isClosing());
    EXPECT_EQ(harness.director()->getRunningScene(), scene);
    // A failed delivery ends the wait and leaves the reveal open, after which escape works again.
    deliver(false, RewardDialogOptions(), "Hết lượt");
    harness.keyTap(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE);
    EXPECT_TRUE(scene->isClosing());
    harness.advance(0.3f);
    EXPECT_EQ(harness.director()->getRunningScene(), host);
}

TEST_F(RevealSequence, AnInvalidRevealModeMakesNoScene)
{
    cocos2d::testing::LogCapture log;
    RewardDialogOptions options = singleDraw(dataPet(0));
    // The modes in use are 0 for a single draw, 1 for ten and 2 for a granted pet; 3 is the first
    // value beyond them.
    options.revealMode = 3;
    EXPECT_EQ(BallMachineRewardDialog::createScene(options), nullptr);
    EXPECT_TRUE(log.contains("reveal mode 3"));
}

TEST_F(RevealSequence, ADefaultOptionsRecordShowsAnEmptyPetWithoutRigOrQuote)
{
    BallMachineRewardDialog* scene = push(RewardDialogOptions());
    ASSERT_NE(scene, nullptr);
    // The entrance runs even though the pet has neither a rig nor an icon.
    ASSERT_TRUE(stepUntil([&] { return scene->isRevealStarted(); }));
    // An empty rig path counts as a failure and does not stay pending.
    EXPECT_EQ(scene->rigStateAt(0), RigState::Failed);
    EXPECT_EQ(scene->getSingleContent()->getChildByName("reward-pet-fallback"), nullptr) << "/assets/icons/.bin";
    EXPECT_EQ(scene->getSingleContent()->getChildByName("reward-quote-card"), nullptr);
}

TEST_F(RevealSequence, TheContentFitsTheSafeArea)
{
    // The frame is 660 high. Insets of 40 and 20 leave 600, and 600 over 720 is the expected
    // scale.
    const struct {
        float top, bottom;
        float scale;
    } cases[] = {{0, 0, 660.0f / 720.0f}, {40, 20, 600.0f / 720.0f}};
    for (const auto& c : cases) {
        harness.setSafeAreaInsets(0, 0, c.top, c.bottom);
        // The layout is complete when the scene is created, so it is measured without a push or a
        // frame.
        BallMachineRewardDialog* scene = BallMachineRewardDialog::createScene(singleDraw(dataPet(0)));
        ASSERT_NE(scene, nullptr);
        EXPECT_FLOAT_EQ(scene->getContentScale(), c.scale);
        EXPECT_NEAR(scene->getDesignSize().height, 720.0f, 0.01f);
        // The width grows as the scale shrinks: 1200 over 600/720 is 1440 design units.
        EXPECT_NEAR(scene->getDesignSize().width, 1200.0f / c.scale, 0.01f);
        // The root stands in the middle of the safe area and not of the frame: for the second case
        // 20 + 600 / 2 = 320.
        EXPECT_NEAR(scene->getRoot()->getPositionY(), c.bottom + (660 - c.top - c.bottom) / 2, 0.01f);
        EXPECT_FLOAT_EQ(scene->getRoot()->getScale(), c.scale * 0.9f) << "a single draw stands a little smaller";
    }
    harness.setSafeAreaInsets(0, 0, 0, 0);
}

TEST_F(RevealSequence, AContinueTapMovesTheNextRigOutOfTheCache)
{
    BallMachineRewardDialog* scene = push(tenDraw({2, 5, 7}));
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(stepUntil([&] { return scene->isRevealStarted(); }));
    // The pointer is kept to compare identity below, which shows that the rig is moved and not
    // built again.
    cocos2d::Node* cached = scene->getRigCache()->getChildByName("prepared-reward-rig-5");
    ASSERT_NE(cached, nullptr);
    scene->onSpotlightContinue();
    // The limit of 3 frames matters: the rig was ready, so the step may not wait for a build.
    ASSERT_TRUE(stepUntil([&] { return scene->getSpotlightCursor() == 1; }, 3));
    EXPECT_EQ(scene->getSpotlight()->getChildByName("spotlight_pet_rig"), cached) << "the same rig, not a new one";
    EXPECT_EQ(scene->getRigCache()->getChildByName("prepared-reward-rig-5"), nullptr);
    EXPECT_EQ(scene->getNameLabel()->getString(), dataPet(5).name);
    // With the cursor on pet 5 the window reaches pet 7, whose rig is built next.
    ASSERT_TRUE(stepUntil([&] { return scene->rigStateAt(7) == RigState::Ready; }, 3));
    EXPECT_NE(scene->getRigCache()->getChildByName("prepared-reward-rig-7"), nullptr);
    scene->dismiss();
    // Checked without stepping a frame: dismiss empties the cache itself and does not leave it to
    // the end of the fade.
    EXPECT_EQ(scene->getRigCache()->getChildrenCount(), 0u) << "a prepared rig goes with the closing scene";
}

} // namespace
} // namespace revealtest
