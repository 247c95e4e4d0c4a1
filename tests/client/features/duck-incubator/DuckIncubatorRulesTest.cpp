// The incubator's checks, selector and auto selection on profiles made here (no server request:
// the dialog is shown without being presented), the arrow rotation, and the reward popup's fit and
// closing.
#include "DuckFixture.h"

#include <cmath>

#include "2d/CCMenuItem.h"
#include "features/duck-incubator/DuckRewardReveal.h"
#include "ui/UIPageView.h"

namespace ducktest {
namespace {

using qarn::network::CharacterInventoryBag;
using qarn::network::CharacterInventoryItem;
using qarn::network::CharacterPet;

// Drives the dialog's handlers on hand-made profiles and reads the outcome from its slots, toasts
// and confirmation text. Most tests build a profile, hand it to show, fill slots or pick a tab,
// call a handler and compare; the table tests repeat this per row with a new dialog. The fixture's
// dialog pointer is shared: a test that releases the dialog itself must also clear it, since
// TearDown releases whatever it still finds there. The last two tests cover the arrow angle, the
// panel scale and the reward popup.
CharacterPet pet(int64_t id, const std::string& rank, int32_t templateId = 11102)
{
    CharacterPet p;
    p.id = id;
    p.rank = rank;
    p.petTemplateId = templateId;
    return p;
}

// Adds one card stack to the last bag and creates the props bag on first use, so a second call
// adds another stack to the same bag. Type 3 marks the stack as a card, which the card counts
// depend on.
void addCards(CharacterProfile& profile, int32_t templateId, int32_t quantity)
{
    if (profile.inventories.empty()) {
        profile.inventories.push_back(CharacterInventoryBag());
        profile.inventories.back().type = "props";
    }
    CharacterInventoryItem item;
    item.templateId = templateId;
    item.type = 3;
    item.quantity = quantity;
    item.iconId = templateId * 100 + 11;
    profile.inventories.back().items.push_back(item);
}

class DuckRules : public DuckTest {
protected:
    // The retain keeps the dialog alive after it leaves the scene, so each call must be matched by
    // one release, in the test or in TearDown, before the next call overwrites the pointer.
    DuckIncubatorDialog* show(const CharacterProfile& profile)
    {
        dialog = DuckIncubatorDialog::create(profile);
        EXPECT_NE(dialog, nullptr);
        dialog->retain();
        scene->addChild(dialog, 114);
        return dialog;
    }
    std::string lastToast()
    {
        const std::string text = toastText();
        qarn::ui::GameNotification::dismiss(scene); // the next case starts without one
        return text;
    }
};

// Prices are tested on both sides of the limit: 999 coins are refused and 1000 allowed for a D
// hatch, 249999 refused and 250000 allowed for six cards of template 60000.
TEST_F(DuckRules, SingleOperationChecksInOrder)
{
    struct Case {
        const char* name;
        Tab tab;
        std::function<void(CharacterProfile&)> profile;
        std::array<int64_t, 2> pets;
        // Template ids for the six slots. They say which card lies there, not that it is owned:
        // the five cards row fills all six slots from a stack of five and is refused.
        std::array<int32_t, 6> cards;
        const char* toast; // empty: the confirmation opens
        const char* confirmation;
    };
    // Pets 1 and 2 make a valid D pair and the coins match its price exactly, so a row built on
    // this is refused only through what it changes or which slots it picks.
    auto twoD = [](CharacterProfile& p) {
        p.coins = 1000;
        p.pets = {pet(1, "D"), pet(2, "D"), pet(3, "C")};
    };
    const std::array<int32_t, 6> none{};
    const std::vector<Case> cases = {
        {"one empty slot", Tab::Hatch, twoD, {1, 0}, none, "Cần chọn 2 T.linh cùng cấp để ấp Vịt con.", ""},
        {"two ranks", Tab::Hatch, twoD, {1, 3}, none, "Cần chọn 2 T.linh cùng cấp để ấp Vịt con.", ""},
        {"in the formation", Tab::Hatch,
         [&](CharacterProfile& p) {
             twoD(p);
             p.formation.supportPetIds = {2};
         },
         {1, 2}, none, "Không thể dùng T.linh đang ra trận hoặc hỗ trợ.", ""},
        {"wearing equipment", Tab::Hatch,
         [&](CharacterProfile& p) {
             twoD(p);
             p.pets[1].itemBody.push_back({});
             p.pets[1].itemBody.back().itemId = 9;
         },
         {1, 2}, none, "Hãy tháo toàn bộ trang bị trước khi dùng T.linh để ấp thẻ.", ""},
        {"a rank without a row", Tab::Hatch,
         [](CharacterProfile& p) { p.pets = {pet(1, "X"), pet(2, "X")}; }, {1, 2}, none,
         "Chưa tải được cấu hình ấp thẻ Vịt.", ""},
        {"too few coins", Tab::Hatch,
         [&](CharacterProfile& p) {
             twoD(p);
             p.coins = 999;
         },
         {1, 2}, none, "Không đủ vàng.", ""},
        {"hatch allowed", Tab::Hatch, twoD, {1, 2}, none, "", "Xác nhận ấp 2 T.linh thành thẻ Vịt con?\nChi phí: 1000"},
        {"five cards", Tab::Fuse, [](CharacterProfile& p) { addCards(p, 10000, 5); }, {0, 0},
         {10000, 10000, 10000, 10000, 10000, 10000}, "Cần chọn đủ 6 thẻ bài Vịt con cùng cấp để hợp thành.", ""},
        {"mixed slots", Tab::Fuse, [](CharacterProfile& p) { addCards(p, 10000, 12); }, {0, 0},
         {10000, 10000, 10000, 10000, 10000, 20000}, "Cần chọn đủ 6 thẻ bài Vịt con cùng cấp để hợp thành.", ""},
        {"the top card is never material", Tab::Fuse, [](CharacterProfile& p) { addCards(p, 70000, 6); }, {0, 0},
         {70000, 70000, 70000, 70000, 70000, 70000}, "Cần chọn đủ 6 thẻ bài Vịt con cùng cấp để hợp thành.", ""},
        {"fuse too few coins", Tab::Fuse,
         [](CharacterProfile& p) {
             addCards(p, 60000, 6);
             p.coins = 249999;
         },
         {0, 0}, {60000, 60000, 60000, 60000, 60000, 60000}, "Không đủ vàng.", ""},
        {"fuse allowed", Tab::Fuse,
         [](CharacterProfile& p) {
             addCards(p, 60000, 6);
             p.coins = 250000;
         },
         {0, 0}, {60000, 60000, 60000, 60000, 60000, 60000}, "",
         "Xác nhận hợp 6 thẻ Vịt con thành thẻ Vịt con cấp cao hơn?\nChi phí: 250000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterProfile profile;
        c.profile(profile);
        show(profile);
        dialog->selectTab(c.tab);
        dialog->setPetSlots(c.pets[0], c.pets[1]);
        dialog->setCardSlots(c.cards);
        dialog->handleHatchOrFuse();
        EXPECT_EQ(lastToast(), c.toast);
        EXPECT_EQ(dialog->confirmationLayer() != nullptr, *c.toast == '\0');
        if (dialog->confirmationLayer()) {
            EXPECT_EQ(confirmationText(), c.confirmation);
        }
        // Removing drops the scene's hold and release drops the one taken in show. The pointer is
        // then cleared, or TearDown would use a dialog that is already gone.
        dialog->removeFromParent();
        dialog->release();
        dialog = nullptr;
    }
}

// 19 pets of one rank make nine pairs, one short of ten, and the million coins rule out a price
// refusal, as ten D hatches cost 10000. At first both the VIP level and the material fall short
// and the VIP text comes, so that check runs first.
TEST_F(DuckRules, TenTimesNeedsVipFourAndTenOperations)
{
    CharacterProfile profile;
    profile.coins = 1000000;
    for (int i = 1; i <= 19; ++i)
        profile.pets.push_back(pet(i, "D"));
    show(profile);
    dialog->handleHatchTen();
    EXPECT_EQ(lastToast(), "Cần VIP4 để sử dụng tính năng này.") << "the VIP gate's own text";
    EXPECT_EQ(dialog->confirmationLayer(), nullptr);
    profile.vipLevel = 4;
    dialog->setProfile(profile);
    dialog->handleHatchTen();
    EXPECT_EQ(lastToast(), "Cần đủ nguyên liệu cho 10 lần: 20 pet ghép cùng cấp hoặc 10 nhóm thẻ vịt.");
    EXPECT_EQ(dialog->confirmationLayer(), nullptr);
}

TEST_F(DuckRules, SelectorPagesDotsAndFreeCardCounts)
{
    CharacterProfile profile;
    for (int i = 1; i <= 21; ++i)
        profile.pets.push_back(pet(i, "D"));
    profile.formation.battlePetIds = {20};
    profile.pets[20].isSupport = true; // pet 21
    addCards(profile, 10000, 7);
    addCards(profile, 20000, 2);
    show(profile);
    // Slot 1 holds pet 5, so the selector for slot 0 may not offer it; the same pet could
    // otherwise fill both slots.
    dialog->setPetSlots(0, 5);
    dialog->openPetSelector(0);
    // 21 pets less the formation's, the support pet and the other slot's: 18 fill one page.
    EXPECT_EQ(dialog->petCandidates().size(), 18u);
    EXPECT_EQ(std::count(dialog->petCandidates().begin(), dialog->petCandidates().end(), 5), 0);
    EXPECT_EQ(dialog->selectorPageCountNow(), 1);
    profile.pets.push_back(pet(30, "C"));
    dialog->setProfile(profile);
    EXPECT_EQ(dialog->petCandidates().size(), 19u);
    EXPECT_EQ(dialog->selectorPageCountNow(), 2);
    ASSERT_NE(dialog->selectorDotsNode(), nullptr);
    std::vector<float> dots;
    for (cocos2d::Node* menu : dialog->selectorDotsNode()->getChildren()) {
        for (cocos2d::Node* item : menu->getChildren())
            dots.push_back(item->getPositionX());
    }
    EXPECT_EQ(dots, (std::vector<float>{-13.f, 13.f}));
    EXPECT_EQ(dialog->selectorPageView()->getItems().size(), 2u);

    // Mark, unmark by a second tap, confirm: the slot empties.
    dialog->selectPendingMaterialPet(30);
    EXPECT_EQ(dialog->pendingSelection(), 30);
    dialog->selectPendingMaterialPet(20);
    EXPECT_EQ(dialog->pendingSelection(), 30) << "a formation pet is refused";
    dialog->selectPendingMaterialPet(30);
    EXPECT_EQ(dialog->pendingSelection(), 0);
    // Confirming with nothing marked is a way to clear a slot: it writes 0 and closes the
    // selector, whose slot then reads -1.
    dialog->confirmPendingMaterialPet();
    EXPECT_EQ(dialog->petSlots()[0], 0);
    EXPECT_EQ(dialog->selectorSlotNow(), -1);

    dialog->selectTab(Tab::Fuse);
    dialog->setCardSlots({10000, 10000, 10000, 10000, 10000, 0});
    // On the fuse tab the same call opens the card list. Its counts are what the other slots leave
    // over: 7 owned less the 5 placed gives 2 of template 10000.
    dialog->openPetSelector(5);
    EXPECT_EQ(dialog->cardCandidates(), (std::vector<std::pair<int32_t, int32_t>>{{10000, 2}, {20000, 2}}));
    dialog->closePetSelector();
    // With all six slots filled only one of the 7 cards is unplaced, but the opened slot's card
    // can be chosen again, so the count is still 7 - 5 = 2.
    dialog->setCardSlots({10000, 10000, 10000, 10000, 10000, 10000});
    dialog->openPetSelector(0);
    EXPECT_EQ(dialog->cardCandidates(), (std::vector<std::pair<int32_t, int32_t>>{{10000, 2}, {20000, 2}}))
        << "the slot's own card is free for it";
    dialog->closePetSelector();
}

TEST_F(DuckRules, AProfileUpdatePrunesGoneFormationAndSurplusMaterials)
{
    CharacterProfile profile;
    profile.pets = {pet(1, "D"), pet(2, "D")};
    addCards(profile, 10000, 6);
    show(profile);
    dialog->setPetSlots(1, 2);
    CharacterProfile later = profile;
    // A slot is emptied in place: pet 2 becoming active clears slot 1 and leaves pet 1 in slot 0.
    later.pets[1].isActive = true;
    dialog->setProfile(later);
    EXPECT_EQ(dialog->petSlots(), (std::array<int64_t, 2>{1, 0}));
    later.pets.erase(later.pets.begin());
    dialog->setProfile(later);
    EXPECT_EQ(dialog->petSlots()[0], 0);

    dialog->selectTab(Tab::Fuse);
    dialog->setCardSlots({10000, 10000, 10000, 10000, 10000, 10000});
    // Four cards are left for six slots, so the first four slots keep theirs and the last two are
    // emptied.
    later.inventories.back().items.back().quantity = 4;
    dialog->setProfile(later);
    EXPECT_EQ(dialog->cardSlots(), (std::array<int32_t, 6>{10000, 10000, 10000, 10000, 0, 0}));
    // The price shown follows the card template, so it stands even though two slots are now empty
    // and a fuse would be refused.
    EXPECT_EQ(dialog->costText()->getString(), "5000");
    dialog->setCardSlots({70000, 0, 0, 0, 0, 0});
    dialog->refreshMaterialSlots();
    EXPECT_EQ(dialog->costText()->getString(), "--") << "the top card has no fuse price";
}

TEST_F(DuckRules, AutoSelectionScoresUnderASeededSource)
{
    struct Case {
        const char* name;
        Tab tab;
        std::function<void(CharacterProfile&)> profile;
        // Pet 1 in the first slot is kept and only its partner is chosen; two zeros leave the
        // whole pair to the selection.
        std::array<int64_t, 2> start;
        std::array<int64_t, 2> pets; // hatch result
        int32_t card; // fuse result (all six)
        const char* toast;
    };
    // The partner depends on the number of copies: with five pets of template 11102, pet 1 is
    // paired with copy 3; with only two it gets pet 3 of another template. In the cheapest-rank
    // row the D pets win over the C pair listed first, and 3 and 4 win over the equal templates of
    // 4 and 5.
    const std::vector<Case> cases = {
        {"one of each rank", Tab::Hatch,
         [](CharacterProfile& p) { p.pets = {pet(1, "D"), pet(2, "C"), pet(3, "B")}; }, {0, 0}, {0, 0}, 0,
         "Không có đủ 2 T.linh cùng cấp phù hợp."},
        {"a partner of a template owned five times is a copy", Tab::Hatch,
         [](CharacterProfile& p) {
             p.pets = {pet(1, "D", 11102), pet(2, "D", 11201), pet(3, "D", 11102), pet(4, "D", 11102),
                       pet(5, "D", 11102), pet(6, "D", 11102), pet(7, "D", 11201)};
         },
         {1, 0}, {1, 3}, 0, "Đã tự động chọn 2 T.linh cùng cấp!"},
        {"with two copies another template wins", Tab::Hatch,
         [](CharacterProfile& p) { p.pets = {pet(1, "D", 11102), pet(2, "D", 11102), pet(3, "D", 11201)}; },
         {1, 0}, {1, 3}, 0, "Đã tự động chọn 2 T.linh cùng cấp!"},
        {"a pair of the cheapest rank first", Tab::Hatch,
         [](CharacterProfile& p) {
             p.pets = {pet(1, "C", 21104), pet(2, "C", 21104), pet(3, "D", 11102), pet(4, "D", 11201),
                       pet(5, "D", 11201)};
         },
         {0, 0}, {3, 4}, 0, "Đã tự động chọn 2 T.linh cùng cấp!"},
        {"six of the second template", Tab::Fuse,
         [](CharacterProfile& p) {
             addCards(p, 10000, 5);
             addCards(p, 20000, 6);
         },
         {0, 0}, {0, 0}, 20000, "Đã tự động chọn 6 Thẻ Vịt con cùng cấp!"},
        {"no six of a kind", Tab::Fuse, [](CharacterProfile& p) { addCards(p, 10000, 5); }, {0, 0}, {0, 0}, 0,
         "Không có đủ 6 thẻ Vịt con cùng cấp."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterProfile profile;
        c.profile(profile);
        show(profile);
        // Answering 0 to every draw makes ties fall the same way each time, which the exact pet
        // ids in the table need.
        dialog->setRandomSource([](size_t) { return size_t(0); });
        dialog->selectTab(c.tab);
        dialog->setPetSlots(c.start[0], c.start[1]);
        dialog->handleAutoSelect();
        EXPECT_EQ(lastToast(), c.toast);
        if (c.tab == Tab::Hatch) {
            EXPECT_EQ(dialog->petSlots(), c.pets);
        } else {
            EXPECT_EQ(dialog->cardSlots()[5], c.card);
        }
        dialog->removeFromParent();
        dialog->release();
        dialog = nullptr;
    }
}

TEST_F(DuckRules, TheAutoSelectionDrawsDifferentlyInEachDialog)
{
    // Forty pets of one rank, each of its own template: every pair scores alike, so the pair is drawn.
    CharacterProfile profile;
    for (int i = 0; i < 40; ++i)
        profile.pets.push_back(pet(i + 1, "D", 11102 + i));
    const auto draws = [&] {
        show(profile);
        std::vector<std::array<int64_t, 2>> pairs;
        for (int i = 0; i < 8; ++i) {
            dialog->setPetSlots(0, 0);
            dialog->handleAutoSelect();
            EXPECT_EQ(lastToast(), "Đã tự động chọn 2 T.linh cùng cấp!");
            pairs.push_back(dialog->petSlots());
        }
        dialog->removeFromParent();
        dialog->release();
        dialog = nullptr;
        return pairs;
    };
    const auto first = draws();
    // 40 pets allow 780 different pairs, so two dialogs drawing the same eight in a row by chance
    // is not a practical concern.
    EXPECT_NE(first, draws()) << "a fixed seed would repeat the same pairs at every start";
}

TEST_F(DuckRules, TheBallMachineButtonWithoutAHandOverClosesAndReopeningStartsOnAnEmptyHatchTab)
{
    CharacterProfile profile;
    addCards(profile, 10000, 6);
    show(profile);
    // Unlike the other tests this one presents the dialog, because the closing callback and the
    // reset belong to presenting. That starts requests, which settle waits for at the end.
    dialog->present([this] { ++closedCount; });
    dialog->selectTab(Tab::Fuse);
    dialog->handleAutoSelect();
    ASSERT_EQ(dialog->cardSlots()[0], 10000);
    dialog->handleBallMachine();
    advance(0.3f);
    EXPECT_EQ(closedCount, 1);
    EXPECT_FALSE(dialog->isVisible());
    // The closed dialog is filled again, with the fuse tab and six cards, so the empty state seen
    // afterwards can only come from the second present.
    dialog->selectTab(Tab::Fuse);
    dialog->setCardSlots({10000, 10000, 10000, 10000, 10000, 10000});
    dialog->present([this] { ++closedCount; });
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->currentTab(), Tab::Hatch);
    EXPECT_EQ(dialog->cardSlots(), (std::array<int32_t, 6>{}));
    EXPECT_EQ(dialog->hintText()->getString(), "Hai T.Linh cùng cấp hợp thành thẻ bài Vịt con cấp tương ứng");
    EXPECT_TRUE(settle());
}

TEST_F(DuckRules, ArrowRotationAndTheLayoutScale)
{
    const struct {
        cocos2d::Vec2 from, to;
        float degrees;
    } arrows[] = {{{0, 100}, {0, 0}, 0.f}, {{-100, 0}, {0, 0}, -90.f}, {{100, 0}, {0, 0}, -270.f},
                  {{0, 0}, {0, 100}, -180.f}, {{-190, 108}, {0, -20}, -90.f + std::atan2(128.f, 190.f) * 57.29578f}};
    // An arrow at 0 degrees points down, and the turn is counted as negative, counter-clockwise:
    // right is -90, up -180 and left -270, not 90. The slanted arrow runs 190 right and 128 down,
    // which gives -90 + 33.97, about -56.03.
    for (const auto& a : arrows)
        EXPECT_NEAR(qarn::duck_incubator::hatchArrowRotation(a.from, a.to), a.degrees, 1e-3);
    show(CharacterProfile());
    const cocos2d::Size visible = cocos2d::Director::getInstance()->getVisibleSize();
    // The panel takes at most 98% of the width and 90% of the height, and the tighter one decides:
    // a view of 1000 by 600 would give min(1.063, 0.926) = 0.926.
    const float expected = std::min(0.98f * visible.width / 922.f, 0.9f * visible.height / 583.f);
    EXPECT_NEAR(dialog->panelScale(), expected, 1e-4);
}

TEST_F(DuckRules, RewardRevealFitsAndClosesOnce)
{
    using qarn::duck_incubator::DuckRewardReveal;
    const cocos2d::Size visible = cocos2d::Director::getInstance()->getVisibleSize();
    // The popup shrinks to fit a square of 520 into the view but does not grow past the limit: a
    // view 640 high and wider than that gives min(1.3, 1.23) = 1.23.
    auto fitOf = [&](float limit) { return std::min({limit, visible.width / 520.f, visible.height / 520.f}); };
    EXPECT_EQ(DuckRewardReveal::create("", {}, 1, 0, 1), nullptr);
    EXPECT_EQ(DuckRewardReveal::create("/assets/icons/999999999.bin", {}, 1, 0, 1), nullptr);
    struct Case {
        const char* name;
        float fitLimit, extra, scale;
        // Both values derive from the fit. Where the view does not limit it, the treasure hunt row
        // expects 220 + 100 / 1.3 = 296.9 for the icon and 1.3 * 1.3 = 1.69 for the content.
        // Dividing the extra by the fit cancels the fit out again on screen.
        float iconSide, contentScale;
    } cases[] = {{"incubator", 1, 0, 1, 220, fitOf(1)},
                 {"treasure hunt", 1.3f, 100, 1.3f, 220 + 100 / fitOf(1.3f), fitOf(1.3f) * 1.3f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int closed = 0;
        DuckRewardReveal* reveal = DuckRewardReveal::create("/assets/icons/1000011.bin", [&] { ++closed; },
                                                            c.fitLimit, c.extra, c.scale);
        ASSERT_NE(reveal, nullptr);
        scene->addChild(reveal);
        advance(0.6f);
        EXPECT_NEAR(reveal->restingScale(), c.contentScale, 1e-4);
        EXPECT_NEAR(reveal->contentNode()->getScale(), c.contentScale, 1e-3);
        cocos2d::Node* icon = reveal->contentNode()->getChildByName(DuckRewardReveal::kIconName);
        ASSERT_NE(icon, nullptr);
        EXPECT_NEAR(icon->getContentSize().width * icon->getScaleX(), c.iconSide, 0.01);
        reveal->setRewardIconVerticalOffset(50);
        // The offset is given outside the scaled content, so inside it 50 becomes 50 / 1.69, about
        // 29.6, for a content scale of 1.69.
        EXPECT_NEAR(icon->getPositionY(), 50 / c.contentScale, 1e-3);
        reveal->retain(); // looked at after it has removed itself
        const cocos2d::Vec2 corner = cocos2d::Director::getInstance()->getVisibleOrigin() + cocos2d::Vec2(4, 4);
        // Two taps at once, a third shortly after and a direct dismiss all ask for a close; the
        // callback may still run only once.
        harness.tap(corner);
        harness.tap(corner);
        advance(0.06f);
        harness.tap(corner);
        reveal->dismiss();
        advance(0.2f);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(reveal->getParent(), nullptr);
        reveal->release();
    }
}

} // namespace
} // namespace ducktest
