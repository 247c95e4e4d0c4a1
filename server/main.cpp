// qarn-server: the stand-in game server for development and end-to-end tests.
//
//   qarn-server --data DIR [--content DIR] [--port N] [--bind ADDR] [--plain]
//               [--cert FILE --key FILE] [--manifest NAME] [--min-client-version X.Y.Z]
//               [--release-version X.Y.Z] [--password-iterations N] [--threads N]
//
//   --data DIR               accounts, characters and sessions (accounts.json); required
//   --content DIR            served files: GET /<path> (or /api/assets/<path>) returns DIR/<path>; the manifest
//                            envelope is DIR/<manifest> (default manifest.signed.json)
//   --port N                 0 (default) picks a free port; the chosen one is printed
//   --bind ADDR              default 127.0.0.1
//   --plain                  plain HTTP and ws:// instead of TLS
//   --cert/--key             PEM certificate chain and key (default: the build's test pair, dev-certs/ in the
//                            build tree that holds this program)
//   --min-client-version     older clients get 426 CLIENT_UPDATE_REQUIRED from the manifest
//   --release-version        answer of /api/web/release (default 0.2.5)
//
// Prints "qarn-server listening on <base url>" once ready; stops on SIGINT or SIGTERM.
#include "GameServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pthread.h>
#include <string>

namespace {

bool numberArg(const char* text, long long low, long long high, long long& out)
{
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (!end || *end != '\0' || value < low || value > high)
        return false;
    out = value;
    return true;
}

// The build's development TLS pair: <build>/dev-certs, beside server/ where this program is built.
std::string devCertFile(const char* name)
{
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : (program.parent_path().parent_path() / "dev-certs" / name).string();
}

int usage(const char* problem)
{
    std::fprintf(stderr, "qarn-server: %s\nsee the comment at the top of server/main.cpp for the flags\n", problem);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    qarn::server::ServerConfig config;
    config.certificateFile = devCertFile("server.pem");
    config.privateKeyFile = devCertFile("server.key");
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        long long number = 0;
        if (arg == "--plain") {
            config.tls = false;
        } else if (!hasValue) {
            return usage(("unknown flag or missing value: " + arg).c_str());
        } else if (arg == "--data") {
            config.dataDir = argv[++i];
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
            config.port = static_cast<uint16_t>(number);
        } else if (arg == "--password-iterations") {
            if (!numberArg(argv[++i], 1, 10000000, number))
                return usage("--password-iterations takes 1..10000000");
            config.passwordIterations = static_cast<unsigned>(number);
        } else if (arg == "--threads") {
            if (!numberArg(argv[++i], 1, 64, number))
                return usage("--threads takes 1..64");
            config.threads = static_cast<unsigned>(number);
        } else {
            return usage(("unknown flag: " + arg).c_str());
        }
    }
    if (config.dataDir.empty())
        return usage("--data DIR is required");

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr); // the worker threads inherit the mask

    qarn::server::GameServer server(config);
    std::string error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "qarn-server: %s\n", error.c_str());
        return 1;
    }
    std::printf("qarn-server listening on %s\n", server.baseUrl().c_str());
    std::fflush(stdout);
    int received = 0;
    sigwait(&signals, &received);
    server.stop();
    return 0;
}
