// The breakthrough dialog: the header's levels, the stat it names, its required stars, its checks
// in order (the rank id included), the materials list, and the request against the stand-in.
#include "GrowthFixture.h"

#include "2d/CCMenuItem.h"
#include "base/ccUtils.h"
#include "features/pet-details/PetBreakthroughDialog.h"
#include "ui/KernalNumber.h"
#include "ui/UIScrollView.h"

namespace qarn::pet {
namespace {

using network::CharacterPet;
using network::CharacterProfile;
using petdetailstest::material;
using petdetailstest::profileWith;
using petdetailstest::readyPet;

// Drives the breakthrough dialog through the fixture's scene, toast and clock and reads it back
// through named nodes. A typical case takes a pet and profile that meet the needs, spoils or
// varies some fields, opens the dialog and compares labels, scales or the shown notice. Table rows
// open a dialog each and remove it before the next, and rows that raise a notice also clear it,
// since scene and toast are shared within a test. Closing is asynchronous, so that case has to
// advance the clock before it looks for the callback.
class Breakthrough : public petdetailstest::GrowthDialogTest {
protected:
    // Both callbacks may be left out, as most cases here do. The result is asserted non-null by
    // the callers before they use it.
    PetBreakthroughDialog* open(const CharacterProfile& profile, const CharacterPet& pet,
                                std::function<void(const CharacterProfile&)> onUpdated = nullptr,
                                std::function<void()> onClose = nullptr)
    {
        return openDialog<PetBreakthroughDialog>(profile, pet, std::move(onUpdated), std::move(onClose));
    }

    // The amounts sit exactly on the limits: 39999 coins or 7 pieces of 1082 are already refused,
    // so lowering either one by a single unit is enough to break that need.
    static CharacterProfile readyProfile() { return profileWith(40000, {{1082, 8}, {1083, 2}}); }
    // Above the panel for 2.2 s, 180 down.
    static qarn::test::ShownToast notice(const std::string& text) { return {text, 0, 2.2f, -180.f}; }

