/*
 * Fills collection slots with data, then reads back their child nodes by name and the picture
 * paths they asked for. The fixture owns one texture and gives the slot a loader that logs a path
 * before answering; a path in `missing` makes that load fail. Slots reach the scene through
 * addCollectionSlotVisual, or through create, setData and addChild when the order matters. A
 * second setData shows what is kept, hidden or removed. The path log grows over a test, so case
 * loops that count loads clear it first. The last tests cover the helpers for slot data, star rows
 * and rank colours.
 */
#include "UiFixture.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "CascadeCheck.h"
#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "animation/BinAnimationPlayer.h"
#include "records/InventoryRecords.h"
#include "records/PetRecords.h"
#include "renderer/CCTexture2D.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/GameLabel.h"
#include "ui/KernalNumber.h"

using namespace cocos2d;
using qarn::animation::BinAnimationPlayer;
using qarn::ui::CollectionSlotData;
using qarn::ui::CollectionSlotVisual;
using qarn::ui::PetFrameLayout;

namespace {

// Every picture is a 40 x 20 texture; the test sees which paths the slot asked for. Animations come
// from the shipped development content.
class CollectionSlots : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        const std::vector<unsigned char> pixels(40 * 20 * 4, 200);
        // `new` leaves the fixture holding one reference, which TearDown gives back. Sprites made
        // from the texture retain it for themselves.
        texture = new Texture2D();
        ASSERT_TRUE(texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()),
                                          Texture2D::PixelFormat::RGBA8888, 40, 20, Size(40, 20)));
    }
    void TearDown() override
    {
        texture->release();
        // Rank effects load animations through this player, so its cache is emptied to keep one
        // test's animations out of the next.
        BinAnimationPlayer::clearMemoryCache();
        UiTest::TearDown();
    }
    CollectionSlotVisual::SpriteLoader loader()
    {
        // The lambda keeps a pointer to the fixture and the slot calls it again on later setData
        // calls, so the fixture has to outlive the slots it feeds.
        return [this](const std::string& path) -> Sprite* {
            // Logged before the lookup in `missing`, so asked() counts failed requests as well as
            // answered ones.
            requested.push_back(path);
            return missing.count(path) ? nullptr : Sprite::createWithTexture(texture);
        };
    }
    static Sprite* layer(Node* slot, const std::string& name)
    {
        // An absent name and a child that is not a Sprite both give nullptr here, as dynamic_cast
        // passes null through.
        return dynamic_cast<Sprite*>(slot->getChildByName(name));
    }
    // A layer that is there and shown.
    static Sprite* shown(Node* slot, const std::string& name)
    {
        Sprite* sprite = layer(slot, name);
        // Absent and hidden look the same to callers. Tests that must tell them apart use layer()
        // or icon() instead.
        return sprite && sprite->isVisible() ? sprite : nullptr;
    }
    // Counts exact matches since the log was last cleared, not since the slot was made.
    size_t asked(const std::string& path) const { return std::count(requested.begin(), requested.end(), path); }
    static Size drawnSize(Node* node)
    {
        // Applies the node's own scale only, so the result is in the parent's units: the 40 x 20
        // texture at scale 2.025 x 1.15 measures 81 x 23.
        return Size(node->getContentSize().width * node->getScaleX(), node->getContentSize().height * node->getScaleY());
    }

    Texture2D* texture = nullptr;
    std::vector<std::string> requested;
    // Used as a set: the loader looks at the key alone, so a picture is brought back by erasing
    // its entry, not by storing false.
    std::map<std::string, bool> missing;
};

