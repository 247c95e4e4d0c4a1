// qarn-server: the stand-in game server for development and end-to-end tests. `--help` lists the
// flags. Prints "qarn-server listening on <base url>" once ready; stops on SIGINT or SIGTERM.
#include "GameData.h"
#include "GameServer.h"
#include "game/BattleScenarios.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <pthread.h>
#include <sys/resource.h>
#include <string>

namespace {

// One row of the --help list and nothing more: main compares the argument strings by itself and
// never reads this table. A new flag therefore needs both a row here and a branch in main.
struct Flag {
    const char* name;
    const char* value; // nullptr: a switch
    const char* help;
};

// The ranges and defaults in these texts are plain words. The limits that are enforced stand as
// numbers in main, so a changed limit has to be changed in three places: here, in the check and in
// the check's usage message.
const Flag kFlags[] = {
    {"--data", "DIR", "state folder (required): the database state.db and the admin-token file"},
    {"--gamedata", "DIR", "game data set (default: $QARN_GAMEDATA, else content/gamedata found upwards)"},
    {"--content", "DIR", "served files: GET /<path> and /api/assets/<path> return DIR/<path>"},
    {"--manifest", "NAME", "manifest envelope inside --content (default manifest.signed.json)"},
    {"--port", "N", "port 0..65535; 0 (default) picks a free one, printed at start"},
    {"--bind", "ADDR", "address to listen on (default 127.0.0.1; :: for every IPv6 and IPv4 address)"},
    {"--plain", nullptr, "plain HTTP and ws:// instead of TLS"},
    {"--cert", "FILE", "PEM certificate chain (default: the build's test certificate)"},
    {"--key", "FILE", "PEM private key of --cert (default: the build's test key)"},
    {"--min-client-version", "X.Y.Z", "older clients get 426 CLIENT_UPDATE_REQUIRED from the manifest"},
    {"--release-version", "X.Y.Z", "answer of /api/web/release (default 0.2.5)"},
    {"--password-iterations", "N", "PBKDF2 rounds for new password hashes, 1..10000000 (default 120000)"},
    {"--threads", "N", "network threads, 1..64 (default 2)"},
    {"--workers", "N", "gateway request threads, 1..64 (default 4)"},
    {"--hash-threads", "N", "password hashing threads, 1..64 (default 2)"},
    {"--max-connections", "N",
     "links served at once, 1..1000000 (default: the open-file limit, raised to its hard limit, less 64)"},
    {"--seed", "N", "server seed of the random game outcomes (default 1)"},
    {"--quiet", nullptr,
     "no line per gateway request on stderr (by default: address, status, the code of a refusal, account, ms)"},
    {"--simulate-battle", "NAME:SEED",
     "print the completed room of a named battle (skirmish, titans, stalemate) and exit"},
    {"--special-input", nullptr, "with --simulate-battle: the attacker's specials await the minigame"},
    {"--help", nullptr, "this list"},
};

void printHelp(FILE* out)
{
    std::fprintf(out, "usage: qarn-server --data DIR [flags]\n\n");
    for (const Flag& flag : kFlags) {
        // The left column joins name and value, as in "--data DIR"; a switch has no value and
        // stands alone. The longest, "--simulate-battle NAME:SEED", has 27 characters, so the help
        // texts line up behind the 28-wide column.
        const std::string left = std::string(flag.name) + (flag.value ? std::string(" ") + flag.value : "");
        std::fprintf(out, "  %-28s %s\n", left.c_str(), flag.help);
    }
    std::fprintf(out,
                 "\nThe admin endpoint (/admin/...) answers loopback peers that send the token of\n"
                 "<data>/admin-token in the X-Qarn-Admin-Token header.\n");
}

// Reads the whole text as a decimal number between low and high, both included. `out` is written
// only on success, so a caller's value survives a refusal.
bool numberArg(const char* text, long long low, long long high, long long& out)
{
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    // strtoll stops at the first character it cannot use: "80x" leaves `end` at the x and is
    // refused. Digits too many for a long long come back as its largest value, which lies above
    // the port, thread and connection ranges.
    if (!end || *end != '\0' || value < low || value > high)
        return false;
    out = value;
    return true;
}

// The build's development TLS pair: <build>/dev-certs, beside server/ where this program is built.
std::string devCertFile(const char* name)
{
    std::error_code ec;
    // The link names the running binary itself, so the certificates are found whatever the working
    // directory is.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    // For <build>/server/qarn-server the two parent steps give <build>, then dev-certs/<name> is
    // added. If the link cannot be read the result is empty, and the path has to come from --cert
    // and --key.
    return ec ? std::string() : (program.parent_path().parent_path() / "dev-certs" / name).string();
}

// Returns the exit status so that main can write `return usage(...)`. Status 2 marks a wrong
// command line; status 1 is kept for game data or a server start that failed.
int usage(const std::string& problem)
{
    std::fprintf(stderr, "qarn-server: %s\n(qarn-server --help lists the flags)\n", problem.c_str());
    return 2;
}

} // namespace

