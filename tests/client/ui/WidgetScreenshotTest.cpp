// The notices and shared widgets (with the shop and activity cards, the donation dialog and the
// upgrade reveal) drawn offscreen from the development content, each compared at
// half size with a reference image that was checked by eye.
#include "UiFixture.h"

#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCSprite.h"
#include "ReferenceImage.h"
#include "TestPaths.h"
#include "animation/BinAnimationPlayer.h"
#include "assets/BootstrapAssetManager.h"
#include "core/PlayerDataStore.h"
#include "records/BattleRoom.h"
#include "records/CharacterProfile.h"
#include "renderer/CCTexture2D.h"
#include "testing/OffscreenGL.h"
#include "ui/ActivityCard.h"
#include "ui/AvatarView.h"
#include "ui/CharacterLevelUpNotifier.h"
#include "ui/CharacterLevelUpPreview.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/ContextActionMenu.h"
#include "ui/DonationDialog.h"
#include "ui/GameLabel.h"
#include "ui/KernalNumber.h"
#include "ui/Nameplate.h"
#include "ui/PowerChangeNotification.h"
#include "ui/RewardNotification.h"
#include "ui/ShopItemTemplate.h"
#include "ui/UpgradeRevealEffect.h"

using namespace cocos2d;
using uitest::reward;

namespace {

// Compared with tests/client/ui/<name>-reference.png; the overlays carry a global z, so the frame is
// drawn with it flattened.
void expectMatchesReference(cocos2d::Node* scene, const std::string& name)
{
    // The reference is named in the source tree and the actual frame under the binary directory,
    // so the two images can share a base name without sharing a path.
    rendertest::expectFrameMatchesReference(scene,
                                            qarn::test::sourceDir() + "/tests/client/ui/" + name + "-reference.png",
                                            qarn::test::binaryDir() + "/" + name + "-actual.png", true);
}

// Gives each test a GL context and a painted backdrop, and empties the process-wide state the
// widgets read (pending power change, level-up notifier, player store), so nothing one test left
// behind shows up in another's picture.
class WidgetScreenshot : public uitest::UiTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first because the lines below add children to its scene.
        uitest::UiTest::SetUp();
        std::string error;
        // GTEST_FAIL returns from SetUp. The test body is then skipped, but TearDown still runs,
        // so it must not count on the backdrop having been added.
        if (!cocos2d::testing::ensureOffscreenGLContext(64, 64, &error))
            GTEST_FAIL() << "no GL context: " << error;
        // Something to draw over.
        scene->addChild(LayerColor::create(Color4B(40, 110, 80, 255)), -1);
        // Sits at the default z of 0, above the backdrop at -1, and is part of every reference
        // image here; moving it or changing its text means new references.
        Label* behind = qarn::ui::createGameLabel("Sảnh chính", 40);
        behind->setPosition(Vec2(600, 80));
        scene->addChild(behind);
        // TearDown does this too; repeating it here covers a value left pending by a test that
        // uses another fixture.
        qarn::ui::PowerChangeNotification::pending().reset();
    }
    void TearDown() override
    {
        // The singletons outlive the scene, so they are emptied by hand before the base fixture is
        // torn down.
        qarn::ui::PowerChangeNotification::pending().reset();
        qarn::ui::CharacterLevelUpNotifier::clear();
        qarn::store::PlayerDataStore::instance().clear();
        uitest::UiTest::TearDown();
    }
    // Static so that it can be passed to ShopItemTemplate::create as a plain function. The error
    // text is dropped, so a failed load is known only by the pointer that comes back.
    static Texture2D* shippedTexture(const std::string& path)
    {
        std::string error;
        return qarn::assets::BootstrapAssetManager::instance().loadTextureByLogicalPath(path, "main", &error);
    }
    static Sprite* shipped(const std::string& path)
    {
        Texture2D* texture = shippedTexture(path);
        // A missing texture becomes a null sprite instead of a call on a null texture; the widget
        // that asked for it has to cope with the null.
        return texture ? Sprite::createWithTexture(texture) : nullptr;
    }
};

// The common starting point of the four cards: ready, with two rewards, and with claimEnabled,
// claimed and expired untouched. The test then changes one flag on each card, so a difference in
// the picture comes from that flag, apart from the title.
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

