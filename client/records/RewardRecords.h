// A whole pet granted by the seven-day event, a ball machine draw or a fragment summon, and its one
// reader. Every such reply describes the pet with the same object.
#pragma once

#include <cstdint>
#include <string>

#include "records/JsonReaders.h"

namespace qarn::network {

struct BallMachinePetReward {
    int64_t instanceId = 0;
    int32_t petTemplateId = 0;
    std::string name;
    std::string rank;
    int32_t rankId = 0;
    int32_t classId = 0;
    std::string assetUrl;
    std::string iconAsset;
    std::string quote;
    bool isNew = false;
};

// True, with `out` replaced, for an object naming an owned instance (id above 0) of a template
// (id above 0); false with `out` untouched otherwise. A missing "isNew" reads as true.
bool parsePetAcquisitionReward(const JsonValue& value, BallMachinePetReward* out);

} // namespace qarn::network
