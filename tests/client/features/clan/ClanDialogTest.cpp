// The clan home screen on the stepped clock: its header and roster, the announcement's two-line
// cut, the feature tiles (taps, drags, debounce, one overlay at a time) and the back key's order.
#include "ClanFixture.h"

#include "2d/CCDrawNode.h"

#include "features/clan/ClanDialog.h"
#include "features/clan/ClanTechnologyDialog.h"
#include "features/shop/ShopDialog.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/UIButton.h"

namespace qarn::clan {
namespace {

// Dialogs opened here go through shown(), which keeps them past their own removal. That is why a
// test may still read getParent() on a home screen that has closed.
class ClanHome : public clantest::ClanTest {
protected:
    // A null from create() is reported by shown() and handed on as null, so a test asserts the
    // result before using it. The z of 118 is also what the clan list test expects of a home
    // screen opened by its apply button.
    ClanDialog* open(const ClanViewData& data) { return shown(ClanDialog::create(data), 118); }
    // Tiles are found by node name, the prefix plus a short key: "tech" looks up
    // "clan-feature-tech".
    cocos2d::Node* tile(ClanDialog* dialog, const char* key) { return child(dialog, std::string("clan-feature-") + key); }
};

// Mixes values below their range with ordinary ones. The ordinary ones must come through
// unchanged, so the clamping can't pass by flattening every number.
TEST_F(ClanHome, HeaderAndFooterShowTheDataClamped)
{
    ClanViewData data = ClanDialog::previewData();
    data.clanName = "Long Vân";
    data.clanId = 77;
    // Only the count is raised to 0 and the capacity beside it is left alone, so -3 of 30 reads
    // "0/30".
    data.memberCount = -3;
    data.memberCapacity = 30;
    // Levels have a floor of 1, not 0, so this shows as "Lv.1".
    data.clanLevel = 0;
    data.clanFund = -10;
    data.todayContribution = 420;
    // The avatar node must exist for this id too. Which picture it carries is not checked.
    data.emblemIconId = 999;
    ClanDialog* dialog = open(data);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(labelOf(dialog, "clan-name"), "Long Vân");
    EXPECT_EQ(labelOf(dialog, "clan-id"), "ID Gia tộc: 77");
    EXPECT_EQ(labelOf(dialog, "clan-member-count"), "Thành viên: 0/30");
    EXPECT_EQ(labelOf(dialog, "clan-level"), "Cấp Gia tộc: Lv.1");
    // Title and number are separate labels, the number's name ending in "-value", so each is
    // compared alone.
    EXPECT_EQ(labelOf(dialog, "clan-account-balance"), "Tài khoản Gia tộc:");
    EXPECT_EQ(labelOf(dialog, "clan-account-balance-value"), "0");
    EXPECT_EQ(labelOf(dialog, "clan-personal-contribution-value"), "420");
    // The value stands 6 points after its title's end.
    auto* title = dynamic_cast<cocos2d::Label*>(child(dialog, "clan-personal-contribution"));
    auto* value = child(dialog, "clan-personal-contribution-value");
    ASSERT_TRUE(title && value);
    // The sum is the title's start at 210, the gap of 6 and the title's drawn width.
    // getContentSize() ignores the node's own scale, hence the factor: a title 150 wide at scale
    // 0.8 puts the value at 216 + 120 = 336.
    EXPECT_NEAR(value->getPositionX(), 216 + title->getContentSize().width * title->getScaleX(), 0.01);
    EXPECT_NE(child(dialog, "clan-avatar"), nullptr);
    EXPECT_EQ(child(dialog, "clan-panel")->getContentSize(), cocos2d::Size(1080, 680));
}

// Rows are 94 points apart. Eight need 8 * 94 = 752, with the first at 752 - 94 = 658 and the last
// at 0. With no members the inner container keeps the view's height of 410.
TEST_F(ClanHome, RosterGeometryAndTexts)
{
    struct Case {
        const char* name;
        size_t members;
        float innerHeight;
    } cases[] = {{"no members", 0, 410}, {"eight members", 8, 752}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClanViewData data = ClanDialog::previewData();
        // Resizing sets the sample roster to the case's length before the dialog is built from it.
        data.members.resize(c.members);
        ClanDialog* dialog = open(data);
        ASSERT_NE(dialog, nullptr);
        cocos2d::ui::ScrollView* roster = dialog->membersList();
        EXPECT_EQ(roster->getInnerContainerSize(), cocos2d::Size(574, c.innerHeight));
        EXPECT_EQ(static_cast<size_t>(roster->getChildrenCount()), c.members);
        // Rows are looked up only when there are some, since listRow() gives null for a missing
        // name and the position reads would dereference it.
        if (c.members) {
            cocos2d::Node* first = listRow(roster, "clan-member-1");
            ASSERT_NE(first, nullptr);
            EXPECT_FLOAT_EQ(first->getPositionY(), 658);
            EXPECT_FLOAT_EQ(listRow(roster, "clan-member-8")->getPositionY(), 0);
            // Members 1, 2 and 4 of the sample between them cover the three role titles.
            EXPECT_EQ(labelOf(first, "clan-member-role"), "Tộc trưởng");
            EXPECT_EQ(labelOf(listRow(roster, "clan-member-2"), "clan-member-role"), "Trưởng lão");
            EXPECT_EQ(labelOf(listRow(roster, "clan-member-4"), "clan-member-role"), "Thành viên");
            EXPECT_EQ(labelOf(first, "clan-member-status"), "Online");
            EXPECT_EQ(labelOf(first, "clan-member-level"), "Lv.82");
            EXPECT_EQ(labelOf(first, "clan-member-contribution"), "Hiến: 1860");
            // An offline member shows the hours since the last visit in place of the plain
            // "Online" of the first row.
            EXPECT_EQ(labelOf(listRow(roster, "clan-member-8"), "clan-member-status"), "3 giờ trước Online");
            // At the top of the list.
            EXPECT_FLOAT_EQ(roster->getInnerContainerPosition().y, 410 - c.innerHeight);
        }
        // Each case builds its own dialog, so the last one leaves the scene before the next opens.
        dialog->removeFromParent();
    }
}

TEST_F(ClanHome, RosterBackingIsTwoSolidRoundedPolygons)
{
    // The backing is built by a static call, with no dialog open. Its size is 16 points more each
    // way than the roster's 574 by 410.
    cocos2d::DrawNode* backing = ClanDialog::checkInBacking(cocos2d::Size(590, 426));
    ASSERT_NE(backing, nullptr);
    EXPECT_EQ(backing->getContentSize(), cocos2d::Size(590, 426));
    EXPECT_FLOAT_EQ(backing->getLineWidth(), 2.f);
    // Two fans of 32 points (8 on each corner's arc): 30 triangles each.
    EXPECT_EQ(backing->getVertexCount(), 2u * 3u * 30u);
    ClanDialog* dialog = open(ClanDialog::previewData());
    ASSERT_NE(dialog, nullptr);
    // The second half looks up the backing inside an open dialog, because its position is set
    // there and not by checkInBacking().
    cocos2d::Node* placed = child(dialog, "clan-members-brown-backing");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->getPosition(), cocos2d::Vec2(26, 108));
}

// Builds one row directly, outside a roster, so that bad values and missing images can be tried
// without going through a whole dialog.
TEST_F(ClanHome, MemberRowClampsAndNeedsItsImages)
{
    ClanMemberItemData member;
    member.memberId = 42;
    // The hours are shown only for an offline member, so the clamp of -3 to 0 could not be seen
    // with this flag true.
    member.online = false;
    member.offlineHours = -3;
    member.memberLevel = -2;
    member.contribution = -9;
    // A role number without a title of its own falls back to the plain member title.
    member.role = 7;
    ClanDialog* dialog = open(ClanDialog::previewData());
    ASSERT_NE(dialog, nullptr);
    // The loader holds a bare pointer to the dialog and loads through it, so the dialog has to
    // outlive the calls that use the loader.
    const ClanSpriteLoader loader = [dialog](const std::string& path) { return dialog->image(path); };
    cocos2d::Node* row = createClanMemberItem(member, loader);
    ASSERT_NE(row, nullptr);
    // The row's name comes from the member's id, not from its place in the list.
    EXPECT_EQ(row->getName(), "clan-member-42");
    EXPECT_EQ(labelOf(row, "clan-member-status"), "0 giờ trước Online");
    EXPECT_EQ(labelOf(row, "clan-member-level"), "Lv.1");
    EXPECT_EQ(labelOf(row, "clan-member-contribution"), "Hiến: 0");
    EXPECT_EQ(labelOf(row, "clan-member-role"), "Thành viên");
    // A missing loader is answered with null, so a caller has to check the row before adding it.
    EXPECT_EQ(createClanMemberItem(member, nullptr), nullptr);
    // A loader that has no backing gives no row.
    EXPECT_EQ(createClanMemberItem(member, [](const std::string&) -> cocos2d::Sprite* { return nullptr; }), nullptr);
}

// The expected text is built with announcementText(), the dialog's own cleaning. This test is
// about the prefix and the cut, not about which characters the cleaning drops.
TEST_F(ClanHome, AnnouncementKeepsToTwoLines)
{
    struct Case {
        const char* name;
        std::string text;
        // True where the text is too long for two lines and has to end in an ellipsis.
        bool cut;
    } cases[] = {
        {"short", "Chào mừng", false},
        {"only blanks", " \t\n ", false},
        {"three lines", "WWWWWWWWWW ĐẠI HỘI GIA TỘC WWWWWWWWWW MỪNG THẮNG TRẬN WWWWWWWWWW", true},
    };
    ClanDialog* dialog = open(ClanDialog::previewData());
    ASSERT_NE(dialog, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cocos2d::Label* label = qarn::ui::createGameLabel("", 23);
        ASSERT_NE(label, nullptr);
        ClanDialog::setAnnouncement(label, c.text);
        const std::string shown = label->getString();
        const std::string cleaned = ClanDialog::announcementText(c.text);
        if (!c.cut) {
            // Text that fits is shown whole after its prefix, with no ellipsis. The blank text
            // takes this way too.
            EXPECT_EQ(shown, "Công cáo: " + cleaned);
            continue;
        }
        // Unconstrained, the cleaned text needs more than two lines at 505 points.
        cocos2d::Label* probe = qarn::ui::createGameLabel("Công cáo: " + cleaned, 23);
        // The height of 0 leaves the probe free to grow, while the width and line height are those
        // of the announcement. Its line count then tells how many lines the uncut text would take.
        probe->setDimensions(505, 0);
        probe->setLineBreakWithoutSpace(true);
        probe->setLineHeight(26);
        // Guards the case itself: if a change of font let the text fit in two lines, the checks
        // below would no longer be testing a cut.
        ASSERT_GT(probe->getStringNumLines(), 2);
        const std::string ellipsis = "\u2026";
        // The sizes are unsigned byte counts. A string shorter than the ellipsis would wrap round
        // in the subtraction and make substr() throw, so this has to be a fatal check.
        ASSERT_GT(shown.size(), ellipsis.size());
        EXPECT_EQ(shown.substr(shown.size() - ellipsis.size()), ellipsis);
        const std::string body = shown.substr(0, shown.size() - ellipsis.size());
        // rfind() with position 0 tries only the start of the string, which makes this a "begins
        // with" test: the shown body must be an unbroken beginning of the full text.
        EXPECT_EQ(("Công cáo: " + cleaned).rfind(body, 0), 0u) << shown;
        EXPECT_LE(label->getStringNumLines(), 2);
        // Two lines of 26 take 52 points, which fits in the box of 56.
        EXPECT_EQ(label->getDimensions().height, 56);
        EXPECT_EQ(label->getOverflow(), cocos2d::Label::Overflow::CLAMP);
    }
}

// Follows each tile to its screen and back. The overlays are children of the home dialog, so they
// are looked up there and not on the scene.
TEST_F(ClanHome, TilesOpenTheirScreens)
{
    ClanViewData data = ClanDialog::previewData();
    // This level and the fund of 777 are set to be found again in the technology screen's data,
    // which shows that the home screen hands its own values on.
    data.clanLevel = 14;
    data.clanFund = 777;
    ClanDialog* dialog = open(data);
    ASSERT_NE(dialog, nullptr);
    tapNode(tile(dialog, "tech"));
    auto* tech = dynamic_cast<ClanTechnologyDialog*>(dialog->getChildByName(ClanTechnologyDialog::kNodeName));
    ASSERT_NE(tech, nullptr);
    EXPECT_EQ(tech->getLocalZOrder(), 120);
    EXPECT_EQ(tech->viewData().clanLevel, 14);
    EXPECT_EQ(tech->viewData().clanFund, 777);
    EXPECT_TRUE(dialog->hasOpenOverlay());
    // With one overlay open the others stay shut.
    settle();
    // The index picks the feature: 0 technology, 1 shop, 2 beast, 3 and 4 a notice. These calls
    // come after the debounce has run out, so it is the open overlay that refuses them.
    dialog->openFeature(2);
    dialog->openBeastDialog();
    dialog->openFeature(1);
    EXPECT_EQ(dialog->getChildByName(ClanBeastDialog::kNodeName), nullptr);
    EXPECT_EQ(dialog->getChildByName(ClanDialog::kShopName), nullptr);
    tech->dismiss(nullptr);
    settle();
    // The overlay counts as open until its closing has run, so this is read after settling.
    EXPECT_FALSE(dialog->hasOpenOverlay());

    tapNode(tile(dialog, "beast"));
    EXPECT_NE(dialog->getChildByName(ClanBeastDialog::kNodeName), nullptr);
    dynamic_cast<ClanBeastDialog*>(dialog->getChildByName(ClanBeastDialog::kNodeName))->dismiss(nullptr);
    settle();

    tapNode(tile(dialog, "shop"));
    auto* shop = dynamic_cast<shop::ShopDialog*>(dialog->getChildByName(ClanDialog::kShopName));
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getLocalZOrder(), 120);
    EXPECT_EQ(shop->config().type, shop::ShopType::Guild);
    shop->dismiss();
    settle();
    EXPECT_EQ(dialog->getChildByName(ClanDialog::kShopName), nullptr);