    static std::string numberText(cocos2d::Node* root, const std::string& name)
    {
        auto* number = dynamic_cast<ui::KernalNumber*>(find(root, name));
        return number ? number->text() : "<none: " + name + ">";
    }
};

TEST_F(Breakthrough, HeaderShowsTheCurrentAndNextLevelUpTo15)
{
    // The stored level is clamped before the next one is derived: -4 counts as 0 and leads to +1,
    // not -3. At the other end 15 has no successor, so both numbers read +15.
    const struct {
        int32_t stored;
        const char* current;
        const char* next;
    } cases[] = {{2, "+2", "+3"}, {14, "+14", "+15"}, {15, "+15", "+15"}, {-4, "+0", "+1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        CharacterPet pet = readyPet();
        pet.info.dotPha = c.stored;
        PetBreakthroughDialog* dialog = open(readyProfile(), pet);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(numberText(dialog, "breakthrough-current"), c.current);
        EXPECT_EQ(numberText(dialog, "breakthrough-next"), c.next);
        dialog->removeFromParent();
    }
}

TEST_F(Breakthrough, NamesTheStatAndDrawsTheRequiredStars)
{
    // Keys match by exact case and whatever is unknown falls back to HP, which is why "attack" in
    // lower case and the empty key both give it. The colon is added below because statName returns
    // the bare name.
    const struct {
        const char* key;
        const char* name;
    } stats[] = {{"Cong", "Công:"},    {"Attack", "Công:"},         {"VatThu", "Vật thủ:"},
                 {"MaThu", "Ma thủ:"}, {"MagicDefense", "Ma thủ:"}, {"TocDo", "Tốc độ:"},
                 {"HP", "HP:"},        {"attack", "HP:"},           {"", "HP:"}};
    for (const auto& s : stats)
        EXPECT_EQ(std::string(PetBreakthroughDialog::statName(s.key)) + ":", s.name) << s.key;

    // Stars are counted within groups of five: 7 is one full group and 2 more, so 2 are drawn,
    // while 25 ends a group and draws 5 rather than none.
    const struct {
        int32_t required;
        size_t stars;
    } cases[] = {{0, 0}, {3, 3}, {7, 2}, {25, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.required);
        CharacterPet pet = readyPet();
        pet.breakthroughUpgrade.requiredStarLevel = c.required;
        PetBreakthroughDialog* dialog = open(readyProfile(), pet);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(cocos2d::utils::findChildren(*dialog->panelRoot(), "breakthrough-star").size(), c.stars);
        // These three come from the ready pet and must stay the same whatever star level is
        // required.
        EXPECT_EQ(labelText(dialog, "breakthrough-stat"), "Tốc độ:");
        EXPECT_EQ(labelText(dialog, "breakthrough-bonus"), "+30");
        EXPECT_EQ(numberText(dialog, "breakthrough-ascension"), "+10");
        dialog->removeFromParent();
    }
}

TEST_F(Breakthrough, ReportsOnlyTheFirstUnmetNeedInOrder)
{
    using Break = std::function<void(CharacterPet&, CharacterProfile&)>;
    // One entry per need, in the order the dialog checks them; entry i must pair with notices[i].
    // The last one counts on material 1082 being the first item of the first inventory.
    const Break breaks[] = {
        [](CharacterPet& p, CharacterProfile&) { p.breakthroughUpgrade.rankEligible = false; },
        [](CharacterPet& p, CharacterProfile&) { p.breakthroughUpgrade.isMaxLevel = true; },
        [](CharacterPet& p, CharacterProfile&) { p.info.level = 39; },
        [](CharacterPet& p, CharacterProfile&) { p.info.ascensionLevel = 9; },
        [](CharacterPet& p, CharacterProfile&) { p.info.starLevel = 2; },
        [](CharacterPet&, CharacterProfile& r) { r.coins = 39999; },
        [](CharacterPet&, CharacterProfile& r) { r.inventories[0].items[0].quantity = 7; },
    };
    const char* const notices[] = {
        "Phẩm chất T.linh không đủ.",  "T.linh đã đạt Đột Phá tối đa.", "T.linh cần đạt cấp 40.",
        "T.linh cần đạt số tầng +10.", "T.linh cần đạt 3 sao.",         "Không đủ vàng để Đột Phá.",
        "Không đủ Đá Đột Phá (7/8).",
    };
    for (size_t first = 0; first < 7; ++first) {
        SCOPED_TRACE(notices[first]);
        CharacterPet pet = readyPet();
        CharacterProfile profile = readyProfile();
        // Breaks this need and all later ones while the earlier ones stay met. With first = 5 both
        // coins and material are short, and the coin notice must win; a dialog that checked the
        // material sooner would fail that row.
        for (size_t i = first; i < 7; ++i)
            breaks[i](pet, profile);
        PetBreakthroughDialog* dialog = open(profile, pet);
        ASSERT_NE(dialog, nullptr);
        dialog->performUpgrade();
        EXPECT_EQ(shownToast(), notice(notices[first]));
        EXPECT_FALSE(network::GameApiClient::instance().requestQueue().inFlight()) << "a refusal sends nothing";
        // Without this a later row could read the notice left by the one before.
        clearToast();
        dialog->removeFromParent();
    }
    // The rank id gates too: 4 fails though marked eligible, 5 passes the rank check.
    const struct {
        int32_t rankId;
        bool eligible;
        const char* notice;
    } ranks[] = {{4, true, "Phẩm chất T.linh không đủ."},
                 {5, false, "Phẩm chất T.linh không đủ."},
                 {5, true, "Không đủ vàng để Đột Phá."}};
    for (const auto& r : ranks) {
        SCOPED_TRACE(r.rankId);
        CharacterPet pet = readyPet();
        pet.rankId = r.rankId;
        pet.breakthroughUpgrade.rankEligible = r.eligible;
        // No coins on purpose: the coin notice then proves that the rank check was passed, without
        // sending a request.
        PetBreakthroughDialog* dialog = open(profileWith(0, {{1082, 8}, {1083, 2}}), pet);
        ASSERT_NE(dialog, nullptr);
        tapNode(find(dialog, "breakthrough-upgrade"));
        EXPECT_EQ(shownToast(), notice(r.notice));
        clearToast();
        dialog->removeFromParent();
    }
    // At level 15 the top wins even when the server forgot to say so.
    CharacterPet top = readyPet();
    // All else is met and isMaxLevel keeps the ready pet's value, so the notice can only come from
    // the stored level.
    top.info.dotPha = 15;
    PetBreakthroughDialog* dialog = open(readyProfile(), top);
    ASSERT_NE(dialog, nullptr);
    dialog->performUpgrade();
    EXPECT_EQ(shownToast(), notice("T.linh đã đạt Đột Phá tối đa."));
}

TEST_F(Breakthrough, ListsMaterialsFromTheLeftAndScrollsFromFour)
{
    // Slots are 110 apart with 40 kept at each end: four need 40 + 3 * 110 + 40 = 410. Three would
    // need 300, so the strip keeps its 380 and does not bounce.
    const struct {
        size_t count;
        float innerWidth;
        bool bounce;
    } cases[] = {{0, 380, false}, {3, 380, false}, {4, 410, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        CharacterPet pet = readyPet();
        pet.breakthroughUpgrade.items.clear();
        for (size_t i = 0; i < c.count; ++i)
            pet.breakthroughUpgrade.items.push_back(material(2000 + int32_t(i), 1, "Vật"));
        PetBreakthroughDialog* dialog = open(readyProfile(), pet);
        ASSERT_NE(dialog, nullptr);
        auto* strip = dynamic_cast<cocos2d::ui::ScrollView*>(find(dialog, "pet-growth-materials"));
        ASSERT_NE(strip, nullptr);
        EXPECT_FLOAT_EQ(strip->getInnerContainerSize().width, c.innerWidth);
        EXPECT_EQ(strip->isBounceEnabled(), c.bounce);
        for (size_t i = 0; i < c.count; ++i)
            EXPECT_FLOAT_EQ(find(dialog, "material-slot-" + std::to_string(i))->getPositionX(), 40.f + 110.f * i);
        dialog->removeFromParent();
    }
    // Two short: only the first is named, with its own counts.
    CharacterPet pet = readyPet();
    // One piece of 1082 where 8 are needed and none of 1083, so both materials are short.
    PetBreakthroughDialog* dialog = open(profileWith(40000, {{1082, 1}}), pet);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dynamic_cast<cocos2d::Label*>(find(dialog, "material-count-0"))->getTextColor(),
              cocos2d::Color4B(218, 42, 38, 255));
    dialog->performUpgrade();
    EXPECT_EQ(shownToast(), notice("Không đủ Đá Đột Phá (1/8)."));
}

TEST_F(Breakthrough, TheButtonWidensForALongCost)
{
    CharacterPet pet = readyPet();
    pet.breakthroughUpgrade.coins = 987654321098765;
    PetBreakthroughDialog* dialog = open(readyProfile(), pet);
    ASSERT_NE(dialog, nullptr);
    auto* button = dynamic_cast<cocos2d::MenuItemSprite*>(find(dialog, "breakthrough-upgrade"));
    ASSERT_NE(button, nullptr);
    // The scale that would draw the button 160 wide; the dialog keeps it for the height and
    // exceeds it in width only when the cost needs room.
    const float k = 160.f / button->getContentSize().width;
    EXPECT_GT(button->getScaleX(), k * 1.05f);
    // The row inside undoes the extra width: its own scale times the button's is k again, so the
    // digits are not stretched. With the button at 2k the row would sit at 0.5.
    EXPECT_NEAR(find(button, "cost-button-row")->getScaleX() * button->getScaleX(), k, 1e-4);
    EXPECT_FLOAT_EQ(button->getScaleY(), k);
}

TEST_F(Breakthrough, CloseRunsTheCallbackOnceAfterTheShrink)
{
    int closes = 0;
    PetBreakthroughDialog* dialog = open(readyProfile(), readyPet(), nullptr, [&] { ++closes; });
    ASSERT_NE(dialog, nullptr);
    // The dialog leaves the scene by itself, which could free it; this reference keeps the
    // getParent check below valid until the matching release.
    dialog->retain();
    tapNode(find(dialog, "breakthrough-close"));
    // A second request while the first is still shrinking must not run the callback twice.
    dialog->dismiss();
    EXPECT_EQ(closes, 0);
    harness.advance(0.3f);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(dialog->getParent(), nullptr);
    dialog->release();
}

} // namespace
} // namespace qarn::pet
