/*
 * Checks name plates, avatars, loading and waiting overlays and the pausing of a node tree by
 * reading sizes, positions, names and children instead of drawn pixels. The Widgets tests use the
 * fixture's scene and small sized nodes from box, while the avatar path test needs no scene and
 * feeds profiles from profileWith to static functions. Steps inside a test build on one another:
 * the plate keeps its leading node while the trailing one is added, and the overlay calls are
 * repeated to show that a name stands for at most one child. Expected positions are worked out
 * from measured label widths, since those depend on the font.
 */
#include "UiFixture.h"

#include "2d/CCActionInterval.h"
#include "2d/CCClippingNode.h"
#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "assets/BootstrapAssetManager.h"
#include "records/CharacterProfile.h"
#include "renderer/CCTexture2D.h"
#include "testing/LogCapture.h"
#include "ui/AvatarView.h"
#include "ui/Nameplate.h"
#include "ui/UIScale9Sprite.h"
#include "ui/WaitingOverlays.h"

using namespace cocos2d;
using qarn::ui::AvatarStyle;
using qarn::ui::AvatarView;
using qarn::ui::Nameplate;
using qarn::ui::NameplateStyle;

namespace {

class Widgets : public uitest::UiTest {
protected:
    // A node with a size and nothing to draw, enough for layout. It is autoreleased, so it lives
    // past the frame only if something else retains it.
    static Node* box(float w, float h)
    {
        Node* node = Node::create();
        node->setContentSize(Size(w, h));
        return node;
    }
};

// Sets just the three fields the path cases vary; the others keep their defaults.
qarn::network::CharacterProfile profileWith(int armature, const std::string& icon, const std::string& gender)
{
    qarn::network::CharacterProfile profile;
    profile.armatureId = armature;
    profile.iconUrl = icon;
    profile.gender = gender;
    return profile;
}

} // namespace

TEST_F(Widgets, NameplateWidthsAndOffsets)
{
    Nameplate* plate = Nameplate::create("A");
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->getContentSize(), Size(84, 34)) << "the minimum width wins";
    EXPECT_FLOAT_EQ(plate->backgroundScale(), 1.f); // the development plate is 34 high
    EXPECT_EQ(plate->getAnchorPoint(), Vec2(0.5f, 0.5f));

    // A 100-wide label stands in through a fixed-width text: measure it and lay out around it.
    plate->setText("Người chơi dài tên");
    const float label = plate->label()->getContentSize().width;
    Node* level = box(20, 20);
    plate->setLeadingNode(level, 5);
    // The row is node, gap and label, centred on the decoration root, and the plate adds 32 of
    // padding in total. With a label 75 wide the row is 100: the node's centre lies at -40, the
    // label's left edge at -25, and the plate is 132 wide.
    const float C = 20 + 5 + label;
    EXPECT_FLOAT_EQ(plate->getContentSize().width, std::max(84.f, C + 32));
    EXPECT_FLOAT_EQ(level->getPositionX(), -C / 2 + 10);
    EXPECT_FLOAT_EQ(plate->label()->getPositionX(), -C / 2 + 25);
    EXPECT_EQ(plate->background()->getContentSize(), plate->getContentSize());
    EXPECT_EQ(plate->decorationRoot()->getPosition(),
              Vec2(plate->getContentSize().width / 2, plate->getContentSize().height / 2));

    // Mirrored nodes count with their absolute width; a negative gap counts as none.
    Node* title = box(30, 10);
    // A mirrored node has a negative scale; taken with its sign, its width would shorten the row
    // by 30 instead of lengthening it.
    title->setScaleX(-1);
    plate->setTrailingNode(title, -4);
    const float C2 = C + 0 + 30;
    EXPECT_FLOAT_EQ(plate->getContentSize().width, C2 + 32);
    EXPECT_FLOAT_EQ(title->getPositionX(), C2 / 2 - 15);

    // The same node only changes the gap; null removes it.
    plate->setLeadingNode(level, 9);
    // The node stays attached and the row grows by the gap's difference, 9 - 5 = 4.
    EXPECT_EQ(level->getParent(), plate->decorationRoot());
    EXPECT_FLOAT_EQ(plate->getContentSize().width, C2 + 4 + 32);
    plate->setLeadingNode(nullptr, 5);
    // Reading the removed node is valid because no frame has run since box made it, so the
    // autorelease pool still holds it.
    EXPECT_EQ(level->getParent(), nullptr);
}

