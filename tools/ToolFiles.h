#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qarn::tools {

bool readFileBytes(const std::string& path, std::vector<uint8_t>* out, std::string* error);
bool readTextFile(const std::string& path, std::string* out, std::string* error);
// Writes through "<path>.part", flushed to disk, then renamed over the target.
bool writeFileAtomically(const std::string& path, const uint8_t* data, size_t size, std::string* error);
bool writeFileAtomically(const std::string& path, const std::string& text, std::string* error);

// Stores the reason where the caller asked for one; always false, for `return fail(error, ...)`.
bool fail(std::string* error, const std::string& text);
// A single path component the tools may create: letters, digits, '-', '_' and '.', never "." or "..".
bool safeComponent(const std::string& text);

} // namespace qarn::tools
