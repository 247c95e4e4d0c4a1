// The leaderboard's rows drawn from the development content: the rank badge, the metric with its
// clamps and widths, the name and owner lines, and the pet and item cards a row opens.
#include "LeaderboardFixture.h"

#include "2d/CCSprite.h"
#include "features/clan/LeaderboardRowTemplates.h"
#include "features/pet-details/PetInfoDialog.h"
#include "ui/AvatarView.h"
#include "ui/ItemInfoDialog.h"
#include "ui/KernalNumber.h"

namespace qarn::leaderboard {
namespace {

// Builds rows directly from row data, without a leaderboard request, and looks up their parts by
// node name. Renaming a node in the row templates therefore breaks these tests.
class LeaderboardRows : public leaderboardtest::LeaderboardTest {
protected:
    // Width after the node's own horizontal scale, which is how a text shrunk to fit is told from
    // its natural size. Scales of parent nodes are not counted.
    static float shown(cocos2d::Node* node) { return node->getContentSize().width * node->getScaleX(); }
    static std::string digits(cocos2d::Node* root, const std::string& name)
    {
        // A node that is absent or of another type gives a marker text, so the comparison fails
        // with the name in it instead of reading through null.
        auto* number = dynamic_cast<ui::KernalNumber*>(find(root, name));
        return number ? number->text() : "<missing " + name + ">";
    }
    // Rows live on the scene until the test ends.
    cocos2d::Node* onScene(cocos2d::Node* row)
    {
        EXPECT_NE(row, nullptr);
        scene->addChild(row);
        return row;
    }
};

TEST_F(LeaderboardRows, RankBadges)
{
    // Ranks of zero or below show a dash, 1 to 3 a medal, and the rest their digits. A digit
    // height of 0 switches rank 12 to the fallback node, but rank 3 keeps its medal.
    struct Case {
        int32_t rank;
        float digitHeight;
        const char* node;
        std::string text;
    } cases[] = {
        {0, 32, "leaderboard-rank-digit", "-"},     {-4, 32, "leaderboard-rank-digit", "-"},
        {1, 32, "leaderboard-rank-medal", ""},      {2, 32, "leaderboard-rank-medal", ""},
        {3, 32, "leaderboard-rank-medal", ""},      {4, 32, "leaderboard-rank-digit", "4"},
        {12, 32, "leaderboard-rank-digit", "12"},   {12, 0, "leaderboard-rank-fallback", "12"},
        {3, 0, "leaderboard-rank-medal", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rank) + " at digit height " + std::to_string(c.digitHeight));
        cocos2d::Node* badge = onScene(createLeaderboardRankBadge(c.rank, cocos2d::Vec2(58, 51.5f), nullptr, 64,
                                                               c.digitHeight));
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->getName(), c.node);
        EXPECT_EQ(badge->getPosition(), cocos2d::Vec2(58, 51.5f));
        // The extra 0.01 absorbs rounding from the scale calculation.
        EXPECT_LE(shown(badge), 64.01f);
        // The node's type picks the check: digits and the fallback label compare text, and
        // anything else is taken for a medal and measured. The empty texts in the medal cases are
        // therefore never compared.
        if (auto* number = dynamic_cast<ui::KernalNumber*>(badge))
            EXPECT_EQ(number->text(), c.text);
        else if (auto* label = dynamic_cast<cocos2d::Label*>(badge))
            EXPECT_EQ(label->getString(), c.text);
        else
            EXPECT_NEAR(shown(badge), 64, 0.01f) << "a medal is fitted to the width, up or down";
        badge->removeFromParent();
    }
}

