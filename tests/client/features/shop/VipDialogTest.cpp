// The VIP screen: its drawing operations, the level line and paging of the built-in tiers, and
// the refresh and gift claim against the stand-in (its "vip_" activities).
#include "ShopFixture.h"

#include <fstream>
#include <sstream>

#include "2d/CCDrawNode.h"
#include "2d/CCMenuItem.h"
#include "2d/CCProgressTimer.h"
#include "2d/CCSprite.h"
#include "TestPaths.h"
#include "features/shop/VipPrivilegeDialog.h"
#include "lobby/FeatureDialogRegistry.h"
#include "localization/LocalizedText.h"
#include "renderer/CCTexture2D.h"
#include "ui/ItemQuantityDialog.h"
#include "ui/UIRichText.h"

namespace shoptest {
namespace {

using qarn::vip::VipPrivilegeDialog;

// Every byte is 200, so the picture is one even tone and only its size matters to the tests. It is
// autoreleased: a caller that needs it after a stepped frame must retain it.
cocos2d::Texture2D* solidTexture(int width, int height)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(width * height * 4), 200);
    auto* texture = new cocos2d::Texture2D();
    texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()), cocos2d::Texture2D::PixelFormat::RGBA8888,
                          width, height, cocos2d::Size(static_cast<float>(width), static_cast<float>(height)));
    texture->autorelease();
    return texture;
}

// Adds two ways to open the VIP screen. Without a loader it is live and asks the server for its
// activities; with one it is a preview that shows built-in gifts. The helpers look nodes up by
// name at each use, because a refresh or a page change may rebuild the content and leave older
// pointers stale.
class VipTest : public ShopTest {
protected:
    // A dialog shown over the scene, its opening played.
    VipPrivilegeDialog* show(VipPrivilegeDialog* dialog)
    {
        // Null is handed on, so the caller's ASSERT_NE reports it.
        if (dialog == nullptr)
            return nullptr;
        dialog->show(scene, 300);
        advance(0.4f);
        return dialog;
    }
    VipPrivilegeDialog* showLive(const qarn::network::CharacterProfile& profile)
    {
        // An empty loader makes the dialog live, and opening it sends the first activities.state
        // request. Waiting for busy() to clear means callers start with the server's answer
        // already applied.
        VipPrivilegeDialog* dialog = show(VipPrivilegeDialog::create(profile, {}));
        EXPECT_TRUE(pump([&] { return dialog != nullptr && !dialog->busy(); }));
        harness.step(0.0f);
        return dialog;
    }
    // A preview whose loader answers every path with the same plain picture.
    VipPrivilegeDialog* showPreview(const qarn::network::CharacterProfile& profile)
    {
        cocos2d::Texture2D* picture = solidTexture(120, 20);
        // The loader captures a bare pointer and can be called in later frames, when the
        // autorelease pool would have freed the picture. The reference taken here is given back in
        // TearDown.
        picture->retain();
        _loaderTextures.push_back(picture);
        return show(VipPrivilegeDialog::create(profile, [picture](const std::string&) { return picture; }));
    }
    void TearDown() override
    {
        // The textures are released while the director still runs, as the base class ends it. The
        // base call must stay: it waits for open requests, clears faults and the session, and puts
        // the original transport back.
        for (cocos2d::Texture2D* t : _loaderTextures)
            t->release();
        _loaderTextures.clear();
        ShopTest::TearDown();
    }
    static std::string labelText(cocos2d::Node* root, const std::string& name)
    {
        auto* l = dynamic_cast<cocos2d::Label*>(find(root, name));
        return l != nullptr ? l->getString() : "<none>";
    }
    static float barPercent(VipPrivilegeDialog* dialog)
    {
        cocos2d::Node* holder = find(dialog, "vip-exp-bar");
        if (holder == nullptr)
            return -1.f;
        // The bar is recognised by its type among the holder's children. -1 cannot be a real
        // percentage, so a missing bar fails any comparison with one.
        for (cocos2d::Node* child : holder->getChildren()) {
            if (auto* bar = dynamic_cast<cocos2d::ProgressTimer*>(child))
                return bar->getPercentage();
        }
        return -1.f;
    }
    static cocos2d::MenuItemSprite* button(cocos2d::Node* root, const std::string& name)
    {
        // Gives null for a missing node and also for one of another type.
        return dynamic_cast<cocos2d::MenuItemSprite*>(find(root, name));
    }
    // As a menu's touch does: the item is held while its action may rebuild what holds it.
    static void tap(cocos2d::MenuItem* item)
    {
        // In a helper this only returns from tap, so the calling test goes on after the failure.
        ASSERT_NE(item, nullptr);
        item->retain();
        item->activate();
        item->release();
    }
    void setVip(int32_t level, int64_t recharged)
    {
        onServer([&](auto& tx, int64_t character) {
            tx.exec("UPDATE characters SET vip_level = ?2, recharged_diamonds = ?3 WHERE id = ?1", character, level,
                    recharged);
        });
        // The row was changed behind the client's back. The refresh brings the new level and
        // amount into the session profile that the tests pass to the dialog.
        refreshProfile();
    }

private:
    std::vector<cocos2d::Texture2D*> _loaderTextures;
};

