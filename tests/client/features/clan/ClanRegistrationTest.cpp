// The lobby's clan entry as the feature registers it: the list hosted under "clan", named as the
// lobby's guards expect, telling the lobby once that it closed when apply moves on to the home
// screen, which stands on the lobby itself.
#include "ClanFixture.h"

#include "features/clan/ClanDialog.h"
#include "features/clan/ClanListDialog.h"
#include "lobby/FeatureDialogRegistry.h"

namespace qarn::features {
void registerClan();
}

namespace qarn::clan {
namespace {

class ClanRegistration : public clantest::ClanTest {
protected:
    void TearDown() override
    {
        auto& registry = lobby::FeatureDialogRegistry::instance();
        registry.unregister(lobby::feature::kClan);
        registry.unregister(lobby::feature::kLeaderboard);
        ClanTest::TearDown();
    }
};

TEST_F(ClanRegistration, TheListIsHostedUnderItsKey)
{
    features::registerClan();
    ASSERT_TRUE(lobby::FeatureDialogRegistry::instance().hasDialog("clan"));
    const network::CharacterProfile profile;
    lobby::FeatureDialog* hosted =
        lobby::FeatureDialogRegistry::instance().createDialog("clan", lobby::FeatureDialogContext{profile});
    ASSERT_NE(hosted, nullptr);
    cocos2d::Node* node = keep(hosted->dialogNode());
    auto* list = dynamic_cast<ClanListDialog*>(node);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(node->getName(), "clan-list-dialog");
    EXPECT_EQ(list->items().size(), 8u);
    scene->addChild(node, 118);
    int closed = 0;
    lobby::FeatureDialogOpening opening;
    opening.onClosed = [&closed, node](const network::CharacterProfile* handedBack) {
        EXPECT_EQ(handedBack, nullptr);
        ++closed;
        node->removeFromParent();
    };
    hosted->present(opening);
    settle();
    EXPECT_EQ(node->getParent(), scene);
    tapNode(find(listRow(list->list(), "clan-list-item-3"), "clan-list-apply"));
    settle();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(node->getParent(), nullptr);
    auto* clan = dynamic_cast<ClanDialog*>(scene->getChildByName(ClanDialog::kNodeName));
    ASSERT_NE(clan, nullptr);
    EXPECT_EQ(clan->getLocalZOrder(), 118);
    EXPECT_EQ(clan->viewData().clanId, 3);
    EXPECT_EQ(clan->viewData().emblemIconId, 603);
    // The home screen's back key leads to the lobby, not to the list.
    backKey();
    settle();
    EXPECT_EQ(scene->getChildByName(ClanDialog::kNodeName), nullptr);
    EXPECT_EQ(scene->getChildByName(ClanListDialog::kNodeName), nullptr);
    EXPECT_EQ(closed, 1);
}

} // namespace
} // namespace qarn::clan
