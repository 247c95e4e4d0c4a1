// The shop card, the activity card states, the donation dialog and the upgrade reveal drawn
// offscreen from the development content, each compared at half size with a reference image that
// was checked by eye.
#include "UiFixture.h"

#include "2d/CCLayer.h"
#include "2d/CCSprite.h"
#include "ReferenceImage.h"
#include "TestPaths.h"
#include "animation/BinAnimationPlayer.h"
#include "assets/BootstrapAssetManager.h"
#include "renderer/CCTexture2D.h"
#include "testing/OffscreenGL.h"
#include "ui/ActivityCard.h"
#include "ui/DonationDialog.h"
#include "ui/ShopItemTemplate.h"
#include "ui/UpgradeRevealEffect.h"

using namespace cocos2d;

namespace {

class PurchaseWidgetScreenshot : public uitest::UiTest {
protected:
    // The base fixture runs first because `scene` is used below. GTEST_FAIL returns from here at
    // once, and gtest then skips the test body, so nothing is drawn without a GL context.
    void SetUp() override
    {
        uitest::UiTest::SetUp();
        std::string error;
        if (!cocos2d::testing::ensureOffscreenGLContext(64, 64, &error))
            GTEST_FAIL() << "no GL context: " << error;
        // A local z of -1 puts the green layer behind whatever a test adds at the default 0, so
        // translucent edges blend with a fixed colour in each run.
        scene->addChild(LayerColor::create(Color4B(40, 110, 80, 255)), -1);
    }
    // The reference is read from the source tree, while the frame drawn goes to the build tree.
    // `name` therefore has to match the stem of a reference file in tests/client/ui.
    void expectMatches(const std::string& name)
    {
        rendertest::expectFrameMatchesReference(scene,
                                                qarn::test::sourceDir() + "/tests/client/ui/" + name + "-reference.png",
                                                qarn::test::binaryDir() + "/" + name + "-actual.png", true);
    }
    // Passed to the shop card as its texture loader. The error text stays in this function, so a
    // failed load has to be judged by the returned pointer alone.
    static Texture2D* shipped(const std::string& path)
    {
        std::string error;
        return qarn::assets::BootstrapAssetManager::instance().loadTextureByLogicalPath(path, "main", &error);
    }
    // The same lookup for widgets that take a sprite loader. A null texture is passed on as a null
    // sprite and never reaches createWithTexture.
    static Sprite* shippedSprite(const std::string& path)
    {
        Texture2D* texture = shipped(path);
        return texture ? Sprite::createWithTexture(texture) : nullptr;
    }
};

// A card that is ready and carries two rewards. The activity test changes one flag on top of this
// base for each state, so the four cards differ only in id, title and that flag.
qarn::activity::ActivityCard activityCard(const std::string& id, const std::string& title)
{
    qarn::activity::ActivityCard card;
    card.activity.activityId = id;
    card.title = title;
    card.progressText = "1/1";
    card.description = "Đăng nhập mỗi ngày để nhận quà.";
    card.rewards.emplace_back("/assets/icons/2.bin", "3000", "", "Xu", 2, 0, false);
    card.rewards.emplace_back("/assets/icons/1012.bin", "2", "B", "Thuốc thể lực (nhỏ)", 1012, 3, true);
    card.ready = true;
    return card;
}

} // namespace

TEST_F(PurchaseWidgetScreenshot, ShopCardsPlainAndLevelLocked)
{
    qarn::ui::ShopItemData plain;
    plain.id = 1;
    plain.templateId = 1012;
    plain.itemType = 3;
    plain.name = "Thuốc thể lực (nhỏ)";
    plain.quantity = 5;
    plain.rankId = 3;
    plain.dailyLimit = 5;
    plain.purchasedToday = 2;
    plain.price = 120;
    plain.currency = "diamond";
    plain.characterLevel = 20;
    // Fields not overwritten below carry over from `plain`, among them the character level of 20.
    // With 30 required on the copy, 20 < 30 locks it, while `plain` keeps the default requirement.
    qarn::ui::ShopItemData locked = plain;
    locked.id = 2;
    locked.templateId = 1010;
    locked.name = "Thuốc ý chí";
    locked.quantity = 1;
    locked.price = 15000;
    locked.currency = "coin";
    locked.characterLevelRequired = 30;
    float x = 400;
    for (const auto& data : {plain, locked}) {
        // Both callbacks are null because this test draws the cards and never taps them.
        auto* card = qarn::ui::ShopItemTemplate::create(data, shipped, nullptr, nullptr);
        ASSERT_NE(card, nullptr);
        card->setPosition(Vec2(x, 330));
        scene->addChild(card);
        // Cards are 260 wide, so a pitch of 400 leaves 140 between the two.
        x += 400;
    }
    harness.step();
    expectMatches("shop-cards");
}

