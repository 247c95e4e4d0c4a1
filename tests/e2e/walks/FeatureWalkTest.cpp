// The client program's scripted walks into the features from the lobby, each against a stand-in
// server of its own: the one action each feature exists for, through the window, and what the
// server holds after it, and every shot the walk writes read with the legibility check's findings.
// (The other walks are tests/e2e/social-walks, growth-walks, pet-walks and challenge-walks.)
#include "../startup/ClientRunFixture.h"

using namespace clientrun;

// From the lobby into the pet handbook: its fire tab tapped through the window, then Zizerav's
// card, whose preview shows the stand-in's stats.
TEST_F(ClientBinary, AScriptedWalkOpensThePetHandbookAndACardsPreviewWithTheStandInsStats)
{
    std::string log;
    const std::string shots = base + "pet-handbook/";
    ASSERT_EQ(runClient(shots, &log, {"QARN_SCRIPTED_RUN_ACCOUNT=walker_04", "QARN_SCRIPTED_RUN_PET_HANDBOOK=1"}), 0)
        << log;
    EXPECT_EQ(readText(shots + "result.txt"), "pet-handbook\n");
    const size_t opened = log.find("Scripted run opened the pet handbook");
    const size_t tapped = log.find("Scripted run tapped the handbook card 51230");
    const size_t shown = log.find("Scripted run shows the handbook preview of 51230: HP 2400");
    for (size_t at : {opened, tapped, shown})
        ASSERT_NE(at, std::string::npos) << log;
    EXPECT_LT(opened, tapped);
    EXPECT_LT(tapped, shown);
    EXPECT_EQ(log.find("Pet handbook asset unavailable"), std::string::npos) << log;
    // The pictures were looked at by eye; the rigs move with the wall clock, so they are only kept.
    const std::string kept = qarn::test::binaryDir() + "/walk-shots/";
    fs::create_directories(kept);
    for (const char* step : {"pet-handbook", "pet-handbook-preview"}) {
        EXPECT_TRUE(isPng(shots + step + ".png")) << step;
        std::error_code ignored;
        fs::copy_file(shots + step + ".png", kept + step + ".png", fs::copy_options::overwrite_existing, ignored);
    }
    expectWalkShotsLegible(shots);
}

// At the stand-in's noon (players' time, its clock running on from there) the activities hub
// opens from the lobby and lunch is claimed on its gifts tab: the toast, the claimed stamp and
// 50 more stamina; then today is checked in on its check-in tab; then the seven-day event opens
// from the lobby and its day 1 is claimed: the reward grid, the day stamped claimed.
TEST_F(ClientBinary, AScriptedWalkClaimsLunchAndChecksInInTheActivitiesHub)
{
    server->admin().setClock((1770692400LL + 2 * 3600) * 1000, false);
    std::string log;
    const std::string shots = base + "activities/";
    ASSERT_EQ(runClient(shots, &log, {"QARN_SCRIPTED_RUN_ACCOUNT=walker_05", "QARN_SCRIPTED_RUN_ACTIVITIES=1"}), 0)
        << log;
    EXPECT_EQ(readText(shots + "result.txt"), "activities\n");
    const size_t opened = log.find("Scripted run opened the activities hub");
    const size_t tapped = log.find("Scripted run tapped the claim of lunch");
    const size_t claimed = log.find("Scripted run claimed lunch: \"Nhận quà thành công!\"");
    for (size_t at : {opened, tapped, claimed})
        ASSERT_NE(at, std::string::npos) << log;
    EXPECT_LT(opened, tapped);
    EXPECT_LT(tapped, claimed);
    int before = -1, after = -1;
    ASSERT_EQ(std::sscanf(log.c_str() + log.find(", stamina ", claimed), ", stamina %d to %d", &before, &after), 2);
    EXPECT_EQ(after, before + 50) << log;
    // Then today is checked in on the check-in tab: the toast and the tenth day's cell claimed.
    const size_t checkInTapped = log.find("Scripted run tapped today's check-in", claimed);
    ASSERT_NE(checkInTapped, std::string::npos) << log;
    EXPECT_NE(log.find("Scripted run checked in today: \"Điểm danh thành công\", claimed cells: check-in-day-10\n",
                       checkInTapped),
              std::string::npos)
        << log;
    const size_t sevenDay = log.find("Scripted run opened the seven-day event", checkInTapped);
    ASSERT_NE(sevenDay, std::string::npos) << log;
    const size_t dayTapped = log.find("Scripted run tapped the claim of the seven-day event's day 1", sevenDay);
    ASSERT_NE(dayTapped, std::string::npos) << log;
    EXPECT_NE(log.find("Scripted run claimed the seven-day event's day 1: the reward grid, day 1 stamped claimed",
                       dayTapped),
              std::string::npos)
        << log;
    for (const std::string step : {"activities.png", "activities-check-in.png", "seven-day-event.png"}) {
        EXPECT_TRUE(isPng(shots + step)) << step;
        keepShot(shots, step);
    }
    expectWalkShotsLegible(shots, {{"activities-check-in.png", checkInShotExcuses()}});
}

// The ball machine from the lobby: the premium machine's free draw tapped through the window, the
// spin animation from the downloaded store, the reveal scene, and back in the dialog the countdown
// of the next free draw, on the dialog and on the HUD's badge; the pet is the server's.
TEST_F(ClientBinary, AScriptedWalkDrawsFromTheBallMachineAndComesBackToItsCountdown)
{
    std::string log;
    const std::string shots = base + "ball-machine/";
    ASSERT_EQ(runClient(shots, &log, {"QARN_SCRIPTED_RUN_ACCOUNT=walker_06", "QARN_SCRIPTED_RUN_BALL_MACHINE=1"}), 0)
        << log;
    EXPECT_EQ(readText(shots + "result.txt"), "ball-machine\n");
    const size_t opened = log.find("Scripted run opened the ball machine from the lobby");
    const size_t tapped = log.find("Scripted run tapped the premium machine's free draw");
    const size_t animation = log.find("Scripted run sees the spin animation play");
    const size_t revealed = log.find("Scripted run sees the reveal of 1 reward(s), first pet ");
    const size_t closed = log.find("Scripted run closed the reveal");
    const size_t back = log.find("Scripted run is back in the ball machine: 1 premium draws, status 2");
    for (size_t at : {opened, tapped, animation, revealed, closed, back})
        ASSERT_NE(at, std::string::npos) << log;
    EXPECT_LT(opened, tapped);
    EXPECT_LT(tapped, animation);
    EXPECT_LT(animation, revealed);
    EXPECT_LT(revealed, closed);
    EXPECT_LT(closed, back);
    EXPECT_NE(log.find("Miễn phí, the HUD's free draw in 8", back), std::string::npos) << "about a day: " << log;
    const int32_t pet = std::atoi(log.c_str() + revealed + std::strlen("Scripted run sees the reveal of 1 reward(s), first pet "));
    EXPECT_GE(accountInteger("walker_06", "SELECT COUNT(*) FROM pets p JOIN characters c ON c.id = p.character_id"
                                          " WHERE c.account_id = ?1 AND p.template_id = ?2",
                             pet),
              1)
        << "the server holds the drawn pet " << pet;
    for (const char* shot : {"ball-machine-reveal.png", "ball-machine.png"}) {
        EXPECT_TRUE(isPng(shots + shot)) << shot;
        keepShot(shots, shot);
    }
    expectWalkShotsLegible(shots, {{"ball-machine.png", ballMachineShotExcuses()}});
}
