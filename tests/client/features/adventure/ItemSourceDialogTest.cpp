// The item source dialog: its list (loading, empty, notice, rows, the duck row), taps that open a
// stage dialog and drags that open nothing, the boss maps asked once per map and never cached while
// locked, and the duck row through the running scene's action.
#include "AdventureFixture.h"

#include "features/adventure/BossStageDialog.h"
#include "features/adventure/ItemSourceDialog.h"
#include "features/adventure/StageChallengeDialog.h"
#include "ui/UiActionScope.h"
#include "ui/UILayout.h"
#include "ui/UIScrollView.h"

namespace adventuretest {
namespace {

using qarn::adventure::ItemSourceDialog;
using qarn::network::AdventureItemSource;

// Builds one source row's data. The open flag locks or unlocks the map alone, since the stage
// itself is always marked unlocked. The order comes from the last two digits of the stage id:
// 10101 gives 1, with mode id 101011.
AdventureItemSource source(int32_t mapId, int32_t stageId, const std::string& type, bool open = true,
                           const std::string& name = "")
{
    AdventureItemSource s;
    s.mapId = mapId;
    s.mapName = "Rừng Khởi Đầu";
    s.isMapUnlocked = open;
    s.stage.stageId = stageId;
    s.stage.stageName = name;
    s.stage.stageOrder = stageId % 100;
    s.stage.stageType = type;
    s.stage.isUnlocked = true;
    qarn::network::AdventureStageMode mode;
    mode.stageModeId = stageId * 10 + 1;
    mode.mode = "easy";
    s.stage.modes.push_back(mode);
    return s;
}

// Fixture for the source dialog: open builds and presents it from a list written in the test, row
// finds a row by its number, and tap drives it with real touch events.
class ItemSources : public AdventureTest {
protected:
    ItemSourceDialog* open(const std::vector<AdventureItemSource>& sources, int32_t templateId = 1014,
                           const std::string& notice = {})
    {
        qarn::network::CharacterProfile profile = client().session().profile;
        // Tests that never sign in have no account, and create refuses such a profile. They get
        // account 5 at level 20, while a signed-in character's profile is used as it is.
        if (profile.accountId <= 0) {
            profile.accountId = 5;
            profile.level = 20;
        }
        qarn::ui::ItemInfoData item;
        item.templateId = templateId;
        // create refuses an item without an icon path, so one is always filled in.
        item.iconPath = "/assets/icons/" + std::to_string(templateId) + ".bin";
        item.name = "Đá cường hóa";
        item.description = "Dùng để cường hóa trang bị.";
        // The callback counts closings, which lets tests tell a dismiss that was ignored from one
        // that worked.
        ItemSourceDialog* dialog = ItemSourceDialog::create(profile, item, sources, notice, [this] { ++closed; });
        if (dialog) {
            scene->addChild(dialog, 600);
            dialog->present();
            advance(0.3f);
        }
        return dialog;
    }
    // Returns null when the list has no row with that number, which tests use to prove that a row
    // isn't there.
    static cocos2d::ui::Layout* row(ItemSourceDialog* dialog, int i)
    {
        return dynamic_cast<cocos2d::ui::Layout*>(
            dialog->sourceList()->getInnerContainer()->getChildByName("item-source-row-" + std::to_string(i)));
    }
    // A touch on the row that moves by `drag` points before it ends.
    void tap(cocos2d::ui::Layout* target, float drag = 0)
    {
        // The point is given in the row's own coordinates and converted at the moment of the tap,
        // so it still hits after the list has been laid out or scrolled differently.
        const cocos2d::Vec2 at = target->convertToWorldSpace(cocos2d::Vec2(250, 39));
        harness.touchBegan(at);
        harness.step(0.0f);
        // The finger moves and lifts at the same place, so the distance between start and end is
        // exactly the drag.
        harness.touchMoved(at + cocos2d::Vec2(drag, 0));
        harness.touchEnded(at + cocos2d::Vec2(drag, 0));
        harness.step(0.0f);
    }
    int closed = 0;
};

// Checks the layout of the list for a count that fits and one that has to grow, and the label of a
// stage without a name.
TEST_F(ItemSources, RowsOfFourAndFiveSources)
{
    struct Case {
        int sources;
        float height;
        float firstY;
        float lastY;
    };
    // Rows are 86 apart and the first is 43 below the top of the content. Five rows need 5 * 86 +
    // 8 = 438, and run from 438 - 43 = 395 down to 395 - 4 * 86 = 51. Four rows would need 352 by
    // the same sum but get 414, so they start at 371 and end at 113.
    const Case cases[] = {{4, 414, 371, 113}, {5, 438, 395, 51}};
    for (const Case& c : cases) {
        std::vector<AdventureItemSource> sources;
        for (int i = 0; i < c.sources; ++i)
            sources.push_back(source(101, 10101 + i, "regular", true, i == 0 ? "" : "Ải " + std::to_string(i)));
        ItemSourceDialog* dialog = open(sources);
        ASSERT_NE(dialog, nullptr);
        EXPECT_FLOAT_EQ(dialog->sourceList()->getInnerContainerSize().height, c.height);
        EXPECT_FLOAT_EQ(row(dialog, 0)->getPositionY(), c.firstY);
        EXPECT_FLOAT_EQ(row(dialog, c.sources - 1)->getPositionY(), c.lastY);
        // Without a stage name the label falls back to the map's name and the stage order, here
        // 10101 % 100 = 1.
        EXPECT_EQ(labelNamed(row(dialog, 0), "row-label"), "Rừng Khởi Đầu 1") << "a stage without a name";
        EXPECT_EQ(labelNamed(row(dialog, 1), "row-label"), "Ải 1");
        dialog->removeFromParent();
    }
}

// An empty list has a text of its own, a notice replaces that text, and item 30000 replaces the
// list.
TEST_F(ItemSources, EmptyNoticeAndDuckCardLists)
{
    ItemSourceDialog* empty = open({});
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(labelNamed(empty, "item-source-text"), "Không có nguồn");
    // An empty list is an ordinary result and raises no toast. This has to be tested before the
    // failed list below, which does raise one.
    EXPECT_TRUE(toastText().empty());
    empty->removeFromParent();

    ItemSourceDialog* failed = open({}, 1014, "Không thể tải nguồn vật phẩm.");
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(labelNamed(failed, "item-source-text"), "Không thể tải nguồn vật phẩm.");
    EXPECT_EQ(toastText(), "Không thể tải nguồn vật phẩm.");
    failed->removeFromParent();

    // Two ordinary sources are passed in on purpose: for template 30000 they are left out and a
    // single row takes their place.
    ItemSourceDialog* duck = open({source(101, 10101, "regular"), source(101, 10102, "regular")}, 30000);
    ASSERT_NE(duck, nullptr);
    ASSERT_NE(row(duck, 0), nullptr);
    EXPECT_EQ(labelNamed(row(duck, 0), "row-label"), "Ấp Vịt con");
    EXPECT_EQ(row(duck, 1), nullptr) << "only the duck row";
}

// Each call has exactly one reason to be refused. The first has an account but no icon, and the
// second has the icon but no account.
TEST_F(ItemSources, CreateRefusesBadInput)
{
    qarn::network::CharacterProfile profile;
    profile.accountId = 5;
    qarn::ui::ItemInfoData item;
    item.templateId = 1014;
    EXPECT_EQ(ItemSourceDialog::create(profile, item, {}, "", nullptr), nullptr) << "no icon";
    item.iconPath = "/assets/icons/1014.bin";
    profile.accountId = 0;
    EXPECT_EQ(ItemSourceDialog::create(profile, item, {}, "", nullptr), nullptr) << "no account";
}

// Each toast of the source list as shown: its text, kind, time and place.
TEST_F(ItemSources, EachToastHasTheKindTimeAndPlaceOfItsCase)
{
    using Toast = qarn::test::ShownToast;
    // The map is open and the stage is unlocked but disabled, so this row gets past the lock and
    // is stopped by the next condition.
    AdventureItemSource disabled = source(101, 10103, "regular");
    disabled.stage.isEnabled = false;
    // One way to raise a toast. The notice case raises its toast on opening, while the others need
    // a tap on the first row.
    struct Case {
        const char* what;
        std::vector<AdventureItemSource> sources;
        int32_t templateId;
        std::string notice;
        bool tapFirstRow;
        Toast toast;
    };
    // The expected values differ by cause: a locked row shows for 2 seconds, a failed list and a
    // disabled stage for 2.5, all three with an offset of -20. A stage of another type and the
    // duck row get 2.6 seconds and no offset.
    const Case cases[] = {
        {"a failed source list", {}, 1014, "Không thể tải nguồn vật phẩm.", false,
         {"Không thể tải nguồn vật phẩm.", 0, 2.5f, -20.f}},
        {"a locked row", {source(101, 10102, "regular", false)}, 1014, "", true, {"Ải chưa mở khóa.", 0, 2.f, -20.f}},
        {"a disabled stage", {disabled}, 1014, "", true, {"Bản đồ tạm thời không khả dụng", 0, 2.5f, -20.f}},
        {"a stage of another type", {source(101, 10104, "event")}, 1014, "", true,
         {"Bản đồ tạm thời không khả dụng", 0, 2.6f, 0.f}},
        {"the duck row on a scene without its action", {}, 30000, "", true,
         {"Tính năng đang hoàn thiện.", 0, 2.6f, 0.f}},
    };
    enterWithCharacter();
    onServer([](auto& tx, int64_t character) { tx.exec("UPDATE characters SET level = 20 WHERE id = ?1", character); });
    // The level was written straight into the database, so the client's profile has to be fetched
    // again before open copies it.
    refreshProfile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a case that raises no toast could pass on the one left by the case before
        // it.
        clearToast();
        ItemSourceDialog* dialog = open(c.sources, c.templateId, c.notice);
        ASSERT_NE(dialog, nullptr);
        if (c.tapFirstRow) {
            ASSERT_NE(row(dialog, 0), nullptr);
            tap(row(dialog, 0));
        }
        EXPECT_EQ(shownToast(), c.toast);
        // None of these cases may open a stage dialog, whatever the toast says.
        EXPECT_EQ(dialog->stageDialog(), nullptr);
        dialog->removeFromParent();
    }
}

// Follows one dialog from a drag that is ignored, through a locked row, to an open stage dialog
// that blocks closing.
TEST_F(ItemSources, ATapOpensTheStageDialogAndADragDoesNot)
{
    enterWithCharacter();
    const auto map = loadMap(101);
    AdventureItemSource s = source(101, 10101, "regular");
    // The hand-made stage is replaced by the one the server sent, so that the stage dialog opens
    // on complete data.
    s.stage = stageOf(map, 10101);
    ItemSourceDialog* dialog = open({s, source(101, 10102, "regular", false)});
    ASSERT_NE(dialog, nullptr);
    // Together with the drag of 8 further down, this fixes the limit: a touch that moves 8 points
    // is still a tap, and one that moves 9 is not.
    tap(row(dialog, 0), 9);
    EXPECT_EQ(dialog->stageDialog(), nullptr) << "a drag of 9 points opens nothing";
    tap(row(dialog, 1));
    EXPECT_EQ(toastText(), "Ải chưa mở khóa.");
    tap(row(dialog, 0), 8);
    ASSERT_NE(dialog->stageDialog(), nullptr);
    EXPECT_EQ(dialog->stageDialog()->getLocalZOrder(), 100);
    // A dismiss is dropped, not postponed, while the stage dialog is open. That is why it is
    // called again at the end.
    dialog->dismiss();
    advance(0.3f);
    EXPECT_EQ(closed, 0) << "no closing over an open stage dialog";
    // A change in the stage dialog reloads the sources.
    dialog->stageDialog()->handleSecretBook();
    // The purchase question is opened and then removed without an answer, so nothing is bought and
    // the stage dialog closes with no change to report. The sources are therefore not asked for
    // again.
    dialog->stageDialog()->showAttemptPurchase();
    dialog->stageDialog()->removeChildByName("attempt-purchase-confirm");
    dialog->stageDialog()->dismiss(true);
    EXPECT_EQ(dialog->stageDialog(), nullptr);
    EXPECT_EQ(transport->count("adventure.item-sources"), 0u) << "nothing changed";
    dialog->dismiss();
    advance(0.3f);
    EXPECT_EQ(closed, 1);
}

// The first map request is held on the server, so the state between asking and the answer can be
// examined.
TEST_F(ItemSources, BossMapsAreAskedOncePerMapAndNotCachedWhileLocked)
{
    enterWithCharacter();
    // Set before the dialog opens, because opening it already asks for the boss maps. It applies
    // once, so the request sent by the later tap isn't held.
    qarn::server::GatewayFault held;
    held.hold = true;
    held.times = 1;
    server().admin().setGatewayFault("adventure.map", held);
    ItemSourceDialog* dialog = open({source(101, 10190, "boss"), source(101, 10191, "boss")});
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(transport->count("adventure.map"), 1u) << "two boss rows on one map: one request";
    // Waits up to ten seconds until the request has really reached the server, so that the taps
    // fall while it is unanswered.
    ASSERT_TRUE(server().admin().waitForHeld("adventure.map", 1, std::chrono::seconds(10)));
    // Both taps are remembered as a wish to open the bosses, and they wait for the request already
    // under way instead of sending another.
    tap(row(dialog, 0));
    tap(row(dialog, 1));
    EXPECT_TRUE(dialog->bossOpenPending());
    EXPECT_EQ(transport->count("adventure.map"), 1u) << "taps while the map is asked for ask nothing more";
    server().admin().releaseHeld("adventure.map");
    ASSERT_TRUE(settle());
    harness.step(0.0f);
    // The stand-in's first map has no boss open to a new character.
    EXPECT_FALSE(dialog->hasBossMap(101)) << "a locked answer is not cached";
    EXPECT_FALSE(dialog->bossOpenPending());
    EXPECT_EQ(toastText(), "Bản đồ tạm thời không khả dụng");
    tap(row(dialog, 0));
    EXPECT_EQ(transport->count("adventure.map"), 2u) << "a later tap asks again";
}

// With the map's bosses open, the answer is cached and the tap opens the boss dialog at once. A
// sweep made there must reach the source list.
TEST_F(ItemSources, ABossRowOpensTheMapsBossDialogBesideTheSources)
{
    enterWithCharacter();
    clearRegularStages(102, 12, 8);
    clearMode(102, 10250, 102501, 3);
    refreshProfile();
    ItemSourceDialog* dialog = open({source(102, 10250, "boss")});
    ASSERT_NE(dialog, nullptr);
    // Lets the map request made on opening finish, so that the tap works from the cached answer.
    ASSERT_TRUE(settle());
    harness.step(0.0f);
    ASSERT_TRUE(dialog->hasBossMap(102));
    tap(row(dialog, 0));
    qarn::adventure::BossStageDialog* boss = dialog->bossDialog();
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->getParent(), scene) << "a sibling of the source dialog";
    // One above the 600 at which open adds the source dialog, so the boss dialog covers it.
    EXPECT_EQ(boss->getLocalZOrder(), 601);
    EXPECT_EQ(boss->stages().at(0).stageId, 10250);
    dialog->dismiss();
    advance(0.3f);
    EXPECT_EQ(closed, 0) << "no closing while the boss dialog is open";
    // A sweep changes the server state: closing the boss dialog reloads the sources.
    const size_t loadsBefore = transport->count("adventure.item-sources");
    // The sweep needs the clear with three stars set up above. It is what makes the closing below
    // report a change.
    boss->handleSweep(10250);
    ASSERT_TRUE(settle());
    harness.step(0.0f);
    ASSERT_TRUE(settle());
    ASSERT_NE(boss->rewardDialog(), nullptr);
    boss->dismiss(true);
    EXPECT_EQ(dialog->bossDialog(), nullptr);
    EXPECT_EQ(scene->getChildByName("boss-stage-dialog"), nullptr);
    ASSERT_TRUE(settle());
    harness.step(0.0f);
    // Counted from the value taken before the sweep: exactly one reload, made after the boss
    // dialog closed.
    EXPECT_EQ(transport->count("adventure.item-sources"), loadsBefore + 1);
    dialog->dismiss();
    advance(0.3f);
    EXPECT_EQ(closed, 1);
}

