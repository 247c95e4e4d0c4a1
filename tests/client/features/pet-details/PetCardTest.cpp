// The pet card: what it draws for a pet, the rig and its icon fallback, the fitting into the safe
// area, the sections' taps, the back key's order and closing once.
#include "PetDetailsFixture.h"

#include <cmath>

#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "WornItem.h"
#include "base/CCEventKeyboard.h"
#include "features/pet-details/PetInfoDialog.h"
#include "features/pet-details/PetSkillInfoDialog.h"
#include "testing/LogCapture.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/ItemInfoDialog.h"
#include "ui/PopupPresenters.h"

namespace qarn::pet {
namespace {

// Checks the pet card by opening it in a headless scene and reading its node tree by node name. A
// test takes the one sample pet, changes the fields it cares about, and passes it to open(), which
// creates the card, shows it and steps the clock. It then looks nodes up, taps them or calls the
// card directly. Closing takes virtual time, so a test advances the harness before it expects a
// node to be gone. A derived fixture also installs a recording equipment overlay in the shared
// popup presenters, which it must remove again after each test.
class PetCard : public petdetailstest::PetDetailsTest {
protected:
    // Returns a fresh copy on each call, so a test can alter its pet without touching the others.
    // Several values are chosen to reach an edge case and are relied on by exact expectations
    // below.
    static network::CharacterPet zizerav()
    {
        network::CharacterPet pet;
        pet.id = 501;
        pet.petTemplateId = 51230;
        pet.name = "T.linh Fire";
        pet.nameEnglish = "Zizerav";
        pet.rank = "SSS";
        pet.rankId = 7;
        pet.classId = 2;
        pet.assetUrl = "/assets/pets/fenghuang.pet.bin";
        pet.info.level = 34;
        pet.info.hp = 12000;
        pet.info.attack = 2100;
        // Negative on purpose: the card must draw 0 here, not -5.
        pet.info.physicalDefense = -5;
        pet.info.magicDefense = 880;
        pet.info.speed = 140;
        pet.info.ascensionLevel = 3;
        pet.info.starLevel = 7;
        pet.skillIds = {1101, 2001, 3003};
        // Both ids are active, but only 1101 gets an entry in skillDetails. Opening 2001 therefore
        // exercises the path for a skill without details.
        pet.info.activeSkillIds = {1101, 2001};
        pet.info.passiveSkillIds = {};
        network::CharacterPetSkill fire;
        fire.skillId = 1101;
        fire.rank = "S";
        fire.categoryId = 1;
        fire.name = "Hỏa Long";
        fire.detail = "Phun lửa.";
        pet.skillDetails = {fire};
        return pet;
    }

    // Shows the card at z order 50 and advances 0.3 s, so callers inspect it after it has been
    // stepped. A failed create comes back as null instead of being asserted here, because gtest's
    // fatal assertions work only in functions returning void; each caller asserts it.
    PetInfoDialog* open(const PetInfoViewData& data, const PetInfoDialogOptions& options = PetInfoDialogOptions())
    {
        PetInfoDialog* card = PetInfoDialog::create(data, options);
        if (card) {
            card->show(scene, 50);
            harness.advance(0.3f);
        }
        return card;
    }

