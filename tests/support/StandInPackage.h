// One stand-in server per test process, with a client package that points at it: the fonts, the
// development CA and a shipped store whose network config names the server. The gateway client
// is process-wide, so every fixture of a program must talk to this one server.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ContentStore.h"
#include "KeyFile.h"
#include "StandInServer.h"
#include "TempDir.h"
#include "TestPaths.h"
#include "assets/CocosThread.h"

namespace qarn::test {

struct StandInPackage {
    std::unique_ptr<StandInServer> server;
    std::string root;
    std::string package; // fonts/, security/, assets/core.dat

    StandInPackage()
    {
        namespace fs = std::filesystem;
        threading::CocosThread::bindCurrentThread();
        server = std::make_unique<StandInServer>();
        std::string error;
        if (!server->start(&error))
            ADD_FAILURE() << "cannot start the stand-in: " << error;
        root = makeTempDir("qarn-stand-in-package");
        package = root + "package/";
        const std::string build = binaryDir();
        fs::create_directories(package + "assets");
        fs::create_directories(package + "security");
        linkPackageFonts(package + "fonts");
        fs::copy_file(StandInServer::caPath(), package + "security/cacert-20260925.pem");
        // The read time-out is real time, while the tests step their own clock: stepping a dialog
        // through a minute of frames on a loaded machine took longer than 10 s, and a request held on
        // the stand-in for the while timed out.
        std::ofstream(root + "network_config.json")
            << R"({"serverBaseUrl": ")" << server->baseUrl() << R"(/", "apiReadTimeoutSeconds": 60})";
        tools::KeyFile keys;
        tools::ManifestSpec manifest;
        tools::BootstrapStoreOptions options;
        options.extraEntries = {{"network_config.json", root + "network_config.json"},
                                {"config/pets_talk.txt", sourceDir() + "/content/config/pets_talk.txt"},
                                {"config/vip.txt", sourceDir() + "/content/config/vip.txt"},
                                {"config/illustration_template.txt",
                                 sourceDir() + "/content/config/illustration_template.txt"}};
        if (!tools::KeyFile::load(keyFilePath(), &keys, &error) ||
            !tools::buildBootstrapStore(build + "/content", package + "assets/core.dat", keys, options, &manifest,
                                        &error))
            ADD_FAILURE() << "cannot build the shipped store: " << error;
    }
    ~StandInPackage()
    {
        server.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    // A serial shared by the program's fixtures, so their accounts and characters never meet.
    int nextSerial() { return ++_serial; }

private:
    int _serial = 0;
};

inline StandInPackage& standInPackage()
{
    static StandInPackage package;
    return package;
}

} // namespace qarn::test
