// The client program's scripted walks that grow, buy or trade from the lobby, each against a stand-in
// server of its own: the one action each feature exists for, through the window, and what the server
// holds after it, and every shot read with the legibility check's findings. (The other features'
// walks are tests/e2e/walks and tests/e2e/pet-walks: several programs, so that each stays well
// inside the sanitizer leg's time for one program.)
#include <cstdlib>

#include "../startup/ClientRunFixture.h"

using namespace clientrun;

// The guardian from the lobby's launcher: the character at level 13 (the walk asks the admin
// endpoint for it), the first orb upgraded through the window, and the maturity risen at the
// server and on the dialog.
TEST_F(ClientBinary, AScriptedWalkOpensTheGuardianAndUpgradesItOnce)
{
    std::string log;
    const std::string shots = base + "guardian/";
    const int status = runClient(shots, &log, {"QARN_SCRIPTED_RUN_ACCOUNT=walker_05", "QARN_SCRIPTED_RUN_GUARDIAN=1"});
    ASSERT_EQ(status, 0) << log;
    EXPECT_EQ(readText(shots + "result.txt"), "guardian\n");
    const size_t opened = log.find("Scripted run opened the guardian from the lobby at level 13");
    const size_t tapped = log.find("Scripted run tapped the guardian's orb at Độ Thành Thục: 1/170");
    const size_t upgraded = log.find("Scripted run upgraded the guardian: Độ Thành Thục: 1/170 -> Độ Thành Thục: 2/170");
    for (size_t at : {opened, tapped, upgraded})
        ASSERT_NE(at, std::string::npos) << log;
    EXPECT_LT(opened, tapped);
    EXPECT_LT(tapped, upgraded);
    EXPECT_TRUE(isPng(shots + "guardian.png"));
    EXPECT_EQ(accountInteger("walker_05", "SELECT g.maturity FROM guardians g JOIN characters c ON c.id = g.character_id"
                                          " WHERE c.account_id = ?1"),
              2)
        << "the server holds the maturity the dialog shows";
    keepShot(shots, "guardian.png");
    expectWalkShotsLegible(shots);
}

// The shop from the lobby: its first item (a potion for 2000 coins) bought through the window,
// the coins off at the server and on the HUD; then the VIP screen from the profile's VIP button
// with the server's gift activities.
TEST_F(ClientBinary, AScriptedWalkBuysFromTheShopAndOpensVipFromTheProfile)
{
    std::string log;
    const std::string shots = base + "shop/";
    ASSERT_EQ(runClient(shots, &log, {"QARN_SCRIPTED_RUN_ACCOUNT=walker_07", "QARN_SCRIPTED_RUN_SHOP=1"}), 0) << log;
    EXPECT_EQ(readText(shots + "result.txt"), "shop\n");
    const size_t opened = log.find("Scripted run opened the shop from the lobby with 20000 coins");
    const size_t bought = log.find("Scripted run bought the shop's first item: coins 20000 -> 18000, the HUD shows ");
    const size_t vip = log.find("Scripted run opened VIP from the profile: level 0, viewing 1");
    for (size_t at : {opened, bought, vip})
        ASSERT_NE(at, std::string::npos) << log;
    EXPECT_LT(opened, bought);
    EXPECT_LT(bought, vip);
    EXPECT_EQ(accountInteger("walker_07", "SELECT c.coins FROM characters c WHERE c.account_id = ?1"), 18000)
        << "the server holds the balance the HUD shows";
    EXPECT_EQ(accountInteger("walker_07", "SELECT p.quantity FROM shop_purchases p JOIN characters c"
                                          " ON c.id = p.character_id WHERE c.account_id = ?1 AND p.shop_item_id = 101"),
              1);
    for (const char* shot : {"shop.png", "vip.png"}) {
        EXPECT_TRUE(isPng(shots + shot)) << shot;
        keepShot(shots, shot);
    }
    expectWalkShotsLegible(shots);
}