// Three pets go through the same checks. They differ in where the icon and the rank come from, in
// the star tier and in whether a level was set.
TEST_F(CollectionSlots, ThePetSlotShowsItsIconFrameLevelStarsAndPlusDigits)
{
    struct Case {
        CollectionSlotData data;
        std::string icon, frame;
        int stars;
        std::string starImage;
        bool level;
    };
    CollectionSlotData base;
    base.isPet = true;
    base.templateId = 51230;
    std::vector<Case> cases;
    CollectionSlotData a = base;
    // Text and id are set apart on purpose: "SS" with id 2 expects img2072, while "?" with id 3 in
    // the next case expects img2069, the picture that id 3 gives without any text. A known rank
    // text therefore wins and the id is the fallback.
    a.rank = "SS";
    a.rankId = 2;
    // Level 0 is still a level and is drawn as "1". The other two cases leave the field at its
    // default and show no level.
    a.level = 0;
    a.star = 5;
    cases.push_back({a, "/assets/icons/51230.bin", "/assets/imgs/img2072.bin", 5, "/assets/imgs/img7324.bin", true});
    CollectionSlotData b = base;
    b.iconPath = "/assets/icons/own.bin";
    b.rank = "?";
    b.rankId = 3;
    // Stars come in tiers of five: 6 is one star of the second picture, and 23 below is three
    // stars of the fifth.
    b.star = 6;
    cases.push_back({b, "/assets/icons/own.bin", "/assets/imgs/img2069.bin", 1, "/assets/imgs/img7371.bin", false});
    CollectionSlotData c = base;
    c.star = 23;
    // No rank given: the handbook's (SSS) frames the pet.
    cases.push_back({c, "/assets/icons/51230.bin", "/assets/imgs/img2073.bin", 3, "/assets/imgs/img19002.bin", false});
    for (const Case& t : cases) {
        SCOPED_TRACE(t.icon + " " + t.frame);
        requested.clear();
        // The slot is laid out 94 units wide and scaled to the size asked for, so 47 gives a scale
        // of 0.5.
        CollectionSlotVisual* slot =
            qarn::ui::addCollectionSlotVisual(scene, t.data, 47.0f, Vec2(100, 80), loader(), 3);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->getName(), "collection-slot");
        EXPECT_FLOAT_EQ(slot->getScale(), 0.5f);
        EXPECT_EQ(slot->getPosition(), Vec2(100, 80));
        EXPECT_EQ(slot->getLocalZOrder(), 3);
        ASSERT_NE(slot->icon(), nullptr);
        // Relies on the icon being the first picture loaded, so a change to the slot's load order
        // shows up here.
        EXPECT_EQ(requested.front(), t.icon);
        // Fitted inside the pet's icon square, keeping the 2:1 picture's shape.
        EXPECT_NEAR(slot->icon()->getBoundingBox().size.width, 86.29508f, 0.001f);
        EXPECT_EQ(shown(slot, "slot-rank-frame") != nullptr, !t.frame.empty());
        EXPECT_EQ(asked(t.frame), t.frame.empty() ? 0u : 1u);
        EXPECT_EQ(asked(t.starImage), static_cast<size_t>(t.stars)) << "one load per star layer shown";
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(shown(slot, "slot-star-" + std::to_string(i)) != nullptr, i < t.stars) << i;
        Label* level = slot->level();
        // The label may be missing or merely hidden when there is no level, and either passes. The
        // null test has to come first.
        EXPECT_EQ(level != nullptr && level->isVisible(), t.level);
        if (t.level) {
            EXPECT_EQ(level->getString(), "1");
        }
    }
}

