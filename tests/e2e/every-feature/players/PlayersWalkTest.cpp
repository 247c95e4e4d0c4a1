// The every-feature walk over making things and where players meet (the pets and growth groups are
// in the folder above).
#include "../EveryFeatureFixture.h"

using namespace everyfeature;

namespace {

// Making things: two pets hatched in the duck incubator, a talisman enhanced from the bag, two
// pieces forged, a wallet package exchanged for diamonds (the walk asks for the pair of bench pets,
// the forge's level, the talisman, the materials and the wallet's credit).
TEST_F(EveryFeature, TheWorkshopFeatures)
{
    const FeatureGroup group{"workshop",
                             {"duck-incubator", "treasure", "equipment-forge", "wallet"},
                             // The reward popup is caught turning in with the wall clock.
                             {{"duck-incubator", 160, 14.0},
                              // Over a thinner dim: the lobby behind, where the character and its
                              // follower stand, shows through.
                              {"treasure-enhance", 150, 12.0},
                              {"forge", 60, 8.0},
                              // The rows name the character, whose name creation draws at random.
                              {"wallet", 150, 12.0}}};
    const std::string log = walk(group, "every_workshop");
    expectWalked(group, log);
}

// Where players meet and compete: the leaderboard's pet board and a row's card, a clan applied to
// and its technology, a treasure composed in the hunt and the trial tower; then a fragment robbed
// (the battle won, a card chosen, back on the hunt) and the tower's next floor climbed from its
// portal. The walk asks for the levels and the set's pieces; once the set is composed, the pets
// at 60 for the two battles.
TEST_F(EveryFeature, ThePlayersFeatures)
{
    const FeatureGroup group{"players",
                             {"leaderboard", "clan", "challenges", "treasure-robbery", "trial-tower"},
                             {{"leaderboard-pet", 60, 8.0},
                              {"clan", 60, 8.0},
                              {"trial-tower", 60, 8.0},
                              {"treasure-robbery", 60, 8.0},
                              {"trial-tower-climbed", 60, 8.0}},
                             // Two battles played out.
                             240};
    const std::string log = walk(group, "every_players");
    expectWalked(group, log, {{"clan.png", clanShotExcuses()}});
}

} // namespace