TEST_F(VipTest, StripDigitsGeometry)
{
    // The strip's cells are 10 wide and 20 high, so 120 by 20 holds twelve of them, the digits
    // coming first.
    cocos2d::Texture2D* strip = solidTexture(120, 20);
    struct Case {
        int32_t value;
        float height;
        size_t glyphs;
        float width;
    };
    // Width is the number of glyphs times the scaled cell. For 12 at height 30 the scale is 30 /
    // 20 = 1.5, a glyph is 15 wide and two make 30. -3 gives a single glyph, so no minus sign is
    // drawn, and the largest 32-bit value gives ten glyphs of 5, or 50.
    const Case cases[] = {{12, 30.f, 2, 30.f}, {-3, 30.f, 1, 15.f}, {0, 20.f, 1, 10.f}, {2147483647, 10.f, 10, 50.f}};
    for (const Case& c : cases) {
        cocos2d::Node* digits = qarn::vip::createStripDigits(strip, c.value, c.height);
        ASSERT_NE(digits, nullptr) << c.value;
        EXPECT_EQ(digits->getChildrenCount(), c.glyphs) << c.value;
        EXPECT_FLOAT_EQ(digits->getContentSize().width, c.width) << c.value;
        EXPECT_FLOAT_EQ(digits->getContentSize().height, c.height);
        EXPECT_EQ(digits->getAnchorPoint(), cocos2d::Vec2(0.f, 0.5f));
        auto* first = static_cast<cocos2d::Sprite*>(digits->getChildren().at(0));
        EXPECT_FLOAT_EQ(first->getScale(), c.height / 20.f);
        // Glyphs are placed by their centres: in a row of two that is 30 wide, the first sits at
        // 30 / 2 / 2 = 7.5.
        EXPECT_FLOAT_EQ(first->getPositionX(), c.width / static_cast<float>(c.glyphs) / 2.f);
    }
    // "12": the second glyph is cell 2 of the strip.
    auto* two = static_cast<cocos2d::Sprite*>(qarn::vip::createStripDigits(strip, 12, 30.f)->getChildren().at(1));
    EXPECT_FLOAT_EQ(two->getTextureRect().origin.x, 20.f);
    // Without a strip or a positive height there is nothing to scale, so no node is made.
    EXPECT_EQ(qarn::vip::createStripDigits(nullptr, 1, 30.f), nullptr);
    EXPECT_EQ(qarn::vip::createStripDigits(strip, 1, 0.f), nullptr);
}

