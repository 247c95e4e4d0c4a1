#pragma once
// Small RapidJSON helpers shared by the handlers: tolerant readers and compact writing.
#include <rapidjson/document.h>

#include <cstdint>
#include <optional>
#include <string>

namespace qarn::server::json {

// Parses text; returns false (and leaves an empty object) when it is not valid JSON.
bool parse(const std::string& text, rapidjson::Document& out);
std::string write(const rapidjson::Value& value);
// A value `write` puts out as `text` itself (one whole JSON value, written by `write` before). Other
// readers of the tree see an object of one unknown member: only for a tree that is just written.
rapidjson::Value verbatim(const std::string& text, rapidjson::MemoryPoolAllocator<>& allocator);

std::optional<std::string> getString(const rapidjson::Value& object, const char* key);
std::optional<int64_t> getInt64(const rapidjson::Value& object, const char* key);
std::optional<bool> getBool(const rapidjson::Value& object, const char* key);
// Any JSON number, integers too.
std::optional<double> getDouble(const rapidjson::Value& object, const char* key);

// {"code":"..."} and {"code":"...","message":"..."}
std::string errorBody(const std::string& code, const std::string& message = {});

} // namespace qarn::server::json
