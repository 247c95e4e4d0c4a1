/*
 * Looks a location up in two steps: a non-empty environment variable wins, otherwise the value
 * comes from the CMakeCache.txt of the build tree around the running program, and the process
 * aborts when neither gives one. Nothing is remembered between calls, so each call repeats the
 * lookup. The certificate and font helpers append fixed subfolders to the build tree found this
 * way.
 */
#include "TestPaths.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace qarn::test {

namespace {

// Stops the program because an empty result would turn into paths from the root, such as
// "/dev-certs/ca.pem".
[[noreturn]] void missing(const char* what)
{
    std::fprintf(stderr, "cannot tell %s: run through ctest, or set QARN_SOURCE_DIR and QARN_BINARY_DIR\n", what);
    std::abort();
}

// The build tree holding this program: the nearest folder above it with a CMakeCache.txt.
std::filesystem::path buildTreeOfProgram()
{
    std::error_code ec;
    // When the link cannot be read, ec is set, the loop is skipped and the result is empty.
    std::filesystem::path dir = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
    for (; !ec && !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
        if (std::filesystem::exists(dir / "CMakeCache.txt"))
            return dir;
    return {};
}

// A value of the build tree's CMakeCache.txt ("NAME:TYPE=value").
std::string cacheValue(const std::string& name)
{
    const std::filesystem::path tree = buildTreeOfProgram();
    if (tree.empty())
        return {};
    std::ifstream in(tree / "CMakeCache.txt");
    std::string line;
    // The colon belongs to the compared prefix, so a name does not match a longer one that starts
    // with it.
    while (std::getline(in, line))
        if (line.compare(0, name.size() + 1, name + ":") == 0) {
            const size_t eq = line.find('=');
            if (eq != std::string::npos)
                return line.substr(eq + 1);
        }
    return {};
}

std::string fromEnvironment(const char* variable, const char* cacheName, const char* what)
{
    if (const char* value = std::getenv(variable); value && *value)
        return value;
    std::string value = cacheValue(cacheName);
    if (value.empty())
        missing(what);
    return value;
}

} // namespace

std::string sourceDir() { return fromEnvironment("QARN_SOURCE_DIR", "qarn_SOURCE_DIR", "the source tree"); }

std::string binaryDir() { return fromEnvironment("QARN_BINARY_DIR", "qarn_BINARY_DIR", "the build tree"); }

std::string keyFilePath() { return fromEnvironment("QARN_KEY_FILE", "QARN_KEYS_PATH", "the key file"); }

std::string devCert(const std::string& fileName) { return binaryDir() + "/dev-certs/" + fileName; }
std::string devCaPem() { return devCert("ca.pem"); }
std::string devOtherCaPem() { return devCert("other-ca.pem"); }
std::string devServerCert() { return devCert("server.pem"); }
std::string devServerKey() { return devCert("server.key"); }

void linkPackageFonts(const std::string& folder)
{
    // Throws when something already exists at `folder`, so callers must pass a path not yet taken.
    std::filesystem::create_directory_symlink(binaryDir() + "/package/fonts", folder);
}

} // namespace qarn::test
