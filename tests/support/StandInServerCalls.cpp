/*
 * Posts JSON calls to the gateway over libcurl and reads the answers. A connection keeps one easy
 * handle for its whole life, so calls in a row can reuse the same socket, and its token goes out
 * with each call while set. enterWithCharacter() chains register, login and character creation on
 * such a connection, and leaves it signed in.
 */
#include "StandInServerCalls.h"

#include "StandInServer.h"

#include <curl/curl.h>
#include <rapidjson/document.h>
#include <rapidjson/pointer.h>

namespace qarn::test {
namespace {

// libcurl may hand over a body in several pieces, so each is appended; returning any other count
// would abort the transfer.
size_t onBody(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

} // namespace

GatewayConnection::GatewayConnection(std::string baseUrl, std::string caFile)
    : _url(std::move(baseUrl) + "/api/gateway")
    , _caFile(caFile.empty() ? StandInServer::caPath() : std::move(caFile))
    , _curl(curl_easy_init())
{
}

GatewayConnection::~GatewayConnection() { curl_easy_cleanup(static_cast<CURL*>(_curl)); }

GatewayAnswer GatewayConnection::call(const std::string& address, const std::string& payloadJson)
{
    CURL* curl = static_cast<CURL*>(_curl);
    GatewayAnswer answer;
    // Both parts go in unescaped, so payloadJson must be a whole JSON value: "a.b" and {} give
    // {"address":"a.b","payload":{}}.
    const std::string body = "{\"address\":\"" + address + "\",\"payload\":" + payloadJson + "}";
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    if (!_token.empty())
        headers = curl_slist_append(headers, ("Authorization: Bearer " + _token).c_str());
    curl_easy_setopt(curl, CURLOPT_URL, _url.c_str());
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl keeps only the pointer, so the body must live until the transfer ends, and each call
    // sets it anew.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_CAINFO, _caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 60000L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
    answer.curlCode = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    curl_slist_free_all(headers);
    return answer;
}

// The pointer is a JSON Pointer: "/a/b" in {"a":{"b":7}} gives 7, while a missing member, "7" or
// 7.5 gives the fallback.
int64_t jsonInteger(const std::string& text, const char* pointer, int64_t fallback)
{
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    if (doc.HasParseError())
        return fallback;
    const rapidjson::Value* value = rapidjson::Pointer(pointer).Get(doc);
    return value && value->IsInt64() ? value->GetInt64() : fallback;
}

Player enterWithCharacter(GatewayConnection& connection, const std::string& name, const std::string& password)
{
    Player player;
    connection.setToken({});
    const std::string user = accountNameFor(name);
    // The answer is not checked: the login below decides, so a name registered earlier can still
    // go on.
    connection.call("auth.register", "{\"username\":\"" + user + "\",\"password\":\"" + password + "\"}");
    const GatewayAnswer login =
        connection.call("auth.login", "{\"username\":\"" + user + "\",\"password\":\"" + password + "\"}");
    rapidjson::Document doc;
    doc.Parse(login.body.c_str());
    if (login.status != 200 || !doc.IsObject() || !doc.HasMember("accessToken"))
        return player;
    const int64_t account = doc["accountId"].GetInt64();
    connection.setToken(doc["accessToken"].GetString());
    if (!doc.HasMember("character")) {
        const GatewayAnswer created = connection.call("character.create",
                                                      "{\"accountId\":" + std::to_string(account) + ",\"name\":\"" +
                                                          name + "\",\"gender\":\"male\"}");
        if (created.status != 200)
            return player;
    }
    // Filled in only here, so accountId stays 0 after any earlier return.
    player.accountId = account;
    player.token = connection.token();
    return player;
}

} // namespace qarn::test
