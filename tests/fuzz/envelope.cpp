/*
 * Feeds arbitrary text to the signed manifest check, where a refusal must leave the caller's
 * payload as it was, and to the base64 decoder, whose result is ignored.
 */
#include <cstdlib>

#include "FuzzKeys.h"
#include "assets/SignedManifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const auto key = fuzzkeys::verifyKey();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string payload = "kept";
    std::string error;
    if (!qarn::assets::SignedManifest::verifyAndExtract(text, key, &payload, &error) && payload != "kept")
        std::abort();
    std::vector<uint8_t> decoded;
    qarn::assets::SignedManifest::decodeCanonicalBase64(text, &decoded);
    return 0;
}
