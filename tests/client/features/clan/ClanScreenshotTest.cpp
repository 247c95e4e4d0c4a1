// The clan screens on their built-in data, drawn offscreen from the development content and
// compared at half size with references checked by eye: the list, the home screen, the technology
// and beast screens over it, and the home screen with the clan shop open.
#include "ClanFixture.h"

#include "2d/CCLayer.h"
#include "ReferenceImage.h"
#include "features/clan/ClanDialog.h"
#include "features/clan/ClanListDialog.h"

namespace qarn::clan {
namespace {

class ClanScreenshot : public clantest::ClanTest {
protected:
    void SetUp() override
    {
        ClanTest::SetUp();
        // The lobby would be behind.
        scene->addChild(cocos2d::LayerColor::create(cocos2d::Color4B(40, 110, 80, 255)), -1);
    }
    void expectMatches(const std::string& reference, const std::vector<rendertest::LegibilityExcuse>& excuses = {})
    {
        rendertest::expectFrameMatchesReference(scene,
                                                qarn::test::sourceDir() + "/tests/client/features/clan/" + reference,
                                                qarn::test::binaryDir() + "/actual-" + reference, true, {}, excuses);
    }
    ClanDialog* home()
    {
        ClanDialog* dialog = ClanDialog::create(ClanDialog::previewFor(ClanListDialog::previewItems().front()));
        EXPECT_NE(dialog, nullptr);
        if (dialog) {
            dialog->show(scene, 118);
            settle();
        }
        return dialog;
    }
};

TEST_F(ClanScreenshot, TheList)
{
    ClanListDialog* dialog = ClanListDialog::create(ClanListDialog::previewItems());
    ASSERT_NE(dialog, nullptr);
    dialog->show(scene, 118);
    settle();
    expectMatches("clan-list-reference.png");
}

TEST_F(ClanScreenshot, EachScreenOfTheHome)
{
    // The design's own colours, each beside a dark text on one ground that no fill serves both ways.
    const std::vector<rendertest::LegibilityExcuse> status = {
        {"clan-member-status", rendertest::LegibilityKind::LowContrast,
         "the design's teal status on the light row its dark-brown name and role need"}};
    const std::vector<rendertest::LegibilityExcuse> bonus = {
        {"clan-beast-bonus", rendertest::LegibilityKind::LowContrast,
         "the design's gold bonus on the light card its dark-brown name and level need"}};
    struct Case {
        int feature; // -1: none
        const char* reference;
        std::vector<rendertest::LegibilityExcuse> excuses;
    } cases[] = {
        {-1, "clan-home-reference.png", status},
        {0, "clan-technology-reference.png", {}},
        {2, "clan-beast-reference.png", bonus},
        {1, "clan-shop-reference.png", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        ClanDialog* dialog = home();
        ASSERT_NE(dialog, nullptr);
        if (c.feature >= 0) {
            dialog->openFeature(c.feature);
            ASSERT_TRUE(dialog->hasOpenOverlay());
            // The shop builds its page a few cells per frame.
            settle(1.0f);
        }
        expectMatches(c.reference, c.excuses);
        dialog->removeFromParent();
        settle();
    }
}

} // namespace
} // namespace qarn::clan
