// The one error record of the client's server calls. Empty (status 0, no texts, no shortages)
// means "no error" and goes with every successful callback.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/ResourceShortage.h"

namespace qarn::network {

struct ApiError {
    int64_t httpStatus = 0;
    std::string code;
    std::string message;
    std::vector<ResourceShortage> missing;

    bool empty() const { return httpStatus == 0 && code.empty() && message.empty() && missing.empty(); }

    // The text for the player; never empty.
    std::string displayMessage() const;

    static ApiError withCode(const std::string& code);
    static ApiError withMessage(const std::string& message);
};

} // namespace qarn::network
