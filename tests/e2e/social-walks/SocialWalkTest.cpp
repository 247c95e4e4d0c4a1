// The client program's scripted walks into the features where players meet, from the lobby, each
// against a stand-in server of its own: the one action each feature exists for, through the window,
// and what the server holds after it, every shot read with the legibility check's findings. (The
// other walks are tests/e2e/walks, growth-walks and pet-walks: several programs, so that each stays
// well inside the sanitizer leg's time for one program.)
#include "../startup/ClientRunFixture.h"
#include "OtherPlayer.h"
#include "TestClients.h"

#include <rapidjson/document.h>

using namespace clientrun;

// From the lobby into the leaderboard: the stand-in's boards replace the built-in ones, the pet tab
// is tapped through the window, then the first row's pet card opens.
TEST_F(ClientBinary, AScriptedWalkOpensTheLeaderboardsPetBoardsAndARowsPetCard)
{
    std::string log;
    const std::string shots = base + "leaderboard/";
    ASSERT_EQ(runClient(shots, &log, {"QARN_SCRIPTED_RUN_ACCOUNT=walker_04", "QARN_SCRIPTED_RUN_LEADERBOARD=1"}), 0)
        << log;
    EXPECT_EQ(readText(shots + "result.txt"), "leaderboard\n");
    const size_t opened = log.find("Scripted run opened the leaderboard");
    const size_t boards = log.find("Scripted run shows the pet boards: ");
    const size_t card = log.find("Scripted run opened the pet card of ");
    for (size_t at : {opened, boards, card})
        ASSERT_NE(at, std::string::npos) << log;
    EXPECT_LT(opened, boards);
    EXPECT_LT(boards, card);
    // The first row is a stand-in character's pet, not one of the built-in sample players'.
    const std::string line = log.substr(boards, log.find('\n', boards) - boards);
    const size_t ownerAt = line.rfind("(character ");
    ASSERT_NE(ownerAt, std::string::npos) << line;
    long long owner = 0;
    ASSERT_EQ(std::sscanf(line.c_str() + ownerAt, "(character %lld)", &owner), 1) << line;
    EXPECT_GT(owner, 0) << line;
    for (const std::string step : {"leaderboard.png", "leaderboard-pet.png"}) {
        EXPECT_TRUE(isPng(shots + step)) << step;
        keepShot(shots, step);
    }
    expectWalkShotsLegible(shots);
}

// The monuments at level 12 (the walk asks the admin endpoint for it): the first
// place's statue tapped through the window, its leader inspected, a chest claimed with its rewards
// announced, then the arena from the preview and an opponent's avatar opening the character card.
TEST_F(ClientBinary, AScriptedMonumentVisitClaimsAChestAndInspectsAnOpponent)
{
    // The lobby's monuments, as the run command ships their layout.
    shipped.extraEntries.push_back(
        {"config/lobby-monuments.json", qarn::test::sourceDir() + "/content/config/lobby-monuments.json"});
    std::string error;
    ASSERT_TRUE(buildPackage(&error)) << error;
    std::string log;
    const std::string shots = base + "monument/";
    const int status = runClient(
        shots, &log,
        {"QARN_SCRIPTED_RUN_ACCOUNT=walker_09", "QARN_SCRIPTED_RUN_MONUMENT=1", "QARN_SCRIPTED_RUN_SECONDS=300"});
    ASSERT_EQ(status, 0) << log;
    EXPECT_EQ(readText(shots + "result.txt"), "monument\n");
    std::vector<size_t> steps;
    for (const char* line : {"Scripted run tapped the first place's monument at level 12",
                             "Scripted run sees the monument leader ", "Scripted run claims the chest",
                             "Scripted run sees the chest's rewards announced", "Scripted run tapped the avatar of ",
                             "Scripted run sees the character card of "}) {
        steps.push_back(log.find(line));
        ASSERT_NE(steps.back(), std::string::npos) << line << "\n" << log;
    }
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end())) << log;
    EXPECT_TRUE(isPng(shots + "monument-reward.png"));
    EXPECT_TRUE(isPng(shots + "monument.png"));
    const auto account = server->server().accounts().credentials("walker_09");
    ASSERT_TRUE(account.has_value());
    int64_t claimed = 0;
    server->server().database().read([&](qarn::server::db::Transaction& tx) {
        claimed = tx.integer("SELECT SUM(k.claimed) FROM arena_chest_claims k JOIN characters c ON"
                             " c.id = k.character_id WHERE c.account_id = ?1",
                             account->accountId)
                      .value_or(0);
        return 0;
    });
    EXPECT_EQ(claimed, 1) << "the server holds the one claim";
    const std::string kept = qarn::test::binaryDir() + "/walk-shots/";
    fs::create_directories(kept);
    std::error_code ignored;
    for (const char* shot : {"monument-reward.png", "monument.png"})
        fs::copy_file(shots + shot, kept + shot, fs::copy_options::overwrite_existing, ignored);
    expectWalkShotsLegible(shots);
}