TEST_F(LeaderboardRows, PlayerRowMetricsAndWidths)
{
    // The value is clamped at zero, so -5 reads "0". Long values keep all their digits and are
    // scaled down instead, to 196 for power and to the narrower 128 for stars.
    struct Case {
        const char* what;
        bool star;
        int64_t value;
        std::string text;
        float maxWidth;
    } cases[] = {
        {"power", false, 2457367, "2457367", 196},
        {"a negative power", false, -5, "0", 196},
        {"a long power", false, 123456789012345678, "123456789012345678", 196},
        {"stars", true, 1043, "1043", 128},
        {"a long star count", true, 98765432109876, "98765432109876", 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LeaderboardPlayerRowData row;
        row.rank = 7;
        row.name = "Một cái tên rất rất dài của người chơi trên bảng xếp hạng";
        // Level 0 is below the lowest level shown; the row is expected to raise it to "Lv 1".
        row.level = 0;
        row.value = c.value;
        row.isStarValue = c.star;
        cocos2d::Node* node = onScene(createLeaderboardPlayerRow(row, 500, nullptr, nullptr));
        EXPECT_EQ(node->getName(), "leaderboard-player-row-7");
        EXPECT_EQ(node->getContentSize(), cocos2d::Size(500, 94));
        EXPECT_EQ(labelOf(node, "leaderboard-player-level"), "Lv 1");
        EXPECT_EQ(digits(node, "leaderboard-row-value"), c.text);
        cocos2d::Node* value = find(node, "leaderboard-row-value");
        ASSERT_NE(value, nullptr);
        EXPECT_LE(shown(value), c.maxWidth + 0.01f);
        // The star icon and the attack caption exclude each other: a row has exactly one of them,
        // chosen by isStarValue.
        EXPECT_EQ(find(node, "leaderboard-star-icon") != nullptr, c.star);
        EXPECT_EQ(find(node, "leaderboard-attack-caption") != nullptr, !c.star);
        // At row width 500 the formula leaves 500 - 430 = 70, so the floor of 140 wins. The name
        // is long enough to fill that width, which is why the check is for equality and not an
        // upper limit.
        EXPECT_NEAR(shown(find(node, "leaderboard-player-name")), 140, 0.01f) << "max(140, 500 - 430)";
        node->removeFromParent();
    }
}

TEST_F(LeaderboardRows, PlayerAvatarPrefersThePetPortrait)
{
    LeaderboardPlayerRowData row;
    row.portraitAsset = ui::AvatarView::defaultPath(true, ui::AvatarStyle::Standard);
    cocos2d::Node* own = onScene(createLeaderboardPlayerRow(row, 862, nullptr, nullptr));
    // The portrait asset stays set, so the two rows differ in the pet template alone and a
    // different picture can come from nothing else.
    row.petTemplateId = 52134;
    cocos2d::Node* pet = onScene(createLeaderboardPlayerRow(row, 862, nullptr, nullptr));
    auto* ownAvatar = dynamic_cast<ui::AvatarView*>(find(own, "leaderboard-player-avatar"));
    auto* petAvatar = dynamic_cast<ui::AvatarView*>(find(pet, "leaderboard-player-avatar"));
    ui::AvatarView* expected = ui::AvatarView::createPet(52134, 0);
    ASSERT_NE(ownAvatar, nullptr);
    ASSERT_NE(petAvatar, nullptr);
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(petAvatar->getTexture(), expected->getTexture());
    // Without this check the test would also pass if the pet and the default portrait resolved to
    // one and the same texture.
    EXPECT_NE(petAvatar->getTexture(), ownAvatar->getTexture());
}

TEST_F(LeaderboardRows, PetAndEquipmentRows)
{
    // The row's own power is left unset here, so the value has to come from the pet's info, 4321.
    LeaderboardPetRowData pet;
    pet.rank = 2;
    pet.ownerName = "Hoa";
    pet.pet.name = "Thủy Long";
    pet.pet.classId = 2;
    pet.pet.info.power = 4321;
    cocos2d::Node* petNode = onScene(createLeaderboardPetRow(pet, 500, nullptr, nullptr));
    EXPECT_EQ(petNode->getName(), "leaderboard-pet-row-2");
    EXPECT_EQ(labelOf(petNode, "leaderboard-pet-name"), "Thủy Long") << "no English name: the name";
    EXPECT_EQ(labelOf(petNode, "leaderboard-pet-owner"), "Người chơi: Hoa");
    EXPECT_EQ(digits(petNode, "leaderboard-row-value"), "4321") << "power 0: the pet's own";
    EXPECT_NE(find(petNode, "leaderboard-pet-element"), nullptr);
    EXPECT_NE(find(petNode, "leaderboard-pet-slot"), nullptr);
    EXPECT_EQ(find(petNode, "leaderboard-pet-slot-touch"), nullptr) << "no callback, no touch area";

    // The same data now has an English name and a row power of 99, which take precedence over the
    // name and over 4321. The labels keep their full strings; just their shown widths are limited,
    // to 120 and 160.
    pet.pet.nameEnglish = "Aqua Dragon with a name far longer than the row allows for it";
    pet.power = 99;
    pet.ownerName = "Một người chơi có tên dài hơn chỗ của dòng";
    // The callback does nothing: its presence alone is what makes the row add a touch area.
    petNode = onScene(createLeaderboardPetRow(pet, 500, nullptr, [](const LeaderboardPetRowData&) {}));
    EXPECT_EQ(labelOf(petNode, "leaderboard-pet-name"), pet.pet.nameEnglish);
    EXPECT_NEAR(shown(find(petNode, "leaderboard-pet-name")), 120, 0.01f);
    EXPECT_NEAR(shown(find(petNode, "leaderboard-pet-owner")), 160, 0.01f);
    EXPECT_EQ(digits(petNode, "leaderboard-row-value"), "99");
    EXPECT_NE(find(petNode, "leaderboard-pet-slot-touch"), nullptr);

    // No power is set on the piece, so the row shows 0.
    LeaderboardEquipmentRowData piece;
    piece.rank = 4;
    piece.ownerName = "Mây";
    piece.item.templateId = 5405;
    piece.item.name = "Giáp của một người có tên rất dài không vừa dòng";
    piece.item.rankId = 7;
    cocos2d::Node* pieceNode = onScene(createLeaderboardEquipmentRow(piece, 500, nullptr, nullptr));
    EXPECT_EQ(pieceNode->getName(), "leaderboard-equipment-row-4");
    EXPECT_EQ(labelOf(pieceNode, "leaderboard-equipment-owner"), "Người chơi: Mây");
    EXPECT_EQ(digits(pieceNode, "leaderboard-row-value"), "0") << "an equipment row shows its own power only";
    EXPECT_NEAR(shown(find(pieceNode, "leaderboard-equipment-name")), 160, 0.01f);
    EXPECT_NE(find(pieceNode, "leaderboard-equipment-slot"), nullptr);
    EXPECT_EQ(find(pieceNode, "leaderboard-pet-element"), nullptr);
}

TEST_F(LeaderboardRows, SlotTapCallsBackWithTheRow)
{
    LeaderboardPetRowData pet;
    pet.rank = 5;
    pet.ownerName = "Hoa";
    int taps = 0;
    std::string owner;
    // The callback copies the owner's name out of the row data it is handed, which shows that the
    // tapped row's data arrives and not an empty one.
    cocos2d::Node* row = onScene(createLeaderboardPetRow(pet, 862, nullptr, [&](const LeaderboardPetRowData& tapped) {
        ++taps;
        owner = tapped.ownerName;
    }));
    row->setPosition(cocos2d::Vec2(20, 20));
    harness.step();
    // Points are given in the row's own space and converted, so they stay on the same spot
    // wherever the row is placed. The miss comes first, so the later count of 1 belongs to the
    // slot tap alone.
    harness.tap(row->convertToWorldSpace(cocos2d::Vec2(400, 47)));
    EXPECT_EQ(taps, 0) << "only the slot reacts";
    harness.tap(row->convertToWorldSpace(cocos2d::Vec2(148, 51.5f)));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(owner, "Hoa");
}

TEST_F(LeaderboardRows, CardsOpenOncePerParent)
{
    LeaderboardPetRowData pet;
    pet.rank = 3;
    pet.pet.petTemplateId = 52134;
    // Both calls come before any frame runs, so the second one must already find the first card on
    // the parent.
    openLeaderboardPetInfo(scene, pet);
    openLeaderboardPetInfo(scene, pet);
    harness.advance(0.3f);
    size_t cards = 0;
    for (cocos2d::Node* child : scene->getChildren())
        cards += child->getName() == pet::PetInfoDialog::kNodeName;
    EXPECT_EQ(cards, 1u);
    auto* card = dynamic_cast<pet::PetInfoDialog*>(scene->getChildByName(pet::PetInfoDialog::kNodeName));
    ASSERT_NE(card, nullptr);
    // The pet has a template but no id, so rank 3 gives 910000 + 3 = 910003.
    EXPECT_EQ(card->viewData().pet.id, 910003) << "a pet without id gets 910000 + rank";
    EXPECT_EQ(card->getLocalZOrder(), 180);

    // Icon id 0 falls back to the template's 5405, while 5406 is used as given. Type 0 opens as 1.
    // The row's pet has id 910101: a wearer with that id is passed on as one pet, while 910102 or
    // no wearer leaves the profile without pets.
    struct Case {
        int32_t iconId;
        int32_t type;
        int32_t wearerId;
        std::string icon;
        int32_t openedType;
        size_t wearers;
    } cases[] = {
        {0, 0, 910101, "/assets/icons/5405.bin", 1, 1},
        {5406, 1, 910102, "/assets/icons/5406.bin", 1, 0},
        {0, 0, 0, "/assets/icons/5405.bin", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.icon);
        LeaderboardEquipmentRowData piece;
        piece.item.templateId = 5405;
        piece.item.iconId = c.iconId;
        piece.item.type = c.type;
        piece.item.name = "Giáp Thiên Long";
        piece.item.petId = c.wearerId;
        piece.ownerPet.id = 910101;
        overlayProfile = network::CharacterProfile();
        // Five pets is a count no case expects. If the card never handed over a profile, the check
        // would see 5 and fail, even where 0 is the right answer.
        overlayProfile.pets.resize(5);
        openLeaderboardEquipmentInfo(scene, piece);
        openLeaderboardEquipmentInfo(scene, piece);
        auto* item = dynamic_cast<ui::ItemInfoDialog*>(scene->getChildByName(ui::ItemInfoDialog::kNodeName));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getLocalZOrder(), 180);
        EXPECT_EQ(item->data().iconPath, c.icon);
        EXPECT_EQ(item->data().itemType, c.openedType);
        EXPECT_EQ(item->data().inventoryItem.type, c.openedType);
        EXPECT_TRUE(item->data().hasEquipment);
        // No frame has run since the card was opened, so the profile must reach the overlay during
        // the open call itself.
        EXPECT_EQ(overlayProfile.pets.size(), c.wearers) << "the wearer only when it is the row's pet";
        size_t items = 0;
        for (cocos2d::Node* child : scene->getChildren())
            items += child->getName() == ui::ItemInfoDialog::kNodeName;
        EXPECT_EQ(items, 1u);
        // A card left on the scene would count as already open, and the next case would then read
        // this case's data.
        item->removeFromParent();
    }
}

} // namespace
} // namespace qarn::leaderboard
