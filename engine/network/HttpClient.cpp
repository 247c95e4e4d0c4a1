#include "network/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/CCScheduler.h"
#include "ext/CurlTransfer.h"

namespace cocos2d::network {

namespace {
std::mutex s_instanceMutex;
HttpClient* s_instance = nullptr;
} // namespace

// Named, not anonymous: HttpClient::Worker (external) holds them as members.
namespace http_detail {

struct Settings {
    std::string caFile;
    int connectTimeout = 30;
    int readTimeout = 60;
};

// Everything the network thread needs, copied on the game thread at send(): the worker never
// touches the request or any reference count, and reaches the game thread through the scheduler
// that was current when the request was sent.
struct Job {
    HttpResponse* response = nullptr; // holds the request; retained and released on the game thread
    Scheduler* scheduler = nullptr; // retained until the delivery has run
    Settings settings;
    HttpRequest::Type type = HttpRequest::Type::UNKNOWN;
    std::string url;
    std::vector<std::string> headers;
    std::vector<char> body;
    bool httpsOnly = false;
    bool redirectsKeepHost = false;
};

} // namespace http_detail

using http_detail::Job;
using http_detail::Settings;

namespace {

size_t appendBytes(char* data, size_t size, size_t count, void* userdata)
{
    auto* out = static_cast<std::vector<char>*>(userdata);
    out->insert(out->end(), data, data + size * count);
    return size * count;
}

constexpr int kMaxRedirects = 5;

// Scheme, host and port of an address (the port filled in from the scheme), lower case.
std::string originOf(const char* url)
{
    CURLU* parsed = curl_url();
    if (!parsed)
        return {};
    std::string origin;
    if (curl_url_set(parsed, CURLUPART_URL, url, 0) == CURLUE_OK) {
        for (CURLUPart part : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
            char* text = nullptr;
            if (curl_url_get(parsed, part, &text, part == CURLUPART_PORT ? CURLU_DEFAULT_PORT : 0) != CURLUE_OK) {
                origin.clear();
                break;
            }
            origin += text;
            origin += '|';
            curl_free(text);
        }
    }
    curl_url_cleanup(parsed);
    for (char& c : origin)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return origin;
}

const char* methodName(HttpRequest::Type type)
{
    switch (type) {
    case HttpRequest::Type::PUT: return "PUT";
    case HttpRequest::Type::DELETE: return "DELETE";
    default: return nullptr;
    }
}

} // namespace

struct HttpClient::Worker {
    HttpClient* client = nullptr;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> queue;
    Settings settings;
    bool stopping = false;
    std::thread thread;
    // Set by destroyInstance: the transfer in progress aborts, and undelivered responses are dropped.
    std::atomic<bool> dropped{false};
    // One handle for every request, reset in between, so its connection cache keeps a live
    // connection (and its TLS session) to the same server. Used by the network thread only.
    CURL* handle = nullptr;

    static void run(const std::shared_ptr<Worker>& self);
    static void deliver(const std::shared_ptr<Worker>& self, const Job& job);
    void perform(const Job& job);
    static int abortCheck(void* userdata, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        return static_cast<Worker*>(userdata)->dropped.load() ? 1 : 0;
    }
};

void HttpClient::Worker::run(const std::shared_ptr<Worker>& self)
{
    Worker* w = self.get();
    auto& mutex = w->mutex;
    auto& queue = w->queue;
    auto& stopping = w->stopping;
    auto& wake = w->wake;
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait(lock, [&] { return stopping || !queue.empty(); });
            if (stopping) {
                if (w->handle)
                    curl_easy_cleanup(w->handle);
                w->handle = nullptr;
                return;
            }
            job = std::move(queue.front());
            queue.pop_front();
        }
        w->perform(job);
        deliver(self, job);
    }
}

