#pragma once
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "base/CCRef.h"

namespace cocos2d::network {

class HttpClient;
class HttpResponse;

using ccHttpRequestCallback = std::function<void(HttpClient* client, HttpResponse* response)>;

// One HTTP request. Made with new (reference count 1); HttpClient::send keeps its own reference
// until the response has been delivered, so the creator may release at once.
class HttpRequest : public Ref {
public:
    enum class Type { GET, POST, PUT, DELETE, UNKNOWN };

    HttpRequest() = default;
    ~HttpRequest() override = default;

    void setRequestType(Type type) { _requestType = type; }
    Type getRequestType() const { return _requestType; }

    void setUrl(const std::string& url) { _url = url; }
    const char* getUrl() const { return _url.c_str(); }

    void setRequestData(const char* buffer, size_t len) { _requestData.assign(buffer, buffer + (buffer ? len : 0)); }
    char* getRequestData() { return _requestData.empty() ? nullptr : _requestData.data(); }
    ssize_t getRequestDataSize() const { return static_cast<ssize_t>(_requestData.size()); }

    void setTag(const std::string& tag) { _tag = tag; }
    const char* getTag() const { return _tag.c_str(); }

    void setUserData(void* userData) { _userData = userData; }
    void* getUserData() const { return _userData; }

    void setResponseCallback(const ccHttpRequestCallback& callback) { _callback = callback; }
    const ccHttpRequestCallback& getCallback() const { return _callback; }

    // Each entry is one "Name: value" line.
    void setHeaders(const std::vector<std::string>& headers) { _headers = headers; }
    std::vector<std::string> getHeaders() const { return _headers; }

    // Limits for an address that came from outside: https only, for the request and any redirect.
    void setHttpsOnly(bool httpsOnly) { _httpsOnly = httpsOnly; }
    bool isHttpsOnly() const { return _httpsOnly; }
    // Redirects are followed (GET only) while they keep the scheme, host and port; one that leaves
    // them fails the request, and nothing is sent to the other address.
    void setRedirectsKeepHost(bool keepHost) { _redirectsKeepHost = keepHost; }
    bool redirectsKeepHost() const { return _redirectsKeepHost; }

private:
    Type _requestType = Type::UNKNOWN;
    std::string _url;
    std::vector<char> _requestData;
    std::string _tag;
    void* _userData = nullptr;
    ccHttpRequestCallback _callback;
    std::vector<std::string> _headers;
    bool _httpsOnly = false;
    bool _redirectsKeepHost = false;
};

} // namespace cocos2d::network
