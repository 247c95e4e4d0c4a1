// The quest board and the alchemy dialog drawn offscreen from the development content, compared at
// half size with reference images that were checked by eye.
#include "QuestAlchemyFixture.h"

#include "2d/CCLayer.h"
#include "ReferenceImage.h"
#include "TestPaths.h"
#include "lobby/dialogs/AlchemyDialog.h"
#include "lobby/dialogs/QuestDialog.h"
#include "testing/OffscreenGL.h"

namespace qarn {
namespace {

// Adds what drawing needs to the shared fixture: a GL context that renders offscreen and an opaque
// backdrop behind the dialogs. Both tests put a dialog into the scene, bring it to a settled state
// and compare one frame with its reference image.
class QuestAlchemyScreenshot : public dialogtest::QuestAlchemyTest {
protected:
    void SetUp() override
    {
        QuestAlchemyTest::SetUp();
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so no frame is drawn without
        // a context.
        if (!cocos2d::testing::ensureOffscreenGLContext(64, 64, &error))
            GTEST_FAIL() << "no GL context: " << error;
        // The lobby would be behind.
        scene->addChild(cocos2d::LayerColor::create(cocos2d::Color4B(40, 110, 80, 255)), -1);
    }

    static std::string reference(const char* name)
    {
        return test::sourceDir() + "/tests/client/lobby/dialogs/" + name + "-reference.png";
    }
};

// Fills one entry with exactly one reward. The icon paths are fixed, so the cards differ only by
// what the arguments say.
network::QuestEntry quest(const char* key, const char* kind, const char* status, const char* name, const char* action,
                          int64_t progress, int64_t target, const char* rewardType, int64_t quantity)
{
    network::QuestEntry q;
    q.key = key;
    q.kind = kind;
    q.status = status;
    q.name = name;
    q.description = std::string("Hoàn thành: ") + name + ".";
    q.iconPath = "/assets/icons/3004.bin";
    q.action = action;
    q.progress = progress;
    q.target = target;
    network::QuestReward reward;
    reward.rewardType = rewardType;
    reward.quantity = quantity;
    reward.iconPath = "/assets/icons/1012.bin";
    q.rewards.push_back(reward);
    return q;
}

TEST_F(QuestAlchemyScreenshot, TheQuestBoardWithAReadyQuestFirst)
{
    quest::QuestDialog* dialog = quest::QuestDialog::create(nullptr);
    ASSERT_NE(dialog, nullptr);
    scene->addChild(dialog, 117);
    dialog->present([] {});
    harness.advance(0.5f);
    network::QuestState state;
    state.businessDate = "2026-12-16";
    // The ready quest stands second here and has to be drawn first. The "once" quest belongs to
    // the other tab, so the picture must not show it.
    state.quests = {quest("alchemy", "daily", "waiting", "Luyện kim", "Alchemy", 1, 2, "Diamond", 10),
                    quest("check-in", "daily", "ready", "Điểm danh", "", 1, 1, "Coin", 3000),
                    quest("adventure", "daily", "waiting", "Phiêu lưu", "", 0, 3, "Item", 1),
                    quest("level", "once", "waiting", "Cấp 10", "", 3, 10, "Coin", 5000)};
    dialog->applyState(state);
    harness.step();
    rendertest::expectFrameMatchesReference(scene, reference("quest"), test::binaryDir() + "/quest-actual.png", true);
    dialog->removeFromParent();
}

TEST_F(QuestAlchemyScreenshot, TheAlchemyDialogOnAFreshCharacter)
{
    // The dialog is created for the account of the current session, so a character has to be
    // logged in first.
    enter();
    alchemy::AlchemyDialog* dialog = alchemy::AlchemyDialog::create(api().session().accountId, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    scene->addChild(dialog, 118);
    // Waits until the dialog is both loaded and idle; a frame taken earlier could show it half
    // filled and fail the comparison.
    ASSERT_TRUE(pump([&] { return dialog->isLoaded() && !dialog->isBusy(); }));
    harness.step();
    rendertest::expectFrameMatchesReference(scene, reference("alchemy"), test::binaryDir() + "/alchemy-actual.png",
                                            true);
    dialog->dismiss();
}

} // namespace
} // namespace qarn
