#pragma once
// The every-feature walk's runs: one per group of features, each against a stand-in server of its
// own on a fresh account in a real window (splash, boot update, registration, login, creation,
// loading and the lobby), then each feature of the group opened from the lobby, its one action done
// and closed again, one line each in the log; the main state of each compared with its kept
// picture (in this folder), and no asset missing on the way.
#include "../startup/ClientRunFixture.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace everyfeature {

using namespace clientrun;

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
    // The client's own limit for the whole run, with room for the sanitizer build.
    int limitSeconds = 140;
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

    // Runs the group's walk (with `extraEnv` for walks that need a setting of their own); its log.
    std::string walk(const FeatureGroup& group, const std::string& account,
                     const std::vector<std::string>& extraEnv = {})
    {
        std::string list;
        for (const std::string& feature : group.features)
            list += (list.empty() ? "" : ",") + feature;
        std::string log;
        const std::string shots = base + group.name + "/";
        std::vector<std::string> env = {"QARN_SCRIPTED_RUN_ACCOUNT=" + account, "QARN_SCRIPTED_RUN_EVERY_FEATURE=1",
                                        "QARN_SCRIPTED_RUN_FEATURES=" + list,
                                        "QARN_SCRIPTED_RUN_SECONDS=" + std::to_string(group.limitSeconds)};
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        const int status = runClient(shots, &log, env);
        // The run's log beside the kept pictures, for a look at the walk after the fact.
        const std::string kept = qarn::test::binaryDir() + "/walk-shots/";
        fs::create_directories(kept);
        std::error_code ignored;
        fs::copy_file(shots + "client.log", kept + "every-feature-" + group.name + ".log",
                      fs::copy_options::overwrite_existing, ignored);
        EXPECT_EQ(status, 0) << log;
        EXPECT_EQ(readText(shots + "result.txt"), "every-feature\n") << log;
        return log;
    }

    // Each feature's line, in the group's order, each picture against its reference, and every shot
    // of the walk with the legibility check's findings (`excuses` by shot).
    void expectWalked(const FeatureGroup& group, const std::string& log, const ShotExcuses& excuses = {})
    {
        size_t at = 0;
        for (const std::string& feature : group.features) {
            const std::string line = "Every feature: " + feature + " opened, acted, closed in ";
            const size_t found = log.find(line, at);
            ASSERT_NE(found, std::string::npos) << feature << " was not walked to its end:\n" << log;
            double seconds = 0;
            EXPECT_EQ(std::sscanf(log.c_str() + found + line.size(), "%lf", &seconds), 1);
            std::printf("[ feature  ] %s\n", log.substr(found, log.find('\n', found) - found).c_str());
            at = found;
        }
        // The texture memory the walk leaves behind, a figure for the notes.
        const std::string textures = "Every feature: the texture cache holds ";
        const size_t held = log.find(textures, at);
        ASSERT_NE(held, std::string::npos) << "the walk did not report its textures:\n" << log;
        unsigned long long count = 0, bytes = 0;
        ASSERT_EQ(std::sscanf(log.c_str() + held + textures.size(), "%llu textures, %llu bytes", &count, &bytes), 2);
        EXPECT_GT(bytes, 0u);
        std::printf("[ figure   ] %s: the texture cache holds %llu textures, %llu bytes (%.1f MB) after the walk\n",
                    group.name, count, bytes, static_cast<double>(bytes) / (1024.0 * 1024.0));
        for (const char* missing : kMissingAsset)
            EXPECT_EQ(log.find(missing), std::string::npos) << "an asset is missing (\"" << missing << "\"):\n" << log;
        const std::string shots = base + group.name + "/";
        expectWalkShotsLegible(shots, excuses);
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


} // namespace everyfeature