// The arena from the lobby's launcher: the character at level 12 and its pets at 40 (so that the
// fight can be won), which the walk asks the admin endpoint for, the first opponent challenged and
// the fight confirmed through the window, the battle played at the highest speed, and the arena
// shown again with the rank the win took.
TEST_F(ClientBinary, AScriptedArenaFightGoesFromTheLauncherThroughTheBattleBackToTheArena)
{
    std::string log;
    const std::string shots = base + "arena/";
    const int status = runClient(
        shots, &log,
        {"QARN_SCRIPTED_RUN_ACCOUNT=walker_04", "QARN_SCRIPTED_RUN_ARENA_BATTLE=1", "QARN_SCRIPTED_RUN_SECONDS=400"});
    ASSERT_EQ(status, 0) << log;
    EXPECT_EQ(readText(shots + "result.txt"), "arena-battle\n");
    const size_t pets = log.find("Scripted run was granted the pets at level 40");
    const size_t opened = log.find("Scripted run opened the arena from the lobby at level 12");
    const size_t challenged = log.find("Scripted run challenged ");
    const size_t fight = log.find("Scripted run confirmed the fight");
    const size_t speed = log.find("Scripted run plays the battle at speed index");
    const size_t confirmed = log.find("Scripted run confirmed the battle result: victory=1");
    const size_t back = log.find("Scripted run is back in the arena after the battle");
    const size_t rank = log.find("Scripted run sees the arena at rank 20 (was 21)");
    for (size_t at : {pets, opened, challenged, fight, speed, confirmed, back, rank})
        ASSERT_NE(at, std::string::npos) << log;
    EXPECT_LT(pets, opened);
    EXPECT_LT(opened, challenged);
    EXPECT_LT(challenged, fight);
    EXPECT_LT(fight, speed);
    EXPECT_LT(speed, confirmed);
    EXPECT_LT(confirmed, back);
    EXPECT_LT(back, rank);
    EXPECT_TRUE(isPng(shots + "arena.png"));
    EXPECT_EQ(accountInteger("walker_04", "SELECT r.rank FROM arena_ranking r JOIN characters c ON c.id = r.entrant_id"
                                          " WHERE c.account_id = ?1"),
              20)
        << "the server holds the rank the dialog shows";
    keepShot(shots, "arena.png");
    expectWalkShotsLegible(shots);
}

// The clan from the lobby's HUD: the character at level 24 (the stand-in's catalogue level for the
// clan; the walk asks the admin endpoint for it), the clan slot tapped through the window, apply on the list's
// first row moving on to its home screen, its technology tile, and the back key closing only the
// technology screen.
TEST_F(ClientBinary, AScriptedWalkOpensTheClanListAClansHomeAndItsTechnology)
{
    std::string log;
    const std::string shots = base + "clan/";
    const int status = runClient(shots, &log, {"QARN_SCRIPTED_RUN_ACCOUNT=walker_07", "QARN_SCRIPTED_RUN_CLAN=1"});
    ASSERT_EQ(status, 0) << log;
    EXPECT_EQ(readText(shots + "result.txt"), "clan\n");
    const size_t tapped = log.find("Scripted run tapped the lobby's clan slot at level 24");
    const size_t list = log.find("Scripted run sees the clan list: 8 rows");
    const size_t home = log.find("Scripted run opened the clan home of ");
    const size_t tech = log.find("Scripted run opened the clan technology screen");
    const size_t back = log.find("Scripted run is back on the clan home screen, the technology screen closed");
    for (size_t at : {tapped, list, home, tech, back})
        ASSERT_NE(at, std::string::npos) << log;
    EXPECT_LT(tapped, list);
    EXPECT_LT(list, home);
    EXPECT_LT(home, tech);
    EXPECT_LT(tech, back);
    EXPECT_NE(log.find(": clan 1, emblem 601, 8 members", home), std::string::npos) << log;
    EXPECT_EQ(log.find("Chưa tải đủ hình ảnh"), std::string::npos) << log;
    for (const std::string step : {"clan-technology.png", "clan.png"}) {
        EXPECT_TRUE(isPng(shots + step)) << step;
        keepShot(shots, step);
    }
    expectWalkShotsLegible(shots, {{"clan.png", clanShotExcuses()}});
}

