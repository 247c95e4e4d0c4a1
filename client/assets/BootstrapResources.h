#pragma once
#include <array>
#include <cstdint>

namespace qarn::assets {

// The client's 32-byte resource master key, the root of every key the client derives. Rebuilt from
// two compiled halves on every call, so the whole key never sits in the binary.
std::array<uint8_t, 32> compiledResourceMasterKey();
bool compiledResourceMasterKeyConfigured();

} // namespace qarn::assets
