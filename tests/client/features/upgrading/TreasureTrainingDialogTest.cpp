// The training dialog: its stat rows and bar on built treasures, the checks shown before a request,
// and training and level-up against the stand-in.
#include "TreasureTestFixture.h"

#include "2d/CCProgressTimer.h"

namespace inventorytest {
namespace {

CharacterInventoryItem trainee()
{
    CharacterInventoryItem out = item(1, 2705, 6, 1, "Bùa Đồng");
    out.level = 1;
    out.equipSlot = 5;
    out.enchantLevel = 3;
    out.exp = 40;
    out.expMax = 100;
    out.options = "2,10;9,5;1,0";
    out.treasureTrainingMaxLevel = 10;
    out.treasureTrainingMaterialTemplateId = 1085;
    out.treasureTrainingMaterialPerAttempt = 1;
    out.treasureTrainingCoinPerAttempt = 1000;
    out.treasureTrainingExpPerAttempt = 20;
    return out;
}

// The props bag holds `material` pieces of template 1085, the one trainee() names as its training
// material, so the two must change together.
CharacterProfile trainingProfile(const CharacterInventoryItem& treasure, int32_t material, int64_t coins)
{
    CharacterProfile profile;
    profile.id = 70;
    profile.accountId = 7;
    profile.coins = coins;
    profile.inventories = {bag("treasure", 60, {treasure}), bag("props", 50, {item(50, 1085, 2, material)})};
    return profile;
}

TEST_F(TreasureDialogTest, TrainingRowsFollowTheStatTexts)
{
    // `stats` and `next` are the stat texts of the current and the next level, one stat a line;
    // `firstY` is the first row's distance from the top of the frame.
    struct Case {
        const char* what;
        std::string stats, next;
        int32_t maxLevel;
        std::vector<std::string> rows, nextRows;
        float firstY;
    };
    // The trainee is at level 3, so a maximum of 3 leaves no next level and shows "--", while a
    // maximum of 0 is not taken as a limit. In the last case the second and third rows show "--"
    // because the next text has only one line.
    const std::vector<Case> cases = {
        {"flat options scaled by the level", "", "", 10, {"Công: 80"}, {"Công: 160"}, 170},
        {"no next level past the maximum", "", "", 3, {"Công: 80"}, {"--"}, 170},
        {"maximum 0 still previews", "", "", 0, {"Công: 80"}, {"Công: 160"}, 170},
        {"stat lines win, three at most", "HP: 1\nCông: 2\nThủ: 3\nTốc độ: 4", "HP: 5", 10,
         {"HP: 1", "Công: 2", "Thủ: 3"}, {"HP: 5", "--", "--"}, 157},
    };
    for (const Case& c : cases) {
        CharacterInventoryItem treasure = trainee();
        treasure.equipmentStats = c.stats;
        treasure.upgradeStats = c.next;
        treasure.treasureTrainingMaxLevel = c.maxLevel;
        ASSERT_NE(openTraining(trainingProfile(treasure, 3, 5000), treasure), nullptr) << c.what;
        cocos2d::Node* content = training->content();
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            cocos2d::Node* row = find(content, "treasure-training-stat-" + std::to_string(i));
            // text() gives an empty string for a null node, so a missing row is reported here
            // before the ASSERT below ends the case.
            EXPECT_EQ(text(row), c.rows[i]) << c.what;
            ASSERT_NE(row, nullptr);
            // Rows are placed on the 520 x 650 frame: y 157 + 27 i with three rows, 170 + 31 i below.
            const float step = c.rows.size() < 3 ? 31.0f : 27.0f;
            // 325 is half the frame's height, which turns a distance from the top into a position
            // around the centre. The second of three rows lies at 325 - (157 + 27) = 141, a single
            // row at 325 - 170 = 155.
            EXPECT_FLOAT_EQ(row->getPositionY(), 325.0f - (c.firstY + step * i)) << c.what;
            EXPECT_EQ(text(find(content, "treasure-training-next-" + std::to_string(i))), c.nextRows[i]) << c.what;
        }
        // With three rows this looks for index 3, which proves that the fourth stat line was
        // dropped.
        EXPECT_EQ(find(content, "treasure-training-stat-" + std::to_string(c.rows.size())), nullptr) << c.what;
        // openTraining overwrites the pointer, so each dialog has to leave the scene before the
        // next one opens.
        training->removeFromParent();
        training = nullptr;
    }
}

TEST_F(TreasureDialogTest, TrainingShowsItsCountsAndRefusesBeforeSending)
{
    CharacterInventoryItem treasure = trainee();
    // A copy is required and the bag has none, hence the "0/1" below.
    treasure.treasureTrainingActivationRequired = true;
    ASSERT_NE(openTraining(trainingProfile(treasure, 3, 2500), treasure), nullptr);
    cocos2d::Node* content = training->content();
    EXPECT_EQ(text(find(content, "treasure-training-exp")), "40/100");
    ASSERT_NE(training->expBar(), nullptr);
    EXPECT_FLOAT_EQ(training->expBar()->getPercentage(), 40.0f);
    EXPECT_EQ(text(find(content, "treasure-training-material-1")), "3/1");
    EXPECT_EQ(text(find(content, "treasure-training-material-5")), "3/5");
    EXPECT_EQ(text(find(content, "treasure-training-coins-5")), "5000");
    EXPECT_EQ(text(find(content, "treasure-training-copies")), "0/1");
    EXPECT_NE(find(content, "treasure-training-level-up-off"), nullptr);
    struct Press {
        const char* button;
        const char* toast;
    };
    // Both presses break two conditions, which fixes the order of the checks. Five attempts lack
    // material (3 of 5) and coins (2500 of 5000), and the material is named; the level-up lacks
    // exp (40 of 100) and a copy, and the exp is named.
    const std::vector<Press> presses = {
        {"treasure-training-train-5", "Không đủ nguyên liệu rèn luyện"},
        {"treasure-training-level-up-off", "Chưa đủ EXP để Thăng tầng"},
    };
    for (const Press& p : presses) {
        clearToast();
        press(find(training->content(), p.button));
        EXPECT_EQ(toastText(), p.toast) << p.button;
    }
    // The coins hold two attempts, not three.
    CharacterProfile poor = trainingProfile(treasure, 3, 999);
    // Three materials cover one attempt, but 999 coins are one short of its price of 1000, so only
    // the coin check can refuse.
    training->applyUpdatedProfile(poor);
    clearToast();
    press(find(training->content(), "treasure-training-train-1"));
    EXPECT_EQ(toastText(), "Không đủ vàng.");
    // None of the three refusals may have reached the transport.
    EXPECT_EQ(transport->count("pet.equipment.equip"), 0u);
    EXPECT_FALSE(training->busy());
}

TEST_F(TreasureDialogTest, TrainingAndLevelUpAgainstTheStandIn)
{
    // Training level 2 at full exp would ask a copy; start at 0 with material for five attempts.
    const CharacterProfile profile = withTreasures({{2705, 1, 1}, {1085, 6, 1}});
    const CharacterInventoryItem* charm = firstTreasure(profile, 2705);
    ASSERT_NE(charm, nullptr);
    ASSERT_NE(openTraining(profile, *charm), nullptr);
    EXPECT_EQ(training->treasure().expMax, 100);
    // Five attempts at 20 exp fill the bar of 100 exactly, which the level-up further down depends
    // on.
    press(find(training->content(), "treasure-training-train-5"));
    EXPECT_TRUE(training->busy());
    // A dismiss while the request is out must be ignored, so that the reply still finds its
    // dialog.
    training->dismiss();
    EXPECT_FALSE(training->closing()) << "no closing in flight";
    ASSERT_TRUE(settle());
    EXPECT_FALSE(training->busy());
    EXPECT_EQ(toastText(), "Rèn luyện thành công");
    EXPECT_EQ(training->treasure().exp, 100);
    EXPECT_EQ(training->profile().coins, 100000 - 5 * 1000);
    EXPECT_EQ(updated.size(), 1u);
    const std::string payload = transport->lastPayload("pet.equipment.equip");
    EXPECT_NE(payload.find("\"mode\":\"treasureTrain\""), std::string::npos) << payload;
    EXPECT_NE(payload.find("\"attempts\":5"), std::string::npos) << payload;
    // The enabled button exists only now that the bar is full; before that the node carries the
    // "-off" name.
    ASSERT_NE(find(training->content(), "treasure-training-level-up"), nullptr);
    clearToast();
    press(find(training->content(), "treasure-training-level-up"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(toastText(), "Thăng tầng thành công");
    EXPECT_EQ(training->treasure().enchantLevel, 1);
    EXPECT_EQ(training->treasure().exp, 0);

    // At level 2 full the stand-in asks for a copy: refused without one, taken with one.
    onServer([&](qarn::server::db::Transaction& tx, int64_t) {
        // `charm` points into `profile`, which stays alive and unchanged to the end of the case,
        // so its id remains valid after the updates.
        tx.exec("UPDATE items SET enchant_level = 2, enchant_exp = 300 WHERE id = ?1", charm->id);
    });
    training->applyUpdatedProfile(refreshProfile());
    ASSERT_TRUE(training->treasure().treasureTrainingActivationRequired);
    clearToast();
    press(find(training->content(), "treasure-training-level-up-off"));
    EXPECT_EQ(toastText(), "Thiếu Bùa/Cánh cùng loại để Thăng tầng");
    onServer([&](qarn::server::db::Transaction& tx, int64_t character) {
        tx.exec("INSERT INTO items (character_id, template_id, quantity, level, created_at) VALUES (?1, 2705, 1, 1, 0)",
                character);
    });
    training->applyUpdatedProfile(refreshProfile());
    EXPECT_EQ(text(find(training->content(), "treasure-training-copies")), "1/1");
    // Read before the level-up, which uses up the copy and leaves copyItemId() at -1.
    const int64_t copy = training->copyItemId();
    ASSERT_GT(copy, 0);
    clearToast();
    press(find(training->content(), "treasure-training-level-up"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(toastText(), "Thăng tầng thành công");
    EXPECT_EQ(training->treasure().enchantLevel, 3);
    EXPECT_EQ(training->copyItemId(), -1);
    EXPECT_NE(transport->lastPayload("pet.equipment.equip").find("\"activationItemId\":" + std::to_string(copy)),
              std::string::npos);
    // A refusal of the server is shown and changes nothing.
    qarn::server::GatewayFault refused;
    // The fault replaces the server's answer to the training request until clearFaults() below.
    refused.status = 409;
    refused.code = "EQUIPMENT_CHANGED";
    server().admin().setGatewayFault("pet.equipment.equip", refused);
    clearToast();
    const int64_t expBefore = training->treasure().exp;
    press(find(training->content(), "treasure-training-train-1"));
    ASSERT_TRUE(settle());
    EXPECT_FALSE(toastText().empty());
    EXPECT_NE(toastText(), "Rèn luyện thành công");
    EXPECT_EQ(training->treasure().exp, expBefore);
    server().admin().clearFaults();
    // The treasure gone from a reply: the dialog closes.
    training->retain();
    CharacterProfile gone = training->profile();
    for (auto& b : gone.inventories)
        if (b.type == "treasure")
            b.items.clear();
    // The extra reference taken above keeps the dialog readable after it has left the scene, so
    // its parent can be checked.
    training->applyUpdatedProfile(gone);
    advance(0.3f);
    EXPECT_EQ(training->getParent(), nullptr);
    EXPECT_EQ(closedCount, 1);
    training->release();
    // Cleared so that TearDown does not touch the released dialog.
    training = nullptr;
}

} // namespace
} // namespace inventorytest
