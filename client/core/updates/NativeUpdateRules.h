#pragma once
#include <array>
#include <string>

// The pure rules of the client release check: versions, the server's reply and trusted addresses.
namespace qarn::updates {

inline constexpr const char* kClientVersion = "0.2.5";
inline constexpr const char* kIosPlatform = "ios";

// "major.minor.patch", each part 1 to 3 decimal digits, at most 11 characters in all.
bool versionParts(const std::string& text, std::array<int, 3>* out);
// -2 when either is malformed; otherwise -1, 0 or 1 as the first is older, equal or newer.
int compareVersions(const std::string& first, const std::string& second);
// 0: not an object with a well-formed text "version"; 2: the server's version is newer than the
// client's; 1: equal or older. `version` is set unless 0 is returned.
int parseIosReleaseNotice(const std::string& body, const std::string& clientVersion, std::string* version);
// https to any host; plain http (when allowed) only to loopback and private IPv4 addresses.
bool isTrustedNativeUpdateOrigin(const std::string& address, bool allowPlainHttp);
// The release endpoint of a platform, relative to the server's base address.
std::string nativeUpdateCheckPath(const std::string& platform);

} // namespace qarn::updates