// Reads the flags, finds the game data, then either prints one simulated battle and ends or serves
// until a signal comes.
int main(int argc, char** argv)
{
    qarn::server::ServerConfig config;
    std::string simulate;
    bool specialInput = false;
    // Set before the flags are read, so that --cert and --key replace these defaults.
    config.certificateFile = devCertFile("server.pem");
    config.privateKeyFile = devCertFile("server.key");
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        long long number = 0;
        // Takes the next argument as a number from 1 to `high`. It moves the loop's own `i` past
        // the value, so it may be called only where hasValue has been checked, and at most once
        // per flag.
        auto unsignedArg = [&](const char* what, long long high, unsigned& out) {
            if (!numberArg(argv[++i], 1, high, number))
                return false;
            out = static_cast<unsigned>(number);
            (void)what;
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            printHelp(stdout);
            return 0;
        } else if (arg == "--plain") {
            config.tls = false;
        } else if (arg == "--quiet") {
            config.requestLog = nullptr;
        } else if (arg == "--special-input") {
            specialInput = true;
        } else if (!hasValue) {
            // The switches are tested above because they may stand last. Every branch below may
            // read argv[++i], since another argument is known to follow. An unknown word in last
            // place ends here too, hence the double wording.
            return usage("unknown flag or missing value: " + arg);
        } else if (arg == "--data") {
            config.dataDir = argv[++i];
        } else if (arg == "--simulate-battle") {
            simulate = argv[++i];
        } else if (arg == "--gamedata") {
            config.gameDataDir = argv[++i];
        } else if (arg == "--content") {
            config.contentDir = argv[++i];
        } else if (arg == "--manifest") {
            config.manifestFile = argv[++i];
        } else if (arg == "--bind") {
            config.bindAddress = argv[++i];
        } else if (arg == "--cert") {
            config.certificateFile = argv[++i];
        } else if (arg == "--key") {
            config.privateKeyFile = argv[++i];
        } else if (arg == "--min-client-version") {
            config.minClientVersion = argv[++i];
        } else if (arg == "--release-version") {
            config.releaseVersion = argv[++i];
        } else if (arg == "--port") {
            if (!numberArg(argv[++i], 0, 65535, number))
                return usage("--port takes 0..65535");
            // The range check comes first, so the narrowing to 16 bits loses nothing.
            config.port = static_cast<uint16_t>(number);
        } else if (arg == "--password-iterations") {
            if (!unsignedArg("--password-iterations", 10000000, config.passwordIterations))
                return usage("--password-iterations takes 1..10000000");
        } else if (arg == "--threads") {
            if (!unsignedArg("--threads", 64, config.threads))
                return usage("--threads takes 1..64");
        } else if (arg == "--workers") {
            if (!unsignedArg("--workers", 64, config.workerThreads))
                return usage("--workers takes 1..64");
        } else if (arg == "--hash-threads") {
            if (!unsignedArg("--hash-threads", 64, config.hashThreads))
                return usage("--hash-threads takes 1..64");
        } else if (arg == "--max-connections") {
            // Calls numberArg directly because this field is a size_t, while unsignedArg writes an
            // unsigned.
            if (!numberArg(argv[++i], 1, 1000000, number))
                return usage("--max-connections takes 1..1000000");
            config.maxConnections = static_cast<size_t>(number);
        } else if (arg == "--seed") {
            char* end = nullptr;
            // A seed may use the whole unsigned range, which is more than numberArg's signed
            // number can hold.
            const unsigned long long seed = std::strtoull(argv[++i], &end, 10);
            // strtoull accepts a minus sign and wraps, turning "-1" into the largest value, so the
            // sign is refused by hand. `i` already points at the value here.
            if (!end || *end != '\0' || argv[i][0] == '-')
                return usage("--seed takes a whole number");
            config.seed = seed;
        } else {
            return usage("unknown flag: " + arg);
        }
    }
    // Searched only when --gamedata gave nothing, and before the simulation branch because both
    // ways of running need the data.
    if (config.gameDataDir.empty())
        config.gameDataDir = qarn::gamedata::findGameDataFolder();
    if (config.gameDataDir.empty())
        return usage("no game data set found; pass --gamedata DIR");
    if (!simulate.empty()) {
        // Splits at the last colon: "titans:7" gives the name "titans" and the seed 7. Without a
        // colon the name is empty and the next check refuses the argument.
        const size_t colon = simulate.rfind(':');
        const std::string name = simulate.substr(0, colon == std::string::npos ? 0 : colon);
        long long seed = 0;
        // The colon is tested first: npos + 1 would wrap to 0 and the whole argument would be read
        // as the seed.
        if (colon == std::string::npos ||
            !numberArg(simulate.c_str() + colon + 1, 0, std::numeric_limits<long long>::max(), seed))
            return usage("--simulate-battle takes NAME:SEED");
        // The name is checked before the data set is loaded, so a mistyped name is answered as a
        // usage error.
        const auto names = qarn::server::battle::scenarioNames();
        if (std::find(names.begin(), names.end(), name) == names.end())
            return usage("no battle named " + name);
        try {
            const qarn::gamedata::GameData data = qarn::gamedata::loadGameData(config.gameDataDir);
            const std::string room =
                qarn::server::battle::scenarioRoomText(data, name, static_cast<uint64_t>(seed), specialInput);
            std::printf("%s\n", room.c_str());
        } catch (const qarn::gamedata::DataError& error) {
            // Errors go to stderr, so that stdout carries nothing but the room's text.
            std::fprintf(stderr, "qarn-server: %s\n", error.what());
            return 1;
        }
        return 0;
    }
    // Asked for only now, because a simulation runs without a state folder.
    if (config.dataDir.empty())
        return usage("--data DIR is required");

    // Both signals must be blocked before the server starts any thread. A thread with them open
    // would take the signal's default action and end the process without server.stop(). A signal
    // that arrives during the start stays pending until sigwait takes it.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr); // the worker threads inherit the mask

    // Every link is a descriptor: take what the hard limit allows before the cap is derived.
    rlimit files{};
    // A process may raise its soft limit up to the hard one without special rights. With 1024 soft
    // and 4096 hard the server gets 4096 descriptors. A failure is not fatal: the server then
    // starts with the limit it has.
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    qarn::server::GameServer server(config);
    std::string error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "qarn-server: %s\n", error.c_str());
        return 1;
    }
    std::printf("qarn-server admin token in %s\n", server.adminTokenPath().c_str());
    std::printf("qarn-server listening on %s\n", server.baseUrl().c_str());
    // Into a pipe, stdout is buffered in full. Without the flush a script waiting for the
    // "listening" line would see nothing while sigwait blocks.
    std::fflush(stdout);
    int received = 0;
    // Which of the two signals came makes no difference. Waiting here lets stop() run as ordinary
    // code on the main thread, free of the limits on what a signal handler may call.
    sigwait(&signals, &received);
    server.stop();
    return 0;
}
