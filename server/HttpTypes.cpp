/*
 * Builds JSON replies on the HttpReply defaults and looks up request headers, where an absent
 * header and one sent empty both read as an empty string.
 */
#include "HttpTypes.h"

#include "JsonUtil.h"

namespace qarn::server {

std::string HttpRequestData::header(const std::string& lowerName) const
{
    auto it = headers.find(lowerName);
    return it == headers.end() ? std::string() : it->second;
}

HttpReply HttpReply::json(int status, std::string body)
{
    HttpReply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

HttpReply HttpReply::error(int status, const std::string& code) { return json(status, json::errorBody(code)); }

} // namespace qarn::server