    for (int index : {3, 4}) {
        settle();
        // The previous notice is cleared first. Otherwise the text left from index 3 would satisfy
        // the check for index 4.
        qarn::ui::GameNotification::dismiss(scene);
        dialog->openFeature(index);
        EXPECT_EQ(toastText(), "Tính năng đang hoàn thiện.") << index;
        EXPECT_FALSE(dialog->hasOpenOverlay());
    }
}

// The clan shop is built for the logged-in character: a copy of its committed profile.
TEST_F(ClanHome, TheClanShopIsTheSessionCharacters)
{
    // The character enters before the home screen opens, so that there is a session for the shop
    // to take its profile from.
    const qarn::network::CharacterProfile profile = enter();
    // Without this check two empty profiles would compare equal and the test would pass with
    // nobody logged in.
    ASSERT_GT(profile.accountId, 0);
    ClanDialog* dialog = open(ClanDialog::previewData());
    ASSERT_NE(dialog, nullptr);
    dialog->openFeature(1);
    auto* shop = dynamic_cast<shop::ShopDialog*>(dialog->getChildByName(ClanDialog::kShopName));
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->profile().accountId, profile.accountId);
    EXPECT_EQ(shop->profile().id, profile.id);
    EXPECT_EQ(shop->profile().name, profile.name);
    EXPECT_EQ(shop->config().type, shop::ShopType::Guild);
}