// The row is centred between the paddings, not on the plate: 8 left and 9 right move its middle by
// (8 - 9) / 2 = -0.5. With the minimum width at 0, the plate is still at least 34 wide.
TEST_F(Widgets, UnequalPaddingsShiftTheRowAndBadStylesFail)
{
    NameplateStyle style;
    style.paddingLeft = 8;
    style.paddingRight = 9;
    style.minWidth = 0;
    Nameplate* plate = Nameplate::create("Thú cưng", style);
    ASSERT_NE(plate, nullptr);
    const float label = plate->label()->getContentSize().width;
    EXPECT_FLOAT_EQ(plate->label()->getPositionX() + label / 2, -0.5f);
    EXPECT_FLOAT_EQ(plate->getContentSize().width, std::max(34.f, label + 17));

    // Each pair is a height and a font size. A height of zero or below, or a font size of zero,
    // yields no plate rather than one with a broken scale.
    for (auto bad : {std::make_pair(0.f, 20.f), std::make_pair(34.f, 0.f), std::make_pair(-1.f, 20.f)}) {
        NameplateStyle s;
        s.height = bad.first;
        s.fontSize = bad.second;
        EXPECT_EQ(Nameplate::create("x", s), nullptr);
    }
    cocos2d::testing::LogCapture log;
    NameplateStyle missing;
    missing.backgroundPath = "/assets/kernal/9Atlas404.bin";
    EXPECT_EQ(Nameplate::create("x", missing), nullptr);
    EXPECT_TRUE(log.contains("Nameplate asset unavailable: "));
}

// Armature 1 or 2 decides the picture and the icon is ignored, with separate images for Hud and
// for the other styles. For armature 5, certain icon paths are swapped for one of the two standard
// images, even in Hud style, and img9001 passes through unchanged. With armature 0 and no icon,
// the gender decides.
TEST(AvatarPaths, ProfilesAndIconsPickTheirImages)
{
    const struct {
        int armature;
        const char* icon;
        const char* gender;
        AvatarStyle style;
        const char* path;
    } cases[] = {
        {2, "/assets/icons/img7803.bin", "male", AvatarStyle::Hud, "/assets/imgs/img7834.bin"},
        {2, "", "male", AvatarStyle::Standard, "/assets/imgs/img10916.bin"},
        {1, "/x.bin", "female", AvatarStyle::Battle, "/assets/imgs/img10915.bin"},
        {1, "", "female", AvatarStyle::Hud, "/assets/imgs/img7833.bin"},
        {5, "/assets/imgs/img7833.bin", "male", AvatarStyle::Hud, "/assets/imgs/img10915.bin"},
        {5, "/assets/icons/img7827.bin", "male", AvatarStyle::Hud, "/assets/imgs/img10916.bin"},
        {5, "/assets/imgs/img7834.bin", "male", AvatarStyle::Standard, "/assets/imgs/img10916.bin"},
        {5, "/assets/icons/img9001.bin", "male", AvatarStyle::Hud, "/assets/icons/img9001.bin"},
        {0, "", "female", AvatarStyle::Hud, "/assets/imgs/img7834.bin"},
        {0, "", "male", AvatarStyle::Battle, "/assets/imgs/img10915.bin"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AvatarView::pathFor(profileWith(c.armature, c.icon, c.gender), c.style), c.path)
            << c.armature << " " << c.icon;

    // A pet icon is exactly six digits starting with 1, in the icons folder and with the .bin
    // ending; the digits after the 1 are the id, so 100042 gives 42. Anything else gives 0, and so
    // does 111101, which the pet avatar test below sees requested as a picture of its own.
    const struct {
        const char* path;
        int64_t pet;
    } pets[] = {
        {"/assets/icons/112345.bin", 12345}, {"/assets/icons/100042.bin", 42}, {"/assets/icons/111101.bin", 0},
        {"/assets/icons/212345.bin", 0},     {"/assets/icons/1234.bin", 0},    {"/assets/icons/1123a5.bin", 0},
        {"/assets/imgs/112345.bin", 0},      {"/assets/icons/112345.png", 0},  {"/assets/icons/1123456.bin", 0},
    };
    for (const auto& p : pets)
        EXPECT_EQ(AvatarView::petFromIconPath(p.path), p.pet) << p.path;
    // The id follows the 1 without zero padding, so the length of the name varies with the id.
    EXPECT_EQ(AvatarView::petIconPath(42), "/assets/icons/142.bin");
    EXPECT_EQ(AvatarView::petIconPath(12345), "/assets/icons/112345.bin");
}

TEST_F(Widgets, AvatarsFromTheStoresAndFitToFrame)
{
    AvatarView* hud = AvatarView::create(profileWith(1, "", "male"), AvatarStyle::Hud, 52);
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->getName(), "character-avatar");
    EXPECT_EQ(hud->portraitRect(), Rect(7, 3, 91, 90));
    EXPECT_FLOAT_EQ(hud->getScale(), 52.f / 104.f);
    // The Hud style alone does not choose the portrait rectangle: this icon path maps to a picture
    // for which the whole 100 x 100 image counts as portrait.
    AvatarView* legacy = AvatarView::create(profileWith(5, "/assets/imgs/img7833.bin", "male"), AvatarStyle::Hud, 0);
    ASSERT_NE(legacy, nullptr);
    EXPECT_EQ(legacy->portraitRect(), Rect(0, 0, 100, 100)) << "the whole image of the other family";
    EXPECT_EQ(AvatarView::create("", 40), nullptr);
    EXPECT_EQ(AvatarView::create("/assets/imgs/img404.bin", 40), nullptr);

    // A 100 x 100 avatar with the HUD rectangle fitted to (0, 0, 60, 60).
    legacy->setPortraitRect(Rect(7, 3, 91, 90));
    // The portrait's centre becomes the anchor: (7 + 45.5) / 100 = 0.525 and (3 + 45) / 100 =
    // 0.48. Placing that anchor at the frame's centre and scaling each axis by itself, 60 / 91 and
    // 60 / 90, makes the portrait fill the frame exactly.
    legacy->fitToFrame(Rect(0, 0, 60, 60));
    EXPECT_NEAR(legacy->getAnchorPoint().x, 0.525f, 1e-6f);
    EXPECT_NEAR(legacy->getAnchorPoint().y, 0.48f, 1e-6f);
    EXPECT_FLOAT_EQ(legacy->getScaleX(), 60.f / 91.f);
    EXPECT_FLOAT_EQ(legacy->getScaleY(), 60.f / 90.f);
    EXPECT_EQ(legacy->getPosition(), Vec2(30, 30));
    // A width of 0 cannot be scaled to the frame. The whole call is skipped, so the position does
    // not move to (105, 105) either.
    legacy->setPortraitRect(Rect(0, 0, 0, 10));
    legacy->fitToFrame(Rect(100, 100, 10, 10));
    EXPECT_EQ(legacy->getPosition(), Vec2(30, 30)) << "an empty portrait leaves it unchanged";
}

