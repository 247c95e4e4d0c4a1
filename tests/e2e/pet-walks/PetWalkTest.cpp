// The client program's scripted walks through the pet screens from the lobby, each against a stand-in
// server of its own: what the player does to their pets through the window, and what the server holds
// after it, and every shot read with the legibility check's findings. (A program of its own, so that
// each walk program stays well inside the sanitizer leg's time.)
#include "../startup/ClientRunFixture.h"

using namespace clientrun;

// The pet formation from the lobby: its second battle slot emptied and the unplaced pet placed
// through the window, the close that saves it (the server holds it, the lobby's power moves); then
// the fragment exchange, the summon of the pet whose fragments the start set holds, and its reveal.
TEST_F(ClientBinary, AScriptedWalkPlacesAPetInTheFormationAndSummonsOneFromFragments)
{
    std::string log;
    const std::string shots = base + "pet-formation/";
    ASSERT_EQ(runClient(shots, &log, {"QARN_SCRIPTED_RUN_ACCOUNT=walker_14", "QARN_SCRIPTED_RUN_PET_FORMATION=1"}), 0)
        << log;
    EXPECT_EQ(readText(shots + "result.txt"), "pet-formation\n");
    const size_t opened = log.find("Scripted run opened the pet formation with power ");
    const size_t placed = log.find("Scripted run placed pet ");
    const size_t saved = log.find("Scripted run saved the formation with pet ");
    const size_t confirmed = log.find("Scripted run confirmed the summon of pet 31110");
    const size_t revealed = log.find("Scripted run sees the summoned pet 31110 revealed");
    for (size_t at : {opened, placed, saved, confirmed, revealed})
        ASSERT_NE(at, std::string::npos) << log;
    EXPECT_LT(opened, placed);
    EXPECT_LT(placed, saved);
    EXPECT_LT(saved, confirmed);
    EXPECT_LT(confirmed, revealed);
    long long pet = 0, before = 0, after = 0;
    ASSERT_EQ(std::sscanf(log.c_str() + saved, "Scripted run saved the formation with pet %lld: power %lld -> %lld", &pet,
                          &before, &after),
              3);
    EXPECT_NE(before, after) << "the lobby shows the new formation's power";
    EXPECT_EQ(accountInteger("walker_14", "SELECT f.pet_id FROM formation f JOIN characters c ON c.id = f.character_id"
                                          " WHERE c.account_id = ?1 AND f.role = 'battle' AND f.position = 1"),
              pet)
        << "the server holds the placed pet";
    EXPECT_EQ(accountInteger("walker_14", "SELECT COUNT(*) FROM pets p JOIN characters c ON c.id = p.character_id"
                                          " WHERE c.account_id = ?1 AND p.template_id = 31110"),
              1);
    EXPECT_EQ(accountInteger("walker_14", "SELECT COALESCE(SUM(i.quantity), 0) FROM items i JOIN characters c"
                                          " ON c.id = i.character_id WHERE c.account_id = ?1 AND i.template_id = 3111000"),
              0)
        << "the fragments were spent";
    for (const char* shot : {"pet-formation.png", "pet-exchange-reveal.png"}) {
        EXPECT_TRUE(isPng(shots + shot)) << shot;
        keepShot(shots, shot);
    }
    expectWalkShotsLegible(shots);
}

// The pet screen from the lobby HUD: its storage bought through the window; the counter's
// capacity goes from 50 to 60 and the diamonds drop by 100, as the server holds them.
TEST_F(ClientBinary, AScriptedWalkBuysPetStorageOnThePetScreen)
{
    std::string log;
    const std::string shots = base + "pet-screen/";
    const int status = runClient(shots, &log, {"QARN_SCRIPTED_RUN_ACCOUNT=walker_12", "QARN_SCRIPTED_RUN_PET_SCREEN=1"});
    ASSERT_EQ(status, 0) << log;
    EXPECT_EQ(readText(shots + "result.txt"), "pet-screen\n");
    const size_t opened = log.find("Scripted run opened the pet screen from the HUD: capacity ");
    const size_t confirmed = log.find("Scripted run confirmed the pet storage purchase");
    const size_t bought = log.find("Scripted run bought pet storage: capacity ");
    for (size_t at : {opened, confirmed, bought})
        ASSERT_NE(at, std::string::npos) << log;
    EXPECT_LT(opened, confirmed);
    EXPECT_LT(confirmed, bought);
    int pets = -1, capacity = -1, petsAfter = -1, capacityAfter = -1;
    long long diamonds = -1, before = -1, after = -1;
    ASSERT_EQ(std::sscanf(log.c_str() + opened, "Scripted run opened the pet screen from the HUD: capacity %d/%d, %lld",
                          &pets, &capacity, &diamonds),
              3);
    ASSERT_EQ(std::sscanf(log.c_str() + bought, "Scripted run bought pet storage: capacity %d/%d, diamonds %lld -> %lld",
                          &petsAfter, &capacityAfter, &before, &after),
              4);
    EXPECT_EQ(capacity, 50);
    EXPECT_EQ(capacityAfter, 60);
    EXPECT_EQ(petsAfter, pets);
    EXPECT_EQ(before, diamonds);
    EXPECT_EQ(after, before - 100);
    EXPECT_EQ(accountInteger("walker_12", "SELECT diamonds FROM characters WHERE account_id = ?1"), after);
    EXPECT_EQ(accountInteger("walker_12", "SELECT max_pet FROM characters WHERE account_id = ?1"), 60);
    EXPECT_TRUE(isPng(shots + "pet-screen.png"));
    keepShot(shots, "pet-screen.png");
    expectWalkShotsLegible(shots);
}

