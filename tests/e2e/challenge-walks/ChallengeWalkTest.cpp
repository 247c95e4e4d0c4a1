// The client program's scripted walks into the challenges from the lobby (the hub, the treasure
// hunt, the robbery and the trial tower), each against a stand-in server of its own, in a program
// of their own so that each walk program stays well inside the sanitizer leg's time; every shot
// read with the legibility check's findings.
#include "../startup/ClientRunFixture.h"

using namespace clientrun;

// At the trial tower's level, with the rest of the 3708 set (the walk asks the admin endpoint for
// both), the challenges hub opens from
// the lobby, the treasure hunt from its card; the set is composed through the window and the new
// treasure revealed, the stand-in holding it; then the trial tower opens from the hub on its floor.
TEST_F(ClientBinary, AScriptedWalkComposesATreasureInTheHuntAndOpensTheTrialTower)
{
    std::string log;
    const std::string shots = base + "challenges/";
    const int status =
        runClient(shots, &log, {"QARN_SCRIPTED_RUN_ACCOUNT=walker_12", "QARN_SCRIPTED_RUN_CHALLENGES=1"});
    ASSERT_EQ(status, 0) << log;
    EXPECT_EQ(readText(shots + "result.txt"), "challenges\n");
    const size_t hub = log.find("Scripted run opened the challenges hub at level 18");
    const size_t card = log.find("Scripted run tapped the treasure hunt's card");
    const size_t compose = log.find("Scripted run composes treasure 3708 from fragments 1,1,1");
    const size_t revealed = log.find("Scripted run sees the composed treasure revealed");
    const size_t closed = log.find("Scripted run closed the treasure hunt");
    const size_t tower = log.find("Scripted run sees the trial tower at Tầng thứ 0");
    for (size_t at : {hub, card, compose, revealed, closed, tower})
        ASSERT_NE(at, std::string::npos) << log;
    EXPECT_LT(hub, card);
    EXPECT_LT(card, compose);
    EXPECT_LT(compose, revealed);
    EXPECT_LT(revealed, closed);
    EXPECT_LT(closed, tower);
    EXPECT_EQ(log.find("asset unavailable"), std::string::npos) << log;
    EXPECT_EQ(accountInteger("walker_12",
                             "SELECT COALESCE(SUM(quantity), 0) FROM items WHERE template_id = 3708 AND character_id ="
                             " (SELECT id FROM characters WHERE account_id = ?1)"),
              2)
        << "the starting treasure and the composed one";
    for (const std::string step : {"treasure-reveal.png", "trial-tower.png"}) {
        EXPECT_TRUE(isPng(shots + step)) << step;
        keepShot(shots, step);
    }
    expectWalkShotsLegible(shots);
}

