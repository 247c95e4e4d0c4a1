#pragma once
// The real client program in a scripted run under the offscreen video driver, against a stand-in
// server of its own with a fresh download store and application package per test: the fixture and
// the helpers its tests read the run with.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "AccountStore.h"
#include "ContentStore.h"
#include "GameServer.h"
#include "KeyFile.h"
#include "ReferenceImage.h"
#include "ScriptedRunEnvironment.h"
#include "StandInServer.h"
#include "TestPaths.h"
#include "platform/CCImage.h"

extern char** environ;

namespace clientrun {

namespace fs = std::filesystem;

inline std::string makeTempDir(const std::string& stem)
{
    std::string pattern = (fs::temp_directory_path() / (stem + "-XXXXXX")).string();
    const char* made = ::mkdtemp(pattern.data());
    return made ? std::string(made) + "/" : std::string();
}

inline std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline bool isPng(const std::string& path) { return readText(path).rfind("\x89PNG", 0) == 0; }


// The picture at half size, opaque; an empty vector when it cannot be read.
inline std::vector<unsigned char> halfSize(const std::string& path, int* width, int* height)
{
    cocos2d::Image image;
    if (!image.initWithImageFile(path))
        return {};
    *width = image.getWidth() / 2;
    *height = image.getHeight() / 2;
    return rendertest::halfSize(image, false);
}

// A step of the scripted walk and how closely its picture must match its reference (at half size).
// Most steps hold still between runs and take the usual tolerance; where something moves with the
// wall clock or with the content, the step says so and how much it may differ.
struct WalkStep {
    const char* name;
    int differingPerMille; // pixels off by more than kChannelTolerance, in thousandths
    double meanDiff; // below this, over every colour channel
    // A rectangle (half-size pixels, from the top left) left out of the comparison, or empty.
    int ignoreLeft = 0, ignoreTop = 0, ignoreRight = 0, ignoreBottom = 0;
};

const WalkStep kWalkSteps[] = {
    {"splash", 5, 2.0},
    // The figures line below the title gives the update's size, which follows the content, and the
    // bar under it fills as fast as the download runs before the shot is drawn (on a loaded CI
    // machine, far enough to pass the allowance): both are left out, the rest of the scene is
    // compared. The bar's picture at a set progress is the boot scene's own screenshot test.
    {"boot-download", 5, 2.0, 150, 255, 450, 298},
    {"home", 5, 2.0},
    {"register", 5, 2.0},
    // The rig turns with the wall clock (about 150 pixels of the box around it).
    {"create-character", 5, 2.0},
    // The tip under the bar is drawn at random from the tip table: its box (900 x 58 at full
    // size) is left out. The bar's head moves a little with the wall clock (about 170 pixels).
    {"loading", 5, 2.0, 75, 291, 525, 320},
    // The character's and the follower's rigs and the ambient motion: up to about 1400 pixels
    // over three runs; a missing or misplaced HUD part differs by tens of thousands. The welcome
    // banner's text scrolls with the wall clock, further on a loaded machine (some 2,000 pixels
    // under the sanitizers on two cores): its line is left out.
    {"lobby-hand-over", 12, 2.0, 185, 80, 492, 98},
};

// The picture at full size is kept in the build folder's walk-shots/ (see below).
inline void expectStepMatches(const WalkStep& step, std::vector<unsigned char>& actual, const cocos2d::Image& expected)
{
    const std::string kept = qarn::test::binaryDir() + "/walk-shots/" + step.name + ".png";
    const int w = expected.getWidth();
    const unsigned char* reference = expected.getData();
    for (int y = step.ignoreTop; y < step.ignoreBottom; ++y)
        for (int x = step.ignoreLeft; x < step.ignoreRight; ++x)
            std::copy_n(reference + (static_cast<size_t>(y) * w + x) * 4, 4,
                        actual.begin() + (static_cast<size_t>(y) * w + x) * 4);
    const rendertest::ImageDifference difference = rendertest::compareWithReference(actual.data(), expected);
    EXPECT_LE(difference.differing, static_cast<long>(difference.pixels) * step.differingPerMille / 1000)
        << step.name << ": " << difference.differing << " pixels differ by more than " << rendertest::kChannelTolerance
        << ", see " << kept;
    EXPECT_LT(difference.meanDiff, step.meanDiff)
        << step.name << ": mean difference " << difference.meanDiff << ", see " << kept;
}

// Excuses from the legibility check by shot (its file name), where a screen's layout is meant so.
using ShotExcuses = std::map<std::string, std::vector<rendertest::LegibilityExcuse>>;

// The ball machine's dialog lays two of its texts wider than the plates under them.
inline std::vector<rendertest::LegibilityExcuse> ballMachineShotExcuses()
{
    using K = rendertest::LegibilityKind;
    return {{"LobbyScene/BallMachineFeatureDialog/ball-machine-dialog-root/Label", K::OutsidePanel,
             "the rank order line is drawn at size 26 over a plate fitted to 520 x 64"},
            {"LobbyScene/BallMachineFeatureDialog/ball-machine-dialog-root/ball-machine-premium/Label", K::OutsidePanel,
             "the premium machine's free-draw timer sits at (-75, -84) at size 23"}};
}

// Texts the design itself dims, or colours against the ground its other texts need, in the walks'
// shots of the fates, the check-in and the clan's home.
inline std::vector<rendertest::LegibilityExcuse> fateShotExcuses()
{
    return {{"LobbyScene/pet-dialog-host/pet-dialog/pet-fate-dialog/pet-fate-dialog-content/Menu#1/"
             "pet-fate-activation-action/Label",
             rendertest::LegibilityKind::LowContrast, "an active fate's button is faded to opacity 115, its caption with it"}};
}
inline std::vector<rendertest::LegibilityExcuse> checkInShotExcuses()
{
    return {{"check-in-today-claimed-caption", rendertest::LegibilityKind::LowContrast,
             "a disabled button is dimmed to colour (155, 155, 155) at opacity 135"}};
}
inline std::vector<rendertest::LegibilityExcuse> clanShotExcuses()
{
    return {{"clan-member-status", rendertest::LegibilityKind::LowContrast,
             "the design's teal status on the light row its dark-brown name and role need"}};
}

// Every shot the walk wrote into `shots` read with the legibility findings written beside it: a
// failure for each finding of a failing kind that its shot's excuses do not cover.
inline void expectWalkShotsLegible(const std::string& shots, const ShotExcuses& excuses = {})
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(shots))
        if (entry.path().extension() == ".png")
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_FALSE(names.empty()) << "no shots in " << shots;
    for (const std::string& name : names) {
        const auto excused = excuses.find(name);
        EXPECT_TRUE(rendertest::walkShotLegible(shots + name, excused == excuses.end()
                                                                  ? std::vector<rendertest::LegibilityExcuse>()
                                                                  : excused->second));
    }
    for (const auto& entry : excuses)
        EXPECT_NE(std::find(names.begin(), names.end(), entry.first), names.end())
            << "excuses for " << entry.first << ", a shot the walk did not write";
}

