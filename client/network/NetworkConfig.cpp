/*
 * Turns the settings text into a NetworkConfig, derives the realtime URL from its parts and hands
 * the CA bundle to the current gateway transport. Parsing leaves the base URL without a trailing
 * slash and each path with a leading one, so the two can be joined by plain concatenation.
 */
#include "network/NetworkConfig.h"

#include <algorithm>

#include <rapidjson/document.h>

#include "assets/JsonText.h"
#include "assets/TlsTrust.h"
#include "network/GatewayTransport.h"
#include "records/JsonReaders.h"
#include "platform/CCFileUtils.h"

namespace qarn::network {

namespace {

// A missing or empty member keeps the default already in path; "api/gateway" becomes
// "/api/gateway".
void readPath(const rapidjson::Value& root, const char* key, std::string* path)
{
    const JsonValue* member = findString(root, key);
    if (member != nullptr && member->GetStringLength() > 0)
        *path = textOf(*member);
    if (path->empty() || (*path)[0] != '/')
        path->insert(path->begin(), '/');
}

bool readInt32(const rapidjson::Value& root, const char* key, int32_t* out)
{
    const JsonValue* member = findInt32(root, key);
    if (member == nullptr)
        return false;
    *out = member->GetInt();
    return true;
}

// Clamps only a value that is present: 0 becomes 1 and 300 becomes 120, while a missing key leaves
// the default untouched.
void readTimeout(const rapidjson::Value& root, const char* key, int32_t* out)
{
    int32_t value = 0;
    if (readInt32(root, key, &value))
        *out = std::max(1, std::min(120, value));
}

} // namespace

bool parseNetworkConfig(const std::string& text, NetworkConfig* out, std::string* error)
{
    rapidjson::Document document;
    if (!json::parseText(text, &document) || !document.IsObject()) {
        if (error != nullptr)
            *error = "network_config.json is malformed.";
        return false;
    }
    // Filled as a local and moved out at the end, so a failure halfway leaves the caller's
    // settings as they were.
    NetworkConfig config;
    config.serverBaseUrl = getString(document, "serverBaseUrl");
    while (!config.serverBaseUrl.empty() && config.serverBaseUrl.back() == '/')
        config.serverBaseUrl.pop_back();
    // A base of slashes only would send every request to a bare path.
    if (config.serverBaseUrl.empty()) {
        if (error != nullptr)
            *error = "serverBaseUrl is missing from network_config.json.";
        return false;
    }
    readPath(document, "gatewayPath", &config.gatewayPath);
    readPath(document, "lobbyRealtimePath", &config.lobbyRealtimePath);
    int32_t loading = 0;
    if (readInt32(document, "loadingMinDurationMs", &loading))
        config.loadingMinDurationMs = std::max(0, loading);
    readTimeout(document, "apiConnectTimeoutSeconds", &config.apiConnectTimeoutSeconds);
    readTimeout(document, "apiReadTimeoutSeconds", &config.apiReadTimeoutSeconds);
    config.debugLifecycleLog = getBool(document, "debugLifecycleLog", false);
    if (const auto hosts = document.FindMember("qrImageHosts"); hosts != document.MemberEnd() && hosts->value.IsArray()) {
        for (const auto& host : hosts->value.GetArray()) {
            if (host.IsString() && host.GetStringLength() > 0)
                config.qrImageHosts.emplace_back(host.GetString(), host.GetStringLength());
        }
    }
    // A null out is allowed and makes the call a plain validity check.
    if (out != nullptr)
        *out = std::move(config);
    return true;
}

std::string lobbyRealtimeUrlFor(const std::string& serverBaseUrl, const std::string& path)
{
    // Only the scheme is rewritten; a base with neither prefix keeps its text and just gains the
    // path.
    std::string url = serverBaseUrl;
    if (url.compare(0, 8, "https://") == 0)
        url.replace(0, 8, "wss://");
    else if (url.compare(0, 7, "http://") == 0)
        url.replace(0, 7, "ws://");
    return url + path;
}

std::string tlsCaBundlePath() { return assets::tlsCaBundlePath(); }

bool configureTlsTrust()
{
    const std::string path = tlsCaBundlePath();
    // Returns before touching the transport, so a missing bundle leaves its verification setting
    // unchanged.
    if (path.empty() || !cocos2d::FileUtils::getInstance()->isFileExist(path))
        return false;
    // Reaches only the transport installed at this moment; one installed later needs another call.
    GatewayTransport::current()->setSSLVerification(path);
    return true;
}

} // namespace qarn::network
