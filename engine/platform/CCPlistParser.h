#pragma once
#include <cstddef>
#include <string>

#include "base/CCValue.h"

namespace cocos2d {

// Reads XML property lists (<plist> with dict, array, string, integer, real, true, false, date,
// data) into Values. Used by FileUtils; the input may come from outside, so it is checked fully.
class PlistParser {
public:
    // The root value (a MAP or VECTOR). False with a reason when the text is not a property list.
    static bool parse(const char* data, size_t size, Value* root, std::string* error);
};

} // namespace cocos2d
