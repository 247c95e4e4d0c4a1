#pragma once
// An application package for interface tests, made once per process: the fonts the build copied
// and a "core.dat" of the generated development content with extra archive entries (archive name,
// file path). The folder goes when the process ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "ContentStore.h"
#include "KeyFile.h"
#include "TempDir.h"
#include "TestPaths.h"

namespace qarn::test {

class ShippedPackage {
public:
    ShippedPackage(const std::string& stem, std::vector<std::pair<std::string, std::string>> extraEntries = {})
    {
        dir = makeTempDir(stem);
        linkPackageFonts(dir + "fonts");
        tools::KeyFile keys;
        std::string error;
        tools::ManifestSpec manifest;
        tools::BootstrapStoreOptions options;
        options.extraEntries = std::move(extraEntries);
        if (!tools::KeyFile::load(keyFilePath(), &keys, &error) ||
            !tools::buildBootstrapStore(binaryDir() + "/content", dir + "core.dat", keys, options, &manifest, &error))
            ADD_FAILURE() << "cannot build the shipped store: " << error;
    }
    ~ShippedPackage()
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    ShippedPackage(const ShippedPackage&) = delete;
    ShippedPackage& operator=(const ShippedPackage&) = delete;

    std::string dir; // ends in "/"
};

} // namespace qarn::test