TEST_F(Widgets, PetAvatarsClipTheirIconInsideTheFrame)
{
    // Records each requested path in order, so the checks cover what is tried and in which
    // sequence, not just the outcome.
    std::vector<std::string> asked;
    AvatarView::SpriteLoader loader = [&](const std::string& path) -> Sprite* {
        asked.push_back(path);
        std::string error;
        Texture2D* texture =
            qarn::assets::BootstrapAssetManager::instance().loadTextureByLogicalPath(path, "main", &error);
        return texture ? Sprite::createWithTexture(texture) : nullptr;
    };
    // The plain create call recognises a pet by its icon path and builds the clipped form.
    AvatarView* pet = AvatarView::create("/assets/icons/110001.bin", 80, loader);
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->getName(), "pet-avatar");
    EXPECT_EQ(pet->portraitRect(), Rect(3, 4, 99, 99));
    auto* clip = dynamic_cast<ClippingNode*>(pet->getChildByName("pet-avatar-portrait"));
    ASSERT_NE(clip, nullptr);
    // A child with a negative order is drawn before its parent, which puts the icon beneath the
    // frame picture.
    EXPECT_EQ(clip->getLocalZOrder(), -1);
    // The centre of the portrait rectangle: 3 + 99 / 2 and 4 + 99 / 2.
    EXPECT_EQ(clip->getPosition(), Vec2(52.5f, 53.5f));
    Node* icon = clip->getChildByName("pet-avatar-icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_FLOAT_EQ(icon->getScale(), 1.f); // 90 x 90
    EXPECT_EQ(asked, (std::vector<std::string>{"/assets/icons/111101.bin", "/assets/icons/110001.bin"}));

    // Pet 42 has no icon in the content: both paths are tried and the frame stays empty.
    asked.clear();
    AvatarView* empty = AvatarView::createPet(42, 0, loader);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getChildByName("pet-avatar-portrait"), nullptr);
    // The name with the leading 1 is tried before the bare id. Missing both does not fail the
    // avatar, but an id of 0 does.
    EXPECT_EQ(asked,
              (std::vector<std::string>{"/assets/icons/111101.bin", "/assets/icons/142.bin", "/assets/icons/42.bin"}));
    EXPECT_EQ(AvatarView::createPet(0, 40), nullptr);
    // A loader that gives nothing is not backed up by the stores.
    EXPECT_EQ(
        AvatarView::create("/assets/imgs/img10915.bin", 40, [](const std::string&) -> Sprite* { return nullptr; }),
        nullptr);
}