// Guards the refill path: layers are reused, so pointers taken after the first fill must still be
// the slot's children after later ones.
TEST_F(CollectionSlots, TheSameDataTwiceKeepsEverySpriteAndOtherDataUpdatesInPlace)
{
    CollectionSlotData data;
    data.templateId = 3101;
    data.itemType = 1;
    data.rankId = 5;
    data.level = 4;
    data.star = 3;
    data.quantityText = "x2";
    data.ascension = 2;
    CollectionSlotVisual* slot = qarn::ui::addCollectionSlotVisual(scene, data, 94.0f, Vec2::ZERO, loader(), 0);
    ASSERT_NE(slot, nullptr);
    Sprite* icon = slot->icon();
    Sprite* frame = slot->frame();
    Label* level = slot->level();
    Label* quantity = slot->quantity();
    // The ascension number has no accessor in this test and is looked up by name. Unlike the
    // picture layers it can be removed and made anew, so the pointer is good only while the value
    // stays at 2.
    Node* plus = slot->getChildByName("slot-ascension");
    ASSERT_TRUE(icon && frame && level && quantity && plus);
    const ssize_t children = slot->getChildrenCount();
    // Baseline for the next step: filling with equal data must add no entry to the path log.
    const size_t loads = requested.size();

    slot->setData(data);
    EXPECT_EQ(requested.size(), loads) << "nothing reloaded";
    EXPECT_EQ(slot->getChildrenCount(), children);
    EXPECT_EQ(slot->icon(), icon);
    EXPECT_EQ(slot->getChildByName("slot-ascension"), plus);

    data.templateId = 3102;
    data.rankId = 3;
    // -1 means no level, in contrast to 0, which is shown as 1.
    data.level = -1;
    data.quantityText.clear();
    // The ascension is left at 2 while the other fields change, which lets the check below prove
    // that its node is not rebuilt without need.
    data.star = 0;
    slot->setData(data);
    EXPECT_EQ(slot->icon(), icon) << "the layer sprite takes the new picture";
    EXPECT_EQ(slot->frame(), frame);
    EXPECT_EQ(asked("/assets/icons/3102.bin"), 1u);
    EXPECT_EQ(asked("/assets/imgs/img2069.bin"), 1u);
    EXPECT_FALSE(level->isVisible());
    EXPECT_FALSE(quantity->isVisible());
    EXPECT_FALSE(shown(slot, "slot-level-badge"));
    EXPECT_FALSE(shown(slot, "slot-star-0"));
    EXPECT_EQ(slot->getChildrenCount(), children) << "hidden, never removed";
    EXPECT_EQ(slot->getChildByName("slot-ascension"), plus) << "+2 stays";

    // Zero takes the node out of the slot, where picture layers are just hidden. `plus` must not
    // be used from here on, since the slot held the node alive.
    data.ascension = 0;
    slot->setData(data);
    EXPECT_EQ(slot->getChildByName("slot-ascension"), nullptr) << "+2 goes at 0";
    data.ascension = 3;
    slot->setData(data);
    // Found again by name because this is a new node. The cast also proves that the number is
    // drawn with KernalNumber, with the sign as part of its text.
    auto* three = dynamic_cast<qarn::ui::KernalNumber*>(slot->getChildByName("slot-ascension"));
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->text(), "+3");
}

// Table of slot kinds. A case lists the layers that must be visible with the picture behind them,
// and the layers that must be hidden or absent.
TEST_F(CollectionSlots, EachKindShowsItsLayers)
{
    struct Case {
        const char* what;
        CollectionSlotData data;
        std::map<std::string, std::string> layers; // shown layer -> picture it asked for
        std::vector<std::string> hidden;
    };
    std::vector<Case> cases;
    {
        CollectionSlotData d;
        // A fragment's icon is that of the whole item, its template id without the last two
        // digits: 330101 gives icon 3301, and the pet fragment 5123000 below gives 51230.
        d.templateId = 330101;
        d.itemType = 8;
        d.quantityText = "12/20";
        cases.push_back({"equipment fragment", d,
                         {{"slot-fragment-badge", "/assets/imgs/img9510.bin"},
                          {"slot-quantity-background", "/assets/imgs/img7906.bin"},
                          {"slot-icon", "/assets/icons/3301.bin"}},
                         {"slot-pet-base"}});
    }
    {
        CollectionSlotData d;
        d.templateId = 5123000;
        // Type 7 draws a pet base behind the icon, which a real pet (isPet) does not get. With no
        // rank set, the frame is the one expected for pet 51230 itself.
        d.itemType = 7;
        cases.push_back({"pet fragment", d,
                         {{"slot-pet-base", "/assets/imgs/img2064.bin"},
                          {"slot-fragment-badge", "/assets/imgs/img9510.bin"},
                          {"slot-icon", "/assets/icons/51230.bin"},
                          {"slot-rank-frame", "/assets/imgs/img2073.bin"}},
                         {"slot-quantity-background"}});
    }
    {
        CollectionSlotData d;
        d.templateId = 1010;
        // Type 10 has a quantity plate picture of its own, img12007, where the equipment fragment
        // above uses img7906.
        d.itemType = 10;
        d.quantityText = "x5";
        cases.push_back(
            {"wide plate item", d, {{"slot-quantity-background", "/assets/imgs/img12007.bin"}}, {"slot-fragment-badge"}});
    }
    // Elements 1 to 4 map to consecutive pictures, 7346 plus the element: 1 gives img7347 and 4
    // gives img7350.
    for (int element = 1; element <= 4; ++element) {
        CollectionSlotData d;
        d.isPet = true;
        d.templateId = 11102;
        d.element = element;
        d.selected = true;
        d.isActive = element == 1; // wins over the support marker
        // Set in all four cases, so the first one has both markers and must show img7361. The
        // other three show the support picture, img7917.
        d.isSupport = true;
        cases.push_back({"pet", d,
                         {{"slot-element", "/assets/imgs/img" + std::to_string(7346 + element) + ".bin"},
                          {"slot-selection", "/assets/imgs/img7916.bin"},
                          {"slot-assignment", element == 1 ? "/assets/imgs/img7361.bin" : "/assets/imgs/img7917.bin"}},
                         {"slot-pet-base", "slot-fragment-badge"}});
    }
    {
        CollectionSlotData d;
        d.templateId = 1010;
        // An item that carries an element value still shows no element layer, and with no flags
        // set neither selection nor assignment appears.
        d.element = 5;
        cases.push_back({"item", d, {}, {"slot-element", "slot-selection", "slot-assignment"}});
    }
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        requested.clear();
        CollectionSlotVisual* slot = qarn::ui::addCollectionSlotVisual(scene, t.data, 94.0f, Vec2::ZERO, loader(), 0);
        ASSERT_NE(slot, nullptr);
        for (const auto& [name, path] : t.layers) {
            EXPECT_NE(shown(slot, name), nullptr) << name;
            // Exactly one load per listed picture, so a layer filled twice or a picture shared by
            // two layers would fail.
            EXPECT_EQ(asked(path), 1u) << path;
        }
        for (const std::string& name : t.hidden)
            EXPECT_EQ(shown(slot, name), nullptr) << name;
    }
}

