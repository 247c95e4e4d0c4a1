// The benchmarks run the client's stores (settings, the downloaded content) as the client does,
// under $XDG_DATA_HOME/qarn/. Run by hand, that would be the developer's own, which they would
// write over: each run of the program keeps its own in a fresh folder instead, removed at its end.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

class RunDataHome {
public:
    RunDataHome()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qarn-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr || ::setenv("XDG_DATA_HOME", pattern.c_str(), 1) != 0) {
            std::perror("qarn-bench: no data folder of its own");
            std::exit(2);
        }
        _path = pattern;
    }
    ~RunDataHome()
    {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    RunDataHome(const RunDataHome&) = delete;
    RunDataHome& operator=(const RunDataHome&) = delete;

private:
    std::string _path;
};

// Made before any other static object, so before anything can ask where the stores are.
__attribute__((init_priority(101))) RunDataHome runDataHome;

} // namespace