// From the lobby's social popup into the friends dialog: a second player made on the stand-in is
// looked up by id and asked, its row then shows the request, and that player's realtime link hears
// "invited" with the walker's name.
TEST_F(ClientBinary, AScriptedWalkAsksAPlayerFoundByIdToBeAFriend)
{
    const std::string user = "ban_" + std::to_string(::getpid() % 100000);
    const socialwalks::OtherPlayer other = socialwalks::makeOtherPlayer(*server, user, "BanHoc");
    const int64_t account = other.accountId;
    const std::string token = other.token;
    const int64_t target = other.characterId;
    ASSERT_GT(target, 0) << user;
    qarn::test::LobbyClient link(server->realtimeUrl(), qarn::test::StandInServer::caPath());
    ASSERT_TRUE(link.connected());
    link.send("{\"type\":\"authenticate\",\"accountId\":" + std::to_string(account) + ",\"accessToken\":\"" + token +
              "\"}");
    ASSERT_TRUE(link.nextOfType("authenticated"));

    std::string log;
    const std::string shots = base + "friends/";
    ASSERT_EQ(runClient(shots, &log,
                        {"QARN_SCRIPTED_RUN_ACCOUNT=walker_31", "QARN_SCRIPTED_RUN_FRIENDS=" + std::to_string(target)}),
              0)
        << log;
    EXPECT_EQ(readText(shots + "result.txt"), "friends\n") << log;
    const size_t opened = log.find("Scripted run opened the friends dialog from the social popup: 0 friends of 50");
    const size_t found = log.find("Scripted run found character " + std::to_string(target) + ": BanHoc");
    const size_t sent =
        log.find("Scripted run sent a friend request to " + std::to_string(target) + "; its row shows it as requested");
    for (size_t at : {opened, found, sent})
        ASSERT_NE(at, std::string::npos) << log;
    EXPECT_LT(opened, found);
    EXPECT_LT(found, sent);

    rapidjson::Document frame;
    frame.Parse(link.nextOfType("friendsChanged").value_or("{}").c_str());
    ASSERT_TRUE(frame.IsObject() && frame.HasMember("code")) << "the asked player's link heard nothing";
    EXPECT_STREQ(frame["code"].GetString(), "invited");
    EXPECT_GT(frame["actorName"].GetStringLength(), 0u);
    EXPECT_EQ(accountInteger("walker_31",
                             "SELECT COUNT(*) FROM friend_requests WHERE to_id = ?2 AND from_id ="
                             " (SELECT id FROM characters WHERE account_id = ?1)",
                             target),
              1);
    EXPECT_TRUE(isPng(shots + "friends.png"));
    keepShot(shots, "friends.png");
    expectWalkShotsLegible(shots);
}

// From the lobby's chat strip into the chat: a line sent through the window comes back from the
// stand-in as an own bubble and in the strip; then the mail from the social popup, where the
// welcome mail's card claims its rewards: the HUD's coins rise and the mail badge drops.
TEST_F(ClientBinary, AScriptedWalkChatsAndClaimsTheWelcomeMail)
{
    std::string log;
    const std::string shots = base + "chat-mail/";
    ASSERT_EQ(runClient(shots, &log, {"QARN_SCRIPTED_RUN_ACCOUNT=walker_47", "QARN_SCRIPTED_RUN_CHAT_MAIL=1"}), 0)
        << log;
    EXPECT_EQ(readText(shots + "result.txt"), "chat-mail\n") << log;
    const size_t sent = log.find("Scripted run sent a chat line: an own bubble in the chat and \"[");
    const size_t opened = log.find("Scripted run opened the mailbox from the social popup: 1 mails");
    const size_t claimed = log.find("Scripted run claimed the welcome mail: coins ");
    for (size_t at : {sent, opened, claimed})
        ASSERT_NE(at, std::string::npos) << log;
    EXPECT_LT(sent, opened);
    EXPECT_LT(opened, claimed);
    EXPECT_NE(log.find("Xin chao ca lang\" in the strip", sent), std::string::npos) << log;
    const std::string line = log.substr(claimed, log.find('\n', claimed) - claimed);
    long long before = 0, after = 0;
    int badgeBefore = -1, badgeAfter = -1;
    const size_t badgeAt = line.find("the mail badge ");
    ASSERT_NE(badgeAt, std::string::npos) << line;
    ASSERT_EQ(std::sscanf(line.c_str(), "Scripted run claimed the welcome mail: coins %lld -> %lld", &before, &after),
              2)
        << line;
    ASSERT_EQ(std::sscanf(line.c_str() + badgeAt, "the mail badge %d -> %d", &badgeBefore, &badgeAfter), 2) << line;
    EXPECT_EQ(after, before + 10000) << line;
    EXPECT_GT(badgeBefore, badgeAfter) << line;
    EXPECT_EQ(accountInteger("walker_47",
                             "SELECT COUNT(*) FROM mails WHERE claimed = 1 AND character_id ="
                             " (SELECT id FROM characters WHERE account_id = ?1)"),
              1);
    for (const std::string step : {"chat.png", "mail.png"}) {
        EXPECT_TRUE(isPng(shots + step)) << step;
        keepShot(shots, step);
    }
    expectWalkShotsLegible(shots);
}