// The same row is tapped twice, first on a scene without the action and then on one that has it.
TEST_F(ItemSources, TheDuckRowUsesTheRunningScenesAction)
{
    enterWithCharacter();
    qarn::test::grantSignedInCharacter([](auto& admin, int64_t character) { return admin.grantLevel(character, 20); });
    refreshProfile();
    ItemSourceDialog* dialog = open({}, 30000);
    ASSERT_NE(dialog, nullptr);
    tap(row(dialog, 0));
    EXPECT_EQ(toastText(), "Tính năng đang hoàn thiện.") << "a scene without the action";
    // With no action to hand over to, the dialog stays open, which also lets the second tap use
    // it.
    EXPECT_EQ(closed, 0);
    int handled = 0;
    // The action is registered on the scene while the dialog is already open, so it must be looked
    // up at the tap and not when the dialog is created.
    qarn::ui::getUiActionScope(scene)->registerAction(
        ItemSourceDialog::kDuckIncubatorAction, [&](const qarn::ui::UiActionContext&) { ++handled; });
    tap(row(dialog, 0));
    advance(0.3f);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(closed, 1) << "the dialog closes once the lobby took over";
}

// Opening with a ready list loads nothing by itself. loadSources sends the request, and until the
// answer comes a waiting text takes the place of the empty one.
TEST_F(ItemSources, LoadingShowsItsTextThenTheServersSources)
{
    enterWithCharacter();
    ItemSourceDialog* dialog = open({});
    ASSERT_NE(dialog, nullptr);
    dialog->loadSources();
    // Looked at before settle, because the loading state ends with the answer.
    EXPECT_TRUE(dialog->loading());
    EXPECT_EQ(labelNamed(dialog, "item-source-text"), "Đang tải nguồn vật phẩm...");
    ASSERT_TRUE(settle());
    harness.step(0.0f);
    EXPECT_FALSE(dialog->loading());
    const auto payload = transport->lastPayload("adventure.item-sources");
    // The id comes from the item the dialog was created with, here the default template of open.
    EXPECT_EQ(payload["itemTemplateId"].GetInt(), 1014);
    EXPECT_FALSE(dialog->currentSources().empty()) << "the stand-in's stages that drop 1014";
    EXPECT_NE(row(dialog, 0), nullptr);
}

} // namespace
} // namespace adventuretest