// The label is keyed by its name: a repeated start adds no second child, a repeated stop does
// nothing, and another name on the same host is independent.
TEST_F(Widgets, LoadingLabelIsAddedOnceAndRemoved)
{
    Node* host = box(1200, 660);
    host->setPosition(100, 50);
    scene->addChild(host);
    qarn::ui::setDataLoading(host, "x", true);
    qarn::ui::setDataLoading(host, "x", true);
    ASSERT_EQ(host->getChildrenCount(), 1u);
    auto* label = dynamic_cast<Label*>(host->getChildByName("x"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Đang tải dữ liệu");
    EXPECT_EQ(label->getLocalZOrder(), 400);
    // The label is centred on the 1200 x 660 screen, not on the host. Its position is in the
    // host's space, so (600, 330) less the host's (100, 50) gives (500, 280).
    EXPECT_EQ(label->getPosition(), Vec2(500, 280));
    qarn::ui::setDataLoading(host, "y", true);
    EXPECT_EQ(host->getChildrenCount(), 2u);
    qarn::ui::setDataLoading(host, "x", false);
    qarn::ui::setDataLoading(host, "x", false);
    EXPECT_EQ(host->getChildByName("x"), nullptr);
    EXPECT_NE(host->getChildByName("y"), nullptr);
    qarn::ui::setDataLoading(nullptr, "x", true);
}

TEST_F(Widgets, InspectionWaitingOverlayIsReplacedNotStacked)
{
    qarn::ui::showCharacterInspectionWaiting(scene, "w");
    qarn::ui::showCharacterInspectionWaiting(scene, "w");
    // Counted by hand because getChildByName returns only the first match and would not reveal a
    // second overlay.
    int overlays = 0;
    for (Node* child : scene->getChildren())
        overlays += child->getName() == "w";
    EXPECT_EQ(overlays, 1);
    Node* overlay = scene->getChildByName("w");
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getLocalZOrder(), 2000);
    EXPECT_EQ(overlay->getContentSize(), Size(1200, 660));
    Node* player = overlay->getChildByName("character-inspection-animation-5801");
    ASSERT_NE(player, nullptr) << "the shipped animation";
    EXPECT_EQ(player->getContentSize(), Size(190, 190));
    qarn::ui::clearCharacterInspectionWaiting(scene, "w");
    EXPECT_EQ(scene->getChildByName("w"), nullptr);
    // Clearing when no overlay is left must do nothing.
    qarn::ui::clearCharacterInspectionWaiting(scene, "w");
}

// The timer and the action sit on the grandchild because pausing a cocos2d node does not reach its
// children; the helper has to walk the tree.
TEST_F(Widgets, PausingATreeStopsAndResumesEveryDescendant)
{
    Node* root = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    root->addChild(child);
    child->addChild(grandchild);
    scene->addChild(root);
    int ticks = 0;
    grandchild->schedule([&](float) { ++ticks; }, "tick");
    grandchild->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    // Only a quarter of the one-second move is used up, so there is movement left to observe after
    // the resume.
    harness.advance(0.25f);
    const int before = ticks;
    const float x = grandchild->getPositionX();
    EXPECT_GT(before, 0);

    qarn::ui::setNodeTreeRuntimeActive(root, false);
    harness.advance(0.5f);
    EXPECT_EQ(ticks, before);
    EXPECT_FLOAT_EQ(grandchild->getPositionX(), x);
    EXPECT_TRUE(grandchild->isRunning()) << "only timers and actions stop";

    qarn::ui::setNodeTreeRuntimeActive(root, true);
    harness.advance(0.25f);
    EXPECT_GT(ticks, before);
    EXPECT_GT(grandchild->getPositionX(), x);
    // Has no visible result here; it only has to return while a scene is running.
    qarn::ui::trimUnusedGraphicsMemory();
}
