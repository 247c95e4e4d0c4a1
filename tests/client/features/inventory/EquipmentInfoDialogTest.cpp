// The equipment and treasure information card: which buttons the opener's actions give, the
// sockets, the set, the header rules, its closing, and its place in the popup presenters.
#include "InventoryFixture.h"

#include <thread>

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "features/inventory/EquipmentInfoDialog.h"
#include "items/BagSortOrder.h"
#include "lobby/FeatureDialogRegistry.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/ViewportLayout.h"
#include "ui/PopupPresenters.h"

namespace qarn::features {
// Declared here so that the presenter test can run the feature's registration itself.
void registerInventory();
}

namespace inventorytest {
namespace {

using qarn::inventory::EquipmentInfoDialog;
using qarn::network::EquipmentSocket;

// The toast expected from a button that is drawn although the opener gave no callback for it.
constexpr const char* kPending = "Tính năng đang hoàn thiện.";

// Gem 0 stands for an empty socket. The required level 20 is what a locked socket shows as
// "Lv.20". The rank is allowed by default, and a test that wants a barred socket changes that
// afterwards.
EquipmentSocket socket(bool unlocked, int32_t gem = 0, const std::string& gemStats = std::string())
{
    EquipmentSocket out;
    out.assetId = "img12004";
    out.allowedGemStats = {1, 2};
    out.rankAllowed = true;
    out.isUnlocked = unlocked;
    out.requiredLevel = 20;
    out.gemTemplateId = gem;
    out.gemIconId = gem;
    out.gemStats = gemStats;
    return out;
}

// Template 3101 with level 12 and no enchant level, so the "(+12)" expected in the header can only
// come from the level.
CharacterInventoryItem sword()
{
    CharacterInventoryItem out = item(10, 3101, 1, 1, "Kiếm Tinh Anh 1");
    out.rankId = 5;
    out.level = 12;
    out.equipSlot = 1;
    out.equipmentStats = "Công: 120\nHP: 300\nTốc độ: 5";
    return out;
}

// Level 3 and enchant level 2 differ on purpose of the header check: "(+3)" shows that the level
// is used. The options are separated by semicolons, with three numbers in each.
CharacterInventoryItem charm()
{
    CharacterInventoryItem out = item(20, 4705, 6, 1, "Bùa Bạc");
    out.rankId = 5;
    out.level = 3;
    out.enchantLevel = 2;
    out.option2s = "101,1250,0;106,500,0;102,500,3";
    return out;
}

class EquipmentInfo : public InventoryTest {
protected:
    // The registry is a singleton, so a registration made by a test would outlast it and reach the
    // following tests. It is undone only if the test made one, and before the base fixture is torn
    // down.
    void TearDown() override
    {
        if (registered)
            qarn::lobby::FeatureDialogRegistry::instance().unregister(qarn::lobby::feature::kInventory);
        InventoryTest::TearDown();
    }