// At level 18 with level-60 pets (the walk asks the admin endpoint for both), the treasure hunt
// opens from the challenges hub; a fragment of the 3708 set is tapped, its robbery opened and the
// first guard robbed once; the battle is won at the highest speed and a card chosen; back on the
// hunt both robbery dialogs are gone, the will is lower and the card the stand-in granted is the
// player's.
TEST_F(ClientBinary, AScriptedWalkRobsAFragmentWinsTheBattleAndChoosesACard)
{
    std::string log;
    const std::string shots = base + "treasure-robbery/";
    const int status =
        runClient(shots, &log, {"QARN_SCRIPTED_RUN_ACCOUNT=walker_13", "QARN_SCRIPTED_RUN_TREASURE_ROBBERY=1"});
    ASSERT_EQ(status, 0) << log;
    EXPECT_EQ(readText(shots + "result.txt"), "treasure-robbery\n");
    const size_t pets = log.find("Scripted run was granted the pets at level 60");
    const size_t tapped = log.find("Scripted run tapped the hunt's fragment 370802");
    const size_t opened = log.find("Scripted run opened the robbery of fragment 370802");
    const size_t robbed = log.find("Scripted run robs Lính Canh Kho once at will ");
    const size_t played = log.find("Scripted run plays the battle at speed index", robbed);
    const size_t confirmed = log.find("Scripted run confirmed the battle result: victory=1", robbed);
    const size_t back = log.find("Scripted run is back on the treasure hunt: will ");
    for (size_t at : {pets, tapped, opened, robbed, played, confirmed, back})
        ASSERT_NE(at, std::string::npos) << log;
    EXPECT_LT(pets, tapped);
    EXPECT_LT(tapped, opened);
    EXPECT_LT(opened, robbed);
    EXPECT_LT(played, confirmed);
    EXPECT_LT(confirmed, back);
    int before = -1, after = -1, infos = -1, robberies = -1, items = -1;
    ASSERT_EQ(std::sscanf(log.c_str() + back,
                          "Scripted run is back on the treasure hunt: will %d to %d, fragment dialogs %d, robbery "
                          "dialogs %d, cards' items %d",
                          &before, &after, &infos, &robberies, &items),
              5)
        << log;
    EXPECT_EQ(after, before - 2) << "one rob's will";
    EXPECT_EQ(infos, 0);
    EXPECT_EQ(robberies, 0);
    EXPECT_EQ(log.find("asset unavailable"), std::string::npos) << log;
    // The run was finished and its first card chosen; what the card is, the stand-in granted.
    const int64_t selected = accountInteger(
        "walker_13", "SELECT r.selected FROM treasure_robbery_runs r JOIN characters c ON c.id = r.character_id"
                     " WHERE c.account_id = ?1 AND r.count = 1 AND r.finished = 1");
    EXPECT_EQ(selected, 0);
    const int64_t card = accountInteger(
        "walker_13", "SELECT CAST(substr(r.cards, 1, instr(r.cards || ',', ',') - 1) AS INTEGER) FROM"
                     " treasure_robbery_runs r JOIN characters c ON c.id = r.character_id WHERE c.account_id = ?1"
                     " AND r.count = 1");
    // The robbery's pool of cards (content/gamedata/robbery.json): items 1010 and 1012 are cards 3 and 4.
    if (card == 3 || card == 4) {
        const int32_t item = card == 3 ? 1010 : 1012;
        EXPECT_GE(accountInteger("walker_13",
                                 "SELECT COALESCE(SUM(quantity), 0) FROM items WHERE template_id = ?2 AND character_id ="
                                 " (SELECT id FROM characters WHERE account_id = ?1)",
                                 item),
                  1)
            << "the card's item " << item;
        EXPECT_GE(items, 1) << "the client's profile holds it too";
    } else {
        EXPECT_GE(card, 0) << "a card was dealt";
    }
    EXPECT_TRUE(isPng(shots + "treasure-robbery.png"));
    keepShot(shots, "treasure-robbery.png");
    expectWalkShotsLegible(shots);
}

// At the tower's level, with the pets at 30 (the walk asks the admin endpoint for both), the trial
// tower opens from its lobby portal on the floor reached (none yet); floor 1 is challenged on the
// stand-in and won at the highest speed, and back in the lobby the tower shows the floor climbed,
// which the stand-in holds.
TEST_F(ClientBinary, AScriptedWalkClimbsTheTrialTowerFromItsPortal)
{
    std::string log;
    const std::string shots = base + "trial-tower/";
    const int status =
        runClient(shots, &log, {"QARN_SCRIPTED_RUN_ACCOUNT=walker_15", "QARN_SCRIPTED_RUN_TRIAL_TOWER=1"});
    ASSERT_EQ(status, 0) << log;
    EXPECT_EQ(readText(shots + "result.txt"), "trial-tower\n");
    const size_t pets = log.find("Scripted run was granted the pets at level 30");
    const size_t opened = log.find("Scripted run opened the trial tower from its portal at level 18");
    const size_t challenged = log.find("Scripted run challenges the trial tower from Tầng thứ 0");
    const size_t played = log.find("Scripted run plays the battle at speed index");
    const size_t confirmed = log.find("Scripted run confirmed the battle result: victory=1");
    const size_t climbed = log.find("Scripted run sees the trial tower at Tầng thứ 1 after its battle");
    for (size_t at : {pets, opened, challenged, played, confirmed, climbed})
        ASSERT_NE(at, std::string::npos) << log;
    EXPECT_LT(pets, opened);
    EXPECT_LT(opened, challenged);
    EXPECT_LT(challenged, played);
    EXPECT_LT(played, confirmed);
    EXPECT_LT(confirmed, climbed);
    EXPECT_EQ(log.find("asset unavailable"), std::string::npos) << log;
    EXPECT_EQ(accountInteger("walker_15",
                             "SELECT highest_floor FROM trial_tower_progress WHERE character_id ="
                             " (SELECT id FROM characters WHERE account_id = ?1)"),
              1);
    for (const std::string step : {"result.png", "trial-tower-climbed.png"}) {
        EXPECT_TRUE(isPng(shots + step)) << step;
        keepShot(shots, step);
    }
    expectWalkShotsLegible(shots);
}