// The duck incubator from the lobby: a new character has one pet outside the formation, so the walk
// asks the admin endpoint for the second of a pair; the two are auto-selected and hatched once
// through the window; the reward popup shows, the coins are 1000 lower and the server holds the card.
TEST_F(ClientBinary, AScriptedWalkHatchesTwoPetsInTheDuckIncubator)
{
    std::string log;
    const std::string shots = base + "duck-incubator/";
    const int status =
        runClient(shots, &log, {"QARN_SCRIPTED_RUN_ACCOUNT=walker_07", "QARN_SCRIPTED_RUN_DUCK_INCUBATOR=1"});
    ASSERT_EQ(status, 0) << log;
    EXPECT_EQ(readText(shots + "result.txt"), "duck-incubator\n");
    EXPECT_NE(log.find("Scripted run was granted two pets of one rank outside the formation (1 of pet 11102)"),
              std::string::npos)
        << log;
    EXPECT_EQ(accountInteger("walker_07", "SELECT COUNT(*) FROM pets p JOIN characters c ON c.id = p.character_id"
                                          " WHERE c.account_id = ?1"),
              2)
        << "three starting pets and the granted one, less the hatched pair";
    const size_t opened = log.find("Scripted run opened the duck incubator from the lobby with ");
    const size_t selected = log.find("Scripted run auto-selected the pets ");
    const size_t confirmed = log.find("Scripted run confirmed the hatch");
    const size_t popup = log.find("Scripted run sees the duck reward popup; coins ");
    for (size_t at : {opened, selected, confirmed, popup})
        ASSERT_NE(at, std::string::npos) << log;
    EXPECT_LT(opened, selected);
    EXPECT_LT(selected, confirmed);
    EXPECT_LT(confirmed, popup);
    EXPECT_NE(log.find(", cost 1000", selected), std::string::npos) << log;
    long long before = -1, after = -1;
    ASSERT_EQ(std::sscanf(log.c_str() + popup, "Scripted run sees the duck reward popup; coins %lld -> %lld", &before,
                          &after),
              2);
    EXPECT_EQ(after, before - 1000);
    EXPECT_EQ(accountInteger("walker_07", "SELECT coins FROM characters WHERE account_id = ?1"), after)
        << "the server holds the balance the dialog shows";
    EXPECT_EQ(accountInteger("walker_07", "SELECT COALESCE(SUM(i.quantity), 0) FROM items i JOIN characters c ON"
                                          " c.id = i.character_id WHERE c.account_id = ?1 AND i.template_id = 10000"),
              1);
    EXPECT_TRUE(isPng(shots + "duck-incubator.png"));
    keepShot(shots, "duck-incubator.png");
    expectWalkShotsLegible(shots);
}

// The wallet from the lobby HUD: the walk asks the admin endpoint for the operator's credit of
// 50.000 đ once the wallet shows too little, exchanges the first package (20.000 đ for 200 diamonds)
// through the window, and the HUD's diamonds rise by what the server credited.
TEST_F(ClientBinary, AScriptedWalkExchangesAWalletPackageForDiamonds)
{
    std::string log;
    const std::string shots = base + "wallet/";
    const int status = runClient(shots, &log, {"QARN_SCRIPTED_RUN_ACCOUNT=walker_11", "QARN_SCRIPTED_RUN_WALLET=1"});
    ASSERT_EQ(status, 0) << log;
    EXPECT_NE(log.find("Scripted run was granted a wallet credit of 50000 VND"), std::string::npos) << log;
    EXPECT_EQ(readText(shots + "result.txt"), "wallet\n");
    const size_t opened = log.find("Scripted run opened the wallet from the HUD with 50000 VND");
    const size_t exchanged = log.find("Scripted run exchanged a wallet package: diamonds ");
    ASSERT_NE(opened, std::string::npos) << log;
    ASSERT_NE(exchanged, std::string::npos) << log;
    EXPECT_LT(opened, exchanged);
    EXPECT_NE(log.find(", 30000 VND left", exchanged), std::string::npos) << log;
    EXPECT_EQ(accountInteger("walker_11", "SELECT balance_vnd FROM wallets WHERE account_id = ?1"), 30000);
    EXPECT_EQ(accountInteger("walker_11", "SELECT total_exchanged_vnd FROM wallets WHERE account_id = ?1"), 20000);
    EXPECT_TRUE(isPng(shots + "wallet.png"));
    keepShot(shots, "wallet.png");
    expectWalkShotsLegible(shots);
}

