#pragma once
#include <memory>
#include <string>

#include "network/HttpRequest.h"
#include "network/HttpResponse.h"

namespace cocos2d::network {

// Sends requests one after another on a single network thread (libcurl) and delivers each
// response exactly once, in order, on the game thread through the scheduler.
class HttpClient {
public:
    static HttpClient* getInstance();
    // Stops the network thread (aborting a transfer in progress) and drops every response not yet
    // delivered: their callbacks never run.
    static void destroyInstance();

    // A CA bundle (PEM) to verify servers with; peer and host are always verified. Empty means the
    // system's trust store.
    void setSSLVerification(const std::string& caFile);
    std::string getSSLVerification() const;

    // Seconds. The read timeout bounds the whole transfer, so every request ends.
    void setTimeoutForConnect(int value);
    int getTimeoutForConnect() const;
    void setTimeoutForRead(int value);
    int getTimeoutForRead() const;

    // Takes a reference to the request until its response has been delivered.
    void send(HttpRequest* request);

private:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    struct Worker;
    std::shared_ptr<Worker> _worker;
};

} // namespace cocos2d::network
