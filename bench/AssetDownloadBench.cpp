// A 100 MiB update of 400 packages over loopback from the stand-in server: the asset service's
// check, download, verification and storing, next to a bare libcurl update of the same files in the
// same run (signed manifest fetched and verified, six parallel transfers, each body hashed and
// written on a second thread, the manifest stored durably last). Both wait frame by frame at 60
// frames a second. The content is generated in a temporary folder when the benchmark starts.
#include <benchmark/benchmark.h>

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>

#include "Smoke.h"
#include "FramePace.h"
#include "KeyFile.h"
#include "ManifestWriter.h"
#include "PairTiming.h"
#include "StandInServer.h"
#include "TestPaths.h"
#include "ToolCrypto.h"
#include "assets/CocosThread.h"
#include "assets/RemoteAssetManager.h"
#include "assets/Sha256.h"
#include "assets/SignedManifest.h"
#include "ext/CurlTransfer.h"
#include "platform/CCFileUtils.h"
#include "testing/EngineHarness.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kPackages = 400;
// 104857600 bytes over 400 packages is exactly 262144 bytes (256 KiB) each. It divides by 8
// without a remainder, which the fill loop in Content relies on to renew the whole buffer.
constexpr size_t kPackageSize = (100u << 20) / kPackages;

std::string tempDir(const char* stem)
{
    // mkdtemp replaces the six X in this string itself, so the pattern must be writable and is
    // afterwards the name of the new folder. The caller has to remove that folder.
    std::string pattern = (fs::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp");
    return pattern;
}

// What both sides download from: the generated packages with their signed manifest, the server
// that hands them out, and a package folder with the server's CA file. The server starts last,
// once all files it serves are written.
struct Content {
    std::string dir;
    std::string packageDir;
    std::string manifestPath = "/api/assets/manifest?clientVersion=0.2.5";
    std::unique_ptr<qarn::test::StandInServer> server;

    Content()
    {
        dir = tempDir("qarn-bench-content");
        packageDir = tempDir("qarn-bench-package");
        fs::create_directories(packageDir + "/security");
        fs::copy_file(qarn::test::StandInServer::caPath(), packageDir + "/security/cacert-20260925.pem");

        qarn::tools::KeyFile keys;
        std::string error;
        if (!qarn::tools::KeyFile::load(qarn::test::keyFilePath(), &keys, &error))
            throw std::runtime_error(error);
        qarn::tools::ManifestSpec spec;
        spec.sequence = 1;
        spec.version = "bench";
        // The fixed seed gives the same bytes, hence the same hashes and file names, in each run.
        // Random data also keeps the packages distinct from one another.
        std::mt19937_64 rng(7);
        std::vector<uint8_t> bytes(kPackageSize);
        for (size_t i = 0; i < kPackages; ++i) {
            for (size_t k = 0; k + 8 <= bytes.size(); k += 8) {
                const uint64_t v = rng();
                std::memcpy(bytes.data() + k, &v, 8);
            }
            qarn::tools::ManifestSpec::Item item;
            item.id = "p" + std::to_string(i);
            item.type = "imgs";
            // The hash names the file and forms its URL, and later both the bare writer's check
            // and its target path come from it. It must be taken after the buffer is filled for
            // this package.
            item.hash = qarn::tools::sha256HexText(bytes.data(), bytes.size());
            item.size = bytes.size();
            item.url = "packages/" + item.hash + ".bin";
            fs::create_directories(dir + "/packages");
            // The stream is a temporary, so the file is flushed and closed at the end of this
            // statement.
            std::ofstream(dir + "/" + item.url, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            spec.assets.push_back(item);
        }
        // Signed only when the item list is complete, since the signature covers the whole
        // manifest text. The key file has to match the compiled public key, or the bare side's
        // verification refuses the envelope.
        std::ofstream(dir + "/manifest.signed.json", std::ios::binary)
            << qarn::tools::signManifestEnvelope(spec.toJson(), keys);

        qarn::test::StandInServer::Options options;
        options.contentDir = dir;
        options.threads = 4;
        server = std::make_unique<qarn::test::StandInServer>(options);
        if (!server->start(&error))
            throw std::runtime_error(error);
    }
    ~Content()
    {
        // The server goes before the folder it serves. The error_code overloads below keep a
        // failed removal from throwing out of a destructor.
        server.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
        fs::remove_all(packageDir, ec);
    }
};

Content& content()
{
    // Built on the first call, which the benchmark makes ahead of its timed loop, and then shared
    // by all rounds.
    static Content c;
    return c;
}

using qarn::bench::frameLoop;

// The client: the asset service's check and download, its results taken once per engine frame.
void clientDownloadSide(Content& c, cocos2d::testing::EngineHarness& harness, unsigned long* frames)
{
    auto* files = cocos2d::FileUtils::getInstance();
    // A new empty folder for each call, so packages stored in an earlier round cannot shorten this
    // one.
    const std::string writable = tempDir("qarn-bench-writable");
    files->setWritablePath(writable + "/");
    const std::string url = c.server->baseUrl() + c.manifestPath;
    std::string text;
    bool ok = false;
    {
        auto manager = qarn::assets::RemoteAssetManager::createDetached();
        bool done = false;
        // The download is started from inside the check's callback. The callbacks hold `done`,
        // `ok`, `text` and `manager` by reference, so the frame loop below must keep running until
        // `done` is set, by a refused check or by the end of the download.
        manager->checkForUpdates(url, "",
                                 [&](bool good, const qarn::assets::AssetUpdateInfo& info, const std::string& t) {
                                     // All 400 packages must be pending. A good check that found
                                     // 399 would end here with `ok` still false, and the function
                                     // would throw instead of timing a smaller update.
                                     if (!good || info.pendingAssets != kPackages) {
                                         done = true;
                                         text = t.empty() ? "the check found the wrong packages" : t;
                                         return;
                                     }
                                     manager->downloadPending(nullptr, [&](bool success, const std::string& t2) {
                                         done = true;
                                         ok = success;
                                         text = t2;
                                     });
                                 });
        frameLoop([&] {
            harness.step();
            ++*frames;
            return !done;
        });
    }
    std::error_code ec;
    fs::remove_all(writable, ec);
    // Thrown only after the folder is removed, so a failed round leaves no downloaded data behind.
    if (!ok)
        throw std::runtime_error(text);
}

// libcurl hands a body over in pieces, so each call appends. Returning anything but the full byte
// count would make libcurl abort the transfer.
size_t collectBytes(char* data, size_t size, size_t count, void* user)
{
    auto* body = static_cast<std::vector<uint8_t>*>(user);
    body->insert(body->end(), reinterpret_cast<uint8_t*>(data), reinterpret_cast<uint8_t*>(data) + size * count);
    return size * count;
}

void setTransfer(CURL* h, const std::string& url, const std::string& ca, std::vector<uint8_t>* body)
{
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_CAINFO, ca.c_str());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collectBytes);
    // libcurl copies the URL and CA strings but keeps this pointer as it is: the vector must stay
    // at its address until the transfer ends.
    curl_easy_setopt(h, CURLOPT_WRITEDATA, body);
}

