#pragma once
// A gateway transport that passes requests on and turns every integer of each successful reply into
// one hostile value (the int32 maximum, the int64 maximum, -1, 2^32+7 or a string), so that every
// number a feature reads from its replies reaches it at that edge. The account's id is kept, so the
// replies stay the signed-in character's.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "network/GatewayTransport.h"

namespace qarn::test {

enum class HostileNumber { Int32Max, Int64Max, Negative, Past32Bits, WrongType };

inline const char* hostileNumberName(HostileNumber kind)
{
    switch (kind) {
    case HostileNumber::Int32Max: return "every reply number at the int32 maximum";
    case HostileNumber::Int64Max: return "every reply number at the int64 maximum";
    case HostileNumber::Negative: return "every reply number at -1";
    case HostileNumber::Past32Bits: return "every reply number at 2^32+7";
    case HostileNumber::WrongType: return "every reply number a string";
    }
    return "";
}

inline void makeNumbersHostile(rapidjson::Value& value, HostileNumber kind, rapidjson::Document::AllocatorType& a)
{
    if (value.IsObject()) {
        for (auto& member : value.GetObject()) {
            const std::string name(member.name.GetString(), member.name.GetStringLength());
            if (name != "accountId" && name != "characterId")
                makeNumbersHostile(member.value, kind, a);
        }
        return;
    }
    if (value.IsArray()) {
        for (auto& element : value.GetArray())
            makeNumbersHostile(element, kind, a);
        return;
    }
    if (!value.IsInt64() && !value.IsUint64())
        return;
    switch (kind) {
    case HostileNumber::Int32Max: value.SetInt(std::numeric_limits<int32_t>::max()); break;
    case HostileNumber::Int64Max: value.SetInt64(std::numeric_limits<int64_t>::max()); break;
    case HostileNumber::Negative: value.SetInt(-1); break;
    case HostileNumber::Past32Bits: value.SetInt64((int64_t{1} << 32) + 7); break;
    case HostileNumber::WrongType: value.SetString("7", a); break;
    }
}

// The reply text with its numbers made hostile; a text that is not JSON is left as it is.
inline std::string hostileReplyBody(const std::string& body, HostileNumber kind)
{
    rapidjson::Document document;
    document.Parse(body.c_str(), body.size());
    if (document.HasParseError())
        return body;
    makeNumbersHostile(document, kind, document.GetAllocator());
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    document.Accept(writer);
    return std::string(out.GetString(), out.GetSize());
}

class HostileReplyTransport : public network::GatewayTransport {
public:
    HostileReplyTransport(std::shared_ptr<GatewayTransport> inner, HostileNumber kind)
        : _inner(std::move(inner))
        , _kind(kind)
    {
    }
    void setSSLVerification(const std::string& caFile) override { _inner->setSSLVerification(caFile); }
    void setTimeouts(int connectSeconds, int readSeconds) override { _inner->setTimeouts(connectSeconds, readSeconds); }
    void post(const network::GatewayHttpRequest& request, ResponseHandler handler) override
    {
        const HostileNumber kind = _kind;
        _inner->post(request, [handler = std::move(handler), kind](const network::GatewayHttpResponse& response) {
            network::GatewayHttpResponse changed = response;
            if (changed.present && changed.status >= 200 && changed.status < 300)
                changed.body = hostileReplyBody(changed.body, kind);
            handler(changed);
        });
    }

private:
    std::shared_ptr<GatewayTransport> _inner;
    HostileNumber _kind;
};

} // namespace qarn::test
