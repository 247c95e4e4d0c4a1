// The client program's every-feature walk, one run per group of features, each against a stand-in
// server of its own on a fresh account in a real window: splash, boot update, registration, login,
// creation, loading and the lobby, then each feature of the group opened from the lobby, its one
// action done and closed again, one line each in the log; the main state of each compared with its
// kept picture, and no asset missing on the way.
#include "../startup/ClientRunFixture.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

using namespace clientrun;

namespace {

// The picture of a feature's main state and how closely it must match its reference (at half
// size): the rigs and effects move with the wall clock, so each takes a looser tolerance than a
// still dialog would; a dialog missing or misplaced differs by far more.
struct FeatureShot {
    const char* name;
    int differingPerMille;
    double meanDiff;
};

struct FeatureGroup {
    const char* name;
    std::vector<std::string> features;
    std::vector<FeatureShot> shots;
};

// Lines of the log that say an asset or a packaged file could not be found or read (the asset
// manager's own probing of the shipped store before the downloaded one is not one of them).
const char* const kMissingAsset[] = {"unavailable (", "unavailable:", "not present in the active manifest",
                                     "resource is missing", "could not load", "Could not load"};

class EveryFeature : public ClientBinary {
protected:
    // The way in, splash to home, as the start-up walk's references show it (the later steps carry
    // the account's own name and level).
    void expectFrontMatches(const FeatureGroup& group)
    {
        const std::string shots = base + group.name + "/";
        for (const WalkStep& step : kWalkSteps) {
            const std::string name = step.name;
            if (name != "splash" && name != "boot-download" && name != "home")
                continue;
            int width = 0, height = 0;
            std::vector<unsigned char> actual = halfSize(shots + name + ".png", &width, &height);
            ASSERT_FALSE(actual.empty()) << name;
            cocos2d::Image expected;
            ASSERT_TRUE(expected.initWithImageFile(qarn::test::sourceDir() + "/tests/e2e/startup/walk-" + name +
                                                   "-reference.png"));
            expectStepMatches(step, actual, expected);
        }
    }

    // The package as the run command assembles it: the configuration files the walks' features read.
    void SetUp() override
    {
        ClientBinary::SetUp();
        for (const char* file : {"pets_talk.txt", "vip.txt", "pet_effects_default.json", "pet_skill_ani_effect.json",
                                 "pet_battle_size_config.json", "lobby-monuments.json", "map-portals.json"})
            shipped.extraEntries.push_back(
                {std::string("config/") + file, qarn::test::sourceDir() + "/content/config/" + file});
        std::string error;
        ASSERT_TRUE(buildPackage(&error)) << error;
    }

    // Runs the group's walk; its log.
    std::string walk(const FeatureGroup& group, const std::string& account)
    {
        std::string list;
        for (const std::string& feature : group.features)
            list += (list.empty() ? "" : ",") + feature;
        std::string log;
        const std::string shots = base + group.name + "/";
        const int status = runClient(shots, &log,
                                     {"QARN_SCRIPTED_RUN_ACCOUNT=" + account, "QARN_SCRIPTED_RUN_EVERY_FEATURE=1",
                                      "QARN_SCRIPTED_RUN_FEATURES=" + list, "QARN_SCRIPTED_RUN_SECONDS=140"});
        EXPECT_EQ(status, 0) << log;
        EXPECT_EQ(readText(shots + "result.txt"), "every-feature\n") << log;
        return log;
    }

