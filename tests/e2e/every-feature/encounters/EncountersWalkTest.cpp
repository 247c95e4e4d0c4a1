// The every-feature walk over the battles and the social features (the other groups are in the
// folders above and beside this one, each program well inside the sanitizer leg).
#include "../EveryFeatureFixture.h"

using namespace everyfeature;

namespace {

// The battles: the first stage swept and then fought from the adventure map, back on the map after
// the result; the first place's monument with a chest claimed and an opponent inspected; an arena
// fight won and the arena again at its new rank. At level 30, where the battles play at their
// highest speed, with the pets at 40 for the arena (so that its fight is won); the walk asks the
// admin endpoint for both, and to clear the first two stages.
TEST_F(EveryFeature, TheBattleFeatures)
{
    const FeatureGroup group{"battles",
                             {"adventure-battle", "monument", "arena-battle"},
                             {{"battle-adventure", 60, 8.0}, {"monument", 60, 8.0}, {"arena", 60, 8.0}},
                             // Two battles played out.
                             240};
    const std::string log = walk(group, "every_battles");
    expectWalked(group, log);
}

// Where players talk and pay: another player, whom the walk registers through the gateway as a
// second player would, found by id and asked to be a friend, a chat line sent and the welcome mail
// claimed, the wallet topped up by a bank transfer the walk asks the admin endpoint to report.
TEST_F(EveryFeature, TheSocialFeatures)
{
    const FeatureGroup group{"social",
                             {"friends", "chat-mail", "topup"},
                             {{"friends", 60, 8.0}, {"chat", 60, 8.0}, {"mail", 60, 8.0}, {"topup", 60, 8.0}}};
    const std::string account = "every_social";
    const std::string log = walk(group, account);
    const int64_t other = accountInteger("every_social_f", "SELECT id FROM characters WHERE account_id = ?1");
    ASSERT_GT(other, 0) << log;
    EXPECT_NE(log.find("Scripted run registered another player to ask: character Ban_"), std::string::npos) << log;
    EXPECT_NE(log.find(", id " + std::to_string(other) + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Scripted run was granted the transfer of top-up order QARN"), std::string::npos) << log;
    expectWalked(group, log);
}

} // namespace