using qarn::test::expectCascaded;

// In cocos2d a parent passes its colour and opacity on only if its own cascade flags are set. One
// layer without them would keep its children at full brightness in a dimmed list.
TEST_F(CollectionSlots, EveryLayerTakesTheTintAndFadeOfTheSlotsAbove)
{
    Node* holder = Node::create();
    holder->setCascadeColorEnabled(true);
    holder->setCascadeOpacityEnabled(true);
    // Neither white nor opaque, so that a node the cascade does not reach ends up with different
    // displayed values.
    holder->setColor(Color3B(200, 150, 100));
    holder->setOpacity(128);
    scene->addChild(holder);
    CollectionSlotData d;
    // Turns on as many layers as it can, because the check covers only nodes that exist. The child
    // count below makes sure that the tree is not nearly empty.
    d.isPet = true;
    d.templateId = 11102;
    d.rank = "C";
    d.level = 12;
    d.star = 7;
    d.element = 2;
    d.ascension = 3;
    d.selected = true;
    d.quantityText = "x3";
    CollectionSlotVisual* slot = qarn::ui::addCollectionSlotVisual(holder, d, 94.0f, Vec2::ZERO, loader(), 0);
    ASSERT_NE(slot, nullptr);
    EXPECT_GE(slot->getChildrenCount(), 8u);
    EXPECT_TRUE(slot->isCascadeColorEnabled());
    EXPECT_TRUE(slot->isCascadeOpacityEnabled());
    expectCascaded(holder);
    // Updated in place, with layers added and hidden.
    d.isPet = false;
    d.templateId = 330101;
    d.itemType = 8;
    d.quantityText = "12/20";
    slot->setData(d);
    expectCascaded(holder);
}

// Pins the two plate layouts in the slot's own units, with the slot at 94 so that no scaling comes
// in.
TEST_F(CollectionSlots, TheQuantityPlateIsWideForEquipmentFragmentsAndNarrowOtherwise)
{
    CollectionSlotData fragment;
    fragment.templateId = 310101;
    fragment.itemType = 8;
    fragment.quantityText = "3/20";
    CollectionSlotVisual* wide = qarn::ui::addCollectionSlotVisual(scene, fragment, 94.0f, Vec2::ZERO, loader(), 0);
    Sprite* plate = shown(wide, "slot-quantity-background");
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->getPosition(), Vec2(47, 18));
    // The plate is stretched on each axis by itself, 40 to 81 and 20 to 23, and does not keep the
    // picture's shape as the icon does. It runs from x 6.5 to 87.5.
    EXPECT_NEAR(drawnSize(plate).width, 81.0f, 1e-3f);
    EXPECT_NEAR(drawnSize(plate).height, 23.0f, 1e-3f);
    ASSERT_NE(wide->quantity(), nullptr);
    EXPECT_EQ(wide->quantity()->getPosition(), Vec2(47, 18));
    EXPECT_EQ(wide->quantity()->getDimensions(), Size(75, 23));
    EXPECT_NE(shown(wide, "slot-fragment-badge"), nullptr);

    CollectionSlotData item;
    item.templateId = 1010;
    item.quantityText = "x9";
    CollectionSlotVisual* narrow = qarn::ui::addCollectionSlotVisual(scene, item, 94.0f, Vec2::ZERO, loader(), 0);
    plate = shown(narrow, "slot-quantity-background");
    ASSERT_NE(plate, nullptr);
    // The narrow plate spans x 23 to 85. Its text box is centred 5 units further right, at 59,
    // unlike the wide layout where both share a centre.
    EXPECT_EQ(plate->getPosition(), Vec2(54, 18));
    EXPECT_NEAR(drawnSize(plate).width, 62.0f, 1e-3f);
    ASSERT_NE(narrow->quantity(), nullptr);
    EXPECT_EQ(narrow->quantity()->getPosition(), Vec2(59, 18));
    EXPECT_EQ(narrow->quantity()->getDimensions(), Size(56, 23));
    EXPECT_EQ(narrow->quantity()->getString(), "x9");
}

