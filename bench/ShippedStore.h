#pragma once
// A "core.dat" of the development content in a folder of its own, the resource root while it lives,
// for benchmarks that draw dialogs from the shipped store.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ContentStore.h"
#include "KeyFile.h"
#include "TestPaths.h"
#include "platform/CCFileUtils.h"

namespace qarn::bench {

struct ShippedStore {
    std::string dir;
    bool ok = false;
    explicit ShippedStore(const char* name)
    {
        std::string pattern = std::string("/tmp/") + name + "-XXXXXX";
        dir = std::string(::mkdtemp(pattern.data())) + "/";
        qarn::tools::KeyFile keys;
        std::string error;
        ok = qarn::tools::KeyFile::load(qarn::test::keyFilePath(), &keys, &error) &&
            qarn::tools::buildBootstrapStore(qarn::test::binaryDir() + "/content", dir + "core.dat", keys,
                                             qarn::tools::BootstrapStoreOptions(), nullptr, &error);
        if (!ok)
            std::fprintf(stderr, "%s: cannot build the shipped store: %s\n", name, error.c_str());
        cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(dir);
    }
    ~ShippedStore()
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    ShippedStore(const ShippedStore&) = delete;
    ShippedStore& operator=(const ShippedStore&) = delete;
};

} // namespace qarn::bench
