// The equipment upgrade preview of the bag: what it shows for a piece (the level cap, the paired
// stat lines, the list and its scroll), how it opens from outside, and one upgrade against the
// stand-in with its waiting animation, reply, reveal and refusals.
#include "InventoryFixture.h"

#include <filesystem>
#include <rapidjson/document.h>

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "ChildCase.h"
#include "TempDir.h"
#include "TestPaths.h"
#include "animation/AnimationResponseGate.h"
#include "animation/BinAnimationPlayer.h"
#include "records/ApiError.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/PowerChangeNotification.h"
#include "ui/UIScrollView.h"
#include "ui/UpgradeRevealEffect.h"
#include "ui/ViewportLayout.h"

namespace inventorytest {
namespace {

namespace fs = std::filesystem;

constexpr const char* kEquip = "pet.equipment.equip";
// Only the presence of this variable is looked at, not its value. UpgradeMissingAnimation sets it
// for its child process; in an ordinary run it is unset and the case that needs the reduced
// content skips itself.
constexpr const char* kUpgradeOmittedVariable = "QARN_UPGRADE_OMITTED_ASSET";

// The id goes into the name, so a name label shows which piece is selected even though every piece
// shares template 3101. The default next stats have one line for each current line, which the
// pairing of rows relies on.
CharacterInventoryItem upgradePiece(int64_t id, int32_t level, const std::string& stats = "Công: 120\nHP: 300",
                             const std::string& next = "Công: 130\nHP: 320")
{
    CharacterInventoryItem out = item(id, 3101, 1, 1, "Kiếm " + std::to_string(id));
    out.rankId = 5;
    out.level = level;
    out.equipSlot = 1;
    out.equipmentStats = stats;
    out.upgradeStats = next;
    // The cost follows the level, with level 0 priced as level 1: 0 gives 500, 29 gives 14500, 119
    // gives 59500. The cast comes before the product, so INT32_MAX is multiplied in 64 bits and
    // does not overflow.
    out.upgradeCost = 500 * static_cast<int64_t>(std::max(1, level));
    return out;
}

// The equipment bag is added behind what propsProfile makes, and the cases reach it as tab 1. The
// character level matters as much as the pieces, because it caps the upgrade.
CharacterProfile upgradeProfile(int32_t characterLevel, std::vector<CharacterInventoryItem> pieces)
{
    CharacterProfile profile = propsProfile(1, 100);
    profile.level = characterLevel;
    profile.inventories.push_back(bag("equipment", 100, std::move(pieces)));
    return profile;
}

class UpgradePreview : public InventoryTest {
protected:
    // Looked up afresh on every call, since the preview is closed and reopened within a case. It
    // is null while no preview is open, which the cases use to check that nothing opened.
    cocos2d::Node* preview(InventoryDialog* dialog) const
    {
        return dialog->panelRoot()->getChildByName("upgrade-preview");
    }
    std::string labelText(InventoryDialog* dialog, const std::string& name) const
    {
        auto* label = dynamic_cast<cocos2d::Label*>(find(preview(dialog), name));
        return label ? label->getString() : "<none>";
    }
    cocos2d::ui::ScrollView* previewList(InventoryDialog* dialog) const
    {
        return dynamic_cast<cocos2d::ui::ScrollView*>(find(preview(dialog), "upgrade-item-list"));
    }
    // Taps the middle of the node in world space, so the scale and position of its parents are
    // taken into account. The assertion leaves only this helper: after a null node the calling
    // case carries on without a tap.
    void tapNode(cocos2d::Node* node)
    {
        ASSERT_NE(node, nullptr);
        const cocos2d::Size size = node->getContentSize();
        harness.tap(node->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
    }
    // Steps the clock until the reveal has gone (at most ten seconds).
    void finishReveal(InventoryDialog* dialog)
    {
        // Stops at whichever comes first, the effect node being gone or 600 frames of 1/60 s.
        // Running out of frames is not reported here, so a case that depends on the end has to
        // check it.
        for (int i = 0; i < 600 && dialog->getChildByName(qarn::ui::kUpgradeEffectName); ++i)
            harness.step(1.f / 60);
        // One frame more after the node has gone, so that work left for the following frame is
        // done before the caller looks at the bag.
        harness.step(1.f / 60);
    }
};

TEST_F(UpgradePreview, LevelCapAndNextValues)
{
    // The shown level is at least 1 and the cap is the lower of the character's level and 120. For
    // 130/119 the cap is 120, so the next level is 120 and the cost 500 * 119 = 59500. For 1/0 the
    // piece shows as 1, which is already the cap, so cost and next value become "--" although the
    // piece carries both.
    const struct {
        int32_t characterLevel;
        int32_t pieceLevel;
        const char* shown;
        const char* next;
        const char* cost;
        const char* nextAttack;
    } cases[] = {
        {30, 0, "Lv. 1", "Lv. 2", "500", "130"}, // level 0 is shown as 1
        {30, 29, "Lv. 29", "Lv. 30", "14500", "130"}, // the last step below the character
        {30, 30, "Lv. 30", "Lv. 30", "--", "--"}, // at the character's level
        {130, 119, "Lv. 119", "Lv. 120", "59500", "130"}, // above 120 the cap is 120
        {130, 120, "Lv. 120", "Lv. 120", "--", "--"},     {1, 0, "Lv. 1", "Lv. 1", "--", "--"},
        {130, INT32_MAX, "Lv. 2147483647", "Lv. 2147483647", "--", "--"}, // a hostile level: no overflow
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.characterLevel) + "/" + std::to_string(c.pieceLevel));
        InventoryDialog* dialog = open(upgradeProfile(c.characterLevel, {upgradePiece(10, c.pieceLevel)}));
        ASSERT_NE(dialog, nullptr);
        // No close callback, and false for the last argument keeps the bag's own shade and panel
        // in view.
        EXPECT_TRUE(dialog->openEquipmentUpgrade(3101, 10, nullptr, false));
        ASSERT_NE(preview(dialog), nullptr);
        EXPECT_EQ(labelText(dialog, "upgrade-preview-level"), c.shown);
        EXPECT_EQ(labelText(dialog, "upgrade-preview-next-level"), c.next);
        EXPECT_EQ(labelText(dialog, "upgrade-preview-cost"), c.cost);
        EXPECT_EQ(labelText(dialog, "upgrade-stat-next-0"), c.nextAttack);
        // The current stat stays the same in every row: the cap only blanks the cost and the next
        // value.
        EXPECT_EQ(labelText(dialog, "upgrade-stat-0"), "Công: 120");
        dialog->removeFromParent();
    }
}

TEST_F(UpgradePreview, StatRowsPairWithTheNextLevelLineByLine)
{
    // Rows pair by position and the value is what follows the blank after the colon: "Tốc độ: 6"
    // gives "6" although the name has a blank too. "Công:130" has none, so its row shows "--",
    // while the second line still fills the second row.
    const struct {
        const char* next;
        std::vector<std::string> expected;
    } cases[] = {
        {"Công: 130\nHP: 320\nTốc độ: 6\nMa thủ: 8", {"130", "320", "6", "8"}},
        {"Công: 130", {"130", "--", "--", "--"}}, // fewer next lines
        {"Công:130\nHP: 320", {"--", "320", "--", "--"}}, // a line without a blank
        {"", {"--", "--", "--", "--"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.next);
        // Five current lines against a limit of four rows: the fifth, "Vật thủ: 9", must get no
        // row.
        InventoryDialog* dialog =
            open(upgradeProfile(50, {upgradePiece(10, 5, "Công: 120\nHP: 300\nTốc độ: 5\nMa thủ: 7\nVật thủ: 9", c.next)}));
        ASSERT_TRUE(dialog->openEquipmentUpgrade(3101, 10, nullptr, false));
        for (size_t r = 0; r < 4; ++r)
            EXPECT_EQ(labelText(dialog, "upgrade-stat-next-" + std::to_string(r)), c.expected[r]) << r;
        EXPECT_EQ(labelText(dialog, "upgrade-stat-3"), "Ma thủ: 7");
        EXPECT_EQ(find(preview(dialog), "upgrade-stat-4"), nullptr) << "four rows at most";
        dialog->removeFromParent();
    }
}

TEST_F(UpgradePreview, ListGrowsWithThePiecesAndKeepsItsScroll)
{
    // Ids 100 to 120 with levels 1 to 21, enough pieces to make the content taller than the list.
    std::vector<CharacterInventoryItem> many;
    for (int i = 0; i < 21; ++i)
        many.push_back(upgradePiece(100 + i, 1 + i));
    // One worn piece among unworn ones, so the loop over the cells checks both that the mark
    // appears and that it stays away.
    many[3].petId = 55;
    InventoryDialog* dialog = open(upgradeProfile(60, many));
    dialog->selectTab(1);
    dialog->showUpgradePreview(0);
    cocos2d::ui::ScrollView* list = previewList(dialog);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getInnerContainerSize().height, 684);
    // The inner container is placed by its lower left corner, so the top is in view at list height
    // minus content height, 532 - 684 = -152, and the bottom at 0.
    EXPECT_EQ(list->getInnerContainerPosition().y, 532 - 684) << "opens at the top";
    // The screen size of the preview does not depend on the bag's own scale.
    const qarn::ui::ViewportLayout viewport = qarn::ui::currentViewport();
    // Fits 960 x 640 into the safe area less 14 and 12, and does not enlarge. A safe area of 800 x
    // 480 gives the lower of 786 / 960 = 0.819 and 468 / 640 = 0.731, so 0.731.
    const float expected =
        std::min(1.0f, std::min((viewport.safe.size.width - 14) / 960, (viewport.safe.size.height - 12) / 640));
    advance(0.3f);
    // The preview is a child of the panel and inherits its scale, so its size on the screen is the
    // product of the two.
    EXPECT_NEAR(preview(dialog)->getScale() * dialog->panelScale(), expected, 1e-4);
    // Worn pieces are marked.
    for (size_t i = 0; i < dialog->visibleItems().size(); ++i) {
        // Cells are numbered like visibleItems(), so the mark is compared with the piece at the
        // same index there and not with the order in which the pieces were made.
        cocos2d::Node* cell = find(preview(dialog), "upgrade-cell-" + std::to_string(i));
        ASSERT_NE(cell, nullptr) << i;
        EXPECT_EQ(find(cell, "upgrade-worn-mark") != nullptr, dialog->visibleItems()[i]->petId != 0) << i;
    }
    EXPECT_NE(find(find(preview(dialog), "upgrade-cell-0"), "upgrade-selection"), nullptr);

    // -60 lies between the top at -152 and the bottom at 0, so a rebuilt list that opened at its
    // default place could not pass for one that kept its scroll.
    list->setInnerContainerPosition(cocos2d::Vec2(0, -60));
    const std::size_t visibleIndex = 9;
    // Kept alive, so the rebuilt list cannot take the old one's address.
    list->retain();
    tapNode(find(previewList(dialog), "upgrade-cell-" + std::to_string(visibleIndex)));
    // A frame of no length: the tap is worked off without moving any animation on.
    harness.step(0);
    // Both answers are taken before the release, which may free the old list and leave the pointer
    // unusable.
    const bool detached = list->getParent() == nullptr;
    const bool another = previewList(dialog) != list;
    list->release();
    EXPECT_EQ(dialog->selectedIndex(), visibleIndex);
    EXPECT_TRUE(detached) << "the old list is gone";
    ASSERT_TRUE(another) << "rebuilt for the tapped piece";
    EXPECT_EQ(previewList(dialog)->getInnerContainerPosition().y, -60);
    EXPECT_EQ(labelText(dialog, "upgrade-preview-name"), dialog->visibleItems()[visibleIndex]->name);

    // Nine pieces fill no more than the list's own height.
    dialog->removeFromParent();
    // Keeps ids 100 to 108, so piece 100 is still there to be opened. The content height then
    // stops at the list's own 532.
    many.resize(9);
    dialog = open(upgradeProfile(60, many));
    ASSERT_TRUE(dialog->openEquipmentUpgrade(3101, 100, nullptr, false));
    EXPECT_EQ(previewList(dialog)->getInnerContainerSize().height, 532);
}

TEST_F(UpgradePreview, OpeningFromOutside)
{
    InventoryDialog* dialog = open(upgradeProfile(60, {upgradePiece(10, 4), upgradePiece(11, 6)}));
    ASSERT_EQ(dialog->activeTab(), 0u);
    // first counts closes reported to callbacks of calls with valid ids, second those of refused
    // calls, so second has to stay 0 to the end.
    int first = 0;
    int second = 0;
    // Nothing changes for a template of 0 or a negative id.
    EXPECT_FALSE(dialog->openEquipmentUpgrade(
        0, 10, [&] { ++second; }, false));
    EXPECT_FALSE(dialog->openEquipmentUpgrade(
        3101, -1, [&] { ++second; }, false));
    EXPECT_EQ(dialog->activeTab(), 0u);
    EXPECT_EQ(preview(dialog), nullptr);
    // A piece not in the list switches the tab and opens nothing.
    EXPECT_FALSE(dialog->openEquipmentUpgrade(
        3101, 99, [&] { ++first; }, false));
    EXPECT_EQ(dialog->activeTab(), 1u);
    EXPECT_EQ(preview(dialog), nullptr);

    // This opening replaces the callback stored by the call for piece 99. Both raise the same
    // counter, so the later count of 1 also shows that only one of them ran.
    EXPECT_TRUE(dialog->openEquipmentUpgrade(
        3101, 11, [&] { ++first; }, false));
    EXPECT_EQ(dialog->visibleItems()[dialog->selectedIndex()]->id, 11);
    EXPECT_TRUE(dialog->getChildByName("inventory-shade")->isVisible());
    // A refused call while the preview is open must leave the stored callback alone. Had it been
    // replaced, the close below would raise second instead of first.
    EXPECT_FALSE(dialog->openEquipmentUpgrade(
        0, 11, [&] { ++second; }, false));
    advance(0.3f);
    tapNode(find(preview(dialog), "upgrade-preview-close"));
    EXPECT_EQ(preview(dialog), nullptr);
    EXPECT_EQ(first, 1) << "the stored close callback is the last valid opening's";
    EXPECT_EQ(second, 0);
    // This way of opening takes no callback, so the close that follows can only run the stored
    // one.
    dialog->showUpgradePreview(0);
    advance(0.3f);
    tapNode(find(preview(dialog), "upgrade-preview-close"));
    EXPECT_EQ(first, 2) << "it stays stored after it ran";

    // The preview closes with the bag.
    dialog->showUpgradePreview(0);
    // Dismissing the bag removes the preview without running the close callback, which is why
    // first is still 2 below.
    dialog->dismiss();
    advance(0.3f);
    EXPECT_EQ(preview(dialog), nullptr);
    EXPECT_EQ(first, 2);
}

TEST_F(UpgradePreview, PreviewOnlyLeavesTheShadeAndPanelHidden)
{
    InventoryDialog* dialog = open(upgradeProfile(60, {upgradePiece(10, 4)}));
    ASSERT_TRUE(dialog->openEquipmentUpgrade(3101, 10, nullptr, true));
    EXPECT_FALSE(dialog->getChildByName("inventory-shade")->isVisible());
    size_t shown = 0;
    // The preview is itself a child of the panel root, so the root cannot simply be hidden: its
    // other children are, one by one. The count also catches the preview being hidden along with
    // them.
    for (cocos2d::Node* child : dialog->panelRoot()->getChildren()) {
        if (child->isVisible()) {
            ++shown;
            EXPECT_EQ(child->getName(), "upgrade-preview");
        }
    }
    EXPECT_EQ(shown, 1u);
    // With the bag's shade hidden, the preview brings its own.
    EXPECT_TRUE(find(preview(dialog), "upgrade-preview-shade")->isVisible());
}

TEST_F(UpgradePreview, RevealOnlyOnALevelChangeAndDefersCharacters)
{
    CharacterProfile profile = upgradeProfile(60, {upgradePiece(10, 4)});
    // The two characters carry different stamps, so the second cannot be taken for the one already
    // shown.
    profile.contentStamp = "a";
    InventoryDialog* dialog = open(profile);
    ASSERT_TRUE(dialog->openEquipmentUpgrade(3101, 10, nullptr, false));
    // Equal levels are no upgrade and start no reveal; 4 to 5 does.
    dialog->playUpgradeEffect(0, 4, 4);
    EXPECT_EQ(dialog->getChildByName(qarn::ui::kUpgradeEffectName), nullptr);
    dialog->playUpgradeEffect(0, 4, 5);
    ASSERT_NE(dialog->getChildByName(qarn::ui::kUpgradeEffectName), nullptr);

    // A character that arrives during the reveal waits for its end.
    CharacterProfile later = upgradeProfile(60, {upgradePiece(10, 9)});
    later.contentStamp = "b";
    dialog->setProfile(later);
    // The bag keeps the old piece while the effect node exists, so level 4 is read before the
    // reveal is played out and 9 after it.
    EXPECT_EQ(dialog->visibleItems()[0]->level, 4);
    EXPECT_TRUE(dialog->deferred());
    finishReveal(dialog);
    EXPECT_EQ(dialog->getChildByName(qarn::ui::kUpgradeEffectName), nullptr);
    EXPECT_FALSE(dialog->deferred());
    EXPECT_EQ(dialog->visibleItems()[0]->level, 9);
    // The open preview follows the deferred character as well, without being opened again.
    EXPECT_EQ(labelText(dialog, "upgrade-preview-level"), "Lv. 9");
}

// Against the stand-in: the character's worn armour 1201 at level 5, with coins to spare.
class UpgradeOnServer : public UpgradePreview {
protected:
    InventoryDialog* prepared(int32_t characterLevel = 30, int32_t pieceLevel = 5)
    {
        enterWithCharacter();
        onServer([&](qarn::server::db::Transaction& tx, int64_t character) {
            tx.exec("UPDATE characters SET level = ?2, coins = 1000000 WHERE id = ?1", character, characterLevel);
            tx.exec("UPDATE items SET level = ?2 WHERE character_id = ?1 AND template_id = 1201", character,
                    pieceLevel);
        });
        const CharacterProfile profile = refreshProfile();
        InventoryDialog* dialog = open(profile);
        dialog->setProfileUpdateCallback([this](const CharacterProfile& p) { updates.push_back(p); });
        for (const auto& b : profile.inventories)
            for (const auto& i : b.items)
                if (i.templateId == 1201)
                    armourId = i.id;
        EXPECT_TRUE(dialog->openEquipmentUpgrade(1201, armourId, nullptr, false));
        advance(0.3f);
        return dialog;
    }
    // Reads the stored row, not what the client shows. A row that is gone gives -1, which matches
    // none of the expected levels.
    int64_t levelOnServer()
    {
        int64_t level = 0;
        server().server().database().write([&](qarn::server::db::Transaction& tx) {
            level = tx.integer("SELECT level FROM items WHERE id = ?1", armourId).value_or(-1);
            return 0;
        });
        return level;
    }
    // Asked for again at each use, since an index taken before an upgrade need not fit the list
    // after it.
    std::size_t armourIndex(InventoryDialog* dialog) { return indexOf(dialog, 1201); }
    // Must be called before the tap whose reply it holds. It applies once, so later replies pass
    // freely; releaseHeld lets the held one go.
    void holdNextReply()
    {
        qarn::server::GatewayFault hold;
        hold.hold = true;
        hold.times = 1;
        server().admin().setGatewayFault(kEquip, hold);
    }
    // The reply, then frames until the waiting animation has played (at most five seconds).
    bool waitForCompletion(InventoryDialog* dialog)
    {
        if (!settle())
            return false;
        // The reply alone does not end the upgrade: the clock has to move for the waiting
        // animation to finish. 300 frames of 1/60 s are the five seconds.
        for (int i = 0; i < 300 && dialog->upgradeInFlight(); ++i)
            harness.step(1.f / 60);
        return !dialog->upgradeInFlight();
    }