    PetInfoDialog* openZizerav()
    {
        PetInfoViewData data;
        data.pet = zizerav();
        return open(data);
    }
};

TEST_F(PetCard, DrawsThePetWithItsRig)
{
    PetInfoDialog* card = openZizerav();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getName(), "pet-info-dialog");
    EXPECT_NE(find(card, "pet-info-rig"), nullptr);
    EXPECT_EQ(find(card, "pet-info-rig-fallback"), nullptr);
    for (const char* name : {"pet-info-pedestal", "pet-info-identity-background", "pet-info-rank", "pet-info-element",
                             "pet-info-ascension", "pet-info-stars", "pet-info-close", "pet-info-layout"})
        EXPECT_NE(find(card, name), nullptr) << name;
    // The pet has both names set, and the short English one wins over "T.linh Fire".
    EXPECT_EQ(labelText(card, "pet-info-name"), "Zizerav");
    // Index i pairs a label with its value and with the number in the node names, so both arrays
    // must keep the card's order. The space after "Cấp" is part of the text compared.
    const char* labels[] = {"Cấp ", "HP", "Công", "Vật thủ", "Ma thủ", "Tốc độ"};
    const char* values[] = {"34", "12000", "2100", "0", "880", "140"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(labelText(card, "pet-info-stat-label-" + std::to_string(i)), labels[i]);
        EXPECT_EQ(labelText(card, "pet-info-stat-value-" + std::to_string(i)), values[i]) << "negative shows 0";
    }
    auto* backdrop = find(card, "pet-info-backdrop");
    ASSERT_NE(backdrop, nullptr);
    // The opacity under default options, on the engine's 0 to 255 scale; the battle options test
    // overrides it.
    EXPECT_EQ(backdrop->getOpacity(), 208);
    auto* badge = dynamic_cast<cocos2d::Sprite*>(find(card, "pet-info-rank"));
    ASSERT_NE(badge, nullptr);
    // Content size ignores the node's own scale, so width times scale gives the drawn width. The
    // check holds whatever size the badge's texture has.
    EXPECT_FLOAT_EQ(badge->getContentSize().width * badge->getScaleX(), 64.f);
}

TEST_F(PetCard, StarsAndTheRankColouredName)
{
    PetInfoDialog* card = openZizerav();
    ASSERT_NE(card, nullptr);
    cocos2d::Node* stars = find(card, "pet-info-stars");
    ASSERT_NE(stars, nullptr);
    ASSERT_EQ(stars->getChildrenCount(), 2u) << "star level 7: two of the second tier";
    for (cocos2d::Node* star : stars->getChildren()) {
        EXPECT_NEAR(star->getContentSize().width * star->getScaleX(), 39.f, 1e-3);
        // Two stars 36 apart and centred on their node sit at x = -18 and x = 18. Taking the
        // absolute value keeps the check independent of child order.
        EXPECT_NEAR(std::fabs(star->getPositionX()), 18.f, 1e-3) << "36 apart around the node";
    }
    auto* name = dynamic_cast<cocos2d::Label*>(find(card, "pet-info-name"));
    ASSERT_NE(name, nullptr);
    // Compares with the shared style for rank id 7, the sample pet's rankId, so a change of
    // palette needs no change here.
    EXPECT_EQ(name->getTextColor(), ui::rankNameStyle(7).textColor);
}

TEST_F(PetCard, WornItemsFillTheirSlots)
{
    PetInfoViewData data;
    data.pet = zizerav();
    network::CharacterInventoryItem sword = wornItem(1101, 1, 501, 1);
    sword.level = 12;
    sword.rankId = 3;
    // Copied after level and rank are set, and still worn by pet 501. Only template, type and slot
    // differ, so it is the type that must keep it out of slot 2.
    network::CharacterInventoryItem pearl = sword;
    pearl.templateId = 6101;
    pearl.type = 6;
    pearl.equipSlot = 2; // a treasure never fills an equipment slot
    data.items = {sword, pearl};
    PetInfoDialog* card = open(data);
    ASSERT_NE(card, nullptr);
    // All six slot cards exist even though one item is worn; only a filled slot also gets an icon
    // and a click target.
    for (int n = 1; n <= 6; ++n)
        EXPECT_NE(find(card, "pet-info-equipment-card-" + std::to_string(n)), nullptr) << n;
    EXPECT_EQ(find(card, "pet-info-equipment-card-1")->getScale(), 1.2f);
    EXPECT_NE(find(card, "pet-info-equipment-icon-1"), nullptr);
    EXPECT_EQ(labelText(card, "pet-info-equipment-level-1"), "12");
    EXPECT_NE(find(card, "pet-info-equipment-click-1"), nullptr);
    EXPECT_EQ(find(card, "pet-info-equipment-click-2"), nullptr);
    EXPECT_EQ(find(card, "pet-info-equipment-icon-2"), nullptr);
}

// The inventory's equipment overlay, recorded: what the item dialog hands it and how often it opens.
class PetCardWithEquipmentOverlay : public PetCard {
protected:
    // The presenters are process-wide and the lambda captures this fixture, so whatever is
    // installed here has to be removed in TearDown().
    void SetUp() override
    {
        PetCard::SetUp();
        // Called when the item dialog asks for an overlay. The item passed at creation goes to
        // shownItem, while what arrives later through setEquipment goes to handed and handedItem,
        // so a test can check both routes.
        ui::popupPresenters().equipmentInfo = [this](const network::CharacterProfile&,
                                                     const network::CharacterInventoryItem& item, std::function<void()>,
                                                     std::function<void()> onClose) {
            ui::EquipmentInfoPopup popup;
            popup.node = cocos2d::Node::create();
            popup.present = [this] { ++presents; };
            // A real overlay closes after its animation: the test ends it with closeOverlay().
            popup.dismiss = [this, onClose] {
                ++dismisses;
                pendingClose = onClose;
            };
            popup.setEquipment = [this](const network::CharacterProfile& p, const network::CharacterInventoryItem& i) {
                handed = p;
                handedItem = i;
            };
            shownItem = item;
            return popup;
        };
    }
    // Clears the presenter while the fixture still exists. Left in place, it would hold a dangling
    // pointer to this test, and later tests that expect no overlay would find one.
    void TearDown() override
    {
        ui::popupPresenters().equipmentInfo = nullptr;
        PetCard::TearDown();
    }

