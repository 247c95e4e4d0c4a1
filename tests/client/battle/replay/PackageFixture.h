// A temporary application package for the configuration readers: the engine's resource root points
// at a fresh directory (restored afterwards), which can hold loose files and a bootstrap archive.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SecureArchiveWriter.h"
#include "TempDir.h"
#include "assets/BootstrapResources.h"
#include "platform/CCFileUtils.h"

namespace replaytest {

class PackageRoot {
public:
    PackageRoot()
    {
        auto* files = cocos2d::FileUtils::getInstance();
        _previousRoot = files->getDefaultResourceRootPath();
        _previousPaths = files->getOriginalSearchPaths();
        files->createDirectory(dir.path + "assets/");
        files->setDefaultResourceRootPath(dir.path);
        files->setSearchPaths({"assets/"});
    }
    ~PackageRoot()
    {
        auto* files = cocos2d::FileUtils::getInstance();
        files->setDefaultResourceRootPath(_previousRoot);
        files->setSearchPaths(_previousPaths);
    }
    PackageRoot(const PackageRoot&) = delete;
    PackageRoot& operator=(const PackageRoot&) = delete;

    // A loose file below the package's resource root.
    void write(const std::string& relative, const std::string& text) const { dir.write(relative, text); }

    // "assets/core.dat" holding the entries.
    void writeArchive(const std::map<std::string, std::string>& entries) const
    {
        qarn::tools::SecureArchiveWriter writer;
        std::string error;
        for (const auto& [name, text] : entries)
            ASSERT_TRUE(writer.add(name, std::vector<uint8_t>(text.begin(), text.end()), true, &error)) << error;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(writer.write(qarn::assets::compiledResourceMasterKey(), &bytes, &error)) << error;
        dir.write("assets/core.dat", std::string(bytes.begin(), bytes.end()));
    }

    TempDir dir;

private:
    std::string _previousRoot;
    std::vector<std::string> _previousPaths;
};

} // namespace replaytest
