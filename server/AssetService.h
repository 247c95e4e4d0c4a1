#pragma once
// The asset endpoints: the signed manifest envelope and the package and pack files of a content
// folder, served by path, with faults injectable per path.
#include "FaultTable.h"
#include "HttpTypes.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace qarn::server {

class AssetService {
public:
    static constexpr const char* kManifestPath = "/api/assets/manifest";
    // The manifest's folder: "/api/assets/<path>" serves the same file as "/<path>", so that
    // addresses relative to the manifest address and absolute ones both reach the content folder.
    static constexpr const char* kManifestFolder = "/api/assets/";
    static constexpr int64_t kMaxFileBytes = int64_t(512) << 20;

    AssetService(std::string contentDir, std::string manifestFile, std::string minClientVersion,
                 FaultMap<AssetFault>& faults);

    HttpReply manifest(const HttpRequestData& request);
    // Any other GET: a file of the content folder, or 404. Faults are keyed by the request path.
    HttpReply file(const HttpRequestData& request);

    void setMinClientVersion(const std::string& version);

    // "x.y.z" with 1 to 3 numeric parts; nothing for anything else.
    static std::optional<std::array<uint32_t, 3>> parseVersion(const std::string& text);
    // The "sequence" inside an envelope's payload, when readable.
    static std::optional<uint64_t> envelopeSequence(const std::string& envelope);

private:
    HttpReply applyFault(const std::string& path, HttpReply reply);
    std::optional<std::string> resolve(const std::string& urlPath) const;

    std::string _contentDir;
    std::string _manifestFile;
    FaultMap<AssetFault>& _faults;
    std::mutex _mutex;
    std::string _minClientVersion;
};

} // namespace qarn::server