    // Each feature's line, in the group's order, and each picture against its reference.
    void expectWalked(const FeatureGroup& group, const std::string& log)
    {
        size_t at = 0;
        for (const std::string& feature : group.features) {
            const std::string line = "Every feature: " + feature + " opened, acted, closed in ";
            const size_t found = log.find(line, at);
            ASSERT_NE(found, std::string::npos) << feature << " was not walked to its end:\n" << log;
            double seconds = 0;
            EXPECT_EQ(std::sscanf(log.c_str() + found + line.size(), "%lf", &seconds), 1);
            at = found;
        }
        for (const char* missing : kMissingAsset)
            EXPECT_EQ(log.find(missing), std::string::npos) << "an asset is missing (\"" << missing << "\"):\n" << log;
        const std::string shots = base + group.name + "/";
        for (const FeatureShot& shot : group.shots) {
            const std::string path = shots + shot.name + ".png";
            ASSERT_TRUE(isPng(path)) << shot.name;
            keepShot(shots, std::string(shot.name) + ".png");
            const std::string reference =
                qarn::test::sourceDir() + "/tests/e2e/every-feature/" + shot.name + "-reference.png";
            int width = 0, height = 0;
            std::vector<unsigned char> actual = halfSize(path, &width, &height);
            ASSERT_FALSE(actual.empty()) << shot.name;
            if (rendertest::writeReferenceRequested()) {
                cocos2d::Image image;
                ASSERT_TRUE(image.initWithRawData(actual.data(), static_cast<ssize_t>(actual.size()), width, height, 8));
                ASSERT_TRUE(image.saveToFile(reference, false));
                continue;
            }
            cocos2d::Image expected;
            ASSERT_TRUE(expected.initWithImageFile(reference)) << reference;
            ASSERT_EQ(width, expected.getWidth()) << shot.name;
            ASSERT_EQ(height, expected.getHeight()) << shot.name;
            const rendertest::ImageDifference difference = rendertest::compareWithReference(actual.data(), expected);
            EXPECT_LE(difference.differing, static_cast<long>(difference.pixels) * shot.differingPerMille / 1000)
                << shot.name << ": " << difference.differing << " pixels differ, see walk-shots/" << shot.name;
            EXPECT_LT(difference.meanDiff, shot.meanDiff) << shot.name << ", see walk-shots/" << shot.name;
        }
    }
};

// The pets: the handbook and a card's preview, a draw from the ball machine, a pet placed in the
// formation and one summoned from fragments, storage bought on the pet screen.
TEST_F(EveryFeature, ThePetsFeatures)
{
    const FeatureGroup group{"pets",
                             {"pet-handbook", "ball-machine", "pet-formation", "pet-screen"},
                             {{"pet-handbook-preview", 60, 8.0},
                              {"ball-machine", 60, 8.0},
                              {"pet-formation", 60, 8.0},
                              {"pet-screen", 60, 8.0}}};
    const std::string log = walk(group, "every_pets");
    expectWalked(group, log);
    expectFrontMatches(group);
}

// Growth: an item bought in the shop (and VIP from the profile), the guardian upgraded once, the
// sword upgraded from the bag, lunch claimed and the day checked in among the activities, the
// seven-day event's day 1 claimed; at the stand-in's noon, the character at the guardian's level.
TEST_F(EveryFeature, TheGrowthFeatures)
{
    server->admin().setClock((1770692400LL + 2 * 3600) * 1000, false);
    const FeatureGroup group{"growth",
                             {"shop", "guardian", "equipment-upgrade", "activities"},
                             {{"shop", 60, 8.0},
                              {"guardian", 60, 8.0},
                              {"equipment-upgrade", 60, 8.0},
                              {"activities", 60, 8.0},
                              {"seven-day-event", 60, 8.0}}};
    std::string log;
    {
        RaisedRows raised(*server, 13);
        log = walk(group, "every_growth");
    }
    expectWalked(group, log);
}

// Making things: two pets hatched in the duck incubator, a talisman enhanced from the bag, two
// pieces forged, a wallet package exchanged for diamonds; at the forge's level, with the bench
// pets, the talisman and the forge's materials given, the wallet credited by the operator.
TEST_F(EveryFeature, TheWorkshopFeatures)
{
    const FeatureGroup group{"workshop",
                             {"duck-incubator", "treasure", "equipment-forge", "wallet"},
                             // The reward popup is caught turning in with the wall clock.
                             {{"duck-incubator", 160, 14.0},
                              {"treasure-enhance", 60, 8.0},
                              {"forge", 60, 8.0},
                              {"wallet", 60, 8.0}}};
    const std::string account = "every_workshop";
    std::atomic<bool> stop{false};
    std::thread operatorDesk([&] {
        while (!stop) {
            if (const auto found = server->server().accounts().credentials(account)) {
                EXPECT_FALSE(server->admin().creditWallet(found->accountId, 50000).empty());
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    std::string log;
    {
        RaisedRows raised(*server, 23);
        HeldRows given(*server, [](qarn::server::db::Transaction& tx) {
            tx.exec("INSERT INTO pets (character_id, template_id, created_at) SELECT id, 11102, 424242 FROM characters"
                    " WHERE NOT EXISTS (SELECT 1 FROM pets WHERE character_id = characters.id AND created_at = 424242)");
            tx.exec("INSERT INTO pets (character_id, template_id, created_at) SELECT id, 11201, 424243 FROM characters"
                    " WHERE NOT EXISTS (SELECT 1 FROM pets WHERE character_id = characters.id AND created_at = 424243)");
            tx.exec("INSERT INTO items (character_id, template_id, quantity, level, created_at)"
                    " SELECT c.id, 2705, 1, 1, 0 FROM characters c WHERE NOT EXISTS"
                    " (SELECT 1 FROM items i WHERE i.character_id = c.id AND i.template_id = 2705)");
            tx.exec("INSERT INTO items (character_id, template_id, quantity, level, created_at)"
                    " SELECT c.id, t.id, 5, 1, 0 FROM characters c, (SELECT 1070 AS id UNION SELECT 1071) t"
                    " WHERE c.level >= 23 AND NOT EXISTS"
                    " (SELECT 1 FROM items i WHERE i.character_id = c.id AND i.template_id = t.id)");
        });
        log = walk(group, account);
    }
    stop = true;
    operatorDesk.join();
    expectWalked(group, log);
}

// Where players meet and compete: the leaderboard's pet board and a row's card, a clan applied to
// and its technology, a treasure composed in the hunt and the trial tower; at the tower's level,
// with the rest of the 3708 set given (once: no more after it is composed).
TEST_F(EveryFeature, ThePlayersFeatures)
{
    const FeatureGroup group{"players",
                             {"leaderboard", "clan", "challenges"},
                             {{"leaderboard-pet", 60, 8.0}, {"clan", 60, 8.0}, {"trial-tower", 60, 8.0}}};
    std::string log;
    {
        HeldRows held(*server, [](qarn::server::db::Transaction& tx) {
            tx.exec("UPDATE characters SET level = 18 WHERE level < 18");
            for (int fragment : {370802, 370803})
                tx.exec("INSERT INTO items (character_id, template_id, quantity, created_at) SELECT c.id, ?1, 1, 0"
                        " FROM characters c WHERE NOT EXISTS (SELECT 1 FROM items i WHERE i.character_id = c.id"
                        " AND i.template_id = ?1) AND NOT EXISTS (SELECT 1 FROM treasure_sets_opened o"
                        " WHERE o.character_id = c.id AND o.treasure_id = 3708)",
                        fragment);
        });
        log = walk(group, "every_players");
    }
    expectWalked(group, log);
}

} // namespace
