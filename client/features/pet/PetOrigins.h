#pragma once
// Where each pet can be found, from the bootstrap resource "config/illustration_template.txt"
// ("unused|template id|origin|..." per line): read once per process, cleaned of markers and labels,
// preferred over the server's own text.
#include <map>
#include <string>

namespace qarn::pet {

inline constexpr const char* kPetOriginResource = "config/illustration_template.txt";

// Built on first use (safe when several threads ask first); empty when the resource is unreadable.
const std::map<int, std::string>& bundledPetOrigins();
// The table a file text gives (the rules of the resource).
std::map<int, std::string> parsePetOrigins(const std::string& text);
// Drops "*" markers with two or more digits, turns "_" into spaces, folds white space and removes
// one leading "Nơi sinh ra:" or "Nơi sinh:" label.
std::string normalizePetOrigin(const std::string& text);
// The table's text for the template, else the fallback.
std::string petOrigin(int templateId, const std::string& fallback);

} // namespace qarn::pet
