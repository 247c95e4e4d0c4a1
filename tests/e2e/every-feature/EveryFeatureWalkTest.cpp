// The every-feature walk over the pets and the growth of a character (the makers' and the players'
// groups are in players/, a program of its own, so that each stays well inside the sanitizer leg).
#include "EveryFeatureFixture.h"

using namespace everyfeature;

namespace {

// The pets: the handbook and a card's preview, a draw from the ball machine, a pet placed in the
// formation and one summoned from fragments, storage bought on the pet screen; then, on the start
// set as a new player holds it, a stamina potion used from the bag, the worn sword enchanted with
// the starting fragments, and the first pet dressed and its fate activated.
TEST_F(EveryFeature, ThePetsFeatures)
{
    const FeatureGroup group{"pets",
                             {"pet-handbook", "ball-machine", "pet-formation", "pet-screen", "bag-use", "enchant",
                              "pet-fates"},
                             {{"pet-handbook-preview", 60, 8.0},
                              {"ball-machine", 60, 8.0},
                              {"pet-formation", 60, 8.0},
                              {"pet-screen", 60, 8.0},
                              {"inventory", 60, 8.0},
                              {"enchant", 60, 8.0},
                              {"pet-fates", 60, 8.0}}};
    const std::string log = walk(group, "every_pets");
    const ShotExcuses excuses = {
        {"ball-machine.png", ballMachineShotExcuses()},
        {"pet-fates.png", fateShotExcuses()},
    };
    expectWalked(group, log, excuses);
    expectFrontMatches(group);
}

// Growth: an item bought in the shop (and VIP from the profile), the guardian upgraded once, the
// sword upgraded from the bag, lunch claimed and the day checked in among the activities, the
// seven-day event's day 1 claimed, two crafts at the alchemy and the quest they make ready claimed
// (its reward's information first), an experience item fed to a pet (the character, raised to the
// levels the legs ask for, is above the starting pets' level); at the stand-in's noon.
TEST_F(EveryFeature, TheGrowthFeatures)
{
    server->admin().setClock((1770692400LL + 2 * 3600) * 1000, false);
    const FeatureGroup group{"growth",
                             {"shop", "guardian", "equipment-upgrade", "activities", "alchemy", "quest", "pet-upgrade"},
                             {{"shop", 60, 8.0},
                              {"guardian", 60, 8.0},
                              {"equipment-upgrade", 60, 8.0},
                              {"activities", 60, 8.0},
                              {"seven-day-event", 60, 8.0},
                              {"alchemy", 60, 8.0},
                              {"quest-reward", 60, 8.0},
                              {"quest", 60, 8.0},
                              {"pet-upgrade", 60, 8.0}}};
    const std::string log = walk(group, "every_growth");
    const ShotExcuses excuses = {
        {"activities-check-in.png", checkInShotExcuses()},
    };
    expectWalked(group, log, excuses);
}
} // namespace