// A top-up from the lobby HUD: the walk creates a 20.000 đ bank-transfer order through the window
// and asks the admin endpoint for the bank's report of the transfer for that order's code, "Kiểm
// tra" brings the success overlay and the new balance, and the HUD's top-up badge goes off.
TEST_F(ClientBinary, AScriptedWalkTopsUpTheWalletByBankTransfer)
{
    std::string log;
    const std::string shots = base + "topup/";
    const int status = runClient(shots, &log, {"QARN_SCRIPTED_RUN_ACCOUNT=walker_12", "QARN_SCRIPTED_RUN_TOPUP=1"});
    ASSERT_EQ(status, 0) << log;
    EXPECT_NE(log.find("Scripted run was granted the transfer of top-up order QARN"), std::string::npos) << log;
    EXPECT_EQ(readText(shots + "result.txt"), "topup\n");
    const size_t created = log.find("Scripted run created a top-up order QARN");
    const size_t paid = log.find("Scripted run saw the top-up paid");
    const size_t after = log.find("Scripted run's wallet holds 20000 VND after the top-up; badge off");
    ASSERT_NE(created, std::string::npos) << log;
    ASSERT_NE(paid, std::string::npos) << log;
    ASSERT_NE(after, std::string::npos) << log;
    EXPECT_LT(created, paid);
    EXPECT_LT(paid, after);
    EXPECT_NE(log.find("for 20000 VND; the badge is on", created), std::string::npos) << log;
    EXPECT_EQ(accountInteger("walker_12", "SELECT balance_vnd FROM wallets WHERE account_id = ?1"), 20000);
    EXPECT_TRUE(isPng(shots + "topup.png"));
    keepShot(shots, "topup.png");
    expectWalkShotsLegible(shots);
}

// The bag from the lobby at level 10 (the walk asks the admin endpoint for it): its equipment tab,
// the sword's upgrade preview and one upgrade through the window; the reveal names the old and new
// level, the preview's list has the new one, and the server holds it.
TEST_F(ClientBinary, AScriptedWalkUpgradesTheSwordFromTheBagsEquipmentTab)
{
    std::string log;
    const std::string shots = base + "equipment-upgrade/";
    const int status =
        runClient(shots, &log, {"QARN_SCRIPTED_RUN_ACCOUNT=walker_08", "QARN_SCRIPTED_RUN_EQUIPMENT_UPGRADE=1"});
    ASSERT_EQ(status, 0) << log;
    EXPECT_NE(log.find("Scripted run waits for level 10 (asked of the stand-in's admin endpoint)"), std::string::npos)
        << log;
    EXPECT_EQ(readText(shots + "result.txt"), "equipment-upgrade\n");
    const size_t opened = log.find("Scripted run opened the bag at level 10 for an upgrade");
    const size_t tapped = log.find("Scripted run tapped the upgrade of the sword at level ");
    const size_t revealed = log.find("Scripted run sees the upgrade reveal: ");
    const size_t upgraded = log.find("Scripted run upgraded the sword: level ");
    for (size_t at : {opened, tapped, revealed, upgraded})
        ASSERT_NE(at, std::string::npos) << log;
    EXPECT_LT(opened, tapped);
    EXPECT_LT(tapped, revealed);
    EXPECT_LT(revealed, upgraded);
    int before = -1, after = -1;
    ASSERT_EQ(std::sscanf(log.c_str() + upgraded, "Scripted run upgraded the sword: level %d -> %d", &before, &after),
              2)
        << log;
    EXPECT_EQ(after, before + 1);
    const std::string reveal = " " + std::to_string(before) + " -> " + std::to_string(after);
    EXPECT_NE(log.find(reveal, revealed), std::string::npos) << log;
    const std::string shown = "the preview shows Lv. " + std::to_string(after) + ", the list Lv. " + std::to_string(after);
    EXPECT_NE(log.find(shown, upgraded), std::string::npos) << log;
    EXPECT_EQ(accountInteger("walker_08", "SELECT i.level FROM items i JOIN characters c ON c.id = i.character_id"
                                          " WHERE c.account_id = ?1 AND i.template_id = 1101"),
              after)
        << "the server holds the level the list shows";
    for (const char* shot : {"equipment-upgrade.png", "equipment-upgrade-list.png"}) {
        EXPECT_TRUE(isPng(shots + shot)) << shot;
        keepShot(shots, shot);
    }
    expectWalkShotsLegible(shots);
}

