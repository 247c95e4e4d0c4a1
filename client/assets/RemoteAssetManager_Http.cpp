/*
 * Turns one asset request into an HttpJob and hands it to the shared pool, on the cocos thread
 * only. get() rejects bad URLs and a missing CA bundle by calling the callback at once, so a
 * caller must expect it to run before get() returns. A request that passes is stamped with the
 * manager's state of that moment and submitted.
 */
#include "assets/RemoteAssetManager.h"

#include "assets/CocosThread.h"
#include "assets/TlsTrust.h"
#include "localization/LocalizedText.h"
#include "ext/CurlTransfer.h"
#include "platform/CCFileUtils.h"

namespace qarn::assets {

using threading::CocosThread;

bool RemoteAssetManager::ensureCaBundlePath(std::string* error)
{
    // Once found, the path is kept, and later calls skip both the lookup and the file check.
    if (!_caBundlePath.empty())
        return true;
    const std::string path = tlsCaBundlePath();
    if (path.empty() || !cocos2d::FileUtils::getInstance()->isFileExist(path)) {
        if (error)
            *error = "Thiếu dữ liệu chứng chỉ HTTPS. Vui lòng cài lại game.";
        return false;
    }
    _caBundlePath = path;
    return true;
}

void RemoteAssetManager::get(const std::string& url, bool withAuthorization, HttpJob::Callback callback, bool download,
                             const std::vector<std::string>& headers, uint64_t expectedBytes, uint64_t maxBytes,
                             bool freshConnection, std::shared_ptr<InFlightTransfer> transfer,
                             HttpJob::Handoff onSuccess)
{
    // Off the cocos thread the request is dropped without calling the callback.
    if (!CocosThread::require("RemoteAssetManager::get"))
        return;
    cocos2d::ext::curlGlobalInit();
    const bool https = url.rfind("https://", 0) == 0;
    if (!https && url.rfind("http://", 0) != 0) {
        if (callback)
            callback(false, {}, localization::localVi[localization::vi::kOnlyHttpAssetUrls], 0);
        return;
    }
    std::string error;
    if (https && !ensureCaBundlePath(&error)) {
        if (callback)
            callback(false, {}, error, 0);
        return;
    }
    ensureResultPumpScheduled();

    HttpJob job;
    job.url = url;
    job.headers = headers;
    // With an empty token the request still goes out, just without the header.
    if (withAuthorization && !_accessToken.empty())
        job.headers.push_back("Authorization: Bearer " + _accessToken);
    // May still be empty for an http URL, since the bundle is looked up only for https.
    job.caBundlePath = _caBundlePath;
    job.connectTimeoutSeconds = 20;
    if (download) {
        job.totalTimeoutSeconds = AssetHttpPool::downloadTimeoutSeconds(expectedBytes);
        job.lowSpeedLimit = 1024;
        job.lowSpeedTimeSeconds = 30;
    } else {
        job.totalTimeoutSeconds = 30;
        job.lowSpeedLimit = 1024;
        job.lowSpeedTimeSeconds = 20;
    }
    job.expectedBytes = expectedBytes;
    job.maxBytes = maxBytes;
    job.freshConnection = freshConnection;
    // Read here, so the job carries the generation current when it was queued, even if the counter
    // moves on later.
    job.generation = _generation.load();
    job.transfer = std::move(transfer);
    job.callback = std::move(callback);
    job.onSuccess = std::move(onSuccess);
    // A retry (the one kind of job on a fresh connection) goes before the packages queued ahead of
    // the workers, as it would start at once if only six were in flight.
    _http.submit(std::move(job), download, freshConnection);
}

} // namespace qarn::assets