    int64_t armourId = 0;
    // Gathers over the whole case and is not emptied by prepared(), so the counts below are
    // totals.
    std::vector<CharacterProfile> updates;
};

TEST_F(UpgradeOnServer, OneUpgradeSendsThePieceAndRevealsTheNewLevel)
{
    InventoryDialog* dialog = prepared();
    tapNode(find(preview(dialog), "upgrade-preview-once"));
    EXPECT_TRUE(dialog->upgradeInFlight());
    EXPECT_NE(dialog->getChildByName("upgrade-server-waiting"), nullptr);
    // A second tap while the request runs sends nothing.
    dialog->playUpgradePreview(armourIndex(dialog), true);
    ASSERT_TRUE(waitForCompletion(dialog));
    // Counted after the completion, so a second request sent late would show up too.
    EXPECT_EQ(transport->count(kEquip), 1u);

    rapidjson::Document body;
    body.Parse(transport->lastPayload(kEquip).c_str());
    // Checked before the members are read, because rapidjson asserts on a member that does not
    // exist.
    ASSERT_TRUE(body.IsObject() && body.HasMember("payload")) << transport->lastPayload(kEquip);
    const auto& payload = body["payload"];
    EXPECT_STREQ(payload["mode"].GetString(), "upgrade");
    EXPECT_EQ(payload["templateId"].GetInt(), 1201);
    EXPECT_EQ(payload["itemId"].GetInt64(), armourId);
    // The level the client showed when it was tapped. The server compares it with its own, which
    // the EQUIPMENT_CHANGED case below relies on.
    EXPECT_EQ(payload["expectedLevel"].GetInt(), 5);

    EXPECT_EQ(levelOnServer(), 6);
    EXPECT_EQ(dialog->getChildByName("upgrade-server-waiting"), nullptr);
    ASSERT_EQ(updates.size(), 1u) << "the opener gets the new character";
    auto* effect = dialog->getChildByName(qarn::ui::kUpgradeEffectName);
    ASSERT_NE(effect, nullptr);
    bool named = false;
    // Searches the effect at any depth, so the label may move within it. The blank before the 5
    // keeps "15 -> 6" from matching. A std::function is used because the lambda has to call
    // itself.
    std::function<void(cocos2d::Node*)> scan = [&](cocos2d::Node* node) {
        if (auto* label = dynamic_cast<cocos2d::Label*>(node))
            named = named || label->getString().find(" 5 -> 6") != std::string::npos;
        for (cocos2d::Node* child : node->getChildren())
            scan(child);
    };
    scan(effect);
    EXPECT_TRUE(named) << "the reveal names the old and the new level";
    // The reveal has to end first: until then the bag may still hold back the new character.
    finishReveal(dialog);
    EXPECT_EQ(dialog->visibleItems()[armourIndex(dialog)]->level, 6);
    EXPECT_EQ(labelText(dialog, "upgrade-preview-level"), "Lv. 6");
    // Reads the level from the slot's data, so the check does not depend on how the cell draws it.
    auto* cell = dynamic_cast<qarn::ui::CollectionSlotVisual*>(find(
        find(preview(dialog), "upgrade-cell-" + std::to_string(armourIndex(dialog))), "upgrade-cell-slot"));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->data().level, 6) << "the list has the new level";
    // The automatic upgrade runs up to the character's level.
    tapNode(find(preview(dialog), "upgrade-preview-auto"));
    ASSERT_TRUE(waitForCompletion(dialog));
    // From 6 up to 30, the character level that prepared() sets by default, which is below the
    // general cap of 120.
    EXPECT_EQ(levelOnServer(), 30);
    finishReveal(dialog);
    EXPECT_EQ(labelText(dialog, "upgrade-preview-level"), "Lv. 30");
    EXPECT_EQ(labelText(dialog, "upgrade-preview-cost"), "--");
}