    // Gives null if the card refuses the item. Otherwise the card is put in the scene before it is
    // presented, and time moves on 0.3 seconds so that taps meet an opened card. Its close
    // callback adds to the fixture's closedCount.
    EquipmentInfoDialog* show(const CharacterProfile& profile, const CharacterInventoryItem& shown,
                              EquipmentInfoDialog::Actions actions = EquipmentInfoDialog::Actions())
    {
        EquipmentInfoDialog* dialog =
            EquipmentInfoDialog::create(profile, shown, std::move(actions), [this] { ++closedCount; });
        if (dialog == nullptr)
            return nullptr;
        scene->addChild(dialog, 200);
        dialog->present();
        advance(0.3f);
        return dialog;
    }
    static std::string labelText(cocos2d::Node* root, const std::string& name)
    {
        auto* label = dynamic_cast<cocos2d::Label*>(find(root, name));
        return label ? label->getString() : "<none>";
    }
    // Black stands for a missing label and is not a colour that the tests expect. The alpha is
    // dropped so the result compares directly with a Color3B.
    static cocos2d::Color3B labelColour(cocos2d::Node* root, const std::string& name)
    {
        auto* label = dynamic_cast<cocos2d::Label*>(find(root, name));
        if (label == nullptr)
            return cocos2d::Color3B::BLACK;
        const cocos2d::Color4B c = label->getTextColor();
        return cocos2d::Color3B(c.r, c.g, c.b);
    }
    // Taps the middle of the node, converted to world space because the harness works there. A
    // null node fails here, but a fatal assertion leaves only this helper and the calling test
    // goes on.
    void tapNode(cocos2d::Node* node)
    {
        ASSERT_NE(node, nullptr);
        const cocos2d::Size size = node->getContentSize();
        harness.tap(node->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
        harness.step(0);
    }

    // Set by a test that registers the inventory feature; TearDown reads it.
    bool registered = false;
};

TEST_F(EquipmentInfo, ActionsGiveTheirButtons)
{
    const std::vector<std::string> equipmentRow = {"upgrade", "enchant", "unequip"};
    const std::vector<std::string> treasureRow = {"training", "treasure-extra", "upgrade", "unequip"};
    // Without collect the full row is drawn, whichever callbacks are given. With collect only that
    // button is drawn: collect, upgrade and enchant together still give just "collect".
    const struct {
        bool treasure;
        std::vector<std::string> set; // fields given, by button name
        std::vector<std::string> drawn;
    } cases[] = {
        {false, {}, equipmentRow},
        {false, {"upgrade", "unequip"}, equipmentRow},
        {false, {"collect", "upgrade", "enchant"}, {"collect"}},
        {true, {}, treasureRow},
        {true, {"upgrade", "training", "unequip"}, treasureRow},
        {true, {"collect", "training"}, {"collect"}},
    };
    // Every name is looked for in every case, so a button too many fails as well as a missing one.
    const std::vector<std::string> every = {"upgrade", "enchant", "training", "treasure-extra", "unequip", "collect"};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.treasure ? "treasure" : "equipment") + " with " + std::to_string(c.set.size()));
        std::map<std::string, int> ran;
        EquipmentInfoDialog::Actions actions;
        // The name is captured by value because the callback runs long after the call that made it
        // has returned; the counts are shared by reference.
        const auto counter = [&ran](const std::string& name) { return [&ran, name] { ++ran[name]; }; };
        for (const std::string& field : c.set) {
            if (field == "upgrade")
                actions.onUpgrade = counter(field);
            if (field == "enchant")
                actions.onEnchant = counter(field);
            if (field == "training")
                actions.onTraining = counter(field);
            if (field == "unequip")
                actions.onUnequip = counter(field);
            if (field == "collect")
                actions.onCollect = counter(field);
        }
        // Sends the callbacks through move construction and then move assignment before the card
        // gets them, so one lost in either step shows up as a count of 0 below.
        EquipmentInfoDialog::Actions moved(std::move(actions));
        EquipmentInfoDialog::Actions given;
        given = std::move(moved);
        EquipmentInfoDialog* dialog = show(propsProfile(1, 10), c.treasure ? charm() : sword(), std::move(given));
        ASSERT_NE(dialog, nullptr);
        for (const std::string& name : every) {
            cocos2d::Node* button = find(dialog->contentLayer(), "equipment-info-" + name);
            const bool expected = std::find(c.drawn.begin(), c.drawn.end(), name) != c.drawn.end();
            EXPECT_EQ(button != nullptr, expected) << name;
            if (button == nullptr)
                continue;
            // Without this, the toast of the button tapped before could be read as the answer to
            // this one.
            clearToast();
            tapNode(button);
            // Whether a callback was given decides the outcome of a drawn button: with one it runs
            // once and no toast appears, without one nothing is counted and the pending toast is
            // shown.
            const bool given = std::find(c.set.begin(), c.set.end(), name) != c.set.end();
            EXPECT_EQ(ran[name], given ? 1 : 0) << name;
            EXPECT_EQ(toastText(), given ? "" : kPending) << name;
        }
        EXPECT_EQ(dialog->getParent(), scene) << "an action leaves the closing to the opener";
        // Taken away before the next case, whose card would otherwise share the scene with this
        // one.
        dialog->removeFromParent();
    }
}

