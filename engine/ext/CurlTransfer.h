#pragma once
#include <curl/curl.h>

#include <string>

namespace cocos2d::ext {

// curl_global_init, once per process, from whichever transfer starts first; its result.
CURLcode curlGlobalInit();

// What every transfer of ours shares. Seconds; a zero time-out would mean "no limit" to libcurl,
// so each is at least one second and every transfer ends.
struct CurlTransferOptions {
    // A CA bundle (PEM). When set it is the only trust: no CA path, no built-in store. Empty means
    // the system's trust store.
    std::string caFile;
    long connectTimeoutSeconds = 30;
    long totalTimeoutSeconds = 60;
    // Bytes per second below which, for lowSpeedTimeSeconds, the transfer fails; 0 is off.
    long lowSpeedLimit = 0;
    long lowSpeedTimeSeconds = 0;
    bool followRedirects = false;
};

// Sets up a fresh or reset easy handle: http and https only (redirects too), no signals, the
// time-outs, and peer and host verification against the options' trust.
void configureCurlTransfer(CURL* curl, const CurlTransferOptions& options);

// A request body sent through a read callback that cannot rewind, on one attempt only. When a
// reused connection dies before any reply byte, libcurl would silently send the request again on a
// new connection; with this body it fails the transfer instead, so the request reaches the server
// at most once. The body must outlive the transfer; setCurlOnceBody makes the handle a POST
// (CURLOPT_CUSTOMREQUEST may rename the method afterwards).
struct CurlOnceBody {
    const char* data = nullptr;
    size_t size = 0;
    size_t offset = 0;
    int attempts = 0;
    bool resendRefused = false;

    // Whether the transfer failed because a second attempt was refused.
    bool refusedResend(CURLcode result) const;
};
void setCurlOnceBody(CURL* curl, CurlOnceBody* body);

} // namespace cocos2d::ext
