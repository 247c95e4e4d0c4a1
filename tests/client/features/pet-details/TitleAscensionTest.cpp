// The title ascension dialog: its checks in order, the levels it shows, the materials strip and
// the cost button, and the request against the stand-in with its reply, failures and closing.
#include "GrowthFixture.h"

#include "2d/CCMenuItem.h"
#include "features/pet-details/PetTitleAscensionDialog.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/ItemInfoDialog.h"
#include "ui/UIScrollView.h"

namespace qarn::pet {
namespace {

using network::CharacterPet;
using network::CharacterProfile;
using petdetailstest::material;
using petdetailstest::profileWith;
using petdetailstest::readyPet;

// Opens the dialog with data that passes all its checks, so a test spoils only what it is about.
// The fixture's pet and profile helpers must stay in step: a change to the needs in one requires a
// matching change in the other.
class TitleAscension : public petdetailstest::GrowthDialogTest {
protected:
    PetTitleAscensionDialog* open(const CharacterProfile& profile, const CharacterPet& pet,
                                  std::function<void(const CharacterProfile&)> onUpdated = nullptr,
                                  std::function<void()> onClose = nullptr)
    {
        return openDialog<PetTitleAscensionDialog>(profile, pet, std::move(onUpdated), std::move(onClose));
    }