void HttpClient::Worker::perform(const Job& job)
{
    HttpResponse* response = job.response;
    if (job.type == HttpRequest::Type::UNKNOWN) {
        response->setErrorBuffer("Unknown request type");
        return;
    }

    if (handle)
        curl_easy_reset(handle);
    else
        handle = curl_easy_init();
    CURL* curl = handle;
    if (!curl) {
        response->setErrorBuffer("Cannot create a transfer");
        return;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    std::vector<char> body;
    std::vector<char> header;
    curl_slist* headers = nullptr;
    for (const auto& line : job.headers)
        headers = curl_slist_append(headers, line.c_str());

    ext::CurlTransferOptions options;
    options.caFile = job.settings.caFile;
    options.connectTimeoutSeconds = job.settings.connectTimeout;
    options.totalTimeoutSeconds = job.settings.readTimeout; // bounds the whole transfer
    // Redirects that must keep the host are followed here, each checked before it is sent.
    options.followRedirects = job.type == HttpRequest::Type::GET && !job.redirectsKeepHost;
    ext::configureCurlTransfer(curl, options);
    if (job.httpsOnly) {
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    }
    curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBytes);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, appendBytes);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &header);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, abortCheck);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    if (headers)
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    // The transport never sends a request twice: a body that cannot be sent again makes libcurl
    // report a reused connection that died instead of resending on a new one.
    ext::CurlOnceBody once;
    if (job.type == HttpRequest::Type::GET) {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else {
        once.data = job.body.data();
        once.size = job.body.size();
        ext::setCurlOnceBody(curl, &once);
        if (const char* method = methodName(job.type))
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method);
    }

    CURLcode result = curl_easy_perform(curl);
    long code = 0;
    if (curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code) != CURLE_OK || code < 0)
        code = 0;
    const char* refusal = nullptr;
    std::string location;
    const std::string origin = job.redirectsKeepHost ? originOf(job.url.c_str()) : std::string();
    for (int hops = 0; job.redirectsKeepHost && job.type == HttpRequest::Type::GET && result == CURLE_OK &&
         code >= 300 && code <= 399;
         ++hops) {
        char* next = nullptr;
        if (curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &next) != CURLE_OK || next == nullptr)
            break;
        if (hops == kMaxRedirects) {
            refusal = "Too many redirects";
            break;
        }
        if (origin.empty() || originOf(next) != origin) {
            refusal = "Redirect to another host refused";
            break;
        }
        location = next;
        body.clear();
        header.clear();
        curl_easy_setopt(curl, CURLOPT_URL, location.c_str());
        result = curl_easy_perform(curl);
        if (curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code) != CURLE_OK || code < 0)
            code = 0;
    }
    // The handle is kept; it must not point into this frame.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    response->setResponseCode(code);
    response->setResponseData(&body);
    response->setResponseHeader(&header);
    if (refusal != nullptr) {
        response->setErrorBuffer(refusal);
    } else if (result != CURLE_OK && job.type != HttpRequest::Type::GET && once.refusedResend(result)) {
        response->setErrorBuffer("Connection closed before any reply; the request was not sent again");
    } else if (result != CURLE_OK) {
        response->setErrorBuffer(errorBuffer[0] ? errorBuffer : curl_easy_strerror(result));
    } else if (code < 200 || code > 299) {
        const std::string text = "HTTP status " + std::to_string(code);
        response->setErrorBuffer(text.c_str());
    } else {
        response->setSucceed(true);
    }
    curl_slist_free_all(headers);
    // A failed transfer can leave state in the handle that curl_easy_reset keeps (a resend that
    // was stopped marks the body for a rewind, and the next transfer would fail unsent): the next
    // request starts on a fresh handle.
    if (result != CURLE_OK) {
        curl_easy_cleanup(handle);
        handle = nullptr;
    }
}