TEST_F(CollectionSlots, HighRankEquipmentGetsItsAnimatedFrameOnlyWhileTheSlotRuns)
{
    struct Case {
        int32_t rank;
        float side; // 0: none
    } cases[] = {{7, 94 * 1.06f}, {6, 94 * 1.14f}, {4, 94 * 1.06f}, {5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rank);
        CollectionSlotData d;
        d.templateId = 5101;
        d.itemType = 1;
        d.rankId = c.rank;
        // Filled before it runs: the frame waits for the slot to enter the scene.
        CollectionSlotVisual* slot = CollectionSlotVisual::create(94.0f, loader());
        ASSERT_NE(slot, nullptr);
        slot->setData(d);
        EXPECT_EQ(slot->getChildByName("slot-rank-effect"), nullptr);
        // Entering the running scene is what creates the effect. No further setData is needed.
        scene->addChild(slot);
        auto* effect = dynamic_cast<BinAnimationPlayer*>(slot->getChildByName("slot-rank-effect"));
        EXPECT_EQ(effect != nullptr, c.side > 0);
        if (effect) {
            EXPECT_NEAR(effect->getContentSize().width, c.side, 1e-3f);
            EXPECT_EQ(effect->getPosition(), Vec2(47, 47));
            EXPECT_EQ(effect->getLocalZOrder(), 3);
        }
    }

    CollectionSlotData d;
    d.templateId = 5101;
    d.itemType = 1;
    d.rankId = 7;
    CollectionSlotVisual* hidden = CollectionSlotVisual::create(94.0f, loader());
    // Hidden before it is filled or added, to show that the effect is still created on entry but
    // starts out paused.
    hidden->setVisible(false);
    hidden->setData(d);
    scene->addChild(hidden);
    auto* effect = dynamic_cast<BinAnimationPlayer*>(hidden->getChildByName("slot-rank-effect"));
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->isPaused()) << "made hidden, so paused";
    hidden->setVisible(true);
    EXPECT_FALSE(effect->isPaused());
    hidden->setVisible(false);
    EXPECT_TRUE(effect->isPaused());

    // The slot is running now, so setData itself has to drop the effect when the new rank has
    // none.
    d.rankId = 5;
    hidden->setData(d);
    EXPECT_EQ(hidden->getChildByName("slot-rank-effect"), nullptr) << "rank 7 to 5 removes it and makes none";

    // Pets never get the item frame; a title level picks the title frame image.
    CollectionSlotData pet;
    pet.isPet = true;
    pet.templateId = 51230;
    pet.rankId = 7;
    // The title decides the frame picture over the rank: rank 7 alone would ask for img2073, and
    // with title level 3 only img2085 may be loaded.
    pet.titleLevel = 3;
    requested.clear();
    CollectionSlotVisual* titled = qarn::ui::addCollectionSlotVisual(scene, pet, 94.0f, Vec2::ZERO, loader(), 0);
    EXPECT_EQ(titled->getChildByName("slot-rank-effect"), nullptr);
    EXPECT_EQ(asked("/assets/imgs/img2085.bin"), 1u);
    EXPECT_EQ(asked("/assets/imgs/img2073.bin"), 0u);
}

