// The real client program, in a scripted run under the offscreen video driver, against the
// stand-in server: the first start downloads the update and reaches the boot scene's hand-over,
// the second finds nothing new; each quits cleanly on its own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ContentStore.h"
#include "KeyFile.h"
#include "QarnKeyFilePath.h"
#include "StandInServer.h"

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

class ClientBinary : public ::testing::Test {
protected:
    void SetUp() override
    {
        base = makeTempDir("qarn-client-run");
        const std::string build = QARN_BINARY_DIR;
        qarn::tools::KeyFile keys;
        std::string error;
        qarn::tools::ManifestSpec manifest;
        store = base + "store";
        ASSERT_TRUE(qarn::tools::KeyFile::load(QARN_KEY_FILE_PATH, &keys, &error)) << error;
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
        fs::copy(build + "/package/fonts", package + "fonts", fs::copy_options::recursive);
        fs::copy_file(qarn::test::StandInServer::caPath(), package + "security/cacert-20260925.pem");
        std::ofstream(base + "network_config.json") << R"({"serverBaseUrl": ")" << server->baseUrl() << R"("})";
        qarn::tools::BootstrapStoreOptions shipped;
        shipped.shippedOnly = true;
        shipped.fromStore = store;
        shipped.extraEntries = {
            {"network_config.json", base + "network_config.json"},
            {"config/load_txt.txt", std::string(QARN_SOURCE_DIR) + "/content/config/load_txt.txt"},
            {"config/player_malename.txt", std::string(QARN_SOURCE_DIR) + "/content/config/player_malename.txt"},
            {"config/player_femalename.txt", std::string(QARN_SOURCE_DIR) + "/content/config/player_femalename.txt"}};
        ASSERT_TRUE(qarn::tools::buildBootstrapStore(build + "/content", package + "assets/core.dat", keys, shipped,
                                                     &manifest, &error))
            << error;
    }

    void TearDown() override
    {
        server.reset();
        std::error_code ignored;
        fs::remove_all(base, ignored);
    }

    // Runs the program to its end with its output in `log`; its exit status.
    int runClient(const std::string& shots, std::string* log)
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
        env.push_back("QARN_SCRIPTED_RUN_SECONDS=120");
        env.push_back("XDG_DATA_HOME=" + base + "xdg");
        if (!std::getenv("SDL_VIDEODRIVER"))
            env.push_back("SDL_VIDEODRIVER=offscreen");
        std::vector<char*> envp;
        for (auto& entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string program = std::string(QARN_BINARY_DIR) + "/client/qarn";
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

    std::string base, store, package;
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