// Takes each overlay in turn as the open one and tries all the ways to open another, itself
// included.
TEST_F(ClanHome, EachOverlayKeepsTheTilesShut)
{
    // The order matters: a name's place here is the index openFeature() takes to open it.
    const char* const overlays[] = {ClanTechnologyDialog::kNodeName, ClanDialog::kShopName, ClanBeastDialog::kNodeName};
    for (int open = 0; open < 3; ++open) {
        SCOPED_TRACE(overlays[open]);
        // The loop variable hides the member function of the same name, so the call needs this->.
        ClanDialog* dialog = this->open(ClanDialog::previewData());
        ASSERT_NE(dialog, nullptr);
        dialog->openFeature(open);
        ASSERT_NE(dialog->getChildByName(overlays[open]), nullptr);
        settle();
        // Past the debounce, every tile and entry point stays shut while the overlay is there.
        for (int index : {0, 1, 2})
            dialog->openFeature(index);
        dialog->openBeastDialog();
        qarn::ui::GameNotification::dismiss(scene);
        // Index 3 would normally give a notice. The empty text shows that the open overlay holds
        // back notices as well as screens.
        dialog->openFeature(3);
        EXPECT_EQ(toastText(), "");
        for (int other = 0; other < 3; ++other)
            EXPECT_EQ(countNamed(dialog, overlays[other]), other == open ? 1 : 0) << overlays[other];
        // The overlay is a child of the dialog and leaves the scene with it.
        dialog->removeFromParent();
        settle();
    }
}