// The animated pet frame is made on request by ensurePetRankEffect. From then on setData either
// keeps it or drops it, depending on whether rank and title still match.
TEST_F(CollectionSlots, ThePetFrameTakesTheSizeOfItsLayout)
{
    struct Case {
        PetFrameLayout layout;
        float displaySize;
        int32_t title;
        // The margin is fixed in the parent's units and does not grow with the slot: Compact adds
        // 5 at both sizes, 94 to 99 and 47 to 52. In the second case the slot's scale is 0.5, so
        // the frame's own width has to be 104.
        float frameSide; // in the parent's units
    } cases[] = {
        {PetFrameLayout::Compact, 94, 0, 99},
        {PetFrameLayout::Compact, 47, 0, 52},
        {PetFrameLayout::Roster, 122, 0, 127},
        {PetFrameLayout::Formation, 100, 0, 109},
        {PetFrameLayout::Header, 80, 2, 90},
        {PetFrameLayout::TitlePortrait, 60, 0, 105},
        {PetFrameLayout::TitlePortrait, 60, 1, 108},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.layout));
        CollectionSlotData d;
        d.isPet = true;
        d.templateId = 51230;
        d.rankId = 7;
        d.titleLevel = c.title;
        CollectionSlotVisual* slot = qarn::ui::addCollectionSlotVisual(scene, d, c.displaySize, Vec2::ZERO, loader(), 0);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->getChildByName("slot-pet-rank-effect"), nullptr) << "setData never makes it";
        Node* frame = slot->ensurePetRankEffect(c.layout);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(slot->ensurePetRankEffect(c.layout), frame) << "made once";
        EXPECT_NEAR(frame->getContentSize().width * slot->getScaleX(), c.frameSide, 1e-3f);
        EXPECT_EQ(frame->getName(), "slot-pet-rank-effect");
        EXPECT_EQ(frame->getPosition(), Vec2(47, 47));
        EXPECT_EQ(frame->getLocalZOrder(), 10);
        slot->setData(d);
        EXPECT_EQ(slot->getChildByName("slot-pet-rank-effect"), frame) << "same rank and title: kept";
        // Any different title will do. The frame is dropped and stays away until
        // ensurePetRankEffect is called again.
        d.titleLevel = c.title + 1;
        slot->setData(d);
        EXPECT_EQ(slot->getChildByName("slot-pet-rank-effect"), nullptr) << "another title level drops it";
    }
    CollectionSlotData plain;
    plain.isPet = true;
    plain.templateId = 11102;
    plain.rankId = 5;
    CollectionSlotVisual* none = qarn::ui::addCollectionSlotVisual(scene, plain, 94.0f, Vec2::ZERO, loader(), 0);
    // A pet whose rank has no effect gets nullptr, so callers have to test the result.
    EXPECT_EQ(none->ensurePetRankEffect(PetFrameLayout::Compact), nullptr);
}

// A failed load must cost one layer, not the slot. The level label is still made when icon and
// frame are both missing.
TEST_F(CollectionSlots, MissingPicturesAreLeftOut)
{
    CollectionSlotData data;
    data.templateId = 12;
    data.rank = "A";
    data.level = 9;
    missing["/assets/icons/12.bin"] = true;
    missing["/assets/imgs/img2070.bin"] = true;
    CollectionSlotVisual* slot = qarn::ui::addCollectionSlotVisual(scene, data, 94.0f, Vec2::ZERO, loader(), 0);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->icon(), nullptr);
    // With no picture on the first fill the sprite is not created at all, whereas a failed refill
    // further down keeps the sprite and hides it.
    EXPECT_EQ(layer(slot, "slot-rank-frame"), nullptr);
    ASSERT_NE(slot->level(), nullptr);
    EXPECT_EQ(slot->level()->getString(), "9");

    // A picture that goes missing on a refill hides the layer it had.
    missing.erase("/assets/icons/12.bin");
    // The data is unchanged, yet the icon appears: a picture that failed before is tried again and
    // not skipped as already handled.
    slot->setData(data);
    ASSERT_NE(slot->icon(), nullptr);
    data.templateId = 13;
    missing["/assets/icons/13.bin"] = true;
    slot->setData(data);
    EXPECT_FALSE(slot->icon()->isVisible());

    CollectionSlotData none;
    CollectionSlotVisual* empty = qarn::ui::addCollectionSlotVisual(scene, none, 94.0f, Vec2::ZERO, loader(), 0);
    EXPECT_EQ(empty->icon(), nullptr) << "template id 0: no icon";

    // Three refusals that return nullptr: no parent, a size of zero, and an empty loader.
    EXPECT_EQ(qarn::ui::addCollectionSlotVisual(nullptr, data, 94.0f, Vec2::ZERO, loader(), 0), nullptr);
    EXPECT_EQ(CollectionSlotVisual::create(0.0f, loader()), nullptr);
    EXPECT_EQ(CollectionSlotVisual::create(10.0f, nullptr), nullptr);
}

