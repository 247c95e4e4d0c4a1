// The quantity chooser over a running scene, its pictures from the shipped development content,
// driven by taps and typing on the stepped clock.
#include "UiFixture.h"

#include <limits>

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "ReferenceImage.h"
#include "TestPaths.h"
#include "testing/OffscreenGL.h"
#include "ui/ItemQuantityDialog.h"
#include "ui/UIScrollView.h"
#include "ui/UITextField.h"

using namespace cocos2d;
using qarn::ui::ItemQuantityDialog;
using qarn::ui::QuantityDialogParams;

namespace {

// The parser accepts only plain ASCII digits: a sign, a leading space, a trailing letter or a
// UTF-8 letter gives the lower bound, not the digits that could be read. "12a" with 5..99 is
// therefore 5 and not 12.
TEST(QuantityText, TypedTextIsClampedAndAnythingButDigitsGivesTheLowerBound)
{
    // Twenty nines do not fit any integer type here and must end at the upper bound 50, not at a
    // wrapped number. The pair 0..-4 is repaired before clamping: the lower bound rises to 1 and
    // the upper follows it, so "5" gives 1.
    const struct {
        const char* text;
        int32_t lo, hi, expected;
    } cases[] = {{"", 1, 99, 1},    {"007", 1, 99, 7},  {"-3", 1, 99, 1},
                 {" 5", 1, 99, 1},  {"12a", 5, 99, 5}, {"99999999999999999999", 1, 50, 50},
                 {"0", 3, 10, 3},   {"5", 0, -4, 1},   {"42", 1, 99, 42},
                 {"\xC3\xA1", 2, 9, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(qarn::ui::parseQuantityText(c.text, c.lo, c.hi), c.expected) << '"' << c.text << '"';
}

// A product beyond int64_t is held at the largest value, and a zero or negative unit price or
// count gives 0, so a price can never show as negative.
TEST(QuantityText, TotalPricesNeverWrap)
{
    // The two cases around kMax / 3 sit on either side of the limit: kMax leaves a remainder of 1
    // when divided by 3, so kMax / 3 * 3 is kMax - 1 and still fits, while one more per unit
    // overflows and gives kMax.
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    const struct {
        int64_t unit, n, expected;
    } cases[] = {{0, 5, 0},  {10, 0, 0},         {25, 4, 100},       {-3, 4, 0},
                 {10, -1, 0}, {kMax / 3 + 1, 3, kMax}, {kMax / 3, 3, kMax / 3 * 3}, {kMax, 1, kMax}};
    for (const auto& c : cases)
        EXPECT_EQ(qarn::ui::safeTotalPrice(c.unit, c.n), c.expected) << c.unit << " x " << c.n;
}

// Icon and name match their keys differently. The icon lookup takes "Coin", "Gold" and "Diamond"
// too, while the name lookup knows only the exact lower-camel keys and answers "Tiền tệ" for the
// rest. "GOLD" matches neither.
TEST(QuantityText, CurrencyKeysGiveTheirIconAndName)
{
    const struct {
        const char* key;
        const char* icon;
        const char* name;
    } cases[] = {{"coin", "/assets/imgs/img9408.bin", "Vàng"},
                 {"Coin", "/assets/imgs/img9408.bin", "Tiền tệ"},
                 {"Gold", "/assets/imgs/img9408.bin", "Tiền tệ"},
                 {"diamond", "/assets/imgs/img9407.bin", "Kim cương"},
                 {"Diamond", "/assets/imgs/img9407.bin", "Tiền tệ"},
                 {"clanCoin", "/assets/imgs/img10929.bin", "Xu gia tộc"},
                 {"arenaCoin", "/assets/imgs/img5439.bin", "Vinh danh"},
                 {"warlordCoin", "/assets/imgs/img22008.bin", "Đồng Chiến Thần"},
                 {"GOLD", "", "Tiền tệ"},
                 {"", "", "Tiền tệ"}};
    for (const auto& c : cases) {
        EXPECT_EQ(qarn::ui::shopCurrencyIconPath(c.key, ""), c.icon) << c.key;
        EXPECT_EQ(qarn::ui::getCurrencyDisplayName(c.key), c.name) << c.key;
    }
    // A second argument that isn't empty wins over the key. A bare picture name is wrapped into
    // the image folder with ".bin", a full path is passed through as it is.
    EXPECT_EQ(qarn::ui::shopCurrencyIconPath("coin", "img77"), "/assets/imgs/img77.bin");
    EXPECT_EQ(qarn::ui::shopCurrencyIconPath("coin", "/assets/icons/2.bin"), "/assets/icons/2.bin");
}

// Opens dialogs whose callbacks write into one event list, and reaches their parts by node name,
// so the tests touch the dialog as a player would and read back what it reported.
class QuantityDialog : public uitest::UiTest {
protected:
    // Takes the parameters by value because it replaces onConfirmChoice with the recorder; a
    // handler set by the caller would be lost, while canConfirmChoice is left alone. Gives null
    // when create() refuses the parameters, so a test has to check the result before using it.
    ItemQuantityDialog* open(QuantityDialogParams params)
    {
        params.onConfirmChoice = [this](int32_t q, int32_t id) { events.push_back("choice " + std::to_string(q) + " " + std::to_string(id)); };
        ItemQuantityDialog* dialog = ItemQuantityDialog::create(
            params, nullptr, [this](int32_t q) { events.push_back("confirm " + std::to_string(q)); },
            [this] { events.push_back("close"); });
        if (!dialog)
            return nullptr;
        dialog->setName("item-quantity-dialog");
        scene->addChild(dialog, 50);
        dialog->present();
        // Gives the opening 0.3 s on the stepped clock before the first tap. The same time lets an
        // earlier dialog that is still closing leave the scene.
        harness.advance(0.3f, 0.02f);
        return dialog;
    }
    // Searches depth first and returns the first match in child order. With two nodes of one name
    // the older one wins, which is why tests clear the scene before they open the next dialog.
    Node* find(const std::string& name, Node* from = nullptr) const
    {
        Node* root = from ? from : scene;
        for (Node* child : root->getChildren()) {
            if (child->getName() == name)
                return child;
            if (Node* found = find(name, child))
                return found;
        }
        return nullptr;
    }
    // Taps the middle of the node's own box, converted to world space so that scale and parent
    // offsets count. The ASSERT leaves only this helper: after a missing node the test itself goes
    // on with a failure recorded.
    void tapOn(const std::string& name)
    {
        Node* node = find(name);
        ASSERT_NE(node, nullptr) << name;
        const Size size = node->getContentSize();
        harness.tap(node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
        harness.step();
    }
    // A missing label gives a marker with its name instead of a crash, so the failed comparison
    // says which node was absent.
    std::string text(const std::string& name) const
    {
        auto* label = dynamic_cast<Label*>(find(name));
        return label ? label->getString() : "<missing " + name + ">";
    }
    std::string input() const
    {
        auto* field = dynamic_cast<cocos2d::ui::TextField*>(find("item-quantity-input"));
        return field ? field->getString() : "<missing input>";
    }
    // Null when the button is absent or is not a MenuItemSprite; callers assert on it before
    // reading its state.
    MenuItemSprite* confirmButton() const { return dynamic_cast<MenuItemSprite*>(find("item-quantity-confirm")); }

    static qarn::network::ItemUseChoice choice(int32_t id, const std::string& name, int64_t quantity = 1)
    {
        qarn::network::ItemUseChoice c;
        c.templateId = id;
        c.name = name;
        c.quantity = quantity;
        c.itemType = 3;
        return c;
    }

    // Callback reports in the order they came. The list is shared by every dialog a test opens, so
    // it is cleared between the parts of a test.
    std::vector<std::string> events;
};

TEST_F(QuantityDialog, BoundsAreFixedAndTheStepsStopAtThem)
{
    // Bounds are repaired first and the quantity is clamped to the result. For {5, 0, 0} the lower
    // bound becomes 1, the upper follows to 1 and the quantity 5 ends at 1; for {3, 4, 2} the
    // upper bound is lifted to 4 and the quantity with it.
    const struct {
        int32_t initial, lo, hi, quantity, fixedLo, fixedHi;
    } cases[] = {{0, 1, 99, 1, 1, 99}, {500, 1, 99, 99, 1, 99}, {5, 0, 0, 1, 1, 1}, {3, 4, 2, 4, 4, 4}};
    for (const auto& c : cases) {
        QuantityDialogParams p;
        p.initialQuantity = c.initial;
        p.minQuantity = c.lo;
        p.maxQuantity = c.hi;
        // These dialogs never enter the scene and have no callbacks: the repair has to be done by
        // create(), not by present().
        ItemQuantityDialog* dialog = ItemQuantityDialog::create(p, nullptr, nullptr, nullptr);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->quantity(), c.quantity) << c.initial;
        EXPECT_EQ(dialog->params().minQuantity, c.fixedLo);
        EXPECT_EQ(dialog->params().maxQuantity, c.fixedHi);
    }

    QuantityDialogParams p;
    p.itemName = "Bình máu";
    p.unitPrice = 25;
    // 95 x 25 = 2375. Ten more would be 105, so the step stops at 99 and the total becomes 99 x 25
    // = 2475.
    p.initialQuantity = 95;
    ItemQuantityDialog* dialog = open(p);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(text("item-quantity-total-price"), "2375");
    tapOn("item-quantity-plus-ten");
    EXPECT_EQ(dialog->quantity(), 99);
    EXPECT_EQ(input(), "99");
    EXPECT_EQ(text("item-quantity-total-price"), "2475");
    // Already at the bound: the value stays, but the tap still counts as a click in the sum below.
    tapOn("item-quantity-plus-one");
    EXPECT_EQ(dialog->quantity(), 99);
    tapOn("item-quantity-minus-one");
    EXPECT_EQ(dialog->quantity(), 98);
    // From 98, nine steps lead to 8, the tenth is cut to 1 and the eleventh finds the bound
    // reached.
    for (int i = 0; i < 11; ++i)
        tapOn("item-quantity-minus-ten");
    EXPECT_EQ(dialog->quantity(), 1) << "stops at the lower bound";
    // Plus ten, plus one, minus one and eleven times minus ten make 14, including the taps that
    // changed nothing.
    EXPECT_EQ(clicks(), 14u) << "every button clicks";
}

// While the keyboard is open the text and the quantity may differ: the quantity is clamped at each
// edit, the text is rewritten only when editing ends. Rewriting it earlier would make it
// impossible to empty the field and type a new number.
TEST_F(QuantityDialog, TypedTextStaysAsTypedUntilTheKeyboardCloses)
{
    QuantityDialogParams p;
    p.maxQuantity = 50;
    p.unitPrice = 2;
    ItemQuantityDialog* dialog = open(p);
    ASSERT_NE(dialog, nullptr);
    tapOn("item-quantity-input");
    harness.step();
    ASSERT_TRUE(harness.isKeyboardOpen());
    // The field opens with the starting quantity "1" and typing appends to it, hence "17", and 17
    // x 2 = 34 for the total.
    harness.insertText("7");
    harness.step();
    EXPECT_EQ(input(), "17");
    EXPECT_EQ(dialog->quantity(), 17);
    EXPECT_EQ(text("item-quantity-total-price"), "34");
    // Two deletions empty the field. The quantity falls back to the lower bound at once, without a
    // "1" being put back under the player's cursor.
    harness.deleteBackward();
    harness.deleteBackward();
    harness.step();
    EXPECT_EQ(input(), "") << "left as typed while editing";
    EXPECT_EQ(dialog->quantity(), 1);
    // The third 9 is refused because the field takes no more digits than the upper bound has. 99
    // is still above 50, so the text shows 99 while the quantity is held at 50.
    harness.insertText("9");
    harness.insertText("9");
    harness.insertText("9");
    harness.step();
    EXPECT_EQ(input(), "99") << "two digits at most for a bound of 50";
    EXPECT_EQ(dialog->quantity(), 50);
    // A tap on the panel closes the keyboard: the clamped value replaces the text.
    harness.tap(dialog->content()->convertToWorldSpace(Vec2(0, 120)));
    harness.step();
    harness.step();
    EXPECT_FALSE(harness.isKeyboardOpen());
    EXPECT_EQ(input(), "50");
    EXPECT_FALSE(dialog->isClosing()) << "a tap on the panel is no outside tap";
}

// Mode 0 asks a plain yes or no question and has no quantity field. The sentence is built from
// price, currency name and item name unless a message is given.
TEST_F(QuantityDialog, TheConfirmationSentenceNamesPriceCurrencyAndItem)
{
    QuantityDialogParams p;
    p.mode = 0;
    p.unitPrice = 50;
    p.currency = "diamond";
    p.itemName = "Rương vàng";
    ASSERT_NE(open(p), nullptr);
    EXPECT_EQ(text("item-quantity-message"), "Dùng 50 Kim cương, nhận Rương vàng chứ?");
    EXPECT_EQ(find("item-quantity-input"), nullptr);

    // Without this the first dialog would stay in the scene and find() would go on reading its
    // sentence.
    scene->removeAllChildren();
    // "Gold" has an icon but no name of its own, so the sentence falls back to "Tiền tệ".
    p.currency = "Gold";
    ASSERT_NE(open(p), nullptr);
    EXPECT_EQ(text("item-quantity-message"), "Dùng 50 Tiền tệ, nhận Rương vàng chứ?");

    scene->removeAllChildren();
    // A given message takes the place of the whole sentence, price and currency included; the item
    // name follows on a second line.
    p.message = "Xóa bạn?";
    p.itemName = "Mây";
    ASSERT_NE(open(p), nullptr);
    EXPECT_EQ(text("item-quantity-message"), "Xóa bạn?\nMây");
}

// With a message the price row is not built at all, so its nodes must be absent and not merely
// hidden.
TEST_F(QuantityDialog, AMessageReplacesThePriceRow)
{
    QuantityDialogParams p;
    p.message = "Chọn số lượng sử dụng";
    p.itemName = "Bánh";
    p.ownedQuantity = 7;
    p.confirmText = "";
    ASSERT_NE(open(p), nullptr);
    EXPECT_EQ(find("item-quantity-total-price"), nullptr);
    EXPECT_EQ(find("item-quantity-currency"), nullptr);
    Node* note = find("item-quantity-note");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->getPosition(), Vec2(0, -40));
    EXPECT_EQ(text("item-quantity-owned"), "Đã có 7 cái");
    EXPECT_EQ(text("item-quantity-hint"), "cần mua");
}

TEST_F(QuantityDialog, TheTitleRowKeepsTheSpaceBeforeTheItemName)
{
    QuantityDialogParams p;
    p.itemName = "Thuốc thể lực";
    p.ownedQuantity = 2;
    p.maxQuantity = 5;
    ASSERT_NE(open(p), nullptr);
    Node* title = find("item-quantity-title");
    ASSERT_NE(title, nullptr);
    // Two separate labels, the lead-in first and the name second; the indices below depend on that
    // order.
    ASSERT_EQ(title->getChildrenCount(), 2u);
    auto* choose = dynamic_cast<Label*>(title->getChildren().at(0));
    auto* name = dynamic_cast<Label*>(title->getChildren().at(1));
    ASSERT_NE(choose, nullptr);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(choose->getString(), "Chọn số lượng ");
    EXPECT_EQ(name->getString(), "Thuốc thể lực");
    // The name starts where the lead-in's trailing space ends, not against its last letter.
    Label* bare = Label::createWithTTF(choose->getTTFConfig(), "Chọn số lượng");
    ASSERT_NE(bare, nullptr);
    // The distance between the two starts, less the width of the lead-in measured without its
    // space, leaves just the space. If the label trimmed its trailing blank this would be about 0.
    const float gap = name->getPositionX() - choose->getPositionX() - bare->getContentSize().width;
    EXPECT_GT(gap, 3.f);
    EXPECT_FLOAT_EQ(name->getPositionX() - choose->getPositionX(), choose->getContentSize().width);
}

// Without a prefix the order is icon, price; with one it is prefix, price, icon.
TEST_F(QuantityDialog, ThePriceRowLeadsWithTheIconOrFollowsThePrefix)
{
    QuantityDialogParams p;
    p.unitPrice = 10;
    p.currency = "coin";
    ASSERT_NE(open(p), nullptr);
    Node* icon = find("item-quantity-currency");
    Node* price = find("item-quantity-total-price");
    ASSERT_TRUE(icon && price);
    EXPECT_LT(icon->getPositionX(), price->getPositionX());

    scene->removeAllChildren();
    p.pricePrefix = "Nhận";
    ASSERT_NE(open(p), nullptr);
    icon = find("item-quantity-currency");
    price = find("item-quantity-total-price");
    Node* prefix = find("item-quantity-price-prefix");
    ASSERT_TRUE(icon && price && prefix);
    EXPECT_LT(prefix->getPositionX(), price->getPositionX());
    EXPECT_GT(icon->getPositionX(), price->getPositionX());
    // The price starts 8 units after the prefix ends.
    EXPECT_FLOAT_EQ(price->getPositionX() - prefix->getPositionX(), prefix->getContentSize().width + 8);
}

// A confirm is reported at the tap, before the closing animation, and suppresses the later close
// event. A cancel is reported only when the animation has ended, so a handler that opens something
// else never does so under a dialog still on screen.
TEST_F(QuantityDialog, ConfirmReportsOnceAndClosingReportsACancelAfterTheAnimation)
{
    QuantityDialogParams p;
    p.initialQuantity = 3;
    ItemQuantityDialog* dialog = open(p);
    ASSERT_NE(dialog, nullptr);
    tapOn("item-quantity-confirm");
    EXPECT_TRUE(dialog->isClosing());
    // The choice callback comes before the plain one, and its id is 0 when the dialog offers no
    // choices.
    EXPECT_EQ(events, (std::vector<std::string>{"choice 3 0", "confirm 3"}));
    harness.advance(0.3f, 0.02f);
    EXPECT_EQ(find("item-quantity-dialog"), nullptr) << "removed";
    EXPECT_EQ(events.size(), 2u) << "no close after a confirm";

    events.clear();
    dialog = open(p);
    tapOn("item-quantity-cancel");
    EXPECT_TRUE(events.empty()) << "the close waits for the animation";
    // After 0.1 s the animation is still running, after 0.2 s it has ended and the dialog is gone.
    harness.advance(0.1f, 0.02f);
    EXPECT_TRUE(events.empty());
    harness.advance(0.1f, 0.02f);
    EXPECT_EQ(events, std::vector<std::string>{"close"});
    EXPECT_EQ(find("item-quantity-dialog"), nullptr);

    // Outside taps: one that starts on the panel and ends outside keeps it; one wholly outside closes.
    events.clear();
    dialog = open(p);
    // In the content's own coordinates 120 up is still on the panel and 250 up is beyond its edge.
    const Vec2 onPanel = dialog->content()->convertToWorldSpace(Vec2(0, 120));
    const Vec2 outside = dialog->content()->convertToWorldSpace(Vec2(0, 250));
    // Where the touch began decides, so a finger that slides off the panel does not throw away the
    // entered quantity.
    harness.touchBegan(onPanel);
    harness.touchEnded(outside);
    harness.step();
    EXPECT_FALSE(dialog->isClosing());
    harness.tap(outside);
    harness.advance(0.3f, 0.02f);
    EXPECT_EQ(events, std::vector<std::string>{"close"});

    // A disabled confirm does nothing.
    events.clear();
    p.confirmEnabled = false;
    dialog = open(p);
    ASSERT_NE(confirmButton(), nullptr);
    EXPECT_EQ(confirmButton()->getOpacity(), 135);
    // The second call comes while the first is still animating and must not report another close.
    dialog->dismiss();
    dialog->dismiss();
    harness.advance(0.3f, 0.02f);
    EXPECT_EQ(events, std::vector<std::string>{"close"}) << "closed once";
}

// In mode 2 the confirm button depends on the choice. Its opacity tells the states apart: 150 with
// nothing chosen, 135 with a choice that canConfirmChoice refuses, 255 when it can be pressed.
TEST_F(QuantityDialog, ARewardIsChosenBeforeItCanBeConfirmed)
{
    QuantityDialogParams p;
    p.mode = 2;
    EXPECT_EQ(ItemQuantityDialog::create(p, nullptr, nullptr, nullptr), nullptr) << "no choices";

    // Template 1010 is listed twice on purpose: a choice is remembered by template id and not by
    // card, so both of its cards have to show the mark.
    p.choices = {choice(1010, "Bánh nhỏ"), choice(1011, "Bánh lớn", 5), choice(1010, "Bánh nhỏ")};
    p.canConfirmChoice = [](int32_t id) { return id == 1011; };
    p.ownedQuantity = 4;
    ItemQuantityDialog* dialog = open(p);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(confirmButton(), nullptr);
    EXPECT_FALSE(confirmButton()->isEnabled());
    EXPECT_EQ(confirmButton()->getOpacity(), 150);
    EXPECT_EQ(text("item-reward-choice-header"), "Hiện có 4 chiếc, hãy chọn quà\nsố lượng mở");
    dialog->dismiss();
    harness.advance(0.3f, 0.02f);
    events.clear();

    dialog = open(p);
    // The button is disabled here, so the tap must neither close the dialog nor report anything.
    tapOn("item-quantity-confirm");
    EXPECT_FALSE(dialog->isClosing()) << "nothing chosen";
    tapOn("item-reward-choice-1010");
    EXPECT_EQ(dialog->selectedChoice(), 1010);
    EXPECT_FALSE(confirmButton()->isEnabled());
    EXPECT_EQ(confirmButton()->getOpacity(), 135);
    int marks = 0;
    // The list's children are its inner container's: the cards.
    for (Node* card : find("item-reward-choice-list")->getChildren())
        if (card->getName() == "item-reward-choice-1010")
            marks += card->getChildByName("reward-choice-mark")->isVisible();
    EXPECT_EQ(marks, 2) << "both cards of the same template show the mark";
    tapOn("item-quantity-confirm");
    EXPECT_FALSE(dialog->isClosing()) << "refused by canConfirmChoice";

    tapOn("item-reward-choice-1011");
    EXPECT_TRUE(confirmButton()->isEnabled());
    EXPECT_EQ(confirmButton()->getOpacity(), 255);
    tapOn("item-quantity-plus-one");
    tapOn("item-quantity-confirm");
    // The reported 2 is the quantity set with the plus button, not the 5 that the chosen reward
    // carries.
    EXPECT_EQ(events, (std::vector<std::string>{"choice 2 1011", "confirm 2"}));

    // A drag over a card is no choice.
    events.clear();
    // The confirmed dialog is still closing when this one opens; the wait in open() removes it, so
    // the card found next belongs to the new dialog.
    dialog = open(p);
    Node* card = find("item-reward-choice-1011");
    const Vec2 at = card->convertToWorldSpace(Vec2(60, 100));
    harness.touchBegan(at);
    // The 20 units of movement turn the tap into a drag. Otherwise scrolling the list would change
    // the choice; 0 means that nothing is chosen.
    harness.touchMoved(at + Vec2(0, 20));
    harness.touchEnded(at + Vec2(0, 20));
    harness.step();
    EXPECT_EQ(dialog->selectedChoice(), 0);
}

// The list is 548 wide. Three cards of 134 take 402 and start at 73, five of 108 take 540 and
// start at 4; six of 128 need 768, so the list scrolls and they start at 0.
TEST_F(QuantityDialog, CardsShareTheRowOrScroll)
{
    const struct {
        int n;
        float width;
        bool scrolls;
    } cases[] = {{3, 134, false}, {5, 108, false}, {6, 128, true}};
    for (const auto& c : cases) {
        QuantityDialogParams p;
        p.mode = 2;
        for (int i = 0; i < c.n; ++i)
            p.choices.push_back(choice(1010 + i, "Quà"));
        ASSERT_NE(open(p), nullptr);
        auto* list = dynamic_cast<cocos2d::ui::ScrollView*>(find("item-reward-choice-list"));
        ASSERT_NE(list, nullptr);
        // Touch is enabled only when there is something to scroll.
        EXPECT_EQ(list->isTouchEnabled(), c.scrolls) << c.n;
        EXPECT_FLOAT_EQ(list->getInnerContainerSize().width, std::max(548.0f, c.n * c.width)) << c.n;
        Node* first = find("item-reward-choice-1010");
        ASSERT_NE(first, nullptr);
        EXPECT_FLOAT_EQ(first->getContentSize().width, c.width);
        EXPECT_FLOAT_EQ(first->getPositionX(), std::max(0.0f, (548.0f - c.n * c.width) / 2)) << c.n;
        scene->removeAllChildren();
    }
}

class QuantityDialogScreenshot : public QuantityDialog {
protected:
    // The base set-up comes first because it builds the scene. A fatal failure in SetUp makes the
    // test framework skip the test body, so nothing is drawn without a context.
    void SetUp() override
    {
        QuantityDialog::SetUp();
        std::string error;
        if (!cocos2d::testing::ensureOffscreenGLContext(64, 64, &error))
            GTEST_FAIL() << "no GL context: " << error;
    }
    // Draws the whole scene and compares it with the picture kept in the source tree. The frame
    // just drawn goes to the build folder, where it can be looked at after a mismatch.
    void expectReference(const std::string& name)
    {
        rendertest::expectFrameMatchesReference(scene,
                                                qarn::test::sourceDir() + "/tests/client/ui/" + name + "-reference.png",
                                                qarn::test::binaryDir() + "/" + name + "-actual.png");
    }
};

TEST_F(QuantityDialogScreenshot, EachMode)
{
    QuantityDialogParams confirmation;
    confirmation.mode = 0;
    confirmation.unitPrice = 50;
    confirmation.itemName = "Rương vàng";
    ASSERT_NE(open(confirmation), nullptr);
    expectReference("quantity-confirm");
    // Anything left in the scene would be drawn into the next picture as well.
    scene->removeAllChildren();

    QuantityDialogParams quantity;
    quantity.itemName = "Bình máu";
    quantity.ownedQuantity = 12;
    quantity.unitPrice = 30;
    quantity.currency = "coin";
    quantity.pricePrefix = "Nhận";
    quantity.initialQuantity = 4;
    ASSERT_NE(open(quantity), nullptr);
    expectReference("quantity-amount");
    scene->removeAllChildren();

    QuantityDialogParams reward;
    reward.mode = 2;
    reward.ownedQuantity = 3;
    reward.choices = {choice(1010, "Bánh nhỏ"), choice(1011, "Bánh lớn", 5), choice(5123000, "Mảnh Zizerav", 10)};
    // The helper gives every choice item type 3; this one differs so that the picture holds a card
    // of another type.
    reward.choices[2].itemType = 7;
    ASSERT_NE(open(reward), nullptr);
    // Choosing a card first brings the selection mark into the picture.
    tapOn("item-reward-choice-1011");
    expectReference("quantity-reward-choice");
}

} // namespace