class ClientBinary : public ::testing::Test {
protected:
    void SetUp() override
    {
        base = makeTempDir("qarn-client-run");
        const std::string build = qarn::test::binaryDir();
        qarn::tools::KeyFile keys;
        std::string error;
        qarn::tools::ManifestSpec manifest;
        store = base + "store";
        ASSERT_TRUE(qarn::tools::KeyFile::load(qarn::test::keyFilePath(), &keys, &error)) << error;
        ASSERT_TRUE(qarn::tools::buildDownloadStore(build + "/content", store, keys,
                                                    qarn::tools::DownloadStoreOptions(), &manifest, &error))
            << error;
        qarn::test::StandInServer::Options options;
        options.contentDir = store;
        server = std::make_unique<qarn::test::StandInServer>(options);
        ASSERT_TRUE(server->start());

        // The application package, as the run command assembles it.
        package = base + "package/";
        fs::create_directories(package + "assets");
        fs::create_directories(package + "security");
        qarn::test::linkPackageFonts(package + "fonts");
        fs::copy_file(qarn::test::StandInServer::caPath(), package + "security/cacert-20260925.pem");
        std::ofstream(base + "network_config.json") << R"({"serverBaseUrl": ")" << server->baseUrl() << R"("})";
        shipped.shippedOnly = true;
        shipped.fromStore = store;
        shipped.extraEntries = {
            {"network_config.json", base + "network_config.json"},
            {"config/load_txt.txt", qarn::test::sourceDir() + "/content/config/load_txt.txt"},
            {"config/player_malename.txt", qarn::test::sourceDir() + "/content/config/player_malename.txt"},
            {"config/player_femalename.txt", qarn::test::sourceDir() + "/content/config/player_femalename.txt"},
            {"config/illustration_template.txt",
             qarn::test::sourceDir() + "/content/config/illustration_template.txt"}};
        ASSERT_TRUE(buildPackage(&error)) << error;
    }

