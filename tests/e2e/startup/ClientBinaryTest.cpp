// The real client program, in a scripted run under the offscreen video driver, against the
// stand-in server: the first start downloads the update and reaches the boot scene's hand-over,
// the second finds nothing new; each quits cleanly on its own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "AccountStore.h"
#include "ContentStore.h"
#include "GameServer.h"
#include "KeyFile.h"
#include "ReferenceImage.h"
#include "StandInServer.h"
#include "TestPaths.h"
#include "platform/CCImage.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string makeTempDir(const std::string& stem)
{
    std::string pattern = (fs::temp_directory_path() / (stem + "-XXXXXX")).string();
    const char* made = ::mkdtemp(pattern.data());
    return made ? std::string(made) + "/" : std::string();
}

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool isPng(const std::string& path) { return readText(path).rfind("\x89PNG", 0) == 0; }


// The picture at half size, opaque; an empty vector when it cannot be read.
std::vector<unsigned char> halfSize(const std::string& path, int* width, int* height)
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
    // The figures line below the title gives the update's size, which follows the content; it is
    // left out, the bar under it and the rest of the scene are compared.
    {"boot-download", 5, 2.0, 150, 255, 450, 280},
    {"home", 5, 2.0},
    {"register", 5, 2.0},
    // The rig turns with the wall clock (about 150 pixels of the box around it).
    {"create-character", 5, 2.0},
    // The tip under the bar is drawn at random from the tip table: its box (900 x 58 at full
    // size) is left out. The bar's head moves a little with the wall clock (about 170 pixels).
    {"loading", 5, 2.0, 75, 291, 525, 320},
    // The character's and the follower's rigs and the ambient motion: up to about 1400 pixels
    // over three runs; a missing or misplaced HUD part differs by tens of thousands.
    {"lobby-hand-over", 12, 2.0},
};

// The picture at full size is kept in the build folder's walk-shots/ (see below).
void expectStepMatches(const WalkStep& step, std::vector<unsigned char>& actual, const cocos2d::Image& expected)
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
            {"config/player_femalename.txt", qarn::test::sourceDir() + "/content/config/player_femalename.txt"}};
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
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (entry.rfind("QARN_SCRIPTED_RUN", 0) != 0 && entry.rfind("XDG_DATA_HOME=", 0) != 0)
                env.push_back(entry);
        }
        env.push_back("QARN_SCRIPTED_RUN=" + shots);
        const bool ownLimit = std::any_of(extraEnv.begin(), extraEnv.end(), [](const std::string& entry) {
            return entry.rfind("QARN_SCRIPTED_RUN_SECONDS=", 0) == 0;
        });
        if (!ownLimit)
            env.push_back("QARN_SCRIPTED_RUN_SECONDS=120");
        env.push_back("XDG_DATA_HOME=" + base + "xdg");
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

    // While alive, applies `hold` to the stand-in's rows every 50 ms, so that a character the running
    // client creates gets what the test gives it.
    class HeldRows {
    public:
        HeldRows(qarn::test::StandInServer& server, std::function<void(qarn::server::db::Transaction&)> hold)
            : _thread([this, &server, hold = std::move(hold)] {
                while (_running) {
                    server.server().database().write([&](qarn::server::db::Transaction& tx) {
                        hold(tx);
                        return 0;
                    });
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
            })
        {
        }
        ~HeldRows()
        {
            _running = false;
            _thread.join();
        }

    private:
        std::atomic<bool> _running{true};
        std::thread _thread;
    };

    // Every character below `level` raised to it (and its pets below `petLevel`).
    class RaisedRows : public HeldRows {
    public:
        RaisedRows(qarn::test::StandInServer& server, int level, int petLevel = 0)
            : HeldRows(server, [level, petLevel](qarn::server::db::Transaction& tx) {
                tx.exec("UPDATE characters SET level = ?1 WHERE level < ?1", level);
                if (petLevel > 0)
                    tx.exec("UPDATE pets SET level = ?1 WHERE level < ?1", petLevel);
            })
        {
        }
    };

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

} // namespace