    // Wraps wornItem() with a name and an icon id. Only template 1101 gets a nonzero icon id,
    // 1012; the others get 0.
    static network::CharacterInventoryItem item(int32_t templateId, int32_t type, int32_t petId, int32_t slot,
                                                int32_t quantity = 1)
    {
        network::CharacterInventoryItem i = wornItem(templateId, type, petId, slot, quantity);
        i.iconId = templateId == 1101 ? 1012 : 0;
        i.name = "Kiếm " + std::to_string(templateId);
        return i;
    }

    // Plays the end of the overlay's closing animation. The callback is moved out and the member
    // emptied before the call, so it runs at most once per dismiss, and a dismiss made from inside
    // it could store a new one without losing it. Does nothing when no close is pending.
    void closeOverlay()
    {
        const std::function<void()> close = std::move(pendingClose);
        pendingClose = nullptr;
        if (close)
            close();
    }

    int presents = 0;
    int dismisses = 0;
    // Set by the overlay's dismiss and held until closeOverlay(); empty while no close is pending.
    std::function<void()> pendingClose;
    network::CharacterProfile handed;
    network::CharacterInventoryItem handedItem;
    network::CharacterInventoryItem shownItem;
};

TEST_F(PetCardWithEquipmentOverlay, AWornItemOpensItsDialogWithThisPetsItemsOnly)
{
    PetInfoViewData data;
    data.pet = zizerav();
    // One item for each case: 1101 is plain, 1201 belongs to pet 777, 6101 has type 6, 1301 has
    // quantity 0 and 1401 has slot 0. Only 1201 may be dropped; 6101 goes to the treasure
    // inventory and the other three to equipment.
    data.items = {item(1101, 1, 501, 1), item(1201, 1, 777, 2), item(6101, 6, 501, 5), item(1301, 1, 501, 3, 0),
                  item(1401, 1, 501, 0)};
    PetInfoDialog* card = open(data);
    ASSERT_NE(card, nullptr);
    // Read after the card is open, so the difference counts only the tap's own click sound.
    const size_t before = clicks();
    tapNode(find(card, "pet-info-equipment-click-1"));
    auto* dialog = dynamic_cast<ui::ItemInfoDialog*>(card->getChildByName(PetInfoDialog::kItemDialogName));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getLocalZOrder(), 150);
    EXPECT_EQ(presents, 1);
    EXPECT_EQ(clicks(), before + 1);
    EXPECT_EQ(shownItem.templateId, 1101);
    EXPECT_EQ(handedItem.templateId, 1101);
    ASSERT_EQ(handed.pets.size(), 1u);
    EXPECT_EQ(handed.pets[0].id, 501);
    ASSERT_EQ(handed.inventories.size(), 2u);
    EXPECT_EQ(handed.inventories[0].type, "equipment");
    std::vector<int32_t> equipment;
    for (const auto& i : handed.inventories[0].items)
        equipment.push_back(i.templateId);
    EXPECT_EQ(equipment, (std::vector<int32_t>{1101, 1301, 1401})) << "whatever their quantity, not another pet's";
    EXPECT_EQ(handed.inventories[1].type, "treasure");
    ASSERT_EQ(handed.inventories[1].items.size(), 1u);
    EXPECT_EQ(handed.inventories[1].items[0].templateId, 6101);

    // The first dialog is still open, so this call must be ignored and presents stays at 1.
    card->showEquipment(data.items[2]);
    EXPECT_EQ(presents, 1) << "one item dialog at a time";
}

