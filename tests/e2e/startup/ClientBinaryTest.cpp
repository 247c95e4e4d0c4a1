// The real client program, in a scripted run under the offscreen video driver, against the
// stand-in server: the first start downloads the update and reaches the boot scene's hand-over,
// the second finds nothing new; each quits cleanly on its own. Then the walk past the home scene
// into the lobby, the lobby walk, and a stage battle and back.
#include "ClientRunFixture.h"

using namespace clientrun;

TEST_F(ClientBinary, AFirstStartDownloadsTheUpdateAndASecondFindsNothingNewBothQuitAtTheHandOver)
{
    std::string log;
    const std::string first = base + "first/";
    ASSERT_EQ(runClient(first, &log), 0) << log;
    EXPECT_EQ(readText(first + "result.txt"), "hand-over\n");
    EXPECT_NE(log.find("Asset data root: "), std::string::npos) << log;
    EXPECT_NE(log.find("Boot hand-over reached"), std::string::npos) << log;
    for (const char* shot : {"splash.png", "boot-download.png", "hand-over.png"})
        EXPECT_TRUE(isPng(first + shot)) << shot;
    EXPECT_EQ(log.find("Asset storage initialization failed"), std::string::npos) << log;

    const std::string second = base + "second/";
    ASSERT_EQ(runClient(second, &log), 0) << log;
    EXPECT_EQ(readText(second + "result.txt"), "hand-over\n");
    EXPECT_FALSE(fs::exists(second + "boot-download.png")) << "the update was kept: nothing to download";
}

// One start to the boot scene's hand-over and a quit, short enough for the sanitizer build (see
// CMakeLists.txt): the exit teardown and every static's destruction leave no report behind.
TEST_F(ClientBinary, StartsAndQuitsWithNoSanitizerReport)
{
    std::string log;
    const std::string shots = base + "start-quit/";
    ASSERT_EQ(runClient(shots, &log), 0) << log;
    EXPECT_EQ(readText(shots + "result.txt"), "hand-over\n");
    for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
        EXPECT_EQ(log.find(report), std::string::npos) << log;
}

// The whole way in: splash, boot with the update, home, registration, login, character creation,
// loading, and the hand-over to the lobby, a picture at each step.
TEST_F(ClientBinary, AScriptedWalkRegistersCreatesACharacterAndReachesTheLobbyHandOver)
{
    std::string log;
    const std::string shots = base + "walk/";
    ASSERT_EQ(runClient(shots, &log, {"QARN_SCRIPTED_RUN_ACCOUNT=walker_01"}), 0) << log;
    EXPECT_EQ(readText(shots + "result.txt"), "lobby-hand-over\n");
    // Each step's picture was looked at by eye and is kept at half size, and each is compared with
    // its reference: a layout fault in any step fails here.
    const bool write = rendertest::writeReferenceRequested();
    for (const WalkStep& step : kWalkSteps) {
        int w = 0, h = 0;
        auto actual = halfSize(shots + step.name + ".png", &w, &h);
        ASSERT_FALSE(actual.empty()) << step.name;
        const std::string reference =
            qarn::test::sourceDir() + "/tests/e2e/startup/walk-" + step.name + "-reference.png";
        if (write) {
            cocos2d::Image image;
            ASSERT_TRUE(image.initWithRawData(actual.data(), static_cast<ssize_t>(actual.size()), w, h, 8));
            ASSERT_TRUE(image.saveToFile(reference, false));
            continue;
        }
        cocos2d::Image expected;
        ASSERT_TRUE(expected.initWithImageFile(reference)) << "no reference at " << reference;
        ASSERT_EQ(expected.getWidth(), w) << step.name;
        ASSERT_EQ(expected.getHeight(), h) << step.name;
        expectStepMatches(step, actual, expected);
    }
    expectWalkShotsLegible(shots);
    // The pictures stay in the build folder to be looked at.
    const std::string kept = qarn::test::binaryDir() + "/walk-shots/";
    fs::create_directories(kept);
    for (const char* shot : {"splash.png", "boot-download.png", "home.png", "register.png", "create-character.png",
                             "loading.png", "lobby-hand-over.png"}) {
        EXPECT_TRUE(isPng(shots + shot)) << shot;
        std::error_code ignored;
        fs::copy_file(shots + shot, kept + shot, fs::copy_options::overwrite_existing, ignored);
    }
    EXPECT_NE(log.find("Select character name config loaded: male=1591, female=1583"), std::string::npos) << log;
    // Nothing the walk shows is missing: the asset stores' own look-ups of their textures say nothing.
    const size_t missing = log.find("Possible missing file");
    EXPECT_EQ(missing, std::string::npos) << log.substr(log.rfind('\n', missing) + 1, 200);
    // The character the walk created is the server's.
    const auto accountId = server->server().accounts().credentials("walker_01");
    ASSERT_TRUE(accountId.has_value());
    const auto character = server->server().accounts().characterJson(accountId->accountId);
    ASSERT_TRUE(character.has_value());
    EXPECT_NE(character->find("\"female\""), std::string::npos);
    // The walk's own character name, not one drawn from the creation screen's list.
    EXPECT_NE(character->find("\"name\":\"walker_01\""), std::string::npos) << *character;

    // Run again in the same folder against the same stand-in: the walk's names are new, so it
    // registers and creates again instead of meeting a taken account or character name.
    std::string again;
    ASSERT_EQ(runClient(shots, &again, {"QARN_SCRIPTED_RUN_ACCOUNT=walker_01"}), 0) << again;
    EXPECT_EQ(readText(shots + "result.txt"), "lobby-hand-over\n");
    EXPECT_NE(again.find("walks as account walker_01_2, character walker_01_2 (run 2 "), std::string::npos) << again;
    const auto second = server->server().accounts().credentials("walker_01_2");
    ASSERT_TRUE(second.has_value());
    EXPECT_TRUE(server->server().accounts().characterJson(second->accountId).has_value());
}

