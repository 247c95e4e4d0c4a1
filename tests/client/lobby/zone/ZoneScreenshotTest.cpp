// The zone's parts of the lobby drawn offscreen from the development content: two other players
// with their plates and a title, the HUD's marquee bar with a line scrolled into it, the two-line
// chat preview and the open social popup, compared at half size with a reference checked by eye.
#include "ZoneFixture.h"

#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "ReferenceImage.h"
#include "TestPaths.h"
#include "lobby/hud/LobbyHud.h"
#include "lobby/zone/ChatPreview.h"
#include "lobby/zone/SocialPopup.h"
#include "lobby/zone/WorldAnnouncements.h"
#include "testing/OffscreenGL.h"
#include "ui/DialogTextures.h"
#include "ui/GameLabel.h"
#include "ui/ViewportLayout.h"

namespace zonetest {
namespace {

class QuietHud : public SocialPopupHost {
public:
    bool blockingDialogOpen() const override { return false; }
    cocos2d::Node* socialIcon() const override { return nullptr; }
    int32_t characterLevel() const override { return 10; }
    void attachEntryBadges(cocos2d::MenuItem*, cocos2d::MenuItem*) override { }
    void detachEntryBadges() override { }
    void openFriends() override { }
    void openMail() override { }
    void playClick() override { }
};

class NoDialog : public ChatPreviewSource {
public:
    std::string previousMessagePreview() const override { return "[Hệ thống] Bảo trì lúc 22 giờ"; }
    cocos2d::Node* createLatestMessageAttachmentPreview() override { return nullptr; }
};

TEST_F(ZoneTest, ZoneOverlaysMatchTheirReference)
{
    std::string error;
    ASSERT_TRUE(cocos2d::testing::ensureOffscreenGLContext(64, 64, &error)) << error;
    scene->addChild(cocos2d::LayerColor::create(cocos2d::Color4B(60, 120, 90, 255)), -1);

    // The walk lower on the screen, so that the bar above leaves the plates and the title in view.
    for (cocos2d::Node* layer : {layers.players, layers.petNameplates, layers.playerNameplates})
        layer->setPositionY(-100.0f);
    lobby.walk.position = 0.25f;
    join({player(11, 0.2f, R"(,"selectedTitles":[{"id":1,"name":"Vua Săn Bắt"}])"),
          "{\"accountId\":12,\"position\":0.4,\"name\":\"\",\"direction\":-1}"});
    for (int i = 0; i < 3; ++i)
        players->frame(0.1f);
    ASSERT_EQ(builtIds(), (std::vector<int64_t>{11, 12}));

    // The bar as the lobby's HUD builds it, under a root at the HUD's depth.
    auto* hudRoot = cocos2d::Node::create();
    scene->addChild(hudRoot, qarn::lobby::LobbyHud::kZOrder);
    const qarn::lobby::MarqueeBar bar = qarn::lobby::addMarqueeBar(
        hudRoot, qarn::lobby::HudLayout::forSafeRect(qarn::ui::currentViewport().safe),
        [](const std::string& path) { return qarn::ui::loadDialogTexture(path, "Lobby"); });
    ASSERT_NE(bar.label, nullptr);
    WorldAnnouncements marquee;
    marquee.attach(bar.root, bar.label, bar.clipWidth);
    marquee.enqueue("  Chúc mừng Lan đạt cấp 50 trong Đấu trường!  ", "Lan");

    // White, like the capsule the HUD lays under the preview lines.
    auto* area = cocos2d::LayerColor::create(cocos2d::Color4B(255, 255, 255, 255), 420, 64);
    area->setPosition(20, 20);
    scene->addChild(area, 20);
    ChatPreviewNodes nodes;
    nodes.area = area;
    for (auto** slot : {&nodes.line1Prefix, &nodes.line2Prefix, &nodes.line1Text, &nodes.line2Text}) {
        *slot = qarn::ui::createGameLabel("", slot == &nodes.line1Prefix || slot == &nodes.line2Prefix ? 23 : 22);
        (*slot)->setAnchorPoint(cocos2d::Vec2(0, 1));
        area->addChild(*slot);
    }
    ChatPreview preview(nodes, "Lan");
    NoDialog dialog;
    preview.update("[Minh] chào mọi người", &dialog);

    QuietHud hud;
    SocialPopup popup(scene, hud);
    popup.toggle();
    // The popup settles and the line, entering from the right, has scrolled wholly into the bar.
    harness.advance(7.6f, 0.05f);
    rendertest::expectFrameMatchesReference(
        scene, qarn::test::sourceDir() + "/tests/client/lobby/zone/zone-overlays-reference.png",
        qarn::test::binaryDir() + "/zone-overlays-actual.png", true);
    popup.close();
    marquee.detach();
}

} // namespace
} // namespace zonetest