TEST_F(PetCardWithEquipmentOverlay, TheTopOverlayClosesFirst)
{
    PetInfoViewData data;
    data.pet = zizerav();
    data.items = {item(1101, 1, 501, 1)};
    PetInfoDialog* card = open(data);
    ASSERT_NE(card, nullptr);
    // The one-at-a-time limit holds per kind: an item dialog and a skill popup can be open
    // together, which gives the back key three layers to work through.
    card->showEquipment(data.items[0]);
    card->showSkill(1101);
    ASSERT_NE(card->getChildByName(PetInfoDialog::kItemDialogName), nullptr);
    ASSERT_NE(card->getChildByName(PetInfoDialog::kSkillDialogName), nullptr);

    // A host's back key: the item dialog, then the popup, then the card.
    card->dismissTopOverlay();
    EXPECT_EQ(dismisses, 1);
    // Dismissing only asked the overlay to close. The item dialog leaves the card once the overlay
    // reports back and the clock has moved on.
    closeOverlay();
    harness.advance(0.2f);
    EXPECT_EQ(card->getChildByName(PetInfoDialog::kItemDialogName), nullptr);
    card->dismissTopOverlay();
    EXPECT_FALSE(card->isClosing());
    harness.advance(0.3f);
    EXPECT_EQ(card->getChildByName(PetInfoDialog::kSkillDialogName), nullptr);
    // Both overlays are gone, so the same call now reaches the card itself.
    card->dismissTopOverlay();
    EXPECT_TRUE(card->isClosing());
}

TEST_F(PetCardWithEquipmentOverlay, TapsAfterDismissOpenNothing)
{
    PetInfoViewData data;
    data.pet = zizerav();
    data.items = {item(1101, 1, 501, 1)};
    PetInfoDialog* card = open(data);
    ASSERT_NE(card, nullptr);
    // A null callback is accepted. The clock is not advanced afterwards, so the card is still in
    // the scene, closing, when the next two calls arrive.
    card->dismiss(nullptr);
    card->showEquipment(data.items[0]);
    card->showSkill(1101);
    EXPECT_EQ(presents, 0);
    EXPECT_EQ(card->getChildByName(PetInfoDialog::kItemDialogName), nullptr);
    EXPECT_EQ(card->getChildByName(PetInfoDialog::kSkillDialogName), nullptr);
}

// This fixture installs no equipment presenter, so the card has nothing to open. That depends on
// the overlay fixture resetting the shared one.
TEST_F(PetCard, WithoutTheEquipmentOverlayAWornItemOpensNothing)
{
    PetInfoViewData data;
    data.pet = zizerav();
    data.items = {wornItem(1101, 1, 501, 1)};
    PetInfoDialog* card = open(data);
    ASSERT_NE(card, nullptr);
    card->showEquipment(data.items[0]);
    EXPECT_EQ(card->getChildByName(PetInfoDialog::kItemDialogName), nullptr);
}

TEST_F(PetCard, MissingRigShowsTheIconAndSaysWhy)
{
    PetInfoViewData data;
    data.pet = zizerav();
    data.pet.assetUrl = "/assets/pets/nosuchrig.pet.bin";
    data.pet.info.ascensionLevel = 0;
    data.pet.info.starLevel = 0;
    // Must exist before open(), because the message is logged while the card is being built.
    cocos2d::testing::LogCapture log;
    PetInfoDialog* card = open(data);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(find(card, "pet-info-rig"), nullptr);
    auto* icon = dynamic_cast<cocos2d::Sprite*>(find(card, "pet-info-rig-fallback"));
    ASSERT_NE(icon, nullptr);
    EXPECT_FLOAT_EQ(icon->getContentSize().width * icon->getScaleX(), 260.f);
    auto* pedestal = find(card, "pet-info-pedestal");
    ASSERT_NE(pedestal, nullptr);
    // The height follows the pedestal's scale: at scale 1 it is 126 - 48 + 130 = 208, and a larger
    // pedestal lowers the icon.
    EXPECT_FLOAT_EQ(icon->getPositionY(), 126 - 48 * pedestal->getScaleY() + 130);
    EXPECT_TRUE(log.contains("Pet info rig unavailable (/assets/pets/nosuchrig.pet.bin): ")) << "with the reason";
    EXPECT_EQ(find(card, "pet-info-ascension"), nullptr) << "no +0";
    // With star level 0 the stars node is still there but empty, unlike the ascension node, which
    // is left out.
    EXPECT_EQ(find(card, "pet-info-stars")->getChildrenCount(), 0u);
}

