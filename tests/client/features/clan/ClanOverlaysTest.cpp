// The technology and beast screens on the stepped clock: their rows and cards with clamped bars,
// the donate and worship buttons (disabled, dragged, debounced) that open the donation dialog with
// its tiers, its notice on confirm, and the back key left to the donation dialog first.
#include "ClanFixture.h"

#include "2d/CCProgressTimer.h"
#include "features/clan/ClanBeastDialog.h"
#include "features/clan/ClanTechnologyDialog.h"
#include "ui/DonationDialog.h"
#include "ui/GameNotification.h"
#include "ui/UIButton.h"

namespace qarn::clan {
namespace {

// Both screens open the same donation dialog as their own child, so the helpers here serve the
// tests of either one.
class ClanOverlays : public clantest::ClanTest {
protected:
    // The dialog type is named by the caller and the data type is deduced, as in
    // open<ClanTechnologyDialog>(data).
    template <typename Dialog, typename Data>
    Dialog* open(const Data& data)
    {
        return shown(Dialog::create(data), 120);
    }
    // A bar that is missing or of another type gives -1, which no expected percentage equals, so
    // the comparison fails instead of crashing.
    static float percentOf(cocos2d::Node* root, const std::string& name)
    {
        auto* bar = dynamic_cast<cocos2d::ProgressTimer*>(find(root, name));
        return bar ? bar->getPercentage() : -1.f;
    }
    // Looks among the direct children only and gives null when no donation is open, which the
    // tests use as the sign that a press was refused.
    static ui::DonationDialog* donation(cocos2d::Node* dialog)
    {
        return dynamic_cast<ui::DonationDialog*>(dialog->getChildByName(ui::DonationDialog::kNodeName));
    }
    cocos2d::Node* techRow(ClanTechnologyDialog* dialog, const std::string& key)
    {
        return listRow(dialog->list(), "clan-technology-" + key);
    }
};

TEST_F(ClanOverlays, TechnologyRowsAndFooter)
{
    ClanTechnologyViewData data = ClanTechnologyDialog::previewData();
    // The bar stops at 100 but the text keeps the real numbers, "200000/125000".
    data.technologies[1].progress = 200000; // above its goal
    // A goal of 0 is raised to 1, which keeps the division defined. The progress of 15720 then
    // fills the bar and the text reads "15720/1".
    data.technologies[2].progressGoal = 0;
    // Negative progress counts as 0 in both the bar and the text.
    data.technologies[3].progress = -50;
    data.technologies[0].level = 9; // the capital row shows none of its own numbers
    ClanTechnologyDialog* dialog = open<ClanTechnologyDialog>(data);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->list()->getInnerContainerSize(), cocos2d::Size(944, 578));
    // 484 - 578 = -94: the container hangs 94 points below the view, which shows the top of the
    // list.
    EXPECT_FLOAT_EQ(dialog->list()->getInnerContainerPosition().y, 484 - 578.f);
    cocos2d::Node* capital = techRow(dialog, "capital");
    ASSERT_NE(capital, nullptr);
    EXPECT_FLOAT_EQ(capital->getPositionY(), 438);
    EXPECT_EQ(labelOf(capital, "clan-tech-capital"), "Tài khoản hiện tại: 25380");
    // The capital row has a balance in place of level, bar and description, so these nodes must be
    // absent, not just empty.
    EXPECT_EQ(find(capital, "clan-tech-level"), nullptr);
    EXPECT_EQ(find(capital, "clan-tech-progress"), nullptr);
    EXPECT_EQ(find(capital, "clan-tech-description"), nullptr);

