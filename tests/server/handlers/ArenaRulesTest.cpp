// The arena on the stand-in: the ranking with its bots, the offer of opponents, honor by the period
// up to its cap, the monument chests, a battle from offer to reward card, reports and replays, and
// the cards of other players.
#include "RulesFixture.h"

namespace qarn::test {
namespace {

class ArenaRules : public RulesTest {
protected:
    // More than a read: the first visit of a character past the level limit enters it in the
    // ranking. Tests call this for that effect too, and the order of first visits decides who
    // stands ahead.
    rapidjson::Document state() { return json(arena(me, "arena.state")); }
};

TEST_F(ArenaRules, TheArenaOpensAtItsLevelWithTheBotsRankedFirst)
{
    // Has to be asked before the levels are raised, as a fresh character is still below the
    // arena's level.
    EXPECT_EQ(codeOf(arena(me, "arena.state")), "ARENA_LEVEL_LOCKED");
    setLevels(me, 12, 3);
    const auto s = state();
    EXPECT_EQ(integer(s, "/ownPlayer/characterId"), me.characterId);
    EXPECT_EQ(integer(s, "/ownPlayer/rank"), 21) << "behind the 20 bots";
    EXPECT_EQ(integer(json(call("character.profile", "")), "/arenaRank"), 21);
    EXPECT_EQ(text(s, "/ownPlayer/name"), "hoa");
    ASSERT_EQ(s["opponents"].Size(), 8u);
    // The eight offered are the ranks directly ahead of 21, counted upwards from 20 to 13.
    EXPECT_EQ(integer(s, "/opponents/0/rank"), 20) << "the nearest better rank first";
    EXPECT_EQ(integer(s, "/opponents/7/rank"), 13);
    // Bots have negative ids that mirror their starting rank, so the bot at rank 20 is -20. They
    // cannot collide with the positive ids of real characters.
    EXPECT_EQ(integer(s, "/opponents/0/characterId"), -20);
    ASSERT_EQ(s["leaders"].Size(), 3u);
    EXPECT_EQ(integer(s, "/leaders/0/rank"), 1);
    EXPECT_EQ(text(s, "/leaders/0/name"), "Hắc Long");
    EXPECT_EQ(integer(s, "/honor"), 0);
    EXPECT_EQ(integer(s, "/honorCap"), 5000);
    EXPECT_EQ(integer(s, "/honorPerPeriod"), 10);
    EXPECT_EQ(integer(s, "/remainingSeconds"), 1800) << "a period is 30 minutes";
    EXPECT_FALSE(text(s, "/offerId").empty());
    // The offer stands while the rank does not move.
    EXPECT_EQ(text(state(), "/offerId"), text(s, "/offerId"));

    const auto leaders = json(arena(me, "arena.monuments"));
    ASSERT_EQ(leaders["leaders"].Size(), 3u);
    EXPECT_EQ(integer(leaders, "/leaders/2/rank"), 3);
}

TEST_F(ArenaRules, HonorBuildsUpByThePeriodAndIsClaimedOnceWithTheStateRevision)
{
    setLevels(me, 12, 3);
    const int64_t revision = integer(state(), "/revision");
    // The revision is the right one here, so the refusal is about the honor itself: no period has
    // passed yet.
    EXPECT_EQ(codeOf(arena(me, "arena.honor.claim", 0, "", "", revision)), "ARENA_HONOR_EMPTY");
    // Three full periods of 30 minutes and 2 minutes of a fourth: 3 * 10 = 30 honor, and 1800 -
    // 120 = 1680 seconds to the next.
    server.admin().advanceClock(3 * 1800000 + 120000);
    const auto s = state();
    EXPECT_EQ(integer(s, "/honor"), 30);
    EXPECT_EQ(integer(s, "/remainingSeconds"), 1680);
    // A claim with another revision is refused and leaves the honor in place. The revision read at
    // the start is still valid an hour and a half later, so honor building up does not change it;
    // only the claim does.
    EXPECT_EQ(codeOf(arena(me, "arena.honor.claim", 0, "", "", revision + 5)), "ARENA_STATE_CHANGED");
    const int64_t coins = column(me, "arena_coin");
    const auto claimed = json(arena(me, "arena.honor.claim", 0, "", "", revision));
    // The reply is the character itself.
    EXPECT_EQ(integer(claimed, "/id"), me.characterId);
    EXPECT_EQ(integer(claimed, "/arenaCoin"), coins + 30);
    const auto after = state();
    EXPECT_EQ(integer(after, "/honor"), 0);
    EXPECT_EQ(integer(after, "/remainingSeconds"), 1680) << "the period under way keeps counting";
    EXPECT_EQ(integer(after, "/revision"), revision + 1);
    // The honor is empty by now as well, but the answer is about the revision, which shows that it
    // is checked first.
    EXPECT_EQ(codeOf(arena(me, "arena.honor.claim", 0, "", "", revision)), "ARENA_STATE_CHANGED");
    // Honor stops at its cap.
    server.admin().advanceClock(1000LL * 1800000);
    // 1000 periods would be worth 10,000 honor, twice the cap.
    EXPECT_EQ(integer(state(), "/honor"), 5000);
}

TEST_F(ArenaRules, TheMonumentChestsAreClaimedAgainstTheirRevision)
{
    // No levels are set in this test: the chests answer a character for whom the arena itself is
    // still locked.
    const auto chests = json(arena(me, "arena.monument.chests"));
    EXPECT_EQ(integer(chests, "/chests/revision"), 1);
    ASSERT_EQ(chests["chests"]["ranks"].Size(), 3u);
    EXPECT_EQ(integer(chests, "/chests/ranks/0/count"), 3);
    EXPECT_EQ(text(chests, "/chests/ranks/0/rewards/0/rewardType"), "Diamond");
    const int64_t diamonds = column(me, "diamonds");
    // The last two arguments are the revision and the rank of the chest. There are three ranks, so
    // 4 is rejected as a malformed request before any chest is touched.
    EXPECT_EQ(codeOf(arena(me, "arena.monument.claim", 0, "", "", 1, 4)), "INVALID_PAYLOAD");
    const auto claimed = json(arena(me, "arena.monument.claim", 0, "", "", 1, 1));
    EXPECT_TRUE(flag(claimed, "/success"));
    EXPECT_EQ(integer(claimed, "/chests/revision"), 2);
    EXPECT_EQ(integer(claimed, "/chests/ranks/0/count"), 2);
    EXPECT_EQ(integer(claimed, "/character/diamonds"), diamonds + 30);
    // Revision 1 was used up by the claim above. Sending the same request twice therefore cannot
    // open two chests.
    EXPECT_EQ(codeOf(arena(me, "arena.monument.claim", 0, "", "", 1, 1)), "ARENA_MONUMENT_STATE_INVALID");
    // Every claim raises the revision by one, so the loop has to move along with it. These two
    // take the count from 2 to 0 and leave the revision at 4.
    for (int64_t revision = 2; revision <= 3; ++revision)
        EXPECT_EQ(arena(me, "arena.monument.claim", 0, "", "", revision, 1).status, 200);
    // Sent with the current revision, so that the empty chest is the reason for the refusal and
    // not a stale number.
    EXPECT_EQ(codeOf(arena(me, "arena.monument.claim", 0, "", "", 4, 1)), "ARENA_MONUMENT_CHEST_EMPTY");
    // A new players' day brings new chests.
    server.admin().advanceClock(24LL * 3600 * 1000);
    EXPECT_EQ(integer(json(arena(me, "arena.monument.chests")), "/chests/ranks/0/count"), 3);
}

TEST_F(ArenaRules, ABattleFromTheOfferToTheRewardCard)
{
    setLevels(me, 12, 40);
    const auto s = state();
    const std::string offer = text(s, "/offerId");
    const int64_t opponent = integer(s, "/opponents/0/characterId");
    // An opponent is accepted only together with the offer that lists it. Bot -1 does exist, at
    // rank 1, but the offer covers ranks 20 to 13.
    EXPECT_EQ(codeOf(arena(me, "arena.battle.start", opponent, "offer-stale")), "ARENA_OFFER_EXPIRED");
    EXPECT_EQ(codeOf(arena(me, "arena.battle.start", -1, offer)), "ARENA_OFFER_EXPIRED") << "not offered";
    const auto started = json(arena(me, "arena.battle.start", opponent, offer));
    const std::string id = text(started, "/roomId");
    ASSERT_FALSE(id.empty());
    // The second opponent is on the same valid offer; what stands in the way is the battle already
    // under way.
    EXPECT_EQ(codeOf(arena(me, "arena.battle.start", integer(s, "/opponents/1/characterId"), offer)),
              "ARENA_CHARACTER_BUSY");
    // Finishing before the battle has played out is refused, which is why the loop below asks for
    // the room until it is completed, three times at most.
    EXPECT_EQ(codeOf(arena(me, "arena.battle.finish", 0, "", id)), "ARENA_BATTLE_RECOVERING");
    rapidjson::Document room;
    for (int i = 0; i < 3 && text(room, "/status") != "completed"; ++i)
        room = json(arena(me, "arena.battle.get", 0, "", id));
    ASSERT_EQ(text(room, "/status"), "completed");
    EXPECT_EQ(text(room, "/battle/defender/characterName"), text(s, "/opponents/0/name"));
    EXPECT_EQ(codeOf(call("battle.skip", ",\"battleId\":\"" + id + "\",\"treasureRunId\":0")), "ARENA_SKIP_DISABLED");
    // Cards can be chosen only once the battle is finished, even though it is already completed.
    EXPECT_EQ(codeOf(arena(me, "arena.battle.choose", 0, "", id, 0, 1)), "BATTLE_NOT_FINISHABLE");

    const int64_t coins = column(me, "arena_coin");
    const auto finished = json(arena(me, "arena.battle.finish", 0, "", id));
    // The rank, the coins and the report checked below all depend on a win, so anything else stops
    // the test.
    ASSERT_EQ(text(finished, "/outcome"), "Win");
    EXPECT_EQ(integer(finished, "/rank"), 20) << "the better rank changes hands";
    EXPECT_EQ(integer(finished, "/character/arenaRank"), 20) << "the profile carries the rank";
    EXPECT_EQ(text(finished, "/rewards/0/rewardType"), "ArenaCoin");
    EXPECT_TRUE(finished["rewards"][0].HasMember("stackable"));
    EXPECT_EQ(integer(finished, "/character/arenaCoin"), coins + 20);
    // A second finish answers with the same number of rewards, so a client that lost the first
    // reply can ask again.
    EXPECT_EQ(json(arena(me, "arena.battle.finish", 0, "", id))["rewards"].Size(), finished["rewards"].Size());
    EXPECT_EQ(column(me, "arena_coin"), coins + 20) << "a repeated finish grants nothing";

    // Three cards are laid out with indexes 0 to 2.
    EXPECT_EQ(codeOf(arena(me, "arena.battle.choose", 0, "", id, 0, 3)), "INVALID_PAYLOAD");
    const auto chosen = json(arena(me, "arena.battle.choose", 0, "", id, 0, 1));
    EXPECT_EQ(integer(chosen, "/selectedIndex"), 1);
    ASSERT_EQ(chosen["rewards"].Size(), 3u);
    // Type and quantity are joined into one text, so two cards of the same type still differ if
    // their amounts do.
    EXPECT_NE(text(chosen, "/rewards/0/rewardType") + std::to_string(integer(chosen, "/rewards/0/quantity")),
              text(chosen, "/rewards/1/rewardType") + std::to_string(integer(chosen, "/rewards/1/quantity")));
    // The first choice is final: another index is a conflict, not a change of mind.
    EXPECT_EQ(codeOf(arena(me, "arena.battle.choose", 0, "", id, 0, 2)), "BATTLE_FINISH_CONFLICT");
    EXPECT_EQ(arena(me, "arena.battle.choose", 0, "", id, 0, 1).body.size(),
              arena(me, "arena.battle.choose", 0, "", id, 0, 1).body.size());

    // The new rank makes a new offer; the battle is in the reports with its replay.
    const auto after = state();
    EXPECT_EQ(integer(after, "/ownPlayer/rank"), 20);
    // Offers are tied to the rank, so winning rank 20 makes the one fought from obsolete.
    EXPECT_NE(text(after, "/offerId"), offer);
    const auto reports = json(arena(me, "arena.reports"));
    ASSERT_TRUE(reports.IsArray());
    ASSERT_EQ(reports.Size(), 1u);
    EXPECT_EQ(text(reports[0], "/battleId"), id);
    EXPECT_EQ(text(reports[0], "/role"), "Attacker");
    EXPECT_EQ(text(reports[0], "/outcome"), "Win");
    EXPECT_TRUE(flag(reports[0], "/replayAvailable"));
    const auto replay = json(arena(me, "arena.replay", 0, "", id));
    EXPECT_EQ(text(replay, "/report/battleId"), id);
    // The replay has to hold the battle as it was shown, event for event in number.
    EXPECT_EQ(replay["battle"]["events"].Size(), room["battle"]["events"].Size());
    EXPECT_EQ(codeOf(arena(me, "arena.replay", 0, "", "battle-404")), "ARENA_REPORT_NOT_FOUND");
}

TEST_F(ArenaRules, APlayerDefendsWithTheFormationAndSeesTheReport)
{
    Client rival = join("lan");
    setLevels(me, 12, 60);
    setLevels(rival, 12, 3);
    // The rival must open the arena first. Entering puts a newcomer behind everyone already
    // ranked, which gives the rival 21 and the player 22.
    EXPECT_EQ(integer(json(arena(rival, "arena.state")), "/ownPlayer/rank"), 21);
    // The player enters after the rival, just behind it.
    const auto s = state();
    EXPECT_EQ(integer(s, "/ownPlayer/rank"), 22);
    const std::string offer = text(s, "/offerId");
    EXPECT_EQ(integer(s, "/opponents/0/characterId"), rival.characterId);
    const std::string id = text(json(arena(me, "arena.battle.start", rival.characterId, offer)), "/roomId");
    // The rival, under attack at this moment, sends an empty offer and is told about the offer,
    // not that the character is busy.
    EXPECT_EQ(codeOf(arena(rival, "arena.battle.start", 0, "")), "ARENA_OFFER_EXPIRED");
    for (int i = 0; i < 2; ++i)
        arena(me, "arena.battle.get", 0, "", id);
    EXPECT_EQ(text(json(arena(me, "arena.battle.finish", 0, "", id)), "/outcome"), "Win");
    // One battle, seen from the other side: the role and the outcome are turned round and the
    // attacker is named as the opponent.
    const auto theirs = json(arena(rival, "arena.reports"));
    ASSERT_EQ(theirs.Size(), 1u);
    EXPECT_EQ(text(theirs[0], "/role"), "Defender");
    EXPECT_EQ(text(theirs[0], "/outcome"), "Loss");
    EXPECT_EQ(text(theirs[0], "/opponentName"), "hoa");
    // The two ranks were exchanged: the player had 22 and now the rival does.
    EXPECT_EQ(integer(json(arena(rival, "arena.state")), "/ownPlayer/rank"), 22);
}

TEST_F(ArenaRules, CardsShowWhatOthersMaySeeAndBotsHaveCardsInTheArena)
{
    Client other = join("lan");
    const auto card = json(call("character.inspect", ",\"characterId\":" + std::to_string(other.characterId)));
    EXPECT_EQ(integer(card, "/id"), other.characterId);
    EXPECT_EQ(text(card, "/name"), "lan");
    // Having no such member at all is the point; an empty or zero value would still tell others
    // that the field exists.
    EXPECT_FALSE(card.HasMember("inventories"));
    EXPECT_FALSE(card.HasMember("diamonds"));
    EXPECT_FALSE(card.HasMember("accountId"));
    ASSERT_TRUE(card["equipment"].IsArray());
    EXPECT_EQ(card["equipment"].Size(), 2u) << "the pieces the first pet wears";
    EXPECT_GT(integer(card, "/squadStats/power"), 0);
    EXPECT_EQ(text(card, "/clanName"), "");
    // Bots are known only to the arena's own inspect call, so here -5 is as unknown as an id
    // nobody has.
    EXPECT_EQ(codeOf(call("character.inspect", ",\"characterId\":-5")), "CHARACTER_NOT_FOUND");
    EXPECT_EQ(codeOf(call("character.inspect", ",\"characterId\":999")), "CHARACTER_NOT_FOUND");

    const auto bot = json(call("arena.inspect", ",\"characterId\":-5"));
    EXPECT_EQ(integer(bot, "/id"), -5);
    EXPECT_EQ(text(bot, "/name"), "Kim Phong");
    EXPECT_EQ(bot["pets"].Size(), 2u);
    EXPECT_EQ(bot["activePetId"]["DanhSachPetBattle"].Size(), 2u);
    // The bots end at -20.
    EXPECT_EQ(codeOf(call("arena.inspect", ",\"characterId\":-21")), "CHARACTER_NOT_FOUND");
}

TEST_F(ArenaRules, CardsCarryTheArenaRankTheAdventureStarsAndNoClan)
{
    setLevels(me, 12, 3);
    write([&](server::db::Transaction& tx) {
        tx.exec("INSERT INTO adventure_clears (character_id, stage_mode_id, stage_id, map_id, best_stars, clears,"
                " first_cleared_at) VALUES (?1, 101011, 10101, 101, 2, 1, 0)",
                me.characterId);
    });
    // Looking at a card does not enter the character in the ranking, so the rank is still 0 here.
    const auto before = json(call("arena.inspect", ",\"characterId\":" + std::to_string(me.characterId)));
    EXPECT_EQ(integer(before, "/arenaRank"), 0) << "not ranked before the first visit";
    // Called only for its effect: the visit that gives the character rank 21.
    state();
    // Both calls must show the same values for a real character. The 2 stars come from the clear
    // planted above.
    for (const char* address : {"character.inspect", "arena.inspect"}) {
        const auto card = json(call(address, ",\"characterId\":" + std::to_string(me.characterId)));
        EXPECT_EQ(integer(card, "/arenaRank"), 21) << address;
        EXPECT_EQ(integer(card, "/sumStarAdventure"), 2) << address;
        EXPECT_EQ(integer(card, "/clanId"), 0) << address;
        EXPECT_EQ(text(card, "/clanName"), "") << address;
    }
    EXPECT_EQ(integer(json(call("character.profile", "")), "/sumStarAdventure"), 2);
    const auto bot = json(call("arena.inspect", ",\"characterId\":-5"));
    // Nobody has fought here, so bot -5 still holds the rank its id mirrors.
    EXPECT_EQ(integer(bot, "/arenaRank"), 5);
    EXPECT_EQ(integer(bot, "/sumStarAdventure"), 0);
    EXPECT_EQ(integer(bot, "/clanId"), 0);
    EXPECT_EQ(text(bot, "/armatureAssetUrl"), "/assets/characters/nanzhujue.character.bin");
}

} // namespace
} // namespace qarn::test