TEST_F(PetCard, NoRigPathLogsNothing)
{
    PetInfoViewData data;
    data.pet = zizerav();
    // A path ending in the folder has no file name, so it counts as having no rig. The icon still
    // appears, but unlike a named rig that cannot be loaded, this is not worth a log line.
    data.pet.assetUrl = "/assets/pets/";
    cocos2d::testing::LogCapture log;
    PetInfoDialog* card = open(data);
    ASSERT_NE(card, nullptr);
    EXPECT_NE(find(card, "pet-info-rig-fallback"), nullptr);
    EXPECT_FALSE(log.contains("Pet info rig unavailable"));
}

TEST_F(PetCard, LongNamesShrinkToTheirRoom)
{
    PetInfoViewData data;
    data.pet = zizerav();
    data.pet.nameEnglish.clear();
    data.pet.name = "T.linh Fire T.linh Fire T.linh Fire";
    PetInfoDialog* card = open(data);
    ASSERT_NE(card, nullptr);
    auto* name = dynamic_cast<cocos2d::Label*>(find(card, "pet-info-name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getString(), data.pet.name) << "the title when there is no short name";
    // Guards the next check: a name narrower than 150 would need no shrinking and prove nothing. A
    // label 300 wide, for example, must get scale 0.5.
    ASSERT_GT(name->getContentSize().width, 150.f);
    EXPECT_NEAR(name->getContentSize().width * name->getScaleX(), 150.f, 1e-3);
}

TEST_F(PetCard, FitsIntoTheSafeArea)
{
    PetInfoDialog* card = openZizerav();
    ASSERT_NE(card, nullptr);
    cocos2d::Node* layout = find(card, "pet-info-layout");
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(card->content()->getParent(), layout);
    const cocos2d::Size visible = cocos2d::Director::getInstance()->getVisibleSize();
    // Uses the dialog's own formula, so this checks that the scale is applied to the layout, not
    // how it is calculated.
    EXPECT_FLOAT_EQ(layout->getScale(), PetInfoDialog::fittingScale(visible, layout->getContentSize()));
    // The drawn bounds' corner sits at the layout node's origin.
    cocos2d::Rect bounds;
    // Must start false: the bounds are accumulated, and the flag tells whether the rect already
    // holds anything. It stays false when nothing drawn is found.
    bool found = false;
    PetInfoDialog::includeVisualBounds(card->content(), card->content(), bounds, found);
    ASSERT_TRUE(found);
    // Content is shifted by the negated origin: bounds starting at (-20, 10) would put it at (20,
    // -10).
    EXPECT_NEAR(card->content()->getPositionX(), -bounds.origin.x, 1e-3);
    EXPECT_NEAR(card->content()->getPositionY(), -bounds.origin.y, 1e-3);
    EXPECT_NEAR(layout->getContentSize().width, bounds.size.width, 1e-3);
    EXPECT_NEAR(layout->getContentSize().height, bounds.size.height, 1e-3);
    EXPECT_LT(bounds.size.width, 1246.f) << "the design rect only when nothing is drawn";
}

TEST_F(PetCard, BoundsCoverOnlyWhatIsDrawn)
{
    auto* root = cocos2d::Node::create();
    cocos2d::Rect bounds;
    bool found = false;
    PetInfoDialog::includeVisualBounds(root, root, bounds, found);
    EXPECT_FALSE(found) << "nothing drawn";
    auto* group = cocos2d::Node::create();
    // The label sits at its group's origin with a zero anchor, so its corner lands at (100, 50)
    // only if the parent's offset is carried through.
    group->setPosition(100, 50);
    root->addChild(group);
    auto* label = cocos2d::Label::createWithSystemFont("x", "Arial", 20);
    label->setAnchorPoint(cocos2d::Vec2::ZERO);
    group->addChild(label);
    // If hidden nodes counted, this one would pull the origin far below zero. The plain root and
    // group must not count either, or the origin would be (0, 0).
    auto* hidden = cocos2d::Label::createWithSystemFont("hidden", "Arial", 40);
    hidden->setPosition(-500, -500);
    hidden->setVisible(false);
    root->addChild(hidden);
    PetInfoDialog::includeVisualBounds(root, root, bounds, found);
    ASSERT_TRUE(found);
    EXPECT_FLOAT_EQ(bounds.origin.x, 100.f);
    EXPECT_FLOAT_EQ(bounds.origin.y, 50.f);
    EXPECT_FLOAT_EQ(bounds.size.width, label->getContentSize().width);
}

TEST_F(PetCard, SkillTapsOpenOnePopupAndTheBackKeyClosesLayerByLayer)
{
    PetInfoDialog* card = openZizerav();
    ASSERT_NE(card, nullptr);
    tapNode(find(card, "pet-info-active-skill-0"));
    auto* popup = dynamic_cast<PetSkillInfoDialog*>(card->getChildByName(PetInfoDialog::kSkillDialogName));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getLocalZOrder(), 200);
    card->showSkill(2001);
    EXPECT_EQ(card->getChildByName(PetInfoDialog::kSkillDialogName), popup) << "one popup at a time";

    // Goes through the engine's keyboard events instead of calling dismissTopOverlay(). One press
    // must close one layer only, so the card has to stay open.
    harness.keyTap(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE);
    EXPECT_TRUE(popup->isClosing());
    EXPECT_FALSE(card->isClosing());
    harness.advance(0.3f);
    EXPECT_EQ(card->getChildByName(PetInfoDialog::kSkillDialogName), nullptr);
    harness.keyTap(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE);
    EXPECT_TRUE(card->isClosing());
}

TEST_F(PetCard, UnknownSkillOpensThePlaceholder)
{
    PetInfoDialog* card = openZizerav();
    ASSERT_NE(card, nullptr);
    card->showSkill(2001);
    auto* popup = card->getChildByName(PetInfoDialog::kSkillDialogName);
    ASSERT_NE(popup, nullptr);
    bool titled = false;
    // A std::function, because a lambda needs a name to call itself; it captures itself by
    // reference and is used only within this test. The whole popup is searched for the text, since
    // no node name is relied on.
    std::function<void(cocos2d::Node*)> walk = [&](cocos2d::Node* n) {
        if (auto* l = dynamic_cast<cocos2d::Label*>(n))
            titled |= l->getString() == "Kỹ năng ";
        for (cocos2d::Node* c : n->getChildren())
            walk(c);
    };
    walk(popup);
    EXPECT_TRUE(titled) << "the placeholder name keeps its trailing space";
}

TEST_F(PetCard, LockedPassivesSayTheirSlot)
{
    PetInfoViewData data;
    data.pet = zizerav();
    data.pet.info.activeSkillIds.clear();
    data.pet.skillDetails.clear();
    // Six ids produce three passive slots, and id 5 lands in slot 1, which fits ids 4, 5 and 6
    // filling slots 0, 1 and 2. The lock text counts from one, so slot 2 says 3.
    data.pet.skillIds = {1, 2, 3, 4, 5, 6};
    data.pet.info.passiveSkillIds = {5};
    PetInfoDialog* card = open(data);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(labelText(card, "pet-info-skill-lock-0"), "Cấp 1 mở");
    EXPECT_EQ(find(card, "pet-info-skill-lock-1"), nullptr) << "skill 5 is unlocked";
    EXPECT_EQ(labelText(card, "pet-info-skill-lock-2"), "Cấp 3 mở");
    // A locked slot still gets its skill node; the lock text comes in addition.
    EXPECT_NE(find(card, "pet-info-passive-skill-2"), nullptr);
    EXPECT_EQ(find(card, "pet-info-passive-skill-3"), nullptr);
}

TEST_F(PetCard, DismissOnceAndNothingOpensAfterIt)
{
    PetInfoDialog* card = openZizerav();
    ASSERT_NE(card, nullptr);
    int closed = 0;
    card->dismiss([&] { ++closed; });
    // Both callbacks raise the same counter, so the final count of 1 shows that the repeated
    // dismiss did not report a second close.
    card->dismiss([&] { ++closed; });
    card->showSkill(1101);
    EXPECT_EQ(card->getChildByName(PetInfoDialog::kSkillDialogName), nullptr);
    harness.advance(0.4f);
    EXPECT_EQ(closed, 1);
    // Looked up through the scene by name, because the card pointer may no longer be valid once
    // closing has finished.
    EXPECT_EQ(scene->getChildByName(PetInfoDialog::kNodeName), nullptr);
}

TEST_F(PetCard, BattleOptionsLeaveTheSectionsOut)
{
    PetInfoViewData data;
    data.pet = zizerav();
    PetInfoDialogOptions options;
    // Both sections are on by default, as the other tests rely on; switched off, their nodes are
    // not created at all.
    options.includeEquipment = false;
    options.includeSkills = false;
    options.backdropOpacity = 90;
    PetInfoDialog* card = open(data, options);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(find(card, "pet-info-equipment-card-1"), nullptr);
    EXPECT_EQ(find(card, "pet-info-active-skill-0"), nullptr);
    EXPECT_EQ(find(card, "pet-info-backdrop")->getOpacity(), 90);
}

} // namespace
} // namespace qarn::pet
