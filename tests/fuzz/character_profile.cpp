// Feeds arbitrary bytes to the character profile reader in all three modes; a refusal must leave
// the caller's profile untouched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <rapidjson/document.h>

#include "assets/JsonText.h"

#include "records/CharacterProfileReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    rapidjson::Document document;
    // Through the client's parse of outside text, as every reply reaches the reader.
    if (!qarn::json::parseText(text, &document))
        return 0;
    const bool modes[][2] = {{false, false}, {true, false}, {true, true}};
    for (const auto& mode : modes) {
        qarn::network::CharacterProfile profile;
        profile.name = "sentinel";
        std::string error;
        if (!qarn::network::parseCharacterProfile(document, text, &profile, &error, mode[0], mode[1])) {
            if (profile.name != "sentinel" || !profile.contentStamp.empty())
                std::abort();
        } else if (profile.contentStamp.empty() || profile.maxPet < 0) {
            std::abort();
        }
    }
    return 0;
}
