// Request ids that let the server apply a repeated mutation once: time-stamped ids reused for
// under ten minutes, and version-4 UUIDs kept until the operation clears them.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace qarn::network {

using PendingRequestIds = std::map<std::string, std::string>;

constexpr int64_t kRequestIdReuseWindowMs = 600000;

// The time-stamped id of `key` at `nowMs` (see GameApiClient::prepareMutationRequestId).
bool prepareTimedRequestId(PendingRequestIds& ids, const std::string& key, const std::string& explicitId, int64_t nowMs,
                           std::string* out);

std::string guidMutationRequestId(PendingRequestIds& ids, const std::string& key, const std::string& givenId);
bool isGuidRequestId(const std::string& text);

} // namespace qarn::network