TEST_F(EquipmentInfo, SocketsShowFourAndTapWithTheirNumber)
{
    CharacterInventoryItem shown = sword();
    shown.gemSockets = {socket(true, 6201, "Công: 20"), socket(true), socket(false), socket(true, 6101, "HP: 100"),
                        socket(true, 6301, "Tốc độ: 4")};
    // Unlocked and holding a gem, but not allowed by rank. It replaces the second entry, because
    // socket numbers start at one while the vector starts at zero.
    EquipmentSocket barred = socket(true, 6202, "Công: 40");
    barred.rankAllowed = false;
    shown.gemSockets[1] = barred;
    std::vector<int> tapped;
    EquipmentInfoDialog::Actions actions;
    actions.onSocketTapped = [&](int number) { tapped.push_back(number); };
    EquipmentInfoDialog* dialog = show(propsProfile(1, 10), shown, std::move(actions));
    ASSERT_NE(dialog, nullptr);
    cocos2d::Node* content = dialog->contentLayer();
    // Five sockets are given and only four have a frame.
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(find(content, "equipment-info-socket-frame-" + std::to_string(n)) != nullptr, n <= 4) << n;
    EXPECT_EQ(find(content, "equipment-info-socket-picture-2"), nullptr) << "not rank-allowed: the frame only";
    EXPECT_EQ(find(content, "equipment-info-socket-2"), nullptr);
    EXPECT_EQ(labelText(content, "equipment-info-socket-label-3"), "Lv.20");
    // The locked socket still has a picture, tinted grey, unlike the barred one, which has none.
    auto* locked = dynamic_cast<cocos2d::Sprite*>(find(content, "equipment-info-socket-picture-3"));
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(locked->getColor(), cocos2d::Color3B(150, 150, 150));
    EXPECT_EQ(find(content, "equipment-info-socket-3"), nullptr) << "a locked socket cannot be tapped";
    // The gem lines count every socket, the fifth included, and the barred socket's gem too.
    EXPECT_EQ(labelText(content, "equipment-info-gem-line-0"), "Công: +20");
    // The lines follow socket order and put a plus before the value, so "Công: 40" reads "Công:
    // +40". It stays apart from the +20 above and is not summed with it. The locked socket has no
    // gem and so takes no line.
    EXPECT_EQ(labelText(content, "equipment-info-gem-line-1"), "Công: +40");
    EXPECT_EQ(labelText(content, "equipment-info-gem-line-2"), "HP: +100");
    EXPECT_EQ(labelText(content, "equipment-info-gem-line-3"), "Tốc độ: +4");
    // The higher number is tapped first, so the recorded {4, 1} proves both the numbers and that
    // each tap is reported once.
    tapNode(find(content, "equipment-info-socket-4"));
    tapNode(find(content, "equipment-info-socket-1"));
    EXPECT_EQ(tapped, (std::vector<int>{4, 1}));

    // An unlocked empty socket reads "Trống"; without the callback nothing is tappable.
    shown.gemSockets[2] = socket(true);
    dialog->removeFromParent();
    dialog = show(propsProfile(1, 10), shown);
    EXPECT_EQ(labelText(dialog->contentLayer(), "equipment-info-socket-label-3"), "Trống");
    // Sockets 1, 3 and 4 are unlocked and allowed here, so it is the absent callback alone that
    // removes their tap targets.
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(find(dialog->contentLayer(), "equipment-info-socket-" + std::to_string(n)), nullptr) << n;
}