TEST_F(VipTest, DrawingOperations)
{
    // Not retained, which holds only because this test steps no frame and so the autorelease pool
    // is not emptied before the end.
    cocos2d::Node* parent = cocos2d::Node::create();
    // Dashes: one solid rectangle each, counted against a single one.
    cocos2d::DrawNode* one = cocos2d::DrawNode::create();
    // The vertex count of one rectangle is the unit for counting dashes, so the test does not
    // depend on how many vertices DrawNode spends on each.
    one->drawSolidRect(cocos2d::Vec2(0, 0), cocos2d::Vec2(1, 1), cocos2d::Color4F::WHITE);
    struct DashCase {
        float from, to;
        size_t dashes;
    };
    // A dash of 7 and a gap of 5 repeat every 12. From -395 to 395 is 790, so the last dash starts
    // at 65 * 12 = 780 and there are 66. In 0 to 12.5 the second dash starts at 12, just inside
    // the end, and still counts. An empty or reversed span draws nothing.
    for (const DashCase& c : {DashCase{-395.f, 395.f, 66}, DashCase{0.f, 7.f, 1}, DashCase{0.f, 12.5f, 2},
                              DashCase{5.f, 5.f, 0}, DashCase{9.f, 3.f, 0}}) {
        parent->removeAllChildren();
        qarn::vip::drawDashedHorizontalLine(parent, c.from, c.to, -146.f, 7.f, 5.f, 1.6f, cocos2d::Color4F::WHITE, 2);
        if (c.dashes == 0) {
            // With no dash to draw, not even an empty draw node is added.
            EXPECT_EQ(parent->getChildrenCount(), 0u) << c.from << ".." << c.to;
            continue;
        }
        ASSERT_EQ(parent->getChildrenCount(), 1u);
        auto* line = static_cast<cocos2d::DrawNode*>(parent->getChildren().at(0));
        EXPECT_EQ(line->getVertexCount(), c.dashes * one->getVertexCount()) << c.from << ".." << c.to;
        EXPECT_EQ(line->getLocalZOrder(), 2);
    }

    // Progress bar: the share of the span, clamped.
    cocos2d::Texture2D* picture = solidTexture(40, 10);
    auto sprites = [picture](const std::string&) { return cocos2d::Sprite::createWithTexture(picture); };
    struct BarCase {
        int64_t value, maximum;
        float percent;
    };
    // 150 of 200 is 75 percent, 300 of 200 stops at 100 and -5 at 0. A maximum of zero or less
    // gives 0 instead of a division by it.
    for (const BarCase& c : {BarCase{150, 200, 75.f}, BarCase{0, 0, 0.f}, BarCase{300, 200, 100.f},
                             BarCase{-5, 200, 0.f}, BarCase{1, 1, 100.f}, BarCase{5, -1, 0.f}}) {
        parent->removeAllChildren();
        cocos2d::ProgressTimer* bar =
            qarn::vip::addVipExpProgressBar(parent, cocos2d::Vec2(106, 207.5f), 453.f, c.value, c.maximum, sprites, 24.f);
        ASSERT_NE(bar, nullptr);
        EXPECT_FLOAT_EQ(bar->getPercentage(), c.percent) << c.value << "/" << c.maximum;
        EXPECT_EQ(parent->getChildrenCount(), 2u) << "track and bar";
        // The picture is 40 wide and is stretched to the 453 asked for.
        EXPECT_FLOAT_EQ(bar->getScaleX(), 453.f / 40.f);
    }
    parent->removeAllChildren();
    // A missing parent or an empty sprite factory gives no bar.
    EXPECT_EQ(qarn::vip::addVipExpProgressBar(nullptr, {}, 1.f, 1, 1, sprites, 1.f), nullptr);
    EXPECT_EQ(qarn::vip::addVipExpProgressBar(parent, {}, 1.f, 1, 1, {}, 1.f), nullptr);
    // Answers for the track's picture alone, so building stops halfway, after the track has been
    // added.
    auto trackOnly = [picture](const std::string& path) {
        return path == qarn::vip::ExpTrackAsset ? cocos2d::Sprite::createWithTexture(picture) : nullptr;
    };
    EXPECT_EQ(qarn::vip::addVipExpProgressBar(parent, {}, 1.f, 1, 1, trackOnly, 1.f), nullptr);
    // The one child is the track from the last call, which also shows that the call with the empty
    // factory added nothing.
    EXPECT_EQ(parent->getChildrenCount(), 1u) << "the track stays";

    // Formatted lines: a label for one run, rich text for several, both hung from their top left.
    const auto lines = qarn::vip::parseVipDescriptionLines("*07 Một dòng_*07 Hai *11 màu");
    cocos2d::Node* single = qarn::vip::createFormattedVipLineNode(lines[0], 20.f, 505.f);
    cocos2d::Node* rich = qarn::vip::createFormattedVipLineNode(lines[1], 20.f, 505.f);
    ASSERT_NE(dynamic_cast<cocos2d::Label*>(single), nullptr);
    ASSERT_NE(dynamic_cast<cocos2d::ui::RichText*>(rich), nullptr);
    EXPECT_EQ(single->getAnchorPoint(), cocos2d::Vec2(0.f, 1.f));
    EXPECT_EQ(rich->getAnchorPoint(), cocos2d::Vec2(0.f, 1.f));
    // RichText normally lays itself out when it is visited for drawing. A caller that stacks lines
    // needs the height straight away, so the layout has to be forced on creation.
    EXPECT_GT(rich->getContentSize().height, 0.f) << "laid out at once";
    // A line without runs gives no node.
    EXPECT_EQ(qarn::vip::createFormattedVipLineNode({}, 20.f, 505.f), nullptr);
}