TEST_F(ClanHome, DragsAndQuickTapsOpenNothingMore)
{
    ClanDialog* dialog = open(ClanDialog::previewData());
    ASSERT_NE(dialog, nullptr);
    // A drag of more than 8 points that ends on the tile.
    dragFrom(tile(dialog, "tech"), cocos2d::Vec2(12, 0));
    EXPECT_FALSE(dialog->hasOpenOverlay());
    // The distance counts, not each axis: (5, 5) is about 7.07 points, under the limit of 8.
    dragFrom(tile(dialog, "beast"), cocos2d::Vec2(5, 5));
    EXPECT_TRUE(dialog->hasOpenOverlay()) << "a move within 8 points is a tap";
    dynamic_cast<ClanBeastDialog*>(dialog->getChildByName(ClanBeastDialog::kNodeName))->dismiss(nullptr);
    // The beast screen closes in 0.18 s; the next tap comes 0.25 s after the last accepted one.
    harness.advance(0.25f);
    // Makes sure the overlay is gone, so that the debounce alone can be what stops the next tap.
    ASSERT_FALSE(dialog->hasOpenOverlay());
    tapNode(tile(dialog, "tech"));
    EXPECT_FALSE(dialog->hasOpenOverlay()) << "within 0.3 s of the last accepted click";
    harness.advance(0.1f);
    // Now about 0.35 s after the accepted tap. The ignored tap in between must not have restarted
    // the wait, or this one would be refused too.
    tapNode(tile(dialog, "tech"));
    EXPECT_TRUE(dialog->hasOpenOverlay());
}