TEST_F(EquipmentInfo, TappingTheThirdSocketPassesThree)
{
    CharacterInventoryItem shown = sword();
    // All four are unlocked and empty, so this also shows that a socket needs no gem to be tapped.
    shown.gemSockets = {socket(true), socket(true), socket(true), socket(true)};
    int number = 0;
    EquipmentInfoDialog::Actions actions;
    actions.onSocketTapped = [&](int n) { number = n; };
    EquipmentInfoDialog* dialog = show(propsProfile(1, 10), shown, std::move(actions));
    tapNode(find(dialog->contentLayer(), "equipment-info-socket-3"));
    EXPECT_EQ(number, 3);
    // Tapping a socket reports the number and leaves the card open.
    EXPECT_EQ(closedCount, 0);
}

TEST_F(EquipmentInfo, HeaderNamesAndLevels)
{
    // Each lambda is called on the spot and changes its own copy of the sword or charm. An empty
    // name falls back to the template id, giving "3101(+12)". At level 0 equipment reads "Lv. 0",
    // whereas a treasure keeps "(+0)" after its name but reads "Lv. 1" on the level label.
    const struct {
        CharacterInventoryItem shown;
        const char* name;
        const char* level;
    } cases[] = {
        {[] {
             CharacterInventoryItem s = sword();
             s.name.clear();
             return s;
         }(),
         "3101(+12)", "Lv. 12"},
        {[] {
             CharacterInventoryItem s = sword();
             s.level = 0;
             return s;
         }(),
         "Kiếm Tinh Anh 1(+0)", "Lv. 0"},
        {[] {
             CharacterInventoryItem t = charm();
             t.level = 0;
             return t;
         }(),
         "Bùa Bạc(+0)", "Lv. 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EquipmentInfoDialog* dialog = show(propsProfile(1, 10), c.shown);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(labelText(dialog->contentLayer(), "equipment-info-name"), c.name);
        EXPECT_EQ(labelText(dialog->contentLayer(), "equipment-info-level"), c.level);
        dialog->removeFromParent();
    }
}

TEST_F(EquipmentInfo, UnsupportedItemsAreRefused)
{
    // It has the same type 6 as the charm, so the type alone does not decide whether the card
    // takes an item.
    CharacterInventoryItem material = item(21, 3708, 6, 1, "Bùa Hộ Mệnh");
    EXPECT_EQ(EquipmentInfoDialog::create(propsProfile(1, 10), material, {}, nullptr), nullptr);
    EXPECT_EQ(EquipmentInfoDialog::create(propsProfile(1, 10), item(1, 1012, 2, 1), {}, nullptr), nullptr);
    EquipmentInfoDialog* dialog = show(propsProfile(1, 10), sword());
    ASSERT_NE(dialog, nullptr);
    // The refusal must leave both the stored item and the drawn labels as they were; the two
    // checks after it cover one each.
    dialog->setEquipment(propsProfile(1, 10), material);
    EXPECT_EQ(dialog->item().templateId, 3101) << "an unsupported item keeps the content";
    EXPECT_EQ(labelText(dialog->contentLayer(), "equipment-info-name"), "Kiếm Tinh Anh 1(+12)");
    // A supported one re-renders in place, treasure view included.
    dialog->setEquipment(propsProfile(1, 10), charm());
    EXPECT_EQ(labelText(dialog->contentLayer(), "equipment-info-name"), "Bùa Bạc(+3)");
    EXPECT_NE(find(dialog->contentLayer(), "equipment-info-training"), nullptr);
    // Searched from the panel and not from the content layer, whose contents have just been
    // replaced.
    EXPECT_NE(find(dialog->panel(), "equipment-info-close"), nullptr) << "the close button stays";
}

TEST_F(EquipmentInfo, PercentOptionsSkipUnknownStats)
{
    EquipmentInfoDialog* dialog = show(propsProfile(1, 10), charm());
    ASSERT_NE(dialog, nullptr);
    cocos2d::Node* content = dialog->contentLayer();
    EXPECT_NE(labelText(content, "equipment-info-option-0").find("12.5"), std::string::npos);
    EXPECT_EQ(labelColour(content, "equipment-info-option-0"), cocos2d::Color3B(109, 81, 71));
    EXPECT_NE(labelText(content, "equipment-info-option-1").find("5"), std::string::npos);
    EXPECT_NE(labelText(content, "equipment-info-option-1").find("3"), std::string::npos);
    EXPECT_EQ(labelColour(content, "equipment-info-option-1"), cocos2d::Color3B(45, 196, 64));
    EXPECT_EQ(find(content, "equipment-info-option-2"), nullptr);
}

TEST_F(EquipmentInfo, SetCountsThePiecesTheSamePetWears)
{
    CharacterInventoryItem shown = sword();
    shown.equipmentSet.setKey = qarn::inventory::equipmentSetKey(3101);
    shown.equipmentSet.rankId = 5;
    // The four members are templates 3101, 3201, 3301 and 3401 in slots 1 to 4; the first is the
    // sword and the third is the helmet used below.
    for (int32_t slot = 1; slot <= 4; ++slot) {
        qarn::network::EquipmentSetMember member;
        member.templateId = 3001 + slot * 100;
        member.equipSlot = slot;
        shown.equipmentSet.members.push_back(member);
    }
    // The cases below rest on this: if the helmet did not share the sword's set key, two worn
    // pieces could not count as two.
    ASSERT_EQ(qarn::inventory::equipmentSetKey(3301), shown.equipmentSet.setKey);
    // The first bonus needs two pieces and the second four, so wearing two must light the first
    // and leave the second plain. Only the values that are set appear in the text: "HP+120
    // Công+35".
    qarn::network::EquipmentSetBonus two;
    two.requiredPieces = 2;
    two.hp = 120;
    two.attack = 35;
    qarn::network::EquipmentSetBonus four;
    four.requiredPieces = 4;
    four.speed = 9;
    shown.equipmentSet.bonuses = {two, four};

    // With wearer 0 the helmet is on pet 55, but the shown sword is on nobody, so no piece counts.
    // With wearer 55 and the helmet off there is one piece, short of two. With both on pet 55
    // there are two, and the first bonus changes colour.
    const struct {
        int64_t wearer;
        bool helmetWorn;
        cocos2d::Color3B first;
    } cases[] = {
        {0, true, cocos2d::Color3B(109, 81, 71)},   // nobody wears it: nothing counts
        {55, false, cocos2d::Color3B(109, 81, 71)}, // one piece
        {55, true, cocos2d::Color3B(20, 203, 101)}, // two pieces of the set
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.wearer) + (c.helmetWorn ? " with helmet" : ""));
        CharacterInventoryItem worn = shown;
        worn.petId = c.wearer;
        CharacterInventoryItem helmet = item(11, 3301, 1, 1, "Mũ");
        helmet.rankId = 5;
        helmet.equipSlot = 3;
        helmet.petId = c.helmetWorn ? 55 : 0;
        CharacterProfile profile = propsProfile(1, 10);
        // The worn pieces are counted from the profile, so its equipment bag has to hold the
        // helmet and the sword with the same pet ids as in this case.
        profile.inventories.push_back(bag("equipment", 10, {worn, helmet}));
        EquipmentInfoDialog* dialog = show(profile, worn);
        cocos2d::Node* content = dialog->contentLayer();
        EXPECT_EQ(labelText(content, "equipment-info-set-bonus-0"), "HP+120  Công+35");
        EXPECT_EQ(labelColour(content, "equipment-info-set-bonus-0"), c.first);
        EXPECT_EQ(labelColour(content, "equipment-info-set-bonus-1"), cocos2d::Color3B(109, 81, 71));
        auto* member = dynamic_cast<qarn::ui::CollectionSlotVisual*>(find(content, "equipment-info-set-member-0"));
        ASSERT_NE(member, nullptr);
        ASSERT_NE(member->icon(), nullptr);
        // Compares two truth values, so it checks both ways: the sword's own icon is greyed when
        // nobody wears it and is not greyed in the other two cases.
        EXPECT_EQ(member->icon()->getColor() == cocos2d::Color3B(135, 135, 135), c.wearer == 0);
        dialog->removeFromParent();
    }
    // Members without bonuses show no set.
    shown.equipmentSet.bonuses.clear();
    EquipmentInfoDialog* dialog = show(propsProfile(1, 10), shown);
    EXPECT_EQ(find(dialog->contentLayer(), "equipment-info-set-title"), nullptr);
}