TEST_F(ClientBinary, AFirstStartDownloadsTheUpdateAndASecondFindsNothingNewBothQuitAtTheHandOver)
{
    std::string log;
    const std::string first = base + "first/";
    ASSERT_EQ(runClient(first, &log), 0) << log;
    EXPECT_EQ(readText(first + "result.txt"), "hand-over\n");
    EXPECT_NE(log.find("Asset data root: "), std::string::npos) << log;
    EXPECT_NE(log.find("Boot hand-over reached"), std::string::npos) << log;
    for (const char* shot : {"splash.png", "boot-download.png", "hand-over.png"})
        EXPECT_TRUE(isPng(first + shot)) << shot;
    EXPECT_EQ(log.find("Asset storage initialization failed"), std::string::npos) << log;

    const std::string second = base + "second/";
    ASSERT_EQ(runClient(second, &log), 0) << log;
    EXPECT_EQ(readText(second + "result.txt"), "hand-over\n");
    EXPECT_FALSE(fs::exists(second + "boot-download.png")) << "the update was kept: nothing to download";
}

// One start to the boot scene's hand-over and a quit, short enough for the sanitizer build (see
// CMakeLists.txt): the exit teardown and every static's destruction leave no report behind.
TEST_F(ClientBinary, StartsAndQuitsWithNoSanitizerReport)
{
    std::string log;
    const std::string shots = base + "start-quit/";
    ASSERT_EQ(runClient(shots, &log), 0) << log;
    EXPECT_EQ(readText(shots + "result.txt"), "hand-over\n");
    for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
        EXPECT_EQ(log.find(report), std::string::npos) << log;
}

// The whole way in: splash, boot with the update, home, registration, login, character creation,
// loading, and the hand-over to the lobby, a picture at each step.
TEST_F(ClientBinary, AScriptedWalkRegistersCreatesACharacterAndReachesTheLobbyHandOver)
{
    std::string log;
    const std::string shots = base + "walk/";
    ASSERT_EQ(runClient(shots, &log, {"QARN_SCRIPTED_RUN_ACCOUNT=walker_01"}), 0) << log;
    EXPECT_EQ(readText(shots + "result.txt"), "lobby-hand-over\n");
    // Each step's picture was looked at by eye and is kept at half size, and each is compared with
    // its reference: a layout fault in any step fails here.
    const bool write = rendertest::writeReferenceRequested();
    for (const WalkStep& step : kWalkSteps) {
        int w = 0, h = 0;
        auto actual = halfSize(shots + step.name + ".png", &w, &h);
        ASSERT_FALSE(actual.empty()) << step.name;
        const std::string reference =
            qarn::test::sourceDir() + "/tests/e2e/startup/walk-" + step.name + "-reference.png";
        if (write) {
            cocos2d::Image image;
            ASSERT_TRUE(image.initWithRawData(actual.data(), static_cast<ssize_t>(actual.size()), w, h, 8));
            ASSERT_TRUE(image.saveToFile(reference, false));
            continue;
        }
        cocos2d::Image expected;
        ASSERT_TRUE(expected.initWithImageFile(reference)) << "no reference at " << reference;
        ASSERT_EQ(expected.getWidth(), w) << step.name;
        ASSERT_EQ(expected.getHeight(), h) << step.name;
        expectStepMatches(step, actual, expected);
    }
    // The pictures stay in the build folder to be looked at.
    const std::string kept = qarn::test::binaryDir() + "/walk-shots/";
    fs::create_directories(kept);
    for (const char* shot : {"splash.png", "boot-download.png", "home.png", "register.png", "create-character.png",
                             "loading.png", "lobby-hand-over.png"}) {
        EXPECT_TRUE(isPng(shots + shot)) << shot;
        std::error_code ignored;
        fs::copy_file(shots + shot, kept + shot, fs::copy_options::overwrite_existing, ignored);
    }
    EXPECT_NE(log.find("Select character name config loaded: male=8, female=8"), std::string::npos) << log;
    // The character the walk created is the server's.
    const auto accountId = server->server().accounts().credentials("walker_01");
    ASSERT_TRUE(accountId.has_value());
    const auto character = server->server().accounts().characterJson(accountId->accountId);
    ASSERT_TRUE(character.has_value());
    EXPECT_NE(character->find("\"female\""), std::string::npos);
}

