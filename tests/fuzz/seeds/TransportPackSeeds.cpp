// Writes the seeds of the transport_pack fuzz target with the content tool's own pack writer: packs
// of one and of three package files.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TransportPackWriter.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT_DIR PACKAGE...\n", argv[0]);
        return 2;
    }
    std::vector<std::vector<uint8_t>> packages;
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        // An input that cannot be opened becomes an empty member here; check is the first step
        // that can refuse it.
        packages.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // One made-up member of 3000 equal bytes follows the given files, so two package arguments
    // make the pack of three.
    packages.push_back(std::vector<uint8_t>(3000, 0x5a));
    const std::string out = argv[1];
    // The argument count was checked above, so front() exists and is the first file given, not the
    // made-up member.
    const std::vector<std::vector<uint8_t>> sets[] = {{packages.front()}, packages};
    const char* names[] = {"one-member", "every-member"};
    for (int i = 0; i < 2; ++i) {
        std::string error;
        // Each set is checked before it is built. A refusal of the second set ends the run with
        // the first pack already written.
        if (!qarn::tools::TransportPack::check(sets[i], &error)) {
            std::fprintf(stderr, "%s: %s\n", names[i], error.c_str());
            return 1;
        }
        const auto pack = qarn::tools::TransportPack::build(sets[i]);
        std::ofstream file(out + "/" + names[i], std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(pack.bytes.data()), static_cast<std::streamsize>(pack.bytes.size()));
        if (!file)
            return 1;
    }
    return 0;
}
