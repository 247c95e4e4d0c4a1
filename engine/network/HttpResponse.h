#pragma once
#include <string>
#include <vector>

#include "base/CCRef.h"
#include "network/HttpRequest.h"

namespace cocos2d::network {

// The outcome of one request. isSucceed() means the transfer completed with a 2xx status; the
// body is kept for every status. The response code is 0 when no HTTP answer arrived.
class HttpResponse : public Ref {
public:
    explicit HttpResponse(HttpRequest* request)
        : _request(request)
    {
        if (_request)
            _request->retain();
    }
    ~HttpResponse() override
    {
        if (_request)
            _request->release();
    }

    HttpRequest* getHttpRequest() const { return _request; }
    bool isSucceed() const { return _succeed; }
    std::vector<char>* getResponseData() { return &_responseData; }
    std::vector<char>* getResponseHeader() { return &_responseHeader; }
    std::string getResponseDataString() const { return std::string(_responseData.begin(), _responseData.end()); }
    long getResponseCode() const { return _responseCode; }
    const char* getErrorBuffer() const { return _errorBuffer.c_str(); }

    void setSucceed(bool value) { _succeed = value; }
    void setResponseData(std::vector<char>* data) { _responseData = data ? *data : std::vector<char>(); }
    void setResponseHeader(std::vector<char>* data) { _responseHeader = data ? *data : std::vector<char>(); }
    void setResponseCode(long value) { _responseCode = value; }
    void setErrorBuffer(const char* value) { _errorBuffer = value ? value : ""; }

private:
    HttpRequest* _request;
    bool _succeed = false;
    std::vector<char> _responseData;
    std::vector<char> _responseHeader;
    long _responseCode = 0;
    std::string _errorBuffer;
};

} // namespace cocos2d::network
