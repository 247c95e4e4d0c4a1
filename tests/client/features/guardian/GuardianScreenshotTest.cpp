// The guardian's screens drawn offscreen from the development content, each compared at half size
// with a reference image that was checked by eye.
#include "GuardianFixture.h"

#include "ReferenceImage.h"
#include "TestPaths.h"
#include "assets/BootstrapAssetManager.h"
#include "features/guardian/GuardianDialog.h"
#include "features/guardian/GuardianPersonalityCards.h"
#include "features/guardian/GuardianPersonalityDialog.h"
#include "ui/GameNotification.h"

namespace guardiantest {
namespace {

using qarn::guardian::GuardianDialog;
using qarn::guardian::GuardianPersonalityDialog;

// A test adds its node to the scene, advances past the opening animation and calls expectMatches
// last, because the whole scene is compared, not a single node.
class GuardianScreenshot : public GuardianTest {
protected:
    // The name gives both paths: "guardian-synced" is compared with guardian-synced-reference.png
    // in the source tree, and its own image goes by guardian-synced-actual.png in the build tree,
    // so a run leaves the references alone.
    void expectMatches(const std::string& name)
    {
        // A notification still on screen would become part of the compared frame. The step after
        // it passes zero seconds, so animations stay where the last advance left them.
        scene->removeChildByName(qarn::ui::GameNotification::kNodeName);
        harness.step(0.0f);
        rendertest::expectFrameMatchesReference(
            scene, qarn::test::sourceDir() + "/tests/client/features/guardian/" + name + "-reference.png",
            qarn::test::binaryDir() + "/" + name + "-actual.png", true);
    }
    // Gives null when the dialog cannot be created, so callers assert on the result before they
    // use it.
    GuardianDialog* open()
    {
        GuardianDialog* dialog = GuardianDialog::create({}, client.get(), [](int32_t) { return 1; });
        if (dialog) {
            dialog->show(scene, 118);
            advance(0.5f); // past the opening
        }
        return dialog;
    }
    static qarn::guardian::TextureLoader loader()
    {
        // The lambda captures nothing and asks for the manager on each call, so it does not depend
        // on the fixture's lifetime.
        return [](const std::string& path) {
            return qarn::assets::BootstrapAssetManager::instance().loadTextureByLogicalPath(path, "main", nullptr);
        };
    }
};

TEST_F(GuardianScreenshot, Synced)
{
    enterWithCharacter();
    setMaturity(8);
    // The dialog is opened only after the changed maturity has been refreshed into the client,
    // since it is created from that client.
    refreshProfile();
    ASSERT_NE(open(), nullptr);
    expectMatches("guardian-synced");
}

TEST_F(GuardianScreenshot, Unsynced)
{
    enterWithCharacter();
    GuardianDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    // Set up after the opening and right before upgradeOrb, so that this upgrade is the one
    // refused.
    refuseNextUpgradeAndRefresh();
    dialog->upgradeOrb(1);
    ASSERT_TRUE(settle());
    // Checked before the image, so a wrong state fails here by itself and not as a picture
    // difference.
    ASSERT_TRUE(dialog->isUnsynced());
    // The report lies over the dialog after the refusal; without it the image shows the unsynced
    // dialog itself.
    dialog->removeChildByName(GuardianDialog::kReportName);
    expectMatches("guardian-unsynced");
}

TEST_F(GuardianScreenshot, AtMaximum)
{
    enterWithCharacter();
    setMaturity(170);
    refreshProfile();
    ASSERT_NE(open(), nullptr);
    expectMatches("guardian-maximum");
}

TEST_F(GuardianScreenshot, PersonalityPreview)
{
    // No character is entered and connectServer is not called, so this is the panel as it looks
    // without server data.
    auto* panel = GuardianPersonalityDialog::create(loader(), {}, client.get());
    ASSERT_NE(panel, nullptr);
    scene->addChild(panel);
    panel->present();
    advance(0.5f);
    expectMatches("guardian-personality-preview");
}

TEST_F(GuardianScreenshot, PersonalityConnected)
{
    enterWithCharacter();
    setMaturity(40);
    auto* panel = GuardianPersonalityDialog::create(loader(), {}, client.get());
    ASSERT_NE(panel, nullptr);
    scene->addChild(panel);
    panel->connectServer(client->session().accountId, {});
    panel->present();
    // The exchange started by connectServer has to finish before the frame is taken; advancing the
    // animation alone would not ensure that.
    ASSERT_TRUE(settle());
    advance(0.5f);
    expectMatches("guardian-personality-connected");
}

TEST_F(GuardianScreenshot, AddCard)
{
    qarn::guardian::GuardianPersonalityAddDialog::Request request;
    request.starStonesHeld = 150; // short: red
    auto* card =
        qarn::guardian::GuardianPersonalityAddDialog::create(loader(), request, cocos2d::Vec2(600, 330), 1, {});
    ASSERT_NE(card, nullptr);
    scene->addChild(card);
    card->present();
    advance(0.5f);
    expectMatches("guardian-add-card");
}

TEST_F(GuardianScreenshot, BreakthroughCard)
{
    auto* card =
        qarn::guardian::GuardianPersonalityBreakthroughDialog::create(loader(), {}, cocos2d::Vec2(600, 330), 1, {});
    ASSERT_NE(card, nullptr);
    scene->addChild(card);
    card->present();
    advance(0.5f);
    expectMatches("guardian-breakthrough-card");
}

} // namespace
} // namespace guardiantest