// Covers the conversion from inventory and pet records to slot data, then the roster card that is
// built on top of it.
TEST_F(CollectionSlots, TheSlotDataOfBagItemsAndPets)
{
    qarn::network::CharacterInventoryItem item;
    item.templateId = 3101;
    item.type = 1;
    item.petId = 9;
    item.rankId = 4;
    item.rank = "A";
    // A stored level of 0 becomes 1 in the slot data, for items here and for pets below.
    item.level = 0;
    item.enchantLevel = 7;
    CollectionSlotData d = qarn::ui::collectionSlotData(item);
    EXPECT_EQ(d.iconPath, "/assets/icons/3101.bin");
    EXPECT_EQ(d.level, 1);
    EXPECT_EQ(d.star, 7);
    EXPECT_EQ(d.petId, 9);
    item.type = 6;
    // For type 6 the equip slot decides: with 5 the enchant level still becomes the stars, with 0
    // the item has neither level (-1) nor stars.
    item.equipSlot = 5;
    // A set icon id takes over from the template id, so the path changes from 3101 to 77.
    item.iconId = 77;
    EXPECT_EQ(qarn::ui::collectionSlotData(item).star, 7) << "a treasure of slot 5";
    EXPECT_EQ(qarn::ui::collectionSlotData(item).iconPath, "/assets/icons/77.bin");
    item.equipSlot = 0;
    d = qarn::ui::collectionSlotData(item);
    EXPECT_EQ(d.level, -1);
    EXPECT_EQ(d.star, 0);

    qarn::network::CharacterPet pet;
    pet.petTemplateId = 51230;
    pet.rank = "SSS";
    pet.rankId = 7;
    pet.info.level = 0;
    pet.info.starLevel = 4;
    pet.info.ascensionLevel = 2;
    pet.info.thangTuoc = 1;
    pet.isActive = true;
    pet.isSupport = true;
    // The second argument says whether the active and support markers are carried over. With false
    // both are cleared even though the record has them.
    d = qarn::ui::collectionSlotData(pet, true);
    EXPECT_TRUE(d.isPet);
    EXPECT_EQ(d.petId, 51230);
    EXPECT_EQ(d.iconPath, "/assets/icons/51230.bin");
    EXPECT_EQ(d.level, 1);
    EXPECT_EQ(d.star, 4);
    EXPECT_EQ(d.ascension, 2);
    EXPECT_EQ(d.titleLevel, 1);
    EXPECT_TRUE(d.isActive && d.isSupport);
    // A bare name is wrapped into the icon folder with its extension, and a full path is taken as
    // it is. While the field was unset the template id named the icon.
    pet.iconPet = "p7";
    d = qarn::ui::collectionSlotData(pet, false);
    EXPECT_EQ(d.iconPath, "/assets/icons/p7.bin");
    EXPECT_FALSE(d.isActive || d.isSupport);
    pet.iconPet = "/assets/icons/11102.bin";
    EXPECT_EQ(qarn::ui::collectionSlotData(pet, false).iconPath, "/assets/icons/11102.bin") << "a path as it is";

    // The icon path passed here wins over the pet's own iconPet. The card is a normal slot scaled
    // from 94 to 122.
    CollectionSlotVisual* card = qarn::ui::addPetRosterCardVisual(scene, pet, loader(), true, "/assets/icons/x.bin");
    ASSERT_NE(card, nullptr);
    EXPECT_FLOAT_EQ(card->getScale(), 122.0f / 94.0f);
    EXPECT_EQ(card->getPosition(), Vec2(58, 58));
    EXPECT_EQ(card->getLocalZOrder(), 1);
    EXPECT_EQ(card->data().iconPath, "/assets/icons/x.bin");
    EXPECT_TRUE(card->data().isActive);
}