// On into the lobby: a tap on the walk path through the window, and the character walks there.
TEST_F(ClientBinary, AScriptedWalkInTheLobbyWalksTheCharacterToTheTappedPoint)
{
    std::string log;
    const std::string shots = base + "lobby-walk/";
    ASSERT_EQ(runClient(shots, &log, {"QARN_SCRIPTED_RUN_ACCOUNT=walker_02", "QARN_SCRIPTED_RUN_LOBBY_WALK=1"}), 0)
        << log;
    EXPECT_EQ(readText(shots + "result.txt"), "lobby-walk\n");
    const size_t tapped = log.find("Scripted run tapped the lobby at");
    const size_t walked = log.find("Scripted run walked in the lobby to");
    ASSERT_NE(tapped, std::string::npos) << log;
    ASSERT_NE(walked, std::string::npos) << log;
    EXPECT_LT(tapped, walked);
    // The character stands where the tap asked it to, not at the start of the path.
    float from = -1, to = -1, at = -1;
    ASSERT_EQ(std::sscanf(log.c_str() + log.find("walking from", tapped), "walking from %f to %f", &from, &to), 2);
    ASSERT_EQ(std::sscanf(log.c_str() + walked, "Scripted run walked in the lobby to %f", &at), 1);
    EXPECT_GT(to, from + 0.05f);
    EXPECT_NEAR(at, to, 1e-3);
    // Then the stamina pill's prompt buys a refill with diamonds at the stand-in.
    const size_t bought = log.find("Scripted run bought stamina with diamonds:");
    ASSERT_NE(bought, std::string::npos) << log;
    EXPECT_LT(walked, bought);
    long long diamondsBefore = 0, diamondsAfter = 0;
    int staminaBefore = 0, staminaAfter = 0;
    ASSERT_EQ(std::sscanf(log.c_str() + bought,
                          "Scripted run bought stamina with diamonds: diamonds %lld -> %lld, stamina %d -> %d",
                          &diamondsBefore, &diamondsAfter, &staminaBefore, &staminaAfter),
              4);
    EXPECT_EQ(diamondsAfter, diamondsBefore - 100);
    EXPECT_GT(staminaAfter, staminaBefore);
    EXPECT_NE(log.find("Đã mua hôm nay: 1/5", bought), std::string::npos) << log;
    // Then the bag from the HUD: a stamina potion used, its toast shown and one potion less.
    const size_t used = log.find("Scripted run used a stamina potion from the bag:");
    ASSERT_NE(used, std::string::npos) << log;
    EXPECT_LT(bought, used);
    int potionsBefore = 0, potionsAfter = 0;
    ASSERT_EQ(std::sscanf(log.c_str() + used, "Scripted run used a stamina potion from the bag: potions %d -> %d",
                          &potionsBefore, &potionsAfter),
              2);
    EXPECT_EQ(potionsAfter, potionsBefore - 1);
    EXPECT_NE(log.find("Nhận thể lực x30", used), std::string::npos) << log;
    EXPECT_EQ(log.find("Inventory asset unavailable"), std::string::npos) << log;
    // Then the worn sword enchanted from the bag with the starting fragments: its star value raised.
    const size_t enchanted = log.find("Scripted run enchanted ");
    ASSERT_NE(enchanted, std::string::npos) << log;
    EXPECT_LT(used, enchanted);
    int starBefore = -1, starAfter = -1;
    const size_t star = log.find(": star ", enchanted);
    ASSERT_NE(star, std::string::npos) << log;
    ASSERT_EQ(std::sscanf(log.c_str() + star, ": star %d -> %d", &starBefore, &starAfter), 2);
    EXPECT_EQ(starAfter, starBefore + 1);
    EXPECT_NE(log.find("Phụ ma thành công!", enchanted), std::string::npos) << log;
    EXPECT_EQ(log.find("Equipment enchant asset unavailable"), std::string::npos) << log;
    EXPECT_EQ(log.find("Lobby map requires both"), std::string::npos) << log;
    EXPECT_EQ(log.find("lobby-map asset missing or invalid"), std::string::npos) << log;
    // The picture was looked at by eye and is kept at half size; the rigs move with the wall clock.
    int w = 0, h = 0;
    const auto actual = halfSize(shots + "lobby.png", &w, &h);
    ASSERT_FALSE(actual.empty());
    if (rendertest::writeReferenceRequested()) {
        cocos2d::Image image;
        ASSERT_TRUE(image.initWithRawData(actual.data(), static_cast<ssize_t>(actual.size()), w, h, 8));
        ASSERT_TRUE(image.saveToFile(qarn::test::sourceDir() + "/tests/e2e/startup/walk-lobby-reference.png", false));
    }
    const std::string kept = qarn::test::binaryDir() + "/walk-shots/";
    fs::create_directories(kept);
    std::error_code ignored;
    fs::copy_file(shots + "lobby.png", kept + "lobby.png", fs::copy_options::overwrite_existing, ignored);
    fs::copy_file(shots + "stamina.png", kept + "stamina.png", fs::copy_options::overwrite_existing, ignored);
    fs::copy_file(shots + "inventory.png", kept + "inventory.png", fs::copy_options::overwrite_existing, ignored);
    fs::copy_file(shots + "enchant.png", kept + "enchant.png", fs::copy_options::overwrite_existing, ignored);
}

