// The one way the client parses JSON text that comes from outside (the server, downloads, local
// files): exactly one value over the whole length, with only JSON whitespace around it (so no
// "{...}\0junk"), strings in valid UTF-8, at most kMaxJsonDepth levels of arrays and objects,
// and no recursion while parsing, so hostile nesting cannot exhaust a worker's stack.
#pragma once

#include <cstddef>
#include <string>

#include <rapidjson/document.h>

namespace qarn::json {

// Far above any document the client reads; it also bounds the recursive walks (copying, writing)
// that later code does over a parsed document.
constexpr size_t kMaxJsonDepth = 256;

// True with `document` holding the value; false with `document` null.
bool parseText(const char* data, size_t size, rapidjson::Document* document);
inline bool parseText(const std::string& text, rapidjson::Document* document)
{
    return parseText(text.data(), text.size(), document);
}

} // namespace qarn::json
