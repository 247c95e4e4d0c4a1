// The error out-parameter of the content readers: optional, and a failure returns false.
#pragma once

#include <string>

namespace qarn::assets {

inline bool setError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace qarn::assets