// On into the lobby: a tap on the walk path through the window, and the character walks there.
TEST_F(ClientBinary, AScriptedWalkInTheLobbyWalksTheCharacterToTheTappedPoint)
{
    std::string log;
    const std::string shots = base + "lobby-walk/";
    ASSERT_EQ(runClient(shots, &log, {"QARN_SCRIPTED_RUN_ACCOUNT=walker_02", "QARN_SCRIPTED_RUN_LOBBY_WALK=1"}), 0)
        << log;
    EXPECT_EQ(readText(shots + "result.txt"), "lobby-walk\n");
    const size_t tapped = log.find("Scripted run tapped the lobby at");
    const size_t walked = log.find("Scripted run walked in the lobby to");
    ASSERT_NE(tapped, std::string::npos) << log;
    ASSERT_NE(walked, std::string::npos) << log;
    EXPECT_LT(tapped, walked);
    // The character stands where the tap asked it to, not at the start of the path.
    float from = -1, to = -1, at = -1;
    ASSERT_EQ(std::sscanf(log.c_str() + log.find("walking from", tapped), "walking from %f to %f", &from, &to), 2);
    ASSERT_EQ(std::sscanf(log.c_str() + walked, "Scripted run walked in the lobby to %f", &at), 1);
    EXPECT_GT(to, from + 0.05f);
    EXPECT_NEAR(at, to, 1e-3);
    // Then the stamina pill's prompt buys a refill with diamonds at the stand-in.
    const size_t bought = log.find("Scripted run bought stamina with diamonds:");
    ASSERT_NE(bought, std::string::npos) << log;
    EXPECT_LT(walked, bought);
    long long diamondsBefore = 0, diamondsAfter = 0;
    int staminaBefore = 0, staminaAfter = 0;
    ASSERT_EQ(std::sscanf(log.c_str() + bought,
                          "Scripted run bought stamina with diamonds: diamonds %lld -> %lld, stamina %d -> %d",
                          &diamondsBefore, &diamondsAfter, &staminaBefore, &staminaAfter),
              4);
    EXPECT_EQ(diamondsAfter, diamondsBefore - 100);
    EXPECT_GT(staminaAfter, staminaBefore);
    EXPECT_NE(log.find("Đã mua hôm nay: 1/5", bought), std::string::npos) << log;
    // Then the bag from the HUD: a stamina potion used, its toast shown and one potion less.
    const size_t used = log.find("Scripted run used a stamina potion from the bag:");
    ASSERT_NE(used, std::string::npos) << log;
    EXPECT_LT(bought, used);
    int potionsBefore = 0, potionsAfter = 0;
    ASSERT_EQ(std::sscanf(log.c_str() + used, "Scripted run used a stamina potion from the bag: potions %d -> %d",
                          &potionsBefore, &potionsAfter),
              2);
    EXPECT_EQ(potionsAfter, potionsBefore - 1);
    EXPECT_NE(log.find("Nhận thể lực x30", used), std::string::npos) << log;
    EXPECT_EQ(log.find("Inventory asset unavailable"), std::string::npos) << log;
    // Then the worn sword enchanted from the bag with the starting fragments: its star value raised.
    const size_t enchanted = log.find("Scripted run enchanted ");
    ASSERT_NE(enchanted, std::string::npos) << log;
    EXPECT_LT(used, enchanted);
    int starBefore = -1, starAfter = -1;
    const size_t star = log.find(": star ", enchanted);
    ASSERT_NE(star, std::string::npos) << log;
    ASSERT_EQ(std::sscanf(log.c_str() + star, ": star %d -> %d", &starBefore, &starAfter), 2);
    EXPECT_EQ(starAfter, starBefore + 1);
    EXPECT_NE(log.find("Phụ ma thành công!", enchanted), std::string::npos) << log;
    EXPECT_EQ(log.find("Equipment enchant asset unavailable"), std::string::npos) << log;
    EXPECT_EQ(log.find("Lobby map requires both"), std::string::npos) << log;
    EXPECT_EQ(log.find("lobby-map asset missing or invalid"), std::string::npos) << log;
    // The picture was looked at by eye and is kept at half size; the rigs move with the wall clock.
    int w = 0, h = 0;
    const auto actual = halfSize(shots + "lobby.png", &w, &h);
    ASSERT_FALSE(actual.empty());
    if (rendertest::writeReferenceRequested()) {
        cocos2d::Image image;
        ASSERT_TRUE(image.initWithRawData(actual.data(), static_cast<ssize_t>(actual.size()), w, h, 8));
        ASSERT_TRUE(image.saveToFile(qarn::test::sourceDir() + "/tests/e2e/startup/walk-lobby-reference.png", false));
    }
    const std::string kept = qarn::test::binaryDir() + "/walk-shots/";
    fs::create_directories(kept);
    std::error_code ignored;
    fs::copy_file(shots + "lobby.png", kept + "lobby.png", fs::copy_options::overwrite_existing, ignored);
    fs::copy_file(shots + "stamina.png", kept + "stamina.png", fs::copy_options::overwrite_existing, ignored);
    fs::copy_file(shots + "inventory.png", kept + "inventory.png", fs::copy_options::overwrite_existing, ignored);
    fs::copy_file(shots + "enchant.png", kept + "enchant.png", fs::copy_options::overwrite_existing, ignored);
}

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
}

