#pragma once
#include <string>

namespace qarn::tools {

// Checks a UI layout recipe ({"elements": {"home.logo": {"offsetX": 0, ...}}}) against what the
// client applies: only "offsetX", "offsetY" (numbers in [-200, 200]), "scale" (a number in
// [0.5, 1.5]) and "assetPath" (a path the client accepts, naming an image of the content folder),
// and writes it compactly as <contentDir>/config/ui-layout/main.json, the asset
// "/assets/config/ui-layout.bin".
bool writeUiLayoutDocument(const std::string& recipeJson, const std::string& contentDir, std::string* error);

} // namespace qarn::tools
