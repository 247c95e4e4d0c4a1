// The growth tabs' main states drawn offscreen from the development content and compared at half
// size with references checked by eye (QARN_WRITE_REFERENCE=1 rewrites them); with the drawing
// checks of each state: stars per tier, rounded growth values, the skill line, the title texts.
#include "PetGrowthFixture.h"

#include "2d/CCLabel.h"
#include "ReferenceImage.h"
#include "TestPaths.h"
#include "localization/LocalizedText.h"
#include "testing/LogCapture.h"

namespace pettest {
namespace {

namespace vi = qarn::localization::vi;

class PetGrowthScreens : public PetGrowthTest {
protected:
    // Lets the screen settle, then searches the log before comparing, so an asset that could not
    // be loaded is reported by its own line and not just as a different picture. A caller that has
    // already chosen its moment passes 0.
    void expectMatches(const std::string& state, float settle = 0.5f)
    {
        advance(settle);
        for (const std::string& line : log.lines())
            EXPECT_EQ(line.find("Pet dialog asset unavailable ("), std::string::npos) << state << ": " << line;
        rendertest::expectFrameMatchesReference(
            scene, qarn::test::sourceDir() + "/tests/client/features/pet/pet-" + state + "-reference.png",
            qarn::test::binaryDir() + "/pet-" + state + "-actual.png");
    }
    // Puts all pairs into a single bag of type "props", one item per pair in the given order.
    static qarn::network::CharacterInventoryBag props(std::vector<std::pair<int, int>> items)
    {
        qarn::network::CharacterInventoryBag bag;
        bag.type = "props";
        for (const auto& [templateId, quantity] : items) {
            qarn::network::CharacterInventoryItem item;
            item.templateId = templateId;
            item.quantity = quantity;
            bag.items.push_back(item);
        }
        return bag;
    }
    // A pet with stars, growth values, materials to pay and a pristine copy in the roster.
    static CharacterProfile grown()
    {
        CharacterProfile profile = makeProfile(3);
        profile.coins = 5000;
        CharacterPet& pet = profile.pets[0];
        pet.info.starLevel = 6;
        pet.info.ascensionLevel = 4;
        pet.nextStarStats = {1500, 360, 180, 170, 130, 0};
        pet.starUpgrade.requiredPetLevel = 10;
        pet.starUpgrade.coins = 4000;
        // Six are needed. The bag below holds 4 of this template, and the star tab is expected to
        // show 4/6, so the entry's own last number, 3, is not what appears.
        pet.starUpgrade.items = {{1013, 1, "Đá sao", 6, 3}};
        pet.starUpgrade.duplicatePetQuantity = 2;
        // Halves and a negative are chosen to show the rounding: 2.5 becomes 3, 2.4 becomes 2,
        // -2.5 becomes -3 and 0.5 becomes 1.
        pet.ascensionStats = {2.5, 2.4, -2.5, 1, 0.5, 0};
        pet.nextAscensionStats = {3.5, 3.4, 4, 2, 1.5, 0};
        pet.ascensionUpgrade.requiredPetLevel = 12;
        pet.ascensionUpgrade.coins = 6000;
        pet.ascensionUpgrade.items = {{1081, 1, "Đá tầng", 2, 2}};
        // 3003 is passive: the line names 3004.
        pet.skillDetails = {{2001, "A", 5, 3, 0, "Lôi Ấn", ""},
                            {3003, "A", 5, 4, 0, "Hỏa Ấn", ""},
                            {3004, "A", 5, 4, 0, "Băng Ấn", ""}};
        // Turns one of the two other pets into a pristine copy. Two are required, so the star tab
        // shows 1/2.
        profile.pets[1].info.level = 1;
        profile.pets[1].info.exp = 0;
        profile.inventories = {props({{1013, 4}, {1081, 1}, {1801, 5}, {1803, 1}})};
        return profile;
    }
    // Collects one entry per star picture that is a direct child of the detail node, with its x
    // cut to a whole number. The tests use only how many there are, for the current and the next
    // row together.
    std::vector<std::string> starImages() const
    {
        std::vector<std::string> names;
        for (cocos2d::Node* child : dialog->detail()->getChildren()) {
            if (child->getName() == "pet-star-image")
                names.push_back(std::to_string(static_cast<int>(child->getPositionX())));
        }
        return names;
    }
    std::vector<std::string> labelTexts() const
    {
        std::vector<std::string> texts;
        for (cocos2d::Node* child : dialog->detail()->getChildren()) {
            if (auto* label = dynamic_cast<cocos2d::Label*>(child))
                texts.push_back(label->getString());
        }
        return texts;
    }
    // Needs the whole text to be equal, and sees only labels placed directly on the detail node.
    bool shows(const std::string& text) const
    {
        const std::vector<std::string> texts = labelTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    // A member of the fixture, so capturing starts before SetUp and covers the opening of the
    // dialog too.
    cocos2d::testing::LogCapture log;
};

TEST_F(PetGrowthScreens, UpgradeTab)
{
    CharacterProfile profile = grown();
    // Replaces the bag with three kinds of experience item, yet six cards are expected: an item
    // the player lacks, such as 1802, keeps its card and shows 0.
    profile.inventories = {props({{1801, 5}, {1803, 1}, {1806, 12}})};
    ASSERT_NE(openOn(profile, Tab::Upgrade), nullptr);
    ASSERT_EQ(dialog->expCards().size(), 6u);
    EXPECT_EQ(dialog->expQuantities().at(1801)->getString(), "5");
    EXPECT_EQ(dialog->expQuantities().at(1802)->getString(), "0");
    EXPECT_EQ(dialog->upgradeExp()->getString(), "40/100");
    EXPECT_TRUE(shows("Cấp:"));
    expectMatches("upgrade");
}

TEST_F(PetGrowthScreens, LevelUpBanner)
{
    ASSERT_NE(openOn(grown(), Tab::Upgrade), nullptr);
    dialog->enqueuePetLevelUpFeedback(1);
    // Takes the picture 0.2 s into the banner's life. No settling time is added, as the default
    // 0.5 s would show a later stage, and the full second afterwards goes past the 0.88 s.
    advance(0.2f);
    ASSERT_NE(dialog->panelNode()->getChildByTag(PetDialog::kLevelUpBannerTag), nullptr);
    expectMatches("level-up", 0);
    advance(1);
    EXPECT_EQ(dialog->panelNode()->getChildByTag(PetDialog::kLevelUpBannerTag), nullptr) << "gone after 0.88 s";
}

TEST_F(PetGrowthScreens, AscensionTabWithItsCost)
{
    ASSERT_NE(openOn(grown(), Tab::Ascension), nullptr);
    for (const char* value : {"3", "2", "-3", "1", "4"})
        EXPECT_TRUE(shows(value)) << "halves away from zero: " << value;
    EXPECT_TRUE(shows("Mở kĩ năng (Băng Ấn)")) << "the first of category 4 that is not passive";
    // The requirement is found by its node name because its colour is checked as well as its
    // presence.
    auto* requirement =
        dynamic_cast<cocos2d::Label*>(dialog->detail()->getChildByName("pet-ascension-requirement"));
    ASSERT_NE(requirement, nullptr);
    EXPECT_EQ(requirement->getTextColor(), cocos2d::Color4B(211, 68, 52, 255)) << "one level short";
    EXPECT_TRUE(shows("1/2"));
    expectMatches("ascension");
}

TEST_F(PetGrowthScreens, AscensionTabAtTheTitleGate)
{
    CharacterProfile profile = grown();
    CharacterPet& pet = profile.pets[0];
    // All four values together open the title gate: the step is at its maximum, the rank is
    // eligible, and a rank-6 pet stands at 19, one below its cap of 20.
    pet.ascensionUpgrade.isMaxLevel = true;
    pet.titleAscensionUpgrade.rankEligible = true;
    pet.rankId = 6;
    pet.info.ascensionLevel = 19;
    ASSERT_NE(openOn(profile, Tab::Ascension), nullptr);
    EXPECT_NE(dialog->detail()->getChildByName("pet-ascension-title-message"), nullptr);
    EXPECT_EQ(dialog->detail()->getChildByName("pet-ascension-sweep"), nullptr);
    expectMatches("ascension-title");

    // At the cap of a rank-6 pet: the banner instead.
    profile.pets[0].info.ascensionLevel = 20;
    // The changed profile gets a new stamp before it goes to the dialog, which stays open and must
    // redraw from the message to the banner.
    profile.contentStamp = "s2";
    dialog->setProfile(profile);
    EXPECT_EQ(dialog->detail()->getChildByName("pet-ascension-title-message"), nullptr);
    EXPECT_NE(dialog->detail()->getChildByName("pet-ascension-max"), nullptr);
}

TEST_F(PetGrowthScreens, StarTabWithDuplicateSlots)
{
    ASSERT_NE(openOn(grown(), Tab::Star), nullptr);
    EXPECT_EQ(starImages().size(), 3u) << "6 stars: one of the second tier; 7: two";
    EXPECT_NE(dialog->detail()->getChildByName("pet-star-duplicate-slot"), nullptr);
    EXPECT_TRUE(shows("4/6")) << "items owned of the need";
    EXPECT_TRUE(shows("1/2")) << "one pristine copy of two";
    expectMatches("star");
}

TEST_F(PetGrowthScreens, StarRowsAndTheMaximumStates)
{
    struct Case {
        int stars, rankId, title;
        bool top;
        size_t images; // both rows
        const char* shown; // the named node of the maximum state, or empty
    };
    // A row draws the stars of its current tier, five to a tier: 5 stars give five pictures, and
    // the next row's 6 gives one, six in all. At the maximum both rows draw a full tier, hence 10.
    // The rank-6 rows show what ends at the top: star 15 without a title shows the title message,
    // with a title the maximum, and star 20 the maximum even without one.
    const Case cases[] = {
        {0, 2, 0, false, 2, ""}, // an empty star and one of the first tier
        {5, 2, 0, false, 6, ""}, // five, then one of the next tier
        {10, 2, 0, false, 6, ""},
        {30, 7, 1, true, 10, "pet-star-max"}, // above 25 shows 25
        {15, 6, 0, true, 10, "pet-star-title-message"},
        {15, 6, 1, true, 10, "pet-star-max"},
        {20, 6, 0, true, 10, "pet-star-max"}, // the cap below rank 7
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stars);
        CharacterProfile profile = grown();
        profile.pets[0].info.starLevel = c.stars;
        profile.pets[0].rankId = c.rankId;
        profile.pets[0].info.thangTuoc = c.title;
        profile.pets[0].starUpgrade.isMaxLevel = c.top;
        ASSERT_NE(openOn(profile, Tab::Star), nullptr);
        EXPECT_EQ(starImages().size(), c.images);
        // An empty name marks a row below the maximum, where only the number of pictures is
        // checked.
        if (*c.shown) {
            EXPECT_NE(dialog->detail()->getChildByName(c.shown), nullptr);
            EXPECT_EQ(dialog->detail()->getChildByName("pet-star-action"), nullptr) << "no cost at the top";
        }
        // Each row opens a new dialog, so the old one is removed and released and its pointer
        // cleared first.
        dialog->removeFromParent();
        dialog->release();
        dialog = nullptr;
    }
}

// A breakthrough or title result whose profile lacks the pet keeps the screen as it was.
TEST_F(PetGrowthScreens, AHandOffResultWithoutThePetChangesNothing)
{
    const CharacterProfile profile = grown();
    ASSERT_NE(openOn(profile, Tab::Attribute), nullptr);
    CharacterProfile without = profile;
    // Removes the very pet that is handed over as the one before the breakthrough, so the result
    // cannot be matched to the roster.
    without.pets.erase(without.pets.begin());
    // Gives the rejected profile a power gain of 50, which would show up as a report if any part
    // of it were taken over.
    without.power = profile.power + 50;
    dialog->completeBreakthrough(profile.pets[0], without);
    EXPECT_EQ(toastText(), qarn::localization::localVi[vi::kPetBreakthroughNoData]);
    // Lets the first toast go, so the next text read belongs to the title result.
    advance(3);
    dialog->completeTitleAscension(profile.pets[0], without);
    EXPECT_EQ(toastText(), qarn::localization::localVi[vi::kPetTitleNoData]);
    // The dialog's roster still has its full size, which shows that neither profile replaced the
    // old one.
    EXPECT_EQ(dialog->currentProfile().pets.size(), profile.pets.size());
    EXPECT_FALSE(dialog->isBusy());
    EXPECT_TRUE(powerReports.empty());
}

} // namespace
} // namespace pettest