// At the stand-in's noon (players' time, its clock running on from there) the activities hub
// opens from the lobby and lunch is claimed on its gifts tab: the toast, the claimed stamp and
// 50 more stamina; then today is checked in on its check-in tab.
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
    for (const std::string step : {"activities.png", "activities-check-in.png"}) {
        EXPECT_TRUE(isPng(shots + step)) << step;
        keepShot(shots, step);
    }
}

// From the lobby into the leaderboard: the stand-in's boards replace the built-in ones, the pet tab
// is tapped through the window, then the first row's pet card opens.
TEST_F(ClientBinary, AScriptedWalkOpensTheLeaderboardsPetBoardsAndARowsPetCard)
{
    std::string log;
    const std::string shots = base + "leaderboard/";
    ASSERT_EQ(runClient(shots, &log, {"QARN_SCRIPTED_RUN_ACCOUNT=walker_04", "QARN_SCRIPTED_RUN_LEADERBOARD=1"}), 0)
        << log;
    EXPECT_EQ(readText(shots + "result.txt"), "leaderboard\n");
    const size_t opened = log.find("Scripted run opened the leaderboard");
    const size_t boards = log.find("Scripted run shows the pet boards: ");
    const size_t card = log.find("Scripted run opened the pet card of ");
    for (size_t at : {opened, boards, card})
        ASSERT_NE(at, std::string::npos) << log;
    EXPECT_LT(opened, boards);
    EXPECT_LT(boards, card);
    // The first row is a stand-in character's pet, not one of the built-in sample players'.
    const std::string line = log.substr(boards, log.find('\n', boards) - boards);
    const size_t ownerAt = line.rfind("(character ");
    ASSERT_NE(ownerAt, std::string::npos) << line;
    long long owner = 0;
    ASSERT_EQ(std::sscanf(line.c_str() + ownerAt, "(character %lld)", &owner), 1) << line;
    EXPECT_GT(owner, 0) << line;
    for (const std::string step : {"leaderboard.png", "leaderboard-pet.png"}) {
        EXPECT_TRUE(isPng(shots + step)) << step;
        keepShot(shots, step);
    }
}