TEST_F(EquipmentInfo, ClosesOnceFromOutsideOnly)
{
    EquipmentInfoDialog* dialog = show(propsProfile(1, 10), sword());
    ASSERT_NE(dialog, nullptr);
    // Closing takes the card out of the scene, which drops the scene's reference. This extra one
    // keeps the pointer valid for the checks after that, and the release at the end balances it.
    dialog->retain();
    // A tap inside the panel keeps it.
    harness.tap(dialog->panel()->convertToWorldSpace(cocos2d::Vec2(0, 100)));
    // Time for a closing to finish, had the tap started one; checking at once could miss it.
    advance(0.3f);
    EXPECT_EQ(dialog->getParent(), scene);
    // Off the game thread dismiss is refused.
    std::thread([dialog] { dialog->dismiss(); }).join();
    // The thread has been joined before this, so the flag is not read while the other thread still
    // runs.
    EXPECT_FALSE(dialog->dismissing());
    dialog->dismiss();
    // A second call during the closing must not report it again, which is why closedCount is 1
    // below. The dismissing flag is set at once, while the card leaves the scene only after its
    // animation.
    dialog->dismiss();
    EXPECT_TRUE(dialog->dismissing());
    advance(0.3f);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(closedCount, 1);
    dialog->release();

    dialog = show(propsProfile(1, 10), sword());
    dialog->retain();
    const qarn::ui::ViewportLayout viewport = qarn::ui::currentViewport();
    // Just inside the corner of the visible area, whose origin need not be zero, and so beside the
    // panel.
    harness.tap(viewport.visible.origin + cocos2d::Vec2(4, 4));
    advance(0.3f);
    EXPECT_EQ(dialog->getParent(), nullptr);
    // The count goes on from the first card, so 2 means that this one added exactly one.
    EXPECT_EQ(closedCount, 2);
    dialog->release();
}

