/*
 * Tests whether saves replace files as a whole, by running them in a forked child and judging the
 * result in the parent. stateKinds describes each kind of state by three callbacks: prepare writes
 * version 0, save runs in the child, and check turns what is on disk into a version number or a
 * failure value. runTrial and saveOnFullDisk both follow that order, each in a temporary folder of
 * its own; the first kills the child, the second limits its file size. The child inherits the
 * storage objects as prepare left them, so prepare must come before the fork. runTrials adds up
 * the verdicts, and releaseStates detaches the shared storage objects at the end.
 */
#pragma once
// Kill trials of the local state files: a forked child saves one kind of state over and over, is
// SIGKILLed at a random moment, and the client's own reader must then find a whole version (the one
// before the save or the one it wrote), never nothing and never a mix.
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "assets/AssetManifest.h"
#include "assets/AssetStorage.h"
#include "assets/LocalPrivateFile.h"
#include "assets/Sha256.h"
#include "base/CCUserDefault.h"
#include "core/AccountStorage.h"
#include "core/ConfigStorage.h"
#include "core/LocalStateFile.h"
#include "core/ServerCatalogStorage.h"
#include "platform/CCFileUtils.h"

namespace killtrials {

// What the reader finds: the version number it holds, or one of these.
constexpr int kLost = -1;
// Something is on disk, but it cannot be read or matches none of the known versions. kLost means
// no file was found, and runTrial also returns it when the folder or the child could not be
// created.
constexpr int kCorrupt = -2;

// One kind of state under test. The callbacks share the process-wide storage objects, so only one
// kind and one root can be in use at a time.
struct StateKind {
    const char* name;
    // In the parent: points the state at the root and saves version 0 there.
    std::function<void(const std::string& root)> prepare;
    // In the child: saves version n (n >= 1), as the client does.
    std::function<bool(const std::string& root, int n)> save;
    // In the parent, as at a fresh start: the version the client's reader finds, kLost or kCorrupt.
    std::function<int(const std::string& root)> check;
};

// A trial that found a whole version, whichever it was, adds to trials alone.
struct Outcome {
    int trials = 0;
    int lost = 0;
    int corrupt = 0;
};

namespace detail {

inline bool exists(const std::string& path) { return qarn::core::LocalStateFile::exists(path); }

// On tmpfs where there is one: a SIGKILL leaves the page cache as it was, so what a killed save
// leaves behind is the same there, without waiting on the disk for every prepared version.
inline std::string freshRoot()
{
    // mkdtemp fills in the X's and returns null on failure, which becomes an empty string for the
    // callers to test. The closing slash lets file names be appended directly.
    std::string pattern = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/qarn-kill-XXXXXX";
    const char* made = ::mkdtemp(pattern.data());
    return made ? std::string(made) + "/" : std::string();
}

// Versions 0..2 of each kind; the child saves 1, 2, 1, 2, ... so every moment is inside or between
// saves that replace one whole version by another.
inline int percentOf(int n) { return 10 + 20 * n; }

// The padding is 200, 400 or 600 characters, so versions differ in length. Writing version 1 over
// version 2 in place would leave a tail of the longer text, which check would notice.
inline std::string manifestText(int n)
{
    return "{\"version\":\"1.0." + std::to_string(n) + "\",\"assets\":[],\"note\":\"" +
        std::string(200 * (n + 1), 'm') + "\"}";
}

// All versions are 64 KiB long, because packageItem states one size for them all. They differ in
// every byte: version 0 starts 0, 31, 62 and version 1 starts 7, 38, 69, so a mix of two versions
// equals neither.
inline std::vector<uint8_t> packageBytes(int n)
{
    std::vector<uint8_t> bytes(64 * 1024);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 31 + n * 7);
    return bytes;
}

// The same manifest and item serve all versions, so each save targets the same package and
// replaces the one before.
inline qarn::assets::AssetManifest packageManifest()
{
    qarn::assets::AssetManifest manifest;
    manifest.version = "1.0.0";
    return manifest;
}

inline qarn::assets::AssetManifestItem packageItem()
{
    qarn::assets::AssetManifestItem item;
    item.id = "ui-common";
    item.type = "ui";
    // Taken from version 0 but valid for the others too, as packageBytes gives them the same
    // length.
    item.size = packageBytes(0).size();
    return item;
}

// Version n is stored as catalogVersion n + 1, with a hash of 64 equal letters and n + 1 as the
// unlock level. Version 1 thus has catalogVersion 2, a hash of b's and level 2. The hash is filler
// and not computed from the JSON.
inline qarn::server::ServerCatalogCache catalogVersion(int n)
{
    qarn::server::ServerCatalogCache cache;
    cache.schemaVersion = 1;
    cache.catalogVersion = n + 1;
    cache.hash = std::string(64, static_cast<char>('a' + n));
    cache.serverBaseUrl = "https://127.0.0.1:8443";
    cache.catalogJson = R"({"features":[{"legacyFunctionId":1,"key":"mail","unlockLevel":)" + std::to_string(n + 1) +
        R"(,"implemented":true,"enabled":true,"sortOrder":1}]})";
    return cache;
}

// Lengths are 7, 107 and 207 characters for versions 0, 1 and 2, so a file cut short or left with
// an old tail does not pass for another version.
inline std::string userDefaultValue(int n) { return "value-" + std::to_string(n) + std::string(100 * n, 'u'); }

} // namespace detail