// From the lobby at level 30, where battles play at their highest speed (the walk asks the admin
// endpoint for it): the stage dialog of the first stage, which the walk asks the admin endpoint to
// clear with three stars (and the second stage after it), swept once with the stand-in's rewards in
// the grid; then the adventure opened from the lobby, map 101 (six stars held, so its first chest is
// claimable) with that chest claimed, the stage's dialog from its node and its attack: the loading
// scene, the replay, the result dialog confirmed through the window, the battle settled and finished
// at the server, and the way back to the adventure scene, which shows the map's stars again.
TEST_F(ClientBinary, AScriptedAdventureBattleGoesFromTheAdventureThroughTheResultBackToTheAdventure)
{
    std::string log;
    const std::string shots = base + "battle/";
    const int status = runClient(shots, &log,
                                 {"QARN_SCRIPTED_RUN_ACCOUNT=walker_03", "QARN_SCRIPTED_RUN_ADVENTURE_BATTLE=1",
                                  "QARN_SCRIPTED_RUN_SECONDS=400"});
    ASSERT_EQ(status, 0) << log;
    // The two clears, asked of the admin endpoint in stage order and settled as won battles are.
    const size_t firstClear = log.find("Scripted run was granted a clear of stage 10101 to sweep");
    const size_t secondClear = log.find("Scripted run was granted a clear of stage 10102 to sweep");
    const size_t level = log.find("Scripted run was granted level 30");
    ASSERT_NE(level, std::string::npos) << log;
    ASSERT_NE(firstClear, std::string::npos) << log;
    ASSERT_NE(secondClear, std::string::npos) << log;
    EXPECT_LT(level, firstClear);
    EXPECT_LT(firstClear, secondClear);
    EXPECT_EQ(readText(shots + "result.txt"), "adventure-battle\n");
    // The grid shows what one sweep of the mode grants in the data set.
    EXPECT_NE(log.find("Scripted run opened the stage dialog of 10101: Ải 1-1, 10 attempts"), std::string::npos) << log;
    EXPECT_NE(log.find("Scripted run swept stage 10101 once, the grid shows: Coin 300 CharExp 40\n"), std::string::npos)
        << log;
    EXPECT_LT(log.find("Scripted run swept stage 10101 once"), log.find("Scripted run started the adventure battle"));
    EXPECT_EQ(accountInteger("walker_03",
                             "SELECT SUM(a.used) FROM adventure_attempts a JOIN characters c ON"
                             " c.id = a.character_id WHERE c.account_id = ?1 AND a.stage_id = 10101"),
              2)
        << "the sweep's run and the battle's";
    const size_t started = log.find("Scripted run started the adventure battle");
    const size_t speed = log.find("Scripted run plays the battle at speed index 2");
    const size_t opened = log.find("Scripted run opened the slice game");
    const size_t cut = log.find("Scripted run cut ");
    const size_t resolved = log.find("battle special resolve success");
    const size_t confirmed = log.find("Scripted run confirmed the battle result");
    const size_t adventure = log.find("Scripted run is in the adventure scene, chapter 1");
    const size_t claimed = log.find("Scripted run claimed the first star chest of map 101");
    const size_t back = log.find("Scripted run is back in the adventure scene after the battle");
    const size_t shown = log.find("Scripted run sees map 101 with ");
    for (size_t at : {adventure, claimed, started, speed, opened, cut, resolved, confirmed, back, shown})
        ASSERT_NE(at, std::string::npos) << log;
    EXPECT_LT(log.find("Scripted run swept stage 10101 once"), adventure);
    EXPECT_LT(adventure, claimed);
    EXPECT_LT(claimed, started);
    EXPECT_LT(back, shown);
    int mapStars = -1, stageStars = -1;
    ASSERT_EQ(std::sscanf(log.c_str() + shown, "Scripted run sees map 101 with %d stars, stage 10101 with %d",
                          &mapStars, &stageStars),
              2);
    EXPECT_GE(mapStars, 6) << "the six held stars at least, read again after the battle";
    EXPECT_EQ(stageStars, 3);
    EXPECT_LT(started, speed);
    EXPECT_LT(speed, opened);
    EXPECT_LT(opened, cut);
    EXPECT_LT(cut, resolved);
    EXPECT_LT(resolved, confirmed);
    EXPECT_LT(confirmed, back);
    EXPECT_EQ(log.find("battle special resolve failed"), std::string::npos) << log;
    int cutStars = -1;
    ASSERT_EQ(std::sscanf(log.c_str() + cut, "Scripted run cut %d stars", &cutStars), 1);
    EXPECT_GT(cutStars, 0) << "the strokes through the window cut nothing";
    EXPECT_NE(log.find("battle finish success", confirmed), std::string::npos) << log;
    // The server holds the battle as settled (when won) and finished.
    const auto account = server->server().accounts().credentials("walker_03");
    ASSERT_TRUE(account.has_value());
    int victory = -1;
    ASSERT_EQ(std::sscanf(log.c_str() + confirmed, "Scripted run confirmed the battle result: victory=%d", &victory),
              1);
    int64_t settled = -1, finished = -1;
    std::string stars;
    server->server().database().write([&](qarn::server::db::Transaction& tx) {
        const int64_t character =
            tx.integer("SELECT id FROM characters WHERE account_id = ?1", account->accountId).value_or(-1);
        settled = tx.integer("SELECT settled FROM battle_rooms WHERE character_id = ?1", character).value_or(-1);
        finished = tx.integer("SELECT finished FROM battle_rooms WHERE character_id = ?1", character).value_or(-1);
        stars = tx.text("SELECT stars FROM battle_rooms WHERE character_id = ?1", character).value_or("");
        return 0;
    });
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(accountInteger("walker_03",
                             "SELECT COUNT(*) FROM adventure_star_claims s JOIN characters c ON"
                             " c.id = s.character_id WHERE c.account_id = ?1 AND s.reward_id = 1011"),
              1)
        << "the chest was claimed once";
    // The room took the stars the strokes cut for the special's turn.
    EXPECT_NE(stars.find(":" + std::to_string(cutStars)), std::string::npos) << stars;
    if (victory == 1) {
        EXPECT_EQ(settled, 1);
    }
    // The pictures were looked at by eye and are kept at half size; the rigs and the result's glow
    // move with the wall clock, so they are only kept.
    const std::string kept = qarn::test::binaryDir() + "/walk-shots/";
    fs::create_directories(kept);
    for (const char* step : {"adventure-sweep", "minigame", "result", "battle-adventure"}) {
        int w = 0, h = 0;
        const auto actual = halfSize(shots + step + ".png", &w, &h);
        ASSERT_FALSE(actual.empty()) << step;
        if (rendertest::writeReferenceRequested()) {
            cocos2d::Image image;
            ASSERT_TRUE(image.initWithRawData(actual.data(), static_cast<ssize_t>(actual.size()), w, h, 8));
            ASSERT_TRUE(image.saveToFile(qarn::test::sourceDir() + "/tests/e2e/startup/walk-" + step + "-reference.png",
                                         false));
        }
        std::error_code ignored;
        fs::copy_file(shots + step + ".png", kept + step + ".png", fs::copy_options::overwrite_existing, ignored);
    }
}