TEST_F(WidgetScreenshot, RewardStream)
{
    // Coin and CharExp are given without a name while Item and Pet bring their own, so both sorts
    // of row are drawn in one stream.
    qarn::ui::RewardNotification::show(
        scene,
        std::vector<qarn::network::AdventureBattleReward>{reward("Coin", 500), reward("CharExp", 20),
                                                          reward("Item", 3, "Bình máu"), reward("Pet", 1, "Rồng lửa")});
    harness.step();
    // The stream is animated, so the reference belongs to this one moment, 0.66 s in steps of 0.02
    // s. A change to the time or the step can shift the rows against the image.
    harness.advance(0.66f, 0.02f);
    expectMatchesReference(scene, "reward-stream");
}

TEST_F(WidgetScreenshot, PowerBanner)
{
    qarn::ui::PowerChangeNotification::show(scene, 250, qarn::ui::PowerChangeNotification::Options(1250, 1.8f, 0));
    harness.step();
    harness.advance(1.0f, 0.02f);
    Node* banner = scene->getChildByName(qarn::ui::PowerChangeNotification::kNodeName);
    ASSERT_NE(banner, nullptr);
    // Full opacity at 1 s means no fade is under way at the moment of the picture. If the banner's
    // timing changes, this line tells that apart from a change in its drawing.
    EXPECT_EQ(banner->getOpacity(), 255);
    expectMatchesReference(scene, "power-banner");
}

TEST_F(WidgetScreenshot, LevelUpPopup)
{
    qarn::network::CharacterProfile profile;
    profile.accountId = 42;
    profile.id = 7;
    // The notifier below is called for account 42 and character 7, the same pair stored here, so
    // the level-up belongs to the character being played.
    qarn::store::PlayerDataStore::instance().setProfile(profile);
    qarn::ui::CharacterLevelUpNotifier::onProfileCommitted(42, 7, 6, 8, 4);
    // The test adds no popup itself: it has to appear on the scene during this half second, under
    // the name looked up below.
    harness.advance(0.5f, 0.02f);
    ASSERT_NE(scene->getChildByName(qarn::ui::CharacterLevelUpNotifier::kAutoPreviewName), nullptr);
    expectMatchesReference(scene, "level-up-popup");
}

TEST_F(WidgetScreenshot, ContextMenu)
{
    std::vector<qarn::ui::ContextAction> actions{
        {"/assets/imgs/img9987.bin", Rect(0, 0, 73, 38), nullptr, 0, 0},
        {"/assets/imgs/img9965.bin", Rect(0, 0, 110, 42), nullptr, 0, 0},
        {"/assets/imgs/img9966.bin", Rect(0, 0, 84, 42), nullptr, 0, 0},
        {"/assets/imgs/img7207.bin", Rect(0, 0, 106, 52), nullptr, 0, 0},
    };
    // One disabled action among enabled ones puts both looks in the same picture.
    actions[2].enabled = false;
    auto* menu = qarn::ui::ContextActionMenu::create(actions, [](const std::string& path) { return shipped(path); });
    ASSERT_NE(menu, nullptr);
    menu->show(scene, 500);
    harness.step();
    // Long enough after show for the menu to be compared at a fixed point of its opening; the
    // reference depends on this time.
    harness.advance(0.4f, 0.02f);
    expectMatchesReference(scene, "context-menu");
}

TEST_F(WidgetScreenshot, NameplateWithAvatar)
{
    qarn::network::CharacterProfile profile;
    profile.armatureId = 2;
    qarn::ui::AvatarView* avatar = qarn::ui::AvatarView::create(profile, qarn::ui::AvatarStyle::Hud, 0);
    ASSERT_NE(avatar, nullptr);
    // Both avatars, one made from a profile and one from an icon path, are fitted to frames of the
    // same 120 by 120 size, so their scaling can be compared side by side.
    avatar->fitToFrame(Rect(420, 260, 120, 120));
    scene->addChild(avatar);
    qarn::ui::AvatarView* pet = qarn::ui::AvatarView::create("/assets/icons/110001.bin", 0);
    ASSERT_NE(pet, nullptr);
    pet->fitToFrame(Rect(660, 260, 120, 120));
    scene->addChild(pet);

    qarn::ui::Nameplate* plate = qarn::ui::Nameplate::create("Hoa Mộc Lan");
    ASSERT_NE(plate, nullptr);
    // A number that cannot be created does not stop the test: the plate is drawn without it and
    // the comparison with the reference has to show the loss.
    if (qarn::ui::KernalNumber* level = qarn::ui::KernalNumber::create("/assets/kernal/digit0.bin", "12", 20))
        plate->setLeadingNode(level, 5);
    // 420 + 120 / 2 = 480 is the middle of the first avatar's frame, and 410 is 30 above its top
    // edge at 260 + 120 = 380. The pet's plate gets 720 from 660 in the same way.
    plate->setPosition(Vec2(480, 410));
    scene->addChild(plate);
    qarn::ui::Nameplate* petPlate = qarn::ui::Nameplate::create("Rồng lửa");
    ASSERT_NE(petPlate, nullptr);
    petPlate->setPosition(Vec2(720, 410));
    scene->addChild(petPlate);
    harness.step();
    expectMatchesReference(scene, "nameplate-avatar");
}

