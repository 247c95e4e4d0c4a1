/*
 * Answers release requests from one settable ReleaseAnswer, which set replaces and reset returns
 * to the version given at construction. The mutex lets both run while requests are being handled.
 */
#include "ReleaseService.h"

#include "JsonUtil.h"

#include <rapidjson/document.h>

namespace qarn::server {

ReleaseService::ReleaseService(std::string version)
    : _defaultVersion(std::move(version))
{
    reset();
}

void ReleaseService::set(const ReleaseAnswer& answer)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _answer = answer;
}

void ReleaseService::reset()
{
    std::lock_guard<std::mutex> lock(_mutex);
    _answer = ReleaseAnswer{};
    // Replaces the version that ReleaseAnswer itself defaults to.
    _answer.version = _defaultVersion;
}

HttpReply ReleaseService::handle(const HttpRequestData& request, bool* hold)
{
    ReleaseAnswer answer;
    {
        // Works on a copy, so the lock is not held while the reply is built and a concurrent set
        // cannot mix two answers.
        std::lock_guard<std::mutex> lock(_mutex);
        answer = _answer;
    }
    HttpReply reply;
    // Set before the method check, so a 405 reports it as well.
    if (hold)
        *hold = answer.hold;
    if (request.method != "GET" && request.method != "HEAD")
        return HttpReply::error(405, "INVALID_OPERATION");
    reply.status = answer.status;
    reply.delivery.delayMs = answer.delayMs;
    reply.delivery.dropConnection = answer.dropConnection;
    if (answer.body) {
        reply.body = *answer.body;
    } else if (answer.status >= 200 && answer.status < 300) {
        rapidjson::Document doc;
        doc.SetObject();
        auto& a = doc.GetAllocator();
        doc.AddMember("version", rapidjson::Value(answer.version.c_str(), a), a);
        // The notes alone have the requested size, so the whole body is somewhat larger.
        if (answer.paddedToBytes > 0) {
            const std::string pad(static_cast<size_t>(answer.paddedToBytes), 'x');
            doc.AddMember("notes", rapidjson::Value(pad.c_str(), static_cast<rapidjson::SizeType>(pad.size()), a), a);
        }
        reply.body = json::write(doc);
    } else {
        // For example, 503 gives SERVER_ERROR and 403 gives HTTP_ERROR.
        const char* code = answer.status >= 500 ? "SERVER_ERROR"
            : answer.status == 408              ? "REQUEST_TIMEOUT"
            : answer.status == 404              ? "NOT_FOUND"
                                                : "HTTP_ERROR";
        reply.body = json::errorBody(code);
    }
    reply.headers.emplace_back("Cache-Control", "no-store");
    return reply;
}

} // namespace qarn::server