// From the lobby: the stage dialog of the first stage, which the stand-in holds cleared with three
// stars, swept once with the stand-in's rewards in the grid; then a stage battle started at the
// stand-in: the loading scene, the replay, the result dialog confirmed through the window, the
// battle settled and finished at the server, and the way back to the lobby.
TEST_F(ClientBinary, AScriptedAdventureBattleGoesFromTheLobbyThroughTheResultBackToTheLobby)
{
    std::string log;
    const std::string shots = base + "battle/";
    int status = -1;
    {
        HeldRows cleared(*server, [](qarn::server::db::Transaction& tx) {
            tx.exec("INSERT OR IGNORE INTO adventure_clears (character_id, stage_mode_id, stage_id, map_id,"
                    " best_stars, clears, first_cleared_at) SELECT id, 101011, 10101, 101, 3, 1, 0 FROM characters");
        });
        status = runClient(shots, &log,
                           {"QARN_SCRIPTED_RUN_ACCOUNT=walker_03", "QARN_SCRIPTED_RUN_ADVENTURE_BATTLE=1",
                            "QARN_SCRIPTED_RUN_SECONDS=400"});
    }
    ASSERT_EQ(status, 0) << log;
    EXPECT_EQ(readText(shots + "result.txt"), "adventure-battle\n");
    // The grid shows what one sweep of the mode grants in the data set.
    EXPECT_NE(log.find("Scripted run opened the stage dialog of 10101: Ải 1-1, 10 attempts"), std::string::npos) << log;
    EXPECT_NE(log.find("Scripted run swept stage 10101 once, the grid shows: Coin 300 CharExp 40\n"), std::string::npos)
        << log;
    EXPECT_LT(log.find("Scripted run swept stage 10101 once"), log.find("Scripted run started the adventure battle"));
    EXPECT_EQ(accountInteger("walker_03",
                             "SELECT SUM(a.used) FROM adventure_attempts a JOIN characters c ON"
                             " c.id = a.character_id WHERE c.account_id = ?1 AND a.stage_id = 10101"),
              2)
        << "the sweep's run and the battle's";
    const size_t started = log.find("Scripted run started the adventure battle");
    const size_t speed = log.find("Scripted run plays the battle at speed index");
    const size_t opened = log.find("Scripted run opened the slice game");
    const size_t cut = log.find("Scripted run cut ");
    const size_t resolved = log.find("battle special resolve success");
    const size_t confirmed = log.find("Scripted run confirmed the battle result");
    const size_t back = log.find("Scripted run is back in the lobby after the battle");
    for (size_t at : {started, speed, opened, cut, resolved, confirmed, back})
        ASSERT_NE(at, std::string::npos) << log;
    EXPECT_LT(started, speed);
    EXPECT_LT(speed, opened);
    EXPECT_LT(opened, cut);
    EXPECT_LT(cut, resolved);
    EXPECT_LT(resolved, confirmed);
    EXPECT_LT(confirmed, back);
    EXPECT_EQ(log.find("battle special resolve failed"), std::string::npos) << log;
    int cutStars = -1;
    ASSERT_EQ(std::sscanf(log.c_str() + cut, "Scripted run cut %d stars", &cutStars), 1);
    EXPECT_GT(cutStars, 0) << "the strokes through the window cut nothing";
    EXPECT_NE(log.find("battle finish success", confirmed), std::string::npos) << log;
    // The server holds the battle as settled (when won) and finished.
    const auto account = server->server().accounts().credentials("walker_03");
    ASSERT_TRUE(account.has_value());
    int victory = -1;
    ASSERT_EQ(std::sscanf(log.c_str() + confirmed, "Scripted run confirmed the battle result: victory=%d", &victory),
              1);
    int64_t settled = -1, finished = -1;
    std::string stars;
    server->server().database().write([&](qarn::server::db::Transaction& tx) {
        const int64_t character =
            tx.integer("SELECT id FROM characters WHERE account_id = ?1", account->accountId).value_or(-1);
        settled = tx.integer("SELECT settled FROM battle_rooms WHERE character_id = ?1", character).value_or(-1);
        finished = tx.integer("SELECT finished FROM battle_rooms WHERE character_id = ?1", character).value_or(-1);
        stars = tx.text("SELECT stars FROM battle_rooms WHERE character_id = ?1", character).value_or("");
        return 0;
    });
    EXPECT_EQ(finished, 1);
    // The room took the stars the strokes cut for the special's turn.
    EXPECT_NE(stars.find(":" + std::to_string(cutStars)), std::string::npos) << stars;
    if (victory == 1) {
        EXPECT_EQ(settled, 1);
    }
    // The pictures were looked at by eye and are kept at half size; the rigs and the result's glow
    // move with the wall clock, so they are only kept.
    const std::string kept = qarn::test::binaryDir() + "/walk-shots/";
    fs::create_directories(kept);
    for (const char* step : {"adventure-sweep", "minigame", "result", "battle-lobby"}) {
        int w = 0, h = 0;
        const auto actual = halfSize(shots + step + ".png", &w, &h);
        ASSERT_FALSE(actual.empty()) << step;
        if (rendertest::writeReferenceRequested()) {
            cocos2d::Image image;
            ASSERT_TRUE(image.initWithRawData(actual.data(), static_cast<ssize_t>(actual.size()), w, h, 8));
            ASSERT_TRUE(image.saveToFile(qarn::test::sourceDir() + "/tests/e2e/startup/walk-" + step + "-reference.png",
                                         false));
        }
        std::error_code ignored;
        fs::copy_file(shots + step + ".png", kept + step + ".png", fs::copy_options::overwrite_existing, ignored);
    }
}

