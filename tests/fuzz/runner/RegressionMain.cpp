// Replays every file of the given corpus folders through the target once, so the corpus runs as a test.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// Returns 2 for a missing argument or a folder that cannot be opened, 1 when no file was replayed,
// and 0 otherwise. A failing input aborts inside the target, so the summary is reached only when
// all of them passed.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR...\n", argv[0]);
        return 2;
    }
    int count = 0;
    for (int arg = 1; arg < argc; ++arg) {
        std::error_code ec;
        std::filesystem::directory_iterator it(argv[arg], ec);
        if (ec) {
            std::fprintf(stderr, "cannot open corpus %s: %s\n", argv[arg], ec.message().c_str());
            return 2;
        }
        // Subfolders are skipped, not descended into.
        for (const auto& entry : it) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++count;
        }
    }
    // A run that replayed nothing must not count as a pass.
    if (count == 0) {
        std::fprintf(stderr, "the corpus is empty\n");
        return 1;
    }
    std::printf("%d passed, 0 failed\n", count);
    return 0;
}