TEST_F(VipTest, LevelLineAndPaging)
{
    // Off the scene, so held here past the frames that empty the autorelease pool.
    cocos2d::Vector<VipPrivilegeDialog*> dialogs;
    struct Case {
        int32_t vip;
        int64_t recharged;
        const char* text;
        float percent;
        int32_t current;
    };
    // The bar runs from the current tier's amount to the next one's. VIP 3 starts at 1000 and VIP
    // 4 at 2000, so 1500 is halfway with 500 missing. At VIP 0 it starts from nothing: 150 of 200
    // is 75 percent, with 50 missing. 400000 is already past the next amount at VIP 16, so the
    // missing part stops at 0 and the bar at 100. VIP 40 is cut to 18, the last tier.
    const Case cases[] = {
        {0, 150, "Nạp thêm 50 Kim cương trở thành VIP", 75.f, 0},
        {16, 400000, "Nạp thêm 0 Kim cương trở thành VIP", 100.f, 16},
        {3, 1500, "Nạp thêm 500 Kim cương trở thành VIP", 50.f, 3},
        {18, 0, "Đã đạt cấp VIP tối đa", 100.f, 18},
        {40, 0, "Đã đạt cấp VIP tối đa", 100.f, 18},
    };
    for (const Case& c : cases) {
        qarn::network::CharacterProfile profile;
        profile.vipLevel = c.vip;
        profile.tongKimCuongDaNap = c.recharged;
        VipPrivilegeDialog* dialog = VipPrivilegeDialog::create(profile, {});
        ASSERT_NE(dialog, nullptr);
        dialogs.pushBack(dialog);
        EXPECT_EQ(dialog->currentVip(), c.current) << c.vip;
        // There is no page for VIP 0, so such a player sees the page of VIP 1.
        EXPECT_EQ(dialog->viewedVip(), std::max(1, c.current)) << c.vip;
        EXPECT_EQ(labelText(dialog, "vip-next-text"), c.text) << c.vip;
        EXPECT_FLOAT_EQ(barPercent(dialog), c.percent) << c.vip;
        // The top tier has no next level, so its number is left out.
        EXPECT_EQ(find(dialog, "vip-next-number") != nullptr, c.current < 18) << c.vip;
        EXPECT_EQ(labelText(dialog, "vip-gift-missing"), "Chưa cấu hình quà") << "no server gift before a refresh";
    }

    qarn::network::CharacterProfile profile;
    VipPrivilegeDialog* dialog = VipPrivilegeDialog::create(profile, {});
    ASSERT_NE(dialog, nullptr);
    dialogs.pushBack(dialog);
    // A default profile is VIP 0 and opens on page 1, where there is no earlier page to go to.
    EXPECT_EQ(find(dialog, "vip-prev-button"), nullptr);
    ASSERT_NE(button(dialog, "vip-next-button"), nullptr);
    EXPECT_EQ(labelText(dialog, "vip-gift-title"), "VIP1 Túi quà:");
    tap(button(dialog, "vip-next-button"));
    EXPECT_EQ(dialog->viewedVip(), 2);
    // Out of range pages are cut to the last one, which then has no next button.
    dialog->setViewedVip(99);
    EXPECT_EQ(dialog->viewedVip(), 18);
    EXPECT_EQ(find(dialog, "vip-next-button"), nullptr);
    ASSERT_NE(button(dialog, "vip-prev-button"), nullptr);
    EXPECT_EQ(labelText(dialog, "vip-gift-title"), "VIP18 Túi quà:");
    // Tier 18's privileges: the requirement line apart, six more in the list.
    auto* list = dynamic_cast<cocos2d::ui::ScrollView*>(find(dialog, "vip-privileges-scroll"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getInnerContainer()->getChildrenCount(), 6u);
    EXPECT_NE(find(dialog, "vip-requirement-line"), nullptr);
    // Claiming a tier above the player's level says so.
    dialog->claimVip();
    harness.step(0.0f);
    // The player is VIP 0 and the page is 18, so the claim must stop before asking for
    // confirmation. The text of this refusal is checked in the preview test.
    EXPECT_EQ(find(dialog, "vip-confirm"), nullptr);
}

TEST_F(VipTest, PreviewShowsBuiltInGiftsAndNeverAsks)
{
    VipPrivilegeDialog* dialog = showPreview({});
    ASSERT_NE(dialog, nullptr);
    // The empty profile says VIP 0, but a preview shows itself as VIP 10.
    EXPECT_EQ(dialog->currentVip(), 10);
    EXPECT_EQ(dialog->viewedVip(), 10);
    // Longer than the 15 seconds between refreshes, so a running refresh timer would have sent a
    // request by now.
    advance(16.f);
    EXPECT_EQ(transport->count("activities.state"), 0u);
    auto* gifts = dynamic_cast<cocos2d::ui::ScrollView*>(find(dialog, "vip-gift-list"));
    ASSERT_NE(gifts, nullptr);
    // Slots are numbered from 0, so slot 2 without a slot 3 means three gifts.
    EXPECT_NE(find(gifts, "vip-gift-slot-2"), nullptr);
    EXPECT_EQ(find(gifts, "vip-gift-slot-3"), nullptr);
    EXPECT_EQ(labelText(gifts, "vip-gift-quantity-1"), "60");
    EXPECT_EQ(find(gifts, "vip-gift-quantity-0"), nullptr) << "a single piece shows no count";
    cocos2d::MenuItemSprite* claim = button(dialog, "vip-claim-button");
    ASSERT_NE(claim, nullptr);
    // The button is dimmed but stays enabled, so that a tap can still explain why nothing can be
    // claimed.
    EXPECT_EQ(claim->getOpacity(), 135);
    EXPECT_TRUE(claim->isEnabled());
    tap(claim);
    harness.step(0.0f);
    EXPECT_EQ(toastText(), "Chưa cấu hình quà");
    // One above the preview's level of 10, so the claim is refused for the level and no longer for
    // the missing gift.
    dialog->setViewedVip(11);
    dialog->claimVip(); // the button's debounce counts wall time

    harness.step(0.0f);
    EXPECT_EQ(toastText(), "Cần đạt VIP 11 để nhận quà.");
    // The drawn digits come from the loader's strip: "10" is two glyphs.
    EXPECT_EQ(find(dialog, "vip-current-number")->getChildrenCount(), 2u);
}

TEST_F(VipTest, RefreshAndClaimAgainstTheServer)
{
    enterWithCharacter();
    // VIP 2 starts at 500, so 250 recharged leaves the 250 named in the text below.
    setVip(1, 250);
    VipPrivilegeDialog* dialog = showLive(api().session().profile);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(transport->count("activities.state"), 1u);
    EXPECT_EQ(dialog->currentVip(), 1);
    EXPECT_EQ(labelText(dialog, "vip-next-text"), "Nạp thêm 250 Kim cương trở thành VIP");
    EXPECT_EQ(find(dialog, "vip-gift-missing"), nullptr) << "the server's gift of VIP 1";
    cocos2d::MenuItemSprite* claim = button(dialog, "vip-claim-button");
    ASSERT_NE(claim, nullptr);
    EXPECT_EQ(claim->getOpacity(), 255);

    // Every 15 s the state is asked again.
    advance(15.1f);
    // The timer only sends the request. Its answer has to be in before the claim button is looked
    // up again, as applying it may rebuild the page.
    EXPECT_TRUE(settle());
    EXPECT_EQ(transport->count("activities.state"), 2u);

    // Counts template 1015 across the bags of the session's profile, so it shows whether the
    // client's own copy took in the reward.
    const auto silverChests = [&] {
        int64_t total = 0;
        for (const auto& bag : api().session().profile.inventories)
            for (const auto& item : bag.items)
                total += item.templateId == 1015 ? item.quantity : 0;
        return total;
    };
    const int64_t chests = silverChests();
    tap(button(dialog, "vip-claim-button"));
    harness.step(0.0f);
    auto* confirm = dynamic_cast<qarn::ui::ItemQuantityDialog*>(dialog->getChildByName("vip-confirm"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->params().message, "Nhận quà VIP 1? Mỗi mốc chỉ được nhận một lần.");
    // A second call while the confirmation is open must neither send the claim nor get round the
    // question.
    dialog->claimVip();
    EXPECT_EQ(transport->count("activities.claim"), 0u) << "one confirmation at a time";
    advance(0.3f);
    auto* accept = dynamic_cast<cocos2d::MenuItemSprite*>(find(confirm, "item-quantity-confirm"));
    ASSERT_NE(accept, nullptr);
    tap(accept);
    EXPECT_TRUE(dialog->busy());
    EXPECT_NE(dialog->getChildByName("vip-loading"), nullptr);
    // Closing now would lose the claim's answer, so dismiss() is ignored until the dialog is idle.
    dialog->dismiss({});
    EXPECT_FALSE(dialog->closing()) << "no close while busy";
    // Two waits are needed: this one sees the claim sent and the queue empty, the next one also
    // covers the refresh that the claim starts, during which the dialog is still busy.
    EXPECT_TRUE(pump([&] { return transport->count("activities.claim") == 1 && !api().requestQueue().inFlight(); }));
    EXPECT_TRUE(pump([&] { return !dialog->busy(); }));
    harness.step(0.0f);
    EXPECT_EQ(dialog->getChildByName("vip-loading"), nullptr);
    EXPECT_NE(button(dialog, "vip-claimed-button"), nullptr);
    EXPECT_FALSE(button(dialog, "vip-claimed-button")->isEnabled());
    EXPECT_NE(find(scene, "reward-notification-row"), nullptr) << "the claimed rewards are presented";
    // One request from opening, one from the timer and one after the claim.
    EXPECT_EQ(transport->count("activities.state"), 3u) << "a claim ends with a refresh";
    EXPECT_EQ(silverChests(), chests + 10) << "VIP 1's ten silver chests are in the bag";
    EXPECT_NE(button(dialog, "vip-claimed-button"), nullptr) << "the server agrees after the refresh";
}

TEST_F(VipTest, AClaimShowsTheGiftClaimedBeforeTheRefreshAnswers)
{
    enterWithCharacter();
    setVip(1, 250);
    VipPrivilegeDialog* dialog = showLive(api().session().profile);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(settle());
    ASSERT_NE(button(dialog, "vip-claim-button"), nullptr);
    // Opening has already sent requests, so the later check counts from here.
    const size_t states = transport->count("activities.state");
    // The refresh that follows the claim is held, so what shows comes from the claim's answer.
    qarn::server::GatewayFault held;
    held.hold = true;
    held.times = 1;
    // Set only after the opening refresh was answered. The fault works once and would otherwise be
    // spent on that request.
    server().admin().setGatewayFault("activities.state", held);
    tap(button(dialog, "vip-claim-button"));
    harness.step(0.0f);
    advance(0.3f);
    auto* confirm = dialog->getChildByName("vip-confirm");
    ASSERT_NE(confirm, nullptr);
    tap(static_cast<cocos2d::MenuItemSprite*>(find(confirm, "item-quantity-confirm")));
    // The refresh goes out after the claim is answered, so one more state request means the
    // claim's answer has been handled.
    ASSERT_TRUE(pump([&] { return transport->count("activities.state") == states + 1; }));
    ASSERT_TRUE(server().admin().waitForHeld("activities.state", 1, std::chrono::seconds(10)));
    harness.step(0.0f);
    EXPECT_NE(button(dialog, "vip-claimed-button"), nullptr);
    // The old button must be replaced, not joined by the claimed one.
    EXPECT_EQ(button(dialog, "vip-claim-button"), nullptr);
    server().admin().releaseHeld();
    EXPECT_TRUE(pump([&] { return !dialog->busy(); }));
    EXPECT_NE(button(dialog, "vip-claimed-button"), nullptr);
}

TEST_F(VipTest, RefusedClaimAndFailedRefreshShowTheirTexts)
{
    enterWithCharacter();
    setVip(2, 600);
    VipPrivilegeDialog* dialog = showLive(api().session().profile);
    ASSERT_NE(dialog, nullptr);
    qarn::server::GatewayFault refused;
    refused.status = 409;
    refused.code = "ACTIVITY_ALREADY_CLAIMED";
    // The refusal is injected once. The server itself has not recorded a claim, so the gift can
    // still be claimed afterwards.
    refused.times = 1;
    server().admin().setGatewayFault("activities.claim", refused);
    tap(button(dialog, "vip-claim-button"));
    harness.step(0.0f);
    advance(0.3f);
    auto* confirm = dialog->getChildByName("vip-confirm");
    ASSERT_NE(confirm, nullptr);
    tap(static_cast<cocos2d::MenuItemSprite*>(find(confirm, "item-quantity-confirm")));
    EXPECT_TRUE(pump([&] { return transport->count("activities.claim") == 1 && !dialog->busy(); }));
    harness.step(0.0f);
    EXPECT_EQ(toastText(), "Phần thưởng này đã được nhận.");
    EXPECT_NE(button(dialog, "vip-claim-button"), nullptr) << "the button stays as it was";
    // Any request still open must end before the next fault is set, or it could use up that
    // fault's single shot.
    EXPECT_TRUE(settle());

    qarn::server::GatewayFault down;
    down.status = 503;
    // A code without a text of its own, so the general message is expected.
    down.code = "NO_TEXT_FOR_THIS";
    down.times = 1;
    server().admin().setGatewayFault("activities.state", down);
    // Runs past the 15 second timer, whose refresh then meets the fault.
    advance(15.1f);
    EXPECT_TRUE(pump([&] { return !dialog->busy() && !api().requestQueue().inFlight(); }));
    harness.step(0.0f);
    EXPECT_EQ(toastText(), "Không thể thực hiện thao tác. Vui lòng thử lại.");
}

TEST_F(VipTest, LateRepliesAreDropped)
{
    enterWithCharacter();
    setVip(1, 200);
    // A reply after the dialog left the scene.
    qarn::server::GatewayFault held;
    held.hold = true;
    held.times = 1;
    // Must be in place before show(), because opening the dialog sends the request that is to be
    // held.
    server().admin().setGatewayFault("activities.state", held);
    VipPrivilegeDialog* dialog = show(VipPrivilegeDialog::create(api().session().profile, {}));
    ASSERT_NE(dialog, nullptr);
    dialog->retain();
    EXPECT_TRUE(dialog->busy());
    dialog->removeFromParent();
    ASSERT_TRUE(server().admin().waitForHeld("activities.state", 1, std::chrono::seconds(10)));
    server().admin().releaseHeld();
    // The reply's content is ignored, but it must still end the busy state.
    EXPECT_TRUE(pump([&] { return !dialog->busy(); }));
    EXPECT_TRUE(dialog->activityState().activities.empty()) << "dropped";
    dialog->release();

    // A reply for an account that is no longer signed in.
    server().admin().setGatewayFault("activities.state", held);
    VipPrivilegeDialog* other = show(VipPrivilegeDialog::create(api().session().profile, {}));
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(server().admin().waitForHeld("activities.state", 1, std::chrono::seconds(10)));
    // Signing out while the answer is held makes it arrive for a session that no longer matches.
    // This dialog is still on the scene, so only the account check can drop the reply.
    api().clearSession();
    server().admin().releaseHeld();
    EXPECT_TRUE(pump([&] { return !other->busy(); }));
    EXPECT_TRUE(other->activityState().activities.empty()) << "another account's state";
    // The level still comes from the profile the dialog was made with.
    EXPECT_EQ(other->currentVip(), 1);
}

TEST_F(VipTest, TheFeatureRegistersTheScreenTheProfileOpens)
{
    auto& registry = qarn::lobby::FeatureDialogRegistry::instance();
    // The registry is shared by the whole process. What was registered before is noted, so that
    // the cleanup removes only the shop and wallet entries this test added.
    const bool hadShop = registry.hasDialog(qarn::lobby::feature::kShop);
    const bool hadWallet = registry.hasDialog(qarn::lobby::feature::kWallet);
    qarn::features::registerShop();
    qarn::network::CharacterProfile profile;
    profile.vipLevel = 4;
    qarn::lobby::FeatureDialogContext context{profile};
    qarn::lobby::FeatureDialog* made = registry.createDialog(qarn::lobby::feature::kVip, context);
    // Cleaning up comes before the assertions, since a failed ASSERT leaves the test at once and
    // the entries would stay for later tests.
    registry.unregister(qarn::lobby::feature::kVip);
    if (!hadShop)
        registry.unregister(qarn::lobby::feature::kShop);
    if (!hadWallet)
        registry.unregister(qarn::lobby::feature::kWallet);
    ASSERT_NE(made, nullptr);
    // The registry hands back the general interface, and the cast shows that the node behind it is
    // the VIP screen.
    auto* dialog = dynamic_cast<VipPrivilegeDialog*>(made->dialogNode());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getName(), "vip-privilege-dialog");
    EXPECT_EQ(dialog->currentVip(), 4);
    EXPECT_FALSE(dialog->previewMode()) << "the lobby never passes a loader";
}

// The tiers exist three times: in the client's text file, in the built-in fallback and in the
// server's wallet data. A change to the amounts in one must be made in all, or the client would
// show a different way to the next level than the server applies.
TEST_F(VipTest, TheShippedTierFileAndTheServerLadderAgree)
{
    std::ifstream file(qarn::test::sourceDir() + "/content/config/vip.txt");
    std::stringstream text;
    text << file.rdbuf();
    const auto tiers = qarn::vip::parseVipTierText(text.str());
    // A file that cannot be opened reads as empty text and fails here, before any tier is indexed.
    ASSERT_EQ(tiers.size(), 18u);
    const auto builtIn = qarn::vip::builtInVipTiers();
    std::ifstream walletFile(qarn::test::sourceDir() + "/content/gamedata/wallet.json");
    std::stringstream wallet;
    wallet << walletFile.rdbuf();
    rapidjson::Document d;
    d.Parse(wallet.str().c_str());
    // IsObject goes first because rapidjson's HasMember requires an object. A file that is missing
    // or does not parse fails this check.
    ASSERT_TRUE(d.IsObject() && d.HasMember("vipLadder"));
    ASSERT_EQ(d["vipLadder"].Size(), 18u);
    for (size_t i = 0; i < tiers.size(); ++i) {
        // Index 0 is VIP 1, in the file as in the fallback and the server's ladder.
        EXPECT_EQ(tiers[i].level, static_cast<int32_t>(i) + 1);
        EXPECT_EQ(tiers[i].diamonds, qarn::vip::FallbackDiamonds[i]);
        EXPECT_EQ(d["vipLadder"][static_cast<rapidjson::SizeType>(i)].GetInt64(), tiers[i].diamonds);
        // Fatal on purpose: the loop below indexes both lists by the same line number. It compares
        // the text of each line's first run.
        ASSERT_EQ(tiers[i].lines.size(), builtIn[i].lines.size());
        for (size_t l = 0; l < tiers[i].lines.size(); ++l)
            EXPECT_EQ(tiers[i].lines[l].runs[0].text, builtIn[i].lines[l].runs[0].text);
    }
}

} // namespace
} // namespace shoptest