TEST_F(CollectionSlots, StarRowsAndRankColours)
{
    // The rows fit a count of (value - 1) % 5 + 1 and a tier of (value - 1) / 5: 23 gives 3 stars
    // of tier 4, and 15 is still 5 stars of tier 2. Zero and below give no stars but still name
    // the first picture.
    const std::tuple<int32_t, int32_t, std::string> stars[] = {
        {0, 0, "img7324"}, {-3, 0, "img7324"}, {1, 1, "img7324"},    {5, 5, "img7324"},   {6, 1, "img7371"},
        {10, 5, "img7371"}, {15, 5, "img7372"}, {16, 1, "img19001"}, {21, 1, "img19002"}, {23, 3, "img19002"}};
    for (const auto& [value, count, image] : stars) {
        EXPECT_EQ(qarn::ui::equipmentVisibleStarCount(value), count) << value;
        EXPECT_EQ(qarn::ui::equipmentStarTierAsset(value), image) << value;
    }
    // Centre minus half the width plus half a star: 47 - 47 + 10.84 = 10.84, and 0 - 50 + 10 =
    // -40.
    EXPECT_FLOAT_EQ(qarn::ui::rosterEquipmentFirstStarX(47, 94, 21.68f), 10.84f);
    EXPECT_FLOAT_EQ(qarn::ui::rosterEquipmentFirstStarX(0, 100, 20), -40.0f);

    Node* row = Node::create();
    // Value 7 means two stars. With a step of 18 around x 50 they land at 41 and 59, and the 40 x
    // 20 picture is fitted to a width of 20.
    qarn::ui::addRosterStarsInternal(row, 7, Vec2(50, 10), 20, 18, 4, loader());
    ASSERT_EQ(row->getChildrenCount(), 2);
    EXPECT_EQ(row->getChildren().at(0)->getPosition(), Vec2(41, 10));
    EXPECT_EQ(row->getChildren().at(1)->getPosition(), Vec2(59, 10));
    EXPECT_NEAR(drawnSize(row->getChildren().at(0)).width, 20.0f, 1e-3f);
    EXPECT_EQ(asked("/assets/imgs/img7371.bin"), 2u);
    // Neither a value of 0 nor a star size of 0 adds a child, so the count stays at the two from
    // before.
    qarn::ui::addRosterStarsInternal(row, 0, Vec2(50, 10), 20, 18, 4, loader());
    qarn::ui::addRosterStarsInternal(row, 3, Vec2(50, 10), 0, 18, 4, loader());
    EXPECT_EQ(row->getChildrenCount(), 2);

    // Ranks 5 and 7 share one style. Values outside the ranks, 0 and 8, get white text but keep
    // the dark outline of rank 1.
    const struct {
        int32_t rank;
        Color4B text, outline;
    } colours[] = {{1, {184, 190, 198, 255}, {38, 42, 48, 255}}, {2, {80, 255, 120, 255}, {20, 40, 15, 255}},
                   {3, {65, 181, 255, 255}, {15, 40, 70, 255}},  {4, {255, 111, 207, 255}, {70, 18, 52, 255}},
                   {5, {255, 214, 90, 255}, {80, 48, 12, 255}},  {7, {255, 214, 90, 255}, {80, 48, 12, 255}},
                   {0, Color4B::WHITE, {38, 42, 48, 255}},       {8, Color4B::WHITE, {38, 42, 48, 255}}};
    for (const auto& c : colours) {
        const qarn::ui::RankNameStyle style = qarn::ui::rankNameStyle(c.rank);
        EXPECT_EQ(style.textColor, c.text) << c.rank;
        EXPECT_EQ(style.outlineColor, c.outline) << c.rank;
    }
    Label* name = qarn::ui::createGameLabel("Rồng", 20);
    ASSERT_NE(name, nullptr);
    qarn::ui::applyRankNameStyle(name, 4);
    EXPECT_EQ(name->getTextColor(), Color4B(255, 111, 207, 255));
    EXPECT_EQ(name->getEffectColor(), Color4B(70, 18, 52, 255));
    EXPECT_EQ(name->getOutlineSize(), 2);
    // A null label has to be accepted. There is nothing to compare, so the test is that the call
    // returns.
    qarn::ui::applyRankNameStyle(nullptr, 4);
}

} // namespace
