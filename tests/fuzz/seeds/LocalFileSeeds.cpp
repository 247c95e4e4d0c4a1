// Writes the seeds of the local_files fuzz target: each file saved by the client's own storage
// class, its encryption taken off, behind the byte that names its kind.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../LocalFilesShared.h"
#include "assets/LocalPrivateFile.h"
#include "base/CCUserDefault.h"
#include "core/AccountStorage.h"
#include "core/ConfigStorage.h"
#include "platform/CCFileUtils.h"

namespace fs = std::filesystem;
using qarn::account::AccountStorage;
using qarn::config::ConfigStorage;
using qarn::server::ServerCatalogCache;
using qarn::server::ServerCatalogStorage;

namespace {

// A path that cannot be opened gives an empty vector, the same as an empty file; writeSeed takes
// either as a missing file.
std::vector<uint8_t> readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The seed is one kind byte followed by the content unchanged. Empty content is refused before the
// output is opened, so a step that failed earlier leaves no seed of a lone kind byte.
bool writeSeed(const fs::path& out, const char* name, uint8_t kind, const std::vector<uint8_t>& content)
{
    if (content.empty()) {
        std::fprintf(stderr, "no file for seed %s\n", name);
        return false;
    }
    std::ofstream file(out / name, std::ios::binary | std::ios::trunc);
    file.put(static_cast<char>(kind));
    file.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
    // A failed open also marks the stream, and the put and write after it do nothing, so this one
    // test covers all three.
    return bool(file);
}

// A refused decryption comes back as an empty vector, which writeSeed reports under the seed's
// name. Both callers pass the file's own name as the purpose.
std::vector<uint8_t> unwrapped(const fs::path& path, const char* purpose)
{
    std::vector<uint8_t> bytes = readFile(path), plain;
    if (!qarn::assets::LocalPrivateFile::decrypt(bytes.data(), bytes.size(), purpose, &plain))
        return {};
    return plain;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
        return 2;
    }
    const fs::path out = argv[1];
    const fs::path work = out / "work";
    // Files left by an interrupted run would otherwise be loaded by the storage classes and mixed
    // into the new seeds.
    fs::remove_all(work);
    fs::create_directories(work);
    // The root ends in a slash because the storage classes are given it as a plain string, while
    // the files are read back through the path.
    const std::string root = work.string() + "/";
    bool ok = true;

    auto& config = ConfigStorage::instance();
    config.setDataRoot(root);
    config.setGlobalAudioVolume(40, 70, 100, 100);
    config.setCustomFps(60);
    // These two choices belong to account 7, so the settings seed holds per-account values beside
    // the global ones.
    config.setBattleSpeedIndex(7, 2);
    config.setOtherPlayersHidden(7, true);
    // With &= the right side runs even after an earlier failure: each seed is still tried, and one
    // failure is enough for exit code 1.
    ok &= writeSeed(out, "settings", localfiles::Settings,
                    unwrapped(work / ConfigStorage::kFileName, ConfigStorage::kFileName));

    auto& accounts = AccountStorage::instance();
    accounts.setDataRoot(root);
    accounts.save({"seedplayer", "secret123"});
    // The second login has multi-byte characters in both fields, where the first is plain ASCII.
    accounts.save({"Người chơi", "mật khẩu"});
    ok &= writeSeed(out, "logins", localfiles::Logins,
                    unwrapped(work / AccountStorage::kFileName, AccountStorage::kFileName));

    auto& catalog = ServerCatalogStorage::instance();
    catalog.setDataRoot(root);
    ServerCatalogCache cache;
    cache.schemaVersion = 1;
    cache.catalogVersion = 1;
    cache.hash = "9b2ac447999c881ada11d789f5c3c729211374671936b69022fa1545ed907d8a";
    cache.serverBaseUrl = "https://127.0.0.1:8443";
    // The document repeats the schema and catalog versions set on the cache above; change them
    // together.
    cache.catalogJson =
        R"({"schemaVersion":1,"catalogVersion":1,"features":[{"legacyFunctionId":1,"key":"leaderboard",)"
        R"("name":"Bảng xếp hạng","message":"","unlockLevel":1,"iconAsset":"","showInLevelUp":false,)"
        R"("parentLegacyFunctionId":0,"implemented":true,"enabled":true,"sortOrder":10}]})";
    catalog.save(cache);
    std::vector<uint8_t> file = readFile(work / ServerCatalogStorage::kFileName);
    // The catalog has its own unsealing, done in place on the bytes just read, so it must come
    // before writeSeed. When it fails, && skips the write.
    ok &= localfiles::unsealCatalog(file) && writeSeed(out, "server_catalog", localfiles::ServerCatalog, file);

    // The engine works out the path of UserDefault.xml from the writable path when the instance is
    // made, so this must precede getInstance.
    cocos2d::FileUtils::getInstance()->setWritablePath(root);
    auto* ud = cocos2d::UserDefault::getInstance();
    ud->setStringForKey("sepay-resume-42", "order-7");
    ud->setIntegerForKey("n", -123456);
    ud->setDoubleForKey("d", 1.0 / 3.0);
    ud->setBoolForKey("flag", true);
    // Zero comes first and the length is passed on its own, so the blob cannot be cut short as a C
    // string would be. It also holds 255 and both line-break bytes.
    const unsigned char raw[] = {0, 255, 10, 13, 1};
    cocos2d::Data blob;
    blob.copy(raw, sizeof raw);
    ud->setDataForKey("blob", blob);
    // The values must be on disk before the file is read back. It is used as read, with no
    // unwrapping step.
    ok &= ud->flush() && writeSeed(out, "user_default", localfiles::UserDefaults, readFile(work / "UserDefault.xml"));
    // The instance is dropped while its directory still exists, before the working files are
    // removed.
    cocos2d::UserDefault::destroyInstance();

    fs::remove_all(work);
    return ok ? 0 : 1;
}