// Builds a new list on each call. Tests pick a kind by its position, so the order should not
// depend on anything that changes between calls.
inline std::vector<StateKind> stateKinds()
{
    using namespace detail;
    using qarn::account::AccountStorage;
    using qarn::account::SavedAccount;
    using qarn::config::ConfigStorage;
    std::vector<StateKind> kinds;

    // save ignores its root argument: the child inherits the ConfigStorage that prepare already
    // pointed there.
    kinds.push_back({"settings",
                     [](const std::string& root) {
                         ConfigStorage::instance().setDataRoot(root);
                         ConfigStorage::instance().setGlobalAudioVolume(percentOf(0), percentOf(0), 100, 100);
                     },
                     [](const std::string&, int n) {
                         return ConfigStorage::instance().setGlobalAudioVolume(percentOf(n), percentOf(n), 100, 100);
                     },
                     [](const std::string& root) {
                         // The child's changes to its own ConfigStorage vanished with it, so the
                         // version has to come from the file. The root is set again before
                         // reading.
                         auto& config = ConfigStorage::instance();
                         config.setDataRoot(root);
                         const auto audio = config.globalAudio();
                         // Both levels must belong to the same version. The versions use 10, 30
                         // and 50, so sound 30 with music 50 matches none and counts as corrupt.
                         for (int n = 0; n < 3; ++n)
                             if (audio.soundPercent == percentOf(n) && audio.musicPercent == percentOf(n))
                                 return n;
                         // globalAudio gives levels and no error, so whether the file exists tells
                         // a damaged state from a missing one.
                         return exists(root + ConfigStorage::kFileName) ? kCorrupt : kLost;
                     }});

    // Each password is derived from its user name, which lets check notice a login put together
    // from two accounts.
    const SavedAccount first{"alpha", "pw-alpha"}, second{"beta", "pw-beta"};
    kinds.push_back(
        {"saved logins",
         [first](const std::string& root) {
             AccountStorage::instance().setDataRoot(root);
             AccountStorage::instance().save(first);
         },
         [first, second](const std::string&, int n) { return AccountStorage::instance().save(n % 2 ? second : first); },
         [](const std::string& root) {
             auto& storage = AccountStorage::instance();
             storage.setDataRoot(root);
             std::vector<SavedAccount> accounts;
             if (!storage.load(&accounts))
                 return exists(root + AccountStorage::kFileName) ? kCorrupt : kLost;
             std::vector<std::string> names;
             for (const auto& account : accounts) {
                 if (account.password != "pw-" + account.username)
                     return kCorrupt;
                 names.push_back(account.username);
             }
             // The account saved last comes first. Version 0 holds alpha alone; saving beta gives
             // beta, alpha; saving alpha again gives alpha, beta. Later saves swap between the
             // last two, so these three lists are the only whole versions.
             const std::vector<std::string> versions[] = {{"alpha"}, {"beta", "alpha"}, {"alpha", "beta"}};
             for (int n = 0; n < 3; ++n)
                 if (names == versions[n])
                     return n;
             return kCorrupt;
         }});

    kinds.push_back({"server catalogue",
                     [](const std::string& root) {
                         qarn::server::ServerCatalogStorage::instance().setDataRoot(root);
                         qarn::server::ServerCatalogStorage::instance().save(catalogVersion(0));
                     },
                     [](const std::string&, int n) {
                         return qarn::server::ServerCatalogStorage::instance().save(catalogVersion(n));
                     },
                     [](const std::string& root) {
                         auto& storage = qarn::server::ServerCatalogStorage::instance();
                         storage.setDataRoot(root);
                         qarn::server::ServerCatalogCache cache;
                         if (!storage.load(&cache))
                             return exists(root + qarn::server::ServerCatalogStorage::kFileName) ? kCorrupt : kLost;
                         for (int n = 0; n < 3; ++n) {
                             const auto expected = catalogVersion(n);
                             // All three fields must come from one version; a new number beside an
                             // old hash or old JSON matches none and ends as corrupt.
                             if (cache.catalogVersion == expected.catalogVersion && cache.hash == expected.hash &&
                                 cache.catalogJson == expected.catalogJson)
                                 return n;
                         }
                         return kCorrupt;
                     }});

    // The asset store lives under the writable path; each process has its own AssetStorage.
    static qarn::assets::AssetStorage* storage = nullptr;
    // Replaces the shared AssetStorage by a new one for this root. The writable path is set first
    // because the store is placed beneath it. The pointer is static, so the lambdas use it without
    // capturing it, and a forked child works on its own copy.
    auto openStorage = [](const std::string& root) {
        cocos2d::FileUtils::getInstance()->setWritablePath(root);
        delete storage;
        storage = new qarn::assets::AssetStorage();
        std::string error;
        return storage->initialize(&error);
    };
    kinds.push_back({"cached manifest",
                     [openStorage](const std::string& root) {
                         openStorage(root);
                         std::string error;
                         storage->storeManifest(manifestText(0), &error);
                     },
                     [](const std::string&, int n) {
                         std::string error;
                         return storage->storeManifest(manifestText(n), &error);
                     },
                     [](const std::string& root) {
                         // Reads the stored file directly and decrypts it, so a missing file and
                         // one that fails to decrypt give different verdicts. The purpose must be
                         // the one AssetStorage names for its manifest.
                         const std::string path =
                             root + qarn::assets::AssetStorage::kDataRootName + "state/manifest.json";
                         std::vector<uint8_t> bytes, plain;
                         if (!qarn::core::LocalStateFile::readAll(path, &bytes))
                             return kLost;
                         if (!qarn::assets::LocalPrivateFile::decrypt(
                                 bytes.data(), bytes.size(), qarn::assets::AssetStorage::kManifestPurpose, &plain))
                             return kCorrupt;
                         const std::string text(plain.begin(), plain.end());
                         for (int n = 0; n < 3; ++n)
                             if (text == manifestText(n))
                                 return n;
                         return kCorrupt;
                     }});

    kinds.push_back({"package",
                     [openStorage](const std::string& root) {
                         openStorage(root);
                         std::string error;
                         storage->storePackage(packageManifest(), packageItem(), packageBytes(0), &error);
                     },
                     [](const std::string&, int n) {
                         std::string error;
                         return storage->storePackage(packageManifest(), packageItem(), packageBytes(n), &error);
                     },
                     [openStorage](const std::string& root) {
                         // Opened anew, so the answer does not come from what the parent's store
                         // remembers of version 0.
                         openStorage(root);
                         const std::string path = storage->packagePath(packageManifest(), packageItem());
                         std::vector<uint8_t> bytes;
                         if (!qarn::core::LocalStateFile::readAll(path, &bytes))
                             return kLost;
                         // The item carries no version of its content, so passing this test is not
                         // enough; the byte comparison below tells which version it is and catches
                         // a mix.
                         if (!storage->isPackageCurrent(packageManifest(), packageItem()))
                             return kCorrupt;
                         for (int n = 0; n < 3; ++n)
                             if (bytes == packageBytes(n))
                                 return n;
                         return kCorrupt;
                     }});

    kinds.push_back({"UserDefault",
                     [](const std::string& root) {
                         // The old instance must go before the path changes, so that getInstance
                         // creates one for the new root.
                         cocos2d::UserDefault::destroyInstance();
                         cocos2d::FileUtils::getInstance()->setWritablePath(root);
                         cocos2d::UserDefault::getInstance()->setStringForKey("resume", userDefaultValue(0));
                     },
                     [](const std::string&, int n) {
                         cocos2d::UserDefault::getInstance()->setStringForKey("resume", userDefaultValue(n));
                         // setStringForKey returns nothing, so the result of flush decides whether
                         // the save reports success.
                         return cocos2d::UserDefault::getInstance()->flush();
                     },
                     [](const std::string& root) {
                         // The parent still holds the instance from prepare, with version 0 in
                         // memory. Dropping it forces a read of the file; dropping it again after
                         // the read leaves no instance tied to a folder about to be removed.
                         cocos2d::UserDefault::destroyInstance();
                         cocos2d::FileUtils::getInstance()->setWritablePath(root);
                         const std::string value = cocos2d::UserDefault::getInstance()->getStringForKey("resume", "");
                         cocos2d::UserDefault::destroyInstance();
                         for (int n = 0; n < 3; ++n)
                             if (value == userDefaultValue(n))
                                 return n;
                         return exists(root + "UserDefault.xml") ? kCorrupt : kLost;
                     }});
    return kinds;
}