    bool buildPackage(std::string* error)
    {
        qarn::tools::KeyFile keys;
        qarn::tools::ManifestSpec manifest;
        return qarn::tools::KeyFile::load(qarn::test::keyFilePath(), &keys, error) &&
            qarn::tools::buildBootstrapStore(qarn::test::binaryDir() + "/content", package + "assets/core.dat", keys,
                                             shipped, &manifest, error);
    }

    void TearDown() override
    {
        server.reset();
        std::error_code ignored;
        fs::remove_all(base, ignored);
    }

    // Runs the program to its end with its output in `log`; its exit status.
    int runClient(const std::string& shots, std::string* log, const std::vector<std::string>& extraEnv = {})
    {
        fs::create_directories(shots);
        const std::string logPath = shots + "client.log";
        std::vector<std::string> env = qarn::test::scriptedRunEnvironment(shots, base + "xdg");
        const bool ownLimit = std::any_of(extraEnv.begin(), extraEnv.end(), [](const std::string& entry) {
            return entry.rfind("QARN_SCRIPTED_RUN_SECONDS=", 0) == 0;
        });
        if (!ownLimit)
            env.push_back("QARN_SCRIPTED_RUN_SECONDS=120");
        // The walk asks the stand-in's admin endpoint for what its legs need.
        env.push_back("QARN_SCRIPTED_RUN_ADMIN_TOKEN_FILE=" + server->server().adminTokenPath());
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        if (!std::getenv("SDL_VIDEODRIVER"))
            env.push_back("SDL_VIDEODRIVER=offscreen");
        std::vector<char*> envp;
        for (auto& entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string program = qarn::test::binaryDir() + "/client/qarn";
        std::string flag = "--resources";
        std::vector<char*> argv = {program.data(), flag.data(), package.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            return -1;
        int status = 0;
        waitpid(pid, &status, 0);
        *log = readText(logPath);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // One integer the stand-in holds for the walk's account (?1 in `sql`, then `more`), or -1.
    template <typename... More>
    int64_t accountInteger(const std::string& user, qarn::server::db::Sql sql, More... more)
    {
        const auto account = server->server().accounts().credentials(user);
        EXPECT_TRUE(account.has_value()) << user;
        int64_t value = -1;
        if (account)
            server->server().database().read([&](qarn::server::db::Transaction& tx) {
                value = tx.integer(sql, account->accountId, more...).value_or(-1);
                return 0;
            });
        return value;
    }

    // Keeps a walk's picture in the build tree; the rigs move with the wall clock, so it was looked
    // at by eye and is not compared.
    static void keepShot(const std::string& shots, const std::string& name)
    {
        const std::string kept = qarn::test::binaryDir() + "/walk-shots/";
        fs::create_directories(kept);
        std::error_code ignored;
        fs::copy_file(shots + name, kept + name, fs::copy_options::overwrite_existing, ignored);
    }

    std::string base, store, package;
    qarn::tools::BootstrapStoreOptions shipped;
    std::unique_ptr<qarn::test::StandInServer> server;
};

} // namespace clientrun