TEST_F(PurchaseWidgetScreenshot, ActivityCardsClaimableClaimedLockedExpired)
{
    qarn::ui::ActivityCardStyle style;
    style.lockedStatus = "/assets/imgs/img8009.bin";
    std::vector<qarn::activity::ActivityCard> cards;
    cards.push_back(activityCard("claimable", "Nhận được"));
    // Each flag is set through back() straight after its push, before the next push makes another
    // card the last one.
    cards.back().claimEnabled = true;
    cards.push_back(activityCard("claimed", "Đã nhận"));
    cards.back().claimed = true;
    cards.push_back(activityCard("locked", "Chưa mở"));
    cards.back().ready = false;
    cards.push_back(activityCard("expired", "Hết hạn"));
    cards.back().expired = true;
    // The cards stand at y 570, 412, 254 and 96. Scaled by 0.8, a height of 190 becomes 152, so
    // the pitch of 158 leaves 6 points between neighbours. A change to height or scale needs a new
    // pitch, or the cards overlap.
    float y = 570;
    for (const auto& card : cards) {
        Node* node = qarn::ui::createActivityCard(card, 816.f, 190.f, style, shippedSprite, nullptr, nullptr, nullptr);
        ASSERT_NE(node, nullptr);
        node->setScale(0.8f);
        node->setPosition(Vec2(600, y));
        scene->addChild(node);
        y -= 158;
    }
    harness.step();
    expectMatches("activity-cards");
}

TEST_F(PurchaseWidgetScreenshot, DonationWithThreeOptions)
{
    qarn::ui::DonationDialogData data;
    const char* titles[] = {"Quyên góp nhỏ", "Quyên góp vừa", "Quyên góp lớn"};
    // The loop gives costs of 20000, 50 and 100 and reward amounts of 10, 20 and 30. Only the
    // first option uses the other currency icon, and only the last is disabled, so one image
    // covers both variations.
    for (int i = 0; i < 3; ++i) {
        qarn::ui::DonationOptionData o;
        o.id = std::to_string(i + 1);
        o.title = titles[i];
        o.icon = i == 0 ? "/assets/icons/2.bin" : "/assets/icons/1.bin";
        o.rewardIcon = "/assets/icons/1012.bin";
        o.rewardAmount = 10 * (i + 1);
        o.description = "Tăng cống hiến gia tộc và nhận thưởng";
        o.currencyIcon = i == 0 ? "/assets/icons/2.bin" : "/assets/icons/1.bin";
        o.cost = i == 0 ? 20000 : 50 * i;
        o.enabled = i != 2;
        data.options.push_back(o);
    }
    auto* dialog = qarn::ui::DonationDialog::create(data);
    ASSERT_NE(dialog, nullptr);
    dialog->show(scene, 120);
    // The frame compared is the one 0.4 s after show(), so a change to the dialog's opening timing
    // can change this image.
    harness.advance(0.4f);
    expectMatches("donation-three");
}

TEST_F(PurchaseWidgetScreenshot, TheUpgradeRevealMidBurst)
{
    qarn::assets::MaterializedAsset asset;
    std::string error;
    // The asset has to be materialized before a player can be built from it. Each step is fatal on
    // failure, because the next one uses its result.
    ASSERT_TRUE(qarn::assets::BootstrapAssetManager::instance().materializeByLogicalPath(
        qarn::ui::kUpgradeRevealAnimationPath, &asset, &error))
        << error;
    auto* player = qarn::animation::BinAnimationPlayer::create(asset, &error);
    ASSERT_NE(player, nullptr) << error;
    // The capture time follows the length of the animation. A 2 s player gives flash = 0.65, and
    // the wait below is 0.25 + min(0.35, 0.52) = 0.60 s. A 0.6 s player gives flash = 0.3 and a
    // wait of 0.25 + 0.24 = 0.49 s.
    const float flash = std::min(0.65f, player->getDuration() / 2);
    ASSERT_TRUE(qarn::ui::playUpgradeRevealEffect(scene, "Cường hóa thành công +5", nullptr, player));
    // The burst has grown to full size; the flash has not started.
    harness.advance(0.25f + std::min(0.35f, flash * 0.8f));
    expectMatches("upgrade-reveal");
}