TEST_F(WidgetScreenshot, CollectionSlotsOfEachKind)
{
    const auto load = [](const std::string& path) { return shipped(path); };
    // Fields that a slot does not set below keep their defaults, so each entry lists just what
    // makes its kind differ.
    std::vector<qarn::ui::CollectionSlotData> slots(8);
    slots[0].templateId = 3101; // rank-4 equipment, level and stars, "+2"
    slots[0].itemType = 1;
    slots[0].rankId = 4;
    slots[0].level = 12;
    slots[0].star = 3;
    slots[0].ascension = 2;
    slots[1].templateId = 5708; // treasure
    slots[1].itemType = 6;
    slots[1].rankId = 6;
    slots[1].level = 1;
    slots[1].star = 7;
    // From here to slot 5 no itemType is set. Apart from their texts and the selection these slots
    // differ by template id alone, so the visual has to tell fragment from ordinary item by that
    // id.
    slots[2].templateId = 5123000; // pet fragment with its quantity
    slots[2].quantityText = "12/50";
    slots[3].templateId = 330101; // equipment fragment, the wide plate
    slots[3].quantityText = "3/20";
    slots[4].templateId = 570801; // treasure fragment, selected
    slots[4].selected = true;
    slots[5].templateId = 1010; // ordinary item with a count
    slots[5].quantityText = "x99";
    slots[6].isPet = true; // titled pet in the team
    slots[6].templateId = 51230;
    slots[6].titleLevel = 2;
    slots[6].level = 80;
    slots[6].star = 5;
    slots[6].element = 2;
    slots[6].isActive = true;
    // The titled pet above sets a title level and no rank; this one sets a rank and no title
    // level, so both ways of grading a pet are drawn.
    slots[7].isPet = true; // support pet
    slots[7].templateId = 11102;
    slots[7].rankId = 3;
    slots[7].level = 5;
    slots[7].element = 1;
    slots[7].isSupport = true;
    // Slots 0 to 3 take the row at y 480 and 4 to 7 the row at 330, with columns 135 apart: slot 5
    // has 5 % 4 = 1 and lands at x 120 + 135 = 255.
    for (size_t i = 0; i < slots.size(); ++i)
        ASSERT_NE(qarn::ui::addCollectionSlotVisual(scene, slots[i], 110,
                                                    Vec2(120 + 135 * static_cast<float>(i % 4), i < 4 ? 480 : 330),
                                                    load, 1),
                  nullptr)
            << i;
    harness.step();
    expectMatchesReference(scene, "collection-slots");
}

TEST_F(WidgetScreenshot, ShopCardsPlainAndLevelLocked)
{
    qarn::ui::ShopItemData plain;
    plain.id = 1;
    plain.templateId = 1012;
    plain.itemType = 3;
    plain.name = "Thuốc thể lực (nhỏ)";
    plain.quantity = 5;
    plain.rankId = 3;
    // With 2 of 5 bought today the card is still within its daily limit, so that limit is not what
    // sets the two cards apart.
    plain.dailyLimit = 5;
    plain.purchasedToday = 2;
    plain.price = 120;
    plain.currency = "diamond";
    plain.characterLevel = 20;
    // Copied from plain, so it keeps characterLevel 20 and the daily 2 of 5. The lock comes from
    // the required level set below: 20 is under 30.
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
        // The two null arguments do for a card that is drawn here and not tapped.
        auto* card = qarn::ui::ShopItemTemplate::create(data, shippedTexture, nullptr, nullptr);
        ASSERT_NE(card, nullptr);
        card->setPosition(Vec2(x, 330));
        scene->addChild(card);
        x += 400;
    }
    harness.step();
    expectMatchesReference(scene, "shop-cards");
}