    struct Row {
        const char* key;
        const char* level;
        float percent;
        const char* text;
    } rows[] = {{"shop", "Lv.6", 100.f, "200000/125000"},
                {"solidarity", "Lv.5", 100.f, "15720/1"},
                {"alchemy", "Lv.3", 0.f, "0/36000"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        cocos2d::Node* node = techRow(dialog, r.key);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(labelOf(node, "clan-tech-level"), r.level);
        EXPECT_FLOAT_EQ(percentOf(node, "clan-tech-progress"), r.percent);
        EXPECT_EQ(labelOf(node, "clan-tech-exp-text"), r.text);
        // A full bar does not disable donating.
        EXPECT_TRUE(dynamic_cast<cocos2d::ui::Button*>(find(node, "clan-tech-donate"))->isEnabled());
    }
    EXPECT_EQ(labelOf(techRow(dialog, "shop"), "clan-tech-description"),
              "Tăng kỹ năng tiệm, thêm số lượng mua Đạo cụ");
    cocos2d::Node* footer = dialog->footer();
    EXPECT_EQ(labelOf(footer, "clan-technology-level"), "Cấp Gia tộc: Lv.9");
    // Starting with 100.f makes the whole sum floating point. The result is about 9.22 percent,
    // where whole-number division of the two counts would give 0.
    EXPECT_FLOAT_EQ(percentOf(footer, "clan-technology-progress"), 100.f * 368829 / 4000000);
    EXPECT_EQ(labelOf(footer, "clan-tech-exp-text"), "368829/4000000");
    EXPECT_EQ(labelOf(footer, "clan-tech-remaining"), "Số lần hiến còn: 2");
}

// Goes through the capital row and an ordinary technology, since the two word their tiers
// differently: one adds to the clan's funds, the other to the technology's progress.
TEST_F(ClanOverlays, TechnologyDonation)
{
    struct Case {
        const char* row;
        const char* description; // of the "advanced" tier
    } cases[] = {{"capital", "Thêm 200 vốn\nGia Tộc"}, {"alchemy", "Tăng 200 k.t"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        ClanTechnologyDialog* dialog = open<ClanTechnologyDialog>(ClanTechnologyDialog::previewData());
        ASSERT_NE(dialog, nullptr);
        // Scrolled so that the row's button is in view.
        dialog->list()->jumpToPercentVertical(std::string(c.row) == "capital" ? 0.f : 100.f);
        harness.step();
        cocos2d::Node* button = find(techRow(dialog, c.row), "clan-tech-donate");
        dragFrom(button, cocos2d::Vec2(0, 20));
        EXPECT_EQ(donation(dialog), nullptr) << "a drag scrolls";
        // Waits out the drag and any debounce before the real tap.
        harness.advance(0.4f);
        // The drag may have moved the list, so it is put back and given a frame. The tap then aims
        // at where the button is now.
        dialog->list()->jumpToPercentVertical(std::string(c.row) == "capital" ? 0.f : 100.f);
        harness.step();
        tapNode(button);
        ui::DonationDialog* offer = donation(dialog);
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(offer->getLocalZOrder(), 120);
        EXPECT_EQ(labelOf(find(offer, "donation-option-advanced"), "donation-description"), c.description);
        EXPECT_NE(find(offer, "donation-option-normal"), nullptr);
        // A second press while it is open, and the back key, stay with the donation dialog.
        dialog->openDonation(dialog->viewData().technologies[1]);
        EXPECT_EQ(countNamed(dialog, ui::DonationDialog::kNodeName), 1);
        settle();
        qarn::ui::GameNotification::dismiss(scene);
        // Each tier has a confirm button of the same name, so the search starts from the chosen
        // tier.
        tapNode(find(find(offer, "donation-option-super"), "donation-confirm"));
        EXPECT_EQ(toastText(), "Tính năng đang hoàn thiện.");
        // Confirming gives only the notice. The number of donations left stays as it was.
        EXPECT_EQ(labelOf(dialog->footer(), "clan-tech-remaining"), "Số lần hiến còn: 2");
        // The first press closes the donation dialog and leaves the technology screen open. The
        // second press, after it has gone, closes the screen itself.
        backKey();
        EXPECT_FALSE(dialog->closing());
        settle();
        EXPECT_EQ(donation(dialog), nullptr);
        backKey();
        EXPECT_TRUE(dialog->closing());
        settle();
        EXPECT_EQ(dialog->getParent(), nullptr);
    }
}

TEST_F(ClanOverlays, NoDonationsLeft)
{
    // Nothing left and a negative number behave alike: both show 0 and disable the buttons.
    for (int32_t remaining : {0, -3}) {
        SCOPED_TRACE(remaining);
        ClanTechnologyViewData data = ClanTechnologyDialog::previewData();
        data.remainingDonations = remaining;
        ClanTechnologyDialog* dialog = open<ClanTechnologyDialog>(data);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(labelOf(dialog->footer(), "clan-tech-remaining"), "Số lần hiến còn: 0");
        for (const char* key : {"capital", "shop", "solidarity", "alchemy"}) {
            auto* button = dynamic_cast<cocos2d::ui::Button*>(find(techRow(dialog, key), "clan-tech-donate"));
            ASSERT_NE(button, nullptr);
            EXPECT_FALSE(button->isEnabled()) << key;
        }
        // Calls past the disabled button, to check that openDonation() refuses by itself when no
        // donations are left.
        dialog->openDonation(data.technologies[0]);
        EXPECT_EQ(donation(dialog), nullptr);
        dialog->removeFromParent();
    }
}

TEST_F(ClanOverlays, BeastCards)
{
    ClanBeastViewData data = ClanBeastDialog::previewData();
    // The third beast is the griffin. An element outside the known ones falls back to the water
    // text, the bonus of -4 shows as 0 and level 0 as 1.
    data.beasts[2].element = 7;
    data.beasts[2].bonusPercent = -4;
    data.beasts[2].level = 0;
    // This beast is the behemoth, the one card whose button must be disabled although a worship is
    // still left.
    data.beasts[3].worshipped = true;
    ClanBeastDialog* dialog = open<ClanBeastDialog>(data);
    ASSERT_NE(dialog, nullptr);
    struct Card {
        const char* key;
        // The cards stand in two columns, at x 30 and 508, and two rows, at y 350 and 108.
        cocos2d::Vec2 corner;
        const char* level;
        const char* bonus;
        float percent;
        const char* value;
        bool enabled;
    } cards[] = {
        {"hydra", {30, 350}, "Lv.2", "Tinh Linh hệ Thủy\ntăng 2% Thuộc tính", 100.f * 1120 / 24000, "1120/24000", true},
        {"phoenix", {508, 350}, "Lv.3", "Tinh Linh hệ Hỏa\ntăng 3% Thuộc tính", 100.f * 680 / 36000, "680/36000", true},
        {"griffin", {30, 108}, "Lv.1", "Tinh Linh hệ Thủy\ntăng 0% Thuộc tính", 100.f * 1480 / 24000, "1480/24000", true},
        {"behemoth", {508, 108}, "Lv.2", "Tinh Linh hệ Thổ\ntăng 2% Thuộc tính", 100.f * 700 / 24000, "700/24000", false},
    };
    for (const Card& c : cards) {
        SCOPED_TRACE(c.key);
        cocos2d::Node* card = find(dialog->cardArea(), std::string("clan-beast-card-") + c.key);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->getPosition(), c.corner);
        EXPECT_EQ(labelOf(card, "clan-beast-level"), c.level);
        EXPECT_EQ(labelOf(card, "clan-beast-bonus"), c.bonus);
        EXPECT_FLOAT_EQ(percentOf(card, "clan-beast-progress-fill"), c.percent);
        EXPECT_EQ(labelOf(card, "clan-beast-progress-value"), c.value);
        auto* worship = dynamic_cast<cocos2d::ui::Button*>(find(card, "clan-beast-worship"));
        ASSERT_NE(worship, nullptr);
        EXPECT_EQ(worship->isEnabled(), c.enabled);
        // A disabled button is also tinted grey, so the state and the colour are checked together.
        EXPECT_EQ(worship->getColor(), c.enabled ? cocos2d::Color3B::WHITE : cocos2d::Color3B(165, 165, 165));
    }
    EXPECT_EQ(labelOf(dialog->cardArea(), "clan-beast-remaining"), "Số lần bái còn lại 1");
    EXPECT_EQ(labelOf(dialog->cardArea(), "clan-beast-hint"),
              "Bái Thần thú có thể nâng cao thuộc tính Tinh Linh thuộc hệ này");
    // The bonus box cuts what does not fit, at its own size.
    auto* bonus = dynamic_cast<cocos2d::Label*>(find(dialog->cardArea(), "clan-beast-bonus"));
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(bonus->getDimensions(), cocos2d::Size(246, 62));
    EXPECT_EQ(bonus->getOverflow(), cocos2d::Label::Overflow::CLAMP);
    // A scale of 1 shows that long text is cut by the box and not shrunk to fit it.
    EXPECT_FLOAT_EQ(bonus->getScale(), 1.f);
}

TEST_F(ClanOverlays, BeastWorship)
{
    ClanBeastViewData data = ClanBeastDialog::previewData();
    ClanBeastDialog* dialog = open<ClanBeastDialog>(data);
    ASSERT_NE(dialog, nullptr);
    cocos2d::Node* hydra = find(dialog->cardArea(), "clan-beast-card-hydra");
    tapNode(find(hydra, "clan-beast-worship"));
    ui::DonationDialog* offer = donation(dialog);
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(labelOf(find(offer, "donation-option-normal"), "donation-description"), "Tăng 60 k.t");
    // A direct call while the donation is open must not add a second one under the same name.
    dialog->openDonationDialog();
    EXPECT_EQ(countNamed(dialog, ui::DonationDialog::kNodeName), 1);
    // Closed at once: a tap 0.25 s after the accepted one is ignored, one 0.35 s after it opens.
    offer->dismiss(nullptr);
    harness.advance(0.25f);
    // The donation has gone by now, so the next tap can be refused only by the debounce.
    ASSERT_EQ(donation(dialog), nullptr);
    tapNode(find(hydra, "clan-beast-worship"));
    EXPECT_EQ(donation(dialog), nullptr);
    harness.advance(0.1f);
    tapNode(find(hydra, "clan-beast-worship"));
    // About 0.35 s after the first accepted tap. The pointer is fetched again because this is a
    // new dialog, not the one dismissed above.
    offer = donation(dialog);
    ASSERT_NE(offer, nullptr);
    settle();
    qarn::ui::GameNotification::dismiss(scene);
    tapNode(find(find(offer, "donation-option-advanced"), "donation-confirm"));
    EXPECT_EQ(toastText(), "Tính năng đang hoàn thiện.");
    // The confirmed worship changes neither the number left nor the button.
    EXPECT_EQ(labelOf(dialog->cardArea(), "clan-beast-remaining"), "Số lần bái còn lại 1");
    EXPECT_TRUE(dynamic_cast<cocos2d::ui::Button*>(find(hydra, "clan-beast-worship"))->isEnabled());
    backKey();
    EXPECT_FALSE(dialog->closing());
    settle();
    EXPECT_EQ(donation(dialog), nullptr);

    // With no worship left nothing opens.
    data.remainingWorships = 0;
    // A second dialog is opened while the first is still on the scene. The searches below start
    // from its own card area, so they can't find the first one's nodes.
    ClanBeastDialog* spent = open<ClanBeastDialog>(data);
    ASSERT_NE(spent, nullptr);
    EXPECT_EQ(labelOf(spent->cardArea(), "clan-beast-remaining"), "Số lần bái còn lại 0");
    auto* button = dynamic_cast<cocos2d::ui::Button*>(find(spent->cardArea(), "clan-beast-worship"));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->getColor(), cocos2d::Color3B(165, 165, 165));
}

TEST_F(ClanOverlays, BeastCardNeedsItsImages)
{
    ClanBeastDialog* dialog = open<ClanBeastDialog>(ClanBeastDialog::previewData());
    ASSERT_NE(dialog, nullptr);
    // This is a copy, so the changes below leave the dialog's data as it was and the beast can be
    // read from there again.
    ClanBeastItemData beast = dialog->viewData().beasts[0];
    const ClanSpriteLoader loader = [dialog](const std::string& path) { return dialog->image(path); };
    EXPECT_NE(createClanBeastItem(beast, loader, true, nullptr), nullptr);
    EXPECT_EQ(createClanBeastItem(beast, nullptr, true, nullptr), nullptr);
    // The portrait is required: a path without an image means no card at all, not a card with a
    // gap.
    beast.portraitPath = "/assets/imgs/no-such-portrait.bin";
    EXPECT_EQ(createClanBeastItem(beast, loader, true, nullptr), nullptr);
    beast = dialog->viewData().beasts[0];
    // Only a worshipped beast needs the worshipped caption, so the flag is set before that image
    // is withheld.
    beast.worshipped = true;
    const ClanSpriteLoader noWorshippedCaption = [dialog](const std::string& path) -> cocos2d::Sprite* {
        return path == "/assets/imgs/img90098.bin" ? nullptr : dialog->image(path);
    };
    EXPECT_EQ(createClanBeastItem(beast, noWorshippedCaption, true, nullptr), nullptr);
}

} // namespace
} // namespace qarn::clan