// The back key goes to the innermost open screen first. Each case ends with the home screen
// closed, in one press or in two.
TEST_F(ClanHome, BackKeyOrder)
{
    enum class Open { Nothing, Technology, Beast, Shop };
    struct Case {
        const char* name;
        Open open;
    } cases[] = {{"nothing open", Open::Nothing},
                 {"technology open", Open::Technology},
                 {"beast open", Open::Beast},
                 {"shop open", Open::Shop}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClanDialog* dialog = open(ClanDialog::previewData());
        ASSERT_NE(dialog, nullptr);
        if (c.open != Open::Nothing)
            dialog->openFeature(c.open == Open::Technology ? 0 : c.open == Open::Beast ? 2 : 1);
        settle();
        backKey();
        if (c.open == Open::Nothing) {
            // closing() turns true on the press itself, while the node stays on its parent until
            // the closing has run.
            EXPECT_TRUE(dialog->closing());
            settle();
            EXPECT_EQ(dialog->getParent(), nullptr);
            continue;
        }
        // The overlay closes, the home screen stays.
        EXPECT_FALSE(dialog->closing());
        // The shop is still a child while it closes, so it can be asked for its state. A second
        // press in that time must not fall through to the home screen.
        if (c.open == Open::Shop) {
            auto* shop = dynamic_cast<shop::ShopDialog*>(dialog->getChildByName(ClanDialog::kShopName));
            ASSERT_NE(shop, nullptr);
            EXPECT_TRUE(shop->closing());
            // Again while the shop is still closing: nothing more.
            backKey();
            EXPECT_FALSE(dialog->closing());
        }
        settle();
        EXPECT_FALSE(dialog->hasOpenOverlay());
        EXPECT_FALSE(dialog->closing());
        backKey();
        EXPECT_TRUE(dialog->closing());
        settle();
        EXPECT_EQ(dialog->getParent(), nullptr);
    }
}

TEST_F(ClanHome, CloseButtonClosesOnce)
{
    ClanDialog* dialog = open(ClanDialog::previewData());
    ASSERT_NE(dialog, nullptr);
    int closed = 0;
    // The first call starts the closing and its callback is the one kept. The tap and the second
    // call come while the dialog is closing, so the second callback is dropped and the count stays
    // at 1.
    dialog->dismiss([&] { ++closed; });
    tapNode(child(dialog, "clan-close"));
    dialog->dismiss([&] { ++closed; });
    settle();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(dialog->getParent(), nullptr);
}

} // namespace
} // namespace qarn::clan