TEST_F(WidgetScreenshot, ActivityCardsClaimableClaimedLockedExpired)
{
    qarn::ui::ActivityCardStyle style;
    // The picture for the locked state comes from the style, not from the card.
    style.lockedStatus = "/assets/imgs/img8009.bin";
    std::vector<qarn::activity::ActivityCard> cards;
    cards.push_back(activityCard("claimable", "Nhận được"));
    cards.back().claimEnabled = true;
    cards.push_back(activityCard("claimed", "Đã nhận"));
    cards.back().claimed = true;
    cards.push_back(activityCard("locked", "Chưa mở"));
    // activityCard sets ready, so the locked card has to take it back, whereas the other three
    // states are made by setting a flag.
    cards.back().ready = false;
    cards.push_back(activityCard("expired", "Hết hạn"));
    cards.back().expired = true;
    float y = 570;
    for (const auto& card : cards) {
        Node* node = qarn::ui::createActivityCard(card, 816.f, 190.f, style, shipped, nullptr, nullptr, nullptr);
        ASSERT_NE(node, nullptr);
        node->setScale(0.8f);
        node->setPosition(Vec2(600, y));
        scene->addChild(node);
        // A height of 190 at scale 0.8 is 152, so steps of 158 leave 6 between cards; they stand
        // at 570, 412, 254 and 96.
        y -= 158;
    }
    harness.step();
    expectMatchesReference(scene, "activity-cards");
}

TEST_F(WidgetScreenshot, DonationWithThreeOptions)
{
    qarn::ui::DonationDialogData data;
    const char* titles[] = {"Quyên góp nhỏ", "Quyên góp vừa", "Quyên góp lớn"};
    for (int i = 0; i < 3; ++i) {
        qarn::ui::DonationOptionData o;
        o.id = std::to_string(i + 1);
        o.title = titles[i];
        o.icon = i == 0 ? "/assets/icons/2.bin" : "/assets/icons/1.bin";
        o.rewardIcon = "/assets/icons/1012.bin";
        o.rewardAmount = 10 * (i + 1);
        o.description = "Tăng cống hiến gia tộc và nhận thưởng";
        o.currencyIcon = i == 0 ? "/assets/icons/2.bin" : "/assets/icons/1.bin";
        // Gives 20000, 50 and 100. The first option uses another currency icon than the other two,
        // which is why its price is on another scale.
        o.cost = i == 0 ? 20000 : 50 * i;
        // The last option is disabled, so the picture holds both an offer that can be taken and
        // one that cannot.
        o.enabled = i != 2;
        data.options.push_back(o);
    }
    auto* dialog = qarn::ui::DonationDialog::create(data);
    ASSERT_NE(dialog, nullptr);
    dialog->show(scene, 120);
    harness.advance(0.4f);
    expectMatchesReference(scene, "donation-three");
}

TEST_F(WidgetScreenshot, TheUpgradeRevealMidBurst)
{
    qarn::assets::MaterializedAsset asset;
    std::string error;
    ASSERT_TRUE(qarn::assets::BootstrapAssetManager::instance().materializeByLogicalPath(
        qarn::ui::kUpgradeRevealAnimationPath, &asset, &error))
        << error;
    // The player is made here instead of inside the effect because its duration is needed to
    // choose the moment of the picture; the same player is then handed over, so the time fits the
    // animation shown.
    auto* player = qarn::animation::BinAnimationPlayer::create(asset, &error);
    ASSERT_NE(player, nullptr) << error;
    // The wait below follows from this. An animation of 2 s gives 0.65, and 0.65 * 0.8 = 0.52 is
    // capped to 0.35, so the frame is taken at 0.6 s. One of 0.6 s gives 0.3, then 0.24, and the
    // frame is taken at 0.49 s.
    const float flash = std::min(0.65f, player->getDuration() / 2);
    ASSERT_TRUE(qarn::ui::playUpgradeRevealEffect(scene, "Cường hóa thành công +5", nullptr, player));
    // The burst has grown to full size; the flash has not started.
    harness.advance(0.25f + std::min(0.35f, flash * 0.8f));
    expectMatchesReference(scene, "upgrade-reveal");
}