// Points every state class away from the trial folders again.
inline void releaseStates()
{
    // These objects live as long as the process, and the folders they point to are already deleted
    // by now.
    qarn::config::ConfigStorage::instance().setDataRoot("");
    qarn::account::AccountStorage::instance().setDataRoot("");
    qarn::server::ServerCatalogStorage::instance().setDataRoot("");
    cocos2d::UserDefault::destroyInstance();
}

// One trial: version 0 on disk, a child saving 1, 2, 1, ... killed after a random delay (up to
// maxDelayMicros), then the reader's verdict. The folder is removed afterwards.
inline int runTrial(const StateKind& kind, std::mt19937& random, int maxDelayMicros)
{
    const std::string root = detail::freshRoot();
    if (root.empty())
        return kLost;
    kind.prepare(root);
    // Drawn in the parent, once per trial, so a given seed repeats the same series of delays.
    // Where in a save the kill lands still depends on scheduling.
    const int delay = std::uniform_int_distribution<int>(0, maxDelayMicros)(random);
    const pid_t child = ::fork();
    if (child == 0) {
        // 2 - n % 2 gives 1 for odd n and 2 for even n. The bound ends the child even if no kill
        // arrives, and _exit leaves without running the exit handlers and stream flushes inherited
        // from the test program.
        for (int n = 1; n < 100000; ++n)
            kind.save(root, 2 - n % 2);
        ::_exit(0);
    }
    // Stays kLost when fork fails, so a trial that could not run counts against the result.
    int verdict = kLost;
    if (child > 0) {
        // Microseconds become nanoseconds: the default limit of 3000 gives at most 3,000,000. That
        // field must stay below one second, so maxDelayMicros must stay below 1,000,000.
        const timespec pause{0, static_cast<long>(delay) * 1000};
        ::nanosleep(&pause, nullptr);
        ::kill(child, SIGKILL);
        // Waiting first makes sure the child is gone before check reads its files, and leaves no
        // zombie behind after hundreds of trials.
        int status = 0;
        ::waitpid(child, &status, 0);
        verdict = kind.check(root);
    }
    // With an error code remove_all does not throw, so a failed cleanup does not change the
    // verdict.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return verdict;
}

