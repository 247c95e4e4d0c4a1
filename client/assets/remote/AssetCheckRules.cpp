/*
 * Stateless helpers that complete addresses found in a manifest, build the header of a conditional
 * request, and recognise a reply that demands a newer client.
 */
#include "assets/remote/AssetCheckRules.h"

#include <rapidjson/document.h>

#include "assets/JsonMembers.h"
#include "assets/JsonText.h"

namespace qarn::assets::checkrules {

namespace {
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }
} // namespace

std::string resolveUrl(const std::string& manifestUrl, const std::string& address)
{
    if (startsWith(address, "http://") || startsWith(address, "https://"))
        return address;
    const size_t scheme = manifestUrl.find("://");
    if (scheme == std::string::npos)
        return address;
    // Starting after "://" finds the slash that begins the path, not one of the scheme's own.
    const size_t slash = manifestUrl.find('/', scheme + 3);
    if (!address.empty() && address[0] == '/')
        return (slash == std::string::npos ? manifestUrl : manifestUrl.substr(0, slash)) + address;
    // Without a path the folder is the origin's root, not the "//" of the scheme.
    if (slash == std::string::npos)
        return manifestUrl + "/" + address;
    return manifestUrl.substr(0, manifestUrl.rfind('/') + 1) + address;
}

std::string ifNoneMatchHeader(uint64_t sequence)
{
    return "If-None-Match: \"qarn-assets-" + std::to_string(sequence) + "\"";
}

bool clientUpdateRequiredMessage(int64_t status, const std::vector<uint8_t>& body, std::string* message)
{
    // Status and size are tested first, so other replies and large bodies are never parsed.
    if (status != 426 || body.empty() || body.size() > 4096)
        return false;
    rapidjson::Document doc;
    if (!json::parseText(reinterpret_cast<const char*>(body.data()), body.size(), &doc) || !doc.IsObject())
        return false;
    const rapidjson::Value* code = json::findString(doc, "code");
    const rapidjson::Value* version = json::findString(doc, "requiredVersion");
    if (!code || json::textOf(*code) != "CLIENT_UPDATE_REQUIRED" || !version)
        return false;
    // A null `message` is allowed and turns the call into a plain test. With version "2.1" the
    // text is "CLIENT_UPDATE_REQUIRED|2.1".
    if (message)
        *message = "CLIENT_UPDATE_REQUIRED|" + json::textOf(*version);
    return true;
}

} // namespace qarn::assets::checkrules