// The worker outlives the client while deliveries are pending, so a dropped one can still be
// recognised and released. The posted function owns the response and the scheduler: they are
// released whether it runs or is dropped unrun (the director's purge at exit drops pending work).
void HttpClient::Worker::deliver(const std::shared_ptr<Worker>& self, const Job& job)
{
    struct Held {
        HttpResponse* response;
        Scheduler* scheduler;
        ~Held()
        {
            response->release(); // and with it the request
            scheduler->release();
        }
    };
    // Made inside the posted function and moved along with it, so the last reference (and the
    // releases) stays on the game thread.
    job.scheduler->performFunctionInCocosThread(
        [self, held = std::shared_ptr<Held>(new Held{job.response, job.scheduler})] {
            if (self->dropped.load())
                return;
            const ccHttpRequestCallback& callback = held->response->getHttpRequest()->getCallback();
            if (callback)
                callback(self->client, held->response);
        });
}

HttpClient* HttpClient::getInstance()
{
    std::lock_guard<std::mutex> lock(s_instanceMutex);
    if (!s_instance)
        s_instance = new HttpClient();
    return s_instance;
}

void HttpClient::destroyInstance()
{
    HttpClient* instance = nullptr;
    {
        std::lock_guard<std::mutex> lock(s_instanceMutex);
        instance = s_instance;
        s_instance = nullptr;
    }
    delete instance;
}

HttpClient::HttpClient()
    : _worker(std::make_shared<Worker>())
{
    ext::curlGlobalInit();
    _worker->client = this;
}

HttpClient::~HttpClient()
{
    std::deque<Job> pending;
    _worker->dropped.store(true);
    {
        std::lock_guard<std::mutex> lock(_worker->mutex);
        _worker->stopping = true;
        pending.swap(_worker->queue);
    }
    _worker->wake.notify_all();
    if (_worker->thread.joinable())
        _worker->thread.join();
    for (auto& job : pending) {
        job.response->release();
        job.scheduler->release();
    }
}

void HttpClient::setSSLVerification(const std::string& caFile)
{
    std::lock_guard<std::mutex> lock(_worker->mutex);
    _worker->settings.caFile = caFile;
}

std::string HttpClient::getSSLVerification() const
{
    std::lock_guard<std::mutex> lock(_worker->mutex);
    return _worker->settings.caFile;
}

void HttpClient::setTimeoutForConnect(int value)
{
    std::lock_guard<std::mutex> lock(_worker->mutex);
    _worker->settings.connectTimeout = value;
}

int HttpClient::getTimeoutForConnect() const
{
    std::lock_guard<std::mutex> lock(_worker->mutex);
    return _worker->settings.connectTimeout;
}

void HttpClient::setTimeoutForRead(int value)
{
    std::lock_guard<std::mutex> lock(_worker->mutex);
    _worker->settings.readTimeout = value;
}

int HttpClient::getTimeoutForRead() const
{
    std::lock_guard<std::mutex> lock(_worker->mutex);
    return _worker->settings.readTimeout;
}

void HttpClient::send(HttpRequest* request)
{
    if (!request)
        return;
    Job job;
    job.response = new HttpResponse(request); // retains the request until the delivery
    job.scheduler = Director::getInstance()->getScheduler();
    job.scheduler->retain();
    job.type = request->getRequestType();
    job.url = request->getUrl();
    job.headers = request->getHeaders();
    job.httpsOnly = request->isHttpsOnly();
    job.redirectsKeepHost = request->redirectsKeepHost();
    if (const char* data = request->getRequestData())
        job.body.assign(data, data + request->getRequestDataSize());
    {
        std::lock_guard<std::mutex> lock(_worker->mutex);
        // Settings as they stand at send time apply to this request.
        job.settings = _worker->settings;
        _worker->queue.push_back(std::move(job));
        if (!_worker->thread.joinable())
            _worker->thread = std::thread([worker = _worker] { Worker::run(worker); });
    }
    _worker->wake.notify_one();
}

} // namespace cocos2d::network
