/*
 * Answers requests for the asset manifest and for files of one content folder, and can spoil an
 * answer when a fault is armed. A manifest request passes the method and client version checks
 * before the envelope is read from disk and given an ETag; a file request is first mapped to a
 * path that lies inside the folder. Replies then go through applyFault, which takes at most one
 * fault for the request path and either rewrites the reply or fills in its delivery fields for the
 * sender to act on. The minimum client version sits behind the mutex because it can change while
 * requests run.
 */
#include "AssetService.h"

#include "JsonUtil.h"

#include <cryptopp/base64.h>
#include <cryptopp/filters.h>
#include <rapidjson/document.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace qarn::server {
namespace {

// Accepts only a regular file of at most limit bytes, and the size from stat must match the bytes
// that arrive. A file that shrinks in between gives false with out already changed, so callers use
// out only after true. An empty file succeeds.
bool readFile(const std::string& path, int64_t limit, std::string& out)
{
    struct stat st { };
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > limit)
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(static_cast<size_t>(st.st_size), '\0');
    in.read(out.data(), st.st_size);
    return static_cast<int64_t>(in.gcount()) == st.st_size;
}

// Compares weakly against a comma-separated list: blanks are trimmed and a W/ prefix is dropped,
// so W/"qarn-assets-7" matches "qarn-assets-7", and * matches whatever the tag is. Cutting at
// commas works because the tags built in manifest() contain none.
bool etagMatches(const std::string& header, const std::string& etag)
{
    if (header.empty())
        return false;
    std::stringstream list(header);
    std::string item;
    while (std::getline(list, item, ',')) {
        item = item.substr(item.find_first_not_of(" \t") == std::string::npos ? item.size()
                                                                              : item.find_first_not_of(" \t"));
        while (!item.empty() && (item.back() == ' ' || item.back() == '\t'))
            item.pop_back();
        if (item.rfind("W/", 0) == 0)
            item = item.substr(2);
        if (item == "*" || item == etag)
            return true;
    }
    return false;
}

} // namespace

AssetService::AssetService(std::string contentDir, std::string manifestFile, std::string minClientVersion,
                           FaultMap<AssetFault>& faults)
    : _contentDir(std::move(contentDir))
    , _manifestFile(std::move(manifestFile))
    , _faults(faults)
    , _minClientVersion(std::move(minClientVersion))
{
}

void AssetService::setMinClientVersion(const std::string& version)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _minClientVersion = version;
}

std::optional<std::array<uint32_t, 3>> AssetService::parseVersion(const std::string& text)
{
    // Missing parts stay 0, so "1.2" gives {1, 2, 0}, equal to "1.2.0".
    std::array<uint32_t, 3> parts{0, 0, 0};
    size_t part = 0;
    size_t digits = 0;
    uint64_t value = 0;
    // Runs one step past the text, so the end closes the last part just as a dot does; "1.", ""
    // and "1..2" fail there on a part without digits.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '.') {
            if (digits == 0 || part >= 3)
                return std::nullopt;
            parts[part++] = static_cast<uint32_t>(value);
            digits = 0;
            value = 0;
            continue;
        }
        // Nine digits at most keep a part within 32 bits: 999999999 fits, ten digits might not.
        if (text[i] < '0' || text[i] > '9' || ++digits > 9)
            return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(text[i] - '0');
    }
    return parts;
}

std::optional<uint64_t> AssetService::envelopeSequence(const std::string& envelope)
{
    rapidjson::Document doc;
    if (!json::parse(envelope, doc) || !doc.IsObject())
        return std::nullopt;
    const auto payload = json::getString(doc, "payload");
    if (!payload)
        return std::nullopt;
    std::string manifestText;
    try {
        // The source pumps all its input inside the constructor and owns the decoder, which owns
        // the sink, so manifestText is complete here and nothing needs deleting.
        CryptoPP::StringSource source(*payload, true,
                                      new CryptoPP::Base64Decoder(new CryptoPP::StringSink(manifestText)));
    } catch (const CryptoPP::Exception&) {
        return std::nullopt;
    }
    rapidjson::Document manifest;
    if (!json::parse(manifestText, manifest) || !manifest.IsObject() || !manifest.HasMember("sequence") ||
        !manifest["sequence"].IsUint64())
        return std::nullopt;
    return manifest["sequence"].GetUint64();
}

HttpReply AssetService::manifest(const HttpRequestData& request)
{
    if (request.method != "GET" && request.method != "HEAD")
        return HttpReply::error(405, "INVALID_OPERATION");
    std::string minimum;
    {
        // Copied under the lock, which is released before any parsing or disk access.
        std::lock_guard<std::mutex> lock(_mutex);
        minimum = _minClientVersion;
    }
    if (!minimum.empty()) {
        const auto required = parseVersion(minimum);
        auto given = request.query.find("clientVersion");
        const auto version = given == request.query.end() ? std::nullopt : parseVersion(given->second);
        if (!version)
            return applyFault(kManifestPath, HttpReply::error(400, "INVALID_PAYLOAD"));
        // Arrays compare part by part as numbers: with a minimum of "1.10.0", client "1.9.5" is
        // refused because 9 < 10, where comparing text would let it pass. A minimum that does not
        // parse refuses no version, though the client must still send a readable one.
        if (required && *version < *required) {
            HttpReply reply =
                HttpReply::json(426, "{\"code\":\"CLIENT_UPDATE_REQUIRED\",\"requiredVersion\":\"" + minimum + "\"}");
            return applyFault(kManifestPath, std::move(reply));
        }
    }
    std::string envelope;
    if (_contentDir.empty() || !readFile(_contentDir + "/" + _manifestFile, 32 << 20, envelope))
        return applyFault(kManifestPath, HttpReply::error(404, "NOT_FOUND"));

    HttpReply reply = HttpReply::json(200, std::move(envelope));
    reply.headers.emplace_back("Cache-Control", "no-cache");
    if (const auto sequence = envelopeSequence(reply.body)) {
        // The tag depends on the sequence alone, so a changed envelope needs a new sequence, or
        // clients that hold the old tag keep getting 304.
        const std::string etag = "\"qarn-assets-" + std::to_string(*sequence) + "\"";
        reply.headers.emplace_back("ETag", etag);
        if (etagMatches(request.header("if-none-match"), etag)) {
            reply.status = 304;
            reply.body.clear();
        }
    }
    return applyFault(kManifestPath, std::move(reply));
}