// The bare way: fetch and verify the signed manifest, download the packages with six parallel
// transfers on one thread, and hash and write each body (temporary file, then rename, into the same
// folder layout) on a second thread. The game thread only waits, frame by frame.
void bareDownloadSide(Content& c)
{
    const std::string root = tempDir("qarn-bench-bare");
    const std::string ca = qarn::test::StandInServer::caPath();
    // Guards `bodies`, `downloaded`, `manifestText` and `failure` while both threads run.
    // `finished` is atomic instead, so the frame loop can poll it without a lock.
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::pair<qarn::assets::AssetManifestItem, std::vector<uint8_t>>> bodies;
    bool downloaded = false;
    std::vector<uint8_t> manifestText; // the envelope, stored last as the client stores its manifest
    std::atomic<bool> finished{false};
    std::string failure;

    std::thread writer([&] {
        std::set<std::string> folders;
        for (;;) {
            std::unique_lock<std::mutex> lock(mutex);
            // The condition also covers a notification sent before the wait began. Waking with an
            // empty queue means the downloader is through; bodies still queued at that point are
            // written first.
            wake.wait(lock, [&] { return !bodies.empty() || downloaded; });
            if (bodies.empty())
                break;
            auto [item, body] = std::move(bodies.front());
            bodies.pop_front();
            // Hashing and writing run without the lock, so the downloader can queue further bodies
            // meanwhile.
            lock.unlock();
            // This also catches a truncated body or an HTTP error page, which libcurl reports as a
            // successful transfer. Such a body is dropped and the loop goes on emptying the queue.
            if (qarn::assets::sha256Hex(body.data(), body.size()) != item.hash) {
                std::lock_guard<std::mutex> hold(mutex);
                failure = "a body does not match its hash";
                continue;
            }
            // The first two hash characters choose the folder: a hash starting with "ab12" goes to
            // objects/ab/. The set spares a directory call for each further package of the same
            // folder.
            const std::string folder = root + "/objects/" + item.hash.substr(0, 2);
            if (folders.insert(folder).second)
                fs::create_directories(folder);
            const std::string path = folder + "/" + item.hash + ".bin";
            FILE* file = std::fopen((path + ".part").c_str(), "wb");
            const bool written = file && std::fwrite(body.data(), 1, body.size(), file) == body.size();
            if (file)
                std::fclose(file);
            if (!written || std::rename((path + ".part").c_str(), path.c_str()) != 0) {
                std::lock_guard<std::mutex> hold(mutex);
                failure = "cannot write a package";
            }
        }
        // The manifest last and durably (temporary file, fsync, rename), as the client keeps it.
        const std::string manifestPath = root + "/manifest.json";
        const int fd = ::open((manifestPath + ".part").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        // The chain stops at the first failure, and a short write counts as one. The rename
        // happens only after fsync succeeded, so the final name never gets a partly written
        // manifest.
        const bool kept = fd >= 0 &&
            ::write(fd, manifestText.data(), manifestText.size()) == static_cast<ssize_t>(manifestText.size()) &&
            ::fsync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!kept || std::rename((manifestPath + ".part").c_str(), manifestPath.c_str()) != 0) {
            std::lock_guard<std::mutex> hold(mutex);
            failure = "cannot store the manifest";
        }
        // Set after failures too, because the frame loop waits for nothing else.
        finished = true;
    });

    std::thread downloader([&] {
        // Keeps the first message given to it. It takes the mutex itself, so it must not be called
        // with the lock held.
        auto fail = [&](const std::string& text) {
            std::lock_guard<std::mutex> lock(mutex);
            if (failure.empty())
                failure = text;
        };
        qarn::assets::AssetManifest manifest;
        {
            std::vector<uint8_t> envelope;
            CURL* h = curl_easy_init();
            setTransfer(h, c.server->baseUrl() + c.manifestPath, ca, &envelope);
            const bool fetched = curl_easy_perform(h) == CURLE_OK;
            curl_easy_cleanup(h);
            std::string payload, error;
            // Checked in order: fetch, signature, parse, count. The payload is parsed only once
            // its signature has been verified.
            if (!fetched ||
                !qarn::assets::SignedManifest::verifyAndExtract(std::string(envelope.begin(), envelope.end()),
                                                                qarn::assets::compiledManifestPublicKey(), &payload,
                                                                &error) ||
                !qarn::assets::AssetManifest::parse(payload, &manifest, &error) || manifest.assets.size() != kPackages)
                fail("bare manifest: " + error);
            std::lock_guard<std::mutex> lock(mutex);
            manifestText = envelope;
        }
        CURLM* multi = curl_multi_init();
        std::vector<CURL*> handles(6, nullptr);
        // Never resized, as libcurl holds the address of the slot each running transfer writes to.
        std::vector<std::vector<uint8_t>> slots(6);
        std::vector<size_t> itemOf(6, 0);
        size_t next = 0, done = 0;
        size_t total = 0;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // After a failed manifest the total is 0: no transfer starts, and the thread goes
            // straight on to set `downloaded`, which lets the writer finish.
            total = failure.empty() ? manifest.assets.size() : 0;
        }
        // Puts the next item on a slot. The easy handle is created once and reused, and `next`
        // advances only in the URL line, after its size and index have been taken.
        auto startOn = [&](size_t slot) {
            if (!handles[slot])
                handles[slot] = curl_easy_init();
            slots[slot].clear();
            slots[slot].reserve(manifest.assets[next].size);
            itemOf[slot] = next;
            const std::string target = c.server->baseUrl() + "/api/assets/" + manifest.assets[next++].url;
            setTransfer(handles[slot], target, ca, &slots[slot]);
            // The slot number travels with the handle as a pointer-sized value, so a finished
            // transfer can be traced back to its buffer.
            curl_easy_setopt(handles[slot], CURLOPT_PRIVATE, reinterpret_cast<void*>(slot));
            curl_multi_add_handle(multi, handles[slot]);
        };
        for (size_t slot = 0; slot < handles.size() && next < total; ++slot)
            startOn(slot);
        while (done < total) {
            int running = 0;
            curl_multi_perform(multi, &running);
            int queued = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
                if (msg->msg != CURLMSG_DONE)
                    continue;
                void* priv = nullptr;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
                const size_t slot = reinterpret_cast<size_t>(priv);
                // The result is read before the handle is removed, because removal invalidates the
                // message.
                if (msg->data.result != CURLE_OK)
                    fail("a bare transfer failed");
                curl_multi_remove_handle(multi, msg->easy_handle);
                // Failed transfers count as well; otherwise the loop would never reach the total.
                ++done;
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    bodies.emplace_back(manifest.assets[itemOf[slot]], std::move(slots[slot]));
                }
                wake.notify_one();
                slots[slot] = {};
                if (next < total)
                    startOn(slot);
            }
            // Sleeps until there is socket activity, at most 100 ms, and is skipped after the last
            // transfer.
            if (done < total)
                curl_multi_poll(multi, nullptr, 0, 100, nullptr);
        }
        for (CURL* h : handles)
            if (h)
                curl_easy_cleanup(h);
        curl_multi_cleanup(multi);
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Changed under the lock so that the writer cannot miss it between testing its
            // condition and going to sleep.
            downloaded = true;
        }
        wake.notify_one();
    });

    frameLoop([&] { return !finished.load(); });
    downloader.join();
    writer.join();
    std::error_code ec;
    fs::remove_all(root, ec);
    // Read without the lock, which is fine once both threads are joined.
    if (!failure.empty())
        throw std::runtime_error(failure);
}

// "ratio": the client's update time over the bare download's, both in one run.
void BM_AssetUpdate(benchmark::State& state)
{
    Content& c = content();
    qarn::threading::CocosThread::bindCurrentThread();
    cocos2d::testing::EngineHarness harness;
    cocos2d::FileUtils::getInstance()->addSearchPath(c.packageDir + "/", true);
    // Done before the bare side's threads exist, since curl_easy_init would otherwise do the
    // global set-up itself on one of them.
    cocos2d::ext::curlGlobalInit();
    qarn::bench::PairTiming pair;
    unsigned long frames = 0;
    try {
        // An exception from either side ends the loop, and the benchmark is reported as an error
        // without a ratio.
        for (auto _ : state)
            pair.run([&] { clientDownloadSide(c, harness, &frames); }, [&] { bareDownloadSide(c); });
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    pair.report(state);
    // `frames` adds up over all rounds, so this is a mean: 480 frames in 4 rounds would show as
    // 120.
    state.counters["client_frames"] = double(frames) / pair.rounds();
}

} // namespace

// The count is fixed because each round moves 200 MiB, 100 for either side.
BENCHMARK(BM_AssetUpdate)->Unit(benchmark::kMillisecond)->Iterations(qarn::bench::iterations(4));
