/*
 * Opens donation dialogs with one to three options and checks validation, card layout, confirming
 * and closing. Data comes from `withOptions`, which a test may alter before the dialog is created
 * from it. Taps go through the touch dispatcher, as a player's would, and reach callbacks, toasts
 * and the click count. Confirm taps are debounced against the fixture's `clock`, so tests move it
 * by hand to fall inside or outside that window.
 */
#include "UiFixture.h"

#include "2d/CCLabel.h"
#include "base/ccUtils.h"
#include "ToastText.h"
#include "ui/DonationDialog.h"
#include "ui/UIButton.h"

using namespace cocos2d;
using qarn::ui::DonationDialog;
using qarn::ui::DonationDialogData;
using qarn::ui::DonationOptionData;

namespace {

DonationOptionData option(const std::string& id)
{
    DonationOptionData o;
    o.id = id;
    o.title = "Quyên góp " + id;
    o.icon = "/assets/icons/1010.bin";
    o.rewardIcon = "/assets/icons/1.bin";
    o.rewardAmount = 120;
    o.description = "Tăng điểm cống hiến gia tộc";
    o.currencyIcon = "/assets/icons/1.bin";
    o.cost = 50;
    return o;
}

DonationDialogData withOptions(size_t n)
{
    DonationDialogData data;
    for (size_t i = 0; i < n; ++i)
        data.options.push_back(option(std::to_string(i + 1)));
    return data;
}

class Donation : public uitest::UiTest {
protected:
    // Gives null when the data is refused. Otherwise the dialog returned has finished opening and
    // can be tapped.
    DonationDialog* open(const DonationDialogData& data)
    {
        DonationDialog* dialog = DonationDialog::create(data);
        if (dialog) {
            dialog->show(scene, 120);
            harness.advance(0.3f);
        }
        return dialog;
    }
    // Taps the centre of a node through the touch dispatcher.
    void tapOn(Node* node)
    {
        // Converting the middle of the node's own area keeps the tap on target whatever its
        // anchor, or the position and scale of its parents.
        const Size size = node->getContentSize();
        harness.tap(node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
        harness.step();
    }
};

} // namespace

TEST_F(Donation, TakesOneToThreeOptions)
{
    // Runs from 0 to 4 to cover the first count refused on either side. `valid` and `create` must
    // agree on each.
    for (size_t n = 0; n <= 4; ++n) {
        EXPECT_EQ(DonationDialog::valid(withOptions(n)), n >= 1 && n <= 3) << n;
        EXPECT_EQ(DonationDialog::create(withOptions(n)) != nullptr, n >= 1 && n <= 3) << n;
    }
    DonationDialogData missing = withOptions(2);
    // One missing image on the second option is enough to refuse the whole dialog.
    missing.options[1].currencyIcon = "/assets/icons/no-such.bin";
    EXPECT_EQ(DonationDialog::create(missing), nullptr) << "every image is checked before building";
    EXPECT_EQ(qarn::ui::createTitledCardBackground(nullptr, Size(290, 486), 56), nullptr);
}

TEST_F(Donation, CardsAreCentredInARowAndTheRewardLineOnEachCard)
{
    DonationDialog* one = open(withOptions(1));
    ASSERT_NE(one, nullptr);
    // A lone card takes the middle place of the three used below, 30, 335 and 640, which are 305
    // apart.
    EXPECT_EQ(utils::findChild(one, "donation-option-1")->getPosition(), Vec2(335, 31));
    one->removeFromParent();

    DonationDialogData data = withOptions(3);
    // Negative amounts are shown as zero: -7 becomes "x0" and -1 becomes "0".
    data.options[2].rewardAmount = -7;
    data.options[2].cost = -1;
    DonationDialog* three = open(data);
    ASSERT_NE(three, nullptr);
    const float xs[] = {30, 335, 640};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(utils::findChild(three, "donation-option-" + std::to_string(i + 1))->getPosition(), Vec2(xs[i], 31));

    // The cards reuse the same child names, so the search has to start from the third card rather
    // than the dialog.
    Node* third = utils::findChild(three, "donation-option-3");
    auto* amount = dynamic_cast<Label*>(utils::findChild(third, "donation-reward-amount"));
    auto* cost = dynamic_cast<Label*>(utils::findChild(third, "donation-cost"));
    ASSERT_NE(amount, nullptr);
    ASSERT_NE(cost, nullptr);
    EXPECT_EQ(amount->getString(), "x0");
    EXPECT_EQ(cost->getString(), "0");
    // The icon (48 wide), a gap of 4 and the amount, centred on x 145.
    const float w = amount->getContentSize().width * amount->getScaleX();
    // The icon is placed by its centre and the amount by its left edge. With an amount 20 wide the
    // line is 72 wide and runs from 109 to 181, so the icon is at 133 and the amount starts at
    // 161.
    Node* icon = utils::findChild(third, "donation-reward-icon");
    EXPECT_NEAR(icon->getPositionX() - 24.f, 145.f - (48.f + 4.f + w) / 2, 0.01f);
    EXPECT_NEAR(amount->getPositionX() + w, 145.f + (48.f + 4.f + w) / 2, 0.01f);
}

TEST_F(Donation, AConfirmReachesTheCallbackOnceWithinTheDebounceAndNeverWhenDisabled)
{
    DonationDialogData data = withOptions(2);
    data.options[1].enabled = false;
    DonationDialog* dialog = open(data);
    ASSERT_NE(dialog, nullptr);
    std::vector<std::string> donated;
    dialog->onDonate = [&](const DonationOptionData& o) { donated.push_back(o.id); };

    Node* first = utils::findChild(utils::findChild(dialog, "donation-option-1"), "donation-confirm");
    tapOn(first);
    // Only 0.1 later the second tap is dropped. After a further 0.3 the third one counts.
    clock += 0.1;
    tapOn(first);
    EXPECT_EQ(donated, std::vector<std::string>{"1"});
    clock += 0.3;
    tapOn(first);
    EXPECT_EQ(donated.size(), 2u);

    Node* second = utils::findChild(dialog, "donation-option-2");
    auto* disabled = dynamic_cast<ui::Button*>(utils::findChild(second, "donation-confirm"));
    EXPECT_EQ(disabled->getColor(), Color3B(165, 165, 165));
    // Moves well past the debounce, so only the disabled state can explain why the tap does
    // nothing.
    clock += 1;
    tapOn(disabled);
    EXPECT_EQ(donated.size(), 2u);
}

TEST_F(Donation, WithoutACallbackAConfirmSaysTheFeatureIsNotReady)
{
    DonationDialog* dialog = open(withOptions(1));
    ASSERT_NE(dialog, nullptr);
    const size_t before = clicks();
    tapOn(utils::findChild(dialog, "donation-confirm"));
    // The button still clicks without a callback; only the donation itself is replaced by the
    // toast.
    EXPECT_EQ(clicks(), before + 1);
    EXPECT_EQ(qarn::test::toastText(scene), "Tính năng đang hoàn thiện.");
}

TEST_F(Donation, TheBackKeyClosesLikeTheCloseButtonWithoutTheClick)
{
    DonationDialog* dialog = open(withOptions(3));
    ASSERT_NE(dialog, nullptr);
    const size_t before = clicks();
    harness.keyTap(EventKeyboard::KeyCode::KEY_BACK);
    harness.advance(0.3f);
    EXPECT_EQ(scene->getChildByName(DonationDialog::kNodeName), nullptr);
    EXPECT_EQ(clicks(), before);

    dialog = open(withOptions(1));
    tapOn(utils::findChild(dialog, "donation-close"));
    // With the debounce out of the way, the confirm can only be ignored because the dialog is
    // closing. The single click counted at the end is the close button's.
    clock += 1;
    tapOn(utils::findChild(dialog, "donation-confirm")); // closing: ignored
    harness.advance(0.3f);
    EXPECT_EQ(scene->getChildByName(DonationDialog::kNodeName), nullptr);
    EXPECT_EQ(clicks(), before + 1);
}
