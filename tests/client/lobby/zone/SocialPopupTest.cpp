// The social popup: where it opens, what keeps it shut, what closes it, and the entries' gates.
#include "../../ui/UiFixture.h"

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "core/ServerCatalogStorage.h"
#include "lobby/zone/SocialPopup.h"
#include "ui/GameNotification.h"
#include "ui/UILayout.h"
#include "ui/ViewportLayout.h"

namespace zonetest {
namespace {

using namespace qarn::lobby::zone;
using qarn::server::ServerCatalogStorage;

// Stands in for the HUD: tests set what it answers, and it records what the popup asks of it.
// Assigning a fresh FakeHud resets the answers and counters but keeps the object in place, so a
// popup made earlier goes on using it.
class FakeHud : public SocialPopupHost {
public:
    bool blocked = false;
    // While this is null the popup falls back to a place at the top of the view.
    cocos2d::Node* icon = nullptr;
    int32_t level = 5;
    // The items last passed in for badges, kept just for comparison; the fake does not own them.
    cocos2d::MenuItem* badgedFriends = nullptr;
    cocos2d::MenuItem* badgedMail = nullptr;
    // Goes up when the popup gives its badges back, which the tests expect on closing.
    int detached = 0;
    int friendsOpened = 0;
    int mailOpened = 0;
    int clicks = 0;

    bool blockingDialogOpen() const override { return blocked; }
    cocos2d::Node* socialIcon() const override { return icon; }
    int32_t characterLevel() const override { return level; }
    void attachEntryBadges(cocos2d::MenuItem* friends, cocos2d::MenuItem* mail) override
    {
        badgedFriends = friends;
        badgedMail = mail;
    }
    void detachEntryBadges() override { ++detached; }
    void openFriends() override { ++friendsOpened; }
    void openMail() override { ++mailOpened; }
    void playClick() override { ++clicks; }
};

// Gives each test a closed popup over a fake HUD, with the catalogue storage pointed at the test's
// own data root.
class SocialPopupTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The storage is one instance shared by the whole process, so TearDown has to point it
        // back at the asset manager or later tests would read this folder.
        ServerCatalogStorage::instance().setDataRoot(dataRoot);
        popup = std::make_unique<SocialPopup>(scene, hud);
    }
    void TearDown() override
    {
        // The popup works on the scene, so it goes before the base class tears down.
        popup.reset();
        ServerCatalogStorage::instance().setDataRootSource(qarn::core::DataRootSource::assetManager());
        UiTest::TearDown();
    }

    // Returns an empty string when there is no toast, which the gate table below uses to mean "no
    // message".
    std::string toastText() const
    {
        cocos2d::Node* toast = scene->getChildByName(qarn::ui::GameNotification::kNodeName);
        if (!toast)
            return {};
        for (cocos2d::Node* child : toast->getChildren())
            if (auto* label = dynamic_cast<cocos2d::Label*>(child))
                return label->getString();
        return {};
    }

    // features is the inside of a JSON array, without its brackets. The ASSERT leaves just this
    // helper when saving fails; the calling test carries on.
    void saveCatalogue(const std::string& features)
    {
        qarn::server::ServerCatalogCache catalog;
        catalog.schemaVersion = 3;
        // Version and hash are the same on every call, so the tests depend on a later save
        // replacing the features of an earlier one.
        catalog.catalogVersion = 7;
        catalog.hash = "h-7";
        catalog.serverBaseUrl = "https://game.example";
        catalog.catalogJson = R"({"features":[)" + features + "]}";
        ASSERT_TRUE(ServerCatalogStorage::instance().save(catalog));
    }

    // Declared before popup, so it outlives it when the members are destroyed.
    FakeHud hud;
    std::unique_ptr<SocialPopup> popup;
};

TEST_F(SocialPopupTest, OpensUnderTheSocialIconWithBothEntries)
{
    // A plain node is anchored at its lower left corner, so this icon covers 300..380 by 500..580
    // and its centre is (340, 540). The expected popup position is worked out from that centre.
    hud.icon = cocos2d::Node::create();
    hud.icon->setContentSize(cocos2d::Size(80, 80));
    hud.icon->setPosition(300, 500);
    scene->addChild(hud.icon);

    popup->toggle();
    ASSERT_TRUE(popup->isOpen());
    EXPECT_EQ(popup->popup()->getParent(), scene);
    EXPECT_EQ(popup->popup()->getLocalZOrder(), SocialPopup::kPopupZ);
    EXPECT_EQ(popup->popup()->getPosition(), cocos2d::Vec2(340 - 22, 540 - 31 - 48));
    EXPECT_EQ(popup->blocker()->getLocalZOrder(), SocialPopup::kBlockerZ);
    EXPECT_EQ(popup->blocker()->getContentSize(), qarn::ui::currentViewport().visible.size);
    ASSERT_NE(popup->friendsItem(), nullptr);
    ASSERT_NE(popup->mailItem(), nullptr);
    EXPECT_EQ(hud.badgedFriends, popup->friendsItem());
    EXPECT_EQ(hud.badgedMail, popup->mailItem());
    EXPECT_FLOAT_EQ(popup->mailItem()->getBoundingBox().size.width, 84);
    EXPECT_EQ(popup->friendsItem()->getPosition(), cocos2d::Vec2(-48, 0));
    EXPECT_EQ(popup->mailItem()->getPosition(), cocos2d::Vec2(48, 0));
    // By 0.3 s the opening animation must have ended at full size and opacity.
    harness.advance(0.3f);
    EXPECT_FLOAT_EQ(popup->popup()->getScale(), 1.0f);
    EXPECT_EQ(popup->popup()->getOpacity(), 255);

    // The launcher again closes it; the popup shrinks away.
    cocos2d::Node* shown = popup->popup();
    popup->toggle();
    EXPECT_FALSE(popup->isOpen());
    EXPECT_EQ(popup->blocker(), nullptr);
    EXPECT_EQ(hud.detached, 1);
    harness.advance(0.2f);
    // getIndex compares pointers without following them, so the check works even if the node is
    // already gone.
    EXPECT_EQ(scene->getChildren().getIndex(shown), -1);
}