// A plain talisman (the walk asks the admin endpoint for it) enhanced from the bag:
// its treasure tab, the talisman's enhance button, auto-select takes the starting dedicated
// material, one enhancement through the window; the new level and options shown and held.
TEST_F(ClientBinary, AScriptedWalkEnhancesATalismanFromTheBag)
{
    std::string log;
    const std::string shots = base + "treasure/";
    const int status = runClient(shots, &log, {"QARN_SCRIPTED_RUN_ACCOUNT=walker_21", "QARN_SCRIPTED_RUN_TREASURE=1"});
    ASSERT_EQ(status, 0) << log;
    EXPECT_EQ(readText(shots + "result.txt"), "treasure\n");
    const size_t enhanced = log.find("Scripted run enhanced Bùa Đồng: level 1 -> 2, HP:  +15%; Cường hóa thành công");
    ASSERT_NE(enhanced, std::string::npos) << log;
    EXPECT_EQ(log.find("Treasure enhance asset unavailable"), std::string::npos) << log;
    EXPECT_EQ(accountInteger("walker_21", "SELECT i.level FROM items i JOIN characters c ON c.id = i.character_id"
                                          " WHERE c.account_id = ?1 AND i.template_id = 2705"),
              2)
        << "the server holds the new level";
    EXPECT_EQ(accountInteger("walker_21", "SELECT COUNT(*) FROM items i JOIN characters c ON c.id = i.character_id"
                                          " WHERE c.account_id = ?1 AND i.template_id = 3708"),
              0)
        << "the material was spent";
    EXPECT_TRUE(isPng(shots + "treasure-enhance.png"));
    keepShot(shots, "treasure-enhance.png");
    expectWalkShotsLegible(shots);
}

// The forge from the lobby's launcher at level 23 (the walk asks the admin endpoint for the level
// and five basic and five super materials): one basic and one super craft through the window,
// each piece revealed and confirmed, the super pity text moved on and the pieces in the bag.
TEST_F(ClientBinary, AScriptedWalkForgesTwoPiecesAtTheForge)
{
    std::string log;
    const std::string shots = base + "forge/";
    const int status = runClient(shots, &log, {"QARN_SCRIPTED_RUN_ACCOUNT=walker_23", "QARN_SCRIPTED_RUN_FORGE=1"});
    ASSERT_EQ(status, 0) << log;
    EXPECT_EQ(readText(shots + "result.txt"), "equipment-forge\n");
    const size_t opened = log.find("Scripted run opened the forge from the lobby at level 23");
    const size_t seen = log.find("Scripted run sees the forge: 5 basic and 5 super materials, Sau 30 lần ra trang bị SSS");
    const size_t basic = log.find("Scripted run tapped the forge's basic craft");
    const size_t super = log.find("Scripted run tapped the forge's super craft");
    // The super craft's piece decides the pity: one of rank 7 (SSS, a chance of the seeded draw under
    // the run's own request id) starts the count again, any other takes one off it.
    const std::string superPiece = "Scripted run sees the forged piece ";
    const size_t superSeen = super == std::string::npos ? super : log.find(superPiece, super);
    ASSERT_NE(superSeen, std::string::npos) << log;
    const size_t rankAt = log.find(" of rank ", superSeen);
    ASSERT_NE(rankAt, std::string::npos) << log;
    const int superRank = std::atoi(log.c_str() + rankAt + 9);
    const size_t moved = log.find(std::string("Scripted run moved the forge's pity: Sau 30 lần ra trang bị SSS -> Sau ") +
                                  (superRank >= 7 ? "30" : "29") + " lần ra trang bị SSS");
    for (size_t at : {opened, seen, basic, super, moved})
        ASSERT_NE(at, std::string::npos) << log;
    EXPECT_LT(opened, seen);
    EXPECT_LT(seen, basic);
    EXPECT_LT(basic, super);
    EXPECT_LT(super, moved);
    EXPECT_NE(log.find("Scripted run sees the forged piece ", basic), std::string::npos) << log;
    EXPECT_EQ(log.find("Equipment forge reward asset unavailable"), std::string::npos) << log;
    EXPECT_EQ(accountInteger("walker_23", "SELECT f.basic_total + f.super_total FROM forge_states f"
                                          " JOIN characters c ON c.id = f.character_id WHERE c.account_id = ?1"),
              2)
        << "the server counted both crafts";
    for (const char* shot : {"forge-reveal.png", "forge.png"}) {
        EXPECT_TRUE(isPng(shots + shot)) << shot;
        keepShot(shots, shot);
    }
    expectWalkShotsLegible(shots);
}