    // Holds exactly what readyPet() asks for, with nothing to spare. One coin less (99999) or one
    // item 1083 less (2 of 3) is already refused, which the order test relies on.
    static CharacterProfile readyProfile() { return profileWith(100000, {{1083, 3}, {1082, 1}}); }
    // Above the panel for 2.2 s, 220 down.
    static qarn::test::ShownToast notice(const std::string& text) { return {text, 0, 2.2f, -220.f}; }
};

TEST_F(TitleAscension, ReportsOnlyTheFirstUnmetNeedInOrder)
{
    // Case i breaks need i and every need after it, so only the order can pick the notice.
    using Break = std::function<void(CharacterPet&, CharacterProfile&)>;
    // The entries stand in the order in which the dialog checks its needs. A new check has to be
    // inserted at its own position here and in the notices.
    const Break breaks[] = {
        [](CharacterPet& p, CharacterProfile&) { p.titleAscensionUpgrade.rankEligible = false; },
        [](CharacterPet& p, CharacterProfile&) { p.titleAscensionUpgrade.isMaxLevel = true; },
        [](CharacterPet& p, CharacterProfile&) { p.info.level = 49; },
        [](CharacterPet& p, CharacterProfile&) { p.info.starLevel = 2; },
        [](CharacterPet& p, CharacterProfile&) { p.info.ascensionLevel = 9; },
        [](CharacterPet&, CharacterProfile& r) { r.coins = 99999; },
        [](CharacterPet&, CharacterProfile& r) { r.inventories[0].items[0].quantity = 2; },
    };
    // Paired with the breaks by index: notices[i] is the text for need i. Both arrays hold seven
    // entries, the bound used in the loops below.
    const char* const notices[] = {
        "Phẩm chất T.linh không đủ.",
        "Kim Tước đã đạt cấp tối đa.",
        "T.linh chưa đạt cấp 50 để mở Kim Tước.",
        "T.linh chưa đạt cấp sao 3 để mở Kim Tước.",
        "T.linh chưa đạt số tầng 10 để mở Kim Tước.",
        "Không đủ vàng để Thăng Tước.",
        "Không đủ Lông Vũ (2/3).",
    };
    for (size_t first = 0; first < 7; ++first) {
        SCOPED_TRACE(notices[first]);
        CharacterPet pet = readyPet();
        CharacterProfile profile = readyProfile();
        // With first = 3, for example, the star level, ascension level, coins and items are all
        // short while rank, top level and level are fine, so the star notice must win.
        for (size_t i = first; i < 7; ++i)
            breaks[i](pet, profile);
        PetTitleAscensionDialog* dialog = open(profile, pet);
        ASSERT_NE(dialog, nullptr);
        // The upgrade is called directly in this loop. The button's own route to the same checks
        // is covered by the tap on "title-upgrade" further down.
        dialog->performUpgrade();
        EXPECT_EQ(shownToast(), notice(notices[first]));
        EXPECT_FALSE(dialog->upgradePending());
        EXPECT_FALSE(network::GameApiClient::instance().requestQueue().inFlight()) << "a refusal sends nothing";
        // The toast and the dialog are removed before the next round, so each round reads a notice
        // of its own and finds a single dialog.
        clearToast();
        dialog->removeFromParent();
    }
    // At title 10 the top wins even when the server forgot to say so; an empty name falls back.
    CharacterPet top = readyPet();
    // Only the stored title is set to 10 and isMaxLevel is left as it was, so the refusal must
    // come from the level itself.
    top.info.thangTuoc = 10;
    top.titleAscensionUpgrade.titleName.clear();
    PetTitleAscensionDialog* dialog = open(readyProfile(), top);
    ASSERT_NE(dialog, nullptr);
    // With the title name cleared, the notice, the header and the info text must all show the same
    // fallback name, where the loop above had "Kim Tước" from the pet.
    tapNode(find(dialog, "title-upgrade"));
    EXPECT_EQ(shownToast(), notice("Hồng Tước Rực Lửa đã đạt cấp tối đa."));
    EXPECT_EQ(labelText(dialog, "title-header"), "Hồng Tước Rực Lửa");
    clearToast();
    tapNode(find(dialog, "title-info"));
    EXPECT_EQ(shownToast(), notice("Hồng Tước Rực Lửa tăng đồng thời toàn bộ chỉ số cơ bản."));
}

TEST_F(TitleAscension, ShowsLevelsClampedAndPercentagesRounded)
{
    const struct {
        int32_t stored, current, next;
    } cases[] = {{1, 1, 2}, {9, 9, 10}, {10, 10, 10}, {14, 10, 10}, {-3, 0, 1}};
    // The stored level is limited to 0 to 10, and the next one is one higher but not above 10. So
    // 14 shows as 10 and 10, and -3 shows as 0 and 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        CharacterPet pet = readyPet();
        pet.info.thangTuoc = c.stored;
        PetTitleAscensionDialog* dialog = open(readyProfile(), pet);
        ASSERT_NE(dialog, nullptr);
        // The levels are read from the data handed to the portraits, and the text line is checked
        // separately, so the two cannot drift apart unnoticed.
        auto* now = dynamic_cast<ui::CollectionSlotVisual*>(find(dialog, "title-portrait-current"));
        auto* next = dynamic_cast<ui::CollectionSlotVisual*>(find(dialog, "title-portrait-next"));
        ASSERT_TRUE(now && next);
        EXPECT_EQ(now->data().titleLevel, c.current);
        EXPECT_EQ(next->data().titleLevel, c.next);
        EXPECT_EQ(labelText(dialog, "title-level-line"), "Hồng Tước hiện tại " + std::to_string(c.current) + " cấp");
        dialog->removeFromParent();
    }
    // Halves go away from zero: 4.5 -> 5, -2.5 -> -3, 5.49 -> 5, 9.5 -> 10.
    PetTitleAscensionDialog* dialog = open(readyProfile(), readyPet());
    ASSERT_NE(dialog, nullptr);
    // The plus sign is put before the rounded number whatever its sign, so -2.5 reads "+-3%". The
    // stat names belong to the current column only; the next column shows bare percentages.
    const char* const now[] = {"HP cơ bản: +5%", "Tấn công cơ bản: +5%", "Vật thủ cơ bản: +-3%", "Ma thủ cơ bản: +5%",
                               "Tốc độ cơ bản: +0%"};
    const char* const next[] = {"+10%", "+11%", "+10%", "+10%", "+10%"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(labelText(dialog, "title-stat-now-" + std::to_string(i)), now[i]);
        EXPECT_EQ(labelText(dialog, "title-stat-next-" + std::to_string(i)), next[i]);
    }
}

TEST_F(TitleAscension, LaysOutTheMaterialsStripAndColoursTheCounts)
{
    // The figures fit slots 110 apart in a strip 360 wide. Two sit at 125 and 235, three at 70,
    // 180 and 290, both centred on 180. Five need 40 + 4 x 110 + 40 = 520, so the row starts at
    // 40, the strip widens and bouncing is switched on.
    const struct {
        size_t count;
        float innerWidth;
        bool bounce;
        float firstX;
    } cases[] = {{0, 360, false, 0}, {2, 360, false, 125}, {3, 360, false, 70}, {5, 520, true, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        CharacterPet pet = readyPet();
        // The pet's own materials are cleared first, so the strip holds exactly the number of
        // slots the case names.
        pet.titleAscensionUpgrade.items.clear();
        for (size_t i = 0; i < c.count; ++i)
            pet.titleAscensionUpgrade.items.push_back(material(2000 + int32_t(i), 2, "Vật " + std::to_string(i)));
        PetTitleAscensionDialog* dialog = open(readyProfile(), pet);
        ASSERT_NE(dialog, nullptr);
        auto* strip = dynamic_cast<cocos2d::ui::ScrollView*>(find(dialog, "pet-growth-materials"));
        ASSERT_NE(strip, nullptr);
        EXPECT_FLOAT_EQ(strip->getInnerContainerSize().width, c.innerWidth);
        EXPECT_EQ(strip->isBounceEnabled(), c.bounce);
        // Without materials there is no slot to look up, so the firstX of 0 in that case is only a
        // filler.
        if (c.count > 0) {
            EXPECT_FLOAT_EQ(find(dialog, "material-slot-0")->getPositionX(), c.firstX);
        }
        dialog->removeFromParent();
    }

    // Owned exactly as needed is brown; one fewer is red. Only "props" bags count, negatives as 0.
    CharacterProfile profile = readyProfile();
    // Item 1 of the bag is 1082, the second material in readyProfile(). With it at 0, any other
    // count could only come from the two decoys added below.
    profile.inventories[0].items[1].quantity = 0;
    network::CharacterInventoryItem negative;
    negative.templateId = 1082;
    // Sits in the counted bag next to the emptied entry. Added as it stands it would give -4
    // instead of the expected 0.
    negative.quantity = -4;
    profile.inventories[0].items.push_back(negative);
    network::CharacterInventoryBag other;
    // Nine pieces in a bag of another type would more than cover the need of 1, so "0/1" in red
    // shows that they were left out.
    other.type = "equipment";
    network::CharacterInventoryItem elsewhere;
    elsewhere.templateId = 1082;
    elsewhere.quantity = 9;
    other.items.push_back(elsewhere);
    profile.inventories.push_back(other);
    PetTitleAscensionDialog* dialog = open(profile, readyPet());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->inventoryQuantity(1082), 0);
    auto* enough = dynamic_cast<cocos2d::Label*>(find(dialog, "material-count-0"));
    auto* shortOf = dynamic_cast<cocos2d::Label*>(find(dialog, "material-count-1"));
    ASSERT_TRUE(enough && shortOf);
    EXPECT_EQ(enough->getString(), "3/3");
    EXPECT_EQ(enough->getTextColor(), cocos2d::Color4B(91, 64, 55, 255));
    EXPECT_EQ(shortOf->getString(), "0/1");
    EXPECT_EQ(shortOf->getTextColor(), cocos2d::Color4B(200, 42, 39, 255));
}

TEST_F(TitleAscension, AMaterialTapOpensOneItemOverlayAndASwipeNone)
{
    PetTitleAscensionDialog* dialog = open(readyProfile(), readyPet());
    ASSERT_NE(dialog, nullptr);
    cocos2d::Node* tap = find(dialog, "material-tap-0");
    ASSERT_NE(tap, nullptr);
    const cocos2d::Vec2 at = centreOf(tap);
    harness.touchBegan(at);
    // Moving 12 sideways between press and release is enough to make the touch a swipe, even
    // though it began on the material.
    harness.touchMoved(at + cocos2d::Vec2(12, 0));
    harness.touchEnded(at + cocos2d::Vec2(12, 0));
    harness.step();
    EXPECT_EQ(dialog->getChildByName(ui::ItemInfoDialog::kNodeName), nullptr) << "a swipe scrolls";
    // The position is looked up afresh instead of reusing the earlier point, in case the swipe
    // moved the strip.
    harness.tap(centreOf(find(dialog, "material-tap-0")));
    harness.step();
    harness.tap(centreOf(find(dialog, "material-tap-1")));
    harness.step();
    // Counts the children by name because getChildByName() stops at the first match and would not
    // reveal a second overlay.
    size_t overlays = 0;
    for (cocos2d::Node* child : dialog->getChildren())
        overlays += child->getName() == ui::ItemInfoDialog::kNodeName ? 1 : 0;
    EXPECT_EQ(overlays, 1u) << "the second tap replaces the first overlay";
}

TEST_F(TitleAscension, TheButtonWidensForALongCostKeepingItsContentsScale)
{
    // An ordinary cost, one of 15 digits that needs a wider button, and a negative one that must
    // be shown as 0.
    for (int64_t coins : {int64_t(5000), int64_t(123456789012345), int64_t(-7)}) {
        SCOPED_TRACE(coins);
        CharacterPet pet = readyPet();
        pet.titleAscensionUpgrade.coins = coins;
        PetTitleAscensionDialog* dialog = open(readyProfile(), pet);
        ASSERT_NE(dialog, nullptr);
        auto* button = dynamic_cast<cocos2d::MenuItemSprite*>(find(dialog, "title-upgrade"));
        ASSERT_NE(button, nullptr);
        // k is the scale at which the button picture is 164 wide. A long cost stretches the button
        // beyond k horizontally, and the row inside is scaled back to match: with the button at
        // 1.25k the row needs 0.8, so their product is k again and the digits are not distorted.
        const float k = 164.f / button->getContentSize().width;
        cocos2d::Node* row = find(button, "cost-button-row");
        ASSERT_NE(row, nullptr);
        EXPECT_NEAR(row->getScaleX() * button->getScaleX(), k, 1e-4) << "the cost keeps scale k";
        EXPECT_EQ(labelText(button, "cost-button-amount"), coins < 0 ? "0" : std::to_string(coins));
        if (coins > 1000000000) {
            // The long cost must widen the button by more than 5 percent, while 5000 and the
            // negative cost, shown as 0, must leave it exactly at k.
            EXPECT_GT(button->getScaleX(), k * 1.05f);
        } else {
            EXPECT_FLOAT_EQ(button->getScaleX(), k);
        }
        dialog->removeFromParent();
    }
}

} // namespace
} // namespace qarn::pet
