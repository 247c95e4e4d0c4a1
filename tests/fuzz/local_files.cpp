// Feeds arbitrary bytes, as the file on disk, to the readers of the local state files: settings,
// saved logins, the server catalogue and UserDefault. Whatever the file holds, the reader answers
// with values inside their rules, and the next save makes a file it reads back.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LocalFilesShared.h"
#include "base/CCUserDefault.h"
#include "core/AccountStorage.h"
#include "core/ConfigStorage.h"
#include "core/ServerCatalogStorage.h"
#include "platform/CCFileUtils.h"

namespace fs = std::filesystem;
using namespace qarn;
using qarn::account::AccountStorage;
using qarn::account::SavedAccount;
using qarn::config::ConfigStorage;
using qarn::config::GlobalAudioConfig;

namespace {

// The folder is made on the first call and shared by all later runs. The path ends in a slash, so
// callers append a bare file name.
const std::string& root()
{
    static const std::string dir = [] {
        std::string pattern = (fs::exists("/dev/shm") ? std::string("/dev/shm") : fs::temp_directory_path().string()) +
            "/qarn-fuzz-local-XXXXXX";
        // mkdtemp replaces the XXXXXX in place, which is why it gets the string's writable buffer.
        if (!mkdtemp(pattern.data()))
            std::abort();
        return pattern + "/";
    }();
    return dir;
}

// The stream closes on return, so the bytes are written out before a reader opens the file.
void writeFile(const std::string& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Empties the folder but keeps the folder itself, because root() never creates it a second time.
void clearRoot()
{
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(root(), ec))
        fs::remove_all(entry.path(), ec);
}

void settings()
{
    auto& config = ConfigStorage::instance();
    config.setDataRoot(root());
    const GlobalAudioConfig audio = config.globalAudio();
    const int fps = config.effectiveFps();
    const int speed = config.battleSpeedIndex(7);
    if (audio.soundPercent < 0 || audio.soundPercent > 100 || audio.musicPercent < 0 || audio.musicPercent > 100 ||
        fps <= 0 || speed < ConfigStorage::MinimumBattleSpeedIndex || speed > ConfigStorage::MaximumBattleSpeedIndex)
        std::abort();
    // Flipping the stored value, instead of setting a fixed one, asks for a change whatever the
    // file held.
    config.setOtherPlayersHidden(7, !config.otherPlayersHidden(7));
    const bool hidden = config.otherPlayersHidden(7);
    // The flag read before the root is set again must match the one read after it.
    config.setDataRoot(root());
    if (config.otherPlayersHidden(7) != hidden)
        std::abort();
}

void logins()
{
    auto& storage = AccountStorage::instance();
    storage.setDataRoot(root());
    std::vector<SavedAccount> accounts;
    storage.load(&accounts);
    // The limit holds even when load reports failure, as its result is ignored here.
    if (accounts.size() > AccountStorage::kMaxAccounts)
        std::abort();
    // A save that fails ends the run quietly; only a save reported as done has to read back, with
    // the new login first.
    if (!storage.save({"fuzz", "pass"}))
        return;
    accounts.clear();
    if (!storage.load(&accounts) || accounts.empty() || accounts[0].username != "fuzz" ||
        accounts[0].password != "pass")
        std::abort();
}

// Takes the raw input and writes the file itself, because the bytes must be sealed first. Sealing
// works on a copy, and the size is taken from that copy afterwards.
void serverCatalog(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> file(data, data + size);
    localfiles::sealCatalog(file);
    writeFile(root() + server::ServerCatalogStorage::kFileName, file.data(), file.size());
    auto& storage = server::ServerCatalogStorage::instance();
    storage.setDataRoot(root());
    server::ServerCatalogCache cache;
    if (storage.load(&cache) && !cache.valid())
        std::abort();
    // The results from here on are not checked; the calls only have to return.
    std::vector<server::ServerFeatureDefinition> features;
    storage.loadFeatures(&features);
    storage.metadata("https://example.test");
    storage.featureAccess("leaderboard", 5, 1, true, true);
}

void userDefaults()
{
    // The instance is dropped before the path changes, so the next getInstance starts from the
    // file just written.
    cocos2d::UserDefault::destroyInstance();
    cocos2d::FileUtils::getInstance()->setWritablePath(root());
    auto* ud = cocos2d::UserDefault::getInstance();
    ud->getStringForKey("a");
    ud->getIntegerForKey("b");
    ud->getDataForKey("c");
    ud->setStringForKey("fuzz", "value");
    // Without this the value could come from the live object instead of the file.
    cocos2d::UserDefault::destroyInstance();
    if (cocos2d::UserDefault::getInstance()->getStringForKey("fuzz") != "value")
        std::abort();
    cocos2d::UserDefault::destroyInstance();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the reader and the rest becomes the file, so a one-byte input tests an
    // empty file.
    const uint8_t kind = data[0] % localfiles::KindCount;
    ++data;
    --size;
    // Files left by an earlier run would make the outcome depend on more than this input.
    clearRoot();
    switch (kind) {
    case localfiles::Settings:
        writeFile(root() + ConfigStorage::kFileName, data, size);
        settings();
        break;
    case localfiles::Logins:
        writeFile(root() + AccountStorage::kFileName, data, size);
        logins();
        break;
    case localfiles::ServerCatalog: serverCatalog(data, size); break;
    default:
        writeFile(root() + "UserDefault.xml", data, size);
        userDefaults();
        break;
    }
    clearRoot();
    return 0;
}
