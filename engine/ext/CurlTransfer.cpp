/*
 * Applies the shared settings for HTTP transfers to libcurl handles and provides a POST body that
 * goes out at most once. configureCurlTransfer prepares the handle, then setCurlOnceBody attaches
 * the body and its two callbacks. Those callbacks record their progress in the CurlOnceBody, and
 * refusedResend reads it after the transfer.
 */
#include "ext/CurlTransfer.h"

#include <algorithm>
#include <cstring>

namespace cocos2d::ext {

namespace {

// Copies the next part of the body and moves offset forward. Once everything is sent it returns 0,
// which libcurl takes as the end of the data.
size_t readOnce(char* buffer, size_t size, size_t count, void* user)
{
    auto* body = static_cast<CurlOnceBody*>(user);
    const size_t room = size * count;
    const size_t n = std::min(room, body->size - body->offset);
    if (n > 0)
        std::memcpy(buffer, body->data + body->offset, n);
    body->offset += n;
    return n;
}

// Called before every attempt on a connection, a resend included: only the first may go out. This
// also covers an empty body, which libcurl resends without needing a rewind.
int allowFirstAttempt(void* user, char*, char*, int, int)
{
    auto* body = static_cast<CurlOnceBody*>(user);
    // A followed redirect is a further request as well, so it is refused in the same way.
    if (++body->attempts == 1)
        return CURL_PREREQFUNC_OK;
    // The abort reaches the caller as a general callback error, so this flag is what identifies
    // its cause.
    body->resendRefused = true;
    return CURL_PREREQFUNC_ABORT;
}

} // namespace

// A resend can fail in two places: in the callback above, or earlier, when libcurl needs to rewind
// data it has already read.
bool CurlOnceBody::refusedResend(CURLcode result) const { return resendRefused || result == CURLE_SEND_FAIL_REWIND; }

CURLcode curlGlobalInit()
{
    // Initialising a local static is thread-safe and happens once, so a failure is also remembered
    // and returned to later callers.
    static const CURLcode result = curl_global_init(CURL_GLOBAL_ALL);
    return result;
}

void configureCurlTransfer(CURL* curl, const CurlTransferOptions& options)
{
    // Keeps libcurl from using signals for time-outs, which would affect the whole process in a
    // threaded program.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, std::max(1L, options.connectTimeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, std::max(1L, options.totalTimeoutSeconds));
    if (options.lowSpeedLimit > 0 && options.lowSpeedTimeSeconds > 0) {
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, options.lowSpeedLimit);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, options.lowSpeedTimeSeconds);
    }
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, options.followRedirects ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty()) {
        // libcurl also trusts its built-in CA path (the system store) unless it is cleared.
        curl_easy_setopt(curl, CURLOPT_CAINFO, options.caFile.c_str());
        curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
        // Clears option flags such as the one that adds the operating system's native certificate
        // store.
        curl_easy_setopt(curl, CURLOPT_SSL_OPTIONS, 0L);
    }
}

void setCurlOnceBody(CURL* curl, CurlOnceBody* body)
{
    body->offset = 0;
    body->attempts = 0;
    body->resendRefused = false;
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // With no POSTFIELDS, libcurl fetches the body through the read callback.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, nullptr);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readOnce);
    curl_easy_setopt(curl, CURLOPT_READDATA, body);
    // Without a seek function libcurl cannot rewind this body, so a resend after a partial read
    // fails.
    curl_easy_setopt(curl, CURLOPT_SEEKFUNCTION, nullptr);
    // Announces the length up front, so the body need not be sent in chunked encoding.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size));
    curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, allowFirstAttempt);
    curl_easy_setopt(curl, CURLOPT_PREREQDATA, body);
}

} // namespace cocos2d::ext