std::optional<std::string> AssetService::resolve(const std::string& urlPath) const
{
    if (_contentDir.empty() || urlPath.empty() || urlPath[0] != '/' || urlPath.find('\0') != std::string::npos)
        return std::nullopt;
    // Refuse any dot segment or empty segment before touching the disk.
    std::stringstream segments(urlPath.substr(1));
    std::string segment;
    while (std::getline(segments, segment, '/')) {
        if (segment.empty() || segment == "." || segment == ".." || segment.find('\\') != std::string::npos)
            return std::nullopt;
    }
    // getline yields no last empty segment for "/packs/", so the loop lets a trailing slash
    // through; this also refuses plain "/".
    if (urlPath.back() == '/')
        return std::nullopt;
    char rootBuf[PATH_MAX];
    char fileBuf[PATH_MAX];
    const std::string candidate = _contentDir + urlPath;
    if (!::realpath(_contentDir.c_str(), rootBuf) || !::realpath(candidate.c_str(), fileBuf))
        return std::nullopt;
    // The closing slash makes the prefix test stop at a folder boundary: with root
    // "/data/content", the path "/data/content-old/a" must not match.
    const std::string root = std::string(rootBuf) + "/";
    const std::string resolved = fileBuf;
    // A link inside the folder must not lead out of it.
    if (resolved.compare(0, root.size(), root) != 0)
        return std::nullopt;
    return resolved;
}

HttpReply AssetService::file(const HttpRequestData& request)
{
    if (request.method != "GET" && request.method != "HEAD")
        return applyFault(request.path, HttpReply::error(405, "INVALID_OPERATION"));
    HttpReply reply;
    std::string urlPath = request.path;
    // Erases one character less than the prefix to keep its last slash: "/api/assets/packs/a.bin"
    // becomes "/packs/a.bin". Faults still use request.path, so the two addresses of one file have
    // separate faults.
    if (urlPath.rfind(kManifestFolder, 0) == 0)
        urlPath.erase(0, std::char_traits<char>::length(kManifestFolder) - 1);
    const auto path = resolve(urlPath);
    if (!path || !readFile(*path, kMaxFileBytes, reply.body))
        return applyFault(request.path, HttpReply::error(404, "NOT_FOUND"));
    reply.status = 200;
    reply.contentType = "application/octet-stream";
    return applyFault(request.path, std::move(reply));
}

// Call this once per reply, since take() uses up one count of the fault. The delay applies to
// whichever kind is armed.
HttpReply AssetService::applyFault(const std::string& path, HttpReply reply)
{
    const auto fault = _faults.take(path);
    if (!fault)
        return reply;
    reply.delivery.delayMs = fault->delayMs;
    const int64_t size = static_cast<int64_t>(reply.body.size());
    switch (fault->kind) {
    case AssetFaultKind::Status:
        reply.status = fault->status;
        reply.contentType = "application/json";
        reply.body = json::errorBody(fault->status >= 500 ? "SERVER_ERROR" : "NOT_FOUND");
        reply.headers.clear();
        break;
    case AssetFaultKind::Slow:
        reply.delivery.bytesPerSecond = fault->bytesPerSecond > 0 ? fault->bytesPerSecond : 1;
        break;
    case AssetFaultKind::Stall:
        // Clamped to the body: for 100 bytes, -1 gives 50 and 500 gives 100.
        reply.delivery.stallAfterBytes = fault->afterBytes >= 0 ? std::min(fault->afterBytes, size) : size / 2;
        break;
    case AssetFaultKind::Truncate:
        reply.delivery.truncateAfterBytes = fault->afterBytes >= 0 ? std::min(fault->afterBytes, size) : size / 2;
        break;
    case AssetFaultKind::OversizedLength:
        // At least one byte more than the body, so the announced length is never met.
        reply.delivery.declaredLength = size + std::max<int64_t>(1, fault->extraLength);
        break;
    case AssetFaultKind::Redirect:
        reply.status = 302;
        reply.body.clear();
        reply.headers.clear();
        reply.headers.emplace_back("Location", fault->location.empty() ? path : fault->location);
        break;
    case AssetFaultKind::BitFlip:
        // An empty body has no byte to flip; otherwise the offset is held to the last index, size
        // - 1.
        if (size > 0)
            reply.delivery.flipBitAt = fault->offset >= 0 ? std::min(fault->offset, size - 1) : size / 2;
        break;
    case AssetFaultKind::Drop: reply.delivery.dropConnection = true; break;
    }
    return reply;
}

} // namespace qarn::server