TEST_F(EquipmentInfo, PresenterRegistryGivesTheCardWithCollectOnly)
{
    qarn::features::registerInventory();
    // Set before any assertion can end the test early, so that TearDown undoes the registration in
    // that case too.
    registered = true;
    // Read after the registration, which is what fills it in.
    const auto presenter = qarn::ui::popupPresenters().equipmentInfo;
    ASSERT_TRUE(presenter);
    int collected = 0;
    int closed = 0;
    // An unsupported item gives a popup without a node, so a caller has to test the node before
    // adding it to a scene.
    EXPECT_EQ(presenter(propsProfile(1, 10), item(21, 3708, 6, 1), nullptr, nullptr).node, nullptr);
    // This card is not made by show(), so the closing is counted in the local variable and not in
    // closedCount. The test does show()'s other work itself: add the node to the scene, present
    // it, then advance.
    qarn::ui::EquipmentInfoPopup popup =
        presenter(propsProfile(1, 10), sword(), [&] { ++collected; }, [&] { ++closed; });
    auto* dialog = dynamic_cast<EquipmentInfoDialog*>(popup.node);
    ASSERT_NE(dialog, nullptr);
    scene->addChild(dialog, 200);
    popup.present();
    advance(0.3f);
    // The presenter passes on a collect callback, and that replaces the usual row of buttons.
    EXPECT_EQ(find(dialog->contentLayer(), "equipment-info-upgrade"), nullptr);
    tapNode(find(dialog->contentLayer(), "equipment-info-collect"));
    EXPECT_EQ(collected, 1);
    // Used after the collect tap, which shows that collecting leaves the card open and able to
    // take another item. The dynamic_cast pointer then reads 4705, so the popup's functions act on
    // this same card.
    popup.setEquipment(propsProfile(1, 10), charm());
    EXPECT_EQ(dialog->item().templateId, 4705);
    popup.dismiss();
    advance(0.3f);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(closed, 1);
}

} // namespace
} // namespace inventorytest
