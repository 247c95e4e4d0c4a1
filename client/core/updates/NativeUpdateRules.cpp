/*
 * Checks and compares release data using only its arguments and constants, with failures reported
 * as return values. A server reply goes through parseIosReleaseNotice() to compareVersions(),
 * which needs both texts to pass versionParts(). Addresses are split into scheme, host and port,
 * and the private IPv4 test is applied only to plain http.
 */
#include "core/updates/NativeUpdateRules.h"

#include <rapidjson/document.h>

#include "assets/JsonMembers.h"
#include "assets/JsonText.h"

namespace qarn::updates {

namespace {

// Unlike std::isdigit, this does not depend on the locale and is defined for negative char values.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool allDigits(const std::string& text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (!isDigit(c))
            return false;
    return true;
}

// Digits only, below 65,536 while read, and not 0.
bool validPort(const std::string& port)
{
    if (!allDigits(port))
        return false;
    long value = 0;
    for (char c : port) {
        value = value * 10 + (c - '0');
        // Tested after each digit, so even a very long run of digits cannot overflow value.
        if (value >= 65536)
            return false;
    }
    return value != 0;
}

bool parseIpv4Part(const std::string& part, int* out)
{
    // At most three digits reach std::stoi, so it can neither throw nor overflow.
    if (part.empty() || part.size() > 3 || !allDigits(part))
        return false;
    // A leading zero is refused because some address parsers read such a part as octal, where 010
    // means 8.
    if (part.size() > 1 && part[0] == '0')
        return false;
    *out = std::stoi(part);
    return *out <= 255;
}

bool isPrivateIpv4(const std::string& host)
{
    int parts[4];
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t dot = host.find('.', start);
        const bool last = i == 3;
        // The first three parts must end at a dot and the fourth must not. "10.0.0" fails at the
        // third part and "10.0.0.1.5" at the fourth.
        if (last != (dot == std::string::npos))
            return false;
        const std::string part = host.substr(start, last ? std::string::npos : dot - start);
        if (!parseIpv4Part(part, &parts[i]))
            return false;
        // After the last part dot is npos and this wraps to 0, but the loop ends before start is
        // used again.
        start = dot + 1;
    }
    return parts[0] == 127 || parts[0] == 10 || (parts[0] == 172 && parts[1] >= 16 && parts[1] <= 31) ||
        (parts[0] == 192 && parts[1] == 168);
}

} // namespace

bool versionParts(const std::string& text, std::array<int, 3>* out)
{
    // Eleven characters are three parts of three digits and two dots.
    if (text.empty() || text.size() > 11 || text.back() == '.')
        return false;
    std::array<int, 3> parts{};
    size_t count = 0;
    size_t start = 0;
    for (;;) {
        const size_t dot = text.find('.', start);
        const std::string part = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (part.size() < 1 || part.size() > 3 || !allDigits(part) || count == 3)
            return false;
        parts[count++] = std::stoi(part);
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    if (count != 3)
        return false;
    if (out)
        *out = parts;
    return true;
}

int compareVersions(const std::string& first, const std::string& second)
{
    std::array<int, 3> a{}, b{};
    if (!versionParts(first, &a) || !versionParts(second, &b))
        return -2;
    // Parts are compared as numbers from the left, so 0.2.10 is newer than 0.2.5 although it sorts
    // lower as text.
    for (size_t i = 0; i < 3; ++i) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

int parseIosReleaseNotice(const std::string& body, const std::string& clientVersion, std::string* version)
{
    rapidjson::Document doc;
    if (!json::parseText(body, &doc))
        return 0;
    const rapidjson::Value* member = json::findString(doc, "version");
    if (!member)
        return 0;
    const std::string server = json::textOf(*member);
    const int order = compareVersions(server, clientVersion);
    // Either version may be the malformed one; the result is 0 in both cases and version stays
    // untouched.
    if (order == -2)
        return 0;
    if (version)
        *version = server;
    return order > 0 ? 2 : 1;
}

bool isTrustedNativeUpdateOrigin(const std::string& address, bool allowPlainHttp)
{
    // Some URL parsers treat a backslash as a slash or drop whitespace, and would then see another
    // host than the one examined here.
    if (address.empty() || address.find_first_of("\\\r\n\t ") != std::string::npos)
        return false;
    bool https = false;
    size_t schemeEnd = 0;
    if (address.rfind("https://", 0) == 0) {
        https = true;
        schemeEnd = 8;
    } else if (allowPlainHttp && address.rfind("http://", 0) == 0) {
        schemeEnd = 7;
    } else {
        return false;
    }
    const size_t authorityEnd = address.find_first_of("/?#", schemeEnd);
    const std::string authority =
        address.substr(schemeEnd, authorityEnd == std::string::npos ? std::string::npos : authorityEnd - schemeEnd);
    // With user info present, the text before the @ would be taken for the host although the
    // connection goes to what follows it.
    if (authority.empty() || authority.find('@') != std::string::npos)
        return false;

    std::string host, rest;
    // An IPv6 host has colons of its own, so the port is looked for only after the closing
    // bracket. The brackets stay in host, which is why the loopback comparison below includes
    // them.
    if (authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos || close == 1)
            return false;
        host = authority.substr(0, close + 1);
        rest = authority.substr(close + 1);
        if (!rest.empty() && (rest[0] != ':' || rest.size() == 1))
            return false;
    } else {
        // Splitting at the first colon leaves any further one in rest, where validPort() refuses
        // it as a non-digit.
        const size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        rest = colon == std::string::npos ? std::string() : authority.substr(colon);
        if (rest == ":")
            return false;
    }
    if (host.empty())
        return false;
    if (!rest.empty() && !validPort(rest.substr(1)))
        return false;
    if (https)
        return true;
    return host == "localhost" || host == "[::1]" || isPrivateIpv4(host);
}

std::string nativeUpdateCheckPath(const std::string& platform)
{
    // The iOS request carries no client version; the comparison is made on this side by
    // parseIosReleaseNotice().
    if (platform == kIosPlatform)
        return "/api/web/release";
    return "/api/client-updates/check?platform=" + platform + "&version=" + kClientVersion + "&notice=1";
}

} // namespace qarn::updates
