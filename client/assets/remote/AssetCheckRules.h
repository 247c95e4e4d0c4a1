#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qarn::assets {

// Small rules of the manifest check and the downloads, kept apart so they can be read and tested
// without the service.
namespace checkrules {

// A package or pack address against the manifest address: absolute http(s) addresses unchanged,
// "/x" joined to the manifest's origin, anything else to the manifest's folder.
std::string resolveUrl(const std::string& manifestUrl, const std::string& address);

// "If-None-Match: \"qarn-assets-<sequence>\"".
std::string ifNoneMatchHeader(uint64_t sequence);

// For a 426 reply whose body (at most 4,096 bytes) is a JSON object with "code"
// "CLIENT_UPDATE_REQUIRED" and a string "requiredVersion": "CLIENT_UPDATE_REQUIRED|<version>".
bool clientUpdateRequiredMessage(int64_t status, const std::vector<uint8_t>& body, std::string* message);

} // namespace checkrules
} // namespace qarn::assets