TEST_F(SocialPopupTest, StaysShutOverDialogsAndClosesOnATapOutside)
{
    hud.blocked = true;
    popup->toggle();
    EXPECT_FALSE(popup->isOpen());
    EXPECT_EQ(popup->popup(), nullptr);

    // The refused attempt must leave nothing behind: the same popup opens as soon as the dialog is
    // gone.
    hud.blocked = false;
    popup->toggle();
    ASSERT_TRUE(popup->isOpen());
    // Without an icon it hangs from the top middle of the view.
    const cocos2d::Rect view = qarn::ui::currentViewport().visible;
    EXPECT_EQ(popup->popup()->getPosition(), cocos2d::Vec2(view.getMidX() - 22, view.getMaxY() - 106 - 79));
    harness.step();
    // The lower left corner is far from the popup, so this tap can only reach the blocker.
    harness.tap(cocos2d::Vec2(view.getMinX() + 20, view.getMinY() + 20));
    EXPECT_FALSE(popup->isOpen());
    EXPECT_EQ(hud.friendsOpened + hud.mailOpened, 0);
}

TEST_F(SocialPopupTest, EntriesFollowTheirFeatureGates)
{
    struct Case {
        const char* name;
        std::string catalogue; // empty: none stored
        // Chooses the mail entry and its counter when true, the friends entry otherwise.
        bool mail;
        int level;
        const char* toast;
        int opened;
    };
    // The order matters: an empty catalogue means nothing is saved, not that storage is cleared,
    // so the two rows without one must come first. They show that mail opens without a catalogue
    // while friends stays shut. Later rows show that a feature's own message replaces the standard
    // level text, and that a disabled feature stays shut even at level 50.
    const Case cases[] = {
        {"friends without a catalogue", "", false, 5, "Tính năng đang hoàn thiện.", 0},
        {"mail without a catalogue", "", true, 5, "", 1},
        {"mail below its level, no message",
         R"({"legacyFunctionId":1,"key":"mail","unlockLevel":9,"implemented":true,"enabled":true})", true, 5,
         "Cấp 9 mở Thư.", 0},
        {"friends below its level with a message",
         R"({"legacyFunctionId":2,"key":"friends","message":"Đạt cấp 12 nhé","unlockLevel":12,)"
         R"("implemented":true,"enabled":true})",
         false, 5, "Đạt cấp 12 nhé", 0},
        {"friends below its level, no message",
         R"({"legacyFunctionId":2,"key":"friends","unlockLevel":12,"implemented":true,"enabled":true})", false, 5,
         "Cấp 12 mở Bạn bè.", 0},
        {"friends open", R"({"legacyFunctionId":2,"key":"friends","unlockLevel":3,"implemented":true,"enabled":true})",
         false, 5, "", 1},
        {"mail switched off",
         R"({"legacyFunctionId":1,"key":"mail","unlockLevel":1,"implemented":true,"enabled":false})", true, 50,
         "Tính năng đang hoàn thiện.", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.catalogue.empty())
            saveCatalogue(c.catalogue);
        hud = FakeHud();
        hud.level = c.level;
        // Clears the toast of the previous row, which would otherwise be read by a row that
        // expects none.
        qarn::ui::GameNotification::dismiss(scene);
        popup->toggle();
        ASSERT_TRUE(popup->isOpen());
        if (c.mail)
            popup->chooseMail();
        else
            popup->chooseFriends();
        // Choosing an entry closes the popup and clicks once, whether or not its gate lets the
        // player through.
        EXPECT_FALSE(popup->isOpen());
        EXPECT_EQ(hud.clicks, 1);
        EXPECT_EQ(toastText(), c.toast);
        EXPECT_EQ(c.mail ? hud.mailOpened : hud.friendsOpened, c.opened);
    }
}

} // namespace
} // namespace zonetest