TEST_F(UpgradeOnServer, RefusalsShowTheirTextAboveThePanel)
{
    // Both rows open with the piece at level 30. In the first the character is 30 too, so the
    // piece is at its cap. In the second the character is 60 and leaves room, but the stored level
    // moves to 31 behind the client's back, so the request still expects 30.
    const struct {
        const char* code;
        int32_t characterLevel;
        bool staleLevel;
    } cases[] = {
        {"LEVEL_LIMIT", 30, false},
        {"EQUIPMENT_CHANGED", 60, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        InventoryDialog* dialog = prepared(c.characterLevel, 30);
        if (c.staleLevel)
            onServer([&](qarn::server::db::Transaction& tx, int64_t) {
                tx.exec("UPDATE items SET level = 31 WHERE id = ?1", armourId);
            });
        // Otherwise a text left from the previous row could be taken for this one's.
        clearToast();
        // At the cap the button still sends: the server decides.
        tapNode(find(preview(dialog), "upgrade-preview-once"));
        ASSERT_TRUE(waitForCompletion(dialog));
        EXPECT_EQ(transport->count(kEquip), 1u);
        EXPECT_EQ(toastText(), qarn::network::ApiError::withCode(c.code).displayMessage());
        // The toast hangs on the scene and not on the bag, so it can lie above the panel.
        cocos2d::Node* toast = scene->getChildByName(qarn::ui::GameNotification::kNodeName);
        ASSERT_NE(toast, nullptr);
        EXPECT_EQ(dialog->getChildByName(qarn::ui::kUpgradeEffectName), nullptr);
        EXPECT_NE(preview(dialog), nullptr) << "the preview stays usable";
        EXPECT_TRUE(updates.empty());
        EXPECT_FALSE(dialog->upgradeInFlight());
        dialog->removeFromParent();
        // The next row logs in again through prepared(). The sent requests are cleared because the
        // count of 1 is checked per row, and the session so that the row starts without the old
        // one.
        transport->sent.clear();
        api().clearSession();
    }
}

TEST_F(UpgradeOnServer, TheCompletionWaitsForReplyAndAnimationWhicheverIsLast)
{
    InventoryDialog* dialog = prepared();
    // The reply first: it waits for the animation to end.
    tapNode(find(preview(dialog), "upgrade-preview-once"));
    ASSERT_TRUE(settle());
    // Frames of no length let the reply be handled while the animation stands still. The server is
    // at level 6 by then, yet the opener has been told nothing.
    for (int i = 0; i < 5; ++i)
        harness.step(0);
    EXPECT_EQ(levelOnServer(), 6);
    EXPECT_TRUE(dialog->upgradeInFlight());
    EXPECT_NE(dialog->getChildByName("upgrade-server-waiting"), nullptr);
    EXPECT_TRUE(updates.empty());
    ASSERT_TRUE(waitForCompletion(dialog));
    EXPECT_EQ(updates.size(), 1u);
    // The first reveal is played out, so the second upgrade starts from a bag that holds nothing
    // back.
    finishReveal(dialog);

    // The animation first: it waits for the reply.
    holdNextReply();
    tapNode(find(preview(dialog), "upgrade-preview-once"));
    ASSERT_TRUE(server().admin().waitForHeld(kEquip, 1, std::chrono::seconds(10)));
    advance(3.0f);
    EXPECT_TRUE(dialog->upgradeInFlight());
    EXPECT_NE(dialog->getChildByName("upgrade-server-waiting"), nullptr);
    server().admin().releaseHeld(kEquip);
    ASSERT_TRUE(waitForCompletion(dialog));
    EXPECT_EQ(dialog->getChildByName("upgrade-server-waiting"), nullptr);
    // Two in total, one for each upgrade, since the list was not emptied in between.
    EXPECT_EQ(updates.size(), 2u);
    EXPECT_EQ(levelOnServer(), 7);
}

TEST_F(UpgradeOnServer, ABagThatLeavesTheSceneMidWaitStillCompletes)
{
    InventoryDialog* dialog = prepared();
    holdNextReply();
    tapNode(find(preview(dialog), "upgrade-preview-once"));
    ASSERT_TRUE(server().admin().waitForHeld(kEquip, 1, std::chrono::seconds(10)));
    // Keeps the bag alive for the checks after it leaves the scene. From here on only EXPECT is
    // used, so a failure cannot skip the release at the end.
    dialog->retain();
    // Taken with this case's own hold included, and that one is still there at the end: the drop
    // of two is the scene's and the request's.
    const unsigned int before = dialog->getReferenceCount();
    dialog->removeFromParent(); // a logout takes the lobby away
    server().admin().releaseHeld(kEquip);
    // No frames are played for the animation: off the scene its actions no longer run, so the
    // reply alone has to end the upgrade.
    EXPECT_TRUE(settle());
    EXPECT_FALSE(dialog->upgradeInFlight());
    EXPECT_EQ(dialog->getReferenceCount(), before - 2) << "the scene's and the request's holds are gone";
    const auto& holders = qarn::ui::PowerChangeNotification::pending().holders;
    const auto held = holders.find(dialog);
    // Either there is no entry for the bag any more, or its entry is set; both count as ended.
    EXPECT_TRUE(held == holders.end() || held->second) << "the power hold ended";
    EXPECT_TRUE(updates.empty()) << "nothing is applied to a bag off the scene";
    dialog->release();
}

TEST_F(UpgradeOnServer, WithoutTheWaitingAnimationTheReplyCompletesAtOnce)
{
    if (!std::getenv(kUpgradeOmittedVariable))
        GTEST_SKIP() << "run by UpgradeMissingAnimation";
    InventoryDialog* dialog = prepared();
    tapNode(find(preview(dialog), "upgrade-preview-once"));
    ASSERT_TRUE(settle());
    // No time passes here, so an upgrade that still waited for an animation would remain in
    // flight, as it does in the case where the reply comes first.
    harness.step(0);
    EXPECT_FALSE(dialog->upgradeInFlight()) << "no animation to wait for";
    EXPECT_EQ(dialog->getChildByName("upgrade-server-waiting"), nullptr);
    EXPECT_EQ(updates.size(), 1u);
}

// The shipped store is read once per process: the case runs in a child whose content lacks it.
TEST(UpgradeMissingAnimation, ReplyIsNotHeldBack)
{
    TempDir tree;
    const fs::path build = qarn::test::binaryDir();
    // Everything but the content is linked into the temporary tree. The content is copied, because
    // removing a folder through a link would delete it from the real build tree.
    for (const auto& entry : fs::directory_iterator(build))
        if (entry.path().filename() != "content")
            fs::create_symlink(entry.path(), tree.path + entry.path().filename().string());
    const fs::path content = tree.path + "content";
    fs::copy(build / "content", content, fs::copy_options::recursive);
    // remove_all gives 0 for a path that does not exist, so a renamed folder stops the case here
    // instead of letting the child run with the animation in place.
    ASSERT_TRUE(fs::remove_all(content / "ani/5801") > 0);
    // The name has to match the case above exactly. The tree's path ends in a separator, which is
    // cut off for the variable.
    const qarn::test::ChildRun child = qarn::test::runCasesInChild(
        "UpgradeOnServer.WithoutTheWaitingAnimationTheReplyCompletesAtOnce",
        {"QARN_BINARY_DIR=" + tree.path.substr(0, tree.path.size() - 1), std::string(kUpgradeOmittedVariable) + "=1"});
    // A status of 0 is not enough: gtest also gives it when the case is skipped or the filter
    // matches nothing. The line for one passed test rules that out, and the logged warning shows
    // that the animation really was absent.
    EXPECT_EQ(child.status, 0) << child.output;
    EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("Equipment upgrade waiting animation unavailable"), std::string::npos) << child.output;
}

} // namespace
} // namespace inventorytest