// The pet screen's equipment and fates from the lobby: equip-all keeps the two start pieces on the
// first pet and dresses it further (its power rises), then its fate "Đồng Hành" is activated from
// the bloodline tab: the coins drop by its 4500 and the server holds the fate.
TEST_F(ClientBinary, AScriptedWalkDressesAPetAndActivatesItsFate)
{
    std::string log;
    const std::string shots = base + "pet-fates/";
    ASSERT_EQ(runClient(shots, &log, {"QARN_SCRIPTED_RUN_ACCOUNT=walker_33", "QARN_SCRIPTED_RUN_PET_FATES=1"}), 0)
        << log;
    EXPECT_EQ(readText(shots + "result.txt"), "pet-fates\n");
    const size_t tapped = log.find("Scripted run tapped equip-all for pet ");
    const size_t dressed = log.find("Scripted run dressed pet ");
    const size_t asked = log.find("Scripted run asked to activate fate 1");
    const size_t activated = log.find("Scripted run activated fate 1 (active): coins ");
    for (size_t at : {tapped, dressed, asked, activated})
        ASSERT_NE(at, std::string::npos) << log;
    EXPECT_LT(tapped, dressed);
    EXPECT_LT(dressed, asked);
    EXPECT_LT(asked, activated);
    long long pet = 0, before = 0, after = 0, coinsBefore = 0, coinsAfter = 0;
    char worn[64] = {};
    ASSERT_EQ(std::sscanf(log.c_str() + dressed, "Scripted run dressed pet %lld: wearing %63s power %lld -> %lld", &pet,
                          worn, &before, &after),
              4);
    const std::string pieces(worn);
    EXPECT_NE(pieces.find("1101"), std::string::npos) << pieces;
    EXPECT_NE(pieces.find("1201"), std::string::npos) << pieces;
    EXPECT_GT(after, before) << "the pet's power rises";
    ASSERT_EQ(std::sscanf(log.c_str() + activated, "Scripted run activated fate 1 (active): coins %lld -> %lld",
                          &coinsBefore, &coinsAfter),
              2);
    EXPECT_EQ(coinsAfter, coinsBefore - 4500);
    EXPECT_NE(log.find("Kích hoạt huyết thống thành công.", activated), std::string::npos);
    EXPECT_EQ(accountInteger("walker_33", "SELECT coins FROM characters WHERE account_id = ?1"), coinsAfter);
    EXPECT_EQ(accountInteger("walker_33",
                             "SELECT COUNT(*) FROM pet_fates f JOIN pets p ON p.id = f.pet_id"
                             " JOIN characters c ON c.id = p.character_id WHERE c.account_id = ?1"
                             " AND f.fate_id = 1"),
              1);
    EXPECT_TRUE(isPng(shots + "pet-fates.png"));
    keepShot(shots, "pet-fates.png");
    expectWalkShotsLegible(shots, {{"pet-fates.png", fateShotExcuses()}});
}

// The pet screen's upgrade tab from the lobby HUD, once the character is above its starting pets'
// level (both start at 3; the walk asks the admin endpoint for level 4): one experience item card
// tapped through the window; the card shows one less and the pet's experience rises, as the server
// holds them.
TEST_F(ClientBinary, AScriptedWalkFeedsAnExperienceItemOnThePetScreen)
{
    std::string log;
    const std::string shots = base + "pet-upgrade/";
    ASSERT_EQ(runClient(shots, &log, {"QARN_SCRIPTED_RUN_ACCOUNT=walker_15", "QARN_SCRIPTED_RUN_PET_UPGRADE=1"}), 0)
        << log;
    EXPECT_EQ(readText(shots + "result.txt"), "pet-upgrade\n");
    const size_t raised = log.find("Scripted run was granted level 4\n");
    const size_t opened = log.find("Scripted run opened the pet upgrade tab: pet ");
    const size_t fed = log.find("Scripted run fed pet ");
    ASSERT_NE(raised, std::string::npos) << log;
    ASSERT_NE(opened, std::string::npos) << log;
    EXPECT_LT(raised, opened);
    ASSERT_NE(fed, std::string::npos) << log;
    EXPECT_LT(opened, fed);
    long long pet = 0, expBefore = -1, expAfter = -1;
    int cardBefore = -1, cardAfter = -1;
    ASSERT_EQ(std::sscanf(log.c_str() + fed, "Scripted run fed pet %lld with 1801: exp %lld -> %lld, card %d -> %d", &pet,
                          &expBefore, &expAfter, &cardBefore, &cardAfter),
              5);
    EXPECT_EQ(cardAfter, cardBefore - 1);
    EXPECT_EQ(expAfter, expBefore + 30);
    EXPECT_EQ(accountInteger("walker_15", "SELECT p.exp FROM pets p JOIN characters c ON c.id = p.character_id"
                                          " WHERE c.account_id = ?1 AND p.id = ?2",
                             static_cast<int64_t>(pet)),
              expAfter)
        << "the server holds the pet's experience";
    EXPECT_EQ(accountInteger("walker_15", "SELECT COALESCE(SUM(i.quantity), 0) FROM items i JOIN characters c"
                                          " ON c.id = i.character_id WHERE c.account_id = ?1 AND i.template_id = 1801"),
              cardAfter);
    EXPECT_TRUE(isPng(shots + "pet-upgrade.png"));
    keepShot(shots, "pet-upgrade.png");
    expectWalkShotsLegible(shots);
}
