#pragma once
#include <filesystem>
#include <string>

#include "TestPaths.h"

namespace qarn::test {

// The stand-in's signed store laid out as a finished download in `dataRoot` (what a first start
// leaves behind), so the downloaded-only pictures are found. Empty, or what failed.
inline std::string seedDownloadedStore(const std::string& dataRoot)
{
    const std::string store = binaryDir() + "/stand-in/store/";
    std::error_code ec;
    std::filesystem::create_directories(dataRoot + "state", ec);
    std::filesystem::copy_file(store + "manifest.signed.json", dataRoot + "state/manifest.json", ec);
    if (ec)
        return "cannot copy " + store + "manifest.signed.json: " + ec.message();
    for (const auto& entry : std::filesystem::directory_iterator(store + "objects", ec)) {
        const std::string name = entry.path().filename().string();
        const std::string folder = dataRoot + "packages/objects/" + name.substr(0, 2) + "/";
        std::filesystem::create_directories(folder, ec);
        if (!ec)
            std::filesystem::copy_file(entry.path(), folder + name, ec);
        if (ec)
            return "cannot copy " + entry.path().string() + ": " + ec.message();
    }
    return ec ? "cannot list " + store + "objects: " + ec.message() : std::string();
}

} // namespace qarn::test
