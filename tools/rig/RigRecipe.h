#pragma once
// Placeholder rigs for the development content and the tests: a few templates of coloured parts
// with the rig's name drawn on the body, each with the movements the client plays ("stand",
// "move", "attack", "hit"), written as rig bundles (atlas, plist and XML roles).
#include <string>
#include <vector>

#include "rig/RigWriter.h"

namespace qarn::tools::rig {

// "two-bone": a body with a head on it and a looping "stand" only.
// "creature": two feet, a body and a head (pets).
// "humanoid": two legs, a body, a head and two arms (player characters).
bool templateRig(const std::string& templateName, const std::string& name, RigSpec* out, std::string* error);

struct RigRecipeEntry {
    std::string kind; // "pet", "character" or "creature"
    std::string name; // armature name and file stem
    std::string templateName;
    bool shipped = false; // in the application package rather than downloaded
};

// {"rigs": [{"kind": "pet", "template": "creature", "names": ["sikula", ...], "shipped": false}, ...]}
bool readRigRecipe(const std::string& json, std::vector<RigRecipeEntry>* out, std::string* error);

// The folder and file suffix of a kind: "pets" and ".pet", "characters" and ".character".
bool rigKindFolder(const std::string& kind, std::string* folder, std::string* suffix);

// One content asset per rig: <contentDir>/<folder>/<name><suffix>/ with <name>.png (role "atlas"),
// <name>.plist ("plist") and <name>.xml ("xml"), bundle id <name> and source group <folder>, so
// that its logical path is "/assets/<folder>/<name><suffix>.bin".
bool writeRigContent(const std::vector<RigRecipeEntry>& rigs, const std::string& contentDir, std::string* error);

} // namespace qarn::tools::rig