// A save in a child whose files may not grow past a few bytes, as on a full disk: the version the
// reader then finds, and whether the save said it failed.
struct FullDiskResult {
    int version = kLost;
    bool reportedFailure = false;
};

// Version 0 is written before the fork, without the limit. The child then tries version 1 once,
// and the parent checks what is left. If no folder or child can be created, the defaults remain:
// kLost and no reported failure.
inline FullDiskResult saveOnFullDisk(const StateKind& kind)
{
    FullDiskResult result;
    const std::string root = detail::freshRoot();
    if (root.empty())
        return result;
    kind.prepare(root);
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN); // a write past the limit then fails with EFBIG
        // Sixteen bytes as soft and hard limit, less than any of the prepared versions needs. It
        // applies to the child alone, so the parent can go on writing files.
        const rlimit limit{16, 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(kind.save(root, 1) ? 1 : 0);
    }
    if (child > 0) {
        int status = 0;
        ::waitpid(child, &status, 0);
        // The child exits with 0 when save returned false. A child that crashed or was killed by a
        // signal did not report a failure and leaves this false.
        result.reportedFailure = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        result.version = kind.check(root);
    }
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    releaseStates();
    return result;
}

// One generator serves all trials, so the delays vary within a run but repeat for the same seed.
inline Outcome runTrials(const StateKind& kind, int trials, uint32_t seed, int maxDelayMicros = 3000)
{
    std::mt19937 random(seed);
    Outcome outcome;
    for (int i = 0; i < trials; ++i) {
        const int verdict = runTrial(kind, random, maxDelayMicros);
        ++outcome.trials;
        // Each comparison adds 0 or 1: verdicts 0, 2 and kLost give three trials, one lost and
        // none corrupt.
        outcome.lost += verdict == kLost;
        outcome.corrupt += verdict == kCorrupt;
    }
    // Done once after the last trial, since prepare points the state at a new root each time.
    releaseStates();
    return outcome;
}

} // namespace killtrials