// The monuments at level 12 (raised in the stand-in's rows while the client runs): the first
// place's statue tapped through the window, its leader inspected, a chest claimed with its rewards
// announced, then the arena from the preview and an opponent's avatar opening the character card.
TEST_F(ClientBinary, AScriptedMonumentVisitClaimsAChestAndInspectsAnOpponent)
{
    std::atomic<bool> running{true};
    std::thread raise([&] {
        while (running) {
            server->server().database().write([](qarn::server::db::Transaction& tx) {
                tx.exec("UPDATE characters SET level = 12 WHERE level < 12");
                return 0;
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    // The lobby's monuments, as the run command ships their layout.
    shipped.extraEntries.push_back(
        {"config/lobby-monuments.json", qarn::test::sourceDir() + "/content/config/lobby-monuments.json"});
    std::string error;
    ASSERT_TRUE(buildPackage(&error)) << error;
    std::string log;
    const std::string shots = base + "monument/";
    const int status = runClient(shots, &log,
                                 {"QARN_SCRIPTED_RUN_ACCOUNT=walker_09", "QARN_SCRIPTED_RUN_MONUMENT=1",
                                  "QARN_SCRIPTED_RUN_SECONDS=300"});
    running = false;
    raise.join();
    ASSERT_EQ(status, 0) << log;
    EXPECT_EQ(readText(shots + "result.txt"), "monument\n");
    std::vector<size_t> steps;
    for (const char* line : {"Scripted run tapped the first place's monument at level 12",
                             "Scripted run sees the monument leader ", "Scripted run claims the chest",
                             "Scripted run sees the chest's rewards announced", "Scripted run tapped the avatar of ",
                             "Scripted run sees the character card of "}) {
        steps.push_back(log.find(line));
        ASSERT_NE(steps.back(), std::string::npos) << line << "\n" << log;
    }
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end())) << log;
    EXPECT_TRUE(isPng(shots + "monument-reward.png"));
    EXPECT_TRUE(isPng(shots + "monument.png"));
    const auto account = server->server().accounts().credentials("walker_09");
    ASSERT_TRUE(account.has_value());
    int64_t claimed = 0;
    server->server().database().read([&](qarn::server::db::Transaction& tx) {
        claimed = tx.integer("SELECT SUM(k.claimed) FROM arena_chest_claims k JOIN characters c ON"
                             " c.id = k.character_id WHERE c.account_id = ?1",
                             account->accountId)
                      .value_or(0);
        return 0;
    });
    EXPECT_EQ(claimed, 1) << "the server holds the one claim";
    const std::string kept = qarn::test::binaryDir() + "/walk-shots/";
    fs::create_directories(kept);
    std::error_code ignored;
    for (const char* shot : {"monument-reward.png", "monument.png"})
        fs::copy_file(shots + shot, kept + shot, fs::copy_options::overwrite_existing, ignored);
}

// The arena from the lobby's launcher: the character raised to level 12 (and its pets to 40, so
// that the fight can be won) in the stand-in's rows while the client runs, the first opponent
// challenged and the fight confirmed through the window, the battle played at the highest speed,
// and the arena shown again with the rank the win took.
TEST_F(ClientBinary, AScriptedArenaFightGoesFromTheLauncherThroughTheBattleBackToTheArena)
{
    std::string log;
    const std::string shots = base + "arena/";
    int status = -1;
    {
        RaisedRows raised(*server, 12, 40);
        status = runClient(shots, &log,
                           {"QARN_SCRIPTED_RUN_ACCOUNT=walker_04", "QARN_SCRIPTED_RUN_ARENA_BATTLE=1",
                            "QARN_SCRIPTED_RUN_SECONDS=400"});
    }
    ASSERT_EQ(status, 0) << log;
    EXPECT_EQ(readText(shots + "result.txt"), "arena-battle\n");
    const size_t opened = log.find("Scripted run opened the arena from the lobby at level 12");
    const size_t challenged = log.find("Scripted run challenged ");
    const size_t fight = log.find("Scripted run confirmed the fight");
    const size_t speed = log.find("Scripted run plays the battle at speed index");
    const size_t confirmed = log.find("Scripted run confirmed the battle result: victory=1");
    const size_t back = log.find("Scripted run is back in the arena after the battle");
    const size_t rank = log.find("Scripted run sees the arena at rank 20 (was 21)");
    for (size_t at : {opened, challenged, fight, speed, confirmed, back, rank})
        ASSERT_NE(at, std::string::npos) << log;
    EXPECT_LT(opened, challenged);
    EXPECT_LT(challenged, fight);
    EXPECT_LT(fight, speed);
    EXPECT_LT(speed, confirmed);
    EXPECT_LT(confirmed, back);
    EXPECT_LT(back, rank);
    EXPECT_TRUE(isPng(shots + "arena.png"));
    EXPECT_EQ(accountInteger("walker_04", "SELECT r.rank FROM arena_ranking r JOIN characters c ON c.id = r.entrant_id"
                                          " WHERE c.account_id = ?1"),
              20)
        << "the server holds the rank the dialog shows";
    keepShot(shots, "arena.png");
}

// The guardian from the lobby's launcher: the character raised to level 13 in the stand-in's rows
// while the client runs, the first orb upgraded through the window, and the maturity risen at the
// server and on the dialog.
TEST_F(ClientBinary, AScriptedWalkOpensTheGuardianAndUpgradesItOnce)
{
    std::string log;
    const std::string shots = base + "guardian/";
    int status = -1;
    {
        RaisedRows raised(*server, 13);
        status = runClient(shots, &log, {"QARN_SCRIPTED_RUN_ACCOUNT=walker_05", "QARN_SCRIPTED_RUN_GUARDIAN=1"});
    }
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
}
