// The client program's start as a person meets it: the real binary started as a process against a
// stand-in server, timed from the spawn to the boot's hand-over (the home scene built, its assets
// preloaded; the fade to it starts on the next frame) and to the home scene's first frame on its own
// once the fade is over (the iteration's time). Two cases: cached (the content already downloaded
// into the data folder by an untimed start before) and first (an empty data folder, so the start
// downloads the update). A figure, not a pair: no bare program reaches the same scene. CPU is the
// child's own over all its threads: at each mark from /proc, at its exit from its rusage.
// QARN_BENCH_STARTUP_LOG=FILE keeps each start's log with the time of every line, to see where the
// time goes; QARN_CLIENT_PROGRAM runs another program in the client's place (a profiler's wrapper).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ContentStore.h"
#include "KeyFile.h"
#include "ScriptedRunEnvironment.h"
#include "Smoke.h"
#include "StandInServer.h"
#include "TestPaths.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string startupTempDir(const char* stem)
{
    std::string pattern = (fs::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    const char* made = ::mkdtemp(pattern.data());
    return made ? std::string(made) + "/" : std::string();
}

// The stand-in with the development content as its download store, and an application package
// whose shipped archive holds what the run command ships and names this server.
struct StartupStandIn {
    std::string base, error;
    std::unique_ptr<qarn::test::StandInServer> server;

    bool ready()
    {
        base = startupTempDir("qarn-startup-bench");
        if (base.empty()) {
            error = "no temporary folder";
            return false;
        }
        const std::string build = qarn::test::binaryDir();
        const std::string source = qarn::test::sourceDir();
        qarn::tools::KeyFile keys;
        qarn::tools::ManifestSpec manifest;
        if (!qarn::tools::KeyFile::load(qarn::test::keyFilePath(), &keys, &error) ||
            !qarn::tools::buildDownloadStore(build + "/content", base + "store", keys,
                                             qarn::tools::DownloadStoreOptions(), &manifest, &error))
            return false;
        qarn::test::StandInServer::Options options;
        options.contentDir = base + "store";
        server = std::make_unique<qarn::test::StandInServer>(options);
        if (!server->start(&error))
            return false;
        const std::string package = base + "package/";
        fs::create_directories(package + "assets");
        fs::create_directories(package + "security");
        qarn::test::linkPackageFonts(package + "fonts");
        fs::copy_file(qarn::test::StandInServer::caPath(), package + "security/cacert-20260925.pem");
        std::ofstream(base + "network_config.json") << R"({"serverBaseUrl": ")" << server->baseUrl() << R"("})";
        qarn::tools::BootstrapStoreOptions shipped;
        shipped.shippedOnly = true;
        shipped.fromStore = base + "store";
        shipped.extraEntries = {{"network_config.json", base + "network_config.json"}};
        for (const char* config : {"load_txt.txt", "player_malename.txt", "player_femalename.txt",
                                   "illustration_template.txt"})
            shipped.extraEntries.push_back({std::string("config/") + config, source + "/content/config/" + config});
        return qarn::tools::buildBootstrapStore(build + "/content", package + "assets/core.dat", keys, shipped,
                                                &manifest, &error);
    }

    ~StartupStandIn()
    {
        server.reset();
        std::error_code ignored;
        if (!base.empty())
            fs::remove_all(base, ignored);
    }
};

// One start of the program; times in seconds from the spawn, negative when not reached.
struct StartupRun {
    double handOverWall = -1;
    double handOverCpu = -1;
    double frameWall = -1;
    double frameCpu = -1;
    double exitCpu = -1;
    std::string failure; // empty when the run reached the home scene and quit as asked
};

// The child's user and system time so far over all its threads, from /proc.
double childCpuSoFar(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return -1;
    // After the name: state is the third field, utime the fourteenth and stime the fifteenth.
    std::vector<std::string> fields;
    size_t at = close + 2;
    while (at < stat.size() && fields.size() < 13) {
        const size_t space = stat.find(' ', at);
        fields.push_back(stat.substr(at, space - at));
        at = space == std::string::npos ? stat.size() : space + 1;
    }
    if (fields.size() < 13)
        return -1;
    const double ticks = static_cast<double>(::sysconf(_SC_CLK_TCK));
    return (std::atof(fields[11].c_str()) + std::atof(fields[12].c_str())) / ticks;
}

StartupRun startClient(const std::string& package, const std::string& dataHome, const std::string& shots)
{
    StartupRun run;
    fs::create_directories(shots);
    std::vector<std::string> env = qarn::test::scriptedRunEnvironment(shots, dataHome);
    env.push_back("QARN_SCRIPTED_RUN_SECONDS=60");
    if (!std::getenv("SDL_VIDEODRIVER"))
        env.push_back("SDL_VIDEODRIVER=offscreen");
    if (!std::getenv("SDL_AUDIODRIVER"))
        env.push_back("SDL_AUDIODRIVER=dummy");
    std::vector<char*> envp;
    for (auto& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    const char* given = std::getenv("QARN_CLIENT_PROGRAM");
    std::string program = given && *given ? given : qarn::test::binaryDir() + "/client/qarn";
    std::string flag = "--resources";
    std::string resources = package;
    std::vector<char*> argv = {program.data(), flag.data(), resources.data(), nullptr};

    int out[2];
    if (::pipe(out) != 0) {
        run.failure = "no pipe";
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        run.failure = "cannot start " + program;
        return run;
    }
    const auto since = [&start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // The log as it comes (the engine writes it unbuffered to stderr); the marks are read per line.
    FILE* timedLog = nullptr;
    if (const char* path = std::getenv("QARN_BENCH_STARTUP_LOG"); path && *path)
        timedLog = std::fopen(path, "a");
    std::string log, pending;
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::read(out[0], chunk, sizeof chunk);
        if (got <= 0)
            break;
        pending.append(chunk, static_cast<size_t>(got));
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (run.handOverWall < 0 && line.find("Boot hand-over reached") != std::string::npos) {
                run.handOverWall = since();
                run.handOverCpu = childCpuSoFar(pid);
            }
            // The scripted run's shot waits for the fade's end (the transition holds events back):
            // the first frame of the home scene on its own, logged before it is written out.
            if (run.frameWall < 0 && line.find("Scripted run drew the frame of hand-over.png") != std::string::npos) {
                run.frameWall = since();
                run.frameCpu = childCpuSoFar(pid);
            }
            log += line + "\n";
            if (timedLog)
                std::fprintf(timedLog, "%8.1f ms  %s\n", 1e3 * since(), line.c_str());
        }
    }
    ::close(out[0]);
    if (timedLog)
        std::fclose(timedLog);
    int status = 0;
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    run.exitCpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (code != 0 || run.handOverWall < 0 || run.frameWall < 0) {
        const size_t tail = log.size() > 1500 ? log.size() - 1500 : 0;
        run.failure = "the client exited with " + std::to_string(code) + " before the home scene: " + log.substr(tail);
    }
    return run;
}

void reportStart(benchmark::State& state, const StartupRun& run)
{
    state.counters["hand_over_ms"] = 1e3 * run.handOverWall;
    state.counters["hand_over_cpu_ms"] = 1e3 * run.handOverCpu;
    state.counters["home_frame_ms"] = 1e3 * run.frameWall;
    state.counters["home_frame_cpu_ms"] = 1e3 * run.frameCpu;
    state.counters["exit_cpu_ms"] = 1e3 * run.exitCpu;
}

// One timed start per repetition, each against a stand-in of its own. `cached`: the start finds the
// content an untimed start downloaded before it.
void runStartup(benchmark::State& state, bool cached)
{
    StartupStandIn standIn;
    if (!standIn.ready()) {
        state.SkipWithError(("cannot prepare the stand-in: " + standIn.error).c_str());
        return;
    }
    const std::string package = standIn.base + "package/";
    const std::string shots = standIn.base + "shots/";
    const std::string dataHome = standIn.base + "data/";
    if (cached) {
        const StartupRun priming = startClient(package, dataHome, shots);
        if (!priming.failure.empty()) {
            state.SkipWithError(("the downloading start failed: " + priming.failure).c_str());
            return;
        }
    }
    for (auto _ : state) {
        const StartupRun run = startClient(package, dataHome, shots);
        if (!run.failure.empty()) {
            state.SkipWithError(run.failure.c_str());
            return;
        }
        state.SetIterationTime(run.frameWall);
        reportStart(state, run);
    }
}

double startupFewest(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }
double startupMost(const std::vector<double>& values) { return *std::max_element(values.begin(), values.end()); }

void BM_StartupCached(benchmark::State& state) { runStartup(state, true); }
void BM_StartupFirst(benchmark::State& state) { runStartup(state, false); }

// Three starts each (one in the smoke run), with their least, median and greatest.
void startupRepeats(benchmark::internal::Benchmark* startup)
{
    startup->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(static_cast<int>(qarn::bench::iterations(3)))
        ->ComputeStatistics("min", startupFewest)
        ->ComputeStatistics("max", startupMost);
}

} // namespace

BENCHMARK(BM_StartupCached)->Apply(startupRepeats);
BENCHMARK(BM_StartupFirst)->Apply(startupRepeats);
